#pragma once
// Checks of stratum bodies (lists of body triangles) that compute on their own, without the code that made
// the bodies: how the faces' edges pair up, the enclosed volume, and what a vertical line meets.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/data/geo_values.h"

namespace bodycheck {

/// Positions of the faces' corners, corners closer than `weld` on every axis being one position.
class Positions {
 public:
  explicit Positions(double weld) : m_weld(weld) {}
  const std::array<double, 3>& At(int id) const { return m_points[static_cast<size_t>(id)]; }
  int Of(double x, double y, double z) {
    for (size_t i = 0; i < m_points.size(); ++i) {
      const auto& p = m_points[i];
      if (std::fabs(p[0] - x) <= m_weld && std::fabs(p[1] - y) <= m_weld && std::fabs(p[2] - z) <= m_weld)
        return static_cast<int>(i);
    }
    m_points.push_back({x, y, z});
    return static_cast<int>(m_points.size()) - 1;
  }

 private:
  double m_weld;
  std::vector<std::array<double, 3>> m_points;
};

/// The first fault of the body's edges, empty when every directed edge between two positions is used
/// exactly once and so is its reverse (a closed surface, no edge shared by more than two faces). Faces
/// whose corners are not three positions are a fault too.
/// With `touching`, an edge may also be used as often each way where parts of the body touch along it (a
/// stratum in two or more separate sectors round a borehole), provided no two of its faces leave it in one
/// direction, so that none lies on another.
inline std::string EdgeFault(const std::vector<tagGeoTri*>& body, bool touching = false, double weld = 1e-6) {
  Positions positions(weld);
  std::map<std::pair<int, int>, int> used;
  std::map<std::pair<int, int>, std::vector<int>> wings;  // per undirected edge, the faces' third corners
  for (const tagGeoTri* t : body) {
    int id[3];
    for (int k = 0; k < 3; ++k) id[k] = positions.Of(t->x[k], t->y[k], t->z[k]);
    if (id[0] == id[1] || id[1] == id[2] || id[2] == id[0]) return "a face without three corners";
    for (int k = 0; k < 3; ++k) {
      const int a = id[k], b = id[(k + 1) % 3];
      ++used[{a, b}];
      wings[{std::min(a, b), std::max(a, b)}].push_back(id[(k + 2) % 3]);
    }
  }
  for (const auto& e : used) {
    const auto back = used.find({e.first.second, e.first.first});
    bool fault = e.second != 1 || back == used.end() || back->second != 1;
    if (fault && touching && back != used.end() && back->second == e.second) {
      // Directions in which the faces leave the edge, square to it.
      const auto& a = positions.At(e.first.first);
      const auto& b = positions.At(e.first.second);
      const double ex = b[0] - a[0], ey = b[1] - a[1], ez = b[2] - a[2];
      const double len2 = ex * ex + ey * ey + ez * ez;
      std::vector<std::array<double, 3>> dirs;
      fault = false;
      for (int c : wings[{std::min(e.first.first, e.first.second), std::max(e.first.first, e.first.second)}]) {
        const auto& p = positions.At(c);
        const double cx = p[0] - a[0], cy = p[1] - a[1], cz = p[2] - a[2];
        const double t = (cx * ex + cy * ey + cz * ez) / len2;
        std::array<double, 3> w = {cx - t * ex, cy - t * ey, cz - t * ez};
        const double n = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        for (double& x : w) x /= n;
        for (const auto& d : dirs) fault = fault || d[0] * w[0] + d[1] * w[1] + d[2] * w[2] > 1.0 - 1e-9;
        dirs.push_back(w);
      }
    }
    if (fault) {
      const auto& a = positions.At(e.first.first);
      const auto& b = positions.At(e.first.second);
      return "an edge (" + std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]) + ")-(" +
             std::to_string(b[0]) + " " + std::to_string(b[1]) + " " + std::to_string(b[2]) + ") used " +
             std::to_string(e.second) + " times, its reverse " + std::to_string(back == used.end() ? 0 : back->second);
    }
  }
  return "";
}

/// Signed volume by the divergence theorem (positive when the faces point out).
inline double Volume(const std::vector<tagGeoTri*>& body) {
  double v = 0.0;
  for (const tagGeoTri* t : body)
    v += t->x[0] * (t->y[1] * t->z[2] - t->z[1] * t->y[2]) - t->y[0] * (t->x[1] * t->z[2] - t->z[1] * t->x[2]) +
         t->z[0] * (t->x[1] * t->y[2] - t->y[1] * t->x[2]);
  return v / 6.0;
}

/// A height interval.
struct Span {
  double bottom, top;
};

/// What the vertical line at (x, y) meets: its crossings with the faces sorted downwards must alternate
/// between faces pointing up (entering) and faces pointing down (leaving); the intervals between are
/// returned. `fault` is set when they do not alternate (overlapping shells, crossing or missing faces).
/// The point must not lie in plan on a face's edge.
inline std::vector<Span> Column(const std::vector<tagGeoTri*>& body, double x, double y, bool& fault) {
  std::vector<std::pair<double, int>> hits;  // height, +1 face pointing up, -1 down
  for (const tagGeoTri* t : body) {
    const double d = (t->x[1] - t->x[0]) * (t->y[2] - t->y[0]) - (t->x[2] - t->x[0]) * (t->y[1] - t->y[0]);
    if (std::fabs(d) < 1e-12) continue;  // a wall
    double w[3];
    for (int k = 0; k < 3; ++k) {
      const int b = (k + 1) % 3, c = (k + 2) % 3;
      w[k] = ((t->x[b] - x) * (t->y[c] - y) - (t->x[c] - x) * (t->y[b] - y)) / d;
    }
    if (w[0] < 0.0 || w[1] < 0.0 || w[2] < 0.0) continue;
    hits.emplace_back(w[0] * t->z[0] + w[1] * t->z[1] + w[2] * t->z[2], d > 0.0 ? 1 : -1);
  }
  std::sort(hits.begin(), hits.end(), [](const std::pair<double, int>& a, const std::pair<double, int>& b) {
    return a.first > b.first;
  });
  fault = hits.size() % 2 != 0;
  std::vector<Span> out;
  for (size_t k = 0; k + 1 < hits.size(); k += 2) {
    if (hits[k].second != 1 || hits[k + 1].second != -1) fault = true;
    out.push_back(Span{hits[k + 1].first, hits[k].first});
  }
  // Intervals touching at one height are one.
  std::vector<Span> merged;
  for (const Span& s : out) {
    if (!merged.empty() && merged.back().bottom - s.top < 1e-7) merged.back().bottom = std::min(merged.back().bottom, s.bottom);
    else merged.push_back(s);
  }
  return merged;
}

/// The union of the prisms' height intervals at (x, y), computed from the prisms' corners.
inline std::vector<Span> PrismColumn(const std::vector<CKvGeoPrism*>& prisms, double x, double y) {
  std::vector<Span> spans;
  for (const CKvGeoPrism* p : prisms) {
    const auto& c = p->m_dCorner;
    const double d = (c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[2][0] - c[0][0]) * (c[1][1] - c[0][1]);
    if (std::fabs(d) < 1e-12) continue;
    double w[3];
    for (int k = 0; k < 3; ++k) {
      const int b = (k + 1) % 3, e = (k + 2) % 3;
      w[k] = ((c[b][0] - x) * (c[e][1] - y) - (c[e][0] - x) * (c[b][1] - y)) / d;
    }
    if (w[0] < 0.0 || w[1] < 0.0 || w[2] < 0.0) continue;
    const double top = w[0] * c[0][2] + w[1] * c[1][2] + w[2] * c[2][2];
    const double bottom = w[0] * c[0][3] + w[1] * c[1][3] + w[2] * c[2][3];
    if (top - bottom > 1e-7) spans.push_back({bottom, top});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.top > b.top; });
  std::vector<Span> merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.top >= merged.back().bottom - 1e-7) merged.back().bottom = std::min(merged.back().bottom, s.bottom);
    else merged.push_back(s);
  }
  return merged;
}

/// Whether the vertical line at (x, y) meets the body where the prisms are and nowhere else (heights
/// within `tolerance`). \return a description of the difference, empty when there is none
inline std::string ColumnFault(const std::vector<tagGeoTri*>& body, const std::vector<CKvGeoPrism*>& prisms, double x,
                               double y, double tolerance = 1e-6) {
  bool fault = false;
  const std::vector<Span> got = Column(body, x, y, fault);
  const std::vector<Span> want = PrismColumn(prisms, x, y);
  bool same = !fault && got.size() == want.size();
  for (size_t k = 0; same && k < got.size(); ++k)
    same = std::fabs(got[k].top - want[k].top) < tolerance && std::fabs(got[k].bottom - want[k].bottom) < tolerance;
  if (same) return "";
  std::string text = "at " + std::to_string(x) + " " + std::to_string(y) + (fault ? " (faces out of order)" : "") + ": body";
  for (const Span& s : got) text += " [" + std::to_string(s.top) + " " + std::to_string(s.bottom) + "]";
  text += ", prisms";
  for (const Span& s : want) text += " [" + std::to_string(s.top) + " " + std::to_string(s.bottom) + "]";
  return text;
}

}  // namespace bodycheck
