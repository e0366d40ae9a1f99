#pragma once
// Fixed-width text layout for tabular output (columns, centred words, "*" for what does not fit), the
// display of a number with its trailing zeros removed, and the date and time texts of the session log.

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"

/// Alignments of the layout functions.
enum TextAlignment { kAlignCentre = 0, kAlignLeft = 1, kAlignRight = 2 };

/// Largest number of decimals GetDisplayCoef prints.
constexpr int kDisplayDecimalsLimit = 5;

/// A text of exactly `width` characters (empty for width <= 0): a text longer than the width gives width
/// "*"; otherwise the text, with a blank put in front when signSpace is set and it does not begin with
/// "-" (cut to the width when that makes it too long), lies on the fill characters centred (alignment 0,
/// at (width - length) / 2), left (1) or right (any other value).
DRAFTKIT_API CString GetCenteredTextLine(const CString& text, char fill, int width, int alignment, int signSpace);
/// The integer printed with "%d", laid out by GetCenteredTextLine (no sign space).
DRAFTKIT_API CString GetCenteredWord(int value, char fill, int width, int alignment);
/// The value printed with "%<width - decimals>.<decimals>f", trimmed and laid out at the width.
DRAFTKIT_API CString GetCenteredWord(float value, int width, int decimals, char fill, int alignment);
/// One line of `width` characters holding several texts in columns. positions are the column starts, or
/// (widthsAreGiven 1) the column widths whose running sums from 0 are the starts. A column ends where the
/// next begins, the last at the width; a column starting beyond width - 1 ends the layout. Each text is
/// placed by its alignment (alignments null: all centred) and cut to its column; nothing goes past the
/// width. positions (and alignments) hold at least texts.GetSize() entries.
DRAFTKIT_API CString GetTabbedText(int width, const CStringArray& texts, const CArray<int, int>& positions,
                                   int widthsAreGiven, char fill, const CArray<int, int>* alignments = nullptr);
/// Column pixel positions for titles: entry 0 is 0, entry i (1..count) is entry i - 1 plus
/// length(title i - 1) * 15 / 2 - 5, entry count + 1 is -1. `columns` holds count + 2 entries.
DRAFTKIT_API void GetColumnInfo(int count, int* columns, const CStringArray& titles);
/// The value printed with min(decimals, 5) decimals, trailing zeros after the point removed and a "0" put
/// back after a bare point: (2.5, 3) gives "2.5", (2, 3) "2.0", (100, 0) "100".
DRAFTKIT_API CString GetDisplayCoef(double value, int decimals);
/// The local date as "%d年%d月%d日".
DRAFTKIT_API CString GetCurTime();
/// The local date and time as "%d-%02d-%02d %02d:%02d:%02d".
DRAFTKIT_API CString GetCurTime2();
/// Demonstration: lays out "a" and "AAAAAAAAAAAAAAA" left-aligned at 0 and 5 in a line of 20 blanks.
DRAFTKIT_API void TestTabbedText();
