// The adders of the geological model: points, lines, triangles, polygons and meshes, the stratum solid,
// the water table, the foundation body and the fault surfaces. Each builds its component, fills its
// references and registers it (CStratomillData::Register), holding it until the model does: a component
// whose lists or registration ran out of memory goes with the exception.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/tri_solid.h"

namespace {

/// Appends the triangle to a list of references (pointer, id, number); a member list that grows is a change
/// of geometry.
template <class TriList, class IntList>
void Refer(CGjTri3D* t, TriList& tris, IntList& ids, IntList& numbers) {
  scenecore::NoteGeometryChange();
  // The three lists run in parallel: index i in each belongs to the same triangle.
  tris.push_back(t);
  ids.push_back(static_cast<int>(t->get_m_dwGouJianID()));
  numbers.push_back(static_cast<int>(t->get_m_dwGouJianNO()));
}

/// Corners of a fault triangle, in model coordinates.
using Corners = std::array<CGeoVertex, 3>;

/// Side distance (m) of the outline clip: the geometry kernel's, so both agree on what lies on a side.
constexpr double kClipTolerance = 0.00001;

/// The triangles on the inner side of the vertical plane through (px, py) with the inward plan normal
/// (nx, ny). Triangles wholly inside (or on the plane) stay as they are, triangles wholly outside go; the
/// others are split by the plane cutter, whose pieces on the normal's side are kept.
std::vector<Corners> ClipByPlane(const std::vector<Corners>& tris, double px, double py, double nx, double ny) {
  bool anyInside = false, anyOutside = false;
  for (const Corners& t : tris)
    for (const CGeoVertex& v : t) {
      // Signed plan distance from the plane, positive inside, in metres because the normal passed
      // in has unit length. With point (10, 0) and normal (1, 0), x = 12 gives 2 (inside), x = 9
      // gives -1 (outside), and x = 10.000005 sets neither flag.
      const double d = (v.x - px) * nx + (v.y - py) * ny;
      anyInside = anyInside || d > kClipTolerance;
      anyOutside = anyOutside || d < -kClipTolerance;
    }
  // This test must come first: a set lying in the plane sets neither flag, and the next line would
  // drop it.
  if (!anyOutside) return tris;
  if (!anyInside) return {};
  double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  for (const Corners& t : tris)
    for (const CGeoVertex& v : t) {
      box[0] = std::min(box[0], v.x), box[1] = std::min(box[1], v.y), box[2] = std::min(box[2], v.z);
      box[3] = std::max(box[3], v.x), box[4] = std::max(box[4], v.y), box[5] = std::max(box[5], v.z);
    }
  KvTriSolidOP::CKvTriSolid solid;
  // A flat set may have no extent along an axis; the margin still gives the box volume. If every x
  // is 5, the box runs from 4 to 6.
  const double margin = 1.0;
  solid.SetBoundBox(box[0] - margin, box[1] - margin, box[2] - margin, box[3] + margin, box[4] + margin,
                    box[5] + margin);
  for (const Corners& t : tris) solid.Add(t[0], t[1], t[2]);
  OldType::CGeoVector normal(nx, ny, 0.0);
  CGeoVertex point(px, py, 0.0);
  std::vector<KvTriSolidOP::CKvTriSolid::tagRing*> rings;
  // The rings come back as raw pointers that this function must delete, including those already
  // filled in when the cutter throws. The clip itself makes no other use of them.
  try {
    solid.Cut_By_Plane(normal, point, rings);
  } catch (...) {
    for (auto* r : rings) delete r;
    throw;
  }
  for (auto* r : rings) delete r;
  std::vector<Corners> kept;
  for (const auto& piece : solid.m_aAboveSolids)
    for (const auto* t : piece) kept.push_back(Corners{*t->pPt[0], *t->pPt[1], *t->pPt[2]});
  return kept;
}

}  // namespace

CGjPoint3D* CStratomillData::AddPointDirect(const CDPoint& pt, CKvGeoInfoBase* geo) {
  std::unique_ptr<CGjPoint3D> p(new CGjPoint3D(this));
  p->m_Point = pt;
  scenecore::NoteGeometryChange();
  if (geo != nullptr && geo->m_cImportSetup.m_bImportQuYang != 0) {
    const double v = geo->CalQuYangValue(pt.x, pt.y, pt.z);
    p->SetV(v);
    // Two separate tests, not an else: one value may move both limits when the range starts
    // inverted. A NaN fails both and leaves the range as it was.
    if (v > m_dValueMax) m_dValueMax = v;
    if (v < m_dValueMin) m_dValueMin = v;
  }
  return Registered(std::move(p), scenecore::kTypePoint);
}

CGjPoint3D* CStratomillData::AddPoint(const CDPoint& pt, CKvGeoInfoBase* geo) {
  // A point found here is returned as it stands: its value is not sampled again, whatever geo
  // says. This is what lets neighbouring triangles share one corner object.
  if (CGjPoint3D* found = FindDuplicatePoint(pt.x, pt.y, pt.z)) return found;
  return AddPointDirect(pt, geo);
}

CGjLine3D* CStratomillData::AddLine(const CDPoint& a, const CDPoint& b, CKvGeoInfoBase* geo) {
  CGjPoint3D* pa = AddPoint(a, geo);
  CGjPoint3D* pb = AddPoint(b, geo);
  if (pa == nullptr || pb == nullptr) return nullptr;
  std::unique_ptr<CGjLine3D> line(new CGjLine3D(this));
  line->m_pStartPt = pa;
  line->m_nStartID = static_cast<int>(pa->get_m_dwGouJianID());
  line->m_nStartNO = static_cast<int>(pa->get_m_dwGouJianNO());
  line->m_pEndPt = pb;
  line->m_nEndID = static_cast<int>(pb->get_m_dwGouJianID());
  line->m_nEndNO = static_cast<int>(pb->get_m_dwGouJianNO());
  return Registered(std::move(line), scenecore::kTypeLine);
}

CGjTri3D* CStratomillData::AddTri(const CDPoint& a, const CDPoint& b, const CDPoint& c, CKvGeoInfoBase* geo) {
  CGjPoint3D* pa = AddPoint(a, geo);
  CGjPoint3D* pb = AddPoint(b, geo);
  CGjPoint3D* pc = AddPoint(c, geo);
  return AddTriOn(pa, pb, pc);
}

CGjTri3D* CStratomillData::AddTriOn(CGjPoint3D* a, CGjPoint3D* b, CGjPoint3D* c) {
  CGjPoint3D* corner[3] = {a, b, c};
  // Checked before the loop, so that a refused triangle hides no corner.
  if (corner[0] == nullptr || corner[1] == nullptr || corner[2] == nullptr) return nullptr;
  std::unique_ptr<CGjTri3D> tri(new CGjTri3D(this));
  for (int i = 0; i < 3; ++i) {
    // The status belongs to the shared point object, so a point that already stood in the model is
    // hidden too once a triangle uses it.
    corner[i]->set_m_byteStatus(kStatusHidden);
    tri->m_pPt[i] = corner[i];
    tri->m_nPtNO[i] = static_cast<int>(corner[i]->get_m_dwGouJianNO());
    tri->m_nPtID[i] = static_cast<int>(corner[i]->get_m_dwGouJianID());
  }
  scenecore::NoteGeometryChange();
  return Registered(std::move(tri), kTypeTriangle);
}

CGjPolygon3D* CStratomillData::AddPoly(const std::vector<CGjPoint3D*>& pts) {
  std::unique_ptr<CGjPolygon3D> poly(new CGjPolygon3D(this));
  for (CGjPoint3D* p : pts) {
    // A null is skipped in all three lists together, which keeps them aligned. Points keep their
    // given order and repeats, and their status is left alone, unlike the outline points of
    // AddTriMesh.
    if (p == nullptr) continue;
    poly->m_aryPt.Add(p);
    poly->m_aryPtNO.Add(static_cast<int>(p->get_m_dwGouJianNO()));
    poly->m_aryPtID.Add(static_cast<int>(p->get_m_dwGouJianID()));
  }
  return Registered(std::move(poly), kTypePolygon);
}

CGjTriMesh* CStratomillData::AddTriMesh(const std::vector<CGjTri3D*>& tris, const std::vector<CGjPoint3D*>& pts) {
  std::unique_ptr<CGjTriMesh> mesh(new CGjTriMesh(this));
  for (CGjTri3D* t : tris) {
    if (t == nullptr) continue;
    mesh->m_aryTri.Add(t);
    mesh->m_aryTriID.Add(static_cast<int>(t->get_m_dwGouJianID()));
    mesh->m_aryTriNO.Add(static_cast<int>(t->get_m_dwGouJianNO()));
  }
  for (size_t i = 0; i < pts.size(); ++i) {
    CGjPoint3D* p = pts[i];
    // Compared with the previous entry of the input, not of the list being built: A, A, B, A
    // becomes A, B, A, so a closing point survives, while A, null, A keeps both.
    if (p == nullptr || (i > 0 && p == pts[i - 1])) continue;
    p->set_m_byteStatus(kStatusHidden);
    mesh->m_aryOutLine.Add(p);
    mesh->m_aryOutLineID.Add(static_cast<int>(p->get_m_dwGouJianID()));
    mesh->m_aryOutLineNO.Add(static_cast<int>(p->get_m_dwGouJianNO()));
  }
  return Registered(std::move(mesh), kTypeTriMesh);
}

CGjDiCeng3D* CStratomillData::AddDiCeng3D(const std::vector<CGjTri3D*>& tris) {
  std::unique_ptr<CGjDiCeng3D> solid(new CGjDiCeng3D(this));
  // Sized for the full input before the loop, so none of the appends has to move the lists; null
  // entries merely leave spare room.
  solid->m_vecTri.reserve(tris.size());
  solid->m_vecTriID.reserve(tris.size());
  solid->m_vecTriNO.reserve(tris.size());
  for (CGjTri3D* t : tris)
    if (t != nullptr) Refer(t, solid->m_vecTri, solid->m_vecTriID, solid->m_vecTriNO);
  return Registered(std::move(solid), kTypeDiCeng3D);
}

CGjShuiWei* CStratomillData::AddShuiWei(const std::vector<CGjTri3D*>& tris) {
  std::unique_ptr<CGjShuiWei> water(new CGjShuiWei(this));
  for (CGjTri3D* t : tris)
    if (t != nullptr) Refer(t, water->m_vecTri, water->m_vecTriID, water->m_vecTriNO);
  water->m_bTwoSide = 1;
  water->m_fColor[0] = 0.5f;
  water->m_fColor[1] = 0.5f;
  water->m_fColor[2] = 1.0f;
  return Registered(std::move(water), kTypeShuiWei);
}

CGjJiChu3D* CStratomillData::AddJiChu3D(const std::vector<CGjTri3D*>& tris) {
  std::unique_ptr<CGjJiChu3D> body(new CGjJiChu3D(this));
  for (CGjTri3D* t : tris)
    if (t != nullptr) Refer(t, body->m_vecTri, body->m_vecTriID, body->m_vecTriNO);
  return Registered(std::move(body), kTypeJiChu3D);
}

namespace {
std::unique_ptr<CGjFault3D> NewFault(CStratomillData* model, int i, CKvGeoInfoBase* geo) {
  std::unique_ptr<CGjFault3D> fault(new CGjFault3D(model));
  // There is no check here: both AddFault3D overloads have verified geo and the range of i before
  // calling.
  fault->m_pFault = geo->m_vecFault[static_cast<size_t>(i)];
  fault->m_nFaultIndex = i;
  fault->m_pGeoInfo = geo;
  return fault;
}

void ReferMesh(const std::unique_ptr<CGjFault3D>& fault, CGjTri3D* t) {
  // AddTri returns null when a corner could not be made; such a triangle is left out and the rest
  // of the fault goes on.
  if (t == nullptr) return;
  fault->m_aryTri.Add(t);
  fault->m_aryTriID.Add(static_cast<int>(t->get_m_dwGouJianID()));
  fault->m_aryTriNO.Add(static_cast<int>(t->get_m_dwGouJianNO()));
}
}  // namespace

CGjFault3D* CStratomillData::AddFault3D(int i, const std::vector<tagGeoTri*>& tris, CKvGeoInfoBase* geo) {
  // With three faults, 0 to 2 pass, and -1 or 3 return null before anything is added to the model.
  if (geo == nullptr || i < 0 || i >= static_cast<int>(geo->m_vecFault.size())) return nullptr;
  std::unique_ptr<CGjFault3D> fault = NewFault(this, i, geo);
  for (const tagGeoTri* t : tris) {
    if (t == nullptr) continue;
    ReferMesh(fault, AddTri(CDPoint(t->x[0], t->y[0], t->z[0]), CDPoint(t->x[1], t->y[1], t->z[1]),
                            CDPoint(t->x[2], t->y[2], t->z[2]), geo));
  }
  fault->FindOutLine();
  return Registered(std::move(fault), kTypeFault3D);
}

CGjFault3D* CStratomillData::AddFault3D(int i, CKvGeoInfoBase* geo, int clip) {
  if (geo == nullptr || i < 0 || i >= static_cast<int>(geo->m_vecFault.size())) return nullptr;
  std::unique_ptr<CGjFault3D> fault = NewFault(this, i, geo);
  const std::vector<CKvGeoJLD*>& pts = fault->m_pFault->m_vecJLD;
  std::vector<Corners> tris;
  // Written as j + 1 < size because size() - 1 would wrap round for an empty list. Three points
  // give two quads and so four triangles; fewer than two points give none.
  for (size_t j = 0; j + 1 < pts.size(); ++j) {
    const CKvGeoJLD& p0 = *pts[j];
    const CKvGeoJLD& p1 = *pts[j + 1];
    double bx0 = 0.0, by0 = 0.0, bx1 = 0.0, by1 = 0.0;
    p0.GetXYD(bx0, by0);
    p1.GetXYD(bx1, by1);
    const CGeoVertex t0(p0.m_dX, p0.m_dY, p0.m_dTop), t1(p1.m_dX, p1.m_dY, p1.m_dTop);
    const CGeoVertex b0(bx0, by0, p0.m_dBottom), b1(bx1, by1, p1.m_dBottom);
    // Both halves of the quad turn the same way. With the top from (0, 0, 0) to (10, 0, 0) and the
    // bottom 5 lower, (second - first) x (third - first) is (0, -50, 0) for each.
    tris.push_back(Corners{t0, b0, b1});
    tris.push_back(Corners{t0, b1, t1});
  }
  if (clip != 0) {
    // Each outline edge keeps the side the outline's inside lies on: the left of its direction for a
    // counter-clockwise outline, the right for a clockwise one.
    const CGeoPolygon& outline = geo->m_cOutline;
    const int n = outline.GetVertexCount();
    const double turn = outline.Area() >= 0.0 ? 1.0 : -1.0;
    // Each pass clips what the previous one left, and the loop stops early once nothing remains.
    for (int k = 0; k < n && !tris.empty(); ++k) {
      const CGeoVertex& a = outline.GetVertex(k);
      const CGeoVertex& b = outline.GetVertex((k + 1) % n);
      const double theta = std::atan2(b.y - a.y, b.x - a.x);
      // The edge direction is (cos, sin), so (-sin, cos) is its left-hand normal, of unit length
      // however long the edge, which keeps the clip tolerance in metres. An edge from (0, 0) to
      // (10, 0) gives (0, 1) for a counter-clockwise outline and (0, -1) for a clockwise one.
      tris = ClipByPlane(tris, a.x, a.y, -turn * std::sin(theta), turn * std::cos(theta));
    }
  }
  // Triangles enter the model only after the clipping, so corners cut away leave no points behind.
  // A fault clipped to nothing is still registered, without triangles.
  for (const Corners& t : tris)
    ReferMesh(fault, AddTri(CDPoint(t[0].x, t[0].y, t[0].z), CDPoint(t[1].x, t[1].y, t[1].z),
                            CDPoint(t[2].x, t[2].y, t[2].z), geo));
  fault->FindOutLine();
  return Registered(std::move(fault), kTypeFault3D);
}
