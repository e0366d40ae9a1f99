// The section line written back to the survey database: the line drawn on the site plan becomes one row of
// p_PouXian naming its boreholes in line order; each free point of the line becomes a virtual borehole
// computed from the shown model and written first (z_ZuanKong and z_g_TuCeng). Everything is one
// transaction: a refused borehole, section row or commit undoes all of it, and success is told only after
// the commit, once every row is read back from the file at the connection's path. Every refusal gives the
// driver's reason.

#include <time.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "boreframe/data/borehole_writeback.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "scenecore/view/progress_wnd.h"
#include "storekit/ado_database.h"
#include "storekit/ado_query.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/plan_draw_dialog.h"
#include "stratomill/stratomill_view.h"
#include "widgetry/geo_polygon.h"
#include "widgetry/segment_intersections.h"

const char* const CStratomillView::kSectionTooFewHoles = "钻孔数小于2个，导出失败!";
const char* const CStratomillView::kSectionInsertFailed = "导出剖线失败！";
const char* const CStratomillView::kSectionWritten = "导出剖线成功！";
const char* const CStratomillView::kSectionWrittenUnverified = "剖线已写入，但未能读回核对！";

namespace {

/// Distance a point moved onto the outline is set inside it, towards its neighbour, on each axis.
constexpr double kOutlineNudge = 0.001;
/// Plan metres: only a true crossing of the outline counts; 0.01 mm of slack, far below the nudge that follows.
constexpr float kCrossingTolerance = 1e-5f;

/// Milliseconds since the system started, as a 32-bit tick count that wraps (names are formed with "%d").
int BootMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<int>(static_cast<uint32_t>(ms));
}

/// The step of `from` towards `to` on one axis.
double Towards(double from, double to) {
  if (to > from) return kOutlineNudge;
  if (to < from) return -kOutlineNudge;
  return 0.0;
}

/// Moves `p` (outside the outline) onto the first edge of the outline that the segment from `p` to `n`
/// crosses, set 0.001 towards `n` on each axis. The closing edge (last corner to first) is an edge too.
/// Without a crossing `p` stays.
void MoveOntoOutline(const CGeoPolygon& outline, CGeoVertex& p, const CGeoVertex& n) {
  const int count = outline.GetVertexCount();
  for (int k = 0; k < count; ++k) {
    const CGeoVertex& a = outline.GetVertex(k);
    const CGeoVertex& b = outline.GetVertex((k + 1) % count);
    float x = 0.0f, y = 0.0f;
    if (widgetry::JH_GetInterPoint_LineSection_LineSection(
            static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(n.x), static_cast<float>(n.y),
            static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x), static_cast<float>(b.y), &x, &y,
            kCrossingTolerance) != 1)
      continue;
    p.x = x + Towards(x, n.x);
    p.y = y + Towards(y, n.y);
    return;
  }
}

}  // namespace

void CStratomillView::ExportSectionLine(CADODatabase* connection) {
  CStratomillData* model = ShownModel();
  if (g_pGeoInfo == nullptr || model == nullptr || connection == nullptr) return;
  CDlgPlanDraw dlg(this);
  dlg.m_nMode = 0;
  dlg.m_pGeoInfo = g_pGeoInfo;
  dlg.m_pModel = model;
  if (dlg.DoModal() != IDOK) return;
  std::vector<CKvGeoZuanKong*> holes;
  for (int i = 0; i < dlg.m_Polygon.GetVertexCount(); ++i)
    holes.push_back(i < dlg.m_aZuanKong.GetSize() ? dlg.m_aZuanKong[i] : nullptr);
  WriteSectionLine(*connection, *model, g_pGeoInfo->m_vecDiCeng, g_pGeoInfo->m_cOutline, m_dCoorOrigin[0],
                   m_dCoorOrigin[1], m_nGCSY, dlg.m_Polygon, holes, MainFrame());
}

int CStratomillView::WriteSectionLine(CADODatabase& connection, CStratomillData& model,
                                      const std::vector<CKvGeoDiCeng*>& strata, const CGeoPolygon& outline, double x0,
                                      double y0, long project, const CGeoPolygon& line,
                                      const std::vector<CKvGeoZuanKong*>& holes, CWnd* progressOwner) {
  const int count = line.GetVertexCount();
  if (count < 2) {
    AfxMessageBox(kSectionTooFewHoles);
    return 0;
  }
  auto hole = [&](int i) { return i < static_cast<int>(holes.size()) ? holes[static_cast<size_t>(i)] : nullptr; };
  auto model_point = [&](int i) {
    const CGeoVertex& v = line.GetVertex(i);
    return CGeoVertex(v.x - x0, v.y - y0, 0.0);
  };
  auto outside = [&](const CGeoVertex& p) { return outline.IsPointIn(p) == 0; };

  // An Access file takes no transaction: it is read only, and the borehole writer or the section row
  // refuses it below with nothing written.
  const bool transaction = connection.BeginTransaction() != FALSE;
  if (!transaction && !connection.IsReadOnly()) {
    AfxMessageBox(CString(kSectionInsertFailed) + "\n" + connection.GetLastErrorString());
    return 0;
  }
  auto rollback = [&] {
    if (transaction) connection.RollbackTransaction();
  };

  CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
  progress->Begin(count + 1, progressOwner);
  progress->SetText("导出剖面...");

  CString names;
  int named = 0;
  int virtualHoles = 0;
  // The virtual boreholes written, with their layer counts, to be read back after the commit.
  std::vector<std::pair<CString, unsigned>> written;
  for (int i = 0; i < count; ++i) {
    if (const CKvGeoZuanKong* survey = hole(i)) {
      names += survey->m_strName + ",";
      ++named;
      progress->StepIt();
      continue;
    }
    CGeoVertex p = model_point(i);
    if (outside(p)) {
      // Onto the outline, towards the inside neighbour; a free point next to an outside point is dropped.
      if (i + 1 < count && outside(model_point(i + 1))) continue;
      if (i > 0 && outside(model_point(i - 1))) continue;
      MoveOntoOutline(outline, p, model_point(i > 0 ? i - 1 : i + 1));
    }
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_strName.Format("VK-%d-%d", BootMilliseconds(), virtualHoles + 1);
    model.GetVirtualZK(p.x, p.y, zk);
    if (zk->m_vecDC.empty()) {
      // No stratum under the point (it stayed outside the model): no borehole to write.
      delete zk;
      continue;
    }
    ++virtualHoles;
    zk->m_dX += x0;
    zk->m_dY += y0;
    if (!zk->ToDataBase(strata, connection, project)) {
      rollback();
      delete zk;
      progress->End();
      return 0;
    }
    names += zk->m_strName + ",";
    ++named;
    written.emplace_back(zk->m_strName, static_cast<unsigned>(zk->m_vecDC.size()));
    delete zk;
    progress->StepIt();
  }
  if (!names.IsEmpty()) names = names.Left(names.GetLength() - 1);

  // A section needs two boreholes at least: nothing is kept of a line that lost its points.
  if (named < 2) {
    rollback();
    progress->End();
    AfxMessageBox(kSectionTooFewHoles);
    return 0;
  }
  CString section;
  section.Format("VP-%d-%d", BootMilliseconds(), 1);
  const std::vector<CADOVariant> row = {CADOVariant(project), CADOVariant(section), CADOVariant(names)};
  if (!connection.Execute("INSERT INTO p_PouXian (GCSY, PXBH, PXKH) VALUES (?, ?, ?)", row)) {
    // The driver's reason follows: a file locked by the survey program, a read-only or full disk...
    AfxMessageBox(CString(kSectionInsertFailed) + "\n" + connection.GetLastErrorString());
    rollback();
    progress->End();
    return 0;
  }
  // Success is reported only once the commit went through: a commit refused (the survey program reading
  // the file, a full disk) leaves the rows in this connection only, and they are rolled back.
  if (transaction && !connection.CommitTransaction()) {
    const CString reason = connection.GetLastErrorString();
    rollback();
    progress->End();
    AfxMessageBox(CString(kSectionInsertFailed) + "\n" + reason);
    return 0;
  }
  progress->End();
  if (transaction) {
    // The commit went to the file this connection opened; the section is written only when its rows are in
    // the file at that path (another program may have moved the file or renamed a new one over it).
    std::vector<boreframe::WrittenRows> checks{
        {CADOQuery("p_PouXian").WhereEqual("GCSY", CADOVariant(project)).WhereEqual("PXBH", CADOVariant(section)), 1u}};
    for (const auto& hole : written) {
      const std::vector<boreframe::WrittenRows> rows = boreframe::BoreholeRowChecks(project, hole.first, hole.second);
      checks.insert(checks.end(), rows.begin(), rows.end());
    }
    CString reason;
    switch (boreframe::RowsInFileAtPath(connection, checks, reason)) {
      case boreframe::ReadBack::kFound:
        break;
      case boreframe::ReadBack::kMissing:
        AfxMessageBox(CString(kSectionInsertFailed) + "\n" + reason);
        return 0;
      case boreframe::ReadBack::kUnverified:
        // Committed: the rows are in the file, only the check could not read them.
        AfxMessageBox(CString(kSectionWrittenUnverified) + "\n" + reason);
        return 1;
    }
  }
  AfxMessageBox(kSectionWritten);
  return 1;
}
