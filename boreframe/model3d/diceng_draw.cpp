// Drawing of the stratum solid and of the foundation body, and the stratum texture.
//
// The stratum texture is one square RGB image tiled from the stratum's texture picture; its side grows
// with the solid (kTextureSizes), so a large solid repeats the picture more often instead of stretching
// it. Texture coordinates are the display coordinates projected along the dominant axis of each
// triangle's normal, scaled by the solid's display extent.
//
// Value colouring shows the model's point values (water content) in 20 bands of AutoCAD colours, from
// index 10 at the largest value to 200 at the smallest; negative values (no sample) are grey.

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/batch_record.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/gl_state_guard.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/triangle_arrays.h"
#include "scenecore/components/geometry_stamp.h"
#include "scenecore/view/gl_color.h"
#include "scenecore/view/matrix44.h"
#include "scenecore/view/pick_names.h"
#include "utilkit/rgb_surface.h"
#include "widgetry/acad_color.h"

namespace {

/// Texture side for solids under 50 units, under 100 units and larger.
constexpr int kTextureSizes[3] = {256, 512, 1024};
/// Span step between the texture sizes.
constexpr double kTextureSpanStep = 50.0;
/// Unit-normal components (unitless) at or below this count as zero: a steep triangle for the overlay.
constexpr double kFlatNormal = 1e-6;
/// Number of value bands and the band step of their AutoCAD colour indices.
constexpr int kValueBands = 20;
constexpr int kValueBandColorStep = 10;
/// Colour of a vertex without a value (negative value).
constexpr COLORREF kNoValueColor = RGB(100, 100, 100);
/// Width of the lines of a selection pass.
constexpr float kPickLineWidth = 2.0f;

/// The display transform of a drawing call (null offset or scale stand for 0 and 1).
struct Display {
  double o[3] = {0.0, 0.0, 0.0};
  double s[3] = {1.0, 1.0, 1.0};
  Display(const double* offset, const double* scale) {
    for (int i = 0; i < 3; ++i) {
      if (offset != nullptr) o[i] = offset[i];
      if (scale != nullptr) s[i] = scale[i];
    }
  }
  void Map(const CDPoint& p, double out[3]) const {
    out[0] = p.x * s[0] + o[0];
    out[1] = p.y * s[1] + o[1];
    out[2] = p.z * s[2] + o[2];
  }
  /// A box with both corners mapped (min stays min for positive scales).
  OldType::CKvBox3D Map(const OldType::CKvBox3D& b) const {
    OldType::CKvBox3D r = b;
    r.Translate(o, s);
    return r;
  }
};

using model3d::batchrecord::Complete;

/// The member triangles at their display positions, unlit and untextured, with the object's pick name.
void SelectionPass(CGouJian3D* self, const scenecore::PooledVector<CGjTri3D*>& tris, const Display& d) {
  model3d::GLStateGuard state(model3d::kSelectAttribs, true);
  glLoadName(G_cPickNames.NameOf(self));
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LINE_SMOOTH);
  glLineWidth(kPickLineWidth);
  if (CKvMatrix44* world = self->GetWorldMatrix()) glMultMatrixd(world->m_dData);
  glBegin(GL_TRIANGLES);
  for (const CGjTri3D* t : tris) {
    if (!Complete(t)) continue;
    for (int k = 0; k < 3; ++k) {
      double v[3];
      d.Map(t->m_pPt[k]->m_Point, v);
      glVertex3dv(v);
    }
  }
  glEnd();
}

/// Multiplies the temporary matrix (when there is one), then the world matrix.
void ApplyMatrices(const CGouJian3D* self) {
  if (CKvMatrix44* temp = self->GetTempMatrix()) glMultMatrixd(temp->m_dData);
  if (CKvMatrix44* world = self->GetWorldMatrix()) glMultMatrixd(world->m_dData);
}

double Span(double lo, double hi) { return hi - lo; }

void UpdateBatches(const CGjDiCeng3D& self, model3d::SolidBatches& batches, const Display& d, bool valueColor,
                   bool autoNormal, bool textured, bool overlay, double vmax, double vmin);

}  // namespace

int CGjDiCeng3D::TextureSize(double span) {
  if (!std::isfinite(span) || span < 0.0) span = 0.0;
  const double k = std::trunc(span / kTextureSpanStep);
  return k < 1.0 ? kTextureSizes[0] : (k < 2.0 ? kTextureSizes[1] : kTextureSizes[2]);
}

int CGjDiCeng3D::ValueBand(double v, double max, double min) {
  const double range = max - min;
  // Equal extremes (or a range never set) would divide by zero: every vertex takes the first band.
  if (!(range != 0.0) || !std::isfinite(range)) return 1;
  const double band = std::trunc((max - std::fabs(v)) * (kValueBands - 1) / range + 1.0);
  if (!(band >= 1.0)) return 1;  // also a NaN
  return band > kValueBands ? kValueBands : static_cast<int>(band);
}

int CGjDiCeng3D::CreateTexture() {
  if (m_pDiCeng == nullptr || m_pDiCeng->m_pTextureImage == nullptr) {
    m_bTexture = 0;
    return 0;
  }
  m_bTexture = m_pDiCeng->m_bTexture;
  if (m_bTexture == 0) {
    DeleteTexture();
    return 0;
  }
  DeleteTexture();
  GLuint name = 0;
  glGenTextures(1, &name);
  m_nTexture = name;
  const CRGBSurface* image = m_pDiCeng->m_pTextureImage;
  const BYTE* pixels = image->GetPixels();
  const int w = image->GetWidth(), h = image->GetHeight(), bytes = image->GetBitsPerPixel() / 8;
  if (pixels == nullptr || w <= 0 || h <= 0 || bytes < 3) return 0;

  const double span = std::max(
      {Span(m_Extent.xmin, m_Extent.xmax), Span(m_Extent.ymin, m_Extent.ymax), Span(m_Extent.zmin, m_Extent.zmax)});
  const int side = TextureSize(span);
  std::vector<BYTE> texels(static_cast<size_t>(side) * static_cast<size_t>(side) * 3);
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytes);
  for (int i = 0; i < side; ++i) {
    const BYTE* row = pixels + static_cast<size_t>(i % h) * rowBytes;
    BYTE* out = texels.data() + static_cast<size_t>(i) * static_cast<size_t>(side) * 3;
    for (int j = 0; j < side; ++j, out += 3) {
      const BYTE* px = row + static_cast<size_t>(j % w) * static_cast<size_t>(bytes);
      out[0] = px[0], out[1] = px[1], out[2] = px[2];
    }
  }
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glBindTexture(GL_TEXTURE_2D, m_nTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  glPopClientAttrib();
  return 1;
}

void CGjDiCeng3D::DrawGL(UINT mode, double* offset, double* scale, int, int) {
  if (mode != GL_RENDER && mode != GL_SELECT) return;
  if (!IsVisable()) return;
  if (m_pDiCeng != nullptr && m_pDiCeng->m_bVisible == 0) return;
  if (m_pDiCeng != nullptr) m_bTexture = m_pDiCeng->m_bTexture;
  const Display d(offset, scale);
  if (mode == GL_SELECT) {
    SelectionPass(this, m_vecTri, d);
    return;
  }

  model3d::GLStateGuard state(model3d::kRenderAttribs, true);

  // 1. Value colouring of the container.
  const CStratomillData* model = dynamic_cast<const CStratomillData*>(m_pDataBase);
  const bool valueColor = model != nullptr && model->m_bShowValue != 0;
  const double vmax = model != nullptr ? model->m_dValueMax : 0.0;
  const double vmin = model != nullptr ? model->m_dValueMin : 0.0;

  // 2. The texture is made on the first drawing that needs it.
  if (m_nTexture == 0 && m_bTexture != 0 && !valueColor) {
    if (CreateTexture() == 0) {
      DeleteTexture();
      m_bTexture = 0;
    }
  }
  if (m_pDiCeng != nullptr) m_pDiCeng->m_nTextureName = m_nTexture;

  // 3. Matrices.
  ApplyMatrices(this);

  // 4. Look.
  const bool textured = m_nTexture != 0 && m_bTexture != 0;
  const bool autoNormal = m_pDiCeng != nullptr && m_pDiCeng->m_bTextureDraw != 0;
  if (valueColor) {
    glDisable(GL_LIGHTING);
  } else {
    if (m_bTwoSide == 0) {
      glEnable(GL_CULL_FACE);
      glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    } else {
      glDisable(GL_CULL_FACE);
      glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    }
    if (!textured) {
      const float colour[4] = {m_fColor[0], m_fColor[1], m_fColor[2], static_cast<float>(m_dAlpha)};
      glEnable(GL_COLOR_MATERIAL);
      const bool translucent =
          m_byteStatus == kStatusTranslucent || (m_pDiCeng != nullptr && m_pDiCeng->m_bTranslucent != 0);
      if (translucent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
        glDepthMask(GL_FALSE);
        glColor4fv(colour);
      } else {
        glColor3fv(colour);
        glEnable(GL_LIGHTING);
      }
    } else {
      glBindTexture(GL_TEXTURE_2D, m_nTexture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glEnable(GL_TEXTURE_2D);
      glShadeModel(GL_SMOOTH);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
      glEnable(GL_LIGHTING);
    }
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    if (autoNormal) glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
  }

  // 5. The triangles, from the vertex arrays made again when the solid has changed since.
  const bool overlay = m_nSurfaceTexture != 0 && !valueColor;
  model3d::SolidBatches& batches = Batches();
  UpdateBatches(*this, batches, d, valueColor, autoNormal, textured, overlay, vmax, vmin);
  glShadeModel(GL_SMOOTH);
  batches.solid.Draw();

  // 7. The overlay texture draped from above over the triangles that are not steep.
  if (overlay) {
    glDisable(GL_COLOR_MATERIAL);
    glBindTexture(GL_TEXTURE_2D, m_nSurfaceTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_LIGHTING);
    batches.overlay.Draw();
  }
}

model3d::SolidBatches& CGjDiCeng3D::Batches() {
  if (m_pBatches == nullptr) m_pBatches = std::make_unique<model3d::SolidBatches>();
  return *m_pBatches;
}

namespace {

void UpdateBatches(const CGjDiCeng3D& self, model3d::SolidBatches& batches, const Display& d, bool valueColor,
                   bool autoNormal, bool textured, bool overlay, double vmax, double vmin) {
  const scenecore::PooledVector<CGjTri3D*>& tris = self.m_vecTri;
  const OldType::CKvBox3D& extent = self.m_Extent;
  const OldType::CKvBox3D& surface = self.m_boxSurface;

  // What the arrays depend on. The value range only matters with value colouring.
  model3d::SolidBatches::Key key;
  key.switches = (valueColor ? 1u : 0u) | (autoNormal ? 2u : 0u) | (textured ? 4u : 0u) | (overlay ? 8u : 0u);
  const double values[] = {valueColor ? vmax : 0.0, valueColor ? vmin : 0.0, d.o[0], d.o[1], d.o[2], d.s[0],
                           d.s[1], d.s[2], extent.xmin, extent.ymin, extent.zmin, extent.xmax, extent.ymax,
                           extent.zmax, surface.xmin, surface.ymin, surface.zmin, surface.xmax, surface.ymax,
                           surface.zmax};
  static_assert(sizeof values == sizeof key.values, "every value of the key");
  std::copy(std::begin(values), std::end(values), key.values);
  // The stamp is read before the geometry is: a change made from here on moves it past the one recorded.
  const std::uint64_t stamp = scenecore::GeometryStamp();
  if (batches.valid && batches.key == key) {
    if (batches.stamp == stamp) return;
    ++batches.compared;
    if (model3d::batchrecord::Unchanged(tris, batches.members, batches.corners, valueColor)) {
      batches.stamp = stamp;
      return;
    }
  }

  batches.valid = false;
  batches.key = key;
  batches.stamp = stamp;
  ++batches.made;
  model3d::batchrecord::Record(tris, batches.members, batches.corners);

  // The triangles exactly as the immediate-mode batch sends them.
  const OldType::CKvBox3D b = d.Map(extent);
  const OldType::CKvBox3D b2 = d.Map(surface);
  const double dx = b.xmax - b.xmin, dy = b.ymax - b.ymin, dz = b.zmax - b.zmin;
  const double w2 = std::max(b2.xmax - b2.xmin, b2.ymax - b2.ymin);
  model3d::TriangleArrays& solid = batches.solid;
  solid.Reset(!valueColor && !autoNormal, valueColor, overlay || (textured && !valueColor));
  for (const CGjTri3D* t : tris) {
    if (!Complete(t)) continue;
    const double* n = t->m_dNormal;
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    for (int k = 0; k < 3; ++k) {
      const CGjPoint3D* pt = t->m_pPt[k];
      double v[3];
      d.Map(pt->m_Point, v);
      if (overlay && az > kFlatNormal) solid.SetTexCoord((v[0] - b2.xmin) / w2 / az, (v[1] - b2.ymin) / w2 / az);
      if (textured && !valueColor) {
        double dominant = az, s = 0.0, tc = 0.0;
        bool zDominant = true;
        if (az > kFlatNormal) {
          s = (v[0] - b.xmin) / std::max(dx, dy) / az;
          tc = (v[1] - b.ymin) / std::max(dx, dy) / az;
        }
        if (ax > dominant) {
          dominant = ax, zDominant = false;
          s = (v[1] - b.ymin) / std::max(dz, dy) / ax;
          tc = (v[2] - b.zmin) / std::max(dz, dy) / ax;
        }
        if (ay > dominant) {
          zDominant = false;
          s = (v[0] - b.xmin) / std::max(dx, dz) / ay;
          tc = (v[2] - b.zmin) / std::max(dx, dz) / ay;
        }
        if (!(zDominant && overlay)) solid.SetTexCoord(s, tc);
      }
      float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      if (valueColor) {
        const double value = pt->GetV();
        COLORREF rgb = kNoValueColor;
        if (value >= 0.0) {
          int r = 0, g = 0, bl = 0;
          Get_AcadRGB(CGjDiCeng3D::ValueBand(value, vmax, vmin) * kValueBandColorStep, r, g, bl);
          rgb = RGB(r, g, bl);
        }
        RGBToGLColor(rgb, c);
      }
      solid.AddCorner(v, n, c);
    }
  }

  // The overlay: texture coordinates on every corner, the triangle's normal unless auto normals.
  model3d::TriangleArrays& drape = batches.overlay;
  drape.Reset(!autoNormal, false, true);
  if (overlay) {
    for (const CGjTri3D* t : tris) {
      if (!Complete(t)) continue;
      if (std::fabs(t->m_dNormal[2]) <= kFlatNormal) continue;
      for (int k = 0; k < 3; ++k) {
        double v[3];
        d.Map(t->m_pPt[k]->m_Point, v);
        drape.SetTexCoord((v[0] - b2.xmin) / w2, (v[1] - b2.ymin) / w2);
        drape.AddCorner(v, t->m_dNormal, nullptr);
      }
    }
  }
  batches.valid = true;
}

}  // namespace

void CGjJiChu3D::DrawGL(UINT mode, double* offset, double* scale, int, int) {
  if (mode != GL_RENDER && mode != GL_SELECT) return;
  if (!IsVisable()) return;
  const Display d(offset, scale);
  if (mode == GL_SELECT) {
    SelectionPass(this, m_vecTri, d);
    return;
  }
  static constexpr float kGrey = 0.5f;
  static constexpr float kAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  static constexpr float kBluish[4] = {0.5f, 0.5f, 1.0f, 1.0f};
  static constexpr float kShininess = 90.0f;

  model3d::GLStateGuard state(model3d::kRenderAttribs, true);
  ApplyMatrices(this);
  GLenum face = GL_FRONT;
  if (m_bTwoSide == 0) {
    glEnable(GL_CULL_FACE);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
  } else {
    face = GL_FRONT_AND_BACK;
    glDisable(GL_CULL_FACE);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
  }
  const float colour[4] = {kGrey, kGrey, kGrey, static_cast<float>(m_dAlpha)};
  const bool translucent =
      m_byteStatus == kStatusTranslucent || (m_pDiCeng != nullptr && m_pDiCeng->m_bTranslucent != 0);
  if (translucent) {
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glDepthMask(GL_FALSE);
    glColor4fv(colour);
  } else {
    glDisable(GL_COLOR_MATERIAL);  // the material below, not a colour the caller left tracking
    glMaterialfv(face, GL_AMBIENT, kAmbient);
    glMaterialfv(face, GL_DIFFUSE, kBluish);
    glMaterialfv(face, GL_SPECULAR, kBluish);
    glMaterialf(face, GL_SHININESS, kShininess);
    glMaterialfv(face, GL_EMISSION, kBluish);
    glEnable(GL_LIGHTING);
  }
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  glBegin(GL_TRIANGLES);
  for (const CGjTri3D* t : m_vecTri) {
    if (!Complete(t)) continue;
    glNormal3dv(t->m_dNormal);
    for (int k = 0; k < 3; ++k) {
      double v[3];
      d.Map(t->m_pPt[k]->m_Point, v);
      glVertex3dv(v);
    }
  }
  glEnd();

  // Outline rings in the view's hot colour.
  glLineWidth(1.0f);
  glColor3fv(HotColor());
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LINE_SMOOTH);
  glBegin(GL_LINES);
  for (const tagOutLineRing* ring : m_vecOutLine) {
    const size_t n = ring->m_vecPt.size();
    for (size_t j = 0; j < n; ++j) {
      const CGjPoint3D* p = ring->m_vecPt[j];
      const CGjPoint3D* q = ring->m_vecPt[(j + 1) % n];
      if (p == nullptr || q == nullptr) continue;
      double a[3], c[3];
      d.Map(p->m_Point, a);
      d.Map(q->m_Point, c);
      glVertex3dv(a);
      glVertex3dv(c);
    }
  }
  glEnd();
}
