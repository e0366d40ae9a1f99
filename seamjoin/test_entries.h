#pragma once
// Entry points that run single steps of borehole completion on boreholes supplied from outside, for
// checking the library from a test program. No part of the system calls them.
//
// Each refuses boreholes without layers where the step would need them, with its failure result.

#include <vector>

#include "seamjoin/exchange_records.h"
#include "seamjoin/seamjoin_export.h"

/// Adds the layers of source below target's bottom to target (as completion's last step does).
/// \retval false source has no layers; target unchanged
SEAMJOIN_API bool testAddLowZKDiCeng(const DataType::_sZK& source, DataType::_sZK& target);

/// Builds the virtual borehole between first and second at target's plan position into target.
/// \retval false either borehole has no layers, or no column could be built there
SEAMJOIN_API bool testBulidZK(const DataType::_sZK& first, const DataType::_sZK& second, DataType::_sZK& target);

/// Appends the prisms of the triangle of the three boreholes, main layers first, then sub-layers.
/// \retval false a borehole has no layers; nothing appended
/// \retval true  otherwise
SEAMJOIN_API bool testBuildPrism(const DataType::_sZK& zkA, const DataType::_sZK& zkB, const DataType::_sZK& zkC,
                                 std::vector<DataType::_sPrism>& prisms);

/// Completes target from the three boreholes as the completed list, in the order given. Answers true
/// whatever the completion did (a failed completion leaves target as it was), so callers check target.
/// A borehole without layers among the three leaves target as it was.
SEAMJOIN_API bool testZK(const DataType::_sZK& zkA, const DataType::_sZK& zkB, const DataType::_sZK& zkC,
                         DataType::_sZK& target);
