// Point location, point insertion with Delaunay flips, and point deletion of the triangulator.
#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {

/// Point location raises its sample count while kSampleFactor * samples^3 is below the triangle count.
constexpr long kSampleFactor = 11;
/// Triangles per pool block, which the sampling draws slots from.
constexpr int kTrianglesPerBlock = 4092;

inline bool SamePoint(const double* a, const double* b) { return trirec::Equal(a[0], b[0]) && trirec::Equal(a[1], b[1]); }

}  // namespace

CTriMesher::LocateResult CTriMesher::PreciseLocate(const double* searchpoint, TriEdge& searchtri) {
  if (m_verbose > 2) tri_printf(3, "  Searching for point (%.12g, %.12g).\n", searchpoint[0], searchpoint[1]);
  double* forg = TRI_ORG(searchtri);
  double* fdest = TRI_DEST(searchtri);
  TriEdge backtracktri;
  // A walk that has taken twice as many steps as there are triangles goes round in a cycle: on points
  // collinear up to rounding the rounded orientations of neighbouring triangles can send it back and
  // forth. Then every triangle is tried in turn instead.
  long steps = 0;
  const long maxsteps = 2 * m_triangles.m_items + 8;
  while (true) {
    if (++steps > maxsteps) return ScanLocate(searchpoint, searchtri);
    double* fapex = TRI_APEX(searchtri);
    if (m_verbose > 2) {
      tri_printf(3, "    At (%.12g, %.12g) (%.12g, %.12g) (%.12g, %.12g)\n", forg[0], forg[1], fdest[0], fdest[1],
                 fapex[0], fapex[1]);
    }
    if (SamePoint(fapex, searchpoint)) {
      TRI_LPREVSELF(searchtri);
      return ONVERTEX;
    }
    double destorient = Ccw(forg, fapex, searchpoint);
    double orgorient = Ccw(fapex, fdest, searchpoint);
    bool moveleft;
    if (destorient > 0.0) {
      if (orgorient > 0.0) {
        // Both edges face the point: take the one the point lies more directly beyond.
        moveleft = (fapex[0] - searchpoint[0]) * (fdest[0] - forg[0]) +
                       (fapex[1] - searchpoint[1]) * (fdest[1] - forg[1]) >
                   0.0;
      } else {
        moveleft = true;
      }
    } else {
      if (orgorient > 0.0) {
        moveleft = false;
      } else {
        // Only a point exactly on an edge counts as on it. Orientation values are areas: an absolute
        // tolerance on them would move points that lie inside a small triangle onto one of its edges, and
        // splitting that edge turns triangles over or leaves the mesh non-Delaunay.
        if (destorient == 0.0) {
          TRI_LPREVSELF(searchtri);
          return ONEDGE;
        }
        if (orgorient == 0.0) {
          TRI_LNEXTSELF(searchtri);
          return ONEDGE;
        }
        return INTRIANGLE;
      }
    }
    if (moveleft) {
      TRI_LPREV(searchtri, backtracktri);
      fdest = fapex;
    } else {
      TRI_LNEXT(searchtri, backtracktri);
      forg = fapex;
    }
    TRI_SYM(backtracktri, searchtri);
    if (searchtri.tri == m_dummytri) {
      // Walked off the mesh: turn back and test the other edge of the boundary triangle.
      TRI_COPY(backtracktri, searchtri);
      double* swappoint = forg;
      forg = fdest;
      fdest = swappoint;
      fapex = TRI_APEX(searchtri);
      destorient = Ccw(forg, fapex, searchpoint);
      orgorient = Ccw(fapex, fdest, searchpoint);
      if ((orgorient < 0.0) && (destorient < 0.0)) return OUTSIDE;
    } else {
      forg = TRI_ORG(searchtri);
      fdest = TRI_DEST(searchtri);
    }
  }
}

CTriMesher::LocateResult CTriMesher::ScanLocate(const double* searchpoint, TriEdge& searchtri) {
  // The first live triangle that holds the point, judged by the same tests as the walk.
  m_triangles.TraversalInit();
  TriEdge t;
  t.orient = 0;
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    double* torg = TRI_ORG(t);
    double* tdest = TRI_DEST(t);
    double* tapex = TRI_APEX(t);
    if (torg == nullptr || tdest == nullptr || tapex == nullptr) continue;
    const double ahead = Ccw(torg, tdest, searchpoint);
    const double destorient = Ccw(torg, tapex, searchpoint);
    const double orgorient = Ccw(tapex, tdest, searchpoint);
    if (ahead < 0.0 || destorient > 0.0 || orgorient > 0.0) continue;
    searchtri = t;
    if (SamePoint(torg, searchpoint)) return ONVERTEX;
    if (SamePoint(tdest, searchpoint)) {
      TRI_LNEXTSELF(searchtri);
      return ONVERTEX;
    }
    if (SamePoint(tapex, searchpoint)) {
      TRI_LPREVSELF(searchtri);
      return ONVERTEX;
    }
    if (ahead == 0.0) return ONEDGE;
    if (destorient == 0.0) {
      TRI_LPREVSELF(searchtri);
      return ONEDGE;
    }
    if (orgorient == 0.0) {
      TRI_LNEXTSELF(searchtri);
      return ONEDGE;
    }
    return INTRIANGLE;
  }
  // Outside the mesh: a boundary edge that faces the point, as the walk answers.
  m_triangles.TraversalInit();
  for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) {
    for (t.orient = 0; t.orient < 3; t.orient++) {
      TriEdge across;
      TRI_SYM(t, across);
      if (across.tri != m_dummytri) continue;
      if (Ccw(TRI_ORG(t), TRI_DEST(t), searchpoint) < 0.0) {
        searchtri = t;
        return OUTSIDE;
      }
    }
    t.orient = 0;
  }
  tri_printf(3, "Internal error in locate():  No triangle holds the point (%.12g, %.12g).\n", searchpoint[0],
             searchpoint[1]);
  throw Aborted();
}

CTriMesher::LocateResult CTriMesher::Locate(const double* searchpoint, TriEdge& searchtri) {
  if (m_verbose > 2) {
    tri_printf(3, "  Randomly sampling for a triangle near point (%.12g, %.12g).\n", searchpoint[0], searchpoint[1]);
  }
  double* torg = TRI_ORG(searchtri);
  double searchdist = (searchpoint[0] - torg[0]) * (searchpoint[0] - torg[0]) +
                      (searchpoint[1] - torg[1]) * (searchpoint[1] - torg[1]);
  if (m_verbose > 2) tri_printf(3, "    Boundary triangle has origin (%.12g, %.12g).\n", torg[0], torg[1]);

  // The most recently visited triangle is often close by.
  if (m_recenttri.tri != nullptr && m_recenttri.tri[3] != nullptr) {
    torg = TRI_ORG(m_recenttri);
    if (SamePoint(torg, searchpoint)) {
      TRI_COPY(m_recenttri, searchtri);
      return ONVERTEX;
    }
    const double dist = (searchpoint[0] - torg[0]) * (searchpoint[0] - torg[0]) +
                        (searchpoint[1] - torg[1]) * (searchpoint[1] - torg[1]);
    if (dist < searchdist) {
      TRI_COPY(m_recenttri, searchtri);
      searchdist = dist;
      if (m_verbose > 2) tri_printf(3, "    Choosing recent triangle with origin (%.12g, %.12g).\n", torg[0], torg[1]);
    }
  }

  // Random samples, about the cube root of the triangle count, spread over the pool's blocks.
  while (kSampleFactor * m_samples * m_samples * m_samples < m_triangles.m_items) m_samples++;
  const long triblocks = (m_triangles.m_maxItems + kTrianglesPerBlock - 1) / kTrianglesPerBlock;
  const long samplesperblock = 1 + (m_samples / triblocks);
  const long sampleblocks = m_samples / samplesperblock;
  void** sampleblock = m_triangles.m_firstBlock;
  TriEdge sampletri;
  sampletri.orient = 0;
  for (long i = 0; i < sampleblocks; i++) {
    char* firsttri = static_cast<char*>(m_triangles.FirstItemOfBlock(sampleblock));
    for (long j = 0; j < samplesperblock; j++) {
      long samplenum;
      if (i == triblocks - 1) {
        samplenum = static_cast<long>(
            RandomNation(static_cast<unsigned int>(m_triangles.m_maxItems - (i * kTrianglesPerBlock))));
      } else {
        samplenum = static_cast<long>(RandomNation(kTrianglesPerBlock));
      }
      sampletri.tri = reinterpret_cast<void**>(firsttri + samplenum * m_triangles.m_itemBytes);
      if (sampletri.tri[3] != nullptr) {
        torg = TRI_ORG(sampletri);
        const double dist = (searchpoint[0] - torg[0]) * (searchpoint[0] - torg[0]) +
                            (searchpoint[1] - torg[1]) * (searchpoint[1] - torg[1]);
        if (dist < searchdist) {
          TRI_COPY(sampletri, searchtri);
          searchdist = dist;
          if (m_verbose > 2) tri_printf(3, "    Choosing triangle with origin (%.12g, %.12g).\n", torg[0], torg[1]);
        }
      }
    }
    sampleblock = static_cast<void**>(*sampleblock);
  }

  torg = TRI_ORG(searchtri);
  double* tdest = TRI_DEST(searchtri);
  if (SamePoint(torg, searchpoint)) return ONVERTEX;
  if (SamePoint(tdest, searchpoint)) {
    TRI_LNEXTSELF(searchtri);
    return ONVERTEX;
  }
  const double ahead = Ccw(torg, tdest, searchpoint);
  if (ahead < 0.0) {
    // The point lies right of the start edge: begin in the triangle on the other side.
    TRI_SYMSELF(searchtri);
  } else if (ahead == 0.0) {
    if (((torg[0] < searchpoint[0]) == (searchpoint[0] < tdest[0])) &&
        ((torg[1] < searchpoint[1]) == (searchpoint[1] < tdest[1]))) {
      return ONEDGE;
    }
  }
  return PreciseLocate(searchpoint, searchtri);
}

CTriMesher::InsertResult CTriMesher::InsertSite(double* insertpoint, TriEdge& searchtri, ShellEdge* splitedge,
                                                bool segmentflaws, bool triflaws) {
  TriEdge horiz, top, botleft, botright, topleft, topright, newbotleft, newbotright, newtopright;
  TriEdge botlcasing, botrcasing, toplcasing, toprcasing, testtri;
  ShellEdge botlshelle, botrshelle, toprshelle, brokenshelle, checkshelle, rightedge, newedge;
  LocateResult intersect;

  if (m_verbose > 1) tri_printf(3, "  Inserting (%.12g, %.12g).\n", insertpoint[0], insertpoint[1]);
  if (splitedge == nullptr) {
    if (searchtri.tri == nullptr) {
      // Start from a hull edge: outer space's neighbour.
      horiz.tri = m_dummytri;
      horiz.orient = 0;
      TRI_SYMSELF(horiz);
      intersect = Locate(insertpoint, horiz);
    } else {
      TRI_COPY(searchtri, horiz);
      intersect = PreciseLocate(insertpoint, horiz);
    }
  } else {
    TRI_COPY(searchtri, horiz);
    intersect = ONEDGE;
  }

  if (intersect == ONVERTEX) {
    TRI_COPY(horiz, searchtri);
    TRI_COPY(horiz, m_recenttri);
    return DUPLICATEPOINT;
  }

  if ((intersect == ONEDGE) || (intersect == OUTSIDE)) {
    if (m_checksegments && (splitedge == nullptr)) {
      TRI_TSPIVOT(horiz, brokenshelle);
      if (brokenshelle.sh != m_dummysh) {
        // The point lies on a segment that may not be split here.
        if (segmentflaws) {
          bool enqueue = m_nobisect != 2;
          if (enqueue && m_nobisect == 1) {
            TRI_SYM(horiz, testtri);
            enqueue = testtri.tri != m_dummytri;
          }
          if (enqueue) {
            ShellEdge* encroached = static_cast<ShellEdge*>(PoolAlloc(m_badsegments));
            SH_COPY(brokenshelle, *encroached);
          }
        }
        TRI_COPY(horiz, searchtri);
        TRI_COPY(horiz, m_recenttri);
        return VIOLATINGPOINT;
      }
    }
    // Split the edge: the triangle below it (and the one above, when there is one) becomes two.
    TRI_LPREV(horiz, botright);
    TRI_SYM(botright, botrcasing);
    TRI_SYM(horiz, topright);
    const bool mirrorflag = topright.tri != m_dummytri;
    if (mirrorflag) {
      TRI_LNEXTSELF(topright);
      TRI_SYM(topright, toprcasing);
      MakeTriangle(newtopright);
    } else {
      m_hullsize++;
    }
    MakeTriangle(newbotright);

    double* rightpoint = TRI_ORG(horiz);
    double* botpoint = TRI_APEX(horiz);
    TRI_SETORG(newbotright, botpoint);
    TRI_SETDEST(newbotright, rightpoint);
    TRI_SETAPEX(newbotright, insertpoint);
    TRI_SETORG(horiz, insertpoint);
    for (int i = 0; i < m_eextras; i++) SetElemAttribute(newbotright, i, ElemAttribute(botright, i));
    if (m_vararea) SetAreaBound(newbotright, AreaBound(botright));
    if (mirrorflag) {
      double* toppoint = TRI_DEST(topright);
      TRI_SETORG(newtopright, rightpoint);
      TRI_SETDEST(newtopright, toppoint);
      TRI_SETAPEX(newtopright, insertpoint);
      TRI_SETORG(topright, insertpoint);
      for (int i = 0; i < m_eextras; i++) SetElemAttribute(newtopright, i, ElemAttribute(topright, i));
      if (m_vararea) SetAreaBound(newtopright, AreaBound(topright));
    }
    if (m_checksegments) {
      TRI_TSPIVOT(botright, botrshelle);
      if (botrshelle.sh != m_dummysh) {
        TRI_TSDISSOLVE(botright);
        TRI_TSBOND(newbotright, botrshelle);
      }
      if (mirrorflag) {
        TRI_TSPIVOT(topright, toprshelle);
        if (toprshelle.sh != m_dummysh) {
          TRI_TSDISSOLVE(topright);
          TRI_TSBOND(newtopright, toprshelle);
        }
      }
    }
    TRI_BOND(newbotright, botrcasing);
    TRI_LPREVSELF(newbotright);
    TRI_BOND(newbotright, botright);
    TRI_LPREVSELF(newbotright);
    if (mirrorflag) {
      TRI_BOND(newtopright, toprcasing);
      TRI_LNEXTSELF(newtopright);
      TRI_BOND(newtopright, topright);
      TRI_LNEXTSELF(newtopright);
      TRI_BOND(newtopright, newbotright);
    }
    if (splitedge != nullptr) {
      // The split shell edge becomes two, both keeping its marker.
      SH_SETSDEST(*splitedge, insertpoint);
      SH_SSYMSELF(*splitedge);
      SH_SPIVOT(*splitedge, rightedge);
      InsertShellEdge(newbotright, SH_MARK(*splitedge));
      TRI_TSPIVOT(newbotright, newedge);
      SH_BOND(*splitedge, newedge);
      SH_SSYMSELF(newedge);
      SH_BOND(newedge, rightedge);
      SH_SSYMSELF(*splitedge);
    }
    if (m_verbose > 2) {
      tri_printf(3, "  Updating bottom left ");
      PrintTriangle(botright);
      if (mirrorflag) {
        tri_printf(3, "  Updating top left ");
        PrintTriangle(topright);
        tri_printf(3, "  Creating top right ");
        PrintTriangle(newtopright);
      }
      tri_printf(3, "  Creating bottom right ");
      PrintTriangle(newbotright);
    }
    TRI_LNEXTSELF(horiz);
  } else {
    // Split the containing triangle into three.
    TRI_LNEXT(horiz, botleft);
    TRI_LPREV(horiz, botright);
    TRI_SYM(botleft, botlcasing);
    TRI_SYM(botright, botrcasing);
    MakeTriangle(newbotleft);
    MakeTriangle(newbotright);

    double* rightpoint = TRI_ORG(horiz);
    double* leftpoint = TRI_DEST(horiz);
    double* botpoint = TRI_APEX(horiz);
    TRI_SETORG(newbotleft, leftpoint);
    TRI_SETDEST(newbotleft, botpoint);
    TRI_SETAPEX(newbotleft, insertpoint);
    TRI_SETORG(newbotright, botpoint);
    TRI_SETDEST(newbotright, rightpoint);
    TRI_SETAPEX(newbotright, insertpoint);
    TRI_SETAPEX(horiz, insertpoint);
    for (int i = 0; i < m_eextras; i++) {
      const double attrib = ElemAttribute(horiz, i);
      SetElemAttribute(newbotleft, i, attrib);
      SetElemAttribute(newbotright, i, attrib);
    }
    if (m_vararea) {
      const double area = AreaBound(horiz);
      SetAreaBound(newbotleft, area);
      SetAreaBound(newbotright, area);
    }
    if (m_checksegments) {
      TRI_TSPIVOT(botleft, botlshelle);
      if (botlshelle.sh != m_dummysh) {
        TRI_TSDISSOLVE(botleft);
        TRI_TSBOND(newbotleft, botlshelle);
      }
      TRI_TSPIVOT(botright, botrshelle);
      if (botrshelle.sh != m_dummysh) {
        TRI_TSDISSOLVE(botright);
        TRI_TSBOND(newbotright, botrshelle);
      }
    }
    TRI_BOND(newbotleft, botlcasing);
    TRI_BOND(newbotright, botrcasing);
    TRI_LNEXTSELF(newbotleft);
    TRI_LPREVSELF(newbotright);
    TRI_BOND(newbotleft, newbotright);
    TRI_LNEXTSELF(newbotleft);
    TRI_BOND(botleft, newbotleft);
    TRI_LPREVSELF(newbotright);
    TRI_BOND(botright, newbotright);
    if (m_verbose > 2) {
      tri_printf(3, "  Updating top ");
      PrintTriangle(horiz);
      tri_printf(3, "  Creating left ");
      PrintTriangle(newbotleft);
      tri_printf(3, "  Creating right ");
      PrintTriangle(newbotright);
    }
  }

  // Restore the Delaunay property: test the edges opposite the new point, flipping until each is
  // locally Delaunay. horiz circles the new point counterclockwise.
  InsertResult success = SUCCESSFULPOINT;
  double* first = TRI_ORG(horiz);
  double* rightpoint = first;
  double* leftpoint = TRI_DEST(horiz);
  while (true) {
    bool doflip = true;
    if (m_checksegments) {
      TRI_TSPIVOT(horiz, checkshelle);
      if (checkshelle.sh != m_dummysh) {
        // A shell edge is never flipped; the new point may encroach it instead.
        doflip = false;
        if (segmentflaws && CheckEdgeEncroach(checkshelle) != 0) success = ENCROACHINGPOINT;
      }
    }
    if (doflip) {
      TRI_SYM(horiz, top);
      if (top.tri == m_dummytri) {
        doflip = false;
      } else {
        double* farpoint = TRI_APEX(top);
        const bool leftIsBox = leftpoint == m_infpoint1 || leftpoint == m_infpoint2 || leftpoint == m_infpoint3;
        const bool rightIsBox =
            rightpoint == m_infpoint1 || rightpoint == m_infpoint2 || rightpoint == m_infpoint3;
        const bool farIsBox = farpoint == m_infpoint1 || farpoint == m_infpoint2 || farpoint == m_infpoint3;
        if (leftpoint != nullptr && leftIsBox) {
          doflip = Ccw(insertpoint, rightpoint, farpoint) > 0.0;
        } else if (rightpoint != nullptr && rightIsBox) {
          doflip = Ccw(farpoint, leftpoint, insertpoint) > 0.0;
        } else if (farpoint != nullptr && farIsBox) {
          doflip = false;
        } else {
          // The in-circle test decides. On points collinear up to rounding its sign is noise, and it may
          // ask to flip the diagonal of a quadrilateral that is not convex: that would turn a triangle
          // over or flatten it. A flip is made only when both new triangles keep a positive orientation
          // (always so in exact arithmetic when the in-circle test is positive).
          doflip = InCirc(leftpoint, insertpoint, rightpoint, farpoint) > 0.0 &&
                   Ccw(farpoint, insertpoint, rightpoint) > 0.0 && Ccw(insertpoint, farpoint, leftpoint) > 0.0;
        }
        if (doflip) {
          TRI_LPREV(top, topleft);
          TRI_SYM(topleft, toplcasing);
          TRI_LNEXT(top, topright);
          TRI_SYM(topright, toprcasing);
          TRI_LNEXT(horiz, botleft);
          TRI_SYM(botleft, botlcasing);
          TRI_LPREV(horiz, botright);
          TRI_SYM(botright, botrcasing);
          TRI_BOND(topleft, botlcasing);
          TRI_BOND(botleft, botrcasing);
          TRI_BOND(botright, toprcasing);
          TRI_BOND(topright, toplcasing);
          if (m_checksegments) {
            RotateShellEdges(topleft, botleft, botright, topright);
          }
          TRI_SETORG(horiz, farpoint);
          TRI_SETDEST(horiz, insertpoint);
          TRI_SETAPEX(horiz, rightpoint);
          TRI_SETORG(top, insertpoint);
          TRI_SETDEST(top, farpoint);
          TRI_SETAPEX(top, leftpoint);
          for (int i = 0; i < m_eextras; i++) {
            const double attrib = 0.5 * (ElemAttribute(top, i) + ElemAttribute(horiz, i));
            SetElemAttribute(top, i, attrib);
            SetElemAttribute(horiz, i, attrib);
          }
          if (m_vararea) {
            double area;
            if ((AreaBound(top) <= 0.0) || (AreaBound(horiz) <= 0.0)) {
              area = -1.0;
            } else {
              area = 0.5 * (AreaBound(top) + AreaBound(horiz));
            }
            SetAreaBound(top, area);
            SetAreaBound(horiz, area);
          }
          if (m_verbose > 2) {
            tri_printf(3, "  Edge flip results in left ");
            PrintTriangle(horiz);
            tri_printf(3, "  and right ");
            PrintTriangle(top);
          }
          // Test the two new edges opposite the new point.
          TRI_LPREVSELF(horiz);
          leftpoint = farpoint;
        }
      }
    }
    if (!doflip) {
      // This triangle at the new point is final: judge its quality.
      if (triflaws) TestTriangle(horiz);
      TRI_LNEXTSELF(horiz);
      TRI_SYM(horiz, testtri);
      if ((leftpoint == first) || (testtri.tri == m_dummytri)) {
        TRI_LNEXT(horiz, searchtri);
        TRI_LNEXT(horiz, m_recenttri);
        return success;
      }
      TRI_LNEXT(testtri, horiz);
      rightpoint = leftpoint;
      leftpoint = TRI_DEST(horiz);
    }
  }
}

void CTriMesher::DeleteSite(TriEdge& deltri) {
  TriEdge countingtri, firstedge, lastedge, deltriright, lefttri, righttri, leftcasing, rightcasing;
  ShellEdge leftshelle, rightshelle;
  double* delpoint = TRI_ORG(deltri);
  if (m_verbose > 1) tri_printf(3, "  Deleting (%.12g, %.12g).\n", delpoint[0], delpoint[1]);
  PointDealloc(delpoint);

  // Count the edges at the point.
  TRI_ONEXT(deltri, countingtri);
  int edgecount = 1;
  while (!TRI_EQUAL(deltri, countingtri)) {
    edgecount++;
    TRI_ONEXTSELF(countingtri);
  }
  if (edgecount > 3) {
    // Triangulate the polygon around the point, leaving one triangle for the point's last three edges.
    TRI_ONEXT(deltri, firstedge);
    TRI_OPREV(deltri, lastedge);
    TriangulatePolygon(firstedge, lastedge, edgecount, false, m_nobisect == 0);
  }
  // Splice out two triangles.
  TRI_LPREV(deltri, deltriright);
  TRI_DNEXT(deltri, lefttri);
  TRI_SYM(lefttri, leftcasing);
  TRI_OPREV(deltriright, righttri);
  TRI_SYM(righttri, rightcasing);
  TRI_BOND(deltri, leftcasing);
  TRI_BOND(deltriright, rightcasing);
  TRI_TSPIVOT(lefttri, leftshelle);
  if (leftshelle.sh != m_dummysh) TRI_TSBOND(deltri, leftshelle);
  TRI_TSPIVOT(righttri, rightshelle);
  if (rightshelle.sh != m_dummysh) TRI_TSBOND(deltriright, rightshelle);
  TRI_SETORG(deltri, TRI_ORG(lefttri));
  if (m_nobisect == 0) TestTriangle(deltri);
  TriangleDealloc(lefttri.tri);
  TriangleDealloc(righttri.tri);
}

void CTriMesher::TriangulatePolygon(TriEdge& firstedge, TriEdge& lastedge, int edgecount, bool doflip,
                                    bool triflaws) {
  TriEdge testtri, besttri, tempedge;
  double* leftbasepoint = TRI_APEX(lastedge);
  double* rightbasepoint = TRI_DEST(firstedge);
  if (m_verbose > 2) {
    tri_printf(3, "  Triangulating interior polygon at edge\n");
    tri_printf(3, "    (%.12g, %.12g) (%.12g, %.12g)\n", leftbasepoint[0], leftbasepoint[1], rightbasepoint[0],
               rightbasepoint[1]);
  }
  // Pick the vertex whose circle with the base edge contains no other vertex of the polygon.
  TRI_ONEXT(firstedge, besttri);
  double* bestpoint = TRI_DEST(besttri);
  TRI_COPY(besttri, testtri);
  int bestnumber = 1;
  for (int i = 2; i <= edgecount - 2; i++) {
    TRI_ONEXTSELF(testtri);
    double* testpoint = TRI_DEST(testtri);
    if (InCirc(leftbasepoint, rightbasepoint, bestpoint, testpoint) > 0.0) {
      TRI_COPY(testtri, besttri);
      bestpoint = testpoint;
      bestnumber = i;
    }
  }
  if (m_verbose > 2) tri_printf(3, "    Connecting edge to (%.12g, %.12g)\n", bestpoint[0], bestpoint[1]);
  if (bestnumber > 1) {
    TRI_OPREV(besttri, tempedge);
    TriangulatePolygon(firstedge, tempedge, bestnumber + 1, true, triflaws);
  }
  if (bestnumber < edgecount - 2) {
    TRI_SYM(besttri, tempedge);
    TriangulatePolygon(besttri, lastedge, edgecount - bestnumber, true, triflaws);
    TRI_SYM(tempedge, besttri);
  }
  if (doflip) {
    Flip(besttri);
    if (triflaws) {
      TRI_SYM(besttri, testtri);
      TestTriangle(testtri);
    }
  }
  TRI_COPY(besttri, lastedge);
}
