#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/encoding.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/record_io.h"
#include "scenecore/view/gl_color.h"
#include "scenecore/view/matrix44.h"
#include "widgetry/acad_color.h"
#include "widgetry/text_reader.h"

namespace {

constexpr float kHotOutlineWidth = 4.0f;
constexpr float kSelectedOutlineWidth = 2.0f;
constexpr float kPickLineWidth = 2.0f;
constexpr float kSpecular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
constexpr float kEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kShininess = 128.0f;
/// The texture line holds a path; it is read with a buffer of its own so that long paths come back whole.
constexpr int kTextureLineSize = 4096;

/// AutoCAD colour index of the height band of displayed height z in the displayed range [zmin, zmax]:
/// 200 at the bottom down to 10 at the top. A flat range gives the bottom band.
int HeightBandColorIndex(double z, double zmin, double zmax) {
  int k = 0;
  if (zmax != zmin) {
    k = static_cast<int>((z - zmin) / (zmax - zmin) * CGjTriMesh::kHeightBands);
    if (k < 0) k = 0;
    if (k > CGjTriMesh::kHeightBands) k = CGjTriMesh::kHeightBands;
  }
  return (CGjTriMesh::kHeightBands + 1 - k) * 10;
}

}  // namespace

CGjTriMesh::CGjTriMesh() : m_uTexture(0), m_bHeightColor(0), m_dArea(0.0) {}

CGjTriMesh::CGjTriMesh(CKvCADDataBase* owner) : CGjTriMesh() { m_pDataBase = owner; }

CGjTriMesh::~CGjTriMesh() { CGjTriMesh::DeleteTexture(); }

CGjTriMesh& CGjTriMesh::operator=(const CGjTriMesh& other) {
  CGouJian3D::operator=(other);
  m_aryTri.Copy(other.m_aryTri);
  m_aryTriID.Copy(other.m_aryTriID);
  m_aryTriNO.Copy(other.m_aryTriNO);
  return *this;
}

void CGjTriMesh::CalExtent() {
  m_Extent = scenecore::draw::EmptyBox();
  for (int i = 0; i < m_aryTri.GetSize(); ++i)
    if (const CGjTri3D* t = m_aryTri[i]) scenecore::draw::Include(m_Extent, t->m_Extent);
}

void CGjTriMesh::OnCalcParameters() {
  double sum[3] = {0.0, 0.0, 0.0};
  double area = 0.0;
  int count = 0;
  for (int i = 0; i < m_aryTri.GetSize(); ++i) {
    CGjTri3D* t = m_aryTri[i];
    if (t == nullptr) continue;
    const CDPoint c = t->GetCentroid();
    sum[0] += c.x, sum[1] += c.y, sum[2] += c.z;
    area += t->GetArea();
    ++count;
  }
  if (count == 0) return;
  m_Centroid = CDPoint(sum[0] / count, sum[1] / count, sum[2] / count);
  m_dArea = area;
}

CDPoint CGjTriMesh::GetCentroid() { return m_Centroid; }

int CGjTriMesh::QueryBasicType() { return kTypeTriMesh; }

size_t CGjTriMesh::SurfaceTriangleCount() const { return static_cast<size_t>(m_aryTri.GetSize()); }

void CGjTriMesh::SurfaceCorners(size_t k, const CGjPoint3D* corner[3]) const {
  const CGjTri3D* t = m_aryTri[static_cast<int>(k)];
  for (int c = 0; c < 3; ++c) corner[c] = t != nullptr ? t->m_pPt[c] : nullptr;
}

int CGjTriMesh::CreateTexture() { return 1; }

void CGjTriMesh::DeleteTexture() {
  if (m_uTexture != 0) {
    const GLuint name = m_uTexture;
    glDeleteTextures(1, &name);
    m_uTexture = 0;
  }
}

void CGjTriMesh::DrawGL(UINT mode, double* offset, double* scale, int, int highlight) {
  if (!scenecore::draw::IsDrawingMode(mode) || !IsVisable()) return;
  const scenecore::draw::DisplayTransform xf(offset, scale);

  if (mode == GL_SELECT) {
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    LoadPickName();
    glPushMatrix();
    if (m_pWorldMatrix != nullptr) glMultMatrixd(m_pWorldMatrix->m_dData);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(kPickLineWidth);
    glDisable(GL_LINE_SMOOTH);
    glBegin(GL_TRIANGLES);
    const size_t count = SurfaceTriangleCount();
    const CGjPoint3D* corner[3];
    for (size_t i = 0; i < count; ++i) {
      SurfaceCorners(i, corner);
      if (corner[0] == nullptr || corner[1] == nullptr || corner[2] == nullptr) continue;
      for (const CGjPoint3D* pt : corner) xf.Vertex(pt->m_Point.x, pt->m_Point.y, pt->m_Point.z);
    }
    glEnd();
    glPopMatrix();
    glPopAttrib();
    return;
  }

  // Render mode. Depth, hint and polygon state are saved too: the surface changes the depth test and
  // the hints.
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
               GL_DEPTH_BUFFER_BIT | GL_HINT_BIT | GL_POLYGON_BIT);
  glPushMatrix();
  if (m_pTempMatrix != nullptr) glMultMatrixd(m_pTempMatrix->m_dData);
  if (m_pWorldMatrix != nullptr) glMultMatrixd(m_pWorldMatrix->m_dData);
  glDisable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);

  if (m_uTexture == 0 && CreateTexture() == 0) DeleteTexture();
  const bool textured = m_uTexture != 0;
  if (textured) {
    glBindTexture(GL_TEXTURE_2D, m_uTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_LIGHTING);
  } else {
    const float colour[4] = {m_fColor[0], m_fColor[1], m_fColor[2], 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, kShininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kEmission);
  }
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  const bool heightColor = m_bHeightColor != 0;
  if (heightColor) {
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
  } else {
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
  }

  // The extent in display coordinates: the height bands and the texture coordinates refer to it.
  OldType::CKvBox3D box = m_Extent;
  box.Translate(xf.offset, xf.scale);
  const double w = std::max(box.xmax - box.xmin, box.ymax - box.ymin);

  // Every corner gets its point's normal when lit; unlit (the height bands) the normals count for nothing.
  glBegin(GL_TRIANGLES);
  const size_t count = SurfaceTriangleCount();
  const CGjPoint3D* corner[3];
  for (size_t i = 0; i < count; ++i) {
    SurfaceCorners(i, corner);
    if (corner[0] == nullptr || corner[1] == nullptr || corner[2] == nullptr) continue;
    // The triangle's front is the side its winding shows (counter-clockwise seen from there). A vertex normal
    // that points to the other side is turned round: two-sided lighting lights the side that is seen by the
    // normal on that side, and a normal against the winding would leave both sides dark.
    const CDPoint& p0 = corner[0]->m_Point;
    const CDPoint& p1 = corner[1]->m_Point;
    const CDPoint& p2 = corner[2]->m_Point;
    const double ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
    const double vx = p2.x - p0.x, vy = p2.y - p0.y, vz = p2.z - p0.z;
    const double wound[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    for (const CGjPoint3D* pt : corner) {
      if (!heightColor) {
        const double* n = pt->m_dNormal;
        if (n[0] * wound[0] + n[1] * wound[1] + n[2] * wound[2] < 0.0)
          glNormal3d(-n[0], -n[1], -n[2]);
        else
          glNormal3dv(n);
      }
      const double x = xf.X(pt->m_Point.x), y = xf.Y(pt->m_Point.y), z = xf.Z(pt->m_Point.z);
      if (heightColor) {
        int r = 0, g = 0, b = 0;
        Get_AcadRGB(HeightBandColorIndex(z, box.zmin, box.zmax), r, g, b);
        float rgb[3];
        RGBToGLColor(RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)), rgb);
        glColor4f(rgb[0], rgb[1], rgb[2], 1.0f);
      }
      if (textured) {
        if (w != 0.0)
          glTexCoord2d((x - box.xmin) / w, (y - box.ymin) / w);
        else
          glTexCoord2d(0.0, 0.0);
      }
      glVertex3d(x, y, z);
    }
  }
  glEnd();

  const bool hot = IsHot(highlight);
  if (hot || m_byteStatus == kStatusSelected) {
    glLineWidth(hot ? kHotOutlineWidth : kSelectedOutlineWidth);
    glColor3fv(hot ? HotColor() : SelectColor());
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < m_aryOutLine.GetSize(); ++i)
      if (const CGjPoint3D* p = m_aryOutLine[i]) xf.Vertex(p->m_Point.x, p->m_Point.y, p->m_Point.z);
    glEnd();
  }
  glPopMatrix();
  glPopAttrib();
}

int CGjTriMesh::SaveData(FILE* fp) {
  if (CGouJian3D::SaveData(fp) == 0) return 0;
  platform::CNumericLocaleGuard cLocale;
  bool ok = scenecore::records::WritePairList(fp, scenecore::records::PairCount(m_aryTriNO, m_aryTriID), m_aryTriNO,
                                              m_aryTriID);
  ok = scenecore::records::WritePairList(fp, scenecore::records::PairCount(m_aryOutLineNO, m_aryOutLineID),
                                         m_aryOutLineNO, m_aryOutLineID) &&
       ok;
  ok = std::fprintf(fp, "%s,%d\n", static_cast<const char*>(m_strTexture), static_cast<int>(m_uTexture)) >= 0 && ok;
  ok = std::fprintf(fp, "%lf,%lf,%lf,%lf\n", m_Centroid.x, m_Centroid.y, m_Centroid.z, m_dAlpha) >= 0 && ok;
  return ok ? 1 : 0;
}

int CGjTriMesh::LoadData(FILE* fp) {
  if (CGouJian3D::LoadData(fp) == 0) return 0;
  if (!scenecore::records::ReadPairList(fp, m_aryTriNO, m_aryTriID)) return 0;
  if (!scenecore::records::ReadPairList(fp, m_aryOutLineNO, m_aryOutLineID)) return 0;

  // Texture line: the path runs up to the line's last comma, the texture name follows it.
  std::vector<char> text(kTextureLineSize);
  fgets_skip_comment(text.data(), kTextureLineSize - 1, fp);
  if (text[0] == '\0') return 0;
  char* comma = std::strrchr(text.data(), ',');
  int name = 0;
  if (comma == nullptr || widgetry::vsscanf(comma + 1, "%d\n", &name) != 1) return 0;
  *comma = '\0';
  m_strTexture = text.data();
  m_uTexture = 0;  // a texture name belongs to the GL context that made it

  char line[scenecore::records::kLineBufferSize];
  double v[4] = {0.0, 0.0, 0.0, 0.0};
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%lf,%lf,%lf,%lf\n", &v[0], &v[1], &v[2], &v[3]) != 4)
    return 0;
  m_Centroid = CDPoint(v[0], v[1], v[2]);
  m_dAlpha = v[3];
  return 1;
}
