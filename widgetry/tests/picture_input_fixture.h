/*
 * Gives input-control tests a live dialog to work in. The bitmaps and the dialog template are
 * registered once for the suite; each test then creates its own window from that template, waits
 * for the first paint and destroys the window at the end. Click sends mouse messages straight to a
 * window, and what the dialog's children report back lands in two vectors that the test reads. The
 * scripted UI provider is in place before the dialog exists and is replaced only after its windows
 * are gone.
 */
#pragma once
// A template dialog with two hidden placeholder buttons, recording the WM_COMMAND and change notifications
// its children send, and four small pictures registered as bitmap resources.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/gdi.h"
#include "platform/ui/win_app.h"
#include "widgetry/easy_input.h"

namespace picturetest {

constexpr UINT kDialog = 30510;
constexpr UINT kSelHolder = 1045;
constexpr UINT kTableHolder = 1046;
constexpr UINT kPictures[4] = {30511, 30512, 30513, 30514};

class CHostDialog : public CDialog {
 public:
  CHostDialog() : CDialog(kDialog) {}
  std::vector<std::pair<WPARAM, LPARAM>> changes;  // WM_EASYINPUT_CHANGED
  std::vector<WPARAM> commands;                    // WM_COMMAND wParam from the children
  // A change notification is recorded and ends here with 0. A command is recorded only when lParam
  // is set, since a control passes its handle there while menus and accelerators pass zero; it
  // still goes on to CDialog, so normal button handling keeps working.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_EASYINPUT_CHANGED) {
      changes.emplace_back(wParam, lParam);
      return 0;
    }
    if (message == WM_COMMAND && lParam != 0) commands.push_back(wParam);
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

// The casts keep the low 16 bits, so a negative coordinate survives packing: -3 travels as 0xFFFD
// and reads back as -3 when taken as signed.
inline LPARAM Pixel(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

class PictureInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // 20 x 10 pictures in four colours.
    static const char* const pictures[4][14] = {
        {"20 10 1 1", "a c #FF0000", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa"},
        {"20 10 1 1", "a c #00FF00", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa"},
        {"20 10 1 1", "a c #0000FF", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa"},
        {"20 10 1 1", "a c #FFFF00", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa",
         "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa"}};
    // Each picture is XPM text: the header gives width, height, colours and characters per pixel,
    // then come one colour line and 10 rows. That fills 12 of the 14 entries; the last two stay
    // null.
    for (int i = 0; i < 4; ++i) platform::ui::RegisterBitmap(kPictures[i], pictures[i]);
    platform::ui::RegisterDialog(kDialog, {"图片与表格", 300, 160, {
        platform::ui::NotVisible(platform::ui::PushButton("", kSelHolder, 5, 5, 100, 60)),
        platform::ui::NotVisible(platform::ui::PushButton("", kTableHolder, 110, 5, 180, 145)),
        platform::ui::DefPushButton("确定", IDOK, 5, 140, 50, 14)}});
  }
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    ASSERT_TRUE(dialog.Create(kDialog, nullptr));
    dialog.ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(dialog);
  }
  void TearDown() override {
    dialog.DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  }
  /// A left click at a client point of w.
  void Click(CWnd& w, CPoint p) {
    // SendMessage returns after the handler has run, so a test can check the results right after
    // Click.
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(p));
    w.SendMessage(WM_LBUTTONUP, 0, Pixel(p));
  }

  platform::CScriptedUi scripted;
  CHostDialog dialog;
};

}  // namespace picturetest
