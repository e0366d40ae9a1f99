#include "platform/core/encoding.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>

#include "platform/core/gbk.h"

namespace platform {
namespace {

const char kUtf8Replacement[] = "\xEF\xBF\xBD";  // U+FFFD for a byte that is not GBK
const char kGbkReplacement[] = "?";              // for a byte that is not UTF-8

/// One converter per direction and thread, opened on first use.
class CConverters {
 public:
  ~CConverters() {
    if (m_toUtf8 != Invalid()) iconv_close(m_toUtf8);
    if (m_toGbk != Invalid()) iconv_close(m_toGbk);
  }
  iconv_t ToUtf8() { return Open(m_toUtf8, "UTF-8", "GB18030"); }
  iconv_t ToGbk() { return Open(m_toGbk, "GB18030", "UTF-8"); }

  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  static iconv_t Open(iconv_t& cd, const char* to, const char* from) {
    if (cd == Invalid()) cd = iconv_open(to, from);
    return cd;
  }
  iconv_t m_toUtf8 = Invalid();
  iconv_t m_toGbk = Invalid();
};

thread_local CConverters t_converters;

/// Converts in[0..length) with cd; an invalid or incomplete input byte is replaced and skipped.
/// Without a converter (no gconv modules) the bytes pass unchanged.
std::string Convert(iconv_t cd, const char* in, size_t length, const char* replacement) {
  if (cd == CConverters::Invalid()) return std::string(in, length);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  std::string out(length * 2 + 16, '\0');
  size_t used = 0;
  char* inPtr = const_cast<char*>(in);
  size_t inLeft = length;
  for (;;) {
    char* outPtr = &out[used];
    size_t outLeft = out.size() - used;
    const size_t r = iconv(cd, inLeft > 0 ? &inPtr : nullptr, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    used = out.size() - outLeft;
    if (r != static_cast<size_t>(-1)) {
      if (inLeft == 0) break;  // all converted; the flush call above ended the shift state
      continue;
    }
    if (error == E2BIG) {
      out.resize(out.size() * 2);
    } else if (error == EILSEQ || error == EINVAL) {
      const size_t n = std::strlen(replacement);
      if (out.size() - used < n) out.resize(out.size() * 2 + n);
      std::memcpy(&out[used], replacement, n);
      used += n;
      ++inPtr;
      --inLeft;
      if (inLeft == 0) break;
    } else {
      break;  // cannot happen with glibc; keep what was converted
    }
  }
  out.resize(used);
  return out;
}

}  // namespace

namespace {

// True when text[0..length) is plain ASCII, which reads the same in GBK, GB18030 and UTF-8.
bool IsAscii(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

}  // namespace

std::string GbkToUtf8(const char* gbk) { return gbk ? GbkToUtf8(gbk, std::strlen(gbk)) : std::string(); }

std::string GbkToUtf8(const char* gbk, size_t length) {
  if (gbk == nullptr || length == 0) return std::string();
  if (IsAscii(gbk, length)) return std::string(gbk, length);
  return Convert(t_converters.ToUtf8(), gbk, length, kUtf8Replacement);
}

CString Utf8ToGbk(const char* utf8) { return utf8 ? Utf8ToGbk(utf8, std::strlen(utf8)) : CString(); }

CString Utf8ToGbk(const char* utf8, size_t length) {
  if (utf8 == nullptr || length == 0) return CString();
  if (IsAscii(utf8, length)) return CString(utf8, static_cast<int>(length));
  const std::string gbk = Convert(t_converters.ToGbk(), utf8, length, kGbkReplacement);
  return CString(gbk.data(), static_cast<int>(gbk.size()));
}

std::string PathToNative(const char* gbkPath) {
  if (gbkPath == nullptr) return std::string();
  std::string path(gbkPath);
  for (size_t i = 0; i < path.size();) {
    const size_t n = GbkCharLength(path.data() + i, path.size() - i);
    if (n == 1 && path[i] == '\\') path[i] = '/';
    i += n;
  }
  return GbkToUtf8(path.data(), path.size());
}

CString PathFromNative(const char* nativePath) { return Utf8ToGbk(nativePath); }

FILE* FopenGbk(const char* gbkPath, const char* mode) {
  if (gbkPath == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  return std::fopen(PathToNative(gbkPath).c_str(), mode);
}

CStringArray CommandLineAsGbk(int argc, const char* const* argv) {
  CStringArray args;
  for (int i = 1; argv != nullptr && i < argc; ++i) args.Add(Utf8ToGbk(argv[i]));
  return args;
}

locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return classic;
}

CNumericLocaleGuard::CNumericLocaleGuard() : m_previous(uselocale(static_cast<locale_t>(0))), m_numericC(nullptr) {
  // The thread's current locale (or a copy of the global one) with only LC_NUMERIC replaced by "C".
  locale_t base = duplocale(m_previous);
  if (base != static_cast<locale_t>(0)) {
    m_numericC = newlocale(LC_NUMERIC_MASK, "C", base);
    if (m_numericC == static_cast<locale_t>(0)) freelocale(base);
  }
  if (m_numericC == static_cast<locale_t>(0))
    m_numericC = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  if (m_numericC != static_cast<locale_t>(0)) uselocale(m_numericC);
}

CNumericLocaleGuard::~CNumericLocaleGuard() {
  uselocale(m_previous);
  if (m_numericC != static_cast<locale_t>(0)) freelocale(m_numericC);
}

}  // namespace platform
