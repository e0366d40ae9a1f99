// Delaunay triangulation by divide and conquer (Guibas and Stolfi, with Dwyer's alternating cuts), and the
// dispatch to the construction method the switches choose.
#include <vector>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {

// Sort order of the construction: x first, y when the x values are equal by tri_equal.
inline bool LessXY(const double* a, double px, double py) {
  return tri_equal(a[0], px) ? a[1] < py : a[0] < px;
}
inline bool GreaterXY(const double* a, double px, double py) {
  return tri_equal(a[0], px) ? a[1] > py : a[0] > px;
}
// Order on the cut axis, the other coordinate deciding ties.
inline bool LessOnAxis(const double* a, double p1, double p2, int axis) {
  return tri_equal(a[axis], p1) ? a[1 - axis] < p2 : a[axis] < p1;
}
inline bool GreaterOnAxis(const double* a, double p1, double p2, int axis) {
  return tri_equal(a[axis], p1) ? a[1 - axis] > p2 : a[axis] > p1;
}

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

void CTriMesher::PointSort(double** sortarray, int arraysize) {
  // Quicksort with a random pivot; the right part is sorted in the loop, the left part by recursion.
  while (true) {
    if (arraysize == 2) {
      if (GreaterXY(sortarray[0], sortarray[1][0], sortarray[1][1])) {
        double* temp = sortarray[1];
        sortarray[1] = sortarray[0];
        sortarray[0] = temp;
      }
      return;
    }
    const int pivot = static_cast<int>(RandomNation(static_cast<unsigned int>(arraysize)));
    const double pivotx = sortarray[pivot][0];
    const double pivoty = sortarray[pivot][1];
    int left = -1;
    int right = arraysize;
    while (left < right) {
      do {
        left++;
      } while ((left <= right) && LessXY(sortarray[left], pivotx, pivoty));
      do {
        right--;
      } while ((left <= right) && GreaterXY(sortarray[right], pivotx, pivoty));
      if (left < right) {
        double* temp = sortarray[left];
        sortarray[left] = sortarray[right];
        sortarray[right] = temp;
      }
    }
    if (left > 1) PointSort(sortarray, left);
    if (right < arraysize - 2) {
      sortarray += right + 1;
      arraysize = arraysize - right - 1;
    } else {
      return;
    }
  }
}

void CTriMesher::PointMedian(double** sortarray, int arraysize, int median, int axis) {
  // Quickselect with a random pivot: afterwards the median element is in place, smaller ones before it.
  while (true) {
    if (arraysize == 2) {
      if (GreaterOnAxis(sortarray[0], sortarray[1][axis], sortarray[1][1 - axis], axis)) {
        double* temp = sortarray[1];
        sortarray[1] = sortarray[0];
        sortarray[0] = temp;
      }
      return;
    }
    const int pivot = static_cast<int>(RandomNation(static_cast<unsigned int>(arraysize)));
    const double pivot1 = sortarray[pivot][axis];
    const double pivot2 = sortarray[pivot][1 - axis];
    int left = -1;
    int right = arraysize;
    while (left < right) {
      do {
        left++;
      } while ((left <= right) && LessOnAxis(sortarray[left], pivot1, pivot2, axis));
      do {
        right--;
      } while ((left <= right) && GreaterOnAxis(sortarray[right], pivot1, pivot2, axis));
      if (left < right) {
        double* temp = sortarray[left];
        sortarray[left] = sortarray[right];
        sortarray[right] = temp;
      }
    }
    if (left > median) {
      arraysize = left;
    } else if (right < median - 1) {
      sortarray += right + 1;
      median = median - right - 1;
      arraysize = arraysize - right - 1;
    } else {
      return;
    }
  }
}

void CTriMesher::AlternateAxes(double** sortarray, int arraysize, int axis) {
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

  if (m_dwyer && (axis == 1)) {
    // Horizontal cut: move the extreme handles from the leftmost and rightmost points of each hull to
    // the bottommost and topmost points.
    farleftpt = TRI_ORG(farleft);
    farleftapex = TRI_APEX(farleft);
    farrightpt = TRI_DEST(farright);
    farrightapex = TRI_APEX(farright);
    while (farleftapex[1] < farleftpt[1]) {
      TRI_LNEXTSELF(farleft);
      TRI_SYMSELF(farleft);
      farleftpt = farleftapex;
      farleftapex = TRI_APEX(farleft);
    }
    TRI_SYM(innerleft, checkedge);
    checkvertex = TRI_APEX(checkedge);
    while (checkvertex[1] > innerleftdest[1]) {
      TRI_LNEXT(checkedge, innerleft);
      innerleftapex = innerleftdest;
      innerleftdest = checkvertex;
      TRI_SYM(innerleft, checkedge);
      checkvertex = TRI_APEX(checkedge);
    }
    while (innerrightapex[1] < innerrightorg[1]) {
      TRI_LNEXTSELF(innerright);
      TRI_SYMSELF(innerright);
      innerrightorg = innerrightapex;
      innerrightapex = TRI_APEX(innerright);
    }
    TRI_SYM(farright, checkedge);
    checkvertex = TRI_APEX(checkedge);
    while (checkvertex[1] > farrightpt[1]) {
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
    if (CounterClockwise(innerleftdest, innerleftapex, innerrightorg) > 0.0) {
      TRI_LPREVSELF(innerleft);
      TRI_SYMSELF(innerleft);
      innerleftdest = innerleftapex;
      innerleftapex = TRI_APEX(innerleft);
      changemade = true;
    }
    if (CounterClockwise(innerrightapex, innerrightorg, innerleftdest) > 0.0) {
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
    const bool leftfinished = CounterClockwise(upperleft, lowerleft, lowerright) <= 0.0;
    const bool rightfinished = CounterClockwise(upperright, lowerleft, lowerright) <= 0.0;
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
        while (checkvertex[0] < farleftpt[0]) {
          TRI_LPREV(checkedge, farleft);
          farleftapex = farleftpt;
          farleftpt = checkvertex;
          TRI_SYM(farleft, checkedge);
          checkvertex = TRI_APEX(checkedge);
        }
        while (farrightapex[0] > farrightpt[0]) {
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
        bool badedge = InCircle(lowerleft, lowerright, upperleft, nextapex) > 0.0;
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
          badedge = nextapex != nullptr && InCircle(lowerleft, lowerright, upperleft, nextapex) > 0.0;
        }
      }
    }
    if (!rightfinished) {
      // Likewise on the right.
      TRI_LNEXT(rightcand, nextedge);
      TRI_SYMSELF(nextedge);
      double* nextapex = TRI_APEX(nextedge);
      if (nextapex != nullptr) {
        bool badedge = InCircle(lowerleft, lowerright, upperright, nextapex) > 0.0;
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
          badedge = nextapex != nullptr && InCircle(lowerleft, lowerright, upperright, nextapex) > 0.0;
        }
      }
    }
    if (leftfinished ||
        (!rightfinished && (InCircle(upperleft, lowerleft, lowerright, upperright) > 0.0))) {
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
    const double area = CounterClockwise(sortarray[0], sortarray[1], sortarray[2]);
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
  std::vector<double*> sortarray(static_cast<std::size_t>(m_inpoints));
  m_points.TraversalInit();
  for (int i = 0; i < m_inpoints; i++) sortarray[static_cast<std::size_t>(i)] = PointTraverse();
  if (m_verbose) tri_printf(3, "  Sorting points.\n");
  PointSort(sortarray.data(), m_inpoints);
  // Drop duplicates: they keep their place in the point pool but take no part in the mesh.
  int i = 0;
  for (int j = 1; j < m_inpoints; j++) {
    if (tri_equal(sortarray[i][0], sortarray[j][0]) && tri_equal(sortarray[i][1], sortarray[j][1])) {
      if (!m_quiet) {
        tri_printf(3, "Warning:  A duplicate point at (%.12g, %.12g) appeared and was ignored.\n", sortarray[j][0],
                   sortarray[j][1]);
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
  TriEdge hullleft, hullright;
  DivConqRecurse(sortarray.data(), i, 0, hullleft, hullright);
  return RemoveGhosts(hullleft);
}
