// The terrain surface: construction, its tracer and contour lines, the display switches and the model's
// adder of a terrain from triangles. Drawing and the texture are in terrain_draw.cpp.

#include "boreframe/model3d/gj_terrain3d.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/geometry_stamp.h"
#include "utilkit/gl_image.h"
#include "widgetry/chang.h"
#include "widgetry/planar_functions.h"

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

size_t CGjTerrain3D::SurfaceTriangleCount() const { return TriangleCount(); }

void CGjTerrain3D::SurfaceCorners(size_t k, const CGjPoint3D* corner[3]) const {
  for (int c = 0; c < 3; ++c) corner[c] = Corner(k, c);
}

void CGjTerrain3D::CalExtent() {
  m_Extent = scenecore::draw::EmptyBox();
  const size_t count = TriangleCount();
  for (size_t k = 0; k < count; ++k)
    for (int c = 0; c < 3; ++c) {
      const CGjPoint3D* p = Corner(k, c);
      scenecore::draw::Include(m_Extent, p->m_Point.x, p->m_Point.y, p->m_Point.z);
    }
}

void CGjTerrain3D::OnCalcParameters() {
  double sum[3] = {0.0, 0.0, 0.0};
  double area = 0.0;
  const size_t triangles = TriangleCount();
  for (size_t k = 0; k < triangles; ++k) {
    const CGjPoint3D* a = Corner(k, 0);
    const CGjPoint3D* b = Corner(k, 1);
    const CGjPoint3D* c = Corner(k, 2);
    double normal[3], d = 0.0, triArea = 0.0;
    float centroid[3];
    CGjTri3D::Measure(a->m_Point, b->m_Point, c->m_Point, normal, d, triArea, centroid);
    sum[0] += centroid[0], sum[1] += centroid[1], sum[2] += centroid[2];
    area += triArea;
  }
  if (triangles == 0) return;
  const double n = static_cast<double>(triangles);
  m_Centroid = CDPoint(sum[0] / n, sum[1] / n, sum[2] / n);
  m_dArea = area;
}

void CGjTerrain3D::CalPointNormal() {
  for (CGjPoint3D* p : m_vecPoint) p->m_dNormal[0] = p->m_dNormal[1] = p->m_dNormal[2] = 0.0;
  const size_t triangles = TriangleCount();
  for (size_t k = 0; k < triangles; ++k) {
    CGjPoint3D* const corner[3] = {Corner(k, 0), Corner(k, 1), Corner(k, 2)};
    double normal[3], d = 0.0, area = 0.0;
    float centroid[3];
    CGjTri3D::Measure(corner[0]->m_Point, corner[1]->m_Point, corner[2]->m_Point, normal, d, area, centroid);
    for (CGjPoint3D* p : corner)
      for (int i = 0; i < 3; ++i) p->m_dNormal[i] += normal[i];
  }
  for (CGjPoint3D* p : m_vecPoint) {
    const double len = widgetry::vector_len(p->m_dNormal);
    for (double& v : p->m_dNormal) v = len > 0.0 ? v / len : 0.0;
  }
  scenecore::NoteGeometryChange();
}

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
  // The levels run from a whole number below the range up past its top. A nearly flat range gives a step
  // so small that this walk would make millions of levels: the step is widened until the walk takes at
  // most kMaxLevels.
  const float first = std::trunc(zmin - 1.0f);
  const double walk = (static_cast<double>(zmax) + step - first) / step;
  if (!(walk <= kMaxLevels)) step = static_cast<float>((static_cast<double>(zmax) - first) / (kMaxLevels - 2));

  double unit = std::min(m_Extent.xmax - m_Extent.xmin, m_Extent.ymax - m_Extent.ymin) / kLabelUnitDivisor;
  if (!(unit >= 0.0) || !std::isfinite(unit)) unit = 0.0;  // a mesh without triangles has no extent
  // The levels first, then the triangles each one crosses, found in one pass over the mesh.
  std::vector<float> levels;
  for (float level = first; zmax + step > level;) {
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
  // Every triangle must be one of this model's, on three corners, before anything is registered.
  for (CGjTri3D* t : tris)
    if (t != nullptr && (FindGouJian(t->get_m_dwGouJianID()) != t || t->m_pPt[0] == nullptr ||
                         t->m_pPt[1] == nullptr || t->m_pPt[2] == nullptr))
      return nullptr;
  std::unique_ptr<CGjTerrain3D> terrain(new CGjTerrain3D(this));
  // The three lists are sized once: grown one triangle at a time they would be copied over and over.
  const int count = static_cast<int>(std::count_if(tris.begin(), tris.end(), [](const CGjTri3D* t) { return t != nullptr; }));
  terrain->m_aryTri.SetSize(count);
  terrain->m_aryTriID.SetSize(count);
  terrain->m_aryTriNO.SetSize(count);
  // The triangles stay the model's: the terrain refers to them, and their corners are its points in the
  // order first met.
  std::unordered_set<const CGjPoint3D*> met;
  int k = 0;
  for (CGjTri3D* t : tris) {
    if (t == nullptr) continue;
    terrain->m_aryTri[k] = t;
    terrain->m_aryTriID[k] = static_cast<int>(t->get_m_dwGouJianID());
    terrain->m_aryTriNO[k] = static_cast<int>(t->get_m_dwGouJianNO());
    ++k;
    for (CGjPoint3D* p : t->m_pPt)
      if (met.insert(p).second) terrain->m_vecPoint.push_back(p);
  }
  scenecore::NoteGeometryChange();
  return Registered(std::move(terrain), kTypeTerrain3D);
}

CGjTerrain3D* CStratomillData::AddTerrain(std::vector<CGjPoint3D*> points, TerrainCornerTable corners) {
  if (corners.size() % 3 != 0) return nullptr;
  if (std::any_of(points.begin(), points.end(), [](const CGjPoint3D* p) { return p == nullptr; })) return nullptr;
  const auto outside = [&](int32_t i) { return i < 0 || static_cast<size_t>(i) >= points.size(); };
  if (std::any_of(corners.begin(), corners.end(), outside)) return nullptr;
  for (CGjPoint3D* p : points) p->set_m_byteStatus(kStatusHidden);
  std::unique_ptr<CGjTerrain3D> terrain(new CGjTerrain3D(this));
  terrain->m_vecPoint = std::move(points);
  terrain->m_vecCorner = std::move(corners);
  scenecore::NoteGeometryChange();
  return Registered(std::move(terrain), kTypeTerrain3D);
}
