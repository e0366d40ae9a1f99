#pragma once
// The picture selector: a row-by-row grid of pictures (bitmap resources) bound to an int, the index of the
// chosen picture. It is made over a placeholder control of a dialog, takes its rectangle and id, and frames
// the chosen picture. A click on a picture stores its index in the bound int, repaints and tells the parent
// with WM_COMMAND (BN_CLICKED, the selector's id).
//
//   m_BmpSel.SetBmpData(&m_nRule, 4, kPictures, 2);   // four pictures, two per row
//   m_BmpSel.CreateOver(this, 1045);

#include <vector>

#include "platform/core/win_types.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API CEasyBmpSel : public CWnd {
 public:
  CEasyBmpSel() = default;
  ~CEasyBmpSel() override = default;

  /// Binds the selector to *pValue (may be null) with the nCount bitmap resources of pBmpIDs, nLayout pictures
  /// per row (a layout below 1 puts them all in one row). Call before CreateOver.
  void SetBmpData(int* pValue, int nCount, const UINT* pBmpIDs, int nLayout);
  /// Creates the selector over the control nPlaceholderID of pParent: the control's rectangle, and its id
  /// unless nWndID is given. The control itself stays as it is (a hidden button stays hidden). \return 1
  /// created, 0 without parent, control or window.
  int CreateOver(CWnd* pParent, UINT nPlaceholderID, UINT nWndID = 0);

  int GetCount() const { return static_cast<int>(m_aBmpID.size()); }
  int GetLayout() const { return m_nLayout; }
  /// The chosen index (the bound int), -1 when none is bound.
  int GetCurSel() const { return m_pValue != nullptr ? *m_pValue : -1; }
  /// Client rectangle of picture i's cell (empty for a bad index or before creation).
  CRect GetItemRect(int i) const;
  /// The picture under a client point, or -1.
  int HitTest(CPoint point) const;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;

 private:
  int Rows() const;
  int* m_pValue = nullptr;
  std::vector<UINT> m_aBmpID;
  int m_nLayout = 1;
};
