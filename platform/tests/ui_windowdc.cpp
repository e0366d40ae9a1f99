// Window contexts and captures: painting through CPaintDC with background erasing, XOR drawing through a
// client context shown on screen, the client area captured into a 24-bit BMP (also through a memory context
// and GetDIBits, as captures of views do), a GL window's picture read from its back buffer before the swap,
// and the splitter's bars and tracker.

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <GL/gl.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/bmp_file.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/counted_allocations.h"
#include "platform/tests/temp_folder.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/capture.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi_state.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/splitter_wnd.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::RgbImage;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr int kWidth = 101;  // odd: BMP rows need padding
constexpr int kHeight = 50;

/// A window that paints a rectangle in WM_PAINT and counts its paints and erases.
class CPaintedWnd : public CWnd {
 public:
  int m_paints = 0;
  int m_erases = 0;
  bool m_draw = true;

 protected:
  void OnPaint() override {
    CPaintDC dc(this);
    ++m_paints;
    if (m_draw) dc.Rectangle(10, 10, 30, 20);
  }
  BOOL OnEraseBkgnd(CDC* pDC) override {
    ++m_erases;
    return CWnd::OnEraseBkgnd(pDC);
  }
};

/// A window whose paint draws through its paint context and a client context and then throws, as a paint
/// whose scene fails; it counts the allocations its contexts make while the exception leaves.
class CFailingPaintWnd : public CPaintedWnd {
 public:
  bool m_fail = true;
  std::size_t m_unwindAllocations = 0;

 protected:
  void OnPaint() override {
    struct Watch {
      std::size_t from = 0;
      std::size_t* made;
      ~Watch() { *made = platformtest::AllocationsMade() - from; }
    } watch{0, &m_unwindAllocations};
    CPaintDC dc(this);
    CClientDC client(this);
    dc.Rectangle(10, 10, 30, 20);
    client.SetPixel(50, 40, RGB(255, 0, 0));
    if (!m_fail) return;
    const std::runtime_error failure("paint failed");  // its text is allocated before the count starts
    watch.from = platformtest::AllocationsMade();
    throw failure;
  }
};

/// What the screen shows of a window's client area.
RgbImage ScreenPixels(CWnd* pWnd) {
  wxWindow* w = platform::ui::GetInputWindow(pWnd);
  const wxSize size = w->GetClientSize();
  wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
  {
    wxMemoryDC memory(bitmap);
    wxClientDC screen(w);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
  }
  const wxImage image = bitmap.ConvertToImage();
  RgbImage out(size.GetWidth(), size.GetHeight());
  std::memcpy(out.Data(), image.GetData(), static_cast<size_t>(out.Stride()) * out.Height());
  return out;
}

/// Whether the screen shows `expected` in the window's client area. Other suites' windows may cover ours on
/// the shared display for a moment, so the window is raised and the screen read again until it shows it.
bool ScreenShows(CWnd* pWnd, const RgbImage& expected) {
  return platformtest::WaitFor([&] {
    pWnd->GetTopLevelParent()->BringWindowToTop();
    return ScreenPixels(pWnd) == expected;
  });
}

class WindowDcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CFrameWnd;
    // Away from the corner where the other suites' windows open on the shared display.
    ASSERT_TRUE(frame->Create(nullptr, "Drawing", WS_OVERLAPPEDWINDOW, CRect(860, 680, 1260, 980)));
    brush = CreateSolidBrush(kGreen);
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), brush);
    ASSERT_TRUE(wnd.Create(cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 5, 5 + kWidth, 5 + kHeight), frame, 1));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitFor([&] { return wnd.m_paints >= 1; });
  }
  void TearDown() override {
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }
  CFrameWnd* frame = nullptr;
  CPaintedWnd wnd;
  HBRUSH brush = nullptr;
};

TEST_F(WindowDcTest, PaintingErasesWithTheClassBrushAndIsShown) {
  ASSERT_GE(wnd.m_paints, 1);
  EXPECT_EQ(wnd.m_erases, 1);  // the first paint erases; later ones only when invalidated with erasing
  RgbImage picture;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
  ASSERT_EQ(picture.Width(), kWidth);
  ASSERT_EQ(picture.Height(), kHeight);
  EXPECT_EQ(picture.GetPixel(5, 5), kGreen);
  EXPECT_EQ(picture.GetPixel(10, 10), kBlack);
  EXPECT_EQ(picture.GetPixel(29, 19), kBlack);
  EXPECT_EQ(picture.GetPixel(15, 15), kWhite);  // the default white brush
  EXPECT_TRUE(ScreenShows(&wnd, picture));

  // Invalidating without erasing keeps what the window shows; with erasing the class brush paints first.
  {
    CClientDC dc(&wnd);
    dc.SetPixel(50, 40, RGB(255, 0, 0));
  }
  wnd.m_draw = false;
  const int paints = wnd.m_paints;
  wnd.Invalidate(FALSE);
  wnd.UpdateWindow();
  platformtest::WaitFor([&] { return wnd.m_paints > paints; });
  ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
  EXPECT_EQ(picture.GetPixel(50, 40), RGB(255, 0, 0));
  const int erases = wnd.m_erases;
  wnd.Invalidate(TRUE);
  wnd.UpdateWindow();
  platformtest::WaitFor([&] { return wnd.m_erases > erases; });
  EXPECT_EQ(wnd.m_erases, erases + 1);
  ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
  EXPECT_EQ(picture.GetPixel(50, 40), kGreen);
  EXPECT_EQ(picture.GetPixel(10, 10), kGreen);
}

// Paint and client contexts that go while an exception leaves a paint let the window go without allocating
// (memory may be what ran short) and without showing; the paint ends in one message box, and the window's
// next paint shows what they drew.
TEST_F(WindowDcTest, ContextsLeftByAnExceptionLetGoWithoutAllocating) {
  platform::CScriptedUi scripted;
  platform::SetUiProvider(&scripted);
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), brush);
  const struct {
    const char* what;
    bool fromToolkit;
  } cases[] = {{"a paint sent by the program", false}, {"a paint from the toolkit", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scripted.ClearRecords();
    CFailingPaintWnd failing;
    failing.m_fail = false;
    ASSERT_TRUE(failing.Create(cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(150, 5, 150 + kWidth, 5 + kHeight), frame, 2));
    platform::ui::PumpMessages(50);
    failing.m_fail = true;
    failing.m_unwindAllocations = 99;
    if (c.fromToolkit) {
      failing.Invalidate(FALSE);
      ASSERT_TRUE(platform::ui::PumpUntil([&] { return !scripted.Boxes().empty(); }, 3000));
    } else {
      failing.SendMessage(WM_PAINT);
    }
    EXPECT_EQ(failing.m_unwindAllocations, 0u);
    ASSERT_EQ(scripted.Boxes().size(), 1u);
    EXPECT_EQ(scripted.Boxes()[0].text, CString(kCommandFailed));
    const platform::ui::detail::DcState* st = platform::ui::detail::StateOf(&failing.GetState()->dc);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->holds, 0);

    failing.m_fail = false;
    failing.Invalidate(FALSE);
    failing.UpdateWindow();
    RgbImage picture;
    ASSERT_TRUE(platform::ui::CaptureClientArea(&failing, picture));
    EXPECT_EQ(picture.GetPixel(10, 10), kBlack);
    EXPECT_EQ(picture.GetPixel(50, 40), RGB(255, 0, 0));
    EXPECT_TRUE(ScreenShows(&failing, picture));
    failing.DestroyWindow();
  }
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
}

TEST_F(WindowDcTest, ClientContextXorDrawingShowsAndErases) {
  RgbImage before;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, before));
  auto crossHair = [this] {
    CClientDC dc(&wnd);
    dc.SetROP2(R2_NOT);
    dc.MoveTo(0, 25);
    dc.LineTo(kWidth, 25);
    dc.MoveTo(40, 0);
    dc.LineTo(40, kHeight);
    dc.Rectangle(36, 21, 45, 30);
  };
  crossHair();
  RgbImage during;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, during));
  EXPECT_EQ(during.GetPixel(0, 25), RGB(255, 95, 255));  // the green background inverted
  EXPECT_NE(during, before);
  EXPECT_TRUE(ScreenShows(&wnd, during));  // released client contexts show what they drew
  crossHair();
  RgbImage after;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, after));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(ScreenShows(&wnd, before));

  // A window context through GetDC keeps its settings only while held; each new hold starts afresh.
  CDC* dc = wnd.GetDC();
  ASSERT_NE(dc, nullptr);
  dc->SetROP2(R2_XORPEN);
  EXPECT_EQ(wnd.ReleaseDC(dc), 1);
  dc = wnd.GetDC();
  EXPECT_EQ(dc->GetROP2(), R2_COPYPEN);
  wnd.ReleaseDC(dc);
}

TEST_F(WindowDcTest, ClientAreaCapturesToBmpFiles) {
  RgbImage picture;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&wnd, picture));
  const std::vector<uint8_t> file = platform::EncodeBmpFile(picture);
  ASSERT_EQ(file.size(), 54u + 304u * kHeight);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(file[10], 54);
  EXPECT_EQ(file[18], kWidth);
  EXPECT_EQ(file[22], kHeight);
  EXPECT_EQ(file[28], 24);

  // The way views capture: a memory context and a compatible bitmap, a copy from the window's context,
  // then the bitmap's rows as a 24-bit DIB.
  CClientDC client(&wnd);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&client));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&client, kWidth, kHeight));
  CBitmap* old = memory.SelectObject(&bitmap);
  ASSERT_TRUE(memory.BitBlt(0, 0, kWidth, kHeight, &client, 0, 0, SRCCOPY));
  memory.SelectObject(old);
  std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER));
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(block.data());
  info->bmiHeader = platform::MakeDibHeader(kWidth, kHeight, 24);
  ASSERT_EQ(GetDIBits(client, bitmap, 0, kHeight, nullptr, info, DIB_RGB_COLORS), kHeight);
  ASSERT_EQ(info->bmiHeader.biSizeImage, 304u * kHeight);
  block.resize(sizeof(BITMAPINFOHEADER) + info->bmiHeader.biSizeImage);
  info = reinterpret_cast<BITMAPINFO*>(block.data());
  ASSERT_EQ(GetDIBits(client, bitmap, 0, kHeight, block.data() + sizeof(BITMAPINFOHEADER), info, DIB_RGB_COLORS),
            kHeight);
  const std::vector<uint8_t> dibFile = platform::EncodeDibFile(block.data(), block.size());
  CTempFolder folder;
  const std::string path = folder.File("capture.bmp");
  ASSERT_TRUE(platform::WriteFileBytes(path.c_str(), dibFile));
  RgbImage back;
  ASSERT_EQ(platform::ReadBmpFile(path.c_str(), back), platform::DibStatus::kOk);
  EXPECT_EQ(back, picture);
}

/// A GL window that clears to a colour and swaps in WM_PAINT, as the 3D views do.
class CGLPainted : public CWnd {
 public:
  HDC m_hDC = nullptr;
  HGLRC m_hRC = nullptr;
  float m_red = 1.0f;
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
    const int format = ChoosePixelFormat(m_hDC, &request);
    if (format == 0 || !SetPixelFormat(m_hDC, format, &request)) return -1;
    m_hRC = wglCreateContext(m_hDC);
    return m_hRC ? 0 : -1;
  }
  void OnDestroy() override {
    if (wglGetCurrentContext() == m_hRC) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_hRC);
    CWnd::OnDestroy();
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    ++m_paints;
    if (!wglMakeCurrent(m_hDC, m_hRC)) return;
    CRect client;
    GetClientRect(&client);
    glViewport(0, 0, client.Width(), client.Height());
    glClearColor(m_red, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    SwapBuffers(m_hDC);
  }
};

TEST_F(WindowDcTest, GlWindowCaptureReadsTheBackBufferBeforeTheSwap) {
  CGLPainted gl;
  ASSERT_TRUE(gl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(150, 5, 150 + 63, 5 + 41), frame, 2));
  platformtest::WaitFor([&] { return gl.m_paints >= 1; });
  gl.m_red = 0.0f;  // the next paint clears to green only
  const int paints = gl.m_paints;
  RgbImage picture;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&gl, picture));
  EXPECT_EQ(gl.m_paints, paints + 1);  // the capture painted the window once
  ASSERT_EQ(picture.Width(), 63);
  ASSERT_EQ(picture.Height(), 41);
  EXPECT_EQ(picture.GetPixel(0, 0), RGB(0, 128, 0));
  EXPECT_EQ(picture.GetPixel(62, 40), RGB(0, 128, 0));

  // A copy from the window's context does the same (the view's own client context, as captures use).
  gl.m_red = 1.0f;
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(CDC::FromHandle(gl.m_hDC), 63, 41);
  CBitmap* old = memory.SelectObject(&bitmap);
  ASSERT_TRUE(memory.BitBlt(0, 0, 63, 41, CDC::FromHandle(gl.m_hDC), 0, 0, SRCCOPY));
  EXPECT_EQ(memory.GetPixel(30, 20), RGB(255, 128, 0));
  memory.SelectObject(old);
  gl.DestroyWindow();
}

/// How a window context is taken in the test below.
enum class Through { kToolkitPaint, kSentPaint, kClient, kWindow };

/// A window, plain or GL (cleared to orange and swapped in its paint, as the 3D views), whose paint draws a
/// rectangle when asked and makes every allocation fail from just before its paint context goes.
class CShowingWnd : public CGLPainted {
 public:
  bool m_gl = false;
  bool m_drawInPaint = false;
  bool m_allocationFailed = false;

  /// The figure every case draws: black edges, white inside (the default brush) around a brick-red square.
  static constexpr COLORREF kBrick = RGB(200, 70, 30);
  static void Draw(CDC& dc) {
    dc.Rectangle(20, 10, 40, 30);
    dc.FillSolidRect(CRect(28, 18, 34, 24), kBrick);
  }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override { return m_gl ? CGLPainted::OnCreate(cs) : CWnd::OnCreate(cs); }
  void OnDestroy() override {
    if (m_gl)
      CGLPainted::OnDestroy();
    else
      CWnd::OnDestroy();
  }
  BOOL OnEraseBkgnd(CDC* pDC) override { return m_gl ? TRUE : CWnd::OnEraseBkgnd(pDC); }
  void OnPaint() override {
    const bool draw = m_drawInPaint;
    {
      CPaintDC dc(this);
      ++m_paints;
      if (m_gl && wglMakeCurrent(m_hDC, m_hRC)) {
        CRect client;
        GetClientRect(&client);
        glViewport(0, 0, client.Width(), client.Height());
        glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        SwapBuffers(m_hDC);
      }
      if (draw) {
        Draw(dc);
        platformtest::FailAllocation(1);
      }
    }
    if (draw) {
      m_allocationFailed = platformtest::AllocationFailed();
      platformtest::FailAllocation(0);
      m_drawInPaint = false;
    }
  }
};

// A paint, client or window context shows what was drawn on it from its destructor without allocating:
// with every allocation failing from just before the context goes, the drawing is on screen, nothing is left
// marked for a later showing, and nothing leaves the destructor. On a plain window, a GL window (the drawing
// over its GL picture) and a window kept above a GL window, as the progress window over the 3D view.
TEST_F(WindowDcTest, ContextsShowWhatWasDrawnWithoutAllocating) {
  const COLORREF kOrange = RGB(255, 128, 0);
  const struct {
    const char* what;
    bool gl;
    bool overGl;
  } windows[] = {{"a plain window", false, false}, {"a GL window", true, false}, {"a window above a GL window", false, true}};
  const Through ways[] = {Through::kToolkitPaint, Through::kSentPaint, Through::kClient, Through::kWindow};
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), brush);
  for (const auto& c : windows) {
    for (const Through way : ways) {
      SCOPED_TRACE(std::string(c.what) + ", way " + std::to_string(static_cast<int>(way)));
      CShowingWnd under;
      under.m_gl = true;
      CShowingWnd shown;
      shown.m_gl = c.gl;
      const CRect place(150, 5, 150 + 63, 5 + 41);
      if (c.overGl) {
        ASSERT_TRUE(under.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, place, frame, 2));
        ASSERT_TRUE(shown.CreateEx(WS_EX_TOPMOST, cls, nullptr, WS_CHILD, CRect(8, 4, 8 + 50, 4 + 36), &under, 3));
        shown.ShowWindow(SW_SHOW);
      } else {
        ASSERT_TRUE(shown.Create(c.gl ? nullptr : cls, nullptr, WS_CHILD | WS_VISIBLE, place, frame, 2));
      }
      ASSERT_TRUE(platformtest::WaitFor([&] { return shown.m_paints >= 1; }));
      platform::ui::PumpMessages(50);

      switch (way) {
        case Through::kToolkitPaint:
          shown.m_drawInPaint = true;
          shown.Invalidate(FALSE);
          ASSERT_TRUE(platform::ui::PumpUntil([&] { return !shown.m_drawInPaint; }, 5000));
          break;
        case Through::kSentPaint:
          shown.m_drawInPaint = true;
          shown.SendMessage(WM_PAINT);
          break;
        case Through::kClient:
        case Through::kWindow: {
          auto drawAndGo = [&](CDC& dc) {
            CShowingWnd::Draw(dc);
            platformtest::FailAllocation(1);
          };
          if (way == Through::kClient) {
            CClientDC dc(&shown);
            drawAndGo(dc);
          } else {
            CWindowDC dc(&shown);
            drawAndGo(dc);
          }
          shown.m_allocationFailed = platformtest::AllocationFailed();
          platformtest::FailAllocation(0);
          break;
        }
      }
      EXPECT_FALSE(shown.m_allocationFailed);
      EXPECT_FALSE(shown.m_drawInPaint);
      const platform::ui::detail::DcState* st = platform::ui::detail::StateOf(&shown.GetState()->dc);
      ASSERT_NE(st, nullptr);
      EXPECT_TRUE(st->dirty.IsEmpty());
      EXPECT_EQ(st->holds, 0);
      const COLORREF background = c.gl ? kOrange : kGreen;
      EXPECT_TRUE(platformtest::WaitFor([&] {
        frame->BringWindowToTop();
        const RgbImage screen = ScreenPixels(&shown);
        return screen.GetPixel(20, 10) == kBlack && screen.GetPixel(39, 29) == kBlack &&
               screen.GetPixel(25, 15) == kWhite && screen.GetPixel(30, 20) == CShowingWnd::kBrick &&
               screen.GetPixel(45, 33) == background &&
               screen.GetPixel(5, 5) == background;
      }));
      shown.DestroyWindow();
      if (c.overGl) under.DestroyWindow();
    }
  }
}

class CTrackingSplitter : public CSplitterWnd {
 public:
  int m_bars = 0;
  using CSplitterWnd::OnInvertTracker;

 protected:
  void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override {
    if (nType == splitBar) ++m_bars;
    CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
  }
};

class CPane : public CView {
  DECLARE_DYNCREATE(CPane)
};
IMPLEMENT_DYNCREATE(CPane, CView)

TEST_F(WindowDcTest, SplitterPaintsBarsAndInvertsItsTracker) {
  CTrackingSplitter splitter;
  ASSERT_TRUE(splitter.CreateStatic(frame, 1, 2, WS_CHILD | WS_VISIBLE, 0xE900 + 50));
  ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CPane), CSize(80, 100), nullptr));
  ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CPane), CSize(80, 100), nullptr));
  splitter.MoveWindow(0, 60, 300, 120);
  splitter.RecalcLayout();
  splitter.Invalidate();
  splitter.UpdateWindow();
  platformtest::WaitFor([&] { return splitter.m_bars >= 1; });
  EXPECT_GE(splitter.m_bars, 1);
  RgbImage before;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&splitter, before));
  int col = 0, minSize = 0;
  splitter.GetColumnInfo(0, col, minSize);
  const int barX = 2 + col + 2;  // inside the gap after the first column
  EXPECT_EQ(before.GetPixel(barX, 60), GetSysColor(COLOR_BTNFACE));
  const CRect tracker(barX - 3, 0, barX + 4, 120);
  splitter.OnInvertTracker(tracker);
  RgbImage during;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&splitter, during));
  EXPECT_NE(during, before);
  splitter.OnInvertTracker(tracker);
  RgbImage after;
  ASSERT_TRUE(platform::ui::CaptureClientArea(&splitter, after));
  EXPECT_EQ(after, before);
  splitter.DestroyWindow();
}

}  // namespace
