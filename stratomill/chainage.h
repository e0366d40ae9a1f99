#pragma once
// The route of the project edition walked by chainage: the point of a chainage on the route polyline and
// the turn of a vertical cutting plane that makes it stand square to the route there. Pure geometry, no
// windows and no files.

#include <vector>

#include "stratomill/stratomill_app_export.h"
#include "widgetry/geo_vector.h"

namespace stratomill {

/// Segments shorter than this (metres, in 3D) are repeated route points and are skipped by the walk: they
/// carry no chainage and no direction.
constexpr double kMinRouteSegment = 1e-6;

/// Where a chainage lies on the route.
struct RouteStation {
  bool found = false;       ///< the chainage lies on a segment of the route
  OldType::CGeoVector q;    ///< the point at the chainage; (0, 0, 0) when not found
  double angle = 0.0;       ///< plan direction of its segment (radians from the x axis); 0 when not found
};

/// Walks the route's segments in order, the chainage L at a segment's start beginning at `startChainage`
/// and growing by each segment's 3D length d. The first segment with L <= c <= L + d gives the point
/// P + (c - L) / d (P' - P) between its ends and the plan direction from P to P'. Segments of zero length
/// (a point repeated) are skipped. A chainage before the start or beyond the route's end, or a route of
/// fewer than two points, is not found.
STRATOMILL_API RouteStation LocateChainage(double startChainage, const std::vector<OldType::CGeoVector>& route,
                                           double c);

/// Turns the four corners about the vertical axis through `centre` by `station.angle` - pi/2, then moves
/// them by station.q - centre (z included). A plane laid along the x axis through the centre then stands
/// square to the route at the station, centred on its point.
STRATOMILL_API void TurnPlaneSquareToRoute(OldType::CGeoVector corners[4], const OldType::CGeoVector& centre,
                                           const RouteStation& station);

}  // namespace stratomill
