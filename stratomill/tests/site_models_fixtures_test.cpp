// The survey databases of real sites whose models went wrong (testdata/site-repros), each taken through the
// program as a user takes it: the import of the survey database (schema 0, project 1), the automatic
// linking with the review of the triangles declined, and the model build with the default options
// (straight prisms), or with interpolated surfaces switched on in the model options dialog. The built model
// is judged by the model checker against the imported boreholes' logs, and the build must report no failed
// boolean or surface.

#include <string>

#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "stratomill/model_option_dialogs.h"
#include "stratomill/tests/app_road_fixture.h"

#ifndef SITE_REPROS_DIR
#error "SITE_REPROS_DIR names the folder of the loaded site databases in the build tree"
#endif

namespace {

class SiteRepro : public approad::AppRoad {
 protected:
  /// The database `name` imported, linked and built (surface 0 straight prisms, 1 interpolated surfaces),
  /// and the model judged.
  void BuildAndJudge(const std::string& name, int surface) {
    BuildAndJudgeDatabase(std::string(SITE_REPROS_DIR) + "/" + name + ".sqlite", name, surface);
  }
  /// The same for the database at `path`, copied into the test's folder.
  void BuildAndJudgeDatabase(const std::string& path, const std::string& name, int surface) {
    StartApp();
    ASSERT_FALSE(HasFatalFailure());
    const std::string file = name + ".sqlite";
    approad::fs::copy_file(path, folder / file);
    ImportSurvey(Gbk(file));
    ASSERT_NE(g_pGeoInfo, nullptr);
    ASSERT_FALSE(g_pGeoInfo->m_vecZuanKong.empty());
    ExpectOnlyTexts({"导入勘察数据", "工程选择"});
    ui.ClearRecords();
    if (surface != 0) {
      ui.QueueDialog([](platform::IModalDialog& run) {
        run.PressButton(IDC_MO_CHAZHI);
        run.PressButton(IDOK);
      });
      Command(ID_MODEL_OPTIONS);
      ASSERT_EQ(ui.PendingDialogs(), 0u);
      ASSERT_EQ(g_pGeoInfo->m_bChaZhi, 1);
      ui.ClearRecords();
    }
    sitecheck::Model judged;
    judged.boreholes = sitecheck::BoreholesOf(*g_pGeoInfo);
    LinkAndBuild(false);
    ASSERT_FALSE(HasFatalFailure());
    ExpectOnlyTexts({"是否人工干预三角形剖面组?"});
    EXPECT_EQ(g_pGeoInfo->m_nFailedBooleans, 0);
    EXPECT_EQ(g_pGeoInfo->m_nFailedSurfaces, 0);
    judged.solids = sitecheck::SolidsOf(*g_pGeoInfo->m_ModelTree.begin()->data->m_pData);
    EXPECT_FALSE(judged.solids.empty());
    const sitecheck::Verdict v = sitecheck::Check(judged);
    // The strata by their index, as the checker names them.
    std::string legend = "strata:";
    for (size_t i = 0; i < g_pGeoInfo->m_vecDiCeng.size(); ++i) {
      const CKvGeoDiCeng* s = g_pGeoInfo->m_vecDiCeng[i];
      legend += " " + std::to_string(i) + " = " + std::to_string(s->m_nZCBH) + "-" + std::to_string(s->m_nYCBH) + "-" +
                std::to_string(s->m_nCYCBH) + ";";
    }
    EXPECT_TRUE(v.Ok()) << name << (surface != 0 ? ", interpolated surfaces\n" : ", straight prisms\n") << legend << "\n"
                        << v.Summary();
  }
};

#ifdef EXAMPLE_SURVEY_DB
// The example survey project (42 boreholes), straight prisms: its solids touch themselves along borehole
// columns, which is no fault.
TEST_F(SiteRepro, ExampleSurveyStraight) { BuildAndJudgeDatabase(EXAMPLE_SURVEY_DB, "survey", 0); }
// The same with interpolated surfaces switched on.
TEST_F(SiteRepro, ExampleSurveyInterpolated) { BuildAndJudgeDatabase(EXAMPLE_SURVEY_DB, "survey", 1); }
#endif

// The seven databases, each with straight prisms and with interpolated surfaces.
// 1. Six boreholes along a site about 1,100 m long and 130 m wide: the difference that takes the sub strata
// out of the limestone once reported success with a result reaching 550 m below the site.
TEST_F(SiteRepro, WekaSpikeStraight) { BuildAndJudge("weka-spike", 0); }
TEST_F(SiteRepro, WekaSpikeInterpolated) { BuildAndJudge("weka-spike", 1); }
// 2. Three boreholes whose strata repeat down the holes: a piece of stratum 4 lies inside a piece of 5-2 that
// lies inside stratum 4, with lenses of 5-1, 5-2 and 6 inside it, and a lens of 5-2 inside a lens of 5-1
// inside that piece. Each piece owns its ground once.
TEST_F(SiteRepro, KaitakOverlapStraight) { BuildAndJudge("kaitak-overlap", 0); }
TEST_F(SiteRepro, KaitakOverlapInterpolated) { BuildAndJudge("kaitak-overlap", 1); }
// 3. Six boreholes whose weathered-granite grades repeat down the holes: lenses end on the linking sides at
// points and heights the neighbouring triangles' layers do not share.
TEST_F(SiteRepro, KaitakOpenStraight) { BuildAndJudge("kaitak-open", 0); }
TEST_F(SiteRepro, KaitakOpenInterpolated) { BuildAndJudge("kaitak-open", 1); }
// 4. Four boreholes along a site about 300 m long and 22 m wide, where strata 3 and 3-2 meet at the linking
// edges.
TEST_F(SiteRepro, WekaCrossingStraight) { BuildAndJudge("weka-crossing", 0); }
TEST_F(SiteRepro, WekaCrossingInterpolated) { BuildAndJudge("weka-crossing", 1); }
// 5. Five boreholes, with lenses ending on the linking sides as well; with interpolated surfaces a group's
// outline once crossed itself and its meshing failed.
TEST_F(SiteRepro, KaitakMeshfailStraight) { BuildAndJudge("kaitak-meshfail", 0); }
TEST_F(SiteRepro, KaitakMeshfailInterpolated) { BuildAndJudge("kaitak-meshfail", 1); }
// 6. Four boreholes where a main stratum holds two lenses that both pinch out exactly on one linking edge, so
// that both lenses and a 4 cm strip of the main stratum have faces in that vertical plane: the difference once
// left sliver faces hundredths of a millimetre wide facing both ways, crossing the lens top.
TEST_F(SiteRepro, KaitakSliverStraight) { BuildAndJudge("kaitak-sliver", 0); }
TEST_F(SiteRepro, KaitakSliverInterpolated) { BuildAndJudge("kaitak-sliver", 1); }
// 7. Four boreholes where a lens pinches out on a linking edge: the difference once left two triangles in that
// wall plane twice, once each way round, a double wall inside the main stratum.
TEST_F(SiteRepro, KaitakMembraneStraight) { BuildAndJudge("kaitak-membrane", 0); }
TEST_F(SiteRepro, KaitakMembraneInterpolated) { BuildAndJudge("kaitak-membrane", 1); }

}  // namespace
