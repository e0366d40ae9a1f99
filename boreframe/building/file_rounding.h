#pragma once
// How near two points of a model must be to be one point: the rounding of the model file. Internal to the
// model-building code.

namespace building_detail {

/// A model file keeps every real with six decimals, so a value read back lies within 5e-7 m of the value
/// written, and two values that differed by a hair may come back 1e-6 m apart. Model building takes
/// points closer than this on every axis as one point (a prism corner, a point on a linking edge, a
/// borehole), and plan regions narrower than this as no region: a project read from its file then builds
/// the model it was saved with (m).
constexpr double kFileSamePoint = 1e-6;

}  // namespace building_detail
