#pragma once
// Lengthening a shallow borehole with the layers a deeper one shows below it (library-internal; borehole
// completion calls it last).

#include "seamjoin/exchange_records.h"

/// \brief Appends to target the layers of source that lie below target's present bottom.
///
/// The target's bottom is the bottom of its last layer, or its collar level without layers. Nothing
/// changes when that is not strictly above the source's last bottom. Otherwise the first source layer to
/// take is layer 0 when the target ends above the source's collar, else the first layer whose bottom lies
/// more than 0.1 below the target's bottom (the last layer when none does). That layer joins the target:
/// when the target's last layer has the same code, that layer just takes its bottom; with another code the
/// target's last bottom is lowered by a step (half the gap down to source layer 0's bottom, at most 0.2,
/// when the target ends above the source's collar; else none) and a copy of the layer starting there is
/// appended; a target without layers gets a copy starting at its collar. The deeper source layers follow
/// unchanged. Copies keep every field but the top; no thickness is recomputed.
/// \param[in]     source  the deeper borehole, layers from the top down; not changed
/// \param[in,out] target  the borehole to lengthen
/// \retval false source has no layers; target unchanged
/// \retval true  otherwise, whether or not layers were added
bool AddLowZKDiCeng(const DataType::_sZK& source, DataType::_sZK& target);
