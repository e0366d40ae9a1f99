#pragma once
// OldType::CGeoEdge2D: the toolkit's edge between two points. It keeps the ends' z, so its tests work in
// space; for ends and points at one level they are the plan tests.

#include <algorithm>

#include "widgetry/geo_vertex.h"
#include "widgetry/widgetry_export.h"

namespace OldType {

/// Edge from m_Start to m_End.
class WIDGETRY_API CGeoEdge2D {
 public:
  /// A point counts as on the edge when it lies within this distance of it (the kernel tolerance).
  static constexpr double kOnEdgeTolerance = CGeoVertex::kGeoVertexTolerance;

  CGeoVertex m_Start;
  CGeoVertex m_End;

  /// Both ends at the origin.
  CGeoEdge2D() = default;
  CGeoEdge2D(const CGeoVertex& start, const CGeoVertex& end) : m_Start(start), m_End(end) {}
  /// Copy and assignment copy both ends.
  CGeoEdge2D(const CGeoEdge2D&) = default;
  CGeoEdge2D& operator=(const CGeoEdge2D&) = default;

  double GetMinX() const { return std::min(m_Start.x, m_End.x); }
  double GetMaxX() const { return std::max(m_Start.x, m_End.x); }
  double GetMinY() const { return std::min(m_Start.y, m_End.y); }
  double GetMaxY() const { return std::max(m_Start.y, m_End.y); }
  double GetMinZ() const { return std::min(m_Start.z, m_End.z); }
  double GetMaxZ() const { return std::max(m_Start.z, m_End.z); }

  /// 1 when p lies on the edge, its two ends included: its distance from the segment (in space) is at
  /// most kOnEdgeTolerance. An edge whose ends coincide holds the points within that distance of them.
  int IsVertexOn_InCludeNode(const CGeoVertex& p) const;
};

}  // namespace OldType
