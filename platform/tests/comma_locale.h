#pragma once
// A numeric locale whose decimal point is a comma, for tests that prove text is written and read in the C
// locale whatever locale the program runs in.

#include <locale.h>

#include <cstdlib>
#include <string>

#include "temp_folder.h"

/// A locale whose decimal point is a comma: an installed one, else one compiled into `folder` with
/// localedef (found through LOCPATH). Null when neither is possible.
inline locale_t CommaLocale(const CTempFolder& folder) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (loc != static_cast<locale_t>(0)) return loc;
  }
  const std::string command = "localedef -i de_DE -f UTF-8 '" + folder.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return static_cast<locale_t>(0);
  const char* old = std::getenv("LOCPATH");
  const std::string saved = old ? old : "";
  setenv("LOCPATH", folder.Path().c_str(), 1);
  locale_t loc = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  if (old)
    setenv("LOCPATH", saved.c_str(), 1);
  else
    unsetenv("LOCPATH");
  return loc;
}
