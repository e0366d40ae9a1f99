// The OpenGL view's core: creation with its pixel format and GL state, destruction, the paint pass with
// its scene, overlay and triad stages, the transform stack, captures and the diagnostic listings.

#include "scenecore/view/opengl_view.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/safe_file.h"
#include "platform/core/encoding.h"
#include "scenecore/view/axis_triad.h"
#include "platform/ui/dc.h"
#include "scenecore/components/cad_database.h"
#include "scenecore/view/gl_font.h"
#include "scenecore/view/gl_pass_scope.h"
#include "scenecore/view/gl_text.h"
#include "scenecore/view/matrix44.h"
#include "scenecore/view/pixel_format.h"
#include "scenecore/view/work_planes.h"

IMPLEMENT_DYNCREATE(CKvOpenGLView, CView)

BEGIN_MESSAGE_MAP(CKvOpenGLView, CView)
  ON_MESSAGE(WM_ENTERSIZEMOVE, OnEnterSizeMove)
  ON_MESSAGE(WM_EXITSIZEMOVE, OnEnterSizeMove)
  ON_COMMAND(ID_KVVIEW_ZOOMALL, OnZoomAll)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_ZOOMALL, OnUpdateZoomAll)
  ON_COMMAND(ID_KVVIEW_PARALLPROJ, OnParallProj)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_PARALLPROJ, OnUpdateParallProj)
  ON_COMMAND(ID_KVVIEW_PERSPECTPROJ, OnPerspectProj)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_PERSPECTPROJ, OnUpdatePerspectProj)
  ON_COMMAND(ID_KVVIEW_TOPVIEW, OnTopView)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_TOPVIEW, OnUpdateTopView)
  ON_COMMAND(ID_KVVIEW_BOTTOMVIEW, OnBottomView)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_BOTTOMVIEW, OnUpdateBottomView)
  ON_COMMAND(ID_KVVIEW_LEFTVIEW, OnLeftView)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_LEFTVIEW, OnUpdateLeftView)
  ON_COMMAND(ID_KVVIEW_RIGHTVIEW, OnRightView)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_RIGHTVIEW, OnUpdateRightView)
  ON_COMMAND(ID_KVVIEW_FRONTVIEW, OnFrontView)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_FRONTVIEW, OnUpdateFrontView)
  ON_COMMAND(ID_KVVIEW_BACKVIEW, OnBackView)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_BACKVIEW, OnUpdateBackView)
  ON_COMMAND(ID_KVVIEW_ISOFRONTVIEW, OnIsoFrontView)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_ISOFRONTVIEW, OnUpdateIsoFrontView)
  ON_COMMAND(ID_KVVIEW_ISOBACKVIEW, OnIsoBackView)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_ISOBACKVIEW, OnUpdateIsoBackView)
  ON_COMMAND(ID_KVVIEW_ZOOMRECT, OnZoomRect)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_ZOOMRECT, OnUpdateZoomAll)
  ON_COMMAND(ID_KVVIEW_NONEHAND, OnNoneHand)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_NONEHAND, OnUpdateNoneHand)
  ON_COMMAND(ID_KVVIEW_MOVEEYEHAND, OnMoveEyeHand)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_MOVEEYEHAND, OnUpdateMoveEyeHand)
  ON_COMMAND(ID_KVVIEW_ROTATEEYEHAND, OnRotateEyeHand)
  ON_UPDATE_COMMAND_UI(ID_KVVIEW_ROTATEEYEHAND, OnUpdateRotateEyeHand)
  ON_COMMAND(ID_KVVIEW_MOVELEFTAUTO, OnMoveLeftAuto)
  ON_COMMAND(ID_KVVIEW_MOVERIGHTAUTO, OnMoveRightAuto)
  ON_COMMAND(ID_KVVIEW_MOVEUPAUTO, OnMoveUpAuto)
  ON_COMMAND(ID_KVVIEW_MOVEDOWNAUTO, OnMoveDownAuto)
  ON_COMMAND(ID_KVVIEW_ROTATEXAUTO, OnRotateXAuto)
  ON_COMMAND(ID_KVVIEW_ROTATEYAUTO, OnRotateYAuto)
  ON_COMMAND(ID_KVVIEW_ROTATEZAUTO, OnRotateZAuto)
  ON_COMMAND(ID_KVVIEW_ZOOMPLUSAUTO, OnZoomPlusAuto)
  ON_COMMAND(ID_KVVIEW_ZOOMMINUSAUTO, OnZoomMinusAuto)
END_MESSAGE_MAP()

const float CKvOpenGLView::s_fSnapSteps[6] = {0.001f, 0.01f, 0.1f, 1.0f, 10.0f, 100.0f};

CKvOpenGLView::CKvOpenGLView() : m_pWorkPlanes(new CPlanes) {
  m_nWorkMessage = ::RegisterWindowMessage("Scenecore.OpenGLView.Work3D");
}

CKvOpenGLView::~CKvOpenGLView() {
  delete m_pWorkPlanes;
  delete m_pSelectedList;
}

// ---- Creation and destruction ------------------------------------------------------------------------------------

int CKvOpenGLView::SetWindowPixelFormat(HDC hDC) {
  const PIXELFORMATDESCRIPTOR request = scenecore::ViewPixelFormatRequest();
  const int chosen = scenecore::ChooseBestPixelFormat(request, scenecore::DescribePixelFormats(hDC));
  if (chosen == 0) return 0;
  return ::SetPixelFormat(hDC, chosen, &request) ? 1 : 0;
}

bool CKvOpenGLView::MakeCurrent() { return m_hRC != nullptr && wglMakeCurrent(m_hDC, m_hRC); }

int CKvOpenGLView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  m_hDC = ::GetDC(m_hWnd);
  m_bReleaseDC = 1;
  if (SetWindowPixelFormat(m_hDC)) {
    m_hRC = wglCreateContext(m_hDC);
    if (m_hRC == nullptr) return -1;
    wglMakeCurrent(m_hDC, m_hRC);
  }
  if (m_hRC == nullptr) return 0;  // no acceptable format: the view draws nothing

  const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  SetClearColor();
  glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
  glEnable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);

  // The outline font's lists are shared by every context of the process; each new view rebuilds them.
  CFont font;
  font.CreateFont(18, 2, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                  ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
  G_cGLFont.FormTxtList(CDC::FromHandle(m_hDC), static_cast<HFONT>(font.Detach()), 0);
  return 0;
}

void CKvOpenGLView::OnDestroy() {
  if (m_hRC != nullptr) {
    if (wglGetCurrentContext() != nullptr) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_hRC);
    m_hRC = nullptr;
  }
  if (m_bReleaseDC && m_hDC != nullptr) ::ReleaseDC(m_hWnd, m_hDC);
  m_bReleaseDC = 0;
  CView::OnDestroy();
}

void CKvOpenGLView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (!MakeCurrent()) return;
  m_cCamera.ResetView(cx, cy);
  // A view still as its last fit placed it is fitted again for its new size; a camera moved since stays. A
  // fit that waits for the first paint is made there.
  if (m_pDataBase != nullptr && cx > 0 && cy > 0 && m_aFitWaitingPose.empty() && !m_aFittedPose.empty() &&
      m_aFittedPose == CameraPose()) {
    FitToWholeScene(true);
    Invalidate(FALSE);
  }
}

BOOL CKvOpenGLView::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CKvOpenGLView::OnEnterSizeMove(WPARAM, LPARAM) { return 0; }

void CKvOpenGLView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  MakeCurrent();
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CKvOpenGLView::OnDraw(CDC*) {}

// ---- Drawing -----------------------------------------------------------------------------------------------------

void CKvOpenGLView::DrawScene(UINT mode, int) {
  if (m_pDataBase == nullptr) return;
  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
  m_pDataBase->DrawGL(mode);
  glPopAttrib();
}

void CKvOpenGLView::DrawFromCommander() {}

void CKvOpenGLView::DrawDC(CDC*) {}

void CKvOpenGLView::DrawAxis() {
  CRect client;
  GetClientRect(&client);
  double a1 = 0, a2 = 0, a3 = 0;
  m_cCamera.GetRotationAboutEye(&a1, &a2, &a3);
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  DrawAxisTriad(client.Width(), client.Height(), a1, a3, a2, grey,
                GL_POINT_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT, true);
}

void CKvOpenGLView::RenderFrame() {
  CGLPassScope pass;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  m_cCamera.PositionCamera();
  DrawScene(GL_RENDER, 0);

  glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_POINT_SMOOTH);
  glLineWidth(m_fLineWidth);
  glPointSize(m_fPointSize);
  DrawFromCommander();
  glPopAttrib();

  DrawAxis();
}

void CKvOpenGLView::OnPaint() {
  CPaintDC dc(this);
  if (m_nHandAction == HAND_ZOOM_WINDOW_DRAGGING) {
    CRect client;
    GetClientRect(&client);
    CRect source(client);
    m_cCapture.Paint(m_hDC, nullptr, &client, &source);
    CDC* pDC = CDC::FromHandle(m_hDC);
    const int oldMode = pDC->SetROP2(R2_NOT);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(m_ptDragStart.x, m_ptDragStart.y, m_ptLast.x, m_ptLast.y);
    if (oldBrush != nullptr) pDC->SelectObject(static_cast<CBrush*>(oldBrush));
    pDC->SetROP2(oldMode);
    return;
  }
  if (!MakeCurrent()) return;
  if (!m_aFitWaitingPose.empty()) {
    // A zoom all asked for while the view was not shown, the camera not placed otherwise since.
    const bool placed = m_aFitWaitingPose == CameraPose();
    m_aFitWaitingPose.clear();
    if (placed && m_pDataBase != nullptr) FitToWholeScene();
  }
  RenderFrame();
  glFlush();
  glFinish();
  ::SwapBuffers(m_hDC);
  DrawDC(&dc);
}

// ---- Drawing state -----------------------------------------------------------------------------------------------

void CKvOpenGLView::SetTransformMatrix(CKvMatrix44* pMatrix) {
  if (m_pTransform != nullptr) glPopMatrix();
  m_pTransform = pMatrix;
  if (pMatrix != nullptr) {
    glPushMatrix();
    glMultMatrixd(pMatrix->m_dData);
  }
}

void CKvOpenGLView::SetCurColor(float r, float g, float b) { glColor3f(r, g, b); }
void CKvOpenGLView::SetLineWidth(float width) { glLineWidth(width); }
void CKvOpenGLView::SetPointWidth(float size) { glPointSize(size); }

void CKvOpenGLView::GetUserColorPoints(float& r, float& g, float& b) const {
  r = m_fPointColor[0], g = m_fPointColor[1], b = m_fPointColor[2];
}

void CKvOpenGLView::GetUserColorLines(float& r, float& g, float& b) const {
  r = m_fLineColor[0], g = m_fLineColor[1], b = m_fLineColor[2];
}

void CKvOpenGLView::SetClearColor() { glClearColor(m_fClearColor[0], m_fClearColor[1], m_fClearColor[2], 1.0f); }

void CKvOpenGLView::FitToScene(const OldType::CKvBox3D& box) {
  m_cCamera.FitBounds(box.xmin, box.ymin, box.zmin, box.xmax, box.ymax, box.zmax);
  m_aFittedPose = CameraPose();
}

void CKvOpenGLView::FitToWholeScene(bool sameScene) {
  const int components = m_pDataBase != nullptr ? m_pDataBase->GetContain()->GetCount() : 0;
  const bool measured = sameScene && !m_aFitPoints.empty() && m_pFitDataBase == m_pDataBase &&
                        m_nFitComponents == components;
  if (!measured) {
    m_aFitPoints.clear();
    m_pFitDataBase = m_pDataBase;
    m_nFitComponents = components;
    OldType::CKvBox3D box;
    GetSceneExtent(box);
    box.Translate(m_dDispOffset, m_dDispScale);
    if (components > kMostMeasuredComponents || !MeasureScene(box, m_aFitPoints) || m_aFitPoints.empty()) {
      m_aFitPoints.clear();
      FitToScene(box);
      return;
    }
  }
  m_cCamera.FitPoints(m_aFitPoints);
  m_aFittedPose = CameraPose();
}

namespace {

/// The measuring volume reaches this many times the extent's half size from its centre, so that what is
/// drawn beyond a stale or short extent is still seen.
constexpr double kMeasureReach = 4.0;
/// Feedback values the measuring pass takes (4 MB, about 90,000 triangles); a scene drawing more is fitted
/// by its extent. One pass only: GL draws the whole scene even once the buffer is full, so a pass that
/// overflows costs a paint's time, and a scene that large gains little from a measure.
constexpr size_t kMostFeedback = size_t{1} << 20;

/// The vertices of a 2D convex hull of (u, v) pairs, by the monotone chain; the extreme points of a fit
/// across one axis are among them.
std::vector<size_t> HullOf(const std::vector<std::pair<double, double>>& uv) {
  std::vector<size_t> order(uv.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (order.size() < 3) return order;
  std::sort(order.begin(), order.end(), [&uv](size_t a, size_t b) { return uv[a] < uv[b]; });
  auto cross = [&uv](size_t o, size_t a, size_t b) {
    return (uv[a].first - uv[o].first) * (uv[b].second - uv[o].second) -
           (uv[a].second - uv[o].second) * (uv[b].first - uv[o].first);
  };
  std::vector<size_t> hull(2 * order.size() + 1);
  size_t k = 0;
  for (size_t i : order) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], i) <= 0.0) --k;
    hull[k++] = i;
  }
  for (size_t j = order.size() - 1, lower = k + 1; j-- > 0;) {
    const size_t i = order[j];
    while (k >= lower && cross(hull[k - 2], hull[k - 1], i) <= 0.0) --k;
    hull[k++] = i;
  }
  hull.resize(k);
  return hull;
}

}  // namespace

bool CKvOpenGLView::MeasureScene(const OldType::CKvBox3D& box, std::vector<C3dCamera::FitPoint>& points) {
  points.clear();
  if (!(box.xmin <= box.xmax && box.ymin <= box.ymax && box.zmin <= box.zmax)) return false;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] <= 0 || viewport[3] <= 0) return false;

  // The scene is drawn in feedback mode turned as the camera sees it, so that the faces it turns away are
  // left out as on screen, through an orthographic volume round the extent: the window coordinates fed back
  // map linearly onto the turned coordinates, and the turn back gives the coordinates the camera sees. Texts
  // report themselves with their size (GLTextMarks). The pass scope, made after the buffers GL and the texts
  // write to, leaves feedback mode, the hook and the matrices as they were however the drawing ends.
  std::vector<SGLTextMark> marks;
  std::vector<GLfloat> feedback(kMostFeedback);
  CGLPassScope pass;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  m_cCamera.PositionCamera();
  // Only the camera's turn, from its own frame in double precision (the viewing transform works its turn out
  // in single precision from the eye's place): what is measured then does not depend on where the eye
  // stands, so that fitting again from the fitted place measures the same points and gives the same camera
  // to rounding (a few units in the last place).
  OldType::CGeoVector right, ahead, up;
  m_cCamera.GetViewFrame(right, ahead, up);
  GLdouble m[16] = {right.x, up.x, -ahead.x, 0.0, right.y, up.y, -ahead.y, 0.0,
                    right.z, up.z, -ahead.z, 0.0, 0.0,     0.0,  0.0,       1.0};
  glLoadMatrixd(m);
  auto toEye = [&m](double x, double y, double z, int k) { return m[k] * x + m[4 + k] * y + m[8 + k] * z + m[12 + k]; };
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const double x = (i & 1) ? box.xmax : box.xmin, y = (i & 2) ? box.ymax : box.ymin, z = (i & 4) ? box.zmax : box.zmin;
    for (int k = 0; k < 3; ++k) {
      const double e = toEye(x, y, z, k);
      lo[k] = i == 0 ? e : std::min(lo[k], e);
      hi[k] = i == 0 ? e : std::max(hi[k], e);
    }
  }
  const double c[3] = {lo[0] / 2.0 + hi[0] / 2.0, lo[1] / 2.0 + hi[1] / 2.0, lo[2] / 2.0 + hi[2] / 2.0};
  double reach = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 2.0 * kMeasureReach;
  if (!std::isfinite(reach) || !std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) {
    glPopMatrix();
    return false;
  }
  if (!(reach > 0.0)) reach = 1.0;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(c[0] - reach, c[0] + reach, c[1] - reach, c[1] + reach, -(c[2] + reach), -(c[2] - reach));
  glMatrixMode(GL_MODELVIEW);
  glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
  glRenderMode(GL_FEEDBACK);
  GLTextMarks() = &marks;
  DrawScene(GL_RENDER, 0);
  GLTextMarks() = nullptr;
  const GLint values = glRenderMode(GL_RENDER);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  if (values < 0) return false;

  // Eye coordinates back to the camera's: the transform is a rotation.
  auto toWorld = [&m](double ex, double ey, double ez) {
    const double d[3] = {ex, ey, ez};
    return std::array<double, 3>{m[0] * d[0] + m[1] * d[1] + m[2] * d[2], m[4] * d[0] + m[5] * d[1] + m[6] * d[2],
                                 m[8] * d[0] + m[9] * d[1] + m[10] * d[2]};
  };
  std::vector<std::array<double, 3>> drawn;
  const double w = viewport[2], h = viewport[3];
  auto vertex = [&](const GLfloat* v) {
    drawn.push_back(toWorld(c[0] - reach + (v[0] - viewport[0]) / w * 2.0 * reach,
                            c[1] - reach + (v[1] - viewport[1]) / h * 2.0 * reach, c[2] - reach * (2.0 * v[2] - 1.0)));
  };
  for (GLint i = 0; i < values;) {
    const GLint token = static_cast<GLint>(feedback[static_cast<size_t>(i++)]);
    int count = 0;
    switch (token) {
      case GL_POINT_TOKEN: count = 1; break;
      case GL_LINE_TOKEN:
      case GL_LINE_RESET_TOKEN: count = 2; break;
      case GL_POLYGON_TOKEN: count = i < values ? static_cast<int>(feedback[static_cast<size_t>(i++)]) : 0; break;
      case GL_BITMAP_TOKEN:  // the texts are counted by their marks
      case GL_DRAW_PIXEL_TOKEN:
      case GL_COPY_PIXEL_TOKEN: i += 3; continue;
      case GL_PASS_THROUGH_TOKEN: i += 1; continue;
      default: i = values; continue;  // not a token: the rest cannot be read
    }
    for (int k = 0; k < count && i + 3 <= values; ++k, i += 3) vertex(&feedback[static_cast<size_t>(i)]);
  }

  // Only the points that can be outermost for the camera's direction are kept: the hull's vertices of the
  // points' positions across and along the line of sight, for both window axes.
  std::vector<char> keep(drawn.size(), 0);
  for (const OldType::CGeoVector* axis : {&right, &up}) {
    std::vector<std::pair<double, double>> uv(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
      const OldType::CGeoVector p(drawn[i][0], drawn[i][1], drawn[i][2]);
      uv[i] = {p * ahead, p * *axis};
    }
    for (size_t i : HullOf(uv)) keep[i] = 1;
  }
  for (size_t i = 0; i < drawn.size(); ++i)
    if (keep[i]) {
      C3dCamera::FitPoint p;
      p.x = drawn[i][0], p.y = drawn[i][1], p.z = drawn[i][2];
      points.push_back(p);
    }
  for (const SGLTextMark& mark : marks) {
    const std::array<double, 3> at = toWorld(mark.x, mark.y, mark.z);
    C3dCamera::FitPoint p;
    p.x = at[0], p.y = at[1], p.z = at[2];
    p.right = mark.width, p.above = mark.height, p.left = mark.left, p.below = mark.below;
    points.push_back(p);
  }
  return true;
}

std::vector<double> CKvOpenGLView::CameraPose() const {
  // What places the picture; the focal length and the angles are left out, as every paint derives them
  // from the eye again.
  const C3dCamera& c = m_cCamera;
  return {c.m_vEye.x,      c.m_vEye.y,      c.m_vEye.z,      c.m_vLookAt.x,   c.m_vLookAt.y,
          c.m_vLookAt.z,   c.m_vUp.x,       c.m_vUp.y,       c.m_vUp.z,       c.m_dFieldOfView,
          c.m_dRoll,       c.m_bPerspective ? 1.0 : 0.0,     c.m_dZoomWnd[0], c.m_dZoomWnd[1],
          c.m_dZoomWnd[2], c.m_dZoomWnd[3]};
}

void CKvOpenGLView::ZoomRect(const CRect&, const CRect&) {}
void CKvOpenGLView::DrawObject(CGouJian3D*) {}

// ---- Capture -------------------------------------------------------------------------------------------------------

int CKvOpenGLView::ReadPixels(BYTE** ppBuffer, int& width, int& height, int& rowSize) {
  if (ppBuffer == nullptr || !MakeCurrent()) return 0;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int w = viewport[2], h = viewport[3];
  if (w <= 0 || h <= 0) return 0;
  // With swapped buffers the back buffer's content is undefined: the frame is drawn again before reading.
  RenderFrame();
  glFinish();
  const int row = (3 * w + 3) / 4 * 4;
  delete[] *ppBuffer;
  *ppBuffer = new BYTE[static_cast<size_t>(row) * static_cast<size_t>(h)]();
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_BGR_EXT, GL_UNSIGNED_BYTE, *ppBuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  width = w, height = h, rowSize = row;
  return 1;
}

namespace {
void PutLE(std::vector<BYTE>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}
}  // namespace

int CKvOpenGLView::ReadAndWriteToBmp(const char* path) {
  BYTE* pixels = nullptr;
  int w = 0, h = 0, row = 0;
  if (!ReadPixels(&pixels, w, h, row)) {
    delete[] pixels;
    return 0;
  }
  const uint32_t imageSize = static_cast<uint32_t>(row) * static_cast<uint32_t>(h);
  std::vector<BYTE> header;
  PutLE(header, 0x4D42, 2);
  PutLE(header, imageSize + 54, 4);
  PutLE(header, 0, 4);
  PutLE(header, 54, 4);
  PutLE(header, 40, 4);
  PutLE(header, static_cast<uint32_t>(w), 4);
  PutLE(header, static_cast<uint32_t>(h), 4);
  PutLE(header, 1, 2);
  PutLE(header, 24, 2);
  for (int i = 0; i < 6; ++i) PutLE(header, 0, 4);
  // Written whole or not at all: a failed write keeps an earlier picture and records why.
  platform::SafeFileWriter out;
  int result = 0;
  if (out.Open(path)) {
    FILE* fp = out.Stream();
    const bool written = std::fwrite(header.data(), 1, header.size(), fp) == header.size() &&
                         std::fwrite(pixels, 1, imageSize, fp) == imageSize;
    if (!written) out.GiveUp();
    result = written && out.Commit() ? 1 : 0;
  }
  delete[] pixels;
  return result;
}

// ---- Diagnostics ---------------------------------------------------------------------------------------------------

int CKvOpenGLView::WritePfdToTxt(const char* path, const PIXELFORMATDESCRIPTOR& pfd, int format) {
  FILE* fp = platform::FopenGbk(path, "w");
  if (fp == nullptr) return 0;
  std::fprintf(fp, "%s\n", std::string(50, '-').c_str());
  std::fprintf(fp, "pixelformat     = %d \n", format);
  std::fprintf(fp, "PIXELFORMATDESCRIPTOR \n");
  std::fprintf(fp, "nSize           = %d \n", pfd.nSize);
  std::fprintf(fp, "nVersion        = %d \n", pfd.nVersion);
  std::fprintf(fp, "dwFlags         = %d \n", static_cast<int>(pfd.dwFlags));
  const struct {
    DWORD flag;
    const char* name;
  } flags[] = {{PFD_DRAW_TO_WINDOW, "PFD_DRAW_TO_WINDOW"},
               {PFD_DRAW_TO_BITMAP, "PFD_DRAW_TO_BITMAP"},
               {PFD_SUPPORT_GDI, "PFD_SUPPORT_GDI"},
               {PFD_SUPPORT_OPENGL, "PFD_SUPPORT_OPENGL"},
               {PFD_GENERIC_ACCELERATED, "PFD_GENERIC_ACCELERATED"},
               {PFD_GENERIC_FORMAT, "PFD_GENERIC_FORMAT"},
               {PFD_NEED_PALETTE, "PFD_NEED_PALETTE"},
               {PFD_NEED_SYSTEM_PALETTE, "PFD_NEED_SYSTEM_PALETTE"},
               {PFD_DOUBLEBUFFER, "PFD_DOUBLEBUFFER"},
               {PFD_STEREO, "PFD_STEREO"},
               {PFD_SWAP_LAYER_BUFFERS, "PFD_SWAP_LAYER_BUFFERS"},
               {PFD_DEPTH_DONTCARE, "PFD_DEPTH_DONTCARE"},
               {PFD_DOUBLEBUFFER_DONTCARE, "PFD_DOUBLEBUFFER_DONTCARE"},
               {PFD_STEREO_DONTCARE, "PFD_STEREO_DONTCARE"},
               {PFD_SWAP_COPY, "PFD_SWAP_COPY"},
               {PFD_SWAP_EXCHANGE, "PFD_SWAP_EXCHANGE"}};
  for (const auto& f : flags) std::fprintf(fp, "    %c %s\n", (pfd.dwFlags & f.flag) ? '+' : '-', f.name);
  std::fprintf(fp, pfd.iPixelType == PFD_TYPE_RGBA ? "iPixelType      = PFD_TYPE_RGBA \n"
                                                   : "iPixelType      = PFD_TYPE_COLORINDEX \n");
  const struct {
    const char* name;
    BYTE value;
  } bytes[] = {{"cColorBits", pfd.cColorBits},           {"cRedBits", pfd.cRedBits},
               {"cRedShift", pfd.cRedShift},             {"cGreenBits", pfd.cGreenBits},
               {"cGreenShift", pfd.cGreenShift},         {"cBlueBits", pfd.cBlueBits},
               {"cBlueShift", pfd.cBlueShift},           {"cAlphaBits", pfd.cAlphaBits},
               {"cAlphaShift", pfd.cAlphaShift},         {"cAccumBits", pfd.cAccumBits},
               {"cAccumRedBits", pfd.cAccumRedBits},     {"cAccumGreenBits", pfd.cAccumGreenBits},
               {"cAccumBlueBits", pfd.cAccumBlueBits},   {"cAccumAlphaBits", pfd.cAccumAlphaBits},
               {"cDepthBits", pfd.cDepthBits},           {"cStencilBits", pfd.cStencilBits},
               {"cAuxBuffers", pfd.cAuxBuffers}};
  for (const auto& b : bytes) std::fprintf(fp, "%-16s= %d \n", b.name, b.value);
  if (pfd.iLayerType == PFD_MAIN_PLANE)
    std::fprintf(fp, "iLayerType      = PFD_MAIN_PLANE \n");
  else if (pfd.iLayerType == PFD_OVERLAY_PLANE)
    std::fprintf(fp, "iLayerType      = PFD_OVERLAY_PLANE \n");
  else if (pfd.iLayerType == PFD_UNDERLAY_PLANE)
    std::fprintf(fp, "iLayerType      = PFD_UNDERLAY_PLANE \n");
  std::fprintf(fp, "bReserved       = %d \n", pfd.bReserved);
  std::fprintf(fp, "dwLayerMask     = %d \n", static_cast<int>(pfd.dwLayerMask));
  std::fprintf(fp, "dwVisibleMask   = %d \n", static_cast<int>(pfd.dwVisibleMask));
  std::fprintf(fp, "dwDamageMask    = %d \n", static_cast<int>(pfd.dwDamageMask));
  return std::fclose(fp) == 0 ? 1 : 0;
}

BOOL CKvOpenGLView::IsExtEnable(const char* name) {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr || extensions == nullptr) return FALSE;
  const size_t length = std::strlen(name);
  for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length) {
    const bool starts = p == extensions || p[-1] == ' ';
    const bool ends = p[length] == ' ' || p[length] == '\0';
    if (starts && ends) return TRUE;
  }
  return FALSE;
}

int CKvOpenGLView::WriteExtInfoToFile(const char* path) {
  FILE* fp = platform::FopenGbk(path, "w");
  if (fp == nullptr) return 0;
  auto text = [](GLenum e) {
    const char* s = reinterpret_cast<const char*>(glGetString(e));
    return s != nullptr ? s : "";
  };
  std::fprintf(fp, "%s\n%s\n%s\n\n", text(GL_VENDOR), text(GL_RENDERER), text(GL_VERSION));
  const std::string extensions = text(GL_EXTENSIONS);
  int number = 0;
  size_t start = 0;
  while (start < extensions.size()) {
    size_t end = extensions.find(' ', start);
    if (end == std::string::npos) end = extensions.size();
    if (end > start) std::fprintf(fp, "%d\t%s\n", ++number, extensions.substr(start, end - start).c_str());
    start = end + 1;
  }
  return std::fclose(fp) == 0 ? 1 : 0;
}
