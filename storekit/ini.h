#pragma once
// CIni: settings in an INI file (platform/core/ini_file.h: "[section]" and "key=value" lines, GBK texts,
// names matched without regard to ASCII case). Every read loads the file anew, so a value written by
// another program is seen at once; every write changes only its own line and saves the file in one step.

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "storekit/storekit_export.h"

class STOREKIT_API CIni {
 public:
  CIni() = default;
  /// Settings in the file at `gbkPath`.
  explicit CIni(const char* gbkPath) : m_strPath(gbkPath) {}
  virtual ~CIni();

  void SetPathName(const char* gbkPath) { m_strPath = gbkPath; }
  const CString& GetPathName() const { return m_strPath; }

  /// The key's value as a decimal integer; `def` when the file, the key or a number is missing.
  int GetInt(const char* section, const char* key, int def) const;
  /// The key's value as a switch: "1", "true", "yes", "on" give TRUE and "0", "false", "no", "off" give
  /// FALSE (ASCII case ignored, blanks around ignored); another number gives TRUE when it is not 0;
  /// `def` when the file or the key is missing or the value is none of these.
  BOOL GetBool(const char* section, const char* key, BOOL def) const;
  /// The key's value as text; `def` (null = "") when the file or the key is missing.
  CString GetString(const char* section, const char* key, const char* def = "") const;
  /// True when the file has the key.
  BOOL HasKey(const char* section, const char* key) const;

  /// Writes the value ("%d"; a switch as "1" or "0"), creating the file, section or key when missing.
  /// \return FALSE when the file cannot be written (it then keeps its old content).
  BOOL WriteInt(const char* section, const char* key, int value) const;
  BOOL WriteBool(const char* section, const char* key, BOOL value) const;
  BOOL WriteString(const char* section, const char* key, const char* value) const;

 private:
  CString m_strPath;
};
