#pragma once
// The model checker of the suites and benchmarks: judges a built geological model from nothing but its
// stratum solids' triangles and the boreholes' logs. It calls none of the geometry code that builds the
// model (no solid booleans, no octree, no meshing): its edge counts, its exact orientation predicates and
// its vertical rays are its own, so a fault in the builder cannot hide itself from the check.
//
// A model an engineer can sign passes every check:
// - edges: every directed edge of each solid is used exactly once, and its reverse exactly once (closed and
//   consistently oriented; corners are compared by their exact coordinates), and no face is degenerate.
//   Edges used as often one way as the other but more than once (the solid touches itself along them, as a
//   stratum present in opposite sectors round a borehole does, or a repeated stratum whose parting pinches
//   out along a linking edge) are counted apart as touching edges and reported, but they are no fault: the
//   solid is still watertight and its volume whole, and the ground really does meet itself along that line;
// - crossings: no two faces of the model cross in their interiors (orientation tests in exact arithmetic),
//   and no two faces of one solid lie on one another. Faces of two solids that cross by no more than a
//   micrometre are hairline contacts, reported but no fault: a point the builder computes where two faces
//   meet (a cut, a merged cell's corner) lies on the other solid's face only to the last bits of a double,
//   so two strata meeting along a computed line cross there by 1e-13 m, which no volume, section or file
//   can show (the model's own files keep single precision in places);
// - columns: vertical rays over a plan grid through all solids; along each ray no two solids (nor one solid
//   twice) occupy the same height over more than the overlap tolerance, no solid is inside out, and nothing
//   is left uncovered over more than the gap tolerance between the ray's lowest and highest crossing;
// - boreholes: along each borehole's vertical line every logged layer is found in the model: its core (the
//   layer less the tolerance at either end) lies wholly in the layer's stratum (stretches shorter than the
//   gap tolerance aside), a layer too thin to have a core meets its stratum within the tolerance, and the
//   model's top lies within the tolerance of the collar;
// - volumes: every solid encloses a positive volume (divergence theorem), and the solids' volumes sum to
//   the model's volume measured by the ray columns between their lowest and highest crossing.

#include <array>
#include <string>
#include <vector>

namespace sitecheck {

struct Point {
  double x, y, z;
};
inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator<(const Point& a, const Point& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

/// A face; its corners run counter-clockwise seen from outside the solid.
using Triangle = std::array<Point, 3>;

/// One stratum solid: the stratum it belongs to and its faces.
struct Solid {
  int stratum = -1;
  std::vector<Triangle> faces;
};

/// A logged layer: its stratum, top and bottom elevations (top > bottom).
struct Layer {
  int stratum;
  double top, bottom;
};

/// A borehole's plan position and its logged layers from the top down, in the model's coordinates.
struct Borehole {
  std::string name;
  double x = 0.0, y = 0.0;
  std::vector<Layer> layers;
};

/// The tolerances and the density of the ray grid.
struct Limits {
  double overlap = 0.01;       ///< longest overlap along a ray that is let pass (m)
  double gap = 0.01;           ///< longest gap along a ray that is let pass (m)
  double borehole = 0.1;       ///< how far the model may place a logged layer's ends (m)
  double hairline = 1e-6;      ///< deepest crossing of two solids' faces taken as a hairline contact (m)
  int gridColumns = 60;        ///< rays across the narrower side of the model's plan box (at most ten times
                               ///< as many along the longer side)
  double volumeShare = 0.01;   ///< share of the model's volume the summed solid volumes may differ by
  size_t faultsKept = 20;      ///< descriptions kept per kind of fault (all are counted)
};

/// The faults of one kind: how many were found and the first few descriptions.
struct Faults {
  size_t count = 0;
  std::vector<std::string> first;
  void Add(const std::string& what, size_t keep) {
    if (first.size() < keep) first.push_back(what);
    ++count;
  }
};

/// What the checker found.
struct Verdict {
  Faults edges, touching, crossings, overlaps, gaps, boreholes, volumes;
  Faults hairlines;  ///< faces of two solids crossing by no more than Limits::hairline: reported, no fault
  size_t rays = 0;              ///< rays cast over the plan grid
  double solidsVolume = 0.0;    ///< summed divergence-theorem volumes of the solids
  double columnsVolume = 0.0;   ///< the model's volume from the ray columns
  /// No fault; touching edges and hairline contacts are reported by Summary() but do not count against the
  /// model.
  bool Ok() const {
    return edges.count + crossings.count + overlaps.count + gaps.count + boreholes.count + volumes.count == 0;
  }
  /// One line per kind of finding with its count and first descriptions, "ok" when there is none.
  std::string Summary() const;
};

/// The model as the checker reads it.
struct Model {
  std::vector<Solid> solids;
  std::vector<Borehole> boreholes;
};

/// Every check. The checks by themselves follow; each adds to `verdict`.
Verdict Check(const Model& model, const Limits& limits = Limits());

void CheckEdges(const Model& model, const Limits& limits, Verdict& verdict);
void CheckCrossings(const Model& model, const Limits& limits, Verdict& verdict);
/// Rays over the plan grid: overlaps, gaps, inside-out solids, and both volumes.
void CheckColumns(const Model& model, const Limits& limits, Verdict& verdict);
void CheckBoreholes(const Model& model, const Limits& limits, Verdict& verdict);

/// The signed volume a solid's faces enclose (positive for outward faces).
double SolidVolume(const Solid& solid);

/// A stretch of a vertical ray and the solids occupying it: `solids` lists each solid's index once per
/// unit of its winding number there (empty: nothing; one entry: sound; more: overlap).
struct Stretch {
  double top, bottom;
  std::vector<int> solids;
  bool insideOut = false;  ///< some solid's winding number is negative here
};

/// The stretches of the vertical ray at (x, y) from its highest crossing down to its lowest. A ray that
/// meets a face's edge or corner is moved a little; `false` when no nearby ray avoids them all.
bool CastRay(const Model& model, double x, double y, std::vector<Stretch>& stretches);

// Exact predicates (exposed for the checker's own tests).
/// Sign of det(b - a, c - a, d - a): positive when d lies on the side (b - a) x (c - a) points to.
int Orient3(const Point& a, const Point& b, const Point& c, const Point& d);
/// Sign of the plan area of a, b, c: positive counter-clockwise.
int Orient2(double ax, double ay, double bx, double by, double cx, double cy);
/// Whether two faces meet at a point inside both (not only along edges or at corners). Faces in one
/// plane count when `coplanar` is set and their interiors overlap.
bool FacesCross(const Triangle& a, const Triangle& b, bool coplanar);
/// How deep two crossing faces pass through each other: for each face, how far its corners reach on the
/// lesser side of the other face's plane; the smaller of the two (m).
double CrossingDepth(const Triangle& a, const Triangle& b);

}  // namespace sitecheck
