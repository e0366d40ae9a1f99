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

 private:
  CETCell* NewCell(CETCell::Kind kind, const char* caption);
  std::vector<std::unique_ptr<CETCell>> m_aCell;
};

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
