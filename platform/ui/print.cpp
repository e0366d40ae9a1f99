// Printing and print preview of views through the toolkit's printing: each page is drawn by the view into a
// page picture (a printing context) and the picture is sent to the printer or preview, scaled to the page.

#include "platform/ui/print.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/ui_provider.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/gdi_state.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace platform::ui::detail {

/// The printer and paper of a job.
struct PrintSettings {
  wxPrintData data;
};

}  // namespace platform::ui::detail

using platform::ui::detail::DcState;
using platform::ui::detail::PrintSettings;

namespace {

constexpr double kMillimetresPerInch = 25.4;
/// Page used when the toolkit cannot say (A4).
constexpr int kFallbackPageWidthMM = 210;
constexpr int kFallbackPageHeightMM = 297;

/// The application's printer settings, kept between jobs (MFC keeps them in the application).
wxPrintData& AppPrintData() {
  static auto* data = new wxPrintData;  // kept for the process
  return *data;
}

// Converts millimetres to picture pixels; 254 mm gives ten times kPrintPictureDpi. The minimum of
// 1 keeps a tiny page from yielding an empty picture.
int PictureSide(int mm) { return std::max(1, static_cast<int>(std::lround(mm * kPrintPictureDpi / kMillimetresPerInch))); }

/// The last page a job prints: the maximum page, or the first one when the count is not known.
UINT LastPage(const CPrintInfo& info) { return info.GetMaxPage() == 0xFFFF ? info.GetMinPage() : info.GetMaxPage(); }

/// A printing context over a page picture.
class PageContext {
 public:
  // The picture has kPrintPictureDpi on both axes whatever the real printer's resolution;
  // SendPicture does the scaling to the device later.
  PageContext(int widthMM, int heightMM) {
    m_dc.Attach(platform::ui::detail::NewPrinterDC(PictureSide(widthMM), PictureSide(heightMM), kPrintPictureDpi,
                                                   kPrintPictureDpi, widthMM, heightMM));
  }
  CDC* Dc() { return &m_dc; }
  DcState& State() { return *platform::ui::detail::StateOf(m_dc.m_hDC); }
  CRect Page() { return CRect(0, 0, State().surface.Width(), State().surface.Height()); }

 private:
  CDC m_dc;
};

/// Page size of the paper of the settings, in millimetres (landscape turned).
void PaperSizeMM(const wxPrintData& data, int& widthMM, int& heightMM) {
  // The fallback stays in force when the paper database is absent, does not know the paper id, or
  // reports an empty size.
  widthMM = kFallbackPageWidthMM, heightMM = kFallbackPageHeightMM;
  if (wxThePrintPaperDatabase != nullptr) {
    if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId())) {
      // The toolkit gives paper sizes in tenths of a millimetre: 2100 x 2970 becomes 210 x 297,
      // and a fraction is dropped, so 2159 becomes 215.
      const wxSize tenths = paper->GetSize();
      if (tenths.GetWidth() > 0 && tenths.GetHeight() > 0)
        widthMM = tenths.GetWidth() / 10, heightMM = tenths.GetHeight() / 10;
    }
  }
  if (data.GetOrientation() == wxLANDSCAPE) std::swap(widthMM, heightMM);
}

/// Draws one printed page: OnPrepareDC, OnPrint. \return false when the view stopped before drawing.
bool DrawPage(CView* view, CPrintInfo& info, PageContext& page, UINT number) {
  // The page number, flag and rectangle are set before OnPrepareDC because the view reads them
  // there and may change them. Resetting the flag and rectangle here keeps one page's changes from
  // leaking into the next.
  info.m_nCurPage = number;
  info.m_bContinuePrinting = TRUE;
  info.m_rectDraw = page.Page();
  view->OnPrepareDC(page.Dc(), &info);
  // Clearing the flag in OnPrepareDC means this page does not exist. Clearing it in OnPrint means
  // this page is the last: true is still returned, and the callers test the flag after using the
  // picture.
  if (!info.m_bContinuePrinting) return false;
  view->OnPrint(page.Dc(), &info);
  return true;
}

/// Sends what a page picture holds to a toolkit printing context, scaled to its page.
void SendPicture(wxDC& dc, DcState& page) {
  // Just the bounds of what was drawn are transferred, so a blank page sends nothing and costs no
  // image copy.
  const CRect drawn = page.dirty.Bounds();
  if (drawn.IsRectEmpty()) return;
  const platform::RgbImage part = page.surface.Crop(drawn.left, drawn.top, drawn.right, drawn.bottom);
  wxImage image(part.Width(), part.Height(), false);
  // wxImage keeps RGB rows of width * 3 bytes without padding, so this single copy relies on the
  // cropped picture having the same stride.
  std::memcpy(image.GetData(), part.Data(), static_cast<size_t>(part.Stride()) * part.Height());
  const wxSize size = dc.GetSize();
  // The ratio of the widths serves both axes, which keeps the proportions: a 2480 pixel picture on
  // a 4960 pixel context gives 2.0. The user scale multiplies the drawing position as well, so the
  // cropped part lands where it was on the page.
  const double scale = size.GetWidth() > 0 ? static_cast<double>(size.GetWidth()) / page.surface.Width() : 1.0;
  double oldX = 1, oldY = 1;
  dc.GetUserScale(&oldX, &oldY);
  dc.SetUserScale(scale, scale);
  dc.DrawBitmap(wxBitmap(image), drawn.left, drawn.top, false);
  // The context belongs to the toolkit, so its own scale is put back.
  dc.SetUserScale(oldX, oldY);
}

/// The toolkit's side of a view's print job.
class ViewPrintout : public wxPrintout {
 public:
  // The window handle is stored beside the view pointer so that ViewAlive can check the view later
  // without dereferencing it.
  ViewPrintout(CView* view, CPrintInfo* info, bool preview, const wxString& title)
      : wxPrintout(title), m_view(view), m_hwnd(view->m_hWnd), m_info(info), m_preview(preview) {}

  // With an unknown count (maximum 0xFFFF) LastPage falls back to the first page, so the toolkit
  // is offered a single page rather than 65535.
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
    *minPage = *pageFrom = static_cast<int>(m_info->GetMinPage());
    *maxPage = *pageTo = static_cast<int>(LastPage(*m_info));
  }
  bool HasPage(int page) override {
    return page >= static_cast<int>(m_info->GetMinPage()) && page <= static_cast<int>(LastPage(*m_info));
  }
  void OnBeginPrinting() override {
    // A preview has begun before its window opened (OnFilePrintPreview).
    if (m_preview || !ViewAlive()) return;
    // This picture is not sent anywhere; it gives the view a context of the right page size to
    // measure with.
    PageContext page(PageWidthMM(), PageHeightMM());
    m_view->OnBeginPrinting(page.Dc(), m_info);
  }
  void OnEndPrinting() override {
    if (m_preview || !ViewAlive()) return;
    // This is a new context, not the one OnBeginPrinting received, so anything selected there is
    // gone; what must last through the job belongs in the view.
    PageContext page(PageWidthMM(), PageHeightMM());
    m_view->OnEndPrinting(page.Dc(), m_info);
  }
  bool OnPrintPage(int number) override {
    if (!ViewAlive() || GetDC() == nullptr) return false;
    PageContext page(PageWidthMM(), PageHeightMM());
    if (!DrawPage(m_view, *m_info, page, static_cast<UINT>(number))) return false;
    SendPicture(*GetDC(), page.State());
    // Returning false ends the job. The page has already been sent by then, so a view that stops
    // in OnPrint still gets its current page printed.
    return m_info->m_bContinuePrinting != FALSE;
  }

 private:
  // Looks the handle up and compares pointers, which stays valid after the view is destroyed, as
  // can happen while a preview window is open.
  bool ViewAlive() const { return CWnd::FromHandle(m_hwnd) == m_view; }
  int PageWidthMM() {
    int w = 0, h = 0;
    GetPageSizeMM(&w, &h);
    return w > 0 ? w : kFallbackPageWidthMM;
  }
  int PageHeightMM() {
    int w = 0, h = 0;
    GetPageSizeMM(&w, &h);
    return h > 0 ? h : kFallbackPageHeightMM;
  }

  CView* m_view;
  HWND m_hwnd;
  // Borrowed: OnFilePrint keeps it on its stack, and for a preview the frame's close handler
  // deletes it.
  CPrintInfo* m_info;
  bool m_preview;
};

wxWindow* TopWindowOf(CView* view) {
  CWnd* top = view->GetTopLevelParent();
  return top != nullptr ? top->GetPeer() : nullptr;
}

wxString JobTitle(CView* view) {
  CDocument* doc = view->GetDocument();
  return platform::ui::ToWx(doc != nullptr ? static_cast<const char*>(doc->GetTitle()) : "");
}

// Gives the job its own copy of the application's settings, freed by ~CPrintInfo. Calling it again
// keeps a copy that is already there, including choices made in the print dialog.
void EnsureSettings(CPrintInfo& info) {
  if (info.m_pSettings == nullptr) info.m_pSettings = new PrintSettings{AppPrintData()};
}

}  // namespace

// --- CPrintInfo ---------------------------------------------------------------------------------------------------------

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() { delete m_pSettings; }

// --- CView's printing ------------------------------------------------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo*) { return TRUE; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
// Forwarding to OnEndPrinting lets a view that pairs OnBeginPrinting with OnEndPrinting release
// its resources after a preview too.
void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView*) { OnEndPrinting(pDC, pInfo); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (pInfo == nullptr || wxTheApp == nullptr) return FALSE;
  EnsureSettings(*pInfo);
  // A preview or direct print goes ahead with the copied settings and shows no dialog.
  if (pInfo->m_bPreview || pInfo->m_bDirect) return TRUE;
  wxPrintDialogData dialogData(pInfo->m_pSettings->data);
  dialogData.SetMinPage(static_cast<int>(pInfo->GetMinPage()));
  dialogData.SetMaxPage(static_cast<int>(LastPage(*pInfo)));
  dialogData.SetFromPage(static_cast<int>(pInfo->GetMinPage()));
  dialogData.SetToPage(static_cast<int>(LastPage(*pInfo)));
  wxPrintDialog dialog(TopWindowOf(this), &dialogData);
  if (dialog.ShowModal() != wxID_OK) return FALSE;
  pInfo->m_pSettings->data = dialog.GetPrintDialogData().GetPrintData();
  // Stored only after OK, so the next job starts from the printer chosen here and a cancelled
  // dialog changes nothing.
  AppPrintData() = pInfo->m_pSettings->data;
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* msg = CWnd::GetCurrentMessage();
  // The direct flag must be set before OnPreparePrinting, since DoPreparePrinting reads it to skip
  // the dialog.
  if (msg != nullptr && msg->message == WM_COMMAND && LOWORD(static_cast<DWORD>(msg->wParam)) == ID_FILE_PRINT_DIRECT)
    info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info)) return;
  // Needed again because a view may return TRUE without calling DoPreparePrinting, as the default
  // OnPreparePrinting does.
  EnsureSettings(info);
  wxPrintDialogData dialogData(info.m_pSettings->data);
  wxPrinter printer(&dialogData);
  ViewPrintout printout(this, &info, false, JobTitle(this));
  // The last argument suppresses the toolkit's own prompt, as preparing the job is where the
  // dialog belongs. Print also returns false for a cancelled job, so the message is limited to
  // real errors.
  if (!printer.Print(TopWindowOf(this), &printout, false) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
    AfxMessageBox("无法开始打印作业。");
}

void CView::OnFilePrintPreview() {
  // On the heap because the preview window stays open after this function returns.
  auto info = std::make_unique<CPrintInfo>();
  info->m_bPreview = TRUE;
  if (!OnPreparePrinting(info.get())) return;
  EnsureSettings(*info);
  int widthMM, heightMM;
  PaperSizeMM(info->m_pSettings->data, widthMM, heightMM);
  {
    // Printing begins before the printouts exist, so a page range the view sets in OnBeginPrinting
    // is already in info when they are asked for it.
    PageContext page(widthMM, heightMM);
    OnBeginPrinting(page.Dc(), info.get());
  }
  wxPrintDialogData dialogData(info->m_pSettings->data);
  const wxString title = JobTitle(this);
  // The first printout feeds the preview and skips the begin and end calls, which this function
  // and the close handler make. The second prints from the preview window and makes its own. The
  // preview object owns both.
  auto* preview = new wxPrintPreview(new ViewPrintout(this, info.get(), true, title),
                                     new ViewPrintout(this, info.get(), false, title), &dialogData);
  if (!preview->IsOk()) {
    delete preview;
    // OnBeginPrinting has already run, so its counterpart must run on this failure path as well;
    // info is freed by its unique_ptr.
    PageContext page(widthMM, heightMM);
    OnEndPrintPreview(page.Dc(), info.get(), POINT{0, 0}, nullptr);
    AfxMessageBox("无法开始打印预览。");
    return;
  }
  wxWindow* parent = TopWindowOf(this);
  auto* frame = new wxPreviewFrame(preview, parent, platform::ui::ToWx("打印预览"), wxDefaultPosition,
                                   parent != nullptr ? parent->GetSize() : wxSize(800, 600));
  CPrintInfo* job = info.release();
  const HWND hwnd = m_hWnd;
  // Takes over the released job. The view is told of the end only if its handle still maps to it,
  // but the job is deleted in either case.
  frame->Bind(wxEVT_CLOSE_WINDOW, [this, hwnd, job, widthMM, heightMM](wxCloseEvent& e) {
    if (CWnd::FromHandle(hwnd) == this) {
      PageContext page(widthMM, heightMM);
      OnEndPrintPreview(page.Dc(), job, POINT{0, 0}, nullptr);
    }
    delete job;
    // Skipping lets the frame's own close handling run and destroy the window.
    e.Skip();
  });
  // Initialize builds the frame's canvas and controls, so it has to precede Show.
  frame->Initialize();
  frame->Show();
}

void CWinApp::OnFilePrintSetup() {
  if (wxTheApp == nullptr) return;
  wxPageSetupDialogData data(AppPrintData());
  CWnd* main = m_pMainWnd;
  wxPageSetupDialog dialog(main != nullptr ? main->GetPeer() : nullptr, &data);
  // Jobs copy these settings when they are prepared, so a change here affects later jobs and not a
  // preview already open.
  if (dialog.ShowModal() == wxID_OK) AppPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
}

// --- Rendering without a printer --------------------------------------------------------------------------------------------

namespace platform::ui {

// Takes the view through the same calls as a real job but collects the page pictures. The caller
// prepares info, and new pages are appended to whatever the vector holds. False means bad
// arguments; a view that stops early still gives true.
bool RenderPrintPages(CView* pView, CPrintInfo& info, int pageWidthMM, int pageHeightMM,
                      std::vector<platform::RgbImage>& pages) {
  if (pView == nullptr || pageWidthMM <= 0 || pageHeightMM <= 0) return false;
  {
    PageContext begin(pageWidthMM, pageHeightMM);
    pView->OnBeginPrinting(begin.Dc(), &info);
  }
  // LastPage is asked again on each pass, so the view can set the maximum while printing. For
  // pages 1 to 3, stopping at page 2 in OnPrepareDC leaves one picture, and stopping there in
  // OnPrint leaves two.
  for (UINT number = info.GetMinPage(); number <= LastPage(info); ++number) {
    PageContext page(pageWidthMM, pageHeightMM);
    if (!DrawPage(pView, info, page, number)) break;
    pages.push_back(page.State().surface);
    if (!info.m_bContinuePrinting) break;
  }
  // Reached after an early break too, so OnBeginPrinting is matched by OnEndPrinting.
  PageContext end(pageWidthMM, pageHeightMM);
  pView->OnEndPrinting(end.Dc(), &info);
  return true;
}

}  // namespace platform::ui
