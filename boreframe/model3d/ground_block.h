#pragma once
// The ground block of the terrain clipping test (CStratomillData::AddTerrain with a project): a closed
// solid over a grid that covers a stratum solid's plan box with a margin, from a flat base below the
// solid up to a gently undulating top above it. Each grid vertex (row h along y, column l along x) stands
// at
//   z(h, l) = zt + 2.5 (h + 1) / ny + 2.5 (l + 1) / nx + R + 3 (h + 1) / ny sin h + 3 (l + 1) / nx cos l
// with R a fresh draw in [0, 1] per vertex (rows first, then columns) and sine and cosine of the row and
// column numbers in radians. Every cell gives two top and two base triangles; the cells of the outer rows
// and columns also give two wall triangles each. All faces point out of the block. Model coordinates.

#include "boreframe/boreframe_export.h"
#include "scenecore/components/box3d.h"

class CKVSBObject3D;
class CKvRandomSource;

namespace model3d {

/// The grid of a ground block.
struct GroundBlockGrid {
  /// The plan rectangle reaches this far beyond the solid's plan box on every side.
  static constexpr double kPlanMargin = 3.0;
  /// The base lies this far below the solid's bottom, the reference top this far above its top.
  static constexpr double kBaseDrop = 1.0;
  static constexpr double kTopRise = 1.0;
  /// Corner points at a collar are lifted this far above the reference top (above every grid height).
  static constexpr double kLiftRise = 15.0;
  /// Wanted cell size; the cells are stretched so that a whole number of them fills the rectangle.
  static constexpr double kCellSize = 5.0;

  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;  ///< plan rectangle
  double zb = 0.0;  ///< base elevation
  double zt = 0.0;  ///< reference top
  double zl = 0.0;  ///< lift elevation
  int nx = 0, ny = 0;        ///< cells along x and along y
  double dx = 0.0, dy = 0.0; ///< cell sizes

  /// The grid over the extent: the rectangle with the margin, nx and ny the whole parts of its spans over
  /// kCellSize (at least 1), dx and dy the spans over them. An extent that is inverted or not finite gives
  /// nx = ny = 0 (no grid).
  static BOREFRAME_API GroundBlockGrid Over(const OldType::CKvBox3D& extent);
  bool IsValid() const { return nx > 0 && ny > 0; }
};

/// Fills the empty solid with the block's faces (octree bound over the block first), drawing one random
/// term per grid vertex from `random` (Next() / 32767). \return the block's box; nothing is added for an
/// invalid grid (the box is then the default).
BOREFRAME_API OldType::CKvBox3D MakeGroundBlock(const GroundBlockGrid& grid, CKvRandomSource& random,
                                                CKVSBObject3D& block);

}  // namespace model3d
