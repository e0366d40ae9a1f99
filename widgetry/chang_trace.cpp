// Contour tracing over the value field (marching triangles). Each triangle whose corners lie on both sides
// of the level holds one segment of the contour, between the crossing points of its two straddling edges.
// A crossing point belongs to its edge, keyed by the edge's two point numbers, and is computed from that
// edge alone, so the two triangles of an interior edge meet in the same point and the segments join into
// polylines by walking from point to point through the edges' segment lists.
//
// A corner whose value equals the level counts as above it. With that rule no corner lies on the level for
// the classification, a triangle has none or exactly two straddling edges, and the walk never branches at
// a point of a manifold triangulation. Where the contour passes through such a corner, the crossing points
// of its edges coincide with it; consecutive equal points are merged when the line is written out.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "widgetry/chang.h"
#include "widgetry/dxf_builder.h"

namespace {

/// A crossing point of the contour with an edge of the triangulation.
struct Crossing {
  float x = 0.0f, y = 0.0f;
};

/// Key of the edge between point numbers a and b, whichever way round.
uint64_t EdgeKey(int32_t a, int32_t b) {
  const uint32_t lo = static_cast<uint32_t>(a < b ? a : b), hi = static_cast<uint32_t>(a < b ? b : a);
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

class Tracer {
 public:
  Tracer(const CChang& field, float level) : m_field(field), m_level(level) {}

  /// Traces the given triangles (indices into the field's list, ascending), or every triangle when there
  /// is no list.
  void Run(std::vector<CChangLine>& out, const std::vector<int>* triangles) {
    if (triangles == nullptr) {
      for (int i = 0; i < m_field.GetTriNum(); ++i) AddTriangle(m_field.m_aTri[i]);
    } else {
      for (int i : *triangles)
        if (i >= 0 && i < m_field.GetTriNum()) AddTriangle(m_field.m_aTri[i]);
    }
    ListSegmentsByPoint();
    std::vector<bool> used(m_segments.size(), false);
    // Open lines first, each from one of its ends (a point with an odd number of segments), then the closed
    // ones from any segment left.
    for (int p = 0; p < static_cast<int>(m_points.size()); ++p)
      if ((m_firstSegment[static_cast<size_t>(p) + 1] - m_firstSegment[static_cast<size_t>(p)]) % 2 == 1)
        Walk(p, used, out);
    for (size_t s = 0; s < m_segments.size(); ++s)
      if (!used[s]) Walk(m_segments[s][0], used, out);
  }

 private:
  /// The segment of one triangle, when its corners lie on both sides of the level.
  void AddTriangle(const CChangTri& t) {
    const int n = m_field.GetNodeNum();
    const int32_t* c = t.m_nNode;
    for (int k = 0; k < 3; ++k)
      if (c[k] < 1 || c[k] > n) return;
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) return;
    bool above[3];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
      const float v = m_field.GetShownValue(c[k]);
      if (std::isnan(v)) return;
      above[k] = v >= m_level;
      count += above[k] ? 1 : 0;
    }
    if (count == 0 || count == 3) return;
    int ends[2];
    int found = 0;
    for (int k = 0; k < 3; ++k) {
      const int j = (k + 1) % 3;
      if (above[k] != above[j]) ends[found++] = PointOn(c[k], c[j]);
    }
    m_segments.push_back({ends[0], ends[1]});
  }

  /// The segments that end at each point (two for an interior edge), in the order the segments were made:
  /// those of point p are m_bySegment[m_firstSegment[p]] up to m_firstSegment[p + 1]. One table for all the
  /// points instead of a list each, which would cost an allocation per crossing point.
  void ListSegmentsByPoint() {
    m_firstSegment.assign(m_points.size() + 1, 0);
    for (const auto& seg : m_segments) {
      ++m_firstSegment[static_cast<size_t>(seg[0]) + 1];
      ++m_firstSegment[static_cast<size_t>(seg[1]) + 1];
    }
    for (size_t p = 0; p < m_points.size(); ++p) m_firstSegment[p + 1] += m_firstSegment[p];
    m_bySegment.resize(2 * m_segments.size());
    std::vector<int> fill(m_firstSegment.begin(), m_firstSegment.end() - 1);
    for (size_t s = 0; s < m_segments.size(); ++s)
      for (int end : m_segments[s]) m_bySegment[static_cast<size_t>(fill[static_cast<size_t>(end)]++)] = static_cast<int>(s);
  }

  /// The crossing point of the level with the edge between point numbers a and b (one above, one below).
  int PointOn(int32_t a, int32_t b) {
    const uint64_t key = EdgeKey(a, b);
    auto it = m_pointOfEdge.find(key);
    if (it != m_pointOfEdge.end()) return it->second;
    // From the point below towards the point above, so that either triangle computes the same point.
    const CChangNode* lo = m_field.GetNode(a);
    const CChangNode* hi = m_field.GetNode(b);
    double vlo = m_field.GetShownValue(a), vhi = m_field.GetShownValue(b);
    if (vlo >= m_level) {
      std::swap(lo, hi);
      std::swap(vlo, vhi);
    }
    const double t = (static_cast<double>(m_level) - vlo) / (vhi - vlo);  // in (0, 1]: vlo < level <= vhi
    Crossing p;
    p.x = static_cast<float>(lo->GetX() + t * (static_cast<double>(hi->GetX()) - lo->GetX()));
    p.y = static_cast<float>(lo->GetY() + t * (static_cast<double>(hi->GetY()) - lo->GetY()));
    const int index = static_cast<int>(m_points.size());
    m_points.push_back(p);
    m_pointOfEdge.emplace(key, index);
    return index;
  }

  /// Follows unused segments from point `start` as far as they go and writes the line out.
  void Walk(int start, std::vector<bool>& used, std::vector<CChangLine>& out) {
    std::vector<int> chain{start};
    int at = start;
    for (;;) {
      int next = -1;
      for (int k = m_firstSegment[static_cast<size_t>(at)]; k < m_firstSegment[static_cast<size_t>(at) + 1]; ++k) {
        const int s = m_bySegment[static_cast<size_t>(k)];
        if (used[static_cast<size_t>(s)]) continue;
        used[static_cast<size_t>(s)] = true;
        const auto& seg = m_segments[static_cast<size_t>(s)];
        next = seg[0] == at ? seg[1] : seg[0];
        break;
      }
      if (next < 0) break;
      chain.push_back(next);
      at = next;
    }
    if (chain.size() < 2) return;
    const bool closed = chain.back() == chain.front();
    CChangLine line;
    for (int p : chain) {
      const Crossing& c = m_points[static_cast<size_t>(p)];
      if (!line.empty() && line.back().x == c.x && line.back().y == c.y) continue;
      line.emplace_back(c.x, c.y, m_level);
    }
    if (closed && line.size() > 1 && (line.back().x != line.front().x || line.back().y != line.front().y))
      line.push_back(line.front());
    if (line.size() < 2) return;  // every point in one place: a summit or pit touching the level
    out.push_back(std::move(line));
  }

  const CChang& m_field;
  const float m_level;
  std::vector<Crossing> m_points;
  std::vector<std::array<int, 2>> m_segments;
  std::vector<int> m_firstSegment;  ///< per point, where its segments start in m_bySegment; one more at the end
  std::vector<int> m_bySegment;     ///< the segments of every point, point after point
  std::unordered_map<uint64_t, int> m_pointOfEdge;
};

}  // namespace

int CChang::TraceOne(float level) {
  m_aLine.clear();
  if (!std::isfinite(level)) return 0;
  Tracer(*this, level).Run(m_aLine, nullptr);
  return GetLineNum();
}

int CChang::TraceOne(float level, const std::vector<int>& triangles) {
  m_aLine.clear();
  if (!std::isfinite(level)) return 0;
  Tracer(*this, level).Run(m_aLine, &triangles);
  return GetLineNum();
}

std::vector<std::vector<int>> CChang::CrossingTriangles(const std::vector<float>& levels) const {
  std::vector<std::vector<int>> crossing(levels.size());
  // The finite levels in ascending order with their places in `levels`: a triangle spans a run of them.
  std::vector<std::pair<float, size_t>> sorted;
  sorted.reserve(levels.size());
  for (size_t k = 0; k < levels.size(); ++k)
    if (std::isfinite(levels[k])) sorted.emplace_back(levels[k], k);
  std::sort(sorted.begin(), sorted.end());
  const int n = GetNodeNum();
  for (int i = 0; i < GetTriNum(); ++i) {
    // The same triangles TraceOne passes over are left out here.
    const int32_t* c = m_aTri[i].m_nNode;
    if (c[0] < 1 || c[0] > n || c[1] < 1 || c[1] > n || c[2] < 1 || c[2] > n) continue;
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) continue;
    const float v0 = GetShownValue(c[0]), v1 = GetShownValue(c[1]), v2 = GetShownValue(c[2]);
    if (std::isnan(v0) || std::isnan(v1) || std::isnan(v2)) continue;
    const float lo = std::min(v0, std::min(v1, v2)), hi = std::max(v0, std::max(v1, v2));
    // A corner at or above the level counts as above: the triangle straddles the levels in (lo, hi].
    auto it = std::upper_bound(sorted.begin(), sorted.end(), lo,
                               [](float v, const std::pair<float, size_t>& l) { return v < l.first; });
    for (; it != sorted.end() && it->first <= hi; ++it) crossing[it->second].push_back(i);
  }
  return crossing;
}

// ---- Contour lines into a drawing ------------------------------------------------------------------------

namespace {

constexpr double kPi = 3.14159265358979323846;

/// Plan length of a traced line.
double LineLength(const CChangLine& line) {
  double length = 0.0;
  for (size_t i = 1; i < line.size(); ++i)
    length += std::hypot(static_cast<double>(line[i].x) - line[i - 1].x, static_cast<double>(line[i].y) - line[i - 1].y);
  return length;
}

/// The label of a line: at the middle of its length, turned along the segment there and never upside down.
void DrawLabel(CBase_SGT* drawing, const CChangLine& line, double length, float height, const CString& text) {
  double rest = length / 2.0;
  for (size_t i = 1; i < line.size(); ++i) {
    const double dx = static_cast<double>(line[i].x) - line[i - 1].x, dy = static_cast<double>(line[i].y) - line[i - 1].y;
    const double d = std::hypot(dx, dy);
    if (d < rest || d == 0.0) {
      rest -= d;
      continue;
    }
    const double t = rest / d;
    double angle = std::atan2(dy, dx) * 180.0 / kPi;
    if (angle > 90.0) angle -= 180.0;
    if (angle <= -90.0) angle += 180.0;
    drawing->Draw_Text(static_cast<float>(line[i - 1].x + t * dx), static_cast<float>(line[i - 1].y + t * dy), height,
                       static_cast<float>(angle), text);
    return;
  }
}

}  // namespace

int CChang::AddDengGaoZhi(float value, float width, float textHeight, int color) {
  CDengGaoZhi level;
  level.m_fValue = value;
  level.m_fWidth = width;
  level.m_fTextHeight = textHeight;
  level.m_nColor = color;
  m_aDengGaoZhi.push_back(level);
  return static_cast<int>(m_aDengGaoZhi.size());
}

CString CChang::LevelLabel(double value, int decimals) {
  static const char* const kFormat[] = {"%.0f", "%.1f", "%.2f", "%.3f"};
  CString text;
  text.Format(kFormat[decimals >= 0 && decimals <= 2 ? decimals : 3], value);
  return text;
}

int CChang::Trace(CBase_SGT* drawing, float labelRoom) {
  if (drawing == nullptr) return 0;
  const int oldColor = drawing->GetCurColor();
  int drawn = 0;
  for (const CDengGaoZhi& level : m_aDengGaoZhi) {
    if (TraceOne(level.m_fValue) == 0) continue;
    drawing->SetCurColor(level.m_nColor != 0 ? level.m_nColor : DXF::kDefaultColor);
    const CString label = LevelLabel(level.m_fValue, m_nDecimals);
    for (const CChangLine& line : m_aLine) {
      const bool closed = line.size() > 2 && line.front().x == line.back().x && line.front().y == line.back().y;
      if (m_nMode == kTracePolylines) {
        ACAD_POLYLINE* pline = new ACAD_POLYLINE;
        pline->m_fElevation = level.m_fValue;
        if (closed) pline->m_nKind |= ACAD_POLYLINE::kClosed;
        if (m_bSmoothLine) pline->m_nKind |= ACAD_POLYLINE::kCurveFit;
        // A closed polyline closes itself: its repeated last point is left out.
        const size_t count = closed ? line.size() - 1 : line.size();
        pline->m_aVertex.reserve(count);
        for (size_t i = 0; i < count; ++i)
          pline->m_aVertex.push_back({line[i].x, line[i].y, level.m_fValue, level.m_fWidth, level.m_fWidth, 0.0f, 0});
        drawing->AddEntity(pline);
        pline->SetLayerName(drawing->GetCurLayer());
        pline->SetLTypeName(drawing->GetCurLType());
      } else {
        for (size_t i = 1; i < line.size(); ++i)
          drawing->Draw_Line(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y, level.m_fWidth);
      }
      ++drawn;
      if (m_bShowLabel && level.m_fTextHeight > 0.0f) {
        const double length = LineLength(line);
        const double labelLength = static_cast<double>(level.m_fTextHeight) * label.GetLength();
        if (length >= static_cast<double>(labelRoom) * labelLength) DrawLabel(drawing, line, length, level.m_fTextHeight, label);
      }
    }
  }
  drawing->SetCurColor(oldColor);
  return drawn;
}
