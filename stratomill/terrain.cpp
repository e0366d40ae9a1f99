// The project's terrain: terrain points read from a point file or from the polylines of a DXF drawing, the
// terrain model triangulated from them, and the overlay of the terrain on the strata of a built model.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "meshwork/delaunay.h"
#include "meshwork/mesh_data.h"
#include "meshwork/mesh_query.h"
#include "meshwork/mesh_trans.h"
#include "meshwork/polyline.h"
#include "meshwork/triangle.h"
#include "platform/ui/cursor.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/meshing/easy_mesh_scapt.h"
#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/view/progress_wnd.h"
#include "scenecore/view/viewport.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "widgetry/chang.h"
#include "widgetry/dxf_model.h"
#include "widgetry/geo_vertex.h"

namespace {

/// Points read for the terrain, in read order, with the box of all of them.
struct TerrainRead {
  std::vector<CDPoint> points;
  double minX = 1e30, minY = 1e30, minZ = 1e30;
  double maxX = -1e30, maxY = -1e30, maxZ = -1e30;

  void Add(double x, double y, double z) {
    points.emplace_back(x, y, z);
    if (x < minX) minX = x;
    if (y < minY) minY = y;
    if (z < minZ) minZ = z;
    if (x > maxX) maxX = x;
    if (y > maxY) maxY = y;
    if (z > maxZ) maxZ = z;
  }
};

/// One line of the stream without its line end; false at the end of the stream with nothing read.
bool ReadLine(FILE* fp, std::string& line) {
  line.clear();
  char buf[4096];
  bool any = false;
  while (std::fgets(buf, sizeof buf, fp) != nullptr) {
    any = true;
    line += buf;
    if (!line.empty() && line.back() == '\n') break;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return any;
}

/// Whether the line holds nothing but blanks.
bool IsBlank(const std::string& line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

/// Reads "x,y,z" from the line (blanks around the commas allowed, text after the third number ignored).
bool ScanPoint(const std::string& line, double& x, double& y, double& z) {
  x = y = z = 0.0;
  if (std::sscanf(line.c_str(), "%lf ,%lf ,%lf", &x, &y, &z) != 3) return false;
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

/// Z of the plan point on the loop: the first segment holding it, else the nearest segment within
/// `tolerance` (interpolated along it), else `own`. Round-off of the draped outline points must not send
/// a wall down to 0.
double LoopHeight(const CKvPolyLine& loop, double x, double y, double own, double tolerance) {
  double z = 0.0;
  if (loop.GetZbyXY(x, y, z)) return z;
  const unsigned n = loop.NumVerts();
  if (n < 2) return own;
  double best = DBL_MAX;
  double bestZ = own;
  const unsigned segments = loop.IsClosed() ? n : n - 1;
  for (unsigned i = 0; i < segments; ++i) {
    TriMesh::CKvPoint3d a, b;
    loop.GetVertex(i, a);
    loop.GetVertex((i + 1) % n, b);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0;
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    const double px = a.x + t * dx, py = a.y + t * dy;
    const double d = std::hypot(x - px, y - py);
    if (d < best) {
      best = d;
      bestZ = a.z + t * (b.z - a.z);
    }
  }
  return best <= tolerance ? bestZ : own;
}

/// Whether the terrain's box and the model's box overlap in plan (within the boxes' own tolerance) and the
/// terrain does not lie wholly below the model. A terrain wholly above the model's ground (a fill, collars
/// surveyed below today's ground) is where a cap is wanted most.
bool TerrainOverModel(const OldType::CKvBox3D& terrain, const OldType::CKvBox3D& model) {
  const double tol = OldType::CKvBox3D::kTolerance;
  if (model.xmax + tol < terrain.xmin || model.xmin - tol > terrain.xmax) return false;
  if (model.ymax + tol < terrain.ymin || model.ymin - tol > terrain.ymax) return false;
  return terrain.zmax + tol >= model.zmin;
}

/// Whether the triangles enclose a volume: the mean thickness of the shell (its volume over half its
/// surface) exceeds kCapThinness times its plan size (the root of half its surface). A terrain running
/// through the ground top gives a shell whose faces lie on one another: its volume is round-off only.
bool EnclosesVolume(const std::vector<CKvTri3d>& tris) {
  if (tris.empty()) return false;
  // Volumes are taken from the shell's first corner, so that positions far from the origin lose no digits.
  const TriMesh::CKvPoint3d r = tris.front().m_pts[0];
  double volume = 0.0, area = 0.0;
  for (const CKvTri3d& t : tris) {
    const TriMesh::CKvPoint3d &a = t.m_pts[0], &b = t.m_pts[1], &c = t.m_pts[2];
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2.0;
    volume += ((a.x - r.x) * n[0] + (a.y - r.y) * n[1] + (a.z - r.z) * n[2]) / 6.0;
  }
  const double half = area / 2.0;
  return half > 0.0 && std::fabs(volume) / half > CAppGeoInfo::kCapThinness * std::sqrt(half);
}

}  // namespace

int CAppGeoInfo::LoadTerrainPnt(FILE* fp) {
  if (fp == nullptr) return 0;
  CWaitCursor wait;
  CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
  progress->Begin(100, m_pFrame);
  progress->SetPos(100);
  progress->SetText("读取地形文件...");

  TerrainRead read;
  int skipped = 0;
  std::string line;
  int n = 0;
  while (ReadLine(fp, line) && !IsBlank(line)) {
    ++n;
    if (n == 1 || n % kTerrainTextEvery == 0) progress->SetText("读取地形文件(%d行)", n);
    double x, y, z;
    if (!ScanPoint(line, x, y, z)) {
      ++skipped;
      continue;
    }
    read.Add(x - m_dX0, y - m_dY0, z);
  }
  progress->End();

  m_nTerrainSkipped = skipped;
  ClearTerrain();
  // Duplicates are dropped by the triangulator's index when the model is formed: the first point wins.
  for (const CDPoint& p : read.points) m_vecTerrain.push_back(new CDPoint(p));
  const double bounds[6] = {read.minX, read.minY, read.minZ, read.maxX, read.maxY, read.maxZ};
  FormTerrainModelOver(bounds);
  return 1;
}

int CAppGeoInfo::LoadTerrainDxf(FILE* fp) {
  if (fp == nullptr) return 0;
  // The whole stream into memory, then the drawing: a stream that is not DXF changes nothing.
  std::string data;
  char buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) data.append(buf, got);
  DXF dxf;
  if (dxf.New_MemDxf() == 0 || dxf.Read_Dxf_Buffer(data.data(), data.size(), m_dX0, m_dY0) == 0) return 0;

  CWaitCursor wait;
  CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
  progress->Begin(100, m_pFrame);
  progress->SetPos(100);
  progress->SetText("读取等高线文件...");

  TerrainRead read;
  for (const ACAD_ENTITY* entity : dxf.GetEntities()) {
    if (entity == nullptr || entity->GetType() != ACAD_ENTITY_POLYLINE) continue;
    const auto* pline = static_cast<const ACAD_POLYLINE*>(entity);
    const std::vector<ACAD_POLYLINE::ACAD_VERTEX>& v = pline->m_aVertex;
    size_t count = v.size();
    // A last vertex that repeats the first closes the line: it is read once. Any other last vertex is a
    // point of the contour and stays, in open and closed lines alike.
    if (count >= 2 && std::hypot(static_cast<double>(v[count - 1].x) - v[0].x,
                                 static_cast<double>(v[count - 1].y) - v[0].y) < kTerrainMergeDistance)
      --count;
    for (size_t k = 0; k < count; ++k) read.Add(v[k].x, v[k].y, v[k].z);
  }
  progress->End();

  m_nTerrainSkipped = 0;
  ClearTerrain();
  for (const CDPoint& p : read.points) m_vecTerrain.push_back(new CDPoint(p));
  const double bounds[6] = {read.minX, read.minY, read.minZ, read.maxX, read.maxY, read.maxZ};
  FormTerrainModelOver(bounds);
  return 1;
}

int CAppGeoInfo::FormTerrainModel() {
  TerrainRead box;
  for (const CDPoint* p : m_vecTerrain) {
    if (p == nullptr) continue;
    if (p->x < box.minX) box.minX = p->x;
    if (p->y < box.minY) box.minY = p->y;
    if (p->z < box.minZ) box.minZ = p->z;
    if (p->x > box.maxX) box.maxX = p->x;
    if (p->y > box.maxY) box.maxY = p->y;
    if (p->z > box.maxZ) box.maxZ = p->z;
  }
  const double bounds[6] = {box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ};
  FormTerrainModelOver(bounds);
  return 1;
}

void CAppGeoInfo::FormTerrainModelOver(const double bounds[6]) {
  CWaitCursor wait;
  // The old model goes: the view port lets go of it first, and the terrain surface it owned is forgotten.
  IViewPort* port = ViewPort();
  const bool shown = port != nullptr && m_pTerrainData != nullptr && port->m_pDataBase == m_pTerrainData;
  m_pTerrain = nullptr;
  DropModel(m_pTerrainData);
  m_pTerrainData = NewModel();
  if (shown) port->m_pDataBase = m_pTerrainData;

  // Plan duplicates are found through the scattered-point triangulator's quad-tree (the first point read
  // wins, as in a plain search), so a large file is not searched point against point.
  std::vector<CDPoint*> kept;
  kept.reserve(m_vecTerrain.size());
  CKvEasyMesh_ScaPt mesh;
  CChang* chang = new CChang;
  if (!m_vecTerrain.empty()) mesh.CreateQuadTree(bounds[0], bounds[1], bounds[3], bounds[4]);
  for (CDPoint* p : m_vecTerrain) {
    if (p == nullptr || mesh.Add_Vertex(p->x, p->y) != static_cast<int>(kept.size())) {
      delete p;
      continue;
    }
    kept.push_back(p);
    chang->AddNode(CChangNode(static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->z)));
  }
  m_vecTerrain.swap(kept);

  // The octree over the read box first, so that the triangles added next share their corner points.
  m_pTerrainData->SetExtent(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
  m_pTerrainData->CreateOctaTree();
  chang->m_fZMax = static_cast<float>(bounds[5]);
  chang->m_fZMin = static_cast<float>(bounds[2]);

  // The plan Delaunay triangulation by the divide-and-conquer mesher: the scattered-point triangulator's
  // insertion is quadratic in the points, which a survey terrain of 1e5 points and more cannot afford.
  // The mesher's triangles run counter-clockwise; the terrain keeps them clockwise, as the scattered-point
  // triangulator gives them, and the tracer gets them reversed.
  std::vector<int> corners;
  const int count = static_cast<int>(m_vecTerrain.size());
  if (count >= 3) {
    CTriMesher mesher;
    std::strcpy(mesher.m_szSwitches, "zQ");
    mesher.m_in.nPoints = count;
    mesher.m_in.nPointAttribs = 0;
    mesher.m_in.pPoints = static_cast<double*>(std::malloc(2 * static_cast<size_t>(count) * sizeof(double)));
    for (int i = 0; i < count; ++i) {
      mesher.m_in.pPoints[2 * i] = m_vecTerrain[static_cast<size_t>(i)]->x;
      mesher.m_in.pPoints[2 * i + 1] = m_vecTerrain[static_cast<size_t>(i)]->y;
    }
    if (mesher.Run() == 1) {
      const int stride = mesher.m_result.nCorners > 0 ? mesher.m_result.nCorners : 3;
      corners.reserve(3 * static_cast<size_t>(mesher.m_result.nTriangles));
      for (int k = 0; k < mesher.m_result.nTriangles; ++k) {
        const int* c = mesher.m_result.pTriangles + static_cast<ptrdiff_t>(stride) * k;
        if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[0] >= count || c[1] >= count || c[2] >= count) continue;
        corners.insert(corners.end(), {c[0], c[2], c[1]});
      }
    }
  }
  const size_t t = corners.size() / 3;
  CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
  progress->Begin(static_cast<int>(t) + 1, m_pFrame);
  progress->SetPos(0);
  progress->SetText("形成地形模型...");
  std::vector<CGjTri3D*> tris;
  tris.reserve(t);
  for (size_t k = 0; k < t; ++k) {
    const int i0 = corners[3 * k], i1 = corners[3 * k + 1], i2 = corners[3 * k + 2];
    tris.push_back(m_pTerrainData->AddTri(*m_vecTerrain[static_cast<size_t>(i0)],
                                          *m_vecTerrain[static_cast<size_t>(i1)],
                                          *m_vecTerrain[static_cast<size_t>(i2)], this));
    progress->StepIt();
    chang->AddTri(i2 + 1, i1 + 1, i0 + 1);
  }
  progress->End();

  m_pTerrain = m_pTerrainData->AddTerrain(tris);
  if (m_pTerrain != nullptr) {
    m_pTerrain->SetChang(chang);
    m_pTerrain->CreateContour();
  } else {
    delete chang;
  }
  m_pTerrainData->CalExtent();
  m_pTerrainData->CalPointNormal();
  // The triangles run clockwise seen from above, so their normals point down; the point normals are
  // turned to face up, or a lit terrain would be dark.
  const CGouJian3DMap& points = m_pTerrainData->m_mapGouJian[kTypePoint];
  for (POSITION pos = points.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* gj;
    points.GetNextAssoc(pos, id, gj);
    auto* p = dynamic_cast<CGjPoint3D*>(gj);
    if (p != nullptr && p->m_dNormal[2] < 0.0)
      for (double& c : p->m_dNormal) c = -c;
  }
}

int CAppGeoInfo::OverlayTerrain(CStratomillData* model) {
  if (model == nullptr || m_pTerrainData == nullptr) return 0;
  model->CalExtent();
  if (!TerrainOverModel(m_pTerrainData->m_Extent, model->m_Extent)) return 0;

  CWaitCursor wait;
  CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
  progress->Begin(10, m_pFrame);
  progress->SetText("正在叠加地形...");

  // The terrain mesh, triangulated once from the terrain points.
  TriMesh::CKvMeshData terrain;
  {
    TriMesh::CKvDelaunay delaunay(terrain);
    int added = 0;
    for (const CDPoint* p : m_vecTerrain) {
      if (p == nullptr) continue;
      delaunay.AddVertex(TriMesh::CKvPoint3d(p->x, p->y, p->z));
      ++added;
      if (added == 1 || added % kTerrainTextEvery == 0) progress->SetText("%d", added);
    }
    progress->StepIt();
    delaunay.Delaunay();
  }

  const OldType::CKvBox3D box = m_pTerrainData->m_Extent;
  model->FormGjAry(kTypeDiCeng3D);
  for (size_t i = 0; i < m_vecDiCeng.size(); ++i) {
    CKvGeoDiCeng* stratum = m_vecDiCeng[i];
    if (stratum == nullptr) continue;
    // The stratum's ground-surface top.
    std::vector<CKvTri3d> top;
    for (const CKvGeoPrism* prism : stratum->m_vecPrism) {
      if (prism == nullptr || prism->m_bSurface == 0) continue;
      TriMesh::CKvPoint3d c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = TriMesh::CKvPoint3d(prism->m_dCorner[k][CKvGeoPrism::CORNER_X],
                                   prism->m_dCorner[k][CKvGeoPrism::CORNER_Y],
                                   prism->m_dCorner[k][CKvGeoPrism::CORNER_TOP]);
      top.emplace_back(c[0], c[1], c[2]);
    }
    if (top.empty()) continue;

    std::vector<CKvTri3d> cap = top;
    for (CKvTri3d& tri : cap) tri.Invert();

    TriMesh::CKvMeshData topMesh;
    topMesh.InputData(top, true);
    std::vector<CKvPolyLine> loops;
    {
      TriMesh::CKvMeshQuery query(topMesh);
      query.GetOutline(loops);
    }
    for (const CKvPolyLine& loop : loops) {
      TriMesh::CKvMeshData* clone = terrain.Clone();
      if (clone == nullptr) continue;
      std::vector<TriMesh::CKvPoint3d> polygon;
      loop.OutputData(polygon);
      {
        TriMesh::CKvMeshTrans trans(*clone);
        trans.DigPolygon(polygon, false);
      }
      std::vector<CKvTri3d> patch;
      clone->OutputData(patch);
      cap.insert(cap.end(), patch.begin(), patch.end());

      CKvPolyLine outline;
      bool hasOutline = false;
      if (!patch.empty()) {
        TriMesh::CKvMeshQuery query(*clone);
        hasOutline = query.GetOutline(outline);
      }
      const unsigned n = hasOutline ? outline.NumVerts() : 0;
      std::vector<TriMesh::CKvPoint3d> p(n), q(n);
      for (unsigned k = 0; k < n; ++k) {
        outline.GetVertex(k, p[k]);
        q[k] = TriMesh::CKvPoint3d(p[k].x, p[k].y, LoopHeight(loop, p[k].x, p[k].y, p[k].z, kOverlayWallTolerance));
      }
      for (unsigned k = 0; k < n; ++k) {
        const unsigned j = (k + 1) % n;
        cap.emplace_back(q[k], q[j], p[k]);
        cap.emplace_back(q[j], p[j], p[k]);
      }
      clone->ClearAllData();
      delete clone;
    }

    // A cap without volume (the terrain on the ground top) is no solid: its faces lie on one another and
    // would break every later boolean.
    if (!EnclosesVolume(cap)) {
      progress->SetText("%d", static_cast<int>(i));
      continue;
    }

    // The cap as a boolean solid, then as a stratum solid of the model.
    CKVSBObject3D solid;
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (const CKvTri3d& tri : cap)
      for (const TriMesh::CKvPoint3d& c : tri.m_pts) {
        const double v[3] = {c.x, c.y, c.z};
        for (int a = 0; a < 3; ++a) {
          if (v[a] < lo[a]) lo[a] = v[a];
          if (v[a] > hi[a]) hi[a] = v[a];
        }
      }
    solid.SetOctaTreeBound(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    for (const CKvTri3d& tri : cap)
      solid.AddFace(CGeoVertex(tri.m_pts[0].x, tri.m_pts[0].y, tri.m_pts[0].z),
                    CGeoVertex(tri.m_pts[1].x, tri.m_pts[1].y, tri.m_pts[1].z),
                    CGeoVertex(tri.m_pts[2].x, tri.m_pts[2].y, tri.m_pts[2].z));
    // The first solid of this stratum already in the model lends its switches (taken before the cap is
    // added, so the cap never finds itself).
    const CGjDiCeng3D* first = nullptr;
    const CGouJian3DArray& solids = model->m_aryGouJian[kTypeDiCeng3D];
    for (int s = 0; s < solids.GetSize() && first == nullptr; ++s) {
      const auto* d = dynamic_cast<const CGjDiCeng3D*>(solids[s]);
      if (d != nullptr && d->m_nDiCengIndex == static_cast<int>(i)) first = d;
    }
    const int twoSide = first != nullptr ? first->m_bTwoSide : 0;
    const int texture = first != nullptr ? first->m_bTexture : 0;
    CGjDiCeng3D* made = KVSBObject3DToGeoDiCeng(solid, model, 0);
    if (made != nullptr) {
      made->m_bTwoSide = twoSide;
      made->m_bTexture = texture;
      made->m_nDiCengIndex = static_cast<int>(i);
      for (int k = 0; k < 3; ++k) made->m_fColor[k] = stratum->m_fColor[k];
      made->m_pDiCeng = stratum;
      if (m_pTerrain != nullptr && m_pTerrain->m_pImage != nullptr && m_pTerrain->m_uTexture != 0) {
        made->m_nSurfaceTexture = m_pTerrain->m_uTexture;
        made->m_boxSurface = box;
      }
    }
    progress->SetText("%d", static_cast<int>(i));
  }
  progress->End();
  return 1;
}
