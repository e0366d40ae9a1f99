#pragma once
// The toolkit side of the window layer: how a CWnd reaches its wx window and back, text conversion at the
// toolkit edge, and the per-window record. Included only by .cpp files of the window layer (and of its later
// parts: drawing, dialogs, controls); public headers of the layer never include wx.

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/gdi.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class wxDC;
class wxFont;
class wxGLCanvas;
class wxMenu;
class wxMenuBar;

// --- Text at the toolkit edge -----------------------------------------------------------------------------------
namespace platform::ui {

/// GBK text as a toolkit string.
PLATFORM_UI_API wxString ToWx(const char* gbk);
/// A toolkit string as GBK text.
PLATFORM_UI_API CString FromWx(const wxString& text);

inline wxRect ToWxRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline CRect FromWxRect(const wxRect& r) { return CRect(r.x, r.y, r.x + r.width, r.y + r.height); }

/// The toolkit id of a command id. The toolkit takes menu and tool ids below 0x7FFF only; larger command ids
/// (the framework's 0xE000 range) get a reserved toolkit id of their own, the same every time.
PLATFORM_UI_API int ToWxId(UINT nID);
/// The command id of a toolkit id (the inverse of ToWxId).
PLATFORM_UI_API UINT FromWxId(int id);

/// The CWnd whose peer (or GL surface) is exactly w, or null.
PLATFORM_UI_API CWnd* CWndFromPeer(const wxWindow* w);
/// The CWnd of w or of its nearest ancestor that is a CWnd's peer, or null.
PLATFORM_UI_API CWnd* NearestCWnd(const wxWindow* w);
/// The window that receives pWnd's input: its GL surface when it has one, else its peer.
PLATFORM_UI_API wxWindow* GetInputWindow(const CWnd* pWnd);
/// The paint DC of the paint pass pWnd is handling, or null outside WM_PAINT from the toolkit.
PLATFORM_UI_API wxDC* CurrentPaintDC(const CWnd* pWnd);
/// The toolkit cursor of a handle (the blank cursor for null).
PLATFORM_UI_API const wxCursor& CursorOf(HCURSOR hCursor);
/// The picture of an icon (or cursor made from a picture); an invalid bitmap when it has none.
PLATFORM_UI_API const wxBitmap& IconBitmapOf(HICON hIcon);
/// The toolkit font that draws a GDI font record (the face mapped as for text drawing, text.cpp).
PLATFORM_UI_API wxFont ToolkitFontOf(const LOGFONT& lf);
/// A check box as the theme draws it for win, size pixels square, with the renderer's flags (checked,
/// disabled...) over a background colour: rendered on first use, then the same picture every time.
PLATFORM_UI_API const wxBitmap& StockCheckBox(wxWindow* win, int size, int flags, const wxColour& back);
/// How many stock pictures (StockCheckBox) have been rendered in this process.
PLATFORM_UI_API unsigned long StockImagesRendered();

}  // namespace platform::ui

// --- Per-window record ----------------------------------------------------------------------------------------------

namespace platform {
class RgbImage;
}
namespace platform::ui::detail {
struct DcState;
}

/// A device context. A window has one for its life (as with CS_OWNDC): the GL pixel format and surface live
/// here (gl_context.cpp) and its drawing state (gdi_state.h). Memory and printing contexts are made by the
/// drawing layer and have only a drawing state.
struct HDC__ {
  HWND hwnd = nullptr;
  int pixelFormat = 0;   ///< 1-based format number set with SetPixelFormat, 0 when none
  int fbConfigId = 0;    ///< the GLX frame-buffer configuration behind it
  wxGLCanvas* surface = nullptr;
  unsigned long glxWindow = 0;  ///< the GLX drawable of the surface, made again when the surface's size changes
  unsigned boundWidth = 0;      ///< size of the surface's X window when glxWindow was made
  unsigned boundHeight = 0;
  std::shared_ptr<platform::ui::detail::DcState> gdi;  ///< drawing state, made on first use
};

namespace platform::ui::detail {

/// Shared by the toolkit event bindings of a window; owner is cleared when the CWnd lets go of the window,
/// so late toolkit events are ignored.
struct WndLink {
  CWnd* owner = nullptr;
};

class WndTimer;

/// What the layer keeps for one CWnd.
struct PLATFORM_UI_API WndState {
  explicit WndState(CWnd* owner);
  ~WndState();

  CWnd* owner;
  std::shared_ptr<WndLink> link;
  wxWindow* peer = nullptr;     ///< the window's toolkit window
  wxWindow* surface = nullptr;  ///< GL surface covering the client area, or null
  HDC__ dc;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBrush = nullptr;
  HICON classIcon = nullptr;
  CWnd* ownerWnd = nullptr;
  std::map<UINT_PTR, std::unique_ptr<WndTimer>> timers;
  wxDC* paintDC = nullptr;
  bool destroySent = false;
  bool tearingDown = false;
  /// The teardown the window is in (while tearingDown): each teardown has a number of its own.
  unsigned tearDown = 0;
  /// The link the window takes when it lets go of its toolkit window, made when it gets one, so that letting
  /// go allocates nothing.
  std::shared_ptr<WndLink> spareLink;
  /// The window let go of after this one in the same teardown (PostNcDestroy runs down this chain).
  CWnd* nextDetached = nullptr;
  int lastSizeCx = -1;
  int lastSizeCy = -1;
  bool frameLayout = false;  ///< a frame lays out its own children: the toolkit's size handling is skipped
  bool nativePaint = false;  ///< the toolkit paints the window (a control): WM_PAINT is not sent
  bool paintPending = false;  ///< invalidated by the program since its last paint (UpdateWindow paints it)
  bool leaveTracked = false;  ///< WM_MOUSELEAVE asked for (TrackMouseEvent) and not sent yet
  HFONT font = nullptr;      ///< the font set with WM_SETFONT, or null
  /// Called when a child window of this one is destroyed (frames drop it from their layout).
  void (*childDetached)(CWnd* parent, wxWindow* child) = nullptr;
  /// Called just before the window lets go of its toolkit window (frames release their docking manager).
  void (*beforeDetach)(CWnd* self) = nullptr;

  /// Makes w the window's peer: assigns the handle and binds the toolkit events.
  void AttachPeer(wxWindow* w);
  /// Adds a GL surface child that covers the client area and forwards its input to the window.
  void AttachSurface(wxWindow* s);
  /// Sends WM_SIZE with the client size when it differs from the last one sent (or always with force).
  void SendSize(bool force);
};

/// Dispatches a message to pWnd as the toolkit does (Default() works inside). A handler that lets an exception
/// out ends there with one message box (ReportHandlerException); the answer is then 0, or -1 for WM_CREATE.
/// \param pDefault set to whether the handler asked for the default processing
/// \param pHandled set to whether a WM_COMMAND found a handler
PLATFORM_UI_API LRESULT Dispatch(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                 bool* pDefault = nullptr, bool* pHandled = nullptr);
/// Runs the PreTranslateMessage walk for a queued message: the target window, its parents, the application.
/// \return true when some window consumed it.
PLATFORM_UI_API bool PreTranslateWalk(MSG& msg);
/// Tears down pWnd and its descendants: WM_DESTROY (parents first), detach, toolkit destruction (when
/// destroyPeer) and PostNcDestroy (children first). Lets nothing out and allocates nothing itself, so that a
/// window destroyed from a destructor goes whole even with memory short (handlers it calls that fail end as
/// Dispatch ends them).
PLATFORM_UI_API void TearDown(CWnd* pWnd, bool destroyPeer) noexcept;
/// Every CWnd that has a window, in no particular order.
PLATFORM_UI_API std::vector<CWnd*> LiveWindows();
/// Ends now the freezes that layouts of the present command put on the frames holding `w` and inside it
/// (they otherwise end when the event loop next runs), so that `w` can be painted at once.
PLATFORM_UI_API void ThawLayoutsNow(wxWindow* w);
/// Deletes timers stopped while they were firing.
PLATFORM_UI_API void CollectTimers();
/// Starts a new idle cycle: the idle update runs again once the queue empties. Called for messages that do not
/// pass the toolkit's event filter (timer ticks, posted messages).
PLATFORM_UI_API void NoteNewMessage();
/// Records the state of the keys that Win32 tells apart (right Ctrl...) from a toolkit key event.
PLATFORM_UI_API void TrackKeyEvent(int rawKeyCode, bool down);
/// Time (ms since start) and screen position of the message being handled.
PLATFORM_UI_API void SetMessageInfo(DWORD time, POINT pt);
/// Milliseconds since the layer started.
PLATFORM_UI_API DWORD MessageClock();
/// The window that last had a mouse event (for ::SetCursor outside WM_SETCURSOR).
PLATFORM_UI_API void NoteMouseWindow(wxWindow* w);
PLATFORM_UI_API wxWindow* LastMouseWindow();
/// Brackets a WM_SETCURSOR dispatch for window w: ::SetCursor inside sets w's cursor.
/// EndCursorQuery answers whether ::SetCursor was called, and with which cursor.
PLATFORM_UI_API void BeginCursorQuery(wxWindow* w);
PLATFORM_UI_API bool EndCursorQuery(HCURSOR* pCursor);
/// Forgets a window that is going away (cursor targets).
PLATFORM_UI_API void ForgetCursorWindow(wxWindow* w);
/// The menu shown by a toolkit menu, or null (menu.cpp).
PLATFORM_UI_API HMENU MenuOfWx(wxMenu* menu);
/// A toolkit menu bar showing menu bar hMenu; the bar's popups then mirror every change of state.
PLATFORM_UI_API wxMenuBar* BuildMenuBar(HMENU hMenu);
/// Forgets the toolkit menus showing hMenu and its popups (before they are destroyed).
PLATFORM_UI_API void UnrealizeMenu(HMENU hMenu);
/// Counts structural changes of every menu: a frame rebuilds its toolkit bar when it changed.
PLATFORM_UI_API unsigned long MenuStructureVersion();
/// Drops the GL contexts' hold on a window's surface before it goes (gl_context.cpp).
void ReleaseSurface(HDC__* dc);
/// Reads the current GL context's back buffer (width x height from the lower-left corner) into picture, top
/// row first (gl_context.cpp). \return false without a current context or on a GL error.
bool ReadCurrentBackBuffer(int width, int height, platform::RgbImage& picture);
/// Called by SwapBuffers before the swap: a context waiting for a capture reads the back buffer into the
/// window's drawing surface (window_dc.cpp).
void BeforeSwap(HDC__* dc);
/// Sends what was drawn outside the toolkit's paint to the display now: the program may stay busy long
/// after, without the toolkit's loop running to flush it.
void FlushDisplay();
/// Shows on screen what a window context changed (::ReleaseDC).
void ShowDirtyOf(HDC__* dc);
/// The next paint of the window erases its background first (Invalidate with erasing).
PLATFORM_UI_API void MarkErase(CWnd* pWnd);
/// The default WM_ERASEBKGND: fills the area being painted with the window class's brush.
/// \return FALSE when the class has no brush.
PLATFORM_UI_API BOOL EraseBackground(CWnd* pWnd, HDC hdc);
/// The window whose control notifications are ignored while its UpdateData runs (null: none).
PLATFORM_UI_API HWND& LockoutNotifyWindow();
/// Destroys a toolkit window safely: top-level windows through the toolkit's deferred destruction, child
/// windows moved out of their parent's area (laid out at once, so that what they covered is repainted with
/// the next paint), hidden, and deleted when the loop is next idle.
PLATFORM_UI_API void DestroyPeerLater(wxWindow* w) noexcept;

}  // namespace platform::ui::detail
