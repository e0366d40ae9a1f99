#pragma once
// Synthetic survey sites with hard stratigraphy for the model-building suites and benchmarks, drawn
// deterministically from a seed: a strata table and boreholes in model coordinates (the plan origin at the
// site's centre, as the import leaves a project).
//
// What a site may hold (each drawn from the seed): three to six main strata whose thicknesses vary
// smoothly; strata that pinch out over part of the site; strata missing from single holes; a lens of a sub
// stratum splitting its main stratum (the main stratum repeated below the lens); a second sub stratum; a
// stratum repeated below the next one over part of the site; layers thinner than 0.1 m; a steeply dipping
// stratum (up to 45 degrees); holes that stop short; clustered collars, a row of collinear collars and
// collars repeated at one position with the same log. On request, two strata meet again inside a third at a
// borehole on the site's edge: lenses present in that hole alone, which end on the linking edges from it, in
// the planes of the model's outer walls.

#include <string>

#include "boreframe/data/geo_info_base.h"

namespace sitegen {

/// What was drawn for a site.
struct Shape {
  int boreholes = 0;
  int mainStrata = 0;
  bool lens = false, secondSub = false, repeat = false, steep = false;
  bool clustered = false, collinear = false, coincident = false;
  bool edgeLenses = false;  ///< two strata meet inside a third at a borehole on the site's edge
  int thinLayers = 0;    ///< layers under 0.1 m
  int missing = 0;       ///< strata left out of single holes
  int shortHoles = 0;    ///< holes that stop before the last stratum
  std::string Describe() const;
};

/// Fills the empty project `p` with the site of `seed` with `boreholes` boreholes (at least 3); with
/// `edgeLenses`, the two strata above a main stratum meet again inside it at the borehole farthest west (the
/// site of a seed without them is the same as before).
Shape FillSite(CKvGeoInfoBase& p, unsigned seed, int boreholes, bool edgeLenses = false);

}  // namespace sitegen
