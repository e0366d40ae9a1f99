// CFile and CArchive: exact byte images, reading back, truncated and damaged data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/encoding.h"
#include "temp_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Stream-buffer iterators copy raw bytes, so zeros and whitespace are kept. A file that can't be
// opened gives an empty vector, which the tests then see as a size or content mismatch.
Bytes ReadBytes(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes through the standard library instead of CFile, so the damaged images don't depend on the
// classes under test. Any earlier content is replaced, which lets a loop reuse one file name.
void WriteBytes(const std::string& nativePath, const Bytes& bytes) {
  std::ofstream out(nativePath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// GoogleTest builds a new fixture object for each test, so each test has its own m_folder and file
// names need to be distinct only within a test.
class ArchiveTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return m_folder.File(name); }

  CTempFolder m_folder;
};

TEST_F(ArchiveTest, NumbersAreLittleEndianWithMfcSizes) {
  const std::string path = PathOf("numbers.bin");
  {
    // The file is declared before the archive and so is destroyed after it. The inner scope ends
    // before the file is read back below.
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    CArchive ar(&file, CArchive::store);
    EXPECT_TRUE(ar.IsStoring());
    // The casts pick the overload and with it the number of bytes written: 1, 2, 2, 4, 4, 4, 4, 4,
    // 8 and 1, together 34.
    ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<short>(-2) << 1
       << static_cast<LONG>(-1) << static_cast<DWORD>(0xA1B2C3D4u) << static_cast<UINT>(5) << 1.5f << -2.0 << 'z';
    // Closing first means the error check also covers bytes that were still buffered.
    ar.Close();
    EXPECT_FALSE(ar.HasError());
  }
  // Each value has its low byte first: 0x1234 becomes 34 12, and the short -2, which is 0xFFFE,
  // becomes FE FF.
  const Bytes want = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                      0xD4, 0xC3, 0xB2, 0xA1, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F,  // 1.5f
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,                          // -2.0
                      'z'};
  EXPECT_EQ(ReadBytes(path), want);

  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  CArchive ar(&file, CArchive::load);
  EXPECT_TRUE(ar.IsLoading());
  BYTE b;
  WORD w;
  short s;
  int i;
  LONG l;
  DWORD d;
  UINT u;
  float f;
  double x;
  char c;
  // The data carries no type marks, so the variables must have the same types, in the same order,
  // as the values stored above.
  ar >> b >> w >> s >> i >> l >> d >> u >> f >> x >> c;
  EXPECT_FALSE(ar.HasError());
  // Nothing may be left after the last value; a read that took too few bytes would show up here.
  EXPECT_TRUE(ar.IsBufferEmpty());
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(l, -1);
  EXPECT_EQ(d, 0xA1B2C3D4u);
  EXPECT_EQ(u, 5u);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(x, -2.0);
  EXPECT_EQ(c, 'z');
}

TEST_F(ArchiveTest, StringLengthPrefixes) {
  struct Case {
    int length;
    Bytes prefix;
  };
  // The lengths sit on both sides of each change of prefix. Up to 254 the length is one byte; from
  // 255 to 0xFFFD it is FF and a WORD; from 0xFFFE on it is FF, FF FF and a DWORD. For example
  // 70000 is 0x00011170, stored as 70 11 01 00.
  const Case cases[] = {
      {0, {0x00}},
      {3, {0x03}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},  // 0xFFFE as a WORD would mark a wide string
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string path = PathOf("string.bin");
    CString text('x', c.length);
    // The length counts bytes, so this two-byte character takes two of them. The test on the
    // length keeps SetAt inside the string for the empty case.
    if (c.length >= 2) text.SetAt(0, '\xB1'), text.SetAt(1, '\xED');  // GBK bytes pass unchanged
    {
      CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      CArchive ar(&file, CArchive::store);
      ar << text;
    }  // the archive flushes when it goes
    const Bytes bytes = ReadBytes(path);
    // This must stop the test on a mismatch, because the next line slices off the prefix and needs
    // at least that many bytes.
    ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);

    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    // The old text must be replaced, which matters most for length 0, where a load that did
    // nothing would otherwise pass.
    CString back("old");
    ar >> back;
    EXPECT_FALSE(ar.HasError());
    EXPECT_EQ(back, text);
  }
}

TEST_F(ArchiveTest, TruncatedDataReadsZeroesAndSetsTheError) {
  const std::string path = PathOf("short.bin");
  WriteBytes(path, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8});  // an int, then 3 bytes of a double
  CFile file(path.c_str(), CFile::modeRead);
  ASSERT_TRUE(file.IsOpen());
  CArchive ar(&file, CArchive::load);
  // The starting values differ from the expected ones, so a read that leaves its target untouched
  // is noticed.
  int i = -1;
  double x = 7.0;
  float f = 7.0f;
  ar >> i;
  EXPECT_FALSE(ar.HasError());
  ar >> x;
  EXPECT_TRUE(ar.HasError());
  EXPECT_EQ(i, 1);
  EXPECT_EQ(x, 0.0);
  ar >> f;
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(ar.HasError());  // the error stays
}

TEST_F(ArchiveTest, DamagedStringLengthsFailWithoutCrashing) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The first case promises 5 bytes and has 2. The second reaches the DWORD form with 0x7FFFFFFF
  // and has one byte of text. The third has 0xFFFE where the WORD length would be. The last has
  // one byte of a two-byte length.
  const Case cases[] = {
      {"text shorter than its length", {0x05, 'a', 'b'}},
      {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
      {"wide-string marker", {0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00}},
      {"prefix cut", {0xFF, 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf("damaged.bin");
    WriteBytes(path, c.bytes);
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CString s("old");
    ar >> s;
    EXPECT_TRUE(ar.HasError());
    EXPECT_TRUE(s.IsEmpty());
  }
}

TEST_F(ArchiveTest, WrongDirectionIsAnError) {
  const std::string path = PathOf("dir.bin");
  // The file itself is open for both directions, so the error comes from the archive having been
  // made for storing.
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  CArchive ar(&file, CArchive::store);
  int i = 3;
  ar >> i;
  EXPECT_TRUE(ar.HasError());
  EXPECT_EQ(i, 0);
}

TEST_F(ArchiveTest, FileOpenModesAndGbkNames) {
  const std::string plain = PathOf("modes.bin");
  CFile file;
  EXPECT_FALSE(file.Open(plain.c_str(), CFile::modeRead));   // missing
  EXPECT_FALSE(file.Open(plain.c_str(), CFile::modeWrite));  // missing, no modeCreate
  ASSERT_TRUE(file.Open(plain.c_str(), CFile::modeCreate | CFile::modeReadWrite));
  EXPECT_TRUE(file.Write("abcdef", 6));
  // The read takes bytes 2 and 3 and leaves the position at 4, so the X written next replaces the
  // 'e' and the length stays 6.
  EXPECT_EQ(file.Seek(2, CFile::begin), 2);
  char two[2];
  EXPECT_EQ(file.Read(two, 2), 2u);
  EXPECT_EQ(std::string(two, 2), "cd");
  EXPECT_TRUE(file.Write("X", 1));  // direction changes after a read
  EXPECT_EQ(file.GetLength(), 6u);
  EXPECT_EQ(file.SeekToEnd(), 6u);
  // The file is closed before its bytes are checked from outside, and the same object is then
  // opened again with other modes.
  file.Close();
  EXPECT_EQ(ReadBytes(plain), (Bytes{'a', 'b', 'c', 'd', 'X', 'f'}));

  ASSERT_TRUE(file.Open(plain.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  EXPECT_EQ(file.GetLength(), 6u);  // kept
  file.Close();
  ASSERT_TRUE(file.Open(plain.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(file.GetLength(), 0u);  // truncated
  file.Close();

  // A GBK name ("地层.bin", with a '\\' separator) is a UTF-8 name on disk.
  const CString gbkPath = platform::PathFromNative(m_folder.Path().c_str()) + "\\地层.bin";
  // The path goes in as GBK and GetFilePath must return it in that same form, while the existence
  // check below uses the UTF-8 name.
  ASSERT_TRUE(file.Open(gbkPath, CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(file.GetFilePath(), gbkPath);
  file.Close();
  EXPECT_TRUE(std::filesystem::exists(m_folder.File(u8"地层.bin")));
}

}  // namespace
