#include "boreframe/model3d/column_runs.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/batch_record.h"
#include "boreframe/model3d/gl_state_guard.h"
#include "boreframe/model3d/zuankong3d.h"
#include "platform/core/single_round.h"

namespace model3d {
namespace {

/// What GL stores for a double it is sent: the nearest float.
GLfloat ToFloat(double v) { return static_cast<GLfloat>(platform::RoundToSingle(v)); }

constexpr GLuint kNoVertex = UINT_MAX;

ColumnRun::Pictures& NamePictures() {
  static ColumnRun::Pictures pictures;
  return pictures;
}

}  // namespace

bool ColumnRun::Record::Matches(const CGjZuanKong3D& gj) const {
  const CKvGeoZuanKong* zk = gj.m_pZuanKong;
  return component == &gj && zk == borehole && zk != nullptr && batchrecord::Same(zk->m_dX, x) &&
         batchrecord::Same(zk->m_dY, y) && batchrecord::Same(zk->m_dLevel, level) && gj.LayoutCount() == layout &&
         name == static_cast<const char*>(zk->m_strName);
}

void ColumnRun::Add(const CGjZuanKong3D& gj, const double display[6], std::vector<Record>& records) {
  const CKvGeoZuanKong* zk = gj.m_pZuanKong;
  const double* o = display;
  const double* s = display + 3;
  // The one-by-one drawing translates to the borehole at display scale and scales by the display scale,
  // GL taking both as floats; the corners are placed so here. A normal goes through the inverse of the
  // scale as GL's normal matrix takes it through.
  const double x = zk->m_dX * s[0] + o[0], y = zk->m_dY * s[1] + o[1];
  const double t[3] = {ToFloat(x), ToFloat(y), ToFloat(o[2])};
  const double sf[3] = {ToFloat(s[0]), ToFloat(s[1]), ToFloat(s[2])};
  records.push_back({&gj, zk, zk->m_dX, zk->m_dY, zk->m_dLevel, gj.LayoutCount(), static_cast<const char*>(zk->m_strName)});

  GLfloat normal[3] = {0.0f, 0.0f, 1.0f};  // a degenerate triangle keeps the normal before it
  std::vector<GLuint> last;                 // the vertex a corner of the column last became, and its normal
  std::vector<GLfloat> lastNormal;
  for (const CGjZuanKong3D::ColumnLayout& layout : gj.Layouts()) {
    if (!layout.filled) continue;
    CColumn3DZK::RingPoints(0.0f, 0.0f, layout.radius, CGjZuanKong3D::kColumnStep, m_xs, m_ys);
    const int n = static_cast<int>(m_xs.size());
    // Corners: 0..n-1 the top ring, n..2n-1 the bottom ring, 2n the top centre, 2n+1 the bottom centre.
    const auto local = [&](int c, float v[3]) {
      const int k = c < n ? c : c < 2 * n ? c - n : -1;
      v[0] = k >= 0 ? m_xs[static_cast<size_t>(k)] : 0.0f;
      v[1] = k >= 0 ? m_ys[static_cast<size_t>(k)] : 0.0f;
      v[2] = c < n || c == 2 * n ? layout.top : layout.bottom;
    };
    last.assign(static_cast<size_t>(2 * n + 2), kNoVertex);
    lastNormal.assign(static_cast<size_t>(3 * (2 * n + 2)), 0.0f);
    const GLfloat rgba[4] = {layout.color[0], layout.color[1], layout.color[2], 1.0f};
    const auto triangle = [&](int a, int b, int c) {
      float v[3][3];
      local(a, v[0]), local(b, v[1]), local(c, v[2]);
      double unit[3];
      if (CPole3D::FaceNormal(v[0], v[1], v[2], unit))
        for (int k = 0; k < 3; ++k) normal[k] = ToFloat(static_cast<double>(ToFloat(unit[k])) / sf[k]);
      const int corners[3] = {a, b, c};
      for (int i = 0; i < 3; ++i) {
        const size_t at = static_cast<size_t>(corners[i]);
        GLfloat* seen = &lastNormal[3 * at];
        if (last[at] == kNoVertex || std::memcmp(seen, normal, sizeof normal) != 0) {
          last[at] = static_cast<GLuint>(m_position.size() / 3);
          std::memcpy(seen, normal, sizeof normal);
          for (int k = 0; k < 3; ++k) m_position.push_back(ToFloat(t[k] + sf[k] * static_cast<double>(v[i][k])));
          m_normal.insert(m_normal.end(), normal, normal + 3);
          m_colour.insert(m_colour.end(), rgba, rgba + 4);
        }
        m_index.push_back(last[at]);
      }
    };
    // Draw_Faces' order: the side faces, the top cap, the bottom cap (FormColumn's corners).
    for (int k = 0; k < n; ++k) {
      const int k1 = (k + 1) % n;
      triangle(k, n + k1, n + k);
      triangle(k, k1, n + k1);
    }
    for (int k = 0; k < n; ++k) triangle(2 * n, (k + 1) % n, k);
    for (int k = 0; k < n; ++k) triangle(2 * n + 1, n + k, n + (k + 1) % n);
  }

  const char* name = zk->m_strName;
  if (name == nullptr || *name == '\0') return;
  auto entry = NamePictures().try_emplace(name);
  if (entry.second) entry.first->second = MakeGLTextPicture(name, nullptr);
  if (entry.first->second.width == 0) return;
  m_labels.push_back({{ToFloat(x), ToFloat(y), ToFloat(zk->m_dLevel * s[2] + o[2])}, &*entry.first});
}

void ColumnRun::Reserve(size_t layers) {
  // A column of N ring points: 4 N side corners (a side face's two triangles share their normal), N + 1 in
  // each cap; 4 N triangles.
  const size_t ring = static_cast<size_t>(std::ceil(360.0 / CGjZuanKong3D::kColumnStep));
  const size_t vertices = layers * (6 * ring + 2);
  m_position.reserve(3 * vertices);
  m_normal.reserve(3 * vertices);
  m_colour.reserve(4 * vertices);
  m_index.reserve(layers * 12 * ring);
}

void ColumnRun::Draw() const {
  static constexpr float kSpecularColor[4] = {CGjZuanKong3D::kSpecular, CGjZuanKong3D::kSpecular,
                                              CGjZuanKong3D::kSpecular, 1.0f};
  GLStateGuard state(kRenderAttribs, true);
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_SPECULAR, kSpecularColor);
  glMaterialf(GL_FRONT, GL_SHININESS, CGjZuanKong3D::kShininess);
  glShadeModel(GL_SMOOTH);
  if (!m_index.empty()) {
    // Draw_Faces lights both sides.
    GLStateGuard faces(GL_LIGHTING_BIT | GL_CURRENT_BIT, false);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_position.data());
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, m_normal.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, m_colour.data());
    glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(m_position.size() / 3 - 1),
                        static_cast<GLsizei>(m_index.size()), GL_UNSIGNED_INT, m_index.data());
    glPopClientAttrib();
  }

  if (m_labels.empty()) return;
  glDisable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColor3f(0.0f, 0.0f, 0.0f);
  if (GLTextMarks() != nullptr) {
    for (const Label& label : m_labels) {
      glPushMatrix();
      glTranslatef(label.at[0], label.at[1], label.at[2]);
      DrawTextDCToBMP(0, 0, label.entry->first.c_str(), nullptr, 1);
      glPopMatrix();
    }
    return;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const Label& label : m_labels) {
    glRasterPos3fv(label.at);
    DrawGLTextPicture(label.entry->second);
  }
}

}  // namespace model3d
