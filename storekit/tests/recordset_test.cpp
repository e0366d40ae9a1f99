// Record sets and statements over the SQLite3 ODBC driver: NULL reading, exact counts, filters as bound
// parameters, the byte-wise GBK order, and the same answers on the limited (MDBTools) path, which runs
// SELECT * and filters, counts and orders in our own code. Statements, the read-only refusal and
// transactions. Rows picked by a column out of one read; long texts; numbers under a decimal-comma locale.

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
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

INSTANTIATE_TEST_SUITE_P(Drivers, RecordsetTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "LimitedPath" : "Sql"; });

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
