// The example survey database (examples/) imports completely, without a message, and holds the site it
// describes: its counts, its lens and pinch-out, water levels, samples and liquefaction results. The path
// Access files take (client-side queries over the cached tables) reads the same project as the SQL path.

#include <gtest/gtest.h>

#include <set>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/tests/geo_fixtures.h"
#include "platform/core/ui_provider.h"
#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

// What the example's SQL holds (see the counts in its header line).
constexpr int kStrata = 9;
constexpr int kBoreholes = 42;
constexpr int kLayerRows = 265;
constexpr int kSoilSampleRows = 185;
constexpr int kWaterHoles = 38;
constexpr int kLiquefactionRows = 36;
constexpr int kLensHoles = 6;
constexpr int kSiltHoles = 29;

}  // namespace

TEST(SurveyExample, ImportsWithoutAMessage) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, "")) << db.GetLastErrorString();

  // What the schema check reads: version "4.2QR1" and no schema-1 water table.
  CADORecordset rs(&db);
  ASSERT_TRUE(rs.Open(CADOQuery("version")));
  CString version;
  rs.GetFieldValue("version", version);
  EXPECT_EQ(version, "4.2QR1");
  EXPECT_FALSE(rs.Open(CADOQuery("z_g_ShuiWei_SL")));
  ASSERT_TRUE(rs.Open(CADOQuery("x_GongCheng")));
  ASSERT_EQ(rs.GetRecordCount(), 1u);
  int project = 0;
  rs.GetFieldValue("GCSY", project);
  ASSERT_TRUE(rs.Open(CADOQuery("p_PouXian")));
  EXPECT_EQ(rs.GetRecordCount(), 0u);

  CKvGeoInfoBase c;
  ASSERT_EQ(LoadDiKanFromSurveydesk(db, project, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang, c.m_cOutline,
                                    nullptr, 1, 0.0, 0),
            1);
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  ASSERT_EQ(static_cast<int>(c.m_vecDiCeng.size()), kStrata);
  ASSERT_EQ(static_cast<int>(c.m_vecZuanKong.size()), kBoreholes);
  EXPECT_EQ(static_cast<int>(c.m_vecQuYang.size()), 2 * kSoilSampleRows);

  int layers = 0, water = 0, liquefaction = 0, lens = 0, silt = 0;
  for (const CKvGeoZuanKong* zk : c.m_vecZuanKong) {
    layers += static_cast<int>(zk->m_vecDC.size());
    if (zk->m_dWaterLevel != CKvGeoZuanKong::kNoWaterLevel) {
      ++water;
      EXPECT_LT(zk->m_dWaterLevel, zk->m_dLevel);
    }
    if (zk->m_dYeHua >= 0.0) ++liquefaction;
    std::set<int> strata;
    double top = zk->m_dLevel;
    for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) {
      EXPECT_DOUBLE_EQ(dc->m_dTop, top);  // a continuous column from the collar down
      EXPECT_GT(dc->m_dTop, dc->m_dBottom);
      top = dc->m_dBottom;
      strata.insert(dc->m_nDiCengIndex);
    }
    if (strata.count(2)) ++lens;  // 2-1-0, the lens
    if (strata.count(3)) ++silt;  // 3-0-0, which pinches out
    // Survey plan coordinates of the site.
    EXPECT_GT(zk->m_dX, 3.5e6);
    EXPECT_LT(zk->m_dY, 4.1e5);
  }
  EXPECT_EQ(layers, kLayerRows);
  EXPECT_EQ(water, kWaterHoles);
  EXPECT_EQ(liquefaction, kLiquefactionRows);
  EXPECT_EQ(lens, kLensHoles);
  EXPECT_EQ(silt, kSiltHoles);
  EXPECT_EQ(c.m_vecDiCeng[2]->m_nYCBH, 1);
  EXPECT_EQ(c.m_vecDiCeng[3]->m_nZCBH, 3);
  EXPECT_GE(c.m_cOutline.GetVertexCount(), 4);
  for (const CKvGeoDiCeng* s : c.m_vecDiCeng) EXPECT_GT(s->m_cValue.m_dValue[VALUE_DENSITY], 0.0) << s->m_strName;
  platform::SetUiProvider(nullptr);
}

TEST(SurveyExample, AccessPathReadsTheSameProjectAsSql) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, "")) << db.GetLastErrorString();
  CADORecordset rs(&db);
  ASSERT_TRUE(rs.Open(CADOQuery("x_GongCheng")));
  int project = 0;
  rs.GetFieldValue("GCSY", project);
  rs.Close();

  CKvGeoInfoBase viaSql, viaAccessPath;
  ASSERT_EQ(LoadDiKanFromSurveydesk(db, project, viaSql.m_vecDiCeng, viaSql.m_vecZuanKong, viaSql.m_vecQuYang,
                                    viaSql.m_cOutline, nullptr, 1, 0.0, 0),
            1);
  db.ForceLimitedDriver(TRUE);
  ASSERT_TRUE(db.UsesClientSideQueries());
  ASSERT_EQ(LoadDiKanFromSurveydesk(db, project, viaAccessPath.m_vecDiCeng, viaAccessPath.m_vecZuanKong,
                                    viaAccessPath.m_vecQuYang, viaAccessPath.m_cOutline, nullptr, 1, 0.0, 0),
            1);
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  ASSERT_EQ(viaAccessPath.m_vecZuanKong.size(), static_cast<size_t>(kBoreholes));
  const std::string sqlRecords = geotest::WriteText([&](FILE* f) { viaSql.Save_Data(f); });
  const std::string accessRecords = geotest::WriteText([&](FILE* f) { viaAccessPath.Save_Data(f); });
  EXPECT_EQ(accessRecords, sqlRecords);
  platform::SetUiProvider(nullptr);
}
