#pragma once
// The input table: a small modal form of one row per value, each with a caption and an editor. Rows are
// bound to the caller's variables; DoInput shows the table and writes every row back only when the user
// confirms with OK (1), never on Cancel (0).
//
//   CEasyInput input(120, 100);
//   input.AddCheck("是否显示圆弧", &opt.m_bShowArc)->AddReact(4, 0, 0, 0);
//   input.AddInt("圆弧分段数", &opt.m_nArcSegments, "分段数越多，越光滑，但绘图效率低。", 1001)->SetLimit(3, 1000);
//   input.AddFloat("字体显示比例", &G_RatioText, "%.3f");
//   if (input.DoInput("绘图选项参数设置", 1, 1, 0) == 1) ...
//
// Row kinds: check rows (a choice of two texts, "否" and "是" unless given, value 0 or 1), integer rows,
// float and double rows shown in a printf format ("%.3f" unless given), text rows (a row whose text is "---"
// only shows it and cannot be edited), choice rows (value = the index of the chosen text). Integer and
// number rows may carry limits (SetLimit) and a tip with a picture id. Reactions (AddReact) are stored on
// the row for the table's owner.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "widgetry/toolkit_records.h"
#include "widgetry/view_wnds.h"
#include "widgetry/widgetry_export.h"

/// One row of the input table.
class WIDGETRY_API CETCell {
 public:
  enum Kind { kCheck = 0, kInt = 1, kFloat = 2, kDouble = 3, kText = 4, kChoice = 5 };

  Kind m_nKind = kText;
  CString m_strCaption;
  CString m_strFormat;       ///< printf format of float and double rows
  CStringArray m_aChoice;    ///< the texts of check and choice rows
  CString m_strTip;          ///< tip shown under the row (empty: none)
  UINT m_nTipBmp = 0;        ///< picture resource of the tip (0: none)
  int32_t m_bLimit = 0;      ///< 1: the value must lie in [m_dMin, m_dMax]
  double m_dMin = 0.0, m_dMax = 0.0;
  int32_t m_bReadOnly = 0;   ///< 1: shown only, never edited nor written back
  CArray<CETReact> m_aReact;  ///< reactions stored for the owner
  CArray<UINT> m_aBmp;        ///< an int row's picture choices (bitmap resources; the index is the value)

  int* m_pInt = nullptr;        ///< check, integer and choice rows
  float* m_pFloat = nullptr;    ///< float rows
  double* m_pDouble = nullptr;  ///< double rows
  CString* m_pText = nullptr;   ///< text rows

  /// Limits for integer, float and double rows (a reversed pair is taken in order). \return this row.
  CETCell* SetLimit(double minValue, double maxValue);
  /// Stores a reaction on the row. \return this row.
  CETCell* AddReact(int type, int p1, int p2, int p3);
  CETCell* SetTip(const char* tip, UINT bmp);
  CETCell* SetReadOnly(bool readOnly = true) {
    m_bReadOnly = readOnly ? 1 : 0;
    return this;
  }
  /// The bound value as the editor shows it first.
  CString ValueText() const;
};

/// The toolkit's easy table window: the rows and the modal form that edits them.
class WIDGETRY_API CEasyTableWnd : public CTableWnd {
 public:
  /// Control ids of the form: row i's editor is kFirstCtrlID + i, its caption kFirstCaptionID + i, its tip
  /// kFirstTipID + i and its tip picture kFirstTipBmpID + i (shown when the picture resource exists).
  static constexpr int kFirstCtrlID = 1100;
  static constexpr int kFirstCaptionID = 1600;
  static constexpr int kFirstTipID = 2100;
  static constexpr int kFirstTipBmpID = 2600;
  static constexpr int kMaxRows = 400;

  /// Widths of the caption and the value column in dialog units.
  CEasyTableWnd(int captionWidth, int valueWidth);
  ~CEasyTableWnd() override;

  CETCell* AddCheck(const char* caption, int* value, const char* no = "否", const char* yes = "是");
  CETCell* AddInt(const char* caption, int* value, const char* tip = nullptr, UINT tipBmp = 0);
  CETCell* AddFloat(const char* caption, float* value, const char* format = "%.3f");
  CETCell* AddDouble(const char* caption, double* value, const char* format = "%.3f");
  /// A text row; a text of "---" makes it read-only.
  CETCell* AddText(const char* caption, CString* value);
  CETCell* AddChoice(const char* caption, int* value, const CStringArray& choices);
  CETCell* AddChoice(const char* caption, int* value, std::initializer_list<const char*> choices);
  /// Stores a reaction on the last row added (nothing without a row).
  void AddReact(int type, int p1, int p2, int p3);
  /// An int row chosen among pictures (bitmap resources): the value is the chosen picture's index. The
  /// embedded table shows the pictures side by side; the modal form offers them as numbered choices.
  CETCell* AddIntBmp(const char* caption, int* value, std::initializer_list<UINT> bitmaps);

  int GetCellNum() const { return static_cast<int>(m_aCell.size()); }
  CETCell* GetCell(int i) { return i >= 0 && i < GetCellNum() ? m_aCell[static_cast<size_t>(i)].get() : nullptr; }

  /// Shows the table as a modal form with the title. bCancelButton 0 leaves out the Cancel button (the form
  /// always has OK: without it nothing could be confirmed); bOkButton and nFlags have no further effect.
  /// OK checks every editable row (integers and numbers must parse, fit their type and lie within their
  /// limits); a refused row is reported in a message box, gets the focus and the form stays open. Once all
  /// rows are good every editable row is written back; a number row whose text was not edited keeps its
  /// value exactly (the digits its format hides are not lost). Read-only rows are never written.
  /// \return 1 when the user confirmed with OK, 0 otherwise (Cancel, closing the form: nothing written).
  /// A table with no row or more than kMaxRows rows shows nothing and answers 0.
  int DoInput(const char* title, int bOkButton = 1, int bCancelButton = 1, int nFlags = 0);

  int m_nCaptionWidth;
  int m_nValueWidth;

  // ---- The table as a child window ------------------------------------------------------------------------
  // A subclass fills a grid in its ReSetCellData: ClearTable, SetLayout, SetTitle (header texts and column
  // x positions), SetEditReact, then cells per row (texts, or doubles shown in a printf format) and
  // SetHangNum. A click on a double cell opens an editor over it; Enter or leaving the editor writes the
  // number straight into the bound double (an untouched text keeps the value exactly, a text that is not a
  // finite number or lies outside the cell's limits is refused with a message and nothing is written);
  // Escape drops the edit. After a written edit the window sends the edit reaction's message to its parent
  // (wParam the row, lParam the column). Rows and columns count from 0; the header is not a row.

  /// Reaction kinds of SetEditReact: none, or send the message to the parent after a written edit.
  static constexpr int kReactNone = 0;
  static constexpr int kReactNotifyParent = 5;
  /// Flags of SetTitle's header and cell styles: texts centred across the column, grey background.
  static constexpr int kStyleCentre = 1;
  static constexpr int kStyleGrey = 2;
  /// Smallest row height SetLayout takes (pixels).
  static constexpr int kMinRowHeight = 16;

  /// A table window for subclasses (the form widths at their defaults).
  CEasyTableWnd();

  /// Creates the window as a visible child of pParent with the id nID over rect (client coordinates of
  /// pParent); its edit reactions go to pParent. \return 1 created, 0 not.
  int Create(const RECT& rect, CWnd* pParent, UINT nID);
  using CWnd::Create;
  /// Refills the table from the subclass's data. \return 1 refilled, 0 when there is nothing to show.
  virtual int ReSetCellData() { return 0; }

  /// Empties the grid: header, cells and rows (an open editor is dropped); the layout and reaction stay.
  void ClearTable();
  /// The layout value: the height in pixels of the header and of every row (at least kMinRowHeight).
  void SetLayout(int nLayout);
  int GetLayout() const { return m_nRowHeight; }
  /// Sets nLie columns: their header texts and their nLie + 1 x positions in pixels (column i spans
  /// xPos[i] to xPos[i + 1]; positions must increase), with style flags for the header and for the cells.
  /// \return 1, or 0 for a refused set-up (nothing changed).
  int SetTitle(int nLie, const char* const* titles, const int* xPos, int nTitleStyle, int nCellStyle);
  int GetLieNum() const { return static_cast<int>(m_aTitle.size()); }
  CString GetTitle(int lie) const;
  /// x position i (0 to GetLieNum()), -1 out of range.
  int GetLieX(int i) const;
  int GetTitleStyle() const { return m_nTitleStyle; }
  int GetCellStyle() const { return m_nCellStyle; }
  /// What an edit does after writing its value: kReactNone, or kReactNotifyParent with the message sent.
  /// \return 1, 0 for another kind.
  int SetEditReact(int kind, UINT message);
  int GetEditReact() const { return m_nReactKind; }
  UINT GetEditReactMessage() const { return m_nReactMessage; }

  /// The number of rows shown (cells of later rows are dropped).
  void SetHangNum(int nHang);
  int GetHangNum() const { return m_nHangNum; }
  /// A cell showing a fixed text, or bound to a double shown in format ("%.3f" when empty). A cell outside
  /// the columns is refused. \return 1 or 0.
  int SetCellText(int hang, int lie, const char* text);
  int SetCellDouble(int hang, int lie, double* value, const char* format);
  /// Limits of a double cell's edits (a reversed pair is taken in order). \return 1, 0 without such a cell.
  int SetCellLimit(int hang, int lie, double minValue, double maxValue);
  /// The text a cell shows (a double cell formats its value now); empty for no cell.
  CString GetCellText(int hang, int lie) const;
  /// The double a cell is bound to, null for none.
  double* GetCellDouble(int hang, int lie) const;

  /// The client rectangle of a cell; of the header when hang is -1.
  CRect GetCellRect(int hang, int lie) const;
  /// The cell under a client point. \return 1 with hang and lie set, 0 outside the cells.
  int HitCell(CPoint point, int& hang, int& lie) const;
  /// Opens the editor over a double cell (as a click does). \return 1 opened, 0 not.
  int BeginEdit(int hang, int lie);
  /// The open editor, null when none.
  CWnd* GetInplaceEdit() const;
  /// Closes the open editor, writing its text when commit is true. \return 1 when a value was written.
  int EndEdit(bool commit);
  /// Edits a double cell as a user typing text and confirming. \return 1 written (and reacted), 0 not.
  int EditCell(int hang, int lie, const char* text);

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;

 private:
  CETCell* NewCell(CETCell::Kind kind, const char* caption);
  std::vector<std::unique_ptr<CETCell>> m_aCell;

  // The grid of the table window.
  struct GridCell {
    CString text;
    double* value = nullptr;
    CString format;
    bool limited = false;
    double minValue = 0.0, maxValue = 0.0;
  };
  GridCell* FindGridCell(int hang, int lie);
  const GridCell* FindGridCell(int hang, int lie) const;
  int WriteCell(int hang, int lie, const CString& text, bool touched);
  int m_nRowHeight = 20;
  std::vector<CString> m_aTitle;
  std::vector<int> m_aLieX;
  int m_nTitleStyle = 0;
  int m_nCellStyle = 0;
  int m_nReactKind = kReactNone;
  UINT m_nReactMessage = 0;
  int m_nHangNum = 0;
  std::vector<std::vector<GridCell>> m_aGrid;
  CWnd* m_pNotifyWnd = nullptr;
  std::unique_ptr<CWnd> m_pEditor;  ///< the open editor (null: none)
  int m_nEditHang = -1, m_nEditLie = -1;
  CString m_strEditStart;
};

/// Creates the table window over the control nPlaceholderID of pParent (the control's rectangle, in its
/// place; the window takes the id nWndID, the placeholder's when 0) and shows it. \return 1 created, 0
/// without parent, window or control, or when creation failed.
WIDGETRY_API int CreateEasyTableWnd(CWnd* pParent, CEasyTableWnd* pWnd, UINT nPlaceholderID, UINT nWndID = 0);

/// The change notification of an embedded input table, sent to its parent after a row wrote a new value
/// into its bound variable: wParam is the row's index, lParam the table's window id.
constexpr UINT WM_EASYINPUT_CHANGED = 0x1611;

/// The input table as callers make it: CEasyInput(caption width, value width), the modal form's column
/// widths. It is shown either as a modal form (DoInput) or embedded in a dialog over a placeholder control
/// (CreateEmbedded): there every row is a live editor that writes each valid edit straight into its bound
/// variable.
class WIDGETRY_API CEasyInput : public CEasyTableWnd {
 public:
  CEasyInput();
  CEasyInput(int captionWidth, int valueWidth);
  ~CEasyInput() override;

  /// Creates the table as a child window over the control nPlaceholderID of pParent (its rectangle; its id
  /// unless nWndID is given), one line per row: the caption on the left (as wide as the widest caption, at
  /// most half the table), the editor on the right. Editors: an edit box for int, float, double and text
  /// rows (a float or double shown in its format; a read-only row's box cannot be edited), a drop-down list
  /// for check and choice rows, the pictures side by side for an int row with picture choices, framing the
  /// chosen one (a click chooses). An edit is written into the
  /// bound variable as soon as it parses, fits the type and lies within the row's limits (a text that does
  /// not is not written and the editor shows the stored value again when it loses the focus); then the parent
  /// gets WM_EASYINPUT_CHANGED. Values nobody edits are never rewritten (a float keeps the digits its
  /// format hides). Rows added after creation are not shown.
  /// \return 1 created, 0 without parent, control, rows or window.
  int CreateEmbedded(CWnd* pParent, UINT nPlaceholderID, UINT nWndID = 0);
  /// Shows the bound values again in the embedded editors (after the caller changed them).
  void RefreshCells();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;

 private:
  struct Embedded;
  void CellEdited(int row, int code);
  std::unique_ptr<Embedded> m_pEmbedded;
};
