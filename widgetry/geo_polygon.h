#pragma once
// CGeoPolygon: the toolkit's polygon of CGeoVertex corners, kept in order and closed from the last corner
// back to the first. Besides its corners it keeps three lists of corner indices that a triangulation of
// the polygon leaves in it (first, second and third corner of each triangle).

#include <cstdint>
#include <vector>

#include "widgetry/geo_vertex.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API CGeoPolygon {
 public:
  /// A point within this plan distance of an edge counts as inside (the kernel tolerance).
  static constexpr double kBoundaryTolerance = CGeoVertex::kGeoVertexTolerance;

  /// Empty polygon.
  CGeoPolygon() = default;
  /// Polygon of the n corners (xs[i], ys[i], zs[i]). A negative n or a null array gives an empty polygon.
  CGeoPolygon(int n, const double* xs, const double* ys, const double* zs);
  /// Copies the corners and the triangle index lists element by element.
  CGeoPolygon(const CGeoPolygon&) = default;
  CGeoPolygon& operator=(const CGeoPolygon&) = default;
  virtual ~CGeoPolygon() = default;

  /// Exchanges corners and triangle index lists with `other`; allocates nothing, so it cannot fail.
  void Swap(CGeoPolygon& other) noexcept {
    m_Vertices.swap(other.m_Vertices);
    for (int k = 0; k < 3; ++k) m_aTriCorner[k].swap(other.m_aTriCorner[k]);
  }

  /// Appends a copy of p as the last corner; returns its index.
  int AddVertex(const CGeoVertex& p);
  /// Removes every corner, and with them the triangle index lists that referred to them.
  void Clear();

  int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
  /// Corner i, 0 <= i < GetVertexCount().
  CGeoVertex& GetVertex(int i) { return m_Vertices[static_cast<size_t>(i)]; }
  const CGeoVertex& GetVertex(int i) const { return m_Vertices[static_cast<size_t>(i)]; }
  /// The corners in order.
  const std::vector<CGeoVertex>& GetVertices() const { return m_Vertices; }

  /// Whether p lies inside the polygon in plan (x and y; z plays no part), by the ray-crossing test.
  /// A point within kBoundaryTolerance of an edge or a corner counts as inside.
  /// \return 1 inside or on the boundary, 0 outside; 0 for a polygon of fewer than three corners.
  int IsPointIn(const CGeoVertex& p) const;

  /// Signed plan area of the closed ring (shoelace formula on x and y): positive when the corners run
  /// counter-clockwise, negative clockwise, 0 for fewer than three corners.
  double Area() const;

  /// Reverses the order of the corners in place (the first corner becomes the last). Drops the triangle
  /// index lists, which referred to the old order.
  void ReversePolygonDirection();

  /// Triangulates the polygon in plan (x and y) without adding points, into m_aTriCorner: ear clipping of
  /// the simple polygon, then Lawson flips of the inner diagonals towards the Delaunay triangulation
  /// constrained by the polygon's edges. Every triangle runs counter-clockwise whatever the polygon's
  /// orientation, and together they cover the polygon exactly once (n - 2 triangles for n corners).
  /// A polygon that is not simple (crossing edges) or holds a run of collinear corners with no ear left is
  /// finished as a fan over what remains, so every corner still belongs to a triangle.
  /// \return the number of triangles; 0 (lists empty) for fewer than three corners or a zero area.
  int Triangulate_Delauney();

  /// Corner indices of the triangles a triangulation left in the polygon: triangle k has the corners
  /// m_aTriCorner[0][k], m_aTriCorner[1][k] and m_aTriCorner[2][k]. Empty until one is made.
  std::vector<int32_t> m_aTriCorner[3];

 private:
  std::vector<CGeoVertex> m_Vertices;
};
