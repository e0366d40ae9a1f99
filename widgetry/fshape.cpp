#include "widgetry/fshape.h"
#include "widgetry/plan_distance.h"

#include <cmath>

#include "platform/core/archive.h"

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
  }
}
