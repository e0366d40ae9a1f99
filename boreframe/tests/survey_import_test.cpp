// Survey import: the fixture project in every form the readers read imports into the expected container
// (compared whole, as its records), on the SQL path and on the limited path that Access files take; the
// refusals; the server's sub-sub layers; the schema-2 code maps; the parameter lookups; generated projects
// whose boreholes must each get their own rows; the survey file left as it was; a lock taken by another
// program while the import reads.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/survey_fixture.h"
#include "platform/core/ui_provider.h"
#include "scenecore/view/progress_wnd.h"
#include "storekit/ado_database.h"
#include "storekit/tests/sqlite_file.h"
#include "widgetry/acad_color.h"

using surveytest::Form;
using surveytest::kProject;
using surveytest::kSchema0;
using surveytest::kSchema1;
using surveytest::kSchema2;
using surveytest::kServer;

namespace {

constexpr double kMissing = -0.1;

// Slots 0 to 6 of a stratum: cohesion, friction angle, density, water content, fk, Ip, Es.
using Slots = std::array<double, 7>;

CKvGeoDiCeng* ExpectedStratum(int z, int y, int c, const char* name, const char* age, const char* genesis,
                              const Slots& slots, int position) {
  static const int kAci[] = {3, 2, 140, 5};
  CKvGeoDiCeng* s = geotest::Stratum(z, y, c, name);
  s->m_strDescription = name;
  s->m_strAge = age;
  s->m_strGenesis = genesis;
  for (int i = 0; i < 7; ++i) s->m_cValue.m_dValue[i] = slots[static_cast<size_t>(i)];
  s->m_nColorIndex = position + 1;
  s->m_nAcadColor = kAci[position];
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(s->m_nAcadColor, r, g, b);
  s->m_fColor[0] = r / 255.0f;
  s->m_fColor[1] = g / 255.0f;
  s->m_fColor[2] = b / 255.0f;
  return s;
}

CKvGeoDiCengQuYang* Sample(double x, double y, double z, double density, double water) {
  CKvGeoDiCengQuYang* q = new CKvGeoDiCengQuYang;
  q->m_dX = x;
  q->m_dY = y;
  q->m_dZ = z;
  q->m_cValue.m_dValue[VALUE_DENSITY] = density;
  q->m_cValue.m_dValue[VALUE_WATER_CONTENT] = water;
  return q;
}

// The fixture project as the readers must deliver it (without the unknown-layer or sub-sub options).
void FillExpected(Form form, CKvGeoInfoBase& e) {
  const Slots s1 = {15, 10.5, 1.85, 28.4, 80, 12.5, kMissing};
  const Slots s2 = {20, 18, 1.95, 24.0, 120, 14.1, 6.8};
  const Slots s3 = {kMissing, kMissing, kMissing, kMissing, 500, kMissing, kMissing};
  int i1 = 0, i2 = 1, i3 = 2;
  if (form == kSchema2) {
    // Codes by the texts' byte order: main "1" 0, "10" 1, "2" 2; sub "0" 0, "1" 1; sub-sub "" 0, "0" 1.
    e.m_vecDiCeng = {ExpectedStratum(0, 0, 1, "素填土", "Q4ml", "ml", s1, 0),
                     ExpectedStratum(1, 0, 1, "中风化砂岩", "K", "", s3, 1),
                     ExpectedStratum(2, 1, 0, "粉质黏土", "Q4al", "al", s2, 2)};
    i2 = 2;
    i3 = 1;
  } else {
    e.m_vecDiCeng = {ExpectedStratum(1, 0, 0, "素填土", "Q4ml", "ml", s1, 0),
                     ExpectedStratum(2, 1, 0, "粉质黏土", "Q4al", "al", s2, 1),
                     ExpectedStratum(10, 0, 0, "中风化砂岩", "K", "", s3, 2)};
  }
  CKvGeoZuanKong* zk1 = geotest::Borehole("ZK1", 3512000.5, 401000.25, 12.5, {{i1, 10.5}, {i2, 6.0}, {i3, -7.5}});
  zk1->m_strType = "取土孔";
  zk1->m_dDepth = 20.0;
  zk1->m_dWaterLevel = 11.3;
  zk1->m_dYeHua = 3.2;
  zk1->m_vecDC[1]->m_cAttitude.m_dDipDirection = 135.0;
  zk1->m_vecDC[1]->m_cAttitude.m_dDipAngle = 12.0;
  CKvGeoZuanKong* zk2 = geotest::Borehole("ZK'2", 3512100.0, 401050.0, 10.0, {{i1, 8.5}, {i2, 1.0}, {i3, -5.0}});
  zk2->m_strType = "鉴别孔";
  zk2->m_dDepth = 15.0;
  zk2->m_dWaterLevel = CKvGeoZuanKong::kNoWaterLevel;
  zk2->m_dYeHua = 0.0;
  for (CKvGeoZuanKong* zk : {zk1, zk2})
    for (CKvGeoZuanKongDC* dc : zk->m_vecDC) dc->m_cValue = e.m_vecDiCeng[static_cast<size_t>(dc->m_nDiCengIndex)]->m_cValue;
  e.m_vecZuanKong = {zk1, zk2};
  e.m_vecQuYang = {Sample(3512000.5, 401000.25, 9.5, 1.9, 25.5), Sample(3512000.5, 401000.25, 9.3, 1.9, 25.5),
                   Sample(3512000.5, 401000.25, 5.5, -1.0, 22), Sample(3512000.5, 401000.25, 5.2, -1.0, 22)};
  if (form == kSchema2) {
    e.m_vecQuYang.push_back(Sample(3512100.0, 401050.0, 0.0, 2.6, -1.0));
    e.m_vecQuYang.push_back(Sample(3512100.0, 401050.0, -1.0, 2.6, -1.0));
  }
  e.m_cOutline.AddVertex(CGeoVertex(3512000.5, 401000.25, 0.0));
  e.m_cOutline.AddVertex(CGeoVertex(3512100.0, 401050.0, 0.0));
}

std::string Records(CKvGeoInfoBase& c) {
  return geotest::WriteText([&](FILE* f) { c.Save_Data(f); });
}

// The lines a record text has that the other lacks, for readable failures.
void ExpectSameRecords(const std::string& actual, const std::string& expected) {
  if (actual == expected) return;
  const auto a = geotest::Lines(actual), e = geotest::Lines(expected);
  for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
    const std::string la = i < a.size() ? a[i] : "<none>", le = i < e.size() ? e[i] : "<none>";
    if (la != le) {
      ADD_FAILURE() << "record line " << i + 1 << ": got [" << la << "] expected [" << le << "]";
      return;
    }
  }
}

const char* kUnknownLayerNotice = "钻孔ZK'2层底深度4.00m处的地层5-0-0不在工程地层中，该层未导入，其深度范围并入下一层。";
const char* kNotNumberNotice = "地层%s（素填土）的参数1088的值“未测”不是数字，按缺失处理。";

class SurveyImport : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override { platform::SetUiProvider(&m_ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  void Load(Form form, const surveytest::Options& options = surveytest::Options()) {
    m_form = form;
    m_file.Exec(surveytest::SurveySql(form, options).c_str());
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), ""))) << m_db.GetLastErrorString();
  }

  int Import(CKvGeoInfoBase& c, CKvProgressWnd* progress = nullptr, int samples = 1, long project = kProject) {
    switch (m_form) {
      case kServer:
        return LoadDiKanFromSqlServer(m_db, project, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang, c.m_cOutline,
                                      progress, samples, surveytest::kMinThick, 0);
      case kSchema2:
        return LoadDiKanFromSurveydesk_50(c.m_cDCMap, m_db, project, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang,
                                          c.m_cOutline, progress, samples, surveytest::kMinThick);
      default:
        return LoadDiKanFromSurveydesk(m_db, project, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang, c.m_cOutline,
                                       progress, samples, surveytest::kMinThick, m_form);
    }
  }

  platform::CScriptedUi m_ui;
  CSqliteFile m_file;
  CADODatabase m_db;
  Form m_form = kSchema0;
};

}  // namespace

TEST_P(SurveyImport, ReadsTheWholeProject) {
  const Form form = GetParam();
  surveytest::Options options;
  options.unmatchedLayer = form != kServer;  // the server refuses such a row (see the refusals)
  Load(form, options);
  CKvGeoInfoBase imported, expected;
  ASSERT_EQ(Import(imported), 1);
  FillExpected(form, expected);
  ExpectSameRecords(Records(imported), Records(expected));

  // One closing message lists what was not taken as it stood.
  ASSERT_EQ(m_ui.Boxes().size(), 1u);
  const CString& notice = m_ui.Boxes()[0].text;
  CString notNumber;
  notNumber.Format(kNotNumberNotice, "1-0-0");
  EXPECT_GE(notice.Find(notNumber), 0) << notice;
  EXPECT_EQ(notice.Find(kUnknownLayerNotice) >= 0, form != kServer) << notice;

  if (form == kServer) {
    EXPECT_EQ(imported.m_vecZuanKong[0]->m_nDBID, 101);
    EXPECT_EQ(imported.m_vecZuanKong[1]->m_nDBID, 102);
  }
}

TEST_P(SurveyImport, LimitedDriverPathReadsTheSameContainer) {
  Load(GetParam());
  CKvGeoInfoBase viaSql, viaLimited;
  const int sqlResult = Import(viaSql);
  m_db.ForceLimitedDriver(TRUE);
  ASSERT_TRUE(m_db.IsReadOnly());
  EXPECT_EQ(Import(viaLimited), sqlResult);
  ExpectSameRecords(Records(viaLimited), Records(viaSql));
  std::string mapsSql = geotest::WriteText([&](FILE* f) { viaSql.m_cDCMap.Save_Data(f); });
  std::string mapsLimited = geotest::WriteText([&](FILE* f) { viaLimited.m_cDCMap.Save_Data(f); });
  EXPECT_EQ(mapsLimited, mapsSql);
}

INSTANTIATE_TEST_SUITE_P(Forms, SurveyImport, ::testing::Values(kSchema0, kSchema1, kSchema2, kServer),
                         [](const ::testing::TestParamInfo<Form>& p) { return surveytest::FormName(p.param); });

class SurveyImportCases : public SurveyImport {};

TEST_F(SurveyImportCases, RefusalsChangeNothingAndSayWhy) {
  struct Case {
    Form form;
    const char* change;  // SQL run after the fixture, or null
    long project;
    const char* message;  // null: no message
  } cases[] = {
      {kSchema0, "DELETE FROM x_DiCeng WHERE GCSY = 7", kProject, "地层未统计，请在Probedesk中统计地层!"},
      {kSchema0, "UPDATE x_DiCeng SET DCYX = NULL WHERE GCSY = 7 AND ZCBH = 2", kProject,
       "请在Probedesk中为钻孔各地层加上岩土名称，并更新到库！"},
      {kSchema0, "UPDATE x_DiCeng SET ZCBH = NULL WHERE GCSY = 7 AND ZCBH = 2", kProject,
       "请在Probedesk中为钻孔地层加上主层编号并更新到库！"},
      {kSchema2, "UPDATE x_DiCeng SET ZCBH = NULL WHERE GCSY = 7 AND ZCBH = '2'", kProject,
       "请在Probedesk中为钻孔地层加上主层编号并更新到库！"},
      {kSchema0, nullptr, 99, "勘察数据库中没有编号为99的工程！"},
      // A table that cannot be read is named, with the driver's reason after the line end.
      {kSchema0, "DROP TABLE z_ZuanKong", kProject, "无法读取勘察数据库的数据表z_ZuanKong，未导入。\n"},
      {kSchema1, "DROP TABLE z_g_ShuiWei_SL", kProject, "无法读取勘察数据库的数据表z_g_ShuiWei_SL，未导入。\n"},
      {kServer, "DELETE FROM YS_X_DiCeng WHERE YSGCID = 7", kProject, "地层未统计，请先统计地层!"},
      {kServer, "UPDATE YS_X_DiCeng SET ZCBH = NULL WHERE YSGCID = 7 AND ZCBH = 2", kProject,
       "请为钻孔地层加上主层编号并更新到库！"},
      {kServer, "INSERT INTO YS_Z_G_TuCeng VALUES (102, 12.5, 2, 1, 1, 0, 0)", kProject,
       "在工程地层中没有找到和钻孔ZK'2层底深度12.500000m处的地层相匹配的地层！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : c.change);
    CSqliteFile file;
    surveytest::Options options;
    options.unmatchedLayer = c.form != kServer;
    file.Exec(surveytest::SurveySql(c.form, options).c_str());
    if (c.change) file.Exec(c.change);
    CADODatabase db;
    ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
    m_db.Close();
    m_form = c.form;
    // The container holds an earlier project, which a refused import must leave as it is.
    CKvGeoInfoBase container;
    container.m_vecDiCeng.push_back(geotest::Stratum(4, 0, 0, "旧地层"));
    container.m_vecZuanKong.push_back(geotest::Borehole("OLD", 1, 2, 3, {{0, 1.0}}));
    container.m_cOutline.AddVertex(CGeoVertex(1.0, 2.0, 0.0));
    const std::string before = Records(container);
    m_ui.ClearRecords();
    int result = -1;
    switch (c.form) {
      case kServer:
        result = LoadDiKanFromSqlServer(db, c.project, container.m_vecDiCeng, container.m_vecZuanKong,
                                        container.m_vecQuYang, container.m_cOutline, nullptr, 1, 0.01, 0);
        break;
      case kSchema2:
        result = LoadDiKanFromSurveydesk_50(container.m_cDCMap, db, c.project, container.m_vecDiCeng,
                                            container.m_vecZuanKong, container.m_vecQuYang, container.m_cOutline,
                                            nullptr, 1, 0.01);
        break;
      default:
        result = LoadDiKanFromSurveydesk(db, c.project, container.m_vecDiCeng, container.m_vecZuanKong,
                                         container.m_vecQuYang, container.m_cOutline, nullptr, 1, 0.01, c.form);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Records(container), before);
    if (c.message) {
      ASSERT_EQ(m_ui.Boxes().size(), 1u);
      EXPECT_EQ(m_ui.Boxes()[0].text.Left(static_cast<int>(std::strlen(c.message))), c.message);
      EXPECT_EQ(m_ui.Boxes()[0].type & MB_TYPEMASK, MB_OK);
    } else {
      EXPECT_TRUE(m_ui.Boxes().empty());
    }
  }
}

// What the import keeps but the user must look at comes in the one closing message, naming what it is;
// the import itself goes through with the data visible.
TEST_F(SurveyImportCases, DoubtfulDataIsImportedAndNamedInTheClosingMessage) {
  struct Case {
    const char* what;
    const char* change;  // SQL run after the fixture
    const char* notice;  // a line of the closing message
  } cases[] = {
      {"layer out of its sequence",
       "UPDATE z_g_TuCeng SET TCXH = CASE WHEN TCCDSD < 3 THEN 2 WHEN TCCDSD < 7 THEN 1 ELSE 3 END "
       "WHERE GCSY = 7 AND ZKBH = 'ZK1'",
       "钻孔ZK1的第1层（地层2-1-0，层底深度6.50m）比前面序号更大的层浅，已按深度排列导入，请核对层序和深度。"},
      {"repeated stratum code", "UPDATE x_DiCeng SET ZCBH = 1 WHERE GCSY = 7 AND ZCBH = 10",
       "地层编号1-0-0重复（素填土与中风化砂岩），该编号的土层都归入素填土。"},
      {"borehole without a name",
       "UPDATE z_ZuanKong SET ZKBH = '' WHERE GCSY = 7 AND ZKBH = 'ZK1';"
       "UPDATE z_g_TuCeng SET ZKBH = '' WHERE GCSY = 7 AND ZKBH = 'ZK1'",
       "孔口坐标（3512000.50，401000.25）的钻孔没有编号（ZKBH为空），已导入，请补上编号。"},
      {"boreholes on one point",
       "UPDATE z_ZuanKong SET ZKX = 401000.25, ZKY = 3512000.5 WHERE GCSY = 7 AND ZKBH = 'ZK''2'",
       "全部2个钻孔位于平面上同一点，无法形成模型范围，请核对钻孔坐标。"},
      {"boreholes on one line",
       "UPDATE z_g_TuCeng SET TCCDSD = TCCDSD * 1000 WHERE GCSY = 7 AND ZKBH = '北ZK3';"
       "UPDATE z_ZuanKong SET ZKX = 401025.125, ZKY = 3512050.25 WHERE GCSY = 7 AND ZKBH = '北ZK3'",
       "全部3个钻孔位于平面上一条直线上，无法形成模型范围，请核对钻孔坐标。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSqliteFile file;
    file.Exec(surveytest::SurveySql(kSchema0, surveytest::Options()).c_str());
    file.Exec(c.change);
    m_db.Close();
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
    m_form = kSchema0;
    m_ui.ClearRecords();
    CKvGeoInfoBase imported;
    ASSERT_EQ(Import(imported), 1);
    EXPECT_EQ(imported.m_vecZuanKong.size(), std::strstr(c.what, "line") ? 3u : 2u);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_GE(m_ui.Boxes()[0].text.Find(c.notice), 0) << m_ui.Boxes()[0].text;
    if (std::strstr(c.what, "sequence")) {
      // The layer out of its sequence stays where its depth puts it, as do the others.
      const CKvGeoZuanKong* zk1 = imported.m_vecZuanKong[0];
      ASSERT_EQ(zk1->m_vecDC.size(), 3u);
      EXPECT_DOUBLE_EQ(zk1->m_vecDC[0]->m_dBottom, 10.5);
      EXPECT_DOUBLE_EQ(zk1->m_vecDC[1]->m_dBottom, 6.0);
      EXPECT_DOUBLE_EQ(zk1->m_vecDC[2]->m_dBottom, -7.5);
    }
  }
  // Without the changes none of these is said: the three boreholes of a real plan are no line.
  CSqliteFile file;
  file.Exec(surveytest::SurveySql(kSchema0, surveytest::Options()).c_str());
  file.Exec("UPDATE z_g_TuCeng SET TCCDSD = TCCDSD * 1000 WHERE GCSY = 7 AND ZKBH = '北ZK3';"
            "UPDATE z_g_TuCeng SET TCXH = CASE WHEN TCCDSD < 3 THEN 1 WHEN TCCDSD < 7 THEN 2 ELSE 3 END "
            "WHERE GCSY = 7 AND ZKBH = 'ZK1'");
  m_db.Close();
  ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
  m_ui.ClearRecords();
  CKvGeoInfoBase imported;
  ASSERT_EQ(Import(imported), 1);
  ASSERT_EQ(imported.m_vecZuanKong.size(), 3u);
  for (const platform::CScriptedUi::Box& box : m_ui.Boxes())
    for (const char* word : {"层序", "重复", "没有编号", "同一点", "直线"}) EXPECT_LT(box.text.Find(word), 0) << box.text;
}

TEST_F(SurveyImportCases, ServerReadsSubSubLayersAndStrataWithoutNames) {
  surveytest::Options options;
  options.unmatchedLayer = false;
  options.subSubStratum = true;
  Load(kServer, options);
  m_file.Exec("UPDATE YS_X_DiCeng SET DCYX = NULL WHERE YSGCID = 7 AND ZCBH = 10");
  CKvGeoInfoBase c;
  ASSERT_EQ(Import(c), 1);
  ASSERT_EQ(c.m_vecDiCeng.size(), 4u);
  const CKvGeoDiCeng* sub = c.m_vecDiCeng[1];
  const CKvGeoDiCeng* subSub = c.m_vecDiCeng[2];
  EXPECT_EQ(sub->m_nCYCBH, 0);
  EXPECT_EQ(subSub->m_nCYCBH, 1);
  EXPECT_EQ(subSub->m_strName, "粉砂夹层");
  // Each takes its own parameter rows.
  EXPECT_DOUBLE_EQ(sub->m_cValue.m_dValue[VALUE_WATER_CONTENT], 24.0);
  EXPECT_DOUBLE_EQ(subSub->m_cValue.m_dValue[VALUE_WATER_CONTENT], 31.5);
  EXPECT_DOUBLE_EQ(subSub->m_cValue.m_dValue[VALUE_COHESION], kMissing);
  // The stratum without a name imports with empty texts.
  EXPECT_EQ(c.m_vecDiCeng[3]->m_strName, "");
  EXPECT_EQ(c.m_vecDiCeng[3]->m_strDescription, "");
  // ZK1's row at 8.0 belongs to the sub-sub stratum.
  const CKvGeoZuanKong* zk1 = c.m_vecZuanKong[0];
  ASSERT_EQ(zk1->m_vecDC.size(), 4u);
  EXPECT_EQ(zk1->m_vecDC[2]->m_nDiCengIndex, 2);
  EXPECT_DOUBLE_EQ(zk1->m_vecDC[2]->m_dTop, 6.0);
  EXPECT_DOUBLE_EQ(zk1->m_vecDC[2]->m_dBottom, 4.5);
  EXPECT_DOUBLE_EQ(zk1->m_vecDC[3]->m_dTop, 4.5);
}

TEST_F(SurveyImportCases, SchemaTwoCodesFollowTheTextsByteOrder) {
  Load(kSchema2);
  CKvGeoInfoBase c;
  c.m_cDCMap.SetCode(CDCMap::LEVEL_MAIN, 7, "B");  // a pair of an earlier import without a clash stays
  ASSERT_EQ(Import(c), 1);
  struct Pair {
    int level;
    const char* text;
    int code;
  } pairs[] = {{0, "1", 0}, {0, "10", 1}, {0, "2", 2}, {0, "B", 7}, {1, "0", 0}, {1, "1", 1}, {2, "", 0}, {2, "0", 1}};
  for (const Pair& p : pairs) {
    int code = -5;
    EXPECT_TRUE(c.m_cDCMap.LookupCode(p.level, p.text, code)) << p.text;
    EXPECT_EQ(code, p.code) << p.level << " " << p.text;
  }
  // The project-8 text "5" does not exist in project 7, so the unknown layer is reported, not matched to the
  // stratum of code 0.
  int code = -5;
  EXPECT_FALSE(c.m_cDCMap.LookupCode(0, "5", code));
}

TEST_F(SurveyImportCases, ProgressReportsEveryStage) {
  Load(kSchema0);
  CKvGeoInfoBase c;
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(100, nullptr);  // no toolkit: the provider alone hears of it
  m_ui.ClearRecords();
  ASSERT_EQ(Import(c, progress), 1);
  progress->End();
  std::vector<CString> texts, ranges;
  for (const auto& e : m_ui.Events()) {
    if (e.kind == platform::CScriptedUi::kProgressText) texts.push_back(e.text);
    if (e.kind == platform::CScriptedUi::kProgressBegin) {
      CString r;
      r.Format("%d-%d", e.value, e.upper);
      ranges.push_back(r);
    }
  }
  const std::vector<CString> expected = {
      "导入地层...", "素填土", "粉质黏土", "中风化砂岩", "导入钻孔...", "导入钻孔ZK1...",
      "导入钻孔ZK12.00...", "导入钻孔ZK16.50...", "导入钻孔ZK120.00...", "导入钻孔ZK'2...",
      "导入钻孔ZK'21.50...", "导入钻孔ZK'24.00...", "导入钻孔ZK'29.00...", "导入钻孔ZK'215.00...",
      "导入钻孔北ZK3...", "导入钻孔北ZK30.01...", "导入钻孔北ZK30.01...", "其他处理...", "求凸包...", "凸包处理..."};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(ranges, (std::vector<CString>{"0-4", "0-4", "0-3"}));
  EXPECT_EQ(m_ui.Events().back().kind, platform::CScriptedUi::kProgressEnd);
}

TEST_F(SurveyImportCases, WithoutSamplesNothingOfThemIsRead) {
  Load(kSchema2);
  CKvGeoInfoBase c;
  ASSERT_EQ(Import(c, nullptr, 0), 1);
  EXPECT_TRUE(c.m_vecQuYang.empty());
  for (const CKvGeoZuanKong* zk : c.m_vecZuanKong) EXPECT_EQ(zk->m_dYeHua, -1.0);
}

TEST_F(SurveyImportCases, ParameterLookupsTakeNullSubNumbersAndRefuseNonNumbers) {
  Load(kSchema0);
  m_file.Exec("INSERT INTO x_SheJi VALUES (7, 10, 0, 0, 1052, '   '), (7, 10, 0, 0, 1055, '12kPa');");
  struct Case {
    int z, y, c, code;
    double value;
    const char* notNumber;
  } cases[] = {
      {2, 1, 0, 1032, 24.0, ""},  // stored with a NULL sub-sub number
      {2, 1, 0, 1031, 1.95, ""},  // blanks around the number
      {1, 0, 0, 1088, kMissing, "未测"},
      {10, 0, 0, 1052, kMissing, ""},  // blank
      {10, 0, 0, 1055, kMissing, "12kPa"},
      {10, 0, 0, 1032, kMissing, ""},  // no row in project 7
      {2, 1, 5, 1032, kMissing, ""},
  };
  for (const Case& c : cases) {
    tagTuCengBH bh;
    bh.ZCBH = c.z;
    bh.YCBH = c.y;
    bh.CYCBH = c.c;
    CString notNumber;
    EXPECT_DOUBLE_EQ(GetDiCengZhiBiao(m_db, kProject, bh, c.code, &notNumber), c.value) << c.z << " " << c.code;
    EXPECT_EQ(notNumber, c.notNumber);
  }
  EXPECT_DOUBLE_EQ(CKvGeoInfoBase::GetDiCengZhiBiao(m_db, kProject, 1, 0, 0, 1032), 28.4);
  EXPECT_DOUBLE_EQ(CKvGeoInfoBase::GetDiCengZhiBiao(m_db, 8, 1, 0, 0, 1032), 99.0);
}

TEST_F(SurveyImportCases, TextAndServerParameterLookups) {
  Load(kSchema2);
  EXPECT_DOUBLE_EQ(GetDiCengZhiBiao(m_db, kProject, "2", "1", "", 1032), 24.0);
  EXPECT_DOUBLE_EQ(GetDiCengZhiBiao(m_db, kProject, "2", "1", "0", 1032), kMissing);
  EXPECT_DOUBLE_EQ(GetDiCengZhiBiao(m_db, kProject, "1", "0", "0", 1045), 12.5);

  CSqliteFile server;
  surveytest::Options options;
  options.subSubStratum = true;
  server.Exec(surveytest::SurveySql(kServer, options).c_str());
  CADODatabase db;
  ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(server.Path().c_str(), "")));
  tagTuCengBH bh;
  bh.ZCBH = 2;
  bh.YCBH = 1;
  bh.CYCBH = 0;
  EXPECT_DOUBLE_EQ(GetDiCengZhiBiaoSqlServer(db, kProject, bh, 1032), 24.0);
  bh.CYCBH = 1;
  EXPECT_DOUBLE_EQ(GetDiCengZhiBiaoSqlServer(db, kProject, bh, 1032), 31.5);
  bh.CYCBH = 2;
  EXPECT_DOUBLE_EQ(GetDiCengZhiBiaoSqlServer(db, kProject, bh, 1032), kMissing);
}

namespace {

// A generated project for the per-borehole tables: boreholes named like words, numbers and GBK texts, a
// second project that reuses every name with other rows, and each table's rows inserted in shuffled order.
// It keeps what the import must deliver as it makes the rows, so the check owes nothing to the reader.
struct GeneratedHole {
  std::string name;
  double x, y, collar;
  std::vector<double> water;                      // water depths
  std::vector<std::pair<double, int>> layers;     // bottom depth, stratum (0..2), deepening by at least 0.5
  std::vector<std::array<double, 3>> samples;     // depth (deepening), density, water content
  bool liquefaction = false;
  double index = 0.0;
};

std::string GeneratedProject(unsigned seed, std::vector<GeneratedHole>& holes) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string sql =
      "BEGIN;CREATE TABLE x_GongCheng (GCSY INTEGER PRIMARY KEY, GCMC TEXT, GCBH TEXT, GCYX INTEGER);"
      "CREATE TABLE x_DiCeng (GCSY INTEGER, ZCBH INTEGER, YCBH INTEGER, CYCBH INTEGER, DCYX TEXT, DCND TEXT, "
      "DCCY TEXT, DCCZL REAL);"
      "CREATE TABLE x_SheJi (GCSY INTEGER, ZCBH INTEGER, YCBH INTEGER, CYCBH INTEGER, CSLX INTEGER, CSV TEXT);"
      "CREATE TABLE z_ZuanKong (GCSY INTEGER, ZKBH TEXT, ZKX REAL, ZKY REAL, ZKBG REAL, ZKSD REAL, ZKLX TEXT, "
      "zkh INTEGER, zkv INTEGER);"
      "CREATE TABLE z_g_ShuiWei (GCSY INTEGER, ZKBH TEXT, SWSD REAL);"
      "CREATE TABLE z_g_TuCeng (GCSY INTEGER, ZKBH TEXT, TCCDSD REAL, TCZCBH INTEGER, TCYCBH INTEGER, "
      "TCCYCBH INTEGER, TCYSQX REAL, TCYSQJ REAL);"
      "CREATE TABLE z_c_QuYang (GCSY INTEGER, ZKBH TEXT, QYSD REAL, QYHD REAL, QYZLMD REAL, QYHSL REAL);"
      "CREATE TABLE z_y_YeHua (GCSY INTEGER, ZKBH TEXT, ZKYHDJ TEXT, ZKYHZS REAL);"
      "INSERT INTO x_GongCheng VALUES (1, 'a', 'a', 0), (2, 'b', 'b', 0);";
  for (int project = 1; project <= 2; ++project)
    for (int s = 1; s <= 3; ++s)
      sql += "INSERT INTO x_DiCeng VALUES (" + std::to_string(project) + ", " + std::to_string(s) +
             ", 0, 0, '土" + std::to_string(s) + "', 'Q4', 'al', 100);";
  const int count = 5 + pick(25);
  std::vector<std::string> rows;
  char line[300];
  for (int project = 1; project <= 2; ++project) {
    for (int i = 0; i < count; ++i) {
      static const char* const kPatterns[] = {"ZK%d", "%d", "0%d", "北%d", "zk%d"};
      GeneratedHole h;
      std::snprintf(line, sizeof line, kPatterns[i % 5], i);
      h.name = line;
      // Values in whole hundredths, so that the decimal text written reads back as the same double.
      h.x = (350000000 + pick(100000)) / 100.0;
      h.y = (40000000 + pick(100000)) / 100.0;
      h.collar = (500 + pick(2000)) / 100.0;
      for (int w = pick(4); w > 0; --w) h.water.push_back(pick(1000) / 100.0);
      int depth = 0;
      for (int l = 1 + pick(4); l > 0; --l) {
        depth += 50 + pick(500);
        h.layers.push_back({depth / 100.0, pick(3)});
      }
      int top = 0;
      for (int q = pick(3); q > 0; --q) {
        top += 60 + pick(500);
        h.samples.push_back({top / 100.0, (150 + pick(100)) / 100.0, (100 + pick(300)) / 10.0});
      }
      h.liquefaction = pick(2) == 0;
      h.index = pick(200) / 10.0;
      std::snprintf(line, sizeof line, "INSERT INTO z_ZuanKong VALUES (%d, '%s', %.2f, %.2f, %.2f, 30, '孔', %d, 0);",
                    project, h.name.c_str(), h.x, h.y, h.collar, i);
      rows.push_back(line);
      for (double w : h.water) {
        std::snprintf(line, sizeof line, "INSERT INTO z_g_ShuiWei VALUES (%d, '%s', %.2f);", project,
                      h.name.c_str(), w);
        rows.push_back(line);
      }
      for (const auto& l : h.layers) {
        std::snprintf(line, sizeof line, "INSERT INTO z_g_TuCeng VALUES (%d, '%s', %.2f, %d, 0, 0, 0, 0);", project,
                      h.name.c_str(), l.first, l.second + 1);
        rows.push_back(line);
      }
      for (const auto& q : h.samples) {
        std::snprintf(line, sizeof line, "INSERT INTO z_c_QuYang VALUES (%d, '%s', %.2f, 0.5, %.2f, %.1f);", project,
                      h.name.c_str(), q[0], q[1], q[2]);
        rows.push_back(line);
      }
      if (h.liquefaction) {
        std::snprintf(line, sizeof line, "INSERT INTO z_y_YeHua VALUES (%d, '%s', '轻微', %.1f);", project,
                      h.name.c_str(), h.index);
        rows.push_back(line);
      }
      if (project == 1) holes.push_back(h);
    }
  }
  std::shuffle(rows.begin(), rows.end(), rng);
  for (const std::string& row : rows) sql += row;
  return sql + "COMMIT;";
}

}  // namespace

// Each borehole gets its own water levels, layers, samples and liquefaction index and nothing of another
// borehole or project, however the tables' rows are ordered, on the SQL path and on the limited path.
TEST(SurveyImportTables, EveryBoreholeGetsItsOwnRowsOverManySeeds) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::vector<GeneratedHole> holes;
    CSqliteFile file;
    file.Exec(GeneratedProject(seed, holes).c_str());
    for (const bool limited : {false, true}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (limited ? " limited path" : " SQL path"));
      CADODatabase db;
      ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
      db.ForceLimitedDriver(limited ? TRUE : FALSE);
      CKvGeoInfoBase c;
      ASSERT_EQ(LoadDiKanFromSurveydesk(db, 1, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang, c.m_cOutline, nullptr, 1,
                                        0.01, 0),
                1);
      ASSERT_EQ(c.m_vecZuanKong.size(), holes.size());
      size_t sample = 0;
      for (size_t i = 0; i < holes.size(); ++i) {
        const GeneratedHole& h = holes[i];
        const CKvGeoZuanKong& zk = *c.m_vecZuanKong[i];
        SCOPED_TRACE(h.name);
        EXPECT_EQ(std::string(static_cast<const char*>(zk.m_strName)), h.name);
        EXPECT_DOUBLE_EQ(zk.m_dX, h.x);
        EXPECT_DOUBLE_EQ(zk.m_dLevel, h.collar);
        const double water = h.water.empty() ? CKvGeoZuanKong::kNoWaterLevel
                                             : h.collar - *std::min_element(h.water.begin(), h.water.end());
        EXPECT_DOUBLE_EQ(zk.m_dWaterLevel, water);
        ASSERT_EQ(zk.m_vecDC.size(), h.layers.size());
        for (size_t l = 0; l < h.layers.size(); ++l) {
          EXPECT_DOUBLE_EQ(zk.m_vecDC[l]->m_dBottom, h.collar - h.layers[l].first);
          EXPECT_EQ(zk.m_vecDC[l]->m_nDiCengIndex, h.layers[l].second);
        }
        EXPECT_DOUBLE_EQ(zk.m_dYeHua, h.liquefaction ? h.index : -1.0);
        // Two samples per row, at the top and the bottom of the 0.5 m interval, in depth order.
        for (const auto& q : h.samples) {
          for (const double offset : {0.0, 0.5}) {
            ASSERT_LT(sample, c.m_vecQuYang.size());
            const CKvGeoDiCengQuYang& s = *c.m_vecQuYang[sample++];
            EXPECT_DOUBLE_EQ(s.m_dX, h.x);
            EXPECT_DOUBLE_EQ(s.m_dZ, h.collar - q[0] - offset);
            EXPECT_DOUBLE_EQ(s.m_cValue.m_dValue[VALUE_DENSITY], q[1]);
          }
        }
      }
      EXPECT_EQ(sample, c.m_vecQuYang.size());
    }
  }
  platform::SetUiProvider(nullptr);
}

// The survey database is the user's: an import reads it and leaves the file as it was, on both paths.
TEST(SurveyImportTables, TheSurveyFileIsLeftAsItWas) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  std::vector<GeneratedHole> holes;
  CSqliteFile file;
  file.Exec(GeneratedProject(99, holes).c_str());
  auto bytes = [&file]() {
    std::ifstream in(file.Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes();
  ASSERT_FALSE(before.empty());
  for (const bool limited : {false, true}) {
    CADODatabase db;
    ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
    db.ForceLimitedDriver(limited ? TRUE : FALSE);
    CKvGeoInfoBase c;
    ASSERT_EQ(LoadDiKanFromSurveydesk(db, 1, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang, c.m_cOutline, nullptr, 1,
                                      0.01, 0),
              1);
    db.Close();
    EXPECT_EQ(bytes(), before) << (limited ? "limited path" : "SQL path");
  }
  platform::SetUiProvider(nullptr);
}

namespace {

/// The survey program taking the file for itself while the import runs: when the import's progress shows
/// `when`, its own SQLite connection begins an exclusive transaction, which it holds to the end.
class CLockingUi : public platform::CScriptedUi {
 public:
  CLockingUi(std::string path, const char* when) : m_path(std::move(path)), m_when(when) {}
  ~CLockingUi() override {
    if (m_other != nullptr) sqlite3_close(m_other);  // the transaction is rolled back
  }
  void ProgressText(const char* text) override {
    CScriptedUi::ProgressText(text);
    if (m_other != nullptr || m_when != text) return;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &m_other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(m_other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_other);
  }
  bool Locked() const { return m_other != nullptr; }

 private:
  std::string m_path;
  std::string m_when;
  sqlite3* m_other = nullptr;
};

}  // namespace

// A statement refused by another program's lock while the import reads (the parameter lookups, the
// borehole table, a borehole's own tables) is no missing table: the import is refused with the text of a
// file in use, as at opening, and nothing is imported.
TEST(SurveyImportTables, ALockTakenDuringTheImportRefusesItAsInUse) {
  const struct {
    Form form;
    bool limited;
    const char* when;  // the progress text after which the lock is taken
  } cases[] = {
      {kSchema0, false, "导入地层..."},    // the parameter lookups come next
      {kSchema2, false, "导入地层..."},
      {kServer, false, "导入地层..."},
      {kSchema0, true, "导入地层..."},
      {kSchema0, false, "导入钻孔..."},    // the borehole table
      {kSchema1, false, "导入钻孔ZK1..."},  // the boreholes' own tables
      {kSchema0, true, "导入钻孔ZK1..."},
      {kServer, false, "导入钻孔ZK1..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(surveytest::FormName(c.form)) + (c.limited ? " limited " : " ") + c.when);
    CSqliteFile file;
    file.Exec(surveytest::SurveySql(c.form, surveytest::Options()).c_str());
    CLockingUi ui(file.Path(), c.when);
    platform::SetUiProvider(&ui);
    CADODatabase db;
    db.SetBusyWait(100);
    ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), ""))) << db.GetLastErrorString();
    db.ForceLimitedDriver(c.limited ? TRUE : FALSE);
    CKvGeoInfoBase container;
    container.m_vecDiCeng.push_back(geotest::Stratum(4, 0, 0, "旧地层"));
    container.m_vecZuanKong.push_back(geotest::Borehole("OLD", 1, 2, 3, {{0, 1.0}}));
    const std::string before = Records(container);
    CKvProgressWnd* progress = new CKvProgressWnd;
    progress->Begin(100, nullptr);
    int result = -1;
    switch (c.form) {
      case kServer:
        result = LoadDiKanFromSqlServer(db, kProject, container.m_vecDiCeng, container.m_vecZuanKong,
                                        container.m_vecQuYang, container.m_cOutline, progress, 1, 0.01, 0);
        break;
      case kSchema2:
        result = LoadDiKanFromSurveydesk_50(container.m_cDCMap, db, kProject, container.m_vecDiCeng,
                                            container.m_vecZuanKong, container.m_vecQuYang, container.m_cOutline,
                                            progress, 1, 0.01);
        break;
      default:
        result = LoadDiKanFromSurveydesk(db, kProject, container.m_vecDiCeng, container.m_vecZuanKong,
                                         container.m_vecQuYang, container.m_cOutline, progress, 1, 0.01, c.form);
    }
    progress->End();
    EXPECT_TRUE(ui.Locked());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Records(container), before);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    const std::string text = ui.Boxes()[0].text.Str();
    const std::string inUse = "勘察数据库正被其他程序使用（已等待";
    const std::string tail = "），无法读取：" + file.Path();
    EXPECT_EQ(text.substr(0, inUse.size()), inUse) << text;
    EXPECT_TRUE(text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) << text;
    EXPECT_TRUE(db.WasBusy());
    db.Close();
    platform::SetUiProvider(nullptr);
  }
}
