// Union of a stratum's linking prisms into body triangles.
//
// Straight road (method 0): every prism gives its top and its bottom; the walls of all prisms are resolved
// per plan segment (body_seams.cpp), so that neighbouring prisms leave no inner walls, also where a layer
// is whole on one side of a linking edge and split on the other. Interpolated road: the prisms are split
// into groups connected through shared sides, and each group's outer top edges go to the surface builder
// (stratum_surface.cpp), which meshes the group's outline and interpolates smooth top and bottom surfaces;
// where groups meet, the walls are made once for the whole body, the same way as for prisms.
//
// The group order matters downstream: the surface builder starts its outline at the first outer side of
// the group's first prism. The flood below therefore keeps the discovery order of a depth-first walk that
// always takes the first remaining prism (in list order) sharing a side with the prism at hand. It runs on
// an explicit stack, so a long chain of prisms cannot overflow the call stack.

#include <cmath>
#include <utility>
#include <vector>

#include "boreframe/building/prism_sides.h"
#include "boreframe/data/geo_info_base.h"

namespace {

using building_detail::BottomPoint;
using building_detail::PrismSide;
using building_detail::SideOf;
using building_detail::SidesCoincide;
using building_detail::TopPoint;

enum BodyKind { kTopFace = 0, kBottomFace = 1 };

/// The top and the bottom of one prism.
void AppendTopAndBottom(const CKvGeoPrism& p, std::vector<tagGeoTri*>& body) {
  const double* v = p.m_dValue;
  body.push_back(building_detail::NewFace(TopPoint(p, 0), TopPoint(p, 1), TopPoint(p, 2), v[0], v[1], v[2], kTopFace));
  body.push_back(
      building_detail::NewFace(BottomPoint(p, 2), BottomPoint(p, 1), BottomPoint(p, 0), v[0], v[1], v[2], kBottomFace));
}

/// The outer top edges of a group, compared in double precision: for each prism in group order and each of
/// its sides a -> b that no other prism of the group shares, top a goes to `starts` and top b to `ends`.
/// A prism whose corners run clockwise in plan gives its sides as b -> a, so that every edge has the group
/// on its left and the edges chain head to tail.
void CollectOuterEdges(const std::vector<CKvGeoPrism*>& group, CArray<CDPoint>& starts, CArray<CDPoint>& ends) {
  for (size_t i = 0; i < group.size(); ++i) {
    const CKvGeoPrism& p = *group[i];
    const bool clockwise = building_detail::PrismClockwise(p);
    for (int k = 0; k < 3; ++k) {
      const PrismSide<CDPoint> side = SideOf(p, k);
      bool shared = false;
      for (size_t q = 0; q < group.size() && !shared; ++q) {
        if (q == i) continue;
        for (int j = 0; j < 3 && !shared; ++j) shared = SidesCoincide(side, SideOf(*group[q], j));
      }
      if (!shared) {
        starts.Add(side.top[clockwise ? 1 : 0]);
        ends.Add(side.top[clockwise ? 0 : 1]);
      }
    }
  }
}

}  // namespace

void building_detail::AppendStraightPieces(const std::vector<CKvGeoPrism*>& prisms, std::vector<tagGeoTri*>& body,
                                           std::vector<WallSide>& walls) {
  for (const CKvGeoPrism* p : prisms) {
    if (p == nullptr) continue;
    AppendTopAndBottom(*p, body);
    for (int k = 0; k < 3; ++k) walls.push_back(PrismWall(*p, k));
  }
}

void building_detail::AppendStraightPrisms(const std::vector<CKvGeoPrism*>& prisms, std::vector<tagGeoTri*>& body) {
  const size_t from = body.size();
  std::vector<WallSide> walls;
  AppendStraightPieces(prisms, body, walls);
  AppendNetWalls(walls, body);
  ConformBody(body, from);
}

int CKvGeoInfoBase::UnionPrisms(CKvGeoDiCeng* stratum, int method, int density) {
  if (stratum == nullptr) return 1;
  return UnionPrismList(stratum, stratum->m_vecPrism, stratum->m_vecDCBody, method, density, 0);
}

int CKvGeoInfoBase::UnionSubPrisms(CKvGeoDiCeng* stratum, int method, int density) {
  if (stratum == nullptr) return 1;
  return UnionPrismList(stratum, stratum->m_vecSubPrism, stratum->m_vecSubDCBody, method, density, 1);
}

int CKvGeoInfoBase::UnionInSubPrisms(CKvGeoDiCeng* stratum, int method, int density) {
  if (stratum == nullptr) return 1;
  return UnionPrismList(stratum, stratum->m_vecInSubPrism, stratum->m_vecInSubDCBody, method, density, 2);
}

int CKvGeoInfoBase::UnionPrismList(CKvGeoDiCeng* stratum, const std::vector<CKvGeoPrism*>& prisms,
                                   std::vector<tagGeoTri*>& body, int method, int density, int kind) {
  if (method == 0) {
    building_detail::AppendStraightPrisms(prisms, body);
    return 1;
  }

  std::vector<CKvGeoPrism*> remain;
  remain.reserve(prisms.size());
  for (CKvGeoPrism* p : prisms) {
    if (p != nullptr) remain.push_back(p);
  }
  std::vector<std::vector<CKvGeoPrism*>> groups;
  while (!remain.empty()) {
    groups.emplace_back();
    FindRelatePrismOne(0, remain, groups.back());
  }
  // Where groups meet, their walls are resolved together once every surface is made.
  building_detail::SeamSet seams;
  std::vector<CArray<CDPoint>> starts(groups.size()), ends(groups.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    CollectOuterEdges(groups[g], starts[g], ends[g]);
    for (int i = 0; i < starts[g].GetSize(); ++i) seams.AddOuterSide(static_cast<int>(g), starts[g][i], ends[g][i]);
  }
  const size_t from = body.size();
  m_pSeams = &seams;
  for (size_t g = 0; g < groups.size(); ++g) GenerateQuMianFromPrisms(stratum, groups[g], starts[g], ends[g], density, kind);
  m_pSeams = nullptr;
  building_detail::AppendNetWalls(seams.walls, body);
  building_detail::ConformBody(body, from);
  return 1;
}

void CKvGeoInfoBase::FindRelatePrismOne(int index, std::vector<CKvGeoPrism*>& remain,
                                        std::vector<CKvGeoPrism*>& group) {
  if (index < 0 || static_cast<size_t>(index) >= remain.size()) return;
  // Each frame is a prism whose neighbours are being taken and the scan position in the remaining list.
  // Taking a neighbour walks everything connected to it first (a deeper frame), then the taking frame's
  // scan restarts at the first remaining prism.
  struct Frame {
    CKvGeoPrism* prism;
    size_t next;
  };
  std::vector<Frame> stack;
  auto take = [&](size_t at) {
    CKvGeoPrism* p = remain[at];
    group.push_back(p);
    remain.erase(remain.begin() + static_cast<std::ptrdiff_t>(at));
    stack.push_back(Frame{p, 0});
  };
  take(static_cast<size_t>(index));
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next >= remain.size()) {
      stack.pop_back();
      continue;
    }
    const size_t at = frame.next;
    if (building_detail::PrismsShareSide(*frame.prism, *remain[at])) {
      frame.next = 0;  // after the neighbour's walk, scan again from the first remaining prism
      take(at);        // invalidates `frame`
    } else {
      ++frame.next;
    }
  }
}
