// The container's id index, checked against a standard map over random sequences of insertions, erasures
// and look-ups: what is found, what is refused, entries staying where Insert put them while the index grows
// past many blocks, and erased entries being the first to be used again.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/core/large_pages.h"
#include "scenecore/components/id_index.h"

namespace {

using scenecore::CIdIndex;

/// What the index must hold for an id: the values the test stored in its entry, and the entry's address.
struct Expected {
  CGouJian3D* gj;
  POSITION pos;
  const CIdIndex::Slot* where;
};

/// A made-up component or position, told apart by its number (never dereferenced).
template <class T>
T Fake(uint64_t n) {
  return reinterpret_cast<T>(static_cast<uintptr_t>((n + 1) * 16));
}

struct SequenceCase {
  const char* name;
  int steps;
  int types;        ///< component types the ids are drawn from
  DWORD sequences;  ///< sequence numbers per type drawn from 0..sequences-1 (0 makes id 0 possible)
  int eraseShare;   ///< erasures per 8 steps
  /// Ids as a model makes them: mostly the next sequence of a type, else one it has had already (present,
  /// erased or refused), drawn from 0..last given. `sequences` is then unused.
  bool rising = false;
};

const SequenceCase kCases[] = {
    {"SmallDense", 3000, 1, 200, 3},
    {"ManyTypes", 6000, 40, 300, 3},
    {"MostlyInserts", 20000, 3, 40000, 1},
    {"Churn", 20000, 2, 2000, 4},
    {"RisingWithRepeats", 20000, 3, 0, 2, true},
    {"RisingManyTypesNoErase", 12000, 200, 0, 0, true},
};

class IdIndexSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(IdIndexSequences, FollowsAStandardMap) {
  const SequenceCase& c = GetParam();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 gen(seed);
    CIdIndex index;
    std::unordered_map<DWORD, Expected> model;
    std::vector<DWORD> present;  // the model's ids, to erase one at random
    const CIdIndex::Slot* lastFreed = nullptr;
    uint64_t made = 0;
    std::unordered_map<DWORD, DWORD> last;  // rising ids: the last sequence given to each type
    auto randomId = [&] {
      const DWORD type = static_cast<DWORD>(gen() % static_cast<unsigned>(c.types)) + (c.types > 1 ? 1 : 0);
      if (!c.rising) return (type << 24) | static_cast<DWORD>(gen() % c.sequences);
      DWORD& top = last[type];
      const DWORD seq = gen() % 4 != 0 ? ++top : static_cast<DWORD>(gen() % (top + 1));
      return (type << 24) | seq;
    };
    for (int step = 0; step < c.steps; ++step) {
      const bool erase = !present.empty() && static_cast<int>(gen() % 8) < c.eraseShare;
      if (erase) {
        const size_t k = gen() % present.size();
        const DWORD id = present[k];
        present[k] = present.back();
        present.pop_back();
        lastFreed = model.at(id).where;
        ASSERT_TRUE(index.Erase(id));
        ASSERT_FALSE(index.Erase(id));
        model.erase(id);
        ASSERT_EQ(index.Find(id), nullptr);
      } else {
        const DWORD id = randomId();
        CIdIndex::Slot* s = index.Insert(id);
        if (id == 0 || model.count(id) != 0) {
          ASSERT_EQ(s, nullptr) << id;
        } else {
          ASSERT_NE(s, nullptr) << id;
          ASSERT_EQ(s->id, id);
          // An erased entry is used again before any new one.
          if (lastFreed != nullptr) {
            ASSERT_EQ(s, lastFreed);
          }
          lastFreed = nullptr;
          s->pGouJian = Fake<CGouJian3D*>(made);
          s->pos = Fake<POSITION>(made + 7);
          ++made;
          model[id] = Expected{s->pGouJian, s->pos, s};
          present.push_back(id);
        }
      }
      ASSERT_EQ(index.Count(), model.size());
      // A look-up of an id that may or may not be there.
      const DWORD probe = randomId();
      const CIdIndex::Slot* found = index.Find(probe);
      auto it = model.find(probe);
      ASSERT_EQ(found != nullptr, probe != 0 && it != model.end()) << probe;
      if (found != nullptr) {
        EXPECT_EQ(found, it->second.where);
        EXPECT_EQ(found->pGouJian, it->second.gj);
        EXPECT_EQ(found->pos, it->second.pos);
      }
    }
    // Every id the model holds is found in the entry Insert gave, with what was stored in it.
    for (const auto& [id, e] : model) {
      const CIdIndex::Slot* s = index.Find(id);
      ASSERT_EQ(s, e.where) << id;
      EXPECT_EQ(s->pGouJian, e.gj);
      EXPECT_EQ(s->pos, e.pos);
    }
    index.Clear();
    EXPECT_EQ(index.Count(), 0u);
    for (const auto& [id, e] : model) EXPECT_EQ(index.Find(id), nullptr);
    // A cleared index takes ids again.
    EXPECT_NE(index.Insert(0x01000001u), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Index, IdIndexSequences, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

/// Whether the small page holding `p` is resident now (mincore); true where that cannot be asked.
bool Resident(const void* p) {
#if defined(__linux__)
  const auto page = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(4095);
  unsigned char in = 0;
  if (mincore(reinterpret_cast<void*>(page), 4096, &in) != 0) return true;
  return (in & 1) != 0;
#else
  (void)p;
  return true;
#endif
}

// The ids of a big model, added in sequence over a few types: enough entries to fill the blocks that sit
// on large pages, with large pages as the system has them and turned off. Every entry stays where Insert
// put it, and erasing every other one and adding as many new ids reuses exactly the freed entries. Without
// large pages the entries are made resident a large page's span at a time: the page after the last entry
// handed out is resident before anything is written there.
TEST(IdIndex, BigModelKeepsItsEntriesInPlace) {
  for (bool turnedOff : {false, true}) {
    SCOPED_TRACE(turnedOff ? "large pages turned off" : "large pages as the system has them");
    std::unique_ptr<platform::LargePagesTurnedOff> off;
    if (turnedOff) off = std::make_unique<platform::LargePagesTurnedOff>();
    constexpr DWORD kPerType = 150000;
    const DWORD types[] = {1, 16, 17};
    CIdIndex index;
    std::vector<std::pair<DWORD, CIdIndex::Slot*>> added;
    for (DWORD seq = 1; seq <= kPerType; ++seq)
      for (DWORD type : types) {
        const DWORD id = (type << 24) | seq;
        CIdIndex::Slot* s = index.Insert(id);
        ASSERT_NE(s, nullptr);
        s->pGouJian = Fake<CGouJian3D*>(id);
        added.emplace_back(id, s);
      }
    ASSERT_EQ(index.Count(), added.size());
    if (turnedOff && platform::kLargePagesUsed) {
      const char* after = reinterpret_cast<const char*>(added.back().second + 1);
      const auto span = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p) / platform::kLargePageBytes; };
      const char* nextPage = reinterpret_cast<const char*>((reinterpret_cast<std::uintptr_t>(after) + 4095) & ~std::uintptr_t(4095));
      if (span(nextPage) == span(after - 1)) {
        EXPECT_TRUE(Resident(nextPage));
      }
    }
    for (const auto& [id, s] : added) {
      ASSERT_EQ(index.Find(id), s);
      ASSERT_EQ(s->pGouJian, Fake<CGouJian3D*>(id));
      ASSERT_EQ(index.Insert(id), nullptr);
    }
    std::vector<CIdIndex::Slot*> freed;
    for (size_t i = 0; i < added.size(); i += 2) {
      ASSERT_TRUE(index.Erase(added[i].first));
      freed.push_back(added[i].second);
    }
    // Freed entries come back last freed first.
    for (size_t k = freed.size(); k-- > 0;) {
      CIdIndex::Slot* s = index.Insert(0x20000000u | static_cast<DWORD>(k + 1));
      ASSERT_EQ(s, freed[k]);
    }
    for (size_t i = 1; i < added.size(); i += 2) ASSERT_EQ(index.Find(added[i].first), added[i].second);
    for (size_t i = 0; i < added.size(); i += 2) ASSERT_EQ(index.Find(added[i].first), nullptr);
  }
}

}  // namespace
