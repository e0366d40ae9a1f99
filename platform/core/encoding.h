#pragma once
// Text encoding at the edges of the program. Inside, every char string is GBK; outside (file-system paths,
// command-line arguments, the window toolkit, database drivers) text is UTF-8. Conversions run through
// glibc iconv with GB18030, a superset of GBK: every GBK character round-trips, and a character outside
// GBK comes in as its four-byte GB18030 form and goes back out as the same UTF-8.
// Invalid input never fails a conversion: an invalid GBK byte becomes U+FFFD in UTF-8, an invalid UTF-8
// byte becomes '?' in GBK, and the conversion goes on with the next byte.
// Text and binary files are written and read in the C numeric locale (CNumericLocaleGuard).

#include <locale.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/platform_export.h"

namespace platform {

/// GBK text (zero-terminated, or `length` bytes) to UTF-8. Null gives an empty text.
PLATFORM_API std::string GbkToUtf8(const char* gbk);
PLATFORM_API std::string GbkToUtf8(const char* gbk, size_t length);

/// UTF-8 text (zero-terminated, or `length` bytes) to GBK. Null gives an empty text.
PLATFORM_API CString Utf8ToGbk(const char* utf8);
PLATFORM_API CString Utf8ToGbk(const char* utf8, size_t length);

/// The file-system form of a GBK path: every '\\' that is not the trail byte of a double-byte character
/// becomes '/', then the text is converted to UTF-8.
PLATFORM_API std::string PathToNative(const char* gbkPath);

/// The GBK form of a file-system (UTF-8) path; separators stay '/'.
PLATFORM_API CString PathFromNative(const char* nativePath);

/// fopen of a file named by a GBK path (see PathToNative); `mode` as for fopen.
/// \return null (errno set) when the file cannot be opened or gbkPath is null.
PLATFORM_API FILE* FopenGbk(const char* gbkPath, const char* mode);

/// The command-line arguments after the program name (argv[1..argc-1]), converted from UTF-8 to GBK.
PLATFORM_API CStringArray CommandLineAsGbk(int argc, const char* const* argv);

/// The "C" locale, made once for the whole process and never freed: for the *_l functions (strtod_l) and
/// short uselocale switches around one formatting call, where making a locale per number would cost more
/// than the number.
PLATFORM_API locale_t ClassicLocale();

/// While it lives, the calling thread formats and parses numbers in the C locale ('.' as the decimal
/// point) whatever locale the process or the window toolkit has set; the other categories are kept.
/// Destruction restores the thread's previous locale. Guards nest.
class PLATFORM_API CNumericLocaleGuard {
 public:
  CNumericLocaleGuard();
  ~CNumericLocaleGuard();
  CNumericLocaleGuard(const CNumericLocaleGuard&) = delete;
  CNumericLocaleGuard& operator=(const CNumericLocaleGuard&) = delete;

 private:
  locale_t m_previous;
  locale_t m_numericC;
};

}  // namespace platform
