/*
 * Gathers the corners of independent triangles in flat float arrays and sends them to GL in one or
 * two glDrawArrays calls. Reset picks the attributes, so it comes before filling: Reserve,
 * AddCorner and Draw all follow its switches. Every array in use holds one entry per corner in the
 * same order, because GL reads them all with one index.
 */
#include "boreframe/model3d/triangle_arrays.h"

#include <cassert>
#include <cstring>

#include "platform/core/single_round.h"

namespace model3d {
namespace {

/// What GL stores for a double it is sent: the nearest float.
GLfloat ToFloat(double v) { return static_cast<GLfloat>(platform::RoundToSingle(v)); }

}  // namespace

void TriangleArrays::Reset(bool normals, bool colours, bool texcoords) {
  m_position.clear();
  m_normal.clear();
  m_colour.clear();
  m_texcoord.clear();
  m_bNormals = normals, m_bColours = colours, m_bTexCoords = texcoords;
  m_st[0] = m_st[1] = 0.0f;
  m_nTexFrom = -1;
}

void TriangleArrays::Reserve(size_t corners) {
  m_position.reserve(3 * corners);
  if (m_bNormals) m_normal.reserve(3 * corners);
  if (m_bColours) m_colour.reserve(4 * corners);
  if (m_bTexCoords) m_texcoord.reserve(2 * corners);
}

// Notes where the textured corners begin. After two plain triangles Count() is 6, so Draw sends
// corners 0 to 5 without coordinates and the rest with them.
void TriangleArrays::SetTexCoord(double s, double t) {
  if (m_nTexFrom < 0) {
    m_nTexFrom = Count();
    assert(m_nTexFrom % 3 == 0);
  }
  m_st[0] = ToFloat(s), m_st[1] = ToFloat(t);
}

void TriangleArrays::AddCorner(const double v[3], const double n[3], const float rgba[4]) {
  for (int k = 0; k < 3; ++k) m_position.push_back(ToFloat(v[k]));
  if (m_bNormals)
    for (int k = 0; k < 3; ++k) m_normal.push_back(ToFloat(n[k]));
  if (m_bColours) m_colour.insert(m_colour.end(), rgba, rgba + 4);
  // Corners added before the first SetTexCoord store (0, 0) as filler, which keeps this array in
  // step with m_position.
  if (m_bTexCoords) m_texcoord.insert(m_texcoord.end(), m_st, m_st + 2);
}

void TriangleArrays::Draw() const {
  const GLsizei n = Count();
  if (n == 0) return;
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, m_position.data());
  if (m_bNormals) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, m_normal.data());
  }
  if (m_bColours) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, m_colour.data());
  }
  const GLsizei from = m_bTexCoords && m_nTexFrom >= 0 ? m_nTexFrom : n;
  if (from > 0) glDrawArrays(GL_TRIANGLES, 0, from);
  if (from < n) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, m_texcoord.data());
    glDrawArrays(GL_TRIANGLES, from, n - from);
  }
  glPopClientAttrib();
}

void TriangleArrays::Release() {
  // clear() would keep the capacity; swapping with an empty temporary gives the memory back.
  std::vector<GLfloat>().swap(m_position);
  std::vector<GLfloat>().swap(m_normal);
  std::vector<GLfloat>().swap(m_colour);
  std::vector<GLfloat>().swap(m_texcoord);
  Reset(false, false, false);
}

bool SolidBatches::Key::operator==(const Key& other) const {
  // Bit for bit, 0.0 and -0.0 count as different, which costs at most a needless rebuild.
  return switches == other.switches && std::memcmp(values, other.values, sizeof values) == 0;
}

}  // namespace model3d
