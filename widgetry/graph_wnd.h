#pragma once
// CGraphWnd: the toolkit's component window. A DXF window that also holds 2D components (CGouJian), each
// drawn into its own memory drawing, and lets the user drag their catch points (grips) with the mouse.

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "widgetry/goujian.h"
#include "widgetry/view_wnds.h"
#include "widgetry/widgetry_export.h"

class CBase_SGT;

/// The component window. Components are owned once added; each id carries its type in the top byte
/// (GetGjlx reads it back) and a per-type sequence below.
///
/// Dragging: a left press within kCatchPixels of a component's catch point starts a drag of that grip
/// (the component, the grip and a first-move flag are kept). Each mouse move turns the pixel into drawing
/// coordinates, snaps it to another catch point within kCatchPixels, and when the pixel differs from the
/// grip's, calls the component's MoveJiaDian with the grip and the offset from the grip, regenerates and
/// redraws it (the old and the new area are repainted from the window's picture), shows the move's hint
/// kHintDx, kHintDy pixels right of and below the cursor and puts the pointer on the grip. The release
/// ends the drag. Without a drag the mouse works as in the DXF window.
class WIDGETRY_API CGraphWnd : public CAdvDxfWnd {
 public:
  static constexpr int kCatchPixels = 6;
  static constexpr int kHintDx = 30;
  static constexpr int kHintDy = 10;

  CGraphWnd();
  ~CGraphWnd() override;

  /// A new id for a component of that type: type << 24 | the next sequence of the type (from 1).
  DWORD NewGouJianID(BYTE type);
  /// Adds the component (owned from now on) and draws it. \return its index, -1 for null.
  int AddGouJian(CGouJian* gj);
  int GetGouJianCount() const { return static_cast<int>(m_aItems.size()); }
  CGouJian* GetGouJian(int i) const;
  CGouJian* FindGouJian(DWORD id) const;
  /// The first component of the type, or null.
  CGouJian* GetFirstGouJian(BYTE type) const;
  /// Deletes every component; a drag in progress ends without touching it. Repaints.
  void RemoveAllGouJian();

  /// Draws the component again into its drawing (after its data changed). \return 1, 0 when not held.
  int RegenGouJian(CGouJian* gj);
  /// Repaints the area the component covered when last painted and the area it covers now; both go into
  /// the dirty region.
  void RedrawGouJian(CGouJian* gj);
  /// The dirty region (client pixels) since it was last cleared.
  const CRect& GetDirtyRect() const { return m_rcDirty; }
  void ClearDirtyRect() { m_rcDirty.SetRectEmpty(); }

  /// The catch point of any component nearest the model point within kCatchPixels, skipping the grip
  /// being dragged. \return whether one was found.
  bool FindCatchPoint(double x, double y, CFPoint& found) const;

  /// Shows the text at the client pixel over the drawing (an empty text hides the hint).
  void ShowHint(CPoint point, const CString& text);
  const CString& GetHintText() const { return m_strHint; }
  CPoint GetHintPoint() const { return m_ptHint; }

  /// The drag in progress: the component (null when none), the grip and whether no move happened yet.
  CGouJian* GetDragGouJian() const { return m_pDragGJ; }
  int GetDragGrip() const { return m_nDragGrip; }
  bool IsFirstMove() const { return m_bFirstMove; }

  /// The drawings' and the components' extent.
  bool GetBoundRect(double& x0, double& y0, double& x1, double& y1) const override;

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void PaintOver(CDC& dc) override;

 private:
  struct Item {
    CGouJian* gj;
    std::unique_ptr<CBase_SGT> drawing;
    CRect painted;  ///< client pixels it covered when last drawn
  };
  Item* ItemOf(const CGouJian* gj);
  const Item* ItemOf(const CGouJian* gj) const;
  CRect PixelRectOf(const Item& item) const;
  void EndDrag();

  std::vector<Item> m_aItems;
  std::vector<DWORD> m_aNextSeq = std::vector<DWORD>(256, 1);
  CGouJian* m_pDragGJ = nullptr;
  int m_nDragGrip = -1;
  bool m_bFirstMove = false;
  CRect m_rcDirty;
  CString m_strHint;
  CPoint m_ptHint;
};
