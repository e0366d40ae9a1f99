#pragma once
// Three-borehole linking: correlation of the layers of three boreholes that form one triangle of the
// borehole triangulation, returned as a tree of prism regions that model building turns into prisms.

#include "seamjoin/exchange_records.h"
#include "seamjoin/seamjoin_export.h"

/// Kinds of a prism region node (_sLinkRegionPrism::nType).
enum PrismRegionKind {
    PRISM_REGION = 0,  ///< the root, a group of layers common to all three boreholes, or a gap between groups
    PRISM_LENS2 = 1,   ///< a lens of one code at two boreholes, pinched out inside the triangle (corners 0-3)
    PRISM_PAIR = 2,    ///< a unit of one code at two boreholes, of zero thickness at the third
    PRISM_LENS1 = 3,   ///< a lens of one code at one borehole, pinched out on that borehole's two edges
    PRISM_SINGLE = 4   ///< a unit of one code at one borehole, of zero thickness at the other two
};

/// What a corner slot (ptTop[i], ptBottom[i]) of a prism region node holds. Edge 0 joins borehole 0 to 1,
/// edge 1 joins 1 to 2, edge 2 joins 2 to 0. A pinch point has its top corner equal to its bottom corner.
enum PrismCornerSource {
    kCornerUnused = -1,      ///< the slot is (0, 0, 0) and takes no part
    kCornerBorehole0 = 0,    ///< at borehole 0: top and bottom of the node's range there
    kCornerBorehole1 = 1,
    kCornerBorehole2 = 2,
    kCornerPinchEdge0 = 3,   ///< a pinch point on edge 0
    kCornerPinchEdge1 = 4,
    kCornerPinchEdge2 = 5
};

/// \brief What corner slot `corner` (0 to 3) of a node holds. Corner i is borehole i only for the kinds
/// PRISM_REGION, PRISM_PAIR and PRISM_SINGLE (slot 3 unused); the lenses place theirs around the triangle:
///
/// | kind        | boreholes present | slot 0     | slot 1     | slot 2     | slot 3     |
/// |-------------|-------------------|------------|------------|------------|------------|
/// | PRISM_LENS2 | 0 and 1           | borehole 0 | borehole 1 | pinch e1   | pinch e2   |
/// | PRISM_LENS2 | 1 and 2           | pinch e0   | borehole 1 | borehole 2 | pinch e2   |
/// | PRISM_LENS2 | 2 and 0           | borehole 0 | pinch e0   | pinch e1   | borehole 2 |
/// | PRISM_LENS1 | 0                 | borehole 0 | pinch e0   | pinch e2   | unused     |
/// | PRISM_LENS1 | 1                 | pinch e0   | borehole 1 | pinch e1   | unused     |
/// | PRISM_LENS1 | 2                 | pinch e1   | borehole 2 | pinch e2   | unused     |
///
/// A lens's top and bottom faces are the polygons of its used slots in slot order (0-1-2-3 as the triangles
/// (0, 1, 2) and (0, 2, 3) for PRISM_LENS2). A borehole is present in a lens when its range is not -1.
/// \return the source, or kCornerUnused for a slot the kind does not use or a lens whose ranges fit no row
SEAMJOIN_API PrismCornerSource GetPrismCornerSource(const DataType::_sLinkRegionPrism& node, int corner);

/// \brief Links the layers of three boreholes (layers top-down, codes "main-sub-subsub") into a tree of prism
/// regions under `result`, which the caller passes default-constructed and owns afterwards.
///
/// The root spans the three boreholes from collar to bottom. Layers whose code all three boreholes hold are
/// grouped first (crossing links settled by the dip of the planes through them); what remains between the
/// groups is split into units of codes found at two boreholes or at one, and a named group that holds other
/// layers is split into lenses pinched out inside the triangle. Nodes with a non-empty name (strBH) are the
/// ones that become prisms. When a borehole has no layers the root gets its fields (bottom corner at that
/// borehole's collar) and no children; two boreholes at one plan position put the pinch points of lenses on
/// the zero-length edge at the lens borehole.
///
/// The boreholes are copied into library-wide working objects, so calls must not overlap (not re-entrant).
SEAMJOIN_API void LinkDcPrism(const DataType::_sZK& zk0, const DataType::_sZK& zk1, const DataType::_sZK& zk2,
                              DataType::_sLinkRegionPrism& result);
