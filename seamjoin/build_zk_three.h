#pragma once
// A virtual borehole inside a triangle of boreholes, cut from the triangle's prisms (library-internal;
// borehole completion uses it).

#include <vector>

#include "seamjoin/exchange_records.h"

/// \brief Where the vertical line through (x, y) meets the prism: the levels at which it meets the top
/// face and the bottom face (each face a triangle of the three corners; edges and corners count).
/// \retval false the line misses either face, or the piece is less than 1e-6 thick (top, bottom untouched)
bool GetPrismLevelsAt(const DataType::_sPrism& prism, double x, double y, double& top, double& bottom);

/// \brief The parts of layer outer above and below layer inner: outer's top down to inner's top, and
/// inner's bottom down to outer's bottom, each kept only when more than 1e-6 thick. Parts carry outer's
/// code and flag, a default attitude and their own thickness. pieces is emptied first.
/// \return true when a part was appended
bool SplitDcAround(const DataType::_sZKDC& outer, const DataType::_sZKDC& inner, std::vector<DataType::_sZKDC>& pieces);

/// \brief Joins neighbouring layers of equal code, walking from the bottom of the list upward: the upper
/// one reaches down to the lower of the two bottoms and the lower one goes; the thickness is not
/// recomputed.
void MergeSameDc(std::vector<DataType::_sZKDC>& layers);

/// \brief Fills V with the layer column at its plan position inside the triangle of A, B and C.
///
/// The prisms of the main layers are cut by the vertical line at V, then those of the sub-layers; each
/// list is ordered by top (highest first, CompDouble) with equal neighbouring codes joined. A piece that
/// lies inside another, sharing at most one of its ends (CompDouble), splits the outer one around it;
/// a main-layer piece whose ends both equal a sub-layer piece's gives way to it. After the final ordering
/// and joining, a layer that still reaches above the bottom of the layer over it starts there, and a layer
/// left less than 1e-6 thick goes, so the column never lists overlapping layers. V's collar level becomes
/// its first layer's top.
/// \param[in]     zkA, zkB, zkC  the boreholes, layers from the top down
/// \param[in,out] zkV            its plan position is read; its collar and layers are replaced on success
/// \retval false no prism of either walk meets the line at V; V unchanged
bool BuildZkByThreeZks(const DataType::_sZK& zkA, const DataType::_sZK& zkB, const DataType::_sZK& zkC,
                       DataType::_sZK& zkV);
