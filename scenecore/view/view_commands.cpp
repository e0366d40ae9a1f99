// The OpenGL view's navigation: the view commands with their update handlers, the camera moves shared by
// commands and mouse (orbit, pan, zoom), the mouse modes, the wheel, the zoom window and the timer of the
// camera's animated moves.

#include <GL/gl.h>

#include <algorithm>

#include "platform/ui/cursor.h"
#include "scenecore/components/cad_database.h"
#include "scenecore/view/matrix44.h"
#include "scenecore/view/opengl_view.h"
#include "scenecore/view/view_math.h"

using OldType::CGeoVector;

// ---- Camera moves ------------------------------------------------------------------------------------------------

void CKvOpenGLView::RotateCamera(CSize move) {
  // Adds half a unit of angle per pixel to the present rotation: a move of (10, 4) changes a1 by
  // +2 and a3 by -5. The camera then no longer stands at a standard view, so the position is
  // cleared and CheckPosition unchecks all of them.
  double a1 = 0, a2 = 0, a3 = 0;
  m_cCamera.GetRotationAboutEye(&a1, &a2, &a3);
  m_cCamera.SetRotationAboutLookAt(a1 + 0.5 * move.cy, a2, a3 - 0.5 * move.cx);
  m_cCamera.m_nCurPosition = CAMERA_NONE;
}

// Moves the eye and the look-at point by the same vector, so the viewing direction and distance
// stay the same. `v` is subtracted: it is the way the picture should move, and the camera goes the
// opposite way. The camera fields change even when no GL context can be made current.
void CKvOpenGLView::TranslateCamera(const CGeoVector& v) {
  m_cCamera.m_vLookAt = m_cCamera.m_vLookAt - v;
  m_cCamera.m_vEye = m_cCamera.m_vEye - v;
  if (!MakeCurrent()) return;
  // The modelview matrix is rebuilt right away from identity, so that the old camera transform
  // isn't combined with the new one.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  m_cCamera.PositionCamera();
}

// Only the vertical part counts; a negative value zooms in. Both projections use the factor 1 +
// 0.005 x cy, on the focal length in perspective and on the field of view in parallel projection:
// cy = -20 gives 0.9.
void CKvOpenGLView::ZoomCamera(CSize move) {
  const int cy = move.cy;
  if (m_cCamera.m_bPerspective) {
    const double f = m_cCamera.GetFocalLength();
    double g = f + cy * 0.01 * (f * 0.5);
    // The lower limit keeps the focal length positive; at 0 the factor could never bring it back.
    // The far distance is the upper limit.
    if (g < 1.0) g = 1.0;
    if (g > m_cCamera.m_dFar) g = m_cCamera.m_dFar;
    m_cCamera.SetFocalLength(g, 1);
    return;
  }
  // The field of view stays strictly inside 0 to 180 degrees: at 0 the picture would be gone for good
  // (no zoom step can leave it), at 180 the volume would be infinite.
  const double v = m_cCamera.m_dFieldOfView * (1.0 + 0.005 * cy);
  m_cCamera.m_dFieldOfView = std::clamp(v, kMinParallelFov, kMaxParallelFov);
  if (!MakeCurrent()) return;
  // The field of view is part of the projection, so the view is set up again for the present
  // client size.
  CRect client;
  GetClientRect(&client);
  m_cCamera.ResetView(client.Width(), client.Height());
}

void CKvOpenGLView::MouseWheel(UINT, short zDelta, CPoint) {
  // One wheel notch of 120 becomes -24, a factor of 0.88, so turning the wheel forward zooms in.
  // The division truncates, so deltas smaller than 5 change nothing.
  ZoomCamera(CSize(0, zDelta / -5));
  // Sent rather than invalidated, so the picture is painted before the next wheel message is
  // handled.
  SendMessage(WM_PAINT);
}

// ---- Commands ------------------------------------------------------------------------------------------------------

void CKvOpenGLView::GetSceneExtent(OldType::CKvBox3D& box) {
  // Without a database the box keeps the caller's values, so the caller must initialise it.
  if (m_pDataBase == nullptr) return;
  m_pDataBase->GetExtent(box.xmin, box.ymin, box.zmin, box.xmax, box.ymax, box.zmax);
}

void CKvOpenGLView::OnZoomAll() {
  // A view not on screen (the window hidden) would measure and paint a picture nobody sees; the fit waits
  // for its first paint, which also knows the view's size then.
  if (!IsWindowVisible()) {
    // The pose is kept only when there is a database to fit; otherwise the list is emptied, so no
    // fit stays pending.
    if (m_pDataBase != nullptr)
      m_aFitWaitingPose = CameraPose();
    else
      m_aFitWaitingPose.clear();
    return;
  }
  // A request handled on screen replaces one still waiting from when the view was hidden.
  m_aFitWaitingPose.clear();
  if (m_pDataBase != nullptr && MakeCurrent()) FitToWholeScene();
  // Painted by the event loop after the command, once with whatever else the command had painted.
  Invalidate(FALSE);
}

void CKvOpenGLView::OnUpdateZoomAll(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pDataBase != nullptr); }

void CKvOpenGLView::OnParallProj() {
  // The flag is set before ResetView, so the view is set up for the new projection. Without a GL
  // context only the flag changes.
  m_cCamera.m_bPerspective = 0;
  if (MakeCurrent()) {
    CRect client;
    GetClientRect(&client);
    m_cCamera.ResetView(client.Width(), client.Height());
  }
  Invalidate(TRUE);
}

void CKvOpenGLView::OnPerspectProj() {
  m_cCamera.m_bPerspective = 1;
  if (MakeCurrent()) {
    CRect client;
    GetClientRect(&client);
    m_cCamera.ResetView(client.Width(), client.Height());
  }
  Invalidate(TRUE);
}

void CKvOpenGLView::OnUpdateParallProj(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_cCamera.m_bPerspective == 0); }
void CKvOpenGLView::OnUpdatePerspectProj(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_cCamera.m_bPerspective != 0); }

// Starts an animated move instead of jumping: OnTimer advances it through AnimatePosition.
void CKvOpenGLView::StandardView(int position) { m_cCamera.StartAnimatePosition(this, position); }
void CKvOpenGLView::OnTopView() { StandardView(CAMERA_TOP); }
void CKvOpenGLView::OnBottomView() { StandardView(CAMERA_BOTTOM); }
void CKvOpenGLView::OnLeftView() { StandardView(CAMERA_LEFT); }
void CKvOpenGLView::OnRightView() { StandardView(CAMERA_RIGHT); }
void CKvOpenGLView::OnFrontView() { StandardView(CAMERA_FRONT); }
void CKvOpenGLView::OnBackView() { StandardView(CAMERA_BACK); }
void CKvOpenGLView::OnIsoFrontView() { StandardView(CAMERA_ISO_FRONT); }
void CKvOpenGLView::OnIsoBackView() { StandardView(CAMERA_ISO_BACK); }

void CKvOpenGLView::CheckPosition(CCmdUI* pCmdUI, int position) {
  pCmdUI->SetCheck(m_cCamera.m_nCurPosition == position);
}
void CKvOpenGLView::OnUpdateTopView(CCmdUI* pCmdUI) { CheckPosition(pCmdUI, CAMERA_TOP); }
void CKvOpenGLView::OnUpdateBottomView(CCmdUI* pCmdUI) { CheckPosition(pCmdUI, CAMERA_BOTTOM); }
void CKvOpenGLView::OnUpdateLeftView(CCmdUI* pCmdUI) { CheckPosition(pCmdUI, CAMERA_LEFT); }
void CKvOpenGLView::OnUpdateRightView(CCmdUI* pCmdUI) { CheckPosition(pCmdUI, CAMERA_RIGHT); }
void CKvOpenGLView::OnUpdateFrontView(CCmdUI* pCmdUI) { CheckPosition(pCmdUI, CAMERA_FRONT); }
void CKvOpenGLView::OnUpdateBackView(CCmdUI* pCmdUI) { CheckPosition(pCmdUI, CAMERA_BACK); }
void CKvOpenGLView::OnUpdateIsoFrontView(CCmdUI* pCmdUI) { CheckPosition(pCmdUI, CAMERA_ISO_FRONT); }
void CKvOpenGLView::OnUpdateIsoBackView(CCmdUI* pCmdUI) { CheckPosition(pCmdUI, CAMERA_ISO_BACK); }

// Zooming to a window goes through three states: armed here, dragging from the next left press in
// OnLButtonDown, and back to HAND_NONE at the release in OnLButtonUp.
void CKvOpenGLView::OnZoomRect() { m_nHandAction = HAND_ZOOM_WINDOW_ARMED; }
void CKvOpenGLView::OnNoneHand() { m_nHandAction = HAND_NONE; }
void CKvOpenGLView::OnMoveEyeHand() { m_nHandAction = HAND_PAN; }
void CKvOpenGLView::OnRotateEyeHand() { m_nHandAction = HAND_ORBIT; }
void CKvOpenGLView::OnUpdateNoneHand(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nHandAction == HAND_NONE); }
void CKvOpenGLView::OnUpdateMoveEyeHand(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nHandAction == HAND_PAN); }
void CKvOpenGLView::OnUpdateRotateEyeHand(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nHandAction == HAND_ORBIT); }

// Turns a step in pixels into a world vector by converting two points that lie that far apart;
// only their difference is used. The difference is a - b, the reverse of PanByMouse, so
// PanStep(10, 0) moves the camera to the right and the picture 10 pixels to the left.
void CKvOpenGLView::PanStep(int dx, int dy) {
  CGeoVector a, b;
  m_cCamera.GetWorldCoord(100, 100, 0.0, a);
  m_cCamera.GetWorldCoord(100 + dx, 100 + dy, 0.0, b);
  TranslateCamera(CGeoVector(a - b));
  Invalidate(TRUE);
}
void CKvOpenGLView::OnMoveLeftAuto() { PanStep(10, 0); }
void CKvOpenGLView::OnMoveRightAuto() { PanStep(-10, 0); }
void CKvOpenGLView::OnMoveUpAuto() { PanStep(0, 10); }
void CKvOpenGLView::OnMoveDownAuto() { PanStep(0, -10); }

// Turns the eye about an axis through the world origin, not through the look-at point. The
// rotation works on a copy, and SetEyePos then hands the result to the camera.
void CKvOpenGLView::TurnStep(const CGeoVector& axis) {
  CKvMatrix44 turn;
  turn.Rotate(scenecore::G_vOrigin, axis, 0.1);
  CGeoVector eye = m_cCamera.m_vEye;
  turn.ApplyMatrixToPoint(eye);
  m_cCamera.SetEyePos(eye.x, eye.y, eye.z);
  Invalidate(TRUE);
}
void CKvOpenGLView::OnRotateXAuto() { TurnStep(scenecore::G_vAxisX); }
void CKvOpenGLView::OnRotateYAuto() { TurnStep(scenecore::G_vAxisY); }
void CKvOpenGLView::OnRotateZAuto() { TurnStep(scenecore::G_vAxisZ); }

void CKvOpenGLView::OnZoomPlusAuto() {
  ZoomCamera(CSize(0, -20));
  Invalidate(TRUE);
}

void CKvOpenGLView::OnZoomMinusAuto() {
  ZoomCamera(CSize(0, 20));
  Invalidate(TRUE);
}

// ---- Mouse and timer -------------------------------------------------------------------------------------------------

HCURSOR CKvOpenGLView::ViewCursor(UINT id) {
  HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(id));
  return cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_ARROW);
}

// Both points are converted before the camera moves, so they are measured with the same view.
// Moving by b - a makes the picture follow the cursor.
void CKvOpenGLView::PanByMouse(CPoint point) {
  CGeoVector a, b;
  m_cCamera.GetWorldCoord(m_ptLast.x, m_ptLast.y, 0.0, a);
  m_cCamera.GetWorldCoord(point.x, point.y, 0.0, b);
  TranslateCamera(CGeoVector(b - a));
  Invalidate(FALSE);
}

// Each move acts on the distance from m_ptLast, which is therefore updated only after the handlers
// have used it. The left button does what the current mode says, while the middle button pans and
// the right button orbits in every mode.
void CKvOpenGLView::OnMouseMove(UINT nFlags, CPoint point) {
  m_hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  const bool left = (nFlags & MK_LBUTTON) != 0;
  switch (m_nHandAction) {
    case HAND_PAN:
      m_hCursor = ViewCursor(IDC_KVVIEW_PAN);
      if (left) PanByMouse(point);
      break;
    case HAND_ORBIT:
      m_hCursor = ViewCursor(IDC_KVVIEW_ORBIT);
      if (left) {
        RotateCamera(CSize(m_ptLast.x - point.x, m_ptLast.y - point.y));
        Invalidate(FALSE);
      }
      break;
    case HAND_ZOOM:
      m_hCursor = ViewCursor(IDC_KVVIEW_ZOOM);
      if (left) {
        // The difference is last minus current, so dragging down zooms in: 20 pixels down gives cy
        // = -20 and a factor of 0.9.
        ZoomCamera(CSize(m_ptLast.x - point.x, m_ptLast.y - point.y));
        Invalidate(FALSE);
      }
      break;
    case HAND_ZOOM_WINDOW_ARMED:
    case HAND_ZOOM_WINDOW_DRAGGING:
      ::SetCursor(ViewCursor(IDC_KVVIEW_ZOOMWINDOW));
      if (m_nHandAction == HAND_ZOOM_WINDOW_DRAGGING) {
        m_ptLast = point;  // the rectangle reaches the cursor in this paint
        SendMessage(WM_PAINT);
      }
      break;
    default:
      break;
  }
  // While a zoom window is being dragged m_ptLast already equals the point, so the middle and
  // right buttons add no movement then.
  if (nFlags & MK_MBUTTON) {
    m_hCursor = ViewCursor(IDC_KVVIEW_PAN);
    PanByMouse(point);
  }
  if (nFlags & MK_RBUTTON) {
    m_hCursor = ViewCursor(IDC_KVVIEW_ORBIT);
    RotateCamera(CSize(m_ptLast.x - point.x, m_ptLast.y - point.y));
    Invalidate(FALSE);
  }
  m_ptLast = point;
  Default();
}

BOOL CKvOpenGLView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  MouseWheel(nFlags, zDelta, pt);
  return static_cast<BOOL>(Default());
}

void CKvOpenGLView::OnLButtonDown(UINT, CPoint point) {
  // Stored at every press, but read only at the release that ends a zoom window.
  m_ptDragStart = point;
  if (m_nHandAction == HAND_ZOOM_WINDOW_ARMED) {
    // The picture is captured while the view still renders it (a capture of a GL window paints it
    // once), then the drag begins.
    CRect client;
    GetClientRect(&client);
    m_cCapture.Capture(m_hDC, client);
    m_nHandAction = HAND_ZOOM_WINDOW_DRAGGING;
    ::SetCursor(ViewCursor(IDC_KVVIEW_ZOOMWINDOW));
  }
  // While the view is busy, each left press records the cursor point plus its offset as a work
  // point. Once kMaxWorkPoints are stored, further presses add none, which keeps the index inside
  // the array.
  if (IsBusy() && m_nWorkPointCount < kMaxWorkPoints) {
    for (int i = 0; i < 3; ++i) m_fWorkPoints[m_nWorkPointCount][i] = m_fCursorPoint[i] + m_fPointOffset[i];
    ++m_nWorkPointCount;
  }
  m_ptLast = point;
  Default();
}

void CKvOpenGLView::OnLButtonUp(UINT, CPoint point) {
  if (m_nHandAction == HAND_ZOOM_WINDOW_DRAGGING) {
    CRect rect(m_ptDragStart, point);
    // The drag may go in any direction: from (300, 200) to (100, 50) the width and height would be
    // negative, and the size test below would reject the window. Normalizing gives left 100, top
    // 50, right 300, bottom 200.
    rect.NormalizeRect();
    // A release without a dragged area ends the zoom window without zooming: a zoom window of no size
    // would leave nothing to see.
    if (rect.Width() > 0 && rect.Height() > 0 && MakeCurrent()) {
      m_cCamera.ZoomWindow(rect);
      m_cCamera.m_bResetClipPlanes = 1;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // The mode is left before the paint is sent, so that this paint no longer sees a drag in
    // progress. It also ends after an empty drag, so a single click cancels the zoom window.
    m_nHandAction = HAND_NONE;
    m_ptLast = point;
    SendMessage(WM_PAINT);
  }
  m_ptLast = point;
  Default();
}

void CKvOpenGLView::OnRButton(CPoint point) {
  // Moves the reference point to the press, so the first orbit step starts from there and not from
  // an older position.
  m_ptLast = point;
  Default();
}
void CKvOpenGLView::OnRButtonDown(UINT, CPoint point) { OnRButton(point); }
void CKvOpenGLView::OnRButtonUp(UINT, CPoint point) { OnRButton(point); }

void CKvOpenGLView::OnTimer(UINT_PTR nIDEvent) {
  // The timer's id isn't checked: any timer of this window advances the camera's animation, and
  // the base class then gets the event too.
  m_cCamera.AnimatePosition(this);
  CView::OnTimer(nIDEvent);
}
