#pragma once
// A child window with its own GL context (double buffer, RGBA, depth) that forwards its timer ticks and
// paints to hooks. Used by the view platform's suites and by the drawing benchmarks.

#include <GL/gl.h>

#include <functional>

#include "platform/ui/dc.h"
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
