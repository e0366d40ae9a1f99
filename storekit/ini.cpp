/*
 * Reads and writes single settings by building a platform::CIniFile from m_strPath inside each
 * call, so no parsed content is shared between calls. A write loads the file, changes one key and
 * saves it again; WriteInt and WriteBool turn their value into text and end in WriteString, so a
 * failed load or save reaches their callers as FALSE.
 */
#include "storekit/ini.h"

#include "platform/core/ini_file.h"

CIni::~CIni() = default;

int CIni::GetInt(const char* section, const char* key, int def) const {
  const platform::CIniFile file(m_strPath);
  return file.GetInt(section, key, def);
}

BOOL CIni::GetBool(const char* section, const char* key, BOOL def) const {
  const platform::CIniFile file(m_strPath);
  if (!file.HasKey(section, key)) return def;
  CString value = file.GetString(section, key);
  value.Trim();
  static const char* const kTrue[] = {"1", "true", "yes", "on"};
  static const char* const kFalse[] = {"0", "false", "no", "off"};
  for (const char* t : kTrue) {
    if (value.CompareNoCase(t) == 0) return TRUE;
  }
  for (const char* f : kFalse) {
    if (value.CompareNoCase(f) == 0) return FALSE;
  }
  // GetInt returns its default when the value holds no number, so this number serves as a marker:
  // "maybe" comes back as the marker and gives def, while "17" comes back as 17 and gives TRUE.
  const int kNotANumber = 0x7fffffff - 1;
  const int number = file.GetInt(section, key, kNotANumber);
  if (number == kNotANumber) return def;
  return number != 0 ? TRUE : FALSE;
}

CString CIni::GetString(const char* section, const char* key, const char* def) const {
  const platform::CIniFile file(m_strPath);
  return file.GetString(section, key, def);
}

BOOL CIni::HasKey(const char* section, const char* key) const {
  const platform::CIniFile file(m_strPath);
  return file.HasKey(section, key) ? TRUE : FALSE;
}

BOOL CIni::WriteString(const char* section, const char* key, const char* value) const {
  platform::CIniFile file;
  if (!file.Load(m_strPath)) return FALSE;
  file.WriteString(section, key, value);
  return file.Save() ? TRUE : FALSE;
}

BOOL CIni::WriteInt(const char* section, const char* key, int value) const {
  CString text;
  text.Format("%d", value);
  return WriteString(section, key, text);
}

BOOL CIni::WriteBool(const char* section, const char* key, BOOL value) const { return WriteInt(section, key, value ? 1 : 0); }
