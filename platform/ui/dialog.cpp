// Dialogs from templates, their modal runs through the UI provider, the dialog manager's keys, and dialog
// bars.

#include "platform/ui/dialog.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/core/ui_provider.h"
#include "platform/ui/control_peer.h"
#include "platform/ui/controls.h"
#include "platform/ui/cursor.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/range_ctrls.h"
#include "platform/ui/resources.h"
#include "platform/ui/tab_ctrl.h"
#include "platform/ui/tree_ctrl.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

using platform::ui::DialogTemplate;

namespace platform::ui::detail {

/// The CWnd object of a template control: the MFC class of its window class (a plain CWnd for a class of the
/// program's).
std::unique_ptr<CWnd> NewControlObject(const char* className) {
  // Window class names match without regard to case, as in Win32. A null name matches none of them
  // and ends at the plain CWnd.
  auto is = [className](const char* name) { return className != nullptr && strcasecmp(className, name) == 0; };
  if (is("STATIC")) return std::make_unique<CStatic>();
  if (is("BUTTON")) return std::make_unique<CButton>();
  if (is("EDIT")) return std::make_unique<CEdit>();
  if (is("COMBOBOX")) return std::make_unique<CComboBox>();
  if (is("LISTBOX")) return std::make_unique<CListBox>();
  if (is("SCROLLBAR")) return std::make_unique<CScrollBar>();
  if (is("SysListView32")) return std::make_unique<CListCtrl>();
  if (is("SysTreeView32")) return std::make_unique<CTreeCtrl>();
  if (is("SysTabControl32")) return std::make_unique<CTabCtrl>();
  if (is("msctls_updown32")) return std::make_unique<CSpinButtonCtrl>();
  if (is("msctls_trackbar32")) return std::make_unique<CSliderCtrl>();
  if (is("msctls_progress32")) return std::make_unique<CProgressCtrl>();
  return std::make_unique<CWnd>();
}

/// Makes the template's controls in `parent` (their positions in the template's dialog units), in order.
/// The objects are kept in `owned`. \return false when a control could not be made.
bool CreateTemplateControls(CWnd* parent, const DialogTemplate& t, std::vector<std::unique_ptr<CWnd>>& owned) {
  // The font is read once from the parent, so both callers give the parent its font before they
  // call this.
  CFont* font = parent->GetFont();
  for (const platform::ui::DialogItem& item : t.items) {
    std::unique_ptr<CWnd> control = NewControlObject(item.className);
    const CRect r = platform::ui::DialogUnitsToPixels(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), t);
    // Each control is created hidden, even if its item has WS_VISIBLE, and shown only after its
    // font and entries are set. On failure the controls made so far stay in `owned`; the callers
    // then destroy the parent window.
    if (!control->CreateEx(item.exStyle, item.className, item.text, (item.style | WS_CHILD) & ~WS_VISIBLE, r, parent,
                           static_cast<UINT>(item.id)))
      return false;
    // As with DS_SETFONT, every control is given the dialog's font.
    if (font != nullptr) control->SetFont(font, FALSE);
    // Entries are added only to combo boxes and list boxes; for another class the loop has no
    // effect.
    for (const CString& s : item.initialItems) {
      if (strcasecmp(item.className, "COMBOBOX") == 0)
        control->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(s)));
      else if (strcasecmp(item.className, "LISTBOX") == 0)
        control->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(s)));
    }
    // SW_SHOWNA shows the control without activating it, so building a dialog does not move the
    // focus.
    if (item.style & WS_VISIBLE) control->ShowWindow(SW_SHOWNA);
    owned.push_back(std::move(control));
  }
  return true;
}

/// Asks every control of `parent` for its colours (after the dialog's initialisation).
void RefreshControlColours(CWnd* parent) {
  if (parent->GetPeer() == nullptr) return;
  // Only direct children are asked, and children that are not control peers, such as a nested
  // dialog's panel, are passed over.
  for (wxWindow* child : parent->GetPeer()->GetChildren())
    if (auto* control = dynamic_cast<ControlPeer*>(child)) control->RefreshColours();
}

/// The dialogs' window class: double clicks, arrow cursor, button-face background.
LPCTSTR DialogClassName() {
  // The static makes the registration happen once, on the first call; later dialogs and dialog
  // bars reuse the name. The background is a system colour index plus one in place of a brush
  // handle, the Win32 convention that keeps index 0 apart from a null brush.
  static LPCTSTR name =
      AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  return name;
}

}  // namespace platform::ui::detail

namespace {

using platform::ui::detail::ControlPeer;

/// A top-level dialog window. It gives the toolkit no escape id, so the toolkit's own cancel handling leaves
/// Escape alone and the key reaches the focused control as any other key: through PreTranslateMessage to the
/// dialog manager, which sends IDCANCEL, and the dialog's OnCancel decides.
class DialogWindow : public wxDialog {
 public:
  DialogWindow(wxWindow* owner, const wxString& title, const wxPoint& pos, long style)
      : wxDialog(owner, wxID_ANY, title, pos, wxDefaultSize, style) {
    SetEscapeId(wxID_NONE);
  }
};

/// A child dialog's window (property pages, panels, dialog bars); a dialog bar's best size is its template's.
class DialogPanel : public wxPanel {
 public:
  DialogPanel(wxWindow* parent, const wxPoint& pos, const wxSize& size, wxSize best)
      : wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxBORDER_NONE), m_best(best) {}

 protected:
  // CDialog passes wxDefaultSize, whose width is -1, and so gets the panel's ordinary best size.
  // CDialogBar passes its template's size in pixels, which sizers then use.
  wxSize DoGetBestSize() const override { return m_best.x > 0 ? m_best : wxPanel::DoGetBestSize(); }

 private:
  wxSize m_best;
};

/// The controls a dialog walks for focus moves: visible, enabled tab stops in creation order.
std::vector<CWnd*> TabStops(CWnd* dialog) {
  std::vector<CWnd*> stops;
  if (dialog->GetPeer() == nullptr) return stops;
  // Children without a CWnd behind them are skipped. Visibility is judged by the control's own
  // WS_VISIBLE style, so the list can be built even while the dialog itself is hidden.
  for (wxWindow* child : dialog->GetPeer()->GetChildren()) {
    CWnd* c = platform::ui::CWndFromPeer(child);
    if (c != nullptr && (c->GetStyle() & WS_TABSTOP) && (c->GetStyle() & WS_VISIBLE) && c->IsWindowEnabled())
      stops.push_back(c);
  }
  return stops;
}

}  // namespace

/// What the UI provider runs: a CDialog whose window exists.
class CModalRun : public platform::IModalDialog {
 public:
  // Only a reference is kept. DoModal has the run on its stack, so the dialog outlives it.
  explicit CModalRun(CDialog& dialog) : m_dialog(dialog) {}
  CWnd* DialogWindow() override { return &m_dialog; }
  UINT DialogTemplateId() const override { return m_dialog.m_nIDTemplate; }
  CString DialogCaption() const override {
    CString caption;
    if (m_dialog.m_hWnd != nullptr) m_dialog.GetWindowText(caption);
    return caption;
  }
  // A dialog whose window was destroyed counts as ended too, so a provider does not wait for an
  // EndDialog that can no longer come.
  bool IsEnded() const override { return m_dialog.m_bEnded || m_dialog.m_hWnd == nullptr; }
  int Result() const override { return m_dialog.m_nModalResult; }
  void PressButton(int id) override {
    CWnd* button = m_dialog.GetDescendantWindow(id);
    // A button that is missing, hidden or disabled is left alone, since a user could not click it
    // either.
    if (button == nullptr || !(button->GetStyle() & WS_VISIBLE) || !button->IsWindowEnabled()) return;
    button->SendMessage(BM_CLICK);
  }
  void Close() override {
    // WM_CLOSE takes the same path as the close box: unless the dialog handles it itself,
    // DefWindowProc turns it into IDCANCEL and OnCancel decides whether the dialog ends.
    if (m_dialog.m_hWnd != nullptr) m_dialog.SendMessage(WM_CLOSE);
  }
  void End(int result) override { m_dialog.EndDialog(result); }
  void RunModalLoop() override {
    // Only a wxDialog can run a modal loop. Without one the dialog is ended with IDCANCEL, so
    // DoModal still gets a result.
    auto* window = m_dialog.m_hWnd ? dynamic_cast<wxDialog*>(m_dialog.GetPeer()) : nullptr;
    if (window == nullptr) {
      m_dialog.EndDialog(IDCANCEL);
      return;
    }
    // EndDialog calls EndModal only while the loop is running. If the dialog ended before this
    // point, starting the loop now would leave nothing to stop it.
    if (!m_dialog.m_bEnded) window->ShowModal();
  }

 private:
  CDialog& m_dialog;
};

// --- CDialog ----------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// Only the id and the parent are recorded here; the template is looked up when the window is
// created.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
  m_nIDHelp = nIDTemplate;
}

// The name must be an integer resource, an id carried in the pointer. A real string gives id 0,
// for which GetTemplate finds nothing, so creation fails unless SetTemplate supplies a template
// first.
CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_nIDTemplate(IS_INTRESOURCE(lpszTemplateName) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName)) : 0),
      m_pParentWnd(pParentWnd) {
  m_nIDHelp = m_nIDTemplate;
}

CDialog::~CDialog() {
  // The window goes first, so that the template's controls and the members that took them over are let go
  // of by the window's teardown.
  if (m_hWnd != nullptr) DestroyWindow();
}

// A template given through SetTemplate wins over the id. The caller does not own the result, and a
// pointer to the dialog's own template dies with the next SetTemplate. Null means there is neither
// an own template nor one found for the id.
const DialogTemplate* CDialog::GetTemplate() const {
  if (m_ownTemplate) return m_ownTemplate.get();
  return m_nIDTemplate != 0 ? platform::ui::FindDialogTemplate(m_nIDTemplate) : nullptr;
}

void CDialog::SetTemplate(const DialogTemplate& dialogTemplate) {
  // The dialog keeps its own copy, so the caller's template need not outlive this call.
  m_ownTemplate = std::make_unique<DialogTemplate>(dialogTemplate);
}

// Nothing is created yet; the stored template and parent are used by the DoModal that follows.
BOOL CDialog::InitModalIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd) {
  SetTemplate(dialogTemplate);
  m_pParentWnd = pParentWnd;
  return TRUE;
}

// Builds the toolkit window for the styles CreateFromTemplate settled on: a panel for WS_CHILD,
// otherwise a top-level DialogWindow. Modal dialogs have had WS_CHILD removed by then, so they get
// the wxDialog that RunModalLoop and EndDialog look for.
wxWindow* CDialog::CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) {
  const wxPoint pos(cs.x == CW_USEDEFAULT ? wxDefaultCoord : cs.x, cs.y == CW_USEDEFAULT ? wxDefaultCoord : cs.y);
  const wxSize client(cs.cx, cs.cy);
  if (cs.style & WS_CHILD) {
    auto* panel = new DialogPanel(pParent, pos, client, wxDefaultSize);
    // wxWidgets creates child windows shown; hiding the panel keeps it out of sight until the
    // dialog is shown.
    panel->Hide();
    return panel;
  }
  long style = wxTAB_TRAVERSAL;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. A
  // window with WS_BORDER alone has no title bar and gets a simple border further down.
  if ((cs.style & WS_CAPTION) == WS_CAPTION) style |= wxCAPTION;
  if (cs.style & WS_SYSMENU) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
  if (cs.style & WS_THICKFRAME) style |= wxRESIZE_BORDER;
  if (cs.style & WS_MINIMIZEBOX) style |= wxMINIMIZE_BOX;
  if (cs.style & WS_MAXIMIZEBOX) style |= wxMAXIMIZE_BOX;
  if ((cs.style & WS_CAPTION) != WS_CAPTION) style |= (cs.style & (WS_BORDER | WS_DLGFRAME)) || (GetTemplate() && (GetTemplate()->style & DS_MODALFRAME)) ? wxBORDER_SIMPLE : wxBORDER_NONE;
  if (cs.dwExStyle & WS_EX_TOPMOST) style |= wxSTAY_ON_TOP;
  if (cs.dwExStyle & WS_EX_TOOLWINDOW) style |= wxFRAME_TOOL_WINDOW;
  // The parent may be a control or a panel, but a dialog is owned by a top-level window, so the
  // owner is the one that contains it.
  wxWindow* owner = pParent ? wxGetTopLevelParent(pParent) : nullptr;
  auto* dialog = new DialogWindow(owner, wxString(), pos, style);
  // The template's size is that of the client area. It is set after construction because a size
  // passed to the constructor would include the frame and title bar.
  dialog->SetClientSize(client);
  return dialog;
}

// Shared by DoModal and the Create functions. The order matters: window, font, controls,
// WM_INITDIALOG, then centring and showing, so the initialisation finds every control in place
// while the dialog is still hidden. FALSE means no window was left behind by this call; an already
// existing window is refused and left untouched.
BOOL CDialog::CreateFromTemplate(CWnd* pParentWnd, bool modal) {
  const DialogTemplate* t = GetTemplate();
  if (t == nullptr || m_hWnd != nullptr) return FALSE;
  // The same object may be run again after its window is gone, so the controls, result and default
  // button of an earlier run are cleared.
  m_controls.clear();
  m_bEnded = FALSE;
  m_nModalResult = -1;
  m_bModal = modal ? TRUE : FALSE;
  m_defId = 0;
  DWORD style = t->style;
  // A modal dialog is a popup whatever its template says, and it does not show before the modal
  // loop does so.
  if (modal) style = (style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
  CWnd* parent = pParentWnd;
  // A modal dialog without a parent is owned by the main window. A parent whose window does not
  // exist counts as none, which a child dialog cannot accept.
  if (parent == nullptr && modal) parent = AfxGetMainWnd();
  if (parent != nullptr && parent->m_hWnd == nullptr) parent = nullptr;
  if ((style & WS_CHILD) && parent == nullptr) return FALSE;
  const CRect client = platform::ui::DialogUnitsToPixels(CRect(0, 0, t->cx, t->cy), *t);
  // An empty rectangle at the template's position, used to convert just the corner to pixels.
  CRect at = platform::ui::DialogUnitsToPixels(CRect(t->x, t->y, t->x, t->y), *t);
  // The template places a top-level dialog relative to its parent's client area, unless
  // DS_ABSALIGN says the position is already on the screen. A child keeps client coordinates.
  if (!(style & WS_CHILD) && parent != nullptr && !(t->style & DS_ABSALIGN)) parent->ClientToScreen(&at);
  const DialogTemplate copy = *t;  // the template may be replaced while the dialog initialises
  if (!CreateEx(copy.exStyle, platform::ui::detail::DialogClassName(), copy.caption, style & ~WS_VISIBLE, at.left,
                at.top, client.Width(), client.Height(), parent ? parent->m_hWnd : nullptr, nullptr))
    return FALSE;
  // The font comes before the controls because CreateTemplateControls takes it from this window.
  // The font of an earlier run is deleted first.
  const LOGFONT lf = platform::ui::TemplateLogFont(copy);
  m_font.DeleteObject();
  if (m_font.CreateFontIndirect(&lf)) SetFont(&m_font, FALSE);
  if (!platform::ui::detail::CreateTemplateControls(this, copy, m_controls)) {
    DestroyWindow();
    return FALSE;
  }
  // Reaches OnInitDialog through OnWndMsg, unless the message map takes the message. A nonzero
  // result asks for the default focus; zero means the handler placed the focus itself.
  const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
  // The handler may have destroyed the window, and nothing below may touch it then.
  if (m_hWnd == nullptr) return FALSE;
  platform::ui::detail::RefreshControlColours(this);
  // Modal dialogs are always centred, so the template's position counts only for modeless ones
  // without DS_CENTER.
  if (!(style & WS_CHILD) && (modal || (copy.style & DS_CENTER))) CenterWindow(parent);
  if (focusDefault) {
    // The first tab stop takes the focus once the dialog shows.
    std::weak_ptr<platform::ui::detail::WndLink> link = GetState()->link;
    // The call runs later from the event loop, by which time a modal dialog is showing. The dialog
    // may be gone by then, so the callback holds a weak link instead of `this` and does nothing if
    // the link has expired, has no owner or the window is not visible.
    if (wxTheApp != nullptr)
      wxTheApp->CallAfter([link] {
        std::shared_ptr<platform::ui::detail::WndLink> l = link.lock();
        if (!l || l->owner == nullptr || !l->owner->IsWindowVisible()) return;
        const std::vector<CWnd*> stops = TabStops(l->owner);
        if (!stops.empty()) stops.front()->SetFocus();
      });
  }
  // If OnInitDialog has already ended a modeless dialog, showing it here would undo the hiding
  // done by EndDialog.
  if (!modal && (copy.style & WS_VISIBLE) && !m_bEnded) ShowWindow(SW_SHOW);
  return TRUE;
}

// Returns the value given to EndDialog, or -1 when the dialog could not be created. The window
// exists only during this call, while the members that UpdateData filled can still be read
// afterwards.
INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate(m_pParentWnd, true)) {
    m_bModal = FALSE;
    return -1;
  }
  // An EndDialog during OnInitDialog skips the provider entirely. When OnInitDialog ends with -1
  // because UpdateData failed, for example, DoModal returns -1 without the dialog having been
  // shown.
  if (!m_bEnded) {
    CModalRun run(*this);
    platform::Ui().RunDialog(run);
    if (!m_bEnded) m_nModalResult = IDCANCEL;  // the provider let it go without an end: a cancel
  }
  // The result is read before the window goes, so nothing that runs during the teardown can change
  // what is returned.
  const int result = m_nModalResult;
  m_bModal = FALSE;
  if (m_hWnd != nullptr) DestroyWindow();
  return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  // A help id set earlier is kept; only a missing one is taken from the template.
  if (m_nIDHelp == 0) m_nIDHelp = nIDTemplate;
  m_pParentWnd = pParentWnd;
  return CreateFromTemplate(pParentWnd, false);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  // Only integer resource names are supported; a real string fails here.
  if (!IS_INTRESOURCE(lpszTemplateName)) return FALSE;
  return Create(static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName)), pParentWnd);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd) {
  SetTemplate(dialogTemplate);
  m_pParentWnd = pParentWnd;
  return CreateFromTemplate(pParentWnd, false);
}

// Moves the members' values into the controls. If that fails, the dialog ends with -1. Returning
// TRUE makes CreateFromTemplate focus the first tab stop.
BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

// The result and the flag are set first, since they are all that counts when no loop is running. A
// running modal loop is stopped; a modal dialog still initialising is only marked, and DoModal
// sees the mark; a modeless dialog is hidden but not destroyed, so its owner must call
// DestroyWindow.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bEnded = TRUE;
  if (m_hWnd == nullptr) return;
  auto* window = dynamic_cast<wxDialog*>(GetPeer());
  if (window != nullptr && window->IsModal())
    window->EndModal(nResult);
  else if (!m_bModal)
    ShowWindow(SW_HIDE);
}

void CDialog::OnOK() {
  // When UpdateData reports failure, such as a value that did not validate, the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Uses the dialog's own template when there is one, so the result agrees with the pixel positions
// of its controls. A null rectangle is ignored.
void CDialog::MapDialogRect(LPRECT lpRect) const {
  const DialogTemplate* t = GetTemplate();
  if (lpRect != nullptr)
    *lpRect = t != nullptr ? platform::ui::DialogUnitsToPixels(*lpRect, *t) : platform::ui::DialogUnitsToPixels(*lpRect, 9);
}

// The answer is packed as in Win32: the id in the low word and DC_HASDEFID in the high word, or 0
// when there is no default button. Callers must check the high word before using the id.
DWORD CDialog::GetDefID() const {
  return static_cast<DWORD>(const_cast<CDialog*>(this)->SendMessage(DM_GETDEFID));
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }

void CDialog::NextDlgCtrl() const {
  if (wxWindow* focus = wxWindow::FindFocus()) focus->Navigate(wxNavigationKeyEvent::IsForward);
}

void CDialog::PrevDlgCtrl() const {
  if (wxWindow* focus = wxWindow::FindFocus()) focus->Navigate(wxNavigationKeyEvent::IsBackward);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl == nullptr) return;
  pWndCtrl->SetFocus();
  // A control that supports EM_SETSEL, such as an edit, gets its whole text selected (0 to -1), as
  // when the user tabs into it.
  if (pWndCtrl->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL) pWndCtrl->SendMessage(EM_SETSEL, 0, -1);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The message map goes first; OnInitDialog is called only if no handler took WM_INITDIALOG. Its
  // return value becomes the result that CreateFromTemplate reads.
  if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
  if (message == WM_INITDIALOG) {
    *pResult = OnInitDialog();
    return TRUE;
  }
  return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      // The close box is the Cancel button, unless that button is disabled.
      CWnd* cancel = GetDlgItem(IDCANCEL);
      // Without a Cancel button the command is sent all the same, with a null control handle, so a
      // dialog lacking one can still be closed.
      if (cancel == nullptr || cancel->IsWindowEnabled())
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
      // The base class is not reached, so the window is not destroyed here; ending the dialog is
      // up to OnCancel.
      return 0;
    }
    case DM_GETDEFID: {
      // An id set through DM_SETDEFID wins. Until then it is 0, and the first child that reports
      // itself as a default push button is taken.
      if (m_defId != 0) return MAKELONG(static_cast<WORD>(m_defId), DC_HASDEFID);
      if (GetPeer() != nullptr)
        for (wxWindow* child : GetPeer()->GetChildren()) {
          CWnd* c = platform::ui::CWndFromPeer(child);
          if (c != nullptr && (c->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON))
            return MAKELONG(static_cast<WORD>(c->GetDlgCtrlID()), DC_HASDEFID);
        }
      return 0;
    }
    case DM_SETDEFID: {
      // The old default button becomes a plain push button, the new one the default.
      const DWORD previous = GetDefID();
      if (HIWORD(previous) == DC_HASDEFID)
        if (CWnd* old = GetDlgItem(LOWORD(previous))) old->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      m_defId = static_cast<UINT>(wParam);
      if (CWnd* now = GetDlgItem(static_cast<int>(wParam)))
        if (now->SendMessage(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
          now->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_INITDIALOG:
      return TRUE;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The dialog's own handlers come first. Of the rest, only ids from 0x8000 to 0xEFFF go on to the
  // application: 0x8003 does, while IDOK, which is 1, stops here.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands (not control notifications) of the program's range have a last chance with the application.
  if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000) return FALSE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // The base class may consume the message before the dialog looks at it as a key.
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  const DialogTemplate* t = GetTemplate();
  // A child dialog nested in another (DS_CONTROL) leaves its keys to the dialog around it.
  if ((GetStyle() & WS_CHILD) && t != nullptr && (t->style & DS_CONTROL)) return FALSE;
  return HandleDialogKey(pMsg);
}

// Handles Enter and Escape as the Win32 dialog manager does. TRUE means the key is used up and
// must not be dispatched; FALSE lets it go on to the focused control. Keys for windows outside
// this dialog are not touched.
BOOL CDialog::HandleDialogKey(MSG* pMsg) {
  if (pMsg == nullptr || pMsg->message != WM_KEYDOWN || m_hWnd == nullptr) return FALSE;
  if (pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE) return FALSE;
  CWnd* target = FromHandle(pMsg->hwnd);
  if (target == nullptr || (target != this && !IsChild(target))) return FALSE;
  // A key message goes to the window with the focus: the message's window is the focus Win32 asks about.
  CWnd* focus = target;
  if (pMsg->wParam == VK_ESCAPE) {
    CWnd* cancel = GetDlgItem(IDCANCEL);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
    return TRUE;
  }
  // Asks the focused control what keys it wants. When the dialog itself has the focus there is no
  // control to ask, and the default button decides.
  const UINT code = (focus != nullptr && focus != this) ? static_cast<UINT>(focus->SendMessage(WM_GETDLGCODE)) : 0;
  if (code & DLGC_WANTALLKEYS) return FALSE;  // a multi-line edit that takes Enter
  // Enter presses the focused push button ahead of the default one: with the focus on Cancel it
  // sends IDCANCEL, even if OK is the default.
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(focus->GetDlgCtrlID()), BN_CLICKED),
                reinterpret_cast<LPARAM>(focus->m_hWnd));
    return TRUE;
  }
  const DWORD def = GetDefID();
  if (HIWORD(def) == DC_HASDEFID) {
    CWnd* button = GetDlgItem(LOWORD(def));
    // A disabled default button sends no command, yet the key is still consumed. An id without a
    // control does send its command.
    if (button == nullptr || button->IsWindowEnabled())
      SendMessage(WM_COMMAND, MAKEWPARAM(LOWORD(def), BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
    return TRUE;
  }
  // With no default button at all, Enter counts as IDOK, whether or not such a button exists.
  CWnd* ok = GetDlgItem(IDOK);
  SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok ? ok->m_hWnd : nullptr));
  return TRUE;
}

// --- Dialog controls and the command route ------------------------------------------------------------------------

namespace {

/// The state of a dialog control that an update handler sets.
class CDialogControlCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    // Both sides are compared with FALSE so that different nonzero values count as equal, and
    // EnableWindow is called only for a real change. The flag is set even without a change,
    // because it tells DoUpdate that a handler has decided the state.
    if (m_pOther != nullptr && (m_pOther->IsWindowEnabled() != FALSE) != (bOn != FALSE)) m_pOther->EnableWindow(bOn);
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck) override {
    // Only controls that report themselves as buttons understand BM_SETCHECK; others are left
    // alone.
    if (m_pOther != nullptr && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON))
      m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(LPCTSTR lpszText) override {
    if (m_pOther == nullptr || lpszText == nullptr) return;
    CString now;
    m_pOther->GetWindowText(now);
    // Update handlers run again and again, so text that is already right is not set anew, which
    // spares the control a repaint.
    if (now != CString(lpszText)) m_pOther->SetWindowText(lpszText);
  }
};

}  // namespace

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_hWnd == nullptr || pTarget == nullptr) return;
  for (wxWindow* child : GetPeer()->GetChildren()) {
    CWnd* control = platform::ui::CWndFromPeer(child);
    if (control == nullptr) continue;
    CDialogControlCmdUI state;
    // Ids are compared as 16 bits. A static label with id -1 becomes 0xFFFF and is skipped below,
    // as is id 0, since neither stands for a command.
    state.m_nID = static_cast<UINT>(control->GetDlgCtrlID()) & 0xFFFF;
    state.m_pOther = control;
    if (state.m_nID == 0 || state.m_nID == 0xFFFF) continue;
    // The window's own update handlers first, then the target's route.
    if (CCmdTarget::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
    BOOL disable = bDisableIfNoHndler;
    if (disable) {
      const UINT code = static_cast<UINT>(control->SendMessage(WM_GETDLGCODE));
      // The low style bits name a button type only if the control is a button, which is why
      // DLGC_BUTTON is tested along with them.
      const DWORD kind = control->GetStyle() & BS_TYPEMASK;
      // Only push buttons are disabled for want of a handler; a handler of this window counts as one.
      if (!(code & DLGC_BUTTON) || kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE || kind == BS_GROUPBOX ||
          kind == BS_AUTORADIOBUTTON)
        disable = FALSE;
      // With a handler info passed in, OnCmdMsg only reports whether a handler exists and does not
      // run the command.
      AFX_CMDHANDLERINFO info{nullptr};
      if (disable && OnCmdMsg(state.m_nID, CN_COMMAND, nullptr, &info)) disable = FALSE;
    }
    state.DoUpdate(pTarget, disable);
  }
}

// --- CDialogBar ---------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() = default;

CDialogBar::~CDialogBar() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  m_pTemplate = platform::ui::FindDialogTemplate(nIDTemplate);
  if (m_pTemplate == nullptr || pParentWnd == nullptr || m_hWnd != nullptr) return FALSE;
  const DialogTemplate copy = *m_pTemplate;
  const CRect size = platform::ui::DialogUnitsToPixels(CRect(0, 0, copy.cx, copy.cy), copy);
  // The size must be set before CreateEx, which calls CreatePeer, where it becomes the panel's
  // best size. CalcFixedLayout returns it to the frame afterwards.
  m_sizeDefault = CSize(size.Width(), size.Height());
  // nStyle carries two sets of flags. WS_CHILD | WS_VISIBLE | CBRS_TOP is 0x50002000: the low
  // word, 0x2000, goes to m_dwStyle, and the rest becomes the window style.
  m_dwStyle = nStyle & 0xFFFF;  // the CBRS_xxx part
  m_controls.clear();
  if (!CWnd::CreateEx(0, platform::ui::detail::DialogClassName(), nullptr, (nStyle & ~0xFFFFu) | WS_CHILD | WS_VISIBLE,
                      CRect(0, 0, m_sizeDefault.cx, m_sizeDefault.cy), pParentWnd, nID))
    return FALSE;
  const LOGFONT lf = platform::ui::TemplateLogFont(copy);
  m_font.DeleteObject();
  if (m_font.CreateFontIndirect(&lf)) SetFont(&m_font, FALSE);
  if (!platform::ui::detail::CreateTemplateControls(this, copy, m_controls)) {
    DestroyWindow();
    return FALSE;
  }
  SendMessage(WM_INITDIALOG, 0, 0);
  // A WM_INITDIALOG handler may have destroyed the bar, so the window is checked before data is
  // moved into its controls.
  if (m_hWnd == nullptr) return FALSE;
  UpdateData(FALSE);
  platform::ui::detail::RefreshControlColours(this);
  // The dock site makes room for the bar now that its controls and size are final.
  if (m_pDockSite != nullptr) m_pDockSite->RecalcLayout();
  return TRUE;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  if (!IS_INTRESOURCE(lpszTemplateName)) return FALSE;
  return Create(pParentWnd, static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName)), nStyle, nID);
}

// The bar has one size for every orientation, so both arguments are ignored.
CSize CDialogBar::CalcFixedLayout(BOOL, BOOL) { return m_sizeDefault; }

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // The frame is the target, so controls on the bar follow the same update handlers as its menus
  // and toolbars.
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

LRESULT CDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_NOTIFY) {
    // The bar's own map first, then its owner (the frame) and the frame's command route.
    LRESULT result = 0;
    // A message handled by the bar does not reach the owner. Otherwise the owner's result is
    // passed back, which matters for WM_NOTIFY, where the sender may act on the reply.
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    CWnd* owner = GetOwner();
    return owner != nullptr ? owner->SendMessage(message, wParam, lParam) : 0;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

wxWindow* CDialogBar::CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) {
  // Unlike a child dialog's panel, this one gets a fixed best size, so a layout that asks for it
  // receives the template's size.
  auto* panel = new DialogPanel(pParent, wxPoint(cs.x, cs.y), wxSize(cs.cx, cs.cy), wxSize(m_sizeDefault.cx, m_sizeDefault.cy));
  panel->Hide();
  return panel;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
  // The local string keeps the text alive until the message box returns. The help id in the third
  // parameter is not used.
  const CString text = platform::ui::LoadResourceString(nIDPrompt);
  return AfxMessageBox(static_cast<const char*>(text), nType);
}
