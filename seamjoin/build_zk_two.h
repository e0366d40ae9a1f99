#pragma once
// A virtual borehole between two boreholes, read from the section that links them (library-internal;
// borehole completion uses it).

#include <vector>

#include "meshwork/points.h"
#include "seamjoin/exchange_records.h"

/// \brief An edge of a region in the section: a labelled line between the two boreholes' sides.
struct RegionEdge
{
    CString strBH;
    TriMesh::CKvPoint3d pt[2];
};

/// \brief Appends the edges of the region's subtree: every child's bottom, labelled with the child's code,
/// and for a pinch-out child also its top, labelled with the region's code; the children of a region
/// first, then each child's subtree in turn. The region itself gives no edge.
void CollectRegionEdges(const DataType::_sLinkRegion& region, std::vector<RegionEdge>& edges);

/// \brief Appends one layer per edge of the tree that the vertical segment crosses.
///
/// Edges are taken into the section plane (plan distance from ptA, level) and intersected with the
/// segment vertical (its x is a distance from ptA, its y a level) with a tolerance of 1e-6; only a
/// crossing counts, not a shared end. Each new layer has the edge's code and the crossing level as its
/// bottom; its other fields are the defaults.
/// \return true when layers is not empty afterwards
bool CutRegionEdges(const DataType::_sLinkRegion& root, const TriMesh::CKvPoint3d& ptA,
                    const TriMesh::CKvPoint3d vertical[2], std::vector<DataType::_sZKDC>& layers);

/// \brief Fills V with the layer column at its plan position, between A and B.
///
/// When V stands where A stands (CompDouble on x and y), V becomes a full copy of A, name included (unless
/// V is A); else, where B stands, a copy of B. Otherwise A and B are linked (LinkDc, which overwrites the
/// library-wide working boreholes), collar and bottom are interpolated by t = |A V| / |A B| (plan
/// distances), the section is cut by a vertical line at V reaching 0.1 beyond both, and the crossings,
/// sorted by bottom (highest first), become V's layers with tops rebuilt from the interpolated collar. V's
/// name is left as the caller set it.
/// \param[in]     zkA, zkB  the boreholes, layers from the top down
/// \param[in,out] zkV       its plan position is read; its collar and layers are set
/// \retval false A or B has no layers, A and B stand at one plan position that V does not share, or no
///               edge of the section crosses the line at V (V then holds the layers built so far)
bool BuildZkByTwoZks(const DataType::_sZK& zkA, const DataType::_sZK& zkB, DataType::_sZK& zkV);
