/*
 * Turns ring points into prism meshes and uses them to show a borehole as stacked layer columns
 * with its name. RingPoints or a plan polygon supplies the ring, FormRingMesh builds the walls
 * from it, and the two Form methods add the caps. For a borehole, OnCalcParameters first reduces
 * the layers to m_vecLayout; Columns() forms meshes from that when they are first asked for, and
 * DrawGL moves them into place. The layout and m_pColumns are tied together: laying out again
 * deletes the array, and a null array is what makes Columns() form a new one.
 */
#include "boreframe/model3d/zuankong3d.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gl_state_guard.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/view/gl_text.h"
#include "scenecore/view/matrix44.h"
#include "widgetry/geo_polygon.h"
#include "widgetry/planar_functions.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

void PushPoint(std::vector<float>& a, float x, float y, float z) { a.insert(a.end(), {x, y, z}); }

/// Vertices (top ring, then bottom ring), edges and side faces of a pole over the N ring points.
void FormRingMesh(CPole3D& pole, const std::vector<float>& xs, const std::vector<float>& ys, float top, float bottom) {
  // The indices count from 0, so the pole must be empty on entry; both callers clear it first.
  // With n = 4 the top ring is vertices 0 to 3 and the bottom ring 4 to 7.
  const int n = static_cast<int>(xs.size());
  // Every array is sized once: a model forms tens of thousands of these meshes.
  const size_t rn = xs.size();
  pole.m_aVertex.reserve(pole.m_aVertex.size() + 6 * rn);
  for (std::vector<int32_t>* a : {&pole.m_aEdgeStart, &pole.m_aEdgeEnd}) a->reserve(a->size() + 3 * rn);
  for (std::vector<int32_t>* a : {&pole.m_aFace1, &pole.m_aFace2, &pole.m_aFace3}) a->reserve(a->size() + 2 * rn);
  for (int k = 0; k < n; ++k) PushPoint(pole.m_aVertex, xs[static_cast<size_t>(k)], ys[static_cast<size_t>(k)], top);
  for (int k = 0; k < n; ++k) PushPoint(pole.m_aVertex, xs[static_cast<size_t>(k)], ys[static_cast<size_t>(k)], bottom);
  for (int k = 0; k < n; ++k) pole.m_aEdgeStart.push_back(k), pole.m_aEdgeEnd.push_back((k + 1) % n);
  for (int k = 0; k < n; ++k) pole.m_aEdgeStart.push_back(n + k), pole.m_aEdgeEnd.push_back(n + (k + 1) % n);
  for (int k = 0; k < n; ++k) pole.m_aEdgeStart.push_back(k), pole.m_aEdgeEnd.push_back(n + k);
  for (int k = 0; k < n; ++k) {
    // The modulo closes the ring. For n = 4 and k = 3, k1 is 0 and the last wall becomes the
    // triangles (3, 4, 7) and (3, 0, 4).
    const int k1 = (k + 1) % n;
    pole.m_aFace1.push_back(k), pole.m_aFace2.push_back(n + k1), pole.m_aFace3.push_back(n + k);
    pole.m_aFace1.push_back(k), pole.m_aFace2.push_back(k1), pole.m_aFace3.push_back(n + k1);
  }
  pole.m_nVertexNum = 2 * n;
  pole.m_nEdgeNum = 3 * n;
  pole.m_nFaceNum = 2 * n;
  pole.m_nRingNum = n;
}

}  // namespace

// ---- CColumn3DZK ------------------------------------------------------------------------------------------

CColumn3DZK::CColumn3DZK() {
  m_bShowSides = 1;
  m_bShowCaps = 1;
}

void CColumn3DZK::FormColumn(float x, float y, float top, float bottom, float radius, float, float step) {
  m_fCenterX = x;
  m_fCenterY = y;
  clear();
  std::vector<float> xs, ys;
  RingPoints(x, y, radius, step, xs, ys);
  const int n = static_cast<int>(xs.size());
  FormRingMesh(*this, xs, ys, top, bottom);
  for (int c = 0; c < 3; ++c) {
    m_aTopCap[c].reserve(3 * static_cast<size_t>(n));
    m_aBottomCap[c].reserve(3 * static_cast<size_t>(n));
  }
  // Each cap is a fan around the centre, stored as points rather than indices, with one array per
  // triangle corner. The ring runs clockwise from above, so the top takes k + 1 before k to face
  // up, and the bottom takes them the other way to face down.
  for (int k = 0; k < n; ++k) {
    const size_t i = static_cast<size_t>(k), i1 = static_cast<size_t>((k + 1) % n);
    PushPoint(m_aTopCap[0], x, y, top);
    PushPoint(m_aTopCap[1], xs[i1], ys[i1], top);
    PushPoint(m_aTopCap[2], xs[i], ys[i], top);
    PushPoint(m_aBottomCap[0], x, y, bottom);
    PushPoint(m_aBottomCap[1], xs[i], ys[i], bottom);
    PushPoint(m_aBottomCap[2], xs[i1], ys[i1], bottom);
  }
  m_nTopTriNum = m_nBottomTriNum = n;
}

void CColumn3DZK::RingPoints(float x, float y, float radius, float step, std::vector<float>& xs,
                             std::vector<float>& ys) {
  // Written so that a zero, negative or NaN step also falls back to kMinStep, which limits the
  // ring to 360 points.
  const float h = step > kMinStep ? step : kMinStep;
  // Rounding up closes the ring with a shorter last side when h does not divide 360: a step of 100
  // gives 4 points at 180, 80, 340 and 240 degrees, leaving 60 degrees for the closing side.
  const int n = static_cast<int>(std::ceil(360.0 / h));
  xs.resize(static_cast<size_t>(n));
  ys.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    double a = 180.0 - static_cast<double>(k) * h;
    if (a < 0.0) a += 360.0;
    xs[static_cast<size_t>(k)] = static_cast<float>(x + radius * std::cos(a * kDegToRad));
    ys[static_cast<size_t>(k)] = static_cast<float>(y + radius * std::sin(a * kDegToRad));
  }
}

// ---- CPolygonPoleAny --------------------------------------------------------------------------------------

int CPolygonPoleAny::FormPolygonPoleAny(CGeoPolygon& polygon, float top, float bottom) {
  // Clearing comes before the checks, so a rejected polygon leaves an empty pole and not the
  // previous mesh.
  clear();
  const int n = polygon.GetVertexCount();
  if (n < 3) return 0;
  std::vector<double> px(static_cast<size_t>(n)), py(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    px[static_cast<size_t>(k)] = polygon.GetVertex(k).x, py[static_cast<size_t>(k)] = polygon.GetVertex(k).y;
  const double area = widgetry::area_poli(n, px.data(), py.data());
  if (area == 0.0) return 0;
  // The direction must be settled before triangulating, and the ring is read back only afterwards,
  // because the triangle corners are used as indices into xs and ys. Reversing later would pair
  // them with the wrong points.
  if (area < 0.0) polygon.ReversePolygonDirection();
  const int tris = polygon.Triangulate_Delauney();
  m_fHeight = top - bottom;
  std::vector<float> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    xs[static_cast<size_t>(k)] = static_cast<float>(polygon.GetVertex(k).x);
    ys[static_cast<size_t>(k)] = static_cast<float>(polygon.GetVertex(k).y);
  }
  FormRingMesh(*this, xs, ys, top, bottom);
  for (int j = 0; j < tris; ++j) {
    const size_t c[3] = {static_cast<size_t>(polygon.m_aTriCorner[0][static_cast<size_t>(j)]),
                         static_cast<size_t>(polygon.m_aTriCorner[1][static_cast<size_t>(j)]),
                         static_cast<size_t>(polygon.m_aTriCorner[2][static_cast<size_t>(j)])};
    for (int k = 0; k < 3; ++k) {
      PushPoint(m_aTopCap[k], xs[c[k]], ys[c[k]], top);
      // Taking the corners as 2 - k reverses the triangle, so the bottom cap faces down while the
      // top one faces up.
      PushPoint(m_aBottomCap[k], xs[c[2 - k]], ys[c[2 - k]], bottom);
    }
  }
  m_nTopTriNum = m_nBottomTriNum = tris;
  return 1;
}

// ---- CGjZuanKong3D ----------------------------------------------------------------------------------------

CGjZuanKong3D::CGjZuanKong3D() : m_pZuanKong(nullptr), m_pGeoInfo(nullptr), m_pColumns(nullptr), m_nColumnCount(0) {}

CGjZuanKong3D::CGjZuanKong3D(CKvCADDataBase* owner)
    : CGouJian3D(owner), m_pZuanKong(nullptr), m_pGeoInfo(nullptr), m_pColumns(nullptr), m_nColumnCount(0) {}

CGjZuanKong3D::~CGjZuanKong3D() { delete[] m_pColumns; }

// The layout and the formed columns stay those of this object, so OnCalcParameters has to run
// before they follow the new borehole. Copying m_pColumns would make two objects delete one array.
CGjZuanKong3D& CGjZuanKong3D::operator=(const CGjZuanKong3D& other) {
  if (this == &other) return *this;
  CGouJian3D::operator=(other);
  m_pZuanKong = other.m_pZuanKong;
  return *this;
}

void CGjZuanKong3D::CalExtent() {
  if (m_pZuanKong == nullptr) return;
  OldType::CKvBox3D box;
  box.xmin = box.ymin = box.zmin = DBL_MAX;
  box.xmax = box.ymax = -DBL_MAX;
  box.zmax = m_pZuanKong->m_dLevel;
  const double x = m_pZuanKong->m_dX, y = m_pZuanKong->m_dY;
  // The widest layer decides the plan box: at x = 100 with radii 0.5 and 0.8 it runs from 99.2 to
  // 100.8. The depth comes from the last entry alone, so the layers must be listed from the collar
  // down.
  for (const CKvGeoZuanKongDC* dc : m_pZuanKong->m_vecDC) {
    if (dc == nullptr) continue;
    const double r = dc->m_dRadius;
    if (x - r < box.xmin) box.xmin = x - r;
    if (y - r < box.ymin) box.ymin = y - r;
    if (x + r > box.xmax) box.xmax = x + r;
    if (y + r > box.ymax) box.ymax = y + r;
  }
  if (!m_pZuanKong->m_vecDC.empty() && m_pZuanKong->m_vecDC.back() != nullptr)
    box.zmin = m_pZuanKong->m_vecDC.back()->m_dBottom;
  m_Extent = box;
}

void CGjZuanKong3D::OnCalcParameters() {
  if (m_pZuanKong == nullptr || m_pGeoInfo == nullptr) return;
  // The meshes belong to the old layout. Setting the pointer to null also tells Columns() to form
  // them again.
  delete[] m_pColumns;
  m_pColumns = nullptr;
  ++m_nLayoutCount;
  m_nColumnCount = static_cast<int>(m_pZuanKong->m_vecDC.size());
  m_vecLayout.assign(static_cast<size_t>(m_nColumnCount), ColumnLayout{false, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}});
  float top = static_cast<float>(m_pZuanKong->m_dLevel);
  for (int i = 0; i < m_nColumnCount; ++i) {
    const CKvGeoZuanKongDC* dc = m_pZuanKong->m_vecDC[static_cast<size_t>(i)];
    // Skipped layers keep their place in m_vecLayout, so layout i and column i still stand for
    // layer i. With the collar at 50 and bottoms 47, 44 (skipped) and 40, the third column runs
    // from 47 to 40.
    if (dc == nullptr || dc->m_nDiCengIndex < 0) continue;
    const CKvGeoDiCeng* stratum = m_pGeoInfo->GetDiCeng(dc->m_nDiCengIndex);
    if (stratum == nullptr) continue;
    float bottom = static_cast<float>(dc->m_dBottom);
    // A bottom above the running top gives a column of no height instead of an inverted one.
    if (bottom > top) bottom = top;
    ColumnLayout& layout = m_vecLayout[static_cast<size_t>(i)];
    layout.filled = true;
    layout.top = top;
    layout.bottom = bottom;
    layout.radius = static_cast<float>(dc->m_dRadius);
    for (int c = 0; c < 3; ++c) layout.color[c] = stratum->m_fColor[c];
    top = bottom;
  }
}

CColumn3DZK* CGjZuanKong3D::Columns() {
  // Forms the meshes once per layout; later calls return the same array. With no layers the result
  // is null, which DrawGL can take because its loop then runs zero times.
  if (m_pColumns == nullptr && m_nColumnCount > 0) {
    m_pColumns = new CColumn3DZK[static_cast<size_t>(m_nColumnCount)];
    for (int i = 0; i < m_nColumnCount; ++i) {
      const ColumnLayout& layout = m_vecLayout[static_cast<size_t>(i)];
      if (!layout.filled) continue;
      CColumn3DZK& column = m_pColumns[i];
      column.m_bOwnColor = 1;
      for (int c = 0; c < 3; ++c) column.m_fFacesColor[c] = layout.color[c];
      // Formed around the origin, since DrawGL does the moving. This also keeps the radius
      // precise: near a plan coordinate of 500000 neighbouring floats are 0.03125 apart.
      column.FormColumn(0.0f, 0.0f, layout.top, layout.bottom, layout.radius, kFullSweep, kColumnStep);
    }
  }
  return m_pColumns;
}

int CGjZuanKong3D::QueryBasicType() { return kTypeZuanKong3D; }

int CGjZuanKong3D::SaveData(FILE*) { return 1; }

int CGjZuanKong3D::LoadData(FILE*) { return 1; }

void CGjZuanKong3D::DrawGL(UINT mode, double* offset, double* scale, int, int) {
  if (mode != GL_RENDER) return;
  if (!IsVisable() || m_pZuanKong == nullptr || m_pGeoInfo == nullptr || m_pZuanKong->m_bLink == 0) return;
  double o[3] = {0.0, 0.0, 0.0}, s[3] = {1.0, 1.0, 1.0};
  for (int i = 0; i < 3; ++i) {
    if (offset != nullptr) o[i] = offset[i];
    if (scale != nullptr) s[i] = scale[i];
  }
  static constexpr float kSpecularColor[4] = {kSpecular, kSpecular, kSpecular, 1.0f};

  model3d::GLStateGuard state(model3d::kRenderAttribs, true);
  // glMultMatrixd multiplies on the right, so points pass through the world matrix first and then
  // through this one.
  if (m_pTempMatrix != nullptr) glMultMatrixd(m_pTempMatrix->m_dData);
  if (m_pWorldMatrix != nullptr) glMultMatrixd(m_pWorldMatrix->m_dData);
  // The tracked material is chosen before tracking is enabled; otherwise the current colour would
  // at once be written to whatever was tracked before.
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_SPECULAR, kSpecularColor);
  glMaterialf(GL_FRONT, GL_SHININESS, kShininess);
  glShadeModel(GL_SMOOTH);

  const double x = m_pZuanKong->m_dX * s[0] + o[0], y = m_pZuanKong->m_dY * s[1] + o[1];
  {
    model3d::GLStateGuard columns(GL_CURRENT_BIT, true);
    // x and y already carry the display scale and offset, so the scaling that follows acts only on
    // the mesh around its own axis. Heights are absolute in the mesh: level 50 with scale 2 and
    // offset -20 lands at 80, the height the label below works out for itself.
    glTranslated(x, y, o[2]);
    glScaled(s[0], s[1], s[2]);
    CColumn3DZK* layers = Columns();
    for (int i = 0; i < m_nColumnCount; ++i) layers[i].Draw_Faces();
  }

  // With lighting on, the text would be shaded; without it the black set here is drawn as it is.
  glDisable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColor3f(0.0f, 0.0f, 0.0f);
  {
    model3d::GLStateGuard label(GL_CURRENT_BIT, true);
    glTranslatef(static_cast<float>(x), static_cast<float>(y), static_cast<float>(m_pZuanKong->m_dLevel * s[2] + o[2]));
    glScaled(s[0], s[1], s[2]);
    DrawTextDCToBMP(0, 0, m_pZuanKong->m_strName, nullptr, 1);
  }
}

// Only links the column to its borehole and project. Its heights, radii and colours come from
// OnCalcParameters, which needs both links set. The unique_ptr holds the object until it is passed
// on, so the caller must not delete the returned pointer.
CGjZuanKong3D* CStratomillData::AddZuanKong3D(CKvGeoZuanKong* zk, CKvGeoInfoBase* geo) {
  std::unique_ptr<CGjZuanKong3D> column(new CGjZuanKong3D(this));
  column->m_pZuanKong = zk;
  column->m_pGeoInfo = geo;
  return Registered(std::move(column), kTypeZuanKong3D);
}
