#pragma once

// Internal to the mesh library: not exported.
//
// Grid index of points for tolerance look-ups that must give the same answer as a scan of a whole list
// from its end: each grid cell keeps a chain of list positions, newest first, so the first match met in a
// cell is the last one in the list. Used for the exact vertex look-up of the mesh input and for the 0.01
// merge of the triangulator.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/point_hash.h"

namespace meshwork {

/// \brief Open-addressing map from an integer cell (kx, ky, kz) to the head of the cell's chain.
class CCellHash
{
public:
    CCellHash() { Reset(16); }

    /// Empties the map.
    void Clear() { Reset(16); }

    /// Head stored for the cell, or -1.
    int Find(int64_t kx, int64_t ky, int64_t kz) const
    {
        for (size_t i = Hash(kx, ky, kz) & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.head < 0)
                return -1;
            if (s.kx == kx && s.ky == ky && s.kz == kz)
                return s.head;
        }
    }

    /// Stores head for the cell and returns the head it replaces (-1 for a new cell).
    int Exchange(int64_t kx, int64_t ky, int64_t kz, int head)
    {
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        for (size_t i = Hash(kx, ky, kz) & m_mask;; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.head < 0) {
                s = Slot{kx, ky, kz, head};
                ++m_count;
                return -1;
            }
            if (s.kx == kx && s.ky == ky && s.kz == kz) {
                const int old = s.head;
                s.head = head;
                return old;
            }
        }
    }

private:
    struct Slot
    {
        int64_t kx, ky, kz;
        int head;  // -1: empty slot
    };

    static size_t Hash(int64_t kx, int64_t ky, int64_t kz)
    {
        using platform::MixBits;
        return static_cast<size_t>(
            MixBits(static_cast<uint64_t>(kx) ^ MixBits(static_cast<uint64_t>(ky) ^ MixBits(static_cast<uint64_t>(kz)))));
    }

    void Reset(size_t capacity)
    {
        m_slots.assign(capacity, Slot{0, 0, 0, -1});
        m_mask = capacity - 1;
        m_count = 0;
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        Reset(old.size() * 2);
        for (const Slot& s : old) {
            if (s.head >= 0)
                Exchange(s.kx, s.ky, s.kz, s.head);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

/// Largest cell coordinate the index files; points beyond (and non-finite ones) are kept in a plain list.
constexpr double kMaxCellCoord = 1e15;

/// \brief Cell range [lo, hi] along one axis covering value - reach ... value + reach for cells of size
/// cell. False when the range cannot be filed (non-finite, or too far from the origin).
inline bool CellRange(double value, double reach, double cell, int64_t& lo, int64_t& hi)
{
    const double a = std::floor((value - reach) / cell);
    const double b = std::floor((value + reach) / cell);
    if (!(std::fabs(a) < kMaxCellCoord) || !(std::fabs(b) < kMaxCellCoord))
        return false;
    lo = static_cast<int64_t>(a);
    hi = static_cast<int64_t>(b);
    return true;
}

/// The cell of value, or false as CellRange.
inline bool CellOf(double value, double cell, int64_t& k)
{
    return CellRange(value, 0.0, cell, k, k);
}

}  // namespace meshwork
