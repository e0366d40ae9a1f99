#pragma once
// Shared pieces of the OpenGL view suites: a view whose protected members the tests reach and whose GDI
// stage can be set, a small component database (two upright triangles facing the -y side, at y = -2 and
// y = +2, with hidden corner points), and helpers that set a known camera and read the screen.

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <GL/gl.h>

#include <cstring>
#include <functional>

#include "platform/core/rgb_image.h"
#include "platform/ui/dc.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/cad_database.h"
#include "scenecore/view/opengl_view.h"

/// The view with its protected members public and hooks a test can set.
class CTestView : public CKvOpenGLView {
  DECLARE_DYNCREATE(CTestView)

 public:
  std::function<void(CDC*)> m_onDrawDC;
  std::function<void(UINT)> m_beforeScene;  ///< drawn before the database in both modes
  int m_renders = 0;                         ///< GL passes in render mode

  void DrawScene(UINT mode, int filter) override {
    if (mode == GL_RENDER) ++m_renders;
    if (m_beforeScene) m_beforeScene(mode);
    CKvOpenGLView::DrawScene(mode, filter);
  }
  void DrawDC(CDC* pDC) override {
    if (m_onDrawDC) m_onDrawDC(pDC);
  }
  using CKvOpenGLView::GetPointAfterFixing;
  using CKvOpenGLView::MakeCurrent;
  using CKvOpenGLView::ReadAndWriteToBmp;
  using CKvOpenGLView::ReadPixels;
  using CKvOpenGLView::RenderFrame;
  using CKvOpenGLView::WriteExtInfoToFile;
  using CKvOpenGLView::WritePfdToTxt;
  using CKvOpenGLView::IsExtEnable;

  /// Looks from (0, -10, 0) at the origin (up +z) and renders one frame into the back buffer, so the
  /// camera's saved matrices are current.
  void LookAlongY(int perspective = 1) {
    m_cCamera.m_bPerspective = perspective;
    m_cCamera.SetLookAtPos(0.0, 0.0, 0.0);
    m_cCamera.SetEyePos(0.0, -10.0, 0.0);
    Render();
  }
  void Render() {
    ASSERT_TRUE(MakeCurrent());
    CRect client;
    GetClientRect(&client);
    m_cCamera.ResetView(client.Width(), client.Height());
    RenderFrame();
    glFinish();
  }
};

/// Two upright one-triangle meshes facing the camera of LookAlongY: `near` at y = -2 and `far` at y = +2, both over
/// the window centre, corners hidden.
struct SmallScene {
  CKvCADDataBase db;
  CGjTriMesh* near = nullptr;
  CGjTriMesh* far = nullptr;

  SmallScene() {
    near = AddTri(-2.0, 1.0);
    far = AddTri(2.0, 2.0);
    db.CalExtent();
  }
  CGjPoint3D* AddPoint(double x, double y, double z) {
    auto* p = new CGjPoint3D(&db);
    p->m_Point = CDPoint(x, y, z);
    p->m_dwGouJianID = db.GetNextID(scenecore::kTypePoint);
    p->m_byteStatus = kStatusHidden;
    db.AddGouJian(p);
    return p;
  }
  /// A mesh of one upright triangle (meshes draw their triangles filled and pick by them).
  CGjTriMesh* AddTri(double y, double size) {
    auto* t = new CGjTri3D(&db);
    t->m_pPt[0] = AddPoint(-size, y, -size);
    t->m_pPt[1] = AddPoint(size, y, -size);
    t->m_pPt[2] = AddPoint(0.0, y, size);
    t->m_dwGouJianID = db.GetNextID(kTypeTriangle);
    t->m_byteStatus = kStatusHidden;
    db.AddGouJian(t);
    auto* m = new CGjTriMesh(&db);
    m->m_aryTri.Add(t);
    m->m_dwGouJianID = db.GetNextID(kTypeTriMesh);
    db.AddGouJian(m);
    return m;
  }
};

/// What the screen shows of a window's client area.
inline platform::RgbImage ScreenPixels(CWnd* pWnd) {
  wxWindow* w = platform::ui::GetInputWindow(pWnd);
  const wxSize size = w->GetClientSize();
  wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
  {
    wxMemoryDC memory(bitmap);
    wxClientDC screen(w);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
  }
  const wxImage image = bitmap.ConvertToImage();
  platform::RgbImage out(size.GetWidth(), size.GetHeight());
  std::memcpy(out.Data(), image.GetData(), static_cast<size_t>(out.Stride()) * out.Height());
  return out;
}

/// The back buffer's pixel at window pixel (x, y) (y downward) of a view h pixels high.
inline COLORREF BackPixel(int x, int y, int h) {
  GLubyte rgb[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, h - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return RGB(rgb[0], rgb[1], rgb[2]);
}
