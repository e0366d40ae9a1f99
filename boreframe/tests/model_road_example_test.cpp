// The modelling road on the example survey project, without a window: import with the schema-0 reader,
// reduction to model coordinates, borehole completion, automatic linking, prisms, stratum bodies by straight
// prisms and again by interpolated surfaces, stratum solids in a new model, twice.

#include <gtest/gtest.h>

#include <string>

#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

/// Imports the example's one project into the project in survey coordinates.
void Import(roadtest::Project& p) {
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, "")) << db.GetLastErrorString();
  CADORecordset rs(&db);
  ASSERT_TRUE(rs.Open(CADOQuery("x_GongCheng")));
  ASSERT_EQ(rs.GetRecordCount(), 1u);
  int project = 0;
  rs.GetFieldValue("GCSY", project);
  p.m_nGCSY = project;
  ASSERT_EQ(LoadDiKanFromSurveydesk(db, project, p.m_vecDiCeng, p.m_vecZuanKong, p.m_vecQuYang, p.m_cOutline,
                                    nullptr, 1, 0.0, 0),
            1);
  ASSERT_FALSE(p.m_vecZuanKong.empty());
}

TEST(ModelRoadExample, ExampleProject) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  for (int subLayerBody : {1, 0}) {
    SCOPED_TRACE("sub-layer switch " + std::to_string(subLayerBody));
    roadtest::RoadResult runs[2];
    for (roadtest::RoadResult& run : runs) {
      roadtest::Project p;
      Import(p);
      if (::testing::Test::HasFatalFailure()) break;
      p.m_bSubLayerBody = static_cast<BYTE>(subLayerBody);
      roadtest::ReduceToModel(p);
      EXPECT_NE(p.m_dX0, 0.0);
      run = roadtest::RunRoad(p, ui);
    }
    EXPECT_EQ(runs[0].straight, runs[1].straight);
    EXPECT_EQ(runs[0].interpolated, runs[1].interpolated);
    // Every stratum boolean succeeds, the main layer minus its lens included.
    EXPECT_EQ(runs[0].failedBooleans[0], 0);
    EXPECT_EQ(runs[0].failedBooleans[1], 0);
  }
  platform::SetUiProvider(nullptr);
}

}  // namespace
