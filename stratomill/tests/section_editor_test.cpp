// The section editor bar: the bands a linking triangle gives along an edge, their drags (clamped, snapped to
// the borehole's layer boundaries), applying moved ends to every matching prism corner, the map's selection,
// SelectEdge, the layout, a selection whose edge has gone, and on the linked example project a pinch-out
// end dragged with the mouse and applied.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "boreframe/building/link_records.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/geo_values.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/resources.h"
#include "stratomill/section_editor_bar.h"
#include "stratomill/tests/editor_fixtures.h"
#include "stratomill/tests/project_fixtures.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/graph_wnd.h"
#include "widgetry/view_wnds.h"

namespace {

using Corner = std::array<double, 4>;  // x, y, top, bottom
using editortest::Pixel;

/// Hand-made linking records. Boreholes 0 (0, 0) and 1 (100, 0) make edge 0; borehole 2 (50, 80) closes
/// triangle 0 with them. Boreholes 3 and 4 make triangle 1 with borehole 0 (it shares a borehole with
/// triangle 0); boreholes 5, 6, 7 make triangle 2, which shares none. Stratum 0 is a main layer, 1 and 2
/// are sub layers. Every borehole has the collar at 10 and layer bottoms 7, 3 and -2.
struct HandProject {
  // The project every test works on. The constructor and AddPrism fill its vectors with raw
  // pointers, and nothing in this struct deletes them.
  CAppGeoInfo project;

  HandProject() {
    // Plan positions by borehole index. Edge 0 runs along the x axis from x 0 to x 100, so a
    // corner with y 0 and x between them lies on it, which the band cases use.
    const double xy[8][2] = {{0, 0}, {100, 0}, {50, 80}, {-50, 80}, {-80, 0}, {300, 0}, {400, 0}, {350, 80}};
    for (int s = 0; s < 3; ++s) {
      auto* stratum = new CKvGeoDiCeng;
      // Stratum 0 gets the pair (1, 0) and strata 1 and 2 get (2, 1) and (2, 2). This is what
      // makes the first a main layer and the others sub layers.
      stratum->m_nZCBH = s == 0 ? 1 : 2;
      stratum->m_nYCBH = s == 0 ? 0 : s;
      stratum->m_nAcadColor = 10 + s;
      project.m_vecDiCeng.push_back(stratum);
    }
    for (int i = 0; i < 8; ++i) {
      auto* zk = new CKvGeoZuanKong;
      // Names count from 1 while indexes count from 0, so the borehole with index 1 is "ZK2".
      zk->m_strName.Format("ZK%d", i + 1);
      zk->m_dX = xy[i][0], zk->m_dY = xy[i][1], zk->m_dLevel = 10;
      // With the collar at 10 the layers span 10 to 7, 7 to 3 and 3 to -2. The drag cases snap to
      // these four heights.
      const double bottoms[3] = {7, 3, -2};
      for (int s = 0; s < 3; ++s) {
        auto* layer = new CKvGeoZuanKongDC;
        layer->m_nDiCengIndex = s;
        layer->m_dBottom = bottoms[s];
        zk->m_vecDC.push_back(layer);
      }
      project.m_vecZuanKong.push_back(zk);
    }
    project.m_vecTriZK = {new tagGeoTriZK(0, 1, 2), new tagGeoTriZK(0, 3, 4), new tagGeoTriZK(5, 6, 7)};
    // The three edges enclose triangle 0, and each lists it as its linking triangle. Edge 2 runs
    // from borehole 2 back to borehole 0, so borehole 1 is not on it.
    auto* edge = new tagGeoEdgeZK(0, 1);
    edge->vecTri = {0};
    project.m_vecEdgeZK = {edge, new tagGeoEdgeZK(1, 2), new tagGeoEdgeZK(2, 0)};
    project.m_vecEdgeZK[1]->vecTri = {0};
    project.m_vecEdgeZK[2]->vecTri = {0};
  }
  /// A prism of the stratum in the triangle with the three corners. \return the prism
  CKvGeoPrism* AddPrism(int tri, int stratum, const std::array<Corner, 3>& corners) {
    // The prism is recorded twice: as a pointer in its stratum's list, and as a (stratum,
    // position) pair in its triangle. A band's m_nPairIndex counts in the triangle's pairs.
    auto* prism = new CKvGeoPrism;
    prism->m_nDiCengIndex = stratum;
    for (int k = 0; k < 3; ++k)
      for (int v = 0; v < 4; ++v) prism->m_dCorner[k][v] = corners[static_cast<size_t>(k)][static_cast<size_t>(v)];
    std::vector<CKvGeoPrism*>& list = project.m_vecDiCeng[static_cast<size_t>(stratum)]->m_vecPrism;
    // The pair must be stored before the push_back below: the list's size at this moment is the
    // position the new prism is about to take.
    project.m_vecTriZK[static_cast<size_t>(tri)]->vecPrism.emplace_back(stratum, static_cast<int>(list.size()));
    list.push_back(prism);
    return prism;
  }
};

// Corners of a layer from 7 down to 3, standing at boreholes 0, 1 and 2.
const Corner kA{0, 0, 7, 3}, kB{100, 0, 7, 3}, kC{50, 80, 7, 3};
// The same places with top equal to bottom, so the layer has no thickness there: a pinch-out.
const Corner kAPinch{0, 0, 3, 3}, kBPinch{100, 0, 3, 3};
// Corners of no thickness on edge 0 between its boreholes, at plan x 50 and 25. The section draws
// plan lengths along this edge at half size, so they appear at 25 and 12.5.
const Corner kMid{50, 0, 3, 3}, kQuarter{25, 0, 3, 3};

// A band needs two prism corners on the edge; one alone gives none. An end can be edited where a
// sub layer has no thickness, at a borehole or between the two, while a main layer stays fixed
// even when thin.
TEST(SectionBands, FromThePrismsOfTheEdgesFirstTriangle) {
  // xL and xR are section positions, so the edge of 100 reaches from 0 to 50. The last field is
  // the index of the prism corner behind the editable end, or -1 for a band with two fixed ends.
  struct Case {
    const char* what;
    int stratum;
    std::array<Corner, 3> corners;
    bool band;
    float xL, xR, leftTop, leftBottom, rightTop, rightBottom;
    int leftEdit, rightEdit, corner;
  };
  // For example, the corners {kC, kAPinch, kB} in a sub layer have no thickness at A, so the left
  // end is editable and stands for corner 1. With {kQuarter, kC, kB} the band starts at 25 / 2 =
  // 12.5 and its editable end stands for corner 0.
  const Case cases[] = {
      {"main layer at both boreholes", 0, {kC, kB, kA}, true, 0, 50, 7, 3, 7, 3, 0, 0, -1},
      {"main layer thin at A stays fixed", 0, {kAPinch, kB, kC}, true, 0, 50, 3, 3, 7, 3, 0, 0, -1},
      {"sub layer of full thickness", 1, {kA, kB, kC}, true, 0, 50, 7, 3, 7, 3, 0, 0, -1},
      {"sub layer pinching out at A", 1, {kC, kAPinch, kB}, true, 0, 50, 3, 3, 7, 3, 1, 0, 1},
      {"sub layer pinching out at B", 2, {kA, kC, kBPinch}, true, 0, 50, 7, 3, 3, 3, 0, 1, 2},
      {"A and a corner on the edge", 1, {kA, kMid, kC}, true, 0, 25, 7, 3, 3, 3, 0, 1, 1},
      {"B and a corner on the edge", 1, {kQuarter, kC, kB}, true, 12.5f, 50, 3, 3, 7, 3, 1, 0, 0},
      {"A alone", 1, {kA, kC, Corner{-50, 80, 7, 3}}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"B alone", 1, {kC, kB, Corner{60, 10, 3, 3}}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"an edge corner alone", 1, {kMid, kC, Corner{60, 10, 3, 3}}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new project for each case keeps its prism the first of the triangle, which the pair index
    // 0 and the component number 1 below rely on.
    HandProject hand;
    hand.AddPrism(0, c.stratum, c.corners);
    std::vector<std::unique_ptr<CGjLinkBand>> bands;
    // MakeBands hands out raw pointers that the caller must delete, so they go straight into
    // unique_ptrs.
    for (CGjLinkBand* b : CPouMianEditBar::MakeBands(hand.project, 0)) bands.emplace_back(b);
    ASSERT_EQ(c.band ? 1u : 0u, bands.size());
    if (!c.band) continue;
    const CGjLinkBand& b = *bands[0];
    EXPECT_FLOAT_EQ(c.xL, b.m_ptLeftTop.x);
    EXPECT_FLOAT_EQ(c.xL, b.m_ptLeftBottom.x);
    EXPECT_FLOAT_EQ(c.xR, b.m_ptRightTop.x);
    EXPECT_FLOAT_EQ(c.xR, b.m_ptRightBottom.x);
    EXPECT_FLOAT_EQ(c.leftTop, b.m_ptLeftTop.y);
    EXPECT_FLOAT_EQ(c.leftBottom, b.m_ptLeftBottom.y);
    EXPECT_FLOAT_EQ(c.rightTop, b.m_ptRightTop.y);
    EXPECT_FLOAT_EQ(c.rightBottom, b.m_ptRightBottom.y);
    EXPECT_EQ(c.leftEdit, b.m_bLeftEdit);
    EXPECT_EQ(c.rightEdit, b.m_bRightEdit);
    EXPECT_EQ(c.corner, b.m_nCorner);
    EXPECT_EQ(0, b.m_nPairIndex);
    EXPECT_EQ(1u, b.m_dwGouJianNO);
    EXPECT_EQ(10 + c.stratum, b.m_nColor);
    // The borehole is set just at the editable end, where a drag needs its layer boundaries for
    // snapping.
    EXPECT_EQ(c.leftEdit ? hand.project.m_vecZuanKong[0] : nullptr, b.m_pLeftZK);
    EXPECT_EQ(c.rightEdit ? hand.project.m_vecZuanKong[1] : nullptr, b.m_pRightZK);
    // A band without an editable end can be neither picked nor dragged.
    CGjLinkBand probe = b;
    CArray<CFPoint> grips;
    const bool editable = c.leftEdit != 0 || c.rightEdit != 0;
    EXPECT_EQ(editable ? 4 : 0, probe.GetCatchPoint(grips));
    // The rectangle covers the whole band (x 0 to 50, y 3 to 7), so a miss can come only from the
    // missing editable end and not from the position.
    EXPECT_EQ(editable ? 1 : 0, probe.HitTest(CFRect(-100, -100, 100, 100)));
  }
  // No triangle, an edge out of range: no bands.
  HandProject hand;
  // This prism would give a band with an editable right end, so the empty result below comes from
  // the cleared triangle list.
  hand.AddPrism(0, 1, {kA, kBPinch, kC});
  hand.project.m_vecEdgeZK[0]->vecTri.clear();
  EXPECT_TRUE(CPouMianEditBar::MakeBands(hand.project, 0).empty());
  // The project has three edges, so index 3 is the first one past the end.
  EXPECT_TRUE(CPouMianEditBar::MakeBands(hand.project, 3).empty());
  EXPECT_TRUE(CPouMianEditBar::MakeBands(hand.project, -1).empty());
}

// The right end has no height here, and the band is still one solid of four corners, two of which
// coincide.
TEST(SectionBands, DrawnAsOneSolidInTheColourOfTheStratum) {
  CGjLinkBand band;
  band.m_ptLeftTop = CFPoint(0, 7, 0), band.m_ptLeftBottom = CFPoint(0, 3, 0);
  band.m_ptRightTop = CFPoint(50, 5, 0), band.m_ptRightBottom = CFPoint(50, 5, 0);
  band.m_nColor = 42;
  CBase_SGT target;
  target.New_MemDxf();
  ASSERT_EQ(1, band.Draw(&target));
  ASSERT_EQ(1, target.GetEntityCount());
  const auto* solid = dynamic_cast<const ACAD_SOLID*>(target.GetEntity(0));
  ASSERT_NE(nullptr, solid);
  EXPECT_EQ(42, solid->m_nColor);
  // A SOLID takes its corners in a Z order, the third below the first and the fourth below the
  // second. In ring order the shape would cross itself like a bow tie.
  EXPECT_FLOAT_EQ(0, solid->m_fX1); EXPECT_FLOAT_EQ(7, solid->m_fY1);    // left top
  EXPECT_FLOAT_EQ(50, solid->m_fX2); EXPECT_FLOAT_EQ(5, solid->m_fY2);   // right top
  EXPECT_FLOAT_EQ(0, solid->m_fX3); EXPECT_FLOAT_EQ(3, solid->m_fY3);    // left bottom
  EXPECT_FLOAT_EQ(50, solid->m_fX4); EXPECT_FLOAT_EQ(5, solid->m_fY4);   // right bottom
}

// Grips 0 and 1 belong to the left end, 2 and 3 to the right. Dragging one moves the top and
// bottom of its end together, then the end is held between the boreholes at 0 and 50 and may snap
// to a layer boundary.
TEST(SectionBands, DragsClampedAndSnappedToTheBoreholesBoundaries) {
  HandProject hand;
  const CKvGeoZuanKong* zkL = hand.project.m_vecZuanKong[0];
  const CKvGeoZuanKong* zkR = hand.project.m_vecZuanKong[1];
  // Near a boundary of L, x goes from 25 to 0.5 and on to 0, and the heights 6.8 and 6.3 both
  // become 7, so the end pinches out. With dy -1 the top lands at 4, exactly 1 from the boundary
  // at 3, and neither point snaps, although the bottom is at 3.5.
  struct Case {
    const char* what;
    bool left;  // the left end is the editable one, else the right
    int grip;
    float dx, dy;
    float x, top, bottom;  // the editable end afterwards
  };
  // The editable end starts at x 25, top 5, bottom 4.5 (boundaries at 10, 7, 3 and -2).
  const Case cases[] = {
      {"left end dragged past the left borehole", true, 0, -40, 0, 0, 5, 4.5f},
      {"left end dragged inside", true, 1, -5, 0, 20, 5, 4.5f},
      {"left end near a boundary of L", true, 0, -24.5f, 1.8f, 0, 7, 7},
      {"left end 1 or more away stays", true, 0, -25, -1.0f, 0, 4, 3.5f},
      {"right end dragged past the right borehole", false, 2, 40, -1.5f, 50, 3, 3},
      {"right end dragged inside", false, 3, 10, 0, 35, 5, 4.5f},
      {"right end near the collar of R", false, 2, 24.6f, 4.6f, 50, 10, 10},
      {"grip of the fixed end does nothing", false, 0, -10, 0, 25, 5, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGjLinkBand band;
    // The fixed end spans 7 to 3 at its borehole and the editable end 5 to 4.5 at x 25, halfway
    // between the boreholes.
    band.m_ptLeftTop = CFPoint(c.left ? 25 : 0, c.left ? 5 : 7, 0);
    band.m_ptLeftBottom = CFPoint(c.left ? 25 : 0, c.left ? 4.5f : 3, 0);
    band.m_ptRightTop = CFPoint(c.left ? 50 : 25, c.left ? 7 : 5, 0);
    band.m_ptRightBottom = CFPoint(c.left ? 50 : 25, c.left ? 3 : 4.5f, 0);
    (c.left ? band.m_bLeftEdit : band.m_bRightEdit) = 1;
    (c.left ? band.m_pLeftZK : band.m_pRightZK) = c.left ? zkL : zkR;
    CString hint = "old";
    // The return value is 1 even for the grip of the fixed end, so it does not tell whether
    // anything moved. The hint text is left as it was.
    EXPECT_EQ(1, band.MoveJiaDian(c.grip, c.dx, c.dy, 0, hint));
    EXPECT_EQ("old", std::string(hint.Str()));
    const CFPoint& top = c.left ? band.m_ptLeftTop : band.m_ptRightTop;
    const CFPoint& bottom = c.left ? band.m_ptLeftBottom : band.m_ptRightBottom;
    EXPECT_NEAR(c.x, top.x, 1e-4);
    EXPECT_NEAR(c.x, bottom.x, 1e-4);
    EXPECT_NEAR(c.top, top.y, 1e-4);
    EXPECT_NEAR(c.bottom, bottom.y, 1e-4);
  }
}

// Applying changes more than the band's own prism: the same corner of the same stratum also moves
// in triangles that share a borehole with the edge's triangle. Otherwise neighbouring prisms would
// no longer meet at that corner.
TEST(SectionBands, ApplyMovesTheMatchingCornersOfEveryTriangleSharingABorehole) {
  HandProject hand;
  CKvGeoPrism* own = hand.AddPrism(0, 1, {kA, kC, kBPinch});          // the band's prism
  CKvGeoPrism* shares = hand.AddPrism(1, 1, {kBPinch, kA, kC});       // triangle 1 shares borehole 0
  CKvGeoPrism* otherStratum = hand.AddPrism(1, 2, {kBPinch, kA, kC});  // another stratum
  CKvGeoPrism* apart = hand.AddPrism(2, 1, {kBPinch, kA, kC});        // triangle 2 shares no borehole
  // Same stratum and a triangle in reach, but the top is 3.002 instead of 3. It must stay
  // untouched, so corners match within less than 0.002.
  CKvGeoPrism* near = hand.AddPrism(1, 1, {Corner{100, 0, 3.002, 3}, kA, kC});  // differs by 0.002

  struct Case {
    const char* what;
    float x, top, bottom;  // the dragged right end
    Corner expected;
  };
  // Section x is doubled on the way back to the plan: 25 becomes 50 and 40 becomes 80. A top less
  // than 0.01 above the bottom, or below it, is set equal to the bottom, so 2.005 over 2 gives 2
  // and 2.
  const Case cases[] = {
      {"dragged to the middle", 25, 3, 3, {50, 0, 3, 3}},
      {"top raised", 40, 5, 2, {80, 0, 5, 2}},
      {"top left less than 0.01 above the bottom", 10, 2.005f, 2, {20, 0, 2, 2}},
      {"top dragged below the bottom", 10, 1, 2, {20, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case moved these corners, so the pinch-out is put back at x 100 before the
    // bands are made. It is corner 2 in the band's own prism and corner 0 in the other three.
    for (CKvGeoPrism* p : {own, shares, otherStratum, apart})
      for (int v = 0; v < 4; ++v) p->m_dCorner[p == own ? 2 : 0][v] = kBPinch[static_cast<size_t>(v)];
    std::vector<std::unique_ptr<CGjLinkBand>> owned;
    for (CGjLinkBand* b : CPouMianEditBar::MakeBands(hand.project, 0)) owned.emplace_back(b);
    ASSERT_EQ(1u, owned.size());
    CGjLinkBand& band = *owned[0];
    ASSERT_EQ(1, band.m_bRightEdit);
    // The end is set directly instead of through MoveJiaDian, so that clamping and snapping cannot
    // alter the numbers under test.
    band.m_ptRightTop = CFPoint(c.x, c.top, 0), band.m_ptRightBottom = CFPoint(c.x, c.bottom, 0);
    // The result counts the corners written: one in the band's own prism and one in the prism of
    // triangle 1.
    EXPECT_EQ(2, CPouMianEditBar::ApplyBands(hand.project, 0, {&band}));
    for (int v = 0; v < 4; ++v) {
      EXPECT_NEAR(c.expected[static_cast<size_t>(v)], own->m_dCorner[2][v], 1e-5) << v;
      EXPECT_NEAR(c.expected[static_cast<size_t>(v)], shares->m_dCorner[0][v], 1e-5) << v;
      // These corners must never be written, so they are compared exactly, while the moved ones
      // went through float and need a tolerance.
      EXPECT_EQ(kBPinch[static_cast<size_t>(v)], otherStratum->m_dCorner[0][v]) << v;
      EXPECT_EQ(kBPinch[static_cast<size_t>(v)], apart->m_dCorner[0][v]) << v;
    }
    EXPECT_EQ(3.002, near->m_dCorner[0][2]);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(kA[static_cast<size_t>(v)], own->m_dCorner[0][v]);
  }
  // A band without an editable end, or without its pair, writes nothing; an edge without linking
  // triangles writes nothing at all.
  CGjLinkBand fixed;
  fixed.m_nPairIndex = 0, fixed.m_nCorner = 2;
  EXPECT_EQ(0, CPouMianEditBar::ApplyBands(hand.project, 0, {&fixed}));
  // Triangle 0 holds a single pair, so index 5 leads to no prism even though the band now has an
  // editable end.
  fixed.m_bRightEdit = 1, fixed.m_nPairIndex = 5;
  EXPECT_EQ(0, CPouMianEditBar::ApplyBands(hand.project, 0, {&fixed}));
  hand.project.m_vecEdgeZK[0]->vecTri.clear();
  // The pair index is valid again, so the -1 below can come only from the missing triangles. It
  // differs from the 0 for bands that had nothing to write.
  fixed.m_nPairIndex = 0;
  EXPECT_EQ(-1, CPouMianEditBar::ApplyBands(hand.project, 0, {&fixed}));
}

/// The bar docked at the bottom of a bare frame, shown, with a hand-made project.
class SectionEditorBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted provider must be in place before the first window is created, and TearDown puts
    // the toolkit's back only after the windows are gone.
    platform::SetUiProvider(&scripted);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "section", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 700)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar.Create(frame, CPouMianEditBar::IDD,
                           WS_CHILD | CBRS_BOTTOM | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE,
                           ID_SECTION_EDITOR));
    // Both sides have to allow docking before DockControlBar: the frame did so above, the bar does
    // so here for the bottom edge only.
    bar.EnableDocking(CBRS_ALIGN_BOTTOM);
    frame->DockControlBar(&bar);
    frame->ShowWindow(SW_SHOW);
    frame->ShowControlBar(&bar, TRUE, FALSE);
    platformtest::WaitForPaint(bar);
    hand.AddPrism(0, 0, {kA, kB, kC});
    // Together with the main layer's prism this gives edge 0 two bands: the first fixed, the
    // second editable at its right end, at borehole 1.
    hand.AddPrism(0, 1, {kA, kC, kBPinch});
    // This is a second frame, not the one the bar is docked in. Its port is where the tests look
    // for the rebuilt section model.
    hand.project.m_pFrame = &shell.frame;
    bar.m_pGeoInfo = &hand.project;
  }
  void TearDown() override {
    bar.DestroyWindow();
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    // The port may still point to a section model that a test had built, so the pointer is dropped
    // before the fixture's members are destroyed.
    shell.port.m_pDataBase = nullptr;
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  }
  int Bands() { return bar.GetSectionWnd()->GetGouJianCount(); }
  // The tests ask for a band again after each refresh or new selection, since those fill the
  // section anew.
  CGjLinkBand* Band(int i) { return dynamic_cast<CGjLinkBand*>(bar.GetSectionWnd()->GetGouJian(i)); }

  platform::CScriptedUi scripted;
  CFrameWnd* frame = nullptr;
  CPouMianEditBar bar;
  HandProject hand;
  projecttest::FrameWithPort shell;
};

// Edges carry numbers from 1 in the map and in m_nSelEdge, while SelectEdge takes an index from 0:
// SelectEdge(0) leaves m_nSelEdge at 1.
TEST_F(SectionEditorBar, RefreshDrawsTheMapAndTheSectionOfTheSelectedEdge) {
  EXPECT_EQ(-1, bar.m_nSelEdge);
  ASSERT_EQ(1, bar.Refresh());
  ASSERT_NE(nullptr, bar.GetMapWnd());
  ASSERT_NE(nullptr, bar.GetSectionWnd());
  EXPECT_EQ(RGB(255, 255, 244), bar.GetMapWnd()->GetBackColor());
  EXPECT_EQ(RGB(255, 255, 254), bar.GetSectionWnd()->GetBackColor());
  EXPECT_EQ(1, bar.GetMapWnd()->GetPickMode());
  // The edges, numbered from 1, and the boreholes with their names.
  const CBase_SGT* edges = bar.GetMapDxf();
  ASSERT_EQ(3, edges->GetEntityCount());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(i + 1, edges->GetEntity(i)->m_nGJIndex);
    EXPECT_EQ(0, edges->GetEntity(i)->m_nColor);
  }
  const auto* second = dynamic_cast<const ACAD_LINE*>(edges->GetEntity(1));
  ASSERT_NE(nullptr, second);
  EXPECT_FLOAT_EQ(100, second->m_fX1); EXPECT_FLOAT_EQ(50, second->m_fX2); EXPECT_FLOAT_EQ(80, second->m_fY2);
  const CBase_SGT* holes = bar.GetMapBackDxf();
  // Each of the eight boreholes adds two entities, the mark and then the name, so borehole 1 has
  // entities 2 and 3.
  ASSERT_EQ(16, holes->GetEntityCount());
  const auto* name = dynamic_cast<const ACAD_TEXT*>(holes->GetEntity(3));
  ASSERT_NE(nullptr, name);
  EXPECT_STREQ("ZK2", name->m_szText);
  EXPECT_FLOAT_EQ(100.5f, name->m_fX); EXPECT_FLOAT_EQ(0.5f, name->m_fY); EXPECT_FLOAT_EQ(3.5f, name->m_fHeight);
  EXPECT_EQ(5, holes->GetEntity(2)->m_nColor);
  EXPECT_EQ(1, holes->GetEntity(2)->m_nGJIndex);
  // No edge selected yet: no section.
  EXPECT_EQ(0, Bands());
  EXPECT_EQ(nullptr, bar.GetSectionBackDxf());

  bar.SelectEdge(0);
  EXPECT_EQ(1, bar.m_nSelEdge);
  EXPECT_EQ(1, bar.GetMapWnd()->GetSelectCount());
  EXPECT_EQ(1, bar.GetMapWnd()->GetSelectID(0));
  ASSERT_EQ(2, Bands());
  EXPECT_EQ(0x01000001u, Band(0)->GetID());
  EXPECT_EQ(2u, Band(1)->get_m_dwGouJianNO());
  EXPECT_EQ(1, Band(1)->m_bRightEdit);
  // Two columns: a name and three layers with their codes each.
  const CBase_SGT* columns = bar.GetSectionBackDxf();
  ASSERT_NE(nullptr, columns);
  EXPECT_EQ(14, columns->GetEntityCount());
  const auto* rightName = dynamic_cast<const ACAD_TEXT*>(columns->GetEntity(7));
  ASSERT_NE(nullptr, rightName);
  EXPECT_STREQ("ZK2", rightName->m_szText);
  // The right column stands at half the edge's length, 100 / 2 = 50, and its name 1 above the
  // collar at 10.
  EXPECT_FLOAT_EQ(50, rightName->m_fX); EXPECT_FLOAT_EQ(11, rightName->m_fY);
  // The right column starts at entity 7 with the name, then come a line and a code for each layer.
  // Entities 10 and 11 are therefore those of layer 1, with the code at mid-height, (7 + 3) / 2 =
  // 5.
  const auto* layer = dynamic_cast<const ACAD_LINE*>(columns->GetEntity(10));
  ASSERT_NE(nullptr, layer);
  EXPECT_EQ(11, layer->m_nColor);
  EXPECT_FLOAT_EQ(7, layer->m_fY1); EXPECT_FLOAT_EQ(3, layer->m_fY2);
  const auto* code = dynamic_cast<const ACAD_TEXT*>(columns->GetEntity(11));
  ASSERT_NE(nullptr, code);
  EXPECT_FLOAT_EQ(52, code->m_fX); EXPECT_FLOAT_EQ(5, code->m_fY);

  // The selection survives a refresh.
  ASSERT_EQ(1, bar.Refresh());
  EXPECT_EQ(1, bar.m_nSelEdge);
  EXPECT_EQ(2, Bands());
}

TEST_F(SectionEditorBar, MapSelectionTheLastSelectedEdgeWins) {
  bar.Refresh();
  CAdvDxfWnd* map = bar.GetMapWnd();
  // The selection is made by code here, so the change notification is sent by hand. With edges 1
  // and 3 both selected, the later one is taken.
  map->ClearSelect();
  map->SelectID(1);
  map->SelectID(3);
  bar.SendMessage(WM_KVDXFWND_NOTIFY, KVDXFWND_SELCHANGE, 0);
  EXPECT_EQ(3, bar.m_nSelEdge);
  // Edge 3 runs from borehole 2 to borehole 0: the pinch-out at borehole 1 is not on it.
  ASSERT_EQ(2, Bands());
  // On this edge both prisms have their full corners kA and kC at the ends, so neither band can be
  // edited.
  EXPECT_EQ(0, Band(1)->m_bLeftEdit + Band(1)->m_bRightEdit);
  // Other notifications change nothing; so does a click in the map that picks an edge.
  bar.SendMessage(WM_KVDXFWND_NOTIFY, KVDXFWND_LBUTTON, 0);
  EXPECT_EQ(3, bar.m_nSelEdge);
  // Model point (30, 0) lies on edge 1 away from its boreholes. The click runs the whole way from
  // the mouse through the map's pick to the bar's selection, without a notification sent by the
  // test.
  const CPoint onFirst = map->ModelToClient(30, 0);
  map->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(onFirst));
  map->SendMessage(WM_LBUTTONUP, 0, Pixel(onFirst));
  EXPECT_EQ(1, bar.m_nSelEdge);
  EXPECT_EQ(2, Bands());
}

TEST_F(SectionEditorBar, LayoutSplitsTheBarBetweenMapAndSection) {
  bar.Refresh();
  bar.SendMessage(WM_SIZE, 0, MAKELPARAM(900, 240));
  platformtest::WaitForPostedMessages();
  CRect client;
  // The expected places are worked out from the real client rectangle, not from the 900 x 240 in
  // the message. For a client of 1000 x 250 the map covers x 0 to 500 and the section 502 to 900,
  // both down to 240, and the buttons start at 910.
  bar.GetClientRect(&client);
  const int h = client.Width() / 2;
  auto rectOf = [&](CWnd* w) {
    CRect rc;
    w->GetWindowRect(&rc);
    bar.ScreenToClient(&rc);
    return rc;
  };
  EXPECT_EQ(CRect(0, 0, h, client.bottom - 10), rectOf(bar.GetMapWnd()));
  EXPECT_EQ(CRect(h + 2, 0, client.right - 100, client.bottom - 10), rectOf(bar.GetSectionWnd()));
  const CRect apply = rectOf(bar.GetDlgItem(CPouMianEditBar::IDC_APPLY));
  EXPECT_EQ(client.right - 90, apply.left);
  EXPECT_EQ(client.bottom - 15, apply.bottom);
  const CRect remove = rectOf(bar.GetDlgItem(CPouMianEditBar::IDC_DELETE));
  EXPECT_EQ(client.right - 90, remove.left);
  EXPECT_EQ(client.bottom - 10 - 2 * remove.Height() - 5, remove.top);
  // The button is given a place by the layout but stays hidden.
  EXPECT_FALSE(bar.GetDlgItem(CPouMianEditBar::IDC_DELETE)->IsWindowVisible());
}

TEST_F(SectionEditorBar, ApplyWritesTheDraggedEndAndRebuildsTheSectionModel) {
  bar.Refresh();
  bar.SelectEdge(0);
  ASSERT_EQ(2, Bands());
  CGjLinkBand* band = Band(1);
  CString hint;
  // The right end goes from section x 50 to 25, which is plan x 50 on this edge. Its height does
  // not change, as it already lies on the boundary at 3.
  band->MoveJiaDian(2, -25, 0, 0, hint);
  // Cleared first, so that the pointer checked at the end can only have been set by applying.
  shell.port.m_pDataBase = nullptr;
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(CPouMianEditBar::IDC_APPLY, BN_CLICKED), 0);
  const CKvGeoPrism* prism = hand.project.m_vecDiCeng[1]->m_vecPrism[0];
  EXPECT_DOUBLE_EQ(50, prism->m_dCorner[2][0]);
  EXPECT_DOUBLE_EQ(0, prism->m_dCorner[2][1]);
  ASSERT_NE(nullptr, hand.project.MadePouMianModel());
  // The port holds a base class pointer, and the cast makes both sides the same type before they
  // are compared.
  EXPECT_EQ(static_cast<CKvCADDataBase*>(hand.project.MadePouMianModel()), shell.port.m_pDataBase);
}

// Applying must write nothing and build no model when the triangles are missing, the edge number
// is past the end, or the edge's record is not the one the section was made from.
TEST_F(SectionEditorBar, AnEdgeWithoutTrianglesOrThatHasGoneKeepsNoBands) {
  bar.Refresh();
  bar.SelectEdge(0);
  ASSERT_EQ(2, Bands());
  // Applying on an edge without linking triangles does nothing.
  scenecore::PooledVector<int> tris;
  // The swap takes the triangle list away without losing it, and the same swap further down puts
  // it back.
  tris.swap(hand.project.m_vecEdgeZK[0]->vecTri);
  // If this were applied, the corner would move to plan x 20, so the 100 expected below shows that
  // nothing was written.
  Band(1)->m_ptRightTop.x = Band(1)->m_ptRightBottom.x = 10;
  bar.ApplyEdit();
  EXPECT_DOUBLE_EQ(100, hand.project.m_vecDiCeng[1]->m_vecPrism[0]->m_dCorner[2][0]);
  EXPECT_EQ(nullptr, hand.project.MadePouMianModel());
  // Such an edge shows its columns without bands.
  bar.Refresh();
  EXPECT_EQ(0, Bands());
  EXPECT_NE(nullptr, bar.GetSectionBackDxf());
  tris.swap(hand.project.m_vecEdgeZK[0]->vecTri);
  bar.Refresh();
  ASSERT_EQ(2, Bands());

  // A new linking with fewer edges: the section of the old edge 3 is cleared.
  bar.SelectEdge(2);
  ASSERT_EQ(2, Bands());
  delete hand.project.m_vecEdgeZK[2];
  hand.project.m_vecEdgeZK.pop_back();
  bar.Refresh();
  // The number of the selected edge is kept although only two edges are left, so code using
  // m_nSelEdge has to check it against the current list.
  EXPECT_EQ(3, bar.m_nSelEdge);
  EXPECT_EQ(0, Bands());
  EXPECT_EQ(nullptr, bar.GetSectionBackDxf());
  bar.ApplyEdit();
  EXPECT_EQ(nullptr, hand.project.MadePouMianModel());

  // The edge's records replaced without a refresh: applying writes nothing and clears the section.
  bar.SelectEdge(0);
  ASSERT_EQ(2, Bands());
  // The new record is allocated while the old one still exists, so their addresses must differ.
  // Boreholes and triangle are the same, which leaves the record itself as the only difference to
  // notice.
  auto* replaced = new tagGeoEdgeZK(0, 1);
  replaced->vecTri = {0};
  delete hand.project.m_vecEdgeZK[0];
  hand.project.m_vecEdgeZK[0] = replaced;
  Band(1)->m_ptRightTop.x = Band(1)->m_ptRightBottom.x = 10;
  bar.ApplyEdit();
  EXPECT_DOUBLE_EQ(100, hand.project.m_vecDiCeng[1]->m_vecPrism[0]->m_dCorner[2][0]);
  EXPECT_EQ(0, Bands());
  EXPECT_EQ(nullptr, hand.project.MadePouMianModel());
}

#ifdef EXAMPLE_SURVEY_DB
TEST_F(SectionEditorBar, ExampleProjectPinchOutDraggedWithTheMouseAndApplied) {
  CAppGeoInfo project;
  ASSERT_EQ(1, projecttest::Import(project, EXAMPLE_SURVEY_DB));
  ASSERT_EQ(1, project.FormPrismLianCeng(nullptr, 1));
  project.m_pFrame = &shell.frame;
  // The bar now works on the local project instead of the fixture's hand-made one.
  bar.m_pGeoInfo = &project;
  ASSERT_EQ(1, bar.Refresh());
  CGjLinkBand* band = editortest::FirstEditableBand(bar);
  ASSERT_NE(nullptr, band) << "the example has no pinch-out along an edge";
  platformtest::WaitForRepaint(*bar.GetSectionWnd());

  // Drag the editable end towards the middle of the section.
  const editortest::DraggedEnd end = editortest::DragEditableEnd(*bar.GetSectionWnd(), *band);
  ASSERT_NE(nullptr, end.band);
  // Without a real movement the check of the corner would pass even if applying did nothing.
  ASSERT_GT(std::fabs(end.top.x - end.from.x), 5.0f);

  // The corner the band stands for, in the prism of the edge's first triangle, takes the dragged end.
  const tagGeoEdgeZK* edge = project.m_vecEdgeZK[static_cast<size_t>(bar.m_nSelEdge - 1)];
  // The same way MakeBands goes: selected edge, its first triangle, then the pair the band
  // remembers, which names the stratum and the position of the prism in it.
  const tagGeoTriZK* tri = project.m_vecTriZK[static_cast<size_t>(edge->vecTri.front())];
  const auto pair = tri->vecPrism[static_cast<size_t>(end.band->m_nPairIndex)];
  const CKvGeoPrism* prism = project.GetDiCeng(pair.first)->m_vecPrism[static_cast<size_t>(pair.second)];
  // Worked out before applying, so the corners written by the command cannot influence the
  // expected values.
  const std::vector<double> expected = editortest::CornerOf(project, bar.m_nSelEdge - 1, end);
  shell.port.m_pDataBase = nullptr;
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(CPouMianEditBar::IDC_APPLY, BN_CLICKED), 0);
  const double* corner = prism->m_dCorner[end.band->m_nCorner];
  for (int v = 0; v < 4; ++v) EXPECT_NEAR(expected[static_cast<size_t>(v)], corner[v], 1e-4) << v;
  // The linking-section model was rebuilt and shown.
  ASSERT_NE(nullptr, project.MadePouMianModel());
  EXPECT_EQ(static_cast<CKvCADDataBase*>(project.MadePouMianModel()), shell.port.m_pDataBase);
  // The local project ends with this test, before TearDown destroys the bar's window, so the bar
  // must not keep pointing to it.
  bar.m_pGeoInfo = nullptr;
}
#endif

}  // namespace
