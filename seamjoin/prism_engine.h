#pragma once
// The three-borehole engine's shared working state and helpers (library-internal).
//
// Boundaries: boundary k of a borehole with n layers is the top of layer k for k < n and the bottom of the
// last layer for k = n (boundary 0 is the collar). A range (first, end) holds layers first .. end - 1; it is
// empty when first >= end, and -1 marks a borehole the node does not reach.

#include <climits>
#include <vector>

#include "meshwork/points.h"
#include "platform/core/cstring.h"
#include "seamjoin/exchange_records.h"
#include "seamjoin/prism_link.h"

/// Working copies of the three boreholes of the current LinkDcPrism call.
extern DataType::_sZK g_zkPrism[3];
/// Plan lengths of the triangle's edges: edge 0 joins borehole 0 to 1, edge 1 joins 1 to 2, edge 2 joins 2
/// to 0.
extern double g_dPrismEdge[3];

namespace prism_detail {

/// A position beyond every real sequence index (a link that has no entry in a borehole).
constexpr int kNoPosition = INT_MAX;

int LayerCount(int borehole);
/// Level at a boundary of a working borehole; a borehole without layers or a negative boundary answers the
/// collar level.
double LevelAt(int borehole, int boundary);
const CString& CodeOf(int borehole, int layer);
int* RangeOf(DataType::_sLinkRegionPrism& node, int borehole);
const int* RangeOf(const DataType::_sLinkRegionPrism& node, int borehole);
/// Whether the range holds at least one layer.
bool RangeHasLayers(const DataType::_sLinkRegionPrism& node, int borehole);
/// Sets the node's top corners 0-2 to the region's with z at the node's first boundaries and its bottom
/// corners to the region's with z at its end boundaries.
void SetCornersFromRanges(DataType::_sLinkRegionPrism& node, const DataType::_sLinkRegionPrism& region);

/// Order of two layer codes by their numbers (main, then sub, then sub-sub; a missing number counts as 0):
/// -1 a lies higher (smaller), 0 same numbers, 1 a lies lower.
int CompareDCCode(const CString& a, const CString& b);
/// Whether a is the main layer that b belongs to.
bool IsParentDC(const CString& a, const CString& b);
/// Whether two links of three positions (one per borehole) cross: at least two positions differ and two of
/// the differences have opposite signs.
bool IsLinkCrossed(const int a[3], const int b[3]);
/// Dip of the plane through (x, y, level) of boreholes 0, 1, 2, the arc cosine of the normal against the
/// vertical; `normal` carries over from the previous plane when the points give none (pi/2 from zero).
double PlaneDip(const double levels[3], TriMesh::CGeoVector& normal);

/// One entry of a layer-name sequence: layers from its top boundary to its end boundary, one code.
struct PrismDCItem {
    int nTop = 0;
    int nEnd = 0;
    CString strBH;
    bool bMerged = false;
    bool bUsed = false;
};

/// The layers of one borehole inside a region as a sequence of distinct codes, top-down, a repeated code
/// merged into one entry from its first to its last occurrence.
class CPrismDCSequence {
public:
    CPrismDCSequence(const DataType::_sLinkRegionPrism& region, int borehole);
    ~CPrismDCSequence();
    CPrismDCSequence(const CPrismDCSequence&) = delete;
    CPrismDCSequence& operator=(const CPrismDCSequence&) = delete;

    /// Merges every repeated code, then hands the entries to `out` (replacing its contents) and keeps none;
    /// the caller deletes them.
    void MergeRepeatedDC(std::vector<PrismDCItem*>& out);
    bool FindRepeatedDC(CString& code) const;
    bool IsRepeatedDC(const CString& code) const;
    /// 0 for equal codes; CompDouble of the summed thicknesses when both codes occur more than once; else -2.
    int CompareDCThick(const CString& a, const CString& b) const;
    static void AddUniqueDC(const CString& code, std::vector<CString>& codes);

private:
    double Thickness(const PrismDCItem& item) const;

    const DataType::_sLinkRegionPrism& m_region;
    int m_nBorehole;
    std::vector<PrismDCItem*> m_vecItem;
};

/// Deletes the entries and empties the list.
void FreeItems(std::vector<PrismDCItem*>& items);
/// Frees the entries of a split's three sequences however the split ends (an exception included).
struct FreeSequences {
    std::vector<PrismDCItem*>* s;
    ~FreeSequences()
    {
        for (int b = 0; b < 3; ++b)
            FreeItems(s[b]);
    }
};
/// Mean of the top and bottom level of the entry's first layer.
double FirstLayerMiddle(int borehole, const PrismDCItem& item);

void AddCommonDCRegions(const DataType::_sLinkRegionPrism& region, std::vector<DataType::_sLinkRegionPrism>& children);
void GetGapRegions(const DataType::_sLinkRegionPrism& region, const std::vector<DataType::_sLinkRegionPrism>& children,
                   size_t firstCommon, std::vector<DataType::_sLinkRegionPrism>& gaps);
void SplitUnnamedPrismRegion(const DataType::_sLinkRegionPrism& region, std::vector<DataType::_sLinkRegionPrism>& children);
void SplitNamedPrismRegion(const DataType::_sLinkRegionPrism& region, std::vector<DataType::_sLinkRegionPrism>& children);

}  // namespace prism_detail
