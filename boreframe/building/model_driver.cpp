// The model building driver: the prisms that strata linking left in each stratum become closed bodies,
// the sub layers are merged into or cut out of their main layers, and every stratum's body is handed to
// the 3D model as one stratum solid.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "boreframe/building/file_rounding.h"
#include "boreframe/building/prism_sides.h"
#include "boreframe/building/surface_refinement.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/wnd.h"
#include "scenecore/view/progress_wnd.h"

namespace {

using building_detail::kFileSamePoint;

// Linking leaves a stratum's pieces as prisms of one region tree: a stratum's main list holds every piece
// of it, also pieces lying inside a piece of another stratum (a layer of limestone inside a clay lens inside
// the limestone), and its sub list the pieces of other strata lying directly inside one of its own pieces.
// Two pieces are therefore either apart or one inside the other, never partly overlapping, and whether a
// piece lies inside another follows from its corners and one inner point alone.

// How far (m) a corner may lie outside a prism and still count as inside it: the level tolerance of linking,
// which puts the pinch-out corners of a nested piece on the walls and faces of the piece around it.
constexpr double kNestTolerance = 0.001;
// Thickness (m) below which, at every corner, a piece encloses nothing and lies inside no other.
constexpr double kFlatPiece = 1e-5;
// Share of the largest coordinate (unitless) the nest grid's boxes grow by besides the tolerance; rounding.
constexpr double kNestBoxRounding = 1e-9;

/// Whether (x, y, z) lies in the straight prism `m` (its top and bottom the planes through its corners'
/// tops and bottoms) or within `tol` of it; a negative `tol` asks for that much room inside it.
bool InPrism(const CKvGeoPrism& m, double x, double y, double z, double tol) {
  const double(&c)[3][4] = m.m_dCorner;
  const double area2 = (c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0]);
  if (std::fabs(area2) < kNestTolerance * kNestTolerance) return false;
  double w[3];
  for (int k = 0; k < 3; ++k) {
    const double* a = c[(k + 1) % 3];
    const double* b = c[(k + 2) % 3];
    // Barycentric weight of corner k, and the plan distance of the point inside the side facing corner k.
    w[k] = ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) / area2;
    const double side = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (w[k] * std::fabs(area2) / side < -tol) return false;
  }
  const double top = w[0] * c[0][2] + w[1] * c[1][2] + w[2] * c[2][2];
  const double bottom = w[0] * c[0][3] + w[1] * c[1][3] + w[2] * c[2][3];
  return z <= top + tol && z >= bottom - tol;
}

/// Whether the piece `inner` lies inside the piece `outer`: all six corners within the linking tolerance
/// of it and its inner point (the mean of its corners) inside it. A flat piece lies inside nothing.
bool PieceInside(const CKvGeoPrism& inner, const CKvGeoPrism& outer) {
  if (&inner == &outer) return false;
  double sum[3] = {0.0, 0.0, 0.0};
  bool flat = true;
  for (const auto& corner : inner.m_dCorner) {
    if (std::fabs(corner[2] - corner[3]) > kFlatPiece) flat = false;
    for (int level = 2; level <= 3; ++level)
      if (!InPrism(outer, corner[0], corner[1], corner[level], kNestTolerance)) return false;
    sum[0] += corner[0];
    sum[1] += corner[1];
    sum[2] += corner[2] + corner[3];
  }
  return !flat && InPrism(outer, sum[0] / 3.0, sum[1] / 3.0, sum[2] / 6.0, 0.0);
}

/// The pieces of a list found by a plan point that may lie inside them. InPrism takes a point within
/// kNestTolerance of a piece's plan triangle, so each piece is entered on a grid in the cells of that
/// triangle widened about its incentre by the tolerance (and more, for rounding); a piece whose first
/// corner lies in none of another's cells does not lie inside it. Pieces without plan area hold nothing
/// and are left out.
class NestIndex {
 public:
  explicit NestIndex(const std::vector<CKvGeoPrism*>& pieces) {
    std::vector<std::array<double, 4>> boxes;
    std::vector<const CKvGeoPrism*> boxed;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const CKvGeoPrism* p : pieces) {
      if (p == nullptr) continue;
      const double(&c)[3][4] = p->m_dCorner;
      const double area2 = (c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0]);
      if (std::fabs(area2) < kNestTolerance * kNestTolerance) continue;  // InPrism takes no point
      double side[3], perimeter = 0.0, ix = 0.0, iy = 0.0, scale = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double* a = c[(k + 1) % 3];
        const double* b = c[(k + 2) % 3];
        side[k] = std::hypot(b[0] - a[0], b[1] - a[1]);  // the side facing corner k
        perimeter += side[k];
        ix += side[k] * c[k][0], iy += side[k] * c[k][1];
        scale = std::max({scale, std::fabs(c[k][0]), std::fabs(c[k][1])});
      }
      ix /= perimeter, iy /= perimeter;
      const double inradius = std::fabs(area2) / perimeter;
      const double grow = 1.0 + (2.0 * kNestTolerance + kNestBoxRounding * scale) / inradius;
      std::array<double, 4> box = {1e300, 1e300, -1e300, -1e300};
      for (int k = 0; k < 3; ++k) {
        const double x = ix + (c[k][0] - ix) * grow, y = iy + (c[k][1] - iy) * grow;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
      if (!(std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]))) {
        m_everywhere.push_back(p);
        continue;
      }
      boxes.push_back(box);
      boxed.push_back(p);
      x0 = std::min(x0, box[0]), y0 = std::min(y0, box[1]), x1 = std::max(x1, box[2]), y1 = std::max(y1, box[3]);
    }
    m_x0 = x0, m_y0 = y0;
    m_across = std::max(1, std::min(1024, static_cast<int>(std::sqrt(static_cast<double>(boxed.size())))));
    const double span = std::max(x1 - x0, y1 - y0);
    m_cell = span > 0.0 ? span / m_across : 1.0;
    m_grid.resize(static_cast<size_t>(m_across) * static_cast<size_t>(m_across));
    for (size_t i = 0; i < boxed.size(); ++i)
      for (int cx = Cell(boxes[i][0], m_x0); cx <= Cell(boxes[i][2], m_x0); ++cx)
        for (int cy = Cell(boxes[i][1], m_y0); cy <= Cell(boxes[i][3], m_y0); ++cy) At(cx, cy).push_back(boxed[i]);
  }

  /// Calls f for every piece that may hold the plan point (x, y), each once.
  template <class F>
  void ForPieces(double x, double y, F&& f) const {
    for (const CKvGeoPrism* p : m_everywhere) f(*p);
    if (!m_grid.empty() && std::isfinite(x) && std::isfinite(y))
      for (const CKvGeoPrism* p : At(Cell(x, m_x0), Cell(y, m_y0))) f(*p);
  }

 private:
  int Cell(double v, double origin) const {
    return static_cast<int>(std::max(0.0, std::min(static_cast<double>(m_across - 1), std::floor((v - origin) / m_cell))));
  }
  std::vector<const CKvGeoPrism*>& At(int cx, int cy) {
    return m_grid[static_cast<size_t>(cx) * static_cast<size_t>(m_across) + static_cast<size_t>(cy)];
  }
  const std::vector<const CKvGeoPrism*>& At(int cx, int cy) const {
    return m_grid[static_cast<size_t>(cx) * static_cast<size_t>(m_across) + static_cast<size_t>(cy)];
  }

  std::vector<const CKvGeoPrism*> m_everywhere;
  std::vector<std::vector<const CKvGeoPrism*>> m_grid;
  double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
  int m_across = 1;
};

/// A stratum's pieces lying inside pieces of other strata, at one depth of nesting (how many of the
/// stratum's sub pieces enclose them), with the sub pieces lying inside them: these are cut out of the
/// body before it joins the rest of the stratum.
struct NestedBody {
  std::vector<tagGeoTri*> body;
  std::vector<tagGeoTri*> inner;
  std::vector<int> innerStrata;  ///< the strata of the sub pieces inside, each once
};

void FreeBody(std::vector<tagGeoTri*>& body) {
  for (tagGeoTri* t : body) delete t;
  body.clear();
}

/// The pieces of `stratum` by how many of its sub pieces enclose them (all at depth 0 unless the sub layers
/// are merged).
std::vector<std::vector<CKvGeoPrism*>> PiecesByNestingDepth(const CKvGeoDiCeng* stratum, bool subLayerBody) {
  std::vector<std::vector<CKvGeoPrism*>> depths(1);
  if (subLayerBody) {
    const NestIndex subs(stratum->m_vecSubPrism);
    for (CKvGeoPrism* piece : stratum->m_vecPrism) {
      size_t depth = 0;
      if (piece != nullptr)
        subs.ForPieces(piece->m_dCorner[0][0], piece->m_dCorner[0][1], [&](const CKvGeoPrism& sub) {
          if (PieceInside(*piece, sub)) ++depth;
        });
      if (depth >= depths.size()) depths.resize(depth + 1);
      depths[depth].push_back(piece);
    }
  }
  return depths;
}

/// The sub pieces of `stratum` lying inside one of the pieces `own`; the strata they belong to are noted
/// in `piece`.
std::vector<CKvGeoPrism*> SubPiecesInside(const CKvGeoDiCeng* stratum, const std::vector<CKvGeoPrism*>& own,
                                          NestedBody& piece) {
  std::vector<CKvGeoPrism*> inside;
  for (CKvGeoPrism* sub : stratum->m_vecSubPrism) {
    if (sub == nullptr) continue;
    for (const CKvGeoPrism* mine : own)
      if (PieceInside(*sub, *mine)) {
        inside.push_back(sub);
        if (std::find(piece.innerStrata.begin(), piece.innerStrata.end(), sub->m_nDiCengIndex) ==
            piece.innerStrata.end())
          piece.innerStrata.push_back(sub->m_nDiCengIndex);
        break;
      }
  }
  return inside;
}

/// The prism corners of the project taken onto the points linking made them on, for one build, and given
/// back as they were afterwards. Every corner linking makes lies at a borehole of its linking triangle or on
/// a side of it (a pinch-out or a lens end); a project read from its model file, which writes every real
/// with six decimals, has them up to half a micrometre off, where faces of neighbouring strata that met
/// along a side's line now cross and the stratum booleans fail. A corner within kFileSamePoint of one of
/// its triangle's boreholes becomes that borehole's point; one within kFileSamePoint of a side's line,
/// between its ends, becomes the point at its share of the way along the side (the side taken from its
/// lower borehole number, so that both triangles of the side compute it alike), and a share within
/// kFileSamePoint of one taken before on that side becomes that share.
class LinkedCorners {
 public:
  explicit LinkedCorners(CKvGeoInfoBase& info) {
    Shares shares;  // per side (its boreholes, lower number first), the shares taken so far
    for (CKvGeoDiCeng* stratum : info.m_vecDiCeng) {
      if (stratum == nullptr) continue;
      for (std::vector<CKvGeoPrism*>* list : {&stratum->m_vecPrism, &stratum->m_vecSubPrism, &stratum->m_vecInSubPrism})
        for (CKvGeoPrism* prism : *list)
          if (prism != nullptr) Snap(info, *prism, shares);
    }
  }
  ~LinkedCorners() {
    for (const Moved& m : m_moved) {
      m.prism->m_dCorner[m.corner][CKvGeoPrism::CORNER_X] = m.x;
      m.prism->m_dCorner[m.corner][CKvGeoPrism::CORNER_Y] = m.y;
    }
  }
  LinkedCorners(const LinkedCorners&) = delete;
  LinkedCorners& operator=(const LinkedCorners&) = delete;

 private:
  struct Moved {
    CKvGeoPrism* prism;
    int corner;
    double x, y;
  };

  using Shares = std::map<std::pair<int, int>, std::vector<double>>;

  void Snap(const CKvGeoInfoBase& info, CKvGeoPrism& prism, Shares& shares) {
    const CKvGeoZuanKong* holes[3];
    for (int k = 0; k < 3; ++k) {
      const int zk = prism.m_nZK[k];
      if (zk < 0 || zk >= static_cast<int>(info.m_vecZuanKong.size())) return;
      if (info.m_vecZuanKong[static_cast<size_t>(zk)] == nullptr) return;
      holes[k] = info.m_vecZuanKong[static_cast<size_t>(zk)];
    }
    for (int c = 0; c < 3; ++c) {
      double& x = prism.m_dCorner[c][CKvGeoPrism::CORNER_X];
      double& y = prism.m_dCorner[c][CKvGeoPrism::CORNER_Y];
      double nx = x, ny = y;
      bool found = false;
      for (int k = 0; k < 3 && !found; ++k)
        if (std::fabs(holes[k]->m_dX - x) <= kFileSamePoint && std::fabs(holes[k]->m_dY - y) <= kFileSamePoint) {
          nx = holes[k]->m_dX, ny = holes[k]->m_dY;
          found = true;
        }
      for (int k = 0; k < 3 && !found; ++k) {
        int i = prism.m_nZK[k], j = prism.m_nZK[(k + 1) % 3];
        if (i == j) continue;
        if (i > j) std::swap(i, j);
        const CKvGeoZuanKong* a = info.m_vecZuanKong[static_cast<size_t>(i)];
        const CKvGeoZuanKong* b = info.m_vecZuanKong[static_cast<size_t>(j)];
        const double dx = b->m_dX - a->m_dX, dy = b->m_dY - a->m_dY;
        const double length = std::hypot(dx, dy);
        if (!(length > 2.0 * kFileSamePoint)) continue;
        const double off = std::fabs(dx * (y - a->m_dY) - dy * (x - a->m_dX)) / length;
        double t = ((x - a->m_dX) * dx + (y - a->m_dY) * dy) / (length * length);
        if (off > kFileSamePoint || !(t * length > kFileSamePoint && (1.0 - t) * length > kFileSamePoint)) continue;
        std::vector<double>& known = shares[{i, j}];
        const auto same = std::find_if(known.begin(), known.end(),
                                       [&](double s) { return std::fabs(s - t) * length <= kFileSamePoint; });
        if (same != known.end())
          t = *same;
        else
          known.push_back(t);
        nx = a->m_dX + dx * t, ny = a->m_dY + dy * t;
        found = true;
      }
      if (nx == x && ny == y) continue;
      m_moved.push_back({&prism, c, x, y});
      x = nx, y = ny;
    }
  }

  std::vector<Moved> m_moved;
};

/// What the steps of the model building share.
struct BuildState {
  CKvGeoInfoBase& info;
  CKvProgressWnd* progress;
  int n;                                        ///< the number of strata
  std::vector<std::vector<NestedBody>> nested;  ///< per stratum, its nested pieces from the union
  std::vector<std::pair<int, int>> unresolved;  ///< (inner stratum, outer stratum) whose difference failed
  std::vector<std::vector<tagGeoTri*>> apart;   ///< per stratum, nested pieces kept as own solids
  CString report;                               ///< the closing message
};

/// The lists of a stratum's prisms that the union turns into body triangles.
enum PrismList { kMainList, kSubList, kInSubList };

/// The union: every stratum's prisms become body triangles, `unionOf(stratum, list)` uniting one of its
/// lists as it stands; nested pieces go to `build.nested`.
template <class UnionOf>
void UniteStrata(BuildState& build, UnionOf&& unionOf) {
  // The union of `prisms` as the main (or sub) prisms of `stratum` would give it, the stratum's own lists
  // and bodies left as they were.
  const auto unite = [&](CKvGeoDiCeng* stratum, std::vector<CKvGeoPrism*> prisms, bool sub) {
    std::vector<tagGeoTri*> body;
    std::vector<CKvGeoPrism*>& list = sub ? stratum->m_vecSubPrism : stratum->m_vecPrism;
    std::vector<tagGeoTri*>& united = sub ? stratum->m_vecSubDCBody : stratum->m_vecDCBody;
    list.swap(prisms);
    united.swap(body);
    unionOf(stratum, sub ? kSubList : kMainList);
    list.swap(prisms);
    united.swap(body);
    return body;
  };

  for (int i = 0; i < build.n; ++i) {
    CKvGeoDiCeng* stratum = build.info.m_vecDiCeng[static_cast<size_t>(i)];
    if (build.progress != nullptr) build.progress->StepIt();
    if (stratum == nullptr) continue;
    std::vector<std::vector<CKvGeoPrism*>> depths = PiecesByNestingDepth(stratum, build.info.m_bSubLayerBody != 0);
    if (depths.size() == 1) {
      unionOf(stratum, kMainList);
      if (build.info.m_bSubLayerBody != 0) {
        unionOf(stratum, kSubList);
        unionOf(stratum, kInSubList);
      }
      continue;
    }
    const std::vector<tagGeoTri*> outermost = unite(stratum, depths[0], false);
    stratum->m_vecDCBody.insert(stratum->m_vecDCBody.end(), outermost.begin(), outermost.end());
    unionOf(stratum, kSubList);
    for (size_t d = 1; d < depths.size(); ++d) {
      if (depths[d].empty()) continue;
      NestedBody piece;
      const std::vector<CKvGeoPrism*> inside = SubPiecesInside(stratum, depths[d], piece);
      piece.body = unite(stratum, depths[d], false);
      if (!inside.empty()) piece.inner = unite(stratum, inside, true);
      build.nested[static_cast<size_t>(i)].push_back(std::move(piece));
    }
  }
}

/// Cuts the strata apart: every stratum loses its sub layers' bodies (or, without merged sub layers, a main
/// layer loses those of its sub layers when `boolean` is set) and gains its nested pieces.
void CutStrataApart(BuildState& build, int boolean) {
  CKvGeoInfoBase& info = build.info;
  CKvProgressWnd* const progress = build.progress;
  const int n = build.n;
  std::vector<std::vector<NestedBody>>& nested = build.nested;
  std::vector<std::pair<int, int>>& unresolved = build.unresolved;
  std::vector<std::vector<tagGeoTri*>>& apart = build.apart;
  CString& report = build.report;
  info.DiCengBianHao(0);
  // The booleans of every stratum run before any body is handed over, so a sub layer listed before its
  // main layer is still there to be cut out. Where a difference fails, the two bodies would cover the same
  // ground: the stratum cut out keeps only what lies outside the other (or no solid when that fails too),
  // and the user is told which strata.
  for (int i = 0; i < n; ++i) {
    CKvGeoDiCeng* stratum = info.m_vecDiCeng[static_cast<size_t>(i)];
    if (stratum == nullptr) continue;
    if (progress != nullptr) {
      progress->StepIt();
      progress->SetText("地层%d-%d-%d...", stratum->m_nSaveZCBH, stratum->m_nSaveYCBH, stratum->m_nSaveCYCBH);
    }
    std::vector<NestedBody>& pieces = nested[static_cast<size_t>(i)];
    if (stratum->m_vecDCBody.empty() && pieces.empty()) {
      // Nothing to hand over; sub bodies left from the union would only be saved stale.
      stratum->ClearSubDCBody();
      stratum->ClearInSubDCBody();
      continue;
    }

    if (info.m_bSubLayerBody != 0) {
      // A boolean with an empty second body would only rebuild the main body as it is, at the cost of a
      // full solid boolean per stratum: it is left out.
      int cut = 1;
      if (!stratum->m_vecDCBody.empty() && !stratum->m_vecSubDCBody.empty())
        cut = info.ZhuSubYa(stratum->m_vecDCBody, stratum->m_vecSubDCBody);
      if (cut == 0) stratum->ClearDCBody();  // every piece lies inside an inner one
      if (cut < 0) {
        // The main body still holds the inner strata's pieces (and its own pieces nested in them, so the
        // union below is not wanted): the inner strata give way.
        ++info.m_nFailedBooleans;
        bool named = false;
        for (const CKvGeoPrism* prism : stratum->m_vecSubPrism) {
          const std::pair<int, int> pair(prism->m_nDiCengIndex, i);
          if (prism->m_nDiCengIndex < 0 || prism->m_nDiCengIndex >= n || prism->m_nDiCengIndex == i) continue;
          named = true;
          if (std::find(unresolved.begin(), unresolved.end(), pair) == unresolved.end()) unresolved.push_back(pair);
        }
        if (!named) {
          // No inner stratum to give way: the failure is still said.
          CString line;
          line.Format("地层%d-%d-%d减去内部地层的布尔运算失败\n", stratum->m_nSaveZCBH, stratum->m_nSaveYCBH,
                      stratum->m_nSaveCYCBH);
          report += line;
        }
      } else {
        // The nested pieces, each less the sub pieces inside it (where that fails, the piece stays whole and
        // the strata inside give way to it as below), join the body.
        std::vector<std::vector<tagGeoTri*>*> joining;
        for (NestedBody& piece : pieces) {
          const int inner = piece.inner.empty() ? 1 : info.ZhuSubYa(piece.body, piece.inner);
          if (inner == 0) FreeBody(piece.body);  // wholly taken by the strata inside it
          if (inner < 0) {
            ++info.m_nFailedBooleans;
            for (const int j : piece.innerStrata) {
              const std::pair<int, int> pair(j, i);
              if (j >= 0 && j < n && j != i &&
                  std::find(unresolved.begin(), unresolved.end(), pair) == unresolved.end())
                unresolved.push_back(pair);
            }
          }
          joining.push_back(&piece.body);
        }
        joining.push_back(&stratum->m_vecInSubDCBody);
        for (std::vector<tagGeoTri*>* body : joining) {
          if (body->empty()) continue;
          if (stratum->m_vecDCBody.empty()) {
            stratum->m_vecDCBody.swap(*body);
          } else if (info.ZhuPlusZhu(stratum->m_vecDCBody, *body) != 1) {
            // The nested pieces lie where the difference took the inner pieces out: as a solid of their
            // own they touch the rest of the stratum without covering anything twice.
            ++info.m_nFailedBooleans;
            std::vector<tagGeoTri*>& own = apart[static_cast<size_t>(i)];
            own.insert(own.end(), body->begin(), body->end());
            body->clear();
            CString line;
            line.Format("地层%d-%d-%d合并嵌套部分的布尔运算失败,嵌套部分单独生成实体\n", stratum->m_nSaveZCBH,
                        stratum->m_nSaveYCBH, stratum->m_nSaveCYCBH);
            report += line;
          }
        }
      }
      for (NestedBody& piece : pieces) {
        FreeBody(piece.body);
        FreeBody(piece.inner);
      }
      pieces.clear();
      stratum->ClearSubDCBody();
      stratum->ClearInSubDCBody();
    } else if (stratum->IsMainLyer() && boolean != 0) {
      for (int j = 0; j < n; ++j) {
        CKvGeoDiCeng* other = info.m_vecDiCeng[static_cast<size_t>(j)];
        if (j == i || other == nullptr || other->IsMainLyer() || other->m_nZCBH != stratum->m_nZCBH) continue;
        if (progress != nullptr)
          progress->SetText("地层%d减地层%d-%d-%d", stratum->m_nSaveZCBH, other->m_nSaveZCBH, other->m_nSaveYCBH,
                            other->m_nSaveCYCBH);
        if (other->m_vecDCBody.empty() || stratum->m_vecDCBody.empty()) continue;
        const int cut = info.ZhuSubYa(stratum->m_vecDCBody, other->m_vecDCBody);
        if (cut == 0) stratum->ClearDCBody();  // the main layer lies wholly inside the sub layer
        if (cut < 0) {
          ++info.m_nFailedBooleans;
          unresolved.push_back({j, i});
        }
      }
    }
  }
}

/// Settles the differences that failed: the inner stratum keeps only what the outer one leaves.
void ResolveFailedCuts(BuildState& build) {
  CKvGeoInfoBase& info = build.info;
  const std::vector<std::pair<int, int>>& unresolved = build.unresolved;
  const std::vector<std::vector<tagGeoTri*>>& apart = build.apart;
  CString& report = build.report;
  // A failed difference of an outer body O minus an inner body I leaves O whole: I := I minus O keeps the
  // inner stratum only where O does not reach; when that fails as well, I gets no solid.
  for (const std::pair<int, int>& pair : unresolved) {
    CKvGeoDiCeng* inner = info.m_vecDiCeng[static_cast<size_t>(pair.first)];
    const CKvGeoDiCeng* outer = info.m_vecDiCeng[static_cast<size_t>(pair.second)];
    if (inner == nullptr || outer == nullptr) continue;
    CString line;
    line.Format("地层%d-%d-%d减地层%d-%d-%d的布尔运算失败,", outer->m_nSaveZCBH, outer->m_nSaveYCBH,
                outer->m_nSaveCYCBH, inner->m_nSaveZCBH, inner->m_nSaveYCBH, inner->m_nSaveCYCBH);
    report += line;
    if (outer->m_vecDCBody.empty()) {
      // The outer stratum has given way itself (a failed difference of its own): the inner one stays.
      line.Format("两者重叠部分计入地层%d-%d-%d\n", inner->m_nSaveZCBH, inner->m_nSaveYCBH, inner->m_nSaveCYCBH);
      report += line;
      continue;
    }
    int cut = inner->m_vecDCBody.empty() ? 0 : info.ZhuSubYa(inner->m_vecDCBody, outer->m_vecDCBody);
    // Nested pieces of the outer stratum kept as a solid of their own are taken out as well.
    const std::vector<tagGeoTri*>& outerApart = apart[static_cast<size_t>(pair.second)];
    if (cut > 0 && !outerApart.empty()) cut = info.ZhuSubYa(inner->m_vecDCBody, outerApart);
    if (cut >= 0) {
      if (cut == 0) inner->ClearDCBody();  // wholly inside the outer body
      line.Format("两者重叠部分计入地层%d-%d-%d\n", outer->m_nSaveZCBH, outer->m_nSaveYCBH, outer->m_nSaveCYCBH);
    } else {
      ++info.m_nFailedBooleans;
      inner->ClearDCBody();
      line.Format("地层%d-%d-%d未生成实体\n", inner->m_nSaveZCBH, inner->m_nSaveYCBH, inner->m_nSaveCYCBH);
    }
    report += line;
  }
}

/// Shapes the finished bodies of all strata to their interpolated surfaces.
void ShapeToSurfaces(BuildState& build, int density) {
  CKvGeoInfoBase& info = build.info;
  std::vector<building_detail::StratumBody> bodies;
  for (int i = 0; i < build.n; ++i) {
    CKvGeoDiCeng* stratum = info.m_vecDiCeng[static_cast<size_t>(i)];
    if (stratum == nullptr) continue;
    bodies.push_back({i, &stratum->m_vecDCBody});
    bodies.push_back({i, &build.apart[static_cast<size_t>(i)]});
  }
  building_detail::ShapeBodiesToSurfaces(bodies, info.m_vecZuanKong, density, info.m_nChaZhiMethod);
}

/// Hands each stratum's bodies over to `model` as stratum solids and frees them.
void HandOverSolids(BuildState& build, CStratomillData* model) {
  CKvGeoInfoBase& info = build.info;
  // Hand-over: each stratum's body triangles in order become one stratum solid (and nested pieces that
  // could not be merged a second one).
  for (int i = 0; i < build.n; ++i) {
    CKvGeoDiCeng* stratum = info.m_vecDiCeng[static_cast<size_t>(i)];
    if (stratum == nullptr) continue;
    for (std::vector<tagGeoTri*>* body : {&stratum->m_vecDCBody, &build.apart[static_cast<size_t>(i)]}) {
      if (body->empty()) continue;
      std::vector<CGjTri3D*> tris;
      tris.reserve(body->size());
      for (const tagGeoTri* t : *body) {
        if (t == nullptr) continue;
        CGjTri3D* tri = model->AddTri(CDPoint(t->x[0], t->y[0], t->z[0]), CDPoint(t->x[1], t->y[1], t->z[1]),
                                      CDPoint(t->x[2], t->y[2], t->z[2]), &info);
        if (tri != nullptr) tris.push_back(tri);
      }
      CGjDiCeng3D* solid = model->AddDiCeng3D(tris);
      if (solid != nullptr) {
        solid->m_bTwoSide = 0;
        solid->m_nDiCengIndex = i;
        for (int c = 0; c < 3; ++c) solid->m_fColor[c] = stratum->m_fColor[c];
        solid->m_pDiCeng = stratum;
      }
    }
    stratum->ClearDCBody();
    for (tagGeoTri* t : build.apart[static_cast<size_t>(i)]) delete t;
  }
}

}  // namespace

const char* const CKvGeoInfoBase::kChaZhiDensityTooLarge = "生成失败,插值密度%d大于上限%d!";

int CKvGeoInfoBase::Form3DModel(CStratomillData* model, int surface, int boolean, int density, CWnd* parent) {
  if (model == nullptr) {
    AfxMessageBox("模型数据为空!", MB_OK);
    return 0;
  }
  if (m_bLinked == 0) {
    AfxMessageBox("生成失败,未进行剖面连层!", MB_OK);
    return 0;
  }
  // A density the build cannot carry out in bounded memory (from a model file or levelling) is refused
  // before anything is done.
  if (density > kMaxChaZhiDensity) {
    CString text;
    text.Format(kChaZhiDensityTooLarge, density, kMaxChaZhiDensity);
    AfxMessageBox(text, MB_OK);
    return 0;
  }
  m_nFailedSurfaces = 0;
  m_nFailedBooleans = 0;

  const int n = static_cast<int>(m_vecDiCeng.size());
  CKvProgressWnd* progress = nullptr;
  if (parent != nullptr) {
    progress = new CKvProgressWnd;
    progress->Begin(10, parent);
    progress->SetText("正在生成三维模型...");
    progress->SetRange(n + 1);
    progress->SetPos(0);
    progress->SetText("合并地质体单元...");
  }

  // Interpolated surfaces are shaped on the finished bodies of all strata together (after the booleans), so
  // the union gives straight prisms for them; a density of 0 or below is refused by each group's surface as
  // before.
  const bool shapeSurfaces = surface != 0 && density > 0;
  const int unionMethod = shapeSurfaces ? 0 : surface;

  // The union of one of a stratum's lists as it stands.
  const auto unionOf = [&](CKvGeoDiCeng* stratum, PrismList list) {
    if (list == kMainList)
      UnionPrisms(stratum, unionMethod, density);
    else if (list == kSubList)
      UnionSubPrisms(stratum, unionMethod, density);
    else
      UnionInSubPrisms(stratum, unionMethod, density);
  };

  // Union: every stratum's prisms become body triangles. With the sub layers merged, a stratum whose
  // pieces nest inside pieces of other strata is united depth by depth: the body holds the outermost
  // pieces, from which every sub piece is cut; each deeper set of pieces loses only the sub pieces inside
  // it and then joins the body. (The in-sub pieces, the stratum's pieces two levels down, are among them;
  // merging them whole would count the ground of whatever lies inside them twice, and pieces further
  // down would be lost.)
  BuildState build{*this, progress, n, std::vector<std::vector<NestedBody>>(static_cast<size_t>(n)), {},
                   std::vector<std::vector<tagGeoTri*>>(static_cast<size_t>(n)), CString()};
  // The corners as linking made them, for this build; the straight unions of all the lists share the index
  // of the project's prisms.
  const LinkedCorners linked(*this);
  const building_detail::StraightUnionScope sharedPrisms;
  UniteStrata(build, unionOf);

  if (progress != nullptr) {
    progress->SetRange(n + 1);
    progress->SetPos(0);
    if (boolean != 0) progress->SetText("地层布尔运算...");
  }

  CutStrataApart(build, boolean);
  ResolveFailedCuts(build);
  if (shapeSurfaces) ShapeToSurfaces(build, density);
  HandOverSolids(build, model);
  DiCengBianHao(1);
  if (!build.report.IsEmpty()) {
    build.report.TrimRight('\n');
    AfxMessageBox(build.report, MB_OK);
  }

  delete progress;
  return 1;
}

int CKvGeoInfoBase::Generate3DModel(CStratomillData* model, int surface, int boolean, int density, CWnd* parent,
                                    int /*unused*/) {
  const int linked = FormPrismLianCeng(parent, 1);
  const int formed = Form3DModel(model, surface, boolean, density, parent);
  return linked & formed;
}
