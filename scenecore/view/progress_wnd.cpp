#include "scenecore/view/progress_wnd.h"

#include <algorithm>
#include <cstring>

#include "platform/core/gbk.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/win_app.h"

namespace {

// Colours of the bar the window shows.
constexpr COLORREF kBarBackground = RGB(102, 102, 102);
constexpr COLORREF kBarGradientBottom = RGB(0, 150, 219);
constexpr COLORREF kBarGradientTop = RGB(150, 217, 242);
constexpr COLORREF kBarText = RGB(255, 255, 255);

// The message strip below the bar.
constexpr COLORREF kMessageText = RGB(90, 90, 255);
constexpr COLORREF kMessageBackground = RGB(255, 255, 230);
constexpr int kMessageIndentX = 5;
constexpr int kMessageIndentY = 3;
// The message font.
constexpr int kMessageFontHeight = 16;
constexpr const char* kMessageFontFace = "Times New Roman";

// One channel of a gradient colour k bands up from the bottom: bottom + (top - bottom) * k * band / height.
int GradientChannel(int bottom, int top, int k, int band, int height) { return bottom + (top - bottom) * k * band / height; }

// Fills `part` with the vertical gradient: bands of `band` rows from the bottom up, then the top colour.
void FillGradient(CDC& dc, const CRect& part, int height, COLORREF bottomColour, COLORREF topColour) {
  const int band = std::max(1, height / CKvTextProgressCtrl::kGradientBands);
  int y = part.bottom;  // rows [part.top, y) are still to be filled
  for (int k = 1; y - part.top > band; ++k, y -= band) {
    const COLORREF c = RGB(GradientChannel(GetRValue(bottomColour), GetRValue(topColour), k, band, height),
                           GradientChannel(GetGValue(bottomColour), GetGValue(topColour), k, band, height),
                           GradientChannel(GetBValue(bottomColour), GetBValue(topColour), k, band, height));
    dc.FillSolidRect(part.left, y - band, part.Width(), band, c);
  }
  if (y > part.top) dc.FillSolidRect(part.left, part.top, part.Width(), y - part.top, topColour);
}

}  // namespace

// ===== CKvTextProgressCtrl ===================================================================================

CKvTextProgressCtrl::CKvTextProgressCtrl()
    : m_nPos(0),
      m_nStep(1),
      m_nUpper(100),
      m_nLower(0),
      m_bShowText(1),
      m_nBarWidth(-1),
      m_crFore(GetSysColor(COLOR_HIGHLIGHT)),
      m_crBk(GetSysColor(COLOR_WINDOW)),
      m_crTextFore(GetSysColor(COLOR_HIGHLIGHT)),
      m_crTextBk(GetSysColor(COLOR_WINDOW)),
      m_bGraded(FALSE),
      m_crGradBottom(0),
      m_crGradTop(0) {}

CKvTextProgressCtrl::~CKvTextProgressCtrl() = default;

void CKvTextProgressCtrl::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
}

int CKvTextProgressCtrl::FilledWidth(int clientWidth) const {
  if (m_nLower >= m_nUpper) return 0;
  const double fraction = static_cast<double>(m_nPos - m_nLower) / static_cast<double>(m_nUpper - m_nLower);
  return static_cast<int>(clientWidth * fraction);
}

int CKvTextProgressCtrl::SetPos(int pos) {
  const int previous = m_nPos;
  m_nPos = pos;
  if (m_hWnd == nullptr) return -1;
  CRect client;
  GetClientRect(&client);
  const int width = FilledWidth(client.Width());
  if (width != m_nBarWidth) {
    m_nBarWidth = width;
    Invalidate(TRUE);
    UpdateWindow();
  }
  return previous;
}

int CKvTextProgressCtrl::StepIt() { return SetPos(m_nPos + m_nStep); }

int CKvTextProgressCtrl::OffsetPos(int delta) { return SetPos(m_nPos + delta); }

int CKvTextProgressCtrl::SetStep(int step) {
  const int previous = m_nStep;
  m_nStep = step;
  return previous;
}

void CKvTextProgressCtrl::SetForeColour(COLORREF colour) {
  m_bGraded = FALSE;
  m_crFore = colour;
}

void CKvTextProgressCtrl::SetForeColour(COLORREF top, COLORREF bottom) {
  m_bGraded = TRUE;
  m_crGradTop = top;
  m_crGradBottom = bottom;
}

void CKvTextProgressCtrl::SetShowText(int show) {
  if (m_hWnd != nullptr && (show != 0) != (m_bShowText != 0)) Invalidate(TRUE);
  m_bShowText = show;
}

CString CKvTextProgressCtrl::GetShownText() const {
  if (!m_strText.IsEmpty()) return m_strText;
  if (m_nLower >= m_nUpper) return CString();
  const double fraction = static_cast<double>(m_nPos - m_nLower) / static_cast<double>(m_nUpper - m_nLower);
  CString percent;
  percent.Format("%d%%", static_cast<int>(fraction * 100.0));
  return percent;
}

LRESULT CKvTextProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: return OnSetText(wParam, lParam);
    case WM_GETTEXT: return OnGetText(wParam, lParam);
    case WM_ERASEBKGND: return 1;  // the paint handler covers everything
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

LRESULT CKvTextProgressCtrl::OnSetText(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
  const char* text = reinterpret_cast<const char*>(lParam);
  if (m_strText != (text != nullptr ? text : "")) {
    m_strText = text;
    Invalidate(TRUE);
  }
  return result;
}

LRESULT CKvTextProgressCtrl::OnGetText(WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  const size_t capacity = static_cast<size_t>(wParam);
  if (buffer == nullptr || capacity == 0) return 0;
  const size_t length = static_cast<size_t>(m_strText.GetLength());
  const size_t n = platform::GbkClampLength(m_strText, length, capacity - 1);
  std::memcpy(buffer, static_cast<const char*>(m_strText), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

void CKvTextProgressCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  m_nBarWidth = -1;
}

void CKvTextProgressCtrl::OnPaint() {
  CPaintDC paintDC(this);
  if (m_nLower >= m_nUpper) return;  // an empty range paints nothing; the paint message is still completed
  CRect client;
  GetClientRect(&client);
  CRect filled(client);
  filled.right = client.left + FilledWidth(client.Width());
  CRect empty(client);
  empty.left = std::max(filled.right, client.left);

  // Through a memory picture of the clip box, copied at the end, unless printing.
  CRect clip;
  paintDC.GetClipBox(&clip);
  CDC memDC;
  CBitmap bitmap;
  CBitmap* oldBitmap = nullptr;
  CDC* dc = &paintDC;
  if (!paintDC.IsPrinting() && !clip.IsRectEmpty() && memDC.CreateCompatibleDC(&paintDC) &&
      bitmap.CreateCompatibleBitmap(&paintDC, clip.Width(), clip.Height())) {
    oldBitmap = memDC.SelectObject(&bitmap);
    memDC.SetWindowOrg(clip.left, clip.top);
    dc = &memDC;
  }

  if (m_bGraded)
    FillGradient(*dc, filled, client.Height(), m_crGradBottom, m_crGradTop);
  else
    dc->FillSolidRect(&filled, m_crFore);
  dc->FillSolidRect(&empty, m_crBk);

  if (m_bShowText) {
    const CString text = GetShownText();
    dc->SetBkMode(TRANSPARENT);
    CRect textRect(client);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    dc->SaveDC();
    dc->IntersectClipRect(&filled);
    dc->SetTextColor(m_crTextBk);
    dc->DrawText(text, &textRect, format);
    dc->RestoreDC(-1);
    dc->SaveDC();
    dc->IntersectClipRect(&empty);
    dc->SetTextColor(m_crTextFore);
    dc->DrawText(text, &textRect, format);
    dc->RestoreDC(-1);
  }

  if (dc == &memDC) {
    paintDC.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memDC, clip.left, clip.top, SRCCOPY);
    memDC.SelectObject(oldBitmap);
  }
}

// ===== CKvProgressWnd ========================================================================================

CKvProgressWnd::CKvProgressWnd() : m_nRange(100), m_pFont(nullptr), m_bReported(false) {}

CKvProgressWnd::~CKvProgressWnd() {
  if (m_bReported) platform::Ui().ProgressEnd();
  m_bReported = false;
  if (m_hWnd != nullptr) DestroyWindow();  // the bar goes with it
  delete m_pFont;
}

void CKvProgressWnd::Begin(int n, CWnd* parent) {
  if (!m_bReported) {
    platform::Ui().ProgressBegin("", 0, n);
    m_bReported = true;
  }
  if (!platform::ui::IsToolkitRunning() || parent == nullptr || parent->GetSafeHwnd() == nullptr) return;
  // A command chosen from a menu leaves the menu's picture on screen until its window is painted again,
  // which the toolkit does only once the command is over: the top-level window is painted now, before the
  // long work starts.
  if (CWnd* top = parent->GetTopLevelParent())
    top->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const CRect rect(0, 0, kWindowWidth, kWindowHeight);
  if (!CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "CProgressWnd", WS_CHILD | WS_BORDER, rect, parent,
                kWindowId))
    return;
  m_nRange = n;
  CenterWindow();
  ShowWindow(SW_SHOW);

  m_wndProgress.Create(nullptr, "", WS_CHILD, CRect(0, 0, kWindowWidth, kBarHeight), this, kBarId);
  m_wndProgress.SetPos(0);
  m_wndProgress.SetRange(0, n);
  m_wndProgress.SetBkColour(kBarBackground);
  m_wndProgress.SetForeColour(kBarGradientTop, kBarGradientBottom);
  m_wndProgress.SetTextForeColour(kBarText);
  m_wndProgress.ShowWindow(SW_SHOW);

  delete m_pFont;  // a second Begin replaces the font
  m_pFont = new CFont;
  if (!m_pFont->CreateFont(kMessageFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           kMessageFontFace)) {
    delete m_pFont;  // the message is then drawn in the window's default font
    m_pFont = nullptr;
  }
  // The window, its bar and its strip are painted as soon as they are shown: the program stays busy until
  // the work ends.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CKvProgressWnd::SetText(const char* format, ...) {
  if (format == nullptr) return;
  CString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  const size_t keep = platform::GbkClampLength(text, static_cast<size_t>(text.GetLength()), kMessageBuffer - 1);
  m_strMessage = text.Left(static_cast<int>(keep));
  platform::Ui().ProgressText(m_strMessage);
  if (m_hWnd == nullptr) return;
  // The window's paint draws the strip with the new message, now and alone.
  Invalidate(TRUE);
  UpdateWindow();
}

void CKvProgressWnd::StepIt() {
  m_wndProgress.StepIt();
  platform::Ui().ProgressStep(m_wndProgress.GetPos());
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CKvProgressWnd::SetRange(int n) {
  m_nRange = n;
  m_wndProgress.SetRange(0, n);
  platform::Ui().ProgressBegin(m_strMessage, 0, n);
}

void CKvProgressWnd::SetPos(int pos) {
  m_wndProgress.SetPos(pos);
  platform::Ui().ProgressStep(pos);
}

void CKvProgressWnd::End() {
  m_wndProgress.SetPos(m_nRange);
  platform::Ui().ProgressStep(m_nRange);
  if (m_hWnd != nullptr) Invalidate(TRUE);
  delete this;
}

void CKvProgressWnd::OnPaint() {
  // The window's class has no background brush: repaint the message strip so an invalidated window keeps
  // showing its message.
  CPaintDC dc(this);
  PaintMessageOn(dc);
}

void CKvProgressWnd::PaintMessageOn(CDC& dc) {
  CRect strip;
  GetClientRect(&strip);
  strip.top += kMessageTop;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kMessageText);
  CBrush brush(kMessageBackground);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Rectangle(&strip);
  CFont* oldFont = m_pFont != nullptr ? dc.SelectObject(m_pFont) : nullptr;
  CRect textRect(strip);
  textRect.OffsetRect(kMessageIndentX, kMessageIndentY);
  dc.DrawText(m_strMessage, &textRect, DT_VCENTER);  // without DT_SINGLELINE: the text starts at the top left
  if (oldFont != nullptr) dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
}
