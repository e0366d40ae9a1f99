// The components' storage: the size-class pool (distinct, aligned, writable slots over random sequences
// of allocations and frees, empty chunks given back, a class of few slots holding only their pages, use
// from several threads), the pool of blocks of one larger size (the same over random sequences), the
// components' own operator new and delete on top of it, the standard allocator over it that components'
// lists use, and the world matrix a component makes only when asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/core/large_pages.h"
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

/// Pages resident now (mincore) of the chunk that holds `slot`, or -1 where that cannot be asked.
long ResidentPages(const void* slot) {
#if defined(__linux__)
  const auto start = reinterpret_cast<std::uintptr_t>(slot) & ~(std::uintptr_t(CComponentPool::kChunkBytes) - 1);
  std::vector<unsigned char> in(CComponentPool::kChunkBytes / 4096);
  if (mincore(reinterpret_cast<void*>(start), CComponentPool::kChunkBytes, in.data()) != 0) return -1;
  long n = 0;
  for (unsigned char b : in) n += b & 1;
  return n;
#else
  (void)slot;
  return -1;
#endif
}

/// Whether the mapping that holds `p` may be backed by large pages (the THPeligible line of its entry in
/// /proc/self/smaps): 1 or 0, -1 where that cannot be asked.
int LargePagesEligible(const void* p) {
  std::ifstream in("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  bool inside = false;
  std::string line;
  while (std::getline(in, line)) {
    unsigned long long from = 0, to = 0;
    char dash = 0;
    if (std::sscanf(line.c_str(), "%llx%c%llx", &from, &dash, &to) == 3 && dash == '-') {
      inside = from <= at && at < to;
      continue;
    }
    int eligible = 0;
    if (inside && std::sscanf(line.c_str(), "THPeligible: %d", &eligible) == 1) return eligible;
  }
  return -1;
}

TEST(ComponentPool, AClassOfFewSlotsHasOnlyThePagesTheyLieOnResidentAndAClassOfManyAsksForLargePages) {
  // A class's first chunk lies on small pages that fault in as its slots are written: it holds the pages
  // from its head to its last slot handed out, and no more. Its further chunks ask for large pages where
  // the system offers them (a class that has filled a chunk is one of many slots), and lie on small pages
  // like the first where it does not. Where the system grants large pages to every mapping ("always"), the
  // kernel may back any chunk with one, and only the lower bound holds.
  const bool always = [] {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(in, text);
    return text.find("[always]") != std::string::npos;
  }();
  const std::size_t slot = 64, kHeadRoom = 128;  // the head takes some 64 bytes: at most two slots' room
  const auto pages = [](std::size_t bytes) { return static_cast<long>((bytes + 4095) / 4096); };
  const auto chunkOf = [](const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t(CComponentPool::kChunkBytes) - 1);
  };
  for (bool turnedOff : {false, true}) {
    SCOPED_TRACE(turnedOff ? "large pages turned off" : "large pages as the system has them");
    std::unique_ptr<platform::LargePagesTurnedOff> off;
    if (turnedOff) off = std::make_unique<platform::LargePagesTurnedOff>();
    const bool offered = platform::LargePagesOffered();
    CComponentPool pool;
    std::vector<Block> blocks;
    const auto take = [&](std::size_t n) {
      while (blocks.size() < n) {
        const auto fill = static_cast<unsigned char>(blocks.size() | 1);
        blocks.push_back({static_cast<unsigned char*>(pool.Allocate(slot)), slot, fill});
        Fill(blocks.back());
      }
    };
    // `n` slots handed out in the chunk holding `p`, on small pages (`small`) or maybe on a large one.
    const auto check = [&](const void* p, std::size_t n, bool small) {
      const long resident = ResidentPages(p);
      EXPECT_GE(resident, pages(n * slot)) << n << " slots";
      if (small && (turnedOff || !always)) {
        EXPECT_LE(resident, pages(kHeadRoom + n * slot)) << n << " slots";
      }
    };
    take(1);
    if (ResidentPages(blocks.front().p) < 0) GTEST_SKIP() << "page residency cannot be asked here";
    for (std::size_t n : {1, 100, 1000, 5000}) {
      take(n);
      check(blocks.front().p, n, true);
    }
    while (chunkOf(blocks.back().p) == chunkOf(blocks.front().p)) take(blocks.size() + 1);
    const std::size_t inFirst = blocks.size() - 1;
    for (std::size_t n : {1, 3000}) {
      take(inFirst + n);
      check(blocks.back().p, n, !offered);
    }
    EXPECT_EQ(pool.ChunkCount(slot), 2u);
    // What each chunk asked of the system, where it can be read back.
    const int first = LargePagesEligible(blocks.front().p), further = LargePagesEligible(blocks.back().p);
    if (further >= 0) {
      EXPECT_EQ(further, offered ? 1 : 0);
      if (!always) {
        EXPECT_EQ(first, 0);
      }
    }
    for (const Block& b : blocks) ASSERT_TRUE(Intact(b));
    for (const Block& b : blocks) pool.Deallocate(b.p, b.size);
    EXPECT_EQ(pool.LiveCount(slot), 0u);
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

// ---- Blocks of one size above the slots -------------------------------------------------------------------

TEST(BlockPool, RandomSequencesGiveDistinctAlignedWritableBlocksAndGiveEmptyChunksBack) {
  // Sizes: an index page (4096 entries and their bits), one that leaves a chunk's tail unused, the largest.
  const std::size_t sizes[] = {4096 * 8 + 512, 100000, scenecore::CBlockPool::kLargestBlock};
  for (std::size_t size : sizes) {
    for (unsigned seed = 0; seed < 12; ++seed) {
      scenecore::CBlockPool pool(size);
      ASSERT_EQ(pool.BlockBytes(), SlotOf(size));
      const std::size_t perChunk = CComponentPool::kChunkBytes / pool.BlockBytes();
      std::mt19937 gen(seed);
      std::vector<Block> live;
      std::map<std::uintptr_t, std::size_t> byAddress;
      std::size_t most = 0;
      for (int step = 0; step < 600; ++step) {
        // Runs of allocations then of frees, so that chunks fill up and empty again.
        const bool allocate = live.empty() || ((step / 150) % 2 == 0 ? gen() % 100 < 80 : gen() % 100 < 20);
        if (allocate) {
          Block b{static_cast<unsigned char*>(pool.Allocate()), size, static_cast<unsigned char>(gen() | 1)};
          const auto a = reinterpret_cast<std::uintptr_t>(b.p);
          ASSERT_EQ(a % kGranule, 0u) << "seed " << seed;
          auto next = byAddress.lower_bound(a);
          if (next != byAddress.end()) {
            ASSERT_LE(a + size, next->first) << "seed " << seed << " overlap";
          }
          if (next != byAddress.begin()) {
            ASSERT_LE(std::prev(next)->first + size, a) << "seed " << seed << " overlap";
          }
          byAddress[a] = size;
          Fill(b);
          live.push_back(b);
        } else {
          const std::size_t k = gen() % live.size();
          ASSERT_TRUE(Intact(live[k])) << "seed " << seed;
          byAddress.erase(reinterpret_cast<std::uintptr_t>(live[k].p));
          pool.Deallocate(live[k].p);
          live[k] = live.back();
          live.pop_back();
        }
        most = std::max(most, live.size());
        ASSERT_EQ(pool.LiveCount(), live.size());
        // A chunk is only added when every chunk is full, and only the one kept empty may hold no block.
        ASSERT_LE(pool.ChunkCount(), std::min(most / perChunk + 1, live.size() + 1)) << "seed " << seed;
      }
      for (const Block& b : live) ASSERT_TRUE(Intact(b)) << "seed " << seed;
      for (const Block& b : live) pool.Deallocate(b.p);
      EXPECT_EQ(pool.LiveCount(), 0u);
      EXPECT_LE(pool.ChunkCount(), 1u);
      pool.Deallocate(nullptr);
    }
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

// ---- Lists on the pool: the standard allocator over it ----------------------------------------------------

/// Live slots of the shared pool's class serving `bytes`, 0 above the largest slot.
std::size_t SharedLive(std::size_t bytes) { return CComponentPool::Shared().LiveCount(bytes); }

TEST(PooledAllocator, ServesFromThePoolUpToTheLargestSlotAndFromTheHeapAbove) {
  // Requests of a few element sizes: the smallest slot, a class edge, the largest slot and just above it.
  struct Case {
    const char* name;
    std::size_t bytes;
    std::function<void*()> allocate;
    std::function<void(void*)> deallocate;
  };
  scenecore::PooledAllocator<char> chars;
  scenecore::PooledAllocator<int> ints;
  scenecore::PooledAllocator<CGjTri3D*> pointers;
  struct Wide {
    double v[3];
  };
  scenecore::PooledAllocator<Wide> wides;
  const Case cases[] = {
      {"1 char", 1, [&] { return chars.allocate(1); }, [&](void* p) { chars.deallocate(static_cast<char*>(p), 1); }},
      {"2 ints", 8, [&] { return ints.allocate(2); }, [&](void* p) { ints.deallocate(static_cast<int*>(p), 2); }},
      {"2 pointers", 16, [&] { return pointers.allocate(2); },
       [&](void* p) { pointers.deallocate(static_cast<CGjTri3D**>(p), 2); }},
      {"48 pointers", 384, [&] { return pointers.allocate(48); },
       [&](void* p) { pointers.deallocate(static_cast<CGjTri3D**>(p), 48); }},
      {"3 records of 24 bytes", 72, [&] { return wides.allocate(3); },
       [&](void* p) { wides.deallocate(static_cast<Wide*>(p), 3); }},
      {"256 ints", 1024, [&] { return ints.allocate(256); }, [&](void* p) { ints.deallocate(static_cast<int*>(p), 256); }},
      {"257 ints", 1028, [&] { return ints.allocate(257); }, [&](void* p) { ints.deallocate(static_cast<int*>(p), 257); }},
      {"4000 pointers", 32000, [&] { return pointers.allocate(4000); },
       [&](void* p) { pointers.deallocate(static_cast<CGjTri3D**>(p), 4000); }},
  };
  std::mt19937 gen(11);
  for (const Case& c : cases) {
    const bool served = kPooled && c.bytes <= kLargest;
    const std::size_t before = SharedLive(c.bytes);
    std::vector<Block> blocks;
    for (int i = 0; i < 300; ++i) {
      Block b{static_cast<unsigned char*>(c.allocate()), c.bytes, static_cast<unsigned char>(gen() | 1)};
      ASSERT_NE(b.p, nullptr) << c.name;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % alignof(std::max_align_t), 0u) << c.name;
      Fill(b);
      blocks.push_back(b);
    }
    EXPECT_EQ(SharedLive(c.bytes), before + (served ? blocks.size() : 0)) << c.name;
    // Freed in another order than made, each by its element count: every block kept its own bytes.
    std::shuffle(blocks.begin(), blocks.end(), gen);
    for (const Block& b : blocks) {
      EXPECT_TRUE(Intact(b)) << c.name;
      c.deallocate(b.p);
    }
    EXPECT_EQ(SharedLive(c.bytes), before) << c.name;
  }
  // A count whose bytes do not fit in a size_t is refused before anything is asked of the pool.
  EXPECT_THROW(ints.allocate(std::numeric_limits<std::size_t>::max() / 2), std::bad_array_new_length);
}

TEST(PooledAllocator, VectorsGrowCopyAndShrinkLikeTheirHeapTwins) {
  // Random edits of a pooled vector and of a plain one, over many seeds: after each step both hold the
  // same entries; copies and assignments are independent of their source; at the end the pool holds
  // nothing more than before.
  std::size_t before[kLargest / kGranule + 1];
  for (std::size_t s = kGranule; s <= kLargest; s += kGranule) before[s / kGranule] = SharedLive(s);
  for (unsigned seed = 0; seed < 30; ++seed) {
    std::mt19937 gen(seed);
    scenecore::PooledVector<int> pooled;
    std::vector<int> plain;
    for (int step = 0; step < 400; ++step) {
      switch (gen() % 8) {
        case 0: {  // a copy, then an edit of the copy only
          scenecore::PooledVector<int> copy(pooled);
          ASSERT_TRUE(std::equal(copy.begin(), copy.end(), plain.begin(), plain.end())) << "seed " << seed;
          copy.push_back(-1);
          break;
        }
        case 1: {  // assignment over a list of another length
          scenecore::PooledVector<int> other(gen() % 50, 7);
          other = pooled;
          pooled.swap(other);
          break;
        }
        case 2:
          pooled.reserve(pooled.size() + gen() % 40);
          break;
        case 3:
          if (!plain.empty()) {
            const std::size_t n = gen() % plain.size();
            pooled.resize(n), plain.resize(n);
          }
          break;
        case 4:
          pooled.shrink_to_fit();
          break;
        default: {
          const int v = static_cast<int>(gen());
          pooled.push_back(v), plain.push_back(v);
        }
      }
      ASSERT_TRUE(std::equal(pooled.begin(), pooled.end(), plain.begin(), plain.end())) << "seed " << seed;
    }
  }
  for (std::size_t s = kGranule; s <= kLargest; s += kGranule) EXPECT_EQ(SharedLive(s), before[s / kGranule]) << s;
}

TEST(PooledAllocator, ArraysWithItMatchTheDefaultArray) {
  // The framework's array over the pool against the default one, under the same random edits.
  using Pooled = CArray<int, int, scenecore::PooledAllocator<int>>;
  std::size_t before[kLargest / kGranule + 1];
  for (std::size_t s = kGranule; s <= kLargest; s += kGranule) before[s / kGranule] = SharedLive(s);
  for (unsigned seed = 0; seed < 30; ++seed) {
    std::mt19937 gen(seed);
    Pooled pooled;
    CArray<int, int> plain;
    for (int step = 0; step < 300; ++step) {
      const int v = static_cast<int>(gen() % 1000);
      const int at = plain.GetSize() == 0 ? 0 : static_cast<int>(gen() % static_cast<unsigned>(plain.GetSize()));
      switch (gen() % 10) {
        case 0:
          pooled.SetSize(at + 3), plain.SetSize(at + 3);
          break;
        case 1:
          pooled.InsertAt(at, v, 2), plain.InsertAt(at, v, 2);
          break;
        case 2:
          if (plain.GetSize() > 0) pooled.RemoveAt(at), plain.RemoveAt(at);
          break;
        case 3:
          if (plain.GetSize() < 200) {  // doubling: kept short
            Pooled copy;
            copy.Copy(pooled);
            pooled.Append(copy), plain.Append(plain);
          }
          break;
        case 4:
          pooled.Reserve(plain.GetSize() + 10);
          break;
        case 5:
          if (gen() % 4 == 0) pooled.RemoveAll(), plain.RemoveAll();
          break;
        default:
          pooled.Add(v), plain.Add(v);
      }
      ASSERT_EQ(pooled.GetSize(), plain.GetSize()) << "seed " << seed;
      for (int i = 0; i < plain.GetSize(); ++i) ASSERT_EQ(pooled[i], plain[i]) << "seed " << seed << " at " << i;
    }
  }
  for (std::size_t s = kGranule; s <= kLargest; s += kGranule) EXPECT_EQ(SharedLive(s), before[s / kGranule]) << s;
}

TEST(PooledAllocator, APointsTriangleListLivesInThePool) {
  // Each corner's list takes room for six triangles (48 bytes) at its first triangle.
  const std::size_t listBytes = 6 * sizeof(CGjTri3D*);
  const std::size_t before = SharedLive(listBytes);
  {
    CGjPoint3D a, b, c;
    a.m_Point = CDPoint(0, 0, 0), b.m_Point = CDPoint(1, 0, 0), c.m_Point = CDPoint(0, 1, 0);
    CGjTri3D t;
    t.m_pPt[0] = &a, t.m_pPt[1] = &b, t.m_pPt[2] = &c;
    t.OnCalcParameters();
    for (const CGjPoint3D* p : {&a, &b, &c}) {
      ASSERT_EQ(p->m_aryTri.GetSize(), 1);
      EXPECT_EQ(p->m_aryTri[0], &t);
    }
    EXPECT_EQ(SharedLive(listBytes), before + (kPooled ? 3 : 0));
  }
  EXPECT_EQ(SharedLive(listBytes), before);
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
