/*
 * Holds sets of plan polygons with a hole flag each, combines two sets by area booleans and cuts
 * one polygon by a line. A set owns its polygons through raw pointers, and assignment rebuilds
 * them from their coordinates, so two sets share no records. For a boolean, both operands are
 * measured together, moved to one local origin, scaled to integers and clipped, and the resulting
 * contours are scaled back into a new set. The line cut stays in doubles and walks the edges,
 * handing vertices to one piece or the other. The booleans replace the contents of their result,
 * while the line cut appends to it.
 */
#include "scenecore/meshing/polygon_set.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <vector>

#include "platform/core/cstring.h"
#include "scenecore/components/space_math.h"
#include "scenecore/meshing/local_origin.h"
#include "widgetry/geo_polygon.h"
#include "widgetry/services.h"

namespace {

// Operation codes of the booleans (those of the General Polygon Clipper).
enum PolygonOperation { kDifference = 0, kIntersection = 1, kExclusiveOr = 2, kUnion = 3 };

// Clipper works on integers: local coordinates are scaled by at most 2^20 (finer than a micrometre) and by
// less when the extent would carry them beyond 2^52, where doubles stop holding every integer.
constexpr double kFinestScale = 1048576.0;
constexpr double kLargestScaled = 4503599627370496.0;

// Mapping between plan coordinates and clipper integers: llround((v - origin) * scale) going in,
// integer / scale + origin coming out. Both operands must use the same frame, or their integers
// would not be comparable.
struct LocalFrame {
  double ox = 0.0, oy = 0.0, scale = kFinestScale;
};

// Widens the extent by every vertex of the set. \return false when a coordinate is not a finite number.
bool AddSetExtent(const CKvPolygonSet& set, meshing_detail::PlanExtent& extent) {
  bool finite = true;
  for (int i = 0; i < set.Get_PolygonCount(); ++i) {
    for (int j = 0; j < set.Get_Polygoni_Vertex_Count(i); ++j) {
      double x = 0.0, y = 0.0;
      set.Get_Polygoni_Vertexj_XY(i, j, x, y);
      // The flag stays false after the first bad coordinate, while the extent goes on growing; an
      // extent returned with false must not be used.
      finite = finite && std::isfinite(x) && std::isfinite(y);
      extent.Add(x, y);
    }
  }
  return finite;
}

// Hole flags are not passed on: under the even-odd rule a contour nested inside another cuts a
// hole whatever its flag or direction.
ClipperLib::Paths ToPaths(const CKvPolygonSet& set, const LocalFrame& f) {
  ClipperLib::Paths paths(static_cast<size_t>(set.Get_PolygonCount()));
  for (int i = 0; i < set.Get_PolygonCount(); ++i) {
    ClipperLib::Path& path = paths[static_cast<size_t>(i)];
    for (int j = 0; j < set.Get_Polygoni_Vertex_Count(i); ++j) {
      double x = 0.0, y = 0.0;
      set.Get_Polygoni_Vertexj_XY(i, j, x, y);
      path.emplace_back(std::llround((x - f.ox) * f.scale), std::llround((y - f.oy) * f.scale));
    }
  }
  return paths;
}

// Returns 1 on success. An unknown operation returns 0 and leaves the result alone; a coordinate
// that is not finite or an exception returns 0 with the result emptied, which also empties an
// operand if the result is the same object.
int PolygonBoolean(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result, int operation) {
  ClipperLib::ClipType clipType;
  switch (operation) {
    case kDifference: clipType = ClipperLib::ctDifference; break;
    case kIntersection: clipType = ClipperLib::ctIntersection; break;
    case kExclusiveOr: clipType = ClipperLib::ctXor; break;
    case kUnion: clipType = ClipperLib::ctUnion; break;
    default: return 0;
  }

  // Difference gives A, intersection gives an empty set, and union and exclusive or give the other
  // operand. Coordinates take no trip through integers here, so they are not rounded to the grid.
  if (A.Get_PolygonCount() == 0 || B.Get_PolygonCount() == 0) {
    // Nothing to clip: the answer is one of the operands (copied first, so the result may be either).
    const CKvPolygonSet& other = A.Get_PolygonCount() == 0 ? B : A;
    CKvPolygonSet answer;
    if (operation == kDifference) {
      answer = A;
    } else if (operation != kIntersection) {
      answer = other;
    }
    result = answer;
    return 1;
  }

  meshing_detail::PlanExtent extent;
  const bool finiteA = AddSetExtent(A, extent);
  const bool finiteB = AddSetExtent(B, extent);
  if (!finiteA || !finiteB) {
    result.Clear_PolygonSet();
    return 0;
  }
  LocalFrame f;
  f.ox = extent.OriginX();
  f.oy = extent.OriginY();
  // Largest distance from the origin on either axis. With coordinates from 0 to 2^33 the origin is
  // 0 and 2^33 * 2^20 = 2^53 is too large, so the scale is halved once to 2^19. Halving keeps it a
  // power of two, so applying the scale adds no rounding beyond that of llround.
  const double reach = std::max({std::fabs(extent.minX - f.ox), std::fabs(extent.maxX - f.ox),
                                 std::fabs(extent.minY - f.oy), std::fabs(extent.maxY - f.oy)});
  while (reach * f.scale > kLargestScaled) f.scale /= 2;

  CKvPolygonSet answer;
  try {
    // The clipper reads each set by the even-odd rule, as the General Polygon Clipper does.
    ClipperLib::Clipper clipper;
    clipper.AddPaths(ToPaths(A, f), ClipperLib::ptSubject, true);
    clipper.AddPaths(ToPaths(B, f), ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(clipType, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    // Outer contours and holes in nesting order: each outer contour followed by its holes.
    std::vector<double> xs, ys;
    // GetNext walks the tree depth first, so an island inside a hole comes directly after that
    // hole, before the next hole of the same outer contour.
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
      if (node->IsOpen()) continue;
      xs.clear();
      ys.clear();
      for (const ClipperLib::IntPoint& p : node->Contour) {
        // Operand vertices come back on the grid, not bit for bit: with origin 500000 and the
        // finest scale, 500000.3 becomes 314573 and returns as about 500000.30000019.
        xs.push_back(static_cast<double>(p.X) / f.scale + f.ox);
        ys.push_back(static_cast<double>(p.Y) / f.scale + f.oy);
      }
      // Add_Polygon reports lack of memory by returning 0; throwing here sends that through the
      // same handler as the clipper's own exceptions.
      if (answer.Add_Polygon(static_cast<int>(xs.size()), xs.data(), ys.data(), node->IsHole() ? 1 : 0) == 0)
        throw std::bad_alloc();
    }
  } catch (const std::exception& e) {
    CString text;
    text.Format("gpc malloc failure: %s\n", e.what());
    widgetry::ShowMessage(text);
    result.Clear_PolygonSet();
    return 0;
  }
  result = answer;
  return 1;
}

}  // namespace

// ---- CKvPolygonSet ---------------------------------------------------------------------------------

CKvPolygonSet::CKvPolygonSet() = default;

CKvPolygonSet::CKvPolygonSet(const CKvPolygonSet& other) { *this = other; }

CKvPolygonSet::~CKvPolygonSet() { Clear_PolygonSet(); }

// Only x, y and the hole flag are carried over; the copied vertices get z 0 whatever the source
// held.
CKvPolygonSet& CKvPolygonSet::operator=(const CKvPolygonSet& other) {
  // Read the other set first, so that assigning a set to itself keeps it.
  struct Flat {
    std::vector<double> xs, ys;
    int hole;
  };
  std::vector<Flat> flat(static_cast<size_t>(other.Get_PolygonCount()));
  for (int i = 0; i < other.Get_PolygonCount(); ++i) {
    const tagPolygonEntry* e = other.m_aPolygon[static_cast<size_t>(i)];
    Flat& f = flat[static_cast<size_t>(i)];
    f.hole = e->nHole;
    for (const CGeoVertex& v : e->pPolygon->GetVertices()) {
      f.xs.push_back(v.x);
      f.ys.push_back(v.y);
    }
  }
  Clear_PolygonSet();
  for (const Flat& f : flat) Add_Polygon(static_cast<int>(f.xs.size()), f.xs.data(), f.ys.data(), f.hole);
  return *this;
}

// A count of 0 is accepted even with null arrays and stores an empty polygon. Copying relies on
// this, because data() of an empty vector may be null.
int CKvPolygonSet::Add_Polygon(int count, const double* xs, const double* ys, int hole) {
  if (count < 0 || (count > 0 && (xs == nullptr || ys == nullptr))) return 0;
  try {
    CGeoPolygon* polygon = new CGeoPolygon;
    for (int i = 0; i < count; ++i) polygon->AddVertex(CGeoVertex(xs[i], ys[i], 0.0));
    tagPolygonEntry* entry = new tagPolygonEntry{polygon, hole};
    // The list holds raw pointers, so if it cannot grow, both objects must be freed here before
    // the exception goes on.
    try {
      m_aPolygon.push_back(entry);
    } catch (...) {
      delete polygon;
      delete entry;
      throw;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Unlike the array form, this one hands over the source vertices whole, including z.
int CKvPolygonSet::Add_Polygon(const CGeoPolygon& source, int hole) {
  try {
    CGeoPolygon* polygon = new CGeoPolygon;
    for (const CGeoVertex& v : source.GetVertices()) polygon->AddVertex(v);
    tagPolygonEntry* entry = new tagPolygonEntry{polygon, hole};
    try {
      m_aPolygon.push_back(entry);
    } catch (...) {
      delete polygon;
      delete entry;
      throw;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void CKvPolygonSet::Clear_PolygonSet() {
  for (tagPolygonEntry* e : m_aPolygon) {
    delete e->pPolygon;
    delete e;
  }
  m_aPolygon.clear();
}

int CKvPolygonSet::Get_PolygonCount() const { return static_cast<int>(m_aPolygon.size()); }

int CKvPolygonSet::IsPolygoniHole(int i) const {
  if (m_aPolygon.empty()) return 0;
  // Indices are clamped, not rejected: in a set of three polygons, -1 reads the first and 7 the
  // last.
  return m_aPolygon[static_cast<size_t>(std::clamp(i, 0, Get_PolygonCount() - 1))]->nHole;
}

int CKvPolygonSet::Get_Polygoni_Vertex_Count(int i) const {
  if (m_aPolygon.empty()) return 0;
  return m_aPolygon[static_cast<size_t>(std::clamp(i, 0, Get_PolygonCount() - 1))]->pPolygon->GetVertexCount();
}

// Leaves x and y untouched when the set or the chosen polygon is empty, so callers should
// initialise them. Both indices are clamped into range.
void CKvPolygonSet::Get_Polygoni_Vertexj_XY(int i, int j, double& x, double& y) const {
  if (m_aPolygon.empty()) return;
  const CGeoPolygon* p = m_aPolygon[static_cast<size_t>(std::clamp(i, 0, Get_PolygonCount() - 1))]->pPolygon;
  if (p->GetVertexCount() == 0) return;
  const CGeoVertex& v = p->GetVertex(std::clamp(j, 0, p->GetVertexCount() - 1));
  x = v.x;
  y = v.y;
}

// ---- booleans --------------------------------------------------------------------------------------

int PolyA_InterSect_PolyB(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result) {
  return PolygonBoolean(A, B, result, kIntersection);
}

int PolyA_Union_PolyB(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result) {
  return PolygonBoolean(A, B, result, kUnion);
}

// The one boolean here for which the order of the operands matters.
int PolyA_Difference_PolyB(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result) {
  return PolygonBoolean(A, B, result, kDifference);
}

int PolyA_Xor_PolyB(const CKvPolygonSet& A, const CKvPolygonSet& B, CKvPolygonSet& result) {
  return PolygonBoolean(A, B, result, kExclusiveOr);
}

// ---- cut by a line ---------------------------------------------------------------------------------

int PolyA_ClipBy_LineB(const CGeoPolygon& polygon, double x1, double y1, double x2, double y2,
                       CKvPolygonSet& result) {
  // Work at a local origin so that the crossing points keep their precision at survey coordinates.
  meshing_detail::PlanExtent extent;
  // The extent covers the polygon only; the points that define the line have no say in the origin.
  for (const CGeoVertex& v : polygon.GetVertices()) extent.Add(v.x, v.y);
  const double ox = extent.OriginX(), oy = extent.OriginY();
  auto local = [ox, oy](const CGeoVertex& v) { return CGeoVertex(v.x - ox, v.y - oy, 0.0); };
  auto emit = [&result, ox, oy](const std::vector<CGeoVertex>& piece) {
    std::vector<double> xs, ys;
    for (const CGeoVertex& v : piece) {
      xs.push_back(v.x + ox);
      ys.push_back(v.y + oy);
    }
    result.Add_Polygon(static_cast<int>(piece.size()), xs.data(), ys.data(), 0);
  };

  const CGeoVertex q0(x1 - ox, y1 - oy, 0.0), q1(x2 - ox, y2 - oy, 0.0);
  // Each crossing switches between the pieces and goes into both. The square (0,0), (4,0), (4,4),
  // (0,4) cut at x = 2 first yields the side piece (2,0), (4,0), (4,4), (2,4), then the main piece
  // (0,0), (2,0), (2,4), (0,4).
  std::vector<CGeoVertex> mainPiece, sidePiece;
  bool inSidePiece = false;
  const int n = polygon.GetVertexCount();
  for (int i = 0; i < n; ++i) {
    const CGeoVertex v = local(polygon.GetVertex(i));
    // The modulo closes the ring, pairing the last vertex with the first.
    const CGeoVertex w = local(polygon.GetVertex((i + 1) % n));
    CGeoVertex X;
    const int meeting = CKvSpaceMath::Test_Insertsect_Seg_And_Line_2D(v, w, q0, q1, X);
    // The local vertices have z 0, so the crossing gets the same before it is compared with them.
    X.z = 0.0;
    if (meeting == 1) {
      if (inSidePiece) {
        if (X != v) sidePiece.push_back(v);
        sidePiece.push_back(X);
        // Fewer than three points enclose no area, so such a side piece is dropped.
        if (sidePiece.size() >= 3) emit(sidePiece);
        sidePiece.clear();
      } else {
        if (X != w) sidePiece.push_back(X);
        mainPiece.push_back(v);
      }
      if (X != w) mainPiece.push_back(X);
      inSidePiece = !inSidePiece;
    } else if (meeting == 2) {  // the edge lies on the line
      mainPiece.push_back(v);
      sidePiece.push_back(v);
      inSidePiece = false;
    } else {
      (inSidePiece ? sidePiece : mainPiece).push_back(v);
    }
  }
  // Comes after the side pieces. If no edge meets the line, this is the whole polygon with its
  // vertices in their original order.
  emit(mainPiece);
  return 1;
}
