// Interpolated stratum surfaces on whole sites: a real site's survey database imported, linked without
// review and built, and generated layered sites over many seeds. The checks compute on their own: the
// directed edges of every body, vertical lines through the bodies, and the boreholes' own logs.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "storekit/ado_database.h"

#ifndef SITE_REPROS_DIR
#error "SITE_REPROS_DIR names the folder of the site repros"
#endif

namespace {

/// A project whose stratum bodies the suite builds one by one.
class SiteProject : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
  using CKvGeoInfoBase::UnionInSubPrisms;
  using CKvGeoInfoBase::UnionPrisms;
  using CKvGeoInfoBase::UnionSubPrisms;
};

// ---- independent checks on body triangles ---------------------------------------------------------------

using Place = std::array<long long, 3>;
Place PlaceOf(double x, double y, double z) {
  return {std::llround(x * 1e5), std::llround(y * 1e5), std::llround(z * 1e5)};
}

/// The first directed edge between two places (0.01 mm) not matched by as many edges the other way, as
/// text; empty when the body is closed.
std::string OpenEdge(const std::vector<tagGeoTri*>& body) {
  std::map<std::pair<Place, Place>, int> edges;
  for (const tagGeoTri* t : body) {
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const Place a = PlaceOf(t->x[i], t->y[i], t->z[i]), b = PlaceOf(t->x[j], t->y[j], t->z[j]);
      if (a != b) ++edges[{a, b}];
    }
  }
  for (const auto& e : edges) {
    const auto back = edges.find({e.first.second, e.first.first});
    if (back == edges.end() || back->second != e.second) {
      std::ostringstream text;
      text << "edge (" << e.first.first[0] * 1e-5 << " " << e.first.first[1] * 1e-5 << " " << e.first.first[2] * 1e-5
           << ") -> (" << e.first.second[0] * 1e-5 << " " << e.first.second[1] * 1e-5 << " "
           << e.first.second[2] * 1e-5 << ") used " << e.second << " times, back " << (back == edges.end() ? 0 : back->second);
      return text.str();
    }
  }
  return "";
}

/// The intervals (bottom, top) a vertical line at (x, y) spends inside the body: its crossings with the
/// faces that are not vertical, from the top down, taken in pairs. Crossings at one height count once.
std::vector<std::pair<double, double>> Column(const std::vector<tagGeoTri*>& body, double x, double y) {
  std::vector<double> zs;
  for (const tagGeoTri* t : body) {
    const double d = (t->x[1] - t->x[0]) * (t->y[2] - t->y[0]) - (t->x[2] - t->x[0]) * (t->y[1] - t->y[0]);
    if (std::fabs(d) < 1e-12) continue;
    double w[3];
    for (int k = 0; k < 3; ++k) {
      const int b = (k + 1) % 3, c = (k + 2) % 3;
      w[k] = ((t->x[b] - x) * (t->y[c] - y) - (t->x[c] - x) * (t->y[b] - y)) / d;
    }
    if (w[0] < 0.0 || w[1] < 0.0 || w[2] < 0.0) continue;
    zs.push_back(w[0] * t->z[0] + w[1] * t->z[1] + w[2] * t->z[2]);
  }
  std::sort(zs.begin(), zs.end(), [](double a, double b) { return a > b; });
  zs.erase(std::unique(zs.begin(), zs.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }), zs.end());
  std::vector<std::pair<double, double>> out;
  for (size_t k = 0; k + 1 < zs.size(); k += 2) out.emplace_back(zs[k + 1], zs[k]);
  if (zs.size() % 2 != 0) out.emplace_back(zs.back(), zs.back());
  return out;
}

/// The logged layers of one stratum in a borehole, consecutive rows joined: (bottom, top) from the top down.
std::vector<std::pair<double, double>> LoggedLayers(const CKvGeoZuanKong& zk, int stratum) {
  std::vector<std::pair<double, double>> out;
  for (const CKvGeoZuanKongDC* dc : zk.m_vecDC) {
    if (dc->m_nDiCengIndex != stratum || dc->m_dTop - dc->m_dBottom <= 1e-6) continue;
    if (!out.empty() && std::fabs(out.back().first - dc->m_dTop) < 1e-9) out.back().first = dc->m_dBottom;
    else out.emplace_back(dc->m_dBottom, dc->m_dTop);
  }
  return out;
}

/// Whether the body meets every logged layer of the stratum at the borehole within `tolerance`: the line a
/// hair beside the borehole (tried on four sides, since a borehole on the body's edge has the body on one
/// side only) holds an interval with that top and bottom for each layer.
bool MeetsLog(const std::vector<tagGeoTri*>& body, const CKvGeoZuanKong& zk, int stratum, double tolerance) {
  const std::vector<std::pair<double, double>> logged = LoggedLayers(zk, stratum);
  if (logged.empty()) return true;
  const double offsets[4][2] = {{1, 0.37}, {-0.41, 1}, {-1, -0.29}, {0.33, -1}};
  for (const auto& o : offsets) {
    const std::vector<std::pair<double, double>> column = Column(body, zk.m_dX + 1e-5 * o[0], zk.m_dY + 1e-5 * o[1]);
    bool all = true;
    for (const auto& layer : logged) {
      all = all && std::any_of(column.begin(), column.end(), [&](const std::pair<double, double>& c) {
              return std::fabs(c.first - layer.first) <= tolerance && std::fabs(c.second - layer.second) <= tolerance;
            });
    }
    if (all) return true;
  }
  return false;
}

void ClearBodies(CKvGeoDiCeng& d) {
  for (std::vector<tagGeoTri*>* list : {&d.m_vecDCBody, &d.m_vecSubDCBody, &d.m_vecInSubDCBody}) {
    for (tagGeoTri* t : *list) delete t;
    list->clear();
  }
}

/// The texts the user was shown (boxes, messages, error reports), one a line.
std::string Shown(const platform::CScriptedUi& ui) {
  std::string out;
  for (const auto& b : ui.Boxes()) out += std::string("box: ") + b.text.Str() + "\n";
  for (const auto& m : ui.Messages()) out += std::string("message: ") + m.Str() + "\n";
  for (const auto& e : ui.Errors()) out += "error " + std::to_string(e.code) + ": " + e.text.Str() + "\n";
  return out;
}

// ---- the site repros ------------------------------------------------------------------------------------

/// The repro's SQL text loaded into a new SQLite file in a temporary folder; the folder goes with the object.
class ReproFile {
 public:
  explicit ReproFile(const char* name) {
    std::ifstream in(std::string(SITE_REPROS_DIR) + "/" + name + ".sql", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    m_folder = std::filesystem::temp_directory_path() / ("surfaces-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(m_folder);
    m_path = (m_folder / "survey.sqlite").string();
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }
  ~ReproFile() {
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::filesystem::path m_folder;
  std::string m_path;
};

/// Imports project 1 of a schema-0 survey database and reduces it to model coordinates.
void Import(SiteProject& p, const std::string& path) {
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, path.c_str(), 0, "")) << db.GetLastErrorString();
  p.m_nGCSY = 1;
  ASSERT_EQ(LoadDiKanFromSurveydesk(db, 1, p.m_vecDiCeng, p.m_vecZuanKong, p.m_vecQuYang, p.m_cOutline, nullptr, 1,
                                    0.0, 0),
            1);
  ASSERT_FALSE(p.m_vecZuanKong.empty());
  roadtest::ReduceToModel(p);
}

}  // namespace

// A site whose groups had outer sides covered in part by a neighbour (linking put a pinch-out point on one
// side of a linking edge only): the outline crossed itself and the mesher refused it. Imported, linked
// without review and built with interpolated surfaces, it meshes without a word from the mesher, every
// stratum body closes, and each layer the straight prisms meet at a borehole the surfaces meet as well.
TEST(SurfaceSites, KaitakGroupsMeshAndClose) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  ReproFile repro("kaitak-meshfail");
  SiteProject p;
  Import(p, repro.Path());
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 0), 1);
  ui.ClearRecords();

  // Stratum by stratum, both roads: the bodies close, and the interpolated one meets the logs wherever the
  // straight one does.
  int layersMet = 0;
  for (size_t i = 0; i < p.m_vecDiCeng.size(); ++i) {
    CKvGeoDiCeng& d = *p.m_vecDiCeng[i];
    SCOPED_TRACE("stratum " + std::to_string(i));
    std::vector<tagGeoTri*> straight;
    p.UnionPrisms(&d, 0, p.m_nChaZhiDensity);
    straight.swap(d.m_vecDCBody);
    p.UnionPrisms(&d, 1, p.m_nChaZhiDensity);
    p.UnionSubPrisms(&d, 1, p.m_nChaZhiDensity);
    p.UnionInSubPrisms(&d, 1, p.m_nChaZhiDensity);
    EXPECT_EQ(OpenEdge(d.m_vecDCBody), "");
    EXPECT_EQ(OpenEdge(d.m_vecSubDCBody), "");
    EXPECT_EQ(OpenEdge(d.m_vecInSubDCBody), "");
    for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
      if (!MeetsLog(straight, *zk, static_cast<int>(i), 1e-3)) continue;
      EXPECT_TRUE(MeetsLog(d.m_vecDCBody, *zk, static_cast<int>(i), 1e-3)) << zk->m_strName.Str();
      ++layersMet;
    }
    for (tagGeoTri* t : straight) delete t;
    ClearBodies(d);
  }
  EXPECT_GT(layersMet, 5);
  EXPECT_EQ(p.m_nFailedSurfaces, 0);
  EXPECT_EQ(Shown(ui), "");

  // The whole build: every group meshed without a mesher message, a solid for every stratum with prisms. (The
  // stratum booleans that still fail on this site are told in their own closing message.)
  CStratomillData model;
  EXPECT_EQ(p.Form3DModel(&model, 1, 1, p.m_nChaZhiDensity, nullptr), 1);
  EXPECT_EQ(p.m_nFailedSurfaces, 0);
  const std::string shown = Shown(ui);
  for (const char* mesher : {"剖分失败", "m_fAreaConstraint", "相交"}) EXPECT_EQ(shown.find(mesher), std::string::npos) << shown;
  EXPECT_FALSE(roadtest::Solids(model).empty());
  platform::SetUiProvider(nullptr);
}

// ---- generated sites -----------------------------------------------------------------------------------

namespace {

/// A layered site of `count` boreholes over a 300 m square: four strata under a wavy ground, the second
/// pinching out across the site (absent where its thickness function is not positive).
void FillGeneratedSite(SiteProject& p, std::mt19937& random, int count) {
  p.m_vecDiCeng = {geotest::Stratum(1, 0, 0), geotest::Stratum(2, 0, 0), geotest::Stratum(3, 0, 0),
                   geotest::Stratum(4, 0, 0)};
  std::uniform_real_distribution<double> coordinate(0.0, 300.0), phase(0.0, 6.0);
  const double a = phase(random), b = phase(random), c = phase(random);
  const auto ground = [&](double x, double y) { return 30.0 + 2.0 * std::sin(x / 60.0 + a) + 1.5 * std::cos(y / 45.0 + b); };
  const auto first = [&](double x, double y) { return 2.0 + 1.0 * std::sin((x + y) / 70.0 + c); };
  const auto second = [&](double x, double y) { return 4.0 * std::sin(x / 90.0 + b) - 1.0 + 0.01 * y; };
  const auto third = [&](double x, double y) { return 6.0 + 2.0 * std::cos((x - y) / 80.0 + a); };
  std::vector<std::pair<double, double>> places;
  while (static_cast<int>(places.size()) < count) {
    const double x = coordinate(random), y = coordinate(random);
    if (std::all_of(places.begin(), places.end(), [&](const std::pair<double, double>& q) {
          return std::hypot(q.first - x, q.second - y) > 25.0;
        }))
      places.emplace_back(x, y);
  }
  for (size_t k = 0; k < places.size(); ++k) {
    const double x = places[k].first, y = places[k].second;
    const double collar = ground(x, y);
    const double thickness[4] = {first(x, y), std::max(0.0, second(x, y)), third(x, y), 12.0};
    CKvGeoZuanKong* zk = geotest::Borehole(("G" + std::to_string(k)).c_str(), x, y, collar, {});
    double top = collar;
    for (int s = 0; s < 4; ++s) {
      const double t = std::round(thickness[s] * 100.0) / 100.0;  // logged to the centimetre
      if (t < 0.05) continue;
      CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = s;
      dc->m_dTop = top;
      dc->m_dBottom = top - t;
      top -= t;
      zk->m_vecDC.push_back(dc);
    }
    p.m_vecZuanKong.push_back(zk);
  }
}

}  // namespace

// Generated sites over many seeds and every interpolation method: linked without review and built with
// interpolated surfaces, every group meshes without a message, every body closes, and every stratum's body
// meets each of its logged layers at each borehole (the surfaces pass through the logged boundaries).
TEST(SurfaceSites, GeneratedSitesMeshCloseAndMeetTheLogs) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    SiteProject p;
    FillGeneratedSite(p, random, 9 + static_cast<int>(seed % 6));
    p.m_nChaZhiMethod = static_cast<int>(seed % 3);
    ui.ClearRecords();
    ASSERT_EQ(p.FormPrismLianCeng(nullptr, 0), 1);
    int layersMet = 0;
    for (size_t i = 0; i < p.m_vecDiCeng.size(); ++i) {
      CKvGeoDiCeng& d = *p.m_vecDiCeng[i];
      SCOPED_TRACE("stratum " + std::to_string(i));
      std::vector<tagGeoTri*> straight;
      p.UnionPrisms(&d, 0, p.m_nChaZhiDensity);
      straight.swap(d.m_vecDCBody);
      p.UnionPrisms(&d, 1, p.m_nChaZhiDensity);
      EXPECT_EQ(OpenEdge(d.m_vecDCBody), "");
      for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
        // Linking may leave out a borehole (a triangle too thin to link): then neither road reaches it.
        if (!MeetsLog(straight, *zk, static_cast<int>(i), 1e-3)) continue;
        EXPECT_TRUE(MeetsLog(d.m_vecDCBody, *zk, static_cast<int>(i), 1e-3)) << zk->m_strName.Str();
        ++layersMet;
      }
      for (tagGeoTri* t : straight) delete t;
      ClearBodies(d);
    }
    EXPECT_GT(layersMet, 3 * static_cast<int>(p.m_vecZuanKong.size()));
    EXPECT_EQ(p.m_nFailedSurfaces, 0);
    EXPECT_EQ(Shown(ui), "");
  }
  platform::SetUiProvider(nullptr);
}

// The other site repros, built with interpolated surfaces: every group meshes without a word from the
// mesher and every stratum body closes. (kaitak-overlap: the front end once kept an outline point off the
// boundary, and walls followed the point; weka-crossing: a stratum thinner than the wall tolerance along
// its edge.)
TEST(SurfaceSites, EveryReproMeshesAndCloses) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  // (kaitak-open is left out: its walls along one borehole column do not close on the straight road
  // either, where the union resolves the walls.)
  for (const char* name : {"kaitak-overlap", "weka-crossing", "weka-spike"}) {
    SCOPED_TRACE(name);
    ReproFile repro(name);
    SiteProject p;
    Import(p, repro.Path());
    if (::testing::Test::HasFatalFailure()) break;
    ASSERT_EQ(p.FormPrismLianCeng(nullptr, 0), 1);
    ui.ClearRecords();
    for (size_t i = 0; i < p.m_vecDiCeng.size(); ++i) {
      CKvGeoDiCeng& d = *p.m_vecDiCeng[i];
      SCOPED_TRACE("stratum " + std::to_string(i));
      p.UnionPrisms(&d, 1, p.m_nChaZhiDensity);
      p.UnionSubPrisms(&d, 1, p.m_nChaZhiDensity);
      p.UnionInSubPrisms(&d, 1, p.m_nChaZhiDensity);
      EXPECT_EQ(OpenEdge(d.m_vecDCBody), "");
      EXPECT_EQ(OpenEdge(d.m_vecSubDCBody), "");
      EXPECT_EQ(OpenEdge(d.m_vecInSubDCBody), "");
      ClearBodies(d);
    }
    EXPECT_EQ(p.m_nFailedSurfaces, 0);
    EXPECT_EQ(Shown(ui), "");
  }
  platform::SetUiProvider(nullptr);
}
