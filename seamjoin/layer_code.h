#pragma once
// Reading the numbers of a layer code "main-sub-subsub" (library-internal).

#include "platform/core/cstring.h"

namespace seamjoin {

/// \brief A decimal integer read the way atoi reads it: leading white space skipped, an optional sign,
/// digits up to the first non-digit; no digits gives 0. Values beyond the int range saturate instead of
/// overflowing.
int ReadCodeNumber(const char* text);

/// \brief The first three numbers of a code split at '-'; missing parts read as 0.
/// \return the number of parts the code has (0 for an empty or blank code)
int ReadCodeNumbers(const CString& code, int numbers[3]);

/// \brief Order of two codes by their numbers (main, then sub, then sub-sub). Equal texts give 0; codes
/// whose numbers are equal but whose texts differ ("3-1-0" and "3-01-0") are ordered by their bytes, so
/// only equal texts compare equal.
/// \return -1, 0 or 1
int CompareCodeNumbers(const CString& a, const CString& b);

}  // namespace seamjoin
