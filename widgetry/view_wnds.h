#pragma once
// Window classes of the toolkit's drawing and table views: the DXF windows (CDxfWnd, CAdvDxfWnd), the
// popup tip (CPopupTip), the table window (CTableWnd), the tab combo boxes (CTabCombo, CTabBmpCombo) and
// the in-place input helper (CInplaceInput). Each carries the members the system calls; the rest comes
// with the work that uses it.

#include <cstdint>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"
#include "widgetry/fcoor.h"
#include "widgetry/widgetry_export.h"

class DXF;
namespace dxfwnd {
struct Shape;
}

/// The notification a DXF window sends (SendMessage) to the parent it was created in: wParam tells what
/// happened, lParam holds the client pixel of a mouse event (x low word, y high word), else 0.
constexpr UINT WM_KVDXFWND_NOTIFY = 0x1680;
/// wParam values of WM_KVDXFWND_NOTIFY.
enum : WPARAM {
  KVDXFWND_LBUTTON = 1,      ///< left button pressed
  KVDXFWND_RBUTTON = 2,      ///< right button pressed
  KVDXFWND_MOUSEMOVE = 3,    ///< the mouse moved
  KVDXFWND_FEEDBACK = 5,     ///< the user asked to switch the cursor feedback on or off (middle button, space)
  KVDXFWND_SELCHANGE = 101,  ///< the selection list changed (lParam 0)
};

/// The DXF drawing window: shows an in-memory drawing in plan (y up) and, over it, a second drawing, on a
/// background colour, and keeps a selection list of the entity ids (ACAD_ENTITY::m_nGJIndex) the user picks
/// in the first drawing. The window never owns the drawings.
///
/// Mouse: a left click picks the topmost entity under the pixel (within kPickPixels), a left drag picks by
/// window: dragged to the right every entity wholly inside the rectangle, dragged to the left every entity
/// the rectangle touches. A pick replaces the selection; with Ctrl or Shift held a click toggles the
/// entity's id and a window adds its ids. Entities without an id (-1) are never picked. Picked entities are
/// drawn highlighted.
///
/// Pick modes (SetPickMode): 0 none; 1 point (the default: a click picks, a drag picks by window as
/// above); 2 rectangle (a press, drag and release always picks by window, a click without a drag picks
/// nothing); 4 polygon (left clicks add corners on the screen, the right button closes the polygon and picks
/// every entity wholly inside it; with Ctrl or Shift held at the right click its ids are added).
///
/// Interaction flags set by dialogs: while the drawing flag is on, the dialog owns the left button (clicks
/// and drags only notify, nothing is picked); while the cross flag is on, the window shows a cross cursor.
/// The right-button flag asks for the window's own right-button action: when a dialog sets it while
/// handling the right-button notification, the window clears it and zooms to everything.
///
/// Painting: every entity kind of the model (points, lines, circles, arcs, polylines with bulges and widths,
/// solids, 3D faces in plan, hatches, texts with height, turn, width factor and justification, inserts of
/// blocks and dimensions as their blocks), each in its colour (by layer and by block resolved through the
/// model; white (7) shows black on a light background) and its line type's dash pattern. The background
/// drawing goes first, then the drawing, then the second drawing.
class WIDGETRY_API CDxfWnd : public CWnd {
 public:
  /// Distance in pixels within which a click hits an entity's line.
  static constexpr int kPickPixels = 3;
  /// A press and release farther apart than this (pixels, either axis) make a window pick.
  static constexpr int kDragPixels = 3;
  /// Share of the client area left free on every side by All.
  static constexpr double kFitMargin = 0.05;

  CDxfWnd();
  ~CDxfWnd() override;

  /// The smallest and largest scale (pixels per model unit) All ever sets.
  static constexpr double kMinScale = 1e-12;
  static constexpr double kMaxScale = 1e12;

  /// Creates the window as a visible child of pParent with the id nID over rect (client coordinates of
  /// pParent), without border; its notifications go to pParent. \return 1 created, 0 not.
  int Create(const RECT& rect, CWnd* pParent, UINT nID);

  /// The drawing shown and picked in (null: none) and the second drawing shown over it. Setting one keeps
  /// the view and the selection; call All and Repaint as needed.
  void SetDxf(DXF* pDxf) { m_pDxf = pDxf; }
  DXF* GetDxf() const { return m_pDxf; }
  void SetSecondDxf(DXF* pDxf) { m_pSecondDxf = pDxf; }
  DXF* GetSecondDxf() const { return m_pSecondDxf; }
  void SetBackColor(COLORREF colour) { m_crBack = colour; }
  COLORREF GetBackColor() const { return m_crBack; }

  /// Zooms to everything: both drawings' extent, centred, fills the client area less kFitMargin on every
  /// side, at the same scale in x and y; then repaints. \return 1, or 0 when there is nothing to show or no
  /// client area (the view is left as it was).
  int All();
  /// Sets the view All sets, without painting: for a window being laid out or shown, which the toolkit
  /// paints once it gets to it (painting it now as well would paint it twice). \return as All.
  int FitAll();
  /// Repaints the window now.
  void Repaint();

  /// The transform from model points to client pixels: origin (the model point at pixel (0, 0)), scale
  /// (pixels per model unit), y flip, and the two view angles, which this window keeps at the plan view
  /// (alpha 0 about z, beta pi/2 tilt); callers read them to project as the window does.
  const CFCoor& GetCoor() const { return m_cCoor; }
  /// Sets origin, scale and flip (a scale that is not finite and positive is refused). \return 1 or 0.
  int SetCoor(double x0, double y0, double scale, bool reverseY);
  /// Client pixel of the model point (x, y): ((x - x0) * scale, (y0 - y) * scale) when y is flipped, else
  /// (y - y0) * scale; and the model point of a client pixel: x0 + px / scale, y0 - py / scale when flipped
  /// (y0 + py / scale when not).
  CPoint ModelToClient(double x, double y) const;
  void ClientToModel(CPoint point, double& x, double& y) const;
  /// The client pixel the mouse was last seen at.
  CPoint GetMousePoint() const { return m_ptMouse; }

  /// The interaction flags (see the class comment).
  void SetDrawingFlag(bool on) { m_bDrawingFlag = on; }
  bool GetDrawingFlag() const { return m_bDrawingFlag; }
  void SetCrossFlag(bool on) { m_bCrossFlag = on; }
  bool GetCrossFlag() const { return m_bCrossFlag; }
  void SetRButtonFlag(bool on) { m_bRButtonFlag = on; }
  bool GetRButtonFlag() const { return m_bRButtonFlag; }

  /// Pick mode: 0, 1, 2 or 4 (see the class comment); other values are refused. \return 1 or 0.
  int SetPickMode(int mode);
  int GetPickMode() const { return m_nPickMode; }
  /// Corners of the polygon being drawn in pick mode 4 (client pixels).
  const std::vector<CPoint>& GetPickPolygon() const { return m_aPolygon; }

  /// The selection list: entity ids in the order picked, each once.
  int GetSelectCount() const { return static_cast<int>(m_aSelect.size()); }
  int GetSelectID(int i) const {
    return i >= 0 && i < GetSelectCount() ? m_aSelect[static_cast<size_t>(i)] : -1;
  }
  bool IsSelected(int id) const;
  /// Empties the selection list (no notification, no repaint).
  void ClearSelect() { m_aSelect.clear(); }
  /// Adds the id (>= 0) to the selection list (no notification, no repaint). \return whether it was added.
  bool SelectID(int id);

  /// The id of the topmost entity of the drawing under the client pixel, -1 when none.
  int HitTest(CPoint point) const;
  /// Picks as a click at the pixel would (toggle: Ctrl or Shift held). Notifies the parent and repaints
  /// when the selection changed. \return whether it changed.
  bool PickPoint(CPoint point, bool toggle);
  /// Picks by the client rectangle as a drag would (crossing: dragged to the left; add: Ctrl or Shift
  /// held). Notifies the parent and repaints when the selection changed. \return whether it changed.
  bool PickRect(const RECT& rect, bool crossing, bool add);
  /// Picks every entity wholly inside the polygon of client pixels (add: Ctrl or Shift held). Notifies the
  /// parent and repaints when the selection changed. \return whether it changed.
  bool PickPolygon(const std::vector<CPoint>& polygon, bool add);

  /// Hook for the mouse moving over the drawing; the window itself does nothing with it.
  virtual void ProcessMouseMove(UINT nFlags, CPoint point) {
    (void)nFlags;
    (void)point;
  }
  /// The model extent All fits: both drawings' (and the background drawing's) shown entities. \return
  /// false when there is nothing.
  virtual bool GetBoundRect(double& x0, double& y0, double& x1, double& y1) const;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnMButtonDown(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

  /// Sends WM_KVDXFWND_NOTIFY to the parent given to Create.
  void Notify(WPARAM code, LPARAM lParam);
  /// Paints the drawings, the highlight and the drag rectangle or pick polygon on the context.
  void PaintOn(CDC& dc, const CRect& client);
  /// Paints every shown entity of the drawing (null: nothing).
  void PaintDrawing(CDC& dc, DXF* d);
  /// Widens the extent (any: whether it holds something yet) by the drawing's shown entities.
  static void AddExtent(DXF* d, bool& any, double& x0, double& y0, double& x1, double& y1);
  /// Hook for subclasses that paint over the drawings (before the highlight): nothing by default.
  virtual void PaintOver(CDC& dc) { (void)dc; }
  /// Paints one shape of an entity (client pixels) in its colour and dash pattern. A text too small to read is
  /// raised to the legible size from its base point; raised, it is left out where its box would cover the box
  /// of a text painted before it in the same pass (a text at its own size is always painted).
  void PaintShape(CDC& dc, const dxfwnd::Shape& s);

  /// The box a painted text covers: its four corners in client pixels, in turn around it.
  struct TextBox {
    double x[4], y[4];
  };
  /// The box of a text: `along` its length, from `down` below its base line to `up` above it, turned by
  /// `angle` degrees about its base point (ax, ay). `ySign` is 1 where y grows upward (model units times the
  /// scale) and -1 in client pixels, which grow downward.
  static TextBox TurnedTextBox(double ax, double ay, double along, double down, double up, double angle, double ySign);
  /// Whether two text boxes share more than an edge.
  static bool TextBoxesOverlap(const TextBox& a, const TextBox& b);

  DXF* m_pDxf = nullptr;        ///< shown and picked; not owned
  DXF* m_pSecondDxf = nullptr;  ///< shown over it; not owned
  DXF* m_pBackDxf = nullptr;    ///< shown under it (CAdvDxfWnd); not owned
  COLORREF m_crBack;            ///< background (white)
  CFCoor m_cCoor;               ///< model to client pixels, y up
  std::vector<int> m_aSelect;   ///< the selection list
  CWnd* m_pNotifyWnd = nullptr;
  bool m_bDragging = false;     ///< the left button is down in the window
  CPoint m_ptDown;              ///< where it went down
  CPoint m_ptDrag;              ///< where the mouse is while it is down
  CPoint m_ptMouse;             ///< where the mouse was last seen
  bool m_bDrawingFlag = false;
  bool m_bCrossFlag = false;
  bool m_bRButtonFlag = false;
  int m_nPickMode = 1;
  std::vector<CPoint> m_aPolygon;  ///< polygon pick corners so far
  std::vector<TextBox> m_aTextBoxes;  ///< texts painted so far in the current paint pass
};

/// The DXF window with snapping.
class WIDGETRY_API CAdvDxfWnd : public CDxfWnd {
 public:
  CAdvDxfWnd() = default;
  ~CAdvDxfWnd() override = default;
  /// The background drawing, shown under the drawing and never picked (null: none).
  void SetBackDxf(DXF* pDxf) { m_pBackDxf = pDxf; }
  DXF* GetBackDxf() const { return m_pBackDxf; }
  /// Snaps the point to every kind of snap point: none by default (0).
  virtual int GetCatchPointAll(CPoint point) {
    (void)point;
    return 0;
  }
};

/// The rectangle of the control nPlaceholderID of pParent in pParent's client coordinates: where a window
/// made over a dialog's placeholder goes. \return false without the parent's window or the control.
WIDGETRY_API bool PlaceholderRect(CWnd* pParent, UINT nPlaceholderID, CRect& rect);

/// Creates the window over the control nPlaceholderID of pParent (the control's rectangle, in its place;
/// the window takes the id nWndID) and shows it with nCmdShow. \return 1 created, 0 without parent,
/// window or control, or when creation failed.
WIDGETRY_API int CreateAdvDxfWnd(CWnd* pParent, CAdvDxfWnd* pWnd, UINT nPlaceholderID, UINT nWndID = 0,
                                 int nCmdShow = SW_SHOW);
/// The same for a plain DXF window: over the control nPlaceholderID of pParent, taking that id, shown with
/// nCmdShow (any non-zero value shows it, 0 hides it). \return 1 created, 0 not.
WIDGETRY_API int CreateDxfWnd(CWnd* pParent, CDxfWnd* pWnd, UINT nPlaceholderID, int nCmdShow = SW_SHOW);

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
