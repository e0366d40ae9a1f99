#include "scenecore/meshing/easy_mesh_scapt.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "scenecore/meshing/local_origin.h"
#include "scenecore/meshing/plan_coverage.h"
#include "scenecore/meshing/tri_mesher.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_model.h"
#include "widgetry/geo_vertex.h"
#include "widgetry/planar_functions.h"
#include "widgetry/platform_option.h"
#include "widgetry/quad_tree.h"

int CKvEasyMesh_ScaPt::m_bDebugDxf = 0;
int CKvEasyMesh_ScaPt::s_nGuardFactor = CKvEasyMesh_ScaPt::kTriangleGuardFactor;

namespace {

constexpr double kLargest = 1.7976931348623157e308;

// Key of an unordered vertex pair.
inline uint64_t PairKey(int a, int b) {
  const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

// Whether two plan segments meet, in single precision with the class's tolerance.
inline bool SegmentsMeet(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                         float* px = nullptr, float* py = nullptr) {
  float fx = 0.0f, fy = 0.0f;
  const int r = widgetry::JH_GetInterPoint_LineSection(
      static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
      static_cast<float>(x3), static_cast<float>(y3), static_cast<float>(x4), static_cast<float>(y4), &fx, &fy,
      CKvEasyMesh_ScaPt::kIntersectTolerance);
  if (r == 0) return false;
  if (px != nullptr) *px = fx;
  if (py != nullptr) *py = fy;
  return true;
}

}  // namespace

// Moves the vertices, the segments' end coordinates and the bounding box to a local origin for the length of
// one Delaunay run and back afterwards. The origin keeps every caller's coordinate exact both ways.
struct CKvEasyMesh_ScaPt::LocalFrame {
  explicit LocalFrame(CKvEasyMesh_ScaPt& mesh) : m(mesh), firstNew(mesh.m_aVertex.size()) {
    meshing_detail::PlanExtent extent;
    for (const sVertex* v : m.m_aVertex) extent.Add(v->x, v->y);
    for (const sSeg* s : m.m_aSeg) {
      extent.Add(s->x1, s->y1);
      extent.Add(s->x2, s->y2);
    }
    ox = extent.OriginX();
    oy = extent.OriginY();
    box[0] = m.m_dMaxX, box[1] = m.m_dMinX, box[2] = m.m_dMaxY, box[3] = m.m_dMinY;
    m.Translate(-ox, -oy);
    m.m_dOriginX = ox;
    m.m_dOriginY = oy;
  }
  ~LocalFrame() {
    m.m_dOriginX = 0.0;
    m.m_dOriginY = 0.0;
    m.Translate(ox, oy);
    m.m_dMaxX = box[0], m.m_dMinX = box[1], m.m_dMaxY = box[2], m.m_dMinY = box[3];
    // Crossing points added during the run widen the box as Add_Vertex does.
    for (size_t i = firstNew; i < m.m_aVertex.size(); ++i) {
      const sVertex* v = m.m_aVertex[i];
      m.m_dMaxX = std::max(m.m_dMaxX, v->x);
      m.m_dMinX = std::min(m.m_dMinX, v->x);
      m.m_dMaxY = std::max(m.m_dMaxY, v->y);
      m.m_dMinY = std::min(m.m_dMinY, v->y);
    }
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

  CKvEasyMesh_ScaPt& m;
  size_t firstNew;
  double ox = 0.0, oy = 0.0;
  double box[4];
};

// ---- construction and filling ----------------------------------------------------------------------

CKvEasyMesh_ScaPt::CKvEasyMesh_ScaPt()
    : m_dMaxX(-kLargest),
      m_dMinX(kLargest),
      m_dMaxY(-kLargest),
      m_dMinY(kLargest),
      m_pQuadTree(nullptr),
      m_dOriginX(0.0),
      m_dOriginY(0.0) {}

CKvEasyMesh_ScaPt::~CKvEasyMesh_ScaPt() {
  ClearAll();
  delete m_pQuadTree;
}

void CKvEasyMesh_ScaPt::ClearAll() {
  for (sVertex* v : m_aVertex) delete v;
  for (sSeg* s : m_aSeg) delete s;
  for (sTriangle* t : m_aTri) delete t;
  for (sEdge* e : m_aEdge) delete e;
  m_aVertex.clear();
  m_aSeg.clear();
  m_aTri.clear();
  m_aEdge.clear();
  m_mapEdge.clear();
  // The tree's items were the deleted vertices: it is emptied so that no search meets them again.
  if (m_pQuadTree != nullptr) m_pQuadTree->RemoveAll();
}

int CKvEasyMesh_ScaPt::Add_Vertex(double x, double y) { return Add_Vertex(x, y, 0.0, 0.0); }

int CKvEasyMesh_ScaPt::Add_Vertex(double x, double y, double z) { return Add_Vertex(x, y, z, z); }

int CKvEasyMesh_ScaPt::Add_Vertex(double x, double y, double z, double attr) {
  const LONG found = FindVertex(x, y);
  if (found >= 0) return static_cast<int>(found);
  return Add_Vertex_Direct(x, y, z, attr);
}

int CKvEasyMesh_ScaPt::Add_Vertex_Direct(double x, double y, double z, double attr) {
  sVertex* v = new sVertex{static_cast<int32_t>(m_aVertex.size()), x, y, z, attr, {}};
  m_aVertex.push_back(v);
  if (m_pQuadTree != nullptr) {
    // The tree is keyed in the caller's coordinates, also while a run works on local ones.
    const double wx = x + m_dOriginX, wy = y + m_dOriginY;
    m_pQuadTree->Insert(v, wx - 1.0, wy - 1.0, wx + 1.0, wy + 1.0);
    ++m_pQuadTree->m_nCount;
  }
  m_dMaxX = std::max(m_dMaxX, x);
  m_dMinX = std::min(m_dMinX, x);
  m_dMaxY = std::max(m_dMaxY, y);
  m_dMinY = std::min(m_dMinY, y);
  return v->nIndex;
}

int CKvEasyMesh_ScaPt::Insert_NewVertex(double x, double y) {
  sVertex* v = new sVertex{static_cast<int32_t>(m_aVertex.size()), x, y, 0.0, 0.0, {}};
  m_aVertex.push_back(v);
  return v->nIndex;
}

LONG CKvEasyMesh_ScaPt::FindVertex(double x, double y) const {
  if (m_pQuadTree != nullptr) {
    const double wx = x + m_dOriginX, wy = y + m_dOriginY;
    CPtrArray nodes;
    m_pQuadTree->Search(wx - 1.0, wy - 1.0, wx + 1.0, wy + 1.0, nodes);
    for (int i = 0; i < nodes.GetSize(); ++i) {
      const CKvQuadNode* node = static_cast<const CKvQuadNode*>(nodes[i]);
      for (int k = 0; k < node->m_aryData.GetSize(); ++k) {
        const sVertex* v = static_cast<const sVertex*>(node->m_aryData[k]);
        if (widgetry::get_dist(x, y, v->x, v->y) < kMergeDistance) return v->nIndex;
      }
    }
    return -1;
  }
  for (const sVertex* v : m_aVertex) {
    if (widgetry::get_dist(x, y, v->x, v->y) < kMergeDistance) return v->nIndex;
  }
  return -1;
}

int CKvEasyMesh_ScaPt::CreateQuadTree(double minX, double minY, double maxX, double maxY) {
  delete m_pQuadTree;
  m_pQuadTree = new CKvQuadTree;
  m_pQuadTree->Create(minX, minY, maxX, maxY, G_cCADPlatOption.m_nQuadTreeDepth,
                      G_cCADPlatOption.m_fQuadTreeRatio);
  m_pQuadTree->m_nCount = 0;
  m_dMinX = minX;
  m_dMinY = minY;
  m_dMaxX = maxX;
  m_dMaxY = maxY;
  // Vertices added before the tree existed must still be found (and must stay inside the box).
  for (sVertex* v : m_aVertex) {
    m_pQuadTree->Insert(v, v->x - 1.0, v->y - 1.0, v->x + 1.0, v->y + 1.0);
    ++m_pQuadTree->m_nCount;
    m_dMaxX = std::max(m_dMaxX, v->x);
    m_dMinX = std::min(m_dMinX, v->x);
    m_dMaxY = std::max(m_dMaxY, v->y);
    m_dMinY = std::min(m_dMinY, v->y);
  }
  return 1;
}

int CKvEasyMesh_ScaPt::Add_Edge_YS(double x1, double y1, double x2, double y2) {
  return Add_Edge_YS(x1, y1, 0.0, 0.0, x2, y2, 0.0, 0.0);
}

int CKvEasyMesh_ScaPt::Add_Edge_YS(double x1, double y1, double x2, double y2, double z) {
  return Add_Edge_YS(x1, y1, z, z, x2, y2, z, z);
}

int CKvEasyMesh_ScaPt::Add_Edge_YS(double x1, double y1, double z1, double x2, double y2, double z2) {
  return Add_Edge_YS(x1, y1, z1, z2, x2, y2, z1, z2);
}

int CKvEasyMesh_ScaPt::Add_Edge_YS(double x1, double y1, double z1, double z2, double x2, double y2, double a1,
                                   double a2) {
  if (widgetry::get_dist(x1, y1, x2, y2) < kMergeDistance) return -1;
  const int n1 = Add_Vertex(x1, y1, z1, a1);
  const int n2 = Add_Vertex(x2, y2, z2, a2);
  m_aSeg.push_back(new sSeg{n1, n2, x1, x2, y1, y2});
  return static_cast<int>(m_aSeg.size()) - 1;
}

// ---- accessors -------------------------------------------------------------------------------------

LONG CKvEasyMesh_ScaPt::NumOfTriangels() const { return static_cast<LONG>(m_aTri.size()); }

void CKvEasyMesh_ScaPt::Get_Triangles_Vertex(LONG i, int& a, int& b, int& c) const {
  if (i < 0 || static_cast<size_t>(i) >= m_aTri.size() || m_aTri[static_cast<size_t>(i)] == nullptr) return;
  const sTriangle* t = m_aTri[static_cast<size_t>(i)];
  a = t->n[0];
  b = t->n[1];
  c = t->n[2];
}

void CKvEasyMesh_ScaPt::Get_Triangles_Vertex(LONG i, double& x1, double& y1, double& x2, double& y2, double& x3,
                                             double& y3) const {
  if (i < 0 || static_cast<size_t>(i) >= m_aTri.size() || m_aTri[static_cast<size_t>(i)] == nullptr) return;
  const sTriangle* t = m_aTri[static_cast<size_t>(i)];
  const sVertex* v[3] = {m_aVertex[static_cast<size_t>(t->n[0])], m_aVertex[static_cast<size_t>(t->n[1])],
                         m_aVertex[static_cast<size_t>(t->n[2])]};
  x1 = v[0]->x, y1 = v[0]->y;
  x2 = v[1]->x, y2 = v[1]->y;
  x3 = v[2]->x, y3 = v[2]->y;
}

void CKvEasyMesh_ScaPt::Get_Vertex(LONG i, double& x, double& y) const {
  if (i < 0 || static_cast<size_t>(i) >= m_aVertex.size()) return;
  const sVertex* v = m_aVertex[static_cast<size_t>(i)];
  x = v->x;
  y = v->y;
}

void CKvEasyMesh_ScaPt::Get_Vertex(LONG i, double& x, double& y, double& z) const {
  if (i < 0 || static_cast<size_t>(i) >= m_aVertex.size()) return;
  const sVertex* v = m_aVertex[static_cast<size_t>(i)];
  x = v->x;
  y = v->y;
  z = v->z;
}

void CKvEasyMesh_ScaPt::Get_Vertex(LONG i, double& x, double& y, double& z, double& attr) const {
  if (i < 0 || static_cast<size_t>(i) >= m_aVertex.size()) return;
  const sVertex* v = m_aVertex[static_cast<size_t>(i)];
  x = v->x;
  y = v->y;
  z = v->z;
  attr = v->fAttr;
}

// ---- triangulation ---------------------------------------------------------------------------------

bool CKvEasyMesh_ScaPt::IsLiveTriangle(int t) const {
  return t >= 0 && static_cast<size_t>(t) < m_aTri.size() && m_aTri[static_cast<size_t>(t)] != nullptr;
}

void CKvEasyMesh_ScaPt::DeleteTriangle(int t) {
  assert(IsLiveTriangle(t));
  delete m_aTri[static_cast<size_t>(t)];
  m_aTri[static_cast<size_t>(t)] = nullptr;
}

void CKvEasyMesh_ScaPt::DeleteAllTriangles() {
  for (sTriangle* t : m_aTri) delete t;
  m_aTri.clear();
}

void CKvEasyMesh_ScaPt::ClearTopology() {
  for (sEdge* e : m_aEdge) delete e;
  m_aEdge.clear();
  m_mapEdge.clear();
  for (sVertex* v : m_aVertex) v->aTri.clear();
  for (sTriangle* t : m_aTri) {
    if (t != nullptr) t->e[0] = t->e[1] = t->e[2] = -1;
  }
}

void CKvEasyMesh_ScaPt::Translate(double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) return;
  for (sVertex* v : m_aVertex) {
    v->x += dx;
    v->y += dy;
  }
  for (sSeg* s : m_aSeg) {
    s->x1 += dx;
    s->x2 += dx;
    s->y1 += dy;
    s->y2 += dy;
  }
  m_dMaxX += dx;
  m_dMinX += dx;
  m_dMaxY += dy;
  m_dMinY += dy;
}

/// The live triangles of a Bowyer-Watson run, kept by the boxes of their circumcircles in a grid over the
/// vertices' bounding box: an insertion tests only the triangles whose circle may hold the new vertex,
/// not every triangle. Each box is widened beyond what the rounding of the in-circle test can reach, so
/// every triangle that test would take is found. Triangles are numbered in the order they are made; the
/// run's triangle list is in that order too (deleted ones drop out, new ones go to its end).
struct CKvEasyMesh_ScaPt::CircleIndex {
  struct Entry {
    sTriangle* tri;
    double lo[2], hi[2];  ///< the widened box of its circumcircle
    bool alive;
  };
  /// A box over more than this many cells is kept in the list every insertion scans.
  static constexpr std::size_t kWideCells = 64;

  std::vector<Entry> entries;           ///< by number
  std::size_t live = 0;                 ///< triangles not deleted
  std::vector<std::vector<int>> cells;  ///< numbers of the triangles whose box meets each cell
  std::vector<int> wide;                ///< numbers of the triangles whose box meets many cells
  std::vector<int> found;               ///< Near's answer
  double x0, y0, cellX, cellY;
  int side;

  CircleIndex(double minX, double minY, double maxX, double maxY, int n)
      : x0(minX), y0(minY), side(std::max(1, static_cast<int>(std::sqrt(n / 2.0)))) {
    cellX = maxX > minX ? (maxX - minX) / side : 1.0;
    cellY = maxY > minY ? (maxY - minY) / side : 1.0;
    cells.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  }

  /// The cell row or column of v along an axis, clamped to the grid.
  int CellOf(double v, double origin, double size) const {
    const double c = std::floor((v - origin) / size);
    return static_cast<int>(std::min(static_cast<double>(side - 1), std::max(0.0, c)));
  }

  /// Numbers the triangle, alive, and files it by its circle's box. A triangle whose corners span no
  /// circle, or whose circle is not finite, never holds a vertex for the in-circle test: it is not filed.
  void Add(sTriangle* t, const std::vector<sVertex*>& vertices) {
    const int number = static_cast<int>(entries.size());
    entries.push_back(Entry{t, {0.0, 0.0}, {0.0, 0.0}, true});
    ++live;
    const sVertex *a = vertices[static_cast<std::size_t>(t->n[0])], *b = vertices[static_cast<std::size_t>(t->n[1])],
                  *c = vertices[static_cast<std::size_t>(t->n[2])];
    // The circle as the in-circle test works it out, relative to the first corner.
    double ux, uy, r2;
    if (!CGeoVertex::Circle3P(a->x, a->y, b->x, b->y, c->x, c->y, ux, uy, r2)) return;
    const double r = std::sqrt(r2);
    // Far beyond the test's band (1e-10 of the squared radius) and the rounding of its differences.
    const double margin = 1e-6 * (r + std::fabs(ux) + std::fabs(uy)) + 1e-9 * (std::fabs(a->x) + std::fabs(a->y) + 1.0);
    Entry& e = entries.back();
    e.lo[0] = a->x + ux - r - margin, e.hi[0] = a->x + ux + r + margin;
    e.lo[1] = a->y + uy - r - margin, e.hi[1] = a->y + uy + r + margin;
    if (!std::isfinite(e.lo[0]) || !std::isfinite(e.hi[0]) || !std::isfinite(e.lo[1]) || !std::isfinite(e.hi[1])) return;
    const int i0 = CellOf(e.lo[0], x0, cellX), i1 = CellOf(e.hi[0], x0, cellX);
    const int j0 = CellOf(e.lo[1], y0, cellY), j1 = CellOf(e.hi[1], y0, cellY);
    if (static_cast<std::size_t>(i1 - i0 + 1) * static_cast<std::size_t>(j1 - j0 + 1) > kWideCells) {
      wide.push_back(number);
      return;
    }
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(side) + static_cast<std::size_t>(j)].push_back(number);
  }

  void Remove(int number) {
    entries[static_cast<std::size_t>(number)].alive = false;
    --live;
  }

  /// The numbers of the live triangles whose box holds (x, y), latest made first. Deleted triangles
  /// leave the lists looked through.
  const std::vector<int>& Near(double x, double y) {
    found.clear();
    auto take = [&](std::vector<int>& list) {
      std::size_t kept = 0;
      for (const int number : list) {
        const Entry& e = entries[static_cast<std::size_t>(number)];
        if (!e.alive) continue;
        list[kept++] = number;
        if (x >= e.lo[0] && x <= e.hi[0] && y >= e.lo[1] && y <= e.hi[1]) found.push_back(number);
      }
      list.resize(kept);
    };
    take(wide);
    take(cells[static_cast<std::size_t>(CellOf(x, x0, cellX)) * static_cast<std::size_t>(side) +
               static_cast<std::size_t>(CellOf(y, y0, cellY))]);
    std::sort(found.begin(), found.end(), std::greater<int>());
    return found;
  }
};

int CKvEasyMesh_ScaPt::Delaunay() {
  ClearTopology();  // nothing of an earlier run leaks into this one
  LocalFrame frame(*this);

  BreakEdgeYS();
  DeleteAllTriangles();

  const int n = static_cast<int>(m_aVertex.size());
  if (n < 3) return 0;
  if (n == 3) {
    const sVertex *v0 = m_aVertex[0], *v1 = m_aVertex[1], *v2 = m_aVertex[2];
    const double area = widgetry::area_tri(v0->x, v0->y, v1->x, v1->y, v2->x, v2->y);
    if (std::fabs(area) < kMergeDistance) return 0;
    m_aTri.push_back(area > 0.0 ? new sTriangle{{2, 1, 0}, {-1, -1, -1}} : new sTriangle{{0, 1, 2}, {-1, -1, -1}});
    return 1;
  }

  // The triangles' circles are filed over the vertices' bounding box (the super-triangle's corners lie
  // outside it, and no vertex is inserted there).
  CircleIndex circles(m_dMinX, m_dMinY, m_dMaxX, m_dMaxY, n);
  // Super-triangle around the bounding box; its corners are clockwise.
  const double g = std::max(m_dMaxX - m_dMinX, m_dMaxY - m_dMinY);
  const double cx = (m_dMaxX + m_dMinX) / 2, cy = (m_dMaxY + m_dMinY) / 2;
  Insert_NewVertex(cx - 2 * g, cy - g);
  Insert_NewVertex(cx, cy + 2 * g);
  Insert_NewVertex(cx + 2 * g, cy - g);
  circles.Add(new sTriangle{{n, n + 1, n + 2}, {-1, -1, -1}}, m_aVertex);

  const size_t guard = static_cast<size_t>(s_nGuardFactor) * static_cast<size_t>(n);
  bool complete = true;
  for (int i = 0; i < n; ++i) {
    if (circles.live >= guard) {
      complete = false;
      break;
    }
    Insert_Pt_IntoMesh(i, circles);
  }
  // The triangles left, in the order they were made.
  for (const CircleIndex::Entry& e : circles.entries)
    if (e.alive) m_aTri.push_back(e.tri);

  // Drop the super-triangle's corners and every triangle that uses one, keeping the order of the rest.
  size_t kept = 0;
  for (sTriangle* t : m_aTri) {
    if (t->n[0] >= n || t->n[1] >= n || t->n[2] >= n) {
      delete t;
    } else {
      m_aTri[kept++] = t;
    }
  }
  m_aTri.resize(kept);
  for (size_t i = static_cast<size_t>(n); i < m_aVertex.size(); ++i) delete m_aVertex[i];
  m_aVertex.resize(static_cast<size_t>(n));

  if (!complete) {
    // Vertices are missing and the triangles may overlap: report failure and leave no triangles, so that
    // callers testing either the result or the count see it.
    DeleteAllTriangles();
    return 0;
  }
  // Nearly collinear points have circles far beyond the super-triangle, whose corners then take the
  // triangles that should join them: triangles go missing with the corners, and vertices with them. Where
  // a vertex is left out the quality mesher makes the triangulation again, whole. (A triangle on the hull that goes
  // missing without a vertex is left so: the linking of boreholes has always been made without it.)
  if (!IsWhole(false)) {
    DeleteAllTriangles();
    if (!TriangulateExactly() || !IsWhole(true)) {
      DeleteAllTriangles();
      return 0;
    }
  }

  if (!m_aSeg.empty()) {
    FormToPo();
    for (size_t s = 0; s < m_aSeg.size(); ++s) DealYueShuBian(static_cast<int>(s));
  }

  // Close up the slots of deleted triangles; edge records and incident lists would now point at the wrong
  // triangles, so they are dropped.
  kept = 0;
  for (sTriangle* t : m_aTri) {
    if (t != nullptr) m_aTri[kept++] = t;
  }
  m_aTri.resize(kept);
  ClearTopology();
  return 1;
}

void CKvEasyMesh_ScaPt::Insert_Pt_IntoMesh(int i, CircleIndex& circles) {
  const sVertex* p = m_aVertex[static_cast<size_t>(i)];
  std::vector<std::pair<int, int>> edges;
  // The triangles whose circle holds the vertex (or passes through it), latest made first.
  for (const int number : circles.Near(p->x, p->y)) {
    sTriangle* tri = circles.entries[static_cast<size_t>(number)].tri;
    const sVertex *a = m_aVertex[static_cast<size_t>(tri->n[0])], *b = m_aVertex[static_cast<size_t>(tri->n[1])],
                  *c = m_aVertex[static_cast<size_t>(tri->n[2])];
    if (CGeoVertex::IsPtIn3PCircle(p->x, p->y, a->x, a->y, b->x, b->y, c->x, c->y) >= 0) {
      edges.emplace_back(tri->n[0], tri->n[1]);
      edges.emplace_back(tri->n[1], tri->n[2]);
      edges.emplace_back(tri->n[2], tri->n[0]);
      circles.Remove(number);
      delete tri;
    }
  }

  // An edge shared by two deleted triangles lies inside the cavity: both copies go. The outer edges keep
  // their direction, so the new triangles stay clockwise.
  std::unordered_map<uint64_t, int> uses;
  for (const auto& e : edges) ++uses[PairKey(e.first, e.second)];
  for (const auto& e : edges) {
    if (uses[PairKey(e.first, e.second)] == 1) circles.Add(new sTriangle{{e.first, e.second, i}, {-1, -1, -1}}, m_aVertex);
  }
}

// ---- whole triangulations --------------------------------------------------------------------------------

/// Whether every vertex is a corner and every triangle runs clockwise; with `hull`, also whether they
/// cover the vertices' convex hull once (CheckPlanCoverage).
bool CKvEasyMesh_ScaPt::IsWhole(bool hull) const {
  if (m_aTri.empty()) return false;
  std::vector<double> plan;
  plan.reserve(2 * m_aVertex.size());
  for (const sVertex* v : m_aVertex) plan.insert(plan.end(), {v->x, v->y});
  std::vector<int32_t> corners;
  corners.reserve(3 * m_aTri.size());
  for (const sTriangle* t : m_aTri)
    if (t != nullptr) corners.insert(corners.end(), {t->n[0], t->n[1], t->n[2]});
  const PlanCoverage coverage = CheckPlanCoverage(plan.data(), m_aVertex.size(), corners.data(), corners.size(), hull);
  return coverage.leftOut == 0 && coverage.turned == 0 && (!hull || coverage.covered);
}

/// The triangles made again by the quality mesher's Delaunay triangulation of the vertices alone, with
/// exact orientation and in-circle tests (nearly collinear points are what the insertion failed on) and only
/// equal positions taken as duplicates (the vertices are kMergeDistance apart already). \return false when
/// it made no triangle (the vertices lie on one line)
bool CKvEasyMesh_ScaPt::TriangulateExactly() {
  const int n = static_cast<int>(m_aVertex.size());
  if (n < 3) return false;
  // The plan positions stay ours: the mesher only reads them, and is given back no pointer to free.
  std::vector<double> plan(2 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    plan[2 * static_cast<size_t>(i)] = m_aVertex[static_cast<size_t>(i)]->x;
    plan[2 * static_cast<size_t>(i) + 1] = m_aVertex[static_cast<size_t>(i)]->y;
  }
  std::vector<int32_t> corners;
  if (!TriangulatePlanExactly(plan.data(), n, corners)) return false;
  for (size_t k = 0; k + 2 < corners.size(); k += 3)
    m_aTri.push_back(new sTriangle{{corners[k], corners[k + 1], corners[k + 2]}, {-1, -1, -1}});
  return !m_aTri.empty();
}

// ---- crossing constraint segments ------------------------------------------------------------------

void CKvEasyMesh_ScaPt::BreakEdgeYS() {
  size_t i = 0;
  while (i < m_aSeg.size()) {
    bool split = false;
    for (size_t j = i + 1; j < m_aSeg.size() && !split; ++j) split = BreakSeg(static_cast<int>(i), static_cast<int>(j));
    if (!split) ++i;  // after a split position i holds the former successor and is scanned again
  }
}

bool CKvEasyMesh_ScaPt::BreakSeg(int i, int j) {
  const sSeg s1 = *m_aSeg[static_cast<size_t>(i)];
  const sSeg s2 = *m_aSeg[static_cast<size_t>(j)];
  if (s1.n1 == s2.n1 || s1.n1 == s2.n2 || s1.n2 == s2.n1 || s1.n2 == s2.n2) return false;
  float fx = 0.0f, fy = 0.0f;
  if (!SegmentsMeet(s1.x1, s1.y1, s1.x2, s1.y2, s2.x1, s2.y1, s2.x2, s2.y2, &fx, &fy)) return false;
  const double px = fx, py = fy;

  // Value at the crossing, interpolated along the first segment between the means of its ends' elevation
  // and attribute.
  const sVertex* a = m_aVertex[static_cast<size_t>(s1.n1)];
  const sVertex* b = m_aVertex[static_cast<size_t>(s1.n2)];
  const double m1 = (a->z + a->fAttr) / 2, m2 = (b->z + b->fAttr) / 2;
  const double len = widgetry::get_dist(s1.x1, s1.y1, s1.x2, s1.y2);
  const double v = len > 0.0 ? m1 + widgetry::get_dist(px, py, s1.x1, s1.y1) * (m2 - m1) / len : m1;
  const int p = Add_Vertex(px, py, v);

  delete m_aSeg[static_cast<size_t>(j)];
  m_aSeg.erase(m_aSeg.begin() + j);
  m_aSeg.push_back(new sSeg{s2.n1, p, s2.x1, px, s2.y1, py});
  m_aSeg.push_back(new sSeg{p, s2.n2, px, s2.x2, py, s2.y2});
  m_aSeg.push_back(new sSeg{s1.n1, p, s1.x1, px, s1.y1, py});
  m_aSeg.push_back(new sSeg{p, s1.n2, px, s1.x2, py, s1.y2});
  delete m_aSeg[static_cast<size_t>(i)];
  m_aSeg.erase(m_aSeg.begin() + i);
  return true;
}

// ---- constraint recovery ---------------------------------------------------------------------------

void CKvEasyMesh_ScaPt::FormToPo() {
  for (size_t t = 0; t < m_aTri.size(); ++t) {
    sTriangle* tri = m_aTri[t];
    if (tri == nullptr) continue;
    const int ti = static_cast<int>(t);
    for (int k = 0; k < 3; ++k) m_aVertex[static_cast<size_t>(tri->n[k])]->aTri.push_back(ti);
    for (int k = 0; k < 3; ++k) tri->e[k] = AddEdge(tri->n[k], tri->n[(k + 1) % 3], ti);
  }
}

int CKvEasyMesh_ScaPt::AddEdge(int a, int b, int t) {
  const uint64_t key = PairKey(a, b);
  const auto found = m_mapEdge.find(key);
  if (found != m_mapEdge.end()) {
    sEdge* e = m_aEdge[static_cast<size_t>(found->second)];
    if (e->a == a) {
      e->nTriAB = t;
    } else {
      e->nTriBA = t;
    }
    return found->second;
  }
  const int index = static_cast<int>(m_aEdge.size());
  m_aEdge.push_back(new sEdge{a, b, t, -1});
  m_mapEdge.emplace(key, index);
  return index;
}

int CKvEasyMesh_ScaPt::FindNextTri(int edge, int tri, double x1, double y1, double x2, double y2) {
  if (edge < 0 || tri < 0 || static_cast<size_t>(edge) >= m_aEdge.size()) return -1;
  sEdge* e = m_aEdge[static_cast<size_t>(edge)];
  const sVertex* a = m_aVertex[static_cast<size_t>(e->a)];
  const sVertex* b = m_aVertex[static_cast<size_t>(e->b)];
  if (!SegmentsMeet(x1, y1, x2, y2, a->x, a->y, b->x, b->y)) return -1;
  int next = -1;
  if (e->nTriAB == tri) {
    e->nTriAB = -1;
    next = e->nTriBA;
  } else if (e->nTriBA == tri) {
    e->nTriBA = -1;
    next = e->nTriAB;
  }
  if (!IsLiveTriangle(next)) return -1;
  if (IsLiveTriangle(tri)) DeleteTriangle(tri);
  return next;
}

void CKvEasyMesh_ScaPt::DealYueShuBian(int s) {
  const sSeg seg = *m_aSeg[static_cast<size_t>(s)];
  const int A = seg.n1, B = seg.n2;
  if (A == B) return;  // a piece of zero length has nothing to force

  CBase_SGT* debug = nullptr;
  if (m_bDebugDxf != 0) {
    debug = new CBase_SGT;
    debug->New_MemDxf();
    DrawJieGuo(debug);
    debug->SetCurColor(3);
    debug->Draw_Pline(static_cast<float>(seg.x1 + m_dOriginX), static_cast<float>(seg.y1 + m_dOriginY),
                      static_cast<float>(seg.x2 + m_dOriginX), static_cast<float>(seg.y2 + m_dOriginY), 3.0f,
                      3.0f, 1.0f);
    debug->SetCurColor(1);
  }
  auto showTriangle = [&](const sTriangle* t) {
    if (debug == nullptr) return;
    DrawTriangleEdges(debug, t);
    Show_DXF(debug, 0, 0);
  };

  std::vector<int> left{A}, right{A};
  int cur = -1, entered = -1;
  bool unforced = false;
  const std::vector<int> around = m_aVertex[static_cast<size_t>(A)]->aTri;  // copied: deletions empty slots only
  for (int t : around) {
    if (!IsLiveTriangle(t)) continue;
    const sTriangle* T = m_aTri[static_cast<size_t>(t)];
    int k = -1;
    for (int c = 0; c < 3; ++c) {
      if (T->n[c] == A) k = c;
    }
    if (k < 0) continue;
    // The edge of T opposite A, as T runs it: T is clockwise, so w lies left of A->B and e right of it.
    const int opposite = T->e[(k + 1) % 3];
    const int w = T->n[(k + 1) % 3], e = T->n[(k + 2) % 3];
    if (w == B || e == B || w == A || e == A || opposite < 0) continue;
    showTriangle(T);
    const sVertex *vw = m_aVertex[static_cast<size_t>(w)], *ve = m_aVertex[static_cast<size_t>(e)];
    if (!SegmentsMeet(seg.x1, seg.y1, seg.x2, seg.y2, vw->x, vw->y, ve->x, ve->y)) continue;

    sEdge* rec = m_aEdge[static_cast<size_t>(opposite)];
    int next = -1;
    if (rec->nTriAB == t) {
      rec->nTriAB = -1;
      next = rec->nTriBA;
    } else if (rec->nTriBA == t) {
      rec->nTriBA = -1;
      next = rec->nTriAB;
    }
    if (!IsLiveTriangle(next)) {
      unforced = true;  // the segment leaves the hull here: it stays unforced
    } else {
      DeleteTriangle(t);
      left.push_back(w);
      right.push_back(e);
      cur = next;
      entered = opposite;
    }
    break;
  }

  if (cur >= 0) {
    // Walk across the triangles the segment passes through, collecting their corners left and right of it.
    auto appendEnds = [&](std::vector<int>& chain, int p, int q) {
      for (int u : {p, q}) {
        if (u != left.back() && u != right.back()) chain.push_back(u);
      }
    };
    for (;;) {
      const sTriangle* Q = m_aTri[static_cast<size_t>(cur)];
      int k = -1;
      for (int c = 0; c < 3; ++c) {
        if (Q->e[c] == entered) k = c;
      }
      if (k < 0) break;
      showTriangle(Q);
      const int n0 = Q->n[k], n1 = Q->n[(k + 1) % 3], V = Q->n[(k + 2) % 3];
      const int following = Q->e[(k + 1) % 3], preceding = Q->e[(k + 2) % 3];
      if (V == B) {
        DeleteTriangle(cur);
        break;
      }
      int next = FindNextTri(following, cur, seg.x1, seg.y1, seg.x2, seg.y2);
      if (next >= 0) {
        appendEnds(right, n1, V);
        cur = next;
        entered = following;
        continue;
      }
      next = FindNextTri(preceding, cur, seg.x1, seg.y1, seg.x2, seg.y2);
      if (next >= 0) {
        appendEnds(left, V, n0);
        cur = next;
        entered = preceding;
        continue;
      }
      break;  // cannot cross on: the walk stops here
    }
    left.push_back(B);
    right.push_back(B);
    TriPolyDelaunay(left, 1);
    TriPolyDelaunay(right, 0);
  }

  if (debug != nullptr) {
    if (cur >= 0 && !unforced) {
      auto drawChain = [&](const std::vector<int>& chain, int color) {
        debug->SetCurColor(color);
        for (size_t i = 0; i < chain.size(); ++i) {
          const sVertex* p = m_aVertex[static_cast<size_t>(chain[i])];
          const sVertex* q = m_aVertex[static_cast<size_t>(chain[(i + 1) % chain.size()])];
          debug->Draw_Line(static_cast<float>(p->x + m_dOriginX), static_cast<float>(p->y + m_dOriginY),
                           static_cast<float>(q->x + m_dOriginX), static_cast<float>(q->y + m_dOriginY), 1.0f);
        }
      };
      drawChain(left, 5);
      drawChain(right, 6);
      Show_DXF(debug, 0, 0);
    }
    delete debug;
  }
}

void CKvEasyMesh_ScaPt::TriPolyDelaunay(const std::vector<int>& chain, int left) {
  // Iterative form of the recursion on P0..Pm and Pm..P(k-1): ranges of the chain, first ranges first.
  std::vector<std::pair<int, int>> stack{{0, static_cast<int>(chain.size()) - 1}};
  while (!stack.empty()) {
    const auto [lo, hi] = stack.back();
    stack.pop_back();
    if (hi - lo + 1 < 3) continue;
    const int A = chain[static_cast<size_t>(lo)], B = chain[static_cast<size_t>(hi)];
    const sVertex *va = m_aVertex[static_cast<size_t>(A)], *vb = m_aVertex[static_cast<size_t>(B)];
    // The apex whose circle through A and B holds no other inner vertex: each later vertex inside the
    // current circle becomes the apex.
    int m = lo + 1;
    for (int j = lo + 2; j < hi; ++j) {
      const sVertex* vm = m_aVertex[static_cast<size_t>(chain[static_cast<size_t>(m)])];
      const sVertex* vj = m_aVertex[static_cast<size_t>(chain[static_cast<size_t>(j)])];
      if (IsPointInCircle3P(vj->x, vj->y, va->x, va->y, vm->x, vm->y, vb->x, vb->y) > 0) m = j;
    }
    const int P = chain[static_cast<size_t>(m)];
    sTriangle* tri = left != 0 ? new sTriangle{{A, P, B}, {-1, -1, -1}} : new sTriangle{{B, P, A}, {-1, -1, -1}};
    const int ti = static_cast<int>(m_aTri.size());
    m_aTri.push_back(tri);
    for (int k = 0; k < 3; ++k) tri->e[k] = AddEdge(tri->n[k], tri->n[(k + 1) % 3], ti);
    m_aVertex[static_cast<size_t>(A)]->aTri.push_back(ti);
    m_aVertex[static_cast<size_t>(P)]->aTri.push_back(ti);
    m_aVertex[static_cast<size_t>(B)]->aTri.push_back(ti);
    stack.emplace_back(m, hi);
    stack.emplace_back(lo, m);
  }
}

int CKvEasyMesh_ScaPt::IsPointInCircle3P(double px, double py, double x1, double y1, double x2, double y2,
                                         double x3, double y3) {
  const double s2 = x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1;
  const double s3 = x3 * x3 + y3 * y3 - x1 * x1 - y1 * y1;
  const double dx = 2 * (x3 - x1) * (y2 - y1) - 2 * (x2 - x1) * (y3 - y1);
  const double dy = 2 * (y3 - y1) * (x2 - x1) - 2 * (y2 - y1) * (x3 - x1);
  if (dx == 0.0 || dy == 0.0) return -1;  // collinear corners: no circle
  const double ux = (s3 * (y2 - y1) - s2 * (y3 - y1)) / dx;
  const double uy = (s3 * (x2 - x1) - s2 * (x3 - x1)) / dy;
  const double r = widgetry::get_dist(ux, uy, x1, y1);
  const double d = widgetry::get_dist(ux, uy, px, py);
  if (!std::isfinite(r) || !std::isfinite(d)) return -1;
  if (std::fabs(r - d) < kInCircleBand) return 0;
  return r <= d ? -1 : 1;
}

// ---- boundary ring ---------------------------------------------------------------------------------

void CKvEasyMesh_ScaPt::Get_OutLine(std::vector<int>& result) const {
  if (m_aTri.empty()) return;
  std::unordered_map<uint64_t, int> uses;
  for (const sTriangle* t : m_aTri) {
    if (t == nullptr) continue;
    for (int k = 0; k < 3; ++k) ++uses[PairKey(t->n[k], t->n[(k + 1) % 3])];
  }
  std::vector<std::pair<int, int>> edges;
  for (const sTriangle* t : m_aTri) {
    if (t == nullptr) continue;
    for (int k = 0; k < 3; ++k) {
      const int a = t->n[k], b = t->n[(k + 1) % 3];
      if (uses[PairKey(a, b)] == 1) edges.emplace_back(a, b);
    }
  }

  // Grows one end of the ring: `end` is the vertex at that end, `inner` its neighbour in the ring.
  auto grow = [&edges](std::vector<int>& ring, bool atBack) {
    for (;;) {
      const int c = atBack ? ring.back() : ring.front();
      const int p = atBack ? ring[ring.size() - 2] : ring[1];
      bool grew = false;
      for (size_t i = 0; i < edges.size();) {
        const int a = edges[i].first, b = edges[i].second;
        if ((a == c && b == p) || (a == p && b == c) || a == b) {
          edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        if (a == c || b == c) {
          const int x = a == c ? b : a;
          if (atBack) {
            ring.push_back(x);
          } else {
            ring.insert(ring.begin(), x);
          }
          edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
          grew = true;
          break;
        }
        ++i;
      }
      if (!grew) return;
    }
  };

  while (!edges.empty()) {
    const auto [a, b] = edges.front();
    edges.erase(edges.begin());
    if (a == b) continue;
    std::vector<int> ring{b, a};
    grow(ring, true);
    grow(ring, false);
    if (ring.size() > 2) {
      if (ring.front() == ring.back()) {
        ring.erase(ring.begin());
        result.insert(result.end(), ring.begin(), ring.end());
        return;
      }
      const auto first = std::find(ring.begin(), ring.end(), ring.back());
      std::vector<int> part(first, ring.end());
      if (part.size() > 2) {
        result.insert(result.end(), part.begin(), part.end());
        return;
      }
    }
  }
}

// ---- debug drawings --------------------------------------------------------------------------------

void CKvEasyMesh_ScaPt::DrawTriangleEdges(CBase_SGT* drawing, const sTriangle* t) const {
  for (int k = 0; k < 3; ++k) {
    const sVertex* p = m_aVertex[static_cast<size_t>(t->n[k])];
    const sVertex* q = m_aVertex[static_cast<size_t>(t->n[(k + 1) % 3])];
    drawing->Draw_Pline(static_cast<float>(p->x + m_dOriginX), static_cast<float>(p->y + m_dOriginY),
                        static_cast<float>(q->x + m_dOriginX), static_cast<float>(q->y + m_dOriginY), 1.0f, 1.0f,
                        1.0f);
  }
}

void CKvEasyMesh_ScaPt::DrawTiaoJian(CBase_SGT* drawing) const {
  if (drawing == nullptr) return;
  drawing->SetCurColor(1);
  for (const sVertex* v : m_aVertex) {
    drawing->Draw_Circle(static_cast<float>(v->x + m_dOriginX), static_cast<float>(v->y + m_dOriginY), 1.0f, 1.0f);
  }
  drawing->SetCurColor(2);
  for (const sSeg* s : m_aSeg) {
    drawing->Draw_Line(static_cast<float>(s->x1 + m_dOriginX), static_cast<float>(s->y1 + m_dOriginY),
                       static_cast<float>(s->x2 + m_dOriginX), static_cast<float>(s->y2 + m_dOriginY), 1.0f);
  }
}

void CKvEasyMesh_ScaPt::DrawTiaoJian(CDXF_3D* drawing) const {
  if (drawing == nullptr) return;
  drawing->SetCurColor(1);
  for (const sVertex* v : m_aVertex) {
    drawing->Draw_Circle(static_cast<float>(v->x + m_dOriginX), static_cast<float>(v->y + m_dOriginY),
                         static_cast<float>(v->z), 1.0f);
  }
  drawing->SetCurColor(2);
  for (const sSeg* s : m_aSeg) {
    const double z1 = m_aVertex[static_cast<size_t>(s->n1)]->z, z2 = m_aVertex[static_cast<size_t>(s->n2)]->z;
    drawing->Draw_Line(static_cast<float>(s->x1 + m_dOriginX), static_cast<float>(s->y1 + m_dOriginY),
                       static_cast<float>(z1), static_cast<float>(s->x2 + m_dOriginX),
                       static_cast<float>(s->y2 + m_dOriginY), static_cast<float>(z2));
  }
}

void CKvEasyMesh_ScaPt::DrawJieGuo(CBase_SGT* drawing) const {
  if (drawing == nullptr) return;
  for (const sTriangle* t : m_aTri) {
    if (t != nullptr) DrawTriangleEdges(drawing, t);
  }
  DrawTiaoJian(drawing);
}

void CKvEasyMesh_ScaPt::ShowTiaoJian() const {
  CBase_SGT* drawing = new CBase_SGT;
  drawing->New_MemDxf();
  DrawTiaoJian(drawing);
  Show_DXF(drawing, 0, 0);
  delete drawing;
}

void CKvEasyMesh_ScaPt::ShowJieGuo() const {
  CBase_SGT* drawing = new CBase_SGT;
  drawing->New_MemDxf();
  DrawJieGuo(drawing);
  Show_DXF(drawing, 0, 0);
  delete drawing;
}
