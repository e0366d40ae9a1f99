// Stratum bodies from linking prisms: the straight union (top, bottom, outer sides), the grouping of the
// interpolated road, the interpolated surfaces with their outline, walls, holes and failures, and the
// property that every body either road makes is closed and points outwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/body_checks.h"
#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "platform/core/ui_provider.h"
#include "scenecore/meshing/tri_generator.h"

namespace {

/// A prism of three corners (x, y, top, bottom), values 0, 1, 2.
CKvGeoPrism* Prism(std::initializer_list<std::array<double, 4>> corners) {
  CKvGeoPrism* p = new CKvGeoPrism;
  int i = 0;
  for (const auto& c : corners) {
    for (int k = 0; k < 4; ++k) p->m_dCorner[i][k] = c[static_cast<size_t>(k)];
    p->m_dValue[i] = i;
    ++i;
  }
  return p;
}

/// Heights of a test surface at a plan point.
using HeightFn = std::function<double(double, double)>;

/// The two counter-clockwise prisms of grid cell (i, j) of side `cell`, with tops and bottoms from the
/// height functions.
void AddCell(std::vector<CKvGeoPrism*>& list, int i, int j, double cell, const HeightFn& top, const HeightFn& bottom) {
  const double x0 = i * cell, y0 = j * cell, x1 = x0 + cell, y1 = y0 + cell;
  auto c = [&](double x, double y) { return std::array<double, 4>{x, y, top(x, y), bottom(x, y)}; };
  list.push_back(Prism({c(x0, y0), c(x1, y0), c(x1, y1)}));
  list.push_back(Prism({c(x0, y0), c(x1, y1), c(x0, y1)}));
}

/// Exposes the protected model-building members and lets a test watch the surface builder and fail the
/// mesher on demand.
class Builder : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::FindRelatePrismOne;
  using CKvGeoInfoBase::Form3DModel;
  using CKvGeoInfoBase::FindRelatePrismOutLine;
  using CKvGeoInfoBase::GenerateQuMianFromPrisms;
  using CKvGeoInfoBase::UnionInSubPrisms;
  using CKvGeoInfoBase::UnionPrisms;
  using CKvGeoInfoBase::UnionSubPrisms;

  bool spySurfaces = false;
  std::vector<std::vector<CKvGeoPrism*>> groups;  ///< groups the surface builder was given
  std::vector<int> kinds;
  int failMeshing = 0;               ///< the next this many mesher runs fail
  std::vector<double> edgeLengths;   ///< the outline edge length of every mesher run
  std::vector<double> areaLimits;    ///< the area constraint of every mesher run
  std::vector<int> outlineInserted;  ///< the front end's per-edge division of the last good run

  void GenerateQuMianFromPrisms(CKvGeoDiCeng* stratum, std::vector<CKvGeoPrism*>& group, CArray<CDPoint>& starts,
                                CArray<CDPoint>& ends, int density, int kind) override {
    groups.push_back(group);
    kinds.push_back(kind);
    if (!spySurfaces) CKvGeoInfoBase::GenerateQuMianFromPrisms(stratum, group, starts, ends, density, kind);
  }
  int RunSurfaceMesher(Stagework::CTriGenerator& generator) override {
    edgeLengths.push_back(generator.m_fDivLen);
    areaLimits.push_back(generator.m_fAreaConstraint);
    if (failMeshing > 0) {
      --failMeshing;
      generator.Init();
      return 0;
    }
    const int result = CKvGeoInfoBase::RunSurfaceMesher(generator);
    outlineInserted.clear();
    for (int i = 0; i < generator.m_arrOutlineInserted.GetSize(); ++i) outlineInserted.push_back(generator.m_arrOutlineInserted[i]);
    return result;
  }
};

/// A stratum that owns the test's prisms and bodies.
struct Stratum {
  CKvGeoDiCeng d;
  std::vector<tagGeoTri*>& body() { return d.m_vecDCBody; }
};

using Key = std::tuple<long long, long long, long long>;
Key KeyOf(double x, double y, double z) {
  return Key(std::llround(x * 1e6), std::llround(y * 1e6), std::llround(z * 1e6));
}

/// Faces whose three corners are not at three different positions.
bool Degenerate(const tagGeoTri& t) {
  const Key a = KeyOf(t.x[0], t.y[0], t.z[0]), b = KeyOf(t.x[1], t.y[1], t.z[1]), c = KeyOf(t.x[2], t.y[2], t.z[2]);
  return a == b || b == c || a == c;
}

/// How often each directed edge between two positions is used (faces without three positions left out).
std::map<std::pair<Key, Key>, int> DirectedEdges(const std::vector<tagGeoTri*>& body) {
  std::map<std::pair<Key, Key>, int> edges;
  for (const tagGeoTri* t : body) {
    if (Degenerate(*t)) continue;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      ++edges[{KeyOf(t->x[i], t->y[i], t->z[i]), KeyOf(t->x[j], t->y[j], t->z[j])}];
    }
  }
  return edges;
}

/// Every directed edge between two positions matched by as many edges the other way: closed, also where the
/// body touches itself along an edge and four faces meet there.
bool IsBalanced(const std::vector<tagGeoTri*>& body) {
  const auto edges = DirectedEdges(body);
  for (const auto& e : edges) {
    const auto back = edges.find({e.first.second, e.first.first});
    if (back == edges.end() || back->second != e.second) return false;
  }
  return true;
}

/// Closed: every edge between two positions is used by exactly two faces, once in each direction.
bool IsClosed(const std::vector<tagGeoTri*>& body) {
  const auto edges = DirectedEdges(body);
  for (const auto& e : edges) {
    const auto back = edges.find({e.first.second, e.first.first});
    if (e.second != 1 || back == edges.end() || back->second != 1) return false;
  }
  return true;
}

/// Signed volume: positive when the closed body's faces point outwards.
double Volume(const std::vector<tagGeoTri*>& body) {
  double v = 0.0;
  for (const tagGeoTri* t : body) {
    v += (t->x[0] * (t->y[1] * t->z[2] - t->z[1] * t->y[2]) - t->y[0] * (t->x[1] * t->z[2] - t->z[1] * t->x[2]) +
          t->z[0] * (t->x[1] * t->y[2] - t->y[1] * t->x[2])) /
         6.0;
  }
  return v;
}

int CountKind(const std::vector<tagGeoTri*>& body, int kind) {
  int n = 0;
  for (const tagGeoTri* t : body) n += t->nMark == kind ? 1 : 0;
  return n;
}

double Flat(double, double) { return 0.0; }

class PrismUnion : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi ui;
  Builder project;
};

}  // namespace

TEST_F(PrismUnion, StraightPrismsKeepOnlyOuterSides) {
  struct Case {
    const char* name;
    std::vector<CKvGeoPrism*> prisms;
    int tops, sides;
    double volume;
  };
  std::vector<Case> cases;
  cases.push_back({"single prism", {Prism({{0, 0, 10, 8}, {4, 0, 10, 8}, {0, 4, 10, 8}})}, 1, 6, 16.0});
  cases.push_back({"zero thickness at corner 0", {Prism({{0, 0, 9, 9}, {4, 0, 10, 8}, {0, 4, 10, 8}})}, 1, 4, 0.0});
  cases.push_back({"two prisms sharing a side",
                   {Prism({{0, 0, 10, 8}, {4, 0, 10, 8}, {4, 4, 10, 8}}), Prism({{0, 0, 10, 8}, {4, 4, 10, 8}, {0, 4, 10, 8}})},
                   2, 8, 32.0});
  cases.push_back({"two prisms sharing only a top edge",
                   {Prism({{0, 0, 10, 8}, {4, 0, 10, 8}, {4, 4, 10, 8}}), Prism({{0, 0, 10, 7}, {4, 4, 10, 7}, {0, 4, 10, 7}})},
                   2, 12, 16.0 + 24.0});
  cases.push_back({"null entries", {nullptr, Prism({{0, 0, 10, 8}, {4, 0, 10, 8}, {0, 4, 10, 8}}), nullptr}, 1, 6, 16.0});
  cases.push_back({"empty list", {}, 0, 0, 0.0});

  for (Case& c : cases) {
    Stratum s;
    s.d.m_vecPrism = c.prisms;
    EXPECT_EQ(project.UnionPrisms(&s.d, 0, 100), 1) << c.name;
    EXPECT_EQ(CountKind(s.body(), 0), c.tops) << c.name;
    EXPECT_EQ(CountKind(s.body(), 1), c.tops) << c.name;
    EXPECT_EQ(CountKind(s.body(), 2), c.sides) << c.name;
    EXPECT_TRUE(IsClosed(s.body())) << c.name;
    if (c.volume > 0.0) {
      EXPECT_NEAR(Volume(s.body()), c.volume, 1e-9) << c.name;
    }
  }

  // Top first, then bottom reversed, then the walls of sides 0-1, 1-2, 2-0 with the corner values.
  Stratum s;
  s.d.m_vecPrism = {Prism({{0, 0, 10, 8}, {4, 0, 10, 8}, {0, 4, 10, 8}})};
  project.UnionPrisms(&s.d, 0, 100);
  const std::vector<tagGeoTri*>& b = s.body();
  ASSERT_EQ(b.size(), 8u);
  EXPECT_EQ(b[0]->x[1], 4.0);
  EXPECT_EQ(b[1]->x[0], 0.0);
  EXPECT_EQ(b[1]->y[0], 4.0);
  EXPECT_EQ(b[1]->z[0], 8.0);
  EXPECT_EQ(b[2]->z[0], 10.0);  // (top 0, bottom 0, bottom 1)
  EXPECT_EQ(b[2]->z[1], 8.0);
  EXPECT_EQ(b[2]->x[2], 4.0);
  EXPECT_EQ(b[3]->v[0], 0.0);  // (top 0, bottom 1, top 1): values 0, 1, 1
  EXPECT_EQ(b[3]->v[2], 1.0);
}

TEST_F(PrismUnion, SubAndInSubVariantsFillTheirOwnBodies) {
  Stratum s;
  s.d.m_vecSubPrism = {Prism({{0, 0, 10, 8}, {4, 0, 10, 8}, {0, 4, 10, 8}})};
  s.d.m_vecInSubPrism = {Prism({{0, 0, 10, 8}, {4, 0, 10, 8}, {0, 4, 10, 8}}), Prism({{9, 9, 1, 0}, {10, 9, 1, 0}, {9, 10, 1, 0}})};
  project.UnionSubPrisms(&s.d, 0, 100);
  EXPECT_TRUE(s.d.m_vecDCBody.empty());
  EXPECT_EQ(s.d.m_vecSubDCBody.size(), 8u);
  project.spySurfaces = true;
  project.UnionInSubPrisms(&s.d, 1, 100);
  EXPECT_EQ(project.kinds, (std::vector<int>{2, 2}));
  project.UnionSubPrisms(&s.d, 2, 100);
  EXPECT_EQ(project.kinds.back(), 1);
}

TEST_F(PrismUnion, InterpolatedRoadGroupsPrismsInDiscoveryOrder) {
  // A strip of four prisms listed out of order, and a separate prism in between: two groups, the strip
  // walked from its first listed prism through each first remaining neighbour.
  std::vector<CKvGeoPrism*> strip;
  AddCell(strip, 0, 0, 2.0, [](double, double) { return 5.0; }, Flat);
  AddCell(strip, 1, 0, 2.0, [](double, double) { return 5.0; }, Flat);
  CKvGeoPrism* lone = Prism({{20, 0, 5, 0}, {22, 0, 5, 0}, {20, 2, 5, 0}});
  Stratum s;
  s.d.m_vecPrism = {strip[0], strip[3], lone, strip[2], strip[1]};
  project.spySurfaces = true;
  project.UnionPrisms(&s.d, 2, 10);
  ASSERT_EQ(project.groups.size(), 2u);
  // strip[0] reaches strip[3] (across x = 2) before strip[1], which it meets only along its diagonal.
  EXPECT_EQ(project.groups[0], (std::vector<CKvGeoPrism*>{strip[0], strip[3], strip[2], strip[1]}));
  EXPECT_EQ(project.groups[1], (std::vector<CKvGeoPrism*>{lone}));
  EXPECT_EQ(project.kinds, (std::vector<int>{0, 0}));
}

namespace {

// Literal recursive forms of the two walks, to compare the explicit-stack versions with.
bool ShareSide(const CKvGeoPrism& p, const CKvGeoPrism& q) {
  auto pt = [](const CKvGeoPrism& r, int i, int f) {
    return CDPoint(r.m_dCorner[i][0], r.m_dCorner[i][1], r.m_dCorner[i][f]);
  };
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const int a1 = (a + 1) % 3, b1 = (b + 1) % 3;
      if (pt(p, a, 2) == pt(q, b, 2) && pt(p, a1, 2) == pt(q, b1, 2) && pt(p, a, 3) == pt(q, b, 3) && pt(p, a1, 3) == pt(q, b1, 3)) return true;
      if (pt(p, a, 2) == pt(q, b1, 2) && pt(p, a1, 2) == pt(q, b, 2) && pt(p, a, 3) == pt(q, b1, 3) && pt(p, a1, 3) == pt(q, b, 3)) return true;
    }
  }
  return false;
}

void RecursiveFlood(size_t index, std::vector<CKvGeoPrism*>& remain, std::vector<CKvGeoPrism*>& group) {
  CKvGeoPrism* p = remain[index];
  group.push_back(p);
  remain.erase(remain.begin() + static_cast<std::ptrdiff_t>(index));
  size_t k = 0;
  while (k < remain.size()) {
    if (ShareSide(*p, *remain[k])) {
      RecursiveFlood(k, remain, group);
      k = 0;
    } else {
      ++k;
    }
  }
}

void RecursiveChain(int i, CArray<CDPoint>& s, CArray<CDPoint>& e, CArray<CDPoint>& out) {
  const CDPoint a = s[i], b = e[i];
  s.RemoveAt(i);
  e.RemoveAt(i);
  for (int k = 0; k < s.GetSize(); ++k) {
    if (a == s[k]) {
      out.InsertAt(0, e[k]);
      RecursiveChain(k, s, e, out);
    } else if (a == e[k]) {
      out.InsertAt(0, s[k]);
      RecursiveChain(k, s, e, out);
    } else if (b == s[k]) {
      out.Add(e[k]);
      RecursiveChain(k, s, e, out);
    } else if (b == e[k]) {
      out.Add(s[k]);
      RecursiveChain(k, s, e, out);
    }
  }
}

}  // namespace

TEST_F(PrismUnion, WalksMatchTheirRecursiveForms) {
  std::mt19937 random(20261214);
  for (int trial = 0; trial < 40; ++trial) {
    // A random set of grid cells (disconnected clusters included), prisms shuffled.
    std::vector<CKvGeoPrism*> prisms;
    const int n = 2 + static_cast<int>(random() % 6);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (random() % 3 == 0) continue;
        AddCell(prisms, i, j, 1.0, [](double x, double y) { return 3.0 + 0.1 * x * y; }, Flat);
      }
    }
    std::shuffle(prisms.begin(), prisms.end(), random);
    std::vector<CKvGeoPrism*> a = prisms, b = prisms;
    while (!a.empty()) {
      std::vector<CKvGeoPrism*> ga, gb;
      project.FindRelatePrismOne(0, a, ga);
      RecursiveFlood(0, b, gb);
      ASSERT_EQ(ga, gb) << "trial " << trial;
    }
    // Edge chaining over the outer edges of all prisms, in shuffled order and mixed directions.
    CArray<CDPoint> s1, e1;
    for (CKvGeoPrism* p : prisms) {
      for (int k = 0; k < 3; ++k) {
        const int m = (k + 1) % 3;
        const CDPoint from(p->m_dCorner[k][0], p->m_dCorner[k][1], 0.0), to(p->m_dCorner[m][0], p->m_dCorner[m][1], 0.0);
        if (random() % 2) {
          s1.Add(from), e1.Add(to);
        } else {
          s1.Add(to), e1.Add(from);
        }
      }
    }
    CArray<CDPoint> s2 = s1, e2 = e1;
    while (s1.GetSize() > 0) {
      CArray<CDPoint> o1, o2;
      o1.Add(s1[0]), o1.Add(e1[0]), o2.Add(s2[0]), o2.Add(e2[0]);
      project.FindRelatePrismOutLine(0, s1, e1, o1);
      RecursiveChain(0, s2, e2, o2);
      ASSERT_EQ(o1.GetSize(), o2.GetSize()) << "trial " << trial;
      for (int i = 0; i < o1.GetSize(); ++i) ASSERT_TRUE(o1[i].x == o2[i].x && o1[i].y == o2[i].y) << "trial " << trial;
      ASSERT_EQ(s1.GetSize(), s2.GetSize());
    }
    for (CKvGeoPrism* p : prisms) delete p;
  }
}

TEST_F(PrismUnion, OnePrismGroupIsClosedAndThroughItsCorners) {
  Stratum s;
  s.d.m_vecPrism = {Prism({{0, 0, 10, 8}, {6, 0, 11, 8}, {0, 6, 12, 9}})};
  project.UnionPrisms(&s.d, 2, 1);  // method 2 of the project's setting decides only the interpolation
  ASSERT_FALSE(s.body().empty());
  EXPECT_TRUE(IsClosed(s.body()));
  EXPECT_GT(Volume(s.body()), 0.0);
  EXPECT_EQ(CountKind(s.body(), 2) % 2, 0);
  for (const tagGeoTri* t : s.body()) {
    for (int i = 0; i < 3; ++i) EXPECT_LT(t->z[i], 13.0);  // no unset height reached the body
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(PrismUnion, EveryMethodGivesClosedOutwardBodies) {
  std::mt19937 random(7);
  for (int method : {0, 1, 2}) {
    project.m_nChaZhiMethod = method;
    for (int trial = 0; trial < 6; ++trial) {
      const int nx = 1 + static_cast<int>(random() % 4), ny = 1 + static_cast<int>(random() % 4);
      std::uniform_real_distribution<double> h(0.0, 3.0), t(0.5, 4.0);
      std::map<std::pair<int, int>, std::pair<double, double>> heights;
      for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j) {
          const double top = 50.0 + h(random);
          heights[{i, j}] = {top, top - t(random)};
        }
      const double cell = 7.0;
      auto top = [&](double x, double y) { return heights[{static_cast<int>(std::lround(x / cell)), static_cast<int>(std::lround(y / cell))}].first; };
      auto bottom = [&](double x, double y) { return heights[{static_cast<int>(std::lround(x / cell)), static_cast<int>(std::lround(y / cell))}].second; };
      Stratum straight, smooth;
      for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
          AddCell(straight.d.m_vecPrism, i, j, cell, top, bottom);
          AddCell(smooth.d.m_vecPrism, i, j, cell, top, bottom);
        }
      project.UnionPrisms(&straight.d, 0, 50);
      project.UnionPrisms(&smooth.d, 1, 50);
      EXPECT_TRUE(IsClosed(straight.body())) << method << "/" << trial;
      EXPECT_GT(Volume(straight.body()), 0.0);
      EXPECT_TRUE(IsClosed(smooth.body())) << method << "/" << trial;
      EXPECT_GT(Volume(smooth.body()), 0.0);
    }
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(PrismUnion, WallsFollowTheFrontEndsOutlineDivision) {
  // A 20 x 20 square at density 8: L = floor(sqrt(2 * 400 / 8)) = 10 divides every edge exactly in two.
  Stratum s;
  AddCell(s.d.m_vecPrism, 0, 0, 20.0, [](double, double) { return 10.0; }, [](double, double) { return 4.0; });
  project.m_nChaZhiMethod = 2;
  project.UnionPrisms(&s.d, 1, 8);
  ASSERT_EQ(project.edgeLengths, std::vector<double>{10.0});
  EXPECT_EQ(project.outlineInserted, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(CountKind(s.body(), 2), 16);  // eight boundary pieces, two faces each
  EXPECT_TRUE(IsClosed(s.body()));
  EXPECT_NEAR(Volume(s.body()), 400.0 * 6.0, 1e-6);
}

TEST_F(PrismUnion, ClockwiseEdgesGiveTheSameBody) {
  Stratum ccw, cw;
  AddCell(ccw.d.m_vecPrism, 0, 0, 6.0, [](double x, double) { return 10.0 + 0.1 * x; }, Flat);
  std::vector<CKvGeoPrism*> group = ccw.d.m_vecPrism;
  CArray<CDPoint> starts, ends, rstarts, rends;
  // The square's outer top edges, counter-clockwise and then reversed.
  const double pts[4][2] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
  for (int i = 0; i < 4; ++i) {
    const CDPoint a(pts[i][0], pts[i][1], 10.0 + 0.1 * pts[i][0]);
    const CDPoint b(pts[(i + 1) % 4][0], pts[(i + 1) % 4][1], 10.0 + 0.1 * pts[(i + 1) % 4][0]);
    starts.Add(a), ends.Add(b), rstarts.Add(b), rends.Add(a);
  }
  project.GenerateQuMianFromPrisms(&ccw.d, group, starts, ends, 4, 0);
  project.GenerateQuMianFromPrisms(&cw.d, group, rstarts, rends, 4, 0);
  EXPECT_TRUE(IsClosed(ccw.body()));
  EXPECT_TRUE(IsClosed(cw.body()));
  EXPECT_NEAR(Volume(ccw.body()), Volume(cw.body()), 1e-9);
  EXPECT_GT(Volume(cw.body()), 0.0);
  EXPECT_EQ(starts.GetSize(), 0);  // the walk used every edge
}

TEST_F(PrismUnion, CrossingSurfacesAndZeroThickness) {
  // Bottom interpolated above the top everywhere: the stratum has pinched out and takes no room from the
  // strata above and below (a bottom kept 0.1 under the top would overlap the stratum below by 0.1).
  Stratum crossed;
  AddCell(crossed.d.m_vecPrism, 0, 0, 4.0, [](double, double) { return 1.0; }, [](double, double) { return 2.0; });
  project.m_nChaZhiMethod = 2;
  project.UnionPrisms(&crossed.d, 1, 4);
  EXPECT_TRUE(IsBalanced(crossed.body()));
  EXPECT_NEAR(Volume(crossed.body()), 0.0, 1e-9);
  // Crossing over half the square (top 10, bottom 8 + x): the body holds max(0, 2 - x) over the square, 8.
  Stratum half;
  AddCell(half.d.m_vecPrism, 0, 0, 4.0, [](double, double) { return 10.0; }, [](double x, double) { return 8.0 + x; });
  project.m_nChaZhiMethod = 0;
  project.UnionPrisms(&half.d, 1, 200);
  EXPECT_TRUE(IsBalanced(half.body()));
  EXPECT_NEAR(Volume(half.body()), 8.0, 0.15);
  // A wedge whose thickness is zero along x = 0: no wall there, the body still closed.
  Stratum wedge;
  AddCell(wedge.d.m_vecPrism, 0, 0, 4.0, [](double, double) { return 10.0; }, [](double x, double) { return 10.0 - x; });
  project.m_nChaZhiMethod = 0;
  project.UnionPrisms(&wedge.d, 1, 4);
  EXPECT_TRUE(IsClosed(wedge.body()));
  EXPECT_NEAR(Volume(wedge.body()), 0.5 * 4.0 * 4.0 * 4.0, 1e-6);
  for (const tagGeoTri* t : wedge.body()) {
    if (t->nMark == 2) {
      EXPECT_FALSE(t->x[0] == 0.0 && t->x[1] == 0.0 && t->x[2] == 0.0);
    }
  }
}

TEST_F(PrismUnion, RingShapedGroupLeavesItsHoleOpen) {
  // Three by three cells without the middle one.
  Stratum s;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != 1 || j != 1) AddCell(s.d.m_vecPrism, i, j, 5.0, [](double, double) { return 20.0; }, [](double, double) { return 17.0; });
  project.m_nChaZhiMethod = 2;
  project.UnionPrisms(&s.d, 1, 40);
  ASSERT_FALSE(s.body().empty());
  EXPECT_TRUE(IsClosed(s.body()));
  EXPECT_NEAR(Volume(s.body()), 8 * 25.0 * 3.0, 1e-6);
  for (const tagGeoTri* t : s.body()) {
    const double cx = (t->x[0] + t->x[1] + t->x[2]) / 3.0, cy = (t->y[0] + t->y[1] + t->y[2]) / 3.0;
    EXPECT_FALSE(cx > 5.0 && cx < 10.0 && cy > 5.0 && cy < 10.0) << "a face covers the hole";
  }
}

// Groups whose outer edges do not chain into one simple ring. A ring of cells round a missing middle cell,
// open at one corner cell, touches itself at that corner's inner point: the outline and the hole meet
// there. The same ring given with half of its prisms running clockwise must give the same body.
TEST_F(PrismUnion, GroupTouchingItselfAtACorner) {
  const auto top = [](double x, double y) { return 20.0 + 0.05 * x - 0.03 * y; };
  const auto bottom = [](double, double) { return 17.0; };
  for (const bool mixed : {false, true}) {
    SCOPED_TRACE(mixed ? "half of the prisms clockwise" : "counter-clockwise prisms");
    Stratum s;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (!(i == 1 && j == 1) && !(i == 0 && j == 2)) AddCell(s.d.m_vecPrism, i, j, 5.0, top, bottom);
    if (mixed) {
      for (size_t k = 0; k < s.d.m_vecPrism.size(); k += 2) std::swap(s.d.m_vecPrism[k]->m_dCorner[1], s.d.m_vecPrism[k]->m_dCorner[2]);
    }
    ui.ClearRecords();
    project.m_nChaZhiMethod = 2;
    project.groups.clear();
    project.UnionPrisms(&s.d, 1, 40);
    EXPECT_EQ(project.groups.size(), 1u);
    EXPECT_TRUE(ui.Boxes().empty()) << "the outline was meshed";
    ASSERT_FALSE(s.body().empty());
    // The ring touches itself along the vertical line at the corner, where four walls meet.
    EXPECT_TRUE(IsBalanced(s.body()));
    for (const tagGeoTri* t : s.body()) {
      const double cx = (t->x[0] + t->x[1] + t->x[2]) / 3.0, cy = (t->y[0] + t->y[1] + t->y[2]) / 3.0;
      EXPECT_FALSE(cx > 5.0 && cx < 10.0 && cy > 5.0 && cy < 10.0) << "a face covers the hole";
      EXPECT_FALSE(cx < 5.0 && cy > 10.0) << "a face covers the missing corner cell";
    }
    // Seven cells of 25 m2 whose thickness is linear: the interpolated body keeps their volume closely.
    double expected = 0.0;
    for (const CKvGeoPrism* q : s.d.m_vecPrism) {
      const double(*c)[4] = q->m_dCorner;
      const double area = std::fabs((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[2][0] - c[0][0]) * (c[1][1] - c[0][1])) / 2.0;
      expected += area * ((c[0][2] - c[0][3]) + (c[1][2] - c[1][3]) + (c[2][2] - c[2][3])) / 3.0;
    }
    EXPECT_NEAR(Volume(s.body()), expected, 0.02 * expected);
  }
}

TEST_F(PrismUnion, FailuresShowTheirMessages) {
  Stratum s;
  AddCell(s.d.m_vecPrism, 0, 0, 10.0, [](double, double) { return 3.0; }, Flat);
  project.UnionPrisms(&s.d, 1, 0);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_STREQ(ui.Boxes()[0].text, "插值密度不能为0!");
  EXPECT_TRUE(s.body().empty());

  // Seven failed attempts with L, L + 1, ... L + 6, then the message.
  ui.ClearRecords();
  project.failMeshing = 7;
  project.UnionPrisms(&s.d, 1, 2);  // A = 100: L = floor(sqrt(100)) = 10
  EXPECT_EQ(project.edgeLengths, (std::vector<double>{10, 11, 12, 13, 14, 15, 16}));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_STREQ(ui.Boxes()[0].text, "剖分失败!");
  // The group is not lost: its straight prisms stand in for the surfaces.
  EXPECT_TRUE(IsClosed(s.body()));
  EXPECT_NEAR(Volume(s.body()), 10.0 * 10.0 * 3.0, 1e-9);
  for (tagGeoTri* t : s.body()) delete t;
  s.body().clear();

  // Three failures, then a mesh on the fourth attempt.
  ui.ClearRecords();
  project.edgeLengths.clear();
  project.failMeshing = 3;
  project.UnionPrisms(&s.d, 1, 2);
  EXPECT_EQ(project.edgeLengths, (std::vector<double>{10, 11, 12, 13}));
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_TRUE(IsClosed(s.body()));

  // An unknown interpolation method falls back to inverse distance: no unset height reaches the body.
  Stratum other;
  AddCell(other.d.m_vecPrism, 0, 0, 10.0, [](double x, double) { return 3.0 + x; }, Flat);
  project.m_nChaZhiMethod = 9;
  project.UnionPrisms(&other.d, 1, 2);
  ASSERT_FALSE(other.body().empty());
  for (const tagGeoTri* t : other.body())
    for (int i = 0; i < 3; ++i) EXPECT_LT(t->z[i], 14.0);
}

namespace {

/// Faces lying on the vertical plane over the diagonal x = y.
int FacesOnDiagonal(const std::vector<tagGeoTri*>& body) {
  int n = 0;
  for (const tagGeoTri* t : body) {
    bool on = true;
    for (int i = 0; i < 3; ++i) on = on && std::fabs(t->x[i] - t->y[i]) < 1e-9;
    n += on ? 1 : 0;
  }
  return n;
}

}  // namespace

// Pieces of one stratum standing side by side over a linking edge, the square's diagonal: one prism on the
// left triangle, one or two on the right. Their walls on the diagonal cancel where both sides cover it, and
// only the rest stays, cut at the lines of the other side, so that the body's edges each join two faces.
TEST_F(PrismUnion, PiecesMeetingOverOneEdgeLeaveOnlyTheirNetWall) {
  using C = std::array<double, 4>;
  struct Case {
    const char* name;
    std::vector<std::array<C, 3>> right;  // prisms on (0,0), (4,0), (4,4)
    double volume;
    int onDiagonal;  // wall faces left on the diagonal
    bool strict;     // every edge used by exactly two faces
  };
  const std::vector<Case> cases = {
      {"whole on both sides", {{C{0, 0, 10, 0}, C{4, 0, 10, 0}, C{4, 4, 10, 0}}}, 160.0, 0, true},
      {"a lens gap on the right",
       {{C{0, 0, 4, 0}, C{4, 0, 4, 0}, C{4, 4, 4, 0}}, {C{0, 0, 10, 6}, C{4, 0, 10, 6}, C{4, 4, 10, 6}}},
       144.0, 2, true},
      {"a lens pinching out on the edge",
       {{C{0, 0, 5, 0}, C{4, 0, 4, 0}, C{4, 4, 5, 0}}, {C{0, 0, 10, 5}, C{4, 0, 10, 6}, C{4, 4, 10, 5}}},
       80.0 + 8.0 * 28.0 / 3.0, 0, true},
      {"two prisms stacked face to face",
       {{C{0, 0, 5, 0}, C{4, 0, 5, 0}, C{4, 4, 5, 0}}, {C{0, 0, 10, 5}, C{4, 0, 10, 5}, C{4, 4, 10, 5}}}, 160.0, 0,
       true},
      {"a thinner layer on the right", {{C{0, 0, 10, 3}, C{4, 0, 10, 3}, C{4, 4, 10, 3}}}, 136.0, 2, true},
      // Bottoms crossing half way along the edge: the net wall is cut at the crossing, one triangle on each
      // side of it, each facing out of the side whose bottom is lower there.
      {"bottoms crossing under the edge", {{C{0, 0, 10, -1}, C{4, 0, 10, 0}, C{4, 4, 10, 1}}}, 160.0, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stratum s;
    s.d.m_vecPrism.push_back(Prism({{0, 0, 10, 0}, {4, 4, 10, 0}, {0, 4, 10, 0}}));
    for (const auto& r : c.right) s.d.m_vecPrism.push_back(Prism({r[0], r[1], r[2]}));
    project.UnionPrisms(&s.d, 0, 100);
    EXPECT_TRUE(IsBalanced(s.body()));
    EXPECT_EQ(IsClosed(s.body()), c.strict);
    EXPECT_NEAR(Volume(s.body()), c.volume, 1e-9);
    EXPECT_EQ(FacesOnDiagonal(s.body()), c.onDiagonal);
    // Nothing is left between the two stacked prisms.
    for (const tagGeoTri* t : s.body())
      if (c.name == std::string("two prisms stacked face to face") && t->nMark != 2) {
        EXPECT_FALSE(t->z[0] == 5.0 && t->z[1] == 5.0 && t->z[2] == 5.0);
      }
  }
}

// The interpolated road over the same situation: the left half of the site whole, the right half split
// by a lens. Three groups meet on the line x = 10; their surfaces take straight lines along it and the
// walls there are resolved once for the body, which closes with every edge joining two faces.
TEST_F(PrismUnion, InterpolatedGroupsMeetingAlongASeam) {
  const auto top = [](double x, double y) { return 20.0 + 0.1 * x + 0.05 * y; };
  const auto floorAt = [](double, double) { return 10.0; };
  const auto lensTop = [](double, double) { return 14.0; };
  const auto lensBottom = [](double, double) { return 16.0; };
  for (int method : {0, 2}) {
    SCOPED_TRACE("interpolation " + std::to_string(method));
    Stratum s;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 2; ++j) {
        if (i < 2) {
          AddCell(s.d.m_vecPrism, i, j, 5.0, top, floorAt);
        } else {
          AddCell(s.d.m_vecPrism, i, j, 5.0, lensTop, floorAt);
          AddCell(s.d.m_vecPrism, i, j, 5.0, top, lensBottom);
        }
      }
    project.m_nChaZhiMethod = method;
    project.groups.clear();
    project.UnionPrisms(&s.d, 1, 40);
    EXPECT_EQ(project.groups.size(), 3u);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(IsClosed(s.body()));
    // The planes are interpolated closely: the left half's 10 x 10 column under the sloping top, the right
    // half's floor layer and its upper layer.
    const double left = 100.0 * (20.0 + 0.1 * 5.0 + 0.05 * 5.0 - 10.0);
    const double right = 100.0 * 4.0 + 100.0 * (20.0 + 0.1 * 15.0 + 0.05 * 5.0 - 16.0);
    EXPECT_NEAR(Volume(s.body()), left + right, 0.01 * (left + right));
  }
}

namespace {

/// Heights of the faces of one kind over the plan point (x, y).
std::vector<double> HeightsAt(const std::vector<tagGeoTri*>& body, int kind, double x, double y) {
  std::vector<double> out;
  for (const tagGeoTri* t : body) {
    if (t->nMark != kind) continue;
    const double d = (t->x[1] - t->x[0]) * (t->y[2] - t->y[0]) - (t->x[2] - t->x[0]) * (t->y[1] - t->y[0]);
    if (std::fabs(d) < 1e-12) continue;
    double w[3];
    for (int k = 0; k < 3; ++k) {
      const int b = (k + 1) % 3, c = (k + 2) % 3;
      w[k] = ((t->x[b] - x) * (t->y[c] - y) - (t->x[c] - x) * (t->y[b] - y)) / d;
    }
    if (w[0] >= 0.0 && w[1] >= 0.0 && w[2] >= 0.0) out.push_back(w[0] * t->z[0] + w[1] * t->z[1] + w[2] * t->z[2]);
  }
  return out;
}

}  // namespace

// Groups over a square kilometre and more at the default density: an edge length whose area limit L * L / 2
// lies above what the mesher accepts still gives a mesh of about `density` triangles, closed, through the
// group's inner corners.
TEST_F(PrismUnion, LargeGroupsMeshAtTheDefaultDensity) {
  for (const double size : {1200.0, 20000.0}) {
    SCOPED_TRACE("square of " + std::to_string(size) + " m");
    const double cell = size / 3.0;
    const auto top = [size](double x, double y) { return 50.0 + 5.0 * std::sin(3.0 * x / size) + 4.0 * std::cos(2.0 * y / size); };
    const auto bottom = [size](double x, double y) { return 20.0 - 3.0 * std::cos(4.0 * x / size) + 2.0 * std::sin(3.0 * y / size); };
    Stratum s;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) AddCell(s.d.m_vecPrism, i, j, cell, top, bottom);
    ui.ClearRecords();
    project.areaLimits.clear();
    project.m_nChaZhiMethod = 0;
    project.UnionPrisms(&s.d, 1, 100);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.Errors().empty());
    ASSERT_EQ(project.areaLimits.size(), 1u);
    EXPECT_LE(project.areaLimits[0], 10000.0);
    EXPECT_TRUE(IsClosed(s.body()));
    EXPECT_GE(CountKind(s.body(), 0), 50);
    EXPECT_LE(CountKind(s.body(), 0), 400);
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) {
        const double x = i * cell + 1e-3, y = j * cell + 2e-3;  // beside the inner corner
        const std::vector<double> t = HeightsAt(s.body(), 0, x, y), b = HeightsAt(s.body(), 1, x, y);
        ASSERT_FALSE(t.empty());
        ASSERT_FALSE(b.empty());
        EXPECT_NEAR(t[0], top(i * cell, j * cell), 1e-3);
        EXPECT_NEAR(b[0], bottom(i * cell, j * cell), 1e-3);
      }
  }
}

// A side covered in part by a neighbour's side, as linking leaves it where it put a pinch-out point on one
// side of an edge only: the lower prism of the group ends at the middle M = (2, 0) of the upper prism's
// side B -> D, and the group is connected round B through its other sides. Chained as they are, the outer
// edges ran from B to D and back from M to B, and the mesher refused the crossing outline. The outline is
// M, D, C, W, X with B inside: meshed without a message, closed, holding the volume under the planes.
TEST_F(PrismUnion, SideCoveredInPartByANeighbour) {
  const auto top = [](double x, double) { return 10.0 + 0.1 * x; };
  const auto bottom = [](double, double y) { return 5.0 + 0.05 * y; };
  auto c = [&](double x, double y) { return std::array<double, 4>{x, y, top(x, y), bottom(x, y)}; };
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "listed from the other end" : "listed from the upper prism");
    Stratum s;
    s.d.m_vecPrism = {Prism({c(0, 0), c(4, 0), c(2, 2)}), Prism({c(2, 0), c(0, 0), c(0, -2)}),
                      Prism({c(0, -2), c(0, 0), c(-2, 0)}), Prism({c(0, 0), c(2, 2), c(-2, 0)})};
    if (reversed) std::reverse(s.d.m_vecPrism.begin(), s.d.m_vecPrism.end());
    double expected = 0.0;  // planar top and bottom: area times the mean thickness at the corners
    for (const CKvGeoPrism* q : s.d.m_vecPrism) {
      const double(*k)[4] = q->m_dCorner;
      const double area = std::fabs((k[1][0] - k[0][0]) * (k[2][1] - k[0][1]) - (k[2][0] - k[0][0]) * (k[1][1] - k[0][1])) / 2.0;
      expected += area * ((k[0][2] - k[0][3]) + (k[1][2] - k[1][3]) + (k[2][2] - k[2][3])) / 3.0;
    }
    ui.ClearRecords();
    project.groups.clear();
    project.m_nChaZhiMethod = 0;
    project.UnionPrisms(&s.d, 1, 20);
    EXPECT_EQ(project.groups.size(), 1u);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(IsClosed(s.body()));
    EXPECT_NEAR(Volume(s.body()), expected, 1e-6);
    // One surface over the plan: no plan point covered twice, none left out.
    for (const auto& at : {std::array<double, 2>{1.0, -0.5}, std::array<double, 2>{3.0, 0.5}, std::array<double, 2>{-0.5, 0.3}})
      EXPECT_EQ(HeightsAt(s.body(), 0, at[0] + 1e-4, at[1] + 2e-4).size(), 1u);
  }
}

namespace {

/// A generated stratum of one linking site: a jittered n x n grid of squares of side 10, each cut into two triangles
/// along a random diagonal. Every grid point has the stratum's first interval (sometimes pinched out to
/// no thickness) and a second, lower one, sometimes standing right on the first. Each triangle gets one of:
/// nothing; a prism on the first intervals (neighbours then share whole sides); both intervals (a stratum
/// met twice down the holes); the first plus a random prism overlapping it; the first plus a lens, a
/// prism from one corner to points part-way along its two sides, thinning to a knife edge there (the
/// lens may lie inside the first prism, cross it or stand apart). `simple` keeps to nothing and the
/// first intervals; otherwise some prisms run clockwise.
std::vector<CKvGeoPrism*> GeneratedStratum(unsigned seed, bool simple, int n) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double cell = 10.0;
  struct GridPoint {
    double x, y, top0, bottom0, top1, bottom1;
  };
  std::vector<GridPoint> g;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      GridPoint p;
      const bool inner = i > 0 && i < n && j > 0 && j < n;
      p.x = i * cell + (inner ? (unit(rng) - 0.5) * 4.0 : 0.0);
      p.y = j * cell + (inner ? (unit(rng) - 0.5) * 4.0 : 0.0);
      p.top0 = 20.0 + unit(rng) * 3.0;
      p.bottom0 = unit(rng) < 0.25 ? p.top0 : p.top0 - 1.0 - unit(rng) * 4.0;
      p.top1 = unit(rng) < 0.5 ? p.bottom0 : p.bottom0 - unit(rng) * 3.0;
      p.bottom1 = unit(rng) < 0.2 ? p.top1 : p.top1 - 0.5 - unit(rng) * 3.0;
      g.push_back(p);
    }
  const auto at = [&](int i, int j) -> const GridPoint& { return g[static_cast<size_t>(j * (n + 1) + i)]; };
  using Corner = std::array<double, 4>;
  std::vector<CKvGeoPrism*> out;
  const auto add = [&](Corner a, Corner b, Corner c) {
    if (!simple && unit(rng) < 0.3) std::swap(b, c);
    out.push_back(Prism({a, b, c}));
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const GridPoint* q[4] = {&at(i, j), &at(i + 1, j), &at(i + 1, j + 1), &at(i, j + 1)};
      const bool diagonal = unit(rng) < 0.5;
      const GridPoint* tris[2][3] = {{q[0], q[1], diagonal ? q[2] : q[3]},
                                     {diagonal ? q[0] : q[1], q[2], q[3]}};
      for (const auto& t : tris) {
        const int mode = simple ? (unit(rng) < 0.15 ? 0 : 1) : static_cast<int>(unit(rng) * 5.0);
        if (mode == 0) continue;
        Corner first[3];
        for (int k = 0; k < 3; ++k) first[k] = Corner{t[k]->x, t[k]->y, t[k]->top0, t[k]->bottom0};
        add(first[0], first[1], first[2]);
        if (mode == 2) {
          add(Corner{t[0]->x, t[0]->y, t[0]->top1, t[0]->bottom1}, Corner{t[1]->x, t[1]->y, t[1]->top1, t[1]->bottom1},
              Corner{t[2]->x, t[2]->y, t[2]->top1, t[2]->bottom1});
        } else if (mode == 3) {
          Corner c[3];
          for (int k = 0; k < 3; ++k) {
            const double top = t[k]->top0 - 3.0 + unit(rng) * 6.0;
            c[k] = Corner{t[k]->x, t[k]->y, top, top - unit(rng) * 3.0};
          }
          add(c[0], c[1], c[2]);
        } else if (mode == 4) {
          const int k = static_cast<int>(unit(rng) * 3.0) % 3;
          const GridPoint* a = t[k];
          const GridPoint* b = t[(k + 1) % 3];
          const GridPoint* c = t[(k + 2) % 3];
          const double r = unit(rng) < 0.5 ? 0.4 : 0.25 + unit(rng) * 0.5;
          const double top = a->top0 - 4.0 + unit(rng) * 6.0, bottom = top - 0.5 - unit(rng) * 2.0;
          const double knife = (top + bottom) / 2.0;
          add(Corner{a->x, a->y, top, bottom}, Corner{a->x + (b->x - a->x) * r, a->y + (b->y - a->y) * r, knife, knife},
              Corner{a->x + (c->x - a->x) * r, a->y + (c->y - a->y) * r, knife, knife});
        }
      }
    }
  return out;
}

/// The volume of a prism with linear top and bottom: its plan area times its mean thickness.
double PrismVolume(const CKvGeoPrism& p) {
  const auto& c = p.m_dCorner;
  const double area = std::fabs((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[2][0] - c[0][0]) * (c[1][1] - c[0][1])) / 2.0;
  return area * ((c[0][2] - c[0][3]) + (c[1][2] - c[1][3]) + (c[2][2] - c[2][3])) / 3.0;
}

}  // namespace

// Generated strata over many seeds: the body closes with every edge joining two faces (or, where two parts
// touch along an edge, two pairs none lying on another), a vertical line anywhere meets it exactly where the
// prisms are, and its volume lies between the largest prism's and the prisms' sum - equal to the sum where
// the prisms only meet along whole sides, and then every prism gives its top and bottom in list order.
// Larger sites (up to 25 x 25 squares) bring planes crossing a hair away from a corner.
TEST_F(PrismUnion, GeneratedStrataGiveClosedBodiesWhereThePrismsAre) {
  std::vector<std::pair<unsigned, int>> runs;  // seed, squares per side
  for (unsigned seed = 1; seed <= 200; ++seed) runs.emplace_back(seed, 3);
  for (unsigned seed = 1; seed <= 20; ++seed) runs.emplace_back(seed, 10);
  for (unsigned seed = 1; seed <= 3; ++seed) runs.emplace_back(seed, 25);
  for (const auto& run : runs) {
    const unsigned seed = run.first;
    const int n = run.second;
    const bool simple = seed % 4 == 0;
    SCOPED_TRACE("seed " + std::to_string(seed) + " on " + std::to_string(n) + " x " + std::to_string(n) +
                 (simple ? " (whole sides only)" : ""));
    Stratum s;
    s.d.m_vecPrism = GeneratedStratum(seed, simple, n);
    EXPECT_EQ(project.UnionPrisms(&s.d, 0, 100), 1);
    const std::vector<tagGeoTri*>& body = s.body();
    EXPECT_EQ(bodycheck::EdgeFault(body, true), "");
    std::mt19937 rng(seed * 7919u);
    std::uniform_real_distribution<double> plan(-1.0, 10.0 * n + 1.0);
    int wrong = 0;
    std::string first;
    for (int k = 0; k < 400; ++k) {
      const std::string fault = bodycheck::ColumnFault(body, s.d.m_vecPrism, plan(rng), plan(rng));
      if (!fault.empty() && first.empty()) first = fault;
      wrong += fault.empty() ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0) << first;
    double sum = 0.0, largest = 0.0;
    for (const CKvGeoPrism* p : s.d.m_vecPrism) sum += PrismVolume(*p), largest = std::max(largest, PrismVolume(*p));
    const double volume = bodycheck::Volume(body);
    EXPECT_LE(volume, sum + 1e-6);
    EXPECT_GE(volume, largest - 1e-6);
    if (simple) {
      EXPECT_NEAR(volume, sum, 1e-6);
      ASSERT_GE(body.size(), 2 * s.d.m_vecPrism.size());
      size_t at = 0;
      for (const CKvGeoPrism* p : s.d.m_vecPrism) {
        // A prism without thickness anywhere encloses nothing and gives no faces; every other one gives its
        // top, its bottom, then its walls.
        if (PrismVolume(*p) == 0.0) continue;
        ASSERT_LT(at + 1, body.size());
        EXPECT_EQ(body[at]->nMark, 0);
        EXPECT_EQ(body[at]->z[0], p->m_dCorner[0][CKvGeoPrism::CORNER_TOP]);
        EXPECT_EQ(body[at + 1]->nMark, 1);
        EXPECT_EQ(body[at + 1]->z[2], p->m_dCorner[0][CKvGeoPrism::CORNER_BOTTOM]);
        at += 2;
        while (at < body.size() && body[at]->nMark == 2) ++at;
      }
      EXPECT_EQ(at, body.size());
    }
  }
}

namespace {

/// Which side of the triangle (0,0), (4,0), (0,4) a wall triangle stands on: 0 for y = 0, 1 for x + y = 4,
/// 2 for x = 0, -1 for none.
int SideOfWall(const tagGeoTri& t) {
  bool on[3] = {true, true, true};
  for (int k = 0; k < 3; ++k) {
    on[0] = on[0] && t.y[k] == 0.0;
    on[1] = on[1] && std::fabs(t.x[k] + t.y[k] - 4.0) < 1e-12;
    on[2] = on[2] && t.x[k] == 0.0;
  }
  return on[0] ? 0 : on[1] ? 1 : on[2] ? 2 : -1;
}

}  // namespace

// Prisms that close as given keep their own faces in order: top, bottom, then the walls of the outer sides
// 0-1, 1-2 and 2-0 of the first prism, whichever of them a neighbour shares.
TEST_F(PrismUnion, WallsFollowTheSideOrder) {
  using C = std::array<double, 4>;
  struct Case {
    const char* name;
    std::vector<std::array<C, 3>> neighbours;
    std::vector<int> sides;  // the sides of the first prism's walls, in body order
  };
  const std::vector<Case> cases = {
      {"alone", {}, {0, 0, 1, 1, 2, 2}},
      {"side 1-2 shared", {{C{4, 0, 10, 8}, C{4, 4, 10, 8}, C{0, 4, 10, 8}}}, {0, 0, 2, 2}},
      {"side 0-1 shared", {{C{0, 0, 10, 8}, C{4, -4, 10, 8}, C{4, 0, 10, 8}}}, {1, 1, 2, 2}},
      {"sides 0-1 and 2-0 shared",
       {{C{0, 0, 10, 8}, C{4, -4, 10, 8}, C{4, 0, 10, 8}}, {C{0, 0, 10, 8}, C{0, 4, 10, 8}, C{-4, 4, 10, 8}}},
       {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stratum s;
    s.d.m_vecPrism.push_back(Prism({{0, 0, 10, 8}, {4, 0, 10, 8}, {0, 4, 10, 8}}));
    for (const auto& n : c.neighbours) s.d.m_vecPrism.push_back(Prism({n[0], n[1], n[2]}));
    project.UnionPrisms(&s.d, 0, 100);
    const std::vector<tagGeoTri*>& b = s.body();
    ASSERT_GE(b.size(), 2 + c.sides.size());
    EXPECT_EQ(b[0]->nMark, 0);
    EXPECT_EQ(b[1]->nMark, 1);
    std::vector<int> sides;
    for (size_t i = 2; i < b.size() && b[i]->nMark == 2; ++i) sides.push_back(SideOfWall(*b[i]));
    EXPECT_EQ(sides, c.sides);
    EXPECT_EQ(bodycheck::EdgeFault(b), "");
  }
}

// A prism with a lens of its stratum standing apart from it in height over part of its plan (the stratum
// met twice down a hole, the lens from one corner to points part-way along two sides): the strata above
// and below build their faces on the prism's own corners, so the prism keeps its own top and bottom
// through its corners, whole, and the body stays closed.
TEST_F(PrismUnion, PrismApartFromALensKeepsItsOwnTopAndBottom) {
  using C = std::array<double, 4>;
  const C a{0.0, 0.0, 10.1, 8.3}, b{7.0, 0.3, 12.7, 9.9}, c{1.1, 6.0, 11.3, 7.7};
  struct Case {
    const char* name;
    std::vector<C> main;  // corners of the prism
    std::vector<C> lens;  // corners of the lens
  };
  const Case cases[] = {
      {"lens below", {a, b, c}, {{0.0, 0.0, 6.0, 5.0}, {2.8, 0.12, 6.5, 6.5}, {0.44, 2.4, 6.2, 6.2}}},
      {"lens above, prism clockwise", {a, c, b}, {{7.0, 0.3, 14.0, 13.5}, {4.2, 0.18, 13.9, 13.9}, {4.64, 2.58, 13.9, 13.9}}},
  };
  for (const Case& k : cases) {
    Stratum s;
    s.d.m_vecPrism = {Prism({k.main[0], k.main[1], k.main[2]}), Prism({k.lens[0], k.lens[1], k.lens[2]})};
    project.UnionPrisms(&s.d, 0, 100);
    EXPECT_TRUE(IsClosed(s.body())) << k.name;
    // Faces of each kind whose corners are exactly the prism's corners at its top (0) or bottom (1).
    for (int kind = 0; kind < 2; ++kind) {
      std::vector<std::array<double, 3>> want;
      for (const C& p : k.main) want.push_back({p[0], p[1], kind == 0 ? p[2] : p[3]});
      std::sort(want.begin(), want.end());
      int found = 0;
      for (const tagGeoTri* t : s.body()) {
        if (t->nMark != kind) continue;
        std::vector<std::array<double, 3>> got;
        for (int i = 0; i < 3; ++i) got.push_back({t->x[i], t->y[i], t->z[i]});
        std::sort(got.begin(), got.end());
        if (got == want) ++found;
      }
      EXPECT_EQ(found, 1) << k.name << (kind == 0 ? ": top" : ": bottom");
    }
  }
}

// Two linking triangles share a side. Over one lies the stratum above, over the other the stratum below,
// whose top, linked from its own triangle, passes the upper stratum's bottom along the shared side and
// ends at a pinch point placed part-way along it (a point computed between the two boreholes, which lies on
// the side only to the last bits of a double), once on the upper stratum's bottom edge and once off it.
// The solids built from the two strata must meet along the side at shared corners only: the model checker,
// with its exact predicates, finds no crossing faces and every solid closed, over many generated sites.
TEST_F(PrismUnion, StrataMeetingAlongALinkingSideShareTheirCorners) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto pick = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
  for (int seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE("site " + std::to_string(seed));
    // Boreholes p0 and p1 end the shared side; p2 lies to its left (triangle p0 p1 p2 counter-clockwise),
    // p3 to its right (triangle p1 p0 p3 counter-clockwise), at survey-like reduced coordinates.
    const double x0 = pick(-70.0, -40.0), y0 = pick(-20.0, 0.0);
    const double ang = pick(0.0, 6.28), len = pick(15.0, 60.0);
    const double x1 = x0 + len * std::cos(ang), y1 = y0 + len * std::sin(ang);
    const double nx = -std::sin(ang), ny = std::cos(ang);  // left of p0 -> p1
    const double w2 = pick(10.0, 40.0), w3 = pick(10.0, 40.0), s2 = pick(0.2, 0.8), s3 = pick(0.2, 0.8);
    const double x2 = x0 + (x1 - x0) * s2 + nx * w2, y2 = y0 + (y1 - y0) * s2 + ny * w2;
    const double x3 = x0 + (x1 - x0) * s3 - nx * w3, y3 = y0 + (y1 - y0) * s3 - ny * w3;
    // The pinch point, placed as linking places it: a share of the way from p0 to p1.
    const double t = pick(0.2, 0.8);
    const double xm = x0 + (x1 - x0) * t, ym = y0 + (y1 - y0) * t;
    // The upper stratum's bottom along the side, and the lower stratum's top passing it.
    const double b0 = pick(-28.0, -24.0), b1 = pick(-28.0, -24.0);
    const double bm = b0 + (b1 - b0) * t;
    const bool onEdge = seed % 2 == 0;
    const double tm = onEdge ? bm : bm + pick(-0.5, 0.5);
    const double t0 = b0 + pick(0.1, 1.0), t1 = b1 - pick(0.1, 1.0);  // above at p0, below at p1

    Builder p;
    p.m_bLinked = 1;
    for (int k = 0; k < 2; ++k) {
      CKvGeoDiCeng* s = new CKvGeoDiCeng;
      s->m_nZCBH = k + 1;
      s->m_nYCBH = 0;
      s->m_nCYCBH = 0;
      p.m_vecDiCeng.push_back(s);
    }
    p.m_vecDiCeng[0]->m_vecPrism = {Prism({{x0, y0, -10.0, b0}, {x1, y1, -10.0, b1}, {x2, y2, -9.0, pick(-30.0, -26.0)}})};
    const double bottom = -45.0, top3 = pick(-30.0, -26.0);
    p.m_vecDiCeng[1]->m_vecPrism = {Prism({{x1, y1, t1, bottom}, {xm, ym, tm, bottom}, {x3, y3, top3, bottom}}),
                                    Prism({{xm, ym, tm, bottom}, {x0, y0, t0, bottom}, {x3, y3, top3, bottom}})};

    CStratomillData model;
    ASSERT_EQ(p.Form3DModel(&model, 0, 1, 100, nullptr), 1);
    sitecheck::Model judged;
    judged.solids = sitecheck::SolidsOf(model);
    ASSERT_EQ(judged.solids.size(), 2u);
    sitecheck::Verdict v;
    sitecheck::CheckEdges(judged, sitecheck::Limits(), v);
    sitecheck::CheckCrossings(judged, sitecheck::Limits(), v);
    EXPECT_EQ(v.edges.count, 0u) << v.Summary();
    EXPECT_EQ(v.crossings.count, 0u) << v.Summary();
  }
}

namespace {

/// A borehole of the steep-lens site: collar and, down the hole, each layer's stratum and bottom.
struct SteepHole {
  double x, y, level;
  std::vector<std::pair<int, double>> layers;
};

/// Solids of one body for the checker: the stratum's faces as they are.
sitecheck::Solid SolidOfBody(const std::vector<tagGeoTri*>& body, int stratum) {
  sitecheck::Solid s;
  s.stratum = stratum;
  for (const tagGeoTri* t : body)
    s.faces.push_back({sitecheck::Point{t->x[0], t->y[0], t->z[0]}, sitecheck::Point{t->x[1], t->y[1], t->z[1]},
                       sitecheck::Point{t->x[2], t->y[2], t->z[2]}});
  return s;
}

}  // namespace

// Two thin lenses of sub strata inside a main stratum, dropping 20-28 m over 9 m between close boreholes
// and pinching out at different points, their prisms overlapping in part in plan: the sub strata's body,
// merged from these steep, thin prisms (cells cut many times along lines that cross the slopes), must close
// without crossing itself, judged by the model checker's exact predicates, and the model built from the
// site (the main stratum less the sub body, among the other strata) must close and show every log.
TEST_F(PrismUnion, SteepThinOverlappingLensesGiveASoundModel) {
  // Strata: 0 = 1-0-0, 1 = 2-0-0, 2 = 3-0-0, 3 = 3-1-0, 4 = 3-2-0, 5 = 4-0-0.
  const int numbers[6][2] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 0}};
  const SteepHole holes[] = {
      {-153.5615243385715, 452.17456080962722, 48.331836406154196,
       {{0, 45.664710212492864}, {1, 41.388564394892349}, {5, 36.663093902733266}}},
      {-146.30801064507506, 440.91992554437547, 48.357020619921272,
       {{0, 45.701307085253099}, {1, 41.413671525412987}, {2, 25.393671525412987}, {3, 25.012651968091834},
        {2, 16.992651968091835}, {4, 16.917763441203562}, {2, 0.897763441203562}, {5, -3.8315958592795081}}},
      {-140.58558740422342, 447.9722782405513, 48.339644908290261,
       {{0, 45.68278951355741}, {1, 45.599829272839898}, {2, 45.544765493333998}, {3, 45.179454476359965},
        {2, 45.141922586607016}, {4, 45.082742600065863}, {2, 45.027678820559963}, {5, 40.300885419707427}}},
      {-144.11127280882255, 441.45217657278255, 48.355454905493566, {{0, 45.700686217059236}, {1, 41.411349904115582}}},
      {-146.30786736660221, 440.40497712035318, 48.358232497574683,
       {{0, 45.702844783829889}, {1, 41.414974933100083}, {2, 25.394974933100084}, {3, 25.013274350023337},
        {2, 16.993274350023338}, {4, 16.917704797379471}, {2, 0.89770479737947184}, {5, -3.8318383281836716}}},
  };
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  Builder p;
  for (const auto& n : numbers) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->m_nZCBH = n[0];
    s->m_nYCBH = n[1];
    s->m_nCYCBH = 0;
    p.m_vecDiCeng.push_back(s);
  }
  int name = 0;
  for (const SteepHole& h : holes) {
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_strName = ("ZK" + std::to_string(++name)).c_str();
    zk->m_dX = h.x;
    zk->m_dY = h.y;
    zk->m_dLevel = h.level;
    double top = h.level;
    for (const auto& layer : h.layers) {
      CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = layer.first;
      dc->m_dTop = top;
      dc->m_dBottom = layer.second;
      top = layer.second;
      zk->m_vecDC.push_back(dc);
    }
    zk->m_dDepth = h.level - top;
    p.m_vecZuanKong.push_back(zk);
  }
  sitecheck::Model judged;
  judged.boreholes = sitecheck::BoreholesOf(p);
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);

  // The sub body of the main stratum on its own: closed and not crossing itself.
  {
    CKvGeoDiCeng& main = *p.m_vecDiCeng[2];
    ASSERT_FALSE(main.m_vecSubPrism.empty());
    std::vector<tagGeoTri*> saved;
    saved.swap(main.m_vecSubDCBody);
    ASSERT_EQ(p.UnionSubPrisms(&main, 0, 100), 1);
    sitecheck::Model sub;
    sub.solids.push_back(SolidOfBody(main.m_vecSubDCBody, 2));
    sitecheck::Verdict v;
    sitecheck::CheckEdges(sub, sitecheck::Limits(), v);
    sitecheck::CheckCrossings(sub, sitecheck::Limits(), v);
    EXPECT_EQ(v.edges.count, 0u) << v.Summary();
    EXPECT_EQ(v.crossings.count, 0u) << v.Summary();
    for (tagGeoTri* t : main.m_vecSubDCBody) delete t;
    main.m_vecSubDCBody.swap(saved);
  }

  // The model: every solid closed, no overlap or gap along the rays, each borehole's log met and the
  // volumes summing up. (The linking leaves the pinch-out edge of the upper lens passing through the lower
  // lens, 7 mm thick there, over a few centimetres; the strata's own solids cross there, which the union of
  // one stratum's prisms cannot mend, so crossings are not judged here.)
  CStratomillData model;
  ASSERT_EQ(p.Form3DModel(&model, 0, 1, 100, nullptr), 1);
  EXPECT_EQ(p.m_nFailedBooleans, 0);
  judged.solids = sitecheck::SolidsOf(model);
  EXPECT_EQ(judged.solids.size(), 6u);
  const sitecheck::Verdict v = sitecheck::Check(judged);
  EXPECT_EQ(v.edges.count, 0u) << v.Summary();
  EXPECT_EQ(v.overlaps.count + v.gaps.count, 0u) << v.Summary();
  EXPECT_EQ(v.boreholes.count, 0u) << v.Summary();
  EXPECT_EQ(v.volumes.count, 0u) << v.Summary();
  platform::SetUiProvider(nullptr);
}

namespace {

/// A generated set of 2-5 steep, thin prisms of one stratum overlapping in plan, as linking leaves them
/// round close boreholes where a layer dips steeply and pinches out. Five points within a few metres of one
/// another (far from the origin, as survey coordinates are) stand for boreholes; most triangle corners are
/// one of them or a point part-way along the line between two of them (where linking puts pinch-outs), so
/// that prisms share corners and have corners on one another's sides; the rest lie anywhere near. Some
/// triangles run clockwise. Every prism's top is a plane falling up to 3 m per metre and its bottom lies a
/// little below it, down to no thickness at some corners. On odd seeds each prism dips its own way; on even
/// ones all follow one trend, so that tops and bottoms of different prisms lie close and cross one another
/// over the plan they share. Every third seed keeps the layers under 0.3 m.
std::vector<CKvGeoPrism*> SteepThinPrisms(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto pick = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
  const bool ownDips = seed % 2 == 1, thin = seed % 3 == 0;
  const double cx = pick(-500.0, 500.0), cy = pick(-500.0, 500.0), spread = pick(1.0, 5.0);
  const double slope = pick(0.5, 3.0), dir = pick(0.0, 6.28);
  const double gx = slope * std::cos(dir), gy = slope * std::sin(dir);
  const int count = 2 + static_cast<int>(unit(rng) * 4.0) % 4;
  std::array<std::pair<double, double>, 5> holes;
  for (auto& h : holes) h = {cx + pick(-spread, spread), cy + pick(-spread, spread)};
  std::vector<CKvGeoPrism*> out;
  while (static_cast<int>(out.size()) < count) {
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      if (unit(rng) < 0.6) {
        const auto& a = holes[static_cast<size_t>(unit(rng) * 5.0) % 5];
        const auto& b = holes[static_cast<size_t>(unit(rng) * 5.0) % 5];
        const double t = unit(rng) < 0.5 ? 0.0 : pick(0.1, 0.9);
        x[k] = a.first + (b.first - a.first) * t, y[k] = a.second + (b.second - a.second) * t;
      } else {
        x[k] = cx + pick(-spread, spread), y[k] = cy + pick(-spread, spread);
      }
    }
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(area) < 0.1 * spread * spread) continue;  // a sliver or a repeated corner: draw again
    double z0 = pick(-1.0, 1.0), tx = gx + pick(-0.5, 0.5), ty = gy + pick(-0.5, 0.5);
    if (ownDips) {
      const double s = pick(0.0, 3.0), d = pick(0.0, 6.28);
      tx = s * std::cos(d), ty = s * std::sin(d), z0 = pick(-0.5, 0.5);
    }
    std::array<double, 4> c[3];
    for (int k = 0; k < 3; ++k) {
      const double top = 20.0 + z0 + tx * (x[k] - cx) + ty * (y[k] - cy);
      const double thick = unit(rng) < 0.2 ? 0.0 : thin ? pick(0.005, 0.3) : pick(0.02, 1.5);
      c[k] = {x[k], y[k], top, top - thick};
    }
    if ((area > 0.0) == (unit(rng) < 0.3)) std::swap(c[1], c[2]);  // some clockwise
    out.push_back(Prism({c[0], c[1], c[2]}));
  }
  return out;
}

}  // namespace

// Generated sets of steep, thin prisms of one stratum overlapping in plan, over many seeds, united as the
// model builder unites them (the stratum among the project's strata, its sides split at its own lines):
// the body closes (every edge used once each way, or as often each way where the body touches itself
// along a line), no two of its faces cross (exact predicates), a vertical line meets it exactly where the
// prisms are, and its volume is the one the prisms' own united height intervals give over a fine grid.
TEST_F(PrismUnion, SteepThinPrismsOverlappingInPlanGiveSoundBodies) {
  for (unsigned seed = 1; seed <= 500; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Builder p;
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->m_nZCBH = 1;
    s->m_nYCBH = 0;
    s->m_nCYCBH = 0;
    s->m_vecPrism = SteepThinPrisms(seed);
    p.m_vecDiCeng.push_back(s);
    ASSERT_EQ(p.UnionPrisms(s, 0, 100), 1);
    const std::vector<tagGeoTri*>& body = s->m_vecDCBody;
    EXPECT_EQ(bodycheck::EdgeFault(body, true), "");
    sitecheck::Model one;
    one.solids.push_back(SolidOfBody(body, 0));
    sitecheck::Verdict v;
    sitecheck::CheckCrossings(one, sitecheck::Limits(), v);
    EXPECT_EQ(v.crossings.count, 0u) << v.Summary();

    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const CKvGeoPrism* q : s->m_vecPrism)
      for (const auto& c : q->m_dCorner) x0 = std::min(x0, c[0]), x1 = std::max(x1, c[0]), y0 = std::min(y0, c[1]), y1 = std::max(y1, c[1]);
    std::mt19937 rng(seed * 7919u);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int wrong = 0;
    std::string first;
    for (int k = 0; k < 300; ++k) {
      const std::string fault = bodycheck::ColumnFault(body, s->m_vecPrism, x0 + (x1 - x0) * u(rng), y0 + (y1 - y0) * u(rng));
      if (!fault.empty() && first.empty()) first = fault;
      wrong += fault.empty() ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0) << first;
    // The prisms' united intervals summed over a fine grid of jittered points.
    const int n = 200;
    const double dx = (x1 - x0) / n, dy = (y1 - y0) / n;
    double columns = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (const bodycheck::Span& sp : bodycheck::PrismColumn(s->m_vecPrism, x0 + (i + u(rng)) * dx, y0 + (j + u(rng)) * dy))
          columns += (sp.top - sp.bottom) * dx * dy;
    EXPECT_NEAR(bodycheck::Volume(body), columns, 0.01 * columns + 1e-3);
  }
}

// Five steep prisms round close boreholes where, once the cells of the merged body are cut along the prisms'
// sides, two planes cross over a cell only within a hair of one of its corners: the cut there leaves one half
// without area once its points are snapped. The union must end, with a closed body where the prisms are.
TEST_F(PrismUnion, PlanesCrossingAHairFromACellCornerEndTheCutting) {
  using C = std::array<double, 4>;
  const std::array<C, 3> corners[] = {
      {C{353.04412328077285, 262.34364834299799, 18.819794565455773, 18.305746421293541},
       C{350.23925451659773, 261.29957534925052, 19.946966541543468, 19.946966541543468},
       C{352.68320423457902, 259.87983826860625, 19.812424935973027, 18.472757260961178}},
      {C{350.23925451659773, 261.29957534925052, 21.008402124091567, 19.720779440810073},
       C{348.71918641098387, 258.02256758263508, 17.844288289650322, 17.844288289650322},
       C{352.02829887279057, 259.98837539671041, 21.028425201740021, 20.285266077160657}},
      {C{351.21120315023995, 260.16486461913502, 21.102083369839139, 21.102083369839139},
       C{352.91696373361418, 262.86299073459827, 26.912939052784601, 26.517061614443147},
       C{350.13747071729489, 260.95797301174701, 20.626499564229341, 19.893437506192942}},
      {C{351.003934415949, 262.06818627267199, 18.254656986164914, 18.254656986164914},
       C{351.10406617773032, 260.29223205694399, 18.79786810444832, 18.281110287978834},
       C{352.74881485002823, 258.27230269146202, 15.472233186071033, 15.472233186071033}},
      {C{350.23251758767998, 260.70187371905666, 17.896862275439275, 17.517874937530017},
       C{352.25901451455769, 260.2657571763134, 22.695515833515596, 22.695515833515596},
       C{350.82777373778748, 259.98558279543079, 20.500460243187383, 19.383495134363883}},
  };
  Builder p;
  CKvGeoDiCeng* s = new CKvGeoDiCeng;
  s->m_nZCBH = 1;
  s->m_nYCBH = 0;
  s->m_nCYCBH = 0;
  for (const auto& c : corners) s->m_vecPrism.push_back(Prism({c[0], c[1], c[2]}));
  p.m_vecDiCeng.push_back(s);
  ASSERT_EQ(p.UnionPrisms(s, 0, 100), 1);
  EXPECT_EQ(bodycheck::EdgeFault(s->m_vecDCBody, true), "");
  std::mt19937 rng(2032);
  std::uniform_real_distribution<double> x(348.7, 353.1), y(258.0, 262.9);
  for (int k = 0; k < 400; ++k) EXPECT_EQ(bodycheck::ColumnFault(s->m_vecDCBody, s->m_vecPrism, x(rng), y(rng)), "");
}

// Prisms of a lens round one borehole whose pinch-out corners linking computed once per triangle: two of
// them stand for one point but differ in the last bits of a double. Taken as given, the faces on the two
// corners passed through each other round the point. The body takes one corner for both: closed, not
// crossing itself by exact predicates, and where the prisms are.
TEST_F(PrismUnion, CornersAHairApartBecomeOne) {
  using C = std::array<double, 4>;
  const C centre{208.21516161668524, -37.197088358550296, 38.930910854873872, 38.501629108770317};
  const double pinch = 38.716269981822094;
  const std::array<C, 3> corners[] = {
      {centre, C{210.0152216740577, -44.259946176254026, pinch, pinch}, C{214.12313193942697, -38.808178205582465, pinch, pinch}},
      {centre, C{205.57099036689911, -48.903821995899946, pinch, pinch}, C{210.0152216740577, -44.259946176254026, pinch, pinch}},
      {centre, C{214.12313193942697, -38.808178205582472, pinch, pinch}, C{213.02519840417312, -38.094821761325669, pinch, pinch}},
      {centre, C{187.70657937581723, -50.470986324759444, 39.232939136102452, 38.588149615962749},
       C{193.26584102237831, -56.868160775625434, 38.910544376032604, 38.910544376032604}},
      {centre, C{193.26584102237831, -56.868160775625434, 38.910544376032604, 38.910544376032604},
       C{205.57099036689911, -48.903821995899946, pinch, pinch}},
  };
  Builder p;
  CKvGeoDiCeng* s = new CKvGeoDiCeng;
  s->m_nZCBH = 1;
  s->m_nYCBH = 0;
  s->m_nCYCBH = 0;
  for (const auto& c : corners) s->m_vecPrism.push_back(Prism({c[0], c[1], c[2]}));
  p.m_vecDiCeng.push_back(s);
  ASSERT_EQ(p.UnionPrisms(s, 0, 100), 1);
  EXPECT_EQ(bodycheck::EdgeFault(s->m_vecDCBody, true), "");
  sitecheck::Model one;
  one.solids.push_back(SolidOfBody(s->m_vecDCBody, 0));
  sitecheck::Verdict v;
  sitecheck::CheckCrossings(one, sitecheck::Limits(), v);
  EXPECT_EQ(v.crossings.count, 0u) << v.Summary();
  std::mt19937 rng(28);
  std::uniform_real_distribution<double> x(187.7, 214.2), y(-56.9, -37.1);
  for (int k = 0; k < 400; ++k) EXPECT_EQ(bodycheck::ColumnFault(s->m_vecDCBody, s->m_vecPrism, x(rng), y(rng)), "");
}

// Two prisms on one linking side with different heights along it, one layer's bottom crossing the other's
// top part-way: the walls netted out along the side are cut where their lines cross, and a wall piece
// ending at that point must take the height of the line there to the last bit, else its corner lies a
// hair off the faces it meets and they pass through each other.
TEST_F(PrismUnion, WallsEndExactlyWhereTheirLinesCross) {
  Builder p;
  CKvGeoDiCeng* s = new CKvGeoDiCeng;
  s->m_nZCBH = 1;
  s->m_nYCBH = 0;
  s->m_nCYCBH = 0;
  s->m_vecPrism = {Prism({{139.28467225899905, -75.789283698482336, 0.0069495971067721207, 0.0069495971067721207},
                          {168.84555665464242, -108.65374188791832, 0.93198384380893418, -2.0680161561910659},
                          {179.2744335512289, -94.260793484319564, 0.62773648264170268, -2.3722635173582973}}),
                   Prism({{139.28467225899905, -75.789283698482336, 5.7123089205876347, 1.5269495971067721},
                          {136.16436999675145, -119.12549419235336, 41.941230894355918, 38.941230894355918},
                          {168.84555665464242, -108.65374188791832, 6.3336630734221702, -2.0680161561910659}})};
  p.m_vecDiCeng.push_back(s);
  ASSERT_EQ(p.UnionPrisms(s, 0, 100), 1);
  EXPECT_EQ(bodycheck::EdgeFault(s->m_vecDCBody, true), "");
  sitecheck::Model one;
  one.solids.push_back(SolidOfBody(s->m_vecDCBody, 0));
  sitecheck::Verdict v;
  sitecheck::CheckCrossings(one, sitecheck::Limits(), v);
  EXPECT_EQ(v.crossings.count, 0u) << v.Summary();
  std::mt19937 rng(30);
  std::uniform_real_distribution<double> x(136.1, 179.3), y(-119.2, -75.7);
  for (int k = 0; k < 400; ++k) EXPECT_EQ(bodycheck::ColumnFault(s->m_vecDCBody, s->m_vecPrism, x(rng), y(rng)), "");
}
