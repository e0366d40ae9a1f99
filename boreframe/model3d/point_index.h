#pragma once
// CPointIndex: the point components of a model filed in a hash grid of their coordinates, so that the
// search for a point at a position (within a per-axis tolerance far smaller than a cell) looks at one
// cell, or at the few cells the tolerance box straddles, instead of every point of the model.
//
// The index files a point under the position it had when it was inserted. A caller that moves point
// components invalidates the index (the model then rebuilds it from its point table at the next search).

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "boreframe/boreframe_export.h"

class CGjPoint3D;

class BOREFRAME_API CPointIndex {
 public:
  /// Side of a grid cell in model units: far above the search tolerance, far below point spacings.
  static constexpr double kCellSize = 1e-3;

  CPointIndex() = default;
  CPointIndex(const CPointIndex&) = delete;
  CPointIndex& operator=(const CPointIndex&) = delete;

  /// Files the point under its current position. A point with a coordinate that is not finite is not
  /// filed (no position is within a tolerance of it).
  void Insert(CGjPoint3D* p);
  /// Removes the point (a point not filed is ignored).
  void Remove(CGjPoint3D* p);
  void Clear();
  /// The filed point with the lowest id whose x, y and z each differ from (x, y, z) by less than `tol`
  /// (strict), or null. \pre 0 < tol < kCellSize.
  CGjPoint3D* Find(double x, double y, double z, double tol) const;
  int GetCount() const { return static_cast<int>(m_where.size()); }

 private:
  struct Cell {
    int64_t i, j, k;
    bool operator==(const Cell& o) const { return i == o.i && j == o.j && k == o.k; }
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const;
  };
  static bool CellOf(double x, double y, double z, Cell& cell);

  std::unordered_map<Cell, std::vector<CGjPoint3D*>, CellHash> m_cells;
  std::unordered_map<const CGjPoint3D*, Cell> m_where;
};
