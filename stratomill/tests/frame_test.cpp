// The main frame under the toolkit: the four menus with the view menu after the file menu, the toolbar row
// and the main toolbar's edition rule, the toolbar toggles, the enabling rules over project states, the
// shown model and help.

#include <string>
#include <utility>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

using frametest::FrameTest;
using frametest::Start;

/// One menu item as the menu bar shows it: its command id (0 separator) and caption.
using Item = std::pair<UINT, std::string>;
struct Popup {
  std::string title;
  std::vector<Item> items;
};

const Item kSep{0, ""};

std::vector<Item> ToolbarItems() {
  return {{35808, "工作空间"}, {35842, "文件工具栏"}, {35843, "视图工具栏"}, {35844, "缩放工具栏"}, {35845, "显示工具栏"}};
}

/// The menus as the program shows them, written out item by item.
std::vector<Popup> ExpectedMenu(UINT menu) {
  const Popup build{"建模(&M)", {{35786, "建模选项..."}, {35787, "生成模型"}}};
  const Item print{57607, "打印(&P)...\tCtrl+P"}, preview{57609, "打印预览(&V)"}, setup{57606, "打印设置(&R)..."};
  switch (menu) {
    case 153:
      return {{"文件(&F)",
               {{35772, "读取三维模型数据..."}, {35795, "保存三维模型数据..."}, kSep, {35783, "导入勘察数据..."},
                {35819, "导入地形数据..."}, {35820, "导入地表影像图..."}, kSep, {35774, "输出模型..."},
                {35883, "分层输出模型..."}, {35821, "输出图像..."}, kSep, print, preview, setup}},
              {"视图(&V)", {}},
              {"连层(&L)",
               {{35838, "布置推定钻孔..."}, {35874, "自动布置推定钻孔..."}, {35822, "钻孔编辑"}, {35832, "钻孔编辑应用"},
                {35882, "钻孔自动补齐"}, kSep, {35823, "自动连层规则..."}, {35824, "自动生成剖面"},
                {35825, "剖面编辑"}, {35833, "剖面编辑应用"}}},
              build,
              {"应用(&P)",
               {{35776, "竖向剖切"}, {35777, "平切"}, {35779, "任意平面剖切"}, {35780, "挖竖向方洞"},
                {35781, "挖竖向圆洞"}, {35782, "任意开洞"}, kSep, {35793, "场地平整..."}, {35794, "基坑开挖..."}, kSep,
                {35790, "外部实体导入..."}, {35791, "查询模型土方量..."}, {35792, "导出任意剖线到Kelvo勘察..."},
                {35814, "输出剖面..."}}},
              {"设置(&T)",
               {{35778, "显示标尺"}, {35803, "显示图例"}, {35788, "显示钻孔"}, {35796, "显示水位"},
                {35813, "查看含水量分布"}, {35789, "透明显示"}, {35810, "标尺文字设置"}, {35797, "纹理设置..."},
                {35873, "缩放设置..."}}},
              {"工具栏(&B)", ToolbarItems()},
              {"帮助(&H)", {{35871, "帮助..."}}}};
    case 151:
      return {{"文件(&F)",
               {{35772, "读取三维模型数据..."}, {35795, "保存三维模型数据..."}, kSep, {35819, "导入地形数据..."},
                {35820, "导入地表影像图..."}, kSep, {35774, "输出模型..."}, {35821, "输出图像..."}, kSep, print, preview,
                setup}},
              {"视图(&V)", {}},
              {"连层(&L)",
               {{35838, "布置推定钻孔..."}, {35822, "钻孔编辑"}, {35832, "钻孔编辑应用"}, kSep,
                {35823, "自动连层规则..."}, {35824, "自动生成剖面"}, {35825, "编辑剖面"}, {35833, "剖面编辑应用"}}},
              build,
              {"应用(&P)",
               {{35776, "竖向剖切"}, {35777, "平切"}, {35779, "任意平面剖切"}, {35780, "挖竖向方洞"},
                {35781, "挖竖向圆洞"}, {35782, "任意开洞"}, kSep, {35793, "场地平整..."}, {35814, "输出剖面..."}}},
              {"设置(&T)",
               {{35778, "显示标尺"}, {35803, "显示图例"}, {35788, "显示钻孔"}, {35796, "显示水位"},
                {35813, "查看含水量分布"}, {35789, "透明显示"}, {35810, "标尺文字设置"}, {35797, "纹理设置..."},
                {35873, "缩放设置..."}}},
              {"工具栏(&B)", ToolbarItems()},
              {"帮助(&H)", {{35871, "帮助..."}}}};
    case 165:
      return {{"文件(&F)",
               {{35772, "读取三维模型数据..."}, {35795, "保存三维模型数据..."}, kSep, {35783, "导入勘察数据..."},
                {35851, "导入甲方院地形图..."}, {35819, "导入地形数据..."}, {35820, "导入地表影像图..."}, kSep,
                {35774, "输出模型..."}, {35821, "输出图像..."}, kSep, print, preview, setup}},
              {"视图(&V)", {}},
              {"连层(&L)",
               {{35838, "布置推定钻孔..."}, {35822, "钻孔编辑"}, {35832, "钻孔编辑应用"}, kSep,
                {35823, "自动连层规则..."}, {35824, "自动生成剖面"}, {35825, "剖面编辑"}, {35833, "剖面编辑应用"}}},
              build,
              {"应用(&P)", {{35776, "竖向剖切"}, {35793, "场地平整..."}, {35850, "基础应用..."}, {35814, "输出剖面..."}}},
              {"设置(&T)",
               {{35778, "显示标尺"}, {35803, "显示图例"}, {35788, "显示钻孔"}, {35796, "显示水位"},
                {35813, "查看含水量分布"}, {35789, "透明显示"}, {35810, "标尺文字增大"}, {35811, "标尺文字缩小"},
                {35797, "纹理设置..."}}},
              {"工具栏(&B)", ToolbarItems()},
              {"帮助(&H)", {{57664, "关于 Stratomill(&A)..."}}}};
    default:  // 173
      return {{"文件(&F)", {{35774, "输出模型..."}, {35821, "输出图像..."}, kSep, print, preview, setup, {35876, "导入DXF地层"}}},
              {"视图(&V)", {}},
              {"应用(&P)",
               {{35790, "导入开挖实体..."}, {35776, "竖向剖切"}, {35879, "按里程切横断面"}, {35780, "挖竖向方洞"},
                {35781, "挖竖向圆洞"}, {35878, "漫游..."}, {35880, "导入构筑物..."}, {35881, "设置显示范围..."}}},
              {"设置(&T)",
               {{35778, "显示标尺"}, {35803, "显示图例"}, {35789, "透明显示"}, {35810, "标尺文字增大"},
                {35811, "标尺文字缩小"}, {35797, "纹理设置..."}}}};
  }
}

struct MenuCase {
  UINT menu;
  int edition;
  int launchMode;
};

TEST_F(FrameTest, EachMenuListsItsItemsInOrderWithTheViewMenuSecond) {
  for (const MenuCase& c : {MenuCase{153, 0, 0}, MenuCase{151, 0, 1}, MenuCase{165, 1, 1}, MenuCase{173, 2, 0}}) {
    SCOPED_TRACE("menu " + std::to_string(c.menu));
    Start start;
    start.menu = c.menu;
    start.edition = c.edition;
    start.launchMode = c.launchMode;
    Open(start);
    if (HasFatalFailure()) return;
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    const std::vector<Popup> expected = ExpectedMenu(c.menu);
    ASSERT_EQ(bar->GetMenuItemCount(), static_cast<int>(expected.size()));
    for (size_t p = 0; p < expected.size(); ++p) {
      CString title;
      bar->GetMenuString(static_cast<UINT>(p), title, MF_BYPOSITION);
      EXPECT_EQ(title.Str(), expected[p].title) << "popup " << p;
      CMenu* popup = bar->GetSubMenu(static_cast<int>(p));
      ASSERT_NE(popup, nullptr);
      if (p == 1) {
        // The platform's view menu: its first item is the "cancel" hand of the view.
        EXPECT_GT(popup->GetMenuItemCount(), 0);
        continue;
      }
      ASSERT_EQ(popup->GetMenuItemCount(), static_cast<int>(expected[p].items.size())) << expected[p].title;
      for (size_t i = 0; i < expected[p].items.size(); ++i) {
        EXPECT_EQ(popup->GetMenuItemID(static_cast<int>(i)), expected[p].items[i].first) << expected[p].title << " " << i;
        if (expected[p].items[i].first == 0) continue;
        CString text;
        popup->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        EXPECT_EQ(text.Str(), expected[p].items[i].second);
      }
    }
    Close();
  }
}

TEST_F(FrameTest, ToolbarsStandOnOneRowWithTheirButtonsAndTooltips) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  CControlBar* row[4] = {&frame->m_wndMainBar, &frame->m_wndViewBar, &frame->m_wndNavBar, &frame->m_wndDisplayBar};
  int firstRow = -1;
  for (int i = 0; i < 4; ++i) {
    UINT side = 0;
    int rowIndex = -1, position = -1;
    ASSERT_TRUE(frame->GetBarDockPosition(row[i], &side, &rowIndex, &position)) << i;
    EXPECT_EQ(side, static_cast<UINT>(AFX_IDW_DOCKBAR_TOP)) << i;
    if (i == 0) firstRow = rowIndex;
    EXPECT_EQ(rowIndex, firstRow) << i;
    EXPECT_EQ(position, i);
    EXPECT_TRUE(row[i]->IsVisible()) << i;
  }
  const std::vector<UINT> mainIds = {35772, 35795, 0, 35783, 0, 57609, 57607, 0, 35822, 35832, 0, 35825, 35833};
  ASSERT_EQ(frame->m_wndMainBar.GetCount(), static_cast<int>(mainIds.size()));
  for (size_t i = 0; i < mainIds.size(); ++i) EXPECT_EQ(frame->m_wndMainBar.GetItemID(static_cast<int>(i)), mainIds[i]);
  const std::vector<UINT> displayIds = {35778, 35810, 0, 35788, 35803, 35796, 35797};
  ASSERT_EQ(frame->m_wndDisplayBar.GetCount(), static_cast<int>(displayIds.size()));
  for (size_t i = 0; i < displayIds.size(); ++i)
    EXPECT_EQ(frame->m_wndDisplayBar.GetItemID(static_cast<int>(i)), displayIds[i]);
  // Tooltips: the text after the line break of each command's string.
  const std::pair<UINT, const char*> tips[] = {
      {35772, "读取数据"},   {35795, "保存数据"},     {35783, "导入勘察数据"}, {57609, "打印预览"},
      {57607, "打印"},       {35822, "钻孔编辑"},     {35832, "钻孔编辑应用"}, {35825, "编辑剖面"},
      {35833, "剖面编辑应用"}, {35778, "显示标尺"},   {35810, "标尺字高设置"}, {35788, "显示钻孔"},
      {35803, "显示图例"},   {35796, "显示水位"},     {35797, "纹理设置..."}};
  for (const auto& tip : tips) EXPECT_EQ(platform::ui::LoadResourceStringPart(tip.first, 1).Str(), tip.second) << tip.first;
  // The button pictures are ours: one 16 x 15 picture per button.
  for (UINT id : {IDR_MAINFRAME, IDR_MAINFRAME_ACCESS, IDR_DISPLAYBAR}) {
    const platform::ui::ToolBarTemplate* bar = platform::ui::FindToolBarTemplate(id);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->xpm, nullptr);
    EXPECT_EQ(bar->cx, 16);
  }
}

TEST_F(FrameTest, ToolbarTogglesShowAndHideTheirBarsWithACheckMark) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  const std::pair<UINT, CControlBar*> toggles[] = {{35842, &frame->m_wndMainBar},
                                                  {35843, &frame->m_wndViewBar},
                                                  {35844, &frame->m_wndNavBar},
                                                  {35845, &frame->m_wndDisplayBar}};
  for (const auto& toggle : toggles) {
    SCOPED_TRACE(toggle.first);
    EXPECT_EQ(Update(toggle.first).checked, 1);
    EXPECT_TRUE(Enabled(toggle.first));
    Command(toggle.first);
    EXPECT_FALSE(toggle.second->IsVisible());
    EXPECT_EQ(Update(toggle.first).checked, 0);
    Command(toggle.first);
    EXPECT_TRUE(toggle.second->IsVisible());
    EXPECT_EQ(Update(toggle.first).checked, 1);
  }
}

TEST_F(FrameTest, ProjectEditionStartsWithoutTheMainToolbar) {
  Start start;
  start.edition = 2;
  start.menu = 173;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(frame->m_wndMainBar.IsVisible());
  EXPECT_TRUE(frame->m_wndDisplayBar.IsVisible());
  // The other three keep their row at the top, in order.
  CControlBar* row[3] = {&frame->m_wndViewBar, &frame->m_wndNavBar, &frame->m_wndDisplayBar};
  int rows[3] = {-1, -1, -1}, positions[3] = {-1, -1, -1};
  for (int i = 0; i < 3; ++i) {
    UINT side = 0;
    ASSERT_TRUE(frame->GetBarDockPosition(row[i], &side, &rows[i], &positions[i]));
    EXPECT_EQ(side, static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  }
  EXPECT_EQ(rows[1], rows[0]);
  EXPECT_EQ(rows[2], rows[0]);
  EXPECT_LT(positions[0], positions[1]);
  EXPECT_LT(positions[1], positions[2]);
  EXPECT_EQ(Update(35842).checked, 0);
  Command(35842);
  EXPECT_TRUE(frame->m_wndMainBar.IsVisible());
}

TEST_F(FrameTest, LaunchModeOneLoadsTheAccessToolbar) {
  Start start;
  start.launchMode = 1;
  start.menu = 151;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(frame->m_wndMainBar.IsVisible());
  EXPECT_EQ(frame->m_wndMainBar.GetItemID(0), 35772u);
}

/// A survey borehole at a plan position.
CKvGeoZuanKong* Borehole(const char* name, double x, double y) {
  auto* zk = new CKvGeoZuanKong;
  zk->m_strName = name;
  zk->m_dX = x;
  zk->m_dY = y;
  return zk;
}

TEST_F(FrameTest, EnablingRulesFollowTheProjectState) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  // An empty project: no borehole (B off), no model shown and none built (D on), no terrain (E off).
  EXPECT_FALSE(frame->HasBoreholes());
  EXPECT_TRUE(frame->IsSurveyModelShown());
  EXPECT_FALSE(frame->HasTerrainModel());
  EXPECT_FALSE(frame->IsBuiltModelActive());

  // Boreholes and their model shown.
  g_pGeoInfo->m_vecZuanKong.push_back(Borehole("ZK1", 0, 0));
  g_pGeoInfo->FormZuanKongModel();
  frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
  EXPECT_TRUE(frame->HasBoreholes());
  EXPECT_TRUE(frame->IsSurveyModelShown());

  // A built model shown: D off; C still off while the model panel selects no node.
  CStratomillData* built = g_pGeoInfo->NewModel();
  frame->ShowModel(built);
  EXPECT_FALSE(frame->IsSurveyModelShown());
  EXPECT_TRUE(CMainFrame::IsBuiltModel(built));
  EXPECT_FALSE(frame->IsBuiltModelActive());

  // The terrain and linking-section models are not built models.
  g_pGeoInfo->m_pTerrainData = g_pGeoInfo->NewModel();
  g_pGeoInfo->FormPouMianModelWhenNeeded();
  ASSERT_NE(g_pGeoInfo->PouMianModel(), nullptr);
  EXPECT_TRUE(frame->HasTerrainModel());
  EXPECT_FALSE(CMainFrame::IsBuiltModel(g_pGeoInfo->m_pTerrainData));
  EXPECT_FALSE(CMainFrame::IsBuiltModel(g_pGeoInfo->MadePouMianModel()));
  EXPECT_FALSE(CMainFrame::IsBuiltModel(g_pGeoInfo->m_pZuanKongData));
  frame->ShowModel(nullptr);
  delete built;

  // Rule A and the toggles are enabled; a command without a handler is disabled.
  for (UINT id : {35824u, 35871u, 35787u, 35842u, 35845u, 35822u, 35825u, 57606u}) EXPECT_TRUE(Enabled(id)) << id;
  for (UINT id : {35776u, 57664u}) EXPECT_FALSE(Enabled(id)) << id;
  for (UINT id : {35875u, 35876u, 35880u}) EXPECT_TRUE(Enabled(id)) << id;
  // The survey import follows the view's rule: enabled outside launch mode 1.
  EXPECT_TRUE(Enabled(35783u));
}

/// Whether the client edition's file menu, opened as the program opens it (its update handlers run first),
/// offers each of the commands.
std::vector<bool> FileMenuOffers(CMainFrame* frame, const std::vector<UINT>& ids) {
  CMenu* file = frame->GetMenu() != nullptr ? frame->GetMenu()->GetSubMenu(0) : nullptr;
  if (file == nullptr) return {};
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), MAKELPARAM(0, FALSE));
  std::vector<bool> out;
  for (UINT id : ids) {
    const UINT state = file->GetMenuState(id, MF_BYCOMMAND);
    out.push_back(state != static_cast<UINT>(-1) && (state & MF_GRAYED) == 0);
  }
  return out;
}

TEST_F(FrameTest, TerrainAndFaultImportsNeedBoreholesAndTheSurfaceImageATerrainModel) {
  Start start;
  start.menu = 165;  // the menu that lists the client map too
  start.edition = 1;
  start.launchMode = 1;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  // The terrain import, the client map and the surface image as the file menu shows them; the fault import,
  // which no loaded menu lists, through the frame's command state.
  const std::vector<UINT> menuIds = {35819, 35851, 35820};
  struct Stage {
    const char* what;
    bool boreholes, terrain;
  };
  for (const Stage& stage : {Stage{"empty project", false, false}, Stage{"a borehole", true, false},
                             Stage{"a borehole and terrain", true, true}, Stage{"terrain alone", false, true}}) {
    SCOPED_TRACE(stage.what);
    for (CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) delete zk;
    g_pGeoInfo->m_vecZuanKong.clear();
    if (stage.boreholes) g_pGeoInfo->m_vecZuanKong.push_back(Borehole("ZK1", 0, 0));
    if (stage.terrain && g_pGeoInfo->m_pTerrainData == nullptr) g_pGeoInfo->m_pTerrainData = g_pGeoInfo->NewModel();
    if (!stage.terrain) {
      delete g_pGeoInfo->m_pTerrainData;
      g_pGeoInfo->m_pTerrainData = nullptr;
    }
    EXPECT_EQ(FileMenuOffers(frame, menuIds), (std::vector<bool>{stage.boreholes, stage.boreholes, stage.terrain}));
    EXPECT_EQ(Enabled(35784), stage.boreholes);
  }
}

TEST_F(FrameTest, ShowModelMakesTheViewPortsSceneTheModel) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(view->m_pFrame, frame);
  EXPECT_EQ(frame->m_pActiveViewPort, static_cast<IViewPort*>(view));
  EXPECT_EQ(g_pGeoInfo->m_pFrame, frame);

  // None shown.
  frame->ShowModel(nullptr);
  EXPECT_EQ(view->m_pDataBase, nullptr);
  EXPECT_EQ(frame->ShownModel(), nullptr);

  // The survey-borehole model: owner frame and an empty strata legend (columns are not strata).
  g_pGeoInfo->m_vecZuanKong.push_back(Borehole("ZK1", 10, 20));
  g_pGeoInfo->FormZuanKongModel();
  CStratomillData* survey = g_pGeoInfo->m_pZuanKongData;
  ASSERT_NE(survey, nullptr);
  survey->m_pFrame = nullptr;
  frame->ShowModel(survey);
  EXPECT_EQ(view->m_pDataBase, survey);
  EXPECT_EQ(frame->ShownModel(), survey);
  EXPECT_EQ(survey->m_pFrame, frame);
  EXPECT_TRUE(view->m_StrataLegend.m_aDiCeng.empty());
  view->SendMessage(WM_PAINT);

  // A built model computes its extent when it is shown.
  CStratomillData* built = g_pGeoInfo->NewModel();
  built->AddPointDirect(CDPoint(10, 20, -3), g_pGeoInfo);
  built->AddPointDirect(CDPoint(40, 5, 7), g_pGeoInfo);
  frame->ShowModel(built);
  EXPECT_EQ(frame->ShownModel(), built);
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  built->GetExtent(x0, y0, z0, x1, y1, z1);
  EXPECT_DOUBLE_EQ(x0, 10.0);
  EXPECT_DOUBLE_EQ(x1, 40.0);
  EXPECT_DOUBLE_EQ(z0, -3.0);
  EXPECT_DOUBLE_EQ(z1, 7.0);
  view->SendMessage(WM_PAINT);

  // Back to none: the legend forgets the strata.
  view->m_StrataLegend.m_aDiCeng.push_back(nullptr);
  frame->ShowModel(nullptr);
  EXPECT_EQ(view->m_pDataBase, nullptr);
  EXPECT_TRUE(view->m_StrataLegend.m_aDiCeng.empty());
  view->SendMessage(WM_PAINT);
  delete built;
}

TEST_F(FrameTest, StrataVisibilityInTheProjectEditionWithFewStrata) {
  Start start;
  start.edition = 2;
  start.menu = 173;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  // The fault surfaces follow a ninth stratum, which this project does not have: nothing breaks.
  CStratomillData* built = g_pGeoInfo->NewModel();
  built->AddPointDirect(CDPoint(0, 0, 0), g_pGeoInfo);
  frame->ShowModel(built);
  frame->ApplyStrataVisibility();
  EXPECT_EQ(frame->ShownModel(), built);
  frame->ShowModel(nullptr);
  frame->ApplyStrataVisibility();
  delete built;
}

TEST_F(FrameTest, HelpOpensTheHelpFileOfTheProgramFolder) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  Command(35871);
  ASSERT_EQ(frametest::OpenedDocuments().size(), 1u);
  EXPECT_EQ(frametest::OpenedDocuments()[0], folder.string() + "/Stratomill.chm");
}

}  // namespace

namespace frametest {

// The project outlives the frame: once the frame is gone the project keeps no link to it.
TEST_F(FrameTest, ClosedFrameLeavesNoLinkInTheProject) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(g_pGeoInfo->m_pFrame, frame);
  app->m_pMainWnd->DestroyWindow();
  platformtest::WaitForDestroyedWindows();
  app->m_pMainWnd = nullptr;
  EXPECT_EQ(g_pGeoInfo->m_pFrame, nullptr);
  EXPECT_EQ(g_pGeoInfo->ViewPort(), nullptr);
}

}  // namespace frametest
