// One redraw of the main view paints the scene once: one clear, one swap and one draw of each solid's
// vertex arrays per redraw, whether the redraw is asked for at once (UpdateWindow, RedrawWindow) or left to
// the event loop, with or without erasing, for the whole client area or a part of it. The suite counts the
// GL calls by defining glClear, glDrawArrays and glXSwapBuffers itself; each counts and forwards to the GL
// library's own, so the libraries' calls are seen as they are made. Opening or closing the section editor
// lays the bars out several times; the main view is painted once, by the event loop, after the layout.

#include <GL/gl.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/building/link_records.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/solid_runs.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "frame_fixture.h"
#include "platform/tests/gl_call_counts.h"
#include "platform/core/encoding.h"
#include "stratomill/model_file.h"
#include "platform/tests/ui_waits.h"


namespace {

platform::tests::GLCallCounts& g_calls = platform::tests::CountedGLCalls();

constexpr int kSolids = 3;
constexpr int kFrames = 5;
/// How long the loop may take to paint a frame left to it, and how long it is given afterwards for any
/// further paint to show.
constexpr int kPaintTimeoutMs = platformtest::kUiWaitMs;
constexpr int kSettleMs = 150;

/// A closed box [x0, x1] x [y0, y1] x [z0, z1] of twelve outward triangles.
std::vector<CGjTri3D*> Box(CStratomillData* m, double x0, double y0, double z0, double x1, double y1, double z1) {
  const double v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                          {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::vector<CGjTri3D*> tris;
  auto at = [&](int k) { return CDPoint(v[k][0], v[k][1], v[k][2]); };
  for (const auto& t : f) tris.push_back(m->AddTri(at(t[0]), at(t[1]), at(t[2]), nullptr));
  return tris;
}

class ViewPaint : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Open();
    ASSERT_FALSE(HasFatalFailure());
    model = g_pGeoInfo->NewModel();
    for (int k = 0; k < kSolids; ++k) {
      CGjDiCeng3D* solid = model->AddDiCeng3D(Box(model, 120.0 * k, 0, -20, 120.0 * k + 100, 60, 5));
      ASSERT_NE(solid, nullptr);
      solid->CalExtent();
    }
    model->CalExtent();
    frame->ShowModel(model);
    view->OnZoomAll();
    platformtest::WaitForQuiet(*view, 200);
  }
  void TearDown() override {
    if (frame != nullptr) frame->ShowModel(nullptr);
    delete model;
    FrameTest::TearDown();
  }
  CStratomillData* model = nullptr;
};

TEST_F(ViewPaint, ARedrawPaintsTheSceneOnce) {
  struct Way {
    const char* name;
    std::function<void(CWnd*)> ask;
    bool atOnce;  ///< painted before the call returns
  };
  const std::vector<Way> ways = {
      {"Invalidate, then the event loop", [](CWnd* w) { w->Invalidate(FALSE); }, false},
      {"Invalidate with erasing, then the event loop", [](CWnd* w) { w->Invalidate(TRUE); }, false},
      {"InvalidateRect of a part, then the event loop",
       [](CWnd* w) {
         const CRect part(10, 10, 60, 40);
         w->InvalidateRect(&part, FALSE);
       },
       false},
      {"Invalidate and UpdateWindow",
       [](CWnd* w) {
         w->Invalidate(FALSE);
         w->UpdateWindow();
       },
       true},
      {"RedrawWindow with an update now",
       [](CWnd* w) { w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }, true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    platformtest::WaitForQuiet(*view, kSettleMs);
    g_calls = platform::tests::GLCallCounts();
    for (int frameNo = 1; frameNo <= kFrames; ++frameNo) {
      way.ask(view);
      if (way.atOnce)
        EXPECT_EQ(g_calls.swaps, frameNo) << "not painted at once";
      else
        EXPECT_TRUE(platform::ui::PumpUntil([&] { return g_calls.swaps >= frameNo; }, kPaintTimeoutMs));
    }
    platform::ui::PumpMessages(kSettleMs);  // no further paint may come: a fixed pump
    EXPECT_EQ(g_calls.clears, kFrames);
    EXPECT_EQ(g_calls.swaps, kFrames);
    EXPECT_EQ(g_calls.draws, kFrames * kSolids);
  }
}

/// A linked site as a model file read leaves it: a grid of boreholes 10 m apart with kStrata flat strata,
/// two linking triangles per cell with a prism per stratum each, every triangle side a linking edge, the
/// survey-borehole model shown and the linking-section model asked for.
class SectionEditorPaint : public frametest::FrameTest {
 protected:
  static constexpr int kStrata = 3, kCells = 3;
  void SetUp() override {
    FrameTest::SetUp();
    Open();
    ASSERT_FALSE(HasFatalFailure());
    CAppGeoInfo& p = *g_pGeoInfo;
    for (int s = 0; s < kStrata; ++s) {
      auto* stratum = new CKvGeoDiCeng;
      stratum->m_nZCBH = s + 1;
      stratum->m_nYCBH = s == 1 ? 1 : 0;  // a sub-layer among main layers: opaque panels among translucent ones
      for (int c = 0; c < 3; ++c) stratum->m_fColor[c] = 0.2f + 0.3f * static_cast<float>((s + c) % 3);
      p.m_vecDiCeng.push_back(stratum);
    }
    const int n = kCells + 1;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        auto* zk = new CKvGeoZuanKong;
        zk->m_strName.Format("ZK%d", j * n + i + 1);
        zk->m_dX = 10.0 * i, zk->m_dY = 10.0 * j, zk->m_dLevel = 20.0;
        for (int s = 0; s < kStrata; ++s) {
          auto* layer = new CKvGeoZuanKongDC;
          layer->m_nDiCengIndex = s;
          layer->m_dTop = 20.0 - 4.0 * s - 0.1 * i;
          layer->m_dBottom = 16.0 - 4.0 * s - 0.1 * i;
          zk->m_vecDC.push_back(layer);
        }
        p.m_vecZuanKong.push_back(zk);
      }
    }
    p.m_nZKCount = static_cast<int>(p.m_vecZuanKong.size());
    std::vector<std::vector<int>> edgeOf(p.m_vecZuanKong.size(), std::vector<int>(p.m_vecZuanKong.size(), -1));
    auto triangle = [&](int a, int b, int c) {
      const int t = static_cast<int>(p.m_vecTriZK.size());
      auto* tri = new tagGeoTriZK(a, b, c);
      const int corners[3] = {a, b, c};
      for (int s = 0; s < kStrata; ++s) {
        auto* prism = new CKvGeoPrism;
        prism->m_nDiCengIndex = s;
        for (int k = 0; k < 3; ++k) {
          const CKvGeoZuanKong* zk = p.m_vecZuanKong[static_cast<size_t>(corners[k])];
          prism->m_dCorner[k][CKvGeoPrism::CORNER_X] = zk->m_dX;
          prism->m_dCorner[k][CKvGeoPrism::CORNER_Y] = zk->m_dY;
          prism->m_dCorner[k][CKvGeoPrism::CORNER_TOP] = zk->m_vecDC[static_cast<size_t>(s)]->m_dTop;
          prism->m_dCorner[k][CKvGeoPrism::CORNER_BOTTOM] = zk->m_vecDC[static_cast<size_t>(s)]->m_dBottom;
        }
        p.m_vecDiCeng[static_cast<size_t>(s)]->AddPrism(prism, a, b, c);
        tri->vecPrism.emplace_back(s, static_cast<int>(p.m_vecDiCeng[static_cast<size_t>(s)]->m_vecPrism.size()) - 1);
      }
      p.m_vecTriZK.push_back(tri);
      for (int k = 0; k < 3; ++k) {
        const int u = std::min(corners[k], corners[(k + 1) % 3]), v = std::max(corners[k], corners[(k + 1) % 3]);
        int& e = edgeOf[static_cast<size_t>(u)][static_cast<size_t>(v)];
        if (e < 0) {
          e = static_cast<int>(p.m_vecEdgeZK.size());
          p.m_vecEdgeZK.push_back(new tagGeoEdgeZK(u, v));
        }
        p.m_vecEdgeZK[static_cast<size_t>(e)]->vecTri.push_back(t);
      }
    };
    for (int j = 0; j < kCells; ++j) {
      for (int i = 0; i < kCells; ++i) {
        const int a = j * n + i;
        triangle(a, a + 1, a + n + 1);
        triangle(a, a + n + 1, a + n);
      }
    }
    p.m_bLinked = 1;
    p.FormZuanKongModel();
    p.FormPouMianModelWhenNeeded();
    frame->ShowModel(p.m_pZuanKongData);
    view->OnZoomAll();
    platformtest::WaitForQuiet(*view, 200);
  }
};

// The editor's own plan and section windows paint as well: the main view's paints are counted, and the
// plan's (its map of the linking edges), which the toolkit paints as the bar is shown and laid out, may not
// be painted during the command as well.
TEST_F(SectionEditorPaint, OpeningAndClosingTheEditorPaintsTheViewOnceEachAndTheMapOnce) {
  wglMakeCurrent(view->GetViewDC(), view->GetGLContext());
  platform::tests::WatchedContext() = platform::tests::CurrentContext();
  ASSERT_NE(platform::tests::WatchedContext(), nullptr);
  for (const char* step : {"opened", "closed", "opened again"}) {
    SCOPED_TRACE(step);
    const bool opening = std::string(step) != "closed";
    platformtest::WaitForQuiet(*view, kSettleMs);
    CAdvDxfWnd* map = frame->m_wndPouMianBar.GetMapWnd();
    const int mapPaints = map != nullptr ? platformtest::PaintsOf(*map) : 0;
    g_calls = platform::tests::GLCallCounts();
    frame->OnEditorBar(ID_SECTION_EDITOR);
    EXPECT_EQ(g_calls.watchedSwaps, 0) << "painted while the bars were laid out";
    map = frame->m_wndPouMianBar.GetMapWnd();
    if (opening) {
      ASSERT_NE(map, nullptr);
      EXPECT_TRUE(platformtest::PaintPending(*map)) << "the map was painted during the command";
    }
    EXPECT_TRUE(platform::ui::PumpUntil([&] { return g_calls.watchedSwaps >= 1; }, kPaintTimeoutMs));
    if (opening) {
      EXPECT_TRUE(platformtest::WaitForQuiet(*map, 2 * kSettleMs));
    }
    platform::ui::PumpMessages(2 * kSettleMs);  // no second paint may come: a fixed pump
    EXPECT_EQ(g_calls.watchedClears, 1);
    EXPECT_EQ(g_calls.watchedSwaps, 1);
    if (opening) {
      EXPECT_EQ(platformtest::PaintsOf(*map), mapPaints + 1);
    }
  }
  platform::tests::WatchedContext() = nullptr;
}

/// The column runs a model drew last.
std::vector<const model3d::ColumnRun*> ColumnRuns(const CStratomillData* model) {
  std::vector<const model3d::ColumnRun*> runs;
  if (model == nullptr || model->DrawnRuns() == nullptr) return runs;
  for (const model3d::SolidRuns::Run& run : model->DrawnRuns()->runs)
    if (run.state == model3d::SolidRuns::kColumn) runs.push_back(&run.columns);
  return runs;
}

// The linking-section model shows the boreholes of the survey-borehole model beside its panels: opening the
// editor draws them from the columns the survey model's paints made and sent to GL, making and sending
// none of its own.
TEST_F(SectionEditorPaint, TheEditorDrawsTheBoreholeColumnsTheSurveyModelMade) {
  wglMakeCurrent(view->GetViewDC(), view->GetGLContext());
  platform::tests::WatchedContext() = platform::tests::CurrentContext();
  const std::vector<const model3d::ColumnRun*> survey = ColumnRuns(g_pGeoInfo->m_pZuanKongData);
  ASSERT_EQ(survey.size(), 1u) << "the survey model was not drawn in one column run";
  platformtest::WaitForQuiet(*view, kSettleMs);
  g_calls = platform::tests::GLCallCounts();
  frame->OnEditorBar(ID_SECTION_EDITOR);
  EXPECT_TRUE(platform::ui::PumpUntil([&] { return g_calls.watchedSwaps >= 1; }, kPaintTimeoutMs));
  ASSERT_EQ(frame->ShownModel(), g_pGeoInfo->MadePouMianModel());
  const std::vector<const model3d::ColumnRun*> section = ColumnRuns(frame->ShownModel());
  ASSERT_EQ(section.size(), 1u);
  EXPECT_TRUE(section[0]->SharesWith(*survey[0])) << "the section model made columns of its own";
  EXPECT_EQ(g_calls.bufferFills, 0) << "columns sent to GL again";
  frame->OnEditorBar(ID_SECTION_EDITOR);  // closed
  platform::tests::WatchedContext() = nullptr;
}

// The read command shows the survey-borehole model fitted and leaves the painting to the event loop, which
// paints the view once; the paint draws the borehole columns with a draw call, not a batch per column.
// (As the read's progress window opens, the frame is painted as it was, so that no picture of the menu
// the command was chosen from stays on screen: that paint, during the command, is counted apart.)
TEST_F(SectionEditorPaint, ReadingAModelFilePaintsTheViewOnce) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("view_paint_" + std::to_string(::getpid()) + ".g3d")).string();
  ASSERT_EQ(stratomill::SaveModelFile(*g_pGeoInfo, platform::PathFromNative(path.c_str())), 1);
  wglMakeCurrent(view->GetViewDC(), view->GetGLContext());
  platform::tests::WatchedContext() = platform::tests::CurrentContext();
  for (const char* step : {"read", "read again"}) {
    SCOPED_TRACE(step);
    platform::ui::PumpMessages(kSettleMs);
    g_calls = platform::tests::GLCallCounts();
    // The project's strata recoloured: the columns read must take the colours of the strata read.
    for (CKvGeoDiCeng* stratum : g_pGeoInfo->m_vecDiCeng) stratum->m_fColor[1] = 1.0f;
    ui.QueueFile(platform::PathFromNative(path.c_str()));
    frame->OnReadModelFile();
    const long opening = g_calls.watchedSwaps;
    EXPECT_LE(opening, 1) << "painted during the read more than as its progress window opened";
    EXPECT_TRUE(platform::ui::PumpUntil([&] { return g_calls.watchedSwaps >= opening + 1; }, kPaintTimeoutMs));
    platform::ui::PumpMessages(2 * kSettleMs);
    EXPECT_EQ(g_calls.watchedClears, opening + 1);
    EXPECT_EQ(g_calls.watchedSwaps, opening + 1);
    ASSERT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
    CStratomillData& survey = *g_pGeoInfo->m_pZuanKongData;
    survey.FormGjAry(kTypeZuanKong3D);
    ASSERT_EQ(survey.m_aryGouJian[kTypeZuanKong3D].GetSize(), g_pGeoInfo->m_nZKCount);
    for (int b = 0; b < survey.m_aryGouJian[kTypeZuanKong3D].GetSize(); ++b) {
      const auto* column = dynamic_cast<const CGjZuanKong3D*>(survey.m_aryGouJian[kTypeZuanKong3D][b]);
      ASSERT_NE(column, nullptr);
      ASSERT_EQ(column->Layouts().size(), static_cast<size_t>(kStrata));
      for (int l = 0; l < kStrata; ++l) {
        const CGjZuanKong3D::ColumnLayout& layout = column->Layouts()[static_cast<size_t>(l)];
        const float* colour = g_pGeoInfo->m_vecDiCeng[static_cast<size_t>(l)]->m_fColor;
        EXPECT_TRUE(layout.filled && std::equal(colour, colour + 3, layout.color))
            << "borehole " << b << " layer " << l << " not laid out in the strata read";
      }
    }
    // Fitted: the read left the camera where a fit of the shown scene asked for now places it.
    const std::vector<double> pose = view->m_aFittedPose;
    view->FitToWholeScene(false);
    ASSERT_EQ(view->m_aFittedPose.size(), pose.size());
    EXPECT_FALSE(pose.empty());
    for (size_t i = 0; i < pose.size(); ++i)
      EXPECT_NEAR(view->m_aFittedPose[i], pose[i], 1e-6 * std::max(1.0, std::abs(pose[i]))) << "not fitted: " << i;

    // A paint of the boreholes (as many columns as boreholes times strata): one draw call for the columns,
    // one for the names.
    const int columns = g_pGeoInfo->m_nZKCount * kStrata;
    g_calls = platform::tests::GLCallCounts();
    view->Invalidate(FALSE);
    EXPECT_TRUE(platform::ui::PumpUntil([&] { return g_calls.watchedSwaps >= 1; }, kPaintTimeoutMs));
    EXPECT_EQ(g_calls.watchedDraws, 2) << "the columns and the names each in a draw call";
    EXPECT_LT(g_calls.watchedBegins, columns) << "columns drawn one by one";
  }
  platform::tests::WatchedContext() = nullptr;
  std::filesystem::remove(path);
}

}  // namespace
