// The model build's progress window as the display shows it. The build runs from the frame's command
// without the toolkit's loop running until it ends, as a command chosen from the menu does; at every
// progress text the display's pixels are read back from the server: the window, its bar and its message
// strip are on screen above the 3D view from the first text to the last, and a picture left over the frame
// before the command (what a closed menu leaves) has been painted over by then.

#include <wx/utils.h>

#include <string>
#include <vector>

#include "scenecore/view/progress_wnd.h"
#include "stratomill/tests/frame_fixture.h"

// The X headers come last: their macros (None, Bool, Status...) must not meet the layer's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

/// Colours of the progress window (its message strip and the empty part of its bar) and of the stale picture.
constexpr unsigned long kStrip = 0xFFFFE6;
constexpr unsigned long kBarEmpty = 0x666666;
constexpr unsigned long kStale = 0x123456;

/// What the display showed at one progress text.
struct Look {
  std::string text;
  bool window = false;  ///< the progress window existed
  long strip = 0;       ///< strip-coloured pixels of the window's strip
  long stripArea = 0;
  long barEmpty = 0;    ///< pixels of the empty bar colour in the bar
  long barArea = 0;
  long stale = 0;       ///< stale-coloured pixels left in the frame
};

/// The pixels of a screen rectangle, as 0xRRGGBB.
std::vector<unsigned long> ScreenPixels(const CRect& r) {
  std::vector<unsigned long> out;
  Display* dpy = wxGetX11Display();
  if (dpy == nullptr || r.Width() <= 0 || r.Height() <= 0) return out;
  XSync(dpy, False);
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), r.left, r.top, static_cast<unsigned>(r.Width()),
                            static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

long CountOf(const std::vector<unsigned long>& pixels, unsigned long colour) {
  long n = 0;
  for (unsigned long p : pixels) n += p == colour;
  return n;
}

/// Paints `colour` over the screen rectangle, through every window there, as a menu's picture lies over
/// the frame once the menu has closed.
void PaintOver(const CRect& r, unsigned long colour) {
  Display* dpy = wxGetX11Display();
  const Window root = DefaultRootWindow(dpy);
  XGCValues values;
  values.foreground = colour;
  values.subwindow_mode = IncludeInferiors;
  GC gc = XCreateGC(dpy, root, GCForeground | GCSubwindowMode, &values);
  XFillRectangle(dpy, root, gc, r.left, r.top, static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()));
  XFreeGC(dpy, gc);
  XSync(dpy, False);
}

/// The scripted provider, reading the display at every progress text.
class LookingUi : public platform::CScriptedUi {
 public:
  CMainFrame* frame = nullptr;
  std::vector<Look> looks;

  void ProgressText(const char* text) override {
    CScriptedUi::ProgressText(text);
    Look look;
    look.text = text != nullptr ? text : "";
    auto* progress = static_cast<CKvProgressWnd*>(frame->GetDlgItem(CKvProgressWnd::kWindowId));
    CRect window;
    if (progress != nullptr) {
      look.window = true;
      progress->GetWindowRect(&window);
      CRect strip(window), bar;
      strip.top += CKvProgressWnd::kMessageTop + 2;  // inside the strip's outline
      strip.DeflateRect(2, 0, 2, 2);
      progress->GetBar().GetWindowRect(&bar);
      const std::vector<unsigned long> stripPixels = ScreenPixels(strip), barPixels = ScreenPixels(bar);
      look.strip = CountOf(stripPixels, kStrip);
      look.stripArea = static_cast<long>(stripPixels.size());
      look.barEmpty = CountOf(barPixels, kBarEmpty);
      look.barArea = static_cast<long>(barPixels.size());
    }
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    look.stale = CountOf(ScreenPixels(client), kStale);
    looks.push_back(look);
  }
};

class BuildProgress : public frametest::FrameTest {
 protected:
  /// Opens the example project and links it.
  void OpenLinked() {
    frametest::Start start;
    start.source = EXAMPLE_SURVEY_DB;
    start.project = 1;
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    ui.QueueAnswer(IDNO);  // no review of the triangles
    Command(ID_AUTO_LINKING);
    ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
    platform::ui::PumpMessages(100);
  }

  /// Leaves a stale picture over the frame's client area, then builds the model from the frame's command,
  /// reading the display at every progress text.
  std::vector<Look> BuildOverAStalePicture() {
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    PaintOver(client, kStale);
    EXPECT_GT(CountOf(ScreenPixels(client), kStale), client.Width() * client.Height() / 2);

    LookingUi looking;
    looking.frame = frame;
    platform::SetUiProvider(&looking);
    Command(ID_BUILD_MODEL);
    platform::SetUiProvider(&ui);
    EXPECT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
    return looking.looks;
  }

  /// The progress window and its strip on screen at every text, and nothing of the stale picture left.
  static void ExpectShownOverAPaintedFrame(const std::vector<Look>& looks) {
    ASSERT_GE(looks.size(), 3u);
    EXPECT_EQ(looks.front().text, "正在生成三维模型...");
    for (const Look& look : looks) {
      SCOPED_TRACE(look.text);
      ASSERT_TRUE(look.window);
      EXPECT_GT(look.strip, look.stripArea * 3 / 4);
      EXPECT_EQ(look.stale, 0);
    }
  }
};

TEST_F(BuildProgress, ShownOverTheViewFromTheFirstTextToTheLastAndTheFramePaintedFirst) {
  ASSERT_NO_FATAL_FAILURE(OpenLinked());
  const std::vector<Look> looks = BuildOverAStalePicture();
  ExpectShownOverAPaintedFrame(looks);
  // At the first text the bar is empty and shows so.
  ASSERT_FALSE(looks.empty());
  EXPECT_GT(looks.front().barEmpty, looks.front().barArea * 3 / 4);
}

// A build chosen while the section editor is open first closes the editor's panes: the frame is laid out
// again in the same command, and is still painted before the long work starts.
TEST_F(BuildProgress, ChosenWithTheSectionEditorOpenTheFrameLaidOutAgainIsPaintedFirst) {
  ASSERT_NO_FATAL_FAILURE(OpenLinked());
  Command(ID_SECTION_EDITOR);
  ASSERT_TRUE(frame->m_wndPouMianBar.GetSafeHwnd() != nullptr && frame->m_wndPouMianBar.IsWindowVisible());
  platform::ui::PumpMessages(100);
  const std::vector<Look> looks = BuildOverAStalePicture();
  EXPECT_FALSE(frame->m_wndPouMianBar.GetSafeHwnd() != nullptr && frame->m_wndPouMianBar.IsWindowVisible());
  ExpectShownOverAPaintedFrame(looks);
}

}  // namespace
