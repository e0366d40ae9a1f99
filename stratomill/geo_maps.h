#pragma once
// The project's plan drawings of its boreholes: the contour map of the collar elevations, the liquefaction
// zoning maps, and the quick linking test between neighbouring boreholes (CAppGeoInfo members in
// geo_maps.cpp). The stages of the contour map are open here as well, so that they can be timed and
// checked one by one: the mesh nodes shared by the triangles' corners, the levels and the labels.

#include <array>
#include <vector>

#include "platform/core/cstring.h"
#include "stratomill/stratomill_app_export.h"

class CKvEasyMesh;

namespace geomaps {

/// Mesh corners closer than this in plan are one node of the contour field.
constexpr double kNodeTolerance = 1e-6;
/// Most levels a contour map draws; a smaller interval over the site's range is refused.
constexpr int kMaxContourLevels = 1000;
/// Contour map refused: the heights could not be interpolated at every node of the mesh.
STRATOMILL_API extern const char* const kContourNoHeights;
/// Contour map refused: too many levels ("%d": kMaxContourLevels).
STRATOMILL_API extern const char* const kContourTooManyLevels;
/// Label of a borehole whose liquefaction index is not determined.
STRATOMILL_API extern const char* const kYeHuaUnknown;

/// The nodes and triangles of a mesh: node k at (x[k], y[k]), numbered in order of first use by the
/// triangles' corners; each triangle holds three 0-based node numbers in corner order.
struct STRATOMILL_API ContourMesh {
  std::vector<double> x, y;
  std::vector<std::array<int, 3>> tri;
};

/// Collects the triangles of a meshed domain (those whose mark is not -1, in index order) and their nodes:
/// a corner within kNodeTolerance in plan of an earlier node is that node (the first such node), else it
/// starts a new one. The earlier nodes are found through a hashed grid of cells of the tolerance's size,
/// so the work grows linearly with the number of corners.
STRATOMILL_API void CollectMeshNodes(const CKvEasyMesh& mesh, ContourMesh& out);
/// The same result by comparing every corner with every earlier node (quadratic; the reference that the
/// grid is checked against).
STRATOMILL_API void CollectMeshNodesLinear(const CKvEasyMesh& mesh, ContourMesh& out);

/// The contour levels for the range [zmin, zmax] at `interval`: from zmin - 1 truncated toward zero to a
/// whole number, every interval while below zmax + interval. The first level and every fifth after it are
/// the major levels. \return false (no levels) for a range or interval that is not a finite number, an
/// interval of 0 or below, or more than maxCount levels
STRATOMILL_API bool ContourLevels(double zmin, double zmax, double interval, std::vector<double>& levels,
                                  int maxCount = kMaxContourLevels);
/// "%s(%s)" of the borehole name and the value with `decimals` decimals (0, 1 or 2; any other value 3).
STRATOMILL_API CString BoreholeLabel(const char* name, double value, int decimals);

}  // namespace geomaps
