#pragma once
// CKvPolygonSet: a set of plan polygons, each an outer boundary or a hole, and the booleans of two sets
// (intersection, union, difference, exclusive-or) plus the cut of one polygon by a straight line. Only x
// and y count; every polygon a set makes has z = 0 at its vertices.
//
// The booleans run on the Clipper polygon clipper (which stands in for the General Polygon Clipper): the
// contours of each set are combined by the even-odd rule, whatever their hole flags, and the result's hole
// flags come from the clipper's contour nesting. Coordinates are moved to a local origin and scaled to
// integers finer than a micrometre, so survey-sized coordinates keep their precision; a result vertex
// can differ from an input vertex by that rounding.

#include <vector>

#include "scenecore/scenecore_export.h"

class CGeoPolygon;

class SCENECORE_API CKvPolygonSet {
 public:
  /// One polygon of the set.
  struct tagPolygonEntry {
    CGeoPolygon* pPolygon;  ///< owned
    int nHole;              ///< non-zero for a hole, 0 for an outer boundary
  };

  /// An empty set.
  CKvPolygonSet();
  /// An empty set, then assignment from `other`.
  CKvPolygonSet(const CKvPolygonSet& other);
  /// Clear_PolygonSet.
  virtual ~CKvPolygonSet();
  /// Clear_PolygonSet, then each polygon of `other` in order, its vertices' x and y (z = 0) and its hole
  /// flag. Assigning a set to itself keeps it (with z = 0).
  CKvPolygonSet& operator=(const CKvPolygonSet& other);

  /// Appends a polygon of `count` vertices (xs[i], ys[i], 0) with the hole flag.
  /// \return 1; 0 (nothing added) when memory runs out or the arrays are null with count > 0 or count < 0.
  int Add_Polygon(int count, const double* xs, const double* ys, int hole);
  /// Appends a copy of the polygon (vertex by vertex, z kept) with the hole flag. \return 1; 0 (nothing
  /// added) when memory runs out.
  int Add_Polygon(const CGeoPolygon& polygon, int hole);
  /// Deletes every polygon; the set is empty.
  void Clear_PolygonSet();

  /// Number of polygons.
  int Get_PolygonCount() const;
  /// The hole flag of polygon i (i clamped into 0 .. count - 1); 0 for an empty set.
  int IsPolygoniHole(int i) const;
  /// The vertex count of polygon i (i clamped); 0 for an empty set.
  int Get_Polygoni_Vertex_Count(int i) const;
  /// x and y of vertex j of polygon i, both indices clamped; outputs untouched for an empty set or polygon.
  void Get_Polygoni_Vertexj_XY(int i, int j, double& x, double& y) const;

 private:
  std::vector<tagPolygonEntry*> m_aPolygon;
};

/// The booleans: result := A op B (the result set is emptied first; it may be A or B).
/// When one set is empty no clipping is done: intersection gives the empty set, union and exclusive-or a
/// copy of the other set, difference a copy of A.
/// \retval 1 done
/// \retval 0 the clipper failed (its message "gpc malloc failure: %s\n" went to the toolkit's message
///         output) or a coordinate is not a finite number; the result set is then empty
SCENECORE_API int PolyA_InterSect_PolyB(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result);
SCENECORE_API int PolyA_Union_PolyB(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result);
SCENECORE_API int PolyA_Difference_PolyB(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result);
SCENECORE_API int PolyA_Xor_PolyB(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result);

/// Cuts the polygon by the straight line through (x1, y1) and (x2, y2) and appends the pieces to `result`
/// (hole flag 0, z = 0): each piece beyond the line as the walk round the polygon leaves it, then the rest.
/// A line that misses the polygon appends the polygon itself. Meant for convex polygons: a concave polygon
/// whose part on one side is not connected gets joined pieces. \return 1.
SCENECORE_API int PolyA_ClipBy_LineB(const CGeoPolygon& polygon, double x1, double y1, double x2, double y2,
                                     CKvPolygonSet& result);
