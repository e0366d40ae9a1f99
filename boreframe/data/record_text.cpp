#include "boreframe/data/record_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/gbk.h"
#include "widgetry/text_reader.h"

namespace boreframe {

const char* const kGeoVersionCurrent = "StratomillData1.1";
const char* const kGeoVersion2014 = "Kelvo三维地质软件数据保存2014年04月10日版";

namespace {

// Bytes that a text field may not hold as they are, and their escapes.
struct Escape {
  char byte;
  const char* code;
};
constexpr Escape kEscapes[] = {{',', "%2C"}, {'\r', "%0D"}, {'\n', "%0A"}, {'%', "%25"}, {';', "%3B"}};
constexpr int kEscapeLength = 3;

const char* EscapeOf(char c) {
  for (const Escape& e : kEscapes) {
    if (e.byte == c) return e.code;
  }
  return nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length of an attribute value starting at `p` (quoted, braced or plain up to the next ';').
size_t ValueLength(const char* p) {
  const char* q = p;
  while (IsBlank(*q)) ++q;
  if (*q == '{') {
    ++q;
    while (*q != '\0') {
      if (*q == '}') {
        if (q[1] == '}') {
          q += 2;
          continue;
        }
        ++q;
        break;
      }
      ++q;
    }
  } else if (*q == '\'' || *q == '"') {
    const char quote = *q++;
    while (*q != '\0') {
      if (*q == quote) {
        if (q[1] == quote) {  // a doubled quote stands for itself
          q += 2;
          continue;
        }
        ++q;
        break;
      }
      ++q;
    }
  }
  while (*q != '\0' && *q != ';') ++q;
  return static_cast<size_t>(q - p);
}

bool IsSecretName(const std::string& name) {
  size_t b = 0, e = name.size();
  while (b < e && IsBlank(name[b])) ++b;
  while (e > b && IsBlank(name[e - 1])) --e;
  std::string key = name.substr(b, e - b);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key == "password" || key == "pwd";
}

}  // namespace

CString EncodeRecordText(const char* text) {
  if (text == nullptr) return CString();
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    const char* code = (*p == ';' && p != text) ? nullptr : EscapeOf(*p);
    if (code != nullptr) {
      out += code;
    } else {
      out += *p;
    }
  }
  return CString(out.c_str());
}

CString DecodeRecordText(const char* text) {
  if (text == nullptr) return CString();
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '%') {
      bool decoded = false;
      for (const Escape& e : kEscapes) {
        if (std::strncmp(p, e.code, kEscapeLength) == 0) {
          out += e.byte;
          p += kEscapeLength - 1;
          decoded = true;
          break;
        }
      }
      if (decoded) continue;
    }
    out += *p;
  }
  return CString(out.c_str());
}

void FitRecordTexts(int fixedBytes, CString* const* texts, int count) {
  if (texts == nullptr || count <= 0) return;
  const int budget = std::max(0, kRecordLineLimit - fixedBytes);
  int total = 0, longest = 0;
  for (int i = 0; i < count; ++i) {
    if (texts[i] == nullptr) continue;
    total += texts[i]->GetLength();
    longest = std::max(longest, texts[i]->GetLength());
  }
  if (total <= budget) return;
  // The largest common length `cap` at which the texts, each cut to at most cap bytes, fit the budget:
  // the longest texts give way first and no text is cut shorter than it must be.
  const auto totalAt = [&](int cap) {
    int sum = 0;
    for (int i = 0; i < count; ++i) {
      if (texts[i] != nullptr) sum += std::min(texts[i]->GetLength(), cap);
    }
    return sum;
  };
  int lo = 0, hi = longest;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (totalAt(mid) <= budget) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  for (int i = 0; i < count; ++i) {
    CString* text = texts[i];
    if (text == nullptr || text->GetLength() <= lo) continue;
    const char* s = *text;
    size_t keep = platform::GbkClampLength(s, static_cast<size_t>(text->GetLength()), static_cast<size_t>(lo));
    // Never leave half an escape: '%' is never a GBK trail byte, so a '%' among the last two kept bytes
    // starts an escape that the cut would break.
    for (size_t k = (keep >= 2 ? keep - 2 : 0); k < keep; ++k) {
      if (s[k] == '%') {
        keep = k;
        break;
      }
    }
    *text = text->Left(static_cast<int>(keep));
  }
}

CString StripConnectionSecret(const char* text) {
  if (text == nullptr) return CString();
  std::string out;
  bool any = false;
  const char* p = text;
  while (*p != '\0') {
    // One attribute "name=value" (its value may hold ';' inside quotes or braces), or a part without '='.
    const char* eq = p;
    while (*eq != '\0' && *eq != '=' && *eq != ';') ++eq;
    bool secret = false;
    size_t partLength = static_cast<size_t>(eq - p);
    if (*eq == '=') {
      secret = IsSecretName(std::string(p, partLength));
      partLength += 1 + ValueLength(eq + 1);
    }
    if (!secret) {
      if (any) out += ';';
      out.append(p, partLength);
      any = true;
    }
    p += partLength;
    if (*p == ';') ++p;
  }
  // Keep a closing ';' when the text had one.
  const size_t len = std::strlen(text);
  if (any && len > 0 && text[len - 1] == ';') out += ';';
  return CString(out.c_str());
}

bool ReadRecordLine(FILE* fp, char* buffer) {
  buffer[0] = '\0';
  fgets_skip_comment(buffer, kRecordReadSize, fp);
  return buffer[0] != '\0';
}

int ReadRecordCount(FILE* fp) {
  char line[kRecordBufferSize];
  int n = kBadRecordCount;
  if (!ReadRecordLine(fp, line) || widgetry::CFieldReader(line).Int(n).Stored() != 1) return kBadRecordCount;  // "%d\n"
  return n >= 0 ? n : kBadRecordCount;
}

bool RecordStreamAtEnd(FILE* fp) {
  if (fp == nullptr) return true;
  const int c = std::fgetc(fp);
  if (c == EOF) return true;
  std::ungetc(c, fp);
  return false;
}

}  // namespace boreframe
