// The component base, snap switches, background grid and the retained primitives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "draftkit/services/view_services.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/graph_entity.h"
#include "picture.h"

using storetest::Picture;
using storetest::PlanCoor;

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlack = RGB(0, 0, 0);

// A component with a settable sort point, grip points and status colours.
class TestGj : public CGouJianEx {
 public:
  CFPoint sort{0.0f, 0.0f, 0.0f};
  std::vector<CFPoint> grips;
  int DrawGraph(CDrawGraph* g) override {
    g->Draw_Line(10.0f, 10.0f, 90.0f, 10.0f, 1.0f, 'L');
    return 1;
  }
  CFPoint GetSortPoint() override { return sort; }
  int GetJiaDian(CFPointArray& pts) override {
    for (const CFPoint& p : grips) pts.Add(p);
    return static_cast<int>(grips.size());
  }
  void GetDrawInfo(unsigned char status, char part, COLORREF& color, int&) override {
    if (part == 'L') color = status == 1 ? kGreen : kRed;
  }
};

}  // namespace

// ---- Component base ------------------------------------------------------------------------------------

TEST(ComponentBase, ComparatorsAndCopies) {
  TestGj a, b;
  a.sort = CFPoint(10.0f, 1050.0f, 0.0f);
  b.sort = CFPoint(5.0f, 1000.0f, 0.0f);
  EXPECT_EQ(CGouJianEx::GreaterThanX(&a, &b), 1);
  EXPECT_EQ(CGouJianEx::GreaterThanX(&b, &a), 0);
  // y 50 apart: one row, neither is greater.
  EXPECT_EQ(CGouJianEx::GreaterThanY(&a, &b), 0);
  EXPECT_EQ(CGouJianEx::GreaterThanY(&b, &a), 0);
  a.sort.y = 1051.0f;
  EXPECT_EQ(CGouJianEx::GreaterThanY(&a, &b), 1);
  EXPECT_EQ(CGouJianEx::GreaterThanY(&b, &a), 0);
  a.m_dwGouJianNO = 0x80000000u;
  b.m_dwGouJianNO = 1;
  EXPECT_EQ(CGouJianEx::GreaterThanBH(&a, &b), 1);  // unsigned
  a.m_nFemID = -1;
  b.m_nFemID = 0;
  EXPECT_EQ(CGouJianEx::GreaterThanFEM_ID(&a, &b), 0);  // signed

  CGouJianEx base;
  EXPECT_EQ(base.m_bSaveUndo, 1);
  EXPECT_EQ(base.m_pDrawGraph, nullptr);
  a.m_dwGouJianID = 0x04000007u;
  a.m_dwKey = 99;
  a.m_byteStatus = 1;
  a.GetDrawGraph()->Draw_Point(1.0f, 2.0f);
  CGouJianEx copy(a);
  EXPECT_EQ(copy.m_pDrawGraph, nullptr);  // starts without a cached list
  EXPECT_EQ(copy.m_dwGouJianID, 0x04000007u);
  EXPECT_EQ(copy.m_dwKey, 99u);
  EXPECT_EQ(copy.m_byteStatus, 1);
  CGouJianEx assigned;
  assigned.GetDrawGraph()->Draw_Point(0.0f, 0.0f);
  assigned = a;
  EXPECT_EQ(assigned.m_pDrawGraph, nullptr);  // its own list is gone
  EXPECT_EQ(assigned.m_nFemID, -1);
}

TEST(ComponentBase, HiddenComponentsDrawNothingAndAreOnlyIndexed) {
  Picture pic(100, 100, kBlack);
  CFCoor coor = PlanCoor(100);
  TestGj gj;
  gj.ReDraw(nullptr);
  const CFRect all(0.0f, 0.0f, 100.0f, 100.0f);
  gj.m_byteStatus = 2;
  EXPECT_EQ(gj.Draw(&pic.dc, &coor), 0);
  EXPECT_EQ(pic.Count(kBlack), 100 * 100);
  EXPECT_EQ(gj.HitTest(all, 1), 0);
  EXPECT_EQ(gj.HitTest(RegionOfRect(all), 0), 0);
  EXPECT_EQ(gj.IndexHitTest(all, 1), 1);
  gj.m_byteStatus = 0;
  EXPECT_EQ(gj.HitTest(all, 1), 1);
  EXPECT_EQ(gj.Draw(&pic.dc, &coor), 1);
  EXPECT_EQ(pic.At(50, 90), kRed);  // the owner's colour for status 0

  // Selected: the status colour; with no grip points nothing else is drawn.
  Picture sel(100, 100, kBlack);
  gj.m_byteStatus = 1;
  gj.Draw(&sel.dc, &coor);
  EXPECT_EQ(sel.At(50, 90), kGreen);
  EXPECT_EQ(sel.Count(kGreen), pic.Count(kRed));
  // A list that keeps its own colours ignores the owner's status colours.
  Picture own(100, 100, kBlack);
  gj.GetDrawGraph()->m_bOwnColor = 1;
  gj.GetDrawGraph()->GetAt(0)->SetColor(RGB(0, 0, 255));
  gj.Draw(&own.dc, &coor);
  EXPECT_EQ(own.At(50, 90), RGB(0, 0, 255));
  gj.GetDrawGraph()->m_bOwnColor = 0;
  // A grip point: a blue 7 x 7 marker with a grey outline, included in the extent.
  gj.grips.push_back(CFPoint(50.0f, 50.0f, 0.0f));
  gj.Draw(&sel.dc, &coor);
  EXPECT_EQ(sel.At(50, 50), RGB(0, 0, 255));
  EXPECT_EQ(sel.At(47, 47), RGB(128, 128, 128));
  EXPECT_EQ(sel.At(53, 53), RGB(128, 128, 128));
  EXPECT_EQ(sel.At(54, 54), kBlack);
  const CFRect ext = gj.GetFrect();
  EXPECT_EQ(ext.y2, 50.0f);
  EXPECT_EQ(ext.x1, 10.0f);
}

namespace {

// A view that records which components asked to be erased.
class RecordingView : public CTqViewServices {
 public:
  CFCoor& GetViewCoor() override { return coor; }
  ViewPortMap& GetViewPortMap() override { return map; }
  GouJianList* GetSelectedList() override { return &selected; }
  int IsBaseMapDirty() const override { return 0; }
  void SetBaseMapDirty(int) override {}
  void InvalidateView(int) override {}
  void ReGenObject(CGouJianEx* gj) override { regenerated.push_back(gj); }
  CDC* GetMeasureDC() override { return nullptr; }
  void ReleaseMeasureDC(CDC*) override {}
  CFCoor coor;
  ViewPortMap map;
  GouJianList selected;
  std::vector<CGouJianEx*> regenerated;
};

}  // namespace

TEST(ComponentBase, ReGenErasesThroughTheViewAndRefillsTheList) {
  RecordingView view;
  TestGj gj;
  EXPECT_EQ(gj.ReGen(&view), 1);
  EXPECT_EQ(gj.ReDraw(&view), 1);
  ASSERT_EQ(view.regenerated.size(), 2u);
  EXPECT_EQ(view.regenerated[0], &gj);
  EXPECT_EQ(gj.GetDrawGraph()->GetCount(), 1);  // refilled, not appended to
  // A component that draws only itself keeps no primitives; one that also draws its list refills it.
  gj.m_bDrawSelf = 1;
  gj.GetDrawGraph()->RemoveAll();
  gj.ReDraw(&view);
  EXPECT_EQ(gj.GetDrawGraph()->GetCount(), 0);
  gj.m_bDrawSelfWithGraph = 1;
  gj.ReDraw(&view);
  EXPECT_EQ(gj.GetDrawGraph()->GetCount(), 1);
  EXPECT_EQ(view.regenerated.size(), 4u);
  gj.ClearDrawGraph();
  EXPECT_EQ(gj.m_pDrawGraph, nullptr);
}

TEST(ComponentBase, SnapSwitches) {
  TestGj gj;
  gj.m_dwGouJianID = 0x04000001u;
  gj.ReDraw(nullptr);
  CFPointArray pts;
  CSnapKindArray kinds;
  pts.Add(CFPoint(7.0f, 7.0f, 0.0f));
  EXPECT_EQ(gj.QueryAbsSnapPoint(SNAP_ALL, pts, kinds), 1);
  EXPECT_EQ(pts.GetSize(), 5);
  EXPECT_EQ(kinds.GetSize(), 5);

  DisableSnap(4);
  CFPointArray untouched;
  CSnapKindArray untouchedKinds;
  untouched.Add(CFPoint(1.0f, 2.0f, 3.0f));
  untouchedKinds.Add(77);
  EXPECT_EQ(gj.QueryAbsSnapPoint(SNAP_ALL, untouched, untouchedKinds), 0);
  EXPECT_EQ(untouched.GetSize(), 1);
  EXPECT_EQ(untouched[0].x, 1.0f);
  EXPECT_EQ(untouchedKinds[0], 77);
  EXPECT_EQ(IsSnapEnabled(4), 0);
  EnableSnap(4);
  EXPECT_EQ(IsSnapEnabled(4), 1);

  for (int t : {0, 256, -1}) {
    DisableSnap(t);
    EXPECT_EQ(IsSnapEnabled(t), 0);
  }
  EXPECT_EQ(g_nSnapEnabled[0], 1);  // type 0 is never switched
  EXPECT_EQ(IsSnapEnabled(255), 1);
  EXPECT_EQ(IsSnapEnabled(1), 1);
}

// ---- Background grid ------------------------------------------------------------------------------------

TEST(BackgroundGrid, SpacingLists) {
  struct Case {
    const char* text;
    int ok;
    std::vector<float> spans;
  };
  const std::vector<Case> cases = {
      {"6.0*10", 1, std::vector<float>(10, 6000.0f)},
      {"3.5", 1, {3500.0f}},
      {"6*0", 1, {}},
      {"*5", 0, {}},
      {"6*", 0, {}},
      {"2 1.5*2 *3 4", 0, {2000.0f, 1500.0f, 1500.0f}},  // spans before the bad unit stay
      {"1*100", 1, std::vector<float>(100, 1000.0f)},
      {"1*2 6*101", 0, {1000.0f, 1000.0f}},  // more than 100 spans in one unit fails
      {"abc", 1, {0.0f}},
  };
  CBackgrnd grid;
  for (const Case& c : cases) {
    CFloatArray spans;
    EXPECT_EQ(grid.Get_Kua_Data(c.text, spans), c.ok) << c.text;
    ASSERT_EQ(spans.GetSize(), static_cast<int>(c.spans.size())) << c.text;
    for (int i = 0; i < spans.GetSize(); ++i) EXPECT_EQ(spans[i], c.spans[i]) << c.text;
  }
  CFloatArray spans;
  EXPECT_EQ(grid.GetJianJu(3, spans), 1);
  EXPECT_EQ(spans.GetSize(), 0);
  // A list longer than 1999 bytes is cut; a GBK character on the limit goes whole.
  std::string longList(1997, ' ');
  longList += "中1";
  grid.m_strSpanX = longList.c_str();
  EXPECT_EQ(grid.GetJianJu(0, spans), 1);
  EXPECT_EQ(spans.GetSize(), 1);  // the character is kept as a unit of its own, the "1" is cut off
}

TEST(BackgroundGrid, ExtentPlanAnd3D) {
  CBackgrnd grid;
  CFCoor coor;  // plan view: the projection keeps x and y
  grid.m_bPlanOnly = 1;
  grid.m_strSpanZ = "2*3";
  CFRect r = grid.GetFrect(&coor);
  EXPECT_EQ(r, CFRect(0.0f, 0.0f, 60000.0f, 60000.0f));
  grid.m_fOriginX = -1000.0f;
  grid.m_strSpanY = "-1*2";
  r = grid.GetFrect(&coor);
  EXPECT_EQ(r, CFRect(-1000.0f, -2000.0f, 59000.0f, 0.0f));
  // A side view (beta 0) shows z upward: the Z list counts outside plan mode only.
  CFCoor side(CFPoint(0.0f, 0.0f, 0.0f), 1.0f, true);
  grid.m_bPlanOnly = 0;
  r = grid.GetFrect(&side);
  EXPECT_EQ(r.y1, 0.0f);
  EXPECT_EQ(r.y2, 6000.0f);
  grid.m_bPlanOnly = 1;
  EXPECT_EQ(grid.GetFrect(&side).y2, 0.0f);
}

TEST(BackgroundGrid, DotsOnlyOverBackgroundAndOnlyInsideTheClipBox) {
  const COLORREF back = g_cTqProfile.m_crBackground, dot = g_cTqProfile.m_crGrid;
  CBackgrnd grid;
  grid.m_bPlanOnly = 1;
  grid.m_strSpanX = "0.01*10";  // 10 mm apart, 11 columns
  grid.m_strSpanY = "0.01*10";
  Picture pic(120, 120, back);
  CFCoor coor = PlanCoor(110);
  pic.dc.SetPixel(50, 60, kRed);  // a drawn component where a dot would go
  grid.Draw(&pic.dc, &coor, 0);
  EXPECT_EQ(pic.At(0, 110), dot);
  EXPECT_EQ(pic.At(100, 10), dot);
  EXPECT_EQ(pic.At(50, 60), kRed);
  EXPECT_EQ(pic.Count(dot), 11 * 11 - 1);
  // Erasing takes away only grid pixels.
  pic.dc.SetPixel(25, 25, dot);  // off the lattice: not a dot, so erasing leaves it
  pic.dc.SetPixel(30, 30, kGreen);
  grid.Draw(&pic.dc, &coor, 1);
  EXPECT_EQ(pic.At(50, 60), kRed);
  EXPECT_EQ(pic.At(30, 30), kGreen);
  EXPECT_EQ(pic.Count(dot), 1);

  // A huge lattice far beyond the picture: only the points on the picture are touched.
  Picture big(120, 120, back);
  grid.m_strSpanX = "0.01*100 0.01*100 0.01*100 0.01*100 0.01*100";
  grid.m_strSpanY = "0.01*100 0.01*100 0.01*100";
  grid.m_fOriginX = -200.0f;
  grid.Draw(&big.dc, &coor, 0);
  EXPECT_EQ(big.Count(dot), 12 * 12);  // x and y = 0..110 step 10 on the picture
  EXPECT_EQ(big.At(0, 110), dot);
}

TEST(BackgroundGrid, AxisLinesIn3DMode) {
  const COLORREF back = g_cTqProfile.m_crBackground, dot = g_cTqProfile.m_crGrid;
  CBackgrnd grid;
  grid.m_bPlanOnly = 0;
  grid.m_strSpanX = "0.05*2";
  grid.m_strSpanY = "0.05*2";
  grid.m_strSpanZ = "0*0";
  Picture pic(120, 120, back);
  CFCoor coor = PlanCoor(110);
  grid.Draw(&pic.dc, &coor, 0);
  // Lines along the lattice rows and columns through the origin: the x axis and the y axis at least.
  EXPECT_EQ(pic.At(25, 110), dot);
  EXPECT_EQ(pic.At(0, 85), dot);
  EXPECT_EQ(pic.At(50, 85), dot);  // column x = 50 runs from y = 0 to y = 100
  EXPECT_EQ(pic.At(25, 60), dot);   // row y = 50 runs from x = 0 to x = 100
  EXPECT_EQ(pic.At(25, 85), back);  // between the lines
  grid.m_bPlanOnly = 1;
  Picture plan(120, 120, back);
  grid.Draw(&plan.dc, &coor, 0);
  EXPECT_EQ(plan.Count(dot), 9);
}

// ---- Primitives ----------------------------------------------------------------------------------------

namespace {

// One primitive of each kind around (50, 50), each within (40, 40)-(60, 60).
void AddEveryKind(CDrawGraph& g) {
  g.Set_Locator(CFRect(40.0f, 40.0f, 60.0f, 60.0f));
  g.Draw_Point(45.0f, 50.0f);
  g.Draw_Line(40.0f, 40.0f, 60.0f, 60.0f);
  g.Draw_Arc(50.0f, 50.0f, 10.0f, 0.0f, 180.0f);
  g.Draw_Circle(50.0f, 50.0f, 10.0f);
  CFPointArray square;
  square.Add(CFPoint(40.0f, 40.0f, 0.0f));
  square.Add(CFPoint(60.0f, 40.0f, 0.0f));
  square.Add(CFPoint(60.0f, 60.0f, 0.0f));
  square.Add(CFPoint(40.0f, 60.0f, 0.0f));
  g.Draw_PolyLineRgn(square);
  g.Draw_CircleRgn(50.0f, 50.0f, 10.0f);
  g.Draw_Text(40.0f, 60.0f, 20.0f, 0.0f, "AB");
}

}  // namespace

TEST(Primitives, HitTestsPerKind) {
  CDrawGraph g;
  AddEveryKind(g);
  ASSERT_EQ(g.GetCount(), 8);
  const CFRect inside(0.0f, 0.0f, 100.0f, 100.0f), crossing(50.5f, 0.0f, 100.0f, 100.0f),
      outside(200.0f, 200.0f, 300.0f, 300.0f);
  for (int i = 0; i < g.GetCount(); ++i) {
    CGraphEntity* e = g.GetAt(i);
    EXPECT_EQ(e->GetGraphType(), static_cast<DWORD>(i));
    const bool point = e->GetGraphType() == 1;  // a point is never crossed
    for (int form = 0; form < 2; ++form) {
      const auto hit = [&](const CFRect& r, int mode) {
        return form == 0 ? e->HitTest(r, mode) : e->HitTest(RegionOfRect(r), mode);
      };
      EXPECT_EQ(hit(inside, 1), 1) << i;
      EXPECT_EQ(hit(inside, 0), 1) << i;
      EXPECT_EQ(hit(crossing, 1), 0) << i;
      EXPECT_EQ(hit(crossing, 0), point ? 0 : 1) << i;
      EXPECT_EQ(hit(outside, 1), 0) << i;
      EXPECT_EQ(hit(outside, 0), 0) << i;
    }
  }
  EXPECT_EQ(g.HitTest(inside, 1), 1);
  EXPECT_EQ(g.HitTest(crossing, 1), 0);
  EXPECT_EQ(g.HitTest(crossing, 0), 1);
  EXPECT_EQ(g.HitTest(outside, 0), 0);
  CDrawGraph empty;
  EXPECT_EQ(empty.HitTest(outside, 1), 1);
  EXPECT_EQ(empty.HitTest(inside, 0), 0);
  EXPECT_EQ(empty.GetFrect(), CFRect(0.0f, 0.0f, 0.0f, 0.0f));
  // A point is found by a rectangle only when its position lies in it.
  CGraph_Point p;
  p.m_fX = 10.0f;
  p.m_fY = 10.0f;
  EXPECT_EQ(p.HitTest(CFRect(10.0f, 10.0f, 20.0f, 20.0f), 1), 1);
  EXPECT_EQ(p.HitTest(CFRect(10.5f, 8.0f, 20.0f, 20.0f), 0), 0);
}

TEST(Primitives, Extents) {
  CDrawGraph g;
  AddEveryKind(g);
  const CFRect expected[8] = {CFRect(40, 40, 60, 60), CFRect(43, 48, 47, 52), CFRect(40, 40, 60, 60),
                              CFRect(40, 50, 60, 60), CFRect(40, 40, 60, 60), CFRect(40, 40, 60, 60),
                              CFRect(40, 40, 60, 60), CFRect(40, 40, 60, 60)};
  for (int i = 0; i < 8; ++i) {
    const CFRect r = g.GetAt(i)->GetFrect();
    EXPECT_NEAR(r.x1, expected[i].x1, 1e-4) << i;
    EXPECT_NEAR(r.y1, expected[i].y1, 1e-4) << i;
    EXPECT_NEAR(r.x2, expected[i].x2, 1e-4) << i;
    EXPECT_NEAR(r.y2, expected[i].y2, 1e-4) << i;
  }
  EXPECT_EQ(g.GetFrect(), CFRect(40, 40, 60, 60));
  // An arc whose end lies below its start is measured counter-clockwise from start to end: 270 to 90
  // passes 0 degrees.
  CGraph_Arc arc;
  arc.m_fR = 10.0f;
  arc.m_fStartAngle = 270.0f;
  arc.m_fEndAngle = 90.0f;
  const CFRect r = arc.GetFrect();
  EXPECT_NEAR(r.x1, 0.0f, 1e-4);
  EXPECT_NEAR(r.x2, 10.0f, 1e-4);
  EXPECT_NEAR(r.y1, -10.0f, 1e-4);
  EXPECT_NEAR(r.y2, 10.0f, 1e-4);
}

TEST(Primitives, SnapPointsPerKindAndBits) {
  const auto query = [](CGraphEntity& e, UINT bits) {
    CFPointArray pts;
    CSnapKindArray kinds;
    e.QueryAbsSnapPoint(bits, pts, kinds);
    std::vector<std::pair<CFPoint, int>> out;
    for (int i = 0; i < pts.GetSize(); ++i) out.emplace_back(pts[i], kinds[i]);
    return out;
  };
  CGraph_Line line;  // (0, 0) to (100, 100)
  auto s = query(line, SNAP_ALL);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].second, static_cast<int>(SNAP_END));
  EXPECT_EQ(s[1].first.x, 100.0f);
  EXPECT_EQ(s[2].second, static_cast<int>(SNAP_MIDDLE));
  EXPECT_EQ(s[2].first.x, 50.0f);
  EXPECT_EQ(s[3].second, static_cast<int>(SNAP_THIRD));
  EXPECT_EQ(s[3].first.x, 100.0f * 0.33333334f);
  EXPECT_EQ(s[4].first.x, 100.0f * 0.6666667f);
  EXPECT_EQ(query(line, SNAP_END).size(), 2u);
  EXPECT_EQ(query(line, SNAP_CENTER | SNAP_QUADRANT).size(), 0u);

  CGraph_Point point;
  EXPECT_EQ(query(point, 0).size(), 1u);  // whatever the bits

  struct ArcCase {
    float start, end;
    std::vector<CFPoint> quadrants;
  };
  const std::vector<ArcCase> arcs = {
      {0.0f, 90.0f, {CFPoint(100, 0, 0), CFPoint(0, 100, 0)}},
      {0.00005f, 45.0f, {CFPoint(100, 0, 0)}},                       // start within 0.0001 of 0
      {10.0f, 359.99995f, {CFPoint(100, 0, 0), CFPoint(0, 100, 0), CFPoint(-100, 0, 0), CFPoint(0, -100, 0)}},
      {300.0f, 420.0f, {CFPoint(100, 0, 0)}},                        // across 0 degrees
      {100.0f, 170.0f, {}},
      {90.0f, 270.0f, {CFPoint(0, 100, 0), CFPoint(-100, 0, 0), CFPoint(0, -100, 0)}},
  };
  for (const ArcCase& c : arcs) {
    CGraph_Arc arc;
    arc.m_fStartAngle = c.start;
    arc.m_fEndAngle = c.end;
    s = query(arc, SNAP_ALL);
    ASSERT_EQ(s.size(), 1 + c.quadrants.size() + 3) << c.start;
    EXPECT_EQ(s[0].second, static_cast<int>(SNAP_CENTER));
    for (size_t i = 0; i < c.quadrants.size(); ++i) {
      EXPECT_EQ(s[1 + i].second, static_cast<int>(SNAP_QUADRANT));
      EXPECT_NEAR(s[1 + i].first.x, c.quadrants[i].x, 1e-3) << c.start;
      EXPECT_NEAR(s[1 + i].first.y, c.quadrants[i].y, 1e-3) << c.start;
    }
    EXPECT_EQ(s[1 + c.quadrants.size()].second, static_cast<int>(SNAP_MIDDLE));
    EXPECT_EQ(s[2 + c.quadrants.size()].second, static_cast<int>(SNAP_THIRD));
    EXPECT_EQ(query(arc, SNAP_CENTER).size(), 1u);
  }
  CGraph_Arc midArc;  // 0 to 90: middle at 45, thirds at 30 and 60
  s = query(midArc, SNAP_QUADRANT);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_NEAR(s[2].first.x, 100.0 * std::cos(3.14159265 / 4), 1e-3);
  EXPECT_NEAR(s[3].first.y, 50.0, 1e-3);
  EXPECT_NEAR(s[4].first.x, 50.0, 1e-3);

  CGraph_Circle circle;
  EXPECT_EQ(query(circle, SNAP_ALL).size(), 5u);
  EXPECT_EQ(query(circle, SNAP_QUADRANT).size(), 4u);
  CDrawGraph g;
  CFPointArray tri;
  tri.Add(CFPoint(0, 0, 0));
  tri.Add(CFPoint(10, 0, 0));
  tri.Add(CFPoint(0, 10, 0));
  CGraphEntity* poly = g.Draw_PolyLineRgn(tri);
  s = query(*poly, SNAP_END);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[5].first.x, 0.0f);  // the closing side ends at the first vertex
  EXPECT_EQ(s[5].first.y, 0.0f);
  EXPECT_EQ(query(*poly, SNAP_ALL).size(), 15u);
  EXPECT_EQ(query(*g.Draw_CircleRgn(0, 0, 5), SNAP_ALL).size(), 0u);
  EXPECT_EQ(g.Draw_Text(0, 0, 5, 0, "x")->CanSnap(), 0);
  g.Draw_Line(0, 0, 1, 1, 1.0f, 'A', 0);  // snap off
  CFPointArray pts;
  CSnapKindArray kinds;
  g.QueryAbsSnapPoint(SNAP_ALL, pts, kinds);
  EXPECT_EQ(pts.GetSize(), 15);
}

TEST(Primitives, WidthsTextThresholdAndBuilders) {
  CFCoor one = PlanCoor(100), ten = PlanCoor(100, 10.0f);
  EXPECT_EQ(PixelWidth(&one, -3.0f), 3);
  EXPECT_EQ(PixelWidth(&ten, -3.0f), 3);
  EXPECT_EQ(PixelWidth(&one, 0.0f), 1);
  EXPECT_EQ(PixelWidth(&ten, 0.0f), 1);
  EXPECT_EQ(PixelWidth(&ten, 0.5f), 5);
  EXPECT_EQ(PixelWidth(&one, -0.5f), 1);

  CGraph_Text text;
  text.m_fHeight = 7.0f;
  EXPECT_FALSE(text.CreateFontA(&one));
  text.m_fHeight = 8.0f;
  EXPECT_TRUE(text.CreateFontA(&one));
  text.m_fHeight = 0.7f;
  EXPECT_FALSE(text.CreateFontA(&ten));
  text.m_fHeight = 0.8f;
  EXPECT_TRUE(text.CreateFontA(&ten));

  CDrawGraph g;
  g.Move_To(5.0f, 6.0f);
  CGraph_Line* a = g.Line_To(10.0f, 10.0f);
  CGraph_Line* b = g.Line_To(20.0f, 0.0f);
  EXPECT_EQ(a->m_fX1, 5.0f);
  EXPECT_EQ(b->m_fX1, 5.0f);
  EXPECT_EQ(b->m_fY1, 6.0f);
  EXPECT_EQ(g.SetDrawMode(R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(g.Draw_Point(0, 0, 'B')->m_nDrawMode, R2_XORPEN);
  EXPECT_EQ(g.Set_Locator(CFRect())->m_nDrawMode, R2_COPYPEN);
  EXPECT_EQ(g.GetAt(3)->GetPart(), '0');
}

TEST(Primitives, PixelsOfEveryKind) {
  CFCoor coor = PlanCoor(200);
  const auto draw = [&](CGraphEntity& e, Picture& pic) {
    e.SetColor(kRed);
    e.Draw(&pic.dc, &coor);
  };
  {  // a point: a 5 x 5 square at scale 1
    Picture pic(200, 200, kBlack);
    CGraph_Point p;
    p.m_fX = 20.0f;
    p.m_fY = 20.0f;
    draw(p, pic);
    EXPECT_EQ(pic.Count(kRed), 25);
    EXPECT_EQ(pic.At(22, 182), kRed);
  }
  {  // lines: 1 pixel for width 0, 3 pixels for width -3, dotted stays dotted when wide
    Picture pic(200, 200, kBlack);
    CGraph_Line thin;
    thin.m_fX1 = 10, thin.m_fY1 = 100, thin.m_fX2 = 190, thin.m_fY2 = 100, thin.m_fWidth = 0.0f;
    draw(thin, pic);
    EXPECT_EQ(pic.At(100, 100), kRed);
    EXPECT_EQ(pic.At(100, 99), kBlack);
    EXPECT_EQ(pic.At(100, 101), kBlack);
    CGraph_Line wide;
    wide.m_fX1 = 10, wide.m_fY1 = 50, wide.m_fX2 = 190, wide.m_fY2 = 50, wide.m_fWidth = -3.0f;
    draw(wide, pic);
    EXPECT_EQ(pic.At(100, 149), kRed);
    EXPECT_EQ(pic.At(100, 151), kRed);
    EXPECT_EQ(pic.At(100, 153), kBlack);
    CGraph_Line dotted;
    dotted.m_fX1 = 10, dotted.m_fY1 = 20, dotted.m_fX2 = 190, dotted.m_fY2 = 20, dotted.m_fWidth = -3.0f;
    dotted.m_nLineType = 1;
    draw(dotted, pic);
    int on = 0;
    for (int x = 20; x < 180; ++x) on += pic.At(x, 180) == kRed ? 1 : 0;
    EXPECT_GT(on, 40);
    EXPECT_LT(on, 120);
  }
  {  // an arc from 0 to 90 degrees, and the circle
    Picture pic(200, 200, kBlack);
    CGraph_Arc arc;
    arc.m_fCX = 100, arc.m_fCY = 100, arc.m_fR = 50;
    draw(arc, pic);
    EXPECT_EQ(pic.At(150, 100), kRed);
    EXPECT_EQ(pic.At(100, 50), kRed);
    EXPECT_EQ(pic.At(50, 100), kBlack);
    EXPECT_EQ(pic.At(100, 150), kBlack);
    CGraph_Circle circle;
    circle.m_fCX = 100, circle.m_fCY = 100, circle.m_fR = 30;
    draw(circle, pic);
    EXPECT_EQ(pic.At(100, 100), kBlack);  // hollow
    int ring = 0;
    for (int x = 65; x <= 75; ++x) ring += pic.At(x, 100) == kRed ? 1 : 0;
    EXPECT_GE(ring, 1);
  }
  {  // filled kinds: solid and hatched
    Picture pic(200, 200, kBlack);
    CDrawGraph g;
    CFPointArray sq;
    sq.Add(CFPoint(10, 10, 0));
    sq.Add(CFPoint(90, 10, 0));
    sq.Add(CFPoint(90, 90, 0));
    sq.Add(CFPoint(10, 90, 0));
    CGraphEntity* solid = g.Draw_PolyLineRgn(sq);
    draw(*solid, pic);
    EXPECT_EQ(pic.At(50, 150), kRed);
    for (int i = 0; i < 4; ++i) sq[i].x += 100.0f;
    CGraphEntity* hatched = g.Draw_PolyLineRgn(sq);
    hatched->SetLineType(1);
    draw(*hatched, pic);
    int red = 0;
    for (int y = 120; y < 180; ++y)
      for (int x = 120; x < 180; ++x) red += pic.At(x, y) == kRed ? 1 : 0;
    EXPECT_GT(red, 200);
    EXPECT_LT(red, 3000);
    CGraph_CircleRgn disc;
    disc.m_fCX = 50, disc.m_fCY = 150, disc.m_fR = -6;  // 6 pixels whatever the scale
    draw(disc, pic);
    EXPECT_EQ(pic.At(50, 50), kRed);
    EXPECT_EQ(pic.At(50, 40), kBlack);
  }
  {  // a text: readable text puts pixels below and right of its anchor; a small one draws its box
    Picture pic(200, 200, kBlack);
    CDrawGraph g;
    CGraph_Text* big = g.Draw_Text(20.0f, 180.0f, 16.0f, 0.0f, "钻孔");
    draw(*big, pic);
    // Antialiased glyph pixels blend red into the background: count what is no longer black.
    int ink = 0;
    for (int y = 20; y < 40; ++y)
      for (int x = 20; x < 60; ++x) ink += pic.At(x, y) != kBlack ? 1 : 0;
    EXPECT_GT(ink, 10);
    EXPECT_EQ(pic.width * pic.height - pic.Count(kBlack), ink);
    CGraph_Text* small = g.Draw_Text(100.0f, 100.0f, 6.0f, 0.0f, "ZK1");
    draw(*small, pic);
    EXPECT_EQ(pic.At(100, 100), kRed);  // the box's corner at the anchor
    EXPECT_EQ(pic.At(101, 103), kBlack);  // inside the box nothing
    EXPECT_EQ(small->m_font, nullptr);  // the font lives only while drawing
  }
}
