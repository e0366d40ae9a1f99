#pragma once
// CTime: MFC's point in time, whole seconds since the epoch (UTC), read in local time.

#include <ctime>

class CTime {
 public:
  /// The zero time (the epoch): what a query answers when it has no time to give.
  CTime() = default;
  explicit CTime(time_t t) : m_time(t) {}

  static CTime GetCurrentTime() { return CTime(::time(nullptr)); }

  time_t GetTime() const { return m_time; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }

  bool operator==(const CTime& t) const { return m_time == t.m_time; }
  bool operator!=(const CTime& t) const { return m_time != t.m_time; }
  bool operator<(const CTime& t) const { return m_time < t.m_time; }

 private:
  struct tm Local() const {
    struct tm parts {};
    localtime_r(&m_time, &parts);
    return parts;
  }

  time_t m_time = 0;
};
