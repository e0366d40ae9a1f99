// Entry points running single completion steps.

#include "seamjoin/test_entries.h"

#include "seamjoin/add_low_layers.h"
#include "seamjoin/build_zk_two.h"
#include "seamjoin/extend_zk.h"
#include "seamjoin/triangle_prisms.h"

using DataType::_sZK;

bool testAddLowZKDiCeng(const _sZK& source, _sZK& target)
{
    return AddLowZKDiCeng(source, target);
}

bool testBulidZK(const _sZK& first, const _sZK& second, _sZK& target)
{
    return BuildZkByTwoZks(first, second, target);
}

bool testBuildPrism(const _sZK& zkA, const _sZK& zkB, const _sZK& zkC, std::vector<DataType::_sPrism>& prisms)
{
    // Checked before the call, so a refusal leaves prisms just as the caller passed it, with
    // whatever it already held.
    if (zkA.vecDC.empty() || zkB.vecDC.empty() || zkC.vecDC.empty())
        return false;
    BuildTrianglePrisms(zkA, zkB, zkC, prisms);
    return true;
}

bool testZK(const _sZK& zkA, const _sZK& zkB, const _sZK& zkC, _sZK& target)
{
    // The result is true here too, so it cannot tell a skipped completion from one that ran.
    if (zkA.vecDC.empty() || zkB.vecDC.empty() || zkC.vecDC.empty())
        return true;
    // The list holds copies, in the order A, B, C.
    const std::vector<_sZK> done{zkA, zkB, zkC};
    ExtendZK::ExtendZkByZks(done, target);
    return true;
}
