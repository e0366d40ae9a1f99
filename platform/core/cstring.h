#pragma once
// CString: MFC's byte string, holding GBK text. Lengths and indices are byte counts as in MFC's multi-byte
// build (a Chinese character counts 2). Every search (Find, ReverseFind, FindOneOf, Replace, Remove, Trim,
// Span...) steps character by character (platform/core/gbk.h), so a byte that is the trail byte of a
// double-byte character ('\\' 0x5C, '|' 0x7C, letters) is never matched, trimmed or replaced on its own.
// MakeUpper/MakeLower change ASCII letters only. Out-of-range arguments are clamped as MFC does.

#include <cstdarg>
#include <ostream>
#include <string>
#include <type_traits>

#include "platform/core/win_types.h"
#include "platform/platform_export.h"

class PLATFORM_API CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  /// Copies a zero-terminated text; null gives an empty string.
  CString(const char* text) : m_str(text ? text : "") {}
  /// Copies exactly `length` bytes of text (zero bytes included); null or a negative length gives an
  /// empty string.
  CString(const char* text, int length);
  /// `repeat` copies of ch (none when repeat < 1).
  CString(char ch, int repeat = 1) : m_str(repeat > 0 ? static_cast<size_t>(repeat) : 0u, ch) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text) { m_str = text ? text : ""; return *this; }
  CString& operator=(char ch) { m_str.assign(1, ch); return *this; }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  /// Byte at index. \pre 0 <= index < GetLength() (asserted).
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  template <class I, class = std::enable_if_t<std::is_integral<I>::value>>
  char operator[](I index) const { return GetAt(static_cast<int>(index)); }
  /// Replaces the byte at index. \pre 0 <= index < GetLength() (asserted; ignored when out of range).
  void SetAt(int index, char ch);

  operator const char*() const { return m_str.c_str(); }

  // Formatting with printf semantics (glibc), any length.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  // Searching. Positions are byte indices of character starts; -1 when not found.
  /// First character equal to ch at or after `start` (a negative start counts as 0).
  int Find(char ch, int start = 0) const;
  /// First occurrence of sub starting at a character boundary at or after `start`; an empty sub is found
  /// at `start` when start <= GetLength().
  int Find(const char* sub, int start = 0) const;
  /// Last character equal to ch.
  int ReverseFind(char ch) const;
  /// First character that also occurs in `charSet` (compared character by character).
  int FindOneOf(const char* charSet) const;

  // Extraction (byte counts, clamped to the string).
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  /// The leading characters that all occur in charSet.
  CString SpanIncluding(const char* charSet) const;
  /// The leading characters up to the first that occurs in charSet (the whole string if none does).
  CString SpanExcluding(const char* charSet) const;

  // Trimming: white space (' ', \t, \n, \v, \f, \r), one character, or any character of a set.
  void TrimLeft();
  void TrimLeft(char target);
  void TrimLeft(const char* targets);
  void TrimRight();
  void TrimRight(char target);
  void TrimRight(const char* targets);
  void Trim() { TrimRight(); TrimLeft(); }
  void Trim(char target) { TrimRight(target); TrimLeft(target); }
  void Trim(const char* targets) { TrimRight(targets); TrimLeft(targets); }

  // Case of ASCII letters; double-byte characters are left as they are.
  void MakeUpper();
  void MakeLower();

  // Editing. Each returns what MFC returns: a count of replacements/removals or the new length.
  /// Replaces every character oldCh by newCh. \return the number replaced.
  int Replace(char oldCh, char newCh);
  /// Replaces every occurrence of oldText (left to right, not overlapping) by newText (null = empty).
  /// \return the number replaced; 0 for an empty or null oldText.
  int Replace(const char* oldText, const char* newText);
  /// Removes every character ch. \return the number removed.
  int Remove(char ch);
  /// Inserts before byte `index` (clamped to 0..GetLength()). \return the new length.
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  /// Deletes `count` bytes from `index` (both clamped). \return the new length.
  int Delete(int index, int count = 1);

  // Comparison: byte-wise on unsigned bytes (strcmp). \return -1, 0 or 1.
  int Compare(const char* text) const;
  /// As Compare, with ASCII letters folded to one case; double-byte characters compare as they are.
  int CompareNoCase(const char* text) const;

  CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
  CString& operator+=(const char* text) { if (text) m_str += text; return *this; }
  CString& operator+=(char ch) { m_str += ch; return *this; }

  /// Makes the buffer hold at least minLength bytes plus a terminating zero and returns it for writing.
  /// Call ReleaseBuffer before any other member.
  char* GetBuffer(int minLength);
  /// Sets the length to `length` (zero-filled when it grows) and returns the buffer for writing.
  char* GetBufferSetLength(int length);
  /// Ends writing into the buffer: the length becomes newLength, or the position of the first zero byte
  /// when newLength is -1.
  void ReleaseBuffer(int newLength = -1);

  /// The bytes as a standard string (for code that talks to the standard library).
  const std::string& Str() const { return m_str; }

 private:
  std::string m_str;
};

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

inline CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
inline CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
inline CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
inline CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
inline CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

/// Writes the bytes as they are (GBK).
inline std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.Str(); }
