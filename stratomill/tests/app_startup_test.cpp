// Start-up decisions of the main program: the command line of each form, the settings file, the editions
// with their menus and titles, and the project edition's choice of project through the scripted provider.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/controls.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "stratomill/app_startup.h"
#include "widgetry/easy_input.h"

namespace {

using stratomill::StartupCommand;

// --- Command line ------------------------------------------------------------------------------------------------

struct CommandCase {
  const char* line;
  const char* source;
  // Zero-based choices do not come from here: this is the number given on the line, and -1 means
  // none was found. A file path followed by "x7" leaves -1, while the server form turns an
  // unreadable number such as "abc" into 0.
  int project;
  // 1 when the line ends in -SqlServer, even if no connection text precedes the number, as in "21
  // -SqlServer".
  int server;
  // 1 for -4.2QR2, 2 for -Surveydesk5.0, and 0 for the other lines here, the server form included.
  int version;
  // 0 without a source, 1 for a file, 2 for a server connection. An empty source wins over the
  // server flag: "21 -SqlServer" has server 1 but launch mode 0.
  int launchMode;
  unsigned menu;  // standard edition
};

// Parses a line once, then feeds the result through LaunchModeOf into MenuResourceOf, so a row
// pins the whole chain from text to menu number. A change in parsing can therefore show up as a
// wrong menu.
TEST(StartupCommandLine, EachFormGivesItsSourceProjectVersionAndMenu) {
  // "億" and "東" end in the byte '|' (0x7C): only the lone '|' characters are blanks.
  const CommandCase cases[] = {
      {"D:/億東|勘察/滨江|路.mdb 12 -4.2QR2", "D:/億東 勘察/滨江 路.mdb", 12, 0, 1, 1, 151},
      {"C:/a.mdb -4.2QR2", "C:/a.mdb", -1, 0, 1, 1, 151},
      {"C:/a.mdb-4.2QR2", "C:/a.mdb", -1, 0, 1, 1, 151},
      {"C:/a.mdb", "C:/a.mdb", -1, 0, 0, 1, 151},
      {"  /data/b.sqlite   7  ", "/data/b.sqlite", 7, 0, 0, 1, 151},
      {"/data/b.sqlite 7 -4.2QR1", "/data/b.sqlite", 7, 0, 0, 1, 151},
      {"/data/b.sqlite 3 -Surveydesk5.0", "/data/b.sqlite", 3, 0, 2, 1, 151},
      {"/data/b.sqlite -Surveydesk5.0 4", "/data/b.sqlite", 4, 0, 2, 1, 151},
      {"/data/b.sqlite x7", "/data/b.sqlite", -1, 0, 0, 1, 151},
      {"/data/b.sqlite +8", "/data/b.sqlite", 8, 0, 0, 1, 151},
      // The switches are case-sensitive: an unknown one is read as far as it is a number.
      {"/data/b.sqlite -4.2qr2", "/data/b.sqlite", -4, 0, 0, 1, 151},
      // Server form: the connection text keeps its blanks and ends at the last blank before the number.
      {"Driver={FreeTDS};Server=db host;Database=勘察;UID=kc;PWD=p w 15 -SqlServer",
       "Driver={FreeTDS};Server=db host;Database=勘察;UID=kc;PWD=p w", 15, 1, 0, 2, 153},
      {"Server=db|host;Database=k 9   -SqlServer  ", "Server=db|host;Database=k", 9, 1, 0, 2, 153},
      {"Server=db;Database=k abc -SqlServer", "Server=db;Database=k", 0, 1, 0, 2, 153},
      {"Server=db;Database=k 12x -SqlServer", "Server=db;Database=k", 12, 1, 0, 2, 153},
      {"Server=db -4.2QR2 5 -SqlServer", "Server=db -4.2QR2", 5, 1, 0, 2, 153},
      {"21 -SqlServer", "", 21, 1, 0, 0, 153},
      {"", "", -1, 0, 0, 0, 153},
      {"   ", "", -1, 0, 0, 0, 153},
  };
  for (const CommandCase& c : cases) {
    // The literals are GBK bytes; the trace is converted so that a failing row prints readably as
    // UTF-8.
    SCOPED_TRACE(platform::GbkToUtf8(c.line));
    const StartupCommand command = stratomill::ParseStartupCommand(c.line);
    EXPECT_EQ(command.source, CString(c.source));
    EXPECT_EQ(command.project, c.project);
    EXPECT_EQ(command.server, c.server);
    EXPECT_EQ(command.version, c.version);
    EXPECT_FALSE(command.pathTooLong);
    EXPECT_EQ(stratomill::LaunchModeOf(command), c.launchMode);
    EXPECT_EQ(stratomill::MenuResourceOf(0, stratomill::LaunchModeOf(command)), c.menu);
  }
  // A null line must behave like an empty one.
  EXPECT_EQ(stratomill::ParseStartupCommand(nullptr).source, CString());
}

TEST(StartupCommandLine, APathOfMoreThan259BytesIsRefusedAndTheProgramStartsWithoutDataSource) {
  // 259 bytes are taken, GBK characters counting two bytes each.
  std::string path = "/data/" + std::string(static_cast<const char*>(CString("勘")), 2);
  // The path holds 8 bytes so far, 6 for "/data/" and 2 for the GBK character. With 259 - 8 - 7 =
  // 244 letters and the 7 bytes of ".sqlite" it comes to exactly 259.
  path += std::string(259 - path.size() - 7, 'a') + ".sqlite";
  // Guards the arithmetic above: the test means something only if the path sits exactly on the
  // limit.
  ASSERT_EQ(path.size(), 259u);
  // The project number and switch push the whole line past 259 bytes, which shows that the limit
  // applies to the path and not to the line.
  StartupCommand command = stratomill::ParseStartupCommand((path + " 3 -4.2QR2").c_str());
  EXPECT_FALSE(command.pathTooLong);
  EXPECT_EQ(command.source, CString(path.c_str()));
  EXPECT_EQ(command.project, 3);

  // One byte more: no data source and no project, whatever follows; the switch is still read.
  command = stratomill::ParseStartupCommand(("a" + path + " 3 -4.2QR2").c_str());
  EXPECT_TRUE(command.pathTooLong);
  EXPECT_EQ(command.source, CString());
  EXPECT_EQ(command.project, -1);
  EXPECT_EQ(command.version, 1);
  // The emptied source makes this launch mode 0, the same as a start without arguments.
  EXPECT_EQ(stratomill::LaunchModeOf(command), 0);
  EXPECT_EQ(stratomill::MenuResourceOf(0, 0), 153u);

  // A long path of '|' characters is measured as given (each stands for one blank).
  command = stratomill::ParseStartupCommand(std::string(4000, '|').c_str());
  // Length is judged before blanks are dropped: three spaces give an empty source with pathTooLong
  // false, but 4000 blanks set it.
  EXPECT_TRUE(command.pathTooLong);
  EXPECT_EQ(command.source, CString());
}

// --- Editions ----------------------------------------------------------------------------------------------------

TEST(StartupEditions, EditionAndLaunchModeChooseMenuAndTitle) {
  struct Case {
    int edition;
    int launchMode;
    unsigned menu;
    // Editions 1 and 2 have a trailing space in their titles. It is part of the expected text and
    // shows up in the frame caption.
    const char* title;
  };
  // The launch mode matters to the menu in edition 0 alone, where a file start gives 151 and the
  // others 153. The title depends on the edition only.
  const Case cases[] = {
      {0, 0, 153, "Kelvo勘察三维地质软件"},
      {0, 1, 151, "Kelvo勘察三维地质软件"},
      {0, 2, 153, "Kelvo勘察三维地质软件"},
      {1, 0, 165, "甲方设计院三维地质基础应用系统 "},
      {1, 1, 165, "甲方设计院三维地质基础应用系统 "},
      {1, 2, 165, "甲方设计院三维地质基础应用系统 "},
      {2, 0, 173, "Kelvo三维地质建模分析应用系统-Stratomill "},
      {2, 1, 173, "Kelvo三维地质建模分析应用系统-Stratomill "},
      {2, 2, 173, "Kelvo三维地质建模分析应用系统-Stratomill "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edition " << c.edition << " launch mode " << c.launchMode);
    EXPECT_EQ(stratomill::MenuResourceOf(c.edition, c.launchMode), c.menu);
    EXPECT_EQ(stratomill::EditionTitleOf(c.edition), CString(c.title));
  }
  // Without a project name the title stands alone, with no dash after it.
  EXPECT_EQ(stratomill::FrameCaptionOf("Kelvo勘察三维地质软件", ""), CString("Kelvo勘察三维地质软件"));
  EXPECT_EQ(stratomill::FrameCaptionOf("甲方设计院三维地质基础应用系统 ", "滨江路"),
            CString("甲方设计院三维地质基础应用系统 -滨江路"));
}

TEST(StartupEditions, TheProgramFolderEndsWithItsSeparator) {
  EXPECT_EQ(stratomill::ProgramFolderOf("/opt/地质/bin/stratomill"), CString("/opt/地质/bin/"));
  EXPECT_EQ(stratomill::ProgramFolderOf("/stratomill"), CString("/"));
  // A name without a slash comes back whole, so a caller cannot count on a trailing separator in
  // that case.
  EXPECT_EQ(stratomill::ProgramFolderOf("stratomill"), CString("stratomill"));
  // The running program is this suite.
  const CString running = stratomill::RunningProgramPath();
  // ReverseFind gives the last slash, or -1 if there is none, so adding 1 yields the start of the
  // file name either way. The expected text is the name of this test binary and must follow if the
  // build target is renamed.
  EXPECT_EQ(running.Mid(running.ReverseFind('/') + 1), CString("stratomill_app_app_startup_test"));
}

// --- Settings ----------------------------------------------------------------------------------------------------

class StartupSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps suites running at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("sm_startup_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    path = folder / "Stratomill.ini";
    // A test begins without a settings file until it calls Write; removing a file that does not
    // exist is not an error.
    std::filesystem::remove(path);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  /// Writes the settings file with GBK text (this file's literals are GBK).
  void Write(const char* text) {
    // Opening truncates, so a second Write in one test replaces the earlier settings. Binary mode
    // keeps the line ends and GBK bytes exactly as given. The stream closes on return, before Read
    // opens the file.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  stratomill::StartupSettings Read() { return stratomill::ReadStartupSettings(path.string().c_str()); }

  std::filesystem::path folder;
  std::filesystem::path path;
};

TEST_F(StartupSettingsTest, AMissingFileIsTheStandardEditionWithoutJCSUB) {
  const stratomill::StartupSettings s = Read();
  EXPECT_EQ(s.edition, 0);
  EXPECT_EQ(s.jcsub, 0);
  EXPECT_EQ(s.projectNames.GetSize(), 0);
}

TEST_F(StartupSettingsTest, EachEditionAndJCSUB) {
  struct Case {
    const char* text;
    int edition;
    int jcsub;
  };
  // The rows cover both line endings, section and key names in other letter case, blanks around
  // the equals sign, and values that cannot be understood, which count as 0.
  const Case cases[] = {
      {"[Settings]\nXiangMu=0\n", 0, 0},
      {"[Settings]\r\nXiangMu=1\r\n[CanShu]\r\nJCSUB=1\r\n", 1, 1},
      {"[settings]\nxiangmu = 2\n[CanShu]\nJCSUB=true\nGCMC=一期\n", 2, 1},
      {"[CanShu]\nJCSUB=0\n", 0, 0},
      {"[CanShu]\nJCSUB=no\n", 0, 0},
      {"[CanShu]\nJCSUB=Yes\n", 0, 1},
      {"[CanShu]\nJCSUB=maybe\n", 0, 0},
      {"[Settings]\nXiangMu=abc\n", 0, 0},
      // An edition the program does not know is the standard edition.
      {"[Settings]\nXiangMu=3\n", 0, 0},
      {"[Settings]\nXiangMu=-1\n", 0, 0},
      // The keys belong to their sections.
      {"[CanShu]\nXiangMu=1\n[Settings]\nJCSUB=1\n", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write(c.text);
    const stratomill::StartupSettings s = Read();
    EXPECT_EQ(s.edition, c.edition);
    EXPECT_EQ(s.jcsub, c.jcsub);
  }
}

TEST_F(StartupSettingsTest, TheProjectEditionListsTheProjectNamesTrimmed) {
  // FolderName also holds a comma list in the same section; its entries must not end up among the
  // project names.
  Write("[Settings]\nXiangMu=2\n[CanShu]\nGCMC= 滨江路一期 ,  滨江路二期工程,\t三期 \nFolderName=a,b,c\n");
  stratomill::StartupSettings s = Read();
  ASSERT_EQ(s.projectNames.GetSize(), 3);
  EXPECT_EQ(s.projectNames[0], CString("滨江路一期"));
  EXPECT_EQ(s.projectNames[1], CString("滨江路二期工程"));
  EXPECT_EQ(s.projectNames[2], CString("三期"));

  // Other editions do not read the list.
  Write("[Settings]\nXiangMu=1\n[CanShu]\nGCMC=一期,二期\n");
  EXPECT_EQ(Read().projectNames.GetSize(), 0);

  // Empty or blank lists; a value longer than 1023 bytes is cut there.
  Write("[Settings]\nXiangMu=2\n[CanShu]\nGCMC=   \n");
  EXPECT_EQ(Read().projectNames.GetSize(), 0);
  Write("[Settings]\nXiangMu=2\n");
  EXPECT_EQ(Read().projectNames.GetSize(), 0);
  // The value is 1020 letters, a comma and "bcdef", 1026 bytes in all. Cutting at 1023 leaves two
  // bytes after the comma, so the second name is "bc".
  Write(("[Settings]\nXiangMu=2\n[CanShu]\nGCMC=" + std::string(1020, 'a') + ",bcdef\n").c_str());
  s = Read();
  ASSERT_EQ(s.projectNames.GetSize(), 2);
  EXPECT_EQ(s.projectNames[1], CString("bc"));
}

TEST(StartupNameList, SplitsAtEveryCommaAndKeepsPositions) {
  struct Case {
    const char* text;
    std::vector<const char*> names;
  };
  // A text that is blank throughout gives no names, yet an empty piece beside a comma is kept as
  // an empty name. That way "b" in "a,,b" stays at index 2, and an index into the list still
  // matches its place in the settings.
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"一期", {"一期"}},
      {"一期 , 二期 ,三期", {"一期", "二期", "三期"}},
      {"a,,b", {"a", "", "b"}},
      {"a, ", {"a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::GbkToUtf8(c.text));
    const CStringArray names = stratomill::SplitNameList(c.text);
    // Must stop the test on a mismatch, because the loop below indexes names by the expected
    // count.
    ASSERT_EQ(static_cast<size_t>(names.GetSize()), c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(names[static_cast<int>(i)], CString(c.names[i]));
  }
}

// --- Project choice ----------------------------------------------------------------------------------------------

class StartupChoiceTest : public ::testing::Test {
 protected:
  // The provider is set globally through a pointer to a fixture member, so TearDown has to replace
  // it before the fixture is destroyed.
  void SetUp() override { platform::SetUiProvider(&scripted); }
  void TearDown() override {
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }
  platform::CScriptedUi scripted;
};

// Finds the choice list by the form's first control id. The cast is unchecked and relies on that
// control being a combo box.
CComboBox* ChoiceBox(platform::IModalDialog& run) {
  return static_cast<CComboBox*>(run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID));
}

TEST_F(StartupChoiceTest, TheFormOffersTheNamesWithTheFirstSelected) {
  CStringArray names;
  names.Add("滨江路一期");
  names.Add("滨江路二期");
  names.Add("三期");
  // The script is queued first and runs while ChooseStartupProject has its dialog open; it plays
  // the user and must press a button to end the dialog.
  scripted.QueueDialog([](platform::IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("模型选择"));
    CString caption;
    run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCaptionID)->GetWindowText(caption);
    EXPECT_EQ(caption, CString("模型选择"));
    CComboBox* box = ChoiceBox(run);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetCount(), 3);
    CString text;
    box->GetLBText(1, text);
    EXPECT_EQ(text, CString("滨江路二期"));
    EXPECT_EQ(box->GetCurSel(), 0);
    // Picks an entry other than the preselected one, so that the result 2 can come only from this
    // selection.
    box->SetCurSel(2);
    run.PressButton(IDOK);
  });
  // A start value that is no valid index, so a choice that was never written would be noticed.
  int chosen = -5;
  EXPECT_EQ(stratomill::ChooseStartupProject(names, chosen), 1);
  EXPECT_EQ(chosen, 2);
  EXPECT_TRUE(scripted.Boxes().empty());

  // Confirming at once takes the first project.
  scripted.QueueDialog([](platform::IModalDialog& run) { run.PressButton(IDOK); });
  // The variable still holds 2 from the first run, so reading 0 proves it was written again.
  EXPECT_EQ(stratomill::ChooseStartupProject(names, chosen), 1);
  EXPECT_EQ(chosen, 0);
}

TEST_F(StartupChoiceTest, CancelOrNoProjectEndsTheStart) {
  CStringArray names;
  names.Add("一期");
  scripted.QueueDialog([](platform::IModalDialog& run) {
    // Selecting before cancelling checks that the selection is discarded: the call returns 0 and
    // the caller's 7 stays.
    ChoiceBox(run)->SetCurSel(0);
    run.PressButton(IDCANCEL);
  });
  int chosen = 7;
  EXPECT_EQ(stratomill::ChooseStartupProject(names, chosen), 0);
  EXPECT_EQ(chosen, 7);
  EXPECT_TRUE(scripted.Boxes().empty());

  // No dialog is queued here: an empty list is answered with a message box instead of the form,
  // and again the caller's value stays.
  EXPECT_EQ(stratomill::ChooseStartupProject(CStringArray(), chosen), 0);
  ASSERT_EQ(scripted.Boxes().size(), 1u);
  EXPECT_EQ(scripted.Boxes()[0].text, CString("没有工程"));
  EXPECT_EQ(scripted.PendingDialogs(), 0u);
  EXPECT_EQ(chosen, 7);
}

}  // namespace
