#pragma once
// Line reader and field scanner used by every text record reader of the system.

#include <cstdio>

#include "widgetry/widgetry_export.h"

/// Reads the next line of `stream` that is not a comment into `buffer`.
/// A comment line is one whose first byte is ';' (no record the system writes starts with ';').
/// Blank lines are data and are returned ("\n"). At most `size - 1` bytes and a terminating zero are
/// stored, with the line end ("\n"; a "\r\n" line end is returned as "\n"). A longer line is returned
/// cut at that limit and the rest of it is discarded, never returned as the next line.
/// At the end of the stream `buffer` holds an empty text. `size` < 1 or a null buffer does nothing;
/// a null stream leaves an empty text.
WIDGETRY_API void fgets_skip_comment(char* buffer, int size, FILE* stream);

namespace widgetry {

/// Largest text a "%s" field stores (its buffer holds at least this many bytes plus the zero).
constexpr int kScanTextLimit = 255;

/// Scans the comma-separated fields of `line` by `format` and stores each through the matching pointer.
/// Conversions: "%d", "%i", "%ld" into a 32-bit int; "%u", "%lu", "%x" into a 32-bit unsigned;
/// "%f" into a float; "%lf", "%g", "%lg", "%e", "%le" into a double (note: "%g" stores a DOUBLE, as the
/// system's records read their doubles with it); "%s" into a char buffer of at least 256 bytes; "%c" into
/// one char; "%*..." skips a field.
/// A "%s" field takes the bytes up to the next comma or the line end (and up to a blank when the format
/// has a blank after it), at most kScanTextLimit bytes; an empty field gives an empty text. Leading
/// blanks of a text are kept, so a text written with "%s," reads back as written.
/// A field the line lacks, or a numeric field that is empty or not a number, keeps the target's value.
/// Blanks in the format match any run of blanks, other characters match themselves; scanning stops at
/// the first literal the line does not have. Numbers are read in the C locale.
/// \return the number of fields stored.
WIDGETRY_API int vsscanf(const char* line, const char* format, ...);

/// Reads the comma-separated number fields of a record line one after the other, storing and counting
/// exactly as vsscanf does with the format of the same conversions joined by commas and ended by "\n":
/// `CFieldReader(line).Int(a).Real(b).Real(c).Stored()` is `vsscanf(line, "%d,%g,%g\n", &a, &b, &c)`.
/// A field that is empty or not a number keeps its target; where the line lacks the comma before a field,
/// reading stops and that field and every later one keep their targets. The hot records of a model file
/// (millions of lines) read this way, without a format interpreted on every line.
class WIDGETRY_API CFieldReader {
 public:
  /// A null line stores nothing.
  explicit CFieldReader(const char* line) : m_p(line), m_stopped(line == nullptr) {}
  /// The next field as "%d" reads it (a 32-bit int).
  CFieldReader& Int(int& target);
  /// The next field as "%g" (or "%lf") reads it (a double).
  CFieldReader& Real(double& target);
  /// The number of fields stored so far (vsscanf's return).
  int Stored() const { return m_stored; }

 private:
  /// Passes the comma before every field but the first. \return false once reading has stopped
  bool Begin() {
    if (m_stopped) return false;
    if (m_started) {
      if (*m_p != ',') {
        m_stopped = true;
        return false;
      }
      ++m_p;
    }
    m_started = true;
    return true;
  }

  const char* m_p;
  int m_stored = 0;
  bool m_started = false;
  bool m_stopped;
};

}  // namespace widgetry
