/*
 * Splits a list text into units, one per call, the caller's pos carrying the progress between
 * calls.
 */
#include "widgetry/unit_reader.h"

#include <cstring>

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';'; }

}  // namespace

int read_one_unit_from_string(const char* text, int& pos, char* unit) {
  if (unit == nullptr) return 0;
  unit[0] = '\0';
  if (text == nullptr || pos < 0) return 0;
  const int length = static_cast<int>(std::strlen(text));
  if (pos >= length) return 0;
  while (pos < length && IsSeparator(text[pos])) ++pos;
  int n = 0;
  while (pos < length && !IsSeparator(text[pos])) {
    // pos advances even when unit is full, so the next call does not return the cut unit's tail.
    if (n < kUnitTextLimit) unit[n++] = text[pos];
    ++pos;
  }
  unit[n] = '\0';
  return n;
}
