#include "scenecore/meshing/tri_generator.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scenecore/meshing/local_origin.h"
#include "widgetry/planar_functions.h"
#include "widgetry/services.h"

namespace Stagework {

namespace {

// Ranges of the input checks (all inclusive).
constexpr int kMinPoints = 3;
constexpr int kMaxPoints = 100000;
constexpr double kMinArea = 0.0001;
constexpr double kMaxArea = 10000.0;
constexpr double kMinAngle = 0.01;
constexpr double kMaxAngle = 30.0;
constexpr double kMinDivLen = 0.001;
constexpr double kMaxDivLen = 10000.0;
constexpr int kMaxSteiners = 100000;
constexpr int kMaxInnerSegments = 10000;
constexpr int kMinRegions = 1;
constexpr int kMaxRegions = 10000;
constexpr int kMinRingNodes = 3;
constexpr int kMaxRingNodes = 10000;
constexpr double kMinRegionArea = 0.001;
constexpr double kMaxRegionArea = 10000.0;

// Plan distances (model units, single precision) at which two edges that share no point count as crossing.
// Outline: a centimetre; a drawn outline pinched closer than that is a slip, refused rather than meshed in slivers.
constexpr float kOutlineCrossTolerance = 0.01f;
// Regions: neighbouring rings lie against one another, so only a true crossing (beyond float rounding) counts.
constexpr float kRegionCrossTolerance = 0.00001f;

// Message level of the front end's texts.
constexpr int kMessageLevel = 200;

// Defaults restored after every run.
constexpr double kDefaultArea = 0.1;
constexpr double kDefaultAngle = 30.0;
constexpr int kDefaultPassLimit = 10;

inline bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }
inline bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

inline uint64_t UndirectedKey(int a, int b) {
  const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}
inline uint64_t DirectedKey(int a, int b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// "%.5f" in the C locale, whatever locale the program runs in.
std::string Fixed5(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00000");
}

// Finds the first pair of edges (in list order) that share no end point number and meet within the
// tolerance in single precision. A box test in front of the intersection skips pairs that are far apart
// without changing which pair is found first.
bool FindCrossingPair(const CArray<CTriSegment>& edges, const CArray<CTriPoint>& points, float tolerance,
                      int& first, int& second) {
  struct Box {
    float x1, y1, x2, y2;        // end points
    float minX, minY, maxX, maxY;  // grown by twice the tolerance
  };
  const int n = edges.GetSize();
  std::vector<Box> boxes(static_cast<size_t>(n));
  const float grow = 2 * tolerance;
  for (int i = 0; i < n; ++i) {
    const CTriPoint& a = points[edges[i].n0];
    const CTriPoint& b = points[edges[i].n1];
    Box& bx = boxes[static_cast<size_t>(i)];
    bx.x1 = static_cast<float>(a.x), bx.y1 = static_cast<float>(a.y);
    bx.x2 = static_cast<float>(b.x), bx.y2 = static_cast<float>(b.y);
    bx.minX = std::min(bx.x1, bx.x2) - grow, bx.maxX = std::max(bx.x1, bx.x2) + grow;
    bx.minY = std::min(bx.y1, bx.y2) - grow, bx.maxY = std::max(bx.y1, bx.y2) + grow;
  }
  for (int i = 0; i < n; ++i) {
    const CTriSegment& ei = edges[i];
    const Box& bi = boxes[static_cast<size_t>(i)];
    for (int j = i + 1; j < n; ++j) {
      const CTriSegment& ej = edges[j];
      if (ei.n0 == ej.n0 || ei.n0 == ej.n1 || ei.n1 == ej.n0 || ei.n1 == ej.n1) continue;
      const Box& bj = boxes[static_cast<size_t>(j)];
      if (bi.maxX < bj.minX || bj.maxX < bi.minX || bi.maxY < bj.minY || bj.maxY < bi.minY) continue;
      float px = 0.0f, py = 0.0f;
      if (widgetry::JH_GetInterPoint_LineSection(bi.x1, bi.y1, bi.x2, bi.y2, bj.x1, bj.y1, bj.x2, bj.y2, &px, &py,
                                                 tolerance) != 0) {
        first = i;
        second = j;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// ---- CRegion ---------------------------------------------------------------------------------------

CRegion::CRegion(const CRegion& other) : m_nflag(other.m_nflag), m_fAreaConstraint(other.m_fAreaConstraint) {
  m_arrNode.Copy(other.m_arrNode);
}

CRegion& CRegion::operator=(const CRegion& other) {
  m_nflag = other.m_nflag;
  m_fAreaConstraint = other.m_fAreaConstraint;
  m_arrNode.Copy(other.m_arrNode);
  return *this;
}

CRegion::~CRegion() { m_arrNode.RemoveAll(); }

// ---- CTriGenerator ---------------------------------------------------------------------------------

CTriGenerator::CTriGenerator()
    : m_nNumberOfPoints(0),
      m_nNumberOfInnerSegments(0),
      m_nRegions(0),
      m_fAreaConstraint(kDefaultArea),
      m_fAngleConstraint(kDefaultAngle),
      m_nArea(1),
      m_nAngle(1),
      m_nDiv(0),
      m_fDivLen(0.0),
      m_nDivSegment(1),
      m_nSteiner(0),
      m_nNumberOfSteiners(0),
      m_nPassLimit(kDefaultPassLimit),
      m_nNumberOfTriangles(0),
      m_nNumberOfSegments(0),
      m_nNumberOfHoleSeeds(0),
      m_nNumberOfRegionSeeds(0) {
  Init();
}

CTriGenerator::~CTriGenerator() = default;  // the mesher releases its arrays

int CTriGenerator::Init() {
  m_fAreaConstraint = kDefaultArea;
  m_fAngleConstraint = kDefaultAngle;
  m_nArea = 1;
  m_nAngle = 1;
  m_nDiv = 0;
  m_nDivSegment = 1;
  m_nSteiner = 0;
  m_nNumberOfInnerSegments = 0;
  m_nNumberOfPoints = 0;
  m_nNumberOfTriangles = 0;
  m_nNumberOfHoleSeeds = 0;
  m_nNumberOfRegionSeeds = 0;
  m_nPassLimit = kDefaultPassLimit;
  m_arrRegion.RemoveAll();
  m_arrPoint.RemoveAll();
  m_arrHoleSeed.RemoveAll();
  m_arrInnerSegment.RemoveAll();
  m_arrSegment.RemoveAll();
  m_arrRegionSeed.RemoveAll();
  return 1;
}

void CTriGenerator::RecoverData() {
  m_fAreaConstraint = kDefaultArea;
  m_fAngleConstraint = kDefaultAngle;
  m_nArea = 1;
  m_nAngle = 1;
  m_nDiv = 0;
  m_nDivSegment = 1;
  m_nSteiner = 0;
  m_nNumberOfInnerSegments = 0;
  m_nNumberOfPoints = 0;
  m_nRegions = 0;
  m_nNumberOfSegments = 0;
  m_nNumberOfHoleSeeds = 0;
  m_nNumberOfRegionSeeds = 0;
  m_strError.Empty();
  m_arrSegment.RemoveAll();
  m_arrHoleSeed.RemoveAll();
  m_arrRegionSeed.RemoveAll();
  m_arrPoint.RemoveAll();
  m_arrRegion.RemoveAll();
  m_arrInnerSegment.RemoveAll();
}

int CTriGenerator::Generator() {
  m_arrOutlineInserted.RemoveAll();
  if (ValidData() == 0) {
    RecoverData();
    return 0;
  }

  // Move the points to a local origin: the crossing tests work in single precision and the mesher's
  // coordinate tolerance is relative, so survey-sized coordinates would lose their detail. The origin keeps
  // every input coordinate exact both ways.
  meshing_detail::PlanExtent extent;
  for (int i = 0; i < m_nNumberOfPoints; ++i) extent.Add(m_arrPoint[i].x, m_arrPoint[i].y);
  const double ox = extent.OriginX(), oy = extent.OriginY();
  for (int i = 0; i < m_arrPoint.GetSize(); ++i) {
    m_arrPoint[i].x -= ox;
    m_arrPoint[i].y -= oy;
  }

  if (GenData() == 0) {
    RecoverData();
    m_arrOutlineInserted.RemoveAll();
    return 0;
  }

  m_cTriMesher.Release();
  m_dOriginX = ox;
  m_dOriginY = oy;
  m_nNumberOfTriangles = 0;  // the previous result is gone
  ArgumentStr();
  if (InitTri() == 0) {
    m_arrOutlineInserted.RemoveAll();
    return TRI_INTERNAL_ERROR;
  }

  const int result = RunWithFallback();
  if (result == TRI_INTERNAL_ERROR || result == 0) {
    m_arrOutlineInserted.RemoveAll();
    return result;
  }
  m_nNumberOfPoints = m_cTriMesher.m_result.nPoints;
  m_nNumberOfTriangles = m_cTriMesher.m_result.nTriangles;
  return 1;
}

int CTriGenerator::RunWithFallback() {
  // The divide-and-conquer construction can fail to join two halves where the rounded orientations of
  // nearly collinear points contradict each other (long evenly divided outlines give such runs). The
  // sweepline construction meets the points in another order and builds the same Delaunay triangulation,
  // so a failed run is tried once more with it. The first run's texts are shown only if the retry fails too.
  std::vector<std::string> held;
  tri_hold_messages(&held);
  int result = m_cTriMesher.Run();
  tri_hold_messages(nullptr);
  char* switches = m_cTriMesher.m_szSwitches;
  const size_t len = std::strlen(switches);
  if (result == TRI_INTERNAL_ERROR && std::strchr(switches, 'F') == nullptr &&
      len + 1 < static_cast<size_t>(CTriMesher::kSwitchLength)) {
    std::vector<std::string> retryHeld;
    tri_hold_messages(&retryHeld);
    switches[len] = 'F';
    switches[len + 1] = '\0';
    result = m_cTriMesher.Run();
    switches[len] = '\0';
    tri_hold_messages(nullptr);
    if (result != TRI_INTERNAL_ERROR) held = std::move(retryHeld);
  }
  for (const std::string& text : held) widgetry::ShowMessage(text.c_str());
  return result;
}

CTriPoint CTriGenerator::getpoint(int i) {
  const TriIO& r = m_cTriMesher.m_result;
  assert(r.pPoints != nullptr && i >= 0 && i < r.nPoints);
  if (r.pPoints == nullptr || i < 0 || i >= r.nPoints) return CTriPoint{0.0, 0.0, 0.0};
  return CTriPoint{r.pPoints[2 * i] + m_dOriginX, r.pPoints[2 * i + 1] + m_dOriginY, 0.0};
}

CTriTri CTriGenerator::gettriangle(int i) {
  const TriIO& r = m_cTriMesher.m_result;
  assert(r.pTriangles != nullptr && i >= 0 && i < r.nTriangles);
  if (r.pTriangles == nullptr || i < 0 || i >= r.nTriangles) return CTriTri{0, 0, 0};
  const int* t = r.pTriangles + static_cast<size_t>(i) * static_cast<size_t>(r.nCorners);
  return CTriTri{t[0], t[1], t[2]};
}

int CTriGenerator::GetTriRegion(int i) {
  const TriIO& r = m_cTriMesher.m_result;
  if (r.nTriangleAttribs <= 0 || r.pTriangleAttribs == nullptr) return 0;
  assert(i >= 0 && i < r.nTriangles);
  if (i < 0 || i >= r.nTriangles) return 0;
  return static_cast<int>(r.pTriangleAttribs[static_cast<size_t>(i) * static_cast<size_t>(r.nTriangleAttribs)]);
}

// ---- input checks ----------------------------------------------------------------------------------

bool CTriGenerator::AnyDuplicatePoint(int count) const {
  // Sorting finds the same answer as comparing every pair, in O(n log n). Points with a NaN coordinate
  // equal no point and stay out of the sort.
  std::vector<std::pair<double, double>> xy;
  xy.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const CTriPoint& p = m_arrPoint[i];
    if (!std::isnan(p.x) && !std::isnan(p.y)) xy.emplace_back(p.x, p.y);
  }
  std::sort(xy.begin(), xy.end());
  return std::adjacent_find(xy.begin(), xy.end()) != xy.end();
}

int CTriGenerator::ValidData() {
  m_strError.Empty();
  const int n = m_nNumberOfPoints;

  if (!InRange(n, kMinPoints, kMaxPoints)) m_strError += "m_nNumberOfPoints应该在(3~100000)范围内!\n";
  if (m_nArea != 0 && m_nArea != 1) m_strError += "m_nArea只能为0或1!\n";
  if (m_nArea == 1 && !InRange(m_fAreaConstraint, kMinArea, kMaxArea))
    m_strError += "m_fAreaConstraint应该在(0.0001f~10000.0f)范围内!\n";
  if (m_nAngle != 0 && m_nAngle != 1) m_strError += "m_nAngle只能为0或1!\n";
  if (m_nAngle == 1 && !InRange(m_fAngleConstraint, kMinAngle, kMaxAngle))
    m_strError += "m_fAngleConstraint应该在(0.01f~30.0f)范围内!\n";
  if (m_nDiv != 0 && m_nDiv != 1) m_strError += "m_nDiv只能为0或1!\n";
  if (m_nDiv == 1 && !InRange(m_fDivLen, kMinDivLen, kMaxDivLen))
    m_strError += "m_fDivLen应该在(0.001f~10000.0f)范围内!\n";
  if (m_nDivSegment != 0 && m_nDivSegment != 1) m_strError += "m_nDivSegment只能为0或1!\n";
  if (m_nSteiner != 0 && m_nSteiner != 1) m_strError += "m_nSteiner只能为0或1!\n";
  if (m_nSteiner == 1 && !InRange(m_nNumberOfSteiners, 0, kMaxSteiners))
    m_strError += "m_nNumberOfSteiners应该在(0~100000)范围内!\n";
  if (!InRange(m_nNumberOfInnerSegments, 0, kMaxInnerSegments))
    m_strError += "m_nNumberOfInnerSegments应该在(0~10000)范围内!\n";
  if (!InRange(m_nRegions, kMinRegions, kMaxRegions)) m_strError += "m_nRegions应该在(1~10000)范围内!\n";

  // Duplicate points: reported at most once; once an earlier check has failed only the first point's
  // duplicates are looked for.
  const int pointCount = std::max(0, std::min(n, m_arrPoint.GetSize()));
  if (m_strError.IsEmpty()) {
    if (AnyDuplicatePoint(pointCount)) m_strError += "输入点重复，请检查!\n";
  } else if (pointCount > 0) {
    const CTriPoint& p0 = m_arrPoint[0];
    for (int j = 1; j < pointCount; ++j) {
      if (m_arrPoint[j].x == p0.x && m_arrPoint[j].y == p0.y) {
        m_strError += "输入点重复，请检查!\n";
        break;
      }
    }
  }

  if (m_arrRegion.GetSize() > 0) {
    const CRegion& outline = m_arrRegion[0];
    if (outline.m_nflag != CRegion::kOutline) m_strError += "多边形轮廓m_nflag只能为2!\n";
    const int count = outline.m_arrNode.GetSize();
    if (!InRange(count, kMinRingNodes, kMaxRingNodes)) {
      m_strError += "多边形轮廓节点数应该在[3~10000]范围内!\n";
    } else {
      for (int k = 0; k < count; ++k) {
        if (!InRange(outline.m_arrNode[k], 0, n - 1)) {
          m_strError += "多边形轮廓节点编号越界!\n";
          break;
        }
      }
    }
  }

  const int entries = std::min(m_nRegions, m_arrRegion.GetSize());
  int holes = 0, regions = 0;
  for (int r = 1; r < entries; ++r) {
    const CRegion& ring = m_arrRegion[r];
    if (!InRange(ring.m_nflag, 0, 2)) m_strError += "区域m_nflag越界!\n";
    if (!InRange(ring.m_fAreaConstraint, kMinRegionArea, kMaxRegionArea))
      m_strError += "区域m_fAreaConstraint应该在(0.001f~10000.0f)范围内!\n";
    const int count = ring.m_arrNode.GetSize();
    if (!InRange(count, kMinRingNodes, kMaxRingNodes)) {
      m_strError += "区域节点数应该在[3~10000]范围内!\n";
    } else {
      for (int k = 0; k < count; ++k) {
        if (!InRange(ring.m_arrNode[k], 0, n - 1)) {
          m_strError += "区域节点编号越界!\n";
          break;
        }
      }
    }
    if (ring.m_nflag == CRegion::kHole) ++holes;
    if (ring.m_nflag == CRegion::kRegion) ++regions;
  }

  const int segments = std::max(0, std::min(m_nNumberOfInnerSegments, m_arrInnerSegment.GetSize()));
  for (int k = 0; k < segments; ++k) {
    const CTriSegment& s = m_arrInnerSegment[k];
    if (!InRange(s.n0, 0, n - 1) || !InRange(s.n1, 0, n - 1)) {
      m_strError += "线段端点编号越界!\n";
      break;
    }
  }

  // The mesher holds at most kMaxSeeds holes and kMaxSeeds regions.
  if (holes > kMaxSeeds) m_strError += "洞(m_nflag为0的区域)的个数应该在(0~500)范围内!\n";
  if (regions > kMaxSeeds) m_strError += "m_nflag为1的区域个数应该在(0~500)范围内!\n";
  // Counts that disagree with their arrays would make the front end read past them.
  if (m_nNumberOfPoints != m_arrPoint.GetSize()) m_strError += "m_nNumberOfPoints与m_arrPoint的个数不一致!\n";
  if (m_nRegions != m_arrRegion.GetSize()) m_strError += "m_nRegions与m_arrRegion的个数不一致!\n";
  if (m_nNumberOfInnerSegments != m_arrInnerSegment.GetSize())
    m_strError += "m_nNumberOfInnerSegments与m_arrInnerSegment的个数不一致!\n";

  if (m_strError.IsEmpty()) return 1;
  widgetry::tell_error(widgetry::kErrorTriangulationInput, m_strError);
  return 0;
}

double CTriGenerator::AreaPolygon(int n, const CArray<int>& nodes) const {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const CTriPoint& a = m_arrPoint[nodes[i]];
    const CTriPoint& b = m_arrPoint[nodes[(i + 1) % n]];
    sum += widgetry::det_tri(0.0, 0.0, a.x, a.y, b.x, b.y);
  }
  return sum / 2;
}

void CTriGenerator::ChangClockwise(CArray<int>& nodes) {
  const int n = nodes.GetSize();
  for (int i = 0; i < n / 2; ++i) std::swap(nodes[i], nodes[n - 1 - i]);
}

void CTriGenerator::FormEdgeBoundary(CArray<CTriSegment>& edges) {
  const CArray<int>& nodes = m_arrRegion[0].m_arrNode;
  const int n = nodes.GetSize();
  std::set<uint64_t> seen;
  for (int i = 0; i < n; ++i) {
    const int a = nodes[i], b = nodes[(i + 1) % n];
    if (seen.insert(UndirectedKey(a, b)).second) edges.Add(CTriSegment{a, b});
  }
}

void CTriGenerator::FormRegionBoundary(CArray<CTriSegment>& edges) {
  std::set<uint64_t> seen;
  for (int r = 1; r < m_nRegions; ++r) {
    const CArray<int>& nodes = m_arrRegion[r].m_arrNode;
    const int n = nodes.GetSize();
    for (int i = 0; i < n; ++i) {
      const int a = nodes[i], b = nodes[(i + 1) % n];
      if (seen.insert(UndirectedKey(a, b)).second) edges.Add(CTriSegment{a, b});
    }
  }
}

int CTriGenerator::IsValidEdge() {
  CArray<int>& nodes = m_arrRegion[0].m_arrNode;
  if (nodes.GetSize() < kMinRingNodes) {
    tri_printf(kMessageLevel, "多边形边数少于3!");
    return 0;
  }
  const double area = AreaPolygon(nodes.GetSize(), nodes);
  if (area < 0.0) {
    ChangClockwise(nodes);
  } else if (area == 0.0) {
    tri_printf(kMessageLevel, "多边形面积为0!");
    return 0;
  }
  CArray<CTriSegment> edges;
  FormEdgeBoundary(edges);
  if (edges.GetSize() == 0) {
    widgetry::tell_error(widgetry::kErrorTriangulationInput, "有效多边形不存在!");
    return 0;
  }
  int i = -1, j = -1;
  if (FindCrossingPair(edges, m_arrPoint, kOutlineCrossTolerance, i, j)) {
    tri_printf(kMessageLevel, "多边形线段%d ~ %d与线段%d ~ %d相交!", edges[i].n0 + 1, edges[i].n1 + 1,
               edges[j].n0 + 1, edges[j].n1 + 1);
    return 0;
  }
  return 1;
}

int CTriGenerator::IsValidRegion() {
  for (int r = 1; r < m_nRegions; ++r) {
    if (m_arrRegion[r].m_arrNode.GetSize() < kMinRingNodes) {
      tri_printf(kMessageLevel, "第%d个区域边数少于3!", r + 1);
      return 0;
    }
  }
  for (int r = 1; r < m_nRegions; ++r) {
    CArray<int>& nodes = m_arrRegion[r].m_arrNode;
    const double area = AreaPolygon(nodes.GetSize(), nodes);
    if (area < 0.0) {
      ChangClockwise(nodes);
    } else if (area == 0.0) {
      tri_printf(kMessageLevel, "第%d个区域面积为0!", r + 1);
      return 0;
    }
  }
  CArray<CTriSegment> edges;
  FormRegionBoundary(edges);
  if (edges.GetSize() == 0) {
    widgetry::tell_error(widgetry::kErrorTriangulationInput, "有效区域不存在!");
    return 0;
  }
  int i = -1, j = -1;
  if (FindCrossingPair(edges, m_arrPoint, kRegionCrossTolerance, i, j)) {
    tri_printf(kMessageLevel, "区域的线段%d ~ %d与线段%d ~ %d相交!", edges[i].n0 + 1, edges[i].n1 + 1,
               edges[j].n0 + 1, edges[j].n1 + 1);
    return 0;
  }
  return 1;
}

// ---- forming the mesher input ----------------------------------------------------------------------

int CTriGenerator::GenData() {
  if (m_arrRegion[0].m_arrNode.GetSize() > 0 && IsValidEdge() == 0) return 0;
  if (m_nRegions > 1 && IsValidRegion() == 0) return 0;

  const CArray<int>& outline = m_arrRegion[0].m_arrNode;
  const int outlineCount = outline.GetSize();

  // Outline division: every edge into parts no longer than m_fDivLen; new points numbered from the input
  // count upward in the order made.
  CArray<int> divided;
  if (m_nDiv == 1) {
    double total = m_nNumberOfPoints;
    for (int k = 0; k < outlineCount; ++k) {
      const CTriPoint& a = m_arrPoint[outline[k]];
      const CTriPoint& b = m_arrPoint[outline[(k + 1) % outlineCount]];
      total += std::max(0.0, std::ceil(widgetry::get_dist(a.x, a.y, b.x, b.y) / m_fDivLen) - 1.0);
    }
    if (!(total <= kMaxPoints)) {
      tri_printf(kMessageLevel, "多边形轮廓划分后的点数超过了100000，请增大m_fDivLen!");
      return 0;
    }
    int made = 0;
    for (int k = 0; k < outlineCount; ++k) {
      const int a = outline[k], b = outline[(k + 1) % outlineCount];
      const CTriPoint pa = m_arrPoint[a], pb = m_arrPoint[b];
      const int h = std::max(1, static_cast<int>(std::ceil(widgetry::get_dist(pa.x, pa.y, pb.x, pb.y) / m_fDivLen)));
      const double dx = (pb.x - pa.x) / h, dy = (pb.y - pa.y) / h;
      if (k == 0) divided.Add(a);
      m_arrOutlineInserted.Add(h - 1);
      for (int i = 1; i < h; ++i) {
        m_arrPoint.SetAtGrow(m_nNumberOfPoints + made, CTriPoint{pa.x + i * dx, pa.y + i * dy, 0.0});
        divided.Add(m_nNumberOfPoints + made);
        ++made;
      }
      if (k != outlineCount - 1) divided.Add(b);
    }
    m_nNumberOfPoints += made;
  }

  // Outline segments, the closing one included.
  m_arrSegment.RemoveAll();
  const CArray<int>& ring = m_nDiv == 1 ? divided : outline;
  const int ringCount = ring.GetSize();
  for (int i = 0; i < ringCount; ++i) m_arrSegment.Add(CTriSegment{ring[i], ring[(i + 1) % ringCount]});
  m_nNumberOfSegments = ringCount;

  // Further rings: their segments (edges the outline already has in the same direction add none) and the
  // seed edges of regions and holes, which have the ring's inside on their left.
  std::set<uint64_t> outlineEdges;
  for (int k = 0; k < outlineCount; ++k) outlineEdges.insert(DirectedKey(outline[k], outline[(k + 1) % outlineCount]));
  m_arrRegionSeed.RemoveAll();
  m_arrHoleSeed.RemoveAll();
  m_nNumberOfRegionSeeds = 0;
  m_nNumberOfHoleSeeds = 0;
  for (int r = 1; r < m_nRegions; ++r) {
    const CRegion& entry = m_arrRegion[r];
    const CArray<int>& nodes = entry.m_arrNode;
    const int count = nodes.GetSize();
    CArray<int> boundary;
    for (int k = 0; k < count; ++k) {
      const int a = nodes[k], b = nodes[(k + 1) % count];
      const bool onOutline = outlineEdges.count(DirectedKey(a, b)) != 0;
      if (!onOutline) {
        m_arrSegment.Add(CTriSegment{a, b});
        ++m_nNumberOfSegments;
        if (m_nDiv == 1) boundary.Add(a);
      } else if (m_nDiv == 1) {
        // The outline edge's pieces: from a along the divided outline up to, not including, b.
        int at = -1;
        for (int i = 0; i < ringCount && at < 0; ++i) {
          if (ring[i] == a) at = i;
        }
        for (int step = 0; at >= 0 && step < ringCount; ++step) {
          const int node = ring[(at + step) % ringCount];
          if (node == b) break;
          boundary.Add(node);
        }
      }
    }
    const CArray<int>& seedRing = m_nDiv == 1 ? boundary : nodes;
    if (seedRing.GetSize() < 2) continue;
    const CTriSegment seed{seedRing[0], seedRing[1]};
    if (entry.m_nflag == CRegion::kRegion) {
      m_arrRegionSeed.Add(CTriRegionSeed{seed, entry.m_fAreaConstraint});
      ++m_nNumberOfRegionSeeds;
    } else if (entry.m_nflag == CRegion::kHole) {
      m_arrHoleSeed.Add(CTriHoleSeed{seed});
      ++m_nNumberOfHoleSeeds;
    }
  }

  for (int k = 0; k < m_nNumberOfInnerSegments; ++k) {
    m_arrSegment.Add(m_arrInnerSegment[k]);
    ++m_nNumberOfSegments;
  }
  return 1;
}

void CTriGenerator::ArgumentStr() {
  std::string s = "QpazA";
  if (m_nDivSegment != 0) s += "Y";
  if (m_nSteiner != 0) s += "S" + std::to_string(m_nNumberOfSteiners);
  if (m_nArea != 0) s += "a" + Fixed5(m_fAreaConstraint);
  if (m_nAngle != 0) s += "q" + Fixed5(m_fAngleConstraint);
  char* out = m_cTriMesher.m_szSwitches;
  const size_t len = std::min(s.size(), static_cast<size_t>(CTriMesher::kSwitchLength - 1));
  std::memcpy(out, s.data(), len);
  out[len] = '\0';
}

int CTriGenerator::InitTri() {
  TriIO& in = m_cTriMesher.m_in;
  const int n = m_nNumberOfPoints;
  const int segments = m_nNumberOfSegments;
  const int holes = m_nNumberOfHoleSeeds;
  const int regions = m_nNumberOfRegionSeeds;

  in.pPoints = static_cast<double*>(std::malloc(sizeof(double) * 2 * static_cast<size_t>(n)));
  in.pPointAttribs = nullptr;
  in.pPointMarkers = nullptr;
  in.nPoints = n;
  in.nPointAttribs = 0;
  in.pTriangles = nullptr;
  in.pTriangleAttribs = nullptr;
  in.pTriangleAreas = nullptr;
  in.pNeighbors = nullptr;
  in.nTriangles = 0;
  in.nCorners = 0;
  in.nTriangleAttribs = 0;
  in.pSegments = static_cast<int*>(std::malloc(sizeof(int) * 2 * static_cast<size_t>(std::max(segments, 1))));
  in.pSegmentMarkers = nullptr;
  in.nSegments = segments;
  in.pHoles = holes > 0 ? static_cast<double*>(std::calloc(4 * static_cast<size_t>(holes), sizeof(double))) : nullptr;
  in.nHoles = holes;
  in.pRegions =
      regions > 0 ? static_cast<double*>(std::calloc(4 * static_cast<size_t>(regions), sizeof(double))) : nullptr;
  in.nRegions = regions;
  in.pEdges = nullptr;
  in.pEdgeMarkers = nullptr;
  in.pNormals = nullptr;
  in.nEdges = 0;

  const bool ok = in.pPoints != nullptr && in.pSegments != nullptr && (holes == 0 || in.pHoles != nullptr) &&
                  (regions == 0 || in.pRegions != nullptr);
  if (ok) {
    for (int i = 0; i < n; ++i) {
      in.pPoints[2 * i] = m_arrPoint[i].x;
      in.pPoints[2 * i + 1] = m_arrPoint[i].y;
    }
    for (int i = 0; i < segments; ++i) {
      in.pSegments[2 * i] = m_arrSegment[i].n0;
      in.pSegments[2 * i + 1] = m_arrSegment[i].n1;
    }
    m_cTriMesher.m_nPassLimit = m_nPassLimit;
    for (int k = 0; k < holes; ++k) {
      m_cTriMesher.m_nHoleEdge[k][0] = m_arrHoleSeed[k].edge.n0;
      m_cTriMesher.m_nHoleEdge[k][1] = m_arrHoleSeed[k].edge.n1;
    }
    for (int k = 0; k < regions; ++k) {
      m_cTriMesher.m_nRegionEdge[k][0] = m_arrRegionSeed[k].edge.n0;
      m_cTriMesher.m_nRegionEdge[k][1] = m_arrRegionSeed[k].edge.n1;
      in.pRegions[4 * k + 3] = m_arrRegionSeed[k].fArea;
    }
  } else {
    tri_printf(kMessageLevel, "Error:  Out of memory.\n");
    m_cTriMesher.Release();  // frees what was allocated
  }
  RecoverData();
  return ok ? 1 : 0;
}

}  // namespace Stagework
