// Net line component and the base of components lying along a net line.
#include "draftkit/store/net_line.h"

#include <cmath>
#include <cstring>

#include "draftkit/shared/draw_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/graph_entity.h"
#include "draftkit/store/net_records.h"
#include "draftkit/store/tq_database.h"
#include "widgetry/planar_functions.h"
#include "widgetry/text_reader.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// (x, y) of a frame whose origin is (ox, oy) and whose x axis points along angle, in model coordinates.
void FromFrame(double ox, double oy, double angle, double x, double y, float& mx, float& my) {
  // Rotates first, then translates, so positive y lies to the left of the x axis. With the origin
  // at (5, 5) and an angle of 90 degrees, (10, 0) lands on (5, 15). The work is done in double and
  // narrowed once at the end.
  mx = static_cast<float>(ox + x * std::cos(angle) - y * std::sin(angle));
  my = static_cast<float>(oy + x * std::sin(angle) + y * std::cos(angle));
}

}  // namespace

CGjNetLine::CGjNetLine()
    : m_bArc(0),
      m_pStartNode(nullptr),
      m_nStartNodeNO(0),
      m_dwStartNodeID(0),
      m_pEndNode(nullptr),
      m_nEndNodeNO(0),
      m_dwEndNodeID(0),
      m_fArcAngle(0.0f),
      m_fMidX(0.0f),
      m_fMidY(0.0f),
      m_fCenterX(0.0f),
      m_fCenterY(0.0f),
      m_fStartAngle(0.0f),
      m_fEndAngle(90.0f),
      m_fR(1000.0f),
      m_fStartTangent(0.0f),
      m_fEndTangent(0.0f),
      m_fLength(0.0f),
      m_fStartX(0.0f),
      m_fStartY(0.0f),
      m_fEndX(0.0f),
      m_fEndY(0.0f),
      m_fChordLength(0.0f),
      m_bFullCircle(0) {
  set_Gjlx(kType);
}

CGjNetLine::~CGjNetLine() = default;

// Works from the end points and the arc angle to every derived value in one pass. Angles and
// directions are kept in radians, but the two tangents are in degrees, so readers must not mix
// them.
void CGjNetLine::OnCalcParameters() {
  // Later calls cost nothing, but a change to a node position or the arc angle has no effect until
  // m_bCalculated is cleared.
  if (m_bCalculated) return;
  // A missing node leaves the stored end coordinates as they are, and the geometry is then
  // computed from those.
  if (m_pStartNode != nullptr) {
    m_fStartX = m_pStartNode->m_fX;
    m_fStartY = m_pStartNode->m_fY;
  }
  if (m_pEndNode != nullptr) {
    m_fEndX = m_pEndNode->m_fX;
    m_fEndY = m_pEndNode->m_fY;
  }
  const double x1 = m_fStartX, y1 = m_fStartY, x2 = m_fEndX, y2 = m_fEndY;
  const double chord = widgetry::get_dist(x1, y1, x2, y2);
  const double chordDir = widgetry::get_line_angle(x1, y1, x2, y2);
  const bool arc = IsRealArc() != 0;
  if (arc) {
    // Centre in a frame at the start point whose x axis runs along the chord: (v, h).
    double g = -static_cast<double>(m_fArcAngle);
    if (g > 180.0) g = 180.0;
    if (g < 0.0) g = 0.0;
    // This is the angle at the start node between the chord and the radius, so tan(o) = h / v. For
    // a quarter circle on a chord of 1000, g is 45, v and h are 500 and the radius is about 707. A
    // half circle gives h = 0, and a larger sweep makes h negative, which moves the centre to the
    // right of the chord.
    const double o = (90.0 - g) * kDeg;
    const double v = chord / 2.0;
    const double od = 90.0 - g;
    const double h = (od > -45.0 && od < 45.0) ? v * std::tan(o) : std::sin(o) * (v / std::cos(o));
    FromFrame(x1, y1, chordDir, v, h, m_fCenterX, m_fCenterY);
    // Measured from the centre as rounded to float, so the stored radius and angles agree with the
    // stored centre.
    m_fR = static_cast<float>(widgetry::get_dist(static_cast<double>(m_fCenterX), static_cast<double>(m_fCenterY), x1, y1));
    m_fStartAngle = static_cast<float>(widgetry::get_line_angle(m_fCenterX, m_fCenterY, x1, y1));
    m_fEndAngle = static_cast<float>(widgetry::get_line_angle(m_fCenterX, m_fCenterY, x2, y2));
    // Compared in the float precision the line keeps, so rounding alone never raises the end by a turn.
    if (m_fEndAngle < m_fStartAngle) m_fEndAngle = static_cast<float>(m_fEndAngle + 2.0 * kPi);
    // Relies on the end angle having been raised past the start. A start of 270 degrees and an end
    // of 0 become 270 and 360, giving a middle of 315; without the turn it would be 135, on the
    // opposite side of the circle. The length below needs the same order.
    const double mid = (static_cast<double>(m_fStartAngle) + m_fEndAngle) / 2.0;
    m_fMidX = static_cast<float>(m_fCenterX + m_fR * std::cos(mid));
    m_fMidY = static_cast<float>(m_fCenterY + m_fR * std::sin(mid));
    m_fLength = static_cast<float>((static_cast<double>(m_fEndAngle) - m_fStartAngle) * m_fR);
    m_fChordLength = static_cast<float>(chord);
  } else {
    // A straight line has one direction, so both angles hold the chord direction and their
    // difference is zero.
    m_fStartAngle = m_fEndAngle = static_cast<float>(chordDir);
    m_fMidX = static_cast<float>((x1 + x2) / 2.0);
    m_fMidY = static_cast<float>((y1 + y2) / 2.0);
    m_fLength = m_fChordLength = static_cast<float>(chord);
  }
  const double a = arc ? static_cast<double>(m_fArcAngle) : 0.0;
  // The arc leaves the start node half a sweep clockwise of the chord, which is what adding the
  // negative arc angle does. The end tangent looks from the end node back into the line. For a
  // chord at 0 degrees and an arc angle of -45, the start tangent is -45 and the end tangent 225.
  double st = chordDir / kDeg + a;
  if (st >= 360.0) st -= 360.0;
  double et = widgetry::get_line_angle(x2, y2, x1, y1) / kDeg - a;
  if (et >= 360.0) et -= 360.0;
  m_fStartTangent = static_cast<float>(st);
  m_fEndTangent = static_cast<float>(et);
  m_bCalculated = 1;
  if (arc) {
    // The last argument is the sweep, not the end angle.
    m_shape = CFShape(CFPoint(m_fCenterX, m_fCenterY, 0.0f), m_fR, m_fStartAngle, m_fEndAngle - m_fStartAngle);
  } else {
    m_shape = CFShape(CFPoint(m_fStartX, m_fStartY, 0.0f), static_cast<float>(m_fStartTangent * kDeg));
    // For a straight line the shape's r carries the length instead of a radius.
    m_shape.r = m_fLength;
  }
}

// Draws from the cached geometry without computing it, so OnCalcParameters has to run first.
int CGjNetLine::DrawGraph(CDrawGraph* graph) {
  const bool arc = IsRealArc() != 0;
  if (arc) {
    graph->Draw_Arc(m_fCenterX, m_fCenterY, m_fR, static_cast<float>(m_fStartAngle / kDeg),
                    static_cast<float>(m_fEndAngle / kDeg), 1.0f, 'A', 1);
  } else {
    graph->Draw_Line(m_fStartX, m_fStartY, m_fEndX, m_fEndY, 1.0f, 'A', 1);
  }
  if (!g_cTqProfile.m_bLineDirection) return 1;
  float cx[3], cy[3];
  if (arc) {
    // The marker sits a fifth of the way from the start node, which shows which end is the start.
    // On an arc its tip touches the curve and its base lies 60 units nearer the centre.
    const double phi = m_fStartAngle + (static_cast<double>(m_fEndAngle) - m_fStartAngle) / 5.0;
    const double px = m_fCenterX + m_fR * std::cos(phi), py = m_fCenterY + m_fR * std::sin(phi);
    const double lx[3] = {0.0, -60.0, -60.0}, ly[3] = {0.0, 60.0, -60.0};
    for (int i = 0; i < 3; ++i) FromFrame(px, py, phi, lx[i], ly[i], cx[i], cy[i]);
  } else {
    // The distance is cut to a whole number: a length of 3001 gives 600. Negative y puts the
    // triangle on the right of the line as seen from the start node, with its tip 1 unit off the
    // line.
    const double l = static_cast<int>(m_fLength / 5.0f);
    const double lx[3] = {l, l - 60.0, l + 60.0}, ly[3] = {-1.0, -60.0, -60.0};
    for (int i = 0; i < 3; ++i) FromFrame(m_fStartX, m_fStartY, m_fStartTangent * kDeg, lx[i], ly[i], cx[i], cy[i]);
  }
  for (int i = 0; i < 3; ++i) graph->Draw_Line(cx[i], cy[i], cx[(i + 1) % 3], cy[(i + 1) % 3], 1.0f, 'A', 0);
  return 1;
}

// The part matters only for status 0. A status other than 0, 1 or 3 leaves both outputs untouched,
// so the caller must give them values beforehand.
void CGjNetLine::GetDrawInfo(unsigned char status, char part, COLORREF& color, int& lineType) {
  switch (status) {
    case 0:
      color = GetAcadRGBColor(part == 'A' ? g_cTqProfile.m_nLineColorA : g_cTqProfile.m_nLineColor);
      lineType = 0;
      break;
    case 1:
      color = GetAcadRGBColor(g_cTqProfile.m_nLineColorS1);
      lineType = 1;
      break;
    case 3:
      color = GetAcadRGBColor(g_cTqProfile.m_nColorS3);
      lineType = 0;
      break;
    default:
      break;
  }
}

// Writes only the identity, the node references and the arc angle; coordinates and derived
// geometry are left out because they follow from the nodes.
int CGjNetLine::SaveData(FILE* fp) {
  CNetRecordLocale locale;
  fprintf(fp, "###WangXian%d\n", static_cast<int>(m_dwGouJianNO));
  fprintf(fp, "%d,%d,%d\n", static_cast<int>(m_dwGouJianNO), static_cast<int>(m_dwGouJianID), m_bArc);
  fprintf(fp, "%d,%d,%d,%d,%f\n", m_nStartNodeNO, static_cast<int>(m_dwStartNodeID), m_nEndNodeNO,
          static_cast<int>(m_dwEndNodeID), m_fArcAngle);
  return 1;
}

int CGjNetLine::LoadData(FILE* fp) {
  char line[500];
  fgets_skip_comment(line, sizeof line, fp);
  // Only the tag is matched, not the number after it. On a mismatch the object is unchanged, but
  // the line has already been consumed from the file.
  if (std::strstr(line, "###WangXian") == nullptr) return 0;
  int no = 0, id = 0, kind = 0;
  fgets_skip_comment(line, sizeof line, fp);
  widgetry::vsscanf(line, "%d,%d,%d", &no, &id, &kind);
  int sno = 0, sid = 0, eno = 0, eid = 0;
  float angle = 0.0f;
  fgets_skip_comment(line, sizeof line, fp);
  widgetry::vsscanf(line, "%d,%d,%d,%d,%f", &sno, &sid, &eno, &eid, &angle);
  m_dwGouJianNO = static_cast<DWORD>(no);
  m_dwGouJianID = static_cast<DWORD>(id);
  set_Gjlx(kType);
  m_byteStatus = 0;
  m_bArc = kind;
  m_nStartNodeNO = sno;
  m_dwStartNodeID = static_cast<DWORD>(sid);
  m_nEndNodeNO = eno;
  m_dwEndNodeID = static_cast<DWORD>(eid);
  m_fArcAngle = angle;
  // The fields are already overwritten here, so a return of 0 from this point on leaves a line
  // with the record's values but without both nodes resolved.
  if (g_pCurDataBase == nullptr) return 0;
  // The nodes must be in the store before their lines are loaded. An id that belongs to another
  // component type also yields null through the cast.
  m_pStartNode = dynamic_cast<CGjNetNode*>(g_pCurDataBase->FindGouJian(m_dwStartNodeID));
  m_pEndNode = dynamic_cast<CGjNetNode*>(g_pCurDataBase->FindGouJian(m_dwEndNodeID));
  return m_pStartNode != nullptr && m_pEndNode != nullptr ? 1 : 0;
}

void CGjNetLine::GetStartEndPoint(float& x1, float& y1, float& x2, float& y2) const {
  x1 = m_fStartX;
  y1 = m_fStartY;
  x2 = m_fEndX;
  y2 = m_fEndY;
}

void CGjNetLine::GetMidPoint(float& x, float& y) const {
  x = m_fMidX;
  y = m_fMidY;
}

void CGjNetLine::GetCenterPoint(float& x, float& y) const {
  x = m_fCenterX;
  y = m_fCenterY;
}

void CGjNetLine::GetDirectionAngle(float& start, float& end) const {
  start = m_fStartAngle;
  end = m_fEndAngle;
}

CFShoot CGjNetLine::GetFShoot(int atEnd) const {
  // The sign gives the turning sense when leaving that node: an arc angle of -45 gives about
  // -0.785 at the start and +0.785 at the end, where the arc is followed backwards.
  const float b = IsRealArc() ? static_cast<float>(m_fArcAngle * kDeg) : 0.0f;
  if (atEnd == 0) return CFShoot(m_fStartX, m_fStartY, b);
  return CFShoot(m_fEndX, m_fEndY, -b);
}

// Tests the cached end points, so a line whose ends coincide counts as both vertical and
// horizontal.
int CGjNetLine::IsVertical() const { return std::fabs(m_fStartX - m_fEndX) < 0.1f ? 1 : 0; }

int CGjNetLine::IsHorizontal() const { return std::fabs(m_fStartY - m_fEndY) < 0.1f ? 1 : 0; }

// The caller owns the copy. Because its nodes are shared with the original, it must not be passed
// to DeleteNetLineObject.
CGjNetLine* CGjNetLine::Clone() {
  auto* copy = new CGjNetLine(*this);
  copy->m_pDataBase = g_pCurDataBase;
  copy->m_dwGouJianID = g_pCurDataBase != nullptr ? g_pCurDataBase->GetNextID(kType) : (DWORD{kType} << 24);
  // The number is the low 24 bits of the id, below the type byte. Without a current store the id
  // is 0x02000000 and the number 0.
  copy->m_dwGouJianNO = copy->m_dwGouJianID & 0xFFFFFFu;
  copy->m_byteStatus = 0;
  return copy;
}

void DeleteNetLineObject(CGjNetLine* line) {
  if (line == nullptr) return;
  delete line->m_pStartNode;
  // A line that starts and ends at the same node would otherwise delete it twice.
  if (line->m_pEndNode != line->m_pStartNode) delete line->m_pEndNode;
  delete line;
}

CGjLineGouJian::CGjLineGouJian() : m_pNetLine(nullptr), m_nData1(0), m_nData2(0), m_fData{} {}

// The net line is only referred to, and is not deleted with the component.
CGjLineGouJian::~CGjLineGouJian() = default;

CFPoint CGjLineGouJian::GetCentroid() {
  return m_pNetLine != nullptr ? m_pNetLine->GetCentroid() : CFPoint(0.0f, 0.0f, 0.0f);
}

CFPoint CGjLineGouJian::GetSortPoint() {
  return m_pNetLine != nullptr ? m_pNetLine->GetSortPoint() : CFPoint(0.0f, 0.0f, 0.0f);
}

// Reads the net line's cached geometry, so that line must have been computed beforehand.
void CGjLineGouJian::GetDiTuRegion(float w, CFRegion& region) {
  region.RemoveAll();
  CGjNetLine* line = m_pNetLine;
  if (line == nullptr) return;
  if (line->IsRealArc()) {
    const double r1 = line->m_fR - w / 2.0, r2 = line->m_fR + w / 2.0;
    const double s = line->m_fStartAngle, e = line->m_fEndAngle;
    const float b = static_cast<float>(line->m_fArcAngle * kDeg);
    auto at = [&](double r, double ang, float bulge) {
      region.Add(CFShoot(static_cast<float>(line->m_fCenterX + r * std::cos(ang)),
                         static_cast<float>(line->m_fCenterY + r * std::sin(ang)), bulge));
    };
    // The outline runs counter-clockwise, and each vertex carries the bulge of the edge that
    // follows it. The outer edge goes with the arc and takes b, the inner edge returns against it
    // and takes -b, and the two radial edges are straight. A radius of 1000 and w = 200 give edges
    // at 900 and 1100.
    at(r1, s, 0.0f);
    at(r2, s, b);
    at(r2, e, 0.0f);
    at(r1, e, -b);
  } else {
    const double l = line->m_fLength;
    const double dir = widgetry::get_line_angle(line->m_fStartX, line->m_fStartY, line->m_fEndX, line->m_fEndY);
    // Corners in the line's own frame, starting on the right of the start node, so the outline
    // turns the same way as in the arc case.
    const double lx[4] = {0.0, l, l, 0.0}, ly[4] = {-w / 2.0, -w / 2.0, w / 2.0, w / 2.0};
    for (int i = 0; i < 4; ++i) {
      float x, y;
      FromFrame(line->m_fStartX, line->m_fStartY, dir, lx[i], ly[i], x, y);
      region.Add(CFShoot(x, y, 0.0f));
    }
  }
}
