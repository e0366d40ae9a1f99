// Delaunay triangulation by incremental insertion into a large bounding triangle.
#include <cstdlib>
#include <vector>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {
// Corners of the bounding triangle, in multiples of the larger extent w.
constexpr double kBoxSideMargin = 50.0;    // left and right of the extent
constexpr double kBoxBottomMargin = 40.0;  // below the extent
constexpr double kBoxTopMargin = 60.0;     // above the extent
}  // namespace

void CTriMesher::BoundingBox() {
  if (m_verbose) tri_printf(3, "  Creating triangular bounding box.\n");
  double width = m_xmax - m_xmin;
  if (m_ymax - m_ymin > width) width = m_ymax - m_ymin;
  if (trirec::Equal(width, 0.0)) width = 1.0;
  const std::size_t bytes = static_cast<std::size_t>(m_points.m_itemBytes);
  m_infpoint1 = static_cast<double*>(CheckedMalloc(bytes));
  m_infpoint2 = static_cast<double*>(CheckedMalloc(bytes));
  m_infpoint3 = static_cast<double*>(CheckedMalloc(bytes));
  m_infpoint1[0] = m_xmin - kBoxSideMargin * width;
  m_infpoint1[1] = m_ymin - kBoxBottomMargin * width;
  m_infpoint2[0] = m_xmax + kBoxSideMargin * width;
  m_infpoint2[1] = m_ymin - kBoxBottomMargin * width;
  m_infpoint3[0] = 0.5 * (m_xmin + m_xmax);
  m_infpoint3[1] = m_ymax + kBoxTopMargin * width;
  TriEdge inftri;
  MakeTriangle(inftri);
  TRI_SETORG(inftri, m_infpoint1);
  TRI_SETDEST(inftri, m_infpoint2);
  TRI_SETAPEX(inftri, m_infpoint3);
  // Point location starts from outer space's neighbour.
  m_dummytri[0] = inftri.tri;
  if (m_verbose > 2) {
    tri_printf(3, "  Creating ");
    PrintTriangle(inftri);
  }
}

long CTriMesher::RemoveBox() {
  if (m_verbose) tri_printf(3, "  Removing triangular bounding box.\n");
  auto isBox = [this](const void* p) { return p == m_infpoint1 || p == m_infpoint2 || p == m_infpoint3; };
  auto touchesBox = [&](void** tri) { return isBox(tri[3]) || isBox(tri[4]) || isBox(tri[5]); };

  // First pass: every edge between a kept triangle and one that touches the box becomes a hull edge.
  long hullsize = 0;
  bool haveHullEdge = false;
  TriEdge hulledge{nullptr, 0};
  TriEdge t, across;
  m_triangles.TraversalInit();
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    if (touchesBox(t.tri)) continue;
    for (t.orient = 0; t.orient < 3; t.orient++) {
      TRI_SYM(t, across);
      if (across.tri == m_dummytri || !touchesBox(across.tri)) continue;
      TRI_DISSOLVE(t);
      hullsize++;
      if (!m_poly) {
        double* org = TRI_ORG(t);
        double* dest = TRI_DEST(t);
        if (PointMark(org) == 0) SetPointMark(org, 1);
        if (PointMark(dest) == 0) SetPointMark(dest, 1);
      }
      if (!haveHullEdge) {
        TRI_COPY(t, hulledge);
        haveHullEdge = true;
      }
    }
  }
  // Second pass: give back the triangles that touch the box.
  std::vector<void**> doomed;
  m_triangles.TraversalInit();
  for (void** tri = TriangleTraverse(); tri != nullptr; tri = TriangleTraverse()) {
    if (touchesBox(tri)) doomed.push_back(tri);
  }
  for (void** tri : doomed) TriangleDealloc(tri);
  m_dummytri[0] = haveHullEdge ? TRI_ENCODE(hulledge) : static_cast<void*>(m_dummytri);

  std::free(m_infpoint1);
  std::free(m_infpoint2);
  std::free(m_infpoint3);
  m_infpoint1 = nullptr;
  m_infpoint2 = nullptr;
  m_infpoint3 = nullptr;
  return hullsize;
}

long CTriMesher::IncrementalDelaunay() {
  BoundingBox();
  if (m_verbose) tri_printf(3, "  Incrementally inserting points.\n");
  m_points.TraversalInit();
  for (double* p = PointTraverse(); p != nullptr; p = PointTraverse()) {
    TriEdge starttri{nullptr, 0};
    if (InsertSite(p, starttri, nullptr, false, false) == DUPLICATEPOINT) {
      if (!m_quiet) {
        tri_printf(3, "Warning:  A duplicate point at (%.12g, %.12g) appeared and was ignored.\n", p[0], p[1]);
      }
    }
  }
  return RemoveBox();
}
