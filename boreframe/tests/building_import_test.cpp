// Placing a 3DS building into the model through the real input table: the table's rows and limits, a
// cancel that leaves the scene alone, and a confirmed placement loaded with the typed scale and offsets and
// moved by the view port's display offset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/outputs_fixtures.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/controls.h"
#include "platform/ui/win_app.h"
#include "scenecore/components/export_3ds.h"
#include "scenecore/tests/component_fixtures.h"
#include "scenecore/view/cad_frame_base.h"
#include "widgetry/easy_input.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

CWnd* Ctrl(IModalDialog& run, int row) { return run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID + row); }
CString Text(IModalDialog& run, int row) {
  CString s;
  Ctrl(run, row)->GetWindowText(s);
  return s;
}

/// The corners (x, y, z) of the building's one triangle.
constexpr double kCorners[3][3] = {{10, 20, 30}, {14, 20, 30}, {10, 26, 31}};

/// One triangle body with the id, written through the components' 3DS writer.
std::string WriteBuilding(const std::string& dir) {
  std::vector<unsigned char> b(17 + 3 * 32 + 20, 0);
  const int32_t head[3] = {77, 1, 3};
  std::memcpy(&b[5], head, 12);
  for (int i = 0; i < 3; ++i) std::memcpy(&b[17 + 32 * i + 8], kCorners[i], 24);
  const int32_t f[3] = {0, 1, 2};
  std::memcpy(&b[17 + 96 + 8], f, 12);
  const std::string path = dir + "/building.3ds";
  CExport3DS writer;
  EXPECT_EQ(writer.write3DS(path.c_str(), &b, 1), 1);
  return path;
}

class BuildingImport : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    path = WriteBuilding(outtest::ScratchDir("building"));
  }
  void TearDown() override {
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }
  CScriptedUi scripted;
  std::string path;
};

TEST_F(BuildingImport, CancelAndRefusedScaleLeaveTheSceneAlone) {
  CStratomillData model;
  model.m_3DSScene.m_dScaleFactor = 1.5;
  scripted.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(CString("实体比例和偏移"), run.DialogCaption());
    EXPECT_EQ(CString("1.500"), Text(run, 0));
    EXPECT_EQ(CString("0.000"), Text(run, 1));
    Ctrl(run, 0)->SetWindowText("0");  // below the lower limit 0.00001
    run.PressButton(IDOK);
    EXPECT_FALSE(run.IsEnded());
    Ctrl(run, 0)->SetWindowText("1000001");  // above the upper limit
    run.PressButton(IDOK);
    EXPECT_FALSE(run.IsEnded());
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(model.Ini3DSObj(path.c_str()), 0);
  int boxes = 0;
  for (const auto& e : scripted.Events()) boxes += e.kind == CScriptedUi::kMessageBox;
  EXPECT_EQ(boxes, 2);
  EXPECT_TRUE(model.m_3DSScene.m_vecMesh.empty());
  EXPECT_EQ(model.m_3DSScene.m_dScaleFactor, 1.5);
}

TEST_F(BuildingImport, ConfirmedPlacementLoadsScaledAndMovedByTheDisplayOffset) {
  // Where each corner the test wrote must land, worked out from the file's layout: the 3DS file holds a
  // corner (x, y, z) as (x, z, y); the reader takes the offsets X, Y, Z from the file's three axes in its
  // own order and scales, and the scene keeps the file's axes, so a corner is placed at
  // ((x - X)·s, (z - Z)·s, (y - Y)·s); the model's frame then moves it by minus the display offset in plan.
  const double s = 2, org[3] = {1, 2, 3}, display[2] = {100, 200};
  std::vector<CGeoVertex> want;
  for (const auto& c : kCorners)
    want.emplace_back((c[0] - org[0]) * s - display[0], (c[2] - org[2]) * s - display[1], (c[1] - org[1]) * s);

  CStratomillData model;
  fixtures::CountingViewPort view;
  CKvCADFrameBase frame;
  view.m_dDispOffset[0] = display[0], view.m_dDispOffset[1] = display[1], view.m_dDispOffset[2] = 300;
  view.m_dDispScale[2] = 5;
  frame.m_pActiveViewPort = &view;
  model.m_pFrame = &frame;
  scripted.QueueDialog([](IModalDialog& run) {
    Ctrl(run, 0)->SetWindowText("2");
    Ctrl(run, 1)->SetWindowText("1");
    Ctrl(run, 2)->SetWindowText("2");
    Ctrl(run, 3)->SetWindowText("3");
    run.PressButton(IDOK);
  });
  ASSERT_EQ(model.Ini3DSObj(path.c_str()), 1);
  const CLoad3DSToSBObj& scene = model.m_3DSScene;
  EXPECT_EQ(scene.m_dScaleFactor, 2.0);
  EXPECT_EQ(scene.m_dOrgX, 1.0);
  EXPECT_EQ(scene.m_dOrgY, 2.0);
  EXPECT_EQ(scene.m_dOrgZ, 3.0);
  EXPECT_EQ(scene.m_dScaleZ, 5.0);
  ASSERT_EQ(scene.m_vecMesh.size(), 1u);
  const auto& got = scene.m_vecMesh[0]->m_vecVertex;
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-9) << i;
  }
  // The solid follows the moved corners.
  double x0, y0, z0, x1, y1, z1;
  scene.GetExtent(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x0, std::min({want[0].x, want[1].x, want[2].x}), 1e-9);
  EXPECT_NEAR(x1, std::max({want[0].x, want[1].x, want[2].x}), 1e-9);
  EXPECT_NEAR(y0, std::min({want[0].y, want[1].y, want[2].y}), 1e-9);
  EXPECT_NEAR(z1, std::max({want[0].z, want[1].z, want[2].z}), 1e-9);

  // A file that cannot be read answers 0 after a confirmed table.
  scripted.QueueDialog([](IModalDialog& run) { run.PressButton(IDOK); });
  EXPECT_EQ(model.Ini3DSObj((path + ".missing").c_str()), 0);
}

}  // namespace
