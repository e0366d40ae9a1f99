#pragma once
// A child window with its own GL context (double buffer, RGBA, depth) inside a frame, for the view
// platform's suites. The context is current after SetUp; the window forwards its timer ticks and paints
// to hooks a test can set.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <vector>

#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/win_app.h"

class CTestGLWnd : public CWnd {
 public:
  HDC m_hDC = nullptr;
  HGLRC m_hRC = nullptr;
  std::function<void(UINT_PTR)> m_onTimer;
  std::function<void()> m_onPaint;  ///< draws the scene; the window then swaps
  int m_ticks = 0;
  int m_paints = 0;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_hDC = ::GetDC(m_hWnd);
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cDepthBits = 16;
    const int format = ChoosePixelFormat(m_hDC, &request);
    if (format == 0 || !SetPixelFormat(m_hDC, format, &request)) return -1;
    m_hRC = wglCreateContext(m_hDC);
    if (m_hRC == nullptr || !wglMakeCurrent(m_hDC, m_hRC)) return -1;
    return 0;
  }
  void OnDestroy() override {
    if (wglGetCurrentContext() == m_hRC) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_hRC);
    m_hRC = nullptr;
    CWnd::OnDestroy();
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    ++m_paints;
    if (!m_onPaint || !wglMakeCurrent(m_hDC, m_hRC)) return;
    m_onPaint();
    glFinish();
    SwapBuffers(m_hDC);
  }
  void OnTimer(UINT_PTR id) override {
    ++m_ticks;
    if (m_onTimer) m_onTimer(id);
  }
};

/// A frame holding one GL window of kWidth x kHeight client pixels, its context current.
template <int kWidth, int kHeight>
class GLWindowTest : public ::testing::Test {
 protected:
  static constexpr int W = kWidth;
  static constexpr int H = kHeight;

  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "view", WS_OVERLAPPEDWINDOW, CRect(0, 0, kWidth + 60, kHeight + 80)));
    ASSERT_TRUE(gl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), frame, 1));
    frame->ShowWindow(SW_SHOW);
    platform::ui::PumpMessages(50);
    MakeCurrent();
  }
  void TearDown() override {
    gl.m_onTimer = nullptr;
    gl.m_onPaint = nullptr;
    frame->DestroyWindow();
    platform::ui::PumpMessages(20);
  }
  void MakeCurrent() { ASSERT_TRUE(wglMakeCurrent(gl.m_hDC, gl.m_hRC)); }

  /// The back buffer's pixel at window pixel (x, y), y downward.
  void ReadPixel(int x, int y, GLubyte rgb[3]) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }
  /// Number of back-buffer pixels that differ from the clear colour (r, g, b as bytes).
  int CountNot(GLubyte r, GLubyte g, GLubyte b) {
    std::vector<GLubyte> px(static_cast<size_t>(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 3)
      if (px[i] != r || px[i + 1] != g || px[i + 2] != b) ++n;
    return n;
  }

  CFrameWnd* frame = nullptr;
  CTestGLWnd gl;
};
