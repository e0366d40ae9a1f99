#pragma once
// Shared helpers of the axis grid suites: a net line between two private nodes, summaries of the lines a
// grid store holds, and the net's invariants.

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "draftkit/store/grid_database.h"
#include "widgetry/planar_functions.h"
#include "widgetry/segment_intersections.h"

namespace gridtest {

constexpr double kPi = 3.14159265358979323846;

// A line between two private nodes, its geometry computed; the nodes belong to the caller.
struct FreeLine {
  CGjNetNode a, b;
  CGjNetLine line;
  FreeLine(float x1, float y1, float x2, float y2, int arc = 0, float angle = 0.0f) {
    a.m_fX = x1;
    a.m_fY = y1;
    b.m_fX = x2;
    b.m_fY = y2;
    line.m_bArc = arc;
    line.m_fArcAngle = angle;
    line.m_pStartNode = &a;
    line.m_pEndNode = &b;
    line.OnCalcParameters();
  }
};

inline std::vector<CGjNetLine*> Lines(CGridDataBase& db) {
  CTqDataBase::GouJianArray all;
  db.GetGouJianArray(CGjNetLine::kType, &all);
  std::vector<CGjNetLine*> out;
  for (int i = 0; i < all.GetSize(); ++i) out.push_back(static_cast<CGjNetLine*>(all[i]));
  return out;
}

inline std::vector<CGjNetNode*> Nodes(CGridDataBase& db) {
  CTqDataBase::GouJianArray all;
  db.GetGouJianArray(CGjNetNode::kType, &all);
  std::vector<CGjNetNode*> out;
  for (int i = 0; i < all.GetSize(); ++i) out.push_back(static_cast<CGjNetNode*>(all[i]));
  return out;
}

// "S x1,y1-x2,y2" for a straight line, "A cx,cy r s-e" (degrees) for an arc, rounded to whole units.
inline std::string Describe(const CGjNetLine* l) {
  char text[160];
  if (l->IsRealArc()) {
    double s = std::lround(l->m_fStartAngle * 180.0 / kPi), e = std::lround(l->m_fEndAngle * 180.0 / kPi);
    if (s >= 360) {
      s -= 360;
      e -= 360;
    }
    std::snprintf(text, sizeof text, "A %ld,%ld r%ld %ld-%ld", std::lround(l->m_fCenterX), std::lround(l->m_fCenterY),
                  std::lround(l->m_fR), static_cast<long>(s), static_cast<long>(e));
  } else {
    std::snprintf(text, sizeof text, "S %ld,%ld-%ld,%ld", std::lround(l->m_fStartX), std::lround(l->m_fStartY),
                  std::lround(l->m_fEndX), std::lround(l->m_fEndY));
  }
  return text;
}

inline std::multiset<std::string> Net(CGridDataBase& db) {
  std::multiset<std::string> out;
  for (CGjNetLine* l : Lines(db)) out.insert(Describe(l));
  return out;
}

// Distance of a point from a line (segment or arc).
inline double DistToLine(const CGjNetLine* l, double x, double y) {
  if (!l->IsRealArc())
    return widgetry::JH_GetMinDist_PointToLineSection(x, y, l->m_fStartX, l->m_fStartY, l->m_fEndX, l->m_fEndY);
  double a = widgetry::get_line_angle(l->m_fCenterX, l->m_fCenterY, x, y);
  if (a < l->m_fStartAngle) a += 2.0 * kPi;
  if (a <= l->m_fEndAngle)
    return std::fabs(widgetry::get_dist(static_cast<double>(l->m_fCenterX), static_cast<double>(l->m_fCenterY), x, y) -
                     l->m_fR);
  return std::min(widgetry::get_dist(x, y, static_cast<double>(l->m_fStartX), static_cast<double>(l->m_fStartY)),
                  widgetry::get_dist(x, y, static_cast<double>(l->m_fEndX), static_cast<double>(l->m_fEndY)));
}

inline void PointAt(const CGjNetLine* l, double f, double& x, double& y) {
  if (!l->IsRealArc()) {
    x = l->m_fStartX + f * (l->m_fEndX - l->m_fStartX);
    y = l->m_fStartY + f * (l->m_fEndY - l->m_fStartY);
    return;
  }
  const double a = l->m_fStartAngle + f * (l->m_fEndAngle - l->m_fStartAngle);
  x = l->m_fCenterX + l->m_fR * std::cos(a);
  y = l->m_fCenterY + l->m_fR * std::sin(a);
}

// ---- Exact crossings of straight lines ----
// Every float is an integer times a power of two. The coordinates of one predicate are scaled to integers
// sharing the smallest exponent among them, and the orientation is taken in 128-bit integers, so the sign is
// exact whatever the rounding of the code under test.

struct ExactPoint {
  float x, y;
};

// Integer mantissa and binary exponent of a float (value = mantissa * 2^exponent); 0 for zero.
inline void SplitFloat(float v, int64_t& mantissa, int& exponent) {
  int e = 0;
  const double m = std::frexp(static_cast<double>(v), &e);
  mantissa = static_cast<int64_t>(std::ldexp(m, 24));
  exponent = e - 24;
}

// Sign of (b - a) x (c - a): 1 counter-clockwise, -1 clockwise, 0 on one line.
inline int ExactOrient(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
  const float v[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
  int64_t m[6];
  int e[6];
  int low = 1 << 20, high = -(1 << 20);
  for (int i = 0; i < 6; ++i) {
    SplitFloat(v[i], m[i], e[i]);
    if (m[i] == 0) continue;
    low = std::min(low, e[i]);
    high = std::max(high, e[i]);
  }
  if (high < low) return 0;  // all zero
  // 24-bit mantissas shifted by at most 36 bits stay below 2^61; differences below 2^62, products 2^124.
  EXPECT_LE(high - low, 36) << "coordinates too far apart in magnitude to be judged exactly";
  if (high - low > 36) return 0;
  __int128 n[6];
  for (int i = 0; i < 6; ++i) {
    const __int128 scale = static_cast<__int128>(1) << (m[i] == 0 ? 0 : e[i] - low);
    n[i] = static_cast<__int128>(m[i]) * scale;
  }
  const __int128 cross = (n[2] - n[0]) * (n[5] - n[1]) - (n[3] - n[1]) * (n[4] - n[0]);
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

// p lies on the closed segment ab, given that the three are on one line.
inline bool ExactWithin(const ExactPoint& a, const ExactPoint& b, const ExactPoint& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// The closed segments ab and cd have a point in common.
inline bool ExactSegmentsMeet(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c, const ExactPoint& d) {
  // Segments whose boxes are apart have no point in common (the comparisons are exact); most pairs of a net
  // end here, before the four orientations.
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
      std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
    return false;
  const int o1 = ExactOrient(a, b, c), o2 = ExactOrient(a, b, d);
  const int o3 = ExactOrient(c, d, a), o4 = ExactOrient(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && ExactWithin(a, b, c)) || (o2 == 0 && ExactWithin(a, b, d)) ||
         (o3 == 0 && ExactWithin(c, d, a)) || (o4 == 0 && ExactWithin(c, d, b));
}

inline ExactPoint At(const CGjNetNode* n) { return ExactPoint{n->m_fX, n->m_fY}; }

// Straight lines of the net meet only at the nodes they share: lines without a common node have no point
// in common at all, lines with one common node only that node (they do not run along each other from it),
// and no two straight lines join the same two nodes.
inline void ExpectStraightLinesMeetOnlyAtNodes(const std::vector<CGjNetLine*>& lines) {
  std::vector<const CGjNetLine*> straight;
  for (const CGjNetLine* l : lines)
    if (!l->IsRealArc()) straight.push_back(l);
  int reported = 0;
  for (size_t i = 0; i < straight.size() && reported < 5; ++i) {
    for (size_t j = i + 1; j < straight.size() && reported < 5; ++j) {
      const CGjNetLine* a = straight[i];
      const CGjNetLine* b = straight[j];
      const CGjNetNode* a1 = a->m_pStartNode;
      const CGjNetNode* a2 = a->m_pEndNode;
      const CGjNetNode* b1 = b->m_pStartNode;
      const CGjNetNode* b2 = b->m_pEndNode;
      const int shared = (a1 == b1 || a1 == b2 ? 1 : 0) + (a2 == b1 || a2 == b2 ? 1 : 0);
      bool bad = false;
      if (shared == 2) {
        bad = true;
      } else if (shared == 1) {
        // From the common node n the two lines run to f and g: they overlap only along one ray.
        const CGjNetNode* n = (a1 == b1 || a1 == b2) ? a1 : a2;
        const CGjNetNode* f = n == a1 ? a2 : a1;
        const CGjNetNode* g = n == b1 ? b2 : b1;
        if (ExactOrient(At(n), At(f), At(g)) == 0) {
          const bool sameX = (f->m_fX > n->m_fX) == (g->m_fX > n->m_fX) && (f->m_fX < n->m_fX) == (g->m_fX < n->m_fX);
          const bool sameY = (f->m_fY > n->m_fY) == (g->m_fY > n->m_fY) && (f->m_fY < n->m_fY) == (g->m_fY < n->m_fY);
          bad = sameX && sameY;
        }
      } else {
        bad = ExactSegmentsMeet(At(a1), At(a2), At(b1), At(b2));
      }
      if (bad) {
        ++reported;
        ADD_FAILURE() << Describe(a) << " and " << Describe(b) << " meet away from a common node ("
                      << shared << " shared)";
      }
    }
  }
}

// The net's invariants: lines meet only at shared nodes (no crossing away from the ends, no shared
// stretch), no two nodes closer than D, every line in both end stars and in its binary star, and every
// star and binary-star entry a line the store holds.
inline void ExpectInvariants(CGridDataBase& db, const std::string& step) {
  SCOPED_TRACE(step);
  const double d = CGridDataBase::MinNodeDist();
  const std::vector<CGjNetLine*> lines = Lines(db);
  const std::vector<CGjNetNode*> nodes = Nodes(db);
  for (size_t i = 0; i < nodes.size(); ++i)
    for (size_t j = i + 1; j < nodes.size(); ++j)
      EXPECT_GE(widgetry::get_dist(nodes[i]->m_fX, nodes[i]->m_fY, nodes[j]->m_fX, nodes[j]->m_fY), d)
          << "nodes " << i << " and " << j;
  for (CGjNetLine* l : lines) {
    ASSERT_TRUE(db.Holds(l->m_pStartNode) && db.Holds(l->m_pEndNode)) << Describe(l);
    EXPECT_NE(l->m_pStartNode, l->m_pEndNode);
    CStar* s1 = db.FindStar(l->m_pStartNode);
    CStar* s2 = db.FindStar(l->m_pEndNode);
    CGjNetLine* found = nullptr;
    ASSERT_TRUE(s1 != nullptr && s2 != nullptr);
    EXPECT_TRUE(s1->m_mapLine.Lookup(l->m_dwGouJianID, found) && found == l) << Describe(l);
    EXPECT_TRUE(s2->m_mapLine.Lookup(l->m_dwGouJianID, found) && found == l) << Describe(l);
    CBinaryStar* pair = db.FindBinaryStar(l->m_pStartNode, l->m_pEndNode);
    ASSERT_NE(pair, nullptr) << Describe(l);
    bool listed = false;
    for (int k = 0; k < pair->m_arLine.GetSize(); ++k) listed |= pair->m_arLine[k] == l;
    EXPECT_TRUE(listed) << Describe(l);
  }
  int starred = 0;
  DWORD id = 0;
  CStar* star = nullptr;
  for (POSITION pos = db.m_mapStar.GetStartPosition(); pos != nullptr;) {
    db.m_mapStar.GetNextAssoc(pos, id, star);
    EXPECT_TRUE(db.Holds(star->m_pCenterNode));
    DWORD lid = 0;
    CGjNetLine* l = nullptr;
    for (POSITION p = star->m_mapLine.GetStartPosition(); p != nullptr;) {
      star->m_mapLine.GetNextAssoc(p, lid, l);
      EXPECT_TRUE(db.Holds(l));
      ++starred;
    }
  }
  EXPECT_EQ(starred, static_cast<int>(2 * lines.size()));
  EXPECT_EQ(db.m_mapStar.GetCount(), static_cast<int>(nodes.size()));
  ExpectStraightLinesMeetOnlyAtNodes(lines);
  // Lines meet only at their nodes: points along each line stay clear of every other line except near
  // the nodes, and the lines' own crossings lie at nodes of both.
  const double clear = 0.2;
  // Each line's plan box (an arc's whole circle), widened by more than the clearance, the crossing tolerance
  // and D: lines whose widened boxes are apart can neither run along each other nor cross, so the pair is
  // passed without the sampling below.
  const double margin = 1.0 + d;
  std::vector<std::array<double, 4>> boxes;
  for (const CGjNetLine* l : lines) {
    if (l->IsRealArc())
      boxes.push_back({l->m_fCenterX - l->m_fR - margin, l->m_fCenterY - l->m_fR - margin,
                       l->m_fCenterX + l->m_fR + margin, l->m_fCenterY + l->m_fR + margin});
    else
      boxes.push_back({std::min(l->m_fStartX, l->m_fEndX) - margin, std::min(l->m_fStartY, l->m_fEndY) - margin,
                       std::max(l->m_fStartX, l->m_fEndX) + margin, std::max(l->m_fStartY, l->m_fEndY) + margin});
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = 0; j < lines.size(); ++j) {
      if (i == j) continue;
      if (boxes[i][2] < boxes[j][0] || boxes[j][2] < boxes[i][0] || boxes[i][3] < boxes[j][1] ||
          boxes[j][3] < boxes[i][1])
        continue;
      const CGjNetLine* a = lines[i];
      const CGjNetLine* b = lines[j];
      // Shared stretches are looked for between lines of one direction or of one circle; a straight line
      // touching an arc within the crossing tolerance is one contact, not a stretch.
      bool alike = false;
      if (!a->IsRealArc() && !b->IsRealArc()) {
        double gap = std::fabs(a->m_fStartAngle - b->m_fStartAngle);
        gap = std::fmod(gap, kPi);
        alike = std::min(gap, kPi - gap) < 0.01;
      } else if (a->IsRealArc() && b->IsRealArc()) {
        alike = widgetry::get_dist(a->m_fCenterX, a->m_fCenterY, b->m_fCenterX, b->m_fCenterY) < d &&
                std::fabs(a->m_fR - b->m_fR) < d / 10;
      }
      for (int k = 1; k < 20 && alike; ++k) {
        double x, y;
        PointAt(a, k / 20.0, x, y);
        const double nearEnd =
            std::min(widgetry::get_dist(x, y, static_cast<double>(b->m_fStartX), static_cast<double>(b->m_fStartY)),
                     widgetry::get_dist(x, y, static_cast<double>(b->m_fEndX), static_cast<double>(b->m_fEndY)));
        if (nearEnd < d) continue;
        EXPECT_GT(DistToLine(b, x, y), clear) << Describe(a) << " runs along " << Describe(b);
      }
      if (j < i) continue;
      float xs[20], ys[20];
      int n = 0;
      if (!a->IsRealArc() && !b->IsRealArc()) {
        n = widgetry::JH_GetInterPoint_LineSection_LineSection(a->m_fStartX, a->m_fStartY, a->m_fEndX, a->m_fEndY,
                                                               b->m_fStartX, b->m_fStartY, b->m_fEndX, b->m_fEndY,
                                                               xs, ys, 0.5f);
      } else if (a->IsRealArc() && b->IsRealArc()) {
        n = widgetry::JH_GetInterPoint_Arc_Arc(a->m_fCenterX, a->m_fCenterY, a->m_fR, a->m_fStartAngle, a->m_fEndAngle,
                                               b->m_fCenterX, b->m_fCenterY, b->m_fR, b->m_fStartAngle, b->m_fEndAngle,
                                               xs, ys, 0.5f);
      } else {
        const CGjNetLine* s = a->IsRealArc() ? b : a;
        const CGjNetLine* c = a->IsRealArc() ? a : b;
        n = widgetry::JH_GetInterPoint_LineSection_Arc(s->m_fStartX, s->m_fStartY, s->m_fEndX, s->m_fEndY,
                                                       c->m_fCenterX, c->m_fCenterY, c->m_fR, c->m_fStartAngle,
                                                       c->m_fEndAngle, xs, ys, 0.5f);
      }
      for (int k = 0; k < n; ++k) {
        EXPECT_TRUE(db.IsDuanPoint(const_cast<CGjNetLine*>(a), xs[k], ys[k]) &&
                    db.IsDuanPoint(const_cast<CGjNetLine*>(b), xs[k], ys[k]))
            << Describe(a) << " crosses " << Describe(b) << " at " << xs[k] << "," << ys[k];
      }
    }
  }
}

}  // namespace gridtest
