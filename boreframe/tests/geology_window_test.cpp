// A geological model shown in the program's OpenGL view, in a real frame with its document: two strata,
// a water table, a fault, a foundation body and boreholes, fitted into the window and seen from the
// front at an angle. The screen shows each of them in its own colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_fault.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "model3d_fixtures.h"
#include "platform/core/bmp_file.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/resources.h"
#include "scenecore/tests/opengl_view_fixture.h"
#include "scenecore/view/cad_frame_base.h"

// The document template creates its view through the runtime class, so the view class needs these
// dynamic-creation definitions.
IMPLEMENT_DYNCREATE(CTestView, CKvOpenGLView)

namespace {

constexpr UINT IDR_GEOFRAME = 921;

// An empty document is enough, because SetUp hands the model to the view directly and nothing is
// loaded through the document.
class CModelDoc : public CDocument {
  DECLARE_DYNCREATE(CModelDoc)
};
IMPLEMENT_DYNCREATE(CModelDoc, CDocument)

/// Colour classes of screen pixels.
std::string ClassOf(const std::array<int, 3>& c) {
  // The tests compare channels with each other, so moderately darkened shades keep their class.
  // Their order matters where they overlap: (200, 0, 100) passes both the magenta and the red test
  // and counts as magenta, and (130, 200, 40) passes yellow before green is tried.
  const int r = c[0], g = c[1], b = c[2];
  if (r > g + 80 && b > g + 80) return "magenta";
  if (r > 120 && g > 120 && b + 80 < std::min(r, g)) return "yellow";
  if (g > r + 60 && g > b + 60) return "green";
  if (b > r + 50 && b > g + 50) return "blue";
  if (r > g + 80 && r > b + 80) return "red";
  return "other";
}

class GeologyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::RegisterString(IDR_GEOFRAME, "地质模型\n模型\n");
    app = new CWinApp("地质模型");
    app->AddDocTemplate(new CSingleDocTemplate(IDR_GEOFRAME, RUNTIME_CLASS(CModelDoc), RUNTIME_CLASS(CKvCADFrameBase),
                                               RUNTIME_CLASS(CTestView)));
    // Opening a new file makes the template create the document, frame and view together, so the
    // frame and view can only be looked up after this call.
    app->OnFileNew();
    frame = dynamic_cast<CKvCADFrameBase*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 640, 520);
    view = dynamic_cast<CTestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->m_pFrame = frame;
    frame->m_pActiveViewPort = view;
    model.m_pFrame = frame;  // the model's components link the view
    view->m_pDataBase = &model;
    platformtest::WaitForPaint(*view);
  }
  void TearDown() override {
    // The model is reset with the view's context current and before the window is destroyed, so
    // that any OpenGL resource it releases still has its context.
    view->MakeCurrent();
    model.InitMe();
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    delete app;
  }
  CKvGeoDiCeng* Stratum(float r, float g, float b) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->m_fColor[0] = r, s->m_fColor[1] = g, s->m_fColor[2] = b;
    geo.m_vecDiCeng.push_back(s);
    return s;
  }
  CGjDiCeng3D* Box(int stratum, double x0, double y0, double z0, double x1, double y1, double z1) {
    CGjDiCeng3D* s = model.AddDiCeng3D(m3test::AddTris(model, m3test::BoxTris(x0, y0, z0, x1, y1, z1)));
    s->m_nDiCengIndex = stratum;
    // The stratum must already have been added with Stratum(), as the index is not checked. The
    // colour is copied into the solid below, so a later change to the stratum's colour would not
    // arrive through this function.
    s->m_pDiCeng = geo.m_vecDiCeng[static_cast<size_t>(stratum)];
    for (int k = 0; k < 3; ++k) s->m_fColor[k] = s->m_pDiCeng->m_fColor[k];
    return s;
  }

  // Declared before the model and therefore destroyed after it: the model's solids hold pointers
  // to strata in this list.
  CKvGeoInfoBase geo;
  CStratomillData model;
  CWinApp* app = nullptr;
  CKvCADFrameBase* frame = nullptr;
  CTestView* view = nullptr;
};

TEST_F(GeologyWindowTest, ModelShowsInARealWindow) {
  Stratum(1.0f, 1.0f, 0.0f);  // yellow
  Stratum(0.1f, 0.8f, 0.1f);  // green
  Stratum(1.0f, 0.0f, 1.0f);  // magenta: only the boreholes' upper layer
  Box(0, 0, 0, -20, 100, 60, 0);
  Box(1, 0, 0, -40, 100, 60, -20);
  // Water table beside the strata, a fault standing behind them, a foundation body on top.
  CGjShuiWei* water =
      model.AddShuiWei(m3test::AddTris(model, {{CDPoint(0, 60, -10), CDPoint(100, 60, -10), CDPoint(100, 90, -10)},
                                               {CDPoint(0, 60, -10), CDPoint(100, 90, -10), CDPoint(0, 90, -10)}}));
  CKvGeoFault* f = new CKvGeoFault;
  f->m_strName = "F1";
  geo.m_vecFault.push_back(f);
  std::vector<tagGeoTri*> faultTris =
      m3test::GeoTris({{CDPoint(110, 0, -40), CDPoint(110, 90, -40), CDPoint(110, 90, 10)},
                       {CDPoint(110, 0, -40), CDPoint(110, 90, 10), CDPoint(110, 0, 10)}});
  CGjFault3D* fault = model.AddFault3D(0, faultTris, &geo);
  m3test::FreeGeoTris(faultTris);
  CGjJiChu3D* body = model.AddJiChu3D(m3test::AddTris(model, m3test::BoxTris(30, 10, 0, 60, 40, 12)));
  body->FindOutLine(10.0);
  // Both boreholes stand left of the strata, which begin at x = 0. With radius 3 they cover x from
  // -18 to -12 and from -28 to -22, so they touch neither the boxes nor each other. Stratum 2 down
  // to -15 supplies the magenta.
  for (double x : {-15.0, -25.0}) {
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_strName = "ZK1";
    zk->m_dX = x, zk->m_dY = 10, zk->m_dLevel = 0;
    for (auto layer : {std::make_pair(2, -15.0), std::make_pair(0, -40.0)}) {
      CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = layer.first;
      dc->m_dBottom = layer.second;
      dc->m_dRadius = 3.0;
      zk->m_vecDC.push_back(dc);
    }
    geo.m_vecZuanKong.push_back(zk);
    ASSERT_NE(model.AddZuanKong3D(zk, &geo), nullptr);
  }
  ASSERT_NE(water, nullptr);
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(body->m_pViewPort, view);
  model.CalExtent();

  frame->SendMessage(WM_COMMAND, ID_KVVIEW_ISOFRONTVIEW, 0);
  // The front view is reached by an animated camera. Zooming before it has come to rest would fit
  // the model to a passing direction.
  ASSERT_TRUE(platformtest::WaitFor([&] { return !view->GetCamera()->IsAnimating(); }));
  frame->SendMessage(WM_COMMAND, ID_KVVIEW_ZOOMALL, 0);
  view->SendMessage(WM_PAINT);
  platformtest::WaitForRepaint(*view);

  const platform::RgbImage screen = ScreenPixels(view);
  // Setting this environment variable to a file path keeps the picture for inspection when a
  // colour count fails.
  if (const char* dump = std::getenv("GEOLOGY_WINDOW_DUMP")) platform::WriteBmpFile(dump, screen);
  std::map<std::string, int> counts;
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x) {
      const COLORREF c = screen.GetPixel(x, y);
      ++counts[ClassOf({GetRValue(c), GetGValue(c), GetBValue(c)})];
    }
  // A class that was not seen reads as 0 from the map and so fails the check. More than 30 pixels
  // are required, so a few stray ones do not pass for a drawn body.
  for (const char* cls : {"yellow", "green", "blue", "red", "magenta"})
    EXPECT_GT(counts[cls], 30) << cls
                               << " (strata yellow and green, water table and foundation blue, fault red, "
                                  "boreholes magenta)";
}

}  // namespace
