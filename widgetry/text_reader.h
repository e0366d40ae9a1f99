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

}  // namespace widgetry
