#include "scenecore/view/progress_wnd.h"

#include <cstring>

#include "platform/core/gbk.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/win_app.h"

namespace {

// Colours of the bar the window shows.
constexpr COLORREF kBarBackground = RGB(102, 102, 102);
constexpr COLORREF kBarGradientBottom = RGB(0, 150, 219);
constexpr COLORREF kBarGradientTop = RGB(150, 217, 242);
constexpr COLORREF kBarText = RGB(255, 255, 255);

// PENDING drawing layer: system colours until GetSysColor is available.
COLORREF GetSysColor(int index) { return index == 13 ? RGB(0, 120, 215) : RGB(255, 255, 255); }
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_WINDOW = 5;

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

void CKvTextProgressCtrl::OnPaint() { CWnd::OnPaint(); }

// ===== CKvProgressWnd ========================================================================================

CKvProgressWnd::CKvProgressWnd() : m_nRange(100), m_pFont(nullptr), m_bReported(false) {}

CKvProgressWnd::~CKvProgressWnd() {
  if (m_bReported) platform::Ui().ProgressEnd();
  m_bReported = false;
  if (m_hWnd != nullptr) DestroyWindow();  // the bar goes with it
}

void CKvProgressWnd::Begin(int n, CWnd* parent) {
  if (!m_bReported) {
    platform::Ui().ProgressBegin("", 0, n);
    m_bReported = true;
  }
  if (!platform::ui::IsToolkitRunning() || parent == nullptr || parent->GetSafeHwnd() == nullptr) return;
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
  Invalidate(TRUE);
  UpdateWindow();
  PaintMessage();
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

void CKvProgressWnd::OnPaint() { CWnd::OnPaint(); }

void CKvProgressWnd::PaintMessage() {}
