// Delaunay triangulation by divide and conquer (Guibas and Stolfi, with Dwyer's alternating cuts), and the
// dispatch to the construction method the switches choose.
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/large_pages.h"
#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

// A point to be sorted, with its coordinates beside the pointer: the sort then reads contiguous memory
// instead of chasing pointers into the point pool.
struct CTriMesher::SortPoint {
  double xy[2];
  double* point;
};

namespace {

// Order of the construction's sorts on one axis: that coordinate first, the other one when the first
// coordinates are equal. The comparison is exact: equality within the relative tolerance is not
// transitive, and far from the origin (1e-7 of 3.5e6 is 0.35) it let points of the left half lie right
// of points of the right half, so that the halves' hulls overlapped and their merge corrupted the mesh.
// Points equal within the tolerance in both coordinates still sort next to each other and are dropped
// as duplicates after the sort.
struct AxisOrder {
  AxisOrder(double c1, double c2, int ax) : p1(c1), p2(c2), axis(ax) {}
  bool SameCut(double v) const { return v == p1; }
  template <typename S>
  bool Before(const S& a) const {
    return SameCut(a.xy[axis]) ? a.xy[1 - axis] < p2 : a.xy[axis] < p1;
  }
  template <typename S>
  bool After(const S& a) const {
    return SameCut(a.xy[axis]) ? a.xy[1 - axis] > p2 : a.xy[axis] > p1;
  }
  double p1, p2;
  int axis;
};

}  // namespace

void CTriMesher::TransferNodes(const double* pointlist, const double* pointattriblist, const int* pointmarkerlist,
                               int numberofpoints, int numberofpointattribs) {
  m_inpoints = numberofpoints;
  m_meshDim = 2;
  m_nextras = numberofpointattribs;
  if (m_inpoints < 3) Abort("Error:  Input must have at least three input points.\n");
  InitializePointPool();
  int coordindex = 0;
  int attribindex = 0;
  for (int i = 0; i < m_inpoints; i++) {
    double* p = static_cast<double*>(PoolAlloc(m_points));
    p[0] = pointlist[coordindex++];
    p[1] = pointlist[coordindex++];
    for (int j = 0; j < numberofpointattribs; j++) p[2 + j] = pointattriblist[attribindex++];
    SetPointMark(p, pointmarkerlist != nullptr ? pointmarkerlist[i] : 0);
    const double x = p[0];
    const double y = p[1];
    if (i == 0) {
      m_xmin = m_xmax = x;
      m_ymin = m_ymax = y;
    } else {
      m_xmin = (x < m_xmin) ? x : m_xmin;
      m_xmax = (x > m_xmax) ? x : m_xmax;
      m_ymin = (y < m_ymin) ? y : m_ymin;
      m_ymax = (y > m_ymax) ? y : m_ymax;
    }
  }
  // Circle events of the sweepline carry this abscissa, left of every point.
  m_xminextreme = 10 * m_xmin - 9 * m_xmax;
}

long CTriMesher::Delaunay() {
  m_eextras = 0;
  InitializeTriSegPools();
  if (!m_quiet) {
    tri_printf(3, "Constructing Delaunay triangulation ");
    if (m_incremental) {
      tri_printf(3, "by incremental method.\n");
    } else if (m_sweepline) {
      tri_printf(3, "by sweepline method.\n");
    } else {
      tri_printf(3, "by divide-and-conquer method.\n");
    }
  }
  if (m_incremental) return IncrementalDelaunay();
  if (m_sweepline) return SweeplineDelaunay();
  return DivConqDelaunay();
}

namespace {

// Partitions a[0, n) around the element at `pivot` without branching on the comparisons (Lomuto's scheme
// with unconditional swaps): afterwards the pivot sits at the returned index, every element before it is
// ordered before it and no element after it is. Random data makes the comparisons unpredictable, so the
// branch-free loop is several times faster than a scan that stops at each misplaced element.
template <typename S>
int PartitionBefore(S* a, int n, int pivot, const AxisOrder& order) {
  std::swap(a[pivot], a[n - 1]);
  int store = 0;
  for (int i = 0; i < n - 1; i++) {
    const S x = a[i];
    const bool before = order.Before(x);
    a[i] = a[store];
    a[store] = x;
    store += before ? 1 : 0;
  }
  std::swap(a[store], a[n - 1]);
  return store;
}

// Moves the elements of a[0, n) that are not ordered after the pivot value to the front; returns how many.
template <typename S>
int PartitionNotAfter(S* a, int n, const AxisOrder& order) {
  int store = 0;
  for (int i = 0; i < n; i++) {
    const S x = a[i];
    const bool notAfter = !order.After(x);
    a[i] = a[store];
    a[store] = x;
    store += notAfter ? 1 : 0;
  }
  return store;
}

// Below this size the sort finishes by insertion.
constexpr int kInsertionSortSize = 12;

}  // namespace

void CTriMesher::PointSort(SortPoint* sortarray, int arraysize) {
  // Quicksort with a random pivot and a three-way split, so that runs of equal points cost no more than
  // distinct ones; the smaller side is sorted by recursion, the larger one in the loop.
  while (arraysize > kInsertionSortSize) {
    const int pivot = static_cast<int>(RandomNation(static_cast<unsigned int>(arraysize)));
    const AxisOrder order(sortarray[pivot].xy[0], sortarray[pivot].xy[1], 0);
    const int lower = PartitionBefore(sortarray, arraysize, pivot, order);
    // Points equal to the pivot follow it; the rest come after them.
    const int equal = 1 + PartitionNotAfter(sortarray + lower + 1, arraysize - lower - 1, order);
    SortPoint* upper = sortarray + lower + equal;
    const int uppersize = arraysize - lower - equal;
    if (lower < uppersize) {
      PointSort(sortarray, lower);
      sortarray = upper;
      arraysize = uppersize;
    } else {
      PointSort(upper, uppersize);
      arraysize = lower;
    }
  }
  for (int i = 1; i < arraysize; i++) {
    const SortPoint x = sortarray[i];
    const AxisOrder order(x.xy[0], x.xy[1], 0);
    int j = i;
    while (j > 0 && order.After(sortarray[j - 1])) {
      sortarray[j] = sortarray[j - 1];
      j--;
    }
    sortarray[j] = x;
  }
}

void CTriMesher::PointMedian(SortPoint* sortarray, int arraysize, int median, int axis) {
  // Quickselect with a random pivot: afterwards the element of rank `median` is in place, the ones
  // ordered before it in front of it and the others behind it.
  while (arraysize > 1) {
    if (arraysize == 2) {
      if (AxisOrder(sortarray[1].xy[axis], sortarray[1].xy[1 - axis], axis).After(sortarray[0])) {
        std::swap(sortarray[0], sortarray[1]);
      }
      return;
    }
    const int pivot = static_cast<int>(RandomNation(static_cast<unsigned int>(arraysize)));
    const AxisOrder order(sortarray[pivot].xy[axis], sortarray[pivot].xy[1 - axis], axis);
    const int split = PartitionBefore(sortarray, arraysize, pivot, order);
    if (median < split) {
      arraysize = split;
    } else if (median > split) {
      sortarray += split + 1;
      median -= split + 1;
      arraysize -= split + 1;
    } else {
      return;
    }
  }
}

void CTriMesher::AlternateAxes(SortPoint* sortarray, int arraysize, int axis) {
  const int divider = arraysize >> 1;
  // Subsets of two or three points are triangulated directly and must be ordered by x.
  if (arraysize <= 3) axis = 0;
  PointMedian(sortarray, arraysize, divider, axis);
  if (arraysize - divider >= 2) {
    if (divider >= 2) AlternateAxes(sortarray, divider, 1 - axis);
    AlternateAxes(&sortarray[divider], arraysize - divider, 1 - axis);
  }
}

void CTriMesher::MergeHulls(TriEdge& farleft, TriEdge& innerleft, TriEdge& innerright, TriEdge& farright,
                            int axis) {
  TriEdge leftcand, rightcand, baseedge, nextedge, sidecasing, topcasing, outercasing, checkedge;
  double* innerleftdest = TRI_DEST(innerleft);
  double* innerleftapex = TRI_APEX(innerleft);
  double* innerrightorg = TRI_ORG(innerright);
  double* innerrightapex = TRI_APEX(innerright);
  double* farleftpt;
  double* farleftapex;
  double* farrightpt;
  double* farrightapex;
  double* checkvertex;
  // Every vertex met on a hull walk is a point. A vertex at infinity there means that contradicting
  // orientations of nearly collinear points have already folded a hull: the merge stops with a report
  // instead of following it.
  const auto onHull = [this](const double* p) {
    if (p == nullptr) {
      Abort("Internal error in mergehulls():  The orientations of nearly collinear points contradict each "
            "other; the triangulations cannot be joined.\n");
    }
  };

  if (m_dwyer && (axis == 1)) {
    // Horizontal cut: move the extreme handles from the leftmost and rightmost points of each hull to
    // the bottommost and topmost points.
    farleftpt = TRI_ORG(farleft);
    farleftapex = TRI_APEX(farleft);
    farrightpt = TRI_DEST(farright);
    farrightapex = TRI_APEX(farright);
    while ((onHull(farleftapex), farleftapex[1] < farleftpt[1])) {
      TRI_LNEXTSELF(farleft);
      TRI_SYMSELF(farleft);
      farleftpt = farleftapex;
      farleftapex = TRI_APEX(farleft);
    }
    TRI_SYM(innerleft, checkedge);
    checkvertex = TRI_APEX(checkedge);
    while ((onHull(checkvertex), checkvertex[1] > innerleftdest[1])) {
      TRI_LNEXT(checkedge, innerleft);
      innerleftapex = innerleftdest;
      innerleftdest = checkvertex;
      TRI_SYM(innerleft, checkedge);
      checkvertex = TRI_APEX(checkedge);
    }
    while ((onHull(innerrightapex), innerrightapex[1] < innerrightorg[1])) {
      TRI_LNEXTSELF(innerright);
      TRI_SYMSELF(innerright);
      innerrightorg = innerrightapex;
      innerrightapex = TRI_APEX(innerright);
    }
    TRI_SYM(farright, checkedge);
    checkvertex = TRI_APEX(checkedge);
    while ((onHull(checkvertex), checkvertex[1] > farrightpt[1])) {
      TRI_LNEXT(checkedge, farright);
      farrightapex = farrightpt;
      farrightpt = checkvertex;
      TRI_SYM(farright, checkedge);
      checkvertex = TRI_APEX(checkedge);
    }
  }

  // The lower common tangent of the two hulls.
  bool changemade;
  do {
    changemade = false;
    onHull(innerleftapex);
    onHull(innerrightapex);
    if (Ccw(innerleftdest, innerleftapex, innerrightorg) > 0.0) {
      TRI_LPREVSELF(innerleft);
      TRI_SYMSELF(innerleft);
      innerleftdest = innerleftapex;
      innerleftapex = TRI_APEX(innerleft);
      changemade = true;
    }
    if (Ccw(innerrightapex, innerrightorg, innerleftdest) > 0.0) {
      TRI_LNEXTSELF(innerright);
      TRI_SYMSELF(innerright);
      innerrightorg = innerrightapex;
      innerrightapex = TRI_APEX(innerright);
      changemade = true;
    }
  } while (changemade);

  // The two candidate edges for the first knitting step, and the new bottom ghost triangle.
  TRI_SYM(innerleft, leftcand);
  TRI_SYM(innerright, rightcand);
  MakeTriangle(baseedge);
  TRI_BOND(baseedge, innerleft);
  TRI_LNEXTSELF(baseedge);
  TRI_BOND(baseedge, innerright);
  TRI_LNEXTSELF(baseedge);
  TRI_SETORG(baseedge, innerrightorg);
  TRI_SETDEST(baseedge, innerleftdest);
  if (m_verbose > 2) {
    tri_printf(3, "  Creating base bounding ");
    PrintTriangle(baseedge);
  }
  farleftpt = TRI_ORG(farleft);
  if (innerleftdest == farleftpt) TRI_LNEXT(baseedge, farleft);
  farrightpt = TRI_DEST(farright);
  if (innerrightorg == farrightpt) TRI_LPREV(baseedge, farright);

  double* lowerleft = innerleftdest;
  double* lowerright = innerrightorg;
  double* upperleft = TRI_APEX(leftcand);
  double* upperright = TRI_APEX(rightcand);

  // Zip the two triangulations together from the bottom up.
  while (true) {
    onHull(upperleft);
    onHull(upperright);
    const bool leftfinished = Ccw(upperleft, lowerleft, lowerright) <= 0.0;
    const bool rightfinished = Ccw(upperright, lowerleft, lowerright) <= 0.0;
    if (leftfinished && rightfinished) {
      // The top ghost triangle closes the merged hull.
      MakeTriangle(nextedge);
      TRI_SETORG(nextedge, lowerleft);
      TRI_SETDEST(nextedge, lowerright);
      TRI_BOND(nextedge, baseedge);
      TRI_LNEXTSELF(nextedge);
      TRI_BOND(nextedge, rightcand);
      TRI_LNEXTSELF(nextedge);
      TRI_BOND(nextedge, leftcand);
      if (m_verbose > 2) {
        tri_printf(3, "  Creating top bounding ");
        PrintTriangle(baseedge);
      }
      if (m_dwyer && (axis == 1)) {
        // Move the extreme handles back to the leftmost and rightmost points.
        farleftpt = TRI_ORG(farleft);
        farleftapex = TRI_APEX(farleft);
        farrightpt = TRI_DEST(farright);
        farrightapex = TRI_APEX(farright);
        TRI_SYM(farleft, checkedge);
        checkvertex = TRI_APEX(checkedge);
        while ((onHull(checkvertex), checkvertex[0] < farleftpt[0])) {
          TRI_LPREV(checkedge, farleft);
          farleftapex = farleftpt;
          farleftpt = checkvertex;
          TRI_SYM(farleft, checkedge);
          checkvertex = TRI_APEX(checkedge);
        }
        while ((onHull(farrightapex), farrightapex[0] > farrightpt[0])) {
          TRI_LPREVSELF(farright);
          TRI_SYMSELF(farright);
          farrightpt = farrightapex;
          farrightapex = TRI_APEX(farright);
        }
      }
      return;
    }
    if (!leftfinished) {
      // Delete edges of the left triangulation that the new knitting edge makes non-Delaunay.
      TRI_LPREV(leftcand, nextedge);
      TRI_SYMSELF(nextedge);
      double* nextapex = TRI_APEX(nextedge);
      if (nextapex != nullptr) {
        bool badedge = InCirc(lowerleft, lowerright, upperleft, nextapex) > 0.0;
        while (badedge) {
          TRI_LNEXTSELF(nextedge);
          TRI_SYM(nextedge, topcasing);
          TRI_LNEXTSELF(nextedge);
          TRI_SYM(nextedge, sidecasing);
          TRI_BOND(nextedge, topcasing);
          TRI_BOND(leftcand, sidecasing);
          TRI_LNEXTSELF(leftcand);
          TRI_SYM(leftcand, outercasing);
          TRI_LPREVSELF(nextedge);
          TRI_BOND(nextedge, outercasing);
          TRI_SETORG(leftcand, lowerleft);
          TRI_SETDEST(leftcand, nullptr);
          TRI_SETAPEX(leftcand, nextapex);
          TRI_SETORG(nextedge, nullptr);
          TRI_SETDEST(nextedge, upperleft);
          TRI_SETAPEX(nextedge, nextapex);
          upperleft = nextapex;
          TRI_COPY(sidecasing, nextedge);
          nextapex = TRI_APEX(nextedge);
          badedge = nextapex != nullptr && InCirc(lowerleft, lowerright, upperleft, nextapex) > 0.0;
        }
      }
    }
    if (!rightfinished) {
      // Likewise on the right.
      TRI_LNEXT(rightcand, nextedge);
      TRI_SYMSELF(nextedge);
      double* nextapex = TRI_APEX(nextedge);
      if (nextapex != nullptr) {
        bool badedge = InCirc(lowerleft, lowerright, upperright, nextapex) > 0.0;
        while (badedge) {
          TRI_LPREVSELF(nextedge);
          TRI_SYM(nextedge, topcasing);
          TRI_LPREVSELF(nextedge);
          TRI_SYM(nextedge, sidecasing);
          TRI_BOND(nextedge, topcasing);
          TRI_BOND(rightcand, sidecasing);
          TRI_LPREVSELF(rightcand);
          TRI_SYM(rightcand, outercasing);
          TRI_LNEXTSELF(nextedge);
          TRI_BOND(nextedge, outercasing);
          TRI_SETORG(rightcand, nullptr);
          TRI_SETDEST(rightcand, lowerright);
          TRI_SETAPEX(rightcand, nextapex);
          TRI_SETORG(nextedge, upperright);
          TRI_SETDEST(nextedge, nullptr);
          TRI_SETAPEX(nextedge, nextapex);
          upperright = nextapex;
          TRI_COPY(sidecasing, nextedge);
          nextapex = TRI_APEX(nextedge);
          badedge = nextapex != nullptr && InCirc(lowerleft, lowerright, upperright, nextapex) > 0.0;
        }
      }
    }
    if (leftfinished ||
        (!rightfinished && (InCirc(upperleft, lowerleft, lowerright, upperright) > 0.0))) {
      // Knit an edge from lowerleft to upperright.
      TRI_BOND(baseedge, rightcand);
      TRI_LPREV(rightcand, baseedge);
      TRI_SETDEST(baseedge, lowerleft);
      lowerright = upperright;
      TRI_SYM(baseedge, rightcand);
      upperright = TRI_APEX(rightcand);
    } else {
      // Knit an edge from upperleft to lowerright.
      TRI_BOND(baseedge, leftcand);
      TRI_LNEXT(leftcand, baseedge);
      TRI_SETORG(baseedge, lowerright);
      lowerleft = upperleft;
      TRI_SYM(baseedge, leftcand);
      upperleft = TRI_APEX(leftcand);
    }
    if (m_verbose > 2) {
      tri_printf(3, "  Connecting ");
      PrintTriangle(baseedge);
    }
  }
}

void CTriMesher::DivConqRecurse(double** sortarray, int vertices, int axis, TriEdge& farleft, TriEdge& farright) {
  TriEdge midtri, tri1, tri2, tri3, innerleft, innerright;
  if (m_verbose > 2) tri_printf(3, "  Triangulating %d points.\n", vertices);
  if (vertices == 2) {
    // One edge and its two ghost triangles, their apexes at infinity (null).
    MakeTriangle(farleft);
    TRI_SETORG(farleft, sortarray[0]);
    TRI_SETDEST(farleft, sortarray[1]);
    MakeTriangle(farright);
    TRI_SETORG(farright, sortarray[1]);
    TRI_SETDEST(farright, sortarray[0]);
    TRI_BOND(farleft, farright);
    TRI_LPREVSELF(farleft);
    TRI_LNEXTSELF(farright);
    TRI_BOND(farleft, farright);
    TRI_LPREVSELF(farleft);
    TRI_LNEXTSELF(farright);
    TRI_BOND(farleft, farright);
    if (m_verbose > 2) {
      tri_printf(3, "  Creating ");
      PrintTriangle(farleft);
      tri_printf(3, "  Creating ");
      PrintTriangle(farright);
    }
    TRI_LPREV(farright, farleft);
    return;
  }
  if (vertices == 3) {
    // One triangle and three ghosts, or a collinear chain of two edges and four ghosts.
    MakeTriangle(midtri);
    MakeTriangle(tri1);
    MakeTriangle(tri2);
    MakeTriangle(tri3);
    const double area = Ccw(sortarray[0], sortarray[1], sortarray[2]);
    if (area == 0.0) {
      TRI_SETORG(midtri, sortarray[0]);
      TRI_SETDEST(midtri, sortarray[1]);
      TRI_SETORG(tri1, sortarray[1]);
      TRI_SETDEST(tri1, sortarray[0]);
      TRI_SETORG(tri2, sortarray[2]);
      TRI_SETDEST(tri2, sortarray[1]);
      TRI_SETORG(tri3, sortarray[1]);
      TRI_SETDEST(tri3, sortarray[2]);
      TRI_BOND(midtri, tri1);
      TRI_BOND(tri2, tri3);
      TRI_LNEXTSELF(midtri);
      TRI_LPREVSELF(tri1);
      TRI_LNEXTSELF(tri2);
      TRI_LPREVSELF(tri3);
      TRI_BOND(midtri, tri3);
      TRI_BOND(tri1, tri2);
      TRI_LNEXTSELF(midtri);
      TRI_LPREVSELF(tri1);
      TRI_LNEXTSELF(tri2);
      TRI_LPREVSELF(tri3);
      TRI_BOND(midtri, tri1);
      TRI_BOND(tri2, tri3);
      TRI_COPY(tri1, farleft);
      TRI_COPY(tri2, farright);
    } else {
      TRI_SETORG(midtri, sortarray[0]);
      TRI_SETDEST(tri1, sortarray[0]);
      TRI_SETORG(tri3, sortarray[0]);
      if (area > 0.0) {
        TRI_SETDEST(midtri, sortarray[1]);
        TRI_SETORG(tri1, sortarray[1]);
        TRI_SETDEST(tri2, sortarray[1]);
        TRI_SETAPEX(midtri, sortarray[2]);
        TRI_SETORG(tri2, sortarray[2]);
        TRI_SETDEST(tri3, sortarray[2]);
      } else {
        TRI_SETDEST(midtri, sortarray[2]);
        TRI_SETORG(tri1, sortarray[2]);
        TRI_SETDEST(tri2, sortarray[2]);
        TRI_SETAPEX(midtri, sortarray[1]);
        TRI_SETORG(tri2, sortarray[1]);
        TRI_SETDEST(tri3, sortarray[1]);
      }
      TRI_BOND(midtri, tri1);
      TRI_LNEXTSELF(midtri);
      TRI_BOND(midtri, tri2);
      TRI_LNEXTSELF(midtri);
      TRI_BOND(midtri, tri3);
      TRI_LPREVSELF(tri1);
      TRI_LNEXTSELF(tri2);
      TRI_BOND(tri1, tri2);
      TRI_LPREVSELF(tri1);
      TRI_LPREVSELF(tri3);
      TRI_BOND(tri1, tri3);
      TRI_LNEXTSELF(tri2);
      TRI_LPREVSELF(tri3);
      TRI_BOND(tri2, tri3);
      TRI_COPY(tri1, farleft);
      if (area > 0.0) {
        TRI_COPY(tri2, farright);
      } else {
        TRI_LNEXT(farleft, farright);
      }
    }
    if (m_verbose > 2) {
      tri_printf(3, "  Creating ");
      PrintTriangle(midtri);
      tri_printf(3, "  Creating ");
      PrintTriangle(tri1);
      tri_printf(3, "  Creating ");
      PrintTriangle(tri2);
      tri_printf(3, "  Creating ");
      PrintTriangle(tri3);
    }
    return;
  }
  // Split in half, triangulate both halves and merge them.
  const int divider = vertices >> 1;
  DivConqRecurse(sortarray, divider, 1 - axis, farleft, innerleft);
  DivConqRecurse(&sortarray[divider], vertices - divider, 1 - axis, innerright, farright);
  if (m_verbose > 1) {
    tri_printf(3, "  Joining triangulations with %d and %d vertices.\n", divider, vertices - divider);
  }
  MergeHulls(farleft, innerleft, innerright, farright, axis);
  // The handles on the merged hull must still be ghost triangles (one corner at infinity). The rounded
  // orientations of nearly collinear points can contradict each other (each triple alone is consistent,
  // four points together may fit no placement); the zip may then wrap round a thin hull and knit the
  // ghost a handle points at into the mesh. A later merge would walk from it off the mesh, so the
  // construction stops here.
  // Whether the triangle of a handle is a ghost of the construction: one of its corners is at infinity.
  const auto isGhost = [](const TriEdge& t) {
    TriEdge e = t;
    for (e.orient = 0; e.orient < 3; e.orient++) {
      if (TRI_ORG(e) == nullptr) return true;
    }
    return false;
  };
  if (!isGhost(farleft) || !isGhost(farright)) {
    Abort("Internal error in mergehulls():  The orientations of nearly collinear points contradict each "
          "other; the triangulations cannot be joined.\n");
  }
}

long CTriMesher::RemoveGhosts(TriEdge& startghost) {
  TriEdge searchedge, dissolveedge, deadtri;
  if (m_verbose) tri_printf(3, "  Removing ghost triangles.\n");
  // Outer space keeps a handle on a hull edge, where point location starts.
  TRI_LPREV(startghost, searchedge);
  TRI_SYMSELF(searchedge);
  m_dummytri[0] = TRI_ENCODE(searchedge);
  TRI_COPY(startghost, dissolveedge);
  long hullsize = 0;
  do {
    hullsize++;
    TRI_LNEXT(dissolveedge, deadtri);
    TRI_LPREVSELF(dissolveedge);
    TRI_SYMSELF(dissolveedge);
    if (!m_poly && dissolveedge.tri != m_dummytri) {
      double* markorg = TRI_ORG(dissolveedge);
      if (PointMark(markorg) == 0) SetPointMark(markorg, 1);
    }
    TRI_DISSOLVE(dissolveedge);
    TRI_SYM(deadtri, dissolveedge);
    TriangleDealloc(deadtri.tri);
  } while (!TRI_EQUAL(dissolveedge, startghost));
  return hullsize;
}

long CTriMesher::DivConqDelaunay() {
  // The sort array and the point list hold an entry per input point: from a megabyte up they live on large
  // pages, where filling them costs a page fault per large page rather than per small page.
  std::vector<SortPoint, platform::LargePageAllocator<SortPoint>> sortarray(static_cast<std::size_t>(m_inpoints));
  m_points.TraversalInit();
  for (SortPoint& s : sortarray) {
    s.point = PointTraverse();
    s.xy[0] = s.point[0];
    s.xy[1] = s.point[1];
  }
  if (m_verbose) tri_printf(3, "  Sorting points.\n");
  PointSort(sortarray.data(), m_inpoints);
  // Drop duplicates: they keep their place in the point pool but take no part in the mesh.
  int i = 0;
  for (int j = 1; j < m_inpoints; j++) {
    const double* a = sortarray[i].xy;
    const double* b = sortarray[j].xy;
    const bool duplicate = m_bExactDuplicates ? a[0] == b[0] && a[1] == b[1]
                                              : trirec::Equal(a[0], b[0]) && trirec::Equal(a[1], b[1]);
    if (duplicate) {
      if (!m_quiet) {
        tri_printf(3, "Warning:  A duplicate point at (%.12g, %.12g) appeared and was ignored.\n",
                   sortarray[j].xy[0], sortarray[j].xy[1]);
      }
    } else {
      i++;
      sortarray[i] = sortarray[j];
    }
  }
  i++;
  if (i < 2) Abort("Error:  Input points are all identical.\n");
  if (m_dwyer) {
    // Alternate the cuts: the top cut stays vertical.
    const int divider = i >> 1;
    if (i - divider >= 2) {
      if (divider >= 2) AlternateAxes(sortarray.data(), divider, 1);
      AlternateAxes(&sortarray[divider], i - divider, 1);
    }
  }
  if (m_verbose) tri_printf(3, "  Forming triangulation.\n");
  std::vector<double*, platform::LargePageAllocator<double*>> points(static_cast<std::size_t>(i));
  for (int k = 0; k < i; k++) points[static_cast<std::size_t>(k)] = sortarray[static_cast<std::size_t>(k)].point;
  sortarray = decltype(sortarray)();
  TriEdge hullleft, hullright;
  DivConqRecurse(points.data(), i, 0, hullleft, hullright);
  return RemoveGhosts(hullleft);
}
