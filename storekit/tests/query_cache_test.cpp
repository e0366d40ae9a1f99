// Client-side queries answered from the connection's table cache: the same rows, order and counts as the
// SQL path for filters on several columns (mixed kinds, NULLs, repeated values), and a write or a reopen
// makes the next query read the table again.

#include <gtest/gtest.h>

#include <vector>

#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"
#include "storekit/tests/sqlite_file.h"

namespace {

// Every row of an open record set, fields joined by '|' ("NULL" for NULL).
std::vector<CString> AllRows(CADORecordset& rs) {
  std::vector<CString> rows;
  for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
    CString line;
    for (int i = 0; i < rs.GetFieldCount(); ++i) {
      CADOVariant v;
      rs.GetFieldValue(i, v);
      line += (i > 0 ? "|" : "") + (v.IsNull() ? CString("NULL") : v.ToText());
    }
    rows.push_back(line);
  }
  return rows;
}

class QueryCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Project 7 and 8 share borehole names; layer numbers repeat, some are NULL; z holds numbers as texts.
    std::string sql = "BEGIN;CREATE TABLE layer (p INTEGER, hole TEXT, depth REAL, z TEXT, y INTEGER);";
    const char* holes[] = {"ZK1", "ZK2", "北ZK3", "ZK'4"};
    for (int p : {7, 8}) {
      for (int h = 0; h < 4; ++h) {
        for (int l = 0; l < 5; ++l) {
          char row[200];
          std::snprintf(row, sizeof row, "INSERT INTO layer VALUES (%d, '%s', %g, %s, %s);", p,
                        h == 3 ? "ZK''4" : holes[h], 1.5 * (5 - l), l == 2 ? "NULL" : l == 4 ? "'10'" : "'2'",
                        l == 1 ? "NULL" : l == 3 ? "0" : "1");
          sql += row;
        }
      }
    }
    sql += "COMMIT;";
    m_file.Exec(sql.c_str());
    const CString connection = storekit::FormatAccessConnection(m_file.Path().c_str(), "");
    ASSERT_TRUE(m_sql.Open(connection)) << m_sql.GetLastErrorString();
    ASSERT_TRUE(m_limited.Open(connection)) << m_limited.GetLastErrorString();
    m_limited.ForceLimitedDriver(TRUE);
  }

  CSqliteFile m_file;
  CADODatabase m_sql, m_limited;
};

}  // namespace

TEST_F(QueryCacheTest, AnswersEveryQueryAsTheSqlPathDoes) {
  const CADOQuery queries[] = {
      CADOQuery("layer").WhereEqual("p", 7).WhereEqual("hole", "ZK2").OrderBy("depth"),
      CADOQuery("layer").WhereEqual("hole", "ZK'4").WhereEqual("p", 8),
      CADOQuery("layer").WhereEqual("p", 7).WhereEqual("hole", "北ZK3").WhereEqualOrNull("y", 0).OrderBy("y"),
      CADOQuery("layer").WhereEqual("p", 8).WhereEqualOrNull("z", "").OrderBy("hole").OrderBy("depth"),
      CADOQuery("layer").WhereEqual("z", 10).OrderBy("p"),       // a number against texts that hold numbers
      CADOQuery("layer").WhereEqual("y", "1").WhereEqual("p", 8),  // a text against numbers
      CADOQuery("layer").WhereEqual("depth", 6).WhereNotNull("z"),
      CADOQuery("layer").WhereEqual("hole", "ZK9"),
      CADOQuery("layer").WhereEqual("p", 7).WhereNotNull("y").Column("depth").OrderBy("z").OrderBy("hole"),
      CADOQuery("layer").Count("z", "N").WhereEqual("hole", "ZK1"),
      CADOQuery("layer").Count("y", "N").WhereEqualOrNull("y", 0),
      CADOQuery("layer").OrderBy("z"),
  };
  CADORecordset viaSql(&m_sql), viaCache(&m_limited);
  for (int pass = 0; pass < 2; ++pass) {  // the second pass is answered from indexes built by the first
    for (size_t i = 0; i < sizeof queries / sizeof queries[0]; ++i) {
      SCOPED_TRACE(testing::Message() << "query " << i << " pass " << pass);
      ASSERT_TRUE(viaSql.Open(queries[i])) << viaSql.GetLastErrorString();
      ASSERT_TRUE(viaCache.Open(queries[i])) << viaCache.GetLastErrorString();
      EXPECT_EQ(viaCache.GetFieldCount(), viaSql.GetFieldCount());
      EXPECT_EQ(AllRows(viaCache), AllRows(viaSql));
    }
  }
  // A column the table lacks is still refused after the table is cached.
  EXPECT_FALSE(viaCache.Open(CADOQuery("layer").WhereEqual("nope", 1)));
  EXPECT_FALSE(viaCache.GetLastErrorString().IsEmpty());
}

TEST_F(QueryCacheTest, WritesAndReopeningReadTheTableAgain) {
  CADORecordset rs(&m_limited);
  const CADOQuery ofZk1 = CADOQuery("layer").WhereEqual("hole", "ZK1").WhereEqual("p", 7);
  ASSERT_TRUE(rs.Open(ofZk1));
  EXPECT_EQ(rs.GetRecordCount(), 5u);

  // A write on the connection itself (off the limited path) drops the cache.
  m_limited.ForceLimitedDriver(FALSE);
  ASSERT_TRUE(m_limited.Execute("INSERT INTO layer VALUES (7, 'ZK1', 0.5, '3', 1)"));
  m_limited.ForceLimitedDriver(TRUE);
  ASSERT_TRUE(rs.Open(ofZk1));
  EXPECT_EQ(rs.GetRecordCount(), 6u);

  // Another connection's write shows after this one is opened again.
  ASSERT_TRUE(m_sql.Execute("DELETE FROM layer WHERE hole = ? AND p = ?", {CADOVariant("ZK1"), CADOVariant(7)}));
  m_limited.Close();
  ASSERT_TRUE(m_limited.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
  m_limited.ForceLimitedDriver(TRUE);
  ASSERT_TRUE(rs.Open(ofZk1));
  EXPECT_EQ(rs.GetRecordCount(), 0u);
}
