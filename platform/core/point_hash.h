#pragma once
// Hashing shared by the libraries: the golden-ratio multiplier and the mixes built on it, and the point hash
// (PointHash), which files items under the cell of a grid their position lies in, so that a search near a
// position reads the few cells its reach meets instead of every item. Header-only.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/large_pages.h"

namespace platform {

/// 2^64 divided by the golden ratio, made odd: a product by it spreads every bit of a key over the high bits
/// of the result (Fibonacci hashing).
inline constexpr uint64_t kGoldenHash = 0x9E3779B97F4A7C15ull;

/// The key times kGoldenHash: its high bits depend on every bit of the key.
inline constexpr uint64_t GoldenHash(uint64_t key) { return key * kGoldenHash; }

/// A slot of a table of 2^bits slots (0 < bits < 64): the high bits of GoldenHash(key).
inline constexpr std::size_t GoldenSlot(uint64_t key, int bits) {
  return static_cast<std::size_t>(GoldenHash(key) >> (64 - bits));
}

/// Folds the hash `value` into the hash `seed` of the values before it.
inline constexpr uint64_t HashCombine(uint64_t seed, uint64_t value) {
  return seed ^ (value + kGoldenHash + (seed << 6) + (seed >> 2));
}

/// The hash of a pair of keys (a cell of a plan grid, an edge by its two ends).
inline constexpr uint64_t PairHash(uint64_t a, uint64_t b) {
  uint64_t h = GoldenHash(a);
  h ^= b * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  return h;
}

/// The hash of a cell (x, y, z) of a grid.
inline constexpr uint64_t CellHash(int64_t x, int64_t y, int64_t z) {
  uint64_t h = PairHash(static_cast<uint64_t>(x), static_cast<uint64_t>(y));
  h ^= static_cast<uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return h;
}

/// The finishing mix of splitmix64: every bit of `h` reaches the low bits that tables index with.
inline constexpr uint64_t MixBits(uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h;
}

/// Items filed by position in the cells of a grid of cubes of side `cell`. A cell's items are kept in the
/// order they were filed. Items are found by the cells a search names (by cell numbers, or the cells a box
/// round a position meets); the caller compares their positions, which the hash does not keep. A plan
/// grid files every item at z = 0.
///
/// Everything lives in a few contiguous arrays: the occupied cells in an open-addressing table (linear
/// probing, at most half full, backward-shift deletion), each heading a chain of its entries in one entry
/// array, whose removed entries are reused. Entries are numbered from 0 in filing order while nothing is
/// removed. No node is allocated per cell or per item.
template <class Item, template <class> class Allocator = LargePageAllocator>
class PointHash {
 public:
  /// An entry number that names no entry.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  explicit PointHash(double cell) : m_cell(cell) {}

  double CellSize() const { return m_cell; }
  /// The cell number of a coordinate: floor(v / cell), held within +-4e18 so that numbers near it stay in
  /// int64 (coordinates that far out share the outermost cells: found all the same, only less quickly).
  int64_t CellNumber(double v) const {
    constexpr double kMaxCellNumber = 4.0e18;
    const double c = std::floor(v / m_cell);
    return static_cast<int64_t>(c < -kMaxCellNumber ? -kMaxCellNumber : (c > kMaxCellNumber ? kMaxCellNumber : c));
  }

  /// Files `item` at (x, y, z). \return its entry number; kNone, with nothing filed, when a coordinate is
  /// not finite (no position lies near it).
  uint32_t Add(double x, double y, double z, const Item& item) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return kNone;
    const Cell cell{CellNumber(x), CellNumber(y), CellNumber(z)};
    uint32_t e = m_free;
    if (e != kNone) {
      m_free = m_entries[e].next;
      m_entries[e] = Entry{cell, item, kNone};
    } else {
      e = static_cast<uint32_t>(m_entries.size());
      m_entries.push_back(Entry{cell, item, kNone});
    }
    std::size_t s = FindSlot(cell);
    if (s == kNoSlot) {
      if (2 * (m_used + 1) > m_slots.size()) Rehash(m_slots.empty() ? kFirstSlots : 2 * m_slots.size());
      const std::size_t mask = m_slots.size() - 1;
      s = Home(cell) & mask;
      while (m_slots[s].head != kNone) s = (s + 1) & mask;
      m_slots[s] = Slot{cell, e, e};
      ++m_used;
    } else {
      m_entries[m_slots[s].tail].next = e;
      m_slots[s].tail = e;
    }
    return e;
  }

  /// Takes entry `e` (a number Add returned, not removed since) out of its cell.
  void Remove(uint32_t e) {
    const std::size_t s = FindSlot(m_entries[e].cell);
    if (s != kNoSlot) {
      Slot& slot = m_slots[s];
      uint32_t before = kNone;
      for (uint32_t at = slot.head; at != e && at != kNone; at = m_entries[at].next) before = at;
      const uint32_t after = m_entries[e].next;
      if (before == kNone)
        slot.head = after;
      else
        m_entries[before].next = after;
      if (slot.tail == e) slot.tail = before;
      if (slot.head == kNone) EraseSlot(s);
    }
    m_entries[e].next = m_free;
    m_free = e;
  }

  /// The item of entry `e`.
  const Item& At(uint32_t e) const { return m_entries[e].item; }

  /// Calls visit(entry, item) for the items of the cells x0..x1, y0..y1, z0..z1 (x outermost, z innermost),
  /// each cell's items in filing order.
  template <class Visit>
  void ForEachInCells(int64_t x0, int64_t x1, int64_t y0, int64_t y1, int64_t z0, int64_t z1, Visit&& visit) const {
    if (m_used == 0) return;
    const std::size_t mask = m_slots.size() - 1;
    // A search box on a cell border straddles it, and positions written with few decimals lie on borders:
    // a search mostly reads two or four cells. Their slots are asked for at once, so that the memory waits
    // of a big table overlap instead of adding up, and each cell is hashed once for both.
    if (x1 - x0 <= 1 && y1 - y0 <= 1 && z1 - z0 <= 1) {
      std::size_t starts[8];
      int n = 0;
      for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
          for (int64_t z = z0; z <= z1; ++z) {
            starts[n] = Home(Cell{x, y, z}) & mask;
            __builtin_prefetch(&m_slots[starts[n++]]);
          }
      n = 0;
      for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
          for (int64_t z = z0; z <= z1; ++z) VisitCell(Cell{x, y, z}, starts[n++], visit);
      return;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y)
        for (int64_t z = z0; z <= z1; ++z) {
          const Cell cell{x, y, z};
          VisitCell(cell, Home(cell) & mask, visit);
        }
  }

  /// ForEachInCells over the cells that the box of half-side `reach` (0 <= reach) round (x, y, z) meets.
  /// Nothing for a position or reach that is not finite.
  template <class Visit>
  void ForEachNear(double x, double y, double z, double reach, Visit&& visit) const {
    if (!std::isfinite(x - reach) || !std::isfinite(y - reach) || !std::isfinite(z - reach) ||
        !std::isfinite(x + reach) || !std::isfinite(y + reach) || !std::isfinite(z + reach))
      return;
    ForEachInCells(CellNumber(x - reach), CellNumber(x + reach), CellNumber(y - reach), CellNumber(y + reach),
                   CellNumber(z - reach), CellNumber(z + reach), visit);
  }

  /// Asks for the slot where a search of the cell of (x, y, z) starts, ahead of its use.
  void Prefetch(double x, double y, double z) const {
    if (m_slots.empty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    __builtin_prefetch(&m_slots[Home(Cell{CellNumber(x), CellNumber(y), CellNumber(z)}) & (m_slots.size() - 1)]);
  }

  /// Makes room for `items` filed items at once, so that filing that many does not grow the arrays step by
  /// step. Answers never depend on the room.
  void Reserve(std::size_t items) {
    std::size_t slots = kFirstSlots;
    while (slots < 2 * items) slots *= 2;
    if (slots > m_slots.size()) Rehash(slots);
    if (items > m_entries.capacity()) m_entries.reserve(items);
  }

  /// Forgets every item; the arrays keep their room for the next filling.
  void Clear() {
    for (Slot& s : m_slots) s.head = s.tail = kNone;
    m_entries.clear();
    m_free = kNone;
    m_used = 0;
  }

 private:
  struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  /// A filed item with its cell, chained to the next item of that cell (or, once removed, to the next
  /// free entry).
  struct Entry {
    Cell cell;
    Item item;
    uint32_t next;
  };
  /// A slot of the cell table: a cell with the first and last entry of its chain; `head` is kNone in an
  /// empty slot.
  struct Slot {
    Cell cell;
    uint32_t head, tail;
  };
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  /// Slots of the table when it is first needed (a power of two).
  static constexpr std::size_t kFirstSlots = 64;

  static std::size_t Home(const Cell& c) { return static_cast<std::size_t>(MixBits(CellHash(c.x, c.y, c.z))); }

  template <class Visit>
  void VisitCell(const Cell& cell, std::size_t start, Visit& visit) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t s = start;; s = (s + 1) & mask) {
      const Slot& slot = m_slots[s];
      if (slot.head == kNone) return;
      if (slot.cell == cell) {
        for (uint32_t e = slot.head; e != kNone; e = m_entries[e].next) visit(e, m_entries[e].item);
        return;
      }
    }
  }

  /// The slot holding `cell`, or kNoSlot.
  std::size_t FindSlot(const Cell& cell) const {
    if (m_used == 0) return kNoSlot;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t s = Home(cell) & mask;; s = (s + 1) & mask) {
      if (m_slots[s].head == kNone) return kNoSlot;
      if (m_slots[s].cell == cell) return s;
    }
  }

  /// Makes the table `slots` slots (a power of two, more than twice the occupied ones) and places every
  /// occupied slot again.
  void Rehash(std::size_t slots) {
    std::vector<Slot, Allocator<Slot>> old(slots, Slot{Cell{0, 0, 0}, kNone, kNone});
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.head == kNone) continue;
      std::size_t s = Home(slot.cell) & mask;
      while (m_slots[s].head != kNone) s = (s + 1) & mask;
      m_slots[s] = slot;
    }
  }

  // Backward-shift deletion: the slots after the emptied one, up to the next empty slot, move back into the
  // hole when their home slot does not lie cyclically between the hole and themselves, so that every probe
  // run stays unbroken.
  void EraseSlot(std::size_t hole) {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t s = (hole + 1) & mask; m_slots[s].head != kNone; s = (s + 1) & mask) {
      const std::size_t home = Home(m_slots[s].cell) & mask;
      if (((s - home) & mask) >= ((s - hole) & mask)) {
        m_slots[hole] = m_slots[s];
        hole = s;
      }
    }
    m_slots[hole].head = m_slots[hole].tail = kNone;
    --m_used;
  }

  double m_cell;
  std::vector<Slot, Allocator<Slot>> m_slots;     ///< size 0 or a power of two
  std::vector<Entry, Allocator<Entry>> m_entries;
  uint32_t m_free = kNone;  ///< first removed entry, kNone when there is none
  std::size_t m_used = 0;   ///< occupied slots
};

}  // namespace platform
