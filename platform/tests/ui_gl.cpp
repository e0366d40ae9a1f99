// GL contexts of windows: pixel formats, rendering that glReadPixels sees, display lists shared between the
// contexts of the process, and selection-mode picking, on Mesa under Xvfb.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <vector>

#include "platform/tests/ui_waits.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/win_app.h"

namespace {

constexpr int kSize = 64;

/// A child window with its own GL context, set up in WM_CREATE as the system's views do: the window's
/// formats are scored, the best one set, a context made current and the GL state set, all before the window
/// is first shown.
class CGLWnd : public CWnd {
 public:
  HDC m_hDC = nullptr;
  HGLRC m_hRC = nullptr;
  int m_formatCount = 0;
  int m_chosen = 0;

  void MakeCurrent() { ASSERT_TRUE(wglMakeCurrent(m_hDC, m_hRC)); }

  /// The colour of pixel (x, y) of the back buffer.
  std::array<unsigned char, 3> ReadPixel(int x, int y) {
    std::array<unsigned char, 3> rgb{};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
  }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_hDC = ::GetDC(m_hWnd);
    // Double buffer, RGBA, depth, as the views ask; the format with the fewest shortfalls wins.
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cDepthBits = 16;
    m_formatCount = DescribePixelFormat(m_hDC, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    m_chosen = ChoosePixelFormat(m_hDC, &request);
    if (m_chosen == 0 || !SetPixelFormat(m_hDC, m_chosen, &request)) return -1;
    m_hRC = wglCreateContext(m_hDC);
    if (m_hRC == nullptr || !wglMakeCurrent(m_hDC, m_hRC)) return -1;
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);  // state set before the window shows stays with the context
    glEnable(GL_DEPTH_TEST);
    return 0;
  }
  void OnDestroy() override {
    if (wglGetCurrentContext() == m_hRC) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_hRC);
    m_hRC = nullptr;
    CWnd::OnDestroy();
  }
};

void DrawTriangle() {
  glBegin(GL_TRIANGLES);
  glColor3f(1.0f, 0.0f, 0.0f);
  glVertex2f(-0.8f, -0.8f);
  glVertex2f(0.8f, -0.8f);
  glVertex2f(0.0f, 0.8f);
  glEnd();
}

void SetUpOrtho() {
  glViewport(0, 0, kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "GL", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    ASSERT_TRUE(first.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kSize, kSize), frame, 1));
    ASSERT_TRUE(second.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(100, 0, 100 + kSize, kSize), frame, 2));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(first);
    platformtest::WaitForPaint(second);
  }
  void TearDown() override {
    frame->DestroyWindow();  // deletes the frame
    platformtest::WaitForDestroyedWindows();
  }
  CFrameWnd* frame = nullptr;
  CGLWnd first;
  CGLWnd second;
};

TEST_F(GLTest, PixelFormatsDescribeTheDisplay) {
  ASSERT_GT(first.m_formatCount, 0);
  PIXELFORMATDESCRIPTOR pfd{};
  EXPECT_EQ(DescribePixelFormat(first.m_hDC, first.m_chosen, sizeof pfd, &pfd), first.m_formatCount);
  EXPECT_TRUE(pfd.dwFlags & PFD_DOUBLEBUFFER);
  EXPECT_TRUE(pfd.dwFlags & PFD_SUPPORT_OPENGL);
  EXPECT_TRUE(pfd.dwFlags & PFD_DRAW_TO_WINDOW);
  EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
  EXPECT_GE(pfd.cDepthBits, 16);
  EXPECT_GE(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits, 24);
  EXPECT_EQ(GetPixelFormat(first.m_hDC), first.m_chosen);
  // Format numbers start at 1; a window keeps the format it was given.
  EXPECT_EQ(DescribePixelFormat(first.m_hDC, 0, sizeof pfd, &pfd), 0);
  EXPECT_EQ(DescribePixelFormat(first.m_hDC, first.m_formatCount + 1, sizeof pfd, &pfd), 0);
  EXPECT_TRUE(SetPixelFormat(first.m_hDC, first.m_chosen, &pfd));
  if (first.m_formatCount > 1) {
    EXPECT_FALSE(SetPixelFormat(first.m_hDC, first.m_chosen == 1 ? 2 : 1, &pfd));
  }
  EXPECT_EQ(WindowFromDC(first.m_hDC), first.m_hWnd);
  EXPECT_EQ(::GetDC(nullptr), nullptr);
}

TEST_F(GLTest, RendersATriangleThatReadPixelsSees) {
  first.MakeCurrent();
  EXPECT_EQ(wglGetCurrentContext(), first.m_hRC);
  EXPECT_EQ(wglGetCurrentDC(), first.m_hDC);
  SetUpOrtho();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // blue, as set while the window was hidden
  DrawTriangle();
  glFinish();
  const auto centre = first.ReadPixel(kSize / 2, kSize / 2);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[2], 0);
  const auto corner = first.ReadPixel(1, kSize - 2);
  EXPECT_EQ(corner[0], 0);
  EXPECT_EQ(corner[2], 255);
  EXPECT_TRUE(SwapBuffers(first.m_hDC));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTest, AResizedWindowDrawsAtItsNewSize) {
  first.MakeCurrent();
  SetUpOrtho();
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  first.MoveWindow(0, 0, 2 * kSize, kSize + 10);  // no buffer swap in between
  ASSERT_TRUE(platformtest::WaitFor([&] {
    CRect r;
    first.GetClientRect(&r);
    return r.Width() == 2 * kSize;
  }));
  // The drawable follows the window's new size a moment later: it is cleared and read until it has.
  std::array<unsigned char, 3> far{};
  platformtest::WaitFor([&] {
    first.MakeCurrent();
    glViewport(0, 0, 2 * kSize, kSize + 10);
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    far = first.ReadPixel(2 * kSize - 2, kSize + 8);  // outside the old size
    return far[0] == 255 && far[1] == 255 && far[2] == 0;
  });
  EXPECT_EQ(far[0], 255);
  EXPECT_EQ(far[1], 255);
  EXPECT_EQ(far[2], 0);
}

TEST_F(GLTest, DisplayListsAreSharedBetweenContexts) {
  first.MakeCurrent();
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  DrawTriangle();
  glEndList();
  EXPECT_TRUE(wglShareLists(first.m_hRC, second.m_hRC));

  second.MakeCurrent();
  EXPECT_TRUE(glIsList(list));
  SetUpOrtho();
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glCallList(list);
  glFinish();
  const auto centre = second.ReadPixel(kSize / 2, kSize / 2);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  const auto corner = second.ReadPixel(1, kSize - 2);
  EXPECT_EQ(corner[1], 255);
  glDeleteLists(list, 1);
}

TEST_F(GLTest, SelectionModePickingReturnsTheNamedObject) {
  first.MakeCurrent();
  GLuint buffer[64] = {};
  glSelectBuffer(64, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0xFFFFFFFFu);  // the base name that means "nothing named"

  GLint viewport[4] = {0, 0, kSize, kSize};
  glViewport(0, 0, kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A 3-pixel pick box at the middle of the window.
  gluPickMatrix(kSize / 2.0, kSize / 2.0, 3.0, 3.0, viewport);
  glOrtho(-1, 1, -1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  glLoadName(7);
  DrawTriangle();  // covers the middle
  glLoadName(9);
  glBegin(GL_QUADS);  // a square in a corner, away from the pick box
  glVertex2f(-1.0f, 0.7f);
  glVertex2f(-0.7f, 0.7f);
  glVertex2f(-0.7f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  const GLint hits = glRenderMode(GL_RENDER);
  ASSERT_EQ(hits, 1);
  EXPECT_EQ(buffer[0], 1u);  // one name on the stack
  EXPECT_EQ(buffer[3], 7u);
}

TEST(GLContextLifetime, ContextsOfADestroyedWindowAreReleased) {
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "GL", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  CGLWnd view;
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kSize, kSize), frame, 1));
  EXPECT_EQ(wglGetCurrentContext(), view.m_hRC);  // current since WM_CREATE, before the frame was ever shown
  frame->DestroyWindow();
  EXPECT_EQ(view.m_hRC, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_FALSE(wglMakeCurrent(nullptr, reinterpret_cast<HGLRC>(&view)));  // not a context
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  platformtest::WaitForDestroyedWindows();
}

}  // namespace
