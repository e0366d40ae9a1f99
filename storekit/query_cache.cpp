#include "storekit/query_cache.h"

#include <algorithm>
#include <cmath>

namespace storekit {
namespace detail {

namespace {

const CColumnIndex::RowList kNoRows;

// A number as a hash key: -0 and 0 are one key (they compare equal). NaN equals nothing, so it is never a key.
bool NumberKey(double value, double& key) {
  if (std::isnan(value)) return false;
  key = value + 0.0;
  return true;
}

std::string TextKey(const CString& text) { return std::string(static_cast<const char*>(text), text.GetLength()); }

template <typename Map, typename Key>
const CColumnIndex::RowList& Lookup(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? kNoRows : it->second;
}

}  // namespace

// The rows of one column grouped the ways an equality can match them.
struct CColumnIndex::Groups {
  std::unordered_map<double, RowList> byValue;   // numbers and texts that hold a number, by that number
  std::unordered_map<double, RowList> byNumber;  // numbers only (a text value matches these numerically)
  std::unordered_map<std::string, RowList> byText;  // texts, byte for byte
  RowList nulls;                                    // NULL fields
  RowList values;                                   // every field that is not NULL
};

CColumnIndex::CColumnIndex(const std::vector<CADORecordset::Row>& rows, int column) : m_groups(new Groups) {
  Groups& index = *m_groups;
  for (size_t r = 0; r < rows.size(); ++r) {
    const CADOVariant& cell = rows[r][static_cast<size_t>(column)];
    const auto row = static_cast<uint32_t>(r);
    if (!cell.HasValue()) {
      if (cell.IsNull()) index.nulls.push_back(row);
      continue;
    }
    index.values.push_back(row);
    double number = 0.0, key = 0.0;
    if (cell.ToDouble(number) && NumberKey(number, key)) {
      index.byValue[key].push_back(row);
      if (cell.IsNumber()) index.byNumber[key].push_back(row);
    }
    if (cell.GetKind() == CADOVariant::kText) index.byText[TextKey(cell.GetText())].push_back(row);
  }
}

CColumnIndex::~CColumnIndex() = default;

void CColumnIndex::Lists(const CADOQuery::Condition& condition, const RowList* lists[3]) const {
  lists[0] = lists[1] = lists[2] = &kNoRows;
  const Groups& index = *m_groups;
  if (condition.kind == CADOQuery::kNotNull) {
    lists[0] = &index.values;
    return;
  }
  const CADOVariant& value = condition.value;
  double number = 0.0, key = 0.0;
  if (value.IsNumber()) {
    // A number matches every field that reads as the same number.
    value.ToDouble(number);
    if (NumberKey(number, key)) lists[0] = &Lookup(index.byValue, key);
  } else if (value.GetKind() == CADOVariant::kText) {
    // A text matches texts byte for byte and, when it holds a number, numbers of that value.
    lists[0] = &Lookup(index.byText, TextKey(value.GetText()));
    if (storekit::ParseNumber(value.GetText(), number) && NumberKey(number, key)) lists[1] = &Lookup(index.byNumber, key);
  }
  if (condition.kind == CADOQuery::kEqualOrNull && CADOQuery::IsBlank(value)) lists[2] = &index.nulls;
}

size_t CColumnIndex::MatchCount(const CADOQuery::Condition& condition) const {
  const RowList* lists[3];
  Lists(condition, lists);
  return lists[0]->size() + lists[1]->size() + lists[2]->size();
}

void CColumnIndex::Matches(const CADOQuery::Condition& condition, RowList& rows) const {
  const RowList* lists[3];
  Lists(condition, lists);
  rows.clear();
  rows.reserve(lists[0]->size() + lists[1]->size() + lists[2]->size());
  for (const RowList* list : lists) rows.insert(rows.end(), list->begin(), list->end());
  // The lists hold different rows (a field is NULL, a number or a text); one order for all of them.
  if (!lists[1]->empty() || !lists[2]->empty()) std::sort(rows.begin(), rows.end());
}

CCachedTable::CCachedTable(std::vector<CADORecordset::Column> columns, std::vector<CADORecordset::Row> rows)
    : m_columns(std::move(columns)),
      m_rows(std::make_shared<const std::vector<CADORecordset::Row>>(std::move(rows))),
      m_indexes(m_columns.size()) {}

CCachedTable::~CCachedTable() = default;

const CColumnIndex& CCachedTable::IndexOf(int column) const {
  std::unique_ptr<CColumnIndex>& slot = m_indexes[static_cast<size_t>(column)];
  if (!slot) slot.reset(new CColumnIndex(*m_rows, column));
  return *slot;
}

size_t CCachedTable::MatchCount(int column, const CADOQuery::Condition& condition) const {
  return IndexOf(column).MatchCount(condition);
}

void CCachedTable::Matches(int column, const CADOQuery::Condition& condition, RowList& rows) const {
  IndexOf(column).Matches(condition, rows);
}

// A table name is a plain identifier, so no name's key holds the separator.
std::string CQueryCache::Key(const CString& table, const CString& columns) {
  std::string key = TextKey(table);
  if (!columns.IsEmpty()) key += '\n' + TextKey(columns);
  return key;
}

const CCachedTable* CQueryCache::Find(const CString& table, const CString& columns) const {
  const auto it = m_tables.find(Key(table, columns));
  return it == m_tables.end() ? nullptr : it->second.get();
}

const CCachedTable& CQueryCache::Add(const CString& table, const CString& names,
                                     std::vector<CADORecordset::Column> columns, std::vector<CADORecordset::Row> rows) {
  std::unique_ptr<CCachedTable>& slot = m_tables[Key(table, names)];
  slot.reset(new CCachedTable(std::move(columns), std::move(rows)));
  return *slot;
}

}  // namespace detail
}  // namespace storekit
