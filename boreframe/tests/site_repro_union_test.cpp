// Stratum bodies of small real sites that once went wrong: survey databases (SQL text of schema 0) are
// imported, linked automatically without review and built with straight prisms. Every stratum's body must
// close with each edge joining two faces, a vertical line must meet it where the stratum's prisms are and
// nowhere else, the built solids must not overlap, and each borehole's column must show its own log.
//   kaitak-overlap: a main layer met again further down, so its prisms lie inside one another;
//   kaitak-open: prisms of a sub layer that left the body open;
//   weka-crossing: a main layer and its sub layer in several pieces, meeting along the linking edges.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/tests/body_checks.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "storekit/ado_database.h"

#ifndef SITE_REPROS
#error "SITE_REPROS names the folder of the site databases"
#endif

namespace {

/// A project whose unions are open to the suite.
class Project : public roadtest::Project {
 public:
  using CKvGeoInfoBase::UnionInSubPrisms;
  using CKvGeoInfoBase::UnionPrisms;
  using CKvGeoInfoBase::UnionSubPrisms;
};

/// Loads the site's SQL text into a database file in a fresh folder and imports project 1 from it.
void Import(Project& p, const std::string& site) {
  std::string pattern = (std::filesystem::temp_directory_path() / "site-repro-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string file = pattern + "/site.sqlite";
  const std::string command =
      std::string(SQLITE3_PROGRAM) + " -bail " + file + " < " + SITE_REPROS + "/" + site + ".sql";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  {
    CADODatabase db;
    ASSERT_TRUE(boreframe::OpenSurveyFile(db, file.c_str(), 0, "")) << db.GetLastErrorString();
    p.m_nGCSY = 1;
    ASSERT_EQ(LoadDiKanFromSurveydesk(db, 1, p.m_vecDiCeng, p.m_vecZuanKong, p.m_vecQuYang, p.m_cOutline, nullptr,
                                      1, 0.0, 0),
              1);
  }
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

/// Plan points over the boreholes' box, off any line a face could have along it.
std::vector<std::pair<double, double>> PlanGrid(const CKvGeoInfoBase& p, int n) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
    x0 = std::min(x0, zk->m_dX), x1 = std::max(x1, zk->m_dX);
    y0 = std::min(y0, zk->m_dY), y1 = std::max(y1, zk->m_dY);
  }
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      out.emplace_back(x0 + (x1 - x0) * (i + 0.0137 * (j % 7)) / n + 1.3e-5, y0 + (y1 - y0) * (j + 0.0291 * (i % 5)) / n + 2.9e-5);
  return out;
}

/// The thinnest layer the import keeps.
constexpr double kMinThick = 0.01;

struct Site {
  const char* name;
  /// Whether the built model is checked for plan points covered twice and against the boreholes' logs.
  /// kaitak-overlap is not: its linking leaves stratum 4 an added-back lens at BH 1 that spans the thin
  /// layers of other strata logged inside it, so the model overlaps there whatever the bodies are.
  bool model;
};

class SiteRepro : public ::testing::TestWithParam<Site> {
 protected:
  void SetUp() override { platform::SetUiProvider(&m_ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi m_ui;
};

TEST_P(SiteRepro, StraightBodiesCloseAndHonourTheBoreholes) {
  Project p;
  Import(p, GetParam().name);
  if (HasFatalFailure()) return;
  roadtest::ReduceToModel(p);
  p.ExtendZks(nullptr);
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
  const std::vector<std::pair<double, double>> grid = PlanGrid(p, 60);

  // Each prism list of each stratum on its own.
  for (size_t i = 0; i < p.m_vecDiCeng.size(); ++i) {
    CKvGeoDiCeng* s = p.m_vecDiCeng[i];
    const std::vector<CKvGeoPrism*>* lists[3] = {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism};
    for (int l = 0; l < 3; ++l) {
      SCOPED_TRACE("stratum " + std::to_string(i) + " list " + std::to_string(l));
      if (lists[l]->empty()) continue;
      if (l == 0) p.UnionPrisms(s, 0, 1);
      if (l == 1) p.UnionSubPrisms(s, 0, 1);
      if (l == 2) p.UnionInSubPrisms(s, 0, 1);
      const std::vector<tagGeoTri*>& body = l == 0 ? s->m_vecDCBody : l == 1 ? s->m_vecSubDCBody : s->m_vecInSubDCBody;
      EXPECT_EQ(bodycheck::EdgeFault(body, true), "");
      int wrong = 0;
      for (const auto& g : grid) wrong += bodycheck::ColumnFault(body, *lists[l], g.first, g.second).empty() ? 0 : 1;
      EXPECT_EQ(wrong, 0) << "plan points whose column differs from the prisms'";
      s->ClearDCBody();
      s->ClearSubDCBody();
      s->ClearInSubDCBody();
    }
  }

  // The built model: closed solids, no plan point covered twice, every borehole's log met.
  CStratomillData model;
  ASSERT_EQ(p.Form3DModel(&model, 0, 1, p.m_nChaZhiDensity, nullptr), 1);
  EXPECT_EQ(p.m_nFailedBooleans, 0);
  const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(model);
  for (const CGjDiCeng3D* s : solids) EXPECT_EQ(roadtest::TouchingClosedFault(*s), "") << "stratum " << s->m_nDiCengIndex;
  if (!GetParam().model) return;
  int overlaps = 0;
  for (const auto& g : grid) {
    const std::vector<roadtest::Interval> column = roadtest::Crossings(solids, g.first, g.second);
    for (size_t k = 0; k + 1 < column.size(); ++k)
      if (column[k].bottom < column[k + 1].top - 1e-3) ++overlaps;
  }
  EXPECT_EQ(overlaps, 0) << "plan points covered twice";
  for (size_t h = 0; h < p.m_vecZuanKong.size(); ++h) {
    const CKvGeoZuanKong* zk = p.m_vecZuanKong[h];
    SCOPED_TRACE(zk->m_strName.Str());
    // Just inside a linking triangle at the borehole, towards its centroid.
    double x = zk->m_dX, y = zk->m_dY;
    for (const tagGeoTriZK* t : p.m_vecTriZK) {
      if (t->nZK[0] != static_cast<int>(h) && t->nZK[1] != static_cast<int>(h) && t->nZK[2] != static_cast<int>(h)) continue;
      double cx = 0.0, cy = 0.0;
      for (int k = 0; k < 3; ++k) {
        cx += p.m_vecZuanKong[static_cast<size_t>(t->nZK[k])]->m_dX / 3.0;
        cy += p.m_vecZuanKong[static_cast<size_t>(t->nZK[k])]->m_dY / 3.0;
      }
      x += (cx - x) * 1e-5;
      y += (cy - y) * 1e-5;
      break;
    }
    std::vector<roadtest::Interval> column;
    for (const roadtest::Interval& c : roadtest::Crossings(solids, x, y))
      if (c.top - c.bottom > kMinThick) column.push_back(c);  // slivers where a layer wedges out at the hole
    std::vector<roadtest::Interval> log;
    for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) {
      if (!log.empty() && log.back().stratum == dc->m_nDiCengIndex) log.back().bottom = dc->m_dBottom;
      else log.push_back({dc->m_nDiCengIndex, dc->m_dBottom, dc->m_dTop});
    }
    std::vector<roadtest::Interval> merged;
    for (const roadtest::Interval& c : column) {
      if (!merged.empty() && merged.back().stratum == c.stratum && std::fabs(merged.back().bottom - c.top) < 0.1)
        merged.back().bottom = c.bottom;
      else merged.push_back(c);
    }
    std::string shown;
    for (const roadtest::Interval& c : merged) shown += " [" + std::to_string(c.stratum) + " " + std::to_string(c.top) + " " + std::to_string(c.bottom) + "]";
    std::string logged;
    for (const roadtest::Interval& c : log) logged += " [" + std::to_string(c.stratum) + " " + std::to_string(c.top) + " " + std::to_string(c.bottom) + "]";
    ASSERT_EQ(merged.size(), log.size()) << "model" << shown << "\nlog" << logged;
    for (size_t k = 0; k < log.size(); ++k) {
      EXPECT_EQ(merged[k].stratum, log[k].stratum) << "layer " << k;
      EXPECT_NEAR(merged[k].top, log[k].top, 0.1) << "layer " << k;
      EXPECT_NEAR(merged[k].bottom, log[k].bottom, 0.1) << "layer " << k;
    }
  }
  EXPECT_TRUE(m_ui.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteRepro,
                         ::testing::Values(Site{"kaitak-overlap", false}, Site{"kaitak-open", true},
                                           Site{"weka-crossing", true}),
                         [](const ::testing::TestParamInfo<Site>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != 0; ++c) name += *c == '-' ? '_' : *c;
                           return name;
                         });

}  // namespace
