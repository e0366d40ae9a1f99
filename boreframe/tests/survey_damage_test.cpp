// Damaged copies of the example survey database: each copy is the example's SQL text with one kind of
// damage applied (a statement, or bytes of the file overwritten or cut off), imported on both read paths
// (SQL, and the client-side path that Access files take, forced over SQLite). Each kind has its answer, the
// message texts it must show, and what the project holds afterwards: the imported boreholes and samples, or
// the earlier project unchanged when the import is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/record_text.h"
#include "boreframe/data/survey_catalog.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/tests/geo_fixtures.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "storekit/ado_database.h"
#include "storekit/tests/sqlite_file.h"

#ifndef EXAMPLE_SURVEY_SQL
#error "EXAMPLE_SURVEY_SQL names the example's SQL text"
#endif

namespace {

// The example project and what it imports to.
constexpr long kProject = 1;
constexpr int kBoreholes = 42;
constexpr int kSamples = 2 * 185;
constexpr int kSamplesZK1 = 2 * 11;
constexpr int kSamplesZK5 = 2 * 10;

// The example's SQL as GBK text (the file is UTF-8), read once.
const std::string& ExampleSql() {
  static const std::string sql = [] {
    std::ifstream in(EXAMPLE_SURVEY_SQL, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return std::string(platform::Utf8ToGbk(text.str().c_str()).Str());
  }();
  return sql;
}

enum FileDamage { kNoFileDamage, kDamagedPage, kTruncated };

struct Damage {
  const char* name;
  const char* sql;  ///< run after the example's SQL, or null
  FileDamage file;
  int result;  ///< the import's answer; -1: the file does not open
  std::vector<const char*> messages;  ///< texts the one message box holds (none: no box)
  int boreholes;  ///< boreholes imported (on 1)
  int samples;    ///< samples imported (on 1)
  const char* leftOut;  ///< a borehole name the project must not hold (or hold once), or null
};

const Damage kDamages[] = {
    // Values out of range or no numbers at all: the borehole is named and left out, with its samples.
    {"InfiniteX", "UPDATE z_ZuanKong SET ZKX = 9e999 WHERE ZKBH = 'ZK1'", kNoFileDamage, 1,
     {"导入勘察数据时发现以下问题：", "钻孔ZK1的X坐标（ZKX）的值Inf超出可用范围，该钻孔未导入。"}, 41,
     kSamples - kSamplesZK1, "ZK1"},
    {"FarOutXPair", "UPDATE z_ZuanKong SET ZKX = 1e308 WHERE ZKBH = 'ZK1'; "
                    "UPDATE z_ZuanKong SET ZKX = -1e308 WHERE ZKBH = 'ZK5'",
     kNoFileDamage, 1,
     {"钻孔ZK1的X坐标（ZKX）的值1e+308超出可用范围，该钻孔未导入。",
      "钻孔ZK5的X坐标（ZKX）的值-1e+308超出可用范围，该钻孔未导入。"},
     40, kSamples - kSamplesZK1 - kSamplesZK5, "ZK5"},
    {"CollarBeyondLimit", "UPDATE z_ZuanKong SET ZKBG = 2e9 WHERE ZKBH = 'ZK1'", kNoFileDamage, 1,
     {"钻孔ZK1的孔口标高（ZKBG）的值2000000000超出可用范围，该钻孔未导入。"}, 41, kSamples - kSamplesZK1, "ZK1"},
    {"CollarNull", "UPDATE z_ZuanKong SET ZKBG = NULL WHERE ZKBH = 'ZK1'", kNoFileDamage, 1,
     {"钻孔ZK1的孔口标高（ZKBG）为空，该钻孔未导入。"}, 41, kSamples - kSamplesZK1, "ZK1"},
    {"CoordinateWithComma", "UPDATE z_ZuanKong SET ZKY = '401199,428' WHERE ZKBH = 'ZK1'", kNoFileDamage, 1,
     {"钻孔ZK1的Y坐标（ZKY）的值“401199,428”不是数字，该钻孔未导入。"}, 41, kSamples - kSamplesZK1, "ZK1"},
    {"LayerDepthText", "UPDATE z_g_TuCeng SET TCCDSD = '4,688' WHERE ZKBH = 'ZK1' AND TCCDSD > 4.6 AND TCCDSD < 4.7",
     kNoFileDamage, 1, {"钻孔ZK1的层底深度（TCCDSD）的值“4,688”不是数字，该钻孔未导入。"}, 41,
     kSamples - kSamplesZK1, "ZK1"},
    {"LayerDepthNull", "UPDATE z_g_TuCeng SET TCCDSD = NULL WHERE ZKBH = 'ZK1' AND TCCDSD > 4.6 AND TCCDSD < 4.7",
     kNoFileDamage, 1, {"钻孔ZK1的层底深度（TCCDSD）为空，该钻孔未导入。"}, 41, kSamples - kSamplesZK1, "ZK1"},
    {"LayerDepthNaN", "UPDATE z_g_TuCeng SET TCCDSD = 'NaN' WHERE ZKBH = 'ZK1' AND TCCDSD > 4.6 AND TCCDSD < 4.7",
     kNoFileDamage, 1, {"钻孔ZK1的层底深度（TCCDSD）的值NaN超出可用范围，该钻孔未导入。"}, 41,
     kSamples - kSamplesZK1, "ZK1"},
    {"LayerDepthNegative", "UPDATE z_g_TuCeng SET TCCDSD = -1.5 WHERE ZKBH = 'ZK1' AND TCCDSD < 1.6", kNoFileDamage,
     1, {"钻孔ZK1的层底深度（TCCDSD）-1.5为负，层底高于孔口，该钻孔未导入。"}, 41, kSamples - kSamplesZK1, "ZK1"},
    {"EveryLayerUnknown", "UPDATE z_g_TuCeng SET TCZCBH = 99 WHERE ZKBH = 'ZK5'", kNoFileDamage, 1,
     {"钻孔ZK5层底深度", "的地层99-0-0不在工程地层中", "钻孔ZK5的土层都不能导入"}, 41, kSamples - kSamplesZK5, "ZK5"},
    // Water: NULL is no observation, a text is no number.
    {"WaterDepthNull", "UPDATE z_g_ShuiWei SET SWSD = NULL WHERE ZKBH = 'ZK1'", kNoFileDamage, 1, {}, kBoreholes,
     kSamples, nullptr},
    {"WaterDepthText", "UPDATE z_g_ShuiWei SET SWSD = '2,46' WHERE ZKBH = 'ZK1' AND SWSD > 2.4", kNoFileDamage, 1,
     {"钻孔ZK1的水位深度（SWSD）的值“2,46”不是数字，该钻孔未导入。"}, 41, kSamples - kSamplesZK1, "ZK1"},
    // A second borehole of one name is left out; the first keeps its own rows only.
    {"RepeatedName",
     "INSERT INTO z_ZuanKong VALUES (1, 'ZK1', 3512500.0, 401300.0, 21.0, 20.0, '取土孔', 9, 9, 0)", kNoFileDamage,
     1, {"钻孔ZK1的编号与前面的钻孔重复，该钻孔未导入。"}, kBoreholes, kSamples, "ZK1"},
    // Parameters and samples: reported, the rest of the project imported.
    {"NoParameterTable", "DROP TABLE x_SheJi", kNoFileDamage, 1,
     {"勘察数据库的参数表x_SheJi无法读取，各地层的参数按缺失处理。"}, kBoreholes, kSamples, nullptr},
    {"ParameterBeyondLimit", "UPDATE x_SheJi SET CSV = '1e300' WHERE ZCBH = 1 AND CSLX = 1052", kNoFileDamage, 1,
     {"地层1-0-0（素填土）的参数1052的值“1e300”不是数字，按缺失处理。"}, kBoreholes, kSamples, nullptr},
    {"SampleDepthText", "UPDATE z_c_QuYang SET QYSD = 'abc' WHERE ZKBH = 'ZK1' AND QYSD < 0.6", kNoFileDamage, 1,
     {"钻孔ZK1的取样记录中取样深度（QYSD）的值“abc”不是数字，该取样未导入。"}, kBoreholes, kSamples - 2, nullptr},
    // Refusals: the project stays as it was.
    {"NoBoreholeRows", "DELETE FROM z_ZuanKong", kNoFileDamage, 0,
     {"勘察数据库的数据表z_ZuanKong中没有本工程的钻孔，未导入。"}, 0, 0, nullptr},
    {"NoUsableBorehole", "UPDATE z_ZuanKong SET ZKX = NULL", kNoFileDamage, 0,
     {"勘察数据库中本工程的钻孔都不能导入（见下列问题），未导入。", "钻孔ZK1的X坐标（ZKX）为空，该钻孔未导入。"}, 0, 0,
     nullptr},
    {"MissingBoreholeColumn", "ALTER TABLE z_ZuanKong DROP COLUMN ZKY", kNoFileDamage, 0,
     {"勘察数据库的数据表z_ZuanKong中没有列ZKY，未导入。"}, 0, 0, nullptr},
    {"MissingLayerColumn", "ALTER TABLE z_g_TuCeng DROP COLUMN TCCYCBH", kNoFileDamage, 0,
     {"勘察数据库的数据表z_g_TuCeng中没有列TCCYCBH，未导入。"}, 0, 0, nullptr},
    {"MissingLayerTable", "DROP TABLE z_g_TuCeng", kNoFileDamage, 0,
     {"无法读取勘察数据库的数据表z_g_TuCeng，未导入。\n"}, 0, 0, nullptr},
    {"MissingWaterTable", "DROP TABLE z_g_ShuiWei", kNoFileDamage, 0,
     {"无法读取勘察数据库的数据表z_g_ShuiWei，未导入。\n"}, 0, 0, nullptr},
    {"MissingLiquefactionTable", "DROP TABLE z_y_YeHua", kNoFileDamage, 0,
     {"无法读取勘察数据库的数据表z_y_YeHua，未导入。\n"}, 0, 0, nullptr},
    {"MissingStrataTable", "DROP TABLE x_DiCeng", kNoFileDamage, 0, {"无法读取勘察数据库的数据表x_DiCeng，未导入。\n"},
     0, 0, nullptr},
    // A damaged or cut file does not open.
    {"DamagedPage", nullptr, kDamagedPage, -1, {}, 0, 0, nullptr},
    {"TruncatedFile", nullptr, kTruncated, -1, {}, 0, 0, nullptr},
};

void DamageFile(const std::string& path, FileDamage damage) {
  const auto size = std::filesystem::file_size(path);
  if (damage == kTruncated) {
    std::filesystem::resize_file(path, size * 2 / 5);
    return;
  }
  // The borehole table's first page (the sixth of the file): its cells overwritten.
  FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  constexpr long kPage = 4096;
  std::fseek(f, 5 * kPage + 100, SEEK_SET);
  const std::string junk(2000, '\xff');
  std::fwrite(junk.data(), 1, junk.size(), f);
  std::fclose(f);
}

std::string Records(CKvGeoInfoBase& c) {
  return geotest::WriteText([&](FILE* f) { c.Save_Data(f); });
}

class SurveyDamage : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override { platform::SetUiProvider(&m_ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi m_ui;
};

}  // namespace

TEST_P(SurveyDamage, AnswerMessageAndProject) {
  const Damage& d = GetParam();
  CSqliteFile file;
  file.Exec(ExampleSql().c_str());
  if (d.sql != nullptr) file.Exec(d.sql);
  if (d.file != kNoFileDamage) DamageFile(file.Path(), d.file);

  for (const bool clientSide : {false, true}) {
    SCOPED_TRACE(clientSide ? "client-side path" : "SQL path");
    m_ui.ClearRecords();
    CADODatabase db;
    const BOOL opened = boreframe::OpenSurveyFile(db, file.Path().c_str(), 0, "");
    if (d.result < 0) {
      // The file is refused before anything is read, saying why.
      EXPECT_FALSE(opened);
      EXPECT_EQ(db.GetLastErrorString().Find("数据库文件已损坏，无法读取："), 0) << db.GetLastErrorString().Str();
      return;
    }
    ASSERT_TRUE(opened) << db.GetLastErrorString().Str();
    db.ForceLimitedDriver(clientSide ? TRUE : FALSE);

    // The container holds an earlier project, which a refused import must leave as it is.
    CKvGeoInfoBase c;
    c.m_vecDiCeng.push_back(geotest::Stratum(4, 0, 0, "旧地层"));
    c.m_vecZuanKong.push_back(geotest::Borehole("OLD", 1, 2, 3, {{0, 1.0}}));
    c.m_cOutline.AddVertex(CGeoVertex(1.0, 2.0, 0.0));
    const std::string before = Records(c);
    const int result = LoadDiKanFromSurveydesk(db, kProject, c.m_vecDiCeng, c.m_vecZuanKong, c.m_vecQuYang,
                                               c.m_cOutline, nullptr, 1, 0.0, 0);
    EXPECT_EQ(result, d.result);

    if (d.messages.empty()) {
      EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes()[0].text.Str();
    } else {
      ASSERT_EQ(m_ui.Boxes().size(), 1u);
      const CString& text = m_ui.Boxes()[0].text;
      for (const char* m : d.messages) EXPECT_GE(text.Find(m), 0) << "missing [" << m << "] in " << text.Str();
      // Each problem is said once.
      if (CString(d.name) == "NoParameterTable") {
        EXPECT_EQ(text.Find(d.messages[0], text.Find(d.messages[0]) + 1), -1);
      }
    }

    if (result != 1) {
      EXPECT_EQ(Records(c), before);
      continue;
    }
    EXPECT_EQ(static_cast<int>(c.m_vecZuanKong.size()), d.boreholes);
    EXPECT_EQ(static_cast<int>(c.m_vecQuYang.size()), d.samples);
    int named = 0;
    for (const CKvGeoZuanKong* zk : c.m_vecZuanKong) {
      EXPECT_TRUE(std::isfinite(zk->m_dX) && std::isfinite(zk->m_dY) && std::isfinite(zk->m_dLevel));
      EXPECT_FALSE(zk->m_vecDC.empty()) << zk->m_strName.Str();
      if (d.leftOut != nullptr && zk->m_strName == d.leftOut) {
        ++named;
        EXPECT_EQ(zk->m_dX, 3512401.490);  // the first ZK1 (its own position)
      }
      if (CString(d.name) == "WaterDepthNull" && zk->m_strName == "ZK1") {
        EXPECT_EQ(zk->m_dWaterLevel, CKvGeoZuanKong::kNoWaterLevel);
      }
    }
    if (d.leftOut != nullptr) {
      EXPECT_EQ(named, CString(d.name) == "RepeatedName" ? 1 : 0);
    }
    for (const CGeoVertex& v : c.m_cOutline.GetVertices()) {
      EXPECT_GT(v.x, 3.5e6);  // no borehole far from the site widens the outline
      EXPECT_LT(v.x, 3.6e6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SurveyDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

// The largest values the import accepts survive saving and loading the project: every record line fits
// the reader, and the reloaded project writes the same records.
TEST(SurveyExtremes, SaveAndReloadKeepTheImportedProject) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CSqliteFile file;
  file.Exec(ExampleSql().c_str());
  file.Exec("UPDATE z_ZuanKong SET ZKX = 1e9, ZKY = -1e9, ZKBG = -1e9 WHERE ZKBH = 'ZK1';"
            "UPDATE z_ZuanKong SET ZKBG = 1e9, ZKSD = 1e9 WHERE ZKBH = 'ZK2';"
            "UPDATE z_g_TuCeng SET TCCDSD = 1e9 WHERE ZKBH = 'ZK2' AND TCCDSD = "
            "(SELECT MAX(TCCDSD) FROM z_g_TuCeng WHERE ZKBH = 'ZK2');"
            "UPDATE z_g_ShuiWei SET SWSD = 1e9 WHERE ZKBH = 'ZK3';"
            "UPDATE z_c_QuYang SET QYSD = 999999999.5, QYZLMD = -1e9 WHERE ZKBH = 'ZK2';"
            "UPDATE x_SheJi SET CSV = '-1e9' WHERE CSLX = 1088;"
            "UPDATE x_DiCeng SET DCCZL = 1e9;"
            "UPDATE z_y_YeHua SET ZKYHZS = 1e9;");
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, file.Path().c_str(), 0, "")) << db.GetLastErrorString().Str();
  CKvGeoInfoBase imported;
  ASSERT_EQ(LoadDiKanFromSurveydesk(db, kProject, imported.m_vecDiCeng, imported.m_vecZuanKong, imported.m_vecQuYang,
                                    imported.m_cOutline, nullptr, 1, 0.0, 0),
            1);
  EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes()[0].text.Str();
  ASSERT_EQ(static_cast<int>(imported.m_vecZuanKong.size()), kBoreholes);

  const std::string text = Records(imported);
  for (const std::string& line : geotest::Lines(text))
    EXPECT_LE(static_cast<int>(line.size()), boreframe::kRecordLineLimit) << line;
  geotest::TextStream in(text);
  CKvGeoInfoBase reloaded;
  reloaded.Load_Data(in.get());
  EXPECT_EQ(in.Rest(), "");
  ASSERT_EQ(reloaded.m_vecZuanKong.size(), imported.m_vecZuanKong.size());
  ASSERT_EQ(reloaded.m_vecQuYang.size(), imported.m_vecQuYang.size());
  for (size_t i = 0; i < reloaded.m_vecZuanKong.size(); ++i)
    EXPECT_EQ(reloaded.m_vecZuanKong[i]->m_vecDC.size(), imported.m_vecZuanKong[i]->m_vecDC.size()) << i;
  EXPECT_EQ(Records(reloaded), text);
  EXPECT_EQ(reloaded.m_vecZuanKong[0]->m_dX, 1e9);
  EXPECT_EQ(reloaded.m_vecZuanKong[1]->m_dDepth, 1e9);
  platform::SetUiProvider(nullptr);
}
