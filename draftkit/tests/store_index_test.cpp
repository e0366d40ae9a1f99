// Growth, placement, queries, row collection, far coordinates, progress and the dump of the spatial index.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "draftkit/services/frame_services.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/gouJian_index.h"
#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/graph_entity.h"
#include "temp_work_folder.h"

namespace {

// A component of one straight line with a settable sort point.
class SegmentGj : public CGouJianEx {
 public:
  // The identity is written straight into the component instead of coming from a container, and
  // the sort point starts at the segment's first end.
  SegmentGj(DWORD id, float ax, float ay, float bx, float by) : x1(ax), y1(ay), x2(bx), y2(by) {
    m_dwGouJianID = id;
    sort = CFPoint(ax, ay, 0.0f);
  }
  int DrawGraph(CDrawGraph* g) override {
    // Counts how often the primitive list is built, so a test can tell that one completion fills
    // it exactly once.
    ++fills;
    g->Draw_Line(x1, y1, x2, y2);
    return 1;
  }
  CFPoint GetSortPoint() override { return sort; }
  float x1, y1, x2, y2;
  CFPoint sort;
  int fills = 0;
};

// The type takes the top byte and the serial the low 24 bits: Id(1, 1) is 0x01000001, or 16777217,
// the number the dump test looks for. A serial of 2^24 or more would spill into the type.
DWORD Id(BYTE type, DWORD serial) { return (static_cast<DWORD>(type) << 24) | serial; }

// Owns the components while the index under test works with raw pointers to them. Serials run on
// across types, so no two components of one test share an identity.
class Components {
 public:
  SegmentGj* Add(BYTE type, float ax, float ay, float bx, float by) {
    items.push_back(std::make_unique<SegmentGj>(Id(type, static_cast<DWORD>(items.size() + 1)), ax, ay, bx, by));
    return items.back().get();
  }
  // Held by unique_ptr so that the pointers Add has handed out stay valid when the vector
  // reallocates.
  std::vector<std::unique_ptr<SegmentGj>> items;
};

void Complete(CGouJianIndex& index, std::vector<SegmentGj*> gjs) {
  CArray<CGouJianEx*, CGouJianEx*> batch;
  for (SegmentGj* gj : gjs) batch.Add(gj);
  index.AddAndComplete(batch);
}

// Answers a set so that results compare regardless of order. A failed insert means the index
// listed a component twice, which could happen to one lying in several cells, so each call checks
// that as well.
std::set<CGouJianEx*> Query(CGouJianIndex& index, const CFRect& rect) {
  CArray<CGouJianEx*, CGouJianEx*> out;
  index.QueryRect(rect, out);
  std::set<CGouJianEx*> found;
  for (int i = 0; i < out.GetSize(); ++i) EXPECT_TRUE(found.insert(out[i]).second) << "listed twice";
  return found;
}

// What a dense grid answers: every cell of the layout is tested for every component, and the candidate
// cells are found by walking the rectangle's cell lines and asking for the cell of each cell centre.
std::set<CGouJianEx*> DenseQuery(const CGouJianIndex& index, const std::vector<CGouJianEx*>& placed, CFRect q) {
  const float m = CGouJianIndex::Margin();
  CFRect e = index.m_rcIndex;
  e.Normalize();
  q.Normalize();
  auto clamp = [](float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); };
  // The query is held to the extent just as the index holds it. With an extent of (-8000,
  // -8000)-(24000, 16000), a query around (1e6, 1e6) shrinks to the corner point (24000, 16000).
  // Both rectangles are normalized first because the clamp needs its low bound below its high one.
  q = CFRect(clamp(q.x1, e.x1, e.x2), clamp(q.y1, e.y1, e.y2), clamp(q.x2, e.x1, e.x2), clamp(q.y2, e.y1, e.y2));
  // The walk reaches one cell further than the margin, since trunc rounds toward zero and would
  // otherwise cut a cell off on the negative side. For a margin of 100 and x1 = -100, -8200 / 8000
  // truncates to -1 and the walk starts at -8000. Components of these additional cells count in
  // the answer too, so changing the bounds changes what the index is compared with.
  const float w = m + 8000.0f;
  const double gx0 = std::trunc((q.x1 - w) / 8000.0) * 8000.0, gx1 = std::trunc((q.x2 + w) / 8000.0) * 8000.0;
  const double gy0 = std::trunc((q.y1 - w) / 8000.0) * 8000.0, gy1 = std::trunc((q.y2 + w) / 8000.0) * 8000.0;
  std::set<CGouJianEx*> found;
  for (double y = gy0; y < gy1; y += 8000.0)
    for (double x = gx0; x < gx1; x += 8000.0) {
      // Asking at the centre keeps the probe away from the cell lines, where rounding could pick
      // the neighbour. A negative number means the position is outside the layout.
      if (index.CellOf(static_cast<float>(x + 4000), static_cast<float>(y + 4000)) < 0) continue;
      const CFRect cell(static_cast<float>(x) - m, static_cast<float>(y) - m, static_cast<float>(x + 8000) + m,
                        static_cast<float>(y + 8000) + m);
      // Components are tested against the widened cell, not against the query, so the answer may
      // hold some that only share a cell with the query.
      for (CGouJianEx* gj : placed)
        if (gj->IndexHitTest(cell, 0)) found.insert(gj);
    }
  return found;
}

class StoreIndex : public ::testing::Test {
 protected:
  // The profile is global, so every test sets the distance itself instead of inheriting what
  // another test left there.
  void SetUp() override { g_cTqProfile.m_nMinNodeDist = 50; }
  // A fixture member outlives the locals of the test body, so the components are still alive when
  // an index is destroyed.
  Components gjs;
};

TEST_F(StoreIndex, FirstGrowthAndAGrowthThatKeepsComponents) {
  CGouJianIndex index;
  SegmentGj* a = gjs.Add(1, 0, 0, 10000, 5000);
  Complete(index, {a});
  EXPECT_EQ(a->m_bGraphFilled, 1);
  // The box 0-10000 by 0-5000 is rounded out to cell lines, 16000 and 8000, and gets one more cell
  // on each side: x from -8000 to 24000 makes 4 columns, y from -8000 to 16000 makes 3 rows.
  EXPECT_EQ(index.m_rcIndex, CFRect(-8000, -8000, 24000, 16000));
  EXPECT_EQ(index.m_nCols, 4);
  EXPECT_EQ(index.m_nRows, 3);
  EXPECT_TRUE(index.m_mapPool.empty());
  const std::set<int64_t> before = index.CellsOf(a);
  ASSERT_FALSE(before.empty());

  // Inside the present extent: no growth, no renumbering.
  SegmentGj* b = gjs.Add(1, 100, 100, 200, 200);
  Complete(index, {b});
  EXPECT_EQ(index.m_nCols, 4);
  EXPECT_EQ(index.CellsOf(a), before);

  // A component far to the right and below grows the layout; every component keeps its cells, which take
  // the numbers of their centres in the new layout.
  SegmentGj* c = gjs.Add(2, 60000, -30000, 61000, -30000);
  Complete(index, {c});
  EXPECT_GT(index.m_nCols, 4);
  // A cell number counts along the rows, so a different column count or origin renumbers cells
  // that have not moved.
  EXPECT_NE(index.CellsOf(a), before);
  EXPECT_EQ(index.CellsOf(a).size(), before.size());
  // The map key, the cell's own number and the number computed from its centre must agree after
  // renumbering; the stored rectangle stays a plain 8000 wide, without the margin.
  for (const auto& entry : index.m_mapGrid) {
    const CFPoint centre = entry.second->GetCenter();
    EXPECT_EQ(entry.first, index.CellOf(centre.x, centre.y));
    EXPECT_EQ(entry.second->m_nSeq, entry.first);
    EXPECT_FLOAT_EQ(entry.second->m_rcGrid.x2 - entry.second->m_rcGrid.x1, 8000.0f);
  }
  // At x = 5000 the segment is at y = 2500, outside this tiny query. It is found because it shares
  // the cell: queries answer by cell, not by exact hit.
  EXPECT_EQ(Query(index, CFRect(5000, 2000, 5001, 2001)).count(a), 1u);
  EXPECT_EQ(Query(index, CFRect(60500, -30001, 60501, -29999)).count(c), 1u);
}

TEST_F(StoreIndex, QueriesGiveTheDenseGridsAnswerAndEveryExactHit) {
  // The fixed seed repeats the same layout on each run, so a failing query number can be looked up
  // again.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> pos(0.0f, 2.0e6f), len(1000.0f, 50000.0f), ang(0.0f, 6.2831853f);
  CGouJianIndex index;
  std::vector<SegmentGj*> batch;
  std::vector<CGouJianEx*> placed;
  for (int i = 0; i < 1000; ++i) {
    const float x = pos(rng), y = pos(rng), l = len(rng), t = ang(rng);
    SegmentGj* gj = gjs.Add(static_cast<BYTE>(1 + i % 3), x, y, x + l * std::cos(t), y + l * std::sin(t));
    if (i % 7 == 0) gj->set_m_byteStatus(2);  // hidden components are found all the same
    batch.push_back(gj);
    placed.push_back(gj);
  }
  Complete(index, batch);
  for (CGouJianEx* gj : placed) EXPECT_TRUE(index.IsPlaced(gj));
  // The sparse layout made only cells that hold something.
  for (const auto& entry : index.m_mapGrid) EXPECT_FALSE(entry.second->m_mapGouJian.empty());

  std::uniform_real_distribution<float> size(10.0f, 60000.0f), far(-1.0e6f, 3.0e6f);
  for (int k = 0; k < 60; ++k) {
    // Every tenth query is drawn from a wider range and may fall outside the extent, which
    // exercises the clamping.
    const float x = k % 10 == 0 ? far(rng) : pos(rng), y = k % 10 == 0 ? far(rng) : pos(rng);
    const CFRect q(x, y, x + size(rng), y + size(rng));
    const std::set<CGouJianEx*> found = Query(index, q);
    EXPECT_EQ(found, DenseQuery(index, placed, q)) << k;
    for (CGouJianEx* gj : placed) {
      // Checked apart from the dense answer: whatever the query really touches must be found,
      // though the answer may hold more.
      if (gj->IndexHitTest(q, 0)) {
        EXPECT_EQ(found.count(gj), 1u) << "exact hit missed";
      }
    }
  }
  // The whole square at once, and the list and map forms.
  CList<CGouJianEx*, CGouJianEx*> list;
  EXPECT_EQ(index.QueryRect(CFRect(-1e7f, -1e7f, 1e7f, 1e7f), list), 1000);
  std::map<DWORD, CGouJianEx*> map;
  CFRegion region;
  region.Add(CFShoot(0, 0, 0));
  region.Add(CFShoot(20000, 0, 0));
  region.Add(CFShoot(0, 20000, 0));
  index.QueryRegion(region, map);
  // The region is a triangle, yet it answers as many components as its bounding square, including
  // the half beyond the slanted side.
  EXPECT_EQ(map.size(), Query(index, CFRect(0, 0, 20000, 20000)).size());
}

TEST_F(StoreIndex, FarPointMakesNoDenseGrid) {
  CGouJianIndex index;
  SegmentGj* near = gjs.Add(1, 0, 0, 1000, 1000);
  // Floats near 1e8 are 8 apart, so 1e8 + 10 is stored as 1e8 + 8.
  SegmentGj* far = gjs.Add(1, 1e8f, 1e8f, 1e8f + 10, 1e8f);
  Complete(index, {near, far});
  // 1e8 / 8000 gives about 12500 columns and as many rows, over 156 million cells, while only a
  // handful are created.
  EXPECT_GT(index.m_nCols * index.m_nRows, 100000000);
  EXPECT_LT(index.m_mapGrid.size(), 20u);
  EXPECT_EQ(Query(index, CFRect(10, 10, 20, 20)), std::set<CGouJianEx*>{near});
  // 1e8 + 1 rounds back to 1e8, so this query is a single point and must still work.
  EXPECT_EQ(Query(index, CFRect(1e8f, 1e8f, 1e8f + 1, 1e8f + 1)), std::set<CGouJianEx*>{far});
  EXPECT_EQ(Query(index, CFRect(-1e9f, -1e9f, 1e9f, 1e9f)).size(), 2u);
}

TEST_F(StoreIndex, PoolRemovalClippingAndRows) {
  CGouJianIndex index;
  SegmentGj* a = gjs.Add(1, 0, 0, 100, 100);
  Complete(index, {a});
  EXPECT_EQ(a->fills, 1);
  // A query far outside the extent is held to it and still finds the border cells' components.
  EXPECT_EQ(Query(index, CFRect(1e6f, 1e6f, 1e6f + 5, 1e6f + 5)).count(a), 1u);

  // A pending component is only in the pool; removing it leaves the cells alone.
  SegmentGj* pending = gjs.Add(1, 50, 50, 60, 60);
  index.AddToPool(pending);
  EXPECT_TRUE(index.IsPending(pending));
  EXPECT_EQ(Query(index, CFRect(0, 0, 100, 100)).count(pending), 0u);
  // The same call serves pending and placed components.
  index.RemoveGouJian(pending);
  EXPECT_FALSE(index.IsPending(pending));
  EXPECT_FALSE(index.IsPlaced(pending));
  // A placed component leaves every cell.
  index.RemoveGouJian(a);
  EXPECT_FALSE(index.IsPlaced(a));
  EXPECT_TRUE(Query(index, CFRect(0, 0, 100, 100)).empty());

  // Rows: components of the type whose sort point lies in a cell of the row widened by the margin.
  CGouJianIndex rows;
  SegmentGj* r0 = gjs.Add(3, 1000, 1000, 2000, 1000);
  // Its x of 9000 puts it one column right of r0, so collecting the row has to cross columns. Its
  // y of 7900 is 100 below the line at 8000.
  SegmentGj* r0b = gjs.Add(3, 9000, 7900, 9100, 7900);
  // A sort point 1000 above the line at 8000 is beyond the margin, so the lower row must leave it
  // out.
  SegmentGj* r1 = gjs.Add(3, 1000, 9000, 1100, 9000);
  SegmentGj* other = gjs.Add(4, 1000, 1000, 1100, 1000);
  Complete(rows, {r0, r0b, r1, other});
  // Cells are numbered along a row, so dividing by the column count gives the row.
  const int64_t rowOf0 = rows.CellOf(1000, 1000) / rows.m_nCols, rowOf1 = rows.CellOf(1000, 9000) / rows.m_nCols;
  std::map<DWORD, CGouJianEx*> found;
  rows.CollectRow(rowOf0, 3, found);
  EXPECT_EQ(found.count(r0->m_dwGouJianID), 1u);
  EXPECT_EQ(found.count(r0b->m_dwGouJianID), 1u);
  EXPECT_EQ(found.count(other->m_dwGouJianID), 0u);
  EXPECT_EQ(found.count(r1->m_dwGouJianID), 0u);
  found[12345] = nullptr;
  rows.CollectRow(rowOf1, 3, found);
  EXPECT_EQ(found.count(12345), 0u);  // emptied first
  EXPECT_EQ(found.count(r1->m_dwGouJianID), 1u);
  EXPECT_EQ(found.count(r0b->m_dwGouJianID), 1u);  // 7900 lies within the margin of the upper row
}

// Records the progress calls only; the other overrides are there because the interface requires
// them.
class ProgressFrame : public CTqFrameServices {
 public:
  void AppendPromptText(const CString&) override {}
  void SetPromptText(const CString&) override {}
  void SetParaPrompt(const CString&) override {}
  void RestoreParaPrompt() override {}
  CString GetCommandLineText() override { return CString(); }
  void SetCommandLineText(const CString&) override {}
  void SetInputFlag(int) override {}
  void SetLocate(const CFPoint&) override {}
  void SetOffset(const CFPoint&) override {}
  void SetMouseMovePrompt(const CString&) override {}
  void SetMouseMousePromptText(float, float) override {}
  void SyncStsToStatusBar() override {}
  void ShowProgress(int pos) override { progress.push_back(pos); }
  void ShutDownProgress() override { ++shutDowns; }
  void RepeatCommand() override {}
  int GetLastCommand() const override { return -1; }
  void FocusToCommandLine() override {}
  CTqViewServices* GetDrawingView() override { return nullptr; }
  std::vector<int> progress;
  int shutDowns = 0;
};

TEST_F(StoreIndex, ProgressWhileWaitingAndTheDump) {
  ProgressFrame frame;
  // The global points at a local object, so it has to be cleared before the test returns.
  g_pFrame = &frame;
  CGouJianIndex index;
  std::vector<SegmentGj*> batch;
  for (int i = 0; i < 4; ++i) batch.push_back(gjs.Add(1, i * 10000.0f, 0, i * 10000.0f + 10, 0));
  Complete(index, {batch[0]});
  EXPECT_TRUE(frame.progress.empty());  // not waiting: no progress
  g_bIndexWaiting = 1;
  Complete(index, {batch[1], batch[2], batch[3]});
  g_bIndexWaiting = 0;
  g_pFrame = nullptr;
  // Two passes over the three components, each reporting 0 at its start and then i * 100 / 3 in
  // whole numbers: 0, 33, 66.
  EXPECT_EQ(frame.progress, (std::vector<int>{0, 0, 33, 66, 0, 0, 33, 66}));
  EXPECT_EQ(frame.shutDowns, 1);

  // Has to exist before the dump, which takes no path and whose file is read back from this
  // folder.
  CTempWorkFolder work;
  ASSERT_EQ(index.DumpToFile(), 1);
  std::ifstream in(work.Native("IndexResult.Txt"));
  std::stringstream text;
  text << in.rdbuf();
  const std::string dump = text.str();
  EXPECT_EQ(dump.rfind("Index Result:\n", 0), 0u);
  EXPECT_NE(dump.find("Grid Seq#"), std::string::npos);
  EXPECT_NE(dump.find("(0x"), std::string::npos);  // identities print as pointers
  // 16777217 is 0x01000001: type 1, serial 1, the first component of the batch.
  EXPECT_NE(dump.find("\tNo    1:ID=16777217,(Type=1,\tBH=0)\n"), std::string::npos);
  EXPECT_NE(dump.find("GouJian To Grid(0x"), std::string::npos);
  EXPECT_NE(dump.find("\tIn grid: "), std::string::npos);
}

}  // namespace
