// The stock show and selection commands and the small command building blocks.
#include "draftkit/view/stock_commands.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "draftkit/services/frame_services.h"
#include "draftkit/shared/plane_region.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/tq_database.h"
#include "draftkit/view/rubber_line.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "widgetry/fregion.h"

namespace {

// The last entry names the default: CZoom::OnGetObject treats an empty text as E.
const char* const kZoomOptions = "[放大<I>/缩小<O>/全部<A>/扩展<E>/开窗<W>]<扩展<E>";
const char* const kTextOneSelected = "1个对象被选中";
const char* const kTextSelected = "对象被选中";
const char* const kTextNoneSelected = "没有对象被选中";

// Gives null for a null view and for a view of another class, so callers test the result before
// using manager functions.
CTqViewMgr* Manager(CTqViewKernel* view) { return dynamic_cast<CTqViewMgr*>(view); }

// The frame services the commands report through (null without a frame).
CTqFrameServices* FrameOf(CTqViewKernel* view) { return view != nullptr ? view->GetFrame() : g_pFrame; }

// Without a frame the text is dropped silently, so commands can also run where there is no prompt
// line.
void SetCurrentPrompt(CTqViewKernel* view, const char* text) {
  if (CTqFrameServices* frame = FrameOf(view)) frame->SetPromptText(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// CShowRect

CShowRect::CShowRect() {
  m_strName = "ShowRect";
  m_strPrompt = "请开窗选择对象";
  m_nState = DTS_WANTPOINT;
  m_nMouseMask = 0;
  m_hCursor = g_hCursorWin;
  m_pRubberLine = new CRectRubberLine;
  m_pRubberLine->m_pWork = this;
  m_bRepeat = 1;
}

CShowRect::~CShowRect() = default;

// The view collects the corners in m_ptInput, and nothing happens until it holds two. The method
// then zooms to them and either repeats or completes, depending on m_bRepeat.
int CShowRect::OnGetObject(OBJECT_HINT hint, void* /*object*/) {
  CTqViewMgr* view = Manager(m_pView);
  if (view == nullptr || hint != OBJ_POINT) return DTS_WANTPOINT;
  if (view->m_nInputCount < 2) return DTS_WANTPOINT;
  // Remembers the pixel of the second corner before the zoom changes the mapping. Converting it
  // back afterwards makes m_ptCur the drawing point now under that same pixel.
  const CPoint at = view->m_coor.FPtoDP(view->m_ptInput[1]);
  view->_Fun_ShowRect(view->m_ptInput[0], view->m_ptInput[1], 1, 0);
  view->m_ptCur = view->m_coor.DPtoFP(at);
  // Drops both corners, so a repeated command starts with a new first corner.
  view->m_nInputCount = 0;
  view->m_bBaseDirty = 1;
  return m_bRepeat ? DTS_REPEAT : DTS_COMPLETE;
}

// Returns 0 while two corners are waiting to be used; otherwise another point is wanted.
int CShowRect::OnQueryState() {
  if (m_pView != nullptr && m_pView->m_nInputCount > 1) return 0;
  return DTS_WANTPOINT;
}

// The empty override suppresses the drawn cursor and leaves the mouse cursor chosen in the
// constructor.
void CShowRect::DrawCursor(CTqViewKernel* /*view*/, CFPoint& /*pt*/, CDC* /*dc*/) {}

// ---------------------------------------------------------------------------------------------------------------
// CShowMove

CShowMove::CShowMove() : m_nResult(DTWORK_COMPLETE) {
  m_strName = "ShowMove";
  m_strPrompt = "请拖动鼠标移动查看";
  m_nState = DTS_WANTPOINT;
  m_nMouseMask = DTM_LBUTTONDOWN | DTM_LBUTTONUP | DTM_MBUTTONDOWN | DTM_MBUTTONUP | DTM_RBUTTONDOWN;
  m_hCursor = g_hCursorPan;
  m_bRepeat = 1;
}

CShowMove::~CShowMove() = default;

void CShowMove::OnComplete() {
  if (m_pView != nullptr) m_pView->m_bBaseDirty = 1;
  CDtWorkEx::OnComplete();
}

// The button press stores the starting point and the release pans from there, with the left and
// middle buttons treated alike. The right button ends the command. Nothing is drawn between press
// and release.
UINT CShowMove::OnMouseNotify(UINT event, UINT /*nFlags*/, CFPoint pt) {
  if (event == DTM_RBUTTONDOWN) return DTWORK_COMPLETE;
  if (event == DTM_LBUTTONDOWN || event == DTM_MBUTTONDOWN) {
    m_ptFrom = pt;
    return DTWORK_NOTHING;
  }
  if (event != DTM_LBUTTONUP && event != DTM_MBUTTONUP) return DTWORK_NOTHING;
  CTqViewMgr* view = Manager(m_pView);
  if (view == nullptr) return DTWORK_NOTHING;
  m_ptTo = pt;
  // The release pixel is kept across the pan, as in CShowRect, because the same pixel shows
  // another drawing point afterwards.
  const CPoint at = view->m_coor.FPtoDP(pt);
  view->_Fun_ShowMove(m_ptFrom, m_ptTo);
  view->m_ptCur = view->m_coor.DPtoFP(at);
  if (view->m_stack.GetCount() < 2) {
    m_nResult = DTWORK_NOTHING;  // panning an idle view goes on
  } else {
    // With two or more stack entries, panning goes on only if the top one is named PAN, in upper
    // or lower case. Otherwise a single drag completes the command.
    CDtWorkEx* top = view->m_stack.GetHead().m_pWork;
    m_nResult = top != nullptr && top->m_strName.CompareNoCase("PAN") == 0 ? DTWORK_NOTHING : DTWORK_COMPLETE;
  }
  return m_nResult;
}

// Refreshes the prompt and asks for no input, since this command works from the mouse events in
// its mask.
int CShowMove::OnQueryState() {
  SetPromptText(m_strPrompt);
  return 0;
}

void CShowMove::DrawCursor(CTqViewKernel* /*view*/, CFPoint& /*pt*/, CDC* /*dc*/) {}

// ---------------------------------------------------------------------------------------------------------------
// CZoom

CZoom::CZoom() : m_nMode(0), m_bDone(0), m_nCorners(0) {
  m_strName = "Zoom";
  m_strPrompt = kZoomOptions;
  m_nState = DTS_WANTTEXT;
  m_nMouseMask = 0;
  m_hCursor = g_hCursorNull;
  m_bRepeat = 0;
}

CZoom::~CZoom() = default;

// Carries out the window zoom, which OnGetObject only prepares by storing two corners. The other
// options have already zoomed by then and leave m_nMode at 0, so they do not zoom again here.
void CZoom::OnComplete() {
  CTqViewMgr* view = Manager(m_pView);
  if (m_nMode == 3 && m_nCorners == 2 && view != nullptr) view->_Fun_ShowRect(m_ptCorner1, m_ptCorner2, 0, 0);
  CDtWorkEx::OnComplete();
}

// Works in two stages. A text chooses the option: E, I, O and A act at once and complete, while W
// sets mode 3 and asks for corners. The next two points then fill m_ptCorner1 and m_ptCorner2.
int CZoom::OnGetObject(OBJECT_HINT hint, void* object) {
  CTqViewMgr* view = Manager(m_pView);
  if (hint == OBJ_POINT) {
    // Points count only after W; before that the command goes on asking for an option.
    if (m_nMode != 3 || object == nullptr) return DTS_WANTTEXT;
    const CFPoint pt = *static_cast<CFPoint*>(object);
    if (m_nCorners == 0) {
      m_ptCorner1 = pt;
      m_nCorners = 1;
      SetPromptText("请给定第2角点");
      return DTS_WANTPOINT;
    }
    m_ptCorner2 = pt;
    m_nCorners = 2;
    return DTS_COMPLETE;
  }
  if (hint != OBJ_TEXT) return static_cast<int>(m_nState);
  // A null object is treated as empty text and so selects the default E. Trimming and the
  // comparison without case make " w " the same as "W".
  CString text(object != nullptr ? static_cast<const char*>(object) : "");
  text.Trim();
  if (text.IsEmpty() || text.CompareNoCase("E") == 0) {
    m_bDone = 1;
    if (view != nullptr) view->_Svr_Extends();
    return DTS_COMPLETE;
  }
  if (text.CompareNoCase("I") == 0) {
    m_bDone = 1;
    if (view != nullptr) view->_Svr_ShowZoomIn();
    return DTS_COMPLETE;
  }
  if (text.CompareNoCase("O") == 0) {
    if (view != nullptr) view->_Svr_ShowZoomOut();
    m_bDone = 1;
    return DTS_COMPLETE;
  }
  if (text.CompareNoCase("A") == 0) {
    m_bDone = 1;
    if (view != nullptr) view->_Svr_ShowAll();
    return DTS_COMPLETE;
  }
  if (text.CompareNoCase("W") == 0) {
    m_hCursor = g_hCursorWin;
    SwitchRubberLine(new CRectRubberLine, 1);
    // A cursor normally changes only when the mouse moves. The posted message has the window
    // cursor shown at once.
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
      m_pView->PostMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_pView->GetSafeHwnd()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Resetting the count means that entering W again after the first corner discards that corner.
    m_nMode = 3;
    m_nCorners = 0;
    if (m_pView != nullptr) m_pView->ClearResultSize();
    SetPromptText("请给定第1角点");
    return DTS_WANTPOINT;
  }
  // An unknown option does not end the command. Entering X shows "*X: 未知命令参数*" followed by the
  // option list, and the command waits for another text.
  CString prompt;
  prompt.Format("*%s: 未知命令参数* \t%s", static_cast<const char*>(text), kZoomOptions);
  SetPromptText(prompt);
  return DTS_WANTTEXT;
}

// Text and points are both accepted until an option has finished, because W goes on with points
// after starting from a text.
int CZoom::OnQueryState() { return m_bDone ? DTS_COMPLETE : (DTS_WANTTEXT | DTS_WANTPOINT); }

void CZoom::DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) {
  if (m_nMode != 3) CDtWorkEx::DrawCursor(view, pt, dc);
}

// ---------------------------------------------------------------------------------------------------------------
// CSelectCommand

CSelectCommand::CSelectCommand() : m_listSelected(10), m_listUnselected(10) {}

// The select command owns its waiting command, so one that was neither completed nor cancelled is
// deleted here.
CSelectCommand::~CSelectCommand() {
  CDtWorkEx* waiting = m_pWaitingWork;
  m_pWaitingWork = nullptr;
  delete waiting;
}

// Clears the lists before the base class starts the command, so no result of an earlier run is
// carried over.
void CSelectCommand::Run() {
  Init();
  CDtWorkEx::Run();
}

void CSelectCommand::OnPrepare() {
  if (m_pWaitingWork != nullptr) m_pWaitingWork->OnPrepare();
}

// Completes the waiting command before the select command itself. The member is cleared first, so
// a call that comes back here during the waiting command's OnComplete finds null and cannot delete
// it twice.
void CSelectCommand::OnComplete() {
  if (m_pWaitingWork != nullptr) {
    CDtWorkEx* waiting = m_pWaitingWork;
    m_pWaitingWork = nullptr;
    waiting->OnComplete();
    delete waiting;
    // The waiting command has just been deleted, so the view is left with no current command and
    // no wanted input.
    if (m_pView != nullptr) {
      m_pView->m_nState = 0;
      m_pView->m_pCurWork = nullptr;
    }
  }
  CDtWorkEx::OnComplete();
}

void CSelectCommand::OnCancel() {
  // Only a waiting command has anything to cancel; a repeated call finds none.
  if (m_pWaitingWork == nullptr) return;
  CDtWorkEx* waiting = m_pWaitingWork;
  m_pWaitingWork = nullptr;
  waiting->OnCancel();
  delete waiting;
  if (m_pView != nullptr) {
    m_pView->m_nState = 0;
    m_pView->m_pCurWork = nullptr;
  }
}

// Empties the lists only; they hold pointers, and the components themselves are not deleted.
void CSelectCommand::Init() {
  m_listSelected.RemoveAll();
  m_listUnselected.RemoveAll();
}

// The test for the same object matters: clearing the lists first would otherwise empty the source
// as well. Only pointers are copied, so both commands then refer to the same components.
void CSelectCommand::CopyMap(CSelectCommand* other) {
  if (other == nullptr || other == this) return;
  m_listSelected.RemoveAll();
  m_listSelected.AddTail(&other->m_listSelected);
  m_listUnselected.RemoveAll();
  m_listUnselected.AddTail(&other->m_listUnselected);
}

namespace {

// Paints every primitive of gj in the background colour with solid lines (erase) or with the colours its
// component gives for its status (draw).
void PaintPrimitives(CGouJianEx* gj, CDC* dc, CFCoor* coor, bool erase) {
  CDrawGraph* graph = gj->GetDrawGraph();
  for (int i = 0; i < graph->GetCount(); ++i) {
    CGraphEntity* e = graph->GetAt(i);
    COLORREF colour = e->m_crColor;
    int lineType = e->m_nLineType;
    if (erase) {
      colour = g_cTqProfile.m_crBackground;
      lineType = 0;
    } else {
      gj->GetDrawInfo(gj->get_m_byteStatus(), e->GetPart(), colour, lineType);
    }
    // The colour and line type stay in the primitive after drawing. An erase pass therefore has to
    // be followed by a draw pass, or the primitive would keep the background colour.
    e->m_crColor = colour;
    e->m_nLineType = lineType;
    e->Draw(dc, coor);
  }
}

}  // namespace

// Repaints only the components in the two lists, directly in the view's base bitmap. The lists
// must already hold the result of the latest hit test, so the callers run Init and HitTest first.
// Without a base DC nothing is done.
void CSelectCommand::ModifyBaseMap() {
  if (m_pView == nullptr || m_pView->m_dcBase.GetSafeHdc() == nullptr) return;
  CDC* dc = &m_pView->m_dcBase;
  CFCoor* coor = &m_pView->m_coor;
  POSITION pos = m_listSelected.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = m_listSelected.GetNext(pos);
    // Such a component is painted by its own Draw in one call and skips the erase and draw passes.
    if (gj->m_bDrawSelfWithGraph) {
      gj->Draw(dc, coor);
      continue;
    }
    PaintPrimitives(gj, dc, coor, true);
    gj->Draw(dc, coor);
    PaintPrimitives(gj, dc, coor, false);
    gj->Draw(dc, coor);
  }
  // Components that left the selection get their primitives erased and redrawn in the colours of
  // their present status, without a call of the component's own Draw.
  pos = m_listUnselected.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = m_listUnselected.GetNext(pos);
    PaintPrimitives(gj, dc, coor, true);
    PaintPrimitives(gj, dc, coor, false);
  }
}

// A waiting command decides what input is wanted. Without one, the top command on the stack is
// queried for its side effects, such as setting its prompt, and its answer is ignored. Testing for
// this object avoids endless recursion, since the OnQueryState methods of the select commands lead
// back here.
int CSelectCommand::QuerySelectState() {
  if (m_pWaitingWork != nullptr) return m_pWaitingWork->OnQueryState();
  CDtWorkEx* top = nullptr;
  if (m_pView != nullptr && !m_pView->m_stack.IsEmpty()) top = m_pView->m_stack.GetHead().m_pWork;
  if (top != nullptr && top != this)
    top->OnQueryState();
  else
    SetPromptText(m_strPrompt);
  return DTS_WANTPOINT;
}

// ---------------------------------------------------------------------------------------------------------------
// CSingleSelect

CSingleSelect::CSingleSelect() {
  m_strName = "SingleSelect";
  m_strPrompt = "单选, 按<TAB>键切换到其他选择方式, 鼠标右键结束选择";
  m_nState = DTS_WANTPOINT;
  m_nMouseMask = DTM_LBUTTONDOWN | DTM_RBUTTONDOWN;
  m_hCursor = g_hCursorNull;
  m_bRepeat = 1;
  m_bEchoPrompt = 0;
}

// Left button: tests a small box around the pick, updates the lists and the base bitmap, and
// passes the result to a waiting command. The mask admits just one other event, the right button,
// which ends the selection and keeps what was selected.
UINT CSingleSelect::OnMouseNotify(UINT event, UINT /*nFlags*/, CFPoint pt) {
  CTqViewKernel* view = m_pView;
  if (view == nullptr) return DTWORK_NOTHING;
  if (event != DTM_LBUTTONDOWN) {
    view->m_bKeepSelection = 1;
    return DTWORK_COMPLETE;
  }
  const CPoint p = view->m_coor.FPtoDP(pt);
  const int half = CATCH_SIZE / 2;
  // The box is CATCH_SIZE pixels wide whatever the zoom. With size 9 and the pick at x = 100 it
  // runs from 96 to 105. Normalize is needed because the conversion from pixels can swap the
  // edges.
  CFRect box = view->m_coor.DPtoFP(CRect(p.x - half, p.y - half, p.x - half + CATCH_SIZE, p.y - half + CATCH_SIZE));
  box.Normalize();
  Init();
  const int hit = view->HitTest(box, view->m_pSelList, 0, 1, m_listSelected, m_listUnselected);
  if (hit) {
    AppendPromptText(kTextOneSelected);
  } else if (m_pWaitingWork == nullptr) {
    // A pick on nothing becomes a selection window with the pick as its first corner.
    auto* window = static_cast<CWindowSelect*>(view->m_pSelect[1]);
    // The cast is unchecked, so slot 1 of m_pSelect has to hold a CWindowSelect or null.
    if (window != nullptr) {
      view->m_nSelectMethod = 1;
      view->m_pCurWork = window;
      // Set before OnPrepare, which tests the flag and then sets the input count to 1. The pick
      // stored in m_ptInput[0] therefore counts as the first corner, and the next point completes
      // the window.
      window->m_bFromPick = 1;
      window->OnPrepare();
      view->m_ptInput[0] = pt;
    }
  }
  view->m_nState = DTS_WANTPOINT;
  ModifyBaseMap();
  if (m_pWaitingWork == nullptr) return DTWORK_NOTHING;
  // The waiting command's state decides what it receives: the picked point if it wants one, or the
  // first selected component if it is nested and something was hit. Otherwise its state is
  // returned unchanged.
  const UINT state = static_cast<UINT>(m_pWaitingWork->OnQueryState());
  if (state & DTS_WANTPOINT) return static_cast<UINT>(m_pWaitingWork->OnGetObject(OBJ_POINT, &pt));
  if (state == DTS_NESTED && hit && !m_listSelected.IsEmpty())
    return static_cast<UINT>(m_pWaitingWork->OnGetObject(OBJ_SELLIST, m_listSelected.GetHead()));
  return state;
}

int CSingleSelect::OnQueryState() { return QuerySelectState(); }

// Draws the pick box in pixels around the pointer. CATCH_SIZE 9 gives half 4 and side 9, so the
// corners lie 4 pixels from the centre; an even 10 gives half 5 and side 11.
void CSingleSelect::DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) {
  const CPoint p = view->m_coor.FPtoDP(pt);
  const int half = CATCH_SIZE / 2;
  const int side = 2 * half + 1;
  dc->MoveTo(p.x - half, p.y - half);
  dc->LineTo(p.x - half + side - 1, p.y - half);
  dc->LineTo(p.x - half + side - 1, p.y - half + side - 1);
  dc->LineTo(p.x - half, p.y - half + side - 1);
  dc->LineTo(p.x - half, p.y - half);
}

// ---------------------------------------------------------------------------------------------------------------
// CWindowSelect

CWindowSelect::CWindowSelect() : m_bFromPick(0) {
  m_strName = "WindowSelect";
  m_strPrompt = "开窗选, 按<TAB>键切换到其他选择方式, 鼠标右键结束选择";
  m_nState = DTS_WANTPOINT;
  m_nMouseMask = 0;
  m_hCursor = g_hCursorNull;
  m_pRubberLine = new CRectSelectRubberLine;
  m_pRubberLine->m_pWork = this;
  m_bRepeat = 1;
  m_bEchoPrompt = 0;
}

void CWindowSelect::OnPrepare() {
  CSelectCommand::OnPrepare();
  // A window begun by a missed single pick already has its first corner. Started in another way,
  // it leaves the input count alone.
  if (m_bFromPick && m_pView != nullptr) m_pView->m_nInputCount = 1;
}

// Waits for two corners, then tests the rectangle between them. A waiting command gets the last
// point and decides how to go on; without one the selection is kept and the command completes.
int CWindowSelect::OnGetObject(OBJECT_HINT hint, void* object) {
  CTqViewKernel* view = m_pView;
  if (view == nullptr || hint != OBJ_POINT) return DTS_WANTPOINT;
  if (view->m_nInputCount < 2) return DTS_WANTPOINT;
  const CFPoint a = view->m_ptInput[0], b = view->m_ptInput[1];
  CFRect r(a, b);
  // With corners at x = 2 and then x = 8 the mode is 1, and in the opposite order it is 0. Equal x
  // values count as dragged to the right. The direction comes from a and b, so their order must
  // not be changed beforehand.
  const int mode = b.x >= a.x ? 1 : 0;  // dragged to the right: inside only
  Init();
  const int hit = view->HitTest(r, view->m_pSelList, mode, 0, m_listSelected, m_listUnselected);
  SetCurrentPrompt(view, hit ? kTextSelected : kTextNoneSelected);
  // The next window has to collect its own first corner again.
  m_bFromPick = 0;
  ModifyBaseMap();
  if (m_pWaitingWork != nullptr) return m_pWaitingWork->OnGetObject(OBJ_POINT, object);
  view->m_bKeepSelection = 1;
  return DTS_COMPLETE;
}

int CWindowSelect::OnQueryState() { return QuerySelectState(); }

void CWindowSelect::DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) {
  const CPoint p = view->m_coor.FPtoDP(pt);
  dc->MoveTo(p.x - CURSOR_SIZE, p.y);
  dc->LineTo(p.x + CURSOR_SIZE, p.y);
  dc->MoveTo(p.x, p.y - CURSOR_SIZE);
  dc->LineTo(p.x, p.y + CURSOR_SIZE);
}

// ---------------------------------------------------------------------------------------------------------------
// CPolygonSelect

CPolygonSelect::CPolygonSelect() : m_nPoints(0) {
  m_strName = "PolygonSelect";
  m_strPrompt = "多边形选, 按<TAB>键切换到其他选择方式, 鼠标右键结束选择";
  m_nState = DTS_WANTPOINT;
  m_nMouseMask = DTM_RBUTTONDOWN;
  m_hCursor = g_hCursorNull;
  m_bRepeat = 1;
  m_bEchoPrompt = 0;
}

// Paints the last result into the base bitmap while the lists still hold it, then resets the point
// count for the next polygon.
void CPolygonSelect::OnComplete() {
  ModifyBaseMap();
  m_nPoints = 0;
  CSelectCommand::OnComplete();
}

void CPolygonSelect::OnCancel() {
  m_nPoints = 0;
  CSelectCommand::OnCancel();
}

// Only the right button arrives here and ends the polygon; the corners come in through
// OnGetObject.
UINT CPolygonSelect::OnMouseNotify(UINT event, UINT /*nFlags*/, CFPoint /*pt*/) {
  if (event != DTM_RBUTTONDOWN) return DTWORK_NOTHING;
  m_nPoints = 0;
  return DTWORK_COMPLETE;
}

// From the third point on, each new point closes the polygon and tests it again as a whole: three
// points test a triangle, four a quadrilateral. The command keeps asking for points until the
// right button ends it.
int CPolygonSelect::OnGetObject(OBJECT_HINT hint, void* /*object*/) {
  CTqViewKernel* view = m_pView;
  if (view == nullptr || hint != OBJ_POINT) return DTS_WANTPOINT;
  ++m_nPoints;
  // One point can only stretch a line, so the polygon rubber line takes over at the second.
  if (m_nPoints == 1) SwitchRubberLine(new CLineRubberLine, 1);
  if (m_nPoints == 2) SwitchRubberLine(new CPolyRubberLine, 1);
  const int n = view->m_nInputCount;
  if (n <= 2) return DTS_WANTPOINT;
  std::vector<CFPoint> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The converted point is written back to the view, so the stored input and the tested region
    // use the same coordinates.
    view->m_ptInput[i] = view->m_coor.PointTouYing(view->m_ptInput[i]);
    points[static_cast<size_t>(i)] = view->m_ptInput[i];
  }
  CFRegion region(points.data(), n);
  const int mode = IsNiShiZhen(region) ? 1 : 0;  // counter-clockwise: inside only
  Init();
  // The earlier selection goes first, so a component that the grown polygon no longer catches does
  // not stay selected.
  view->ClearSelectedList();
  const int hit = view->HitTest(region, view->m_pSelList, mode, m_listSelected, m_listUnselected);
  SetCurrentPrompt(view, hit ? kTextSelected : kTextNoneSelected);
  view->m_bBaseDirty = 1;
  view->m_bKeepSelection = 1;
  view->InvalidateView(1);
  return DTS_WANTPOINT;
}

int CPolygonSelect::OnQueryState() { return QuerySelectState(); }

void CPolygonSelect::DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) {
  const CPoint p = view->m_coor.FPtoDP(pt);
  // Pixel offsets from the pointer, followed in order: they outline an upward arrow 13 pixels high
  // whose tip is the picked point. The last line returns to the tip and closes the outline.
  static const int kArrow[6][2] = {{-3, 5}, {-1, 5}, {-1, 13}, {1, 13}, {1, 5}, {3, 5}};
  dc->MoveTo(p.x, p.y);
  for (const auto& d : kArrow) dc->LineTo(p.x + d[0], p.y + d[1]);
  dc->LineTo(p.x, p.y);
}

// ---------------------------------------------------------------------------------------------------------------
// CShortSelect

CShortSelect::CShortSelect() : m_mapSelected(10) {
  m_nState = DTS_NESTED;
  m_nMouseMask = 0;
  m_bRepeat = 0;
  m_nSelectMethod = 0;
  m_bNeedSelect = 1;
}

CShortSelect::~CShortSelect() = default;

// Merges one selection round into the map, keyed by component id. An id already present keeps its
// first pointer, so a repeated pick adds no duplicate. Removal runs second, so an id in both lists
// ends up out of the map. The result is the first component of this round, or null if none was
// selected.
CGouJianEx* CShortSelect::ParseNewObject(GouJianList& selected, GouJianList& unselected) {
  POSITION pos = selected.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = selected.GetNext(pos);
    CGouJianEx* known = nullptr;
    if (!m_mapSelected.Lookup(gj->get_m_dwGouJianID(), known)) m_mapSelected.SetAt(gj->get_m_dwGouJianID(), gj);
  }
  pos = unselected.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = unselected.GetNext(pos);
    m_mapSelected.RemoveKey(gj->get_m_dwGouJianID());
  }
  return selected.IsEmpty() ? nullptr : selected.GetHead();
}

// ---------------------------------------------------------------------------------------------------------------
// CCmdSetTextHeight

CCmdSetTextHeight::CCmdSetTextHeight(CTqDataBase* pDataBase, CTqViewMgr* pView, int bViewMode)
    : m_bDone(0), m_bViewMode(bViewMode) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdSetTextHeight";
  m_nState = DTS_WANTTEXT;
  m_bEchoPrompt = 0;
  if (bViewMode) {
    // Heights are stored in millimetres and shown in metres: 2500 appears as 2.50. The prompt
    // offers the present height as the default.
    const double h = pView != nullptr ? pView->m_nTextHeight / 1000.0 : 0.0;
    m_strPrompt.Format("[当前字高%.2f米, 请输入新字高]<%.2f>", h, h);
  } else {
    m_strPrompt = "请输入新的字高(单位米)";
  }
}

CCmdSetTextHeight::~CCmdSetTextHeight() = default;

// An empty text completes the command and leaves the height unchanged. A value outside the limits
// shows the limit and keeps asking; the limits themselves are accepted.
int CCmdSetTextHeight::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint != OBJ_TEXT) return DTS_WANTTEXT;
  CString text(object != nullptr ? static_cast<const char*>(object) : "");
  text.Trim();
  if (text.IsEmpty()) return DTS_COMPLETE;
  // Typed metres become millimetres, so "2.5" gives 2500 and can be compared with the limits. A
  // text without a number gives 0.
  const double h = std::atof(text) * 1000.0;
  CString line;
  if (h < g_cTqProfile.m_fTextHeightMin) {
    line.Format("最小值为%.3f米", g_cTqProfile.m_fTextHeightMin / 1000.0);
    AppendPromptText(line);
    return DTS_WANTTEXT;
  }
  if (h > g_cTqProfile.m_fTextHeightMax) {
    line.Format("最大值为%.3f米", g_cTqProfile.m_fTextHeightMax / 1000.0);
    AppendPromptText(line);
    return DTS_WANTTEXT;
  }
  CTqViewMgr* view = Manager(m_pView);
  // The mode from the constructor decides the target: the height of this view, cut to whole
  // millimetres, or the text height of the database.
  if (m_bViewMode) {
    if (view != nullptr) {
      view->m_nTextHeight = static_cast<int>(h);
      view->InvalidateView(1);
    }
  } else if (m_pDataBase != nullptr) {
    m_pDataBase->SetTextHeight(static_cast<float>(h), nullptr);
  }
  return DTS_COMPLETE;
}

// Builds the prompt anew from the view's present height for each query; without a view it shows
// 0.00.
int CCmdSetTextHeight::OnQueryState() {
  CTqViewMgr* view = Manager(m_pView);
  CString prompt;
  prompt.Format("当前字高%.2f米, 请输入新字高(米)", view != nullptr ? view->m_nTextHeight / 1000.0 : 0.0);
  SetPromptText(prompt);
  return DTS_WANTTEXT;
}

// ---------------------------------------------------------------------------------------------------------------
// CCmdSimpleInput

CCmdSimpleInput::CCmdSimpleInput(CTqDataBase* pDataBase, CTqViewMgr* pView) : m_bDone(0), m_pfnOnInput(nullptr) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdSimpleInput";
  m_nState = DTS_WANTTEXT;
}

CCmdSimpleInput::~CCmdSimpleInput() = default;

// Hands the text to the callback before the base class finishes the command, so the callback runs
// while the command and its text still exist.
void CCmdSimpleInput::OnComplete() {
  if (m_pfnOnInput != nullptr) m_pfnOnInput(m_pDataBase, Manager(m_pView), m_strText);
  CDtWorkEx::OnComplete();
}

int CCmdSimpleInput::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint != OBJ_TEXT) return DTS_WANTTEXT;
  // The text is taken as typed, without trimming, so a single blank counts as input and does not
  // select the default.
  m_strText = object != nullptr ? static_cast<const char*>(object) : "";
  if (!m_strText.IsEmpty()) return DTS_COMPLETE;
  // The empty text (the right button) chooses the default.
  m_strText = m_strDefault;
  m_bDone = 1;
  return DTS_COMPLETE;
}

int CCmdSimpleInput::OnQueryState() {
  if (m_bDone) return DTS_COMPLETE;
  SetPromptText(m_strPrompt);
  return DTS_WANTTEXT;
}

// ---------------------------------------------------------------------------------------------------------------
// CCmdSimpleSelect

CCmdSimpleSelect::CCmdSimpleSelect(CTqDataBase* pDataBase, CTqViewMgr* pView, BYTE type)
    : m_pfnOnSelect(nullptr), m_byType(type), m_bDone(0), m_listSelected(10) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdSimpleSelect";
  m_nState = DTS_NESTED;
  m_nSelectMethod = 0;
  m_byFilter = type;
}

CCmdSimpleSelect::~CCmdSimpleSelect() = default;

// The callback receives the address of this command's own list, so it has to copy whatever it
// needs beyond the life of the command.
void CCmdSimpleSelect::OnComplete() {
  if (m_pfnOnSelect != nullptr) m_pfnOnSelect(m_pDataBase, Manager(m_pView), &m_listSelected);
}

// The meaning of the untyped pointer depends on m_bNeedSelect: set, it is a single component, as
// CSingleSelect passes it; clear, it is a whole list. A sender that does not match the flag would
// have its pointer read as the wrong type.
int CCmdSimpleSelect::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint != OBJ_SELLIST || object == nullptr) return static_cast<int>(m_nState);
  if (m_bNeedSelect) {
    m_listSelected.AddTail(static_cast<CGouJianEx*>(object));
  } else {
    m_listSelected.AddTail(static_cast<GouJianList*>(object));
  }
  m_bDone = 1;
  return DTS_COMPLETE;
}

// Stays nested, so that a select command supplies the objects, until one delivery has set m_bDone.
int CCmdSimpleSelect::OnQueryState() {
  if (m_bDone) return DTS_COMPLETE;
  SetPromptText(m_strPrompt);
  return DTS_NESTED;
}
