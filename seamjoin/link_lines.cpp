// Section lines of two linked boreholes.

#include "seamjoin/link_lines.h"

#include "seamjoin/link_dc.h"

using DataType::_sLinkLine;
using DataType::_sLinkRegion;

namespace {

const int kSplitRegion = 0;

_sLinkLine Line(const TriMesh::CKvPoint3d& start, const TriMesh::CKvPoint3d& end)
{
    _sLinkLine line;
    line.ptStart = start;
    line.ptEnd = end;
    return line;
}

}  // namespace

void LinkDcLine(const DataType::_sZK& first, const DataType::_sZK& second, std::vector<_sLinkLine>& lines)
{
    if (first.vecDC.empty() || second.vecDC.empty())
        return;
    _sLinkRegion root;
    LinkDc(first, second, root);

    // Depth first, a region before its children and the children in order, with an explicit stack so a
    // deep tree cannot exhaust the call stack.
    std::vector<const _sLinkRegion*> pending{&root};
    while (!pending.empty()) {
        const _sLinkRegion& region = *pending.back();
        pending.pop_back();
        bool collected = true;
        for (const _sLinkRegion& child : region.vecChild) {
            if (child.nType == kSplitRegion) {
                collected = false;
                break;
            }
        }
        if (collected) {
            lines.push_back(Line(region.ptTop[0], region.ptTop[1]));
            lines.push_back(Line(region.ptBottom[0], region.ptBottom[1]));
        }
        for (size_t k = region.vecChild.size(); k > 0; --k)
            pending.push_back(&region.vecChild[k - 1]);
    }

    // A line survives when no earlier surviving line equals it, which is what removing, for each line in
    // turn, every later equal line leaves.
    std::vector<_sLinkLine> distinct;
    distinct.reserve(lines.size());
    for (const _sLinkLine& line : lines) {
        bool seen = false;
        for (const _sLinkLine& kept : distinct) {
            if (kept.IsSame(line)) {
                seen = true;
                break;
            }
        }
        if (!seen)
            distinct.push_back(line);
    }
    lines.swap(distinct);
}
