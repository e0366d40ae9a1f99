// The DXF window: creation with its GL area and context, display lists compiled by the DXF painter, the
// paint pass, the mouse, picking, the zoom window, the commands and the saving of pictures and drawings.

#include "scenecore/view/dxf_wnd_gl.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "scenecore/view/axis_triad.h"
#include "scenecore/view/dxf_painter_gl.h"
#include "scenecore/view/dxf_painter_option.h"
#include "scenecore/view/gl_background.h"
#include "scenecore/view/gl_color.h"
#include "scenecore/view/gl_font.h"
#include "scenecore/view/gl_pass_scope.h"
#include "scenecore/view/gl_text.h"
#include "scenecore/view/pixel_format.h"
#include "scenecore/view/progress_wnd.h"
#include "widgetry/chang.h"
#include "widgetry/dxf_model.h"
#include "widgetry/geo_vector.h"
#include "widgetry/kv_pic.h"

using OldType::CGeoVector;

namespace {

/// The selection buffer every DXF window shares.
GLuint g_dxfSelectBuffer[CDxfWndGL::kSelectBufferSize];

/// Shown once when the pixel format has no double buffer.
const char* const kNoDoubleBufferText =
    "* 显卡不支持双缓存，会造成视图闪烁,\n  建议升级显卡或显卡驱动,或者更改硬\n  件加速为完全!\n";
/// Shown when the drawing could not be written.

LPARAM PixelParam(CPoint point) { return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)); }

}  // namespace

/// The GL picture of a DXF window: a plain child whose client area becomes the GL surface. It hands its
/// paints, mouse, wheel, focus and timer messages to its DXF window, in its own coordinates.
class CDxfGLArea : public CWnd {
 public:
  // The owner is kept as a plain pointer. It creates this area in its constructor and deletes it
  // in its destructor, so it outlives the area.
  explicit CDxfGLArea(CDxfWndGL* owner) : m_pOwner(owner) {}

 protected:
  // Claims the background as erased, so GDI does not fill the area between two GL frames and make
  // it flicker.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  // The CPaintDC must be made even when PaintGL draws nothing, as during a compile: it validates
  // the update region, and without that Windows would send WM_PAINT over and over.
  void OnPaint() override {
    CPaintDC dc(this);
    m_pOwner->PaintGL(&dc);
  }
  // Points are passed on unchanged, so the owner's mouse handlers receive coordinates of the GL
  // area, whose origin lies below the toolbar. They can hand them to the camera without
  // subtracting the toolbar height.
  void OnLButtonDown(UINT f, CPoint p) override { m_pOwner->OnLButtonDown(f, p); }
  void OnLButtonUp(UINT f, CPoint p) override { m_pOwner->OnLButtonUp(f, p); }
  void OnRButtonDown(UINT f, CPoint p) override { m_pOwner->OnRButtonDown(f, p); }
  void OnRButtonUp(UINT f, CPoint p) override { m_pOwner->OnRButtonUp(f, p); }
  void OnMButtonDown(UINT f, CPoint p) override { m_pOwner->OnMButtonDown(f, p); }
  void OnMButtonUp(UINT f, CPoint p) override { m_pOwner->OnMButtonUp(f, p); }
  void OnMouseMove(UINT f, CPoint p) override { m_pOwner->OnMouseMove(f, p); }
  BOOL OnMouseWheel(UINT f, short delta, CPoint p) override { return m_pOwner->OnMouseWheel(f, delta, p); }
  void OnSetFocus(CWnd* pOldWnd) override {
    CWnd::OnSetFocus(pOldWnd);
    m_pOwner->GLAreaFocus();
  }
  // The view animation is started with this area as its window, and each tick goes on to the
  // owner, which advances the camera.
  void OnTimer(UINT_PTR id) override { m_pOwner->OnTimer(id); }

 private:
  CDxfWndGL* m_pOwner;
};

// ---- Labels ------------------------------------------------------------------------------------------------------

void DXFWND_LABEL::Release() {
  // The label owns its font. Clearing the handle afterwards makes a second Release harmless.
  if (hFont != nullptr) ::DeleteObject(hFont);
  hFont = nullptr;
  strText.Empty();
}

// Writes the text at a pixel position in the label's own font, or in a bold 16-unit font made for
// this one call when it has none. Returns false without a device context or when that font cannot
// be created; DrawLabel then stops for this paint.
bool DXFWND_LABEL::Draw(CDC* pDC, int px, int py) {
  if (pDC == nullptr) return false;
  HFONT font = hFont;
  CFont temporary;
  if (font == nullptr) {
    if (!temporary.CreateFont(16, 0, 0, 0, FW_EXTRABOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_TT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Verdana"))
      return false;
    font = static_cast<HFONT>(temporary.GetSafeHandle());
  }
  // Saving the state here lets RestoreDC put the former font back. The temporary font is then no
  // longer selected when it is deleted below, as GDI requires.
  const int saved = pDC->SaveDC();
  ::SelectObject(pDC->GetSafeHdc(), font);
  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBack);
  pDC->SetBkMode(nBkMode);
  pDC->TextOut(px, py, strText);
  pDC->RestoreDC(saved);
  temporary.DeleteObject();
  return true;
}

// ---- Window ------------------------------------------------------------------------------------------------------

int CDxfWndGL::m_nCount = 0;

BEGIN_MESSAGE_MAP(CDxfWndGL, CWnd)
  ON_COMMAND(ID_DXFWND_ZOOMALL, OnZoomAll)
  ON_COMMAND(ID_DXFWND_PARALLPROJ, OnParallProj)
  ON_COMMAND(ID_DXFWND_PERSPECTPROJ, OnPerspectProj)
  ON_COMMAND(ID_DXFWND_TOPVIEW, OnTopView)
  ON_COMMAND(ID_DXFWND_BOTTOMVIEW, OnBottomView)
  ON_COMMAND(ID_DXFWND_LEFTVIEW, OnLeftView)
  ON_COMMAND(ID_DXFWND_RIGHTVIEW, OnRightView)
  ON_COMMAND(ID_DXFWND_FRONTVIEW, OnFrontView)
  ON_COMMAND(ID_DXFWND_BACKVIEW, OnBackView)
  ON_COMMAND(ID_DXFWND_ISOFRONTVIEW, OnIsoFrontView)
  ON_COMMAND(ID_DXFWND_ISOBACKVIEW, OnIsoBackView)
  ON_COMMAND(ID_DXFWND_ZOOMRECT, OnZoomRect)
  ON_COMMAND(ID_DXFWND_SAVEDXF, OnSaveDxf)
  ON_COMMAND(ID_DXFWND_SHOWLEGEND, OnShowLegend)
  ON_COMMAND(ID_DXFWND_OPTION, OnOption)
  ON_COMMAND(ID_DXFWND_SELECT, OnSelect)
  ON_UPDATE_COMMAND_UI(ID_DXFWND_SELECT, OnUpdateSelect)
END_MESSAGE_MAP()

CDxfWndGL::CDxfWndGL() : m_pGLArea(new CDxfGLArea(this)) {
  m_hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // Counts window objects, open or not; GLAreaFocus uses the count to see whether several may be
  // competing for the GL state.
  ++m_nCount;
}

CDxfWndGL::~CDxfWndGL() {
  // The window goes first, so that OnDestroy can delete the lists and the background while the
  // context still exists. The delete that follows then meets a null pointer, or a background whose
  // window had no usable context.
  if (m_hWnd != nullptr) DestroyWindow();
  delete m_pBackGround;
  ClearLabel();
  delete m_pGLArea;
  --m_nCount;
}

// Answers null until the area has a real window, so callers use it as the test for whether the
// area can be measured, moved or painted.
CWnd* CDxfWndGL::GetGLArea() const { return m_pGLArea != nullptr && m_pGLArea->m_hWnd != nullptr ? m_pGLArea : nullptr; }

CRect CDxfWndGL::GLClientRect() const {
  CRect rect(0, 0, 0, 0);
  if (GetGLArea() != nullptr) m_pGLArea->GetClientRect(&rect);
  return rect;
}

// Asks for a double-buffered format that can draw to windows and bitmaps and sets the best match
// on the device context. Returns 0 when nothing matches or Windows refuses. Windows lets a
// window's pixel format be set only once, so this belongs to creation.
int CDxfWndGL::SetWindowPixelFormat(HDC hDC) {
  PIXELFORMATDESCRIPTOR request = scenecore::ViewPixelFormatRequest();
  request.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL |
                    PFD_SWAP_EXCHANGE;
  const int chosen = scenecore::ChooseBestPixelFormat(request, scenecore::DescribePixelFormats(hDC));
  if (chosen == 0) return 0;
  return ::SetPixelFormat(hDC, chosen, &request) ? 1 : 0;
}

// The result tells Create whether to go on, not whether GL works. Without a device context or
// pixel format it is 1 with m_hRC still null, and the window lives on without drawing. It is 0
// only when a format was set but no context could be made.
int CDxfWndGL::InitializeRC() {
  m_hDC = ::GetDC(m_pGLArea->m_hWnd);
  if (m_hDC == nullptr || !SetWindowPixelFormat(m_hDC)) return 1;  // no format: the window draws nothing
  m_hRC = wglCreateContext(m_hDC);
  if (m_hRC == nullptr) return 0;
  wglMakeCurrent(m_hDC, m_hRC);
  return 1;
}

void CDxfWndGL::ReleaseRC() {
  if (m_hRC == nullptr) return;
  // Unbinds the context only if it is this window's own, so another DXF window's current context
  // is left in place.
  if (wglGetCurrentContext() == m_hRC) wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(m_hRC);
  m_hRC = nullptr;
}

// False without a context, which is how the GL work of a window that has none gets skipped.
// Callers ask before each piece of GL work, because other windows, the progress window among them,
// may have changed the thread's current context since.
bool CDxfWndGL::MakeCurrent() { return m_hRC != nullptr && wglMakeCurrent(m_hDC, m_hRC); }

// Builds the window from the outside in: frame, GL area, context, font lists and GL state, display
// lists, toolbar, layout. The context needs the area's window, and the lists need the context.
// Returns 1 when all is done, 0 when a window or the context fails, and -1 when the toolbar fails,
// so callers must not take every non-zero result for success.
int CDxfWndGL::Create(const RECT& rect, CWnd* pParent, UINT nID) {
  m_pNotifyWnd = pParent;
  LPCTSTR wndClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
  if (!CWnd::CreateEx(WS_EX_CLIENTEDGE, wndClass, "CDxfWndGL", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, nID))
    return 0;
  CRect client;
  GetClientRect(&client);
  const int top = m_bShowToolBar ? kToolBarHeight : 0;
  // The area gets at least one pixel each way: the right edge is no less than 1 and the bottom
  // edge no less than top + 1, even if the client area is lower than the toolbar.
  if (!m_pGLArea->CreateEx(0, wndClass, nullptr, WS_CHILD | WS_VISIBLE,
                           CRect(0, top, std::max(client.Width(), 1), std::max(client.Height(), top + 1)), this,
                           kGLAreaId))
    return 0;
  if (!InitializeRC()) return 0;

  if (MakeCurrent()) {
    CFont font;
    font.CreateFont(18, 2, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
    // Detach gives up the font handle, so the local CFont does not delete it at the end of this
    // block.
    G_cGLFont.FormTxtList(CDC::FromHandle(m_hDC), static_cast<HFONT>(font.Detach()), 0);
    InitScene();
  }
  BuildListDxf();

  if (m_bShowToolBar) {
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)) return -1;
    if (!m_wndToolBar.LoadToolBar(m_bShortToolBar ? IDR_DXFWND_SHORTBAR : IDR_DXFWND_TOOLBAR)) return -1;
    m_wndToolBar.ShowWindow(SW_SHOW);
  }
  // Run by hand because the size message sent during creation came before the area, the context
  // and the toolbar existed. This call places them and sets the camera's view size.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  m_cLegend.SetGLFont(nullptr, 12, "宋体", FW_NORMAL, 0, 0);
  m_pBackGround = new CGLBackGround;
  return 1;
}

// Keeps the two pointers without copying the drawings or taking ownership. Painting replays
// compiled lists, but rebuilding, picking and saving go back to the drawings, so the caller must
// keep them alive. A null drawing changes nothing and gives 0. A null selection drawing is
// allowed; the selection list is then not compiled.
int CDxfWndGL::ImportDXF(DXF* drawing, DXF* selection) {
  if (drawing == nullptr) return 0;
  m_pDxf = drawing;
  m_pSelDxf = selection;
  BuildListDxf();
  if (MakeCurrent()) {
    // A flat drawing opens face on: seen along the axis it has no extent on (the drawing's z first).
    const float dx = m_vMax[0] - m_vMin[0], dy = m_vMax[1] - m_vMin[1], dz = m_vMax[2] - m_vMin[2];
    // An axis counts as flat relative to the largest extent, so the test does not depend on the
    // drawing's units. A sheet of 100 x 50 x 0 has dz = 0 and opens from above. A single point
    // makes flat 0 and an empty extent gives negative sizes; both keep the present rotation.
    const float flat = kFlatPart * std::max({dx, dy, dz});
    if (dx >= 0.0f && dy >= 0.0f && dz >= 0.0f && flat > 0.0f) {
      if (dz <= flat)
        m_cCamera.SetRotationAboutLookAt(-90.0, 0.0, 0.0);  // from above, y up
      else if (dx <= flat)
        m_cCamera.SetRotationAboutLookAt(0.0, 0.0, -90.0);  // from +x, z up
      else if (dy <= flat)
        m_cCamera.SetRotationAboutLookAt(0.0, 0.0, 0.0);  // from -y, z up
    }
    FitToScene();
  }
  Repaint();
  return 1;
}

// Sets the GL state that stays with the context. Lighting and blending are left off, but light 0
// and the blend function are prepared, so drawing code that wants them needs only to enable them.
void CDxfWndGL::InitScene() {
  const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
  const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  float clear[3];
  RGBToGLColor(m_crBackground, clear);
  glClearColor(clear[0], clear[1], clear[2], 0.0f);
  glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glDisable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // With LEQUAL a later primitive at the same depth still shows, so lines drawn over a face in the
  // same plane are not dropped for an equal depth.
  glDepthFunc(GL_LEQUAL);
  glClearDepth(1.0);
  PIXELFORMATDESCRIPTOR pfd{};
  const int format = ::GetPixelFormat(m_hDC);
  if (format != 0 && ::DescribePixelFormat(m_hDC, format, sizeof pfd, &pfd) != 0 && !(pfd.dwFlags & PFD_DOUBLEBUFFER))
    platform::Ui().MessageBox(kNoDoubleBufferText, "", MB_OK);
}

void CDxfWndGL::KillScene() {}

// Recompiles both lists from the drawings, the value field and the current options: list
// m_nListBase is the picture, m_nListBase + 1 the named selection geometry. It must run again
// after any of these change, since painting only replays the lists. The camera is left alone.
// Returns 1 even without a context, where nothing is compiled.
int CDxfWndGL::BuildListDxf() {
  // The names of the old selection list go with it.
  m_cPickNames.Reset();
  // A picked number is an index into the name table just emptied, so it must not survive the
  // table.
  m_nSelectID = -1;
  if (!MakeCurrent()) return 1;  // no context: nothing to compile
  if (m_bListBuilt) glDeleteLists(static_cast<GLuint>(m_nListBase), 2);
  m_nListBase = static_cast<int>(glGenLists(2));
  BeginCompile();  // from here until the lists are whole the window's paints wait

  CKvProgressWnd* progress = new CKvProgressWnd;
  CDxfPainterGL painter;
  painter.m_bUseVertexArray = m_bUseVertexArray;
  painter.m_crBackground = m_crBackground;
  if (m_pDxf != nullptr) {
    painter.m_pProgressWnd = progress;
    // DrawDxf steps the window once per entity in each pass, so both drawings count, plus one: 100
    // entities and 40 selection entities give 141.
    const int steps = m_pDxf->GetEntityCount() + (m_pSelDxf != nullptr ? m_pSelDxf->GetEntityCount() : 0) + 1;
    progress->Begin(steps, this);
    MakeCurrent();  // the progress window may have taken the current context
  }
  glNewList(static_cast<GLuint>(m_nListBase), GL_COMPILE);
  if (m_pDxf != nullptr) painter.DrawDxf(GL_RENDER, m_pDxf);
  if (m_pChang != nullptr) painter.DrawChang(GL_RENDER, m_pChang);
  glEndList();
  // The extent has to be copied before the selection pass, because DrawDxf starts by resetting it
  // and would leave the selection drawing's extent here instead.
  std::copy(painter.m_vMax, painter.m_vMax + 3, m_vMax);
  std::copy(painter.m_vMin, painter.m_vMin + 3, m_vMin);

  if (m_pSelDxf != nullptr) {
    // The name table is set after the picture is compiled, so only the selection pass enters
    // entities in it. It is a member because the compiled names refer to it for as long as the
    // list is used.
    painter.m_pPickNames = &m_cPickNames;
    glNewList(static_cast<GLuint>(m_nListBase + 1), GL_COMPILE);
    glInitNames();
    // Names can only be loaded on a name stack that is not empty, so the base name is pushed
    // first. It also marks geometry that gets no name of its own.
    glPushName(CKvPickNames::kBaseName);
    painter.DrawDxf(GL_SELECT, m_pSelDxf);
    glEndList();
  }
  delete progress;
  MakeCurrent();
  m_bListBuilt = 1;
  EndCompile();
  return 1;
}

// Showing progress can let paint messages through while a list is open. Until EndCompile, PaintGL
// therefore only notes that a paint was wanted; its GL calls would otherwise be recorded into the
// list.
void CDxfWndGL::BeginCompile() {
  m_bCompiling = 1;
  m_bPaintDeferred = 0;
}

void CDxfWndGL::EndCompile() {
  m_bCompiling = 0;
  // Any number of paints put off during the compile become one. Invalidate queues it, so it runs
  // later from the message loop and not inside BuildListDxf.
  if (m_bPaintDeferred && GetGLArea() != nullptr) m_pGLArea->Invalidate(FALSE);
  m_bPaintDeferred = 0;
}

void CDxfWndGL::DrawExtentBox(const float* vMin, const float* vMax) {
  glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
  glEnable(GL_LINE_STIPPLE);
  // The pattern's bits alternate and the factor repeats each one three times, which gives dashes
  // of three pixels with gaps of three.
  glLineStipple(3, 0xAAAA);
  glLineWidth(2.0f);
  glColor3f(0.5f, 0.5f, 0.5f);
  const float x[2] = {vMin[0], vMax[0]}, y[2] = {vMin[1], vMax[1]}, z[2] = {vMin[2], vMax[2]};
  glBegin(GL_LINES);
  // Each pair (a, b) picks one of the four parallel edges in each of the three directions, so four
  // passes give 4 x 3 = 12 edges.
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      glVertex3f(x[0], y[a], z[b]), glVertex3f(x[1], y[a], z[b]);  // along x
      glVertex3f(x[a], y[0], z[b]), glVertex3f(x[a], y[1], z[b]);  // along y
      glVertex3f(x[a], y[b], z[0]), glVertex3f(x[a], y[b], z[1]);  // along z
    }
  glEnd();
  glPopAttrib();
}

// Replays what BuildListDxf compiled. In selection mode without a selection drawing it falls
// through to the picture, which carries no entity names, so hits come back under the base name.
void CDxfWndGL::DrawScene(GLenum mode) {
  if (!m_bListBuilt) return;
  if (mode == GL_SELECT && m_pSelDxf != nullptr) {
    glCallList(static_cast<GLuint>(m_nListBase + 1));
    return;
  }
  const bool content = m_pDxf != nullptr || m_pChang != nullptr;
  // The box replaces the drawing only while the camera is being moved. The two zoom-window states
  // are left out because the user needs the full picture to choose from, and it is the picture
  // that gets captured.
  if (G_cPainterGLOption.m_bSimplifyOnMove && m_nMouseAction != DXFWND_ACTION_NONE &&
      m_nMouseAction != DXFWND_ACTION_ZOOMWINDOW_DRAG && m_nMouseAction != DXFWND_ACTION_ZOOMWINDOW_ARMED) {
    if (content) DrawExtentBox(m_vMin, m_vMax);
    return;
  }
  if (content) glCallList(static_cast<GLuint>(m_nListBase));
}

void CDxfWndGL::FitToScene() {
  // An empty extent (nothing drawn) leaves the camera where it is.
  if (m_vMin[0] > m_vMax[0] || m_vMin[1] > m_vMax[1] || m_vMin[2] > m_vMax[2]) return;
  m_cCamera.FitBounds(m_vMin[0], m_vMin[1], m_vMin[2], m_vMax[0], m_vMax[1], m_vMax[2]);
}

void CDxfWndGL::MouseWheel(UINT, short zDelta, CPoint) {
  // The sign is turned so that rolling forward enlarges: one notch of 120 becomes -12, and
  // ZoomCamera narrows the view for negative values.
  ZoomCamera(CSize(0, zDelta / -10));
  Repaint();
}

// ---- Paint -------------------------------------------------------------------------------------------------------

void CDxfWndGL::Repaint() {
  // Sent, not posted, so the picture is drawn before this returns and keeps up with a drag. It
  // works without an invalid region because the GL picture goes to m_hDC and not to the paint's
  // clipped device context.
  if (GetGLArea() != nullptr) m_pGLArea->SendMessage(WM_PAINT);
}

void CDxfWndGL::OnPaint() {
  CPaintDC dc(this);  // the window itself is covered by the toolbar and the GL area
}

BOOL CDxfWndGL::OnEraseBkgnd(CDC*) { return TRUE; }

// Draws one frame: background, scene, legend and axes into the back buffer, then the swap, then
// the GDI labels. While a zoom window is dragged the captured picture is shown instead and the
// scene is not rendered. The parent hears of the paint at the end, but not when the paint was put
// off or the window is suspended.
void CDxfWndGL::PaintGL(CDC* pDC) {
  if (m_bCompiling) {
    m_bPaintDeferred = 1;
    return;
  }
  if (m_pPicture != nullptr) m_pPicture->Draw(pDC, 0, 0, 0, 0, 1.0);
  if (m_nMouseAction == DXFWND_ACTION_SUSPENDED) return;
  CRect client = GLClientRect();
  if (m_nMouseAction == DXFWND_ACTION_ZOOMWINDOW_DRAG) {
    CRect source(client);
    m_cCapture.Paint(m_hDC, nullptr, &client, &source);
  } else if (MakeCurrent()) {
    CGLPassScope pass;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_cCamera.PositionCamera();
    // The background comes before the scene, with its depth set to a thousand times the camera's
    // far distance.
    if (m_bShowBackGround && m_pBackGround != nullptr) {
      m_pBackGround->SetDepth(static_cast<float>(m_cCamera.m_dFar * 1000.0));
      m_pBackGround->Display();
    }
    DrawScene(GL_RENDER);
    if (m_bShowLegend) m_cLegend.DrawMe(0, kToolBarHeight, client.Width(), client.Height());
    DrawAxis();
    glFinish();
    ::SwapBuffers(m_hDC);
    // The labels are written with GDI straight onto the window, so they must follow the swap,
    // which would otherwise cover them with the new frame.
    DrawLabel(CDC::FromHandle(m_hDC));
  }
  if (m_nMouseAction == DXFWND_ACTION_ZOOMWINDOW_DRAG) {
    CDC* dc = CDC::FromHandle(m_hDC);
    // The rectangle inverts the pixels under it, so it shows on any colour. No old rectangle has
    // to be wiped out, since the capture was painted afresh above. The null brush keeps the inside
    // from being inverted too.
    const int oldMode = dc->SetROP2(R2_NOT);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(m_ptDown.x, m_ptDown.y, m_ptLast.x, m_ptLast.y);
    if (oldBrush != nullptr) dc->SelectObject(static_cast<CBrush*>(oldBrush));
    dc->SetROP2(oldMode);
  }
  NotifyPaint();
}

void CDxfWndGL::DrawAxis() {
  const CRect client = GLClientRect();
  double pitch = 0, roll = 0, yaw = 0;
  m_cCamera.GetRotationAboutLookAt(&pitch, &roll, &yaw);
  const float yellow[3] = {1.0f, 1.0f, 0.0f};
  // The angles are read as pitch, roll, yaw but passed on as pitch, yaw, roll; keep the two orders
  // apart when changing either call.
  DrawAxisTriad(client.Width(), client.Height(), pitch, yaw, roll, yellow, 0, false);
}

// The label belongs to the window until ClearLabel or the destructor frees it. Null text is stored
// as an empty string. Nothing is repainted here, so the label appears with the next paint.
void CDxfWndGL::AddLabel(float x, float y, float z, const char* text) {
  auto* label = new DXFWND_LABEL;
  label->strText = text != nullptr ? text : "";
  label->x = x, label->y = y, label->z = z;
  m_aLabel.push_back(label);
}

void CDxfWndGL::ClearLabel() {
  for (DXFWND_LABEL* label : m_aLabel) {
    label->Release();
    delete label;
  }
  m_aLabel.clear();
}

void CDxfWndGL::DrawLabel(CDC* pDC) {
  for (DXFWND_LABEL* label : m_aLabel) {
    double sx = 0, sy = 0, depth = 0;
    // Labels are projected anew in each paint, so they follow the camera. The depth is not used,
    // so geometry in front does not hide a label.
    m_cCamera.GetScreenCoord(label->x, label->y, label->z, sx, sy, depth);
    if (!label->Draw(pDC, static_cast<int>(sx), static_cast<int>(sy))) return;  // no font: no labels this time
  }
}

// ---- Notification ------------------------------------------------------------------------------------------------

void CDxfWndGL::Notify(WPARAM code, CPoint point) {
  // SendMessage runs the parent's handler before returning, so the handler sees the window's state
  // as it is at the call. Without a parent window the notice is dropped.
  if (m_pNotifyWnd != nullptr && m_pNotifyWnd->m_hWnd != nullptr)
    m_pNotifyWnd->SendMessage(WM_DXFWND_NOTIFY, code, PixelParam(point));
}

void CDxfWndGL::NotifyPaint() {
  if (m_pNotifyWnd != nullptr && m_pNotifyWnd->m_hWnd != nullptr)
    m_pNotifyWnd->SendMessage(WM_DXFWND_NOTIFY, DXFWND_NOTIFY_PAINT, 0);
}

// ---- Picking -----------------------------------------------------------------------------------------------------

SELECT_BUFFER_DXFWND CDxfWndGL::GetHitsInRect(const CRect& rect, int) {
  SELECT_BUFFER_DXFWND result{0, g_dxfSelectBuffer};
  std::memset(g_dxfSelectBuffer, 0, sizeof g_dxfSelectBuffer);
  if (!MakeCurrent()) return result;
  CGLPassScope pass;
  // GL wants the buffer named before selection mode is entered.
  glSelectBuffer(kSelectBufferSize, g_dxfSelectBuffer);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(CKvPickNames::kBaseName);
  const double cx = (rect.left + rect.right) / 2.0;
  // GL counts rows from the bottom and the mouse from the top: in a viewport 600 high, a rectangle
  // from row 95 to 105 has its centre at 600 - 100 = 500.
  const double cy = viewport[3] - (rect.top + rect.bottom) / 2.0;
  glLoadIdentity();
  // The pick matrix has to stand to the left of the projection, so it is loaded first and the
  // saved projection multiplied onto it. A width or height of 0 is raised to 1.
  gluPickMatrix(cx, cy, std::max(rect.Width(), 1), std::max(rect.Height(), 1), viewport);
  glMultMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  DrawScene(GL_SELECT);
  // Leaving selection mode is what yields the hit count. GL answers a negative number when the
  // buffer overflowed, and GetTopObjectID treats that as no hit.
  result.nHits = glRenderMode(GL_RENDER);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return result;
}

// Finds the name of the nearest hit. A record holds the name count, the smallest and largest
// depth, then the names from the bottom of the stack up. For 2, 100, 200, 7, 9 the depth is 100,
// the name is element 2 + 2 = 4, which is 9, and the next record starts 5 further on. At equal
// depth the earlier record wins; without a named hit the result is -1.
int CDxfWndGL::GetTopObjectID(SELECT_BUFFER_DXFWND buffer) {
  if (buffer.pBuffer == nullptr || buffer.nHits <= 0) return -1;
  int at = 0;
  bool found = false;
  GLuint nearest = 0, name = CKvPickNames::kBaseName;
  for (int hit = 0; hit < buffer.nHits; ++hit) {
    if (at + 3 > kSelectBufferSize) break;
    const int count = static_cast<int>(buffer.pBuffer[at]);
    const GLuint minDepth = buffer.pBuffer[at + 1];
    // Stops at a record that would run past the buffer, so neither the name below nor the step to
    // the next record reads outside it.
    if (count < 0 || at + 3 + count > kSelectBufferSize) break;
    if (count > 0 && (!found || minDepth < nearest)) {
      nearest = minDepth;
      name = buffer.pBuffer[at + 2 + count];
      found = true;
    }
    at += 3 + count;
  }
  return found ? static_cast<int>(name) : -1;
}

// Turns the last pick into its entity, or null when nothing is picked. The pointer is good until
// the next BuildListDxf, which empties the table, and for as long as the caller keeps the
// selection drawing.
ACAD_ENTITY* CDxfWndGL::GetSelectedEntity() const {
  if (m_nSelectID < 0) return nullptr;
  return static_cast<ACAD_ENTITY*>(m_cPickNames.ObjectOf(static_cast<GLuint>(m_nSelectID)));
}

// ---- Camera ------------------------------------------------------------------------------------------------------

void CDxfWndGL::SetProjectMode(int mode) {
  if (mode == GLWND_PERSPECTIVE || mode == GLWND_ORTHOGRAPHIC) {
    m_cCamera.m_bPerspective = mode == GLWND_PERSPECTIVE ? 1 : 0;
    if (MakeCurrent()) m_cCamera.ResetView(0, 0);
  }
  Repaint();
}

void CDxfWndGL::SetCameraPos(int position) {
  if (GetGLArea() != nullptr) m_cCamera.StartAnimatePosition(m_pGLArea, position);
}

void CDxfWndGL::RotateCamera(CSize move) {
  double pitch = 0, roll = 0, yaw = 0;
  m_cCamera.GetRotationAboutEye(&pitch, &roll, &yaw);
  // The move is last position minus new one, so dragging 10 pixels to the right gives cx = -10 and
  // raises the yaw by 10 times the factor.
  m_cCamera.SetRotationAboutLookAt(pitch + m_fRotateFactor * move.cy, roll, yaw - m_fRotateFactor * move.cx);
  m_cCamera.m_nCurPosition = 0;
}

// Eye and look-at point shift together by -v, which keeps direction and distance, so the drawing
// appears to move by v. The camera is moved even without a context; then only the GL matrix is
// left alone.
void CDxfWndGL::TranslateCamera(const CGeoVector& v) {
  m_cCamera.m_vLookAt = m_cCamera.m_vLookAt - v;
  m_cCamera.m_vEye = m_cCamera.m_vEye - v;
  if (!MakeCurrent()) return;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  m_cCamera.PositionCamera();
}

// Zooms by move.cy alone. The step is a share of the present value, so zooming feels even at any
// scale: with a step factor of 0.01, n = -12 would turn 100 into 100 - 12 x 0.01 x 50 = 94.
// Perspective changes the focal length, held between 1 and the far distance; parallel projection
// changes the field of view.
void CDxfWndGL::ZoomCamera(CSize move) {
  const int n = move.cy;
  if (m_cCamera.m_bPerspective) {
    const double f = m_cCamera.GetFocalLength();
    const double g = std::min(std::max(f + n * m_fZoomStep * (f / 2.0), 1.0), m_cCamera.m_dFar);
    m_cCamera.SetFocalLength(g, 1);
    return;
  }
  // The field of view stays strictly inside 0 to 180 degrees: at 0 no zoom step could bring the picture
  // back, at 180 the volume would be infinite.
  const double v = m_cCamera.m_dFieldOfView;
  m_cCamera.m_dFieldOfView = std::clamp(v + n * m_fZoomStep * (v / 2.0), kMinParallelFov, kMaxParallelFov);
  if (MakeCurrent()) m_cCamera.ResetView(0, 0);
}

// ---- Mouse -------------------------------------------------------------------------------------------------------

HCURSOR CDxfWndGL::ZoomCursor() {
  HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_DXFWND_ZOOMWINDOW));
  return cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_ARROW);
}

// Decides what the left drag will do: draw a zoom window if one is armed, nothing in selection
// mode, otherwise turn the camera. A click also wakes a suspended window. The pick is made before
// the parent is told, so its handler can already ask for the selected entity.
void CDxfWndGL::OnLButtonDown(UINT, CPoint point) {
  if (m_nMouseAction == DXFWND_ACTION_SUSPENDED) m_nMouseAction = DXFWND_ACTION_NONE;
  if (m_bSelect)
    m_nSelectID = GetTopObjectID(GetHitsInRect(
        CRect(point.x - kPickHalfSize, point.y - kPickHalfSize, point.x + kPickHalfSize, point.y + kPickHalfSize), 1));
  if (m_nMouseAction == DXFWND_ACTION_ZOOMWINDOW_ARMED) {
    // The picture is captured while the window still renders it; then the drag shows the capture.
    m_cCapture.Capture(m_hDC, GLClientRect());
    m_nMouseAction = DXFWND_ACTION_ZOOMWINDOW_DRAG;
    ::SetCursor(ZoomCursor());
  } else {
    m_nMouseAction = m_bSelect ? DXFWND_ACTION_NONE : DXFWND_ACTION_TURN;
  }
  m_ptDown = m_ptLast = point;
  if (GetGLArea() != nullptr) {
    // With the mouse captured, the area still gets the moves and the release when the pointer
    // leaves it, so a drag cannot be left hanging.
    m_pGLArea->SetCapture();
    m_pGLArea->SetFocus();
  }
  Notify(DXFWND_NOTIFY_LBUTTONDOWN, point);
}

void CDxfWndGL::OnLButtonUp(UINT, CPoint point) {
  if (m_nMouseAction == DXFWND_ACTION_ZOOMWINDOW_DRAG) {
    CRect rect(m_ptDown, point);
    // A drag up or to the left gives a reversed rectangle: from (200,150) to (50,40) it becomes
    // 50, 40, 200, 150, so the size test below works for every direction.
    rect.NormalizeRect();
    // A release without a dragged area zooms nothing: a zoom window of no size would show nothing.
    if (rect.Width() > 0 && rect.Height() > 0 && MakeCurrent()) {
      m_cCamera.ZoomWindow(rect);
      m_cCamera.m_bResetClipPlanes = 1;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  }
  m_ptLast = point;
  // Cleared before the repaint, so PaintGL renders the full scene again and not the capture or the
  // simplified box.
  m_nMouseAction = DXFWND_ACTION_NONE;
  Repaint();
  ::ReleaseCapture();
  Notify(DXFWND_NOTIFY_LBUTTONUP, point);
}

// Starts a zoom drag. Replacing the action also cancels a zoom window that was armed or being
// drawn, so its cursor is taken back.
void CDxfWndGL::OnRButtonDown(UINT, CPoint point) {
  if (m_nMouseAction == DXFWND_ACTION_ZOOMWINDOW_DRAG || m_nMouseAction == DXFWND_ACTION_ZOOMWINDOW_ARMED)
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_ptLast = point;
  m_nMouseAction = DXFWND_ACTION_ZOOM;
  if (GetGLArea() != nullptr) m_pGLArea->SetCapture();
  Notify(DXFWND_NOTIFY_RBUTTONDOWN, point);
}

void CDxfWndGL::OnRButtonUp(UINT, CPoint point) {
  m_ptLast = point;
  m_nMouseAction = DXFWND_ACTION_NONE;
  ::ReleaseCapture();
  Repaint();
  Notify(DXFWND_NOTIFY_RBUTTONUP, point);
}

// Starts a pan and, like the right button, cancels a pending zoom window. Middle-button presses
// and releases are not reported to the parent.
void CDxfWndGL::OnMButtonDown(UINT, CPoint point) {
  if (m_nMouseAction == DXFWND_ACTION_ZOOMWINDOW_DRAG || m_nMouseAction == DXFWND_ACTION_ZOOMWINDOW_ARMED)
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_ptLast = point;
  m_nMouseAction = DXFWND_ACTION_PAN;
  if (GetGLArea() != nullptr) m_pGLArea->SetCapture();
}

void CDxfWndGL::OnMButtonUp(UINT, CPoint point) {
  m_ptLast = point;
  m_nMouseAction = DXFWND_ACTION_NONE;
  ::ReleaseCapture();
  Repaint();
}

void CDxfWndGL::OnMouseMove(UINT, CPoint point) {
  ::SetCursor(m_hCursor);
  if (m_ptLast.x < 0 || m_ptLast.y < 0) return;
  // Differences run from the new position back to the last one, so a move to the right or down is
  // negative; RotateCamera and ZoomCamera rely on this sign.
  const int dx = m_ptLast.x - point.x, dy = m_ptLast.y - point.y;
  switch (m_nMouseAction) {
    case DXFWND_ACTION_TURN:
      RotateCamera(CSize(dx, dy));
      Repaint();
      break;
    // Both mouse positions are turned into world points with the same depth value, and their
    // difference moves the camera, so the drawing follows the pointer.
    case DXFWND_ACTION_PAN: {
      CGeoVector from, to;
      m_cCamera.GetWorldCoord(m_ptLast.x, m_ptLast.y, 0.0, from);
      m_cCamera.GetWorldCoord(point.x, point.y, 0.0, to);
      TranslateCamera(CGeoVector(to - from));
      Repaint();
      break;
    }
    case DXFWND_ACTION_ZOOM:
      // ZoomCamera uses the vertical part only. Dragging down gives a negative value and so
      // enlarges.
      ZoomCamera(CSize(static_cast<int>(dx * m_fDragZoomFactor), static_cast<int>(dy * m_fDragZoomFactor)));
      Repaint();
      break;
    case DXFWND_ACTION_ZOOMWINDOW_DRAG:
      ::SetCursor(ZoomCursor());
      Repaint();  // the rectangle reaches the previous mouse position
      break;
    default:
      break;
  }
  // Updated on each handled move, so the next step covers just the distance since this one.
  m_ptLast = point;
  Notify(DXFWND_NOTIFY_MOUSEMOVE, point);
}

BOOL CDxfWndGL::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  MouseWheel(nFlags, zDelta, pt);
  return TRUE;
}

void CDxfWndGL::OnTimer(UINT_PTR) { m_cCamera.AnimatePosition(m_pGLArea); }

// ---- Size, focus, destroy ----------------------------------------------------------------------------------------

void CDxfWndGL::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimised window reports size 0; skipping it keeps the layout and view of the last real
  // size.
  if (cx == 0 || cy == 0 || m_hWnd == nullptr) return;
  const int top = m_bShowToolBar ? kToolBarHeight : 0;
  if (m_bShowToolBar && m_wndToolBar.m_hWnd != nullptr) m_wndToolBar.MoveWindow(0, 0, cx, kToolBarHeight);
  if (GetGLArea() != nullptr) m_pGLArea->MoveWindow(0, top, cx, std::max(cy - top, 1));
  if (!MakeCurrent()) return;
  const CRect area = GLClientRect();
  // The view takes the size of the GL area, not of the window, which includes the toolbar. The fit
  // after it means that a resize shows the whole drawing again and drops the user's zoom.
  m_cCamera.ResetView(area.Width(), area.Height());
  FitToScene();
}

void CDxfWndGL::GLAreaFocus() {
  // A single window has no other DXF window to disturb its view, so the reset is done only when at
  // least two exist.
  if (m_nCount < 2 || !MakeCurrent()) return;
  const CRect area = GLClientRect();
  m_cCamera.ResetView(area.Width(), area.Height());
}

void CDxfWndGL::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  GLAreaFocus();
}

// Handles the window's end while the child area, and with it the device context, still exists. The
// pointer and the list flag are cleared so that neither the destructor nor a late paint uses what
// is gone. The context goes last, since deleting GL objects needs it.
void CDxfWndGL::OnDestroy() {
  // The lists and the background's texture are deleted while the window's context is current.
  if (MakeCurrent()) {
    if (m_bListBuilt) glDeleteLists(static_cast<GLuint>(m_nListBase), m_nListCount);
    m_bListBuilt = 0;
    delete m_pBackGround;
    m_pBackGround = nullptr;
  }
  ReleaseRC();
  CWnd::OnDestroy();
}

// ---- Commands ----------------------------------------------------------------------------------------------------

void CDxfWndGL::OnZoomAll() {
  if (MakeCurrent()) FitToScene();
  Repaint();
}
void CDxfWndGL::OnParallProj() { SetProjectMode(GLWND_ORTHOGRAPHIC); }
void CDxfWndGL::OnPerspectProj() { SetProjectMode(GLWND_PERSPECTIVE); }
void CDxfWndGL::OnTopView() { SetCameraPos(CAMERA_TOP); }
void CDxfWndGL::OnBottomView() { SetCameraPos(CAMERA_BOTTOM); }
void CDxfWndGL::OnLeftView() { SetCameraPos(CAMERA_LEFT); }
void CDxfWndGL::OnRightView() { SetCameraPos(CAMERA_RIGHT); }
void CDxfWndGL::OnFrontView() { SetCameraPos(CAMERA_FRONT); }
void CDxfWndGL::OnBackView() { SetCameraPos(CAMERA_BACK); }
void CDxfWndGL::OnIsoFrontView() { SetCameraPos(CAMERA_ISO_FRONT); }
void CDxfWndGL::OnIsoBackView() { SetCameraPos(CAMERA_ISO_BACK); }

void CDxfWndGL::OnZoomRect() {
  // Armed before the projection changes, because SetProjectMode repaints and that picture is the
  // one the next left press captures. The window stays in perspective after the zoom.
  m_nMouseAction = DXFWND_ACTION_ZOOMWINDOW_ARMED;
  SetProjectMode(GLWND_PERSPECTIVE);  // the zoom window works in perspective only
  ::SetCursor(ZoomCursor());
}

// Saves the displayed drawing, not the selection drawing. The extension is settled after the
// dialog, and the old failure text is cleared before writing so that a message refers to this
// attempt.
void CDxfWndGL::OnSaveDxf() {
  if (m_pDxf == nullptr) return;
  CFileDialog dialog(FALSE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_SHOWHELP, "AutoCAD交换文件(*.DXF)|*.DXF||",
                     this);
  dialog.m_ofn.nFilterIndex = 1;
  if (dialog.DoModal() != IDOK) return;
  CString path = dialog.GetPathName();
  ConfirmFileExt(path, "dxf");
  // The drawing is written whole or not at all; a failure names the file and why.
  platform::ClearSaveFailure();
  if (!m_pDxf->Write_MemDxf_To_File(path))
    platform::Ui().MessageBox(platform::SaveFailureTextFor(path), "", MB_OK | MB_ICONERROR);
}

void CDxfWndGL::OnShowLegend() {
  m_bShowLegend = !m_bShowLegend;
  Repaint();
}

void CDxfWndGL::OnOption() {
  // The options are read while the lists are compiled, so they show only after a rebuild. The
  // camera is not refitted, and the user keeps the present view.
  if (G_cPainterGLOption.SetUpOptionParam() != IDOK) return;
  BuildListDxf();
  Repaint();
}

// An empty string and null differ: OnNotify answers with an empty tip for the first and passes the
// second on to the base class.
const char* CDxfWndGL::CommandTip(UINT id) {
  switch (id) {
    case ID_DXFWND_ZOOMALL: return "满屏显示";
    case ID_DXFWND_PARALLPROJ: return "正交投影";
    case ID_DXFWND_PERSPECTPROJ: return "透视投影";
    case ID_DXFWND_TOPVIEW: return "顶视";
    case ID_DXFWND_BOTTOMVIEW: return "底视";
    case ID_DXFWND_LEFTVIEW: return "左视";
    case ID_DXFWND_RIGHTVIEW: return "右视";
    case ID_DXFWND_FRONTVIEW: return "前视";
    case ID_DXFWND_BACKVIEW: return "后视";
    case ID_DXFWND_ISOFRONTVIEW: return "前等轴测";
    case ID_DXFWND_ISOBACKVIEW: return "后等轴测";
    case ID_DXFWND_ZOOMRECT: return "开窗放大";
    case ID_DXFWND_SAVEDXF:
    case ID_DXFWND_SHOWLEGEND: return "";
    case ID_DXFWND_OPTION: return "参数设置";
    case ID_DXFWND_SELECT: return "允许鼠标右击拾取图元";
    default: return nullptr;
  }
}

BOOL CDxfWndGL::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* tip = reinterpret_cast<TOOLTIPTEXT*>(lParam);
  if (tip != nullptr && tip->hdr.code == TTN_NEEDTEXT && tip->hdr.hwndFrom != nullptr &&
      tip->hdr.hwndFrom == m_wndToolBar.m_hWnd) {
    if (const char* text = CommandTip(static_cast<UINT>(tip->hdr.idFrom))) {
      std::snprintf(tip->szText, sizeof tip->szText, "%s", text);
      tip->lpszText = nullptr;
      if (pResult != nullptr) *pResult = 0;
      return TRUE;
    }
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

void CDxfWndToolBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  // The window that owns the bar handles its commands, wherever the window stands.
  if (CWnd* owner = GetParent()) UpdateButtons(owner, FALSE);
}

// Changes the checked bit alone and keeps the button's other style bits. A bar without this button
// gives a negative index and is left as it is.
void CDxfWndGL::UpdateSelectButton() {
  if (m_wndToolBar.m_hWnd == nullptr) return;
  const int index = m_wndToolBar.CommandToIndex(ID_DXFWND_SELECT);
  if (index < 0) return;
  const UINT style = m_wndToolBar.GetButtonStyle(index);
  m_wndToolBar.SetButtonStyle(index, m_bSelect ? (style | TBBS_CHECKED) : (style & ~TBBS_CHECKED));
}

// The cursor is stored as well as set, because each mouse move sets m_hCursor again. Switching
// selection off does not clear the last pick.
void CDxfWndGL::OnSelect() {
  m_bSelect = !m_bSelect;
  m_hCursor = ::LoadCursor(nullptr, m_bSelect ? IDC_UPARROW : IDC_ARROW);
  ::SetCursor(m_hCursor);
  UpdateSelectButton();
}

void CDxfWndGL::OnUpdateSelect(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bSelect ? 1 : 0); }

// Saves the pixels of the GL area as the window's device context holds them. Returns 0 when the
// capture is empty or the file cannot be written.
int CDxfWndGL::SaveToBmp(const CString& path) {
  m_cCapture.Capture(m_hDC, GLClientRect());
  if (m_cCapture.IsPaintNULL()) return 0;
  return m_cCapture.WriteDIB(path) ? 1 : 0;
}

// ---- Placement helpers -------------------------------------------------------------------------------------------

namespace {
// Finds the rectangle of a placeholder control. It is converted from screen to parent client
// coordinates, which creating and moving a child window expect. False without a parent or such a
// control.
bool ControlRect(CWnd* pParent, UINT nID, CRect& rect) {
  if (pParent == nullptr) return false;
  CWnd* control = pParent->GetDlgItem(static_cast<int>(nID));
  if (control == nullptr) return false;
  control->GetWindowRect(&rect);
  pParent->ScreenToClient(&rect);
  return true;
}
}  // namespace

// Answers 1 whether or not the window came into being, so a caller who needs to know must look at
// m_hWnd.
int CreateDxfWndGL(CWnd* pParent, CDxfWndGL* pWnd, UINT nID, int nCmdShow) {
  CRect rect;
  if (pWnd == nullptr || !ControlRect(pParent, nID, rect)) return 1;
  pWnd->Create(rect, pParent, nID);
  if (pWnd->m_hWnd != nullptr) pWnd->ShowWindow(nCmdShow);
  return 1;
}

int MoveDxfWndGL(CWnd* pParent, CDxfWndGL* pWnd, UINT nID) {
  CRect rect;
  if (pWnd == nullptr || pWnd->m_hWnd == nullptr || !ControlRect(pParent, nID, rect)) return 1;
  // The move sends a size message when the size changes, so OnSize lays out the children before
  // the repaint below.
  pWnd->MoveWindow(&rect, TRUE);
  pWnd->Repaint();
  return 1;
}
