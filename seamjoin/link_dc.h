#pragma once
// Two-borehole linking: correlation of the layers of two boreholes in the vertical section between them.

#include "seamjoin/exchange_records.h"
#include "seamjoin/seamjoin_export.h"

/// \brief Links the layers of two boreholes into a region tree.
///
/// The root spans both boreholes from collar to bottom. Each child is a slab of the section between a top
/// line and a bottom line: a group of layers carrying the same code on both sides (nType 0, named), a run
/// found on one side only that ends against a layer boundary of the other (nType 2), or, inside a named
/// group, a run of another code that pinches out between the boreholes (nType 1). Runs of a region without
/// common codes are placed by the numbers of their codes (main, then sub, then sub-sub), so 9-0-0 lies
/// above 10-0-0; two codes are the same layer only when their texts are equal.
///
/// The boreholes are copied into library-wide working objects, so calls must not overlap (not re-entrant).
/// \param[in]  first, second  the boreholes, layers from the top down
/// \param[out] root  a freshly made region; its fields are set and its children appended (the children
///             vector is not cleared first). When either borehole has no layers the root gets its fields
///             (an empty range (0, 0) and the collar level as bottom on that side) and no children.
SEAMJOIN_API void LinkDc(const DataType::_sZK& first, const DataType::_sZK& second, DataType::_sLinkRegion& root);
