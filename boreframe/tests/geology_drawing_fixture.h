#pragma once
// Shared pieces of the geology drawing suites: a GL window looking straight down on the model square
// [-10, 110] x [-10, 110] (orthographic, one light shining down the view), a project with strata, and
// helpers that capture what a drawing emits through GL_FEEDBACK and what a selection pass names.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/tests/component_fixtures.h"
#include "scenecore/tests/gl_window_fixture.h"
#include "scenecore/view/pick_names.h"

namespace gdtest {

constexpr int kSize = 128;
constexpr double kLo = -10.0, kHi = 110.0;

/// One vertex of a feedback record: window position, colour and texture coordinates.
struct FbVertex {
  double x, y, z;
  float rgba[4];
  float st[2];
};
/// What one capture emitted.
struct Feedback {
  std::vector<std::vector<FbVertex>> polygons;
  std::vector<std::array<FbVertex, 2>> lines;
  std::vector<FbVertex> bitmaps;  ///< raster positions of glBitmap (texts)
};

/// Window pixel of a model coordinate along x or y.
inline double Win(double v) { return (v - kLo) / (kHi - kLo) * kSize; }

/// A borehole of the project at (x, y) with its collar and layers (stratum index, bottom).
inline CKvGeoZuanKong* AddBorehole(CKvGeoInfoBase& geo, const char* name, double x, double y, double collar,
                            std::initializer_list<std::pair<int, double>> layers) {
  CKvGeoZuanKong* zk = new CKvGeoZuanKong;
  zk->m_strName = name;
  zk->m_dX = x, zk->m_dY = y, zk->m_dLevel = collar;
  for (const auto& l : layers) {
    CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
    dc->m_nDiCengIndex = l.first;
    dc->m_dBottom = l.second;
    zk->m_vecDC.push_back(dc);
  }
  geo.m_vecZuanKong.push_back(zk);
  return zk;
}

class GeoDrawTest : public GLWindowTest<kSize, kSize> {
 protected:
  void SetUp() override {
    GLWindowTest::SetUp();
    View();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const float down[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, down);
    glEnable(GL_LIGHT0);
  }
  void TearDown() override {
    MakeCurrent();
    model.InitMe();  // textures go while the context lives
    GLWindowTest::TearDown();
  }
  void View() {
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(kLo, kHi, kLo, kHi, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  /// A stratum of the project, visible, in the colour.
  CKvGeoDiCeng* AddStratum(float r, float g, float b) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->m_fColor[0] = r, s->m_fColor[1] = g, s->m_fColor[2] = b;
    geo.m_vecDiCeng.push_back(s);
    return s;
  }
  /// A flat square [x0, x1] x [y0, y1] at height z as two counter-clockwise triangles (normal +z).
  std::vector<CGjTri3D*> Square(double x0, double y0, double x1, double y1, double z) {
    return {model.AddTri(CDPoint(x0, y0, z), CDPoint(x1, y0, z), CDPoint(x1, y1, z), nullptr),
            model.AddTri(CDPoint(x0, y0, z), CDPoint(x1, y1, z), CDPoint(x0, y1, z), nullptr)};
  }
  /// A stratum solid of the triangles linked to the stratum index (-1: unlinked).
  CGjDiCeng3D* Solid(const std::vector<CGjTri3D*>& tris, int stratum) {
    CGjDiCeng3D* s = model.AddDiCeng3D(tris);
    if (stratum >= 0) {
      s->m_nDiCengIndex = stratum;
      s->m_pDiCeng = geo.m_vecDiCeng[static_cast<size_t>(stratum)];
      for (int k = 0; k < 3; ++k) s->m_fColor[k] = s->m_pDiCeng->m_fColor[k];  // as model building does
    }
    s->m_pViewPort = &view;
    return s;
  }

  /// Runs `draw` in feedback mode (GL_4D_COLOR_TEXTURE) and parses what it emitted.
  template <class F>
  Feedback Capture(F draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_GE(n, 0) << "feedback buffer overflow";
    Feedback out;
    auto vertex = [&](GLint& i) {
      FbVertex v{};
      v.x = buffer[i], v.y = buffer[i + 1], v.z = buffer[i + 2];
      for (int k = 0; k < 4; ++k) v.rgba[k] = buffer[i + 4 + k];
      v.st[0] = buffer[i + 8], v.st[1] = buffer[i + 9];
      i += 12;
      return v;
    };
    for (GLint i = 0; i < n;) {
      const GLint token = static_cast<GLint>(buffer[i++]);
      if (token == GL_POLYGON_TOKEN) {
        const GLint count = static_cast<GLint>(buffer[i++]);
        std::vector<FbVertex> poly;
        for (GLint k = 0; k < count; ++k) poly.push_back(vertex(i));
        out.polygons.push_back(poly);
      } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        const FbVertex a = vertex(i);
        out.lines.push_back({a, vertex(i)});
      } else if (token == GL_BITMAP_TOKEN) {
        out.bitmaps.push_back(vertex(i));
      } else if (token == GL_POINT_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
        vertex(i);
      } else if (token == GL_PASS_THROUGH_TOKEN) {
        ++i;
      } else {
        ADD_FAILURE() << "unknown feedback token " << token;
        break;
      }
    }
    return out;
  }
  /// Draws the component as the model's drawing pass would, in `mode`.
  static void Draw(CGouJian3D* gj, CStratomillData& m, UINT mode) { gj->DrawGL(mode, m.m_dOffset, m.m_dScale, 0, 0); }
  /// Selection pass of the whole model over the whole window: the objects the hits name.
  std::vector<CGouJian3D*> PickAll() {
    std::vector<GLuint> buffer(1 << 16);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(CKvPickNames::kBaseName);
    G_cPickNames.Reset();
    model.DrawGL(GL_SELECT);
    const GLint hits = glRenderMode(GL_RENDER);
    EXPECT_GE(hits, 0);
    std::vector<CGouJian3D*> out;
    size_t at = 0;
    for (GLint h = 0; h < hits; ++h) {
      const GLuint names = buffer[at];
      const GLuint last = buffer[at + 2 + names];
      at += 3 + names;
      EXPECT_NE(last, CKvPickNames::kBaseName) << "a hit without an object's name";
      out.push_back(static_cast<CGouJian3D*>(G_cPickNames.ObjectOf(last)));
    }
    return out;
  }
  /// Render pass: clear to the colour, draw, finish.
  void Render(float r, float g, float b, std::initializer_list<CGouJian3D*> objects) {
    glClearColor(r, g, b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    for (CGouJian3D* gj : objects) Draw(gj, model, GL_RENDER);
    glFinish();
    glDisable(GL_DEPTH_TEST);
  }
  /// Back-buffer colour and depth at the model point (x, y).
  std::array<int, 3> PixelAt(double x, double y) {
    GLubyte rgb[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(static_cast<int>(Win(x)), static_cast<int>(Win(y)), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
  }
  float DepthAt(double x, double y) {
    float d = -1.0f;
    glReadPixels(static_cast<int>(Win(x)), static_cast<int>(Win(y)), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    return d;
  }

  CKvGeoInfoBase geo;
  CStratomillData model;
  fixtures::CountingViewPort view;
};

}  // namespace gdtest
