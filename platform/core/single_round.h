#pragma once
// Rounding of doubles through single precision, as the file formats and point records that keep floats do.

namespace platform {

/// The float nearest to v (round to nearest even), widened back to double: what a value reads as after
/// a trip through a float field.
///
/// The float goes through a volatile so that the compiler keeps the narrowing. GCC 12.2's basic-block
/// vectorizer at -O2 was seen pairing two such double -> float -> double conversions into vector
/// conversions and then folding the pair away, so x and y of a point kept their full precision while z
/// was rounded; results then depended on the optimization level. Every rounding through single precision
/// that is used as a double again goes through here.
inline double RoundToSingle(double v) {
  volatile float f = static_cast<float>(v);
  return static_cast<double>(f);
}

}  // namespace platform
