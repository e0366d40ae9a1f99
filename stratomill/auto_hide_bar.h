#pragma once
// Auto-hide strips and their slide-out windows.
//
// A docked pinnable bar can put its panels on the strip along the frame edge it is docked on: each panel
// becomes a labelled button of the strip (CAutoHideBar) and moves into a slide-out window of its own
// (CAutoHideSlideWnd). Hovering over a button slides its window out of the strip over a few timer ticks;
// the window hides itself when it loses the focus, and the pin button of its caption gives the panels back
// to their bar (the bar's RestoreFromStrip).
//
// The frame owns four strips, one per edge, laid out around its docking manager's area (LayoutInFrame).
// The toolkit has no non-client area: the slide-out window draws its caption band, its pin button and
// its frame border inside its own window, and answers its own hit codes (SlideHitCode): 19 on the pin
// button, the sizing code of the edge facing away from the strip, "nowhere" elsewhere. The panel fills the
// area inside the band and the border.
//
// Private messages of the slide-out window: 0x401 slide out, 0x402 hide, 0x403 give the panels back.

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"
#include "stratomill/pin_button.h"
#include "stratomill/stratomill_app_export.h"

class CAutoHideBar;
class CImageList;

namespace autohide {

/// Strip sides.
constexpr int kTop = 0;
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kBottom = 3;
/// Item kinds.
constexpr UINT kTextButton = 1;
constexpr UINT kSeparator = 8;
/// Pixels a strip with items takes from the frame's layout.
constexpr int kStripThickness = 24;
/// Pixels the slide-out window grows by at most at once.
constexpr int kSlideStep = 160;
/// The slide-out window's drawn frame border (its sizing edge).
constexpr int kFrameBorder = 4;
/// Hit code of the slide-out window's pin button.
constexpr int kHitPin = 19;
/// Private messages of the slide-out window.
constexpr UINT kMsgSlideOut = 0x401;
constexpr UINT kMsgHide = 0x402;
constexpr UINT kMsgGiveBack = 0x403;
/// The animation timer and its periods.
constexpr UINT_PTR kSlideTimer = 1;
constexpr UINT kFirstTickMs = 10;
constexpr UINT kNextTickMs = 100;

/// One item of a strip as its layout sees it: its kind and the extent of its text in the strip's font.
struct LayoutItem {
  UINT flags;
  int textExtent;
};

/// The button rectangles of a strip's items in its client rectangle (empty for separators).
STRATOMILL_API std::vector<CRect> LayoutStrip(int side, const CRect& client, const std::vector<LayoutItem>& items);
/// The button rectangle as painted: extended by 5 pixels along the strip.
STRATOMILL_API CRect PaintedButton(int side, const CRect& button);
/// The indexes of the separators to remove, in removal order (from the end): a separator goes when it is the
/// last item, the first item, or followed by a separator, as the list shrinks.
STRATOMILL_API std::vector<int> SuperfluousSeparators(const std::vector<UINT>& flags);
/// The strip's rectangle on its side of what the frame's layout has left; remaining loses it.
STRATOMILL_API CRect TakeStripRect(int side, CRect& remaining);
/// Where the slide-out window starts: against the strip's inner side (screen rectangle of the strip), as
/// long as the strip, min(target, 160) deep for top and bottom strips and 160 wide for left and right ones.
STRATOMILL_API CRect SlideOutRect(int side, const CRect& strip, int target);
/// The window's extent across the strip (height for top and bottom strips, width otherwise).
STRATOMILL_API int SlideExtent(int side, const CRect& window);
/// One timer tick: when the extent has not reached the target, grows the window away from the strip by the
/// difference, at most 160, and answers true.
STRATOMILL_API bool SlideStep(int side, CRect& window, int target);
/// The slide-out window's code for a point: 19 on the pin button; the default code when it is the sizing
/// edge facing away from the strip; otherwise HTNOWHERE.
STRATOMILL_API int SlideHitCode(int side, int defaultCode, bool onPin);

}  // namespace autohide

/// What a bar that lends its panels to a strip offers it: taking them back.
class STRATOMILL_API CStripOwner {
 public:
  virtual ~CStripOwner() = default;
  /// Removes the bar's items from the strip and shows the bar again with its panels.
  virtual void RestoreFromStrip(CAutoHideBar* pStrip) = 0;
};

/// The slide-out window of a strip item.
class STRATOMILL_API CAutoHideSlideWnd : public CWnd {
  DECLARE_DYNAMIC(CAutoHideSlideWnd)

 public:
  CAutoHideSlideWnd();
  ~CAutoHideSlideWnd() override;

  /// The window's code for a point in client coordinates (see autohide::SlideHitCode).
  int HitTest(CPoint point) const;
  /// The area the panel fills: inside the caption band and the frame border.
  CRect GetInnerRect() const;

  /// The window's full depth across its strip; a user's resize becomes the next one.
  int m_nTargetSize = 200;
  CAutoHideBar* m_pStrip = nullptr;
  int m_nCaptionHeight = 12;
  CString m_strTitle;
  CString m_strFontFace;
  CPinButton m_btnPin;
  BOOL m_bAnimating = FALSE;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  LRESULT OnSlideOut(WPARAM, LPARAM);
  LRESULT OnHideSlide(WPARAM, LPARAM);
  LRESULT OnGiveBack(WPARAM, LPARAM);
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  DECLARE_MESSAGE_MAP()

 private:
  int Side() const;
  /// Moves the window to a rectangle of its own choosing (not a user's resize).
  void MoveSelf(const CRect& rc);
  CSize m_szSelf;          // the size it last gave itself
  BOOL m_bSizing = FALSE;  // a drag on the sizing edge is under way
  int m_nSizingCode = 0;
  CPoint m_ptDrag;
  CRect m_rcDrag;
};

/// An item of a strip: a text button or a separator.
struct STRATOMILL_API CAutoHideItem {
  CString m_strText;
  UINT m_nFlags = autohide::kTextButton;
  CWnd* m_pPanel = nullptr;  ///< not owned
  std::unique_ptr<CAutoHideSlideWnd> m_pPopup;
  CWnd* m_pHome = nullptr;  ///< where the panel goes back to
  CRect m_rcPanel;          ///< the panel's client rectangle when the item was made
  CStripOwner* m_pOwnerBar = nullptr;
  int m_nImage = -1;  ///< kept, never drawn
  CRect m_rcButton;   ///< laid out, strip client coordinates
};

/// A strip along one edge of the frame.
class STRATOMILL_API CAutoHideBar : public CWnd {
  DECLARE_DYNAMIC(CAutoHideBar)

 public:
  CAutoHideBar();
  ~CAutoHideBar() override;

  /// Creates the hidden strip of a side as a child of the frame (id 233 + side).
  BOOL Create(int nSide, CWnd* pFrame);
  /// Appends an item and repaints the strip at once. A text button gets a slide-out window, which becomes
  /// the panel's parent. \return FALSE when the window cannot be made (nothing is added).
  BOOL AddItem(LPCTSTR lpszText, UINT nFlags, CWnd* pPanel, CWnd* pHome, const CRect& rcPanel, CStripOwner* pOwnerBar,
               int nImage);
  /// Removes the first item of the panel: the panel goes back to its home window, the slide-out window
  /// goes.
  void RemoveItem(CWnd* pPanel);
  void DropSuperfluousSeparators();
  /// Lays the buttons out for the strip's current size.
  void RecalcLayout();
  /// The frame's layout: a strip without items hides; one with items takes its thickness from remaining on
  /// its side, moves there and shows.
  void LayoutInFrame(CRect& remaining);

  int GetSide() const { return m_nSide; }
  int GetItemCount() const { return static_cast<int>(m_arrItems.size()); }
  CAutoHideItem* GetItem(int i) const { return m_arrItems[static_cast<size_t>(i)].get(); }
  /// The item whose panel is pPanel, or null.
  CAutoHideItem* FindItem(const CWnd* pPanel) const;

  int m_nSide = autohide::kTop;
  CFont m_fontHorz;
  CFont m_fontVert;
  int m_nHotItem = -1;
  int m_nThickness = autohide::kStripThickness;
  CImageList* m_pImageList = nullptr;  ///< never set: items show no icons

 protected:
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnDestroy() override;

 private:
  std::vector<std::unique_ptr<CAutoHideItem>> m_arrItems;
  /// Slide-out windows of removed items; deleted later, as one of them may be the window whose message
  /// removed it.
  std::vector<std::unique_ptr<CAutoHideSlideWnd>> m_retired;
};
