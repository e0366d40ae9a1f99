#pragma once
// Printing and print preview of a view, in the shape of MFC's: CView::OnFilePrint and OnFilePrintPreview run
// OnPreparePrinting (which calls DoPreparePrinting: the print dialog, unless previewing or printing
// directly), OnBeginPrinting, then for each page OnPrepareDC and OnPrint (whose default is OnDraw), and
// OnEndPrinting; a preview ends through OnEndPrintPreview when its window closes.
//
// A printing context (CDC::IsPrinting) draws into a page picture of kPrintPictureDpi pixels per inch covering
// the whole page: GetDeviceCaps reports the picture's size (HORZRES, VERTRES), the page size in millimetres
// (HORZSIZE, VERTSIZE) and the picture's resolution (LOGPIXELSX/Y). What a page drew is then sent to the
// toolkit's printer or preview, scaled to the page. The page picture starts white.

#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/rgb_image.h"
#include "platform/core/win_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

class CView;

namespace platform::ui::detail {
struct PrintSettings;
}

/// Resolution of page pictures, pixels per inch.
constexpr int kPrintPictureDpi = 150;

/// What a print job tells the view's printing steps (MFC's CPrintInfo).
class PLATFORM_UI_API CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  /// 0xFFFF (the default) means "not known": one page is printed.
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nMinPage; }
  UINT GetToPage() const { return m_nMaxPage; }

  BOOL m_bDirect = FALSE;            ///< print without the print dialog
  BOOL m_bPreview = FALSE;           ///< a print preview
  BOOL m_bContinuePrinting = TRUE;   ///< cleared by the view to stop after the current page
  UINT m_nCurPage = 1;               ///< the page being printed
  UINT m_nNumPreviewPages = 1;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;                  ///< the page picture's rectangle, set before OnPrint
  CString m_strPageDesc;

  /// The printer and page chosen for the job (made by DoPreparePrinting).
  platform::ui::detail::PrintSettings* m_pSettings = nullptr;

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
};

namespace platform::ui {

/// Runs a view's printing steps for a page of pageWidthMM x pageHeightMM without a printer: OnBeginPrinting,
/// then OnPrepareDC and OnPrint for each page from info's first page while pages remain (at most the
/// maximum page; one page when it is not known), then OnEndPrinting. Each page's picture (the page at
/// kPrintPictureDpi) is appended to `pages`. \return false for a bad view or page size.
PLATFORM_UI_API bool RenderPrintPages(CView* pView, CPrintInfo& info, int pageWidthMM, int pageHeightMM,
                                      std::vector<platform::RgbImage>& pages);

}  // namespace platform::ui
