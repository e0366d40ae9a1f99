/*
 * Builds a frame window's two toolbars and view menu, answers the toolbars' tooltip requests and
 * reports the snap size. Creation runs in a fixed order: the bars are created and docked first,
 * then the second is moved beside the first, which needs both windows to exist. The docking itself
 * is a free function that the member of the same name calls with this frame.
 */
#include "scenecore/view/cad_frame_base.h"

#include <cstdio>
#include <cstring>

#include "platform/ui/ctrl_types.h"
#include "scenecore/view/cursorer.h"

IMPLEMENT_DYNCREATE(CKvCADFrameBase, CFrameWnd)


CKvCADFrameBase::CKvCADFrameBase() : m_pActiveViewPort(nullptr), m_pCursorer(new CKvCursorer) {}

// Either bar may have no window if its creation failed or never ran, hence the handle tests.
CKvCADFrameBase::~CKvCADFrameBase() {
  delete m_pCursorer;
  m_menuView.DestroyMenu();
  if (m_wndNavBar.m_hWnd != nullptr) m_wndNavBar.DestroyWindow();
  if (m_wndViewBar.m_hWnd != nullptr) m_wndViewBar.DestroyWindow();
}

// Only a failure of the base class stops creation; the results of the later steps are not used, so
// the frame can open without its bars.
int CKvCADFrameBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CreateToolBar();
  CreateStatusBar();
  UpdateToolBar();
  m_menuView.LoadMenu(IDR_KV_VIEWMENU);
  return 1;
}

int CKvCADFrameBase::CreateToolBar() {
  const struct {
    CToolBar* bar;
    UINT id;
  } bars[2] = {{&m_wndViewBar, IDR_KV_VIEWBAR}, {&m_wndNavBar, IDR_KV_NAVBAR}};
  for (const auto& b : bars) {
    if (!b.bar->CreateEx(this, TBSTYLE_FLAT,
                         WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_SIZE_DYNAMIC,
                         CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !b.bar->LoadToolBar(b.id))
      return -1;
    b.bar->EnableDocking(CBRS_ALIGN_TOP);
    EnableDocking(CBRS_ALIGN_TOP);
    DockControlBar(b.bar);
  }
  return 1;
}

int CKvCADFrameBase::CreateStatusBar() { return 1; }

int CKvCADFrameBase::UpdateToolBar() {
  EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_TOP);
  // CreateToolBar stops at the first failure, so the second bar may have no window here.
  if (m_wndViewBar.m_hWnd != nullptr && m_wndNavBar.m_hWnd != nullptr)
    DockControlBarLeftOf(&m_wndNavBar, &m_wndViewBar);
  return 1;
}

void DockControlBarLeftOf(CFrameWnd* frame, CControlBar* pBar, CControlBar* pNeighbour) {
  if (frame == nullptr || pBar == nullptr || pNeighbour == nullptr) return;
  // The layout must be up to date before the neighbour's rectangle is read, or a bar docked just
  // before could still report its old position.
  frame->RecalcLayout(TRUE);
  CRect rect;
  pNeighbour->GetWindowRect(&rect);
  // The shifted rectangle overlaps the neighbour, which puts both on one row and sorts pBar behind
  // it: a neighbour from 0 to 200 gives 1 to 201.
  rect.OffsetRect(1, 0);
  const DWORD style = pNeighbour->GetBarStyle();
  // Stays 0, naming no dock bar, when the neighbour's style has no alignment bit.
  UINT side = 0;
  if (style & CBRS_ALIGN_TOP)
    side = AFX_IDW_DOCKBAR_TOP;
  else if (style & CBRS_ALIGN_BOTTOM)
    side = AFX_IDW_DOCKBAR_BOTTOM;
  else if (style & CBRS_ALIGN_LEFT)
    side = AFX_IDW_DOCKBAR_LEFT;
  else if (style & CBRS_ALIGN_RIGHT)
    side = AFX_IDW_DOCKBAR_RIGHT;
  frame->DockControlBar(pBar, side, &rect);
}

void CKvCADFrameBase::DockControlBarLeftOf(CControlBar* pBar, CControlBar* pNeighbour) {
  ::DockControlBarLeftOf(this, pBar, pNeighbour);
}

int CKvCADFrameBase::GetSnapSize() {
  CKvCADFrameBase* owner = m_pActiveViewPort != nullptr ? m_pActiveViewPort->m_pFrame : nullptr;
  // A frame named by the viewport but without a cursor builder also falls back to this frame's
  // own; with neither, the size is 0.
  CKvCursorer* cursorer = owner != nullptr && owner->m_pCursorer != nullptr ? owner->m_pCursorer : m_pCursorer;
  return cursorer != nullptr ? cursorer->GetSetting()->nHalfSize : 0;
}

BOOL CKvCADFrameBase::PreTranslateMessage(MSG* pMsg) { return CFrameWnd::PreTranslateMessage(pMsg); }

BOOL CKvCADFrameBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* tip = reinterpret_cast<TOOLTIPTEXT*>(lParam);
  // The code is tested before any tooltip field is used, since other notifications carry other
  // structures. A null sender is refused because it would equal the handle of a bar without a
  // window.
  if (tip != nullptr && tip->hdr.code == TTN_NEEDTEXT && tip->hdr.hwndFrom != nullptr &&
      (tip->hdr.hwndFrom == m_wndViewBar.m_hWnd || tip->hdr.hwndFrom == m_wndNavBar.m_hWnd)) {
    if (const char* text = KvViewCommandString(static_cast<UINT>(tip->hdr.idFrom))) {
      const char* part = std::strchr(text, '\n');
      // Copies what follows the line break, or the whole string if it has none, cut to fit szText:
      // "Enlarge the view\nZoom in" shows "Zoom in".
      std::snprintf(tip->szText, sizeof tip->szText, "%s", part != nullptr ? part + 1 : text);
      tip->lpszText = nullptr;
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
  }
  return CFrameWnd::OnNotify(wParam, lParam, pResult);
}

IViewPort* GetFrameActiveViewPort(const CKvCADFrameBase* frame) {
  return frame != nullptr ? frame->m_pActiveViewPort : nullptr;
}
