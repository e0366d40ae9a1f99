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

  GLfloat normal[3] = {0.0f, 0.0f, 1.0f};  // the normal GL holds: a triangle of no area keeps it
  // The normal Draw_Faces sends for the triangle of local corners a, b, c, as GL takes it through the
  // scale; false (the normal kept) for a triangle of no area.
  const auto faceNormal = [&](const float* a, const float* b, const float* c) {
    double unit[3];
    if (!CPole3D::FaceNormal(a, b, c, unit)) return false;
    for (int k = 0; k < 3; ++k) normal[k] = ToFloat(static_cast<double>(ToFloat(unit[k])) / sf[k]);
    return true;
  };
  // A corner at the local point v with the present normal. \return its vertex
  const auto vertex = [&](const float* v, const float* rgb) {
    const GLuint at = static_cast<GLuint>(m_position.size() / 3);
    for (int k = 0; k < 3; ++k) {
      m_position.push_back(ToFloat(t[k] + sf[k] * static_cast<double>(v[k])));
      m_normal.push_back(normal[k]);
      m_colour.push_back(rgb[k]);
    }
    return at;
  };
  for (const CGjZuanKong3D::ColumnLayout& layout : gj.Layouts()) {
    if (!layout.filled) continue;
    CColumn3DZK::RingPoints(0.0f, 0.0f, layout.radius, CGjZuanKong3D::kColumnStep, m_xs, m_ys);
    const int n = static_cast<int>(m_xs.size());
    // The column's colour; its opacity, 1, is what GL takes for a colour of three values.
    const GLfloat* rgb = layout.color;
    const auto ring = [&](int k, float z, float v[3]) {
      v[0] = m_xs[static_cast<size_t>(k)], v[1] = m_ys[static_cast<size_t>(k)], v[2] = z;
    };
    // The side faces in Draw_Faces' order: face 2k is (top k, bottom k', bottom k), face 2k + 1 (top k,
    // top k', bottom k'). Both are the same vertical quad and their normals are worked out of the same
    // products (equal but for the sign of a zero, which lights alike), so they share the quad's corners.
    for (int k = 0; k < n; ++k) {
      const int k1 = (k + 1) % n;
      float a[3], b[3], c[3], d[3];
      ring(k, layout.top, a), ring(k1, layout.bottom, b), ring(k, layout.bottom, c), ring(k1, layout.top, d);
      faceNormal(a, b, c);
      const GLuint va = vertex(a, rgb), vb = vertex(b, rgb), vc = vertex(c, rgb), vd = vertex(d, rgb);
      for (const GLuint i : {va, vb, vc, va, vd, vb}) m_index.push_back(i);
    }
    // The caps: top triangle k is (centre, top k', top k), bottom triangle k (centre, bottom k, bottom k').
    // Every triangle of a cap has the normal (0, 0, +-1) of the cap's turn, so they share the centre and
    // ring corners; a triangle of no area covers no pixel and takes the cap's corners too. A triangle
    // turning the other way (a ring of a few float steps) gets corners of its own.
    for (const bool top : {true, false}) {
      const float z = top ? layout.top : layout.bottom;
      const float centre[3] = {0.0f, 0.0f, z};
      std::vector<GLuint>& corner = m_last;
      corner.assign(static_cast<size_t>(n) + 1, kNoVertex);  // ring corners, then the centre
      GLfloat capNormal[3] = {0.0f, 0.0f, 0.0f};
      bool haveCap = false, capTurn = false;  // the cap's normal found, and which way its triangles turn
      for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n, pi = top ? k1 : k, qi = top ? k : k1;
        float p[3], q[3];
        ring(pi, z, p), ring(qi, z, q);
        const double turn = static_cast<double>(p[0]) * q[1] - static_cast<double>(p[1]) * q[0];
        bool own;
        if (turn == 0.0) {
          own = !haveCap;  // no area: before the cap's normal is known it keeps the normal GL holds
        } else if (!haveCap) {
          faceNormal(centre, p, q);
          std::memcpy(capNormal, normal, sizeof capNormal);
          haveCap = true, capTurn = turn > 0.0;
          own = false;
        } else {
          own = (turn > 0.0) != capTurn;
          if (own) faceNormal(centre, p, q);
        }
        if (own) {
          for (const float* v : {centre, static_cast<const float*>(p), static_cast<const float*>(q)})
            m_index.push_back(vertex(v, rgb));
          continue;
        }
        std::memcpy(normal, capNormal, sizeof normal);
        const auto shared = [&](size_t i, const float* v) {
          if (corner[i] == kNoVertex) corner[i] = vertex(v, rgb);
          return corner[i];
        };
        m_index.push_back(shared(static_cast<size_t>(n), centre));
        m_index.push_back(shared(static_cast<size_t>(pi), p));
        m_index.push_back(shared(static_cast<size_t>(qi), q));
      }
    }
  }

  const char* name = zk->m_strName;
  if (name == nullptr || *name == '\0') return;
  auto entry = NamePictures().try_emplace(name);
  if (entry.second) entry.first->second = MakeGLTextPicture(name, nullptr);
  if (entry.first->second.width == 0) return;
  m_labels.push_back({{ToFloat(x), ToFloat(y), ToFloat(zk->m_dLevel * s[2] + o[2])}, &*entry.first});
}

void ColumnRun::Reserve(size_t layers) {
  // A column of N ring points: 4 N side corners and N + 1 in each cap (more only for a cap whose
  // triangles turn different ways); 4 N triangles.
  const size_t ring = static_cast<size_t>(std::ceil(360.0 / CGjZuanKong3D::kColumnStep));
  const size_t vertices = layers * (6 * ring + 2);
  m_position.reserve(3 * vertices);
  m_normal.reserve(3 * vertices);
  m_colour.reserve(3 * vertices);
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
    glColorPointer(3, GL_FLOAT, 0, m_colour.data());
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
