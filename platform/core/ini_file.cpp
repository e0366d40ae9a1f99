/*
 * Holds a settings file as a plain list of text lines and answers queries by parsing those lines
 * again, so comments, blank lines and unrecognised text survive a load and a save. A lookup has
 * two steps: the section's header index is found first, then the key between that header and the
 * next one. Edits change only the lines in memory until Save writes them out. The Win32-style
 * functions at the end load the file anew on each call, and the writing one also saves it, so
 * nothing is cached between calls.
 */
#include "platform/core/ini_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"
#include "platform/core/gbk.h"

namespace platform {
namespace {

/// The section name of a header line "[name]" (blanks around it ignored). \return false for other lines.
bool ParseSectionHeader(const CString& line, CString& name) {
  // A header lacking ']' still counts, and its name then runs to the end of the line; text after
  // ']' is ignored. For "[ab]" close is 3, so two characters are taken from index 1.
  CString t(line);
  t.TrimLeft();
  if (t.IsEmpty() || t[0] != '[') return false;
  const int close = t.Find(']');
  name = close < 0 ? t.Mid(1) : t.Mid(1, close - 1);
  name.Trim();
  return true;
}

/// Key and raw value of a "key=value" line. \return false for comments, headers and lines without '='.
bool ParseKeyLine(const CString& line, CString& key, CString& value) {
  CString t(line);
  t.TrimLeft();
  if (t.IsEmpty() || t[0] == ';' || t[0] == '[') return false;
  const int eq = t.Find('=');  // '=' (0x3D) is never a trail byte
  if (eq < 0) return false;
  // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
  key = t.Left(eq);
  key.TrimRight();
  value = t.Mid(eq + 1);
  value.Trim();
  const int n = value.GetLength();
  // Quotes come off after the trimming, so blanks inside them survive. The length test keeps a
  // lone quote from matching itself as both ends.
  if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0]) value = value.Mid(1, n - 2);
  return true;
}

CString OneLine(const char* text) {
  CString s(text);
  s.Replace('\r', ' ');
  s.Replace('\n', ' ');
  return s;
}

bool SameName(const CString& a, const char* b) { return a.CompareNoCase(b) == 0; }

}  // namespace

bool CIniFile::Load(const char* gbkPath) {
  m_lines.clear();
  m_crlf = false;
  m_unreadable = false;
  m_path = gbkPath;
  FILE* f = FopenGbk(gbkPath, "rb");
  if (f == nullptr) {
    m_unreadable = errno != ENOENT && errno != ENOTDIR;  // a missing file is an empty one
    return !m_unreadable;
  }
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  const bool readOk = !std::ferror(f);
  std::fclose(f);
  size_t start = 0;
  // A line break at the very end adds no empty line: "a\nb\n" and "a\nb" both give two lines, and
  // the second form gains a final break when saved.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool hasEnd = end != std::string::npos;
    if (!hasEnd) end = bytes.size();
    size_t len = end - start;
    if (len > 0 && bytes[start + len - 1] == '\r') {
      --len;
      if (m_lines.empty()) m_crlf = true;  // keep the file's own line ends when writing
    }
    m_lines.emplace_back(bytes.data() + start, static_cast<int>(len));
    start = hasEnd ? end + 1 : end;
  }
  // A read that failed midway drops the lines already gathered, and the flag stops Save from
  // replacing the whole file with a part of it.
  if (!readOk) {
    m_lines.clear();
    m_unreadable = true;
  }
  return readOk;
}

bool CIniFile::Save() const {
  if (m_path.IsEmpty() || m_unreadable) return false;  // never overwrite a file that could not be read
  std::string text;
  const char* eol = m_crlf ? "\r\n" : "\n";
  for (const CString& line : m_lines) {
    text.append(line.Str());
    text.append(eol);
  }
  // Written beside the file and renamed over it: a failed save keeps the old settings and records why.
  return WriteFileSafely(m_path, text.data(), text.size());
}

int CIniFile::FindSection(const char* section) const {
  if (section == nullptr) return -1;
  CString name;
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (ParseSectionHeader(m_lines[i], name) && SameName(name, section)) return static_cast<int>(i);
  return -1;
}

int CIniFile::SectionEnd(int header) const {
  CString name;
  size_t i = static_cast<size_t>(header) + 1;
  while (i < m_lines.size() && !ParseSectionHeader(m_lines[i], name)) ++i;
  return static_cast<int>(i);
}

// Accepts the -1 of a failed FindSection, so callers chain the two without a check. Of duplicate
// keys the first counts, and keys under a second header of the same name are not seen.
int CIniFile::FindKey(int header, const char* key) const {
  if (header < 0 || key == nullptr) return -1;
  CString k, v;
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (ParseKeyLine(m_lines[static_cast<size_t>(i)], k, v) && SameName(k, key)) return i;
  return -1;
}

bool CIniFile::HasKey(const char* section, const char* key) const { return FindKey(FindSection(section), key) >= 0; }

CString CIniFile::GetString(const char* section, const char* key, const char* def) const {
  const int line = FindKey(FindSection(section), key);
  if (line < 0) return CString(def);
  CString k, v;
  // The result needs no check: FindKey chose this line because it parsed as a key line.
  ParseKeyLine(m_lines[static_cast<size_t>(line)], k, v);
  return v;
}

int CIniFile::GetInt(const char* section, const char* key, int def) const {
  if (!HasKey(section, key)) return def;
  const CString value = GetString(section, key);
  const char* text = value;
  char* end = nullptr;
  // Parsing stops at the first character that is no digit: "12 mm" gives 12, while "abc" or an
  // empty value leaves end at text and yields def. Where long is wider than int, "3000000000" is
  // clamped below to 2147483647; elsewhere strtol itself stops at the limit.
  const long v = std::strtol(text, &end, 10);
  if (end == text) return def;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

void CIniFile::WriteString(const char* section, const char* key, const char* value) {
  if (section == nullptr || key == nullptr) return;
  const CString keyText = OneLine(key);
  const CString line = keyText + "=" + OneLine(value);
  int header = FindSection(section);
  if (header < 0) {
    // A blank line sets the new section apart, unless the file is empty or already ends with one.
    if (!m_lines.empty() && !m_lines.back().IsEmpty()) m_lines.emplace_back();
    m_lines.push_back("[" + OneLine(section) + "]");
    m_lines.push_back(line);
    return;
  }
  const int existing = FindKey(header, keyText);
  if (existing >= 0) {
    // The whole line is replaced, so indentation, blanks around '=' and quotes of the old line are
    // not kept.
    m_lines[static_cast<size_t>(existing)] = line;
    return;
  }
  int insertAt = header + 1;  // after the section's last non-blank line
  const int end = SectionEnd(header);
  // With the header at 0, "a=1" at 1, a blank at 2 and the next header at 3, insertAt becomes 2,
  // and the blank line stays in front of the next section. Comment lines count as non-blank.
  for (int i = header + 1; i < end; ++i) {
    CString t(m_lines[static_cast<size_t>(i)]);
    t.Trim();
    if (!t.IsEmpty()) insertAt = i + 1;
  }
  m_lines.insert(m_lines.begin() + insertAt, line);
}

void CIniFile::WriteInt(const char* section, const char* key, int value) {
  CString text;
  text.Format("%d", value);
  WriteString(section, key, text);
}

bool CIniFile::DeleteKey(const char* section, const char* key) {
  // Only the first match goes; a duplicate further down the section then becomes the key's value.
  const int line = FindKey(FindSection(section), key);
  if (line < 0) return false;
  m_lines.erase(m_lines.begin() + line);
  return true;
}

bool CIniFile::DeleteSection(const char* section) {
  const int header = FindSection(section);
  if (header < 0) return false;
  m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionEnd(header));
  return true;
}

}  // namespace platform

DWORD GetPrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size,
                              LPCSTR fileName) {
  // A size of 0 must leave here, since size - 1 below is unsigned and would wrap round.
  if (returned == nullptr || size == 0) return 0;
  CString value(defaultValue);
  if (appName != nullptr && keyName != nullptr && fileName != nullptr) {
    platform::CIniFile ini(fileName);
    value = ini.GetString(appName, keyName, defaultValue);
  }
  // Two double-byte characters (4 bytes) with size 4 leave room for 3 bytes, so n is 2 and no half
  // character is copied.
  const size_t n = platform::GbkClampLength(value, static_cast<size_t>(value.GetLength()), size - 1);
  std::memcpy(returned, static_cast<const char*>(value), n);
  returned[n] = '\0';
  return static_cast<DWORD>(n);
}

UINT GetPrivateProfileInt(LPCSTR appName, LPCSTR keyName, int defaultValue, LPCSTR fileName) {
  if (appName == nullptr || keyName == nullptr || fileName == nullptr) return static_cast<UINT>(defaultValue);
  platform::CIniFile ini(fileName);
  return static_cast<UINT>(ini.GetInt(appName, keyName, defaultValue));
}

BOOL WritePrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName) {
  if (appName == nullptr || fileName == nullptr) return FALSE;
  platform::CIniFile ini(fileName);
  if (keyName == nullptr)
    ini.DeleteSection(appName);
  else if (value == nullptr)
    ini.DeleteKey(appName, keyName);
  else
    ini.WriteString(appName, keyName, value);
  // Deleting something absent still rewrites the file and counts as success. The load is not
  // checked above because Save itself refuses after a failed read.
  return ini.Save() ? TRUE : FALSE;
}
