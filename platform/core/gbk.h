#pragma once
// Character stepping in GBK text. Every char string inside the system holds GBK: a character is one byte
// (0x00-0x80, 0xFF), two bytes (a lead byte 0x81-0xFE and a trail byte 0x40-0x7E or 0x80-0xFE), or the
// four-byte GB18030 form that text converted from UTF-8 uses for characters outside GBK (lead, digit
// 0x30-0x39, lead, digit). Trail bytes include ASCII letters and '@' '[' '\\' ']' '^' '_' '`' '{' '|' '}'
// '~', so text must never be searched or split byte by byte on those; ',' and '-' are safe.
// A lead byte that is not followed by a valid trail byte counts as a character of its own.

#include <cstddef>

namespace platform {

/// True for a byte that starts a multi-byte character when a valid trail follows (0x81-0xFE).
constexpr bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

/// True for a byte that can be the second byte of a double-byte character (0x40-0xFE except 0x7F).
constexpr bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

/// Length in bytes (1, 2 or 4) of the character that starts at p, of which `remaining` bytes are
/// available; 0 when remaining is 0.
inline size_t GbkCharLength(const char* p, size_t remaining) {
  if (remaining == 0) return 0;
  const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
  if (!IsGbkLeadByte(u[0]) || remaining < 2) return 1;
  if (IsGbkTrailByte(u[1])) return 2;
  if (remaining >= 4 && u[1] >= 0x30 && u[1] <= 0x39 && IsGbkLeadByte(u[2]) && u[3] >= 0x30 && u[3] <= 0x39)
    return 4;
  return 1;
}

/// Start of the character after the one at p; never beyond end. \pre p < end.
inline const char* GbkNextChar(const char* p, const char* end) {
  return p + GbkCharLength(p, static_cast<size_t>(end - p));
}

/// True when byte offset `index` of text[0..len) starts a character (index == len counts as a boundary).
inline bool IsGbkCharBoundary(const char* text, size_t len, size_t index) {
  if (index > len) return false;
  size_t i = 0;
  while (i < index) i += GbkCharLength(text + i, len - i);
  return i == index;
}

/// Largest byte count not above maxBytes that cuts text[0..len) at a character boundary: the length to
/// keep when a text must fit a byte limit without leaving half a character.
inline size_t GbkClampLength(const char* text, size_t len, size_t maxBytes) {
  if (maxBytes >= len) return len;
  size_t i = 0;
  for (;;) {
    size_t n = GbkCharLength(text + i, len - i);
    if (i + n > maxBytes) return i;
    i += n;
  }
}

}  // namespace platform
