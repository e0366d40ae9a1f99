#pragma once
// Helpers of the model-building suites: checks that hold for every stratum solid a build hands to the model
// (closed, outward, its volume) and the vertical crossings of the solids at a plan point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"

namespace roadtest {

/// The model's stratum solids in table order.
inline std::vector<CGjDiCeng3D*> Solids(CStratomillData& model) {
  model.FormGjAry(kTypeDiCeng3D);
  std::vector<CGjDiCeng3D*> out;
  for (int i = 0; i < model.m_aryGouJian[kTypeDiCeng3D].GetSize(); ++i)
    out.push_back(static_cast<CGjDiCeng3D*>(model.m_aryGouJian[kTypeDiCeng3D][i]));
  return out;
}

/// Six times the signed volume enclosed by the solid's triangles (positive for outward faces).
inline double Volume(const CGjDiCeng3D& solid) {
  double v = 0.0;
  for (const CGjTri3D* t : solid.m_vecTri) {
    const CGjPoint3D* a = t->m_pPt[0];
    const CGjPoint3D* b = t->m_pPt[1];
    const CGjPoint3D* c = t->m_pPt[2];
    v += a->GetX() * (b->GetY() * c->GetZ() - b->GetZ() * c->GetY()) -
         a->GetY() * (b->GetX() * c->GetZ() - b->GetZ() * c->GetX()) +
         a->GetZ() * (b->GetX() * c->GetY() - b->GetY() * c->GetX());
  }
  return v / 6.0;
}

/// Closed and outward: every directed edge is used once and its reverse once, and the volume is positive.
/// \return a description of the first fault, empty when there is none
inline std::string ClosedOutwardFault(const CGjDiCeng3D& solid) {
  std::map<std::pair<const void*, const void*>, int> edges;
  for (const CGjTri3D* t : solid.m_vecTri)
    for (int k = 0; k < 3; ++k) ++edges[{t->m_pPt[k], t->m_pPt[(k + 1) % 3]}];
  for (const auto& e : edges) {
    if (e.second != 1) return "a directed edge used " + std::to_string(e.second) + " times";
    const auto back = edges.find({e.first.second, e.first.first});
    if (back == edges.end() || back->second != 1) return "an edge without its reverse";
  }
  if (solid.m_vecTri.empty()) return "no faces";
  if (Volume(solid) <= 0.0) return "not outward (volume " + std::to_string(Volume(solid)) + ")";
  return "";
}

/// One layer interval of a vertical line: the solid's stratum index, bottom and top.
struct Interval {
  int stratum;
  double bottom, top;
};

/// The intervals the vertical line at (x, y) spends inside each solid: its crossings with the solid's faces
/// sorted from the top and taken in pairs. Crossings at one height (a line through a shared edge) count once.
inline std::vector<Interval> Crossings(const std::vector<CGjDiCeng3D*>& solids, double x, double y) {
  std::vector<Interval> out;
  for (const CGjDiCeng3D* s : solids) {
    std::vector<double> zs;
    for (const CGjTri3D* t : s->m_vecTri) {
      const CGjPoint3D* p[3] = {t->m_pPt[0], t->m_pPt[1], t->m_pPt[2]};
      const double d = (p[1]->GetX() - p[0]->GetX()) * (p[2]->GetY() - p[0]->GetY()) -
                       (p[2]->GetX() - p[0]->GetX()) * (p[1]->GetY() - p[0]->GetY());
      if (std::abs(d) < 1e-12) continue;  // a wall
      double w[3];
      for (int k = 0; k < 3; ++k) {
        const CGjPoint3D* b = p[(k + 1) % 3];
        const CGjPoint3D* c = p[(k + 2) % 3];
        w[k] = ((b->GetX() - x) * (c->GetY() - y) - (c->GetX() - x) * (b->GetY() - y)) / d;
      }
      if (w[0] < -1e-12 || w[1] < -1e-12 || w[2] < -1e-12) continue;
      zs.push_back(w[0] * p[0]->GetZ() + w[1] * p[1]->GetZ() + w[2] * p[2]->GetZ());
    }
    std::sort(zs.begin(), zs.end(), [](double a, double b) { return a > b; });
    zs.erase(std::unique(zs.begin(), zs.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }), zs.end());
    for (size_t k = 0; k + 1 < zs.size(); k += 2) out.push_back({s->m_nDiCengIndex, zs[k + 1], zs[k]});
    if (zs.size() % 2 != 0) out.push_back({s->m_nDiCengIndex, zs.back(), zs.back()});  // shows up as a fault
  }
  std::sort(out.begin(), out.end(), [](const Interval& a, const Interval& b) { return a.top > b.top; });
  return out;
}

}  // namespace roadtest
