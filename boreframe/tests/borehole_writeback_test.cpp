// Virtual boreholes written back into the survey database: the rows and values, read back with SQLite
// itself; a failure inside the caller's transaction rolled back, with the driver's reason; a file moved away
// or replaced after opening; the rows read back from the file at the path, or a file locked before the
// read-back told as written but not checked, unless another file was renamed over the path; the refusal
// for Access files;
// the survey passwords from the settings file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "boreframe/data/borehole_writeback.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/survey_catalog.h"
#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/survey_fixture.h"
#include "platform/core/ui_provider.h"
#include "storekit/ado_database.h"
#include "storekit/ado_query.h"
#include "storekit/tests/sqlite_file.h"

#include <sqlite3.h>

namespace {

constexpr boreframe::ReadBack kFound = boreframe::ReadBack::kFound;
constexpr boreframe::ReadBack kMissing = boreframe::ReadBack::kMissing;

class WriteBack : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&m_ui);
    m_file.Exec(surveytest::SurveySql(surveytest::kSchema0).c_str());
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
    CKvGeoDiCeng* s1 = geotest::Stratum(1, 0, 0, "素填土");
    s1->m_strAge = "Q4ml";
    s1->m_strGenesis = "ml";
    CKvGeoDiCeng* s2 = geotest::Stratum(2, 1, 0, "粉质黏土");
    s2->m_strAge = "Q4al";
    s2->m_strGenesis = "al";
    m_project.m_vecDiCeng = {s1, s2};
    m_hole = geotest::Borehole("VK-1-1", 3512345.1234567, 401234.9999996, 10.0, {{0, 8.0}, {1, 3.5}});
  }
  void TearDown() override {
    delete m_hole;
    platform::SetUiProvider(nullptr);
  }

  std::vector<CString> HoleRows() const {
    return m_file.Rows("SELECT GCSY, ZKBH, ZKLX, ZKX, ZKY, ZKBG, ZKXN FROM z_ZuanKong WHERE ZKBH LIKE 'VK%'");
  }
  std::vector<CString> LayerRows() const {
    return m_file.Rows(
        "SELECT GCSY, ZKBH, TCCDSD, TCXH, TCZCBH, TCYCBH, TCCYCBH, TCDZSD, TCDZCY, TCMC FROM z_g_TuCeng "
        "WHERE ZKBH LIKE 'VK%' ORDER BY TCXH");
  }

  platform::CScriptedUi m_ui;
  CSqliteFile m_file;
  CADODatabase m_db;
  CKvGeoInfoBase m_project;
  CKvGeoZuanKong* m_hole = nullptr;
};

}  // namespace

TEST_F(WriteBack, WritesTheBoreholeAndItsLayers) {
  ASSERT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 1);
  EXPECT_TRUE(m_ui.Boxes().empty());
  EXPECT_EQ(HoleRows(), std::vector<CString>{"7|VK-1-1|三维虚拟孔|3512345.123457|401235.0|10.0|1"});
  EXPECT_EQ(LayerRows(), (std::vector<CString>{"7|VK-1-1|2.0|1|1|0|0|Q4ml|ml|素填土",
                                               "7|VK-1-1|6.5|2|2|1|0|Q4al|al|粉质黏土"}));
}

TEST_F(WriteBack, BoreholeWithoutLayersWritesItsRowOnly) {
  CKvGeoZuanKong* bare = geotest::Borehole("VK-9", 1.0, 2.0, 3.0, {});
  EXPECT_EQ(bare->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 1);
  delete bare;
  EXPECT_EQ(HoleRows(), std::vector<CString>{"7|VK-9|三维虚拟孔|1.0|2.0|3.0|1"});
  EXPECT_TRUE(LayerRows().empty());
}

TEST_F(WriteBack, FailedLayerIsRolledBackByTheCaller) {
  m_file.Exec("CREATE TRIGGER refuse BEFORE INSERT ON z_g_TuCeng WHEN NEW.TCXH = 1 "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  ASSERT_TRUE(m_db.BeginTransaction());
  EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 0);
  ASSERT_EQ(m_ui.Boxes().size(), 1u);
  EXPECT_EQ(m_ui.Boxes()[0].text, "导出三维虚拟钻孔土层失败！\n[SQLite]refused (19)");  // with the driver's reason
  ASSERT_TRUE(m_db.RollbackTransaction());
  EXPECT_TRUE(HoleRows().empty());
  EXPECT_TRUE(LayerRows().empty());
}

TEST_F(WriteBack, FailedBoreholeRowSaysSo) {
  m_file.Exec("DROP TABLE z_ZuanKong");
  EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 0);
  ASSERT_EQ(m_ui.Boxes().size(), 1u);
  EXPECT_EQ(m_ui.Boxes()[0].text.Find("导出三维虚拟钻孔失败！\n"), 0) << m_ui.Boxes()[0].text.Str();
  EXPECT_GE(m_ui.Boxes()[0].text.Find("z_ZuanKong"), 0) << m_ui.Boxes()[0].text.Str();  // the driver's reason
  EXPECT_TRUE(LayerRows().empty());
}

TEST_F(WriteBack, FailedLayerOutsideATransactionLeavesNoBorehole) {
  m_file.Exec("CREATE TRIGGER refuse BEFORE INSERT ON z_g_TuCeng WHEN NEW.TCXH = 2 "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 0);
  EXPECT_FALSE(m_db.IsInTransaction());
  EXPECT_TRUE(HoleRows().empty());
  EXPECT_TRUE(LayerRows().empty());
}

// The survey program holding the file: its read keeps the commit from going through, its write lock the
// first row. Either way the message names the file in use and nothing reaches the file.
TEST_F(WriteBack, FileLockedByAnotherProgramWritesNothingAndSaysSo) {
  for (const char* lock : {"BEGIN; SELECT COUNT(*) FROM z_ZuanKong;", "BEGIN IMMEDIATE;"}) {
    SCOPED_TRACE(lock);
    m_ui.ClearRecords();
    m_db.Close();
    m_db.SetBusyWait(200);
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 0);
    EXPECT_FALSE(m_db.IsInTransaction());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text.Find("导出三维虚拟钻孔失败！\n勘察数据库正被其他程序使用"), 0)
        << m_ui.Boxes()[0].text.Str();
    EXPECT_TRUE(HoleRows().empty());
    EXPECT_TRUE(LayerRows().empty());
  }
  // Once the other program lets go, the same connection writes.
  EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 1);
  EXPECT_EQ(HoleRows().size(), 1u);
}

// A file moved away, or replaced by a new one renamed over it, after the connection opened it: SQLite
// refuses to write to the moved file, and the refusal gives the driver's reason. Nothing is written to
// either file.
TEST_F(WriteBack, AFileMovedOrReplacedAfterOpeningIsRefusedWithTheReason) {
  const std::string path = m_file.Path();
  const std::string aside = path + ".moved";
  for (const bool replaced : {true, false}) {
    SCOPED_TRACE(replaced ? "replaced" : "moved away");
    m_ui.ClearRecords();
    m_db.Close();
    ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(path.c_str(), "")));
    std::rename(path.c_str(), aside.c_str());
    // A copy of the file as it was, renamed over it: the same survey, without the rows written next.
    if (replaced) std::filesystem::copy_file(aside, path);
    EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    const std::string text = m_ui.Boxes()[0].text.Str();
    const std::string heading = "导出三维虚拟钻孔失败！\n";
    EXPECT_EQ(text.substr(0, heading.size()), heading) << text;
    EXPECT_GT(text.size(), heading.size()) << text;  // the driver's reason
    m_db.Close();
    if (replaced) {
      EXPECT_TRUE(HoleRows().empty());
    }
    std::rename(aside.c_str(), path.c_str());
    EXPECT_TRUE(HoleRows().empty());
  }
}

// The rows a commit made are read back from the file at the connection's path: a file moved away or
// replaced after the commit went to it holds none of them there, and the reason says so.
TEST_F(WriteBack, RowsAreReadBackFromTheFileAtThePath) {
  ASSERT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 1);
  const CADOQuery hole = CADOQuery("z_ZuanKong").WhereEqual("ZKBH", CADOVariant("VK-1-1"));
  const CADOQuery layers = CADOQuery("z_g_TuCeng").WhereEqual("ZKBH", CADOVariant("VK-1-1"));
  CString reason;
  EXPECT_EQ(boreframe::RowsInFileAtPath(m_db, {{hole, 1u}, {layers, 2u}}, reason), kFound) << reason.Str();
  EXPECT_EQ(boreframe::RowsInFileAtPath(m_db, {{hole, 1u}, {layers, 3u}}, reason), kMissing);

  const std::string path = m_file.Path();
  const std::string aside = path + ".moved";
  std::rename(path.c_str(), aside.c_str());
  EXPECT_EQ(boreframe::RowsInFileAtPath(m_db, {{hole, 1u}, {layers, 2u}}, reason), kMissing);
  EXPECT_EQ(reason.Find("勘察数据库文件在写入时被其他程序移走或替换"), 0) << reason.Str();
  EXPECT_GE(reason.Find(path.c_str()), 0) << reason.Str();

  // Another survey file renamed over the path: the rows are not in it.
  CSqliteFile other;
  other.Exec(surveytest::SurveySql(surveytest::kSchema0).c_str());
  std::filesystem::copy_file(other.Path(), path);
  EXPECT_EQ(boreframe::RowsInFileAtPath(m_db, {{hole, 1u}, {layers, 2u}}, reason), kMissing);
  EXPECT_EQ(reason.Find("勘察数据库文件在写入时被其他程序替换"), 0) << reason.Str();
  EXPECT_GE(reason.Find(path.c_str()), 0) << reason.Str();
  std::filesystem::remove(path);
  std::rename(aside.c_str(), path.c_str());
  EXPECT_EQ(boreframe::RowsInFileAtPath(m_db, {{hole, 1u}, {layers, 2u}}, reason), kFound) << reason.Str();
}

// Another program locking the file right after the commit, before the read-back gets it: the read-back
// waits the busy wait, then the write is told as written but not checked, with the lock's text, never as
// failed: the rows are in the file.
TEST_F(WriteBack, ReadBackOfALockedFileIsWrittenNotVerified) {
  m_db.Close();
  m_db.SetBusyWait(200);
  ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
  CLockAtNextOpen other(m_file.Path());
  EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 1);
  EXPECT_TRUE(other.Taken());
  other.Release();
  ASSERT_EQ(m_ui.Boxes().size(), 1u);
  EXPECT_EQ(m_ui.Boxes()[0].text.Find("三维虚拟钻孔已写入，但未能读回核对！\n勘察数据库正被其他程序使用"), 0)
      << m_ui.Boxes()[0].text.Str();
  EXPECT_EQ(HoleRows().size(), 1u);
  EXPECT_EQ(LayerRows().size(), 2u);
}

// A file replaced after the commit by another renamed over the path, which another program then holds
// locked: the rows went to the file moved away, not to the one at the path, so the read-back refuses the
// write as for a replaced file instead of telling it as written but not checked. The file written itself
// locked is still told as not checked.
TEST_F(WriteBack, ReadBackOfAReplacedThenLockedFileIsMissing) {
  m_db.Close();
  m_db.SetBusyWait(200);
  ASSERT_TRUE(m_db.Open(storekit::FormatAccessConnection(m_file.Path().c_str(), "")));
  CSqliteFile replacement;  // the same survey, as it was before the write
  replacement.Exec(surveytest::SurveySql(surveytest::kSchema0).c_str());
  ASSERT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 1);
  const std::vector<boreframe::WrittenRows> checks = boreframe::BoreholeRowChecks(surveytest::kProject, "VK-1-1", 2u);
  const std::string path = m_file.Path();
  const std::string aside = path + ".moved";
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced, then locked" : "locked");
    if (replaced) {
      std::rename(path.c_str(), aside.c_str());
      std::filesystem::copy_file(replacement.Path(), path);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    CString reason;
    const boreframe::ReadBack got = boreframe::RowsInFileAtPath(m_db, checks, reason);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (replaced) {
      EXPECT_EQ(got, kMissing);
      EXPECT_EQ(reason.Find("勘察数据库文件在写入时被其他程序替换"), 0) << reason.Str();
      EXPECT_GE(reason.Find(path.c_str()), 0) << reason.Str();
    } else {
      EXPECT_EQ(got, boreframe::ReadBack::kUnverified);
      EXPECT_EQ(reason.Find("勘察数据库正被其他程序使用"), 0) << reason.Str();
    }
  }
  std::filesystem::remove(path);
  std::rename(aside.c_str(), path.c_str());
  EXPECT_EQ(HoleRows().size(), 1u);  // the rows are in the file written
}

// A borehole's two checks, its row then its layer rows, find what the write made, and only for that
// project, hole number and layer count.
TEST_F(WriteBack, BoreholeChecksFindTheWrittenRowsOnly) {
  ASSERT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 1);
  const std::vector<boreframe::WrittenRows> checks = boreframe::BoreholeRowChecks(surveytest::kProject, "VK-1-1", 2u);
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0].query.GetTable(), "z_ZuanKong");
  EXPECT_EQ(checks[0].count, 1u);
  EXPECT_EQ(checks[1].query.GetTable(), "z_g_TuCeng");
  EXPECT_EQ(checks[1].count, 2u);
  CString reason;
  EXPECT_EQ(boreframe::RowsInFileAtPath(m_db, checks, reason), kFound) << reason.Str();
  struct Case {
    long project;
    const char* name;
    unsigned layers;
  };
  for (const Case& c : {Case{surveytest::kProject, "VK-1-1", 3u}, Case{surveytest::kProject + 1, "VK-1-1", 2u},
                        Case{surveytest::kProject, "VK-1-2", 2u}, Case{surveytest::kProject, "VK-1-1", 0u}}) {
    // No layer rows asked: the hole's row alone is found.
    const boreframe::ReadBack expected = c.layers == 0u ? kFound : kMissing;
    EXPECT_EQ(boreframe::RowsInFileAtPath(m_db, boreframe::BoreholeRowChecks(c.project, c.name, c.layers), reason),
              expected)
        << c.project << " " << c.name << " " << c.layers;
  }
}

TEST_F(WriteBack, AccessFileAndUnknownStratumWriteNothing) {
  // Access files are read through MDBTools, which cannot write: the limited path refuses before any row.
  m_db.ForceLimitedDriver(TRUE);
  EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 0);
  ASSERT_EQ(m_ui.Boxes().size(), 1u);
  EXPECT_GE(m_ui.Boxes()[0].text.Find("Access"), 0);
  EXPECT_GE(m_ui.Boxes()[0].text.Find("VK-1-1"), 0);
  m_db.ForceLimitedDriver(FALSE);

  m_hole->m_vecDC[1]->m_nDiCengIndex = 5;
  EXPECT_EQ(m_hole->ToDataBase(m_project.m_vecDiCeng, m_db, surveytest::kProject), 0);
  EXPECT_EQ(m_ui.Boxes().back().text, "导出三维虚拟钻孔土层失败！");
  EXPECT_TRUE(HoleRows().empty());
  EXPECT_TRUE(LayerRows().empty());
}

TEST(SurveyPasswords, ComeFromTheSettingsAndAreNeverShown) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CSqliteFile file;
  file.Exec(surveytest::SurveySql(surveytest::kSchema0).c_str());
  const std::string ini = file.Folder() + "/Stratomill.ini";
  FILE* f = std::fopen(ini.c_str(), "wb");
  std::fputs("[Database]\nSchema0Password=k;e}y0\nSchema1Password=key1\n", f);
  std::fclose(f);
  EXPECT_EQ(boreframe::GetSurveyPassword(ini.c_str(), 0), "k;e}y0");
  EXPECT_EQ(boreframe::GetSurveyPassword(ini.c_str(), 1), "key1");
  EXPECT_EQ(boreframe::GetSurveyPassword(ini.c_str(), 2), "");
  EXPECT_EQ(boreframe::GetSurveyPassword((file.Folder() + "/none.ini").c_str(), 0), "");

  CADODatabase db;
  EXPECT_TRUE(boreframe::OpenSurveyFile(db, file.Path().c_str(), 0, ini.c_str())) << db.GetLastErrorString();
  CADODatabase missing;
  EXPECT_FALSE(boreframe::OpenSurveyFile(missing, (file.Folder() + "/none.mdb").c_str(), 0, ini.c_str()));
  EXPECT_LT(missing.GetLastErrorString().Find("k;e}y0"), 0);
  EXPECT_TRUE(ui.Events().empty());
  platform::SetUiProvider(nullptr);
}
