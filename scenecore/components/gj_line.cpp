/*
 * Implements a straight segment between two shared point objects, from measuring and drawing to
 * its text record. OnCalcParameters derives midpoint and length from the points, and GetCentroid
 * returns that stored midpoint, so it must run again after a point moves. Drawing and CalExtent
 * read the points directly. The record carries number and ID pairs instead of pointers, so a
 * loaded line draws nothing until its point pointers are set.
 */
#include <GL/gl.h>

#include "platform/core/encoding.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/record_io.h"
#include "scenecore/view/matrix44.h"
#include "widgetry/planar_functions.h"
#include "widgetry/text_reader.h"

namespace {
constexpr float kHotLineWidth = 5.0f;
constexpr float kSelectedLineWidth = 3.0f;
constexpr float kOwnLineWidth = 2.0f;
constexpr float kPickLineWidth = 3.0f;
const float kOwnLineColor[3] = {0.0f, 0.0f, 1.0f};
}  // namespace

CGjLine3D::CGjLine3D()
    : m_pStartPt(nullptr),
      m_nStartNO(-1),
      m_nStartID(-1),
      m_pEndPt(nullptr),
      m_nEndNO(-1),
      m_nEndID(-1),
      m_fMid{0.0f, 0.0f, 0.0f},
      m_dLength(0.0) {}

CGjLine3D::CGjLine3D(CKvCADDataBase* owner) : CGjLine3D() { m_pDataBase = owner; }

CGjLine3D::~CGjLine3D() = default;

// Copies the point pointers, not the points: both lines then refer to the same two objects, and
// moving one of these moves both lines.
CGjLine3D& CGjLine3D::operator=(const CGjLine3D& other) {
  CGouJian3D::operator=(other);
  m_pStartPt = other.m_pStartPt;
  m_nStartNO = other.m_nStartNO;
  m_nStartID = other.m_nStartID;
  m_pEndPt = other.m_pEndPt;
  m_nEndNO = other.m_nEndNO;
  m_nEndID = other.m_nEndID;
  m_fMid[0] = other.m_fMid[0], m_fMid[1] = other.m_fMid[1], m_fMid[2] = other.m_fMid[2];
  m_dLength = other.m_dLength;
  return *this;
}

void CGjLine3D::CalExtent() {
  m_Extent = scenecore::draw::EmptyBox();
  // A missing end is skipped, so the box covers the one point there is, or stays the empty box
  // when both are null.
  for (const CGjPoint3D* p : {m_pStartPt, m_pEndPt})
    if (p != nullptr) scenecore::draw::Include(m_Extent, p->m_Point.x, p->m_Point.y, p->m_Point.z);
}

void CGjLine3D::OnCalcParameters() {
  // With an end missing, the midpoint and length keep their earlier values, for instance those
  // read by LoadData.
  if (m_pStartPt == nullptr || m_pEndPt == nullptr) return;
  const CDPoint& a = m_pStartPt->m_Point;
  const CDPoint& b = m_pEndPt->m_Point;
  // The sum is formed in double and only the result narrowed to float: ends at x = 1 and x = 4
  // give 2.5.
  m_fMid[0] = static_cast<float>((a.x + b.x) / 2.0);
  m_fMid[1] = static_cast<float>((a.y + b.y) / 2.0);
  m_fMid[2] = static_cast<float>((a.z + b.z) / 2.0);
  m_dLength = widgetry::get_dist(a.x, a.y, a.z, b.x, b.y, b.z);
}

CDPoint CGjLine3D::GetCentroid() { return CDPoint(m_fMid[0], m_fMid[1], m_fMid[2]); }

int CGjLine3D::QueryBasicType() { return scenecore::kTypeLine; }

void CGjLine3D::DrawGL(UINT mode, double* offset, double* scale, int, int highlight) {
  if (!scenecore::draw::IsDrawingMode(mode) || !IsVisable()) return;
  if (m_pStartPt == nullptr || m_pEndPt == nullptr) return;
  const scenecore::draw::DisplayTransform xf(offset, scale);
  const CDPoint& a = m_pStartPt->m_Point;
  const CDPoint& b = m_pEndPt->m_Point;
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  // Kept in a variable because the push below and the pop at the end must agree. In select mode it
  // is false, so picking tests the line at its stored position.
  const bool temp = mode == GL_RENDER && m_pTempMatrix != nullptr;
  if (mode == GL_SELECT) {
    // The name has to be set before glBegin, since GL accepts no name stack calls between glBegin
    // and glEnd.
    LoadPickName();
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(kPickLineWidth);
  } else {
    if (temp) {
      glPushMatrix();
      glMultMatrixd(m_pTempMatrix->m_dData);
    }
    glEnable(GL_LINE_SMOOTH);
    // Hot is tested before selected, so a selected line that is also hot shows the hot width and
    // colour.
    if (IsHot(highlight)) {
      glLineWidth(kHotLineWidth);
      glColor3fv(HotColor());
    } else if (m_byteStatus == kStatusSelected) {
      glLineWidth(kSelectedLineWidth);
      glColor3fv(SelectColor());
    } else {
      glLineWidth(kOwnLineWidth);
      glColor3fv(kOwnLineColor);
    }
  }
  glBegin(GL_LINES);
  xf.Vertex(a.x, a.y, a.z);
  xf.Vertex(b.x, b.y, b.z);
  glEnd();
  if (temp) glPopMatrix();
  glPopAttrib();
}

int CGjLine3D::SaveData(FILE* fp) {
  if (CGouJian3D::SaveData(fp) == 0) return 0;
  // Keeps the decimal point a point while writing; a decimal comma would be indistinguishable from
  // the commas between the fields.
  platform::CNumericLocaleGuard cLocale;
  return std::fprintf(fp, "%d,%d,%d,%d,%lf,%lf,%lf,%lf\n", m_nStartNO, m_nStartID, m_nEndNO, m_nEndID,
                      static_cast<double>(m_fMid[0]), static_cast<double>(m_fMid[1]),
                      static_cast<double>(m_fMid[2]), m_dLength) >= 0
             ? 1
             : 0;
}

int CGjLine3D::LoadData(FILE* fp) {
  if (CGouJian3D::LoadData(fp) == 0) return 0;
  char line[scenecore::records::kLineBufferSize];
  int ref[4] = {0, 0, 0, 0};
  float mid[3] = {0.0f, 0.0f, 0.0f};
  double length = 0.0;
  // All eight fields must parse before a member of this class is touched; on failure only the base
  // part may have changed. The midpoint goes through float variables because %f stores a float.
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%d,%d,%d,%d,%f,%f,%f,%lf\n", &ref[0], &ref[1], &ref[2], &ref[3], &mid[0], &mid[1],
                        &mid[2], &length) != 8)
    return 0;
  m_nStartNO = ref[0], m_nStartID = ref[1], m_nEndNO = ref[2], m_nEndID = ref[3];
  m_fMid[0] = mid[0], m_fMid[1] = mid[1], m_fMid[2] = mid[2];
  m_dLength = length;
  return 1;
}
