#pragma once
// A linked project on a grid of boreholes 10 m apart with five gently waving strata, as a model file
// holds it: every borehole has the five layers, every grid cell two linking triangles, every triangle a
// prism in each stratum (with its pair), every side of a triangle a linking edge. A grid of c x r cells
// holds 2 c r triangles and 10 c r prisms.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "stratomill/app_geo_info.h"

namespace bench {

constexpr int kGridStrata = 5;

inline std::unique_ptr<CAppGeoInfo> MakeLinkedGridProject(int columns, int rows) {
  auto p = std::make_unique<CAppGeoInfo>();
  p->m_strSource = "/data/survey.sqlite";
  p->m_nGCSY = 1;
  p->m_strGCMC = "基准工程";
  p->m_dX0 = 500000.0;
  p->m_dY0 = 3500000.0;
  for (int s = 0; s < kGridStrata; ++s) {
    CKvGeoDiCeng* stratum = new CKvGeoDiCeng;
    stratum->m_nZCBH = s + 1;
    stratum->m_strName.Format("地层%d", s + 1);
    p->m_vecDiCeng.push_back(stratum);
    p->m_cDCMap.SetAt(stratum->m_nZCBH, stratum->m_nYCBH, stratum->m_nCYCBH);
  }
  const int nx = columns + 1, ny = rows + 1;
  auto level = [](int s, double x, double y) { return 20.0 - 4.0 * s + 0.5 * std::sin(0.01 * x + 0.02 * y); };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      CKvGeoZuanKong* zk = new CKvGeoZuanKong;
      zk->m_strName.Format("ZK%d", j * nx + i + 1);
      zk->m_dX = 10.0 * i;
      zk->m_dY = 10.0 * j;
      zk->m_dLevel = level(0, zk->m_dX, zk->m_dY);
      for (int s = 0; s < kGridStrata; ++s) {
        CKvGeoZuanKongDC* layer = new CKvGeoZuanKongDC;
        layer->m_nDiCengIndex = s;
        layer->m_dTop = level(s, zk->m_dX, zk->m_dY);
        layer->m_dBottom = level(s + 1, zk->m_dX, zk->m_dY);
        zk->m_vecDC.push_back(layer);
      }
      p->m_vecZuanKong.push_back(zk);
    }
  }
  p->m_nZKCount = static_cast<int>(p->m_vecZuanKong.size());
  for (double x : {0.0, 10.0 * columns})
    for (double y : {0.0, 10.0 * rows}) p->m_cOutline.AddVertex(CGeoVertex(x, y, 20.0));

  std::map<std::pair<int, int>, tagGeoEdgeZK*> edges;
  auto addTriangle = [&](int a, int b, int c) {
    const int t = static_cast<int>(p->m_vecTriZK.size());
    tagGeoTriZK* tri = new tagGeoTriZK(a, b, c);
    const int corners[3] = {a, b, c};
    for (int s = 0; s < kGridStrata; ++s) {
      CKvGeoPrism* prism = new CKvGeoPrism;
      prism->m_nDiCengIndex = s;
      for (int k = 0; k < 3; ++k) {
        const CKvGeoZuanKong* zk = p->m_vecZuanKong[static_cast<size_t>(corners[k])];
        prism->m_dCorner[k][CKvGeoPrism::CORNER_X] = zk->m_dX;
        prism->m_dCorner[k][CKvGeoPrism::CORNER_Y] = zk->m_dY;
        prism->m_dCorner[k][CKvGeoPrism::CORNER_TOP] = zk->m_vecDC[static_cast<size_t>(s)]->m_dTop;
        prism->m_dCorner[k][CKvGeoPrism::CORNER_BOTTOM] = zk->m_vecDC[static_cast<size_t>(s)]->m_dBottom;
      }
      CKvGeoDiCeng* stratum = p->m_vecDiCeng[static_cast<size_t>(s)];
      stratum->AddPrism(prism, a, b, c);
      tri->vecPrism.emplace_back(s, static_cast<int>(stratum->m_vecPrism.size()) - 1);
    }
    p->m_vecTriZK.push_back(tri);
    for (int k = 0; k < 3; ++k) {
      const int u = corners[k], v = corners[(k + 1) % 3];
      tagGeoEdgeZK*& e = edges[{std::min(u, v), std::max(u, v)}];
      if (e == nullptr) {
        e = new tagGeoEdgeZK(u, v);
        p->m_vecEdgeZK.push_back(e);
      }
      e->vecTri.push_back(t);
    }
  };
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const int a = j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
      addTriangle(a, b, c);
      addTriangle(a, c, d);
    }
  }
  p->m_bLinked = 1;
  return p;
}

}  // namespace bench
