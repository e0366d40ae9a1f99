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

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/solid_edges.h"
#include "platform/core/ui_provider.h"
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

/// The signed volume enclosed by the solid's triangles, by the divergence theorem (positive for outward faces).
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

/// Per stratum index: the summed signed volume of the model's stratum solids.
inline std::map<int, double> VolumesByStratum(CStratomillData& model) {
  std::map<int, double> out;
  for (const CGjDiCeng3D* s : Solids(model)) out[s->m_nDiCengIndex] += Volume(*s);
  return out;
}

/// Closed and outward: every edge between the solid's points is used by exactly two faces, once in each
/// direction, and the enclosed volume is positive.
/// \return a description of the first fault, empty when there is none
inline std::string ClosedOutwardFault(const CGjDiCeng3D& solid) {
  std::map<std::pair<const void*, const void*>, int> edges;
  for (const CGjTri3D* t : solid.m_vecTri)
    for (int k = 0; k < 3; ++k) ++edges[{t->m_pPt[k], t->m_pPt[(k + 1) % 3]}];
  for (const auto& e : edges) {
    const auto back = edges.find({e.first.second, e.first.first});
    if (e.second != 1 || back == edges.end() || back->second != 1) {
      const CGjPoint3D* a = static_cast<const CGjPoint3D*>(e.first.first);
      const CGjPoint3D* b = static_cast<const CGjPoint3D*>(e.first.second);
      return "edge (" + std::to_string(a->GetX()) + " " + std::to_string(a->GetY()) + " " + std::to_string(a->GetZ()) +
             ")-(" + std::to_string(b->GetX()) + " " + std::to_string(b->GetY()) + " " + std::to_string(b->GetZ()) +
             ") used " + std::to_string(e.second) + " times, its reverse " +
             std::to_string(back == edges.end() ? 0 : back->second);
    }
  }
  if (solid.m_vecTri.empty()) return "no faces";
  if (Volume(solid) <= 0.0) return "not outward (volume " + std::to_string(Volume(solid)) + ")";
  return "";
}

/// Closed where a solid may touch itself: every edge used as often in one direction as in the other, and
/// where more than two faces meet at an edge (a stratum present in two opposite sectors round a borehole
/// touches itself along its column) no two of them leave the edge in one direction, so no face lies on
/// another. \return a description of the first fault, empty when there is none
inline std::string TouchingClosedFault(const CGjDiCeng3D& solid) {
  if (solid.m_vecTri.empty()) return "no faces";
  switch (solidedges::JoinOf(solid)) {
    case solidedges::kOpen: return "an edge not matched by as many edges the other way";
    case solidedges::kOverlapping: return "faces lying on one another at an edge";
    default: return "";
  }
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

/// A project whose model building is open to the suites.
class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
};

/// Survey coordinates to model coordinates the way the main program's import does it: the plan origin is
/// the centre of the site outline's plan box (of the boreholes' when there is no outline), and boreholes,
/// samples and the outline move by it.
inline void ReduceToModel(CKvGeoInfoBase& p) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  auto widen = [&](double x, double y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  };
  for (int i = 0; i < p.m_cOutline.GetVertexCount(); ++i) widen(p.m_cOutline.GetVertex(i).x, p.m_cOutline.GetVertex(i).y);
  if (p.m_cOutline.GetVertexCount() == 0)
    for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) widen(zk->m_dX, zk->m_dY);
  if (x0 > x1) return;
  p.m_dX0 = (x0 + x1) / 2.0;
  p.m_dY0 = (y0 + y1) / 2.0;
  for (CKvGeoZuanKong* zk : p.m_vecZuanKong) zk->m_dX -= p.m_dX0, zk->m_dY -= p.m_dY0;
  for (CKvGeoDiCengQuYang* q : p.m_vecQuYang) q->m_dX -= p.m_dX0, q->m_dY -= p.m_dY0;
  for (int i = 0; i < p.m_cOutline.GetVertexCount(); ++i) {
    p.m_cOutline.GetVertex(i).x -= p.m_dX0;
    p.m_cOutline.GetVertex(i).y -= p.m_dY0;
  }
}

/// What a road run leaves for a second run to compare with.
struct RoadResult {
  std::string straight;      ///< the straight-prism model's text file
  std::string interpolated;  ///< the interpolated model's text file
  int failedBooleans[2] = {0, 0};  ///< stratum booleans that failed, straight and interpolated
};

/// The road from a project in model coordinates: completion, linking, prisms, stratum bodies by straight
/// prisms and again by interpolated surfaces, each into a new model, with the checks every stage must pass.
/// Runs without a window; no message box may appear. Failed stratum booleans are counted for the caller.
inline RoadResult RunRoad(Project& p, platform::CScriptedUi& ui) {
  RoadResult result;
  p.ExtendZks(nullptr);
  EXPECT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
  EXPECT_EQ(p.m_bLinked, 1);
  EXPECT_FALSE(p.m_vecTriZK.empty());
  std::vector<int> hasPrisms;
  for (const CKvGeoDiCeng* s : p.m_vecDiCeng) hasPrisms.push_back(s->m_vecPrism.empty() ? 0 : 1);

  for (int surface : {0, 1}) {
    SCOPED_TRACE(surface == 0 ? "straight prisms" : "interpolated surfaces");
    CStratomillData model;
    EXPECT_EQ(p.Form3DModel(&model, surface, 1, p.m_nChaZhiDensity, nullptr), 1);
    EXPECT_EQ(p.m_nFailedSurfaces, 0);
    result.failedBooleans[surface] = p.m_nFailedBooleans;
    const std::vector<CGjDiCeng3D*> solids = Solids(model);
    std::vector<int> hasSolid(p.m_vecDiCeng.size(), 0);
    for (const CGjDiCeng3D* s : solids) {
      EXPECT_EQ(ClosedOutwardFault(*s), "") << "stratum " << s->m_nDiCengIndex;
      EXPECT_GE(s->m_nDiCengIndex, 0);
      if (s->m_nDiCengIndex >= 0 && s->m_nDiCengIndex < static_cast<int>(hasSolid.size()))
        hasSolid[static_cast<size_t>(s->m_nDiCengIndex)] = 1;
    }
    for (size_t i = 0; i < hasPrisms.size(); ++i)
      if (hasPrisms[i] != 0) {
        EXPECT_EQ(hasSolid[i], 1) << "stratum " << i << " has prisms but no solid";
      }

    if (surface == 0) {
      // The column at each linking triangle's centroid (nudged off the prisms' shared edges): intervals
      // that neither overlap nor leave gaps, from the ground down to the deepest layer there.
      for (size_t t = 0; t < p.m_vecTriZK.size(); ++t) {
        const CKvGeoZuanKong* zk[3];
        double x = 0.0, y = 0.0, ground = 0.0, deepest = 0.0;
        for (int k = 0; k < 3; ++k) {
          zk[k] = p.m_vecZuanKong[static_cast<size_t>(p.m_vecTriZK[t]->nZK[k])];
          x += zk[k]->m_dX / 3.0;
          y += zk[k]->m_dY / 3.0;
          ground += zk[k]->m_vecDC.front()->m_dTop / 3.0;
          deepest += zk[k]->m_vecDC.back()->m_dBottom / 3.0;
        }
        x += 1.23e-6;
        y += 2.71e-6;
        const std::vector<Interval> column = Crossings(solids, x, y);
        SCOPED_TRACE("triangle " + std::to_string(t));
        EXPECT_FALSE(column.empty());
        if (column.empty()) continue;
        EXPECT_NEAR(column.front().top, ground, 1e-3);
        EXPECT_NEAR(column.back().bottom, deepest, 1e-3);
        for (size_t k = 0; k + 1 < column.size(); ++k)
          EXPECT_NEAR(column[k].bottom, column[k + 1].top, 1e-3)
              << "strata " << column[k].stratum << " and " << column[k + 1].stratum;
      }
    }
    (surface == 0 ? result.straight : result.interpolated) = geotest::WriteText([&](FILE* f) { model.SaveData(f); });
  }
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  return result;
}

}  // namespace roadtest
