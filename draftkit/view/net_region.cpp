// Plane geometry between regions and the axis net.
#include "draftkit/view/net_region.h"

#include <cmath>
#include <vector>

#include "draftkit/shared/plane_region.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/store/plate.h"
#include "draftkit/view/view_kernel.h"
#include "widgetry/planar_functions.h"

namespace {

// A quarter turn rounded to seven decimals, used for the reading angles; the degree conversion in
// GetOrthoPoint uses the full-precision kExactPi.
constexpr double kHalfPi = 1.5707964;
constexpr double kExactPi = 3.14159265358979323846;
/// Degrees: a direction this close to a whole degree is that degree (rounding of atan2 and the conversion).
constexpr double kWholeDegreeSlack = 1e-9;

// The caller owns the node; GetNetLineFromShoot hands it on to the line it builds.
CGjNetNode* LooseNode(float x, float y) {
  auto* node = new CGjNetNode;
  node->m_fX = x;
  node->m_fY = y;
  return node;
}

// The direction turned to read along an arc: angles in [0, pi) lose a quarter turn, the others gain one.
// The direction is taken as a float, as the net line keeps its angles.
float ReadingAngle(double direction) {
  const float angle = static_cast<float>(direction);
  // The result is not wrapped back into a full turn: direction 0 gives about -1.57, pi/2 gives
  // about 0, and 4 gives about 5.57.
  return static_cast<float>(angle >= 0.0f && angle < kRegionPi ? angle - kHalfPi : angle + kHalfPi);
}

}  // namespace

CFPoint GetOrthoPoint(CTqViewKernel* view, const CFPoint& first, const CFPoint& second) {
  if (view == nullptr || !view->m_bOrtho) return second;
  double deg = widgetry::get_line_angle(first.x, first.y, second.x, second.y) * 180.0 / kExactPi;
  // A direction that is a whole degree but for rounding counts as that degree, so the sector boundaries
  // (45, 135, 225, 315) fall where they are meant to.
  if (std::fabs(deg - std::round(deg)) < kWholeDegreeSlack) deg = std::round(deg);
  // The sectors are half open, so exactly 45 degrees is vertical and exactly 135 is horizontal.
  // 360 is included because rounding can lift a direction just below a full turn to it. From (0,
  // 0), the point (10, 4) lies at about 21.8 degrees and becomes (10, 0), while (4, 10) becomes
  // (0, 10).
  const bool horizontal = (deg >= 0.0 && deg < 45.0) || (deg >= 135.0 && deg < 225.0) || (deg >= 315.0 && deg <= 360.0);
  if (horizontal) return CFPoint(second.x, first.y, first.z);
  return CFPoint(first.x, second.y, first.z);
}

float GetZhouChang(const CFRegion& region) {
  const int n = region.GetSize();
  float total = 0.0f;
  for (int i = 0; i < n; ++i) {
    // Each edge becomes a temporary line so that GetLength handles straight and arc edges alike.
    // The remainder adds the closing edge from the last vertex to the first, and the line is freed
    // before the next pass.
    CGjNetLine* line = GetNetLineFromShoot(region[i], region[(i + 1) % n]);
    total += line->GetLength();
    DeleteNetLineObject(line);
  }
  return total;
}

CGjNetLine* GetNetLineFromShoot(const CFShoot& vertex, const CFShoot& next) {
  auto* line = new CGjNetLine;
  // The test is exact, so even a tiny bulge takes the arc branch.
  if (vertex.c == 0.0f) {
    line->m_pStartNode = LooseNode(vertex.x, vertex.y);
    line->m_pEndNode = LooseNode(next.x, next.y);
    line->m_bArc = 0;
    line->m_fArcAngle = 0.0f;
  } else {
    // A positive bulge swaps the end points, so the stored start node is then the next vertex.
    // Code that needs the walking direction must get it from the bulge sign, not from the node
    // order.
    if (vertex.c < 0.0f) {
      line->m_pStartNode = LooseNode(vertex.x, vertex.y);
      line->m_pEndNode = LooseNode(next.x, next.y);
    } else {
      line->m_pStartNode = LooseNode(next.x, next.y);
      line->m_pEndNode = LooseNode(vertex.x, vertex.y);
    }
    line->m_bArc = 1;
    // The bulge is an angle in radians and both signs give a negative arc angle: 1.5708 and
    // -1.5708 each become about -90 degrees.
    line->m_fArcAngle = -std::fabs(vertex.c) * 180.0f / kRegionPi;
  }
  // This has to follow the nodes and arc fields it works from; DrawRegion and GetZhouChang read
  // the derived values straight from the returned line.
  line->OnCalcParameters();
  return line;
}

void GenerateRegion(const CArray<CGjNetLine*, CGjNetLine*>& lines, const CArray<int, int>& dirs, CFRegion& region) {
  region.RemoveAll();
  for (int i = 0; i < lines.GetSize(); ++i) {
    CGjNetLine* line = lines[i];
    // A line without an entry in dirs counts as walked backwards, from its end node.
    const int forward = i < dirs.GetSize() ? dirs[i] : 0;
    CGjNetNode* node = forward == 1 ? line->m_pStartNode : line->m_pEndNode;
    float bulge = 0.0f;
    // This undoes GetNetLineFromShoot. A bulge of +pi/2 was stored as -90 degrees with the ends
    // swapped; walked with flag 0 it starts at the end node and gets -1 * -90 degrees, which is
    // +pi/2 again.
    if (line->m_bArc) bulge = (forward != 0 ? 1.0f : -1.0f) * line->m_fArcAngle * kRegionPi / 180.0f;
    region.Add(CFShoot(node->m_fX, node->m_fY, bulge));
  }
}

void GetArcAngleForTextDisplay(CGjNetLine* line, float& start, float& end, float& middle) {
  if (line == nullptr) return;
  line->OnCalcParameters();
  if (!line->IsRealArc()) {
    // A straight line gets its plain direction, without the quarter turn that ReadingAngle applies
    // to arcs.
    start = end = static_cast<float>(widgetry::get_line_angle(line->m_pStartNode->m_fX, line->m_pStartNode->m_fY,
                                                             line->m_pEndNode->m_fX, line->m_pEndNode->m_fY));
    return;
  }
  float cx = 0.0f, cy = 0.0f, mx = 0.0f, my = 0.0f;
  line->GetCenterPoint(cx, cy);
  line->GetMidPoint(mx, my);
  start = ReadingAngle(widgetry::get_line_angle(cx, cy, line->m_pStartNode->m_fX, line->m_pStartNode->m_fY));
  end = ReadingAngle(widgetry::get_line_angle(cx, cy, line->m_pEndNode->m_fX, line->m_pEndNode->m_fY));
  middle = ReadingAngle(widgetry::get_line_angle(cx, cy, mx, my));
}

int IsRectanglePlate(CGridDataBase* /*db*/, CMianGouJian* plate, float& length1, float& length2, float& angleDeg,
                     float toleranceDeg) {
  if (plate == nullptr) return 0;
  std::vector<CFPoint> points;
  for (int i = 0; i < plate->m_arBoundary.GetSize(); ++i) {
    CGjNetLine* line = plate->m_arBoundary[i];
    if (line == nullptr || line->m_bArc) return 0;
    const int dir = i < plate->m_arBoundaryDir.GetSize() ? plate->m_arBoundaryDir[i] : 0;
    // The flags are read as in GenerateRegion, so the points follow the boundary in walking order
    // and neighbours in the vector are neighbours on the outline.
    CGjNetNode* node = dir == 1 ? line->m_pStartNode : line->m_pEndNode;
    points.emplace_back(node->m_fX, node->m_fY, 0.0f);
  }
  const int n = static_cast<int>(points.size());
  std::vector<CFPoint> corners;
  for (int j = 0; j < n; ++j) {
    const CFPoint& a = points[(j + n - 1) % n];
    const CFPoint& b = points[j];
    const CFPoint& c = points[(j + 1) % n];
    double angles[3] = {0.0, 0.0, 0.0};
    widgetry::get_triangle_inter_angle(a.x, a.y, b.x, b.y, c.x, c.y, angles);
    // angles[1] is the angle at b, the middle of the three points. A right angle makes b a corner,
    // a straight angle skips it as a point along a side, and anything else ends the test.
    if (std::fabs(angles[1] - 90.0) <= toleranceDeg)
      corners.push_back(b);
    else if (std::fabs(angles[1] - 180.0) > toleranceDeg)
      return 0;
  }
  if (corners.size() != 4) return 0;
  // Sides are measured from corner to corner, so points along a side do not shorten them. The
  // outline (0,0), (3,0), (6,0), (6,4), (0,4) drops (3,0) and gives lengths 6 and 4 with angle 0.
  length1 = static_cast<float>(widgetry::get_dist(corners[0].x, corners[0].y, corners[1].x, corners[1].y));
  length2 = static_cast<float>(widgetry::get_dist(corners[1].x, corners[1].y, corners[2].x, corners[2].y));
  angleDeg = static_cast<float>(
      widgetry::get_line_angle(corners[0].x, corners[0].y, corners[1].x, corners[1].y) * 180.0 / kRegionPi);
  return 1;
}
