#pragma once
// Property sheets: CPropertySheet, a dialog with a tab control (AFX_IDC_TAB_CONTROL) showing one
// CPropertyPage at a time, and the buttons OK (IDOK), Cancel (IDCANCEL), Apply (ID_APPLY_NOW, disabled until a
// page calls SetModified) and, with PSH_HASHELP, Help (IDHELP), right-aligned below the tab control in that
// order. Pages are child dialogs of their own templates (their style is taken as a child's), made when first
// shown and placed over the tab control's display area; the sheet is sized to the largest page.
//
// As the system's property sheets do:
// - leaving a page (another tab, OK, Apply) asks it OnKillActive (the base runs UpdateData(TRUE): a failed
//   check keeps the page); a page shown asks OnSetActive (the base loads its members again after the first
//   time);
// - OK: the current page's OnKillActive, then OnApply (the base calls OnOK) of every page made so far, then
//   the sheet ends with IDOK; Apply does the same without ending; Cancel: the current page's OnQueryCancel,
//   then OnReset (the base calls OnCancel) of every page made, then the sheet ends with IDCANCEL.
// - the sheet's OnInitDialog (override it to change the buttons: call the base first) runs after the tab
//   control, the buttons and the first page exist.
// DoModal runs through the UI provider like any dialog; a test's script may show other pages with
// SetActivePage and reach their controls through GetPage.

#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/tab_ctrl.h"

constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
constexpr UINT ID_APPLY_NOW = 0x3021;  // 12321
constexpr UINT ID_WIZBACK = 0x3023;
constexpr UINT ID_WIZNEXT = 0x3024;
constexpr UINT ID_WIZFINISH = 0x3025;

constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSP_USETITLE = 0x00000008;
constexpr DWORD PSP_HASHELP = 0x00000020;
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

/// The page record of the system (the fields this layer reads).
struct PROPSHEETPAGE {
  DWORD dwSize = sizeof(PROPSHEETPAGE);
  DWORD dwFlags = 0;
  LPCTSTR pszTitle = nullptr;  ///< the tab's text with PSP_USETITLE
};

/// The sheet record of the system (the fields this layer reads).
struct PROPSHEETHEADER {
  DWORD dwSize = sizeof(PROPSHEETHEADER);
  DWORD dwFlags = 0;
  UINT nStartPage = 0;
};

class CPropertySheet;

class PLATFORM_UI_API CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  CPropertyPage();
  /// A page of registered template nIDTemplate; its tab shows string nIDCaption, or else the template's
  /// caption.
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  ~CPropertyPage() override;

  PROPSHEETPAGE m_psp;

  /// Enables the sheet's Apply button (bChanged) until the next Apply or OK.
  void SetModified(BOOL bChanged = TRUE);
  /// Turns the sheet's Cancel button into "关闭" and disables it... as the system: the changes are kept.
  void CancelToClose();
  /// The sheet the page is in, or null.
  CPropertySheet* GetSheet() const { return m_pSheet; }
  /// The tab's text.
  CString GetTabTitle() const;

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  /// The sheet's OK or Apply reached the page: the base calls OnOK. \return FALSE to keep the sheet open.
  virtual BOOL OnApply();
  /// The sheet's Cancel reached the page: the base calls OnCancel.
  virtual void OnReset();
  /// \return FALSE to refuse the sheet's Cancel.
  virtual BOOL OnQueryCancel();
  /// The base does nothing (the sheet, not the page, ends).
  void OnOK() override;
  void OnCancel() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 private:
  friend class CPropertySheet;
  CPropertySheet* m_pSheet = nullptr;
  UINT m_nIDCaption = 0;
  BOOL m_bFirstSetActive = TRUE;
  BOOL m_bModified = FALSE;
};

class PLATFORM_UI_API CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  PROPSHEETHEADER m_psh;

  /// Pages are not owned; they must live as long as the sheet's window.
  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_active; }
  /// Shows page nPage (the current page must let go: OnKillActive). \return FALSE when refused or invalid.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
  CTabCtrl* GetTabControl() const;
  void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
  /// Presses a button of the sheet (PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW...).
  BOOL PressButton(int nButton);

  INT_PTR DoModal() override;
  /// Creates the sheet modeless.
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  /// The Apply button: every made page's OnApply. \return FALSE when a page refused.
  BOOL Apply();
  void OnApplyNow();
  DECLARE_MESSAGE_MAP()

 private:
  friend class CPropertyPage;
  platform::ui::DialogTemplate BuildTemplate() const;
  /// The display area of the tab control in the sheet's client coordinates.
  CRect PageArea() const;
  void PageModified();

  std::vector<CPropertyPage*> m_pages;
  CString m_strCaption;
  int m_active = -1;
  UINT m_nStartPage = 0;
};
