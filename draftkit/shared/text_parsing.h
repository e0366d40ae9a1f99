#pragma once
// Splitting texts, the typed coordinate syntax of the command line, number tests, span lists such as
// "6000*5", and the word, line and text readers of text files. The functions keep no state, show nothing
// and report failure through their results. Texts are GBK: a double-byte character is never split, even
// where its second byte equals a separator.

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "widgetry/fpoint.h"

/// Longest item vs_comma_text keeps (longer items are cut).
constexpr int kCommaItemLimit = 500;
/// Longest line FindTextA reads at once (a longer line is read and searched in pieces of this length).
constexpr int kFindTextPiece = 500;

/// Splits text at the separator sep and at every character of `more` (null or empty: none). The items go
/// into `items` (emptied first), each cut to its first kCommaItemLimit bytes; nothing is trimmed and
/// separators in a row give empty items. \return the number of items: one more than the separators met
/// (an empty or null text gives one empty item).
DRAFTKIT_API int vs_comma_text(const char* text, CStringArray& items, char sep, const char* more);

/// Reads a typed coordinate: "x,y" absolute, "@dx,dy" relative, "d<a" polar (distance, angle in degrees),
/// "@d<a" relative polar. Blanks at both ends are trimmed; numbers are read as atof reads them (an item
/// without a number gives 0, so "a,b" is (0, 0)).
/// \param[out] pt x and y are written (z kept) when the answer is 1.
/// \param[out] polar 1 for the "<" form, 0 for ","; written only when the answer is 1.
/// \param[out] relative 1 after a leading "@", else 0; written for any text longer than one character,
///             even when the answer is then 0.
/// \return 1 parsed; 0 for a text of at most one character ("@" alone included) or one that splits into
///         other than two items at "," and at "<" ("5", "1,2,3").
DRAFTKIT_API int ParseCoordString(CString text, CFPoint& pt, int& polar, int& relative);

/// After trimming: digits only, the first character may be "-". An empty text and a lone "-" pass.
DRAFTKIT_API int IsValidInteger(CString text);
/// After trimming, split at ".": at most two parts, the second not beginning with "-", each part (trimmed)
/// a valid integer. So "12", "-12.5", ".5", "5.", "." and "1 . 5" pass; "1.2.3", "1.-2", "1e5", "+1" not.
DRAFTKIT_API int IsValidReal(CString text);
/// IsValidInteger or IsValidReal.
DRAFTKIT_API int IsValidNumber(CString text);

/// Reads a span list ("6000*5", "3600*2;6600") into cumulative positions starting at 0: items are separated
/// by ";", "," or " "; an item is spacing*count (a bare spacing counts once; parts after the second "*" are
/// ignored). An item is refused only when both its parts fail IsValidInteger, or when its count is below 0
/// or above maxCount; a spacing that is no number reads as 0 ("abc*2" gives 0, 0, 0), an empty item adds
/// the last position again.
/// \param[out] positions emptied, then 0 and one position per counted spacing; positions appended before
///             a refused item stay.
/// \return 1 read; 0 at the first refused item.
DRAFTKIT_API int GetKuaData(CString text, CArray<float, float>& positions, int maxCount);

/// Reads a word: bytes up to the separator, a newline, the end of the file (or a byte 255) or maxLength
/// bytes. The stopping byte is consumed; at the length limit the byte read is dropped. A "\r\n" counts as
/// the newline. With keepNewline set, a newline that stopped the word is left in the file, to be read
/// again. A double-byte GBK character is read whole (its second byte never stops the word).
/// \param buffer holds maxLength + 1 bytes; it receives the word and a terminating zero.
/// \return buffer.
DRAFTKIT_API char* get_word(FILE* file, char sep, char* buffer, int maxLength, int keepNewline);
/// Reads a line as get_word does with no separator: up to a newline (consumed), the end of the file or
/// maxLength bytes. \return buffer.
DRAFTKIT_API char* get_line(FILE* file, char* buffer, int maxLength);
/// Looks for the first line from the current position that contains `text` (lines read in pieces of
/// kFindTextPiece bytes). Found: the file stays at the start of that line (stayAfter 0) or after it
/// (stayAfter 1), answer 1. Not found: the file returns to where it was, answer 0.
DRAFTKIT_API int FindTextA(FILE* file, const char* text, int stayAfter);

/// Demonstration: reads seven comma-separated words from "a.txt" in the work folder, when it exists.
DRAFTKIT_API void test_get_word();
