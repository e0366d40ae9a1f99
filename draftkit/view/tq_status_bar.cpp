/*
 * Draws and runs a status bar of two text panes and six toggle buttons, painted by the class
 * itself. LayoutPanes computes the rectangles that painting, hit testing and the progress bar use,
 * so it has to run on a size change before they mean anything. Setters store text and colour first
 * and then paint directly, which lets OnPaint restore the pane later. A click flips a button's
 * state and copies the six states to the view. The progress bar is a child window made on first
 * use over pane 0.
 */
#include "draftkit/view/tq_status_bar.h"

#include <algorithm>
#include <cstring>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/text_progress_ctrl.h"
#include "draftkit/view/view_kernel.h"
#include "platform/ui/dc.h"

IMPLEMENT_DYNAMIC(CTqStatusBar, CStatusBar)

namespace {

// The index is the pane number and also the index into m_bState, so the order must match the two
// functions that copy states between bar and view. Panes 0 and 1 start empty because they show
// live text.
const char* const kPaneTexts[CTqStatusBar::kPanes] = {"",        "",        "坐标 F6",     "网格 F7",
                                                      "正交 F8", "网格捕捉 F2", "对象捕捉 F3", "角度捕捉 F4"};

void MakeFont(CFont& font, int height) {
  font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 134, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  ANTIALIASED_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
}

}  // namespace

CTqStatusBar::CTqStatusBar() {
  MakeFont(m_fontBar, 15);
  MakeFont(m_fontText, 12);
  for (int i = 0; i < kPanes; ++i) {
    std::strncpy(m_szText[i], kPaneTexts[i], sizeof(m_szText[i]) - 1);
    // strncpy adds no terminator when the source fills the buffer.
    m_szText[i][sizeof(m_szText[i]) - 1] = '\0';
    m_bState[i] = 0;  // the frame copies the view's switches in
  }
}

CTqStatusBar::~CTqStatusBar() {
  DeleteProgressCtrl();
  m_fontBar.DeleteObject();
  m_fontText.DeleteObject();
}

int CTqStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CStatusBar::OnCreate(lpCreateStruct) == -1) return -1;
  SetFont(&m_fontBar, TRUE);
  return 0;
}

// Places the buttons from right to left, each as wide as its label plus 20, with a gap of one
// pixel, and halves the rest for the text panes. With cx = 1000 and labels 60 wide, pane 7 spans
// 920 to 1000, pane 6 839 to 919 and pane 2 515 to 595. That leaves r = 514, so pane 0 spans 0 to
// 257 and pane 1 257 to 513. Without a device context a label counts 8 pixels per byte.
void CTqStatusBar::LayoutPanes(int cx, int cy) {
  CDC* pDC = GetDC();
  CFont* old = pDC != nullptr ? pDC->SelectObject(&m_fontBar) : nullptr;
  int r = cx;
  for (int i = kPanes - 1; i >= 2; --i) {
    const int text = pDC != nullptr ? pDC->GetTextExtent(CString(m_szText[i])).cx
                                    : 8 * static_cast<int>(std::strlen(m_szText[i]));
    const int w = text + 20;
    m_rcPane[i] = CRect(r - w, 0, r, cy);
    r = m_rcPane[i].left - 1;
  }
  const int h = r / 2;
  m_rcPane[1] = CRect(h, 0, r - 1, cy);
  m_rcPane[0] = CRect(0, 0, h, cy);
  if (pDC != nullptr) {
    if (old != nullptr) pDC->SelectObject(old);
    ReleaseDC(pDC);
  }
}

void CTqStatusBar::OnSize(UINT nType, int cx, int cy) {
  CStatusBar::OnSize(nType, cx, cy);
  LayoutPanes(cx, cy);
}

// Divides by the profile's coordinate scale, with 0 taken as 1 to avoid a division by zero. At
// scale 10, an x of 125 is shown as 12.50.
CString CTqStatusBar::FormatPoint(const CFPoint& pt) const {
  const double d = g_cTqProfile.m_dCoorScale != 0.0 ? g_cTqProfile.m_dCoorScale : 1.0;
  CString s;
  s.Format("%.2f,%.2f,%.2f", pt.x / d, pt.y / d, pt.z / d);
  return s;
}

void CTqStatusBar::OnPaint() {
  CPaintDC dc(this);
  ShowCoordinateText(&dc, 0, FormatPoint(m_ptCoord));
  // Pane 1 shows its stored text in the colour last set, or the offset while no text has been
  // stored.
  PaintPaneText(&dc, 1, m_szText[1][0] != '\0' ? CString(m_szText[1]) : FormatPoint(m_ptOffset), m_crPane1);
  for (int i = 2; i < kPanes; ++i) DrawButton(&dc, i);
}

void CTqStatusBar::OnLButtonDown(UINT nFlags, CPoint point) {
  CStatusBar::OnLButtonDown(nFlags, point);
  const int i = HitTest(point);
  if (i < 0) return;
  // The state flips even without a view; SyncStsToView then has nothing to write to.
  m_bState[i] = m_bState[i] ? 0 : 1;
  if (CDC* pDC = GetDC()) {
    DrawButton(pDC, i);
    ReleaseDC(pDC);
  }
  SyncStsToView();
}

// Starts at 2, since the text panes do not react to clicks. PtInRect excludes the right and bottom
// edges, so a click in the gap between buttons gives -1.
int CTqStatusBar::HitTest(CPoint point) const {
  for (int i = 2; i < kPanes; ++i)
    if (m_rcPane[i].PtInRect(point)) return i;
  return -1;
}

void CTqStatusBar::DrawButton(CDC* pDC, int i) {
  if (pDC == nullptr || i < 2 || i >= kPanes) return;
  CRect rc = m_rcPane[i];
  pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  CRect frame = rc;
  frame.DeflateRect(2, 2);
  frame.bottom += 1;
  // Swapping the two edge colours makes the button look pressed when on and raised when off.
  if (m_bState[i])
    pDC->Draw3dRect(&frame, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  else
    pDC->Draw3dRect(&frame, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
  CFont* old = pDC->SelectObject(&m_fontText);
  const int mode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF colour = pDC->SetTextColor(RGB(0, 0, 0));
  pDC->DrawText(CString(m_szText[i]), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SetTextColor(colour);
  pDC->SetBkMode(mode);
  if (old != nullptr) pDC->SelectObject(old);
}

void CTqStatusBar::SyncStsToView() {
  if (m_pView == nullptr) return;
  m_pView->m_bShowCoord = m_bState[2];
  m_pView->m_bShowGrid = m_bState[3];
  m_pView->m_bOrtho = m_bState[4];
  m_pView->m_bSnapGrid = m_bState[5];
  m_pView->m_bSnapObject = m_bState[6];
  m_pView->m_bSnapAngle = m_bState[7];
  m_pView->InvalidateView(0);
}

// Cuts text that does not fit the buffer. The pane index is not checked, so callers must pass a
// valid one.
void CTqStatusBar::SetText(int pane, const CString& text) {
  std::strncpy(m_szText[pane], text, sizeof(m_szText[pane]) - 1);
  m_szText[pane][sizeof(m_szText[pane]) - 1] = '\0';
}

void CTqStatusBar::RepaintPane(int pane, COLORREF colour) {
  if (m_hWnd == nullptr) return;
  if (CDC* pDC = GetDC()) {
    PaintPaneText(pDC, pane, m_szText[pane], colour);
    ReleaseDC(pDC);
  }
}

// While the coordinate button is off, the point is dropped and not remembered, so the pane keeps
// its last value.
void CTqStatusBar::ShowCoordinate(CFPoint pt) {
  if (!m_bState[2]) return;
  m_ptCoord = pt;
  SetText(0, FormatPoint(pt));
  RepaintPane(0, RGB(0, 0, 0));
}

// Shares pane 1 with the two prompt setters: whichever is called last is what the pane shows.
void CTqStatusBar::ShowOffset(CFPoint pt) {
  if (!m_bState[2]) return;
  m_ptOffset = pt;
  SetText(1, FormatPoint(pt));
  m_crPane1 = RGB(0, 0, 0);
  RepaintPane(1, m_crPane1);
}

void CTqStatusBar::SetMouseMovePrompt(CString& text) {
  SetText(1, text);
  m_crPane1 = RGB(0, 0, 0);
  RepaintPane(1, m_crPane1);
}

void CTqStatusBar::PaintPaneText(CDC* pDC, int pane, const CString& text, COLORREF colour) {
  CRect rc = m_rcPane[pane];
  pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  CRect inner = rc;
  inner.DeflateRect(2, 2);
  inner.bottom += 1;
  CPen pen(PS_INSIDEFRAME, 1, RGB(0, 128, 128));
  CPen* oldPen = pDC->SelectObject(&pen);
  CGdiObject* oldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
  pDC->Rectangle(&inner);
  // The pen is a local object and must be out of the context before it is destroyed.
  pDC->SelectObject(oldPen);
  if (oldBrush != nullptr) pDC->SelectObject(static_cast<CBrush*>(oldBrush));
  // The clip keeps long text inside the frame. OnPaint draws its panes through one context, so
  // without the matching RestoreDC the next pane would be clipped away.
  pDC->SaveDC();
  pDC->IntersectClipRect(&inner);
  CFont* oldFont = pDC->SelectObject(&m_fontText);
  const int mode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF old = pDC->SetTextColor(colour);
  pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SetTextColor(old);
  pDC->SetBkMode(mode);
  if (oldFont != nullptr) pDC->SelectObject(oldFont);
  pDC->RestoreDC(-1);
}

void CTqStatusBar::ShowCoordinateText(CDC* pDC, int pane, CString text) {
  if (pDC == nullptr || pane < 0 || pane >= kPanes) return;
  PaintPaneText(pDC, pane, text, RGB(0, 0, 0));
}

void CTqStatusBar::SetPromptText(CString text) {
  SetText(1, text);
  // Blue sets this prompt apart from the black mouse texts; the colour is kept for later repaints.
  m_crPane1 = RGB(0, 0, 255);
  RepaintPane(1, m_crPane1);
}

void CTqStatusBar::ShowProgress(int pos) {
  if (m_pProgress == nullptr || m_pProgress->m_hWnd == nullptr) CreateProgressCtrl();
  // Creation can fail, for example while the bar has no window.
  if (m_pProgress == nullptr) return;
  m_pProgress->ShowWindow(SW_SHOW);
  // Clamped to the range set at creation: 0 becomes 1 and 250 becomes 100.
  m_pProgress->SetPos(std::clamp(pos, 1, 100));
}

// Only hides the control, so the next ShowProgress can reuse it; the repaint brings back the pane
// it covered.
void CTqStatusBar::ShutDownProgressCtrl() {
  if (m_pProgress == nullptr || m_pProgress->m_hWnd == nullptr) return;
  m_pProgress->ShowWindow(SW_HIDE);
  Invalidate();
}

void CTqStatusBar::CreateProgressCtrl() {
  // Removes an object left over without a window, which would leak when the pointer is
  // overwritten.
  DeleteProgressCtrl();
  if (m_hWnd == nullptr) return;
  m_pProgress = new CTextProgressCtrl;
  if (!m_pProgress->Create(WS_CHILD | WS_VISIBLE, m_rcPane[0], this, kProgressId)) {
    delete m_pProgress;
    m_pProgress = nullptr;
    return;
  }
  m_pProgress->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  m_pProgress->ShowWindow(SW_SHOW);
  m_pProgress->SetRange(1, 100);
}

// The window is destroyed before its C++ object, and the pointer is cleared so that a second call
// does nothing.
void CTqStatusBar::DeleteProgressCtrl() {
  if (m_pProgress == nullptr) return;
  if (m_pProgress->m_hWnd != nullptr) m_pProgress->DestroyWindow();
  delete m_pProgress;
  m_pProgress = nullptr;
}
