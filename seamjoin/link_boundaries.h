#pragma once
// Layer indices and boundary indices of a borehole column, as the linking engines count them.
//
// A layer range of a region is half-open, [first, end), and written with boundary indices: boundary b is
// the boundary above layer b, and b equal to the layer count is the bottom of the last layer. These three
// conversions are the only place where the engines step between the two kinds of index.

#include "seamjoin/exchange_records.h"
#include "seamjoin/seamjoin_export.h"

namespace seamjoin {

/// The layer at a boundary: with startsHere the layer that starts at it (the index itself), otherwise the
/// layer that ends at it (index - 1). \return -1 when that would be negative.
SEAMJOIN_API int BoundaryToLayer(int boundary, bool startsHere);

/// The boundary of a layer: with above the boundary above it (the index itself), otherwise the boundary
/// below it (index + 1). \return -1 when that would be negative.
SEAMJOIN_API int LayerToBoundary(int layer, bool above);

/// Level of a boundary of the borehole: the top of the layer below it, or the bottom of the last layer for
/// an index at or beyond the layer count. A borehole without layers, or a negative index (a side the region
/// does not reach), answers the collar level.
SEAMJOIN_API double BoundaryLevel(const DataType::_sZK& zk, int boundary);

}  // namespace seamjoin
