// The project selection dialog: its list, OK with and without a selection, Cancel, and the survey project
// chooser that runs it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/project_choice.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/win_app.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

// Usable only inside a dialog script, while the dialog window exists. The cast relies on the
// control with this id being a list box.
CListBox* ListOf(IModalDialog& run) {
  return static_cast<CListBox*>(run.DialogWindow()->GetDlgItem(CDlgGCSel::IDC_LIST_GC));
}

std::vector<CString> LinesOf(CListBox* list) {
  std::vector<CString> lines;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetText(i, text);
    lines.push_back(text);
  }
  return lines;
}

class DlgGCSelTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&scripted); }
  void TearDown() override {
    // The chooser is global state that outlives a test. Left installed, it would break the check
    // in the last test that nothing is chosen without one.
    SetSurveyProjectChooser(nullptr);
    // The scripted provider is a member of the fixture, so another has to take its place before
    // the fixture goes.
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }
  // Names and numbers are parallel arrays: entry i of one belongs to entry i of the other. Their
  // lengths may differ, which one test below uses.
  static void Fill(CDlgGCSel& dlg, const std::vector<CString>& names, const std::vector<int32_t>& numbers) {
    for (const CString& n : names) dlg.m_strArrayGC.Add(n);
    for (int32_t v : numbers) dlg.m_nArrayGC.Add(v);
  }
  CScriptedUi scripted;
};

TEST_F(DlgGCSelTest, ListsNamesUnsortedAndOkTakesTheSelectedLine) {
  CDlgGCSel dlg;
  // Out of alphabetical order on purpose: the list must keep the arrays' order.
  Fill(dlg, {"C", "A", "B", "工程甲"}, {7, 9, 12, 30});
  // The script is queued before DoModal, which runs it and returns once the dialog has ended. The
  // results can therefore be read only after that call.
  scripted.QueueDialog([](IModalDialog& run) {
    CListBox* list = ListOf(run);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ((std::vector<CString>{"C", "A", "B", "工程甲"}), LinesOf(list));
    // No line is selected at the start, so the user has to pick one.
    EXPECT_EQ(LB_ERR, list->GetCurSel());
    list->SetCurSel(2);
    run.PressButton(IDOK);
    EXPECT_TRUE(run.IsEnded());
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(12, dlg.m_nSelGC);
  EXPECT_EQ(CString("B"), dlg.m_strSelGC);
  // A single event means that no message box came up besides the dialog.
  ASSERT_EQ(1u, scripted.Events().size());
  EXPECT_EQ(CScriptedUi::kDialog, scripted.Events()[0].kind);
  EXPECT_EQ(CString("工程选择"), scripted.Events()[0].text);
  EXPECT_EQ(static_cast<int>(CDlgGCSel::IDD), scripted.Events()[0].value);
}

TEST_F(DlgGCSelTest, OkWithoutSelectionKeepsTheDialogOpen) {
  // With names and with an empty list: OK does nothing until a line is selected.
  const std::vector<std::vector<CString>> lists = {{"A", "B", "C"}, {}};
  for (const auto& names : lists) {
    SCOPED_TRACE(names.size());
    CDlgGCSel dlg;
    // There are as many numbers as names, so OK is refused for the lack of a selection and not for
    // a missing number.
    Fill(dlg, names, std::vector<int32_t>(names.size(), 5));
    scripted.QueueDialog([&names](IModalDialog& run) {
      EXPECT_EQ(static_cast<int>(names.size()), ListOf(run)->GetCount());
      run.PressButton(IDOK);
      EXPECT_FALSE(run.IsEnded());
      // The refused OK left the dialog running, so the script ends it here.
      run.PressButton(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(-1, dlg.m_nSelGC);
    EXPECT_EQ(CString(""), dlg.m_strSelGC);
  }
}

TEST_F(DlgGCSelTest, CancelAfterSelectionChoosesNothing) {
  // The Cancel button and closing the window must give the same result.
  const std::vector<std::function<void(IModalDialog&)>> endings = {
      [](IModalDialog& run) { run.PressButton(IDCANCEL); },
      [](IModalDialog& run) { run.Close(); },
  };
  for (const auto& ending : endings) {
    CDlgGCSel dlg;
    Fill(dlg, {"A", "B", "C"}, {7, 9, 12});
    scripted.QueueDialog([&ending](IModalDialog& run) {
      // With OK this line would give 9 and B; the members keep their initial values because the
      // dialog ends another way.
      ListOf(run)->SetCurSel(1);
      ending(run);
      EXPECT_TRUE(run.IsEnded());
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(-1, dlg.m_nSelGC);
    EXPECT_EQ(CString(""), dlg.m_strSelGC);
  }
}

TEST_F(DlgGCSelTest, SelectionBeyondTheNumbersIsNoChoice) {
  // A caller that filled fewer numbers than names: the unmatched line cannot be taken.
  CDlgGCSel dlg;
  Fill(dlg, {"A", "B"}, {7});
  scripted.QueueDialog([](IModalDialog& run) {
    ListOf(run)->SetCurSel(1);
    run.PressButton(IDOK);
    EXPECT_FALSE(run.IsEnded());
    ListOf(run)->SetCurSel(0);
    run.PressButton(IDOK);
    EXPECT_TRUE(run.IsEnded());
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(7, dlg.m_nSelGC);
  EXPECT_EQ(CString("A"), dlg.m_strSelGC);
}

TEST_F(DlgGCSelTest, InstalledDialogChoosesTheSurveyProject) {
  CStringArray names;
  names.Add("北区");
  names.Add("南区");
  CArray<int32_t, int32_t> numbers;
  numbers.Add(101);
  numbers.Add(205);

  // Nothing installed: nothing chosen, no dialog.
  CString chosen = "unchanged";
  EXPECT_EQ(-1, ChooseSurveyProject(names, numbers, chosen));
  EXPECT_EQ(CString("unchanged"), chosen);
  EXPECT_TRUE(scripted.Events().empty());

  // From here on ChooseSurveyProject runs the dialog; the same call above, with no chooser, raised
  // no event.
  EXPECT_EQ(nullptr, InstallProjectSelectionDialog());
  scripted.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ((std::vector<CString>{"北区", "南区"}), LinesOf(ListOf(run)));
    ListOf(run)->SetCurSel(1);
    run.PressButton(IDOK);
  });
  // A confirmed choice answers the project's number and writes its name to the last argument.
  // Without a choice the answer is -1 and that argument is left alone.
  EXPECT_EQ(205, ChooseSurveyProject(names, numbers, chosen));
  EXPECT_EQ(CString("南区"), chosen);

  // Cancelled, or no script at all (the dialog closes at once): none.
  chosen = "unchanged";
  scripted.QueueDialog([](IModalDialog& run) {
    ListOf(run)->SetCurSel(0);
    run.PressButton(IDCANCEL);
  });
  // This call uses up the one queued script, so the identical call after it meets an empty queue.
  // The final check on the name covers both.
  EXPECT_EQ(-1, ChooseSurveyProject(names, numbers, chosen));
  EXPECT_EQ(-1, ChooseSurveyProject(names, numbers, chosen));
  EXPECT_EQ(CString("unchanged"), chosen);
}

}  // namespace
