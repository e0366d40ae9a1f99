#include "widgetry/fshape.h"
#include "widgetry/plan_distance.h"

#include <cmath>

#include "platform/core/archive.h"
#include "platform/core/input_limits.h"

double CFShape::Distance(const CFPoint& p) const {
  const double rho = CFPoint(x, y, z).Distance(p);
  if (r == 0.0f) return rho;
  if (b != 0.0f) return std::fabs(rho - std::fabs(r));
  const double dir = std::atan2(static_cast<double>(p.y) - y, static_cast<double>(p.x) - x);
  return std::fabs(std::sin(dir - a) * rho);
}

namespace {

double PlanDist(double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); }

}  // namespace

int CFShape::OnShape(const CFPoint& p, float tol) const {
  const double eps = tol > 0.0f ? static_cast<double>(tol) : 0.0;
  if (r == 0.0f) return PlanDist(x, y, p.x, p.y) <= eps ? 1 : 0;
  if (b == 0.0f) {
    const CFPoint s = GetStartPoint(), e = GetEndPoint();
    return widgetry::detail::PlanDistToSegment(p.x, p.y, s.x, s.y, e.x, e.y) <= eps ? 1 : 0;
  }
  const double rho = PlanDist(x, y, p.x, p.y);
  if (std::fabs(rho - std::fabs(r)) > eps) return 0;
  if (std::fabs(b) >= widgetry::kF2Pi) return 1;
  // Arc: the direction to p must lie within the sweep, counted from the effective start direction in
  // the sweep's own turning sense.
  if (rho > 0.0) {
    const double dir = std::atan2(static_cast<double>(p.y) - y, static_cast<double>(p.x) - x);
    double turn = b > 0.0f ? dir - GetStartAngle() : GetStartAngle() - dir;
    turn = std::fmod(turn, 2.0 * M_PI);
    if (turn < 0.0) turn += 2.0 * M_PI;
    if (turn <= std::fabs(b)) return 1;
  }
  const CFPoint s = GetStartPoint(), e = GetEndPoint();
  return PlanDist(s.x, s.y, p.x, p.y) <= eps || PlanDist(e.x, e.y, p.x, p.y) <= eps ? 1 : 0;
}

void CFShape::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << x << y << z << r << a << b;
  } else {
    ar >> x >> y >> z >> r >> a >> b;
    // A record with a NaN, infinite or absurd value is damage: the archive's error state tells the reader.
    for (const float v : {x, y, z, r, a, b})
      if (!platform::IsInputValue(v)) ar.SetError();
  }
}

namespace {

constexpr double kTurn = 2.0 * M_PI;
/// Plain ratio of the cross product to the squared legs: below it the three points lie on one line (rounding).
constexpr double kCollinearRatio = 1e-12;

}  // namespace

CFShape::CFShape(const CFPoint& p1, const CFPoint& p2, float c) : CFShape(p1, p2) {
  z = 0.0f;
  const double sweep = -2.0 * static_cast<double>(c);
  const double dx = static_cast<double>(p2.x) - p1.x, dy = static_cast<double>(p2.y) - p1.y;
  const double chord = std::hypot(dx, dy);
  if (c == 0.0f || chord == 0.0 || std::fabs(sweep) >= kTurn) return;
  const double half = 0.5 * chord;
  const double ux = dx / chord, uy = dy / chord;
  // A counter-clockwise arc of less than half a turn has its centre left of the chord.
  const double toCentre = half / std::tan(0.5 * sweep);
  const double cx = p1.x + half * ux - toCentre * uy;
  const double cy = p1.y + half * uy + toCentre * ux;
  x = static_cast<float>(cx);
  y = static_cast<float>(cy);
  r = static_cast<float>(half / std::fabs(std::sin(0.5 * sweep)));
  a = static_cast<float>(std::atan2(p1.y - cy, p1.x - cx));
  b = static_cast<float>(sweep);
}

CFShape::CFShape(const CFPoint& p, const CFPoint& q, const CFPoint& m) : CFShape(p, q) {
  z = 0.0f;
  // Circumcentre from the perpendicular bisectors, relative to p for precision.
  const double bx = static_cast<double>(q.x) - p.x, by = static_cast<double>(q.y) - p.y;
  const double cx = static_cast<double>(m.x) - p.x, cy = static_cast<double>(m.y) - p.y;
  const double d = 2.0 * (bx * cy - by * cx);
  const double scale = (bx * bx + by * by) + (cx * cx + cy * cy);
  if (scale == 0.0 || std::fabs(d) <= kCollinearRatio * scale) return;  // on one line, or coincident points
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ox = (cy * b2 - by * c2) / d, oy = (bx * c2 - cx * b2) / d;
  const double centreX = p.x + ox, centreY = p.y + oy;
  const double ap = std::atan2(-oy, -ox);
  const double aq = std::atan2(by - oy, bx - ox);
  const double am = std::atan2(cy - oy, cx - ox);
  auto norm = [](double t) {
    t = std::fmod(t, kTurn);
    return t < 0.0 ? t + kTurn : t;
  };
  const double ccw = norm(ap - aq);  // counter-clockwise turn from q to p
  const double phi = norm(am - aq) < ccw ? ccw : ccw - kTurn;
  x = static_cast<float>(centreX);
  y = static_cast<float>(centreY);
  r = static_cast<float>(std::hypot(ox, oy));
  a = static_cast<float>(aq);
  b = static_cast<float>(phi);
}

CFRect CFShape::GetRect() const {
  if (r == 0.0f) return CFRect(x, y, x, y);
  const CFPoint s = GetStartPoint(), e = GetEndPoint();
  CFRect rect(s, e);
  if (b == 0.0f) return rect;
  const float radius = std::fabs(r);
  if (std::fabs(b) >= kTurn) return CFRect(x - radius, y - radius, x + radius, y + radius);
  // Walk the sweep counter-clockwise from its lower end and add the axis points it passes.
  double from = b > 0.0f ? GetStartAngle() : GetStartAngle() + b;
  const double sweep = std::fabs(b);
  from = std::fmod(from, kTurn);
  if (from < 0.0) from += kTurn;
  for (int k = 0; k < 8; ++k) {
    const double axis = k * (M_PI / 2.0);
    if (axis < from || axis > from + sweep) continue;
    const int quadrant = k % 4;
    const float px = quadrant == 0 ? x + radius : (quadrant == 2 ? x - radius : x);
    const float py = quadrant == 1 ? y + radius : (quadrant == 3 ? y - radius : y);
    rect.Include(px, py);
  }
  return rect;
}
