// The line reader and the field scanner that every text record reader relies on.
#include "widgetry/text_reader.h"
#include "widgetry/unit_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes `content` to a temporary stream and returns every line the reader delivers until the end.
std::vector<std::string> ReadAll(const std::string& content, int size = 255) {
  FILE* f = std::tmpfile();
  std::fwrite(content.data(), 1, content.size(), f);
  std::rewind(f);
  std::vector<std::string> lines;
  std::vector<char> buffer(size + 1, 'x');
  for (int guard = 0; guard < 100; ++guard) {
    fgets_skip_comment(buffer.data(), size, f);
    if (buffer[0] == '\0') break;
    lines.emplace_back(buffer.data());
  }
  std::fclose(f);
  return lines;
}

TEST(LineReader, SkipsCommentLinesAndKeepsBlankLinesAsData) {
  EXPECT_EQ(ReadAll("; header\n1,2\n\n3,4\n;tail\n"),
            (std::vector<std::string>{"1,2\n", "\n", "3,4\n"}));
}

TEST(LineReader, WindowsLineEndsReadAsNewline) {
  EXPECT_EQ(ReadAll("a,b\r\nc\r\n\r\nlast"), (std::vector<std::string>{"a,b\n", "c\n", "\n", "last"}));
}

TEST(LineReader, LongLineIsCutAndItsRestDropped) {
  std::string longLine(300, 'a');
  auto lines = ReadAll(longLine + "\nnext\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(254, 'a'));
  EXPECT_EQ(lines[1], "next\n");
}

TEST(LineReader, EndOfStreamAndNullStreamGiveEmptyText) {
  char buffer[16] = "stale";
  fgets_skip_comment(buffer, 15, nullptr);
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(ReadAll("").empty());
  EXPECT_TRUE(ReadAll(";only a comment\n").empty());
}

TEST(Scanner, TableOfFormatsAndLines) {
  struct Case {
    const char* line;
    const char* format;
    int32_t i;
    double d;
    float f;
    const char* s;
    int stored;
  };
  // Targets start at i = -7, d = -7.5, f = -7.25, s = "old": a field the line lacks keeps these.
  const Case cases[] = {
      {"12,3.5,2.25,name\n", "%d,%g,%f,%s\n", 12, 3.5, 2.25f, "name", 4},
      {"12,3.5,2.25,name\n", "%ld,%lf,%f,%s\n", 12, 3.5, 2.25f, "name", 4},
      {"-2147483648,1e300,0.1,a b\n", "%d,%lg,%f,%s\n", INT32_MIN, 1e300, 0.1f, "a b", 4},
      {"5,6.000000\n", "%d,%lf,%f,%s\n", 5, 6.0, -7.25f, "old", 2},
      {"5,,1.5,\n", "%d,%g,%f,%s\n", 5, -7.5, 1.5f, "", 3},
      {"7,x,3,z\n", "%d,%g,%f,%s\n", 7, -7.5, 3.0f, "z", 3},
      {"8, 9.5,0,  text with blanks ,end\n", "%d,%g,%f,%s\n", 8, 9.5, 0.0f, "  text with blanks ", 4},
      {"", "%d,%g,%f,%s\n", -7, -7.5, -7.25f, "old", 0},
      {"9;2\n", "%d,%g,%f,%s\n", 9, -7.5, -7.25f, "old", 1},
      {"3 4.5\n", "%d %lf\n", 3, 4.5, -7.25f, "old", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int32_t i = -7;
    double d = -7.5;
    float f = -7.25f;
    char s[256] = "old";
    int stored = widgetry::vsscanf(c.line, c.format, &i, &d, &f, s);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(i, c.i);
    EXPECT_DOUBLE_EQ(d, c.d);
    EXPECT_FLOAT_EQ(f, c.f);
    EXPECT_STREQ(s, c.s);
  }
}

TEST(Scanner, TextFieldsReadBackAsWrittenIncludingGbk) {
  // "地层\" written as the last field of a record, followed by a number field.
  const char* line = "\xB5\xD8\xB2\xE3\x5C,\xD7\x7C,42\n";
  char a[256] = "", b[256] = "";
  int32_t n = 0;
  EXPECT_EQ(widgetry::vsscanf(line, "%s,%s,%d\n", a, b, &n), 3);
  EXPECT_STREQ(a, "\xB5\xD8\xB2\xE3\x5C");
  EXPECT_STREQ(b, "\xD7\x7C");
  EXPECT_EQ(n, 42);
}

TEST(Scanner, OverlongTextIsCutAtTheBufferLimit) {
  std::string line(400, 'q');
  char text[widgetry::kScanTextLimit + 1];
  EXPECT_EQ(widgetry::vsscanf(line.c_str(), "%s\n", text), 1);
  EXPECT_EQ(std::string(text), std::string(widgetry::kScanTextLimit, 'q'));
}

TEST(Scanner, DoublesRoundTripWhatTheWritersPrint) {
  char line[256];
  std::snprintf(line, sizeof line, "%lf,%lf,%d\n", 123456.789012, -0.000001, 16777217);
  double a = 0, b = 0;
  int32_t id = 0;
  widgetry::vsscanf(line, "%lf,%g,%d\n", &a, &b, &id);
  EXPECT_DOUBLE_EQ(a, 123456.789012);
  EXPECT_DOUBLE_EQ(b, -0.000001);
  EXPECT_EQ(id, 16777217);
}

TEST(UnitReader, SplitsAListIntoUnits) {
  struct Case {
    const char* text;
    std::vector<std::string> units;
  };
  const Case cases[] = {
      {"6.0*10 3.5", {"6.0*10", "3.5"}},
      {"  6*2,,3;4\t5\r\n", {"6*2", "3", "4", "5"}},
      {"", {}},
      {" , ; ", {}},
      {"\xb5\xda\x31*2 7", {"\xb5\xda\x31*2", "7"}},  // GBK bytes stay inside their unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int pos = 0;
    char unit[kUnitTextLimit + 1];
    std::vector<std::string> got;
    while (read_one_unit_from_string(c.text, pos, unit) > 0) got.emplace_back(unit);
    EXPECT_EQ(got, c.units);
    EXPECT_STREQ(unit, "");
  }
  // A unit longer than the limit keeps its first 99 bytes and the reader goes on after it.
  const std::string longText = std::string(150, '7') + " 8";
  int pos = 0;
  char unit[kUnitTextLimit + 1];
  EXPECT_EQ(read_one_unit_from_string(longText.c_str(), pos, unit), kUnitTextLimit);
  EXPECT_EQ(read_one_unit_from_string(longText.c_str(), pos, unit), 1);
  EXPECT_STREQ(unit, "8");
  pos = 0;
  EXPECT_EQ(read_one_unit_from_string(nullptr, pos, unit), 0);
  pos = 99;
  EXPECT_EQ(read_one_unit_from_string("1 2", pos, unit), 0);
}

}  // namespace
