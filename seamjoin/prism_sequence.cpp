// Layer-name sequences of the three-borehole engine: the layers of one borehole inside a region, top-down,
// one entry per layer, in which a code that occurs more than once is merged into one entry from its first
// to its last occurrence (the layers between are absorbed). A repeat does not count across a layer of the
// region's own code, and when several codes repeat, the choice between the last two falls on the thicker.

#include <memory>
#include <vector>

#include "meshwork/compare.h"
#include "seamjoin/prism_engine.h"

namespace prism_detail {

CPrismDCSequence::CPrismDCSequence(const DataType::_sLinkRegionPrism& region, int borehole)
    : m_region(region), m_nBorehole(borehole)
{
    const int* range = RangeOf(region, borehole);
    const int first = range[0], last = range[1] - 1;
    if (first < 0 || last < 0 || first > last)
        return;
    const int end = std::min(last, LayerCount(borehole) - 1);
    // A constructor that throws runs no destructor: the items made so far go here.
    try {
        for (int layer = first; layer <= end; ++layer) {
            std::unique_ptr<PrismDCItem> item(new PrismDCItem);
            item->nTop = layer;
            item->nEnd = layer + 1;
            item->strBH = CodeOf(borehole, layer);
            m_vecItem.push_back(item.get());
            item.release();
        }
    } catch (...) {
        FreeItems(m_vecItem);
        throw;
    }
}

CPrismDCSequence::~CPrismDCSequence()
{
    FreeItems(m_vecItem);
}

void CPrismDCSequence::MergeRepeatedDC(std::vector<PrismDCItem*>& out)
{
    CString code;
    while (FindRepeatedDC(code)) {
        int first = -1, last = -1;
        for (size_t i = 0; i < m_vecItem.size(); ++i) {
            if (m_vecItem[i]->strBH == code) {
                if (first < 0)
                    first = static_cast<int>(i);
                last = static_cast<int>(i);
            }
        }
        if (first >= last)
            break;  // cannot happen for a repeated code; guards the loop
        m_vecItem[static_cast<size_t>(first)]->nEnd = m_vecItem[static_cast<size_t>(last)]->nEnd;
        m_vecItem[static_cast<size_t>(first)]->bMerged = true;
        for (int i = first + 1; i <= last; ++i)
            delete m_vecItem[static_cast<size_t>(i)];
        m_vecItem.erase(m_vecItem.begin() + first + 1, m_vecItem.begin() + last + 1);
    }
    FreeItems(out);
    out.swap(m_vecItem);
}

bool CPrismDCSequence::IsRepeatedDC(const CString& code) const
{
    bool seen = false, ownBetween = false;
    for (const PrismDCItem* item : m_vecItem) {
        if (seen && item->strBH == m_region.strBH)
            ownBetween = true;
        if (item->strBH == code) {
            if (seen)
                return !ownBetween;
            seen = true;
            if (item->strBH == m_region.strBH)
                ownBetween = true;  // the first occurrence is counted itself
        }
    }
    return false;
}

bool CPrismDCSequence::FindRepeatedDC(CString& code) const
{
    std::vector<CString> candidates;
    for (const PrismDCItem* item : m_vecItem) {
        if (m_region.bNamed && item->strBH == m_region.strBH)
            continue;
        if (IsRepeatedDC(item->strBH))
            AddUniqueDC(item->strBH, candidates);
    }
    if (candidates.empty())
        return false;
    if (candidates.size() == 1) {
        code = candidates[0];
        return true;
    }
    const CString& beforeLast = candidates[candidates.size() - 2];
    const CString& last = candidates.back();
    code = CompareDCThick(beforeLast, last) == 1 ? beforeLast : last;
    return true;
}

double CPrismDCSequence::Thickness(const PrismDCItem& item) const
{
    const int firstLayer = item.nTop, lastLayer = item.nEnd - 1;
    if (firstLayer < 0 || lastLayer < 0 || lastLayer >= LayerCount(m_nBorehole))
        return 0.0;
    const DataType::_sZK& zk = g_zkPrism[m_nBorehole];
    return zk.vecDC[static_cast<size_t>(firstLayer)].dTop - zk.vecDC[static_cast<size_t>(lastLayer)].dBottom;
}

int CPrismDCSequence::CompareDCThick(const CString& a, const CString& b) const
{
    if (a == b)
        return 0;
    double sumA = 0.0, sumB = 0.0;
    int countA = 0, countB = 0;
    for (const PrismDCItem* item : m_vecItem) {
        if (item->strBH == a) {
            sumA += Thickness(*item);
            ++countA;
        } else if (item->strBH == b) {
            sumB += Thickness(*item);
            ++countB;
        }
    }
    if (countA > 1 && countB > 1)
        return CompDouble(sumA, sumB);
    return -2;
}

void CPrismDCSequence::AddUniqueDC(const CString& code, std::vector<CString>& codes)
{
    for (const CString& c : codes) {
        if (c == code)
            return;
    }
    codes.push_back(code);
}

void FreeItems(std::vector<PrismDCItem*>& items)
{
    for (PrismDCItem* item : items)
        delete item;
    items.clear();
}

double FirstLayerMiddle(int borehole, const PrismDCItem& item)
{
    if (item.nTop < 0 || item.nTop >= LayerCount(borehole))
        return LevelAt(borehole, item.nTop);
    const DataType::_sZKDC& dc = g_zkPrism[borehole].vecDC[static_cast<size_t>(item.nTop)];
    return (dc.dTop + dc.dBottom) / 2.0;
}

}  // namespace prism_detail
