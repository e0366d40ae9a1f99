// The pinnable bar and the workspace bar with its tabs and panels.

#include "stratomill/workspace_bar.h"

#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/workspace_panels.h"

namespace {

constexpr int kButtonSize = CPinButton::kSize;
constexpr int kBandWidth = 11;       // the painted caption band
constexpr int kPinGap = 15;          // the band stops this short of the pin's end

// Each row holds the button text, the image index and the tab. Texts and images repeat those given
// to the tabs in OnCreate, so a change there belongs here as well. The row order is the order in
// which PinToStrip adds the buttons.
const workspace::PanelEntry kPinOrder[] = {
    {"钻孔", 2, workspace::kTabZuanKong},
    {"地形", 3, workspace::kTabTerrain},
    {"模型", 0, workspace::kTabModel},
};
// The order in which RestoreFromStrip takes the panels off the strip, which differs from the order
// of adding. The positions of the tabs don't depend on it.
const int kRestoreOrder[] = {workspace::kTabZuanKong, workspace::kTabModel, workspace::kTabTerrain};

CPoint WindowOrigin(const CWnd* pWnd) {
  CRect rc;
  pWnd->GetWindowRect(&rc);
  return rc.TopLeft();
}

bool HasWindow(const CWnd* pWnd) { return pWnd != nullptr && pWnd->m_hWnd != nullptr; }

}  // namespace

namespace workspace {

// The caller gets a pointer to a static table and must not free it; count has to point to a valid
// int, as it is written without a check.
const PanelEntry* PinOrder(int* count) {
  *count = static_cast<int>(sizeof kPinOrder / sizeof kPinOrder[0]);
  return kPinOrder;
}

const int* RestoreOrder(int* count) {
  *count = static_cast<int>(sizeof kRestoreOrder / sizeof kRestoreOrder[0]);
  return kRestoreOrder;
}

int StripSideOfDockBar(UINT nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return autohide::kTop;
    case AFX_IDW_DOCKBAR_LEFT: return autohide::kLeft;
    case AFX_IDW_DOCKBAR_RIGHT: return autohide::kRight;
    case AFX_IDW_DOCKBAR_BOTTOM: return autohide::kBottom;
    // A floating bar, or an ID of 0 for a bar that is not docked, has no side and gives -1.
    default: return -1;
  }
}

}  // namespace workspace

// --- CPinSizingBar -------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPinSizingBar, CSizingControlBarCF)

CPinSizingBar::CPinSizingBar() = default;
CPinSizingBar::~CPinSizingBar() = default;

// Only a docked bar has a pin: an ID of 0 means no dock bar, and the floating one is excluded.
// Painting, hit testing and clicks all ask here, so the pin appears and reacts under the same
// condition.
BOOL CPinSizingBar::HasPin() const {
  const UINT side = GetDockBarID();
  return side != 0 && side != AFX_IDW_DOCKBAR_FLOAT;
}

void CPinSizingBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CSizingControlBarCF::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  if (m_hWnd == nullptr || !HasPin()) return;
  // With the mouse elsewhere the work can be skipped only if the pin is drawn flat. A pin still
  // shown raised or pushed has to pass through once more to be reset.
  if (!MouseMayBeOver() && !m_biPin.m_bPushed && !m_biPin.m_bRaised) return;  // nothing to ask the display
  CPoint pt;
  ::GetCursorPos(&pt);
  const BOOL over = OnNcHitTest(pt) == workspace::kHitPin;
  // The high bit tells whether the button is down at this moment; the other bits are masked out.
  const BOOL down = over && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  const BOOL pushed = over && down, raised = over && !down;
  // The non-client area is repainted only when the pin's look changes. Without this test each
  // update call would repaint it.
  if (pushed != m_biPin.m_bPushed || raised != m_biPin.m_bRaised) {
    m_biPin.m_bPushed = pushed;
    m_biPin.m_bRaised = raised;
    SendMessage(WM_NCPAINT);
  }
}

void CPinSizingBar::NcCalcClient(LPRECT pRc, UINT nDockBarID) {
  // The base class reduces the rectangle to the client area first, and the pin is then placed
  // relative to that result. A floating bar leaves the pin's position untouched, which does no
  // harm because HasPin keeps it from being used.
  CSizingControlBarCF::NcCalcClient(pRc, nDockBarID);
  const CRect rc(*pRc);
  if (nDockBarID == AFX_IDW_DOCKBAR_FLOAT) return;
  if (nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM)
    m_biPin.Move(rc.left - (kButtonSize + 1), rc.bottom - (kButtonSize + 2));
  else
    m_biPin.Move(rc.left, rc.top - (kButtonSize + 2));
}

CRect CPinSizingBar::PaintedBand(const CRect& rcClient) const {
  // Without a pin the gap is 0 and the band runs to its full end; with one it stops 15 short. A
  // vertical band ending at 200 is thus painted down to 185 when the pin is there.
  const int gap = HasPin() ? kPinGap : 0;
  const CRect close = m_biHide.GetRect();
  const CRect band = CaptionBand(rcClient);
  // The vertical band runs from below the close button down, with the pin at its lower end; the horizontal
  // one from its left end, where the pin sits, up to the close button.
  if (band.Width() < band.Height())
    return CRect(close.left, close.bottom + 2, close.left + kBandWidth, band.bottom - gap);
  return CRect(band.left + gap, close.top, close.left - 2, close.top + kBandWidth);
}

void CPinSizingBar::NcPaintGripper(CDC* pDC, CRect rcClient) {
  const BOOL pin = HasPin();
  const CRect band = PaintedBand(rcClient);
  const bool vertical = band.Width() < band.Height();
  // On a very small bar the close button and the pin gap can use up the whole length and turn the
  // rectangle inside out; the band is then skipped. The buttons follow the band so that they lie
  // on top of it.
  if (band.right > band.left && band.bottom > band.top) {
    // Gradient captions count as switched on.
    PaintCaptionBand(pDC, band, vertical ? CPoint(band.left, band.bottom - 2) : CPoint(band.left + 2, band.top - 1));
  }
  m_biHide.Paint(pDC);
  if (pin) m_biPin.Paint(pDC);
}

LRESULT CPinSizingBar::OnNcHitTest(CPoint point) {
  const LRESULT code = CSizingControlBarCF::OnNcHitTest(point);
  // The base class's own findings take precedence, and the pin is looked for only where it
  // answered HTCLIENT.
  if (code != HTCLIENT || !HasPin()) return code;
  const CPoint origin = WindowOrigin(this);
  // The pin's rectangle is relative to the window while the point is in screen coordinates. With
  // the window at (500, 300), a point at (510, 320) is tested as (10, 20).
  if (m_biPin.GetRect().PtInRect(CPoint(point.x - origin.x, point.y - origin.y))) return workspace::kHitPin;
  return code;
}

void CPinSizingBar::OnNcLButtonUp(UINT nHitTest, CPoint point) {
  // The request is posted, not sent, so the frame rearranges its bars only after this mouse
  // message is finished. The message carries the bar's address, so the bar must still exist when
  // it is handled.
  if (nHitTest == static_cast<UINT>(workspace::kHitPin) && HasPin() && m_pDockSite != nullptr)
    m_pDockSite->PostMessage(workspace::kMsgPinBar, 0, reinterpret_cast<LPARAM>(this));
  CSizingControlBarCF::OnNcLButtonUp(nHitTest, point);
}

// --- CWorkspaceBar -------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWorkspaceBar, CPinSizingBar)

BEGIN_MESSAGE_MAP(CWorkspaceBar, CPinSizingBar)
  ON_NOTIFY(TCN_SELCHANGE, workspace::kTabId, OnTabSelChange)
END_MESSAGE_MAP()

CWorkspaceBar::CWorkspaceBar() {
  m_szVert = CSize(280, 200);
  m_szFloat = CSize(265, 560);
}

CWorkspaceBar::~CWorkspaceBar() {
  // The bar owns the panels, including those lent to a strip. They are deleted before the tab
  // window is destroyed, because destroying a parent window destroys its child windows too.
  delete m_pModelPanel;
  delete m_pZuanKongPanel;
  delete m_pTerrainPanel;
  m_pModelPanel = nullptr;
  m_pZuanKongPanel = nullptr;
  m_pTerrainPanel = nullptr;
  m_imageList.DeleteImageList();
  if (m_wndTab.m_hWnd != nullptr) m_wndTab.DestroyWindow();
}

int CWorkspaceBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CPinSizingBar::OnCreate(lpCreateStruct) == -1) return -1;
  // The tab control is the bar's first child: with the kit's size-child style it is the window that fills
  // the bar.
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, CRect(0, 0, 0, 0), this, workspace::kTabId)) return -1;
  // If the bitmap cannot be loaded the tabs simply have no images; the bar is still created.
  if (m_imageList.Create(workspace::kTabBitmap, 16, 1, RGB(255, 0, 255))) m_wndTab.SetImageList(&m_imageList);
  m_wndTab.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));

  // The panels start without a project; a panel whose dialog cannot be made stays without a window.
  m_pZuanKongPanel = new CZuanKongPanel;
  m_pZuanKongPanel->m_pGeoInfo = m_pGeoInfo;
  // Only the borehole panel starts visible, to suit the selection made below. Setting the
  // selection from code sends no TCN_SELCHANGE, so the right visibility has to be given here.
  if (m_pZuanKongPanel->Create(IDD_ZUANKONG_PANEL, &m_wndTab)) m_pZuanKongPanel->ShowWindow(SW_SHOW);
  m_pModelPanel = new CModelTreePanel;
  m_pModelPanel->m_pGeoInfo = m_pGeoInfo;
  if (m_pModelPanel->Create(IDD_MODEL_PANEL, &m_wndTab)) m_pModelPanel->ShowWindow(SW_HIDE);
  m_pTerrainPanel = new CTerrainPanel;
  m_pTerrainPanel->m_pGeoInfo = m_pGeoInfo;
  if (m_pTerrainPanel->Create(IDD_TERRAIN_PANEL, &m_wndTab)) m_pTerrainPanel->ShowWindow(SW_HIDE);

  // The tab constants serve as positions in the control, and PanelOfTab reads the control's
  // selection back as the same number. Positions and constants must stay in step.
  m_wndTab.InsertItem(workspace::kTabZuanKong, "钻孔", 2);
  m_wndTab.InsertItem(workspace::kTabTerrain, "地形", 3);
  m_wndTab.InsertItem(workspace::kTabModel, "模型", 0);
  m_wndTab.SetCurSel(0);
  return 0;
}

CWnd* CWorkspaceBar::PanelOfTab(int tab) const {
  switch (tab) {
    case workspace::kTabZuanKong: return m_pZuanKongPanel;
    case workspace::kTabTerrain: return m_pTerrainPanel;
    case workspace::kTabModel: return m_pModelPanel;
    default: return nullptr;
  }
}

void CWorkspaceBar::OnSize(UINT nType, int cx, int cy) {
  CPinSizingBar::OnSize(nType, cx, cy);
  LayoutTabAndPanels();
}

void CWorkspaceBar::LayoutTabAndPanels() {
  // A size message can arrive before OnCreate has made the tab control; there is nothing to lay
  // out then.
  if (m_wndTab.m_hWnd == nullptr) return;
  // The area inside the caption band stands for the client area of a bar with a non-client caption.
  const CRect inner = GetInnerRect();
  const int lower = IsFloating() ? 14 : 18;
  // A docked inner area of 300 by 400 gives a tab control of 286 by 382. The limit at 0 keeps a
  // very small bar from asking for a negative size.
  m_wndTab.MoveWindow(inner.left + 7, inner.top + 7, std::max(0, inner.Width() - 14),
                      std::max(0, inner.Height() - lower));
  CRect client;
  m_wndTab.GetClientRect(&client);
  for (int tab = 0; tab < 3; ++tab) {
    CWnd* panel = PanelOfTab(tab);
    // A panel lent to a strip lives in its slide-out window.
    if (!HasWindow(panel) || panel->GetParent() != &m_wndTab) continue;
    CRect item;
    if (!m_wndTab.GetItemRect(tab, &item)) item.SetRectEmpty();
    // The tabs lie along the bottom, so their height is taken off as well: a client area of 286 by
    // 382 with tabs 20 high leaves the panel 268 by 344. If the tab's rectangle could not be read,
    // its height counts as 0.
    panel->MoveWindow(9, 9, std::max(0, client.Width() - 18), std::max(0, client.Height() - 18 - item.Height()));
  }
}

void CWorkspaceBar::ShowOnlyPanel(int tab) {
  // An index outside 0 to 2, such as -1 for no selection, hides all panels that have a window.
  for (int i = 0; i < 3; ++i)
    if (CWnd* panel = PanelOfTab(i); HasWindow(panel)) panel->ShowWindow(i == tab ? SW_SHOW : SW_HIDE);
}

void CWorkspaceBar::SelectTab(int index) {
  if (m_wndTab.m_hWnd == nullptr) return;
  const int before = m_wndTab.GetCurSel();
  m_wndTab.SetCurSel(index);
  // A selection set from code sends no notification, so the change is passed on by hand. Selecting
  // the current tab again does nothing and the frame hears nothing.
  if (m_wndTab.GetCurSel() != before) OnTabChanged();
}

// The common path for a user's click and for SelectTab. It switches the panels first and then
// tells the frame, which can count on the new panel being visible; the frame's answer is returned.
LRESULT CWorkspaceBar::OnTabChanged() {
  if (m_wndTab.m_hWnd == nullptr) return 0;
  const int tab = m_wndTab.GetCurSel();
  ShowOnlyPanel(tab);
  // The frame the bar docks in, also while it floats in a mini frame of its own.
  CFrameWnd* frame = m_pDockSite != nullptr ? m_pDockSite : GetParentFrame();
  return frame != nullptr ? frame->SendMessage(workspace::kMsgTabChanged, static_cast<WPARAM>(tab), 0) : 0;
}

void CWorkspaceBar::OnTabSelChange(NMHDR*, LRESULT* pResult) {
  OnTabChanged();
  if (pResult != nullptr) *pResult = 0;
}

void CWorkspaceBar::SetProject(CAppGeoInfo* pGeoInfo) {
  m_pGeoInfo = pGeoInfo;
  if (HasWindow(m_pModelPanel)) {
    // In each panel the project pointer is renewed before the panel is filled, so that the fill
    // does not run with the previous project.
    m_pModelPanel->m_pGeoInfo = pGeoInfo;
    m_pModelPanel->FillStrata();
  }
  if (HasWindow(m_pTerrainPanel)) {
    m_pTerrainPanel->m_pGeoInfo = pGeoInfo;
    m_pTerrainPanel->FillList();
  }
  if (HasWindow(m_pZuanKongPanel)) {
    m_pZuanKongPanel->m_pGeoInfo = pGeoInfo;
    m_pZuanKongPanel->FillLists();
  }
}

void CWorkspaceBar::SelectModelNode(tagGeoModelNode* node) {
  if (!HasWindow(m_pModelPanel)) return;
  m_pModelPanel->m_pGeoInfo = m_pGeoInfo;
  m_pModelPanel->RebuildTree(node);
}

tagGeoModelNode* CWorkspaceBar::GetSelectedNode() {
  // Null stands both for a panel without a window and for whatever the panel reports as no
  // selection; the view's OnRButtonDown then disarms its operation without cutting.
  return HasWindow(m_pModelPanel) ? m_pModelPanel->GetSelectedNode() : nullptr;
}

void CWorkspaceBar::ShowAllStrata(int flag) {
  if (HasWindow(m_pModelPanel)) m_pModelPanel->ShowAllStrata(flag);
}

void CWorkspaceBar::PinToStrip(CAutoHideBar* pStrip) {
  if (pStrip == nullptr) return;
  int count = 0;
  const workspace::PanelEntry* entries = workspace::PinOrder(&count);
  for (int i = 0; i < count; ++i) {
    CWnd* panel = PanelOfTab(entries[i].tab);
    if (!HasWindow(panel)) continue;
    // Only the selected tab's panel was visible until now. On the strip each panel stands by
    // itself, so all of them are shown before being handed over, with their present size in rc.
    panel->ShowWindow(SW_SHOW);
    CRect rc;
    panel->GetClientRect(&rc);
    pStrip->AddItem(entries[i].text, autohide::kTextButton, panel, &m_wndTab, rc, this, entries[i].image);
  }
}

void CWorkspaceBar::RestoreFromStrip(CAutoHideBar* pStrip) {
  if (pStrip == nullptr) return;
  int count = 0;
  const int* order = workspace::RestoreOrder(&count);
  // The panels leave the strip before its separators and layout are tidied, since both depend on
  // which items remain. The bar is shown again after that.
  for (int i = 0; i < count; ++i)
    if (CWnd* panel = PanelOfTab(order[i])) pStrip->RemoveItem(panel);
  pStrip->DropSuperfluousSeparators();
  pStrip->RecalcLayout();
  if (pStrip->m_hWnd != nullptr) pStrip->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  if (m_pDockSite != nullptr) {
    m_pDockSite->ShowControlBar(this, TRUE, FALSE);
    m_pDockSite->RecalcLayout();  // the emptied strip hides
  }
  // Pinning left all the panels visible. The borehole tab is selected, the others are hidden by
  // hand because SetCurSel sends no notification, and the frame gets no tab message. The layout
  // comes last because it passes over panels whose parent is not the tab control.
  if (m_wndTab.m_hWnd != nullptr) m_wndTab.SetCurSel(workspace::kTabZuanKong);
  ShowOnlyPanel(workspace::kTabZuanKong);
  LayoutTabAndPanels();
}
