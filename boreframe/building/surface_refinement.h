#pragma once
// Interpolated surfaces on finished stratum bodies: the closed straight-prism bodies of all strata are
// refined alike and their refined points are moved onto the interpolated contact surfaces between strata,
// so that the bodies stay closed, keep meeting one another face to face and never cross. Internal to the
// model-building code.

#include <utility>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/data/geo_values.h"
#include "platform/core/collections.h"
#include "scenecore/components/dpoint.h"

class CKvGeoZuanKong;

namespace building_detail {

/// A stratum body handed to the surface step: the index of its stratum in the project's strata list and
/// its faces (owned by the caller's list; the step replaces faces it refines by new ones and deletes the
/// old ones).
struct StratumBody {
  int stratum = -1;
  std::vector<tagGeoTri*>* faces = nullptr;
};

/// What the surface step did, for the caller's report and for tests.
struct SurfaceShaping {
  double edgeLength = 0.0;  ///< the plan edge length the faces were refined to
  int pointsAdded = 0;      ///< refined points (each counted once, however many faces share it)
  int pointsMoved = 0;      ///< refined points that left their straight position
};

/// Refines every body and moves the refined points onto the interpolated contact surfaces.
///
/// The bodies must be closed and must meet one another without crossing (the straight-prism bodies after
/// the stratum booleans are). The step keeps this:
/// - Every face edge longer in plan than the edge length L is halved, again and again, by a rule that
///   looks at the edge's two end points only, and face interiors are split by a rule that looks at the
///   face's own corners only, so every solid sharing an edge or a face splits it alike. L = floor(sqrt(2A /
///   density)) (at least 0.5), A the largest plan area a stratum covers: that stratum's surfaces get about
///   `density` triangles. Lengths equal within the model file's rounding (kFileSamePoint, file_rounding.h)
///   count as equal, so that a project read back from its file is refined as it was.
/// - The corners of the straight bodies never move: at the boreholes they are the logged levels. Copies of
///   one corner closer than kFileSamePoint on every axis are first made one, the copy met first in the
///   bodies' order, in every face, refined or not.
/// - Walls (faces standing within 0.06 degrees of vertical) are not refined, nor are the edges they use.
/// - A refined point lies on a contact between an upper and a lower stratum (either may be -1: the model's
///   top or bottom); the contact's surface is interpolated (`method`, the project's interpolation method)
///   from the boreholes' levels where that upper layer lies directly on that lower layer. A point takes the
///   value once, by its exact coordinates, however many faces share it.
/// - Faces share ground where their plans overlap by more than kFileSamePoint across on average; faces that
///   meet along an edge or at a corner, within the rounding, only touch.
/// - A point moves up or down by at most 0.45 of the vertical distance, at its own place, to the plane of
///   every other face lying above or below its face over common ground (the straight faces'), so no two
///   faces cross and every layer keeps at least a tenth of its straight thickness: no layer pinches out or
///   spreads where it did not. Points on faces that touch another body other than along whole shared faces
///   and edges, and points where two different contacts meet, keep their straight height; so do the points
///   of a contact that no borehole logs at three places or more, or that boreholes log at one place at
///   levels further apart than kFileSamePoint.
/// Inputs moved by the file's rounding (prism corners and borehole values within 5e-7 m) thus move every
/// surface point by a small multiple of that, as the interpolation follows its known levels.
///
/// \param bodies     the bodies of all strata of the model
/// \param boreholes  the project's boreholes; only those taking part in linking are read
/// \param density    triangles per surface aimed at; must be above 0
/// \param method     interpolation method of QuMianChaZhi (0 spline, 1 radial basis, 2 inverse distance)
/// \retval what was done; with density 0 or below nothing is changed and edgeLength stays 0
BOREFRAME_API SurfaceShaping ShapeBodiesToSurfaces(const std::vector<StratumBody>& bodies,
                                                   const std::vector<CKvGeoZuanKong*>& boreholes, int density,
                                                   int method);

/// The known levels of one contact, (upper stratum, lower stratum) with -1 for the model's top or bottom:
/// the level of every borehole taking part in linking where that upper layer lies directly on that lower
/// one, one per place (places closer than 1e-5 m in x and in y are one place, kept where first met).
/// \return the levels in the boreholes' order; empty when one place has two levels further apart than
///         kFileSamePoint (a contact repeated down a hole, or two holes at one place that disagree)
BOREFRAME_API CArray<CDPoint> KnownLevels(const std::vector<CKvGeoZuanKong*>& boreholes,
                                          const std::pair<int, int>& contact);

}  // namespace building_detail
