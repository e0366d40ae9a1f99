// Analyses of a finished model: the virtual borehole at a plan point, the strata's volumes, cut and fill of
// levelling an area, and the project's borehole at any point.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/octree.h"
#include "scenecore/components/space_math.h"
#include "scenecore/meshing/tri_generator.h"
#include "scenecore/view/cad_frame_base.h"
#include "scenecore/view/progress_wnd.h"
#include "widgetry/geo_polygon.h"

namespace {

/// A layer thinner than this is no layer.
constexpr double kThinLayer = 1e-5;
/// Cut and fill: areas below this are nothing to level.
constexpr double kMinLevelArea = 0.001;
/// Triangle size: the longest natural edge, and the area per triangle taken beyond it.
constexpr double kMaxTriangleEdge = 70.7;
constexpr double kCappedTriangleArea = 2498.0;
constexpr double kMinTriangleEdge = 0.5;

struct Crossing {
  double z;
  int facing;  ///< sign of the face normal's z: +1 up, -1 down, 0 upright
};

/// Where the vertical line through (x, y) crosses the solid's triangles, with the way each face faces,
/// sorted by elevation. The same candidates and segment as GetZArray.
std::vector<Crossing> Crossings(CGjDiCeng3D& solid, double x, double y) {
  std::vector<Crossing> out;
  if (solid.m_pOctaTree == nullptr) solid.CreateOctaTree();
  double e[6];
  solid.GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  OldType::CKvBox3D box;
  box.xmin = x - CGjDiCeng3D::kZArrayHalfWidth, box.xmax = x + CGjDiCeng3D::kZArrayHalfWidth;
  box.ymin = y - CGjDiCeng3D::kZArrayHalfWidth, box.ymax = y + CGjDiCeng3D::kZArrayHalfWidth;
  box.zmin = e[2], box.zmax = e[5];
  std::vector<CGjTri3D*> candidates;
  solid.GetInterBox(box, candidates);
  const CGeoVertex top(x, y, e[5] + CGjDiCeng3D::kZArrayReach);
  const CGeoVertex bottom(x, y, e[2] - CGjDiCeng3D::kZArrayReach);
  for (const CGjTri3D* t : candidates) {
    if (t == nullptr || t->m_pPt[0] == nullptr || t->m_pPt[1] == nullptr || t->m_pPt[2] == nullptr) continue;
    const CDPoint& a = t->m_pPt[0]->m_Point;
    const CDPoint& b = t->m_pPt[1]->m_Point;
    const CDPoint& c = t->m_pPt[2]->m_Point;
    // A triangle whose plan box (widened by the kernel's tolerance) misses the line cannot be crossed.
    constexpr double tol = CGeoVertex::kGeoVertexTolerance;
    if (x < std::min({a.x, b.x, c.x}) - tol || x > std::max({a.x, b.x, c.x}) + tol ||
        y < std::min({a.y, b.y, c.y}) - tol || y > std::max({a.y, b.y, c.y}) + tol)
      continue;
    CGeoVertex hit;
    if (CKvSpaceMath::Test_Intersect_Ray_And_Triangle_3D(top, bottom, CGeoVertex(a.x, a.y, a.z),
                                                         CGeoVertex(b.x, b.y, b.z), CGeoVertex(c.x, c.y, c.z),
                                                         hit) != 1)
      continue;
    const double nz = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    out.push_back({hit.z, nz > 0.0 ? 1 : (nz < 0.0 ? -1 : 0)});
  }
  std::sort(out.begin(), out.end(), [](const Crossing& p, const Crossing& q) { return p.z < q.z; });
  return out;
}

/// The crossings with those that repeat one passage through the surface left out: a line through an edge
/// or vertex that several faces share meets each of them at one elevation. Faces facing opposite ways
/// (a thin entry and exit) stay two crossings.
std::vector<double> DistinctCrossings(const std::vector<Crossing>& sorted) {
  std::vector<double> out;
  std::vector<Crossing> kept;
  for (const Crossing& c : sorted) {
    bool repeat = false;
    for (auto it = kept.rbegin(); it != kept.rend() && c.z - it->z < CStratomillData::kCrossingMerge; ++it)
      repeat = repeat || it->facing == c.facing;
    if (repeat) continue;
    kept.push_back(c);
    out.push_back(c.z);
  }
  return out;
}

}  // namespace

void CStratomillData::GetVirtualZK(double x, double y, CKvGeoZuanKong* zk) {
  if (zk == nullptr) return;
  double top = DBL_MIN;
  bool crossed = false;
  std::vector<CKvGeoZuanKongDC*> layers;
  FormGjAry(kTypeDiCeng3D);
  CGouJian3DArray& solids = m_aryGouJian[kTypeDiCeng3D];
  for (int s = 0; s < solids.GetSize(); ++s) {
    CGjDiCeng3D* solid = dynamic_cast<CGjDiCeng3D*>(solids[s]);
    if (solid == nullptr || solid->m_vecTri.empty()) continue;
    const std::vector<double> z = DistinctCrossings(Crossings(*solid, x, y));
    if (z.size() < 2) continue;
    for (size_t i = 0; i + 1 < z.size(); i += 2) {
      const double lower = z[i], upper = z[i + 1];
      if (!crossed || upper > top) top = upper;
      crossed = true;
      if (upper - lower > kThinLayer) {
        CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
        dc->m_nDiCengIndex = solid->m_nDiCengIndex;
        dc->m_dBottom = lower;
        dc->m_dTop = upper;
        layers.push_back(dc);
      }
    }
  }
  zk->m_dX = x;
  zk->m_dY = y;
  zk->m_dLevel = top;
  std::stable_sort(layers.begin(), layers.end(),
                   [](const CKvGeoZuanKongDC* a, const CKvGeoZuanKongDC* b) { return a->m_dBottom < b->m_dBottom; });
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) zk->m_vecDC.push_back(*it);
}

void CStratomillData::CalModelVolumn(CKvGeoInfoBase* geo) {
  if (geo == nullptr) return;
  for (CKvGeoDiCeng* s : geo->m_vecDiCeng)
    if (s != nullptr) s->m_dVolume = 0.0;
  FormGjAry(kTypeDiCeng3D);
  CGouJian3DArray& solids = m_aryGouJian[kTypeDiCeng3D];
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(solids.GetSize() + 1, m_pFrame);
  progress->SetText("计算体积...");
  for (int i = 0; i < solids.GetSize(); ++i) {
    if (CGjDiCeng3D* solid = dynamic_cast<CGjDiCeng3D*>(solids[i]))
      if (CKvGeoDiCeng* stratum = geo->GetDiCeng(solid->m_nDiCengIndex)) stratum->m_dVolume += solid->GetVolumn();
    progress->StepIt();
  }
  delete progress;
}

double CStratomillData::CalTianWaFang(CKvGeoInfoBase* geo, const CGeoPolygon& polygon, double h) {
  if (geo == nullptr) return 0.0;
  const double area = std::fabs(polygon.Area());
  if (area < kMinLevelArea) return 0.0;
  // Triangle size from the project's density; a large area raises the density (stored back) so that a
  // triangle covers about kCappedTriangleArea.
  // The density is the model build's: one above what a build carries out (from a model file) is refused
  // as a triangulation that cannot be made, as is an area needing more (over 2.5e7 square units).
  int n = geo->m_nChaZhiDensity;
  if (n > CKvGeoInfoBase::kMaxChaZhiDensity) {
    AfxMessageBox("剖分失败！", MB_OK);
    return -1.0;
  }
  double len = n > 0 ? std::floor(std::sqrt(2.0 * area / n)) : HUGE_VAL;
  if (len < kMinTriangleEdge) {
    len = kMinTriangleEdge;
  } else if (len > kMaxTriangleEdge) {
    const double needed = std::ceil(area / kCappedTriangleArea);
    if (!(needed <= CKvGeoInfoBase::kMaxChaZhiDensity)) {
      AfxMessageBox("剖分失败！", MB_OK);
      return -1.0;
    }
    n = static_cast<int>(needed);
    geo->m_nChaZhiDensity = n;
    len = std::floor(std::sqrt(2.0 * area / n));
  }

  Stagework::CTriGenerator generator;
  Stagework::CRegion outline;
  outline.m_nflag = Stagework::CRegion::kOutline;
  for (int i = 0; i < polygon.GetVertexCount(); ++i) {
    const CGeoVertex& v = polygon.GetVertex(i);
    generator.m_arrPoint.Add(Stagework::CTriPoint{v.x, v.y, 0.0});
    outline.m_arrNode.Add(i);
  }
  generator.m_nNumberOfPoints = polygon.GetVertexCount();
  generator.m_arrRegion.Add(outline);
  generator.m_nRegions = 1;
  generator.m_nDiv = 1;
  generator.m_fDivLen = len;
  generator.m_nArea = 1;
  generator.m_fAreaConstraint = 2.0 * len * len;
  if (generator.Generator() != 1) {
    AfxMessageBox("剖分失败！", MB_OK);
    return -1.0;
  }

  double offset[3], scale[3];
  GetDisplayTransform(offset, scale);
  const int triangles = generator.m_nNumberOfTriangles;
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(triangles + 1, m_pFrame);
  progress->SetText("计算填挖方量...");
  double fill = 0.0;
  for (int t = 0; t < triangles; ++t) {
    const Stagework::CTriTri tri = generator.gettriangle(t);
    const Stagework::CTriPoint p0 = generator.getpoint(tri.n0), p1 = generator.getpoint(tri.n1),
                               p2 = generator.getpoint(tri.n2);
    const double a = std::fabs(0.5 * ((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)));
    const double cx = (p0.x + p1.x + p2.x) / 3.0 - offset[0];
    const double cy = (p0.y + p1.y + p2.y) / 3.0 - offset[1];
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    GetVirtualZK(cx, cy, zk);
    // Off the model there is neither ground to fill up to nor soil to cut.
    if (!zk->m_vecDC.empty()) {
      const double w = zk->m_dLevel;
      if (w < h) {
        fill += (h - w) * a;
      } else {
        for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) {
          if (h >= dc->m_dTop) break;  // the design level lies in a gap above this layer
          CKvGeoDiCeng* stratum = geo->GetDiCeng(dc->m_nDiCengIndex);
          if (h > dc->m_dBottom) {
            if (stratum != nullptr) stratum->m_dVolume += (dc->m_dTop - h) * a;
            break;
          }
          if (stratum != nullptr) stratum->m_dVolume += (dc->m_dTop - dc->m_dBottom) * a;
        }
      }
    }
    delete zk;
    progress->StepIt();
  }
  delete progress;
  return fill;
}

CKvGeoZuanKong* CKvGeoInfoBase::GetZuanKong(CStratomillData* model, double x, double y) {
  if (m_cOutline.IsPointIn(CGeoVertex(x, y, 0.0)) != 0) {
    const int at = FindZuanKongAt(x, y);
    if (at >= 0) {
      CKvGeoZuanKong* copy = m_vecZuanKong[static_cast<size_t>(at)]->Clone();
      copy->ProcessZhuAndYa(m_vecDiCeng);
      return copy;
    }
    if (model != nullptr) {
      CKvGeoZuanKong* zk = new CKvGeoZuanKong;
      model->GetVirtualZK(x, y, zk);
      return zk;
    }
  }
  const int nearest = GetNearestZuanKong(x, y);
  if (nearest < 0) return nullptr;
  return m_vecZuanKong[static_cast<size_t>(nearest)]->Clone();
}
