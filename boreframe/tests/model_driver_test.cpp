// The model building driver: its refusals, the progress it shows, the sub-layer and boolean switches, a
// sub layer listed before its main layer, pieces of strata nested in one another, the layer numbers around
// the run, what each solid carries, and Generate3DModel when linking fails.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/wnd.h"

namespace {

class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
};

/// The two counter-clockwise prisms of the plan box [x0, x1] x [y0, y1] between bottom and top.
void AddBox(std::vector<CKvGeoPrism*>& list, double x0, double y0, double x1, double y1, double top, double bottom) {
  const double corners[2][3][2] = {{{x0, y0}, {x1, y0}, {x1, y1}}, {{x0, y0}, {x1, y1}, {x0, y1}}};
  for (const auto& tri : corners) {
    CKvGeoPrism* p = new CKvGeoPrism;
    for (int i = 0; i < 3; ++i) {
      p->m_dCorner[i][0] = tri[i][0];
      p->m_dCorner[i][1] = tri[i][1];
      p->m_dCorner[i][2] = top;
      p->m_dCorner[i][3] = bottom;
    }
    list.push_back(p);
  }
}

/// A stratum with a colour of its own.
CKvGeoDiCeng* Stratum(int zcbh, int ycbh, int cycbh) {
  CKvGeoDiCeng* s = geotest::Stratum(zcbh, ycbh, cycbh);
  s->m_fColor[0] = 0.1f * static_cast<float>(zcbh);
  s->m_fColor[1] = 0.2f;
  s->m_fColor[2] = 0.05f * static_cast<float>(ycbh + 2);
  return s;
}

/// Main layer 1 (a 10 x 10 x 10 block whose sub prisms are a 2 x 2 x 2 lens inside it), its sub layer 1-1
/// (that lens as its own main prisms), and main layer 2 below.
// The twelve faces of a box, each facing into the box (an inside-out body no difference can take).
void AppendInsideOutBox(std::vector<tagGeoTri*>& body, double x0, double y0, double x1, double y1, double top,
                        double bottom) {
  const double c[8][3] = {{x0, y0, bottom}, {x1, y0, bottom}, {x1, y1, bottom}, {x0, y1, bottom},
                          {x0, y0, top},    {x1, y0, top},    {x1, y1, top},    {x0, y1, top}};
  // Outward triangles (counter-clockwise seen from outside), written reversed.
  const int outward[12][3] = {{4, 5, 6}, {4, 6, 7}, {0, 2, 1}, {0, 3, 2}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  for (const auto& f : outward) {
    tagGeoTri* t = new tagGeoTri;
    const int order[3] = {f[0], f[2], f[1]};
    for (int i = 0; i < 3; ++i) {
      t->x[i] = c[order[i]][0];
      t->y[i] = c[order[i]][1];
      t->z[i] = c[order[i]][2];
    }
    body.push_back(t);
  }
}

void FillLens(Project& p, bool subFirst) {
  CKvGeoDiCeng* main = Stratum(1, 0, 0);
  AddBox(main->m_vecPrism, 0, 0, 10, 10, 0, -10);
  AddBox(main->m_vecSubPrism, 2, 2, 4, 4, -4, -6);
  CKvGeoDiCeng* sub = Stratum(1, 1, 0);
  AddBox(sub->m_vecPrism, 2, 2, 4, 4, -4, -6);
  CKvGeoDiCeng* below = Stratum(2, 0, 0);
  AddBox(below->m_vecPrism, 0, 0, 10, 10, -10, -15);
  if (subFirst) p.m_vecDiCeng = {sub, main, below};
  else p.m_vecDiCeng = {main, sub, below};
  p.m_bLinked = 1;
}

class ModelDriver : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const CString& t : ui.ProgressTexts())
      if (!t.IsEmpty() && (out.empty() || out.back() != static_cast<const char*>(t)))
        out.push_back(static_cast<const char*>(t));
    return out;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : ui.Boxes()) out.push_back(static_cast<const char*>(b.text));
    return out;
  }
  platform::CScriptedUi ui;
};

// A refused build says why before it starts: no progress, no solid, the prisms and bodies as they were. A
// density one past the bound is refused whether or not surfaces are interpolated; the bound itself builds.
TEST_F(ModelDriver, Refusals) {
  struct Case {
    const char* name;
    bool model;
    int linked;
    int surface;
    int density;
    const char* box;
  };
  const int past = CKvGeoInfoBase::kMaxChaZhiDensity + 1;
  for (const Case& c : {Case{"null model", false, 1, 0, 100, "模型数据为空!"},
                        Case{"unlinked project", true, 0, 0, 100, "生成失败,未进行剖面连层!"},
                        Case{"density past the bound", true, 1, 1, past, "生成失败,插值密度10001大于上限10000!"},
                        Case{"density past the bound, straight", true, 1, 0, past, "生成失败,插值密度10001大于上限10000!"},
                        Case{"largest int density", true, 1, 1, 2147483647, "生成失败,插值密度2147483647大于上限10000!"}}) {
    SCOPED_TRACE(c.name);
    ui.ClearRecords();
    Project p;
    FillLens(p, false);
    p.m_bLinked = c.linked;
    CStratomillData model;
    CWnd parent;
    EXPECT_EQ(p.Form3DModel(c.model ? &model : nullptr, c.surface, 1, c.density, &parent), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(roadtest::Solids(model).empty());
    EXPECT_EQ(p.m_vecDiCeng[0]->m_vecPrism.size(), 2u);
    EXPECT_TRUE(p.m_vecDiCeng[0]->m_vecDCBody.empty());
  }

  // The bound itself is built, its surfaces interpolated.
  ui.ClearRecords();
  Project p;
  FillLens(p, false);
  CStratomillData model;
  EXPECT_EQ(p.Form3DModel(&model, 1, 1, CKvGeoInfoBase::kMaxChaZhiDensity, nullptr), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(roadtest::Solids(model).empty());
}

TEST_F(ModelDriver, NoStrata) {
  for (int window : {0, 1}) {
    SCOPED_TRACE(window);
    ui.ClearRecords();
    Project p;
    p.m_bLinked = 1;
    CStratomillData model;
    CWnd parent;
    EXPECT_EQ(p.Form3DModel(&model, 0, 1, 100, window != 0 ? &parent : nullptr), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(roadtest::Solids(model).empty());
    if (window != 0)
      EXPECT_EQ(Texts(), (std::vector<std::string>{"正在生成三维模型...", "合并地质体单元...", "地层布尔运算..."}));
    else
      EXPECT_TRUE(Texts().empty());
  }
}

TEST_F(ModelDriver, Switches) {
  // Volumes of the solids of strata 1, 1-1 and 2 (block 1000, lens 8, layer below 500).
  struct Case {
    const char* name;
    int subLayerBody, boolean;
    bool subFirst;
    std::vector<double> volumes;
    bool booleanText;
    std::vector<std::string> subtractions;  ///< the "地层%d减地层..." texts
  };
  const std::vector<Case> cases = {
      {"sub layers merged, booleans on", 1, 1, false, {992, 8, 500}, true, {}},
      {"sub layers merged, booleans off", 1, 0, false, {992, 8, 500}, false, {}},
      {"both off: overlapping solids", 0, 0, false, {1000, 8, 500}, false, {}},
      {"booleans only", 0, 1, false, {992, 8, 500}, true, {"地层1减地层1-1-0"}},
      // Bodies are handed over after every boolean: a sub layer listed first is still cut out.
      {"sub layer listed first", 0, 1, true, {992, 8, 500}, true, {"地层1减地层1-1-0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearRecords();
    Project p;
    FillLens(p, c.subFirst);
    p.m_bSubLayerBody = static_cast<BYTE>(c.subLayerBody);
    CStratomillData model;
    CWnd parent;
    ASSERT_EQ(p.Form3DModel(&model, 0, c.boolean, 100, &parent), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(p.m_nFailedBooleans, 0);
    EXPECT_EQ(p.m_nFailedSurfaces, 0);

    const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(model);
    ASSERT_EQ(solids.size(), 3u);
    for (size_t k = 0; k < solids.size(); ++k) {
      const CGjDiCeng3D* s = solids[k];
      EXPECT_EQ(roadtest::ClosedOutwardFault(*s), "") << k;
      // Index, link, colour, one-sided.
      ASSERT_GE(s->m_nDiCengIndex, 0);
      ASSERT_LT(s->m_nDiCengIndex, 3);
      const CKvGeoDiCeng* stratum = p.m_vecDiCeng[static_cast<size_t>(s->m_nDiCengIndex)];
      EXPECT_EQ(s->m_nDiCengIndex, static_cast<int>(k));
      EXPECT_EQ(s->m_pDiCeng, stratum);
      EXPECT_EQ(s->m_bTwoSide, 0);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(s->m_fColor[i], stratum->m_fColor[i]);
      const int order = stratum->m_nZCBH == 2 ? 2 : (stratum->m_nYCBH > 0 ? 1 : 0);
      EXPECT_NEAR(roadtest::Volume(*s), c.volumes[static_cast<size_t>(order)], 1e-6) << k;
    }
    for (const CKvGeoDiCeng* s : p.m_vecDiCeng) {
      EXPECT_TRUE(s->m_vecDCBody.empty());
      EXPECT_TRUE(s->m_vecSubDCBody.empty());
      EXPECT_TRUE(s->m_vecInSubDCBody.empty());
    }

    std::vector<std::string> expected = {"正在生成三维模型...", "合并地质体单元..."};
    if (c.booleanText) expected.push_back("地层布尔运算...");
    for (const CKvGeoDiCeng* s : p.m_vecDiCeng) {
      expected.push_back("地层" + std::to_string(s->m_nZCBH) + "-" + std::to_string(s->m_nYCBH) + "-" +
                         std::to_string(s->m_nCYCBH) + "...");
      if (s->m_nYCBH <= 0 && s->m_nZCBH == 1)
        for (const std::string& t : c.subtractions) expected.push_back(t);
    }
    EXPECT_EQ(Texts(), expected);
  }
}

// A difference that fails leaves the outer stratum whole and the inner one only where the outer does not
// reach, so nothing is covered twice; the user is told which strata. The lens's body is turned inside out
// (clockwise prism corners), which no difference can take: with the sub-layer switch on it is the main
// layer's sub body, with it off the sub layer's own body.
TEST_F(ModelDriver, FailedDifferenceLeavesNoOverlapAndSaysWhich) {
  struct Case {
    const char* name;
    int subLayerBody;
    bool subFirst;
  };
  for (const Case& c : {Case{"sub body of the main layer", 1, false}, Case{"sub layer's own body", 0, false},
                        Case{"sub layer's own body, listed first", 0, true}}) {
    SCOPED_TRACE(c.name);
    ui.ClearRecords();
    Project p;
    FillLens(p, c.subFirst);
    CKvGeoDiCeng* main = p.m_vecDiCeng[c.subFirst ? 1 : 0];
    CKvGeoDiCeng* sub = p.m_vecDiCeng[c.subFirst ? 0 : 1];
    // The union turns clockwise prisms the right way out, so the inside-out lens is handed to the build as
    // a ready body; its prisms keep naming the lens's stratum but enclose nothing.
    std::vector<CKvGeoPrism*>& lens = c.subLayerBody != 0 ? main->m_vecSubPrism : sub->m_vecPrism;
    for (CKvGeoPrism* prism : lens) {
      for (int k = 0; k < 3; ++k) prism->m_dCorner[k][3] = prism->m_dCorner[k][2];
      prism->m_nDiCengIndex = c.subFirst ? 0 : 1;
    }
    AppendInsideOutBox(c.subLayerBody != 0 ? main->m_vecSubDCBody : sub->m_vecDCBody, 2, 2, 4, 4, -4, -6);
    p.m_bSubLayerBody = static_cast<BYTE>(c.subLayerBody);
    CStratomillData model;
    ASSERT_EQ(p.Form3DModel(&model, 0, 1, 100, nullptr), 1);
    EXPECT_EQ(p.m_nFailedBooleans, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "地层1-0-0减地层1-1-0的布尔运算失败,两者重叠部分计入地层1-0-0");
    // The main layer keeps the lens's ground; the lens has no solid of its own.
    std::map<int, double> volumes = roadtest::VolumesByStratum(model);
    const int mainIndex = c.subFirst ? 1 : 0, subIndex = c.subFirst ? 0 : 1;
    EXPECT_NEAR(volumes[mainIndex], 1000.0, 1e-6);
    EXPECT_EQ(volumes.count(subIndex) != 0 ? volumes[subIndex] : 0.0, 0.0);
    EXPECT_NEAR(volumes[2], 500.0, 1e-6);
    for (const CGjDiCeng3D* s : roadtest::Solids(model)) EXPECT_EQ(roadtest::ClosedOutwardFault(*s), "");
    // Every column through the block is covered once from the top down to the layer below's base.
    const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(model);
    for (const auto& xy : {std::pair<double, double>(3.01, 3.02), std::pair<double, double>(7.3, 1.1)}) {
      const std::vector<roadtest::Interval> column = roadtest::Crossings(solids, xy.first, xy.second);
      ASSERT_FALSE(column.empty());
      EXPECT_NEAR(column.front().top, 0.0, 1e-9);
      EXPECT_NEAR(column.back().bottom, -15.0, 1e-9);
      for (size_t k = 0; k + 1 < column.size(); ++k) EXPECT_NEAR(column[k].bottom, column[k + 1].top, 1e-9);
    }
  }
}

// Pieces of a stratum nested inside pieces of other strata, as linking lists them: every piece of a
// stratum in its main list, the pieces of other strata directly inside one of its pieces in its sub list,
// and its pieces two levels down in its in-sub list as well. Strata 0, 1 and 2 are square boxes on one
// diagonal, nested five deep: 0 holds 1, which holds a piece of 0, which holds 2, which holds a piece of 1.
// Each stratum must own exactly the ground where it is the innermost box (the nested piece of 0 less
// stratum 2 inside it; the piece of 1 inside 2 kept), which the boxes give without the builder: volumes
// by the divergence theorem against the boxes' figures, and vertical lines through the solids against the
// innermost box at every height. Box sizes are drawn over many seeds.
TEST_F(ModelDriver, NestedPiecesOwnTheirGroundOnce) {
  struct Box {
    int stratum;
    double lo, hi, top, bottom;  ///< plan square [lo, hi] x [lo, hi]
    double Volume() const { return (hi - lo) * (hi - lo) * (top - bottom); }
    bool Holds(double x, double y, double z) const {
      return x > lo && x < hi && y > lo && y < hi && z < top && z > bottom;
    }
  };
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    ui.ClearRecords();
    std::mt19937 rng(seed);
    // Margins on a quarter-metre grid, so every corner is exact in single precision.
    const auto margin = [&rng]() { return 0.25 * static_cast<double>(1 + rng() % 6); };
    std::vector<Box> boxes;  // outermost first, each inside the one before
    boxes.push_back({0, 0.0, 20.0, 0.0, -20.0});
    for (const int stratum : {1, 0, 2, 1}) {
      const Box& out = boxes.back();
      Box in{stratum, out.lo + margin(), out.hi - margin(), out.top - margin(), out.bottom + margin()};
      boxes.push_back(in);
    }
    Project p;
    p.m_vecDiCeng = {Stratum(1, 0, 0), Stratum(2, 0, 0), Stratum(3, 0, 0)};
    const auto add = [](std::vector<CKvGeoPrism*>& list, const Box& b) {
      const size_t first = list.size();
      AddBox(list, b.lo, b.lo, b.hi, b.hi, b.top, b.bottom);
      for (size_t k = first; k < list.size(); ++k) list[k]->m_nDiCengIndex = b.stratum;
    };
    for (size_t k = 0; k < boxes.size(); ++k) {
      CKvGeoDiCeng* own = p.m_vecDiCeng[static_cast<size_t>(boxes[k].stratum)];
      add(own->m_vecPrism, boxes[k]);
      if (k + 1 < boxes.size()) add(own->m_vecSubPrism, boxes[k + 1]);
      if (k >= 2 && boxes[k - 2].stratum == boxes[k].stratum)
        add(p.m_vecDiCeng[static_cast<size_t>(boxes[k].stratum)]->m_vecInSubPrism, boxes[k]);
    }
    p.m_bLinked = 1;
    CStratomillData model;
    ASSERT_EQ(p.Form3DModel(&model, 0, 1, 100, nullptr), 1);
    EXPECT_EQ(p.m_nFailedBooleans, 0);
    EXPECT_TRUE(Boxes().empty());

    std::map<int, double> expected;
    for (size_t k = 0; k < boxes.size(); ++k) {
      expected[boxes[k].stratum] += boxes[k].Volume();
      if (k + 1 < boxes.size()) expected[boxes[k].stratum] -= boxes[k + 1].Volume();
    }
    const std::map<int, double> volumes = roadtest::VolumesByStratum(model);
    for (const auto& v : expected) {
      ASSERT_EQ(volumes.count(v.first), 1u) << "stratum " << v.first;
      EXPECT_NEAR(volumes.at(v.first), v.second, 1e-6 * boxes[0].Volume()) << "stratum " << v.first;
    }
    const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(model);
    for (const CGjDiCeng3D* s : solids) EXPECT_EQ(roadtest::TouchingClosedFault(*s), "") << s->m_nDiCengIndex;
    // Vertical lines through every ring of the nest (not on a diagonal, where the prisms meet).
    std::uniform_real_distribution<double> across(0.0, 1.0);
    for (size_t ring = 0; ring < boxes.size(); ++ring) {
      const double lo = boxes[ring].lo, inner = ring + 1 < boxes.size() ? boxes[ring + 1].lo : boxes[ring].hi;
      const double x = lo + (inner - lo) * (0.2 + 0.6 * across(rng));
      const double y = boxes[ring].hi - (inner - lo) * (0.3 + 0.4 * across(rng));
      SCOPED_TRACE(::testing::Message() << "line at " << x << ", " << y);
      const std::vector<roadtest::Interval> column = roadtest::Crossings(solids, x, y);
      ASSERT_FALSE(column.empty());
      EXPECT_NEAR(column.front().top, boxes[0].top, 1e-6);
      EXPECT_NEAR(column.back().bottom, boxes[0].bottom, 1e-6);
      for (size_t k = 0; k < column.size(); ++k) {
        if (k + 1 < column.size()) {
          EXPECT_NEAR(column[k].bottom, column[k + 1].top, 1e-6) << "interval " << k;
        }
        const double z = 0.5 * (column[k].top + column[k].bottom);
        int innermost = -1;
        for (const Box& b : boxes)
          if (b.Holds(x, y, z)) innermost = b.stratum;
        EXPECT_EQ(column[k].stratum, innermost) << "at z " << z;
      }
    }
  }
}

TEST_F(ModelDriver, LayerNumbersRestoredAndShownSaved) {
  // Sub layer 5-1-0 has no main layer 5: for the booleans it becomes main layer 5 and layer 7 moves to 8.
  Project p;
  p.m_vecDiCeng = {Stratum(7, 0, 0), Stratum(5, 1, 0), Stratum(5, 2, 1)};
  AddBox(p.m_vecDiCeng[0]->m_vecPrism, 0, 0, 1, 1, 0, -1);
  AddBox(p.m_vecDiCeng[1]->m_vecPrism, 0, 0, 1, 1, -1, -2);
  // A stratum with an empty main body keeps nothing stale after its step.
  AddBox(p.m_vecDiCeng[2]->m_vecSubPrism, 0, 0, 1, 1, -2, -3);
  p.m_bLinked = 1;
  CStratomillData model;
  CWnd parent;
  ASSERT_EQ(p.Form3DModel(&model, 0, 1, 100, &parent), 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"正在生成三维模型...", "合并地质体单元...", "地层布尔运算...",
                                               "地层7-0-0...", "地层5-1-0...", "地层5-2-1..."}));
  const int numbers[3][3] = {{7, 0, 0}, {5, 1, 0}, {5, 2, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.m_vecDiCeng[static_cast<size_t>(i)]->m_nZCBH, numbers[i][0]);
    EXPECT_EQ(p.m_vecDiCeng[static_cast<size_t>(i)]->m_nYCBH, numbers[i][1]);
    EXPECT_EQ(p.m_vecDiCeng[static_cast<size_t>(i)]->m_nCYCBH, numbers[i][2]);
  }
  EXPECT_EQ(roadtest::Solids(model).size(), 2u);
  EXPECT_TRUE(p.m_vecDiCeng[2]->m_vecSubDCBody.empty());
}

TEST_F(ModelDriver, SurfaceFailuresAreCounted) {
  Project p;
  FillLens(p, false);
  CStratomillData model;
  ASSERT_EQ(p.Form3DModel(&model, 1, 1, 0, nullptr), 1);
  // Density 0: every group of main, sub and in-sub prisms fails with its own message.
  EXPECT_EQ(p.m_nFailedSurfaces, 4);
  EXPECT_EQ(static_cast<int>(Boxes().size()), 4);
  for (const std::string& b : Boxes()) EXPECT_EQ(b, "插值密度不能为0!");
  EXPECT_TRUE(roadtest::Solids(model).empty());
}

TEST_F(ModelDriver, Generate3DModelWhenLinkingFails) {
  for (int linkedBefore : {0, 1}) {
    SCOPED_TRACE(linkedBefore);
    ui.ClearRecords();
    Project p;
    p.m_vecDiCeng.push_back(Stratum(1, 0, 0));
    p.m_vecZuanKong.push_back(geotest::Borehole("A", 0, 0, 0, {{0, -5}}));
    p.m_vecZuanKong.push_back(geotest::Borehole("B", 10, 0, 0, {{0, -5}}));
    p.m_bLinked = linkedBefore;
    CStratomillData model;
    EXPECT_EQ(p.Generate3DModel(&model, 0, 1, 100, nullptr, 0), 0);
    std::vector<std::string> boxes = {"钻孔共线，连层失败"};
    if (linkedBefore == 0) boxes.push_back("生成失败,未进行剖面连层!");
    EXPECT_EQ(Boxes(), boxes);
  }
}

}  // namespace
