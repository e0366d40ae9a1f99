// The component store with and without a frame: consistency, drawing order, queries, numbering,
// shortcuts, texts and DXF export.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "draftkit/services/frame_services.h"
#include "draftkit/services/view_services.h"
#include "draftkit/shared/draw_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/gj_text.h"
#include "draftkit/store/graph_entity.h"
#include "draftkit/store/tq_database.h"
#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "temp_work_folder.h"

namespace {

// A drawing view without a window. Its state lives in public fields, so a test can read what the
// store changed, or put an entry in by hand, without going through the interface.
class RecordingView : public CTqViewServices {
 public:
  CFCoor& GetViewCoor() override { return coor; }
  ViewPortMap& GetViewPortMap() override { return map; }
  GouJianList* GetSelectedList() override { return &selected; }
  int IsBaseMapDirty() const override { return baseDirty; }
  void SetBaseMapDirty(int dirty) override { baseDirty = dirty; }
  void InvalidateView(int) override { ++invalidations; }
  void ReGenObject(CGouJianEx*) override {}
  // No device context is offered, so nothing can be measured through this view and the paired
  // release has nothing to do.
  CDC* GetMeasureDC() override { return nullptr; }
  void ReleaseMeasureDC(CDC*) override {}
  CFCoor coor;
  ViewPortMap map;
  GouJianList selected;
  int baseDirty = 0;
  int invalidations = 0;
};

// A frame that logs prompts and progress and owns its view. The store keeps a bare pointer to it
// and reaches the view through it, so the tests declare the frame before the store, which then
// gets destroyed first.
class RecordingFrame : public CTqFrameServices {
 public:
  void AppendPromptText(const CString& text) override {
    lines.push_back(text);
    // Sampled inside the call, because the cursor is down again by the time the query returns.
    // Entry i belongs to lines[i].
    cursorUpAtPrompt.push_back(IsIndexWaitCursorUp());
  }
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
  void ShutDownProgress() override {}
  void RepeatCommand() override {}
  int GetLastCommand() const override { return -1; }
  void FocusToCommandLine() override {}
  CTqViewServices* GetDrawingView() override { return &view; }
  RecordingView view;
  std::vector<CString> lines;
  std::vector<int> cursorUpAtPrompt;
  std::vector<int> progress;
};

// The order in which components drew themselves.
std::vector<DWORD> g_drawn;

// A component that draws itself (recording the call), of a given type and physical answer.
class Probe : public CGouJianEx {
 public:
  // The type goes in only through GetNextID; get_Gjlx later reads it back from the component.
  // Setting m_bDrawSelf marks the component as one that draws itself, which the g_drawn log
  // depends on.
  Probe(CTqDataBase& db, BYTE type, int physical = 1, BYTE status = 0) : physical(physical) {
    m_dwGouJianID = db.GetNextID(type);
    m_byteStatus = status;
    m_bDrawSelf = 1;
  }
  int IsPhysicalGouJian() override { return physical; }
  // A short horizontal stroke from (x, y).
  CFRect GetFrect() override { return CFRect(x, y, x + 10, y); }
  // Only the two ends count as a hit: with x = 0, a rectangle spanning 4 to 6 misses although the
  // stroke runs through it.
  int IndexHitTest(const CFRect& r, int) override { return r.FpInFRect(x, y, 0) || r.FpInFRect(x + 10, y, 0); }
  int Draw(CDC*, CFCoor*) override {
    g_drawn.push_back(m_dwGouJianID);
    return 1;
  }
  // Kept apart from x and y, so a test can put the sort point far away from the stroke that the
  // index sees.
  CFPoint GetSortPoint() override { return sort; }
  int physical;
  float x = 0, y = 0;
  CFPoint sort;
};

// One checker for every store test: the type maps and the container hold the same components, the index
// holds exactly the physical ones (pending or placed), and with a frame the view port shows exactly them.
void CheckConsistent(CTqDataBase& db) {
  // Pointers are gathered into sets so that the three views of the store can be compared whatever
  // order each one iterates in.
  std::set<CGouJianEx*> inMaps;
  // The type is a byte, so there is one map for each of its 256 possible values, and a component
  // filed under the wrong one is caught by the get_Gjlx check.
  for (int t = 0; t < 256; ++t) {
    POSITION pos = db.m_mapGouJian[t].GetStartPosition();
    while (pos != nullptr) {
      DWORD id;
      CGouJianEx* gj;
      db.m_mapGouJian[t].GetNextAssoc(pos, id, gj);
      EXPECT_EQ(id, gj->m_dwGouJianID);
      EXPECT_EQ(gj->get_Gjlx(), t);
      EXPECT_EQ(db.FindGouJian(id), gj);
      inMaps.insert(gj);
    }
  }
  // Type 0 is not a valid home for a component, so its map has to stay empty.
  EXPECT_EQ(db.m_mapGouJian[0].GetCount(), 0);
  EXPECT_EQ(static_cast<int>(inMaps.size()), db.m_cContain.GetCount());
  EXPECT_EQ(db.GetGouJianCount(), db.m_cContain.GetCount());
  std::set<CGouJianEx*> physical;
  for (CGouJianEx* gj : inMaps)
    if (gj->IsPhysicalGouJian()) physical.insert(gj);
  std::set<CGouJianEx*> indexed;
  for (const auto& entry : db.m_pIndex->m_mapPool) indexed.insert(entry.second);
  // The insert must succeed: a failure means the component is still in the pending pool while it
  // already occupies grid cells, and it may be in only one of the two.
  for (const auto& entry : db.m_pIndex->m_mapGjGrids) EXPECT_TRUE(indexed.insert(entry.first).second);
  EXPECT_EQ(indexed, physical);
  // Without a frame nothing may stay pending after an add, and there is no view port to compare,
  // so the check ends here.
  if (db.m_pFrame == nullptr) {
    EXPECT_TRUE(db.m_pIndex->m_mapPool.empty());
    return;
  }
  std::set<CGouJianEx*> shown;
  POSITION pos = db.GetDtView()->GetViewPortMap().GetStartPosition();
  while (pos != nullptr) {
    DWORD id;
    CGouJianEx* gj;
    db.GetDtView()->GetViewPortMap().GetNextAssoc(pos, id, gj);
    shown.insert(gj);
  }
  EXPECT_EQ(shown, physical);
}

class StoreDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The numbering test is built around this distance: picks 40 apart in y share a row order by
    // x, while picks 60 apart do not.
    g_cTqProfile.m_nMinNodeDist = 50;
    // Dialogs and message boxes now go to the scripted provider, which answers file dialogs from a
    // queue and records the messages. TearDown unhooks it before the member is destroyed.
    platform::SetUiProvider(&ui);
    g_drawn.clear();
  }
  void TearDown() override {
    // Some tests point this global at a local frame. A failed ASSERT returns before their own
    // reset, so it is cleared here as well.
    g_pFrame = nullptr;
    platform::SetUiProvider(nullptr);
  }
  platform::CScriptedUi ui;
};

TEST_F(StoreDatabase, AddDeleteUndoRedoKeepEverythingInStepWithAndWithoutAFrame) {
  for (bool framed : {false, true}) {
    // Fresh frame and store for each round; the frame comes first so that it outlives the store
    // pointing at it.
    RecordingFrame frame;
    CTqDataBase db;
    EXPECT_EQ(g_pCurDataBase, &db);
    if (framed) db.m_pFrame = &frame;
    db.UndoInit();
    // Start opens an undo group. All three components added before the next Start belong to it and
    // are later undone by a single call.
    db.Start();
    CGouJianEx* a = db.DrawLine(0, 0, 100, 0, 1, RGB(255, 0, 0), 1, 0, 1);
    CGouJianEx* b = db.DrawPoint(50, 50, RGB(0, 255, 0), 1, 0, 1);
    // Answers 0 to IsPhysicalGouJian, so it has to appear in the type map and the container but in
    // neither the index nor the view port.
    Probe* ghost = new Probe(db, 20, 0);
    EXPECT_EQ(db.AddGouJian(ghost), 1);
    CheckConsistent(db);
    // Without a frame a component is placed at once; with one it waits for the next query.
    EXPECT_EQ(db.m_pIndex->IsPlaced(a), framed ? 0 : 1);
    CTqDataBase::GouJianArray found;
    // The query places whatever is still pending before it searches, which is why a is placed
    // afterwards in both rounds.
    db.GetInterRect(CFRect(0, 0, 10, 10), found);
    EXPECT_EQ(db.m_pIndex->IsPlaced(a), 1);
    CheckConsistent(db);

    // A second group, holding one deletion and one addition, so that a single Undo has to work in
    // both directions.
    db.Start();
    db.DeleteGouJian(b);
    CGouJianEx* c = db.DrawCircle(500, 500, 50, 1, RGB(0, 0, 255), 2, 0, 1);
    CheckConsistent(db);
    db.Undo(nullptr, nullptr);  // gives b back, takes c out
    CheckConsistent(db);
    // Reading c after it was undone is fine because the undo record keeps the component alive for
    // a later Redo. The same holds for b between its deletion and the Undo.
    EXPECT_EQ(db.FindGouJian(c->m_dwGouJianID), nullptr);
    EXPECT_EQ(db.FindGouJian(b->m_dwGouJianID), b);
    db.Undo(nullptr, nullptr);  // the first group: everything goes
    CheckConsistent(db);
    EXPECT_EQ(db.GetGouJianCount(), 0);
    // Redo replays the groups oldest first: a, b and ghost return, then b is deleted again and c
    // is added. The same pointers come back, not copies.
    db.Redo(nullptr, nullptr);
    db.Redo(nullptr, nullptr);
    CheckConsistent(db);
    EXPECT_EQ(db.FindGouJian(c->m_dwGouJianID), c);
    EXPECT_EQ(db.FindGouJian(b->m_dwGouJianID), nullptr);
    EXPECT_EQ(db.m_bDirtyNumbers, 1);
    if (framed) {
      EXPECT_EQ(frame.view.baseDirty, 1);
      EXPECT_GT(frame.view.invalidations, 0);
    }
  }
  EXPECT_EQ(g_pCurDataBase, nullptr);  // a destroyed store is no longer current
}

TEST_F(StoreDatabase, RefusedIdsChangeNothing) {
  CTqDataBase db;
  CGouJianEx* a = db.DrawPoint(0, 0, 0, 0, 0, 1);
  ASSERT_NE(a, nullptr);
  // Both refused components live on the stack, which works only because a refusal leaves ownership
  // with the caller.
  CGouJianEx zero;
  zero.set_Gjlx(6);  // sequence 0
  CGouJianEx twin;
  twin.m_dwGouJianID = a->m_dwGouJianID;
  for (CGouJianEx* gj : {&zero, &twin}) {
    EXPECT_EQ(db.AddGouJian(gj), 0);
    // The count stays at 1 and the id still leads to a, so a duplicate id neither replaces the
    // holder nor leaves a half-made entry in the type map.
    EXPECT_EQ(db.GetGouJianCount(6), 1);
    CTqDataBase::GouJianMap map;
    db.GetGouJianMap(6, map);
    CGouJianEx* held = nullptr;
    EXPECT_TRUE(map.Lookup(a->m_dwGouJianID, held));
    EXPECT_EQ(held, a);
    CheckConsistent(db);
  }
  EXPECT_EQ(ui.Errors().size(), 2u);  // the container reports each refusal
  // A component that records no undo goes back to the caller when deleted.
  CGouJianEx* loose = new CGouJianEx;
  loose->m_dwGouJianID = db.GetNextID(30);
  loose->m_bSaveUndo = 0;
  db.AddGouJian(loose);
  db.DeleteGouJian(loose);
  // The pointer can still be read here because the first deletion handed it back. The second one
  // finds nothing to remove and returns 0.
  EXPECT_EQ(db.DeleteGouJian(loose), 0);  // no longer held
  CheckConsistent(db);
  delete loose;
}

TEST_F(StoreDatabase, ExtentWithAndWithoutAFrame) {
  RecordingFrame frame;
  CTqDataBase db;
  EXPECT_EQ(db.GetFrect(), CFRect(0, 0, 20000, 20000));  // frameless
  db.DrawLine(100, 200, 300, 400, 0, 0, 0, 0, 1);
  // A frameless store gives the fixed default extent even when it holds a component. Attaching the
  // frame two lines later makes the same line count.
  EXPECT_EQ(db.GetFrect(), CFRect(0, 0, 20000, 20000));
  db.m_pFrame = &frame;
  EXPECT_EQ(db.GetFrect(), CFRect(100, 200, 300, 400));
  CGouJianEx* point = db.DrawPoint(-50, 0, 0, 0, 0, 1);
  // The point contributes its own extent, so the expected value is a union with that instead of a
  // written-out rectangle.
  EXPECT_EQ(db.GetFrect(), CFRect(100, 200, 300, 400) | point->GetFrect());
  // Type 7 is the line and type 6 the point. With both hidden the extent is the empty rectangle,
  // whereas a framed store with no components at all returns the default.
  db.Hide_GouJian(7);
  db.Hide_GouJian(6);
  EXPECT_EQ(db.GetFrect(), CFRect());  // every component hidden
  CTqDataBase empty;
  empty.m_pFrame = &frame;
  EXPECT_EQ(empty.GetFrect(), CFRect(0, 0, 20000, 20000));
}

TEST_F(StoreDatabase, DrawingOrderLayersAndSelection) {
  RecordingFrame frame;
  CTqDataBase db;
  db.m_pFrame = &frame;
  // Entries 0 to 2 have status 0 and types 1, 5 and 2. Entries 3 and 8 have status 3, entry 7 has
  // status 1 and entry 6 is hidden. Entry 4 answers 2 and entry 5 answers 0 to the physical
  // question, and neither gets drawn.
  std::vector<Probe*> p = {new Probe(db, 1), new Probe(db, 5), new Probe(db, 2), new Probe(db, 1, 1, 3),
                           new Probe(db, 9, 2), new Probe(db, 9, 0), new Probe(db, 5, 1, 2), new Probe(db, 2, 1, 1),
                           new Probe(db, 7, 1, 3)};
  for (Probe* gj : p) db.AddGouJian(gj);
  // The non-physical one is not in the view port: make the view show it anyway to see that it is skipped.
  frame.view.map.SetAt(p[5]->m_dwGouJianID, p[5]);
  // Each call draws one status only. Within a call, net lines (type 2) come first and nodes (type
  // 1) last: for status 0 that is p[2], p[1], p[0], the reverse of the order they were added in.
  for (BYTE status : {3, 0, 1}) db.Draw(nullptr, nullptr, 255, status);
  const std::vector<DWORD> expected = {p[8]->m_dwGouJianID, p[3]->m_dwGouJianID,  // status 3: other, node
                                       p[2]->m_dwGouJianID, p[1]->m_dwGouJianID, p[0]->m_dwGouJianID,
                                       p[7]->m_dwGouJianID};
  EXPECT_EQ(g_drawn, expected);
  g_drawn.clear();
  // The third argument names a type to leave out, so p[2] drops out of the status 0 pass. The
  // value 255 above matched none of the probes.
  db.Draw(nullptr, nullptr, 2, 0);  // net lines skipped
  EXPECT_EQ(g_drawn, (std::vector<DWORD>{p[1]->m_dwGouJianID, p[0]->m_dwGouJianID}));
  g_drawn.clear();
  frame.view.selected.AddTail(p[6]);
  frame.view.selected.AddTail(p[0]);
  // The selection is drawn in list order, not by type, and includes p[6], which is hidden and was
  // drawn by none of the earlier passes.
  db.DrawSelected(nullptr, nullptr, 0);
  EXPECT_EQ(g_drawn, (std::vector<DWORD>{p[6]->m_dwGouJianID, p[0]->m_dwGouJianID}));
  // This entry was put into the view by hand, so it is taken out by hand too, along with the
  // selection, before the store goes away.
  frame.view.map.RemoveKey(p[5]->m_dwGouJianID);
  frame.view.selected.RemoveAll();
}

TEST_F(StoreDatabase, BusyCursorAndPromptAboveThePendingThreshold) {
  // The two counts straddle the limit: 1000 pending components are placed silently, 1001 bring up
  // the cursor, the prompt and the progress display.
  for (int count : {1000, 1001}) {
    RecordingFrame frame;
    g_pFrame = &frame;
    CTqDataBase db;
    db.m_pFrame = &frame;
    for (int i = 0; i < count; ++i) db.DrawPoint(i * 10.0f, 0, 0, 0, 0, 1);
    CTqDataBase::GouJianList found;
    db.GetInterRect(CFRect(0, -5, 100, 5), found);
    // The busy cursor must be down again after the query, whether or not it was raised.
    EXPECT_EQ(IsIndexWaitCursorUp(), 0);
    if (count == 1000) {
      EXPECT_TRUE(frame.lines.empty());
      EXPECT_TRUE(frame.progress.empty());
    } else {
      ASSERT_EQ(frame.lines.size(), 1u);
      EXPECT_EQ(frame.lines[0], CString("正在计算,请稍等..."));
      EXPECT_EQ(frame.cursorUpAtPrompt[0], 1);
      EXPECT_FALSE(frame.progress.empty());
    }
    // A second query has nothing pending.
    db.GetInterRect(CFRect(0, -5, 100, 5), found);
    // The frame has logged over both queries by now, so at most one line in total means that the
    // second query added none.
    EXPECT_LE(frame.lines.size(), 1u);
    // Cleared while the frame still exists, since it goes out of scope at the end of this round.
    g_pFrame = nullptr;
  }
}

TEST_F(StoreDatabase, QueriesInRectangleAndRegionForms) {
  CTqDataBase db;
  CGouJianEx* near = db.DrawLine(0, 0, 100, 0, 0, 0, 0, 0, 1);
  CGouJianEx* far = db.DrawLine(900000, 0, 900100, 0, 0, 0, 0, 2, 1);  // hidden: still found
  // A triangle around the origin with corners (-10, -10), (10, -10) and (0, 10). It contains the
  // start of near and lies far from the other line.
  CFRegion region;
  region.Add(CFShoot(-10, -10, 0));
  region.Add(CFShoot(10, -10, 0));
  region.Add(CFShoot(0, 10, 0));
  CTqDataBase::GouJianArray array;
  CTqDataBase::GouJianList list;
  CTqDataBase::GouJianMap map;
  EXPECT_EQ(db.GetInterRect(CFRect(0, 0, 5, 5), array), 1);
  EXPECT_EQ(array[0], near);
  EXPECT_EQ(db.GetInterPoly(region, list), 1);
  EXPECT_EQ(list.GetHead(), near);
  CGouJianEx* held = nullptr;
  // A dummy entry that shows two things about the map form: the query adds to what is already
  // there, and it returns the resulting size, here 1 + 1 = 2.
  map.SetAt(12345, nullptr);
  EXPECT_EQ(db.GetInterRect(CFRect(900050, -1, 900051, 1), map), 2);  // not emptied first
  EXPECT_TRUE(map.Lookup(far->m_dwGouJianID, held));
  map.RemoveAll();
  EXPECT_EQ(db.GetInterPoly(region, map), 1);

  // Toggling the exact hits of the current store: in once, out again.
  CTqDataBase::GouJianList toggled;
  // The return value is the size of the list afterwards: 1 once near has been added, 0 when the
  // same rectangle finds it there and removes it.
  EXPECT_EQ(db.m_pIndex->ToggleHits(CFRect(50, -1, 60, 1), toggled), 1);
  EXPECT_EQ(toggled.GetHead(), near);
  EXPECT_EQ(db.m_pIndex->ToggleHits(CFRect(50, -1, 60, 1), toggled), 0);
}

TEST_F(StoreDatabase, NumberingRowsBandsAndRepeats) {
  CTqDataBase db;
  auto point = [&](float x, float y) {
    Probe* gj = new Probe(db, 40);
    gj->x = x;
    gj->y = y;
    gj->sort = CFPoint(x, y, 0);
    db.AddGouJian(gj);
    return gj;
  };
  // Same row: x order; a pick more than the node distance above another gives way to it.
  Probe* a = point(0, 0);
  Probe* b = point(10, 40);
  // The y difference is 40, within the node distance of 50, so x decides and a comes first.
  db.SortBianHao(40);
  EXPECT_EQ(a->m_dwGouJianNO, 1u);
  EXPECT_EQ(b->m_dwGouJianNO, 2u);
  CTqDataBase other;
  auto point2 = [&](float x, float y) {
    Probe* gj = new Probe(other, 40);
    gj->x = x;
    gj->y = y;
    gj->sort = CFPoint(x, y, 0);
    other.AddGouJian(gj);
    return gj;
  };
  Probe* high = point2(0, 60);
  Probe* low = point2(10, 0);
  Probe* nextRow = point2(-5000, 20000);  // a higher row comes after, whatever its x
  Probe* farRight = point2(30000, 0);
  // Expected order: low (10, 0), farRight (30000, 0), high (0, 60), nextRow (-5000, 20000).
  // Although high has the smallest x of its row, it sits 60 above the others, more than 50.
  other.SortBianHaoAll();
  // (0, 60) lies more than the node distance above both others of its row, so it comes last there.
  EXPECT_EQ(low->m_dwGouJianNO, 1u);
  EXPECT_EQ(farRight->m_dwGouJianNO, 2u);
  EXPECT_EQ(high->m_dwGouJianNO, 3u);
  EXPECT_EQ(nextRow->m_dwGouJianNO, 4u);
  EXPECT_EQ(other.m_arrGouJian[40].GetSize(), 4);
  // Nothing changed: a second pass does nothing.
  low->m_dwGouJianNO = 99;
  other.SortBianHaoAll();
  EXPECT_EQ(low->m_dwGouJianNO, 99u);
  // A component the index does not hold keeps its number and stays out of the order.
  Probe* ghost = new Probe(other, 40, 0);
  ghost->m_dwGouJianNO = 77;
  // Adding any component marks the numbers as stale, even one that gets none itself. That is why
  // low goes from 99 back to 1 below.
  other.AddGouJian(ghost);
  other.SortBianHaoAll();
  EXPECT_EQ(low->m_dwGouJianNO, 1u);
  EXPECT_EQ(ghost->m_dwGouJianNO, 77u);
  EXPECT_EQ(other.m_arrGouJian[40].GetSize(), 4);
  // Sort point in no widened cell of the rows holding it: no number either.
  Probe* stray = point2(100, 0);
  // Moved after the add, when the index has already placed the stroke at y = 0. The rows holding
  // it therefore do not cover a sort point at y = 50000.
  stray->sort = CFPoint(100, 50000, 0);
  stray->m_dwGouJianNO = 55;
  other.SortBianHao(40);
  EXPECT_EQ(stray->m_dwGouJianNO, 55u);
}

TEST_F(StoreDatabase, ShortcutsOfEveryTypeByKey) {
  CTqDataBase db;
  CArray<CFPoint, CFPoint> poly;
  poly.Add(CFPoint(0, 0, 0));
  poly.Add(CFPoint(100, 0, 0));
  poly.Add(CFPoint(0, 100, 0));
  DWORD red = RGB(255, 0, 0);
  // Builds one component of the given type with the given key. The key is what the hide, show and
  // clear shortcuts select by.
  auto make = [&](BYTE type, DWORD key) -> CGouJianEx* {
    switch (type) {
      case draftkit::kTypeText: return db.DrawTextA(0, 0, "字", key, 0, 200, 0, &red);
      case draftkit::kTypePoint: return db.DrawPoint(1, 1, red, key, 0, 1);
      case draftkit::kTypeLine: return db.DrawLine(0, 0, 10, 10, 1, red, key, 0, 1);
      case draftkit::kTypeArc: return db.DrawArc(0, 0, 10, 0, 90, 1, red, key, 0, 1);
      case draftkit::kTypeCircle: return db.DrawCircle(0, 0, 10, 1, red, key, 0, 1);
      case draftkit::kTypeCircleRgn: return db.DrawCircleRgn(0, 0, 10, red, key, 0, 1);
      default: return db.DrawPolygonRgn(poly, red, key, 0, 0);
    }
  };
  using Op = void (CTqDataBase::*)(DWORD);
  // Member function pointers let a single loop run the same checks on the three shortcuts of each
  // type.
  struct Row {
    BYTE type;
    Op hide, show, clear;
  };
  const Row rows[] = {
      {draftkit::kTypeText, &CTqDataBase::HideText, &CTqDataBase::ShowText, &CTqDataBase::ClearText},
      {draftkit::kTypePoint, &CTqDataBase::HidePoint, &CTqDataBase::ShowPoint, &CTqDataBase::ClearPoint},
      {draftkit::kTypeLine, &CTqDataBase::HideLine, &CTqDataBase::ShowLine, &CTqDataBase::ClearLine},
      {draftkit::kTypeArc, &CTqDataBase::HideArc, &CTqDataBase::ShowArc, &CTqDataBase::ClearArc},
      {draftkit::kTypeCircle, &CTqDataBase::HideCircle, &CTqDataBase::ShowCircle, &CTqDataBase::ClearCircle},
      {draftkit::kTypeCircleRgn, &CTqDataBase::HideCircleRgn, &CTqDataBase::ShowCircleRgn,
       &CTqDataBase::ClearCircleRgn},
      {draftkit::kTypePolygonRgn, &CTqDataBase::HidePolygonRgn, &CTqDataBase::ShowPolygonRgn,
       &CTqDataBase::ClearPolygonRgn},
  };
  for (const Row& row : rows) {
    CGouJianEx* one = make(row.type, 1);
    CGouJianEx* two = make(row.type, 2);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->get_Gjlx(), row.type);
    // A new component's number starts as its sequence, the low 24 bits of the id.
    EXPECT_EQ(one->m_dwGouJianNO, one->m_dwGouJianID & 0xFFFFFFu);
    ASSERT_EQ(one->GetDrawGraph()->GetCount(), 1);
    // A text is checked elsewhere through its own m_crColor; the other types carry the colour in
    // their graph and its first primitive.
    if (row.type != draftkit::kTypeText) {
      EXPECT_EQ(one->GetDrawGraph()->m_bOwnColor, 1);
      EXPECT_EQ(one->GetDrawGraph()->GetAt(0)->m_crColor, red);
    }
    (db.*row.hide)(1);
    EXPECT_EQ(one->m_byteStatus, 2);
    EXPECT_EQ(two->m_byteStatus, 0);
    // A status that neither hiding nor plain showing would leave behind, so a show for key 1 that
    // wrongly reached key 2 would be noticed.
    two->m_byteStatus = 3;
    (db.*row.show)(1);
    EXPECT_EQ(one->m_byteStatus, 0);
    EXPECT_EQ(two->m_byteStatus, 3);
    // The forms by type ignore the key, and showing sets the status to 0 instead of bringing back
    // the earlier 3.
    db.Hide_GouJian(row.type);
    db.Show_GouJian(row.type);
    EXPECT_EQ(two->m_byteStatus, 0);
    (db.*row.clear)(1);
    EXPECT_EQ(db.GetGouJianCount(row.type), 1);
    EXPECT_EQ(db.FindGouJian(two->m_dwGouJianID), two);
    CheckConsistent(db);
  }
  // The clearing can be undone like any change.
  db.Undo(nullptr, nullptr);
  CheckConsistent(db);
}

TEST_F(StoreDatabase, TextComponentAndTextServices) {
  g_cTqProfile.m_nTextColor = 3;
  CGjText blank;
  EXPECT_EQ(blank.m_fHeight, 300.0f);
  EXPECT_EQ(blank.m_crColor, GetAcadRGBColor(3));
  EXPECT_EQ(blank.get_Gjlx(), 4);
  FILE* f = std::tmpfile();
  // Both calls report success while the file position stays at 0, so this part of a text neither
  // writes nor expects any bytes.
  EXPECT_EQ(blank.SaveData(f), 1);
  EXPECT_EQ(std::ftell(f), 0L);
  EXPECT_EQ(blank.LoadData(f), 1);
  std::fclose(f);

  CTqDataBase db;
  // With a null colour pointer the text takes the profile's text colour, set to index 3 above.
  CGjText* t = static_cast<CGjText*>(db.DrawTextA(100, 200, "AB", 5, 0, 50, 0, nullptr));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_crColor, GetAcadRGBColor(3));
  EXPECT_EQ(t->m_fHeightOrg, 50.0f);
  EXPECT_EQ(t->GetSortPoint().x, 100.0f);
  const CFRect extent = t->GetFrect();
  EXPECT_EQ(extent, t->GetDrawGraph()->GetFrect());
  EXPECT_FALSE(extent.IsNull());
  COLORREF colour = 0;
  // Starts at a value the call does not return, so the 0 below proves that it was written.
  int lineType = 5;
  t->GetDrawInfo(0, 'A', colour, lineType);
  EXPECT_EQ(colour, t->m_crColor);
  EXPECT_EQ(lineType, 0);
  t->GetDrawInfo(1, 'A', colour, lineType);
  EXPECT_EQ(colour, GetAcadRGBColor(g_cTqProfile.m_nTextColorS1));
  EXPECT_EQ(lineType, 1);
  t->GetDrawInfo(3, 'A', colour, lineType);
  EXPECT_EQ(colour, GetAcadRGBColor(g_cTqProfile.m_nColorS3));
  // For status 2 the colour is left alone. The marker 7 would be lost if the call wrote to it.
  colour = 7;
  t->GetDrawInfo(2, 'A', colour, lineType);
  EXPECT_EQ(colour, 7u);

  // A text primitive in a component of another type.
  CGouJianEx* label = new CGouJianEx;
  label->m_dwGouJianID = db.GetNextID(20);
  label->GetDrawGraph()->Draw_Text(0, 0, 80, 0, "x");
  label->m_bGraphFilled = 1;
  db.AddGouJian(label);
  auto height = [](CGouJianEx* gj) { return static_cast<CGraph_Text*>(gj->GetDrawGraph()->GetAt(0))->m_fHeight; };
  CTqDataBase::ByteArray types;
  types.Add(20);
  // The type list limits the change to type 20: label goes from 80 to 120 and the text stays at
  // 50.
  db.SetTextHeight(120, &types);
  EXPECT_EQ(height(label), 120.0f);
  EXPECT_EQ(height(t), 50.0f);
  db.ScaleTextGouJianOnly(2);
  EXPECT_EQ(height(t), 100.0f);
  EXPECT_EQ(height(label), 120.0f);
  // A null list means every type. A negative factor gives height 0, not -100 for t or -120 for
  // label.
  db.ScaleText(-1, nullptr);
  EXPECT_EQ(height(t), 0.0f);
  EXPECT_EQ(height(label), 0.0f);
  db.SetTextHeightTextGouJianOnly(30);
  EXPECT_EQ(height(t), 30.0f);

  CGjText* other = static_cast<CGjText*>(db.DrawTextA(0, 0, "C", 6, 1, 50, 0, nullptr));
  // Switching flips texts of that key between 0 and 2. The other text has key 6 and keeps its
  // status 1.
  db.SwitchText(5);
  EXPECT_EQ(t->m_byteStatus, 2);
  EXPECT_EQ(other->m_byteStatus, 1);
  db.SwitchText(5);
  EXPECT_EQ(t->m_byteStatus, 0);
  EXPECT_EQ(db.GetTextWidth("AB", 50), 0.0f);  // no view to measure on
  db.ClearTextGouJianAll();
  EXPECT_EQ(db.GetGouJianCount(4), 0);
  CheckConsistent(db);
}

// Facts about a DXF file as ezdxf reads it: "audit <errors>", "<type> <count>", "colour <type> <index>",
// "ltype <type> <name>" and "style <name> <font> <bigfont> <width>".
std::vector<std::string> Facts(const std::string& nativePath) {
  const std::string script =
      "import sys,ezdxf,collections\n"
      "d=ezdxf.readfile(sys.argv[1])\n"
      "a=d.audit()\n"
      "print('audit',len(a.errors))\n"
      "c=collections.Counter(e.dxftype() for e in d.modelspace())\n"
      "[print(k,v) for k,v in sorted(c.items())]\n"
      "[print('colour',e.dxftype(),e.dxf.get('color',256)) for e in d.modelspace()]\n"
      "[print('ltype',e.dxftype(),e.dxf.get('linetype','BYLAYER').upper()) for e in d.modelspace()]\n"
      "[print('textstyle',e.dxf.get('style','Standard').upper()) for e in d.modelspace() if e.dxftype()=='TEXT']\n"
      "s=d.styles.get('HZ')\n"
      "print('style',s.dxf.name,s.dxf.font,s.dxf.bigfont,s.dxf.width)\n";
  // The script holds quotes and newlines, so it travels in an environment variable and the shell
  // expands it as one argument. Error output is merged in, which puts a Python traceback among the
  // facts.
  const std::string cmd = "/usr/bin/python3 -c \"$SCRIPT\" '" + nativePath + "' 2>&1";
  setenv("SCRIPT", script.c_str(), 1);
  std::vector<std::string> lines;
  FILE* p = popen(cmd.c_str(), "r");
  // An empty result means that the reader could not be started, so the tests looking for facts
  // then fail.
  if (p == nullptr) return lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    std::string s(buf);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    lines.push_back(s);
  }
  pclose(p);
  return lines;
}

bool Has(const std::vector<std::string>& facts, const std::string& fact) {
  for (const std::string& f : facts)
    if (f == fact) return true;
  return false;
}

TEST_F(StoreDatabase, DxfExportThroughTheFileDialog) {
  CTempWorkFolder work;
  CTqDataBase db;
  DWORD yellow = RGB(255, 255, 0);
  db.DrawLine(0, 0, 100, 0, 1, RGB(255, 0, 0), 0, 0, 1);
  CGouJianEx* dotted = db.DrawLine(0, 10, 100, 10, 1, RGB(0, 0, 255), 0, 0, 1);
  // Line type 1 should arrive in the file as DASHDOT.
  dotted->GetDrawGraph()->GetAt(0)->m_nLineType = 1;
  db.DrawCircle(50, 50, 20, 1, RGB(0, 255, 0), 0, 0, 1);
  db.DrawPoint(5, 5, RGB(255, 255, 255), 0, 0, 1);
  db.DrawTextA(0, 100, "文字", 0, 0, 30, 0, &yellow);
  db.DrawLine(0, 0, 5, 5, 1, RGB(255, 0, 0), 0, 2, 1);  // hidden
  CGouJianEx* last = new CGouJianEx;  // type 255 is never exported
  last->m_dwGouJianID = db.GetNextID(255);
  last->GetDrawGraph()->Draw_Line(0, 0, 1, 1);
  last->m_bGraphFilled = 1;
  db.AddGouJian(last);

  // Cancel writes nothing.
  ui.QueueFile("");
  EXPECT_EQ(db.Write_DXF(0), 0);
  EXPECT_TRUE(std::filesystem::is_empty(platform::PathToNative(work.Gbk())));

  const CString path = work.Gbk() + "导出.dxf";
  ui.QueueFile(path);
  ASSERT_EQ(db.Write_DXF(0), 1);
  const auto facts = Facts(platform::PathToNative(path));
  EXPECT_TRUE(Has(facts, "audit 0")) << facts.size();
  EXPECT_TRUE(Has(facts, "LINE 2"));
  EXPECT_TRUE(Has(facts, "CIRCLE 1"));
  EXPECT_TRUE(Has(facts, "POINT 1"));
  EXPECT_TRUE(Has(facts, "TEXT 1"));
  // RGB values become palette indexes: red 1, blue 5, green 3 and yellow 2.
  EXPECT_TRUE(Has(facts, "colour LINE 1"));
  EXPECT_TRUE(Has(facts, "colour LINE 5"));
  EXPECT_TRUE(Has(facts, "colour CIRCLE 3"));
  EXPECT_TRUE(Has(facts, "colour TEXT 2"));
  EXPECT_TRUE(Has(facts, "ltype LINE DASHDOT"));
  EXPECT_TRUE(Has(facts, "textstyle HZ"));
  EXPECT_TRUE(Has(facts, "style HZ txt hztxt 0.75"));
  // Catches a traceback that still left some expected facts above it.
  for (const std::string& f : facts) EXPECT_EQ(f.find("Error"), std::string::npos) << f;
}

// A DXF export on a full disk or into a read-only folder keeps the earlier file byte for byte, leaves nothing
// beside it, and one message names the file and the reason.
TEST_F(StoreDatabase, AFailedDxfExportKeepsTheEarlierFileAndSaysWhichAndWhy) {
  CTempWorkFolder work;
  CTqDataBase db;
  db.DrawLine(0, 0, 100, 0, 1, RGB(255, 0, 0), 0, 0, 1);
  // One forced failure: the stage it strikes at, the errno it reports, how far the write gets
  // first, and the wording the user should see for it.
  struct Fault { const char* name; platform::WriteFaultStage stage; int error; size_t after; const char* reason; };
  const Fault faults[] = {{"read-only folder", platform::WriteFaultStage::kOpen, EROFS, 0, "磁盘或文件夹只读"},
                          {"full disk", platform::WriteFaultStage::kWrite, ENOSPC, 0, "磁盘空间不足"},
                          {"disk full midway", platform::WriteFaultStage::kWrite, ENOSPC, 100, "磁盘空间不足"},
                          {"full when synced", platform::WriteFaultStage::kSync, ENOSPC, 0, "磁盘空间不足"}};
  const CString path = work.Gbk() + "导出.dxf";
  const std::string native = platform::PathToNative(path);
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    { std::ofstream(native, std::ios::binary) << "the user's earlier file"; }
    // Messages from the round before are dropped, so exactly one box per round can be demanded.
    ui.ClearRecords();
    ui.QueueFile(path);
    {
      // The forced failure lasts only for this block; it has to be over before the file is read
      // back.
      platform::WriteFaultScope fault(f.stage, f.error, f.after);
      EXPECT_EQ(db.Write_DXF(0), 0);
    }
    std::ifstream in(native, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "the user's earlier file");
    // One directory entry means that only the earlier file is there and no partial or temporary
    // file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform::PathToNative(work.Gbk())),
                            std::filesystem::directory_iterator()),
              1);
    const std::string expected = "保存文件失败：" + std::string(path.Str()) + "（" + f.reason + "）";
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text.Str(), expected);
  }
  // Without a fault the file is written and nothing is said.
  ui.ClearRecords();
  ui.QueueFile(path);
  EXPECT_EQ(db.Write_DXF(0), 1);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_NE(Facts(native).size(), 0u);
}

TEST_F(StoreDatabase, TenThousandComponentsThroughTheShortcuts) {
  CTempWorkFolder work;
  RecordingFrame frame;
  g_pFrame = &frame;
  CTqDataBase db;
  db.m_pFrame = &frame;
  db.UndoInit();
  db.Start();
  for (int i = 0; i < 10000; ++i) {
    // A grid of 100 columns and 100 rows, 1000 apart: i = 123 lands at (23000, 1000). Even i give
    // lines and odd i texts, 5000 of each.
    const float x = static_cast<float>(i % 100) * 1000.0f, y = static_cast<float>(i / 100) * 1000.0f;
    if (i % 2 == 0)
      db.DrawLine(x, y, x + 500, y + 300, 1, RGB(255, 0, 0), i % 7, 0, 1);
    else
      db.DrawTextA(x, y, "T", i % 7, 0, 100, 0, nullptr);
  }
  // The circles get their own undo group, so the single Undo near the end removes them and nothing
  // else.
  db.Start();
  for (int i = 0; i < 50; ++i) db.DrawCircle(i * 100.0f, -5000, 40, 1, RGB(0, 0, 255), 9, 0, 1);
  CTqDataBase::GouJianArray found;
  db.GetInterRect(CFRect(0, 0, 10, 10), found);
  EXPECT_EQ(frame.lines.size(), 1u);  // the pool was large: one prompt line
  bool origin = false;
  // The query may return neighbours as well, so the test only asks that some result reaches the
  // origin, where the first line starts.
  for (int i = 0; i < found.GetSize(); ++i) origin = origin || found[i]->GetFrect().FpInFRect(0, 0, 0);
  EXPECT_TRUE(origin);
  db.SortBianHaoAll();
  // Texts sort by their insertion points: row by row from the bottom, by x within a row.
  ASSERT_EQ(db.m_arrGouJian[draftkit::kTypeText].GetSize(), 5000);
  // Position i in the sorted array carries number i + 1. The points all differ, so the order can
  // be checked strictly: y rises, or y is equal and x rises.
  for (int i = 0; i < 5000; ++i) {
    CGouJianEx* gj = db.m_arrGouJian[draftkit::kTypeText][i];
    EXPECT_EQ(gj->m_dwGouJianNO, static_cast<DWORD>(i + 1));
    if (i > 0) {
      const CFPoint a = db.m_arrGouJian[draftkit::kTypeText][i - 1]->GetSortPoint(), b = gj->GetSortPoint();
      EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x)) << i;
    }
  }
  db.Undo(nullptr, nullptr);  // the circles go
  EXPECT_EQ(db.GetGouJianCount(draftkit::kTypeCircle), 0);
  CheckConsistent(db);
  const CString path = work.Gbk() + "big.dxf";
  // The circles were undone before the export, so the file should hold just the 5000 lines and
  // 5000 texts.
  ui.QueueFile(path);
  ASSERT_EQ(db.Write_DXF(0), 1);
  const auto facts = Facts(platform::PathToNative(path));
  EXPECT_TRUE(Has(facts, "audit 0"));
  EXPECT_TRUE(Has(facts, "LINE 5000"));
  EXPECT_TRUE(Has(facts, "TEXT 5000"));
  g_pFrame = nullptr;
}

}  // namespace
