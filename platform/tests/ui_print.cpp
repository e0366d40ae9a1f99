// Printing and print preview of a view: the printed page's device size, a captured picture stretched to 210 mm
// wide, page counts, and the preview window's end.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/print.h>

#include <cstring>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/print.h"
#include "platform/ui/win_app.h"

namespace {

using platform::RgbImage;

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The three channels differ, so swapping red and blue while drawing would change the pixels the
// test reads.
constexpr COLORREF kSky = RGB(90, 160, 220);
constexpr int kCaptureWidth = 1000;
// Half the width, so the printed height is half the printed width and easy to check.
constexpr int kCaptureHeight = 500;

/// A view that prints a captured picture 210 mm wide, as the main program's 3D view does.
class CPrintingView : public CView {
  DECLARE_DYNCREATE(CPrintingView)

 public:
  UINT m_maxPage = 1;
  bool m_wasPreview = false;
  int m_begins = 0, m_ends = 0, m_previewEnds = 0, m_pages = 0, m_screenDraws = 0;
  std::vector<UINT> m_pageNumbers;

  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    m_wasPreview = pInfo->m_bPreview != FALSE;
    // Zero leaves the page count unset, for a view that does not know how many pages it has.
    if (m_maxPage != 0) pInfo->SetMaxPage(m_maxPage);
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { ++m_begins; }
  void OnEndPrinting(CDC*, CPrintInfo*) override { ++m_ends; }
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override {
    ++m_previewEnds;
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    // Noted before the base class prints the page, which leads to OnDraw, so the list keeps the
    // order in which pages were asked for.
    m_pageNumbers.push_back(pInfo->m_nCurPage);
    CView::OnPrint(pDC, pInfo);
  }
  // Serves both the screen and the printer. A screen paint is only counted, which tells the
  // preview test that the view has been shown.
  void OnDraw(CDC* pDC) override {
    if (!pDC->IsPrinting()) {
      ++m_screenDraws;  // WM_PAINT through CView::OnPaint
      return;
    }
    ++m_pages;
    // Pixels across the page times 210, divided by the page width in millimetres. Multiplying
    // first keeps the integer division exact enough: 1240 * 210 / 210 gives 1240.
    const int width = pDC->GetDeviceCaps(HORZRES) * 210 / pDC->GetDeviceCaps(HORZSIZE);
    // The ratio is taken in floating point because 500 / 1000 in integers would be 0. With a width
    // of 1240 the height is 620.
    const int height = static_cast<int>(static_cast<double>(kCaptureHeight) / kCaptureWidth * width);
    pDC->Rectangle(0, 0, width, height);
    // The capture: one colour, bottom-up 24-bit rows.
    BITMAPINFO bmi;
    std::memset(&bmi, 0, sizeof bmi);
    bmi.bmiHeader = platform::MakeDibHeader(kCaptureWidth, kCaptureHeight, 24);
    std::vector<uint8_t> rows(static_cast<size_t>(platform::DibRowBytes(kCaptureWidth, 24)) * kCaptureHeight);
    // A row is 1000 * 3 = 3000 bytes, already a multiple of four, so it has no padding and steps
    // of three stay on pixel borders through the whole buffer. A capture width that needs padding
    // would shift the colours from the second row on. The bytes of a pixel go blue, green, red.
    for (size_t i = 0; i + 2 < rows.size(); i += 3)
      rows[i] = GetBValue(kSky), rows[i + 1] = GetGValue(kSky), rows[i + 2] = GetRValue(kSky);
    SetStretchBltMode(*pDC, HALFTONE);
    StretchDIBits(*pDC, 0, 0, width, height, 0, 0, kCaptureWidth, kCaptureHeight, rows.data(), &bmi, DIB_RGB_COLORS,
                  SRCCOPY);
  }
};
IMPLEMENT_DYNCREATE(CPrintingView, CView)

TEST(Print, PagesDrawTheCaptureTwoHundredTenMillimetresWide) {
  CPrintingView view;
  CPrintInfo info;
  std::vector<RgbImage> pages;
  ASSERT_TRUE(platform::ui::RenderPrintPages(&view, info, 210, 297, pages));
  ASSERT_EQ(pages.size(), 1u);  // the page count is not known: one page
  EXPECT_EQ(view.m_begins, 1);
  EXPECT_EQ(view.m_ends, 1);
  const RgbImage& page = pages[0];
  // 210 / 25.4 * 150 is 1240.2, and the page height of 297 mm comes to 1753.9, expected as 1754.
  const int width = 1240;  // 210 mm at 150 pixels per inch
  EXPECT_EQ(page.Width(), width);
  EXPECT_EQ(page.Height(), 1754);
  EXPECT_EQ(page.GetPixel(5, 5), kSky);
  // The capture covers rows 0 to 619, so this is its bottom right pixel, (1239, 619). The next
  // check reads row 621, just below it, where the paper must still be white.
  EXPECT_EQ(page.GetPixel(width - 1, width / 2 - 1), kSky);
  EXPECT_EQ(page.GetPixel(5, width / 2 + 1), kWhite);

  // A known page count prints every page in order.
  CPrintInfo three;
  three.SetMaxPage(3);
  pages.clear();
  ASSERT_TRUE(platform::ui::RenderPrintPages(&view, three, 210, 297, pages));
  EXPECT_EQ(pages.size(), 3u);
  // The view is used for both runs, so its list starts with the single page of the first run,
  // followed by pages 1 to 3.
  EXPECT_EQ(view.m_pageNumbers, (std::vector<UINT>{1, 1, 2, 3}));
  // A page without width is refused.
  EXPECT_FALSE(platform::ui::RenderPrintPages(&view, three, 0, 297, pages));
}

class CPrintDoc : public CDocument {
  DECLARE_DYNCREATE(CPrintDoc)
};
IMPLEMENT_DYNCREATE(CPrintDoc, CDocument)

TEST(Print, PreviewShowsAndEndsThroughTheView) {
  // Frame and view are allocated with new and not deleted here: as in MFC, they go away with their
  // windows once the frame is destroyed.
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Print", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
  CPrintingView* view = new CPrintingView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, AFX_IDW_PANE_FIRST));
  frame->ShowWindow(SW_SHOW);
  platformtest::WaitFor([&] { return view->m_screenDraws >= 1; });
  // Checked again after the wait, so a wait that ends without a paint shows up as a failure.
  EXPECT_GE(view->m_screenDraws, 1);

  view->OnFilePrintPreview();
  // Looks the preview up in the toolkit's list of top-level windows, since the view hands out no
  // pointer to it. It returns null while no preview is open.
  auto findPreview = [] {
    wxPreviewFrame* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* p = dynamic_cast<wxPreviewFrame*>(w)) found = p;
    return found;
  };
  // Waits for the page as well as the window, because the window can exist before its page is
  // drawn.
  platformtest::WaitFor([&] { return findPreview() != nullptr && view->m_pages >= 1; });
  EXPECT_TRUE(view->m_wasPreview);
  EXPECT_EQ(view->m_begins, 1);
  wxPreviewFrame* preview = findPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_GE(view->m_pages, 1);  // the preview drew page 1
  EXPECT_EQ(view->m_previewEnds, 0);
  // A forced close cannot be vetoed. The two end calls are then awaited and must each have come
  // exactly once.
  preview->Close(true);
  platformtest::WaitFor([&] { return view->m_previewEnds >= 1 && view->m_ends >= 1; });
  EXPECT_EQ(view->m_previewEnds, 1);
  EXPECT_EQ(view->m_ends, 1);
  // Comes last because the counters above are read through the view, which is destroyed along with
  // its frame.
  frame->DestroyWindow();
  platformtest::WaitForDestroyedWindows();
}

}  // namespace
