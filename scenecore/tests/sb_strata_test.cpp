// Booleans of stratum-like solids on generated sites: a main layer over a jittered plan triangulation and
// a lens over part of it, in the configurations real strata bring (faces shared with the main layer,
// faces a few thousandths of a degree apart, walls on the site's border, a lens thinning out to nothing,
// a body crossing the main layer's base), over many seeds. Every result that answers success is judged
// independently: closed by its edges, within the box it can come from, and along vertical lines on a
// plan grid holding exactly the stretches the operation makes of the operands' stretches.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scenecore/components/solid_boolean.h"
#include "scenecore/tests/sb_judge.h"

namespace {

using sbjudge::Point;
using sbjudge::Tri;

enum class Kind { kInside, kSharedTop, kNearTop, kHairTop, kThinning, kBorderWalls, kCrossingBase };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::kInside: return "lens inside";
    case Kind::kSharedTop: return "lens sharing the top";
    case Kind::kNearTop: return "lens top millimetres below or above the top";
    case Kind::kHairTop: return "lens top within a few hundredths of a millimetre of the top";
    case Kind::kThinning: return "lens thinning out to nothing at its rim";
    case Kind::kBorderWalls: return "lens on the border, sharing walls";
    default: return "body crossing the base";
  }
}

/// A plan grid of (n + 1)^2 jittered nodes, each cell split along a random diagonal, with the closed body
/// between a top and a bottom level per node over a chosen set of cells.
struct Site {
  int n = 0;
  std::vector<double> x, y;              // per node
  std::vector<std::array<int, 3>> tris;  // counter-clockwise in plan

  int Node(int i, int j) const { return j * (n + 1) + i; }

  /// The closed body over the cells `use` (per triangle), top and bottom per node (top >= bottom; equal
  /// at a node where the body thins out). Faces with two equal corners are left out.
  std::vector<Tri> Body(const std::vector<bool>& use, const std::vector<double>& top,
                        const std::vector<double>& bottom) const {
    std::vector<Tri> out;
    const auto P = [&](int v, bool up) { return Point{x[v], y[v], up ? top[v] : bottom[v]}; };
    const auto add = [&](const Point& a, const Point& b, const Point& c) {
      if (a == b || b == c || c == a) return;
      out.push_back({a, b, c});
    };
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t < tris.size(); ++t) {
      if (!use[t]) continue;
      const auto& v = tris[t];
      add(P(v[0], true), P(v[1], true), P(v[2], true));
      add(P(v[0], false), P(v[2], false), P(v[1], false));
      for (int k = 0; k < 3; ++k) ++edges[{v[k], v[(k + 1) % 3]}];
    }
    for (const auto& e : edges) {
      if (edges.count({e.first.second, e.first.first}) != 0) continue;  // inner edge
      const int a = e.first.first, b = e.first.second;
      add(P(a, false), P(b, false), P(b, true));
      add(P(a, false), P(b, true), P(a, true));
    }
    return out;
  }
};

Site MakeSite(std::mt19937& rng, int n, double side) {
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  std::bernoulli_distribution coin(0.5);
  Site s;
  s.n = n;
  const double h = side / n;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      // Border nodes stay on the border so the site's walls are straight, as a site outline's are.
      const double dx = (i == 0 || i == n) ? 0.0 : jitter(rng) * h;
      const double dy = (j == 0 || j == n) ? 0.0 : jitter(rng) * h;
      s.x.push_back(-side / 2 + i * h + dx);
      s.y.push_back(-side / 2 + j * h + dy);
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = s.Node(i, j), b = s.Node(i + 1, j), c = s.Node(i + 1, j + 1), d = s.Node(i, j + 1);
      if (coin(rng)) {
        s.tris.push_back({a, b, c});
        s.tris.push_back({a, c, d});
      } else {
        s.tris.push_back({a, b, d});
        s.tris.push_back({b, c, d});
      }
    }
  return s;
}

struct Operands {
  std::vector<Tri> a, b;
};

Operands MakeOperands(Kind kind, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int n = 6;
  const double side = 600.0;
  const Site s = MakeSite(rng, n, side);
  const size_t nodes = s.x.size();
  // The main layer: a gently dipping, undulating top at survey-like levels and a thickness of 60 to 120.
  const double tilt = 0.05 * (u(rng) - 0.5), tilt2 = 0.05 * (u(rng) - 0.5);
  std::vector<double> topA(nodes), botA(nodes);
  for (size_t v = 0; v < nodes; ++v) {
    topA[v] = 650.0 + tilt * s.x[v] + tilt2 * s.y[v] + 8.0 * u(rng);
    botA[v] = topA[v] - 60.0 - 60.0 * u(rng);
  }
  std::vector<bool> all(s.tris.size(), true);
  // The lens: the cells in a block of the grid (on the border for the wall case).
  const int w = 2 + static_cast<int>(u(rng) * 3);
  const int i0 = kind == Kind::kBorderWalls ? 0 : 1 + static_cast<int>(u(rng) * (n - w - 1));
  const int j0 = kind == Kind::kBorderWalls ? static_cast<int>(u(rng) * (n - w + 1)) : 1 + static_cast<int>(u(rng) * (n - w - 1));
  std::vector<bool> lens(s.tris.size(), false);
  std::vector<bool> rim(nodes, true);  // nodes not inside the block (its rim and beyond)
  for (int j = j0; j < j0 + w; ++j)
    for (int i = i0; i < i0 + w; ++i) {
      lens[static_cast<size_t>(2 * (j * n + i))] = true;
      lens[static_cast<size_t>(2 * (j * n + i) + 1)] = true;
    }
  for (int j = j0 + 1; j < j0 + w; ++j)
    for (int i = i0 + 1; i < i0 + w; ++i) rim[static_cast<size_t>(s.Node(i, j))] = false;
  std::vector<double> topB(nodes), botB(nodes);
  for (size_t v = 0; v < nodes; ++v) {
    const double thick = topA[v] - botA[v];
    switch (kind) {
      case Kind::kInside:
        topB[v] = topA[v] - (0.1 + 0.3 * u(rng)) * thick;
        botB[v] = topB[v] - (0.1 + 0.3 * u(rng)) * thick;
        break;
      case Kind::kSharedTop:
      case Kind::kBorderWalls:
        topB[v] = topA[v];
        botB[v] = topB[v] - (0.2 + 0.5 * u(rng)) * thick;
        break;
      case Kind::kNearTop:
        // A few millimetres over hundreds of metres: planes a thousandth of a degree apart, some nodes
        // exactly on the top.
        topB[v] = u(rng) < 0.3 ? topA[v] : topA[v] - 0.004 * (u(rng) - 0.3);
        botB[v] = topB[v] - (0.2 + 0.5 * u(rng)) * thick;
        break;
      case Kind::kHairTop:
        topB[v] = topA[v] - 3e-5 * (u(rng) - 0.3);
        botB[v] = topB[v] - (0.2 + 0.5 * u(rng)) * thick;
        break;
      case Kind::kThinning:
        topB[v] = topA[v] - (0.1 + 0.3 * u(rng)) * thick;
        botB[v] = rim[v] ? topB[v] : topB[v] - (0.1 + 0.3 * u(rng)) * thick;
        break;
      case Kind::kCrossingBase:
        topB[v] = botA[v] + (0.2 + 0.3 * u(rng)) * thick;
        botB[v] = botA[v] - (0.2 + 0.3 * u(rng)) * thick;
        break;
    }
  }
  return {s.Body(all, topA, botA), s.Body(lens, topB, botB)};
}

std::unique_ptr<CKVSBObject3D> Solid(const std::vector<Tri>& tris) {
  auto s = std::make_unique<CKVSBObject3D>();
  const auto box = sbjudge::BoxOf(tris);
  s->SetOctaTreeBound(box[0], box[1], box[2], box[3], box[4], box[5]);
  for (const Tri& t : tris)
    s->AddFace(CGeoVertex(t[0][0], t[0][1], t[0][2]), CGeoVertex(t[1][0], t[1][1], t[1][2]),
               CGeoVertex(t[2][0], t[2][1], t[2][2]));
  return s;
}

struct Op {
  const char* name;
  int (OldType::CKvSolidBoolean::*run)();
  // The length along a vertical line inside the result from the operands' stretches.
  std::function<double(const sbjudge::Intervals&, const sbjudge::Intervals&)> length;
  // 0: box of A, 1: box of B, 2: both boxes
  int box;
};

const std::vector<Op>& Ops() {
  using sbjudge::CommonLength;
  using sbjudge::Length;
  static const std::vector<Op> ops = {
      {"A-B", &OldType::CKvSolidBoolean::Diference_A_And_B,
       [](const auto& a, const auto& b) { return Length(a) - CommonLength(a, b); }, 0},
      {"B-A", &OldType::CKvSolidBoolean::Diference_B_And_A,
       [](const auto& a, const auto& b) { return Length(b) - CommonLength(a, b); }, 1},
      {"union", &OldType::CKvSolidBoolean::Union_A_And_B,
       [](const auto& a, const auto& b) { return Length(a) + Length(b) - CommonLength(a, b); }, 2},
      {"intersection", &OldType::CKvSolidBoolean::Intersect_A_And_B,
       [](const auto& a, const auto& b) { return CommonLength(a, b); }, 2},
  };
  return ops;
}

/// The fault of a result that answered success, empty when it is right.
std::string Fault(const Operands& o, const Op& op, const std::vector<Tri>& r) {
  const std::string closed = sbjudge::ClosedFault(r);
  if (!closed.empty()) return closed;
  if (!r.empty()) {
    const auto ba = sbjudge::BoxOf(o.a), bb = sbjudge::BoxOf(o.b), br = sbjudge::BoxOf(r);
    for (int k = 0; k < 3; ++k) {
      const double lo = op.box == 0 ? ba[k] : op.box == 1 ? bb[k] : std::min(ba[k], bb[k]);
      const double hi = op.box == 0 ? ba[k + 3] : op.box == 1 ? bb[k + 3] : std::max(ba[k + 3], bb[k + 3]);
      if (br[k] < lo - 1e-6 || br[k + 3] > hi + 1e-6) return "outside the box on axis " + std::to_string(k);
    }
  }
  const auto ba = sbjudge::BoxOf(o.a);
  const int grid = 48;
  double want = 0.0, got = 0.0;
  int lines = 0;
  for (int iy = 0; iy < grid; ++iy)
    for (int ix = 0; ix < grid; ++ix) {
      const double x = ba[0] + (ix + 0.5 + 0.013 * std::sin(ix * 7.0 + iy)) * (ba[3] - ba[0]) / grid;
      const double y = ba[1] + (iy + 0.5 + 0.017 * std::cos(ix - iy * 3.0)) * (ba[4] - ba[1]) / grid;
      bool ambiguous = false;
      const sbjudge::Intervals ia = sbjudge::Column(o.a, x, y, ambiguous);
      const sbjudge::Intervals ib = sbjudge::Column(o.b, x, y, ambiguous);
      const sbjudge::Intervals ir = sbjudge::Column(r, x, y, ambiguous);
      if (ambiguous) continue;
      ++lines;
      const double w = op.length(ia, ib), g = sbjudge::Length(ir);
      want += w;
      got += g;
      if (std::fabs(w - g) > 1e-3)
        return "line at " + std::to_string(x) + " " + std::to_string(y) + ": " + std::to_string(g) + " inside, not " +
               std::to_string(w);
    }
  if (lines < grid * grid / 2) return "too few lines could be judged";
  return "";
}

TEST(SolidBooleanStrata, GeneratedStrataOverManySeeds) {
  const Kind kinds[] = {Kind::kInside,   Kind::kSharedTop,   Kind::kNearTop,     Kind::kHairTop,
                        Kind::kThinning, Kind::kBorderWalls, Kind::kCrossingBase};
  constexpr uint32_t kSeeds = 24;
  for (const Kind kind : kinds) {
    int failed[4] = {0, 0, 0, 0};
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      const Operands o = MakeOperands(kind, seed);
      ASSERT_EQ(sbjudge::ClosedFault(o.a), "");
      ASSERT_EQ(sbjudge::ClosedFault(o.b), "");
      for (size_t k = 0; k < Ops().size(); ++k) {
        const Op& op = Ops()[k];
        SCOPED_TRACE(std::string(KindName(kind)) + ", seed " + std::to_string(seed) + ", " + op.name);
        auto a = Solid(o.a);
        auto b = Solid(o.b);
        OldType::CKvSolidBoolean boolean(a.get(), b.get());
        const int answer = (boolean.*op.run)();
        if (answer != 1) {
          ++failed[k];
          continue;
        }
        EXPECT_EQ(Fault(o, op, sbjudge::TrisOf(*boolean.GetResult())), "");
      }
    }
    // Every operation succeeds on these configurations, except where faces lie within the kernel's
    // tolerance of one another without lying in one plane: there a result that cannot be right answers
    // failure, and model building takes its fallback.
    SCOPED_TRACE(KindName(kind));
    if (kind == Kind::kHairTop) continue;
    EXPECT_EQ(failed[0], 0) << "A-B answered failure";
    EXPECT_EQ(failed[1], 0) << "B-A answered failure";
    EXPECT_EQ(failed[2], 0) << "union answered failure";
    EXPECT_EQ(failed[3], 0) << "intersection answered failure";
  }
}

#include "scenecore/tests/sb_needle_beside_lens.inc"

// The shifts the reduced site pairs are moved by, and the seeds of the rays the boolean draws.
constexpr double kPairShifts[][3] = {
    {0.0, 0.0, 0.0}, {0.5, -0.25, 0.0}, {-250.3, 120.7, 3.1}, {1000.125, 2000.0625, -10.0}};
constexpr uint32_t kPairSeeds[] = {CKvRandomSource::kDefaultSeed, 2u, 3u, 77u};

// A main layer and its lens taken from a site, moved by `shift`.
template <size_t NA, size_t NB>
Operands ShiftedPair(const Tri (&main)[NA], const Tri (&lens)[NB], const double (&shift)[3]) {
  Operands o;
  o.a.assign(main, main + NA);
  o.b.assign(lens, lens + NB);
  for (std::vector<Tri>* solid : {&o.a, &o.b})
    for (Tri& t : *solid)
      for (Point& p : t)
        for (int k = 0; k < 3; ++k) p[k] += shift[k];
  return o;
}

// A lens inside a thin main layer, beside a needle prism of the main layer whose top and base lie within
// millimetres of the lens's planes: those planes meet along a line found only roughly, and the stretch of
// it that a needle face gives can lie beside the lens face rather than on it. Every operation answers
// success and is right, with rays drawn from several seeds and the pair moved about; the difference
// encloses the main layer's volume less the lens's, which lies wholly inside it.
TEST(SolidBooleanStrata, LensBesideANeedleOfTheMainLayer) {
  for (const auto& shift : kPairShifts) {
    const Operands o = ShiftedPair(kNeedleMainLayer, kNeedleLens, shift);
    ASSERT_EQ(sbjudge::ClosedFault(o.a), "");
    ASSERT_EQ(sbjudge::ClosedFault(o.b), "");
    const double withoutLens = sbjudge::Volume(o.a) - sbjudge::Volume(o.b);
    for (const uint32_t seed : kPairSeeds) {
      for (const Op& op : Ops()) {
        SCOPED_TRACE("shift " + std::to_string(shift[0]) + ", seed " + std::to_string(seed) + ", " + op.name);
        auto a = Solid(o.a);
        auto b = Solid(o.b);
        OldType::CKvSolidBoolean boolean(a.get(), b.get(), seed);
        ASSERT_EQ((boolean.*op.run)(), 1);
        const std::vector<Tri> r = sbjudge::TrisOf(*boolean.GetResult());
        EXPECT_EQ(Fault(o, op, r), "");
        if (op.run == &OldType::CKvSolidBoolean::Diference_A_And_B) {
          EXPECT_NEAR(sbjudge::Volume(r), withoutLens, 1e-3);
        }
      }
    }
  }
}

#include "scenecore/tests/sb_lens_pinching_on_base.inc"

// A lens pinching out a few micrometres above a corner of its main layer's base: the difference's cavity
// is the lens itself, every corner of the lens and of the main layer where it was given (the lens is kept
// as a solid of its own, the main layer meets the stratum below), with rays drawn from several seeds and
// the pair moved about.
TEST(SolidBooleanStrata, LensPinchingOutJustAboveACornerOfTheBase) {
  for (const auto& shift : kPairShifts) {
    const Operands o = ShiftedPair(kPinchMainLayer, kPinchLens, shift);
    ASSERT_EQ(sbjudge::ClosedFault(o.a), "");
    ASSERT_EQ(sbjudge::ClosedFault(o.b), "");
    for (const uint32_t seed : kPairSeeds) {
      SCOPED_TRACE("shift " + std::to_string(shift[0]) + ", seed " + std::to_string(seed));
      auto a = Solid(o.a);
      auto b = Solid(o.b);
      OldType::CKvSolidBoolean boolean(a.get(), b.get(), seed);
      ASSERT_EQ(boolean.Diference_A_And_B(), 1);
      const std::vector<Tri> r = sbjudge::TrisOf(*boolean.GetResult());
      EXPECT_EQ(Fault(o, Ops()[0], r), "");
      EXPECT_NEAR(sbjudge::Volume(r), sbjudge::Volume(o.a) - sbjudge::Volume(o.b), 1e-6);
      std::set<Point> corners;
      for (const Tri& t : r) corners.insert(t.begin(), t.end());
      for (const std::vector<Tri>* solid : {&o.a, &o.b})
        for (const Tri& t : *solid)
          for (const Point& p : t)
            EXPECT_EQ(corners.count(p), 1u) << "corner " << p[0] << " " << p[1] << " " << p[2] << " moved";
    }
  }
}

}  // namespace
