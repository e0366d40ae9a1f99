// Adding the lower layers of a deeper borehole to a shallow one.

#include "seamjoin/add_low_layers.h"

#include <algorithm>

namespace {

// A source layer reaches below the target only when its bottom lies more than this below the target's.
const double kReachBelow = 0.1;
// When the whole source lies below the target, the target's last layer is lowered by this share of the
// gap down to the bottom of the source's first layer...
const double kGapShare = 0.5;
// ...but never by more than this.
const double kLargestStep = 0.2;

}  // namespace

bool AddLowZKDiCeng(const DataType::_sZK& source, DataType::_sZK& target)
{
    if (source.vecDC.empty())
        return false;
    const double targetBottom = target.vecDC.empty() ? target.dLevel : target.vecDC.back().dBottom;
    if (!(targetBottom > source.vecDC.back().dBottom))
        return true;  // the target already reaches as deep as the source

    size_t first = 0;
    double step = 0.0;
    if (targetBottom > source.dLevel) {
        step = std::min((targetBottom - source.vecDC.front().dBottom) * kGapShare, kLargestStep);
    } else {
        first = source.vecDC.size() - 1;
        for (size_t k = 0; k < source.vecDC.size(); ++k) {
            if (targetBottom - source.vecDC[k].dBottom > kReachBelow) {
                first = k;
                break;
            }
        }
    }

    // A source layer of a stratum that lies above the target's last one by the stratum numbers (the source's
    // strata lie deeper where the target ends) would put an upper stratum under a lower one: the target's
    // last stratum goes on down through that stretch instead.
    if (!target.vecDC.empty()) {
        while (first < source.vecDC.size() && source.vecDC[first].IsUp(target.vecDC.back())) {
            target.vecDC.back().dBottom = std::min(target.vecDC.back().dBottom, source.vecDC[first].dBottom);
            step = 0.0;
            ++first;
        }
        if (first == source.vecDC.size())
            return true;
    }

    const DataType::_sZKDC& joining = source.vecDC[first];
    if (target.vecDC.empty()) {
        DataType::_sZKDC copy(joining);
        copy.dTop = target.dLevel;
        target.vecDC.push_back(copy);
    } else if (target.vecDC.back().strBH == joining.strBH) {
        target.vecDC.back().dBottom = joining.dBottom;
    } else {
        target.vecDC.back().dBottom -= step;
        DataType::_sZKDC copy(joining);
        copy.dTop = target.vecDC.back().dBottom;
        target.vecDC.push_back(copy);
    }
    target.vecDC.insert(target.vecDC.end(), source.vecDC.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                        source.vecDC.end());
    return true;
}
