// Fieldlog's frame on the 3D side: the enabling and check rules of menu 130 over the data states, the two
// 3D window toggles, the hand-over of 3D data across an import (hidden windows do no GL work for it and show
// fitted when opened; the suite counts GL calls by defining them itself), and the model build (a model that
// could not be built replaces nothing).

#include <cmath>
#include <string>

#include "boreframe/model3d/stratomill_data.h"
#include "fieldlog/dlg_3d_window.h"
#include "frame_fixture.h"
#include "platform/tests/gl_call_counts.h"
#include "scenecore/view/opengl_view.h"

namespace fieldlogtest {
namespace {

CKvCADDataBase* Shown(CDlg3DWindow* window) {
  CKvOpenGLView* view = window->GetEmbeddedView();
  return view != nullptr ? view->m_pDataBase : nullptr;
}

TEST_F(FrameTest, MenuRulesFollowTheDataAndTheWindows) {
  // Commands every state enables, and those without a handler, which none does.
  const UINT always[] = {ID_IMPORT_SURVEY, ID_IMPORT_TERRAIN, ID_BUILD_3D_MODEL};
  const UINT never[] = {ID_IMPORT_PLAN_NET, ID_LAYOUT_PLAN, ID_LIQUEFACTION_MAP};
  const struct {
    const char* state;
    bool boreholes, model, showBoreholes, showModel;
  } cases[] = {
      {"no data", false, false, false, false},
      {"3D boreholes", true, false, false, false},
      {"3D boreholes, window shown", true, false, true, false},
      {"model only", false, true, false, false},
      {"both, both windows shown", true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    AttachModelToWindow(frame->m_pZKWindow, nullptr);
    AttachModelToWindow(frame->m_pModelWindow, nullptr);
    delete g_pSurveyGeoInfo->m_pZuanKongData;
    delete g_pSurveyGeoInfo->m_pModelData;
    frame->m_pZKWindow->ShowWindow(SW_HIDE);
    frame->m_pModelWindow->ShowWindow(SW_HIDE);
    g_pSurveyGeoInfo->m_pZuanKongData = c.boreholes ? new CStratomillData : nullptr;
    g_pSurveyGeoInfo->m_pModelData = c.model ? new CStratomillData : nullptr;
    if (c.showBoreholes) Command(ID_VIEW_3D_BOREHOLES);
    if (c.showModel) Command(ID_VIEW_3D_MODEL);

    for (UINT id : always) EXPECT_EQ(Update(id).enabled, 1) << id;
    for (UINT id : never) EXPECT_NE(Update(id).enabled, 1) << id;
    EXPECT_EQ(Update(ID_VIEW_3D_BOREHOLES).enabled, c.boreholes ? 1 : 0);
    EXPECT_EQ(Update(ID_VIEW_3D_BOREHOLES).checked, c.showBoreholes ? 1 : 0);
    EXPECT_EQ(Update(ID_VIEW_3D_MODEL).enabled, c.model ? 1 : 0);
    EXPECT_EQ(Update(ID_VIEW_3D_MODEL).checked, c.showModel ? 1 : 0);
    EXPECT_EQ(Update(ID_QUERY_ZKZZT).enabled, c.model ? 1 : 0);
    EXPECT_EQ(Update(ID_QUERY_POUMIAN).enabled, c.model ? 1 : 0);
  }
  // The windows let go of the data before the geology object deletes it.
  AttachModelToWindow(frame->m_pZKWindow, nullptr);
  AttachModelToWindow(frame->m_pModelWindow, nullptr);
}

TEST_F(FrameTest, ToggleShowsAndHidesTheBoreholeWindowWithTheCurrentData) {
  Command(ID_VIEW_3D_BOREHOLES);  // no data: nothing happens
  EXPECT_FALSE(frame->m_pZKWindow->IsWindowVisible());

  ImportFirstProject(EXAMPLE_SURVEY_DB);
  CStratomillData* boreholes = g_pSurveyGeoInfo->m_pZuanKongData;
  ASSERT_NE(boreholes, nullptr);
  EXPECT_EQ(Shown(frame->m_pZKWindow), boreholes);  // handed over by the import

  Command(ID_VIEW_3D_BOREHOLES);
  EXPECT_TRUE(frame->m_pZKWindow->IsWindowVisible());
  EXPECT_EQ(Update(ID_VIEW_3D_BOREHOLES).checked, 1);
  EXPECT_EQ(Shown(frame->m_pZKWindow), boreholes);
  EXPECT_EQ(boreholes->m_pFrame, frame->m_pZKWindow->GetEmbeddedFrame());

  // A second import replaces the data while the window shows them: the window shows the new data.
  ImportFirstProject(EXAMPLE_SURVEY_DB);
  ASSERT_NE(g_pSurveyGeoInfo->m_pZuanKongData, nullptr);
  EXPECT_EQ(Shown(frame->m_pZKWindow), g_pSurveyGeoInfo->m_pZuanKongData);
  HandlePosted();

  Command(ID_VIEW_3D_BOREHOLES);
  EXPECT_FALSE(frame->m_pZKWindow->IsWindowVisible());
  EXPECT_EQ(Update(ID_VIEW_3D_BOREHOLES).checked, 0);
}

TEST_F(FrameTest, AnImportLeavesHidden3DWindowsUndrawnAndTheyOpenFitted) {
  ASSERT_FALSE(frame->m_pZKWindow->IsWindowVisible());
  ASSERT_FALSE(frame->m_pModelWindow->IsWindowVisible());
  platform::tests::GLCallCounts& gl = platform::tests::CountedGLCalls();
  gl = platform::tests::GLCallCounts();
  ImportFirstProject(EXAMPLE_SURVEY_DB);
  ASSERT_NE(g_pSurveyGeoInfo->m_pZuanKongData, nullptr);
  EXPECT_EQ(Shown(frame->m_pZKWindow), g_pSurveyGeoInfo->m_pZuanKongData);
  // Neither window measured nor painted a scene nobody sees.
  EXPECT_EQ(gl.feedbacks, 0);
  EXPECT_EQ(gl.clears, 0);
  EXPECT_EQ(gl.swaps, 0);

  // Opened, the borehole window shows its boreholes fitted: a zoom all from there keeps the camera.
  Command(ID_VIEW_3D_BOREHOLES);
  ASSERT_TRUE(frame->m_pZKWindow->IsWindowVisible());
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return gl.swaps > 0; }, 10000)) << "the opened window never painted";
  EXPECT_GT(gl.feedbacks, 0) << "the scene was not measured for the fit";
  CKvOpenGLView* view3d = frame->m_pZKWindow->GetEmbeddedView();
  ASSERT_NE(view3d, nullptr);
  double eye[3], look[3], eyeAgain[3], lookAgain[3];
  view3d->GetCamera()->GetEyePos(&eye[0], &eye[1], &eye[2]);
  view3d->GetCamera()->GetLookAtPos(&look[0], &look[1], &look[2]);
  view3d->OnZoomAll();
  view3d->GetCamera()->GetEyePos(&eyeAgain[0], &eyeAgain[1], &eyeAgain[2]);
  view3d->GetCamera()->GetLookAtPos(&lookAgain[0], &lookAgain[1], &lookAgain[2]);
  const double size = std::fabs(eye[0] - look[0]) + std::fabs(eye[1] - look[1]) + std::fabs(eye[2] - look[2]);
  ASSERT_GT(size, 0.0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(eyeAgain[k], eye[k], 1e-6 * size) << k;
    EXPECT_NEAR(lookAgain[k], look[k], 1e-6 * size) << k;
  }
  Command(ID_VIEW_3D_BOREHOLES);
}

TEST_F(FrameTest, ModelBuildReplacesTheModelOnlyWhenItSucceeds) {
  // Nothing imported: the build fails and no model appears.
  Command(ID_BUILD_3D_MODEL);
  EXPECT_EQ(g_pSurveyGeoInfo->m_pModelData, nullptr);
  EXPECT_EQ(Update(ID_QUERY_ZKZZT).enabled, 0);
  for (const auto& box : ui.Boxes()) EXPECT_NE(std::string(box.text.Str()), "模型生成成功!");

  ImportFirstProject(EXAMPLE_SURVEY_DB);
  ui.ClearRecords();
  Command(ID_BUILD_3D_MODEL);
  CStratomillData* model = g_pSurveyGeoInfo->m_pModelData;
  ASSERT_NE(model, nullptr);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(std::string(ui.Boxes().back().text.Str()), "模型生成成功!");
  EXPECT_EQ(Update(ID_QUERY_ZKZZT).enabled, 1);
  EXPECT_EQ(Update(ID_QUERY_POUMIAN).enabled, 1);
  Command(ID_VIEW_3D_MODEL);
  EXPECT_TRUE(frame->m_pModelWindow->IsWindowVisible());
  EXPECT_EQ(Shown(frame->m_pModelWindow), model);

  // A build that fails (no boreholes left) keeps the model the window shows.
  g_pSurveyGeoInfo->ClearZuanKong();
  ui.ClearRecords();
  Command(ID_BUILD_3D_MODEL);
  EXPECT_EQ(g_pSurveyGeoInfo->m_pModelData, model);
  EXPECT_EQ(Shown(frame->m_pModelWindow), model);
  for (const auto& box : ui.Boxes()) EXPECT_NE(std::string(box.text.Str()), "模型生成成功!");
}

}  // namespace
}  // namespace fieldlogtest
