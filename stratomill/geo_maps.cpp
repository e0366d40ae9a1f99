// The project's plan drawings of its boreholes: the contour map of the collar elevations, the two
// liquefaction zoning maps, and the linking test that links the strata between neighbouring boreholes
// straight into the survey-borehole model. The drawings are made in memory and shown in the toolkit's
// modal viewer; nothing of them is kept.

#include "stratomill/geo_maps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "boreframe/building/interpolation.h"
#include "boreframe/data/geo_borehole.h"
#include "platform/core/point_hash.h"
#include "platform/core/ui_provider.h"
#include "scenecore/meshing/easy_mesh.h"
#include "scenecore/meshing/easy_mesh_scapt.h"
#include "stratomill/app_geo_info.h"
#include "widgetry/chang.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/planar_functions.h"

namespace geomaps {

const char* const kContourNoHeights = "钻孔高程无法插值到整个场地（钻孔太少或位于一条直线上），未绘制等高线。";
const char* const kContourTooManyLevels = "等高线超过%d条，未绘制，请加大等高线间距。";
const char* const kYeHuaUnknown = "未判别";

namespace {

/// A node not set by the interpolation keeps this height.
constexpr double kUnset = 3.4028234663852886e38;

/// Calls f(corner x, corner y) for the three corners of every triangle of the mesh that is in the domain,
/// and then done(corner) once per triangle.
template <class Corner>
void ForEachTriangle(const CKvEasyMesh& mesh, ContourMesh& out, Corner&& nodeOf) {
  out.x.clear();
  out.y.clear();
  out.tri.clear();
  const int nt = mesh.Get_Triangle_Num();
  for (int t = 0; t < nt; ++t) {
    double cx[3], cy[3];
    if (mesh.Get_Triangle_Value(t, cx[0], cy[0], cx[1], cy[1], cx[2], cy[2]) == -1) continue;
    std::array<int, 3> tri;
    for (int k = 0; k < 3; ++k) {
      int n = nodeOf(cx[k], cy[k]);
      if (n < 0) {
        n = static_cast<int>(out.x.size());
        out.x.push_back(cx[k]);
        out.y.push_back(cy[k]);
      }
      tri[static_cast<size_t>(k)] = n;
    }
    out.tri.push_back(tri);
  }
}

}  // namespace

void CollectMeshNodes(const CKvEasyMesh& mesh, ContourMesh& out) {
  // Plan cells of the tolerance's size: a node within the tolerance of a corner lies in the corner's cell or
  // in one of its eight neighbours.
  platform::PointHash<int> nodes(kNodeTolerance);
  nodes.Reserve(static_cast<size_t>(mesh.Get_Triangle_Num()));
  ForEachTriangle(mesh, out, [&](double x, double y) {
    const double h = kNodeTolerance;
    const bool usable = std::isfinite(x) && std::isfinite(y) && std::fabs(x / h) < 1e17 && std::fabs(y / h) < 1e17;
    int found = -1;
    if (usable) {
      const int64_t i = nodes.CellNumber(x), j = nodes.CellNumber(y);
      nodes.ForEachInCells(i - 1, i + 1, j - 1, j + 1, 0, 0, [&](uint32_t, int n) {
        if ((found < 0 || n < found) &&
            widgetry::get_dist(out.x[static_cast<size_t>(n)], out.y[static_cast<size_t>(n)], x, y) < kNodeTolerance)
          found = n;
      });
    }
    if (found >= 0) return found;
    // A new node: the caller appends it as number out.x.size().
    if (usable) nodes.Add(x, y, 0.0, static_cast<int>(out.x.size()));
    return -1;
  });
}

void CollectMeshNodesLinear(const CKvEasyMesh& mesh, ContourMesh& out) {
  ForEachTriangle(mesh, out, [&](double x, double y) {
    for (size_t n = 0; n < out.x.size(); ++n)
      if (widgetry::get_dist(out.x[n], out.y[n], x, y) < kNodeTolerance) return static_cast<int>(n);
    return -1;
  });
}

bool ContourLevels(double zmin, double zmax, double interval, std::vector<double>& levels, int maxCount) {
  levels.clear();
  if (!std::isfinite(zmin) || !std::isfinite(zmax) || !std::isfinite(interval) || !(interval > 0.0)) return false;
  const double start = std::trunc(zmin - 1.0);
  const double end = zmax + interval;
  // Count first: a tiny interval over a wide range must not run the loop below for ages.
  if ((end - start) / interval > static_cast<double>(maxCount) + 1.0) return false;
  for (double w = start; w < end; w += interval) {
    if (static_cast<int>(levels.size()) >= maxCount) {
      levels.clear();
      return false;
    }
    levels.push_back(w);
  }
  return true;
}

CString BoreholeLabel(const char* name, double value, int decimals) {
  CString text;
  text.Format("%s(%s)", name != nullptr ? name : "", static_cast<const char*>(CChang::LevelLabel(value, decimals)));
  return text;
}

}  // namespace geomaps

namespace {


/// Circle and label of every borehole, in list order.
void DrawBoreholeMarks(CBase_SGT& drawing, const std::vector<CKvGeoZuanKong*>& boreholes,
                       CString (*label)(const CKvGeoZuanKong&, int), int decimals) {
  for (const CKvGeoZuanKong* zk : boreholes) {
    if (zk == nullptr) continue;
    const float x = static_cast<float>(zk->m_dX), y = static_cast<float>(zk->m_dY);
    drawing.Draw_Circle(x, y, 0.75f, 1.0f);
    drawing.Draw_Text(x + 1.5f, y + 1.5f, 1.5f, 0.0f, label(*zk, decimals));
  }
}

CString CollarLabel(const CKvGeoZuanKong& zk, int decimals) {
  return geomaps::BoreholeLabel(zk.m_strName, zk.m_dLevel, decimals);
}

CString YeHuaLabel(const CKvGeoZuanKong& zk, int) {
  if (zk.m_dYeHua < 0) {
    CString text;
    text.Format("%s(%s)", static_cast<const char*>(zk.m_strName), geomaps::kYeHuaUnknown);
    return text;
  }
  return geomaps::BoreholeLabel(zk.m_strName, zk.m_dYeHua, 3);
}

}  // namespace

void CAppGeoInfo::DrawDengGaoXianTu(double interval, int decimals, double meshLength) {
  if (!(interval > 0.0) || !(meshLength > 0.0) || !std::isfinite(interval) || !std::isfinite(meshLength)) return;
  CArray<CDPoint> known;
  for (const CKvGeoZuanKong* zk : m_vecZuanKong)
    if (zk != nullptr) known.Add(CDPoint(zk->m_dX, zk->m_dY, zk->m_dLevel));

  // The mesher wants the outline counter-clockwise; the project keeps the turned outline.
  std::vector<double> ox, oy;
  for (const CGeoVertex& p : m_cOutline.GetVertices()) ox.push_back(p.x), oy.push_back(p.y);
  if (!widgetry::IsCounterClockwise(widgetry::area_poli(static_cast<int>(ox.size()), ox.data(), oy.data())))
    m_cOutline.ReversePolygonDirection();
  CKvEasyMesh mesh;
  mesh.m_nRelax = 1;
  mesh.m_nSmooth = 1;
  mesh.Add_PolyGon(m_cOutline, meshLength, 1);
  if (mesh.PouFen() == 0) {
    AfxMessageBox("剖分失败！", MB_OK);
    return;
  }

  geomaps::ContourMesh nodes;
  geomaps::CollectMeshNodes(mesh, nodes);
  CArray<CDPoint> targets;
  targets.SetSize(static_cast<int>(nodes.x.size()));
  for (size_t k = 0; k < nodes.x.size(); ++k) targets[static_cast<int>(k)] = CDPoint(nodes.x[k], nodes.y[k], geomaps::kUnset);

  // Every node needs a height: a system that does not solve (too few boreholes, all on a line, two in one
  // place) leaves them unset, and a field of unset heights has no sensible levels.
  bool solved = !nodes.x.empty() && QuMianChaZhi(known, targets, m_nChaZhiMethod) == 1;
  float zmax = -1e30f, zmin = 1e30f;
  for (int k = 0; solved && k < targets.GetSize(); ++k) {
    const double z = targets[k].z;
    if (!std::isfinite(z) || z >= geomaps::kUnset || !std::isfinite(static_cast<float>(z))) {
      solved = false;
      break;
    }
    zmax = std::max(zmax, static_cast<float>(z));
    zmin = std::min(zmin, static_cast<float>(z));
  }
  if (!solved) {
    AfxMessageBox(geomaps::kContourNoHeights, MB_OK);
    return;
  }
  std::vector<double> levels;
  if (!geomaps::ContourLevels(zmin, zmax, interval, levels)) {
    CString text;
    text.Format(geomaps::kContourTooManyLevels, geomaps::kMaxContourLevels);
    AfxMessageBox(text, MB_OK);
    return;
  }

  auto drawing = std::make_unique<CBase_SGT>();
  drawing->New_MemDxf();
  CChang tracer;
  for (size_t k = 0; k < nodes.x.size(); ++k) {
    CChangNode node(static_cast<float>(nodes.x[k]), static_cast<float>(nodes.y[k]),
                    static_cast<float>(targets[static_cast<int>(k)].z));
    node.SetValue(1, 1.0f);
    tracer.AddNode(node);
  }
  for (const auto& t : nodes.tri) tracer.AddTri(t[0] + 1, t[1] + 1, t[2] + 1);
  tracer.m_fZMax = zmax;
  tracer.m_fZMin = zmin;
  tracer.m_nDecimals = decimals;
  tracer.m_bShowLabel = 1;
  tracer.m_bSmoothLine = 0;
  tracer.m_nMode = CChang::kTracePolylines;
  for (size_t k = 0; k < levels.size(); ++k) {
    const float w = static_cast<float>(levels[k]);
    if (k % 5 == 0)
      tracer.AddDengGaoZhi(w, kMajorPenWidth, kMajorTextHeight, kMajorColor);
    else
      tracer.AddDengGaoZhi(w, kMinorPenWidth, kMinorTextHeight, kMinorColor);
  }
  tracer.Trace(drawing.get(), kContourLabelRoom);

  DrawBoreholeMarks(*drawing, m_vecZuanKong, CollarLabel, decimals);
  Show_DXF(drawing.get(), 0, 0);
}

void CAppGeoInfo::ShowYeHuaTu() {
  auto drawing = std::make_unique<CBase_SGT>();
  drawing->New_MemDxf();
  DrawYeHuaTu(drawing.get(), 0, 0, 0, 100);
  DrawBoreholeMarks(*drawing, m_vecZuanKong, YeHuaLabel, 3);
  Show_DXF(drawing.get(), 0, 0);
}

void CAppGeoInfo::ShowYeHuaTuChaZhi(double /*length*/) {
  // The interpolated map keeps its fixed density; the length the user typed is not used.
  auto drawing = std::make_unique<CBase_SGT>();
  drawing->New_MemDxf();
  DrawYeHuaTu(drawing.get(), 0, 0, 1, 100);
  DrawBoreholeMarks(*drawing, m_vecZuanKong, YeHuaLabel, 3);
  Show_DXF(drawing.get(), 0, 0);
}

int CAppGeoInfo::LianCengTest() {
  if (m_pZuanKongData == nullptr) return 0;
  CKvEasyMesh_ScaPt sp;
  // Borehole of each vertex: a borehole standing on an earlier one's vertex adds none.
  std::vector<CKvGeoZuanKong*> atVertex;
  for (CKvGeoZuanKong* zk : m_vecZuanKong) {
    if (zk == nullptr) continue;
    const int v = sp.Add_Vertex(zk->m_dX, zk->m_dY);
    if (v == static_cast<int>(atVertex.size())) atVertex.push_back(zk);
  }
  if (atVertex.size() < 3 || sp.Delaunay() != 1) return 0;
  // Each edge is linked once, whichever way round its triangles run it.
  std::set<std::pair<int, int>> linked;
  const int count = static_cast<int>(atVertex.size());
  auto link = [&](int a, int b) {
    if (a < 0 || b < 0 || a >= count || b >= count || a == b) return;
    if (!linked.insert(std::minmax(a, b)).second) return;
    ZKLianCeng(atVertex[static_cast<size_t>(a)], atVertex[static_cast<size_t>(b)], m_pZuanKongData, nullptr);
  };
  const LONG nt = sp.NumOfTriangels();
  for (LONG t = 0; t < nt; ++t) {
    int i0 = -1, i1 = -1, i2 = -1;
    sp.Get_Triangles_Vertex(t, i0, i1, i2);
    link(i2, i1);
    link(i1, i0);
    link(i0, i2);
  }
  return static_cast<int>(linked.size());
}
