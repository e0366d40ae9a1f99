// The command base: defaults of the protocol operations, starting a command on its view, and the saved
// state record of the view's command stack.
#include "draftkit/view/dt_work_ex.h"

#include "draftkit/services/frame_services.h"
#include "draftkit/view/rubber_line.h"
#include "draftkit/view/view_kernel.h"
#include "platform/ui/dc.h"

// The constructor copies this value, so a command built while it is null keeps a null cursor even
// if it is set later.
HCURSOR g_hCursorNull = nullptr;

// The three ranges never overlap: Ctrl+F3 gives 3, Shift+F3 gives 12 + 3 = 15 and plain F3 gives
// 24 + 3 = 27.
UINT FunctionKeyCode(int fn, int shift, int ctrl) {
  if (fn < 1 || fn > 12 || (shift && ctrl)) return 0;
  if (ctrl) return static_cast<UINT>(fn);
  if (shift) return static_cast<UINT>(12 + fn);
  return static_cast<UINT>(24 + fn);
}

namespace {

const char* const kCommandPrompt = "命令: ";

}  // namespace

CDtWorkEx::CDtWorkEx()
    : m_pView(nullptr),
      m_pDataBase(nullptr),
      m_nState(DTS_WANTPOINT),
      m_nSelectMethod(-1),
      m_byFilter(0),
      m_pRubberLine(nullptr),
      m_nMouseMask(0),
      m_hCursor(g_hCursorNull),
      m_bRepeat(0),
      m_bNeedSelect(0),
      m_bEchoPrompt(1),
      m_bEchoOnComplete(0),
      m_bQuietCancel(0),
      m_bCompleting(0),
      m_pWaitingWork(nullptr) {}

// A command that never got a view reports to the global frame instead. The echo flag read here is
// the one OnComplete or OnCancel left behind.
CDtWorkEx::~CDtWorkEx() {
  delete m_pRubberLine;
  m_pRubberLine = nullptr;
  CTqFrameServices* frame = m_pView != nullptr ? m_pView->GetFrame() : g_pFrame;
  if (frame != nullptr) {
    // Committing the current prompt moves it into the history.
    if (m_bEchoPrompt == 1) frame->SetPromptText(frame->GetCurrentPrompt());
    frame->RestoreParaPrompt();
  }
  // The window may already be gone while the view object still exists, so the handle is checked
  // before repainting.
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) m_pView->InvalidateView(1);
}

// Without a selection need, the command's state is packed into a stack item and passed to the
// view's SwitchState. Otherwise the command parks itself in the first selection method and starts
// that one in its place.
void CDtWorkEx::Run() {
  if (m_pView == nullptr) return;
  if (m_bNeedSelect == 0) {
    COperStackItem item;
    item.m_pWork = this;
    item.m_bBusy = 1;
    item.m_nState = m_nState;
    item.m_nSelectMethod = m_nSelectMethod;
    item.m_nMessage = WM_DTVIEW_WORK;
    item.m_nPoints = 0;
    item.m_byFilter = m_byFilter;
    item.m_arTypes.Copy(m_arTypes);
    if (m_nState == DTS_NESTED) m_pView->m_bKeepSelection = 1;
    if (IsSelectCommand()) {
      // The prompt is not appended while the current command is itself one that needs a selection.
      CDtWorkEx* cur = m_pView->GetCurWork();
      if (cur == nullptr || cur->m_bNeedSelect == 0) AppendPromptText(m_strPrompt);
    } else {
      SetPromptText(m_strPrompt);
    }
    m_pView->SwitchState(item, DTWORK_PREPARE);
    return;
  }
  m_nSelectMethod = 0;
  CDtWorkEx* select = m_pView->m_pSelect[0];
  if (select == nullptr) return;
  // One slot holds the waiting command, so a different earlier occupant is deleted here. The
  // comparison with this keeps a command that is run twice from deleting itself.
  if (select->m_pWaitingWork != nullptr && select->m_pWaitingWork != this) {
    delete select->m_pWaitingWork;
    select->m_pWaitingWork = nullptr;
  }
  // The prompt goes out before the selection command runs, so whatever that command appends comes
  // after it.
  SetPromptText(m_strPrompt);
  select->m_pWaitingWork = this;
  select->m_byFilter = m_byFilter;
  select->m_arTypes.Copy(m_arTypes);
  select->Run();
}

void CDtWorkEx::OnComplete() {
  CTqFrameServices* frame = m_pView != nullptr ? m_pView->GetFrame() : g_pFrame;
  if (frame != nullptr) frame->ShutDownProgress();
  // The destructor reads this flag later: 0 drops the prompt, 1 commits it to the history.
  m_bEchoPrompt = m_bEchoOnComplete ? 1 : 0;
}

void CDtWorkEx::OnCancel() {
  CTqFrameServices* frame = m_pView != nullptr ? m_pView->GetFrame() : g_pFrame;
  if (frame != nullptr) frame->SetParaPrompt(kCommandPrompt);
  m_bEchoPrompt = 1;
}

void CDtWorkEx::DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) {
  const CPoint p = view->m_coor.FPtoDP(pt);
  CRect rc;
  view->GetClientRect(&rc);
  dc->MoveTo(0, p.y);
  // LineTo leaves out its end point, so ending at rc.right still covers the last pixel column.
  dc->LineTo(rc.right, p.y);
  dc->MoveTo(p.x, 0);
  dc->LineTo(p.x, rc.bottom);
}

void CDtWorkEx::SetPromptText(CString text) {
  m_strPrompt = text;
  CTqFrameServices* frame = m_pView != nullptr ? m_pView->GetFrame() : g_pFrame;
  if (frame != nullptr) frame->SetPromptText(text);
}

void CDtWorkEx::AppendPromptText(CString text) {
  text.Trim();
  if (text.IsEmpty()) return;
  CTqFrameServices* frame = m_pView != nullptr ? m_pView->GetFrame() : g_pFrame;
  if (frame != nullptr) frame->AppendPromptText(text);
}

void CDtWorkEx::SwitchRubberLine(CRubberLine* line, int bDraw) {
  // Passing the current preview again must not delete it, since the pointer is stored and used
  // below.
  if (m_pRubberLine != line) delete m_pRubberLine;
  m_pRubberLine = line;
  if (line == nullptr) return;
  line->m_pWork = this;
  if (bDraw == 1 && m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) {
    CClientDC dc(m_pView);
    m_pView->DrawRubberLine(&dc);
  }
}

void CDtWorkEx::ShowProgress(int pos) {
  CTqFrameServices* frame = m_pView != nullptr ? m_pView->GetFrame() : g_pFrame;
  if (frame != nullptr) frame->ShowProgress(pos);
}

COperStackItem::COperStackItem()
    : m_pWork(nullptr),
      m_bBusy(0),
      m_nState(0),
      m_nSelectMethod(0),
      m_nMessage(WM_DTVIEW_IDLE),
      m_nPoints(0),
      m_byFilter(0) {}

COperStackItem::COperStackItem(const COperStackItem& other) : COperStackItem() { *this = other; }

COperStackItem& COperStackItem::operator=(const COperStackItem& other) {
  if (this == &other) return *this;
  m_pWork = other.m_pWork;
  m_bBusy = other.m_bBusy;
  m_nState = other.m_nState;
  m_nSelectMethod = other.m_nSelectMethod;
  m_nMessage = other.m_nMessage;
  // The count is clamped to the array size before the loop uses it: -5 becomes 0 and 400 becomes
  // 300. Points past the count keep their old values.
  m_nPoints = other.m_nPoints < 0 ? 0 : (other.m_nPoints > kMaxInputPoints ? kMaxInputPoints : other.m_nPoints);
  for (int i = 0; i < m_nPoints; ++i) m_ptInput[i] = other.m_ptInput[i];
  m_byFilter = other.m_byFilter;
  m_arTypes.Copy(other.m_arTypes);
  return *this;
}
