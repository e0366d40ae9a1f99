// The arc net line commands and the sector preview.
#include "draftkit/commands/arc_commands.h"

#include <cmath>
#include <cstdlib>

#include "draftkit/commands/net_command_support.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/view/view_kernel.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/dc.h"
#include "widgetry/planar_functions.h"

// Turns a series of clicks and typed values into one arc net line in a grid store. Both commands
// work step by step: OnGetObject takes one input, advances the step fields, sets the next prompt
// and returns the kind of input wanted next, until it returns DTS_COMPLETE. OnQueryState reads the
// same fields to restore the prompt of the current step. OnComplete checks that the data are
// complete and adds the arc between OpenPlateBracket and ClosePlateBracket. The sector preview
// reads centre, radius and first angle straight from the running command.
const char* const kTextArcCentre = "请用鼠标点击或输入圆心坐标";
const char* const kTextArcStartOrRadius = "请用鼠标点击或输入开始点坐标, 或输入半径";
const char* const kTextArcSecondAngle = "请输入夹角或用鼠标点击确定第二角";
const char* const kTextArcFirstAngle = "请输入夹角或用鼠标点一点确定第一角度";
const char* const kTextArcNthPoint = "请用鼠标点击或输入第%d点坐标";
const char* const kTextArcMissing = "*圆弧参数不够, 操作取消*";
const char* const kTextArc3PFirst = "请用鼠标点击或输入第1点坐标";
const char* const kTextArc3PSecond = "请用鼠标点击或输入第2点坐标";
const char* const kTextArc3PMiddle = "请用鼠标点击或输入中间点坐标";
const char* const kTextArc3PMissing = "*参数不够,操作取消*";

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr UINT kPointOrText = DTS_WANTPOINT | DTS_WANTTEXT;

// Yields null when the store is not a grid store; both OnComplete methods then take their failure
// branch.
CGridDataBase* Grid(CTqDataBase* db) { return dynamic_cast<CGridDataBase*>(db); }

// Maps a null object to an empty string, so callers can test the first character or call atof
// without a null check.
const char* Text(void* object) { return object != nullptr ? static_cast<const char*>(object) : ""; }

double Degrees(const CFPoint& from, const CFPoint& to) {
  return widgetry::get_line_angle(from.x, from.y, to.x, to.y) * 180.0 / kPi;
}

}  // namespace

CCmdAddArc::CCmdAddArc(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_ptCenter(0.0f, 0.0f, 0.0f), m_fRadius(0.0f), m_fAngles{0.0f, 0.0f}, m_bCenter(0), m_bRadius(0), m_nAngles(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdAddArc";
  m_strPrompt = kTextArcCentre;
  m_nState = DTS_WANTPOINT;
}

CCmdAddArc::~CCmdAddArc() = default;

// The steps are centre, radius, then angles, told apart by m_bCenter, m_bRadius and m_nAngles. A
// clicked start point settles the radius and the first angle together, so one more input completes
// the arc; a typed radius leaves both angles to be given.
int CCmdAddArc::OnGetObject(OBJECT_HINT hint, void* object) {
  if (!m_bCenter) {
    if (hint != OBJ_POINT || object == nullptr) return OnQueryState();
    m_ptCenter = *static_cast<CFPoint*>(object);
    SetPromptText(kTextArcStartOrRadius);
    m_bCenter = 1;
    SwitchRubberLine(new CLineRubberLine, 1);
    return kPointOrText;
  }
  if (!m_bRadius) {
    SwitchRubberLine(new CPieRubberLineEx, 1);
    if (hint == OBJ_POINT && object != nullptr) {
      const CFPoint& p = *static_cast<CFPoint*>(object);
      // With the centre at (0, 0), a click at (0, 3000) gives radius 3000 and first angle 90.
      m_fRadius = static_cast<float>(widgetry::get_dist(m_ptCenter.x, m_ptCenter.y, p.x, p.y));
      m_fAngles[m_nAngles++] = static_cast<float>(Degrees(m_ptCenter, p));
      m_bRadius = 1;
      SetPromptText(kTextArcSecondAngle);
      return kPointOrText;
    }
    if (hint == OBJ_TEXT) {
      if (Text(object)[0] == '\0') return OnQueryState();
      m_fRadius = static_cast<float>(std::atof(Text(object)));
      m_bRadius = 1;
      // Slides the view's current point along its direction from the centre onto the typed circle:
      // with centre (0, 0), point (0, 500) and radius 2000 it moves to (0, 2000).
      if (m_pView != nullptr) {
        const double a = widgetry::get_line_angle(m_ptCenter.x, m_ptCenter.y, m_pView->m_ptCur.x, m_pView->m_ptCur.y);
        m_pView->m_ptCur.x = static_cast<float>(m_ptCenter.x + m_fRadius * std::cos(a));
        m_pView->m_ptCur.y = static_cast<float>(m_ptCenter.y + m_fRadius * std::sin(a));
      }
      SetPromptText(kTextArcFirstAngle);
      return kPointOrText;
    }
    return kPointOrText;
  }
  if (m_nAngles < 2) {
    if (hint == OBJ_TEXT) {
      if (Text(object)[0] == '\0') return OnQueryState();
      // A typed angle is stored as a direction in degrees, just like a clicked one; it is not
      // added to the first angle.
      m_fAngles[m_nAngles++] = static_cast<float>(std::atof(Text(object)));
    } else if (hint == OBJ_POINT && object != nullptr) {
      m_fAngles[m_nAngles++] = static_cast<float>(Degrees(m_ptCenter, *static_cast<CFPoint*>(object)));
    } else {
      return kPointOrText;
    }
    if (m_nAngles == 2) return DTS_COMPLETE;
    CString prompt;
    prompt.Format(kTextArcNthPoint, m_nAngles + 1);
    SetPromptText(prompt);
    return kPointOrText;
  }
  return kPointOrText;
}

int CCmdAddArc::OnQueryState() {
  if (!m_bCenter) {
    SetPromptText(kTextArcCentre);
    return DTS_WANTPOINT;
  }
  if (!m_bRadius) {
    SetPromptText(kTextArcStartOrRadius);
    return kPointOrText;
  }
  if (m_nAngles > 1) return DTS_COMPLETE;
  CString prompt;
  prompt.Format(kTextArcNthPoint, m_nAngles + 1);
  SetPromptText(prompt);
  return kPointOrText;
}

void CCmdAddArc::OnComplete() {
  CGridDataBase* db = Grid(m_pDataBase);
  if (m_bCenter && m_bRadius && m_nAngles >= 2 && db != nullptr) {
    float first = m_fAngles[0], second = m_fAngles[1];
    // Keeps the sweep counter-clockwise across 0 degrees: 350 and 10 become 350 and 370, an arc of
    // 20 degrees.
    if (second < first) second += 360.0f;
    netcmd::OpenPlateBracket(db);
    db->AddArc(CFPoint(m_ptCenter.x, m_ptCenter.y, 0.0f), m_fRadius, first, second);
    netcmd::ClosePlateBracket(db);
    CDtWorkEx::OnComplete();
    return;
  }
  SetPromptText(kTextArcMissing);
  CDtWorkEx::OnComplete();
  m_bEchoPrompt = 1;  // the message stays as a history line
}

CPieRubberLineEx::~CPieRubberLineEx() = default;

// Draws nothing until the first angle is known, which after a typed radius takes one more input.
// The current point need not lie on the circle: Arc takes just its direction from the centre,
// while the second straight line runs to the point itself.
int CPieRubberLineEx::DrawRange(CTqViewKernel* pView, CDC& dc, int /*nMode*/) {
  auto* cmd = dynamic_cast<CCmdAddArc*>(m_pWork);
  if (cmd == nullptr || cmd->m_nAngles < 1) return 1;
  const CFCoor& coor = pView->m_coor;
  const int r = coor.FPtoDP(static_cast<double>(cmd->m_fRadius));
  const CPoint c = coor.FPtoDP(cmd->m_ptCenter);
  const double a = cmd->m_fAngles[0] * kPi / 180.0;
  const CPoint start = coor.FPtoDP(CFPoint(static_cast<float>(cmd->m_ptCenter.x + cmd->m_fRadius * std::cos(a)),
                                           static_cast<float>(cmd->m_ptCenter.y + cmd->m_fRadius * std::sin(a)), 0.0f));
  const CPoint end = coor.FPtoDP(pView->m_ptCur);
  // GDI leaves out the right and bottom edges of a bounding rectangle, hence the extra 1.
  const CRect box(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
  dc.Arc(&box, start, end);
  dc.MoveTo(c);
  dc.LineTo(start);
  dc.MoveTo(c);
  dc.LineTo(end);
  return 1;
}

CCmdAddArcBy3P::CCmdAddArcBy3P(CGridDataBase* pDataBase, CTqViewMgr* pView) : m_nArcPoints(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdAddArcBy3P";
  m_strPrompt = kTextArc3PFirst;
  m_nState = DTS_WANTPOINT;
  m_strStepPrompt[0] = kTextArc3PFirst;
  m_strStepPrompt[1] = kTextArc3PSecond;
  m_strStepPrompt[2] = kTextArc3PMiddle;
  SwitchRubberLine(new CLineRubberLine, 0);
}

CCmdAddArcBy3P::~CCmdAddArcBy3P() = default;

int CCmdAddArcBy3P::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint != OBJ_POINT || object == nullptr || m_nArcPoints >= 3) return m_nArcPoints >= 3 ? DTS_COMPLETE : DTS_WANTPOINT;
  // The prompt is chosen before m_nArcPoints goes up, so index + 1 names the next step; the third
  // point has no prompt to follow it.
  if (m_nArcPoints < 2) SetPromptText(m_strStepPrompt[m_nArcPoints + 1]);
  m_ptArc[m_nArcPoints++] = *static_cast<CFPoint*>(object);
  if (m_nArcPoints == 2) SwitchRubberLine(new CArcRubberLine, 1);
  return m_nArcPoints == 3 ? DTS_COMPLETE : DTS_WANTPOINT;
}

int CCmdAddArcBy3P::OnQueryState() {
  SetPromptText(m_strStepPrompt[m_nArcPoints]);
  return DTS_WANTPOINT;
}

void CCmdAddArcBy3P::OnComplete() {
  CGridDataBase* db = Grid(m_pDataBase);
  if (m_nArcPoints == 3 && db != nullptr) {
    netcmd::OpenPlateBracket(db);
    // Order matters: the two ends come first and the point between them last, matching the step
    // prompts. The z values are set to 0.
    db->AddArc(CFPoint(m_ptArc[0].x, m_ptArc[0].y, 0.0f), CFPoint(m_ptArc[1].x, m_ptArc[1].y, 0.0f),
               CFPoint(m_ptArc[2].x, m_ptArc[2].y, 0.0f));
    netcmd::ClosePlateBracket(db);
    CDtWorkEx::OnComplete();
    return;
  }
  SetPromptText(kTextArc3PMissing);
  CDtWorkEx::OnComplete();
  m_bEchoPrompt = 1;  // the message stays as a history line
}
