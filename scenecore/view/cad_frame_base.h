#pragma once
// CKvCADFrameBase: the frame window from which the programs derive the frames of their 3D views. It names
// the active viewport: the one that shows the frame's component database, whose link new components take
// and which the database invalidates after its changes. It creates and docks the two view toolbars (1003,
// projections and standard views; 1005, zoom, hand actions, turns and moves) on one row, loads the view
// menu 1007, holds the snap type viewport snapping reads and owns the pick-box cursor builder, whose
// half-size is the system's snap size. The view commands themselves are handled by the view.

#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"
#include "scenecore/scenecore_export.h"
#include "scenecore/view/viewport.h"

class CKvCursorer;

/// Docks pBar on the side and row of pNeighbour in `frame`, directly after it: the frame lays out its bars,
/// and pBar is docked at pNeighbour's window rectangle shifted one pixel right, on pNeighbour's side. Serves
/// any frame (nothing when a bar is null).
SCENECORE_API void DockControlBarLeftOf(CFrameWnd* frame, CControlBar* pBar, CControlBar* pNeighbour);

/// The string of a view command (prompt, line break, tooltip) as the library registers it, or null for an id
/// that is no view command. A program may register its own commands under the same numbers; the view's
/// toolbars still show the view's texts.
SCENECORE_API const char* KvViewCommandString(UINT id);

/// Snap types of a frame: 0 none, 1 to 5 object-snap kinds.
typedef int SNAP_TYPE;

/// Resources of the frame (the library registers them when it is loaded).
enum : UINT {
  IDR_KV_VIEWBAR = 1003,  ///< toolbar: projections and standard views
  IDR_KV_NAVBAR = 1005,   ///< toolbar: zoom, hand actions, turns and moves
  IDR_KV_VIEWMENU = 1007, ///< the view menu
};

class SCENECORE_API CKvCADFrameBase : public CFrameWnd {
  DECLARE_DYNCREATE(CKvCADFrameBase)

 public:
  CKvCADFrameBase();
  ~CKvCADFrameBase() override;

  /// Creates toolbar 1003 and then 1005, each flat with gripper, tooltips, fly-by text and dynamic size,
  /// docked at the top. \return -1 as soon as one cannot be created or loaded, 1 when both exist
  virtual int CreateToolBar();
  /// Creates nothing. \return 1
  virtual int CreateStatusBar();
  /// Lets bars dock on every side and puts toolbar 1005 on the row of 1003, directly after it. \return 1
  virtual int UpdateToolBar();

  /// Docks pBar on the side and row of pNeighbour, directly after it (the free function on this frame).
  void DockControlBarLeftOf(CControlBar* pBar, CControlBar* pNeighbour);
  /// The pick-box half-size of the cursor builder of the frame the active viewport names; the frame's own
  /// builder when there is no active viewport or it names no frame.
  int GetSnapSize();
  SNAP_TYPE GetSnapType() const { return m_nSnapType; }
  CKvCursorer* GetCursorer() { return m_pCursorer; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  /// The tooltips of the two view toolbars are the view commands' own, whatever the program registered
  /// under the same numbers; other notifications go on as the frame handles them.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  /// The viewport the frame serves; null until the program sets it to its view. Not owned.
  IViewPort* m_pActiveViewPort;
  SNAP_TYPE m_nSnapType = 0;
  CKvCursorer* m_pCursorer = nullptr;  ///< owned
  CToolBar m_wndViewBar;  ///< toolbar 1003
  CToolBar m_wndNavBar;   ///< toolbar 1005
  CMenu m_menuView;       ///< menu 1007

 protected:
  /// The frame's creation, then CreateToolBar, CreateStatusBar, UpdateToolBar and the view menu.
  /// \return -1 when the frame itself cannot be created
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
};
