// The components' storage: the size-class pool (distinct, aligned, writable slots over random sequences
// of allocations and frees, empty chunks given back, use from several threads), the components' own
// operator new and delete on top of it, and the world matrix a component makes only when asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/component_pool.h"
#include "scenecore/view/matrix44.h"

namespace {

using scenecore::CComponentPool;

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;

/// The slot size that serves `size`, worked out here from the rounding rule (a multiple of 16, at least
/// 16), not asked of the pool.
std::size_t SlotOf(std::size_t size) { return size == 0 ? kGranule : (size + kGranule - 1) / kGranule * kGranule; }

/// One live block: its address, size and the byte it was filled with.
struct Block {
  unsigned char* p;
  std::size_t size;
  unsigned char fill;
};

/// Fills a block with its byte; false when a byte already differs from what is expected (a slot handed
/// out twice or overwritten by the pool's own bookkeeping).
void Fill(const Block& b) { std::memset(b.p, b.fill, b.size == 0 ? 1 : b.size); }
bool Intact(const Block& b) {
  const std::size_t n = b.size == 0 ? 1 : b.size;
  for (std::size_t i = 0; i < n; ++i)
    if (b.p[i] != b.fill) return false;
  return true;
}

// Sizes of several classes, among them two that share a class (17 and 32), the class edges and the two
// sides of the largest slot; 272 and 280 are about a point's and a triangle's size.
const std::size_t kSizes[] = {0, 1, 16, 17, 32, 48, 272, 280, 1000, 1024, 1025, 4000};

/// A random sequence of allocations and frees over kSizes, checked at every step: every block aligned,
/// no two live blocks overlapping, every live block keeping its contents; at the end every class's live
/// count matches the model of this test and, with everything freed, each class holds at most one chunk.
void RunRandomSequence(CComponentPool& pool, unsigned seed, int steps) {
  std::mt19937 gen(seed);
  std::vector<Block> live;
  std::map<std::uintptr_t, std::size_t> byAddress;  // start -> extent, to find overlaps
  std::map<std::size_t, std::size_t> liveBySlot;     // slot size -> live blocks (pooled sizes only)
  for (int step = 0; step < steps; ++step) {
    const bool allocate = live.empty() || gen() % 100 < 55;
    if (allocate) {
      const std::size_t size = kSizes[gen() % (sizeof(kSizes) / sizeof(kSizes[0]))];
      Block b{static_cast<unsigned char*>(pool.Allocate(size)), size, static_cast<unsigned char>(gen() | 1)};
      ASSERT_NE(b.p, nullptr);
      const auto a = reinterpret_cast<std::uintptr_t>(b.p);
      ASSERT_EQ(a % kGranule, 0u) << "seed " << seed << " size " << size;
      const std::size_t extent = size == 0 ? 1 : size;
      auto next = byAddress.lower_bound(a);
      if (next != byAddress.end()) {
        ASSERT_LE(a + extent, next->first) << "seed " << seed << " overlap";
      }
      if (next != byAddress.begin()) {
        auto prev = std::prev(next);
        ASSERT_LE(prev->first + prev->second, a) << "seed " << seed << " overlap";
      }
      byAddress[a] = extent;
      Fill(b);
      live.push_back(b);
      if (size <= kLargest) ++liveBySlot[SlotOf(size)];
    } else {
      const std::size_t k = gen() % live.size();
      const Block b = live[k];
      ASSERT_TRUE(Intact(b)) << "seed " << seed << " size " << b.size;
      byAddress.erase(reinterpret_cast<std::uintptr_t>(b.p));
      pool.Deallocate(b.p, b.size);
      live[k] = live.back();
      live.pop_back();
      if (b.size <= kLargest) --liveBySlot[SlotOf(b.size)];
    }
  }
  for (const Block& b : live) ASSERT_TRUE(Intact(b)) << "seed " << seed;
  for (const auto& [slot, count] : liveBySlot) EXPECT_EQ(pool.LiveCount(slot), count) << "slot " << slot;
  for (const Block& b : live) pool.Deallocate(b.p, b.size);
  for (std::size_t size : kSizes) {
    EXPECT_EQ(pool.LiveCount(size), 0u) << "size " << size;
    EXPECT_LE(pool.ChunkCount(size), 1u) << "size " << size;
  }
  EXPECT_EQ(pool.ChunkCount(4000), 0u);  // large blocks come from the heap
}

TEST(ComponentPool, RandomSequencesGiveDistinctAlignedWritableSlots) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    CComponentPool pool;
    RunRandomSequence(pool, seed, 4000);
    if (HasFatalFailure()) return;
  }
}

TEST(ComponentPool, EmptyChunksGoBackKeepingOnePerClass) {
  struct Case {
    std::size_t size;
    int chunks;  // how many chunks' worth of slots to allocate
  };
  const Case cases[] = {{16, 2}, {272, 3}, {280, 3}, {1024, 2}};
  for (const Case& c : cases) {
    CComponentPool pool;
    const std::size_t slot = SlotOf(c.size);
    // One chunk cannot hold more than its bytes over the slot size, so this many slots need c.chunks.
    const std::size_t n = static_cast<std::size_t>(c.chunks) * CComponentPool::kChunkBytes / slot + 1;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < n; ++i) blocks.push_back(pool.Allocate(c.size));
    const std::size_t held = pool.ChunkCount(c.size);
    EXPECT_GT(held, static_cast<std::size_t>(c.chunks)) << "size " << c.size;
    EXPECT_EQ(pool.ChunkCount(), held) << "size " << c.size;
    EXPECT_EQ(pool.LiveCount(c.size), n);

    // Freeing every other slot empties no chunk; the freed slots are used again before a new chunk.
    for (std::size_t i = 0; i < n; i += 2) pool.Deallocate(blocks[i], c.size);
    EXPECT_EQ(pool.ChunkCount(c.size), held) << "size " << c.size;
    for (std::size_t i = 0; i < n; i += 2) blocks[i] = pool.Allocate(c.size);
    EXPECT_EQ(pool.ChunkCount(c.size), held) << "size " << c.size;

    // Everything freed: one empty chunk stays for the next requests, and serves them.
    for (void* p : blocks) pool.Deallocate(p, c.size);
    EXPECT_EQ(pool.ChunkCount(c.size), 1u) << "size " << c.size;
    EXPECT_EQ(pool.ChunkCount(), 1u) << "size " << c.size;
    void* again = pool.Allocate(c.size);
    EXPECT_EQ(pool.ChunkCount(c.size), 1u) << "size " << c.size;
    pool.Deallocate(again, c.size);
    EXPECT_EQ(pool.LiveCount(c.size), 0u);
  }
}

TEST(ComponentPool, SlotsFindTheirChunkAcrossThreads) {
  // Each thread allocates blocks of mixed sizes and frees them in random order, some of them while the
  // others run; then every thread frees what a neighbour allocated.
  constexpr int kThreads = 4;
  CComponentPool pool;
  std::vector<std::vector<Block>> kept(kThreads);
  std::vector<int> faults(kThreads, 0);
  auto work = [&](int t) {
    std::mt19937 gen(1000u + static_cast<unsigned>(t));
    std::vector<Block> live;
    for (int step = 0; step < 20000; ++step) {
      if (live.empty() || gen() % 100 < 60) {
        const std::size_t size = kSizes[gen() % (sizeof(kSizes) / sizeof(kSizes[0]))];
        Block b{static_cast<unsigned char*>(pool.Allocate(size)), size,
                static_cast<unsigned char>((t << 4) | 1 | (gen() & 0x0E))};
        if (reinterpret_cast<std::uintptr_t>(b.p) % kGranule != 0) ++faults[t];
        Fill(b);
        live.push_back(b);
      } else {
        const std::size_t k = gen() % live.size();
        if (!Intact(live[k])) ++faults[t];
        pool.Deallocate(live[k].p, live[k].size);
        live[k] = live.back();
        live.pop_back();
      }
    }
    kept[t] = live;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (auto& th : threads) th.join();
  threads.clear();
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (const Block& b : kept[(t + 1) % kThreads]) {
        if (!Intact(b)) ++faults[t];
        pool.Deallocate(b.p, b.size);
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
  for (std::size_t size : kSizes) {
    EXPECT_EQ(pool.LiveCount(size), 0u) << "size " << size;
    EXPECT_LE(pool.ChunkCount(size), 1u) << "size " << size;
  }
}

// ---- Components on the pool ---------------------------------------------------------------------------

constexpr bool kPooled = scenecore::kComponentsPooled;

/// A kind larger than the largest slot: it lives on the heap and is freed there through the base.
struct BigKind : CGjPoint3D {
  double payload[200];
};

TEST(ComponentStorage, KindsLiveInTheSharedPoolAndFreeThroughTheBase) {
  struct Kind {
    const char* name;
    std::size_t size;
    std::function<CGouJian3D*()> make;
  };
  const Kind kinds[] = {
      {"point", sizeof(CGjPoint3D), [] { return new CGjPoint3D; }},
      {"line", sizeof(CGjLine3D), [] { return new CGjLine3D; }},
      {"triangle", sizeof(CGjTri3D), [] { return new CGjTri3D; }},
      {"polygon", sizeof(CGjPolygon3D), [] { return new CGjPolygon3D; }},
      {"mesh", sizeof(CGjTriMesh), [] { return new CGjTriMesh; }},
      {"solid", sizeof(CGjTriSolid), [] { return new CGjTriSolid; }},
      {"large", sizeof(BigKind), [] { return new BigKind; }},
  };
  CComponentPool& shared = CComponentPool::Shared();
  std::mt19937 gen(7);
  for (const Kind& k : kinds) {
    const std::size_t before = shared.LiveCount(k.size);
    std::vector<CGouJian3D*> made;
    for (int i = 0; i < 500; ++i) {
      CGouJian3D* g = k.make();
      g->set_m_dwGouJianID(static_cast<DWORD>(i));
      g->m_nExtra1 = static_cast<int>(gen() & 0xFFFF);
      made.push_back(g);
    }
    const bool served = kPooled && k.size <= kLargest;
    EXPECT_EQ(shared.LiveCount(k.size), before + (served ? made.size() : 0)) << k.name;
    std::mt19937 check(7 + static_cast<unsigned>(&k - kinds));
    std::shuffle(made.begin(), made.end(), check);
    const int type = made[0]->QueryBasicType();
    for (CGouJian3D* g : made) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(g) % alignof(std::max_align_t), 0u) << k.name;
      EXPECT_LT(g->get_m_dwGouJianID(), 500u) << k.name;
      EXPECT_EQ(g->QueryBasicType(), type) << k.name;
      delete g;
    }
    EXPECT_EQ(shared.LiveCount(k.size), before) << k.name;
  }
}

// ---- The world matrix, made when first asked for --------------------------------------------------------

bool IsIdentity(const CKvMatrix44& m) {
  for (int i = 0; i < 16; ++i)
    if (m.m_dData[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return false;
  return true;
}

TEST(ComponentWorldMatrix, NoneUntilAskedThenIdentityAndKept) {
  const std::function<std::unique_ptr<CGouJian3D>()> makers[] = {
      [] { return std::make_unique<CGouJian3D>(); }, [] { return std::make_unique<CGjPoint3D>(); },
      [] { return std::make_unique<CGjLine3D>(); },  [] { return std::make_unique<CGjTri3D>(); },
      [] { return std::make_unique<CGjPolygon3D>(); }, [] { return std::make_unique<CGjTriMesh>(); },
      [] { return std::make_unique<CGjTriSolid>(); }};
  for (const auto& make : makers) {
    std::unique_ptr<CGouJian3D> g = make();
    const int type = g->QueryBasicType();
    EXPECT_EQ(g->m_pWorldMatrix, nullptr) << "type " << type;
    CKvMatrix44* world = g->GetWorldMatrix();
    ASSERT_NE(world, nullptr) << "type " << type;
    EXPECT_TRUE(IsIdentity(*world)) << "type " << type;
    EXPECT_EQ(g->m_pWorldMatrix, world) << "type " << type;
    world->Translate(OldType::CGeoVector(1.0, 2.0, 3.0));
    EXPECT_EQ(g->GetWorldMatrix(), world) << "type " << type;
    EXPECT_EQ(g->GetWorldMatrix()->m_dData[13], 2.0) << "type " << type;
    // A temporary matrix leaves the world matrix alone.
    g->InitTempMatrix();
    g->DestroyTempMatrix();
    EXPECT_EQ(g->GetWorldMatrix(), world) << "type " << type;
  }
}

TEST(ComponentWorldMatrix, PointApplyingItsTemporaryMatrixMakesTheWorldMatrix) {
  // A point that never had a world matrix takes the temporary one as its world matrix (the identity
  // times it) and moves; a point that had one composes it.
  struct Case {
    double move[3];
    double start[3];
  };
  const Case cases[] = {{{10, 0, 0}, {1, 2, 3}}, {{-2.5, 4, 0.125}, {0, 0, 0}}, {{0, 0, 0}, {7, -7, 7}}};
  for (const Case& c : cases) {
    CGjPoint3D p;
    p.m_Point = CDPoint(c.start[0], c.start[1], c.start[2]);
    CKvMatrix44* t = p.InitTempMatrix();
    t->Translate(OldType::CGeoVector(c.move[0], c.move[1], c.move[2]));
    ASSERT_EQ(p.m_pWorldMatrix, nullptr);
    EXPECT_EQ(p.ApplyTempMatrix(), 1);
    ASSERT_NE(p.m_pWorldMatrix, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.m_pWorldMatrix->m_dData[i], t->m_dData[i]) << "entry " << i;
    EXPECT_EQ(p.GetX(), c.start[0] + c.move[0]);
    EXPECT_EQ(p.GetY(), c.start[1] + c.move[1]);
    EXPECT_EQ(p.GetZ(), c.start[2] + c.move[2]);
    EXPECT_EQ(p.GetTempMatrix(), t);

    // Applied again: the position moves once more and the world matrix holds the move twice.
    EXPECT_EQ(p.ApplyTempMatrix(), 1);
    EXPECT_EQ(p.GetX(), c.start[0] + c.move[0] + c.move[0]);
    EXPECT_EQ(p.m_pWorldMatrix->m_dData[12], c.move[0] + c.move[0]);
    EXPECT_EQ(p.m_pWorldMatrix->m_dData[14], c.move[2] + c.move[2]);
  }
}

}  // namespace
