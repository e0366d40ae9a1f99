#pragma once
// Small helpers of the strata-linking suites: a compact borehole builder and one-line-per-node printers.

#include <cstdio>
#include <initializer_list>
#include <random>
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

/// One line per prism: "code (x,y top..bottom) (x,y top..bottom) (x,y top..bottom)".
inline std::vector<std::string> PrintPrisms(const std::vector<DataType::_sPrism>& prisms)
{
    std::vector<std::string> lines;
    for (const DataType::_sPrism& prism : prisms) {
        std::string line = static_cast<const char*>(prism.strBH);
        for (const DataType::_sPrismCorner& c : prism.corner) {
            char item[128];
            std::snprintf(item, sizeof item, " (%g,%g %g..%g)", c.dX, c.dY, c.dTop, c.dBottom);
            line += item;
        }
        lines.push_back(line);
    }
    return lines;
}

/// A well-formed random column at (x, y): main layers in ascending order, some missing, some holding a
/// lens or an interbed (m-1-0, m-2-0) between two pieces of the main layer, some only a sub-layer, a few
/// with an attitude; 1 to 12 layers, each 0.2 to 5 thick, top-down without gaps.
inline DataType::_sZK RandomBorehole(std::mt19937& random, const char* name, double x, double y)
{
    DataType::_sZK zk;
    zk.strName = name;
    zk.dX = x;
    zk.dY = y;
    zk.dLevel = static_cast<double>(random() % 200) / 10.0;
    const int count = 1 + static_cast<int>(random() % 12);
    double top = zk.dLevel;
    int main = 1;
    const auto add = [&](const std::string& code) {
        DataType::_sZKDC dc;
        dc.strBH = code.c_str();
        dc.dTop = top;
        dc.dBottom = top - 0.2 - static_cast<double>(random() % 48) / 10.0;
        dc.dThick = dc.dTop - dc.dBottom;
        if (random() % 8 == 0) {
            dc.cAttitude.m_dDipDirection = static_cast<double>(random() % 4) * 90.0;
            dc.cAttitude.m_dDipAngle = 10.0;
        }
        zk.vecDC.push_back(dc);
        top = dc.dBottom;
    };
    while (static_cast<int>(zk.vecDC.size()) < count) {
        main += static_cast<int>(random() % 2);
        const std::string m = std::to_string(main);
        switch (random() % 5) {
        case 0:
        case 1:
            add(m + "-0-0");
            break;
        case 2:
            add(m + "-0-0");
            add(m + "-" + std::to_string(1 + random() % 2) + "-0");
            add(m + "-0-0");
            break;
        case 3:
            add(m + "-1-0");
            break;
        default:
            add(m + "-0-0");
            add(m + "-1-0");
            break;
        }
        ++main;
    }
    return zk;
}

}  // namespace seamjoin_test
