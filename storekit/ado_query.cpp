/*
 * Collects the parts of a read through chained calls, then checks them and renders them as SQL.
 * The builder methods store what they are given unchecked, so a bad name surfaces only in IsValid.
 * CADORecordset::Open calls that first, then either runs BuildSql's text or applies the stored
 * parts to rows in memory. Both routes share IsBlank, which keeps their NULL matching alike.
 */
#include "storekit/ado_query.h"

CADOQuery::CADOQuery(const char* table) : m_table(table) {}

CADOQuery& CADOQuery::Column(const char* column) {
  m_selection = kOneColumn;
  m_column = column;
  m_alias.Empty();
  return *this;
}

CADOQuery& CADOQuery::Count(const char* column, const char* alias) {
  m_selection = kCount;
  m_column = column;
  m_alias = alias;
  return *this;
}

CADOQuery& CADOQuery::WhereEqual(const char* column, const CADOVariant& value) {
  m_conditions.push_back({kEqual, column, value});
  return *this;
}

CADOQuery& CADOQuery::WhereEqualOrNull(const char* column, const CADOVariant& value) {
  m_conditions.push_back({kEqualOrNull, column, value});
  return *this;
}

CADOQuery& CADOQuery::WhereNotNull(const char* column) {
  m_conditions.push_back({kNotNull, column, CADOVariant()});
  return *this;
}

CADOQuery& CADOQuery::OrderBy(const char* column) {
  m_order.emplace_back(column);
  return *this;
}

CADOQuery& CADOQuery::Needing(std::initializer_list<const char*> columns) {
  // Replaces the earlier list, whereas OrderBy adds to its own.
  m_needed.assign(columns.begin(), columns.end());
  return *this;
}

bool CADOQuery::IsIdentifier(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  // Explicit ASCII ranges keep the locale out and reject GBK bytes.
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (const char* p = name + 1; *p != '\0'; ++p) {
    if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
  }
  return true;
}

bool CADOQuery::IsBlank(const CADOVariant& value) {
  switch (value.GetKind()) {
    case CADOVariant::kInteger: return value.GetInteger() == 0;
    case CADOVariant::kDouble: return value.GetDouble() == 0.0;
    // Only an empty text is blank; the text "0" is not.
    case CADOVariant::kText: return value.GetText().IsEmpty();
    default: return false;
  }
}

bool CADOQuery::IsValid() const {
  if (!IsIdentifier(m_table)) return false;
  if (m_selection != kAllColumns && !IsIdentifier(m_column)) return false;
  if (m_selection == kCount && !IsIdentifier(m_alias)) return false;
  for (const Condition& c : m_conditions) {
    if (!IsIdentifier(c.column)) return false;
    if (c.kind != kNotNull && !c.value.HasValue()) return false;
  }
  for (const CString& column : m_order) {
    if (!IsIdentifier(column)) return false;
  }
  for (const CString& column : m_needed) {
    if (!IsIdentifier(column)) return false;
  }
  return true;
}

CString CADOQuery::BuildSql(std::vector<CADOVariant>& params) const {
  CString sql = "SELECT ";
  switch (m_selection) {
    // NarrowedSql looks for the exact prefix "SELECT * " and swaps in a column list, so this
    // spacing matters.
    case kAllColumns: sql += "*"; break;
    case kOneColumn: sql += m_column; break;
    case kCount: sql += "COUNT(" + m_column + ") AS " + m_alias; break;
  }
  sql += " FROM " + m_table;
  for (size_t i = 0; i < m_conditions.size(); ++i) {
    const Condition& c = m_conditions[i];
    sql += i == 0 ? " WHERE " : " AND ";
    switch (c.kind) {
      case kEqual:
        sql += c.column + " = ?";
        params.push_back(c.value);
        break;
      case kEqualOrNull:
        // With value 0 this gives "(c = ? OR c IS NULL)", with 3 just "c = ?"; either way one
        // parameter is bound. The parentheses stop the OR from escaping the surrounding ANDs.
        if (IsBlank(c.value))
          sql += "(" + c.column + " = ? OR " + c.column + " IS NULL)";
        else
          sql += c.column + " = ?";
        params.push_back(c.value);
        break;
      case kNotNull: sql += c.column + " IS NOT NULL"; break;
    }
  }
  // A count yields a single row, so its order columns are dropped, though IsValid still checks
  // their names.
  if (m_selection != kCount) {
    for (size_t i = 0; i < m_order.size(); ++i) sql += (i == 0 ? " ORDER BY " : ", ") + m_order[i];
  }
  return sql;
}
