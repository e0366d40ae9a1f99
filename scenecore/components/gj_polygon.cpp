/*
 * Implements a flat polygon over a list of shared corner points. OnCalcParameters computes plane,
 * area and centroid from the corners and has to run again after they change; GetCentroid returns
 * the stored result. DrawGL draws just the outline and reads the corners directly. The record
 * stores corner references as number and ID pairs, so m_aryPt must be filled separately after
 * LoadData before the polygon can be measured or drawn.
 */
#include <GL/gl.h>

#include <vector>

#include "platform/core/encoding.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/plane_area.h"
#include "scenecore/components/record_io.h"
#include "scenecore/components/space_math.h"
#include "scenecore/view/matrix44.h"
#include "widgetry/text_reader.h"

namespace {
// Fewer corners span no plane; both OnCalcParameters and DrawGL stop below this number.
constexpr int kMinCorners = 3;
constexpr float kHotOutlineWidth = 3.0f;
constexpr float kSelectedOutlineWidth = 2.0f;
constexpr float kOwnOutlineWidth = 1.0f;
constexpr float kPickOutlineWidth = 3.0f;
const float kOwnOutlineColor[3] = {0.0f, 0.0f, 1.0f};
}  // namespace

CGjPolygon3D::CGjPolygon3D()
    : m_fCentroid{0.0f, 0.0f, 0.0f}, m_dNormal{0.0, 0.0, 0.0}, m_dPlaneD(0.0), m_dArea(0.0) {}

CGjPolygon3D::CGjPolygon3D(CKvCADDataBase* owner) : CGjPolygon3D() { m_pDataBase = owner; }

CGjPolygon3D::~CGjPolygon3D() = default;

CGjPolygon3D& CGjPolygon3D::operator=(const CGjPolygon3D& other) {
  CGouJian3D::operator=(other);
  // The list of pointers is copied, not the points, so both polygons share their corners.
  m_aryPt.Copy(other.m_aryPt);
  m_aryPtNO.Copy(other.m_aryPtNO);
  m_aryPtID.Copy(other.m_aryPtID);
  for (int i = 0; i < 3; ++i) {
    m_fCentroid[i] = other.m_fCentroid[i];
    m_dNormal[i] = other.m_dNormal[i];
  }
  m_dPlaneD = other.m_dPlaneD;
  m_dArea = other.m_dArea;
  return *this;
}

// Clamps the index to the list instead of rejecting it: with four corners, GetPt(-2) gives corner
// 0 and GetPt(9) gives corner 3. The list must hold at least one corner, as an empty one has no
// valid index to clamp to.
CGjPoint3D* CGjPolygon3D::GetPt(int i) const {
  const int last = m_aryPt.GetSize() - 1;
  return m_aryPt[i < 0 ? 0 : (i > last ? last : i)];
}

void CGjPolygon3D::CalExtent() {
  m_Extent = scenecore::draw::EmptyBox();
  for (int i = 0; i < m_aryPt.GetSize(); ++i)
    if (const CGjPoint3D* p = m_aryPt[i])
      scenecore::draw::Include(m_Extent, p->m_Point.x, p->m_Point.y, p->m_Point.z);
}

void CGjPolygon3D::OnCalcParameters() {
  const int n = m_aryPt.GetSize();
  if (n < kMinCorners) return;
  // Checked for the whole list first, because the loops below use each corner without a test. One
  // null corner leaves all the derived values as they were.
  for (int i = 0; i < n; ++i)
    if (m_aryPt[i] == nullptr) return;
  // The plane comes from the first corner and its two neighbours, for instance corners 0, 1 and 3
  // of a quadrilateral. These three must not lie on one line, and the remaining corners are taken
  // to lie in the same plane.
  const CDPoint& a = m_aryPt[0]->m_Point;
  const CDPoint& b = m_aryPt[1]->m_Point;
  const CDPoint& c = m_aryPt[n - 1]->m_Point;
  OldType::CGeoVector normal;
  // Starts from the stored value, so m_dPlaneD is kept if the call sets no new distance.
  double d = m_dPlaneD;
  CKvSpaceMath::PlaneFromPoints(CGeoVertex(a.x, a.y, a.z), CGeoVertex(b.x, b.y, b.z), CGeoVertex(c.x, c.y, c.z),
                                normal, d);
  m_dNormal[0] = normal.x, m_dNormal[1] = normal.y, m_dNormal[2] = normal.z;
  m_dPlaneD = d;
  // PlaneArea takes each coordinate as an array of its own. xs is declared first because ys and zs
  // take their size from it.
  std::vector<double> xs(static_cast<size_t>(n)), ys(xs.size()), zs(xs.size());
  float sum[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < n; ++i) {
    const CDPoint& p = m_aryPt[i]->m_Point;
    xs[static_cast<size_t>(i)] = p.x, ys[static_cast<size_t>(i)] = p.y, zs[static_cast<size_t>(i)] = p.z;
    sum[0] += static_cast<float>(p.x);
    sum[1] += static_cast<float>(p.y);
    sum[2] += static_cast<float>(p.z);
  }
  // Needs the normal stored above, so the plane has to be computed before the area.
  m_dArea = scenecore::PlaneArea(m_dNormal, n, xs.data(), ys.data(), zs.data());
  // This is the mean of the corners, not the centre of the area. Corners (0,0), (4,0), (4,2) and
  // (0,2) sum to (8,4) and give (2,1); an extra corner on one edge would pull the result towards
  // that edge.
  for (int k = 0; k < 3; ++k) m_fCentroid[k] = sum[k] / static_cast<float>(n);
}

CDPoint CGjPolygon3D::GetCentroid() { return CDPoint(m_fCentroid[0], m_fCentroid[1], m_fCentroid[2]); }

int CGjPolygon3D::QueryBasicType() { return kTypePolygon; }

void CGjPolygon3D::DrawGL(UINT mode, double* offset, double* scale, int, int highlight) {
  if (!scenecore::draw::IsDrawingMode(mode) || !IsVisable()) return;
  const int n = m_aryPt.GetSize();
  if (n < kMinCorners) return;
  const scenecore::draw::DisplayTransform xf(offset, scale);
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  // Decides both the push and the pop, which keeps the matrix stack balanced. It is false when
  // picking, so the outline is then tested at its stored position.
  const bool temp = mode == GL_RENDER && m_pTempMatrix != nullptr;
  if (mode == GL_SELECT) {
    LoadPickName();
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(kPickOutlineWidth);
  } else {
    if (temp) {
      glPushMatrix();
      glMultMatrixd(m_pTempMatrix->m_dData);
    }
    glEnable(GL_LINE_SMOOTH);
    if (IsHot(highlight)) {
      glLineWidth(kHotOutlineWidth);
      glColor3fv(HotColor());
    } else if (m_byteStatus == kStatusSelected) {
      glLineWidth(kSelectedOutlineWidth);
      glColor3fv(SelectColor());
    } else {
      glLineWidth(kOwnOutlineWidth);
      glColor3fv(kOwnOutlineColor);
    }
  }
  // One segment per edge, the last corner joined to the first.
  glBegin(GL_LINES);
  for (int i = 0; i < n; ++i) {
    const CGjPoint3D* p = m_aryPt[i];
    // The remainder closes the outline: with four corners, i = 3 gives (3 + 1) % 4 = 0.
    const CGjPoint3D* q = m_aryPt[(i + 1) % n];
    // A null corner drops the two edges that meet there. Vertices are sent in pairs or not at all,
    // so the other segments stay correctly paired.
    if (p == nullptr || q == nullptr) continue;
    xf.Vertex(p->m_Point.x, p->m_Point.y, p->m_Point.z);
    xf.Vertex(q->m_Point.x, q->m_Point.y, q->m_Point.z);
  }
  glEnd();
  if (temp) glPopMatrix();
  glPopAttrib();
}

int CGjPolygon3D::SaveData(FILE* fp) {
  if (CGouJian3D::SaveData(fp) == 0) return 0;
  platform::CNumericLocaleGuard cLocale;
  const int count = scenecore::records::PairCount(m_aryPtNO, m_aryPtID);
  bool ok = scenecore::records::WritePairList(fp, count, m_aryPtNO, m_aryPtID);
  // The call stands before the && so that this line is written even when the pair list failed; the
  // failure still shows in the result. The last field is m_dAlpha. The area is not stored and
  // comes from OnCalcParameters.
  ok = std::fprintf(fp, "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf\n", static_cast<double>(m_fCentroid[0]),
                    static_cast<double>(m_fCentroid[1]), static_cast<double>(m_fCentroid[2]), m_dNormal[0],
                    m_dNormal[1], m_dNormal[2], m_dPlaneD, m_dAlpha) >= 0 &&
       ok;
  return ok ? 1 : 0;
}

int CGjPolygon3D::LoadData(FILE* fp) {
  if (CGouJian3D::LoadData(fp) == 0) return 0;
  // Reads straight into the member lists, so a failure on the next line returns 0 with the
  // references already replaced, while centroid, normal and plane keep their old values.
  if (!scenecore::records::ReadPairList(fp, m_aryPtNO, m_aryPtID)) return 0;
  char line[scenecore::records::kLineBufferSize];
  float c[3] = {0.0f, 0.0f, 0.0f};
  double v[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  if (!scenecore::records::ReadLine(fp, line) ||
      widgetry::vsscanf(line, "%f,%f,%f,%lf,%lf,%lf,%lf,%lf\n", &c[0], &c[1], &c[2], &v[0], &v[1], &v[2], &v[3],
                        &v[4]) != 8)
    return 0;
  for (int i = 0; i < 3; ++i) {
    m_fCentroid[i] = c[i];
    m_dNormal[i] = v[i];
  }
  m_dPlaneD = v[3];
  m_dAlpha = v[4];
  return 1;
}
