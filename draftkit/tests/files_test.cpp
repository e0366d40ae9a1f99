// Paths, file tests and deletions in a GBK-named work folder, the array helpers and the float-array record
// (round trip, "0,", truncated and over-counted records).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "draftkit/shared/array_utils.h"
#include "draftkit/shared/file_utils.h"
#include "platform/core/encoding.h"
#include "temp_work_folder.h"

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, and the
// checks that follow see its full content. Names go in native form, from work.Native().
void Touch(const std::string& native, const std::string& content = "x") { std::ofstream(native) << content; }

TEST(Paths, SlashesQuotesAndSplitting) {
  CTempWorkFolder work;
  EXPECT_STREQ(IncludeTrailingSlash("/tmp/a"), "/tmp/a/");
  EXPECT_STREQ(IncludeTrailingSlash("/tmp/a/"), "/tmp/a/");
  // An empty folder gives the root "/", not an empty string.
  EXPECT_STREQ(IncludeTrailingSlash(""), "/");
  EXPECT_STREQ(ExtractWorkPath("\"/a b/c\""), "/a b/c");
  // A quote at either end is stripped on its own; no matching pair is needed.
  EXPECT_STREQ(ExtractWorkPath("\"/a b/c"), "/a b/c");
  EXPECT_STREQ(ExtractWorkPath("/a b/c\""), "/a b/c");
  EXPECT_STREQ(ExtractWorkPath(""), "");
  CString folder, name;
  // Both outputs are overwritten by the next call, so one pair of strings serves all the cases.
  // The folder comes back without its closing separator.
  SplitPathName("/data/图纸/plan.dxf", folder, name);
  EXPECT_STREQ(folder, "/data/图纸");
  EXPECT_STREQ(name, "plan.dxf");
  SplitPathName("C:\\Temp\\a.txt", folder, name);  // Windows separators read as '/'
  EXPECT_STREQ(folder, "C:/Temp");
  EXPECT_STREQ(name, "a.txt");
  SplitPathName("\x81\x5Cx.txt", folder, name);  // a GBK character ending in the byte 0x5C: no separator
  EXPECT_STREQ(name, "\x81\x5Cx.txt");
  SplitPathName("plan.dxf", folder, name);
  // A bare name gets the work folder. Gbk() ends in a slash, which is cut off here because split
  // folders carry none.
  EXPECT_STREQ(folder, work.Gbk().Left(work.Gbk().GetLength() - 1));
  EXPECT_STREQ(name, "plan.dxf");
  const CString module = GetModulePath();
  EXPECT_FALSE(module.IsEmpty());
  EXPECT_NE(module[module.GetLength() - 1], '/');
}

TEST(Files, ExistenceDeletionAndTimes) {
  CTempWorkFolder work;
  char cwd[4096];
  // Taken before any file call, for the comparison after DeleteFiles.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  Touch(work.Native("钻孔.txt"));
  Touch(work.Native("a.log"));
  Touch(work.Native("b.log"));
  // A folder whose name fits the pattern "*.log", so the deletion below must tell files from
  // folders.
  std::filesystem::create_directories(work.Native("子目录.log"));
  // With flag 0 a bare name is looked up in the work folder; with flag 1 the path is used as it
  // stands.
  EXPECT_EQ(FileExists("钻孔.txt", 0), 1);
  EXPECT_EQ(FileExists(work.Gbk() + "钻孔.txt", 1), 1);
  EXPECT_EQ(FileExists("钻孔.txt", 1), 0);  // not relative to the current directory
  EXPECT_EQ(FileExists("missing.txt", 0), 0);
  EXPECT_EQ(FileExists("子目录.log", 0), 0);  // a folder is no file
  EXPECT_EQ(FolderExists("子目录.log", 0), 1);
  EXPECT_EQ(FolderExists(work.Gbk(), 1), 1);
  EXPECT_EQ(FolderExists("钻孔.txt", 0), 0);
  EXPECT_EQ(IsFileOpen("钻孔.txt", 0), 0);
  DeleteFiles("*.log");
  EXPECT_EQ(FileExists("a.log", 0), 0);
  EXPECT_EQ(FileExists("b.log", 0), 0);
  EXPECT_EQ(FolderExists("子目录.log", 0), 1);  // folders stay
  EXPECT_EQ(FileExists("钻孔.txt", 0), 1);
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, cwd);  // nothing changed the current directory

  const CTime t = GetFileWriteTime(work.Gbk() + "钻孔.txt");
  // The lower bound rules out a zero or barely set time, the upper one a time in the future.
  EXPECT_GT(t.GetTime(), 1000000000);
  EXPECT_LE(t.GetTime(), CTime::GetCurrentTime().GetTime());
  EXPECT_EQ(GetFileWriteTime(work.Gbk() + "missing.txt"), CTime());  // zero time, not "now"

  FILE* f = platform::FopenGbk(work.Gbk() + "pad.bin", "wb");
  // Two bytes put the position at 2. Target 5 then writes 5 - 2 = 3 fill characters, and target 3
  // is refused without writing, which leaves "ab###".
  std::fputs("ab", f);
  EXPECT_EQ(MoveFilePointer(f, 2, '#'), 1);  // already there: nothing written
  EXPECT_EQ(MoveFilePointer(f, 5, '#'), 1);
  EXPECT_EQ(MoveFilePointer(f, 3, '#'), 0);  // beyond the target
  // Closing flushes the stdio buffer; the stream below would otherwise miss the padding.
  std::fclose(f);
  std::ifstream in(work.Native("pad.bin"));
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "ab###");
}

TEST(Arrays, CopySortAndInsert) {
  CArray<float, float> a, b;
  ResetFloatArray(a, 3, 2.5f);
  ASSERT_EQ(a.GetSize(), 3);
  // The old element shows that the copy replaces the content: the size becomes 3, not 4.
  b.Add(9);
  CopyFloatArray(b, a);
  EXPECT_EQ(b.GetSize(), 3);
  EXPECT_EQ(b[2], 2.5f);
  CArray<BYTE, BYTE> bytes, copy;
  bytes.Add(1);
  bytes.Add(255);
  CopyByteArray(copy, bytes);
  EXPECT_EQ(copy[1], 255);

  struct Case {
    float value;
    std::vector<float> expected;
  };
  // A value less than 5 away from an existing entry is dropped: 102 is 2 from 100 and 204.9 is 4.9
  // from 200, while 205 is exactly 5 away and goes in. Values that are kept land in ascending
  // order, at either end too.
  const Case cases[] = {{102, {0, 100, 200}}, {150, {0, 100, 150, 200}}, {-10, {-10, 0, 100, 200}},
                        {300, {0, 100, 200, 300}}, {204.9f, {0, 100, 200}}, {205, {0, 100, 200, 205}}};
  for (const Case& c : cases) {
    CArray<float, float> s;
    s.Add(0);
    s.Add(100);
    s.Add(200);
    Add_Into_Array(s, c.value);
    std::vector<float> got;
    for (int i = 0; i < s.GetSize(); ++i) got.push_back(s[i]);
    EXPECT_EQ(got, c.expected) << c.value;
  }
  CArray<float, float> empty;
  Add_Into_Array(empty, 7);
  EXPECT_EQ(empty.GetSize(), 1);

  CArray<CFPoint, CFPoint&> pts;
  // The x order is the reverse of the y order, so the second sort has to turn the array round:
  // (1,3), (2,2), (3,1) becomes (3,1), (2,2), (1,3).
  CFPoint p1(3, 1, 0), p2(1, 3, 0), p3(2, 2, 0);
  pts.Add(p1);
  pts.Add(p2);
  pts.Add(p3);
  SortFloatPointArray(pts, 'X');
  EXPECT_EQ(pts[0].x, 1);
  EXPECT_EQ(pts[2].x, 3);
  SortFloatPointArray(pts, 'q');  // any other letter sorts by y
  EXPECT_EQ(pts[0].y, 1);
  EXPECT_EQ(pts[2].y, 3);
}

// Rewinds first, since callers have just written, and leaves the position at the end, so they must
// rewind before reading records. The int keeps EOF apart from the byte 0xFF.
std::string ReadAll(FILE* f) {
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

TEST(FloatRecords, WriteAndReadBack) {
  CArray<float, float> values;
  values.Add(1);
  values.Add(2);
  values.Add(3);
  FILE* f = std::tmpfile();
  // The third argument adds a separator after the last value and the fifth ends the line. The
  // empty array is written with neither, hence the separate '\n' after it.
  WriteFloatArray(values, f, 0, ',', 1);
  WriteFloatArray(CArray<float, float>(), f, 0, ',', 0);
  std::fputc('\n', f);
  WriteFloatArray(values, f, 1, ',', 1);
  EXPECT_EQ(ReadAll(f), "3,1.00000,2.00000,3.00000\n0,\n3,1.00000,2.00000,3.00000,\n");
  std::rewind(f);
  CArray<float, float> back;
  EXPECT_EQ(ReadFloatArray(back, f, ','), 3);
  EXPECT_EQ(back[2], 3.0f);
  // The record "0," empties the array, which still held three values.
  EXPECT_EQ(ReadFloatArray(back, f, ','), 0);
  EXPECT_EQ(back.GetSize(), 0);
  EXPECT_EQ(ReadFloatArray(back, f, ','), 3);  // the trailing separator does not spill into the next read
  EXPECT_EQ(ReadFloatArray(back, f, ','), 0);  // end of the file
  std::fclose(f);
}

TEST(FloatRecords, DamagedRecords) {
  struct Case {
    const char* what;
    std::string bytes;
    int first;
    std::vector<float> values;
    int second;  // the next record's count
  };
  // Two reads per case: the second count shows where the first one stopped. In "5,1,2\n2,7,8\n"
  // the count promises 5 values but the line ends after 2, so the next read starts cleanly at
  // "2,7,8". A negative count gives no values and its line is skipped, so "1,4" is read next.
  const Case cases[] = {
      {"truncated at the end of the file", "4,1.5,2.5", 2, {1.5f, 2.5f}, 0},
      {"over-counted: stops at its line", "5,1,2\n2,7,8\n", 2, {1, 2}, 2},
      {"huge count", "2000000000,9\n", 1, {9}, 0},
      {"negative count", "-3,1,2\n1,4\n", 0, {}, 1},
      {"empty values read as 0", "3,,5,,\n", 3, {0, 5, 0}, 0},
      {"no count", "abc,1\n", 0, {}, 0},
      {"Windows line ends", "2,1,2\r\n1,3\r\n", 2, {1, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FILE* f = std::tmpfile();
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::rewind(f);
    CArray<float, float> a;
    EXPECT_EQ(ReadFloatArray(a, f, ','), c.first);
    // Copied out before the second read, which reuses the array.
    std::vector<float> got;
    for (int i = 0; i < a.GetSize(); ++i) got.push_back(a[i]);
    EXPECT_EQ(got, c.values);
    EXPECT_EQ(ReadFloatArray(a, f, ','), c.second);
    std::fclose(f);
  }
  CArray<float, float> a;
  EXPECT_EQ(ReadFloatArray(a, nullptr, ','), 0);
}

TEST(FloatRecords, DemonstrationFileLiesInTheWorkFolder) {
  CTempWorkFolder work;
  // Must come first: it writes the a.txt that Test_ReadFloatArray reads.
  Test_WriteFloatArray();
  std::ifstream in(work.Native("a.txt"));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "3,1.00000,2.00000,3.00000");
  Test_ReadFloatArray();  // reads it back without complaint
}

}  // namespace
