/*
 * Shows a tooltip whose text carries a small HTML-like mark-up. The owner relays its messages to
 * RelayEvent, which finds the tool under the pointer and starts a timer; when that fires, Show
 * offers the text to the owner for changes, parses it into lines, measures them and places the
 * window, and OnPaint draws the same lines through the same Render. One timer serves both the wait
 * before showing and the stay afterwards, with m_bArmed and m_bShown telling which is running.
 * Create must come first, since RelayEvent does nothing without a window.
 */
#include "utilkit/pp_tooltip.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/ui_types.h"

namespace {

// --- Mark-up ---------------------------------------------------------------------------------------------

std::string Lower(std::string s) {
  // tolower is defined only for unsigned char values and EOF; a plain char above 0x7F may be
  // negative, hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// A tag: its lower-case name (with a leading '/' for a closing tag) and attributes.
struct Tag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  const std::string* Attr(const char* key) const {
    // The first match wins, so of a repeated attribute the earlier one counts.
    for (const auto& a : attrs)
      if (a.first == key) return &a.second;
    return nullptr;
  }
};

/// Reads the inside of "<...>": name, then name[=value] pairs with optional spaces round '='.
Tag ReadTag(const std::string& body) {
  Tag tag;
  size_t i = 0;
  const size_t n = body.size();
  while (i < n && IsSpace(body[i])) ++i;
  // The scan stops at '/', so "br/" yields "br". When '/' comes first nothing has been scanned,
  // and the slash stays in the name, as in "/font".
  size_t start = i;
  while (i < n && !IsSpace(body[i]) && body[i] != '/' ) ++i;
  if (i == start && i < n && body[i] == '/') {  // closing tag
    ++i;
    while (i < n && !IsSpace(body[i])) ++i;
  }
  tag.name = Lower(body.substr(start, i - start));
  // Each pass consumes at least one character, so the loop ends on malformed input too. An
  // attribute without '=' gets an empty value; a stray '=' gives an empty key and is dropped
  // together with its value.
  while (i < n) {
    while (i < n && (IsSpace(body[i]) || body[i] == '/')) ++i;
    start = i;
    while (i < n && !IsSpace(body[i]) && body[i] != '=') ++i;
    std::string key = Lower(body.substr(start, i - start));
    while (i < n && IsSpace(body[i])) ++i;
    std::string value;
    if (i < n && body[i] == '=') {
      ++i;
      while (i < n && IsSpace(body[i])) ++i;
      if (i < n && (body[i] == '"' || body[i] == '\'')) {
        const char quote = body[i++];
        start = i;
        while (i < n && body[i] != quote) ++i;
        value = body.substr(start, i - start);
        if (i < n) ++i;
      } else {
        start = i;
        while (i < n && !IsSpace(body[i])) ++i;
        value = body.substr(start, i - start);
      }
    }
    if (!key.empty()) tag.attrs.emplace_back(std::move(key), std::move(value));
  }
  return tag;
}

/// A colour by name or #rrggbb; false when not understood.
bool ParseColour(const std::string& text, COLORREF& out) {
  static const std::pair<const char*, COLORREF> kNames[] = {
      {"black", RGB(0, 0, 0)},        {"white", RGB(255, 255, 255)}, {"red", RGB(255, 0, 0)},
      {"green", RGB(0, 128, 0)},      {"lime", RGB(0, 255, 0)},      {"blue", RGB(0, 0, 255)},
      {"yellow", RGB(255, 255, 0)},   {"gray", RGB(128, 128, 128)},  {"grey", RGB(128, 128, 128)},
      {"silver", RGB(192, 192, 192)}, {"maroon", RGB(128, 0, 0)},    {"navy", RGB(0, 0, 128)},
      {"purple", RGB(128, 0, 128)},   {"teal", RGB(0, 128, 128)},    {"olive", RGB(128, 128, 0)},
      {"orange", RGB(255, 165, 0)},   {"fuchsia", RGB(255, 0, 255)}, {"aqua", RGB(0, 255, 255)}};
  const std::string name = Lower(text);
  for (const auto& entry : kNames)
    if (name == entry.first) {
      out = entry.second;
      return true;
    }
  if (name.size() == 7 && name[0] == '#') {
    for (size_t i = 1; i < 7; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    // COLORREF keeps red in its lowest byte, so the parsed number can't be used directly.
    // "#ffa500" gives v = 0xFFA500, and the casts cut out 255, 165 and 0.
    const unsigned long v = std::strtoul(name.c_str() + 1, nullptr, 16);
    out = RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
    return true;
  }
  // out is untouched here, so callers that ignore the result keep the colour they had.
  return false;
}

/// Builds the lines while the text is read.
class LineBuilder {
 public:
  // The base style stays at the bottom of the font stack, because "/font" pops only while more
  // than one entry is left; m_fonts.back() therefore always exists.
  explicit LineBuilder(const PPToolTipStyle& base) : m_fonts{base} {}

  PPToolTipStyle Style() const {
    PPToolTipStyle s = m_fonts.back();
    // Bold is counted apart from the font stack, so b and font tags may overlap without closing
    // each other.
    if (m_nBold > 0) s.bBold = true;
    return s;
  }

  void Text(const std::string& text) {
    if (text.empty()) return;
    // Spacing between a table's rows and cells is layout of the mark-up, not text.
    if ((m_bInTable || m_line.kind == PPToolTipLine::kTableRow) && !m_bInCell &&
        std::all_of(text.begin(), text.end(), IsSpace))
      return;
    if (m_line.kind == PPToolTipLine::kTableRow && !m_bInCell) {  // text outside a cell opens one
      m_line.cells.emplace_back();
      m_bInCell = true;
    }
    if (m_line.cells.empty()) m_line.cells.emplace_back();
    std::vector<PPToolTipRun>& cell = m_line.cells.back();
    const PPToolTipStyle style = Style();
    // Neighbouring text of equal style joins one run: "a<b></b>b" becomes the single run "ab".
    if (!cell.empty() && cell.back().style == style)
      cell.back().sText += text;
    else
      cell.push_back(PPToolTipRun{text, style});
  }

  void Tag(const ::Tag& tag) {
    const std::string& n = tag.name;
    if (n == "font") {
      // The new style starts from the enclosing one, so an attribute that is absent or not
      // understood is inherited. The style is pushed even when nothing changed, to match the later
      // "/font".
      PPToolTipStyle s = m_fonts.back();
      if (const std::string* size = tag.Attr("size")) {
        const int v = std::atoi(size->c_str());
        if (v > 0) s.nSize = v;
      }
      if (const std::string* colour = tag.Attr("color")) ParseColour(*colour, s.crColor);
      m_fonts.push_back(s);
    } else if (n == "/font") {
      if (m_fonts.size() > 1) m_fonts.pop_back();
    } else if (n == "b") {
      ++m_nBold;
    } else if (n == "/b") {
      if (m_nBold > 0) --m_nBold;
    } else if (n == "br" || n == "br/") {
      Break();
    } else if (n == "hr" || n == "hr/") {
      // Text still pending goes above the rule; an empty pending line is dropped rather than shown
      // as a blank one.
      FlushIfFilled();
      PPToolTipLine rule;
      rule.kind = PPToolTipLine::kRule;
      rule.crRule = RGB(128, 128, 128);
      if (const std::string* colour = tag.Attr("color")) ParseColour(*colour, rule.crRule);
      rule.nSize = m_fonts.back().nSize;
      m_lines.push_back(std::move(rule));
    } else if (n == "table" || n == "/table" || n == "/tr") {
      FlushIfFilled();
      if (n != "/tr") m_bInTable = n == "table";
    } else if (n == "tr") {
      FlushIfFilled();
      m_line.kind = PPToolTipLine::kTableRow;
    } else if (n == "td") {
      if (m_line.kind != PPToolTipLine::kTableRow) {  // a cell outside a row starts a row
        FlushIfFilled();
        m_line.kind = PPToolTipLine::kTableRow;
      }
      m_line.cells.emplace_back();
      m_bInCell = true;
    } else if (n == "/td") {
      m_bInCell = false;
    }
  }

  /// A newline character: a line break, except between a table's rows and cells.
  void NewLine() {
    // Line breaks in the source between rows and cells only lay out the mark-up, and would
    // otherwise add blank lines to the table.
    if ((m_bInTable || m_line.kind == PPToolTipLine::kTableRow) && !m_bInCell) return;
    Break();
  }

  /// A line break: the line ends even when empty.
  void Break() {
    // Without runs a line has no height of its own, so the current font size is kept for Render.
    // "a<br><br>b" gives three lines, the middle one empty with this size.
    m_line.nSize = Style().nSize;
    m_lines.push_back(std::move(m_line));
    Reset();
  }

  std::vector<PPToolTipLine> Finish() {
    FlushIfFilled();
    return std::move(m_lines);
  }

 private:
  void FlushIfFilled() {
    // A row counts as filled once it has a cell, even an empty one; a text line needs at least one
    // run. Finish relies on this, so "a<br>" gives one line, not two.
    bool filled = m_line.kind == PPToolTipLine::kTableRow && !m_line.cells.empty();
    for (const auto& cell : m_line.cells) filled = filled || !cell.empty();
    if (filled) Break();
    // Also needed when nothing was flushed: it takes the row kind off a pending line, so that text
    // after "/tr" is ordinary text again.
    Reset();
  }
  void Reset() {
    m_line = PPToolTipLine();
    m_bInCell = false;
  }

  std::vector<PPToolTipStyle> m_fonts;
  int m_nBold = 0;
  PPToolTipLine m_line;
  bool m_bInCell = false;
  bool m_bInTable = false;
  std::vector<PPToolTipLine> m_lines;
};

// --- Look ------------------------------------------------------------------------------------------------

constexpr COLORREF kBackground = RGB(255, 255, 231);
constexpr int kMargin = 6;       // between the border and the text
constexpr int kCellGap = 8;      // between table columns
constexpr int kRuleHeight = 7;   // a rule's line with space above and below
constexpr int kCursorGap = 16;   // from the cursor to the box

}  // namespace

std::vector<PPToolTipLine> ParseToolTipMarkup(const std::string& gbkText, const PPToolTipStyle& base) {
  LineBuilder lines(base);
  std::string text;
  const size_t n = gbkText.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(gbkText[i]);
    // The second byte may equal an ASCII letter, so both bytes are copied together. A lead byte at
    // the very end has no partner and is taken as a single character below.
    if (c >= 0x81 && i + 1 < n) {  // a double-byte character: its second byte is never mark-up
      text.append(gbkText, i, 2);
      i += 2;
      continue;
    }
    if (c == '\n') {
      lines.Text(text), text.clear();
      lines.NewLine();
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '<') {
      const size_t close = gbkText.find('>', i + 1);
      const size_t reopen = gbkText.find('<', i + 1);
      // A '<' opens a tag only if its '>' comes before the next '<' and a letter follows, after an
      // optional '/'. Thus "a < b" and "<5>" stay text. Since close is beyond i + 1, reading i + 2
      // after a slash stays inside the string.
      if (close != std::string::npos && (reopen == std::string::npos || reopen > close) && close > i + 1 &&
          std::isalpha(static_cast<unsigned char>(gbkText[gbkText[i + 1] == '/' ? i + 2 : i + 1]))) {
        lines.Text(text), text.clear();
        lines.Tag(ReadTag(gbkText.substr(i + 1, close - i - 1)));
        i = close + 1;
        continue;
      }
    }
    text += static_cast<char>(c);
    ++i;
  }
  lines.Text(text);
  return lines.Finish();
}

// --- The window ------------------------------------------------------------------------------------------

CPPToolTip::CPPToolTip() = default;

CPPToolTip::~CPPToolTip() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CPPToolTip::Create(CWnd* pParentWnd, BOOL bBalloon) {
  if (pParentWnd == nullptr || pParentWnd->GetSafeHwnd() == nullptr) return FALSE;
  // Only the pointer is kept, and Show sends the notification through it, so the parent must
  // outlive the tooltip's use.
  m_pOwner = pParentWnd;
  m_bBalloon = bBalloon;
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  // The window starts hidden at a token size; Show gives it its real size and place each time.
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, "", WS_POPUP, CRect(0, 0, 10, 10), pParentWnd, 0);
}

void CPPToolTip::SetNotify(BOOL bNotify) { m_bNotify = bNotify != FALSE; }
void CPPToolTip::SetBehaviour(DWORD dwBehaviour) { m_dwBehaviour = dwBehaviour; }

void CPPToolTip::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRect, UINT nIDTool) {
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return;
  Tool tool;
  tool.hWnd = pWnd->GetSafeHwnd();
  tool.sText = lpszText != nullptr ? lpszText : "";
  tool.bWholeWindow = lpRect == nullptr;
  if (lpRect != nullptr) tool.rect = *lpRect;
  tool.nID = nIDTool;
  // Window and identifier together name a tool. Replacing it in place keeps the indexes of the
  // others, on which m_nHot depends.
  for (Tool& t : m_aTools)
    if (t.hWnd == tool.hWnd && t.nID == nIDTool) {
      t = tool;
      return;
    }
  m_aTools.push_back(tool);
}

void CPPToolTip::SetBorder(COLORREF crColor, int nWidth, int nHeight) {
  m_crBorder = crColor;
  m_nBorderWidth = nWidth;
  m_nBorderHeight = nHeight;
}

void CPPToolTip::SetSize(int nIndex, int nValue) {
  if (nIndex >= 0 && nIndex < 16) m_aSizes[nIndex] = nValue;
}

int CPPToolTip::GetSize(int nIndex) const { return nIndex >= 0 && nIndex < 16 ? m_aSizes[nIndex] : 0; }

void CPPToolTip::SetTransparency(BYTE nTransparency) { m_nTransparency = nTransparency; }

void CPPToolTip::SetTooltipShadow(int nOffsetX, int nOffsetY, BYTE nDarkenPercent, BOOL bGradient, int nDepthX,
                                  int nDepthY) {
  const int values[6] = {nOffsetX, nOffsetY, nDarkenPercent, bGradient, nDepthX, nDepthY};
  std::copy(values, values + 6, m_aShadow);
}

void CPPToolTip::SetDelayTime(DWORD dwType, UINT nTime) {
  // Times are in milliseconds, as they go to SetTimer; a type other than 1, 2 or 3 changes
  // nothing.
  if (dwType == 3) m_nInitialDelay = nTime;
  if (dwType == 2) m_nAutoPop = nTime;
  if (dwType == 1) m_nReshow = nTime;
}

UINT CPPToolTip::GetDelayTime(DWORD dwType) const {
  return dwType == 3 ? m_nInitialDelay : dwType == 2 ? m_nAutoPop : dwType == 1 ? m_nReshow : 0;
}

int CPPToolTip::ToolAt(HWND hWnd, const POINT& screen) const {
  // The first hit wins, so where areas overlap the tool added earlier is found.
  for (size_t i = 0; i < m_aTools.size(); ++i) {
    const Tool& tool = m_aTools[i];
    CWnd* toolWnd = CWnd::FromHandle(tool.hWnd);
    if (toolWnd == nullptr) continue;
    CWnd* msgWnd = CWnd::FromHandle(hWnd);
    // A message may come from a child of the tool's window, for instance a control in a dialog;
    // the point is then still tested in the tool window's client coordinates.
    if (hWnd != tool.hWnd && (msgWnd == nullptr || !toolWnd->IsChild(msgWnd))) continue;
    CPoint pt = screen;
    toolWnd->ScreenToClient(&pt);
    CRect area;
    if (tool.bWholeWindow)
      toolWnd->GetClientRect(&area);
    else
      area = tool.rect;
    if (area.PtInRect(pt)) return static_cast<int>(i);
  }
  return -1;
}

void CPPToolTip::RelayEvent(MSG* pMsg) {
  if (pMsg == nullptr || m_hWnd == nullptr) return;
  switch (pMsg->message) {
    case WM_MOUSEMOVE: {
      // The message's point is in the client coordinates of its window.
      CPoint screen(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
      ::ClientToScreen(pMsg->hwnd, &screen);
      // The casts to short above keep negative coordinates: a low word of 0xFFFB means -5, not
      // 65531.
      const int hot = ToolAt(pMsg->hwnd, screen);
      // Windows may send a mouse move without motion when a window appears under or near the
      // pointer. Without this test the tooltip would hide itself as soon as it was shown.
      if (m_bShown && hot == m_nHot && screen == CPoint(m_ptShown)) return;  // the mouse has not moved
      // This also cancels a running wait, so every real move starts the delay afresh and the
      // tooltip comes only once the pointer rests.
      HideTooltip();
      m_nHot = hot;
      m_ptScreen = screen;
      if (hot >= 0) {
        SetTimer(kShowTimer, m_nInitialDelay, nullptr);
        m_bArmed = true;
        // The owner relays nothing once the pointer has left its window: the window says so.
        TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, pMsg->hwnd, 0};
        ::TrackMouseEvent(&track);
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      HideTooltip();
      if (pMsg->message == WM_MOUSELEAVE) m_nHot = -1;
      break;
    default:
      break;
  }
}

void CPPToolTip::HideTooltip() {
  if (m_hWnd == nullptr) return;
  // A timer message already queued may still arrive; with both flags cleared OnTimer then does
  // nothing.
  KillTimer(kShowTimer);
  m_bArmed = false;
  if (m_bShown) ShowWindow(SW_HIDE);
  m_bShown = false;
  m_sShown.Empty();
  m_aLines.clear();
}

void CPPToolTip::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kShowTimer) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  // Windows timers repeat, so this one is stopped first. It must happen before Show, which may
  // start the same timer again for the stay time.
  KillTimer(kShowTimer);
  if (m_bArmed) {
    m_bArmed = false;
    Show();
  } else if (m_bShown) {
    HideTooltip();  // the stay time is over
  }
}

void CPPToolTip::Show() {
  if (m_nHot < 0 || m_nHot >= static_cast<int>(m_aTools.size())) return;
  const Tool& tool = m_aTools[static_cast<size_t>(m_nHot)];
  NM_PPTOOLTIP_DISPLAY nm;
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = 0;
  nm.hdr.code = PPTTN_DISPLAY;
  // The owner gets the point in client coordinates of the tool's window.
  nm.pt = m_ptScreen;
  ::ScreenToClient(tool.hWnd, &nm.pt);
  nm.hTool = tool.hWnd;
  nm.nIDTool = tool.nID;
  nm.sText = tool.sText;
  // SendMessage returns only after the owner has handled nm, so its changes to sText are seen
  // below. The reference tool must not be used after this call: an AddTool made by the handler may
  // move the elements of m_aTools.
  if (m_bNotify && m_pOwner != nullptr) m_pOwner->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
  if (nm.sText.IsEmpty()) return;

  m_sShown = nm.sText;
  m_aLines = ParseToolTipMarkup(std::string(static_cast<LPCTSTR>(m_sShown)));
  CSize size;
  {
    CClientDC dc(this);
    // Measuring needs a device context but draws nothing; the box thus gets exactly the size that
    // OnPaint will fill.
    size = Render(&dc, false);
  }
  m_ptShown = m_ptScreen;
  SetWindowPos(&wndTop, m_ptScreen.x + kCursorGap, m_ptScreen.y + kCursorGap, size.cx, size.cy,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  m_bShown = true;
  // A new text may need the same size as the last, so a repaint is asked for explicitly. No erase
  // is needed, as OnPaint fills the whole client area.
  Invalidate(FALSE);
  if (m_nAutoPop > 0) {
    // Reuses the show timer: firing while shown (not armed) hides the tooltip.
    SetTimer(kShowTimer, m_nAutoPop, nullptr);
  }
}

// Works in two passes: the first finds the overall width and the column widths, the second walks
// down the lines, drawing only when asked. Both callers get the same layout because the measuring
// code is shared.
CSize CPPToolTip::Render(CDC* pDC, bool draw) {
  // Each line's height, each table's column widths (a table is a run of consecutive table rows).
  auto runExtent = [pDC](const PPToolTipRun& run) {
    CFont font;
    // A negative height asks for character height without internal leading, so the measured extent
    // may be larger than nSize.
    font.CreateFont(-run.style.nSize, 0, 0, 0, run.style.bBold ? FW_BOLD : FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0,
                    0, 0, 0, nullptr);
    CFont* old = pDC->SelectObject(&font);
    const CSize extent = pDC->GetTextExtent(run.sText.c_str(), static_cast<int>(run.sText.size()));
    // The font must be deselected before its object is destroyed at the end of the scope.
    pDC->SelectObject(old);
    return extent;
  };
  auto cellWidth = [&](const std::vector<PPToolTipRun>& cell) {
    int w = 0;
    for (const PPToolTipRun& run : cell) w += runExtent(run).cx;
    return w;
  };
  auto lineHeight = [&](const PPToolTipLine& line) {
    if (line.kind == PPToolTipLine::kRule) return kRuleHeight;
    int h = 0;
    for (const auto& cell : line.cells)
      for (const PPToolTipRun& run : cell) h = std::max(h, static_cast<int>(runExtent(run).cy));
    return h > 0 ? h : line.nSize;
  };

  const size_t count = m_aLines.size();
  std::vector<std::vector<int>> columns(count);  // per line: its table's column widths
  int width = 0;
  for (size_t i = 0; i < count;) {
    if (m_aLines[i].kind != PPToolTipLine::kTableRow) {
      if (m_aLines[i].kind == PPToolTipLine::kText)
        width = std::max(width, m_aLines[i].cells.empty() ? 0 : cellWidth(m_aLines[i].cells[0]));
      ++i;
      continue;
    }
    size_t end = i;
    std::vector<int> widths;
    for (; end < count && m_aLines[end].kind == PPToolTipLine::kTableRow; ++end) {
      const auto& cells = m_aLines[end].cells;
      // Rows may differ in their number of cells. Widths {30, 50} and {40, 20, 10} give columns
      // {40, 50, 10}, and with two gaps of 8 a total of 116.
      if (widths.size() < cells.size()) widths.resize(cells.size(), 0);
      for (size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], cellWidth(cells[c]));
    }
    int total = 0;
    for (size_t c = 0; c < widths.size(); ++c) total += widths[c] + (c > 0 ? kCellGap : 0);
    width = std::max(width, total);
    for (size_t k = i; k < end; ++k) columns[k] = widths;
    i = end;
  }

  const int border = 1;
  int y = border + kMargin;
  for (size_t i = 0; i < count; ++i) {
    const PPToolTipLine& line = m_aLines[i];
    const int h = lineHeight(line);
    if (draw) {
      if (line.kind == PPToolTipLine::kRule) {
        // Rules add nothing to the width and span the final one. Of the 7 pixels, 3 stay blank
        // above the line and 3 below.
        pDC->FillSolidRect(border + kMargin, y + h / 2, width, 1, line.crRule);
      } else {
        int x = border + kMargin;
        for (size_t c = 0; c < line.cells.size(); ++c) {
          int cx = x;
          for (const PPToolTipRun& run : line.cells[c]) {
            CFont font;
            font.CreateFont(-run.style.nSize, 0, 0, 0, run.style.bBold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                            GB2312_CHARSET, 0, 0, 0, 0, nullptr);
            CFont* old = pDC->SelectObject(&font);
            const CSize extent = pDC->GetTextExtent(run.sText.c_str(), static_cast<int>(run.sText.size()));
            pDC->SetTextColor(run.style.crColor);
            pDC->TextOut(cx, y + h - extent.cy, run.sText.c_str(), static_cast<int>(run.sText.size()));
            pDC->SelectObject(old);
            cx += extent.cx;
          }
          // x moves by the column's width, not the cell's own, which keeps the columns aligned
          // across rows.
          if (line.kind == PPToolTipLine::kTableRow && c < columns[i].size()) x += columns[i][c] + kCellGap;
        }
      }
    }
    y += h;
  }
  // One text line of 100 by 12 gives 114 by 26: 7 pixels of border and margin on each side.
  return CSize(width + 2 * (border + kMargin), y + kMargin + border);
}

void CPPToolTip::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kBackground);
  dc.Draw3dRect(&client, m_crBorder, m_crBorder);
  // Keeps the text output from painting its own background over the fill.
  dc.SetBkMode(TRANSPARENT);
  Render(&dc, true);
}
