// The owning container: ids per type and their exhaustion, refused ids, grouped undo and redo with the
// ownership of the components that records keep, the step limit, and clearing.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "component_fixtures.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/counted_allocations.h"
#include "scenecore/components/undo_container.h"

namespace {

using fixtures::Destroyed;
using fixtures::Probe;

constexpr BYTE kType = 1;

DWORD Id(BYTE type, DWORD seq) { return (static_cast<DWORD>(type) << 24) | seq; }

class ScriptedUiScope {
 public:
  ScriptedUiScope() { platform::SetUiProvider(&ui); }
  ~ScriptedUiScope() { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi ui;
};

// ---- Ids ----------------------------------------------------------------------------------------------

TEST(ContainerIds, SequencesPerTypeStartAtOneAndFollowAddedIds) {
  ScriptedUiScope scope;
  CObject3DUndoContain c;
  EXPECT_EQ(c.GetNextID(16), Id(16, 1));
  EXPECT_EQ(c.GetNextID(16), Id(16, 2));
  EXPECT_EQ(c.GetNextID(1), Id(1, 1));  // other types' ids do not count
  EXPECT_EQ(c.GetNextID(16), Id(16, 3));

  // An added component raises its type's sequence to its own; a lower one does not lower it.
  ASSERT_EQ(c.AddGoujian(new Probe(2, 40)), 1);
  EXPECT_EQ(c.GetNextID(2), Id(2, 41));
  ASSERT_EQ(c.AddGoujian(new Probe(2, 5)), 1);
  EXPECT_EQ(c.GetNextID(2), Id(2, 42));
  // Type 255 keeps its byte: the id is 0xFF000001.
  EXPECT_EQ(c.GetNextID(255), 0xFF000001u);
  EXPECT_TRUE(scope.ui.Errors().empty());
}

TEST(ContainerIds, ExhaustedTypeReportsAndNeverRepeatsAnId) {
  ScriptedUiScope scope;
  CObject3DUndoContain c;
  const DWORD limit = CObject3DUndoContain::kMaxSequence;
  ASSERT_EQ(limit, 16777214u);
  c.SetNextXuHaoToMap(7, limit - 1);
  EXPECT_EQ(c.GetNextID(7), Id(7, limit));
  EXPECT_TRUE(scope.ui.Errors().empty());

  // An operation that runs out goes on asking, and adding what it made with the id 0 it was given: the
  // type's exhaustion is said once, and the refused additions say nothing more.
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(c.GetNextID(7), 0u) << "call " << i;
    EXPECT_EQ(c.GetNextXuHaoFromMap(7), limit + 1);  // the stored sequence stays at the limit
    auto refused = std::make_unique<Probe>(0, 0);
    EXPECT_EQ(c.AddGoujian(refused.get()), 0);
  }
  EXPECT_EQ(c.GetCount(), 0);
  ASSERT_EQ(scope.ui.Errors().size(), 1u);
  EXPECT_EQ(scope.ui.Errors()[0].code, 201);
  EXPECT_STREQ(scope.ui.Errors()[0].text, "错误：同类构件累计数目已超过了设计极限，软件不能继续运行!");
  // Other types are not affected; a component of sequence 0 with a type is still reported.
  EXPECT_EQ(c.GetNextID(8), Id(8, 1));
  auto zero = std::make_unique<Probe>(8, 0);
  EXPECT_EQ(c.AddGoujian(zero.get()), 0);
  ASSERT_EQ(scope.ui.Errors().size(), 2u);
  EXPECT_EQ(scope.ui.Errors()[1].code, CObject3DUndoContain::kErrorBadId);
}

TEST(ContainerIds, AddersRefuseSequenceZeroAndHeldIds) {
  ScriptedUiScope scope;
  Destroyed().clear();
  CObject3DUndoContain c;
  c.UndoInit();
  auto zero = std::make_unique<Probe>(3, 0);
  EXPECT_EQ(c.AddGoujian(zero.get()), 0);
  auto first = new Probe(3, 9);
  ASSERT_EQ(c.AddGoujian(first), 1);
  auto twin = std::make_unique<Probe>(3, 9);
  EXPECT_EQ(c.AddGoujian(twin.get()), 0);
  EXPECT_EQ(c.AddGoujian(first), 0);  // the same component twice
  EXPECT_EQ(c.AddGoujian(nullptr), 0);

  EXPECT_EQ(c.GetCount(), 1);
  EXPECT_EQ(c.FindGouJian(Id(3, 9)), first);
  ASSERT_EQ(scope.ui.Errors().size(), 3u);
  for (const auto& e : scope.ui.Errors()) EXPECT_EQ(e.code, CObject3DUndoContain::kErrorBadId);
  // A refused component is recorded nowhere: one undo removes only `first`.
  CGouJian3DList list;
  COperTypeArray opers;
  c.Undo(nullptr, list, opers);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(c.CanUndo(), 0);
  // Deleting what the container does not hold is refused.
  EXPECT_EQ(c.DeleteGouJian(Id(3, 9)), 0);
  EXPECT_EQ(c.DeleteGouJian(twin.get()), 0);
}

TEST(ContainerIds, ManyComponentsOfSeveralTypesStayFindable) {
  Destroyed().clear();
  CObject3DUndoContain c;
  std::vector<Probe*> all;
  // Interleaved types, one with sparse sequences, enough to grow the index several times.
  for (DWORD n = 1; n <= 3000; ++n) {
    for (BYTE type : {1, 16, 200}) {
      all.push_back(new Probe(type, type == 200 ? n * 4099 : n, 0));
      ASSERT_EQ(c.AddGoujian(all.back()), 1);
    }
  }
  std::vector<Probe*> removed;
  for (size_t i = 0; i < all.size(); i += 3) {
    ASSERT_EQ(c.DeleteGouJian(all[i]), 1);
    removed.push_back(all[i]);
  }
  for (size_t i = 0; i < all.size(); ++i)
    ASSERT_EQ(c.FindGouJian(all[i]->m_dwGouJianID), i % 3 == 0 ? nullptr : all[i]) << i;
  EXPECT_EQ(c.GetCount(), 6000);
  // Removed ones go back in (reusing the index's free entries) at the tail of the list.
  for (Probe* p : removed) ASSERT_EQ(c.AddGoujian(p), 1);
  for (Probe* p : all) ASSERT_EQ(c.FindGouJian(p->m_dwGouJianID), p);
  EXPECT_EQ(c.GetTail(), removed.back());
  EXPECT_EQ(c.FindGouJian(Id(16, 3001)), nullptr);
  EXPECT_EQ(c.FindGouJian(0), nullptr);
}

// ---- Scripted undo and redo ---------------------------------------------------------------------------

// One step of a script and the state after it.
//   op: "I" UndoInit, "S" Start, "U" Undo, "R" Redo, "A<n>" add component n (made on first use, with an
//       undo record), "a<n>" add component n made without one, "D<n>" delete component n.
//   contents: the container's list as numbers in order.
//   reported: what the undo or redo of this step reported, "+n" back in, "-n" out, in order.
//   destroyed: every component destroyed so far.
struct Step {
  const char* op;
  const char* contents;
  const char* reported;
  int canUndo;
  int canRedo;
  const char* destroyed;
};

struct Script {
  const char* name;
  std::vector<Step> steps;
};

std::string Contents(const CObject3DUndoContain& c) {
  std::ostringstream s;
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) {
    if (s.tellp() > 0) s << ' ';
    s << c.GetNext(pos)->m_dwGouJianNO;
  }
  return s.str();
}

std::string Reported(const CGouJian3DList& list, const COperTypeArray& opers) {
  std::ostringstream s;
  int i = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++i) {
    if (i > 0) s << ' ';
    s << (opers[i] == OPER_ADD ? '+' : '-') << list.GetNext(pos)->m_dwGouJianNO;
  }
  return s.str();
}

std::string DestroyedNumbers() {
  std::ostringstream s;
  for (DWORD id : Destroyed()) {
    if (s.tellp() > 0) s << ' ';
    s << (id & 0xFFFFFF);
  }
  return s.str();
}

class UndoScripts : public ::testing::TestWithParam<Script> {};

TEST_P(UndoScripts, ContentsReportsFlagsAndOwnership) {
  Destroyed().clear();
  std::map<int, Probe*> made;
  std::map<int, bool> withRecord;
  {
    CObject3DUndoContain c;
    for (const Step& step : GetParam().steps) {
      SCOPED_TRACE(step.op);
      const std::string op = step.op;
      CGouJian3DList list;
      COperTypeArray opers;
      if (op == "I") {
        c.UndoInit();
      } else if (op == "S") {
        c.Start();
      } else if (op == "U") {
        c.Undo(nullptr, list, opers);
      } else if (op == "R") {
        c.Redo(nullptr, list, opers);
      } else {
        const int n = std::stoi(op.substr(1));
        if (op[0] == 'A' || op[0] == 'a') {
          if (made.count(n) == 0) {
            made[n] = new Probe(kType, static_cast<DWORD>(n), op[0] == 'A' ? 1 : 0);
            withRecord[n] = op[0] == 'A';
          }
          ASSERT_EQ(c.AddGoujian(made[n]), 1);
        } else {
          ASSERT_EQ(c.DeleteGouJian(Id(kType, static_cast<DWORD>(n))), 1);
        }
      }
      EXPECT_EQ(Contents(c), step.contents);
      EXPECT_EQ(Reported(list, opers), step.reported);
      EXPECT_EQ(list.GetCount(), opers.GetSize());
      EXPECT_EQ(c.CanUndo(), step.canUndo);
      EXPECT_EQ(c.CanRedo(), step.canRedo);
      EXPECT_EQ(DestroyedNumbers(), step.destroyed);
    }
    // Components without undo records that are out of the container belong to the caller.
    // A destroyed component is never read again: its id and record flag are known from the script.
    for (auto& [n, probe] : made) {
      if (Destroyed().count(Id(kType, static_cast<DWORD>(n))) != 0 || withRecord[n]) continue;
      if (!c.Contains(probe)) delete probe;
    }
  }
  // The container and its records have released everything else, each component exactly once.
  for (auto& [n, probe] : made) EXPECT_EQ(Destroyed().count(Id(kType, static_cast<DWORD>(n))), 1u) << n;
}

const Script kScripts[] = {
    {"TwoAdditionsFormOneGroup",
     {{"I", "", "", 0, 0, ""},
      {"S", "", "", 0, 0, ""},
      {"A1", "1", "", 1, 0, ""},
      {"A2", "1 2", "", 1, 0, ""},
      {"U", "", "-2 -1", 0, 1, ""},
      {"U", "", "", 0, 1, ""},
      {"R", "1 2", "+1 +2", 1, 0, ""},
      {"R", "1 2", "", 1, 0, ""}}},
    {"UndoneDeletionThenNewChangeKeepsTheComponent",
     {{"I", "", "", 0, 0, ""},
      {"S", "", "", 0, 0, ""},
      {"A1", "1", "", 1, 0, ""},
      {"S", "1", "", 1, 0, ""},
      {"D1", "", "", 1, 0, ""},
      {"U", "1", "+1", 1, 1, ""},
      {"S", "1", "", 1, 1, ""},
      {"A2", "1 2", "", 1, 0, ""},
      {"R", "1 2", "", 1, 0, ""},
      {"U", "1", "-2", 1, 1, ""},
      {"U", "", "-1", 0, 1, ""}}},
    {"UndoneAdditionDiscardedDeletesItsComponent",
     {{"I", "", "", 0, 0, ""},
      {"S", "", "", 0, 0, ""},
      {"A1", "1", "", 1, 0, ""},
      {"U", "", "-1", 0, 1, ""},
      {"S", "", "", 0, 1, ""},
      {"A2", "2", "", 1, 0, "1"},
      {"U", "", "-2", 0, 1, "1"}}},
    {"UndoAllRedoAllThenNewChangeKeepsHistory",
     {{"I", "", "", 0, 0, ""},
      {"S", "", "", 0, 0, ""},
      {"A1", "1", "", 1, 0, ""},
      {"S", "1", "", 1, 0, ""},
      {"A2", "1 2", "", 1, 0, ""},
      {"S", "1 2", "", 1, 0, ""},
      {"A3", "1 2 3", "", 1, 0, ""},
      {"U", "1 2", "-3", 1, 1, ""},
      {"U", "1", "-2", 1, 1, ""},
      {"U", "", "-1", 0, 1, ""},
      {"R", "1", "+1", 1, 1, ""},
      {"R", "1 2", "+2", 1, 1, ""},
      {"R", "1 2 3", "+3", 1, 0, ""},
      {"S", "1 2 3", "", 1, 0, ""},
      {"A4", "1 2 3 4", "", 1, 0, ""},
      {"U", "1 2 3", "-4", 1, 1, ""},
      {"U", "1 2", "-3", 1, 1, ""},
      {"U", "1", "-2", 1, 1, ""},
      {"U", "", "-1", 0, 1, ""},
      {"U", "", "", 0, 1, ""}}},
    {"RedoOfADeletionTakesTheComponentOutAgain",
     {{"I", "", "", 0, 0, ""},
      {"S", "", "", 0, 0, ""},
      {"A1", "1", "", 1, 0, ""},
      {"A2", "1 2", "", 1, 0, ""},
      {"S", "1 2", "", 1, 0, ""},
      {"D1", "2", "", 1, 0, ""},
      {"U", "2 1", "+1", 1, 1, ""},
      {"R", "2", "-1", 1, 0, ""},
      {"I", "2", "", 0, 0, "1"}}},
    {"AddAndDeleteInOneGroup",
     {{"I", "", "", 0, 0, ""},
      {"S", "", "", 0, 0, ""},
      {"A1", "1", "", 1, 0, ""},
      {"D1", "", "", 1, 0, ""},
      {"U", "", "+1 -1", 0, 1, ""},
      {"R", "", "+1 -1", 1, 0, ""},
      {"U", "", "+1 -1", 0, 1, ""},
      {"S", "", "", 0, 1, ""},
      {"A2", "2", "", 1, 0, "1"}}},
    {"WithoutStartEveryChangeSharesOneGroup",
     {{"A1", "1", "", 1, 0, ""},
      {"A2", "1 2", "", 1, 0, ""},
      {"D1", "2", "", 1, 0, ""},
      {"U", "", "+1 -2 -1", 0, 1, ""}}},
    {"ComponentsWithoutRecordsAreNotUndone",
     {{"I", "", "", 0, 0, ""},
      {"S", "", "", 0, 0, ""},
      {"a7", "7", "", 0, 0, ""},
      {"A1", "7 1", "", 1, 0, ""},
      {"S", "7 1", "", 1, 0, ""},
      {"D7", "1", "", 1, 0, ""},
      {"U", "", "-1", 0, 1, ""},
      {"R", "1", "+1", 1, 0, ""}}},
    {"NewChangeAfterFullUndoWithoutStart",
     {{"I", "", "", 0, 0, ""},
      {"S", "", "", 0, 0, ""},
      {"A1", "1", "", 1, 0, ""},
      {"U", "", "-1", 0, 1, ""},
      {"A2", "2", "", 1, 0, "1"},
      {"A3", "2 3", "", 1, 0, "1"},
      {"U", "", "-3 -2", 0, 1, "1"},
      {"R", "2 3", "+2 +3", 1, 0, "1"}}},
};

INSTANTIATE_TEST_SUITE_P(Container, UndoScripts, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

// ---- Step limit ---------------------------------------------------------------------------------------

// Undoes until nothing more can be undone. \return the number of groups undone.
int UndoAll(CObject3DUndoContain& c) {
  int groups = 0;
  for (;;) {
    CGouJian3DList list;
    COperTypeArray opers;
    c.Undo(nullptr, list, opers);
    if (list.IsEmpty()) return groups;
    EXPECT_EQ(list.GetCount(), 1);
    ++groups;
  }
}

TEST(ContainerStepLimit, OnlyTheNewest49GroupsCanBeUndone) {
  Destroyed().clear();
  CObject3DUndoContain c;
  c.UndoInit();
  for (DWORD n = 1; n <= 60; ++n) {
    c.Start();
    c.AddGoujian(new Probe(kType, n));
  }
  EXPECT_EQ(UndoAll(c), 49);
  EXPECT_EQ(c.CanUndo(), 0);
  EXPECT_EQ(c.GetCount(), 11);  // the additions of the 11 dropped groups stay
  EXPECT_EQ(c.FindGouJian(Id(kType, 11)) != nullptr, true);
  EXPECT_EQ(c.FindGouJian(Id(kType, 12)), nullptr);
  EXPECT_TRUE(Destroyed().empty());  // dropped addition records were done: their components stay
}

TEST(ContainerStepLimit, LimitHoldsAfterAFullUndoAndAChangeWithoutStart) {
  Destroyed().clear();
  CObject3DUndoContain c;
  c.UndoInit();
  c.Start();
  c.AddGoujian(new Probe(kType, 1));
  ASSERT_EQ(UndoAll(c), 1);
  c.AddGoujian(new Probe(kType, 2));  // joins no Start: a new history of one group
  for (DWORD n = 3; n <= 70; ++n) {
    c.Start();
    c.AddGoujian(new Probe(kType, n));
  }
  EXPECT_EQ(UndoAll(c), 49);
}

TEST(ContainerStepLimit, DroppedDeletionRecordsDeleteTheirComponents) {
  Destroyed().clear();
  CObject3DUndoContain c;
  c.UndoInit();
  c.Start();
  c.AddGoujian(new Probe(kType, 1));
  c.Start();
  c.DeleteGouJian(Id(kType, 1));
  for (DWORD n = 2; n <= 48; ++n) {  // 49 groups
    c.Start();
    c.AddGoujian(new Probe(kType, n));
  }
  EXPECT_TRUE(Destroyed().empty());
  c.Start();
  c.AddGoujian(new Probe(kType, 49));  // drops the addition of 1
  EXPECT_TRUE(Destroyed().empty());
  c.Start();
  c.AddGoujian(new Probe(kType, 50));  // drops the deletion of 1, which held the component
  EXPECT_EQ(DestroyedNumbers(), "1");
}

// ---- Additions left unrecorded ------------------------------------------------------------------------

TEST(ContainerUnrecordedAdditions, AModelMadeAfreshHasNoStepToUndoAndRecordsLaterChanges) {
  // While additions are left unrecorded (a model being made from its sources), components go in with no
  // record, a deletion is still recorded (its record owns the component), and an earlier history stays
  // as it was. The guard sets the switch back to what it was, nested guards included; afterwards every
  // change is recorded and undone as ever, while the components added unrecorded stay.
  Destroyed().clear();
  CObject3DUndoContain c;
  c.UndoInit();
  c.ReserveIds(5000);  // room for the ids at once changes nothing that is seen
  EXPECT_TRUE(c.RecordsAdditions());
  c.Start();
  ASSERT_EQ(c.AddGoujian(new Probe(kType, 1)), 1);  // recorded: one group to undo
  {
    const CAdditionsUnrecorded outer(c);
    EXPECT_FALSE(c.RecordsAdditions());
    {
      const CAdditionsUnrecorded inner(c);
      EXPECT_FALSE(c.RecordsAdditions());
    }
    EXPECT_FALSE(c.RecordsAdditions());
    c.Start();
    for (DWORD n = 2; n <= 4000; ++n) ASSERT_EQ(c.AddGoujian(new Probe(kType, n)), 1);
    c.Start();
    ASSERT_EQ(c.DeleteGouJian(Id(kType, 2)), 1);  // recorded
  }
  EXPECT_TRUE(c.RecordsAdditions());
  EXPECT_EQ(c.GetCount(), 3999);
  for (DWORD n = 3; n <= 4000; ++n) ASSERT_NE(c.FindGouJian(Id(kType, n)), nullptr);

  // Undo brings 2 back, then takes 1 away; the unrecorded additions are never undone.
  CGouJian3DList list;
  COperTypeArray opers;
  c.Undo(nullptr, list, opers);
  EXPECT_EQ(Reported(list, opers), "+2");
  list.RemoveAll();
  opers.RemoveAll();
  c.Undo(nullptr, list, opers);
  EXPECT_EQ(Reported(list, opers), "-1");
  EXPECT_EQ(c.CanUndo(), 0);
  EXPECT_EQ(c.GetCount(), 3999);
  c.Redo(nullptr, list, opers);
  EXPECT_EQ(c.GetCount(), 4000);

  // Later changes are recorded again.
  c.Start();
  ASSERT_EQ(c.AddGoujian(new Probe(kType, 5000)), 1);
  EXPECT_EQ(c.CanUndo(), 1);
  list.RemoveAll();
  opers.RemoveAll();
  c.Undo(nullptr, list, opers);
  EXPECT_EQ(Reported(list, opers), "-5000");
  EXPECT_EQ(c.GetCount(), 4000);
  EXPECT_TRUE(Destroyed().empty());
  c.DestroyData();
  EXPECT_EQ(Destroyed().size(), 4001u);  // every component once, 5000 from its undone record
}

// ---- Clearing -----------------------------------------------------------------------------------------

TEST(ContainerClear, DestroyDataLeavesNothingReachable) {
  Destroyed().clear();
  CObject3DUndoContain c;
  c.UndoInit();
  c.Start();
  c.AddGoujian(new Probe(kType, 1));
  c.AddGoujian(new Probe(kType, 2));
  c.Start();
  c.DeleteGouJian(Id(kType, 1));
  c.Start();
  c.AddGoujian(new Probe(kType, 3));
  CGouJian3DList list;
  COperTypeArray opers;
  c.Undo(nullptr, list, opers);  // 3 is now held by an undone addition record

  c.DestroyData();
  EXPECT_EQ(DestroyedNumbers(), "1 2 3");
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(c.FindGouJian(Id(kType, 2)), nullptr);
  EXPECT_EQ(c.CanUndo(), 0);
  EXPECT_EQ(c.CanRedo(), 0);
  list.RemoveAll();
  c.Undo(nullptr, list, opers);
  c.Redo(nullptr, list, opers);
  EXPECT_TRUE(list.IsEmpty());
  // Sequences go on; the cleared container works as a new one.
  EXPECT_EQ(c.GetNextID(kType), Id(kType, 4));
  c.Start();
  ASSERT_EQ(c.AddGoujian(new Probe(kType, 4)), 1);
  c.Undo(nullptr, list, opers);
  EXPECT_EQ(Reported(list, opers), "-4");
}

/// A component whose destruction allocates nothing of its own.
class Quiet : public CGouJian3D {
 public:
  explicit Quiet(DWORD seq) {
    m_dwGouJianID = Id(kType, seq);
    m_dwGouJianNO = seq;
    m_bUndoRecord = 1;
  }
  int QueryBasicType() override { return get_Gjlx(); }
};

// A container goes without allocating, its history of every kind of record with it: containers are destroyed
// while exceptions unwind, memory may be what ran short, and an allocation failing there ends the program.
TEST(ContainerClear, DestroyedWithItsHistoryWithoutAllocating) {
  auto c = std::make_unique<CObject3DUndoContain>();
  c->UndoInit();
  c->Start();
  c->AddGoujian(new Quiet(1));
  c->AddGoujian(new Quiet(2));
  c->Start();
  c->DeleteGouJian(Id(kType, 1));
  c->Start();
  c->AddGoujian(new Quiet(3));
  CGouJian3DList list;
  COperTypeArray opers;
  c->Undo(nullptr, list, opers);  // 3 is held by an undone addition record, 1 by a deletion record
  ASSERT_EQ(c->GetCount(), 1);
  const std::size_t before = platformtest::AllocationsMade();
  c.reset();
  EXPECT_EQ(platformtest::AllocationsMade(), before);
}

}  // namespace
