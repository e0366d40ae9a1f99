// The plan view's object snap: a snap point within CATCH_SIZE pixels of the point in any direction is
// taken, one beyond is not; among components that all hit, the later one (higher id) wins; while the
// net-line command runs its own points win near the result with kind 4; z becomes 0 under plan mode.

#include <gtest/gtest.h>

#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "draftkit/commands/net_commands.h"
#include "plan_fixture.h"

namespace {

/// A pin at (x, y) with a snap point at height z (kind 1).
class Pin : public CGouJianEx {
 public:
  Pin(float x, float y, float z) : x_(x), y_(y), z_(z) {}
  int IsPhysicalGouJian() override { return 1; }
  int DrawGraph(CDrawGraph* graph) override {
    graph->Draw_Point(x_, y_);
    return 1;
  }
  int QueryAbsSnapPoint(UINT /*mode*/, CFPointArray& points, CSnapKindArray& kinds) override {
    points.RemoveAll();
    kinds.RemoveAll();
    points.Add(CFPoint(x_, y_, z_));
    kinds.Add(1);
    return 1;
  }
  int QueryBasicType() override { return kType; }
  static constexpr BYTE kType = 20;

 private:
  float x_, y_, z_;
};

class PlanSnap : public plantest::PlanTest {
 protected:
  Pin* AddPin(float x, float y, float z = 0.0f) {
    auto* pin = new Pin(x, y, z);
    pin->m_pDataBase = &db;
    pin->m_dwGouJianID = db.GetNextID(Pin::kType);
    db.AddGouJian(pin);
    return pin;
  }
  /// Snaps (x, y, 5) and tells the result.
  int Snap(float x, float y, CFPoint& pt, int& kind) {
    pt = CFPoint(x, y, 5.0f);
    kind = -7;
    return view->GetSnapPointByObject(pt, kind);
  }
};

TEST_F(PlanSnap, ToleranceInEveryDirection) {
  // 1 pixel = 100 mm and CATCH_SIZE 9 pixels: the tolerance is 900 mm.
  ASSERT_NEAR(view->CatchDistance(), 900.0, 1e-3);
  AddPin(5000, 5000, 3.0f);
  struct Case {
    float x, y;
    int snapped;
  };
  for (const Case& c : std::vector<Case>{{5800, 5000, 1},
                                         {4200, 5000, 1},
                                         {5000, 5850, 1},
                                         {5000, 4150, 1},
                                         {4400, 4400, 1},  // 849 mm to the lower left
                                         {5600, 5600, 1},
                                         {5950, 5000, 0},
                                         {4360, 4360, 0},  // 905 mm
                                         {5000, 3900, 0}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    CFPoint pt;
    int kind;
    ASSERT_EQ(Snap(c.x, c.y, pt, kind), c.snapped);
    if (c.snapped) {
      EXPECT_EQ(pt.x, 5000.0f);
      EXPECT_EQ(pt.y, 5000.0f);
      EXPECT_EQ(pt.z, 3.0f);  // the snap point's own value
      EXPECT_EQ(kind, 1);
    } else {
      EXPECT_EQ(pt.x, c.x);
      EXPECT_EQ(pt.z, 5.0f);
      EXPECT_EQ(kind, -7);
    }
  }
}

TEST_F(PlanSnap, AcrossTheIndexCells) {
  // The store's index keeps 8000 mm cells: a snap point left of, or below, a cell border is found from a
  // point just past it.
  struct Case {
    float px, py, x, y;
  };
  for (const Case& c : std::vector<Case>{{7650, 20000, 8500, 20000},
                                         {20000, 7650, 20000, 8500},
                                         {8350, 20000, 7500, 20000},
                                         {20000, 8350, 20000, 7500}}) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    db.Clear_GouJian(Pin::kType);
    AddPin(c.px, c.py);
    CFPoint pt;
    int kind;
    ASSERT_EQ(Snap(c.x, c.y, pt, kind), 1);
    EXPECT_EQ(pt.x, c.px);
    EXPECT_EQ(pt.y, c.py);
  }
}

TEST_F(PlanSnap, ALaterHitWins) {
  AddPin(5000, 5000, 1.0f);
  AddPin(5500, 5000, 2.0f);
  CFPoint pt;
  int kind;
  ASSERT_EQ(Snap(5100, 5000, pt, kind), 1);  // nearer the first, within reach of both
  EXPECT_EQ(pt.x, 5500.0f);
  EXPECT_EQ(pt.z, 2.0f);
  // A borehole symbol (type 17) comes after a net node (type 1): its centre wins.
  db.AddNetNode(9000, 9000);
  auto* zk = new CKvGeoZuanKong;
  zk->m_dX = 9300.0;
  zk->m_dY = 9000.0;
  auto* symbol = new CBoreholeSymbol;
  symbol->m_pDataBase = &db;
  symbol->m_pZuanKong = zk;
  symbol->m_dwGouJianID = db.GetNextID(kBoreholeSymbolType);
  db.AddGouJian(symbol);
  ASSERT_EQ(Snap(9050, 9000, pt, kind), 1);
  EXPECT_EQ(pt.x, 9300.0f);
  EXPECT_EQ(pt.y, 9000.0f);
}

TEST_F(PlanSnap, ZUnderPlanMode) {
  AddPin(5000, 5000, 3.0f);
  for (int mode : {0, 1, 2}) {
    view->m_bPlanMode = mode;
    CFPoint pt;
    int kind;
    ASSERT_EQ(Snap(5100, 5000, pt, kind), 1);
    EXPECT_EQ(pt.z, mode == 1 ? 0.0f : 3.0f) << mode;
  }
  view->m_bPlanMode = 0;
}

TEST_F(PlanSnap, TheNetLinesOwnPointsWhileItRuns) {
  auto* cmd = Start(new CCmdAddNetLine(&db, view));
  Type("0,0");
  Type("3000,0");
  auto* preview = static_cast<CLineOrthoRubberLine*>(cmd->m_pRubberLine);
  preview->TakeOverInput(view);
  ASSERT_EQ(preview->m_nVertex, 2);
  AddPin(3500, 0, 4.0f);  // within reach of the polyline's second point
  struct Case {
    int last;
    float x, y;
    int snapped;
    float rx, ry;
    int kind;
  };
  for (const Case& c : std::vector<Case>{
           {0x60002, 300, 200, 1, 0, 0, 4},          // the polyline's first point
           {0x60002, 3600, 100, 1, 3000, 0, 4},      // the pin first, then the vertex near it
           {0x60002, 6000, 6000, 0, 6000, 6000, -7}, // nothing near
           {0x60003, 300, 200, 0, 300, 200, -7},     // another command id: no polyline points
           {0x60003, 3600, 100, 1, 3500, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.last << " " << c.x << "," << c.y);
    frame.last = c.last;
    CFPoint pt;
    int kind;
    ASSERT_EQ(Snap(c.x, c.y, pt, kind), c.snapped);
    EXPECT_EQ(pt.x, c.rx);
    EXPECT_EQ(pt.y, c.ry);
    EXPECT_EQ(kind, c.kind);
  }
  view->m_bPlanMode = 1;
  frame.last = 0x60002;
  CFPoint pt;
  int kind;
  ASSERT_EQ(Snap(300, 200, pt, kind), 1);
  EXPECT_EQ(pt.z, 0.0f);
  view->m_bPlanMode = 0;
}

}  // namespace
