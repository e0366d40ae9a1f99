// Measuring a segment's direction and length, and moving texts.
#include "draftkit/commands/measure_commands.h"

#include "draftkit/commands/net_commands.h"
#include "draftkit/services/frame_services.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/gj_text.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/view/rubber_line.h"
#include "draftkit/view/view_kernel.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/wnd.h"
#include "widgetry/planar_functions.h"

// Measures the angle or the distance between two picked points, and moves selected texts by the
// vector between two points. All three commands collect their points through TakePoint, where a
// count kept in the command tells whether the next point is the start or the end; the second point
// completes the command. The measurements then put their result into the prompt, and the distance
// command can also post it to the frame window. The move command first needs a selection and only
// then asks for points.
const char* const kTextPickStart = "请选择起点";
const char* const kTextPickEnd = "请选择终点";
const char* const kTextMeasuredAngle = "测量角度为%.2f度";
// Takes three doubles in this order: length, X part, Y part. CString::Format does not check them,
// so the text and the call in OnComplete must change together.
const char* const kTextMeasuredDist = "测量距离为%.3f米, X方向:%.3f米, Y方向:%.3f米";
const char* const kTextPickTexts = "请要移动的文字";

// The posted message carries the addresses of these two points and is handled later, when the
// command object may be gone, so they have to outlive it. The next distance measurement overwrites
// them.
CFPoint g_ptMeasureStart;
CFPoint g_ptMeasureEnd;

namespace {

// Stores a copy of the point, so the caller's object need not live on. A null object changes
// nothing and asks again. The count goes from 0 to 1 with the start and to 2 with the end.
int TakePoint(CDtWorkEx* cmd, void* object, CFPoint& start, CFPoint& end, int& count) {
  if (object == nullptr) return DTS_WANTPOINT;
  const CFPoint& p = *static_cast<CFPoint*>(object);
  if (count == 0) {
    start = p;
    count = 1;
    cmd->SetPromptText(kTextPickEnd);
    return DTS_WANTPOINT;
  }
  end = p;
  ++count;
  return DTS_COMPLETE;
}

// Works out the state from the count alone and sets the matching prompt again, so it can be asked
// repeatedly without moving the command on.
int QueryTwoPoints(CDtWorkEx* cmd, int count) {
  if (count == 0) {
    cmd->SetPromptText(kTextPickStart);
    return DTS_WANTPOINT;
  }
  if (count == 1) {
    cmd->SetPromptText(kTextPickEnd);
    return DTS_WANTPOINT;
  }
  return DTS_COMPLETE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Angle

CCmdMeasureAngle::CCmdMeasureAngle(CGridDataBase* pDataBase, CTqViewMgr* pView) : m_nCount(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdMeasureAngle";
  m_strPrompt = kTextPickStart;
  m_nState = DTS_WANTPOINT;
  SwitchRubberLine(new CLineRubberLine, 0);
}

CCmdMeasureAngle::~CCmdMeasureAngle() = default;

int CCmdMeasureAngle::OnGetObject(OBJECT_HINT /*hint*/, void* object) {
  return TakePoint(this, object, m_ptStart, m_ptEnd, m_nCount);
}

int CCmdMeasureAngle::OnQueryState() { return QueryTwoPoints(this, m_nCount); }

void CCmdMeasureAngle::OnComplete() {
  // With fewer than two points there is nothing to report, and only the base completion runs.
  if (m_nCount >= 2) {
    CString text;
    text.Format(kTextMeasuredAngle,
                widgetry::get_line_angle(m_ptStart.x, m_ptStart.y, m_ptEnd.x, m_ptEnd.y) * 180.0 / 3.1415927);
    SetPromptText(text);
  }
  CDtWorkEx::OnComplete();
  if (m_nCount >= 2) m_bEchoPrompt = 1;  // the result stays as a history line
}

// ---------------------------------------------------------------------------------------------------------
// Distance

CCmdMeasureDist::CCmdMeasureDist(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_nCount(0), m_nCompleteMsg(0), m_nCancelMsg(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdMeasureDist";
  m_strPrompt = kTextPickStart;
  m_nState = DTS_WANTPOINT;
  SwitchRubberLine(new CLineRubberLine, 0);
}

CCmdMeasureDist::~CCmdMeasureDist() = default;

int CCmdMeasureDist::OnGetObject(OBJECT_HINT /*hint*/, void* object) {
  return TakePoint(this, object, m_ptStart, m_ptEnd, m_nCount);
}

int CCmdMeasureDist::OnQueryState() { return QueryTwoPoints(this, m_nCount); }

void CCmdMeasureDist::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  // A message number of 0 means that nobody wants the message. Both numbers start at 0, so nothing
  // is posted until they are set.
  if (message == 0 || m_pDataBase == nullptr) return;
  // The store's owner is the frame; a frame that is a window receives the message.
  auto* window = dynamic_cast<CWnd*>(m_pDataBase->m_pFrame);
  if (window != nullptr && window->GetSafeHwnd() != nullptr) window->PostMessage(message, wParam, lParam);
}

void CCmdMeasureDist::OnComplete() {
  if (m_nCount >= 2) {
    // The length and its two parts are all shown in the coordinate factor's unit, so they agree.
    const double f = g_cTqProfile.m_dCoorScale;
    const double dist = widgetry::get_dist(m_ptStart.x, m_ptStart.y, m_ptEnd.x, m_ptEnd.y);
    CString text;
    // With a factor of 1, going from (0, 0) to (3000, -4000) shows 5.000, 3.000 and -4.000: the
    // parts keep their sign. The casts make the subtraction run in double.
    text.Format(kTextMeasuredDist, dist * f / 1000.0, (static_cast<double>(m_ptEnd.x) - m_ptStart.x) * f / 1000.0,
                (static_cast<double>(m_ptEnd.y) - m_ptStart.y) * f / 1000.0);
    SetPromptText(text);
    // The globals must be filled before the post, since the receiver reads the points through
    // them.
    g_ptMeasureStart = m_ptStart;
    g_ptMeasureEnd = m_ptEnd;
    Post(m_nCompleteMsg, reinterpret_cast<WPARAM>(&g_ptMeasureStart), reinterpret_cast<LPARAM>(&g_ptMeasureEnd));
  }
  CDtWorkEx::OnComplete();
  if (m_nCount >= 2) m_bEchoPrompt = 1;  // the result stays as a history line
}

void CCmdMeasureDist::OnCancel() {
  // The flag lets the cancel message go out once even if cancelling is requested again; the base
  // call runs each time.
  if (!m_bCancelPosted) {
    m_bCancelPosted = 1;
    Post(m_nCancelMsg, 0, 0);
  }
  CDtWorkEx::OnCancel();
}

// ---------------------------------------------------------------------------------------------------------
// Moving texts

CCmdMoveText::CCmdMoveText(CGridDataBase* pDataBase, CTqViewMgr* pView) : m_nCount(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdMoveText";
  m_strPrompt = kTextPickTexts;
  // Starts with a nested selection, limited to texts by the filter, which matches what
  // OnQueryState returns while m_arTexts is empty.
  m_nState = DTS_NESTED;
  m_nSelectMethod = 1;
  m_byFilter = CGjText::kType;
}

// Drops only the pointers; the texts themselves are not deleted here.
CCmdMoveText::~CCmdMoveText() { m_arTexts.RemoveAll(); }

int CCmdMoveText::OnGetObject(OBJECT_HINT hint, void* object) {
  // The selection arrives first and as a list, the two points later through the same method. A
  // null or empty list cancels the command. The rubber line is set only now, because before the
  // selection there is no point to draw from.
  if (hint == OBJ_SELLIST) {
    auto* list = static_cast<CList<CGouJianEx*, CGouJianEx*>*>(object);
    if (list == nullptr || list->IsEmpty()) return DTS_CANCEL;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) m_arTexts.Add(list->GetNext(pos));
    SwitchRubberLine(new CLineRubberLine, 1);
    return OnQueryState();
  }
  return TakePoint(this, object, m_ptBase, m_ptTarget, m_nCount);
}

// Depends on the selection only. The end of the command is reported by TakePoint when the second
// point arrives.
int CCmdMoveText::OnQueryState() { return m_arTexts.GetSize() > 0 ? DTS_WANTPOINT : DTS_NESTED; }

void CCmdMoveText::OnComplete() {
  if (m_nCount < 2 || m_pDataBase == nullptr) {
    SetPromptText(kTextOperationCancelled);
    return;
  }
  // The shift is the same for each text: from (1000, 2000) to (1500, 1800) it is +500 and -200.
  const float dx = m_ptTarget.x - m_ptBase.x, dy = m_ptTarget.y - m_ptBase.y;
  for (int i = 0; i < m_arTexts.GetSize(); ++i) {
    auto* old = dynamic_cast<CGjText*>(m_arTexts[i]);
    // The list holds base class pointers, so an element that is not a text is skipped and stays
    // where it is.
    if (old == nullptr) continue;
    auto* moved = new CGjText;
    // A text is moved by replacing it with a shifted copy that gets a new id, while the key is
    // carried over. The number is the low 24 bits of that id, so 0x05000012 gives 0x12.
    moved->m_dwGouJianID = m_pDataBase->GetNextID(CGjText::kType);
    moved->m_byteStatus = 0;
    moved->m_dwGouJianNO = moved->m_dwGouJianID & 0xFFFFFFu;
    moved->m_dwKey = old->m_dwKey;
    moved->m_fX = old->m_fX + dx;
    moved->m_fY = old->m_fY + dy;
    moved->m_fHeightOrg = old->m_fHeightOrg;
    moved->m_fHeight = old->m_fHeight;
    moved->m_fAngle = old->m_fAngle;
    moved->m_strText = old->m_strText;
    moved->m_crColor = old->m_crColor;
    // Everything needed from the old text has been copied by now, and it is not touched after this
    // call.
    m_pDataBase->DeleteGouJian(old);
    // A copy the store refuses still belongs to this method, so it is freed here.
    if (!m_pDataBase->AddGouJian(moved)) delete moved;
  }
  CDtWorkEx::OnComplete();
}
