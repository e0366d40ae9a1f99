// The geological section drawing of a model cut by a plane: the cut faces hatched, fault traces, legend,
// and a plan grid with the boreholes or the section's distance and elevation scales.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_fault.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/outline_rings.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/plane3d.h"
#include "widgetry/dxf_builder.h"

namespace {

constexpr double kOnPlane = 1e-5;        ///< a point lies on the plane within this |n.p + d|
constexpr double kAxisTolerance = 1e-6;  ///< normal components this close to 0 or 1 decide the plane kind
constexpr double kFlatTrace = 1e-5;      ///< metres: a trace this short across an edge is cut without its slope
constexpr float kTextHeight = 1.5f;      ///< every text of the drawing
constexpr double kGridStep = 10;         ///< plan grid, distance and elevation scale step
constexpr double kPlanFrameMargin = 10;  ///< plan frame beyond the model extent
constexpr double kPlanMargin = 20;       ///< section margin of a horizontal plane
constexpr double kSectionMargin = 5;     ///< section margin of other planes
constexpr int kGrey = 8;                 ///< grid, ticks and foundation hatches
constexpr int kRed = 1;                  ///< fault traces
constexpr int kTextColor = 0;            ///< texts (by block)
constexpr int kNoStratumColor = 7;       ///< hatch of a solid naming no stratum of the project

/// Which two model axes the drawing shows.
enum class Axes { kXY, kYZ, kXZ };

struct Section {
  CBase_SGT& sgt;
  const OldType::CKvPlane3D& plane;
  Axes axes = Axes::kXY;
  bool any = false;  // the extent holds a vertex
  double minP = 0, maxP = 0, minQ = 0, maxQ = 0;

  bool OnPlane(const CGjPoint3D* p) const {
    const double s = plane.normal.x * p->GetX() + plane.normal.y * p->GetY() + plane.normal.z * p->GetZ() + plane.offset;
    return std::fabs(s) <= kOnPlane;
  }
  void Map(const CGjPoint3D* p, double& u, double& v) const {
    u = axes == Axes::kYZ ? p->GetY() : p->GetX();
    v = axes == Axes::kXY ? p->GetY() : p->GetZ();
  }
  void Widen(double u, double v) {
    if (!any) {
      minP = maxP = u, minQ = maxQ = v;
      any = true;
      return;
    }
    minP = std::min(minP, u), maxP = std::max(maxP, u);
    minQ = std::min(minQ, v), maxQ = std::max(maxQ, v);
  }
  void Line(double p1, double q1, double p2, double q2) {
    sgt.Draw_Line(static_cast<float>(p1), static_cast<float>(q1), static_cast<float>(p2), static_cast<float>(q2), 1);
  }
  void Text(double p, double q, const char* text) {
    sgt.Draw_Text(static_cast<float>(p), static_cast<float>(q), kTextHeight, 0, text);
  }

  /// Outline and hatch of each ring of the solid lying in the plane. \return true when a ring was drawn.
  bool DrawRings(CGjDiCeng3D* dc, int hatchColor, const char* patternFile) {
    dc->FindOutLine(0.1);
    bool drawn = false;
    for (const tagOutLineRing* ring : dc->m_vecOutLine) {
      if (ring == nullptr || ring->m_vecPt.empty()) continue;
      bool inPlane = true;
      for (const CGjPoint3D* p : ring->m_vecPt) inPlane = inPlane && p && OnPlane(p);
      if (!inPlane) continue;
      const size_t n = ring->m_vecPt.size();
      std::vector<float> pu(n), qv(n), z(n, 0.0f);
      for (size_t i = 0; i < n; ++i) {
        double u1, v1, u2, v2;
        Map(ring->m_vecPt[i], u1, v1);
        Map(ring->m_vecPt[(i + 1) % n], u2, v2);
        Line(u1, v1, u2, v2);
        Widen(u1, v1);
        pu[i] = static_cast<float>(u1), qv[i] = static_cast<float>(v1);
      }
      sgt.Push_ENV();
      sgt.SetCurColor(hatchColor);
      sgt.Draw_Hatch(static_cast<int>(n), pu.data(), qv.data(), z.data(), patternFile, "SOLID", 0, 10, 0, 0, 0);
      sgt.Pop_ENV();
      drawn = true;
    }
    return drawn;
  }
};

/// Inserts the stratum into the legend list ordered by stratum index, once.
void AddLegend(std::vector<std::pair<int, CKvGeoDiCeng*>>& legend, int index, CKvGeoDiCeng* st) {
  if (st == nullptr) return;
  for (const auto& e : legend)
    if (e.second == st) return;
  auto at = legend.begin();
  while (at != legend.end() && at->first <= index) ++at;
  legend.insert(at, {index, st});
}

std::vector<CGouJian3D*> Gathered(CStratomillData& model, unsigned char type) {
  model.FormGjAry(type);
  const CGouJian3DArray& ary = model.m_aryGouJian[type];
  std::vector<CGouJian3D*> out;
  for (int i = 0; i < ary.GetSize(); ++i) out.push_back(ary[i]);
  return out;
}

}  // namespace

void CStratomillData::OutCutPouMian(OldType::CKvPlane3D* plane, CKvGeoInfoBase* geo) {
  if (plane == nullptr) return;
  CBase_SGT sgt;
  sgt.New_MemDxf();
  sgt.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
  sgt.Write_Tables();
  sgt.SetCurStyle("HZ");
  double off[3], scale[3];
  GetDisplayTransform(off, scale);
  const double ox = off[0], oy = off[1];

  Section sec{sgt, *plane};
  const double nx = std::fabs(plane->normal.x), ny = std::fabs(plane->normal.y), nz = std::fabs(plane->normal.z);
  const bool horizontal = std::fabs(nz - 1) < kAxisTolerance;
  const bool vertical = nz < kAxisTolerance;
  if (!horizontal) {
    double largest = nz;
    sec.axes = Axes::kXY;
    if (nx > largest) sec.axes = Axes::kYZ, largest = nx;
    if (ny > largest) sec.axes = Axes::kXZ, largest = ny;
  }
  char text[256];

  // The plan frame and grid of a horizontal section.
  if (horizontal) {
    const double x0 = m_Extent.xmin - kPlanFrameMargin, y0 = m_Extent.ymin - kPlanFrameMargin,
                 x1 = m_Extent.xmax + kPlanFrameMargin, y1 = m_Extent.ymax + kPlanFrameMargin;
    sgt.Push_ENV();
    sgt.Draw_Rect_LB(static_cast<float>(x1 - x0), static_cast<float>(y1 - y0), static_cast<float>(x0),
                     static_cast<float>(y0), 0, 0.2f);
    for (double x = std::ceil(x0 / kGridStep) * kGridStep; x < x1; x += kGridStep) {
      std::snprintf(text, sizeof text, "%.0f", x + ox + 0.0);  // + 0.0: no "-0"
      sgt.SetCurColor(kTextColor);
      sec.Text(x - 1.5, y0 - 2.25, text);
      sgt.SetCurColor(kGrey);
      sec.Line(x, y0, x, y1);
    }
    for (double y = std::ceil(y0 / kGridStep) * kGridStep; y < y1; y += kGridStep) {
      std::snprintf(text, sizeof text, "%.0f", y + oy + 0.0);
      sgt.SetCurColor(kTextColor);
      sec.Text(x1 + 1, y, text);
      sgt.SetCurColor(kGrey);
      sec.Line(x0, y, x1, y);
    }
    sgt.Pop_ENV();
  }

  // Cut faces of the strata, then of the foundation bodies.
  char patternFile[1024];
  std::snprintf(patternFile, sizeof patternFile, "%sACAD.pat", geo ? static_cast<const char*>(geo->m_strAppPath) : "");
  std::vector<std::pair<int, CKvGeoDiCeng*>> legend;
  for (CGouJian3D* gj : Gathered(*this, kTypeDiCeng3D)) {
    CGjDiCeng3D* dc = dynamic_cast<CGjDiCeng3D*>(gj);
    if (dc == nullptr) continue;
    CKvGeoDiCeng* st = geo ? geo->GetDiCeng(dc->m_nDiCengIndex) : nullptr;
    if (sec.DrawRings(dc, st ? st->m_nAcadColor : kNoStratumColor, patternFile)) AddLegend(legend, dc->m_nDiCengIndex, st);
  }
  for (CGouJian3D* gj : Gathered(*this, kTypeJiChu3D))
    if (CGjDiCeng3D* jc = dynamic_cast<CGjDiCeng3D*>(gj)) sec.DrawRings(jc, kGrey, patternFile);

  // Fault traces, each clipped where it leaves the section.
  for (CGouJian3D* gj : Gathered(*this, kTypeFault3D)) {
    CGjFault3D* fault = dynamic_cast<CGjFault3D*>(gj);
    if (fault == nullptr) continue;
    for (const tagOutLineRing* ring : fault->m_vecOutLine) {
      if (ring == nullptr) continue;
      double labelP = 0, labelQ = -FLT_MAX;
      bool drawn = false;
      for (size_t k = 0; k + 1 < ring->m_vecPt.size(); ++k) {
        const CGjPoint3D* a = ring->m_vecPt[k];
        const CGjPoint3D* b = ring->m_vecPt[k + 1];
        if (a == nullptr || b == nullptr || !sec.OnPlane(a) || !sec.OnPlane(b)) continue;
        double p1, q1, p2, q2;
        sec.Map(a, p1, q1);
        sec.Map(b, p2, q2);
        bool moved = false;
        auto alongP = [&](double edge) {
          q2 = std::fabs(p2 - p1) > kFlatTrace ? q1 + (q2 - q1) * (edge - p1) / (p2 - p1) : q1;
          p2 = edge;
          moved = true;
        };
        if (p2 > sec.maxP) alongP(sec.maxP);
        if (p2 < sec.minP) alongP(sec.minP);
        if (q2 < sec.minQ) {
          p2 = std::fabs(q2 - q1) > kFlatTrace ? p1 + (p2 - p1) * (sec.minQ - q1) / (q2 - q1) : p1;
          q2 = sec.minQ;
          moved = true;
        }
        sgt.Push_ENV();
        sgt.SetCurColor(kRed);
        sec.Line(p1, q1, p2, q2);
        sgt.Pop_ENV();
        drawn = true;
        if (q1 > labelQ) labelP = p1, labelQ = q1;
        if (q2 > labelQ) labelP = p2, labelQ = q2;
        if (moved) break;
      }
      if (drawn && fault->m_pFault) {
        sgt.Push_ENV();
        sgt.SetCurColor(kTextColor);
        sec.Text(labelP, labelQ, fault->m_pFault->m_strName);
        sgt.Pop_ENV();
      }
    }
  }

  const double m = horizontal ? kPlanMargin : kSectionMargin;
  sec.minP -= m;
  sec.maxQ += m;
  sec.maxP += m;

  // Legend, the lowest stratum index at the top.
  sgt.Push_ENV();
  double p0 = sec.maxP, q0 = sec.minQ;
  for (auto it = legend.rbegin(); it != legend.rend(); ++it) {
    CKvGeoDiCeng* st = it->second;
    sgt.SetCurColor(st->m_nAcadColor);
    sgt.Draw_Solid(static_cast<float>(p0), static_cast<float>(q0), static_cast<float>(p0), static_cast<float>(q0 + 3),
                   static_cast<float>(p0 + 6), static_cast<float>(q0), static_cast<float>(p0 + 6),
                   static_cast<float>(q0 + 3));
    const CString code = st->GetCengHao(geo->m_cDCMap);
    std::snprintf(text, sizeof text, "%s %s", static_cast<const char*>(code), static_cast<const char*>(st->m_strName));
    sgt.SetCurColor(kTextColor);
    sec.Text(p0 + 7.5, q0, text);
    q0 += 3.75;
  }
  sgt.Pop_ENV();

  sec.minQ -= m;

  if (!horizontal) {
    // Section axes with distance and elevation scales.
    sec.Line(sec.minP, sec.minQ, sec.maxP - m, sec.minQ);
    sec.Line(sec.minP, sec.minQ, sec.minP, sec.maxQ);
    sgt.Push_ENV();
    const double s = sec.minP + m;
    for (double p = s; p < sec.maxP - m; p += kGridStep) {
      std::snprintf(text, sizeof text, "%.0f", p - s + 0.0);
      sgt.SetCurColor(kTextColor);
      sec.Text(p, sec.minQ - 3, text);
      sgt.SetCurColor(kGrey);
      sec.Line(p, sec.minQ, p, sec.minQ + 1.5);
    }
    sgt.SetCurColor(kGrey);
    sec.Line(sec.maxP - m, sec.minQ, sec.maxP - m, sec.minQ + 1.5);
    const double firstQ = std::ceil(sec.minQ / kGridStep) * kGridStep;
    for (double q = firstQ; q < sec.maxQ; q += kGridStep) {
      std::snprintf(text, sizeof text, "%.0f", (vertical ? q : q - firstQ) + 0.0);
      sgt.SetCurColor(kTextColor);
      sec.Text(sec.minP - 3, q, text);
      sgt.SetCurColor(kGrey);
      sec.Line(sec.minP, q, sec.minP + 1.5, q);
    }
    sgt.Pop_ENV();
  } else if (geo) {
    // Boreholes inside the section.
    for (const CKvGeoZuanKong* zk : geo->m_vecZuanKong) {
      if (zk == nullptr) continue;
      if (zk->m_dX < sec.minP + m || zk->m_dX > sec.maxP - m || zk->m_dY < sec.minQ + m || zk->m_dY > sec.maxQ - m)
        continue;
      sgt.Draw_Circle(static_cast<float>(zk->m_dX), static_cast<float>(zk->m_dY), 0.75f, 1);
      sec.Text(zk->m_dX + 1.5, zk->m_dY + 1.5, zk->m_strName);
    }
  }

  Show_DXF(&sgt, 0, 0);
}
