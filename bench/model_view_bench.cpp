// One frame of the main view showing stratum solids (wavy slabs stacked over a square site) of about 1e5
// and 1e6 triangles, against the same triangles drawn from one vertex buffer in the same window, with the
// same camera, lights and look.
//
// Ours is the view's scene pass as its paint runs it (camera positioned, DrawScene with the view's lights,
// the model's drawing pass over every component); the peer is one glDrawArrays of an interleaved array of
// the triangles (colour, normal, position; built once before timing) with the look a lit solid has. A frame
// is cleared, drawn and finished (glFinish). Frames of the two are timed in pairs, alternating, after one
// untimed frame of each (ours makes its vertex arrays in its first frame; that time is printed apart).
// Before timing, both pictures are read back: they must cover the same pixels, or the benchmark reports an
// error and exits non-zero. The medians of the repetitions and the ratio ours / peer are printed per size.
//
// The view needs a GL window: run under xvfb-run (scripts/bench gives it a virtual X server).

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/main_view_window.h"
#include "bench/slab_bodies.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/camera.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "bench_stats.h"

namespace {

constexpr int kPairs = 9;         // timed frames of each, alternating
constexpr int kSizes[] = {100000, 1000000};

using bench::kSite;
using bench::kSlabs;
using bench::P3;
using bench::Surface;

/// Colour of slab k.
void SlabColour(int k, float c[3]) {
  c[0] = 0.3f + 0.12f * static_cast<float>(k), c[1] = 0.8f - 0.1f * static_cast<float>(k), c[2] = 0.4f;
}

/// One corner of the peer's buffer as GL_C4F_N3F_V3F lays it out.
struct Corner {
  GLfloat c[4], n[3], v[3];
};

platform::CScriptedUi g_ui;
CWinApp* g_app = nullptr;
CMainFrame* g_frame = nullptr;
CStratomillView* g_view = nullptr;

void OpenWindows() {
  const bench::MainViewWindow w = bench::OpenMainView(g_ui, "model view bench");
  g_app = w.app;
  g_frame = w.frame;
  g_view = w.view;
}

int GridFor(int triangles) { return bench::SlabGridFor(triangles, kSlabs); }

struct Scene {
  tagGeoModelNode* node = nullptr;
  std::vector<Corner> buffer;  ///< the peer's one vertex buffer
  size_t triangles = 0;
};

/// The model of the slabs (shared corners, one solid per slab) shown in the view, and the peer's buffer.
Scene Build(int triangles) {
  Scene s;
  const int grid = GridFor(triangles);
  const double cell = kSite / grid;
  s.node = new tagGeoModelNode;
  s.node->m_strName = "slabs";
  CStratomillData* model = g_pGeoInfo->NewModel();
  s.node->m_pData = model;
  for (int k = 0; k < kSlabs; ++k) {
    const auto body = bench_slabs::Body<P3>(k, grid, cell, Surface);
    float colour[3];
    SlabColour(k, colour);
    std::vector<CGjTri3D*> tris;
    tris.reserve(body.size());
    for (const auto& t : body) {
      tris.push_back(model->AddTri(CDPoint(t[0].x, t[0].y, t[0].z), CDPoint(t[1].x, t[1].y, t[1].z),
                                   CDPoint(t[2].x, t[2].y, t[2].z), nullptr));
      // The peer's normal: the corners' cross product, computed here.
      const double e1[3] = {t[1].x - t[0].x, t[1].y - t[0].y, t[1].z - t[0].z};
      const double e2[3] = {t[2].x - t[0].x, t[2].y - t[0].y, t[2].z - t[0].z};
      double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (double& c : n) c = len > 0.0 ? c / len : 0.0;
      for (const P3& p : t)
        s.buffer.push_back(Corner{{colour[0], colour[1], colour[2], 1.0f},
                                  {static_cast<GLfloat>(n[0]), static_cast<GLfloat>(n[1]), static_cast<GLfloat>(n[2])},
                                  {static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z)}});
    }
    CGjDiCeng3D* solid = model->AddDiCeng3D(tris);
    if (solid == nullptr) std::abort();
    solid->CalExtent();
    for (int c = 0; c < 3; ++c) solid->m_fColor[c] = colour[c];
    s.triangles += tris.size();
  }
  model->CalExtent();
  s.node->m_itNode = g_pGeoInfo->m_ModelTree.insert(nullptr, s.node);
  g_frame->ShowModel(model);
  g_view->OnZoomAll();
  platform::ui::PumpMessages(20);
  return s;
}

/// The peer: the view's lights (as its scene pass sets them), the look of a lit one-sided solid, and one
/// draw of the whole buffer at the model's display offset and scale.
void PeerDraw(const Scene& s) {
  CStratomillData* model = s.node->m_pData;
  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT);
  if (g_pGeoInfo->m_bAutoNormal) std::abort();  // the scene is set up with the switch off
  glPushMatrix();
  glTranslated(model->m_dOffset[0], model->m_dOffset[1], model->m_dOffset[2]);
  glScaled(model->m_dScale[0], model->m_dScale[1], model->m_dScale[2]);
  glEnable(GL_CULL_FACE);
  glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glInterleavedArrays(GL_C4F_N3F_V3F, 0, s.buffer.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.buffer.size()));
  glPopClientAttrib();
  glPopMatrix();
  glPopAttrib();
}

/// One frame of ours or of the peer: cleared, camera positioned, drawn, finished. \return milliseconds.
double Frame(const Scene& s, bool ours) {
  const auto t0 = std::chrono::steady_clock::now();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  g_view->GetCamera()->PositionCamera();
  if (ours)
    g_view->DrawScene(GL_RENDER, 0);
  else
    PeerDraw(s);
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<GLubyte> ReadBack() {
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  std::vector<GLubyte> px(static_cast<size_t>(vp[2]) * vp[3] * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(vp[0], vp[1], vp[2], vp[3], GL_RGB, GL_UNSIGNED_BYTE, px.data());
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the benchmark under xvfb-run\n");
    return 1;
  }
  OpenWindows();
  int status = 0;
  std::printf("%10s %10s %14s %12s %12s %8s %12s %10s\n", "size", "triangles", "first frame", "ours", "peer",
              "ratio", "pixels", "differ");
  for (int size : kSizes) {
    const Scene s = Build(size);
    wglMakeCurrent(g_view->GetViewDC(), g_view->GetGLContext());
    const double first = Frame(s, true);
    const std::vector<GLubyte> a = ReadBack();
    Frame(s, false);
    const std::vector<GLubyte> b = ReadBack();
    // Coverage: a pixel is covered when it is not the clear colour of the corner pixel.
    size_t covered = 0, coverDiffer = 0, colourDiffer = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
      const bool ca = a[i] != a[0] || a[i + 1] != a[1] || a[i + 2] != a[2];
      const bool cb = b[i] != b[0] || b[i + 1] != b[1] || b[i + 2] != b[2];
      covered += ca;
      coverDiffer += ca != cb;
      colourDiffer += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    }
    std::vector<double> ours, peer;
    for (int r = 0; r < kPairs; ++r) {
      ours.push_back(Frame(s, true));
      peer.push_back(Frame(s, false));
    }
    const double mo = bench::Median(ours), mp = bench::Median(peer);
    std::printf("%10d %10zu %11.1f ms %9.1f ms %9.1f ms %8.2f %12zu %10zu\n", size, s.triangles, first, mo, mp,
                mo / mp, covered, coverDiffer);
    std::printf("%10s colours differ at %zu pixels (peer normals are recomputed in floats)\n", "", colourDiffer);
    std::fflush(stdout);
    if (covered == 0 || coverDiffer != 0) {
      std::fprintf(stderr, "model_view_bench: ours and the peer cover different pixels at %d triangles\n", size);
      status = 1;
    }
  }
  std::printf("medians of %d frames each, ours and peer alternating\n", kPairs);
  std::fflush(stdout);
  std::_Exit(status);  // the windows and the models go with the process
}
