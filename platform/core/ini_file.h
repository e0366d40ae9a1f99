#pragma once
// INI settings files: "[section]" lines, "key=value" lines, comment lines starting with ';'.
// Texts are kept byte for byte (GBK); section and key names match without regard to the case of ASCII
// letters; blanks around names and values are ignored and a value enclosed in matching single or double
// quotes loses them. A file written on Windows (CRLF line ends) reads the same, and writing keeps its
// line ends. Writing changes only the line of the key written: other sections, keys, blank lines and
// comments stay as they were. A line break inside a written key or value becomes a blank, so a value
// can never add lines of its own. Saving replaces the file in one step (write aside, then rename).

#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/platform_export.h"

namespace platform {

class PLATFORM_API CIniFile {
 public:
  CIniFile() = default;
  /// Loads gbkPath (see Load).
  explicit CIniFile(const char* gbkPath) { Load(gbkPath); }

  /// Reads the file and remembers its path for Save. A missing file is an empty settings file.
  /// \return false when the file exists but cannot be read; the content is then empty and Save refuses
  /// to overwrite the file.
  bool Load(const char* gbkPath);
  /// Writes the content to the remembered path. \return false when it cannot be written (the old file,
  /// if any, is then unchanged).
  bool Save() const;
  const CString& GetPath() const { return m_path; }

  bool HasKey(const char* section, const char* key) const;
  /// The value of key in section; `def` (null = "") when the key is absent.
  CString GetString(const char* section, const char* key, const char* def = "") const;
  /// The value as a decimal integer (optional sign); `def` when the key is absent or its value does not
  /// start with a number. Values beyond the int range are clamped.
  int GetInt(const char* section, const char* key, int def) const;

  /// Sets key in section, adding the section (at the end) and the key (after the section's last
  /// non-blank line) when absent.
  void WriteString(const char* section, const char* key, const char* value);
  void WriteInt(const char* section, const char* key, int value);
  /// \return false when the key was absent.
  bool DeleteKey(const char* section, const char* key);
  /// Removes the section's header and every line up to the next section. \return false when absent.
  bool DeleteSection(const char* section);

 private:
  /// Index of the first header line of section; -1 when absent.
  int FindSection(const char* section) const;
  /// Index of the line after the section that starts at header.
  int SectionEnd(int header) const;
  /// Index of key's line in the section that starts at header; -1 when absent.
  int FindKey(int header, const char* key) const;

  std::vector<CString> m_lines;
  bool m_crlf = false;
  bool m_unreadable = false;
  CString m_path;
};

}  // namespace platform

// Win32's private-profile functions over CIniFile, with Win32's argument order. A file name is a GBK path
// (relative names are taken from the working folder).

/// Copies the value (or the default, null meaning "") into returned, cut at a character boundary to at
/// most size - 1 bytes and zero-terminated. A null section or key gives the default (listing names is not
/// supported). \return the number of bytes copied, terminating zero not counted.
PLATFORM_API DWORD GetPrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned,
                                           DWORD size, LPCSTR fileName);
/// The value as an integer (see CIniFile::GetInt), or defaultValue.
PLATFORM_API UINT GetPrivateProfileInt(LPCSTR appName, LPCSTR keyName, int defaultValue, LPCSTR fileName);
/// Sets a key and saves the file (creating it when missing). A null value deletes the key; a null key
/// deletes the whole section. \return FALSE when the file cannot be written.
PLATFORM_API BOOL WritePrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName);
