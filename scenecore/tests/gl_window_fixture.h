#pragma once
// A child window with its own GL context (double buffer, RGBA, depth) inside a frame, for the view
// platform's suites. The context is current after SetUp; the window forwards its timer ticks and paints
// to hooks a test can set.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <vector>

#include "platform/tests/ui_waits.h"
#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/win_app.h"
#include "scenecore/tests/gl_test_window.h"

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
    platformtest::WaitForPaint(gl);
    MakeCurrent();
  }
  void TearDown() override {
    gl.m_onTimer = nullptr;
    gl.m_onPaint = nullptr;
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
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
