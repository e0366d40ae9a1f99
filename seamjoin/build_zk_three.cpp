// Virtual borehole inside a triangle: the triangle's prisms cut by a vertical line.

#include "seamjoin/build_zk_three.h"

#include <algorithm>

#include "meshwork/compare.h"
#include "meshwork/space_math_new.h"
#include "seamjoin/triangle_prisms.h"

using DataType::_sPrism;
using DataType::_sZK;
using DataType::_sZKDC;
using TriMesh::CGeoVector;
using TriMesh::CKvPoint3d;

namespace {

// Least thickness (m) of a piece and of a split part; thinner is rounding of interpolated elevations.
const double kLeastThickness = 1e-6;

/// Orders layers by top, highest first (CompDouble), keeping the order of equal tops. Insertion sort:
/// the tolerance makes "equal" intransitive, which a library sort must not be given.
void SortByTop(std::vector<_sZKDC>& layers)
{
    for (size_t i = 1; i < layers.size(); ++i) {
        size_t j = i;
        while (j > 0 && CompDouble(layers[i].dTop, layers[j - 1].dTop) == 1)
            --j;
        if (j != i) {
            _sZKDC moved = layers[i];
            layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
            layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(j), moved);
        }
    }
}

/// Cuts every prism by the line at (x, y) and appends one layer per piece.
void CutPrisms(const std::vector<_sPrism>& prisms, double x, double y, std::vector<_sZKDC>& layers)
{
    for (const _sPrism& prism : prisms) {
        double top = 0.0;
        double bottom = 0.0;
        if (!GetPrismLevelsAt(prism, x, y, top, bottom))
            continue;
        _sZKDC layer;
        layer.strBH = prism.strBH;
        layer.bFlag = prism.bFlag;
        layer.dTop = top;
        layer.dBottom = bottom;
        layer.dThick = top - bottom;
        layers.push_back(layer);
    }
    SortByTop(layers);
    MergeSameDc(layers);
}

/// True when inner lies inside outer: outer's top not below inner's and outer's bottom not above inner's
/// (CompDouble), without the two having the same ends, unless outer is a main-layer piece and inner a
/// sub-layer piece, which then stands for that stretch of the main layer.
bool LiesInside(const _sZKDC& outer, const _sZKDC& inner)
{
    const int top = CompDouble(outer.dTop, inner.dTop);
    const int bottom = CompDouble(outer.dBottom, inner.dBottom);
    if (top < 0 || bottom > 0)
        return false;
    if (top == 0 && bottom == 0)
        return outer.IsMainLayer() && !inner.IsMainLayer();
    return true;
}

/// Splits every layer around the first other layer lying inside it; the parts go to the end of the list
/// and are examined in turn. Every part is a strict part of the layer it replaces and excludes the inner
/// layer's stretch, so the splitting ends.
void SplitEnclosing(std::vector<_sZKDC>& layers)
{
    std::vector<_sZKDC> parts;
    size_t k = 0;
    while (k < layers.size()) {
        size_t inner = layers.size();
        for (size_t p = 0; p < layers.size(); ++p) {
            if (p != k && LiesInside(layers[k], layers[p])) {
                inner = p;
                break;
            }
        }
        if (inner == layers.size()) {
            ++k;
            continue;
        }
        SplitDcAround(layers[k], layers[inner], parts);
        layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(k));
        layers.insert(layers.end(), parts.begin(), parts.end());
    }
}

/// A layer reaching above the bottom of the layer over it starts at that bottom; a layer left too thin
/// goes.
void ClipOverlaps(std::vector<_sZKDC>& layers)
{
    size_t k = 1;
    while (k < layers.size()) {
        const _sZKDC& above = layers[k - 1];
        _sZKDC& layer = layers[k];
        if (CompDouble(layer.dTop, above.dBottom) == 1) {
            layer.dTop = above.dBottom;
            layer.dThick = layer.dTop - layer.dBottom;
            if (layer.dThick < kLeastThickness) {
                layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(k));
                continue;
            }
        }
        ++k;
    }
}

}  // namespace

bool GetPrismLevelsAt(const _sPrism& prism, double x, double y, double& top, double& bottom)
{
    const CKvPoint3d start(x, y, 0.0);
    const CGeoVector up(0.0, 0.0, 1.0);
    CKvPoint3d hitTop;
    CKvPoint3d hitBottom;
    const DataType::_sPrismCorner* c = prism.corner;
    if (CKvSpaceMathNew::Test_Intersect_Line_And_Triangle_3D(start, up, CKvPoint3d(c[0].dX, c[0].dY, c[0].dTop),
                                                             CKvPoint3d(c[1].dX, c[1].dY, c[1].dTop),
                                                             CKvPoint3d(c[2].dX, c[2].dY, c[2].dTop), hitTop)
        != 1)
        return false;
    if (CKvSpaceMathNew::Test_Intersect_Line_And_Triangle_3D(start, up, CKvPoint3d(c[0].dX, c[0].dY, c[0].dBottom),
                                                             CKvPoint3d(c[1].dX, c[1].dY, c[1].dBottom),
                                                             CKvPoint3d(c[2].dX, c[2].dY, c[2].dBottom), hitBottom)
        != 1)
        return false;
    if (!(hitTop.z - hitBottom.z >= kLeastThickness))
        return false;
    top = hitTop.z;
    bottom = hitBottom.z;
    return true;
}

bool SplitDcAround(const _sZKDC& outer, const _sZKDC& inner, std::vector<_sZKDC>& pieces)
{
    pieces.clear();
    const auto part = [&](double top, double bottom) {
        _sZKDC piece;
        piece.strBH = outer.strBH;
        piece.bFlag = outer.bFlag;
        piece.dTop = top;
        piece.dBottom = bottom;
        piece.dThick = top - bottom;
        pieces.push_back(piece);
    };
    if (outer.dTop - inner.dTop > kLeastThickness)
        part(outer.dTop, inner.dTop);
    if (inner.dBottom - outer.dBottom > kLeastThickness)
        part(inner.dBottom, outer.dBottom);
    return !pieces.empty();
}

void MergeSameDc(std::vector<_sZKDC>& layers)
{
    for (size_t k = layers.size(); k > 1; --k) {
        _sZKDC& upper = layers[k - 2];
        const _sZKDC& lower = layers[k - 1];
        if (upper.strBH != lower.strBH)
            continue;
        // Pieces of one code may overlap (a piece met by two prisms at their shared edge): the joined layer
        // keeps the lower bottom, so nothing of either is lost.
        upper.dBottom = std::min(upper.dBottom, lower.dBottom);
        layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(k - 1));
    }
}

bool BuildZkByThreeZks(const _sZK& zkA, const _sZK& zkB, const _sZK& zkC, _sZK& zkV)
{
    std::vector<_sPrism> prisms;
    std::vector<_sZKDC> layers;
    BuildMainPrisms(zkA, zkB, zkC, prisms);
    CutPrisms(prisms, zkV.dX, zkV.dY, layers);

    prisms.clear();
    std::vector<_sZKDC> subLayers;
    BuildSubPrisms(zkA, zkB, zkC, prisms);
    CutPrisms(prisms, zkV.dX, zkV.dY, subLayers);
    layers.insert(layers.end(), subLayers.begin(), subLayers.end());
    if (layers.empty())
        return false;

    SplitEnclosing(layers);
    SortByTop(layers);
    MergeSameDc(layers);
    ClipOverlaps(layers);

    zkV.vecDC.swap(layers);
    zkV.dLevel = zkV.vecDC.front().dTop;
    return true;
}
