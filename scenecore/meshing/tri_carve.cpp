// Holes and regions of the triangulator: seed triangles found from directed boundary edges, carving of
// holes and concavities by spreading an infection that segments stop, and spreading of each region's
// attribute and area bound over the triangles its segments enclose.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {

/// Marker that carving gives to the segments and points that bound a carved area, where theirs is 0.
constexpr int kBoundaryMarker = 1;
/// Triangle pointers per block of the viri pool.
constexpr int kViriPerBlock = 1020;

/// Key of a directed edge between two point numbers.
inline std::uint64_t EdgeKey(int first, int second) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(second));
}

}  // namespace

bool CTriMesher::CheckPolyInput(const TriIO* in) {
  if (in->nSegments > 0 && in->pSegments == nullptr) {
    tri_printf(3, "Error:  Segments given without their array.\n");
    return false;
  }
  if (in->nHoles < 0 || in->nHoles > kMaxSeedEdges) {
    tri_printf(3, "Error:  %d holes given; the mesher takes 0 to %d.\n", in->nHoles, kMaxSeedEdges);
    return false;
  }
  if (in->nRegions < 0 || in->nRegions > kMaxSeedEdges) {
    tri_printf(3, "Error:  %d regions given; the mesher takes 0 to %d.\n", in->nRegions, kMaxSeedEdges);
    return false;
  }
  if ((in->nHoles > 0 && in->pHoles == nullptr) || (in->nRegions > 0 && in->pRegions == nullptr)) {
    tri_printf(3, "Error:  Holes or regions given without their array.\n");
    return false;
  }
  return true;
}

void CTriMesher::FindSeeds(TriIO* in, std::vector<TriEdge>& holetris, std::vector<TriEdge>& regiontris) {
  // Every point's marker holds its number now. A seed edge (first, second) names the triangle that has
  // it as one of its counterclockwise edges, the first such triangle in pool order; the seed point is
  // (2 * c0 + c1 + c2) / 4 over the corners in record order, well inside that triangle. It is kept in
  // double precision: rounded to single precision it could leave a small triangle far from the origin.
  TriEdge none;
  none.tri = nullptr;
  none.orient = 0;
  holetris.assign(static_cast<std::size_t>(m_holes), none);
  regiontris.assign(static_cast<std::size_t>(m_regions), none);
  // Wanted edges: seed index k for holes, m_holes + k for regions; an edge may seed several entries.
  std::unordered_multimap<std::uint64_t, int> wanted;
  wanted.reserve(static_cast<std::size_t>(m_holes + m_regions) * 2u);
  for (int k = 0; k < m_holes; k++) wanted.emplace(EdgeKey(m_nHoleEdge[k][0], m_nHoleEdge[k][1]), k);
  for (int k = 0; k < m_regions; k++) wanted.emplace(EdgeKey(m_nRegionEdge[k][0], m_nRegionEdge[k][1]), m_holes + k);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int k = 0; k < m_holes; k++) {
    in->pHoles[2 * k] = nan;
    in->pHoles[2 * k + 1] = nan;
  }
  for (int k = 0; k < m_regions; k++) {
    in->pRegions[4 * k] = nan;
    in->pRegions[4 * k + 1] = nan;
    in->pRegions[4 * k + 2] = static_cast<double>(k + 1);
  }
  if (wanted.empty()) return;

  std::size_t left = wanted.size();
  m_triangles.TraversalInit();
  TriEdge t;
  for (t.tri = TriangleTraverse(); t.tri != nullptr && left > 0; t.tri = TriangleTraverse()) {
    double* c[3] = {static_cast<double*>(t.tri[3]), static_cast<double*>(t.tri[4]), static_cast<double*>(t.tri[5])};
    const int mark[3] = {PointMark(c[0]), PointMark(c[1]), PointMark(c[2])};
    // The counterclockwise edges (c1, c2), (c2, c0), (c0, c1) are the edges of orientations 0, 1, 2.
    for (int orient = 0; orient < 3; orient++) {
      const int first = mark[trirec::kPlus1Mod3[orient]];
      const int second = mark[trirec::kMinus1Mod3[orient]];
      auto range = wanted.equal_range(EdgeKey(first, second));
      for (auto it = range.first; it != range.second;) {
        const int k = it->second;
        const double x = (2.0 * c[0][0] + c[1][0] + c[2][0]) / 4.0;
        const double y = (2.0 * c[0][1] + c[1][1] + c[2][1]) / 4.0;
        TriEdge seed;
        seed.tri = t.tri;
        seed.orient = orient;
        if (k < m_holes) {
          holetris[static_cast<std::size_t>(k)] = seed;
          in->pHoles[2 * k] = x;
          in->pHoles[2 * k + 1] = y;
        } else {
          const int r = k - m_holes;
          regiontris[static_cast<std::size_t>(r)] = seed;
          in->pRegions[4 * r] = x;
          in->pRegions[4 * r + 1] = y;
        }
        it = wanted.erase(it);
        left--;
      }
    }
  }
}

void CTriMesher::InfectHull() {
  if (m_verbose) tri_printf(3, "  Marking concavities (external triangles) for elimination.\n");
  TriEdge hulltri, nexttri, starttri;
  hulltri.tri = m_dummytri;
  hulltri.orient = 0;
  TRI_SYMSELF(hulltri);
  TRI_COPY(hulltri, starttri);
  do {
    if (!TRI_INFECTED(hulltri)) {
      ShellEdge hullshelle;
      TRI_TSPIVOT(hulltri, hullshelle);
      if (hullshelle.sh == m_dummysh) {
        // An unprotected hull triangle lies outside the domain.
        TRI_INFECT(hulltri);
        void*** deadtri = static_cast<void***>(PoolAlloc(m_viri));
        *deadtri = hulltri.tri;
      } else if (SH_MARK(hullshelle) == 0) {
        // A segment on the hull protects the triangle and becomes a boundary segment.
        SH_SETMARK(hullshelle, kBoundaryMarker);
        double* horg = TRI_ORG(hulltri);
        double* hdest = TRI_DEST(hulltri);
        if (PointMark(horg) == 0) SetPointMark(horg, kBoundaryMarker);
        if (PointMark(hdest) == 0) SetPointMark(hdest, kBoundaryMarker);
      }
    }
    TRI_LNEXTSELF(hulltri);
    TRI_OPREV(hulltri, nexttri);
    while (nexttri.tri != m_dummytri) {
      TRI_COPY(nexttri, hulltri);
      TRI_OPREV(hulltri, nexttri);
    }
  } while (!TRI_EQUAL(hulltri, starttri));
}

void CTriMesher::Plague() {
  if (m_verbose) tri_printf(3, "  Marking neighbors of marked triangles.\n");
  // Spread the infection to every triangle reachable without crossing a segment. Segments inside the
  // infected area, or between it and outer space, go; segments that stop it stay and bound the domain.
  TriEdge testtri, neighbor;
  ShellEdge neighborshelle;
  m_viri.TraversalInit();
  for (void*** virusloop = static_cast<void***>(m_viri.Traverse()); virusloop != nullptr;
       virusloop = static_cast<void***>(m_viri.Traverse())) {
    testtri.tri = *virusloop;
    // Checking the neighbours clears the flag in the shell-edge words it reads through: take it off and
    // put it back afterwards.
    TRI_UNINFECT(testtri);
    if (m_verbose > 2) {
      testtri.orient = 0;
      double* o = TRI_ORG(testtri);
      double* d = TRI_DEST(testtri);
      double* a = TRI_APEX(testtri);
      tri_printf(3, "    Checking (%.12g, %.12g) (%.12g, %.12g) (%.12g, %.12g)\n", o[0], o[1], d[0], d[1], a[0], a[1]);
    }
    for (testtri.orient = 0; testtri.orient < 3; testtri.orient++) {
      TRI_SYM(testtri, neighbor);
      TRI_TSPIVOT(testtri, neighborshelle);
      if ((neighbor.tri == m_dummytri) || TRI_INFECTED(neighbor)) {
        if (neighborshelle.sh != m_dummysh) {
          // Both sides go: so does the segment between them.
          ShellEdgeDealloc(neighborshelle.sh);
          if (neighbor.tri != m_dummytri) {
            // The neighbour's flag lives in the word being cleared: keep it.
            TRI_UNINFECT(neighbor);
            TRI_TSDISSOLVE(neighbor);
            TRI_INFECT(neighbor);
          }
          TRI_TSDISSOLVE(testtri);
        }
      } else {
        if (neighborshelle.sh == m_dummysh) {
          if (m_verbose > 2) {
            double* o = TRI_ORG(neighbor);
            double* d = TRI_DEST(neighbor);
            double* a = TRI_APEX(neighbor);
            tri_printf(3, "    Marking (%.12g, %.12g) (%.12g, %.12g) (%.12g, %.12g)\n", o[0], o[1], d[0], d[1], a[0],
                       a[1]);
          }
          TRI_INFECT(neighbor);
          void*** deadtri = static_cast<void***>(PoolAlloc(m_viri));
          *deadtri = neighbor.tri;
        } else {
          // The segment stops the infection and now bounds the domain.
          SH_STDISSOLVE(neighborshelle);
          if (SH_MARK(neighborshelle) == 0) SH_SETMARK(neighborshelle, kBoundaryMarker);
          double* norg = TRI_ORG(neighbor);
          double* ndest = TRI_DEST(neighbor);
          if (PointMark(norg) == 0) SetPointMark(norg, kBoundaryMarker);
          if (PointMark(ndest) == 0) SetPointMark(ndest, kBoundaryMarker);
        }
      }
    }
    TRI_INFECT(testtri);
  }

  if (m_verbose) tri_printf(3, "  Deleting marked triangles.\n");
  m_viri.TraversalInit();
  for (void*** virusloop = static_cast<void***>(m_viri.Traverse()); virusloop != nullptr;
       virusloop = static_cast<void***>(m_viri.Traverse())) {
    testtri.tri = *virusloop;
    // A corner that no healthy triangle uses goes with the triangles. Each corner is judged once: the
    // infected triangles met on the way round it forget it.
    for (testtri.orient = 0; testtri.orient < 3; testtri.orient++) {
      double* testpoint = TRI_ORG(testtri);
      if (testpoint == nullptr) continue;
      bool killorg = true;
      TRI_SETORG(testtri, nullptr);
      TRI_ONEXT(testtri, neighbor);
      while ((neighbor.tri != m_dummytri) && !TRI_EQUAL(neighbor, testtri)) {
        if (TRI_INFECTED(neighbor)) {
          TRI_SETORG(neighbor, nullptr);
        } else {
          killorg = false;
        }
        TRI_ONEXTSELF(neighbor);
      }
      if (neighbor.tri == m_dummytri) {
        // The way round ended at the boundary: go round the other way as well.
        TRI_OPREV(testtri, neighbor);
        while (neighbor.tri != m_dummytri) {
          if (TRI_INFECTED(neighbor)) {
            TRI_SETORG(neighbor, nullptr);
          } else {
            killorg = false;
          }
          TRI_OPREVSELF(neighbor);
        }
      }
      if (killorg) {
        if (m_verbose > 1) tri_printf(3, "    Deleting point (%.12g, %.12g)\n", testpoint[0], testpoint[1]);
        PointDealloc(testpoint);
      }
    }
    // Detach the triangle. An edge with nothing across leaves the boundary; an edge with a neighbour
    // joins it (between two infected triangles the second one takes it off again).
    for (testtri.orient = 0; testtri.orient < 3; testtri.orient++) {
      TRI_SYM(testtri, neighbor);
      if (neighbor.tri == m_dummytri) {
        m_hullsize--;
      } else {
        TRI_DISSOLVE(neighbor);
        m_hullsize++;
        // Outer space keeps a handle on a live boundary edge, where point location starts.
        if (!TRI_INFECTED(neighbor)) m_dummytri[0] = TRI_ENCODE(neighbor);
      }
    }
    TriangleDealloc(testtri.tri);
  }
  m_viri.Restart();
}

void CTriMesher::RegionPlague(double attribute, double area) {
  if (m_verbose > 1) tri_printf(3, "  Marking neighbors of marked triangles.\n");
  // Every triangle reachable from the seed without crossing a segment takes the region's values.
  TriEdge testtri, neighbor;
  ShellEdge neighborshelle;
  m_viri.TraversalInit();
  for (void*** virusloop = static_cast<void***>(m_viri.Traverse()); virusloop != nullptr;
       virusloop = static_cast<void***>(m_viri.Traverse())) {
    testtri.tri = *virusloop;
    TRI_UNINFECT(testtri);
    if (m_regionattrib) SetElemAttribute(testtri, m_eextras, attribute);
    if (m_vararea) SetAreaBound(testtri, area);
    for (testtri.orient = 0; testtri.orient < 3; testtri.orient++) {
      TRI_SYM(testtri, neighbor);
      TRI_TSPIVOT(testtri, neighborshelle);
      if ((neighbor.tri != m_dummytri) && !TRI_INFECTED(neighbor) && (neighborshelle.sh == m_dummysh)) {
        TRI_INFECT(neighbor);
        void*** regiontri = static_cast<void***>(PoolAlloc(m_viri));
        *regiontri = neighbor.tri;
      }
    }
    TRI_INFECT(testtri);
  }
  if (m_verbose > 1) tri_printf(3, "  Unmarking marked triangles.\n");
  m_viri.TraversalInit();
  for (void*** virusloop = static_cast<void***>(m_viri.Traverse()); virusloop != nullptr;
       virusloop = static_cast<void***>(m_viri.Traverse())) {
    testtri.tri = *virusloop;
    TRI_UNINFECT(testtri);
  }
  m_viri.Restart();
}

void CTriMesher::CarveHoles(const std::vector<TriEdge>& holetris, const double* regionlist,
                            const std::vector<TriEdge>& regiontris) {
  if (!(m_quiet || (m_noholes && m_convex))) {
    tri_printf(3, "Removing unwanted triangles.\n");
    if (m_verbose && (m_holes > 0)) tri_printf(3, "  Marking holes for elimination.\n");
  }
  const bool useviri = ((m_holes > 0) && !m_noholes) || !m_convex || (m_regions > 0);
  if (useviri) PoolInit(m_viri, static_cast<int>(sizeof(void**)), kViriPerBlock, TRI_WORD_POINTER, 0);

  if (!m_convex) InfectHull();

  if ((m_holes > 0) && !m_noholes) {
    for (const TriEdge& seed : holetris) {
      if (seed.tri == nullptr) continue;  // no triangle lies left of the seed edge
      TriEdge holetri = seed;
      if (!TRI_INFECTED(holetri)) {
        TRI_INFECT(holetri);
        void*** holeviri = static_cast<void***>(PoolAlloc(m_viri));
        *holeviri = holetri.tri;
      }
    }
  }
  // Region seeds are taken before anything is carved; carving may kill a seed triangle.
  if (m_viri.m_items > 0) Plague();

  if (m_regions > 0) {
    if (!m_quiet) {
      if (m_regionattrib) {
        if (m_vararea) {
          tri_printf(3, "Spreading regional attributes and area constraints.\n");
        } else {
          tri_printf(3, "Spreading regional attributes.\n");
        }
      } else {
        tri_printf(3, "Spreading regional area constraints.\n");
      }
    }
    if (m_regionattrib && !m_refine) {
      m_triangles.TraversalInit();
      TriEdge t;
      t.orient = 0;
      for (t.tri = TriangleTraverse(); t.tri != nullptr; t.tri = TriangleTraverse()) SetElemAttribute(t, m_eextras, 0.0);
    }
    for (int k = 0; k < m_regions; k++) {
      const TriEdge& seed = regiontris[static_cast<std::size_t>(k)];
      if (seed.tri == nullptr || TriIsDead(seed.tri)) continue;
      TriEdge regiontri = seed;
      TRI_INFECT(regiontri);
      void*** regionviri = static_cast<void***>(PoolAlloc(m_viri));
      *regionviri = regiontri.tri;
      RegionPlague(regionlist[4 * k + 2], regionlist[4 * k + 3]);
    }
    if (m_regionattrib && !m_refine) m_eextras++;
  }
  if (useviri) m_viri.Deinit();
}
