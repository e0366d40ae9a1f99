// CDPoint: equality semantics beside CGeoVertex's, plan rotation and mirroring, stretching and the
// 24-byte archive record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "scenecore/components/dpoint.h"
#include "widgetry/geo_vertex.h"

namespace {

// Checks the double-precision point type by small tables of inputs and expected results. Equality,
// similarity and box tests answer int 0 or 1 and are compared as numbers, while computed
// coordinates go through ExpectPoint with a tiny tolerance. The transforms change a point in
// place, and the last test writes a point through an archive, inspects the raw bytes and loads it
// again.
constexpr double kPi = 3.14159265358979323846;

// The tolerance of 1e-12 absorbs the rounding of sine and cosine: a quarter turn of (1, 0) leaves
// x near 6e-17 and not at 0.
void ExpectPoint(const CDPoint& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
  EXPECT_NEAR(p.z, z, 1e-12);
}

TEST(DPoint, EqualityIsLooserThanTheKernelVertex) {
  // CDPoint compares within 0.001 (strict), CGeoVertex within 1e-5 (bound included).
  struct Row {
    const char* name;
    double dx, dy, dz;
    int dpointEqual;
    bool vertexEqual;
  } rows[] = {
      {"same point", 0, 0, 0, 1, true},
      {"within 0.001 on every axis", 0.0009, -0.0009, 0, 1, false},
      {"exactly 0.001 apart is different", 0.001, 0, 0, 0, false},
      {"exactly 0.001 apart on z", 0, 0, -0.001, 0, false},
      {"exactly 1e-5 apart", 0.00001, 0, 0, 1, true},
      {"just over 1e-5 apart", 0.000011, 0, 0, 1, false},
  };
  // Both operand orders are tried, and != must be the exact opposite of ==. The second row is
  // about 0.00127 away in a straight line yet equal, so the limit applies to each axis and not to
  // the distance.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const CDPoint a(0, 0, 0), b(r.dx, r.dy, r.dz);
    EXPECT_EQ(a == b, r.dpointEqual);
    EXPECT_EQ(a != b, 1 - r.dpointEqual);
    EXPECT_EQ(b == a, r.dpointEqual);
    EXPECT_EQ(CGeoVertex(0.0, 0.0, 0.0) == CGeoVertex(r.dx, r.dy, r.dz), r.vertexEqual);
  }
}

TEST(DPoint, SimilarAndContain) {
  const CDPoint o(1, 1, 1);
  // The offsets are 0.4 on two axes, a distance of about 0.57. The answer is still 1 for a limit
  // of 0.5, so this test is also made per axis.
  EXPECT_EQ(o.Similar(CDPoint(1.4, 0.6, 1.0), 0.5), 1);
  EXPECT_EQ(o.Similar(CDPoint(1.5, 1.0, 1.0), 0.5), 0);  // strict
  EXPECT_EQ(o.HitTest(CDPoint(1.4, 0.6, 1.0), 0.5), 1);

  // The two corners are deliberately unordered: x falls from 2 to 0 while y and z rise from 0 to
  // 1. Contain has to sort them per axis, and points on the boundary count as inside.
  const CDPoint a(2, 0, 0), b(0, 1, 1);
  struct Row {
    CDPoint p;
    int in;
  } rows[] = {{{2, 1, 1}, 1}, {{0, 0, 0}, 1}, {{1, 0.5, 0.5}, 1}, {{2.1, 0.5, 0.5}, 0}, {{1, 0.5, -0.1}, 0}};
  for (const Row& r : rows) EXPECT_EQ(r.p.Contain(a, b), r.in) << r.p.x << "," << r.p.y << "," << r.p.z;
}

TEST(DPoint, ArithmeticAndDistance) {
  CDPoint p(1, 2, 3);
  EXPECT_DOUBLE_EQ(p.Distance(CDPoint(4, 6, 3)), 5.0);
  ExpectPoint(p + CDPoint(1, 1, 1), 2, 3, 4);
  ExpectPoint(p - CDPoint(1, 1, 1), 0, 1, 2);
  // From here on `p` itself changes, so the expectations below build on each other.
  p += CDPoint(1, 0, 0);
  ExpectPoint(p, 2, 2, 3);
  p -= CDPoint(0, 2, 0);
  ExpectPoint(p, 2, 0, 3);
  ExpectPoint(p.Offset(CDPoint(0, 0, -3)), 2, 0, 0);
  p.SetX(7), p.SetY(8), p.SetZ(9);
  EXPECT_EQ(p.GetX() + p.GetY() + p.GetZ(), 24.0);
  ExpectPoint(CDPoint(), 0, 0, 0);
  // 0.1f widened to double differs from 0.1 by about 1.5e-9, far more than the tolerance, so the
  // expected value must be widened the same way.
  ExpectPoint(CDPoint(CFPoint(0.5f, -1.25f, 0.1f)), 0.5, -1.25, static_cast<double>(0.1f));
}

TEST(DPoint, PlanTransforms) {
  struct Row {
    const char* name;
    CDPoint p;
    std::function<void(CDPoint&)> op;
    CDPoint want;
  } rows[] = {
      {"rotate a quarter turn about the origin", {1, 0, 5}, [](CDPoint& p) { p.Rotate(CDPoint(0, 0, 0), kPi / 2); },
       {0, 1, 5}},
      // The plan distance is kept whatever the heights of point and centre.
      {"rotate about a centre at another height", {3, 1, 0}, [](CDPoint& p) { p.Rotate(CDPoint(1, 1, 9), kPi); },
       {-1, 1, 0}},
      {"mirror in the x axis", {1, 1, 0}, [](CDPoint& p) { p.Mirror(CDPoint(0, 0, 0), CDPoint(1, 0, 0)); },
       {1, -1, 0}},
      {"mirror in the diagonal", {2, 0, 4}, [](CDPoint& p) { p.Mirror(CDPoint(0, 0, 0), CDPoint(1, 1, 7)); },
       {0, 2, 4}},
      {"stretch about a base", {2, 2, 2}, [](CDPoint& p) { p.Stretch(CDPoint(1, 1, 1), 3); }, {4, 4, 4}},
  };
  // The row is taken by non-const reference because the operation rewrites its point. For the
  // stretch, each coordinate becomes 1 + 3 * (2 - 1) = 4, heights included.
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.op(r.p);
    ExpectPoint(r.p, r.want.x, r.want.y, r.want.z);
  }
}

TEST(DPoint, ArchiveRecordIsThreeLittleEndianDoubles) {
  const std::string path = ::testing::TempDir() + "dpoint_archive.bin";
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_TRUE(f.IsOpen());
    CArchive ar(&f, CArchive::store);
    CDPoint(1.5, -2.0, 1e10).Serialize(ar);
    // Closing the archive flushes its buffer into the file while the file is still open; the end
    // of the block then closes the file before it is read back.
    ar.Close();
  }
  std::vector<unsigned char> bytes;
  {
    // The bytes are read with plain stdio, so the layout is checked independently of the archive's
    // own load code.
    FILE* raw = std::fopen(path.c_str(), "rb");
    ASSERT_NE(raw, nullptr);
    for (int c; (c = std::fgetc(raw)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(raw);
  }
  const std::vector<unsigned char> want = {
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // 1.5
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  // -2
      0x00, 0x00, 0x00, 0x20, 0x5F, 0xA0, 0x02, 0x42,  // 1e10
  };
  EXPECT_EQ(bytes, want);

  // Starting from (9, 9, 9) shows up a load that leaves a coordinate untouched.
  CDPoint back(9, 9, 9);
  {
    CFile f(path.c_str(), CFile::modeRead);
    ASSERT_TRUE(f.IsOpen());
    CArchive ar(&f, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_EQ(back.x, 1.5);
  EXPECT_EQ(back.y, -2.0);
  EXPECT_EQ(back.z, 1e10);
  std::remove(path.c_str());
}

}  // namespace
