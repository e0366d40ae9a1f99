// Rebuilding a given mesh (refine mode): triangles from their corner numbers, bonded through a stack of
// triangles per point, segments bonded to their edges, and shell edges on the boundary.
#include <vector>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

long CTriMesher::Reconstruct(const int* trianglelist, const double* triangleattriblist,
                             const double* trianglearealist, int elements, int corners, int attribs,
                             const int* segmentlist, const int* segmentmarkerlist, int numberofsegments) {
  if (!m_quiet) tri_printf(3, "Reconstructing mesh.\n");
  m_inelements = elements;
  if (corners < 3) Abort("Error:  Triangles must have at least 3 points.\n");
  m_eextras = attribs;
  InitializeTriSegPools();

  auto validNumber = [this](int number) { return number >= m_firstnumber && number < m_firstnumber + m_inpoints; };

  // Create the triangles.
  int pointindex = 0;
  int attribindex = 0;
  std::vector<int> cornerNumbers(static_cast<std::size_t>(elements) * 3u);
  for (int elementnumber = 1; elementnumber <= m_inelements; elementnumber++) {
    TriEdge triangleloop;
    MakeTriangle(triangleloop);
    int corner[3];
    for (int j = 0; j < 3; j++) {
      corner[j] = trianglelist[pointindex++];
      if (!validNumber(corner[j])) {
        tri_printf(3, "Error:  Triangle %d has an invalid vertex index.\n", elementnumber);
        throw Aborted();
      }
    }
    // Corners beyond the third (higher-order nodes) leave the point pool.
    for (int j = 3; j < corners; j++) {
      const int killnumber = trianglelist[pointindex++];
      if (validNumber(killnumber)) {
        double* killpoint = GetPoint(killnumber);
        if (PointMark(killpoint) != trirec::kDeadPoint) PointDealloc(killpoint);
      }
    }
    for (int j = 0; j < m_eextras; j++) SetElemAttribute(triangleloop, j, triangleattriblist[attribindex++]);
    if (m_vararea) SetAreaBound(triangleloop, trianglearealist[elementnumber - 1]);
    triangleloop.orient = 0;
    TRI_SETORG(triangleloop, GetPoint(corner[0]));
    TRI_SETDEST(triangleloop, GetPoint(corner[1]));
    TRI_SETAPEX(triangleloop, GetPoint(corner[2]));
    for (int j = 0; j < 3; j++) cornerNumbers[static_cast<std::size_t>(elementnumber - 1) * 3u + j] = corner[j];
  }

  // Per point, a stack of the triangle edges leaving it, linked through the shell-edge words (which are
  // free until the shell edges are bonded). One entry per input point.
  std::vector<void*> vertexarray(static_cast<std::size_t>(m_inpoints), static_cast<void*>(m_dummytri));
  if (m_verbose) tri_printf(3, "  Assembling triangles.\n");
  m_triangles.TraversalInit();
  TriEdge triangleloop, checktri, triangleleft, checkleft;
  int elementindex = 0;
  for (triangleloop.tri = TriangleTraverse(); triangleloop.tri != nullptr;
       triangleloop.tri = TriangleTraverse(), elementindex++) {
    for (triangleloop.orient = 0; triangleloop.orient < 3; triangleloop.orient++) {
      const int aroundpoint = cornerNumbers[static_cast<std::size_t>(elementindex) * 3u + triangleloop.orient];
      void*& stackTop = vertexarray[static_cast<std::size_t>(aroundpoint - m_firstnumber)];
      void* nexttri = stackTop;
      triangleloop.tri[6 + triangleloop.orient] = nexttri;
      stackTop = TRI_ENCODE(triangleloop);
      TRI_DECODE(nexttri, checktri);
      if (checktri.tri != m_dummytri) {
        double* tdest = TRI_DEST(triangleloop);
        double* tapex = TRI_APEX(triangleloop);
        // Bond to every earlier triangle at this point that shares an edge.
        do {
          double* checkdest = TRI_DEST(checktri);
          double* checkapex = TRI_APEX(checktri);
          if (tapex == checkdest) {
            TRI_LPREV(triangleloop, triangleleft);
            TRI_BOND(triangleleft, checktri);
          }
          if (tdest == checkapex) {
            TRI_LPREV(checktri, checkleft);
            TRI_BOND(triangleloop, checkleft);
          }
          nexttri = checktri.tri[6 + checktri.orient];
          TRI_DECODE(nexttri, checktri);
        } while (checktri.tri != m_dummytri);
      }
    }
  }

  long hullsize = 0;
  if (m_poly) {
    if (m_verbose) tri_printf(3, "  Marking segments in triangulation.\n");
    for (int segmentnumber = 1; segmentnumber <= numberofsegments; segmentnumber++) {
      int end[2];
      end[0] = segmentlist[2 * (segmentnumber - 1)];
      end[1] = segmentlist[2 * (segmentnumber - 1) + 1];
      const int boundmarker = segmentmarkerlist != nullptr ? segmentmarkerlist[segmentnumber - 1] : 0;
      for (int j = 0; j < 2; j++) {
        if (!validNumber(end[j])) {
          tri_printf(3, "Error:  Segment %d has an invalid vertex index.\n", segmentnumber);
          throw Aborted();
        }
      }
      ShellEdge shelleloop;
      MakeShellEdge(shelleloop);
      SH_SETSORG(shelleloop, GetPoint(end[0]));
      SH_SETSDEST(shelleloop, GetPoint(end[1]));
      SH_SETMARK(shelleloop, boundmarker);
      // Find the triangle edge of each side: a triangle at the shell edge's destination whose edge runs
      // to the shell edge's origin.
      for (shelleloop.shorient = 0; shelleloop.shorient < 2; shelleloop.shorient++) {
        const int aroundpoint = end[1 - shelleloop.shorient];
        void** prevlink = &vertexarray[static_cast<std::size_t>(aroundpoint - m_firstnumber)];
        void* nexttri = *prevlink;
        TRI_DECODE(nexttri, checktri);
        double* shorg = SH_SORG(shelleloop);
        bool notfound = true;
        while (notfound && (checktri.tri != m_dummytri)) {
          double* checkdest = TRI_DEST(checktri);
          if (shorg == checkdest) {
            // Unlink the edge from the stack and bond the shell edge to it.
            *prevlink = checktri.tri[6 + checktri.orient];
            TRI_TSBOND(checktri, shelleloop);
            TriEdge checkneighbor;
            TRI_SYM(checktri, checkneighbor);
            if (checkneighbor.tri == m_dummytri) {
              InsertShellEdge(checktri, 1);
              hullsize++;
            }
            notfound = false;
          }
          prevlink = &checktri.tri[6 + checktri.orient];
          nexttri = checktri.tri[6 + checktri.orient];
          TRI_DECODE(nexttri, checktri);
        }
      }
    }
  }

  // The edges left on the stacks carry no segment; those without a neighbour are boundary edges.
  for (std::size_t i = 0; i < vertexarray.size(); i++) {
    void* nexttri = vertexarray[i];
    TRI_DECODE(nexttri, checktri);
    while (checktri.tri != m_dummytri) {
      nexttri = checktri.tri[6 + checktri.orient];
      TRI_TSDISSOLVE(checktri);
      TriEdge checkneighbor;
      TRI_SYM(checktri, checkneighbor);
      if (checkneighbor.tri == m_dummytri) {
        InsertShellEdge(checktri, 1);
        hullsize++;
      }
      TRI_DECODE(nexttri, checktri);
    }
  }
  return hullsize;
}
