#pragma once
// CPointIndex: the point components of a model filed in a hash grid of their coordinates, so that the
// search for a point at a position (within a per-axis tolerance far smaller than a cell) looks at one
// cell, or at the few cells the tolerance box straddles, instead of every point of the model.
//
// The index files a point under the position it had when it was inserted. A caller that moves point
// components invalidates the index (the model then rebuilds it from its point table at the next search).
//
// Models of half a million points fill and search the index on every read of a model file, so it keeps
// everything in a few contiguous arrays: the cells in the point hash, and an open-addressing table from a
// point to its entry there (linear probing, deletion by backward shift, so no tombstones). No node or
// vector is allocated per cell or per point, and the arrays of a big model sit on large pages, so that
// filling them touches few pages.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "platform/core/large_pages.h"
#include "platform/core/point_hash.h"

class CGjPoint3D;

class BOREFRAME_API CPointIndex {
 public:
  /// Side of a grid cell in model units: far above the search tolerance, far below point spacings.
  static constexpr double kCellSize = 1e-3;

  CPointIndex() = default;
  CPointIndex(const CPointIndex&) = delete;
  CPointIndex& operator=(const CPointIndex&) = delete;

  /// Files the point under its current position. A point with a coordinate that is not finite is not
  /// filed (no position is within a tolerance of it). A point already filed stays where it is.
  void Insert(CGjPoint3D* p);
  /// Removes the point (a point not filed is ignored).
  void Remove(CGjPoint3D* p);
  /// Forgets every point (the arrays keep their capacity for the next filling).
  void Clear();
  /// Makes room for `points` filed points at once, so that filing that many does not grow the tables
  /// step by step (each step a new array, touched whole, and the old one thrown away). Answers never
  /// depend on the room.
  void Reserve(size_t points);
  /// The filed point with the lowest id whose x, y and z each differ from (x, y, z) by less than `tol`
  /// (strict), or null. Among points of equal id, the one filed first in the first cell searched.
  /// \pre 0 < tol < kCellSize.
  CGjPoint3D* Find(double x, double y, double z, double tol) const;
  int GetCount() const { return static_cast<int>(m_nPoints); }

 private:
  /// A slot of the point table: a filed point and its entry in the point hash; `point` is null in an
  /// empty slot.
  struct PointSlot {
    const CGjPoint3D* point;
    uint32_t entry;
  };
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);

  static uint64_t HashPoint(const CGjPoint3D* p);

  /// The slot holding `p`, or kNoSlot.
  size_t FindPoint(const CGjPoint3D* p) const;
  /// Make the table `slots` slots (a power of two, more than twice the occupied ones) and place every
  /// occupied slot again.
  void RehashPoints(size_t slots);
  /// Empty the slot, moving later slots of its probe run back (backward-shift deletion).
  void ErasePointSlot(size_t slot);

  template <class T>
  using Array = std::vector<T, platform::LargePageAllocator<T>>;

  platform::PointHash<CGjPoint3D*> m_cells{kCellSize};  ///< the filed points by the cells of their positions
  Array<PointSlot> m_points;  ///< size 0 or a power of two
  size_t m_nPoints = 0;       ///< occupied point slots (filed points)
};
