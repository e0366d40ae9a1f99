// The current excavation of a model: shafts, the free hole, tunnels and foundation pits built as closed
// boolean solids facing outwards, moved by matrices, and drawn.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "boreframe/model3d/gl_state_guard.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/view/matrix44.h"
#include "widgetry/geo_polygon.h"

namespace {

// Each builder replaces the excavation held in m_pHoleAny with a record of axis end points, one
// outline ring and a solid of triangles. The shafts and the free hole share ColumnHole, the tunnel
// sweeps a section profile along its path, and the pit extrudes a polygon. All of them read
// m_Extent, so the model's extent has to be known before one is called. Moving, centring and
// drawing then work on that one record, whichever builder made it, and return without effect while
// it has no solid.
constexpr double kPi = 3.14159265358979323846;
/// Plain ratio: two unit directions whose sum is shorter than this point opposite ways (only rounding remains).
constexpr double kOppositeDirections = 1e-12;
/// The square shaft's column radius per unit of side.
constexpr double kHalfDiagonal = 0.707105;
/// How far the shafts and the pit rise above the model.
constexpr double kAboveModel = 3.0;
// Degrees per side. It belongs with kCircleCorners: 18 corners times 20 degrees is one full turn,
// and the rings close by index, so changing one without the other leaves a gap or an overlap in
// the tunnel's round section.
constexpr float kRoundStep = 20.0f;
constexpr float kSquareStep = 90.0f;
constexpr float kFullSweep = 360.0f;
constexpr int kCircleCorners = 18;

CGeoVertex PoleVertex(const CPole3D& pole, int index) {
  const size_t i = static_cast<size_t>(index) * 3;
  return CGeoVertex(pole.m_aVertex[i], pole.m_aVertex[i + 1], pole.m_aVertex[i + 2]);
}

// A cap is an array of three float lists, one per triangle corner, not one list of triangles.
// Corner 2 of triangle 5 is therefore at cap[2][15] to cap[2][17].
CGeoVertex CapCorner(const std::vector<float>* cap, int tri, int corner) {
  const size_t i = static_cast<size_t>(tri) * 3;
  const std::vector<float>& a = cap[corner];
  return CGeoVertex(a[i], a[i + 1], a[i + 2]);
}

/// Signed plan area of the triangle.
double PlanArea(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) {
  // Positive when a, b, c run counter-clockwise seen from above: (0,0), (1,0), (0,1) gives 0.5,
  // and swapping two corners gives -0.5. IniJiKeng picks the facing of its triangles from this
  // sign.
  return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

/// The section profile (across, up) of a tunnel kind, or false for an unknown kind.
bool TunnelProfile(int kind, double a, double height, std::vector<std::pair<double, double>>& out) {
  out.clear();
  // Every profile runs counter-clockwise in (across, up) and does not repeat its first corner. The
  // caps and walls in IniHoleHor rely on both: the order decides which way they face, and the last
  // corner is joined to the first by index.
  switch (kind) {
    case 0:
      for (int i = 0; i < kCircleCorners; ++i) {
        const double t = kRoundStep * i * kPi / 180.0;
        out.emplace_back(a * std::cos(t), a * std::sin(t));
      }
      return true;
    case 1:
      out = {{-a, -a}, {a, -a}, {a, a}, {-a, a}};
      return true;
    case 2:
      // The height is the model's full height and is applied both ways, so the section passes
      // right through the model from any path level inside it. With a model from -40 to 0 and a
      // path at -15, it spans -55 to 25.
      out = {{-a, -height}, {a, -height}, {a, height}, {-a, height}};
      return true;
    default:
      return false;
  }
}

/// Across-direction S = (0, 0, 1) x normalised w, as the end rings take it (not normalised again).
OldType::CGeoVector Across(const OldType::CGeoVector& w) {
  // The result is horizontal and its length is the plan share of w: 1 for a level leg, 0.8 for one
  // that falls 3 over a plan run of 4, and 0 for a vertical one. IniHoleHor uses that length as a
  // width factor and its zero as the mark of a vertical leg.
  OldType::CGeoVector t = w;
  t.Normalize();
  return OldType::CGeoVector(0.0, 0.0, 1.0) ^ t;
}

std::vector<CGeoVertex> Ring(const CGeoVertex& q, const OldType::CGeoVector& s,
                             const std::vector<std::pair<double, double>>& profile) {
  std::vector<CGeoVertex> ring;
  // The ring stands upright whatever the slope of the path: the first coordinate goes along s, the
  // second straight up. The length of s scales the width only, never the height.
  for (const auto& st : profile) ring.push_back(q + s * st.first + CGeoVertex(0.0, 0.0, st.second));
  return ring;
}

}  // namespace

// ---- Shafts and the free hole -----------------------------------------------------------------------------

namespace {

/// Builds the column excavation into a new record of the model.
CHoleAny* ColumnHole(double cx, double cy, double top, double bottom, double radius, float step) {
  CColumn3DZK column;
  column.FormColumn(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(top),
                    static_cast<float>(bottom), static_cast<float>(radius), kFullSweep, step);
  CHoleAny* hole = new CHoleAny;
  // The bottom end goes in before the top end; IniJiKeng keeps the same order.
  hole->m_EndPoints.push_back(new CGeoVertex(cx, cy, bottom));
  hole->m_EndPoints.push_back(new CGeoVertex(cx, cy, top));
  for (int k = 0; k < column.m_nRingNum; ++k) hole->AddVertex(PoleVertex(column, k));
  CKVSBObject3D* solid = new CKVSBObject3D;
  solid->SetOctaTreeBound(cx - radius, cy - radius, bottom, cx + radius, cy + radius, top);
  // Sides and caps go in with the corner order the column gives them. Nothing here tests their
  // facing, unlike the pit, so the outward direction depends on FormColumn.
  for (int f = 0; f < column.m_nFaceNum; ++f) {
    const size_t i = static_cast<size_t>(f);
    solid->AddFace(PoleVertex(column, column.m_aFace1[i]), PoleVertex(column, column.m_aFace2[i]),
                   PoleVertex(column, column.m_aFace3[i]));
  }
  for (int t = 0; t < column.m_nTopTriNum; ++t)
    solid->AddFace(CapCorner(column.m_aTopCap, t, 0), CapCorner(column.m_aTopCap, t, 1),
                   CapCorner(column.m_aTopCap, t, 2));
  for (int t = 0; t < column.m_nBottomTriNum; ++t)
    solid->AddFace(CapCorner(column.m_aBottomCap, t, 0), CapCorner(column.m_aBottomCap, t, 1),
                   CapCorner(column.m_aBottomCap, t, 2));
  hole->m_pSolid = solid;
  return hole;
}

}  // namespace

void CStratomillData::IniRectHole_Qie_SX(double a, double b) {
  const OldType::CKvBox3D& e = m_Extent;
  // With a step of 90 degrees the column has four sides, and its radius reaches a corner, not a
  // side. A side of 2 gives a radius of 1.41421. The argument b is the elevation of the bottom,
  // not a depth.
  CHoleAny* hole = ColumnHole((e.xmin + e.xmax) / 2.0, (e.ymin + e.ymax) / 2.0, e.zmax + kAboveModel, b,
                              a * kHalfDiagonal, kSquareStep);
  // The new record is finished before the old one is cleared, so an exception while building
  // leaves the model with its previous excavation.
  ClearAnyHole();
  m_pHoleAny = hole;
}

void CStratomillData::IniRoundHole_Qie_SX(double a, double b) {
  const OldType::CKvBox3D& e = m_Extent;
  CHoleAny* hole =
      ColumnHole((e.xmin + e.xmax) / 2.0, (e.ymin + e.ymax) / 2.0, e.zmax + kAboveModel, b, a, kRoundStep);
  ClearAnyHole();
  m_pHoleAny = hole;
}

void CStratomillData::IniHoleAny(double r) {
  const OldType::CKvBox3D& e = m_Extent;
  const double dx = e.xmax - e.xmin, dy = e.ymax - e.ymin, dz = e.zmax - e.zmin;
  // Half the space diagonal of the extent puts both axis ends on the sphere around the model's
  // box, so the hole still runs right through after a rotation about the centre. For a box of 30 x
  // 40 x 120 from -120 to 0, half is 65 and the hole runs from 5 down to -125.
  const double half = std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0;
  const double cz = (e.zmin + e.zmax) / 2.0;
  CHoleAny* hole = ColumnHole((e.xmin + e.xmax) / 2.0, (e.ymin + e.ymax) / 2.0, cz + half, cz - half, r, kRoundStep);
  ClearAnyHole();
  m_pHoleAny = hole;
}

// ---- Tunnel ---------------------------------------------------------------------------------------------

void CStratomillData::IniHoleHor(int kind, double a, const std::vector<OldType::CGeoVector>& path) {
  // Clearing comes first here, so a path of fewer than two points also drops the previous
  // excavation. An unknown kind gets further: its record keeps the path points but is given no
  // outline and no solid.
  ClearAnyHole();
  const size_t n = path.size();
  if (n < 2) return;
  m_pHoleAny = new CHoleAny;
  for (const OldType::CGeoVector& p : path) m_pHoleAny->m_EndPoints.push_back(new CGeoVertex(p.x, p.y, p.z));
  std::vector<std::pair<double, double>> profile;
  if (!TunnelProfile(kind, a, m_Extent.zmax - m_Extent.zmin, profile)) return;
  const size_t m = profile.size();

  // Across-directions of the legs, leg j from P(j) to P(j + 1), each as the end rings take it.
  std::vector<OldType::CGeoVector> across(n - 1);
  // The vector points back along the leg, from its end to its start. For a leg along +x the
  // across-direction is therefore -y, which together with the profile's order makes the start cap
  // face -x, out of the tunnel.
  for (size_t j = 0; j + 1 < n; ++j) across[j] = Across(OldType::CGeoVector(path[j] - path[j + 1]));
  std::vector<std::vector<CGeoVertex>> rings(n);
  rings[0] = Ring(path[0], across[0], profile);
  rings[n - 1] = Ring(path[n - 1], across[n - 2], profile);
  OldType::CGeoVector lastDir = across[0];
  lastDir.Normalize();
  for (size_t k = 1; k + 1 < n; ++k) {
    // The ring stands on the plan bisector of the two legs; its width is stretched by 1 / cos(half turn)
    // so that each leg's section keeps its full width across that leg. Legs without a plan direction
    // (vertical) take the other's; on a straight run this is the first ring moved along.
    OldType::CGeoVector s1 = across[k - 1], s2 = across[k];
    // The lengths are taken before normalising because they are needed afterwards, both to
    // recognise a vertical leg and to set the ring's width.
    const double len1 = s1.Length(), len2 = s2.Length();
    s1.Normalize();
    s2.Normalize();
    if (len1 == 0.0) s1 = len2 == 0.0 ? lastDir : s2;
    if (len2 == 0.0) s2 = s1;
    OldType::CGeoVector b(s1.x + s2.x, s1.y + s2.y, s1.z + s2.z);
    if (b.Length() < kOppositeDirections) b = s1;  // the path turns straight back: no bisector
    b.Normalize();
    // Both vectors have unit length, so this is the cosine of half the turn. A right-angle bend
    // gives 0.7071 and a ring 1.414 times as wide. Towards a full reversal the cosine nears 0, and
    // the lower limit keeps the widening at kTunnelMaxWiden at most.
    double c = b * s1;
    if (c < 1.0 / kTunnelMaxWiden) c = 1.0 / kTunnelMaxWiden;
    const double width = (len1 == 0.0 ? len2 : (len2 == 0.0 ? len1 : (len1 + len2) / 2.0)) / c;
    rings[k] = Ring(path[k], OldType::CGeoVector(b * width), profile);
    lastDir = b;
  }
  for (const CGeoVertex& p : rings[0]) m_pHoleAny->AddVertex(p);

  CKVSBObject3D* solid = new CKVSBObject3D;
  const OldType::CKvBox3D& e = m_Extent;
  solid->SetOctaTreeBound(e.xmin, e.ymin, e.zmin, e.xmax, e.ymax, e.zmax);
  const CGeoVertex p0(path[0].x, path[0].y, path[0].z), pn(path[n - 1].x, path[n - 1].y, path[n - 1].z);
  for (size_t i = 0; i < m; ++i) solid->AddFace(p0, rings[0][i], rings[0][(i + 1) % m]);
  // The end cap runs the other way round: its ring has the same turn as the first, seen along the path.
  for (size_t i = 0; i < m; ++i) solid->AddFace(pn, rings[n - 1][(i + 1) % m], rings[n - 1][i]);
  // Neighbouring legs use the same ring at their shared path point, so the walls meet there
  // without a gap. Each wall quad is split along prev[i] to cur[i1]. On a leg along +x the bottom
  // edge runs towards -y, so that wall faces down, away from the inside.
  for (size_t k = 1; k < n; ++k) {
    const std::vector<CGeoVertex>& prev = rings[k - 1];
    const std::vector<CGeoVertex>& cur = rings[k];
    for (size_t i = 0; i < m; ++i) {
      const size_t i1 = (i + 1) % m;
      solid->AddFace(prev[i], cur[i], cur[i1]);
      solid->AddFace(prev[i], cur[i1], prev[i1]);
    }
  }
  m_pHoleAny->m_pSolid = solid;
}

// ---- Foundation pit -----------------------------------------------------------------------------------------

void CStratomillData::IniJiKeng(const CGeoPolygon& polygon, double b) {
  double offset[3], scale[3];
  GetDisplayTransform(offset, scale);
  // Model coordinates, in double precision before the prism takes them as floats.
  CGeoPolygon plan;
  for (int i = 0; i < polygon.GetVertexCount(); ++i) {
    const CGeoVertex& v = polygon.GetVertex(i);
    // Only the plan position is shifted; z stays as given and the display scale is not used. A
    // float near 4000123.4 moves in steps of 0.25, while 123.4 left after subtracting 4000000
    // keeps its decimals.
    plan.AddVertex(CGeoVertex(v.x - offset[0], v.y - offset[1], v.z));
  }
  const double top = m_Extent.zmax + kAboveModel;
  CPolygonPoleAny pole;
  // The old excavation goes before the prism is formed, so a polygon that gives no prism leaves no
  // new one in its place.
  ClearAnyHole();
  if (pole.FormPolygonPoleAny(plan, static_cast<float>(top), static_cast<float>(b)) == 0) return;
  const int nv = pole.m_nVertexNum;
  double cx = 0.0, cy = 0.0;
  // This is the plain mean of the prism's vertices, not the centroid of its area. Closely spaced
  // corners pull it towards them, and for an L-shaped plan it can lie outside the pit.
  for (int k = 0; k < nv; ++k) cx += PoleVertex(pole, k).x, cy += PoleVertex(pole, k).y;
  cx /= nv, cy /= nv;
  m_pHoleAny = new CHoleAny;
  m_pHoleAny->m_EndPoints.push_back(new CGeoVertex(cx, cy, b));
  m_pHoleAny->m_EndPoints.push_back(new CGeoVertex(cx, cy, top));
  for (int k = 0; k < pole.m_nRingNum; ++k) {
    const CGeoVertex v = PoleVertex(pole, k);
    m_pHoleAny->AddVertex(CGeoVertex(v.x, v.y, b));
  }
  CKVSBObject3D* solid = new CKVSBObject3D;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int k = 0; k < nv; ++k) {
    const CGeoVertex v = PoleVertex(pole, k);
    const double c[3] = {v.x, v.y, v.z};
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
  }
  solid->SetOctaTreeBound(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  for (int f = 0; f < pole.m_nFaceNum; ++f) {
    const size_t i = static_cast<size_t>(f);
    const CGeoVertex a = PoleVertex(pole, pole.m_aFace1[i]), c1 = PoleVertex(pole, pole.m_aFace2[i]),
                     c2 = PoleVertex(pole, pole.m_aFace3[i]);
    // On an upright wall two corners share a plan position, so the area is exactly 0 and the
    // reversed order is taken. The facing of such a wall then follows from the order in which the
    // prism lists its corners.
    if (PlanArea(a, c1, c2) < 0.0)
      solid->AddFace(a, c1, c2);
    else
      solid->AddFace(c2, c1, a);
  }
  for (int t = 0; t < pole.m_nTopTriNum; ++t) {
    const CGeoVertex a = CapCorner(pole.m_aTopCap, t, 0), c1 = CapCorner(pole.m_aTopCap, t, 1),
                     c2 = CapCorner(pole.m_aTopCap, t, 2);
    // Top triangles must run counter-clockwise from above to face up, and the bottom ones below
    // the other way round to face down. A triangle without area passes either test and keeps its
    // order.
    if (PlanArea(a, c1, c2) >= 0.0)
      solid->AddFace(a, c1, c2);
    else
      solid->AddFace(c2, c1, a);
  }
  for (int t = 0; t < pole.m_nBottomTriNum; ++t) {
    const CGeoVertex a = CapCorner(pole.m_aBottomCap, t, 0), c1 = CapCorner(pole.m_aBottomCap, t, 1),
                     c2 = CapCorner(pole.m_aBottomCap, t, 2);
    if (PlanArea(a, c1, c2) <= 0.0)
      solid->AddFace(a, c1, c2);
    else
      solid->AddFace(c2, c1, a);
  }
  m_pHoleAny->m_pSolid = solid;
}

// ---- Moving, centre, drawing ----------------------------------------------------------------------------

void CStratomillData::ApplyMatrixToHoleAny(const CKvMatrix44& m) {
  if (m_pHoleAny == nullptr || m_pHoleAny->m_pSolid == nullptr) return;
  auto move = [&m](CGeoVertex& p) {
    OldType::CGeoVector v(p);
    m.ApplyMatrixToPoint(v);
    p.Set(v.x, v.y, v.z);
  };
  for (int i = 0; i < m_pHoleAny->GetVertexCount(); ++i) move(m_pHoleAny->GetVertex(i));
  for (CGeoVertex* p : m_pHoleAny->m_EndPoints)
    if (p != nullptr) move(*p);
  // The solid is made again from its moved faces: normals, bound and vertex index follow the move.
  const CKVSBObject3D* old = m_pHoleAny->m_pSolid;
  std::vector<CGeoVertex> corners;
  corners.reserve(old->faces.size() * 3);
  for (const CKVSBFace* f : old->faces)
    for (const CKVSBVertex* v : {f->v1, f->v2, f->v3}) {
      // The corner is moved as a copy. A vertex belongs to several faces, so moving it in place
      // here would apply the matrix once per face.
      CGeoVertex p = v->position;
      move(p);
      corners.push_back(p);
    }
  const CKVSBBound box(corners);
  CKVSBObject3D* moved = new CKVSBObject3D;
  moved->SetOctaTreeBound(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
  // The corner order is kept, so the faces stay outward under rotations and shifts, but a
  // mirroring matrix would turn them inwards.
  for (size_t i = 0; i + 2 < corners.size(); i += 3) moved->AddFace(corners[i], corners[i + 1], corners[i + 2]);
  delete m_pHoleAny->m_pSolid;
  m_pHoleAny->m_pSolid = moved;
}

void CStratomillData::ApplyMatrixToHole(const CKvMatrix44& m) { ApplyMatrixToHoleAny(m); }

void CStratomillData::GetHoleAnyCenter(CGeoVertex& out) {
  // Without a solid or vertices the argument is left untouched, so the caller has to give it a
  // usable value beforehand.
  if (m_pHoleAny == nullptr || m_pHoleAny->m_pSolid == nullptr || m_pHoleAny->m_pSolid->vertices.empty()) return;
  double sx = 0.0, sy = 0.0, sz = 0.0;
  for (const CKVSBVertex* v : m_pHoleAny->m_pSolid->vertices)
    sx += v->position.x, sy += v->position.y, sz += v->position.z;
  const double n = static_cast<double>(m_pHoleAny->m_pSolid->vertices.size());
  out.Set(sx / n, sy / n, sz / n);
}

void CStratomillData::GetHoleBC(CGeoVertex&) {}

int CStratomillData::IsHoleInBox(const OldType::CKvBox3D&) { return 1; }

void CStratomillData::Draw_HoleAny(UINT mode) {
  if (mode != GL_RENDER || m_pHoleAny == nullptr || m_pHoleAny->m_pSolid == nullptr) return;
  model3d::GLStateGuard guard(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT |
                                  GL_HINT_BIT,
                              true);
  // The faces point outwards, so someone looking into the excavation sees their backs. Culling
  // would remove these, and one-sided lighting would shade them by the wrong normal.
  glDisable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  // The scaling below also acts on the normals; without renormalising, the lighting would change
  // with the display scale.
  glEnable(GL_NORMALIZE);
  glEnable(GL_LIGHTING);
  glScaled(m_dScale[0], m_dScale[1], m_dScale[2]);
  glBegin(GL_TRIANGLES);
  for (const CKVSBFace* f : m_pHoleAny->m_pSolid->faces) {
    glNormal3d(f->normal.x, f->normal.y, f->normal.z);
    for (const CKVSBVertex* v : {f->v1, f->v2, f->v3}) glVertex3d(v->position.x, v->position.y, v->position.z);
  }
  glEnd();
}

// The shafts have no storage of their own, so this draws the excavation built last, whatever its
// shape.
void CStratomillData::Draw_RectHole_SX(UINT mode) { Draw_HoleAny(mode); }

void CStratomillData::Draw_RoundHole_SX(UINT mode) { Draw_HoleAny(mode); }
