/*
 * Copies, fills, sorts and merges arrays, and stores float arrays as text records that start with
 * their element count. WriteFloatArray and ReadFloatArray are the two halves of that record
 * format, so a change to one needs the other changed too. The reader leans on Peek and TakeLineEnd
 * to stop at a line end and leave the file at the next record.
 */
#include "draftkit/shared/array_utils.h"

#include <cmath>
#include <cstdlib>

#include "draftkit/shared/file_utils.h"
#include "draftkit/shared/text_parsing.h"
#include "platform/core/encoding.h"
#include "widgetry/text_reader.h"

namespace {

// Longest line the demonstration reads after the record.
constexpr int kDemoLineLength = 500;

template <class T>
void CopyArray(CArray<T, T>& destination, const CArray<T, T>& source) {
  // Without this check, copying an array onto itself would empty it, since RemoveAll runs before
  // the source is read.
  if (&destination == &source) return;
  destination.RemoveAll();
  for (int i = 0; i < source.GetSize(); ++i) destination.Add(source[i]);
}

// The next byte of the file without reading it (EOF at the end).
int Peek(FILE* file) {
  const int c = std::fgetc(file);
  if (c != EOF) std::ungetc(c, file);
  return c;
}

// Consumes a line end ("\n" or "\r\n") when one comes next. \return true when it did.
bool TakeLineEnd(FILE* file) {
  const int c = std::fgetc(file);
  if (c == '\n') return true;
  if (c == '\r') {
    const int next = std::fgetc(file);
    if (next == '\n') return true;
    if (next != EOF) std::ungetc(next, file);
  }
  if (c != EOF) std::ungetc(c, file);
  return false;
}

}  // namespace

void CopyByteArray(CArray<BYTE, BYTE>& destination, const CArray<BYTE, BYTE>& source) {
  CopyArray(destination, source);
}

void CopyIntArray(CArray<int, int>& destination, const CArray<int, int>& source) { CopyArray(destination, source); }

void CopyFloatArray(CArray<float, float>& destination, const CArray<float, float>& source) {
  CopyArray(destination, source);
}

void CopyDoubleArray(CArray<double, double>& destination, const CArray<double, double>& source) {
  CopyArray(destination, source);
}

// Old contents are dropped; a count of zero or less leaves the array empty.
void ResetFloatArray(CArray<float, float>& array, int count, float value) {
  array.RemoveAll();
  for (int i = 0; i < count; ++i) array.Add(value);
}

// Relies on the array being in ascending order already and keeps it so. A value closer than
// kArrayMergeDistance to an element is dropped; otherwise adding 2 to {1, 3} stops at index 1,
// where 3 > 2, and gives {1, 2, 3}.
void Add_Into_Array(CArray<float, float>& array, float value) {
  const int n = array.GetSize();
  for (int i = 0; i < n; ++i) {
    if (std::abs(array[i] - value) < kArrayMergeDistance) return;
  }
  if (n == 0 || value > array[n - 1]) {
    array.Add(value);
    return;
  }
  if (value < array[0]) {
    array.InsertAt(0, value);
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (array[i] > value) {
      array.InsertAt(i, value);
      return;
    }
  }
}

// Ascending exchange sort in quadratic time; any key other than x or X sorts by y. Points with
// equal keys may change their relative order.
void SortFloatPointArray(CArray<CFPoint, CFPoint&>& points, char key) {
  const bool byX = key == 'x' || key == 'X';
  const int n = points.GetSize();
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const float a = byX ? points[i].x : points[i].y;
      const float b = byX ? points[j].x : points[j].y;
      if (b < a) {
        CFPoint t = points[i];
        points[i] = points[j];
        points[j] = t;
      }
    }
  }
}

// With separator ',', no trailing separator and a newline, {1, 2} becomes "2,1.00000,2.00000" and
// a line end. Digits beyond the fifth decimal are lost.
void WriteFloatArray(const CArray<float, float>& array, FILE* file, int trailingSeparator, char sep, int newline) {
  if (file == nullptr) return;
  // printf takes its decimal point from the numeric locale; a decimal comma would be mistaken for
  // a separator.
  platform::CNumericLocaleGuard c;
  std::fprintf(file, "%d,", array.GetSize());
  for (int i = 0; i < array.GetSize(); ++i) {
    if (i > 0) std::fputc(sep, file);
    std::fprintf(file, "%.5f", static_cast<double>(array[i]));
  }
  if (trailingSeparator) std::fputc(sep, file);
  if (newline) std::fputc('\n', file);
}

int ReadFloatArray(CArray<float, float>& array, FILE* file, char sep) {
  array.RemoveAll();
  if (file == nullptr) return 0;
  platform::CNumericLocaleGuard c;
  char word[kFloatWordLimit + 1];
  get_word(file, sep, word, kFloatWordLimit, 1);
  const long count = std::strtol(word, nullptr, 10);
  // An empty record still owns its line end, which must be consumed before returning.
  if (count <= 0) {
    TakeLineEnd(file);
    return 0;
  }
  for (long i = 0; i < count; ++i) {
    const int next = Peek(file);
    if (next == EOF || next == '\n' || next == '\r') break;  // the record ends before its count
    get_word(file, sep, word, kFloatWordLimit, 1);
    array.Add(static_cast<float>(std::atof(word)));
  }
  // Consumes the optional trailing separator. The cast matches fgetc, which returns bytes as
  // non-negative values even where char is signed.
  if (Peek(file) == static_cast<unsigned char>(sep)) std::fgetc(file);
  TakeLineEnd(file);
  return array.GetSize();
}

void DisplayFloatArray(const CArray<float, float>& array) { (void)array; }

void DisplayDoubleArray(const CArray<double, double>& array) { (void)array; }

void Test_WriteFloatArray() {
  FILE* file = platform::FopenGbk(WorkFileName("a.txt"), "wt");
  if (file == nullptr) return;
  CArray<float, float> values;
  values.Add(1.0f);
  values.Add(2.0f);
  values.Add(3.0f);
  WriteFloatArray(values, file, 0, ',', 1);
  std::fclose(file);
}

void Test_ReadFloatArray() {
  FILE* file = platform::FopenGbk(WorkFileName("a.txt"), "rt");
  if (file == nullptr) return;
  CArray<float, float> values;
  ReadFloatArray(values, file, ',');
  char line[kDemoLineLength + 1];
  fgets_skip_comment(line, sizeof line, file);
  std::fclose(file);
}
