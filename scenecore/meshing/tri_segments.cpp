// Segment insertion of the triangulator: the input segments become shell edges of the mesh, found along
// existing edges (scouting), forced in by flipping the edges that cross them (digging a constrained edge,
// with a Delaunay repair of the polygons on both sides), or, with `s`, by recursive midpoint splitting.
// Without `p`, or with `c`, the convex hull is enclosed with segments.
#include <cmath>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {

/// Orientation values below this magnitude put a vertex on the segment's line in the direction search.
constexpr double kCollinearTolerance = 1e-7;
/// Marker of the shell edges that enclose the convex hull.
constexpr int kHullMarker = 1;
/// Word naming the input in the warnings about invalid segments.
constexpr char kInputWord[] = "input";

/// Scouting continuations counted since the current segment's insertion began (process-wide).
int g_scoutPasses = 0;

inline bool SamePoint(const double* a, const double* b) {
  return trirec::Equal(a[0], b[0]) && trirec::Equal(a[1], b[1]);
}

}  // namespace

int CTriMesher::ScoutPassCount() { return g_scoutPasses; }

void CTriMesher::ResetScoutPassCount() { g_scoutPasses = 0; }

int CTriMesher::FormSkeleton(const int* segmentlist, const int* segmentmarkerlist, int numberofsegments) {
  if (m_poly) {
    if (!m_quiet) tri_printf(3, "Inserting segments into Delaunay triangulation.\n");
    m_insegments = numberofsegments;
    if (numberofsegments > 0) {
      if (m_verbose) tri_printf(3, "  Inserting PSLG segments.\n");
      // Points outside every triangle (dropped duplicates) keep a null map word: they are located.
      m_points.TraversalInit();
      for (double* p = PointTraverse(); p != nullptr; p = PointTraverse()) SetPointToTri(p, nullptr);
      MakePointMap();
    }
    for (int i = 1; i <= numberofsegments; i++) {
      const int end1 = segmentlist[2 * (i - 1)];
      const int end2 = segmentlist[2 * (i - 1) + 1];
      const int boundmarker = segmentmarkerlist != nullptr ? segmentmarkerlist[i - 1] : 0;
      if ((end1 < m_firstnumber) || (end1 >= m_firstnumber + m_inpoints)) {
        if (!m_quiet) tri_printf(3, "Warning:  Invalid first endpoint of segment %d in %s.\n", i, kInputWord);
        continue;
      }
      if ((end2 < m_firstnumber) || (end2 >= m_firstnumber + m_inpoints)) {
        if (!m_quiet) tri_printf(3, "Warning:  Invalid second endpoint of segment %d in %s.\n", i, kInputWord);
        continue;
      }
      double* endpoint1 = GetPoint(end1);
      double* endpoint2 = GetPoint(end2);
      if (SamePoint(endpoint1, endpoint2)) {
        if (!m_quiet) tri_printf(3, "Warning:  Endpoints of segment %d are coincident in %s.\n", i, kInputWord);
        continue;
      }
      if (InsertSegment(endpoint1, endpoint2, boundmarker) == TRI_INTERNAL_ERROR) return TRI_INTERNAL_ERROR;
    }
  } else {
    m_insegments = 0;
  }
  if (m_convex || !m_poly) {
    if (m_verbose) tri_printf(3, "  Enclosing convex hull with segments.\n");
    MarkHull();
  }
  return 1;
}

void CTriMesher::MarkHull() {
  // Outer space holds a handle on a hull edge; walk the hull counterclockwise from there.
  TriEdge hulltri, nexttri, starttri;
  hulltri.tri = m_dummytri;
  hulltri.orient = 0;
  TRI_SYMSELF(hulltri);
  TRI_COPY(hulltri, starttri);
  do {
    InsertShellEdge(hulltri, kHullMarker);
    // The next hull edge: rotate clockwise about the hull edge's destination until outer space.
    TRI_LNEXTSELF(hulltri);
    TRI_OPREV(hulltri, nexttri);
    while (nexttri.tri != m_dummytri) {
      TRI_COPY(nexttri, hulltri);
      TRI_OPREV(hulltri, nexttri);
    }
  } while (!TRI_EQUAL(hulltri, starttri));
}

bool CTriMesher::FindSegmentEnd(double* endpoint, TriEdge& searchtri) {
  // The point-to-triangle map names a triangle that had the point as its origin; flips may have moved
  // it since, and then the point is located from a hull edge.
  void* encoded = reinterpret_cast<void*>(PointToTri(endpoint));
  if (encoded != nullptr) {
    TRI_DECODE(encoded, searchtri);
    if (TRI_ORG(searchtri) == endpoint) return true;
  }
  searchtri.tri = m_dummytri;
  searchtri.orient = 0;
  TRI_SYMSELF(searchtri);
  if (Locate(endpoint, searchtri) != ONVERTEX) {
    tri_printf(3, "Internal error in insertsegment():  Unable to locate PSLG point\n");
    tri_printf(3, "  (%.12g, %.12g) in triangulation.\n", endpoint[0], endpoint[1]);
    return false;
  }
  return true;
}

int CTriMesher::InsertSegment(double* endpoint1, double* endpoint2, int newmark) {
  if (m_verbose > 1) {
    tri_printf(3, "  Connecting (%.12g, %.12g) to (%.12g, %.12g).\n", endpoint1[0], endpoint1[1], endpoint2[0],
               endpoint2[1]);
  }
  // The pass limit bounds the continuations of this segment alone.
  ResetScoutPassCount();

  TriEdge searchtri1, searchtri2;
  if (!FindSegmentEnd(endpoint1, searchtri1)) return TRI_INTERNAL_ERROR;
  TRI_COPY(searchtri1, m_recenttri);
  int result = ScoutSegment(searchtri1, endpoint2, newmark);
  if (result != 0) return result;  // done, or failed
  // Scouting may have walked along collinear vertices: the first end is where it stopped.
  endpoint1 = TRI_ORG(searchtri1);

  if (!FindSegmentEnd(endpoint2, searchtri2)) return TRI_INTERNAL_ERROR;
  TRI_COPY(searchtri2, m_recenttri);
  result = ScoutSegment(searchtri2, endpoint1, newmark);
  if (result != 0) return result;
  endpoint2 = TRI_ORG(searchtri2);

  if (m_splitseg) return ConformingEdge(endpoint1, endpoint2, newmark);
  return ConstrainedEdge(searchtri1, endpoint2, newmark);
}

int CTriMesher::ScoutSegment(TriEdge& searchtri, double* endpoint2, int newmark) {
  while (true) {
    const FindDirectionResult collinear = FindDirection(searchtri, endpoint2);
    if (collinear == WALKEDOFF) return TRI_INTERNAL_ERROR;
    double* rightpoint = TRI_DEST(searchtri);
    double* leftpoint = TRI_APEX(searchtri);
    if (SamePoint(leftpoint, endpoint2) || SamePoint(rightpoint, endpoint2)) {
      // The segment is already an edge of the mesh.
      if (SamePoint(leftpoint, endpoint2)) TRI_LPREVSELF(searchtri);
      InsertShellEdge(searchtri, newmark);
      return 1;
    }
    if (collinear == LEFTCOLLINEAR) {
      // The segment runs along the left edge to a vertex on it: continue from that vertex.
      TRI_LPREVSELF(searchtri);
      InsertShellEdge(searchtri, newmark);
    } else if (collinear == RIGHTCOLLINEAR) {
      InsertShellEdge(searchtri, newmark);
      TRI_LNEXTSELF(searchtri);
    } else {
      TriEdge crosstri;
      ShellEdge crossedge;
      TRI_LNEXT(searchtri, crosstri);
      TRI_TSPIVOT(crosstri, crossedge);
      if (crossedge.sh == m_dummysh) return 0;  // an ordinary edge crosses the segment: dig
      // Another segment crosses this one: split both at the crossing and continue from it.
      if (SegmentIntersection(crosstri, crossedge, endpoint2) == TRI_INTERNAL_ERROR) return TRI_INTERNAL_ERROR;
      TRI_COPY(crosstri, searchtri);
      InsertShellEdge(searchtri, newmark);
    }
    g_scoutPasses++;
    if (g_scoutPasses > m_nPassLimit) return TRI_INTERNAL_ERROR;
  }
}

CTriMesher::FindDirectionResult CTriMesher::FindDirection(TriEdge& searchtri, const double* endpoint) {
  double* startpoint = TRI_ORG(searchtri);
  double* rightpoint = TRI_DEST(searchtri);
  double* leftpoint = TRI_APEX(searchtri);
  double leftccw = Ccw(endpoint, startpoint, leftpoint);
  bool leftflag = leftccw > 0.0;
  double rightccw = Ccw(startpoint, endpoint, rightpoint);
  bool rightflag = rightccw > 0.0;
  if (leftflag && rightflag) {
    // The segment points away from this triangle: turn toward the side where a triangle lies.
    TriEdge checktri;
    TRI_ONEXT(searchtri, checktri);
    if (checktri.tri == m_dummytri) {
      leftflag = false;
    } else {
      rightflag = false;
    }
  }
  while (leftflag) {
    // Rotate counterclockwise about the start.
    TRI_ONEXTSELF(searchtri);
    if (searchtri.tri == m_dummytri) return WALKEDOFF;
    leftpoint = TRI_APEX(searchtri);
    rightccw = leftccw;
    leftccw = Ccw(endpoint, startpoint, leftpoint);
    leftflag = leftccw > 0.0;
  }
  while (rightflag) {
    // Rotate clockwise about the start.
    TRI_OPREVSELF(searchtri);
    if (searchtri.tri == m_dummytri) return WALKEDOFF;
    rightpoint = TRI_DEST(searchtri);
    leftccw = rightccw;
    rightccw = Ccw(startpoint, endpoint, rightpoint);
    rightflag = rightccw > 0.0;
  }
  if (std::fabs(leftccw) < kCollinearTolerance) return LEFTCOLLINEAR;
  if (std::fabs(rightccw) < kCollinearTolerance) return RIGHTCOLLINEAR;
  return WITHIN;
}

int CTriMesher::SegmentIntersection(TriEdge& splittri, ShellEdge& splitshelle, const double* endpoint2) {
  // The handle's edge is the crossed shell edge; its apex is the start of the segment being inserted.
  double* endpoint1 = TRI_APEX(splittri);
  double* torg = TRI_ORG(splittri);
  double* tdest = TRI_DEST(splittri);
  const double tx = tdest[0] - torg[0];
  const double ty = tdest[1] - torg[1];
  const double ex = endpoint2[0] - endpoint1[0];
  const double ey = endpoint2[1] - endpoint1[1];
  const double etx = torg[0] - endpoint2[0];
  const double ety = torg[1] - endpoint2[1];
  const double denom = ty * ex - tx * ey;
  if (denom == 0.0) {
    tri_printf(3, "Internal error in segmentintersection():");
    tri_printf(3, "  Attempt to find intersection of parallel segments.\n");
    return TRI_INTERNAL_ERROR;
  }
  const double split = (ey * etx - ex * ety) / denom;

  double* newpoint = static_cast<double*>(PoolAlloc(m_points));
  for (int i = 0; i < 2 + m_nextras; i++) newpoint[i] = torg[i] + split * (tdest[i] - torg[i]);
  SetPointMark(newpoint, SH_MARK(splitshelle));
  if (m_poly) SetPointToTri(newpoint, nullptr);
  if (m_verbose > 1) {
    tri_printf(3, "  Splitting edge (%.12g, %.12g) (%.12g, %.12g) at (%.12g, %.12g).\n", torg[0], torg[1], tdest[0],
               tdest[1], newpoint[0], newpoint[1]);
  }
  if (InsertSite(newpoint, splittri, &splitshelle, false, false) != SUCCESSFULPOINT) {
    tri_printf(3, "Internal error in segmentintersection():\n");
    tri_printf(3, "  Failure to split a segment.\n");
    return TRI_INTERNAL_ERROR;
  }
  if (m_steinerleft > 0) m_steinerleft--;

  // Turn the handle onto the edge from the crossing point back to the segment's start.
  if (FindDirection(splittri, endpoint1) == WALKEDOFF) return TRI_INTERNAL_ERROR;
  double* rightpoint = TRI_DEST(splittri);
  double* leftpoint = TRI_APEX(splittri);
  if ((leftpoint[0] == endpoint1[0]) && (leftpoint[1] == endpoint1[1])) {
    TRI_ONEXTSELF(splittri);
  } else if ((rightpoint[0] != endpoint1[0]) || (rightpoint[1] != endpoint1[1])) {
    tri_printf(3, "Internal error in segmentintersection():\n");
    tri_printf(3, "  Topological inconsistency after splitting a segment.\n");
    return TRI_INTERNAL_ERROR;
  }
  return 1;
}

bool CTriMesher::DelaunayFixupStep(TriEdge& fixuptri, bool leftside, TriEdge& fartri) {
  // The edge opposite the handle's origin: flip it when it is not a segment, the vertex it would pivot
  // on is convex, and the edge is not locally Delaunay or the far triangle is inverted.
  TriEdge neartri;
  TRI_LNEXT(fixuptri, neartri);
  TRI_SYM(neartri, fartri);
  if (fartri.tri == m_dummytri) return false;
  ShellEdge faredge;
  TRI_TSPIVOT(neartri, faredge);
  if (faredge.sh != m_dummysh) return false;
  double* nearpoint = TRI_APEX(neartri);
  double* leftpoint = TRI_ORG(neartri);
  double* rightpoint = TRI_DEST(neartri);
  double* farpoint = TRI_APEX(fartri);
  if (leftside) {
    if (Ccw(nearpoint, leftpoint, farpoint) <= 0.0) return false;  // reflex: wait for a convex section
  } else {
    if (Ccw(farpoint, rightpoint, nearpoint) <= 0.0) return false;
  }
  if (Ccw(rightpoint, leftpoint, farpoint) > 0.0) {
    if (InCirc(leftpoint, farpoint, rightpoint, nearpoint) <= 0.0) return false;
  }
  Flip(neartri);
  TRI_LPREVSELF(fixuptri);  // the flip moved the corners: the handle's origin is the same point again
  return true;
}

void CTriMesher::DelaunayFixup(TriEdge& fixuptri, bool leftside) {
  // Depth first, as a recursion over both triangles of every flip would go: the caller's handle is
  // followed to the end first, then the far triangles, the latest first.
  const std::size_t base = m_fixupStack.size();
  TriEdge fartri;
  TriEdge work;
  TriEdge* current = &fixuptri;
  while (true) {
    if (DelaunayFixupStep(*current, leftside, fartri)) {
      m_fixupStack.push_back(fartri);
      continue;
    }
    if (m_fixupStack.size() == base) break;
    work = m_fixupStack.back();
    m_fixupStack.pop_back();
    current = &work;
  }
}

int CTriMesher::ConstrainedEdge(TriEdge& starttri, double* endpoint2, int newmark) {
  TriEdge fixuptri, fixuptri2;
  TRI_COPY(starttri, fixuptri);
  while (true) {
    double* endpoint1 = TRI_ORG(fixuptri);
    // Flip the edge that the segment leaves the start triangle through.
    TRI_LNEXTSELF(fixuptri);
    TriEdge across;
    TRI_SYM(fixuptri, across);
    if (across.tri == m_dummytri) return TRI_INTERNAL_ERROR;  // the segment leaves the mesh
    Flip(fixuptri);
    // The handle's edge runs from the far point to the start; dig until the far point is the end.
    bool collision = false;
    bool done = false;
    do {
      double* farpoint = TRI_ORG(fixuptri);
      if (SamePoint(farpoint, endpoint2)) {
        TRI_OPREV(fixuptri, fixuptri2);
        DelaunayFixup(fixuptri, false);
        DelaunayFixup(fixuptri2, true);
        done = true;
      } else {
        const double area = Ccw(endpoint1, endpoint2, farpoint);
        if (trirec::Equal(area, 0.0)) {
          // A vertex lies on the segment: end here and go on from it.
          collision = true;
          TRI_OPREV(fixuptri, fixuptri2);
          DelaunayFixup(fixuptri, false);
          DelaunayFixup(fixuptri2, true);
          done = true;
        } else {
          if (area > 0.0) {
            // The far point lies left of the segment: the left polygon is complete up to it.
            TRI_OPREV(fixuptri, fixuptri2);
            DelaunayFixup(fixuptri2, true);
            TRI_LPREVSELF(fixuptri);
          } else {
            DelaunayFixup(fixuptri, false);
            TRI_OPREVSELF(fixuptri);
          }
          ShellEdge crossedge;
          TRI_TSPIVOT(fixuptri, crossedge);
          if (crossedge.sh == m_dummysh) {
            TRI_SYM(fixuptri, across);
            if (across.tri == m_dummytri) return TRI_INTERNAL_ERROR;
            Flip(fixuptri);
          } else {
            // A segment crosses this one: split both at the crossing.
            collision = true;
            if (SegmentIntersection(fixuptri, crossedge, endpoint2) == TRI_INTERNAL_ERROR) {
              return TRI_INTERNAL_ERROR;
            }
            done = true;
          }
        }
      }
    } while (!done);
    InsertShellEdge(fixuptri, newmark);
    if (!collision) return 1;
    // The rest of the segment starts at the vertex reached.
    const int result = ScoutSegment(fixuptri, endpoint2, newmark);
    if (result != 0) return result;
  }
}

int CTriMesher::ConformingEdge(double* endpoint1, double* endpoint2, int newmark) {
  if (m_verbose > 2) {
    tri_printf(3, "Forcing segment into triangulation by recursive splitting:\n");
    tri_printf(3, "  (%.12g, %.12g) (%.12g, %.12g)\n", endpoint1[0], endpoint1[1], endpoint2[0], endpoint2[1]);
  }
  double* newpoint = static_cast<double*>(PoolAlloc(m_points));
  for (int i = 0; i < 2 + m_nextras; i++) newpoint[i] = 0.5 * (endpoint1[i] + endpoint2[i]);
  SetPointMark(newpoint, newmark);
  if (m_poly) SetPointToTri(newpoint, nullptr);
  TriEdge searchtri1;
  searchtri1.tri = nullptr;
  searchtri1.orient = 0;
  InsertResult success = InsertSite(newpoint, searchtri1, nullptr, false, false);
  if (success == DUPLICATEPOINT) {
    if (m_verbose > 2) {
      tri_printf(3, "  Segment intersects existing point (%.12g, %.12g).\n", newpoint[0], newpoint[1]);
    }
    PointDealloc(newpoint);
    newpoint = TRI_ORG(searchtri1);
    // A segment too short to hold a distinct midpoint cannot be split further.
    if (newpoint == endpoint1 || newpoint == endpoint2) return TRI_INTERNAL_ERROR;
  } else {
    if (success == VIOLATINGPOINT) {
      if (m_verbose > 2) tri_printf(3, "  Two segments intersect at (%.12g, %.12g).\n", newpoint[0], newpoint[1]);
      ShellEdge brokenshelle;
      TRI_TSPIVOT(searchtri1, brokenshelle);
      success = InsertSite(newpoint, searchtri1, &brokenshelle, false, false);
      if (success != SUCCESSFULPOINT) {
        tri_printf(3, "Internal error in conformingedge():\n");
        tri_printf(3, "  Failure to split a segment.\n");
        return TRI_INTERNAL_ERROR;
      }
    }
    if (m_steinerleft > 0) m_steinerleft--;
  }

  TriEdge searchtri2;
  TRI_COPY(searchtri1, searchtri2);
  const int result1 = ScoutSegment(searchtri1, endpoint1, newmark);
  if (result1 == TRI_INTERNAL_ERROR) return TRI_INTERNAL_ERROR;
  double* reached1 = TRI_ORG(searchtri1);
  // Scouting the first half may have split triangles around the midpoint: find it again if so.
  if (TRI_ORG(searchtri2) != newpoint) {
    searchtri2.tri = m_dummytri;
    searchtri2.orient = 0;
    TRI_SYMSELF(searchtri2);
    if (Locate(newpoint, searchtri2) != ONVERTEX || TRI_ORG(searchtri2) != newpoint) return TRI_INTERNAL_ERROR;
  }
  const int result2 = ScoutSegment(searchtri2, endpoint2, newmark);
  if (result2 == TRI_INTERNAL_ERROR) return TRI_INTERNAL_ERROR;
  double* reached2 = TRI_ORG(searchtri2);
  if (result1 == 0 && ConformingEdge(reached1, endpoint1, newmark) == TRI_INTERNAL_ERROR) {
    return TRI_INTERNAL_ERROR;
  }
  if (result2 == 0 && ConformingEdge(reached2, endpoint2, newmark) == TRI_INTERNAL_ERROR) {
    return TRI_INTERNAL_ERROR;
  }
  return 1;
}
