#pragma once
// CADORecordset: the rows of one query (CADOQuery) on an open CADODatabase. Open runs the query and
// keeps every row in memory, so the record count is exact on every driver and MoveFirst works on
// forward-only drivers; the current row is then the first. One object serves several queries in turn:
// each Open closes the previous query. On a connection with client-side queries each table is read once and
// later queries on it are answered from memory until the connection runs a statement or closes
// (storekit/query_cache.h).
//
// Field values are read by column name (ASCII case ignored) or by position from 0. A NULL field reads as 0
// into a number and as "" into a text; as a variant it reads as NULL. A field read as a number converts a
// text that holds a number; otherwise the read fails and the target keeps its value. Reading from a closed
// record set, at the end, or an unknown column fails the same way.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "storekit/ado_query.h"
#include "storekit/ado_variant.h"
#include "storekit/storekit_export.h"

class CADODatabase;

class STOREKIT_API CADORecordset {
 public:
  CADORecordset() = default;
  /// A record set that opens its queries on `database` (not owned) unless Open names another.
  explicit CADORecordset(CADODatabase* database) : m_pDatabase(database) {}
  /// Closes an open query.
  virtual ~CADORecordset();
  CADORecordset(const CADORecordset&) = delete;
  CADORecordset& operator=(const CADORecordset&) = delete;

  /// Runs `query` on `database` and buffers its rows; `option` is accepted for the callers' sake and has
  /// no effect. \return FALSE (GetLastErrorString set; the record set closed and empty) when the database
  /// is null or closed, the query is invalid, or the driver reports an error.
  BOOL Open(CADODatabase* database, const CADOQuery& query, int option = 0);
  /// Open on the database given at construction.
  BOOL Open(const CADOQuery& query, int option = 0) { return Open(m_pDatabase, query, option); }
  /// Opens a copy of the rows of `source`, an open record set, whose field `column` equals `value` as
  /// WhereEqual means it (ado_query.h), in the order `source` holds them and with its columns: a table read
  /// once is handed out row group by row group. The first such call on `source` indexes that column, and
  /// `source` keeps the index until it opens another query or closes, so each call costs in proportion to
  /// the rows it hands out. \return FALSE (error text set; this record set closed and empty) when `source`
  /// is not open or is this record set, has no such column, or `value` is neither a number nor a text.
  BOOL OpenMatching(const CADORecordset& source, const char* column, const CADOVariant& value);
  BOOL IsOpen() const { return m_bOpen; }
  /// Forgets the rows and columns.
  void Close();

  /// The number of rows.
  unsigned GetRecordCount() const { return static_cast<unsigned>(m_nCount); }
  /// True when the current row is past the last (always for a closed or empty record set).
  BOOL IsEof() const { return m_nRow >= m_nCount; }
  void MoveFirst() { m_nRow = 0; }
  /// Moves to the next row; past the last row it stays at the end.
  void MoveNext() {
    if (m_nRow < m_nCount) ++m_nRow;
  }

  int GetFieldCount() const { return static_cast<int>(m_columns.size()); }
  /// The name of the column at `index`, "" when out of range.
  CString GetFieldName(int index) const;
  /// Position of the column named `name` (ASCII case ignored); -1 when there is none.
  int GetFieldIndex(const char* name) const;
  /// True when the query's rows have a column of that name.
  BOOL HasField(const char* name) const { return GetFieldIndex(name) >= 0; }

  /// The field of the current row: see the top of this header. \return FALSE when it cannot be read.
  BOOL GetFieldValue(const char* name, int& value) const;
  BOOL GetFieldValue(const char* name, double& value) const;
  /// The field as text: NULL gives ""; a number gives its decimal text (CADOVariant::ToText). `format` is
  /// accepted for the callers' sake (they pass "") and has no effect.
  BOOL GetFieldValue(const char* name, CString& value, const char* format = "") const;
  /// The field as it is: NULL, a number or a text.
  BOOL GetFieldValue(const char* name, CADOVariant& value) const;
  BOOL GetFieldValue(int index, int& value) const;
  BOOL GetFieldValue(int index, double& value) const;
  BOOL GetFieldValue(int index, CString& value, const char* format = "") const;
  BOOL GetFieldValue(int index, CADOVariant& value) const;
  /// The field of the current row as it is held (NULL or a value), without a copy; null when it cannot be
  /// read. Valid until the record set moves, opens another query or closes.
  const CADOVariant* GetField(const char* name) const { return Cell(GetFieldIndex(name)); }
  /// The field at position `index` (from 0) of the current row, as GetField by name: a reader of many rows
  /// looks its columns up once (GetFieldIndex) and reads them by position.
  const CADOVariant* GetField(int index) const { return Cell(index); }
  /// True when the field of the current row is NULL (FALSE also when it cannot be read).
  BOOL IsFieldNull(const char* name) const;

  const CString& GetLastErrorString() const { return m_strLastError; }
  /// TRUE when the last Open failed because another program holds the SQLite database file locked (SQLite's
  /// busy and locked codes; other drivers' codes mean something else): the error text is then
  /// CADODatabase::kBusyReadText with the file's name, as at opening, and the database's WasBusy() is TRUE.
  BOOL WasBusy() const { return m_bBusy ? TRUE : FALSE; }

  /// Column of a buffered result: its name and whether the driver types it as a number.
  struct Column {
    CString name;
    int category;  ///< 0 text or other, 1 whole number, 2 floating point
  };
  using Row = std::vector<CADOVariant>;

 private:
  struct Indexes;  // the column indexes OpenMatching builds on its source
  const CADOVariant* Cell(int index) const;

  CADODatabase* m_pDatabase = nullptr;
  BOOL m_bOpen = FALSE;
  std::vector<Column> m_columns;
  /// The rows: read by Open, or shared with the table a client-side query picked them from or with the
  /// record set OpenMatching picked them from (which may go on to other queries meanwhile), the picked ones
  /// then listed in m_picked, in this record set's order.
  std::shared_ptr<const std::vector<Row>> m_pRows;
  std::vector<uint32_t> m_picked;
  bool m_bPicked = false;
  size_t m_nCount = 0;  ///< rows of this record set
  size_t m_nRow = 0;
  CString m_strLastError;
  bool m_bBusy = false;
  mutable std::shared_ptr<Indexes> m_pIndexes;  ///< built on demand; dropped with the rows
  /// The last column names looked up (by the callers' pointers) and where they were found: readers ask for
  /// the same few names on every row. A hit is confirmed against the column before it is used.
  struct Lookup {
    const char* name = nullptr;
    int index = -1;
  };
  static constexpr int kLookups = 16;
  mutable Lookup m_lookups[kLookups];
  mutable int m_nNextLookup = 0;
};
