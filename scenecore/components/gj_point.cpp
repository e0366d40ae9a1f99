/*
 * Implements a single point in space, which lines, polygons and triangles refer to by pointer. Its
 * position is the geometry the others measure and draw, so assignment, ApplyTempMatrix and
 * LoadData each note a geometry change after writing it. DrawGL can show the point moved by a
 * temporary matrix without altering it; ApplyTempMatrix makes such a move permanent.
 */
#include <GL/gl.h>

#include "platform/core/encoding.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/record_io.h"
#include "scenecore/view/matrix44.h"
#include "widgetry/text_reader.h"

namespace {
constexpr float kHotPointSize = 6.0f;
constexpr float kSelectedPointSize = 5.0f;
constexpr float kOwnPointSize = 3.0f;
constexpr float kPickPointSize = 5.0f;
const float kOwnPointColor[3] = {1.0f, 0.0f, 0.0f};
}  // namespace

CGjPoint3D::CGjPoint3D() : m_dValue(0.0), m_dNormal{0.0, 0.0, 0.0}, m_nIndex(0) {}

CGjPoint3D::CGjPoint3D(CKvCADDataBase* owner) : CGjPoint3D() { m_pDataBase = owner; }

CGjPoint3D::~CGjPoint3D() = default;

CGjPoint3D& CGjPoint3D::operator=(const CGjPoint3D& other) {
  CGouJian3D::operator=(other);
  m_Point = other.m_Point;
  // Noted after the write, so that a keeper who sees the new stamp also has the new position to
  // compare with.
  scenecore::NoteGeometryChange();
  return *this;
}

// The box has no size: its lower and upper corners are both the point itself.
void CGjPoint3D::CalExtent() { SetExtent(m_Point.x, m_Point.y, m_Point.z, m_Point.x, m_Point.y, m_Point.z); }

CDPoint CGjPoint3D::GetCentroid() { return m_Point; }

int CGjPoint3D::QueryBasicType() { return scenecore::kTypePoint; }

// Moves the stored position by the temporary matrix and records the same move in the world matrix,
// which is created on first use. Without a temporary matrix nothing changes and the answer is
// still 1. The temporary matrix stays set here, so a second call would move the point again.
int CGjPoint3D::ApplyTempMatrix() {
  if (m_pTempMatrix == nullptr) return 1;
  OldType::CGeoVector p(m_Point.x, m_Point.y, m_Point.z);
  m_pTempMatrix->ApplyMatrixToPoint(p);
  m_Point = CDPoint(p.x, p.y, p.z);
  scenecore::NoteGeometryChange();
  if (m_pWorldMatrix == nullptr) m_pWorldMatrix = new CKvMatrix44;
  m_pWorldMatrix->Multiply(m_pTempMatrix->m_dData);
  return 1;
}

void CGjPoint3D::DrawGL(UINT mode, double* offset, double* scale, int, int highlight) {
  if (!scenecore::draw::IsDrawingMode(mode) || !IsVisable()) return;
  const scenecore::draw::DisplayTransform xf(offset, scale);
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  // Picking uses the stored position without the temporary matrix, and a fixed size whatever the
  // point's status.
  if (mode == GL_SELECT) {
    LoadPickName();
    glDisable(GL_POINT_SMOOTH);
    glPointSize(kPickPointSize);
    glBegin(GL_POINTS);
    xf.Vertex(m_Point.x, m_Point.y, m_Point.z);
    glEnd();
  } else {
    const bool temp = m_pTempMatrix != nullptr;
    if (temp) {
      // Matrix calls are not allowed between glBegin and glEnd, so the matrix is pushed before the
      // point is begun and popped after it is ended.
      glPushMatrix();
      glMultMatrixd(m_pTempMatrix->m_dData);
    }
    glEnable(GL_POINT_SMOOTH);
    if (IsHot(highlight)) {
      glPointSize(kHotPointSize);
      glColor3fv(HotColor());
    } else if (m_byteStatus == kStatusSelected) {
      glPointSize(kSelectedPointSize);
      glColor3fv(SelectColor());
    } else {
      glPointSize(kOwnPointSize);
      glColor3fv(kOwnPointColor);
    }
    glBegin(GL_POINTS);
    xf.Vertex(m_Point.x, m_Point.y, m_Point.z);
    glEnd();
    if (temp) glPopMatrix();
  }
  // Gives back the point size, smoothing, colour, lighting and texture switches changed above, so
  // the next component starts from the caller's state.
  glPopAttrib();
}

int CGjPoint3D::SaveData(FILE* fp) {
  if (CGouJian3D::SaveData(fp) == 0) return 0;
  // Guards against a locale with a decimal comma, which would make 1,5 read back as two fields.
  platform::CNumericLocaleGuard cLocale;
  return std::fprintf(fp, "%lf,%lf,%lf,%lf,%lf,%lf,%lf\n", m_Point.x, m_Point.y, m_Point.z, m_dValue, m_dNormal[0],
                      m_dNormal[1], m_dNormal[2]) >= 0
             ? 1
             : 0;
}

int CGjPoint3D::LoadData(FILE* fp) {
  if (CGouJian3D::LoadData(fp) == 0) return 0;
  char line[scenecore::records::kLineBufferSize];
  double v[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // The seven values are position, m_dValue and normal, in the order SaveData writes them. They
  // are parsed into a local array, so a short or malformed line leaves these members as they were
  // and notes no change.
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%lf,%lf,%lf,%lf,%lf,%lf,%lf\n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 7)
    return 0;
  m_Point = CDPoint(v[0], v[1], v[2]);
  m_dValue = v[3];
  m_dNormal[0] = v[4], m_dNormal[1] = v[5], m_dNormal[2] = v[6];
  scenecore::NoteGeometryChange();
  return 1;
}
