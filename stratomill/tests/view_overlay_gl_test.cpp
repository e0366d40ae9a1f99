// The main view's overlays drawn under the toolkit (xvfb-run): the ruler, the strata legend's colour and
// texture boxes and names, the water-content legend for built models only, the overlay pass without a shown
// model, the project edition's route drawn by the ruler pass and its fault surfaces following its ninth
// stratum when there is one; the scene lit or unlit, and the foundation model standing on the built model only.

#include <GL/gl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/gl_context.h"
#include "scenecore/components/sb_object3d.h"
#include "stratomill/app_startup.h"

#include <wx/print.h>
#include <wx/toplevel.h>

/// The main view with its rendered picture readable.
class COverlayProbeView : public CStratomillView {
  DECLARE_DYNCREATE(COverlayProbeView)

 public:
  /// The rendered frame as blue-green-red rows, bottom row first.
  struct Picture {
    std::vector<BYTE> bits;
    int width = 0, height = 0, rowSize = 0;
    const BYTE* At(int x, int y) const { return bits.data() + y * rowSize + x * 3; }
    bool operator==(const Picture& o) const { return bits == o.bits; }
    /// Pixels in [x0, x1) x [y0, y1) darker than the white background.
    int Dark(int x0, int y0, int x1, int y1) const {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const BYTE* p = At(x, y);
          if (p[0] < 128 && p[1] < 128 && p[2] < 128) ++n;
        }
      return n;
    }
  };
  Picture Render() {
    Picture pic;
    BYTE* buffer = nullptr;
    if (!ReadPixels(&buffer, pic.width, pic.height, pic.rowSize)) return pic;
    pic.bits.assign(buffer, buffer + pic.rowSize * pic.height);
    delete[] buffer;
    return pic;
  }
};
IMPLEMENT_DYNCREATE(COverlayProbeView, CStratomillView)

namespace {

class ViewOverlayGl : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frametest::Start start;
    start.viewClass = RUNTIME_CLASS(COverlayProbeView);
    Open(start);
    probe = static_cast<COverlayProbeView*>(view);
  }
  void TearDown() override {
    if (view != nullptr) view->m_StrataLegend.m_aDiCeng.clear();
    FrameTest::TearDown();
    for (CKvGeoDiCeng* s : strata) delete s;
    delete model;
  }
  /// A model standing on its own (not the survey-borehole or terrain model), shown with the given extent.
  void ShowOwnModel(double extent) {
    model = new CStratomillData;
    frame->ShowModel(model);
    model->SetExtent(0, 0, 0, extent, extent, extent);
    view->OnZoomAll();
  }
  CKvGeoDiCeng* Stratum(const char* name, float r, float g, float b) {
    auto* s = new CKvGeoDiCeng;
    s->m_strName = name;
    s->m_fColor[0] = r;
    s->m_fColor[1] = g;
    s->m_fColor[2] = b;
    strata.push_back(s);
    return s;
  }

  COverlayProbeView* probe = nullptr;
  CStratomillData* model = nullptr;
  std::vector<CKvGeoDiCeng*> strata;
};

TEST_F(ViewOverlayGl, RulerDrawnOnlyWhenSwitchedOn) {
  ShowOwnModel(100);
  const auto off = probe->Render();
  view->m_bShowRuler = 1;
  const auto on = probe->Render();
  ASSERT_GT(off.width, 0);
  const int before = off.Dark(0, 0, off.width, off.height);
  const int after = on.Dark(0, 0, on.width, on.height);
  EXPECT_GT(after, before + 50);
}

TEST_F(ViewOverlayGl, ProjectEditionRulerDrawsTheRouteThroughTwoPointsOrMore) {
  // The route file of the project folder, in survey coordinates: the project's origin is taken off.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "overlay_route_test";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "XLLC.txt").string();
  view->m_strProjectFolder = (folder.string() + "/").c_str();
  g_pGeoInfo->m_dX0 = 1000, g_pGeoInfo->m_dY0 = 2000;
  ShowOwnModel(100);
  view->m_bShowRuler = 1;
  g_nXiangMu = 2;
  std::ofstream(path, std::ios::binary) << "1200\n3450\n1\n1010,2010,50\n";
  const auto one = probe->Render();
  std::ofstream(path, std::ios::binary) << "1200\n3450\n3\n1010,2010,50\n1050,2060,50\n1090,2020,50\n";
  const auto drawn = probe->Render();
  ASSERT_GT(drawn.width, 0);
  EXPECT_GT(drawn.Dark(0, 0, drawn.width, drawn.height), one.Dark(0, 0, one.width, one.height) + 50);
  // Outside the project edition the file is not read.
  g_nXiangMu = 0;
  const auto standard = probe->Render();
  EXPECT_LT(standard.Dark(0, 0, standard.width, standard.height), drawn.Dark(0, 0, drawn.width, drawn.height) - 50);
  std::filesystem::remove_all(folder);
}

TEST_F(ViewOverlayGl, LegendBoxesInColourAndTextureWithNames) {
  ShowOwnModel(100);
  view->m_StrataLegend.m_aDiCeng = {Stratum("粉质黏土", 1, 0, 0), Stratum("淤泥", 0, 0, 1),
                                    Stratum("中砂", 0, 0, 1)};
  strata[1]->m_bVisible = 0;  // hidden: the third box takes its place
  // The third stratum is textured in plain green.
  ASSERT_TRUE(wglMakeCurrent(view->GetViewDC(), view->GetGLContext()));
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const BYTE green[4 * 3] = {0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, green);
  strata[2]->m_bTexture = 1;
  strata[2]->m_nTextureName = texture;

  const auto off = probe->Render();
  view->m_bShowLegend = 1;
  const auto on = probe->Render();
  ASSERT_GT(on.width, 400);
  // One row of boxes: tops at 10 + 2 x 25 = 60, bottoms at 35 (rows counted from the bottom).
  const BYTE* first = on.At(110 + 16, 47);
  EXPECT_GT(first[2], 200);  // red
  EXPECT_LT(first[0], 60);
  const BYTE* second = on.At(193 + 16, 47);
  EXPECT_GT(second[1], 200);  // green from the texture
  EXPECT_LT(second[2], 60);
  EXPECT_LT(second[0], 60);
  // Nothing in the third place.
  const BYTE* third = on.At(276 + 16, 47);
  EXPECT_EQ(third[0], off.At(276 + 16, 47)[0]);
  // The names in black below the boxes.
  EXPECT_GT(on.Dark(110, 12, 190, 34), 10);
  EXPECT_GT(on.Dark(193, 12, 273, 34), 10);
  EXPECT_EQ(off.Dark(110, 12, 273, 34), 0);
  glDeleteTextures(1, &texture);
}

TEST_F(ViewOverlayGl, WaterContentLegendOnlyForBuiltModels) {
  ShowOwnModel(100);
  model->m_dValueMin = 5;
  model->m_dValueMax = 30;
  const auto off = probe->Render();
  view->m_bShowWaterContent = 1;
  EXPECT_FALSE(probe->Render() == off);

  // The survey-borehole and terrain models show no colour legend.
  for (CStratomillData** slot : {&g_pGeoInfo->m_pZuanKongData, &g_pGeoInfo->m_pTerrainData}) {
    SCOPED_TRACE(slot == &g_pGeoInfo->m_pZuanKongData ? "survey" : "terrain");
    *slot = model;
    view->m_bShowWaterContent = 0;
    const auto plain = probe->Render();
    view->m_bShowWaterContent = 1;
    EXPECT_TRUE(probe->Render() == plain);
    *slot = nullptr;
  }
}

TEST_F(ViewOverlayGl, NoShownModelDrawsNoArmedShapeAndNoValueLegend) {
  frame->ShowModel(nullptr);
  const auto plain = probe->Render();
  view->m_bShowWaterContent = 1;
  view->m_bShowLegend = 1;
  for (int operation = 1; operation <= 8; ++operation) {
    view->m_nOperation = operation;
    EXPECT_TRUE(probe->Render() == plain) << operation;
  }
}

TEST_F(ViewOverlayGl, ProjectEditionFaultsFollowTheNinthStratumWhenThereIsOne) {
  g_nXiangMu = 2;
  ShowOwnModel(100);
  auto* fault = new CGjFault3D(model);
  fault->m_dwGouJianID = model->GetNextID(kTypeFault3D);
  ASSERT_TRUE(model->AddGouJian(fault));
  // Three strata: no ninth, the faults stay as they are.
  for (int i = 0; i < 3; ++i) g_pGeoInfo->m_vecDiCeng.push_back(new CKvGeoDiCeng);
  fault->set_m_byteStatus(kStatusNormal);
  view->RefreshVisibility();
  EXPECT_EQ(fault->get_m_byteStatus(), kStatusNormal);

  while (g_pGeoInfo->m_vecDiCeng.size() < 9) g_pGeoInfo->m_vecDiCeng.push_back(new CKvGeoDiCeng);
  CKvGeoDiCeng* ninth = g_pGeoInfo->m_vecDiCeng[8];
  struct {
    int visible, translucent;
    BYTE status;
  } const cases[] = {{0, 0, kStatusHidden}, {0, 1, kStatusHidden}, {1, 1, kStatusTranslucent}, {1, 0, kStatusNormal}};
  for (const auto& c : cases) {
    ninth->m_bVisible = c.visible;
    ninth->m_bTranslucent = c.translucent;
    view->RefreshVisibility();
    EXPECT_EQ(fault->get_m_byteStatus(), c.status) << c.visible << c.translucent;
  }
}

}  // namespace

namespace {

TEST_F(ViewOverlayGl, PrintedPageHoldsTheCaptureAndThePreviewRestoresTheCaption) {
  ShowOwnModel(100);
  view->m_StrataLegend.m_aDiCeng = {Stratum("粉质黏土", 1, 0, 0)};
  view->m_bShowLegend = 1;
  g_pGeoInfo->m_strGCMC = "示例工程";
  EXPECT_TRUE(Enabled(ID_FILE_PRINT));
  EXPECT_TRUE(Enabled(ID_FILE_PRINT_PREVIEW));
  view->Invalidate(FALSE);
  view->UpdateWindow();
  platformtest::WaitForRepaint(*view);

  // The preview captures the view first; closing it puts the project's caption back.
  frame->SetWindowText("打印预览");
  Command(ID_FILE_PRINT_PREVIEW);
  auto findPreview = [] {
    wxPreviewFrame* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* p = dynamic_cast<wxPreviewFrame*>(w)) found = p;
    return found;
  };
  platformtest::WaitFor([&] { return findPreview() != nullptr; });
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(view->m_cCapture.GetDIBWidth(), client.Width());
  EXPECT_EQ(view->m_cCapture.GetDIBHeight(), client.Height());
  wxPreviewFrame* preview = findPreview();
  ASSERT_NE(preview, nullptr);
  preview->Close(true);
  platformtest::WaitFor([&] { return Caption() == stratomill::FrameCaptionOf(g_strTitle, "示例工程").Str(); });
  EXPECT_EQ(Caption(), stratomill::FrameCaptionOf(g_strTitle, "示例工程").Str());

  // One page, the capture 210 mm wide from the top-left corner, white below it.
  platform::RgbImage page;
  CSize picture;
  PrintOnOneA4Page(page, picture);
  ASSERT_FALSE(HasFatalFailure());
  const int width = picture.cx;
  ASSERT_GE(page.Width(), width - 1);
  // The legend's red box, scaled with the capture (its centre 47 pixels up from the view's bottom).
  const double scale = static_cast<double>(width) / client.Width();
  const COLORREF box = page.GetPixel(static_cast<int>((110 + 16) * scale),
                                     static_cast<int>((client.Height() - 47) * scale));
  EXPECT_GT(GetRValue(box), 200);
  EXPECT_LT(GetBValue(box), 60);
}

}  // namespace

namespace {

TEST_F(ViewOverlayGl, FirstUpdateSetsUpTheLegendFontsAndTheTooltip) {
  EXPECT_NE(view->m_StrataLegend.m_hFont, nullptr);
  EXPECT_EQ(view->m_StrataLegend.m_nFontHeight, 12);
  EXPECT_NE(view->m_ColorLegend.m_hFont, nullptr);
  EXPECT_NE(view->m_ToolTip.m_hWnd, nullptr);
  const int sizes[4] = {10, 10, 6, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view->m_ToolTip.GetSize(i), sizes[i]) << i;
}

}  // namespace

namespace {

/// A box solid added to a model; `jichu` 1 makes it a foundation body.
CGjDiCeng3D* AddBox(CStratomillData* model, double x0, double x1, double z0, double z1, int jichu) {
  OldType::CKvBox3D box;
  box.xmin = x0, box.xmax = x1, box.ymin = 0, box.ymax = 100, box.zmin = z0, box.zmax = z1;
  CKVSBObject3D solid;
  g_pGeoInfo->Box3DToKVSBObject3D(box, solid);
  return g_pGeoInfo->KVSBObject3DToGeoDiCeng(solid, model, jichu);
}

}  // namespace

TEST_F(ViewOverlayGl, SceneLitOrUnlitAndFoundationsOnlyOnTheBuiltModel) {
  // The built model (the tree's first node) and a model cut from it (its child), each a slab over the left half;
  // the foundation model a block over the right half.
  auto* built = new tagGeoModelNode;
  built->m_strName = "地质模型";
  built->m_pData = g_pGeoInfo->NewModel();
  AddBox(built->m_pData, 0, 50, 0, 100, 0);
  built->m_pData->CalExtent();
  built->m_itNode = g_pGeoInfo->m_ModelTree.insert(nullptr, built);
  auto* cut = new tagGeoModelNode;
  cut->m_strName = "竖切-2";
  cut->m_pData = g_pGeoInfo->NewModel();
  AddBox(cut->m_pData, 0, 50, 0, 100, 0);
  cut->m_pData->CalExtent();
  cut->m_itNode = g_pGeoInfo->m_ModelTree.append_child(built->m_itNode, cut);
  g_pGeoInfo->m_pJiChuData = g_pGeoInfo->NewModel();
  CGjDiCeng3D* block = AddBox(g_pGeoInfo->m_pJiChuData, 60, 100, 0, 100, 1);
  block->m_fColor[0] = 0.0f, block->m_fColor[1] = 0.0f, block->m_fColor[2] = 0.0f;
  g_pGeoInfo->m_pJiChuData->CalExtent();

  // Each model rendered with and without the foundation model: only the built one shows it.
  CStratomillData* foundations = g_pGeoInfo->m_pJiChuData;
  auto render = [&](CStratomillData* model, bool withFoundations) {
    g_pGeoInfo->m_pJiChuData = withFoundations ? foundations : nullptr;
    frame->ShowModel(model);
    model->SetExtent(0, 0, 0, 100, 100, 100);
    view->OnZoomAll();
    auto picture = probe->Render();
    g_pGeoInfo->m_pJiChuData = foundations;
    return picture;
  };
  const auto builtWith = render(built->m_pData, true);
  ASSERT_GT(builtWith.width, 0);
  EXPECT_FALSE(builtWith == render(built->m_pData, false)) << "the foundation block stands on the built model";
  EXPECT_TRUE(render(cut->m_pData, true) == render(cut->m_pData, false)) << "and not on a model cut from it";

  // Automatic normals light the scene: the same model shades differently.
  g_pGeoInfo->m_bAutoNormal = 0;
  const auto unlit = probe->Render();
  g_pGeoInfo->m_bAutoNormal = 1;
  const auto lit = probe->Render();
  g_pGeoInfo->m_bAutoNormal = 0;
  EXPECT_FALSE(lit == unlit);

  frame->ShowModel(nullptr);
  g_pGeoInfo->ClearModelTree();
  g_pGeoInfo->m_pCurModelNode = nullptr;
}
