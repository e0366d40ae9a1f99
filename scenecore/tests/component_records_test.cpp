// Component text records: the exact text of one record per kind, a round trip per kind, and readers that
// refuse a damaged record instead of reporting success.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "scenecore/components/basic_kinds.h"

namespace {

// Tests the text form of scene components by saving objects to temporary streams, comparing the
// text, and loading it back. Saved and Loaded carry nearly all the traffic: one turns an object
// into a string, the other feeds a string to LoadData, so the tests can work on plain text. A
// record opens with two base lines shared by the kinds, followed by the lines of the kind itself.
// The exact-text tests fix the layout, the round trips fix what a reader restores, and a
// parameterized table fixes which damaged texts must answer 0.
constexpr DWORD kPointType = 1u << 24;

/// A temporary stream holding `text`, positioned at its start.
std::unique_ptr<FILE, int (*)(FILE*)> StreamOf(const std::string& text) {
  // std::tmpfile opens in binary update mode, so the bytes of `text`, including any "\r\n", reach
  // the reader unchanged. The deleter closes the stream, which also removes the file.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::tmpfile(), &std::fclose);
  std::fwrite(text.data(), 1, text.size(), f.get());
  // A stream that was just written must be repositioned before it is read; the rewind does this
  // and puts the reader at the first record.
  std::rewind(f.get());
  return f;
}

// Saves through the base reference, so the kind's own SaveData runs, then reads the stream back
// byte by byte. A failed save is reported by EXPECT and does not stop the helper, so the caller
// still gets whatever text was written.
std::string Saved(CGouJian3D& g) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::tmpfile(), &std::fclose);
  EXPECT_EQ(g.SaveData(f.get()), 1);
  std::string text;
  std::rewind(f.get());
  // `c` stays an int until it has been compared with EOF; narrowed to char first, a byte 0xFF in a
  // path could end the text early.
  for (int c; (c = std::fgetc(f.get())) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// The temporary stream lives until the end of the full expression, so it is closed only after
// LoadData has returned.
int Loaded(CGouJian3D& g, const std::string& text) { return g.LoadData(StreamOf(text).get()); }

// Base part of a point with number 1 and default values. The first line holds the calculated flag,
// the first extra, ID, number, status and two more integers; the second holds colour and alpha.
// The ID is 16777216 + 1 = 16777217.
const char kBaseLines[] = "0,0,16777217,1,0,0,0\n0.392157,0.392157,0.392157,0.300000\n";

// ID and number are set separately and nothing here checks that they agree. The tests build an ID
// as (type << 24) + number, for example (2 << 24) + 3 = 33554435 for line number 3.
void SetIdentity(CGouJian3D& g, DWORD id, DWORD no) {
  g.m_dwGouJianID = id;
  g.m_dwGouJianNO = no;
}

// ---- Exact text ---------------------------------------------------------------------------------------

TEST(ComponentRecords, PointRecordText) {
  CGjPoint3D p;
  SetIdentity(p, kPointType + 1, 1);
  p.m_Point = CDPoint(1, 2, 3);
  EXPECT_EQ(Saved(p), std::string(kBaseLines) + "1.000000,2.000000,3.000000,0.000000,0.000000,0.000000,0.000000\n");
}

TEST(ComponentRecords, RecordTextOfEachKind) {
  CGjLine3D line;
  SetIdentity(line, (2u << 24) + 3, 3);
  // The expected third line interleaves number and ID for each end: 4 with 16777216 + 4 =
  // 16777220, then 5 with 16777221. The middle point and the length follow on the same line.
  line.m_nStartNO = 4, line.m_nStartID = kPointType + 4, line.m_nEndNO = 5, line.m_nEndID = kPointType + 5;
  line.m_fMid[0] = 0.5f, line.m_fMid[1] = 1.0f, line.m_dLength = 2.5;
  line.m_byteStatus = 2, line.m_nExtra1 = -7, line.m_bCalculated = 1;
  EXPECT_EQ(Saved(line),
            "1,-7,33554435,3,2,0,0\n0.392157,0.392157,0.392157,0.300000\n"
            "4,16777220,5,16777221,0.500000,1.000000,0.000000,2.500000\n");

  CGjTri3D tri;
  SetIdentity(tri, (16u << 24) + 1, 1);
  // The comma operator keeps both assignments in the unbraced loop body; a semicolon in its place
  // would leave the second one outside the loop.
  for (int i = 0; i < 3; ++i) tri.m_nPtNO[i] = 4 + i, tri.m_nPtID[i] = static_cast<int>(kPointType) + 4 + i;
  tri.m_fCentroid[0] = 0.25f, tri.m_dNormal[2] = -1.0, tri.m_dPlaneD = 2.0;
  EXPECT_EQ(Saved(tri),
            "0,0,268435457,1,0,0,0\n0.392157,0.392157,0.392157,0.300000\n"
            "4,16777220,5,16777221,6,16777222\n"
            "0.250000,0.000000,0.000000,0.000000,0.000000,-1.000000,2.000000,0.300000\n");

  // With no points the count line "0" is followed directly by the value line, so a reader must not
  // expect a pair line after a zero count.
  CGjPolygon3D empty;
  SetIdentity(empty, (17u << 24) + 2, 2);
  EXPECT_EQ(Saved(empty),
            "0,0,285212674,2,0,0,0\n0.392157,0.392157,0.392157,0.300000\n"
            "0\n"
            "0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.300000\n");

  CGjTriMesh mesh;
  SetIdentity(mesh, (48u << 24) + 1, 1);
  mesh.m_aryTriNO.Add(1), mesh.m_aryTriID.Add((16 << 24) + 1);
  mesh.m_aryTriNO.Add(2), mesh.m_aryTriID.Add((16 << 24) + 2);
  mesh.m_aryOutLineNO.Add(4), mesh.m_aryOutLineID.Add(static_cast<int>(kPointType) + 4);
  mesh.m_strTexture = "tex/a.bmp";
  // The number is written after the path even though a load does not restore it, as the round trip
  // of the mesh shows.
  mesh.m_uTexture = 3;
  mesh.m_Centroid = CDPoint(1, 2, 3);
  // Alpha appears twice in a mesh record, at the end of the colour line and at the end of the last
  // line, so this one value changes both from 0.300000 to 0.500000.
  mesh.m_dAlpha = 0.5;
  EXPECT_EQ(Saved(mesh),
            "0,0,805306369,1,0,0,0\n0.392157,0.392157,0.392157,0.500000\n"
            "2\n1,268435457\n2,268435458\n"
            "1\n4,16777220\n"
            "tex/a.bmp,3\n"
            "1.000000,2.000000,3.000000,0.500000\n");

  CGjTriSolid solid;
  SetIdentity(solid, (64u << 24) + 1, 1);
  solid.m_aryTriNO.Add(7), solid.m_aryTriID.Add((16 << 24) + 7);
  // In a solid's last line the volume comes after alpha, so 10.000000 closes the record.
  solid.m_fCentroid[2] = 1.5f, solid.m_dVolumn = 10.0;
  solid.m_fColor[0] = 1.0f;
  EXPECT_EQ(Saved(solid),
            "0,0,1073741825,1,0,0,0\n1.000000,0.392157,0.392157,0.300000\n"
            "1\n7,268435463\n"
            "0.000000,0.000000,1.500000,0.300000,10.000000\n");
}

TEST(ComponentRecords, IdsOfHighTypesAreWrittenSigned) {
  CGjPoint3D p;
  // 0xC8000001 is 3355443201, above the largest signed 32-bit value, so the text shows 3355443201
  // - 4294967296 = -939524095. Loading must turn the negative number back into the same 32 bits.
  SetIdentity(p, 0xC8000001u, 1);  // type 200
  const std::string text = Saved(p);
  EXPECT_EQ(text.substr(0, text.find('\n')), "0,0,-939524095,1,0,0,0");
  CGjPoint3D back;
  ASSERT_EQ(Loaded(back, text), 1);
  EXPECT_EQ(back.m_dwGouJianID, 0xC8000001u);
}

// ---- Round trips --------------------------------------------------------------------------------------

/// Fills the base part with values that differ from the defaults.
void FillBase(CGouJian3D& g, DWORD id) {
  // The fractions 0.25, 0.5, 0.75 and 0.625 are exact in binary and fit in six decimals, so the
  // text loses nothing. The mask drops the type byte: kPointType + 9 gives number 9.
  g.m_bCalculated = 1;
  g.m_nExtra1 = 11, g.m_nExtra2 = -12, g.m_nExtra3 = 13;
  g.m_dwGouJianID = id, g.m_dwGouJianNO = id & 0xFFFFFF;
  g.m_byteStatus = 5;
  g.m_fColor[0] = 0.25f, g.m_fColor[1] = 0.5f, g.m_fColor[2] = 0.75f;
  g.m_dAlpha = 0.625;
}

// Repeats the constants of FillBase, so a change to one of the two must be made in the other as
// well.
void ExpectBase(const CGouJian3D& g, DWORD id) {
  EXPECT_EQ(g.m_bCalculated, 1);
  EXPECT_EQ(g.m_nExtra1, 11);
  EXPECT_EQ(g.m_nExtra2, -12);
  EXPECT_EQ(g.m_nExtra3, 13);
  EXPECT_EQ(g.m_dwGouJianID, id);
  EXPECT_EQ(g.m_dwGouJianNO, id & 0xFFFFFF);
  EXPECT_EQ(g.m_byteStatus, 5);
  EXPECT_FLOAT_EQ(g.m_fColor[0], 0.25f);
  EXPECT_FLOAT_EQ(g.m_fColor[1], 0.5f);
  EXPECT_FLOAT_EQ(g.m_fColor[2], 0.75f);
  EXPECT_DOUBLE_EQ(g.m_dAlpha, 0.625);
}

/// Writes `a`, reads the record into `b` and checks that the text reads back to the same text.
template <class Kind>
void RoundTrip(Kind& a, Kind& b) {
  // Comparing texts cannot notice a field that is neither written nor read, which is why callers
  // also check fields of `b`. A failed ASSERT leaves only this helper; the calling test goes on.
  const std::string text = Saved(a);
  ASSERT_EQ(Loaded(b, text), 1) << text;
  EXPECT_EQ(Saved(b), text);
}

TEST(ComponentRecords, RoundTripPerKind) {
  {
    CGjPoint3D a, b;
    FillBase(a, kPointType + 9);
    // 1000000.125 needs three decimals and survives six-decimal text exactly, which permits the
    // exact comparison of z below.
    a.m_Point = CDPoint(-1.5, 2.25, 1e6 + 0.125), a.m_dValue = 7.5;
    a.m_dNormal[0] = 0.6, a.m_dNormal[2] = -0.8;
    RoundTrip(a, b);
    ExpectBase(b, kPointType + 9);
    EXPECT_EQ(b.m_Point.z, 1e6 + 0.125);
    EXPECT_EQ(b.m_dValue, 7.5);
    EXPECT_EQ(b.m_dNormal[2], -0.8);
    EXPECT_EQ(b.m_aryTri.GetSize(), 0);
  }
  {
    CGjLine3D a, b;
    FillBase(a, (2u << 24) + 4);
    a.m_nStartNO = 1, a.m_nStartID = 16777217, a.m_nEndNO = 2, a.m_nEndID = 16777218;
    a.m_fMid[0] = 1.5f, a.m_fMid[1] = -2.5f, a.m_fMid[2] = 3.0f, a.m_dLength = 12.75;
    RoundTrip(a, b);
    ExpectBase(b, (2u << 24) + 4);
    EXPECT_EQ(b.m_nEndID, 16777218);
    EXPECT_EQ(b.m_fMid[1], -2.5f);
    EXPECT_EQ(b.m_dLength, 12.75);
    // The record carries numbers and IDs of the end points, not the objects, so a freshly loaded
    // line has null links.
    EXPECT_EQ(b.m_pStartPt, nullptr);
    EXPECT_EQ(b.m_pEndPt, nullptr);
  }
  {
    CGjTri3D a, b;
    FillBase(a, (16u << 24) + 4);
    for (int i = 0; i < 3; ++i) a.m_nPtNO[i] = i + 1, a.m_nPtID[i] = 16777217 + i;
    a.m_fCentroid[0] = 0.5f, a.m_dNormal[1] = 1.0, a.m_dPlaneD = -4.0;
    a.m_dArea = 9.0;
    RoundTrip(a, b);
    ExpectBase(b, (16u << 24) + 4);
    EXPECT_EQ(b.m_nPtID[2], 16777219);
    EXPECT_EQ(b.m_fCentroid[0], 0.5f);
    EXPECT_EQ(b.m_dNormal[1], 1.0);
    EXPECT_EQ(b.m_dPlaneD, -4.0);
    EXPECT_EQ(b.m_dArea, 0.0);  // areas are not written
    EXPECT_EQ(b.m_pPt[0], nullptr);
  }
  {
    CGjPolygon3D a, b;
    FillBase(a, (17u << 24) + 4);
    for (int i = 0; i < 4; ++i) a.m_aryPtNO.Add(i + 1), a.m_aryPtID.Add(16777217 + i);
    a.m_fCentroid[2] = 2.0f, a.m_dNormal[2] = 1.0, a.m_dPlaneD = -2.0;
    b.m_aryPtNO.Add(99);  // a reader sets the lists to exactly the count read
    // One list of `b` starts shorter than the four points read and the other longer, so both
    // growing and cutting are covered.
    for (int i = 0; i < 9; ++i) b.m_aryPtID.Add(99);
    RoundTrip(a, b);
    ExpectBase(b, (17u << 24) + 4);
    ASSERT_EQ(b.m_aryPtNO.GetSize(), 4);
    ASSERT_EQ(b.m_aryPtID.GetSize(), 4);
    EXPECT_EQ(b.m_aryPtNO[3], 4);
    EXPECT_EQ(b.m_aryPtID[3], 16777220);
    EXPECT_EQ(b.m_aryPt.GetSize(), 0);
  }
  {
    CGjTriMesh a, b;
    FillBase(a, (48u << 24) + 4);
    for (int i = 0; i < 3; ++i) a.m_aryTriNO.Add(i + 1), a.m_aryTriID.Add((16 << 24) + i + 1);
    for (int i = 0; i < 2; ++i) a.m_aryOutLineNO.Add(i + 5), a.m_aryOutLineID.Add(16777221 + i);
    // The path contains a comma itself, so it comes back whole only if the texture number is split
    // off at the last comma of the line.
    a.m_strTexture = "C:/地形 图/a, b.bmp";  // GBK, a blank and commas
    a.m_uTexture = 12;
    a.m_Centroid = CDPoint(1, -2, 3.5);
    // RoundTrip does not fit here: `a` writes texture number 12 while the loaded mesh writes 0, so
    // the two texts would differ.
    ASSERT_EQ(Loaded(b, Saved(a)), 1);
    a.m_uTexture = 0;  // the one field that does not come back
    EXPECT_EQ(Saved(b), Saved(a));
    ExpectBase(b, (48u << 24) + 4);
    ASSERT_EQ(b.m_aryTriID.GetSize(), 3);
    EXPECT_EQ(b.m_aryTriID[2], (16 << 24) + 3);
    ASSERT_EQ(b.m_aryOutLineNO.GetSize(), 2);
    EXPECT_EQ(b.m_aryOutLineID[1], 16777222);
    EXPECT_STREQ(b.m_strTexture, "C:/地形 图/a, b.bmp");
    EXPECT_EQ(b.m_uTexture, 0u);  // a texture name means nothing outside the context that made it
    EXPECT_EQ(b.m_Centroid.z, 3.5);
    EXPECT_EQ(b.m_aryTri.GetSize(), 0);
    EXPECT_EQ(b.m_aryOutLine.GetSize(), 0);
  }
  {
    CGjTriSolid a, b;
    FillBase(a, (64u << 24) + 4);
    for (int i = 0; i < 4; ++i) a.m_aryTriNO.Add(i + 1), a.m_aryTriID.Add((16 << 24) + i + 1);
    a.m_fCentroid[1] = 4.0f, a.m_dVolumn = 123.5, a.m_dArea = 8.0;
    RoundTrip(a, b);
    ExpectBase(b, (64u << 24) + 4);
    EXPECT_EQ(b.m_aryTriNO.GetSize(), 4);
    EXPECT_EQ(b.m_fCentroid[1], 4.0f);
    EXPECT_EQ(b.m_dVolumn, 123.5);
    EXPECT_EQ(b.m_dArea, 0.0);
  }
}

TEST(ComponentRecords, MeshTexturePathLongerThanARecordLineReadsBack) {
  CGjTriMesh a, b;
  // 600 characters plus the 8 of "/tex.bmp" give the length 608 checked below.
  a.m_strTexture = CString('x', 600) + "/tex.bmp";
  ASSERT_EQ(Loaded(b, Saved(a)), 1);
  EXPECT_EQ(b.m_strTexture.GetLength(), 608);
}

TEST(ComponentRecords, ReadersSkipCommentsAndWindowsLineEnds) {
  CGjPoint3D p;
  ASSERT_EQ(Loaded(p, "; written by hand\r\n0,0,16777217,1,1,0,0\r\n1.0,0.5,0.25,0.3\r\n; position\n4,5,6,0,0,0,1\r\n"),
            1);
  EXPECT_EQ(p.m_byteStatus, 1);
  EXPECT_EQ(p.m_Point.y, 5.0);
  EXPECT_EQ(p.m_dNormal[2], 1.0);
}

TEST(ComponentRecords, NullStreamAnswersZero) {
  CGjPoint3D p;
  CGjLine3D l;
  CGjTri3D t;
  CGjPolygon3D g;
  CGjTriMesh m;
  CGjTriSolid s;
  CGouJian3D base;
  // Calling through the base pointer reaches the SaveData and LoadData of each kind, with a plain
  // CGouJian3D in the list as well.
  for (CGouJian3D* c : std::initializer_list<CGouJian3D*>{&base, &p, &l, &t, &g, &m, &s}) {
    EXPECT_EQ(c->SaveData(nullptr), 0);
    EXPECT_EQ(c->LoadData(nullptr), 0);
  }
}

// ---- Damaged records ----------------------------------------------------------------------------------

struct Damaged {
  const char* name;
  std::function<CGouJian3D*()> make;
  const char* text;
};

class DamagedRecords : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedRecords, LoadFails) {
  std::unique_ptr<CGouJian3D> g(GetParam().make());
  // Only the answer 0 is fixed; what the object holds after a failed load is left open.
  EXPECT_EQ(Loaded(*g, GetParam().text), 0);
}

const char kBase[] = "0,0,16777217,1,0,0,0\n0.5,0.5,0.5,0.3\n";
CGouJian3D* NewPoint() { return new CGjPoint3D; }
CGouJian3D* NewTri() { return new CGjTri3D; }
CGouJian3D* NewPolygon() { return new CGjPolygon3D; }
CGouJian3D* NewMesh() { return new CGjTriMesh; }
CGouJian3D* NewSolid() { return new CGjTriSolid; }
CGouJian3D* NewLine() { return new CGjLine3D; }

// The rows damage otherwise plausible records: 6 base fields instead of 7, status 300 that exceeds
// a byte, a count of 5 with two pairs behind it. In MeshTextureLineWithoutName the comma and the
// number after the path are absent.
const Damaged kDamaged[] = {
    {"EmptyStream", NewPoint, ""},
    {"BaseLineShort", NewPoint, "0,0,16777217,1,0,0\n0.5,0.5,0.5,0.3\n1,2,3,0,0,0,0\n"},
    {"BaseLineNotANumber", NewPoint, "0,0,abc,1,0,0,0\n0.5,0.5,0.5,0.3\n1,2,3,0,0,0,0\n"},
    {"StatusOutOfRange", NewPoint, "0,0,16777217,1,300,0,0\n0.5,0.5,0.5,0.3\n1,2,3,0,0,0,0\n"},
    {"ColourLineMissing", NewPoint, "0,0,16777217,1,0,0,0\n"},
    {"PointLineMissing", NewPoint, kBase},
    {"PointFieldEmpty", NewPoint, "0,0,16777217,1,0,0,0\n0.5,0.5,0.5,0.3\n1,,3,0,0,0,0\n"},
    {"LineShort", NewLine, "0,0,33554433,1,0,0,0\n0.5,0.5,0.5,0.3\n1,2,3,4,0.5,0.5\n"},
    {"TriangleSecondLineMissing", NewTri, "0,0,268435457,1,0,0,0\n0.5,0.5,0.5,0.3\n1,2,3,4,5,6\n"},
    {"PolygonNegativeCount", NewPolygon, "0,0,285212673,1,0,0,0\n0.5,0.5,0.5,0.3\n-1\n0,0,0,0,0,1,0,0.3\n"},
    {"PolygonFewerPairsThanCount", NewPolygon,
     "0,0,285212673,1,0,0,0\n0.5,0.5,0.5,0.3\n5\n1,2\n2,3\n0,0,0,0,0,1,0,0.3\n"},
    {"PolygonHugeCount", NewPolygon, "0,0,285212673,1,0,0,0\n0.5,0.5,0.5,0.3\n2000000000\n1,2\n"},
    {"MeshTextureLineWithoutName", NewMesh, "0,0,805306369,1,0,0,0\n0.5,0.5,0.5,0.3\n0\n0\ntex.bmp\n1,2,3,0.3\n"},
    {"MeshLastLineMissing", NewMesh, "0,0,805306369,1,0,0,0\n0.5,0.5,0.5,0.3\n0\n0\ntex.bmp,0\n"},
    {"SolidPairNotNumbers", NewSolid, "0,0,1073741825,1,0,0,0\n0.5,0.5,0.5,0.3\n1\nx,y\n0,0,0,0.3,1\n"},
    {"SolidValueLineShort", NewSolid, "0,0,1073741825,1,0,0,0\n0.5,0.5,0.5,0.3\n0\n0,0,0,0.3\n"},
};

INSTANTIATE_TEST_SUITE_P(Records, DamagedRecords, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<Damaged>& info) { return std::string(info.param.name); });

TEST(ComponentRecords, ConsecutiveRecordsReadInTurn) {
  CGjPoint3D a, b;
  a.m_Point = CDPoint(1, 1, 1);
  b.m_Point = CDPoint(2, 2, 2);
  SetIdentity(a, kPointType + 1, 1);
  SetIdentity(b, kPointType + 2, 2);
  // The stream is kept in a variable because three loads share its position. Each successful load
  // must stop exactly at the end of its record, or the next one would start in the wrong line; the
  // third finds no data and answers 0.
  auto f = StreamOf(Saved(a) + Saved(b));
  CGjPoint3D ra, rb, rc;
  EXPECT_EQ(ra.LoadData(f.get()), 1);
  EXPECT_EQ(rb.LoadData(f.get()), 1);
  EXPECT_EQ(rc.LoadData(f.get()), 0);
  EXPECT_EQ(ra.m_dwGouJianNO, 1u);
  EXPECT_EQ(rb.m_Point.x, 2.0);
}

}  // namespace
