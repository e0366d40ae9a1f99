// Plates of the axis net: sides, edges, geometry, topology answers and text records.
#include "draftkit/store/plate.h"

#include <cmath>
#include <cstring>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/net_records.h"
#include "widgetry/planar_functions.h"
#include "widgetry/segment_intersections.h"
#include "widgetry/text_reader.h"

namespace {

// Reads a plate as nested records (plate, sides, edges), ties each edge to its net line by id, and
// derives the plate's geometry from those lines. CalcGeographicData does the deriving once and
// fills the boundary, vertex and spanning line lists; the topology questions further down only
// read these lists and the region, so they have nothing to work on until it has run. Net lines and
// nodes are borrowed from the grid store, while edge records and spanning lines belong to the
// plate.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;

// The plate's own database wins when it is a grid store; otherwise the current global store is
// used. That one may be null, so callers must check the result.
CGridDataBase* StoreOf(CGouJianEx* gj) {
  if (auto* grid = dynamic_cast<CGridDataBase*>(gj->m_pDataBase)) return grid;
  return g_pCurGridData;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Edges and sides

void CJainTuBanBian::CopyData(const CJainTuBanBian& other) {
  m_nIndex = other.m_nIndex;
  m_nLineNO = other.m_nLineNO;
  m_dwLineID = other.m_dwLineID;
  m_nDirection = other.m_nDirection;
  m_pNetLine = other.m_pNetLine;
}

int CJainTuBanBian::SaveData(FILE* fp) {
  CNetRecordLocale locale;
  fprintf(fp, "#####Bian%d\n", m_nIndex);
  // With a line attached, its present number and id are written, so a renumbered line reaches the
  // record; the stored values serve only an edge without its line.
  const int no = m_pNetLine != nullptr ? static_cast<int>(m_pNetLine->m_dwGouJianNO) : m_nLineNO;
  const int id = m_pNetLine != nullptr ? static_cast<int>(m_pNetLine->m_dwGouJianID) : static_cast<int>(m_dwLineID);
  fprintf(fp, "%d,%d,%d\n", no, id, m_nDirection);
  return 1;
}

int CJainTuBanBian::LoadData(FILE* fp) {
  char line[500];
  // Emptied before each read, so that if nothing is read the header test sees an empty string and
  // not leftover bytes.
  line[0] = '\0';
  fgets_skip_comment(line, sizeof line, fp);
  if (std::strstr(line, "Bian") == nullptr) return 0;
  int no = 0, id = 0, dir = 0;
  line[0] = '\0';
  fgets_skip_comment(line, sizeof line, fp);
  widgetry::vsscanf(line, "%d,%d,%d", &no, &id, &dir);
  m_nLineNO = no;
  m_dwLineID = static_cast<DWORD>(id);
  m_nDirection = dir;
  // Cleared first, so that an edge loaded without a current store does not keep the line it had
  // before.
  m_pNetLine = nullptr;
  if (g_pCurGridData == nullptr) return 0;
  // The cast gives null when the id belongs to a component that is not a net line; that counts as
  // not found.
  m_pNetLine = dynamic_cast<CGjNetLine*>(g_pCurGridData->FindGouJian(m_dwLineID));
  return m_pNetLine != nullptr ? 1 : 0;
}

void CGjXingZhuangBian::CopyData(const CGjXingZhuangBian& other) {
  // Copying onto itself would empty the source before the loop reads it.
  if (&other == this) return;
  m_nIndex = other.m_nIndex;
  m_arBian.RemoveAll();
  for (int i = 0; i < other.m_arBian.GetSize(); ++i) m_arBian.Add(other.m_arBian[i]);
  m_nCount = static_cast<int>(m_arBian.GetSize());
}

int CGjXingZhuangBian::SaveData(FILE* fp) {
  CNetRecordLocale locale;
  fprintf(fp, "####XingZhuangBian%d\n", m_nIndex);
  // LoadData reads as many edge records as this count says, so m_nCount must equal the array size
  // here. CopyData and LoadData keep them equal; code that changes m_arBian directly must do so
  // too.
  fprintf(fp, "%d\n", m_nCount);
  for (int i = 0; i < m_arBian.GetSize(); ++i) m_arBian[i].SaveData(fp);
  return 1;
}

int CGjXingZhuangBian::LoadData(FILE* fp) {
  char line[500];
  line[0] = '\0';
  fgets_skip_comment(line, sizeof line, fp);
  if (std::strstr(line, "XingZhuangBian") == nullptr) return 0;
  int count = 0;
  line[0] = '\0';
  fgets_skip_comment(line, sizeof line, fp);
  widgetry::vsscanf(line, "%d", &count);
  if (count < 0) count = 0;
  m_nCount = count;
  m_arBian.SetSize(count);
  for (int i = 0; i < count; ++i) {
    m_arBian[i].m_nIndex = i + 1;
    // The result is not tested here: a missing line must not stop the loop, or the remaining edge
    // records would be left unread. AllLinesFound reports it afterwards.
    m_arBian[i].LoadData(fp);
  }
  return 1;
}

int CGjXingZhuangBian::AllLinesFound() const {
  // A side without edges counts as complete.
  for (int i = 0; i < m_arBian.GetSize(); ++i)
    if (m_arBian[i].m_pNetLine == nullptr) return 0;
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// The plate

CMianGouJian::CMianGouJian()
    : m_nSideCount(0),
      m_fArea(0.0f),
      m_fCentroidX(0.0f),
      m_fCentroidY(0.0f),
      m_fZhouChang(0.0f),
      m_nDomainEdgeCount(0),
      m_pDomainEdge(nullptr) {}

CMianGouJian::~CMianGouJian() {
  delete[] m_pDomainEdge;
  m_pDomainEdge = nullptr;
  // Only the spanning lines are deleted; the lines in m_arBoundary are shared with other plates
  // through the net.
  for (int i = 0; i < m_arSideLine.GetSize(); ++i) delete m_arSideLine[i];
  m_arSideLine.RemoveAll();
}

int CMianGouJian::SaveData(FILE* fp) {
  CNetRecordLocale locale;
  fprintf(fp, "###JianTuBan%d\n", static_cast<int>(m_dwGouJianNO));
  // As with the edge count of a side, m_nSideCount must match m_arSide, because LoadData relies on
  // it.
  fprintf(fp, "%d,%d,%d\n", static_cast<int>(m_dwGouJianNO), static_cast<int>(m_dwGouJianID), m_nSideCount);
  for (int i = 0; i < m_arSide.GetSize(); ++i) m_arSide[i].SaveData(fp);
  return 1;
}

int CMianGouJian::LoadData(FILE* fp) {
  char line[500];
  line[0] = '\0';
  fgets_skip_comment(line, sizeof line, fp);
  if (std::strstr(line, "###JianTuBan") == nullptr) return 0;
  char data[290];
  data[0] = '\0';
  fgets_skip_comment(data, sizeof data, fp);
  int no = 0, id = 0, count = 0;
  widgetry::vsscanf(data, "%d,%d,%d", &no, &id, &count);
  if (count < 0) count = 0;
  m_nSideCount = count;
  m_arSide.SetSize(count);
  int found = 1;
  for (int i = 0; i < count; ++i) {
    m_arSide[i].m_nIndex = i + 1;
    // A missing side header ends the load at once, since the reader's place in the file is then
    // unknown. A missing line is only noted, so the rest of the record is still consumed and the
    // next one can be read.
    if (!m_arSide[i].LoadData(fp)) return 0;
    if (!m_arSide[i].AllLinesFound()) found = 0;
  }
  m_dwGouJianNO = static_cast<DWORD>(no);
  m_dwGouJianID = static_cast<DWORD>(id);
  set_Gjlx(kType);
  m_byteStatus = 0;
  // An edge without its line would leave the geometry without its points: the record is refused before
  // anything is computed.
  if (!found) return 0;
  CalcGeographicData();
  return 1;
}

void CMianGouJian::CalcGeographicData() {
  // The lists filled in step 7 are appended to, not emptied, so a second pass would double them.
  // Clearing the flag alone is therefore not enough to recompute a plate.
  if (m_bCalculated) return;
  // 1. Edge records, one per edge in boundary order, with fewer than two edges none.
  int edges = 0;
  // Edges without a line are counted too, so this is an upper bound for the array;
  // m_nDomainEdgeCount tells how many records are really filled.
  for (int i = 0; i < m_arSide.GetSize(); ++i) edges += static_cast<int>(m_arSide[i].m_arBian.GetSize());
  delete[] m_pDomainEdge;
  m_pDomainEdge = nullptr;
  m_nDomainEdgeCount = 0;
  m_region.RemoveAll();
  if (edges >= 2) {
    m_pDomainEdge = new CDomainEdge[static_cast<size_t>(edges)];
    for (int i = 0; i < m_arSide.GetSize(); ++i) {
      for (int j = 0; j < m_arSide[i].m_arBian.GetSize(); ++j) {
        const CJainTuBanBian& e = m_arSide[i].m_arBian[j];
        CGjNetLine* l = e.m_pNetLine;
        if (l == nullptr) continue;
        CDomainEdge& d = m_pDomainEdge[m_nDomainEdgeCount++];
        // For an edge walked backwards the line's ends are exchanged, so that each edge starts
        // where the boundary arrives.
        const bool forward = e.m_nDirection == 1;
        d.m_fX1 = forward ? l->m_fStartX : l->m_fEndX;
        d.m_fY1 = forward ? l->m_fStartY : l->m_fEndY;
        d.m_fX2 = forward ? l->m_fEndX : l->m_fStartX;
        d.m_fY2 = forward ? l->m_fEndY : l->m_fStartY;
        d.m_fCX = l->m_fCenterX;
        d.m_fCY = l->m_fCenterY;
        float bulge = 0.0f;
        if (l->IsRealArc()) {
          // Half the counter-clockwise sweep from the start to the end direction.
          double s = l->m_fStartAngle, en = l->m_fEndAngle;
          // An arc may pass the zero direction: from 350 to 10 degrees the end becomes 370, the
          // sweep 20 and h 10 (in radians here).
          if (en < s) en += 2.0 * kPi;
          const double h = (en - s) / 2.0;
          d.m_nKind = 1;
          d.m_fR = l->m_fR;
          d.m_fSweep = static_cast<float>(forward ? 2.0 * h : -2.0 * h);
          d.m_nSense = forward ? 1 : -1;
          // The bulge is half the sweep with the opposite sign: the 20 degree arc walked forward
          // has sweep +20 and bulge -10, walked backward -20 and +10.
          bulge = static_cast<float>(forward ? -h : h);
        }
        // Only the start point goes in, as the end is the start of the next edge.
        m_region.Add(CFShoot(d.m_fX1, d.m_fY1, bulge));
      }
    }
    // 2, 3. Centroid and area.
    CPointInDomain domain(m_pDomainEdge, m_nDomainEdgeCount);
    const CFPoint c = domain.Get_Centroid();
    m_fCentroidX = c.x;
    m_fCentroidY = c.y;
    m_fArea = static_cast<float>(domain.Get_Area());
  } else {
    m_fArea = 0.0f;
    m_fCentroidX = m_fCentroidY = 0.0f;
  }
  // 5. Extent.
  m_rect = m_region.GetRect();
  // 6. Perimeter.
  m_fZhouChang = 0.0f;
  // This does not depend on the edge count above: a plate with a single edge has area 0 but still
  // a perimeter.
  for (int i = 0; i < m_arSide.GetSize(); ++i)
    for (int j = 0; j < m_arSide[i].m_arBian.GetSize(); ++j)
      if (CGjNetLine* l = m_arSide[i].m_arBian[j].m_pNetLine) m_fZhouChang += l->GetLength();
  // 7. Boundary lists and spanning lines.
  for (int i = 0; i < m_arSide.GetSize(); ++i) {
    const CGjXingZhuangBian& side = m_arSide[i];
    for (int j = 0; j < side.m_arBian.GetSize(); ++j) {
      const CJainTuBanBian& e = side.m_arBian[j];
      if (e.m_pNetLine == nullptr) continue;
      // The three lists grow together, so one index means the same edge in each; the vertex is the
      // node where the boundary enters that edge.
      m_arBoundary.Add(e.m_pNetLine);
      m_arBoundaryDir.Add(e.m_nDirection);
      m_arVertex.Add(e.m_nDirection == 1 ? e.m_pNetLine->m_pStartNode : e.m_pNetLine->m_pEndNode);
    }
    MakeSideLine(side);
  }
  m_bCalculated = 1;
}

void CMianGouJian::MakeSideLine(const CGjXingZhuangBian& side) {
  // A side that returns early here gets no spanning line, so an index into m_arSideLine need not
  // be the index of the side.
  if (side.m_arBian.GetSize() == 0) return;
  CGjNetLine* f = side.m_arBian[0].m_pNetLine;
  CGjNetLine* l = side.m_arBian[side.m_arBian.GetSize() - 1].m_pNetLine;
  CGridDataBase* store = StoreOf(this);
  if (f == nullptr || l == nullptr || store == nullptr) return;
  // The first edge's direction stands for the whole side. If pieces A (0 to 5) and B (5 to 9) are
  // walked backwards, B is first and A last, so the start comes from the last line (0) and the end
  // from the first (9).
  const int d = side.m_arBian[0].m_nDirection;
  // The spanning line runs along the lines' own direction.
  const float x1 = d == 1 ? f->m_fStartX : l->m_fStartX;
  const float y1 = d == 1 ? f->m_fStartY : l->m_fStartY;
  const float x2 = d == 1 ? l->m_fEndX : f->m_fEndX;
  const float y2 = d == 1 ? l->m_fEndY : f->m_fEndY;
  if (f->IsRealArc()) {
    const float s = d == 1 ? f->m_fStartAngle : l->m_fStartAngle;
    const float e = d == 1 ? l->m_fEndAngle : f->m_fEndAngle;
    // Minus half the sweep, in degrees: an arc from 30 to 90 degrees gives -30.
    const float angle = static_cast<float>(-(static_cast<double>(e) - s) / 2.0 * kDegPerRad);
    CGjNetNode* a = store->AddNetNode(x1, y1);
    CGjNetNode* b = store->AddNetNode(x2, y2);
    CGjNetLine* span = store->CreateNetLineObj(a, b, 1, angle, 1);
    // When the pieces close up, the last one ends at the angle where the first began, so the angle
    // above is near 0 and cannot describe the circle. Its geometry is therefore written into the
    // line directly.
    if (std::fabs(s - e) < 0.01f) {
      // A whole circle: the circle of the first line.
      const float cx = f->m_fCenterX, cy = f->m_fCenterY, r = f->m_fR;
      span->m_bFullCircle = 1;
      span->m_fCenterX = cx;
      span->m_fCenterY = cy;
      span->m_fR = r;
      // Both ends sit at angle 0 and the midpoint half a turn away: centre x 10 and radius 4 put
      // the ends at x 14 and the midpoint at x 6.
      span->m_fStartX = span->m_fEndX = cx + r;
      span->m_fStartY = span->m_fEndY = cy;
      span->m_fMidX = cx - r;
      span->m_fMidY = cy;
      span->m_fStartAngle = 0.0f;
      span->m_fEndAngle = static_cast<float>(2.0 * kPi);
      span->m_fStartTangent = 360.0f;
      span->m_fEndTangent = 0.0f;
      span->m_fLength = span->m_fChordLength = static_cast<float>(2.0 * kPi * r);
    }
    m_arSideLine.Add(span);
    m_arSideLineDir.Add(d);
    return;
  }
  // Straight: the ends ordered by x, or by y when their x nearly agree.
  bool swap = false;
  // From (5, 8) to (5.05, 2) the x values differ by less than 0.1, so y decides: 2 is below 8, the
  // ends are swapped and the line starts at (5.05, 2).
  if (std::fabs(x1 - x2) < 0.1f)
    swap = y2 < y1;
  else
    swap = x2 < x1;
  CGjNetNode* a = store->AddNetNode(swap ? x2 : x1, swap ? y2 : y1);
  CGjNetNode* b = store->AddNetNode(swap ? x1 : x2, swap ? y1 : y2);
  m_arSideLine.Add(store->CreateNetLineObj(a, b, 0, 0.0f, 1));
  m_arSideLineDir.Add(swap ? 0 : 1);
}

int CMianGouJian::GetBoundery(CArray<CGjNetLine*, CGjNetLine*>& lines) {
  lines.RemoveAll();
  for (int i = 0; i < m_arBoundary.GetSize(); ++i) lines.Add(m_arBoundary[i]);
  return static_cast<int>(lines.GetSize());
}

// The returned lines still belong to the plate: callers must not delete them or use them after the
// plate is gone.
int CMianGouJian::GetBounderyByXingZhuangBian(CArray<CGjNetLine*, CGjNetLine*>& lines) {
  lines.RemoveAll();
  for (int i = 0; i < m_arSideLine.GetSize(); ++i) lines.Add(m_arSideLine[i]);
  return static_cast<int>(lines.GetSize());
}

int CMianGouJian::GetVertex(CArray<CGjNetNode*, CGjNetNode*>& nodes) {
  nodes.RemoveAll();
  for (int i = 0; i < m_arVertex.GetSize(); ++i) nodes.Add(m_arVertex[i]);
  return static_cast<int>(nodes.GetSize());
}

// Compares identity only; HasThisBorder is the test for a different line object lying in the same
// place.
int CMianGouJian::BorderedBy(CGjNetLine* line) {
  for (int i = 0; i < m_arBoundary.GetSize(); ++i)
    if (m_arBoundary[i] == line) return 1;
  return 0;
}

int CMianGouJian::StrideNetNode(CGjNetLine* line) {
  if (line == nullptr) return 0;
  // Pairs are counted, not ends: a line with both ends on vertices counts 2 and passes, one
  // touching a single vertex counts 1 and fails. A node that the boundary visits twice counts
  // twice.
  int same = 0;
  CGjNetNode* ends[2] = {line->m_pStartNode, line->m_pEndNode};
  for (CGjNetNode* end : ends)
    for (int i = 0; i < m_arVertex.GetSize(); ++i)
      if (end != nullptr && m_arVertex[i] == end) ++same;
  return same > 1 ? 1 : 0;
}

int CMianGouJian::HasThisBorder(CGjNetLine* line) {
  if (line == nullptr) return 0;
  // Whole-number division: a least distance of 25 gives a tolerance of 2.
  const double t = g_cTqProfile.m_nMinNodeDist / 10;
  for (int i = 0; i < m_arBoundary.GetSize(); ++i) {
    CGjNetLine* q = m_arBoundary[i];
    if (q == nullptr) continue;
    // Full circles are treated as arcs through their own flag. A straight line and an arc match
    // neither branch below, so such a pair is passed over.
    const bool lineArc = line->IsRealArc() != 0 || line->m_bFullCircle != 0;
    const bool qArc = q->IsRealArc() != 0 || q->m_bFullCircle != 0;
    if (!lineArc && !qArc) {
      const double d1 = widgetry::JH_GetMinDist_PointToLineSection(line->m_fStartX, line->m_fStartY, q->m_fStartX,
                                                                   q->m_fStartY, q->m_fEndX, q->m_fEndY);
      const double d2 = widgetry::JH_GetMinDist_PointToLineSection(line->m_fEndX, line->m_fEndY, q->m_fStartX,
                                                                   q->m_fStartY, q->m_fEndX, q->m_fEndY);
      // Testing the two ends is enough, as a straight line between two points near a segment stays
      // near it. The line may be shorter than the boundary line.
      if (d1 < t && d2 < t) return 1;
    } else if (lineArc && qArc) {
      const double dc = widgetry::get_dist(static_cast<double>(line->m_fCenterX), static_cast<double>(line->m_fCenterY),
                                           static_cast<double>(q->m_fCenterX), static_cast<double>(q->m_fCenterY));
      // Arcs can only coincide on the same circle, so centre and radius are compared before any
      // angle.
      if (dc >= t || std::fabs(static_cast<double>(line->m_fR) - q->m_fR) >= t) continue;
      // A full circle covers every arc on it, so no angles are needed.
      if (q->m_bFullCircle) return 1;
      const double a1 = line->m_fStartAngle * kDegPerRad, a2 = line->m_fEndAngle * kDegPerRad;
      const double b1 = q->m_fStartAngle * kDegPerRad, b2 = q->m_fEndAngle * kDegPerRad;
      if (b1 >= a1 - 0.5 && b1 <= a2 + 0.5 && b2 >= a1 - 0.5 && b2 <= a2 + 0.5) return 1;
    }
  }
  return 0;
}

int CMianGouJian::Contain(CMianGouJian* other) {
  if (other == nullptr) return 0;
  // Both regions are empty until CalcGeographicData has run on their plates, so compute both
  // first.
  return m_region.Intersect(other->m_region, nullptr, 0);
}
