// Interpolated stratum surfaces: one body per group of connected prisms.
//
// The group's outer top edges are chained into its outline; the outline is meshed by the triangulation
// front end with a target edge length derived from the project's density (about `density` triangles per
// surface); top and bottom heights at the mesh points are interpolated from the prisms' corners; vertical
// walls along the outline close the body. The walls follow exactly the mesh points that lie on the outline:
// the front end reports how many points it inserted on each outline edge and how it numbered them, so the
// walls never have to repeat its division (which works on its own local-origin coordinates and could round
// differently).
//
// A ring-shaped group (a stratum absent inside it) has further closed edge loops. The loop of largest area
// is the outline; the others become holes of the mesh and get walls like the outline, so the body does not
// cover a region where the stratum is absent.
//
// The outline chaining is a depth-first walk written with an explicit stack; it keeps the order in which a
// recursive walk would visit and insert the edges, which decides where the outline starts.

#include <cfloat>
#include <cmath>
#include <vector>

#include "boreframe/building/interpolation.h"
#include "boreframe/building/prism_sides.h"
#include "boreframe/data/geo_info_base.h"
#include "platform/core/ui_provider.h"
#include "scenecore/meshing/tri_generator.h"
#include "widgetry/planar_functions.h"
#include "widgetry/services.h"

namespace {

using building_detail::BottomPoint;
using building_detail::TopPoint;

/// Height of a surface point still to be interpolated: the largest single-precision value.
constexpr double kUnsetHeight = static_cast<double>(FLT_MAX);
/// Outline points closer than this in x and in y are one point.
constexpr double kOutlinePlanTolerance = 1e-5;
/// An outline whose signed area is not above this is taken as clockwise and reversed.
constexpr double kCounterClockwiseArea = 1e-5;
/// Outlines (and holes) of a smaller area give no surface.
constexpr double kMinOutlineArea = 0.001;
/// The shortest target edge length of the mesh.
constexpr double kMinEdgeLength = 0.5;
/// Meshing attempts, each with an edge length one unit longer than the one before.
constexpr int kMeshAttempts = 7;
/// Where the interpolated bottom lies above the top it is put this far (single precision) below it.
constexpr double kCrossingGap = static_cast<double>(0.1f);
/// A boundary point whose top and bottom differ by no more than this (single precision) has no wall.
constexpr float kWallThickness = 1e-5f;

/// Removes, for each point in order, every later point equal to it (CDPoint equality, 0.001 per axis).
void RemoveLaterDuplicates(CArray<CDPoint>& points) {
  CArray<CDPoint> kept;
  for (int i = 0; i < points.GetSize(); ++i) {
    bool seen = false;
    for (int j = 0; j < kept.GetSize() && !seen; ++j) seen = kept[j] == points[i];
    if (!seen) kept.Add(points[i]);
  }
  points.Copy(kept);
}

/// The same in plan: x and y each closer than kOutlinePlanTolerance.
std::vector<CDPoint> RemovePlanDuplicates(const CArray<CDPoint>& points) {
  std::vector<CDPoint> kept;
  for (int i = 0; i < points.GetSize(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < kept.size() && !seen; ++j) {
      seen = std::fabs(kept[j].x - points[i].x) < kOutlinePlanTolerance &&
             std::fabs(kept[j].y - points[i].y) < kOutlinePlanTolerance;
    }
    if (!seen) kept.push_back(points[i]);
  }
  return kept;
}

double SignedArea(const std::vector<CDPoint>& ring) {
  std::vector<double> xs, ys;
  xs.reserve(ring.size());
  ys.reserve(ring.size());
  for (const CDPoint& p : ring) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  return widgetry::area_poli(static_cast<int>(ring.size()), xs.data(), ys.data());
}

tagGeoTri* MakeFace(const CDPoint& a, const CDPoint& b, const CDPoint& c, int kind) {
  tagGeoTri* tri = new tagGeoTri;  // corner values stay 0
  const CDPoint* p[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    tri->x[i] = p[i]->x;
    tri->y[i] = p[i]->y;
    tri->z[i] = p[i]->z;
  }
  tri->nMark = kind;
  return tri;
}

bool HasWall(const CDPoint& top, const CDPoint& bottom) {
  return std::fabs(static_cast<float>(top.z - bottom.z)) > kWallThickness;
}

/// One closed ring of mesh point numbers along which walls are built; the first number is repeated at the
/// end. The body lies on the ring's left.
using BoundarySequence = std::vector<int>;

}  // namespace

int CKvGeoInfoBase::RunSurfaceMesher(Stagework::CTriGenerator& generator) { return generator.Generator(); }

void CKvGeoInfoBase::GenerateQuMianFromPrisms(CKvGeoDiCeng* stratum, std::vector<CKvGeoPrism*>& group,
                                              CArray<CDPoint>& starts, CArray<CDPoint>& ends, int density,
                                              int kind) {
  if (density <= 0) {
    ++m_nFailedSurfaces;
    AfxMessageBox("插值密度不能为0!", MB_OK);
    return;
  }
  if (stratum == nullptr) return;
  std::vector<tagGeoTri*>& body =
      kind == 0 ? stratum->m_vecDCBody : (kind == 1 ? stratum->m_vecSubDCBody : stratum->m_vecInSubDCBody);

  // Known points: the prisms' top and bottom corners, each list without repeats.
  CArray<CDPoint> topKnown, bottomKnown;
  for (CKvGeoPrism* prism : group) {
    if (prism == nullptr) continue;
    for (int i = 0; i < 3; ++i) {
      topKnown.Add(TopPoint(*prism, i));
      bottomKnown.Add(BottomPoint(*prism, i));
    }
  }
  RemoveLaterDuplicates(topKnown);
  RemoveLaterDuplicates(bottomKnown);

  // Edge loops: the first through edge 0, then every further closed loop of the remaining edges.
  const int edgeCount = std::min(starts.GetSize(), ends.GetSize());
  if (edgeCount == 0) return;
  std::vector<std::vector<CDPoint>> loops;
  while (starts.GetSize() > 0 && ends.GetSize() > 0) {
    CArray<CDPoint> chain;
    chain.Add(starts[0]);
    chain.Add(ends[0]);
    FindRelatePrismOutLine(0, starts, ends, chain);
    const bool closed = chain.GetSize() >= 4 && chain[0] == chain[chain.GetSize() - 1];
    if (loops.empty() || closed) loops.push_back(RemovePlanDuplicates(chain));
  }

  // The loop of largest area is the outline (with a single loop, the Part's own outline).
  size_t outlineLoop = 0;
  for (size_t i = 1; i < loops.size(); ++i) {
    if (std::fabs(SignedArea(loops[i])) > std::fabs(SignedArea(loops[outlineLoop]))) outlineLoop = i;
  }
  std::vector<CDPoint> outline = loops[outlineLoop];
  if (outline.size() <= 2) return;
  if (!(SignedArea(outline) > kCounterClockwiseArea)) std::reverse(outline.begin(), outline.end());
  CGeoPolygon polygon;
  for (const CDPoint& p : outline) polygon.AddVertex(CGeoVertex(p.x, p.y, p.z));
  const double area = std::fabs(polygon.Area());
  if (area < kMinOutlineArea) return;

  // Holes run clockwise, so that the body lies on their left as it does on the outline's.
  std::vector<std::vector<CDPoint>> holes;
  for (size_t i = 0; i < loops.size(); ++i) {
    if (i == outlineLoop || loops[i].size() <= 2) continue;
    const double holeArea = SignedArea(loops[i]);
    if (std::fabs(holeArea) < kMinOutlineArea) continue;
    holes.push_back(loops[i]);
    if (holeArea > 0.0) std::reverse(holes.back().begin(), holes.back().end());
  }

  double edgeLength = std::floor(std::sqrt(2.0 * area / density));
  if (edgeLength < kMinEdgeLength) edgeLength = kMinEdgeLength;

  const int outlineCount = static_cast<int>(outline.size());
  int inputCount = outlineCount;
  for (const std::vector<CDPoint>& hole : holes) inputCount += static_cast<int>(hole.size());

  Stagework::CTriGenerator generator;
  bool made = false;
  for (int attempt = 0; attempt < kMeshAttempts && !made; ++attempt, edgeLength += 1.0) {
    generator.m_nNumberOfPoints = inputCount;
    generator.m_arrPoint.RemoveAll();
    for (const CDPoint& p : outline) generator.m_arrPoint.Add(Stagework::CTriPoint{p.x, p.y, p.z});
    for (const std::vector<CDPoint>& hole : holes) {
      for (const CDPoint& p : hole) generator.m_arrPoint.Add(Stagework::CTriPoint{p.x, p.y, p.z});
    }
    generator.m_arrRegion.RemoveAll();
    Stagework::CRegion ring;
    ring.m_nflag = Stagework::CRegion::kOutline;
    for (int i = 0; i < outlineCount; ++i) ring.m_arrNode.Add(i);
    generator.m_arrRegion.Add(ring);
    int next = outlineCount;
    for (const std::vector<CDPoint>& hole : holes) {
      Stagework::CRegion h;
      h.m_nflag = Stagework::CRegion::kHole;
      for (size_t i = 0; i < hole.size(); ++i) h.m_arrNode.Add(next++);
      generator.m_arrRegion.Add(h);
    }
    generator.m_nRegions = generator.m_arrRegion.GetSize();
    generator.m_nAngle = 0;
    generator.m_nDiv = 1;
    generator.m_nArea = 1;
    generator.m_fDivLen = edgeLength;
    generator.m_fAreaConstraint = edgeLength * edgeLength / 2.0;

    widgetry::tell_error1(widgetry::kSilentErrorCode, widgetry::kSilentErrorText);
    const int result = RunSurfaceMesher(generator);
    widgetry::tell_error1(widgetry::kSilentErrorCode, widgetry::kSilentErrorText);
    made = result == 1 && generator.m_arrOutlineInserted.GetSize() == outlineCount;
  }
  if (!made) {
    ++m_nFailedSurfaces;
    AfxMessageBox("剖分失败!", MB_OK);
    return;
  }

  // Surface points, one top and one bottom per mesh point, heights still unset.
  const int pointCount = generator.m_nNumberOfPoints;
  CArray<CDPoint> top, bottom;
  top.SetSize(pointCount);
  bottom.SetSize(pointCount);
  for (int i = 0; i < pointCount; ++i) {
    const Stagework::CTriPoint p = generator.getpoint(i);
    top[i] = CDPoint(p.x, p.y, kUnsetHeight);
    bottom[i] = CDPoint(p.x, p.y, kUnsetHeight);
  }

  // The mesh points along the outline, in outline order: each vertex followed by the points the front end
  // inserted on the edge leaving it, numbered from the input count upward, edge after edge.
  std::vector<BoundarySequence> boundaries;
  BoundarySequence around;
  int inserted = inputCount;
  for (int k = 0; k < outlineCount; ++k) {
    around.push_back(k);
    for (int j = 0; j < generator.m_arrOutlineInserted[k]; ++j) around.push_back(inserted++);
  }
  around.push_back(0);
  boundaries.push_back(around);
  int first = outlineCount;
  for (const std::vector<CDPoint>& hole : holes) {
    BoundarySequence ring;
    for (size_t i = 0; i < hole.size(); ++i) ring.push_back(first + static_cast<int>(i));
    ring.push_back(first);
    first += static_cast<int>(hole.size());
    boundaries.push_back(ring);
  }

  // Heights. A method that cannot solve its system (or an unknown method) falls back to inverse-distance
  // weighting, which always gives a value, so no surface keeps the unset height.
  if (QuMianChaZhi(topKnown, top, m_nChaZhiMethod) != 1) CalShepardChaZhi(topKnown, top);
  if (QuMianChaZhi(bottomKnown, bottom, m_nChaZhiMethod) != 1) CalShepardChaZhi(bottomKnown, bottom);

  // Top and bottom faces; a bottom interpolated above its top is put just below it.
  for (int t = 0; t < generator.m_nNumberOfTriangles; ++t) {
    const Stagework::CTriTri tri = generator.gettriangle(t);
    const int corner[3] = {tri.n0, tri.n1, tri.n2};
    for (int c : corner) {
      if (!(top[c].z < bottom[c].z)) continue;
      // A crossing within the wall tolerance is interpolation round-off where the stratum pinches out:
      // it keeps zero thickness (and so no wall) instead of opening a gap.
      bottom[c].z = HasWall(top[c], bottom[c]) ? top[c].z - kCrossingGap : top[c].z;
    }
    body.push_back(MakeFace(top[corner[0]], top[corner[1]], top[corner[2]], 0));
    body.push_back(MakeFace(bottom[corner[2]], bottom[corner[1]], bottom[corner[0]], 1));
  }

  // Walls between consecutive boundary points, left out where the stratum has no thickness.
  for (const BoundarySequence& sequence : boundaries) {
    for (size_t i = 0; i + 1 < sequence.size(); ++i) {
      const int a = sequence[i], b = sequence[i + 1];
      if (HasWall(top[a], bottom[a])) body.push_back(MakeFace(bottom[a], bottom[b], top[a], 2));
      if (HasWall(top[b], bottom[b])) body.push_back(MakeFace(top[b], top[a], bottom[b], 2));
    }
  }
}

void CKvGeoInfoBase::FindRelatePrismOutLine(int index, CArray<CDPoint>& starts, CArray<CDPoint>& ends,
                                            CArray<CDPoint>& outline) {
  if (index < 0 || index >= starts.GetSize() || index >= ends.GetSize()) return;
  // A frame is one edge being extended: its two points and the scan position among the remaining edges.
  // Finding a connected edge adds its far point to the outline and walks from that edge first (a deeper
  // frame); afterwards the scan goes on with the next position of the shortened arrays.
  struct Frame {
    CDPoint s, e;
    int k;
  };
  std::vector<Frame> stack;
  auto enter = [&](int i) {
    stack.push_back(Frame{starts[i], ends[i], 0});
    starts.RemoveAt(i);
    ends.RemoveAt(i);
  };
  enter(index);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const int count = std::min(starts.GetSize(), ends.GetSize());
    if (f.k >= count) {
      stack.pop_back();
      if (!stack.empty()) ++stack.back().k;
      continue;
    }
    const int k = f.k;
    if (f.s == starts[k]) {
      outline.InsertAt(0, ends[k]);
    } else if (f.s == ends[k]) {
      outline.InsertAt(0, starts[k]);
    } else if (f.e == starts[k]) {
      outline.Add(ends[k]);
    } else if (f.e == ends[k]) {
      outline.Add(starts[k]);
    } else {
      ++f.k;
      continue;
    }
    enter(k);  // invalidates `f`
  }
}
