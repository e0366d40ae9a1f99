#include "widgetry/text_reader.h"

#include <locale.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

void fgets_skip_comment(char* buffer, int size, FILE* stream) {
  if (buffer == nullptr || size < 1) return;
  buffer[0] = '\0';
  if (stream == nullptr) return;
  // One lock for the whole line instead of one per byte: model files run to millions of lines.
  flockfile(stream);
  const int limit = size - 1;  // bytes of text, the zero not counted
  for (;;) {
    int n = 0;
    int c = getc_unlocked(stream);
    if (c == EOF) {
      buffer[0] = '\0';  // end of stream
      break;
    }
    bool sawLineEnd = false;
    bool cut = false;
    for (; c != EOF; c = getc_unlocked(stream)) {
      if (c == '\n') {
        sawLineEnd = true;
        break;
      }
      if (c == '\r') {  // a Windows line end reads as "\n"
        int next = getc_unlocked(stream);
        if (next == '\n' || next == EOF) {
          sawLineEnd = (next == '\n');
          break;
        }
        std::ungetc(next, stream);
      }
      if (n < limit) {
        buffer[n++] = static_cast<char>(c);
      } else {
        cut = true;  // the rest of an over-long line is dropped
      }
    }
    if (sawLineEnd && !cut && n < limit) buffer[n++] = '\n';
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

// Skips to just before the next ',' or line end: the rest of an unreadable field.
const char* SkipField(const char* p) {
  while (*p != ',' && !IsLineEnd(*p)) ++p;
  return p;
}

}  // namespace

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
    while (*p == ' ' || *p == '\t') ++p;
    void* target = skip ? nullptr : va_arg(args, void*);
    if (*p == ',' || IsLineEnd(*p)) continue;  // empty or missing field: the target keeps its value
    char* end = nullptr;
    switch (conv) {
      case 'd':
      case 'i': {
        long long v = std::strtoll(p, &end, conv == 'i' ? 0 : 10);
        if (end != p && target != nullptr) {
          *static_cast<int32_t*>(target) = static_cast<int32_t>(v);
          ++stored;
        }
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v = std::strtoull(p, &end, (conv == 'u') ? 10 : 16);
        if (end != p && target != nullptr) {
          *static_cast<uint32_t*>(target) = static_cast<uint32_t>(v);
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
        double v = strtod_l(p, &end, CLocale());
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
