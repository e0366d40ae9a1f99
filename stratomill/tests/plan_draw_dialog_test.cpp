// The plan drawing dialog on a small project (plan origin 1000, 2000; three survey boreholes and one added
// borehole; a rectangular site outline over a one-stratum slab model), driven with mouse messages on its
// plan window: captions and drawing button per mode, the plan per mode, snapping to survey boreholes only,
// the right button ending a line, the column sketches (the drawing viewer captured) and the feedback box.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/win_app.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/plan_draw_dialog.h"
#include "stratomill/stratomill_app.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/view_wnds.h"

#include "frame_fixture.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

constexpr double kX0 = 1000.0, kY0 = 2000.0;

/// What the drawing viewer was given: one entry per call, the number of filled bands and the texts.
struct Shown {
  int solids = 0;
  std::vector<std::string> texts;
};
std::vector<Shown>& ShownDrawings() {
  static std::vector<Shown> shown;
  return shown;
}
int RecordShow(DXF* d, int, int) {
  Shown s;
  for (ACAD_ENTITY* e : d->GetEntities()) {
    if (e->GetType() == ACAD_ENTITY_SOLID) ++s.solids;
    if (e->GetType() == ACAD_ENTITY_TEXT) s.texts.push_back(static_cast<ACAD_TEXT*>(e)->m_szText);
  }
  ShownDrawings().push_back(s);
  return 1;
}

CDlgPlanDraw* Dlg(IModalDialog& run) { return static_cast<CDlgPlanDraw*>(run.DialogWindow()); }

LPARAM At(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

void Click(CDlgPlanDraw& d, CPoint p) {
  d.GetPlanWnd()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
  d.GetPlanWnd()->SendMessage(WM_LBUTTONUP, 0, At(p));
}
void RightClick(CDlgPlanDraw& d, CPoint p) { d.GetPlanWnd()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(p)); }
void Move(CDlgPlanDraw& d, CPoint p) { d.GetPlanWnd()->SendMessage(WM_MOUSEMOVE, 0, At(p)); }

/// The pixel of a survey point, shifted.
CPoint PixelOf(CDlgPlanDraw& d, double x, double y, int dx = 0, int dy = 0) {
  const CPoint p = d.SurveyToPixel(x, y);
  return CPoint(p.x + dx, p.y + dy);
}

/// Lines of the colour in the plan drawing.
int Lines(CDlgPlanDraw& d, int colour) {
  int n = 0;
  for (ACAD_ENTITY* e : d.GetPlanWnd()->GetDxf()->GetEntities())
    n += e->GetType() == ACAD_ENTITY_LINE && e->m_nColor == colour;
  return n;
}

class PlanDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    previousShow = SetShowDxfHook(&RecordShow);
    ShownDrawings().clear();
    g_pGeoInfo = project = new CAppGeoInfo;
    project->m_dX0 = kX0;
    project->m_dY0 = kY0;
    const double holes[4][2] = {{10, 10}, {90, 50}, {50, 30}, {30, 20}};
    for (int i = 0; i < 4; ++i) {
      auto* zk = new CKvGeoZuanKong;
      zk->m_strName.Format("ZK%d", i + 1);
      zk->m_dX = holes[i][0];
      zk->m_dY = holes[i][1];
      project->m_vecZuanKong.push_back(zk);
    }
    project->m_nZKCount = 3;  // the fourth was added in the program, not surveyed
    const double ox[4] = {0, 100, 100, 0}, oy[4] = {0, 0, 60, 60}, oz[4] = {5, 5, 5, 5};
    project->m_cOutline = CGeoPolygon(4, ox, oy, oz);

    // A slab of one stratum solid over [0, 100] x [0, 60] x [-20, 5].
    model = project->NewModel();
    ASSERT_NE(frametest::AddBoxSolid(model, project), nullptr);
  }
  void TearDown() override {
    delete model;
    delete project;
    g_pGeoInfo = nullptr;
    SetShowDxfHook(previousShow);
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }
  /// Runs the dialog in the mode with the script; the result of DoModal.
  int Run(CDlgPlanDraw& dlg, int mode, const std::function<void(CDlgPlanDraw&, IModalDialog&)>& script) {
    dlg.m_nMode = mode;
    dlg.m_pGeoInfo = project;
    dlg.m_pModel = model;
    ui.QueueDialog([&](IModalDialog& run) { script(*Dlg(run), run); });
    return static_cast<int>(dlg.DoModal());
  }
  CKvGeoZuanKong* Hole(int i) { return project->m_vecZuanKong[static_cast<size_t>(i)]; }

  CScriptedUi ui;
  ShowDxfHook previousShow = nullptr;
  CAppGeoInfo* project = nullptr;
  CStratomillData* model = nullptr;
};

TEST_F(PlanDraw, CaptionAndDrawingButtonPerMode) {
  const struct {
    int mode;
    const char* caption;
    const char* button;
  } rows[] = {{0, "生成任意剖面(入勘察库)", "图上绘制剖面"},
              {1, "布置场地范围", "布置场地范围"},
              {2, "布置基坑轮廓", "布置基坑轮廓"}};
  for (const auto& row : rows) {
    CDlgPlanDraw dlg;
    Run(dlg, row.mode, [&](CDlgPlanDraw& d, IModalDialog& run) {
      EXPECT_EQ(CString(row.caption), run.DialogCaption()) << row.mode;
      CString text;
      d.GetDlgItemText(CDlgPlanDraw::IDC_DRAW, text);
      EXPECT_EQ(CString(row.button), text) << row.mode;
      d.GetDlgItemText(CDlgPlanDraw::IDC_SKETCH, text);
      EXPECT_EQ(CString("查看任意点柱状简图"), text);
      // The plan window stands over the hidden placeholder, on its light background.
      CRect place, shown;
      d.GetDlgItem(CDlgPlanDraw::IDC_PLAN)->GetWindowRect(&place);
      d.GetPlanWnd()->GetWindowRect(&shown);
      EXPECT_EQ(place, shown);
      EXPECT_EQ(d.GetPlanWnd()->GetBackColor(), RGB(254, 254, 254));
      // Mode 0 shows the boreholes in grey; the others the outline with its survey coordinates.
      std::vector<std::string> texts;
      int outline = 0;
      for (ACAD_ENTITY* e : d.GetPlanWnd()->GetDxf()->GetEntities()) {
        if (e->GetType() == ACAD_ENTITY_TEXT && e->m_nColor == 5) texts.push_back(static_cast<ACAD_TEXT*>(e)->m_szText);
        outline += e->GetType() == ACAD_ENTITY_LINE && e->m_nColor == 1;
      }
      if (row.mode == 0) {
        EXPECT_TRUE(texts.empty());
        EXPECT_EQ(outline, 0);
      } else {
        EXPECT_EQ(texts, (std::vector<std::string>{"1000,2000,5", "1100,2000,5", "1100,2060,5", "1000,2060,5"}));
        EXPECT_EQ(outline, 4);
      }
      run.PressButton(IDCANCEL);
    });
  }
}

TEST_F(PlanDraw, SnapsToSurveyBoreholesOnlyAndRightClickEndsTheLine) {
  CDlgPlanDraw dlg;
  const int result = Run(dlg, 0, [&](CDlgPlanDraw& d, IModalDialog& run) {
    run.PressButton(CDlgPlanDraw::IDC_DRAW);
    ASSERT_EQ(d.m_nState, 1);
    EXPECT_TRUE(d.GetPlanWnd()->GetDrawingFlag());
    // 3 and 4 pixels off the first borehole: the vertex lies on it exactly.
    Click(d, PixelOf(d, kX0 + 10, kY0 + 10, 3, 4));
    // The added borehole is not snapped to, even when clicked right on it.
    Click(d, PixelOf(d, kX0 + 30, kY0 + 20));
    // 10 pixels off the second survey borehole: too far.
    Click(d, PixelOf(d, kX0 + 90, kY0 + 50, 10, 0));
    // The right button ends the line and keeps it; a further click adds nothing.
    RightClick(d, PixelOf(d, kX0 + 50, kY0 + 30));
    EXPECT_EQ(d.m_nState, 0);
    EXPECT_EQ(d.m_bFeedback, 0);
    EXPECT_FALSE(d.GetPlanWnd()->GetDrawingFlag());
    Click(d, PixelOf(d, kX0 + 50, kY0 + 30));
    // An open line in mode 0: two segments for three vertices.
    EXPECT_EQ(Lines(d, 6), 2);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(dlg.m_Polygon.GetVertexCount(), 3);
  ASSERT_EQ(dlg.m_aZuanKong.GetSize(), 3);
  EXPECT_EQ(dlg.m_Polygon.GetVertex(0).x, kX0 + 10);
  EXPECT_EQ(dlg.m_Polygon.GetVertex(0).y, kY0 + 10);
  EXPECT_EQ(dlg.m_Polygon.GetVertex(0).z, 0.0);
  EXPECT_EQ(dlg.m_aZuanKong[0], Hole(0));
  EXPECT_EQ(dlg.m_aZuanKong[1], nullptr);
  EXPECT_NEAR(dlg.m_Polygon.GetVertex(1).x, kX0 + 30, 1.0);
  EXPECT_NEAR(dlg.m_Polygon.GetVertex(1).y, kY0 + 20, 1.0);
  EXPECT_EQ(dlg.m_aZuanKong[2], nullptr);
}

TEST_F(PlanDraw, ClosedFigureInModeOneAndANewDrawingStartsAfresh) {
  CDlgPlanDraw dlg;
  Run(dlg, 1, [&](CDlgPlanDraw& d, IModalDialog& run) {
    run.PressButton(CDlgPlanDraw::IDC_DRAW);
    // No snapping outside mode 0: a click on a borehole is a free point.
    Click(d, PixelOf(d, kX0 + 10, kY0 + 10));
    Click(d, PixelOf(d, kX0 + 60, kY0 + 40));
    EXPECT_EQ(d.m_aZuanKong[0], nullptr);
    // Two vertices: there and back.
    EXPECT_EQ(Lines(d, 6), 2);
    // The buttons do nothing while drawing.
    run.PressButton(CDlgPlanDraw::IDC_DRAW);
    run.PressButton(CDlgPlanDraw::IDC_SKETCH);
    EXPECT_EQ(d.m_nState, 1);
    EXPECT_EQ(d.m_Polygon.GetVertexCount(), 2);
    Click(d, PixelOf(d, kX0 + 60, kY0 + 10));
    EXPECT_EQ(Lines(d, 6), 3);
    RightClick(d, CPoint(5, 5));
    // Drawing again empties the line first.
    run.PressButton(CDlgPlanDraw::IDC_DRAW);
    EXPECT_EQ(d.m_Polygon.GetVertexCount(), 0);
    EXPECT_EQ(d.m_aZuanKong.GetSize(), 0);
    EXPECT_EQ(Lines(d, 6), 0);
    run.PressButton(IDCANCEL);
  });
}

TEST_F(PlanDraw, SketchesAtABoreholeInsideAndOutsideTheOutline) {
  CDlgPlanDraw dlg;
  Run(dlg, 0, [&](CDlgPlanDraw& d, IModalDialog& run) {
    // At a survey borehole: its own sketch, with its survey coordinates.
    run.PressButton(CDlgPlanDraw::IDC_SKETCH);
    ASSERT_EQ(d.m_nState, 2);
    Click(d, PixelOf(d, kX0 + 90, kY0 + 50, 2, -2));
    ASSERT_EQ(ShownDrawings().size(), 1u);
    EXPECT_EQ(d.m_nState, 0);
    EXPECT_FALSE(d.GetPlanWnd()->GetDrawingFlag());
    run.PressButton(IDCANCEL);
  });
  CDlgPlanDraw site;
  Run(site, 1, [&](CDlgPlanDraw& d, IModalDialog& run) {
    // Outside the outline (the window's corner, in the margin round it): nothing shown, still waiting.
    run.PressButton(CDlgPlanDraw::IDC_SKETCH);
    Click(d, CPoint(2, 2));
    EXPECT_EQ(ShownDrawings().size(), 1u);
    EXPECT_EQ(d.m_nState, 2);
    // Inside, away from the boreholes: the virtual borehole of the model, one layer from 5 down to -20.
    Click(d, PixelOf(d, kX0 + 70, kY0 + 20));
    ASSERT_EQ(ShownDrawings().size(), 2u);
    EXPECT_EQ(ShownDrawings()[1].solids, 1);
    bool top = false, bottom = false;
    for (const std::string& t : ShownDrawings()[1].texts) {
      top = top || t.find("5.000") != std::string::npos;
      bottom = bottom || t.find("-20.000") != std::string::npos;
    }
    EXPECT_TRUE(top && bottom);
    EXPECT_EQ(d.m_nState, 0);
    run.PressButton(IDCANCEL);
  });
}

TEST_F(PlanDraw, FeedbackBoxFollowsTheCursor) {
  CDlgPlanDraw dlg;
  Run(dlg, 0, [&](CDlgPlanDraw& d, IModalDialog& run) {
    CRect client;
    d.GetPlanWnd()->GetClientRect(&client);
    // Off: a move draws nothing.
    Move(d, CPoint(100, 150));
    EXPECT_TRUE(d.m_rcFeedback.IsRectEmpty());
    // The middle button switches it on: the box to the upper right of the cursor, the point's coordinates.
    d.GetPlanWnd()->SendMessage(WM_MBUTTONDOWN, 0, At(CPoint(100, 150)));
    ASSERT_EQ(d.m_bFeedback, 1);
    const CRect idle = d.m_rcFeedback;
    EXPECT_EQ(idle.left, 110);
    EXPECT_EQ(idle.bottom, 140);
    double x = 0, y = 0;
    d.GetPlanWnd()->ClientToModel(CPoint(100, 150), x, y);
    CString expected;
    expected.Format("(%.3f, %.3f)\n", x, y);
    EXPECT_EQ(d.m_strFeedback, expected);

    // Drawing: the anchor moves 5 right and 5 up and the text asks for the right button.
    run.PressButton(CDlgPlanDraw::IDC_DRAW);
    Move(d, CPoint(120, 160));
    EXPECT_EQ(d.m_rcFeedback.left, 135);
    EXPECT_EQ(d.m_rcFeedback.bottom, 145);
    EXPECT_NE(d.m_strFeedback.Find("鼠标右键结束"), -1);
    // Near a survey borehole the box sits at the borehole.
    const CPoint hole = PixelOf(d, kX0 + 10, kY0 + 10);
    Move(d, CPoint(hole.x + 3, hole.y + 3));
    EXPECT_EQ(d.m_rcFeedback.left, hole.x + 15);
    EXPECT_EQ(d.m_rcFeedback.bottom, hole.y - 15);
    EXPECT_EQ(d.m_strFeedback, CString("(1010.000, 2010.000)\n鼠标右键结束"));
    // At the right edge the box goes to the left of the anchor, at the top below it.
    Move(d, CPoint(client.right - 4, 3));
    EXPECT_EQ(d.m_rcFeedback.right, client.right + 1 - 10);
    EXPECT_EQ(d.m_rcFeedback.top, -2 + 10);
    EXPECT_GT(d.m_rcFeedback.Width(), 0);
    EXPECT_GT(d.m_rcFeedback.Height(), 0);
    run.PressButton(IDCANCEL);
  });
}

}  // namespace
