#pragma once
// Window classes of the toolkit's drawing and table views: the DXF windows (CDxfWnd, CAdvDxfWnd), the
// popup tip (CPopupTip), the table window (CTableWnd), the tab combo boxes (CTabCombo, CTabBmpCombo) and
// the in-place input helper (CInplaceInput). Each carries the members the system calls; the rest comes
// with the work that uses it.

#include <cstdint>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"
#include "widgetry/widgetry_export.h"

/// The DXF drawing window.
class WIDGETRY_API CDxfWnd : public CWnd {
 public:
  CDxfWnd() = default;
  ~CDxfWnd() override = default;
  /// Hook for the mouse moving over the drawing; the window itself does nothing with it.
  virtual void ProcessMouseMove(UINT nFlags, CPoint point) {
    (void)nFlags;
    (void)point;
  }
};

/// The DXF window with snapping.
class WIDGETRY_API CAdvDxfWnd : public CDxfWnd {
 public:
  CAdvDxfWnd() = default;
  ~CAdvDxfWnd() override = default;
  /// Snaps the point to every kind of snap point: none by default (0).
  virtual int GetCatchPointAll(CPoint point) {
    (void)point;
    return 0;
  }
};

/// A popup tip window. The font it shows its text in is the caller's: the tip never deletes it.
class WIDGETRY_API CPopupTip : public CWnd {
 public:
  CFont* m_pFont = nullptr;
  CPopupTip() = default;
  ~CPopupTip() override = default;
  void SetFont(CFont* pFont) { m_pFont = pFont; }
  CFont* GetTipFont() const { return m_pFont; }
};

/// The toolkit's table window: rows (hang) and columns (lie) with selected rows. Derived tables answer the
/// per-cell questions; the defaults answer "nothing special".
class WIDGETRY_API CTableWnd : public CWnd {
 public:
  CArray<int> m_aSelHang;  ///< the selected rows

  CTableWnd() = default;
  ~CTableWnd() override = default;

  void ClearSelHang() { m_aSelHang.RemoveAll(); }

  virtual int SetCheck(int hang, int lie) { return Zero(hang, lie); }
  virtual int GetButtonID(int hang, int lie) { return Zero(hang, lie); }
  virtual int GetCheckValue(int hang, int lie) { return Zero(hang, lie); }
  virtual int GetHangLieTiShi_Bmp(int hang, int lie) { return Zero(hang, lie); }
  virtual int IsButton(int hang, int lie) { return Zero(hang, lie); }
  virtual int IsCheck(int hang, int lie) { return Zero(hang, lie); }
  virtual int IsTextUnderLine(int hang, int lie) { return Zero(hang, lie); }
  virtual int GetCheckImage(int hang, int lie, int state) {
    (void)state;
    return Zero(hang, lie);
  }
  virtual int DealMenuCmdAdd() { return 0; }
  virtual int DealMenuCmdCopy(int n) { return Zero(n, 0); }
  virtual int DealMenuCmdDel(int n) { return Zero(n, 0); }
  virtual int DealMenuCmdIns(int n) { return Zero(n, 0); }
  virtual int DealMenuCmdPaste(int n) { return Zero(n, 0); }
  virtual int DealTitleClicked(int n) { return Zero(n, 0); }
  /// The choices offered in a cell: none by default (an empty text).
  virtual CString GetHangLieSelectList(int hang, int lie) {
    (void)hang;
    (void)lie;
    return CString();
  }

 private:
  static int Zero(int, int) { return 0; }
};

/// A combo box of a table cell.
class WIDGETRY_API CTabCombo : public CComboBox {
 public:
  CTabCombo() = default;
  ~CTabCombo() override = default;
};

/// A table cell's combo box with pictures.
class WIDGETRY_API CTabBmpCombo : public CTabCombo {
 public:
  CTabBmpCombo() = default;
  ~CTabBmpCombo() override = default;
};

/// Helper of a table's in-place editing: the cell edited, its input window and whether the helper owns
/// that window (then it deletes it when it goes).
class WIDGETRY_API CInplaceInput {
 public:
  int32_t m_nHang = 0;
  CWnd* m_pInputWnd = nullptr;
  int32_t m_nLie = 0;
  int32_t m_nKind = 0;
  int32_t m_nCtrlID = 0;
  int32_t m_bOwnInputWnd = 0;

  CInplaceInput() = default;
  CInplaceInput(const CInplaceInput&) = delete;
  CInplaceInput& operator=(const CInplaceInput&) = delete;
  ~CInplaceInput() {
    if (m_bOwnInputWnd && m_pInputWnd != nullptr) delete m_pInputWnd;
  }
};
