// Net nodes and net lines: cached geometry of straight lines and arcs, polyline vertices, the band around
// a line, looks by status, the node's dot, text records, and the topology records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "draftkit/shared/draw_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/store/net_topology.h"
#include "grid_helpers.h"
#include "widgetry/fcoor.h"

using gridtest::FreeLine;
using gridtest::kPi;

namespace {

// Multiplying by this turns degrees into radians and dividing turns them back. The cached angles
// are in radians, but the tangents and arc angles are in degrees, so many checks below need the
// conversion.
constexpr double kDeg = kPi / 180.0;

// Adds or takes off whole turns until the angle lies in [0, 2 pi), so that two equal directions
// compare equal: -90 degrees becomes 270, and a full turn becomes 0.
double Norm(double a) {
  while (a < 0) a += 2 * kPi;
  while (a >= 2 * kPi) a -= 2 * kPi;
  return a;
}

// Each case is an offset from (10, 20) rather than an end point, so a result that forgets the
// start position fails. FreeLine's constructor has already computed the geometry when the checks
// run.
TEST(GridNet, StraightLinesInAllDirections) {
  struct Case {
    float x2, y2;
    double dirDeg;
  };
  const Case cases[] = {{100, 0, 0},   {100, 100, 45},  {0, 100, 90},  {-100, 100, 135},
                        {-100, 0, 180}, {-100, -100, 225}, {0, -100, 270}, {100, -100, 315}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirDeg);
    FreeLine f(10, 20, 10 + c.x2, 20 + c.y2);
    const CGjNetLine& l = f.line;
    const double len = std::hypot(c.x2, c.y2);
    EXPECT_NEAR(l.m_fStartAngle, c.dirDeg * kDeg, 1e-5);
    EXPECT_EQ(l.m_fStartAngle, l.m_fEndAngle);
    EXPECT_NEAR(l.m_fStartTangent, c.dirDeg, 1e-3);
    // The end tangent looks back along the line, half a turn from the start tangent. For direction
    // 270 that is 450, which the remainder brings to 90.
    EXPECT_NEAR(l.m_fEndTangent, std::fmod(c.dirDeg + 180.0, 360.0), 1e-3);
    EXPECT_NEAR(l.GetLength(), len, 1e-3);
    EXPECT_NEAR(l.GetChordLength(), len, 1e-3);
    float mx, my;
    l.GetMidPoint(mx, my);
    EXPECT_NEAR(mx, 10 + c.x2 / 2, 1e-4);
    EXPECT_NEAR(my, 20 + c.y2 / 2, 1e-4);
    // A straight line reports the origin as its centroid, while its sort point is the middle of
    // the line. Code that needs a position on a straight line has to use the latter.
    const CFPoint centroid = f.line.GetCentroid();
    EXPECT_EQ(centroid.x, 0.0f);
    EXPECT_EQ(centroid.y, 0.0f);
    EXPECT_EQ(f.line.GetSortPoint().x, mx);
    const CFShape s = l.GetShape();
    // In the shape of a straight line, b is zero and r holds the length. For an arc, r is the
    // radius and b the sweep, so b has to be looked at before r is read.
    EXPECT_EQ(s.b, 0.0f);
    EXPECT_NEAR(s.r, len, 1e-3);
    EXPECT_NEAR(s.GetEndPoint().x, 10 + c.x2, 1e-3);
    EXPECT_NEAR(s.GetEndPoint().y, 20 + c.y2, 1e-3);
    EXPECT_EQ(l.GetFShoot(0).c, 0.0f);
    EXPECT_EQ(l.GetFShoot(1).c, 0.0f);
    EXPECT_EQ(l.GetFShoot(1).x, 10 + c.x2);
    EXPECT_EQ(l.GetTangentAngle(&f.a), l.m_fStartTangent);
    EXPECT_EQ(l.GetTangentAngle(&f.b), l.m_fEndTangent);
    EXPECT_EQ(l.IsTongXiang(&f.a), 1);
    EXPECT_EQ(l.IsTongXiang(&f.b), 0);
  }
}

TEST(GridNet, ArcsShortLongHalfAndWrapped) {
  struct Case {
    const char* name;
    float x1, y1, x2, y2, a;
  };
  const Case cases[] = {
      {"half", 0, 0, 100, 0, -90},          {"shorter", 0, 0, 100, 0, -30},
      {"longer", 0, 0, 100, 0, -120},       {"near -180", 0, 0, 100, 0, -179},
      {"vertical chord", 0, 0, 0, 200, -60}, {"across the zero direction",
                                              static_cast<float>(1000 * std::cos(350 * kDeg)),
                                              static_cast<float>(1000 * std::sin(350 * kDeg)),
                                              static_cast<float>(1000 * std::cos(10 * kDeg)),
                                              static_cast<float>(1000 * std::sin(10 * kDeg)), -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreeLine f(c.x1, c.y1, c.x2, c.y2, 1, c.a);
    const CGjNetLine& l = f.line;
    const double chord = std::hypot(c.x2 - c.x1, c.y2 - c.y1);
    // The arc angle is half the sweep with its sign turned: -90 is a half circle, -30 sweeps 60
    // degrees and -120 sweeps 240.
    const double sweep = -2.0 * c.a * kDeg;
    // A chord is twice the radius times the sine of half the sweep. Chord 100 with angle -30 gives
    // 50 / 0.5, a radius of 100.
    const double r = chord / 2.0 / std::sin(-c.a * kDeg);
    EXPECT_NEAR(l.GetR(), r, r * 1e-4);
    EXPECT_NEAR(std::hypot(l.m_fCenterX - c.x2, l.m_fCenterY - c.y2), r, r * 1e-4);
    // The start angle is kept in [0, 2 pi) and the end is never below it, even if it has to pass 2
    // pi. The plain difference is therefore the sweep, with no wrap to handle.
    EXPECT_GE(l.m_fEndAngle, l.m_fStartAngle);
    EXPECT_LT(l.m_fStartAngle, 2 * kPi);
    EXPECT_NEAR(l.m_fEndAngle - l.m_fStartAngle, sweep, 1e-4);
    EXPECT_NEAR(l.GetLength(), r * sweep, r * 1e-4);
    EXPECT_NEAR(l.GetChordLength(), chord, 1e-3);
    // Counter-clockwise from start to end: the middle point lies at the mean direction, on the right of
    // the chord direction.
    float mx, my;
    l.GetMidPoint(mx, my);
    // The sign tells on which side of the chord the middle point lies, negative being the right.
    // For the half circle the middle is (50, -50), so the product is 100 * -50 = -5000.
    const double cross = (c.x2 - c.x1) * (my - c.y1) - (c.y2 - c.y1) * (mx - c.x1);
    EXPECT_LT(cross, 0.0);
    EXPECT_NEAR(std::hypot(mx - l.m_fCenterX, my - l.m_fCenterY), r, r * 1e-4);
    // Tangents: the chord direction turned by the arc angle, and back along the line at the end.
    const double chordDeg = Norm(std::atan2(c.y2 - c.y1, c.x2 - c.x1)) / kDeg;
    // The chord direction is at least 0 and the arc angle is negative, so the start tangent may
    // fall below zero and is kept that way: the half circle expects -90, not 270.
    double st = chordDeg + c.a;
    if (st >= 360) st -= 360;
    EXPECT_NEAR(l.m_fStartTangent, st, 1e-3);
    // The atan2 gives the direction from the start to the centre. A quarter turn here and a half
    // turn in the next check make it the radius direction plus a quarter turn. For the half circle
    // that is 0 + 90 + 180 = 270, equal to the stored -90 once Norm has been applied.
    const double leave = std::atan2(-(c.y1 - l.m_fCenterY), -(c.x1 - l.m_fCenterX)) + kPi / 2;  // CCW tangent
    EXPECT_NEAR(Norm(l.m_fStartTangent * kDeg), Norm(leave + kPi), 1e-3);
    const CFShape s = l.GetShape();
    EXPECT_EQ(s.x, l.m_fCenterX);
    EXPECT_EQ(s.r, l.m_fR);
    EXPECT_EQ(s.a, l.m_fStartAngle);
    EXPECT_FLOAT_EQ(s.b, l.m_fEndAngle - l.m_fStartAngle);
    // The arc angle appears in radians with opposite signs at the two ends, because the same curve
    // bends the other way when it is followed from its end.
    EXPECT_NEAR(l.GetFShoot(0).c, c.a * kDeg, 1e-6);
    EXPECT_NEAR(l.GetFShoot(1).c, -c.a * kDeg, 1e-6);
    EXPECT_EQ(l.GetFShoot(1).x, c.x2);
  }
  // The half circle: centre at the chord's middle, tangents -90 and 270.
  FreeLine half(0, 0, 100, 0, 1, -90);
  EXPECT_NEAR(half.line.m_fCenterX, 50, 1e-4);
  EXPECT_NEAR(half.line.m_fCenterY, 0, 1e-4);
  EXPECT_NEAR(half.line.m_fStartTangent, -90, 1e-4);
  EXPECT_NEAR(half.line.m_fEndTangent, 270, 1e-4);
  // The wrapped arc keeps its start near 350 degrees and its end raised by a turn.
  FreeLine wrap(static_cast<float>(1000 * std::cos(350 * kDeg)), static_cast<float>(1000 * std::sin(350 * kDeg)),
                static_cast<float>(1000 * std::cos(10 * kDeg)), static_cast<float>(1000 * std::sin(10 * kDeg)), 1,
                -10);
  EXPECT_NEAR(wrap.line.m_fStartAngle, 350 * kDeg, 1e-4);
  EXPECT_NEAR(wrap.line.m_fEndAngle, 370 * kDeg, 1e-4);
}

TEST(GridNet, ArcWithNonNegativeAngleComputesAsStraightLine) {
  FreeLine f(0, 0, 100, 0, 1, 0.0f);
  EXPECT_EQ(f.line.IsRealArc(), 0);
  EXPECT_NEAR(f.line.GetLength(), 100, 1e-4);
  EXPECT_EQ(f.line.GetFShoot(0).c, 0.0f);
  // The arc flag is set but the angle is zero. The radius formula for arcs divides by the sine of
  // that angle, so the centre must not be computed that way here.
  EXPECT_TRUE(std::isfinite(f.line.m_fCenterX));
  FreeLine g(0, 0, 100, 0, 1, 20.0f);
  EXPECT_NEAR(g.line.GetLength(), 100, 1e-4);
}

TEST(GridNet, VerticalAndHorizontalThresholds) {
  struct Case {
    float x2, y2;
    int vertical, horizontal;
  };
  // The limit is 0.1 on the absolute difference and is itself excluded: 0.05 and -0.09 pass, 0.1
  // does not. A line short in both directions counts as vertical and horizontal at once.
  const Case cases[] = {{0.05f, 100, 1, 0}, {0.1f, 100, 0, 0}, {100, 0.05f, 0, 1},
                        {100, 0.1f, 0, 0},  {0, 0.05f, 1, 1},  {-0.09f, -100, 1, 0}};
  for (const Case& c : cases) {
    FreeLine f(0, 0, c.x2, c.y2);
    EXPECT_EQ(f.line.IsVertical(), c.vertical) << c.x2 << "," << c.y2;
    EXPECT_EQ(f.line.IsHorizontal(), c.horizontal) << c.x2 << "," << c.y2;
  }
}

TEST(GridNet, BandAroundStraightLineAndArc) {
  CGjLineGouJian band;
  CFRegion region;
  band.GetDiTuRegion(10, region);
  EXPECT_EQ(region.GetSize(), 0);
  FreeLine s(0, 0, 0, 100);
  band.m_pNetLine = &s.line;
  band.GetDiTuRegion(10, region);
  ASSERT_EQ(region.GetSize(), 4);
  // Width 10 puts 5 on each side. The outline follows the right side from start to end, then
  // returns along the left; for a line running up, the right side is positive x.
  const float want[4][2] = {{5, 0}, {5, 100}, {-5, 100}, {-5, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(region[i].x, want[i][0], 1e-4);
    EXPECT_NEAR(region[i].y, want[i][1], 1e-4);
    EXPECT_EQ(region[i].c, 0.0f);
  }
  FreeLine a(0, 0, 100, 0, 1, -90);  // centre (50, 0), radius 50, from 180 to 360 degrees
  band.m_pNetLine = &a.line;
  // The region still holds the four points of the straight band, so a size of 4 also shows that
  // the call refills it instead of appending.
  band.GetDiTuRegion(10, region);
  ASSERT_EQ(region.GetSize(), 4);
  // The corners are inner start, outer start, outer end and inner end, on radii 45 and 55: 50 - 45
  // = 5, 50 - 55 = -5, 50 + 55 = 105, 50 + 45 = 95. The outer edge keeps the arc's angle and the
  // inner one, walked backwards, has the opposite sign; the two joining edges are straight.
  EXPECT_NEAR(region[0].x, 5, 1e-3);
  EXPECT_NEAR(region[1].x, -5, 1e-3);
  EXPECT_NEAR(region[2].x, 105, 1e-3);
  EXPECT_NEAR(region[3].x, 95, 1e-3);
  EXPECT_NEAR(region[1].c, -kPi / 2, 1e-6);
  EXPECT_NEAR(region[3].c, kPi / 2, 1e-6);
  EXPECT_EQ(region[0].c, 0.0f);
  EXPECT_EQ(region[2].c, 0.0f);
  EXPECT_NEAR(band.GetCentroid().x, 50, 1e-3);
}

TEST(GridNet, NodeExtentDotAndStatusColours) {
  CGjNetNode node;
  EXPECT_EQ(node.get_Gjlx(), 1);
  EXPECT_EQ(node.m_bDrawSelf, 1);
  node.m_fX = 100;
  node.m_fY = -50;
  node.OnCalcParameters();
  const CFRect r = node.GetFrect();
  EXPECT_EQ(r.x1, 90);
  EXPECT_EQ(r.y1, -60);
  EXPECT_EQ(r.x2, 110);
  EXPECT_EQ(r.y2, -40);
  // Three pixels, unless three pixels cover more than 200 model units.
  EXPECT_EQ(CGjNetNode::DotRadius(CFCoor(CFPoint(0, 0, 0), 1.0f, true)), 3);
  EXPECT_EQ(CGjNetNode::DotRadius(CFCoor(CFPoint(0, 0, 0), 0.015f, true)), 3);  // 3 px = 200 units
  EXPECT_EQ(CGjNetNode::DotRadius(CFCoor(CFPoint(0, 0, 0), 0.01f, true)), 2);   // 3 px = 300 units
  // The cap of 200 units is turned into pixels by the scale: 200 * 0.01 gives 2, while 200 * 0.001
  // is 0.2 and ends as 0.
  EXPECT_EQ(CGjNetNode::DotRadius(CFCoor(CFPoint(0, 0, 0), 0.001f, true)), 0);

  // The profile is global, so other tests would see the colours set here. The restore at the end
  // is reached even when an EXPECT fails; an ASSERT in between would return before it.
  const CTqProile saved = g_cTqProfile;
  // Each setting gets its own number, so a colour taken from the wrong setting cannot match by
  // accident.
  g_cTqProfile.m_nNodeColor = 1;
  g_cTqProfile.m_nNodeColorS1 = 2;
  g_cTqProfile.m_nColorS3 = 3;
  g_cTqProfile.m_nLineColorA = 5;
  g_cTqProfile.m_nLineColor = 6;
  g_cTqProfile.m_nLineColorS1 = 30;
  COLORREF colour = 12345;
  int type = 7;
  node.GetDrawInfo(0, 'A', colour, type);
  EXPECT_EQ(colour, GetAcadRGBColor(1));
  EXPECT_EQ(type, 0);
  node.GetDrawInfo(1, 'A', colour, type);
  EXPECT_EQ(colour, GetAcadRGBColor(2));
  EXPECT_EQ(type, 1);
  node.GetDrawInfo(3, 'A', colour, type);
  EXPECT_EQ(colour, GetAcadRGBColor(3));
  EXPECT_EQ(type, 0);
  // The two outputs get values that no status produces, which shows that status 2 leaves both
  // untouched.
  colour = 12345;
  type = 7;
  node.GetDrawInfo(2, 'A', colour, type);
  EXPECT_EQ(colour, 12345u);
  EXPECT_EQ(type, 7);
  FreeLine f(0, 0, 100, 0);
  f.line.GetDrawInfo(0, 'A', colour, type);
  EXPECT_EQ(colour, GetAcadRGBColor(5));
  f.line.GetDrawInfo(0, 'B', colour, type);
  EXPECT_EQ(colour, GetAcadRGBColor(6));
  f.line.GetDrawInfo(1, 'A', colour, type);
  EXPECT_EQ(colour, GetAcadRGBColor(30));
  EXPECT_EQ(type, 1);
  f.line.GetDrawInfo(3, 'A', colour, type);
  EXPECT_EQ(colour, GetAcadRGBColor(3));
  g_cTqProfile = saved;
}

TEST(GridNet, DirectionMarkerFollowsTheSwitch) {
  const CTqProile saved = g_cTqProfile;
  FreeLine f(0, 0, 1000, 0);
  // The same line is drawn into two graphs with only the switch changed. It lies on y = 0, so a
  // lower edge below zero can come only from the marker.
  CDrawGraph with, without;
  g_cTqProfile.m_bLineDirection = 1;
  f.line.DrawGraph(&with);
  g_cTqProfile.m_bLineDirection = 0;
  f.line.DrawGraph(&without);
  EXPECT_EQ(with.GetFrect().y1, -60.0f);  // the triangle stands on the right, 60 below the line
  EXPECT_EQ(without.GetFrect().y1, 0.0f);
  g_cTqProfile = saved;
}

// ---- Records ----

std::string ReadAll(FILE* fp) {
  std::string text;
  // Besides going to the start, this is the repositioning that C requires between writing to a
  // stream and reading from it.
  std::rewind(fp);
  for (int ch; (ch = std::fgetc(fp)) != EOF;) text.push_back(static_cast<char>(ch));
  // Leaves the file at its first record, so that LoadData calls made afterwards start there.
  std::rewind(fp);
  return text;
}

TEST(GridNetRecords, NodesAndLinesRoundTripThroughAFile) {
  CGridDataBase db;
  db.Start();
  CGjNetNode* a = db.AddNetNode(1.5f, -2.25f);
  CGjNetNode* b = db.AddNetNode(1000.125f, 300.0f);
  CGjNetLine* l = db.GetNetLine(CFPoint(1.5f, -2.25f, 0), CFPoint(1000.125f, 300, 0), 1, -45.5f);
  ASSERT_NE(l, nullptr);
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  a->SaveData(fp);
  b->SaveData(fp);
  l->SaveData(fp);
  char want[300];
  std::snprintf(want, sizeof want, "###WangDian%u\n%u,%u,1.50000,-2.25000\n", a->m_dwGouJianNO, a->m_dwGouJianNO,
                a->m_dwGouJianID);
  EXPECT_EQ(ReadAll(fp).substr(0, std::strlen(want)), want);
  EXPECT_NE(ReadAll(fp).find(",-45.500000\n"), std::string::npos);

  CGjNetNode ra, rb;
  CGjNetLine rl;
  // Each load continues where the last one stopped, so the records must be read in the order they
  // were saved.
  EXPECT_EQ(ra.LoadData(fp), 1);
  EXPECT_EQ(rb.LoadData(fp), 1);
  EXPECT_EQ(rl.LoadData(fp), 1);
  EXPECT_EQ(ra.m_dwGouJianID, a->m_dwGouJianID);
  EXPECT_EQ(ra.m_dwGouJianNO, a->m_dwGouJianNO);
  EXPECT_EQ(ra.m_fX, 1.5f);
  EXPECT_EQ(ra.m_fY, -2.25f);
  EXPECT_EQ(rb.m_fX, 1000.125f);
  EXPECT_EQ(rl.m_dwGouJianID, l->m_dwGouJianID);
  EXPECT_EQ(rl.m_bArc, 1);
  EXPECT_EQ(rl.m_fArcAngle, -45.5f);
  // The ends are found by id among the nodes held by the store. They are therefore a and b, not
  // the loaded copies ra and rb, which were never added.
  EXPECT_EQ(rl.m_pStartNode, a);
  EXPECT_EQ(rl.m_pEndNode, b);
  // Loading restores only the stored values; lengths and angles are not yet computed at this
  // point.
  EXPECT_EQ(rl.m_bCalculated, 0);
  std::fclose(fp);
}

TEST(GridNetRecords, HandWrittenFileWithCommentsCrLfAndForeignTypeBytes) {
  CGridDataBase db;
  db.Start();
  // The ids carry type byte 5 and 9; reading replaces it by the class's type.
  const char* text =
      "; a net written by hand\r\n"
      "###WangDian7\r\n"
      "; the node\r\n"
      "7,83886087,10.5,20.25\r\n"
      "###WangDian8\r\n"
      "8,83886088,500,20.25\r\n"
      "###WangXian3\r\n"
      "3,150994947,0\r\n"
      "7,16777223,8,16777224,0.000000\r\n";
  FILE* fp = std::tmpfile();
  std::fputs(text, fp);
  std::rewind(fp);
  auto* n1 = new CGjNetNode;
  auto* n2 = new CGjNetNode;
  ASSERT_EQ(n1->LoadData(fp), 1);
  ASSERT_EQ(n2->LoadData(fp), 1);
  // 83886087 is 0x05000007: the top byte 5 gives way to 1 and the low part 7 stays. In the same
  // way the line's 150994947, 0x09000003, becomes 0x02000003.
  EXPECT_EQ(n1->m_dwGouJianID, 0x01000007u);
  EXPECT_EQ(n1->m_dwGouJianNO, 7u);
  EXPECT_EQ(n1->m_fX, 10.5f);
  EXPECT_EQ(n1->m_fY, 20.25f);
  // Both nodes must be in the store before the line is read, since its record names them only by
  // id.
  ASSERT_EQ(db.AddGouJian(n1), 1);
  ASSERT_EQ(db.AddGouJian(n2), 1);
  auto* line = new CGjNetLine;
  ASSERT_EQ(line->LoadData(fp), 1);
  EXPECT_EQ(line->m_dwGouJianID, 0x02000003u);
  EXPECT_EQ(line->m_pStartNode, n1);
  ASSERT_EQ(db.AddGouJian(line), 1);
  EXPECT_NEAR(line->GetLength(), 489.5, 1e-3);
  std::fclose(fp);

  // A line read before its nodes fails; so does a record without its header.
  CGridDataBase other;
  fp = std::tmpfile();
  // The line record is well formed, but it names nodes 0x01000001 and 0x01000002, which were never
  // added.
  std::fputs("###WangXian1\n1,33554433,0\n1,16777217,2,16777218,0\n", fp);
  std::rewind(fp);
  CGjNetLine orphan;
  EXPECT_EQ(orphan.LoadData(fp), 0);
  std::rewind(fp);
  CGjNetNode notANode;
  EXPECT_EQ(notANode.LoadData(fp), 0);
  std::fclose(fp);
}

// ---- Topology records ----

TEST(GridNetTopology, StarsBinaryStarsPlateWaysAndBreakOrder) {
  CGjNetNode centre, other;
  centre.m_dwGouJianID = 0x01000001;
  other.m_dwGouJianID = 0x01000002;
  CGjNetLine l1, l2;
  l1.m_dwGouJianID = 0x02000009;
  l2.m_dwGouJianID = 0x02000003;
  CStar star;
  star.m_pCenterNode = &centre;
  // The node passed in decides: it must be the star's centre. The same line is accepted below with
  // the right node, though its own end pointers were never set.
  EXPECT_EQ(star.AddMapElement(&other, &l1), 0);
  EXPECT_EQ(star.m_mapLine.GetCount(), 0);
  EXPECT_EQ(star.AddMapElement(&centre, &l1), 1);
  EXPECT_EQ(star.AddMapElement(&centre, &l1), 0);
  EXPECT_EQ(star.AddMapElement(&centre, &l2), 1);
  CStar copy(star);
  EXPECT_EQ(copy.m_mapLine.GetCount(), 2);
  EXPECT_EQ(star.RemoveMapElement(&l1), 1);
  EXPECT_EQ(star.RemoveMapElement(&l1), 0);
  star.RemoveAll();
  EXPECT_EQ(star.m_pCenterNode, nullptr);

  CBinaryStar pair;
  // The first node's id fills the high half of the key and the second the low half, so the pair is
  // ordered and swapping the nodes gives another key.
  const int64_t key = CGridDataBase::MakeBinaryStar(&centre, &other);
  EXPECT_NE(key, CGridDataBase::MakeBinaryStar(&other, &centre));
  pair.SetKey(key);
  EXPECT_EQ(pair.m_nKeyHigh, 0x01000001);
  EXPECT_EQ(pair.m_nKeyLow, 0x01000002);
  EXPECT_EQ(pair.AddMapElement(key + 1, &l1), 0);
  EXPECT_EQ(pair.AddMapElement(key, &l1), 1);
  EXPECT_EQ(pair.AddMapElement(key, &l1), 0);
  EXPECT_EQ(pair.RemoveMapElement(key, &l2), 0);
  EXPECT_EQ(pair.RemoveMapElement(key, &l1), 1);
  pair.RemoveAll();
  EXPECT_EQ(pair.GetKey(), 0);

  CPlateWay way;
  auto* p1 = reinterpret_cast<CMianGouJian*>(&centre);
  way.AddElement(p1);
  // Adding the same element again has no effect, so a single removal empties the list.
  way.AddElement(p1);
  EXPECT_EQ(way.m_arPlate.GetSize(), 1);
  way.RemoveElement(p1);
  EXPECT_EQ(way.m_arPlate.GetSize(), 0);

  // Break points sort by their line's id, stably.
  CGridDataBase::BreakNodeArray breaks;
  breaks.Add(CBreakNode(&l1, CFPoint(1, 0, 0)));
  breaks.Add(CBreakNode(&l2, CFPoint(2, 0, 0)));
  breaks.Add(CBreakNode(&l1, CFPoint(3, 0, 0)));
  breaks.Add(CBreakNode(&l2, CFPoint(4, 0, 0)));
  CGridDataBase::SortBreakNodeArray(breaks);
  // l2 has the smaller id, 0x02000003 against 0x02000009, so its points 2 and 4 come first. Within
  // each line the order of adding is kept.
  const float order[4] = {2, 4, 1, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(breaks[i].m_point.x, order[i]);
  CArray<float, float> values;
  for (float v : {3.0f, -1.0f, 2.0f, -1.0f, 0.0f}) values.Add(v);
  CGridDataBase::SortFloatArray(values);
  for (int i = 1; i < values.GetSize(); ++i) EXPECT_LE(values[i - 1], values[i]);
}

}  // namespace
