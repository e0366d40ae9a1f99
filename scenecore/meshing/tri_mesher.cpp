// Run interface of the triangulator: construction, release, the switch string and the phases of a run.
#include "scenecore/meshing/tri_mesher.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <new>
#include <string>

#include "scenecore/meshing/tri_records.h"

namespace {

/// Switch string of a new mesher: planar straight-line graph, numbering from 0.
constexpr char kDefaultSwitches[] = "pz";
/// Scouting pass limit of a new mesher.
constexpr int kDefaultPassLimit = 10;
/// Minimum angle of `q` without a number, in degrees.
constexpr double kDefaultMinAngle = 20.0;
/// Largest minimum angle, in degrees, for which the quality refinement is known to finish. Above it the
/// refinement may add points without end (34 degrees already never ends on some simple outlines).
constexpr double kMaxMinAngle = 33.0;
/// Degrees to radians.
constexpr double kDegreesToRadians = 0.017453292519943295;

// Release frees whatever is not null, so a record has to pass through here before its first use;
// otherwise the destructor of a mesher that never ran would free garbage.
void NullArrays(TriIO& io) {
  io.pPoints = nullptr;
  io.pPointAttribs = nullptr;
  io.pPointMarkers = nullptr;
  io.pTriangles = nullptr;
  io.pTriangleAttribs = nullptr;
  io.pTriangleAreas = nullptr;
  io.pNeighbors = nullptr;
  io.pSegments = nullptr;
  io.pSegmentMarkers = nullptr;
  io.pHoles = nullptr;
  io.pRegions = nullptr;
  io.pEdges = nullptr;
  io.pEdgeMarkers = nullptr;
  io.pNormals = nullptr;
}

void ZeroCounts(TriIO& io) {
  io.nPoints = 0;
  io.nPointAttribs = 0;
  io.nTriangles = 0;
  io.nCorners = 0;
  io.nTriangleAttribs = 0;
  io.nSegments = 0;
  io.nHoles = 0;
  io.nRegions = 0;
  io.nEdges = 0;
}

// Takes the pointer by reference so that the caller's own field becomes null. That lets Release be
// called by hand and again by the destructor without freeing an array twice.
template <typename T>
void FreeAndNull(T*& p) {
  if (p != nullptr) {
    std::free(p);
    p = nullptr;
  }
}

// Signs and exponents are not number characters. "a1e3" therefore reads as area 1, then the switch
// 'e', then a '3' that is ignored, and "q-5" falls back to the default angle.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

CTriMesher::CTriMesher()
    : m_nPassLimit(kDefaultPassLimit),
      m_dummytri(nullptr),
      m_dummytribase(nullptr),
      m_dummysh(nullptr),
      m_dummyshbase(nullptr),
      m_infpoint1(nullptr),
      m_infpoint2(nullptr),
      m_infpoint3(nullptr),
      m_runOut(nullptr),
      m_runVorOut(nullptr),
      m_runAllocatedCount(0),
      m_savedNumberWords(nullptr) {
  std::strcpy(m_szSwitches, kDefaultSwitches);
  for (int i = 0; i < 3; i++) {
    m_plus1mod3[i] = trirec::kPlus1Mod3[i];
    m_minus1mod3[i] = trirec::kMinus1Mod3[i];
  }
  TriIO* records[] = {&m_in, &m_out, &m_result, &m_vorOut};
  for (TriIO* r : records) {
    NullArrays(*r);
    ZeroCounts(*r);
  }
  std::memset(m_nHoleEdge, 0, sizeof m_nHoleEdge);
  std::memset(m_nRegionEdge, 0, sizeof m_nRegionEdge);
  InitRunState();
  ExactInit();  // the predicates are usable outside a run too
}

CTriMesher::~CTriMesher() {
  Release();
  ReleaseRunPools();
}

// Frees the input and the results with std::free, so the input arrays must come from malloc. m_out
// is left alone because after a successful run it holds the same pointers as m_result. Holes and
// regions go through m_in for the same reason: the output merely borrows them.
void CTriMesher::Release() {
  FreeAndNull(m_in.pPoints);
  FreeAndNull(m_in.pSegments);
  FreeAndNull(m_in.pRegions);
  FreeAndNull(m_in.pHoles);
  FreeAndNull(m_vorOut.pPoints);
  FreeAndNull(m_vorOut.pPointAttribs);
  FreeAndNull(m_vorOut.pEdges);
  FreeAndNull(m_vorOut.pNormals);
  FreeAndNull(m_result.pPoints);
  FreeAndNull(m_result.pPointAttribs);
  FreeAndNull(m_result.pPointMarkers);
  FreeAndNull(m_result.pTriangles);
  FreeAndNull(m_result.pTriangleAttribs);
  FreeAndNull(m_result.pNeighbors);
  FreeAndNull(m_result.pSegments);
  FreeAndNull(m_result.pSegmentMarkers);
  FreeAndNull(m_result.pEdges);
  FreeAndNull(m_result.pEdgeMarkers);
}

int CTriMesher::Run() {
  m_out.pPoints = nullptr;
  m_out.pPointAttribs = nullptr;
  m_out.pPointMarkers = nullptr;
  m_out.pTriangles = nullptr;
  m_out.pTriangleAttribs = nullptr;
  m_out.pNeighbors = nullptr;
  m_out.pSegments = nullptr;
  m_out.pSegmentMarkers = nullptr;
  m_out.pEdges = nullptr;
  m_out.pEdgeMarkers = nullptr;
  // The hole and region fields are written only with the segments; a run without them must not hand on
  // the arrays of an earlier input, which Release may have freed.
  m_out.pHoles = nullptr;
  m_out.pRegions = nullptr;
  m_out.nHoles = 0;
  m_out.nRegions = 0;
  m_vorOut.pPoints = nullptr;
  m_vorOut.pPointAttribs = nullptr;
  m_vorOut.pEdges = nullptr;
  m_vorOut.pNormals = nullptr;
  const int result = Triangulate(m_szSwitches, &m_in, &m_out, &m_vorOut);
  if (result != 1) return result;
  // A shallow copy: both records now name the same arrays, and m_result is the one through which
  // they are freed.
  m_result = m_out;
  return 1;
}

// Wraps the steps so that errors thrown deep inside come out as a return code. Whatever the
// outcome, the pools are released and the run pointers reset before it returns.
int CTriMesher::Triangulate(const char* switches, TriIO* in, TriIO* out, TriIO* vorout) {
  m_runOut = out;
  m_runVorOut = vorout;
  m_runAllocatedCount = 0;
  int result;
  try {
    result = TriangulateSteps(switches, in, out, vorout);
  } catch (const Aborted&) {
    result = TRI_INTERNAL_ERROR;
  } catch (const std::bad_alloc&) {
    tri_printf(3, "Error:  Out of memory.\n");
    result = TRI_INTERNAL_ERROR;
  }
  // Covers the plain return of 0 as well as errors, so a caller gets arrays with result 1 alone.
  if (result != 1) {
    // No array of a failed run stays behind.
    for (int i = 0; i < m_runAllocatedCount; i++) {
      // Each entry is the address of an output field, not the array itself, which makes it
      // possible to null the field after freeing what it points to.
      void** field = static_cast<void**>(m_runAllocated[i]);
      std::free(*field);
      *field = nullptr;
    }
  }
  m_runAllocatedCount = 0;
  m_runOut = nullptr;
  m_runVorOut = nullptr;
  ReleaseRunPools();
  return result;
}

// The order matters: switches fix the record layouts, points come before triangles, segments
// before holes, and refinement before anything is counted or written. It may return early or throw
// at any point, since Triangulate does the cleaning up.
int CTriMesher::TriangulateSteps(const char* switches, TriIO* in, TriIO* out, TriIO* vorout) {
  InitRunState();
  ExactInit();
  // Parsing must follow InitRunState, because most letters just set a flag and 'V' and 'Y' count
  // upwards. Without the reset, switches of an earlier run would still be in force.
  if (!ParseSwitches(switches)) throw Aborted();
  // InitRunState turns exact arithmetic off and 'X' can do no more than repeat that, so this
  // member decides, even against an 'X' in the string.
  if (m_bExactPredicates) m_noexact = false;
  // The seed tables hold kMaxSeedEdges entries each: refuse more before any work is done.
  if (m_poly && !m_refine && !CheckPolyInput(in)) throw Aborted();
  ResetScoutPassCount();

  TransferNodes(in->pPoints, in->pPointAttribs, in->pPointMarkers, in->nPoints, in->nPointAttribs);
  if (m_refine) {
    m_hullsize = Reconstruct(in->pTriangles, in->pTriangleAttribs, in->pTriangleAreas, in->nTriangles,
                             in->nCorners, in->nTriangleAttribs, in->pSegments, in->pSegmentMarkers,
                             in->nSegments);
  } else {
    m_hullsize = Delaunay();
  }
  // No later step may take a point for one of the bounding-box corners.
  m_infpoint1 = nullptr;
  m_infpoint2 = nullptr;
  m_infpoint3 = nullptr;

  m_insegments = m_poly ? in->nSegments : 0;
  if (m_useshelles) {
    // From here on Flip also turns the shell edges around a quadrilateral. Left off, a flip would
    // leave segments attached to the wrong sides.
    m_checksegments = true;
    // Input without a triangle (all points on one line) has no edge to put a segment on.
    if (!m_refine && m_triangles.m_items > 0) {
      // Also reached for 'q' or 'c' without 'p', then with zero input segments.
      if (FormSkeleton(in->pSegments, in->pSegmentMarkers, m_poly ? in->nSegments : 0) == TRI_INTERNAL_ERROR) {
        return TRI_INTERNAL_ERROR;
      }
    }
  }

  if (m_poly) {
    m_holes = in->nHoles;
    m_regions = in->nRegions;
    if (!m_refine) {
      // Every point carries its number, so that seed edges can name the triangles left of them.
      m_points.TraversalInit();
      // Numbers follow pool order and replace the markers that InsertShellEdge put on the points.
      // They agree with the positions GetPoint computes as long as the pool holds no dead point,
      // since PointTraverse skips those.
      int number = m_firstnumber;
      for (double* p = PointTraverse(); p != nullptr; p = PointTraverse()) SetPointMark(p, number++);
      std::vector<TriEdge> holetris;
      std::vector<TriEdge> regiontris;
      if (m_triangles.m_items > 0) {
        FindSeeds(in, holetris, regiontris);
        CarveHoles(holetris, in->pRegions, regiontris);
      }
      // Catches both input that gave no triangle at all and outlines whose triangles were all
      // carved away.
      if (m_triangles.m_items == 0) {
        tri_printf(200, "没有可剖分的区域!");
        return 0;
      }
    }
  } else {
    m_holes = 0;
    m_regions = 0;
  }

  if (m_quality) {
    if (EnforceQuality() == TRI_INTERNAL_ERROR) return TRI_INTERNAL_ERROR;
  }

  // Three sides per triangle count each inner edge twice and each hull edge once, so adding the
  // hull gives twice the edges. A square cut into two triangles has (3 * 2 + 4) / 2 = 5. This
  // needs m_hullsize to match the mesh after carving and refinement.
  m_edges = (3L * m_triangles.m_items + m_hullsize) / 2L;

  if (m_order > 1) HighOrder();

  if (!m_quiet) tri_printf(3, "\n");

  out->nPoints = static_cast<int>(m_points.m_items);
  out->nPointAttribs = m_nextras;
  out->nTriangles = static_cast<int>(m_triangles.m_items);
  // Order 1 gives 2 * 3 / 2 = 3 corners, order 2 gives 3 * 4 / 2 = 6.
  out->nCorners = (m_order + 1) * (m_order + 2) / 2;
  out->nTriangleAttribs = m_eextras;
  out->nEdges = static_cast<int>(m_edges);
  out->nSegments = m_useshelles ? static_cast<int>(m_shelles.m_items) : static_cast<int>(m_hullsize);
  if (vorout != nullptr) {
    // The Voronoi diagram is the dual of the mesh: one vertex for each triangle and one edge for
    // each mesh edge.
    vorout->nPoints = static_cast<int>(m_triangles.m_items);
    vorout->nPointAttribs = m_nextras;
    vorout->nEdges = static_cast<int>(m_edges);
  }

  if (m_nonodewritten) {
    if (!m_quiet) tri_printf(3, "NOT writing points.\n");
    NumberNodes();
  } else {
    WriteNodes(&out->pPoints, &out->pPointAttribs, &out->pPointMarkers);
  }
  if (m_noelewritten) {
    if (!m_quiet) tri_printf(3, "NOT writing triangles.\n");
  } else {
    WriteElements(&out->pTriangles, &out->pTriangleAttribs);
  }
  if (m_poly || m_convex) {
    if (m_nopolywritten) {
      if (!m_quiet) tri_printf(3, "NOT writing segments.\n");
    } else {
      WritePoly(&out->pSegments, &out->pSegmentMarkers);
      out->nHoles = m_holes;
      out->nRegions = m_regions;
      if (m_poly) {
        // Borrowed from the input, not copied, so these must not be freed through the output
        // record.
        out->pHoles = in->pHoles;
        out->pRegions = in->pRegions;
      } else {
        out->pHoles = nullptr;
        out->pRegions = nullptr;
      }
    }
  }
  if (m_edgesout) WriteEdges(&out->pEdges, &out->pEdgeMarkers);
  if (m_voronoi && vorout != nullptr) {
    WriteVoronoi(&vorout->pPoints, &vorout->pPointAttribs, &vorout->pPointMarkers, &vorout->pEdges,
                 &vorout->pEdgeMarkers, &vorout->pNormals);
  }
  if (m_neighbors) WriteNeighbors(&out->pNeighbors);
  if (!m_quiet) Statistics();
  if (m_docheck) {
    CheckMesh();
    CheckDelaunay();
  }
  return 1;
}

// Resets values but frees nothing, so the memory of an earlier run must already be gone. The
// constructor calls it once and each run again.
void CTriMesher::InitRunState() {
  m_dummytri = nullptr;
  m_dummysh = nullptr;
  m_recenttri.tri = nullptr;
  m_recenttri.orient = 0;
  m_samples = 1;
  // A fixed seed makes runs repeatable. The first draw turns 1 into 1366 + 150889 = 152255, so
  // RandomNation(10) returns 152255 / 71403 = 2.
  m_randomseed = 1;
  m_checksegments = false;
  m_incirclecount = 0;
  m_counterclockcount = 0;
  m_hyperbolacount = 0;
  m_circumcentercount = 0;
  m_circletopcount = 0;
  m_xmin = m_xmax = m_ymin = m_ymax = 0.0;
  m_xminextreme = 0.0;
  m_inpoints = 0;
  m_inelements = 0;
  m_insegments = 0;
  m_holes = 0;
  m_regions = 0;
  m_edges = 0;
  m_meshDim = 2;
  m_nextras = 0;
  m_eextras = 0;
  m_hullsize = 0;
  m_pointmarkindex = 0;
  m_point2triindex = 0;
  m_highorderindex = 0;
  m_elemattribindex = 0;
  m_areaboundindex = 0;
  // Switch defaults.
  m_poly = m_refine = m_quality = m_vararea = m_fixedarea = m_regionattrib = m_convex = false;
  m_firstnumber = 1;
  m_edgesout = m_voronoi = m_neighbors = m_geomview = false;
  m_nobound = m_nopolywritten = m_nonodewritten = m_noelewritten = m_noholes = false;
  m_incremental = m_sweepline = false;
  m_dwyer = true;
  m_splitseg = false;
  m_docheck = false;
  m_quiet = false;
  m_verbose = 0;
  m_nobisect = 0;
  // Stays -1 unless 'S' is given, which keeps "no S" apart from an 'S' without digits, which gives
  // 0.
  m_steiner = -1;
  m_steinerleft = -1;
  m_order = 1;
  m_useshelles = false;
  m_minangle = 0.0;
  m_goodangle = 0.0;
  m_maxarea = -1.0;
  m_noexact = true;
  // A run may read these counts before a pool is set up, so they cannot wait for PoolInit.
  CTriPool* pools[] = {&m_triangles, &m_shelles, &m_points, &m_viri, &m_badsegments, &m_badtriangles, &m_splaynodes};
  for (CTriPool* pool : pools) {
    pool->m_items = 0;
    pool->m_maxItems = 0;
  }
  for (int i = 0; i < 64; i++) {
    m_queuefront[i] = nullptr;
    // In an empty queue the tail points at the queue's own front slot, so a write through the tail
    // fills the front.
    m_queuetail[i] = &m_queuefront[i];
  }
}

namespace {

// Numbers in the switch string are read in the C locale, whatever locale the program runs in, so
// "a0.5" means one half under a decimal-comma locale too. An unreadable number reads as 0.
double ParseSwitchNumber(const std::string& digits) {
  std::istringstream in(digits);
  in.imbue(std::locale::classic());
  double value = 0.0;
  if (!(in >> value)) value = 0.0;
  return value;
}

}  // namespace

// Letters may come in any order, so rules that depend on several of them wait until after the
// loop. Returns false, with a message printed, for an angle or area out of range; a null string
// counts as empty.
bool CTriMesher::ParseSwitches(const char* switches) {
  const std::string s = switches != nullptr ? switches : "";
  const std::size_t n = s.size();
  // Leaves j on the last character it took, because the loop's own j++ then lands on the next
  // letter. In "q25a0.5" it stops on the '5' of 25 and the loop goes on with 'a'.
  auto numberAfter = [&](std::size_t& j) {
    std::string digits;
    while (j + 1 < n && IsNumberChar(s[j + 1])) digits += s[++j];
    return digits;
  };
  for (std::size_t j = 0; j < n; j++) {
    switch (s[j]) {
      case 'p': m_poly = true; break;
      case 'r': m_refine = true; break;
      case 'A': m_regionattrib = true; break;
      case 'c': m_convex = true; break;
      case 'z': m_firstnumber = 0; break;
      case 'q':
        m_quality = true;
        if (j + 1 < n && IsNumberChar(s[j + 1])) {
          m_minangle = ParseSwitchNumber(numberAfter(j));
        } else {
          m_minangle = kDefaultMinAngle;
        }
        if (m_minangle > kMaxMinAngle) {
          tri_printf(3, "Error:  Minimum angle must be at most %g degrees (refinement may never end above it).\n",
                     kMaxMinAngle);
          return false;
        }
        break;
      case 'a':
        m_quality = true;
        if (j + 1 < n && IsNumberChar(s[j + 1])) {
          m_fixedarea = true;
          m_maxarea = ParseSwitchNumber(numberAfter(j));
          // An unreadable number such as "a." arrives here as 0 and is refused too.
          if (m_maxarea <= 0.0) {
            tri_printf(3, "Error:  Maximum area must be greater than zero.\n");
            return false;
          }
        } else {
          // A bare 'a' asks for bounds that vary over the mesh. It does not cancel an earlier
          // fixed area: "a0.5a" sets both.
          m_vararea = true;
        }
        break;
      case 'e': m_edgesout = true; break;
      case 'v': m_voronoi = true; break;
      case 'n': m_neighbors = true; break;
      case 'g': m_geomview = true; break;
      case 'B': m_nobound = true; break;
      case 'P': m_nopolywritten = true; break;
      case 'N': m_nonodewritten = true; break;
      case 'E': m_noelewritten = true; break;
      case 'O': m_noholes = true; break;
      case 'X': m_noexact = true; break;
      case 'o':
        // Any other order is passed over: "o3" leaves order 1, and the '3' is ignored.
        if (j + 1 < n && s[j + 1] == '2') {
          j++;
          m_order = 2;
        }
        break;
      case 'Y': m_nobisect++; break;
      case 'S':
        // More digits than an int holds give the largest int: no limit in practice.
        m_steiner = 0;
        while (j + 1 < n && s[j + 1] >= '0' && s[j + 1] <= '9') {
          j++;
          const int digit = s[j] - '0';
          // The test comes before the multiplication, so nothing overflows. With a 32-bit int,
          // 214748364 followed by 7 still fits exactly, while followed by 8 it becomes INT_MAX and
          // stays there for further digits.
          m_steiner = m_steiner > (INT_MAX - digit) / 10 ? INT_MAX : m_steiner * 10 + digit;
        }
        break;
      case 'i': m_incremental = true; break;
      case 'F': m_sweepline = true; break;
      case 'l': m_dwyer = false; break;
      case 's': m_splitseg = true; break;
      case 'C': m_docheck = true; break;
      case 'Q': m_quiet = true; break;
      case 'V': m_verbose++; break;
      default: break;  // any other character, 'I' included, has no meaning
    }
  }
  m_steinerleft = m_steiner;
  m_useshelles = m_poly || m_refine || m_quality || m_convex;
  // Kept as the squared cosine, so a larger minimum angle gives a smaller value: 20 degrees gives
  // about 0.883, and no angle gives 1.
  m_goodangle = std::cos(m_minangle * kDegreesToRadians);
  m_goodangle *= m_goodangle;
  // These two flags enter the triangle record size in InitializeTriSegPools, so they must be
  // settled before the pools are made.
  if (!m_refine && !m_poly) m_vararea = false;
  if (m_refine || !m_poly) m_regionattrib = false;
  return true;
}

// Does not return. Triangulate catches the exception; a call from outside a run would pass it on
// to the caller.
void CTriMesher::Abort(const char* text) {
  tri_printf(3, "%s", text);
  throw Aborted();
}

// Does not return null, so callers such as DummyInit write to the block unchecked. Zero bytes
// become one because malloc(0) may return null without having failed.
void* CTriMesher::CheckedMalloc(std::size_t bytes) {
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) Abort("Error:  Out of memory.\n");
  return p;
}

// MakeTriangle and MakeShellEdge fill the record at once and rely on a full pool ending in Abort
// rather than null.
void* CTriMesher::PoolAlloc(CTriPool& pool) {
  void* item = pool.Alloc();
  if (item == nullptr) Abort("Error:  Out of memory.\n");
  return item;
}

void CTriMesher::PoolInit(CTriPool& pool, int bytecount, int itemcount, TriWordType wordtype, int alignment) {
  if (!pool.Init(bytecount, itemcount, wordtype, alignment)) Abort("Error:  Out of memory.\n");
}

// Runs after every Triangulate and again in the destructor, and also after a bad switch string,
// before any pool was set up. Each step must therefore tolerate having nothing to release.
void CTriMesher::ReleaseRunPools() {
  m_triangles.Deinit();
  m_shelles.Deinit();
  m_points.Deinit();
  m_viri.Deinit();
  m_badsegments.Deinit();
  m_badtriangles.Deinit();
  m_splaynodes.Deinit();
  // The base pointers are what malloc returned; m_dummytri and m_dummysh were moved forward by
  // AlignUp and cannot be passed to free.
  FreeAndNull(m_dummytribase);
  FreeAndNull(m_dummyshbase);
  FreeAndNull(m_infpoint1);
  FreeAndNull(m_infpoint2);
  FreeAndNull(m_infpoint3);
  FreeAndNull(m_savedNumberWords);
  m_dummytri = nullptr;
  m_dummysh = nullptr;
}
