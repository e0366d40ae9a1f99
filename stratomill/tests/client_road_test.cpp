// The client edition's road on a copy of the example survey database: the application started without a
// data source in a program folder whose settings name the client edition, the project imported and
// linked, a client's site map (written by ezdxf) read as the terrain, the terrain overlay switched on in
// the model options and the model built, foundations laid out, and a vertical cut carried out with the
// right button on the model the model panel's tree selects. Every solid must be closed and outward, the
// caps must end on the terrain, and the two parts of the cut must hold the model's volume stratum by
// stratum.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "partbench/stepped_foundation.h"
#include "platform/tests/ui_probe.h"
#include "platform/tests/ui_waits.h"
#include "stratomill/foundation_apply_dialog.h"
#include "stratomill/model_option_dialogs.h"
#include "stratomill/tests/app_road_fixture.h"
#include "stratomill/workspace_bar.h"
#include "stratomill/workspace_panels.h"
#include "widgetry/easy_input.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif
#ifndef CLIENT_MAP_SCRIPT
#error "CLIENT_MAP_SCRIPT names the script that writes the client map"
#endif

namespace {

namespace fs = std::filesystem;
using platform::IModalDialog;

/// A point of the plan with its height.
struct Point3 {
  double x, y, z;
};

/// The terrain as the terrain model's triangles give it: the height at a plan point.
class TerrainHeights {
 public:
  explicit TerrainHeights(const CGjTerrain3D& terrain) {
    for (size_t i = 0; i < terrain.TriangleCount(); ++i) {
      Tri tri;
      for (int k = 0; k < 3; ++k) {
        const CGjPoint3D* p = terrain.Corner(i, k);
        tri.p[k] = {p->GetX(), p->GetY(), p->GetZ()};
      }
      m_tris.push_back(tri);
    }
  }
  size_t Size() const { return m_tris.size(); }
  /// The height at (x, y); false outside every triangle.
  bool At(double x, double y, double& z) const {
    for (const Tri& t : m_tris) {
      const double d = (t.p[1].x - t.p[0].x) * (t.p[2].y - t.p[0].y) - (t.p[2].x - t.p[0].x) * (t.p[1].y - t.p[0].y);
      if (std::fabs(d) < 1e-12) continue;
      double w[3];
      for (int k = 0; k < 3; ++k) {
        const Point3& b = t.p[(k + 1) % 3];
        const Point3& c = t.p[(k + 2) % 3];
        w[k] = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / d;
      }
      if (w[0] < -1e-9 || w[1] < -1e-9 || w[2] < -1e-9) continue;
      z = w[0] * t.p[0].z + w[1] * t.p[1].z + w[2] * t.p[2].z;
      return true;
    }
    return false;
  }

 private:
  struct Tri {
    Point3 p[3];
  };
  std::vector<Tri> m_tris;
};

/// Every stratum solid of the model closed and outward; a stratum that touches itself along a borehole
/// column is closed in the sense that allows that.
void ExpectClosedOutward(CStratomillData& model, const std::string& what) {
  const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(model);
  EXPECT_FALSE(solids.empty()) << what;
  for (size_t i = 0; i < solids.size(); ++i) {
    const CGjDiCeng3D& s = *solids[i];
    if (roadtest::ClosedOutwardFault(s).empty()) continue;
    EXPECT_EQ(roadtest::TouchingClosedFault(s), "") << what << ", solid " << i << " of stratum " << s.m_nDiCengIndex;
    EXPECT_GT(roadtest::Volume(s), 0.0) << what << ", solid " << i << " of stratum " << s.m_nDiCengIndex;
  }
}

/// No two solids share space along the vertical at (x, y): the intervals, from the top, follow each other.
std::string OverlapAt(const std::vector<CGjDiCeng3D*>& solids, double x, double y) {
  const std::vector<roadtest::Interval> column = roadtest::Crossings(solids, x, y);
  for (size_t k = 0; k < column.size(); ++k) {
    if (column[k].bottom > column[k].top - 1e-6) {
      std::ostringstream s;
      s << "stratum " << column[k].stratum << " has an empty or odd interval at " << column[k].top;
      return s.str();
    }
    if (k > 0 && column[k].top > column[k - 1].bottom + 1e-4) {
      std::ostringstream s;
      s << "strata " << column[k - 1].stratum << " [" << column[k - 1].bottom << ", " << column[k - 1].top << "] and "
        << column[k].stratum << " [" << column[k].bottom << ", " << column[k].top << "] overlap";
      return s.str();
    }
  }
  return "";
}

class ClientRoad : public approad::AppRoad {
 protected:
  /// The client map of the example site: written by the script from the boreholes' collars; the points it
  /// holds come back in `points` (survey coordinates).
  std::string WriteClientMap(std::vector<Point3>& points) {
    {
      std::ofstream collars(folder / "collars.txt");
      collars.precision(12);
      for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong)
        collars << zk->m_dX + g_pGeoInfo->m_dX0 << "," << zk->m_dY + g_pGeoInfo->m_dY0 << "," << zk->m_dLevel << "\n";
    }
    const fs::path map = folder / "client_map.dxf";
    const std::string command = std::string("/usr/bin/python3 '") + CLIENT_MAP_SCRIPT + "' '" +
                                (folder / "collars.txt").string() + "' '" + map.string() + "' '" +
                                (folder / "points.txt").string() + "'";
    if (std::system(command.c_str()) != 0) return "";
    std::ifstream in(folder / "points.txt");
    std::string line;
    while (std::getline(in, line)) {
      Point3 p{};
      if (std::sscanf(line.c_str(), "%lf,%lf,%lf", &p.x, &p.y, &p.z) == 3) points.push_back(p);
    }
    return map.string();
  }

  /// 35786: the terrain overlay switched on by a click on its check box, then OK.
  void SwitchOverlayOn() {
    bool checked = false;
    ui.QueueDialog([&checked](IModalDialog& run) {
      EXPECT_EQ(run.DialogCaption(), CString("模型生成选项"));
      run.PressButton(IDC_MO_TERRAIN);
      checked = run.DialogWindow()->IsDlgButtonChecked(IDC_MO_TERRAIN) == BST_CHECKED;
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    Command(ID_MODEL_OPTIONS);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    EXPECT_TRUE(checked);
  }

  /// 35850: the sample grid laid out, all of it picked by a rectangle over the plan and set to the bottom
  /// elevation typed, then OK.
  void LayOutFoundations(const char* elevation) {
    ui.QueueDialog([&](IModalDialog& run) {
      auto* dlg = dynamic_cast<CDlgJiChuApply*>(run.DialogWindow());
      ASSERT_NE(dlg, nullptr);
      run.PressButton(IDC_JICHU_IMPORT);
      ASSERT_FALSE(dlg->m_vecJiChu.empty());
      // The toolbar's rectangle button, then a drag over the whole plan from its top left corner.
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ID_JICHU_PICK_RECT, 0), 0);
      ASSERT_EQ(dlg->m_wndPlan.GetPickMode(), 2);
      CRect client;
      dlg->m_wndPlan.GetClientRect(&client);
      client.DeflateRect(1, 1);
      dlg->m_wndPlan.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.left, client.top));
      dlg->m_wndPlan.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.CenterPoint().x, client.CenterPoint().y));
      dlg->m_wndPlan.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.right, client.bottom));
      dlg->m_wndPlan.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.right, client.bottom));
      ASSERT_EQ(dlg->m_wndPlan.GetSelectCount(), static_cast<int>(dlg->m_vecJiChu.size()));
      ui.QueueDialog([&](IModalDialog& input) {
        EXPECT_EQ(input.DialogCaption(), CString("基础底面标高"));
        input.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID)->SetWindowText(elevation);
        input.PressButton(IDOK);
      });
      run.PressButton(IDC_JICHU_DEPTH);
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    Command(ID_FOUNDATIONS);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }
};

TEST_F(ClientRoad, ClientMapOverlaidBuiltFoundationsAndCut) {
  WriteText("Stratomill.ini", "[Settings]\nXiangMu=1\n");
  StartApp();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g_nXiangMu, 1);
  EXPECT_EQ(g_nLaunchMode, 0);
  EXPECT_EQ(g_strTitle, CString("甲方设计院三维地质基础应用系统 "));
  // The client map needs the project's boreholes.
  EXPECT_FALSE(Enabled(ID_IMPORT_CLIENT_TERRAIN));

  // Import and linking without the review of the triangles.
  ImportSurvey(CopyExampleDatabase());
  ASSERT_EQ(g_pGeoInfo->m_vecZuanKong.size(), 42u);
  EXPECT_TRUE(Enabled(ID_IMPORT_CLIENT_TERRAIN));
  ui.QueueAnswer(IDNO);
  Command(ID_AUTO_LINKING);
  ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
  ExpectOnlyTexts({"导入勘察数据", "工程选择", "是否人工干预三角形剖面组?"});
  ui.ClearRecords();

  // The client map read as the terrain: every elevation point of the map and nothing else.
  std::vector<Point3> mapPoints;
  const std::string map = WriteClientMap(mapPoints);
  ASSERT_FALSE(map.empty()) << "ezdxf could not write the client map";
  ASSERT_GT(mapPoints.size(), 100u);
  ui.QueueFile(map.c_str());
  Command(ID_IMPORT_CLIENT_TERRAIN);
  ASSERT_EQ(g_pGeoInfo->m_vecTerrain.size(), mapPoints.size());
  for (size_t i = 0; i < mapPoints.size(); ++i) {
    const CDPoint& p = *g_pGeoInfo->m_vecTerrain[i];
    ASSERT_NEAR(p.x + g_pGeoInfo->m_dX0, mapPoints[i].x, 1e-3) << i;
    ASSERT_NEAR(p.y + g_pGeoInfo->m_dY0, mapPoints[i].y, 1e-3) << i;
    ASSERT_NEAR(p.z, mapPoints[i].z, 1e-4) << i;
  }
  ASSERT_NE(g_pGeoInfo->m_pTerrainData, nullptr);
  ASSERT_NE(g_pGeoInfo->m_pTerrain, nullptr);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pTerrainData);
  const TerrainHeights terrain(*g_pGeoInfo->m_pTerrain);
  EXPECT_GT(terrain.Size(), mapPoints.size());
  EXPECT_FALSE(fs::exists(folder / "terraintmp.dat"));
  ExpectOnlyTexts({});
  ui.ClearRecords();

  // The overlay switched on, the model built.
  SwitchOverlayOn();
  EXPECT_EQ(g_pGeoInfo->m_bAddTerrain, 1);
  Command(ID_BUILD_MODEL);
  ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  tagGeoModelNode* node = g_pGeoInfo->m_ModelTree.begin()->data;
  CStratomillData& model = *node->m_pData;
  EXPECT_EQ(frame->ShownModel(), &model);
  ExpectOnlyTexts({"模型生成选项"});
  ui.ClearRecords();

  // Every solid closed and outward; the caps (the overlay appends them after the strata's solids, which
  // come in stratum order) lie under the terrain and end on it.
  ExpectClosedOutward(model, "built model");
  const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(model);
  size_t firstCap = 1;
  while (firstCap < solids.size() && solids[firstCap]->m_nDiCengIndex >= solids[firstCap - 1]->m_nDiCengIndex)
    ++firstCap;
  ASSERT_LT(firstCap, solids.size()) << "no cap in the model";
  std::vector<CGjDiCeng3D*> caps(solids.begin() + static_cast<std::ptrdiff_t>(firstCap), solids.end());
  for (const CGjDiCeng3D* cap : caps) {
    const CKvGeoDiCeng* stratum = g_pGeoInfo->m_vecDiCeng[static_cast<size_t>(cap->m_nDiCengIndex)];
    EXPECT_EQ(cap->m_pDiCeng, stratum);
    bool ground = false;
    for (const CKvGeoPrism* prism : stratum->m_vecPrism) ground = ground || prism->m_bSurface != 0;
    EXPECT_TRUE(ground) << "a cap on stratum " << cap->m_nDiCengIndex << ", which does not reach the ground";
    int onTerrain = 0;
    for (const CGjTri3D* t : cap->m_vecTri) {
      const CGjPoint3D* const* p = t->m_pPt;
      const double ux = p[1]->GetX() - p[0]->GetX(), uy = p[1]->GetY() - p[0]->GetY(), uz = p[1]->GetZ() - p[0]->GetZ();
      const double vx = p[2]->GetX() - p[0]->GetX(), vy = p[2]->GetY() - p[0]->GetY(), vz = p[2]->GetZ() - p[0]->GetZ();
      const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      const bool up = nz > 1e-3 * std::sqrt(nx * nx + ny * ny + nz * nz);
      const Point3 samples[4] = {{p[0]->GetX(), p[0]->GetY(), p[0]->GetZ()},
                                 {p[1]->GetX(), p[1]->GetY(), p[1]->GetZ()},
                                 {p[2]->GetX(), p[2]->GetY(), p[2]->GetZ()},
                                 {(p[0]->GetX() + p[1]->GetX() + p[2]->GetX()) / 3.0,
                                  (p[0]->GetY() + p[1]->GetY() + p[2]->GetY()) / 3.0,
                                  (p[0]->GetZ() + p[1]->GetZ() + p[2]->GetZ()) / 3.0}};
      for (const Point3& q : samples) {
        double z = 0.0;
        ASSERT_TRUE(terrain.At(q.x, q.y, z)) << "a cap point outside the terrain: " << q.x << "," << q.y;
        if (up)
          EXPECT_NEAR(q.z, z, 1e-3) << "top face of the cap on stratum " << cap->m_nDiCengIndex << " at " << q.x << "," << q.y;
        else
          EXPECT_LE(q.z, z + 1e-3) << "the cap on stratum " << cap->m_nDiCengIndex << " above the terrain at " << q.x << "," << q.y;
      }
      onTerrain += up ? 1 : 0;
    }
    EXPECT_GT(onTerrain, 0);
  }

  // Down the verticals of a grid over the site no two solids share space; the model's top is the terrain
  // where a cap covers the ground, elsewhere the ground top with the terrain under it.
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) {
    x0 = std::min(x0, zk->m_dX);
    y0 = std::min(y0, zk->m_dY);
    x1 = std::max(x1, zk->m_dX);
    y1 = std::max(y1, zk->m_dY);
  }
  int columns = 0, capped = 0;
  for (int i = 0; i <= 14; ++i)
    for (int j = 0; j <= 14; ++j) {
      const double x = x0 + (x1 - x0) * (i + 0.37) / 15.3, y = y0 + (y1 - y0) * (j + 0.61) / 15.4;
      const std::vector<roadtest::Interval> column = roadtest::Crossings(solids, x, y);
      if (column.empty()) continue;
      ++columns;
      EXPECT_EQ(OverlapAt(solids, x, y), "") << "at " << x << "," << y;
      double z = 0.0;
      ASSERT_TRUE(terrain.At(x, y, z));
      const std::vector<roadtest::Interval> capColumn = roadtest::Crossings(caps, x, y);
      if (!capColumn.empty()) {
        ++capped;
        EXPECT_NEAR(column.front().top, z, 1e-3) << "at " << x << "," << y;
        EXPECT_NEAR(capColumn.front().top, z, 1e-3) << "at " << x << "," << y;
      } else {
        EXPECT_LE(z, column.front().top + 1e-3) << "the terrain above an uncapped column at " << x << "," << y;
      }
    }
  EXPECT_GT(columns, 100);
  EXPECT_GT(capped, columns / 4);
  EXPECT_LT(capped, columns);  // the terrain dips under the ground top somewhere

  // Foundations laid out on the site plan; the model stays as it was built.
  const std::map<int, double> whole = roadtest::VolumesByStratum(model);
  ASSERT_TRUE(Enabled(ID_FOUNDATIONS));
  LayOutFoundations("17.00");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(g_pGeoInfo->m_vecJiChu.empty());
  for (const CKv3DJiChu* f : g_pGeoInfo->m_vecJiChu) {
    EXPECT_EQ(f->m_dZ, 17.0);
    EXPECT_GT(f->m_dX, x0);
    EXPECT_LT(f->m_dX, x1);
    EXPECT_GT(f->m_dY, y0);
    EXPECT_LT(f->m_dY, y1);
  }
  ASSERT_NE(g_pGeoInfo->m_pJiChuData, nullptr);
  g_pGeoInfo->m_pJiChuData->FormGjAry(kTypeJiChu3D);
  EXPECT_EQ(g_pGeoInfo->m_pJiChuData->m_aryGouJian[kTypeJiChu3D].GetSize(),
            static_cast<int>(g_pGeoInfo->m_vecJiChu.size()));
  ExpectOnlyTexts({"基础应用", "基础底面标高"});
  ui.ClearRecords();

  // The model picked in the model panel, the vertical plane armed from the menu and the cut confirmed
  // with the right button: two parts under the model.
  ClickModelNode(node);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(frame->ShownModel(), &model);
  ASSERT_TRUE(Enabled(ID_CUT_VERTICAL));
  Command(ID_CUT_VERTICAL);
  ASSERT_EQ(view->m_nOperation, 1);
  ui.QueueAnswer(IDYES);
  view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
  view->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  platformtest::WaitForPostedMessages();
  EXPECT_EQ(view->m_nOperation, 0);
  ASSERT_NE(node->m_itNode->firstChild, nullptr);
  ASSERT_NE(node->m_itNode->firstChild->next, nullptr);
  EXPECT_EQ(node->m_itNode->firstChild->next->next, nullptr);
  EXPECT_EQ(g_pGeoInfo->m_nFailedCutBooleans, 0);
  ExpectOnlyTexts({"是否确定执行剖切命令?"});

  // Both parts closed and outward, adding up to the model stratum by stratum.
  double total = 0.0;
  for (const auto& [index, volume] : whole) total += volume;
  std::map<int, double> parts;
  for (auto* part = node->m_itNode->firstChild; part != nullptr; part = part->next) {
    CStratomillData& piece = *part->data->m_pData;
    ExpectClosedOutward(piece, std::string("cut part ") + part->data->m_strName.Str());
    for (const auto& [index, volume] : roadtest::VolumesByStratum(piece)) parts[index] += volume;
  }
  ASSERT_EQ(parts.size(), whole.size());
  for (const auto& [index, volume] : whole) EXPECT_NEAR(parts[index], volume, 1e-5 * total) << "stratum " << index;
}

}  // namespace
