// The small settings and result dialogs under the toolkit (xvfb-run): the checks of the display-scale, ruler
// and route dialogs as one table; the volume table's rows and totals in both modes; the survey import options
// through their command; and on the example survey project, imported, linked and built: the ruler text
// height, the texture settings, the display scales and the frame's volume query.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/list_ctrl.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/workspace_bar.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using platform::IModalDialog;

// ---- The checks as one table -------------------------------------------------------------------------------

enum Kind { kScale, kRuler, kRoute };

struct CheckCase {
  const char* name;
  Kind kind;
  std::vector<std::pair<int, const char*>> texts;  ///< edits set before the OK button
  bool accepted;                                   ///< the dialog ends with OK
  const char* box;                                 ///< the message shown; "" for the framework's own, null none
};

const char* const kZMessage = "Z轴缩放比例请录入一个在0.0001和10000之间的数字!";
const char* const kDiameterMessage = "钻孔直径缩放比例请录入一个在0.0001和10000之间的数字!";
const char* const kRulerMessage = "标尺字高请录入一个在1和10000之间的数字!";

class SmallDialogs : public frametest::FrameTest {};

TEST_F(SmallDialogs, ChecksRefuseOrAcceptAsATable) {
  const std::vector<CheckCase> cases = {
      {"z below", kScale, {{IDC_SCALE_Z, "0.00009"}, {IDC_SCALE_DIAMETER, "1"}}, false, kZMessage},
      {"z lowest", kScale, {{IDC_SCALE_Z, "0.0001"}, {IDC_SCALE_DIAMETER, "1"}}, true, nullptr},
      {"z highest", kScale, {{IDC_SCALE_Z, "10000"}, {IDC_SCALE_DIAMETER, "10000"}}, true, nullptr},
      {"z above", kScale, {{IDC_SCALE_Z, "10000.01"}, {IDC_SCALE_DIAMETER, "1"}}, false, kZMessage},
      {"z no number", kScale, {{IDC_SCALE_Z, "abc"}, {IDC_SCALE_DIAMETER, "1"}}, false, ""},
      {"z wins over diameter", kScale, {{IDC_SCALE_Z, "0"}, {IDC_SCALE_DIAMETER, "0"}}, false, kZMessage},
      {"diameter below", kScale, {{IDC_SCALE_Z, "2"}, {IDC_SCALE_DIAMETER, "0.00009"}}, false, kDiameterMessage},
      {"diameter above", kScale, {{IDC_SCALE_Z, "2"}, {IDC_SCALE_DIAMETER, "20000"}}, false, kDiameterMessage},
      {"diameter no number", kScale, {{IDC_SCALE_Z, "2"}, {IDC_SCALE_DIAMETER, "1,5"}}, false, ""},
      {"ruler below", kRuler, {{IDC_RULER_HEIGHT, "0.5"}}, false, kRulerMessage},
      {"ruler lowest", kRuler, {{IDC_RULER_HEIGHT, "1"}}, true, nullptr},
      {"ruler fraction", kRuler, {{IDC_RULER_HEIGHT, "2.7"}}, true, nullptr},
      {"ruler highest", kRuler, {{IDC_RULER_HEIGHT, "10000"}}, true, nullptr},
      {"ruler above", kRuler, {{IDC_RULER_HEIGHT, "10001"}}, false, kRulerMessage},
      {"ruler no number", kRuler, {{IDC_RULER_HEIGHT, "x"}}, false, ""},
      {"route below", kRoute, {{IDC_ROUTE_DISTANCE, "0.09"}}, false, ""},
      {"route lowest", kRoute, {{IDC_ROUTE_DISTANCE, "0.1"}}, true, nullptr},
      {"route highest", kRoute, {{IDC_ROUTE_DISTANCE, "10000"}}, true, nullptr},
      {"route above", kRoute, {{IDC_ROUTE_DISTANCE, "10000.5"}}, false, ""},
      {"route no number", kRoute, {{IDC_ROUTE_DISTANCE, "far"}}, false, ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearRecords();
    bool endedByOk = false;
    ui.QueueDialog([&](IModalDialog& dialog) {
      CWnd* wnd = dialog.DialogWindow();
      for (const auto& [id, text] : c.texts) wnd->SetDlgItemText(id, text);
      dialog.PressButton(c.kind == kScale ? IDC_SCALE_OK : IDOK);
      endedByOk = dialog.IsEnded() && dialog.Result() == IDOK;
    });
    std::unique_ptr<CDialog> dlg;
    switch (c.kind) {
      case kScale: dlg = std::make_unique<CDlgDisplayScale>(); break;
      case kRuler: dlg = std::make_unique<CDlgRulerFont>(); break;
      case kRoute: dlg = std::make_unique<CDlgRouteExtend>(); break;
    }
    const INT_PTR result = dlg->DoModal();
    EXPECT_EQ(endedByOk, c.accepted);
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    if (c.box == nullptr) {
      EXPECT_TRUE(ui.Boxes().empty());
    } else {
      ASSERT_EQ(ui.Boxes().size(), 1u);
      if (*c.box != '\0') {
        EXPECT_EQ(std::string(ui.Boxes()[0].text.Str()), c.box);
      }
    }
  }
}

TEST_F(SmallDialogs, AcceptedValuesReachTheMembers) {
  CDlgDisplayScale scale;
  EXPECT_EQ(scale.m_dZScale, 1.0);
  EXPECT_EQ(scale.m_dDiameterScale, 1.0);
  ui.QueueDialog([](IModalDialog& dialog) {
    CWnd* wnd = dialog.DialogWindow();
    CString text;
    wnd->GetDlgItemText(IDC_SCALE_Z, text);
    EXPECT_EQ(std::string(text.Str()), "1");
    wnd->SetDlgItemText(IDC_SCALE_Z, "2.5");
    wnd->SetDlgItemText(IDC_SCALE_DIAMETER, "0.25");
    dialog.PressButton(IDOK);  // the template has no button 1: only 1073 accepts
    EXPECT_FALSE(dialog.IsEnded());
    dialog.PressButton(IDC_SCALE_OK);
  });
  ASSERT_EQ(scale.DoModal(), IDOK);
  EXPECT_EQ(scale.m_dZScale, 2.5);
  EXPECT_EQ(scale.m_dDiameterScale, 0.25);

  CDlgRouteExtend route;
  EXPECT_EQ(route.m_dDistance, 50.0);
  EXPECT_EQ(route.m_nMode, 2);
  ui.QueueDialog([](IModalDialog& dialog) {
    CWnd* wnd = dialog.DialogWindow();
    EXPECT_EQ(wnd->IsDlgButtonChecked(IDC_ROUTE_MODE + 2), static_cast<UINT>(BST_CHECKED));
    wnd->CheckDlgButton(IDC_ROUTE_MODE + 2, BST_UNCHECKED);
    wnd->CheckDlgButton(IDC_ROUTE_MODE + 1, BST_CHECKED);
    wnd->SetDlgItemText(IDC_ROUTE_DISTANCE, "12.5");
    dialog.PressButton(IDOK);
  });
  ASSERT_EQ(route.DoModal(), IDOK);
  EXPECT_EQ(route.m_dDistance, 12.5);
  EXPECT_EQ(route.m_nMode, 1);
}

// ---- The volume table --------------------------------------------------------------------------------------

struct TableRow {
  std::string cells[4];
  bool coloured;
  COLORREF colour;
};

/// A column of the table as shown: its width, and the width the list gives it fitted to its header and rows.
struct TableColumn {
  int width;
  int fitted;
};

/// Runs the table dialog on the project and reads its rows (and, when asked, its columns).
std::vector<TableRow> RunTable(CAppGeoInfo* geo, int mode, double fill, std::vector<TableColumn>* columns = nullptr) {
  std::vector<TableRow> rows;
  platform::CScriptedUi& ui = static_cast<platform::CScriptedUi&>(platform::Ui());
  ui.QueueDialog([&rows, columns](IModalDialog& dialog) {
    auto* table = dynamic_cast<CDlgTianWaFang*>(dialog.DialogWindow());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(std::string(dialog.DialogCaption().Str()), "填挖方量");
    CWnd* cancel = table->GetDlgItem(IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->IsWindowVisible());
    EXPECT_FALSE(cancel->IsWindowEnabled());
    for (int i = 0; i < table->m_list.GetItemCount(); ++i) {
      TableRow row;
      for (int k = 0; k < 4; ++k) row.cells[k] = table->m_list.GetItemText(i, k).Str();
      row.coloured = table->m_list.GetCellColors().Find(i, 1, &row.colour) != FALSE;
      rows.push_back(row);
    }
    for (int k = 0; columns != nullptr && k < table->m_list.GetColumnCount(); ++k) {
      TableColumn column{table->m_list.GetColumnWidth(k), 0};
      table->m_list.SetColumnWidth(k, LVSCW_AUTOSIZE_USEHEADER);
      column.fitted = table->m_list.GetColumnWidth(k);
      table->m_list.SetColumnWidth(k, column.width);
      columns->push_back(column);
    }
    dialog.PressButton(IDOK);
  });
  CDlgTianWaFang dlg;
  dlg.m_pGeoInfo = geo;
  dlg.m_nMode = mode;
  dlg.m_dTianFang = fill;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  return rows;
}

CKvGeoDiCeng* AddStratum(CAppGeoInfo& geo, int zcbh, const char* name, double volume, float r, float g, float b) {
  auto* s = new CKvGeoDiCeng;
  s->m_nZCBH = zcbh;
  s->m_nYCBH = 0;
  s->m_strName = name;
  s->m_dVolume = volume;
  s->m_fColor[0] = r, s->m_fColor[1] = g, s->m_fColor[2] = b;
  geo.m_vecDiCeng.push_back(s);
  return s;
}

TEST_F(SmallDialogs, VolumeTableListsStrataWithVolumeAndItsTotals) {
  CAppGeoInfo geo;
  AddStratum(geo, 1, "素填土", 12.3456, 1.0f, 0.5f, 0.2f);
  AddStratum(geo, 2, "粉质黏土", 0.0, 0.0f, 1.0f, 0.0f);
  AddStratum(geo, 3, "细砂", -4.0, 0.0f, 0.0f, 1.0f);
  CKvGeoDiCeng* last = AddStratum(geo, 4, "中砂", 100.0, 0.999f, 0.0f, 0.3f);

  struct Case {
    int mode;
    double fill;
    std::vector<std::pair<std::string, std::string>> totals;
  };
  const std::vector<Case> cases = {
      {0, 55.0, {{"合计", "112.346"}}},
      {1, 0.0, {{"挖方合计", "112.346"}}},
      {1, 0.00001, {{"挖方合计", "112.346"}}},
      {1, 7.25, {{"挖方合计", "112.346"}, {"填方合计", "7.250"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", fill " + std::to_string(c.fill));
    const std::vector<TableRow> rows = RunTable(&geo, c.mode, c.fill);
    ASSERT_EQ(rows.size(), 2 + c.totals.size());
    EXPECT_EQ(rows[0].cells[0], geo.m_vecDiCeng[0]->GetCengHao(geo.m_cDCMap).Str());
    EXPECT_EQ(rows[0].cells[2], "12.346");
    EXPECT_EQ(rows[0].cells[3], "素填土");
    ASSERT_TRUE(rows[0].coloured);
    EXPECT_EQ(rows[0].colour, RGB(255, 127, 51));
    EXPECT_EQ(rows[1].cells[0], last->GetCengHao(geo.m_cDCMap).Str());
    EXPECT_EQ(rows[1].cells[2], "100.000");
    EXPECT_EQ(rows[1].cells[3], "中砂");
    EXPECT_EQ(rows[1].colour, RGB(254, 0, 76));
    for (size_t k = 0; k < c.totals.size(); ++k) {
      EXPECT_EQ(rows[2 + k].cells[0], c.totals[k].first);
      EXPECT_EQ(rows[2 + k].cells[2], c.totals[k].second);
      EXPECT_FALSE(rows[2 + k].coloured);
    }
  }
  // Without a project the table stays empty.
  EXPECT_TRUE(RunTable(nullptr, 0, 0.0).empty());
}

// A long stratum name and a large volume are shown whole: every column is at least as wide as its header and
// its texts need, and none is narrower than it was made.
TEST_F(SmallDialogs, VolumeTableColumnsShowTheirTextsWhole) {
  CAppGeoInfo geo;
  AddStratum(geo, 1, "素填土", 12.3456, 1.0f, 0.5f, 0.2f);
  AddStratum(geo, 6, "强风化泥质粉砂岩夹中风化砾岩", 123456789.125, 0.4f, 0.4f, 0.1f);
  AddStratum(geo, 7, "中风化泥质粉砂岩", 87934.959, 0.0f, 0.2f, 0.3f);
  const int made[] = {80, 50, 100, 100};
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    std::vector<TableColumn> columns;
    RunTable(&geo, mode, 3.5, &columns);
    ASSERT_EQ(columns.size(), 4u);
    for (size_t k = 0; k < columns.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_GE(columns[k].width, columns[k].fitted);
      EXPECT_GE(columns[k].width, made[k]);
    }
  }
}

// ---- Commands without a model ------------------------------------------------------------------------------

TEST_F(SmallDialogs, ImportOptionsCommandEditsTheProjectsSettings) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  CImportSetup& setup = g_pGeoInfo->m_cImportSetup;
  setup.m_bImportQuYang = 1;
  setup.m_dMinThick = 0.5;
  EXPECT_TRUE(Enabled(ID_ZK_IMPORT_SETUP));

  // Shown as stored; the box ticked with a thickness of 0 leaves the minimum thickness 0.
  ui.QueueDialog([](IModalDialog& dialog) {
    CWnd* wnd = dialog.DialogWindow();
    EXPECT_EQ(std::string(dialog.DialogCaption().Str()), "钻孔导入设置");
    EXPECT_EQ(wnd->IsDlgButtonChecked(IDC_ZK_MERGE_THIN), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(wnd->IsDlgButtonChecked(IDC_ZK_IMPORT_SAMPLES), static_cast<UINT>(BST_CHECKED));
    CString text;
    wnd->GetDlgItemText(IDC_ZK_THIN_THICKNESS, text);
    EXPECT_EQ(std::string(text.Str()), "0.5");
    wnd->CheckDlgButton(IDC_ZK_IMPORT_SAMPLES, BST_UNCHECKED);
    wnd->SetDlgItemText(IDC_ZK_THIN_THICKNESS, "0");
    dialog.PressButton(IDOK);
  });
  Command(ID_ZK_IMPORT_SETUP);
  EXPECT_EQ(setup.m_bImportQuYang, 0);
  EXPECT_EQ(setup.m_dMinThick, 0.0);

  // Next time the box is empty with a thickness of 0; the edit stays enabled. A thickness typed with the
  // box empty is not taken.
  ui.QueueDialog([](IModalDialog& dialog) {
    CWnd* wnd = dialog.DialogWindow();
    EXPECT_EQ(wnd->IsDlgButtonChecked(IDC_ZK_MERGE_THIN), static_cast<UINT>(BST_UNCHECKED));
    CString text;
    wnd->GetDlgItemText(IDC_ZK_THIN_THICKNESS, text);
    EXPECT_EQ(std::string(text.Str()), "0");
    EXPECT_TRUE(wnd->GetDlgItem(IDC_ZK_THIN_THICKNESS)->IsWindowEnabled());
    wnd->SetDlgItemText(IDC_ZK_THIN_THICKNESS, "2");
    dialog.PressButton(IDOK);
  });
  Command(ID_ZK_IMPORT_SETUP);
  EXPECT_EQ(setup.m_dMinThick, 0.0);

  // Ticked with a thickness: taken. Cancel changes nothing.
  ui.QueueDialog([](IModalDialog& dialog) {
    dialog.DialogWindow()->CheckDlgButton(IDC_ZK_MERGE_THIN, BST_CHECKED);
    dialog.DialogWindow()->SetDlgItemText(IDC_ZK_THIN_THICKNESS, "0.3");
    dialog.PressButton(IDOK);
  });
  Command(ID_ZK_IMPORT_SETUP);
  EXPECT_EQ(setup.m_dMinThick, 0.3);
  ui.QueueDialog([](IModalDialog& dialog) {
    dialog.DialogWindow()->CheckDlgButton(IDC_ZK_IMPORT_SAMPLES, BST_CHECKED);
    dialog.DialogWindow()->SetDlgItemText(IDC_ZK_THIN_THICKNESS, "9");
    dialog.PressButton(IDCANCEL);
  });
  Command(ID_ZK_IMPORT_SETUP);
  EXPECT_EQ(setup.m_dMinThick, 0.3);
  EXPECT_EQ(setup.m_bImportQuYang, 0);
}

// ---- Commands on the built example model -------------------------------------------------------------------

class SmallDialogsOnModel : public frametest::FrameTest {
 protected:
  /// Imports, links and builds the example project; the built model is shown and selected.
  void OpenBuilt() {
    OpenExampleBuilt();
    ASSERT_FALSE(HasFatalFailure());
    node = g_pGeoInfo->m_ModelTree.begin()->data;
    view->WorkspaceBar()->SelectModelNode(node);
    frame->ShowModel(node->m_pData);
    view->OnZoomAll();
    platformtest::WaitForRepaint(*view);
  }

  tagGeoModelNode* node = nullptr;
};

std::vector<CGjZuanKong3D*> Columns(CStratomillData* model) {
  std::vector<CGjZuanKong3D*> out;
  if (model == nullptr) return out;
  model->FormGjAry(kTypeZuanKong3D);
  for (int i = 0; i < model->m_aryGouJian[kTypeZuanKong3D].GetSize(); ++i)
    if (auto* c = dynamic_cast<CGjZuanKong3D*>(model->m_aryGouJian[kTypeZuanKong3D][i])) out.push_back(c);
  return out;
}

/// A camera's place; two are the same to rounding (a fit made again from the fitted place measures the same
/// points and keeps the direction of view).
struct Eye {
  double e[3], l[3];
  bool operator==(const Eye& o) const {
    auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(a)); };
    for (int k = 0; k < 3; ++k)
      if (!same(e[k], o.e[k]) || !same(l[k], o.l[k])) return false;
    return true;
  }
};
Eye EyeOf(CStratomillView* view) {
  Eye eye;
  view->GetCamera()->GetEyePos(&eye.e[0], &eye.e[1], &eye.e[2]);
  view->GetCamera()->GetLookAtPos(&eye.l[0], &eye.l[1], &eye.l[2]);
  return eye;
}

TEST_F(SmallDialogsOnModel, RulerTexturesScalesAndVolumes) {
  OpenBuilt();
  ASSERT_FALSE(HasFatalFailure());
  CStratomillData* model = node->m_pData;

  // Ruler text height: only with the ruler on; 2.7 is stored as 2.
  EXPECT_FALSE(Enabled(ID_RULER_TEXT_LARGER));
  Command(ID_SHOW_RULER);
  ASSERT_TRUE(Enabled(ID_RULER_TEXT_LARGER));
  ui.QueueDialog([](IModalDialog& dialog) {
    CString text;
    dialog.DialogWindow()->GetDlgItemText(IDC_RULER_HEIGHT, text);
    EXPECT_EQ(std::string(text.Str()), "5");
    dialog.DialogWindow()->SetDlgItemText(IDC_RULER_HEIGHT, "2.7");
    dialog.PressButton(IDOK);
  });
  Command(ID_RULER_TEXT_LARGER);
  EXPECT_EQ(view->m_nRulerTextSize, 2);

  // Textures: a changed mode reloads the strata's textures under a progress window of 2 steps; OK without
  // a change reloads nothing.
  ASSERT_TRUE(Enabled(ID_TEXTURE_SETTINGS));
  ASSERT_FALSE(g_pGeoInfo->m_vecDiCeng.empty());
  CKvGeoDiCeng* first = g_pGeoInfo->m_vecDiCeng[0];
  first->m_strTextureFile = "marker";
  view->m_bShowLegend = 1;
  ui.ClearRecords();
  ui.QueueDialog([](IModalDialog& dialog) {
    CWnd* wnd = dialog.DialogWindow();
    auto* mode = static_cast<CComboBox*>(wnd->GetDlgItem(IDC_TEXTURE_MODE));
    EXPECT_EQ(mode->GetCount(), 3);
    EXPECT_EQ(mode->GetCurSel(), 0);
    EXPECT_EQ(wnd->IsDlgButtonChecked(IDC_TEXTURE_LEGEND), static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(wnd->GetDlgItem(IDC_TEXTURE_LEGEND)->IsWindowVisible());
    dialog.PressButton(IDOK);
  });
  Command(ID_TEXTURE_SETTINGS);
  EXPECT_EQ(std::string(first->m_strTextureFile.Str()), "marker");
  for (const auto& e : ui.Events()) EXPECT_NE(e.kind, platform::CScriptedUi::kProgressBegin);

  ui.QueueDialog([](IModalDialog& dialog) {
    CWnd* wnd = dialog.DialogWindow();
    static_cast<CComboBox*>(wnd->GetDlgItem(IDC_TEXTURE_MODE))->SetCurSel(1);
    dialog.PressButton(IDC_TEXTURE_AUTONORMAL);
    dialog.PressButton(IDOK);
  });
  Command(ID_TEXTURE_SETTINGS);
  EXPECT_EQ(g_pGeoInfo->m_nTextureMode, 1);
  EXPECT_EQ(g_pGeoInfo->m_bAutoNormal, 1);
  const std::string expected =
      std::string(g_pGeoInfo->m_strAppPath.Str()) + "texture/" + first->m_strName.Str() + "-1.jpg";
  EXPECT_EQ(std::string(first->m_strTextureFile.Str()), expected);
  EXPECT_EQ(first->m_bTextureDraw, 1);
  int ends = 0;
  std::vector<int> ranges;
  for (const auto& e : ui.Events()) {
    if (e.kind == platform::CScriptedUi::kProgressBegin) ranges.push_back(e.upper);
    if (e.kind == platform::CScriptedUi::kProgressEnd) ++ends;
  }
  ASSERT_FALSE(ranges.empty());
  EXPECT_EQ(ranges.front(), 2);
  EXPECT_EQ(ends, 1);

  // Display scales, enabled and checked as the translucency switch.
  ASSERT_TRUE(Enabled(ID_DISPLAY_SCALES));
  EXPECT_EQ(Update(ID_DISPLAY_SCALES).checked, Update(ID_SHOW_TRANSPARENT).checked);
  std::vector<CGjZuanKong3D*> columns = Columns(g_pGeoInfo->m_pZuanKongData);
  const std::vector<CGjZuanKong3D*> modelColumns = Columns(g_pGeoInfo->m_pModelZKData);
  ASSERT_FALSE(columns.empty());
  ASSERT_FALSE(modelColumns.empty());
  columns.insert(columns.end(), modelColumns.begin(), modelColumns.end());
  ui.QueueDialog([](IModalDialog& dialog) {
    CWnd* wnd = dialog.DialogWindow();
    wnd->SetDlgItemText(IDC_SCALE_Z, "3");
    wnd->SetDlgItemText(IDC_SCALE_DIAMETER, "2");
    dialog.PressButton(IDC_SCALE_OK);
  });
  Command(ID_DISPLAY_SCALES);
  EXPECT_EQ(view->m_dDispScale[2], 3.0);
  EXPECT_EQ(model->m_dScale[2], 3.0);
  EXPECT_EQ(g_dZKDiameterScale, 2.0);
  for (CGjZuanKong3D* column : columns) {
    ASSERT_NE(column->m_pZuanKong, nullptr);
    for (const CKvGeoZuanKongDC* layer : column->m_pZuanKong->m_vecDC) EXPECT_DOUBLE_EQ(layer->m_dRadius, 1.6);
    if (column->m_pZuanKong->m_vecDC.empty()) continue;
    // The rebuilt columns are as wide as the new radius.
    double x0, y0, z0, x1, y1, z1;
    column->GetExtent(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x1 - x0, 3.2, 1e-3);
  }
  const Eye afterOk = EyeOf(view);
  view->OnZoomAll();
  EXPECT_TRUE(EyeOf(view) == afterOk);

  // Cancel: the shown model takes the view's z scale and the camera is fitted again; nothing else changes.
  model->m_dScale[2] = 1.0;
  view->GetCamera()->SetLookAtPos(1e6, 1e6, 0.0);
  view->GetCamera()->SetEyePos(1e6 + 10.0, 1e6 + 10.0, 10.0);
  const Eye away = EyeOf(view);
  ui.QueueDialog([](IModalDialog& dialog) {
    dialog.DialogWindow()->SetDlgItemText(IDC_SCALE_DIAMETER, "5");
    dialog.PressButton(IDCANCEL);
  });
  Command(ID_DISPLAY_SCALES);
  EXPECT_EQ(model->m_dScale[2], 3.0);
  EXPECT_EQ(g_dZKDiameterScale, 2.0);
  EXPECT_DOUBLE_EQ(columns.front()->m_pZuanKong->m_vecDC.front()->m_dRadius, 1.6);
  const Eye fitted = EyeOf(view);
  EXPECT_FALSE(fitted == away);
  view->OnZoomAll();
  EXPECT_TRUE(EyeOf(view) == fitted);

  // Columns drawn at another scale than the one stored, as a model file or a survey import leaves them: the
  // dialog starts from what is drawn (the stored scale when the columns differ among themselves), and an entry
  // the columns do not show yet reaches them even when it equals the stored scale.
  auto scales = [&](const char* entered) {
    double shown = -1.0;
    ui.QueueDialog([&shown, entered](IModalDialog& dialog) {
      CString text;
      dialog.DialogWindow()->GetDlgItemText(IDC_SCALE_DIAMETER, text);
      shown = std::atof(text.Str().c_str());
      dialog.DialogWindow()->SetDlgItemText(IDC_SCALE_DIAMETER, entered);
      dialog.PressButton(IDC_SCALE_OK);
    });
    Command(ID_DISPLAY_SCALES);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    return shown;
  };
  auto radii = [&]() {
    std::vector<double> out;
    for (CGjZuanKong3D* column : columns)
      for (const CKvGeoZuanKongDC* layer : column->m_pZuanKong->m_vecDC) out.push_back(layer->m_dRadius);
    return out;
  };
  const size_t layers = radii().size();
  ASSERT_GT(layers, 1u);
  g_dZKDiameterScale = 2.5;
  EXPECT_DOUBLE_EQ(scales("2.5"), 2.0);
  EXPECT_EQ(radii(), std::vector<double>(layers, 0.8 * 2.5));
  EXPECT_EQ(g_dZKDiameterScale, 2.5);
  columns.front()->m_pZuanKong->m_vecDC.front()->m_dRadius = 0.8;
  EXPECT_DOUBLE_EQ(scales("2.5"), 2.5);
  EXPECT_EQ(radii(), std::vector<double>(layers, 0.8 * 2.5));
  EXPECT_DOUBLE_EQ(scales("1"), 2.5);
  EXPECT_EQ(radii(), std::vector<double>(layers, 0.8));
  EXPECT_EQ(g_dZKDiameterScale, 1.0);

  // The volume query: one row per stratum with a volume, in list order, and their sum.
  ASSERT_TRUE(Enabled(ID_QUERY_VOLUMES));
  std::vector<std::vector<std::string>> rows;
  ui.QueueDialog([&rows](IModalDialog& dialog) {
    auto* table = dynamic_cast<CDlgTianWaFang*>(dialog.DialogWindow());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_nMode, 0);
    for (int i = 0; i < table->m_list.GetItemCount(); ++i) {
      rows.emplace_back();
      for (int k = 0; k < 4; ++k) rows.back().push_back(table->m_list.GetItemText(i, k).Str());
    }
    dialog.PressButton(IDOK);
  });
  for (CKvGeoDiCeng* s : g_pGeoInfo->m_vecDiCeng) s->m_dVolume = -1.0;
  Command(ID_QUERY_VOLUMES);
  std::vector<const CKvGeoDiCeng*> listed;
  double sum = 0.0;
  for (const CKvGeoDiCeng* s : g_pGeoInfo->m_vecDiCeng)
    if (s->m_dVolume > 0.0) {
      listed.push_back(s);
      sum += s->m_dVolume;
    }
  ASSERT_FALSE(listed.empty());
  ASSERT_EQ(rows.size(), listed.size() + 1);
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(rows[i][0], listed[i]->GetCengHao(g_pGeoInfo->m_cDCMap).Str());
    EXPECT_EQ(rows[i][3], listed[i]->m_strName.Str());
    EXPECT_NEAR(std::atof(rows[i][2].c_str()), listed[i]->m_dVolume, 0.0005);
  }
  EXPECT_EQ(rows.back()[0], "合计");
  EXPECT_NEAR(std::atof(rows.back()[2].c_str()), sum, 0.0005);

  // The same project's table in cut/fill mode, a stratum without volume left out of rows and sum.
  const_cast<CKvGeoDiCeng*>(listed.front())->m_dVolume = 0.0;
  sum -= std::atof(rows.front()[2].c_str());
  const std::vector<TableRow> cutFill = RunTable(g_pGeoInfo, 1, 12.5);
  ASSERT_EQ(cutFill.size(), listed.size() + 1);
  EXPECT_EQ(cutFill.front().cells[0], rows[1][0]);
  EXPECT_EQ(cutFill[listed.size() - 1].cells[0], "挖方合计");
  EXPECT_NEAR(std::atof(cutFill[listed.size() - 1].cells[2].c_str()), sum, 0.002);
  EXPECT_EQ(cutFill.back().cells[0], "填方合计");
  EXPECT_EQ(cutFill.back().cells[2], "12.500");
}

}  // namespace
