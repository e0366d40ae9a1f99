#pragma once
// CTriMesher: the constrained quality triangulator. It was written for this system from the published
// descriptions of the data structures and algorithms below, not from another program's code; its mesh
// structure (triangle records with oriented handles, shell edges for segments) is the one J. R. Shewchuk
// describes for his triangulator Triangle. One object holds all state of the mesher; several objects may
// exist. A run reads the switch string and the input record, builds the mesh in block pools and writes the
// output records.
//
// What it follows:
// - the triangle-based mesh structure: J. R. Shewchuk, "Triangle: Engineering a 2D Quality Mesh Generator
//   and Delaunay Triangulator", Applied Computational Geometry, LNCS 1148, 1996;
// - orientation and in-circle tests by adaptive-precision arithmetic (tri_predicates.cpp): J. R. Shewchuk,
//   "Adaptive Precision Floating-Point Arithmetic and Fast Robust Geometric Predicates", Discrete &
//   Computational Geometry 18, 1997;
// - Delaunay triangulation by divide and conquer: L. Guibas and J. Stolfi, "Primitives for the Manipulation of
//   General Subdivisions and the Computation of Voronoi Diagrams", ACM Transactions on Graphics 4, 1985, with
//   the alternating cuts of R. A. Dwyer, "A Faster Divide-and-Conquer Algorithm for Constructing Delaunay
//   Triangulations", Algorithmica 2, 1987;
// - by sweepline: S. Fortune, "A Sweepline Algorithm for Voronoi Diagrams", Algorithmica 2, 1987;
// - by incremental insertion with edge flips (C. L. Lawson, "Software for C1 Surface Interpolation", 1977),
//   the point located by walking from random samples: E. P. Muecke, I. Saias and B. Zhu, "Fast Randomized
//   Point Location Without Preprocessing in Two- and Three-Dimensional Delaunay Triangulations", 1996;
// - segments inserted into a constrained Delaunay triangulation: L. P. Chew, "Constrained Delaunay
//   Triangulations", Algorithmica 4, 1989;
// - quality refinement by circumcentre insertion, encroached segments split first and concentric shells:
//   J. Ruppert, "A Delaunay Refinement Algorithm for Quality 2-Dimensional Mesh Generation", Journal of
//   Algorithms 18, 1995, and J. R. Shewchuk, "Delaunay Refinement Algorithms for Triangular Mesh Generation",
//   Computational Geometry: Theory and Applications 22, 2002.
//
// Results of Run and Triangulate: 1 success; 0 when carving left no triangle; TRI_INTERNAL_ERROR (-3333)
// for an internal failure. The mesher never ends the process: exhausted memory, fewer than three input
// points, input points that all coincide, a bad switch value (an area bound of 0 or less, a minimum angle
// above 33 degrees, for which the refinement may never end), bad input in refine mode and more holes or
// regions than the seed tables hold show their message through tri_printf and give TRI_INTERNAL_ERROR as
// well. A Steiner limit with more digits than an int holds counts as the largest int.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scenecore/meshing/tri_pool.h"
#include "scenecore/scenecore_export.h"

/// Result of a run that failed inside the mesher.
constexpr int TRI_INTERNAL_ERROR = -3333;

/// Input and output record of a run. Every array is allocated with malloc and freed with free.
struct SCENECORE_API TriIO {
  double* pPoints;           ///< x, y of each point
  double* pPointAttribs;     ///< nPointAttribs values per point
  int* pPointMarkers;        ///< one marker per point
  int nPoints;               ///< number of points
  int nPointAttribs;         ///< attributes per point
  int* pTriangles;           ///< nCorners point numbers per triangle, the first three counterclockwise
  double* pTriangleAttribs;  ///< nTriangleAttribs values per triangle
  double* pTriangleAreas;    ///< one area bound per triangle (input with `r` only)
  int* pNeighbors;           ///< three triangle numbers per triangle, -1 for none (output)
  int nTriangles;            ///< number of triangles
  int nCorners;              ///< 3, or 6 with `o2`
  int nTriangleAttribs;      ///< attributes per triangle
  int* pSegments;            ///< two point numbers per segment
  int* pSegmentMarkers;      ///< one marker per segment
  int nSegments;             ///< number of segments
  double* pHoles;            ///< x, y of each hole point
  int nHoles;                ///< number of holes
  double* pRegions;          ///< x, y, attribute, area bound of each region
  int nRegions;              ///< number of regions
  int* pEdges;               ///< two point numbers per edge (output)
  int* pEdgeMarkers;         ///< one marker per edge (output)
  double* pNormals;          ///< ray direction x, y per Voronoi edge (output)
  int nEdges;                ///< number of edges
};

/// Message output of the mesher and its front end: formats like printf (the text is cut at 2999 bytes)
/// and hands the text to the toolkit's message output. `level` is accepted and not used.
SCENECORE_API void tri_printf(int level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/// While a list is installed (on the calling thread), tri_printf appends its texts to it instead of showing
/// them; nullptr shows them again. A caller that may retry a failed run holds the first run's texts this way
/// and shows them only if the retry fails too.
SCENECORE_API void tri_hold_messages(std::vector<std::string>* held);

/// True when |a - b| < (min(|a|, |b|) + 1) * 1e-7: coordinate equality of the mesher.
SCENECORE_API bool tri_equal(double a, double b);

class SCENECORE_API CTriMesher {
 public:
  /// Room for hole and region seed edges.
  static constexpr int kMaxSeedEdges = 500;
  /// Length of the switch string buffer, NUL included.
  static constexpr int kSwitchLength = 60;

  TriIO m_in;       ///< input record; the mesher owns its points, segments, holes and regions arrays
  TriIO m_out;      ///< output record written by a run
  TriIO m_result;   ///< copy of m_out after a successful run; the caller reads the mesh here
  TriIO m_vorOut;   ///< Voronoi output (written with `v` only)
  char m_szSwitches[kSwitchLength];        ///< switch string of the next run
  int m_nHoleEdge[kMaxSeedEdges][2];       ///< directed edge (point numbers) with hole k on its left
  int m_nRegionEdge[kMaxSeedEdges][2];     ///< directed edge (point numbers) with region k on its left
  int m_nPassLimit;                        ///< segment-scouting pass limit (continuations per segment)
  /// Which points the divide-and-conquer triangulation leaves out as duplicates of a point before them in
  /// sorted order: false (the default), those equal to it up to tri_equal; true, only those of equal
  /// coordinates, for a caller that keeps its points apart by a distance of its own (tri_equal's
  /// tolerance grows with the coordinates and would drop points that caller kept).
  bool m_bExactDuplicates = false;
  /// true: the orientation and in-circle tests of a run take the adaptive exact path (as the mesh checks
  /// do) instead of the plain determinant, for a caller whose points spread so unevenly (a cluster of
  /// close points far from the others) that plain rounding could contradict itself; false (the default):
  /// plain floating point.
  bool m_bExactPredicates = false;

  /// Switches "pz", pass limit 10, every array pointer of the four records null.
  CTriMesher();
  /// Calls Release.
  ~CTriMesher();
  CTriMesher(const CTriMesher&) = delete;
  CTriMesher& operator=(const CTriMesher&) = delete;

  /// Frees, where not null, and nulls: m_in's points, segments, regions and holes; m_vorOut's points,
  /// point attributes, edges and normals; m_result's points, point attributes, point markers, triangles,
  /// triangle attributes, neighbours, segments, segment markers, edges and edge markers. Calling it twice
  /// is harmless. Call it before every run: Run replaces m_result without freeing what it held.
  void Release();

  /// Runs the mesher with m_szSwitches on m_in into m_out and m_vorOut.
  ///
  /// With `p` (and without `r`) the caller gives m_in.nHoles and m_in.nRegions (each 0 to kMaxSeedEdges)
  /// with arrays of two and four doubles per entry, and the first nHoles pairs of m_nHoleEdge and nRegions
  /// pairs of m_nRegionEdge. The run finds the live triangle left of each seed edge, writes its seed point
  /// (2 * c0 + c1 + c2) / 4 into the hole's or region's x and y (NaN when no triangle lies left of the edge:
  /// that hole or region is then ignored), writes k + 1 as region k's attribute and reads region k's fourth
  /// value as its area bound. More entries than the tables hold, a negative count, or a count without its
  /// array are refused with a message and TRI_INTERNAL_ERROR.
  /// \retval 1 success: m_result holds the mesh (a copy of m_out's fields)
  /// \retval 0 carving left no triangle ("没有可剖分的区域!" was shown); m_result unchanged
  /// \retval TRI_INTERNAL_ERROR internal failure (a segment end that cannot be located, scouting that
  ///         walks off the mesh or needs more than m_nPassLimit continuations for one segment, parallel
  ///         crossing segments, a failed segment split, a segment split that ran out of precision or
  ///         would fall on a vertex lying on the segment up to rounding), or
  ///         input refused with its message; m_result unchanged
  int Run();

  /// The run proper on caller-given records. Output arrays are allocated when their field is null.
  /// \param switches  switch string (letters of the switch table; any other character is ignored)
  /// \param in        input record
  /// \param out       output record
  /// \param vorout    Voronoi output record (written with `v`)
  /// \return 1, 0 or TRI_INTERNAL_ERROR as Run; after a failure no array of this run is left allocated
  int Triangulate(const char* switches, TriIO* in, TriIO* out, TriIO* vorout);

  // Geometric predicates (points are pointers to x, y).
  /// Sets up epsilon, splitter and the error bounds of the adaptive predicates.
  void ExactInit();
  /// Twice the signed area of a, b, c: positive counterclockwise, negative clockwise, 0 collinear. Plain
  /// floating point unless exact arithmetic is on (only during the mesh checks).
  double CounterClockwise(const double* pa, const double* pb, const double* pc);
  /// Positive when d lies inside the circle through a, b, c (given counterclockwise), negative outside,
  /// 0 on it.
  double InCircle(const double* pa, const double* pb, const double* pc, const double* pd);

  /// The process-wide count of segment-scouting continuations. Each segment insertion starts it at 0, so a
  /// run never inherits an earlier run's count; exceeding m_nPassLimit ends the run with TRI_INTERNAL_ERROR.
  static int ScoutPassCount();
  /// Sets the scouting pass counter back to 0.
  static void ResetScoutPassCount();

 private:
  friend class CTriMesherTestAccess;
  struct Aborted {};  // unwinds a run after a failure whose message was shown

  // Handles: a record pointer plus an orientation (see tri_records.h).
  struct TriEdge {
    void** tri;
    int orient;
  };
  struct ShellEdge {
    void** sh;
    int shorient;
  };
  struct SplayNode;
  struct SweepEvent;
  struct SortPoint;
  struct BadFace;

  // Direction of a segment from a vertex: through the triangle, along its left or right edge, or the
  // rotation about the vertex reached outer space.
  enum FindDirectionResult { WITHIN = 0, LEFTCOLLINEAR = 1, RIGHTCOLLINEAR = 2, WALKEDOFF = 3 };

  // Results of point location and of point insertion.
  enum LocateResult { INTRIANGLE = 0, ONEDGE = 1, ONVERTEX = 2, OUTSIDE = 3 };
  enum InsertResult { SUCCESSFULPOINT = 0, ENCROACHINGPOINT = 1, VIOLATINGPOINT = 2, DUPLICATEPOINT = 3 };

  // --- run interface (tri_mesher.cpp) ---
  int TriangulateSteps(const char* switches, TriIO* in, TriIO* out, TriIO* vorout);
  void InitRunState();
  bool ParseSwitches(const char* switches);
  [[noreturn]] void Abort(const char* text);
  void* CheckedMalloc(std::size_t bytes);
  void* PoolAlloc(CTriPool& pool);
  void PoolInit(CTriPool& pool, int bytecount, int itemcount, TriWordType wordtype, int alignment);
  void ReleaseRunPools();

  // --- mesh records (tri_mesh_records.cpp) ---
  void InitializePointPool();
  void InitializeTriSegPools();
  void DummyInit();
  void MakeTriangle(TriEdge& newtri);
  void MakeShellEdge(ShellEdge& newedge);
  void TriangleDealloc(void** dyingtriangle);
  void** TriangleTraverse();
  void ShellEdgeDealloc(void** dyingshelle);
  void** ShellEdgeTraverse();
  void PointDealloc(double* dyingpoint);
  double* PointTraverse();
  double* GetPoint(int number);
  void MakePointMap();
  void InsertShellEdge(TriEdge& tri, int shellemark);
  void Flip(TriEdge& flipedge);
  void RotateShellEdges(TriEdge& topleft, TriEdge& botleft, TriEdge& botright, TriEdge& topright);
  unsigned long RandomNation(unsigned int choices);
  void PrintTriangle(const TriEdge& t);
  void PrintShellEdge(const ShellEdge& s);

  // --- point location, insertion and deletion (tri_locate.cpp) ---
  LocateResult PreciseLocate(const double* searchpoint, TriEdge& searchtri);
  LocateResult Locate(const double* searchpoint, TriEdge& searchtri);
  LocateResult ScanLocate(const double* searchpoint, TriEdge& searchtri);
  InsertResult InsertSite(double* insertpoint, TriEdge& searchtri, ShellEdge* splitedge, bool segmentflaws,
                          bool triflaws);
  void DeleteSite(TriEdge& deltri);
  void TriangulatePolygon(TriEdge& firstedge, TriEdge& lastedge, int edgecount, bool doflip, bool triflaws);

  // --- Delaunay construction (tri_divconq.cpp, tri_incremental.cpp, tri_sweepline.cpp, tri_rebuild.cpp) ---
  void TransferNodes(const double* pointlist, const double* pointattriblist, const int* pointmarkerlist,
                     int numberofpoints, int numberofpointattribs);
  long Delaunay();
  long DivConqDelaunay();
  void PointSort(SortPoint* sortarray, int arraysize);
  void PointMedian(SortPoint* sortarray, int arraysize, int median, int axis);
  void AlternateAxes(SortPoint* sortarray, int arraysize, int axis);
  void DivConqRecurse(double** sortarray, int vertices, int axis, TriEdge& farleft, TriEdge& farright);
  void MergeHulls(TriEdge& farleft, TriEdge& innerleft, TriEdge& innerright, TriEdge& farright, int axis);
  long RemoveGhosts(TriEdge& startghost);
  long IncrementalDelaunay();
  void BoundingBox();
  long RemoveBox();
  long SweeplineDelaunay();
  bool RightOfHyperbola(const TriEdge& fronttri, const double* newsite);
  double CircleTop(const double* pa, const double* pb, const double* pc, double ccwabc);
  SplayNode* Splay(SplayNode* splaytree, const double* searchpoint, TriEdge& searchtri);
  SplayNode* SplayInsert(SplayNode* splayroot, const TriEdge& newkey, const double* searchpoint);
  SplayNode* CircleTopInsert(SplayNode* splayroot, const TriEdge& newkey, const double* pa, const double* pb,
                             const double* pc, double topy);
  SplayNode* FrontLocate(SplayNode* splayroot, const TriEdge& bottommost, const double* searchpoint,
                         TriEdge& searchtri, bool& farright);
  long Reconstruct(const int* trianglelist, const double* triangleattriblist, const double* trianglearealist,
                   int elements, int corners, int attribs, const int* segmentlist, const int* segmentmarkerlist,
                   int numberofsegments);

  // --- segment insertion (tri_segments.cpp); 1 done, 0 not yet (scouting only), TRI_INTERNAL_ERROR ---
  int FormSkeleton(const int* segmentlist, const int* segmentmarkerlist, int numberofsegments);
  void MarkHull();
  int InsertSegment(double* endpoint1, double* endpoint2, int newmark);
  bool FindSegmentEnd(double* endpoint, TriEdge& searchtri);
  int ScoutSegment(TriEdge& searchtri, double* endpoint2, int newmark);
  FindDirectionResult FindDirection(TriEdge& searchtri, const double* endpoint);
  int SegmentIntersection(TriEdge& splittri, ShellEdge& splitshelle, const double* endpoint2);
  int ConstrainedEdge(TriEdge& starttri, double* endpoint2, int newmark);
  void DelaunayFixup(TriEdge& fixuptri, bool leftside);
  bool DelaunayFixupStep(TriEdge& fixuptri, bool leftside, TriEdge& fartri);
  int ConformingEdge(double* endpoint1, double* endpoint2, int newmark);

  // --- seeds, holes and regions (tri_carve.cpp) ---
  bool CheckPolyInput(const TriIO* in);
  void FindSeeds(TriIO* in, std::vector<TriEdge>& holetris, std::vector<TriEdge>& regiontris);
  void CarveHoles(const std::vector<TriEdge>& holetris, const double* regionlist,
                  const std::vector<TriEdge>& regiontris);
  void InfectHull();
  void Plague();
  void RegionPlague(double attribute, double area);

  // --- quality refinement and second-order nodes (tri_quality.cpp) ---
  int EnforceQuality();
  int CheckEdgeEncroach(ShellEdge& testedge);
  void TallyEncs();
  int RepairEncs(bool flaws);
  void BadSegmentDealloc(ShellEdge* dyingseg);
  ShellEdge* BadSegmentTraverse();
  void TestTriangle(TriEdge& testtri);
  void EnqueueBadTri(const TriEdge& badtri, double angle, double* insapex, double* insorg, double* insdest);
  BadFace* DequeueBadTri();
  void SplitTriangle(BadFace* badtri);
  void HighOrder();

  // --- predicates (tri_predicates.cpp; the inline forms in tri_records.h) ---
  double Ccw(const double* pa, const double* pb, const double* pc);
  double InCirc(const double* pa, const double* pb, const double* pc, const double* pd);
  double CounterClockwiseExact(const double* pa, const double* pb, const double* pc, double detleft, double detright);
  double InCircleExact(const double* pa, const double* pb, const double* pc, const double* pd);
  double CounterClockwiseAdapt(const double* pa, const double* pb, const double* pc, double detsum);
  double InCircleAdapt(const double* pa, const double* pb, const double* pc, const double* pd, double permanent);

  // --- circumcentre (tri_circumcenter.cpp) ---
  void FindCircumcenter(const double* torg, const double* tdest, const double* tapex, double* circumcenter,
                        double* xi, double* eta, int* shortestedge);

  // --- output, statistics and checks (tri_output.cpp) ---
  template <typename T>
  T* OutputArray(T** field, long count);
  void WriteNodes(double** pointlist, double** pointattriblist, int** pointmarkerlist);
  void NumberNodes();
  void WriteElements(int** trianglelist, double** triangleattriblist);
  void WritePoly(int** segmentlist, int** segmentmarkerlist);
  void WriteEdges(int** edgelist, int** edgemarkerlist);
  void WriteVoronoi(double** vpointlist, double** vpointattriblist, int** vpointmarkerlist, int** vedgelist,
                    int** vedgemarkerlist, double** vnormlist);
  void WriteNeighbors(int** neighborlist);
  void SaveNumberWords();
  void RestoreNumberWords();
  void QualityStatistics();
  void Statistics();
  void CheckMesh();
  void CheckDelaunay();

  // Record accessors (tri_records.h).
  int PointMark(const double* p) const;
  void SetPointMark(double* p, int mark) const;
  void** PointToTri(const double* p) const;
  void SetPointToTri(double* p, void* value) const;
  double ElemAttribute(const TriEdge& t, int i) const;
  void SetElemAttribute(const TriEdge& t, int i, double value) const;
  double AreaBound(const TriEdge& t) const;
  void SetAreaBound(const TriEdge& t, double value) const;

  // Tables that step a triangle orientation.
  int m_plus1mod3[3];
  int m_minus1mod3[3];

  // Memory pools of a run.
  CTriPool m_triangles;
  CTriPool m_shelles;
  CTriPool m_points;
  CTriPool m_viri;
  CTriPool m_badsegments;
  CTriPool m_badtriangles;
  CTriPool m_splaynodes;

  // Singletons of a run: the outer-space triangle and the omnipresent shell edge.
  void** m_dummytri;
  void* m_dummytribase;
  void** m_dummysh;
  void* m_dummyshbase;
  TriEdge m_recenttri;  ///< most recently visited triangle (null tri when none)
  int m_samples;        ///< sampling count of point location
  unsigned long m_randomseed;

  // Extent of the input points and the sweepline's flag abscissa.
  double m_xmin, m_xmax, m_ymin, m_ymax;
  double m_xminextreme;

  // Counts.
  int m_inpoints;
  int m_inelements;
  int m_insegments;
  int m_holes;
  int m_regions;
  long m_edges;
  int m_meshDim;
  int m_nextras;   ///< attributes per point
  int m_eextras;   ///< attributes per triangle
  long m_hullsize;

  // Word indices of the point and triangle records.
  int m_pointmarkindex;
  int m_point2triindex;
  int m_highorderindex;
  int m_elemattribindex;
  int m_areaboundindex;

  bool m_checksegments;  ///< segments are present in the mesh

  // Exact arithmetic.
  double m_splitter, m_epsilon;
  double m_resulterrbound;
  double m_ccwerrboundA, m_ccwerrboundB, m_ccwerrboundC;
  double m_iccerrboundA, m_iccerrboundB, m_iccerrboundC;
  bool m_noexact;

  // Test counters.
  long m_incirclecount;
  long m_counterclockcount;
  long m_hyperbolacount;
  long m_circumcentercount;
  long m_circletopcount;

  // Switch flags.
  bool m_poly, m_refine, m_quality, m_vararea, m_fixedarea, m_regionattrib, m_convex;
  int m_firstnumber;
  bool m_edgesout, m_voronoi, m_neighbors, m_geomview;
  bool m_nobound, m_nopolywritten, m_nonodewritten, m_noelewritten, m_noholes;
  bool m_incremental, m_sweepline, m_dwyer, m_splitseg, m_docheck, m_quiet;
  int m_verbose;
  int m_nobisect;
  int m_steiner;
  int m_steinerleft;
  int m_order;
  bool m_useshelles;
  double m_minangle, m_goodangle, m_maxarea;

  // Bounding-box points of the incremental construction.
  double* m_infpoint1;
  double* m_infpoint2;
  double* m_infpoint3;

  // Bad-triangle queues of the quality phase: front and tail of each.
  BadFace* m_queuefront[64];
  BadFace** m_queuetail[64];

  std::vector<TriEdge> m_fixupStack;  ///< pending triangles of the Delaunay repair after digging

  // Output records of the current run: a failed run frees the arrays it allocated there.
  TriIO* m_runOut;
  TriIO* m_runVorOut;
  void* m_runAllocated[16];
  int m_runAllocatedCount;
  void** m_savedNumberWords;  ///< shell-edge words kept while triangles are numbered in their seventh word
};

/// The plan Delaunay triangulation of `n` points (x, y pairs at `plan`, read only) by the divide-and-conquer
/// mesher with exact orientation and in-circle tests, only points of equal coordinates taken as duplicates:
/// for a caller that keeps its points apart by a distance of its own and whose points may lie nearly on a
/// line or cluster far from one another. Each triangle is appended to `corners` as three point numbers,
/// clockwise seen from above (y upward). Only the triangles are written out ("N": the points keep their
/// input numbers). \return false when the run failed (nothing appended)
template <class CornerVector>
bool TriangulatePlanExactly(double* plan, int n, CornerVector& corners) {
  CTriMesher mesher;
  std::strcpy(mesher.m_szSwitches, "zQN");
  mesher.m_bExactDuplicates = true;
  mesher.m_bExactPredicates = true;
  mesher.m_in.nPoints = n;
  mesher.m_in.nPointAttribs = 0;
  mesher.m_in.pPoints = plan;
  // Taken back however the run ends (an exception included): the mesher frees what its input holds.
  struct TakeBack {
    CTriMesher& m;
    ~TakeBack() { m.m_in.pPoints = nullptr; }
  } takeBack{mesher};
  if (mesher.Run() != 1) return false;
  const int stride = mesher.m_result.nCorners > 0 ? mesher.m_result.nCorners : 3;
  corners.reserve(corners.size() + 3 * static_cast<size_t>(mesher.m_result.nTriangles));
  for (int k = 0; k < mesher.m_result.nTriangles; ++k) {
    const int* c = mesher.m_result.pTriangles + static_cast<ptrdiff_t>(stride) * k;
    if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[0] >= n || c[1] >= n || c[2] >= n) continue;
    corners.insert(corners.end(), {c[0], c[2], c[1]});  // the mesher's are counter-clockwise
  }
  return true;
}
