// The component database: the order of its hooks for add, delete, undo and redo, its per-type index and
// octree through those changes, clearing, box queries, extents, scene settings, vertex normals and the
// drawing pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "component_fixtures.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/cad_database.h"
#include "scenecore/components/octree.h"
#include "scenecore/view/cad_frame_base.h"

namespace {

using fixtures::Calls;
using fixtures::Destroyed;
using fixtures::Probe;

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

/// A viewport that records its invalidations among the database's calls.
class RecordingViewPort : public fixtures::CountingViewPort {
 public:
  void InvalidateViewPort() override {
    CountingViewPort::InvalidateViewPort();
    Calls().push_back("view");
  }
};

/// A database that records every hook it passes through.
class RecordingDataBase : public CKvCADDataBase {
 public:
  void BeforeUndo(CGouJian3DList& l) override { Calls().push_back("beforeUndo/" + std::to_string(l.GetCount())); }
  void AfterUndo(CGouJian3DList& l) override { Calls().push_back("afterUndo/" + std::to_string(l.GetCount())); }
  void BeforeRedo(CGouJian3DList& l) override { Calls().push_back("beforeRedo/" + std::to_string(l.GetCount())); }
  void AfterRedo(CGouJian3DList& l) override { Calls().push_back("afterRedo/" + std::to_string(l.GetCount())); }
  void OnAddGouJian(CGouJian3D* g) override {
    Calls().push_back("onAdd:" + std::to_string(g->m_dwGouJianNO));
    CKvCADDataBase::OnAddGouJian(g);
  }
  void OnDelGouJian(CGouJian3D* g) override {
    Calls().push_back("onDel:" + std::to_string(g->m_dwGouJianNO));
    CKvCADDataBase::OnDelGouJian(g);
  }
  void MergeViewPortObjects(CGouJian3DList& l, COperTypeArray& ops) override {
    std::string s = "merge/";
    int i = 0;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr; ++i)
      s += (ops[i] == OPER_ADD ? "+" : "-") + std::to_string(l.GetNext(pos)->m_dwGouJianNO);
    Calls().push_back(s);
  }
};

void RecordWindowInvalidation(CWnd* wnd, bool erase) {
  Calls().push_back(std::string("window/") + (wnd == nullptr ? "null" : "wnd") + (erase ? "/erase" : ""));
}

class DataBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    Destroyed().clear();
    platform::SetUiProvider(&ui);
    platform::SetInvalidateWindowHook(&RecordWindowInvalidation);
    frame.m_pActiveViewPort = &view;
    db.m_pFrame = &frame;
  }
  void TearDown() override {
    platform::SetInvalidateWindowHook(nullptr);
    platform::SetUiProvider(nullptr);
  }

  /// A probe of type 1 at (x, 0, 0), shown in the test's viewport.
  Probe* NewProbe(DWORD seq, double x = 0.0, BYTE type = 1) {
    Probe* p = new Probe(type, seq);
    p->x = x;
    p->m_pViewPort = &view;
    return p;
  }
  bool InTypeMap(CGouJian3D* g) {
    CGouJian3D* found = nullptr;
    return db.m_mapGouJian[g->get_Gjlx()].Lookup(g->m_dwGouJianID, found) && found == g;
  }
  std::vector<DWORD> BoxQuery(double x0, double x1) {
    OldType::CKvBox3D box;
    box.xmin = x0, box.xmax = x1, box.ymin = -1, box.ymax = 2, box.zmin = -1, box.zmax = 2;
    CGouJian3DList out;
    db.GetInterBox(box, out);
    std::vector<DWORD> nos;
    for (POSITION pos = out.GetHeadPosition(); pos != nullptr;) nos.push_back(out.GetNext(pos)->m_dwGouJianNO);
    return nos;
  }

  platform::CScriptedUi ui;
  RecordingViewPort view;
  CKvCADFrameBase frame;
  RecordingDataBase db;
};

TEST_F(DataBaseTest, HookOrderOfAddDeleteUndoRedo) {
  db.UndoInit();
  db.Start();
  Probe* p1 = NewProbe(1);
  Probe* p2 = NewProbe(2);
  ASSERT_EQ(db.AddGouJian(p1), 1);
  EXPECT_EQ(Joined(Calls()), "onAdd:1 calc:1 extent:1 view");
  EXPECT_EQ(db.m_bModified, 1);
  EXPECT_EQ(p1->m_bCalculated, 1);
  db.AddGouJian(p2);

  Calls().clear();
  db.m_bModified = 0;
  db.Start();
  ASSERT_EQ(db.DeleteGouJian(p1), 1);
  EXPECT_EQ(Joined(Calls()), "onDel:1 destroy:1 view");
  EXPECT_EQ(db.m_bModified, 1);

  Calls().clear();
  db.Undo(nullptr);  // brings 1 back
  EXPECT_EQ(Joined(Calls()), "view beforeUndo/1 onAdd:1 afterUndo/1 merge/+1 window/null/erase");
  Calls().clear();
  db.Undo(nullptr);  // takes the group of two additions out, newest first
  EXPECT_EQ(Joined(Calls()),
            "view view beforeUndo/2 onDel:2 destroy:2 onDel:1 destroy:1 afterUndo/2 merge/-2-1 window/null/erase");
  Calls().clear();
  db.Redo(nullptr);  // derived values are not computed again
  EXPECT_EQ(Joined(Calls()), "view view beforeRedo/2 onAdd:1 onAdd:2 afterRedo/2 merge/+1+2 window/null/erase");
  Calls().clear();
  db.Redo(nullptr);
  EXPECT_EQ(Joined(Calls()), "view beforeRedo/1 onDel:1 destroy:1 afterRedo/1 merge/-1 window/null/erase");

  // Nothing left to redo: the hooks still run with empty lists.
  Calls().clear();
  db.m_bModified = 0;
  db.Redo(nullptr);
  EXPECT_EQ(Joined(Calls()), "beforeRedo/0 afterRedo/0 merge/ window/null/erase");
  EXPECT_EQ(db.m_bModified, 1);
}

TEST_F(DataBaseTest, TypeIndexAndOctreeFollowEveryChange) {
  db.UndoInit();
  db.Start();
  Probe* p = NewProbe(1, 0.0);
  Probe* q = NewProbe(2, 5.0, 16);
  db.AddGouJian(p);
  db.AddGouJian(q);
  db.CalExtent();
  db.CreateOctaTree();
  ASSERT_NE(db.m_pOctaTree, nullptr);
  EXPECT_EQ(db.m_pOctaTree->m_nCount, 2);
  EXPECT_EQ(db.FindGouJian(p->m_dwGouJianID), p);
  EXPECT_TRUE(InTypeMap(p));
  EXPECT_TRUE(InTypeMap(q));
  EXPECT_EQ(db.m_mapGouJian[16].GetCount(), 1);
  EXPECT_EQ(BoxQuery(-10, 10), (std::vector<DWORD>{1, 2}));

  db.Start();
  db.DeleteGouJian(p);
  EXPECT_EQ(db.FindGouJian(p->m_dwGouJianID), nullptr);
  EXPECT_FALSE(InTypeMap(p));
  EXPECT_EQ(BoxQuery(-10, 10), (std::vector<DWORD>{2}));
  EXPECT_EQ(db.m_pOctaTree->m_nCount, 1);

  db.Undo(nullptr);
  EXPECT_TRUE(InTypeMap(p));
  EXPECT_EQ(BoxQuery(-10, 10).size(), 2u);
  db.Undo(nullptr);  // the additions go: nothing is left to find
  EXPECT_FALSE(InTypeMap(p));
  EXPECT_FALSE(InTypeMap(q));
  EXPECT_TRUE(BoxQuery(-10, 10).empty());
  db.Redo(nullptr);
  EXPECT_TRUE(InTypeMap(q));
  EXPECT_EQ(BoxQuery(-10, 10).size(), 2u);

  // A component added later outside the octree's box is still found.
  Probe* far = NewProbe(3, 1000.0);
  db.Start();
  db.AddGouJian(far);
  EXPECT_EQ(BoxQuery(999, 1001).back(), 3u);
  EXPECT_EQ(db.m_pOctaTree->m_nCount, 3);
}

// An octree asked for is built by the first box query, over what the database holds then, and follows
// every change from there; clearing the database drops the request.
TEST_F(DataBaseTest, AnOctreeAskedForIsBuiltByTheFirstSearch) {
  db.AddGouJian(NewProbe(1, 0.0));
  db.CalExtent();
  db.CreateOctaTreeWhenSearched();
  db.AddGouJian(NewProbe(2, 5.0));
  EXPECT_EQ(db.m_pOctaTree, nullptr);
  db.CalExtent();
  EXPECT_EQ(BoxQuery(-10, 10), (std::vector<DWORD>{1, 2}));
  ASSERT_NE(db.m_pOctaTree, nullptr);
  EXPECT_EQ(db.m_pOctaTree->m_nCount, 2);
  db.AddGouJian(NewProbe(3, 1000.0));
  EXPECT_EQ(BoxQuery(999, 1001), (std::vector<DWORD>{3}));
  EXPECT_EQ(db.m_pOctaTree->m_nCount, 3);

  db.InitMe();
  db.AddGouJian(NewProbe(4, 0.0));
  EXPECT_TRUE(BoxQuery(-10, 10).empty());
  EXPECT_EQ(db.m_pOctaTree, nullptr);
}

TEST_F(DataBaseTest, DeletedComponentsNeverComeOutOfTheOctree) {
  db.UndoInit();
  std::vector<Probe*> probes;
  for (DWORD n = 1; n <= 40; ++n) {
    probes.push_back(NewProbe(n, n * 0.01, 1));  // small boxes close together: they share nodes
    probes.back()->size = 0.001;
    db.AddGouJian(probes.back());
  }
  db.CalExtent();
  db.CreateOctaTree();
  const std::vector<DWORD> all = BoxQuery(-1, 2);
  ASSERT_EQ(all.size(), 40u);
  // Deleting every odd one (enough to compact nodes) keeps the others in their stored order.
  db.Start();
  for (DWORD n = 1; n <= 40; n += 2) db.DeleteGouJian(probes[n - 1]);
  std::vector<DWORD> expected;
  for (DWORD n : all)
    if (n % 2 == 0) expected.push_back(n);
  EXPECT_EQ(BoxQuery(-1, 2), expected);
  // Discarding the deletion records destroys those components; the queries never see them.
  db.UndoInit();
  EXPECT_EQ(Destroyed().size(), 20u);
  EXPECT_EQ(BoxQuery(-1, 2), expected);
  // Without an octree the output list keeps its content.
  db.InitMe();
  CGouJian3DList out;
  Probe keep(1, 99);
  out.AddTail(&keep);
  db.GetInterBox(OldType::CKvBox3D(), out);
  EXPECT_EQ(out.GetCount(), 1);
}

// Random additions, deletions, undos, redos, history resets and octree rebuilds (a rebuilt tree may take the
// address of the one it replaces while deleted components wait in the history): after every step the
// octree yields each component of the container exactly once, nothing else, and every one whose box meets
// a query box.
TEST_F(DataBaseTest, OctreeHoldsExactlyTheContainerThroughRebuildsAndUndo) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    db.InitMe();
    db.UndoInit();
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> along(0.0, 10.0);
    DWORD next = 1;
    auto contained = [&] {
      std::vector<DWORD> nos;
      CObject3DUndoContain* con = db.GetContain();
      for (POSITION pos = con->GetHeadPosition(); pos != nullptr;) nos.push_back(con->GetNext(pos)->m_dwGouJianNO);
      std::sort(nos.begin(), nos.end());
      return nos;
    };
    for (int step = 0; step < 150; ++step) {
      const unsigned op = gen() % 10;
      if (op < 4) {
        Probe* p = NewProbe(next++, along(gen));
        p->size = 0.001 + 0.2 * (gen() % 3);
        db.Start();
        db.AddGouJian(p);
      } else if (op < 6) {
        const std::vector<DWORD> nos = contained();
        if (!nos.empty()) {
          db.Start();
          db.DeleteGouJian(db.FindGouJian((1u << 24) | nos[gen() % nos.size()]));
        }
      } else if (op == 6) {
        db.Undo(nullptr);
      } else if (op == 7) {
        db.Redo(nullptr);
      } else if (op == 8) {
        db.CalExtent();
        db.CreateOctaTree();
      } else if (gen() % 4 == 0) {
        db.UndoInit();  // the deleted components waiting in the history are destroyed
      }
      if (db.m_pOctaTree == nullptr) continue;
      const std::vector<DWORD> expected = contained();
      std::vector<DWORD> found = BoxQuery(-1e9, 1e9);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, expected) << "step " << step;
      ASSERT_EQ(db.m_pOctaTree->m_nCount, static_cast<int>(expected.size()));
      const double x0 = along(gen), x1 = x0 + 1.0;
      const std::vector<DWORD> near = BoxQuery(x0, x1);
      const std::set<DWORD> nearSet(near.begin(), near.end());
      CObject3DUndoContain* con = db.GetContain();
      for (POSITION pos = con->GetHeadPosition(); pos != nullptr;) {
        const auto* p = static_cast<const Probe*>(con->GetNext(pos));
        if (p->x <= x1 && p->x + p->size >= x0) {
          ASSERT_EQ(nearSet.count(p->m_dwGouJianNO), 1u) << "step " << step;
        }
      }
    }
  }
}

TEST_F(DataBaseTest, InitMeLeavesNothingReachable) {
  db.UndoInit();
  db.Start();
  Probe* a = NewProbe(1);
  db.AddGouJian(a);
  db.AddGouJian(NewProbe(2, 1.0, 16));
  db.m_aryGouJian[16].Add(a);
  db.CalExtent();
  db.CreateOctaTree();
  db.Start();
  db.DeleteGouJian(a);

  db.InitMe();
  EXPECT_EQ(Destroyed().size(), 2u);
  EXPECT_EQ(db.GetContain()->GetCount(), 0);
  EXPECT_EQ(db.FindGouJian((1u << 24) + 1), nullptr);
  EXPECT_EQ(db.m_mapGouJian[1].GetCount(), 0);
  EXPECT_EQ(db.m_mapGouJian[16].GetCount(), 0);
  EXPECT_EQ(db.m_aryGouJian[16].GetSize(), 0);
  EXPECT_EQ(db.m_pOctaTree, nullptr);
  EXPECT_EQ(db.CanUndo(), 0);
  Calls().clear();
  db.Undo(nullptr);
  db.Redo(nullptr);
  EXPECT_EQ(Joined(Calls()),
            "beforeUndo/0 afterUndo/0 merge/ window/null/erase beforeRedo/0 afterRedo/0 merge/ window/null/erase");
  // Ids go on after the cleared ones.
  EXPECT_EQ(db.GetNextID(1), (1u << 24) + 2);
}

TEST_F(DataBaseTest, RefusedAndForeignComponentsChangeNothing) {
  Probe* a = NewProbe(1);
  ASSERT_EQ(db.AddGouJian(a), 1);
  Calls().clear();
  db.m_bModified = 0;
  auto twin = std::make_unique<Probe>(1, 1);
  EXPECT_EQ(db.AddGouJian(twin.get()), 0);
  auto stranger = std::make_unique<Probe>(1, 5);
  EXPECT_EQ(db.DeleteGouJian(stranger.get()), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(db.m_bModified, 0);
  EXPECT_EQ(db.FindGouJian(a->m_dwGouJianID), a);
  ASSERT_EQ(ui.Errors().size(), 1u);

  // The list forms report whether every component went through.
  CGouJian3DList list;
  Probe* b = NewProbe(2);
  list.AddTail(b);
  list.AddTail(twin.get());
  EXPECT_EQ(db.AddGouJian(list), 0);
  EXPECT_EQ(db.FindGouJian(b->m_dwGouJianID), b);
  list.RemoveTail();
  EXPECT_EQ(db.DeleteGouJian(list), 1);
  EXPECT_EQ(db.FindGouJian(b->m_dwGouJianID), nullptr);
}

TEST(TypeIndex, WalksInAscendingIdsWhileTheWalkRemovesEntries) {
  CGouJian3DMap map;
  std::vector<std::unique_ptr<Probe>> probes;
  for (DWORD seq : {5u, 1u, 9u, 3u, 7u, 11u}) {
    probes.push_back(std::make_unique<Probe>(1, seq));
    map.SetAt(probes.back()->m_dwGouJianID, probes.back().get());
  }
  map[(1u << 24) + 13] = probes[0].get();
  map.SetAt((1u << 24) + 13, probes[1].get());  // replaces
  EXPECT_EQ(map.GetCount(), 7);
  std::vector<DWORD> seen;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* g;
    map.GetNextAssoc(pos, id, g);
    seen.push_back(id & 0xFFFFFF);
    if ((id & 0xFFFFFF) % 3 != 0) {
      EXPECT_TRUE(map.RemoveKey(id));  // the entry just returned may go
    }
  }
  EXPECT_EQ(seen, (std::vector<DWORD>{1, 3, 5, 7, 9, 11, 13}));
  EXPECT_EQ(map.GetCount(), 2);
  CGouJian3D* found = nullptr;
  EXPECT_TRUE(map.Lookup((1u << 24) + 9, found));
  EXPECT_EQ(found, probes[2].get());
  EXPECT_FALSE(map.Lookup((1u << 24) + 13, found));
  EXPECT_FALSE(map.RemoveKey((1u << 24) + 13));
  EXPECT_TRUE(map.RemoveKey((1u << 24) + 9));  // the last entry
  EXPECT_TRUE(map.RemoveKey((1u << 24) + 3));  // the first and only one
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(TypeIndex, IdsAcrossPagesWalkInOrderAndCopiesAreIndependent) {
  CGouJian3DMap map;
  Probe probe(2, 1);
  const DWORD type = 2u << 24;
  const std::vector<DWORD> seqs = {1, 63, 64, 4095, 4096, 4097, 100000, 0xFFFFFE};
  for (auto it = seqs.rbegin(); it != seqs.rend(); ++it) map.SetAt(type | *it, &probe);
  map[type | 70];  // an entry made by the subscript holds null and still counts
  EXPECT_EQ(map.GetCount(), 9);
  CGouJian3D* found = &probe;
  EXPECT_TRUE(map.Lookup(type | 70, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(map.Lookup(type | 65, found));
  EXPECT_FALSE(map.Lookup((3u << 24) | 1, found));

  const CGouJian3DMap copy(map);
  std::vector<DWORD> seen;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* g;
    map.GetNextAssoc(pos, id, g);
    seen.push_back(id & 0xFFFFFF);
    // Removing the entry the walk goes to next passes on to the one after it.
    if ((id & 0xFFFFFF) == 64) {
      EXPECT_TRUE(map.RemoveKey(type | 70));
    }
    if ((id & 0xFFFFFF) == 4095) {
      EXPECT_TRUE(map.RemoveKey(type | 4096));
    }
  }
  EXPECT_EQ(seen, (std::vector<DWORD>{1, 63, 64, 4095, 4097, 100000, 0xFFFFFE}));
  EXPECT_EQ(map.GetCount(), 7);
  EXPECT_EQ(copy.GetCount(), 9);
  EXPECT_TRUE(copy.Lookup(type | 4096, found));
  for (DWORD seq : {1u, 63u, 64u, 4095u, 4097u, 100000u, 0xFFFFFEu}) EXPECT_TRUE(map.RemoveKey(type | seq)) << seq;
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  map.SetAt(type | 5, &probe);  // pages come back after the index emptied
  EXPECT_TRUE(map.Lookup(type | 5, found));
  EXPECT_EQ(found, &probe);
}

TEST(TypeIndex, EmptiedPagesServeIdsThatComeBack) {
  CGouJian3DMap map;
  Probe probe(3, 1);
  const DWORD type = 3u << 24;
  // One id on each of 300 pages: removing them all empties every page, beyond what is kept.
  for (int round = 0; round < 2; ++round) {
    for (DWORD page = 0; page < 300; ++page) map.SetAt(type | (page << 12 | 7), &probe);
    EXPECT_EQ(map.GetCount(), 300);
    for (DWORD page = 0; page < 300; page += 2) EXPECT_TRUE(map.RemoveKey(type | (page << 12 | 7)));
    int walked = 0;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr; ++walked) {
      DWORD id;
      CGouJian3D* g;
      map.GetNextAssoc(pos, id, g);
      EXPECT_EQ((id >> 12) & 1u, 1u);  // only the odd pages still hold ids
    }
    EXPECT_EQ(walked, 150);
    for (DWORD page = 1; page < 300; page += 2) EXPECT_TRUE(map.RemoveKey(type | (page << 12 | 7)));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    CGouJian3D* found = nullptr;
    EXPECT_FALSE(map.Lookup(type | (5u << 12 | 7), found));
  }
}

TEST(TypeIndex, APageOnAUsedBlockHoldsNoneOfItsFormerEntries) {
  // A new page clears only its bits of presence: its entries keep whatever the block held before. Pages
  // filled to the last entry are given back and their blocks taken again by new pages, which must show
  // no id but those added to them, a null entry for an id added by subscript, and walk only their own.
  Probe probe(3, 1);
  const DWORD type = 3u << 24;
  for (int round = 0; round < 3; ++round) {
    {
      CGouJian3DMap full;
      for (DWORD page = 0; page < 8; ++page)
        for (DWORD offset = 0; offset < 4096; ++offset) full.SetAt(type | (page << 12 | offset), &probe);
      EXPECT_EQ(full.GetCount(), 8 * 4096);
    }
    CGouJian3DMap map;
    for (DWORD page = 0; page < 8; ++page) {
      const DWORD id = type | (page << 12 | (page * 511 + 3));
      EXPECT_EQ(map[id], nullptr) << page;
      map[id] = &probe;
      CGouJian3D* found = nullptr;
      for (DWORD offset : {DWORD{0}, DWORD{1}, page * 511 + 2, page * 511 + 4, DWORD{4095}})
        EXPECT_FALSE(map.Lookup(type | (page << 12 | offset), found)) << page << " " << offset;
      EXPECT_EQ(found, nullptr);
    }
    std::vector<DWORD> walked;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
      DWORD id;
      CGouJian3D* g;
      map.GetNextAssoc(pos, id, g);
      EXPECT_EQ(g, &probe);
      walked.push_back(id);
    }
    ASSERT_EQ(walked.size(), 8u);
    for (DWORD page = 0; page < 8; ++page) EXPECT_EQ(walked[page], type | (page << 12 | (page * 511 + 3)));
  }
}

/// Every (id, entry) of the index in the order of its walk.
std::vector<std::pair<DWORD, CGouJian3D*>> Walked(const CGouJian3DMap& map) {
  std::vector<std::pair<DWORD, CGouJian3D*>> out;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* g;
    map.GetNextAssoc(pos, id, g);
    out.emplace_back(id, g);
  }
  return out;
}

TEST(TypeIndex, RandomChangesMatchAnOrderedMap) {
  // Random additions, replacements, subscripts, removals, look-ups, copies, assignments, walks that remove
  // entries and clearing, each mirrored on a std::map; ids fall densely on a few pages and sparsely on
  // hundreds, so that pages fill, empty, are kept and are given back. Entries are never followed: any
  // pointer value serves.
  for (unsigned seed = 0; seed < 30; ++seed) {
    std::mt19937 gen(seed);
    CGouJian3DMap map;
    std::map<DWORD, CGouJian3D*> model;
    auto value = [&] { return reinterpret_cast<CGouJian3D*>(static_cast<uintptr_t>(gen() % 100000 + 1) * 16); };
    auto randomId = [&]() -> DWORD {
      const DWORD type = (1u + gen() % 2) << 24;
      if (gen() % 4 != 0) return type | (gen() % 12000);        // a few dense pages
      return type | ((gen() % 400) << 12) | (gen() % 4096);     // one id here and there on many pages
    };
    for (int step = 0; step < 3000; ++step) {
      const unsigned op = gen() % 100;
      const DWORD id = randomId();
      if (op < 35) {
        CGouJian3D* v = value();
        map.SetAt(id, v);
        model[id] = v;
      } else if (op < 42) {
        CGouJian3D*& entry = map[id];
        CGouJian3D*& mirror = model[id];
        ASSERT_EQ(entry, mirror) << "seed " << seed;
        if (gen() % 2 != 0) entry = mirror = value();
      } else if (op < 80) {
        // Mostly ids that are present.
        const DWORD victim = model.empty() || gen() % 4 == 0 ? id : std::next(model.begin(), gen() % model.size())->first;
        ASSERT_EQ(map.RemoveKey(victim) != FALSE, model.erase(victim) == 1) << "seed " << seed;
      } else if (op < 90) {
        CGouJian3D* found = reinterpret_cast<CGouJian3D*>(uintptr_t{8});
        const auto it = model.find(id);
        ASSERT_EQ(map.Lookup(id, found) != FALSE, it != model.end()) << "seed " << seed;
        ASSERT_EQ(found, it != model.end() ? it->second : reinterpret_cast<CGouJian3D*>(uintptr_t{8}));
      } else if (op < 93) {
        // A copy is equal and independent: changing the original leaves it as it was.
        const CGouJian3DMap copy(map);
        const auto before = Walked(copy);
        map.SetAt(randomId(), value());
        map.RemoveKey(randomId());
        ASSERT_EQ(Walked(copy), before) << "seed " << seed;
        ASSERT_EQ(copy.GetCount(), static_cast<int>(before.size()));
        map = copy;
        ASSERT_EQ(Walked(map), (std::vector<std::pair<DWORD, CGouJian3D*>>(model.begin(), model.end())));
      } else if (op < 95) {
        // Assignment into an index with entries of its own.
        CGouJian3DMap other;
        for (int k = 0; k < 50; ++k) other.SetAt(randomId(), value());
        other = map;
        map.RemoveAll();
        ASSERT_TRUE(map.IsEmpty());
        map = other;
      } else if (op < 99) {
        // A walk that removes some of the entries it returns.
        std::vector<std::pair<DWORD, CGouJian3D*>> seen;
        for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
          DWORD at;
          CGouJian3D* g;
          map.GetNextAssoc(pos, at, g);
          seen.emplace_back(at, g);
          if (gen() % 3 == 0) {
            ASSERT_TRUE(map.RemoveKey(at));
          }
        }
        ASSERT_EQ(seen, (std::vector<std::pair<DWORD, CGouJian3D*>>(model.begin(), model.end())));
        model.clear();
        for (const auto& [at, g] : Walked(map)) model[at] = g;
      } else {
        map.RemoveAll();
        model.clear();
      }
      ASSERT_EQ(map.GetCount(), static_cast<int>(model.size())) << "seed " << seed << " step " << step;
      if (step % 500 == 0) {
        ASSERT_EQ(Walked(map), (std::vector<std::pair<DWORD, CGouJian3D*>>(model.begin(), model.end())));
      }
    }
    ASSERT_EQ(Walked(map), (std::vector<std::pair<DWORD, CGouJian3D*>>(model.begin(), model.end())));
  }
}

TEST_F(DataBaseTest, ComputedComponentsAreNotComputedAgain) {
  Probe* p = NewProbe(1);
  p->m_bCalculated = 1;
  db.AddGouJian(p);
  EXPECT_EQ(Joined(Calls()), "onAdd:1 view");
}

TEST_F(DataBaseTest, ExtentOfComponentsOrZero) {
  db.CalExtent();
  double e[6];
  db.GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  for (double v : e) EXPECT_EQ(v, 0.0);

  Probe* a = NewProbe(1, -2.0);
  Probe* b = NewProbe(2, 3.0);
  b->z = 4.0;
  b->set_m_byteStatus(kStatusHidden);  // hidden components count
  db.AddGouJian(a);
  db.AddGouJian(b);
  CGjPolygon3D* empty = new CGjPolygon3D;  // no corners: no extent
  empty->m_dwGouJianID = db.GetNextID(17);
  db.AddGouJian(empty);
  db.CalExtent();
  db.GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  const double want[6] = {-2, 0, 0, 4, 1, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e[i], want[i]) << i;
}

TEST_F(DataBaseTest, SceneSetupsAreClamped) {
  SCENE_SETUPS s;
  db.GetSceneSetups(s);
  EXPECT_EQ(s.byteSetup1, 8);
  EXPECT_EQ(s.byteSnapStep, 0);
  db.SetSceneSetups(SCENE_SETUPS{3, 250, 7, 9, 8});
  db.GetSceneSetups(s);
  EXPECT_EQ(s.byteSetup0, 3);
  EXPECT_EQ(s.byteSetup1, 239);
  EXPECT_EQ(s.byteSetup2, 7);
  EXPECT_EQ(s.byteSetup3, 9);
  EXPECT_EQ(s.byteSnapStep, 5);
}

TEST_F(DataBaseTest, DrawingPassHighlightsStatusFive) {
  double offset[3] = {1, 2, 3};
  db.m_dOffset[0] = offset[0];
  for (BYTE status : {0, 5, 2, 1}) {
    Probe* p = NewProbe(static_cast<DWORD>(db.GetContain()->GetCount() + 1));
    p->set_m_byteStatus(status);
    db.AddGouJian(p);
  }
  Calls().clear();
  db.DrawGL(0x1C00);
  // The hidden one (status 2) draws nothing and is not called.
  EXPECT_EQ(Joined(Calls()), "draw7168/0:1 draw7168/1:2 draw7168/0:4");
}

// The drawing pass keeps the components it calls between drawings: every change of the database between
// two drawings must show in the next one, in list order (an undone deletion comes back at the tail).
TEST_F(DataBaseTest, DrawingPassFollowsEveryChangeBetweenDrawings) {
  db.UndoInit();
  std::vector<Probe*> p;
  for (DWORD n = 1; n <= 3; ++n) {
    db.Start();
    p.push_back(NewProbe(n));
    db.AddGouJian(p.back());
  }
  auto drawn = [&] {
    Calls().clear();
    db.DrawGL(0x1C00);
    std::string out;
    for (const std::string& c : Calls())
      if (c.rfind("draw", 0) == 0) out += (out.empty() ? "" : " ") + c.substr(c.find(':') + 1);
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  };
  const std::vector<Step> steps = {
      {"first drawing", [] {}, "1 2 3"},
      {"drawn again unchanged", [] {}, "1 2 3"},
      {"one hidden", [&] { p[1]->set_m_byteStatus(kStatusHidden); }, "1 3"},
      {"shown again", [&] { p[1]->set_m_byteStatus(0); }, "1 2 3"},
      {"one deleted", [&] { db.Start(); db.DeleteGouJian(p[0]); }, "2 3"},
      {"one added", [&] { db.Start(); p.push_back(NewProbe(4)); db.AddGouJian(p.back()); }, "2 3 4"},
      {"addition undone", [&] { db.Undo(nullptr); }, "2 3"},
      {"deletion undone", [&] { db.Undo(nullptr); }, "2 3 1"},
      {"deletion redone", [&] { db.Redo(nullptr); }, "2 3"},
      {"addition redone", [&] { db.Redo(nullptr); }, "2 3 4"},
      {"emptied", [&] { db.InitMe(); }, ""},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(drawn(), step.expected) << step.what;
  }
}

TEST_F(DataBaseTest, PointNormalsFromTheTrianglesInTheDataBase) {
  // Two triangles over four points: one flat, one in the plane x = 0.
  CGjPoint3D* p[4];
  const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    p[i] = new CGjPoint3D(&db);
    p[i]->m_Point = CDPoint(xyz[i][0], xyz[i][1], xyz[i][2]);
    p[i]->m_dwGouJianID = db.GetNextID(1);
    db.AddGouJian(p[i]);
  }
  CGjPoint3D* lonely = new CGjPoint3D(&db);
  lonely->m_dwGouJianID = db.GetNextID(1);
  lonely->m_dNormal[0] = 5;
  db.AddGouJian(lonely);
  auto tri = [&](CGjPoint3D* a, CGjPoint3D* b, CGjPoint3D* c) {
    CGjTri3D* t = new CGjTri3D(&db);
    t->m_pPt[0] = a, t->m_pPt[1] = b, t->m_pPt[2] = c;
    t->m_dwGouJianID = db.GetNextID(16);
    db.AddGouJian(t);
    return t;
  };
  tri(p[0], p[1], p[2]);             // normal +z
  CGjTri3D* wall = tri(p[0], p[2], p[3]);  // normal +x
  db.CalPointNormal();
  const double s = std::sqrt(0.5);
  EXPECT_NEAR(p[0]->m_dNormal[0], s, 1e-12);
  EXPECT_NEAR(p[0]->m_dNormal[2], s, 1e-12);
  EXPECT_NEAR(p[1]->m_dNormal[2], 1.0, 1e-12);
  EXPECT_NEAR(p[3]->m_dNormal[0], 1.0, 1e-12);
  for (double v : lonely->m_dNormal) EXPECT_EQ(v, 0.0);

  // A deleted triangle no longer counts (its corners still list it).
  db.Start();
  db.DeleteGouJian(wall);
  db.CalPointNormal();
  EXPECT_NEAR(p[0]->m_dNormal[2], 1.0, 1e-12);
  EXPECT_EQ(p[3]->m_dNormal[0], 0.0);
}

// A triangle of a kind derived from the plain one: it counts like any other.
class MarkedTri : public CGjTri3D {
 public:
  using CGjTri3D::CGjTri3D;
};

// Meshes of hundreds of triangles over many seeds, some of a derived kind, some deleted: each point's
// normal is the normalised sum, in the order its list holds them, of the normals of the triangles still
// in the database, worked out here from the test's own record of what was deleted.
TEST_F(DataBaseTest, PointNormalsOfLargeMeshesWithDeletedTriangles) {
  for (unsigned seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE(seed);
    CKvCADDataBase base;
    base.m_pFrame = &frame;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> h(-2.0, 2.0);
    const int side = 5 + static_cast<int>(rng() % 12);
    std::vector<CGjPoint3D*> pts;
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        CGjPoint3D* p = new CGjPoint3D(&base);
        p->m_Point = CDPoint(i, j, h(rng));
        p->m_dwGouJianID = base.GetNextID(1);
        base.AddGouJian(p);
        pts.push_back(p);
      }
    std::vector<CGjTri3D*> tris;
    auto tri = [&](int a, int b, int c) {
      CGjTri3D* t = rng() % 5 == 0 ? new MarkedTri(&base) : new CGjTri3D(&base);
      t->m_pPt[0] = pts[static_cast<size_t>(a)], t->m_pPt[1] = pts[static_cast<size_t>(b)];
      t->m_pPt[2] = pts[static_cast<size_t>(c)];
      t->m_dwGouJianID = base.GetNextID(16);
      base.AddGouJian(t);
      tris.push_back(t);
    };
    for (int j = 0; j + 1 < side; ++j)
      for (int i = 0; i + 1 < side; ++i) {
        const int k = j * side + i;
        tri(k, k + 1, k + side + 1);
        tri(k, k + side + 1, k + side);
      }
    std::set<const CGjTri3D*> deleted;
    base.Start();
    for (CGjTri3D* t : tris)
      if (rng() % 4 == 0) {
        base.DeleteGouJian(t);
        deleted.insert(t);
      }
    base.CalPointNormal();
    for (const CGjPoint3D* p : pts) {
      double n[3] = {0.0, 0.0, 0.0};
      int used = 0;
      for (int i = 0; i < p->m_aryTri.GetSize(); ++i) {
        const CGjTri3D* t = p->m_aryTri[i];
        if (deleted.count(t) != 0) continue;
        ++used;
        for (int c = 0; c < 3; ++c) n[c] += t->m_dNormal[c];
      }
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int c = 0; c < 3; ++c) ASSERT_EQ(p->m_dNormal[c], len > 0.0 ? n[c] / len : 0.0) << used;
    }
  }
}

}  // namespace
