#pragma once
// The progress window of long operations: CKvProgressWnd, a small bordered window centred on its parent
// with a text progress bar (CKvTextProgressCtrl: a self-painted bar with a percentage or its own text) and
// a strip for one message line below it.
//
// Use: create with new, Begin(steps, parent), then SetText at each stage and StepIt once per step; End
// fills the bar and deletes the object with its window. A caller may also delete the object without End:
// the destructor destroys the window. Either way the object is gone afterwards.
//
// Besides painting itself the window reports to the UI provider's progress channel (platform::Ui():
// ProgressBegin at Begin and SetRange with the current message, ProgressText at SetText, ProgressStep at
// every position change, ProgressEnd once when the object goes), so a program's status bar and the tests'
// scripted provider see every step. Without a running window toolkit no window is made (Begin then acts as
// if creation failed: the bar answers -1) and only the provider hears of the progress.

#include <cstdarg>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/ui/wnd.h"
#include "scenecore/scenecore_export.h"

class CDC;
class CFont;

/// A progress bar that paints itself: a solid or vertically graded filled part, a background for the rest,
/// and centred text (its own window text, or the percentage) in one colour over the filled part and another
/// over the empty part. Its range, position and step are its own fields.
class SCENECORE_API CKvTextProgressCtrl : public CWnd {
 public:
  /// Rows of the graded fill: the bar height is divided into this many bands (each at least 1 pixel).
  static constexpr int kGradientBands = 64;

  CKvTextProgressCtrl();
  ~CKvTextProgressCtrl() override;

  /// Stores the range; no repaint.
  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const {
    lower = m_nLower;
    upper = m_nUpper;
  }
  /// Stores the position (not clamped to the range). When the filled width in whole pixels differs from the
  /// width last drawn, repaints at once. \return the previous position, -1 when the control has no window.
  int SetPos(int pos);
  int GetPos() const { return m_nPos; }
  /// SetPos(position + step). \return the previous position (-1 without a window).
  int StepIt();
  /// SetPos(position + delta). \return the previous position (-1 without a window).
  int OffsetPos(int delta);
  /// \return the previous step.
  int SetStep(int step);

  /// A solid filled part in `colour`.
  void SetForeColour(COLORREF colour);
  /// A graded filled part from `bottom` at the bottom to `top` at the top.
  void SetForeColour(COLORREF top, COLORREF bottom);
  void SetBkColour(COLORREF colour) { m_crBk = colour; }
  void SetTextForeColour(COLORREF colour) { m_crTextFore = colour; }
  void SetTextBkColour(COLORREF colour) { m_crTextBk = colour; }
  COLORREF GetForeColour() const { return m_crFore; }
  COLORREF GetBkColour() const { return m_crBk; }
  COLORREF GetTextForeColour() const { return m_crTextFore; }
  COLORREF GetTextBkColour() const { return m_crTextBk; }
  /// Shows or hides the text; a change invalidates the control when it has a window.
  void SetShowText(int show);
  BOOL IsGraded() const { return m_bGraded; }
  /// The text the bar shows now: its own text when not empty, else the percentage "%d%%" (an empty text
  /// when the range is empty).
  CString GetShownText() const;
  /// Width in pixels of the filled part for a client width: (pos - lower) / (upper - lower) x width,
  /// truncated; 0 when the range is empty.
  int FilledWidth(int clientWidth) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  /// WM_SETTEXT: after the default handling, a text that differs from the stored one is stored and the
  /// control invalidated.
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  /// WM_GETTEXT: copies at most wParam bytes (the last one a zero) of the stored text into lParam.
  LRESULT OnGetText(WPARAM wParam, LPARAM lParam);

  int m_nPos;
  int m_nStep;
  int m_nUpper;
  int m_nLower;
  CString m_strText;
  int m_bShowText;
  int m_nBarWidth;  ///< filled width when last drawn; -1 forces the next SetPos to repaint
  COLORREF m_crFore;
  COLORREF m_crBk;
  COLORREF m_crTextFore;
  COLORREF m_crTextBk;
  BOOL m_bGraded;
  COLORREF m_crGradBottom;
  COLORREF m_crGradTop;
};

class SCENECORE_API CKvProgressWnd : public CWnd {
 public:
  /// Size of the message buffer: a formatted message keeps at most kMessageBuffer - 1 bytes.
  static constexpr int kMessageBuffer = 256;
  /// Window and bar geometry, pixels.
  static constexpr int kWindowWidth = 500;
  static constexpr int kWindowHeight = 50;
  static constexpr int kBarHeight = 25;
  static constexpr int kMessageTop = 26;
  static constexpr UINT kWindowId = 100;
  static constexpr UINT kBarId = 101;

  /// Range 100, empty message; no window yet.
  CKvProgressWnd();
  /// Destroys the window and the bar; tells the provider the progress ended, unless End already did.
  ~CKvProgressWnd() override;

  /// Creates the window (a topmost bordered child of `parent`, 500 x 50, centred on it, shown) and its bar
  /// (range 0 to n, position 0, graded blue on dark grey, white text), and the message font. When the window
  /// cannot be created nothing else is made. Tells the provider ProgressBegin("", 0, n) in either case.
  void Begin(int n, CWnd* parent);
  /// Formats the message with printf's rules into kMessageBuffer bytes (a longer message is cut at a
  /// character boundary), keeps it and paints it below the bar at once. A null format does nothing.
  void SetText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// The bar's StepIt, then the whole window is invalidated.
  void StepIt();
  /// Range := n; the bar's range := 0 to n.
  void SetRange(int n);
  int GetPos() const { return m_wndProgress.GetPos(); }
  void SetPos(int pos);
  /// Fills the bar (position := range), invalidates the window and deletes this object. The caller drops
  /// its pointer afterwards.
  void End();

  const CString& GetMessage() const { return m_strMessage; }
  int GetRange() const { return m_nRange; }
  CKvTextProgressCtrl& GetBar() { return m_wndProgress; }
  /// The message font made by Begin, or null before it.
  CFont* GetMessageFont() const { return m_pFont; }

 protected:
  void OnPaint() override;

 private:
  /// The strip below the bar: a light rectangle with the message at its top left.
  void PaintMessageOn(CDC& dc);

  CKvTextProgressCtrl m_wndProgress;
  CString m_strMessage;
  int m_nRange;
  CFont* m_pFont;    ///< the message font, made by Begin; owned
  bool m_bReported;  ///< the provider heard ProgressBegin and not yet ProgressEnd
};
