/*
 * Holds one replaceable chooser callback and turns the position it returns into an entry of two
 * parallel arrays.
 */
#include "boreframe/data/project_choice.h"

namespace {

SurveyProjectChooser g_chooser = nullptr;

}  // namespace

SurveyProjectChooser SetSurveyProjectChooser(SurveyProjectChooser chooser) {
  const SurveyProjectChooser previous = g_chooser;
  g_chooser = chooser;
  return previous;
}

int ChooseSurveyProject(const CStringArray& names, const CArray<int32_t, int32_t>& numbers, CString& chosenName) {
  if (g_chooser == nullptr || names.GetSize() != numbers.GetSize()) return -1;
  const int position = g_chooser(names);
  // Checked before indexing, since the installed callback may return any int.
  if (position < 0 || position >= names.GetSize()) return -1;
  chosenName = names[position];
  return numbers[position];
}
