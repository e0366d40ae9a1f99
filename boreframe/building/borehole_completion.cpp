// Borehole completion: boreholes end at different depths, so the deeper strata are missing below the
// shallow ones. Each linking borehole is lengthened from the boreholes that reach deeper, deepest first,
// and the layers gained become layer records of the project's borehole.

#include <algorithm>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "meshwork/compare.h"
#include "platform/ui/wnd.h"
#include "scenecore/view/progress_wnd.h"
#include "seamjoin/exchange_records.h"
#include "seamjoin/extend_zk.h"

namespace {

/// One borehole on its way through completion: its position in the project's list and its record.
struct CompletionItem {
  int index;
  DataType::_sZK record;
};

}  // namespace

int CKvGeoInfoBase::WriteBackExtendedZk(CKvGeoZuanKong* zk, const DataType::_sZK& record) {
  if (zk == nullptr || zk->m_vecDC.empty() || record.vecDC.empty()) return 0;
  CKvGeoZuanKongDC* last = zk->m_vecDC.back();
  if (last == nullptr) return 0;
  const double bottom = last->m_dBottom;
  if (CompDouble(record.vecDC.back().dBottom, bottom) == 0) return 0;  // nothing gained below the bottom

  // The record's layer that reaches across the old bottom, or ends on it.
  size_t l = 0;
  for (; l < record.vecDC.size(); ++l) {
    const DataType::_sZKDC& dc = record.vecDC[l];
    if (dc.dTop > bottom && CompDouble(dc.dBottom, bottom) <= 0) break;
  }
  if (l == record.vecDC.size()) return 0;

  int changed = 0;
  if (CompDouble(record.vecDC[l].dBottom, bottom) != 0) {
    last->m_dBottom = record.vecDC[l].dBottom;
    changed = 1;
  }
  for (size_t k = l + 1; k < record.vecDC.size(); ++k) {
    const DataType::_sZKDC& dc = record.vecDC[k];
    const int stratum = GetDCIndex(dc.strBH);  // exactly three signed numbers naming a stratum
    const CKvGeoDiCeng* s = GetDiCeng(stratum);
    if (s == nullptr) continue;
    CKvGeoZuanKongDC* layer = new CKvGeoZuanKongDC;
    layer->m_dBottom = dc.dBottom;
    layer->m_dTop = dc.dTop;
    layer->m_cAttitude.m_dValue = dc.cAttitude.m_dValue;
    layer->m_cAttitude.m_dDipDirection = dc.cAttitude.m_dDipDirection;
    layer->m_cAttitude.m_dDipAngle = dc.cAttitude.m_dDipAngle;
    layer->m_nDiCengIndex = stratum;
    layer->m_cValue = s->m_cValue;
    zk->m_vecDC.push_back(layer);
    changed = 1;
  }
  return changed;
}

int CKvGeoInfoBase::ExtendZks(CWnd* parent) {
  if (m_vecZuanKong.empty()) return 0;

  CKvProgressWnd* progress = nullptr;
  if (parent != nullptr) {
    progress = new CKvProgressWnd;
    progress->Begin(4, parent);
    progress->SetPos(0);
    progress->SetText("正在钻孔补齐...");
    progress->StepIt();
  }
  auto close = [&progress](int result) {
    if (progress != nullptr) {
      progress->StepIt();
      delete progress;
      progress = nullptr;
    }
    return result;
  };

  // Preparation. A borehole without layer records has no bottom to order by and nothing to write back
  // to: it is neither a source nor a target.
  std::vector<CompletionItem> items;
  for (size_t i = 0; i < m_vecZuanKong.size(); ++i) {
    const CKvGeoZuanKong* zk = m_vecZuanKong[i];
    if (zk == nullptr || zk->m_bLink == 0 || zk->m_vecDC.empty()) continue;
    CompletionItem item;
    item.index = static_cast<int>(i);
    TranZkType(zk, item.record);
    if (item.record.vecDC.empty()) continue;  // no layer names a stratum: nothing to order by either
    items.push_back(item);
    if (progress != nullptr) progress->SetText("预处理钻孔%s", static_cast<const char*>(zk->m_strName));
  }
  if (progress != nullptr) progress->StepIt();
  if (items.empty()) return close(0);

  // Deepest bottom first; equal bottoms keep list order so that a run repeats exactly.
  std::stable_sort(items.begin(), items.end(), [](const CompletionItem& a, const CompletionItem& b) {
    return a.record.vecDC.back().dBottom < b.record.vecDC.back().dBottom;
  });

  std::vector<DataType::_sZK> done;
  std::vector<int> doneIndex;
  done.push_back(items.front().record);
  doneIndex.push_back(items.front().index);
  for (size_t k = 1; k < items.size(); ++k) {
    CompletionItem& item = items[k];
    if (progress != nullptr) progress->SetText("补齐钻孔%s", static_cast<const char*>(item.record.strName));
    if (!ExtendZK::ExtendZkByZks(done, item.record)) continue;
    done.push_back(item.record);
    doneIndex.push_back(item.index);
  }
  if (progress != nullptr) progress->StepIt();
  if (done.size() == 1) return close(0);

  // Write-back by position: each record goes to the borehole it was made from.
  for (size_t k = 1; k < done.size(); ++k) {
    CKvGeoZuanKong* zk = m_vecZuanKong[static_cast<size_t>(doneIndex[k])];
    if (zk->m_vecDC.empty() || done[k].vecDC.empty()) continue;
    if (CompDouble(done[k].vecDC.back().dBottom, zk->m_vecDC.back()->m_dBottom) == 0) continue;
    WriteBackExtendedZk(zk, done[k]);
    if (progress != nullptr) progress->SetText("更新钻孔%s数据", static_cast<const char*>(done[k].strName));
  }
  return close(1);
}
