// The file steps of the frame's imports: faults, terrain points, terrain contour lines and the terrain's
// surface image, each read by the project object and then shown; the workspace panels follow a new terrain.

#include <cstdio>
#include <functional>

#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"

namespace {

/// Tells how many lines of a terrain point file were not read because they do not hold three numbers.
void ReportSkippedTerrainLines(int skipped) {
  if (skipped <= 0) return;
  CString text;
  text.Format("地形数据文件中有%d行不是三个数值，已跳过。", skipped);
  platform::Ui().MessageBox(text, "导入地形数据", MB_OK | MB_ICONWARNING);
}

}  // namespace

int CStratomillView::ImportFaults(FILE* fp) {
  if (g_pGeoInfo == nullptr) return 0;
  // A refused file has already been reported by the reader and left the faults as they were.
  const int read = g_pGeoInfo->LoadFault(fp);
  if (read == 0) return 0;
  // Without a survey-borehole model the faults would have nowhere to be seen: an empty one is made.
  if (g_pGeoInfo->m_pZuanKongData == nullptr) g_pGeoInfo->FormZuanKongModel();
  g_pGeoInfo->FormFaultData(g_pGeoInfo->m_pZuanKongData);
  if (CMainFrame* frame = MainFrame()) frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
  OnZoomAll();
  return read;
}

int CStratomillView::ImportTerrainPoints(FILE* fp, const char* path) {
  if (g_pGeoInfo == nullptr) return 0;
  const int read = ShowingNewTerrain([&](const std::function<void()>& show) {
    return g_pGeoInfo->LoadTerrainPnt(fp, path, show);
  });
  if (read == 0) {
    // A refused file left the terrain as it was: the user learns why.
    if (!g_pGeoInfo->m_strTerrainRefusal.IsEmpty())
      platform::Ui().MessageBox(g_pGeoInfo->m_strTerrainRefusal, "导入地形数据", MB_OK | MB_ICONWARNING);
    return 0;
  }
  ReportSkippedTerrainLines(g_pGeoInfo->m_nTerrainSkipped);
  return read;
}

int CStratomillView::ImportTerrainContours(FILE* fp, const char* path) {
  if (g_pGeoInfo == nullptr) return 0;
  const int read = ShowingNewTerrain([&](const std::function<void()>& show) {
    return g_pGeoInfo->LoadTerrainDxf(fp, path, show);
  });
  if (read == 0) {
    CString refusal = g_pGeoInfo->m_strTerrainRefusal;
    if (refusal.IsEmpty()) {
      if (path != nullptr && *path != '\0')
        refusal.Format("文件“%s”不是可读的DXF文件，地形未导入，原有地形保持不变。", path);
      else
        refusal = "该文件不是可读的DXF文件，地形未导入。";
    }
    platform::Ui().MessageBox(refusal, "导入地形数据", MB_OK | MB_ICONWARNING);
    return 0;
  }
  return read;
}

int CStratomillView::ShowingNewTerrain(const std::function<int(const std::function<void()>&)>& load) {
  // The new terrain and its showing are one whole: when showing it fails (memory running short), the
  // reader puts the old terrain back, which is shown again as it was.
  CMainFrame* frame = MainFrame();
  CStratomillData* shownBefore = frame != nullptr ? frame->ShownModel() : nullptr;
  bool showing = false;
  try {
    return load([&] {
      showing = true;
      ShowImportedTerrain();
    });
  } catch (...) {
    if (showing) {
      if (frame != nullptr) frame->ShowModel(shownBefore);
      if (CWorkspaceBar* bar = WorkspaceBar()) bar->SetProject(g_pGeoInfo);
    }
    throw;
  }
}

void CStratomillView::ShowImportedTerrain() {
  if (CMainFrame* frame = MainFrame()) frame->ShowModel(g_pGeoInfo->m_pTerrainData);
  if (CWorkspaceBar* bar = WorkspaceBar()) {
    bar->SetProject(g_pGeoInfo);
    bar->SelectTab(workspace::kTabTerrain);
  }
}

void CStratomillView::LoadSurfaceImage(const char* path) {
  if (g_pGeoInfo == nullptr) return;
  g_pGeoInfo->SetTerrainImage(path);
  Invalidate(TRUE);
}
