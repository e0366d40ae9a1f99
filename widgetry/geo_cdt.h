#pragma once
// CGeoCDT: the toolkit's record of a constrained triangulation of a polygon: the polygon and the
// triangles made over its corners.

#include <cstdint>
#include <vector>

#include "widgetry/geo_polygon.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API CGeoCDT {
 public:
  /// One triangle as three corner indices of the polygon.
  struct Triangle {
    int32_t corner[3];
  };

  CGeoCDT() = default;
  /// Copy and assignment copy the polygon and the triangle list element by element.
  CGeoCDT(const CGeoCDT&) = default;
  CGeoCDT& operator=(const CGeoCDT&) = default;
  virtual ~CGeoCDT() = default;

  /// Number of entries in the triangle list (the name is the toolkit's own spelling).
  int NumOfTriangels() const { return static_cast<int>(m_aTriangles.size()); }

  std::vector<Triangle> m_aTriangles;
  CGeoPolygon m_Polygon;
};
