#pragma once
// CKvEasyMesh_ScaPt: Delaunay triangulation of scattered plan points (Bowyer-Watson inside a super-triangle),
// optionally forced to contain constraint segments. Each point carries an elevation and an attribute value
// that travel with it and are interpolated where constraint segments cross each other.
//
// Use: optionally CreateQuadTree (before the first vertex), then Add_Vertex / Add_Edge_YS in any order,
// Delaunay once, then read the triangles as triples of the indices Add_Vertex returned. Triangles are
// stored clockwise (y upward). No triangle is removed for lying outside an outline: the result covers the
// points' convex hull (but for triangles on its edge that the insertion may leave out, see Delaunay), and
// callers that need a smaller region filter the triangles themselves.
//
// Points far from (0, 0) (survey coordinates) triangulate as well as small ones: Delaunay works on
// coordinates moved to a local origin and moves them back before it returns; the caller's points come back
// bit for bit.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/win_types.h"
#include "scenecore/scenecore_export.h"

class CBase_SGT;
class CDXF_3D;
class CKvQuadTree;

class SCENECORE_API CKvEasyMesh_ScaPt {
 public:
  /// Two plan points closer than this are one vertex; also the smallest area of a three-point mesh.
  static constexpr double kMergeDistance = 1e-5;
  /// Tolerance of the single-precision segment intersections of crossing and recovery.
  static constexpr float kIntersectTolerance = 0.001f;
  /// Band of the class's own in-circle test: a point this close to the circle counts as on it.
  static constexpr double kInCircleBand = 0.001;
  /// Insertion stops once the triangle count reaches this many times the vertex count; in exact arithmetic
  /// Bowyer-Watson never gets there, so reaching it means the triangulation is corrupt.
  static constexpr int kTriangleGuardFactor = 4;

  /// A vertex. Its index is its position in the vertex list.
  struct sVertex {
    int32_t nIndex;
    double x, y;              ///< plan coordinates
    double z;                 ///< elevation
    double fAttr;             ///< attribute value
    std::vector<int> aTri;    ///< incident triangles (filled only while segments are enforced)
  };
  /// A constraint segment: its vertices and the end coordinates as the caller gave them.
  struct sSeg {
    int32_t n1, n2;
    double x1, x2, y1, y2;
  };
  /// A triangle: three vertex indices, clockwise, and the edges (n[0], n[1]), (n[1], n[2]), (n[2], n[0]).
  struct sTriangle {
    int32_t n[3];
    int32_t e[3];  ///< edge indices (filled only while segments are enforced), else -1
  };
  /// An edge (built only while segments are enforced): its ends in the direction first met, the triangle
  /// that runs it from a to b and the one that runs it from b to a (-1 for none or deleted).
  struct sEdge {
    int32_t a, b;
    int32_t nTriAB, nTriBA;
  };

  /// Process-wide switch: non-zero shows every step of constraint recovery in the toolkit's DXF viewer.
  /// 0 at load; nothing in the system sets it.
  static int m_bDebugDxf;

  /// Empty lists, empty bounding box, no quad-tree.
  CKvEasyMesh_ScaPt();
  /// ClearAll, then deletes the quad-tree.
  virtual ~CKvEasyMesh_ScaPt();
  CKvEasyMesh_ScaPt(const CKvEasyMesh_ScaPt&) = delete;
  CKvEasyMesh_ScaPt& operator=(const CKvEasyMesh_ScaPt&) = delete;

  /// Adds a vertex (elevation 0, attribute 0). \return as the four-value form.
  int Add_Vertex(double x, double y);
  /// Adds a vertex with elevation z and attribute z. \return as the four-value form.
  int Add_Vertex(double x, double y, double z);
  /// \return the index of an existing vertex within kMergeDistance of (x, y) (left unchanged), else the
  ///         index of a new vertex.
  int Add_Vertex(double x, double y, double z, double attr);

  /// \return the index of a vertex whose plan distance from (x, y) is below kMergeDistance, else -1. With a
  ///         quad-tree the first such vertex among the tree's candidates; without one the lowest index.
  LONG FindVertex(double x, double y) const;

  /// Sets up the vertex quad-tree on the box with the platform options' quad-tree depth and cell ratio
  /// (any earlier tree is deleted), and makes the box the bounding box. Call it before the first vertex;
  /// vertices added before are entered into the new tree as well. \return 1.
  int CreateQuadTree(double minX, double minY, double maxX, double maxY);

  /// Constraint segments. Both ends go through Add_Vertex (an end within kMergeDistance of a vertex takes
  /// that vertex). \return the segment's index, or -1 (nothing added) when the ends are closer than
  /// kMergeDistance.
  int Add_Edge_YS(double x1, double y1, double x2, double y2);                        ///< z and attr 0
  int Add_Edge_YS(double x1, double y1, double x2, double y2, double z);              ///< both ends z
  int Add_Edge_YS(double x1, double y1, double z1, double x2, double y2, double z2);  ///< attr = z
  /// First end (x1, y1) with elevation z1 and attribute a1; second end (x2, y2) with z2 and a2.
  int Add_Edge_YS(double x1, double y1, double z1, double z2, double x2, double y2, double a1, double a2);

  /// Triangulates: splits crossing segments (the crossing points become vertices after the caller's, with
  /// the elevation interpolated along the first segment as elevation and attribute), builds the Delaunay
  /// triangulation and recovers each segment in list order. Triangles of an earlier run are replaced.
  /// Where the insertion leaves a vertex out (nearly collinear points, whose circles reach past the
  /// super-triangle), the triangles are made again by the quality mesher's Delaunay triangulation with
  /// exact predicates (CTriMesher), and then cover the hull once. A triangle on the hull that the
  /// insertion leaves out without a vertex stays out, as the linking of boreholes has always had it.
  /// \retval 1 triangulated: every vertex a corner
  /// \retval 0 fewer than three vertices, exactly three whose triangle has an area below kMergeDistance,
  ///         the triangle guard tripped (some vertices could not be inserted), or no whole triangulation was
  ///         found (the vertices lie on one line up to rounding); no triangles are left then
  int Delaunay();

  /// Number of triangles.
  LONG NumOfTriangels() const;
  /// The three vertex indices of triangle i, clockwise. An index out of range leaves the outputs untouched.
  void Get_Triangles_Vertex(LONG i, int& a, int& b, int& c) const;
  /// The plan coordinates of triangle i's corners, in the same order; out of range: outputs untouched.
  void Get_Triangles_Vertex(LONG i, double& x1, double& y1, double& x2, double& y2, double& x3,
                            double& y3) const;
  /// Vertex i's values; an index out of range leaves the outputs untouched.
  void Get_Vertex(LONG i, double& x, double& y) const;
  void Get_Vertex(LONG i, double& x, double& y, double& z) const;
  void Get_Vertex(LONG i, double& x, double& y, double& z, double& attr) const;

  /// Appends the vertex indices of one boundary ring of the triangulation, counter-clockwise, each vertex
  /// once. Nothing is appended when there are no triangles or no ring can be closed. Pass an empty vector.
  void Get_OutLine(std::vector<int>& ring) const;

  /// Deletes every vertex, segment, triangle and edge record and empties the quad-tree (which stays on its
  /// box); the bounding box keeps its values.
  void ClearAll();

  /// Debug drawings: every vertex as a circle of radius 1 in colour 1, every segment as a line in colour 2.
  void DrawTiaoJian(CBase_SGT* drawing) const;
  /// The same in 3D: circles at the vertices' elevations, segment lines from one end's elevation to the other's.
  void DrawTiaoJian(CDXF_3D* drawing) const;
  /// The triangles' edges as two-point polylines, then the vertices and segments as DrawTiaoJian.
  void DrawJieGuo(CBase_SGT* drawing) const;
  /// Draw into a new memory drawing, show it with Show_DXF, delete it.
  void ShowTiaoJian() const;
  void ShowJieGuo() const;

 private:
  friend class CKvEasyMesh_ScaPtTestAccess;

  struct LocalFrame;
  struct CircleIndex;

  int Add_Vertex_Direct(double x, double y, double z, double attr);
  int Insert_NewVertex(double x, double y);
  void BreakEdgeYS();
  bool BreakSeg(int i, int j);
  void Insert_Pt_IntoMesh(int i, CircleIndex& circles);
  void FormToPo();
  int AddEdge(int a, int b, int t);
  int FindNextTri(int edge, int tri, double x1, double y1, double x2, double y2);
  void DealYueShuBian(int seg);
  void TriPolyDelaunay(const std::vector<int>& chain, int left);
  bool IsWhole(bool hull) const;
  bool TriangulateExactly();
  static int IsPointInCircle3P(double px, double py, double x1, double y1, double x2, double y2, double x3,
                               double y3);

  void DeleteTriangle(int t);
  bool IsLiveTriangle(int t) const;
  void DeleteAllTriangles();
  void ClearTopology();
  void Translate(double dx, double dy);
  void DrawTriangleEdges(CBase_SGT* drawing, const sTriangle* t) const;

  std::vector<sVertex*> m_aVertex;
  std::vector<sSeg*> m_aSeg;
  std::vector<sTriangle*> m_aTri;
  std::vector<sEdge*> m_aEdge;
  double m_dMaxX, m_dMinX, m_dMaxY, m_dMinY;  ///< bounding box of the added vertices
  CKvQuadTree* m_pQuadTree;                   ///< optional vertex index, owned

  // Working state of Delaunay.
  std::unordered_map<uint64_t, int> m_mapEdge;  ///< edge record of each vertex pair (smaller index first)
  double m_dOriginX, m_dOriginY;                ///< local origin while Delaunay runs, else 0
  static int s_nGuardFactor;                    ///< kTriangleGuardFactor; tests lower it
};
