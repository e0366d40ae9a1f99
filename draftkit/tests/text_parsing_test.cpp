// Splitting at separators, the typed coordinate syntax, number tests, span lists and the text file readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "draftkit/shared/text_parsing.h"

namespace {

std::vector<std::string> Items(const CStringArray& a) {
  std::vector<std::string> v;
  for (int i = 0; i < a.GetSize(); ++i) v.emplace_back(static_cast<const char*>(a[i]));
  return v;
}

TEST(TextParsing, Splitting) {
  CStringArray items;
  EXPECT_EQ(vs_comma_text("", items, ',', nullptr), 1);
  EXPECT_EQ(Items(items), std::vector<std::string>{""});
  EXPECT_EQ(vs_comma_text("a,,b", items, ',', nullptr), 3);
  EXPECT_EQ(Items(items), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(vs_comma_text("1;2 3,4", items, ';', ", "), 4);
  EXPECT_EQ(vs_comma_text(" x ", items, ',', ""), 1);
  EXPECT_EQ(Items(items), std::vector<std::string>{" x "});  // nothing is trimmed
  // A GBK character whose second byte is the separator ('@' 0x40, '|' 0x7C) is never split.
  EXPECT_EQ(vs_comma_text("\x81\x40" "a@b", items, '@', nullptr), 2);
  EXPECT_EQ(Items(items), (std::vector<std::string>{"\x81\x40" "a", "b"}));
  EXPECT_EQ(vs_comma_text(std::string(700, 'z').c_str(), items, ',', nullptr), 1);
  EXPECT_EQ(items[0].GetLength(), kCommaItemLimit);
}

TEST(TextParsing, TypedCoordinates) {
  struct Case {
    const char* text;
    int result;
    float x, y;
    int polar, relative;  // -1: left untouched
  };
  const Case cases[] = {
      {"10,20", 1, 10, 20, 0, 0},       {"@10,20", 1, 10, 20, 0, 1},    {"100<45", 1, 100, 45, 1, 0},
      {"@100<45", 1, 100, 45, 1, 1},    {"  3,4  ", 1, 3, 4, 0, 0},     {"1, 2", 1, 1, 2, 0, 0},
      {"x,y", 1, 0, 0, 0, 0},           {"1,2<3", 1, 1, 2, 0, 0},       {"-1.5e1,.25", 1, -15, 0.25f, 0, 0},
      {"\t7,8\n", 1, 7, 8, 0, 0},       {"@", 0, 99, 99, -1, -1},       {"5", 0, 99, 99, -1, -1},
      {"", 0, 99, 99, -1, -1},          {"   ", 0, 99, 99, -1, -1},     {"1,2,3", 0, 99, 99, -1, 0},
      {"@1,2,3", 0, 99, 99, -1, 1},     {"1<2<3", 0, 99, 99, -1, 0},    {"abc", 0, 99, 99, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CFPoint p(99, 99, 7);
    int polar = -1, relative = -1;
    EXPECT_EQ(ParseCoordString(c.text, p, polar, relative), c.result);
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, c.y);
    EXPECT_EQ(p.z, 7.0f);  // z is never written
    EXPECT_EQ(polar, c.polar);
    EXPECT_EQ(relative, c.relative);
  }
}

TEST(TextParsing, NumberTests) {
  struct Case {
    const char* text;
    int integer, real;
  };
  const Case cases[] = {
      {"", 1, 1},     {"-", 1, 1},     {"-12", 1, 1},   {" 12 ", 1, 1},  {"+12", 0, 0},   {"1 2", 0, 0},
      {"1.0", 0, 1},  {"-12.5", 0, 1}, {".5", 0, 1},    {"5.", 0, 1},    {".", 0, 1},     {"1 . 5", 0, 1},
      {"1.2.3", 0, 0}, {"1.-2", 0, 0}, {"1.-5", 0, 0},  {"1e5", 0, 0},   {"+1", 0, 0},    {"abc", 0, 0},
      {"1-", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidInteger(c.text), c.integer);
    EXPECT_EQ(IsValidReal(c.text), c.real);
    EXPECT_EQ(IsValidNumber(c.text), c.integer || c.real ? 1 : 0);
  }
}

TEST(TextParsing, SpanLists) {
  struct Case {
    const char* text;
    int maxCount;
    int result;
    std::vector<float> positions;
  };
  const Case cases[] = {
      {"6000*5", 10, 1, {0, 6000, 12000, 18000, 24000, 30000}},
      {"6000*5", 4, 0, {0}},
      {"3600*2;6600", 10, 1, {0, 3600, 7200, 13800}},
      {"3600*2,6600 100", 10, 1, {0, 3600, 7200, 13800, 13900}},
      {"600.5*2", 10, 1, {0, 600.5f, 1201}},
      {"abc*2", 10, 1, {0, 0, 0}},               // a spacing that is no number reads as 0
      {"6000*-1", 10, 0, {0}},
      {"100*2;abc*x;200", 10, 0, {0, 100, 200}},  // the refused item keeps the earlier positions
      {"100;;200", 10, 1, {0, 100, 100, 300}},    // an empty item repeats the last position
      {"", 10, 1, {0, 0}},
      {"5*0", 10, 1, {0}},
      {"7*2*9", 10, 1, {0, 7, 14}},               // parts after the second are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CArray<float, float> positions;
    positions.Add(-1);
    EXPECT_EQ(GetKuaData(c.text, positions, c.maxCount), c.result);
    std::vector<float> got;
    for (int i = 0; i < positions.GetSize(); ++i) got.push_back(positions[i]);
    EXPECT_EQ(got, c.positions);
  }
}

// A temporary file holding the bytes, open for reading.
FILE* FileOf(const std::string& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

TEST(TextParsing, WordAndLineReaders) {
  char buf[16];
  FILE* f = FileOf("ab,cd\nef,\xff" "gh\r\nij");
  EXPECT_STREQ(get_word(f, ',', buf, 10, 0), "ab");
  EXPECT_STREQ(get_word(f, ',', buf, 10, 1), "cd");  // stopped at the newline, which stays
  EXPECT_EQ(std::fgetc(f), '\n');
  EXPECT_STREQ(get_word(f, ',', buf, 10, 0), "ef");
  EXPECT_STREQ(get_word(f, ',', buf, 10, 0), "");    // byte 255 ends the word like the end of the file
  EXPECT_STREQ(get_word(f, ',', buf, 10, 0), "gh");  // "\r\n" is a newline
  EXPECT_STREQ(get_word(f, ',', buf, 10, 0), "ij");
  EXPECT_STREQ(get_word(f, ',', buf, 10, 0), "");
  std::fclose(f);

  // The length limit: the byte read at the limit is dropped.
  f = FileOf("abcdefgh,x");
  EXPECT_STREQ(get_word(f, ',', buf, 3, 0), "abc");
  EXPECT_STREQ(get_word(f, ',', buf, 3, 0), "efg");
  EXPECT_STREQ(get_word(f, ',', buf, 3, 0), "");
  EXPECT_STREQ(get_word(f, ',', buf, 3, 0), "x");
  std::fclose(f);

  // A GBK character whose second byte equals the separator stays whole.
  f = FileOf("\x81@x@y");
  EXPECT_STREQ(get_word(f, '@', buf, 10, 0), "\x81@x");
  std::fclose(f);

  f = FileOf("line one\nline two");
  EXPECT_STREQ(get_line(f, buf, 15), "line one");
  EXPECT_STREQ(get_line(f, buf, 4), "line");
  EXPECT_STREQ(get_line(f, buf, 15), "two");
  std::fclose(f);
}

TEST(TextParsing, FindText) {
  FILE* f = FileOf("first\nsecond key line\nthird\n" + std::string(1200, 'q') + "needle\n");
  char buf[32];
  get_line(f, buf, 30);  // past "first"
  const long before = std::ftell(f);
  EXPECT_EQ(FindTextA(f, "absent", 0), 0);
  EXPECT_EQ(std::ftell(f), before);  // the position comes back
  EXPECT_EQ(FindTextA(f, "key", 0), 1);
  EXPECT_STREQ(get_line(f, buf, 30), "second key line");  // at the start of the line
  EXPECT_EQ(FindTextA(f, "third", 1), 1);
  EXPECT_EQ(std::fgetc(f), 'q');  // after the line
  EXPECT_EQ(FindTextA(f, "needle", 0), 1);  // found in a piece of a long line
  std::fclose(f);
}

}  // namespace
