#pragma once
// Internal to the window layer: the toolkit side of the system's control classes. A control's toolkit window
// (a wx widget subclass) also implements ControlPeer, the control class's window procedure: the messages the
// class defines (WM_SETTEXT, BM_GETCHECK, CB_ADDSTRING...) are handled there, so a control behaves as its
// class whichever CWnd object owns its window (the object made from a dialog template, or a program's member
// after SubclassDlgItem). Controls report to their parent window as Win32 controls do: WM_COMMAND with the
// notification code and the control's handle, or WM_NOTIFY with an NMHDR.

#include <wx/colour.h>
#include <wx/window.h>

#include <memory>

class wxImageList;

#include "platform/ui/ctrl_types.h"
#include "platform/ui/wnd.h"

namespace platform::ui::detail {

class ControlPeer {
 public:
  virtual ~ControlPeer();

  /// The control's window procedure for the messages its class defines. \return false to leave the message
  /// to the default handling (DefWindowProc of CWnd).
  virtual bool ControlProc(CWnd* self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  /// The toolkit window (the object itself).
  virtual wxWindow* Window() = 0;
  /// Called once the control's window exists (its CWnd, handle and style are set).
  virtual void Attached(CWnd* self) { (void)self; }
  /// Which WM_CTLCOLORxxx the control sends its parent for its colours (0: none).
  virtual UINT ColourMessage() const { return 0; }

  /// The CWnd that owns the control now (null after its window went).
  CWnd* Owner() const;
  /// The control's Win32 style (kept with its window).
  DWORD Style() const;
  /// Sends WM_COMMAND(MAKEWPARAM(id, code), handle) to the parent. \return false when the control has no
  /// window or parent.
  bool NotifyCommand(UINT code);
  /// Fills header's sender fields and sends WM_NOTIFY to the parent. \return the parent's answer.
  LRESULT NotifyParent(NMHDR& header, UINT code);
  /// While quiet the control sends no notification (its first text while it is being made).
  void SetQuiet(bool quiet) { m_quiet = quiet; }
  bool IsQuiet() const { return m_quiet; }
  /// Asks the parent for the control's colours (WM_CTLCOLORxxx) and shows what it answered: a text colour
  /// other than the system's, and a solid brush for the background.
  void RefreshColours();

 protected:
  /// Applies a colour answer to the toolkit window (the default sets foreground and background colours).
  virtual void ApplyColours(const wxColour& text, const wxColour& back);

 private:
  bool m_quiet = false;
};

/// The ControlPeer of a CWnd's window, or null when it is not a control.
ControlPeer* ControlOf(const CWnd* pWnd);

/// True for the class names of the system's controls ("BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX",
/// "SCROLLBAR", "SysListView32", "SysTreeView32", "SysTabControl32", "msctls_updown32",
/// "msctls_trackbar32", "msctls_progress32"; compared without case).
bool IsControlClass(LPCTSTR lpszClass);
/// Makes the toolkit window of a control class (see IsControlClass) for self's window being created.
/// \return null when the toolkit window cannot be made.
wxWindow* CreateControlPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent);

// The makers of the individual control files.
wxWindow* CreateListViewPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent);
wxWindow* CreateTreeViewPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent);
wxWindow* CreateTabPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent);
wxWindow* CreateUpDownPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent);
wxWindow* CreateTrackBarPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent);
wxWindow* CreateProgressPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent);

/// Text helpers of the control procedures: WM_GETTEXT into (wParam, lParam) from a GBK text, and the GBK
/// text of a WM_SETTEXT's lParam.
LRESULT CopyTextOut(const CString& gbk, WPARAM capacity, LPARAM buffer);
inline const char* TextIn(LPARAM lParam) {
  const char* t = reinterpret_cast<const char*>(lParam);
  return t ? t : "";
}

/// Image lists seen by controls: a number that changes with every change of the list (0 for no list), and
/// the toolkit's list of its pictures (null for no list or no picture).
unsigned ImageListVersion(HIMAGELIST himl);
std::unique_ptr<wxImageList> ToolkitImageList(HIMAGELIST himl);

/// Win32 rectangle of a new control in its parent (CREATESTRUCT position and size; CW_USEDEFAULT as 0).
wxRect CreateRect(const CREATESTRUCT& cs);

}  // namespace platform::ui::detail
