// Presumed boreholes under the toolkit (xvfb-run): the placing dialog through the frame's command 35838
// (copy source, clones at the clicked survey point, the name rules, deletions of added boreholes only, the
// copy source kept right, delete-all with the layout flag), linking dropped by deletions, the model file
// keeping a name with a comma, the automatic layout 35874 and its width dialog's bounds.

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/geo_fixtures.h"
#include "frame_fixture.h"
#include "stratomill/model_file.h"
#include "stratomill/presumed_boreholes_dialog.h"
#include "widgetry/easy_input.h"

namespace {

using frametest::FrameTest;
using frametest::Start;
using platform::IModalDialog;
using D = CDlgTuiDingZK;

int Count(CStratomillData& model, BYTE type) {
  model.FormGjAry(type);
  return model.m_aryGouJian[type].GetSize();
}
int BoreholeColumns(CStratomillData& model) { return Count(model, kTypeZuanKong3D); }

class PresumedBoreholes : public FrameTest {
 protected:
  /// A project of two strata and the boreholes (name, x, y), all of them survey boreholes, with a plan
  /// origin far from 0 as surveys have.
  void OpenProject(const std::vector<std::tuple<const char*, double, double>>& holes) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    g_pGeoInfo->m_dX0 = 500000.0;
    g_pGeoInfo->m_dY0 = 3500000.0;
    g_pGeoInfo->m_vecDiCeng = {geotest::Stratum(1, 0, 0, "填土"), geotest::Stratum(2, 0, 0, "黏土")};
    for (const auto& h : holes)
      g_pGeoInfo->m_vecZuanKong.push_back(
          geotest::Borehole(std::get<0>(h), std::get<1>(h), std::get<2>(h), 20.0, {{0, 18.0}, {1, 10.0}}));
    g_pGeoInfo->m_nZKCount = static_cast<int>(holes.size());
    g_pGeoInfo->FormZuanKongModel();
    frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
  }
  /// The example survey project as start-up imports it.
  void OpenExample() {
    Start start;
    start.source = EXAMPLE_SURVEY_DB;
    start.project = 1;
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(g_pGeoInfo->m_vecZuanKong.size(), 3u);
    ASSERT_EQ(g_pGeoInfo->m_nZKCount, static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()));
  }

  /// Runs 35838: `body` plays the user in dialog 157, then "确定" ends it (or the close box).
  void RunPresumed(const std::function<void(D&)>& body, bool closeBox = false) {
    bool ran = false;
    ui.QueueDialog([&](IModalDialog& run) {
      EXPECT_EQ(run.DialogTemplateId(), static_cast<UINT>(D::IDD));
      EXPECT_EQ(run.DialogCaption(), CString("布置推定钻孔"));
      D* dlg = dynamic_cast<D*>(run.DialogWindow());
      ASSERT_NE(dlg, nullptr);
      ran = true;
      body(*dlg);
      if (closeBox)
        run.Close();
      else
        run.PressButton(IDCANCEL);
      EXPECT_TRUE(run.IsEnded());
      EXPECT_EQ(run.Result(), IDCANCEL);
    });
    Command(ID_PRESUMED_ZK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }

  static void Select(D& dlg, int index) {
    dlg.m_wndPlan.ClearSelect();
    dlg.m_wndPlan.SelectID(index + 1);
    dlg.SendMessage(WM_KVDXFWND_NOTIFY, KVDXFWND_SELCHANGE, 0);
  }
  static void Press(D& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static CString Text(D& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
  }
  /// Makes borehole `index` the copy source and switches placing on.
  static void StartPlacing(D& dlg, int index) {
    Select(dlg, index);
    Press(dlg, IDOK);
    Press(dlg, D::IDC_PLACE);
    ASSERT_TRUE(dlg.m_bPlacing);
  }
  /// A click on the plan at the client pixel; `name` answers the name input (null: no input expected),
  /// `button` ends it.
  void Click(D& dlg, CPoint pixel, const char* name, int button = IDOK) {
    bool asked = false;
    if (name != nullptr)
      ui.QueueDialog([&, name, button](IModalDialog& run) {
        asked = true;
        EXPECT_EQ(run.DialogCaption(), CString(D::kNameTitle));
        CWnd* edit = run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID);
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(name);
        run.PressButton(button);
      });
    dlg.SendMessage(WM_KVDXFWND_NOTIFY, KVDXFWND_LBUTTON, MAKELPARAM(pixel.x, pixel.y));
    EXPECT_EQ(asked, name != nullptr);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) names.push_back(zk->m_strName.Str());
    return names;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : ui.Boxes()) texts.push_back(b.text.Str());
    return texts;
  }
};

TEST_F(PresumedBoreholes, AClonePlacedAtTheClickedSurveyPoint) {
  OpenProject({{"ZK1", 0.0, 0.0}, {"ZK2", 40.0, 10.0}, {"ZK3", 20.0, 50.0}});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Enabled(ID_PRESUMED_ZK));
  const CPoint pixel(120, 90);
  double px = 0.0, py = 0.0;
  RunPresumed([&](D& dlg) {
    EXPECT_EQ(dlg.m_wndPlan.GetBackColor(), D::kPlanBackground);
    EXPECT_EQ(Text(dlg, D::IDC_COPY_SOURCE), CString("无"));
    EXPECT_FALSE(dlg.GetDlgItem(D::IDC_PLACE)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(D::IDC_ZOOM_IN)->IsWindowVisible());
    // The plan shows each borehole at its survey position under the id list index + 1.
    // (3 m left of the hole its leader line runs.)
    const CPoint zk2 = dlg.m_wndPlan.ModelToClient(500040.0 - 3.0, 3500010.0);
    EXPECT_EQ(dlg.m_wndPlan.HitTest(zk2), 2);

    // Without a copy source, a click adds nothing and "复制选中钻孔" (Enter) asks for a selection.
    Click(dlg, pixel, nullptr);
    Press(dlg, IDOK);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{D::kSelectOne});
    EXPECT_FALSE(dlg.IsEnded());

    // Enter on the plan presses the default button "复制选中钻孔"; the dialog stays open.
    Select(dlg, 1);
    MSG enter{};
    enter.hwnd = dlg.m_wndPlan.m_hWnd;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    dlg.PreTranslateMessage(&enter);
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(dlg.m_nCopyZK, 1);
    EXPECT_EQ(Text(dlg, D::IDC_COPY_SOURCE), CString("ZK2"));
    EXPECT_TRUE(dlg.GetDlgItem(D::IDC_PLACE)->IsWindowEnabled());
    Click(dlg, pixel, nullptr);  // placing is still off

    Press(dlg, D::IDC_PLACE);
    EXPECT_EQ(Text(dlg, D::IDC_PLACE), CString("结束布置"));
    Click(dlg, pixel, "ZK9");
    dlg.m_wndPlan.ClientToModel(pixel, px, py);
    Press(dlg, D::IDC_PLACE);
    EXPECT_EQ(Text(dlg, D::IDC_PLACE), CString("布置钻孔"));
    Click(dlg, pixel, nullptr);
    // The plan was drawn again with the new borehole.
    EXPECT_EQ(dlg.m_wndPlan.HitTest(dlg.m_wndPlan.ModelToClient(px - 3.0, py)), 4);
  });
  ASSERT_EQ(Names(), (std::vector<std::string>{"ZK1", "ZK2", "ZK3", "ZK9"}));
  const CKvGeoZuanKong* source = g_pGeoInfo->m_vecZuanKong[1];
  const CKvGeoZuanKong* copy = g_pGeoInfo->m_vecZuanKong[3];
  EXPECT_DOUBLE_EQ(copy->m_dX, px - 500000.0);
  EXPECT_DOUBLE_EQ(copy->m_dY, py - 3500000.0);
  geotest::ExpectSameLayer(*copy->m_vecDC[1], *source->m_vecDC[1]);
  EXPECT_EQ(copy->m_vecDC.size(), source->m_vecDC.size());
  EXPECT_EQ(copy->m_vecMainDC.size(), 2u);  // its layer lists were made for the project's strata
  // "确定" is the normal end: the survey model is rebuilt and shown with the new borehole.
  ASSERT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  EXPECT_EQ(BoreholeColumns(*g_pGeoInfo->m_pZuanKongData), 4);
  EXPECT_EQ(g_pGeoInfo->m_nZKCount, 3);
}

TEST_F(PresumedBoreholes, NamesEmptyOrTakenAreRefused) {
  OpenProject({{"ZK1", 0.0, 0.0}, {"ZK2", 40.0, 10.0}, {"ZK3", 20.0, 50.0}});
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    const char* name;
    int button;
    const char* message;  // null: accepted (or cancelled without a word)
    bool added;
  };
  const Case cases[] = {
      {"", IDOK, D::kEmptyName, false},       {"ZK3", IDOK, D::kTakenName, false},
      {"zk3", IDOK, nullptr, true},           {"   ", IDOK, nullptr, true},
      {"ZK-1,2", IDOK, nullptr, true},        {"ZK-1,2", IDOK, D::kTakenName, false},
      {"ZK7", IDCANCEL, nullptr, false},
  };
  RunPresumed([&](D& dlg) {
    StartPlacing(dlg, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("name \"") + c.name + "\"");
      ui.ClearRecords();
      const size_t before = g_pGeoInfo->m_vecZuanKong.size();
      Click(dlg, CPoint(60, 60), c.name, c.button);
      EXPECT_EQ(BoxTexts(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{});
      EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), before + (c.added ? 1 : 0));
      if (c.added) {
        EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.back()->m_strName, CString(c.name));
      }
    }
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"ZK1", "ZK2", "ZK3", "zk3", "   ", "ZK-1,2"}));

  // The model file escapes the comma: the name and every later field come back as they were.
  const std::string path = (folder / "presumed.g3d").string();
  ASSERT_EQ(stratomill::SaveModelFile(*g_pGeoInfo, path.c_str()), 1);
  CAppGeoInfo read;
  ASSERT_EQ(stratomill::ReadModelFile(read, path.c_str()), 1);
  ASSERT_EQ(read.m_vecZuanKong.size(), g_pGeoInfo->m_vecZuanKong.size());
  for (size_t i = 0; i < read.m_vecZuanKong.size(); ++i)
    geotest::ExpectSameBorehole(*read.m_vecZuanKong[i], *g_pGeoInfo->m_vecZuanKong[i]);
  EXPECT_EQ(read.m_nZKCount, 3);
}

TEST_F(PresumedBoreholes, OnlyAddedBoreholesAreDeleted) {
  OpenProject({{"ZK1", 0.0, 0.0}, {"ZK2", 40.0, 10.0}, {"ZK3", 20.0, 50.0}});
  ASSERT_FALSE(HasFatalFailure());
  for (const char* name : {"T1", "T2", "T3"})
    g_pGeoInfo->m_vecZuanKong.push_back(geotest::Borehole(name, 10.0, 10.0, 20.0, {{0, 15.0}}));
  frame->m_bAutoTuiDing = 1;
  RunPresumed([&](D& dlg) {
    Press(dlg, D::IDC_DELETE_SELECTED);
    Select(dlg, 0);
    Press(dlg, D::IDC_DELETE_SELECTED);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{D::kSelectOne, D::kSurveyKept}));
    EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), 6u);

    // The copy source "T3" stays the source when an earlier borehole goes.
    Select(dlg, 5);
    Press(dlg, IDOK);
    Select(dlg, 3);
    Press(dlg, D::IDC_DELETE_SELECTED);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ZK1", "ZK2", "ZK3", "T2", "T3"}));
    EXPECT_EQ(dlg.m_nSelZK, -1);
    EXPECT_EQ(dlg.m_nCopyZK, 4);
    EXPECT_EQ(Text(dlg, D::IDC_COPY_SOURCE), CString("T3"));
    // Deleting the source clears it.
    Select(dlg, 4);
    Press(dlg, D::IDC_DELETE_SELECTED);
    EXPECT_EQ(dlg.m_nCopyZK, -1);
    EXPECT_EQ(Text(dlg, D::IDC_COPY_SOURCE), CString("无"));

    // Delete-all: an added source is cleared, the survey boreholes alone stay.
    Select(dlg, 3);
    Press(dlg, IDOK);
    Press(dlg, D::IDC_DELETE_ADDED);
    EXPECT_EQ(dlg.m_nCopyZK, -1);
    EXPECT_EQ(Text(dlg, D::IDC_COPY_SOURCE), CString("无"));
    EXPECT_EQ(dlg.m_wndPlan.HitTest(dlg.m_wndPlan.ModelToClient(500010.0, 3500010.0)), -1);
  });
  EXPECT_EQ(Names(), (std::vector<std::string>{"ZK1", "ZK2", "ZK3"}));
  EXPECT_EQ(frame->m_bAutoTuiDing, 0);  // so the automatic layout may run again

  // A survey copy source is kept by delete-all; the flag comes back as the dialog leaves it.
  frame->m_bAutoTuiDing = 1;
  RunPresumed([&](D& dlg) {
    Select(dlg, 2);
    Press(dlg, IDOK);
    Press(dlg, D::IDC_DELETE_ADDED);
    EXPECT_EQ(dlg.m_nCopyZK, 2);
  });
  EXPECT_EQ(frame->m_bAutoTuiDing, 0);
  frame->m_bAutoTuiDing = 1;
  RunPresumed([](D&) {});
  EXPECT_EQ(frame->m_bAutoTuiDing, 1);
}

TEST_F(PresumedBoreholes, DeletionsDropTheLinking) {
  OpenExample();
  ASSERT_FALSE(HasFatalFailure());
  const int survey = g_pGeoInfo->m_nZKCount;
  for (int button : {static_cast<int>(D::IDC_DELETE_SELECTED), static_cast<int>(D::IDC_DELETE_ADDED)}) {
    SCOPED_TRACE(button);
    // Presumed boreholes take part in the linking; then one of them goes.
    frame->m_bAutoTuiDing = 0;
    ui.QueueDialog([](IModalDialog& run) {
      run.DialogWindow()->SetDlgItemText(CDlgBuKongWidth::IDC_WIDTH, "30");
      run.PressButton(IDOK);
    });
    Command(ID_AUTO_PRESUMED_ZK);
    ASSERT_EQ(g_pGeoInfo->m_vecZuanKong.size(), static_cast<size_t>(3 * survey));
    ui.QueueAnswer(IDNO);
    Command(ID_AUTO_LINKING);
    ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
    ASSERT_FALSE(g_pGeoInfo->m_vecEdgeZK.empty());
    Command(ID_SECTION_EDITOR);
    ASSERT_TRUE(frame->m_wndPouMianBar.IsVisible());
    // The command needs the boreholes shown (the editor's model is shown with it).
    frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
    ASSERT_NE(g_pGeoInfo->MadePouMianModel(), nullptr);
    ASSERT_GT(Count(*g_pGeoInfo->MadePouMianModel(), kTypeDiCeng3D), 0);

    RunPresumed([&](D& dlg) {
      Select(dlg, survey);
      Press(dlg, button);
      EXPECT_LT(g_pGeoInfo->m_vecZuanKong.size(), static_cast<size_t>(3 * survey));
      EXPECT_TRUE(g_pGeoInfo->m_vecTriZK.empty());
      EXPECT_TRUE(g_pGeoInfo->m_vecEdgeZK.empty());
      EXPECT_EQ(g_pGeoInfo->m_pCurTriZK, nullptr);
      EXPECT_EQ(g_pGeoInfo->m_bLinked, 0);
      // The linking-section model was made again: the boreholes left, no panel.
      ASSERT_NE(g_pGeoInfo->MadePouMianModel(), nullptr);
      CStratomillData& sections = *g_pGeoInfo->MadePouMianModel();
      EXPECT_EQ(BoreholeColumns(sections), static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()));
      EXPECT_EQ(Count(sections, kTypeDiCeng3D), 0);
    });
    // The normal end: the section editor closes, the boreholes show.
    EXPECT_FALSE(frame->m_wndPouMianBar.IsVisible());
    EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
    // The survey boreholes alone may be linked again.
    RunPresumed([](D& dlg) { Press(dlg, D::IDC_DELETE_ADDED); });
    ASSERT_EQ(g_pGeoInfo->m_vecZuanKong.size(), static_cast<size_t>(survey));
  }
}

TEST_F(PresumedBoreholes, AutomaticLayoutCopiesEveryBoreholeToBothSides) {
  // x = 10, 5, 3: the line runs from the borehole at 3 to the one at 10.
  OpenProject({{"A", 10.0, 4.0}, {"B", 5.0, 20.0}, {"C", 3.0, 0.0}});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Enabled(ID_AUTO_PRESUMED_ZK));
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(run.DialogTemplateId(), static_cast<UINT>(CDlgBuKongWidth::IDD));
    EXPECT_EQ(run.DialogCaption(), CString("自动布孔宽度范围设置"));
    CString shown;
    run.DialogWindow()->GetDlgItemText(CDlgBuKongWidth::IDC_WIDTH, shown);
    EXPECT_EQ(std::atof(shown.Str().c_str()), 100.0);
    run.DialogWindow()->SetDlgItemText(CDlgBuKongWidth::IDC_WIDTH, "50");
    run.PressButton(IDOK);
  });
  Command(ID_AUTO_PRESUMED_ZK);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "A_L", "A_R", "B_L", "B_R", "C_L", "C_R"}));
  // d = (yC - yA, xA - xC) / |.| = (-4, 7) / sqrt(65): the left of C -> A.
  const double dx = -4.0 / std::sqrt(65.0), dy = 7.0 / std::sqrt(65.0);
  const auto& zk = g_pGeoInfo->m_vecZuanKong;
  for (size_t i = 0; i < 3; ++i) {
    for (int side = 0; side < 2; ++side) {
      const CKvGeoZuanKong* copy = zk[3 + 2 * i + static_cast<size_t>(side)];
      const double s = side == 0 ? 50.0 : -50.0;
      EXPECT_NEAR(copy->m_dX, zk[i]->m_dX + s * dx, 1e-9);
      EXPECT_NEAR(copy->m_dY, zk[i]->m_dY + s * dy, 1e-9);
      EXPECT_EQ(copy->m_vecDC.size(), zk[i]->m_vecDC.size());
    }
  }
  EXPECT_EQ(frame->m_bAutoTuiDing, 1);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);

  // A second run is refused until the added boreholes are deleted.
  Command(ID_AUTO_PRESUMED_ZK);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{CMainFrame::kAutoTuiDingDone});
  EXPECT_EQ(zk.size(), 9u);
  RunPresumed([](D& dlg) { Press(dlg, D::IDC_DELETE_ADDED); }, true);
  EXPECT_EQ(frame->m_bAutoTuiDing, 0);
  EXPECT_EQ(BoreholeColumns(*g_pGeoInfo->m_pZuanKongData), 3);  // the close box ends it as "确定" does
  ui.QueueDialog([](IModalDialog& run) { run.PressButton(IDOK); });
  Command(ID_AUTO_PRESUMED_ZK);
  EXPECT_EQ(zk.size(), 9u);
}

// A model file read asks for the linking-section model without making it; boreholes placed or laid out
// before it is first shown do not reach it: it is made from the boreholes as read, before they change,
// and the view keeps showing the survey boreholes.
TEST_F(PresumedBoreholes, BoreholesAddedAfterAReadDoNotReachTheSectionModelAsRead) {
  enum Adding { kPlaced, kLaidOut };
  for (Adding adding : {kPlaced, kLaidOut}) {
    SCOPED_TRACE(adding == kPlaced ? "placed" : "laid out");
    OpenProject({{"ZK1", 0.0, 0.0}, {"ZK2", 40.0, 10.0}, {"ZK3", 20.0, 50.0}});
    ASSERT_FALSE(HasFatalFailure());
    const std::string path = (folder / "read.g3d").string();
    ASSERT_EQ(stratomill::SaveModelFile(*g_pGeoInfo, path.c_str()), 1);
    ui.QueueFile(path.c_str());
    Command(ID_FILE_READ_G3D);
    ASSERT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(g_pGeoInfo->MadePouMianModel(), nullptr);
    ASSERT_TRUE(g_pGeoInfo->HasPouMianModel());

    if (adding == kPlaced) {
      RunPresumed([&](D& dlg) {
        StartPlacing(dlg, 1);
        Click(dlg, CPoint(120, 90), "ZK9");
      });
    } else {
      ui.QueueDialog([](IModalDialog& run) { run.PressButton(IDOK); });
      Command(ID_AUTO_PRESUMED_ZK);
    }
    ASSERT_GT(g_pGeoInfo->m_vecZuanKong.size(), 3u);
    EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
    ASSERT_NE(g_pGeoInfo->MadePouMianModel(), nullptr);
    EXPECT_EQ(BoreholeColumns(*g_pGeoInfo->MadePouMianModel()), 3);
    EXPECT_EQ(g_pGeoInfo->PouMianModel(), g_pGeoInfo->MadePouMianModel());
    Close();
  }
}

TEST_F(PresumedBoreholes, AutomaticLayoutDoesNothingWithoutALine) {
  struct Case {
    std::vector<std::tuple<const char*, double, double>> holes;
    bool asks;
  };
  const Case cases[] = {{{{"A", 1.0, 1.0}}, false},
                        {{{"A", 5.0, 1.0}, {"B", 5.0, 9.0}}, false},  // one borehole is both ends
                        {{{"A", 1.0, 1.0}, {"B", 5.0, 9.0}}, true}};  // the width is cancelled
  for (const Case& c : cases) {
    OpenProject(c.holes);
    ASSERT_FALSE(HasFatalFailure());
    bool asked = false;
    if (c.asks)
      ui.QueueDialog([&](IModalDialog& run) {
        asked = true;
        run.PressButton(IDCANCEL);
      });
    Command(ID_AUTO_PRESUMED_ZK);
    EXPECT_EQ(asked, c.asks);
    EXPECT_EQ(ui.Events().size(), c.asks ? 1u : 0u);  // no other dialog, no message
    ui.ClearRecords();
    EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), c.holes.size());
    EXPECT_EQ(frame->m_bAutoTuiDing, 0);
    Close();
  }
}

TEST_F(PresumedBoreholes, WidthLimits) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {{"0.05", false}, {"20000", false}, {"0.1", true}, {"10000", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui.ClearRecords();
    CDlgBuKongWidth dlg(frame);
    ui.QueueDialog([&](IModalDialog& run) {
      run.DialogWindow()->SetDlgItemText(CDlgBuKongWidth::IDC_WIDTH, c.text);
      run.PressButton(IDOK);
      EXPECT_EQ(run.IsEnded(), c.accepted);
      EXPECT_EQ(ui.Boxes().size(), c.accepted ? 0u : 1u);
    });
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(dlg.m_dWidth, std::atof(c.text));
    }
  }
}

}  // namespace
