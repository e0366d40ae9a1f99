#pragma once
// The program's main frame and 3D view opened for a benchmark (the standard document template, a new
// document, the frame at 900 x 600), and the stack of wavy slabs the view benchmarks show in it. Needs a
// display (the benchmarks run under a virtual X server).

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/ui_provider.h"
#include "platform/ui/win_app.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"

namespace bench {

struct MainViewWindow {
  CWinApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CStratomillView* view = nullptr;
};

/// Opens the main frame and its view with `ui` as the user interface; aborts when either is missing.
inline MainViewWindow OpenMainView(platform::CScriptedUi& ui, const char* appName) {
  platform::SetUiProvider(&ui);
  g_nXiangMu = 0;
  g_nLaunchMode = 0;
  g_pGeoInfo = new CAppGeoInfo;
  g_pGeoInfo->m_strAppPath = "/tmp/";
  MainViewWindow w;
  w.app = new CWinApp(appName);
  w.app->AddDocTemplate(new CSingleDocTemplate(IDR_MENU_STANDARD, RUNTIME_CLASS(CStratomillDoc),
                                               RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CStratomillView)));
  w.app->OnFileNew();
  w.frame = dynamic_cast<CMainFrame*>(w.app->m_pMainWnd);
  if (w.frame == nullptr) std::abort();
  w.frame->MoveWindow(0, 0, 900, 600);
  w.view = dynamic_cast<CStratomillView*>(w.frame->GetActiveView());
  if (w.view == nullptr) std::abort();
  platform::ui::PumpMessages(50);
  return w;
}

constexpr int kSlabs = 5;          // slabs in the stack
constexpr double kSite = 1000.0;  // side of the square site

struct P3 {
  double x, y, z;
  P3(double a, double b, double c) : x(a), y(b), z(c) {}
  P3() : x(0), y(0), z(0) {}
};

/// Surface k of the stack: a 12 m step per stratum and a gentle wave shared by all surfaces.
inline double Surface(int k, double x, double y) {
  return -12.0 * k + 4.0 * std::sin(x / 90.0) * std::cos(y / 130.0) + 1.5 * std::sin((x + y) / 37.0);
}

/// Grid cells per side so that `slabs` slabs hold about `triangles` triangles (4 g^2 + 8 g each).
inline int SlabGridFor(int triangles, int slabs) {
  const double per = static_cast<double>(triangles) / slabs;
  return std::max(2, static_cast<int>(std::lround((-8.0 + std::sqrt(64.0 + 16.0 * per)) / 8.0)));
}

}  // namespace bench
