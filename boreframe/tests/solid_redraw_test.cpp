// A stratum solid keeps what it sends to GL between drawings; every drawing must still show the solid as
// it is at that moment. Random solids (over many seeds) in each look (lit, textured, value colours,
// overlay, textured with overlay, auto normals) are drawn through the model's drawing pass after each of
// a series of changes (a corner moved, a normal flipped, members replaced, dropped or broken, values and
// value range, display offset and scale, extent and overlay box, the look switches, translucency and
// highlight), and each drawing must equal, pixel for pixel and depth for depth, and vertex for vertex in
// GL_FEEDBACK, a drawing of the same triangles sent one by one in immediate mode by this test. Changes
// written straight into the public fields note themselves in the geometry stamp, as such writers must.
// Beside several solids, a solid dragged, recoloured or cut shows its change while the others keep their
// vertex arrays, and nothing is compared again while the stamp stands still. A model of many small panels
// drawn together (in runs) draws every pixel as its panels drawn one by one, through hiding, highlighting,
// recolouring, translucency, moved corners and the looks a run cannot draw, and a selection pass still
// names each panel. The borehole columns and names of many boreholes are drawn with a call each and look as
// the boreholes drawn one by one, through moves, renames, new layouts, hiding and display changes.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "boreframe/model3d/solid_runs.h"
#include "boreframe/model3d/triangle_arrays.h"
#include "boreframe/model3d/zuankong3d.h"
#include "geology_drawing_fixture.h"
#include "platform/tests/gl_call_counts.h"
#include "scenecore/components/geometry_stamp.h"
#include "scenecore/view/gl_color.h"
#include "scenecore/view/matrix44.h"
#include "utilkit/rgb_surface.h"
#include "widgetry/acad_color.h"

namespace {

using gdtest::Feedback;
using gdtest::GeoDrawTest;

/// A picture made in memory: w x h texels of a fixed pattern, blue-green-red bottom row first.
class PatternSurface : public CRGBSurface {
 public:
  PatternSurface(int w, int h) {
    m_nWidth = w, m_nHeight = h, m_nBitsPerPixel = 24;
    m_aPixels.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < m_aPixels.size(); ++i) m_aPixels[i] = static_cast<BYTE>((i * 73 + i / 7 * 29) % 256);
  }
};

/// One vertex of the reference drawing: display position from the model position.
void Vertex(const CStratomillData& m, const CDPoint& p, double v[3]) {
  v[0] = p.x * m.m_dScale[0] + m.m_dOffset[0];
  v[1] = p.y * m.m_dScale[1] + m.m_dOffset[1];
  v[2] = p.z * m.m_dScale[2] + m.m_dOffset[2];
}

/// The stratum solid's render pass written out corner by corner in immediate mode: the look (lit colour,
/// translucency, texture, value bands), the texture coordinates projected along the dominant axis of
/// each triangle's normal, and the overlay pass over the triangles that are not steep.
void ReferenceDraw(CGjDiCeng3D* s, CStratomillData& m) {
  if (s->m_byteStatus == kStatusHidden || (s->m_pDiCeng != nullptr && s->m_pDiCeng->m_bVisible == 0)) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  const bool values = m.m_bShowValue != 0;
  const bool textured = s->m_nTexture != 0 && s->m_bTexture != 0;
  const bool autoNormal = s->m_pDiCeng != nullptr && s->m_pDiCeng->m_bTextureDraw != 0;
  const bool overlay = s->m_nSurfaceTexture != 0 && !values;
  glMultMatrixd(s->GetWorldMatrix()->m_dData);
  if (values) {
    glDisable(GL_LIGHTING);
  } else {
    if (s->m_bTwoSide == 0) {
      glEnable(GL_CULL_FACE);
      glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    } else {
      glDisable(GL_CULL_FACE);
      glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    }
    if (!textured) {
      glEnable(GL_COLOR_MATERIAL);
      if (s->m_byteStatus == kStatusTranslucent || (s->m_pDiCeng != nullptr && s->m_pDiCeng->m_bTranslucent)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glColor4f(s->m_fColor[0], s->m_fColor[1], s->m_fColor[2], static_cast<float>(s->m_dAlpha));
      } else {
        glColor3fv(s->m_fColor);
        glEnable(GL_LIGHTING);
      }
    } else {
      glBindTexture(GL_TEXTURE_2D, s->m_nTexture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glEnable(GL_TEXTURE_2D);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glEnable(GL_LIGHTING);
    }
    if (autoNormal) glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
  }
  OldType::CKvBox3D b = s->m_Extent, o = s->m_boxSurface;
  b.Translate(m.m_dOffset, m.m_dScale);
  o.Translate(m.m_dOffset, m.m_dScale);
  const double sx = b.xmax - b.xmin, sy = b.ymax - b.ymin, sz = b.zmax - b.zmin;
  const double wo = std::max(o.xmax - o.xmin, o.ymax - o.ymin);
  auto complete = [](const CGjTri3D* t) { return t && t->m_pPt[0] && t->m_pPt[1] && t->m_pPt[2]; };
  glShadeModel(GL_SMOOTH);
  glBegin(GL_TRIANGLES);
  for (const CGjTri3D* t : s->m_vecTri) {
    if (!complete(t)) continue;
    const double nx = std::fabs(t->m_dNormal[0]), ny = std::fabs(t->m_dNormal[1]), nz = std::fabs(t->m_dNormal[2]);
    if (!values && !autoNormal) glNormal3d(t->m_dNormal[0], t->m_dNormal[1], t->m_dNormal[2]);
    for (const CGjPoint3D* p : t->m_pPt) {
      double v[3];
      Vertex(m, p->m_Point, v);
      const bool upward = nz > 1e-6;
      if (overlay && upward) glTexCoord2d((v[0] - o.xmin) / wo / nz, (v[1] - o.ymin) / wo / nz);
      if (textured && !values) {
        // Projected along the largest normal component, z winning ties, then x, then y.
        if (ny > nz && ny > nx) {
          glTexCoord2d((v[0] - b.xmin) / std::max(sx, sz) / ny, (v[2] - b.zmin) / std::max(sx, sz) / ny);
        } else if (nx > nz) {
          glTexCoord2d((v[1] - b.ymin) / std::max(sz, sy) / nx, (v[2] - b.zmin) / std::max(sz, sy) / nx);
        } else if (!overlay) {
          const double st = upward ? (v[0] - b.xmin) / std::max(sx, sy) / nz : 0.0;
          const double tt = upward ? (v[1] - b.ymin) / std::max(sx, sy) / nz : 0.0;
          glTexCoord2d(st, tt);
        }
      }
      if (values) {
        float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        COLORREF rgb = RGB(100, 100, 100);
        if (p->GetV() >= 0.0) {
          int r = 0, g = 0, bl = 0;
          Get_AcadRGB(CGjDiCeng3D::ValueBand(p->GetV(), m.m_dValueMax, m.m_dValueMin) * 10, r, g, bl);
          rgb = RGB(r, g, bl);
        }
        RGBToGLColor(rgb, c);
        glColor4fv(c);
      }
      double v2[3];
      Vertex(m, p->m_Point, v2);
      glVertex3dv(v2);
    }
  }
  glEnd();
  if (overlay) {
    glDisable(GL_COLOR_MATERIAL);
    glBindTexture(GL_TEXTURE_2D, s->m_nSurfaceTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHTING);
    glBegin(GL_TRIANGLES);
    for (const CGjTri3D* t : s->m_vecTri) {
      if (!complete(t) || std::fabs(t->m_dNormal[2]) <= 1e-6) continue;
      if (!autoNormal) glNormal3dv(t->m_dNormal);
      for (const CGjPoint3D* p : t->m_pPt) {
        double v[3];
        Vertex(m, p->m_Point, v);
        glTexCoord2d((v[0] - o.xmin) / wo, (v[1] - o.ymin) / wo);
        glVertex3dv(v);
      }
    }
    glEnd();
  }
  glPopMatrix();
  glPopAttrib();
}

/// Every pixel's colour and depth.
struct Picture {
  std::vector<GLubyte> rgb;
  std::vector<GLfloat> depth;
};

class SolidRedrawTest : public GeoDrawTest {
 protected:
  /// A seen-from-the-side camera over the model square, so that walls and depth show.
  void Tilt() {
    View();
    glTranslated(50, 50, 0);
    glRotated(-35.0, 1, 0, 0);
    glRotated(25.0, 0, 0, 1);
    glTranslated(-50, -50, 0);
  }
  /// A random solid: flat, sloping, steep and vertical triangles, some facing down, over shared corners,
  /// with point values of which some are negative (no sample).
  std::vector<CGjTri3D*> RandomTriangles(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> grid(0, 8), kind(0, 3);
    std::uniform_real_distribution<double> height(0.0, 30.0), value(-10.0, 40.0);
    std::vector<CGjTri3D*> tris;
    for (int i = 0; i < count; ++i) {
      const double x = grid(rng) * 10.0, y = grid(rng) * 10.0, z = std::round(height(rng));
      CDPoint a(x, y, z), b(x + 10, y, z), c(x + 10, y + 10, z);
      switch (kind(rng)) {
        case 0: break;                                           // flat
        case 1: c.z += 8.0; break;                               // sloping
        case 2: c = CDPoint(x + 10, y, z + 10); break;           // vertical wall
        default: std::swap(b, c); break;                         // facing down
      }
      CGjTri3D* t = model.AddTri(a, b, c, nullptr);
      tris.push_back(t);
    }
    for (CGjTri3D* t : tris)
      for (CGjPoint3D* p : t->m_pPt) p->SetV(std::round(value(rng)));
    return tris;
  }
  Picture Read() {
    Picture p{std::vector<GLubyte>(static_cast<size_t>(W) * H * 3), std::vector<GLfloat>(static_cast<size_t>(W) * H)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    glReadPixels(0, 0, W, H, GL_DEPTH_COMPONENT, GL_FLOAT, p.depth.data());
    return p;
  }
  Picture RenderWith(const std::function<void()>& draw) {
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    draw();
    glFinish();
    glDisable(GL_DEPTH_TEST);
    return Read();
  }
  /// The model's drawing pass and the reference drawing of `solid` must agree in pixels and feedback.
  void ExpectSameDrawing(CGjDiCeng3D* solid, const std::string& what) {
    ExpectSameDrawing(std::vector<CGjDiCeng3D*>{solid}, what);
  }
  /// The same for a model of several solids, drawn by the reference in their order.
  void ExpectSameDrawing(const std::vector<CGjDiCeng3D*>& solids, const std::string& what) {
    SCOPED_TRACE(what);
    const auto reference = [&] {
      for (CGjDiCeng3D* solid : solids) ReferenceDraw(solid, model);
    };
    ExpectDrawnAs(reference);
  }
  /// The model's drawing pass against `reference`: the same pixels, depths and fed-back polygons (corners,
  /// colours, texture coordinates), and the reference draws something in sight.
  void ExpectDrawnAs(const std::function<void()>& reference) {
    const Picture ours = RenderWith([&] { model.DrawGL(GL_RENDER); });
    const Picture ref = RenderWith(reference);
    size_t lit = 0;  // pixels off the background colour (a translucent solid writes no depth)
    const Picture empty = RenderWith([] {});
    for (size_t i = 0; i < ref.rgb.size(); ++i) lit += ref.rgb[i] != empty.rgb[i];
    EXPECT_GT(lit, 0u) << "the drawing is out of sight";
    EXPECT_TRUE(ours.rgb == ref.rgb) << "colours differ";
    EXPECT_TRUE(ours.depth == ref.depth) << "depths differ";
    const Feedback a = Capture([&] { model.DrawGL(GL_RENDER); });
    const Feedback b = Capture(reference);
    ASSERT_EQ(a.polygons.size(), b.polygons.size());
    for (size_t i = 0; i < a.polygons.size(); ++i) {
      ASSERT_EQ(a.polygons[i].size(), b.polygons[i].size());
      for (size_t k = 0; k < a.polygons[i].size(); ++k) {
        const gdtest::FbVertex &u = a.polygons[i][k], &v = b.polygons[i][k];
        EXPECT_TRUE(u.x == v.x && u.y == v.y && u.z == v.z) << "polygon " << i << " corner " << k;
        EXPECT_TRUE(std::equal(u.rgba, u.rgba + 4, v.rgba)) << "polygon " << i << " corner " << k;
        EXPECT_TRUE(std::equal(u.st, u.st + 2, v.st)) << "polygon " << i << " corner " << k;
      }
    }
  }
};

enum Look { kLit, kTextured, kValues, kOverlay, kTexturedOverlay, kAutoNormal };

TEST_F(SolidRedrawTest, EveryChangeShowsInTheNextDrawing) {
  GLuint overlayTexture = 0;
  glGenTextures(1, &overlayTexture);
  glBindTexture(GL_TEXTURE_2D, overlayTexture);
  const GLubyte texels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);

  for (Look look : {kLit, kTextured, kValues, kOverlay, kTexturedOverlay, kAutoNormal}) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE("look " + std::to_string(look) + " seed " + std::to_string(seed));
      model.InitMe();
      model.m_bShowValue = 0;
      for (int k = 0; k < 3; ++k) model.m_dOffset[k] = 0.0, model.m_dScale[k] = 1.0;
      model.m_dValueMax = 40.0, model.m_dValueMin = 0.0;
      for (CKvGeoDiCeng* old : geo.m_vecDiCeng) delete old;  // a new project stratum for each model
      geo.m_vecDiCeng.clear();
      CKvGeoDiCeng* stratum = AddStratum(0.7f, 0.5f, 0.3f);
      std::mt19937 rng(seed * 7919u + look);
      std::vector<CGjTri3D*> tris = RandomTriangles(rng, 40);
      CGjDiCeng3D* solid = Solid(tris, 0);
      solid->CalExtent();
      solid->m_bTwoSide = seed % 2;
      if (look == kTextured || look == kTexturedOverlay) {
        stratum->m_pTextureImage = new PatternSurface(5, 3);
        stratum->m_bTexture = 1;
      }
      if (look == kValues) model.m_bShowValue = 1;
      if (look == kOverlay || look == kTexturedOverlay) {
        solid->m_nSurfaceTexture = overlayTexture;
        solid->m_boxSurface = solid->m_Extent;
      }
      if (look == kAutoNormal) stratum->m_bTextureDraw = 1;
      Tilt();

      std::vector<CGjTri3D*> spare = RandomTriangles(rng, 4);
      // The changes, applied one after the other, each followed by a drawing.
      const std::vector<std::pair<const char*, std::function<void()>>> changes = {
          {"first drawing", [] {}},
          {"drawn again unchanged", [] {}},
          {"a corner moved", [&] { solid->m_vecTri[3]->m_pPt[1]->SetZ(solid->m_vecTri[3]->m_pPt[1]->GetZ() + 7.5); }},
          {"extent computed again", [&] { solid->CalExtent(); }},
          {"a normal flipped", [&] {
             for (double& n : solid->m_vecTri[5]->m_dNormal) n = -n;
             scenecore::NoteGeometryChange();
           }},
          {"display offset", [&] { model.m_dOffset[0] = 4.0, model.m_dOffset[2] = -3.0; }},
          {"display scale", [&] { model.m_dScale[2] = 1.5; }},
          {"a point value", [&] { solid->m_vecTri[0]->m_pPt[0]->SetV(-1.0); solid->m_vecTri[1]->m_pPt[2]->SetV(39.0); }},
          {"value range", [&] { model.m_dValueMax = 30.0, model.m_dValueMin = 5.0; }},
          {"a member replaced", [&] { solid->m_vecTri[7] = spare[0], scenecore::NoteGeometryChange(); }},
          {"the last member dropped", [&] { solid->m_vecTri.pop_back(), scenecore::NoteGeometryChange(); }},
          {"members reordered", [&] {
             std::reverse(solid->m_vecTri.begin(), solid->m_vecTri.end());
             scenecore::NoteGeometryChange();
           }},
          {"a member broken", [&] { solid->m_vecTri[2]->m_pPt[0] = nullptr, scenecore::NoteGeometryChange(); }},
          {"a member added", [&] { solid->m_vecTri.push_back(spare[1]), scenecore::NoteGeometryChange(); }},
          {"overlay box", [&] { solid->m_boxSurface.xmax += 20.0, solid->m_boxSurface.ymin -= 10.0; }},
          {"value colours switched", [&] { model.m_bShowValue = !model.m_bShowValue; }},
          {"value colours switched back", [&] { model.m_bShowValue = !model.m_bShowValue; }},
          {"auto normals switched", [&] { stratum->m_bTextureDraw = !stratum->m_bTextureDraw; }},
          {"texture switched", [&] {
             if (stratum->m_pTextureImage == nullptr) stratum->m_pTextureImage = new PatternSurface(4, 4);
             stratum->m_bTexture = !stratum->m_bTexture;
             solid->DeleteTexture();
           }},
          {"overlay texture switched", [&] { solid->m_nSurfaceTexture = solid->m_nSurfaceTexture ? 0 : overlayTexture; }},
          {"translucent", [&] { solid->set_m_byteStatus(kStatusTranslucent); }},
          {"highlighted", [&] { solid->set_m_byteStatus(kStatusHighlighted); }},
          {"a shared corner moved back and the extent with it", [&] {
             solid->m_vecTri[3]->m_pPt[1]->SetZ(solid->m_vecTri[3]->m_pPt[1]->GetZ() - 7.5);
             solid->CalExtent();
           }},
      };
      for (const auto& change : changes) {
        change.second();
        ExpectSameDrawing(solid, change.first);
        if (HasFatalFailure()) return;
      }
      solid->m_vecTri[2]->m_pPt[0] = solid->m_vecTri[2]->m_pPt[1];  // whole again for the model's teardown
      scenecore::NoteGeometryChange();
      solid->DeleteTexture();
    }
  }
  glDeleteTextures(1, &overlayTexture);
}

TEST_F(SolidRedrawTest, AChangeAnywhereInPlaceShowsInTheNextDrawing) {
  // One field at a random place changed in place between drawings: a corner's coordinate or value, a
  // member's normal component, or a member's corner pointed at another point (of the solid or not).
  for (Look look : {kLit, kValues}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE("look " + std::to_string(look) + " seed " + std::to_string(seed));
      model.InitMe();
      model.m_bShowValue = look == kValues ? 1 : 0;
      for (int k = 0; k < 3; ++k) model.m_dOffset[k] = 0.0, model.m_dScale[k] = 1.0;
      model.m_dValueMax = 40.0, model.m_dValueMin = 0.0;
      for (CKvGeoDiCeng* old : geo.m_vecDiCeng) delete old;
      geo.m_vecDiCeng.clear();
      AddStratum(0.7f, 0.5f, 0.3f);
      std::mt19937 rng(seed * 104729u + look);
      std::vector<CGjTri3D*> tris = RandomTriangles(rng, 40);
      CGjDiCeng3D* solid = Solid(tris, 0);
      solid->CalExtent();
      solid->m_bTwoSide = 1;
      Tilt();
      std::vector<CGjPoint3D*> others;
      for (CGjTri3D* t : RandomTriangles(rng, 3)) others.insert(others.end(), t->m_pPt, t->m_pPt + 3);
      for (CGjTri3D* t : tris) others.insert(others.end(), t->m_pPt, t->m_pPt + 3);
      std::uniform_int_distribution<size_t> member(0, tris.size() - 1), other(0, others.size() - 1);
      std::uniform_int_distribution<int> corner(0, 2), field(0, 5);
      std::uniform_real_distribution<double> shift(-6.0, 6.0), value(0.0, 40.0);
      ExpectSameDrawing(solid, "first drawing");
      for (int step = 0; step < 30 && !HasFatalFailure(); ++step) {
        CGjTri3D* t = solid->m_vecTri[member(rng)];
        CGjPoint3D* p = t->m_pPt[corner(rng)];
        const int what = field(rng);
        std::string name;
        switch (what) {
          case 0: p->m_Point.x += shift(rng), name = "x"; break;
          case 1: p->m_Point.y += shift(rng), name = "y"; break;
          case 2: p->m_Point.z += shift(rng), name = "z"; break;
          case 3: p->m_dValue = std::round(value(rng)), name = "value"; break;
          case 4: t->m_dNormal[corner(rng)] += 0.75, name = "normal"; break;
          default: t->m_pPt[corner(rng)] = others[other(rng)], name = "corner pointed elsewhere"; break;
        }
        scenecore::NoteGeometryChange();
        ExpectSameDrawing(solid, "step " + std::to_string(step) + ": " + name);
      }
      for (CGjTri3D* t : solid->m_vecTri) ASSERT_TRUE(t->m_pPt[0] && t->m_pPt[1] && t->m_pPt[2]);
    }
  }
}

/// A wavy patch of 4 x 4 cells over [x0, x0 + 40] x [y0, y0 + 40], two triangles a cell, over corners of
/// its own (no other patch has a corner at the same place), with values rising along x.
std::vector<CGjTri3D*> Patch(CStratomillData& m, double x0, double y0) {
  constexpr int kCells = 4;
  constexpr double kCell = 10.0;
  auto at = [&](int i, int j) {
    const double x = x0 + i * kCell, y = y0 + j * kCell;
    return CDPoint(x, y, 6.0 * std::sin(x / 13.0) * std::cos(y / 17.0));
  };
  std::vector<CGjTri3D*> tris;
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      tris.push_back(m.AddTri(at(i, j), at(i + 1, j), at(i + 1, j + 1), nullptr));
      tris.push_back(m.AddTri(at(i, j), at(i + 1, j + 1), at(i, j + 1), nullptr));
    }
  for (CGjTri3D* t : tris)
    for (CGjPoint3D* p : t->m_pPt) p->SetV(p->GetX() - x0);
  return tris;
}

TEST_F(SolidRedrawTest, AChangedSolidShowsItsChangeAndTheOthersKeepTheirArrays) {
  enum Role { kDragged, kRecoloured, kCut, kUntouched, kSolids };
  struct Change {
    const char* name;
    std::function<void(std::vector<CGjDiCeng3D*>&)> apply;
    int remade;          ///< the solid whose arrays are made again; -1 none
    int remadeInValues;  ///< the same with value colours
  };
  const auto corner = [](CGjDiCeng3D* s) { return s->m_vecTri[9]->m_pPt[1]; };
  const std::vector<Change> changes = {
      {"dragged by the setters",
       [&](std::vector<CGjDiCeng3D*>& s) {
         CGjPoint3D* p = corner(s[kDragged]);
         p->SetX(p->GetX() + 2.5), p->SetY(p->GetY() - 1.5), p->SetZ(p->GetZ() + 9.0);
       },
       kDragged, kDragged},
      {"dragged by a temporary matrix applied to a corner",
       [&](std::vector<CGjDiCeng3D*>& s) {
         CGjPoint3D* p = corner(s[kDragged]);
         p->InitTempMatrix()->Translate(OldType::CGeoVector(0.0, 3.0, -12.0));
         p->ApplyTempMatrix();
         p->DestroyTempMatrix();
       },
       kDragged, kDragged},
      {"recoloured: the solid's colour",
       [&](std::vector<CGjDiCeng3D*>& s) { s[kRecoloured]->m_fColor[0] = 0.1f, s[kRecoloured]->m_fColor[2] = 0.9f; },
       -1, -1},
      {"recoloured: values of its corners",
       [&](std::vector<CGjDiCeng3D*>& s) {
         for (CGjTri3D* t : s[kRecoloured]->m_vecTri)
           for (CGjPoint3D* p : t->m_pPt) p->SetV(40.0 - p->GetV());
       },
       -1, kRecoloured},
      {"cut: the members on one side of a plane kept",
       [&](std::vector<CGjDiCeng3D*>& s) {
         CGjDiCeng3D piece(&model);
         for (CGjTri3D* t : s[kCut]->m_vecTri)
           if (t->GetCentroid().x < s[kCut]->m_Extent.xmin + 25.0) piece.m_vecTri.push_back(t);
         *s[kCut] = piece;
         s[kCut]->CalExtent();
       },
       kCut, kCut},
  };
  for (Look look : {kLit, kValues}) {
    SCOPED_TRACE(look == kLit ? "lit" : "value colours");
    model.InitMe();
    model.m_bShowValue = look == kValues ? 1 : 0;
    for (int k = 0; k < 3; ++k) model.m_dOffset[k] = 0.0, model.m_dScale[k] = 1.0;
    model.m_dValueMax = 40.0, model.m_dValueMin = 0.0;
    for (CKvGeoDiCeng* old : geo.m_vecDiCeng) delete old;
    geo.m_vecDiCeng.clear();
    AddStratum(0.7f, 0.5f, 0.3f);
    std::vector<CGjDiCeng3D*> solids;
    for (int k = 0; k < kSolids; ++k) {
      solids.push_back(Solid(Patch(model, k % 2 == 0 ? 5.0 : 55.0, k < 2 ? 5.0 : 55.0), 0));
      solids.back()->CalExtent();
      solids.back()->m_bTwoSide = 1;
    }
    Tilt();
    const auto made = [&](int k) { return solids[static_cast<size_t>(k)]->DrawnBatches()->made; };
    const auto compared = [&](int k) { return solids[static_cast<size_t>(k)]->DrawnBatches()->compared; };
    ExpectSameDrawing(solids, "first drawing");
    for (int k = 0; k < kSolids; ++k) ASSERT_EQ(made(k), 1u) << "solid " << k;
    for (const Change& change : changes) {
      SCOPED_TRACE(change.name);
      std::vector<std::uint64_t> madeBefore, comparedBefore;
      for (int k = 0; k < kSolids; ++k) madeBefore.push_back(made(k)), comparedBefore.push_back(compared(k));
      change.apply(solids);
      ExpectSameDrawing(solids, "after the change");
      if (HasFatalFailure()) return;
      const int remade = look == kValues ? change.remadeInValues : change.remade;
      for (int k = 0; k < kSolids; ++k)
        EXPECT_EQ(made(k), madeBefore[static_cast<size_t>(k)] + (k == remade ? 1u : 0u)) << "solid " << k;
      // Drawn again (ExpectSameDrawing draws twice more) with nothing noted: nothing is compared.
      for (int k = 0; k < kSolids; ++k) comparedBefore[static_cast<size_t>(k)] = compared(k);
      ExpectSameDrawing(solids, "drawn again unchanged");
      for (int k = 0; k < kSolids; ++k) {
        EXPECT_EQ(compared(k), comparedBefore[static_cast<size_t>(k)]) << "solid " << k;
        EXPECT_EQ(made(k), madeBefore[static_cast<size_t>(k)] + (k == remade ? 1u : 0u)) << "solid " << k;
      }
    }
  }
}

/// A vertical panel of two triangles between plan points a and b, from `bottom` to `top`, as the
/// linking-section model makes them (its corners made before, see PanelCorners).
std::vector<CGjTri3D*> Panel(CStratomillData& m, const std::array<CDPoint, 4>& c) {
  return {m.AddTri(c[0], c[1], c[2], nullptr), m.AddTri(c[1], c[3], c[2], nullptr)};
}

/// The corners of a panel: top and bottom at a, top and bottom at b.
std::array<CDPoint, 4> PanelCorners(double ax, double ay, double bx, double by, double bottom, double top) {
  return {CDPoint(ax, ay, top), CDPoint(ax, ay, bottom), CDPoint(bx, by, top), CDPoint(bx, by, bottom)};
}

TEST_F(SolidRedrawTest, PanelsDrawnTogetherLookAsDrawnOneByOne) {
  constexpr int kPerStratum = 24;
  // Ours (in runs) against the base's pass, each component drawn by itself: pixels, depths and feedback.
  const auto expectSame = [&](const std::string& what) {
    SCOPED_TRACE(what);
    ExpectDrawnAs([&] { model.CKvCADDataBase::DrawGL(GL_RENDER); });
  };
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    model.InitMe();
    model.SetSolidsDrawnTogether(true);
    model.m_bShowValue = 0;
    for (int k = 0; k < 3; ++k) model.m_dOffset[k] = 0.0, model.m_dScale[k] = 1.0;
    model.m_dValueMax = 40.0, model.m_dValueMin = 0.0;
    for (CKvGeoDiCeng* old : geo.m_vecDiCeng) delete old;
    geo.m_vecDiCeng.clear();
    // Three strata stacked; the first and the last main layers (translucent panels), the middle one not.
    AddStratum(0.8f, 0.3f, 0.2f);
    AddStratum(0.2f, 0.7f, 0.3f);
    AddStratum(0.3f, 0.4f, 0.9f);
    std::mt19937 rng(seed * 104729u);
    std::uniform_real_distribution<double> plan(0.0, 100.0), level(-20.0, 30.0);
    std::vector<std::array<CDPoint, 4>> corners;
    for (int i = 0; i < 3 * kPerStratum; ++i) {
      const double a = level(rng), b = level(rng);
      corners.push_back(PanelCorners(plan(rng), plan(rng), plan(rng), plan(rng), std::min(a, b), std::max(a, b)));
      for (const CDPoint& c : corners.back()) {
        CGjPoint3D* p = model.AddPoint(c, nullptr);
        ASSERT_NE(p, nullptr);
        p->m_pViewPort = &view;  // as the model's adder links a framed model's points
      }
    }
    std::vector<CGjDiCeng3D*> panels;
    std::vector<CGjPoint3D*> points;
    for (int i = 0; i < 3 * kPerStratum; ++i) {
      const int stratum = i / kPerStratum;
      CGjDiCeng3D* panel = Solid(Panel(model, corners[static_cast<size_t>(i)]), stratum);
      panel->m_bTwoSide = i % kPerStratum < kPerStratum - 4 ? 1 : 0;  // the last few one-sided
      if (stratum != 1) panel->m_byteStatus = kStatusTranslucent, panel->m_dAlpha = 0.6;
      panel->m_nTag = i;
      panel->CalExtent();
      panels.push_back(panel);
      points.push_back(panel->m_vecTri[0]->m_pPt[0]);
    }
    Tilt();
    expectSame("first drawing");
    ASSERT_NE(model.DrawnRuns(), nullptr);
    // A run per stretch of one state: each stratum's two-sided panels, then its one-sided ones. The hidden
    // corner points between them end no run.
    EXPECT_EQ(model.DrawnRuns()->runs.size(), 6u);
    const std::uint64_t made = model.DrawnRuns()->made;
    expectSame("drawn again unchanged");
    EXPECT_EQ(model.DrawnRuns()->made, made) << "made again with nothing changed";

    CKvGeoDiCeng* middle = geo.m_vecDiCeng[1];
    CGjDiCeng3D* picked = panels[5];
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a panel hidden", [&] { panels[30]->set_m_byteStatus(kStatusHidden); }},
        {"a panel highlighted (a click releases it so)", [&] { picked->set_m_byteStatus(kStatusHighlighted); }},
        {"a panel recoloured", [&] { panels[50]->m_fColor[1] = 0.95f; }},
        {"a panel's opacity", [&] { panels[60]->m_dAlpha = 0.25; }},
        {"a stratum switched off", [&] { middle->m_bVisible = 0; }},
        {"switched on again", [&] { middle->m_bVisible = 1; }},
        {"a stratum made translucent", [&] { middle->m_bTranslucent = 1; }},
        {"a stratum with auto normals", [&] { geo.m_vecDiCeng[2]->m_bTextureDraw = 1; }},
        {"a corner moved", [&] { points[7]->SetZ(points[7]->GetZ() + 6.0); }},
        {"a normal flipped", [&] {
           for (double& n : panels[9]->m_vecTri[1]->m_dNormal) n = -n;
           scenecore::NoteGeometryChange();
         }},
        {"a corner point shown, selected", [&] { points[11]->set_m_byteStatus(kStatusSelected); }},
        {"a corner point shown, hot under the cursor", [&] {
           points[12]->set_m_byteStatus(0);
           view.m_pHotObject = points[12];
         }},
        {"the corner points hidden again", [&] {
           view.m_pHotObject = nullptr;
           points[11]->set_m_byteStatus(kStatusHidden), points[12]->set_m_byteStatus(kStatusHidden);
         }},
        {"display offset and scale", [&] { model.m_dOffset[1] = 3.0, model.m_dScale[2] = 1.25; }},
        {"a panel with a transform of its own", [&] { panels[40]->GetWorldMatrix()->m_dData[12] = 4.0; }},
        {"a panel with a texture of its stratum", [&] {
           geo.m_vecDiCeng[0]->m_pTextureImage = new PatternSurface(4, 4);
           geo.m_vecDiCeng[0]->m_bTexture = 1;
         }},
        {"the texture switched off again", [&] { geo.m_vecDiCeng[0]->m_bTexture = 0; }},
        {"value colours", [&] { model.m_bShowValue = 1; }},
        {"value colours off", [&] { model.m_bShowValue = 0; }},
        {"the panel released", [&] { picked->set_m_byteStatus(kStatusTranslucent); }},
    };
    for (const auto& change : changes) {
      change.second();
      expectSame(change.first);
      if (HasFatalFailure()) return;
    }

    // Selection names each panel by a hit of its own, as when the panels are drawn one by one; the hidden
    // panel by none.
    const std::vector<CGouJian3D*> hits = PickAll();
    model.SetSolidsDrawnTogether(false);
    const std::vector<CGouJian3D*> oneByOne = PickAll();
    model.SetSolidsDrawnTogether(true);
    EXPECT_TRUE(hits == oneByOne);
    EXPECT_FALSE(hits.empty());
    EXPECT_EQ(0, std::count(hits.begin(), hits.end(), panels[30]));
    for (CGjDiCeng3D* panel : panels) EXPECT_LE(std::count(hits.begin(), hits.end(), panel), 1);
    for (CGjDiCeng3D* panel : panels) panel->DeleteTexture();
  }
}

}  // namespace

// ---- Borehole columns ---------------------------------------------------------------------------------------

/// The render pass of a model of borehole columns against the same columns drawn one by one (the base's
/// pass, each component drawing itself in immediate mode). The columns of the runs are placed by the pass
/// instead of by a matrix per borehole, so a corner may sit a float's rounding away: fed-back corners are
/// compared within a thousandth of a pixel and a depth of 1e-6, colours within 1e-5, and the pictures must
/// agree but for a few pixels along the edges that such a rounding flips.
class ColumnRedrawTest : public SolidRedrawTest {
 protected:
  static constexpr double kCorner = 1e-3, kDepth = 1e-6;
  static constexpr float kColour = 1e-5f;
  static constexpr size_t kEdgePixels = 4;
  static constexpr double kEdgeOnArea = 1e-3;  ///< twice the window area of a polygon seen edge on
  void ExpectAsOneByOne(const std::string& what) {
    SCOPED_TRACE(what);
    const auto reference = [&] { model.CKvCADDataBase::DrawGL(GL_RENDER); };
    const Picture ours = RenderWith([&] { model.DrawGL(GL_RENDER); });
    const Picture ref = RenderWith(reference);
    const Picture empty = RenderWith([] {});
    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < ref.rgb.size(); i += 3) {
      lit += !std::equal(&ref.rgb[i], &ref.rgb[i] + 3, &empty.rgb[i]);
      differ += !std::equal(&ref.rgb[i], &ref.rgb[i] + 3, &ours.rgb[i]);
    }
    EXPECT_GT(lit, 0u) << "the drawing is out of sight";
    EXPECT_LE(differ, kEdgePixels) << "pixels differ";
    const Feedback a = Capture([&] { model.DrawGL(GL_RENDER); });
    const Feedback b = Capture(reference);
    ASSERT_EQ(a.polygons.size(), b.polygons.size());
    const auto near = [](const gdtest::FbVertex& u, const gdtest::FbVertex& v, bool colours) {
      bool ok = std::abs(u.x - v.x) <= kCorner && std::abs(u.y - v.y) <= kCorner && std::abs(u.z - v.z) <= kDepth;
      for (int c = 0; c < 4 && colours; ++c) ok = ok && std::abs(u.rgba[c] - v.rgba[c]) <= kColour;
      return ok;
    };
    size_t far = 0;
    for (size_t i = 0; i < a.polygons.size(); ++i) {
      const std::vector<gdtest::FbVertex>& p = b.polygons[i];
      ASSERT_EQ(a.polygons[i].size(), p.size());
      // A polygon seen edge on covers no pixel, and which side of it faces the eye (and so which material
      // lights it) is decided by the rounding: its colours are not compared.
      double area = 0.0;
      for (size_t k = 0; k < p.size(); ++k) {
        const gdtest::FbVertex &u = p[k], &v = p[(k + 1) % p.size()];
        area += u.x * v.y - v.x * u.y;
      }
      const bool colours = std::abs(area) > kEdgeOnArea;
      for (size_t k = 0; k < p.size(); ++k) far += !near(a.polygons[i][k], p[k], colours);
    }
    EXPECT_EQ(far, 0u) << "fed-back corners differ";
    // The names: the same raster positions, in the same order.
    ASSERT_EQ(a.bitmaps.size(), b.bitmaps.size());
    for (size_t i = 0; i < a.bitmaps.size(); ++i)
      EXPECT_TRUE(a.bitmaps[i].x == b.bitmaps[i].x && a.bitmaps[i].y == b.bitmaps[i].y &&
                  a.bitmaps[i].z == b.bitmaps[i].z)
          << "name " << i;
  }
  /// A kSide x kSide grid of boreholes 20 m apart with a layer of each of three strata, a layer naming
  /// no stratum and here and there a layer above the collar (flattened), and their column components.
  static constexpr int kSide = 5;
  void AddBoreholes(std::vector<CGjZuanKong3D*>& columns, std::vector<CKvGeoZuanKong*>& holes) {
    for (int j = 0; j < kSide; ++j) {
      for (int i = 0; i < kSide; ++i) {
        const int n = j * kSide + i;
        const double collar = 20.0 + 0.7 * i - 0.3 * j;
        CKvGeoZuanKong* zk = gdtest::AddBorehole(geo, ("ZK" + std::to_string(n + 1)).c_str(), 10.0 + 20.0 * i,
                                                 10.0 + 20.0 * j, collar,
                                                 {{0, n % 7 == 3 ? collar + 2.0 : collar - 5.0}, {1, collar - 12.0},
                                                  {-1, collar - 15.0}, {2, collar - 20.0 - i}});
        for (size_t l = 0; l < zk->m_vecDC.size(); ++l)
          zk->m_vecDC[l]->m_dRadius = 2.0 + 0.5 * static_cast<double>(l % 2);
        CGjZuanKong3D* column = model.AddZuanKong3D(zk, &geo);
        ASSERT_NE(column, nullptr);
        columns.push_back(column);
        holes.push_back(zk);
      }
    }
  }
};

TEST_F(ColumnRedrawTest, ColumnsAndNamesDrawnTogetherLookAsDrawnOneByOne) {
  AddStratum(0.8f, 0.3f, 0.2f);
  AddStratum(0.2f, 0.7f, 0.3f);
  AddStratum(0.3f, 0.4f, 0.9f);
  std::vector<CGjZuanKong3D*> columns;
  std::vector<CKvGeoZuanKong*> holes;
  AddBoreholes(columns, holes);
  ASSERT_FALSE(HasFatalFailure());
  glEnable(GL_LIGHTING);
  Tilt();
  platform::tests::GLCallCounts& calls = platform::tests::CountedGLCalls();
  // Drawn together: no immediate-mode batch or bitmap, one draw call for all the columns and one for all the
  // names.
  calls = platform::tests::GLCallCounts();
  model.DrawGL(GL_RENDER);
  EXPECT_EQ(calls.begins, 0);
  EXPECT_EQ(calls.bitmaps, 0);
  EXPECT_EQ(calls.draws, 2);
  ExpectAsOneByOne("first drawing");
  ASSERT_NE(model.DrawnRuns(), nullptr);
  const std::uint64_t made = model.DrawnRuns()->made;
  ExpectAsOneByOne("drawn again unchanged");
  EXPECT_EQ(model.DrawnRuns()->made, made) << "made again with nothing changed";

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a borehole moved", [&] { holes[3]->m_dX += 4.0; }},
      {"a collar raised", [&] { holes[7]->m_dLevel += 3.0; }},
      {"a borehole renamed", [&] { holes[8]->m_strName = "B-8"; }},
      {"a borehole's layers laid out again", [&] {
         holes[9]->m_vecDC[1]->m_dBottom -= 6.0;
         holes[9]->m_vecDC[0]->m_dRadius = 4.0;
         columns[9]->OnCalcParameters();
       }},
      {"a stratum recoloured and the columns laid out again", [&] {
         geo.m_vecDiCeng[1]->m_fColor[0] = 0.9f;
         for (CGjZuanKong3D* c : columns) c->OnCalcParameters();
       }},
      {"a column hidden", [&] { columns[12]->set_m_byteStatus(kStatusHidden); }},
      {"a borehole out of the linking", [&] { holes[13]->m_bLink = 0; }},
      {"a column with a transform of its own", [&] { columns[17]->GetWorldMatrix()->m_dData[12] = 3.0; }},
      {"display offset and scale", [&] { model.m_dOffset[0] = 2.0, model.m_dOffset[2] = -4.0, model.m_dScale[2] = 1.5; }},
  };
  for (const auto& change : changes) {
    change.second();
    ExpectAsOneByOne(change.first);
    if (HasFatalFailure()) return;
  }
  // The column drawing itself splits the boreholes into two runs around it.
  calls = platform::tests::GLCallCounts();
  model.DrawGL(GL_RENDER);
  EXPECT_EQ(calls.draws, 4);
}

// The survey-borehole model and the linking-section model show the same boreholes: a second model drawn
// takes the first's columns (nothing made, nothing sent to GL) and draws them still when the first has let
// them go. The columns go to GL once, into buffer objects, and every later drawing draws from there;
// colours that are whole 255ths go as bytes and look as the columns drawn one by one.
TEST_F(ColumnRedrawTest, ModelsOfTheSameBoreholesDrawOneSetOfColumnsSentOnce) {
  AddStratum(204 / 255.0f, 77 / 255.0f, 51 / 255.0f);
  AddStratum(51 / 255.0f, 178 / 255.0f, 77 / 255.0f);
  AddStratum(0.0f, 102 / 255.0f, 1.0f);
  std::vector<CGjZuanKong3D*> columns;
  std::vector<CKvGeoZuanKong*> holes;
  AddBoreholes(columns, holes);
  ASSERT_FALSE(HasFatalFailure());
  glEnable(GL_LIGHTING);
  Tilt();
  platform::tests::GLCallCounts& calls = platform::tests::CountedGLCalls();
  calls = platform::tests::GLCallCounts();
  model.DrawGL(GL_RENDER);
  EXPECT_EQ(calls.bufferFills, 2) << "the corners and the indices each sent once";
  ExpectAsOneByOne("colours as bytes");
  calls = platform::tests::GLCallCounts();
  const Picture picture = RenderWith([&] { model.DrawGL(GL_RENDER); });
  EXPECT_EQ(calls.bufferFills, 0) << "sent again";
  EXPECT_EQ(calls.draws, 2);
  EXPECT_EQ(calls.begins, 0);

  // Models of the same boreholes at the same display offset and scale.
  const auto alike = [&] {
    auto m = std::make_unique<CStratomillData>();
    std::copy(model.m_dOffset, model.m_dOffset + 3, m->m_dOffset);
    std::copy(model.m_dScale, model.m_dScale + 3, m->m_dScale);
    for (CKvGeoZuanKong* zk : holes) m->AddZuanKong3D(zk, &geo);
    return m;
  };
  const auto shared = [](const CStratomillData& a, const CStratomillData& b) {
    return a.DrawnRuns() != nullptr && b.DrawnRuns() != nullptr && a.DrawnRuns()->runs.size() == 1 &&
           b.DrawnRuns()->runs.size() == 1 && a.DrawnRuns()->runs[0].columns.SharesWith(b.DrawnRuns()->runs[0].columns);
  };
  std::unique_ptr<CStratomillData> second = alike(), third = alike();
  calls = platform::tests::GLCallCounts();
  EXPECT_TRUE(RenderWith([&] { second->DrawGL(GL_RENDER); }).rgb == picture.rgb);
  EXPECT_TRUE(RenderWith([&] { third->DrawGL(GL_RENDER); }).rgb == picture.rgb);
  EXPECT_EQ(calls.bufferFills, 0) << "the second and third models made columns of their own";
  EXPECT_TRUE(shared(model, *second) && shared(model, *third));
  second.reset();
  EXPECT_TRUE(RenderWith([&] { model.DrawGL(GL_RENDER); }).rgb == picture.rgb) << "drawn after a sharer went";

  // The first model's display moved: its columns are made again, and the third keeps the old ones.
  model.m_dOffset[0] += 3.0;
  calls = platform::tests::GLCallCounts();
  const Picture moved = RenderWith([&] { model.DrawGL(GL_RENDER); });
  EXPECT_EQ(calls.bufferFills, 2);
  EXPECT_FALSE(shared(model, *third));
  EXPECT_FALSE(moved.rgb == picture.rgb);
  EXPECT_TRUE(RenderWith([&] { third->DrawGL(GL_RENDER); }).rgb == picture.rgb) << "the kept columns";
  model.m_dOffset[0] -= 3.0;
  calls = platform::tests::GLCallCounts();
  EXPECT_TRUE(RenderWith([&] { model.DrawGL(GL_RENDER); }).rgb == picture.rgb);
  EXPECT_EQ(calls.bufferFills, 0) << "the third model's columns are taken back";
  EXPECT_TRUE(shared(model, *third));

  // A borehole moved: the first model drawn makes the columns again, the other takes them.
  holes[6]->m_dX += 5.0;
  calls = platform::tests::GLCallCounts();
  const Picture changed = RenderWith([&] { model.DrawGL(GL_RENDER); });
  EXPECT_EQ(calls.bufferFills, 2);
  EXPECT_TRUE(RenderWith([&] { third->DrawGL(GL_RENDER); }).rgb == changed.rgb);
  EXPECT_EQ(calls.bufferFills, 2);
  EXPECT_TRUE(shared(model, *third));
  ExpectAsOneByOne("a borehole moved");

  // The last context deleted and a new one made: the buffer objects went with their share group, and the
  // columns are made and sent again.
  const unsigned long group = GLShareGroup();
  third.reset();
  ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
  ASSERT_TRUE(wglDeleteContext(gl.m_hRC));
  gl.m_hRC = wglCreateContext(gl.m_hDC);
  ASSERT_NE(gl.m_hRC, nullptr);
  MakeCurrent();
  ASSERT_NE(GLShareGroup(), group) << "another context kept the share group";
  // The new context's state as the fixture sets it.
  const float down[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, down);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
  Tilt();
  calls = platform::tests::GLCallCounts();
  EXPECT_TRUE(RenderWith([&] { model.DrawGL(GL_RENDER); }).rgb == changed.rgb) << "drawn in a new share group";
  EXPECT_EQ(calls.bufferFills, 2);
}
