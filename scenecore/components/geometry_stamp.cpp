/*
 * Holds the single definition of the change count, starting at zero.
 */
#include "scenecore/components/geometry_stamp.h"

namespace scenecore::detail {

std::atomic<std::uint64_t> g_geometryStamp{0};

}  // namespace scenecore::detail
