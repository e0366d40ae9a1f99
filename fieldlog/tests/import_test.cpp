// Fieldlog's survey import: the example project arrives reduced by the smallest x and y of its site
// outline (boreholes, samples and the outline alike) at 1000 plan units per metre; a project that cannot be
// read changes nothing; a file that will not open says why; the 3D borehole data holds one column per
// borehole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "fieldlog/main_frame.h"
#include "fieldlog/survey_geo_info.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/wnd.h"
#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"
#include "storekit/connection_text.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

constexpr long kExampleProject = 1;

// Each test gets an open example database and an independent read of the project in `raw`, from
// which the expected values are worked out, so no coordinates of the example are written into the
// tests.
class SurveyImport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the database is touched, so that a message box raised while opening or reading
    // goes to the scripted provider. If an ASSERT below fails, googletest skips the test body but
    // still runs TearDown.
    platform::SetUiProvider(&ui);
    ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, ""));
    // The example project as the reader delivers it, in survey coordinates.
    ASSERT_EQ(LoadDiKanFromSurveydesk(db, kExampleProject, raw.m_vecDiCeng, raw.m_vecZuanKong, raw.m_vecQuYang,
                                      raw.m_cOutline, nullptr, 1, 0.01, 0),
              1);
    ASSERT_GE(raw.m_cOutline.GetVertexCount(), 3);
    // With no samples, the loop that compares them would pass without checking anything.
    ASSERT_FALSE(raw.m_vecQuYang.empty());
    // Starting at the largest double lets the first vertex replace it. Vertices at x 520, 500 and
    // 540 give x0 = 500. The smallest y is sought separately, so (x0, y0) need not be a vertex of
    // the outline.
    x0 = DBL_MAX;
    y0 = DBL_MAX;
    for (int i = 0; i < raw.m_cOutline.GetVertexCount(); ++i) {
      x0 = std::min(x0, raw.m_cOutline.GetVertex(i).x);
      y0 = std::min(y0, raw.m_cOutline.GetVertex(i).y);
    }
  }
  // Runs before the fixture's members are destroyed, so the global provider pointer never outlives
  // `ui`.
  void TearDown() override { platform::SetUiProvider(nullptr); }

  platform::CScriptedUi ui;
  CADODatabase db;
  CKvGeoInfoBase raw;
  double x0 = 0.0, y0 = 0.0;
};

// Has the array of the 3D borehole kind formed before reading its size. `data` is dereferenced
// unchecked, so it must not be null.
int Columns(CStratomillData* data) {
  data->FormGjAry(kTypeZuanKong3D);
  return data->m_aryGouJian[kTypeZuanKong3D].GetSize();
}

TEST_F(SurveyImport, ExampleProjectReducedByTheOutlinesSmallestCorner) {
  CSurveyGeoInfo geo;
  // Both pointers are set beforehand so that finding them null afterwards proves the import
  // dropped them.
  geo.m_pModelData = new CStratomillData;
  geo.m_pZuanKongData = new CStratomillData;
  CWnd parent;
  ASSERT_EQ(geo.ImportSurvey(db, kExampleProject, &parent), 1);

  EXPECT_DOUBLE_EQ(geo.m_dX0, x0);
  EXPECT_DOUBLE_EQ(geo.m_dY0, y0);
  EXPECT_DOUBLE_EQ(geo.m_dScale, 1000.0);
  EXPECT_EQ(geo.m_pModelData, nullptr);
  EXPECT_EQ(geo.m_pZuanKongData, nullptr);

  ASSERT_EQ(geo.m_vecZuanKong.size(), raw.m_vecZuanKong.size());
  for (size_t i = 0; i < raw.m_vecZuanKong.size(); ++i) {
    SCOPED_TRACE(raw.m_vecZuanKong[i]->m_strName.Str());
    // Coordinates are only shifted here, not scaled: with x0 = 500, a borehole at 512.5 becomes
    // 12.5. The factor 1000 is merely recorded in m_dScale; after the frame's import command the
    // same field holds 12500.
    EXPECT_DOUBLE_EQ(geo.m_vecZuanKong[i]->m_dX, raw.m_vecZuanKong[i]->m_dX - x0);
    EXPECT_DOUBLE_EQ(geo.m_vecZuanKong[i]->m_dY, raw.m_vecZuanKong[i]->m_dY - y0);
    // The level is a height, so the shift in plan leaves it as read.
    EXPECT_DOUBLE_EQ(geo.m_vecZuanKong[i]->m_dLevel, raw.m_vecZuanKong[i]->m_dLevel);
  }
  ASSERT_EQ(geo.m_vecQuYang.size(), raw.m_vecQuYang.size());
  for (size_t i = 0; i < raw.m_vecQuYang.size(); ++i) {
    EXPECT_DOUBLE_EQ(geo.m_vecQuYang[i]->m_dX, raw.m_vecQuYang[i]->m_dX - x0);
    EXPECT_DOUBLE_EQ(geo.m_vecQuYang[i]->m_dY, raw.m_vecQuYang[i]->m_dY - y0);
  }
  // The outline moves with the boreholes, so that a reduced point inside the site is inside the outline.
  ASSERT_EQ(geo.m_cOutline.GetVertexCount(), raw.m_cOutline.GetVertexCount());
  double xmin = DBL_MAX, ymin = DBL_MAX;
  for (int i = 0; i < raw.m_cOutline.GetVertexCount(); ++i) {
    EXPECT_DOUBLE_EQ(geo.m_cOutline.GetVertex(i).x, raw.m_cOutline.GetVertex(i).x - x0);
    EXPECT_DOUBLE_EQ(geo.m_cOutline.GetVertex(i).y, raw.m_cOutline.GetVertex(i).y - y0);
    xmin = std::min(xmin, geo.m_cOutline.GetVertex(i).x);
    ymin = std::min(ymin, geo.m_cOutline.GetVertex(i).y);
  }
  // The smallest vertex is x0 itself, and x0 - x0 is exactly zero, so no tolerance is needed.
  EXPECT_DOUBLE_EQ(xmin, 0.0);
  EXPECT_DOUBLE_EQ(ymin, 0.0);

  // The progress window of 20 steps said where the import stands.
  ASSERT_FALSE(ui.Events().empty());
  // Being the front event also means that the fixture's own open and read recorded nothing before
  // it.
  EXPECT_EQ(ui.Events().front().kind, platform::CScriptedUi::kProgressBegin);
  EXPECT_EQ(ui.Events().front().upper, 20);
  bool said = false;
  for (const CString& text : ui.ProgressTexts()) said = said || text == "坐标处理...";
  EXPECT_TRUE(said);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(SurveyImport, AProjectThatCannotBeReadChangesNothing) {
  CSurveyGeoInfo geo;
  ASSERT_EQ(geo.ImportSurvey(db, kExampleProject, nullptr), 1);
  // The 3D data and the model data have to be set after the good import, because a successful
  // import resets both pointers to null.
  ASSERT_EQ(geo.Build3DBoreholes(), 1);
  geo.m_pModelData = new CStratomillData;
  CStratomillData* columns = geo.m_pZuanKongData;
  CStratomillData* model = geo.m_pModelData;
  const size_t boreholes = geo.m_vecZuanKong.size(), strata = geo.m_vecDiCeng.size(), samples = geo.m_vecQuYang.size();
  // Sample values catch a failed import that shifts the kept data a second time, which the sizes
  // alone would not show.
  const double firstX = geo.m_vecZuanKong.front()->m_dX;
  const double outlineX = geo.m_cOutline.GetVertex(0).x;

  EXPECT_EQ(geo.ImportSurvey(db, 999, nullptr), 0);
  EXPECT_FALSE(ui.Boxes().empty());  // the reader said why
  EXPECT_EQ(geo.m_pZuanKongData, columns);
  EXPECT_EQ(geo.m_pModelData, model);
  EXPECT_EQ(geo.m_vecZuanKong.size(), boreholes);
  EXPECT_EQ(geo.m_vecDiCeng.size(), strata);
  EXPECT_EQ(geo.m_vecQuYang.size(), samples);
  EXPECT_DOUBLE_EQ(geo.m_vecZuanKong.front()->m_dX, firstX);
  EXPECT_DOUBLE_EQ(geo.m_cOutline.GetVertex(0).x, outlineX);
  // The origin has to stay with the kept coordinates, since only the two together give back the
  // survey position.
  EXPECT_DOUBLE_EQ(geo.m_dX0, x0);
  EXPECT_DOUBLE_EQ(geo.m_dY0, y0);
}

// A survey file that will not open, or has no project table, is named with the reason, and the database
// is left closed.
TEST_F(SurveyImport, ASurveyFileThatWillNotOpenSaysWhy) {
  // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char folderPattern[] = "/tmp/fieldlog-open-XXXXXX";
  ASSERT_NE(mkdtemp(folderPattern), nullptr);
  const std::string folder = folderPattern;
  const std::string missing = folder + "/none.sqlite";
  const std::string noProjects = folder + "/noprojects.sqlite";
  // The table is dropped from a copy, as the other tests need the example database whole.
  std::filesystem::copy_file(EXAMPLE_SURVEY_DB, noProjects);
  {
    // The block ends the life of `edit` before the file is opened again below.
    CADODatabase edit;
    ASSERT_TRUE(edit.Open(storekit::FormatAccessConnection(noProjects.c_str(), "")));
    ASSERT_TRUE(edit.Execute("DROP TABLE x_GongCheng"));
  }
  struct Case { const char* what; std::string path; const char* format; };
  const Case cases[] = {{"missing file", missing, CMainFrame::kSurveyOpenFailed},
                        {"no project table", noProjects, CMainFrame::kSurveyNoProjects}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the second case would find two boxes, its own and the one from the missing
    // file.
    ui.ClearRecords();
    CADODatabase database;
    CADORecordset projects;
    EXPECT_FALSE(CMainFrame::OpenSurveyProjects(database, projects, c.path.c_str(), ""));
    EXPECT_FALSE(database.IsOpen());
    CString expected;
    expected.Format(c.format, c.path.c_str());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    // Only the start is compared, up to the length of the formatted message with its path, because
    // the reason that follows may vary.
    EXPECT_EQ(ui.Boxes()[0].text.Left(expected.GetLength()), expected);
  }
  // The example file opens without a word.
  ui.ClearRecords();
  CADODatabase database;
  CADORecordset projects;
  EXPECT_TRUE(CMainFrame::OpenSurveyProjects(database, projects, EXAMPLE_SURVEY_DB, ""));
  EXPECT_TRUE(ui.Boxes().empty());
  projects.Close();
  database.Close();
  std::filesystem::remove_all(folder);
}

TEST_F(SurveyImport, OneColumnPerBoreholeRebuiltEachTime) {
  CSurveyGeoInfo geo;
  EXPECT_EQ(geo.Build3DBoreholes(), 1);  // an empty project: an empty 3D data set
  ASSERT_NE(geo.m_pZuanKongData, nullptr);
  EXPECT_EQ(Columns(geo.m_pZuanKongData), 0);

  ASSERT_EQ(geo.ImportSurvey(db, kExampleProject, nullptr), 1);
  // The old columns belong to the project before the import, so Build3DBoreholes has to be called
  // again after each import.
  EXPECT_EQ(geo.m_pZuanKongData, nullptr);
  ASSERT_EQ(geo.Build3DBoreholes(), 1);
  ASSERT_NE(geo.m_pZuanKongData, nullptr);
  EXPECT_EQ(Columns(geo.m_pZuanKongData), static_cast<int>(raw.m_vecZuanKong.size()));
  // A second build with no import between must replace the columns: adding to them would turn the
  // example's 42 into 84.
  ASSERT_EQ(geo.Build3DBoreholes(), 1);
  EXPECT_EQ(Columns(geo.m_pZuanKongData), static_cast<int>(raw.m_vecZuanKong.size()));
}

}  // namespace
