#pragma once
// Small helpers of the strata-linking suites: a compact borehole builder and one-line-per-node printers.

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "seamjoin/exchange_records.h"

namespace seamjoin_test {

/// A borehole at (x, y) with its collar level and layers given top-down as (code, bottom); each layer's
/// top is the bottom of the one above (the collar for the first), its thickness top minus bottom.
inline DataType::_sZK Borehole(const char* name, double x, double y, double collar,
                               std::initializer_list<std::pair<const char*, double>> layers)
{
    DataType::_sZK zk;
    zk.strName = name;
    zk.dX = x;
    zk.dY = y;
    zk.dLevel = collar;
    double top = collar;
    for (const auto& layer : layers) {
        DataType::_sZKDC dc;
        dc.strBH = layer.first;
        dc.dTop = top;
        dc.dBottom = layer.second;
        dc.dThick = top - layer.second;
        zk.vecDC.push_back(dc);
        top = layer.second;
    }
    return zk;
}

/// "x,z" of a point: the suites put every borehole on the x axis.
inline std::string XZ(const TriMesh::CKvPoint3d& pt)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g)", pt.x, pt.z);
    return text;
}

/// One line per region, children indented under their parent:
/// "<type><N if named> <code or root> [first,end) [first,end) top (x,z) (x,z) bottom (x,z) (x,z)".
inline void PrintRegion(const DataType::_sLinkRegion& region, int depth, int maxDepth, std::vector<std::string>& lines)
{
    char text[160];
    std::snprintf(text, sizeof text, "%*s%d%s %s [%d,%d) [%d,%d) top ", depth * 2, "", region.nType,
                  region.bNamed ? "N" : "", region.strBH.IsEmpty() ? "root" : static_cast<const char*>(region.strBH),
                  region.nRange1[0], region.nRange1[1], region.nRange2[0], region.nRange2[1]);
    lines.push_back(std::string(text) + XZ(region.ptTop[0]) + " " + XZ(region.ptTop[1]) + " bottom "
                    + XZ(region.ptBottom[0]) + " " + XZ(region.ptBottom[1]));
    if (depth < maxDepth) {
        for (const DataType::_sLinkRegion& child : region.vecChild)
            PrintRegion(child, depth + 1, maxDepth, lines);
    }
}

inline std::vector<std::string> PrintTree(const DataType::_sLinkRegion& root, int maxDepth = 1000)
{
    std::vector<std::string> lines;
    PrintRegion(root, 0, maxDepth, lines);
    return lines;
}

/// "code top bottom" of every layer, joined by " | ".
inline std::string PrintLayers(const DataType::_sZK& zk)
{
    std::string text;
    for (const DataType::_sZKDC& dc : zk.vecDC) {
        char item[96];
        std::snprintf(item, sizeof item, "%s%s %g %g", text.empty() ? "" : " | ", static_cast<const char*>(dc.strBH),
                      dc.dTop, dc.dBottom);
        text += item;
    }
    return text;
}

}  // namespace seamjoin_test
