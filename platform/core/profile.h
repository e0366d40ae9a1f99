#pragma once
// The application profile: the stand-in for the registry settings MFC keeps under
// HKEY_CURRENT_USER\Software\<registry key>\<application name>. Settings live in one INI file,
//   <config folder>/<registry key>/<application name>.ini
// where the config folder is $XDG_CONFIG_HOME/stratomill (default ~/.config/stratomill) unless SetFolder
// names another, and the key and application name become file-name parts with every '/' and '\\', control
// character and a leading '.' replaced by '_' (so the key text can never reach outside the folder).
// Without a registry key the file is <config folder>/<application name>.ini.
// Every write goes to disk at once, as a registry write does; folders are created when first written.

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/platform_export.h"

namespace platform {

class PLATFORM_API CProfile {
 public:
  /// Selects the profile of the given key (CWinApp::SetRegistryKey). Texts are GBK.
  void SetRegistryKey(const char* key);
  void SetAppName(const char* appName);
  const CString& GetRegistryKey() const { return m_key; }
  const CString& GetAppName() const { return m_appName; }

  /// Puts the profile file into gbkFolder in place of the config folder (tests); null restores the default.
  void SetFolder(const char* gbkFolder);
  /// The GBK path of the profile file.
  CString GetProfilePath() const;

  /// The value of entry in section; def (null = "") when absent.
  CString GetProfileString(const char* section, const char* entry, const char* def = nullptr) const;
  /// The value as an integer; def when absent or not a number.
  UINT GetProfileInt(const char* section, const char* entry, int def) const;
  /// Sets entry (as MFC: a null value deletes the entry, a null entry deletes the section).
  /// \return FALSE when the profile file cannot be written.
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);
  BOOL WriteProfileInt(const char* section, const char* entry, int value);

 private:
  CString m_key;
  CString m_appName;
  CString m_folder;  // empty: the default config folder
};

/// The process-wide profile of the running application.
PLATFORM_API CProfile& AppProfile();

}  // namespace platform

/// MFC's most-recently-used file list kept in the application profile: entries File1..FileN (by default)
/// of section "Recent File List", most recent first.
class PLATFORM_API CRecentFileList {
 public:
  /// start (the first menu command id) and maxDisplayLength are accepted for compatibility.
  explicit CRecentFileList(UINT start = 0, const char* section = "Recent File List",
                           const char* entryFormat = "File%d", int size = 4, int maxDisplayLength = 30);
  virtual ~CRecentFileList();

  int GetSize() const { return m_names.GetSize(); }
  /// Entry index (0 = most recent; an empty text when unused). \pre 0 <= index < GetSize().
  CString& operator[](int index) { return m_names[index]; }

  /// Puts pathName first: moved up when listed (compared byte for byte), otherwise added with the oldest
  /// entry dropped when the list is full. An empty path is ignored.
  virtual void Add(const char* pathName);
  /// Removes entry index; the later entries move up.
  virtual void Remove(int index);
  /// Reads the entries from the application profile (missing entries are empty).
  virtual void ReadList();
  /// Writes the entries to the application profile: the section is cleared, then every non-empty entry
  /// is written.
  virtual void WriteList();

 private:
  CString EntryName(int index) const;

  CStringArray m_names;
  CString m_section;
  CString m_entryFormat;
};
