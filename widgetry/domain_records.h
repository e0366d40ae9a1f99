#pragma once
// Records of the toolkit's point-in-domain tests and a few small values of the 2D drawing: the edge record
// CDomainEdge (a straight or arc edge of a closed boundary), the test object CPointInDomain over an array of
// them (area, centroid, point inside, point on the boundary; see region_routines.h for how a region becomes
// edge records), a contour level record CDengGaoZhi, a layer record CLayerManager, and three free helpers.
//
// Each record copies its own fields with its own assignment; the fields of CPointInDomain include a
// pointer, so no record is copied as a bag of 32-bit words.

#include <cstdint>

#include "widgetry/fpoint.h"
#include "widgetry/widgetry_export.h"

/// One edge of a closed boundary, from (m_fX1, m_fY1) to (m_fX2, m_fY2). A straight edge has m_nKind 0;
/// an arc edge has m_nKind 1, its centre (m_fCX, m_fCY), its radius m_fR and its sweep m_fSweep in
/// radians (counter-clockwise positive, never zero for an arc). m_nUsed 0 leaves the edge out of every test.
class WIDGETRY_API CDomainEdge {
 public:
  int32_t m_nKind;   ///< 0 straight, 1 arc
  int32_t m_nSense;  ///< +1 when the arc turns counter-clockwise, -1 clockwise; 1 for a straight edge
  float m_fX1, m_fY1;
  float m_fX2, m_fY2;
  float m_fCX, m_fCY;
  float m_fR;
  int32_t m_nUsed;   ///< 1: the edge takes part in the tests
  float m_fSweep;    ///< arc sweep in radians (0 for a straight edge)

  /// Kind 0, sense 1, every coordinate 0, radius and sweep 0, in use.
  CDomainEdge()
      : m_nKind(0), m_nSense(1), m_fX1(0.0f), m_fY1(0.0f), m_fX2(0.0f), m_fY2(0.0f), m_fCX(0.0f),
        m_fCY(0.0f), m_fR(0.0f), m_nUsed(1), m_fSweep(0.0f) {}
  CDomainEdge(const CDomainEdge&) = default;
  /// Copies every field.
  CDomainEdge& operator=(const CDomainEdge&) = default;
};

/// The tests over a closed boundary given as edge records in walking order (the caller keeps the array;
/// the object only points at it). Tolerances are model units.
class WIDGETRY_API CPointInDomain {
 public:
  /// Distance within which a point counts as lying on an edge when no tolerance is set.
  static constexpr float kDefaultTolerance = 0.001f;

  const CDomainEdge* m_pEdge;  ///< the edges (not owned)
  int32_t m_nEdgeCount;        ///< how many
  float m_fTolerance;          ///< on-edge distance; 0 takes kDefaultTolerance
  int32_t m_nLastResult;       ///< answer of the last point test

  /// No edges, tolerance and last answer 0.
  CPointInDomain() : m_pEdge(nullptr), m_nEdgeCount(0), m_fTolerance(0.0f), m_nLastResult(0) {}
  CPointInDomain(const CDomainEdge* edges, int count)
      : m_pEdge(edges), m_nEdgeCount(count), m_fTolerance(0.0f), m_nLastResult(0) {}
  CPointInDomain(const CPointInDomain&) = default;
  /// Copies its own four fields.
  CPointInDomain& operator=(const CPointInDomain&) = default;

  void SetEdges(const CDomainEdge* edges, int count) {
    m_pEdge = edges;
    m_nEdgeCount = count;
  }

  /// Signed area of the boundary: positive when it runs counter-clockwise; 0 without edges.
  double Get_Area() const;
  /// Centroid of the area (z = 0); (0, 0, 0) without edges or for a boundary of no area.
  CFPoint Get_Centroid() const;
  /// 1 when (x, y) lies inside the boundary (ray crossings over the chords corrected by the circular
  /// segments of the arcs), 0 outside. A point on the boundary may answer either way: ask
  /// Point_On_Edge_Domain first.
  int Point_In_Domain(float x, float y);
  /// 1 when (x, y) lies within the tolerance of an edge.
  int Point_On_Edge_Domain(float x, float y);
};

/// A contour level of a value field: the level, its colour index, its line type and a flag of the owner.
class WIDGETRY_API CDengGaoZhi {
 public:
  float m_fValue = 0.0f;
  int32_t m_nColor = 0;
  int32_t m_nLineType = 0;
  int32_t m_nFlag = 0;

  CDengGaoZhi() = default;
  CDengGaoZhi(const CDengGaoZhi&) = default;
  /// Copies its own four fields.
  CDengGaoZhi& operator=(const CDengGaoZhi&) = default;
};

/// A layer of a drawing: its number, colour index, line type, visibility and lock.
class WIDGETRY_API CLayerManager {
 public:
  int32_t m_nLayer = 0;
  int32_t m_nColor = 7;
  int32_t m_nLineType = 0;
  int32_t m_bVisible = 1;
  int32_t m_bLocked = 0;

  CLayerManager() = default;
  CLayerManager(const CLayerManager&) = default;
  /// Copies the five fields.
  CLayerManager& operator=(const CLayerManager&) = default;
};

/// Direction from (x1, y1) to (x2, y2): atan2(y2 - y1, x2 - x1) in radians, in (-pi, pi].
WIDGETRY_API double GetLineAngle2P(double x1, double y1, double x2, double y2);
/// The absolute value of a float.
WIDGETRY_API double FloatAbs(float x);
/// Moves (x, y) by (dx, dy).
WIDGETRY_API void OffsetXY(float& x, float& y, float dx, float dy);
