// The toolkit's window classes: table defaults, in-place input ownership, the popup tip's font, the DXF
// windows' hooks, the OpenGL window's selection switch and texture names on a real GL context, and the
// picture taken from and painted on a device context.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

#include "platform/core/bmp_file.h"
#include "platform/core/rgb_image.h"
#include "platform/tests/temp_folder.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/win_app.h"
#include "widgetry/kv_pic.h"
#include "widgetry/opengl_wnd.h"
#include "widgetry/view_wnds.h"

namespace {

TEST(TableWnd, DefaultsAnswerNothingSpecial) {
  CTableWnd t;
  t.m_aSelHang.Add(3);
  t.m_aSelHang.Add(5);
  t.ClearSelHang();
  EXPECT_EQ(0, t.m_aSelHang.GetSize());
  // Zero and non-zero positions are both tried on a table with no content, so the defaults may not
  // depend on the cell existing.
  for (int hang : {0, 7}) {
    for (int lie : {0, 2}) {
      EXPECT_EQ(0, t.SetCheck(hang, lie));
      EXPECT_EQ(0, t.GetButtonID(hang, lie));
      EXPECT_EQ(0, t.GetCheckValue(hang, lie));
      EXPECT_EQ(0, t.GetHangLieTiShi_Bmp(hang, lie));
      EXPECT_EQ(0, t.IsButton(hang, lie));
      EXPECT_EQ(0, t.IsCheck(hang, lie));
      EXPECT_EQ(0, t.IsTextUnderLine(hang, lie));
      EXPECT_EQ(0, t.GetCheckImage(hang, lie, 1));
      EXPECT_TRUE(t.GetHangLieSelectList(hang, lie).IsEmpty());
    }
  }
  EXPECT_EQ(0, t.DealMenuCmdAdd());
  EXPECT_EQ(0, t.DealMenuCmdCopy(1));
  EXPECT_EQ(0, t.DealMenuCmdDel(1));
  EXPECT_EQ(0, t.DealMenuCmdIns(1));
  EXPECT_EQ(0, t.DealMenuCmdPaste(1));
  EXPECT_EQ(0, t.DealTitleClicked(1));
}

TEST(ViewWnds, HooksAndTipFont) {
  CAdvDxfWnd w;
  // The window was never created, so both hooks must manage without a window handle.
  w.ProcessMouseMove(0, CPoint(3, 4));
  EXPECT_EQ(0, w.GetCatchPointAll(CPoint(3, 4)));
  auto font = std::make_unique<CFont>();
  {
    // The inner scope destroys the tip before the font is used again. If the tip deleted the font,
    // the later call would touch freed memory and the unique_ptr would delete it a second time.
    CPopupTip tip;
    tip.SetFont(font.get());
    EXPECT_EQ(font.get(), tip.GetTipFont());
  }
  // The tip is gone; the caller's font is still the caller's.
  EXPECT_TRUE(font->CreatePointFont(90, "宋体"));
}

/// A window that counts its destruction.
class CCountedWnd : public CWnd {
 public:
  explicit CCountedWnd(int* gone) : m_gone(gone) {}
  ~CCountedWnd() override { ++*m_gone; }
  // The counter lives outside the window, so it can still be read once the window is deleted.
  int* m_gone;
};

TEST(InplaceInput, DeletesItsWindowOnlyWhenItOwnsIt) {
  CInplaceInput blank;
  EXPECT_EQ(0, blank.m_nHang);
  EXPECT_EQ(nullptr, blank.m_pInputWnd);
  EXPECT_EQ(0, blank.m_nLie);
  EXPECT_EQ(0, blank.m_nKind);
  EXPECT_EQ(0, blank.m_nCtrlID);
  EXPECT_EQ(0, blank.m_bOwnInputWnd);

  int gone = 0;
  // One heap window passes through both blocks. The first input leaves it alive; the second owns
  // it and deletes it, so the test has no delete of its own and must not use `kept` after that.
  auto* kept = new CCountedWnd(&gone);
  {
    CInplaceInput input;
    input.m_pInputWnd = kept;
    input.m_bOwnInputWnd = 0;
  }
  EXPECT_EQ(0, gone);  // not owned: alive
  {
    CInplaceInput input;
    input.m_pInputWnd = kept;
    input.m_bOwnInputWnd = 1;
  }
  EXPECT_EQ(1, gone);
  {
    CInplaceInput input;  // owning nothing
    // With the flag set but no window, the destructor has nothing to delete and must simply
    // finish.
    input.m_bOwnInputWnd = 1;
  }
}

/// The OpenGL window with a context of its own made as the views make theirs.
class CTestGlWnd : public COpenGlWnd {
 public:
  HDC m_hDC = nullptr;
  HGLRC m_hRC = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    // A result of -1 makes the window creation fail, so a failure in the base class or in any
    // OpenGL step below surfaces as a failed Create in the test.
    if (COpenGlWnd::OnCreate(cs) == -1) return -1;
    m_hDC = ::GetDC(m_hWnd);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 16;
    const int format = ChoosePixelFormat(m_hDC, &pfd);
    // The pixel format must be set on the device context before wglCreateContext can succeed, and
    // Windows lets a window's format be set only once.
    if (format == 0 || !SetPixelFormat(m_hDC, format, &pfd)) return -1;
    m_hRC = wglCreateContext(m_hDC);
    return m_hRC != nullptr && wglMakeCurrent(m_hDC, m_hRC) ? 0 : -1;
  }
  void OnDestroy() override {
    // Only this window's own context is released; one that another window has made current stays
    // current. The base class handles its part of the destruction last.
    if (wglGetCurrentContext() == m_hRC) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_hRC);
    m_hRC = nullptr;
    COpenGlWnd::OnDestroy();
  }
};

TEST(OpenGlWnd, SelectFlags) {
  COpenGlWnd w;
  EXPECT_EQ(0, w.m_bSelect);
  w.m_nSelectIndex = 4;
  w.EnableSelect();
  EXPECT_EQ(1, w.m_bSelect);
  // Enabling keeps the chosen index, while disabling resets it to -1, so a selection does not
  // survive being switched off.
  EXPECT_EQ(4, w.m_nSelectIndex);
  w.DisableSelect();
  EXPECT_EQ(0, w.m_bSelect);
  EXPECT_EQ(-1, w.m_nSelectIndex);
}

TEST(OpenGlWnd, SetTextNumTwiceDeletesOnlyItsOwnTextures) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "GL", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150)));
  CTestGlWnd gl;
  ASSERT_TRUE(gl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 64, 64), frame, 1));
  frame->ShowWindow(SW_SHOW);
  platformtest::WaitForPaint(gl);
  // OpenGL calls act on whichever context is current, so the window's own one is selected before
  // any texture name is made.
  ASSERT_TRUE(wglMakeCurrent(gl.m_hDC, gl.m_hRC));

  // A texture someone else made in the same context.
  GLuint foreign = 0;
  glGenTextures(1, &foreign);
  // glGenTextures only reserves a name. The texture exists, and glIsTexture answers true, once the
  // name has been bound for the first time.
  glBindTexture(GL_TEXTURE_2D, foreign);
  glBindTexture(GL_TEXTURE_2D, 0);
  ASSERT_TRUE(glIsTexture(foreign));

  gl.SetTextNum(3);
  ASSERT_EQ(3, gl.m_nTextNum);
  ASSERT_NE(nullptr, gl.m_pTextNames);
  // Unfilled names must be 0, because glDeleteTextures ignores 0, while a leftover value could
  // match a texture that belongs to someone else.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0u, gl.m_pTextNames[i]);  // nothing filled in yet
  // The window fills in one name of its own.
  glGenTextures(1, &gl.m_pTextNames[1]);
  glBindTexture(GL_TEXTURE_2D, gl.m_pTextNames[1]);
  glBindTexture(GL_TEXTURE_2D, 0);
  const GLuint own = gl.m_pTextNames[1];
  ASSERT_TRUE(glIsTexture(own));

  // The array now holds 0, own, 0, so resizing has to delete the middle name and start again with
  // two empty ones.
  gl.SetTextNum(2);  // deletes the window's texture and nothing else
  EXPECT_FALSE(glIsTexture(own));
  EXPECT_TRUE(glIsTexture(foreign));
  EXPECT_EQ(2, gl.m_nTextNum);
  gl.SetTextNum(2);  // a second call with unfilled names deletes nothing
  EXPECT_TRUE(glIsTexture(foreign));
  gl.SetTextNum(0);
  EXPECT_EQ(0, gl.m_nTextNum);
  EXPECT_EQ(nullptr, gl.m_pTextNames);
  // An OpenGL error stays recorded until it is read, so this one check covers the whole sequence
  // above.
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
  glDeleteTextures(1, &foreign);

  // Destroying the frame also destroys its child. `gl` is a local object, so its window and
  // context must be gone before it leaves scope.
  frame->DestroyWindow();
  platformtest::WaitForDestroyedWindows();
}

/// A memory context over a 24-bit bitmap of w x h pixels filled with `fill`.
struct MemorySurface {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  MemorySurface(int w, int h, COLORREF fill) {
    // The constructor uses EXPECT because ASSERT returns from the function, which gtest does not
    // support in constructors.
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_TRUE(bitmap.CreateBitmap(w, h, 1, 24, nullptr));
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, fill);
  }
  // A bitmap cannot be deleted while selected into a context. Putting the old one back first lets
  // the members be destroyed freely.
  ~MemorySurface() { dc.SelectObject(old); }
};

TEST(KvPic, CopyKeepsTheRectangleInMemoryAndDrawPaintsIt) {
  MemorySurface src(40, 30, RGB(0, 0, 255));
  // The red block covers x 10 to 13 and y 5 to 7. The rectangle copied below starts at (8, 4), so
  // red begins at (2, 1) in an 8 x 6 picture.
  src.dc.FillSolidRect(10, 5, 4, 3, RGB(255, 0, 0));
  CKvPic pic;
  EXPECT_EQ(0, pic.Draw(&src.dc, 0, 0, 0, 0, 1.0));  // nothing held yet
  ASSERT_EQ(1, pic.Copy(&src.dc, CRect(8, 4, 16, 10)));
  EXPECT_EQ(CKvPic::kMemory, pic.m_nKind);
  EXPECT_EQ(8, pic.m_nWidth);
  EXPECT_EQ(6, pic.m_nHeight);
  ASSERT_TRUE(pic.HasPicture());
  EXPECT_EQ(RGB(255, 0, 0), pic.GetImage()->GetPixel(2, 1));
  EXPECT_EQ(RGB(0, 0, 255), pic.GetImage()->GetPixel(0, 0));

  MemorySurface dst(20, 20, RGB(255, 255, 255));
  const CKvPic copy(pic);  // shares the picture
  ASSERT_EQ(1, copy.HasPicture());
  // Draw records the drawn size in the object, so it is called on a second, non-const copy.
  CKvPic painter(copy);
  ASSERT_EQ(1, painter.Draw(&dst.dc, 0, 0, 0, 0, 1.0));
  EXPECT_EQ(RGB(255, 0, 0), dst.dc.GetPixel(2, 1));
  EXPECT_EQ(RGB(0, 0, 255), dst.dc.GetPixel(7, 5));
  EXPECT_EQ(RGB(255, 255, 255), dst.dc.GetPixel(8, 6));
  // At scale 2 the picture measures 16 x 12 from (0, 10), so its pixel (2, 1) covers x 4 to 5 and
  // y 12 to 13, which includes the point checked. The last two rows fall below the 20-pixel
  // surface.
  ASSERT_EQ(1, painter.Draw(&dst.dc, 0, 10, 0, 0, 2.0));  // doubled
  EXPECT_EQ(16, painter.m_nDrawWidth);
  EXPECT_EQ(RGB(255, 0, 0), dst.dc.GetPixel(5, 13));
  EXPECT_EQ(0, painter.Draw(&dst.dc, 0, 0, 0, 0, 0.0));
  EXPECT_EQ(0, painter.Draw(nullptr, 0, 0, 0, 0, 1.0));
  EXPECT_EQ(0, pic.Copy(nullptr, CRect(0, 0, 4, 4)));
  EXPECT_EQ(0, pic.Copy(&src.dc, CRect(3, 3, 3, 9)));  // empty: the picture held stays
  EXPECT_EQ(8, pic.m_nWidth);
}

TEST(KvPic, SavePicWritesABmpFile) {
  CTempFolder folder;
  MemorySurface src(10, 10, RGB(0, 128, 0));
  CKvPic pic;
  const std::string path = folder.File("pic.bmp");
  ASSERT_EQ(1, pic.SavePic(&src.dc, CRect(0, 0, 5, 4), path.c_str()));
  EXPECT_EQ(CKvPic::kFile, pic.m_nKind);
  platform::RgbImage back;
  ASSERT_EQ(platform::DibStatus::kOk, platform::ReadBmpFile(path.c_str(), back));
  EXPECT_EQ(5, back.Width());
  EXPECT_EQ(4, back.Height());
  // For a 5 x 4 picture, (4, 3) is the corner farthest from the origin, so the full extent was
  // saved.
  EXPECT_EQ(RGB(0, 128, 0), back.GetPixel(4, 3));
  // The folder does not exist and SavePic does not create it, so the call answers 0.
  EXPECT_EQ(0, pic.SavePic(&src.dc, CRect(0, 0, 5, 4), folder.File("missing/pic.bmp").c_str()));
}

}  // namespace
