#pragma once
// Text records of the net are written with C number formats whatever locale the program runs in.

#include <clocale>
#include <locale.h>

/// Switches this thread to the C locale for numbers while it lives.
class CNetRecordLocale {
 public:
  CNetRecordLocale() : m_locale(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (m_locale != static_cast<locale_t>(nullptr)) m_old = uselocale(m_locale);
  }
  ~CNetRecordLocale() {
    if (m_locale != static_cast<locale_t>(nullptr)) {
      uselocale(m_old);
      freelocale(m_locale);
    }
  }
  CNetRecordLocale(const CNetRecordLocale&) = delete;
  CNetRecordLocale& operator=(const CNetRecordLocale&) = delete;

 private:
  locale_t m_locale;
  locale_t m_old = static_cast<locale_t>(nullptr);
};
