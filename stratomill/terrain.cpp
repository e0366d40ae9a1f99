// The project's terrain: terrain points read from a point file or from the polylines of a DXF drawing, the
// terrain model triangulated from them, and the overlay of the terrain on the strata of a built model.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "boreframe/data/survey_import.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "meshwork/delaunay.h"
#include "meshwork/mesh_data.h"
#include "meshwork/triangle.h"
#include "platform/core/input_limits.h"
#include "platform/core/large_pages.h"
#include "platform/core/point_hash.h"
#include "platform/ui/cursor.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/components/undo_container.h"
#include "scenecore/meshing/plan_coverage.h"
#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/view/progress_wnd.h"
#include "scenecore/view/viewport.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "widgetry/chang.h"
#include "widgetry/dxf_model.h"
#include "widgetry/geo_vertex.h"
#include "widgetry/planar_functions.h"

namespace {

/// An array that grows to one entry per terrain point or triangle: from a megabyte up it lives on large
/// pages, so that a terrain of millions of points does not pay a page fault per small page it fills.
template <class T>
using TerrainVector = std::vector<T, platform::LargePageAllocator<T>>;

/// Points read for the terrain, in read order, with the box of all of them. Their number is known only
/// once the file is read: they go into blocks, each filled before the next is made, from 1024 points up
/// to a large page of them. One array grown by doubling would copy them again at every growth, and touch
/// up to four times their size in fresh pages.
struct TerrainRead {
  static constexpr size_t kFirstBlock = 1024;
  static constexpr size_t kLargestBlock = platform::kLargePageBytes / sizeof(CDPoint);

  std::vector<TerrainVector<CDPoint>> blocks;
  size_t count = 0;  ///< points read
  double minX = 1e30, minY = 1e30, minZ = 1e30;
  double maxX = -1e30, maxY = -1e30, maxZ = -1e30;

  void Add(double x, double y, double z) {
    if (blocks.empty() || blocks.back().size() == blocks.back().capacity()) {
      const size_t size = blocks.empty() ? kFirstBlock : std::min(2 * blocks.back().capacity(), kLargestBlock);
      blocks.emplace_back();
      blocks.back().reserve(size);
    }
    blocks.back().emplace_back(x, y, z);
    ++count;
    if (x < minX) minX = x;
    if (y < minY) minY = y;
    if (z < minZ) minZ = z;
    if (x > maxX) maxX = x;
    if (y > maxY) maxY = y;
    if (z > maxZ) maxZ = z;
  }
};

/// The terrain points kept so far, filed in a hashed plan grid, for dropping the points that lie closer
/// than kTerrainMergeDistance in plan to a kept one. A query looks at the one to four cells its tolerance
/// square reaches instead of every kept point; the distance test itself is the plain one (widgetry's
/// get_dist), so a point is kept exactly when no kept point lies within the merge distance of it.
class PlanDuplicates {
 public:
  /// Side of a grid cell: well above the merge distance, so that a query mostly looks at one cell, and far
  /// below the spacing of survey points, so that a cell mostly holds one.
  static constexpr double kCellSize = 2e-4;

  /// \param[in] expected the number of points that will be offered (sizes the grid once)
  explicit PlanDuplicates(size_t expected) { m_kept.Reserve(expected); }

  /// Whether (x, y) is kept: true when no kept point lies closer than kTerrainMergeDistance in plan, and
  /// the point is then kept. A point with a coordinate that is not finite is within no distance of another
  /// point: it is kept and never found.
  bool Keep(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return true;
    // The cells reached by twice the distance: the margin covers the rounding of the cell numbers.
    const double reach = 2.0 * CAppGeoInfo::kTerrainMergeDistance;
    bool near = false;
    m_kept.ForEachInCells(m_kept.CellNumber(x - reach), m_kept.CellNumber(x + reach), m_kept.CellNumber(y - reach),
                          m_kept.CellNumber(y + reach), 0, 0, [&](uint32_t, const Plan& q) {
                            near = near || widgetry::get_dist(x, y, q.x, q.y) < CAppGeoInfo::kTerrainMergeDistance;
                          });
    if (near) return false;
    m_kept.Add(x, y, 0.0, Plan{x, y});
    return true;
  }

 private:
  /// A kept point's plan position.
  struct Plan {
    double x, y;
  };
  platform::PointHash<Plan> m_kept{kCellSize};
};

/// The points read, in read order, without those that lie closer than kTerrainMergeDistance in plan to an
/// earlier one (the first read wins, as the terrain model keeps them). The read blocks are given back as
/// they are taken.
TerrainVector<CDPoint> TakeDistinct(TerrainRead& read) {
  PlanDuplicates duplicates(read.count);
  TerrainVector<CDPoint> kept;
  kept.reserve(read.count);
  for (TerrainVector<CDPoint>& block : read.blocks) {
    for (const CDPoint& p : block)
      if (duplicates.Keep(p.x, p.y)) kept.push_back(p);
    TerrainVector<CDPoint>().swap(block);
  }
  read.blocks.clear();
  read.count = 0;
  return kept;
}

/// Whether the points spread over an area in plan: false when every one lies within
/// kTerrainMergeDistance of the line through the first point and the point farthest from it. Such points
/// (all on one survey line, say) give a triangulation without a triangle: no terrain surface.
bool SpreadOverAnArea(const TerrainVector<CDPoint>& points) {
  if (points.size() < 3) return false;
  const CDPoint& a = points[0];
  size_t far = 0;
  double farthest = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    const double d = std::hypot(points[i].x - a.x, points[i].y - a.y);
    if (d > farthest) farthest = d, far = i;
  }
  if (!(farthest >= CAppGeoInfo::kTerrainMergeDistance)) return false;
  const double dx = points[far].x - a.x, dy = points[far].y - a.y;
  for (const CDPoint& p : points) {
    // Distance of p from the line, from the cross product over the line's length.
    const double across = std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / farthest;
    if (across >= CAppGeoInfo::kTerrainMergeDistance) return true;
  }
  return false;
}

/// One line of the stream without its line end; false at the end of the stream with nothing read.
bool ReadLine(FILE* fp, std::string& line) {
  line.clear();
  char buf[4096];
  bool any = false;
  while (std::fgets(buf, sizeof buf, fp) != nullptr) {
    any = true;
    line += buf;
    if (!line.empty() && line.back() == '\n') break;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return any;
}

/// Whether the line holds nothing but blanks.
bool IsBlank(const std::string& line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

/// True for a coordinate a survey can hold: finite and within the survey import's limit. A larger value is
/// no position on a site, and the triangulator cannot work in its round-off.
bool IsSurveyCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= kSurveyValueLimit; }

/// What a line of a terrain point file holds.
enum class PointLine { kPoint, kNoPoint, kBadValue };

/// Reads "x,y,z" from the line (blanks around the commas allowed, text after the third number ignored):
/// kNoPoint when the line does not start with three numbers, kBadValue when one of them is no survey
/// coordinate (not finite, or beyond kSurveyValueLimit).
PointLine ScanPoint(const std::string& line, double& x, double& y, double& z) {
  x = y = z = 0.0;
  if (std::sscanf(line.c_str(), "%lf ,%lf ,%lf", &x, &y, &z) != 3) return PointLine::kNoPoint;
  return IsSurveyCoordinate(x) && IsSurveyCoordinate(y) && IsSurveyCoordinate(z) ? PointLine::kPoint
                                                                                 : PointLine::kBadValue;
}

/// The cap of one stratum: the space between its ground-surface top and the terrain wherever the terrain
/// lies above the top, as one closed shell of outward triangles. The plan is cut into the pieces where
/// one top triangle and one terrain triangle overlap (both surfaces are planes there); each piece is cut
/// again where the terrain passes through the top and keeps its part below the terrain. The kept pieces
/// give the terrain faces (up) and the top faces (down), and their outline gives the walls. Every corner
/// is made once, from the triangles' own corners and edges, so that neighbouring pieces share their
/// corners exactly and the shell closes; a terrain dipping under the top gives no inverted faces there.
class CapBuilder {
 public:
  /// A point this close to a top edge's line in plan counts as on it, and a terrain this close to the top
  /// in height as on it: far above round-off, far below a slice a solid could keep (its booleans drop
  /// faces thinner than a hundredth of a millimetre).
  static constexpr double kOn = 1e-4;

  CapBuilder(const std::vector<CKvTri3d>& top, const std::vector<CKvTri3d>& terrain) {
    for (const CKvTri3d& t : top) AddTriangle(t, m_topPts, m_topIndex, m_topTris);
    for (const CKvTri3d& t : terrain) AddTriangle(t, m_terPts, m_terIndex, m_terTris);
  }

  /// The cap's triangles, outward; empty where the terrain lies nowhere above the top.
  std::vector<CKvTri3d> Build() {
    std::vector<Box> terBoxes;
    for (const Tri& r : m_terTris) terBoxes.push_back(BoxOf(r, m_terPts));
    for (size_t ti = 0; ti < m_topTris.size(); ++ti) {
      const Tri& t = m_topTris[ti];
      const Box tb = BoxOf(t, m_topPts);
      for (size_t ri = 0; ri < m_terTris.size(); ++ri)
        if (tb.Overlaps(terBoxes[ri])) Piece(t, m_terTris[ri]);
    }
    std::vector<CKvTri3d> out;
    std::set<std::pair<int, int>> edges;
    for (const auto& f : m_faces)
      for (int k = 0; k < 3; ++k) edges.insert({f[k], f[(k + 1) % 3]});
    for (const auto& f : m_faces) {
      out.emplace_back(Ter(f[0]), Ter(f[1]), Ter(f[2]));
      out.emplace_back(Top(f[0]), Top(f[2]), Top(f[1]));
    }
    // Walls along the outline of the kept pieces, from the top up to the terrain; none where they meet.
    for (const auto& f : m_faces)
      for (int k = 0; k < 3; ++k) {
        const int u = f[k], v = f[(k + 1) % 3];
        if (edges.count({v, u}) != 0) continue;
        if (m_verts[v].d > 0.0) out.emplace_back(Top(u), Top(v), Ter(v));
        if (m_verts[u].d > 0.0) out.emplace_back(Top(u), Ter(v), Ter(u));
      }
    return out;
  }

 private:
  struct Pt {
    double x, y, z;
  };
  using Tri = std::array<int, 3>;  // counter-clockwise in plan
  struct Box {
    double x0, y0, x1, y1;
    bool Overlaps(const Box& o) const {
      return x0 <= o.x1 + kOn && o.x0 <= x1 + kOn && y0 <= o.y1 + kOn && o.y0 <= y1 + kOn;
    }
  };
  /// A corner of the pieces, with the heights of the top and the terrain there and their difference.
  struct Vertex {
    double x = 0.0, y = 0.0, zTop = 0.0, zTer = 0.0, d = 0.0;
    bool hasTop = false, hasTer = false, hasD = false;
  };
  /// What makes a corner: a terrain point, a top point, a terrain edge crossing a top edge, or the terrain
  /// passing through the top on the edge between two corners.
  enum Kind { kTerPoint, kTopPoint, kCrossing, kOnTop };
  using Key = std::array<long long, 4>;
  /// The line a piece's edge lies on: a terrain edge or a top edge, each as its two points (lower first).
  struct Line {
    bool top;
    int a, b;
  };
  struct PolyVertex {
    int id;
    Line line;  // of the edge to the next corner
  };

  static void AddTriangle(const CKvTri3d& t, std::vector<Pt>& pts, std::map<std::pair<double, double>, int>& index,
                          std::vector<Tri>& tris) {
    Tri tri;
    for (int k = 0; k < 3; ++k) {
      const auto key = std::make_pair(t.m_pts[k].x, t.m_pts[k].y);
      auto it = index.find(key);
      if (it == index.end()) {
        it = index.emplace(key, static_cast<int>(pts.size())).first;
        pts.push_back({t.m_pts[k].x, t.m_pts[k].y, t.m_pts[k].z});
      }
      tri[k] = it->second;
    }
    if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) return;
    const double area = Cross(pts[tri[0]], pts[tri[1]], pts[tri[2]]);
    if (area == 0.0) return;
    if (area < 0.0) std::swap(tri[1], tri[2]);
    tris.push_back(tri);
  }
  static double Cross(const Pt& a, const Pt& b, const Pt& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  }
  static Box BoxOf(const Tri& t, const std::vector<Pt>& pts) {
    Box b{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int i : t) {
      b.x0 = std::min(b.x0, pts[i].x);
      b.y0 = std::min(b.y0, pts[i].y);
      b.x1 = std::max(b.x1, pts[i].x);
      b.y1 = std::max(b.y1, pts[i].y);
    }
    return b;
  }
  static Line LineOf(bool top, int a, int b) { return a < b ? Line{top, a, b} : Line{top, b, a}; }

  TriMesh::CKvPoint3d Top(int id) const { return {m_verts[id].x, m_verts[id].y, m_verts[id].zTop}; }
  TriMesh::CKvPoint3d Ter(int id) const { return {m_verts[id].x, m_verts[id].y, m_verts[id].zTer}; }

  /// The corner of `key`, made by `make` the first time it is asked for.
  template <typename Make>
  int Corner(const Key& key, Make make) {
    const auto it = m_ids.find(key);
    if (it != m_ids.end()) return it->second;
    const int id = static_cast<int>(m_verts.size());
    m_verts.push_back(make());
    m_ids.emplace(key, id);
    return id;
  }
  int TerPoint(int i) {
    return Corner({kTerPoint, i, 0, 0}, [&] {
      Vertex v;
      v.x = m_terPts[i].x;
      v.y = m_terPts[i].y;
      v.zTer = m_terPts[i].z;
      v.hasTer = true;
      return v;
    });
  }
  int TopPoint(int j) {
    return Corner({kTopPoint, j, 0, 0}, [&] {
      Vertex v;
      v.x = m_topPts[j].x;
      v.y = m_topPts[j].y;
      v.zTop = m_topPts[j].z;
      v.hasTop = true;
      return v;
    });
  }
  /// Where the piece edge on `line` crosses the top edge `edge` (a top line of the same top triangle meets
  /// it at their shared point).
  int Crossing(const Line& line, const Line& edge) {
    if (line.top) return TopPoint(line.a == edge.a || line.a == edge.b ? line.a : line.b);
    const long long edgeKey = static_cast<long long>(edge.a) * static_cast<long long>(m_topPts.size()) + edge.b;
    return Corner({kCrossing, line.a, line.b, edgeKey}, [&] {
      const Pt &a = m_terPts[line.a], &b = m_terPts[line.b], &c = m_topPts[edge.a], &d = m_topPts[edge.b];
      const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
      double t = den != 0.0 ? ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den : 0.0;
      double s = den != 0.0 ? ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den : 0.0;
      t = std::min(1.0, std::max(0.0, t));
      s = std::min(1.0, std::max(0.0, s));
      Vertex v;
      v.x = a.x + t * (b.x - a.x);
      v.y = a.y + t * (b.y - a.y);
      v.zTer = a.z + t * (b.z - a.z);
      v.zTop = c.z + s * (d.z - c.z);
      v.hasTer = v.hasTop = true;
      return v;
    });
  }
  /// Side of the corner against the directed top edge c->d: 1 left, -1 right, 0 on its line.
  int Side(int id, int c, int d) const {
    const Line edge = LineOf(true, c, d);
    const Pt &p = m_topPts[edge.a], &q = m_topPts[edge.b];
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    const double dist = ((q.x - p.x) * (m_verts[id].y - p.y) - (q.y - p.y) * (m_verts[id].x - p.x)) / len;
    if (std::fabs(dist) <= kOn) return 0;
    const int side = dist > 0.0 ? 1 : -1;
    return edge.a == c ? side : -side;
  }
  /// Heights of both surfaces at the corner (from the piece's planes where it is not one of their points)
  /// and the terrain's height over the top, snapped to 0 where they meet.
  void Heights(int id, const Tri& top, const Tri& ter) {
    Vertex& v = m_verts[id];
    auto plane = [&](const Tri& t, const std::vector<Pt>& pts) {
      const Pt &a = pts[t[0]], &b = pts[t[1]], &c = pts[t[2]];
      const Pt p{v.x, v.y, 0.0};
      const double area = Cross(a, b, c);
      return (Cross(p, b, c) * a.z + Cross(a, p, c) * b.z + Cross(a, b, p) * c.z) / area;
    };
    if (!v.hasTop) {
      v.zTop = plane(top, m_topPts);
      v.hasTop = true;
    }
    if (!v.hasTer) {
      v.zTer = plane(ter, m_terPts);
      v.hasTer = true;
    }
    if (!v.hasD) {
      v.d = v.zTer - v.zTop;
      if (std::fabs(v.d) <= kOn) {
        v.d = 0.0;
        v.zTer = v.zTop;
      }
      v.hasD = true;
    }
  }
  /// Where the terrain passes through the top between the corners u and v (of opposite signs).
  int OnTop(int u, int v) {
    const int a = std::min(u, v), b = std::max(u, v);
    return Corner({kOnTop, a, b, 0}, [&] {
      const Vertex &p = m_verts[a], &q = m_verts[b];
      const double t = p.d / (p.d - q.d);
      Vertex w;
      w.x = p.x + t * (q.x - p.x);
      w.y = p.y + t * (q.y - p.y);
      w.zTop = w.zTer = p.zTop + t * (q.zTop - p.zTop);
      w.hasTop = w.hasTer = w.hasD = true;
      return w;
    });
  }

  /// The piece where the top triangle and the terrain triangle overlap, cut where the terrain passes
  /// through the top: its part under the terrain is added to the faces.
  void Piece(const Tri& top, const Tri& ter) {
    std::vector<PolyVertex> poly;
    for (int k = 0; k < 3; ++k) poly.push_back({TerPoint(ter[k]), LineOf(false, ter[k], ter[(k + 1) % 3])});
    for (int k = 0; k < 3 && poly.size() >= 3; ++k) {
      const int c = top[k], d = top[(k + 1) % 3];
      const Line edge = LineOf(true, c, d);
      std::vector<PolyVertex> out;
      std::vector<bool> onEdge;
      const size_t n = poly.size();
      for (size_t i = 0; i < n; ++i) {
        const PolyVertex& p = poly[i];
        const PolyVertex& q = poly[(i + 1) % n];
        const int sp = Side(p.id, c, d), sq = Side(q.id, c, d);
        if (sp >= 0) {
          out.push_back(p);
          onEdge.push_back(sp == 0);
        }
        if (sp * sq < 0) {
          out.push_back({Crossing(p.line, edge), sp > 0 ? edge : p.line});
          onEdge.push_back(true);
        }
      }
      // An edge between two corners on the top edge's line lies on it.
      for (size_t i = 0; i < out.size(); ++i)
        if (onEdge[i] && onEdge[(i + 1) % out.size()]) out[i].line = edge;
      poly.clear();
      for (size_t i = 0; i < out.size(); ++i)
        if (out[i].id != out[(i + 1) % out.size()].id) poly.push_back(out[i]);
    }
    if (poly.size() < 3) return;

    std::vector<int> kept;
    for (const PolyVertex& p : poly) Heights(p.id, top, ter);
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      const int u = poly[i].id, v = poly[(i + 1) % n].id;
      const double du = m_verts[u].d, dv = m_verts[v].d;
      if (du >= 0.0) kept.push_back(u);
      if ((du > 0.0 && dv < 0.0) || (du < 0.0 && dv > 0.0)) kept.push_back(OnTop(u, v));
    }
    std::vector<int> ring;
    for (size_t i = 0; i < kept.size(); ++i)
      if (kept[i] != kept[(i + 1) % kept.size()]) ring.push_back(kept[i]);
    // Ears of the convex ring, each at a corner that turns (corners on a straight run stay in the faces).
    while (ring.size() >= 3) {
      bool cut = false;
      for (size_t i = 0; i < ring.size() && !cut; ++i) {
        const int a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i], c = ring[(i + 1) % ring.size()];
        const Pt pa{m_verts[a].x, m_verts[a].y, 0.0}, pb{m_verts[b].x, m_verts[b].y, 0.0},
            pc{m_verts[c].x, m_verts[c].y, 0.0};
        if (Cross(pa, pb, pc) <= 0.0) continue;
        m_faces.push_back({a, b, c});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        cut = true;
      }
      if (!cut) break;  // what is left has no area
    }
  }

  std::vector<Pt> m_topPts, m_terPts;
  std::map<std::pair<double, double>, int> m_topIndex, m_terIndex;
  std::vector<Tri> m_topTris, m_terTris;
  std::vector<Vertex> m_verts;
  std::map<Key, int> m_ids;
  std::vector<Tri> m_faces;  // counter-clockwise in plan, corner ids
};

/// Whether the terrain's box and the model's box overlap in plan (within the boxes' own tolerance) and the
/// terrain does not lie wholly below the model. A terrain wholly above the model's ground (a fill, collars
/// surveyed below today's ground) is where a cap is wanted most.
bool TerrainOverModel(const OldType::CKvBox3D& terrain, const OldType::CKvBox3D& model) {
  const double tol = OldType::CKvBox3D::kPointSlack;
  if (model.xmax + tol < terrain.xmin || model.xmin - tol > terrain.xmax) return false;
  if (model.ymax + tol < terrain.ymin || model.ymin - tol > terrain.ymax) return false;
  return terrain.zmax + tol >= model.zmin;
}

/// Whether the triangles enclose a volume: the mean thickness of the shell (its volume over half its
/// surface) exceeds kCapThinness times its plan size (the root of half its surface). A terrain lying
/// on the ground top gives a shell whose faces lie on one another: its volume is round-off only.
bool EnclosesVolume(const std::vector<CKvTri3d>& tris) {
  if (tris.empty()) return false;
  // Volumes are taken from the shell's first corner, so that positions far from the origin lose no digits.
  const TriMesh::CKvPoint3d r = tris.front().m_pts[0];
  double volume = 0.0, area = 0.0;
  for (const CKvTri3d& t : tris) {
    const TriMesh::CKvPoint3d &a = t.m_pts[0], &b = t.m_pts[1], &c = t.m_pts[2];
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2.0;
    volume += ((a.x - r.x) * n[0] + (a.y - r.y) * n[1] + (a.z - r.z) * n[2]) / 6.0;
  }
  const double half = area / 2.0;
  return half > 0.0 && std::fabs(volume) / half > CAppGeoInfo::kCapThinness * std::sqrt(half);
}

/// Sets `refusal` to `withPath` formatted with the file's path when the reader was given one, else to
/// `plain`. \return 0, the readers' refusal
int Refuse(CString& refusal, const char* path, const char* withPath, const char* plain) {
  if (path != nullptr && *path != '\0')
    refusal.Format(withPath, path);
  else
    refusal = plain;
  return 0;
}

/// The plan Delaunay triangulation of terrain points, and whether it is whole.
struct TerrainMesh {
  TerrainCornerTable corners;  ///< three point indexes a triangle, clockwise seen from above
  size_t leftOut = 0;          ///< points that are no triangle's corner
  bool covered = false;        ///< the triangles cover the points' convex hull once
  bool Whole() const { return leftOut == 0 && covered; }
};

/// The plan Delaunay triangulation of `count` points (`at(i)`: point i) by the divide-and-conquer mesher,
/// checked whole: every point a corner, and the triangles' areas adding up to the points' hull (no gap, no
/// overlap). The mesher works on the points relative to the middle of their plan box: its duplicates and
/// its rounding depend on the size of the coordinates, which then is that of the terrain, wherever on the
/// survey it lies. The scattered-point triangulator's insertion is quadratic in the points, which a survey
/// terrain of 1e5 points and more cannot afford. The triangles come clockwise, as the scattered-point
/// triangulator gives them.
template <class PointAt>
TerrainMesh MeshTerrain(size_t count, PointAt at) {
  TerrainMesh mesh;
  if (count < 3 || count > static_cast<size_t>(INT32_MAX)) {
    mesh.leftOut = count;
    return mesh;
  }
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  for (size_t i = 0; i < count; ++i) {
    const CDPoint& p = at(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  const double x0 = minX <= maxX ? minX + (maxX - minX) / 2.0 : 0.0;
  const double y0 = minY <= maxY ? minY + (maxY - minY) / 2.0 : 0.0;
  // The plan positions stay ours: the mesher only reads them, and is given back no pointer to free.
  TerrainVector<double> plan(2 * count);
  for (size_t i = 0; i < count; ++i) {
    plan[2 * i] = at(i).x - x0;
    plan[2 * i + 1] = at(i).y - y0;
  }
  // The readers keep the points kTerrainMergeDistance apart, and a survey's points may cluster far from
  // the others.
  TriangulatePlanExactly(plan.data(), static_cast<int>(count), mesh.corners);
  const PlanCoverage coverage = CheckPlanCoverage(plan.data(), count, mesh.corners.data(), mesh.corners.size());
  mesh.leftOut = coverage.leftOut;
  mesh.covered = coverage.covered;
  return mesh;
}

/// The refusal of points whose triangulation is not whole, with the file's path when the reader was given
/// one. \return 0, the readers' refusal
int RefuseMesh(CString& refusal, const char* path, const TerrainMesh& mesh, bool contours) {
  const bool named = path != nullptr && *path != '\0';
  const int leftOut = static_cast<int>(std::min<size_t>(mesh.leftOut, INT32_MAX));
  if (mesh.leftOut > 0) {
    const char* withPath = contours ? CAppGeoInfo::kContourPointsLeftOutIn : CAppGeoInfo::kTerrainPointsLeftOutIn;
    const char* plain = contours ? CAppGeoInfo::kContourPointsLeftOut : CAppGeoInfo::kTerrainPointsLeftOut;
    if (named)
      refusal.Format(withPath, path, leftOut);
    else
      refusal.Format(plain, leftOut);
  } else {
    const char* withPath = contours ? CAppGeoInfo::kContourHullNotCoveredIn : CAppGeoInfo::kTerrainHullNotCoveredIn;
    const char* plain = contours ? CAppGeoInfo::kContourHullNotCovered : CAppGeoInfo::kTerrainHullNotCovered;
    if (named)
      refusal.Format(withPath, path);
    else
      refusal = plain;
  }
  return 0;
}

}  // namespace

int CAppGeoInfo::LoadTerrainPnt(FILE* fp, const char* path, const std::function<void()>& withNewTerrain) {
  m_strTerrainRefusal.Empty();
  if (fp == nullptr) return 0;
  // The read blocks, the distinct points, the mesher's pools and the other working arrays are given back
  // one after another while the model grows: their runs are kept for the arrays that follow (the mesher's,
  // the corner table, the id index, the tracer's triangles), whose pages are then not faulted in a second
  // time.
  platform::KeptRuns keep;
  CWaitCursor wait;
  CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
  progress->Begin(100, m_pFrame);
  progress->SetPos(100);
  progress->SetText("读取地形文件...");

  // The whole file is read. Blank lines (a blank first line, blank lines between blocks of points, at the
  // end) are skipped wherever they are and are not counted: stopping at the first of them would drop the
  // rest of the file without a word.
  TerrainRead read;
  int skipped = 0;
  std::string line;
  int n = 0;
  int badLine = 0;
  while (ReadLine(fp, line)) {
    ++n;
    if (n == 1 || n % kTerrainTextEvery == 0) progress->SetText("读取地形文件(%d行)", n);
    if (IsBlank(line)) continue;
    double x, y, z;
    const PointLine kind = ScanPoint(line, x, y, z);
    if (kind == PointLine::kBadValue) {
      badLine = n;
      break;
    }
    if (kind == PointLine::kNoPoint) {
      ++skipped;
      continue;
    }
    read.Add(x - m_dX0, y - m_dY0, z);
  }
  progress->End();

  // A file that is refused leaves the terrain points, the terrain model and the skip count as they were.
  // The refusal names the file when its path is known.
  const bool named = path != nullptr && *path != '\0';
  if (badLine > 0) {
    if (named)
      m_strTerrainRefusal.Format(kTerrainBadValueIn, path, badLine);
    else
      m_strTerrainRefusal.Format(kTerrainBadValue, badLine);
    return 0;
  }
  if (read.count < 3) {
    return Refuse(m_strTerrainRefusal, path, kTerrainTooFewPointsIn, kTerrainTooFewPoints);
  }
  // The points are counted, and their spread judged, as the terrain model will keep them: after the
  // points within the merge distance of an earlier one are dropped (the first point wins).
  TerrainVector<CDPoint> points = TakeDistinct(read);
  if (points.size() < 3) {
    return Refuse(m_strTerrainRefusal, path, kTerrainTooFewDistinctIn, kTerrainTooFewDistinct);
  }
  if (!SpreadOverAnArea(points)) {
    return Refuse(m_strTerrainRefusal, path, kTerrainOnALineIn, kTerrainOnALine);
  }
  // The old terrain goes only for a whole new one: every point a corner, the hull covered once.
  TerrainMesh mesh = MeshTerrain(points.size(), [&points](size_t i) -> const CDPoint& { return points[i]; });
  if (!mesh.Whole()) return RefuseMesh(m_strTerrainRefusal, path, mesh, false);
  const double bounds[6] = {read.minX, read.minY, read.minZ, read.maxX, read.maxY, read.maxZ};
  return PutNewTerrain(points, bounds, mesh.corners, skipped, withNewTerrain);
}

int CAppGeoInfo::LoadTerrainDxf(FILE* fp, const char* path, const std::function<void()>& withNewTerrain) {
  m_strTerrainRefusal.Empty();
  if (fp == nullptr) return 0;
  platform::KeptRuns keep;  // as in LoadTerrainPnt
  // The whole stream into memory, then the drawing: a stream that is not DXF changes nothing.
  std::string data;
  char buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) data.append(buf, got);
  DXF dxf;
  DxfReadReport report;
  if (dxf.New_MemDxf() == 0 || dxf.Read_Dxf_Buffer(data.data(), data.size(), m_dX0, m_dY0, &report) == 0) {
    // The drawing reader refuses a coordinate that is not finite or lies beyond what a survey holds, naming
    // its line; other failures leave the caller's "not a readable DXF file".
    if (report.nLine > 0 && report.strError.Find(platform::kBadInputValueReason) >= 0) {
      if (path != nullptr && *path != '\0')
        m_strTerrainRefusal.Format(kContourBadLineIn, path, report.nLine);
      else
        m_strTerrainRefusal.Format(kContourBadLine, report.nLine);
    }
    return 0;
  }
  std::string().swap(data);  // the drawing holds what the text said

  CWaitCursor wait;
  CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
  progress->Begin(100, m_pFrame);
  progress->SetPos(100);
  progress->SetText("读取等高线文件...");

  TerrainRead read;
  int polyline = 0, badPolyline = 0;
  for (const ACAD_ENTITY* entity : dxf.GetEntities()) {
    if (entity == nullptr || entity->GetType() != ACAD_ENTITY_POLYLINE) continue;
    ++polyline;
    const auto* pline = static_cast<const ACAD_POLYLINE*>(entity);
    const std::vector<ACAD_POLYLINE::ACAD_VERTEX>& v = pline->m_aVertex;
    size_t count = v.size();
    // The vertices were reduced by the plan origin: the survey's limit holds for the positions as drawn.
    for (size_t k = 0; k < count; ++k)
      if (!IsSurveyCoordinate(v[k].x + m_dX0) || !IsSurveyCoordinate(v[k].y + m_dY0) ||
          !IsSurveyCoordinate(v[k].z))
        badPolyline = polyline;
    if (badPolyline > 0) break;
    // A last vertex that repeats the first closes the line: it is read once. Any other last vertex is a
    // point of the contour and stays, in open and closed lines alike.
    if (count >= 2 && std::hypot(static_cast<double>(v[count - 1].x) - v[0].x,
                                 static_cast<double>(v[count - 1].y) - v[0].y) < kTerrainMergeDistance)
      --count;
    for (size_t k = 0; k < count; ++k) read.Add(v[k].x, v[k].y, v[k].z);
  }
  progress->End();

  // A drawing that is refused leaves the terrain as it was.
  // The refusal names the file when its path is known.
  const bool named = path != nullptr && *path != '\0';
  if (badPolyline > 0) {
    if (named)
      m_strTerrainRefusal.Format(kContourBadValueIn, path, badPolyline);
    else
      m_strTerrainRefusal.Format(kContourBadValue, badPolyline);
    return 0;
  }
  if (read.count < 3) {
    return Refuse(m_strTerrainRefusal, path, kContourTooFewPointsIn, kContourTooFewPoints);
  }
  TerrainVector<CDPoint> points = TakeDistinct(read);
  if (points.size() < 3) {
    return Refuse(m_strTerrainRefusal, path, kContourTooFewDistinctIn, kContourTooFewDistinct);
  }
  if (!SpreadOverAnArea(points)) {
    return Refuse(m_strTerrainRefusal, path, kContourOnALineIn, kContourOnALine);
  }
  // The old terrain goes only for a whole new one: every point a corner, the hull covered once.
  TerrainMesh mesh = MeshTerrain(points.size(), [&points](size_t i) -> const CDPoint& { return points[i]; });
  if (!mesh.Whole()) return RefuseMesh(m_strTerrainRefusal, path, mesh, true);
  const double bounds[6] = {read.minX, read.minY, read.minZ, read.maxX, read.maxY, read.maxZ};
  return PutNewTerrain(points, bounds, mesh.corners, 0, withNewTerrain);
}

int CAppGeoInfo::FormTerrainModel() {
  platform::KeptRuns keep;  // as in LoadTerrainPnt
  TerrainRead box;
  for (const CDPoint* p : m_vecTerrain) {
    if (p == nullptr) continue;
    if (p->x < box.minX) box.minX = p->x;
    if (p->y < box.minY) box.minY = p->y;
    if (p->z < box.minZ) box.minZ = p->z;
    if (p->x > box.maxX) box.maxX = p->x;
    if (p->y > box.maxY) box.maxY = p->y;
    if (p->z > box.maxZ) box.maxZ = p->z;
  }
  const double bounds[6] = {box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ};
  FormTerrainModelOver(bounds);
  return 1;
}

void CAppGeoInfo::FormTerrainModelOver(const double bounds[6]) {
  // Plan duplicates go (the first point wins), through a hashed plan grid so that a large list is not
  // searched point against point. They are only sorted out here: the list changes, and the dropped points
  // go, when the new model is whole.
  std::vector<CDPoint*> kept, dropped;
  kept.reserve(m_vecTerrain.size());
  dropped.reserve(m_vecTerrain.size());
  {
    PlanDuplicates duplicates(m_vecTerrain.size());
    for (CDPoint* p : m_vecTerrain) {
      if (p == nullptr || !duplicates.Keep(p->x, p->y))
        dropped.push_back(p);
      else
        kept.push_back(p);
    }
  }
  CGjTerrain3D* terrain = nullptr;
  std::unique_ptr<CStratomillData> model = MakeTerrainModel(kept, bounds, nullptr, terrain);
  m_vecTerrain.swap(kept);
  for (CDPoint* p : dropped) delete p;
  SwapTerrainModel(model, terrain);
}

int CAppGeoInfo::PutNewTerrain(TerrainVector<CDPoint>& read, const double bounds[6], TerrainCornerTable& corners,
                               int skipped, const std::function<void()>& withNewTerrain) {
  // The new terrain points and their model are made aside; the old terrain goes only when they are whole
  // and the caller's step with them has run.
  struct OwnedPoints {
    std::vector<CDPoint*> list;
    ~OwnedPoints() {
      for (CDPoint* p : list) delete p;
    }
  } points;
  points.list.reserve(read.size());
  for (const CDPoint& p : read) points.list.push_back(new CDPoint(p));
  // The read copy is done with once the terrain points hold it: given back before the model is formed.
  TerrainVector<CDPoint>().swap(read);
  CGjTerrain3D* terrain = nullptr;
  std::unique_ptr<CStratomillData> model = MakeTerrainModel(points.list, bounds, &corners, terrain);
  const auto exchange = [&]() noexcept {
    m_vecTerrain.swap(points.list);
    std::swap(m_nTerrainSkipped, skipped);
    SwapTerrainModel(model, terrain);
  };
  exchange();
  if (withNewTerrain) {
    try {
      withNewTerrain();
    } catch (...) {
      exchange();
      throw;
    }
  }
  return 1;
}

void CAppGeoInfo::SwapTerrainModel(std::unique_ptr<CStratomillData>& model, CGjTerrain3D*& terrain) noexcept {
  IViewPort* port = ViewPort();
  const bool shown = port != nullptr && m_pTerrainData != nullptr && port->m_pDataBase == m_pTerrainData;
  CStratomillData* old = m_pTerrainData;
  m_pTerrainData = model.release();
  model.reset(old);
  std::swap(m_pTerrain, terrain);
  if (shown) port->m_pDataBase = m_pTerrainData;
}

std::unique_ptr<CStratomillData> CAppGeoInfo::MakeTerrainModel(const std::vector<CDPoint*>& terrainPoints,
                                                              const double bounds[6], TerrainCornerTable* checked,
                                                              CGjTerrain3D*& terrain) {
  CWaitCursor wait;
  std::unique_ptr<CStratomillData> model(NewModel());
  // The model is made afresh from the terrain points: its making is no step to undo, and a record per
  // component would hold memory for nothing (a user's later changes are recorded as ever).
  const CAdditionsUnrecorded unrecorded(*model->GetContain());

  std::unique_ptr<CChang> chang(new CChang);
  chang->Reserve(terrainPoints.size(), 0);
  for (const CDPoint* p : terrainPoints)
    chang->AddNode(CChangNode(static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->z)));

  model->SetExtent(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
  chang->m_fZMax = static_cast<float>(bounds[5]);
  chang->m_fZMin = static_cast<float>(bounds[2]);

  // The plan Delaunay triangulation: the one the reader checked whole, or made here from the points.
  TerrainCornerTable corners;
  if (checked != nullptr)
    corners.swap(*checked);
  else
    corners = MeshTerrain(terrainPoints.size(), [&terrainPoints](size_t i) -> const CDPoint& { return *terrainPoints[i]; })
                  .corners;
  const size_t t = corners.size() / 3;
  // The id index gets room for every point and the terrain at once.
  model->GetContain()->ReserveIds(terrainPoints.size() + 1);
  // The window closes however the making ends (End frees it).
  std::unique_ptr<CKvProgressWnd> progress(new CKvProgressWnd);
  progress->Begin(static_cast<int>(t) + 1, m_pFrame);
  progress->SetPos(0);
  progress->SetText("形成地形模型...");
  // The terrain keeps its triangles in its own table over point components of the model: a triangle
  // component each would cost the model some 300 bytes a triangle. Each point is made when a triangle first
  // uses it, in corner order, so that the points, their ids and their order are those of adding each
  // triangle by its corner positions. No two terrain points lie within the model's duplicate tolerance of
  // each other (they are kTerrainMergeDistance apart in plan), so a terrain point's component is found by
  // its index rather than searched by position; the model's point index is rebuilt from the point table at
  // its next search instead of following each new point. A point that is not finite is found by no search:
  // each use makes its own component. The corners are rewritten in place as indexes into the terrain's
  // points.
  TerrainVector<int32_t> made(terrainPoints.size(), -1);
  std::vector<CGjPoint3D*> points;
  points.reserve(terrainPoints.size());
  chang->Reserve(0, t);
  // The working arrays' runs kept so far have served the arrays made since (the mesher's, the corners, the
  // id index, the point lookup, the tracer's triangles); what is left goes back before the points fill
  // the model.
  platform::KeptRuns::GiveBackKept();
  model->InvalidatePointIndex();
  const auto pointOf = [&](int i) {
    const CDPoint& p = *terrainPoints[static_cast<size_t>(i)];
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    int32_t& index = made[static_cast<size_t>(i)];
    if (finite && index >= 0) return index;
    CGjPoint3D* point = model->AddPointDirect(p, this);
    if (point == nullptr) return int32_t{-1};
    points.push_back(point);
    const int32_t added = static_cast<int32_t>(points.size() - 1);
    if (finite) index = added;
    return added;
  };
  // A triangle one of whose points could not be made is left out of the terrain (the tracer keeps it).
  size_t kept = 0;
  for (size_t k = 0; k < t; ++k) {
    const int32_t i0 = corners[3 * k], i1 = corners[3 * k + 1], i2 = corners[3 * k + 2];
    chang->AddTri(i2 + 1, i1 + 1, i0 + 1);
    const int32_t c[3] = {pointOf(i0), pointOf(i1), pointOf(i2)};
    if (c[0] >= 0 && c[1] >= 0 && c[2] >= 0) {
      for (int j = 0; j < 3; ++j) corners[3 * kept + static_cast<size_t>(j)] = c[j];
      ++kept;
    }
    progress->StepIt();
  }
  corners.resize(3 * kept);
  progress.release()->End();
  // The point lookup is done with.
  TerrainVector<int32_t>().swap(made);
  // The model's octree is asked for, and made by the first search of the model: built now, over a million
  // points, it would cost a hundred bytes a point for a tree that showing the terrain never reads.
  model->CreateOctaTreeWhenSearched();

  terrain = model->AddTerrain(std::move(points), std::move(corners));
  if (terrain != nullptr) {
    // The triangles run clockwise seen from above, so their normals point down; the point normals are
    // turned to face up, or a lit terrain would be dark.
    terrain->CalPointNormal();
    for (CGjPoint3D* p : terrain->Points())
      if (p->m_dNormal[2] < 0.0)
        for (double& c : p->m_dNormal) c = -c;
    terrain->SetChang(chang.release());
    terrain->CreateContour();
  }
  model->CalExtent();
  return model;
}

int CAppGeoInfo::OverlayTerrain(CStratomillData* model) {
  if (model == nullptr || m_pTerrainData == nullptr) return 0;
  model->CalExtent();
  if (!TerrainOverModel(m_pTerrainData->m_Extent, model->m_Extent)) return 0;

  CWaitCursor wait;
  CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
  progress->Begin(10, m_pFrame);
  progress->SetText("正在叠加地形...");

  // The terrain mesh, triangulated once from the terrain points.
  TriMesh::CKvMeshData terrain;
  {
    TriMesh::CKvDelaunay delaunay(terrain);
    int added = 0;
    for (const CDPoint* p : m_vecTerrain) {
      if (p == nullptr) continue;
      delaunay.AddVertex(TriMesh::CKvPoint3d(p->x, p->y, p->z));
      ++added;
      if (added == 1 || added % kTerrainTextEvery == 0) progress->SetText("%d", added);
    }
    progress->StepIt();
    delaunay.Delaunay();
  }
  std::vector<CKvTri3d> terrainTris;
  terrain.OutputData(terrainTris);

  const OldType::CKvBox3D box = m_pTerrainData->m_Extent;
  model->FormGjAry(kTypeDiCeng3D);
  for (size_t i = 0; i < m_vecDiCeng.size(); ++i) {
    CKvGeoDiCeng* stratum = m_vecDiCeng[i];
    if (stratum == nullptr) continue;
    // The stratum's ground-surface top.
    std::vector<CKvTri3d> top;
    for (const CKvGeoPrism* prism : stratum->m_vecPrism) {
      if (prism == nullptr || prism->m_bSurface == 0) continue;
      TriMesh::CKvPoint3d c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = TriMesh::CKvPoint3d(prism->m_dCorner[k][CKvGeoPrism::CORNER_X],
                                   prism->m_dCorner[k][CKvGeoPrism::CORNER_Y],
                                   prism->m_dCorner[k][CKvGeoPrism::CORNER_TOP]);
      top.emplace_back(c[0], c[1], c[2]);
    }
    if (top.empty()) continue;

    std::vector<CKvTri3d> cap = CapBuilder(top, terrainTris).Build();

    // A cap without volume (the terrain on or under the ground top, or a film over it) is no solid: its
    // faces lie on one another and would break every later boolean.
    if (!EnclosesVolume(cap)) {
      progress->SetText("%d", static_cast<int>(i));
      continue;
    }

    // The cap as a boolean solid, then as a stratum solid of the model.
    CKVSBObject3D solid;
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (const CKvTri3d& tri : cap)
      for (const TriMesh::CKvPoint3d& c : tri.m_pts) {
        const double v[3] = {c.x, c.y, c.z};
        for (int a = 0; a < 3; ++a) {
          if (v[a] < lo[a]) lo[a] = v[a];
          if (v[a] > hi[a]) hi[a] = v[a];
        }
      }
    solid.SetOctaTreeBound(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    for (const CKvTri3d& tri : cap)
      solid.AddFace(CGeoVertex(tri.m_pts[0].x, tri.m_pts[0].y, tri.m_pts[0].z),
                    CGeoVertex(tri.m_pts[1].x, tri.m_pts[1].y, tri.m_pts[1].z),
                    CGeoVertex(tri.m_pts[2].x, tri.m_pts[2].y, tri.m_pts[2].z));
    // The first solid of this stratum already in the model lends its switches (taken before the cap is
    // added, so the cap never finds itself).
    const CGjDiCeng3D* first = nullptr;
    const CGouJian3DArray& solids = model->m_aryGouJian[kTypeDiCeng3D];
    for (int s = 0; s < solids.GetSize() && first == nullptr; ++s) {
      const auto* d = dynamic_cast<const CGjDiCeng3D*>(solids[s]);
      if (d != nullptr && d->m_nDiCengIndex == static_cast<int>(i)) first = d;
    }
    const int twoSide = first != nullptr ? first->m_bTwoSide : 0;
    const int texture = first != nullptr ? first->m_bTexture : 0;
    CGjDiCeng3D* made = KVSBObject3DToGeoDiCeng(solid, model, 0);
    if (made != nullptr) {
      made->m_bTwoSide = twoSide;
      made->m_bTexture = texture;
      made->m_nDiCengIndex = static_cast<int>(i);
      for (int k = 0; k < 3; ++k) made->m_fColor[k] = stratum->m_fColor[k];
      made->m_pDiCeng = stratum;
      if (m_pTerrain != nullptr && m_pTerrain->m_pImage != nullptr && m_pTerrain->m_uTexture != 0) {
        made->m_nSurfaceTexture = m_pTerrain->m_uTexture;
        made->m_boxSurface = box;
      }
    }
    progress->SetText("%d", static_cast<int>(i));
  }
  progress->End();
  return 1;
}
