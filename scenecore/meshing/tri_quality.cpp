// Quality refinement of the triangulator (Ruppert's Delaunay refinement): encroached segments are split
// (concentric shells of powers of two where one end meets another segment), then bad triangles - too
// small an angle, too large an area - are split at their circumcentres, most skinny first, and the
// segments that a new circumcentre would encroach are split instead. Also the edge-midpoint nodes of
// second-order triangles.
#include <cmath>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

/// A bad triangle waiting in its queue, with its corners at the time it was tested.
struct CTriMesher::BadFace {
  TriEdge badfacetri;
  double key;  ///< squared cosine of the smallest angle, or 0
  double* faceapex;
  double* faceorg;
  double* facedest;
  BadFace* nextface;
};

namespace {

/// Items per block of the encroached-segment and bad-triangle pools.
constexpr int kBadSegmentsPerBlock = 252;
constexpr int kBadTrianglesPerBlock = 4092;
/// Number of bad-triangle queues; keys above kQueueKeyFloor spread over them, kQueueKeyScale per unit.
constexpr int kQueueCount = 64;
constexpr double kQueueKeyFloor = 0.6;
constexpr double kQueueKeyScale = 160.0;
/// Triangles smaller than this (0.0001 in single precision) are left alone when an area bound is in force.
constexpr double kSmallestSplitArea = 9.999999747378752e-05;
/// Squared cosine above which an angle between two segments is reported as small (about 5 degrees).
constexpr double kSmallSegmentAngle = 0.9924;
constexpr double kRadiansToDegrees = 57.29577951308232;
/// A segment split point this close to an end, in both coordinates, has run out of precision.
constexpr double kSplitPrecision = 1e-7;
constexpr double kSqrt2 = 1.4142135623730950488016887242096980785696718753769480732;
/// Orientation of a dead encroached-segment entry.
constexpr int kDeadSegmentOrient = -1;

inline bool SamePoint(const double* a, const double* b) {
  return trirec::Equal(a[0], b[0]) && trirec::Equal(a[1], b[1]);
}

/// True when the apex lies strictly inside the diametral circle of the segment (o, d): the angle at
/// the apex exceeds 90 degrees. Written with the differences from the apex, so that coordinates far from
/// the origin keep their precision.
inline bool Encroaches(const double* apex, const double* o, const double* d) {
  return (apex[0] - o[0]) * (apex[0] - d[0]) + (apex[1] - o[1]) * (apex[1] - d[1]) < 0.0;
}

}  // namespace

int CTriMesher::CheckEdgeEncroach(ShellEdge& testedge) {
  int encroached = 0;
  int sides = 0;
  double* eorg = SH_SORG(testedge);
  double* edest = SH_SDEST(testedge);
  TriEdge neighbortri;
  SH_STPIVOT(testedge, neighbortri);
  if (neighbortri.tri != m_dummytri) {
    sides++;
    if (Encroaches(TRI_APEX(neighbortri), eorg, edest)) encroached = 1;
  }
  ShellEdge testsym;
  SH_SSYM(testedge, testsym);
  SH_STPIVOT(testsym, neighbortri);
  if (neighbortri.tri != m_dummytri) {
    sides++;
    if (Encroaches(TRI_APEX(neighbortri), eorg, edest)) encroached += 2;
  }
  // With `Y` once only segments with triangles on both sides may be split, twice none.
  if ((encroached != 0) && ((m_nobisect == 0) || ((m_nobisect == 1) && (sides == 2)))) {
    if (m_verbose > 2) {
      tri_printf(3, "  Queueing encroached segment (%.12g, %.12g) (%.12g, %.12g).\n", eorg[0], eorg[1], edest[0],
                 edest[1]);
    }
    ShellEdge* badedge = static_cast<ShellEdge*>(PoolAlloc(m_badsegments));
    if (encroached == 1) {
      SH_COPY(testedge, *badedge);
    } else {
      SH_COPY(testsym, *badedge);
    }
  }
  return encroached;
}

void CTriMesher::TallyEncs() {
  m_shelles.TraversalInit();
  ShellEdge edgeloop;
  edgeloop.shorient = 0;
  for (edgeloop.sh = ShellEdgeTraverse(); edgeloop.sh != nullptr; edgeloop.sh = ShellEdgeTraverse()) {
    CheckEdgeEncroach(edgeloop);
  }
}

void CTriMesher::BadSegmentDealloc(ShellEdge* dyingseg) {
  dyingseg->shorient = kDeadSegmentOrient;
  m_badsegments.Dealloc(dyingseg);
}

CTriMesher::ShellEdge* CTriMesher::BadSegmentTraverse() {
  ShellEdge* seg;
  do {
    seg = static_cast<ShellEdge*>(m_badsegments.Traverse());
    if (seg == nullptr) return nullptr;
  } while (seg->shorient == kDeadSegmentOrient);
  return seg;
}

int CTriMesher::RepairEncs(bool flaws) {
  while ((m_badsegments.m_items > 0) && (m_steinerleft != 0)) {
    m_badsegments.TraversalInit();
    ShellEdge* encloop = BadSegmentTraverse();
    while ((encloop != nullptr) && (m_steinerleft != 0)) {
      ShellEdge currentenc;
      SH_COPY(*encloop, currentenc);
      // An end is shared when another segment meets the segment there: then the split keeps to the
      // concentric shells (powers of two) around that end, so that the two segments cannot split each
      // other without end.
      TriEdge enctri, testtri;
      ShellEdge testsh;
      SH_STPIVOT(currentenc, enctri);
      if (enctri.tri == m_dummytri) {
        // Work from the side that has a triangle.
        SH_SSYMSELF(currentenc);
        SH_STPIVOT(currentenc, enctri);
      }
      TRI_LNEXT(enctri, testtri);
      TRI_TSPIVOT(testtri, testsh);
      bool acuteorg = testsh.sh != m_dummysh;
      TRI_LNEXTSELF(testtri);
      TRI_TSPIVOT(testtri, testsh);
      bool acutedest = testsh.sh != m_dummysh;
      TRI_SYM(enctri, testtri);
      if (testtri.tri != m_dummytri) {
        TRI_LNEXTSELF(testtri);
        TRI_TSPIVOT(testtri, testsh);
        acutedest = acutedest || (testsh.sh != m_dummysh);
        TRI_LNEXTSELF(testtri);
        TRI_TSPIVOT(testtri, testsh);
        acuteorg = acuteorg || (testsh.sh != m_dummysh);
      }
      double* eorg = SH_SORG(currentenc);
      double* edest = SH_SDEST(currentenc);
      double split = 0.5;
      if (acuteorg != acutedest) {
        const double segmentlength =
            std::sqrt((edest[0] - eorg[0]) * (edest[0] - eorg[0]) + (edest[1] - eorg[1]) * (edest[1] - eorg[1]));
        double nearestpoweroftwo = 1.0;
        while (segmentlength > kSqrt2 * nearestpoweroftwo) nearestpoweroftwo *= 2.0;
        while (segmentlength < (0.5 * kSqrt2) * nearestpoweroftwo) nearestpoweroftwo *= 0.5;
        split = 0.5 * nearestpoweroftwo / segmentlength;
        if (acutedest) split = 1.0 - split;
      }
      double* newpoint = static_cast<double*>(PoolAlloc(m_points));
      for (int i = 0; i < 2 + m_nextras; i++) newpoint[i] = (1.0 - split) * eorg[i] + split * edest[i];
      SetPointMark(newpoint, SH_MARK(currentenc));
      if (m_poly) SetPointToTri(newpoint, nullptr);
      if (m_verbose > 1) {
        tri_printf(3, "  Splitting edge (%.12g, %.12g) (%.12g, %.12g) at (%.12g, %.12g).\n", eorg[0], eorg[1], edest[0],
                   edest[1], newpoint[0], newpoint[1]);
      }
      // A vertex beside the segment that lies on it up to rounding (a nearly collinear run of outline or
      // hull points) encroaches it, and the split point falls on that vertex: the two would make
      // triangles without area, and splitting them again never ends. That is a precision failure too.
      TriEdge across;
      TRI_SYM(enctri, across);
      const bool onNeighbour = SamePoint(newpoint, TRI_APEX(enctri)) ||
                               ((across.tri != m_dummytri) && SamePoint(newpoint, TRI_APEX(across)));
      if (onNeighbour ||
          ((std::fabs(newpoint[0] - eorg[0]) < kSplitPrecision) && (std::fabs(newpoint[1] - eorg[1]) < kSplitPrecision)) ||
          ((std::fabs(newpoint[0] - edest[0]) < kSplitPrecision) &&
           (std::fabs(newpoint[1] - edest[1]) < kSplitPrecision))) {
        tri_printf(3, "Error:  Ran out of precision at (%.12g, %.12g).\n", newpoint[0], newpoint[1]);
        tri_printf(3, "I attempted to split a segment to a smaller size than can\n");
        tri_printf(3, "  be accommodated by the finite precision of floating point\n");
        tri_printf(3, "  arithmetic.\n");
        tri_printf(3, "Try increasing the area criterion and/or reducing the minimum\n");
        tri_printf(3, "  allowable angle so that tiny triangles are not created.\n");
        PointDealloc(newpoint);
        return TRI_INTERNAL_ERROR;
      }
      const InsertResult success = InsertSite(newpoint, enctri, &currentenc, flaws, flaws);
      if ((success != SUCCESSFULPOINT) && (success != ENCROACHINGPOINT)) {
        tri_printf(3, "Internal error in repairencs():\n");
        tri_printf(3, "  Failure to split a segment.\n");
        return TRI_INTERNAL_ERROR;
      }
      if (m_steinerleft > 0) m_steinerleft--;
      // Both halves may still be encroached.
      CheckEdgeEncroach(currentenc);
      SH_SNEXTSELF(currentenc);
      CheckEdgeEncroach(currentenc);
      BadSegmentDealloc(encloop);
      encloop = BadSegmentTraverse();
    }
  }
  return 1;
}

void CTriMesher::TestTriangle(TriEdge& testtri) {
  if (!m_badtriangles.IsInitialised()) return;  // triangles are judged in the quality phase only
  double* torg = TRI_ORG(testtri);
  double* tdest = TRI_DEST(testtri);
  double* tapex = TRI_APEX(testtri);
  const double dxod = torg[0] - tdest[0];
  const double dyod = torg[1] - tdest[1];
  const double dxda = tdest[0] - tapex[0];
  const double dyda = tdest[1] - tapex[1];
  const double dxao = tapex[0] - torg[0];
  const double dyao = tapex[1] - torg[1];
  const double apexlen = dxod * dxod + dyod * dyod;  // origin-destination, opposite the apex
  const double orglen = dxda * dxda + dyda * dyda;   // destination-apex, opposite the origin
  const double destlen = dxao * dxao + dyao * dyao;  // apex-origin, opposite the destination
  // The smallest angle lies opposite the shortest edge: its squared cosine, and the two edges forming it.
  double angle;
  double* vertex;
  TriEdge tri1, tri2;
  if ((apexlen < orglen) && (apexlen < destlen)) {
    angle = dxda * dxao + dyda * dyao;
    angle = angle * angle / (orglen * destlen);
    vertex = tapex;
    TRI_LNEXT(testtri, tri1);
    TRI_LPREV(testtri, tri2);
  } else if (orglen < destlen) {
    angle = dxod * dxao + dyod * dyao;
    angle = angle * angle / (apexlen * destlen);
    vertex = torg;
    TRI_COPY(testtri, tri1);
    TRI_LPREV(testtri, tri2);
  } else {
    angle = dxod * dxda + dyod * dyda;
    angle = angle * angle / (apexlen * orglen);
    vertex = tdest;
    TRI_COPY(testtri, tri1);
    TRI_LNEXT(testtri, tri2);
  }
  ShellEdge testsh1, testsh2;
  TRI_TSPIVOT(tri1, testsh1);
  TRI_TSPIVOT(tri2, testsh2);
  if ((testsh1.sh != m_dummysh) && (testsh2.sh != m_dummysh)) {
    // An angle between two segments cannot be improved: it never makes the triangle bad.
    if ((angle > kSmallSegmentAngle) && !m_quiet) {
      tri_printf(3, "Warning:  Small angle (%.4g degrees) between segments at point\n",
                 std::acos(std::sqrt(angle < 1.0 ? angle : 1.0)) * kRadiansToDegrees);
      tri_printf(3, "  (%.12g, %.12g)\n", vertex[0], vertex[1]);
    }
    angle = 0.0;
  }
  if (m_vararea || m_fixedarea) {
    const double area = 0.5 * (dxod * dyda - dyod * dxda);
    if (area < kSmallestSplitArea) return;
    if (m_fixedarea && (area > m_maxarea)) {
      EnqueueBadTri(testtri, angle, tapex, torg, tdest);
    } else if (m_vararea && (area > AreaBound(testtri)) && (AreaBound(testtri) > 0.0)) {
      EnqueueBadTri(testtri, angle, tapex, torg, tdest);
    }
  }
  if (angle > m_goodangle) EnqueueBadTri(testtri, angle, tapex, torg, tdest);
}

void CTriMesher::EnqueueBadTri(const TriEdge& badtri, double angle, double* insapex, double* insorg,
                               double* insdest) {
  BadFace* newface = static_cast<BadFace*>(PoolAlloc(m_badtriangles));
  TRI_COPY(badtri, newface->badfacetri);
  newface->key = angle;
  newface->faceapex = insapex;
  newface->faceorg = insorg;
  newface->facedest = insdest;
  newface->nextface = nullptr;
  int queuenumber = 0;
  if (angle > kQueueKeyFloor) {
    queuenumber = static_cast<int>(kQueueKeyScale * (angle - kQueueKeyFloor));
    if (queuenumber > kQueueCount - 1) queuenumber = kQueueCount - 1;
  }
  if (m_verbose > 2) {
    tri_printf(3, "  Queueing bad triangle:\n");
    tri_printf(3, "    (%.12g, %.12g) (%.12g, %.12g) (%.12g, %.12g)\n", insorg[0], insorg[1], insdest[0], insdest[1],
               insapex[0], insapex[1]);
  }
  *m_queuetail[queuenumber] = newface;
  m_queuetail[queuenumber] = &newface->nextface;
}

CTriMesher::BadFace* CTriMesher::DequeueBadTri() {
  for (int queuenumber = kQueueCount - 1; queuenumber >= 0; queuenumber--) {
    BadFace* result = m_queuefront[queuenumber];
    if (result != nullptr) {
      m_queuefront[queuenumber] = result->nextface;
      if (m_queuefront[queuenumber] == nullptr) m_queuetail[queuenumber] = &m_queuefront[queuenumber];
      return result;
    }
  }
  return nullptr;
}

void CTriMesher::SplitTriangle(BadFace* badtri) {
  TriEdge badotri;
  TRI_COPY(badtri->badfacetri, badotri);
  double* borg = TRI_ORG(badotri);
  double* bdest = TRI_DEST(badotri);
  double* bapex = TRI_APEX(badotri);
  // A triangle changed since it was queued has been judged again in its new form.
  if ((borg == badtri->faceorg) && (bdest == badtri->facedest) && (bapex == badtri->faceapex)) {
    if (m_verbose > 1) {
      tri_printf(3, "  Splitting this triangle at its circumcenter:\n");
      tri_printf(3, "    (%.12g, %.12g) (%.12g, %.12g) (%.12g, %.12g)\n", borg[0], borg[1], bdest[0], bdest[1], bapex[0],
                 bapex[1]);
    }
    bool errorflag = false;
    double* newpoint = static_cast<double*>(PoolAlloc(m_points));
    double xi = 0.0;
    double eta = 0.0;
    int shortestedge = 0;
    FindCircumcenter(borg, bdest, bapex, newpoint, &xi, &eta, &shortestedge);
    if (!std::isfinite(newpoint[0]) || !std::isfinite(newpoint[1])) {
      // A degenerate triangle has no circumcentre to insert.
      PointDealloc(newpoint);
    } else if (SamePoint(newpoint, borg) || SamePoint(newpoint, bdest) || SamePoint(newpoint, bapex)) {
      if (!m_quiet) {
        tri_printf(3, "Warning:  New point (%.12g, %.12g) falls on existing vertex.\n", newpoint[0], newpoint[1]);
        errorflag = true;
      }
      PointDealloc(newpoint);
    } else {
      for (int i = 2; i < 2 + m_nextras; i++) {
        newpoint[i] = borg[i] + xi * (bdest[i] - borg[i]) + eta * (bapex[i] - borg[i]);
      }
      SetPointMark(newpoint, 0);
      if (m_poly) SetPointToTri(newpoint, nullptr);
      // Start the search at the shortest edge: the circumcentre lies on its left.
      if (shortestedge == 0) {
        TRI_LNEXTSELF(badotri);
      } else if (shortestedge == 1) {
        TRI_LPREVSELF(badotri);
      }
      const InsertResult success = InsertSite(newpoint, badotri, nullptr, true, true);
      if (success == SUCCESSFULPOINT) {
        if (m_steinerleft > 0) m_steinerleft--;
      } else if (success == ENCROACHINGPOINT) {
        // The circumcentre would encroach a segment: the segment is split instead.
        DeleteSite(badotri);
      } else if (success == VIOLATINGPOINT) {
        PointDealloc(newpoint);
      } else {
        if (!m_quiet) {
          tri_printf(3, "Warning:  New point (%.12g, %.12g) falls on existing vertex.\n", newpoint[0], newpoint[1]);
          errorflag = true;
        }
        PointDealloc(newpoint);
      }
    }
    if (errorflag) {
      if (m_verbose) {
        tri_printf(3, "  The new point is at the circumcenter of triangle\n");
        tri_printf(3, "    (%.12g, %.12g) (%.12g, %.12g) (%.12g, %.12g)\n", borg[0], borg[1], bdest[0], bdest[1],
                   bapex[0], bapex[1]);
      }
      tri_printf(3, "This probably means that I am trying to refine triangles\n");
      tri_printf(3, "  to a smaller size than can be accommodated by the finite\n");
      tri_printf(3, "  precision of floating point arithmetic.  (You can be\n");
      tri_printf(3, "  sure of this if I fail to terminate.)\n");
      tri_printf(3, "Try increasing the area criterion and/or reducing the minimum\n");
      tri_printf(3, "  allowable angle so that tiny triangles are not created.\n");
    }
  }
  m_badtriangles.Dealloc(badtri);
}

int CTriMesher::EnforceQuality() {
  if (!m_quiet) tri_printf(3, "Adding Steiner points to enforce quality.\n");
  PoolInit(m_badsegments, static_cast<int>(sizeof(ShellEdge)), kBadSegmentsPerBlock, TRI_WORD_POINTER, 0);
  if (m_verbose) tri_printf(3, "  Looking for encroached segments.\n");
  TallyEncs();
  if (m_verbose && (m_badsegments.m_items > 0)) tri_printf(3, "  Splitting encroached segments.\n");
  // First make the mesh conforming: no segment is encroached.
  while ((m_badsegments.m_items > 0) && (m_steinerleft != 0)) {
    if (RepairEncs(false) == TRI_INTERNAL_ERROR) return TRI_INTERNAL_ERROR;
    TallyEncs();
  }
  if ((m_minangle > 0.0) || m_vararea || m_fixedarea) {
    PoolInit(m_badtriangles, static_cast<int>(sizeof(BadFace)), kBadTrianglesPerBlock, TRI_WORD_POINTER, 0);
    for (int i = 0; i < kQueueCount; i++) {
      m_queuefront[i] = nullptr;
      m_queuetail[i] = &m_queuefront[i];
    }
    if (m_verbose) tri_printf(3, "  Making a list of bad triangles.\n");
    m_triangles.TraversalInit();
    TriEdge triangleloop;
    triangleloop.orient = 0;
    for (triangleloop.tri = TriangleTraverse(); triangleloop.tri != nullptr; triangleloop.tri = TriangleTraverse()) {
      TestTriangle(triangleloop);
    }
    if (m_verbose) tri_printf(3, "  Splitting bad triangles.\n");
    while ((m_badtriangles.m_items > 0) && (m_steinerleft != 0)) {
      BadFace* badtri = DequeueBadTri();
      SplitTriangle(badtri);
      if (m_badsegments.m_items > 0) {
        if (RepairEncs(true) == TRI_INTERNAL_ERROR) return TRI_INTERNAL_ERROR;
      }
    }
  }
  if (!m_quiet && (m_badsegments.m_items > 0) && (m_steinerleft == 0)) {
    tri_printf(3, "\nWarning:  I ran out of Steiner points, but the mesh has\n");
    if (m_badsegments.m_items == 1) {
      tri_printf(3, "  an encroached segment, and therefore might not be truly\n");
    } else {
      tri_printf(3, "  %ld encroached segments, and therefore might not be truly\n", m_badsegments.m_items);
    }
    tri_printf(3, "  Delaunay.  If the Delaunay property is important to you,\n");
    tri_printf(3, "  try increasing the number of Steiner points (controlled by\n");
    tri_printf(3, "  the -S switch) slightly and try again.\n\n");
  }
  return 1;
}

void CTriMesher::HighOrder() {
  if (!m_quiet) tri_printf(3, "Adding vertices for second-order triangles.\n");
  // New nodes come after every corner in the output: no given-back slot is reused.
  m_points.m_deadItemStack = nullptr;
  m_triangles.TraversalInit();
  TriEdge triangleloop, trisym;
  for (triangleloop.tri = TriangleTraverse(); triangleloop.tri != nullptr; triangleloop.tri = TriangleTraverse()) {
    for (triangleloop.orient = 0; triangleloop.orient < 3; triangleloop.orient++) {
      TRI_SYM(triangleloop, trisym);
      // Each edge once: from the triangle with the lower address, or where outer space lies across.
      if ((triangleloop.tri < trisym.tri) || (trisym.tri == m_dummytri)) {
        double* torg = TRI_ORG(triangleloop);
        double* tdest = TRI_DEST(triangleloop);
        double* newpoint = static_cast<double*>(PoolAlloc(m_points));
        for (int i = 0; i < 2 + m_nextras; i++) newpoint[i] = 0.5 * (torg[i] + tdest[i]);
        int mark = trisym.tri == m_dummytri ? 1 : 0;
        if (m_useshelles) {
          ShellEdge checkmark;
          TRI_TSPIVOT(triangleloop, checkmark);
          if (checkmark.sh != m_dummysh) mark = SH_MARK(checkmark);
        }
        SetPointMark(newpoint, mark);
        if (m_poly) SetPointToTri(newpoint, nullptr);
        if (m_verbose > 1) tri_printf(3, "  Creating (%.12g, %.12g).\n", newpoint[0], newpoint[1]);
        triangleloop.tri[m_highorderindex + triangleloop.orient] = newpoint;
        if (trisym.tri != m_dummytri) trisym.tri[m_highorderindex + trisym.orient] = newpoint;
      }
    }
  }
}
