// The standard road on a copy of the example survey database: the application started without a data
// source, the project imported through the import and project dialogs, linked with the review of the
// triangles and built.

#include "stratomill/tests/app_road_fixture.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

class StandardRoad : public approad::AppRoad {};

TEST_F(StandardRoad, ImportedWithoutADataSourceLinkedAndBuilt) {
  StartApp();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g_nLaunchMode, 0);
  ImportSurvey(CopyExampleDatabase());
  EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), 42u);
  LinkAndBuild(true);
  ASSERT_FALSE(HasFatalFailure());
  ExpectOnlyTexts({"导入勘察数据", "工程选择", "是否人工干预三角形剖面组?", "处理三角形剖面组"});
}

}  // namespace
