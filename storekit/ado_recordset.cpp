#include "storekit/ado_recordset.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/core/encoding.h"
#include "storekit/ado_database.h"
#include "storekit/odbc_link.h"
#include "storekit/query_cache.h"

using storekit::detail::CStatement;
using storekit::detail::DiagnosticText;

namespace {

enum Category { kCategoryText = 0, kCategoryInteger = 1, kCategoryFloat = 2 };

// Size of one piece of a text field read from the driver. The SQLite driver pads the caller's buffer with
// zeros to its full size on every read, so it gets short pieces (nearly every field fits one); the others
// get long ones.
constexpr SQLLEN kTextChunk = 4096;
constexpr SQLLEN kSqliteTextChunk = 128;

int CategoryOf(SQLSMALLINT type) {
  switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT: return kCategoryInteger;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL: return kCategoryFloat;
    default: return kCategoryText;
  }
}

// Reads column `column` of the current row as the driver's (UTF-8) text; `null` tells a NULL field.
// \return false on a driver error.
bool FetchRawText(SQLHSTMT h, SQLUSMALLINT column, SQLLEN chunk, std::string& data, bool& null) {
  data.clear();
  null = false;
  char buffer[kTextChunk];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN r = SQLGetData(h, column, SQL_C_CHAR, buffer, chunk, &indicator);
    if (r == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(r)) return false;
    if (indicator == SQL_NULL_DATA) {
      null = true;
      return true;
    }
    if (r == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= chunk)) {
      data.append(buffer, static_cast<size_t>(chunk - 1));  // a piece of a longer text
      continue;
    }
    data.append(buffer, static_cast<size_t>(indicator));
    break;
  }
  return true;
}

bool IsAsciiText(const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

// A number read from the text of a number column, typed by the column: a whole number of an integer
// column as an integer, anything else as a double.
CADOVariant TypedNumber(double number, int category) {
  constexpr double kWholeLimit = 9.0e18;  // inside the range of long long
  if (category == kCategoryInteger && number > -kWholeLimit && number < kWholeLimit &&
      static_cast<double>(static_cast<long long>(number)) == number)
    return CADOVariant(static_cast<long long>(number));
  return CADOVariant(number);
}

// The field of the driver's (UTF-8) text `data` of `size` bytes, followed by a zero byte: a text, or a
// number when its column is a number column and the text holds a number of that kind.
void TextCell(const char* data, size_t size, int category, CADOVariant& cell) {
  double number = 0.0;
  if (category != kCategoryText && IsAsciiText(data, size)) {
    // Plain ASCII reads the same in UTF-8 and GBK: a number is taken straight from the driver's text.
    if (storekit::ParseNumber(data, number))
      cell = TypedNumber(number, category);
    else
      cell = CADOVariant(CString(data, static_cast<int>(size)));
    return;
  }
  cell = CADOVariant(platform::Utf8ToGbk(data, size));
  if (category != kCategoryText && storekit::ParseNumber(cell.GetText(), number)) cell = TypedNumber(number, category);
}

// Reads one field: typed by its column, or (limited drivers) as text and then typed by its column when the
// text holds a number of that kind.
// `data` is the caller's buffer for the driver's text, kept from field to field.
bool FetchCell(SQLHSTMT h, SQLUSMALLINT column, int category, bool asText, SQLLEN chunk, std::string& data,
               CADOVariant& cell) {
  if (asText || category == kCategoryText) {
    bool null = false;
    if (!FetchRawText(h, column, chunk, data, null)) return false;
    if (null)
      cell = CADOVariant::Null();
    else
      TextCell(data.c_str(), data.size(), category, cell);
    return true;
  }
  SQLLEN indicator = 0;
  if (category == kCategoryInteger) {
    SQLBIGINT value = 0;
    const SQLRETURN r = SQLGetData(h, column, SQL_C_SBIGINT, &value, 0, &indicator);
    if (!SQL_SUCCEEDED(r)) return false;
    cell = indicator == SQL_NULL_DATA ? CADOVariant::Null() : CADOVariant(static_cast<long long>(value));
  } else {
    double value = 0.0;
    const SQLRETURN r = SQLGetData(h, column, SQL_C_DOUBLE, &value, 0, &indicator);
    if (!SQL_SUCCEEDED(r)) return false;
    cell = indicator == SQL_NULL_DATA ? CADOVariant::Null() : CADOVariant(value);
  }
  return true;
}

// True when the statement's diagnostics after a fetch hold an error (SQLSTATE classes other than "01"
// warnings and "02" no data): a driver that ends a scan early with an error must not pass for the end.
bool EndedWithError(SQLHSTMT h) {
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR message[8] = {0};
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetDiagRec(SQL_HANDLE_STMT, h, i, state, &native, message, sizeof message, &length);
    if (r == SQL_NO_DATA || r == SQL_INVALID_HANDLE || r == SQL_ERROR) return false;
    if (!(state[0] == '0' && (state[1] == '1' || state[1] == '2'))) return true;
  }
}

// Order of two fields: NULL first, then numbers by value, then texts byte-wise. -1, 0 or 1.
int CompareCells(const CADOVariant& a, const CADOVariant& b) {
  auto rank = [](const CADOVariant& v) { return v.IsNumber() ? 1 : (v.GetKind() == CADOVariant::kText ? 2 : 0); };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 1) {
    if (a.GetKind() == CADOVariant::kInteger && b.GetKind() == CADOVariant::kInteger)
      return a.GetInteger() < b.GetInteger() ? -1 : (a.GetInteger() > b.GetInteger() ? 1 : 0);
    double x = 0.0, y = 0.0;
    a.ToDouble(x);
    b.ToDouble(y);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (ra == 2) return a.GetText().Compare(b.GetText());
  return 0;
}

// WhereEqual's test of one field against a value.
bool CellEquals(const CADOVariant& cell, const CADOVariant& value) {
  if (!cell.HasValue()) return false;
  if (value.IsNumber()) {
    double c = 0.0, v = 0.0;
    if (!cell.ToDouble(c)) return false;
    value.ToDouble(v);
    return c == v;
  }
  if (cell.GetKind() == CADOVariant::kText) return cell.GetText() == value.GetText();
  double c = 0.0, v = 0.0;
  if (!storekit::ParseNumber(value.GetText(), v)) return false;
  cell.ToDouble(c);
  return c == v;
}

// Column names equal with ASCII case ignored. Plain ASCII names (the catalogue's, and nearly every table's)
// compare in place; a name with other bytes goes through CString's GBK-aware comparison, which never folds
// the trail byte of a double-byte character.
bool SameColumnName(const CString& column, const char* name) {
  const char* a = column;
  const char* b = name;
  for (;; ++a, ++b) {
    const unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 0x80 || y >= 0x80) return column.CompareNoCase(name) == 0;
    if (x == '\0' || y == '\0') return x == y && a - static_cast<const char*>(column) == column.GetLength();
    const unsigned char fx = x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x, fy = y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y;
    if (fx != fy) return false;
  }
}

int FindColumn(const std::vector<CADORecordset::Column>& columns, const char* name) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (SameColumnName(columns[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// Sorts rows stably by the order columns present among `columns`.
void SortRows(const CADOQuery& query, const std::vector<CADORecordset::Column>& columns,
              std::vector<CADORecordset::Row>& rows) {
  std::vector<int> keys;
  for (const CString& name : query.GetOrder()) {
    const int index = FindColumn(columns, name);
    if (index >= 0) keys.push_back(index);
  }
  if (keys.empty()) return;
  const auto less = [&keys](const CADORecordset::Row& a, const CADORecordset::Row& b) {
    for (int k : keys) {
      const int c = CompareCells(a[static_cast<size_t>(k)], b[static_cast<size_t>(k)]);
      if (c != 0) return c < 0;
    }
    return false;
  };
  // The driver has mostly ordered them already; a stable sort of rows in order would leave them as they are.
  if (!std::is_sorted(rows.begin(), rows.end(), less)) std::stable_sort(rows.begin(), rows.end(), less);
}

// Sorts the rows `kept` of `all` stably by the columns `keys`, in CompareCells's order. An order column that
// holds only NULLs and numbers that a double holds exactly (the usual depth or number column) is compared
// through keys taken out once; its order is the same, as CompareCells compares such numbers by value.
void SortKept(const std::vector<CADORecordset::Row>& all, const std::vector<int>& keys, std::vector<uint32_t>& kept) {
  struct NumberKey {
    int rank;  // 0 NULL or empty, 1 a number
    double value;
  };
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53: every integer up to it is a double exactly
  const size_t n = kept.size();
  // By key, by position in `kept`; empty where the column needs CompareCells.
  std::vector<std::vector<NumberKey>> numbers(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    std::vector<NumberKey>& column = numbers[k];
    column.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const CADOVariant& cell = all[kept[i]][static_cast<size_t>(keys[k])];
      NumberKey key{0, 0.0};
      if (cell.GetKind() == CADOVariant::kDouble) {
        key = NumberKey{1, cell.GetDouble()};
      } else if (cell.GetKind() == CADOVariant::kInteger) {
        const long long v = cell.GetInteger();
        if (!(v >= -kExactLimit && v <= kExactLimit)) {
          column.clear();
          break;
        }
        key = NumberKey{1, static_cast<double>(v)};
      } else if (cell.GetKind() == CADOVariant::kText) {
        column.clear();
        break;
      }
      column[i] = key;
    }
  }
  std::vector<uint32_t> positions(n);
  for (size_t i = 0; i < n; ++i) positions[i] = static_cast<uint32_t>(i);
  std::stable_sort(positions.begin(), positions.end(), [&](uint32_t a, uint32_t b) {
    for (size_t k = 0; k < keys.size(); ++k) {
      int c = 0;
      if (!numbers[k].empty()) {
        const NumberKey &x = numbers[k][a], &y = numbers[k][b];
        if (x.rank != y.rank)
          c = x.rank < y.rank ? -1 : 1;
        else if (x.rank == 1)
          c = x.value < y.value ? -1 : (x.value > y.value ? 1 : 0);
      } else {
        const size_t column = static_cast<size_t>(keys[k]);
        c = CompareCells(all[kept[a]][column], all[kept[b]][column]);
      }
      if (c != 0) return c < 0;
    }
    return false;
  });
  std::vector<uint32_t> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = kept[positions[i]];
  kept.swap(sorted);
}

// Applies the query's filter, order and selection to a table read whole by "SELECT * FROM <table>" (or with
// every column the query names), giving the rows the query would give in SQL. The rows come from the most
// selective equality's index (in the table's order) and are then tested against every condition.
// \return false with an error text when the query names a column the table lacks.
// A query of every column gives its rows as `picked`, positions in the table's rows, in the query's order
// (`rows` stays empty); the other selections give `rows`.
bool ApplyClientSide(const CADOQuery& query, const storekit::detail::CCachedTable& table,
                     std::vector<CADORecordset::Column>& columns, std::vector<CADORecordset::Row>& rows,
                     std::vector<uint32_t>& picked, CString& error) {
  picked.clear();
  columns = table.Columns();
  rows.clear();
  struct Test {
    int column;
    const CADOQuery::Condition* condition;
  };
  std::vector<Test> tests;
  for (const CADOQuery::Condition& c : query.GetConditions()) {
    const int index = FindColumn(columns, c.column);
    if (index < 0) {
      error.Format("数据表 %s 中没有列 %s。", static_cast<const char*>(query.GetTable()),
                   static_cast<const char*>(c.column));
      return false;
    }
    tests.push_back({index, &c});
  }
  int selected = -1;
  if (query.GetSelection() != CADOQuery::kAllColumns) {
    selected = FindColumn(columns, query.GetColumn());
    if (selected < 0) {
      error.Format("数据表 %s 中没有列 %s。", static_cast<const char*>(query.GetTable()),
                   static_cast<const char*>(query.GetColumn()));
      return false;
    }
  }
  for (const CString& name : query.GetOrder()) {
    if (FindColumn(columns, name) < 0) {
      error.Format("数据表 %s 中没有列 %s。", static_cast<const char*>(query.GetTable()),
                   static_cast<const char*>(name));
      return false;
    }
  }

  // The candidates: the rows of the condition that keeps the fewest, or every row without a condition.
  const std::vector<CADORecordset::Row>& all = table.Rows();
  const Test* narrowest = nullptr;
  size_t fewest = all.size() + 1;
  for (const Test& t : tests) {
    const size_t count = table.MatchCount(t.column, *t.condition);
    if (count < fewest) {
      fewest = count;
      narrowest = &t;
    }
  }
  storekit::detail::CCachedTable::RowList candidates;
  if (narrowest != nullptr) {
    table.Matches(narrowest->column, *narrowest->condition, candidates);
  } else {
    candidates.resize(all.size());
    for (size_t r = 0; r < all.size(); ++r) candidates[r] = static_cast<uint32_t>(r);
  }
  storekit::detail::CCachedTable::RowList kept;
  for (const uint32_t r : candidates) {
    const CADORecordset::Row& row = all[r];
    bool match = true;
    for (const Test& t : tests) {
      if (&t == narrowest) continue;
      const CADOVariant& cell = row[static_cast<size_t>(t.column)];
      switch (t.condition->kind) {
        case CADOQuery::kEqual: match = CellEquals(cell, t.condition->value); break;
        case CADOQuery::kEqualOrNull:
          match = CellEquals(cell, t.condition->value) || (cell.IsNull() && CADOQuery::IsBlank(t.condition->value));
          break;
        case CADOQuery::kNotNull: match = cell.HasValue(); break;
      }
      if (!match) break;
    }
    if (match) kept.push_back(r);
  }

  if (query.GetSelection() == CADOQuery::kCount) {
    long long count = 0;
    for (const uint32_t r : kept) {
      if (all[r][static_cast<size_t>(selected)].HasValue()) ++count;
    }
    rows.assign(1, CADORecordset::Row{CADOVariant(count)});
    columns = {CADORecordset::Column{query.GetAlias(), kCategoryInteger}};
    return true;
  }
  std::vector<int> keys;
  for (const CString& name : query.GetOrder()) keys.push_back(FindColumn(columns, name));
  if (!keys.empty()) SortKept(all, keys, kept);
  if (query.GetSelection() == CADOQuery::kAllColumns) {
    picked.swap(kept);
  } else {
    rows.reserve(kept.size());
    for (const uint32_t r : kept) rows.push_back(CADORecordset::Row{all[r][static_cast<size_t>(selected)]});
    columns = {columns[static_cast<size_t>(selected)]};
  }
  return true;
}

// True when the driver of `dbc` lets SQLGetData read any column of the current row, bound or not, in any
// order: a field too long for its bound buffer can then be read whole on its own.
bool ReadsBoundColumnsAgain(SQLHDBC dbc) {
  SQLUINTEGER extensions = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr))) return false;
  constexpr SQLUINTEGER kNeeded = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND;
  return (extensions & kNeeded) == kNeeded;
}

// Binds every column of the statement `h` as text to its own piece of `buffers` (`chunk` bytes each) with
// its length in `indicators`, so that each SQLFetch fills a whole row in one call instead of a SQLGetData
// per field. \return false (nothing bound) when the driver refuses a binding.
bool BindTextColumns(SQLHSTMT h, size_t count, SQLLEN chunk, std::vector<char>& buffers,
                     std::vector<SQLLEN>& indicators) {
  buffers.assign(count * static_cast<size_t>(chunk), '\0');
  indicators.assign(count, 0);
  for (size_t c = 0; c < count; ++c) {
    if (!SQL_SUCCEEDED(SQLBindCol(h, static_cast<SQLUSMALLINT>(c + 1), SQL_C_CHAR,
                                  &buffers[c * static_cast<size_t>(chunk)], chunk, &indicators[c]))) {
      SQLFreeStmt(h, SQL_UNBIND);
      return false;
    }
  }
  return true;
}

// Runs `sql` and reads every row: fields typed by their columns, or (`asText`, limited drivers) read as
// text and typed afterwards; texts are read in pieces of `chunk` bytes. With `bindText` (and `asText`) the
// columns are bound as text where the driver allows reading a bound field again (ReadsBoundColumnsAgain):
// a field that fits its buffer is taken from there, a longer one is read whole as before, so every field
// reads the same either way. \return false with the driver's message in `error`.
bool Fetch(SQLHDBC dbc, const std::vector<CString>& secrets, const CString& sql, const std::vector<CADOVariant>& params,
           bool asText, SQLLEN chunk, bool bindText,
           std::vector<CADORecordset::Column>& columns, std::vector<CADORecordset::Row>& rows, CString& error,
           bool* busy = nullptr) {
  columns.clear();
  rows.clear();
  if (busy != nullptr) *busy = false;
  // The bound buffers outlive the statement they are bound to.
  std::vector<char> buffers;
  std::vector<SQLLEN> indicators;
  CStatement statement(dbc);
  if (!statement.Run(sql, params, secrets, error)) {
    if (busy != nullptr) *busy = statement.WasBusy();
    return false;
  }
  const SQLHSTMT h = statement.Handle();
  SQLSMALLINT columnCount = 0;
  SQLNumResultCols(h, &columnCount);
  for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
    SQLCHAR name[256] = {0};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(h, c, name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
    columns.push_back({platform::Utf8ToGbk(reinterpret_cast<const char*>(name)), CategoryOf(type)});
  }
  const bool bound = bindText && asText && !columns.empty() && ReadsBoundColumnsAgain(dbc) &&
                     BindTextColumns(h, columns.size(), chunk, buffers, indicators);
  std::string text;
  for (;;) {
    const SQLRETURN r = SQLFetch(h);
    if (r == SQL_NO_DATA) {
      // The end of the rows, unless the driver says that something went wrong on the way there.
      if (EndedWithError(h)) {
        error = DiagnosticText(SQL_HANDLE_STMT, h, secrets, busy);
        return false;
      }
      break;
    }
    if (!SQL_SUCCEEDED(r)) {
      error = DiagnosticText(SQL_HANDLE_STMT, h, secrets, busy);
      return false;
    }
    CADORecordset::Row row(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
      if (bound) {
        const SQLLEN length = indicators[c];
        if (length == SQL_NULL_DATA) {
          row[c] = CADOVariant::Null();
          continue;
        }
        if (length >= 0 && length < chunk) {
          char* field = &buffers[c * static_cast<size_t>(chunk)];
          field[length] = '\0';
          TextCell(field, static_cast<size_t>(length), columns[c].category, row[c]);
          continue;
        }
        // Longer than its buffer (or of a length the driver does not know): read whole below.
      }
      if (!FetchCell(h, static_cast<SQLUSMALLINT>(c + 1), columns[c].category, asText, chunk, text, row[c])) {
        error = DiagnosticText(SQL_HANDLE_STMT, h, secrets);
        return false;
      }
    }
    rows.push_back(std::move(row));
  }
  return true;
}

// The columns of `table` that one of the lists `names` names, in the table's order and spelling, joined
// for a SELECT ("a, b"). "" when the table's columns cannot be learnt, when a column to keep is no plain
// name, or when nothing would be left out.
CString NeededColumnList(SQLHDBC dbc, const CString& table, std::initializer_list<const std::vector<CString>*> names) {
  // The table's columns, from the statement of every column prepared but not run.
  CStatement probe(dbc);
  if (!probe.IsValid()) return CString();
  const std::string probeSql = platform::GbkToUtf8(CString("SELECT * FROM ") + table);
  if (!SQL_SUCCEEDED(SQLPrepare(probe.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(probeSql.c_str())),
                                SQL_NTS)))
    return CString();
  SQLSMALLINT columnCount = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(probe.Handle(), &columnCount)) || columnCount <= 0) return CString();
  CString list;
  int kept = 0;
  for (SQLUSMALLINT c = 1; c <= columnCount; ++c) {
    SQLCHAR name[256] = {0};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    if (!SQL_SUCCEEDED(SQLDescribeCol(probe.Handle(), c, name, sizeof name, &nameLength, &type, &size, &digits,
                                      &nullable)))
      return CString();
    const CString column = platform::Utf8ToGbk(reinterpret_cast<const char*>(name));
    bool needed = false;
    for (const std::vector<CString>* list : names)
      for (const CString& n : *list) needed = needed || SameColumnName(column, n);
    if (!needed) continue;
    // Only a plain name can match the catalogue's names; anything else keeps the statement as it was.
    if (!CADOQuery::IsIdentifier(column)) return CString();
    if (kept++ > 0) list += ", ";
    list += column;
  }
  if (kept == 0 || kept == columnCount) return CString();
  return list;
}

// The statement `sql` of `query` (every column) with only the columns the query needs: those of the
// table's columns, in the table's order and spelling, that Needing or the order names. "" when the query
// needs every column, when the table's columns cannot be learnt, or when nothing would be left out.
CString NarrowedSql(SQLHDBC dbc, const CADOQuery& query, const CString& sql) {
  static const char kEvery[] = "SELECT * ";
  const int everyLength = static_cast<int>(sizeof kEvery - 1);
  if (query.GetSelection() != CADOQuery::kAllColumns || query.GetNeeded().empty() ||
      sql.Left(everyLength) != kEvery)
    return CString();
  const CString list = NeededColumnList(dbc, query.GetTable(), {&query.GetNeeded(), &query.GetOrder()});
  if (list.IsEmpty()) return CString();
  return "SELECT " + list + " " + sql.Mid(everyLength);
}

// The column names a client-side query of some columns reads its table with: those Needing names, then the
// order's and the filter's (which the rows must carry to be picked and sorted in memory), joined by commas
// as given. "" when the query needs every column.
CString ClientSideColumns(const CADOQuery& query, std::vector<CString>& names) {
  names.clear();
  if (query.GetSelection() != CADOQuery::kAllColumns || query.GetNeeded().empty()) return CString();
  names = query.GetNeeded();
  names.insert(names.end(), query.GetOrder().begin(), query.GetOrder().end());
  for (const CADOQuery::Condition& c : query.GetConditions()) names.push_back(c.column);
  CString joined;
  for (size_t i = 0; i < names.size(); ++i) joined += (i > 0 ? "," : "") + names[i];
  return joined;
}

}  // namespace

struct CADORecordset::Indexes {
  std::vector<std::unique_ptr<storekit::detail::CColumnIndex>> byColumn;  // one slot per column
  std::vector<int64_t> position;  // of a picked record set: each shared row's place in it, -1 when not in it
};

CADORecordset::~CADORecordset() { Close(); }

void CADORecordset::Close() {
  m_bOpen = FALSE;
  m_columns.clear();
  m_pRows.reset();
  m_picked.clear();
  m_bPicked = false;
  m_nCount = 0;
  m_nRow = 0;
  m_pIndexes.reset();
  for (Lookup& l : m_lookups) l = Lookup();
  m_nNextLookup = 0;
}

BOOL CADORecordset::OpenMatching(const CADORecordset& source, const char* column, const CADOVariant& value) {
  if (&source == this) {
    Close();
    m_strLastError = "记录集不能从自身选取记录。";
    return FALSE;
  }
  Close();
  m_strLastError.Empty();
  if (!source.m_bOpen) {
    m_strLastError = "记录集没有打开。";
    return FALSE;
  }
  const int index = source.GetFieldIndex(column);
  if (index < 0) {
    m_strLastError.Format("记录集中没有列 %s。", column != nullptr ? column : "");
    return FALSE;
  }
  if (!value.IsNumber() && value.GetKind() != CADOVariant::kText) {
    m_strLastError = "查询含有无效的条件值。";
    return FALSE;
  }
  if (!source.m_pIndexes) {
    source.m_pIndexes = std::make_shared<Indexes>();
    source.m_pIndexes->byColumn.resize(source.m_columns.size());
  }
  std::unique_ptr<storekit::detail::CColumnIndex>& slot = source.m_pIndexes->byColumn[static_cast<size_t>(index)];
  if (!slot) slot.reset(new storekit::detail::CColumnIndex(*source.m_pRows, index));
  const CADOQuery::Condition condition{CADOQuery::kEqual, source.m_columns[static_cast<size_t>(index)].name, value};
  // The index covers every row the source shares (ascending); a source that was picked itself keeps its own
  // rows only, in its own order, which may be another (a client-side query's order).
  slot->Matches(condition, m_picked);
  if (source.m_bPicked) {
    std::vector<int64_t>& position = source.m_pIndexes->position;
    if (position.empty()) {
      position.assign(source.m_pRows->size(), -1);
      for (size_t i = 0; i < source.m_picked.size(); ++i) position[source.m_picked[i]] = static_cast<int64_t>(i);
    }
    std::vector<uint32_t> common;
    for (const uint32_t r : m_picked)
      if (position[r] >= 0) common.push_back(r);
    std::sort(common.begin(), common.end(), [&position](uint32_t a, uint32_t b) { return position[a] < position[b]; });
    m_picked.swap(common);
  }
  m_columns = source.m_columns;
  m_pRows = source.m_pRows;
  m_bPicked = true;
  m_nCount = m_picked.size();
  m_nRow = 0;
  m_bOpen = TRUE;
  return TRUE;
}

BOOL CADORecordset::Open(CADODatabase* database, const CADOQuery& query, int) {
  Close();
  m_strLastError.Empty();
  m_bBusy = false;
  const long long started = storekit::detail::SteadyMs();
  // A statement refused by another program's lock on an SQLite file: the file is in use, which the
  // database words as it does at opening (only SQLite's codes mean a lock).
  const auto refused = [&](const CString& error, bool busy) {
    m_strLastError = error;
    if (busy && database->GetDriverKind() == storekit::kDriverSqlite) {
      database->SetStatementError(error, true, CADODatabase::kBusyReadText, started);
      m_strLastError = database->GetLastErrorString();
      m_bBusy = true;
    }
    return FALSE;
  };
  if (database == nullptr || !database->IsOpen()) {
    m_strLastError = "数据库没有打开。";
    return FALSE;
  }
  if (!query.IsValid()) {
    m_strLastError = "查询含有无效的表名或列名。";
    return FALSE;
  }
  m_pDatabase = database;
  const bool clientSide = database->UsesClientSideQueries();
  const SQLLEN chunk = database->GetDriverKind() == storekit::kDriverSqlite ? kSqliteTextChunk : kTextChunk;
  // Bound text columns only where every kind of field has been checked to read the same bound and unbound.
  const bool bindText = database->GetDriverKind() == storekit::kDriverSqlite;
  CADODatabase::Impl& link = *database->m_pImpl;
  std::vector<Column> columns;
  std::vector<Row> rows;
  if (clientSide) {
    // The table is read once per connection; later queries on it are answered from memory. A query that
    // needs only some columns reads just those the table has of them and of its order and filter columns,
    // kept apart from the whole table's read. Should that statement fail (other than on a lock, which is
    // reported as it is), the whole table is read instead, so a failure reads as it always has.
    const storekit::detail::CCachedTable* table = nullptr;
    std::vector<CString> names;
    const CString wanted = ClientSideColumns(query, names);
    if (!wanted.IsEmpty()) {
      table = link.queryCache.Find(query.GetTable(), wanted);
      if (table == nullptr) {
        const CString list = NeededColumnList(link.dbc, query.GetTable(), {&names});
        CString error;
        bool busy = false;
        if (!list.IsEmpty()) {
          if (Fetch(link.dbc, link.secrets, "SELECT " + list + " FROM " + query.GetTable(), std::vector<CADOVariant>(),
                    true, chunk, bindText, columns, rows, error, &busy)) {
            table = &link.queryCache.Add(query.GetTable(), wanted, std::move(columns), std::move(rows));
          } else if (busy) {
            return refused(error, busy);
          }
        }
      }
    }
    if (table == nullptr) table = link.queryCache.Find(query.GetTable());
    if (table == nullptr) {
      CString error;
      bool busy = false;
      if (!Fetch(link.dbc, link.secrets, CString("SELECT * FROM ") + query.GetTable(), std::vector<CADOVariant>(), true,
                 chunk, bindText, columns, rows, error, &busy))
        return refused(error, busy);
      table = &link.queryCache.Add(query.GetTable(), std::move(columns), std::move(rows));
    }
    std::vector<uint32_t> picked;
    if (!ApplyClientSide(query, *table, columns, rows, picked, m_strLastError)) return FALSE;
    if (query.GetSelection() == CADOQuery::kAllColumns) {
      // Every column: the rows stay those of the table read once, handed out in the query's order.
      m_columns.swap(columns);
      m_pRows = table->SharedRows();
      m_picked.swap(picked);
      m_bPicked = true;
      m_nCount = m_picked.size();
      m_nRow = 0;
      m_bOpen = TRUE;
      return TRUE;
    }
  } else {
    std::vector<CADOVariant> params;
    const CString sql = query.BuildSql(params);
    // The SQLite driver turns a text stored in a numeric column into its leading digits ("20,802" -> 20) or
    // NULL when fetched as a number; fetched as text (which the driver holds anyway) it stays visible.
    const bool asText = database->GetDriverKind() == storekit::kDriverSqlite;
    // A query that needs only some columns runs with just those of them the table has. Should that statement
    // fail (other than on a lock, which is reported as it is), the statement of every column runs instead, so
    // a failure reads as it always has.
    const CString narrowed = NarrowedSql(link.dbc, query, sql);
    CString narrowedError;
    bool busy = false;
    if (narrowed.IsEmpty() ||
        !Fetch(link.dbc, link.secrets, narrowed, params, asText, chunk, bindText, columns, rows, narrowedError, &busy)) {
      if (busy) return refused(narrowedError, busy);
      CString error;
      if (!Fetch(link.dbc, link.secrets, sql, params, asText, chunk, bindText, columns, rows, error, &busy))
        return refused(error, busy);
    }
    // The driver's order of texts follows its collation; ours is byte-wise on GBK everywhere.
    SortRows(query, columns, rows);
  }
  m_columns.swap(columns);
  m_pRows = std::make_shared<const std::vector<Row>>(std::move(rows));
  m_nCount = m_pRows->size();
  m_nRow = 0;
  m_bOpen = TRUE;
  return TRUE;
}

CString CADORecordset::GetFieldName(int index) const {
  if (index < 0 || index >= GetFieldCount()) return CString();
  return m_columns[static_cast<size_t>(index)].name;
}

int CADORecordset::GetFieldIndex(const char* name) const {
  if (name == nullptr) return -1;
  // The columns do not change while the record set is open, so a name found once is found at the same place;
  // the text behind a remembered pointer may have changed, hence the confirmation.
  for (const Lookup& l : m_lookups) {
    if (l.name == name && SameColumnName(m_columns[static_cast<size_t>(l.index)].name, name)) return l.index;
  }
  const int index = FindColumn(m_columns, name);
  if (index >= 0) {
    m_lookups[m_nNextLookup] = Lookup{name, index};
    m_nNextLookup = (m_nNextLookup + 1) % kLookups;
  }
  return index;
}

const CADOVariant* CADORecordset::Cell(int index) const {
  if (!m_bOpen || IsEof() || index < 0 || index >= GetFieldCount()) return nullptr;
  return &(*m_pRows)[m_bPicked ? m_picked[m_nRow] : m_nRow][static_cast<size_t>(index)];
}

BOOL CADORecordset::GetFieldValue(int index, int& value) const {
  const CADOVariant* cell = Cell(index);
  if (cell == nullptr) return FALSE;
  if (!cell->HasValue()) {
    value = 0;
    return TRUE;
  }
  return cell->ToInt(value) ? TRUE : FALSE;
}

BOOL CADORecordset::GetFieldValue(int index, double& value) const {
  const CADOVariant* cell = Cell(index);
  if (cell == nullptr) return FALSE;
  if (!cell->HasValue()) {
    value = 0.0;
    return TRUE;
  }
  return cell->ToDouble(value) ? TRUE : FALSE;
}

BOOL CADORecordset::GetFieldValue(int index, CString& value, const char*) const {
  const CADOVariant* cell = Cell(index);
  if (cell == nullptr) return FALSE;
  value = cell->ToText();
  return TRUE;
}

BOOL CADORecordset::GetFieldValue(int index, CADOVariant& value) const {
  const CADOVariant* cell = Cell(index);
  if (cell == nullptr) return FALSE;
  value = cell->HasValue() ? *cell : CADOVariant::Null();
  return TRUE;
}

BOOL CADORecordset::GetFieldValue(const char* name, int& value) const {
  return GetFieldValue(GetFieldIndex(name), value);
}
BOOL CADORecordset::GetFieldValue(const char* name, double& value) const {
  return GetFieldValue(GetFieldIndex(name), value);
}
BOOL CADORecordset::GetFieldValue(const char* name, CString& value, const char* format) const {
  return GetFieldValue(GetFieldIndex(name), value, format);
}
BOOL CADORecordset::GetFieldValue(const char* name, CADOVariant& value) const {
  return GetFieldValue(GetFieldIndex(name), value);
}

BOOL CADORecordset::IsFieldNull(const char* name) const {
  const CADOVariant* cell = Cell(GetFieldIndex(name));
  return cell != nullptr && !cell->HasValue() ? TRUE : FALSE;
}
