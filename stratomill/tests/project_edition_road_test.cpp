// The project edition from start to cut: the application started in a program folder the suite writes (the
// settings file with edition 2 and two projects, the chosen project's folder with "project.ini" in GBK,
// stratum solids as DXF files written by ezdxf and as 3DS files of the components' writer, textures of the
// program folder as JPEG, BMP and missing, and the route file "XLLC.txt"; the text files with the CRLF line
// ends of a folder prepared on Windows). The user chooses the project; start-up imports its strata (35876)
// from the 3DS files; a second import from the DXF files replaces them without doubling the strata; a cross
// section at a chainage (35879) is set up square to the route and cut with the right button; the display
// range along the route (35881) is dug out with the right button, first from the half the cut shows, then
// from the project's model the user picks in the model panel; a last import leaves the one new model.
// Every result solid is closed and outward, and stratum by stratum the volumes of a cut's two results add up
// to the model they were cut from and match the slabs' and the tunnel's volumes worked out here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/core/bmp_file.h"
#include "platform/core/jpeg_writer.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/controls.h"
#include "platform/ui/tree_ctrl.h"
#include "scenecore/components/sb_object3d.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/tests/app_road_fixture.h"
#include "stratomill/tests/project_folder_fixture.h"
#include "stratomill/workspace_bar.h"
#include "stratomill/workspace_panels.h"
#include "widgetry/easy_input.h"

namespace {

namespace fs = std::filesystem;
using roadtest::Solids;

/// A stratum of the project: name, rock type (its solid's file name) and its slab over the site's plan box.
struct Stratum {
  const char* name;
  const char* rock;
  double zmin, zmax;
};
// Site box: x 1000 .. 1200, y 2000 .. 2100 (plan origin (1100, 2050)), z -40 .. 10.
const Stratum kStrata[] = {{"素填土", "填土", 0, 10}, {"粉质黏土", "黏土", -15, 0}, {"中风化砂岩", "砂岩", -40, -15}};
constexpr double kX0 = 1000, kX1 = 1200, kY0 = 2000, kY1 = 2100;
/// Plan area of the site box.
constexpr double kSiteArea = (kX1 - kX0) * (kY1 - kY0);
/// The model coordinate x of the cross section at chainage 1045 (45 m along the route's first leg).
constexpr double kSectionX = -45.0;
/// Half side of the display range's square tunnel and radius of its round one, and the route's length
/// (90 m along x, 40 m along y).
constexpr double kTunnelHalf = 6.0;
constexpr double kRouteLength = 130.0;
/// The display range's kinds ("圆形", "矩形") and their sections: the round one an 18-gon.
constexpr int kRound = 0, kSquare = 1;
const double kSquareSection = 4 * kTunnelHalf * kTunnelHalf;
const double kRoundSection = 9 * kTunnelHalf * kTunnelHalf * std::sin(20.0 * M_PI / 180.0);

/// The texts a confirmed right button shows.
const char* const kConfirmCut = "是否确定执行剖切命令?";

/// The volume of each stratum's solids in a model, by stratum index, every solid checked closed and outward.
std::map<int, double> CheckedVolumes(CStratomillData& model, const std::string& what) {
  std::map<int, double> out;
  for (CGjDiCeng3D* s : Solids(model)) {
    EXPECT_EQ(roadtest::ClosedOutwardFault(*s), "") << what << ", stratum " << s->m_nDiCengIndex;
    out[s->m_nDiCengIndex] += roadtest::Volume(*s);
  }
  return out;
}

/// The volume of stratum i's slab over the plan range [x0, x1] of the site (model x).
double SlabVolume(size_t i, double x0, double x1) {
  return (x1 - x0) * (kY1 - kY0) * (kStrata[i].zmax - kStrata[i].zmin);
}

class ProjectEditionRoad : public approad::AppRoad {
 protected:
  void SetUp() override {
    approad::AppRoad::SetUp();
    project = folder / platform::GbkToUtf8("隧道工程");
    fs::create_directories(project / platform::GbkToUtf8("地层"));
    fs::create_directories(folder / "texture");
  }

  void WriteProjectIni(int style) {
    WriteText(project / "project.ini",
              "[CanShu]\r\nfMinX=1000\r\nfMaxX=1200\r\nfMinY=2000\r\nfMaxY=2100\r\nfMinZ=-40\r\nfMaxZ=10\r\nnDC=3\r\n"
              "strDCMC=素填土, 粉质黏土 ,中风化砂岩\r\nnColorDC=1,3,5\r\nFCCZ=80,160.5,600\r\n"
              "strYTLX=填土,黏土,砂岩\r\nstrXCSD=Q4ml,Q4al,K\r\nstrDZCY=人工堆积,冲积,沉积\r\n"
              "[Setting]\r\nStyle=" + std::to_string(style) + "\r\n");
  }
  /// The whole program folder.
  void WriteProgramFolder() {
    WriteText("Stratomill.ini", "[Settings]\r\nXiangMu=2\r\n[CanShu]\r\nGCMC=滨江隧道,其他工程\r\nFolderName=隧道工程,其他\r\n");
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
    WriteText(project / "XLLC.txt", "1000\r\n1130\r\n3\r\n1010,2050,0\r\n1100, 2050, 0\r\n1100,2090,0\r\n");
  }

  /// Starts the application; the project choice takes the first project.
  void StartWithProjectChoice() {
    ui.QueueDialog([](platform::IModalDialog& run) {
      EXPECT_EQ(run.DialogCaption(), CString("模型选择"));
      static_cast<CComboBox*>(run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID))->SetCurSel(0);
      run.PressButton(IDOK);
    });
    StartApp();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ui.PendingDialogs(), 0u);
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
    // Colours of the AutoCAD indexes 1, 3 and 5: red, green, blue; the model panel lists the strata with them.
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    CColorListCtrl& list = frame->m_wndWorkspace.m_pModelPanel->m_wndStrata;
    ASSERT_EQ(list.GetItemCount(), static_cast<int>(std::size(kStrata)));
    for (size_t i = 0; i < std::size(kStrata); ++i) {
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(g_pGeoInfo->m_vecDiCeng[i]->m_fColor[k], colours[i][k]) << i;
      EXPECT_EQ(list.GetItemText(static_cast<int>(i), 1), CString(kStrata[i].name));
    }
    EXPECT_EQ(frame->m_wndWorkspace.m_wndTab.GetCurSel(), workspace::kTabModel);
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
    // Each solid closed and outward, holding its slab's volume.
    const std::map<int, double> volumes = CheckedVolumes(*node->m_pData, "imported model");
    for (size_t i = 0; i < std::size(kStrata); ++i)
      EXPECT_NEAR(volumes.count(static_cast<int>(i)) ? volumes.at(static_cast<int>(i)) : 0.0,
                  SlabVolume(i, -100, 100), 1e-6) << i;
  }

  /// The first item of the model panel's tree, depth first below `parent` (TVI_ROOT: the whole tree), that
  /// shows `name`; null when there is none.
  HTREEITEM FindItem(const char* name, HTREEITEM parent = TVI_ROOT) {
    CTreeCtrl& tree = ModelTree();
    for (HTREEITEM item = tree.GetChildItem(parent); item != nullptr; item = tree.GetNextSiblingItem(item)) {
      if (tree.GetItemText(item) == CString(name)) return item;
      if (HTREEITEM below = FindItem(name, item)) return below;
    }
    return nullptr;
  }

  /// The right button on the view with the operation armed, confirmed with Yes.
  void RightButtonConfirmed() {
    ui.QueueAnswer(IDYES);
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    platformtest::WaitForPostedMessages();
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back().text, CString(kConfirmCut));
    EXPECT_EQ(view->m_nOperation, 0);
  }

  /// The two results of a cut: the cut node's last two children, named `name`-1 and `name`-2, the second the
  /// current node, selected in the model panel and shown. Each result solid is closed and outward; stratum by
  /// stratum the two results' volumes add up to the volumes of the model they were cut from.
  /// \return the volumes of the "-1" and "-2" results by stratum index
  std::vector<std::map<int, double>> ExpectResults(tagGeoModelNode* cut, const std::string& name) {
    std::vector<std::map<int, double>> out(2);
    auto pos = cut->m_itNode;
    std::vector<tagGeoModelNode*> children;
    for (auto c = pos->firstChild; c != nullptr; c = c->next) children.push_back(c->data);
    EXPECT_GE(children.size(), 2u);
    if (children.size() < 2) return out;
    tagGeoModelNode* first = children[children.size() - 2];
    tagGeoModelNode* second = children.back();
    EXPECT_EQ(first->m_strName, CString((name + "-1").c_str()));
    EXPECT_EQ(second->m_strName, CString((name + "-2").c_str()));
    EXPECT_EQ(g_pGeoInfo->m_pCurModelNode, second);
    EXPECT_EQ(frame->m_wndWorkspace.GetSelectedNode(), second);
    EXPECT_EQ(frame->ShownModel(), second->m_pData);
    // The panel shows the results as children of the cut model's item.
    HTREEITEM cutItem = FindItem(cut->m_strName.Str().c_str());
    EXPECT_NE(cutItem, nullptr);
    if (cutItem != nullptr) {
      EXPECT_NE(FindItem((name + "-1").c_str(), cutItem), nullptr);
      EXPECT_NE(FindItem((name + "-2").c_str(), cutItem), nullptr);
    }
    if (first->m_pData == nullptr || second->m_pData == nullptr) {
      ADD_FAILURE() << "a result without its model";
      return out;
    }
    out[0] = CheckedVolumes(*first->m_pData, name + "-1");
    out[1] = CheckedVolumes(*second->m_pData, name + "-2");
    const std::map<int, double> whole = CheckedVolumes(*cut->m_pData, cut->m_strName.Str());
    for (const auto& [stratum, volume] : whole) {
      const double parts = (out[0].count(stratum) ? out[0].at(stratum) : 0.0) +
                           (out[1].count(stratum) ? out[1].at(stratum) : 0.0);
      EXPECT_NEAR(parts, volume, 1e-6 * volume) << name << ", stratum " << stratum;
    }
    return out;
  }

  /// 35881 answered as the user does: a tunnel of `kind` (kRound or kSquare), radius or half side 6, along
  /// the route. The tunnel is set up on the shown model and armed as the free hole.
  void DisplayRange(int kind) {
    ui.QueueDialog([kind](platform::IModalDialog& run) {
      EXPECT_EQ(run.DialogCaption(), CString("线路边界延伸实体设置"));
      CWnd* wnd = run.DialogWindow();
      wnd->CheckDlgButton(IDC_ROUTE_MODE + 2, BST_UNCHECKED);
      wnd->CheckDlgButton(IDC_ROUTE_MODE + kind, BST_CHECKED);
      wnd->SetDlgItemText(IDC_ROUTE_DISTANCE, "6");
      run.PressButton(IDOK);
    });
    Command(ID_DISPLAY_RANGE);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    EXPECT_EQ(view->m_nOperation, 6);
    CStratomillData* shown = frame->ShownModel();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->m_pHoleAny, nullptr);
    ASSERT_NE(shown->m_pHoleAny->m_pSolid, nullptr);
    // The tunnel runs from the route's start (-90, 0) to its end (0, 40), 6 m to each side of it and above
    // and below it (the 18-gon's top and bottom corners 6 sin 80 degrees), whatever part of the site the
    // shown model holds.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const CKVSBVertex* v : shown->m_pHoleAny->m_pSolid->vertices) {
      const double c[3] = {v->x, v->y, v->z};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
    EXPECT_NEAR(lo[0], -90, 1e-6);
    EXPECT_NEAR(hi[0], kTunnelHalf, 1e-6);
    EXPECT_NEAR(lo[1], -kTunnelHalf, 1e-6);
    EXPECT_NEAR(hi[1], 40, 1e-6);
    const double height = kind == kSquare ? kTunnelHalf : kTunnelHalf * std::sin(80.0 * M_PI / 180.0);
    EXPECT_NEAR(lo[2], -height, 1e-6);
    EXPECT_NEAR(hi[2], height, 1e-6);
  }

  /// The right button has dug the tunnel out of `cut`, whose strata span the model x range [x0, x1]:
  /// "开洞-1" holds the parts inside the tunnel, "开洞-2" the remainder, neither keeps a cutting plane. The
  /// tunnel (level at 0 m, its section `section` square metres, symmetric about its centre line) lies half
  /// in the fill and half in the clay and misses the sandstone; inside [x0, x1] it holds `centreLine`
  /// metres of its centre line, the bend mitred.
  void ExpectDug(tagGeoModelNode* cut, double x0, double x1, double centreLine, double section) {
    const std::vector<std::map<int, double>> parts = ExpectResults(cut, "开洞");
    const double half = section / 2 * centreLine;
    EXPECT_EQ(parts[0].count(2), 0u) << "the sandstone has no part inside the tunnel";
    for (size_t i = 0; i < std::size(kStrata); ++i) {
      SCOPED_TRACE(i);
      const int s = static_cast<int>(i);
      const double inside = i < 2 ? half : 0.0;
      EXPECT_NEAR(parts[0].count(s) ? parts[0].at(s) : 0.0, inside, 1e-4 * half);
      EXPECT_NEAR(parts[1].count(s) ? parts[1].at(s) : 0.0, SlabVolume(i, x0, x1) - inside,
                  1e-6 * SlabVolume(i, x0, x1));
    }
    for (auto c = cut->m_itNode->firstChild; c != nullptr; c = c->next)
      if (c->data->m_strName.Str().rfind("开洞", 0) == 0) {
        EXPECT_EQ(c->data->m_pPlane, nullptr);
      }
  }

  fs::path project;
};

TEST_F(ProjectEditionRoad, ChosenProjectIsImportedCutAtAChainageAndDugAlongTheRoute) {
  WriteProgramFolder();
  ASSERT_FALSE(HasFatalFailure());

  // Start-up: the project choice, then the strata imported from the 3DS files (Style 1).
  StartWithProjectChoice();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g_nXiangMu, 2);
  EXPECT_EQ(g_nGCIndex, 0);
  EXPECT_EQ(view->m_strProjectFolder, Gbk("隧道工程/"));
  {
    SCOPED_TRACE("start-up import, 3DS");
    ExpectImportedStrata();
  }
  ExpectOnlyTexts({"模型选择"});

  // 35876 again from the DXF files (Style 0): the strata are replaced, never doubled.
  ui.ClearRecords();
  WriteProjectIni(0);
  Command(ID_PROJECT_STRATA_IMPORT);
  {
    SCOPED_TRACE("second import, DXF");
    ExpectImportedStrata();
  }
  ASSERT_FALSE(HasFatalFailure());
  ExpectOnlyTexts({});
  tagGeoModelNode* root = g_pGeoInfo->m_pCurModelNode;
  CStratomillData* model = root->m_pData;

  // 35879: the cross section at chainage 1045, 45 m along the first leg, the plane square to it (x = -45).
  ui.ClearRecords();
  ui.QueueDialog([](platform::IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("横断面里程"));
    run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID)->SetWindowText("1045");
    run.PressButton(IDOK);
  });
  Command(ID_CROSS_SECTION_CHAINAGE);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  ASSERT_EQ(view->m_nOperation, 1);
  for (const auto& corner : model->m_PlaneCorner) EXPECT_NEAR(corner.x, kSectionX, 1e-9);

  // The right button, confirmed, cuts the model selected in the panel (the project's) into its two halves.
  RightButtonConfirmed();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 3u);
  {
    SCOPED_TRACE("cross section");
    const std::vector<std::map<int, double>> halves = ExpectResults(root, "竖切");
    // Each half holds every stratum's slab on its side of x = -45.
    for (size_t i = 0; i < std::size(kStrata); ++i) {
      SCOPED_TRACE(i);
      const int s = static_cast<int>(i);
      ASSERT_TRUE(halves[0].count(s) == 1 && halves[1].count(s) == 1);
      const double west = SlabVolume(i, -100, kSectionX), east = SlabVolume(i, kSectionX, 100);
      const bool firstWest = std::abs(halves[0].at(s) - west) < 1e-3 * west;
      EXPECT_NEAR(halves[0].at(s), firstWest ? west : east, 1e-5 * east);
      EXPECT_NEAR(halves[1].at(s), firstWest ? east : west, 1e-5 * east);
    }
  }
  ExpectOnlyTexts({"横断面里程", kConfirmCut});

  // 35881 on the half the cut shows, and the right button: the round tunnel dug out of that half only. Its
  // axis lies in the face between the fill and the clay, with the corners at 0 and 180 degrees.
  ui.ClearRecords();
  tagGeoModelNode* half = g_pGeoInfo->m_pCurModelNode;
  const bool westShown = CheckedVolumes(*half->m_pData, "shown half")[0] < SlabVolume(0, -100, 100) / 2;
  DisplayRange(kRound);
  ASSERT_FALSE(HasFatalFailure());
  RightButtonConfirmed();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g_pGeoInfo->m_ModelTree.size(), 5u);
  {
    SCOPED_TRACE("display range on the shown half");
    // The west half holds the route's first 45 m; the east half the other 45 m of the first leg and the
    // second leg's 40 m.
    if (westShown)
      ExpectDug(half, -100, kSectionX, 45.0, kRoundSection);
    else
      ExpectDug(half, kSectionX, 100, kRouteLength - 45.0, kRoundSection);
  }
  ExpectOnlyTexts({"线路边界延伸实体设置", kConfirmCut});

  // The user picks the project's model in the model panel: the view shows it.
  ui.ClearRecords();
  HTREEITEM rootItem = FindItem("滨江隧道");
  ASSERT_NE(rootItem, nullptr);
  ClickItem(rootItem);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(frame->m_wndWorkspace.GetSelectedNode(), root);
  EXPECT_EQ(g_pGeoInfo->m_pCurModelNode, root);
  ASSERT_EQ(frame->ShownModel(), model);

  // 35881 on it and the right button: the whole square tunnel dug out of the project's model, which keeps
  // its solids.
  DisplayRange(kSquare);
  ASSERT_FALSE(HasFatalFailure());
  RightButtonConfirmed();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g_pGeoInfo->m_ModelTree.size(), 7u);
  {
    SCOPED_TRACE("display range on the project's model");
    ExpectDug(root, -100, 100, kRouteLength, kSquareSection);
  }
  ExpectOnlyTexts({"线路边界延伸实体设置", kConfirmCut});

  // 35876 once more: the tree holds the one new model again, nothing left pointing at the cut results.
  ui.ClearRecords();
  Command(ID_PROJECT_STRATA_IMPORT);
  {
    SCOPED_TRACE("import after the cuts");
    ExpectImportedStrata();
  }
  EXPECT_EQ(view->m_nOperation, 0);
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));
  view->Invalidate(TRUE);
  platformtest::WaitForRepaint(*view);
  ExpectOnlyTexts({});
}

}  // namespace
