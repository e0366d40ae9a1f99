// The drawing view kernel: command stack and state machine, point input and snapping, base map and XOR
// overlays, hit testing and the wheel zoom.
#include "draftkit/view/view_kernel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <set>

#include "draftkit/services/frame_services.h"
#include "draftkit/shared/text_parsing.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/tq_database.h"
#include "draftkit/view/rubber_line.h"
#include "platform/ui/cursor.h"
#include "platform/ui/wnd.h"
#include "widgetry/planar_functions.h"
#include "widgetry/segment_intersections.h"

// Runs drawing commands on a stack and feeds them points, texts and selections. DoWork saves the
// running command's state and starts another; mouse and keyboard input collects in m_ptInput and
// is posted as a work code, which OnWmDtviewWork hands to the command before acting on the state
// it answers. A finished command leaves through RevokeCurCmd, which resumes the one below or
// returns the view to idle. The picture is a kept base map with cross-hair, rubber line and snap
// marker inverted on top, so code that moves an overlay must draw it at the old place, change the
// point and draw it again.
int CATCH_SIZE = 9;
// Side in pixels of the square in the middle of the cross-hair; 8 gives 4 pixels to each side of
// the point.
int CURSOR_SIZE = 8;
// Limits of the wheel zoom in pixels per drawing unit: at 0.001 a pixel spans 1000 units, at 10 it
// spans 0.1.
const float g_kvTqScaleMin = 0.001f;
const float g_kvTqScaleMax = 10.0f;

// Set while an inverted snap marker stands on the screen. The next mouse move erases it by drawing
// the same kind at the same point again, so g_nLastSnapKind and g_ptLastSnap must stay as they
// were when it was drawn.
int g_bSnapShown = 0;
int g_nLastSnapKind = -1;
CFPoint g_ptLastSnap;
// Raised around an erasing call; DrawSnapSymbolByAngle then works from the old point and leaves
// the label out.
int g_bSnapErase = 0;

// The view constructed last; a destructor clears it only when it still names that view.
CTqViewKernel* g_pCurViewKernel = nullptr;

IMPLEMENT_DYNCREATE(CTqViewKernel, CView)

namespace {

const char* const kTextTooManyPoints = "*已经超过最大输入点数!*";
const char* const kTextFirstRelative = "第一点不能是相对坐标";
const char* const kTextZoomInLimit = "已到放大极限！";
const char* const kTextZoomOutLimit = "已到缩小极限！";
const char* const kTextEscCancel = " *ESC 取消*";
const char* const kTextQuietCancel = " * 取消 *";
const char* const kDegreeSign = "°";
// Used for typed polar coordinates, while angle snapping uses the longer value in kDegToRad; the
// same angle can thus differ in the last digits between the two.
constexpr double kTypedPi = 3.1415927;
constexpr double kDegToRad = 3.14159265358979 / 180.0;

// Ignores z, so points in space have to be projected before they are compared. The subtraction is
// done in double to keep the digits of large float coordinates.
double PlanarDistance(const CFPoint& a, const CFPoint& b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// A copy of the base map to draw the overlays on before it goes to the screen.
struct BaseMapCopy {
  // Declared before dc and therefore destroyed after it.
  CBitmap bitmap;
  CDC dc;
  CBitmap* old = nullptr;
  // A bitmap cannot be deleted while it is selected in a device context, so the old one goes back
  // before the members are destroyed.
  ~BaseMapCopy() {
    if (old != nullptr) dc.SelectObject(old);
  }
};

// Fills the copy with the base map, ready for overlays. A missing base map is skipped, and an
// empty view still gets a bitmap of 1 x 1 pixel to select.
void MakeCopy(BaseMapCopy& copy, CDC* screen, CDC* base, int w, int h) {
  copy.dc.CreateCompatibleDC(screen);
  // Made compatible with the screen, not with copy.dc: a new memory context holds a monochrome
  // bitmap, and a bitmap made to match it would be monochrome too.
  copy.bitmap.CreateCompatibleBitmap(screen, w > 0 ? w : 1, h > 0 ? h : 1);
  copy.old = copy.dc.SelectObject(&copy.bitmap);
  if (base != nullptr && base->GetSafeHdc() != nullptr) copy.dc.BitBlt(0, 0, w, h, base, 0, 0, SRCCOPY);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction

CTqViewKernel::CTqViewKernel()
    : m_pFrame(nullptr),
      m_pDataBase(nullptr),
      m_pCurWork(nullptr),
      m_nInputCount(0),
      m_nSavedCount(0),
      m_fKbdStep(1000.0f),
      m_bKbdPoint(0),
      m_bKbdMoved(0),
      m_nMessage(WM_DTVIEW_IDLE),
      m_bBusy(0),
      m_nState(0),
      m_bRedraw(0),
      m_stack(10),
      m_pShowRect(nullptr),
      m_pShowMove(nullptr),
      m_nShowMethod(0),
      m_nSnapResult(0),
      m_bShowCoord(1),
      m_bShowGrid(1),
      m_bOrtho(0),
      m_bSnapGrid(0),
      m_bSnapObject(0),
      m_bSnapAngle(0),
      m_fSnapAngles{-60.0f, -45.0f, -30.0f, 0.0f, 30.0f, 45.0f, 60.0f, 90.0f, 180.0f, 270.0f},
      m_bKeepSelection(0),
      m_byFilter(255),
      m_nSelectMethod(-1),
      m_pSelect{nullptr, nullptr, nullptr},
      m_pSelList(new GouJianList(10)),
      m_mapViewPort(10),
      m_nBaseWidth(0),
      m_nBaseHeight(0),
      m_bBaseDirty(1),
      m_bPlanMode(0) {
  m_font.CreateFont(12, 0, 0, 0, FW_DONTCARE, 0, 0, 0, 134, 0, 0, ANTIALIASED_QUALITY, 0, "黑体");
  // The starting step of 1000 is brought into the profile's range; the upper limit is applied last
  // and wins if the two limits cross.
  if (m_fKbdStep < g_cTqProfile.m_fStepMin) m_fKbdStep = g_cTqProfile.m_fStepMin;
  if (m_fKbdStep > g_cTqProfile.m_fStepMax) m_fKbdStep = g_cTqProfile.m_fStepMax;
  LoadDraftCursors();
  g_pCurViewKernel = this;
}

// Deletes the current command and the stacked ones without calling OnCancel or OnComplete. One
// command can be current and also stand on the stack several times, so the set lets each pointer
// be deleted once. Stock commands are left alone.
CTqViewKernel::~CTqViewKernel() {
  std::set<CDtWorkEx*> deleted;
  CDtWorkEx* cur = m_pCurWork;
  // Cleared before the delete, so that code reached from the command's destructor does not find a
  // dying command here.
  m_pCurWork = nullptr;
  if (cur != nullptr && !IsStockObject(cur)) {
    deleted.insert(cur);
    delete cur;
  }
  while (!m_stack.IsEmpty()) {
    CDtWorkEx* w = m_stack.RemoveHead().m_pWork;
    if (w != nullptr && !IsStockObject(w) && deleted.insert(w).second) delete w;
  }
  delete m_pSelList;
  m_pSelList = nullptr;
  if (m_dcBase.GetSafeHdc() != nullptr) {
    // The base bitmap has to leave the context before it can be deleted with the view.
    if (m_pOldBase != nullptr) m_dcBase.SelectObject(m_pOldBase);
    m_dcBase.DeleteDC();
  }
  if (g_pCurViewKernel == this) g_pCurViewKernel = nullptr;
}

// The view's own frame goes before the global one. Both may be null, so callers test the result.
CTqFrameServices* CTqViewKernel::GetFrame() const { return m_pFrame != nullptr ? m_pFrame : g_pFrame; }

// Without a window the rectangle is empty; callers then work with a width and height of 0.
CRect CTqViewKernel::ClientRect() const {
  CRect rc(0, 0, 0, 0);
  if (GetSafeHwnd() != nullptr) GetClientRect(&rc);
  return rc;
}

// ---------------------------------------------------------------------------------------------------------------
// Commands and the state machine

int CTqViewKernel::IsStockObject(const CDtWorkEx* work) const {
  if (work == nullptr) return 0;
  // Stock commands are the five the view keeps for reuse: three selections and two displays.
  // ClearWork, the reset and the destructor use this test to decide what they must not delete.
  return work == m_pSelect[0] || work == m_pSelect[1] || work == m_pSelect[2] || work == m_pShowRect ||
                 work == m_pShowMove
             ? 1
             : 0;
}

// True while a selection command is the current one, not while the command that asked for it runs.
int CTqViewKernel::IsSelecting() const {
  return m_pCurWork != nullptr &&
                 (m_pCurWork == m_pSelect[0] || m_pCurWork == m_pSelect[1] || m_pCurWork == m_pSelect[2])
             ? 1
             : 0;
}

int CTqViewKernel::IsShowing() const {
  return m_pCurWork != nullptr && (m_pCurWork == m_pShowRect || m_pCurWork == m_pShowMove) ? 1 : 0;
}

// Saves the present state first, even when nothing runs. That leaves an entry with a null command
// at the bottom of the stack, which RevokeCurCmd later takes as the sign to go back to idle.
void CTqViewKernel::DoWork(CDtWorkEx* work) {
  if (work == nullptr) return;
  PushViewStack();
  m_pCurWork = work;
  // An ordinary command starts with an empty selection; a stock command keeps what is selected.
  if (!IsStockObject(work)) ClearSelectedList();
  work->Run();
}

// Removes the current command. It does not call that command's own OnComplete or OnCancel: the
// callers that end a command have done so before. A stock command stays alive, but a command
// waiting on a selection is told the outcome and deleted here.
void CTqViewKernel::ClearWork(int bCancel) {
  CDtWorkEx* cur = m_pCurWork;
  if (cur == nullptr) return;
  if (!IsStockObject(cur)) {
    m_pCurWork = nullptr;
    delete cur;
    return;
  }
  if (IsSelecting() && cur->m_pWaitingWork != nullptr) {
    CDtWorkEx* waiting = cur->m_pWaitingWork;
    // Unlinked before the callback, so that a nested call from it cannot end the waiting command a
    // second time.
    cur->m_pWaitingWork = nullptr;
    if (bCancel)
      waiting->OnCancel();
    else
      waiting->OnComplete();
    delete waiting;
  }
}

// Takes a snapshot of the state without changing it. Only the points in use are copied;
// m_nInputCount must not exceed kMaxInputPoints, which the places that add points check.
void CTqViewKernel::PushViewStack() {
  COperStackItem item;
  item.m_pWork = m_pCurWork;
  item.m_bBusy = m_bBusy;
  item.m_nState = m_nState;
  item.m_nSelectMethod = m_nSelectMethod;
  item.m_nMessage = m_nMessage;
  item.m_nPoints = m_nInputCount;
  for (int i = 0; i < m_nInputCount; ++i) item.m_ptInput[i] = m_ptInput[i];
  item.m_byFilter = m_byFilter;
  item.m_arTypes.Copy(m_arTypes);
  m_stack.AddHead(item);
}

// On an empty stack it returns 0 and leaves item as it was.
int CTqViewKernel::PopViewStack(COperStackItem& item) {
  if (m_stack.IsEmpty()) return 0;
  item = m_stack.RemoveHead();
  return 1;
}

// Puts a saved snapshot back in force and wakes its command with the given code.
void CTqViewKernel::SwitchState(COperStackItem item, UINT code) {
  m_bBusy = item.m_bBusy;
  m_nState = item.m_nState;
  m_nSelectMethod = item.m_nSelectMethod;
  m_nMessage = item.m_nMessage;
  m_pCurWork = item.m_pWork;
  m_nInputCount = static_cast<short>(item.m_nPoints);
  for (int i = 0; i < m_nInputCount; ++i) m_ptInput[i] = item.m_ptInput[i];
  m_byFilter = item.m_byFilter;
  m_arTypes.Copy(item.m_arTypes);
  if (m_bKeepSelection == 0) ClearSelectedList();
  if (GetSafeHwnd() != nullptr) {
    // Sent at once so that the pointer takes the resumed command's shape without waiting for a
    // mouse move.
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Posted, not sent: the command hears the code after the handler now running has returned. The
    // message is the restored one, so a snapshot taken while idle goes to the idle handler, which
    // ignores it.
    PostMessage(m_nMessage, code, 0);
  }
}

// Goes back one level. Example: with A started from idle, the stack holds an empty entry; a
// selection nested in A puts A on top of it. Ending the selection pops A and asks for its state
// again; ending A pops the empty entry and resets the view.
void CTqViewKernel::RevokeCurCmd(int bCancel) {
  COperStackItem item;
  if (PopViewStack(item) && item.m_pWork != nullptr) {
    // Must come before SwitchState, which overwrites m_pCurWork; the ended command could no longer
    // be reached for deletion.
    ClearWork(bCancel);
    SwitchState(item, DTWORK_QUERYSTATE);
  } else {
    ReSetToInitialState(bCancel);
  }
}

// Unwinds the whole stack and brings the view to idle, then rebuilds and shows the picture.
void CTqViewKernel::ReSetToInitialState(int bCancel) {
  // Each stacked command ends once and is deleted once, even when it stands on the stack twice.
  std::set<CDtWorkEx*> ended;
  COperStackItem item;
  while (PopViewStack(item)) {
    CDtWorkEx* w = item.m_pWork;
    // The current command is passed over because ClearWork below deals with it; deleting it here
    // would leave m_pCurWork dangling.
    if (w == nullptr || IsStockObject(w) || w == m_pCurWork || !ended.insert(w).second) continue;
    if (bCancel)
      w->OnCancel();
    else
      w->OnComplete();
    delete w;
  }
  ClearWork(bCancel);
  m_nState = 0;
  m_bBusy = 0;
  m_nMessage = WM_DTVIEW_IDLE;
  m_pCurWork = nullptr;
  m_byFilter = 255;
  m_arTypes.RemoveAll();
  ClearSelectedList();
  if (CTqFrameServices* frame = GetFrame()) frame->RestoreParaPrompt();
  if (GetSafeHwnd() != nullptr) {
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    CClientDC client(this);
    // The base map is rebuilt first, then the overlays are drawn on a copy and the result goes to
    // the screen in one blit, so no half-drawn picture shows.
    CreateBaseMap(&client);
    BaseMapCopy copy;
    MakeCopy(copy, &client, &m_dcBase, m_nBaseWidth, m_nBaseHeight);
    OverlapBaseMap(&copy.dc, 7);
    BlitScreen(&client, &copy.dc);
  }
  // Tells OnWmDtviewWork that the screen is up to date. Its own copy was taken before this
  // rebuild, and showing it now would bring the old picture back.
  m_bRedraw = 0;
}

// The code goes to whichever message is in m_nMessage, so in the idle state it has no effect.
// Without a window nothing is queued.
void CTqViewKernel::PostWork(UINT code) {
  if (GetSafeHwnd() != nullptr) PostMessage(m_nMessage, code, 0);
}

// Takes the view's own messages and the leave notice before the base class sees them.
LRESULT CTqViewKernel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DTVIEW_WORK) return OnWmDtviewWork(wParam, lParam);
  if (message == WM_DTVIEW_IDLE) return OnWnDtviewIdle(wParam, lParam);
  if (message == WM_MOUSELEAVE) {
    OnPointerLeft();
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}

// Swallows codes that arrive after the view has gone idle.
LRESULT CTqViewKernel::OnWnDtviewIdle(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }

// Works in two stages: the first switch delivers the event named by the code, the second acts on
// the state the command is now in. A code that matches no case skips the first stage, yet the
// state is still acted on. Since a callback may end the command, m_pCurWork is tested again
// between the stages.
LRESULT CTqViewKernel::OnWmDtviewWork(WPARAM wcode, LPARAM param) {
  const UINT code = static_cast<UINT>(wcode);
  const bool drawn = GetSafeHwnd() != nullptr;
  std::unique_ptr<CClientDC> client;
  BaseMapCopy copy;
  if (drawn) {
    client = std::make_unique<CClientDC>(this);
    // With no destination this only makes sure that a base map of the right size exists before it
    // is copied.
    CopyBaseMap(nullptr, client.get(), &m_dcBase);
    MakeCopy(copy, client.get(), &m_dcBase, m_nBaseWidth, m_nBaseHeight);
  }
  // To be called at most once per message: the overlays are inverted onto the same copy, and a
  // second call would take them off again.
  auto show = [&](UINT flags) {
    if (!drawn) return;
    OverlapBaseMap(&copy.dc, flags);
    BlitScreen(client.get(), &copy.dc);
  };

  // Without a command the message only drops a leftover selection.
  if (m_pCurWork == nullptr) {
    if (!m_pSelList->IsEmpty()) {
      ClearSelectedList();
      show(3);
    }
    return 0;
  }

  // Raised before the event is delivered; a reset on the way lowers it and so suppresses the final
  // drawing below.
  m_bRedraw = 1;
  int proceed = 1;
  switch (code) {
    case DTWORK_PREPARE:
      m_arFuncKeys.RemoveAll();
      m_pCurWork->OnPrepare();
      // OnPrepare may have ended the command, hence the second test.
      if (m_pCurWork != nullptr) m_pCurWork->RegisterFunctionKey(m_arFuncKeys);
      break;
    case DTWORK_POINT:
      // A command that does not want a point keeps its state, and the second stage goes on with
      // that.
      if (m_nState & DTS_WANTPOINT) m_nState = static_cast<UINT>(m_pCurWork->OnGetObject(OBJ_POINT, &m_ptCur));
      break;
    case DTWORK_COMPLETE:
      proceed = OnNormal();
      break;
    case DTWORK_CANCEL: {
      CDtWorkEx* cur = m_pCurWork;
      if (CTqFrameServices* frame = GetFrame())
        frame->AppendPromptText(cur->m_strPrompt + (cur->m_bQuietCancel ? kTextQuietCancel : kTextEscCancel));
      // ReSetToInitialState deletes the current command without calling its OnCancel, so it is
      // called here. The reset then cancels the commands below it as well: this code ends the
      // whole stack, unlike DTS_CANCEL, which goes back one level.
      cur->OnCancel();
      if (m_pCurWork != nullptr) m_pCurWork->m_bEchoPrompt = 0;
      ReSetToInitialState(1);
      return 0;
    }
    case DTWORK_INPUT: {
      // The parameter is a pointer to the text, so the message must be sent while that text still
      // exists.
      const char* text = reinterpret_cast<const char*>(param);
      if (text == nullptr) text = "";
      CTqFrameServices* frame = GetFrame();
      if (frame != nullptr) {
        frame->AppendPromptText(frame->GetCurrentPrompt() + " " + text);
        frame->SetInputFlag(1);
      }
      OnInput(text);
      if (frame != nullptr) frame->SetInputFlag(0);
      break;
    }
    case DTWORK_QUERYSTATE:
      m_arFuncKeys.RemoveAll();
      m_pCurWork->RegisterFunctionKey(m_arFuncKeys);
      // A resumed command arrives here: its function keys are registered afresh and it states what
      // it wants next.
      m_nState = static_cast<UINT>(m_pCurWork->OnQueryState());
      break;
    default:
      break;
  }

  if (!proceed || m_pCurWork == nullptr) {
    show(7);
    return 0;
  }

  CDtWorkEx* cur = m_pCurWork;
  // Compared as a whole value, not bit by bit; a state with further bits set falls to the default.
  switch (m_nState) {
    case DTS_CANCEL:
      cur->OnCancel();
      RevokeCurCmd(1);
      break;
    case DTS_COMPLETE:
      // Stock commands are used again, so they have no mark that completion has begun.
      if (IsStockObject(cur)) {
        cur->OnComplete();
        RevokeCurCmd(0);
      } else if (!cur->m_bCompleting) {
        std::lock_guard<std::recursive_mutex> lock(m_csWork);
        // Set before OnComplete: if that call lets another work message through, the command is
        // not completed twice. The mutex is recursive, so the same thread may enter again.
        // RevokeCurCmd deletes the command afterwards, and cur must not be used after it.
        cur->m_bCompleting = 1;
        cur->OnComplete();
        RevokeCurCmd(0);
      }
      break;
    case DTS_REPEAT:
      cur->Run();
      break;
    case DTS_NESTED: {
      // A selection is already running and must not be nested in itself.
      if (IsSelecting()) break;
      // A selection method outside the three stock ones falls back to the first.
      const int method = m_nSelectMethod >= 0 && m_nSelectMethod <= 2 ? m_nSelectMethod : 0;
      CDtWorkEx* select = m_pSelect[method];
      if (select == nullptr) break;
      // The asking command is saved first, so that the end of the selection brings it back.
      PushViewStack();
      // The selection gets the filter of the asking command before it starts.
      select->m_byFilter = m_byFilter;
      select->m_arTypes.Copy(m_arTypes);
      select->Run();
      // Flag 1 is left out of 6, so the rubber line is drawn but not the cross-hair.
      show(6);
      return 0;
    }
    default:
      break;
  }
  // Skipped when a reset has already painted the view.
  if (m_bRedraw == 1) show(m_nState == DTS_NESTED ? 6 : 7);
  return 0;
}

// Completes the current command and steps back one level. Returns 1 when a command resumes after a
// selection and the caller should act on its state, 0 when there is nothing more to do.
int CTqViewKernel::OnNormal() {
  CDtWorkEx* cur = m_pCurWork;
  if (cur == nullptr) return 0;
  const int selecting = IsSelecting();
  // Noted before completion, because ClearWork removes the link to the waiting command.
  const int hadWaiting = selecting && cur->m_pWaitingWork != nullptr ? 1 : 0;
  const int stock = IsStockObject(cur);
  // A completion that has begun (on either path) is not run again.
  if (!stock && cur->m_bCompleting) return 0;
  {
    std::lock_guard<std::recursive_mutex> lock(m_csWork);
    if (!stock) cur->m_bCompleting = 1;
    cur->OnComplete();
  }
  if (selecting) {
    RevokeCurCmd(0);
    // After the step back this is the command that asked for the selection; if its state is nested
    // it gets the list and answers with a new state.
    if (m_pCurWork != nullptr) {
      m_bKeepSelection = 1;
      if (m_nState & DTS_NESTED) m_nState = static_cast<UINT>(m_pCurWork->OnGetObject(OBJ_SELLIST, m_pSelList));
      return 1;
    }
    if (!hadWaiting) ReSetToInitialState(0);
    return 0;
  }
  if (IsShowing()) {
    RevokeCurCmd(0);
    return 0;
  }
  ClearSelectedList();
  RevokeCurCmd(0);
  return 0;
}

// Offers typed text as a coordinate first when a point is wanted, and as plain text when that
// fails and text is wanted too. Text that suits neither changes nothing.
void CTqViewKernel::OnInput(const char* text) {
  if (m_pCurWork == nullptr || text == nullptr) return;
  char buffer[kMaxInputText + 1];
  // Copied because parsing and the command take a writable buffer; longer text is cut at
  // kMaxInputText characters.
  std::snprintf(buffer, sizeof(buffer), "%s", text);
  CFPoint pt;
  if ((m_nState & DTS_WANTPOINT) && ProcessInputCoor(buffer, pt)) {
    m_nState = static_cast<UINT>(m_pCurWork->OnGetObject(OBJ_POINT, &pt));
    // Stored after the command has seen the point, unlike a mouse click, which stores it before
    // posting the code.
    if (m_nInputCount < kMaxInputPoints) m_ptInput[m_nInputCount++] = pt;
  } else if (m_nState & DTS_WANTTEXT) {
    // The buffer lives only during this call; a command that needs the text later has to copy it.
    m_nState = static_cast<UINT>(m_pCurWork->OnGetObject(OBJ_TEXT, buffer));
  }
}

// Answers 1 when the current command registered the key and received it, 0 when the caller may use
// the key otherwise.
int CTqViewKernel::ResponseFunctionKey(UINT code) {
  if (m_pCurWork == nullptr) return 0;
  for (int i = 0; i < m_arFuncKeys.GetSize(); ++i) {
    if (m_arFuncKeys[i] == code) {
      m_pCurWork->OnGetFunctionKey(code);
      return 1;
    }
  }
  return 0;
}

// A busy command without a cursor of its own leaves the present shape. TRUE keeps Windows from
// putting the class cursor back.
BOOL CTqViewKernel::OnSetCursor(CWnd* /*pWnd*/, UINT /*nHitTest*/, UINT /*message*/) {
  if (!IsBusy())
    ::SetCursor(g_hCursorNull);
  else if (m_pCurWork != nullptr && m_pCurWork->m_hCursor != nullptr)
    ::SetCursor(m_pCurWork->m_hCursor);
  return TRUE;
}

void CTqViewKernel::OnInitialUpdate() {
  CView::OnInitialUpdate();
  ModifyStyleEx(0, WS_EX_STATICEDGE);
}

BOOL CTqViewKernel::PreCreateWindow(CREATESTRUCT& cs) {
  // The two redraw styles repaint the whole view after a size change, which suits a base map made
  // for one exact size. The white brush does not show, since OnEraseBkgnd erases nothing.
  cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                     LoadCursor(g_hInstance, MAKEINTRESOURCE(IDC_TQ_CROSS)),
                                     static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), nullptr);
  return CView::PreCreateWindow(cs);
}

// ---------------------------------------------------------------------------------------------------------------
// Point input

int CTqViewKernel::ProcessInputCoor(char* text, CFPoint& pt) {
  if (m_nInputCount >= kMaxInputPoints) {
    SetPromptText(kTextTooManyPoints);
    return 0;
  }
  CFPoint ab;
  int polar = 0, relative = 0;
  // Failure gives no prompt, since OnInput may still pass the text on as text.
  if (!ParseCoordString(CString(text), ab, polar, relative)) return 0;
  double ox = ab.x, oy = ab.y;
  // The first number is the radius, the second the angle in degrees. Radius 100 at 90 degrees
  // gives about (0, 100); relative to a last point (50, 20) the result is (50, 120).
  if (polar) {
    ox = ab.x * std::cos(ab.y * kTypedPi / 180.0);
    oy = ab.x * std::sin(ab.y * kTypedPi / 180.0);
  }
  if (relative) {
    // A relative point is measured from the last input point, so there must be one.
    if (m_nInputCount < 1) {
      SetPromptText(kTextFirstRelative);
      return 0;
    }
    const CFPoint& last = m_ptInput[m_nInputCount - 1];
    pt = CFPoint(static_cast<float>(last.x + ox), static_cast<float>(last.y + oy), 0.0f);
  } else {
    pt = CFPoint(static_cast<float>(ox), static_cast<float>(oy), 0.0f);
  }
  return 1;
}

void CTqViewKernel::SetCursorByKbd(int key) {
  // Virtual key codes: 13 is Enter and 32 Space, which enter the current point; 37 to 40 are the
  // arrows left, up, right and down. Up adds to y, as drawing coordinates grow upwards.
  switch (key) {
    case 13:
    case 32:
      AddInputCoordByKbd();
      break;
    case 37:
      ProcessCursorByKbd(-m_fKbdStep, 0.0f);
      break;
    case 38:
      ProcessCursorByKbd(0.0f, m_fKbdStep);
      break;
    case 39:
      ProcessCursorByKbd(m_fKbdStep, 0.0f);
      break;
    case 40:
      ProcessCursorByKbd(0.0f, -m_fKbdStep);
      break;
    default:
      break;
  }
}

// Moves the current point by an exact step and takes the mouse pointer along. The picture is
// composed afresh here, so no old overlay has to be erased first.
void CTqViewKernel::ProcessCursorByKbd(float dx, float dy) {
  m_ptCur.x += dx;
  m_ptCur.y += dy;
  // Moving the pointer below causes a mouse move. This flag lets OnMouseMove keep the exact point;
  // otherwise it would be rounded to a pixel, which at scale 0.01 is 100 units wide.
  m_bKbdMoved = 1;
  if (GetSafeHwnd() != nullptr) {
    CClientDC client(this);
    CopyBaseMap(nullptr, &client, &m_dcBase);
    BaseMapCopy copy;
    MakeCopy(copy, &client, &m_dcBase, m_nBaseWidth, m_nBaseHeight);
    OverlapBaseMap(&copy.dc, 7);
    // The fresh copy holds no snap marker, so none is left on screen after the blit.
    g_bSnapShown = 0;
    BlitScreen(&client, &copy.dc);
    CPoint px = m_coor.FPtoDP(m_ptCur);
    // Kept in client coordinates, as OnMouseMove compares them; ClientToScreen then changes px.
    m_ptKbdWarp = px;
    ClientToScreen(&px);
    ::SetCursorPos(px.x, px.y);
  }
  ShowLocate();
}

// Enters the keyboard point by way of the same path as a click.
void CTqViewKernel::AddInputCoordByKbd() {
  if (m_nInputCount >= kMaxInputPoints) {
    SetPromptText(kTextTooManyPoints);
    return;
  }
  m_ptInput[m_nInputCount++] = m_ptCur;
  const CPoint px = m_coor.FP2toDP(m_ptCur);
  // The point is stored already; the flag stops OnLButtonDown from storing it a second time.
  m_bKbdPoint = 1;
  OnLButtonDown(0, px);
  m_bKbdPoint = 0;
}

void CTqViewKernel::OnMouseMove(UINT nFlags, CPoint point) {
  CFPoint p;
  if (m_bKbdMoved) {
    // Only the move onto the pixel the keyboard cursor warped to keeps the keyboard point.
    m_bKbdMoved = 0;
    p = point == m_ptKbdWarp ? m_ptCur : m_coor.DPtoFP(point);
  } else {
    p = m_coor.DPtoFP(point);
  }
  if (GetSafeHwnd() != nullptr) {
    CClientDC dc(this);
    if (m_bPointerAway) {
      // The pointer is back: the cross-hair shows again where it was taken away, so that the moves below
      // erase it there as usual.
      m_bPointerAway = 0;
      DrawCursor(&dc);
    }
    // The view hears when the pointer leaves it, and then takes its cross-hair away.
    if (!m_bWatchingPointer) m_bWatchingPointer = WatchPointer();
    // Inverting the same marker at the same point a second time restores the pixels. The flag is
    // lowered again at once, so that the next marker is drawn in full.
    auto eraseMarker = [&]() {
      if (!g_bSnapShown) return;
      g_bSnapErase = 1;
      DrawSnapSymbol(&dc, g_cTqProfile.m_crSnapMarker, g_ptLastSnap, g_nLastSnapKind);
      g_bSnapErase = 0;
      g_bSnapShown = 0;
    };
    // Even with snapping off, a marker left from before has to be erased.
    if (!IsSnapping()) {
      // The first call takes the overlays away at the old point, the second draws them at the new
      // one. m_ptCur may change only between the two.
      OverlapBaseMap(&dc, 7);
      m_ptCur = p;
      eraseMarker();
      OverlapBaseMap(&dc, 7);
    } else {
      int kind = -1;
      // A hit replaces p by the snapped point.
      m_nSnapResult = GetSnapPoint(p, kind);
      // While the pointer stays within reach of one snap point, p equals m_ptCur and the screen is
      // left untouched.
      if (!(p == m_ptCur)) {
        OverlapBaseMap(&dc, 7);
        eraseMarker();
        m_ptCur = p;
        if (m_nSnapResult) {
          DrawSnapSymbol(&dc, g_cTqProfile.m_crSnapMarker, m_ptCur, kind);
          g_nLastSnapKind = kind;
          g_ptLastSnap = m_ptCur;
          g_bSnapShown = 1;
        }
        OverlapBaseMap(&dc, 7);
      }
    }
  } else {
    int kind = -1;
    if (IsSnapping()) m_nSnapResult = GetSnapPoint(p, kind);
    m_ptCur = p;
  }
  ShowLocate();
  if (CTqFrameServices* frame = GetFrame()) frame->SetMouseMousePromptText(m_ptCur.x, m_ptCur.y);
  CView::OnMouseMove(nFlags, point);
}

// Passes an event on only if the command's mask asks for it; its answer is posted as the next work
// code. The point comes straight from the pixel and is not snapped.
void CTqViewKernel::NotifyMouse(UINT event, UINT nFlags, CPoint point) {
  if (m_pCurWork == nullptr || !(m_pCurWork->m_nMouseMask & event)) return;
  PostWork(m_pCurWork->OnMouseNotify(event, nFlags, m_coor.DPtoFP(point)));
}

void CTqViewKernel::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bBusy == 1 && m_pCurWork != nullptr) {
    // Stores m_ptCur, which may be snapped, not the clicked pixel. At the limit the point is not
    // stored, but the command still hears of the click.
    if (!m_bKbdPoint && m_nInputCount < kMaxInputPoints) m_ptInput[m_nInputCount++] = m_ptCur;
    NotifyMouse(DTM_LBUTTONDOWN, nFlags, point);
    PostWork(DTWORK_POINT);
  }
  g_bSnapShown = 0;
  CView::OnLButtonDown(nFlags, point);
}

void CTqViewKernel::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bBusy == 1) NotifyMouse(DTM_LBUTTONUP, nFlags, point);
  CView::OnLButtonUp(nFlags, point);
}

void CTqViewKernel::OnMButtonDown(UINT nFlags, CPoint point) {
  if (m_bBusy == 1) NotifyMouse(DTM_MBUTTONDOWN, nFlags, point);
  g_bSnapShown = 0;
  CView::OnMButtonDown(nFlags, point);
}

void CTqViewKernel::OnMButtonUp(UINT nFlags, CPoint point) {
  if (m_bBusy == 1) NotifyMouse(DTM_MBUTTONUP, nFlags, point);
  CView::OnMButtonUp(nFlags, point);
}

void CTqViewKernel::OnRButtonUp(UINT nFlags, CPoint point) {
  if (m_bBusy == 1) NotifyMouse(DTM_RBUTTONUP, nFlags, point);
  CView::OnRButtonUp(nFlags, point);
}

// Decides in this order: an empty answer for a command that wants text, typed text sent off, then
// the last command repeated when idle, a right click for the command that asks for it, or
// completion.
void CTqViewKernel::OnRButtonDown(UINT nFlags, CPoint point) {
  CTqFrameServices* frame = GetFrame();
  bool handled = false;
  if (frame != nullptr) {
    CString text = frame->GetCommandLineText();
    text.Trim();
    if (m_bBusy == 1 && m_pCurWork != nullptr && (m_nState & DTS_WANTTEXT) && text.IsEmpty()) {
      m_nState = static_cast<UINT>(m_pCurWork->OnGetObject(OBJ_TEXT, const_cast<char*>("")));
      // The new state is already in m_nState; this code delivers no event and just makes the
      // second stage act on it.
      PostWork(DTWORK_NOTHING);
      handled = true;
    } else if (!text.IsEmpty()) {
      // Typed text is submitted as if Enter had been pressed on the command line, whatever runs: a
      // command name starts, a point or text goes to the running command, a selection completes.
      frame->PressEnterOnCommandLine();
      handled = true;
    }
  }
  if (!handled) {
    if (m_bBusy != 1) {
      if (frame != nullptr) frame->RepeatCommand();
    } else if (m_pCurWork != nullptr && (m_pCurWork->m_nMouseMask & DTM_RBUTTONDOWN)) {
      NotifyMouse(DTM_RBUTTONDOWN, nFlags, point);
    } else {
      PostWork(DTWORK_COMPLETE);
    }
  }
  g_bSnapShown = 0;
  CView::OnRButtonDown(nFlags, point);
}

void CTqViewKernel::ShowLocate() {
  CTqFrameServices* frame = GetFrame();
  if (frame == nullptr) return;
  frame->SetLocate(m_ptCur);
  // The offset needs an earlier point, and it is not updated while an angle snap holds.
  if (m_bBusy == 1 && m_nInputCount > 0 && !(m_nSnapResult && m_bSnapAngle))
    frame->SetOffset(m_coor.PointTouYing(m_ptCur - m_ptInput[m_nInputCount - 1]));
}

// ---------------------------------------------------------------------------------------------------------------
// Snapping

double CTqViewKernel::CatchDistance() const { return m_coor.DPtoFP(CATCH_SIZE); }

// Tries objects, then angles, then the grid, and the first hit wins. pt changes only on a hit;
// otherwise it keeps the raw point and kind is -1. Display and selection commands and the zoom
// work with the raw point.
int CTqViewKernel::GetSnapPoint(CFPoint& pt, int& kind) {
  kind = -1;
  if (m_bBusy != 1 || m_pCurWork == nullptr || !IsSnapping()) return 0;
  if (IsShowing() || IsSelecting() || m_pCurWork->IsSelectCommand()) return 0;
  if (m_pCurWork->m_strName == "Zoom") return 0;
  if (m_bSnapObject && GetSnapPointByObject(pt, kind)) return 1;
  if (m_bSnapAngle && GetSnapPointByAngle(pt, kind)) return 1;
  if (m_bSnapGrid && GetSnapPointByBackgrid(pt, kind)) return 1;
  return 0;
}

int CTqViewKernel::GetSnapPointByObject(CFPoint& pt, int& kind) {
  CTqDataBase* db = g_pCurDataBase;
  if (db == nullptr) return 0;
  const CPoint d = m_coor.FP2toDP(pt);
  // The search box reaches 11 pixels to each side, a little beyond the catch distance of 9, so
  // components near the edge are found.
  const int half = CATCH_SIZE + 2;
  const CFRect area = m_coor.DPtoFP(CRect(d.x - half, d.y - half, d.x + half, d.y + half));
  GouJianList found;
  db->GetInterRect(area, found);
  const double tol = CatchDistance();
  CFPointArray points;
  CSnapKindArray kinds;
  POSITION pos = found.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = found.GetNext(pos);
    if (!gj->QueryAbsSnapPoint(static_cast<UINT>(-1), points, kinds)) continue;
    for (int i = 0; i < points.GetSize(); ++i) {
      // The point is projected for the comparison with the pointer, but the point in space is what
      // pt receives. The first one in reach is taken, not the nearest.
      if (PlanarDistance(m_coor.PointTouYing(points[i]), pt) < tol) {
        pt = points[i];
        kind = i < kinds.GetSize() ? kinds[i] : -1;
        return 1;
      }
    }
  }
  return 0;
}

// Puts a candidate at the pointer's distance from the last point on each listed angle. With the
// last point (0, 0), the pointer at (100, 3) and a tolerance of 9, angle 0 gives about (100.04,
// 0), which is 3 away and wins.
int CTqViewKernel::GetSnapPointByAngle(CFPoint& pt, int& kind) {
  if (m_nInputCount < 1) return 0;
  const CFPoint b = m_ptInput[m_nInputCount - 1];
  const double r = PlanarDistance(pt, b);
  const double tol = CatchDistance();
  for (float angle : m_fSnapAngles) {
    const double a = angle * kDegToRad;
    const CFPoint q(static_cast<float>(b.x + r * std::cos(a)), static_cast<float>(b.y + r * std::sin(a)), 0.0f);
    if (PlanarDistance(q, pt) < tol) {
      pt = q;
      kind = kSnapKindAngle;
      return 1;
    }
  }
  return 0;
}

int CTqViewKernel::GetSnapPointByBackgrid(CFPoint& pt, int& kind) {
  CTqDataBase* db = m_pDataBase != nullptr ? m_pDataBase : g_pCurDataBase;
  if (db == nullptr) return 0;
  CBackgrnd& grid = db->GetBackgrnd();
  const double tol = CatchDistance();
  CFloatArray spans[3];
  const float origin[3] = {grid.m_fOriginX, grid.m_fOriginY, grid.m_fOriginZ};
  std::vector<float> axes[3];
  for (int axis = 0; axis < 3; ++axis) {
    // The spans are distances between neighbouring grid lines and are added up from the origin:
    // origin 0 with spans 3000 and 4000 gives 0, 3000 and 7000. Without spans the axis still has
    // its origin.
    grid.GetJianJu(axis, spans[axis]);
    // Summed in double, so float rounding does not build up along many spans.
    double run = origin[axis];
    axes[axis].push_back(origin[axis]);
    // In plan mode the lattice has only the origin's height.
    if (axis == 2 && m_bPlanMode) break;
    for (int i = 0; i < spans[axis].GetSize(); ++i) {
      run += spans[axis][i];
      axes[axis].push_back(static_cast<float>(run));
    }
  }
  // With alpha 0 the projected u is x itself, so columns farther than the tolerance cannot win.
  const bool uIsX = m_coor.m_fAlpha == 0.0f;
  // Goes through the lattice in the order x, y, z and takes the first node whose projection is in
  // reach. Of nodes that project to the same place, the one earliest in the z list wins.
  for (float x : axes[0]) {
    if (uIsX && std::fabs(static_cast<double>(x) - pt.x) >= tol) continue;
    for (float y : axes[1]) {
      for (float z : axes[2]) {
        const CFPoint node(x, y, z);
        if (PlanarDistance(m_coor.PointTouYing(node), pt) < tol) {
          pt = node;
          kind = kSnapKindGrid;
          return 1;
        }
      }
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void CTqViewKernel::CreateBaseMap(CDC* pDC) {
  // The size is kept with the map, because CopyBaseMap compares it with the client area to notice
  // a resize.
  const CRect rc = ClientRect();
  m_nBaseWidth = rc.Width();
  m_nBaseHeight = rc.Height();
  if (m_dcBase.GetSafeHdc() != nullptr) {
    // The old bitmap goes back first; otherwise m_bmpBase would still be selected and DeleteObject
    // would fail.
    if (m_pOldBase != nullptr) m_dcBase.SelectObject(m_pOldBase);
    m_pOldBase = nullptr;
    m_dcBase.DeleteDC();
  }
  m_bmpBase.DeleteObject();
  m_dcBase.CreateCompatibleDC(pDC);
  m_bmpBase.CreateCompatibleBitmap(pDC, m_nBaseWidth > 0 ? m_nBaseWidth : 1, m_nBaseHeight > 0 ? m_nBaseHeight : 1);
  m_pOldBase = m_dcBase.SelectObject(&m_bmpBase);
  // The axes are drawn with XOR and take their look from the colour below, so the background has
  // to be filled first.
  m_dcBase.FillSolidRect(0, 0, m_nBaseWidth, m_nBaseHeight, g_cTqProfile.m_crBackground);
  Draw_Axis(&m_dcBase);
  if (m_pDataBase != nullptr) {
    if (m_bShowGrid) m_pDataBase->GetBackgrnd().Draw(&m_dcBase, &m_coor, 0);
    // Three passes over the store; what a later one draws lies over the earlier ones.
    m_pDataBase->Draw(&m_dcBase, &m_coor, 255, 3);
    m_pDataBase->Draw(&m_dcBase, &m_coor, 255, 0);
    m_pDataBase->Draw(&m_dcBase, &m_coor, 255, 1);
  }
  // Saved so that pens, colours and modes set by the call do not stay in the kept context.
  const int saved = m_dcBase.SaveDC();
  OnOverlapBaseMap(&m_dcBase);
  m_dcBase.RestoreDC(saved);
  m_bBaseDirty = 0;
}

void CTqViewKernel::CopyBaseMap(CDC* pDst, CDC* pScreen, CDC* pBase) {
  // The base map is made on first use (and again when the client size changed).
  const CRect rc = ClientRect();
  if (pBase == &m_dcBase &&
      (m_dcBase.GetSafeHdc() == nullptr || rc.Width() != m_nBaseWidth || rc.Height() != m_nBaseHeight))
    CreateBaseMap(pScreen);
  if (pDst != nullptr && pBase != nullptr && pBase->GetSafeHdc() != nullptr && pDst->GetSafeHdc() != nullptr)
    pDst->BitBlt(0, 0, m_nBaseWidth, m_nBaseHeight, pBase, 0, 0, SRCCOPY);
}

// Bit 2 stands for the rubber line and bit 1 for the cross-hair: 7 and 3 draw both, 6 the line
// alone. The same call repeated with nothing changed takes them off again.
void CTqViewKernel::OverlapBaseMap(CDC* pDC, UINT flags) {
  if (flags & 2) DrawRubberLine(pDC);
  if (flags & 1) DrawCursor(pDC);
}

void CTqViewKernel::BlitScreen(CDC* pDst, CDC* pSrc) {
  pDst->BitBlt(0, 0, m_nBaseWidth, m_nBaseHeight, pSrc, 0, 0, SRCCOPY);
}

void CTqViewKernel::OnDraw(CDC* pDC) {
  // The kernel shows the base map (rebuilt when dirty) before the overlays, so a repaint leaves the
  // overlays on screen exactly once.
  CopyBaseMap(nullptr, pDC, &m_dcBase);
  // A rebuild just made in CopyBaseMap has cleared the flag, so the map is not built twice.
  if (m_bBaseDirty) CreateBaseMap(pDC);
  BlitScreen(pDC, &m_dcBase);
  DrawCursor(pDC);
  DrawRubberLine(pDC);
  g_bSnapShown = 0;
}

void CTqViewKernel::OnPaint() {
  // An expose shows the kept base map again: it is rebuilt only when what it shows changed (a change of
  // the store, the transform, the settings or the client size marks it), not for every window laid over
  // the view or every progress step beside it.
  CPaintDC dc(this);
  OnDraw(&dc);
}

// The blit covers the whole client area, and erasing before it would make the view flicker.
BOOL CTqViewKernel::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void CTqViewKernel::DrawCursor(CDC* pDC) {
  // The cross-hair belongs to the pointer: while the pointer is outside the view none is drawn.
  if (m_bPointerAway) return;
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* oldPen = pDC->SelectObject(&pen);
  // R2_NOT inverts the pixels whatever the pen's colour, so the cross-hair shows on most
  // backgrounds and the same drawing undoes it.
  const int oldRop = pDC->SetROP2(R2_NOT);
  if (m_bBusy != 1 || m_pCurWork == nullptr)
    DrawCrossCursor(m_ptCur, pDC);
  else
    m_pCurWork->DrawCursor(this, m_ptCur, pDC);
  pDC->SetROP2(oldRop);
  if (oldPen != nullptr) pDC->SelectObject(oldPen);
}

void CTqViewKernel::DrawCrossCursor(CFPoint& pt, CDC* pDC) {
  const CPoint p = m_coor.FPtoDP(pt);
  const CRect rc = ClientRect();
  pDC->MoveTo(0, p.y);
  pDC->LineTo(rc.right, p.y);
  pDC->MoveTo(p.x, 0);
  pDC->LineTo(p.x, rc.bottom);
  const int h = CURSOR_SIZE / 2;
  // LineTo leaves out its last pixel, so the corners of the closed square are inverted once and do
  // not cancel out.
  pDC->MoveTo(p.x - h, p.y - h);
  pDC->LineTo(p.x + h, p.y - h);
  pDC->LineTo(p.x + h, p.y + h);
  pDC->LineTo(p.x - h, p.y + h);
  pDC->LineTo(p.x - h, p.y - h);
}

void CTqViewKernel::DrawRubberLine(CDC* pDC) {
  if (m_pCurWork == nullptr) return;
  CRubberLine* line = m_pCurWork->m_pRubberLine;
  // During a selection the rubber line of the waiting command stays in use, so the user still sees
  // what it was drawing.
  if (IsSelecting() && m_pCurWork->m_pWaitingWork != nullptr && m_pCurWork->m_pWaitingWork->m_pRubberLine != nullptr)
    line = m_pCurWork->m_pWaitingWork->m_pRubberLine;
  if (line == nullptr) return;
  CPen pen(PS_SOLID, 1, g_cTqProfile.m_crRubberLine);
  CPen* oldPen = pDC->SelectObject(&pen);
  const int oldRop = pDC->SetROP2(R2_XORPEN);
  line->DrawRange(this, *pDC, 0);
  pDC->SetROP2(oldRop);
  if (oldPen != nullptr) pDC->SelectObject(oldPen);
}

void CTqViewKernel::Draw_Axis(CDC* pDC) {
  const CRect rc = ClientRect();
  int length = 30;
  int bottom = rc.bottom;
  if (pDC->IsPrinting() && rc.Width() > 0) {
    const int res = pDC->GetDeviceCaps(VERTRES);
    // Enlarges the axes for the printer in whole steps: 4800 dots over a client width of 1000 is
    // 4, making the length 120.
    length *= res / rc.Width();
    bottom = res;
  }
  const CPoint o(rc.left + length, bottom - length);
  double u[3], v[3];
  m_coor.TouYing3Dto2D(length, 0, 0, m_coor.m_fAlpha, m_coor.m_fBeta, u[0], v[0]);
  m_coor.TouYing3Dto2D(0, length, 0, m_coor.m_fAlpha, m_coor.m_fBeta, u[1], v[1]);
  m_coor.TouYing3Dto2D(0, 0, length, m_coor.m_fAlpha, m_coor.m_fBeta, u[2], v[2]);
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  const int saved = pDC->SaveDC();
  pDC->SelectObject(&pen);
  pDC->SetROP2(R2_XORPEN);
  CPoint ends[3];
  for (int i = 0; i < 3; ++i) {
    // Projected v points up while screen y grows downwards, hence the minus.
    ends[i] = CPoint(o.x + static_cast<int>(u[i]), o.y - static_cast<int>(v[i]));
    pDC->MoveTo(o);
    pDC->LineTo(ends[i]);
  }
  pDC->SelectObject(&m_font);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextAlign(TA_LEFT);
  pDC->SetTextColor(RGB(0, 255, 0));
  pDC->TextOut(ends[0].x + 2, ends[0].y, "X", 1);
  pDC->TextOut(ends[1].x + 2, ends[1].y, "Y", 1);
  pDC->SetTextColor(RGB(255, 0, 0));
  pDC->TextOut(ends[2].x + 2, ends[2].y, "Z", 1);
  // Also puts the former pen and font back before the local pen is destroyed.
  pDC->RestoreDC(saved);
}

// Returns the rectangle the marker covers, or an empty one when there is none to report. The angle
// marker draws but also returns an empty one.
CRect CTqViewKernel::DrawSnapSymbol(CDC* pDC, DWORD colour, CFPoint pt, int kind) {
  switch (kind) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
    case 0x10001:
    case 0x10002:
    case 0x10004:
    case 0x10008:
    case 0x10010:
      return DrawSnapSymbolByObject(pDC, colour, pt, kind);
    case kSnapKindAngle:
      return DrawSnapSymbolByAngle(pDC, colour, pt, kind);
    case kSnapKindGrid:
      return DrawSnapSymbolByBackgrid(pDC, colour, pt, kind);
    default:
      return CRect(0, 0, 0, 0);
  }
}

CRect CTqViewKernel::DrawSnapSymbolByObject(CDC* pDC, DWORD colour, CFPoint pt, int kind) {
  switch (kind) {
    case 1:
    case 2:
    case 4:
    case 32:
      return DrawRectSnapSymbol(pDC, colour, pt);
    case 8:
      return DrawCircleSnapSymbol(pDC, colour, pt);
    case 16:
      return DrawTriangleSnapSymbol(pDC, colour, pt);
    default:
      return CRect(0, 0, 0, 0);  // the components' extended kinds have no marker
  }
}

CRect CTqViewKernel::DrawSnapSymbolByBackgrid(CDC* pDC, DWORD colour, CFPoint pt, int /*kind*/) {
  return DrawRectSnapSymbol(pDC, colour, pt);
}

namespace {

// The pen, hollow brush and XOR mode of the snap markers, for the life of the object.
class MarkerPen {
 public:
  MarkerPen(CDC* dc, DWORD colour) : dc_(dc), pen_(PS_SOLID, 2, colour), saved_(dc->SaveDC()) {
    dc_->SelectObject(&pen_);
    // With a hollow brush only the outline is inverted, not the picture inside it.
    dc_->SelectStockObject(NULL_BRUSH);
    dc_->SetROP2(R2_XORPEN);
  }
  // Runs before pen_ is destroyed, so the pen is no longer selected when it is deleted.
  ~MarkerPen() { dc_->RestoreDC(saved_); }

 private:
  CDC* dc_;
  CPen pen_;
  int saved_;
};

}  // namespace

CRect CTqViewKernel::DrawRectSnapSymbol(CDC* pDC, DWORD colour, CFPoint pt) {
  const int h = g_cTqProfile.m_nSnapSymbolSize / 2;
  const CPoint p = m_coor.FP2toDP(pt);
  // With a symbol size of 12, h is 6 and the square runs from 4 pixels before the point to 6 after
  // it.
  CRect rc(p.x - h + 2, p.y - h + 2, p.x + h, p.y + h);
  {
    MarkerPen pen(pDC, colour);
    pDC->Rectangle(&rc);
  }
  // One pixel more on each side for the pen of width 2.
  rc.InflateRect(1, 1);
  return rc;
}

CRect CTqViewKernel::DrawCircleSnapSymbol(CDC* pDC, DWORD colour, CFPoint pt) {
  const int h = g_cTqProfile.m_nSnapSymbolSize / 2;
  const CPoint p = m_coor.FP2toDP(pt);
  CRect rc(p.x - h + 2, p.y - h + 2, p.x + h, p.y + h);
  {
    MarkerPen pen(pDC, colour);
    pDC->Ellipse(&rc);
  }
  rc.InflateRect(1, 1);
  return rc;
}

CRect CTqViewKernel::DrawTriangleSnapSymbol(CDC* pDC, DWORD colour, CFPoint pt) {
  const int h = g_cTqProfile.m_nSnapSymbolSize / 2;
  const CPoint p = m_coor.FP2toDP(pt);
  {
    MarkerPen pen(pDC, colour);
    pDC->MoveTo(p.x - h, p.y + h);
    pDC->LineTo(p.x + h, p.y + h);
    pDC->LineTo(p.x, p.y - h);
    pDC->LineTo(p.x - h, p.y + h);
  }
  CRect rc(p.x - h, p.y - h, p.x + h, p.y + h);
  rc.InflateRect(1, 1);
  return rc;
}

CRect CTqViewKernel::DrawSnapSymbolByAngle(CDC* pDC, DWORD colour, CFPoint /*pt*/, int /*kind*/) {
  if (m_nInputCount < 1) return CRect(0, 0, 0, 0);
  // When erasing, m_ptCur may already hold the new point, as in the branch of OnMouseMove without
  // snapping, so the marker's own point is used. When drawing, m_ptCur has just been set to the
  // snapped point.
  const CFPoint p = g_bSnapErase ? g_ptLastSnap : m_ptCur;
  const CFPoint b = m_ptInput[m_nInputCount - 1];
  const double a = widgetry::get_line_angle(b.x, b.y, p.x, p.y);
  const CRect client = ClientRect();
  CFRect box = m_coor.DPtoFP(client);
  box.Normalize();
  // The diagonal of the visible area: a ray of that length from a point in the view reaches its
  // border.
  const double reach = std::sqrt(static_cast<double>(box.Width()) * box.Width() +
                                 static_cast<double>(box.Height()) * box.Height());
  const float fx = static_cast<float>(p.x + reach * std::cos(a));
  const float fy = static_cast<float>(p.y + reach * std::sin(a));
  const float cx[4] = {box.x1, box.x2, box.x2, box.x1};
  const float cy[4] = {box.y1, box.y1, box.y2, box.y2};
  // Stays the end of the line if no border edge is hit.
  float ex = fx, ey = fy;
  // Edge i runs from corner i to the next, with the last closing to corner 0. The first edge hit
  // cuts the dotted line there.
  for (int i = 0; i < 4; ++i) {
    float hx = 0.0f, hy = 0.0f;
    if (widgetry::JH_GetInterPoint_LineSection_LineSection(p.x, p.y, fx, fy, cx[i], cy[i], cx[(i + 1) % 4], cy[(i + 1) % 4],
                                                 &hx, &hy, 0.1f)) {
      ex = hx;
      ey = hy;
      break;
    }
  }
  const CPoint pp = m_coor.FPtoDP(p);
  {
    CPen pen(PS_DOT, 1, RGB(192, 192, 192));
    const int saved = pDC->SaveDC();
    pDC->SelectObject(&pen);
    pDC->SetROP2(R2_XORPEN);
    pDC->SetBkMode(TRANSPARENT);
    pDC->MoveTo(pp);
    pDC->LineTo(m_coor.FPtoDP(CFPoint(ex, ey, 0.0f)));
    pDC->RestoreDC(saved);
  }
  char label[64];
  // The angle is in radians: about 0.5236 gives the label "30°".
  std::snprintf(label, sizeof(label), "%.0f%s", a / kDegToRad, kDegreeSign);
  CFont font;
  font.CreateFont(14, 0, 0, 0, FW_DONTCARE, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
  const int saved = pDC->SaveDC();
  pDC->SelectObject(&font);
  const CSize extent = pDC->GetTextExtent(label, static_cast<int>(std::strlen(label)));
  CRect rc(pp.x + 3, pp.y + 3, pp.x + 3 + extent.cx, pp.y + 3 + extent.cy);
  rc.InflateRect(5, 5);
  // The label's box is painted solid, not inverted, so the components below it are drawn again
  // before the text.
  pDC->FillSolidRect(&rc, g_cTqProfile.m_crBackground);
  if (CTqDataBase* db = g_pCurDataBase) {
    CTqDataBase::GouJianArray under;
    db->GetInterRect(m_coor.DPtoFP(rc), under);
    for (int i = 0; i < under.GetSize(); ++i) under[i]->Draw(pDC, &m_coor);
  }
  if (!g_bSnapErase) {
    pDC->SetTextColor(colour);
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(pp.x + 3, pp.y + 3, label, static_cast<int>(std::strlen(label)));
  }
  pDC->RestoreDC(saved);
  return CRect(0, 0, 0, 0);
}

void CTqViewKernel::SetPromptText(CString text) {
  if (CTqFrameServices* frame = GetFrame()) frame->SetMouseMovePrompt(text);
}

// ---------------------------------------------------------------------------------------------------------------
// Selection and hit testing

int CTqViewKernel::InFilter(CGouJianEx* gj) {
  // Status 2 is shut out whatever the filter. Otherwise the type has to equal m_byFilter or stand
  // in m_arTypes.
  if (gj == nullptr || gj->get_m_byteStatus() == 2) return 0;
  const BYTE type = gj->get_Gjlx();
  if (type == m_byFilter) return 1;
  for (int i = 0; i < m_arTypes.GetSize(); ++i)
    if (m_arTypes[i] == type) return 1;
  return 0;
}

namespace {

// Toggles gj in the selection: a selected one leaves it (reported in removed), another one joins it when the
// store allows (reported in added). \return whether it toggled.
int Toggle(CTqViewKernel* view, CGouJianEx* gj, CTqViewKernel::GouJianList* selList,
           CTqViewKernel::GouJianList& added, CTqViewKernel::GouJianList& removed) {
  POSITION at = selList->Find(gj);
  // The status byte and the list move together: 1 while the component is listed, 0 once it has
  // left.
  if (at != nullptr) {
    gj->set_m_byteStatus(0);
    selList->RemoveAt(at);
    removed.AddTail(gj);
    return 1;
  }
  CTqFrameServices* frame = view->GetFrame();
  const int lastCommand = frame != nullptr ? frame->GetLastCommand() : -1;
  // Asked just for joining; a selected component can leave without the store's consent. Without a
  // store there is no check.
  if (view->m_pDataBase != nullptr && !view->m_pDataBase->CanBeSelected(frame, lastCommand, gj)) return 0;
  gj->set_m_byteStatus(1);
  selList->AddTail(gj);
  added.AddTail(gj);
  return 1;
}

}  // namespace

// The store makes a rough choice by rectangle, then the component itself tests the hit. With
// bFirstOnly the search ends at the first one that toggled; one the store refused does not count,
// so the next is tried. Returns whether the selection changed.
int CTqViewKernel::HitTest(CFRect& rc, GouJianList*& selList, int mode, int bFirstOnly, GouJianList& added,
                           GouJianList& removed) {
  CTqDataBase* db = g_pCurDataBase;
  if (db == nullptr || selList == nullptr) return 0;
  GouJianList found;
  db->GetInterRect(rc, found);
  int hit = 0;
  POSITION pos = found.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = found.GetNext(pos);
    if (!gj->IsVisable() || !InFilter(gj) || !gj->HitTest(rc, mode)) continue;
    if (Toggle(this, gj, selList, added, removed)) {
      hit = 1;
      if (bFirstOnly) return 1;
    }
  }
  return hit;
}

// Works as above with a polygon, and goes through all components found.
int CTqViewKernel::HitTest(CFRegion& rgn, GouJianList*& selList, int mode, GouJianList& added,
                           GouJianList& removed) {
  CTqDataBase* db = g_pCurDataBase;
  if (db == nullptr || selList == nullptr) return 0;
  GouJianList found;
  db->GetInterPoly(rgn, found);
  int hit = 0;
  POSITION pos = found.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = found.GetNext(pos);
    if (!gj->IsVisable() || !InFilter(gj) || !gj->HitTest(rgn, mode)) continue;
    if (Toggle(this, gj, selList, added, removed)) hit = 1;
  }
  return hit;
}

void CTqViewKernel::ClearSelectedList() {
  if (m_pSelList == nullptr) return;
  POSITION pos = m_pSelList->GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = m_pSelList->GetNext(pos);
    gj->set_m_byteStatus(0);
    // A component is repainted only while the store knows its id. It is taken off the list, not
    // deleted.
    if (m_pDataBase != nullptr && m_pDataBase->FindGouJian(gj->get_m_dwGouJianID()) != nullptr) ReGenObject(gj);
  }
  m_pSelList->RemoveAll();
}

void CTqViewKernel::DrawSelectedList(CDC* pDC, CFCoor* pCoor) {
  if (m_pDataBase != nullptr) m_pDataBase->DrawSelected(pDC, pCoor, 255);
}

void CTqViewKernel::ReGenObject(CGouJianEx* gj) {
  if (gj == nullptr) return;
  // Set before the window test, so a view without a window also rebuilds its map later.
  m_bBaseDirty = 1;
  if (GetSafeHwnd() == nullptr) return;
  {
    CClientDC dc(this);
    const CRect rc = m_coor.FPtoDP(gj->GetFrect());
    dc.FillSolidRect(&rc, g_cTqProfile.m_crBackground);
  }
  Invalidate(TRUE);
}

void CTqViewKernel::GetGouJianInViewPort(GouJianMap& map, CRect rc) {
  map.RemoveAll();
  if (g_pCurDataBase != nullptr) g_pCurDataBase->GetInterRect(m_coor.DPtoFP(rc), map);
}

void CTqViewKernel::InvalidateView(int erase) {
  // Asked for when what the view shows changed: the base map is made again at the paint.
  m_bBaseDirty = 1;
  if (GetSafeHwnd() != nullptr) Invalidate(erase ? TRUE : FALSE);
}

void CTqViewKernel::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  m_bBaseDirty = 1;
}

int CTqViewKernel::WatchPointer() {
  if (GetSafeHwnd() == nullptr) return 0;
  // The request is good for one leave notice and has to be made again after it.
  TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  return ::TrackMouseEvent(&track) ? 1 : 0;
}

void CTqViewKernel::OnPointerLeft() {
  m_bWatchingPointer = 0;
  // A notice can come while the pointer is still in the view; then the cross-hair stays and the
  // watch is renewed.
  if (PointerInside()) {
    m_bWatchingPointer = WatchPointer();
    return;
  }
  if (m_bPointerAway || GetSafeHwnd() == nullptr) return;
  CClientDC dc(this);
  DrawCursor(&dc);  // drawn with XOR: drawing it again takes it away
  // Set after the drawing, since DrawCursor does nothing once the flag is up.
  m_bPointerAway = 1;
}

int CTqViewKernel::PointerInside() const {
  if (GetSafeHwnd() == nullptr) return 0;
  // A modal window opening over the view takes the pointer, wherever the pointer is.
  if (platform::ui::ModalWindowHoldsPointer(this)) return 0;
  // A captured pointer (a drag) belongs to the view wherever it is.
  if (GetCapture() == this) return 1;
  POINT p;
  // If the position cannot be read, the pointer counts as inside and the cross-hair is kept.
  if (!::GetCursorPos(&p)) return 1;
  CRect area;
  // Window and pointer position are both in screen coordinates here.
  GetWindowRect(&area);
  return area.PtInRect(p) ? 1 : 0;
}

// Null without a window. A context from here has to be given back through ReleaseMeasureDC.
CDC* CTqViewKernel::GetMeasureDC() { return GetSafeHwnd() != nullptr ? GetDC() : nullptr; }

void CTqViewKernel::ReleaseMeasureDC(CDC* dc) {
  if (dc != nullptr) ReleaseDC(dc);
}

// ---------------------------------------------------------------------------------------------------------------
// Wheel zoom

BOOL CTqViewKernel::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint pt) {
  CRect window;
  GetWindowRect(&window);
  // The wheel message gives screen coordinates, so the window's corner is subtracted.
  const CPoint p(pt.x - window.left, pt.y - window.top);
  const CFPoint m = m_coor.DPtoFP(p);
  const double scale = m_coor.GetScale();
  // A step up and one down do not cancel: 1.4 times 0.6 is 0.84.
  const double s = scale * (zDelta > 0 ? 1.4 : 0.6);
  CTqFrameServices* frame = GetFrame();
  // Only a step that leads further outside the limits is refused, so a view left outside can come back.
  if (s > g_kvTqScaleMax && s > scale) {
    if (frame != nullptr) frame->AppendPromptText(kTextZoomInLimit);
    return TRUE;
  }
  if (s < g_kvTqScaleMin && s < scale) {
    if (frame != nullptr) frame->AppendPromptText(kTextZoomOutLimit);
    return TRUE;
  }
  m_coor.SetScale(static_cast<float>(s));
  // Read back, so that the origin is worked out with the scale really in force.
  const double ns = m_coor.GetScale();
  // Keeps the drawing point under the pointer in place. Origin (0, 0), scale 1 and pixel (200,
  // 100) give m = (200, -100); at scale 1.4 the origin becomes about (57.1, -28.6), and the same
  // pixel shows m again.
  m_coor.m_ptOrigin = CFPoint(static_cast<float>(m.x - p.x / ns), static_cast<float>(m.y + p.y / ns), 0.0f);
  // Has to follow the new scale and origin, because the pixel rectangle is converted with them.
  GetGouJianInViewPort(m_mapViewPort, ClientRect());
  InvalidateView(1);
  m_bBaseDirty = 1;
  return TRUE;
}
