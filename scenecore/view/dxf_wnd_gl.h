#pragma once
// CDxfWndGL: a self-contained OpenGL child window that shows one in-memory DXF drawing of the toolkit
// (optionally with a second drawing whose entities can be picked, and a value field CChang). It owns its
// rendering context, a camera, the two display lists the DXF painter compiles (the drawing; the selection
// drawing under picking names), a toolbar, a colour legend, a background, screen labels and a capture of its
// picture. The mouse turns (left), pans (middle) and zooms (right) the view; with picking on the left button
// picks an entity; the toolbar switches projections and standard views, fits, zooms into a dragged window,
// saves the drawing as DXF, toggles the legend, edits the painter options and toggles picking.
//
// Layout: the toolbar (when shown) takes a strip of kToolBarHeight pixels along the top and the GL picture
// is a child window of its own below it (a toolbar cannot float over a GL canvas). The viewport covers the
// whole GL area; mouse pixels, picking rectangles, labels and the notification's lParam are in the GL
// area's coordinates. Labels and the zoom rectangle are GDI drawing over the GL picture through the GL
// area's window context.
//
// Every paint that draws and every left or right press, release and mouse move is reported to the parent
// given to Create with WM_DXFWND_NOTIFY (sent): wParam 0 after a paint (lParam 0), 1 left press, 2 right
// press, 3 move, 4 left release, 6 right release, with the pixel in lParam (x low word, y high word).
//
// Picking: m_nSelectID is the picked entity's name in the window's name table, which BuildListDxf fills and
// keeps until the next BuildListDxf; GetSelectedEntity turns it into the entity. -1 means nothing picked.
//
// A window whose GL area gets no pixel format still works as a window but draws nothing (HasGLContext).

#include <GL/gl.h>

#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/wnd.h"
#include "scenecore/scenecore_export.h"
#include "scenecore/view/camera.h"
#include "scenecore/view/client_capture.h"
#include "scenecore/view/color_legend.h"
#include "scenecore/view/pick_names.h"

class ACAD_ENTITY;
class CChang;
class CGLBackGround;
class CKvPic;
class DXF;
class CDxfGLArea;
namespace OldType {
class CGeoVector;
}

/// The notification a DXF window sends its parent.
constexpr UINT WM_DXFWND_NOTIFY = WM_USER + 0x429;
/// wParam values of WM_DXFWND_NOTIFY.
enum : WPARAM {
  DXFWND_NOTIFY_PAINT = 0,
  DXFWND_NOTIFY_LBUTTONDOWN = 1,
  DXFWND_NOTIFY_RBUTTONDOWN = 2,
  DXFWND_NOTIFY_MOUSEMOVE = 3,
  DXFWND_NOTIFY_LBUTTONUP = 4,
  DXFWND_NOTIFY_RBUTTONUP = 6,
};

/// Commands of the DXF window (toolbars 136 and 1006). The view commands share their numbers with the
/// OpenGL view's.
enum : UINT {
  ID_DXFWND_ZOOMALL = 32771,
  ID_DXFWND_PARALLPROJ = 32774,
  ID_DXFWND_PERSPECTPROJ = 32775,
  ID_DXFWND_TOPVIEW = 32776,
  ID_DXFWND_BOTTOMVIEW = 32777,
  ID_DXFWND_LEFTVIEW = 32778,
  ID_DXFWND_RIGHTVIEW = 32779,
  ID_DXFWND_FRONTVIEW = 32780,
  ID_DXFWND_BACKVIEW = 32781,
  ID_DXFWND_SAVEDXF = 32782,
  ID_DXFWND_ISOFRONTVIEW = 32783,
  ID_DXFWND_SHOWLEGEND = 32784,
  ID_DXFWND_ISOBACKVIEW = 32785,
  ID_DXFWND_ZOOMRECT = 32786,
  ID_DXFWND_OPTION = 32791,
  ID_DXFWND_SELECT = 32792,
};

/// Toolbar resources: the full bar and the short one (the view commands only), 16 x 16 buttons.
constexpr UINT IDR_DXFWND_TOOLBAR = 136;
constexpr UINT IDR_DXFWND_SHORTBAR = 1006;
/// The zoom-window cursor a program may supply (the arrow when it has none).
constexpr UINT IDC_DXFWND_ZOOMWINDOW = 32739;

/// Projections of SetProjectMode.
enum GLWND_PROJECT_TYPE { GLWND_PERSPECTIVE = 0, GLWND_ORTHOGRAPHIC = 1 };

/// Mouse actions (m_nMouseAction).
enum : int {
  DXFWND_ACTION_NONE = 0,
  DXFWND_ACTION_PAN = 1,
  DXFWND_ACTION_TURN = 2,
  DXFWND_ACTION_ZOOM = 3,
  DXFWND_ACTION_ZOOMWINDOW_DRAG = 4,
  DXFWND_ACTION_ZOOMWINDOW_ARMED = 5,
  DXFWND_ACTION_SUSPENDED = 8,  ///< painting suspended (set from outside; a left press ends it)
};

/// A selection pass's result: the hit count (as glRenderMode gives it) and the selection buffer.
struct SELECT_BUFFER_DXFWND {
  int nHits;
  GLuint* pBuffer;
};

/// A screen label: text drawn at the window position of a world point.
struct SCENECORE_API DXFWND_LABEL {
  CString strText;
  double x = 0.0, y = 0.0, z = 0.0;      ///< world position
  COLORREF crText = RGB(0, 0, 0);
  COLORREF crBack = RGB(255, 255, 255);
  HFONT hFont = nullptr;                  ///< owned; null: a bold Verdana of height 16 while drawing
  int nBkMode = 2;                        ///< OPAQUE

  /// Deletes the label's font and frees the text.
  void Release();
  /// Writes the text at (x, y) of the context in the label's font, colours and background mode; the
  /// context is restored. \return false when no font could be had.
  bool Draw(CDC* pDC, int x, int y);
};

/// The DXF window's toolbar: its buttons follow the handlers of the window that owns the bar, whichever frame
/// the window stands in (a program's frame may handle the same command numbers otherwise).
class SCENECORE_API CDxfWndToolBar : public CToolBar {
 public:
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
};

class SCENECORE_API CDxfWndGL : public CWnd {
 public:
  /// Height of the toolbar strip along the top.
  static constexpr int kToolBarHeight = 24;
  /// Child id of the GL area.
  static constexpr UINT kGLAreaId = 1;
  /// Names in the selection buffer shared by every DXF window.
  static constexpr int kSelectBufferSize = 65535;
  /// Half size in pixels of the picking square around the pressed pixel.
  static constexpr int kPickHalfSize = 5;
  /// Limits of the field of view that the orthographic zoom keeps (degrees).
  static constexpr double kMinParallelFov = 0.01;
  static constexpr double kMaxParallelFov = 179.99;
  /// A drawing whose extent along an axis is at most this part of its largest extent is flat.
  static constexpr float kFlatPart = 1e-6f;

  /// Number of live DXF windows.
  static int m_nCount;

  CDxfWndGL();
  ~CDxfWndGL() override;

  // ---- Virtual operations, in slot order ----------------------------------------------------------------------
  /// Rebuilds the two display lists under a progress window: the drawing and the value field; the selection
  /// drawing under names of the window's name table. Copies the painter's extent. \return 1
  virtual int BuildListDxf();
  /// Draws the scene in `mode`: the selection list in GL_SELECT (when there is a selection drawing), the
  /// extent box while a drag runs with the painter's simplify option, else the drawing's list.
  virtual void DrawScene(GLenum mode);
  /// Does nothing.
  virtual void KillScene();
  /// The GL state of the window (light 0, clear colour, hints, depth function); warns when the format has
  /// no double buffer.
  virtual void InitScene();
  /// Fits the camera to the drawing's extent.
  virtual void FitToScene();
  /// Zooms by delta / -10 steps and repaints.
  virtual void MouseWheel(UINT nFlags, short zDelta, CPoint pt);

  // ---- Creation and content -------------------------------------------------------------------------------------
  /// Creates the window in the parent's client coordinates with its GL area, context, lists, toolbar,
  /// legend font and background. \return non-zero on success; 0 when the window or the rendering context
  /// cannot be made; -1 when the toolbar cannot be made or loaded. A GL area without a pixel format is
  /// not a failure: the window then draws nothing.
  int Create(const RECT& rect, CWnd* pParent, UINT nID);
  /// Shows `drawing` (and makes `selection`'s entities pickable): builds the lists, turns the camera face on
  /// to a flat drawing, fits, repaints.
  /// \return 0 for a null drawing (nothing changes), 1 otherwise.
  int ImportDXF(DXF* drawing, DXF* selection = nullptr);

  // ---- View ------------------------------------------------------------------------------------------------------
  /// 0 perspective, 1 orthographic: sets the projection and resets the view; then repaints.
  void SetProjectMode(int mode);
  /// Animates the camera to a standard position.
  void SetCameraPos(int position);
  /// Turns about the look-at point by half a degree per pixel (dx, dy).
  void RotateCamera(CSize move);
  /// Moves eye and look-at point back by v.
  void TranslateCamera(const OldType::CGeoVector& v);
  /// Zooms by move.cy steps of 5 % of half the focal length (perspective) or field of view (orthographic,
  /// kept strictly inside 0 to 180 degrees).
  void ZoomCamera(CSize move);
  void DrawAxis();

  // ---- Labels ----------------------------------------------------------------------------------------------------
  void AddLabel(float x, float y, float z, const char* text);
  void ClearLabel();
  void DrawLabel(CDC* pDC);

  // ---- Picking ---------------------------------------------------------------------------------------------------
  /// A selection pass over the pixel rectangle of the GL area (the buffer is shared by every DXF window and
  /// valid until the next pass of any of them).
  SELECT_BUFFER_DXFWND GetHitsInRect(const CRect& rect, int unused);
  /// The last name of the nearest hit (smallest minimum depth, the first of equal ones), -1 for none.
  int GetTopObjectID(SELECT_BUFFER_DXFWND buffer);
  void EnableSelect() { m_bSelect = 1; }
  void DisableSelect() {
    m_bSelect = 0;
    m_nSelectID = -1;
  }
  /// The entity named m_nSelectID in the window's name table, or null (nothing picked).
  ACAD_ENTITY* GetSelectedEntity() const;
  /// The names of the selection list.
  const CKvPickNames& GetPickNames() const { return m_cPickNames; }

  // ---- Pictures --------------------------------------------------------------------------------------------------
  /// Writes the GL area's picture as a BMP file. \return 1, 0 when nothing could be captured or written
  int SaveToBmp(const CString& path);

  // ---- Rendering context -----------------------------------------------------------------------------------------
  /// Makes the GL area's device context the window's and sets its pixel format; creates the context and
  /// makes it current. \return 0 when a context could not be created for a format that was set; 1 otherwise
  /// (also when no format could be set: the window then has no context).
  int InitializeRC();
  void ReleaseRC();
  /// The best format for the window's request by the OpenGL view's chooser, set on the DC.
  /// \return non-zero when a format was set
  virtual int SetWindowPixelFormat(HDC hDC);
  /// Makes the window's context current. \return false without a context
  bool MakeCurrent();
  bool HasGLContext() const { return m_hRC != nullptr; }
  HGLRC GetGLContext() const { return m_hRC; }
  /// The GL area (the child that shows the picture and receives the mouse), null before Create.
  CWnd* GetGLArea() const;
  C3dCamera* GetCamera() { return &m_cCamera; }
  CGLBackGround* GetBackGround() const { return m_pBackGround; }
  CToolBar* GetToolBar() { return &m_wndToolBar; }
  /// Repaints the GL area at once.
  void Repaint();

  // ---- Commands --------------------------------------------------------------------------------------------------
  /// The tooltip of a toolbar button of the window: its command's text, "" for saving and the legend (which
  /// have none), null for an id that is not the window's.
  static const char* CommandTip(UINT id);
  void OnZoomAll();
  void OnParallProj();
  void OnPerspectProj();
  void OnTopView();
  void OnBottomView();
  void OnLeftView();
  void OnRightView();
  void OnFrontView();
  void OnBackView();
  void OnIsoFrontView();
  void OnIsoBackView();
  void OnZoomRect();
  void OnSaveDxf();
  void OnShowLegend();
  void OnOption();
  void OnSelect();
  void OnUpdateSelect(CCmdUI* pCmdUI);

  // ---- Data ------------------------------------------------------------------------------------------------------
  DXF* m_pDxf = nullptr;     ///< the drawing shown (not owned)
  DXF* m_pSelDxf = nullptr;  ///< the drawing whose entities can be picked (not owned)
  CChang* m_pChang = nullptr;
  CKvYuTuTuLi m_cLegend;
  int m_bShowLegend = 0;
  CGLBackGround* m_pBackGround = nullptr;  ///< owned, made by Create
  int m_bShowBackGround = 0;
  COLORREF m_crBackground = 0;
  std::vector<DXFWND_LABEL*> m_aLabel;     ///< owned
  int m_bSelect = 0;
  CDxfWndToolBar m_wndToolBar;
  int m_bShowToolBar = 1;
  int m_bShortToolBar = 0;
  int m_bListBuilt = 0;
  int m_nListBase = -1;
  int m_bUseVertexArray = 1;
  int m_nMouseAction = DXFWND_ACTION_NONE;
  HDC m_hDC = nullptr;
  HGLRC m_hRC = nullptr;
  CClientCapture m_cCapture;
  CWnd* m_pNotifyWnd = nullptr;
  C3dCamera m_cCamera;
  CPoint m_ptDown{0, 0};
  CPoint m_ptLast{0, 0};
  float m_fRotateFactor = 0.5f;
  float m_fDragZoomFactor = 0.5f;
  float m_fZoomStep = 0.05f;
  int m_nSelectID = -1;  ///< name of the last picked entity in GetPickNames, -1 for none
  float m_vMax[3] = {0.0f, 0.0f, 0.0f};
  float m_vMin[3] = {0.0f, 0.0f, 0.0f};
  HCURSOR m_hCursor = nullptr;
  CKvPic* m_pPicture = nullptr;  ///< painted under the scene (not owned)

 protected:
  friend class CDxfGLArea;

  // Messages of the window itself.
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  /// The toolbar's tips are the window's own (CommandTip), not what a program registered under the same
  /// command numbers.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // Messages of the GL area, in its coordinates.
  void PaintGL(CDC* pDC);
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnMButtonDown(UINT nFlags, CPoint point) override;
  void OnMButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  void GLAreaFocus();

  /// Sends WM_DXFWND_NOTIFY to the notification window.
  void Notify(WPARAM code, CPoint point);
  void NotifyPaint();
  /// The GL area's client rectangle.
  CRect GLClientRect() const;
  /// The twelve edges of the box (m_vMin, m_vMax), stippled grey.
  static void DrawExtentBox(const float* vMin, const float* vMax);
  /// The zoom-window cursor (resource 32739 of the program) or the arrow.
  static HCURSOR ZoomCursor();
  void UpdateSelectButton();

  CDxfGLArea* m_pGLArea = nullptr;  ///< owned
  int m_nListCount = 2;             ///< display lists from m_nListBase that the window owns
  /// Non-zero while a display list is being compiled. A paint that comes in meanwhile (the progress window
  /// lets the toolkit draw pending windows) would be compiled into the list instead of drawn, and every later
  /// paint would replay it, camera and all; such a paint draws nothing and the area is painted again after.
  int m_bCompiling = 0;
  int m_bPaintDeferred = 0;  ///< a paint came while compiling
  /// Marks the start and the end of a list compilation; the end repaints when a paint was deferred.
  void BeginCompile();
  void EndCompile();
  CKvPickNames m_cPickNames;        ///< names of the selection list, alive from one BuildListDxf to the next

  DECLARE_MESSAGE_MAP()
};

/// Creates `pWnd` on the rectangle of the parent's child control nID (in the parent's client coordinates)
/// with that id and shows it with nCmdShow. \return 1
SCENECORE_API int CreateDxfWndGL(CWnd* pParent, CDxfWndGL* pWnd, UINT nID, int nCmdShow);
/// Moves `pWnd` onto the rectangle of the parent's child control nID and repaints it. \return 1
SCENECORE_API int MoveDxfWndGL(CWnd* pParent, CDxfWndGL* pWnd, UINT nID);
