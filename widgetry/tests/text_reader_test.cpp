// The line reader and the field scanner that every text record reader relies on.
#include "widgetry/text_reader.h"
#include "widgetry/unit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A temporary stream holding `content`, positioned at its start.
FILE* StreamOf(const std::string& content) {
  FILE* f = std::tmpfile();
  std::fwrite(content.data(), 1, content.size(), f);
  std::rewind(f);
  return f;
}

// Writes `content` to a temporary stream and returns every line the reader delivers until the end.
std::vector<std::string> ReadAll(const std::string& content, int size = 255) {
  FILE* f = StreamOf(content);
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

TEST(LineReader, TableOfLineEndsLimitsAndComments) {
  struct Case {
    const char* content;
    int size;
    std::vector<std::string> lines;
  };
  const std::string cut9(9, 'z');
  const Case cases[] = {
      {"a\rb\n", 255, {"a\rb\n"}},                 // a lone "\r" is a byte of the line
      {"a\r\rb\r\n", 255, {"a\r\rb\n"}},        // only the "\r" before "\n" belongs to the line end
      {"ab\r", 255, {"ab"}},                         // "\r" at the end of the stream is dropped
      {"\r\nx\n", 255, {"\n", "x\n"}},
      {"\r", 255, {}},                               // nothing but "\r": reads as the end
      {"12345678\n", 10, {"12345678\n"}},            // text and line end just fit
      {"123456789\nnext\n", 10, {"123456789", "next\n"}},  // the text fits, its line end does not
      {"123456789\r\nnext", 10, {"123456789", "next"}},
      {"1234567890abc\r\nnext\n", 10, {"123456789", "next\n"}},  // the rest of a long line is dropped
      {"1234567890ab\rc\nnext\n", 10, {"123456789", "next\n"}},  // a lone "\r" in the dropped rest
      {";comment that is much longer than the limit\nx\n", 10, {"x\n"}},
      {";a\r\n;b\r;c\nd", 255, {"d"}},               // "\r;c" continues the comment line ";b"
      {"zzzzzzzzzzzz", 10, {cut9}},                   // an over-long last line without its line end
      {"a\n;\n\n", 255, {"a\n", "\n"}},
      {"abc\n", 1, {}},                              // no room for text: every line reads as the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.content << "\" size " << c.size);
    EXPECT_EQ(ReadAll(c.content, c.size), c.lines);
  }
}

// The line reader as a plain byte-by-byte loop over getc: the behaviour the reader must keep.
void ReferenceLine(char* buffer, int size, FILE* stream) {
  const int limit = size - 1;
  for (;;) {
    int n = 0;
    int c = std::getc(stream);
    if (c == EOF) {
      buffer[0] = '\0';
      return;
    }
    bool sawLineEnd = false, cut = false;
    for (; c != EOF; c = std::getc(stream)) {
      if (c == '\n') {
        sawLineEnd = true;
        break;
      }
      if (c == '\r') {
        const int next = std::getc(stream);
        if (next == '\n' || next == EOF) {
          sawLineEnd = next == '\n';
          break;
        }
        std::ungetc(next, stream);
      }
      if (n < limit) {
        buffer[n++] = static_cast<char>(c);
      } else {
        cut = true;
      }
    }
    if (sawLineEnd && !cut && n < limit) buffer[n++] = '\n';
    buffer[n] = '\0';
    if (buffer[0] != ';') return;
  }
}

// Random texts of line ends, lone "\r", comment marks, zero bytes and long lines, read with small and
// large line limits through stream buffers from 1 byte up, so that lines and "\r\n" pairs straddle every
// buffer boundary: each call gives the same text and leaves the stream at the same position as the
// byte-by-byte reference.
TEST(LineReader, MatchesTheByteByByteReaderOnRandomStreams) {
  const char alphabet[] = {'a', 'b', ',', ';', '\r', '\n', '\n', '\0', '7'};
  const size_t bufferSizes[] = {1, 2, 3, 5, 16, 4096};
  const int lineSizes[] = {1, 2, 4, 9, 255};
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    std::string content;
    const size_t length = rng() % 700;
    for (size_t i = 0; i < length; ++i) {
      if (rng() % 50 == 0) {
        content.append(rng() % 300, 'L');  // now and then a long run
      } else {
        content += alphabet[rng() % sizeof alphabet];
      }
    }
    const size_t bufferSize = bufferSizes[seed % 6];
    const int size = lineSizes[(seed / 6) % 5];
    SCOPED_TRACE(testing::Message() << "seed " << seed << " buffer " << bufferSize << " size " << size);
    FILE* tested = StreamOf(content);
    FILE* reference = StreamOf(content);
    std::vector<char> bufferBytes(bufferSize);
    std::setvbuf(tested, bufferBytes.data(), _IOFBF, bufferSize);
    std::vector<char> got(static_cast<size_t>(size) + 1), want(static_cast<size_t>(size) + 1);
    for (int call = 0; call < 2000; ++call) {
      fgets_skip_comment(got.data(), size, tested);
      ReferenceLine(want.data(), size, reference);
      ASSERT_EQ(std::memcmp(got.data(), want.data(), std::strlen(want.data()) + 1), 0) << "call " << call;
      ASSERT_EQ(std::ftell(tested), std::ftell(reference)) << "call " << call;
      if (want[0] == '\0' && std::feof(reference)) break;
    }
    EXPECT_NE(std::feof(tested), 0);
    std::fclose(tested);
    std::fclose(reference);
  }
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

// Random number texts (signs, leading zeros, up to 25 digits on either side of the point, exponents, hex,
// inf and nan, a stray suffix) read as a "%g" and a "%d" field: each gives the bits and the stop position
// that strtod and strtoll give. The stop position shows in the field after it: it is read only when the
// number took the whole field.
TEST(Scanner, NumbersReadAsStrtodAndStrtollOnRandomTexts) {
  const char* const specials[] = {"inf", "-Infinity", "nan", "0x1p3", "0x", "-", "+", ".", "-.", "1e", "1e+",
                                  "2.5e-3", "9007199254740993", "9007199254740992.5", "0.1", "-0", "-0.0",
                                  "+.5", "5.", "1.2.3", "00000000000000000000000000001.5", "4294967296",
                                  "-9223372036854775809", "18446744073709551616", "0.30000000000000004",
                                  "0.0000000000000000000001", "0.00000000000000000000001", "1e-23"};
  const char* const suffixes[] = {"", "", "", "x", "e", "e+", "E5", ".", "abc", " "};
  auto randomDigits = [](std::mt19937& rng, int count) {
    std::string d;
    for (int i = 0; i < count; ++i) d += static_cast<char>('0' + rng() % 10);
    return d;
  };
  for (unsigned seed = 1; seed <= 20000; ++seed) {
    std::mt19937 rng(seed);
    std::string text;
    if (seed % 50 == 0) {
      text = specials[(seed / 50) % (sizeof specials / sizeof *specials)];
    } else {
      const char* signs[] = {"", "", "-", "+"};
      text = signs[rng() % 4];
      text += std::string(rng() % 3 == 0 ? rng() % 4 : 0, '0');
      text += randomDigits(rng, static_cast<int>(rng() % (rng() % 4 == 0 ? 26 : 11)));
      if (rng() % 4 == 0) {  // a small fraction: zeros after the point, then a few digits
        text += "." + std::string(rng() % 25, '0') + randomDigits(rng, static_cast<int>(rng() % 4));
      } else if (rng() % 3 != 0) {
        text += "." + randomDigits(rng, static_cast<int>(rng() % (rng() % 4 == 0 ? 26 : 9)));
      }
    }
    text += suffixes[rng() % (sizeof suffixes / sizeof *suffixes)];
    SCOPED_TRACE(text);
    const std::string line = text + ",7\n";

    char* end = nullptr;
    const double wantDouble = std::strtod(text.c_str(), &end);
    const bool doubleRead = end != text.c_str();
    const bool doubleWhole = static_cast<size_t>(end - text.c_str()) == text.size();
    double gotDouble = -7.5;
    int32_t after = -7;
    const int storedDouble = widgetry::vsscanf(line.c_str(), "%g,%d\n", &gotDouble, &after);
    if (doubleRead) {
      EXPECT_EQ(std::memcmp(&gotDouble, &wantDouble, sizeof gotDouble), 0) << gotDouble << " " << wantDouble;
    } else {
      EXPECT_EQ(gotDouble, -7.5);
    }
    // A number that stops before the comma stops the scan; a field that is not a number is passed over.
    const bool afterRead = doubleWhole || !doubleRead;
    EXPECT_EQ(after, afterRead ? 7 : -7);
    EXPECT_EQ(storedDouble, (doubleRead ? 1 : 0) + (afterRead ? 1 : 0));

    const long long wantLong = std::strtoll(text.c_str(), &end, 10);
    const bool intRead = end != text.c_str();
    const bool intWhole = static_cast<size_t>(end - text.c_str()) == text.size();
    int32_t gotInt = -7;
    after = -7;
    const int storedInt = widgetry::vsscanf(line.c_str(), "%d,%d\n", &gotInt, &after);
    // Read at full width, then held to the field's range.
    const long long bounded = std::min<long long>(std::max<long long>(wantLong, INT32_MIN), INT32_MAX);
    EXPECT_EQ(gotInt, intRead ? static_cast<int32_t>(bounded) : -7);
    const bool intAfterRead = intWhole || !intRead;
    EXPECT_EQ(after, intAfterRead ? 7 : -7);
    EXPECT_EQ(storedInt, (intRead ? 1 : 0) + (intAfterRead ? 1 : 0));
  }
}

// Random record lines (numbers as the writers print them and every kind of damage: empty, blank-padded,
// signed, exponent, hex, inf/nan, over-long, overflowing and non-number fields, missing or stray
// separators, cut or odd line ends) read by the field reader and by vsscanf with the format of the same
// conversions: the same count, the same bits in every field stored, and every other field untouched.
TEST(FieldReader, ReadsAsVsscanfWithTheSameFormatOnRandomLines) {
  const char* const odd[] = {"", " ", "\t", "  12", "12 ", " -3.5\t", "+5", "-0", "-0.0", "0x1A", "0X1p3", "0x",
                             "inf", "-Infinity", "nan", "-NAN(12)", "1e5", "1E-5", "2.5e+300", "1e", "1e+", "1e400",
                             "-1e-400", ".5", "5.", ".", "-", "+", "+-1", "abc", "1.2.3", "12abc", "\v7", "\f-1",
                             "\r", "\xB5\xD8", "4294967296", "-2147483649", "2147483648", "9223372036854775808",
                             "-000000000000000000000000000042", "12345678901234567890123456789.5",
                             "0.00000000000000000000000000000000000001", "9007199254740993", "0.1e-2"};
  const char* const separators[] = {",", ",", ",", ",", ",", ",", ", ", " ,", ";", "", ",,", "\t,"};
  const char* const ends[] = {"\n", "\n", "\n", "", "\r\n", "\r", " \n", ",\n", ",,\n", "x\n", ";\n"};
  constexpr int kMaxFields = 9;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 2500; ++round) {
      // The conversions, and a line of about as many fields.
      const int count = 1 + static_cast<int>(rng() % kMaxFields);
      std::string kinds, format;
      for (int k = 0; k < count; ++k) {
        kinds += rng() % 2 == 0 ? 'd' : 'g';
        format += (k > 0 ? "," : "") + std::string(kinds[k] == 'd' ? "%d" : "%g");
      }
      format += "\n";
      const int fields = std::max(0, count + static_cast<int>(rng() % 5) - 2);
      std::string line;
      for (int k = 0; k < fields; ++k) {
        if (k > 0) line += rng() % 10 == 0 ? separators[rng() % (sizeof separators / sizeof *separators)] : ",";
        char text[64];
        switch (rng() % 6) {
          case 0:
            line += odd[rng() % (sizeof odd / sizeof *odd)];
            break;
          case 1:
            std::snprintf(text, sizeof text, "%d", static_cast<int>(rng()) >> (rng() % 31));
            line += text;
            break;
          case 2:
            std::snprintf(text, sizeof text, "%.10g", std::ldexp(static_cast<double>(rng()), static_cast<int>(rng() % 200) - 100));
            line += text;
            break;
          default:  // as the records write their numbers
            std::snprintf(text, sizeof text, "%f", (static_cast<double>(rng()) - 2147483648.0) / std::pow(10.0, rng() % 10));
            line += text;
            break;
        }
      }
      line += ends[rng() % (sizeof ends / sizeof *ends)];
      SCOPED_TRACE(format + " <- " + line);

      // Both start from the same targets, distinct in every field.
      int32_t intsA[kMaxFields], intsB[kMaxFields];
      double realsA[kMaxFields], realsB[kMaxFields];
      void* args[kMaxFields];
      for (int k = 0; k < kMaxFields; ++k) {
        intsA[k] = intsB[k] = -1000 - k;
        realsA[k] = realsB[k] = -1000.25 - k;
        args[k] = kinds.size() > static_cast<size_t>(k) && kinds[k] == 'd' ? static_cast<void*>(&intsA[k]) : static_cast<void*>(&realsA[k]);
      }
      const int want = widgetry::vsscanf(line.c_str(), format.c_str(), args[0], args[1], args[2], args[3], args[4],
                                         args[5], args[6], args[7], args[8]);
      widgetry::CFieldReader reader(line.c_str());
      for (int k = 0; k < count; ++k) {
        if (kinds[k] == 'd')
          reader.Int(intsB[k]);
        else
          reader.Real(realsB[k]);
      }
      ASSERT_EQ(reader.Stored(), want);
      ASSERT_EQ(std::memcmp(intsA, intsB, sizeof intsA), 0);
      ASSERT_EQ(std::memcmp(realsA, realsB, sizeof realsA), 0);
    }
  }
}

// A whole number beyond the 32-bit field is held to the field's range, never cut to its low bits: a count
// of 4294967297 would otherwise read as 1 and one of 2^31 as negative.
TEST(FieldReader, WholeNumbersBeyondTheFieldAreBoundedNotWrapped) {
  const struct {
    const char* text;
    int32_t want;
  } cases[] = {{"4294967297", INT32_MAX},          {"4294967362", INT32_MAX},
               {"2147483648", INT32_MAX},          {"9223372036854775808", INT32_MAX},
               {"99999999999999999999999", INT32_MAX}, {"-2147483649", INT32_MIN},
               {"-9223372036854775809", INT32_MIN}, {"2147483647", INT32_MAX},
               {"-2147483648", INT32_MIN},          {"-1", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string line = std::string(c.text) + ",5\n";
    int32_t a = 0, b = 0, x = 0, y = 0;
    EXPECT_EQ(widgetry::CFieldReader(line.c_str()).Int(a).Int(b).Stored(), 2);
    EXPECT_EQ(a, c.want);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(widgetry::vsscanf(line.c_str(), "%d,%i\n", &x, &y), 2);
    EXPECT_EQ(x, c.want);
  }
  uint32_t u = 0;
  EXPECT_EQ(widgetry::vsscanf("4294967297\n", "%u\n", &u), 1);
  EXPECT_EQ(u, UINT32_MAX);
}

TEST(FieldReader, StopsAndStoresAsTheScannerOnRecordShapes) {
  // Fields of the prism line "%d,%d,%d,%d,%g,%g,%g,%d": targets start at -9 and -9.5.
  struct Case {
    const char* line;
    int stored;
    int lastInt;         // the eighth field
    double firstReal;    // the fifth field
  };
  const Case cases[] = {
      {"0,0,1,102,-1.000000,-1.000000,-1.000000,0\n", 8, 0, -1.0},
      {"0,0,1,102,-1.000000,-1.000000,-1.000000\n", 7, -9, -1.0},  // a field short
      {"0,0,1,102,,-1.000000,-1.000000,3\n", 7, 3, -9.5},          // an empty field keeps its target
      {"0,0,1,102,x,-1,-1,3\n", 7, 3, -9.5},                       // not a number: passed over
      {"0,0,1,102,2.5x,-1,-1,3\n", 5, -9, 2.5},                    // a number cut short stops the reading
      {"0,0;1,102,2.5,-1,-1,3\n", 2, -9, -9.5},                    // a stray separator stops it
      {"", 0, -9, -9.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int i[5] = {-9, -9, -9, -9, -9};
    double d[3] = {-9.5, -9.5, -9.5};
    const int stored =
        widgetry::CFieldReader(c.line).Int(i[0]).Int(i[1]).Int(i[2]).Int(i[3]).Real(d[0]).Real(d[1]).Real(d[2]).Int(i[4]).Stored();
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(i[4], c.lastInt);
    EXPECT_EQ(d[0], c.firstReal);
  }
  int n = -9;
  EXPECT_EQ(widgetry::CFieldReader(nullptr).Int(n).Stored(), 0);
  EXPECT_EQ(n, -9);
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
