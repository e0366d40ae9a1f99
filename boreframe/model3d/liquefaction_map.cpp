// Liquefaction zoning map of a project: by borehole (cells of the boreholes' triangulation) or interpolated
// (the site outline meshed, the index interpolated at the nodes and each triangle cut into grade bands).

#include "boreframe/model3d/liquefaction_map.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "boreframe/building/interpolation.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_info_base.h"
#include "platform/core/ui_provider.h"
#include "scenecore/meshing/easy_mesh.h"
#include "scenecore/meshing/easy_mesh_scapt.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/planar_functions.h"

namespace model3d {

const char* YeHuaGradeText(int grade) {
  static const char* const kText[4] = {"不液化", "轻微液化", "中等液化", "严重液化"};
  return kText[grade < 0 ? 0 : (grade > 3 ? 3 : grade)];
}

namespace {

/// Index value slack (unitless) of the band tests; the stored indices are single precision.
constexpr double kBandValueTolerance = static_cast<double>(1e-5f);

struct Pt {
  double x, y, v;
};

/// The point of value t on P-Q. Equal end values give P; the parameter is kept within the segment, so a
/// band never leaves its triangle.
Pt Cut(const Pt& p, const Pt& q, double t) {
  if (q.v == p.v) return {p.x, p.y, t};
  double s = (t - p.v) / (q.v - p.v);
  s = std::max(0.0, std::min(1.0, s));
  return {p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, t};
}

void Solid(CBase_SGT* sgt, const Pt& a, const Pt& b, const Pt& c, const Pt& d, int color) {
  ACAD_SOLID* s = sgt->Draw_Solid(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                                  static_cast<float>(b.y), static_cast<float>(c.x), static_cast<float>(c.y),
                                  static_cast<float>(d.x), static_cast<float>(d.y));
  if (s) s->m_nColor = color;
}

}  // namespace

void DrawYeHuaTriangle(CBase_SGT* sgt, const double x[3], const double y[3], const float v[3]) {
  if (sgt == nullptr) return;
  const double t0 = kYeHuaLimit[0], t1 = kYeHuaLimit[1], t2 = kYeHuaLimit[2];
  Pt c[3];
  for (int i = 0; i < 3; ++i) c[i] = {x[i], y[i], static_cast<double>(v[i])};
  int l = 0;
  for (int i = 1; i < 3; ++i)
    if (c[i].v < c[l].v) l = i;
  Pt L = c[l], A = c[(l + 1) % 3], B = c[(l + 2) % 3];
  if (A.v > B.v) std::swap(A, B);
  const double vmax = std::max(c[0].v, std::max(c[1].v, c[2].v));
  if (L.v > t2) {
    Solid(sgt, c[0], c[1], c[2], c[2], kYeHuaColor[3]);
    return;
  }
  if (vmax <= t0 + kBandValueTolerance) {
    Solid(sgt, c[0], c[1], c[2], c[2], kYeHuaColor[0]);
    return;
  }
  Pt F1 = L, F2 = L;
  bool f1 = false, f2 = false;
  auto fill = [&](const Pt& C1, const Pt& C2, int color) {
    Solid(sgt, F1, C2, F2, F2, color);
    Solid(sgt, F1, C1, C2, C2, color);
    F1 = C1;
    F2 = C2;
  };
  // Grade 0: up to half-way between t0 and the smaller of t1 and the far corner's value.
  if (L.v <= t0 + kBandValueTolerance) {
    auto tau = [&](double val) { return val > t1 ? (t0 + t1) / 2 : (t0 + val) / 2; };
    Pt C1, C2;
    if (A.v <= L.v + kBandValueTolerance) {
      F1 = A;
      f1 = true;
      C1 = Cut(A, B, tau(B.v));
    } else {
      C1 = Cut(L, A, tau(A.v));
    }
    if (B.v <= F1.v + kBandValueTolerance) {
      F2 = B;
      f2 = true;
      C2 = Cut(B, A, tau(A.v));
    } else {
      C2 = Cut(L, B, tau(B.v));
    }
    fill(C1, C2, kYeHuaColor[0]);
  }
  // Grades 1 and 2.
  const double upper[2] = {t1, t2};
  for (int g = 0; g < 2; ++g) {
    const double T = upper[g];
    const int color = kYeHuaColor[g + 1];
    if (f1 && f2) return;
    if (T > B.v) {
      const Pt C1 = f1 ? B : A, C2 = f2 ? A : B;
      f1 = f2 = true;
      fill(C1, C2, color);
    } else if (T > A.v) {
      if (!f1) {
        Solid(sgt, F1, A, F2, F2, color);
        F1 = A;
      }
      const Pt C1 = Cut(F1, B, T), C2 = Cut(F2, B, T);
      f1 = true;
      fill(C1, C2, color);
    } else {
      if (T < F1.v) continue;
      fill(Cut(F1, A, T), Cut(F2, B, T), color);
    }
  }
  if (f1 && f2) return;
  // Grade 3: the rest.
  const Pt C1 = f1 ? B : A, C2 = f2 ? C1 : B;
  Solid(sgt, F1, C2, F2, F2, kYeHuaColor[3]);
  Solid(sgt, F1, C1, C2, C2, kYeHuaColor[3]);
}

}  // namespace model3d

namespace {

/// Metres: a triangle corner this close to a mesh node is that node; the mesher hands back the nodes' own values.
constexpr double kSameNode = 1e-6;
/// Index units: an interpolated index at or below this is no liquefaction (0); the interpolation's rounding of 0.
constexpr double kZeroIndex = 1e-5;

/// Grade of a borehole's index: 3, 2 or 1 above the limits t2, t1, t0 by more than the margin, else 0.
int BoreholeGrade(double v) {
  for (int j = 2; j >= 0; --j)
    if (model3d::kYeHuaLimit[j] + model3d::kYeHuaLimitMargin < v) return j + 1;
  return 0;
}

struct Node {
  float x, y, v;
};

/// Interpolated way. \return false after a failed mesh (nothing drawn).
bool DrawInterpolated(CKvGeoInfoBase& geo, CBase_SGT* sgt, double dx, double dy, int density) {
  CArray<CDPoint> known;
  for (const CKvGeoZuanKong* zk : geo.m_vecZuanKong)
    if (zk && zk->m_dYeHua >= 0) known.Add(CDPoint(zk->m_dX, zk->m_dY, zk->m_dYeHua));
  // The outline counter-clockwise.
  const std::vector<CGeoVertex>& ov = geo.m_cOutline.GetVertices();
  std::vector<double> ox, oy;
  for (const CGeoVertex& p : ov) ox.push_back(p.x), oy.push_back(p.y);
  const double area = widgetry::area_poli(static_cast<int>(ox.size()), ox.data(), oy.data());
  if (!widgetry::IsCounterClockwise(area)) geo.m_cOutline.ReversePolygonDirection();
  if (density <= 0) density = 1;
  double s = std::sqrt(static_cast<float>(std::fabs(area) / density));
  if (s < 0.1) s = 0.1;
  CKvEasyMesh mesh;
  mesh.Add_PolyGon(geo.m_cOutline, s, 1);
  if (mesh.PouFen() == 0) {
    AfxMessageBox("剖分失败！", MB_OK);
    return false;
  }
  // Nodes shared by the triangles' corners; node k and target k belong together.
  std::vector<Node> nodes;
  CArray<CDPoint> targets;
  std::vector<std::array<int, 3>> tris;
  const int nt = mesh.Get_Triangle_Num();
  for (int t = 0; t < nt; ++t) {
    double cx[3], cy[3];
    if (mesh.Get_Triangle_Value(t, cx[0], cy[0], cx[1], cy[1], cx[2], cy[2]) == -1) continue;
    std::array<int, 3> tri;
    for (int k = 0; k < 3; ++k) {
      int found = -1;
      for (size_t n = 0; n < nodes.size(); ++n)
        if (widgetry::get_dist(static_cast<double>(nodes[n].x), static_cast<double>(nodes[n].y), cx[k], cy[k]) <
            kSameNode) {
          found = static_cast<int>(n);
          break;
        }
      if (found < 0) {
        found = static_cast<int>(nodes.size());
        nodes.push_back({static_cast<float>(cx[k]), static_cast<float>(cy[k]), 0.0f});
        targets.Add(CDPoint(cx[k], cy[k], static_cast<double>(FLT_MAX)));
      }
      tri[static_cast<size_t>(k)] = found;
    }
    tris.push_back(tri);
  }
  // Values: the multiquadric, or inverse-distance weighting where it cannot solve its system; no
  // indexed borehole leaves every node at 0.
  if (known.GetSize() > 0 && !nodes.empty()) {
    if (QuMianChaZhi(known, targets, kChaZhiMultiquadric) != 1) {
      for (int k = 0; k < targets.GetSize(); ++k) targets[k].z = static_cast<double>(FLT_MAX);
      CalShepardChaZhi(known, targets);
    }
    for (size_t k = 0; k < nodes.size(); ++k) {
      double z = targets[static_cast<int>(k)].z;
      if (!std::isfinite(z) || z <= kZeroIndex) z = 0;
      nodes[k].v = static_cast<float>(z);
    }
  }
  for (const auto& tri : tris) {
    double x[3], y[3];
    float v[3];
    for (int k = 0; k < 3; ++k) {
      const Node& n = nodes[static_cast<size_t>(tri[static_cast<size_t>(k)])];
      x[k] = static_cast<double>(n.x) + dx;
      y[k] = static_cast<double>(n.y) + dy;
      v[k] = n.v;
    }
    model3d::DrawYeHuaTriangle(sgt, x, y, v);
  }
  return true;
}

void DrawByBorehole(const CKvGeoInfoBase& geo, CBase_SGT* sgt, double dx, double dy) {
  CKvEasyMesh_ScaPt sp;
  std::vector<Node> verts;  // position and grade (in v) of the borehole that made each vertex
  for (const CKvGeoZuanKong* zk : geo.m_vecZuanKong) {
    if (zk == nullptr || zk->m_dYeHua < 0) continue;
    const int idx = sp.Add_Vertex(zk->m_dX, zk->m_dY);
    if (idx == static_cast<int>(verts.size()))
      verts.push_back({static_cast<float>(zk->m_dX), static_cast<float>(zk->m_dY),
                       static_cast<float>(BoreholeGrade(zk->m_dYeHua))});
  }
  if (verts.size() < 3 || sp.Delaunay() != 1) return;
  struct P {
    double x, y;
  };
  auto mid = [](const P& a, const P& b) { return P{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  auto solid = [&](const P& a, const P& b, const P& c, const P& d, int grade) {
    ACAD_SOLID* s = sgt->Draw_Solid(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                                    static_cast<float>(b.y), static_cast<float>(c.x), static_cast<float>(c.y),
                                    static_cast<float>(d.x), static_cast<float>(d.y));
    if (s) s->m_nColor = model3d::kYeHuaColor[grade];
  };
  const LONG nt = sp.NumOfTriangels();
  for (LONG t = 0; t < nt; ++t) {
    int i0, i1, i2;
    sp.Get_Triangles_Vertex(t, i0, i1, i2);
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= static_cast<int>(verts.size()) ||
        i1 >= static_cast<int>(verts.size()) || i2 >= static_cast<int>(verts.size()))
      continue;
    const Node& va = verts[static_cast<size_t>(i2)];
    const Node& vb = verts[static_cast<size_t>(i1)];
    const Node& vc = verts[static_cast<size_t>(i0)];
    const P A{va.x + dx, va.y + dy}, B{vb.x + dx, vb.y + dy}, C{vc.x + dx, vc.y + dy};
    const P G{(A.x + B.x + C.x) / 3, (A.y + B.y + C.y) / 3};
    const P Mab = mid(A, B), Mbc = mid(B, C), Mca = mid(C, A);
    solid(A, Mca, Mab, G, static_cast<int>(va.v));
    solid(B, Mab, Mbc, G, static_cast<int>(vb.v));
    solid(C, Mbc, Mca, G, static_cast<int>(vc.v));
  }
}

}  // namespace

void CKvGeoInfoBase::DrawYeHuaTu(CBase_SGT* sgt, double dx, double dy, int way, int density) {
  if (sgt == nullptr) return;
  // Plan extents of every borehole, those without an index included: they place the legend.
  double maxX = 0, minY = 0;
  bool first = true;
  for (const CKvGeoZuanKong* zk : m_vecZuanKong) {
    if (zk == nullptr) continue;
    if (first || zk->m_dX > maxX) maxX = zk->m_dX;
    if (first || zk->m_dY < minY) minY = zk->m_dY;
    first = false;
  }
  if (way != 0) {
    if (!DrawInterpolated(*this, sgt, dx, dy, density)) return;
  } else {
    DrawByBorehole(*this, sgt, dx, dy);
  }
  const double h = 1.5;
  const double X0 = maxX + 10 * h + dx;
  double Y = minY + dy;
  sgt->Push_ENV();
  sgt->SetCurColor(0);
  for (int g = 3; g >= 0; --g) {
    ACAD_SOLID* s = sgt->Draw_Solid(static_cast<float>(X0), static_cast<float>(Y), static_cast<float>(X0 + 4 * h),
                                    static_cast<float>(Y), static_cast<float>(X0), static_cast<float>(Y + 2 * h),
                                    static_cast<float>(X0 + 4 * h), static_cast<float>(Y + 2 * h));
    if (s) s->m_nColor = model3d::kYeHuaColor[g];
    sgt->Draw_Text(static_cast<float>(X0 + 5 * h), static_cast<float>(Y), static_cast<float>(h), 0,
                   model3d::YeHuaGradeText(g));
    Y += 3 * h;
  }
  sgt->Pop_ENV();
}
