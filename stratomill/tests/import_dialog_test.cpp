// The survey import under the toolkit: the import dialog refusing files that do not fit the chosen schema
// (and staying open), the import command on copies of the example database with the project dialog, the
// caption and the view's project number, the project's source fields kept when an import is cancelled or
// fails, and the last schema preset the next time.

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/project_choice.h"
#include "frame_fixture.h"
#include "storekit/tests/sqlite_file.h"
#include "stratomill/import_dialog.h"
#include "stratomill/plan_draw_dialog.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using frametest::FrameTest;
using frametest::Start;

constexpr const char* kExampleName = "滨江路综合楼岩土工程详细勘察";
constexpr const char* kExampleCode = "KC-2023-015";
constexpr int kExampleBoreholes = 42;
constexpr const char* kSchema2Version = "UPDATE version SET version = 'Surveydesk5.0(通用版)';";

/// A copy of the example database that a test may change.
class ExampleCopy {
 public:
  explicit ExampleCopy(const char* name = "copy.sqlite") : m_file(name) {
    std::filesystem::copy_file(EXAMPLE_SURVEY_DB, m_file.Path(), std::filesystem::copy_options::overwrite_existing);
  }
  void Exec(const char* sql) { m_file.Exec(sql); }
  std::vector<CString> Rows(const char* sql) const { return m_file.Rows(sql); }
  const char* Path() const { return m_file.Path().c_str(); }
  const std::string& Folder() const { return m_file.Folder(); }

 private:
  CSqliteFile m_file;
};

/// Types `path` into the import dialog, chooses the schema's radio button (none for -1) and presses OK.
void Choose(platform::IModalDialog& run, const std::string& path, int version) {
  run.DialogWindow()->SetDlgItemText(edt1, path.c_str());
  if (version >= 0) run.PressButton(CDlgImportKCData::IDC_VERSION0 + version);
  run.PressButton(IDOK);
}

class ImportDialogTest : public frametest::ProjectDialogFrameTest {
 protected:
};

TEST_F(ImportDialogTest, RefusesFilesThatDoNotFitTheChosenSchema) {
  ExampleCopy example;
  ExampleCopy qr2("qr2.sqlite");
  qr2.Exec("UPDATE version SET version = '4.2QR2';");
  ExampleCopy water("water.sqlite");
  water.Exec("CREATE TABLE z_g_ShuiWei_SL (GCSY INTEGER, ZKBH TEXT, SWSD REAL);");
  ExampleCopy noProjects("noprojects.sqlite");
  noProjects.Exec("DROP TABLE x_GongCheng;");
  ExampleCopy schema2("schema2.sqlite");
  schema2.Exec(kSchema2Version);
  const std::string damaged = example.Folder() + "/damaged.mdb";
  const std::string unknown = example.Folder() + "/notes.mdb";
  for (const auto& [path, bytes] : {std::pair<std::string, std::string>{damaged, std::string("SQLite format 3\0", 16) +
                                                                                     std::string(300, 'z')},
                                    {unknown, "plain text"}}) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A survey file whose pages were overwritten in the middle: damaged, not of another schema.
  ExampleCopy broken("broken.sqlite");
  {
    const std::string path = broken.Path();
    const auto size = std::filesystem::file_size(path);
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(size / 2 / 4096 * 4096), SEEK_SET);
    const std::string junk(8192, '\xA5');
    std::fwrite(junk.data(), 1, junk.size(), f);
    std::fclose(f);
  }
  const std::string brokenText = std::string("数据库文件已损坏，无法读取：") + broken.Path();
  const std::string damagedText = "数据库文件已损坏，无法读取：" + damaged;
  const std::filesystem::path odd = std::filesystem::path(example.Folder()) / "a;b";
  std::filesystem::create_directories(odd);
  std::filesystem::copy_file(EXAMPLE_SURVEY_DB, odd / "example.sqlite");
  // A file no driver takes, and a path that could carry connection attributes, are named with the reason.
  const auto openFailed = [](const std::string& path) {
    CString text;
    text.Format(CDlgImportKCData::kOpenFailed, path.c_str());
    return std::string(text.Str());
  };
  const std::string unknownText = openFailed(unknown);
  const std::string oddText = openFailed((odd / "example.sqlite").string());

  const struct {
    const char* what;
    std::string path;
    int version;
    const char* message;  // "": accepted
  } cases[] = {
      {"no version chosen", example.Path(), -1, CDlgImportKCData::kNoVersion},
      {"schema-0 file, schema 1 chosen", example.Path(), 1, CDlgImportKCData::kVersionMismatch},
      {"version value 4.2QR2, schema 0 chosen", qr2.Path(), 0, CDlgImportKCData::kVersionMismatch},
      {"schema 0 chosen, water table of schema 1", water.Path(), 0, CDlgImportKCData::kVersionMismatch},
      {"no project table", noProjects.Path(), 0, CDlgImportKCData::kNoMainDatabase},
      {"a file whose header alone is right", damaged, 0, damagedText.c_str()},
      {"no driver takes the file", unknown, 0, unknownText.c_str()},
      {"a damaged survey file", broken.Path(), 0, brokenText.c_str()},
      {"a path holding ';'", (odd / "example.sqlite").string(), 0, oddText.c_str()},
      {"schema 0 accepted", example.Path(), 0, ""},
      {"schema 1 file accepted as schema 1", qr2.Path(), 1, ""},
      {"schema 2 accepted", schema2.Path(), 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.ClearRecords();
    CDlgImportKCData dlg;
    dlg.SetVersion(-1);
    bool ended = false;
    ui.QueueDialog([&](platform::IModalDialog& run) {
      EXPECT_EQ(CString("导入勘察数据"), run.DialogCaption());
      EXPECT_EQ(CDlgImportKCData::IDD, static_cast<int>(run.DialogTemplateId()));
      Choose(run, c.path, c.version);
      ended = run.IsEnded();
      if (!ended) run.End(IDCANCEL);
    });
    const INT_PTR result = dlg.DoModal();
    if (c.message != nullptr && *c.message == '\0') {
      EXPECT_TRUE(ended);
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(ui.Boxes().empty());
      EXPECT_EQ(dlg.GetVersion(), c.version);
      EXPECT_EQ(std::string(dlg.GetPathName().Str()), c.path);
    } else {
      EXPECT_FALSE(ended);
      EXPECT_EQ(result, IDCANCEL);
      {
        ASSERT_EQ(ui.Boxes().size(), 1u);
        // The damage and open texts go on with the first problem found, or the reason, on the next line.
        const CString& told = ui.Boxes()[0].text;
        EXPECT_EQ(told.Left(static_cast<int>(std::strlen(c.message))), c.message);
        if (told.GetLength() > static_cast<int>(std::strlen(c.message))) {
          EXPECT_EQ(told[static_cast<int>(std::strlen(c.message))], '\n') << told;
        }
      }
    }
  }
}

TEST_F(ImportDialogTest, ImportCommandSetsNumberSourceAndCaptionAndPresetsTheLastSchema) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  // The project's name is empty: it is listed and shown under its code.
  ExampleCopy copy;
  copy.Exec("UPDATE x_GongCheng SET GCMC = '';");
  frame->m_bAutoTuiDing = 1;
  int listed = 0;
  CString listedName;
  ui.QueueDialog([&](platform::IModalDialog& run) {
    EXPECT_TRUE(run.DialogWindow()->IsDlgButtonChecked(CDlgImportKCData::IDC_VERSION0));  // schema 0 at first
    Choose(run, copy.Path(), 0);
  });
  ui.QueueDialog([&](platform::IModalDialog& run) {
    auto* dlg = dynamic_cast<CDlgGCSel*>(run.DialogWindow());
    ASSERT_NE(dlg, nullptr);
    listed = dlg->m_ListGC.GetCount();
    if (listed > 0) dlg->m_ListGC.GetText(0, listedName);
    dlg->m_ListGC.SetCurSel(0);
    run.PressButton(IDOK);
  });
  Command(ID_IMPORT_SURVEY);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(listedName, kExampleCode);
  EXPECT_EQ(static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()), kExampleBoreholes);
  EXPECT_EQ(g_pGeoInfo->m_nGCSY, 1);
  EXPECT_EQ(view->m_nGCSY, 1);
  EXPECT_EQ(g_pGeoInfo->m_strSource, copy.Path());
  EXPECT_EQ(g_pGeoInfo->m_nSchema, 0);
  EXPECT_EQ(Caption(), std::string(g_strTitle.Str()) + "-" + kExampleCode);
  EXPECT_EQ(frame->m_bAutoTuiDing, 0);
  EXPECT_EQ(view->m_nPickMode, 1);
  EXPECT_TRUE(ui.Boxes().empty());

  // A schema chosen once is preset the next time, also when that import came to nothing (schema 2 without
  // a project); a refused choice that is then cancelled is not kept.
  ui.QueueDialog([&](platform::IModalDialog& run) {
    Choose(run, copy.Path(), 1);  // a schema-0 file
    EXPECT_FALSE(run.IsEnded());
    run.End(IDCANCEL);
  });
  Command(ID_IMPORT_SURVEY);
  EXPECT_EQ(frame->m_nDbVersion, 0);
  ExampleCopy schema2("schema2.sqlite");
  schema2.Exec(kSchema2Version);
  schema2.Exec("DELETE FROM x_GongCheng;");
  ui.QueueDialog([&](platform::IModalDialog& run) { Choose(run, schema2.Path(), 2); });
  Command(ID_IMPORT_SURVEY);
  EXPECT_EQ(frame->m_nDbVersion, 2);
  bool preset = false;
  ui.QueueDialog([&](platform::IModalDialog& run) {
    preset = run.DialogWindow()->IsDlgButtonChecked(CDlgImportKCData::IDC_VERSION2) != 0;
    run.End(IDCANCEL);
  });
  Command(ID_IMPORT_SURVEY);
  EXPECT_TRUE(preset);
}

TEST_F(ImportDialogTest, ImportThatComesToNothingKeepsTheProjectsSource) {
  Start start;
  start.source = EXAMPLE_SURVEY_DB;
  start.project = 1;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()), kExampleBoreholes);
  frame->ShowProjectCaption();
  const std::string caption = Caption();
  CStratomillData* shown = frame->ShownModel();

  ExampleCopy copy;
  ExampleCopy none("none.sqlite");
  none.Exec(kSchema2Version);
  none.Exec("DELETE FROM x_GongCheng;");
  ExampleCopy two("two.sqlite");
  two.Exec(kSchema2Version);
  two.Exec("INSERT INTO x_GongCheng VALUES (2, '第二个工程', 'KC-2', 0);");
  const struct {
    const char* what;
    std::string path;  // "": the import dialog is cancelled
    int version;
    bool projectDialog;  // the project dialog comes (and is cancelled)
  } cases[] = {
      {"import dialog cancelled", "", 0, false},
      {"project dialog cancelled", copy.Path(), 0, true},
      {"schema 2 without a project", none.Path(), 2, false},
      {"schema 2 with two projects", two.Path(), 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.ClearRecords();
    frame->m_bAutoTuiDing = 1;
    ui.QueueDialog([&](platform::IModalDialog& run) {
      if (c.path.empty())
        run.End(IDCANCEL);
      else
        Choose(run, c.path, c.version);
    });
    if (c.projectDialog) ui.QueueDialog([](platform::IModalDialog& run) { run.End(IDCANCEL); });
    Command(ID_IMPORT_SURVEY);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(g_pGeoInfo->m_strSource, EXAMPLE_SURVEY_DB);
    EXPECT_EQ(g_pGeoInfo->m_nGCSY, 1);
    EXPECT_EQ(g_pGeoInfo->m_nSchema, 0);
    EXPECT_EQ(g_pGeoInfo->m_strGCMC, kExampleName);
    EXPECT_EQ(view->m_nGCSY, 1);
    EXPECT_EQ(static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()), kExampleBoreholes);
    EXPECT_EQ(frame->ShownModel(), shown);
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(frame->m_bAutoTuiDing, 1);
  }
}

TEST_F(ImportDialogTest, WriteBackCommandOpensTheChosenFileAndWritesTheDrawnLine) {
  Start start;
  start.source = EXAMPLE_SURVEY_DB;
  start.project = 1;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_GE(g_pGeoInfo->m_vecZuanKong.size(), 2u);
  // The menu enables the command only on a built model (the road test goes that way); the handler itself
  // needs any shown model.
  EXPECT_FALSE(Enabled(ID_EXPORT_SECTIONLINE));
  CKvGeoZuanKong* a = g_pGeoInfo->m_vecZuanKong[0];
  CKvGeoZuanKong* b = g_pGeoInfo->m_vecZuanKong[1];

  ExampleCopy copy;
  const std::string damaged = copy.Folder() + "/damaged.mdb";
  std::FILE* f = std::fopen(damaged.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string bytes = std::string("SQLite format 3\0", 16) + std::string(300, 'z');
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  // A file the driver refuses, then one that is missing (silence), then a cancelled file dialog.
  ui.QueueFile(damaged.c_str());
  frame->OnExportSectionLine();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, CMainFrame::kWriteBackNoConnection);
  ui.ClearRecords();
  ui.QueueFile((copy.Folder() + "/missing.mdb").c_str());
  frame->OnExportSectionLine();
  ui.QueueFile("");
  frame->OnExportSectionLine();
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(ui.PendingDialogs(), 0u);

  // The plan dialog in mode 0 gives two boreholes: one section row naming them.
  int mode = -1;
  ui.QueueFile(copy.Path());
  ui.QueueDialog([&](platform::IModalDialog& run) {
    auto* dlg = dynamic_cast<CDlgPlanDraw*>(run.DialogWindow());
    ASSERT_NE(dlg, nullptr);
    mode = dlg->m_nMode;
    for (CKvGeoZuanKong* zk : {a, b}) {
      dlg->m_Polygon.AddVertex(CGeoVertex(zk->m_dX + g_pGeoInfo->m_dX0, zk->m_dY + g_pGeoInfo->m_dY0, 0.0));
      dlg->m_aZuanKong.Add(zk);
    }
    run.End(IDOK);
  });
  frame->OnExportSectionLine();
  EXPECT_EQ(mode, 0);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, CStratomillView::kSectionWritten);
  const std::vector<CString> rows = copy.Rows("SELECT GCSY, PXKH FROM p_PouXian");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "1|" + a->m_strName + "," + b->m_strName);
}

}  // namespace
