// Common dialogs through the scripted provider: file dialogs with the system's filters, acceptance checks and
// custom templates; the colour dialog; the folder picker.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/win_app.h"
#include "temp_folder.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;
namespace ui = platform::ui;

// Runs the dialog classes with no user present: a test queues answers on the scripted provider,
// calls DoModal, then checks the dialog's result and the events the provider recorded. Answers
// have to be queued before the call, because a dialog that finds the queue empty ends as
// cancelled. The two CFileDialog subclasses put their own check into OnFileNameOK, where TRUE
// keeps the dialog going and FALSE lets it finish. A dialog with a custom template is instead
// driven step by step by a queued callback that presses its buttons.
constexpr const char* kModelFilter = "DXF格式 (*.dxf)|*.dxf|3DS格式 (*.3ds)|*.3ds|Kelvo格式(*.gom)|*.gom||";

class CommonDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&scripted); }
  void TearDown() override {
    // The provider installed by SetUp is a member of this fixture, so the global setting has to
    // leave it before the fixture is destroyed.
    platform::SetUiProvider(&ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }
  CScriptedUi scripted;
};

TEST_F(CommonDialogsTest, SaveDialogHandsTheFilterOnAndCompletesTheExtension) {
  struct Case {
    DWORD filterIndex;
    const char* typed;
    const char* path;
  };
  const Case cases[] = {
      {1, "/tmp/模型/剖面", "/tmp/模型/剖面.dxf"},
      {2, "/tmp/模型/剖面", "/tmp/模型/剖面.3ds"},  // the chosen type's extension
      {3, "/tmp/模型/剖面.txt", "/tmp/模型/剖面.txt"},  // a typed extension stays
  };
  for (const Case& c : cases) {
    // Each case reads Events()[0] and expects exactly one event, so the records of the case before
    // must go first.
    scripted.ClearRecords();
    CFileDialog dlg(FALSE, "*.dxf", "工程-剖面", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kModelFilter);
    // The index counts from 1 over the pairs in the filter: 2 selects *.3ds, so the typed name
    // gains .3ds although the default extension passed in is "*.dxf".
    dlg.m_ofn.nFilterIndex = c.filterIndex;
    scripted.QueueFile(c.typed);
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString(c.path), dlg.GetPathName());
    ASSERT_EQ(1u, scripted.Events().size());
    EXPECT_EQ(CScriptedUi::kFileDialog, scripted.Events()[0].kind);
    EXPECT_EQ(CString(kModelFilter), scripted.Events()[0].caption);
    EXPECT_EQ(CString("工程-剖面"), scripted.Events()[0].text);  // the proposed name
    EXPECT_EQ(0, scripted.Events()[0].value);                     // a save dialog
  }
  CFileDialog dlg(FALSE, "dxf", nullptr, 0, kModelFilter);
  // An extension in capitals counts as typed: it is neither replaced nor put into lower case, and
  // GetFileTitle drops it along with the folder.
  scripted.QueueFile("/tmp/模型/剖面.3DS");
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString("剖面.3DS"), dlg.GetFileName());
  EXPECT_EQ(CString("3DS"), dlg.GetFileExt());
  EXPECT_EQ(CString("剖面"), dlg.GetFileTitle());
  EXPECT_EQ(CString("/tmp/模型"), dlg.GetFolderPath());
  EXPECT_EQ(std::string("/tmp/模型/剖面.3DS"), dlg.m_ofn.lpstrFile);
  // Cancelled: IDCANCEL and no path.
  CFileDialog cancelled(TRUE, nullptr, nullptr, 0, kModelFilter);
  // The dialog above used up the only queued file, so this one finds no answer waiting.
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  EXPECT_TRUE(cancelled.GetPathName().IsEmpty());
}

/// Accepts only files whose name ends in ".mdb", showing why otherwise.
class CMdbOnlyDialog : public CFileDialog {
 public:
  CMdbOnlyDialog() : CFileDialog(TRUE, "mdb", nullptr, OFN_HIDEREADONLY, "勘察数据库文件(*.mdb) |*.mdb|") {}
  int checks = 0;

 protected:
  BOOL OnFileNameOK() override {
    // Counted before the decision, so a test can tell whether a path reached this check at all,
    // accepted or not.
    ++checks;
    if (GetFileExt() == "mdb") return FALSE;
    AfxMessageBox("选择的数据库不是Probedesk主库，请重新选择！");
    return TRUE;
  }
};

TEST_F(CommonDialogsTest, RefusedChoiceAsksAgainWithTheRefusedPathProposed) {
  CMdbOnlyDialog dlg;
  scripted.QueueFile("/tmp/a.txt");
  scripted.QueueFile("/tmp/b.mdb");
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString("/tmp/b.mdb"), dlg.GetPathName());
  EXPECT_EQ(2, dlg.checks);
  // One DoModal call yields three events: the dialog answered with a.txt, the refusal's message
  // box, and the dialog shown again and answered with b.mdb.
  ASSERT_EQ(3u, scripted.Events().size());
  EXPECT_EQ(CScriptedUi::kFileDialog, scripted.Events()[0].kind);
  EXPECT_EQ(CScriptedUi::kMessageBox, scripted.Events()[1].kind);
  EXPECT_EQ(CString("选择的数据库不是Probedesk主库，请重新选择！"), scripted.Events()[1].text);
  EXPECT_EQ(CScriptedUi::kFileDialog, scripted.Events()[2].kind);
  EXPECT_EQ(CString("/tmp/a.txt"), scripted.Events()[2].text);
  // Refused and then cancelled: IDCANCEL.
  CMdbOnlyDialog again;
  // The single answer is refused, and the repeated dialog finds the queue empty.
  scripted.QueueFile("/tmp/c.txt");
  EXPECT_EQ(IDCANCEL, again.DoModal());
}

TEST_F(CommonDialogsTest, FileThatMustExistIsCheckedBeforeTheCaller) {
  const CTempFolder folder;
  const std::string existing = folder.File("present.mdb");
  std::FILE* f = std::fopen(existing.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  CMdbOnlyDialog dlg;
  dlg.m_ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  // fopen works with the native form of the path, while the dialog and its message use the
  // converted form, so both queued paths go through PathFromNative.
  const CString missing = platform::PathFromNative(folder.File("missing.mdb").c_str());
  scripted.QueueFile(missing);
  scripted.QueueFile(platform::PathFromNative(existing.c_str()));
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(1, dlg.checks);  // the missing file never reached the caller's check
  ASSERT_EQ(1u, scripted.Boxes().size());
  // Find returns 0 only when the message begins with the missing path.
  EXPECT_EQ(0, scripted.Boxes()[0].text.Find(missing));
}

constexpr UINT kImportTemplate = 40031;

/// The survey import: a file dialog with a version group; no version chosen keeps it open.
class CImportDialog : public CFileDialog {
 public:
  CImportDialog() : CFileDialog(TRUE, "mdb", nullptr, OFN_HIDEREADONLY, "勘察数据库文件(*.mdb) |*.mdb|") {
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(kImportTemplate);
    m_ofn.lpstrTitle = "导入勘察数据";
  }
  // -1 stands for no button chosen, which is what OnFileNameOK tests for.
  int m_version = -1;

 protected:
  // The value is an index within the radio group that starts at 1069, so button 1070 gives 1.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, 1069, m_version); }
  BOOL OnFileNameOK() override {
    // Brings the pressed button into m_version; without this the test below would see the value
    // from before the user chose.
    UpdateData(TRUE);
    if (m_version < 0) {
      AfxMessageBox("请选择工程地质Probedesk版本号！");
      return TRUE;
    }
    return FALSE;
  }
};

TEST_F(CommonDialogsTest, TemplateFileDialogKeepsItsControlsAndRefusesToClose) {
  ui::DialogTemplate t;
  t.cx = 200, t.cy = 40;
  t.style = WS_CHILD;
  t.items = {ui::GroupBox("工程勘察数据库版本", IDC_STATIC, 7, 0, 186, 36),
             ui::AutoRadioButton("版本0", 1069, 14, 14, 50, 10, WS_GROUP),
             ui::AutoRadioButton("版本1", 1070, 70, 14, 50, 10), ui::AutoRadioButton("版本2", 1071, 126, 14, 50, 10)};
  // The dialog refers to its template by number only, so the template has to be registered before
  // DoModal.
  ui::RegisterDialog(kImportTemplate, t);
  CImportDialog dlg;
  scripted.QueueFile("/data/勘察/主库.mdb");  // taken by the browse button
  // The callback runs inside DoModal, while the dialog is still open, which lets it look at the
  // state between two button presses.
  scripted.QueueDialog([this](IModalDialog& run) {
    CWnd* d = run.DialogWindow();
    EXPECT_EQ(CString("导入勘察数据"), run.DialogCaption());
    EXPECT_EQ(kImportTemplate, run.DialogTemplateId());
    // The browse button takes the queued file and puts its path into the edit field edt1.
    run.PressButton(psh1);
    CString path;
    d->GetDlgItemText(edt1, path);
    EXPECT_EQ(CString("/data/勘察/主库.mdb"), path);
    run.PressButton(IDOK);  // no version chosen
    EXPECT_FALSE(run.IsEnded());
    ASSERT_FALSE(scripted.Boxes().empty());
    EXPECT_EQ(CString("请选择工程地质Probedesk版本号！"), scripted.Boxes().back().text);
    // The refused OK left the dialog and its path in place, so choosing a version is enough for
    // the second OK to succeed.
    run.PressButton(1070);
    run.PressButton(IDOK);
    EXPECT_TRUE(run.IsEnded());
  });
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(1, dlg.m_version);
  EXPECT_EQ(CString("/data/勘察/主库.mdb"), dlg.GetPathName());
}

TEST_F(CommonDialogsTest, ColourAndFolderPickersAnswerFromTheProvider) {
  CColorDialog colour(RGB(10, 20, 30));
  scripted.QueueColour(RGB(200, 100, 50));
  ASSERT_EQ(IDOK, colour.DoModal());
  EXPECT_EQ(RGB(200, 100, 50), colour.GetColor());
  CColorDialog cancelled;
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());

  char name[MAX_PATH] = {};
  BROWSEINFO bi;
  bi.lpszTitle = "请选择文件存放位置：";
  bi.pszDisplayName = name;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  // The trailing slash is dropped from the resulting path, and the display name is the last folder
  // alone.
  scripted.QueueFolder("/home/工程/输出/");
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  ASSERT_NE(nullptr, pidl);
  char path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
  EXPECT_EQ(std::string("/home/工程/输出"), path);
  EXPECT_EQ(std::string("输出"), name);
  EXPECT_EQ(CString("请选择文件存放位置："), scripted.Events().back().text);
  // The caller owns the returned item list and has to free it.
  CoTaskMemFree(pidl);
  EXPECT_FALSE(SHGetPathFromIDList(pidl, path));  // freed
  EXPECT_EQ(nullptr, SHBrowseForFolder(&bi));     // cancelled
}

}  // namespace
