/*
 * Keeps settings as text in one INI file, whose path is worked out again from the current folder,
 * key and application name at each access. A read loads the file anew; a write loads it, changes
 * one entry or section and saves it, so no values are cached between calls. The recent-file list
 * works on its own array and meets the file only in ReadList and WriteList, through the shared
 * AppProfile object, whose key and names must therefore be set first.
 */
#include "platform/core/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/encoding.h"
#include "platform/core/ini_file.h"

namespace platform {
namespace {

constexpr char kConfigSubfolder[] = "stratomill";

/// The default config folder (native form): $XDG_CONFIG_HOME/stratomill, else ~/.config/stratomill.
std::string DefaultFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over like an unset one, so the folder never depends on
  // the working directory through it.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + kConfigSubfolder;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config/" + kConfigSubfolder;
}

/// A GBK text as one native file-name part: no separator, no control character, no leading '.'.
std::string SafeNamePart(const CString& gbk) {
  std::string name = GbkToUtf8(gbk);
  // The bytes are tested after conversion because the second byte of a GBK character can equal
  // '\\'; in UTF-8 every byte of a multi-byte character is 0x80 or above.
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
  }
  if (name.empty()) return "_";
  // This turns ".." into "_.", which no longer names the parent folder.
  if (name[0] == '.') name[0] = '_';
  return name;
}

}  // namespace

void CProfile::SetRegistryKey(const char* key) { m_key = key; }

void CProfile::SetAppName(const char* appName) { m_appName = appName; }

void CProfile::SetFolder(const char* gbkFolder) { m_folder = gbkFolder; }

CString CProfile::GetProfilePath() const {
  std::string path = m_folder.IsEmpty() ? DefaultFolder() : PathToNative(m_folder);
  if (!m_key.IsEmpty()) path += "/" + SafeNamePart(m_key);
  path += "/" + SafeNamePart(m_appName) + ".ini";
  return PathFromNative(path.c_str());
}

CString CProfile::GetProfileString(const char* section, const char* entry, const char* def) const {
  CIniFile ini(GetProfilePath());
  return ini.GetString(section, entry, def);
}

UINT CProfile::GetProfileInt(const char* section, const char* entry, int def) const {
  CIniFile ini(GetProfilePath());
  return static_cast<UINT>(ini.GetInt(section, entry, def));
}

BOOL CProfile::WriteProfileString(const char* section, const char* entry, const char* value) {
  if (section == nullptr) return FALSE;
  const CString path = GetProfilePath();
  std::error_code ec;
  // With `ec` a folder that cannot be created does not throw; the result comes from Save alone.
  std::filesystem::create_directories(std::filesystem::path(PathToNative(path)).parent_path(), ec);
  CIniFile ini(path);
  if (entry == nullptr)
    ini.DeleteSection(section);
  else if (value == nullptr)
    ini.DeleteKey(section, entry);
  else
    ini.WriteString(section, entry, value);
  return ini.Save() ? TRUE : FALSE;
}

BOOL CProfile::WriteProfileInt(const char* section, const char* entry, int value) {
  CString text;
  text.Format("%d", value);
  return WriteProfileString(section, entry, text);
}

CProfile& AppProfile() {
  // Built on the first call, so code running during static initialisation can use it too.
  static CProfile profile;
  return profile;
}

}  // namespace platform

CRecentFileList::CRecentFileList(UINT start, const char* section, const char* entryFormat, int size,
                                 int maxDisplayLength)
    : m_section(section), m_entryFormat(entryFormat) {
  (void)start;
  (void)maxDisplayLength;
  m_names.SetSize(size > 0 ? size : 0);
}

CRecentFileList::~CRecentFileList() = default;

CString CRecentFileList::EntryName(int index) const {
  // The entry format's "%d" is replaced by the one-based number; formats are not handed to printf.
  CString number;
  number.Format("%d", index + 1);
  CString name(m_entryFormat);
  // "File%d" with index 0 gives "File1"; a format without "%d" gets the number at its end.
  const int at = name.Find("%d");
  if (at < 0) return name + number;
  name.Delete(at, 2);
  name.Insert(at, number);
  return name;
}

void CRecentFileList::Add(const char* pathName) {
  if (pathName == nullptr || *pathName == '\0' || GetSize() == 0) return;
  int from = GetSize() - 1;  // the oldest entry makes room unless the path is listed already
  for (int i = 0; i < GetSize(); ++i) {
    if (m_names[i] == pathName) {
      from = i;
      break;
    }
  }
  const CString path(pathName);  // pathName may point into an entry
  // Shifts from the back so that no name is overwritten before it is copied. With A, B, C, D,
  // adding C starts at 2 and gives C, A, B, D; adding E starts at 3 and gives E, A, B, C.
  for (int i = from; i > 0; --i) m_names[i] = m_names[i - 1];
  m_names[0] = path;
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= GetSize()) return;
  for (int i = index; i < GetSize() - 1; ++i) m_names[i] = m_names[i + 1];
  // The array keeps its size; the freed last place becomes an empty text.
  m_names[GetSize() - 1].Empty();
}

void CRecentFileList::ReadList() {
  for (int i = 0; i < GetSize(); ++i)
    m_names[i] = platform::AppProfile().GetProfileString(m_section, EntryName(i), "");
}

void CRecentFileList::WriteList() {
  platform::CProfile& profile = platform::AppProfile();
  // A profile that cannot be written is left at the first failure (its reason stays recorded).
  if (!profile.WriteProfileString(m_section, nullptr, nullptr)) return;
  // Entries are numbered by place, so an empty place leaves a gap in the numbers and the names
  // after it return to the same places.
  for (int i = 0; i < GetSize(); ++i)
    if (!m_names[i].IsEmpty() && !profile.WriteProfileString(m_section, EntryName(i), m_names[i])) return;
}
