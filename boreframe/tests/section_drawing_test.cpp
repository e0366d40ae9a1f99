// The section drawing of a model cut by a plane. Each model is cut as the main program cuts: the stratum
// solid less the half box of the plane (solid boolean), the result a new solid of a second model whose cut
// face lies in the plane. The drawing is taken through a Show_DXF hook of the suite, written to DXF and
// audited by ezdxf before it is deleted. Cases: horizontal, vertical (facing x and facing y) and inclined
// planes with their projection, frame, grid, scales and borehole marks; the legend; foundation bodies;
// fault traces clipped at the section's edge; rings off the plane; a null plane; no cut faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boreframe/data/geo_fault.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/outline_rings.h"
#include "boreframe/tests/model3d_fixtures.h"
#include "boreframe/tests/outputs_fixtures.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/plane3d.h"
#include "scenecore/components/solid_boolean.h"
#include "scenecore/tests/component_fixtures.h"
#include "scenecore/view/cad_frame_base.h"

namespace {

/// One recorded entity of the shown drawing.
struct Ent {
  ACAD_Entity_Type type;
  int color;
  std::vector<float> pts;  // x1, y1, x2, y2 ... as the kind holds them
  std::string text;
};

struct Shown {
  int calls = 0;
  std::vector<Ent> ents;
  std::vector<std::string> ezdxf;
  std::string path;
};
Shown g_shown;

int Hook(DXF* drawing, int, int) {
  ++g_shown.calls;
  g_shown.ents.clear();
  for (ACAD_ENTITY* e : drawing->GetEntities()) {
    Ent r{e->GetType(), e->m_nColor, {}, {}};
    switch (e->GetType()) {
      case ACAD_ENTITY_LINE: {
        auto* l = static_cast<ACAD_LINE*>(e);
        r.pts = {l->m_fX1, l->m_fY1, l->m_fX2, l->m_fY2};
        break;
      }
      case ACAD_ENTITY_TEXT: {
        auto* t = static_cast<ACAD_TEXT*>(e);
        r.pts = {t->m_fX, t->m_fY, t->m_fHeight};
        r.text = t->m_szText;
        break;
      }
      case ACAD_ENTITY_SOLID: {
        auto* s = static_cast<ACAD_SOLID*>(e);
        r.pts = {s->m_fX1, s->m_fY1, s->m_fX4, s->m_fY4};
        break;
      }
      case ACAD_ENTITY_CIRCLE: {
        auto* c = static_cast<ACAD_CIRCLE*>(e);
        r.pts = {c->m_fX, c->m_fY, c->m_fR};
        break;
      }
      case ACAD_ENTITY_HATCH: {
        auto* h = static_cast<ACAD_HATCH*>(e);
        for (size_t i = 0; i < h->m_aX.size(); ++i) r.pts.push_back(h->m_aX[i]), r.pts.push_back(h->m_aY[i]);
        r.text = h->m_szPattern;
        break;
      }
      case ACAD_ENTITY_POLYLINE: {
        auto* p = static_cast<ACAD_POLYLINE*>(e);
        for (const auto& v : p->m_aVertex) r.pts.push_back(v.x), r.pts.push_back(v.y);
        break;
      }
      default:
        break;
    }
    g_shown.ents.push_back(r);
  }
  if (!g_shown.path.empty() && drawing->Write_MemDxf_To_File(g_shown.path.c_str()) == 1)
    g_shown.ezdxf = outtest::Ezdxf(g_shown.path);
  return 1;
}

std::vector<Ent> Of(ACAD_Entity_Type type, int color = -1) {
  std::vector<Ent> out;
  for (const Ent& e : g_shown.ents)
    if (e.type == type && (color < 0 || e.color == color)) out.push_back(e);
  return out;
}
std::vector<std::string> TextsOf(int color = -1) {
  std::vector<std::string> out;
  for (const Ent& e : Of(ACAD_ENTITY_TEXT, color)) out.push_back(e.text);
  return out;
}
bool HasText(const std::string& t) {
  const auto all = TextsOf();
  return std::find(all.begin(), all.end(), t) != all.end();
}

class SectionDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    old = SetShowDxfHook(&Hook);
    g_shown = Shown{};
    g_shown.path = outtest::ScratchDir("section") + "/section.dxf";
    const int colours[4] = {3, 5, 6, 2};
    const char* names[4] = {"粉土", "黏土", "砂土", "卵石"};
    for (int i = 0; i < 4; ++i) {
      CKvGeoDiCeng* s = new CKvGeoDiCeng;
      s->m_nZCBH = i + 1, s->m_nYCBH = 0, s->m_nCYCBH = 0;
      s->m_nAcadColor = colours[i];
      s->m_strName = names[i];
      geo.m_vecDiCeng.push_back(s);
      geo.m_cDCMap.SetAt(i + 1, 0, 0);
    }
    geo.m_strAppPath = "/opt/stratomill/";
  }
  void TearDown() override {
    SetShowDxfHook(old);
    platform::SetUiProvider(nullptr);
  }

  /// The box of the stratum cut by the plane (normal n through p): the part on the side n points to
  /// becomes a solid of the cut model (a foundation body with `jichu`).
  void CutBox(const std::vector<m3test::Tri>& box, int stratum, OldType::CGeoVector n, CGeoVertex p, int jichu = 0) {
    CGjDiCeng3D* dc = source.AddDiCeng3D(m3test::AddTris(source, box));
    dc->m_nDiCengIndex = stratum;
    CKVSBObject3D half, a;
    geo.FormBox(dc, &half, n, p);
    geo.GeoDiCengToKVSBObject3D(*dc, a);
    OldType::CKvSolidBoolean boolean(&a, &half);
    ASSERT_EQ(boolean.Diference_A_And_B(), 1);
    CGjDiCeng3D* piece = geo.KVSBObject3DToGeoDiCeng(*boolean.GetResult(), &cut, jichu);
    ASSERT_NE(piece, nullptr);
    piece->m_nDiCengIndex = stratum;
    piece->m_pDiCeng = geo.GetDiCeng(stratum);
  }
  /// A whole box (no cut) in the cut model.
  void WholeBox(const std::vector<m3test::Tri>& box, int stratum) {
    CGjDiCeng3D* dc = cut.AddDiCeng3D(m3test::AddTris(cut, box));
    dc->m_nDiCengIndex = stratum;
  }
  void Hole(const char* name, double x, double y) {
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_strName = name, zk->m_dX = x, zk->m_dY = y;
    geo.m_vecZuanKong.push_back(zk);
  }
  void Show(const OldType::CGeoVector& n, const CGeoVertex& p) {
    OldType::CKvPlane3D plane(n, p);
    cut.OutCutPouMian(&plane, &geo);
    ASSERT_EQ(g_shown.calls, 1);
    outtest::ExpectAuditClean(g_shown.ezdxf);
  }

  platform::CScriptedUi ui;
  ShowDxfHook old = nullptr;
  CKvGeoInfoBase geo;
  CStratomillData source, cut;
};

OldType::CGeoVector V(double x, double y, double z) { return OldType::CGeoVector(x, y, z); }

TEST_F(SectionDrawing, HorizontalPlaneDrawsThePlanFrameGridAndBoreholes) {
  CutBox(m3test::BoxTris(0, 0, 0, 60, 80, 10), 2, V(0, 0, -1), CGeoVertex(0.0, 0.0, 5.0));
  CutBox(m3test::BoxTris(60, 0, 0, 120, 80, 10), 1, V(0, 0, -1), CGeoVertex(0.0, 0.0, 5.0));
  WholeBox(m3test::BoxTris(0, 0, -10, 120, 80, 0), 0);  // below the plane: its rings are off it
  Hole("ZK1", 60, 40);
  Hole("ZK2", 500, 40);  // outside
  fixtures::CountingViewPort view;
  CKvCADFrameBase frame;
  view.m_dDispOffset[0] = 1000, view.m_dDispOffset[1] = 2000;
  frame.m_pActiveViewPort = &view;
  cut.m_pFrame = &frame;
  cut.CalExtent();  // as the program does for every model it shows
  Show(V(0, 0, -1), CGeoVertex(0.0, 0.0, 5.0));
  // Frame from (-10, -10), 140 x 100.
  const auto frameRect = Of(ACAD_ENTITY_POLYLINE);
  ASSERT_EQ(frameRect.size(), 1u);
  EXPECT_EQ(frameRect[0].pts, (std::vector<float>{-10, -10, 130, -10, 130, 90, -10, 90}));
  // Grid columns x = -10 .. 120 and rows y = -10 .. 80, labelled with the offset.
  const auto grid = Of(ACAD_ENTITY_LINE, 8);
  EXPECT_EQ(grid.size(), 14u + 10u);
  EXPECT_TRUE(HasText("990") && HasText("1120") && HasText("1990") && HasText("2080"));
  EXPECT_FALSE(HasText("1130"));
  // Two hatched cut faces in their colours, SOLID pattern; none of the stratum below.
  const auto hatches = Of(ACAD_ENTITY_HATCH);
  ASSERT_EQ(hatches.size(), 2u);
  EXPECT_EQ(hatches[0].color, 6);
  EXPECT_EQ(hatches[1].color, 5);
  EXPECT_EQ(hatches[0].text, "SOLID");
  // The borehole inside, named; the one outside left out.
  const auto circles = Of(ACAD_ENTITY_CIRCLE);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].pts, (std::vector<float>{60, 40, 0.75f}));
  EXPECT_TRUE(HasText("ZK1"));
  EXPECT_FALSE(HasText("ZK2"));
  // Legend at (maxP + 20, minQ) = (140, 0), strata 1 then 2 from the bottom up.
  const auto legend = Of(ACAD_ENTITY_SOLID);
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[0].pts, (std::vector<float>{140, 0, 146, 3}));
  EXPECT_EQ(legend[0].color, 6);  // the last entry (stratum 2) lowest
  EXPECT_EQ(legend[1].color, 5);
  EXPECT_TRUE(HasText("2-0-0 黏土") && HasText("3-0-0 砂土"));
  EXPECT_EQ(outtest::OfType(g_shown.ezdxf, "HATCH").size(), 2u);
}

TEST_F(SectionDrawing, VerticalPlaneFacingXDrawsYZWithLegendAxesAndFoundation) {
  const OldType::CGeoVector n = V(-1, 0, 0);
  const CGeoVertex p(30.0, 0.0, 0.0);
  CutBox(m3test::BoxTris(0, 0, 0, 60, 40, 10), 3, n, p);
  CutBox(m3test::BoxTris(0, 0, 10, 60, 40, 20), 1, n, p);
  CutBox(m3test::BoxTris(0, 0, 20, 60, 40, 30), 2, n, p);
  CutBox(m3test::BoxTris(0, 50, 0, 60, 70, 10), 1, n, p);  // a second piece of stratum 1
  CutBox(m3test::BoxTris(0, 45, 20, 60, 48, 25), 0, n, p, 1);  // a foundation body
  Show(n, p);
  const auto hatches = Of(ACAD_ENTITY_HATCH);
  ASSERT_EQ(hatches.size(), 5u);
  for (const Ent& h : hatches)  // drawn in (y, z)
    for (size_t i = 0; i < h.pts.size(); i += 2) {
      EXPECT_GE(h.pts[i], -1e-4f);
      EXPECT_LE(h.pts[i], 70 + 1e-4f);
      EXPECT_LE(h.pts[i + 1], 30 + 1e-4f);
    }
  EXPECT_EQ(Of(ACAD_ENTITY_HATCH, 8).size(), 1u);  // the foundation in grey
  // Legend: strata 1, 2, 3 once each (no foundation entry), 3 at the bottom.
  const auto legend = Of(ACAD_ENTITY_SOLID);
  ASSERT_EQ(legend.size(), 3u);
  EXPECT_EQ(legend[0].color, 2);
  EXPECT_EQ(legend[1].color, 6);
  EXPECT_EQ(legend[2].color, 5);
  EXPECT_EQ(legend[0].pts, (std::vector<float>{75, 0, 81, 3}));
  EXPECT_FLOAT_EQ(legend[1].pts[1], 3.75f);
  // Axes from (minP, minQ) = (-5, -5); distance labels 0 .. 60 from the left edge of the cut faces, and a
  // last tick at 70; elevations 0 .. 30.
  const auto lines = Of(ACAD_ENTITY_LINE);
  const auto axis = std::find_if(lines.begin(), lines.end(), [](const Ent& e) {
    return e.pts == std::vector<float>{-5, -5, 70, -5};
  });
  EXPECT_NE(axis, lines.end());
  for (const char* t : {"0", "10", "60", "20", "30"}) EXPECT_TRUE(HasText(t)) << t;
  EXPECT_FALSE(HasText("70"));
  const auto ticks = Of(ACAD_ENTITY_LINE, 8);
  EXPECT_EQ(ticks.size(), 7u + 1u + 4u);
}

TEST_F(SectionDrawing, VerticalPlaneFacingY) {
  {
    // Normal (0.6, 0.8, 0): drawn in (x, z).
    const OldType::CGeoVector n = V(0.6, 0.8, 0);
    const CGeoVertex p(30.0, 30.0, 0.0);
    CutBox(m3test::BoxTris(0, 0, 0, 60, 60, 10), 0, n, p);
    Show(n, p);
    const auto hatches = Of(ACAD_ENTITY_HATCH);
    ASSERT_EQ(hatches.size(), 1u);
    float pmin = 1e9f, pmax = -1e9f, qmax = -1e9f;
    for (size_t i = 0; i < hatches[0].pts.size(); i += 2)
      pmin = std::min(pmin, hatches[0].pts[i]), pmax = std::max(pmax, hatches[0].pts[i]),
      qmax = std::max(qmax, hatches[0].pts[i + 1]);
    EXPECT_NEAR(pmin, 0, 1e-3);   // x where the plane leaves the box at y = 60
    EXPECT_NEAR(pmax, 60, 1e-3);  // and at y = 15
    EXPECT_NEAR(qmax, 10, 1e-3);
  }
}

TEST_F(SectionDrawing, InclinedPlane) {
  {
    // Inclined: drawn in (x, z); elevation labels count from the first tick.
    const OldType::CGeoVector n = V(0, -0.8, 0.6);
    const CGeoVertex p(0.0, 30.0, 20.0);
    CutBox(m3test::BoxTris(0, 0, 0, 40, 60, 40), 0, n, p);
    Show(n, p);
    ASSERT_EQ(Of(ACAD_ENTITY_HATCH).size(), 1u);
    const auto labels = Of(ACAD_ENTITY_TEXT, 0);
    std::vector<std::string> left;
    for (const Ent& e : labels)
      if (e.pts[0] < -5) left.push_back(e.text);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left[0], "0");
    if (left.size() > 1) {
      EXPECT_EQ(left[1], "10");
    }
  }
}

TEST_F(SectionDrawing, FaultTracesAreClippedAtTheEdgeAndNamed) {
  const OldType::CGeoVector n = V(-1, 0, 0);
  const CGeoVertex p(30.0, 0.0, 0.0);
  CutBox(m3test::BoxTris(0, 0, -50, 60, 70, 30), 0, n, p);
  CKvGeoFault* f = new CKvGeoFault;
  f->m_strName = "F1";
  geo.m_vecFault.push_back(f);
  CGjFault3D* surface = cut.AddFault3D(0, std::vector<tagGeoTri*>{}, &geo);
  ASSERT_NE(surface, nullptr);
  auto ring = [&](std::initializer_list<CDPoint> pts) {
    tagOutLineRing* r = new tagOutLineRing;
    for (const CDPoint& q : pts) r->m_vecPt.push_back(cut.AddPoint(q, nullptr));
    surface->m_vecOutLine.push_back(r);
  };
  // In the plane x = 30: (y, z) = (10, 25) -> (40, 5) -> (100, -35) -> (120, -40): the second segment leaves
  // the section at p = 70 and the rest of the ring is skipped.
  ring({CDPoint(30, 10, 25), CDPoint(30, 40, 5), CDPoint(30, 100, -35), CDPoint(30, 120, -40)});
  ring({CDPoint(31, 10, 25), CDPoint(31, 40, 5)});  // off the plane: nothing, no name
  Show(n, p);
  const auto red = Of(ACAD_ENTITY_LINE, 1);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_EQ(red[0].pts, (std::vector<float>{10, 25, 40, 5}));
  EXPECT_FLOAT_EQ(red[1].pts[2], 70);
  EXPECT_FLOAT_EQ(red[1].pts[3], 5 - 40.0f * 30 / 60);
  const auto names = TextsOf(0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "F1"), 1);
  for (const Ent& e : Of(ACAD_ENTITY_TEXT))
    if (e.text == "F1") {
      EXPECT_EQ(e.pts, (std::vector<float>{10, 25, 1.5f}));
    }
}

TEST_F(SectionDrawing, NullPlaneAndModelWithoutCutFaces) {
  cut.OutCutPouMian(nullptr, &geo);
  EXPECT_EQ(g_shown.calls, 0);
  // Without a project: the section without legend or boreholes.
  OldType::CKvPlane3D level(V(0, 0, 1), CGeoVertex(0.0, 0.0, 0.0));
  cut.OutCutPouMian(&level, nullptr);
  EXPECT_EQ(g_shown.calls, 1);
  g_shown.calls = 0;
  WholeBox(m3test::BoxTris(0, 0, 0, 10, 10, 10), 0);
  Show(V(1, 0, 0), CGeoVertex(5.0, 0.0, 0.0));  // through the box, but its faces are not cut
  EXPECT_TRUE(Of(ACAD_ENTITY_HATCH).empty());
  EXPECT_TRUE(Of(ACAD_ENTITY_SOLID).empty());
  // The axes around the origin: extent 0, margins 5.
  const auto lines = Of(ACAD_ENTITY_LINE);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].pts, (std::vector<float>{-5, -5, 0, -5}));
  EXPECT_EQ(lines[1].pts, (std::vector<float>{-5, -5, -5, 5}));
}

}  // namespace
