#pragma once
// Choosing one project of the survey database. The main program and the second program read the project
// table themselves (each project's name, GCMC or else GCBH, and its number GCSY, in table order) and let the
// user pick one; the pick goes through a chooser that the window layer installs (the project selection
// dialog). Without an installed chooser no project is chosen and nothing waits for a person.

#include <cstdint>

#include "boreframe/boreframe_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"

/// Shows the names in the order given and returns the position (from 0) of the one the user chose, or -1
/// when the user cancelled or chose none.
using SurveyProjectChooser = int (*)(const CStringArray& names);

/// Installs `chooser` (null removes it). \return the chooser installed before.
BOREFRAME_API SurveyProjectChooser SetSurveyProjectChooser(SurveyProjectChooser chooser);

/// Lets the user choose one of the projects: `names` and `numbers` are parallel arrays.
/// \param[out] chosenName the chosen project's name; untouched when none is chosen
/// \return the chosen project's number; -1 when none is chosen (no chooser installed, cancelled, a position
/// outside the arrays, or arrays of different lengths)
BOREFRAME_API int ChooseSurveyProject(const CStringArray& names, const CArray<int32_t, int32_t>& numbers,
                                      CString& chosenName);
