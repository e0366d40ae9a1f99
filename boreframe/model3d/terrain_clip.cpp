// The terrain clipping test: the top stratum of a model clipped by a synthetic ground block whose top
// undulates a little above it. The stratum's ground surface (its corner points at borehole collars) is
// lifted above the block while the stratum is copied into a boolean solid, so that the intersection takes
// its top from the block; the model's own points are put back at once, since other solids share them.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/ground_block.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/random_source.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/components/solid_boolean.h"
#include "utilkit/gl_image.h"

namespace model3d {

GroundBlockGrid GroundBlockGrid::Over(const OldType::CKvBox3D& extent) {
  GroundBlockGrid g;
  const double v[6] = {extent.xmin, extent.ymin, extent.zmin, extent.xmax, extent.ymax, extent.zmax};
  for (double d : v)
    if (!std::isfinite(d)) return g;
  if (extent.xmin > extent.xmax || extent.ymin > extent.ymax || extent.zmin > extent.zmax) return g;
  g.x0 = extent.xmin - kPlanMargin;
  g.y0 = extent.ymin - kPlanMargin;
  g.x1 = extent.xmax + kPlanMargin;
  g.y1 = extent.ymax + kPlanMargin;
  g.zb = extent.zmin - kBaseDrop;
  g.zt = extent.zmax + kTopRise;
  g.zl = g.zt + kLiftRise;
  g.nx = std::max(1, static_cast<int>((g.x1 - g.x0) / kCellSize));
  g.ny = std::max(1, static_cast<int>((g.y1 - g.y0) / kCellSize));
  g.dx = (g.x1 - g.x0) / g.nx;
  g.dy = (g.y1 - g.y0) / g.ny;
  return g;
}

OldType::CKvBox3D MakeGroundBlock(const GroundBlockGrid& g, CKvRandomSource& random, CKVSBObject3D& block) {
  OldType::CKvBox3D box;
  if (!g.IsValid()) return box;
  // Heights of the grid vertices, row h = 0..ny, column l = 0..nx; one draw each, rows first.
  const int cols = g.nx + 1;
  std::vector<double> z(static_cast<size_t>(g.ny + 1) * static_cast<size_t>(cols));
  double ztop = -DBL_MAX;
  for (int h = 0; h <= g.ny; ++h)
    for (int l = 0; l <= g.nx; ++l) {
      const double r = static_cast<double>(random.Next()) / CKvRandomSource::kMaxValue;
      const double fh = (h + 1.0) / g.ny, fl = (l + 1.0) / g.nx;
      const double zz = g.zt + 2.5 * fh + 2.5 * fl + r + 3.0 * fh * std::sin(h) + 3.0 * fl * std::cos(l);
      z[static_cast<size_t>(h) * cols + l] = zz;
      ztop = std::max(ztop, zz);
    }
  auto Z = [&](int h, int l) { return z[static_cast<size_t>(h) * cols + l]; };

  box.xmin = g.x0, box.ymin = g.y0, box.zmin = g.zb;
  box.xmax = g.x1, box.ymax = g.y1, box.zmax = ztop;
  block.SetOctaTreeBound(box.xmin, box.ymin, box.zmin, box.xmax, box.ymax, box.zmax);

  const double zb = g.zb;
  for (int h = 1; h <= g.ny; ++h)
    for (int l = 1; l <= g.nx; ++l) {
      const double X0 = g.x0 + (l - 1) * g.dx, X1 = X0 + g.dx;
      const double Y0 = g.y0 + (h - 1) * g.dy, Y1 = Y0 + g.dy;
      const double z00 = Z(h - 1, l - 1), z01 = Z(h - 1, l), z10 = Z(h, l - 1), z11 = Z(h, l);
      // Top and base.
      block.AddFace(CGeoVertex(X0, Y1, z10), CGeoVertex(X0, Y0, z00), CGeoVertex(X1, Y0, z01));
      block.AddFace(CGeoVertex(X0, Y1, z10), CGeoVertex(X1, Y0, z01), CGeoVertex(X1, Y1, z11));
      block.AddFace(CGeoVertex(X1, Y0, zb), CGeoVertex(X0, Y0, zb), CGeoVertex(X0, Y1, zb));
      block.AddFace(CGeoVertex(X1, Y1, zb), CGeoVertex(X1, Y0, zb), CGeoVertex(X0, Y1, zb));
      if (h == 1) {  // front wall, y = y0
        block.AddFace(CGeoVertex(X0, Y0, z00), CGeoVertex(X0, Y0, zb), CGeoVertex(X1, Y0, zb));
        block.AddFace(CGeoVertex(X0, Y0, z00), CGeoVertex(X1, Y0, zb), CGeoVertex(X1, Y0, z01));
      }
      if (l == 1) {  // left wall, x = x0
        block.AddFace(CGeoVertex(X0, Y1, z10), CGeoVertex(X0, Y1, zb), CGeoVertex(X0, Y0, zb));
        block.AddFace(CGeoVertex(X0, Y1, z10), CGeoVertex(X0, Y0, zb), CGeoVertex(X0, Y0, z00));
      }
      if (h == g.ny) {  // back wall, y = y1
        block.AddFace(CGeoVertex(X1, Y1, zb), CGeoVertex(X0, Y1, zb), CGeoVertex(X0, Y1, z10));
        block.AddFace(CGeoVertex(X1, Y1, z11), CGeoVertex(X1, Y1, zb), CGeoVertex(X0, Y1, z10));
      }
      if (l == g.nx) {  // right wall, x = x1
        block.AddFace(CGeoVertex(X1, Y0, zb), CGeoVertex(X1, Y1, zb), CGeoVertex(X1, Y1, z11));
        block.AddFace(CGeoVertex(X1, Y0, z01), CGeoVertex(X1, Y0, zb), CGeoVertex(X1, Y1, z11));
      }
    }
  return box;
}

}  // namespace model3d

namespace {

/// The library's own generator for callers that bring none; never reseeded, so runs differ.
CKvRandomSource& OwnRandomSource() {
  static CKvRandomSource source;
  return source;
}

}  // namespace

void CStratomillData::AddTerrain(CKvGeoInfoBase* geo, CKvRandomSource* random) {
  if (geo == nullptr) return;
  // 1. The first stratum solid of stratum 0.
  FormGjAry(kTypeDiCeng3D);
  CGjDiCeng3D* old = nullptr;
  const CGouJian3DArray& solids = m_aryGouJian[kTypeDiCeng3D];
  for (int i = 0; i < solids.GetSize() && old == nullptr; ++i) {
    CGjDiCeng3D* s = dynamic_cast<CGjDiCeng3D*>(solids[i]);
    if (s != nullptr && s->m_nDiCengIndex == 0) old = s;
  }
  if (old == nullptr) return;

  // 2. The ground block over its extent.
  old->CalExtent();
  const model3d::GroundBlockGrid grid = model3d::GroundBlockGrid::Over(old->m_Extent);
  if (!grid.IsValid()) return;
  CKVSBObject3D* block = new CKVSBObject3D;
  const OldType::CKvBox3D blockBox =
      model3d::MakeGroundBlock(grid, random != nullptr ? *random : OwnRandomSource(), *block);

  // 3. The ground surface lifted above the block: every corner at a collar elevation, remembered once.
  std::vector<std::pair<CGjPoint3D*, double>> lifted;
  for (CGjTri3D* t : old->m_vecTri) {
    if (t == nullptr) continue;
    for (const CKvGeoZuanKong* zk : geo->m_vecZuanKong) {
      if (zk == nullptr) continue;
      for (CGjPoint3D* p : t->m_pPt) {
        if (p == nullptr || std::fabs(p->GetZ() - zk->m_dLevel) >= CKvGeoZuanKong::kCollarTolerance) continue;
        lifted.emplace_back(p, p->GetZ());
        p->SetZ(grid.zl);
      }
    }
  }

  // 4. The boolean copy of the stratum, then the points back where they were (last lifted first).
  CKVSBObject3D* copy = new CKVSBObject3D;
  geo->GeoDiCengToKVSBObject3D(*old, *copy);
  for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) it->first->SetZ(it->second);

  // 5. Block and stratum intersected; a new solid only from a closed, non-empty result.
  CGjDiCeng3D* made = nullptr;
  {
    OldType::CKvSolidBoolean boolean(block, copy);
    if (boolean.Intersect_A_And_B() == 1) {
      const CKVSBObject3D* result = boolean.GetResult();
      if (result != nullptr && result->IsValid()) made = geo->KVSBObject3DToGeoDiCeng(*result, this, 0);
    }
  }
  if (made != nullptr) {
    // 6. The new solid takes over from the old one.
    made->m_nDiCengIndex = old->m_nDiCengIndex;
    for (int k = 0; k < 3; ++k) made->m_fColor[k] = old->m_fColor[k];
    made->m_bTwoSide = old->m_bTwoSide;
    made->m_pDiCeng = old->m_pDiCeng;
    made->m_bTexture = old->m_bTexture;
    const CGjTerrain3D* terrain = geo->m_pTerrain;
    if (terrain != nullptr && terrain->m_pImage != nullptr && terrain->m_uTexture != 0) {
      made->m_nSurfaceTexture = terrain->m_uTexture;
      made->m_boxSurface = blockBox;
    }
    // 7. The old solid goes.
    DeleteGouJian(old);
    CalExtent();
  }
  delete block;
  delete copy;
}
