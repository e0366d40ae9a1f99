// The chainage walk along the route polyline and the turn of the cutting plane square to the route.

#include "stratomill/chainage.h"

#include <cmath>

namespace stratomill {

RouteStation LocateChainage(double startChainage, const std::vector<OldType::CGeoVector>& route, double c) {
  RouteStation station;
  double at = startChainage;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const OldType::CGeoVector& p = route[i];
    const OldType::CGeoVector& next = route[i + 1];
    const double dx = next.x - p.x, dy = next.y - p.y, dz = next.z - p.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A repeated point would divide 0 by 0 below and has no direction.
    if (d < kMinRouteSegment) continue;
    if (at <= c && c <= at + d) {
      const double t = (c - at) / d;
      station.found = true;
      station.q = OldType::CGeoVector(p.x + t * dx, p.y + t * dy, p.z + t * dz);
      station.angle = std::atan2(dy, dx);
      return station;
    }
    at += d;
  }
  return station;
}

void TurnPlaneSquareToRoute(OldType::CGeoVector corners[4], const OldType::CGeoVector& centre,
                            const RouteStation& station) {
  const double turn = station.angle - M_PI / 2.0;
  const double cs = std::cos(turn), sn = std::sin(turn);
  for (int k = 0; k < 4; ++k) {
    OldType::CGeoVector& v = corners[k];
    const double rx = v.x - centre.x, ry = v.y - centre.y;
    // Turned about the centre's vertical axis, then carried from the centre to the station.
    v.x = centre.x + rx * cs - ry * sn + (station.q.x - centre.x);
    v.y = centre.y + rx * sn + ry * cs + (station.q.y - centre.y);
    v.z = v.z + (station.q.z - centre.z);
  }
}

}  // namespace stratomill
