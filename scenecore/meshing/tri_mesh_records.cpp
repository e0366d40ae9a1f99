// Mesh records of the triangulator: record layouts, the outer-space singletons, typed pool access,
// shell-edge insertion, edge flips, the random generator and record dumps.
#include <cstdint>
#include <cstdlib>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {

// Items per block of the pools.
constexpr int kTrianglesPerBlock = 4092;
constexpr int kShellEdgesPerBlock = 508;
constexpr int kPointsPerBlock = 4092;

// Requested alignment of triangle and shell-edge records.
constexpr int kRecordAlignment = 4;

// The random generator of point location and sorting: a linear congruential generator.
constexpr unsigned long kRandomMultiplier = 1366UL;
constexpr unsigned long kRandomIncrement = 150889UL;
constexpr unsigned long kRandomModulus = 714025UL;

void* AlignUp(void* base, int alignBytes) {
  const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(base);
  const std::uintptr_t a = static_cast<std::uintptr_t>(alignBytes);
  return reinterpret_cast<void*>(p + a - (p % a));
}

unsigned long AsNumber(const void* p) { return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

void CTriMesher::InitializePointPool() {
  m_pointmarkindex = static_cast<int>(((m_meshDim + m_nextras) * sizeof(double) + sizeof(int) - 1) / sizeof(int));
  int pointsize = (m_pointmarkindex + 1) * static_cast<int>(sizeof(int));
  if (m_poly) {
    // The point-to-triangle map follows the marker, on a pointer boundary.
    m_point2triindex = (pointsize + static_cast<int>(sizeof(void*)) - 1) / static_cast<int>(sizeof(void*));
    pointsize = (m_point2triindex + 1) * static_cast<int>(sizeof(void*));
  }
  PoolInit(m_points, pointsize, kPointsPerBlock,
           sizeof(double) >= sizeof(void*) ? TRI_WORD_DOUBLE : TRI_WORD_POINTER, 0);
}

void CTriMesher::InitializeTriSegPools() {
  const int wordBytes = static_cast<int>(sizeof(void*));
  m_highorderindex = 6 + (m_useshelles ? 3 : 0);
  int trisize = ((m_order + 1) * (m_order + 2) / 2 + (m_highorderindex - 3)) * wordBytes;
  m_elemattribindex = (trisize + static_cast<int>(sizeof(double)) - 1) / static_cast<int>(sizeof(double));
  m_areaboundindex = m_elemattribindex + m_eextras + (m_regionattrib ? 1 : 0);
  if (m_vararea) {
    trisize = (m_areaboundindex + 1) * static_cast<int>(sizeof(double));
  } else if (m_eextras + (m_regionattrib ? 1 : 0) > 0) {
    trisize = m_areaboundindex * static_cast<int>(sizeof(double));
  }
  // The Voronoi and neighbour writers number triangles in their seventh word.
  if ((m_voronoi || m_neighbors) && trisize < 6 * wordBytes + static_cast<int>(sizeof(int))) {
    trisize = 6 * wordBytes + static_cast<int>(sizeof(int));
  }
  PoolInit(m_triangles, trisize, kTrianglesPerBlock, TRI_WORD_POINTER, kRecordAlignment);
  if (m_useshelles) {
    PoolInit(m_shelles, 6 * wordBytes + static_cast<int>(sizeof(int)), kShellEdgesPerBlock, TRI_WORD_POINTER,
             kRecordAlignment);
  }
  DummyInit();
}

void CTriMesher::DummyInit() {
  m_dummytribase = CheckedMalloc(static_cast<std::size_t>(m_triangles.m_itemBytes + m_triangles.m_alignBytes));
  m_dummytri = static_cast<void**>(AlignUp(m_dummytribase, m_triangles.m_alignBytes));
  // Outer space: its own neighbour on every side, no corners.
  m_dummytri[0] = m_dummytri;
  m_dummytri[1] = m_dummytri;
  m_dummytri[2] = m_dummytri;
  m_dummytri[3] = nullptr;
  m_dummytri[4] = nullptr;
  m_dummytri[5] = nullptr;
  if (m_useshelles) {
    m_dummyshbase = CheckedMalloc(static_cast<std::size_t>(m_shelles.m_itemBytes + m_shelles.m_alignBytes));
    m_dummysh = static_cast<void**>(AlignUp(m_dummyshbase, m_shelles.m_alignBytes));
    // The omnipresent shell edge: adjoins itself, no end points, outer space on both sides, marker 0.
    m_dummysh[0] = m_dummysh;
    m_dummysh[1] = m_dummysh;
    m_dummysh[2] = nullptr;
    m_dummysh[3] = nullptr;
    m_dummysh[4] = m_dummytri;
    m_dummysh[5] = m_dummytri;
    *reinterpret_cast<int*>(m_dummysh + 6) = 0;
    m_dummytri[6] = m_dummysh;
    m_dummytri[7] = m_dummysh;
    m_dummytri[8] = m_dummysh;
  }
}

void CTriMesher::MakeTriangle(TriEdge& newtri) {
  newtri.tri = static_cast<void**>(PoolAlloc(m_triangles));
  newtri.tri[0] = m_dummytri;
  newtri.tri[1] = m_dummytri;
  newtri.tri[2] = m_dummytri;
  newtri.tri[3] = nullptr;
  newtri.tri[4] = nullptr;
  newtri.tri[5] = nullptr;
  if (m_useshelles) {
    newtri.tri[6] = m_dummysh;
    newtri.tri[7] = m_dummysh;
    newtri.tri[8] = m_dummysh;
  }
  for (int i = 0; i < m_eextras; i++) SetElemAttribute(newtri, i, 0.0);
  if (m_vararea) SetAreaBound(newtri, -1.0);
  newtri.orient = 0;
}

void CTriMesher::MakeShellEdge(ShellEdge& newedge) {
  newedge.sh = static_cast<void**>(PoolAlloc(m_shelles));
  newedge.sh[0] = m_dummysh;
  newedge.sh[1] = m_dummysh;
  newedge.sh[2] = nullptr;
  newedge.sh[3] = nullptr;
  newedge.sh[4] = m_dummytri;
  newedge.sh[5] = m_dummytri;
  SH_SETMARK(newedge, 0);
  newedge.shorient = 0;
}

void CTriMesher::TriangleDealloc(void** dyingtriangle) {
  // Dead mark: neighbour 1 and the corners null (word 0 links the dead stack).
  dyingtriangle[1] = nullptr;
  dyingtriangle[3] = nullptr;
  dyingtriangle[4] = nullptr;
  dyingtriangle[5] = nullptr;
  m_triangles.Dealloc(dyingtriangle);
}

void** CTriMesher::TriangleTraverse() {
  void** t;
  do {
    t = static_cast<void**>(m_triangles.Traverse());
    if (t == nullptr) return nullptr;
  } while (TriIsDead(t));
  return t;
}

void CTriMesher::ShellEdgeDealloc(void** dyingshelle) {
  // The pieces of a split segment link each other at their shared ends. A neighbour that still named
  // this edge would later be bonded through that link to whatever the pool hands out in its place (a
  // split writes the adjoining edge's link word, which on a dead item is the pool's free-list link), so
  // the neighbour's link goes to the omnipresent shell edge first.
  for (int end = 0; end < 2; end++) {
    ShellEdge adjoining;
    SH_DECODE(dyingshelle[end], adjoining);
    if (adjoining.sh == m_dummysh || adjoining.sh == dyingshelle || adjoining.sh == nullptr) continue;
    ShellEdge back;
    SH_DECODE(adjoining.sh[adjoining.shorient], back);
    if (back.sh == dyingshelle) SH_DISSOLVE(adjoining);
  }
  dyingshelle[2] = nullptr;
  dyingshelle[3] = nullptr;
  m_shelles.Dealloc(dyingshelle);
}

void** CTriMesher::ShellEdgeTraverse() {
  void** s;
  do {
    s = static_cast<void**>(m_shelles.Traverse());
    if (s == nullptr) return nullptr;
  } while (ShellIsDead(s));
  return s;
}

void CTriMesher::PointDealloc(double* dyingpoint) {
  SetPointMark(dyingpoint, trirec::kDeadPoint);
  m_points.Dealloc(dyingpoint);
}

double* CTriMesher::PointTraverse() {
  double* p;
  do {
    p = static_cast<double*>(m_points.Traverse());
    if (p == nullptr) return nullptr;
  } while (PointMark(p) == trirec::kDeadPoint);
  return p;
}

double* CTriMesher::GetPoint(int number) {
  void** block = m_points.m_firstBlock;
  int current = m_firstnumber;
  // Walk whole blocks, then index into the last one.
  while (current + m_points.m_itemsPerBlock <= number) {
    block = static_cast<void**>(*block);
    current += m_points.m_itemsPerBlock;
  }
  char* first = static_cast<char*>(m_points.FirstItemOfBlock(block));
  return reinterpret_cast<double*>(first + static_cast<std::size_t>(number - current) * m_points.m_itemBytes);
}

void CTriMesher::MakePointMap() {
  if (m_verbose) tri_printf(3, "    Constructing mapping from points to triangles.\n");
  m_triangles.TraversalInit();
  TriEdge t;
  t.tri = TriangleTraverse();
  while (t.tri != nullptr) {
    for (t.orient = 0; t.orient < 3; t.orient++) SetPointToTri(TRI_ORG(t), TRI_ENCODE(t));
    t.tri = TriangleTraverse();
  }
}

void CTriMesher::InsertShellEdge(TriEdge& tri, int shellemark) {
  double* triorg = TRI_ORG(tri);
  double* tridest = TRI_DEST(tri);
  if (PointMark(triorg) == 0) SetPointMark(triorg, shellemark);
  if (PointMark(tridest) == 0) SetPointMark(tridest, shellemark);
  ShellEdge newshelle;
  TRI_TSPIVOT(tri, newshelle);
  if (newshelle.sh == m_dummysh) {
    // A new shell edge from the edge's destination to its origin, bonded to both sides.
    MakeShellEdge(newshelle);
    SH_SETSORG(newshelle, tridest);
    SH_SETSDEST(newshelle, triorg);
    TRI_TSBOND(tri, newshelle);
    TriEdge oppotri;
    TRI_SYM(tri, oppotri);
    SH_SSYMSELF(newshelle);
    TRI_TSBOND(oppotri, newshelle);
    SH_SETMARK(newshelle, shellemark);
    if (m_verbose > 2) {
      tri_printf(3, "  Inserting new ");
      PrintShellEdge(newshelle);
    }
  } else if (SH_MARK(newshelle) == 0) {
    SH_SETMARK(newshelle, shellemark);
  }
}

// Moves the shell edges of the four outer edges of a quadrilateral one quarter turn with it, as a flip
// or an edge insertion turns the quadrilateral: each outer edge keeps the shell edge it had.
void CTriMesher::RotateShellEdges(TriEdge& topleft, TriEdge& botleft, TriEdge& botright, TriEdge& topright) {
  ShellEdge toplshelle, botlshelle, botrshelle, toprshelle;
  TRI_TSPIVOT(topleft, toplshelle);
  TRI_TSPIVOT(botleft, botlshelle);
  TRI_TSPIVOT(botright, botrshelle);
  TRI_TSPIVOT(topright, toprshelle);
  if (toplshelle.sh == m_dummysh) {
    TRI_TSDISSOLVE(topright);
  } else {
    TRI_TSBOND(topright, toplshelle);
  }
  if (botlshelle.sh == m_dummysh) {
    TRI_TSDISSOLVE(topleft);
  } else {
    TRI_TSBOND(topleft, botlshelle);
  }
  if (botrshelle.sh == m_dummysh) {
    TRI_TSDISSOLVE(botleft);
  } else {
    TRI_TSBOND(botleft, botrshelle);
  }
  if (toprshelle.sh == m_dummysh) {
    TRI_TSDISSOLVE(botright);
  } else {
    TRI_TSBOND(botright, toprshelle);
  }
}

void CTriMesher::Flip(TriEdge& flipedge) {
  TriEdge botleft, botright, topleft, topright, top;
  TriEdge botlcasing, botrcasing, toplcasing, toprcasing;
  double* rightpoint = TRI_ORG(flipedge);
  double* leftpoint = TRI_DEST(flipedge);
  double* botpoint = TRI_APEX(flipedge);
  TRI_SYM(flipedge, top);
  double* farpoint = TRI_APEX(top);

  // The four triangles around the quadrilateral.
  TRI_LPREV(top, topleft);
  TRI_SYM(topleft, toplcasing);
  TRI_LNEXT(top, topright);
  TRI_SYM(topright, toprcasing);
  TRI_LNEXT(flipedge, botleft);
  TRI_SYM(botleft, botlcasing);
  TRI_LPREV(flipedge, botright);
  TRI_SYM(botright, botrcasing);
  // Rotate the quadrilateral one quarter turn counterclockwise.
  TRI_BOND(topleft, botlcasing);
  TRI_BOND(botleft, botrcasing);
  TRI_BOND(botright, toprcasing);
  TRI_BOND(topright, toplcasing);

  if (m_checksegments) {
    RotateShellEdges(topleft, botleft, botright, topright);
  }

  TRI_SETORG(flipedge, farpoint);
  TRI_SETDEST(flipedge, botpoint);
  TRI_SETAPEX(flipedge, rightpoint);
  TRI_SETORG(top, botpoint);
  TRI_SETDEST(top, farpoint);
  TRI_SETAPEX(top, leftpoint);
  if (m_verbose > 2) {
    tri_printf(3, "  Edge flip results in left ");
    TRI_LNEXTSELF(topleft);
    PrintTriangle(topleft);
    tri_printf(3, "  and right ");
    PrintTriangle(flipedge);
  }
}

unsigned long CTriMesher::RandomNation(unsigned int choices) {
  m_randomseed = (m_randomseed * kRandomMultiplier + kRandomIncrement) % kRandomModulus;
  return m_randomseed / (kRandomModulus / choices + 1);
}

void CTriMesher::PrintTriangle(const TriEdge& t) {
  static const char* const kCornerNames[3] = {"Origin", "Dest  ", "Apex  "};
  tri_printf(3, "triangle x%lx with orientation %d:\n", AsNumber(t.tri), t.orient);
  for (int i = 0; i < 3; i++) {
    TriEdge printtri;
    TRI_DECODE(t.tri[i], printtri);
    if (printtri.tri == m_dummytri) {
      tri_printf(3, "    [%d] = Outer space\n", i);
    } else {
      tri_printf(3, "    [%d] = x%lx  %d\n", i, AsNumber(printtri.tri), printtri.orient);
    }
  }
  const int cornerIndex[3] = {trirec::kPlus1Mod3[t.orient] + 3, trirec::kMinus1Mod3[t.orient] + 3, t.orient + 3};
  for (int i = 0; i < 3; i++) {
    const double* p = static_cast<const double*>(t.tri[cornerIndex[i]]);
    if (p == nullptr) {
      tri_printf(3, "    %s[%d] = NULL\n", kCornerNames[i], cornerIndex[i]);
    } else {
      tri_printf(3, "    %s[%d] = x%lx  (%.12g, %.12g)\n", kCornerNames[i], cornerIndex[i], AsNumber(p), p[0], p[1]);
    }
  }
  if (m_useshelles) {
    for (int i = 6; i < 9; i++) {
      ShellEdge printsh;
      SH_DECODE(t.tri[i], printsh);
      if (printsh.sh != m_dummysh) tri_printf(3, "    [%d] = x%lx  %d\n", i, AsNumber(printsh.sh), printsh.shorient);
    }
  }
  if (m_vararea) tri_printf(3, "    Area constraint:  %.4g\n", AreaBound(t));
}

void CTriMesher::PrintShellEdge(const ShellEdge& s) {
  tri_printf(3, "shell edge x%lx with orientation %d and mark %d:\n", AsNumber(s.sh), s.shorient, SH_MARK(s));
  for (int i = 0; i < 2; i++) {
    ShellEdge printsh;
    SH_DECODE(s.sh[i], printsh);
    if (printsh.sh == m_dummysh) {
      tri_printf(3, "    [%d] = No shell\n", i);
    } else {
      tri_printf(3, "    [%d] = x%lx  %d\n", i, AsNumber(printsh.sh), printsh.shorient);
    }
  }
  const double* org = SH_SORG(s);
  const double* dest = SH_SDEST(s);
  if (org == nullptr) {
    tri_printf(3, "    Origin[%d] = NULL\n", 2 + s.shorient);
  } else {
    tri_printf(3, "    Origin[%d] = x%lx  (%.12g, %.12g)\n", 2 + s.shorient, AsNumber(org), org[0], org[1]);
  }
  if (dest == nullptr) {
    tri_printf(3, "    Dest  [%d] = NULL\n", 3 - s.shorient);
  } else {
    tri_printf(3, "    Dest  [%d] = x%lx  (%.12g, %.12g)\n", 3 - s.shorient, AsNumber(dest), dest[0], dest[1]);
  }
  for (int i = 4; i < 6; i++) {
    TriEdge printtri;
    TRI_DECODE(s.sh[i], printtri);
    if (printtri.tri == m_dummytri) {
      tri_printf(3, "    [%d] = Outer space\n", i);
    } else {
      tri_printf(3, "    [%d] = x%lx  %d\n", i, AsNumber(printtri.tri), printtri.orient);
    }
  }
}
