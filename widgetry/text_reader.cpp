#include "widgetry/text_reader.h"

#include <locale.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The bytes of one line as they arrive: at most `limit` are kept, the rest of an over-long line is dropped.
struct LineText {
  char* buffer;
  int limit;
  int n = 0;
  bool cut = false;

  void Put(char c) {
    if (n < limit) {
      buffer[n++] = c;
    } else {
      cut = true;
    }
  }
  void Put(const char* bytes, size_t count) {
    const size_t room = static_cast<size_t>(limit - n);
    const size_t kept = count < room ? count : room;
    std::memcpy(buffer + n, bytes, kept);
    n += static_cast<int>(kept);
    if (kept < count) cut = true;
  }
};

// Takes one byte `c` read from the stream (EOF included) into the line.
// \return true when the line ends with it: at "\n", at "\r\n", at "\r" before the end of the stream, or
// at the end of the stream; `sawLineEnd` tells whether a line end ("\n" or "\r\n") was read. A "\r" before
// any other byte is a byte of the line.
bool TakeByte(int c, FILE* stream, LineText& line, bool& sawLineEnd) {
  if (c == EOF) return true;
  if (c == '\n') {
    sawLineEnd = true;
    return true;
  }
  if (c == '\r') {  // a Windows line end reads as "\n"
    const int next = getc_unlocked(stream);
    if (next == '\n' || next == EOF) {
      sawLineEnd = (next == '\n');
      return true;
    }
    std::ungetc(next, stream);
  }
  line.Put(static_cast<char>(c));
  return false;
}

// The first '\n' or '\r' in [p, e), or e. Lines are a few dozen bytes: sixteen are looked at a time.
char* FindLineEnd(char* p, char* const e) {
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  for (; e - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, newline), _mm_cmpeq_epi8(bytes, carriageReturn)));
    if (ends != 0) return p + __builtin_ctz(static_cast<unsigned>(ends));
  }
#endif
  for (; p < e; ++p)
    if (*p == '\n' || *p == '\r') return p;
  return e;
}

// Reads the bytes up to the next '\n' or '\r' straight from the stream's buffer, as getc_unlocked would
// one by one; a model file has millions of lines of a few dozen bytes each. The stream's read position
// then stands at that line-end byte or at the end of the buffered bytes.
void TakeBufferedRun(FILE* stream, LineText& line) {
#if defined(__GLIBC__)
  // glibc keeps the unread bytes of a reading stream between these two fields; getc_unlocked reads them.
  char* p = stream->_IO_read_ptr;
  char* const e = stream->_IO_read_end;
  if (p == nullptr || p >= e) return;
  char* const stop = FindLineEnd(p, e);
  line.Put(p, static_cast<size_t>(stop - p));
  stream->_IO_read_ptr = stop;
#else
  (void)stream;
  (void)line;
#endif
}

// Takes a whole line, "\n" included, straight from the stream's buffer when the buffer holds all of it, it
// ends with "\n" and it is shorter than `limit` bytes: the common line of a model file, read as the byte by
// byte path would read it. \return false, with nothing taken, for every other line (one that runs past
// the buffered bytes, is cut, or holds a '\r')
bool TakeBufferedLine(FILE* stream, char* buffer, int limit) {
#if defined(__GLIBC__)
  char* const p = stream->_IO_read_ptr;
  char* const e = stream->_IO_read_end;
  if (p == nullptr || p >= e) return false;
  char* const stop = FindLineEnd(p, e);
  if (stop == e || *stop != '\n') return false;
  const size_t n = static_cast<size_t>(stop - p);
  if (n >= static_cast<size_t>(limit)) return false;
  std::memcpy(buffer, p, n);
  buffer[n] = '\n';
  buffer[n + 1] = '\0';
  stream->_IO_read_ptr = stop + 1;
  return true;
#else
  (void)stream;
  (void)buffer;
  (void)limit;
  return false;
#endif
}

}  // namespace

void fgets_skip_comment(char* buffer, int size, FILE* stream) {
  if (buffer == nullptr || size < 1) return;
  buffer[0] = '\0';
  if (stream == nullptr) return;
  // One lock for the whole line instead of one per byte: model files run to millions of lines.
  flockfile(stream);
  for (;;) {
    if (TakeBufferedLine(stream, buffer, size - 1)) {
      if (buffer[0] == ';') continue;  // comment line
      break;
    }
    int c = getc_unlocked(stream);
    if (c == EOF) {
      buffer[0] = '\0';  // end of stream
      break;
    }
    LineText line{buffer, size - 1};  // the limit counts bytes of text, the zero not counted
    bool sawLineEnd = false;
    while (!TakeByte(c, stream, line, sawLineEnd)) {
      TakeBufferedRun(stream, line);
      c = getc_unlocked(stream);
    }
    int n = line.n;
    if (sawLineEnd && !line.cut && n < line.limit) buffer[n++] = '\n';
    buffer[n] = '\0';
    if (buffer[0] == ';') continue;  // comment line
    break;
  }
  funlockfile(stream);
}

namespace widgetry {
namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The value of the decimal digit `c`, or 10 or more when `c` is no digit.
unsigned DigitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; }

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr size_t kMaxExactPower = 22;
// Largest integer up to which every integer is a double.
constexpr uint64_t kMaxExactInteger = uint64_t{1} << 53;
// Digits that always fit a uint64_t.
constexpr size_t kMaxPlainDigits = 19;

// Reads the plain decimal at `p` ("-12.5", "0.000001", "7": a sign, digits and at most one point) when it
// is the whole number there and its value is exact arithmetic: at most 2^53 as an integer of its digits,
// and at most 22 digits after the point. That integer and the power of ten are then both exact doubles,
// and their quotient, rounded once, is the nearest double to the text, which is what strtod gives. Every
// other text (exponents, hex, inf and nan, more digits) is left to strtod.
// \return false when the text is not such a number; `value` and `end` are then untouched
bool ReadPlainDecimal(const char* p, double& value, const char*& end) {
  const char* s = p;
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  // The integer part, then the fraction, each in one tight loop: the zeros before the first non-zero
  // digit are passed over, every digit from there on is significant.
  const char* const whole = s;
  while (*s == '0') ++s;
  const char* const wholeDigits = s;
  uint64_t digits = 0;
  for (unsigned d; (d = DigitValue(*s)) < 10; ++s) digits = digits * 10 + d;
  size_t significant = static_cast<size_t>(s - wholeDigits);
  bool any = s != whole;
  size_t afterPoint = 0;
  if (*s == '.') {
    const char* const fraction = ++s;
    if (significant == 0)
      while (*s == '0') ++s;
    const char* const fractionDigits = s;
    for (unsigned d; (d = DigitValue(*s)) < 10; ++s) digits = digits * 10 + d;
    significant += static_cast<size_t>(s - fractionDigits);
    afterPoint = static_cast<size_t>(s - fraction);
    any = any || s != fraction;
  }
  // More significant digits than a uint64_t always holds may have wrapped `digits`: strtod reads those.
  if (!any || significant > kMaxPlainDigits || digits > kMaxExactInteger || afterPoint > kMaxExactPower) return false;
  // An exponent or a hex number would go on from here: strtod reads those.
  if (*s == 'e' || *s == 'E' || *s == 'x' || *s == 'X') return false;
  // The sign goes on before the one rounding step, so that a rounding direction other than the nearest
  // rounds as strtod does.
  double v = negative ? -static_cast<double>(digits) : static_cast<double>(digits);
  if (afterPoint > 0) v /= kExactPowersOfTen[afterPoint];
  value = v;
  end = s;
  return true;
}

// Reads the decimal integer at `p` (a sign and at most 18 digits besides leading zeros) as strtoll with
// base 10 does; longer ones, which might not fit, are left to strtoll.
// \return false when the text is not such a number; `value` and `end` are then untouched
bool ReadPlainInteger(const char* p, long long& value, const char*& end) {
  const char* s = p;
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  if (!IsDigit(*s)) return false;
  while (*s == '0') ++s;
  const char* const digits = s;
  uint64_t v = 0;  // wraps harmlessly past 19 digits: such a number goes to strtoll
  for (unsigned d; (d = DigitValue(*s)) < 10; ++s) v = v * 10 + d;
  if (s - digits > 18) return false;
  value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  end = s;
  return true;
}

// Skips to just before the next ',' or line end: the rest of an unreadable field.
const char* SkipField(const char* p) {
  while (*p != ',' && !IsLineEnd(*p)) ++p;
  return p;
}

// Passes the blanks before a number field, as the C scanner does. \return true when a field follows (it
// is not empty and the line does not end there)
bool AtNumber(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p != ',' && !IsLineEnd(*p);
}

// Reads the "%d" number at `p` as strtoll with base 10 does. \return the end of its text (`p` when none)
const char* ReadDecimalInteger(const char* p, long long& value) {
  const char* end = nullptr;
  if (ReadPlainInteger(p, value, end)) return end;
  char* e = nullptr;
  value = std::strtoll(p, &e, 10);
  return e;
}

// Reads the "%g" number at `p` as strtod does in the C locale. \return the end of its text (`p` when none)
const char* ReadReal(const char* p, double& value) {
  const char* end = nullptr;
  if (ReadPlainDecimal(p, value, end)) return end;
  char* e = nullptr;
  value = strtod_l(p, &e, CLocale());
  return e;
}

// A whole number read at full width, bounded to the 32-bit field it fills before it is narrowed: a number
// beyond the field's range becomes the nearest value the field holds (as strtol does for a long), never the
// low bits of the number, which would turn 4294967297 into 1 and 2^31 into a negative count.
int32_t BoundedInt(long long v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}
uint32_t BoundedUnsigned(unsigned long long v) { return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v); }

// Reads the field at `p` with `Read`, the number reader of its conversion (reading a V): a number is
// stored into `target` and counted in `stored`; anything else is passed over and the target keeps its
// value. \return where the line goes on
template <class V, const char* (*Read)(const char*, V&), class T>
const char* ReadField(const char* p, T& target, int& stored) {
  if (!AtNumber(p)) return p;
  V v{};
  const char* end = Read(p, v);
  if (end == p) return SkipField(p);
  if constexpr (std::is_same_v<V, long long>)
    target = BoundedInt(v);
  else
    target = static_cast<T>(v);
  ++stored;
  return end;
}

}  // namespace

// The field readers take their number readers in whole (flatten): a record line is mostly number fields,
// and a call per field costs as much as reading a short number.
[[gnu::flatten]] CFieldReader& CFieldReader::Int(int& target) {
  static_assert(sizeof(int) == sizeof(int32_t), "a \"%d\" field fills a 32-bit int");
  if (Begin()) m_p = ReadField<long long, ReadDecimalInteger>(m_p, target, m_stored);
  return *this;
}

[[gnu::flatten]] CFieldReader& CFieldReader::Real(double& target) {
  if (Begin()) m_p = ReadField<double, ReadReal>(m_p, target, m_stored);
  return *this;
}

int vsscanf(const char* line, const char* format, ...) {
  if (line == nullptr || format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int stored = 0;
  const char* p = line;
  const char* f = format;
  while (*f != '\0') {
    if (IsBlank(*f)) {
      while (IsBlank(*f)) ++f;
      while (IsBlank(*p)) ++p;
      continue;
    }
    if (*f != '%') {
      if (*p != *f) break;  // the line lacks this literal: the remaining targets keep their values
      ++p;
      ++f;
      continue;
    }
    ++f;
    if (*f == '%') {
      if (*p != '%') break;
      ++p;
      ++f;
      continue;
    }
    bool skip = false;
    if (*f == '*') {
      skip = true;
      ++f;
    }
    int width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    bool longMod = false;
    while (*f == 'l' || *f == 'h' || *f == 'L') {
      if (*f == 'l' || *f == 'L') longMod = true;
      ++f;
    }
    const char conv = *f;
    if (conv == '\0') break;
    ++f;

    if (conv == 's') {
      // A text runs to the next comma or the line end; a blank ends it only where the format
      // expects a blank next. ',' and blanks are never GBK trail bytes, so no character is split.
      const bool blankEnds = (*f == ' ' || *f == '\t');
      const int cap = (width > 0 && width < kScanTextLimit) ? width : kScanTextLimit;
      char* out = skip ? nullptr : va_arg(args, char*);
      int n = 0;
      while (*p != ',' && !IsLineEnd(*p) && !(blankEnds && IsBlank(*p))) {
        if (out != nullptr && n < cap) out[n] = *p;
        ++n;
        ++p;
      }
      if (out != nullptr) {
        out[n < cap ? n : cap] = '\0';
        ++stored;
      }
      continue;
    }
    if (conv == 'c') {
      if (*p == '\0') break;
      if (!skip) {
        *va_arg(args, char*) = *p;
        ++stored;
      }
      ++p;
      continue;
    }

    // Numeric fields: blanks before a number are passed over as the C scanner does.
    void* target = skip ? nullptr : va_arg(args, void*);
    if (!AtNumber(p)) continue;  // empty or missing field: the target keeps its value
    char* end = nullptr;
    switch (conv) {
      case 'd':
      case 'i': {
        long long v = 0;
        if (conv == 'd') {
          end = const_cast<char*>(ReadDecimalInteger(p, v));
        } else {
          v = std::strtoll(p, &end, 0);
        }
        if (end != p && target != nullptr) {
          *static_cast<int32_t*>(target) = BoundedInt(v);
          ++stored;
        }
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v = std::strtoull(p, &end, (conv == 'u') ? 10 : 16);
        if (end != p && target != nullptr) {
          *static_cast<uint32_t*>(target) = BoundedUnsigned(v);
          ++stored;
        }
        break;
      }
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'e':
      case 'E': {
        double v = 0.0;
        end = const_cast<char*>(ReadReal(p, v));
        if (end != p && target != nullptr) {
          if ((conv == 'f' || conv == 'F') && !longMod) {
            *static_cast<float*>(target) = static_cast<float>(v);
          } else {
            *static_cast<double*>(target) = v;
          }
          ++stored;
        }
        break;
      }
      default:
        end = nullptr;
        break;
    }
    if (end == nullptr || end == p) {
      if (conv != 'd' && conv != 'i' && conv != 'u' && conv != 'x' && conv != 'X' && conv != 'f' &&
          conv != 'F' && conv != 'g' && conv != 'G' && conv != 'e' && conv != 'E') {
        break;  // a conversion this scanner does not know: stop
      }
      p = SkipField(p);  // not a number: the target keeps its value
    } else {
      p = end;
    }
  }
  va_end(args);
  return stored;
}

}  // namespace widgetry
