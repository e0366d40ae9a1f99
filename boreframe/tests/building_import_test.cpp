// Placing a 3DS building into the model through the real input table: the table's rows and limits, a
// cancel that leaves the scene alone, and a confirmed placement loaded with the typed scale and offsets and
// moved by the view port's display offset.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/outputs_fixtures.h"
#include "platform/core/ui_provider.h"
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

/// One triangle body with the id, written through the components' 3DS writer.
std::string WriteBuilding(const std::string& dir) {
  std::vector<unsigned char> b(17 + 3 * 32 + 20, 0);
  const int32_t head[3] = {77, 1, 3};
  std::memcpy(&b[5], head, 12);
  const double v[3][3] = {{10, 20, 30}, {14, 20, 30}, {10, 26, 31}};
  for (int i = 0; i < 3; ++i) std::memcpy(&b[17 + 32 * i + 8], v[i], 24);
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
    platform::ui::PumpMessages(20);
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
  // The scene as the reader places it with scale 2 and offsets (1, 2, 3), without any frame link.
  CLoad3DSToSBObj reference;
  reference.m_dScaleFactor = 2, reference.m_dOrgX = 1, reference.m_dOrgY = 2, reference.m_dOrgZ = 3;
  ASSERT_EQ(reference.Load3DSFile(path.c_str()), 1);
  ASSERT_EQ(reference.m_vecMesh.size(), 1u);

  CStratomillData model;
  fixtures::CountingViewPort view;
  CKvCADFrameBase frame;
  view.m_dDispOffset[0] = 100, view.m_dDispOffset[1] = 200, view.m_dDispOffset[2] = 300;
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
  const auto& want = reference.m_vecMesh[0]->m_vecVertex;
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_FLOAT_EQ(static_cast<float>(got[i].x), static_cast<float>(want[i].x - 100));
    EXPECT_FLOAT_EQ(static_cast<float>(got[i].y), static_cast<float>(want[i].y - 200));
    EXPECT_EQ(got[i].z, want[i].z);
  }
  // The solid follows the moved vertices.
  double x0, y0, z0, x1, y1, z1;
  scene.GetExtent(x0, y0, z0, x1, y1, z1);
  EXPECT_FLOAT_EQ(static_cast<float>(x0), static_cast<float>(std::min({want[0].x, want[1].x, want[2].x}) - 100));

  // A file that cannot be read answers 0 after a confirmed table.
  scripted.QueueDialog([](IModalDialog& run) { run.PressButton(IDOK); });
  EXPECT_EQ(model.Ini3DSObj((path + ".missing").c_str()), 0);
}

}  // namespace
