/*
 * Implements searching, trimming, editing, formatting and comparison for a byte string of GBK text
 * held in one std::string. Searches, trims, case changes and replacements walk forward from byte 0
 * by GbkCharLength, because whether a byte is a lead or a trail byte depends on what precedes it.
 * The unnamed-namespace helpers do that walk for sets, substrings and runs, and members turn the
 * resulting byte counts into substrings or new lengths. GetAt, SetAt, Mid, Insert and Delete take
 * plain byte positions and can split a double-byte character. Direct writing starts with GetBuffer
 * or GetBufferSetLength and ends with ReleaseBuffer, which fixes the length.
 */
#include "platform/core/cstring.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "platform/core/gbk.h"

namespace {

// An explicit list keeps the result independent of the locale, and bytes from 0x80 up need no cast
// as they would with isspace.
bool IsWhiteByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

/// True when the character c[0..n) occurs in the zero-terminated set, compared character by character.
bool CharInSet(const char* set, const char* c, size_t n) {
  // A null set contains nothing, so SpanIncluding(null) yields an empty string,
  // SpanExcluding(null) the whole string, and trimming by null removes nothing.
  if (set == nullptr) return false;
  const size_t setLen = std::strlen(set);
  for (size_t i = 0; i < setLen;) {
    const size_t m = platform::GbkCharLength(set + i, setLen - i);
    // Lengths must agree as well as bytes, so a single byte in the text never matches half of a
    // double-byte character in the set.
    if (m == n && std::memcmp(set + i, c, n) == 0) return true;
    i += m;
  }
  return false;
}

/// True when text[pos..pos+subLen) equals sub and ends on a character boundary of the text.
/// \pre pos is a character boundary.
bool MatchesAt(const std::string& text, size_t pos, const char* sub, size_t subLen) {
  // The size test comes first because memcmp would otherwise read past the end of the text.
  if (pos + subLen > text.size() || std::memcmp(text.data() + pos, sub, subLen) != 0) return false;
  size_t i = pos;
  const size_t end = pos + subLen;
  while (i < end) i += platform::GbkCharLength(text.data() + i, text.size() - i);
  // Equal bytes are not enough: in the text 'a' 0xB0 0x5C, the sub 'a' 0xB0 matches two bytes, but
  // the walk goes 0, 1, 3 and passes end = 2, so the match is refused.
  return i == end;
}

/// Byte count of the leading characters for which keep(char, length) holds.
template <class Pred>
size_t LeadingRun(const std::string& s, Pred keep) {
  size_t i = 0;
  while (i < s.size()) {
    const size_t n = platform::GbkCharLength(s.data() + i, s.size() - i);
    if (!keep(s.data() + i, n)) break;
    i += n;
  }
  return i;
}

/// Length of the text without its trailing characters for which trim(char, length) holds.
template <class Pred>
size_t LengthWithoutTrailing(const std::string& s, Pred trim) {
  // Scans forward although the end is what matters, since a trail byte cannot be recognised
  // reliably from behind. keep moves to the end of each character that must stay: trimming spaces
  // from "a b " sets it to 1, then 3, and the last space leaves it at 3.
  size_t i = 0, keep = 0;
  while (i < s.size()) {
    const size_t n = platform::GbkCharLength(s.data() + i, s.size() - i);
    if (!trim(s.data() + i, n)) keep = i + n;
    i += n;
  }
  return keep;
}

/// Copy of s with ASCII letters lower-cased, double-byte characters untouched.
std::string FoldCase(const char* s, size_t len) {
  std::string r(s, len);
  for (size_t i = 0; i < len;) {
    const size_t n = platform::GbkCharLength(s + i, len - i);
    if (n == 1 && IsAsciiUpper(r[i])) r[i] = static_cast<char>(r[i] - 'A' + 'a');
    i += n;
  }
  return r;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

CString::CString(const char* text, int length) {
  if (text != nullptr && length > 0) m_str.assign(text, static_cast<size_t>(length));
}

char CString::GetAt(int index) const {
  assert(index >= 0 && index < GetLength());
  // With NDEBUG the assert vanishes and this test takes over, giving a zero byte for a bad index,
  // GetLength() included.
  if (index < 0 || index >= GetLength()) return '\0';
  return m_str[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  assert(index >= 0 && index < GetLength());
  if (index < 0 || index >= GetLength()) return;
  m_str[static_cast<size_t>(index)] = ch;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  if (format == nullptr) {
    m_str.clear();
    return;
  }
  // The arguments may point into this string, so the result is built aside and assigned at the end.
  char small[512];
  va_list copy;
  // vsnprintf uses up the va_list it is given, so each of the two passes needs its own copy of
  // args.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) {
    m_str.clear();
    return;
  }
  // n excludes the terminating zero, so 511 bytes still fit in small, while 512 need the second
  // pass.
  if (static_cast<size_t>(n) < sizeof small) {
    m_str.assign(small, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n), '\0');
  va_copy(copy, args);
  // The extra byte in the size is for the terminating zero, which lands on the string's own
  // terminator; without it the last character would be cut off.
  std::vsnprintf(&big[0], big.size() + 1, format, copy);
  va_end(copy);
  m_str.swap(big);
}

int CString::Find(char ch, int start) const {
  const size_t from = start < 0 ? 0 : static_cast<size_t>(start);
  // Starts at 0 even when start is larger, so a start that falls on a trail byte is not mistaken
  // for a character. For the bytes 0xB0 0x5C 0x5C, searching for '\\' returns 2 with start 0 or 1.
  for (size_t i = 0; i < m_str.size();) {
    const size_t n = platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
    if (i >= from && n == 1 && m_str[i] == ch) return static_cast<int>(i);
    i += n;
  }
  return -1;
}

int CString::Find(const char* sub, int start) const {
  if (sub == nullptr) return -1;
  const size_t from = start < 0 ? 0 : static_cast<size_t>(start);
  if (from > m_str.size()) return -1;
  const size_t subLen = std::strlen(sub);
  if (subLen == 0) return static_cast<int>(from);
  for (size_t i = 0; i + subLen <= m_str.size();) {
    if (i >= from && MatchesAt(m_str, i, sub, subLen)) return static_cast<int>(i);
    i += platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
  }
  return -1;
}

// Walks the whole string forward and remembers the latest hit, as a backward scan could take a
// trail byte for ch.
int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < m_str.size();) {
    const size_t n = platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
    if (n == 1 && m_str[i] == ch) found = static_cast<int>(i);
    i += n;
  }
  return found;
}

int CString::FindOneOf(const char* charSet) const {
  for (size_t i = 0; i < m_str.size();) {
    const size_t n = platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
    if (CharInSet(charSet, m_str.data() + i, n)) return static_cast<int>(i);
    i += n;
  }
  return -1;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const int len = GetLength();
  if (first < 0) first = 0;
  // first is limited before count, so len - first cannot be negative, and comparing count with
  // that remainder avoids overflow in first + count. On "hello", Mid(3, 10) reduces count to 2 and
  // returns "lo".
  if (first > len) first = len;
  if (count < 0) count = 0;
  if (count > len - first) count = len - first;
  return CString(m_str.data() + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  const int len = GetLength();
  // Limiting count here keeps len - count within 0..len.
  if (count < 0) count = 0;
  if (count > len) count = len;
  return Mid(len - count, count);
}

CString CString::SpanIncluding(const char* charSet) const {
  const size_t n = LeadingRun(m_str, [charSet](const char* c, size_t m) { return CharInSet(charSet, c, m); });
  return CString(m_str.data(), static_cast<int>(n));
}

CString CString::SpanExcluding(const char* charSet) const {
  const size_t n = LeadingRun(m_str, [charSet](const char* c, size_t m) { return !CharInSet(charSet, c, m); });
  return CString(m_str.data(), static_cast<int>(n));
}

void CString::TrimLeft() {
  m_str.erase(0, LeadingRun(m_str, [](const char* c, size_t m) { return m == 1 && IsWhiteByte(*c); }));
}

void CString::TrimLeft(char target) {
  m_str.erase(0, LeadingRun(m_str, [target](const char* c, size_t m) { return m == 1 && *c == target; }));
}

void CString::TrimLeft(const char* targets) {
  m_str.erase(0, LeadingRun(m_str, [targets](const char* c, size_t m) { return CharInSet(targets, c, m); }));
}

void CString::TrimRight() {
  m_str.resize(LengthWithoutTrailing(m_str, [](const char* c, size_t m) { return m == 1 && IsWhiteByte(*c); }));
}

void CString::TrimRight(char target) {
  m_str.resize(LengthWithoutTrailing(m_str, [target](const char* c, size_t m) { return m == 1 && *c == target; }));
}

void CString::TrimRight(const char* targets) {
  m_str.resize(
      LengthWithoutTrailing(m_str, [targets](const char* c, size_t m) { return CharInSet(targets, c, m); }));
}

void CString::MakeUpper() {
  for (size_t i = 0; i < m_str.size();) {
    const size_t n = platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
    if (n == 1 && IsAsciiLower(m_str[i])) m_str[i] = static_cast<char>(m_str[i] - 'a' + 'A');
    i += n;
  }
}

void CString::MakeLower() {
  for (size_t i = 0; i < m_str.size();) {
    const size_t n = platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
    if (n == 1 && IsAsciiUpper(m_str[i])) m_str[i] = static_cast<char>(m_str[i] - 'A' + 'a');
    i += n;
  }
}

int CString::Replace(char oldCh, char newCh) {
  if (oldCh == newCh) return 0;
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    const size_t n = platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
    if (n == 1 && m_str[i] == oldCh) {
      m_str[i] = newCh;
      ++count;
    }
    i += n;
  }
  return count;
}

// Builds the result aside, so inserted text is not searched again and newText may point into this
// string until the swap. Replacing "aa" by "b" in "aaa" gives "ba" and returns 1.
int CString::Replace(const char* oldText, const char* newText) {
  if (oldText == nullptr || *oldText == '\0') return 0;
  const size_t oldLen = std::strlen(oldText);
  const char* replacement = newText ? newText : "";
  std::string result;
  result.reserve(m_str.size());
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    if (MatchesAt(m_str, i, oldText, oldLen)) {
      result += replacement;
      i += oldLen;
      ++count;
      continue;
    }
    const size_t n = platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
    result.append(m_str, i, n);
    i += n;
  }
  // With no match the string keeps its buffer, and pointers obtained from it stay valid.
  if (count > 0) m_str.swap(result);
  return count;
}

int CString::Remove(char ch) {
  std::string result;
  result.reserve(m_str.size());
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    const size_t n = platform::GbkCharLength(m_str.data() + i, m_str.size() - i);
    if (n == 1 && m_str[i] == ch)
      ++count;
    else
      result.append(m_str, i, n);
    i += n;
  }
  if (count > 0) m_str.swap(result);
  return count;
}

int CString::Insert(int index, char ch) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  m_str.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  if (text != nullptr) m_str.insert(static_cast<size_t>(index), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // erase stops at the end of the string by itself, so a large count is harmless: Delete(3, 10) on
  // "hello" leaves "hel". A negative index becomes 0 without shortening count.
  if (count > 0 && index < GetLength()) m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

// std::string::compare promises only the sign of its result, so Sign reduces it to -1, 0 or 1.
int CString::Compare(const char* text) const { return Sign(m_str.compare(text ? text : "")); }

int CString::CompareNoCase(const char* text) const {
  if (text == nullptr) text = "";
  // Folding to lower case decides how letters sort against the characters between 'Z' and 'a': "A"
  // against "_" gives 1 here, but -1 in Compare.
  return Sign(FoldCase(m_str.data(), m_str.size()).compare(FoldCase(text, std::strlen(text))));
}

char* CString::GetBuffer(int minLength) {
  // Only ever grows, keeping the present text and filling the new bytes with zeros. Until
  // ReleaseBuffer, GetLength() reports the grown size: "ab" after GetBuffer(10) has length 10, and
  // writing "xyz" with its zero, then calling ReleaseBuffer(), makes it 3.
  if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
  return m_str.data();
}

char* CString::GetBufferSetLength(int length) {
  m_str.resize(length > 0 ? static_cast<size_t>(length) : 0u);
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    // Any negative value lands here, not just -1. The search for a zero ends at the string's own
    // terminator at the latest, so a completely filled buffer keeps its full length.
    m_str.resize(std::strlen(m_str.c_str()));
  } else {
    // A newLength above the current size extends the string with zero bytes and may move the
    // buffer, so the pointer handed out earlier must not be used afterwards.
    m_str.resize(static_cast<size_t>(newLength));
  }
}
