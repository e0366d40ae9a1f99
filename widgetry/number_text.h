#pragma once
// Numbers typed into the toolkit's tables: the whole text, blanks around it allowed, read in the C
// locale's notation whatever the user's locale is.

#include "platform/core/cstring.h"

namespace widgetry {

/// Parses the whole text as an int (a leading '+' allowed). \return whether it is one that fits.
bool ParseWholeInt(const CString& text, int& out);
/// Parses the whole text as a finite double (a leading '+' allowed). \return whether it is one.
bool ParseWholeDouble(const CString& text, double& out);

}  // namespace widgetry
