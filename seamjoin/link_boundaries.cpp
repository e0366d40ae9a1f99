// Conversions between layer and boundary indices of a borehole column.

#include "seamjoin/link_boundaries.h"

namespace seamjoin {

int BoundaryToLayer(int boundary, bool startsHere)
{
    // There is no upper limit: in a three-layer column boundary 3 with startsHere gives 3, past
    // the last layer, so callers check the count.
    const int layer = startsHere ? boundary : boundary - 1;
    return layer < 0 ? -1 : layer;
}

int LayerToBoundary(int layer, bool above)
{
    const int boundary = above ? layer : layer + 1;
    return boundary < 0 ? -1 : boundary;
}

double BoundaryLevel(const DataType::_sZK& zk, int boundary)
{
    // The empty list must be handled first, because back() below needs a layer.
    if (zk.vecDC.empty() || boundary < 0)
        return zk.dLevel;
    if (boundary < static_cast<int>(zk.vecDC.size()))
        return zk.vecDC[static_cast<size_t>(boundary)].dTop;
    return zk.vecDC.back().dBottom;
}

}  // namespace seamjoin
