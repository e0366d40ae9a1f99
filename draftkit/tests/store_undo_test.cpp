// Ids, undo groups, the step limit, redo, unrecorded components and ownership of the undo container.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "draftkit/store/undo_container_ex.h"
#include "platform/core/ui_provider.h"

namespace {

// Components that count how often each of them is destroyed.
std::map<int, int> g_destroyed;
int g_serial = 0;

class CountedGj : public CGouJianEx {
 public:
  explicit CountedGj(DWORD id) : serial(++g_serial) { m_dwGouJianID = id; }
  ~CountedGj() override { ++g_destroyed[serial]; }
  int serial;
};

class Container : public CObjectUndoContainEx {
 public:
  using CObjectUndoContainEx::GetTotalSteps;
  using CObjectUndoContainEx::SetTotalSteps;
};

class StoreUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    g_destroyed.clear();
    g_serial = 0;
    platform::SetUiProvider(&ui);
  }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  CountedGj* New(Container& c, BYTE type) { return new CountedGj(c.GetNextID(type)); }
  // Undoes or redoes one group and answers the moved components' ids and kinds.
  static std::vector<std::pair<DWORD, int>> Step(Container& c, bool undo) {
    CObjectUndoContainEx::GouJianList moved;
    CObjectUndoContainEx::KindArray kinds;
    if (undo)
      c.Undo(nullptr, nullptr, moved, kinds);
    else
      c.Redo(nullptr, nullptr, moved, kinds);
    std::vector<std::pair<DWORD, int>> out;
    int i = 0;
    for (POSITION pos = moved.GetHeadPosition(); pos != nullptr; ++i) out.emplace_back(moved.GetNext(pos)->m_dwGouJianID, kinds[i]);
    EXPECT_EQ(static_cast<int>(out.size()), kinds.GetSize());
    return out;
  }
  // Every component made so far destroyed exactly once.
  static void ExpectAllFreedOnce() {
    for (int s = 1; s <= g_serial; ++s) EXPECT_EQ(g_destroyed[s], 1) << "component " << s;
  }

  platform::CScriptedUi ui;
};

TEST_F(StoreUndo, IdsPerTypeAndForeignIds) {
  Container c;
  EXPECT_EQ(c.GetNextID(2), 0x02000001u);
  EXPECT_EQ(c.GetNextID(2), 0x02000002u);
  EXPECT_EQ(c.GetNextID(7), 0x07000001u);
  // A component read from elsewhere with sequence 100 raises its type's counter.
  ASSERT_EQ(c.AddGoujian(new CountedGj(0x07000064u)), 1);
  EXPECT_EQ(c.GetNextID(7), 0x07000065u);
  EXPECT_EQ(c.GetNextID(2), 0x02000003u);

  CGouJianEx gj;
  gj.m_dwGouJianID = 0x02ABCDEFu;
  EXPECT_EQ(gj.get_Gjlx(), 2);
  gj.set_Gjlx(9);
  EXPECT_EQ(gj.m_dwGouJianID, 0x09ABCDEFu);
  EXPECT_EQ(c.GetContainNo(), 1);
  // A container that never ran UndoInit keeps the step limit.
  EXPECT_EQ(c.GetTotalSteps(), 50);
  EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(StoreUndo, ExhaustedSequencesAndRefusedAdditions) {
  Container c;
  CountedGj* live = new CountedGj(0x04000005u);
  ASSERT_EQ(c.AddGoujian(live), 1);
  c.SetNextXuHaoToMap(4, CObjectUndoContainEx::kMaxSequence - 1);
  EXPECT_EQ(c.GetNextID(4), 0x04FFFFFEu);  // the last sequence is still handed out
  for (int i = 0; i < 2; ++i) EXPECT_EQ(c.GetNextID(4), 0u);  // then 0, and the counter stays
  ASSERT_EQ(ui.Errors().size(), 2u);
  EXPECT_EQ(ui.Errors()[0].code, 201);
  EXPECT_STREQ(ui.Errors()[0].text, "错误：同类构件累计数目已超过了设计极限，软件不能继续运行!");
  EXPECT_EQ(c.GetNextID(5), 0x05000001u);  // other types go on
  EXPECT_NE(c.GetNextID(4), live->m_dwGouJianID);

  ui.ClearRecords();
  c.UndoInit();
  EXPECT_EQ(c.AddGoujian(nullptr), 0);
  CountedGj* zero = new CountedGj(0x04000000u);
  EXPECT_EQ(c.AddGoujian(zero), 0);  // sequence 0 is never an id
  CountedGj* twin = new CountedGj(0x04000005u);
  EXPECT_EQ(c.AddGoujian(twin), 0);  // the id is held by `live`
  ASSERT_EQ(ui.Errors().size(), 3u);
  for (const auto& e : ui.Errors()) EXPECT_EQ(e.code, 202);
  EXPECT_STREQ(ui.Errors()[2].text, "错误：构件标识无效或已被占用，构件未加入。标识：67108869");
  EXPECT_EQ(c.FindGouJian(0x04000005u), live);
  EXPECT_EQ(c.GetCount(), 1);
  EXPECT_EQ(c.CanUndo(), 0);  // nothing recorded
  // The refused components are still the caller's.
  delete zero;
  delete twin;
}

TEST_F(StoreUndo, GroupsUndoInReverseAndRedoInOrder) {
  Container c;
  c.Start();
  std::vector<DWORD> first;
  for (int i = 0; i < 3; ++i) {
    CountedGj* gj = New(c, 2);
    first.push_back(gj->m_dwGouJianID);
    c.AddGoujian(gj);
  }
  c.Start();
  CountedGj* other = New(c, 6);
  c.AddGoujian(other);
  c.DeleteGouJian(first[1]);  // same group as the addition of `other`

  auto step = Step(c, true);
  ASSERT_EQ(step.size(), 2u);
  EXPECT_EQ(step[0], std::make_pair(first[1], 0));  // the deletion comes back
  EXPECT_EQ(step[1], std::make_pair(other->m_dwGouJianID, 1));
  step = Step(c, true);
  ASSERT_EQ(step.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(step[i], std::make_pair(first[2 - i], 1));
  EXPECT_EQ(c.CanUndo(), 0);
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_TRUE(Step(c, true).empty());  // nothing left to undo

  step = Step(c, false);
  ASSERT_EQ(step.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(step[i], std::make_pair(first[i], 0));
  step = Step(c, false);
  ASSERT_EQ(step.size(), 2u);
  EXPECT_EQ(step[0], std::make_pair(other->m_dwGouJianID, 0));
  EXPECT_EQ(step[1], std::make_pair(first[1], 1));
  EXPECT_EQ(c.CanRedo(), 0);
  EXPECT_EQ(c.GetCount(), 3);
  EXPECT_EQ(c.FindGouJian(first[1]), nullptr);
}

TEST_F(StoreUndo, StepLimitKeepsOneGroupFewer) {
  Container c;
  c.UndoInit();
  CountedGj* victim = New(c, 3);
  const int victimSerial = victim->serial;  // the victim is freed below
  c.Start();
  c.AddGoujian(victim);
  c.Start();
  c.DeleteGouJian(victim);  // group 2 owns the deleted component
  for (int g = 0; g < 48; ++g) {
    c.Start();
    c.AddGoujian(New(c, 2));
  }
  // 50 groups recorded, the oldest dropped: 49 undoable; the deletion is still in effect.
  EXPECT_EQ(g_destroyed[victimSerial], 0);
  c.Start();
  c.AddGoujian(New(c, 2));  // the 51st group drops group 2 and frees its deleted component
  EXPECT_EQ(g_destroyed[victimSerial], 1);
  int undone = 0;
  while (c.CanUndo()) {
    Step(c, true);
    ++undone;
  }
  EXPECT_EQ(undone, 49);
  EXPECT_EQ(c.GetCount(), 0);
}

TEST_F(StoreUndo, NewChangeAfterUndoAllFreesUndoneAdditionsAfterRedoAllKeepsHistory) {
  {
    Container c;
    for (int g = 0; g < 3; ++g) {
      c.Start();
      c.AddGoujian(New(c, 2));
    }
    while (c.CanUndo()) Step(c, true);
    EXPECT_TRUE(g_destroyed.empty());
    c.Start();
    c.AddGoujian(New(c, 2));
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(g_destroyed[s], 1);
    EXPECT_EQ(Step(c, true).size(), 1u);
    EXPECT_EQ(c.CanUndo(), 0);
  }
  ExpectAllFreedOnce();

  g_destroyed.clear();
  g_serial = 0;
  Container c;
  for (int g = 0; g < 3; ++g) {
    c.Start();
    c.AddGoujian(New(c, 2));
  }
  while (c.CanUndo()) Step(c, true);
  while (c.CanRedo()) Step(c, false);
  c.Start();
  c.AddGoujian(New(c, 2));
  EXPECT_TRUE(g_destroyed.empty());
  int undone = 0;
  while (c.CanUndo()) {
    Step(c, true);
    ++undone;
  }
  EXPECT_EQ(undone, 4);
}

TEST_F(StoreUndo, UnrecordedComponentsGoBackToTheCaller) {
  Container c;
  c.Start();
  c.AddGoujian(New(c, 2));
  CountedGj* quiet = New(c, 4);
  quiet->m_bSaveUndo = 0;
  c.Start();
  c.AddGoujian(quiet);
  EXPECT_EQ(c.FindGouJian(quiet->m_dwGouJianID), quiet);
  const auto step = Step(c, true);  // the recorded group only
  ASSERT_EQ(step.size(), 1u);
  EXPECT_NE(step[0].first, quiet->m_dwGouJianID);
  EXPECT_EQ(c.FindGouJian(quiet->m_dwGouJianID), quiet);
  EXPECT_EQ(c.DeleteGouJian(quiet), 1);
  EXPECT_EQ(c.FindGouJian(quiet->m_dwGouJianID), nullptr);
  EXPECT_EQ(c.CanRedo(), 1);  // no record was made, so redo is still possible
  EXPECT_EQ(g_destroyed[quiet->serial], 0);
  delete quiet;
}

TEST_F(StoreUndo, EveryComponentFreedExactlyOnce) {
  {
    Container c;
    c.SetTotalSteps(4);
    std::vector<DWORD> ids;
    for (int g = 0; g < 8; ++g) {
      c.Start();
      for (int k = 0; k < 3; ++k) {
        CountedGj* gj = New(c, static_cast<BYTE>(1 + k));
        ids.push_back(gj->m_dwGouJianID);
        c.AddGoujian(gj);
      }
      if (g % 2 == 1) c.DeleteGouJian(ids[ids.size() - 4]);
      if (g == 3) {
        Step(c, true);
        Step(c, true);
        Step(c, false);
      }
    }
    Step(c, true);
    Step(c, true);
    c.Start();
    c.AddGoujian(New(c, 5));  // discards the two undone groups
    Step(c, true);            // and leaves this one undone inside the container
    c.UndoInit();             // frees what the records own
  }
  ExpectAllFreedOnce();
}

}  // namespace
