/*
 * Splits text into items, checks and reads numbers, coordinates and spacing lists, and reads words
 * from files. The string parsers build on vs_comma_text, which steps over whole GBK characters,
 * and ReadNumber, which does not depend on the program's locale. The file readers share ReadWord,
 * which leaves the file position just after what it consumed, so consecutive calls walk through a
 * record. Callers own the buffers and must provide maxLength + 1 bytes.
 */
#include "draftkit/shared/text_parsing.h"

#include <cstdlib>
#include <cstring>

#include "draftkit/shared/file_utils.h"
#include "platform/core/encoding.h"
#include "platform/core/gbk.h"

namespace {

// A byte that ends a word as the end of the file does.
constexpr int kEndByte = 255;
// Words of the demonstration reader.
constexpr int kDemoWords = 7;
constexpr int kDemoWordLength = 100;

bool IsSeparatorOf(char c, char sep, const char* more) {
  if (c == sep) return true;
  // strchr also finds the terminating zero, so a zero byte is excluded first.
  return more != nullptr && c != '\0' && std::strchr(more, c) != nullptr;
}

// atof in the C locale, whatever locale the program set.
double ReadNumber(const char* text) {
  // In a locale with a decimal comma, atof would stop at the point and read "1.5" as 1.
  platform::CNumericLocaleGuard c;
  return std::atof(text);
}

}  // namespace

int vs_comma_text(const char* text, CStringArray& items, char sep, const char* more) {
  items.RemoveAll();
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  const char* end = text + length;
  const char* start = text;
  const char* p = text;
  auto close = [&items](const char* from, const char* to) {
    size_t n = static_cast<size_t>(to - from);
    // Longer items are cut to the limit rather than refused.
    if (n > static_cast<size_t>(kCommaItemLimit)) n = kCommaItemLimit;
    items.Add(CString(std::string(from, n).c_str()));
  };
  while (p < end) {
    const size_t step = platform::GbkCharLength(p, static_cast<size_t>(end - p));
    if (step == 1 && IsSeparatorOf(*p, sep, more)) {
      close(start, p);
      start = p + 1;
    }
    p += step;
  }
  // The last item is closed even when empty, so there is always at least one: "" gives one item
  // and "a,,b" three. GetKuaData relies on this when it reads parts[0].
  close(start, end);
  return items.GetSize();
}

int ParseCoordString(CString text, CFPoint& pt, int& polar, int& relative) {
  text.Trim();
  // Returns before any output is written; later failures have already set relative but leave pt
  // and polar alone.
  if (text.GetLength() <= 1) return 0;
  if (text[0] == '@') {
    relative = 1;
    text = text.Mid(1);
  } else {
    relative = 0;
  }
  CStringArray items;
  // The comma form is tried first. "@10,5" gives relative 1, polar 0 and (10, 5); "10<45" gives
  // polar 1 with 10 in x and the angle 45 in y.
  if (vs_comma_text(text, items, ',', nullptr) == 2) {
    pt.x = static_cast<float>(ReadNumber(items[0]));
    pt.y = static_cast<float>(ReadNumber(items[1]));
    polar = 0;
    return 1;
  }
  if (vs_comma_text(text, items, '<', nullptr) == 2) {
    pt.x = static_cast<float>(ReadNumber(items[0]));
    pt.y = static_cast<float>(ReadNumber(items[1]));
    polar = 1;
    return 1;
  }
  return 0;
}

int IsValidInteger(CString text) {
  text.Trim();
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    // A minus sign is accepted in first place only; a plus sign is refused. Empty text passes, and
    // IsValidReal depends on that for ".5" and "5.".
    if (i == 0 && c == '-') continue;
    return 0;
  }
  return 1;
}

int IsValidReal(CString text) {
  text.Trim();
  CStringArray parts;
  const int n = vs_comma_text(text, parts, '.', nullptr);
  if (n > 2) return 0;
  // "1.-5" must be refused here, because IsValidInteger would accept "-5" as a part.
  if (n == 2 && parts[1].GetLength() > 0 && parts[1][0] == '-') return 0;
  for (int i = 0; i < n; ++i) {
    CString part = parts[i];
    part.Trim();
    if (!IsValidInteger(part)) return 0;
  }
  return 1;
}

int IsValidNumber(CString text) { return IsValidInteger(text) || IsValidReal(text) ? 1 : 0; }

int GetKuaData(CString text, CArray<float, float>& positions, int maxCount) {
  CStringArray items;
  vs_comma_text(text, items, ';', ", ");
  positions.RemoveAll();
  // Positions are running sums starting at 0: "3*2;5" gives 0, 3, 6, 11.
  positions.Add(0.0f);
  double sum = 0.0;
  for (int i = 0; i < items.GetSize(); ++i) {
    CStringArray parts;
    const int n = vs_comma_text(items[i], parts, '*', nullptr);
    const CString spacing = parts[0];
    const CString count = n >= 2 ? parts[1] : CString("1");
    if (!IsValidInteger(spacing) && !IsValidInteger(count)) return 0;
    const double step = ReadNumber(spacing);
    const int times = std::atoi(count);
    // maxCount limits the repeats of a single item. A refusal leaves the positions added so far in
    // the array.
    if (times < 0 || times > maxCount) return 0;
    for (int k = 0; k < times; ++k) {
      // Summing in double keeps float rounding from building up over many spacings.
      sum += step;
      positions.Add(static_cast<float>(sum));
    }
  }
  return 1;
}

namespace {

// Reads one word or line (sep < 0: no separator) as get_word describes.
char* ReadWord(FILE* file, int sep, char* buffer, int maxLength, int keepNewline) {
  if (buffer == nullptr) return buffer;
  buffer[0] = '\0';
  if (file == nullptr || maxLength < 0) return buffer;
  int n = 0;
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF || c == kEndByte) break;
    if (c == '\r') {
      // CR LF counts as one newline; a lone CR stays in the word, and the byte after it is put
      // back.
      const int next = std::fgetc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    if (c == '\n') {
      // Putting the newline back lets the caller find the line's end with its next read.
      if (keepNewline) std::ungetc('\n', file);
      break;
    }
    if (sep >= 0 && c == sep) break;
    if (n >= maxLength) break;  // the byte read at the limit is dropped
    buffer[n++] = static_cast<char>(c);
    if (platform::IsGbkLeadByte(static_cast<unsigned char>(c))) {
      // The second byte of a double-byte character belongs to the word whatever its value.
      const int trail = std::fgetc(file);
      if (trail == EOF) break;
      if (platform::IsGbkTrailByte(static_cast<unsigned char>(trail))) {
        if (n < maxLength) {
          buffer[n++] = static_cast<char>(trail);
        } else {
          // At the limit the lead byte is already stored, so it is taken out again and the word
          // ends on a whole character.
          --n;  // a character cut in half is dropped whole
          break;
        }
      } else {
        // Not a trail byte: it is put back so that it can still act as a separator or newline.
        std::ungetc(trail, file);
      }
    }
  }
  buffer[n] = '\0';
  return buffer;
}

}  // namespace

char* get_word(FILE* file, char sep, char* buffer, int maxLength, int keepNewline) {
  // The cast keeps a separator byte above 127 from turning negative, which ReadWord takes as no
  // separator.
  return ReadWord(file, static_cast<unsigned char>(sep), buffer, maxLength, keepNewline);
}

char* get_line(FILE* file, char* buffer, int maxLength) { return ReadWord(file, -1, buffer, maxLength, 0); }

int FindTextA(FILE* file, const char* text, int stayAfter) {
  if (file == nullptr || text == nullptr) return 0;
  const long start = std::ftell(file);
  char piece[kFindTextPiece + 1];
  for (;;) {
    const long lineStart = std::ftell(file);
    // One piece: up to a newline (kept) or kFindTextPiece bytes.
    if (std::fgets(piece, sizeof piece, file) == nullptr) break;
    if (std::strstr(piece, text) != nullptr) {
      // Goes back to the start of the matching piece; with stayAfter set, reading continues after
      // that piece, not right after the text.
      if (!stayAfter) std::fseek(file, lineStart, SEEK_SET);
      return 1;
    }
  }
  std::clearerr(file);
  // A failed search leaves the file where it was found.
  std::fseek(file, start, SEEK_SET);
  return 0;
}

void test_get_word() {
  FILE* file = platform::FopenGbk(WorkFileName("a.txt"), "rt");
  if (file == nullptr) return;
  char word[kDemoWordLength + 1];
  for (int i = 0; i < kDemoWords; ++i) get_word(file, ',', word, kDemoWordLength, 0);
  std::fclose(file);
}
