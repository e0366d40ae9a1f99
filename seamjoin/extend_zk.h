#pragma once
// Borehole completion: lengthening a shallow borehole downward from the boreholes completed before it.

#include <vector>

#include "meshwork/mesh_data.h"
#include "seamjoin/exchange_records.h"
#include "seamjoin/seamjoin_export.h"

/// \brief Completion of one borehole from the boreholes already completed.
///
/// Model building sorts its boreholes deepest first and calls ExtendZkByZks once per borehole with the
/// list completed so far, appending the borehole to that list when the call answers true. The column that
/// stands for the target's position is found from one neighbour, two, the corners of the triangle of a
/// Delaunay triangulation of the completed boreholes that holds the target, or the two ends of the
/// triangulation's outline edge (or of the line of completed boreholes) nearest to it; it is the neighbour
/// itself or a virtual borehole "zkVir" built there. Its layers below the target's bottom are appended to
/// the target.
///
/// Calls reach the library-wide working boreholes of two-borehole linking, so they must not overlap.
class SEAMJOIN_API ExtendZK
{
public:
    /// \brief Completes target from the boreholes in done.
    /// \param[in]     done    the completed boreholes, read only
    /// \param[in,out] target  the borehole to lengthen; only its last layer's bottom may move, and the
    ///                        added layers follow it
    /// \retval true  the target is usable: completed, or nothing to complete (also for an empty list)
    /// \retval false no completion could be built, or it would leave the target without layers; the
    ///               target is then exactly as it was
    static bool ExtendZkByZks(const std::vector<DataType::_sZK>& done, DataType::_sZK& target);

private:
    /// Completion from the column at the point of segment A B nearest to the target.
    static bool ExtendZkByTwoZks(const DataType::_sZK& zkA, const DataType::_sZK& zkB, DataType::_sZK& target);
    /// Completion from three or more boreholes: over their triangulation, or along their line when they do
    /// not triangulate.
    static bool ExtendZkByManyZks(const std::vector<DataType::_sZK>& done, DataType::_sZK& target);
    /// Completion over a triangulation of the done boreholes' plan points.
    static bool ExtendZkInMesh(const std::vector<DataType::_sZK>& done, const TriMesh::CKvMeshData& mesh,
                               DataType::_sZK& target);
    /// Completion along the done boreholes sorted on one axis.
    static bool ExtendZkAlongLine(const std::vector<DataType::_sZK>& done, DataType::_sZK& target);
    /// Copies into out the first borehole of done standing at (x, y) (CompDouble on both).
    static bool FindZkAtXY(const std::vector<DataType::_sZK>& done, double x, double y, DataType::_sZK& out);
    /// Builds the virtual borehole at (x, y) between A and B and completes target from it.
    static bool ExtendFromTwoAt(const DataType::_sZK& zkA, const DataType::_sZK& zkB, double x, double y,
                                DataType::_sZK& target);
};
