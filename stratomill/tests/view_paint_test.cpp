// One redraw of the main view paints the scene once: one clear, one swap and one draw of each solid's
// vertex arrays per redraw, whether the redraw is asked for at once (UpdateWindow, RedrawWindow) or left to
// the event loop, with or without erasing, for the whole client area or a part of it. The suite counts the
// GL calls by defining glClear, glDrawArrays and glXSwapBuffers itself; each counts and forwards to the GL
// library's own, so the libraries' calls are seen as they are made.

#include <GL/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "platform/tests/gl_call_counts.h"


namespace {

platform::tests::GLCallCounts& g_calls = platform::tests::CountedGLCalls();

constexpr int kSolids = 3;
constexpr int kFrames = 5;
/// How long the loop may take to paint a frame left to it, and how long it is given afterwards for any
/// further paint to show.
constexpr int kPaintTimeoutMs = 3000;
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
    platform::ui::PumpMessages(200);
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
    platform::ui::PumpMessages(kSettleMs);
    g_calls = platform::tests::GLCallCounts();
    for (int frameNo = 1; frameNo <= kFrames; ++frameNo) {
      way.ask(view);
      if (way.atOnce)
        EXPECT_EQ(g_calls.swaps, frameNo) << "not painted at once";
      else
        EXPECT_TRUE(platform::ui::PumpUntil([&] { return g_calls.swaps >= frameNo; }, kPaintTimeoutMs));
    }
    platform::ui::PumpMessages(kSettleMs);
    EXPECT_EQ(g_calls.clears, kFrames);
    EXPECT_EQ(g_calls.swaps, kFrames);
    EXPECT_EQ(g_calls.draws, kFrames * kSolids);
  }
}

}  // namespace
