/*
 * Parses '|'-separated filter text into descriptions with patterns, matches file names against
 * those patterns, and picks or appends the extension of a name to be saved. Splitting and matching
 * step by GBK character, because the second byte of a double-byte character can equal '|'.
 * ParseFileFilter leaves each entry with at least one pattern, and ChooseSaveExtension depends on
 * that when it takes the first.
 */
#include "platform/core/file_filter.h"

#include <cstring>
#include <string>

#include "platform/core/gbk.h"

namespace platform {
namespace {

/// Splits GBK text at `separator` (an ASCII byte), looking at character boundaries only.
std::vector<std::string> SplitGbk(const char* text, char separator) {
  // Starting with one empty part means n separators give n + 1 parts: "a||b" gives "a", "" and
  // "b", and empty text gives one empty part.
  std::vector<std::string> parts(1);
  const char* end = text + std::strlen(text);
  for (const char* p = text; p < end;) {
    const char* next = GbkNextChar(p, end);
    if (next - p == 1 && *p == separator)
      parts.emplace_back();
    else
      parts.back().append(p, static_cast<size_t>(next - p));
    p = next;
  }
  return parts;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool LooksLikePattern(const std::string& s) {
  // A byte search is enough here, since neither '*' nor '?' occurs as a GBK trail byte.
  return s.find('*') != std::string::npos || s.find('?') != std::string::npos;
}

// Folds ASCII letters only, whatever the locale; Match compares double-byte characters byte for
// byte.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

/// Wildcard match over characters (a double-byte character is one character for '?').
bool Match(const char* n, const char* nEnd, const char* p, const char* pEnd) {
  // Iterative match with one back-track point for the last '*'.
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (n < nEnd) {
    // Tested before the literal comparison, so a '*' in the pattern stays a wildcard even where
    // the name itself contains a '*'.
    if (p < pEnd && *p == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pEnd) {
      const char* pNext = GbkNextChar(p, pEnd);
      const char* nNext = GbkNextChar(n, nEnd);
      bool same;
      if (pNext - p == 1 && *p == '?')
        same = true;
      else if (pNext - p == 1 && nNext - n == 1)
        same = Fold(*p) == Fold(*n);
      else
        same = (pNext - p) == (nNext - n) && std::memcmp(p, n, static_cast<size_t>(pNext - p)) == 0;
      if (same) {
        p = pNext;
        n = nNext;
        continue;
      }
    }
    if (starP == nullptr) return false;
    // Lets the last '*' take one more character and retries the rest of the pattern. With "a.b.c"
    // against "*.c", the first dot matches but 'b' is not 'c', so the star grows until it covers
    // "a.b". A later '*' replaces this restart point, as earlier ones need no second try.
    p = starP;
    starN = GbkNextChar(starN, nEnd);
    n = starN;
  }
  while (p < pEnd && *p == '*') ++p;
  return p == pEnd;
}

}  // namespace

std::vector<FileFilterEntry> ParseFileFilter(const char* filter) {
  std::vector<FileFilterEntry> entries;
  if (filter == nullptr || *filter == '\0') return entries;
  const std::vector<std::string> parts = SplitGbk(filter, '|');
  // Parts come in pairs: "Text|*.txt;*.log||" gives one entry with two patterns, then the empty
  // third part stops the loop.
  for (size_t i = 0; i < parts.size(); i += 2) {
    const std::string description = Trim(parts[i]);
    if (description.empty()) break;  // "||" ends the list
    FileFilterEntry entry;
    entry.description = description.c_str();
    const std::string patternText = i + 1 < parts.size() ? parts[i + 1] : std::string();
    for (const std::string& p : SplitGbk(patternText.c_str(), ';')) {
      const std::string t = Trim(p);
      if (!t.empty()) entry.patterns.emplace_back(t.c_str());
    }
    // A description without patterns serves as its own when it has a wildcard, so "*.dat" alone
    // matches "*.dat", while "All files" alone gets "*".
    if (entry.patterns.empty()) entry.patterns.emplace_back(LooksLikePattern(description) ? description.c_str() : "*");
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool MatchesFilePattern(const char* name, const char* pattern) {
  if (name == nullptr || pattern == nullptr) return false;
  // "*.*" also accepts names without a dot, which Match would refuse because it needs the literal
  // '.'.
  if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0) return true;
  return Match(name, name + std::strlen(name), pattern, pattern + std::strlen(pattern));
}

bool MatchesFileFilter(const char* name, const FileFilterEntry& entry) {
  for (const CString& p : entry.patterns)
    if (MatchesFilePattern(name, p)) return true;
  return false;
}

CString ChooseSaveExtension(const std::vector<FileFilterEntry>& entries, int filterIndex, const char* defExt) {
  if (defExt == nullptr) return CString();
  std::string ext = defExt;
  if (ext.rfind("*.", 0) == 0)
    ext.erase(0, 2);
  else if (ext.rfind('.', 0) == 0)
    ext.erase(0, 1);
  // An empty default, like a null one, turns the extension off even when the chosen filter names
  // one.
  if (ext.empty()) return CString();
  // filterIndex counts from 1; an index outside the list falls back to the default extension.
  if (filterIndex >= 1 && filterIndex <= static_cast<int>(entries.size())) {
    const std::string first = static_cast<const char*>(entries[static_cast<size_t>(filterIndex - 1)].patterns.front());
    // "*.ext" with a plain extension (no further wildcard or dot) names one extension.
    if (first.rfind("*.", 0) == 0 && first.size() > 2 && first.find_first_of("*?.;", 2) == std::string::npos)
      return CString(first.substr(2).c_str());
  }
  return CString(ext.c_str());
}

CString AddDefaultExtension(const char* path, const char* ext) {
  CString result(path ? path : "");
  if (ext == nullptr || *ext == '\0') return result;
  const std::string p = path ? path : "";
  // The file name starts after the last '/' ('/' is never a GBK trail byte).
  const size_t slash = p.rfind('/');
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  // A path ending in '/' names no file and is returned unchanged.
  if (name.empty()) return result;
  // A leading dot does not count as an extension: with "txt", ".profile" becomes ".profile.txt",
  // while "a.b" and "report." stay as they are.
  bool hasDot = false;
  const char* end = name.c_str() + name.size();
  for (const char* c = name.c_str(); c < end; c = GbkNextChar(c, end))
    if (*c == '.' && c != name.c_str()) hasDot = true;
  if (hasDot) return result;
  result += ".";
  result += ext;
  return result;
}

}  // namespace platform
