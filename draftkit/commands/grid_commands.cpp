// The orthogonal and arc axis grid commands and their previews.
#include "draftkit/commands/grid_commands.h"

#include <cmath>

#include "draftkit/shared/text_parsing.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/view/view_kernel.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/dc.h"
#include "widgetry/planar_functions.h"

// Builds whole axis grids, orthogonal or fan-shaped, from span texts and one picked insertion
// point. OnPrepare runs the dialog and parses the static texts into arrays of positions, and after
// that installs the preview. The preview redraws the grid around the view's current point until
// OnGetObject stores the picked point, and OnComplete then writes the pieces to the store.
// GetInsPoint is shared by preview and OnComplete, so both hang the grid from the same base point.
// The geometry is written out separately in each of them, so a change to one must be repeated in
// the other.
const char* const kTextGridPickPoint = "请用鼠标点击或输入插入点坐标(x,y)单位mm";
const char* const kTextGridQueryPoint = "请用鼠标点击或插入点坐标";
const char* const kTextOrthoGridCancel = "* 正交轴网操作取消 *";
const char* const kTextOrthoGridBadData = "轴网数据非法, 操作取消";
const char* const kTextArcGridCancel = "* 圆弧轴网操作取消 *";
const char* const kTextArcGridBadData = "* 圆弧轴网数据非法 操作取消 *";

// These settings are static, so they outlive a command object and are shared by all commands of
// the same class; the next run starts from the values last left here.
CString CCmdAddOrthoGrid::m_strCX = "6000*5";
CString CCmdAddOrthoGrid::m_strCY = "6000*5";
float CCmdAddOrthoGrid::m_fAngle = 0.0f;
int CCmdAddOrthoGrid::m_nBasePtType = 0;
CString CCmdAddArcGrid::m_strDegrees = "30*3";
CString CCmdAddArcGrid::m_strJinShen = "6000*5";
float CCmdAddArcGrid::m_fAngle = 0.0f;
int CCmdAddArcGrid::m_nBasePtType = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSpanLimit = 100;
constexpr float kMarkHalf = 1200.0f;
/// Degrees: a start angle nearer zero is moved out to this on its own side, so an exact 0 never starts the fan.
constexpr float kLeastStartAngle = 0.0001f;

/// The point turned counter-clockwise by the angle (radians) about the origin.
void Turn(double angle, double& x, double& y) { widgetry::rotate_coordinate(-angle, x, y); }

// Fills the corners of a 2400 by 2400 square centred on the base point, counter-clockwise from the
// lower left. A null array means the caller wants no mark.
void MarkSquare(float bx, float by, CFPoint corners[4]) {
  if (corners == nullptr) return;
  corners[0] = CFPoint(bx - kMarkHalf, by - kMarkHalf, 0.0f);
  corners[1] = CFPoint(bx + kMarkHalf, by - kMarkHalf, 0.0f);
  corners[2] = CFPoint(bx + kMarkHalf, by + kMarkHalf, 0.0f);
  corners[3] = CFPoint(bx - kMarkHalf, by + kMarkHalf, 0.0f);
}

// An empty array gives 0, so GetInsPoint can be called before any spans have been parsed.
float Last(const CArray<float, float>& a) { return a.GetSize() > 0 ? a[a.GetSize() - 1] : 0.0f; }

/// Opens the bracket of the plate upkeep when the store holds plates. \return whether it was opened.
bool OpenBracket(CGridDataBase* db) {
  if (db == nullptr || db->GetGouJianCount(db->QueryMainGouJianType()) <= 0) return false;
  db->PrepareDPC();
  return true;
}

// Repeats the test of OpenBracket instead of using its result, so the two calls pair up as long as
// the count does not move between zero and non-zero in between.
void CloseBracket(CGridDataBase* db) {
  if (db != nullptr && db->GetGouJianCount(db->QueryMainGouJianType()) > 0) db->CompleteDPC();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The orthogonal grid

CCmdAddOrthoGrid::CCmdAddOrthoGrid(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_ptInsert(0.0f, 0.0f, 0.0f), m_dlg(nullptr), m_bInserted(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdAddOrthoGrid";
  m_nState = 0x20;
  // Asks for right button presses, which OnMouseNotify turns into a cancel.
  m_nMouseMask = DTM_RBUTTONDOWN;
  m_pRubberLine = nullptr;
  // The index is the value of m_nBasePtType and must keep the order of the cases in GetInsPoint:
  // lower left, lower right, upper right, upper left.
  m_strBaseName[0] = "左下";
  m_strBaseName[1] = "右下";
  m_strBaseName[2] = "右上";
  m_strBaseName[3] = "左上";
  // The dialog is a member of the command, so this back pointer stays valid for as long as the
  // dialog exists.
  m_dlg.m_pCmd = this;
}

CCmdAddOrthoGrid::~CCmdAddOrthoGrid() = default;

// Null when the store is not a grid store; OnComplete then adds nothing.
CGridDataBase* CCmdAddOrthoGrid::GetGridData() const { return dynamic_cast<CGridDataBase*>(m_pDataBase); }

// Returns the base point before rotation, while the mark corners come back already turned by
// angleDeg about the grid origin. Callers have to turn the returned point themselves. With xs
// ending at 30000 and ys at 12000, type 2 gives (30000, 12000).
CFPoint CCmdAddOrthoGrid::GetInsPoint(const FloatArray& xs, const FloatArray& ys, int baseType, int angleDeg,
                                      CFPoint corners[4]) {
  float bx = 0.0f, by = 0.0f;
  switch (baseType) {
    case 0:
      break;
    case 1:
      bx = Last(xs);
      break;
    case 2:
      bx = Last(xs);
      by = Last(ys);
      break;
    // Type 3, and any value outside 0 to 2, means the upper left corner.
    default:
      by = Last(ys);
      break;
  }
  MarkSquare(bx, by, corners);
  if (corners != nullptr) {
    const double a = angleDeg * kPi / 180.0;
    for (int i = 0; i < 4; ++i) {
      double x = corners[i].x, y = corners[i].y;
      Turn(a, x, y);
      corners[i] = CFPoint(static_cast<float>(x), static_cast<float>(y), 0.0f);
    }
  }
  return CFPoint(bx, by, 0.0f);
}

// A refused dialog or a bad span text ends the command by setting the view's state to DTS_CANCEL.
// On success m_arX and m_arY hold what both the preview and OnComplete read.
void CCmdAddOrthoGrid::OnPrepare() {
  if (m_dlg.DoModal() != IDOK) {
    if (m_pView != nullptr) m_pView->m_nState = DTS_CANCEL;
    AppendPromptText(kTextOrthoGridCancel);
    return;
  }
  // The arrays are used as positions along each axis, not as span widths: neighbouring entries
  // bound one span and the last entry is the full extent.
  if (!GetKuaData(m_strCX, m_arX, kSpanLimit) ||
      !GetKuaData(m_strCY, m_arY, kSpanLimit)) {
    AppendPromptText(kTextOrthoGridBadData);
    if (m_pView != nullptr) m_pView->m_nState = DTS_CANCEL;
    return;
  }
  SwitchRubberLine(new COrthoGridRubberLine, 0);
  SetPromptText(kTextGridPickPoint);
}

void CCmdAddOrthoGrid::OnComplete() {
  CGridDataBase* db = GetGridData();
  const double a = m_fAngle * kPi / 180.0;
  CFPoint corners[4];
  const CFPoint b = GetInsPoint(m_arX, m_arY, m_nBasePtType, static_cast<int>(m_fAngle), corners);
  // The base point is turned like the grid itself and then taken off the insertion point, so that
  // it lands exactly on the pick. Base (30000, 0) at 90 degrees turns to (0, 30000); a pick at
  // (1000, 1000) puts the grid origin at (1000, -29000).
  double bx = b.x, by = b.y;
  Turn(a, bx, by);
  const double ox = m_ptInsert.x - bx, oy = m_ptInsert.y - by;
  const int nX = static_cast<int>(m_arX.GetSize()), nY = static_cast<int>(m_arY.GetSize());
  // Each axis is stored as separate pieces between neighbouring crossings. Six positions each way
  // give 6 * 5 + 6 * 5 = 60 pieces.
  const int total = nX * (nY - 1) + nY * (nX - 1);
  int count = 0;
  // Turns both ends about the grid origin first and shifts them afterwards; the offset was worked
  // out for turned coordinates, so the order cannot be swapped. The values stay double until the
  // points are built.
  auto piece = [&](float x1, float y1, float x2, float y2) {
    double px = x1, py = y1, qx = x2, qy = y2;
    Turn(a, px, py);
    Turn(a, qx, qy);
    if (db != nullptr)
      db->AddNetLine(CFPoint(static_cast<float>(px + ox), static_cast<float>(py + oy), 0.0f),
                     CFPoint(static_cast<float>(qx + ox), static_cast<float>(qy + oy), 0.0f), 0, 0.0f);
    ++count;
    if (total > 0) ShowProgress(static_cast<int>(static_cast<double>(count) / total * 100.0));
  };
  if (db != nullptr) {
    OpenBracket(db);
    // Pieces along x, one row for each y position.
    for (int i = 0; i < nY; ++i)
      for (int j = 0; j + 1 < nX; ++j) piece(m_arX[j], m_arY[i], m_arX[j + 1], m_arY[i]);
    // Pieces along y, one column for each x position.
    for (int i = 0; i < nX; ++i)
      for (int j = 0; j + 1 < nY; ++j) piece(m_arX[i], m_arY[j], m_arX[i], m_arY[j + 1]);
    CloseBracket(db);
  }
  CDtWorkEx::OnComplete();
}

// One point completes the command. Other input leaves it waiting in the state it started with.
int CCmdAddOrthoGrid::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint != OBJ_POINT || object == nullptr) return 0x20;
  m_ptInsert = *static_cast<CFPoint*>(object);
  m_bInserted = 1;
  return DTS_COMPLETE;
}

UINT CCmdAddOrthoGrid::OnMouseNotify(UINT event, UINT /*nFlags*/, CFPoint /*pt*/) {
  return event == DTM_RBUTTONDOWN ? DTWORK_CANCEL : DTWORK_NOTHING;
}

int CCmdAddOrthoGrid::OnQueryState() {
  if (m_bInserted) return DTS_COMPLETE;
  SetPromptText(kTextGridQueryPoint);
  return 0x20;
}

// ---------------------------------------------------------------------------------------------------------
// The arc grid

CCmdAddArcGrid::CCmdAddArcGrid(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_ptInsert(0.0f, 0.0f, 0.0f), m_nInnerRadius(3600), m_dlg(nullptr), m_bInserted(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdAddArcGrid";
  m_nState = 0x20;
  m_nMouseMask = DTM_RBUTTONDOWN;
  m_pRubberLine = nullptr;
  // The index is the value of m_nBasePtType: first and last point of the inner arc, first and last
  // point of the outer arc, then the centre, which GetInsPoint handles in its default case.
  m_strBaseName[0] = "内弧逆时针第一点";
  m_strBaseName[1] = "内弧逆时针最后一点";
  m_strBaseName[2] = "外弧逆时针第一点";
  m_strBaseName[3] = "外弧逆时针最后一点";
  m_strBaseName[4] = "圆心";
  m_dlg.m_pCmd = this;
}

CCmdAddArcGrid::~CCmdAddArcGrid() = default;

CGridDataBase* CCmdAddArcGrid::GetGridData() const { return dynamic_cast<CGridDataBase*>(m_pDataBase); }

// Expects final values: degrees with the start angle added and radii with the inner radius added,
// as both callers prepare them. With degrees from 0 to 90 and radii from 3600 to 33600, type 1
// gives (0, 3600) and type 3 gives (0, 33600), relative to the centre. Any type outside 0 to 3
// gives the centre itself.
CFPoint CCmdAddArcGrid::GetInsPoint(const FloatArray& degrees, const FloatArray& radii, int baseType,
                                    CFPoint corners[4]) {
  const float first = degrees.GetSize() > 0 ? degrees[0] : 0.0f;
  const float last = Last(degrees);
  const float inner = radii.GetSize() > 0 ? radii[0] : 0.0f;
  const float outer = Last(radii);
  float r = 0.0f, a = 0.0f;
  switch (baseType) {
    case 0:
      r = inner, a = first;
      break;
    case 1:
      r = inner, a = last;
      break;
    case 2:
      r = outer, a = first;
      break;
    case 3:
      r = outer, a = last;
      break;
    default:
      break;
  }
  const double rad = a * kPi / 180.0;
  const float bx = static_cast<float>(r * std::cos(rad)), by = static_cast<float>(r * std::sin(rad));
  MarkSquare(bx, by, corners);
  return CFPoint(bx, by, 0.0f);
}

// Parses both texts into the member arrays and returns 1 if they can form a fan. The arrays are
// overwritten even when a later test fails.
int CCmdAddArcGrid::CheckData() {
  if (!GetKuaData(m_strDegrees, m_arDegree, kSpanLimit)) return 0;
  if (!GetKuaData(m_strJinShen, m_arDepth, kSpanLimit)) return 0;
  if (m_arDegree.GetSize() < 1 || m_arDepth.GetSize() < 1) return 0;
  // A full circle of exactly 360 degrees passes; anything wider would overlap itself. The size
  // test above must come first, because element 0 is read here.
  if (Last(m_arDegree) - m_arDegree[0] > 360.0f) return 0;
  for (int i = 0; i < m_arDegree.GetSize(); ++i)
    if (m_arDegree[i] < 0.0f) return 0;
  for (int i = 0; i < m_arDepth.GetSize(); ++i)
    if (m_arDepth[i] < 0.0f) return 0;
  return 1;
}

void CCmdAddArcGrid::OnPrepare() {
  if (m_dlg.DoModal() != IDOK) {
    AppendPromptText(kTextArcGridCancel);
    if (m_pView != nullptr) m_pView->m_nState = DTS_CANCEL;
    return;
  }
  if (CheckData() == 0) {
    AppendPromptText(kTextArcGridBadData);
    if (m_pView != nullptr) m_pView->m_nState = DTS_CANCEL;
    return;
  }
  SwitchRubberLine(new CArcGridRubberLine, 0);
  SetPromptText(kTextGridPickPoint);
}

void CCmdAddArcGrid::OnComplete() {
  CGridDataBase* db = GetGridData();
  // The start angle is normalised in place and kept for the next use.
  if (std::fabs(m_fAngle) < kLeastStartAngle) m_fAngle = m_fAngle < 0.0f ? -kLeastStartAngle : kLeastStartAngle;
  // One turn is added or taken off: -30 becomes 330 and 390 becomes 30.
  if (m_fAngle < 0.0f) m_fAngle += 360.0f;
  if (m_fAngle > 360.0f) m_fAngle -= 360.0f;
  // Shifts the member arrays in place from relative to final values, since GetInsPoint and the
  // loops below need real angles and radii. The end of the method takes the same offsets off
  // again.
  for (int i = 0; i < m_arDegree.GetSize(); ++i) m_arDegree[i] += m_fAngle;
  for (int i = 0; i < m_arDepth.GetSize(); ++i) m_arDepth[i] += static_cast<float>(m_nInnerRadius);
  CFPoint corners[4];
  const CFPoint b = GetInsPoint(m_arDegree, m_arDepth, m_nBasePtType, corners);
  // The centre is placed so that the chosen base point falls on the pick: base (0, 3600) and a
  // pick at (1000, 5000) give the centre (1000, 1400).
  const double cx = static_cast<double>(m_ptInsert.x) - b.x, cy = static_cast<double>(m_ptInsert.y) - b.y;
  const int nA = static_cast<int>(m_arDegree.GetSize()), nR = static_cast<int>(m_arDepth.GetSize());
  // Arc pieces plus radial pieces: 4 angles and 6 radii give 3 * 6 + 4 * 5 = 38.
  const int total = (nA - 1) * nR + nA * (nR - 1);
  int count = 0;
  auto progress = [&]() {
    ++count;
    if (total > 0) ShowProgress(count * 100 / total);
  };
  if (db != nullptr) {
    OpenBracket(db);
    const CFPoint c(static_cast<float>(cx), static_cast<float>(cy), 0.0f);
    // Every ring is cut at the axis angles, giving one arc for each pair of neighbouring angles.
    for (int i = 0; i + 1 < nA; ++i) {
      for (int j = 0; j < nR; ++j) {
        // With an inner radius of 0 the first ring can shrink to the centre, where there is no arc
        // to add; the radial lines still start from that point.
        if (m_arDepth[j] < 0.001f) continue;
        db->AddArc(c, m_arDepth[j], m_arDegree[i], m_arDegree[i + 1]);
        progress();
      }
    }
    // Radial axes, one piece between each pair of neighbouring radii.
    for (int i = 0; i < nA; ++i) {
      const double rad = m_arDegree[i] * kPi / 180.0, co = std::cos(rad), si = std::sin(rad);
      for (int j = 0; j + 1 < nR; ++j) {
        db->AddNetLine(CFPoint(static_cast<float>(cx + m_arDepth[j] * co), static_cast<float>(cy + m_arDepth[j] * si),
                               0.0f),
                       CFPoint(static_cast<float>(cx + m_arDepth[j + 1] * co),
                               static_cast<float>(cy + m_arDepth[j + 1] * si), 0.0f),
                       0, 0.0f);
        progress();
      }
    }
    CloseBracket(db);
  }
  // Undoes the shift made above. The preview adds the start angle and inner radius itself, so
  // arrays left shifted would have both counted twice.
  for (int i = 0; i < m_arDepth.GetSize(); ++i) m_arDepth[i] -= static_cast<float>(m_nInnerRadius);
  for (int i = 0; i < m_arDegree.GetSize(); ++i) m_arDegree[i] -= m_fAngle;
  CDtWorkEx::OnComplete();
}

int CCmdAddArcGrid::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint != OBJ_POINT || object == nullptr) return 0x20;
  m_ptInsert = *static_cast<CFPoint*>(object);
  m_bInserted = 1;
  return DTS_COMPLETE;
}

UINT CCmdAddArcGrid::OnMouseNotify(UINT event, UINT /*nFlags*/, CFPoint /*pt*/) {
  return event == DTM_RBUTTONDOWN ? DTWORK_CANCEL : DTWORK_NOTHING;
}

int CCmdAddArcGrid::OnQueryState() {
  if (m_bInserted) return DTS_COMPLETE;
  SetPromptText(kTextGridQueryPoint);
  return 0x20;
}

// ---------------------------------------------------------------------------------------------------------
// Previews

COrthoGridRubberLine::~COrthoGridRubberLine() = default;

// Repeats the geometry of OnComplete with the view's current point in place of the pick. Returns 1
// if at least one piece was drawn, otherwise 0.
int COrthoGridRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  auto* cmd = dynamic_cast<CCmdAddOrthoGrid*>(m_pWork);
  if (cmd == nullptr || pView == nullptr) return 0;
  const double a = CCmdAddOrthoGrid::m_fAngle * kPi / 180.0;
  CFPoint corners[4];
  const CFPoint b = CCmdAddOrthoGrid::GetInsPoint(cmd->m_arX, cmd->m_arY, CCmdAddOrthoGrid::m_nBasePtType,
                                                  static_cast<int>(CCmdAddOrthoGrid::m_fAngle), corners);
  double bx = b.x, by = b.y;
  Turn(a, bx, by);
  // Overwrites the command's insertion point with the turned base point. OnComplete reads the same
  // field, so the pick has to be stored by OnGetObject after the last preview draw.
  cmd->m_ptInsert = CFPoint(static_cast<float>(bx), static_cast<float>(by), 0.0f);
  const double ox = pView->m_ptCur.x - bx, oy = pView->m_ptCur.y - by;
  const CFCoor& coor = pView->m_coor;
  int drawn = 0;
  auto piece = [&](float x1, float y1, float x2, float y2) {
    double px = x1, py = y1, qx = x2, qy = y2;
    Turn(a, px, py);
    Turn(a, qx, qy);
    dc.MoveTo(coor.FPtoDP(CFPoint(static_cast<float>(px + ox), static_cast<float>(py + oy), 0.0f)));
    dc.LineTo(coor.FPtoDP(CFPoint(static_cast<float>(qx + ox), static_cast<float>(qy + oy), 0.0f)));
    ++drawn;
  };
  const int nX = static_cast<int>(cmd->m_arX.GetSize()), nY = static_cast<int>(cmd->m_arY.GetSize());
  for (int i = 0; i < nY; ++i)
    for (int j = 0; j + 1 < nX; ++j) piece(cmd->m_arX[j], cmd->m_arY[i], cmd->m_arX[j + 1], cmd->m_arY[i]);
  for (int i = 0; i < nX; ++i)
    for (int j = 0; j + 1 < nY; ++j) piece(cmd->m_arX[i], cmd->m_arY[j], cmd->m_arX[i], cmd->m_arY[j + 1]);
  return drawn > 0 ? 1 : 0;
}

CArcGridRubberLine::~CArcGridRubberLine() = default;

int CArcGridRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  auto* cmd = dynamic_cast<CCmdAddArcGrid*>(m_pWork);
  if (cmd == nullptr || pView == nullptr) return 0;
  // Works on shifted copies, unlike OnComplete, so a redraw leaves the command's arrays as they
  // were.
  CArray<float, float> degrees, radii;
  for (int i = 0; i < cmd->m_arDegree.GetSize(); ++i) degrees.Add(cmd->m_arDegree[i] + CCmdAddArcGrid::m_fAngle);
  for (int i = 0; i < cmd->m_arDepth.GetSize(); ++i)
    radii.Add(cmd->m_arDepth[i] + static_cast<float>(cmd->m_nInnerRadius));
  // Guards the reads of the first and last elements below.
  if (degrees.GetSize() == 0 || radii.GetSize() == 0) return 0;
  CFPoint corners[4];
  const CFPoint b = CCmdAddArcGrid::GetInsPoint(degrees, radii, CCmdAddArcGrid::m_nBasePtType, corners);
  const double cx = static_cast<double>(pView->m_ptCur.x) - b.x, cy = static_cast<double>(pView->m_ptCur.y) - b.y;
  const CFCoor& coor = pView->m_coor;
  const CPoint centre = coor.FPtoDP(CFPoint(static_cast<float>(cx), static_cast<float>(cy), 0.0f));
  const float a0 = degrees[0], a1 = degrees[degrees.GetSize() - 1];
  const double r0 = a0 * kPi / 180.0;
  int drawn = 0;
  for (int i = 0; i < radii.GetSize(); ++i) {
    const double r = radii[i];
    // AngleArc first draws a line from the current position to the start of its arc; moving there
    // beforehand keeps that line from showing.
    dc.MoveTo(coor.FPtoDP(
        CFPoint(static_cast<float>(cx + r * std::cos(r0)), static_cast<float>(cy + r * std::sin(r0)), 0.0f)));
    // The last two arguments are the start angle and the sweep in degrees, so a whole ring is
    // drawn in one call, not piece by piece as it is stored.
    dc.AngleArc(centre.x, centre.y, coor.FPtoDP(r), a0, a1 - a0);
    ++drawn;
  }
  const double rFirst = radii[0], rLast = radii[radii.GetSize() - 1];
  // Each radial axis is a single line from the first radius to the last.
  for (int i = 0; i < degrees.GetSize(); ++i) {
    const double ra = degrees[i] * kPi / 180.0, co = std::cos(ra), si = std::sin(ra);
    dc.MoveTo(coor.FPtoDP(CFPoint(static_cast<float>(cx + rFirst * co), static_cast<float>(cy + rFirst * si), 0.0f)));
    dc.LineTo(coor.FPtoDP(CFPoint(static_cast<float>(cx + rLast * co), static_cast<float>(cy + rLast * si), 0.0f)));
    ++drawn;
  }
  return drawn > 0 ? 1 : 0;
}
