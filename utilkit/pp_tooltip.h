#pragma once
// CPPToolTip: a rich-text tooltip window. Its owner relays its mouse messages (RelayEvent); when the mouse
// rests over a tool's window for the initial delay, the tooltip asks its owner for the text (a WM_NOTIFY with
// code PPTTN_DISPLAY carrying NM_PPTOOLTIP_DISPLAY, in which the owner may replace the text) and shows it
// beside the cursor. An empty text shows nothing. A button, a key, the wheel or the mouse leaving hides it.
//
// The text is GBK with a small mark-up (tag and attribute names in any case, values bare or quoted):
//   <font size=N color=C> ... </font>   character height N in pixels and colour C (red, green, blue, gray,
//                                       black, white, yellow, ... or #rrggbb); nested fonts restore on close
//   <b> ... </b>                        bold
//   <br> or a newline                   line break (an empty line keeps the height of the font in force)
//   <hr color=C>                        a horizontal rule across the tooltip
//   <table> <tr> <td> ... </td> </tr> </table>
//                                       table rows; the cells of one table line up in columns
// Unknown tags are skipped; a '<' that opens no tag is shown as it is.

#include <string>
#include <vector>

#include "platform/ui/wnd.h"
#include "utilkit/utilkit_export.h"

/// Notification code of the display notification (fits the 16 bits ON_NOTIFY routes by).
constexpr UINT PPTTN_DISPLAY = 0xFB00;

/// The display notification's data: the owner may replace sText; an empty text shows no tooltip.
struct NM_PPTOOLTIP_DISPLAY {
  NMHDR hdr;      ///< the tooltip window, id 0, PPTTN_DISPLAY
  CPoint pt;      ///< the cursor in the tool window's client coordinates
  HWND hTool;     ///< the tool window under the cursor
  UINT nIDTool;   ///< the tool's id (AddTool's last argument)
  CString sText;  ///< the tool's text on entry; the text to show on return
};

/// The look of a stretch of text.
struct PPToolTipStyle {
  int nSize = 12;           ///< character height in pixels
  COLORREF crColor = 0;     ///< RGB
  bool bBold = false;
  bool operator==(const PPToolTipStyle& o) const {
    return nSize == o.nSize && crColor == o.crColor && bBold == o.bBold;
  }
};

/// Text of one style.
struct PPToolTipRun {
  std::string sText;  ///< GBK
  PPToolTipStyle style;
};

/// One line of the tooltip: text, a table row (cells in columns) or a rule.
struct PPToolTipLine {
  enum Kind { kText, kTableRow, kRule };
  Kind kind = kText;
  /// The runs of each cell; a text line has one cell (none when the line is empty).
  std::vector<std::vector<PPToolTipRun>> cells;
  /// A rule's colour.
  COLORREF crRule = 0;
  /// The character height in force where the line ends: an empty line's height.
  int nSize = 12;
};

/// Splits mark-up text into lines of styled runs, starting from `base`. Adjacent text of one style is one
/// run; runs are never empty.
UTILKIT_API std::vector<PPToolTipLine> ParseToolTipMarkup(const std::string& gbkText,
                                                          const PPToolTipStyle& base = PPToolTipStyle());

class UTILKIT_API CPPToolTip : public CWnd {
 public:
  /// The timer that shows the tooltip once the mouse has rested for the initial delay (and, with a stay
  /// time, hides it when that is over). Nothing else ticks: the tooltip rests without work while shown.
  static constexpr UINT_PTR kShowTimer = 1;

  CPPToolTip();
  ~CPPToolTip() override;

  /// Creates the (hidden) tooltip window for `pParentWnd`, the owner that relays messages and receives the
  /// display notification. `bBalloon` is kept (this tooltip is always a plain box).
  BOOL Create(CWnd* pParentWnd, BOOL bBalloon = TRUE);
  /// On (the default): the owner is asked for the text before each showing. Off: the tool's text is shown.
  void SetNotify(BOOL bNotify = TRUE);
  /// Behaviour flags, kept.
  void SetBehaviour(DWORD dwBehaviour);
  DWORD GetBehaviour() const { return m_dwBehaviour; }
  /// Makes `pWnd` (or the part `lpRect` of its client area) a tool with this text and id. A second call for
  /// the same window and id replaces the first.
  void AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRect = nullptr, UINT nIDTool = 0);
  /// The border's colour (drawn as a line round the box) and its horizontal and vertical sizes (kept).
  void SetBorder(COLORREF crColor, int nWidth, int nHeight);
  /// Size setting nIndex (0..15), kept.
  void SetSize(int nIndex, int nValue);
  int GetSize(int nIndex) const;
  /// Transparency percentage, kept.
  void SetTransparency(BYTE nTransparency);
  BYTE GetTransparency() const { return m_nTransparency; }
  /// Shadow offsets, darkness, gradient switch and depths, kept.
  void SetTooltipShadow(int nOffsetX, int nOffsetY, BYTE nDarkenPercent = 50, BOOL bGradient = TRUE,
                        int nDepthX = 7, int nDepthY = 7);
  /// Delay dwType in milliseconds: 3 the initial delay before showing (default 500), 2 how long the
  /// tooltip stays (0, the default: until the mouse moves on), 1 kept.
  void SetDelayTime(DWORD dwType, UINT nTime);
  UINT GetDelayTime(DWORD dwType) const;
  /// Passes one of the owner's messages: mouse moves over a tool (re)start the initial delay, and hide a
  /// shown tooltip once the mouse leaves the point it was shown for; buttons, keys, the wheel and the mouse
  /// leaving hide it. A move over a tool asks its window to be told when the pointer leaves it
  /// (WM_MOUSELEAVE, which reaches the owner's PreTranslateMessage), as the owner relays no move then.
  void RelayEvent(MSG* pMsg);
  /// Hides the tooltip and stops its timers.
  void HideTooltip();

  /// The text being shown (empty while hidden) and its lines.
  const CString& GetShownText() const { return m_sShown; }
  BOOL IsTooltipShown() const { return m_bShown ? TRUE : FALSE; }

 protected:
  void OnPaint() override;
  void OnTimer(UINT_PTR nIDEvent) override;

 private:
  /// A tool: a window and optionally a part of it.
  struct Tool {
    HWND hWnd = nullptr;
    CString sText;
    CRect rect;
    bool bWholeWindow = true;
    UINT nID = 0;
  };
  /// The index of the tool whose window is `hWnd` (or holds it) and that contains the screen point, -1 when
  /// none.
  int ToolAt(HWND hWnd, const POINT& screen) const;
  /// Asks the owner for the text and shows it at the last relayed point.
  void Show();
  /// Measures the lines (and draws them when `draw`). \return the size of the whole box.
  CSize Render(CDC* pDC, bool draw);

  CWnd* m_pOwner = nullptr;
  bool m_bNotify = true;
  BOOL m_bBalloon = TRUE;
  DWORD m_dwBehaviour = 0;
  std::vector<Tool> m_aTools;
  COLORREF m_crBorder = RGB(0, 0, 0);
  int m_nBorderWidth = 1;
  int m_nBorderHeight = 1;
  int m_aSizes[16] = {};
  BYTE m_nTransparency = 0;
  int m_aShadow[6] = {};
  UINT m_nInitialDelay = 500;
  UINT m_nAutoPop = 0;
  UINT m_nReshow = 0;

  bool m_bShown = false;
  bool m_bArmed = false;        ///< the show timer runs
  int m_nHot = -1;              ///< the tool the mouse rests on
  POINT m_ptScreen{0, 0};       ///< the last relayed cursor point (screen)
  POINT m_ptShown{0, 0};        ///< where the shown tooltip was asked for
  CString m_sShown;
  std::vector<PPToolTipLine> m_aLines;
};
