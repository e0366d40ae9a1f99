// The axis grid store: adding lines and arcs, breaking at crossings, overlaps with and without components
// on the lines, deleting and merging, and the net's invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/gj_text.h"
#include "draftkit/store/grid_database.h"
#include "grid_helpers.h"

using gridtest::Describe;
using gridtest::ExpectInvariants;
using gridtest::kPi;
using gridtest::Lines;
using gridtest::Net;
using gridtest::Nodes;
using Set = std::multiset<std::string>;

namespace {

CFPoint P(float x, float y) { return CFPoint(x, y, 0.0f); }

class GridStore : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_cTqProfile;
    g_cTqProfile.m_nMinNodeDist = 50;
    db_.Start();
  }
  void TearDown() override { g_cTqProfile = saved_; }
  CTqProile saved_;
  CGridDataBase db_;
};

// A store whose lines may carry components: a marked line reports one (a text the store does not hold)
// and its pieces inherit the mark.
class MarkingStore : public CGridDataBase {
 public:
  int QueryGouJianOnNetLine(CGjNetLine* line, GouJianList& list) override {
    if (marked.count(line->m_dwGouJianID)) list.AddTail(&component);
    return list.IsEmpty() ? 0 : 1;
  }
  void CreateGouJianAfterBreak(CGjNetLine*, CGjNetLine* piece, GouJianList& on) override {
    if (!on.IsEmpty()) marked.insert(piece->m_dwGouJianID);
  }
  std::set<std::string> Marked() {
    std::set<std::string> out;
    for (CGjNetLine* l : Lines(*this))
      if (marked.count(l->m_dwGouJianID)) out.insert(Describe(l));
    return out;
  }
  std::set<DWORD> marked;
  CGjText component;
};

// A store that merges lines after a deletion.
class MergingStore : public CGridDataBase {
 public:
  int CanMergeNetLineTogetherWithGouJian(CGjNetLine*, GouJianList&, CGjNetLine*, GouJianList&, int,
                                         CGjNetNode*) override {
    return 1;
  }
};

TEST_F(GridStore, InitialisationAndBaseAnswers) {
  EXPECT_EQ(g_pCurGridData, &db_);
  EXPECT_EQ(db_.m_bAutoBreak, 1);
  EXPECT_EQ(db_.m_bCanMerge, 1);
  EXPECT_EQ(db_.m_bWholeNet, 1);
  EXPECT_FLOAT_EQ(db_.m_fAngleTol, 0.0017453294f);
  EXPECT_EQ(std::string(db_.m_cBackgrnd.m_strSpanX), "6*40");
  EXPECT_EQ(std::string(db_.m_cBackgrnd.m_strSpanY), "6*25");
  EXPECT_EQ(std::string(db_.m_cBackgrnd.m_strSpanZ), "0*0");
  // Snapping stays on: the grid store clears only its own status table.
  EXPECT_EQ(IsSnapEnabled(1), 1);
  EXPECT_EQ(IsSnapEnabled(2), 1);
  EXPECT_EQ(db_.QueryMainGouJianType(), 3);
  EXPECT_EQ(db_.InstanceMianGouJian(1), nullptr);
  CArray<BYTE, BYTE> types;
  db_.QueryWeiBanType(types);
  ASSERT_EQ(types.GetSize(), 1);
  EXPECT_EQ(types[0], 2);
  CTqDataBase::GouJianList list;
  EXPECT_EQ(db_.QueryGouJianOnNetLine(nullptr, list), 0);
  CGjText text;
  list.AddTail(&text);
  EXPECT_EQ(db_.QueryGouJianOnNetLine(nullptr, list), 1);
  CGjNetNode* n = db_.AddNetNode(0, 0);
  EXPECT_EQ(db_.IsIndependentNetNode(n), 0);
  db_.DeleteNetNode(n);
  db_.DeleteIndependentNetNode();
  EXPECT_TRUE(db_.Holds(n));
}

TEST_F(GridStore, NodesWithinDAreOne) {
  CGjNetNode* a = db_.AddNetNode(0, 0);
  EXPECT_EQ(db_.AddNetNode(49.9f, 0), a);
  CGjNetNode* b = db_.AddNetNode(50, 0);  // at D exactly: a new node
  EXPECT_NE(b, a);
  EXPECT_EQ(db_.IsDuplicateNetNode(30, 0), a);  // the nearer is not looked for: the first in id order
  EXPECT_EQ(db_.IsDuplicateNetNode(10, 0), a);
  EXPECT_EQ(db_.IsDuplicateNetNode(0, 200), nullptr);
  EXPECT_EQ(db_.m_arNodeTypes.GetSize(), 1);
  EXPECT_EQ(db_.FindStar(a)->m_pCenterNode, a);
  CGridDataBase::NetLineList list;
  EXPECT_EQ(db_.GetConnectedNetLine(a, list), 0);
}

TEST_F(GridStore, AddNetLineTable) {
  // Too short: at D exactly and below; both ends on one node. The new nodes stay.
  EXPECT_EQ(db_.AddNetLine(P(0, 0), P(50, 0), 0, 0), nullptr);
  EXPECT_EQ(db_.m_bTooShort, 1);
  EXPECT_EQ(Nodes(db_).size(), 2u);
  EXPECT_EQ(db_.AddNetLine(P(1000, 0), P(1030, 0), 0, 0), nullptr);
  EXPECT_EQ(db_.m_bTooShort, 1);
  EXPECT_EQ(Nodes(db_).size(), 3u);
  EXPECT_EQ(db_.AddNetLine(P(0, 0), P(30, 60), 0, 0), nullptr);  // 30,60 is 67 away but 30,60 ... new node
  EXPECT_EQ(db_.m_bTooShort, 0);
  EXPECT_EQ(Lines(db_).size(), 1u);

  // Swapped ends, vertical ordering; auto-break answers null, GetNetLine the line.
  CGjNetLine* l = db_.GetNetLine(P(3000, 0), P(2000, 0), 0, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(db_.m_bSwapped, 1);
  EXPECT_EQ(l->m_fStartX, 2000);
  CGjNetLine* v = db_.GetNetLine(P(5000, 900), P(5000.0005f, 100), 0, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_fStartY, 100);
  EXPECT_EQ(db_.m_bSwapped, 1);
  // |dx| between 0.001 and 0.1: ordered by x first, then bottom to top by the line itself.
  CGjNetLine* nv = db_.GetNetLine(P(6000.05f, 100), P(6000, 900), 0, 0);
  ASSERT_NE(nv, nullptr);
  EXPECT_EQ(nv->m_fStartY, 100);

  // An existing straight line, either direction.
  EXPECT_EQ(db_.AddNetLine(P(2000, 0), P(3000, 0), 0, 0), l);
  EXPECT_EQ(db_.m_bExisting, 1);
  EXPECT_EQ(db_.AddNetLine(P(3010, 10), P(1990, 0), 0, 0), l);
  EXPECT_EQ(db_.m_bExisting, 1);
  // An arc between the same nodes: new; the same arc within 0.1 degree exists; beyond it a second arc.
  CGjNetLine* arc = db_.GetNetLine(P(2000, 0), P(3000, 0), 1, -30);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(db_.m_bExisting, 0);
  EXPECT_EQ(db_.GetNetLine(P(2000, 0), P(3000, 0), 1, -30.09f), arc);
  EXPECT_EQ(db_.m_bExisting, 1);
  CGjNetLine* arc2 = db_.GetNetLine(P(2000, 0), P(3000, 0), 1, -30.1f);
  ASSERT_NE(arc2, nullptr);
  EXPECT_NE(arc2, arc);
  // The reverse arc (3000 to 2000) is another line.
  CGjNetLine* back = db_.GetNetLine(P(3000, 0), P(2000, 0), 1, -30);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_fStartX, 3000);
  CGridDataBase::NetLineList between;
  EXPECT_EQ(db_.GetNetLineOnNetNode(l->m_pStartNode, l->m_pEndNode, between), 4);

  // With auto-breaking on, AddNetLine answers null even when nothing crossed; the line stays.
  EXPECT_EQ(db_.AddNetLine(P(0, 5000), P(1000, 5000), 0, 0), nullptr);
  EXPECT_EQ(Net(db_).count("S 0,5000-1000,5000"), 1u);
  // GetNetLine leaves breaking on afterwards, whatever it was.
  db_.m_bAutoBreak = 0;
  db_.GetNetLine(P(0, 6000), P(1000, 6000), 0, 0);
  EXPECT_EQ(db_.m_bAutoBreak, 1);
}

TEST_F(GridStore, AddArcForms) {
  // Centre form: start above end wraps through zero; negative angles are turned into [0, 360).
  CGjNetLine* a = db_.GetArc(P(0, 0), 1000, 350, 10);
  ASSERT_NE(a, nullptr);
  EXPECT_NEAR(a->m_fArcAngle, -10, 1e-4);
  EXPECT_EQ(Describe(a), "A 0,0 r1000 350-370");
  CGjNetLine* b = db_.GetArc(P(5000, 0), 1000, -90, -45);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Describe(b), "A 5000,0 r1000 270-315");
  // Three points: counter-clockwise p -> m -> q runs from p to q, clockwise from q to p.
  CGjNetLine* ccw = db_.GetArc(P(10000, 0), P(9000, 1000), P(9000 + 707.1068f, 707.1068f));
  ASSERT_NE(ccw, nullptr);
  EXPECT_EQ(Describe(ccw), "A 9000,0 r1000 0-90");
  EXPECT_NEAR(ccw->m_fArcAngle, -45, 1e-3);
  CGjNetLine* cw = db_.GetArc(P(20000, 1000), P(21000, 0), P(20000 + 707.1068f, 707.1068f));
  ASSERT_NE(cw, nullptr);
  EXPECT_EQ(Describe(cw), "A 20000,0 r1000 0-90");
  EXPECT_EQ(cw->m_fStartX, 21000);
  // Three points on one line make a straight line.
  CGjNetLine* s = db_.GetArc(P(0, 9000), P(1000, 9000), P(500, 9000));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->IsRealArc(), 0);
  EXPECT_EQ(s->m_bArc, 0);
}

TEST_F(GridStore, BreakingAtCrossings) {
  // Cross: both split, one node more.
  db_.AddNetLine(P(0, 0), P(1000, 0), 0, 0);
  db_.AddNetLine(P(500, -500), P(500, 500), 0, 0);
  EXPECT_EQ(Net(db_), (Set{"S 0,0-500,0", "S 500,0-1000,0", "S 500,-500-500,0", "S 500,0-500,500"}));
  EXPECT_EQ(Nodes(db_).size(), 5u);
  ExpectInvariants(db_, "cross");

  // T: only the other line is split; an end touching an end splits nothing.
  CGridDataBase t;
  t.Start();
  t.AddNetLine(P(0, 0), P(1000, 0), 0, 0);
  t.AddNetLine(P(300, 0), P(300, 700), 0, 0);
  t.AddNetLine(P(1000, 0), P(1000, 800), 0, 0);
  EXPECT_EQ(Net(t), (Set{"S 0,0-300,0", "S 300,0-1000,0", "S 300,0-300,700", "S 1000,0-1000,800"}));
  ExpectInvariants(t, "T and end touch");

  // A crossing within D/10 of an end is not used at that end; two crossings within D are merged.
  CGridDataBase e;
  e.Start();
  e.AddNetLine(P(0, 0), P(1000, 0), 0, 0);
  e.AddNetLine(P(1003, -500), P(1003, 500), 0, 0);  // 3 from the first line's end
  EXPECT_EQ(Net(e).count("S 0,0-1000,0"), 1u);
  CGridDataBase m;
  m.Start();
  m.AddNetLine(P(0, 0), P(1000, 0), 0, 0);
  m.AddNetLine(P(500, -500), P(500, 500), 0, 0);
  m.AddNetLine(P(530, -500), P(530, 500), 0, 0);  // crosses 30 from the first crossing
  for (CGjNetLine* l : Lines(m)) EXPECT_GE(l->GetLength(), 50.0f) << Describe(l);
  ExpectInvariants(m, "merged crossings");
}

TEST_F(GridStore, ChainsOfCrossingsCloserThanDStillMeetAtNodes) {
  // Crossings 36 and 46 apart: thinning keeps one of them on the new line, while the first vertical is
  // split at a node of its own that the new line runs through; that piece is broken again.
  for (float x : {0.0f, 36.0f, 82.0f}) db_.AddNetLine(P(x, -500 - 2 * x), P(x, 500 - 2 * x), 0, 0);
  ASSERT_EQ(Lines(db_).size(), 3u);
  db_.AddNetLine(P(-1000, 0), P(1000, 0), 0, 0);
  ExpectInvariants(db_, "chain of crossings");
  // A crossing 10 from an end node of the other line: the new line bends onto that node and is broken
  // again there.
  CGridDataBase bend;
  bend.Start();
  bend.AddNetLine(P(0, 0), P(0, 1000), 0, 0);
  bend.AddNetLine(P(-500, 990), P(600, 990), 0, 0);
  bend.AddNetLine(P(-200, 700), P(300, 1400), 0, 0);
  ExpectInvariants(bend, "bent pieces");
}

TEST_F(GridStore, ArcsCrossLinesAndArcs) {
  // An arc crossing a straight line twice splits both at both points.
  db_.AddNetLine(P(-2000, 500), P(2000, 500), 0, 0);
  db_.AddArc(P(0, 0), 1000, 0, 180);
  EXPECT_EQ(Lines(db_).size(), 6u);
  int arcs = 0;
  for (CGjNetLine* l : Lines(db_)) arcs += l->IsRealArc();
  EXPECT_EQ(arcs, 3);
  ExpectInvariants(db_, "arc and line");
  // Two arcs of different circles crossing twice.
  CGridDataBase a;
  a.Start();
  a.AddArc(P(0, 0), 1000, -90, 90);
  a.AddArc(P(1000, 0), 1000, 90, 270);
  EXPECT_EQ(Lines(a).size(), 6u);
  ExpectInvariants(a, "two arcs");
}

// ---- Overlaps ----

struct Overlap {
  const char* name;
  float o1, o2;          // old line (x from, x to) or old arc (degrees)
  float n1, n2;          // new line or arc
  Set none;              // the net when neither carries components
  Set onNew;             // the net when the new line carries components
  std::set<std::string> onNewMarked;
  Set onOld;             // the net when the old line carries components
  std::set<std::string> onOldMarked;
};

std::string S(int a, int b) { return "S " + std::to_string(a) + ",0-" + std::to_string(b) + ",0"; }
std::string A(int a, int b) { return "A 0,0 r1000 " + std::to_string(a) + "-" + std::to_string(b); }

void RunOverlap(const Overlap& c, bool arc, int who) {
  SCOPED_TRACE(std::string(c.name) + (who == 0 ? " none" : who == 1 ? " on new" : " on old"));
  MarkingStore db;
  db.Start();
  auto add = [&](float from, float to) {
    return arc ? db.GetArc(P(0, 0), 1000, from, to) : db.GetNetLine(P(from, 0), P(to, 0), 0, 0);
  };
  CGjNetLine* old = add(c.o1, c.o2);
  ASSERT_NE(old, nullptr);
  if (who == 2) db.marked.insert(old->m_dwGouJianID);
  CGjNetLine* fresh = add(c.n1, c.n2);
  ASSERT_NE(fresh, nullptr);
  if (who == 1) db.marked.insert(fresh->m_dwGouJianID);
  db.BreakNetLine(fresh);
  const Set& want = who == 0 ? c.none : who == 1 ? c.onNew : c.onOld;
  EXPECT_EQ(Net(db), want);
  if (who == 1) {
    EXPECT_EQ(db.Marked(), c.onNewMarked);
  }
  if (who == 2) {
    EXPECT_EQ(db.Marked(), c.onOldMarked);
  }
  ExpectInvariants(db, "overlap");
  db.Undo(nullptr, nullptr);
  EXPECT_EQ(db.GetGouJianCount(), 0);
  EXPECT_EQ(db.m_mapStar.GetCount(), 0);
  EXPECT_EQ(db.m_mapBinaryStar.GetCount(), 0);
}

TEST(GridOverlap, StraightCases) {
  const Overlap cases[] = {
      {"A", 0, 1000, -500, 500, {S(-500, 1000)}, {S(-500, 500), S(500, 1000)}, {S(-500, 500)},
       {S(-500, 0), S(0, 1000)}, {S(0, 1000)}},
      {"B", 0, 1000, 500, 1500, {S(0, 1500)}, {S(0, 500), S(500, 1500)}, {S(500, 1500)},
       {S(0, 1000), S(1000, 1500)}, {S(0, 1000)}},
      {"C", 0, 1000, -500, 1500, {S(-500, 1500)}, {S(-500, 1500)}, {S(-500, 1500)},
       {S(-500, 0), S(0, 1000), S(1000, 1500)}, {S(0, 1000)}},
      {"E", 0, 1000, 200, 800, {S(0, 1000)}, {S(0, 200), S(200, 800), S(800, 1000)}, {S(200, 800)},
       {S(0, 1000)}, {S(0, 1000)}},
  };
  const CTqProile saved = g_cTqProfile;
  g_cTqProfile.m_nMinNodeDist = 50;
  for (const Overlap& c : cases)
    for (int who = 0; who < 3; ++who) RunOverlap(c, false, who);
  g_cTqProfile = saved;
}

TEST(GridOverlap, SameCircleCases) {
  const Overlap cases[] = {
      {"A", 90, 180, 45, 135, {A(45, 180)}, {A(45, 135), A(135, 180)}, {A(45, 135)}, {A(45, 90), A(90, 180)},
       {A(90, 180)}},
      {"B", 90, 180, 135, 225, {A(90, 225)}, {A(90, 135), A(135, 225)}, {A(135, 225)},
       {A(90, 180), A(180, 225)}, {A(90, 180)}},
      {"C", 90, 180, 45, 225, {A(45, 225)}, {A(45, 225)}, {A(45, 225)}, {A(45, 90), A(90, 180), A(180, 225)},
       {A(90, 180)}},
      {"E", 90, 180, 110, 160, {A(90, 180)}, {A(90, 110), A(110, 160), A(160, 180)}, {A(110, 160)},
       {A(90, 180)}, {A(90, 180)}},
      // Across the zero direction: the old arc from 0 to 90, the new one from 315 to 405.
      {"A across zero", 0, 90, -45, 45, {A(315, 450)}, {A(315, 405), A(45, 90)}, {A(315, 405)},
       {A(315, 360), A(0, 90)}, {A(0, 90)}},
  };
  const CTqProile saved = g_cTqProfile;
  g_cTqProfile.m_nMinNodeDist = 50;
  for (const Overlap& c : cases)
    for (int who = 0; who < 3; ++who) RunOverlap(c, true, who);
  g_cTqProfile = saved;
}

TEST_F(GridStore, DrawingOverManyCollinearPiecesKeepsOneLine) {
  // Two hundred short pieces, each crossed by a vertical, then one line over all of them.
  for (int i = 0; i < 200; ++i) db_.AddNetLine(P(i * 100.0f, -100), P(i * 100.0f, 100), 0, 0);
  db_.AddNetLine(P(-50, 0), P(19950, 0), 0, 0);
  db_.AddNetLine(P(-100, 0), P(20000, 0), 0, 0);
  int horizontal = 0;
  for (CGjNetLine* l : Lines(db_)) horizontal += l->IsHorizontal();
  EXPECT_EQ(horizontal, 201);
  ExpectInvariants(db_, "collinear pieces");
}

// ---- Deleting ----

TEST_F(GridStore, DeletingSkipsLinesNoLongerHeldAndNeverMergesInTheBase) {
  db_.AddNetLine(P(0, 0), P(1000, 0), 0, 0);
  db_.AddNetLine(P(500, -500), P(500, 500), 0, 0);
  std::vector<CGjNetLine*> verticals;
  for (CGjNetLine* l : Lines(db_))
    if (l->IsVertical()) verticals.push_back(l);
  ASSERT_EQ(verticals.size(), 2u);
  CGridDataBase::NetLineList list;
  list.AddTail(verticals[0]);
  list.AddTail(verticals[1]);
  list.AddTail(verticals[0]);
  db_.DeleteNetLine(list);
  db_.DeleteNetLine(verticals[0]);
  EXPECT_EQ(Net(db_), (Set{"S 0,0-500,0", "S 500,0-1000,0"}));
  EXPECT_EQ(Nodes(db_).size(), 5u);  // nodes left without lines stay
  ExpectInvariants(db_, "after deleting");
  // A straight line and an arc between the same nodes: deleting one leaves the other findable.
  CGjNetLine* s = db_.GetNetLine(P(0, 3000), P(1000, 3000), 0, 0);
  CGjNetLine* a = db_.GetNetLine(P(0, 3000), P(1000, 3000), 1, -40);
  db_.DeleteNetLine(s);
  CGridDataBase::NetLineList between;
  EXPECT_EQ(db_.GetNetLineOnNetNode(a->m_pStartNode, a->m_pEndNode, between), 1);
  EXPECT_EQ(between.GetHead(), a);
}

TEST(GridDelete, DerivedStoreMergesLinesAndArcsAndRefusesAFullCircle) {
  const CTqProile saved = g_cTqProfile;
  g_cTqProfile.m_nMinNodeDist = 50;
  MergingStore db;
  db.Start();
  db.AddNetLine(P(0, 0), P(1000, 0), 0, 0);
  db.AddNetLine(P(500, -500), P(500, 500), 0, 0);
  std::vector<CGjNetLine*> verticals;
  for (CGjNetLine* l : Lines(db))
    if (l->IsVertical()) verticals.push_back(l);
  db.DeleteNetLine(verticals[0]);  // three lines still meet at the crossing
  EXPECT_EQ(Lines(db).size(), 3u);
  db.DeleteNetLine(verticals[1]);
  EXPECT_EQ(Net(db), (Set{"S 0,0-1000,0"}));
  ExpectInvariants(db, "straight merge");

  // Two quarter arcs joined by a spoke: deleting the spoke merges them.
  MergingStore arcs;
  arcs.Start();
  arcs.AddArc(P(0, 0), 1000, 0, 180);
  arcs.AddNetLine(P(0, 1000), P(0, 2000), 0, 0);
  ASSERT_EQ(Lines(arcs).size(), 3u);
  for (CGjNetLine* l : Lines(arcs))
    if (!l->IsRealArc()) arcs.DeleteNetLine(l);
  EXPECT_EQ(Net(arcs), (Set{A(0, 180)}));

  // Only the lines around the deleted one are merged; a merge that would close the circle is refused and
  // the loop ends.
  MergingStore circle;
  circle.Start();
  circle.AddArc(P(0, 0), 1000, 0, 90);
  circle.AddArc(P(0, 0), 1000, 90, 180);
  circle.AddArc(P(0, 0), 1000, 180, 270);
  circle.AddArc(P(0, 0), 1000, 270, 360);
  circle.AddNetLine(P(1000, 0), P(2000, 0), 0, 0);
  for (CGjNetLine* l : Lines(circle))
    if (!l->IsRealArc()) circle.DeleteNetLine(l);
  EXPECT_EQ(Net(circle), (Set{A(90, 180), A(180, 270), A(270, 450)}));
  MergingStore closed;
  closed.Start();
  closed.AddArc(P(0, 0), 1000, 0, 180);
  closed.AddArc(P(0, 0), 1000, 180, 360);
  closed.AddNetLine(P(1000, 0), P(2000, 0), 0, 0);
  closed.AddNetLine(P(-1000, 0), P(-2000, 0), 0, 0);
  CGridDataBase::NetLineList spokes;
  for (CGjNetLine* l : Lines(closed))
    if (!l->IsRealArc()) spokes.AddTail(l);
  closed.DeleteNetLine(spokes);
  const std::vector<CGjNetLine*> left = Lines(closed);
  ASSERT_EQ(left.size(), 2u);
  double sweep = 0;
  for (CGjNetLine* l : left) sweep += l->m_fEndAngle - l->m_fStartAngle;
  EXPECT_NEAR(sweep, 2 * kPi, 1e-3);
  ExpectInvariants(closed, "closed circle");
  ExpectInvariants(circle, "circle");
  g_cTqProfile = saved;
}

TEST_F(GridStore, DeleteNetLineObjFreesOnlyWhatTheStoreDoesNotHold) {
  CGjNetNode* stored = db_.AddNetNode(0, 0);
  CGjNetLine* held = db_.GetNetLine(P(0, 0), P(1000, 0), 0, 0);
  CGjNetNode* loose = db_.CreateNetNodeObj(0, 1000);
  CGjNetLine* free = db_.CreateNetLineObj(stored, loose, 0, 0, 1);
  db_.DeleteNetLineObj(free);
  EXPECT_EQ(free, nullptr);
  EXPECT_TRUE(db_.Holds(stored));
  EXPECT_EQ(stored->m_fX, 0.0f);  // still a live node of the net
  CGjNetLine* alias = held;
  db_.DeleteNetLineObj(alias);
  EXPECT_EQ(alias, nullptr);
  EXPECT_TRUE(db_.Holds(held));
  ExpectInvariants(db_, "after freeing");
  // The private-node disposer of temporary lines.
  CGjNetLine* temp = new CGjNetLine;
  temp->m_pStartNode = new CGjNetNode;
  temp->m_pEndNode = new CGjNetNode;
  DeleteNetLineObject(temp);
  DeleteNetLineObject(nullptr);
}

// ---- Classification queries ----

TEST_F(GridStore, ClassificationQueries) {
  gridtest::FreeLine s(0, 0, 1000, 0);
  EXPECT_EQ(db_.IsNodeOnNetLine(2, 1, &s.line, 5), 1);
  EXPECT_EQ(db_.IsNodeOnNetLine(998, -1, &s.line, 5), 2);
  EXPECT_EQ(db_.IsNodeOnNetLine(500, 4, &s.line, 5), 3);
  EXPECT_EQ(db_.IsNodeOnNetLine(500, 6, &s.line, 5), 0);
  EXPECT_EQ(db_.IsNodeOnNetLine(1010, 0, &s.line, 5), 0);
  gridtest::FreeLine a(static_cast<float>(1000 * std::cos(350 * kPi / 180)),
                       static_cast<float>(1000 * std::sin(350 * kPi / 180)),
                       static_cast<float>(1000 * std::cos(10 * kPi / 180)),
                       static_cast<float>(1000 * std::sin(10 * kPi / 180)), 1, -10);
  EXPECT_EQ(db_.IsNodeOnNetLine(static_cast<float>(1000 * std::cos(5 * kPi / 180)),
                                static_cast<float>(1000 * std::sin(5 * kPi / 180)), &a.line, 1),
            3);
  EXPECT_EQ(db_.IsNodeOnNetLine(static_cast<float>(1000 * std::cos(355 * kPi / 180)),
                                static_cast<float>(1000 * std::sin(355 * kPi / 180)), &a.line, 1),
            3);
  EXPECT_EQ(db_.IsNodeOnNetLine(0, 1000, &a.line, 1), 0);
  float xs[2], ys[2];
  gridtest::FreeLine cross(500, -500, 500, 500);
  EXPECT_EQ(db_.TestNetLineIntersection(&s.line, &cross.line, xs, ys, 5), 0x40);
  EXPECT_NEAR(xs[0], 500, 1e-3);
  gridtest::FreeLine inner(200, 0, 800, 0);
  EXPECT_EQ(db_.TestNetLineIntersection(&s.line, &inner.line, xs, ys, 5), 4);
  EXPECT_EQ(db_.TestNetLineIntersection(&inner.line, &s.line, xs, ys, 5), 8);
  gridtest::FreeLine past(500, 0, 1500, 0);
  EXPECT_EQ(db_.TestNetLineIntersection(&s.line, &past.line, xs, ys, 5), 1);
  gridtest::FreeLine chord(990, -500, 990, 500);
  EXPECT_EQ(db_.TestNetLineIntersection(&chord.line, &a.line, xs, ys, 1), 0x40);
  gridtest::FreeLine same(0, 0.05f, 1000, 0);
  EXPECT_EQ(db_.IsSameNetLine(&s.line, &same.line), 1);
  EXPECT_EQ(db_.IsSameNetLine(&s.line, &a.line), 0);
}

// ---- Invariants ----

// Two lines crossing within D of an end of each, where those ends are different nodes (more than D apart):
// the crossing still becomes a node of both lines.
TEST_F(GridStore, ACrossingNearTheEndsOfTwoLinesGetsANode) {
  db_.AddNetLine(P(0, 0), P(1000, 0), 0, 0);
  db_.AddNetLine(P(1235, -400), P(960, 40), 0, 0);  // crosses at (985, 0): 15 from one end, 47 from the other
  ExpectInvariants(db_, "crossing near two ends");
  EXPECT_EQ(Net(db_), (Set{"S 0,0-960,40", "S 960,40-1000,0", "S 960,40-1235,-400"}));
}

// A line crossing a row of lines 40 apart (closer than D): crossings merge only with a neighbour, so every
// piece still runs within D of the line it came from; merging each crossing with the next in turn would
// pull the whole row onto one node.
TEST_F(GridStore, CrossingsCloserThanDMergeOnlyWithANeighbour) {
  std::vector<std::pair<CFPoint, CFPoint>> drawn;
  for (int k = 0; k <= 10; ++k) drawn.emplace_back(P(1000.0f + 40 * k, 0), P(1000.0f + 40 * k, 1000));
  drawn.emplace_back(P(900, 500), P(1500, 500));
  for (const auto& d : drawn) db_.AddNetLine(d.first, d.second, 0, 0);
  ExpectInvariants(db_, "row crossed");
  const double dmin = CGridDataBase::MinNodeDist();
  for (CGjNetLine* l : Lines(db_)) {
    bool follows = false;
    for (const auto& d : drawn) {
      const auto near = [&](const CGjNetNode* n) {
        return widgetry::JH_GetMinDist_PointToLineSection(n->m_fX, n->m_fY, d.first.x, d.first.y, d.second.x,
                                                          d.second.y) < dmin;
      };
      follows |= near(l->m_pStartNode) && near(l->m_pEndNode);
    }
    EXPECT_TRUE(follows) << Describe(l) << " strays from every line drawn";
  }
}

// A line that comes within t of touching a large arc still crosses it twice, 310 apart: both crossings are
// nodes of both lines. Between them the arc bulges 4 from the line, within t: the two are kept once.
TEST_F(GridStore, ALineNearlyTangentToAnArcIsSplitAtBothCrossings) {
  db_.AddArc(P(0, 0), 3000, 0, 180);
  db_.AddNetLine(P(-1000, 2996), P(1000, 2996), 0, 0);
  ExpectInvariants(db_, "near tangent");
  const double x = std::sqrt(3000.0 * 3000.0 - 2996.0 * 2996.0);
  for (double cx : {-x, x}) {
    bool noded = false;
    for (CGjNetNode* n : Nodes(db_)) noded |= std::hypot(n->m_fX - cx, n->m_fY - 2996.0) < 1.0;
    EXPECT_TRUE(noded) << "no node at the crossing near x " << cx;
  }
  EXPECT_EQ(Net(db_), (Set{"A 0,0 r3000 0-87", "A 0,0 r3000 93-180", "S -1000,2996--155,2996",
                           "S -155,2996-155,2996", "S 155,2996-1000,2996"}));
}

// Straight lines and arcs at random on a 10000 x 10000 site, the net checked every 20 insertions, then the
// whole group undone; each seed in its own store.
void InsertAtRandomAndUndo(unsigned seed) {
  CGridDataBase db;
  db.Start();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(0, 100), radius(5, 30), angle(0, 23);
  for (int i = 0; i < 120; ++i) {
    // Each value drawn in its own statement, so the sequence does not depend on argument order.
    float v[4];
    for (float& x : v) x = coord(rng) * 100.0f;
    if (i % 4 == 3) {
      const float r = radius(rng) * 100.0f;
      const float s = angle(rng) * 15.0f;
      float e = angle(rng) * 15.0f;
      if (e == s) e += 90;
      db.AddArc(P(v[0], v[1]), r, s, e);
    } else {
      db.AddNetLine(P(v[0], v[1]), P(v[2], v[3]), 0, 0);
    }
    if (i % 20 == 19) ExpectInvariants(db, "after insertion " + std::to_string(i));
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(Lines(db).size(), 200u);
  db.Undo(nullptr, nullptr);
  EXPECT_EQ(db.GetGouJianCount(), 0);
  EXPECT_EQ(db.m_mapStar.GetCount(), 0);
  EXPECT_EQ(db.m_mapBinaryStar.GetCount(), 0);
}

TEST_F(GridStore, SeededRandomInsertionsKeepTheNetPlanarAndUndoEmptiesIt) {
  for (unsigned seed : {20261214u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    InsertAtRandomAndUndo(seed);
    if (HasFailure()) return;
  }
}

TEST_F(GridStore, NetOfLinesDiagonalsAndArcsOnOneCircle) {
  // Axis lines, two diagonals and four arcs of one circle, then part of it deleted, then all undone.
  for (int i = 0; i <= 4; ++i) {
    db_.AddNetLine(P(i * 1000.0f, 0), P(i * 1000.0f, 4000), 0, 0);
    ExpectInvariants(db_, "vertical " + std::to_string(i));
    db_.AddNetLine(P(0, i * 1000.0f), P(4000, i * 1000.0f), 0, 0);
    ExpectInvariants(db_, "horizontal " + std::to_string(i));
  }
  db_.AddNetLine(P(0, 0), P(4000, 4000), 0, 0);
  ExpectInvariants(db_, "diagonal");
  db_.AddNetLine(P(0, 4000), P(4000, 0), 0, 0);
  ExpectInvariants(db_, "second diagonal");
  const float cx = 2000, cy = 2000, r = 1500;
  db_.AddArc(P(cx, cy), r, 0, 100);
  ExpectInvariants(db_, "first arc");
  db_.AddArc(P(cx + r, cy), P(cx, cy - r), P(cx + r * 0.7071068f, cy - r * 0.7071068f));  // three points
  ExpectInvariants(db_, "three-point arc");
  db_.AddArc(P(cx, cy), r, 80, 200);  // overlaps the first arc
  ExpectInvariants(db_, "overlapping arc");
  db_.AddArc(P(cx, cy), r, 190, 280);
  ExpectInvariants(db_, "closing arc");
  db_.AddNetLine(P(0, 2000), P(4000, 2000), 0, 0);  // lies on existing pieces
  ExpectInvariants(db_, "redrawn axis");
  double sweep = 0;
  for (CGjNetLine* l : Lines(db_))
    if (l->IsRealArc()) sweep += l->m_fEndAngle - l->m_fStartAngle;
  EXPECT_NEAR(sweep, 2 * kPi, 1e-3);  // the circle is covered once

  db_.Start();
  CGridDataBase::NetLineList doomed;
  for (CGjNetLine* l : Lines(db_))
    if (l->IsRealArc() || (std::fabs(l->m_fStartX - l->m_fStartY) < 1 && std::fabs(l->m_fEndX - l->m_fEndY) < 1))
      doomed.AddTail(l);
  const size_t before = Lines(db_).size();
  db_.DeleteNetLine(doomed);
  EXPECT_EQ(Lines(db_).size(), before - static_cast<size_t>(doomed.GetCount()));
  ExpectInvariants(db_, "after deleting the arcs and a diagonal");
  db_.Undo(nullptr, nullptr);
  EXPECT_EQ(Lines(db_).size(), before);
  ExpectInvariants(db_, "deletion undone");
  db_.Undo(nullptr, nullptr);
  EXPECT_EQ(db_.GetGouJianCount(), 0);
  EXPECT_EQ(db_.m_mapStar.GetCount(), 0);
  EXPECT_EQ(db_.m_mapBinaryStar.GetCount(), 0);
}

}  // namespace
