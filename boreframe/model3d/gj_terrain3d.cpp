// The terrain surface: construction, its tracer and contour lines, the display switches and the model's
// adder of a terrain from triangles. Drawing and the texture are in terrain_draw.cpp.

#include "boreframe/model3d/gj_terrain3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "utilkit/gl_image.h"
#include "widgetry/chang.h"

int g_nTerrainDispMode = kTerrainSurface;
int g_nTerrainDispType = 0;

CGjTerrain3D::CGjTerrain3D() : m_pImage(nullptr), m_pChang(nullptr) {}

CGjTerrain3D::CGjTerrain3D(CKvCADDataBase* owner) : CGjTerrain3D() { m_pDataBase = owner; }

CGjTerrain3D::~CGjTerrain3D() {
  delete m_pImage;
  delete m_pChang;
  ClearContour();
}

int CGjTerrain3D::QueryBasicType() { return kTypeTerrain3D; }

void CGjTerrain3D::SetChang(CChang* chang) {
  if (chang == m_pChang) return;
  delete m_pChang;
  m_pChang = chang;
}

void CGjTerrain3D::ClearContour() {
  for (tagContourLine* line : m_vecContour) delete line;
  m_vecContour.clear();
}

int CGjTerrain3D::CreateContour() {
  if (m_pChang == nullptr) return 0;
  ClearContour();
  m_pChang->m_nMode = 1;
  m_pChang->m_fValueFactor = 0.0f;

  const float zmax = m_pChang->m_fZMax, zmin = m_pChang->m_fZMin;
  float step = (zmax - zmin) / static_cast<float>(kLevelDivisions);
  // A flat range gives no step, and an inverted or unknown one none that could end the level walk.
  if (!(step > 0.0f) || !std::isfinite(step) || !std::isfinite(zmin)) return 1;
  if (step > 1.0f) step = std::trunc(step);

  double unit = std::min(m_Extent.xmax - m_Extent.xmin, m_Extent.ymax - m_Extent.ymin) / kLabelUnitDivisor;
  if (!(unit >= 0.0) || !std::isfinite(unit)) unit = 0.0;  // a mesh without triangles has no extent
  // The levels first, then the triangles each one crosses, found in one pass over the mesh.
  std::vector<float> levels;
  for (float level = std::trunc(zmin - 1.0f); zmax + step > level;) {
    levels.push_back(level);
    const float next = level + step;
    if (!(next > level)) break;  // at this magnitude the step is below the float resolution
    level = next;
  }
  const std::vector<std::vector<int>> crossing = m_pChang->CrossingTriangles(levels);
  for (size_t k = 0; k < levels.size(); ++k) {
    const float level = levels[k];
    const bool major = k % kMajorEvery == 0;
    const float height = static_cast<float>((major ? kMajorTextUnits : kMinorTextUnits) * unit);
    const float grey = major ? kMajorGrey : kMinorGrey;
    m_pChang->TraceOne(level, crossing[k]);
    for (const CChangLine& traced : m_pChang->m_aLine) {
      tagContourLine* line = new tagContourLine;
      line->fTextHeight = height;
      line->fLineWidth = major ? kMajorLineWidth : kMinorLineWidth;
      line->fColor[0] = line->fColor[1] = line->fColor[2] = grey;
      line->fColor[3] = 1.0f;
      line->fLevel = level;
      line->aryPoint.reserve(traced.size());
      for (const CDengGaoDian& p : traced) line->aryPoint.emplace_back(p.x, p.y, p.z);
      m_vecContour.push_back(line);
    }
  }
  return 1;
}

// ---- The model's adder ----------------------------------------------------------------------------------

CGjTerrain3D* CStratomillData::AddTerrain(const std::vector<CGjTri3D*>& tris) {
  CGjTerrain3D* terrain = new CGjTerrain3D(this);
  // The three tables are sized once: grown one triangle at a time they would be copied over and over,
  // and every copy touches fresh pages.
  const int count = static_cast<int>(std::count_if(tris.begin(), tris.end(), [](const CGjTri3D* t) { return t != nullptr; }));
  terrain->m_aryTri.SetSize(count);
  terrain->m_aryTriID.SetSize(count);
  terrain->m_aryTriNO.SetSize(count);
  int k = 0;
  for (CGjTri3D* t : tris) {
    if (t == nullptr) continue;
    terrain->m_aryTri[k] = t;
    terrain->m_aryTriID[k] = static_cast<int>(t->get_m_dwGouJianID());
    terrain->m_aryTriNO[k] = static_cast<int>(t->get_m_dwGouJianNO());
    ++k;
  }
  return Register(terrain, kTypeTerrain3D) ? terrain : nullptr;
}
