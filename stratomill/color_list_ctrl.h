#pragma once
// CColorListCtrl: a report list whose cells may each have a background colour of their own. The colours
// are kept as records (colour, row, column) in the order they were set; the first record of a cell is the
// one shown. The records follow the rows: a row inserted before a coloured row moves its colour down, a
// deleted row takes its colours with it and moves the later ones up, deleting every row drops them all.

#include <vector>

#include "platform/ui/list_ctrl.h"
#include "stratomill/stratomill_app_export.h"

/// The cell colour records of a list, with the row bookkeeping of inserts and deletes.
class STRATOMILL_API CCellColorRecords {
 public:
  struct Record {
    COLORREF colour;
    int row;     ///< 0-based item index
    int column;  ///< 0-based sub-item index
  };

  void Add(COLORREF colour, int row, int column) { m_records.push_back(Record{colour, row, column}); }
  /// A row was inserted at index a: records of row a and later move one row down.
  void RowInserted(int a);
  /// The row at index a was deleted: its records go, later ones move one row up.
  void RowDeleted(int a);
  void Clear() { m_records.clear(); }
  /// The colour of the first record for the cell. \return FALSE when the cell has none.
  BOOL Find(int row, int column, COLORREF* pColour) const;
  const std::vector<Record>& Records() const { return m_records; }

 private:
  std::vector<Record> m_records;
};

/// Widens every column of the list that is narrower than its header's text or the texts of its rows, so that
/// none is cut; no column narrows. Called before the rows are added, it fits the headers alone.
STRATOMILL_API void WidenColumnsToTexts(CListCtrl& list);

class STRATOMILL_API CColorListCtrl : public CListCtrl {
  DECLARE_DYNCREATE(CColorListCtrl)

 public:
  CColorListCtrl();
  ~CColorListCtrl() override;

  /// Appends a colour record for the cell (row, column) and redraws the whole control. A cell shows the
  /// colour of its first record.
  void SetCellColor(COLORREF colour, int row, int column);
  const CCellColorRecords& GetCellColors() const { return m_colors; }

 protected:
  void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnItemInserted(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnItemDeleted(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnAllItemsDeleted(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CCellColorRecords m_colors;
};
