// Output of the triangulator: the output arrays, the statistics and the consistency and Delaunay checks.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {

// Copies a mesh out of the triangulator's pools into flat arrays, prints statistics about it and
// tests its structure. A point's marker does double duty: WriteNodes or NumberNodes replaces it
// with the output number, and the element, segment and edge writers read that number back, so one
// of the two has to run first. The Voronoi and neighbor writers number the triangles instead, in a
// word borrowed from each record and given back afterwards. Loops over a pool share its single
// traversal cursor, so one pass must end before the next over the same pool begins.
constexpr double kPi = 3.141592653589793238462643383279502884197169399375105820974944592308;
/// Bounds of the aspect-ratio histogram; the last bin is open.
constexpr double kRatioTable[16] = {1.5,   2.0,   2.5,    3.0,    4.0,     6.0,      10.0, 15.0,
                                    25.0,  50.0,  100.0,  300.0,  1000.0,  10000.0,  100000.0, 0.0};

}  // namespace

// Allocates only when the caller left the pointer null. An array supplied by the caller is used as
// it is, so it must have room for count elements.
template <typename T>
T* CTriMesher::OutputArray(T** field, long count) {
  if (*field == nullptr) {
    *field = static_cast<T*>(CheckedMalloc(static_cast<std::size_t>(count) * sizeof(T)));
    // The table takes the address of the pointer variable, not of the array, so both the
    // allocation and the variable can be reached through it. Arrays supplied by the caller are not
    // entered.
    if (m_runAllocatedCount < static_cast<int>(sizeof m_runAllocated / sizeof m_runAllocated[0])) {
      m_runAllocated[m_runAllocatedCount++] = field;
    }
  }
  return *field;
}

void CTriMesher::WriteNodes(double** pointlist, double** pointattriblist, int** pointmarkerlist) {
  if (!m_quiet) tri_printf(3, "Writing points.\n");
  const long count = m_points.m_items;
  double* plist = OutputArray(pointlist, count * 2);
  // Each optional array is requested under the same condition that guards its writes in the loop,
  // so a null pointer here is never written through.
  double* palist = m_nextras > 0 ? OutputArray(pointattriblist, count * m_nextras) : nullptr;
  int* pmlist = !m_nobound ? OutputArray(pointmarkerlist, count) : nullptr;
  long coordindex = 0;
  long attribindex = 0;
  int pointnumber = m_firstnumber;
  m_points.TraversalInit();
  for (double* p = PointTraverse(); p != nullptr; p = PointTraverse()) {
    plist[coordindex++] = p[0];
    plist[coordindex++] = p[1];
    for (int i = 0; i < m_nextras; i++) palist[attribindex++] = p[2 + i];
    // The marker has to be copied out before SetPointMark overwrites it. Subtracting m_firstnumber
    // makes the index zero-based: when numbering starts at 1, point 1 goes to slot 0.
    if (!m_nobound) pmlist[pointnumber - m_firstnumber] = PointMark(p);
    // From here on the marker holds the point's output number.
    SetPointMark(p, pointnumber);
    pointnumber++;
  }
}

// Gives the points the same numbers as WriteNodes would, because both count from m_firstnumber in
// traversal order, but writes no arrays. The previous markers are lost.
void CTriMesher::NumberNodes() {
  int pointnumber = m_firstnumber;
  m_points.TraversalInit();
  for (double* p = PointTraverse(); p != nullptr; p = PointTraverse()) SetPointMark(p, pointnumber++);
}

// Needs points that are already numbered. Triangles come out in traversal order, so entry k
// describes the same triangle as entry k of the Voronoi vertices and the neighbor list while the
// mesh stays unchanged.
void CTriMesher::WriteElements(int** trianglelist, double** triangleattriblist) {
  if (!m_quiet) tri_printf(3, "Writing triangles.\n");
  const long count = m_triangles.m_items;
  // Nodes per element: order 1 gives 2 * 3 / 2 = 3, the corners alone; order 2 gives 3 * 4 / 2 =
  // 6, the corners and three edge midpoints.
  const int corners = (m_order + 1) * (m_order + 2) / 2;
  int* tlist = OutputArray(trianglelist, count * corners);
  double* talist = m_eextras > 0 ? OutputArray(triangleattriblist, count * m_eextras) : nullptr;
  long pointindex = 0;
  long attribindex = 0;
  m_triangles.TraversalInit();
  TriEdge t;
  t.orient = 0;
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    tlist[pointindex++] = PointMark(TRI_ORG(t));
    tlist[pointindex++] = PointMark(TRI_DEST(t));
    tlist[pointindex++] = PointMark(TRI_APEX(t));
    if (m_order > 1) {
      // The edge-midpoint nodes opposite the origin, the destination and the apex.
      tlist[pointindex++] = PointMark(static_cast<double*>(t.tri[m_highorderindex + 1]));
      tlist[pointindex++] = PointMark(static_cast<double*>(t.tri[m_highorderindex + 2]));
      tlist[pointindex++] = PointMark(static_cast<double*>(t.tri[m_highorderindex]));
    }
    for (int i = 0; i < m_eextras; i++) talist[attribindex++] = ElemAttribute(t, i);
  }
}

// The endpoints are read from the point markers, so the points must be numbered first. The
// segment's own marker lives in the shell edge and is not touched by that numbering.
void CTriMesher::WritePoly(int** segmentlist, int** segmentmarkerlist) {
  if (!m_quiet) tri_printf(3, "Writing segments.\n");
  const long count = m_shelles.m_items;
  int* slist = OutputArray(segmentlist, count * 2);
  int* smlist = !m_nobound ? OutputArray(segmentmarkerlist, count) : nullptr;
  long index = 0;
  long shellenumber = 0;
  m_shelles.TraversalInit();
  ShellEdge s;
  s.shorient = 0;
  for (s.sh = ShellEdgeTraverse(); s.sh != nullptr; s.sh = ShellEdgeTraverse()) {
    slist[index++] = PointMark(SH_SORG(s));
    slist[index++] = PointMark(SH_SDEST(s));
    if (!m_nobound) smlist[shellenumber] = SH_MARK(s);
    shellenumber++;
  }
}

// Finds the edges by visiting all three sides of each triangle. Two triangles that share a side
// have 6 sides but yield 5 edges, four on the hull and the shared one. Both arrays are sized by
// m_edges, so that count must agree with the mesh.
void CTriMesher::WriteEdges(int** edgelist, int** edgemarkerlist) {
  if (!m_quiet) tri_printf(3, "Writing edges.\n");
  int* elist = OutputArray(edgelist, m_edges * 2);
  int* emlist = !m_nobound ? OutputArray(edgemarkerlist, m_edges) : nullptr;
  long index = 0;
  long edgenumber = 0;
  m_triangles.TraversalInit();
  TriEdge t, trisym;
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    for (t.orient = 0; t.orient < 3; t.orient++) {
      TRI_SYM(t, trisym);
      // Each edge once: from the triangle with the lower address, or where outer space lies across.
      if ((t.tri < trisym.tri) || (trisym.tri == m_dummytri)) {
        elist[index++] = PointMark(TRI_ORG(t));
        elist[index++] = PointMark(TRI_DEST(t));
        if (!m_nobound) {
          // With shell edges in use, the marker is that of the shell edge on this side, or 0 where
          // there is none. Without them only the position counts: a hull edge gets 1, an interior
          // edge 0.
          if (m_useshelles) {
            ShellEdge checkmark;
            TRI_TSPIVOT(t, checkmark);
            emlist[edgenumber] = checkmark.sh == m_dummysh ? 0 : SH_MARK(checkmark);
          } else {
            emlist[edgenumber] = trisym.tri == m_dummytri ? 1 : 0;
          }
        }
        edgenumber++;
      }
    }
  }
}

// Pairs with RestoreNumberWords. No triangle may be added or removed between the two, because a
// saved word is matched to its triangle only by its place in the traversal. If words are already
// saved, the call does nothing, so numbers written since cannot replace the saved originals.
void CTriMesher::SaveNumberWords() {
  // The writers number triangles in their seventh word, which holds a shell edge or a midpoint node;
  // keep those words so that the mesh stays whole for the checks that follow.
  if (m_savedNumberWords != nullptr) return;
  // The extra slot is for m_dummytri, whose word goes first. Whole pointer-sized words are kept,
  // although the writers store just an int in them.
  m_savedNumberWords = static_cast<void**>(CheckedMalloc(static_cast<std::size_t>(m_triangles.m_items + 1) * sizeof(void*)));
  long k = 0;
  m_savedNumberWords[k++] = m_dummytri[6];
  m_triangles.TraversalInit();
  for (void** tri = TriangleTraverse(); tri != nullptr; tri = TriangleTraverse()) m_savedNumberWords[k++] = tri[6];
}

// Reads the words back in the order in which they were saved. Clearing the pointer after the free
// turns a second restore into a no-op and lets the next save take a fresh copy.
void CTriMesher::RestoreNumberWords() {
  if (m_savedNumberWords == nullptr) return;
  long k = 0;
  m_dummytri[6] = m_savedNumberWords[k++];
  m_triangles.TraversalInit();
  for (void** tri = TriangleTraverse(); tri != nullptr; tri = TriangleTraverse()) tri[6] = m_savedNumberWords[k++];
  std::free(m_savedNumberWords);
  m_savedNumberWords = nullptr;
}

// Builds the dual of the mesh: a vertex at the circumcenter of each triangle and an edge for each
// mesh edge. The first pass stores the vertex numbers in the triangles and must finish before the
// second, which reads the numbers on both sides of an edge. Both marker outputs are set to null,
// replacing whatever pointer the caller had there.
void CTriMesher::WriteVoronoi(double** vpointlist, double** vpointattriblist, int** vpointmarkerlist,
                              int** vedgelist, int** vedgemarkerlist, double** vnormlist) {
  if (!m_quiet) tri_printf(3, "Writing Voronoi vertices.\n");
  const long count = m_triangles.m_items;
  double* plist = OutputArray(vpointlist, count * 2);
  double* palist = OutputArray(vpointattriblist, count * m_nextras);
  *vpointmarkerlist = nullptr;
  SaveNumberWords();
  long coordindex = 0;
  long attribindex = 0;
  int pointnumber = m_firstnumber;
  m_triangles.TraversalInit();
  TriEdge t, trisym;
  t.orient = 0;
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    double* torg = TRI_ORG(t);
    double* tdest = TRI_DEST(t);
    double* tapex = TRI_APEX(t);
    double circumcenter[2], xi, eta;
    FindCircumcenter(torg, tdest, tapex, circumcenter, &xi, &eta, nullptr);
    plist[coordindex++] = circumcenter[0];
    plist[coordindex++] = circumcenter[1];
    for (int i = 2; i < 2 + m_nextras; i++) {
      // Extends the corner attributes linearly to the circumcenter. In a triangle with its right
      // angle at the origin corner, the circumcenter is the middle of the longest side, so xi =
      // eta = 0.5, and attributes 10, 20 and 30 give 10 + 5 + 10 = 25. A circumcenter outside the
      // triangle gets an extrapolated value.
      palist[attribindex++] = torg[i] + xi * (tdest[i] - torg[i]) + eta * (tapex[i] - torg[i]);
    }
    *reinterpret_cast<int*>(t.tri + 6) = pointnumber;
    pointnumber++;
  }

  if (!m_quiet) tri_printf(3, "Writing Voronoi edges.\n");
  int* elist = OutputArray(vedgelist, m_edges * 2);
  *vedgemarkerlist = nullptr;
  double* normlist = OutputArray(vnormlist, m_edges * 2);
  long index = 0;
  // Traversal and edge test are those of WriteEdges, so on an unchanged mesh Voronoi edge k is the
  // dual of mesh edge k.
  m_triangles.TraversalInit();
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    for (t.orient = 0; t.orient < 3; t.orient++) {
      TRI_SYM(t, trisym);
      if ((t.tri < trisym.tri) || (trisym.tri == m_dummytri)) {
        const int p1 = *reinterpret_cast<int*>(t.tri + 6);
        if (trisym.tri == m_dummytri) {
          // A ray out of the hull, perpendicular to the hull edge.
          double* torg = TRI_ORG(t);
          double* tdest = TRI_DEST(t);
          // One index serves both arrays, so it may advance only after the second store of each
          // pair. The -1 in place of a second vertex marks a ray, whose direction is then in
          // normlist; finite edges have a zero vector there.
          elist[index] = p1;
          // Turns the hull edge clockwise by a right angle. For a counterclockwise triangle that
          // points outward: the edge from (0,0) to (1,0), with the triangle above it, gives
          // (0,-1). The vector is as long as the hull edge, not of unit length.
          normlist[index++] = tdest[1] - torg[1];
          elist[index] = -1;
          normlist[index++] = torg[0] - tdest[0];
        } else {
          const int p2 = *reinterpret_cast<int*>(trisym.tri + 6);
          elist[index] = p1;
          normlist[index++] = 0.0;
          elist[index] = p2;
          normlist[index++] = 0.0;
        }
      }
    }
  }
  // Until this has run, the seventh words hold numbers, so they must not be followed as shell
  // edges or midpoint nodes.
  RestoreNumberWords();
}

// Numbers all triangles in a first pass and looks up the neighbors in a second, since a neighbor
// may come later in the traversal than the triangle that refers to it.
void CTriMesher::WriteNeighbors(int** neighborlist) {
  if (!m_quiet) tri_printf(3, "Writing neighbors.\n");
  int* nlist = OutputArray(neighborlist, m_triangles.m_items * 3);
  SaveNumberWords();
  int elementnumber = m_firstnumber;
  m_triangles.TraversalInit();
  for (void** tri = TriangleTraverse(); tri != nullptr; tri = TriangleTraverse()) {
    *reinterpret_cast<int*>(tri + 6) = elementnumber++;
  }
  *reinterpret_cast<int*>(m_dummytri + 6) = -1;
  // m_dummytri lies across each hull side, so the -1 in its number word comes out as "no neighbor"
  // without a separate test.
  long index = 0;
  m_triangles.TraversalInit();
  TriEdge t, trisym;
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    // Across from the first, second and third written corners.
    t.orient = 1;
    TRI_SYM(t, trisym);
    nlist[index++] = *reinterpret_cast<int*>(trisym.tri + 6);
    t.orient = 2;
    TRI_SYM(t, trisym);
    nlist[index++] = *reinterpret_cast<int*>(trisym.tri + 6);
    t.orient = 0;
    TRI_SYM(t, trisym);
    nlist[index++] = *reinterpret_cast<int*>(trisym.tri + 6);
  }
  RestoreNumberWords();
}

// Gathers extremes and histograms in one pass over the triangles. Lengths, altitudes and aspect
// ratios are kept squared and angles as squared cosines, so roots and arc cosines are taken just
// once, after the loop.
void CTriMesher::QualityStatistics() {
  tri_printf(3, "Mesh quality statistics:\n\n");
  const double radconst = kPi / 18.0;
  const double degconst = 180.0 / kPi;
  double cossquaretable[8];
  // Squared cosines of 10 to 80 degrees in steps of 10. They fall from about 0.97 to about 0.03,
  // so a larger value means an angle further from 90 degrees.
  for (int i = 0; i < 8; i++) {
    cossquaretable[i] = std::cos(radconst * static_cast<double>(i + 1));
    cossquaretable[i] = cossquaretable[i] * cossquaretable[i];
  }
  int angletable[18] = {0};
  int aspecttable[16] = {0};

  // Width plus height of the bounds, squared, is at least the square of any distance inside them,
  // which makes it a valid start for the minima.
  double minaltitude = m_xmax - m_xmin + m_ymax - m_ymin;
  minaltitude = minaltitude * minaltitude;
  double shortest = minaltitude;
  double longest = 0.0;
  double smallestarea = minaltitude;
  double biggestarea = 0.0;
  double worstaspect = 0.0;
  double smallestangle = 0.0;
  // Above any squared cosine, so the first angle that is not obtuse replaces it.
  double biggestangle = 2.0;
  bool acutebiggest = true;

  m_triangles.TraversalInit();
  TriEdge t;
  t.orient = 0;
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    const double* p[3] = {TRI_ORG(t), TRI_DEST(t), TRI_APEX(t)};
    double dx[3], dy[3], edgelength[3];
    double trilongest2 = 0.0;
    for (int i = 0; i < 3; i++) {
      // Edge i joins the two other corners, so it lies opposite corner i, and the three edge
      // vectors run head to tail around the triangle.
      const int j = trirec::kPlus1Mod3[i];
      const int k = trirec::kMinus1Mod3[i];
      dx[i] = p[j][0] - p[k][0];
      dy[i] = p[j][1] - p[k][1];
      edgelength[i] = dx[i] * dx[i] + dy[i] * dy[i];
      if (edgelength[i] > trilongest2) trilongest2 = edgelength[i];
      if (edgelength[i] > longest) longest = edgelength[i];
      if (edgelength[i] < shortest) shortest = edgelength[i];
    }
    // Twice the area; the altitude over the longest edge is twice the area over that edge.
    const double triarea = Ccw(p[0], p[1], p[2]);
    if (triarea < smallestarea) smallestarea = triarea;
    if (triarea > biggestarea) biggestarea = triarea;
    const double triminaltitude2 = triarea * triarea / trilongest2;
    if (triminaltitude2 < minaltitude) minaltitude = triminaltitude2;
    // For sides 3, 4 and 5, triarea is 12 and trilongest2 is 25. The squared altitude is 144 / 25
    // = 5.76 and the squared ratio 25 / 5.76, about 4.34. That exceeds 2.0 squared but not 2.5
    // squared, so the triangle is counted in bin 2.
    const double triaspect2 = trilongest2 / triminaltitude2;
    if (triaspect2 > worstaspect) worstaspect = triaspect2;
    int aspectindex = 0;
    while ((aspectindex < 15) && (triaspect2 > kRatioTable[aspectindex] * kRatioTable[aspectindex])) aspectindex++;
    aspecttable[aspectindex]++;

    for (int i = 0; i < 3; i++) {
      const int j = trirec::kPlus1Mod3[i];
      const int k = trirec::kMinus1Mod3[i];
      // Because the edges run head to tail, one of the two points toward corner i and the other
      // away from it. The sign is therefore reversed: a negative product means an acute angle, a
      // positive one an obtuse angle.
      const double dotproduct = dx[j] * dx[k] + dy[j] * dy[k];
      const double cossquare = dotproduct * dotproduct / (edgelength[j] * edgelength[k]);
      int tendegree = 8;
      // Counting down leaves the smallest index whose bound is exceeded. At 45 degrees the squared
      // cosine is 0.5, above that of 50 degrees (0.41) but not that of 40 (0.59), so tendegree is
      // 4. An angle of 135 degrees has the same square and goes to bin 17 - 4 = 13. A right angle
      // exceeds no bound and stays at 8.
      for (int ii = 7; ii >= 0; ii--) {
        if (cossquare > cossquaretable[ii]) tendegree = ii;
      }
      if (dotproduct <= 0.0) {
        angletable[tendegree]++;
        if (cossquare > smallestangle) smallestangle = cossquare;
        if (acutebiggest && (cossquare < biggestangle)) biggestangle = cossquare;
      } else {
        angletable[17 - tendegree]++;
        // The first obtuse angle replaces any acute candidate whatever its value, and from then on
        // the largest squared cosine wins instead of the smallest. Clearing acutebiggest also
        // stops the acute branch from changing the result.
        if (acutebiggest || (cossquare > biggestangle)) {
          biggestangle = cossquare;
          acutebiggest = false;
        }
      }
    }
  }

  shortest = std::sqrt(shortest);
  longest = std::sqrt(longest);
  minaltitude = std::sqrt(minaltitude);
  worstaspect = std::sqrt(worstaspect);
  // The loop gathered twice the area.
  smallestarea *= 0.5;
  biggestarea *= 0.5;
  // Rounding can push a squared cosine slightly past 1, where acos is undefined, so such values
  // are mapped straight to the limit angle.
  if (smallestangle >= 1.0) {
    smallestangle = 0.0;
  } else {
    smallestangle = degconst * std::acos(std::sqrt(smallestangle));
  }
  if (biggestangle >= 1.0) {
    biggestangle = 180.0;
  } else if (acutebiggest) {
    biggestangle = degconst * std::acos(std::sqrt(biggestangle));
  } else {
    // The square has lost the sign of the cosine: 0.5 leads back to 45 degrees, and the obtuse
    // angle is 180 - 45 = 135.
    biggestangle = 180.0 - degconst * std::acos(std::sqrt(biggestangle));
  }

  tri_printf(3, "  Smallest area: %16.5g   |  Largest area: %16.5g\n", smallestarea, biggestarea);
  tri_printf(3, "  Shortest edge: %16.5g   |  Longest edge: %16.5g\n", shortest, longest);
  tri_printf(3, "  Shortest altitude: %12.5g   |  Largest aspect ratio: %8.5g\n\n", minaltitude, worstaspect);
  tri_printf(3, "  Aspect ratio histogram:\n");
  // The rows pair bin i with bin i + 8. The lower limit 1.1547 is 2 / sqrt(3), the ratio of an
  // equilateral triangle, the smallest possible.
  tri_printf(3, "  1.1547 - %-6.6g    :  %8d    | %6.6g - %-6.6g     :  %8d\n", kRatioTable[0], aspecttable[0],
             kRatioTable[7], kRatioTable[8], aspecttable[8]);
  for (int i = 1; i < 7; i++) {
    tri_printf(3, "  %6.6g - %-6.6g    :  %8d    | %6.6g - %-6.6g     :  %8d\n", kRatioTable[i - 1], kRatioTable[i],
               aspecttable[i], kRatioTable[i + 7], kRatioTable[i + 8], aspecttable[i + 8]);
  }
  tri_printf(3, "  %6.6g - %-6.6g    :  %8d    | %6.6g -            :  %8d\n", kRatioTable[6], kRatioTable[7],
             aspecttable[7], kRatioTable[14], aspecttable[15]);
  tri_printf(3, "  (Triangle aspect ratio is longest edge divided by shortest altitude)\n\n");
  tri_printf(3, "  Smallest angle: %15.5g   |  Largest angle: %15.5g\n\n", smallestangle, biggestangle);
  tri_printf(3, "  Angle histogram:\n");
  for (int i = 0; i < 9; i++) {
    tri_printf(3, "    %3d - %3d degrees:  %8d    |    %3d - %3d degrees:  %8d\n", i * 10, i * 10 + 10, angletable[i],
               i * 10 + 90, i * 10 + 100, angletable[i + 9]);
  }
  tri_printf(3, "\n");
}

void CTriMesher::Statistics() {
  tri_printf(3, "\nStatistics:\n\n");
  tri_printf(3, "  Input points: %d\n", m_inpoints);
  if (m_refine) tri_printf(3, "  Input triangles: %d\n", m_inelements);
  if (m_poly) {
    tri_printf(3, "  Input segments: %d\n", m_insegments);
    if (!m_refine) tri_printf(3, "  Input holes: %d\n", m_holes);
  }
  tri_printf(3, "\n  Mesh points: %ld\n", m_points.m_items);
  tri_printf(3, "  Mesh triangles: %ld\n", m_triangles.m_items);
  tri_printf(3, "  Mesh edges: %ld\n", m_edges);
  if (m_poly || m_refine) {
    tri_printf(3, "  Mesh boundary edges: %ld\n", m_hullsize);
    tri_printf(3, "  Mesh segments: %ld\n\n", m_shelles.m_items);
  } else {
    tri_printf(3, "  Mesh convex hull edges: %ld\n\n", m_hullsize);
  }
  if (m_verbose) {
    QualityStatistics();
    tri_printf(3, "Memory allocation statistics:\n\n");
    tri_printf(3, "  Maximum number of points: %ld\n", m_points.m_maxItems);
    tri_printf(3, "  Maximum number of triangles: %ld\n", m_triangles.m_maxItems);
    if (m_shelles.m_maxItems > 0) tri_printf(3, "  Maximum number of segments: %ld\n", m_shelles.m_maxItems);
    if (m_viri.m_maxItems > 0) tri_printf(3, "  Maximum number of viri: %ld\n", m_viri.m_maxItems);
    if (m_badsegments.m_maxItems > 0) {
      tri_printf(3, "  Maximum number of encroached segments: %ld\n", m_badsegments.m_maxItems);
    }
    if (m_badtriangles.m_maxItems > 0) {
      tri_printf(3, "  Maximum number of bad triangles: %ld\n", m_badtriangles.m_maxItems);
    }
    if (m_splaynodes.m_maxItems > 0) {
      tri_printf(3, "  Maximum number of splay tree nodes: %ld\n", m_splaynodes.m_maxItems);
    }
    const CTriPool* pools[] = {&m_points, &m_triangles, &m_shelles, &m_viri, &m_badsegments, &m_badtriangles,
                               &m_splaynodes};
    // An estimate from the peak number of items times their size; links, padding and unused room
    // in the blocks are left out. A released pool still counts, because Deinit keeps both values.
    long heap = 0;
    for (const CTriPool* pool : pools) heap += pool->m_maxItems * pool->m_itemBytes;
    tri_printf(3, "  Approximate heap memory use (bytes): %ld\n\n", heap);
    tri_printf(3, "Algorithmic statistics:\n\n");
    tri_printf(3, "  Number of incircle tests: %ld\n", m_incirclecount);
    tri_printf(3, "  Number of orientation tests: %ld\n", m_counterclockcount);
    if (m_hyperbolacount > 0) tri_printf(3, "  Number of right-of-hyperbola tests: %ld\n", m_hyperbolacount);
    if (m_circumcentercount > 0) {
      tri_printf(3, "  Number of circumcenter computations: %ld\n", m_circumcentercount);
    }
    if (m_circletopcount > 0) tri_printf(3, "  Number of circle top computations: %ld\n", m_circletopcount);
    tri_printf(3, "\n");
  }
}

// Tests the orientation of each triangle and the bonds across each side. Faults are counted per
// side, so one bad bond may be reported from both of its triangles. m_noexact is cleared for the
// tests and must be put back on every way out.
void CTriMesher::CheckMesh() {
  const bool saveexact = m_noexact;
  m_noexact = false;
  if (!m_quiet) tri_printf(3, "  Checking consistency of mesh...\n");
  int horrors = 0;
  m_triangles.TraversalInit();
  TriEdge t, oppotri, oppooppotri;
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    for (t.orient = 0; t.orient < 3; t.orient++) {
      double* triorg = TRI_ORG(t);
      double* tridest = TRI_DEST(t);
      // One orientation is enough, as the sign of the area does not depend on the starting corner.
      // A triangle of zero area is reported too.
      if (t.orient == 0) {
        double* triapex = TRI_APEX(t);
        if (Ccw(triorg, tridest, triapex) <= 0.0) {
          tri_printf(3, "  !! !! Inverted ");
          PrintTriangle(t);
          horrors++;
        }
      }
      TRI_SYM(t, oppotri);
      if (oppotri.tri != m_dummytri) {
        TRI_SYM(oppotri, oppooppotri);
        // Crossing a side twice must lead back to the same triangle and also to the same side of
        // it.
        if ((t.tri != oppooppotri.tri) || (t.orient != oppooppotri.orient)) {
          tri_printf(3, "  !! !! Asymmetric triangle-triangle bond:\n");
          if (t.tri == oppooppotri.tri) tri_printf(3, "   (Right triangle, wrong orientation)\n");
          tri_printf(3, "    First ");
          PrintTriangle(t);
          tri_printf(3, "    Second (nonreciprocating) ");
          PrintTriangle(oppotri);
          horrors++;
        }
        double* oppoorg = TRI_ORG(oppotri);
        double* oppodest = TRI_DEST(oppotri);
        // Neighbors run along their common side in opposite directions. The comparison is of point
        // addresses, so two separate points with equal coordinates count as a mismatch.
        if ((triorg != oppodest) || (tridest != oppoorg)) {
          tri_printf(3, "  !! !! Mismatched edge coordinates between two triangles:\n");
          tri_printf(3, "    First mismatched ");
          PrintTriangle(t);
          tri_printf(3, "    Second mismatched ");
          PrintTriangle(oppotri);
          horrors++;
        }
      }
    }
  }
  if (horrors == 0) {
    if (!m_quiet) tri_printf(3, "  In my studied opinion, the mesh appears to be consistent.\n");
  } else if (horrors == 1) {
    tri_printf(3, "  !! !! !! !! Precisely one festering wound discovered.\n");
  } else {
    tri_printf(3, "  !! !! !! !! %d abominations witnessed.\n", horrors);
  }
  m_noexact = saveexact;
}

void CTriMesher::CheckDelaunay() {
  const bool saveexact = m_noexact;
  m_noexact = false;
  if (!m_quiet) tri_printf(3, "  Checking Delaunay property of mesh...\n");
  int horrors = 0;
  m_triangles.TraversalInit();
  TriEdge t, oppotri;
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    for (t.orient = 0; t.orient < 3; t.orient++) {
      double* triorg = TRI_ORG(t);
      double* tridest = TRI_DEST(t);
      double* triapex = TRI_APEX(t);
      TRI_SYM(t, oppotri);
      double* oppoapex = TRI_APEX(oppotri);
      // Each edge between two live triangles once, lower address first; segments need not be Delaunay.
      bool shouldbedelaunay = (oppotri.tri != m_dummytri) && (triapex != nullptr) && (oppoapex != nullptr) &&
                              (t.tri < oppotri.tri);
      // A side that carries a shell edge is exempt, but this is looked up only while
      // m_checksegments is set.
      if (m_checksegments && shouldbedelaunay) {
        ShellEdge opposhelle;
        TRI_TSPIVOT(t, opposhelle);
        if (opposhelle.sh != m_dummysh) shouldbedelaunay = false;
      }
      // InCirc runs only when both apexes are known to be non-null. A positive result puts the far
      // apex inside the circle through the triangle. Four points on one circle, such as the
      // corners of a square, give zero and pass with either diagonal.
      if (shouldbedelaunay && InCirc(triorg, tridest, triapex, oppoapex) > 0.0) {
        tri_printf(3, "  !! !! Non-Delaunay pair of triangles:\n");
        tri_printf(3, "    First non-Delaunay ");
        PrintTriangle(t);
        tri_printf(3, "    Second non-Delaunay ");
        PrintTriangle(oppotri);
        horrors++;
      }
    }
  }
  if (horrors == 0) {
    if (!m_quiet) tri_printf(3, "  By virtue of my perceptive intelligence, I declare the mesh Delaunay.\n");
  } else if (horrors == 1) {
    tri_printf(3, "  !! !! !! !! Precisely one terrifying transgression identified.\n");
  } else {
    tri_printf(3, "  !! !! !! !! %d obscenities viewed with horror.\n", horrors);
  }
  m_noexact = saveexact;
}
