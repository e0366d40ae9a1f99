// Connection texts: parsing, the Access template, the server rewrite for FreeTDS and the mapping of a
// database file to its driver by its first bytes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "storekit/connection_text.h"
#include "storekit/tests/sqlite_file.h"

using namespace storekit;

namespace {

// Uses EXPECT_EQ rather than ASSERT_EQ, because gtest's fatal assertions return without a value
// and so need a void function. The attributes come back even when parsing is expected to fail.
std::vector<CConnectionAttribute> Parse(const char* text, bool expectOk = true) {
  std::vector<CConnectionAttribute> a;
  EXPECT_EQ(ParseConnectionText(text, a), expectOk) << text;
  return a;
}

// Opens in binary mode and writes by size, so that zero bytes in the content reach the file
// unchanged. A failed open ends only this helper; the calling test runs on.
void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

TEST(ConnectionText, ParsesPlainBracedAndQuotedValues) {
  // Five parts give four attributes, because the empty part between ";;" is skipped. Inside the
  // braces ';' is plain text and "}}" reads as '}'; inside the quotes '' reads as one quote.
  const auto a = Parse(" Driver = {Microsoft Access Driver (*.mdb)} ; Dbq={C:\\a;b}}c.mdb};Pwd='it''s';; X=\"q;r\"");
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].name, "Driver");
  EXPECT_EQ(a[0].value, "Microsoft Access Driver (*.mdb)");
  EXPECT_EQ(a[1].value, "C:\\a;b}c.mdb");
  EXPECT_EQ(a[2].value, "it's");
  EXPECT_EQ(a[3].value, "q;r");

  Parse("Dbq={unclosed", false);
  Parse("Pwd='unclosed", false);
  // The good part after it does not help: one part without '=' fails the whole text.
  Parse("NoEquals;A=1", false);
}

TEST(ConnectionText, AccessTemplateBracesPathAndPassword) {
  EXPECT_EQ(FormatAccessConnection("/data/k.mdb", ""),
            "Provider=MSDASQL;Driver={Microsoft Access Driver (*.mdb)};Dbq=/data/k.mdb;Uid=Admin;Pwd=;");
  // Both values hold ';', so both are braced, and the password's '}' is doubled: p}w;d is written
  // as {p}}w;d}.
  const CString text = FormatAccessConnection("/d/a;Pwd=x.mdb", "p}w;d");
  std::vector<CConnectionAttribute> a;
  ASSERT_TRUE(ParseConnectionText(text, a));
  CString dbq, pwd;
  // The names are asked for in another case than the template's Dbq and Pwd, since ASCII case is
  // ignored.
  ASSERT_TRUE(FindConnectionAttribute(a, {"dbq"}, dbq));
  ASSERT_TRUE(FindConnectionAttribute(a, {"PWD"}, pwd));
  EXPECT_EQ(dbq, "/d/a;Pwd=x.mdb");  // the path cannot add an attribute
  EXPECT_EQ(pwd, "p}w;d");
}

TEST(ConnectionText, EveryPasswordReadsBackExactly) {
  // Quotes at the start, ';', braces and every blank the parser trims, at either end or inside.
  const char* const passwords[] = {"'secret",  "\"secret", "it's",  "a;b",    "}{",     " pw",  "pw ",   "\tpw",
                                   "pw\r",     "\npw",     "\vpw",   "pw\v",   "\fpw\f", "''",   "'",     "\"",
                                   "a'b\"c",    "",         "{x}",   "x=y;z=w", "p w",    "\v",   "\f \t"};
  for (const char* pw : passwords) {
    // PrintToString shows control characters as escapes, so a failure message tells a leading tab
    // from a leading space.
    SCOPED_TRACE(::testing::PrintToString(std::string(pw)));
    std::vector<CConnectionAttribute> a;
    ASSERT_TRUE(ParseConnectionText(FormatAccessConnection("/data/k.mdb", pw), a));
    // The template has exactly five attributes: Provider, Driver, Dbq, Uid and Pwd. A sixth would
    // mean that part of the password was read as an attribute of its own, as z=w from "x=y;z=w"
    // would be without braces.
    ASSERT_EQ(a.size(), 5u);
    CString value;
    ASSERT_TRUE(FindConnectionAttribute(a, {"Pwd"}, value));
    EXPECT_EQ(value, pw);
    ASSERT_TRUE(FindConnectionAttribute(a, {"Dbq"}, value));
    EXPECT_EQ(value, "/data/k.mdb");
    // The server rewrite braces the same way.
    std::vector<CConnectionAttribute> server;
    ASSERT_TRUE(ParseConnectionText(RewriteServerConnection({{"Data Source", "db1"}}, "u", pw), server));
    const bool stored = FindConnectionAttribute(server, {"PWD"}, value);
    // The empty password is left out of this check, because an empty argument does not replace the
    // text's password and this text has none either.
    if (*pw != '\0') {
      ASSERT_TRUE(stored);
      EXPECT_EQ(value, pw);
    }
  }
}

TEST(ConnectionText, ServerTextBecomesFreeTdsAttributes) {
  struct Case {
    const char* ado;
    const char* user;
    const char* password;
    const char* odbc;
  } cases[] = {
      {"Provider=SQLOLEDB;Data Source=survey-host;Initial Catalog=Kance;User ID=sa;Password=pw;", "", "",
       "Driver=FreeTDS;Server=survey-host;Database=Kance;UID=sa;PWD=pw;ClientCharset=UTF-8;"},
      {"Provider=SQLOLEDB.1;Persist Security Info=True;Data Source=10.0.0.5,1433;Initial Catalog=db;"
       "User ID=u;Password={a;b}", "", "",
       "Driver=FreeTDS;Server=10.0.0.5;Port=1433;Database=db;UID=u;PWD={a;b};ClientCharset=UTF-8;"},
      {"Data Source=h;Initial Catalog=d;User ID=old;Password=old", "new", "n}p",
       "Driver=FreeTDS;Server=h;Database=d;UID=new;PWD={n}}p};ClientCharset=UTF-8;"},
  };
  for (const Case& c : cases) {
    COdbcTarget target;
    CString error;
    ASSERT_TRUE(MapConnectionText(c.ado, c.user, c.password, target, error)) << c.ado;
    EXPECT_EQ(target.kind, kDriverFreeTds);
    EXPECT_EQ(target.odbcText, c.odbc);
    EXPECT_TRUE(target.file.IsEmpty());
  }
}

TEST(ConnectionText, DatabaseFileGoesToTheDriverOfItsFirstBytes) {
  CSqliteFile sqlite("survey.sqlite");
  const std::string jet = sqlite.Folder() + "/jet.mdb";
  const std::string ace = sqlite.Folder() + "/ace.accdb";
  const std::string other = sqlite.Folder() + "/other.mdb";
  // The length is given because a plain C string would end at its first zero byte: 4 leading
  // bytes, 15 of the name and 2 after it make 21. The name thus starts at offset 4.
  WriteBytes(jet, std::string("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21));
  WriteBytes(ace, std::string("\x00\x01\x00\x00Standard ACE DB\x00\x02", 21));
  // The name ends in .mdb but the content is plain text, so the extension must not decide the
  // kind.
  WriteBytes(other, "plain text, not a database");

  EXPECT_EQ(SniffDatabaseFile(sqlite.Path().c_str()), kFileSqlite);
  EXPECT_EQ(SniffDatabaseFile(jet.c_str()), kFileAccess);
  EXPECT_EQ(SniffDatabaseFile(ace.c_str()), kFileAccess);
  EXPECT_EQ(SniffDatabaseFile(other.c_str()), kFileUnknown);
  EXPECT_EQ(SniffDatabaseFile((sqlite.Folder() + "/none.mdb").c_str()), kFileMissing);

  COdbcTarget target;
  CString error;
  // The password in the Access text does not reach the SQLite3 text, which holds only the driver,
  // the file and NoCreat.
  ASSERT_TRUE(MapConnectionText(FormatAccessConnection(sqlite.Path().c_str(), "pw"), "", "", target, error));
  EXPECT_EQ(target.kind, kDriverSqlite);
  EXPECT_EQ(target.odbcText, CString("Driver=SQLite3;Database=") + sqlite.Path().c_str() + ";NoCreat=1;");
  EXPECT_EQ(target.file, sqlite.Path().c_str());

  ASSERT_TRUE(MapConnectionText(FormatAccessConnection(jet.c_str(), ""), "", "", target, error));
  EXPECT_EQ(target.kind, kDriverMdbTools);
  EXPECT_EQ(target.odbcText, CString("Driver=MDBTools;DBQ=") + jet.c_str() + ";");

  // A Jet provider text names its file by Data Source.
  ASSERT_TRUE(MapConnectionText((std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + ace).c_str(), "",
                                "", target, error));
  EXPECT_EQ(target.kind, kDriverMdbTools);

  EXPECT_FALSE(MapConnectionText(FormatAccessConnection(other.c_str(), ""), "", "", target, error));
  // The message has to name the refused file, so the user can tell which one is meant.
  EXPECT_GE(error.Find(other.c_str()), 0);
  EXPECT_FALSE(MapConnectionText(FormatAccessConnection("/no/such/file.mdb", "secret"), "", "", target, error));
  // Find gives a negative result when the text is absent, so this holds only if the password stays
  // out of the message.
  EXPECT_LT(error.Find("secret"), 0);
  // The file drivers take no braced values, so a path with ';' is refused rather than passed on.
  EXPECT_FALSE(MapConnectionText(FormatAccessConnection("/tmp/a;NoCreat=0.db", ""), "", "", target, error));
  // Without any '=' there is no attribute to choose a driver by.
  EXPECT_FALSE(MapConnectionText("nonsense", "", "", target, error));
}

TEST(ConnectionText, OdbcTextsPassThrough) {
  COdbcTarget target;
  CString error;
  // The text is passed on unchanged, yet the kind still follows the driver it names, so it is
  // kDriverSqlite and not kDriverOther.
  ASSERT_TRUE(MapConnectionText("Driver=SQLite3;Database=/x.db;", "", "", target, error));
  EXPECT_EQ(target.kind, kDriverSqlite);
  EXPECT_EQ(target.odbcText, "Driver=SQLite3;Database=/x.db;");
  // A DSN does not tell which driver lies behind it, hence kDriverOther.
  ASSERT_TRUE(MapConnectionText("DSN=survey;UID=a", "", "", target, error));
  EXPECT_EQ(target.kind, kDriverOther);
}
