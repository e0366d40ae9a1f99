#pragma once
// CKvOpenGLView: the document view on which the programs build their 3D views. It owns an OpenGL rendering
// context on its window, a camera, the three work planes and the bookkeeping of interactive works, and
// shows the component database it points at (it owns neither the database nor the frame). It implements
// the viewport interface: projection, picking, snapping. Its commands move the camera (standard views,
// projections, pan, turn and zoom steps, zoom all, zoom window); the mouse pans, orbits and zooms.
//
// Paint pass: scene (DrawScene), overlay (DrawFromCommander, lighting and texturing off), axis triad
// (DrawAxis), swap, then the GDI stage (DrawDC) on the paint context. While a zoom window is dragged the
// picture captured at the press is shown with the inverted rectangle instead, and GL draws nothing.
//
// Every hook is virtual: the programs derive their views from this class across the library boundary.
// The base never draws in OnDraw (printing goes through the deriving view).

#include <list>
#include <vector>

#include "platform/ui/doc_view.h"
#include "platform/ui/gl_context.h"
#include "scenecore/components/undo_container.h"
#include "scenecore/scenecore_export.h"
#include "scenecore/view/camera.h"
#include "scenecore/view/client_capture.h"
#include "scenecore/view/dt_work3d.h"
#include "scenecore/view/viewport.h"

class CPlanes;
class CKvMatrix44;
namespace OldType {
class CKvBox3D;
}

/// Mouse modes of the view.
enum HAND_ACTION {
  HAND_NONE = 0,
  HAND_PAN = 1,
  HAND_ORBIT = 2,
  HAND_ZOOM = 3,
  HAND_ZOOM_WINDOW_ARMED = 4,     ///< waiting for the left press
  HAND_ZOOM_WINDOW_DRAGGING = 5,  ///< the rectangle is being dragged
};

/// Commands of the view (menu 1007, toolbars 1003 and 1005).
enum : UINT {
  ID_KVVIEW_ZOOMALL = 32771,
  ID_KVVIEW_PARALLPROJ = 32774,
  ID_KVVIEW_PERSPECTPROJ = 32775,
  ID_KVVIEW_TOPVIEW = 32776,
  ID_KVVIEW_BOTTOMVIEW = 32777,
  ID_KVVIEW_LEFTVIEW = 32778,
  ID_KVVIEW_RIGHTVIEW = 32779,
  ID_KVVIEW_FRONTVIEW = 32780,
  ID_KVVIEW_BACKVIEW = 32781,
  ID_KVVIEW_ISOFRONTVIEW = 32783,
  ID_KVVIEW_ISOBACKVIEW = 32785,
  ID_KVVIEW_ZOOMRECT = 32786,
  ID_KVVIEW_NONEHAND = 32787,
  ID_KVVIEW_MOVEEYEHAND = 32793,
  ID_KVVIEW_ROTATEEYEHAND = 32794,
  ID_KVVIEW_MOVELEFTAUTO = 32795,
  ID_KVVIEW_MOVERIGHTAUTO = 32796,
  ID_KVVIEW_MOVEUPAUTO = 32797,
  ID_KVVIEW_MOVEDOWNAUTO = 32798,
  ID_KVVIEW_ROTATEXAUTO = 32799,
  ID_KVVIEW_ROTATEYAUTO = 32800,
  ID_KVVIEW_ROTATEZAUTO = 32801,
  ID_KVVIEW_ZOOMMINUSAUTO = 32803,
  ID_KVVIEW_ZOOMPLUSAUTO = 32804,
};

/// Cursors the programs supply (looked up by number; a missing one leaves the arrow).
enum : UINT {
  IDC_KVVIEW_PAN = 32738,
  IDC_KVVIEW_ZOOMWINDOW = 32739,
  IDC_KVVIEW_ZOOM = 32740,
  IDC_KVVIEW_ORBIT = 32756,
};

class SCENECORE_API CKvOpenGLView : public CView, public IViewPort {
  DECLARE_DYNCREATE(CKvOpenGLView)

 public:
  /// Names in the shared selection buffer.
  static constexpr int kSelectBufferSize = 65535;
  /// Points a busy work records at most.
  static constexpr int kMaxWorkPoints = COperStackItem_3D::kMaxPoints;
  /// Grid steps of snapping, indexed by the scene database's snap-step setting.
  static const float s_fSnapSteps[6];
  /// Limits of the field of view that the orthographic zoom keeps (degrees).
  static constexpr double kMinParallelFov = 0.01;
  static constexpr double kMaxParallelFov = 179.99;

  CKvOpenGLView();
  ~CKvOpenGLView() override;

  // ---- Hooks (virtual) -----------------------------------------------------------------------------------------
  /// Ends the current work of a deriving view; the base does nothing.
  virtual void ClearWork(int code);
  /// Pushes the current work state, makes the work current, clears the selection (unless the work is a
  /// stock object) and runs it.
  virtual void DoWork(CDtWork3D* pWork);
  /// Draws the scene database (nothing without one) in render or selection mode; `filter` is what
  /// GetHitsInRect passes through (unused by the base).
  virtual void DrawScene(UINT mode, int filter);
  /// The overlay stage, drawn after the scene with lighting and texturing off. Empty.
  virtual void DrawFromCommander();
  /// The axis triad in the lower-left corner.
  virtual void DrawAxis();
  /// The GDI stage after the buffers are swapped; receives the paint context. Empty.
  virtual void DrawDC(CDC* pDC);
  /// The box that the fit commands show, in the database's coordinates (before the display transform): the
  /// scene database's extent. A view that draws more than its database widens it.
  virtual void GetSceneExtent(OldType::CKvBox3D& box);

  void OnDraw(CDC* pDC) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  // ---- IViewPort -----------------------------------------------------------------------------------------------
  CWnd* GetWindow() override;
  void InvalidateViewPort() override;
  void UnProjectScreenPoint(int x, int y, double depth, CGeoVertex& world) override;
  void ProjectWorldPoint(const CGeoVertex& world, double& x, double& y, double& z) override;
  VIEW_PORT_VIEW_TYPE GetViewPortViewType() override;
  void GetViewPortNormal(OldType::CGeoVector& normal) override;
  int GetSnapSize() override;
  SELECT_BUFFER GetHitsInRect(const CRect& rect, int filter) override;
  CGouJian3D* GetTopObject(SELECT_BUFFER buffer) override;
  CGouJian3D* GetTopObjectByType(SELECT_BUFFER buffer, BYTE type) override;
  int IsOnAnyObject(SELECT_BUFFER buffer) override;
  float GetGridSize() override;
  void GetWorldPointAfterSnap(const GET_SNAP_IN& in, GET_SNAP_OUT& out) override;
  int ProjectScreenPointOnPlane(int x, int y, const OldType::CGeoVector& normal, double d,
                                CGeoVertex& world) override;
  int ProjectScreenPointOnLine(int x, int y, const CGeoVertex& point, const OldType::CGeoVector& direction,
                               CGeoVertex& world) override;
  void SetEditableObject(CGouJian3D* object) override;
  void SetHotObject(CGouJian3D* object) override;
  CGouJian3D* GetHotObject() override;

  /// The nearest hit among the records whose last name is a component of type `type`, or null.
  CGouJian3D* GetTopObject(SELECT_BUFFER buffer, int type);

  // ---- Drawing state -------------------------------------------------------------------------------------------
  /// Multiplies the current matrix by m (after popping the one set before); null pops the last one.
  void SetTransformMatrix(CKvMatrix44* pMatrix);
  void SetCurColor(float r, float g, float b);
  void SetLineWidth(float width);
  void SetPointWidth(float size);
  void GetUserColorPoints(float& r, float& g, float& b) const;
  void GetUserColorLines(float& r, float& g, float& b) const;
  void SetClearColor();
  C3dCamera* GetCamera() { return &m_cCamera; }
  void SetCamera(const C3dCamera& camera) { m_cCamera = camera; }
  CPlanes* GetWorkPlanes() { return m_pWorkPlanes; }
  HAND_ACTION GetHandAction() const { return m_nHandAction; }
  /// The camera's FitBounds with the box's corners. The view stays fitted when its size changes (the box
  /// taken again) until the camera is moved otherwise: a first fit made before the window got its size on
  /// screen shows the whole scene all the same, and a camera the user placed is kept through a resize.
  void FitToScene(const OldType::CKvBox3D& box);
  /// Fits the camera to what the scene draws (MeasureScene): every visible vertex and text, the texts drawn
  /// as bitmaps with their size, inside the window less the margin and centred. Without a measure (no
  /// extent, a scene of more than kMostMeasuredComponents components, or one drawing more than the
  /// feedback pass takes) FitToScene with the scene's extent (GetSceneExtent) in display
  /// coordinates. `sameScene`: the scene is known to be as the last fit measured it (a fitted view whose
  /// size changed), so that fit's measure is taken again instead of drawing the scene once more. Needs a
  /// current context.
  void FitToWholeScene(bool sameScene = false);
  /// A scene of more components than this is fitted by its extent, not measured.
  static constexpr int kMostMeasuredComponents = 5000;
  /// Draws the scene once in GL's feedback mode, in a volume round the extent `box` (display coordinates),
  /// and gives the points the camera's fit needs: the vertices that can lie outermost for the camera's
  /// direction, and each bitmap text's anchor with its size. \return false when nothing could be measured.
  bool MeasureScene(const OldType::CKvBox3D& box, std::vector<C3dCamera::FitPoint>& points);
  /// No effect.
  void ZoomRect(const CRect& from, const CRect& to);
  /// No effect.
  void DrawObject(CGouJian3D* pObject);
  /// The view's GL context (null when no pixel format could be set) and window context.
  HGLRC GetGLContext() const { return m_hRC; }
  HDC GetViewDC() const { return m_hDC; }

  // ---- Camera moves --------------------------------------------------------------------------------------------
  /// Orbits about the look-at point by half a degree per pixel; the camera's position code becomes 0.
  void RotateCamera(CSize move);
  /// Moves the look-at point and the eye by -v.
  void TranslateCamera(const OldType::CGeoVector& v);
  /// Zooms by cy (negative zooms in): the perspective focal length or the orthographic field of view.
  void ZoomCamera(CSize move);
  /// ZoomCamera with delta / -5, then paints at once.
  void MouseWheel(UINT nFlags, short zDelta, CPoint pt);

  // ---- Selection -----------------------------------------------------------------------------------------------
  /// Clears the status of every listed component and empties the list.
  void ClearSelectedList();

  // ---- Commands ------------------------------------------------------------------------------------------------
  /// Fits the camera to the whole scene (FitToWholeScene) and paints at once. A view that is not shown on
  /// screen does no GL work: it keeps the request and fits when it is next painted, unless the camera was
  /// placed otherwise in between.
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
  void OnNoneHand();
  void OnMoveEyeHand();
  void OnRotateEyeHand();
  void OnMoveLeftAuto();
  void OnMoveRightAuto();
  void OnMoveUpAuto();
  void OnMoveDownAuto();
  void OnRotateXAuto();
  void OnRotateYAuto();
  void OnRotateZAuto();
  void OnZoomPlusAuto();
  void OnZoomMinusAuto();
  void OnUpdateZoomAll(CCmdUI* pCmdUI);
  void OnUpdateParallProj(CCmdUI* pCmdUI);
  void OnUpdatePerspectProj(CCmdUI* pCmdUI);
  void OnUpdateTopView(CCmdUI* pCmdUI);
  void OnUpdateBottomView(CCmdUI* pCmdUI);
  void OnUpdateLeftView(CCmdUI* pCmdUI);
  void OnUpdateRightView(CCmdUI* pCmdUI);
  void OnUpdateFrontView(CCmdUI* pCmdUI);
  void OnUpdateBackView(CCmdUI* pCmdUI);
  void OnUpdateIsoFrontView(CCmdUI* pCmdUI);
  void OnUpdateIsoBackView(CCmdUI* pCmdUI);
  void OnUpdateNoneHand(CCmdUI* pCmdUI);
  void OnUpdateMoveEyeHand(CCmdUI* pCmdUI);
  void OnUpdateRotateEyeHand(CCmdUI* pCmdUI);

  // ---- Data ----------------------------------------------------------------------------------------------------
  HCURSOR m_hCursor = nullptr;  ///< cursor chosen by the last mouse move; a deriving view applies it
  HGLRC m_hRC = nullptr;
  HDC m_hDC = nullptr;
  BYTE m_bReleaseDC = 0;
  CClientCapture m_cCapture;  ///< the client area when a zoom-window drag started

  // Work state (see DoWork and the view stack).
  CDtWork3D* m_pCurWork = nullptr;
  UINT m_nWorkMessage = 0;  ///< private message the view posts to itself to drive the work
  int m_nWorkState = 0;     ///< 1: busy
  int m_nWorkFlags = 0;
  float m_fWorkPoints[kMaxWorkPoints][3] = {};
  short m_nWorkPointCount = 0;
  float m_fCursorPoint[3] = {0.0f, 0.0f, 0.0f};
  float m_fPointOffset[3] = {0.0f, 0.0f, 0.0f};
  BYTE m_byTypeFilter = 255;  ///< component type the work accepts, 255 for any
  std::vector<BYTE> m_aWorkBytes;
  int m_nWorkData = 0;

  std::list<COperStackItem_3D> m_lstViewStack;  ///< saved work states, the last pushed at the back
  HAND_ACTION m_nHandAction = HAND_NONE;
  CPoint m_ptDragStart{0, 0};  ///< client point of the last left press
  CPoint m_ptLast{0, 0};       ///< last mouse point seen by any mouse handler
  C3dCamera m_cCamera;
  float m_fClearColor[3] = {1.0f, 1.0f, 1.0f};
  float m_fPointSize = 5.0f;
  float m_fLineWidth = 2.0f;
  CPlanes* m_pWorkPlanes = nullptr;    ///< owned
  CKvMatrix44* m_pTransform = nullptr;  ///< matrix pushed by SetTransformMatrix; not owned
  CGouJian3DList* m_pSelectedList = nullptr;  ///< selected components (the list owned, not the components)
  /// The camera's placement as the last fit left it (eye, look-at, up, field of view, roll, projection, zoom
  /// window); empty before the first fit.
  std::vector<double> m_aFittedPose;
  /// What the last FitToWholeScene measured: the points, of this database with this many components (no
  /// points: fitted by the extent).
  std::vector<C3dCamera::FitPoint> m_aFitPoints;
  const CKvCADDataBase* m_pFitDataBase = nullptr;
  int m_nFitComponents = -1;
  /// The camera's placement when a zoom all was asked of the view while it was not shown; the next paint fits
  /// the camera if it is still so placed. Empty when no fit waits.
  std::vector<double> m_aFitWaitingPose;

 protected:
  // ---- Work stack ----------------------------------------------------------------------------------------------
  void PushViewStack();
  /// \return 0 when the stack is empty (item unchanged), else 1 with the last pushed item removed into it
  int PopViewStack(COperStackItem_3D& item);
  /// Makes the item's state current, lets the cursor follow and posts the work message with `param`.
  void SwitchState(COperStackItem_3D item, UINT param);
  /// 0 for every work.
  int IsStockObject(CDtWork3D* pWork);
  int IsBusy() const { return m_nWorkState == 1 ? 1 : 0; }
  /// Ends the current work (ClearWork with the code) and returns to no work.
  void ReSetToInitialState(int code);
  /// Falls back after the current work: the popped state's work is cleared, or the view resets.
  void RevokeCurCmd(int code);

  // ---- Capture and diagnostics ---------------------------------------------------------------------------------
  /// Renders the frame into the back buffer and reads it as blue-green-red rows (bottom row first, each
  /// padded to 4 bytes) into *ppBuffer (reallocated with new[]; the caller frees it with delete[]).
  /// \return 1, 0 without a context or viewport
  int ReadPixels(BYTE** ppBuffer, int& width, int& height, int& rowSize);
  /// Writes the view's picture as a 24-bit BMP file. \return 1, 0 when nothing could be read or written
  int ReadAndWriteToBmp(const char* path);
  /// Lists a pixel format descriptor in a text file. \return 1, 0 when the file cannot be written
  int WritePfdToTxt(const char* path, const PIXELFORMATDESCRIPTOR& pfd, int format);
  /// True when the GL extension string holds `name` as a whole word (the context must be current).
  BOOL IsExtEnable(const char* name);
  /// Writes the GL vendor, renderer, version and the extensions numbered one per line.
  int WriteExtInfoToFile(const char* path);

  /// Chooses the best pixel format of the DC and sets it. \return the result of setting it, 0 for none
  int SetWindowPixelFormat(HDC hDC);
  /// Makes the view's context current. \return false without a context
  bool MakeCurrent();
  /// Scene, overlay and triad into the back buffer (the first steps of the paint pass).
  void RenderFrame();
  /// Grid snapping of a point with step s (64-bit quotient).
  static void SnapToGrid(CGeoVertex& point, float step);
  /// Axis-locked point under the cursor.
  void GetPointAfterFixing(int x, int y, bool fixX, bool fixY, bool fixZ, const CGeoVertex& base, CGeoVertex& out);

  // ---- Messages ------------------------------------------------------------------------------------------------
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  LRESULT OnEnterSizeMove(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  /// Right button handlers share this: records the point, default processing.
  void OnRButton(CPoint point);
  /// Pan by the mouse from m_ptLast to point.
  void PanByMouse(CPoint point);
  /// A cursor by number, the arrow when the program has none.
  static HCURSOR ViewCursor(UINT id);
  void CheckPosition(CCmdUI* pCmdUI, int position);
  void PanStep(int dx, int dy);
  void TurnStep(const OldType::CGeoVector& axis);
  void StandardView(int position);
  /// The camera's placement, as m_aFittedPose holds it.
  std::vector<double> CameraPose() const;
};

/// The selection buffer every OpenGL view shares (kSelectBufferSize names).
SCENECORE_API unsigned int* GetSharedSelectBuffer();
