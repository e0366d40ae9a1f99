#pragma once
// CADOQuery: a read statement described by its parts rather than by SQL text: one table, the columns
// wanted (all columns, one named column, or a count of one column's non-NULL values under a name), a
// filter of conditions that must all hold, and an order. Filter values never enter the statement's text:
// they pass to the driver as bound parameters. Table and column names come from the program's own
// statement catalogue and must be plain identifiers (a letter or '_' followed by letters, digits or '_');
// a query naming anything else is invalid and is never run.
//
// A driver whose SQL cannot express the query (MDBTools) runs "SELECT * FROM <table>" and the record set
// applies the same filter, count, column and order in its own code, with the same meaning as below.
//
// Meaning of the parts, on every driver:
// - WhereEqual(column, value): the field is not NULL and equals the value. Numbers compare as numbers
//   (a text field that holds a number compares as that number); texts compare byte for byte.
// - WhereEqualOrNull(column, value): as WhereEqual, and when the value is blank (0 or an empty text) a
//   NULL field matches as well: a NULL layer number means "none", the same as 0 or "".
// - WhereNotNull(column): the field is not NULL.
// - OrderBy(column), repeatable: ascending; NULL first, then numbers by value, then texts byte-wise on
//   their GBK bytes (so the order never depends on the back end's collation); rows equal in every order
//   column keep the order the driver gave.

#include <initializer_list>
#include <vector>

#include "platform/core/cstring.h"
#include "storekit/ado_variant.h"
#include "storekit/storekit_export.h"

class STOREKIT_API CADOQuery {
 public:
  enum Selection {
    kAllColumns,  ///< every column of the table
    kOneColumn,   ///< one named column
    kCount        ///< one row with one column, named by its alias: the number of non-NULL values
  };
  enum ConditionKind { kEqual, kEqualOrNull, kNotNull };
  struct Condition {
    ConditionKind kind;
    CString column;
    CADOVariant value;  ///< empty for kNotNull
  };

  /// A query of every column of `table`, without filter or order.
  explicit CADOQuery(const char* table);

  /// Only `column`.
  CADOQuery& Column(const char* column);
  /// The count of `column`'s non-NULL values, as one row whose only column is named `alias`.
  CADOQuery& Count(const char* column, const char* alias);
  CADOQuery& WhereEqual(const char* column, const CADOVariant& value);
  CADOQuery& WhereEqualOrNull(const char* column, const CADOVariant& value);
  CADOQuery& WhereNotNull(const char* column);
  CADOQuery& OrderBy(const char* column);
  /// With every column selected: the rows need only these columns (and the order columns). The others are
  /// left out of the rows, which spares the driver reading and converting fields nobody reads; a named
  /// column the table lacks is simply absent, as it would be from every column. Client-side queries also
  /// keep the filter's columns (their rows come from the table read once with those columns).
  CADOQuery& Needing(std::initializer_list<const char*> columns);

  /// True when every name is a plain identifier and every equality has a number or a text as its value.
  bool IsValid() const;
  /// True when the value counts as "none" for WhereEqualOrNull: an integer or double 0, or an empty text.
  static bool IsBlank(const CADOVariant& value);
  /// True for a plain identifier: a letter or '_' followed by letters, digits or '_' (ASCII only).
  static bool IsIdentifier(const char* name);

  /// The statement as SQL text with one '?' per bound value, and those values in order (appended to
  /// `params`). \pre IsValid().
  CString BuildSql(std::vector<CADOVariant>& params) const;

  const CString& GetTable() const { return m_table; }
  Selection GetSelection() const { return m_selection; }
  /// The named column (kOneColumn) or the counted column (kCount).
  const CString& GetColumn() const { return m_column; }
  const CString& GetAlias() const { return m_alias; }
  const std::vector<Condition>& GetConditions() const { return m_conditions; }
  const std::vector<CString>& GetOrder() const { return m_order; }
  /// The columns given to Needing (empty: every column is needed).
  const std::vector<CString>& GetNeeded() const { return m_needed; }

 private:
  CString m_table;
  Selection m_selection = kAllColumns;
  CString m_column;
  CString m_alias;
  std::vector<Condition> m_conditions;
  std::vector<CString> m_order;
  std::vector<CString> m_needed;
};
