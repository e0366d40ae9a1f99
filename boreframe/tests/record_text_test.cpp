// Text fields of the geology records: escaping, fitting the reader's line, connection texts without
// secrets, and the toolkit's field scanner on the records' own lines.
#include "boreframe/data/record_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "geo_fixtures.h"
#include "platform/core/gbk.h"
#include "widgetry/text_reader.h"

namespace {

using boreframe::DecodeRecordText;
using boreframe::EncodeRecordText;

TEST(RecordText, EscapesOnlyTheBytesThatBreakARecordLine) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"plain", "plain"},
      {"a,b", "a%2Cb"},
      {"two\nlines\r", "two%0Alines%0D"},
      {"50%", "50%25"},
      {"%2C", "%252C"},
      {";lead;inner", "%3Blead;inner"},
      {"C:\\data\\" "\x81\x5C" ".mdb", "C:\\data\\" "\x81\x5C" ".mdb"},  // '\' and GBK trail bytes kept
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeRecordText(c.text), c.encoded) << c.text;
    EXPECT_EQ(DecodeRecordText(EncodeRecordText(c.text)), c.text) << c.text;
  }
}

TEST(RecordText, DecodingLeavesTextsOfOldFilesAsTheyAre) {
  // Old files hold no escapes: only the five exact sequences are decoded.
  EXPECT_EQ(DecodeRecordText("50% wet"), "50% wet");
  EXPECT_EQ(DecodeRecordText("100%"), "100%");
  EXPECT_EQ(DecodeRecordText("%2c lower case"), "%2c lower case");
  EXPECT_EQ(DecodeRecordText("C:\\kc\\" "\x81\x5C"), "C:\\kc\\" "\x81\x5C");
  EXPECT_EQ(DecodeRecordText(nullptr), "");
}

TEST(RecordText, FittingCutsTheLongestTextAtACharacterBoundaryAndNeverInsideAnEscape) {
  // 200 double-byte characters and a short text on a line with 20 fixed bytes.
  std::string longGbk;
  for (int i = 0; i < 200; ++i) longGbk += "\xB1\xED";
  CString a(longGbk.c_str());
  CString b("short");
  CString* texts[] = {&a, &b};
  boreframe::FitRecordTexts(20, texts, 2);
  EXPECT_EQ(b, "short");
  EXPECT_LE(a.GetLength() + b.GetLength() + 20, boreframe::kRecordLineLimit);
  EXPECT_EQ(a.GetLength() % 2, 0);
  EXPECT_TRUE(platform::IsGbkCharBoundary(longGbk.c_str(), longGbk.size(), static_cast<size_t>(a.GetLength())));

  // An escape at the cut is dropped whole.
  std::string withEscape(boreframe::kRecordLineLimit - 1, 'x');
  withEscape += "%2C";
  CString c(withEscape.c_str());
  CString* one[] = {&c};
  boreframe::FitRecordTexts(0, one, 1);
  EXPECT_EQ(c.GetLength(), boreframe::kRecordLineLimit - 1);
  EXPECT_EQ(c.Find('%'), -1);

  // Texts that fit are untouched.
  CString d("fits");
  CString* fits[] = {&d};
  boreframe::FitRecordTexts(100, fits, 1);
  EXPECT_EQ(d, "fits");
}

TEST(RecordText, ConnectionTextsLoseTheirPasswordsOnly) {
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"/data/survey.mdb", "/data/survey.mdb"},
      {"Provider=SQLOLEDB;Data Source=srv,1433;Initial Catalog=kc;User ID=sa;Password=s3cret;",
       "Provider=SQLOLEDB;Data Source=srv,1433;Initial Catalog=kc;User ID=sa;"},
      {"Server=srv;PWD={a;b}}c};Database=kc", "Server=srv;Database=kc"},
      {" pwd = 'x;y' ;UID=u", "UID=u"},
      {"Password=\"p;q\"", ""},
      {"Driver={SQLite3};Database={/a;b.db}", "Driver={SQLite3};Database={/a;b.db}"},
      {"Dbq=/x/pwd=1.mdb;Uid=Admin;Pwd=;", "Dbq=/x/pwd=1.mdb;Uid=Admin;"},
  };
  for (const Case& c : cases) EXPECT_EQ(boreframe::StripConnectionSecret(c.text), c.stored) << c.text;
}

// The records' lines as the scanner reads them: doubles through "%g", floats through "%f", 32-bit ints,
// texts up to the comma with GBK bytes intact, missing fields keeping their values.
TEST(RecordLineScanner, ReadsTheRecordsOwnLines) {
  {  // borehole line with a GBK kind and a name holding a backslash trail byte
    char name[256] = "", kind[256] = "";
    double x = -1, y = -1, collar = -1, water = -1, liq = -1, depth = -1;
    int32_t layers = -1, link = -1;
    const std::string line = std::string("ZK") + geotest::kGbkWithBackslashTrail +
                             ",100.500000,-20.250000,12.000000,3,-10000.000000,1,-1.000000," + geotest::kGbkZuanKong +
                             ",30.000000\r\n";
    widgetry::vsscanf(line.c_str(), "%s,%g,%g,%g,%d,%g,%d,%g,%s,%g\n", name, &x, &y, &collar, &layers, &water, &link,
                      &liq, kind, &depth);
    EXPECT_EQ(std::string(name), std::string("ZK") + geotest::kGbkWithBackslashTrail);
    EXPECT_EQ(std::string(kind), geotest::kGbkZuanKong);
    EXPECT_DOUBLE_EQ(x, 100.5);
    EXPECT_DOUBLE_EQ(y, -20.25);
    EXPECT_EQ(layers, 3);
    EXPECT_DOUBLE_EQ(water, -10000.0);
    EXPECT_DOUBLE_EQ(depth, 30.0);
  }
  {  // stratum header: three floats among ints
    int32_t v[10];
    for (int32_t& i : v) i = -7;
    float r = -1, g = -1, b = -1;
    widgetry::vsscanf("1,4,3,1,-1,0.250000,0.500000,1.000000,140,0,3,1,-1\n",
                      "%d,%d,%d,%d,%d,%f,%f,%f,%d,%d,%d,%d,%d\n", &v[0], &v[1], &v[2], &v[3], &v[4], &r, &g, &b,
                      &v[5], &v[6], &v[7], &v[8], &v[9]);
    EXPECT_EQ(v[4], -1);
    EXPECT_FLOAT_EQ(r, 0.25f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(v[5], 140);
    EXPECT_EQ(v[9], -1);
  }
  {  // names line with an empty age; a short line leaves the later fields alone
    char name[256] = "x", age[256] = "keep", genesis[256] = "keep";
    widgetry::vsscanf("粉土,,al\n", "%s,%s,%s\n", name, age, genesis);
    EXPECT_STREQ(age, "");
    EXPECT_STREQ(genesis, "al");
    std::strcpy(genesis, "keep");
    widgetry::vsscanf("粉土\n", "%s,%s,%s\n", name, age, genesis);
    EXPECT_STREQ(genesis, "keep");
  }
  {  // rule line: mode first; an empty numeric field keeps its value
    int32_t mode = 9, top = 9, bottom = 9, terrain = 9;
    double ratio = 9, angle = 9, dip = 9;
    widgetry::vsscanf("3,0.400000,,0,1,0,60.000000\n", "%d,%g,%g,%d,%d,%d,%g\n", &mode, &ratio, &angle, &top,
                      &bottom, &terrain, &dip);
    EXPECT_EQ(mode, 3);
    EXPECT_DOUBLE_EQ(ratio, 0.4);
    EXPECT_DOUBLE_EQ(angle, 9.0);
    EXPECT_EQ(top, 0);
    EXPECT_DOUBLE_EQ(dip, 60.0);
  }
}

}  // namespace

// A count line is read at full width: a count below 0, one that is no number and a missing line are told
// apart from 0, and a count beyond an int's range never reads as its low bits.
TEST(RecordCount, ReadsWholeCountsAndTellsBadOnesApart) {
  const struct {
    const char* text;
    int want;
  } cases[] = {{"0\n", 0},
               {"12\n", 12},
               {"-1\n", boreframe::kBadRecordCount},
               {"-2147483648\n", boreframe::kBadRecordCount},
               {"x\n", boreframe::kBadRecordCount},
               {"\n", boreframe::kBadRecordCount},
               {"", boreframe::kBadRecordCount},
               {"4294967297\n", INT32_MAX},
               {"2147483648\n", INT32_MAX},
               {"9223372036854775808\n", INT32_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    geotest::TextStream in(c.text);
    EXPECT_EQ(boreframe::ReadRecordCount(in.get()), c.want);
  }
}
