#pragma once
// A few boreholes of a larger site written out by hand: the project, its strata table and its boreholes,
// for suites that link and build such a reduced site the way the program does.

#include <initializer_list>
#include <utility>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/tests/geo_fixtures.h"

namespace reducedsite {

class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
};

/// The strata table: (main, sub) numbers by stratum index.
inline void AddStrata(Project& p, std::initializer_list<std::pair<int, int>> numbers) {
  for (const auto& n : numbers) p.m_vecDiCeng.push_back(geotest::Stratum(n.first, n.second, 0));
}

/// A borehole at (x, y) with its collar and its layers top-down as (stratum, bottom level), drilled to the
/// last layer's bottom.
inline void AddBorehole(Project& p, const char* name, double x, double y, double collar,
                        std::initializer_list<std::pair<int, double>> layers) {
  CKvGeoZuanKong* zk = geotest::Borehole(name, x, y, collar, layers);
  zk->m_dDepth = collar - zk->m_vecDC.back()->m_dBottom;
  p.m_vecZuanKong.push_back(zk);
}

}  // namespace reducedsite
