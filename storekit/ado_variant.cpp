#include "storekit/ado_variant.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/encoding.h"

CADOVariant CADOVariant::Null() {
  CADOVariant v;
  v.m_kind = kNull;
  return v;
}

bool CADOVariant::ToDouble(double& value) const {
  switch (m_kind) {
    case kInteger: value = static_cast<double>(m_integer); return true;
    case kDouble: value = m_double; return true;
    case kText: return storekit::ParseNumber(m_text, value);
    default: return false;
  }
}

bool CADOVariant::ToInt(int& value) const {
  if (m_kind == kInteger) {
    if (m_integer < std::numeric_limits<int>::min() || m_integer > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(m_integer);
    return true;
  }
  double d = 0.0;
  if (!ToDouble(d)) return false;
  const double rounded = std::nearbyint(d);  // the default rounding mode: to nearest, halves to even
  if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max())) return false;
  value = static_cast<int>(rounded);
  return true;
}

CString CADOVariant::ToText() const {
  CString text;
  switch (m_kind) {
    case kInteger: text.Format("%lld", m_integer); break;
    case kDouble: {
      // '.' as the decimal point whatever the program's locale; the shared C locale spares making one per number.
      const locale_t classic = platform::ClassicLocale();
      if (classic == static_cast<locale_t>(0)) {
        platform::CNumericLocaleGuard guard;
        text.Format("%.15g", m_double);
        break;
      }
      char buffer[32];
      const locale_t previous = uselocale(classic);
      std::snprintf(buffer, sizeof buffer, "%.15g", m_double);
      uselocale(previous);
      text = buffer;
      break;
    }
    case kText: text = m_text; break;
    default: break;
  }
  return text;
}

bool CADOVariant::operator==(const CADOVariant& other) const {
  if (m_kind != other.m_kind) return false;
  switch (m_kind) {
    case kInteger: return m_integer == other.m_integer;
    case kDouble: return m_double == other.m_double;
    case kText: return m_text == other.m_text;
    default: return true;
  }
}

namespace storekit {

bool ParseNumber(const char* text, double& value) {
  if (text == nullptr) return false;
  const char* p = text;
  while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
  // Only plain decimal forms: a sign, then a digit or a point followed by a digit.
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  if (!(std::isdigit(static_cast<unsigned char>(q[0])) ||
        (q[0] == '.' && std::isdigit(static_cast<unsigned char>(q[1])))))
    return false;
  // The usual field ("12.35", "-3", "0.125"): at most 15 digits and no exponent. Its digits as a whole number
  // and the power of ten it is divided by are both exact in a double, so the one division rounds the value
  // exactly as strtod does, without strtod's cost.
  {
    const char* c = q;
    unsigned long long digits = 0;
    int count = 0, decimals = 0;
    for (; *c >= '0' && *c <= '9'; ++c, ++count) digits = digits * 10 + static_cast<unsigned>(*c - '0');
    if (*c == '.') {
      for (++c; *c >= '0' && *c <= '9'; ++c, ++count, ++decimals)
        digits = digits * 10 + static_cast<unsigned>(*c - '0');
    }
    const char* rest = c;
    while (*rest != '\0' && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (count <= 15 && *rest == '\0') {
      static const double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      const double magnitude = static_cast<double>(digits) / kPowers[decimals];
      value = *p == '-' ? -magnitude : magnitude;
      return true;
    }
  }
  // The quick form above holds no letter; what goes on to strtod must not be hexadecimal.
  for (const char* c = q; *c != '\0'; ++c) {
    if (*c == 'x' || *c == 'X') return false;  // no hexadecimal forms
  }
  char* end = nullptr;
  double parsed = 0.0;
  const locale_t classic = platform::ClassicLocale();
  if (classic != static_cast<locale_t>(0)) {
    parsed = strtod_l(p, &end, classic);
  } else {
    platform::CNumericLocaleGuard guard;
    parsed = std::strtod(p, &end);
  }
  if (end == p) return false;
  while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0' || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace storekit
