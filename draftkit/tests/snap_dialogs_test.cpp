// The snap option sheet and its three pages, the keyboard-step dialog and the step bar, played by the scripted
// UI provider; and the whole view manager driven as a user would: zoom, fit, pan, previous view, a window
// selection deleted, undone and redone, and the snap sheet changing the switches.
#include <wx/event.h>
#include <wx/window.h>

#include <string>
#include <vector>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/win_app.h"
#include "view_mgr_fixture.h"

namespace viewtest {
namespace {

using platform::IModalDialog;

// Each test queues its user actions with QueueDialog before it calls DoModal; the scripted
// provider then plays them while the dialog runs. Expectations inside a queued lambda see the live
// controls, and those after DoModal see what OK or Cancel left in the view, the store and
// CATCH_SIZE.
class DialogTest : public MgrTest {
 protected:
  void SetUp() override {
    MgrTest::SetUp();
    platform::SetUiProvider(&scripted);
  }
  void TearDown() override {
    // The scripted provider is a member and dies with the fixture, so the global pointer has to
    // move back to the toolkit's provider first.
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    // CATCH_SIZE is global and outlives a test. The general page's test leaves it at 17, while
    // that test and the cancel test both count on finding 9.
    CATCH_SIZE = 9;
    // The step bar is also global. Destroying it here covers a test that stopped at a failed
    // assertion, and does no harm when there is no bar.
    DestroyStepButtonBar();
    MgrTest::TearDown();
  }
  /// The sheet as the frame opens it: the three pages over the view and its store.
  struct Sheet {
    // The sheet is given the addresses of the pages beside it, so a Sheet must stay in place until
    // DoModal has returned. The order of the AddPage calls gives the numbers for SetActivePage: 0
    // general, 1 angle, 2 step. Only the step page gets the store, because it edits the grid spans
    // kept there.
    CDlgSnapOption sheet{"捕捉状态设置"};
    CDlgGeneralSnapOption general;
    CDlgAngleSnapOption angle;
    CDlgStepOption step;
    Sheet(CTqViewKernel* view, CTqDataBase* db) {
      general.m_pView = view;
      angle.m_pView = view;
      step.m_pView = view;
      step.m_pDataBase = db;
      sheet.AddPage(&general);
      sheet.AddPage(&angle);
      sheet.AddPage(&step);
    }
  };
  static CString Text(CWnd* dlg, int id) {
    CString t;
    dlg->GetDlgItemText(id, t);
    return t;
  }

  platform::CScriptedUi scripted;
};

// --- Sheet and general page ---------------------------------------------------------------------------------------

TEST_F(DialogTest, GeneralPageShowsAndSetsTheSwitchesAndThePickSize) {
  Sheet s(view, &db);
  // The arrays ids, switches and before run in parallel: entry i of each belongs to the same check
  // box. The values in before are what a fresh view must hold, and they are checked against the
  // boxes before any is pressed.
  const int ids[6] = {IDC_SNAP_SHOWCOORD, IDC_SNAP_SHOWGRID, IDC_SNAP_ORTHO,
                      IDC_SNAP_GRID,      IDC_SNAP_OBJECT,   IDC_SNAP_ANGLE};
  int* switches[6] = {&view->m_bShowCoord, &view->m_bShowGrid, &view->m_bOrtho,
                      &view->m_bSnapGrid,  &view->m_bSnapObject, &view->m_bSnapAngle};
  const int before[6] = {1, 1, 0, 0, 1, 0};
  scripted.QueueDialog([&](IModalDialog& run) {
    auto* sheet = static_cast<CDlgSnapOption*>(run.DialogWindow());
    EXPECT_EQ(CString("捕捉状态设置"), run.DialogCaption());
    EXPECT_EQ(3, sheet->GetTabControl()->GetItemCount());
    // OK and Cancel only: Apply hidden, Cancel where Apply was.
    EXPECT_FALSE(sheet->GetDlgItem(ID_APPLY_NOW)->GetStyle() & WS_VISIBLE);
    CRect ok, cancel, apply;
    sheet->GetDlgItem(IDOK)->GetWindowRect(&ok);
    sheet->GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
    sheet->GetDlgItem(ID_APPLY_NOW)->GetWindowRect(&apply);
    EXPECT_EQ(cancel, apply);
    EXPECT_LT(ok.left, cancel.left);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(s.general.IsDlgButtonChecked(ids[i]), static_cast<UINT>(before[i])) << ids[i];
      run.PressButton(ids[i]);  // every switch turned over
    }
    CSliderCtrl& slider = s.general.m_sliderCatch;
    EXPECT_EQ(slider.GetRangeMin(), 9);
    EXPECT_EQ(slider.GetRangeMax(), 17);
    EXPECT_EQ(slider.GetPos(), 9);
    slider.SetPos(17);
    // Setting a trackbar's position from code sends no notification, so the scroll message a
    // user's drag would cause is sent by hand. The page takes its new pick size from that message.
    s.general.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 17), reinterpret_cast<LPARAM>(slider.m_hWnd));
    EXPECT_EQ(s.general.m_nCatchSize, 17);
    // The sample: the frame filled black with a white square of half side 8 about its centre.
    CRect frameRect;
    s.general.GetDlgItem(IDC_SNAP_CATCHSAMPLE)->GetWindowRect(&frameRect);
    // DrawCursor paints in the page's client coordinates, so the frame's screen rectangle is
    // converted and the bitmap is made as large as the client area.
    s.general.ScreenToClient(&frameRect);
    CClientDC screen(&s.general);
    CRect client;
    s.general.GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    // The ground is neither black nor white, so a black or white pixel read below must have come
    // from DrawCursor.
    memory.FillSolidRect(&client, RGB(10, 20, 30));
    s.general.DrawCursor(&memory);
    const CPoint c = frameRect.CenterPoint();
    EXPECT_EQ(memory.GetPixel(c.x, c.y), RGB(0, 0, 0));
    // A pick size of 17 is the centre pixel and 8 on each side. Offset 8 is therefore white and
    // offset 9 is black again; the black centre shows that the square is only an outline.
    EXPECT_EQ(memory.GetPixel(c.x - 8, c.y), RGB(255, 255, 255));
    EXPECT_EQ(memory.GetPixel(c.x, c.y - 8), RGB(255, 255, 255));
    EXPECT_EQ(memory.GetPixel(c.x - 9, c.y), RGB(0, 0, 0));
    EXPECT_EQ(memory.GetPixel(frameRect.left + 1, frameRect.top + 1), RGB(0, 0, 0));
    // The bitmap is declared after the memory context and so is destroyed first. It has to be
    // deselected by then, since a bitmap still selected in a context cannot be deleted.
    memory.SelectObject(old);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(IDOK, s.sheet.DoModal());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(*switches[i], 1 - before[i]) << ids[i];
  EXPECT_EQ(CATCH_SIZE, 17);
}

TEST_F(DialogTest, CancelChangesNothing) {
  Sheet s(view, &db);
  scripted.QueueDialog([&](IModalDialog& run) {
    run.PressButton(IDC_SNAP_SHOWGRID);
    s.general.m_sliderCatch.SetPos(15);
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, s.sheet.DoModal());
  EXPECT_EQ(view->m_bShowGrid, 1);
  EXPECT_EQ(CATCH_SIZE, 9);
}

// --- Angle page ---------------------------------------------------------------------------------------------------

TEST_F(DialogTest, AnglePageTakesAllTenOrNone) {
  struct Case {
    int edit;
    const char* text;
    bool taken;
  };
  // The limits are -360 and 360, both included. One box out of range makes the page drop all ten:
  // with "400" in box 0 the view keeps 0, 10 ... 90, while "360" in box 4 gives 360 there and 1.5
  // in the other nine.
  const Case cases[] = {{0, "400", false}, {9, "-360.5", false}, {4, "360", true}, {7, "-360", true},
                        {2, "abc", true}};  // no number reads as 0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float kept[10];
    for (int i = 0; i < 10; ++i) kept[i] = view->m_fSnapAngles[i] = static_cast<float>(i * 10);
    Sheet s(view, &db);
    scripted.QueueDialog([&](IModalDialog& run) {
      auto* sheet = static_cast<CDlgSnapOption*>(run.DialogWindow());
      // A property sheet creates a page's window when the page is first shown, so the page is
      // activated before its boxes are read or filled.
      ASSERT_TRUE(sheet->SetActivePage(1));
      EXPECT_EQ(Text(&s.angle, IDC_SNAP_ANGLE1 + 3), CString("30.00"));
      for (int i = 0; i < 10; ++i) s.angle.SetDlgItemText(IDC_SNAP_ANGLE1 + i, "1.5");
      s.angle.SetDlgItemText(IDC_SNAP_ANGLE1 + c.edit, c.text);
      run.PressButton(IDOK);
    });
    // Refused angles do not hold the sheet open: OK still closes it and returns IDOK, and only the
    // view's values tell the difference.
    EXPECT_EQ(IDOK, s.sheet.DoModal());
    for (int i = 0; i < 10; ++i) {
      const float expected = !c.taken ? kept[i] : (i == c.edit ? static_cast<float>(std::atof(c.text)) : 1.5f);
      EXPECT_FLOAT_EQ(view->m_fSnapAngles[i], expected) << i;
    }
  }
}

// --- Step page ----------------------------------------------------------------------------------------------------

TEST_F(DialogTest, StepPageClampsTheStepKeepsItUnEditedAndRefusesBadGridTexts) {
  struct Case {
    const char* step;  // null: left as shown
    float before;
    float after;
  };
  // The box shows metres and the view holds thousandths of them, limited to 100 to 10000. "0.05"
  // would be 50 and is raised to 100; "20" would be 20000 and is cut to 10000; "2.5" becomes 2500.
  const Case cases[] = {{"0.05", 1000.0f, 100.0f}, {"20", 1000.0f, 10000.0f}, {"2.5", 1000.0f, 2500.0f},
                        {nullptr, 1250.0f, 1250.0f}, {nullptr, 1500.0f, 1500.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    view->m_fKbdStep = c.before;
    // The spans are set anew for every case, because the case before has stored "3*20" for Y.
    db.GetBackgrnd().m_strSpanX = "6.0*10";
    db.GetBackgrnd().m_strSpanY = "6.0*10";
    Sheet s(view, &db);
    scripted.QueueDialog([&](IModalDialog& run) {
      auto* sheet = static_cast<CDlgSnapOption*>(run.DialogWindow());
      ASSERT_TRUE(sheet->SetActivePage(2));
      CString shown;
      shown.Format("%.2f", c.before / 1000.0f);
      EXPECT_EQ(Text(&s.step, IDC_STEP_KBD), shown);
      EXPECT_EQ(Text(&s.step, IDC_STEP_SPANX), CString("6.0*10"));
      // The Z list shows only in plan mode, which the view is not in.
      EXPECT_FALSE(s.step.GetDlgItem(IDC_STEP_SPANZ)->GetStyle() & WS_VISIBLE);
      EXPECT_FALSE(s.step.GetDlgItem(IDC_STEP_SPANZ_LABEL)->GetStyle() & WS_VISIBLE);
      if (c.step != nullptr) s.step.SetDlgItemText(IDC_STEP_KBD, c.step);
      // The two spans are judged separately: 25 is above the limit for the first number, so X
      // keeps its old text, while the valid Y in the same OK is stored.
      s.step.SetDlgItemText(IDC_STEP_SPANX, "25*10");  // refused: kept as it was
      s.step.SetDlgItemText(IDC_STEP_SPANY, "3*20");
      run.PressButton(IDOK);
    });
    EXPECT_EQ(IDOK, s.sheet.DoModal());
    EXPECT_FLOAT_EQ(view->m_fKbdStep, c.after);
    EXPECT_EQ(db.GetBackgrnd().m_strSpanX, CString("6.0*10"));
    EXPECT_EQ(db.GetBackgrnd().m_strSpanY, CString("3*20"));
  }
  // In plan mode the Z list shows.
  view->m_bPlanMode = 1;
  Sheet s(view, &db);
  scripted.QueueDialog([&](IModalDialog& run) {
    static_cast<CDlgSnapOption*>(run.DialogWindow())->SetActivePage(2);
    EXPECT_TRUE(s.step.GetDlgItem(IDC_STEP_SPANZ)->GetStyle() & WS_VISIBLE);
    run.PressButton(IDCANCEL);
  });
  s.sheet.DoModal();
  view->m_bPlanMode = 0;
}

TEST(StepPageCheckData, Table) {
  struct Case {
    const char* text;
    int ok;
  };
  // The first number passes at 1 and 20 and fails at 0 and 25; the second passes at 1 and 100 and
  // fails at 0 and 101. A fraction is allowed if the value is large enough: 6.9 passes, 0.5 does
  // not. A text without a star passes, but a star needs a number on both sides. Pairs may be
  // joined by a semicolon.
  const Case cases[] = {{"6*10", 1},   {"1*1", 1},    {"20*100", 1}, {"25*10", 0},   {"0*5", 0},
                        {"6*0", 0},    {"6*101", 0},  {"6*", 0},     {"*6", 0},      {"abc*2", 0},
                        {"6000", 1},   {"6*10;6*10", 1}, {"", 1},    {"6.9*10", 1},  {"0.5*10", 0}};
  for (const Case& c : cases) EXPECT_EQ(CDlgStepOption::CheckData(c.text), c.ok) << c.text;
}

// --- Keyboard step and step bar -----------------------------------------------------------------------------------

/// Clicks the up or down arrow of an up-down control as the user would.
void ClickArrow(CWnd* spin, bool up) {
  wxWindow* w = spin->GetPeer();
  // The control's upper half is the up arrow and its lower half the down arrow, so a point just
  // inside the top or bottom edge picks one at any size.
  const wxPoint at(w->GetClientSize().x / 2, up ? 1 : w->GetClientSize().y - 2);
  // Press and release go straight to the control's own handlers, so the real pointer is not
  // involved.
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent e(type);
    e.SetPosition(at);
    e.SetEventObject(w);
    w->ProcessWindowEvent(e);
  }
}

TEST_F(DialogTest, KeyboardStepArrowsStepATenthOfAMetreWithinTheLimits) {
  struct Case {
    float start;
    std::vector<bool> arrows;  // true: up
    const char* shown;
  };
  // Each click moves the step by 0.10: 1.00 goes to 1.20 after two. At the ends it stops instead
  // of wrapping or overshooting: 0.20 less three clicks stays at 0.10, and 9.95 plus one click is
  // already 10.00.
  const Case cases[] = {{1000.0f, {true, true}, "1.20"},
                        {1000.0f, {false}, "0.90"},
                        {200.0f, {false, false, false}, "0.10"},
                        {9950.0f, {true, true}, "10.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    CDlgKbdStep dlg(window);
    // The field changes its unit across the dialog: 1000 goes in and is shown as 1.00, but OK
    // leaves metres, such as 1.2. A caller has to scale the result before using it as a start
    // value again.
    dlg.m_fStep = c.start;
    scripted.QueueDialog([&](IModalDialog& run) {
      EXPECT_EQ(run.DialogCaption(), CString("设置键盘步长(单位：米)"));
      CString first;
      first.Format("%.2f", c.start / 1000.0f);
      EXPECT_EQ(Text(&dlg, IDC_KBDSTEP_EDIT), first);
      dlg.ShowWindow(SW_SHOW);  // the arrows take the mouse only on a window that shows
      platformtest::WaitForPaint(dlg);
      for (bool up : c.arrows) ClickArrow(dlg.GetDlgItem(IDC_KBDSTEP_SPIN), up);
      EXPECT_EQ(Text(&dlg, IDC_KBDSTEP_EDIT), CString(c.shown));
      run.PressButton(IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_FLOAT_EQ(dlg.m_fStep, static_cast<float>(std::atof(c.shown)));  // metres after OK
  }
  // A typed value is what OK takes.
  CDlgKbdStep dlg(window);
  dlg.m_fStep = 1000.0f;
  scripted.QueueDialog([&](IModalDialog& run) {
    dlg.SetDlgItemText(IDC_KBDSTEP_EDIT, "3.75");
    run.PressButton(IDOK);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_FLOAT_EQ(dlg.m_fStep, 3.75f);
}

TEST_F(DialogTest, StepBarSitsByItsAnchorAndSendsTheStepKeyToItsCommand) {
  Log& log = NewLog();
  TestWork work(view, &log);
  ShowStepButtonBar(view, &work);
  CDlgStepBar* bar = GetStepButtonBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindowVisible());
  CRect anchor, rc;
  view->GetWindowRect(&anchor);
  bar->GetWindowRect(&rc);
  EXPECT_EQ(rc.left, anchor.left + 10);
  EXPECT_EQ(rc.bottom, anchor.bottom - 10);
  CString caption;
  bar->GetDlgItemText(IDC_STEPBAR_BUTTON, caption);
  EXPECT_EQ(caption, CString("F9=步长"));
  // SendMessage returns only after the click has been handled, so the command's record can be read
  // on the next line.
  bar->GetDlgItem(IDC_STEPBAR_BUTTON)->SendMessage(BM_CLICK);
  EXPECT_EQ(work.pressed, std::vector<UINT>{33});
  // Later calls keep the one bar and bind it anew.
  Log& other = NewLog();
  TestWork second(view, &other);
  // With a null view the call still rebinds the bar: the next click reaches only the second
  // command, and the first one's count stays at 1.
  ShowStepButtonBar(nullptr, &second);
  EXPECT_EQ(GetStepButtonBar(), bar);
  bar->GetDlgItem(IDC_STEPBAR_BUTTON)->SendMessage(BM_CLICK);
  EXPECT_EQ(second.pressed, std::vector<UINT>{33});
  EXPECT_EQ(work.pressed.size(), 1u);
  // The bar is bound to a command that lives on this test's stack, so it has to go before that
  // command does.
  DestroyStepButtonBar();
  EXPECT_EQ(GetStepButtonBar(), nullptr);
  DestroyStepButtonBar();  // nothing left to destroy
  work.m_pView = nullptr;
  second.m_pView = nullptr;
}

// This test does not use the fixture, so it installs its own scripted provider and has to put the
// toolkit's back before the local one is destroyed.
TEST(DialogFloats, SetAndGetWithDecimals) {
  platform::CScriptedUi scripted;
  platform::SetUiProvider(&scripted);
  platform::ui::DialogTemplate t;
  t.caption = "数值";
  t.cx = 100;
  t.cy = 40;
  t.style = WS_POPUP | WS_CAPTION;
  t.items = {platform::ui::EditText(1001, 5, 5, 60, 13)};
  CDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(t));
  // The last argument is the number of decimals: 1.25 is written as "1" with none and as "1.250"
  // with three.
  SetDlgItemFloat(&dlg, 1001, 1.25f, 0);
  CString text;
  dlg.GetDlgItemText(1001, text);
  EXPECT_EQ(text, CString("1"));
  SetDlgItemFloat(&dlg, 1001, 1.25f, 3);
  dlg.GetDlgItemText(1001, text);
  EXPECT_EQ(text, CString("1.250"));
  EXPECT_FLOAT_EQ(GetDlgItemFloat(&dlg, 1001), 1.25f);
  dlg.SetDlgItemText(1001, "abc");
  EXPECT_FLOAT_EQ(GetDlgItemFloat(&dlg, 1001), 0.0f);
  dlg.DestroyWindow();
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
}

// --- The whole manager --------------------------------------------------------------------------------------------

TEST_F(DialogTest, AUserZoomsFitsPansSelectsDeletesUndoesAndSetsTheSwitches) {
  db.UndoInit();
  // The drawing gets an undo step of its own. The deletion further down starts another, so a
  // single undo there brings back the lines without also taking away the drawing.
  db.Start();
  CGouJianEx* a = db.DrawLine(1000, 1000, 2000, 1000, 0, 1, 0, 0, 1);
  CGouJianEx* b = db.DrawLine(1200, 1500, 1800, 1500, 0, 1, 0, 0, 1);
  CGouJianEx* c = db.DrawCircle(5000, 3000, 200, 0, 1, 0, 0, 1);
  view->m_bShowGrid = 0;
  // Fit everything, zoom in and out, pan, and go back.
  view->_Svr_ShowAll();
  const float fitted = view->m_coor.GetScale();
  // The objects reach from x = 1000 to 5200, the circle's right edge, which is 4200 units. With
  // the margin that is 4452 units on 200 pixels, about 0.045 pixels per unit; the width, not the
  // height, decides the scale.
  EXPECT_NEAR(fitted, 200.0f / (4200.0f * 1.06f), 1e-6);  // with a margin of 3 % on each side
  view->_Svr_ShowZoomIn();
  EXPECT_NEAR(view->m_coor.GetScale(), fitted * 1.2f, 1e-6);
  view->_Svr_ShowZoomOut();
  EXPECT_NEAR(view->m_coor.GetScale(), fitted, 1e-6);
  // This is a copy, so it keeps the origin from before the pan while the view's own coordinates
  // change.
  const CFCoor beforePan = view->m_coor;
  view->OnMButtonDown(0, CPoint(100, 75));
  view->OnMButtonUp(0, CPoint(130, 75));
  Drain();
  // Dragging 30 pixels to the right moves the origin left by 30 / 0.045, about 668 units, so the
  // drawing follows the pointer.
  EXPECT_NEAR(view->m_coor.m_ptOrigin.x, beforePan.m_ptOrigin.x - 30.0f / fitted, 1.0);
  Send(DTWORK_CANCEL);
  view->_Svr_ShowPre();
  EXPECT_FLOAT_EQ(view->m_coor.m_ptOrigin.x, beforePan.m_ptOrigin.x);
  // Window zoom onto the two lines.
  view->_Svr_ShowRect();
  Click(900, 900);
  Click(2100, 1600);
  // The window is 1200 units wide, from 900 to 2100. At the fitted scale one pixel covers about 22
  // units, so the picked corners are only that exact and the tolerance has to be wide.
  EXPECT_NEAR(view->m_coor.GetScale(), 200.0f / 1200.0f, 0.01);  // corners picked to the pixel
  Send(DTWORK_CANCEL);
  view->_Svr_ShowHighLight(1500.0f, 1000.0f, 100.0f);
  view->UpdateWindow();
  platformtest::WaitForRepaint(*view);  // the view paints
  // The highlight lasts for one paint, so its flag can be checked only after the view has really
  // painted.
  EXPECT_EQ(view->m_bHighLight, 0);
  // A command asks for lines; the user drags a window around both lines and ends the selection.
  std::vector<CGouJianEx*> chosen;
  auto* cmd = new CCmdSimpleSelect(&db, view, draftkit::kTypeLine);
  // The callback captures nothing, and a static local can be used without a capture. It is
  // assigned in a separate statement because a static's initialiser runs only once, and a repeated
  // run would otherwise keep the address of an earlier vector.
  static std::vector<CGouJianEx*>* sink = nullptr;
  sink = &chosen;
  cmd->m_pfnOnSelect = [](CTqDataBase* store, CTqViewMgr*, CCmdSimpleSelect::GouJianList* list) {
    POSITION pos = list->GetHeadPosition();
    while (pos != nullptr) sink->push_back(list->GetNext(pos));
    // The deletion is one undo step.
    store->Start();
    // The pointers are copied out before this call, so the test does not depend on what the
    // deletion does to the list.
    store->DeleteGouJian(*list);
  };
  Start(cmd);
  view->_Svr_EditWSelect();
  // The window from 950 to 2050 and 950 to 1550 encloses both lines completely, and the circle
  // lies far outside it.
  Click(950, 950);
  Click(2050, 1550);
  RightClick();
  ASSERT_EQ(chosen.size(), 2u);
  // Deleting takes the objects out of the store but does not free them: their ids are still read
  // here, and the undo below must bring back the very same pointers.
  EXPECT_EQ(db.FindGouJian(a->get_m_dwGouJianID()), nullptr);
  EXPECT_EQ(db.FindGouJian(b->get_m_dwGouJianID()), nullptr);
  EXPECT_EQ(db.FindGouJian(c->get_m_dwGouJianID()), c);
  view->_Svr_Undo();
  EXPECT_EQ(db.FindGouJian(a->get_m_dwGouJianID()), a);
  EXPECT_EQ(db.FindGouJian(b->get_m_dwGouJianID()), b);
  view->_Svr_Redo();
  EXPECT_EQ(db.FindGouJian(a->get_m_dwGouJianID()), nullptr);
  EXPECT_TRUE(frame.HasHistory("UNDO: 回退一步"));
  EXPECT_TRUE(frame.HasHistory("REDO: 重做一步"));
  // The snap sheet turns grid snap and the coordinate display over.
  Sheet s(view, &db);
  scripted.QueueDialog([&](IModalDialog& run) {
    run.PressButton(IDC_SNAP_GRID);
    run.PressButton(IDC_SNAP_SHOWCOORD);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(IDOK, s.sheet.DoModal());
  EXPECT_EQ(view->m_bSnapGrid, 1);
  EXPECT_EQ(view->m_bShowCoord, 0);
  // Object snap was on and its box was not pressed, so OK must write it back unchanged along with
  // the two switches that were turned over.
  EXPECT_EQ(view->m_bSnapObject, 1);
  EXPECT_EQ(view->IsBusy(), 0);
}

}  // namespace
}  // namespace viewtest
