// The value field's contour tracer on triangulations of analytic surfaces (a plane, a cone, a pit, a
// saddle). The rule it pins: the traced lines of a level are where the triangulation's linear
// interpolation equals the level; every point lies on the triangles at the level, every crossing of the
// level by an edge is traced exactly once, lines round a summit or a pit close on themselves, and the
// others end on the triangulation's boundary.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "widgetry/chang.h"

namespace {

using Surface = std::function<double(double, double)>;

constexpr double kHalf = 10.0;  ///< the field covers [-kHalf, kHalf] in x and y
constexpr int kCells = 12;      ///< grid cells per side

/// A field over a jittered grid: the inner points moved inside their cells, the boundary points on the
/// square's sides, each quad split by a diagonal chosen by a fixed pseudo-random sequence. The origin is a
/// grid point (kCells is even) and is not moved.
CChang MakeField(const Surface& f, uint32_t seed = 7) {
  CChang field;
  uint32_t state = seed;
  auto draw = [&state]() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);  // [0, 1)
  };
  const double cell = 2.0 * kHalf / kCells;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      double x = -kHalf + i * cell, y = -kHalf + j * cell;
      const bool inner = i > 0 && i < kCells && j > 0 && j < kCells;
      if (inner && !(2 * i == kCells && 2 * j == kCells)) {
        x += (draw() - 0.5) * 0.6 * cell;
        y += (draw() - 0.5) * 0.6 * cell;
      }
      field.AddNode(CChangNode(static_cast<float>(x), static_cast<float>(y), static_cast<float>(f(x, y))));
    }
  auto node = [](int i, int j) { return j * (kCells + 1) + i + 1; };
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      if (draw() < 0.5) {
        field.AddTri(a, b, c);
        field.AddTri(a, c, d);
      } else {
        field.AddTri(a, b, d);
        field.AddTri(b, c, d);
      }
    }
  return field;
}

/// The field's interpolation at (x, y) over every triangle that holds the point (a small tolerance for
/// points on edges); NaN when none does.
std::vector<double> ValuesAt(const CChang& field, double x, double y) {
  std::vector<double> out;
  for (int t = 0; t < field.GetTriNum(); ++t) {
    const CChangNode* p[3];
    for (int k = 0; k < 3; ++k) p[k] = field.GetNode(field.m_aTri[t].m_nNode[k]);
    const double x0 = p[0]->GetX(), y0 = p[0]->GetY();
    const double x1 = p[1]->GetX() - x0, y1 = p[1]->GetY() - y0, x2 = p[2]->GetX() - x0, y2 = p[2]->GetY() - y0;
    const double det = x1 * y2 - x2 * y1;
    const double u = ((x - x0) * y2 - x2 * (y - y0)) / det, v = (x1 * (y - y0) - (x - x0) * y1) / det;
    const double eps = 1e-5;
    if (u < -eps || v < -eps || u + v > 1 + eps) continue;
    out.push_back(p[0]->GetZ() + u * (p[1]->GetZ() - p[0]->GetZ()) + v * (p[2]->GetZ() - p[0]->GetZ()));
  }
  return out;
}

/// Checks every property of one traced level.
void CheckLevel(CChang& field, float level, int expectLines, int expectClosed) {
  SCOPED_TRACE("level " + std::to_string(level));
  ASSERT_EQ(field.TraceOne(level), expectLines);
  int closed = 0;
  std::vector<std::pair<double, double>> points;  // every traced point once (closing copies left out)
  for (const CChangLine& line : field.m_aLine) {
    ASSERT_GE(line.size(), 2u);
    const bool isClosed = line.front().x == line.back().x && line.front().y == line.back().y;
    closed += isClosed ? 1 : 0;
    if (!isClosed) {  // an open line ends on the boundary
      for (const CDengGaoDian* end : {&line.front(), &line.back()})
        EXPECT_NEAR(std::max(std::fabs(end->x), std::fabs(end->y)), kHalf, 1e-4) << end->x << "," << end->y;
    }
    for (size_t i = 0; i < line.size(); ++i) {
      const CDengGaoDian& p = line[i];
      EXPECT_EQ(p.z, level);
      const std::vector<double> values = ValuesAt(field, p.x, p.y);
      ASSERT_FALSE(values.empty()) << "off the triangles: " << p.x << "," << p.y;
      for (double v : values) EXPECT_NEAR(v, level, 2e-4);
      if (i > 0) {
        EXPECT_FALSE(p.x == line[i - 1].x && p.y == line[i - 1].y) << "repeated point";
      }
      if (!(isClosed && i + 1 == line.size())) points.emplace_back(p.x, p.y);
    }
  }
  EXPECT_EQ(closed, expectClosed);

  // Every edge whose ends lie strictly on both sides of the level is crossed at exactly one traced point.
  std::set<std::pair<int, int>> edges;
  for (int t = 0; t < field.GetTriNum(); ++t)
    for (int k = 0; k < 3; ++k) {
      int a = field.m_aTri[t].m_nNode[k], b = field.m_aTri[t].m_nNode[(k + 1) % 3];
      if (a > b) std::swap(a, b);
      edges.insert({a, b});
    }
  for (const auto& e : edges) {
    const CChangNode* a = field.GetNode(e.first);
    const CChangNode* b = field.GetNode(e.second);
    const double va = a->GetZ(), vb = b->GetZ();
    if (!((va < level && vb > level) || (va > level && vb < level))) continue;
    const double t = (level - va) / (vb - va);
    const double x = a->GetX() + t * (b->GetX() - a->GetX()), y = a->GetY() + t * (b->GetY() - a->GetY());
    int hits = 0;
    for (const auto& p : points)
      if (std::fabs(p.first - x) < 1e-4 && std::fabs(p.second - y) < 1e-4) ++hits;
    EXPECT_EQ(hits, 1) << "edge " << e.first << "-" << e.second;
  }
}

TEST(ContourTracer, AnalyticSurfaces) {
  struct Case {
    const char* name;
    Surface f;
    float level;
    int lines, closed;
  };
  const Case cases[] = {
      {"plane", [](double x, double y) { return 0.3 * x + 0.2 * y + 5.0; }, 5.5f, 1, 0},
      {"plane through a point", [](double x, double y) { return 0.3 * x + 0.2 * y + 5.0; }, 5.0f, 1, 0},
      {"cone", [](double x, double y) { return 10.0 - std::hypot(x, y); }, 4.0f, 1, 1},
      {"cone near its summit", [](double x, double y) { return 10.0 - std::hypot(x, y); }, 9.5f, 1, 1},
      {"pit", [](double x, double y) { return std::hypot(x, y); }, 3.3f, 1, 1},
      {"saddle above", [](double x, double y) { return (x * x - y * y) / 10.0; }, 2.0f, 2, 0},
      {"saddle below", [](double x, double y) { return (x * x - y * y) / 10.0; }, -3.0f, 2, 0},
      // Through the saddle point: a corner at the level counts as above, so the two lines touch it.
      {"saddle through its point", [](double x, double y) { return (x * x - y * y) / 10.0; }, 0.0f, 2, 0},
      // Cut by the boundary: an arc of the cone's circle ends on two sides.
      {"cone beyond the square", [](double x, double y) { return 10.0 - std::hypot(x, y); }, -3.0f, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChang field = MakeField(c.f);
    CheckLevel(field, c.level, c.lines, c.closed);
  }
}

TEST(ContourTracer, LevelsThatTraceNothing) {
  CChang cone = MakeField([](double x, double y) { return 10.0 - std::hypot(x, y); });
  // The summit itself: all crossing points fall on the summit point, which is no line.
  EXPECT_EQ(cone.TraceOne(10.0f), 0);
  EXPECT_EQ(cone.TraceOne(11.0f), 0);
  EXPECT_EQ(cone.TraceOne(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(cone.TraceOne(std::numeric_limits<float>::infinity()), 0);
  // A flat field at the level: every corner counts as above.
  CChang flat = MakeField([](double, double) { return 5.0; });
  EXPECT_EQ(flat.TraceOne(5.0f), 0);
  EXPECT_EQ(flat.TraceOne(4.0f), 0);
  // The lines of the last trace go with the next one and with Clear.
  ASSERT_EQ(cone.TraceOne(4.0f), 1);
  cone.Clear();
  EXPECT_EQ(cone.GetLineNum(), 0);
}

TEST(ContourTracer, BadTrianglesArePassedOverAndTheShownColumnIsTraced) {
  CChang field;
  field.AddNode(CChangNode(0, 0, 0));
  field.AddNode(CChangNode(10, 0, 10));
  field.AddNode(CChangNode(0, 10, 10));
  field.AddTri(1, 2, 3);
  field.AddTri(1, 2, 4);   // no point 4
  field.AddTri(0, 1, 2);   // no point 0
  field.AddTri(1, 1, 2);   // a repeated corner
  ASSERT_EQ(field.TraceOne(5.0f), 1);
  ASSERT_EQ(field.m_aLine[0].size(), 2u);
  const std::set<std::pair<float, float>> ends{{field.m_aLine[0][0].x, field.m_aLine[0][0].y},
                                               {field.m_aLine[0][1].x, field.m_aLine[0][1].y}};
  EXPECT_EQ(ends, (std::set<std::pair<float, float>>{{5.0f, 0.0f}, {0.0f, 5.0f}}));
  // Column 1 falls the other way: its level 5 lies elsewhere.
  for (int n = 1; n <= 3; ++n) field.m_aNode[n - 1].SetValue(1, n == 1 ? 20.0f : 0.0f);
  field.m_nShowColumn = 1;
  ASSERT_EQ(field.TraceOne(5.0f), 1);
  const float x = field.m_aLine[0][0].x + field.m_aLine[0][1].x;
  EXPECT_NEAR(x, 7.5f, 1e-5f);  // the ends at (7.5, 0) and (0, 7.5)
  // A value that is no number leaves its triangle out.
  field.m_aNode[0].SetValue(1, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(field.TraceOne(5.0f), 0);
}

// The triangles a level crosses, found for many levels in one pass, against a corner count per level and
// triangle; tracing only them gives exactly the lines of tracing the whole field.
TEST(ContourTracer, CrossingTrianglesServeEveryLevel) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    uint32_t state = seed * 2654435761u;
    auto draw = [&state]() {
      state = state * 1664525u + 1013904223u;
      return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    // Values on a 0.5 grid, so that corners often lie exactly on a level.
    const double a = draw() * 3.0, b = draw() * 3.0;
    CChang field = MakeField(
        [a, b](double x, double y) { return std::round(2.0 * (a * std::sin(x / 3.0) + b * std::cos(y / 4.0))) / 2.0; },
        seed);
    field.AddTri(1, 2, field.GetNodeNum() + 1);  // no such point
    field.AddTri(3, 3, 4);                       // a repeated corner
    field.m_aNode[static_cast<int>(draw() * field.GetNodeNum())].SetValue(0, std::numeric_limits<float>::quiet_NaN());

    std::vector<float> levels;
    for (int k = 0; k < 16; ++k) levels.push_back(static_cast<float>(std::round((draw() * 14.0 - 7.0) * 4.0) / 4.0));
    levels.push_back(levels[3]);  // twice
    levels.push_back(std::numeric_limits<float>::quiet_NaN());
    levels.push_back(std::numeric_limits<float>::infinity());
    levels.push_back(-std::numeric_limits<float>::infinity());
    const std::vector<std::vector<int>> crossing = field.CrossingTriangles(levels);
    ASSERT_EQ(crossing.size(), levels.size());
    for (size_t k = 0; k < levels.size(); ++k) {
      const float level = levels[k];
      SCOPED_TRACE(level);
      std::vector<int> expected;
      if (std::isfinite(level)) {
        for (int t = 0; t < field.GetTriNum(); ++t) {
          const int32_t* c = field.m_aTri[t].m_nNode;
          int above = 0, below = 0;
          bool usable = c[0] != c[1] && c[1] != c[2] && c[0] != c[2];
          for (int j = 0; j < 3 && usable; ++j) {
            const CChangNode* node = field.GetNode(c[j]);
            if (node == nullptr || std::isnan(node->GetValue(0))) usable = false;
            else if (node->GetValue(0) >= level) ++above;
            else ++below;
          }
          if (usable && above > 0 && below > 0) expected.push_back(t);
        }
      }
      EXPECT_EQ(crossing[k], expected);
      const int whole = field.TraceOne(level);
      const std::vector<CChangLine> lines = field.m_aLine;
      ASSERT_EQ(field.TraceOne(level, crossing[k]), whole);
      ASSERT_EQ(field.m_aLine.size(), lines.size());
      for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(field.m_aLine[i].size(), lines[i].size());
        for (size_t j = 0; j < lines[i].size(); ++j) {
          EXPECT_EQ(field.m_aLine[i][j].x, lines[i][j].x);
          EXPECT_EQ(field.m_aLine[i][j].y, lines[i][j].y);
          EXPECT_EQ(field.m_aLine[i][j].z, lines[i][j].z);
        }
      }
    }
  }
}

}  // namespace
