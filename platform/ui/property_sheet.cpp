/*
 * Runs a tabbed dialog whose pages are child dialogs created when first shown. DoModal and Create
 * turn the page list into an in-memory template, OnInitDialog lays the window out in pixels, and
 * SetActivePage makes and swaps pages. A tab click comes in through OnNotify in two steps, which
 * share m_active with SetActivePage. Pages and sheet point at each other without ownership, so
 * both destructors cut the link. Each page's m_bModified feeds PageModified, which sets the state
 * of the Apply button.
 */
#include "platform/ui/property_sheet.h"

#include <algorithm>

#include "platform/ui/resources.h"
#include "platform/ui/wx_bridge.h"

namespace {

namespace ui = platform::ui;

constexpr int kMarginDlu = 7;        // around the tab control and below the buttons
constexpr int kButtonWidthDlu = 50;  // the usual button size
constexpr int kButtonHeightDlu = 14;
constexpr int kButtonGapDlu = 4;
// Used when there is no first page, or it has no template, to take the font from.
constexpr int kDefaultPointSize = 9;

}  // namespace

// --- CPropertyPage -----------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

// A page destroyed while still in a sheet takes itself out, so m_pages keeps no dangling pointer.
// m_pSheet is null here if the sheet was destroyed first.
CPropertyPage::~CPropertyPage() {
  if (m_pSheet != nullptr) m_pSheet->RemovePage(this);
}

// The first source that applies wins: the PSP_USETITLE text, then the caption string, then the
// template's caption. With none of them the tab text is empty.
CString CPropertyPage::GetTabTitle() const {
  if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle != nullptr) return CString(m_psp.pszTitle);
  if (m_nIDCaption != 0) return ui::LoadResourceString(m_nIDCaption);
  const ui::DialogTemplate* t = m_nIDTemplate ? ui::FindDialogTemplate(m_nIDTemplate) : GetTemplate();
  return t ? t->caption : CString();
}

// The sheet works out the button again from its whole page list, so clearing one page's flag
// leaves Apply enabled while another page is still modified.
void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  if (m_pSheet != nullptr) m_pSheet->PageModified();
}

// The new text goes on the OK button, and Cancel is greyed out. Outside a sheet, or where a button
// does not exist, nothing happens.
void CPropertyPage::CancelToClose() {
  if (m_pSheet == nullptr) return;
  if (CWnd* ok = m_pSheet->GetDlgItem(IDOK)) ok->SetWindowText("关闭");
  if (CWnd* cancel = m_pSheet->GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
}

// The first activation skips UpdateData, because it directly follows the creation of the page's
// window. Later ones copy the members to the controls again, so changes made to the members by
// other pages show up.
BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive)
    m_bFirstSetActive = FALSE;
  else
    UpdateData(FALSE);
  return TRUE;
}

// UpdateData(TRUE) copies the controls to the members; its FALSE on a failed check is what makes
// the sheet stay on this page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// A page that can refuse must override this method, because OnOK has no result to pass on.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
  // Enter and Escape belong to the sheet around the page.
  return CWnd::PreTranslateMessage(pMsg);
}

// --- CPropertySheet ------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
  ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(ui::LoadResourceString(nIDCaption)), m_nStartPage(iSelectPage) {
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : ""), m_nStartPage(iSelectPage) {
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

// The window goes first, while the page list is still intact. Clearing m_pSheet then stops a page
// that outlives the sheet from calling RemovePage on a destroyed object.
CPropertySheet::~CPropertySheet() {
  if (m_hWnd != nullptr) DestroyWindow();
  for (CPropertyPage* page : m_pages) page->m_pSheet = nullptr;
}

// A null page or one already in the list is ignored. Before the window exists GetTabControl gives
// null and the page is just stored; OnInitDialog inserts its tab later. In a live sheet the tab is
// added at the end, matching the page's index.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (pPage == nullptr || GetPageIndex(pPage) >= 0) return;
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
  if (CTabCtrl* tab = GetTabControl()) tab->InsertItem(static_cast<int>(m_pages.size()) - 1, pPage->GetTabTitle());
}

// A page that is not in this sheet gives index -1, which the other overload ignores.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
  if (page->m_hWnd != nullptr) page->DestroyWindow();
  page->m_pSheet = nullptr;
  m_pages.erase(m_pages.begin() + nPage);
  // Tab and page indices must stay equal, so the tab is deleted together with the list entry.
  if (CTabCtrl* tab = GetTabControl()) tab->DeleteItem(nPage);
  if (m_active == nPage) {
    // After the erase, index nPage names the following page. Resetting m_active keeps
    // SetActivePage from asking that page OnKillActive as if it were the one being left. Removing
    // active page 2 of pages 0 to 2 shows page min(2, 1) = 1.
    m_active = -1;
    if (!m_pages.empty() && m_hWnd != nullptr) SetActivePage(std::min(nPage, GetPageCount() - 1));
  } else if (m_active > nPage) {
    // The active page moved down one place: with page 2 active, removing page 0 makes it page 1.
    --m_active;
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return (nPage >= 0 && nPage < GetPageCount()) ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == pPage) return static_cast<int>(i);
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_active); }

// Null until the sheet has its window; the callers use that to tell a live sheet from one still
// being filled.
CTabCtrl* CPropertySheet::GetTabControl() const {
  return m_hWnd ? static_cast<CTabCtrl*>(GetDlgItem(static_cast<int>(AFX_IDC_TAB_CONTROL))) : nullptr;
}

// The caption is stored as well, so a title set before DoModal or Create reaches the template.
void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT) {
  m_strCaption = lpszText ? lpszText : "";
  if (m_hWnd != nullptr) SetWindowText(m_strCaption);
}

CRect CPropertySheet::PageArea() const {
  CTabCtrl* tab = GetTabControl();
  if (tab == nullptr) return CRect();
  // The tab control is the sheet's child: its rectangle is already in the sheet's client coordinates.
  CRect r = platform::ui::FromWxRect(tab->GetPeer()->GetRect());
  // AdjustRect with FALSE turns the control's outer rectangle into the area inside it, below the
  // tabs.
  tab->AdjustRect(FALSE, &r);
  return r;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount() || m_hWnd == nullptr) return FALSE;
  CPropertyPage* current = GetActivePage();
  // The active page counts as shown only if it has a window; without one it goes on to be created
  // below.
  if (current == m_pages[static_cast<size_t>(nPage)] && current->m_hWnd != nullptr) return TRUE;
  if (current != nullptr && current->m_hWnd != nullptr && !current->OnKillActive()) return FALSE;
  CPropertyPage* next = m_pages[static_cast<size_t>(nPage)];
  if (next->m_hWnd == nullptr) {
    const ui::DialogTemplate* t = next->GetTemplate();
    if (t == nullptr) return FALSE;
    // The page is a child of the sheet, over the tab control's display area.
    ui::DialogTemplate child = *t;
    // Frame and popup styles would make the page a window of its own. WS_VISIBLE is dropped so
    // that the page stays hidden until OnSetActive has agreed.
    child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_MODALFRAME |
                                   DS_CENTER)) |
                  WS_CHILD | DS_CONTROL;
    child.x = child.y = 0;
    // The template id is saved and put back around CreateIndirect, so GetTabTitle can go on
    // finding the registered template by it.
    const UINT id = next->m_nIDTemplate;
    if (!next->CreateIndirect(child, this)) return FALSE;
    next->m_nIDTemplate = id;
    next->MoveWindow(PageArea());
  }
  // A refusal comes before anything is hidden, so the old page stays visible and m_active is
  // unchanged. The new page keeps its window for the next attempt.
  if (!next->OnSetActive()) return FALSE;
  if (current != nullptr && current != next && current->m_hWnd != nullptr) current->ShowWindow(SW_HIDE);
  next->ShowWindow(SW_SHOW);
  m_active = nPage;
  if (CTabCtrl* tab = GetTabControl())
    if (tab->GetCurSel() != nPage) tab->SetCurSel(nPage);
  return TRUE;
}

// TCN_SELCHANGING comes before the tab changes and can be refused through *pResult; TCN_SELCHANGE
// comes once the new tab is selected.
BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  if (header != nullptr && header->idFrom == AFX_IDC_TAB_CONTROL) {
    if (header->code == TCN_SELCHANGING) {
      // The current page must let go first.
      CPropertyPage* current = GetActivePage();
      const BOOL refuse = current != nullptr && current->m_hWnd != nullptr && !current->OnKillActive();
      if (pResult != nullptr) *pResult = refuse;
      return TRUE;
    }
    if (header->code == TCN_SELCHANGE) {
      CTabCtrl* tab = GetTabControl();
      const int wanted = tab ? tab->GetCurSel() : -1;
      // OnKillActive already ran: the current page is only hidden.
      CPropertyPage* current = GetActivePage();
      const int previous = m_active;
      // With m_active at -1, SetActivePage sees no current page and so neither asks OnKillActive a
      // second time nor hides the old page. That is why the hiding is done here, and why a failure
      // has to restore the index and the selected tab.
      m_active = -1;
      if (SetActivePage(wanted)) {
        if (current != nullptr && current->m_hWnd != nullptr && current != GetActivePage()) current->ShowWindow(SW_HIDE);
      } else {
        m_active = previous;
        if (tab != nullptr) tab->SetCurSel(previous);
      }
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

// The sheet takes the first page's font, because dialog units scale with the font and the buttons
// should match the pages. Positions and sizes here are provisional apart from the button size,
// which OnInitDialog computes again from the same constants.
ui::DialogTemplate CPropertySheet::BuildTemplate() const {
  ui::DialogTemplate sheet;
  sheet.caption = m_strCaption;
  const ui::DialogTemplate* first = m_pages.empty() ? nullptr : m_pages.front()->GetTemplate();
  sheet.fontFace = first ? first->fontFace : CString("宋体");
  sheet.pointSize = first ? first->pointSize : kDefaultPointSize;
  sheet.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // Placed roughly here; OnInitDialog lays the sheet out in pixels around its largest page.
  sheet.items.push_back(ui::Control("", static_cast<int>(AFX_IDC_TAB_CONTROL), "SysTabControl32", WS_TABSTOP,
                                    kMarginDlu, kMarginDlu, 100, 100));
  sheet.items.push_back(ui::DefPushButton("确定", IDOK, 0, 0, kButtonWidthDlu, kButtonHeightDlu));
  sheet.items.push_back(ui::PushButton("取消", IDCANCEL, 0, 0, kButtonWidthDlu, kButtonHeightDlu));
  // Apply starts disabled, as no page is modified yet; PageModified enables it.
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
    sheet.items.push_back(
        ui::Disabled(ui::PushButton("应用(&A)", static_cast<int>(ID_APPLY_NOW), 0, 0, kButtonWidthDlu, kButtonHeightDlu)));
  if (m_psh.dwFlags & PSH_HASHELP)
    sheet.items.push_back(ui::PushButton("帮助", IDHELP, 0, 0, kButtonWidthDlu, kButtonHeightDlu));
  sheet.cx = 200;
  sheet.cy = 150;
  return sheet;
}

BOOL CPropertySheet::OnInitDialog() {
  CTabCtrl* tab = GetTabControl();
  const ui::DialogTemplate* t = GetTemplate();
  if (tab == nullptr || t == nullptr) return FALSE;
  for (size_t i = 0; i < m_pages.size(); ++i) tab->InsertItem(static_cast<int>(i), m_pages[i]->GetTabTitle());
  // The largest page decides the display area; the tab control, the buttons and the sheet follow.
  CSize page(0, 0);
  for (CPropertyPage* p : m_pages)
    if (const ui::DialogTemplate* pt = p->GetTemplate()) {
      // Each page is measured with its own template, since equal dialog units give different
      // pixels in different fonts. Width and height are maximised separately, so they may come
      // from two pages.
      const CRect r = ui::DialogUnitsToPixels(CRect(0, 0, pt->cx, pt->cy), *pt);
      page.cx = std::max(page.cx, r.Width());
      page.cy = std::max(page.cy, r.Height());
    }
  const CRect margin = ui::DialogUnitsToPixels(CRect(0, 0, kMarginDlu, kMarginDlu), *t);
  const CRect button = ui::DialogUnitsToPixels(CRect(0, 0, kButtonWidthDlu, kButtonHeightDlu), *t);
  const CRect gap = ui::DialogUnitsToPixels(CRect(0, 0, kButtonGapDlu, kButtonGapDlu), *t);
  CRect tabRect(0, 0, page.cx, page.cy);
  // AdjustRect with TRUE goes the other way, from the page area to the outer rectangle, whose left
  // and top can become negative. The offset then puts the corner at the margin: left -4 with
  // margin 11 moves by 15.
  tab->AdjustRect(TRUE, &tabRect);
  tabRect.OffsetRect(margin.Width() - tabRect.left, margin.Height() - tabRect.top);
  tab->MoveWindow(&tabRect);
  const int top = tabRect.bottom + margin.Height();
  int right = tabRect.right;
  // Buttons are placed from the right edge leftwards, hence the reversed order. A missing one is
  // skipped without leaving a gap.
  for (int id : {IDHELP, static_cast<int>(ID_APPLY_NOW), IDCANCEL, IDOK}) {
    CWnd* b = GetDlgItem(id);
    if (b == nullptr) continue;
    b->MoveWindow(right - button.Width(), top, button.Width(), button.Height());
    right -= button.Width() + gap.Width();
  }
  const CSize client(tabRect.right + margin.Width(), top + button.Height() + margin.Height());
  GetPeer()->SetClientSize(client.cx, client.cy);
  // Centring must follow SetClientSize, or it would use the provisional size.
  if (IsModal()) CenterWindow(m_pParentWnd);
  CDialog::OnInitDialog();
  // A start page past the end falls back to the last one: 5 with three pages gives 2. The inner
  // max keeps an empty sheet from turning -1 into a huge UINT.
  const int start = static_cast<int>(std::min<UINT>(m_psh.nStartPage, static_cast<UINT>(std::max(0, GetPageCount() - 1))));
  if (!m_pages.empty()) SetActivePage(start);
  return TRUE;
}

// The template is built anew for each run, so pages, title and flags changed since the last run
// count. m_active is reset on both sides because an index from one window means nothing for the
// next.
INT_PTR CPropertySheet::DoModal() {
  m_active = -1;
  SetTemplate(BuildTemplate());
  const INT_PTR result = CDialog::DoModal();
  m_active = -1;
  return result;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  m_active = -1;
  ui::DialogTemplate t = BuildTemplate();
  // The default of -1 keeps the style from BuildTemplate; another value replaces it completely,
  // apart from WS_VISIBLE, which is added in both cases.
  if (dwStyle != static_cast<DWORD>(-1)) t.style = dwStyle;
  t.style |= WS_VISIBLE;
  t.exStyle = dwExStyle;
  m_pParentWnd = pParentWnd;
  return CreateIndirect(t, pParentWnd);
}

BOOL CPropertySheet::Apply() {
  for (size_t i = 0; i < m_pages.size(); ++i) {
    CPropertyPage* page = m_pages[i];
    // A page without a window has not been shown in this run, so it has no input to apply.
    if (page->m_hWnd == nullptr) continue;
    if (!page->OnApply()) {
      // The refusing page is brought forward so the user can correct it. Pages before it in the
      // list have already been applied.
      SetActivePage(static_cast<int>(i));
      return FALSE;
    }
    page->m_bModified = FALSE;
  }
  PageModified();
  return TRUE;
}

void CPropertySheet::OnOK() {
  CPropertyPage* current = GetActivePage();
  // The current page's controls must reach its members before OnApply uses them; pages left
  // earlier did this when they were left.
  if (current != nullptr && current->m_hWnd != nullptr && !current->OnKillActive()) return;
  if (!Apply()) return;
  EndDialog(IDOK);
}

// OnKillActive is not called here, so input that fails its check does not block cancelling.
void CPropertySheet::OnCancel() {
  CPropertyPage* current = GetActivePage();
  if (current != nullptr && current->m_hWnd != nullptr && !current->OnQueryCancel()) return;
  for (CPropertyPage* page : m_pages)
    if (page->m_hWnd != nullptr) page->OnReset();
  EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow() {
  CPropertyPage* current = GetActivePage();
  if (current != nullptr && current->m_hWnd != nullptr && !current->OnKillActive()) return;
  Apply();
}

void CPropertySheet::PageModified() {
  bool any = false;
  for (CPropertyPage* page : m_pages) any = any || page->m_bModified;
  // Does nothing in a sheet made with PSH_NOAPPLYNOW, where the button does not exist.
  if (CWnd* apply = GetDlgItem(static_cast<int>(ID_APPLY_NOW))) apply->EnableWindow(any ? TRUE : FALSE);
}

// Sends BM_CLICK, so the press takes the route of a user's click. The wizard buttons, a missing
// button and a disabled one give FALSE.
BOOL CPropertySheet::PressButton(int nButton) {
  int id = 0;
  switch (nButton) {
    case PSBTN_OK: id = IDOK; break;
    case PSBTN_CANCEL: id = IDCANCEL; break;
    case PSBTN_APPLYNOW: id = static_cast<int>(ID_APPLY_NOW); break;
    case PSBTN_HELP: id = IDHELP; break;
    default: return FALSE;
  }
  CWnd* button = GetDlgItem(id);
  if (button == nullptr || !button->IsWindowEnabled()) return FALSE;
  button->SendMessage(BM_CLICK);
  return TRUE;
}
