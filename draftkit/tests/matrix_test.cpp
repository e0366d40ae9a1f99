// Elements, sizes, the binary file form, refusals, products and the printout of the dense matrix kit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "draftkit/view/matrix.h"

namespace {

// The message of the CITE_Exception that f throws ("" when it throws none).
template <typename F>
std::string Thrown(F f) {
  // A return value of "" can only mean that f did not throw, because an exception built with an
  // empty message reports "__UNKNOWN__" instead.
  try {
    f();
  } catch (const CITE_Exception& thrown) {
    const CITE_Exception e(thrown);  // a copy keeps all four fields
    EXPECT_EQ(e.GetCode(), -1);
    EXPECT_NE(std::string(e.GetFileName()).find("matrix"), std::string::npos);
    return std::string(static_cast<const char*>(e.GetExceptionMessage()));
  }
  return "";
}

// Each element spells out its own position, so m(2, 3) is 23 and a shifted or swapped index shows
// up as a wrong value. This stays unambiguous while columns are below 10.
CMatrix Counting(int rows, int columns) {
  CMatrix m(rows, columns);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j) m(i, j) = i * 10 + j;
  return m;
}

// A file holding the raw bytes given.
FILE* FileOf(const std::string& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Without going back to the start, the next read would begin at the end of the data. The caller
  // must close f, which also deletes the temporary file.
  std::rewind(f);
  return f;
}

// Builds the eight-byte header, rows then columns, lowest byte first on any host. The unsigned
// cast keeps the shifts well defined for negative counts: 10001 (0x2711) starts with bytes 11 27
// in hex, and -1 gives four FF bytes.
std::string Counts(int32_t rows, int32_t columns) {
  std::string s(8, '\0');
  for (int k = 0; k < 4; ++k) {
    s[k] = static_cast<char>((static_cast<uint32_t>(rows) >> (8 * k)) & 0xFF);
    s[4 + k] = static_cast<char>((static_cast<uint32_t>(columns) >> (8 * k)) & 0xFF);
  }
  return s;
}

TEST(Matrix, ElementsAndRangeChecks) {
  CMatrix m(2, 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(m(i, j), 0.0);
  m(2, 3) = 7.5;
  double* row = nullptr;
  // GetRow allocates the array and the caller must release it with delete[]. The array counts from
  // 0 although the matrix counts from 1, so column 3 is row[2].
  m.GetRow(2, row);
  EXPECT_EQ(row[2], 7.5);
  delete[] row;
  for (auto ij : {std::make_pair(0, 1), std::make_pair(3, 1), std::make_pair(1, 0), std::make_pair(1, 4)})
    EXPECT_EQ(Thrown([&] { m(ij.first, ij.second); }), "数组下标越界！");
  CMatrix empty;
  EXPECT_EQ(Thrown([&] { empty(1, 1); }), "数组下标越界！");
  EXPECT_EQ(CITE_Exception("f.cpp", 1, CString("")).GetExceptionMessage(), CString("__UNKNOWN__"));
  const CITE_Exception longName(std::string(400, 'a').c_str(), 3, CString("x"));
  EXPECT_EQ(std::string(longName.GetFileName()).size(), 260u);
}

TEST(Matrix, ResizingKeepsElements) {
  CMatrix m = Counting(2, 2);
  m.RowExtend(1, 5.0);
  m.ColExtend(2, -1.0);
  ASSERT_EQ(m.GetNumRow(), 3);
  ASSERT_EQ(m.GetNumCol(), 4);
  EXPECT_EQ(m(1, 1), 11);
  EXPECT_EQ(m(2, 2), 22);
  EXPECT_EQ(m(3, 2), 5.0);
  EXPECT_EQ(m(1, 4), -1.0);
  m.DeleteRow(1);
  EXPECT_EQ(m.GetNumRow(), 2);
  EXPECT_EQ(m(1, 1), 21);
  // Rows outside the matrix are refused, and the matrix stays as it was.
  EXPECT_EQ(Thrown([&] { m.DeleteRow(3); }), "数组下标越界！");
  EXPECT_EQ(Thrown([&] { m.DeleteRow(0); }), "数组下标越界！");
  double* row = nullptr;
  EXPECT_EQ(Thrown([&] { m.GetRow(5, row); }), "数组下标越界！");
  // The refused call allocated nothing, so there is no array to release here.
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(m.GetNumRow(), 2);

  CMatrix copy(m);
  copy(1, 1) = 99;
  EXPECT_EQ(m(1, 1), 21);
  m.ReDimension(0, 5);
  EXPECT_EQ(Thrown([&] { m(1, 1); }), "数组下标越界！");
}

TEST(Matrix, BinaryFileReadByPython) {
  CMatrix m = Counting(2, 3);
  // A power of two is stored exactly, so the script can compare with == after the round trip.
  m(1, 1) = -0.125;
  const std::string path = ::testing::TempDir() + "/matrix_test.bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  m.Write_Binary(f);
  std::fclose(f);
  // The format means two 4-byte integers and six doubles, little-endian and unpadded: 8 + 48 = 56
  // bytes, with elements row by row. A failed assert gives a nonzero exit status.
  const std::string cmd = "/usr/bin/python3 -c \"import struct,sys;d=open('" + path +
                          "','rb').read();assert len(d)==56,len(d);v=struct.unpack('<2i6d',d);"
                          "assert v==(2,3,-0.125,12,13,21,22,23),v\"";
  EXPECT_EQ(std::system(cmd.c_str()), 0);

  f = std::fopen(path.c_str(), "rb");
  CMatrix back;
  back.Read_Binary(f);
  std::fclose(f);
  ASSERT_EQ(back.GetNumRow(), 2);
  ASSERT_EQ(back.GetNumCol(), 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(back(i, j), m(i, j));

  // Two matrices one after the other in one file.
  f = std::tmpfile();
  m.Write_Binary(f);
  Counting(1, 2).Write_Binary(f);
  std::rewind(f);
  back.Read_Binary(f);
  back.Read_Binary(f);
  std::fclose(f);
  // Both matrices hold 12 at (1, 2), so the column count is what proves that the second read
  // continued after the first matrix and replaced it.
  EXPECT_EQ(back.GetNumCol(), 2);
  EXPECT_EQ(back(1, 2), 12);
}

TEST(Matrix, BinaryFileRefusals) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::string eightZeros(8, '\0');
  // Each count is checked by itself: -2 times -3 is a plausible 6, yet it is refused. Bad counts
  // are reported before missing data, as the first four cases have no elements at all.
  const Case cases[] = {
      {Counts(10001, 0), "错误行列数"},
      {Counts(-1, 2), "错误行列数"},
      {Counts(-2, -3), "错误行列数"},
      {Counts(1, 2000000000), "错误行列数"},
      {Counts(2, 1) + eightZeros, "矩阵文件不完整"},  // one double of two
      {Counts(1, 1), "矩阵文件不完整"},
      {std::string("\x01\x00", 2), "矩阵文件不完整"},
  };
  for (const Case& c : cases) {
    FILE* f = FileOf(c.bytes);
    // Starting with a filled matrix shows that a refused read leaves it 0 by 0 instead of keeping
    // the old elements.
    CMatrix m = Counting(2, 2);
    EXPECT_EQ(Thrown([&] { m.Read_Binary(f); }), c.message);
    EXPECT_EQ(m.GetNumRow(), 0);
    EXPECT_EQ(m.GetNumCol(), 0);
    std::fclose(f);
  }
  FILE* f = FileOf(Counts(100, 200) + std::string(100 * 200 * 8, '\0'));
  CMatrix m;
  m.Read_Binary(f);
  std::fclose(f);
  EXPECT_EQ(m.GetNumRow(), 100);
  EXPECT_EQ(m.GetNumCol(), 200);
}

TEST(Matrix, ProductsAndVectors) {
  CMatrix a = Counting(2, 3), b = Counting(3, 4);
  CMatrix p = a * b;
  ASSERT_EQ(p.GetNumRow(), 2);
  ASSERT_EQ(p.GetNumCol(), 4);
  // Row 2 of a times column 4 of b: 294 + 528 + 782 = 1604.
  EXPECT_EQ(p(2, 4), 21 * 14 + 22 * 24 + 23 * 34);
  CMatrix fewer = Counting(2, 4), more = Counting(4, 2);
  EXPECT_EQ(Thrown([&] { a * fewer; }), "数组下标越界！");
  EXPECT_EQ(Thrown([&] { a * more; }), "数组下标越界！");  // no row of b left out silently

  CVector row = GetVectorByRow(a, 2);
  EXPECT_EQ(row.GetLength(), 3);
  EXPECT_EQ(row[3], 23);
  EXPECT_EQ(Thrown([&] { GetVectorByRow(a, 3); }), "取向量时下裱越界");
  MatrixAppendRow(a, row);
  EXPECT_EQ(a.GetNumRow(), 3);
  EXPECT_EQ(a(3, 1), 21);
  CVector shortRow(2);
  EXPECT_EQ(Thrown([&] { MatrixAppendRow(a, shortRow); }), "MatrixAppendRow()列数错误！");
  EXPECT_EQ(a.GetNumRow(), 3);
  CMatrix empty;
  // An empty matrix takes its column count from the first row appended, so the length check does
  // not apply.
  MatrixAppendRow(empty, shortRow);
  EXPECT_EQ(empty.GetNumCol(), 2);

  EXPECT_EQ(Thrown([&] { SetVector(a, shortRow, 1); }), "SetVector列数错误！");
  EXPECT_EQ(Thrown([&] { SetVector(a, row, 4); }), "SetVector行号错误！");
  CArray<float, float> floats;
  floats.Add(1.5f);
  floats.Add(2.5f);
  floats.Add(3.5f);
  SetVector(a, floats, 1);
  EXPECT_EQ(a(1, 3), 3.5);
  EXPECT_EQ(ConvertFromFloatArray(floats)[2], 2.5);

  CMatrix column = Counting(3, 1), square = Counting(2, 2);
  EXPECT_EQ(ToVector(column).GetLength(), 3);
  // A matrix that is neither a single row nor a single column gives an empty vector, not an
  // exception.
  EXPECT_EQ(ToVector(square).GetLength(), 0);
  CMatrix back = ToColVectot(row);
  EXPECT_EQ(back.GetNumRow(), 3);
  EXPECT_EQ(back.GetNumCol(), 1);

  CVector small(2);
  small[1] = 0.00001;
  EXPECT_EQ(IsZeroVector(small), 1);
  // The tolerance lies between 0.00001 and 0.0001 and applies to the magnitude, so a negative
  // element counts too.
  small[2] = -0.0001;
  EXPECT_EQ(IsZeroVector(small), 0);
}

TEST(Matrix, DisplayText) {
  CMatrix m(2, 2);
  m(1, 1) = 3.14159;
  m(2, 2) = -12.5;
  FILE* f = std::tmpfile();
  m.Display(f);
  // Without an argument the text must not go to f, or the comparison below would find four lines.
  m.Display();
  std::rewind(f);
  char buf[256] = {};
  const size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n),
            "       3.14        0.00 \n"
            "       0.00      -12.50 \n");
}

}  // namespace
