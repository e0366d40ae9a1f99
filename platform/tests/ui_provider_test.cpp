// The UI provider: default answers, the console provider, the scripted provider, AfxMessageBox and the
// window redraw hook.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/profile.h"
#include "platform/core/ui_provider.h"

namespace {

TEST(UiProvider, DefaultAnswerFollowsButtonsAndDefaultButton) {
  struct Case {
    UINT type;
    int answer;
  };
  // The button set decides the possible answers and the MB_DEFBUTTON flag picks one by position:
  // abort/retry/ignore with MB_DEFBUTTON2 gives the second button, IDRETRY. Icon flags do not
  // affect the answer.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_ICONERROR, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_RETRYCANCEL, IDRETRY},
  };
  // Hexadecimal output lets the button, icon and default flags of a failing type be told apart.
  for (const Case& c : cases) EXPECT_EQ(platform::DefaultAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(UiProvider, ConsoleDefaultPrintsUtf8AndNeverAsks) {
  // The provider is shared by the whole process. Passing null selects the console one, whatever an
  // earlier test had installed.
  platform::SetUiProvider(nullptr);
  platform::IUiProvider& ui = platform::Ui();
  ::testing::internal::CaptureStderr();
  // The console answers with the default button, here the second one, without reading any input.
  EXPECT_EQ(ui.MessageBox("剖分失败！", "提示", MB_YESNO | MB_DEFBUTTON2), IDNO);
  ui.ReportError(200, "错误");
  ui.ShowMessage("消息\n");
  ui.ProgressBegin("正在计算...", 0, 10);
  ui.ProgressStep(5);
  ui.ProgressEnd();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // A u8 literal is UTF-8 whatever character set the compiler uses for plain literals, so these
  // searches check the encoding of the output as well as its text.
  EXPECT_NE(err.find(u8"剖分失败！"), std::string::npos);
  EXPECT_NE(err.find(u8"提示"), std::string::npos);
  EXPECT_NE(err.find(u8"200"), std::string::npos);
  EXPECT_NE(err.find(u8"消息"), std::string::npos);
  EXPECT_NE(err.find(u8"正在计算..."), std::string::npos);
  // Both start with known values, to show that a dialog which returns false leaves the caller's
  // variables alone.
  CString chosen("unchanged");
  COLORREF colour = RGB(1, 2, 3);
  EXPECT_FALSE(ui.FileDialog(true, "三维模型数据文件 (*.g3d)|*.g3d||", "g3d", nullptr, chosen));
  EXPECT_FALSE(ui.FolderDialog("选择目录", chosen));
  EXPECT_FALSE(ui.ChooseColor(colour));
  EXPECT_EQ(chosen, "unchanged");
  EXPECT_EQ(colour, RGB(1, 2, 3));
}

TEST(UiProvider, ScriptedAnswersAndRecords) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  EXPECT_EQ(&platform::Ui(), &ui);

  ui.QueueAnswer(IDNO);
  // Takes the one queued answer. The next box finds the queue empty and falls back to its default
  // button, the second of OK and Cancel.
  EXPECT_EQ(platform::Ui().MessageBox("继续?", "提示", MB_YESNO), IDNO);
  EXPECT_EQ(platform::Ui().MessageBox("再次?", "提示", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);  // queue empty
  platform::Ui().ReportError(201, "超过极限");
  platform::Ui().ShowMessage("完成\n");
  platform::Ui().ProgressBegin("读取钻孔...", 0, 100);
  platform::Ui().ProgressText("读取地层...");
  platform::Ui().ProgressStep(40);
  platform::Ui().ProgressEnd();

  ui.QueueFile("");  // the first file dialog is cancelled
  ui.QueueFile("/data/模型.g3d");
  ui.QueueFolder("/data");
  ui.QueueColour(RGB(10, 20, 30));
  CString chosen;
  EXPECT_FALSE(platform::Ui().FileDialog(false, "*.g3d||", "g3d", "a.g3d", chosen));
  EXPECT_TRUE(chosen.IsEmpty());
  EXPECT_TRUE(platform::Ui().FileDialog(true, "*.g3d||", "g3d", nullptr, chosen));
  EXPECT_EQ(chosen, "/data/模型.g3d");
  EXPECT_FALSE(platform::Ui().FileDialog(true, "*.g3d||", "g3d", nullptr, chosen));  // queue empty
  EXPECT_TRUE(platform::Ui().FolderDialog("目录", chosen));
  EXPECT_EQ(chosen, "/data");
  COLORREF colour = 0;
  EXPECT_TRUE(platform::Ui().ChooseColor(colour));
  EXPECT_EQ(colour, RGB(10, 20, 30));
  // No colour is left in the queue, so the dialog counts as cancelled, yet it is still recorded as
  // an event below.
  EXPECT_FALSE(platform::Ui().ChooseColor(colour));
  // The provider is a local object, so it has to be uninstalled before the test returns. Its
  // records stay readable afterwards because they live in the object itself.
  platform::SetUiProvider(nullptr);
  EXPECT_NE(&platform::Ui(), &ui);

  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[0].text, "继续?");
  EXPECT_EQ(ui.Boxes()[0].caption, "提示");
  EXPECT_EQ(ui.Boxes()[0].type, MB_YESNO);
  EXPECT_EQ(ui.Boxes()[1].answer, IDCANCEL);
  ASSERT_EQ(ui.Errors().size(), 1u);
  EXPECT_EQ(ui.Errors()[0].code, 201);
  EXPECT_EQ(ui.Errors()[0].text, "超过极限");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "完成\n");
  // The text given to ProgressBegin counts too, so the later ProgressText is at index 1.
  ASSERT_EQ(ui.ProgressTexts().size(), 2u);
  EXPECT_EQ(ui.ProgressTexts()[1], "读取地层...");
  EXPECT_EQ(ui.ProgressSteps(), std::vector<int>{40});

  using E = platform::CScriptedUi;
  // One list covers every kind of call in the order made, cancelled dialogs included. The indexes
  // used below depend on it: 4 is the start of the progress display, 8 the cancelled file dialog
  // and 9 the one that got a path.
  const std::vector<E::EventKind> order = {E::kMessageBox,   E::kMessageBox,   E::kError,        E::kMessage,
                                           E::kProgressBegin, E::kProgressText, E::kProgressStep, E::kProgressEnd,
                                           E::kFileDialog,   E::kFileDialog,   E::kFileDialog,   E::kFolderDialog,
                                           E::kColourDialog, E::kColourDialog};
  ASSERT_EQ(ui.Events().size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(ui.Events()[i].kind, order[i]) << i;
  // For a progress start, value holds the lower bound and upper the upper bound.
  EXPECT_EQ(ui.Events()[4].value, 0);
  EXPECT_EQ(ui.Events()[4].upper, 100);
  // For a file dialog, text holds the suggested name and caption the filter. The answer is 0 when
  // cancelled and 1 when a file was chosen.
  EXPECT_EQ(ui.Events()[8].text, "a.g3d");
  EXPECT_EQ(ui.Events()[8].caption, "*.g3d||");
  EXPECT_EQ(ui.Events()[8].answer, 0);
  EXPECT_EQ(ui.Events()[9].answer, 1);
  ui.ClearRecords();
  EXPECT_TRUE(ui.Events().empty());
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST(UiProvider, AfxMessageBoxUsesTheApplicationName) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  // The caption of AfxMessageBox comes from this name, as the caller passes only text and type.
  platform::AppProfile().SetAppName("三维独立平台");
  ui.QueueAnswer(IDYES);
  EXPECT_EQ(AfxMessageBox("导出成功！", MB_YESNO), IDYES);
  // Without a type the box is a plain MB_OK one, and with no answer queued it returns the default,
  // IDOK.
  EXPECT_EQ(AfxMessageBox("输出成功！"), IDOK);
  platform::SetUiProvider(nullptr);
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes()[0].caption, "三维独立平台");
  EXPECT_EQ(ui.Boxes()[1].type, MB_OK);
}

/// A dialog as a provider sees it: buttons end it with their id unless it refuses OK; closing cancels.
class CFakeDialog : public platform::IModalDialog {
 public:
  bool refuseOk = false;
  bool ended = false;
  // Stays -1 until End runs, so an unfinished dialog cannot be mistaken for one ended by OK or
  // Cancel.
  int result = -1;
  std::vector<int> pressed;
  CWnd* DialogWindow() override { return nullptr; }
  UINT DialogTemplateId() const override { return 175; }
  CString DialogCaption() const override { return "延伸设置"; }
  bool IsEnded() const override { return ended; }
  int Result() const override { return result; }
  // Notes the press even when it is refused. A refused OK shows a message box through the current
  // provider and returns without calling End, so the dialog stays open.
  void PressButton(int id) override {
    pressed.push_back(id);
    if (id == IDOK && refuseOk) {
      platform::Ui().MessageBox("请输入一个数字。", "", MB_OK);
      return;
    }
    End(id);
  }
  // Closing goes through the Cancel button, so it appears in the list of presses, and refuseOk
  // cannot stop it.
  void Close() override { PressButton(IDCANCEL); }
  void End(int r) override {
    ended = true;
    result = r;
  }
  // The tests run unattended, so a provider that entered a modal loop is reported as a failure.
  void RunModalLoop() override { ADD_FAILURE() << "no provider of a test runs a modal loop"; }
};

TEST(UiProvider, ModalDialogsRunScriptsOrAreClosed) {
  // Without a provider the console closes the dialog: nothing waits.
  platform::SetUiProvider(nullptr);
  CFakeDialog unattended;
  EXPECT_EQ(IDCANCEL, platform::Ui().RunDialog(unattended));
  // Exactly one press: the dialog was closed once and no other button was tried.
  EXPECT_EQ(std::vector<int>{IDCANCEL}, unattended.pressed);

  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  // Scripts are used up in order, one for each dialog, and run inside RunDialog.
  ui.QueueDialog([](platform::IModalDialog& d) {
    // The cast holds because every dialog run in this test is a CFakeDialog.
    auto& fake = static_cast<CFakeDialog&>(d);
    fake.refuseOk = true;
    d.PressButton(IDOK);  // refused: stays open
    EXPECT_FALSE(d.IsEnded());
    fake.refuseOk = false;
    d.PressButton(IDOK);
  });
  ui.QueueDialog([](platform::IModalDialog&) {});  // leaves the dialog open: it is closed
  CFakeDialog first, second, third;
  EXPECT_EQ(IDOK, platform::Ui().RunDialog(first));
  EXPECT_EQ(IDCANCEL, platform::Ui().RunDialog(second));
  EXPECT_EQ(IDCANCEL, platform::Ui().RunDialog(third));  // no script left
  platform::SetUiProvider(nullptr);
  // The dialog is recorded when it opens, its message boxes after it, its result when it ends.
  using E = platform::CScriptedUi;
  // Three dialogs and one message box. The box raised by the refused OK comes second, which puts
  // the second and third dialogs at indexes 2 and 3.
  ASSERT_EQ(4u, ui.Events().size());
  EXPECT_EQ(E::kDialog, ui.Events()[0].kind);
  EXPECT_EQ(CString("延伸设置"), ui.Events()[0].text);
  EXPECT_EQ(175, ui.Events()[0].value);
  EXPECT_EQ(IDOK, ui.Events()[0].answer);
  EXPECT_EQ(E::kMessageBox, ui.Events()[1].kind);
  EXPECT_EQ(IDCANCEL, ui.Events()[2].answer);
  EXPECT_EQ(IDCANCEL, ui.Events()[3].answer);
}

// The hook is a free function, so it leaves what it saw in these globals. The test counts from
// zero, so nothing else may call the recorder before it.
CWnd* g_invalidated = nullptr;
bool g_erased = false;
int g_calls = 0;
void RecordInvalidate(CWnd* wnd, bool erase) {
  g_invalidated = wnd;
  g_erased = erase;
  ++g_calls;
}

TEST(UiProvider, InvalidateWindowHook) {
  platform::InvalidateWindow(nullptr, true);  // no hook: nothing happens
  EXPECT_EQ(g_calls, 0);
  platform::SetInvalidateWindowHook(&RecordInvalidate);
  // A made-up address is enough because the recorder only stores the pointer and the test only
  // compares it. It must not be dereferenced.
  CWnd* const fake = reinterpret_cast<CWnd*>(0x1000);
  platform::InvalidateWindow(fake, true);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_invalidated, fake);
  EXPECT_TRUE(g_erased);
  platform::SetInvalidateWindowHook(nullptr);
  platform::InvalidateWindow(fake, false);
  // The count is still 1, so removing the hook stopped the calls.
  EXPECT_EQ(g_calls, 1);
}

}  // namespace
