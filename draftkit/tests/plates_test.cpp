// Plates of the axis net: their geometry and topology answers, their text records, and the tracer that
// finds them, run through a test store that makes plates (the system's stores make none).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/plate.h"
#include "draftkit/store/wei_ban.h"

namespace {

// Plates reach the tests by four routes: traced and added by the store, built by hand from chosen
// lines and directions, read from text records, or traced directly without being added.
// Orientation 0 marks the faces, which have positive area, and orientation 1 the outer contours,
// which have negative area. Line edits made between PrepareDPC and CompleteDPC cause affected
// plates to be traced again, and a payload number and a dependent show which old plate each new
// one took over from. Pointers collected before such a retrace must be collected again afterwards.
constexpr double kPi = 3.14159265358979323846;

// Carries two extra values: the orientation it was made with, and a payload that tracing does not
// compute, so a non-zero payload on a new plate can only have come through CopyData.
class TestPlate : public CMianGouJian {
 public:
  // Only the payload moves; orientation stays as the factory set it. The cast gives null for a
  // null pointer or another kind of plate, and the payload is then left alone.
  void CopyData(CMianGouJian* other) override {
    auto* from = dynamic_cast<TestPlate*>(other);
    if (from != nullptr) data = from->data;
  }
  int orientation = 0;
  int data = 0;
};

// A store that makes plates, adds them, and keeps one dependent component per plate.
class PlateStore : public CGridDataBase {
 public:
  // The plate gets its store and a fresh number of its kind here, but it is not yet in the store;
  // that takes a separate AddMianGouJian call. Until then whoever asked for the plate must delete
  // it, as Traced does.
  CMianGouJian* InstanceMianGouJian(int orientation) override {
    auto* plate = new TestPlate;
    plate->m_pDataBase = this;
    plate->m_dwGouJianID = GetNextID(CMianGouJian::kType);
    plate->orientation = orientation;
    return plate;
  }
  void AddMianGouJian(CMianGouJian* plate) override { AddGouJian(plate); }
  // Uses find rather than the index operator, so asking about a plate without a dependent does not
  // leave a null entry that the later count checks would see.
  CGouJianEx* QueryGouJianDependentOnMianGouJian(CMianGouJian* plate) override {
    auto it = deps.find(plate);
    return it == deps.end() ? nullptr : it->second;
  }
  // Drops only the map entry. The dependent itself is not deleted, which lets the tests use
  // components that live on the stack.
  void DeleteGouJianDependentOnMianGouJian(CMianGouJian* plate) override {
    if (deps.erase(plate) > 0) ++depsDeleted;
  }
  // Hands the same dependent object to the new plate instead of building another, so a test can
  // compare addresses. The old plate's entry is not touched here; it goes through the delete call
  // above.
  void CreateGouJianDependentOnMianGouJian(CMianGouJian* /*old*/, CGouJianEx* dep, CMianGouJian* plate) override {
    deps[plate] = dep;
  }
  std::map<CMianGouJian*, CGouJianEx*> deps;
  int depsDeleted = 0;
};

CGjNetLine* Line(CGridDataBase& db, float x1, float y1, float x2, float y2) {
  return db.AddNetLine(CFPoint(x1, y1, 0.0f), CFPoint(x2, y2, 0.0f), 0, 0.0f);
}

// With x0 < x1 and y0 < y1 the lines run counter-clockwise from the lower left corner. Two
// rectangles side by side submit their common edge twice, once in each direction.
void Rect(CGridDataBase& db, float x0, float y0, float x1, float y1) {
  Line(db, x0, y0, x1, y0);
  Line(db, x1, y0, x1, y1);
  Line(db, x1, y1, x0, y1);
  Line(db, x0, y1, x0, y0);
}

// The store's line between two points (either direction), null when none.
CGjNetLine* Find(CGridDataBase& db, float x1, float y1, float x2, float y2) {
  CTqDataBase::GouJianArray all;
  db.GetGouJianArray(CGjNetLine::kType, &all);
  for (int i = 0; i < all.GetSize(); ++i) {
    auto* l = static_cast<CGjNetLine*>(all[i]);
    // Half a unit of slack on each coordinate, so the lookup does not depend on exact float
    // equality yet cannot confuse corners that are hundreds of units apart.
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.5f; };
    if ((near(l->m_fStartX, x1) && near(l->m_fStartY, y1) && near(l->m_fEndX, x2) && near(l->m_fEndY, y2)) ||
        (near(l->m_fStartX, x2) && near(l->m_fStartY, y2) && near(l->m_fEndX, x1) && near(l->m_fEndY, y1)))
      return l;
  }
  return nullptr;
}

// Returns the store's own pointers in the store's order, so callers tell plates apart by centroid
// and not by position. Plates of another class are left out by the cast.
std::vector<TestPlate*> Plates(CGridDataBase& db, int orientation) {
  CTqDataBase::GouJianArray all;
  db.GetGouJianArray(CMianGouJian::kType, &all);
  std::vector<TestPlate*> out;
  for (int i = 0; i < all.GetSize(); ++i) {
    auto* p = dynamic_cast<TestPlate*>(all[i]);
    if (p != nullptr && p->orientation == orientation) out.push_back(p);
  }
  return out;
}

// A plate made by hand from edges (line, direction) grouped into sides.
using Sides = std::vector<std::vector<std::pair<CGjNetLine*, int>>>;
// Sides and edges are numbered from 1, as in the text records, while the arrays start at 0. The
// counts must agree with the arrays, and CalcGeographicData comes last because it works from the
// finished sides.
std::unique_ptr<TestPlate> HandPlate(CGridDataBase& db, const Sides& sides) {
  auto plate = std::make_unique<TestPlate>();
  plate->m_pDataBase = &db;
  for (size_t i = 0; i < sides.size(); ++i) {
    CGjXingZhuangBian side;
    side.m_nIndex = static_cast<int>(i) + 1;
    for (size_t j = 0; j < sides[i].size(); ++j) {
      CJainTuBanBian e;
      e.m_nIndex = static_cast<int>(j) + 1;
      e.m_pNetLine = sides[i][j].first;
      e.m_dwLineID = e.m_pNetLine->m_dwGouJianID;
      e.m_nDirection = sides[i][j].second;
      side.m_arBian.Add(e);
    }
    side.m_nCount = static_cast<int>(side.m_arBian.GetSize());
    plate->m_arSide.Add(side);
  }
  plate->m_nSideCount = static_cast<int>(sides.size());
  plate->CalcGeographicData();
  return plate;
}

// The first rewind also makes the switch from writing to reading legal on the same stream. The
// last one leaves the file at its start, so LoadData can read the same text next.
std::string ReadAll(FILE* fp) {
  std::rewind(fp);
  std::string s;
  char buf[512];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) s.append(buf, n);
  std::rewind(fp);
  return s;
}

// The file is at its start when returned, and the caller closes it, which also removes it.
FILE* FileWith(const std::string& text) {
  FILE* fp = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), fp);
  std::rewind(fp);
  return fp;
}

// --- Plate geometry --------------------------------------------------------------------------------------------------

TEST(PlateGeometry, RectangleSidesVerticesPerimeterAreaCentroid) {
  PlateStore db;
  Rect(db, 0, 0, 4000, 3000);
  db.DoWeiBan();
  auto faces = Plates(db, 0);
  ASSERT_EQ(faces.size(), 1u);
  TestPlate* p = faces[0];
  EXPECT_EQ(p->m_nSideCount, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p->m_arSide[i].m_nCount, 1);
  CArray<CGjNetNode*, CGjNetNode*> vertices;
  EXPECT_EQ(p->GetVertex(vertices), 4);
  // Twice 4000 + 3000 is 14000, and the area below is 4000 * 3000 = 12.0e6.
  EXPECT_FLOAT_EQ(p->GetZhouChang(), 14000.0f);
  EXPECT_NEAR(p->GetArea(), 12.0e6, 1.0);
  float cx = 0, cy = 0;
  p->GetMidPoint(cx, cy);
  EXPECT_NEAR(cx, 2000.0, 1e-2);
  EXPECT_NEAR(cy, 1500.0, 1e-2);
  EXPECT_EQ(p->GetFregion().GetSize(), 4);
  EXPECT_NEAR(p->GetFrect().Width(), 4000.0, 1e-3);
  EXPECT_EQ(p->m_nDomainEdgeCount, 4);
  CArray<CGjNetLine*, CGjNetLine*> boundary, spans;
  EXPECT_EQ(p->GetBoundery(boundary), 4);
  EXPECT_EQ(p->GetBounderyByXingZhuangBian(spans), 4);
  EXPECT_EQ(p->BorderedBy(Find(db, 0, 0, 4000, 0)), 1);
  // The outer contour runs the other way round: negative area, same centroid.
  auto contours = Plates(db, 1);
  ASSERT_EQ(contours.size(), 1u);
  EXPECT_NEAR(contours[0]->GetArea(), -12.0e6, 1.0);
  EXPECT_EQ(db.IsSamePlate(p, contours[0]), 0);
}

TEST(PlateGeometry, AxisSplitIntoThreePiecesIsOneSideWithOneSpanningLine) {
  PlateStore db;
  // The middle piece first, so the walk starts inside the run and the boundary must be rotated.
  Line(db, 2000, 0, 4000, 0);
  Line(db, 0, 0, 2000, 0);
  Line(db, 4000, 0, 6000, 0);
  Line(db, 6000, 0, 6000, 3000);
  Line(db, 6000, 3000, 0, 3000);
  Line(db, 0, 3000, 0, 0);
  db.DoWeiBan();
  auto faces = Plates(db, 0);
  ASSERT_EQ(faces.size(), 1u);
  TestPlate* p = faces[0];
  EXPECT_EQ(p->m_nSideCount, 4);
  int three = -1;
  for (int i = 0; i < p->m_nSideCount; ++i)
    if (p->m_arSide[i].m_nCount == 3) three = i;
  ASSERT_GE(three, 0);
  // The spanning lines are stored parallel to the sides, so the index of the three-piece side also
  // finds its line and direction. The line must run from 0 to 6000 although the piece from 2000 to
  // 4000 was added first.
  CGjNetLine* span = p->m_arSideLine[three];
  EXPECT_FALSE(span->IsRealArc());
  EXPECT_FLOAT_EQ(span->m_fStartX, 0.0f);
  EXPECT_FLOAT_EQ(span->m_fEndX, 6000.0f);
  EXPECT_FLOAT_EQ(span->m_fStartY, 0.0f);
  EXPECT_EQ(p->m_arSideLineDir[three], 1);
  // The spanning line is the plate's, not the store's.
  EXPECT_EQ(db.Holds(span), 0);
  EXPECT_NEAR(p->GetArea(), 18.0e6, 1.0);
}

TEST(PlateGeometry, SideOfArcsClosingACircleAndOneWhoseEndWasRaised) {
  PlateStore db;
  // The angles go in as degrees, while the line keeps its end angle in radians: 360 degrees
  // becomes about 6.283, hence the check against 6 below.
  CGjNetLine* upper = db.GetArc(CFPoint(0, 0, 0), 1000.0f, 0.0f, 180.0f);
  CGjNetLine* lower = db.GetArc(CFPoint(0, 0, 0), 1000.0f, 180.0f, 360.0f);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  ASSERT_GT(lower->m_fEndAngle, 6.0f);  // the lower arc's end direction was raised by a turn
  // Walked backwards from the upper arc: the first start and the last end direction agree.
  auto whole = HandPlate(db, {{{upper, 0}, {lower, 0}}});
  ASSERT_EQ(whole->m_arSideLine.GetSize(), 1);
  CGjNetLine* circle = whole->m_arSideLine[0];
  EXPECT_EQ(circle->m_bFullCircle, 1);
  EXPECT_FLOAT_EQ(circle->m_fR, 1000.0f);
  EXPECT_FLOAT_EQ(circle->m_fStartX, 1000.0f);
  // A full circle starts and ends at one point, so the middle point is what fixes its far side:
  // start at x = 1000, middle at x = -1000.
  EXPECT_FLOAT_EQ(circle->m_fMidX, -1000.0f);
  EXPECT_NEAR(circle->GetLength(), 2.0 * kPi * 1000.0, 0.5);
  EXPECT_NEAR(whole->GetArea(), -kPi * 1e6, 1e3);
  // Walked forwards: 0 and the raised 2 pi are a turn apart, so no whole circle.
  auto forward = HandPlate(db, {{{upper, 1}, {lower, 1}}});
  EXPECT_EQ(forward->m_arSideLine[0]->m_bFullCircle, 0);
  EXPECT_NEAR(forward->GetArea(), kPi * 1e6, 1e3);
  // Seeded with 1 so that the expected centroid of 0 must have been written by the call.
  float cx = 1, cy = 1;
  forward->GetMidPoint(cx, cy);
  EXPECT_NEAR(cx, 0.0, 1.0);
  EXPECT_NEAR(cy, 0.0, 1.0);
  // Fewer than two edges: no records, no area, no boundary.
  auto single = HandPlate(db, {{{upper, 1}}});
  EXPECT_EQ(single->m_nDomainEdgeCount, 0);
  EXPECT_EQ(single->GetArea(), 0.0f);
  EXPECT_EQ(single->GetFregion().GetSize(), 0);
}

TEST(PlateGeometry, HasThisBorderStrideNetNodeAndContain) {
  PlateStore db;
  Rect(db, 0, 0, 4000, 3000);
  Rect(db, 10000, 0, 12000, 2000);
  db.DoWeiBan();
  auto faces = Plates(db, 0);
  ASSERT_EQ(faces.size(), 2u);
  // The centroids lie at x = 2000 and x = 11000, so 5000 separates the two faces whichever comes
  // first.
  TestPlate* p = faces[0]->GetCentroid().x < 5000 ? faces[0] : faces[1];
  TestPlate* far = p == faces[0] ? faces[1] : faces[0];
  // The offsets of 4 and 6 in the table only bracket the tolerance while this profile value holds,
  // so the test stops here if it changes.
  ASSERT_EQ(g_cTqProfile.m_nMinNodeDist, 50);  // tolerance 5
  struct Case {
    float x1, y1, x2, y2;
    int border;
  } cases[] = {
      {1000, 0, 3000, 0, 1},     // part of the bottom
      {1000, 0, 4004, 0, 1},     // 4 past its end
      {1000, 0, 4006, 0, 0},     // 6 past its end
      {1000, 4, 3000, 4, 1},     // 4 beside it
      {1000, 6, 3000, 6, 0},     // 6 beside it
      {1000, 500, 3000, 500, 0}, // inside the plate
  };
  for (const Case& c : cases) {
    // The nodes are declared before the line that points to them, so they outlive it.
    // OnCalcParameters must come after both nodes have their coordinates.
    CGjNetNode a, b;
    a.m_fX = c.x1, a.m_fY = c.y1, b.m_fX = c.x2, b.m_fY = c.y2;
    CGjNetLine l;
    l.m_pStartNode = &a;
    l.m_pEndNode = &b;
    l.OnCalcParameters();
    EXPECT_EQ(p->HasThisBorder(&l), c.border) << c.x2 << "," << c.y1;
  }
  CArray<CGjNetNode*, CGjNetNode*> v;
  p->GetVertex(v);
  // Returns the plate's own node object, not a copy at the same place, so the lines below share
  // their ends with the plate.
  auto nodeAt = [&](float x, float y) -> CGjNetNode* {
    for (int i = 0; i < v.GetSize(); ++i)
      if (std::fabs(v[i]->m_fX - x) < 1 && std::fabs(v[i]->m_fY - y) < 1) return v[i];
    return nullptr;
  };
  // Lies halfway along the diagonal but is no vertex, so the half line has only one end on the
  // plate's corners and does not stride it.
  CGjNetNode inner;
  inner.m_fX = 2000, inner.m_fY = 1500;
  CGjNetLine diagonal, half;
  diagonal.m_pStartNode = nodeAt(0, 0);
  diagonal.m_pEndNode = nodeAt(4000, 3000);
  half.m_pStartNode = nodeAt(0, 0);
  half.m_pEndNode = &inner;
  EXPECT_EQ(p->StrideNetNode(&diagonal), 1);
  EXPECT_EQ(p->StrideNetNode(&half), 0);
  EXPECT_NE(p->Contain(p), 0);
  EXPECT_EQ(p->Contain(far), 0);
}

// --- Plate records --------------------------------------------------------------------------------------------------

TEST(PlateRecords, RoundTripAfterTheLines) {
  PlateStore db;
  Rect(db, 0, 0, 4000, 3000);
  db.DoWeiBan();
  TestPlate* p = Plates(db, 0)[0];
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  p->SaveData(fp);
  const std::string text = ReadAll(fp);
  char head[64];
  std::snprintf(head, sizeof head, "###JianTuBan%u\n%u,%u,4\n####XingZhuangBian1\n1\n#####Bian1\n", p->m_dwGouJianNO,
                p->m_dwGouJianNO, p->m_dwGouJianID);
  // Only the start of the text is compared: the plate's number and id, its 4 sides, then side 1
  // with 1 edge. The line numbers that follow are checked by loading the record back.
  EXPECT_EQ(text.substr(0, std::strlen(head)), head);
  TestPlate back;
  // The record names its lines by number and id, so the plate needs the store before LoadData can
  // turn them into pointers; the loop below expects the very same line objects.
  back.m_pDataBase = &db;
  ASSERT_EQ(back.LoadData(fp), 1);
  std::fclose(fp);
  EXPECT_EQ(back.m_dwGouJianID, p->m_dwGouJianID);
  EXPECT_EQ(back.get_Gjlx(), CMianGouJian::kType);
  EXPECT_EQ(back.m_nSideCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.m_arSide[i].m_nIndex, i + 1);
    EXPECT_EQ(back.m_arSide[i].m_arBian[0].m_pNetLine, p->m_arSide[i].m_arBian[0].m_pNetLine);
    EXPECT_EQ(back.m_arSide[i].m_arBian[0].m_nDirection, p->m_arSide[i].m_arBian[0].m_nDirection);
  }
  EXPECT_FLOAT_EQ(back.GetArea(), p->GetArea());
  EXPECT_FLOAT_EQ(back.GetZhouChang(), p->GetZhouChang());
}

TEST(PlateRecords, MissingLineFailsBeforeAnyGeometryAndHeadersOnlyNeedTheirKeys) {
  PlateStore db;
  Rect(db, 0, 0, 4000, 3000);
  CGjNetLine* bottom = Find(db, 0, 0, 4000, 0);
  CGjNetLine* right = Find(db, 4000, 0, 4000, 3000);
  char text[400];
  // Headers with text around their keys; the second edge names a line the store does not hold.
  std::snprintf(text, sizeof text,
                "; a plate\nxx###JianTuBan7 plate\n7,%u,1\n####XingZhuangBian1 side\n2\nedge #####Bian1\n%u,%u,1\n"
                "#####Bian2\n99,%u,1\n",
                (3u << 24) | 7u, bottom->m_dwGouJianNO, bottom->m_dwGouJianID, (2u << 24) | 999u);
  FILE* fp = FileWith(text);
  TestPlate missing;
  missing.m_pDataBase = &db;
  EXPECT_EQ(missing.LoadData(fp), 0);
  std::fclose(fp);
  EXPECT_EQ(missing.m_bCalculated, 0);
  EXPECT_EQ(missing.m_nDomainEdgeCount, 0);
  // The second edge was read and keeps its place in the side; only its line is missing.
  EXPECT_EQ(missing.m_arSide[0].m_arBian[1].m_pNetLine, nullptr);

  std::snprintf(text, sizeof text,
                "xx###JianTuBan7 plate\n7,%u,1\n####XingZhuangBian1 side\n2\nedge #####Bian1\n%u,%u,1\n"
                "#####Bian2\n%u,%u,1\n",
                (3u << 24) | 7u, bottom->m_dwGouJianNO, bottom->m_dwGouJianID, right->m_dwGouJianNO,
                right->m_dwGouJianID);
  fp = FileWith(text);
  TestPlate found;
  found.m_pDataBase = &db;
  EXPECT_EQ(found.LoadData(fp), 1);
  std::fclose(fp);
  // The plate's number is 7 as written in the record, distinct from the larger id that follows it.
  EXPECT_EQ(found.m_dwGouJianNO, 7u);
  EXPECT_EQ(found.m_arSide[0].m_nCount, 2);
  EXPECT_EQ(found.m_nDomainEdgeCount, 2);

  // The key here is only the beginning of the expected one. With 0 sides no line could be missing,
  // so the refusal comes from the header alone.
  fp = FileWith("###Jian7\n7,1,0\n");
  TestPlate refused;
  EXPECT_EQ(refused.LoadData(fp), 0);
  std::fclose(fp);
}

// --- Tracing --------------------------------------------------------------------------------------------------------

struct Traced {
  // Runs the tracer on all lines of the store without adding the plates it finds. The store must
  // be set first and the lines added before tracing. Declare it after the store, so that it is
  // destroyed first, while the store its plates point to still exists.
  explicit Traced(PlateStore& db) {
    tracer.SetData(&db, nullptr);
    CTqDataBase::GouJianArray lines;
    db.GetGouJianArray(CGjNetLine::kType, &lines);
    tracer.AddElement(lines);
    tracer.DoWeiBan();
  }
  // The traced plates were never added to the store, so both lists are deleted here.
  ~Traced() {
    for (int i = 0; i < tracer.m_arCCWPlate.GetSize(); ++i) delete tracer.m_arCCWPlate[i];
    for (int i = 0; i < tracer.m_arCWPlate.GetSize(); ++i) delete tracer.m_arCWPlate[i];
  }
  CWeiBan tracer;
};

TEST(PlateTracing, OneSquareTwoSquaresAndASpur) {
  {
    PlateStore db;
    Rect(db, 0, 0, 2000, 2000);
    Traced t(db);
    ASSERT_EQ(t.tracer.m_arCCWPlate.GetSize(), 1);
    ASSERT_EQ(t.tracer.m_arCWPlate.GetSize(), 1);
    // Faces and contours are numbered separately, each starting at 1.
    EXPECT_EQ(t.tracer.m_arCCWPlate[0]->m_dwGouJianNO, 1u);
    EXPECT_EQ(t.tracer.m_arCWPlate[0]->m_dwGouJianNO, 1u);
  }
  {
    PlateStore db;
    Rect(db, 0, 0, 2000, 2000);
    Rect(db, 2000, 0, 4000, 2000);
    Traced t(db);
    EXPECT_EQ(t.tracer.m_arCCWPlate.GetSize(), 2);
    EXPECT_EQ(t.tracer.m_arCWPlate.GetSize(), 1);
    // The common edge is used by the two faces, and an outer edge by one face and the contour, so
    // both counts are 2. The single contour goes round both squares: -(4000 * 2000) = -8.0e6.
    EXPECT_EQ(t.tracer.GetUse(Find(db, 2000, 0, 2000, 2000)), 2);
    EXPECT_EQ(t.tracer.GetUse(Find(db, 0, 0, 2000, 0)), 2);
    EXPECT_NEAR(t.tracer.m_arCWPlate[0]->GetArea(), -8.0e6, 1.0);
  }
  {
    PlateStore db;
    Rect(db, 0, 0, 2000, 2000);
    Line(db, 0, 0, 700, 700);     // a spur into the face
    Line(db, 700, 700, 900, 1300);  // and the chain beyond it
    Traced t(db);
    // This line is joined at both ends and leads nowhere only because the line beyond it does, so
    // the dead end has to be followed back along the chain.
    EXPECT_EQ(t.tracer.IsCi(Find(db, 0, 0, 700, 700)), 1);
    EXPECT_EQ(t.tracer.IsCi(Find(db, 700, 700, 900, 1300)), 1);
    EXPECT_EQ(t.tracer.IsCi(Find(db, 0, 0, 2000, 0)), 0);
    ASSERT_EQ(t.tracer.m_arCCWPlate.GetSize(), 1);
    EXPECT_EQ(t.tracer.m_arCCWPlate[0]->m_nSideCount, 4);
    EXPECT_NEAR(t.tracer.m_arCCWPlate[0]->GetArea(), 4.0e6, 1.0);
  }
}

TEST(PlateTracing, IsSamePlateAtItsThresholds) {
  PlateStore db;
  TestPlate a, b;
  // Writes the cached centroid and area directly on plates that have no sides, so the comparison
  // is tested on these values alone.
  auto set = [](TestPlate& p, float x, float area) {
    p.m_fCentroidX = x;
    p.m_fCentroidY = 0;
    p.m_fArea = area;
  };
  set(a, 0, 1.0e6f);
  set(b, 1.9f, 1.005e6f);
  // A centroid 1.9 away and an area 0.5 percent larger still match. Moving to 2.0 with the same
  // area fails, and so does an area 1.1 percent larger at a distance of only 1.0, so each limit is
  // shown by itself.
  EXPECT_EQ(db.IsSamePlate(&a, &b), 1);
  set(b, 2.0f, 1.005e6f);
  EXPECT_EQ(db.IsSamePlate(&a, &b), 0);
  set(b, 1.0f, 1.011e6f);
  EXPECT_EQ(db.IsSamePlate(&a, &b), 0);
  set(b, 0.0f, -1.0e6f);  // a face and its contour
  EXPECT_EQ(db.IsSamePlate(&a, &b), 0);
}

TEST(PlateTracing, CompleteDpcKeepsTheDataOfMatchingPlates) {
  PlateStore db;
  Rect(db, 0, 0, 2000, 2000);
  Rect(db, 2000, 0, 4000, 2000);
  db.DoWeiBan();
  auto faces = Plates(db, 0);
  ASSERT_EQ(faces.size(), 2u);
  TestPlate* left = faces[0]->GetCentroid().x < 2000 ? faces[0] : faces[1];
  TestPlate* right = left == faces[0] ? faces[1] : faces[0];
  TestPlate* contour = Plates(db, 1).at(0);
  // Three different values, so a payload that lands on the wrong plate shows up.
  left->data = 11;
  right->data = 22;
  contour->data = 33;
  CGouJianEx depLeft, depRight, depContour;
  db.deps[left] = &depLeft;
  db.deps[right] = &depRight;
  db.deps[contour] = &depContour;

  // A spur from the left square's bottom breaks that line: the left face and the contour are traced again.
  db.PrepareDPC();
  Line(db, 1000, 0, 1000, -1000);
  db.CompleteDPC();
  // The faces by their centroids: the one left of x = 2000 and the one right of it.
  auto faceAt = [&](float x0, float x1) -> TestPlate* {
    for (TestPlate* p : Plates(db, 0))
      if (p->GetCentroid().x > x0 && p->GetCentroid().x < x1) return p;
    return nullptr;
  };
  ASSERT_EQ(Plates(db, 0).size(), 2u);
  // From here on the old pointer serves only as an address to look up; nothing is read through it,
  // since the store no longer holds the plate.
  EXPECT_EQ(db.Holds(left), 0);
  TestPlate* newLeft = faceAt(0, 2000);
  ASSERT_NE(newLeft, nullptr);
  EXPECT_EQ(newLeft->data, 11);  // the matching face takes over the data and the dependent
  // The spur cuts the bottom at x = 1000 into two pieces, which gives 2 + 3 = 5 edges. The two
  // pieces lie on one line and still form one side, so there are 4 sides.
  int edges = 0;
  for (int i = 0; i < newLeft->m_nSideCount; ++i) edges += newLeft->m_arSide[i].m_nCount;
  EXPECT_EQ(edges, 5);
  EXPECT_EQ(newLeft->m_nSideCount, 4);
  EXPECT_EQ(db.deps[newLeft], &depLeft);
  EXPECT_EQ(db.deps.count(left), 0u);
  // The right face touches the new piece at a corner; retraced or not, it keeps its data and dependent.
  TestPlate* newRight = faceAt(2000, 4000);
  ASSERT_NE(newRight, nullptr);
  EXPECT_EQ(newRight->data, 22);
  EXPECT_EQ(db.deps[newRight], &depRight);
  auto contours = Plates(db, 1);
  ASSERT_EQ(contours.size(), 1u);
  EXPECT_NE(contours[0], contour);
  EXPECT_EQ(contours[0]->data, 0);  // contours inherit nothing; the old one's dependent goes
  EXPECT_EQ(db.deps.count(contour), 0u);
  // Completing the change must also empty the lists of added and removed lines, or the next round
  // would start with old entries.
  EXPECT_EQ(db.m_mapAddedLine.GetCount(), 0);
  EXPECT_EQ(db.m_mapRemovedLine.GetCount(), 0);

  // A line splitting the left face: two new halves without data; the right face is traced once only.
  db.PrepareDPC();
  // Each half has area 1000 * 2000 = 2.0e6 and its centroid at x = 500 or 1500, against 4.0e6 and
  // x = 1000 for the old face. Neither half matches, so both start with a payload of 0.
  Line(db, 1000, 0, 1000, 2000);
  db.CompleteDPC();
  ASSERT_EQ(Plates(db, 0).size(), 3u);
  EXPECT_EQ(faceAt(2000, 4000)->data, 22);
  for (float x : {0.0f, 1000.0f}) {
    TestPlate* half = faceAt(x, x + 1000);
    ASSERT_NE(half, nullptr);
    EXPECT_NEAR(half->GetArea(), 2.0e6, 1.0);
    EXPECT_EQ(half->data, 0);
  }
  CGridDataBase::PlateArray way;
  // The dividing line borders one half on each side.
  EXPECT_EQ(db.GetBounderyPlate(Find(db, 1000, 0, 1000, 2000), way), 2);
}

// Uses the store class directly, without the overrides above. Both ways into tracing, CompleteDPC
// and a plain DoWeiBan, must leave no plates and keep the 4 lines.
TEST(PlateTracing, TheBaseStoreMakesNoPlates) {
  CGridDataBase db;
  db.PrepareDPC();
  Rect(db, 0, 0, 3000, 3000);
  db.CompleteDPC();
  EXPECT_EQ(db.GetGouJianCount(CMianGouJian::kType), 0);
  db.DoWeiBan();
  EXPECT_EQ(db.GetGouJianCount(CMianGouJian::kType), 0);
  EXPECT_EQ(db.GetGouJianCount(CGjNetLine::kType), 4);
}

}  // namespace
