// The project edition from start to cut: the application started in a program folder the suite writes (the
// settings file with edition 2 and two projects, the chosen project's folder with "project.ini" in GBK,
// stratum solids as DXF files written by ezdxf and as 3DS files of the components' writer, textures of the
// program folder as JPEG, BMP and missing, and the route file "XLLC.txt"). The user chooses the project;
// start-up imports its strata (35876) from the 3DS files; a second import from the DXF files replaces them
// without doubling the strata; a cross section at a chainage is set up square to the route and cut with the
// right button; the display range is armed along the route.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/core/bmp_file.h"
#include "platform/core/encoding.h"
#include "platform/core/jpeg_writer.h"
#include "platform/core/profile.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/controls.h"
#include "platform/ui/win_app.h"
#include "scenecore/components/sb_object3d.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/resources.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "stratomill/tests/project_folder_fixture.h"
#include "stratomill/workspace_bar.h"
#include "widgetry/easy_input.h"

namespace {

namespace fs = std::filesystem;
using roadtest::Solids;

/// The application in a program folder of the suite's own.
class CTestApp : public CStratomillApp {
 public:
  explicit CTestApp(const fs::path& folder) : m_folder(folder) {}
  CString GetProgramPath() const override { return platform::PathFromNative((m_folder / "stratomill").c_str()); }

 private:
  fs::path m_folder;
};

/// A stratum of the project: name, rock type (its solid's file name) and its slab over the site's plan box.
struct Stratum {
  const char* name;
  const char* rock;
  double zmin, zmax;
};
// Site box: x 1000 .. 1200, y 2000 .. 2100 (plan origin (1100, 2050)), z -40 .. 10.
const Stratum kStrata[] = {{"素填土", "填土", 0, 10}, {"粉质黏土", "黏土", -15, 0}, {"中风化砂岩", "砂岩", -40, -15}};
constexpr double kX0 = 1000, kX1 = 1200, kY0 = 2000, kY1 = 2100;

class ProjectEditionRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("sm_project_road_" + std::to_string(getpid()));
    fs::remove_all(folder);
    project = folder / platform::GbkToUtf8("隧道工程");
    fs::create_directories(project / platform::GbkToUtf8("地层"));
    fs::create_directories(folder / "texture");
    platform::AppProfile().SetFolder(platform::PathFromNative((folder / "profile").c_str()));
    platform::SetUiProvider(&ui);
  }
  void TearDown() override {
    if (app != nullptr) {
      if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
      platform::ui::PumpMessages(30);
      app->ExitInstance();
      delete app;
    }
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platform::AppProfile().SetFolder(nullptr);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  /// The GBK path of a file below the program folder (relative part in GBK).
  CString Gbk(const std::string& relativeGbk) const {
    return platform::PathFromNative((folder.string() + "/").c_str()) + relativeGbk.c_str();
  }
  void WriteGbkText(const fs::path& path, const std::string& gbkText) {
    std::ofstream out(path, std::ios::binary);
    out << gbkText;
  }
  void WriteProjectIni(int style) {
    WriteGbkText(project / "project.ini",
                 "[CanShu]\nfMinX=1000\nfMaxX=1200\nfMinY=2000\nfMaxY=2100\nfMinZ=-40\nfMaxZ=10\nnDC=3\n"
                 "strDCMC=素填土, 粉质黏土 ,中风化砂岩\nnColorDC=1,3,5\nFCCZ=80,160.5,600\n"
                 "strYTLX=填土,黏土,砂岩\nstrXCSD=Q4ml,Q4al,K\nstrDZCY=人工堆积,冲积,沉积\n"
                 "[Setting]\nStyle=" + std::to_string(style) + "\n");
  }
  /// The whole program folder.
  void WriteProgramFolder() {
    WriteGbkText(folder / "Stratomill.ini",
                 "[Settings]\nXiangMu=2\n[CanShu]\nGCMC=滨江隧道,其他工程\nFolderName=隧道工程,其他\n");
    WriteProjectIni(1);
    for (size_t i = 0; i < std::size(kStrata); ++i) {
      const Stratum& s = kStrata[i];
      const std::string rock = std::string("隧道工程/地层/") + s.rock;
      const foldertest::Box solid{{kX0, kY0, s.zmin}, {kX1, kY1, s.zmax}};
      ASSERT_TRUE(foldertest::WriteBoxes3DS(Gbk(rock + ".3ds"), {solid}));
      // The same box as 3DFACEs, the second stratum's as triangles.
      const std::string command = foldertest::BoxDxfCommand(Gbk(rock + ".dxf"), solid, i == 1);
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Textures of display mode 0: a JPEG for the first stratum, a BMP for the second, none for the third.
    ASSERT_TRUE(platform::WriteJpegFile(Gbk("texture/素填土-0.jpg"), platform::RgbImage(8, 4, RGB(200, 150, 90))));
    ASSERT_TRUE(platform::WriteBmpFile(Gbk("texture/粉质黏土-0.bmp"), platform::RgbImage(6, 10, RGB(90, 60, 30))));
    // The route: 90 m along +x through the site's middle, then 40 m along +y (model: (-90, 0) (0, 0) (0, 40)).
    WriteGbkText(project / "XLLC.txt", "1000\n1130\n3\n1010,2050,0\n1100, 2050, 0\n1100,2090,0\n");
  }

  /// Starts the application; the project choice takes the first project.
  void Start() {
    ui.QueueDialog([](platform::IModalDialog& run) {
      EXPECT_EQ(run.DialogCaption(), CString("模型选择"));
      static_cast<CComboBox*>(run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID))->SetCurSel(0);
      run.PressButton(IDOK);
    });
    app = new CTestApp(folder);
    const char* argv[] = {"stratomill"};
    app->SetCommandLine(1, argv);
    ASSERT_TRUE(app->InitInstance());
    platform::ui::PumpMessages(30);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    view = frame->MainView();
    ASSERT_NE(view, nullptr);
  }

  /// The imported strata and their solids, placed at survey coordinates less the plan origin.
  void ExpectImportedStrata() {
    ASSERT_EQ(g_pGeoInfo->m_vecDiCeng.size(), std::size(kStrata));
    for (size_t i = 0; i < std::size(kStrata); ++i) {
      SCOPED_TRACE(i);
      const CKvGeoDiCeng* s = g_pGeoInfo->m_vecDiCeng[i];
      EXPECT_EQ(s->m_strName, CString(kStrata[i].name));
      EXPECT_EQ(s->m_nZCBH, static_cast<int>(i) + 1);
    }
    // Textures: the JPEG and the BMP are loaded with their sizes; the third has none.
    EXPECT_TRUE(g_pGeoInfo->m_vecDiCeng[0]->m_bTextureLoaded);
    EXPECT_EQ(g_pGeoInfo->m_vecDiCeng[0]->m_nTextureWidth, 8);
    EXPECT_EQ(g_pGeoInfo->m_vecDiCeng[0]->m_nTextureHeight, 4);
    EXPECT_TRUE(g_pGeoInfo->m_vecDiCeng[1]->m_bTextureLoaded);
    EXPECT_EQ(g_pGeoInfo->m_vecDiCeng[1]->m_nTextureWidth, 6);
    EXPECT_EQ(g_pGeoInfo->m_vecDiCeng[1]->m_nTextureHeight, 10);
    EXPECT_FALSE(g_pGeoInfo->m_vecDiCeng[2]->m_bTextureLoaded);

    EXPECT_DOUBLE_EQ(g_pGeoInfo->m_dX0, 1100.0);
    EXPECT_DOUBLE_EQ(g_pGeoInfo->m_dY0, 2050.0);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
    tagGeoModelNode* node = g_pGeoInfo->m_pCurModelNode;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_strName, CString("滨江隧道"));
    EXPECT_EQ(frame->ShownModel(), node->m_pData);
    EXPECT_EQ(frame->m_wndWorkspace.GetSelectedNode(), node);
    const std::vector<CGjDiCeng3D*> solids = Solids(*node->m_pData);
    ASSERT_EQ(solids.size(), std::size(kStrata));
    for (CGjDiCeng3D* solid : solids) {
      ASSERT_NE(solid, nullptr);
      const int i = solid->m_nDiCengIndex;
      ASSERT_TRUE(i >= 0 && i < 3);
      EXPECT_EQ(solid->m_pDiCeng, g_pGeoInfo->m_vecDiCeng[static_cast<size_t>(i)]);
      double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
      for (const CGjTri3D* t : solid->m_vecTri)
        for (const CGjPoint3D* p : t->m_pPt) {
          const double c[3] = {p->GetX(), p->GetY(), p->GetZ()};
          for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
      EXPECT_EQ(solid->m_vecTri.size(), 12u) << i;
      EXPECT_NEAR(lo[0], -100, 1e-3);
      EXPECT_NEAR(hi[0], 100, 1e-3);
      EXPECT_NEAR(lo[1], -50, 1e-3);
      EXPECT_NEAR(hi[1], 50, 1e-3);
      EXPECT_NEAR(lo[2], kStrata[i].zmin, 1e-3);
      EXPECT_NEAR(hi[2], kStrata[i].zmax, 1e-3);
    }
  }

  platform::CScriptedUi ui;
  fs::path folder, project;
  CTestApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CStratomillView* view = nullptr;
};

TEST_F(ProjectEditionRoad, ChosenProjectIsImportedCutAtAChainageAndGetsItsDisplayRange) {
  WriteProgramFolder();
  ASSERT_FALSE(HasFatalFailure());
  Start();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g_nXiangMu, 2);
  EXPECT_EQ(g_nGCIndex, 0);
  EXPECT_EQ(view->m_strProjectFolder, Gbk("隧道工程/"));

  // Start-up imported the strata from the 3DS files (Style 1).
  {
    SCOPED_TRACE("start-up import, 3DS");
    ExpectImportedStrata();
  }
  // The import again from the DXF files (Style 0): the strata are replaced, never doubled.
  WriteProjectIni(0);
  frame->SendMessage(WM_COMMAND, ID_PROJECT_STRATA_IMPORT);
  {
    SCOPED_TRACE("second import, DXF");
    ExpectImportedStrata();
  }
  ASSERT_FALSE(HasFatalFailure());
  tagGeoModelNode* node = g_pGeoInfo->m_pCurModelNode;
  CStratomillData* model = node->m_pData;

  // Cross section at chainage 1045: 45 m along the first leg, the plane square to it (x = -45).
  ui.ClearRecords();
  ui.QueueDialog([](platform::IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("横断面里程"));
    run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID)->SetWindowText("1045");
    run.PressButton(IDOK);
  });
  frame->SendMessage(WM_COMMAND, ID_CROSS_SECTION_CHAINAGE);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  ASSERT_EQ(view->m_nOperation, 1);
  for (const auto& corner : model->m_PlaneCorner) EXPECT_NEAR(corner.x, -45.0, 1e-9);

  // The right button, confirmed, cuts the selected model into its two halves.
  ui.QueueAnswer(IDYES);
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  platform::ui::PumpMessages(10);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes()[0].text, CString("是否确定执行剖切命令?"));
  EXPECT_EQ(view->m_nOperation, 0);
  ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 3u);
  tagGeoModelNode* half = g_pGeoInfo->m_pCurModelNode;
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->m_strName, CString("竖切-2"));
  ASSERT_NE(half->m_pData, nullptr);
  const std::vector<CGjDiCeng3D*> pieces = Solids(*half->m_pData);
  EXPECT_EQ(pieces.size(), std::size(kStrata));
  // Each piece lies on one side of the plane x = -45.
  for (CGjDiCeng3D* piece : pieces) {
    double lo = 1e300, hi = -1e300;
    for (const CGjTri3D* t : piece->m_vecTri)
      for (const CGjPoint3D* p : t->m_pPt) lo = std::min(lo, p->GetX()), hi = std::max(hi, p->GetX());
    EXPECT_TRUE((lo > -45.001 && hi < 100.001) || (lo > -100.001 && hi < -44.999)) << lo << " " << hi;
  }

  // The display range along the route: a rectangular tunnel of half side 6 on the shown model, armed.
  CStratomillData* shown = frame->ShownModel();
  ASSERT_NE(shown, nullptr);
  ui.QueueDialog([](platform::IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("线路边界延伸实体设置"));
    CWnd* wnd = run.DialogWindow();
    wnd->CheckDlgButton(IDC_ROUTE_MODE + 2, BST_UNCHECKED);
    wnd->CheckDlgButton(IDC_ROUTE_MODE + 1, BST_CHECKED);
    wnd->SetDlgItemText(IDC_ROUTE_DISTANCE, "6");
    run.PressButton(IDOK);
  });
  frame->SendMessage(WM_COMMAND, ID_DISPLAY_RANGE);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_EQ(view->m_nOperation, 6);
  ASSERT_NE(shown->m_pHoleAny, nullptr);
  ASSERT_NE(shown->m_pHoleAny->m_pSolid, nullptr);
  const auto& b = shown->m_pHoleAny->m_pSolid->bound;
  // From the route's start (-90, 0) to its end (0, 40), 6 m to each side of it.
  EXPECT_NEAR(b.minX, -90, 1e-3);
  EXPECT_NEAR(b.maxY, 40, 1e-3);
  EXPECT_NEAR(b.minY, -6, 1e-3);
  EXPECT_NEAR(b.maxX, 6, 1e-3);
}

}  // namespace
