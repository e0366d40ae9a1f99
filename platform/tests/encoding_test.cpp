// GBK <-> UTF-8 through GB18030, paths, command-line arguments and the C numeric locale.
#include <gtest/gtest.h>

#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/encoding.h"
#include "comma_locale.h"
#include "temp_folder.h"

namespace {

// Exercises the conversions between GBK strings and UTF-8, then the path, argument and
// number-locale helpers. Plain literals here hold GBK bytes and u8 literals hold UTF-8, so
// comparing a result with either one checks exact bytes. The locale tests switch the calling
// thread to a decimal-comma locale and must switch back before freeing it, because later tests run
// with whatever locale the thread is left in.
TEST(Encoding, ChineseTextRoundTrips) {
  const CString gbk("钻孔 ZK-1 地层\\表");
  const std::string utf8 = platform::GbkToUtf8(gbk);
  EXPECT_EQ(utf8, u8"钻孔 ZK-1 地层\\表");
  EXPECT_EQ(platform::Utf8ToGbk(utf8.c_str()), gbk);
}

// Covers 126 lead bytes times 190 trail bytes, 23,940 codes in all. The length 2 is passed
// explicitly because the array has no closing NUL.
TEST(Encoding, EveryDoubleByteCodeRoundTrips) {
  int failures = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = platform::GbkToUtf8(code, 2);
      const CString back = platform::Utf8ToGbk(utf8.data(), utf8.size());
      // Each mismatch is counted but only the first four are printed, so a broken table cannot
      // flood the log; the total is checked after the loops.
      if (back != CString(code, 2) && ++failures < 5) ADD_FAILURE() << std::hex << lead << " " << trail;
    }
  }
  EXPECT_EQ(failures, 0);
}

// Four-byte codes count upward in mixed radix from 90 30 81 30, which is U+10000. For 94 39 FC 36:
// 4*12600 + 9*1260 + 123*10 + 6 = 62976 = 0xF600, which gives U+1F600.
TEST(Encoding, CharactersOutsideGbkUseTheirFourByteForm) {
  struct Case {
    const char* utf8;
    const char* gb18030;
  };
  const Case cases[] = {
      {"\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},  // U+1F600
      {"\xF0\xA0\x80\x80", "\x95\x32\x82\x36"},  // U+20000
  };
  for (const Case& c : cases) {
    const CString gbk = platform::Utf8ToGbk(c.utf8);
    EXPECT_EQ(gbk, c.gb18030);
    EXPECT_EQ(platform::GbkToUtf8(gbk), c.utf8);
  }
}

// An undecodable byte becomes U+FFFD (EF BF BD) in UTF-8 and '?' in GBK, one mark per byte, and
// the good text around it survives. Literals such as "\x80" "b" are split because the hex escape
// would otherwise swallow the b.
TEST(Encoding, InvalidInputIsReplacedNotFatal) {
  struct Case {
    const char* gbk;
    const char* utf8;
  };
  const Case toUtf8[] = {
      {"a\x80" "b", "a\xEF\xBF\xBD" "b"},
      {"a\xFF", "a\xEF\xBF\xBD"},
      {"ab\xB1", "ab\xEF\xBF\xBD"},  // lead byte cut at the end
  };
  for (const Case& c : toUtf8) EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8);
  EXPECT_EQ(platform::Utf8ToGbk("a\xFF" "b"), "a?b");
  EXPECT_EQ(platform::Utf8ToGbk("a\xE9\x92"), "a??");  // a cut three-byte sequence
  EXPECT_EQ(platform::GbkToUtf8(nullptr), "");
  EXPECT_EQ(platform::Utf8ToGbk(nullptr), "");
  // The length keeps the embedded NUL; built from the bare literal, the string would end after
  // "a".
  const std::string zeros("a\0b", 3);
  EXPECT_EQ(platform::GbkToUtf8(zeros.data(), zeros.size()), zeros);
}

TEST(Encoding, PathsTurnRealBackslashesOnly) {
  // 乗 ends in 0x5C: that byte is not a separator.
  const CString gbk = CString("C:\\data\\") + "乗" + "\\a.g3d";
  EXPECT_EQ(platform::PathToNative(gbk), std::string("C:/data/") + u8"乗" + "/a.g3d");
  EXPECT_EQ(platform::PathFromNative(u8"/home/用户/a.g3d"), "/home/用户/a.g3d");

  CTempFolder folder;
  // The path mixes the folder's '/' with a GBK '\\', so FopenGbk itself has to turn the separator
  // and convert the name for the file to appear under its UTF-8 name.
  const CString file = platform::PathFromNative(folder.Path().c_str()) + "\\模型.txt";
  FILE* f = platform::FopenGbk(file, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists(folder.File(u8"模型.txt")));
  EXPECT_EQ(platform::FopenGbk(nullptr, "rb"), nullptr);
}

// The program name in argv[0] is dropped, so four arguments give three strings and one gives none.
// A '|' inside an argument does not split it.
TEST(Encoding, CommandLineArgumentsBecomeGbk) {
  const char* argv[] = {"stratomill", u8"/数据/工程|库.mdb", "12", "-4.2QR1"};
  const CStringArray args = platform::CommandLineAsGbk(4, argv);
  ASSERT_EQ(args.GetSize(), 3);
  EXPECT_EQ(args[0], "/数据/工程|库.mdb");
  EXPECT_EQ(args[1], "12");
  EXPECT_EQ(args[2], "-4.2QR1");
  EXPECT_EQ(platform::CommandLineAsGbk(1, argv).GetSize(), 0);
}

// The decimal mark comes from the calling thread's locale, which makes the result a probe for it:
// "1.5" or "1,5".
std::string FormatHalf() {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  return text;
}


TEST(NumericLocaleGuard, CNumbersInsideAndTheThreadLocaleRestored) {
  CTempFolder folder;
  const locale_t comma = CommaLocale(folder);
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no decimal-comma locale can be made here";
  const locale_t before = uselocale(comma);
  EXPECT_EQ(FormatHalf(), "1,5");
  {
    platform::CNumericLocaleGuard guard;
    EXPECT_EQ(FormatHalf(), "1.5");
    EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
    {
      // Ending the inner guard must return to the outer guard's C locale, not to the comma locale
      // beneath both.
      platform::CNumericLocaleGuard nested;
      EXPECT_EQ(FormatHalf(), "1.5");
    }
    EXPECT_EQ(FormatHalf(), "1.5");
  }
  // uselocale with a zero argument only reports the current locale and changes nothing.
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), comma);
  EXPECT_EQ(FormatHalf(), "1,5");
  // The thread must leave the comma locale first: freeing one still in use is undefined.
  uselocale(before);
  freelocale(comma);
}

// Plain ASCII passes both ways unchanged, NUL and control bytes included; text with other bytes is still
// converted, and its invalid bytes still replaced.
TEST(Encoding, AsciiPassesUnchangedAndOtherTextIsConverted) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
  EXPECT_EQ(platform::GbkToUtf8(ascii.data(), ascii.size()), ascii);
  const CString back = platform::Utf8ToGbk(ascii.data(), ascii.size());
  // The text begins with a NUL, so it is compared by length; as a C string it would look empty.
  EXPECT_EQ(std::string(static_cast<const char*>(back), static_cast<size_t>(back.GetLength())), ascii);
  const struct {
    const char* gbk;
    const char* utf8;
  } pairs[] = {{"ZK1\xB1\xB1", "ZK1\xE5\x8C\x97"}, {"\xB1\xB1ZK", "\xE5\x8C\x97ZK"}};
  for (const auto& p : pairs) {
    EXPECT_EQ(platform::GbkToUtf8(p.gbk), p.utf8);
    EXPECT_EQ(platform::Utf8ToGbk(p.utf8), p.gbk);
  }
  EXPECT_EQ(platform::Utf8ToGbk("A\xFF" "B"), "A?B");
  EXPECT_EQ(platform::GbkToUtf8("A\xFF" "B"), "A\xEF\xBF\xBD" "B");
}

// The shared C locale reads and writes '.' under a decimal-comma thread locale, is one locale for every
// caller, and leaves the thread's locale alone.
TEST(ClassicLocale, OneSharedCLocale) {
  CTempFolder folder;
  const locale_t comma = CommaLocale(folder);
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no decimal-comma locale can be made here";
  const locale_t before = uselocale(comma);
  const locale_t classic = platform::ClassicLocale();
  ASSERT_NE(classic, static_cast<locale_t>(0));
  EXPECT_EQ(platform::ClassicLocale(), classic);
  EXPECT_EQ(strtod_l("2.25", nullptr, classic), 2.25);
  // Plain strtod still reads a comma, which shows that obtaining the shared locale did not switch
  // the thread.
  EXPECT_EQ(std::strtod("2,25", nullptr), 2.25);
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), comma);
  uselocale(before);
  // Only the comma locale is freed; the classic one is shared with every other caller.
  freelocale(comma);
}

}  // namespace
