// Archive records of the float value types: exact byte images (little-endian IEEE floats, a 32-bit count
// for a region), reading them back, and a region record whose count the data cannot hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "widgetry/fpoint.h"
#include "widgetry/fregion.h"
#include "widgetry/fshape.h"
#include "widgetry/fshoot.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A scratch file for one test, removed afterwards.
class FloatRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/widgetry_float_records_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
  }
  void TearDown() override { std::remove(path_.c_str()); }

  // Stores through an archive and returns the bytes written.
  Bytes Store(const std::function<void(CArchive&)>& write) {
    {
      CFile file(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
      EXPECT_TRUE(file.IsOpen());
      CArchive ar(&file, CArchive::store);
      write(ar);
      EXPECT_FALSE(ar.HasError());
      ar.Close();
    }
    Bytes bytes;
    if (FILE* f = std::fopen(path_.c_str(), "rb")) {
      int ch;
      while ((ch = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(ch));
      std::fclose(f);
    }
    return bytes;
  }

  // Writes the bytes to the file and reads them back through a loading archive; returns its error state.
  bool Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    if (FILE* f = std::fopen(path_.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    CFile file(path_.c_str(), CFile::modeRead);
    EXPECT_TRUE(file.IsOpen());
    CArchive ar(&file, CArchive::load);
    read(ar);
    return ar.HasError();
  }

  std::string path_;
};

// Little-endian bytes of IEEE single-precision values and 32-bit integers, spelled out.
const Bytes kOne = {0x00, 0x00, 0x80, 0x3F};       // 1.0f
const Bytes kMinusTwo = {0x00, 0x00, 0x00, 0xC0};  // -2.0f
const Bytes kHalf = {0x00, 0x00, 0x00, 0x3F};      // 0.5f
const Bytes kZero = {0x00, 0x00, 0x00, 0x00};
const Bytes kThree = {0x00, 0x00, 0x40, 0x40};     // 3.0f
const Bytes kCountTwo = {0x02, 0x00, 0x00, 0x00};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(FloatRecords, ByteImages) {
  CFPoint point(1.0f, -2.0f, 0.5f);
  EXPECT_EQ(Store([&](CArchive& ar) { point.Serialize(ar); }), Cat({kOne, kMinusTwo, kHalf}));

  CFShape shape(CFPoint(1, -2, 0), 3.0f, 0.5f, -2.0f);
  EXPECT_EQ(Store([&](CArchive& ar) { shape.Serialize(ar); }), Cat({kOne, kMinusTwo, kZero, kThree, kHalf, kMinusTwo}));

  CFShoot shoot(1.0f, 3.0f, 0.5f);
  shoot.z = -2.0f;
  EXPECT_EQ(Store([&](CArchive& ar) { shoot.Serialize(ar); }), Cat({kOne, kThree, kMinusTwo, kHalf}));

  CFRegion region;
  region.Add(shoot);
  region.Add(CFShoot(0.5f, 1.0f, 0.0f));
  EXPECT_EQ(Store([&](CArchive& ar) { region.Serialize(ar); }),
            Cat({kCountTwo, kOne, kThree, kMinusTwo, kHalf, kHalf, kOne, kZero, kZero}));

  CFRegion empty;
  EXPECT_EQ(Store([&](CArchive& ar) { empty.Serialize(ar); }), kZero);
}

TEST_F(FloatRecords, ReadBack) {
  CFPoint point;
  EXPECT_FALSE(Load(Cat({kOne, kMinusTwo, kHalf}), [&](CArchive& ar) { point.Serialize(ar); }));
  EXPECT_EQ(point.x, 1.0f);
  EXPECT_EQ(point.y, -2.0f);
  EXPECT_EQ(point.z, 0.5f);

  CFShape shape;
  EXPECT_FALSE(Load(Cat({kOne, kMinusTwo, kZero, kThree, kHalf, kMinusTwo}), [&](CArchive& ar) { shape.Serialize(ar); }));
  EXPECT_EQ(shape.r, 3.0f);
  EXPECT_EQ(shape.a, 0.5f);
  EXPECT_EQ(shape.b, -2.0f);

  // A region read over a longer one takes the record's count.
  CFRegion region;
  for (int i = 0; i < 5; ++i) region.Add(CFShoot(9.0f, 9.0f, 9.0f));
  EXPECT_FALSE(Load(Cat({kCountTwo, kOne, kThree, kMinusTwo, kHalf, kHalf, kOne, kZero, kZero}),
                    [&](CArchive& ar) { region.Serialize(ar); }));
  ASSERT_EQ(region.GetSize(), 2);
  EXPECT_EQ(region[0].z, -2.0f);
  EXPECT_EQ(region[0].c, 0.5f);
  EXPECT_EQ(region[1].x, 0.5f);

  // Two regions one after the other in one archive.
  const Bytes two = Store([&](CArchive& ar) {
    region.Serialize(ar);
    region.Serialize(ar);
  });
  CFRegion first, second;
  EXPECT_FALSE(Load(two, [&](CArchive& ar) {
    first.Serialize(ar);
    second.Serialize(ar);
  }));
  EXPECT_EQ(second.GetSize(), 2);
  EXPECT_EQ(second[1].y, 1.0f);
}

TEST_F(FloatRecords, DamagedRegionRecords) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"truncated after the count", Cat({kCountTwo, kOne, kThree})},
      {"negative count", Cat({{0xFF, 0xFF, 0xFF, 0xFF}, kOne, kOne, kOne, kOne})},
      {"count far beyond the data", Cat({{0xFF, 0xFF, 0xFF, 0x7F}, kOne, kOne, kOne, kOne})},
      {"no count at all", Bytes{0x02, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFRegion region;
    region.Add(CFShoot(1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(Load(c.bytes, [&](CArchive& ar) { region.Serialize(ar); }));  // reported as an error
    EXPECT_EQ(region.GetSize(), 0);  // and nothing sized from the damaged count
  }
}

}  // namespace
