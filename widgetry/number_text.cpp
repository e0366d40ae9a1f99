/*
 * Both parsers trim spaces and tabs, skip one plus sign and hand the rest to std::from_chars,
 * which ignores the locale; `out` is written only on success.
 */
#include "widgetry/number_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace widgetry {

namespace {

CString Trimmed(const CString& text) {
  const char* s = text;
  size_t b = 0, e = std::strlen(s);
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return CString(std::string(s + b, e - b).c_str());
}

}  // namespace

bool ParseWholeInt(const CString& text, int& out) {
  const CString t = Trimmed(text);
  const char* b = t;
  const char* e = b + std::strlen(b);
  if (b != e && *b == '+') ++b;
  long long v = 0;
  const auto r = std::from_chars(b, e, v);
  // The wider type lets 3000000000 parse and then fail the int range; "12a" fails because r.ptr
  // stops at the letter, and empty text through r.ec.
  if (r.ec != std::errc() || r.ptr != e || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseWholeDouble(const CString& text, double& out) {
  const CString t = Trimmed(text);
  const char* b = t;
  const char* e = b + std::strlen(b);
  if (b != e && *b == '+') ++b;
  double v = 0.0;
  const auto r = std::from_chars(b, e, v, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", which isfinite turns away.
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace widgetry
