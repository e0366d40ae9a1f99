#pragma once
// The one bound every reader of outside files (survey cells, model text files, DXF, 3DS, fault, route and
// terrain point files, settings) puts on the numbers it takes in.
//
// The survey import has always refused values beyond 1e9: no site's coordinates, levels or depths come near
// it, and the model keeps its coordinates relative to a plan origin in single precision, where a larger
// value would lose whole metres or overflow to infinity once turned to float. Every reader uses the same
// bound, so that a file one reader accepts another does not refuse, and a value a reader lets in can be
// neither NaN nor infinite.

#include <cmath>

namespace platform {

/// Largest magnitude of a number taken from an outside file.
constexpr double kMaxInputValue = 1e9;

/// True for a number a reader may take in: finite and within kMaxInputValue.
inline bool IsInputValue(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxInputValue; }

/// The reason given when a number is refused (GBK), for a reader's message.
constexpr const char* kBadInputValueReason = "数值不是有限数或绝对值超过1000000000";

}  // namespace platform
