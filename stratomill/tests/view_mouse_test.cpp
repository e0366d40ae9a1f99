// The main view's mouse under the toolkit (xvfb-run), on a built model of one slab stratum over
// [0, 100] x [0, 60] x [-20, 5]: Ctrl- and Shift-drags of the armed plane leave the camera where it is; the
// right button's questions, the cut it carries out and the "-2" node it selects, the horizontal plane
// outside the model; the armed operation dropped when another model is shown; a point held and dragged in
// pick mode under a z scale; Esc in pick mode; a release that holds nothing; the hover pick feeding the
// tooltip's text; a click on a section panel selecting its edge in the section editor.

#include <cmath>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/box3d.h"
#include "scenecore/components/sb_object3d.h"
#include "stratomill/view_drag.h"
#include "stratomill/workspace_bar.h"
#include "utilkit/pp_tooltip.h"

namespace {

using platform::CScriptedUi;
using OldType::CGeoVector;

class ViewMouse : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Open();
    ASSERT_FALSE(HasFatalFailure());
    node = new tagGeoModelNode;
    node->m_strName = "地质模型";
    node->m_pData = g_pGeoInfo->NewModel();
    OldType::CKvBox3D box;
    box.xmin = 0, box.ymin = 0, box.zmin = -20, box.xmax = 100, box.ymax = 60, box.zmax = 5;
    CKVSBObject3D solid;
    g_pGeoInfo->Box3DToKVSBObject3D(box, solid);
    ASSERT_NE(g_pGeoInfo->KVSBObject3DToGeoDiCeng(solid, node->m_pData, 0), nullptr);
    node->m_pData->CalExtent();
    node->m_itNode = g_pGeoInfo->m_ModelTree.insert(nullptr, node);
    frame->ShowModel(node->m_pData);
    view->OnZoomAll();
    platformtest::WaitForRepaint(*view);
  }
  void TearDown() override {
    if (frame != nullptr) frame->ShowModel(nullptr);
    FrameTest::TearDown();
  }
  std::vector<double> Corners() const {
    std::vector<double> out;
    for (const auto& c : node->m_pData->m_PlaneCorner) out.insert(out.end(), {c.x, c.y, c.z});
    return out;
  }
  std::vector<double> Eye() {
    double e[3], l[3];
    view->GetCamera()->GetEyePos(&e[0], &e[1], &e[2]);
    view->GetCamera()->GetLookAtPos(&l[0], &l[1], &l[2]);
    return {e[0], e[1], e[2], l[0], l[1], l[2]};
  }
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> out;
    for (auto* n = node->m_itNode->firstChild; n != nullptr; n = n->next) out.push_back(n->data->m_strName.Str());
    return out;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : ui.Boxes()) out.push_back(b.text.Str());
    return out;
  }
  tagGeoModelNode* node = nullptr;
};

TEST_F(ViewMouse, DragsMoveAndTurnThePlaneWhileTheCameraStays) {
  node->m_pData->IniPlane_ShuQie();
  view->m_nOperation = 1;
  const std::vector<double> eye = Eye();
  view->OnMouseMove(0, CPoint(400, 250));
  std::vector<double> before = Corners();
  view->OnMouseMove(MK_LBUTTON | MK_CONTROL, CPoint(440, 250));
  const std::vector<double> moved = Corners();
  EXPECT_NE(moved, before);
  // A move keeps the plane's shape: every corner goes by the same vector, with no vertical part here.
  for (int k = 1; k < 4; ++k) EXPECT_NEAR(moved[3 * k] - before[3 * k], moved[0] - before[0], 1e-9);
  EXPECT_EQ(Eye(), eye);

  // 30 pixels right with Shift: 0.3 rad about the vertical line through the middle of corners 0 and 1.
  before = Corners();
  view->OnMouseMove(MK_LBUTTON | MK_SHIFT, CPoint(470, 250));
  const CGeoVector c0(before[0], before[1], before[2]), c1(before[3], before[4], before[5]);
  const CGeoVector mid((c0.x + c1.x) / 2, (c0.y + c1.y) / 2, 0.0);
  const double half = (c1.x - c0.x) / 2;
  EXPECT_NEAR(node->m_pData->m_PlaneCorner[0].x, mid.x - half * std::cos(0.3), 1e-6);
  EXPECT_NEAR(node->m_pData->m_PlaneCorner[0].y, mid.y - half * std::sin(0.3), 1e-6);
  EXPECT_EQ(Eye(), eye);

  // Disarmed, a Shift-drag moves neither the plane nor the camera.
  view->m_nOperation = 0;
  before = Corners();
  view->OnMouseMove(MK_LBUTTON | MK_SHIFT, CPoint(500, 250));
  EXPECT_EQ(Corners(), before);
  EXPECT_EQ(Eye(), eye);
}

TEST_F(ViewMouse, RightButtonAsksAndCuts) {
  node->m_pData->IniPlane_ShuQie();
  view->m_nOperation = 1;
  ui.QueueAnswer(IDNO);
  view->OnRButtonDown(0, CPoint(10, 10));
  EXPECT_EQ(view->m_nOperation, 1);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(std::string(ui.Boxes()[0].text.Str()), "是否确定执行剖切命令?");
  EXPECT_EQ(std::string(ui.Boxes()[0].caption.Str()), "提示");

  // Yes without a node selected in the model panel: disarmed, nothing cut.
  ASSERT_EQ(view->WorkspaceBar()->GetSelectedNode(), nullptr);
  ui.QueueAnswer(IDYES);
  view->OnRButtonDown(0, CPoint(10, 10));
  EXPECT_EQ(view->m_nOperation, 0);
  EXPECT_TRUE(ChildNames().empty());

  CWorkspaceBar* bar = view->WorkspaceBar();
  bar->SetProject(g_pGeoInfo);
  bar->SelectModelNode(node);
  ASSERT_EQ(bar->GetSelectedNode(), node);

  // A horizontal plane above the model: refused, still armed.
  node->m_pData->IniPlane_PingQie(6);
  view->m_nOperation = 2;
  ui.QueueAnswer(IDYES);
  view->OnRButtonDown(0, CPoint(10, 10));
  EXPECT_EQ(BoxTexts().back(), "剖切平面无效!");
  EXPECT_EQ(view->m_nOperation, 2);
  EXPECT_TRUE(ChildNames().empty());

  // On the model's top (bounds included): cut, disarmed, the "-2" node selected.
  node->m_pData->IniPlane_PingQie(5);
  ui.QueueAnswer(IDYES);
  view->OnRButtonDown(0, CPoint(10, 10));
  EXPECT_EQ(view->m_nOperation, 0);
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"平切-1", "平切-2"}));
  ASSERT_NE(bar->GetSelectedNode(), nullptr);
  EXPECT_EQ(std::string(bar->GetSelectedNode()->m_strName.Str()), "平切-2");
}

TEST_F(ViewMouse, ShowingAnotherModelDisarms) {
  view->m_nOperation = 1;
  frame->ShowModel(node->m_pData);
  EXPECT_EQ(view->m_nOperation, 1);
  frame->ShowModel(nullptr);
  EXPECT_EQ(view->m_nOperation, 0);
}

TEST_F(ViewMouse, EscInPickModeHidesThePointsAndReleasesAreSafe) {
  CGjPoint3D* point = node->m_pData->AddPointDirect(CDPoint(50, 30, 5), g_pGeoInfo);
  ASSERT_NE(point, nullptr);
  // A click that holds nothing releases nothing.
  view->m_nPickMode = 1;
  view->m_pPickedGouJian = nullptr;
  view->OnLButtonUp(0, CPoint(1, 1));
  EXPECT_EQ(view->m_pPickedGouJian, nullptr);
  // A held point is highlighted on release.
  view->m_pPickedGouJian = point;
  view->OnLButtonUp(0, CPoint(1, 1));
  EXPECT_EQ(view->m_pPickedGouJian, nullptr);
  EXPECT_EQ(point->get_m_byteStatus(), 5);

  view->m_nOperation = 3;
  view->CancelOperation();
  EXPECT_EQ(view->m_nOperation, 0);
  EXPECT_EQ(view->m_nPickMode, 0);
  EXPECT_EQ(point->get_m_byteStatus(), 2);
}

TEST_F(ViewMouse, HoverPickFeedsTheTooltip) {
  view->m_nOperation = 0;
  CRect client;
  view->GetClientRect(&client);
  view->OnMouseMove(0, client.CenterPoint());
  CGouJian3D* hot = view->m_pHotObject;
  ASSERT_NE(hot, nullptr);
  EXPECT_EQ(hot->QueryBasicType(), 80);
  // The slab's stratum index has no stratum in this project: no text of ours.
  NM_PPTOOLTIP_DISPLAY display{};
  display.sText = "kept";
  LRESULT result = 1;
  view->OnToolTipDisplay(&display.hdr, &result);
  EXPECT_EQ(std::string(display.sText.Str()), "kept");
  // With the stratum of its index, the stratum's table.
  auto* stratum = new CKvGeoDiCeng;
  stratum->m_strName = "素填土";
  g_pGeoInfo->m_vecDiCeng.push_back(stratum);
  static_cast<CGjDiCeng3D*>(hot)->m_nDiCengIndex = 0;
  view->OnToolTipDisplay(&display.hdr, &result);
  EXPECT_EQ(std::string(display.sText.Str()), std::string(viewdrag::ComponentTip(hot, g_pGeoInfo).Str()));
  EXPECT_EQ(std::string(display.sText.Str()).rfind("<font size=16> <b>素填土</b>", 0), 0u);
  view->m_nOperation = 2;
  view->OnToolTipDisplay(&display.hdr, &result);
  EXPECT_EQ(std::string(display.sText.Str()), std::string(viewdrag::OperationTip(2).Str()));
  view->m_nOperation = 0;
  view->OnMouseMove(0, CPoint(2, 2));
  EXPECT_EQ(view->m_pHotObject, nullptr);
}

TEST_F(ViewMouse, PickModeHoldsAndDragsAPoint) {
  CGjPoint3D* point = node->m_pData->AddPointDirect(CDPoint(50, 30, 5), g_pGeoInfo);
  ASSERT_NE(point, nullptr);
  // The point as the view shows it: display = model x scale + offset, with a z scale of 2.
  view->m_dDispScale[2] = 2;
  auto screenOf = [&](double x, double y, double z) {
    double sx = 0, sy = 0, depth = 0;
    view->GetCamera()->GetScreenCoord(x * view->m_dDispScale[0] + view->m_dDispOffset[0],
                                      y * view->m_dDispScale[1] + view->m_dDispOffset[1],
                                      z * view->m_dDispScale[2] + view->m_dDispOffset[2], sx, sy, depth);
    return CPoint(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)));
  };
  view->Invalidate(FALSE);
  view->UpdateWindow();
  platformtest::WaitForRepaint(*view);
  view->m_nPickMode = 1;
  // The model's point index knows the point where it starts.
  ASSERT_EQ(node->m_pData->FindDuplicatePoint(50, 30, 5), point);
  const CPoint at = screenOf(50, 30, 5);
  view->OnLButtonDown(MK_LBUTTON, at);
  ASSERT_EQ(view->m_pPickedGouJian, point);
  EXPECT_EQ(point->get_m_byteStatus(), 1);
  const std::vector<double> eye = Eye();
  // Ctrl and Shift: only z follows, in model units; released where the cursor stays.
  view->OnMouseMove(MK_LBUTTON | MK_CONTROL | MK_SHIFT, CPoint(at.x, at.y - 40));
  view->OnLButtonUp(MK_CONTROL | MK_SHIFT, CPoint(at.x, at.y - 40));
  EXPECT_EQ(view->m_pPickedGouJian, nullptr);
  EXPECT_EQ(point->get_m_byteStatus(), 5);
  EXPECT_DOUBLE_EQ(point->GetX(), 50);
  EXPECT_DOUBLE_EQ(point->GetY(), 30);
  EXPECT_GT(point->GetZ(), 5);
  // The focal-plane point under the release point, turned back into model units: not twice as high.
  CGeoVector world;
  view->GetCamera()->GetWorldCoord(at.x, at.y - 40, 0, world);
  EXPECT_NEAR(point->GetZ(), (world.z - view->m_dDispOffset[2]) / 2, 1e-9);
  EXPECT_EQ(Eye(), eye);

  // A triangle built afterwards shares the moved point where it now lies, and gets a point of its own where
  // the point was.
  const int pointsBefore = node->m_pData->m_mapGouJian[scenecore::kTypePoint].GetCount();
  CGjTri3D* tri = node->m_pData->AddTri(CDPoint(50, 30, point->GetZ()), CDPoint(50, 30, 5), CDPoint(60, 40, 5),
                                        g_pGeoInfo);
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->GetPt(0), point);
  EXPECT_NE(tri->GetPt(1), point);
  EXPECT_EQ(node->m_pData->m_mapGouJian[scenecore::kTypePoint].GetCount(), pointsBefore + 2);
}

TEST_F(ViewMouse, ClickOnASectionPanelSelectsItsEdge) {
  CPouMianEditBar& editor = frame->m_wndPouMianBar;
  frame->ShowWindow(SW_SHOW);
  frame->ShowControlBar(&editor, TRUE, FALSE);
  platformtest::WaitForPaint(editor);
  ASSERT_TRUE(editor.IsWindowVisible());
  CRect client;
  view->GetClientRect(&client);
  view->OnMouseMove(0, client.CenterPoint());
  auto* panel = dynamic_cast<CGjDiCeng3D*>(view->m_pHotObject);
  ASSERT_NE(panel, nullptr);
  // The panel's tag is its linking edge (0-based); the editor keeps it 1-based. A negative tag selects none.
  const struct {
    int tag;
    int selected;
  } cases[] = {{2, 3}, {-1, 3}, {0, 1}};
  for (const auto& c : cases) {
    panel->m_nTag = c.tag;
    view->OnLButtonDown(MK_LBUTTON, client.CenterPoint());
    EXPECT_EQ(view->m_pPickedGouJian, panel) << c.tag;
    view->OnLButtonUp(0, client.CenterPoint());
    EXPECT_EQ(editor.m_nSelEdge, c.selected) << c.tag;
  }
}

}  // namespace
