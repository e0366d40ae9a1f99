/*
 * Builds prism meshes and height grids, and sends the prism faces to OpenGL as triangles with
 * normals. FormPrism empties the pole, takes the corners counter-clockwise, fills vertices, edges,
 * side faces and caps, and sets the counts last. Draw_Faces later reads those arrays and counts,
 * and gets its normals from FaceNormal. GetRotateParam uses none of the pole's data: it turns a
 * segment into a length, an angle and an axis.
 */
#include "widgetry/gl_display.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "widgetry/geo_polygon.h"

namespace {

void PushPoint(std::vector<float>& a, float x, float y, float z) { a.insert(a.end(), {x, y, z}); }

}  // namespace

// ---- CPole3D ----------------------------------------------------------------------------------------------

void CPole3D::clear() {
  C3DObject::clear();
  // Swapping with an empty temporary releases the memory, whereas vector::clear would keep the
  // capacity.
  std::vector<float>().swap(m_aVertex);
  std::vector<int32_t>().swap(m_aEdgeStart);
  std::vector<int32_t>().swap(m_aEdgeEnd);
  std::vector<int32_t>().swap(m_aFace1);
  std::vector<int32_t>().swap(m_aFace2);
  std::vector<int32_t>().swap(m_aFace3);
  for (int k = 0; k < 3; ++k) {
    std::vector<float>().swap(m_aTopCap[k]);
    std::vector<float>().swap(m_aBottomCap[k]);
  }
  m_nVertexNum = m_nEdgeNum = m_nFaceNum = m_nTopTriNum = m_nBottomTriNum = m_nRingNum = 0;
  m_fHeight = 0.0f;
}

namespace {

/// Sends the unit normal of the corner order a, b, c (nothing for a degenerate triangle: GL keeps the
/// previous one) and the three corners.
void FaceTriangle(const float* a, const float* b, const float* c) {
  double n[3];
  if (CPole3D::FaceNormal(a, b, c, n)) glNormal3d(n[0], n[1], n[2]);
  glVertex3fv(a);
  glVertex3fv(b);
  glVertex3fv(c);
}

}  // namespace

bool CPole3D::FaceNormal(const float* a, const float* b, const float* c, double n[3]) {
  // Widened to double before subtracting, so that close corners far from the origin lose no digits
  // in the difference.
  const double ux = static_cast<double>(b[0]) - a[0], uy = static_cast<double>(b[1]) - a[1],
               uz = static_cast<double>(b[2]) - a[2];
  const double vx = static_cast<double>(c[0]) - a[0], vy = static_cast<double>(c[1]) - a[1],
               vz = static_cast<double>(c[2]) - a[2];
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  // Written as a negation so that a NaN length, which fails the comparison, is rejected along with
  // zero.
  if (!(len > 0.0)) return false;
  n[0] = nx / len, n[1] = ny / len, n[2] = nz / len;
  return true;
}

void CPole3D::Draw_Faces() {
  // Saves the light model and the current colour and normal, all changed below. The push and the
  // pop have to stay outside glBegin/glEnd, where GL does not accept them.
  glPushAttrib(GL_LIGHTING_BIT | GL_CURRENT_BIT);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  if (m_bOwnColor != 0) glColor4fv(m_fFacesColor);
  glBegin(GL_TRIANGLES);
  if (m_bShowSides != 0) {
    // The arrays and counts are public and can disagree, so the smaller of the two bounds the
    // loop.
    const int vertices = std::min<int>(m_nVertexNum, static_cast<int>(m_aVertex.size() / 3));
    const int faces = std::min<int>({m_nFaceNum, static_cast<int>(m_aFace1.size()), static_cast<int>(m_aFace2.size()),
                                     static_cast<int>(m_aFace3.size())});
    // Gives null for an index outside the vertices; the loop then drops the whole triangle, not
    // just that corner.
    auto corner = [&](int32_t i) { return i >= 0 && i < vertices ? &m_aVertex[static_cast<size_t>(i) * 3] : nullptr; };
    for (int f = 0; f < faces; ++f) {
      const float* a = corner(m_aFace1[static_cast<size_t>(f)]);
      const float* b = corner(m_aFace2[static_cast<size_t>(f)]);
      const float* c = corner(m_aFace3[static_cast<size_t>(f)]);
      if (a != nullptr && b != nullptr && c != nullptr) FaceTriangle(a, b, c);
    }
  }
  if (m_bShowCaps != 0) {
    for (const auto* cap : {&m_aTopCap, &m_aBottomCap}) {
      const int count = cap == &m_aTopCap ? m_nTopTriNum : m_nBottomTriNum;
      // Each corner takes three floats, and the shortest of the three corner arrays limits how
      // many triangles can be read.
      const int stored = static_cast<int>(std::min({(*cap)[0].size(), (*cap)[1].size(), (*cap)[2].size()}) / 3);
      for (int t = 0; t < std::min(count, stored); ++t)
        FaceTriangle(&(*cap)[0][static_cast<size_t>(t) * 3], &(*cap)[1][static_cast<size_t>(t) * 3],
                     &(*cap)[2][static_cast<size_t>(t) * 3]);
    }
  }
  glEnd();
  glPopAttrib();
}

float CPole3D::GetRotateParam(float x1, float y1, float z1, float x2, float y2, float z2, float& angle,
                              CVector3& axis) {
  const CVector3 d(x2 - x1, y2 - y1, z2 - z1);
  const float len = d.Magnitude();
  // (0, 0, L) x d.
  CVector3 a = CVector3(0.0f, 0.0f, len) ^ d;
  // The cross product is (-L * dy, L * dx, 0), so the limit applies to L times the horizontal
  // offset, not to the offset alone. For d = (3, 0, 4), L is 5 and the product (0, 15, 0) gives
  // the axis (0, 1, 0); the cosine below is 20 / 25 = 0.8, about 36.87 degrees.
  if (a.Magnitude() > kMinAxisLength) {
    a.Normalize();
    axis = a;
  } else {
    // A vertical segment leaves no direction in the cross product, but a downward one still needs
    // a half turn, for which this horizontal axis serves.
    axis = CVector3(0.0f, 1.0f, 0.0f);
  }
  const float denom = d.Magnitude() * len;
  if (!(denom > 0.0f)) {  // equal points: no direction to turn to
    angle = 0.0f;
    return 0.0f;
  }
  // Rounding can put the cosine a hair outside [-1, 1]; acos would give NaN there.
  const float c = std::clamp((len * d.z) / denom, -1.0f, 1.0f);
  // The arc cosine and its product with the single-precision degree factor are taken in double and rounded
  // to single once, so a right angle is 89.99999237 degrees (pi/2 x 57.2957763671875 rounded), not the 90 a
  // single-precision arc cosine followed by a single-precision product rounds to.
  angle = static_cast<float>(std::acos(static_cast<double>(c)) * static_cast<double>(kDegreesPerRadian));
  return len;
}

int CPole3D::FormPrism(int n, const float* xs, const float* ys, float top, float bottom) {
  // Done before the arguments are checked, so a refused call also leaves an empty mesh rather than
  // the previous one.
  clear();
  if (n < 3 || xs == nullptr || ys == nullptr) return 0;
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // Twice the signed area; only its sign is used, so the halving is left out.
  double area = 0.0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    area += static_cast<double>(xs[i]) * ys[j] - static_cast<double>(xs[j]) * ys[i];
  }
  // After a reversal ring point k is no longer input corner k: with four clockwise corners, ring
  // point 0 is input corner 3.
  if (area < 0.0) std::reverse(order.begin(), order.end());  // take it counter-clockwise
  std::vector<float> px(static_cast<size_t>(n)), py(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    px[static_cast<size_t>(k)] = xs[order[static_cast<size_t>(k)]];
    py[static_cast<size_t>(k)] = ys[order[static_cast<size_t>(k)]];
  }
  // The whole top ring goes in before the bottom one, so that n + k is the point below k; the edge
  // and face indices rely on this.
  for (int k = 0; k < n; ++k) PushPoint(m_aVertex, px[static_cast<size_t>(k)], py[static_cast<size_t>(k)], top);
  for (int k = 0; k < n; ++k) PushPoint(m_aVertex, px[static_cast<size_t>(k)], py[static_cast<size_t>(k)], bottom);
  for (int k = 0; k < n; ++k) {  // top ring
    m_aEdgeStart.push_back(k);
    m_aEdgeEnd.push_back((k + 1) % n);
  }
  for (int k = 0; k < n; ++k) {  // bottom ring
    m_aEdgeStart.push_back(n + k);
    m_aEdgeEnd.push_back(n + (k + 1) % n);
  }
  for (int k = 0; k < n; ++k) {  // verticals
    m_aEdgeStart.push_back(k);
    m_aEdgeEnd.push_back(n + k);
  }
  // Two triangles per side, wound alike. For n = 4 the last side, k = 3, wraps to k1 = 0 and gives
  // (3, 4, 7) and (3, 0, 4).
  for (int k = 0; k < n; ++k) {
    const int k1 = (k + 1) % n;
    m_aFace1.push_back(k);
    m_aFace2.push_back(n + k1);
    m_aFace3.push_back(n + k);
    m_aFace1.push_back(k);
    m_aFace2.push_back(k1);
    m_aFace3.push_back(n + k1);
  }
  // The caps: the polygon's triangulation without new points.
  CGeoPolygon plan;
  // Corners go in by ring order, so the triangulation's indices address px and py directly.
  for (size_t k = 0; k < px.size(); ++k)
    plan.AddVertex(CGeoVertex(static_cast<double>(px[k]), static_cast<double>(py[k]), 0.0));
  // A zero area gives nt = 0: the prism then has sides but no caps, and the call still returns 1.
  const int nt = plan.Triangulate_Delauney();
  for (int t = 0; t < nt; ++t) {
    for (int k = 0; k < 3; ++k) {
      const size_t up = static_cast<size_t>(plan.m_aTriCorner[k][static_cast<size_t>(t)]);
      // Reading the corners as 2 - k reverses the winding, so the bottom cap's normals point down
      // while the top's point up: triangle (0, 1, 2) is stored below as (2, 1, 0).
      const size_t down = static_cast<size_t>(plan.m_aTriCorner[2 - k][static_cast<size_t>(t)]);
      PushPoint(m_aTopCap[k], px[up], py[up], top);
      PushPoint(m_aBottomCap[k], px[down], py[down], bottom);
    }
  }
  // These must match what was pushed above; a square gives 8 vertices, 12 edges and 8 side faces.
  m_nVertexNum = 2 * n;
  m_nEdgeNum = 3 * n;
  m_nFaceNum = 2 * n;
  m_nTopTriNum = m_nBottomTriNum = nt;
  m_nRingNum = n;
  // Negative when top lies below bottom, which is not refused.
  m_fHeight = top - bottom;
  return 1;
}

// ---- CPolygonPole -----------------------------------------------------------------------------------------

int CPolygonPole::FormPolygonPole(int n, const float* xs, const float* ys, float height) {
  return FormPrism(n, xs, ys, height, 0.0f);
}

int CPolygonPole::FormPolygonPole(int n, const float* xs, const float* ys, float top, float bottom) {
  return FormPrism(n, xs, ys, top, bottom);
}

// ---- CTerrain ---------------------------------------------------------------------------------------------

void CTerrain::clear() {
  C3DObject::clear();
  std::vector<float>().swap(m_aHeight);
  m_nX = m_nY = 0;
  m_fDx = m_fDy = 0.0f;
}

int CTerrain::FormTerrain(int nx, float dx, int ny, float dy) {
  clear();
  // The product is taken in 64 bits so that large counts cannot overflow the check. A grid of 8192
  // by 8192 is exactly 2^26 points and still passes.
  if (nx <= 0 || ny <= 0 || static_cast<int64_t>(nx) * ny > (int64_t{1} << 26)) return 0;
  m_nX = nx;
  m_fDx = dx;
  m_nY = ny;
  m_fDy = dy;
  // Point (ix, iy) is at iy * nx + ix.
  m_aHeight.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny), 0.0f);
  return 1;
}
