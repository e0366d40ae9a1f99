// Random sequences of a user's commands on a component database (additions, deletions, modifications,
// group starts, undo, redo, clearing the history, clearing everything), checked step by step against a
// model kept here with standard containers: the container's order, finding by id, the per-type index, the
// can-flags, what each undo and redo reports in which order, and which components the database destroyed.

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "component_fixtures.h"
#include "scenecore/components/cad_database.h"

namespace {

using fixtures::Destroyed;
using fixtures::Probe;

using Report = std::vector<std::pair<DWORD, int>>;

/// Copies out what each undo and redo hands to its hooks.
class ReportingDataBase : public CKvCADDataBase {
 public:
  void MergeViewPortObjects(CGouJian3DList& list, COperTypeArray& opers) override {
    last.clear();
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++i)
      last.emplace_back(list.GetNext(pos)->m_dwGouJianID, opers[i]);
    EXPECT_EQ(i, opers.GetSize());
  }
  Report last;
};

/// What the database must do, kept with a list for the order, a map for the ids and a vector of records.
/// It never reads a component (the database may have destroyed it already): each is known by the id it
/// was made with.
class Model {
 public:
  explicit Model(int limit) : m_limit(limit) {}

  void Start() { m_inGroup = false; }
  void Add(Probe* g, bool recorded) {
    Link(g);
    if (recorded) Save(true, g);
  }
  void Delete(Probe* g, bool recorded) {
    if (recorded) Save(false, g);
    Unlink(g);
  }
  Report Undo() {
    Report out;
    if (!m_canUndo || m_undo < 0) return out;
    const int group = m_recs[m_undo].group;
    int pos = m_undo;
    for (; pos >= 0 && m_recs[pos].group == group; --pos) {
      Rec& r = m_recs[pos];
      if (r.undone) continue;
      if (r.add) {
        if (!Held(r.g)) continue;
        Unlink(r.g);
        out.emplace_back(IdOf(r.g), OPER_DEL);
      } else {
        if (m_byId.count(IdOf(r.g)) != 0) continue;
        Link(r.g);
        out.emplace_back(IdOf(r.g), OPER_ADD);
      }
      r.undone = true;
    }
    m_undo = pos;
    m_redo = pos < 0 ? -1 : pos + 1;
    if (pos < 0) m_canUndo = false;
    m_canRedo = true;
    --m_groupCount;
    return out;
  }
  Report Redo() {
    Report out;
    if (!m_canRedo) return out;
    int pos = m_redo >= 0 ? m_redo : 0;
    const int count = static_cast<int>(m_recs.size());
    if (pos >= count) {
      m_canRedo = false;
      return out;
    }
    const int group = m_recs[pos].group;
    for (; pos < count && m_recs[pos].group == group; ++pos) {
      Rec& r = m_recs[pos];
      if (!r.undone) continue;
      if (r.add) {
        if (m_byId.count(IdOf(r.g)) != 0) continue;
        Link(r.g);
        out.emplace_back(IdOf(r.g), OPER_ADD);
      } else {
        if (!Held(r.g)) continue;
        Unlink(r.g);
        out.emplace_back(IdOf(r.g), OPER_DEL);
      }
      r.undone = false;
    }
    m_undo = pos - 1;
    m_redo = pos < count ? pos : -1;
    if (m_redo < 0) m_canRedo = false;
    m_canUndo = true;
    ++m_groupCount;
    return out;
  }
  void ClearHistory() {
    for (const Rec& r : m_recs) Release(r);
    m_recs.clear();
    m_undo = m_redo = -1;
    m_inGroup = m_canUndo = m_canRedo = false;
    m_groupNo = m_groupCount = 0;
  }
  void ClearAll() {
    ClearHistory();
    for (const Probe* g : m_order) m_destroyed.insert(IdOf(g));
    m_order.clear();
    m_byId.clear();
  }

  /// Every component is made through here, so that its id is known without reading it later.
  Probe* Made(Probe* g) {
    m_ids[g] = g->m_dwGouJianID;
    return g;
  }
  DWORD IdOf(const Probe* g) const { return m_ids.at(g); }
  bool Held(const Probe* g) const {
    auto it = m_byId.find(IdOf(g));
    return it != m_byId.end() && it->second == g;
  }
  const std::list<Probe*>& Order() const { return m_order; }
  const std::map<DWORD, Probe*>& ById() const { return m_byId; }
  const std::set<DWORD>& DestroyedIds() const { return m_destroyed; }
  bool CanUndo() const { return m_canUndo; }
  bool CanRedo() const { return m_canRedo; }

 private:
  struct Rec {
    int group;
    bool add;
    Probe* g;
    bool undone;
  };
  void Link(Probe* g) {
    m_order.push_back(g);
    m_byId[IdOf(g)] = g;
  }
  void Unlink(Probe* g) {
    m_order.remove(g);
    m_byId.erase(IdOf(g));
  }
  /// A discarded record destroys the component it keeps out of the container.
  void Release(const Rec& r) {
    if (r.add == r.undone) m_destroyed.insert(IdOf(r.g));
  }
  void Save(bool add, Probe* g) {
    if (!m_inGroup) {
      m_inGroup = true;
      ++m_groupNo;
      ++m_groupCount;
      if (m_limit > 0 && m_groupCount >= m_limit && !m_recs.empty()) {
        --m_groupCount;
        const int oldest = m_recs.front().group;
        int dropped = 0;
        while (dropped < static_cast<int>(m_recs.size()) && m_recs[dropped].group == oldest) Release(m_recs[dropped++]);
        m_recs.erase(m_recs.begin(), m_recs.begin() + dropped);
        m_undo = m_undo - dropped >= 0 ? m_undo - dropped : -1;
        m_redo = m_redo - dropped >= 0 ? m_redo - dropped : -1;
      }
    }
    if (m_undo >= 0) {
      while (static_cast<int>(m_recs.size()) - 1 > m_undo) {
        Release(m_recs.back());
        m_recs.pop_back();
      }
    } else if (!m_recs.empty()) {
      for (const Rec& r : m_recs) Release(r);
      m_recs.clear();
      m_groupNo = 0;
      m_groupCount = 1;
    }
    m_redo = -1;
    m_recs.push_back(Rec{m_groupNo, add, g, false});
    m_undo = static_cast<int>(m_recs.size()) - 1;
    m_canUndo = true;
    m_canRedo = false;
  }

  int m_limit;
  std::list<Probe*> m_order;
  std::map<DWORD, Probe*> m_byId;
  std::vector<Rec> m_recs;
  int m_undo = -1, m_redo = -1;
  bool m_inGroup = true, m_canUndo = false, m_canRedo = false;
  int m_groupNo = 0, m_groupCount = 0;
  std::set<DWORD> m_destroyed;
  std::map<const Probe*, DWORD> m_ids;
};

/// Compares everything the database shows with the model.
void ExpectSame(ReportingDataBase& db, const Model& model, const std::string& where) {
  SCOPED_TRACE(where);
  CObject3DUndoContain& c = *db.GetContain();
  std::vector<DWORD> got, want;
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) got.push_back(c.GetNext(pos)->m_dwGouJianID);
  for (const Probe* g : model.Order()) want.push_back(model.IdOf(g));
  ASSERT_EQ(got, want) << "container order";
  for (const auto& [id, g] : model.ById()) ASSERT_EQ(db.FindGouJian(id), g) << id;
  // The per-type index walks the held ids of its type in ascending order.
  for (BYTE type = 1; type <= 3; ++type) {
    std::vector<DWORD> ids, wantIds;
    for (POSITION pos = db.m_mapGouJian[type].GetStartPosition(); pos != nullptr;) {
      DWORD id;
      CGouJian3D* g;
      db.m_mapGouJian[type].GetNextAssoc(pos, id, g);
      ids.push_back(id);
      ASSERT_EQ(g, db.FindGouJian(id));
    }
    for (const auto& [id, g] : model.ById())
      if (id >> 24 == type) wantIds.push_back(id);
    ASSERT_EQ(ids, wantIds) << "type " << int(type);
  }
  EXPECT_EQ(db.CanUndo() != 0, model.CanUndo());
  EXPECT_EQ(db.CanRedo() != 0, model.CanRedo());
  EXPECT_EQ(Destroyed(), model.DestroyedIds());
}

struct SequenceCase {
  const char* name;
  unsigned seeds;
  int steps;
  bool stepLimit;  ///< UndoInit first (50 steps) or no limit
  int startPercent;  ///< how often a command starts a new group
  int lateUndoWeight;  ///< after the first quarter: the weight of undo and of redo (68 for the edits)
  int lateClearWeight;  ///< after the first quarter: the weight of clearing the history (half that: all)
};

class UndoSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(UndoSequences, DatabaseFollowsTheModel) {
  const SequenceCase& cs = GetParam();
  for (unsigned seed = 1; seed <= cs.seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Destroyed().clear();
    std::mt19937 rng(seed);
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<Probe*> orphans;  // removed without a record: the caller's
    {
      ReportingDataBase db;
      Model model(cs.stepLimit ? CObject3DUndoContain::kUndoSteps : 0);
      if (cs.stepLimit) {
        db.UndoInit();
        model.ClearHistory();
      }
      DWORD nextSeq[4] = {1, 1, 1, 1};
      const auto makeNew = [&]() {
        const BYTE type = static_cast<BYTE>(1 + roll(3));
        const DWORD id = db.GetNextID(type);
        EXPECT_EQ(id, (static_cast<DWORD>(type) << 24) | nextSeq[type]++);
        return model.Made(new Probe(type, id & 0xFFFFFF, roll(20) != 0));
      };
      const auto pickHeld = [&]() -> Probe* {
        if (model.Order().empty()) return nullptr;
        auto it = model.Order().begin();
        std::advance(it, roll(static_cast<int>(model.Order().size())));
        return *it;
      };
      const auto remove = [&](Probe* g) {
        if (roll(10) == 0) g->m_bUndoRecord = 0;  // this deletion leaves no record
        const bool recorded = g->m_bUndoRecord != 0;
        ASSERT_EQ(db.DeleteGouJian(g), 1);
        model.Delete(g, recorded);
        if (!recorded) orphans.push_back(g);
      };
      for (int step = 0; step < cs.steps; ++step) {
        std::string what;
        if (roll(100) < cs.startPercent) {
          what = "start, ";
          db.Start();
          model.Start();
        }
        // Commands by weight; undo, redo and clearing as in the first quarter, or as the case says from then on.
        const bool early = step < cs.steps / 4;
        const int weights[] = {45, 15, 8, early ? 16 : cs.lateUndoWeight, early ? 13 : cs.lateUndoWeight,
                               early ? 2 : cs.lateClearWeight, early ? 1 : cs.lateClearWeight / 2};
        enum { kAdd, kDelete, kModify, kUndo, kRedo, kClearHistory, kClearAll };
        int total = 0;
        for (int w : weights) total += w;
        int command = 0;
        for (int r = roll(total); r >= weights[command];) r -= weights[command++];
        if (command == kAdd) {
          what += "add";
          const int n = 1 + roll(roll(4) == 0 ? 40 : 3);  // now and then a large command
          for (int k = 0; k < n; ++k) {
            Probe* g = makeNew();
            const bool recorded = g->m_bUndoRecord != 0;
            ASSERT_EQ(db.AddGouJian(g), 1);
            model.Add(g, recorded);
          }
        } else if (command == kDelete) {
          what += "delete";
          const int n = 1 + roll(roll(4) == 0 ? 30 : 2);
          for (int k = 0; k < n; ++k)
            if (Probe* g = pickHeld()) remove(g);
        } else if (command == kModify) {
          what += "modify";  // a component replaced by a new one with a new id
          if (Probe* g = pickHeld()) {
            remove(g);
            Probe* h = makeNew();
            const bool recorded = h->m_bUndoRecord != 0;
            ASSERT_EQ(db.AddGouJian(h), 1);
            model.Add(h, recorded);
          }
        } else if (command == kUndo) {
          what += "undo";
          db.last.clear();
          db.Undo(nullptr);
          EXPECT_EQ(db.last, model.Undo()) << "undo report";
        } else if (command == kRedo) {
          what += "redo";
          db.last.clear();
          db.Redo(nullptr);
          EXPECT_EQ(db.last, model.Redo()) << "redo report";
        } else if (command == kClearHistory) {
          what += "clear history";
          db.UndoInit();
          model.ClearHistory();
        } else {
          what += "clear all";
          db.InitMe();
          model.ClearAll();
        }
        fixtures::Calls().clear();
        ExpectSame(db, model, "step " + std::to_string(step) + " " + what);
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
      }
    }
    for (Probe* g : orphans) delete g;
  }
}

const SequenceCase kSequenceCases[] = {
    {"StepLimitShortGroups", 30, 400, true, 20, 16, 2},
    {"StepLimitManyGroups", 20, 600, true, 45, 16, 2},
    // Undone to the start early on, then a history that runs into the step limit.
    {"StepLimitLongHistory", 6, 1000, true, 50, 2, 0},
    {"NoLimitLongGroups", 30, 300, false, 6, 16, 2},
};

INSTANTIATE_TEST_SUITE_P(Database, UndoSequences, ::testing::ValuesIn(kSequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

}  // namespace
