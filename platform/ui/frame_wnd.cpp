/*
 * Builds MFC-style frames, toolbars, status bars and floating bar frames on wxWidgets, with
 * wxAuiManager doing the docking. A bar registers with its parent frame while it is being created
 * and becomes a pane around the centre client, or the toolkit frame's status bar. Changes to panes
 * are applied through LayOut, which freezes a visible frame so that one command paints once.
 * Commands go to the active view, then the frame, then the application; idle passes push the
 * resulting states into visible bars. The id, style and text vectors are the record, and the
 * toolkit windows follow them.
 */
#include "platform/ui/frame_wnd.h"

#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cstring>

#include "platform/core/gbk.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/cursor.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace platform::ui::detail {

struct FrameState {
  // Owned by the frame: CreatePeer makes it and the destructor deletes it. UnInit has to run while
  // the managed window still exists.
  wxAuiManager* mgr = nullptr;
  CMenu menu;                 // the frame's menu bar
  HMENU shownMenu = nullptr;  // the menu the toolkit bar was built from
  // The menu structure version at the time the toolkit bar was built. The idle pass rebuilds the
  // bar once the current version differs.
  unsigned long shownVersion = 0;
  // Not owned. Cleared when the view's window leaves the frame, so that commands and focus are not
  // sent to a view that is gone.
  CView* activeView = nullptr;
  // Not owned, in order of registration. Floating bars stay in the list, and so does a status bar
  // that the toolkit frame places itself without a pane.
  std::vector<CControlBar*> bars;
  // The sides collected from the EnableDocking calls. DockControlBar consults them when it is
  // given no particular side.
  DWORD dockStyle = 0;
  bool topLevel = true;
  wxWindow* client = nullptr;  // the window laid out as the client
  // Counts up only, so pane names ("bar1", "bar2") stay distinct even when a bar leaves and is
  // added again under a new name.
  int paneCounter = 0;
};

// What a toolbar contains, kept apart from its window. `ids` and `styles` run in parallel, and
// their index is also the toolkit's tool index, because Rebuild adds one item for each entry,
// separators included.
struct ToolBarState {
  wxAuiToolBar* bar = nullptr;
  std::vector<UINT> ids;
  std::vector<UINT> styles;
  // Size of one button image in pixels; the picture strip is cut into pieces of this width.
  int cx = 16;
  int cy = 15;
  // The picture strip of the buttons, not owned. While it is null, Rebuild draws a tile for each
  // button instead.
  const char* const* xpm = nullptr;
  int tipIndex = -1;  // the button whose tooltip text was asked for last
};

// The panes as the program set them. ApplyPanes carries the whole list over to the toolkit's bar,
// which may be null while the list is filled.
struct StatusBarState {
  struct Pane {
    UINT id;
    UINT style;
    // In pixels; not used while the pane has SBPS_STRETCH.
    int width;
    // Kept while the pane is disabled and shows nothing, so that enabling it brings the text back.
    CString text;
  };
  wxStatusBar* bar = nullptr;
  std::vector<Pane> panes;
};

}  // namespace platform::ui::detail

namespace {

/// Space a frame keeps free at the sides of its client area for windows it places itself.
struct LayoutInsets {
  // Four distances from the edges of the client area in pixels, not the corners of a rectangle.
  CRect insets;
  /// Set while a layout of the present command keeps the frame frozen (LayOut).
  bool frozenForLayout = false;
  /// Lays the docking manager's sizer out inside the insets. \return false without a sizer
  bool LayoutInside(wxWindow* self) const {
    wxSizer* sizer = self->GetSizer();
    if (sizer == nullptr) return false;
    const wxSize size = self->GetClientSize();
    // In a client 800 pixels wide, insets of 10 at the left and 20 at the right place the sizer at
    // x 10 with width 770. Insets wider than the window give a width of 0 instead of a negative
    // one.
    sizer->SetDimension(wxPoint(insets.left, insets.top),
                        wxSize(std::max(0, size.x - insets.left - insets.right),
                               std::max(0, size.y - insets.top - insets.bottom)));
    return true;
  }
};

/// The window of a top-level frame and of a child frame: the docking manager's layout (Layout) keeps the
/// frame's insets free.
class InsetFrame : public wxFrame, public LayoutInsets {
 public:
  using wxFrame::wxFrame;
  // The toolkit's own layout takes over as long as the window has no sizer.
  bool Layout() override { return LayoutInside(this) || wxFrame::Layout(); }
};

class InsetPanel : public wxPanel, public LayoutInsets {
 public:
  bool Layout() override { return LayoutInside(this) || wxPanel::Layout(); }
};

/// Thaws a frame that a layout froze (LayOut), once: by the call queued at the layout, or earlier when the
/// frame is to be painted at once (ThawLayoutsNow).
void EndLayoutFreeze(wxWindow* frame) {
  if (auto* insets = dynamic_cast<LayoutInsets*>(frame)) {
    // One Thaw is owed for one Freeze. When the frame was thawed early, the queued call still
    // arrives later, and without this check it could end a freeze made since then by someone else.
    if (!insets->frozenForLayout) return;
    insets->frozenForLayout = false;
  }
  // A window without insets has no flag to go by, so its frozen state alone decides.
  if (frame->IsFrozen()) frame->Thaw();
}

/// Lays the docking manager out again after its layout was cut short by an exception (memory running short),
/// from the panes as they are: the manager leaves the windows in the sizers it was making when it stops
/// half-way. A second failure leaves the panes to the next layout.
void LayOutAgain(wxAuiManager* mgr) noexcept {
  // Runs inside catch blocks that throw their exception on, so a second failure has to end here.
  try {
    // The sizers the cut layout was making are lost with it: the windows it had put there leave them, so
    // that the new layout can place them. The frame's sizer goes with the new layout.
    wxAuiPaneInfoArray& panes = mgr->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
      if (wxWindow* w = panes.Item(i).window) w->SetContainingSizer(nullptr);
    mgr->Update();
  } catch (...) {
    // Memory still short: the next layout places the panes.
  }
}

/// Lays the docked bars and the client out again (the docking manager's Update) without painting while the
/// layout settles. The manager paints every pane whose rectangle moved at once, and one command lays the
/// bars out several times (a bar shown, the layout recalculated, the bars resizing their own children): a
/// large 3D view would be painted once for each. A shown frame and its children are frozen at the first
/// layout and thawed when the event loop next handles the frame's queued calls, once the command is over;
/// the toolkit then paints what moved, once. A command about to be busy for long paints its frame at once
/// (PaintTreeNow), which thaws it first. A frame not on screen yet (one being made) paints nothing while
/// it is laid out, and is not frozen: its first paint comes as soon as it shows.
/// A layout cut short by an exception (memory running short) is made again (LayOutAgain) before the exception
/// goes on.
void LayOut(wxAuiManager* mgr) {
  wxWindow* frame = mgr->GetManagedWindow();
  // A frame that is already frozen is left as it is: the second layout of a command neither nests
  // another Freeze nor queues another thaw.
  if (frame != nullptr && frame->IsShownOnScreen() && !frame->IsFrozen()) {
    // Queued on the frame before it is frozen (a thaw that could not be queued leaves it as it was): the
    // call goes with the frame if the frame goes first.
    frame->CallAfter([frame] { EndLayoutFreeze(frame); });
    frame->Freeze();
    // Set once the freeze has taken hold, so that the flag stands for exactly one Thaw still to
    // come.
    if (auto* insets = dynamic_cast<LayoutInsets*>(frame)) insets->frozenForLayout = true;
  }
  try {
    mgr->Update();
  } catch (...) {
    LayOutAgain(mgr);
    // The caller has to learn of the failure to undo its own change, as ShowControlBar does with
    // the pane's shown state.
    throw;
  }
}

/// Ends the layout freezes of `w` and of the frames inside it.
void ThawLayoutsWithin(wxWindow* w) {
  auto* insets = dynamic_cast<LayoutInsets*>(w);
  // Ends only freezes marked by LayOut; a window frozen by other code is left frozen.
  if (insets != nullptr && insets->frozenForLayout) EndLayoutFreeze(w);
  for (wxWindow* child : w->GetChildren()) ThawLayoutsWithin(child);
}

/// The toolkit's status bar, whose new text is painted at once in its own field and nowhere else. The
/// toolkit's own bar updates the whole toplevel after a new text (every pending paint of the frame runs: a
/// long command's progress texts would repaint the drawing beside them, once per text). Here the field is
/// drawn through a client context; the toolkit's paint of the same field still follows once its loop runs.
class FieldStatusBar : public wxStatusBar {
 public:
  /// The theme's colours and font of a status bar, asked of the toolkit once: every context made on the bar
  /// takes them, and the toolkit would otherwise look them up in its style machinery for each new text.
  wxVisualAttributes GetDefaultAttributes() const override {
    if (!m_bAttributes) {
      m_attributes = wxStatusBar::GetDefaultAttributes();
      m_bAttributes = true;
    }
    return m_attributes;
  }

 private:
  mutable wxVisualAttributes m_attributes;
  mutable bool m_bAttributes = false;

 protected:
  void DoUpdateStatusText(int number) override {
    wxRect rect;
    // An invalid field number or a bar without fields has no rectangle, and nothing is drawn or
    // queued for it.
    if (!GetFieldRect(number, rect)) return;
    // Queues the ordinary paint as well, so the field comes out right later even when the direct
    // drawing below is skipped.
    Refresh(true, &rect);
    if (!IsShownOnScreen() || rect.IsEmpty()) return;
    {
      // The context has a block of its own so that its drawing is complete and released before the
      // display is flushed.
      wxClientDC dc(this);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(GetBackgroundColour()));
      // The text is drawn with a transparent background, so the old text has to be wiped first or
      // it would show through.
      dc.DrawRectangle(rect);
      if (GetFont().IsOk()) dc.SetFont(GetFont());
      dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
      DrawField(dc, number, dc.GetCharHeight());
    }
    platform::ui::detail::FlushDisplay();
  }
};

/// The toolkit's toolbar with its orientation settable after creation (a dialog's toolbar moves between
/// horizontal and vertical sides).
class LayerAuiToolBar : public wxAuiToolBar {
 public:
  // Makes the toolkit's protected setter callable. The caller has to Realize the bar afterwards,
  // as SetBarStyle does, for the items to be arranged along the new direction.
  void Orient(bool vertical) { SetOrientation(vertical ? wxVERTICAL : wxHORIZONTAL); }
};

}  // namespace

namespace platform::ui::detail {

void ThawLayoutsNow(wxWindow* w) {
  if (w == nullptr) return;
  // A frozen parent keeps its children from painting, so the frames above `w` are released before
  // `w` and the windows inside it.
  for (wxWindow* up = w->GetParent(); up != nullptr; up = up->GetParent())
    if (auto* insets = dynamic_cast<LayoutInsets*>(up); insets != nullptr && insets->frozenForLayout) EndLayoutFreeze(up);
  ThawLayoutsWithin(w);
}

}  // namespace platform::ui::detail

using platform::ui::ToWx;
using platform::ui::detail::FrameState;
using platform::ui::detail::StatusBarState;
using platform::ui::detail::ToolBarState;

namespace {

// One style word from the caller is split with this mask: the bits inside it go to m_dwStyle, the
// others become window styles.
constexpr DWORD kBarStyles = 0x0040FFFF;  // CBRS_ALL: the bar's own style bits
constexpr int kDefaultFrameWidth = 800;
constexpr int kDefaultFrameHeight = 600;
// Width in pixels of a separator pane that is not the first one of a status bar.
constexpr int kExtraSeparatorPaneWidth = 100;

// The first matching side wins in the order top, bottom, left, right, so a style that allows
// several sides still gives one. A style without a side means top.
int AuiDirectionOf(DWORD align) {
  if (align & CBRS_ALIGN_TOP) return wxAUI_DOCK_TOP;
  if (align & CBRS_ALIGN_BOTTOM) return wxAUI_DOCK_BOTTOM;
  if (align & CBRS_ALIGN_LEFT) return wxAUI_DOCK_LEFT;
  if (align & CBRS_ALIGN_RIGHT) return wxAUI_DOCK_RIGHT;
  return wxAUI_DOCK_TOP;
}

// The reverse of the direction choice in DockControlBar. A direction that is none of bottom, left
// or right is reported as top.
UINT DockBarIdOf(int direction) {
  switch (direction) {
    case wxAUI_DOCK_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
    case wxAUI_DOCK_LEFT: return AFX_IDW_DOCKBAR_LEFT;
    case wxAUI_DOCK_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
    default: return AFX_IDW_DOCKBAR_TOP;
  }
}

/// The panes of a docking manager, as pointers that can be walked.
std::vector<wxAuiPaneInfo*> PanesOf(wxAuiManager* mgr) {
  // The pointers lead into the manager's own array, so they must not be kept across adding or
  // detaching a pane.
  std::vector<wxAuiPaneInfo*> panes;
  wxAuiPaneInfoArray& all = mgr->GetAllPanes();
  for (size_t i = 0; i < all.GetCount(); ++i) panes.push_back(&all.Item(i));
  return panes;
}

/// The size the docking manager gives a bar on a side of the given direction, or floating (-1).
wxSize BarBestSize(CControlBar* bar, int direction) {
  // The mode for a floating bar, which holds when the direction is none of the four sides, such as
  // -1.
  DWORD mode = LM_MRUWIDTH | LM_HORZ;
  if (direction == wxAUI_DOCK_TOP || direction == wxAUI_DOCK_BOTTOM) mode = LM_HORZ | LM_HORZDOCK;
  if (direction == wxAUI_DOCK_LEFT || direction == wxAUI_DOCK_RIGHT) mode = LM_VERTDOCK;
  const CSize wanted = bar->CalcDynamicLayout(-1, mode);
  // The base class answers 0, 0, meaning it has no size of its own to ask for; the window's best
  // size is taken then. Both dimensions must be positive for the bar's answer to count.
  if (wanted.cx > 0 && wanted.cy > 0) return wxSize(wanted.cx, wanted.cy);
  return bar->GetPeer()->GetBestSize();
}

/// A button image for a command that has none: a coloured tile with the first character of its tooltip.
wxBitmap GeneratedButtonImage(UINT id, int cx, int cy) {
  wxBitmap bitmap(cx, cy);
  wxMemoryDC dc(bitmap);
  // The product wraps at 32 bits and spreads neighbouring ids far apart. The same id gives the
  // same colour each time, so a button keeps its tile across rebuilds.
  const unsigned h = id * 2654435761u;
  // Each channel lands between 96 and 223, a middle range on which the white label stays readable.
  // For id 1 the product is 0x9E3779B1, which gives the colour 126, 151, 217.
  const wxColour fill(static_cast<unsigned char>(96 + (h >> 24) % 128), static_cast<unsigned char>(96 + (h >> 16) % 128),
                      static_cast<unsigned char>(96 + (h >> 8) % 128));
  dc.SetBackground(wxBrush(fill));
  dc.Clear();
  dc.SetPen(wxPen(fill.ChangeLightness(60)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, cx, cy);
  CString tip = platform::ui::LoadResourceStringPart(id, 1);
  if (tip.IsEmpty()) tip = platform::ui::LoadResourceStringPart(id, 0);
  wxString label = ToWx(tip);
  // A command without any text is labelled with the last two digits of its id: 32771 shows 71.
  label = label.empty() ? wxString::Format("%u", id % 100) : label.Left(1);
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // The letter is 5 pixels lower than the tile but at least 6 pixels high: a tile of height 15
  // gets a 10 pixel font.
  font.SetPixelSize(wxSize(0, std::max(6, cy - 5)));
  dc.SetFont(font);
  dc.SetTextForeground(*wxWHITE);
  const wxSize ext = dc.GetTextExtent(label);
  dc.DrawText(label, (cx - ext.x) / 2, (cy - ext.y) / 2);
  // A bitmap must be released from its memory context before it is used elsewhere, so this comes
  // before the return.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

/// Updates a toolbar button from its command's update handler.
class CToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    // Records that a handler has decided the state, so the automatic disabling of commands without
    // a handler does not override it, as in MFC.
    m_bEnableChanged = TRUE;
    CToolBar* bar = static_cast<CToolBar*>(m_pOther);
    const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
    // Only the disabled bit changes; the checked bits of the button are carried over. An unchanged
    // style is not written back, which keeps idle passes cheap.
    const UINT next = bOn ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
    if (next != style) bar->SetButtonStyle(static_cast<int>(m_nIndex), next);
  }
  // 1 checks the button, 2 makes it indeterminate, and other values clear both marks. The two bits
  // are removed first, so they are not set together.
  void SetCheck(int nCheck) override {
    CToolBar* bar = static_cast<CToolBar*>(m_pOther);
    const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
    UINT next = style & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) next |= TBBS_CHECKED;
    if (nCheck == 2) next |= TBBS_INDETERMINATE;
    next |= TBBS_CHECKBOX;  // a checked button stays a check button, as in MFC
    if (next != style) bar->SetButtonStyle(static_cast<int>(m_nIndex), next);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  // Buttons show pictures only, so a text set by an update handler is dropped.
  void SetText(LPCTSTR) override {}
};

/// Updates a status-bar pane from its command's update handler.
class CStatusCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    CStatusBar* bar = static_cast<CStatusBar*>(m_pOther);
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT next = bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
    if (next != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), next);
  }
  void SetCheck(int nCheck) override {
    CStatusBar* bar = static_cast<CStatusBar*>(m_pOther);
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    // A checked pane is shown through SBPS_POPOUT, which ApplyPanes turns into a raised field.
    const UINT next = nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
    if (next != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), next);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(LPCTSTR lpszText) override {
    CStatusBar* bar = static_cast<CStatusBar*>(m_pOther);
    // Setting a text draws the field at once, so an idle pass that brings the same text again must
    // not get that far.
    if (bar->GetPaneText(static_cast<int>(m_nIndex)) != CString(lpszText))
      bar->SetPaneText(static_cast<int>(m_nIndex), lpszText);
  }
};

}  // namespace

// --- CControlBar -------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

void CControlBar::SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }

// Keeps the side bits only. DockControlBar combines them with the sides the frame allows.
void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

// Where the bar lives decides who is asked. A floating bar needs both its mini frame and its own
// window shown. A docked bar is judged by its pane, because the manager shows or hides the window
// itself only at its next Update. Otherwise the window answers.
BOOL CControlBar::IsVisible() const {
  if (m_hWnd == nullptr) return FALSE;
  if (m_pFloatFrame != nullptr) return m_pFloatFrame->IsWindowVisible() && GetPeer()->IsShown();
  if (m_pDockSite != nullptr && m_pDockSite->m_pFrame->mgr != nullptr) {
    wxAuiPaneInfo& pane = m_pDockSite->m_pFrame->mgr->GetPane(GetPeer());
    if (pane.IsOk()) return pane.IsShown();
  }
  return GetPeer()->IsShown();
}

// True both for a bar in its own mini frame and for a pane that the docking manager itself has
// floated.
BOOL CControlBar::IsFloating() const {
  if (m_pFloatFrame != nullptr) return TRUE;
  if (m_hWnd == nullptr || m_pDockSite == nullptr || m_pDockSite->m_pFrame->mgr == nullptr) return FALSE;
  wxAuiPaneInfo& pane = m_pDockSite->m_pFrame->mgr->GetPane(GetPeer());
  return pane.IsOk() && pane.IsFloating();
}

// The dock site is preferred because it stays the same while the bar floats in a mini frame, when
// the window's parent is another one.
CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : GetParentFrame(); }

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

CSize CControlBar::CalcDynamicLayout(int, DWORD) { return CSize(0, 0); }

// Registers the bar with a frame parent as soon as its window exists. AddControlBar reads
// m_dwStyle, so the side must be set before the window is created. Under another kind of parent,
// such as a dialog, the bar gets no dock site and is not docked.
int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (CWnd* parent = GetParent())
    if (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) static_cast<CFrameWnd*>(parent)->AddControlBar(this);
  return 0;
}

// Unlinks the bar from its frame and its mini frame before the base handler runs, so that neither
// reaches a bar that is being torn down.
void CControlBar::OnDestroy() {
  if (m_pDockSite != nullptr) m_pDockSite->RemoveControlBar(this);
  if (CMiniDockFrameWnd* mini = m_pFloatFrame) {
    // An empty mini frame has nothing to show: it goes once this bar is gone.
    mini->m_pBar = nullptr;
    m_pFloatFrame = nullptr;
    mini->ShowWindow(SW_HIDE);
    // Posted and not done here, because the bar is a child of the mini frame and is itself still
    // being destroyed. With m_pBar cleared, OnClose then destroys the mini frame.
    mini->PostMessage(WM_CLOSE);
  }
  CWnd::OnDestroy();
}

// --- CMiniDockFrameWnd -------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CWnd)

CMiniDockFrameWnd::CMiniDockFrameWnd() = default;

CMiniDockFrameWnd::~CMiniDockFrameWnd() {
  // The bar is not owned and may outlive its mini frame; it must not be left pointing at it.
  if (m_pBar != nullptr) m_pBar->m_pFloatFrame = nullptr;
}

// Makes a hidden popup with a placeholder size. FloatControlBar sets the real size and place and
// shows it, so nothing flashes up in between.
BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD) {
  return CWnd::CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                        CRect(0, 0, 100, 100), pParent, 0);
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  // Size messages can come while the mini frame has no bar yet, since the bar is linked only after
  // the creation.
  if (m_hWnd == nullptr || m_pBar == nullptr || m_pBar->m_hWnd == nullptr) return;
  CRect rc;
  GetClientRect(&rc);
  m_pBar->MoveWindow(0, 0, rc.Width(), rc.Height());
}

void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

// Closing by the user only hides a mini frame that still holds a bar, so the bar can be shown
// again later. The way through the dock site hides the bar's window together with the mini frame.
// Only an empty mini frame is destroyed.
void CMiniDockFrameWnd::OnClose() {
  if (m_pBar == nullptr)
    DestroyWindow();
  else if (m_pBar->m_pDockSite != nullptr)
    m_pBar->m_pDockSite->ShowControlBar(m_pBar, FALSE, FALSE);
  else
    ShowWindow(SW_HIDE);
}

// The object ends with its window, so it has to come from `new` and must not be touched after
// DestroyWindow.
void CMiniDockFrameWnd::PostNcDestroy() { delete this; }

// --- CToolBar --------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() : m_pBar(new ToolBarState) {}

CToolBar::~CToolBar() {
  // Destroyed here, not left to the base destructor: OnDestroy of this class still has to run, and
  // it writes to m_pBar, which is deleted next.
  if (m_hWnd != nullptr) DestroyWindow();
  delete m_pBar;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID);
}

// The control style and the border rectangle are accepted for the sake of the signature and not
// used.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
  if (pParentWnd == nullptr) return FALSE;
  // Has to be set before the window is created: CreatePeer reads the gripper and side bits, and
  // AddControlBar reads the side, both during the creation.
  m_dwStyle = dwStyle & kBarStyles;
  return CWnd::CreateEx(0, nullptr, nullptr, (dwStyle & ~kBarStyles) | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd,
                        nID);
}

wxWindow* CToolBar::CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) {
  long style = wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_PLAIN_BACKGROUND;
  if (m_dwStyle & CBRS_GRIPPER) style |= wxAUI_TB_GRIPPER;
  if (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) style |= wxAUI_TB_VERTICAL;
  wxAuiToolBar* bar = new LayerAuiToolBar();
  // Hidden before Create so that the window does not appear at its raw position; AddControlBar
  // shows it once it has a place.
  bar->Hide();
  if (!bar->Create(pParent, wxID_ANY, wxPoint(cs.x, cs.y), wxDefaultSize, style)) {
    delete bar;
    return nullptr;
  }
  bar->SetToolBitmapSize(wxSize(m_pBar->cx, m_pBar->cy));
  m_pBar->bar = bar;
  m_pBar->tipIndex = -1;
  // The toolkit's bar shows a button's short help when the mouse comes over it: the parent may give the text
  // first (this runs before the bar's own motion handling).
  bar->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    AskToolTip(CPoint(e.GetX(), e.GetY()));
    // Lets the toolkit go on with the same motion event; without it the bar's own highlighting and
    // tips would stop.
    e.Skip();
  });
  // The toolkit's bar draws its buttons and pictures in its own paint handler: no WM_PAINT takes its place.
  GetState()->nativePaint = true;
  return bar;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  const platform::ui::ToolBarTemplate* tmpl = platform::ui::FindToolBarTemplate(nIDResource);
  if (tmpl == nullptr) return FALSE;
  // Sizes and strip are stored first, because SetButtons rebuilds the toolkit bar at once and cuts
  // the strip by them.
  m_pBar->cx = tmpl->cx;
  m_pBar->cy = tmpl->cy;
  m_pBar->xpm = tmpl->xpm;
  return SetButtons(tmpl->ids.data(), static_cast<int>(tmpl->ids.size()));
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
  // Resources are found by number only: a pointer that carries a number is accepted, a real string
  // name gives FALSE.
  if (lpszResourceName == nullptr || !IS_INTRESOURCE(lpszResourceName)) return FALSE;
  return LoadToolBar(static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszResourceName)));
}

// Replaces the whole content, so both vectors keep the same length. A count of 0 empties the bar
// and allows a null array; a negative count, or a null array with a positive count, changes
// nothing.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr)) return FALSE;
  m_pBar->ids.assign(lpIDArray, lpIDArray + nIDCount);
  // Starts over with plain buttons: checked and disabled marks of the previous buttons do not
  // carry over.
  m_pBar->styles.assign(static_cast<size_t>(nIDCount), TBBS_BUTTON);
  for (size_t i = 0; i < m_pBar->ids.size(); ++i)
    if (m_pBar->ids[i] == ID_SEPARATOR) m_pBar->styles[i] = TBBS_SEPARATOR;
  Rebuild();
  return TRUE;
}

// The button size is not used; the toolkit derives it from the image size.
void CToolBar::SetSizes(SIZE, SIZE sizeImage) {
  m_pBar->cx = sizeImage.cx;
  m_pBar->cy = sizeImage.cy;
  Rebuild();
}

// Makes the toolkit's items anew from the stored ids and styles. Without a window it does nothing,
// and the stored data stay as they are.
void CToolBar::Rebuild() {
  wxAuiToolBar* bar = m_pBar->bar;
  if (bar == nullptr || m_hWnd == nullptr) return;
  bar->Clear();
  bar->SetToolBitmapSize(wxSize(m_pBar->cx, m_pBar->cy));
  // The strip is cut as an image: wxGTK3's GetSubBitmap reads past the end of its cairo surface.
  wxImage strip;
  int images = 0;
  if (m_pBar->xpm != nullptr) {
    strip = wxBitmap(m_pBar->xpm).ConvertToImage();
    // Counts whole pictures only: a strip 100 pixels wide with 16 pixel images holds 6. The test
    // of the width also keeps a zero from dividing.
    if (strip.IsOk() && m_pBar->cx > 0) images = strip.GetWidth() / m_pBar->cx;
  }
  // Counts buttons, not entries, because separators have no picture in the strip. For a button, a
  // separator and a button, the pictures used are 0 and 1.
  int image = 0;
  for (size_t i = 0; i < m_pBar->ids.size(); ++i) {
    const UINT id = m_pBar->ids[i];
    if (m_pBar->styles[i] & TBBS_SEPARATOR) {
      bar->AddSeparator();
      continue;
    }
    wxBitmap bitmap;
    // Buttons beyond the pictures of the strip get a generated tile. The cut is limited to the
    // strip's height, so it does not reach below the picture.
    if (image < images)
      bitmap = wxBitmap(strip.GetSubImage(wxRect(image * m_pBar->cx, 0, m_pBar->cx, std::min(m_pBar->cy, strip.GetHeight()))));
    else
      bitmap = GeneratedButtonImage(id, m_pBar->cx, m_pBar->cy);
    ++image;
    // The second part of the resource string is the tip and the first the longer prompt. A command
    // without a tip of its own uses the prompt for both.
    CString tip = platform::ui::LoadResourceStringPart(id, 1);
    const CString prompt = platform::ui::LoadResourceStringPart(id, 0);
    if (tip.IsEmpty()) tip = prompt;
    const int wxId = platform::ui::ToWxId(id);
    // Added as a normal item even when it is a check button: the checked look comes from
    // SetButtonStyle, so a click does not toggle it before the command has answered.
    bar->AddTool(wxId, wxString(), bitmap, ToWx(tip), wxITEM_NORMAL);
    bar->SetToolLongHelp(wxId, ToWx(prompt));
  }
  bar->Realize();
  // The new items know nothing of earlier states, so styles other than the plain one are applied
  // to them again.
  for (size_t i = 0; i < m_pBar->ids.size(); ++i)
    if (m_pBar->styles[i] != TBBS_BUTTON && !(m_pBar->styles[i] & TBBS_SEPARATOR))
      SetButtonStyle(static_cast<int>(i), m_pBar->styles[i]);
  // Other buttons can mean another best size, which the frame reads again in its layout.
  if (m_pDockSite != nullptr) m_pDockSite->RecalcLayout();
}

int CToolBar::GetCount() const { return static_cast<int>(m_pBar->ids.size()); }

UINT CToolBar::GetItemID(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_pBar->ids[static_cast<size_t>(nIndex)];
}

// Gives the first button with the id. Separator entries are passed over, so -1 comes back when
// only separators match.
int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_pBar->ids.size(); ++i)
    if (m_pBar->ids[i] == nIDFind && !(m_pBar->styles[i] & TBBS_SEPARATOR)) return static_cast<int>(i);
  return -1;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = RECT{0, 0, 0, 0};
  // The rectangle has been emptied already, so a bad index or a bar without a window yields an
  // empty rectangle, which no point hits.
  if (m_pBar->bar == nullptr || nIndex < 0 || nIndex >= GetCount()) return;
  wxAuiToolBarItem* item = m_pBar->bar->FindToolByIndex(nIndex);
  // An item has no place until the bar has been realized.
  if (item == nullptr || item->GetSizerItem() == nullptr) return;
  *lpRect = platform::ui::FromWxRect(item->GetSizerItem()->GetRect());
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_pBar->styles[static_cast<size_t>(nIndex)];
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  // The record is written even without a toolkit bar, and even when the visible state does not
  // change.
  m_pBar->styles[static_cast<size_t>(nIndex)] = nStyle;
  if (m_pBar->bar == nullptr || (nStyle & TBBS_SEPARATOR)) return;
  wxAuiToolBarItem* item = m_pBar->bar->FindToolByIndex(nIndex);
  if (item == nullptr) return;
  // Only the checked and disabled bits are replaced; states such as hover and pressed belong to
  // the toolkit and stay.
  int state = item->GetState() & ~(wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_DISABLED);
  // The toolkit's button has no third state, so an indeterminate button looks like a checked one.
  if (nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE)) state |= wxAUI_BUTTON_STATE_CHECKED;
  if (nStyle & TBBS_DISABLED) state |= wxAUI_BUTTON_STATE_DISABLED;
  if (state != item->GetState()) {
    item->SetState(state);
    m_pBar->bar->Refresh(false);
  }
}

void CToolBar::OnDestroy() {
  // Cleared before the base handler, so that calls made during the teardown find no bar to work
  // on.
  m_pBar->bar = nullptr;  // the toolkit's bar goes with the window
  m_pBar->tipIndex = -1;
  CControlBar::OnDestroy();
}

// Fetches the tip for the button under the mouse: the resource text is offered to the parent in a
// TTN_NEEDTEXT notification, and whatever stands in the request afterwards becomes the button's
// short help.
void CToolBar::AskToolTip(CPoint point) {
  const int index = HitTest(point);
  // Asks once on entering a button, not at each mouse move. Leaving the buttons stores a negative
  // index, so coming back to the same button asks again.
  if (index == m_pBar->tipIndex) return;
  m_pBar->tipIndex = index;
  CWnd* parent = GetParent();
  if (index < 0 || !(m_dwStyle & CBRS_TOOLTIPS) || parent == nullptr || m_pBar->bar == nullptr) return;
  const UINT id = m_pBar->ids[static_cast<size_t>(index)];
  CString tip = platform::ui::LoadResourceStringPart(id, 1);
  if (tip.IsEmpty()) tip = platform::ui::LoadResourceStringPart(id, 0);
  // Zeroed, so that a non-null lpszText after the notification means that the parent put its own
  // pointer there.
  TOOLTIPTEXT request{};
  request.hdr.hwndFrom = m_hWnd;
  request.hdr.idFrom = id;
  request.hdr.code = TTN_NEEDTEXT;
  // One byte is left for the terminator, and the length is cut back so that a two-byte GBK
  // character is not split at the end.
  const size_t n = platform::GbkClampLength(tip, static_cast<size_t>(tip.GetLength()), sizeof request.szText - 1);
  std::memcpy(request.szText, static_cast<const char*>(tip), n);
  request.szText[n] = '\0';
  parent->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&request));
  // The parent's handler may have destroyed the window in the meantime, in which case OnDestroy
  // has cleared the pointer.
  if (m_pBar->bar == nullptr) return;
  const char* text = request.lpszText != nullptr ? request.lpszText : request.szText;
  m_pBar->bar->SetToolShortHelp(platform::ui::ToWxId(id), ToWx(text));
}

int CToolBar::HitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    CRect rc;
    GetItemRect(i, &rc);
    if (!rc.PtInRect(point)) continue;
    // A separator is reported as a negative number: a hit on the button at index 2 gives 2, on a
    // separator there -3. AskToolTip treats each negative result as no button.
    return (m_pBar->styles[static_cast<size_t>(i)] & TBBS_SEPARATOR) ? -(i + 1) : i;
  }
  return -1;
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  if (m_pBar->bar == nullptr) return CSize(0, 0);
  const wxSize size = m_pBar->bar->GetHintSize(bHorz ? wxAUI_DOCK_TOP : wxAUI_DOCK_LEFT);
  return CSize(size.x, size.y);
}

void CToolBar::SetBarStyle(DWORD dwStyle) {
  const DWORD before = m_dwStyle;
  CControlBar::SetBarStyle(dwStyle);
  wxAuiToolBar* bar = m_pBar->bar;
  // A docked bar gets its orientation from the frame's docking code, so only a free bar is changed
  // here. The exclusive or leaves the bits that differ; without a change of gripper or side there
  // is nothing to rebuild.
  if (bar == nullptr || m_pDockSite != nullptr || ((before ^ dwStyle) & (CBRS_GRIPPER | CBRS_ALIGN_ANY)) == 0) return;
  const bool vertical = (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
  long style = bar->GetWindowStyleFlag() & ~(wxAUI_TB_GRIPPER | wxAUI_TB_VERTICAL | wxAUI_TB_HORIZONTAL);
  if (dwStyle & CBRS_GRIPPER) style |= wxAUI_TB_GRIPPER;
  if (vertical) style |= wxAUI_TB_VERTICAL;
  bar->SetWindowStyleFlag(style);
  // The cast holds because CreatePeer makes no other class. The style flags come first, then the
  // orientation, and Realize last, which arranges the items by both.
  static_cast<LayerAuiToolBar*>(bar)->Orient(vertical);
  bar->Realize();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) { UpdateButtons(pTarget, bDisableIfNoHndler); }

// Takes any command target, so a dialog can update its toolbar without a frame.
void CToolBar::UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (pTarget == nullptr) return;
  CToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  // Count and window are looked at again on each turn, because an update handler may change the
  // buttons or destroy the bar.
  for (int i = 0; i < GetCount() && m_hWnd != nullptr; ++i) {
    if (m_pBar->styles[static_cast<size_t>(i)] & TBBS_SEPARATOR) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = m_pBar->ids[static_cast<size_t>(i)];
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// --- CStatusBar ------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() : m_pStatus(new StatusBarState) {}

CStatusBar::~CStatusBar() {
  // As with the toolbar, the window has to go while the state it works on still exists.
  if (m_hWnd != nullptr) DestroyWindow();
  delete m_pStatus;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
  if (pParentWnd == nullptr) return FALSE;
  m_dwStyle = dwStyle & kBarStyles;
  return CWnd::CreateEx(0, nullptr, nullptr, (dwStyle & ~kBarStyles) | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd,
                        nID);
}

wxWindow* CStatusBar::CreatePeer(CREATESTRUCT&, wxWindow* pParent) {
  wxStatusBar* bar = new FieldStatusBar();
  // Hidden until the frame has taken the bar over and shows it by its WS_VISIBLE style.
  bar->Hide();
  if (!bar->Create(pParent, wxID_ANY, wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE)) {
    delete bar;
    return nullptr;
  }
  m_pStatus->bar = bar;
  return bar;
}

// Replaces all panes. Each id names a string resource whose text fills the pane, while separators
// are special. The bar should exist by now, since the text widths are measured with its font.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount <= 0 || lpIDArray == nullptr) return FALSE;
  m_pStatus->panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    StatusBarState::Pane pane{lpIDArray[i], SBPS_NORMAL, 0, CString()};
    if (pane.id == ID_SEPARATOR) {
      // A separator in first place becomes the message pane: it stretches, has no border and
      // starts with the idle text. Later separators are empty panes of fixed width.
      if (i == 0) {
        pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
        pane.text = platform::ui::LoadResourceString(AFX_IDS_IDLEMESSAGE);
      } else {
        pane.width = kExtraSeparatorPaneWidth;
      }
    } else {
      pane.text = platform::ui::LoadResourceString(pane.id);
      int cx = 0, cy = 0;
      if (m_pStatus->bar != nullptr) m_pStatus->bar->GetTextExtent(ToWx(pane.text), &cx, &cy);
      // Adds 8 pixels of room to the measured text: a text 30 pixels wide gets a pane of 38.
      pane.width = cx + 8;
    }
    // The pane list is filled completely before ApplyPanes runs, so the toolkit sees the final
    // count once.
    m_pStatus->panes.push_back(pane);
  }
  ApplyPanes();
  return TRUE;
}

void CStatusBar::ApplyPanes() {
  wxStatusBar* bar = m_pStatus->bar;
  if (bar == nullptr || m_pStatus->panes.empty()) return;
  std::vector<int> widths, styles;
  for (const auto& pane : m_pStatus->panes) {
    // A negative width tells the toolkit to give the field a share of the space the fixed fields
    // leave.
    widths.push_back((pane.style & SBPS_STRETCH) ? -1 : pane.width);
    // SBPS_NOBORDERS wins over SBPS_POPOUT when both are set.
    styles.push_back((pane.style & SBPS_NOBORDERS) ? wxSB_FLAT : (pane.style & SBPS_POPOUT) ? wxSB_RAISED : wxSB_NORMAL);
  }
  // The field count comes first, because the styles and texts that follow are addressed to fields
  // that must exist.
  bar->SetFieldsCount(static_cast<int>(widths.size()), widths.data());
  bar->SetStatusStyles(static_cast<int>(styles.size()), styles.data());
  for (size_t i = 0; i < m_pStatus->panes.size(); ++i) {
    const auto& pane = m_pStatus->panes[i];
    // A disabled pane looks empty, though its text stays in the record. This is how the key
    // indicators go dark.
    bar->SetStatusText((pane.style & SBPS_DISABLED) ? wxString() : ToWx(pane.text), static_cast<int>(i));
  }
}

int CStatusBar::GetCount() const { return static_cast<int>(m_pStatus->panes.size()); }

// Unlike in the toolbar, separators can be found here: ID_SEPARATOR gives the first separator
// pane.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_pStatus->panes.size(); ++i)
    if (m_pStatus->panes[i].id == nIDFind) return static_cast<int>(i);
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_pStatus->panes[static_cast<size_t>(nIndex)].id;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = RECT{0, 0, 0, 0};
  wxRect r;
  if (m_pStatus->bar != nullptr && nIndex >= 0 && nIndex < GetCount() && m_pStatus->bar->GetFieldRect(nIndex, r))
    *lpRect = platform::ui::FromWxRect(r);
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }

// Gives the stored text, also for a disabled pane that shows nothing at the moment.
CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CString();
  return m_pStatus->panes[static_cast<size_t>(nIndex)].text;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  auto& pane = m_pStatus->panes[static_cast<size_t>(nIndex)];
  // A null text counts as empty. The text is stored even for a disabled pane and appears when the
  // pane is enabled.
  pane.text = lpszNewText ? lpszNewText : "";
  if (m_pStatus->bar != nullptr && !(pane.style & SBPS_DISABLED))
    m_pStatus->bar->SetStatusText(ToWx(pane.text), nIndex);
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  // A bad index zeroes all three results, so the caller does not read leftovers.
  if (nIndex < 0 || nIndex >= GetCount()) {
    nID = 0, nStyle = 0, cxWidth = 0;
    return;
  }
  const auto& pane = m_pStatus->panes[static_cast<size_t>(nIndex)];
  nID = pane.id, nStyle = pane.style, cxWidth = pane.width;
}

// Changes id, style and width but not the text, then applies all panes again, since the toolkit
// takes widths and styles as whole arrays.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  auto& pane = m_pStatus->panes[static_cast<size_t>(nIndex)];
  pane.id = nID, pane.style = nStyle, pane.width = cxWidth;
  ApplyPanes();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_pStatus->panes[static_cast<size_t>(nIndex)].style;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  // A style can change the width, border and visible text together, so the panes are applied as a
  // whole.
  m_pStatus->panes[static_cast<size_t>(nIndex)].style = nStyle;
  ApplyPanes();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  if (pTarget == nullptr) return;
  CStatusCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  // As with the toolbar, a handler may destroy the bar during the loop.
  for (int i = 0; i < GetCount() && m_hWnd != nullptr; ++i) {
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = m_pStatus->panes[static_cast<size_t>(i)].id;
    // A pane is never disabled for want of a command handler (panes have no commands), as in MFC.
    state.DoUpdate(pTarget, FALSE);
  }
}

// --- CFrameWnd --------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() : m_pFloatingFrameClass(RUNTIME_CLASS(CMiniDockFrameWnd)), m_pFrame(new FrameState) {}

CFrameWnd::~CFrameWnd() {
  if (m_hWnd != nullptr) {
    // Deleted with its window alive: release the docking manager before the window goes; the window's
    // teardown (in ~CWnd) must not reach the frame's state any more.
    if (m_pFrame->mgr != nullptr) m_pFrame->mgr->UnInit();
    m_pState->beforeDetach = nullptr;
    m_pState->childDetached = nullptr;
  }
  // Null after an ordinary destruction, where beforeDetach has released the menu already, so it is
  // not released twice.
  if (m_pFrame->shownMenu != nullptr) platform::ui::detail::UnrealizeMenu(m_pFrame->shownMenu);
  delete m_pFrame->mgr;
  delete m_pFrame;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // A frame that shows its document in the title puts the document's name first, unless a derived
  // class changes the style afterwards.
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return TRUE;
}

// Frames delete themselves with their window, so they have to be made with `new`, and code that
// destroys one must not use it afterwards.
void CFrameWnd::PostNcDestroy() { delete this; }

// A child frame becomes a panel and any other frame a toolkit frame; both get a docking manager,
// so bars dock the same way in each. Also sets the hooks through which the window's teardown
// reaches the frame's state.
wxWindow* CFrameWnd::CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) {
  wxWindow* peer;
  if (cs.style & WS_CHILD) {
    wxPanel* panel = new InsetPanel();
    panel->Hide();
    const long border = (cs.dwExStyle & WS_EX_CLIENTEDGE) ? wxBORDER_SUNKEN : (cs.style & WS_BORDER) ? wxBORDER_SIMPLE
                                                                                                      : wxBORDER_NONE;
    if (!panel->Create(pParent, wxID_ANY, wxPoint(cs.x, cs.y), wxSize(cs.cx, cs.cy), wxCLIP_CHILDREN | border)) {
      delete panel;
      return nullptr;
    }
    m_pFrame->topLevel = false;
    peer = panel;
  } else {
    long style = wxCLIP_CHILDREN;
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole value is compared: a
    // frame with just a border gets no caption.
    if ((cs.style & WS_CAPTION) == WS_CAPTION) style |= wxCAPTION;
    if (cs.style & WS_SYSMENU) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    if (cs.style & WS_THICKFRAME) style |= wxRESIZE_BORDER;
    if (cs.style & WS_MINIMIZEBOX) style |= wxMINIMIZE_BOX;
    if (cs.style & WS_MAXIMIZEBOX) style |= wxMAXIMIZE_BOX;
    if (cs.dwExStyle & WS_EX_TOOLWINDOW) style |= wxFRAME_TOOL_WINDOW;
    if (cs.dwExStyle & WS_EX_TOPMOST) style |= wxSTAY_ON_TOP;
    if (pParent != nullptr) style |= wxFRAME_FLOAT_ON_PARENT;
    const bool defaultPos = cs.x == CW_USEDEFAULT;
    // A width or height that is zero or negative counts as not given, and the frame then opens
    // with the default 800 by 600.
    const bool defaultSize = cs.cx == CW_USEDEFAULT || cs.cx <= 0 || cs.cy <= 0;
    wxFrame* frame = new InsetFrame(pParent, wxID_ANY, wxString(),
                                 defaultPos ? wxDefaultPosition : wxPoint(cs.x, cs.y),
                                 defaultSize ? wxSize(kDefaultFrameWidth, kDefaultFrameHeight) : wxSize(cs.cx, cs.cy),
                                 style);
    m_pFrame->topLevel = true;
    // Create has stored its own menu already. Only a different handle coming with the creation
    // data is taken over here.
    if (cs.hMenu != nullptr && m_pFrame->menu.m_hMenu != cs.hMenu) {
      m_pFrame->menu.Detach();
      m_pFrame->menu.Attach(cs.hMenu);
    }
    peer = frame;
  }
  m_pState->frameLayout = true;
  // Called as a child window leaves the frame, so that no list or pane keeps pointing to it.
  m_pState->childDetached = [](CWnd* self, wxWindow* child) { static_cast<CFrameWnd*>(self)->ChildDetached(child); };
  // Runs while the toolkit window still exists, which UnInit needs. The pointers to menu, view and
  // client are then dropped, since those windows are about to go.
  m_pState->beforeDetach = [](CWnd* self) {
    FrameState* fs = static_cast<CFrameWnd*>(self)->m_pFrame;
    if (fs->mgr != nullptr) fs->mgr->UnInit();
    if (fs->shownMenu != nullptr) platform::ui::detail::UnrealizeMenu(fs->shownMenu);
    fs->shownMenu = nullptr;
    fs->activeView = nullptr;
    fs->client = nullptr;
    fs->bars.clear();
  };
  // A frame object that gets a window again replaces the manager of the earlier window.
  delete m_pFrame->mgr;
  m_pFrame->mgr = new wxAuiManager(peer, wxAUI_MGR_DEFAULT);
  // Captures the link and not the frame itself: a menu event that comes after the frame has let go
  // finds a null owner and is ignored.
  peer->Bind(wxEVT_MENU_OPEN, [link = m_pState->link](wxMenuEvent& e) {
    e.Skip();
    CWnd* self = link->owner;
    if (self == nullptr || e.GetMenu() == nullptr) return;
    // Turns the toolkit's event into the message that leads to OnInitMenuPopup, so items are
    // updated just before they are seen. Menus that match no handle are skipped.
    if (HMENU h = platform::ui::detail::MenuOfWx(e.GetMenu()))
      platform::ui::detail::Dispatch(self, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), MAKELPARAM(0, FALSE));
  });
  return peer;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU hMenu = nullptr;
  // A child window has no menu: its menu argument carries the window id. For other frames the menu
  // is loaded before the window is made, because OnCreate builds the bar from it, and a failed
  // load ends the creation.
  if (lpszMenuName != nullptr && !(dwStyle & WS_CHILD)) {
    m_pFrame->menu.Detach();
    if (!m_pFrame->menu.LoadMenu(lpszMenuName)) return FALSE;
    hMenu = m_pFrame->menu.m_hMenu;
  }
  // The left edge alone decides: with CW_USEDEFAULT there, the other three values are not used.
  const bool defaultRect = rect.left == CW_USEDEFAULT;
  // A child frame gets the first pane's id, by which a parent frame's RecalcLayout finds its
  // client.
  const UINT id = (dwStyle & WS_CHILD) ? AFX_IDW_PANE_FIRST : 0;
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, defaultRect ? CW_USEDEFAULT : rect.left,
                  defaultRect ? CW_USEDEFAULT : rect.top, defaultRect ? CW_USEDEFAULT : rect.right - rect.left,
                  defaultRect ? CW_USEDEFAULT : rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)) : hMenu, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_strTitle = platform::ui::LoadResourceStringPart(nIDResource, 0);
  // A frame resource may come without a menu. Passing its number anyway would make Create fail.
  LPCTSTR menu = platform::ui::FindMenuTemplate(nIDResource) ? MAKEINTRESOURCE(nIDResource) : nullptr;
  if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, menu, 0, pContext)) return FALSE;
  if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource))) {
    if (wxTopLevelWindow* tlw = dynamic_cast<wxTopLevelWindow*>(GetPeer())) {
      wxIcon wxicon;
      wxicon.CopyFromBitmap(platform::ui::IconBitmapOf(icon));
      if (wxicon.IsOk()) tlw->SetIcon(wxicon);
    }
  }
  m_hMenuDefault = m_pFrame->menu.m_hMenu;
  // With a context, the views are left for InitialUpdateFrame to update once the document is
  // ready; without one, nobody else would do it.
  if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (m_pFrame->topLevel) {
    if (wxFrame* frame = dynamic_cast<wxFrame*>(GetPeer())) {
      m_pFrame->shownMenu = m_pFrame->menu.m_hMenu;
      // Recorded together with the handle, so that the idle pass can tell later whether the bar is
      // out of date.
      m_pFrame->shownVersion = platform::ui::detail::MenuStructureVersion();
      if (m_pFrame->shownMenu != nullptr) frame->SetMenuBar(platform::ui::detail::BuildMenuBar(m_pFrame->shownMenu));
    }
  }
  CCreateContext* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
  // The client is created before the layout, which looks it up by id and makes it the centre pane.
  // A failure here makes the whole window creation fail.
  if (!OnCreateClient(lpCreateStruct, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // A frame without a view class is complete without a client, so that case counts as success.
  if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
    if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr) return FALSE;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (pContext == nullptr || pContext->m_pNewViewClass == nullptr) return nullptr;
  CWnd* pView = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
  if (pView == nullptr) return nullptr;
  // On failure the view deletes itself (PostNcDestroy).
  if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
  return pView;
}

void CFrameWnd::OnDestroy() { CWnd::OnDestroy(); }

// The document can refuse, and the frame then stays untouched. The main frame closes all
// documents; another frame closes its document only if no other frame shows it. Several of these
// steps may destroy this frame, which is why the window is tested again before it is used.
void CFrameWnd::OnClose() {
  CDocument* pDocument = GetActiveDocument();
  if (pDocument != nullptr && !pDocument->CanCloseFrame(this)) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->m_pMainWnd == this) {
    // Without an active document nobody has been asked about unsaved changes yet.
    if (pDocument == nullptr && !pApp->SaveAllModified()) return;
    pApp->CloseAllDocuments(FALSE);
    // Closing the documents may have destroyed this frame already.
    if (pApp->m_pMainWnd == nullptr || m_hWnd == nullptr) return;
  }
  if (pDocument != nullptr && pDocument->m_bAutoDelete) {
    // The document's last frame closes the document, which destroys the frame.
    bool otherFrame = false;
    POSITION pos = pDocument->GetFirstViewPosition();
    while (pos != nullptr) {
      CView* v = pDocument->GetNextView(pos);
      // One view in another frame is enough to keep the document open.
      if (v->GetParentFrame() != this) otherFrame = true;
    }
    if (!otherFrame) {
      // Destroys this frame along the way, so nothing of it may be used after the call.
      pDocument->OnCloseDocument();
      return;
    }
    // The document lives on in its other frames; it is only told that this one is going.
    pDocument->PreCloseFrame(this);
  }
  // Comes last because the object deletes itself with its window.
  if (m_hWnd != nullptr) DestroyWindow();
}

// No layout is made here: the docking manager handles the window's size events itself.
void CFrameWnd::OnSize(UINT, int, int) { Default(); }

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The frame has no use for the keyboard itself and hands the focus on to the active view if that
  // still has a window.
  if (m_pFrame->activeView != nullptr && m_pFrame->activeView->m_hWnd != nullptr)
    m_pFrame->activeView->SetFocus();
  else
    CWnd::OnSetFocus(pOldWnd);
}

CView* CFrameWnd::GetActiveView() const { return m_pFrame->activeView; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = m_pFrame->activeView;
  // Setting the same view again sends no second activation.
  if (pViewNew == pViewOld) return;
  // Null while the old view is told, so that a handler asking for the active view does not get the
  // one being left. The new view is set before it is notified and can already find itself.
  m_pFrame->activeView = nullptr;
  if (pViewOld != nullptr && bNotify) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  m_pFrame->activeView = pViewNew;
  if (pViewNew != nullptr && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* pView = GetActiveView();
  return pView ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

// Picks a first active view, lets the views load their content, and only then shows the frame and
// tells the view that it is active. In this order nothing is painted before the content is there.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* pView = nullptr;
  if (GetActiveView() == nullptr) {
    CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    // A splitter holding the panes has the same id as its first pane: look inside it.
    while (pWnd != nullptr && !pWnd->IsKindOf(RUNTIME_CLASS(CView)))
      pWnd = pWnd->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pWnd != nullptr) {
      pView = static_cast<CView*>(pWnd);
      // Not notified yet: OnActivateView follows below, once the frame is on the screen.
      SetActiveView(pView, FALSE);
    }
  }
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (pView != nullptr) pView->OnActivateFrame(WA_INACTIVE, this);
    int nCmdShow = -1;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
      // The start-up show command is used up by the main frame's first showing; the -1 left behind
      // lets later calls go by the window's state.
      nCmdShow = pApp->m_nCmdShow;
      pApp->m_nCmdShow = -1;
    }
    ActivateFrame(nCmdShow);
    if (pView != nullptr) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc != nullptr) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

// With -1 a hidden frame is shown, a minimized one is restored, and any other is left in its
// present size and only brought to the front.
void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (m_hWnd == nullptr) return;
  if (nCmdShow == -1) {
    if (!IsWindowVisible())
      nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  // Showing the window runs handlers that may have destroyed it.
  if (m_hWnd != nullptr) BringWindowToTop();
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (m_hWnd == nullptr || m_pFrame->mgr == nullptr) return;
  wxAuiManager* mgr = m_pFrame->mgr;
  CWnd* client = GetDlgItem(AFX_IDW_PANE_FIRST);
  wxWindow* clientPeer = client ? client->GetPeer() : nullptr;
  // The client can change during the frame's life. The old window leaves the manager before the
  // new one enters, so that there is only one centre pane.
  if (clientPeer != m_pFrame->client) {
    if (m_pFrame->client != nullptr) mgr->DetachPane(m_pFrame->client);
    m_pFrame->client = clientPeer;
    if (clientPeer != nullptr) mgr->AddPane(clientPeer, wxAuiPaneInfo().CenterPane().Name("client").PaneBorder(false));
  }
  for (CControlBar* bar : m_pFrame->bars) {
    // A bar in its own mini frame takes no room in the frame and is laid out there.
    if (bar->GetPeer() == nullptr || bar->m_pFloatFrame != nullptr) continue;
    wxAuiPaneInfo& pane = mgr->GetPane(bar->GetPeer());
    // Sizes are asked again each time, since a bar may want another size than when it was docked.
    // A bar without a pane, such as the toolkit frame's status bar, is passed over.
    if (pane.IsOk()) pane.BestSize(BarBestSize(bar, pane.dock_direction));
  }
  LayOut(mgr);
}

void CFrameWnd::SetLayoutInsets(const CRect& rcInsets) {
  // Only stored; the new insets take effect with the next layout.
  if (auto* holder = dynamic_cast<LayoutInsets*>(GetPeer())) holder->insets = rcInsets;
}

CRect CFrameWnd::GetLayoutInsets() const {
  const auto* holder = dynamic_cast<const LayoutInsets*>(GetPeer());
  return holder != nullptr ? holder->insets : CRect(0, 0, 0, 0);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_pFrame->dockStyle |= dwDockStyle & CBRS_ALIGN_ANY; }

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  // Adding the same bar twice has no effect. DockControlBar therefore takes the bar out of the
  // list before it adds it again.
  if (std::find(m_pFrame->bars.begin(), m_pFrame->bars.end(), pBar) != m_pFrame->bars.end()) return;
  m_pFrame->bars.push_back(pBar);
  pBar->m_pDockSite = this;
  wxWindow* w = pBar->GetPeer();
  // Read from the style asked for at creation, since the toolkit windows are created hidden and
  // cannot tell.
  const bool visible = (pBar->GetState()->style & WS_VISIBLE) != 0;
  if (pBar->IsKindOf(RUNTIME_CLASS(CStatusBar)) && m_pFrame->topLevel) {
    if (wxFrame* frame = dynamic_cast<wxFrame*>(GetPeer())) {
      // The toolkit frame places its status bar itself, below the area it leaves to the docking
      // manager, so the bar gets no pane.
      frame->SetStatusBar(static_cast<wxStatusBar*>(w));
      // The toolkit writes its menu help texts into field 0, the message pane.
      frame->SetStatusBarPane(0);
      w->Show(visible);
      return;
    }
  }
  wxAuiManager* mgr = m_pFrame->mgr;
  wxAuiPaneInfo pane;
  pane.Name(wxString::Format("bar%d", ++m_pFrame->paneCounter)).CaptionVisible(false).PaneBorder(false);
  pane.CloseButton(false).Gripper(false);
  if (pBar->IsKindOf(RUNTIME_CLASS(CToolBar))) pane.ToolbarPane().Gripper(false).Floatable(false);
  // In a child frame the status bar has to be a pane. Layer 10 lies further out than layer 0 of
  // the docked bars, which keeps it along the bottom edge, and the user cannot move it.
  if (pBar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
    pane.Bottom().Layer(10).Floatable(false).Movable(false).Resizable(false).DockFixed(true);
  else
    pane.Direction(AuiDirectionOf(pBar->m_dwStyle));
  // A new bar starts its own row on its side, after the rows already there.
  int row = -1;
  for (const wxAuiPaneInfo* other : PanesOf(mgr))
    if (other->dock_direction == pane.dock_direction && other->dock_layer == pane.dock_layer)
      row = std::max(row, other->dock_row);
  // With rows 0 and 1 taken, the new bar goes to row 2. On an empty side the search leaves -1,
  // which gives row 0.
  pane.Row(row + 1).Position(0);
  pane.BestSize(BarBestSize(pBar, pane.dock_direction)).Show(visible);
  mgr->AddPane(w, pane);
  LayOut(mgr);
}

// Drops the list entry and the link only. The pane goes in ChildDetached, when the window leaves
// the frame.
void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  auto it = std::find(m_pFrame->bars.begin(), m_pFrame->bars.end(), pBar);
  if (it != m_pFrame->bars.end()) m_pFrame->bars.erase(it);
  pBar->m_pDockSite = nullptr;
}

// Forgets a window in all the places that may refer to it: bar list, client, active view, status
// bar and pane. It is called for children of any kind, so each place is checked by itself.
void CFrameWnd::ChildDetached(wxWindow* child) {
  for (size_t i = 0; i < m_pFrame->bars.size(); ++i) {
    if (m_pFrame->bars[i]->GetPeer() == child) {
      m_pFrame->bars[i]->m_pDockSite = nullptr;
      m_pFrame->bars.erase(m_pFrame->bars.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (child == m_pFrame->client) m_pFrame->client = nullptr;
  if (m_pFrame->activeView != nullptr && m_pFrame->activeView->GetPeer() == child) m_pFrame->activeView = nullptr;
  if (wxFrame* frame = dynamic_cast<wxFrame*>(GetPeer()))
    if (frame->GetStatusBar() == child) frame->SetStatusBar(nullptr);
  if (m_pFrame->mgr != nullptr && m_pFrame->mgr->GetPane(child).IsOk()) {
    m_pFrame->mgr->DetachPane(child);
    // Closes the gap that the pane leaves among the others.
    LayOut(m_pFrame->mgr);
  }
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == nullptr || pBar->GetPeer() == nullptr || m_pFrame->mgr == nullptr) return;
  wxWindow* w = pBar->GetPeer();
  CMiniDockFrameWnd* mini = pBar->m_pFloatFrame;
  // Asked before anything moves, because the answer comes from the pane or mini frame that is
  // about to change.
  const bool visible = pBar->IsVisible() != FALSE;
  // A bar that floats already keeps its mini frame and is only sized and moved again below.
  if (mini == nullptr) {
    CObject* object = m_pFloatingFrameClass ? m_pFloatingFrameClass->CreateObject() : nullptr;
    // The class can be replaced by the program, so the object is checked and thrown away if it is
    // no mini frame.
    mini = dynamic_cast<CMiniDockFrameWnd*>(object);
    if (mini == nullptr) {
      delete object;
      return;
    }
    if (!mini->Create(this, dwStyle)) {
      delete mini;  // a failed creation leaves no window, so PostNcDestroy never ran
      return;
    }
    if (m_pFrame->mgr->GetPane(w).IsOk()) {
      // The pane goes before the window gets a new parent; the manager would otherwise go on
      // placing a window that is no longer the frame's child. The bar stays in the list and keeps
      // its dock site, so it can be docked again.
      m_pFrame->mgr->DetachPane(w);
      LayOut(m_pFrame->mgr);
    }
    CString title;
    pBar->GetWindowText(title);
    mini->SetWindowText(title);
    w->Reparent(mini->GetPeer());
    mini->m_pBar = pBar;
    pBar->m_pFloatFrame = mini;
    pBar->m_dwStyle |= CBRS_FLOATING;
  }
  // -1 asks for the floating size, as no docking side has that value.
  wxSize size = BarBestSize(pBar, -1);
  wxWindow* miniPeer = mini->GetPeer();
  // Sets the inner size, so that caption and border are added around the bar instead of cutting
  // into it.
  miniPeer->SetClientSize(size);
  miniPeer->Move(point.x, point.y);
  // Inside the mini frame the bar's own window is shown in any case; whether it can be seen
  // depends on the mini frame.
  w->Show(true);
  mini->RecalcLayout();
  if (visible) mini->ShowWindow(SW_SHOWNA);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (pBar == nullptr || pBar->GetPeer() == nullptr || m_pFrame->mgr == nullptr) return;
  wxAuiManager* mgr = m_pFrame->mgr;
  if (CMiniDockFrameWnd* mini = pBar->m_pFloatFrame) {
    // Back from its mini frame: the bar becomes a pane of the frame again, then docks as asked.
    const bool visible = pBar->IsVisible() != FALSE;
    // The bar's window moves out first: as a child of the mini frame it would be destroyed with
    // it. Both links are cleared before that as well, because the mini frame deletes itself.
    pBar->GetPeer()->Reparent(GetPeer());
    mini->m_pBar = nullptr;
    pBar->m_pFloatFrame = nullptr;
    pBar->m_dwStyle &= ~CBRS_FLOATING;
    mini->DestroyWindow();
    std::vector<CControlBar*>& bars = m_pFrame->bars;
    bars.erase(std::remove(bars.begin(), bars.end(), pBar), bars.end());
    AddControlBar(pBar);
    // AddControlBar went by the style from creation; this restores the visibility the bar had
    // while floating.
    mgr->GetPane(pBar->GetPeer()).Show(visible);
  }
  wxAuiPaneInfo& pane = mgr->GetPane(pBar->GetPeer());
  // A status bar held by the toolkit frame has no pane and cannot be docked elsewhere.
  if (!pane.IsOk()) return;
  int direction = pane.dock_direction;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: direction = wxAUI_DOCK_TOP; break;
    case AFX_IDW_DOCKBAR_BOTTOM: direction = wxAUI_DOCK_BOTTOM; break;
    case AFX_IDW_DOCKBAR_LEFT: direction = wxAUI_DOCK_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: direction = wxAUI_DOCK_RIGHT; break;
    default: {
      // Sides that both the bar and the frame allow are preferred. Without a common side the bar's
      // own count, and failing those the frame's. If nothing is allowed, the pane keeps its
      // present side.
      DWORD allowed = pBar->m_dwDockStyle & m_pFrame->dockStyle;
      if (allowed == 0) allowed = pBar->m_dwDockStyle ? pBar->m_dwDockStyle : m_pFrame->dockStyle;
      for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
        if (allowed & side) {
          // The order of the list decides among several sides: a bar that allows left and right
          // goes to the left.
          direction = AuiDirectionOf(side);
          break;
        }
      break;
    }
  }
  const bool horizontal = direction == wxAUI_DOCK_TOP || direction == wxAUI_DOCK_BOTTOM;
  pane.Direction(direction).Layer(0).Dock();
  // -1 stands for no row found yet, which leads to a new row further down.
  int row = -1, position = 0;
  if (lpRect != nullptr) {
    LayOut(mgr);  // the other bars' rectangles
    CRect r(*lpRect);
    ScreenToClient(&r);
    // The row whose band holds the rectangle's start.
    for (const wxAuiPaneInfo* other : PanesOf(mgr)) {
      if (other->window == pane.window || other->dock_direction != direction || other->dock_layer != 0 ||
          !other->IsShown() || other->IsFloating())
        continue;
      // The far edge is excluded: a row at y 30 with height 26 takes tops from 30 to 55, and 56
      // belongs to what lies below.
      const bool inBand = horizontal ? (r.top >= other->rect.y && r.top < other->rect.y + other->rect.height)
                                     : (r.left >= other->rect.x && r.left < other->rect.x + other->rect.width);
      if (inBand) {
        row = other->dock_row;
        break;
      }
    }
    if (row >= 0) {
      // Behind every bar of the row that starts before the rectangle.
      std::vector<wxAuiPaneInfo*> rowPanes;
      for (wxAuiPaneInfo* other : PanesOf(mgr))
        if (other->window != pane.window && other->dock_direction == direction && other->dock_layer == 0 &&
            other->dock_row == row && !other->IsFloating())
          rowPanes.push_back(other);
      // The manager's array is not kept in row order, so the bars are sorted by position before
      // they are counted.
      std::sort(rowPanes.begin(), rowPanes.end(),
                [](const wxAuiPaneInfo* a, const wxAuiPaneInfo* b) { return a->dock_pos < b->dock_pos; });
      int index = 0;
      for (wxAuiPaneInfo* other : rowPanes)
        if ((horizontal ? other->rect.x : other->rect.y) < (horizontal ? r.left : r.top)) ++index;
      // Positions become consecutive in row order, the new bar taking its place among them.
      int next = 0;
      // With bars starting at 0, 120 and 260 and the rectangle at 150, `index` is 2: the first two
      // get positions 0 and 1, the new bar 2, and the third moves to 3.
      for (int i = 0; i < static_cast<int>(rowPanes.size()); ++i) {
        if (i == index) position = next++;
        rowPanes[static_cast<size_t>(i)]->dock_pos = next++;
      }
      // A bar behind all others is not met by the loop and takes the next free position here.
      if (index >= static_cast<int>(rowPanes.size())) position = next;
    }
  }
  // Without a rectangle, or with one that lies in no row, the bar opens a new row after the last
  // one on that side.
  if (row < 0) {
    for (const wxAuiPaneInfo* other : PanesOf(mgr))
      if (other->window != pane.window && other->dock_direction == direction && other->dock_layer == 0)
        row = std::max(row, other->dock_row);
    ++row;
    position = 0;
  }
  pane.Row(row).Position(position);
  if (!dynamic_cast<wxAuiToolBar*>(pBar->GetPeer())) pane.BestSize(BarBestSize(pBar, direction));
  if (wxAuiToolBar* tb = dynamic_cast<wxAuiToolBar*>(pBar->GetPeer())) {
    // The orientation has to be set before the best size is asked, since a vertical bar measures
    // differently.
    tb->SetWindowStyleFlag(horizontal ? (tb->GetWindowStyleFlag() & ~wxAUI_TB_VERTICAL)
                                      : (tb->GetWindowStyleFlag() | wxAUI_TB_VERTICAL));
    pane.BestSize(tb->GetBestSize());
  }
  LayOut(mgr);
}

// Fails without touching the results for a bar that has no pane or is floating. Each result
// pointer may be null.
BOOL CFrameWnd::GetBarDockPosition(CControlBar* pBar, UINT* pnDockBarID, int* pnRow, int* pnPosition) const {
  if (pBar == nullptr || pBar->GetPeer() == nullptr || m_pFrame->mgr == nullptr) return FALSE;
  const wxAuiPaneInfo& pane = m_pFrame->mgr->GetPane(pBar->GetPeer());
  if (!pane.IsOk() || pane.IsFloating()) return FALSE;
  if (pnDockBarID) *pnDockBarID = DockBarIdOf(pane.dock_direction);
  if (pnRow) *pnRow = pane.dock_row;
  if (pnPosition) {
    // The bar's index in its row, counted in row order.
    int index = 0;
    // Positions can have gaps, so the bars before this one are counted: at positions 0, 3 and 7
    // the last bar has index 2.
    for (const wxAuiPaneInfo* other : PanesOf(m_pFrame->mgr))
      if (other->window != pane.window && other->dock_direction == pane.dock_direction &&
          other->dock_layer == pane.dock_layer && other->dock_row == pane.dock_row && !other->IsFloating() &&
          other->dock_pos < pane.dock_pos)
        ++index;
    *pnPosition = index;
  }
  return TRUE;
}

// Shows or hides the bar by way of whoever holds it: its mini frame, the toolkit frame's status
// bar, or its pane. A bar known to none of them is shown directly.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  if (pBar == nullptr || pBar->GetPeer() == nullptr) return;
  wxWindow* w = pBar->GetPeer();
  if (CMiniDockFrameWnd* mini = pBar->m_pFloatFrame) {
    w->Show(bShow != FALSE);
    mini->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    return;
  }
  if (wxFrame* frame = dynamic_cast<wxFrame*>(GetPeer())) {
    if (frame->GetStatusBar() == w) {
      w->Show(bShow != FALSE);
      // Makes the frame share out its area anew, with or without the status bar.
      frame->SendSizeEvent();
      return;
    }
  }
  if (m_pFrame->mgr != nullptr) {
    wxAuiPaneInfo& pane = m_pFrame->mgr->GetPane(w);
    if (pane.IsOk()) {
      // Kept for the case that the layout throws.
      const bool shown = pane.IsShown();
      pane.Show(bShow != FALSE);
      try {
        LayOut(m_pFrame->mgr);
      } catch (...) {
        pane.Show(shown);  // a bar whose layout failed stays as it was
        LayOutAgain(m_pFrame->mgr);
        throw;
      }
      return;
    }
  }
  w->Show(bShow != FALSE);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (CControlBar* bar : m_pFrame->bars)
    if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
  return nullptr;
}

// The live list, not a copy: docking or removing a bar changes it. Code that may cause this while
// walking it needs a copy, as OnIdleUpdateCmdUI makes.
const std::vector<CControlBar*>& CFrameWnd::GetControlBars() const { return m_pFrame->bars; }

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* pBar = GetControlBar(nID);
  // FALSE says that the command was not handled, so it goes on to the next handler. The command id
  // and the bar's control id are the same number.
  if (pBar == nullptr) return FALSE;
  ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
  if (pBar != nullptr) {
    pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
    return;
  }
  // No bar with this id here: another handler may still answer.
  pCmdUI->ContinueRouting();
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  const int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL
                 : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                     : VK_SCROLL;
  // The lowest bit of the key state tells whether the key is switched on. Enabling the pane shows
  // its text and disabling it empties the field.
  pCmdUI->Enable((::GetKeyState(vk) & 1) != 0);
}

CWnd* CFrameWnd::GetMessageBar() {
  for (CControlBar* bar : m_pFrame->bars)
    if (bar->IsKindOf(RUNTIME_CLASS(CStatusBar))) return bar;
  return nullptr;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  CWnd* bar = GetMessageBar();
  // Pane 0 is taken as the message pane. Without a status bar the text is dropped.
  if (bar != nullptr) static_cast<CStatusBar*>(bar)->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) { SetMessageText(platform::ui::LoadResourceStringPart(nID, 0)); }

// Frames without FWS_ADDTOTITLE keep whatever title they were given.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (m_hWnd == nullptr || !(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* pDoc = GetActiveDocument();
  CString title;
  if (bAddToTitle && pDoc != nullptr) {
    if (GetStyle() & FWS_PREFIXTITLE) {
      // With a document "Plan" and a frame title "Editor" this gives "Plan - Editor", the other
      // branch "Editor - Plan". An empty part also drops the dash.
      title = pDoc->GetTitle();
      if (!m_strTitle.IsEmpty()) title += " - " + m_strTitle;
    } else {
      title = m_strTitle;
      if (!pDoc->GetTitle().IsEmpty()) title += (title.IsEmpty() ? CString() : CString(" - ")) + pDoc->GetTitle();
    }
  } else {
    title = m_strTitle;
  }
  CString current;
  GetWindowText(current);
  // The title is written only when it differs, as this may be called often without any change.
  if (current != title) SetWindowText(title);
}

CMenu* CFrameWnd::GetMenu() const { return CMenu::FromHandle(m_pFrame->menu.m_hMenu); }

BOOL CFrameWnd::SetMenu(CMenu* pMenu) {
  // Lets go of the old handle without destroying it. A null menu leaves the frame without a menu
  // bar.
  m_pFrame->menu.Detach();
  if (pMenu != nullptr && pMenu->m_hMenu != nullptr) m_pFrame->menu.Attach(pMenu->m_hMenu);
  DrawMenuBar();
  return TRUE;
}

void CFrameWnd::DrawMenuBar() {
  if (m_hWnd == nullptr || !m_pFrame->topLevel) return;
  wxFrame* frame = dynamic_cast<wxFrame*>(GetPeer());
  if (frame == nullptr) return;
  // The old menu is released first, because its handle is overwritten next and the same menu may
  // be built again right away.
  if (m_pFrame->shownMenu != nullptr) platform::ui::detail::UnrealizeMenu(m_pFrame->shownMenu);
  m_pFrame->shownMenu = m_pFrame->menu.m_hMenu;
  m_pFrame->shownVersion = platform::ui::detail::MenuStructureVersion();
  frame->SetMenuBar(m_pFrame->shownMenu ? platform::ui::detail::BuildMenuBar(m_pFrame->shownMenu) : nullptr);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CView* pView = GetActiveView();
  // The first target that handles the message ends the search, so a view can take a command away
  // from the frame and the frame from the application.
  if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Brings the state of the items up to date each time a popup opens. The system menu is left alone.
void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || pPopupMenu == nullptr) return;
  CCmdUI state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
  for (UINT i = 0; i < state.m_nIndexMax; ++i) {
    const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(i));
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and popups
    state.m_nIndex = i;
    state.m_nID = id;
    state.m_pSubMenu = nullptr;
    // An item without a handler is greyed only if m_bAutoMenuEnable is set and its id lies below
    // 0xF000.
    state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
  }
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  if (m_hWnd == nullptr) return;
  // Changes to a menu only raise the version; the toolkit bar is rebuilt here once, however many
  // changes there were.
  if (m_pFrame->topLevel && m_pFrame->shownMenu != nullptr &&
      m_pFrame->shownVersion != platform::ui::detail::MenuStructureVersion())
    DrawMenuBar();
  // A copy, because an update handler may dock or remove bars and so change the list during the
  // loop.
  const std::vector<CControlBar*> bars = m_pFrame->bars;
  for (CControlBar* bar : bars)
    if (m_hWnd != nullptr && bar->m_hWnd != nullptr && bar->IsVisible()) bar->OnUpdateCmdUI(this, TRUE);
}

// --- Menus of top-level windows ---------------------------------------------------------------------------------

BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  CWnd* p = CWnd::FromHandle(hWnd);
  // Only frames carry a menu here; a handle of any other window, or of none, gives FALSE.
  if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return FALSE;
  return static_cast<CFrameWnd*>(p)->SetMenu(CMenu::FromHandle(hMenu));
}

HMENU GetMenu(HWND hWnd) {
  CWnd* p = CWnd::FromHandle(hWnd);
  // Null therefore means either that the window is no frame or that the frame has no menu.
  if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return nullptr;
  CMenu* m = static_cast<CFrameWnd*>(p)->GetMenu();
  return m ? m->m_hMenu : nullptr;
}

BOOL DrawMenuBar(HWND hWnd) {
  CWnd* p = CWnd::FromHandle(hWnd);
  if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return FALSE;
  static_cast<CFrameWnd*>(p)->DrawMenuBar();
  return TRUE;
}
