// The survey project choice: parallel names and numbers, an installed chooser or none.

#include <gtest/gtest.h>

#include "boreframe/data/project_choice.h"

namespace {

int g_answer = -1;
CStringArray g_shown;

int ScriptedChooser(const CStringArray& names) {
  g_shown.RemoveAll();
  for (int i = 0; i < names.GetSize(); ++i) g_shown.Add(names[i]);
  return g_answer;
}

}  // namespace

TEST(ProjectChoice, ChooserPicksAPositionOfTheParallelArrays) {
  CStringArray names;
  CArray<int32_t, int32_t> numbers;
  for (const char* n : {"A", "B", "C"}) names.Add(n);
  for (int32_t n : {7, 9, 12}) numbers.Add(n);
  CString chosen = "unchanged";

  ASSERT_EQ(SetSurveyProjectChooser(nullptr), nullptr);
  EXPECT_EQ(ChooseSurveyProject(names, numbers, chosen), -1);  // no chooser: nobody is asked
  EXPECT_EQ(chosen, "unchanged");

  SetSurveyProjectChooser(ScriptedChooser);
  struct Case {
    int answer;
    int number;
    const char* name;
  } cases[] = {{1, 9, "B"}, {0, 7, "A"}, {-1, -1, "unchanged"}, {3, -1, "unchanged"}};
  for (const Case& c : cases) {
    chosen = "unchanged";
    g_answer = c.answer;
    EXPECT_EQ(ChooseSurveyProject(names, numbers, chosen), c.number) << c.answer;
    EXPECT_EQ(chosen, c.name);
  }
  ASSERT_EQ(g_shown.GetSize(), 3);
  EXPECT_EQ(g_shown[2], "C");  // in the order given, unsorted

  numbers.RemoveAt(2);
  g_answer = 0;
  EXPECT_EQ(ChooseSurveyProject(names, numbers, chosen), -1);  // arrays of different lengths
  EXPECT_EQ(SetSurveyProjectChooser(nullptr), ScriptedChooser);
}
