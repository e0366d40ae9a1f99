#pragma once
// Dialogs: CDialog built from a dialog template (dialog_template.h), modal or modeless, and CDialogBar, a
// control bar of the frame whose content is a dialog template.
//
// A program's dialog is written as in MFC:
//
//   class CDlgRouteExtend : public CDialog {
//    public:
//     enum { IDD = 175 };
//     CDlgRouteExtend(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
//     double m_fDistance = 50.0;
//     int m_nMode = 2;
//    protected:
//     void DoDataExchange(CDataExchange* pDX) override {
//       CDialog::DoDataExchange(pDX);
//       DDX_Text(pDX, 1060, m_fDistance);
//       DDV_MinMaxDouble(pDX, m_fDistance, 0.1, 10000);
//       DDX_Radio(pDX, 1069, m_nMode);
//     }
//     void OnModeChanged();
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CDlgRouteExtend, CDialog)
//     ON_BN_CLICKED(1070, OnModeChanged)
//   END_MESSAGE_MAP()
//
// DoModal makes the window from the template (hidden), sends WM_INITDIALOG (OnInitDialog: the base runs
// UpdateData(FALSE)), and hands the dialog to the UI provider's RunDialog: the toolkit's provider shows it and
// runs its modal loop; a test's scripted provider plays the user (platform/core/ui_provider.h). The result is
// what EndDialog was given; the window is destroyed before DoModal returns, the object stays.
//
// Keys as Win32's dialog manager handles them (PreTranslateMessage): Enter clicks the focused push button,
// else the default button (the template's DEFPUSHBUTTON or SetDefID; nothing when it is disabled), else sends
// IDOK; a multi-line edit with ES_WANTRETURN keeps Enter. Escape sends IDCANCEL. The window's close box sends
// IDCANCEL unless the IDCANCEL button is disabled. The base OnOK runs UpdateData(TRUE) and ends with IDOK
// when it succeeds, OnCancel ends with IDCANCEL. A child dialog (WS_CHILD, as property pages, panels and dialog
// bars) leaves Enter and Escape to the dialog around it when it has DS_CONTROL.
//
// Control notifications that arrive while UpdateData runs are ignored, as in MFC, so loading values into
// the controls raises no EN_CHANGE handler.

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class CDataExchange;

class PLATFORM_UI_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  /// A dialog of registered template nIDTemplate.
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  /// The template resource id (0 when the template was given in code).
  UINT m_nIDTemplate = 0;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  /// Uses a template given in code (copied) for the next DoModal.
  BOOL InitModalIndirect(const platform::ui::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
  /// Runs the dialog modally through the UI provider. \return the code given to EndDialog; -1 when the
  /// template is missing or the window cannot be made (IDCANCEL... otherwise).
  virtual INT_PTR DoModal();

  /// Creates the dialog modeless (shown when the template has WS_VISIBLE). \return FALSE on failure.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const platform::ui::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);

  /// WM_INITDIALOG. The base loads the members into the controls (UpdateData(FALSE); when that fails the
  /// dialog ends with -1). \return TRUE to let the first tab stop take the focus, FALSE when it set the focus.
  virtual BOOL OnInitDialog();
  /// Ends the dialog with nResult: a modal dialog's DoModal returns it, a modeless one is hidden.
  void EndDialog(int nResult);

  /// Dialog units to pixels with the template's base (dialog_template.h).
  void MapDialogRect(LPRECT lpRect) const;
  /// The default button: MAKELONG(id, DC_HASDEFID), or 0 when the dialog has none.
  DWORD GetDefID() const;
  void SetDefID(UINT nID);
  /// Moves the focus to the next / previous tab stop, or to a given control.
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);

  /// The template the window was (or will be) made from, or null.
  const platform::ui::DialogTemplate* GetTemplate() const;
  /// True while the dialog runs modally.
  BOOL IsModal() const { return m_bModal; }
  /// True once EndDialog was called (reset when the window is made again).
  BOOL IsEnded() const { return m_bEnded; }
  /// The code given to EndDialog.
  int GetModalResult() const { return m_nModalResult; }

  virtual void OnOK();
  virtual void OnCancel();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  wxWindow* CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) override;
  /// Makes the window from the current template, modal or modeless, and sends WM_INITDIALOG.
  BOOL CreateFromTemplate(CWnd* pParentWnd, bool modal);
  /// Sets the template used from now on (copied).
  void SetTemplate(const platform::ui::DialogTemplate& dialogTemplate);
  /// Handles Enter and Escape as Win32's dialog manager (see the file comment). \return TRUE when taken.
  BOOL HandleDialogKey(MSG* pMsg);

  DECLARE_MESSAGE_MAP()

 private:
  friend class CModalRun;
  std::unique_ptr<platform::ui::DialogTemplate> m_ownTemplate;
  std::vector<std::unique_ptr<CWnd>> m_controls;  ///< the template's controls not taken over by members
  CFont m_font;                                    ///< the template's font (GetFont), given to every control
  BOOL m_bModal = FALSE;
  BOOL m_bEnded = FALSE;
  int m_nModalResult = -1;
  UINT m_defId = 0;
};

/// A control bar whose content is a dialog template: docked in its frame, sized by the template, and its
/// controls' commands go first to the bar's own message map and then to the frame's command route. Its
/// buttons are enabled by the update handlers of the frame's route; with bDisableIfNoHndler a button without
/// any handler (in the bar or the route) is disabled.
class PLATFORM_UI_API CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)

 public:
  CDialogBar();
  ~CDialogBar() override;

  /// nStyle: CBRS_TOP, CBRS_BOTTOM, CBRS_LEFT or CBRS_RIGHT with CBRS_xxx options (the window is visible
  /// unless the style lacks WS_VISIBLE... as MFC: nStyle gives the bar's alignment; WS_VISIBLE is added).
  virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  /// The template's size in pixels.
  CSize m_sizeDefault;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  wxWindow* CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) override;

 private:
  const platform::ui::DialogTemplate* m_pTemplate = nullptr;
  std::vector<std::unique_ptr<CWnd>> m_controls;
  CFont m_font;
};

/// MFC's message box of string resource nIDPrompt (with the application name as caption).
PLATFORM_UI_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
