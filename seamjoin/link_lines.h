#pragma once
// Lines of a section drawing between two boreholes, from their linked region tree.

#include <vector>

#include "seamjoin/exchange_records.h"
#include "seamjoin/seamjoin_export.h"

/// \brief Appends the distinct top and bottom lines of the regions of the two boreholes' section.
///
/// The boreholes are linked (LinkDc, which overwrites the library-wide working boreholes). Regions are
/// visited depth first, a region before its children; a region none of whose children is a split region
/// (nType 0) is collected, so a region without children always is. Each collected region appends its top
/// line (first borehole to second) and then its bottom line. Then every line of the whole vector, those
/// that were in it before the call included, removes each later line with the same start and the same
/// end (point equality; a reversed line is another line), keeping the order of the rest.
///
/// A borehole without layers has no section to draw: the vector is then left as it was.
/// \param[in]     first, second  the boreholes, layers from the top down
/// \param[in,out] lines          not cleared first
SEAMJOIN_API void LinkDcLine(const DataType::_sZK& first, const DataType::_sZK& second,
                             std::vector<DataType::_sLinkLine>& lines);
