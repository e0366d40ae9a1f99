// Survey databases of real sites whose models changed after a save and a read, taken through the program as
// a user takes them: the survey import, the automatic linking without the review of the triangles, the
// model build (straight prisms, or interpolated surfaces switched on in the model options dialog), the save
// of the model file, then either the read of that file in a fresh program and the build again, or, in the
// same program, every prism corner and borehole value rounded in memory as the file writes them and the
// build again. The second model must hold the same strata, report nothing, give each stratum a volume within
// 1e-6 of the first build's (relative) and pass the model checker against the imported boreholes' logs.

#include <string>

#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "boreframe/tests/site_reopen.h"
#include "stratomill/model_option_dialogs.h"
#include "stratomill/tests/app_road_fixture.h"

#ifndef SITE_REPROS_DIR
#error "SITE_REPROS_DIR names the folder of the loaded site databases in the build tree"
#endif

namespace {

class SiteReopen : public approad::AppRoad {
 protected:
  /// The shown project's model judged against `boreholes`, with the boxes the build showed.
  sitereopen::Built Judge(const std::vector<sitecheck::Borehole>& boreholes) {
    sitereopen::Built out = sitereopen::Judge(*g_pGeoInfo->m_ModelTree.begin()->data->m_pData, boreholes);
    out.failedBooleans = g_pGeoInfo->m_nFailedBooleans;
    out.failedSurfaces = g_pGeoInfo->m_nFailedSurfaces;
    for (const auto& box : ui.Boxes()) out.boxes += std::string(box.text.Str()) + "\n";
    return out;
  }

  /// The database `name` imported, linked, built with `surface` (0 straight prisms, 1 interpolated
  /// surfaces) and saved to the model file `file` of the test's folder; the first build's judgement.
  void BuildAndSave(const std::string& name, int surface, const std::string& file) {
    StartApp();
    ASSERT_FALSE(HasFatalFailure());
    const std::string database = name + ".sqlite";
    approad::fs::copy_file(std::string(SITE_REPROS_DIR) + "/" + database, folder / database);
    ImportSurvey(Gbk(database));
    ASSERT_NE(g_pGeoInfo, nullptr);
    ASSERT_FALSE(g_pGeoInfo->m_vecZuanKong.empty());
    if (surface != 0) {
      ui.QueueDialog([](platform::IModalDialog& run) {
        run.PressButton(IDC_MO_CHAZHI);
        run.PressButton(IDOK);
      });
      Command(ID_MODEL_OPTIONS);
      ASSERT_EQ(g_pGeoInfo->m_bChaZhi, 1);
    }
    boreholes = sitecheck::BoreholesOf(*g_pGeoInfo);
    ui.ClearRecords();
    LinkAndBuild(false);
    ASSERT_FALSE(HasFatalFailure());
    ExpectOnlyTexts({"是否人工干预三角形剖面组?"});
    ui.ClearRecords();
    first = Judge(boreholes);
    ASSERT_EQ(first.verdict, "") << name << ": the first build";
    ASSERT_EQ(first.failedBooleans, 0);
    ASSERT_FALSE(first.volumes.empty());
    ui.QueueFile((folder / file).string().c_str());
    Command(ID_FILE_SAVE_G3D);
    ASSERT_TRUE(approad::fs::exists(folder / file));
    ui.ClearRecords();
  }

  /// The saved file read in a fresh program and built again: the model saved.
  void ReadInAFreshProgramAndBuild(const std::string& name, int surface) {
    BuildAndSave(name, surface, "site.g3d");
    ASSERT_FALSE(HasFatalFailure());
    ExitApp();
    StartApp();
    ASSERT_FALSE(HasFatalFailure());
    ui.QueueFile((folder / "site.g3d").string().c_str());
    Command(ID_FILE_READ_G3D);
    ASSERT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text.Str();
    ASSERT_EQ(g_pGeoInfo->m_bChaZhi, surface);
    Command(ID_BUILD_MODEL);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
    sitereopen::ExpectSameModel(first, Judge(boreholes));
  }

  /// The project rounded in memory as the model file writes it and built again in the same program.
  void RoundAndBuild(const std::string& name, int surface) {
    BuildAndSave(name, surface, "site.g3d");
    ASSERT_FALSE(HasFatalFailure());
    sitereopen::RoundAsWritten(*g_pGeoInfo);
    Command(ID_BUILD_MODEL);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
    sitereopen::ExpectSameModel(first, Judge(boreholes));
  }

  std::vector<sitecheck::Borehole> boreholes;
  sitereopen::Built first;
};

// Kai Tak, three boreholes and one linking triangle whose lenses of 5-1 and 5-2 end on its sides: read back,
// the corners off the sides' lines by half a micrometre made two booleans fail, 5-2-0 was lost and 4-0-0
// grew by half.
TEST_F(SiteReopen, KaitakReopenStraightReadInAFreshProgram) { ReadInAFreshProgramAndBuild("kaitak-reopen", 0); }
TEST_F(SiteReopen, KaitakReopenStraightRoundedInMemory) { RoundAndBuild("kaitak-reopen", 0); }
TEST_F(SiteReopen, KaitakReopenInterpolatedReadInAFreshProgram) { ReadInAFreshProgramAndBuild("kaitak-reopen", 1); }
TEST_F(SiteReopen, KaitakReopenInterpolatedRoundedInMemory) { RoundAndBuild("kaitak-reopen", 1); }
// Weka, 62 boreholes, with straight prisms.
TEST_F(SiteReopen, WekaReopenStraightReadInAFreshProgram) { ReadInAFreshProgramAndBuild("weka-reopen-interp", 0); }
TEST_F(SiteReopen, WekaReopenStraightRoundedInMemory) { RoundAndBuild("weka-reopen-interp", 0); }
// Weka with interpolated surfaces (density 100): its surfaces moved by up to 56.6 m after a read.
TEST_F(SiteReopen, WekaReopenInterpolatedReadInAFreshProgram) {
  ReadInAFreshProgramAndBuild("weka-reopen-interp", 1);
}
TEST_F(SiteReopen, WekaReopenInterpolatedRoundedInMemory) { RoundAndBuild("weka-reopen-interp", 1); }

}  // namespace
