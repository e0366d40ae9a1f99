// Interpolated surfaces shaped on finished stratum bodies: the bodies are refined alike and their refined
// points moved onto the interpolated contacts. Hand-made layered sites (built here from the logs, without
// the union or the booleans) pin what the step keeps: every body closed, every contact shared face for
// face by the bodies on its two sides, the boreholes' levels kept, a pinched-out layer closed along its
// pinch line, a face touched inside by another body left straight; the model checker (which computes
// apart from the builder) judges each result. Generated sites built by the program with the other two
// interpolation methods are judged over many seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "boreframe/building/surface_refinement.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "boreframe/tests/site_generator.h"
#include "platform/core/ui_provider.h"

namespace {

using building_detail::ShapeBodiesToSurfaces;
using building_detail::StratumBody;
using sitecheck::Point;

using Level = std::function<double(double, double)>;

/// A layered site on a square grid of boreholes: contact k (0 the ground, last the base) at each place,
/// stratum k between contacts k and k + 1, absent where the two meet.
struct LayeredSite {
  int cells = 3;          ///< grid cells per side
  double spacing = 50.0;  ///< between boreholes (m)
  double origin = 0.0;    ///< x and y of the first borehole
  std::vector<Level> contacts;

  double X(int i) const { return origin + i * spacing; }
  double At(size_t k, int i, int j) const { return contacts[k](X(i), X(j)); }
  size_t Strata() const { return contacts.size() - 1; }

  std::vector<CKvGeoZuanKong*> Boreholes() const {
    std::vector<CKvGeoZuanKong*> out;
    for (int i = 0; i <= cells; ++i)
      for (int j = 0; j <= cells; ++j) {
        CKvGeoZuanKong* zk = geotest::Borehole("ZK", X(i), X(j), At(0, i, j), {});
        double top = At(0, i, j);
        for (size_t k = 0; k < Strata(); ++k) {
          const double bottom = At(k + 1, i, j);
          if (bottom == top) continue;
          CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
          dc->m_nDiCengIndex = static_cast<int>(k);
          dc->m_dTop = top;
          dc->m_dBottom = bottom;
          zk->m_vecDC.push_back(dc);
          top = bottom;
        }
        out.push_back(zk);
      }
    return out;
  }

  /// The straight body of stratum k: a top and a bottom face over every grid triangle where the stratum
  /// has thickness, walls round the grid's edge where it has.
  std::vector<tagGeoTri*> Body(size_t k) const {
    std::vector<tagGeoTri*> body;
    auto top = [&](int i, int j) { return Point{X(i), X(j), At(k, i, j)}; };
    auto bottom = [&](int i, int j) { return Point{X(i), X(j), At(k + 1, i, j)}; };
    auto add = [&](const Point& a, const Point& b, const Point& c) {
      tagGeoTri* t = new tagGeoTri;
      const Point p[3] = {a, b, c};
      for (int n = 0; n < 3; ++n) t->x[n] = p[n].x, t->y[n] = p[n].y, t->z[n] = p[n].z;
      body.push_back(t);
    };
    auto thick = [&](int i, int j) { return top(i, j).z != bottom(i, j).z; };
    for (int i = 0; i < cells; ++i)
      for (int j = 0; j < cells; ++j) {
        const int tri[2][3][2] = {{{i, j}, {i + 1, j}, {i + 1, j + 1}}, {{i, j}, {i + 1, j + 1}, {i, j + 1}}};
        for (const auto& t : tri) {
          if (!thick(t[0][0], t[0][1]) && !thick(t[1][0], t[1][1]) && !thick(t[2][0], t[2][1])) continue;
          add(top(t[0][0], t[0][1]), top(t[1][0], t[1][1]), top(t[2][0], t[2][1]));
          add(bottom(t[2][0], t[2][1]), bottom(t[1][0], t[1][1]), bottom(t[0][0], t[0][1]));
        }
      }
    // The grid's edge counter-clockwise.
    std::vector<std::pair<int, int>> ring;
    for (int i = 0; i < cells; ++i) ring.push_back({i, 0});
    for (int j = 0; j < cells; ++j) ring.push_back({cells, j});
    for (int i = cells; i > 0; --i) ring.push_back({i, cells});
    for (int j = cells; j > 0; --j) ring.push_back({0, j});
    for (size_t n = 0; n < ring.size(); ++n) {
      const auto a = ring[n], b = ring[(n + 1) % ring.size()];
      if (thick(a.first, a.second)) add(top(a.first, a.second), bottom(a.first, a.second), bottom(b.first, b.second));
      if (thick(b.first, b.second)) add(top(a.first, a.second), bottom(b.first, b.second), top(b.first, b.second));
    }
    return body;
  }
};

/// Bodies, boreholes and their clean-up.
struct Shaped {
  std::vector<std::vector<tagGeoTri*>> bodies;
  std::vector<CKvGeoZuanKong*> boreholes;
  building_detail::SurfaceShaping result;
  ~Shaped() {
    for (auto& b : bodies)
      for (tagGeoTri* t : b) delete t;
    for (CKvGeoZuanKong* zk : boreholes) delete zk;
  }
  void Shape(int density, int method) {
    std::vector<StratumBody> list;
    for (size_t k = 0; k < bodies.size(); ++k) list.push_back({static_cast<int>(k), &bodies[k]});
    result = ShapeBodiesToSurfaces(list, boreholes, density, method);
  }
  sitecheck::Model Judged() const {
    sitecheck::Model m;
    for (size_t k = 0; k < bodies.size(); ++k) {
      sitecheck::Solid s;
      s.stratum = static_cast<int>(k);
      for (const tagGeoTri* t : bodies[k])
        s.faces.push_back({Point{t->x[0], t->y[0], t->z[0]}, Point{t->x[1], t->y[1], t->z[1]}, Point{t->x[2], t->y[2], t->z[2]}});
      if (!s.faces.empty()) m.solids.push_back(s);
    }
    for (const CKvGeoZuanKong* zk : boreholes) {
      sitecheck::Borehole b;
      b.x = zk->m_dX, b.y = zk->m_dY;
      for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) b.layers.push_back({dc->m_nDiCengIndex, dc->m_dTop, dc->m_dBottom});
      m.boreholes.push_back(b);
    }
    return m;
  }
};

using Key = std::tuple<double, double, double>;
Key KeyOf(const tagGeoTri& t, int k) { return Key(t.x[k], t.y[k], t.z[k]); }

/// The first directed edge of the body not matched by exactly one edge the other way, "" when closed.
std::string OpenEdge(const std::vector<tagGeoTri*>& body) {
  std::map<std::pair<Key, Key>, int> uses;
  for (const tagGeoTri* t : body)
    for (int k = 0; k < 3; ++k) ++uses[{KeyOf(*t, k), KeyOf(*t, (k + 1) % 3)}];
  for (const auto& e : uses) {
    const auto back = uses.find({e.first.second, e.first.first});
    if (e.second != 1 || back == uses.end() || back->second != 1)
      return std::to_string(std::get<0>(e.first.first)) + "," + std::to_string(std::get<1>(e.first.first)) + "," +
             std::to_string(std::get<2>(e.first.first));
  }
  return "";
}

/// Faces as sorted corner triples with their orientation (corner order after rotating the smallest first).
using FaceKey = std::array<Key, 3>;
FaceKey Rotated(const tagGeoTri& t, bool reversed) {
  FaceKey f = {KeyOf(t, 0), reversed ? KeyOf(t, 2) : KeyOf(t, 1), reversed ? KeyOf(t, 1) : KeyOf(t, 2)};
  while (!(f[0] < f[1] && f[0] < f[2])) f = {f[1], f[2], f[0]};
  return f;
}
bool Upward(const tagGeoTri& t) {
  return (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.y[1] - t.y[0]) * (t.x[2] - t.x[0]) > 0.0;
}
bool IsWall(const tagGeoTri& t) {
  return (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.y[1] - t.y[0]) * (t.x[2] - t.x[0]) == 0.0;
}

/// Three strata under a curved ground, the middle one pinching out across the site.
LayeredSite PinchingSite() {
  LayeredSite site;
  site.contacts = {
      [](double x, double y) { return 40.0 + 6.0 * std::sin(x / 40.0) + 4.0 * std::cos(y / 35.0); },
      [](double x, double y) { return 30.0 + 3.0 * std::sin((x + y) / 60.0); },
      [](double x, double y) { return 30.0 + 3.0 * std::sin((x + y) / 60.0) - std::max(0.0, 8.0 - 0.08 * (x + y)); },
      [](double x, double y) { return 5.0 + 0.02 * x - 0.01 * y; },
  };
  return site;
}

TEST(SurfaceRefinement, ContactsStaySharedAndBoreholesKept) {
  for (int method : {0, 1, 2}) {
    SCOPED_TRACE("method " + std::to_string(method));
    const LayeredSite site = PinchingSite();
    Shaped s;
    s.boreholes = site.Boreholes();
    for (size_t k = 0; k < site.Strata(); ++k) s.bodies.push_back(site.Body(k));
    s.Shape(100, method);
    EXPECT_GT(s.result.pointsAdded, 0);

    // Closed, and every face inside the model has its reverse in another body.
    std::map<FaceKey, size_t> owner;
    for (size_t k = 0; k < s.bodies.size(); ++k) {
      EXPECT_EQ(OpenEdge(s.bodies[k]), "") << "stratum " << k;
      for (const tagGeoTri* t : s.bodies[k]) owner[Rotated(*t, false)] = k;
    }
    for (size_t k = 0; k < s.bodies.size(); ++k)
      for (const tagGeoTri* t : s.bodies[k]) {
        if (IsWall(*t)) continue;
        const bool outside = (k == 0 && Upward(*t)) || (k + 1 == s.bodies.size() && !Upward(*t));
        if (outside) continue;
        const auto it = owner.find(Rotated(*t, true));
        EXPECT_TRUE(it != owner.end() && it->second != k) << "stratum " << k << " face without its partner";
      }

    // At every borehole the corners keep the logged levels.
    for (const CKvGeoZuanKong* zk : s.boreholes) {
      std::set<double> levels;
      for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) levels.insert(dc->m_dTop), levels.insert(dc->m_dBottom);
      for (const auto& body : s.bodies)
        for (const tagGeoTri* t : body)
          for (int n = 0; n < 3; ++n)
            if (t->x[n] == zk->m_dX && t->y[n] == zk->m_dY) {
              EXPECT_EQ(levels.count(t->z[n]), 1u) << t->z[n];
            }
    }

    // The ground between the boreholes follows its curve more closely than the straight prisms did (the
    // spline).
    double straightError = 0.0, shapedError = 0.0;
    int points = 0;
    for (const tagGeoTri* t : s.bodies[0]) {
      if (IsWall(*t) || !Upward(*t)) continue;
      for (int n = 0; n < 3; ++n) {
        const double x = t->x[n], y = t->y[n];
        // The straight ground at (x, y): linear over the grid triangle holding it.
        const int i = std::min(site.cells - 1, static_cast<int>(x / site.spacing));
        const int j = std::min(site.cells - 1, static_cast<int>(y / site.spacing));
        const double u = x / site.spacing - i, v = y / site.spacing - j;
        const double z00 = site.At(0, i, j), z10 = site.At(0, i + 1, j), z11 = site.At(0, i + 1, j + 1),
                     z01 = site.At(0, i, j + 1);
        const double straight = u >= v ? z00 + u * (z10 - z00) + v * (z11 - z10) : z00 + v * (z01 - z00) + u * (z11 - z01);
        straightError += std::fabs(straight - site.contacts[0](x, y));
        shapedError += std::fabs(t->z[n] - site.contacts[0](x, y));
        ++points;
      }
    }
    ASSERT_GT(points, 0);
    if (method == 0) {  // the two others are cones or plateaus round each hole at this spacing
      EXPECT_LT(shapedError, 0.8 * straightError);
    }

    const sitecheck::Verdict v = sitecheck::Check(s.Judged());
    EXPECT_TRUE(v.Ok()) << v.Summary();
  }
}

TEST(SurfaceRefinement, SharedEdgesSplitAlike) {
  // Two bodies side by side along one wall-less contact would be one body; here two strata stacked over a
  // single grid cell share the contact face for face and the refinement must split it alike on both sides,
  // whichever way each body runs round it.
  LayeredSite site;
  site.cells = 1;
  site.spacing = 173.3;
  site.origin = 13.7;
  site.contacts = {[](double x, double y) { return 20.0 + 0.05 * x + 0.02 * y; },
                   [](double x, double y) { return 10.0 - 0.03 * x + 0.04 * y; },
                   [](double, double) { return -10.0; }};
  Shaped s;
  s.boreholes = site.Boreholes();
  for (size_t k = 0; k < site.Strata(); ++k) s.bodies.push_back(site.Body(k));
  // The lower body lists its faces in another order and starts each face at another corner.
  std::reverse(s.bodies[1].begin(), s.bodies[1].end());
  for (tagGeoTri* t : s.bodies[1]) {
    std::swap(t->x[0], t->x[1]), std::swap(t->y[0], t->y[1]), std::swap(t->z[0], t->z[1]);
    std::swap(t->x[1], t->x[2]), std::swap(t->y[1], t->y[2]), std::swap(t->z[1], t->z[2]);
  }
  s.Shape(100, 0);
  std::multiset<FaceKey> upperBottom, lowerTop;
  for (const tagGeoTri* t : s.bodies[0])
    if (!IsWall(*t) && !Upward(*t)) upperBottom.insert(Rotated(*t, true));
  for (const tagGeoTri* t : s.bodies[1])
    if (!IsWall(*t) && Upward(*t)) lowerTop.insert(Rotated(*t, false));
  EXPECT_GT(upperBottom.size(), 2u);
  EXPECT_EQ(upperBottom, lowerTop);
  for (const auto& body : s.bodies) EXPECT_EQ(OpenEdge(body), "");
  const sitecheck::Verdict v = sitecheck::Check(s.Judged());
  EXPECT_TRUE(v.Ok()) << v.Summary();
}

TEST(SurfaceRefinement, ContactSplitDifferentlyStaysStraight) {
  // A slab over one grid cell whose ground folds along the diagonal, and a small block standing on the
  // slab's top inside one of its faces: the two bodies meet on a contact that one of them covers with a
  // large face and the other with a small one. Moving that face's points would lift it off the block or push
  // it into it: the face keeps its plane.
  LayeredSite site;
  site.cells = 1;
  site.spacing = 100.0;
  site.contacts = {[](double x, double y) { return x == 100.0 && y == 0.0 ? 30.0 : 10.0; },
                   [](double, double) { return 0.0; }};
  Shaped s;
  s.boreholes = site.Boreholes();
  s.bodies.push_back(site.Body(0));
  // The slab's top over the triangle (0,0) (100,0) (100,100) is the plane z = 10 + 0.2 x - 0.2 y.
  auto slab = [](double x, double y) { return 10.0 + 0.2 * x - 0.2 * y; };
  std::vector<tagGeoTri*> block;
  const double px[3] = {60.0, 80.0, 80.0}, py[3] = {10.0, 10.0, 30.0};
  // Corners 0..2 on the slab, 3..5 two metres above them.
  auto add = [&](int a, int b, int c) {
    tagGeoTri* t = new tagGeoTri;
    const int n[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      t->x[k] = px[n[k] % 3], t->y[k] = py[n[k] % 3];
      t->z[k] = slab(t->x[k], t->y[k]) + (n[k] >= 3 ? 2.0 : 0.0);
    }
    block.push_back(t);
  };
  add(3, 4, 5);
  add(2, 1, 0);
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3;
    add(a + 3, a, b);
    add(a + 3, b, b + 3);
  }
  s.bodies.push_back(block);
  s.Shape(100, 0);
  for (const tagGeoTri* t : s.bodies[0]) {
    if (IsWall(*t) || !Upward(*t)) continue;
    bool inFace = true;
    for (int n = 0; n < 3; ++n) inFace = inFace && t->x[n] >= t->y[n];
    if (!inFace) continue;
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(t->z[n], slab(t->x[n], t->y[n]), 1e-9);
  }
  for (const auto& body : s.bodies) EXPECT_EQ(OpenEdge(body), "");
  const sitecheck::Verdict v = sitecheck::Check(s.Judged());
  EXPECT_TRUE(v.Ok()) << v.Summary();
}

TEST(SurfaceRefinement, CornerCopiesBitsApartSplitAlike) {
  // The booleans may leave one corner of a body in two copies a few bits apart (the model takes points
  // closer than 1e-6 m for one). Here the ground's faces carry copies of the site's edge corners nudged
  // off the copies its walls carry, or the walls carry the nudged ones: the ground may not halve an edge
  // it shares with a wall that stays whole, which would open the body and lay faces over the wall's. The
  // bodies are handed to a model as the program hands them over, and judged there.
  struct Case {
    const char* name;
    bool nudgeWalls;  ///< the walls' copies nudged, else the ground faces'
    double by;        ///< nudge along x; 0 for one unit in the last place
  };
  const Case cases[] = {{"ground faces, one bit", false, 0.0},
                        {"ground faces, 0.3 micrometre", false, 3e-7},
                        {"walls, one bit", true, 0.0},
                        {"walls, 0.3 micrometre", true, 3e-7}};
  LayeredSite site;
  site.cells = 2;
  site.spacing = 61.3;
  site.origin = 17.9;
  site.contacts = {[](double x, double y) { return 40.0 + 3.0 * std::sin(x / 30.0) + 2.0 * std::cos(y / 25.0); },
                   [](double x, double y) { return 25.0 + 2.0 * std::sin((x - y) / 45.0); },
                   [](double x, double) { return 5.0 + 0.01 * x; }};
  const double first = site.X(0), last = site.X(site.cells);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shaped s;
    s.boreholes = site.Boreholes();
    for (size_t k = 0; k < site.Strata(); ++k) s.bodies.push_back(site.Body(k));
    for (tagGeoTri* t : s.bodies[0]) {
      if (IsWall(*t) != c.nudgeWalls) continue;
      for (int n = 0; n < 3; ++n) {
        const bool edge = t->x[n] == first || t->x[n] == last || t->y[n] == first || t->y[n] == last;
        if (!edge || t->z[n] != site.contacts[0](t->x[n], t->y[n])) continue;  // the ground's corners only
        t->x[n] = c.by == 0.0 ? std::nextafter(t->x[n], 1e9) : t->x[n] + c.by;
      }
    }
    s.Shape(100, 0);
    EXPECT_GT(s.result.pointsMoved, 0);

    CStratomillData model;
    for (size_t k = 0; k < s.bodies.size(); ++k) {
      std::vector<CGjTri3D*> tris;
      for (const tagGeoTri* t : s.bodies[k]) {
        CGjTri3D* tri = model.AddTri(CDPoint(t->x[0], t->y[0], t->z[0]), CDPoint(t->x[1], t->y[1], t->z[1]),
                                     CDPoint(t->x[2], t->y[2], t->z[2]), nullptr);
        ASSERT_NE(tri, nullptr);
        tris.push_back(tri);
      }
      CGjDiCeng3D* solid = model.AddDiCeng3D(tris);
      ASSERT_NE(solid, nullptr);
      solid->m_nDiCengIndex = static_cast<int>(k);
    }
    sitecheck::Model judged = s.Judged();
    judged.solids = sitecheck::SolidsOf(model);
    const sitecheck::Verdict v = sitecheck::Check(judged);
    EXPECT_TRUE(v.Ok()) << v.Summary();
  }
}

TEST(SurfaceRefinement, NoDensityLeavesBodiesAlone) {
  const LayeredSite site = PinchingSite();
  for (int density : {0, -5}) {
    Shaped s;
    s.boreholes = site.Boreholes();
    for (size_t k = 0; k < site.Strata(); ++k) s.bodies.push_back(site.Body(k));
    const std::vector<std::vector<tagGeoTri*>> before = s.bodies;
    s.Shape(density, 0);
    EXPECT_EQ(s.bodies, before);
    EXPECT_EQ(s.result.pointsAdded, 0);
  }
}

// ---- generated sites built by the program, with the spline's two siblings -------------------------------

class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
};

struct SiteCase {
  unsigned seed;
  int boreholes;
  int method;
};

class InterpolatedSites : public ::testing::TestWithParam<SiteCase> {};

TEST_P(InterpolatedSites, BuiltModelIsSound) {
  const SiteCase& c = GetParam();
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  Project p;
  const sitegen::Shape shape = sitegen::FillSite(p, c.seed, c.boreholes);
  SCOPED_TRACE(shape.Describe());
  p.m_nChaZhiMethod = c.method;
  sitecheck::Model judged;
  judged.boreholes = sitecheck::BoreholesOf(p);
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
  CStratomillData model;
  ASSERT_EQ(p.Form3DModel(&model, 1, 1, p.m_nChaZhiDensity, nullptr), 1);
  EXPECT_EQ(p.m_nFailedSurfaces, 0);
  judged.solids = sitecheck::SolidsOf(model);
  const sitecheck::Verdict v = sitecheck::Check(judged);
  EXPECT_TRUE(v.Ok()) << v.Summary();
  platform::SetUiProvider(nullptr);
}

std::vector<SiteCase> SiteCases() {
  std::vector<SiteCase> out;
  const int holes[] = {5, 9, 14, 22, 35, 60};
  for (unsigned seed = 101; seed <= 112; ++seed)
    out.push_back({seed, holes[seed % 6], 1 + static_cast<int>(seed % 2)});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, InterpolatedSites, ::testing::ValuesIn(SiteCases()),
                         [](const ::testing::TestParamInfo<SiteCase>& info) {
                           return "Seed" + std::to_string(info.param.seed) + "_" + std::to_string(info.param.boreholes) +
                                  "Holes_Method" + std::to_string(info.param.method);
                         });

}  // namespace

namespace {

/// The known levels of a contact by a walk over every place met before, as the rule reads.
CArray<CDPoint> LevelsByWalk(const std::vector<CKvGeoZuanKong*>& boreholes, const std::pair<int, int>& contact) {
  CArray<CDPoint> known;
  for (const CKvGeoZuanKong* zk : boreholes) {
    if (zk->m_bLink == 0 || zk->m_vecDC.empty()) continue;
    const size_t n = zk->m_vecDC.size();
    for (size_t i = 0; i <= n; ++i) {
      const int up = i == 0 ? -1 : zk->m_vecDC[i - 1]->m_nDiCengIndex;
      const int down = i == n ? -1 : zk->m_vecDC[i]->m_nDiCengIndex;
      if (up != contact.first || down != contact.second) continue;
      const double level = i == n ? zk->m_vecDC[n - 1]->m_dBottom : zk->m_vecDC[i]->m_dTop;
      int first = -1;
      for (int k = 0; k < known.GetSize() && first < 0; ++k)
        if (std::fabs(known[k].x - zk->m_dX) < 1e-5 && std::fabs(known[k].y - zk->m_dY) < 1e-5) first = k;
      if (first < 0) known.Add(CDPoint(zk->m_dX, zk->m_dY, level));
      else if (known[first].z != level) return CArray<CDPoint>();
    }
  }
  return known;
}

}  // namespace

// A contact's known levels: one per place, the place met first keeping its level, none at all when one
// place has two levels; against a walk over every place met before, on sites whose boreholes share
// places at and around the same-place distance, over many seeds.
TEST(SurfaceRefinement, KnownLevelsOnePerPlace) {
  struct Case {
    double apart;   // between the two boreholes, in x and in y
    double deeper;  // the second one's contact below the first's
    size_t levels;  // known levels wanted (0: none, the place disagrees)
  };
  const Case cases[] = {{0.0, 0.0, 1}, {4e-6, 0.0, 1}, {9.9e-6, 0.0, 1}, {4e-6, 0.5, 0}, {2e-5, 0.5, 2}, {1.0, 0.5, 2}};
  for (const Case& c : cases) {
    std::vector<CKvGeoZuanKong*> holes = {geotest::Borehole("A", 500123.25, 3401234.5, 10.0, {{0, 4.0}, {1, 1.0}}),
                                          geotest::Borehole("B", 500123.25 + c.apart, 3401234.5 - c.apart, 10.0,
                                                            {{0, 4.0 - c.deeper}, {1, 1.0}})};
    const CArray<CDPoint> known = building_detail::KnownLevels(holes, {0, 1});
    EXPECT_EQ(static_cast<size_t>(known.GetSize()), c.levels) << c.apart << " " << c.deeper;
    if (c.levels > 0) {
      EXPECT_EQ(known[0].z, 4.0);
    }
    for (CKvGeoZuanKong* zk : holes) delete zk;
  }

  int empty = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    unsigned state = seed * 2654435761u;
    auto next = [&state](unsigned range) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % range;
    };
    std::vector<CKvGeoZuanKong*> holes;
    for (int i = 0; i < 300; ++i) {
      // Places on a coarse lattice, nudged by steps of a quarter of the same-place distance, so that holes
      // share places, nearly do, and lie just beyond them.
      const double x = 1000.0 * next(8) + 2.5e-6 * next(9), y = 1000.0 * next(8) + 2.5e-6 * next(9);
      const double level = 4.0 - (next(400) == 0 ? 0.5 : 0.0);
      holes.push_back(geotest::Borehole("ZK", x, y, 10.0, {{0, level}, {1, 1.0}}));
      if (next(10) == 0) holes.back()->m_bLink = 0;
    }
    const CArray<CDPoint> got = building_detail::KnownLevels(holes, {0, 1});
    const CArray<CDPoint> want = LevelsByWalk(holes, {0, 1});
    empty += want.GetSize() == 0 ? 1 : 0;
    ASSERT_EQ(got.GetSize(), want.GetSize()) << "seed " << seed;
    for (int k = 0; k < got.GetSize(); ++k) {
      EXPECT_EQ(got[k].x, want[k].x) << "seed " << seed;
      EXPECT_EQ(got[k].y, want[k].y) << "seed " << seed;
      EXPECT_EQ(got[k].z, want[k].z) << "seed " << seed;
    }
    for (CKvGeoZuanKong* zk : holes) delete zk;
  }
  // Both outcomes were met: places that disagree and sites where every place agrees.
  EXPECT_GT(empty, 0);
  EXPECT_LT(empty, 40);
}
