// CString: GBK-aware searching and editing, formatting, clamping, buffers and comparison.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/cstring.h"
#include "platform/core/gbk.h"

namespace {

// Double-byte characters whose trail bytes are '\\' (0x5C) and '|' (0x7C).
const char kTrailBackslash[] = "\x81\x5C";  // 乗
const char kTrailBar[] = "\x83\x7C";        // 億

// "a" 乗 "\\" "b" 億 "|" "c": the real '\\' is at 3, the real '|' at 7.
CString MixedText() { return CString("a") + kTrailBackslash + "\\b" + kTrailBar + "|c"; }

TEST(CStringGbk, TestCharactersAreTheGbkBytesTheCompilerMakes) {
  EXPECT_EQ(CString("乗"), kTrailBackslash);
  EXPECT_EQ(CString("億"), kTrailBar);
  EXPECT_EQ(CString("功").GetLength(), 2);
}

TEST(CStringGbk, SearchesNeverMatchATrailByte) {
  const CString s = MixedText();
  ASSERT_EQ(s.GetLength(), 9);
  EXPECT_EQ(s.Find('\\'), 3);
  EXPECT_EQ(s.Find("\\"), 3);
  EXPECT_EQ(s.ReverseFind('\\'), 3);
  EXPECT_EQ(s.Find('|'), 7);
  EXPECT_EQ(s.ReverseFind('|'), 7);
  EXPECT_EQ(s.Find('\\', 4), -1);
  EXPECT_EQ(s.Find('|', 7), 7);
  EXPECT_EQ(s.FindOneOf("|\\"), 3);
  EXPECT_EQ(s.Find(kTrailBar), 5);
  EXPECT_EQ(s.SpanExcluding("\\|"), CString("a") + kTrailBackslash);

  // Only trail bytes: nothing is found.
  const CString onlyTrails = CString(kTrailBackslash) + kTrailBar;
  EXPECT_EQ(onlyTrails.Find('\\'), -1);
  EXPECT_EQ(onlyTrails.ReverseFind('|'), -1);
  EXPECT_EQ(onlyTrails.FindOneOf("\\|"), -1);
  EXPECT_EQ(onlyTrails.Find("\\"), -1);
  // The last real '\\' comes before a character whose trail byte is 0x5C.
  EXPECT_EQ((CString("\\") + kTrailBackslash).ReverseFind('\\'), 0);
}

TEST(CStringGbk, SubstringsMatchOnlyWholeCharacters) {
  const CString s("表数");  // B1 ED CA FD
  ASSERT_EQ(s, "\xB1\xED\xCA\xFD");
  EXPECT_EQ(s.Find("\xED\xCA"), -1);  // the end of one character and the start of the next
  EXPECT_EQ(s.Find("数"), 2);
  EXPECT_EQ(s.Find("\xB1"), -1);  // half a character
  // A lead byte without a trail byte is a character of its own.
  EXPECT_EQ(CString("ab\xB1").Find('\xB1'), 2);
  // GB18030 four-byte characters (from text outside GBK) hold ASCII digits: they are not matched either.
  const CString four("\x81\x30\x81\x30" "0");
  EXPECT_EQ(four.Find('0'), 4);
  EXPECT_EQ(four.ReverseFind('0'), 4);
}

TEST(CStringGbk, EditsLeaveDoubleByteCharactersWhole) {
  CString s = MixedText();
  EXPECT_EQ(s.Replace('\\', '/'), 1);
  EXPECT_EQ(s, CString("a") + kTrailBackslash + "/b" + kTrailBar + "|c");
  EXPECT_EQ(s.Replace("|", "||"), 1);
  EXPECT_EQ(s, CString("a") + kTrailBackslash + "/b" + kTrailBar + "||c");
  EXPECT_EQ(s.Remove('|'), 2);
  EXPECT_EQ(s, CString("a") + kTrailBackslash + "/b" + kTrailBar + "c");

  CString path = CString("x") + kTrailBackslash;
  path.TrimRight('\\');
  EXPECT_EQ(path, CString("x") + kTrailBackslash);
  path += "\\\\";
  path.TrimRight("\\|");
  EXPECT_EQ(path, CString("x") + kTrailBackslash);
  CString left = CString(kTrailBar) + "|";
  left.TrimLeft('|');
  EXPECT_EQ(left, CString(kTrailBar) + "|");
}

TEST(CStringGbk, CaseChangesTouchAsciiLettersOnly) {
  // 0x81 0x41 and 0x81 0x61 are double-byte characters whose trail bytes are 'A' and 'a'.
  CString s("ab\x81\x41" "cD\x81\x61");
  s.MakeUpper();
  EXPECT_EQ(s, "AB\x81\x41" "CD\x81\x61");
  s.MakeLower();
  EXPECT_EQ(s, "ab\x81\x41" "cd\x81\x61");
  EXPECT_EQ(CString("ABC表").CompareNoCase("abc表"), 0);
  EXPECT_NE(CString("\x81\x41").CompareNoCase("\x81\x61"), 0);
}

TEST(CStringFormat, LongResultsAndSelfArguments) {
  const std::string big(10000, 'x');
  CString s;
  s.Format("%s-%d", big.c_str(), 7);
  EXPECT_EQ(s.GetLength(), 10002);
  EXPECT_EQ(s.Right(2), "-7");
  s.Format("%s%s", static_cast<const char*>(s), static_cast<const char*>(s));  // arguments inside s
  EXPECT_EQ(s.GetLength(), 20004);
  EXPECT_EQ(s.Mid(10000, 4), "-7xx");
  s.Format("%d-%d-%d %.3f %s", 3, 1, 2, 1.5, "层");
  EXPECT_EQ(s, "3-1-2 1.500 层");
}

TEST(CStringEdit, ArgumentsAreClampedAsMfcDoes) {
  const CString s("abcdef");
  struct Case {
    CString got;
    const char* want;
  };
  const Case cases[] = {
      {s.Mid(2), "cdef"},    {s.Mid(2, 2), "cd"},  {s.Mid(-1, 2), "ab"}, {s.Mid(4, 10), "ef"},
      {s.Mid(9), ""},        {s.Left(-1), ""},     {s.Left(99), "abcdef"}, {s.Right(2), "ef"},
      {s.Right(99), "abcdef"}, {s.SpanIncluding("abx"), "ab"}, {s.SpanExcluding("dz"), "abc"},
      {s.SpanExcluding("z"), "abcdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  CString t("abc");
  EXPECT_EQ(t.Insert(-5, 'x'), 4);
  EXPECT_EQ(t.Insert(99, "yz"), 6);
  EXPECT_EQ(t, "xabcyz");
  EXPECT_EQ(t.Delete(4, 99), 4);
  EXPECT_EQ(t.Delete(-2), 3);
  EXPECT_EQ(t.Delete(9), 3);
  EXPECT_EQ(t, "abc");
  EXPECT_EQ(t.Replace("", "q"), 0);
  EXPECT_EQ(t.Replace("b", nullptr), 1);
  EXPECT_EQ(t, "ac");
  EXPECT_EQ(CString(nullptr), "");
  EXPECT_EQ(CString("abc", 2), "ab");
  EXPECT_EQ(CString('-', 3), "---");
  EXPECT_EQ(t.Find(""), 0);
  EXPECT_EQ(t.Find("", 3), -1);
}

TEST(CStringEdit, TrimBlanksCharactersAndSets) {
  CString s(" \t a b \r\n");
  s.TrimLeft();
  EXPECT_EQ(s, "a b \r\n");
  s.TrimRight();
  EXPECT_EQ(s, "a b");
  CString t("xxayxx");
  t.Trim('x');
  EXPECT_EQ(t, "ay");
  CString u("--表,--");
  u.Trim("-,");
  EXPECT_EQ(u, "表");
}

TEST(CStringBuffer, WriteThroughTheBuffer) {
  CString s("old");
  char* p = s.GetBuffer(20);
  std::snprintf(p, 21, "%s", "hello world");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "hello world");
  EXPECT_EQ(s.GetLength(), 11);
  p = s.GetBufferSetLength(3);
  p[0] = 'a', p[1] = 'b', p[2] = 'c';
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "ab");
  s.GetBuffer(0);
  s.ReleaseBuffer();
  EXPECT_EQ(s, "ab");
}

TEST(CStringCompare, BytewiseOnUnsignedBytes) {
  const CString a("a"), b("b"), high("\xB1\xED");
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(high > a);  // GBK bytes sort above ASCII
  EXPECT_TRUE("a" < b);
  EXPECT_TRUE(b > "a");
  EXPECT_TRUE(a == "a");
  EXPECT_TRUE("a" == a);
  EXPECT_TRUE(a != "b");
  EXPECT_TRUE(a <= "a" && a >= "a");
  EXPECT_EQ(a.Compare("b"), -1);
  EXPECT_EQ(b.Compare("a"), 1);
  EXPECT_EQ(a.Compare(nullptr), 1);
  EXPECT_EQ(CString("ab").Compare("abc"), -1);

  CString sum = a + "-" + b;
  sum += '-';
  sum += high;
  EXPECT_EQ(sum, "a-b-\xB1\xED");
  EXPECT_EQ('x' + a, "xa");
  EXPECT_EQ(sum[4], '\xB1');
  EXPECT_EQ(sum[static_cast<size_t>(0)], 'a');
  sum.SetAt(0, 'A');
  EXPECT_EQ(sum.GetAt(0), 'A');
}

TEST(GbkStepping, BoundariesAndClamping) {
  const char text[] = "a\xB1\xED" "b\x81\x30\x81\x30";  // a 表 b, then a four-byte character
  const size_t len = sizeof text - 1;
  EXPECT_TRUE(platform::IsGbkCharBoundary(text, len, 1));
  EXPECT_FALSE(platform::IsGbkCharBoundary(text, len, 2));
  EXPECT_TRUE(platform::IsGbkCharBoundary(text, len, 4));
  EXPECT_FALSE(platform::IsGbkCharBoundary(text, len, 6));
  EXPECT_TRUE(platform::IsGbkCharBoundary(text, len, len));
  EXPECT_EQ(platform::GbkClampLength(text, len, 2), 1u);
  EXPECT_EQ(platform::GbkClampLength(text, len, 3), 3u);
  EXPECT_EQ(platform::GbkClampLength(text, len, 7), 4u);
  EXPECT_EQ(platform::GbkClampLength(text, len, 99), len);
  EXPECT_EQ(platform::GbkCharLength("\xB1", 1), 1u);   // lead byte at the end
  EXPECT_EQ(platform::GbkCharLength("\x81\x7F", 2), 1u);  // 0x7F is never a trail byte
}

}  // namespace
