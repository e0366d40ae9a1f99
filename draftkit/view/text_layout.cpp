/*
 * Builds fixed-width lines by filling a string with one character and overwriting the places the
 * text takes. GetCenteredTextLine is the core: both GetCenteredWord functions print a number and
 * pass it on, and GetTabbedText calls it with an empty text to get a filled line, then writes the
 * columns through Put. Lengths are counted in chars, so a double-byte character takes two places.
 * The title positions, the number display and the clock texts stand alone, and the calls share no
 * state.
 */
#include "draftkit/view/text_layout.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/ctime.h"
#include "platform/core/encoding.h"

namespace {

// Longest number text GetDisplayCoef prints.
constexpr int kDisplayTextLimit = 99;
// Width per title character and the margin of GetColumnInfo, in pixels.
constexpr int kTitleCharPixels = 15;
constexpr int kTitleMargin = 5;

// Writes text into line from position at, dropping what falls outside [0, width).
void Put(std::string& line, int at, const std::string& text, int count) {
  for (int i = 0; i < count && i < static_cast<int>(text.size()); ++i) {
    const int pos = at + i;
    if (pos >= 0 && pos < static_cast<int>(line.size())) line[static_cast<size_t>(pos)] = text[static_cast<size_t>(i)];
  }
}

}  // namespace

CString GetCenteredTextLine(const CString& text, char fill, int width, int alignment, int signSpace) {
  if (width <= 0) return CString();
  // Tested before the sign space is added, so stars depend on the text's own length: "12345" in
  // width 4 gives "****".
  if (text.GetLength() > width) return CString(std::string(static_cast<size_t>(width), '*').c_str());
  std::string line(static_cast<size_t>(width), fill);
  std::string t(static_cast<const char*>(text));
  if (signSpace && (t.empty() || t[0] != '-')) t = " " + t;
  if (static_cast<int>(t.size()) > width) return CString(t.substr(0, static_cast<size_t>(width)).c_str());
  const int length = static_cast<int>(t.size());
  // Right alignment is the default, which covers every value other than centre and left. When
  // centring leaves an odd number of places, the extra one falls on the right: length 3 in width 8
  // starts at 2, leaving 2 before and 3 after.
  int at = width - length;
  if (alignment == kAlignCentre) at = (width - length) / 2;
  if (alignment == kAlignLeft) at = 0;
  Put(line, at, t, length);
  return CString(line.c_str());
}

CString GetCenteredWord(int value, char fill, int width, int alignment) {
  CString text;
  text.Format("%d", value);
  return GetCenteredTextLine(text, fill, width, alignment, 0);
}

CString GetCenteredWord(float value, int width, int decimals, char fill, int alignment) {
  CString format, text;
  // The format is itself built by a format: width 8 with 2 decimals gives "%6.2f". The padding it
  // prints is trimmed below, so only the decimals affect the result.
  format.Format("%%%d.%df", width - decimals, decimals < 0 ? 0 : decimals);
  {
    platform::CNumericLocaleGuard c;
    text.Format(format, static_cast<double>(value));
  }
  text.Trim();
  return GetCenteredTextLine(text, fill, width, alignment, 0);
}

CString GetTabbedText(int width, const CStringArray& texts, const CArray<int, int>& positions, int widthsAreGiven,
                      char fill, const CArray<int, int>* alignments) {
  std::string line(static_cast<const char*>(GetCenteredTextLine(CString(), fill, width, kAlignCentre, 0)));
  // Surplus entries in the longer array are ignored.
  const int columns = std::min(texts.GetSize(), positions.GetSize());
  std::vector<int> starts(static_cast<size_t>(columns));
  int sum = 0;
  for (int i = 0; i < columns; ++i) {
    if (widthsAreGiven == 1) {
      // Widths 5, 7 and 4 give starts 0, 5 and 12; the last width is not used, since the last
      // column runs to the end of the line.
      starts[static_cast<size_t>(i)] = sum;
      sum += positions[i];
    } else {
      starts[static_cast<size_t>(i)] = positions[i];
    }
  }
  for (int i = 0; i < columns; ++i) {
    const int start = starts[static_cast<size_t>(i)];
    if (start > width - 1) break;
    const int end = i + 1 < columns ? starts[static_cast<size_t>(i + 1)] : width;
    const int columnWidth = end - start;
    const std::string t(static_cast<const char*>(texts[i]));
    const int length = static_cast<int>(t.size());
    const int alignment = alignments != nullptr && i < alignments->GetSize() ? (*alignments)[i] : kAlignCentre;
    int at = start;
    if (alignment == kAlignCentre) {
      at = start + (columnWidth - length) / 2;
      if (at >= end) at = end;
    } else if (alignment != kAlignLeft) {
      // Taking the smaller length keeps an overlong text at the column start, so it loses its
      // tail, not its head. In a column from 5 to 12 a text of 3 starts at 9.
      at = end - std::min(columnWidth, length);
      if (at <= start) at = start;
    }
    if (at < 0) at = 0;
    const int count = std::min(length, columnWidth);
    if (count > 0) Put(line, at, t, count);
  }
  return CString(line.c_str());
}

void GetColumnInfo(int count, int* columns, const CStringArray& titles) {
  if (columns == nullptr || count < 0) return;
  columns[0] = 0;
  for (int i = 1; i <= count; ++i) {
    const int length = i - 1 < titles.GetSize() ? titles[i - 1].GetLength() : 0;
    // Multiplying before halving keeps the half pixels of odd lengths: 3 characters give 45 / 2 =
    // 22, less 5 is 17. A missing or empty title moves the position back by 5.
    columns[i] = columns[i - 1] + length * kTitleCharPixels / 2 - kTitleMargin;
  }
  columns[count + 1] = -1;
}

CString GetDisplayCoef(double value, int decimals) {
  decimals = std::clamp(decimals, 0, kDisplayDecimalsLimit);
  char text[kDisplayTextLimit + 1];
  {
    platform::CNumericLocaleGuard c;
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  }
  std::string s(text);
  // Only a text with a point may lose zeros, otherwise 100 printed without decimals would shrink
  // to "1".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s += '0';
  }
  return CString(s.c_str());
}

CString GetCurTime() {
  const CTime now = CTime::GetCurrentTime();
  CString text;
  text.Format("%d年%d月%d日", now.GetYear(), now.GetMonth(), now.GetDay());
  return text;
}

CString GetCurTime2() {
  // One clock reading supplies all fields, so the text cannot mix two moments.
  const CTime now = CTime::GetCurrentTime();
  CString text;
  text.Format("%d-%02d-%02d %02d:%02d:%02d", now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
              now.GetMinute(), now.GetSecond());
  return text;
}

void TestTabbedText() {
  CStringArray texts;
  texts.Add("a");
  texts.Add("AAAAAAAAAAAAAAA");
  CArray<int, int> starts, alignments;
  starts.Add(0);
  starts.Add(5);
  alignments.Add(kAlignLeft);
  alignments.Add(kAlignLeft);
  (void)GetTabbedText(20, texts, starts, 0, ' ', &alignments);
}
