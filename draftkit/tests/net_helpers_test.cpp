// The net-line helpers of regions (ortho points, perimeters, region edges as net lines and back, reading
// angles along arcs, the rectangle test of plates) and the drawing and store helpers (net lines on a
// picture, regions drawn with the pen, numbering, placing a dialog and switching the current store).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftkit/shared/plane_region.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/plate.h"
#include "draftkit/view/net_drawing.h"
#include "draftkit/view/net_region.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "grid_helpers.h"
#include "picture.h"
#include "platform/core/ui_provider.h"
#include "sketchkit/records.h"
#include "view_mgr_fixture.h"
#include "widgetry/dxf_entity.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using HelperTest = viewtest::MgrTest;

void DrainAll() {
  for (int i = 0; i < 20 && platform::ui::DrainPostedMessages() > 0; ++i) {
  }
}

TEST_F(HelperTest, OrthoPointPicksTheAxisBySectorAndOnlyWithTheSwitchOn) {
  const CFPoint first(1000.0f, 1000.0f, 7.0f);
  // The boundaries exactly (the diagonals), and directions just inside each sector.
  struct Offset {
    float dx, dy;
    bool horizontal;
  };
  const Offset cases[] = {{500, 0, true},     {500, 499, true},  {500, 500, false},  {-499, 500, false},
                          {-500, 500, true},  {-500, -499, true}, {-500, -500, false}, {499, -500, false},
                          {500, -500, true},  {500, -1, true},    {0, 500, false},     {0, -500, false}};
  view->m_bOrtho = 1;
  for (const Offset& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const CFPoint second(1000.0f + c.dx, 1000.0f + c.dy, 0.0f);
    const CFPoint q = GetOrthoPoint(view, first, second);
    EXPECT_FLOAT_EQ(q.x, c.horizontal ? second.x : first.x);
    EXPECT_FLOAT_EQ(q.y, c.horizontal ? first.y : second.y);
    EXPECT_FLOAT_EQ(q.z, 7.0f);
  }
  view->m_bOrtho = 0;
  const CFPoint free(1300.0f, 1800.0f, 0.0f);
  const CFPoint q = GetOrthoPoint(view, first, free);
  EXPECT_FLOAT_EQ(q.x, 1300.0f);
  EXPECT_FLOAT_EQ(q.y, 1800.0f);
  EXPECT_FLOAT_EQ(GetOrthoPoint(nullptr, first, free).x, 1300.0f);
}

TEST(NetRegion, EdgesBecomeCounterClockwiseNetLinesForBothBulgeSigns) {
  struct Case {
    float bulge;
    float sx, sy, ex, ey;
  };
  const Case cases[] = {{0.5f, 1000, 0, 0, 0}, {-0.5f, 0, 0, 1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bulge);
    CGjNetLine* l = GetNetLineFromShoot(CFShoot(0, 0, c.bulge), CFShoot(1000, 0, 0));
    EXPECT_EQ(l->m_bArc, 1);
    EXPECT_NEAR(l->m_fArcAngle, -0.5 * 180.0 / kPi, 1e-4);
    EXPECT_FLOAT_EQ(l->m_pStartNode->m_fX, c.sx);
    EXPECT_FLOAT_EQ(l->m_pEndNode->m_fX, c.ex);
    EXPECT_EQ(l->m_pStartNode->m_pDataBase, nullptr);
    // The arc's sweep is twice the bulge, counter-clockwise from start to end.
    EXPECT_NEAR(l->m_fEndAngle - l->m_fStartAngle, 1.0, 1e-4);
    DeleteNetLineObject(l);
  }
  CGjNetLine* straight = GetNetLineFromShoot(CFShoot(0, 0, 0.0f), CFShoot(0, 2000, 0));
  EXPECT_EQ(straight->m_bArc, 0);
  EXPECT_EQ(straight->m_fArcAngle, 0.0f);
  EXPECT_FLOAT_EQ(straight->GetLength(), 2000.0f);
  DeleteNetLineObject(straight);
}

TEST(NetRegion, RegionToNetLinesAndBackGivesTheSameVertices) {
  // A square with a counter-clockwise arc on its top (bulging out) and a clockwise one on its left.
  CFRegion region;
  region.Add(CFShoot(0, 0, 0.0f));
  region.Add(CFShoot(2000, 0, 0.0f));
  region.Add(CFShoot(2000, 2000, -0.4f));
  region.Add(CFShoot(0, 2000, 0.3f));
  CArray<CGjNetLine*, CGjNetLine*> lines;
  CArray<int, int> dirs;
  for (int i = 0; i < region.GetSize(); ++i) {
    CGjNetLine* l = GetNetLineFromShoot(region[i], region[(i + 1) % region.GetSize()]);
    lines.Add(l);
    // The line starts at the vertex unless it was stored from the next vertex (a positive bulge).
    dirs.Add(region[i].c > 0.0f ? 0 : 1);
  }
  CFRegion back;
  back.Add(CFShoot(9, 9, 9.0f));  // emptied first
  GenerateRegion(lines, dirs, back);
  ASSERT_EQ(back.GetSize(), region.GetSize());
  for (int i = 0; i < region.GetSize(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(back[i].x, region[i].x);
    EXPECT_FLOAT_EQ(back[i].y, region[i].y);
    EXPECT_NEAR(back[i].c, region[i].c, 1e-6);
  }
  for (int i = 0; i < lines.GetSize(); ++i) DeleteNetLineObject(lines[i]);
}

TEST(NetRegion, PerimeterCountsArcLengths) {
  CFRegion half;  // half disc of radius 1000: the diameter and the arc back
  half.Add(CFShoot(1000, 0, 0.0f));
  half.Add(CFShoot(-1000, 0, static_cast<float>(-kPi / 2)));
  EXPECT_NEAR(GetZhouChang(half), 2000.0 + 1000.0 * kPi, 0.5);
  CFRegion square(std::vector<CFPoint>{{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}}.data(), 4);
  EXPECT_FLOAT_EQ(GetZhouChang(square), 12000.0f);
  EXPECT_EQ(GetZhouChang(CFRegion()), 0.0f);
}

TEST(NetRegion, ReadingAnglesAlongLinesAndArcs) {
  float s = -9, e = -9, m = -9;
  gridtest::FreeLine up(0, 0, 0, 1000);
  GetArcAngleForTextDisplay(&up.line, s, e, m);
  EXPECT_NEAR(s, kPi / 2, 1e-5);
  EXPECT_NEAR(e, kPi / 2, 1e-5);
  EXPECT_EQ(m, -9.0f);  // not written for a straight line
  gridtest::FreeLine quarter(1000, 0, 0, 1000, 1, -45.0f);  // centre (0, 0), 0 to 90 degrees
  GetArcAngleForTextDisplay(&quarter.line, s, e, m);
  EXPECT_NEAR(s, -kPi / 2, 1e-4);   // 0 lies in [0, pi): a quarter turn less
  EXPECT_NEAR(e, 0.0, 1e-4);        // pi/2 likewise
  EXPECT_NEAR(m, -kPi / 4, 1e-4);
  gridtest::FreeLine lower(-1000, 0, 1000, 0, 1, -90.0f);  // the lower half: 180 to 360 degrees
  GetArcAngleForTextDisplay(&lower.line, s, e, m);
  EXPECT_NEAR(s, kPi + kPi / 2, 1e-4);  // pi is outside [0, pi): a quarter turn more
  EXPECT_NEAR(m, 3 * kPi / 2 + kPi / 2, 1e-4);
}

// A plate whose boundary is the given lines walked from their start nodes.
struct BoundaryPlate {
  CMianGouJian plate;
  std::vector<std::unique_ptr<gridtest::FreeLine>> lines;
  explicit BoundaryPlate(const std::vector<std::vector<float>>& legs) {
    for (const auto& l : legs) {
      lines.push_back(std::make_unique<gridtest::FreeLine>(l[0], l[1], l[2], l[3], l.size() > 4 ? 1 : 0,
                                                            l.size() > 4 ? l[4] : 0.0f));
      plate.m_arBoundary.Add(&lines.back()->line);
      plate.m_arBoundaryDir.Add(1);
    }
  }
};

TEST(NetRegion, RectanglePlatesWithASplitSideAndWithAnArcSide) {
  float l1 = 0, l2 = 0, a = 0;
  // A 4000 x 2000 rectangle whose bottom side is split at its middle: the middle point is passed over.
  BoundaryPlate split({{0, 0, 2000, 0}, {2000, 0, 4000, 0}, {4000, 0, 4000, 2000}, {4000, 2000, 0, 2000},
                       {0, 2000, 0, 0}});
  ASSERT_EQ(IsRectanglePlate(nullptr, &split.plate, l1, l2, a, 1.0f), 1);
  EXPECT_NEAR(l1, 4000.0f, 0.01);
  EXPECT_NEAR(l2, 2000.0f, 0.01);
  EXPECT_NEAR(a, 0.0f, 0.01);
  BoundaryPlate arc({{0, 0, 4000, 0, -10.0f}, {4000, 0, 4000, 2000}, {4000, 2000, 0, 2000}, {0, 2000, 0, 0}});
  l1 = -1;
  EXPECT_EQ(IsRectanglePlate(nullptr, &arc.plate, l1, l2, a, 1.0f), 0);
  EXPECT_EQ(l1, -1.0f);
  // A trapezoid has angles away from 90 and 180: not a rectangle.
  BoundaryPlate trap({{0, 0, 4000, 0}, {4000, 0, 3000, 2000}, {3000, 2000, 0, 2000}, {0, 2000, 0, 0}});
  EXPECT_EQ(IsRectanglePlate(nullptr, &trap.plate, l1, l2, a, 1.0f), 0);
}

TEST(NetDrawing, NetLinesDrawTheirPixelsThroughTheViewTransform) {
  storetest::Picture pic(200, 150, RGB(255, 255, 255));
  DrainAll();
  viewtest::TestMgr* view = new viewtest::TestMgr;
  CFrameWnd* window = new CFrameWnd;
  ASSERT_TRUE(window->Create(nullptr, "View", WS_OVERLAPPEDWINDOW, CRect(40, 40, 400, 360)));
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), window, 1));
  view->m_coor.Init(CFPoint(0.0f, 150.0f, 0.0f), 1.0f, true);  // model (x, y) at pixel (x, 150 - y)
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = pic.dc.SelectObject(&pen);
  DrawNetLine(view, &pic.dc, 10, 20, 110, 20, 0, 0.0f);
  EXPECT_EQ(pic.At(60, 130), RGB(0, 0, 0));
  EXPECT_EQ(pic.At(60, 129), RGB(255, 255, 255));
  pic.Fill(RGB(255, 255, 255));
  // The upper half circle about (100, 50) of radius 40, counter-clockwise from (140, 50) to (60, 50).
  DrawNetLine(view, &pic.dc, 140, 50, 60, 50, 1, -90.0f);
  const CPoint top = view->m_coor.FPtoDP(CFPoint(100, 90, 0));
  const CPoint bottom = view->m_coor.FPtoDP(CFPoint(100, 10, 0));
  auto inked = [&](CPoint p) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (pic.At(p.x + dx, p.y + dy) == RGB(0, 0, 0)) return true;
    return false;
  };
  EXPECT_TRUE(inked(top));
  EXPECT_FALSE(inked(bottom));
  EXPECT_GT(pic.Count(RGB(0, 0, 0)), 100);
  pic.dc.SelectObject(oldPen);
  window->DestroyWindow();
  DrainAll();
}

TEST(NetDrawing, RegionsAreDrawnWithThePenScaledOnTheLayer) {
  CFRegion region;
  region.Add(CFShoot(1000, 0, 0.0f));
  region.Add(CFShoot(-1000, 0, static_cast<float>(-kPi / 2)));
  CPenSGT pen;
  DrawRegion(region, CPenSGT::LT_DASHED, &pen, 10.0f, "EDGE");
  ASSERT_EQ(pen.GetEntityCount(), 2);
  auto* line = dynamic_cast<ACAD_LINE*>(pen.GetEntity(0));
  ASSERT_NE(line, nullptr);
  EXPECT_FLOAT_EQ(line->m_fX1, 100.0f);
  EXPECT_FLOAT_EQ(line->m_fX2, -100.0f);
  EXPECT_STREQ(line->m_szLayer, "EDGE");
  EXPECT_STREQ(line->m_szLType, "DASHED");
  auto* arc = dynamic_cast<ACAD_ARC*>(pen.GetEntity(1));
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(arc->m_fR, 100.0f, 1e-3);
  EXPECT_NEAR(arc->m_fX, 0.0f, 1e-3);
  // The arc runs counter-clockwise from (-1000, 0) to (1000, 0): the lower half.
  EXPECT_NEAR(arc->m_fStartAngle, 180.0f, 1e-2);
  EXPECT_NEAR(arc->m_fEndAngle, 360.0f, 1e-2);
}

TEST(NetDrawing, ComponentsAreNumberedInArrayOrder) {
  CGjNetNode a, b, c;
  CArray<CGouJianEx*, CGouJianEx*> all;
  all.Add(&c);
  all.Add(&a);
  all.Add(&b);
  ReArrangeByFemID(all);
  EXPECT_EQ(c.m_nFemID, 1);
  EXPECT_EQ(a.m_nFemID, 2);
  EXPECT_EQ(b.m_nFemID, 3);
}

TEST_F(HelperTest, SwitchContainerPointsTheViewsAtTheStoreAndKeepsTheShownRectangle) {
  CGridDataBase grid;
  g_pCurDataBase = &db;
  view->m_mapViewPort.SetAt(7, nullptr);
  const CFPoint before = view->m_coor.DPtoFP(CPoint(10, 10));
  SwitchContainer(&grid, 0);  // only the current store changes
  EXPECT_EQ(g_pCurDataBase, &grid);
  EXPECT_EQ(g_pCurGridData, &grid);
  EXPECT_EQ(view->m_pDataBase, &db);
  EXPECT_EQ(view->m_mapViewPort.GetCount(), 1);
  ASSERT_EQ(g_pCurViewMgr, view);
  SwitchContainer(&grid, 1);
  EXPECT_EQ(view->m_pDataBase, &grid);
  EXPECT_EQ(view->m_mapViewPort.GetCount(), 0);
  EXPECT_EQ(grid.m_pFrame, &frame);
  const CFPoint after = view->m_coor.DPtoFP(CPoint(10, 10));
  EXPECT_NEAR(after.x, before.x, 2.0);
  EXPECT_NEAR(after.y, before.y, 2.0);
  view->m_pDataBase = &db;
  g_pCurDataBase = &db;
  grid.m_pFrame = nullptr;
}

TEST_F(HelperTest, PlaceDialogPutsItAtTheViewsUpperRightCorner) {
  platform::CScriptedUi scripted;
  ShowStepButtonBar(nullptr, nullptr);
  CDlgStepBar* bar = GetStepButtonBar();
  ASSERT_NE(bar, nullptr);
  CRect before;
  bar->GetWindowRect(&before);
  PlaceDialog(view, bar);
  CRect v, after;
  view->GetWindowRect(&v);
  bar->GetWindowRect(&after);
  EXPECT_EQ(after.right, v.right);
  EXPECT_EQ(after.top, v.top + 2);
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(after.Height(), before.Height());
  DestroyStepButtonBar();
}

}  // namespace
