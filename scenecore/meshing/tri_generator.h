#pragma once
// Stagework::CTriGenerator: the front end of the constrained quality triangulator CTriMesher. A caller fills
// the public fields with points, an outline, optional regions and holes (rings of point numbers), optional
// inner segments and the quality settings, and calls Generator. The front end checks every field against
// fixed ranges (all violations in one error report, code 200), checks the outline and the regions for
// self-crossing, turns them counter-clockwise, optionally divides the outline's edges, builds the segment
// list, the seed edges of regions and holes and the switch string, runs the mesher and exposes the result
// through getpoint, gettriangle and GetTriRegion.
//
// Every Generator call consumes the input: afterwards the input fields are back at their defaults.
// Coordinates far from (0, 0) mesh as well as small ones: the points are moved to a local origin before
// any check or mesher step and the result points are moved back.

#include <cstdint>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/scenecore_export.h"

namespace Stagework {

/// An input or result point; only x and y are used.
struct SCENECORE_API CTriPoint {
  double x, y, z;
};

/// Two point numbers.
struct SCENECORE_API CTriSegment {
  int32_t n0, n1;
};

/// Three corner point numbers, counter-clockwise.
struct SCENECORE_API CTriTri {
  int32_t n0, n1, n2;
};

/// A hole handed to the mesher: its seed edge (the hole lies on the edge's left).
struct SCENECORE_API CTriHoleSeed {
  CTriSegment edge;
};

/// A region handed to the mesher: its seed edge and its maximum triangle area.
struct SCENECORE_API CTriRegionSeed {
  CTriSegment edge;
  double fArea;
};

/// One ring of the outline, a region or a hole: point numbers in order, closed from the last to the first.
class SCENECORE_API CRegion {
 public:
  /// Flag of the outline and of further boundaries that only add their segments.
  static constexpr int kOutline = 2;
  /// Flag of a region: its triangles get its number and its area limit.
  static constexpr int kRegion = 1;
  /// Flag of a hole: its triangles are removed.
  static constexpr int kHole = 0;

  /// A region (flag 1) with area limit 1.0 and no nodes.
  CRegion() : m_nflag(kRegion), m_fAreaConstraint(1.0) {}
  /// Copy the flag, the area limit and the node list.
  CRegion(const CRegion& other);
  CRegion& operator=(const CRegion& other);
  /// Empties the node list.
  ~CRegion();

  CArray<int> m_arrNode;     ///< point numbers of the ring
  int m_nflag;               ///< 2 outline, 1 region, 0 hole
  double m_fAreaConstraint;  ///< maximum triangle area of a region
};

class SCENECORE_API CTriGenerator {
 public:
  /// Holes, and regions, that the mesher holds at most.
  static constexpr int kMaxSeeds = CTriMesher::kMaxSeedEdges;

  /// Builds the members and the mesher, then Init; no regions, no segments, no report.
  CTriGenerator();

  /// Sets the defaults of the quality settings and counts (area 0.1 and angle 30 degrees both on, no
  /// division, no bisection of segments by the mesher, no Steiner limit, pass limit 10, no points, no
  /// triangles, no seeds) and empties the point, region, seed, inner-segment and segment arrays. Leaves
  /// m_nRegions, m_nNumberOfSegments and m_strError as they are. \return 1.
  int Init();

  /// Validates, forms the mesher input and runs the mesher. The input fields are at their defaults after
  /// every call.
  /// \retval 1 a mesh was made: m_nNumberOfPoints and m_nNumberOfTriangles count the result, read through
  ///         getpoint, gettriangle and GetTriRegion until the next Generator
  /// \retval 0 the input was refused (range checks: one tell_error report with code 200 holding every
  ///         failed check's text in order, also in m_strError until the reset; a crossing or degenerate
  ///         outline or region: its message), in which case an earlier result stays readable; or the
  ///         mesher left no triangle ("没有可剖分的区域!"), after which there is no result
  /// \retval TRI_INTERNAL_ERROR the mesher failed internally; there is no result
  int Generator();

  /// Result point i (x and y; z is 0). \pre 0 <= i < m_nNumberOfPoints after a Generator that returned 1.
  virtual CTriPoint getpoint(int i);
  /// Result triangle i, counter-clockwise. \pre 0 <= i < m_nNumberOfTriangles after a Generator that
  /// returned 1.
  virtual CTriTri gettriangle(int i);
  /// Releases the mesher's arrays. (Virtual, so deleting through a base pointer is sound.)
  virtual ~CTriGenerator();

  CTriGenerator(const CTriGenerator&) = delete;
  CTriGenerator& operator=(const CTriGenerator&) = delete;

  /// 0 when the last run had no regions; otherwise the number (from 1) of the region seed whose region
  /// contains result triangle i, 0 where none does. \pre as gettriangle.
  int GetTriRegion(int i);

  // Input fields and settings (callers write them directly; keep the counts equal to the arrays' sizes).
  int m_nNumberOfPoints;                 ///< number of input points; after success, of result points
  CArray<CTriPoint> m_arrPoint;          ///< input points; only x and y are used
  int m_nNumberOfInnerSegments;          ///< number of inner segments
  CArray<CTriSegment> m_arrInnerSegment; ///< segments (pairs of point numbers) the mesh must contain
  int m_nRegions;                        ///< number of entries of m_arrRegion, the outline included
  CArray<CRegion> m_arrRegion;           ///< entry 0 the outline (flag 2); then regions, holes, boundaries
  double m_fAreaConstraint;              ///< global maximum triangle area (default 0.1)
  double m_fAngleConstraint;             ///< minimum angle in degrees (default 30)
  int m_nArea;                           ///< 1: apply m_fAreaConstraint (default 1)
  int m_nAngle;                          ///< 1: apply m_fAngleConstraint (default 1)
  int m_nDiv;                            ///< 1: divide the outline's edges before meshing (default 0)
  double m_fDivLen;                      ///< longest part of a divided outline edge (set with m_nDiv)
  int m_nDivSegment;                     ///< 1: the mesher may not add points on segments (default 1)
  int m_nSteiner;                        ///< 1: limit the number of added points (default 0)
  int m_nNumberOfSteiners;               ///< that limit (set with m_nSteiner)
  int m_nPassLimit;                      ///< the mesher's scouting pass limit (default 10)
  int m_nNumberOfTriangles;              ///< number of result triangles after success
  CString m_strError;                    ///< the report text of the range checks

  /// Result of the outline division, valid after a Generator that returned 1 with m_nDiv 1 (empty
  /// otherwise): entry k is the number of points inserted on outline edge k, the edge from outline node k to
  /// node k + 1 (the last to the first) of the outline as meshed, that is after it was turned
  /// counter-clockwise. The inserted points are numbered from the input point count upward, edge after
  /// edge, in order along each edge; result points keep the input numbers. Callers that follow the outline
  /// through the result read these counts instead of dividing again.
  CArray<int> m_arrOutlineInserted;

  // Mesher input formed by Generator.
  int m_nNumberOfSegments;
  CArray<CTriSegment> m_arrSegment;
  int m_nNumberOfHoleSeeds;
  int m_nNumberOfRegionSeeds;
  CArray<CTriHoleSeed> m_arrHoleSeed;
  CArray<CTriRegionSeed> m_arrRegionSeed;
  CTriMesher m_cTriMesher;

 private:
  int ValidData();
  int GenData();
  void RecoverData();
  int IsValidEdge();
  int IsValidRegion();
  void FormEdgeBoundary(CArray<CTriSegment>& edges);
  void FormRegionBoundary(CArray<CTriSegment>& edges);
  double AreaPolygon(int n, const CArray<int>& nodes) const;
  static void ChangClockwise(CArray<int>& nodes);
  void ArgumentStr();
  int InitTri();
  /// Runs the mesher; a run failing inside the mesher is tried once more with the sweepline construction.
  int RunWithFallback();
  bool AnyDuplicatePoint(int count) const;

  double m_dOriginX = 0.0;  ///< local origin of the current result
  double m_dOriginY = 0.0;
};

}  // namespace Stagework
