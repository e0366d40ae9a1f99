// Record sets and statements over the SQLite3 ODBC driver: NULL reading, exact counts, filters as bound
// parameters, the byte-wise GBK order, and the same answers on the limited (MDBTools) path, which reads
// whole tables (or the columns a query needs) and filters, counts and orders in our own code. Statements, the read-only refusal and
// transactions. Rows picked by a column out of one read; queries that need only some columns; long texts;
// numbers under a decimal-comma locale, and decimal texts read to the same double as the C library reads them.

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"
#include "platform/tests/comma_locale.h"
#include "storekit/tests/sqlite_file.h"

namespace {

class RecordsetTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    m_file.Exec(
        "CREATE TABLE t (k INTEGER, r REAL, s TEXT, c TEXT);"
        "INSERT INTO t VALUES (1, 2.5, 'a', 'x');"
        "INSERT INTO t VALUES (NULL, NULL, NULL, NULL);"
        "INSERT INTO t VALUES (2, -0.125, 'it''s', '10');"
        "INSERT INTO t VALUES (3, 3512345.678901, '粉质黏土', '2');"
        "INSERT INTO t VALUES (0, 1e-7, '一', '1');"
        "INSERT INTO t VALUES (4, 7, '啊', '');");
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), ""))) << m_db.GetLastErrorString();
    m_db.ForceLimitedDriver(GetParam());
  }

  // The text column `column` of every row, in order.
  std::vector<CString> Texts(CADORecordset& rs, const char* column) {
    std::vector<CString> out;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
      CString v = "?";
      rs.GetFieldValue(column, v, "");
      out.push_back(v);
    }
    return out;
  }

  // The fields `names` of every row, in order, as sqlite3 shows them ("NULL" for NULL), joined by '|'.
  std::vector<CString> Fields(CADORecordset& rs, std::initializer_list<const char*> names) {
    std::vector<CString> out;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
      CString row;
      for (const char* name : names) {
        CADOVariant v;
        if (!rs.GetFieldValue(name, v)) ADD_FAILURE() << "no field " << name;
        if (name != *names.begin()) row += "|";
        row += v.IsNull() ? CString("NULL") : v.ToText();
      }
      out.push_back(row);
    }
    return out;
  }

  CSqliteFile m_file;
  CADODatabase m_db;
};

}  // namespace

TEST_P(RecordsetTest, NullReadsAsZeroOrEmptyAndVariantsTellNull) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open(CADOQuery("t").WhereEqualOrNull("k", 0).OrderBy("k")));
  ASSERT_EQ(rs.GetRecordCount(), 2u);  // the NULL row and k = 0, NULL first
  int k = 99;
  double r = 99.0;
  CString s = "old";
  CADOVariant v;
  EXPECT_TRUE(rs.GetFieldValue("K", k));  // names ignore ASCII case
  EXPECT_TRUE(rs.GetFieldValue("r", r));
  EXPECT_TRUE(rs.GetFieldValue("s", s, ""));
  EXPECT_TRUE(rs.GetFieldValue("r", v));
  EXPECT_EQ(k, 0);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(s, "");
  EXPECT_TRUE(v.IsNull());
  EXPECT_TRUE(rs.IsFieldNull("s"));

  rs.MoveNext();
  EXPECT_TRUE(rs.GetFieldValue("r", v));
  EXPECT_FALSE(v.IsNull() || v.IsEmpty());
  EXPECT_TRUE(rs.GetFieldValue("r", r));
  EXPECT_DOUBLE_EQ(r, 1e-7);
  EXPECT_TRUE(rs.GetFieldValue(0, s));
  EXPECT_EQ(s, "0");

  // An unknown column or the end leaves the target as it was.
  k = 42;
  EXPECT_FALSE(rs.GetFieldValue("nope", k));
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEof());
  EXPECT_FALSE(rs.GetFieldValue("k", k));
  EXPECT_EQ(k, 42);
  // A text that is no number does not read as a number.
  ASSERT_TRUE(rs.Open(CADOQuery("t").WhereEqual("k", 1)));
  EXPECT_FALSE(rs.GetFieldValue("s", k));
  EXPECT_EQ(k, 42);
}

TEST_P(RecordsetTest, CountsAreExactAndMoveFirstRereads) {
  struct Case {
    CADOQuery query;
    unsigned rows;
  } cases[] = {
      {CADOQuery("t"), 6},
      {CADOQuery("t").WhereEqual("k", 3), 1},
      {CADOQuery("t").WhereEqual("k", 77), 0},
      {CADOQuery("t").WhereNotNull("s"), 5},
      {CADOQuery("t").WhereEqual("c", ""), 1},
      {CADOQuery("t").WhereEqualOrNull("c", ""), 2},
      {CADOQuery("t").WhereEqualOrNull("k", 3), 1},
  };
  CADORecordset rs(&m_db);
  for (const Case& c : cases) {
    ASSERT_TRUE(rs.Open(c.query)) << rs.GetLastErrorString();
    EXPECT_EQ(rs.GetRecordCount(), c.rows);
    unsigned walked = 0;
    for (; !rs.IsEof(); rs.MoveNext()) ++walked;
    rs.MoveFirst();
    for (; !rs.IsEof(); rs.MoveNext()) ++walked;
    EXPECT_EQ(walked, 2 * c.rows);
  }
  ASSERT_TRUE(rs.Open(CADOQuery("t").Count("s", "N").WhereNotNull("k")));
  ASSERT_EQ(rs.GetRecordCount(), 1u);
  int n = -1;
  EXPECT_TRUE(rs.GetFieldValue("N", n));
  EXPECT_EQ(n, 5);
  ASSERT_TRUE(rs.Open(CADOQuery("t").Count("k", "N").WhereEqual("k", 99)));
  EXPECT_TRUE(rs.GetFieldValue("N", n));
  EXPECT_EQ(n, 0);
}

TEST_P(RecordsetTest, FilterValuesAreBoundAndTextsSortOnGbkBytes) {
  CADORecordset rs(&m_db);
  // Quote and GBK texts pass as values, never as statement text.
  for (const char* name : {"it's", "粉质黏土"}) {
    ASSERT_TRUE(rs.Open(CADOQuery("t").WhereEqual("s", name)));
    ASSERT_EQ(rs.GetRecordCount(), 1u) << name;
    CString s;
    rs.GetFieldValue("s", s);
    EXPECT_EQ(s, name);
  }
  ASSERT_TRUE(rs.Open(CADOQuery("t").WhereEqual("s", "x' OR '1'='1")));
  EXPECT_EQ(rs.GetRecordCount(), 0u);

  ASSERT_TRUE(rs.Open(CADOQuery("t").Column("s").WhereEqual("k", 0)));
  EXPECT_EQ(rs.GetFieldCount(), 1);

  // Texts: byte-wise on GBK ("10" before "2"; 啊 B0A1 and 粉 B7DB before 一 D2BB although U+4E00 comes
  // first in UTF-8); NULL first.
  ASSERT_TRUE(rs.Open(CADOQuery("t").Column("c").OrderBy("c")));
  EXPECT_EQ(Texts(rs, "c"), (std::vector<CString>{"", "", "1", "10", "2", "x"}));
  ASSERT_TRUE(rs.Open(CADOQuery("t").WhereNotNull("s").OrderBy("s")));
  EXPECT_EQ(Texts(rs, "s"), (std::vector<CString>{"a", "it's", "啊", "粉质黏土", "一"}));
  // Numbers by value, two keys.
  ASSERT_TRUE(rs.Open(CADOQuery("t").WhereNotNull("r").OrderBy("r").OrderBy("k")));
  EXPECT_EQ(Texts(rs, "k"), (std::vector<CString>{"2", "0", "1", "4", "3"}));
  double r = 0.0;
  rs.MoveFirst();
  for (int i = 0; i < 4; ++i) rs.MoveNext();
  rs.GetFieldValue("r", r);
  EXPECT_DOUBLE_EQ(r, 3512345.678901);
}

TEST_P(RecordsetTest, InvalidNamesAndUnknownColumnsFail) {
  CADORecordset rs(&m_db);
  EXPECT_FALSE(rs.Open(CADOQuery("t; DROP TABLE t")));
  EXPECT_FALSE(rs.Open(CADOQuery("t").WhereEqual("k = 1 OR k", 1)));
  EXPECT_FALSE(rs.Open(CADOQuery("t").WhereEqual("k", CADOVariant::Null())));
  EXPECT_FALSE(rs.Open(CADOQuery("t").WhereEqual("missing", 1)));
  EXPECT_FALSE(rs.Open(CADOQuery("no_table")));
  EXPECT_FALSE(rs.GetLastErrorString().IsEmpty());
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(rs.GetRecordCount(), 0u);
  EXPECT_TRUE(rs.IsEof());
  ASSERT_TRUE(rs.Open(CADOQuery("t")));
  EXPECT_EQ(m_file.Rows("SELECT COUNT(*) FROM t"), std::vector<CString>{"6"});
}

// Rows handed out of one read by a column match as the driver's own filter does: texts byte for byte,
// numbers by value, a text value matching numbers of its value, NULL never.
TEST_P(RecordsetTest, MatchingRowsOfOneReadAreThoseTheFilterGives) {
  CADORecordset all(&m_db), picked, filtered(&m_db);
  ASSERT_TRUE(all.Open(CADOQuery("t").OrderBy("s")));
  const struct {
    const char* column;
    CADOVariant value;
  } cases[] = {{"k", 2},        {"k", "2"},       {"k", "2.0"}, {"k", 0},      {"k", "x"},  {"k", 7},
               {"c", "10"},     {"c", 10},        {"c", ""},    {"c", "1"},    {"c", 0},    {"S", "it's"},
               {"s", "粉质黏土"}, {"s", "一"},       {"s", "A"},   {"r", 2.5},    {"r", -0.125}, {"r", "7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << " = " << c.value.ToText().Str());
    ASSERT_TRUE(picked.OpenMatching(all, c.column, c.value)) << picked.GetLastErrorString();
    ASSERT_TRUE(filtered.Open(CADOQuery("t").WhereEqual(c.column, c.value).OrderBy("s")));
    EXPECT_EQ(picked.GetFieldCount(), all.GetFieldCount());
    EXPECT_EQ(Texts(picked, "s"), Texts(filtered, "s"));
    EXPECT_EQ(Texts(picked, "k"), Texts(filtered, "k"));
  }
  // The rows come in the order of the read they are picked from.
  ASSERT_TRUE(all.Open(CADOQuery("t").OrderBy("k")));
  ASSERT_TRUE(picked.OpenMatching(all, "c", ""));
  EXPECT_EQ(Texts(picked, "k"), std::vector<CString>{"4"});
  ASSERT_TRUE(picked.OpenMatching(all, "k", "4"));
  EXPECT_EQ(Texts(picked, "c"), std::vector<CString>{""});

  // A reopened source is indexed anew.
  ASSERT_TRUE(all.Open(CADOQuery("t").WhereEqual("k", 1)));
  ASSERT_TRUE(picked.OpenMatching(all, "k", 2));
  EXPECT_EQ(picked.GetRecordCount(), 0u);
  ASSERT_TRUE(picked.OpenMatching(all, "k", 1));
  EXPECT_EQ(Texts(picked, "s"), std::vector<CString>{"a"});

  // Rows picked from picked rows are among those only; picked rows stay readable when their source goes on
  // to another query.
  ASSERT_TRUE(all.Open(CADOQuery("t").OrderBy("s")));
  CADORecordset narrower;
  ASSERT_TRUE(picked.OpenMatching(all, "c", 10));
  ASSERT_TRUE(narrower.OpenMatching(picked, "k", 3));
  EXPECT_EQ(narrower.GetRecordCount(), 0u);  // the source read has k = 3, but not among the picked rows
  ASSERT_TRUE(narrower.OpenMatching(picked, "k", 2));
  ASSERT_TRUE(all.Open(CADOQuery("t").WhereEqual("k", 1)));
  EXPECT_EQ(Texts(picked, "s"), std::vector<CString>{"it's"});
  EXPECT_EQ(Texts(narrower, "s"), std::vector<CString>{"it's"});

  // Refusals leave the record set closed and say why.
  const struct {
    const char* what;
    const char* column;
    CADOVariant value;
  } refusals[] = {
      {"unknown column", "missing", 1}, {"NULL value", "k", CADOVariant::Null()}, {"empty value", "k", CADOVariant()}};
  for (const auto& r : refusals) {
    EXPECT_FALSE(picked.OpenMatching(all, r.column, r.value)) << r.what;
    EXPECT_FALSE(picked.IsOpen()) << r.what;
    EXPECT_FALSE(picked.GetLastErrorString().IsEmpty()) << r.what;
  }
  EXPECT_FALSE(all.OpenMatching(all, "k", 1));
  CADORecordset closed;
  EXPECT_FALSE(picked.OpenMatching(closed, "k", 1));
  EXPECT_EQ(picked.GetRecordCount(), 0u);
}

// Generated tables: rows ordered by a number column holding NULLs, whole numbers (some beyond 2^53), reals and
// texts, then picked group by group, come in the order sqlite3 itself gives (NULL, numbers by value, texts
// byte-wise).
TEST_P(RecordsetTest, PickedRowsOfAnOrderedReadKeepItsOrder) {
  for (unsigned seed = 1; seed <= 15; ++seed) {
    std::mt19937 random(seed);
    std::string sql = "DROP TABLE IF EXISTS v; CREATE TABLE v (grp TEXT, o INTEGER, tag INTEGER);";
    const int rows = 1 + static_cast<int>(random() % 120);
    for (int i = 0; i < rows; ++i) {
      std::string o;
      switch (random() % 5) {
        case 0: o = i % 7 == 0 ? "NULL" : std::to_string(i * 3); break;  // a few NULLs
        case 1: o = std::to_string(i * 3 + 1) + ".5"; break;
        case 2: o = std::to_string((1LL << 60) + 768LL * i); break;  // exact in a double
        case 3: o = "'t" + std::to_string(1000 + random() % 9000) + "_" + std::to_string(i) + "'"; break;
        default: o = "-" + std::to_string(i * 3 + 2) + ".25"; break;
      }
      sql += "INSERT INTO v VALUES ('G" + std::to_string(random() % 4) + "', " + o + ", " + std::to_string(i) + ");";
    }
    m_file.Exec(sql.c_str());
    m_db.Close();
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
    m_db.ForceLimitedDriver(GetParam());
    CADORecordset all(&m_db), picked;
    ASSERT_TRUE(all.Open(CADOQuery("v").OrderBy("o")));
    EXPECT_EQ(Texts(all, "tag"), m_file.Rows("SELECT tag FROM v ORDER BY o IS NOT NULL, o, rowid")) << "seed " << seed;
    for (int g = 0; g < 4; ++g) {
      const std::string group = "G" + std::to_string(g);
      ASSERT_TRUE(picked.OpenMatching(all, "grp", CADOVariant(group.c_str())));
      const std::string expected = "SELECT tag FROM v WHERE grp = '" + group + "' ORDER BY o IS NOT NULL, o, rowid";
      EXPECT_EQ(Texts(picked, "tag"), m_file.Rows(expected.c_str())) << "seed " << seed << " " << group;
    }
  }
}

// Texts longer than one piece of the driver's reads come back whole, in text and in number columns, the
// pieces' ends falling inside double-byte characters.
TEST_P(RecordsetTest, LongTextsComeBackWhole) {
  const struct {
    int repeat;
    const char* piece;
  } cases[] = {{1, "粉"},   {63, "粉"},  {64, "粉"},  {65, "粉"},  {700, "粉质黏土"},
               {127, "a"}, {128, "a"}, {129, "b"}, {5000, "c"}};
  std::string sql = "CREATE TABLE long_text (n INTEGER, t TEXT, r REAL);";
  std::vector<CString> expected;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    CString text;
    for (int k = 0; k < cases[i].repeat; ++k) text += cases[i].piece;
    expected.push_back(text);
    sql += "INSERT INTO long_text VALUES (" + std::to_string(i) + ", '" + text.Str() + "', '" + text.Str() + "');";
  }
  m_file.Exec(sql.c_str());
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open(CADOQuery("long_text").OrderBy("n")));
  EXPECT_EQ(Texts(rs, "t"), expected);
  EXPECT_EQ(Texts(rs, "r"), expected);
}

// Rows whose fields fit one piece of the driver's reads and fields that do not (ASCII and double-byte texts
// around the piece's length, in text and number columns) side by side, with NULLs and numbers: every field
// reads as sqlite3 itself reads it, over generated tables, whichever neighbours it has.
TEST_P(RecordsetTest, ShortAndLongFieldsSideBySideReadAsSqliteReadsThem) {
  const auto field = [](std::mt19937& random, bool numberColumn) -> std::string {
    const int kind = static_cast<int>(random() % 6);
    if (kind == 0) return "NULL";
    if (kind == 1) return numberColumn ? std::to_string(random() % 100000) + ".25" : "'short'";
    // A UTF-8 length from just under to just over the driver's piece, or well past it.
    const int lengths[] = {1, 126, 127, 128, 129, 255, 256, 700};
    const int length = lengths[random() % 8];
    std::string text;
    if (kind == 2 || kind == 3) {
      // Digits with a unit stay a text in a number column.
      text.assign(static_cast<size_t>(length), kind == 2 ? 'x' : '7');
      if (kind == 3) text.back() = 'm';
    } else {
      text.assign(static_cast<size_t>(length % 3), 'a');
      for (int k = 0; k < length / 3; ++k) text += kind == 4 ? "粉" : "土";
    }
    return "'" + text + "'";
  };
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::mt19937 random(seed);
    std::string sql = "DROP TABLE IF EXISTS m; CREATE TABLE m (id INTEGER, a TEXT, n REAL, b TEXT, z INTEGER);";
    const int rows = 10 + static_cast<int>(random() % 40);
    for (int i = 0; i < rows; ++i) {
      sql += "INSERT INTO m VALUES (" + std::to_string(i) + ", " + field(random, false) + ", " + field(random, true) +
             ", " + field(random, false) + ", " + std::to_string(random() % 1000) + ");";
    }
    m_file.Exec(sql.c_str());
    m_db.Close();
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
    m_db.ForceLimitedDriver(GetParam());
    CADORecordset rs(&m_db);
    ASSERT_TRUE(rs.Open(CADOQuery("m").OrderBy("id"))) << rs.GetLastErrorString();
    EXPECT_EQ(Fields(rs, {"id", "a", "n", "b", "z"}), m_file.Rows("SELECT id, a, n, b, z FROM m ORDER BY id"))
        << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, RecordsetTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "LimitedPath" : "Sql"; });

// A query that needs some columns: its rows hold just those the table has (in the table's order and
// spelling) and the order column, on the client-side path also the filter column; on both the rows and their
// values are those sqlite3 itself reads, over generated tables, and queries of other columns of the same
// table on the same connection (every column, other needed ones) keep theirs. A statement that fails reads
// as it did without the columns named; where only the statement of the needed columns fails, the query
// runs with every column and reports no error. A column name looked up through a buffer whose text then
// changes finds the new column.
TEST_P(RecordsetTest, NeededColumnsGiveTheSameRowsWithoutTheRest) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    std::string sql =
        "DROP TABLE IF EXISTS w; CREATE TABLE w (g INTEGER, name TEXT, Depth REAL, note TEXT, n INTEGER);";
    const int rows = 5 + static_cast<int>(random() % 40);
    for (int i = 0; i < rows; ++i) {
      const std::string name =
          random() % 5 == 0 ? "NULL" : (random() % 2 ? "'北ZK" : "'ZK") + std::to_string(random() % 50) + "'";
      const std::string note = random() % 3 == 0 ? "NULL" : "'" + std::string(1 + random() % 300, 'x') + "'";
      const std::string n =
          random() % 4 == 0 ? "NULL" : (random() % 3 == 0 ? "'20,802'" : std::to_string(random() % 1000));
      sql += "INSERT INTO w VALUES (" + std::to_string(1 + random() % 2) + ", " + name + ", " + std::to_string(i) +
             " + 0.25 * " + std::to_string(random() % 1000) + " / 1000.0, " + note + ", " + n + ");";
    }
    m_file.Exec(sql.c_str());
    m_db.Close();
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
    m_db.ForceLimitedDriver(GetParam());
    const std::vector<CString> expected = m_file.Rows("SELECT name, n FROM w WHERE g = 1 ORDER BY Depth");

    // Each needing query twice: the second answered again on the client-side path from what the first read.
    for (int pass = 0; pass < 2; ++pass) {
      CADORecordset rs(&m_db);
      ASSERT_TRUE(rs.Open(CADOQuery("w").WhereEqual("g", 1).OrderBy("depth").Needing({"NAME", "n", "absent"})))
          << rs.GetLastErrorString();
      std::vector<const char*> columns = {"name", "Depth", "n"};
      if (GetParam()) columns.insert(columns.begin(), "g");
      ASSERT_EQ(rs.GetFieldCount(), static_cast<int>(columns.size()));
      for (size_t c = 0; c < columns.size(); ++c) EXPECT_EQ(rs.GetFieldName(static_cast<int>(c)), columns[c]);
      EXPECT_FALSE(rs.HasField("absent"));
      std::vector<CString> got;
      char column[8] = "name";
      for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
        std::strcpy(column, "name");
        CADOVariant name, n;
        ASSERT_TRUE(rs.GetFieldValue(column, name));
        std::strcpy(column, "N");
        ASSERT_TRUE(rs.GetFieldValue(column, n));
        got.push_back((name.IsNull() ? CString("NULL") : name.ToText()) + "|" +
                      (n.IsNull() ? CString("NULL") : n.ToText()));
      }
      EXPECT_EQ(got, expected) << "seed " << seed;

      // The same table with every column, and with another needed column.
      CADORecordset every(&m_db), notes(&m_db);
      ASSERT_TRUE(every.Open(CADOQuery("w").WhereEqual("g", 2).OrderBy("Depth"))) << every.GetLastErrorString();
      EXPECT_EQ(every.GetFieldCount(), 5);
      EXPECT_EQ(Fields(every, {"name", "note", "n"}),
                m_file.Rows("SELECT name, note, n FROM w WHERE g = 2 ORDER BY Depth")) << "seed " << seed;
      ASSERT_TRUE(notes.Open(CADOQuery("w").WhereEqual("g", 1).OrderBy("Depth").Needing({"note"})));
      EXPECT_FALSE(notes.HasField("name"));
      EXPECT_EQ(Fields(notes, {"note"}), m_file.Rows("SELECT note FROM w WHERE g = 1 ORDER BY Depth"))
          << "seed " << seed;
    }
  }

  // Only the statement of the needed columns fails (a column named by a keyword): every column is read.
  m_file.Exec("CREATE TABLE kw (k INTEGER, \"order\" INTEGER, s TEXT);"
              "INSERT INTO kw VALUES (2, 20, 'b'); INSERT INTO kw VALUES (1, NULL, '北');");
  m_db.Close();
  ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
  m_db.ForceLimitedDriver(GetParam());
  for (int pass = 0; pass < 2; ++pass) {
    CADORecordset rs(&m_db);
    ASSERT_TRUE(rs.Open(CADOQuery("kw").OrderBy("k").Needing({"order"}))) << rs.GetLastErrorString();
    EXPECT_TRUE(rs.GetLastErrorString().IsEmpty()) << rs.GetLastErrorString();
    EXPECT_EQ(rs.GetFieldCount(), 3);
    EXPECT_EQ(Fields(rs, {"order", "s"}), m_file.Rows("SELECT \"order\", s FROM kw ORDER BY k"));
  }

  // Failures: a missing table, a filter on a missing column.
  for (const char* table : {"nothere", "t"}) {
    CADORecordset plain(&m_db), needing(&m_db);
    EXPECT_FALSE(plain.Open(CADOQuery(table).WhereEqual("nope", 1)));
    EXPECT_FALSE(needing.Open(CADOQuery(table).WhereEqual("nope", 1).Needing({"k", "s"})));
    EXPECT_FALSE(plain.GetLastErrorString().IsEmpty());
    EXPECT_EQ(needing.GetLastErrorString(), plain.GetLastErrorString());
  }
}

TEST(Database, StatementsBindEveryValueKind) {
  CSqliteFile file;
  file.Exec("CREATE TABLE w (i INTEGER, d REAL, s TEXT, n TEXT);");
  CADODatabase db;
  ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
  EXPECT_EQ(db.GetDriverKind(), storekit::kDriverSqlite);
  long affected = 0;
  ASSERT_TRUE(db.Execute("INSERT INTO w (i, d, s, n) VALUES (?, ?, ?, ?)",
                         {CADOVariant(7), CADOVariant(3512345.123456), CADOVariant("三维虚拟孔 'q'"), CADOVariant::Null()},
                         &affected))
      << db.GetLastErrorString();
  EXPECT_EQ(affected, 1);
  ASSERT_TRUE(db.Execute("INSERT INTO w (i) VALUES (?)", {CADOVariant(5000000000LL)}));
  EXPECT_EQ(file.Rows("SELECT i, d, s, n FROM w ORDER BY i"),
            (std::vector<CString>{"7|3512345.123456|三维虚拟孔 'q'|NULL", "5000000000|NULL|NULL|NULL"}));
  EXPECT_FALSE(db.Execute("INSERT INTO nowhere VALUES (1)"));
  EXPECT_FALSE(db.GetLastErrorString().IsEmpty());
}

TEST(Database, TransactionsCommitOrRollBack) {
  CSqliteFile file;
  file.Exec("CREATE TABLE w (i INTEGER);"
            "CREATE TRIGGER refuse BEFORE INSERT ON w WHEN NEW.i = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  CADODatabase db;
  ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));

  ASSERT_TRUE(db.BeginTransaction());
  EXPECT_FALSE(db.BeginTransaction());  // no nesting
  EXPECT_TRUE(db.Execute("INSERT INTO w VALUES (?)", {CADOVariant(1)}));
  EXPECT_FALSE(db.Execute("INSERT INTO w VALUES (?)", {CADOVariant(2)}));
  EXPECT_GE(db.GetLastErrorString().Find("refused"), 0);
  ASSERT_TRUE(db.RollbackTransaction());
  EXPECT_EQ(file.Rows("SELECT COUNT(*) FROM w"), std::vector<CString>{"0"});

  ASSERT_TRUE(db.BeginTransaction());
  EXPECT_TRUE(db.Execute("INSERT INTO w VALUES (?)", {CADOVariant(3)}));
  ASSERT_TRUE(db.CommitTransaction());
  EXPECT_FALSE(db.CommitTransaction());
  EXPECT_EQ(file.Rows("SELECT i FROM w"), std::vector<CString>{"3"});

  // Closing with an open transaction rolls it back.
  ASSERT_TRUE(db.BeginTransaction());
  EXPECT_TRUE(db.Execute("INSERT INTO w VALUES (?)", {CADOVariant(4)}));
  db.Close();
  EXPECT_EQ(file.Rows("SELECT i FROM w"), std::vector<CString>{"3"});
}

TEST(Database, LimitedDriverRefusesEveryWrite) {
  CSqliteFile file;
  file.Exec("CREATE TABLE w (i INTEGER);");
  CADODatabase db;
  ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
  db.ForceLimitedDriver(TRUE);
  EXPECT_TRUE(db.IsReadOnly());
  EXPECT_FALSE(db.Execute("INSERT INTO w VALUES (?)", {CADOVariant(1)}));
  EXPECT_GE(db.GetLastErrorString().Find("Access"), 0);
  EXPECT_FALSE(db.BeginTransaction());
  EXPECT_EQ(file.Rows("SELECT COUNT(*) FROM w"), std::vector<CString>{"0"});
}

// The connection knows the file it opened: a file moved away from the path, or another renamed over it,
// is not that file; the file moved back is.
TEST(Database, TellsWhetherThePathStillNamesTheFileItOpened) {
  CSqliteFile file, other("other.sqlite");
  CADODatabase db;
  EXPECT_FALSE(db.IsFileAtPath());
  ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
  EXPECT_TRUE(db.IsFileAtPath());
  const std::string aside = file.Path() + ".moved";
  ASSERT_EQ(std::rename(file.Path().c_str(), aside.c_str()), 0);
  EXPECT_FALSE(db.IsFileAtPath());
  ASSERT_EQ(std::rename(other.Path().c_str(), file.Path().c_str()), 0);
  EXPECT_FALSE(db.IsFileAtPath());
  ASSERT_EQ(std::rename(aside.c_str(), file.Path().c_str()), 0);
  EXPECT_TRUE(db.IsFileAtPath());
  db.Close();
  EXPECT_FALSE(db.IsFileAtPath());
}

TEST(Database, OpenFailuresNameNoPassword) {
  CADODatabase db;
  EXPECT_FALSE(db.Open(storekit::FormatAccessConnection("/no/such/survey.mdb", "topsecret")));
  EXPECT_LT(db.GetLastErrorString().Find("topsecret"), 0);
  EXPECT_FALSE(db.IsOpen());
  // A server nobody listens on: the driver's own messages are scrubbed as well.
  EXPECT_FALSE(db.Open("Data Source=127.0.0.1,1;Initial Catalog=k;User ID=sa;Password=topsecret", "", ""));
  EXPECT_FALSE(db.GetLastErrorString().IsEmpty());
  EXPECT_LT(db.GetLastErrorString().Find("topsecret"), 0);
  EXPECT_FALSE(db.Execute("SELECT 1"));
}

TEST(Database, OpenTellsARefusingDriverFromNoDriver) {
  CSqliteFile good("good.sqlite");
  const std::string folder = good.Folder();
  auto write = [&](const char* name, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return path;
  };
  const std::string damaged = write("damaged.mdb", std::string("SQLite format 3\0", 16) + std::string(200, '\x5a'));
  const std::string unknown = write("unknown.mdb", "not a database at all");
  const struct {
    std::string path;
    BOOL opens;
    BOOL refused;
  } cases[] = {{good.Path(), TRUE, FALSE},
               {folder + "/missing.mdb", FALSE, FALSE},  // no file: no driver reached
               {unknown, FALSE, FALSE},                  // no driver takes it
               {damaged, FALSE, TRUE}};                  // the driver refuses it
  CADODatabase db;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(db.Open(storekit::FormatAccessConnection(c.path.c_str(), "")), c.opens);
    EXPECT_EQ(db.WasOpenRefused(), c.refused);
  }
  // A refusal is forgotten by the next open.
  ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(good.Path().c_str(), "")));
  EXPECT_FALSE(db.WasOpenRefused());
}

// Numbers are read and written with '.' as the decimal point whatever locale the thread runs in, and the
// thread's locale is left as it was.
// Each kind gives its own number and 0 from the getter of the other; copies keep kind and value.
TEST(Variant, NumberGettersAnswerForTheirOwnKindOnly) {
  const struct {
    CADOVariant value;
    long long integer;
    double number;
  } cases[] = {{CADOVariant(-7LL), -7, 0.0},           {CADOVariant(1LL << 62), 1LL << 62, 0.0},
               {CADOVariant(2.5), 0, 2.5},             {CADOVariant(-0.0), 0, -0.0},
               {CADOVariant("12"), 0, 0.0},            {CADOVariant::Null(), 0, 0.0},
               {CADOVariant(), 0, 0.0}};
  for (const auto& c : cases) {
    const CADOVariant copy = c.value;
    CADOVariant assigned(99LL);
    assigned = c.value;
    for (const CADOVariant* v : {&c.value, &copy, static_cast<const CADOVariant*>(&assigned)}) {
      EXPECT_EQ(v->GetInteger(), c.integer) << c.value.ToText().Str();
      EXPECT_EQ(v->GetDouble(), c.number) << c.value.ToText().Str();
      EXPECT_EQ(std::signbit(v->GetDouble()), std::signbit(c.number)) << c.value.ToText().Str();
      EXPECT_TRUE(*v == c.value) << c.value.ToText().Str();
    }
  }
}

TEST(Variant, NumbersReadAndWriteInTheCLocaleUnderADecimalComma) {
  CTempFolder folder;
  const locale_t comma = CommaLocale(folder);
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no decimal-comma locale can be made here";
  const locale_t before = uselocale(comma);
  const struct {
    const char* text;
    bool number;
    double value;
  } parses[] = {{"1.5", true, 1.5},     {" -2.25e3 ", true, -2250.0}, {".5", true, 0.5},    {"5.", true, 5.0},
                {"1,5", false, 0.0},    {"1e400", false, 0.0},        {"1e-400", true, 0.0}, {"0x10", false, 0.0},
                {"inf", false, 0.0},    {"", false, 0.0},             {"12abc", false, 0.0}};
  for (const auto& p : parses) {
    double value = -7.0;
    EXPECT_EQ(storekit::ParseNumber(p.text, value), p.number) << p.text;
    EXPECT_EQ(value, p.number ? p.value : -7.0) << p.text;
  }
  const struct {
    double value;
    const char* text;
  } texts[] = {{1.5, "1.5"}, {3512345.678901, "3512345.678901"}, {1e-7, "1e-07"}, {-0.125, "-0.125"}, {0.1, "0.1"}};
  for (const auto& t : texts) EXPECT_EQ(CADOVariant(t.value).ToText(), t.text);
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), comma);
  char half[16];
  std::snprintf(half, sizeof half, "%.1f", 1.5);
  EXPECT_STREQ(half, "1,5");
  uselocale(before);
  freelocale(comma);
}

// Decimal texts of every length around the short form (up to 15 digits, no exponent) and past it, with
// signs, leading zeros, points at either end and blanks around: each must read to the very double that the
// C library's strtod gives in the C locale, the sign of zero included.
TEST(Variant, DecimalTextsReadToTheDoubleStrtodGives) {
  const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(classic, static_cast<locale_t>(0));
  const char* const fixed[] = {"0",         "-0",        "+0.0",       "-.0",        "5.",        " 7 ",
                               "0.1",       "0.3",       "2.675",      "-1.005",     "9007199254740993",
                               "123456789012345", "1234567890123456", "0.000000000000001", "999999999999999.",
                               ".999999999999999", "000000000000000001", "3512345.678901", "-20802.5"};
  std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < 500; ++i) {
      std::string t;
      if (random() % 4 == 0) t += ' ';
      const unsigned sign = random() % 3;
      if (sign == 1) t += '-';
      if (sign == 2) t += '+';
      const int whole = static_cast<int>(random() % 12), fraction = static_cast<int>(random() % 12);
      for (int d = 0; d < whole; ++d) t += static_cast<char>('0' + random() % 10);
      if (fraction > 0 || random() % 2 == 0) t += '.';
      for (int d = 0; d < fraction; ++d) t += static_cast<char>('0' + random() % 10);
      if (whole == 0 && fraction == 0) t += '7';
      if (random() % 4 == 0) t += "\t";
      texts.push_back(t);
    }
  }
  for (const std::string& t : texts) {
    const char* start = t.c_str();
    while (*start == ' ') ++start;
    char* end = nullptr;
    const double expected = strtod_l(start, &end, classic);
    double value = -7.0;
    const bool read = storekit::ParseNumber(t.c_str(), value);
    ASSERT_TRUE(read) << t;
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << t << " read " << value << ", strtod " << expected;
  }
  freelocale(classic);
}
