#pragma once
// The render pass of a model of many small stratum solids (the linking-section model: some hundred thousand
// panels of two triangles each). Drawn one by one, each solid costs a GL state bracket, a comparison of its
// vertex arrays with the solid and a draw call of its own, far more than its two triangles. Here the solids
// that draw plainly (lit in their colour, translucent or not, without texture, overlay, value colours or a
// transform of their own) are drawn in runs: the solids next to each other in the drawing order that share
// the GL state (two-sided lighting, translucency, auto normals) are one run, drawn from one vertex array
// with each corner carrying its solid's colour. A hidden component (the panels' corner points are) draws
// nothing and does not end a run; every other component draws itself in its place. So the order of the
// drawing, which blending and the depth test depend on, is the list's order as ever, and every pixel is
// what the components drawn one by one give. The borehole columns are drawn in runs of their own in the
// same way (column_runs.h), whether the solids are or not. Internal to the library; drawing needs a GL
// context.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "boreframe/model3d/column_runs.h"
#include "boreframe/model3d/triangle_arrays.h"

class CGouJian3D;
class CStratomillData;

namespace model3d {

struct SolidRuns {
  /// How one component of the drawing order is drawn, as the runs were made from it.
  struct Look {
    const CGouJian3D* component = nullptr;
    unsigned flags = 0;                ///< kPlain, kDrawn and the run state bits; 0 draws itself
    float rgba[4] = {0, 0, 0, 0};      ///< a drawn plain solid's colour, its opacity when translucent
    bool operator==(const Look& other) const;
  };
  static constexpr unsigned kPlain = 1;        ///< a stratum solid drawn in a run, or a hidden component
  static constexpr unsigned kDrawn = 2;        ///< a plain solid that draws (not hidden, stratum shown)
  static constexpr unsigned kTwoSided = 4;     ///< state of its run: two-sided lighting, no culling
  static constexpr unsigned kTranslucent = 8;  ///< state of its run: blended, no depth writes
  static constexpr unsigned kAutoNormal = 16;  ///< state of its run: no normals sent
  static constexpr unsigned kRunState = kTwoSided | kTranslucent | kAutoNormal;
  /// A borehole column component (with kPlain, and kDrawn when it draws); as a run's state: a column run.
  static constexpr unsigned kColumn = 32;

  /// One step of the drawing: a run of plain solids, or a component that draws itself.
  struct Step {
    const CGouJian3D* component = nullptr;  ///< null for a run
    size_t run = 0;                         ///< the run's index in `runs`
  };
  struct Run {
    unsigned state = 0;  ///< kRunState bits, or kColumn
    TriangleArrays arrays;
    ColumnRun columns;   ///< a column run's columns and names
  };

  bool valid = false;
  double display[6] = {};       ///< the display offset and scale the runs were made with
  std::vector<Look> looks;      ///< one per component of the drawing order
  std::vector<Step> steps;
  std::vector<Run> runs;
  /// The plain drawn solids' triangles as the runs were made from them, compared with the solids once the
  /// geometry stamp has moved (as a stratum solid compares its own vertex arrays).
  std::vector<SolidBatches::Member> members;
  std::vector<SolidBatches::Corner> corners;
  /// The drawn borehole columns as the runs were made from them, compared with them at every drawing.
  std::vector<ColumnRun::Record> columns;
  std::uint64_t stamp = 0;      ///< the geometry stamp when the triangles last matched the record
  std::uint64_t made = 0;       ///< how many times the runs were made
  std::uint64_t compared = 0;   ///< how many times the triangles were compared with the record
  std::vector<Look> scratch;    ///< the looks of the present drawing, kept to save allocations
};

/// Draws the components of `drawables` (the model's drawing order) in GL_RENDER mode, with `solids` the
/// plain stratum solids in runs, and the borehole columns without a transform of their own in column
/// runs, with the model's display transform, making the runs again whenever a component, a look, the
/// display transform, a borehole (position, collar, name, layout) or (after the geometry stamp moved) a
/// triangle, corner or normal has changed.
void DrawInRuns(CStratomillData& model, const std::vector<CGouJian3D*>& drawables, SolidRuns& runs, bool solids);

}  // namespace model3d
