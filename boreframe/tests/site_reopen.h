#pragma once
// A model built again after its project was saved and read (or rounded as the model file writes it),
// compared with the first build: the stratum volumes and the model checker's verdict of each build, and the
// rounding the model file applies to every real, done in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/record_text.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"

namespace sitereopen {

/// A built model as the suites compare it.
struct Built {
  std::map<int, double> volumes;  ///< per stratum index, the summed volume of its solids
  int failedBooleans = 0;
  int failedSurfaces = 0;
  std::string verdict;  ///< the checker's summary when it found a fault, else empty
  std::string boxes;    ///< the texts of the message boxes the build showed
};

/// The model's stratum volumes and the checker's verdict against `boreholes`; the failure counts and
/// message boxes are the caller's to fill.
inline Built Judge(CStratomillData& model, const std::vector<sitecheck::Borehole>& boreholes) {
  Built out;
  sitecheck::Model judged;
  judged.boreholes = boreholes;
  judged.solids = sitecheck::SolidsOf(model);
  for (const sitecheck::Solid& s : judged.solids) out.volumes[s.stratum] += sitecheck::SolidVolume(s);
  const sitecheck::Verdict v = sitecheck::Check(judged);
  if (!v.Ok()) out.verdict = v.Summary();
  return out;
}

/// `value` as the model file writes it and reads it back.
inline double AsWritten(double value) { return std::strtod(boreframe::CRecordNumber(value).Text(), nullptr); }

/// Rounds, in memory, every borehole's position, levels and layers as the model file writes them.
inline void RoundBoreholes(CKvGeoInfoBase& p) {
  for (CKvGeoZuanKong* zk : p.m_vecZuanKong) {
    zk->m_dX = AsWritten(zk->m_dX), zk->m_dY = AsWritten(zk->m_dY), zk->m_dLevel = AsWritten(zk->m_dLevel);
    zk->m_dDepth = AsWritten(zk->m_dDepth);
    for (CKvGeoZuanKongDC* dc : zk->m_vecDC) dc->m_dTop = AsWritten(dc->m_dTop), dc->m_dBottom = AsWritten(dc->m_dBottom);
  }
}

/// Rounds, in memory, every prism corner and value and every borehole value as the model file writes them.
inline void RoundAsWritten(CKvGeoInfoBase& p) {
  for (CKvGeoDiCeng* s : p.m_vecDiCeng)
    for (std::vector<CKvGeoPrism*>* list : {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism})
      for (CKvGeoPrism* prism : *list) {
        for (auto& corner : prism->m_dCorner)
          for (double& c : corner) c = AsWritten(c);
        for (double& v : prism->m_dValue) v = AsWritten(v);
      }
  RoundBoreholes(p);
}

/// The second build is the first one's model.
inline void ExpectSameModel(const Built& first, const Built& again) {
  EXPECT_EQ(again.failedBooleans, 0);
  EXPECT_EQ(again.failedSurfaces, 0);
  EXPECT_EQ(again.boxes, "");
  EXPECT_EQ(again.verdict, "");
  std::string strata, changed;
  for (const auto& v : first.volumes) strata += " " + std::to_string(v.first);
  std::string strataAgain;
  for (const auto& v : again.volumes) strataAgain += " " + std::to_string(v.first);
  EXPECT_EQ(strataAgain, strata) << "the strata with solids";
  for (const auto& v : first.volumes) {
    const auto it = again.volumes.find(v.first);
    if (it == again.volumes.end()) continue;
    const double share = std::fabs(it->second - v.second) / std::max(std::fabs(v.second), 1e-9);
    if (share > 1e-6) {
      char text[160];
      std::snprintf(text, sizeof text, " %d: %.3f -> %.3f m3 (%.2e);", v.first, v.second, it->second, share);
      changed += text;
    }
  }
  EXPECT_EQ(changed, "") << "strata whose volume changed";
}

}  // namespace sitereopen
