#pragma once
// Inside Storekit only: the tables a connection with client-side queries has read. Such a connection (an
// Access file through MDBTools, or one forced onto that path) cannot filter in SQL, so each record set would
// otherwise read the whole table again for every per-borehole statement. Instead each table is read once per
// connection and kept here with its rows in the driver's order; every later query on it picks its rows
// through an index per filter column, built the first time a query filters on that column.
//
// The index gives exactly the rows the record set's own filter would keep (see ado_query.h for what an
// equality means: numbers as numbers, a text that holds a number as that number, texts byte for byte), in
// ascending row order, so results keep the driver's order before sorting. The connection drops the whole
// cache when it runs a statement (which may write) and when it closes.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/cstring.h"
#include "storekit/ado_query.h"
#include "storekit/ado_recordset.h"

namespace storekit {
namespace detail {

/// The rows of one column of a row list grouped the ways an equality can match them (see ado_query.h for
/// what an equality means). Refers to the rows, which must outlive it unchanged.
class CColumnIndex {
 public:
  using RowList = std::vector<uint32_t>;

  CColumnIndex(const std::vector<CADORecordset::Row>& rows, int column);
  ~CColumnIndex();
  CColumnIndex(const CColumnIndex&) = delete;
  CColumnIndex& operator=(const CColumnIndex&) = delete;

  /// How many rows satisfy `condition` on the column.
  size_t MatchCount(const CADOQuery::Condition& condition) const;
  /// The rows that satisfy `condition` on the column, ascending.
  void Matches(const CADOQuery::Condition& condition, RowList& rows) const;

 private:
  struct Groups;
  // The lists whose union is the condition's rows (each ascending, pairwise disjoint).
  void Lists(const CADOQuery::Condition& condition, const RowList* lists[3]) const;

  std::unique_ptr<Groups> m_groups;
};

/// One table as "SELECT * FROM <table>" gave it (or a SELECT of some of its columns), with lazily built
/// indexes of its columns.
class CCachedTable {
 public:
  using RowList = std::vector<uint32_t>;

  CCachedTable(std::vector<CADORecordset::Column> columns, std::vector<CADORecordset::Row> rows);
  ~CCachedTable();
  CCachedTable(const CCachedTable&) = delete;
  CCachedTable& operator=(const CCachedTable&) = delete;

  const std::vector<CADORecordset::Column>& Columns() const { return m_columns; }
  const std::vector<CADORecordset::Row>& Rows() const { return *m_rows; }
  /// The rows, for a record set that hands some of them out and may outlive the cache.
  const std::shared_ptr<const std::vector<CADORecordset::Row>>& SharedRows() const { return m_rows; }

  /// How many rows satisfy `condition` on column `column` (a valid index). Cheap once the index is built.
  size_t MatchCount(int column, const CADOQuery::Condition& condition) const;
  /// The rows that satisfy `condition` on column `column`, ascending.
  void Matches(int column, const CADOQuery::Condition& condition, RowList& rows) const;

 private:
  const CColumnIndex& IndexOf(int column) const;

  std::vector<CADORecordset::Column> m_columns;
  std::shared_ptr<const std::vector<CADORecordset::Row>> m_rows;
  mutable std::vector<std::unique_ptr<CColumnIndex>> m_indexes;  // one slot per column, built on demand
};

/// The tables of one connection, by name as the queries spell it and by the columns read: every column, or
/// those a query of some columns named (`columns`, the names as that query gives them), kept apart.
class CQueryCache {
 public:
  /// The cached table, or null when it has not been read on this connection with those columns.
  const CCachedTable* Find(const CString& table, const CString& columns = CString()) const;
  /// Keeps a table just read; returns it.
  const CCachedTable& Add(const CString& table, std::vector<CADORecordset::Column> columns,
                          std::vector<CADORecordset::Row> rows) {
    return Add(table, CString(), std::move(columns), std::move(rows));
  }
  /// Keeps the columns named by `names` of a table just read; returns it.
  const CCachedTable& Add(const CString& table, const CString& names, std::vector<CADORecordset::Column> columns,
                          std::vector<CADORecordset::Row> rows);
  /// Forgets every table.
  void Clear() { m_tables.clear(); }

 private:
  static std::string Key(const CString& table, const CString& columns);

  std::unordered_map<std::string, std::unique_ptr<CCachedTable>> m_tables;
};

}  // namespace detail
}  // namespace storekit
