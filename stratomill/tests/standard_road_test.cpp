// The standard road on a copy of the example survey database: the application started without a data
// source, the project imported through the import and project dialogs, linked with the review of the
// triangles and built; the built model looked at (strata colours in the picture, a hover pick in the
// tooltip, legend and ruler); cut by a vertical plane moved and turned with the mouse; the volume table
// read; the project saved, reopened by a new application object, built again and saved again.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/tests/ui_probe.h"
#include "platform/tests/ui_waits.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/tests/app_road_fixture.h"
#include "stratomill/workspace_bar.h"
#include "stratomill/workspace_panels.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

namespace fs = std::filesystem;

/// The view's rendered picture, read back as the view's own capture reads it.
struct Picture {
  int width = 0, height = 0;
  std::vector<BYTE> bgr;  ///< bottom row first, blue, green, red a pixel (the DIB's order)
  const BYTE* At(int x, int yFromTop) const { return bgr.data() + ((height - 1 - yFromTop) * width + x) * 3; }
};

/// Opens the view's protected read-back to the test.
struct PixelAccess : CStratomillView {
  using CKvOpenGLView::ReadPixels;
};

Picture ReadPicture(CStratomillView* view) {
  view->Invalidate(FALSE);
  view->UpdateWindow();
  platformtest::WaitForRepaint(*view);
  Picture out;
  BYTE* buffer = nullptr;
  int rowSize = 0;
  int (CKvOpenGLView::*read)(BYTE**, int&, int&, int&) = &PixelAccess::ReadPixels;
  if (!(view->*read)(&buffer, out.width, out.height, rowSize)) return out;
  out.bgr.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y)
    std::copy(buffer + y * rowSize, buffer + y * rowSize + out.width * 3, out.bgr.begin() + y * out.width * 3);
  delete[] buffer;
  return out;
}

/// The stratum (index into the project's strata) whose colour, lit by white light, the pixel shows: the
/// pixel lies along the colour's direction (a brightness factor between 0.2 and 1.6) within a few levels.
/// -1 for none, or for the white background.
int StratumOfPixel(const BYTE* bgr, const std::vector<CKvGeoDiCeng*>& strata) {
  const BYTE p[3] = {bgr[2], bgr[1], bgr[0]};
  if (p[0] > 245 && p[1] > 245 && p[2] > 245) return -1;
  int best = -1;
  double bestResidual = 0.0;
  for (size_t i = 0; i < strata.size(); ++i) {
    const float* c = strata[i]->m_fColor;
    const double cc = 255.0 * 255.0 * (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (cc <= 0.0) continue;
    const double k = 255.0 * (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / cc;
    if (k < 0.2 || k > 1.6) continue;
    double residual = 0.0;
    for (int j = 0; j < 3; ++j) residual += std::pow(p[j] - k * 255.0 * c[j], 2);
    residual = std::sqrt(residual);
    if (best < 0 || residual < bestResidual) {
      best = static_cast<int>(i);
      bestResidual = residual;
    }
  }
  return bestResidual <= 12.0 ? best : -1;
}

/// Per stratum index: the number of the model's stratum solids.
std::map<int, int> SolidCounts(CStratomillData& model) {
  std::map<int, int> out;
  for (const CGjDiCeng3D* s : roadtest::Solids(model)) ++out[s->m_nDiCengIndex];
  return out;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StandardRoad : public approad::AppRoad {
 protected:
  /// A mouse message to the view at a client point, as the window system sends it.
  void Mouse(UINT message, UINT flags, CPoint p) {
    view->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
    platformtest::WaitForPostedMessages();
  }
  /// A drag with the left button from `from` to `to` with the keys `keys` held, in a few steps.
  void Drag(UINT keys, CPoint from, CPoint to) {
    Mouse(WM_MOUSEMOVE, keys, from);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON | keys, from);
    for (int k = 1; k <= 4; ++k)
      Mouse(WM_MOUSEMOVE, MK_LBUTTON | keys,
            CPoint(from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4));
    Mouse(WM_LBUTTONUP, keys, to);
  }
  CModelTreePanel& ModelPanel() { return *view->WorkspaceBar()->m_pModelPanel; }
  /// A click on tab `tab` of the workspace bar: the tab control takes it and tells the bar.
  void ClickTab(int tab) {
    CWorkspaceBar* bar = view->WorkspaceBar();
    bar->m_wndTab.SetCurSel(tab);
    NMHDR hdr{};
    hdr.hwndFrom = bar->m_wndTab.GetSafeHwnd();
    hdr.idFrom = workspace::kTabId;
    hdr.code = TCN_SELCHANGE;
    bar->SendMessage(WM_NOTIFY, workspace::kTabId, reinterpret_cast<LPARAM>(&hdr));
    platformtest::WaitForPostedMessages();
  }
  /// A click on `node`'s item in the model panel's tree: its model is shown.
  void ClickModel(tagGeoModelNode* node) {
    ClickModelNode(node);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(view->ShownModel(), node->m_pData);
  }
  /// 35791 on the shown model: the rows of the volume table (layer code to volume) and its total.
  std::map<std::string, double> VolumeTable(double& total) {
    std::map<std::string, double> rows;
    total = -1.0;
    EXPECT_TRUE(Enabled(ID_QUERY_VOLUMES));
    ui.QueueDialog([&rows, &total](platform::IModalDialog& run) {
      auto* dlg = dynamic_cast<CDlgTianWaFang*>(run.DialogWindow());
      ASSERT_NE(dlg, nullptr);
      for (int i = 0; i < dlg->m_list.GetItemCount(); ++i) {
        const std::string code = dlg->m_list.GetItemText(i, 0).Str();
        const double value = std::stod(dlg->m_list.GetItemText(i, 2).Str());
        if (code == "合计")
          total = value;
        else
          EXPECT_TRUE(rows.emplace(code, value).second) << "two rows of " << code;
      }
      run.PressButton(IDOK);
    });
    Command(ID_QUERY_VOLUMES);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    return rows;
  }
  /// The volume table of `node`'s model, chosen in the model panel, against its solids' volumes summed here.
  std::map<int, double> CheckVolumeTable(tagGeoModelNode* node) {
    ClickModel(node);
    const std::map<int, double> solids = roadtest::VolumesByStratum(*node->m_pData);
    double total = 0.0;
    const std::map<std::string, double> rows = VolumeTable(total);
    double sum = 0.0;
    size_t listed = 0;
    for (const auto& [index, volume] : solids) {
      sum += volume;
      if (!(volume > 0.0)) continue;
      ++listed;
      const std::string code = g_pGeoInfo->m_vecDiCeng[index]->GetCengHao(g_pGeoInfo->m_cDCMap).Str();
      const auto row = rows.find(code);
      if (row == rows.end()) {
        ADD_FAILURE() << node->m_strName.Str() << ": no row for stratum " << code;
        continue;
      }
      EXPECT_NEAR(row->second, volume, 0.0006 + 1e-9 * volume) << node->m_strName.Str() << ", stratum " << code;
    }
    EXPECT_EQ(rows.size(), listed) << node->m_strName.Str();
    EXPECT_NEAR(total, sum, 0.0006 + 1e-9 * sum) << node->m_strName.Str();
    return solids;
  }
  /// 35873 through its dialog: the diameter scale the dialog starts with; `diameter` typed and accepted, or
  /// the dialog cancelled when it is empty.
  double DisplayScales(const std::string& diameter) {
    double shown = -1.0;
    EXPECT_TRUE(Enabled(ID_DISPLAY_SCALES));
    ui.QueueDialog([&shown, diameter](platform::IModalDialog& run) {
      CString text;
      run.DialogWindow()->GetDlgItemText(IDC_SCALE_DIAMETER, text);
      shown = std::stod(text.Str());
      if (diameter.empty()) {
        run.PressButton(IDCANCEL);
        return;
      }
      run.DialogWindow()->SetDlgItemText(IDC_SCALE_DIAMETER, diameter.c_str());
      run.PressButton(IDC_SCALE_OK);
    });
    Command(ID_DISPLAY_SCALES);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    return shown;
  }
  /// The column radius every borehole layer of the project shares, -1 when they differ.
  static double SharedRadius() {
    double radius = 0.0;
    for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong)
      for (const CKvGeoZuanKongDC* layer : zk->m_vecDC) {
        if (radius == 0.0) radius = layer->m_dRadius;
        if (layer->m_dRadius != radius) return -1.0;
      }
    return radius;
  }
  /// 35795 into `path` through the save dialog.
  void SaveModelFile(const fs::path& path) {
    ASSERT_TRUE(Enabled(ID_FILE_SAVE_G3D));
    ui.QueueFile(path.string().c_str());
    Command(ID_FILE_SAVE_G3D);
    ASSERT_TRUE(fs::exists(path)) << path;
  }
};

TEST_F(StandardRoad, ImportedLinkedBuiltLookedAtCutMeasuredSavedAndReopened) {
  StartApp();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g_nLaunchMode, 0);
  ImportSurvey(CopyExampleDatabase());
  EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), 42u);
  ASSERT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
  EXPECT_EQ(view->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  {
    const Picture columns = ReadPicture(view);
    int drawn = 0;
    for (int y = 0; y < columns.height; ++y)
      for (int x = 0; x < columns.width; ++x) {
        const BYTE* p = columns.At(x, y);
        drawn += p[0] < 200 || p[1] < 200 || p[2] < 200;
      }
    EXPECT_GT(drawn, 2000) << "the borehole columns are not in the picture";
  }
  LinkAndBuild(true);
  ASSERT_FALSE(HasFatalFailure());
  ExpectOnlyTexts({"导入勘察数据", "工程选择", "是否人工干预三角形剖面组?", "处理三角形剖面组"});
  ui.ClearRecords();

  // ---- The built model in the view: the colours of its strata, a hover pick, legend and ruler ------------
  tagGeoModelNode* root = g_pGeoInfo->m_ModelTree.begin()->data;
  CStratomillData& model = *root->m_pData;
  ASSERT_EQ(view->ShownModel(), &model);
  const std::vector<CKvGeoDiCeng*>& strata = g_pGeoInfo->m_vecDiCeng;
  const std::map<int, int> builtCounts = SolidCounts(model);
  const Picture built = ReadPicture(view);
  ASSERT_GT(built.width, 0);
  std::map<int, int> pixelsOf;
  for (int y = 0; y < built.height; ++y)
    for (int x = 0; x < built.width; ++x) ++pixelsOf[StratumOfPixel(built.At(x, y), strata)];
  int coloured = 0;
  for (const auto& [s, n] : pixelsOf) {
    if (s < 0 || n < 500) continue;
    ++coloured;
    EXPECT_EQ(builtCounts.count(s), 1u) << "the colour of stratum " << s << ", which has no solid, is seen";
  }
  EXPECT_GE(coloured, 5);

  // The hover pick: the mouse rests over a stretch of one side stratum; the tooltip the view's timer shows
  // names that stratum.
  int side = -1;
  CPoint rest;
  for (int y = 6; y + 6 < built.height && side < 0; y += 3)
    for (int x = 6; x + 6 < built.width && side < 0; x += 3) {
      const int s = StratumOfPixel(built.At(x, y), strata);
      if (s <= 0) continue;  // background, or the top stratum seen from above
      bool same = true;
      for (int dy = -6; dy <= 6 && same; ++dy)
        for (int dx = -6; dx <= 6 && same; ++dx) same = StratumOfPixel(built.At(x + dx, y + dy), strata) == s;
      if (same) {
        side = s;
        rest = CPoint(x, y);
      }
    }
  ASSERT_GE(side, 0) << "no stretch of a side stratum in the picture";
  view->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rest.x, rest.y));
  CString tip;
  platformtest::WaitFor([&] {
    if (view->m_ToolTip.IsTooltipShown()) tip = view->m_ToolTip.GetShownText();
    return !tip.IsEmpty();
  });
  ASSERT_FALSE(tip.IsEmpty()) << "no tooltip over (" << rest.x << ", " << rest.y << ")";
  const std::string code = strata[side]->GetCengHao(g_pGeoInfo->m_cDCMap).Str();
  EXPECT_NE(tip.Str().find(std::string("<b>") + strata[side]->m_strName.Str() + "</b>"), std::string::npos) << tip.Str();
  EXPECT_NE(tip.Str().find("层号：</td><td width=10><font color=blue>" + code + "</font>"), std::string::npos)
      << tip.Str();
  view->m_ToolTip.HideTooltip();

  // The legend: a box of each shown stratum's colour (alpha 0.9 over the white background) in the band
  // along the bottom, empty before.
  auto legendColours = [&strata](const Picture& pic) {
    std::map<int, int> boxes;
    for (int y = pic.height - 130; y < pic.height; ++y)
      for (int x = 100; x < pic.width; ++x) {
        const BYTE* p = pic.At(x, y);
        for (size_t i = 0; i < strata.size(); ++i) {
          const float* c = strata[i]->m_fColor;
          auto over = [](float v) { return 255.0 * (0.9 * v + 0.1); };
          if (std::abs(p[2] - over(c[0])) <= 3 && std::abs(p[1] - over(c[1])) <= 3 && std::abs(p[0] - over(c[2])) <= 3)
            ++boxes[static_cast<int>(i)];
        }
      }
    return boxes;
  };
  EXPECT_TRUE(legendColours(built).empty());
  ASSERT_TRUE(Enabled(ID_SHOW_LEGEND));
  Command(ID_SHOW_LEGEND);
  ASSERT_EQ(view->m_bShowLegend, 1);
  const Picture legend = ReadPicture(view);
  const std::map<int, int> boxes = legendColours(legend);
  ASSERT_FALSE(view->m_StrataLegend.m_aDiCeng.empty());
  for (const CKvGeoDiCeng* s : view->m_StrataLegend.m_aDiCeng) {
    const int index = static_cast<int>(std::find(strata.begin(), strata.end(), s) - strata.begin());
    const auto box = boxes.find(index);
    EXPECT_TRUE(box != boxes.end() && box->second >= 300) << "no legend box of stratum " << index;
  }
  // The ruler: dark marks and labels round the model.
  auto dark = [](const Picture& pic) {
    int n = 0;
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) {
        const BYTE* p = pic.At(x, y);
        n += p[0] < 80 && p[1] < 80 && p[2] < 80;
      }
    return n;
  };
  ASSERT_TRUE(Enabled(ID_SHOW_RULER));
  Command(ID_SHOW_RULER);
  ASSERT_EQ(view->m_bShowRuler, 1);
  const Picture ruled = ReadPicture(view);
  EXPECT_GT(dark(ruled), dark(legend) + 200);
  EXPECT_EQ(legendColours(ruled).size(), boxes.size());
  ExpectOnlyTexts({});
  ui.ClearRecords();

  // ---- 35776: the model chosen in the model panel, the vertical plane moved, turned and cut --------------
  ClickTab(workspace::kTabZuanKong);
  EXPECT_EQ(view->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  EXPECT_FALSE(Enabled(ID_CUT_VERTICAL));
  ClickTab(workspace::kTabModel);
  ClickModel(root);
  ASSERT_FALSE(HasFatalFailure());
  const std::map<int, double> whole = roadtest::VolumesByStratum(model);
  ASSERT_TRUE(Enabled(ID_CUT_VERTICAL));
  Command(ID_CUT_VERTICAL);
  ASSERT_EQ(view->m_nOperation, 1);
  auto corners = [&model] {
    std::vector<double> out;
    for (const auto& c : model.m_PlaneCorner) out.insert(out.end(), {c.x, c.y, c.z});
    return out;
  };
  const std::vector<double> armed = corners();
  CRect client;
  view->GetClientRect(&client);
  const CPoint centre = client.CenterPoint();
  Drag(MK_CONTROL, centre, centre + CPoint(30, 0));
  const std::vector<double> moved = corners();
  EXPECT_NE(moved, armed);
  for (int k = 1; k < 4; ++k) {  // moved, not reshaped
    EXPECT_NEAR(moved[3 * k] - armed[3 * k], moved[0] - armed[0], 1e-6) << k;
    EXPECT_NEAR(moved[3 * k + 1] - armed[3 * k + 1], moved[1] - armed[1], 1e-6) << k;
  }
  Drag(MK_SHIFT, centre, centre + CPoint(15, 0));
  const std::vector<double> turned = corners();
  auto direction = [](const std::vector<double>& c) { return std::atan2(c[4] - c[1], c[3] - c[0]); };
  EXPECT_GT(std::fabs(direction(turned) - direction(moved)), 1e-3);
  ui.QueueAnswer(IDYES);
  Mouse(WM_RBUTTONDOWN, MK_RBUTTON, centre);
  Mouse(WM_RBUTTONUP, 0, centre);
  EXPECT_EQ(view->m_nOperation, 0);
  ExpectOnlyTexts({"是否确定执行剖切命令?"});
  ui.ClearRecords();

  // Two results under the root, in the project's tree and in the model panel's.
  ASSERT_NE(root->m_itNode->firstChild, nullptr);
  ASSERT_NE(root->m_itNode->firstChild->next, nullptr);
  ASSERT_EQ(root->m_itNode->firstChild->next->next, nullptr);
  tagGeoModelNode* part1 = root->m_itNode->firstChild->data;
  tagGeoModelNode* part2 = root->m_itNode->firstChild->next->data;
  {
    CTreeCtrl& tree = ModelPanel().m_wndTree;
    HTREEITEM top = tree.GetRootItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(top), nullptr);
    EXPECT_EQ(tree.GetItemText(top), root->m_strName);
    HTREEITEM first = tree.GetChildItem(top);
    ASSERT_NE(first, nullptr);
    HTREEITEM second = tree.GetNextSiblingItem(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(second), nullptr);
    EXPECT_EQ(tree.GetItemText(first), CString("竖切-1"));
    EXPECT_EQ(tree.GetItemText(second), CString("竖切-2"));
    EXPECT_EQ(part1->m_strName, CString("竖切-1"));
    EXPECT_EQ(part2->m_strName, CString("竖切-2"));
    EXPECT_EQ(reinterpret_cast<tagGeoModelNode*>(tree.GetItemData(first)), part1);
    EXPECT_EQ(reinterpret_cast<tagGeoModelNode*>(tree.GetItemData(second)), part2);
    EXPECT_EQ(tree.GetSelectedItem(), second);
    EXPECT_EQ(tree.GetChildItem(first), nullptr);
    EXPECT_EQ(tree.GetChildItem(second), nullptr);
  }

  // Each part's solids are closed and outward (a stratum round a borehole may touch itself along its column).
  for (tagGeoModelNode* part : {part1, part2}) {
    const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(*part->m_pData);
    EXPECT_FALSE(solids.empty()) << part->m_strName.Str();
    for (const CGjDiCeng3D* solid : solids) {
      EXPECT_EQ(roadtest::TouchingClosedFault(*solid), "") << part->m_strName.Str() << ", stratum " << solid->m_nDiCengIndex;
      EXPECT_GT(roadtest::Volume(*solid), 0.0) << part->m_strName.Str() << ", stratum " << solid->m_nDiCengIndex;
    }
  }

  // The view shows the "-2" part: the legend (still on) holds the strata of its solids, each box drawn.
  ASSERT_EQ(view->ShownModel(), part2->m_pData);
  {
    std::set<int> ofPart;
    for (const auto& [index, n] : SolidCounts(*part2->m_pData)) ofPart.insert(index);
    std::set<int> listed;
    for (const CKvGeoDiCeng* s : view->m_StrataLegend.m_aDiCeng)
      listed.insert(static_cast<int>(std::find(strata.begin(), strata.end(), s) - strata.begin()));
    EXPECT_EQ(listed, ofPart);
    const std::map<int, int> partBoxes = legendColours(ReadPicture(view));
    for (int index : ofPart)
      EXPECT_TRUE(partBoxes.count(index) == 1 && partBoxes.at(index) >= 300) << "no legend box of stratum " << index;
  }

  // ---- 35791: the volume tables of the model and of its two parts ---------------------------------------
  const std::map<int, double> volumes = CheckVolumeTable(root);
  const std::map<int, double> volumes1 = CheckVolumeTable(part1);
  const std::map<int, double> volumes2 = CheckVolumeTable(part2);
  double total = 0.0;
  for (const auto& [index, volume] : whole) total += volume;
  EXPECT_EQ(volumes, whole);
  for (const auto& [index, volume] : whole) {
    const double parts = (volumes1.count(index) ? volumes1.at(index) : 0.0) + (volumes2.count(index) ? volumes2.at(index) : 0.0);
    EXPECT_NEAR(parts, volume, 1e-6 * total) << "stratum " << index;
  }
  for (const auto& [index, volume] : volumes1) EXPECT_EQ(whole.count(index), 1u) << index;
  for (const auto& [index, volume] : volumes2) EXPECT_EQ(whole.count(index), 1u) << index;
  ExpectOnlyTexts({"填挖方量"});
  ui.ClearRecords();

  // Built again with the parts in the tree: the panel holds the new model alone, selected and shown.
  ASSERT_TRUE(Enabled(ID_BUILD_MODEL));
  Command(ID_BUILD_MODEL);
  {
    CTreeCtrl& tree = ModelPanel().m_wndTree;
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
    tagGeoModelNode* fresh = g_pGeoInfo->m_ModelTree.begin()->data;
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(tree.GetRootItem()), nullptr);
    EXPECT_EQ(tree.GetChildItem(tree.GetRootItem()), nullptr);
    EXPECT_EQ(reinterpret_cast<tagGeoModelNode*>(tree.GetItemData(tree.GetRootItem())), fresh);
    EXPECT_EQ(view->ShownModel(), fresh->m_pData);
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
    EXPECT_EQ(g_pGeoInfo->m_pCurModelNode, fresh);
  }
  ExpectOnlyTexts({});
  ui.ClearRecords();

  // ---- 35795, a new application object, 35772 and 35787 ---------------------------------------------------
  // Saved with the borehole columns drawn twice as thick; set back to the plain diameter before the end (a
  // new program starts with the diameter scale 1 again).
  const CString projectName = g_pGeoInfo->m_strGCMC;
  ASSERT_FALSE(projectName.IsEmpty());
  EXPECT_EQ(DisplayScales("2"), 1.0);
  EXPECT_DOUBLE_EQ(SharedRadius(), 1.6);
  const fs::path first = folder / "road.g3d";
  SaveModelFile(first);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(DisplayScales("1"), 2.0);
  EXPECT_DOUBLE_EQ(SharedRadius(), 0.8);
  ASSERT_EQ(g_dZKDiameterScale, 1.0);
  ExitApp();
  StartApp();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g_nLaunchMode, 0);
  ASSERT_TRUE(Enabled(ID_FILE_READ_G3D));
  ui.QueueFile(first.string().c_str());
  Command(ID_FILE_READ_G3D);
  EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), 42u);
  // Only the display-scale command sets the diameter scale: the file's thick columns leave it at 1.
  EXPECT_EQ(g_dZKDiameterScale, 1.0);
  ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
  EXPECT_TRUE(g_pGeoInfo->m_ModelTree.empty());
  EXPECT_EQ(g_pGeoInfo->m_strGCMC, projectName);
  {
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_EQ(caption, g_strTitle + "-" + projectName);
  }
  EXPECT_EQ(view->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  EXPECT_EQ(ModelPanel().m_wndTree.GetRootItem(), nullptr) << "the model panel shows models the project no longer has";
  EXPECT_EQ(ModelPanel().m_wndStrata.GetItemCount(), static_cast<int>(g_pGeoInfo->m_vecDiCeng.size()));
  // Saved at once, and again after the build: the same bytes as the first save.
  const fs::path reopened = folder / "reopened.g3d";
  SaveModelFile(reopened);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(FileBytes(first) == FileBytes(reopened)) << "the reopened project saves other bytes";
  ASSERT_TRUE(Enabled(ID_BUILD_MODEL));
  Command(ID_BUILD_MODEL);
  ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  tagGeoModelNode* rebuiltRoot = g_pGeoInfo->m_ModelTree.begin()->data;
  CStratomillData& rebuilt = *rebuiltRoot->m_pData;
  EXPECT_EQ(view->ShownModel(), &rebuilt);
  {
    CTreeCtrl& tree = ModelPanel().m_wndTree;
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(tree.GetRootItem()), nullptr);
    EXPECT_EQ(tree.GetChildItem(tree.GetRootItem()), nullptr);
    EXPECT_EQ(reinterpret_cast<tagGeoModelNode*>(tree.GetItemData(tree.GetRootItem())), rebuiltRoot);
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
  }
  EXPECT_EQ(SolidCounts(rebuilt), builtCounts);
  const std::map<int, double> again = roadtest::VolumesByStratum(rebuilt);
  ASSERT_EQ(again.size(), whole.size());
  for (const auto& [index, volume] : whole)
    EXPECT_NEAR(again.at(index), volume, 1e-9 * std::fabs(volume)) << "stratum " << index;
  // The columns keep the radius they were saved with, and the display-scale dialog starts from it.
  EXPECT_DOUBLE_EQ(SharedRadius(), 1.6);
  EXPECT_EQ(DisplayScales(""), 2.0);
  const fs::path second = folder / "again.g3d";
  SaveModelFile(second);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(FileBytes(first) == FileBytes(second)) << "the project saves other bytes after the build";
  // The process's scale is still 1, yet entering 1 is not lost: the thick columns become plain again.
  EXPECT_EQ(g_dZKDiameterScale, 1.0);
  EXPECT_EQ(DisplayScales("1"), 2.0);
  EXPECT_DOUBLE_EQ(SharedRadius(), 0.8);
  EXPECT_EQ(g_dZKDiameterScale, 1.0);
  EXPECT_EQ(DisplayScales(""), 1.0);
  ExpectOnlyTexts({"显示比例设置"});
}

}  // namespace
