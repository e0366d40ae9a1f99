#pragma once
// Common ground of the geology text records: the version texts, the line limit of the record reader, the
// escaping of text fields, and the connection text as it may be stored.
//
// Every record is a text line of comma-separated fields read back with the toolkit's line reader
// (fgets_skip_comment with a 256-byte buffer and the size 255, so at most 254 bytes with the "\n") and
// field scanner (a "%s" field ends at the next comma). A text field therefore must not hold a comma or a
// line break, must not start a line with the comment mark ';', and the whole line must fit the reader.
// Writers pass every text through EncodeRecordText, which writes those few bytes as "%XX" escapes, and
// FitRecordTexts, which shortens the texts of a line that would be too long; readers pass every text
// through DecodeRecordText. A file written without escapes reads exactly as before, since the decoder
// changes only the five escape sequences.

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "boreframe/boreframe_export.h"
#include "platform/core/cstring.h"

namespace boreframe {

/// Version text of the current model files: strata records with all their sub-layer parts.
BOREFRAME_API extern const char* const kGeoVersionCurrent;  // "StratomillData1.1"
/// Version text of the 2014 model files (GBK): strata records with their sub-layer parts, no code maps.
BOREFRAME_API extern const char* const kGeoVersion2014;

/// Size passed to the line reader for every record line; the buffer holds kRecordBufferSize bytes.
constexpr int kRecordReadSize = 255;
constexpr int kRecordBufferSize = 256;
/// Bytes a written record line may have before its "\n", so the reader returns it whole with its line end.
constexpr int kRecordLineLimit = kRecordReadSize - 2;

/// The text with ',' written as "%2C", '\r' as "%0D", '\n' as "%0A", '%' as "%25", and a ';' at its
/// start (which would make a line read as a comment) as "%3B". All other bytes, GBK included, are kept.
/// None of these bytes is ever the trail byte of a GBK character, so no character is split. Null gives "".
BOREFRAME_API CString EncodeRecordText(const char* text);

/// The inverse of EncodeRecordText: the five escape sequences (upper-case hex, as written) become their
/// bytes; everything else, a lone '%' included, is kept as it is. Null gives "".
BOREFRAME_API CString DecodeRecordText(const char* text);

/// Shortens encoded texts so that a record line of `fixedBytes` bytes besides these texts fits
/// kRecordLineLimit: the texts longer than a common length are cut to it, the largest length at which they
/// fit, each at a GBK character boundary and never inside an escape. Null entries are skipped. Texts
/// that already fit are untouched.
/// \param[in] fixedBytes length of the line (without its "\n") when every text is empty
/// \param[in,out] texts encoded texts of the line
BOREFRAME_API void FitRecordTexts(int fixedBytes, CString* const* texts, int count);

/// A connection text as it may be stored: every attribute named Password or Pwd (any case, blanks around
/// the name allowed) is removed with its value, whether plain, quoted ('...' or "...") or braced ({...},
/// "}}" standing for '}'), and with its ';' separator. Everything else is kept as it is, so a plain file
/// path comes back unchanged. Null gives "".
BOREFRAME_API CString StripConnectionSecret(const char* text);

/// A number of a record line as written: "%f" (six decimals, the records' own form) for magnitudes below
/// 1e10, "%.10g" (nine digits where ten would round past the largest double) for larger ones and for
/// infinities and NaN (which the reader's strtod reads back). No number
/// is longer than kRecordNumberLimit bytes, so a line of numbers fits the reader whatever they are.
/// Written in the C locale by the caller (CNumericLocaleGuard), as every record.
constexpr int kRecordNumberLimit = 18;
class CRecordNumber {
 public:
  explicit CRecordNumber(double value) {
    if (std::isfinite(value) && std::fabs(value) < 1e10) {
      std::snprintf(m_text, sizeof m_text, "%f", value);
      return;
    }
    std::snprintf(m_text, sizeof m_text, "%.10g", value);
    // Near the largest double, rounding up to ten digits would read back as infinite: nine digits then.
    if (std::isfinite(value) && !std::isfinite(std::strtod(m_text, nullptr)))
      std::snprintf(m_text, sizeof m_text, "%.9g", value);
  }
  const char* Text() const { return m_text; }

 private:
  char m_text[32];
};

/// Scan target of one text field: tells whether the scanner stored the field, so that a field the line
/// lacks keeps the value it replaces. Pass Buffer() to widgetry::vsscanf for a "%s" conversion.
class CRecordTextField {
 public:
  CRecordTextField() { Reset(); }
  void Reset() {
    m_buffer[0] = kUnset;
    m_buffer[1] = '\0';
  }
  char* Buffer() { return m_buffer; }
  /// True when the scanner stored a text (an empty one included).
  bool Stored() const { return !(m_buffer[0] == kUnset && m_buffer[1] == '\0'); }
  /// The stored text decoded (DecodeRecordText) into `target`; a field not stored leaves it as it is.
  void DecodeInto(CString& target) const {
    if (Stored()) target = DecodeRecordText(m_buffer);
  }

 private:
  static constexpr char kUnset = '\x01';  // never a byte of a record text
  char m_buffer[kRecordBufferSize];
};

/// Reads the next record line (see fgets_skip_comment) into buffer[kRecordBufferSize].
/// \return false at the end of the stream (buffer then holds an empty text).
BOREFRAME_API bool ReadRecordLine(FILE* fp, char* buffer);

/// What ReadRecordCount gives for a count line that is missing, holds no number or a negative one.
constexpr int kBadRecordCount = -1;

/// Reads a count line "%d\n". A count beyond an int's range reads as the largest int, which no stream
/// holds records for (the reader runs into the end of the stream), never as the low bits of the number.
/// \return the count (0 or more), or kBadRecordCount; a list reader refuses its record on the latter
BOREFRAME_API int ReadRecordCount(FILE* fp);

/// True when no byte is left to read. List readers stop there: a damaged count cannot make them build
/// items from nothing.
BOREFRAME_API bool RecordStreamAtEnd(FILE* fp);

}  // namespace boreframe
