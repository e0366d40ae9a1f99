// The section line written back into copies of the example survey database, read back with SQLite itself:
// boreholes and virtual boreholes of the built example model, free points outside the site outline moved
// onto it (across the closing edge too) or skipped, the refusals that keep nothing (too few names left, a
// failing insert with the driver's reason, an Access file), a file moved away or replaced while the line is
// written, a file locked before the read-back, and a quote in a name.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "storekit/ado_database.h"
#include "storekit/tests/sqlite_file.h"
#include "stratomill/stratomill_view.h"
#include "stratomill/tests/project_fixtures.h"
#include "widgetry/geo_polygon.h"
#include "widgetry/segment_intersections.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using projecttest::DistanceToOutline;

/// A vertex of a drawn line: a survey borehole, or a free point in model coordinates.
struct Vertex {
  const CKvGeoZuanKong* hole;
  double x, y;
};
Vertex Hole(const CKvGeoZuanKong* zk) { return {zk, zk->m_dX, zk->m_dY}; }
Vertex Free(double x, double y) { return {nullptr, x, y}; }

/// The written virtual boreholes: name, model x and y, collar.
struct Written {
  std::string name;
  double x, y, collar;
};

/// Seconds since the system started, from /proc/uptime (-1 when unreadable).
double Uptime() {
  double seconds = -1.0;
  if (std::FILE* f = std::fopen("/proc/uptime", "r")) {
    if (std::fscanf(f, "%lf", &seconds) != 1) seconds = -1.0;
    std::fclose(f);
  }
  return seconds;
}

class SectionLineExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::CScriptedUi quiet;
    platform::SetUiProvider(&quiet);
    shell = new projecttest::FrameWithPort;
    project = new CAppGeoInfo;
    const int imported = projecttest::Import(*project, EXAMPLE_SURVEY_DB);
    if (imported == 1) {
      project->ExtendZks(nullptr);
      project->m_pFrame = &shell->frame;
      if (project->FormPrismLianCeng(nullptr, 1) == 1)
        if (tagGeoModelNode* node = project->FormGeoModel()) model = node->m_pData;
    }
    platform::SetUiProvider(nullptr);
  }
  static void TearDownTestSuite() {
    delete project;
    delete shell;
    project = nullptr;
    shell = nullptr;
    model = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(model, nullptr) << "the example model was not built";
    platform::SetUiProvider(&ui);
    std::filesystem::copy_file(EXAMPLE_SURVEY_DB, copy.Path(), std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  /// Writes the line into the copy. \return WriteSectionLine's result, -1 when the copy does not open
  /// `meanwhile` runs once the file is open, before anything is written.
  int Write(const std::vector<Vertex>& vertices, bool accessFile = false, CStratomillData* from = nullptr,
            const std::function<void()>& meanwhile = nullptr) {
    CGeoPolygon line;
    std::vector<CKvGeoZuanKong*> holes;
    for (const Vertex& v : vertices) {
      line.AddVertex(CGeoVertex(v.x + project->m_dX0, v.y + project->m_dY0, 0.0));
      holes.push_back(const_cast<CKvGeoZuanKong*>(v.hole));
    }
    CADODatabase db;
    db.SetBusyWait(200);  // a lock in these tests is held throughout: a short wait ends the same way
    if (!boreframe::OpenSurveyFile(db, copy.Path().c_str(), 0, "")) return -1;
    db.ForceLimitedDriver(accessFile ? TRUE : FALSE);
    if (meanwhile) meanwhile();
    return CStratomillView::WriteSectionLine(db, from != nullptr ? *from : *model, project->m_vecDiCeng,
                                             project->m_cOutline, project->m_dX0, project->m_dY0,
                                             projecttest::kExampleProject, line, holes, nullptr);
  }
  std::vector<CString> Sections() const { return copy.Rows("SELECT GCSY, PXBH, PXKH FROM p_PouXian"); }
  std::vector<Written> VirtualHoles() const {
    std::vector<Written> out;
    for (const CString& row : copy.Rows("SELECT ZKBH, ZKX, ZKY, ZKBG FROM z_ZuanKong WHERE ZKLX = '三维虚拟孔' "
                                        "ORDER BY rowid")) {
      Written w;
      const std::string text = row.Str();
      const size_t a = text.find('|'), b = text.find('|', a + 1), c = text.find('|', b + 1);
      w.name = text.substr(0, a);
      w.x = std::stod(text.substr(a + 1, b - a - 1)) - project->m_dX0;
      w.y = std::stod(text.substr(b + 1, c - b - 1)) - project->m_dY0;
      w.collar = std::stod(text.substr(c + 1));
      out.push_back(w);
    }
    return out;
  }
  /// Rows of z_g_TuCeng, all boreholes.
  size_t LayerRows() const { return copy.Rows("SELECT * FROM z_g_TuCeng").size(); }
  /// Two survey boreholes inside the outline, not on it.
  std::vector<const CKvGeoZuanKong*> InnerHoles() const {
    std::vector<const CKvGeoZuanKong*> out;
    for (const CKvGeoZuanKong* zk : project->m_vecZuanKong)
      if (project->m_cOutline.IsPointIn(CGeoVertex(zk->m_dX, zk->m_dY, 0.0)) &&
          DistanceToOutline(project->m_cOutline, zk->m_dX, zk->m_dY) > 5.0)
        out.push_back(zk);
    return out;
  }
  double OutlineMaxX() const {
    double m = -1e300;
    for (const CGeoVertex& v : project->m_cOutline.GetVertices()) m = std::max(m, v.x);
    return m;
  }

  static projecttest::FrameWithPort* shell;
  static CAppGeoInfo* project;
  static CStratomillData* model;
  platform::CScriptedUi ui;
  CSqliteFile copy{"copy.sqlite"};
};

projecttest::FrameWithPort* SectionLineExport::shell = nullptr;
CAppGeoInfo* SectionLineExport::project = nullptr;
CStratomillData* SectionLineExport::model = nullptr;

const std::regex kVirtualName("VK-[0-9]+-([0-9]+)");
const std::regex kSectionName("VP-[0-9]+-1");

TEST_F(SectionLineExport, BoreholeFreePointBoreholeWritesOneVirtualBoreholeAndThreeNames) {
  const std::vector<const CKvGeoZuanKong*> inner = InnerHoles();
  ASSERT_GE(inner.size(), 2u);
  ASSERT_TRUE(project->m_cOutline.IsPointIn(CGeoVertex(0.0, 0.0, 0.0)));
  const size_t layersBefore = LayerRows();
  const double before = Uptime();
  ASSERT_EQ(Write({Hole(inner[0]), Free(0.0, 0.0), Hole(inner[1])}), 1);
  const double after = Uptime();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, CStratomillView::kSectionWritten);

  const std::vector<Written> written = VirtualHoles();
  ASSERT_EQ(written.size(), 1u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(written[0].name, m, kVirtualName)) << written[0].name;
  EXPECT_EQ(m[1], "1");
  // The first number is the milliseconds since the system started (while they fit a positive int).
  if (before >= 0.0 && after < 2.0e6) {
    const double ms = std::stod(written[0].name.substr(3));
    EXPECT_GE(ms, before * 1000.0 - 20.0);
    EXPECT_LE(ms, after * 1000.0 + 20.0);
  }
  EXPECT_NEAR(written[0].x, 0.0, 1e-5);  // survey coordinates: model plus origin
  EXPECT_NEAR(written[0].y, 0.0, 1e-5);
  // Its layers and depths are those of the model under the point.
  CKvGeoZuanKong expected;
  model->GetVirtualZK(0.0, 0.0, &expected);
  ASSERT_FALSE(expected.m_vecDC.empty());
  EXPECT_NEAR(written[0].collar, expected.m_dLevel, 1e-5);
  const std::vector<CString> layers =
      copy.Rows(("SELECT TCXH, TCCDSD FROM z_g_TuCeng WHERE ZKBH = '" + written[0].name + "' ORDER BY TCXH").c_str());
  ASSERT_EQ(layers.size(), expected.m_vecDC.size());
  EXPECT_EQ(LayerRows(), layersBefore + expected.m_vecDC.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string row = layers[i].Str();
    EXPECT_EQ(std::stoi(row.substr(0, row.find('|'))), static_cast<int>(i + 1));
    EXPECT_NEAR(std::stod(row.substr(row.find('|') + 1)), expected.m_dLevel - expected.m_vecDC[i]->m_dBottom, 1e-5);
  }

  const std::vector<CString> sections = Sections();
  ASSERT_EQ(sections.size(), 1u);
  const std::string row = sections[0].Str();
  const std::string gcsy = row.substr(0, row.find('|'));
  const std::string pxbh = row.substr(row.find('|') + 1, row.rfind('|') - row.find('|') - 1);
  const std::string pxkh = row.substr(row.rfind('|') + 1);
  EXPECT_EQ(gcsy, "1");
  EXPECT_TRUE(std::regex_match(pxbh, kSectionName)) << pxbh;
  EXPECT_EQ(pxkh, std::string(inner[0]->m_strName.Str()) + "," + written[0].name + "," + inner[1]->m_strName.Str());
}

TEST_F(SectionLineExport, FreePointsOutsideAreMovedOntoTheOutlineOrSkipped) {
  const std::vector<const CKvGeoZuanKong*> inner = InnerHoles();
  ASSERT_GE(inner.size(), 2u);
  const CGeoPolygon& outline = project->m_cOutline;
  const double outsideX = OutlineMaxX() + 30.0;
  // The closing edge: from the last corner back to the first, and a point 20 m beyond its middle.
  const int n = outline.GetVertexCount();
  const CGeoVertex& last = outline.GetVertex(n - 1);
  const CGeoVertex& first = outline.GetVertex(0);
  ASSERT_GT(std::hypot(last.x - first.x, last.y - first.y), 1.0);
  const double mx = (last.x + first.x) / 2, my = (last.y + first.y) / 2;
  const double len = std::hypot(mx, my);
  const double cx = mx + 20.0 * mx / len, cy = my + 20.0 * my / len;
  ASSERT_FALSE(outline.IsPointIn(CGeoVertex(cx, cy, 0.0)));

  const struct {
    const char* what;
    std::vector<Vertex> line;
    size_t moved;  // index of the moved virtual borehole among the written ones
    double towardsX, towardsY;
    size_t virtualHoles;
  } cases[] = {
      {"first point outside, next inside", {Free(outsideX, 0.0), Free(0.0, 0.0)}, 0, 0.0, 0.0, 2},
      {"middle point outside, both neighbours inside",
       {Hole(inner[0]), Free(outsideX, inner[0]->m_dY), Hole(inner[1])}, 0, inner[0]->m_dX, inner[0]->m_dY, 1},
      {"across the closing edge", {Free(cx, cy), Free(0.0, 0.0)}, 0, 0.0, 0.0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::copy_file(EXAMPLE_SURVEY_DB, copy.Path(), std::filesystem::copy_options::overwrite_existing);
    ui.ClearRecords();
    ASSERT_EQ(Write(c.line), 1);
    const std::vector<Written> written = VirtualHoles();
    ASSERT_EQ(written.size(), c.virtualHoles);
    const Written& w = written[c.moved];
    // Just inside the outline, on the way from the outside point to its neighbour, with strata under it.
    EXPECT_TRUE(outline.IsPointIn(CGeoVertex(w.x, w.y, 0.0)));
    EXPECT_LT(DistanceToOutline(outline, w.x, w.y), 0.01);
    const Vertex& from = c.line[c.moved == 0 && c.line[0].hole == nullptr ? 0 : 1];
    EXPECT_LT(widgetry::JH_GetMinDist_PointToLineSection(w.x, w.y, from.x, from.y, c.towardsX, c.towardsY), 0.01);
    EXPECT_GT(w.collar, -1e5);
    EXPECT_EQ(Sections().size(), 1u);
  }
}

TEST_F(SectionLineExport, RefusalsKeepNothing) {
  const std::vector<const CKvGeoZuanKong*> inner = InnerHoles();
  ASSERT_GE(inner.size(), 2u);
  const double outsideX = OutlineMaxX() + 30.0;
  CStratomillData empty;
  const struct {
    const char* what;
    std::vector<Vertex> line;
    const char* trigger;  // SQL run on the copy first, or null
    bool accessFile;
    const char* message;  // the first box's text, or null for ToDataBase's own
  } cases[] = {
      {"one point", {Free(0.0, 0.0)}, nullptr, false, CStratomillView::kSectionTooFewHoles},
      {"every free point skipped", {Free(outsideX, 0.0), Free(outsideX + 10.0, 5.0)}, nullptr, false,
       CStratomillView::kSectionTooFewHoles},
      {"one borehole left", {Hole(inner[0]), Free(outsideX, 0.0), Free(outsideX, 10.0)}, nullptr, false,
       CStratomillView::kSectionTooFewHoles},
      {"the section row fails",
       {Hole(inner[0]), Free(0.0, 0.0), Hole(inner[1])},
       "CREATE TRIGGER refuse BEFORE INSERT ON p_PouXian BEGIN SELECT RAISE(ABORT, 'refused'); END;",
       false,
       CStratomillView::kSectionInsertFailed},
      {"an Access file", {Hole(inner[0]), Free(0.0, 0.0), Hole(inner[1])}, nullptr, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::copy_file(EXAMPLE_SURVEY_DB, copy.Path(), std::filesystem::copy_options::overwrite_existing);
    if (c.trigger != nullptr) copy.Exec(c.trigger);
    const size_t holesBefore = copy.Rows("SELECT * FROM z_ZuanKong").size();
    const size_t layersBefore = LayerRows();
    ui.ClearRecords();
    EXPECT_EQ(Write(c.line, c.accessFile), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    if (c.message == nullptr)
      EXPECT_GE(ui.Boxes()[0].text.Find("Access"), 0);
    else if (c.trigger == nullptr)
      EXPECT_EQ(ui.Boxes()[0].text, c.message);
    else  // the driver's reason follows
      EXPECT_EQ(ui.Boxes()[0].text, CString(c.message) + "\n[SQLite]refused (19)") << ui.Boxes()[0].text.Str();
    EXPECT_TRUE(Sections().empty());
    EXPECT_EQ(copy.Rows("SELECT * FROM z_ZuanKong").size(), holesBefore);
    EXPECT_EQ(LayerRows(), layersBefore);
  }

  // A free point under which the model holds no stratum gives no borehole: the line keeps its two boreholes.
  std::filesystem::copy_file(EXAMPLE_SURVEY_DB, copy.Path(), std::filesystem::copy_options::overwrite_existing);
  ui.ClearRecords();
  ASSERT_EQ(Write({Hole(inner[0]), Free(0.0, 0.0), Hole(inner[1])}, false, &empty), 1);
  EXPECT_TRUE(VirtualHoles().empty());
  ASSERT_EQ(Sections().size(), 1u);
  const std::string row = Sections()[0].Str();
  EXPECT_EQ(row.substr(row.rfind('|') + 1), std::string(inner[0]->m_strName.Str()) + "," + inner[1]->m_strName.Str());
}

// The survey program holding the file while the line is written: a read of its own keeps the commit from
// going through (success used to be told although the rows never reached the file), its write lock keeps
// the first virtual borehole out, and an exclusive lock keeps the file from opening. The message names
// the file in use and an independent connection finds nothing written.
TEST_F(SectionLineExport, FileLockedByAnotherProgramWritesNothingAndSaysSo) {
  const std::vector<const CKvGeoZuanKong*> inner = InnerHoles();
  ASSERT_GE(inner.size(), 2u);
  const struct {
    const char* lock;
    int result;
    const char* message;
  } cases[] = {
      {"BEGIN; SELECT COUNT(*) FROM z_ZuanKong;", 0, CStratomillView::kSectionInsertFailed},
      {"BEGIN IMMEDIATE;", 0, "导出三维虚拟钻孔失败！"},
      {"BEGIN EXCLUSIVE;", -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lock);
    std::filesystem::copy_file(EXAMPLE_SURVEY_DB, copy.Path(), std::filesystem::copy_options::overwrite_existing);
    const size_t holesBefore = copy.Rows("SELECT * FROM z_ZuanKong").size();
    const size_t layersBefore = LayerRows();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(copy.Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
    ui.ClearRecords();
    EXPECT_EQ(Write({Hole(inner[0]), Free(0.0, 0.0), Hole(inner[1])}), c.result);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (c.message != nullptr) {
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text.Find(CString(c.message) + "\n勘察数据库正被其他程序使用"), 0)
          << ui.Boxes()[0].text.Str();
      EXPECT_GE(ui.Boxes()[0].text.Find("无法写入"), 0);
    }
    EXPECT_TRUE(Sections().empty());
    EXPECT_EQ(copy.Rows("SELECT * FROM z_ZuanKong").size(), holesBefore);
    EXPECT_EQ(LayerRows(), layersBefore);
  }
  // Unlocked, the same line is written and told as such only after the rows are in the file.
  std::filesystem::copy_file(EXAMPLE_SURVEY_DB, copy.Path(), std::filesystem::copy_options::overwrite_existing);
  ui.ClearRecords();
  EXPECT_EQ(Write({Hole(inner[0]), Free(0.0, 0.0), Hole(inner[1])}), 1);
  EXPECT_EQ(Sections().size(), 1u);
  ASSERT_FALSE(ui.Boxes().empty());
  EXPECT_EQ(ui.Boxes().back().text, CStratomillView::kSectionWritten);
}

// Another program locking the file right after the commit, before the read-back gets it: the section is
// told as written but not checked, with the lock's text, never as failed, and its rows are in the file.
TEST_F(SectionLineExport, ReadBackOfALockedFileIsWrittenNotVerified) {
  const std::vector<const CKvGeoZuanKong*> inner = InnerHoles();
  ASSERT_GE(inner.size(), 2u);
  std::unique_ptr<CLockAtNextOpen> other;
  EXPECT_EQ(Write({Hole(inner[0]), Free(0.0, 0.0), Hole(inner[1])}, false, nullptr,
                  [&] { other = std::make_unique<CLockAtNextOpen>(copy.Path()); }),
            1);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->Taken());
  other.reset();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text.Find(CString(CStratomillView::kSectionWrittenUnverified) + "\n勘察数据库正被其他程序使用"),
            0)
      << ui.Boxes()[0].text.Str();
  EXPECT_EQ(Sections().size(), 1u);
  EXPECT_EQ(VirtualHoles().size(), 1u);
}

/// Runs `act` at the given step of the progress: in the middle of the write, once the first virtual
/// borehole is in the transaction.
class CStepUi : public platform::CScriptedUi {
 public:
  CStepUi(int step, std::function<void()> act) : m_step(step), m_act(std::move(act)) {}
  void ProgressStep(int pos) override {
    CScriptedUi::ProgressStep(pos);
    if (++m_steps == m_step) m_act();
  }

 private:
  int m_step;
  int m_steps = 0;
  std::function<void()> m_act;
};

// Another program moves the survey file away, or renames a new file over it, while the line is written: the
// commit goes to the file this side opened, which the user can no longer open at that path. Success is
// told only when the rows are read back from the file at the path; here the refusal says why. A new file
// that another program holds locked when the read-back comes is no file the rows went to either: the line
// is refused as for a replaced file, not told as written but not checked.
TEST_F(SectionLineExport, AFileMovedOrReplacedMeanwhileIsNoSuccess) {
  const std::vector<const CKvGeoZuanKong*> inner = InnerHoles();
  ASSERT_GE(inner.size(), 2u);
  const std::string path = copy.Path();
  const std::string aside = path + ".moved";
  std::unique_ptr<CLockAtNextOpen> lock;
  const struct {
    const char* what;
    std::function<void()> meanwhile;
    const char* says;
  } cases[] = {
      {"replaced",
       [&] {
         std::filesystem::copy_file(EXAMPLE_SURVEY_DB, aside, std::filesystem::copy_options::overwrite_existing);
         std::filesystem::rename(aside, path);
       },
       "勘察数据库文件在写入时被其他程序替换"},
      {"replaced, then locked",
       [&] {
         std::filesystem::copy_file(EXAMPLE_SURVEY_DB, aside, std::filesystem::copy_options::overwrite_existing);
         std::filesystem::rename(aside, path);
         lock = std::make_unique<CLockAtNextOpen>(path);
       },
       "勘察数据库文件在写入时被其他程序替换"},
      {"moved away", [&] { std::filesystem::rename(path, aside); }, "勘察数据库文件在写入时被其他程序移走或替换"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::copy_file(EXAMPLE_SURVEY_DB, path, std::filesystem::copy_options::overwrite_existing);
    // The second step follows the virtual borehole of the free point, written inside the transaction.
    CStepUi stepUi(2, c.meanwhile);
    platform::SetUiProvider(&stepUi);
    EXPECT_EQ(Write({Hole(inner[0]), Free(0.0, 0.0), Hole(inner[1])}), 0);
    platform::SetUiProvider(&ui);
    if (lock != nullptr) {
      EXPECT_TRUE(lock->Taken());
      lock.reset();
    }
    ASSERT_EQ(stepUi.Boxes().size(), 1u);
    const CString& text = stepUi.Boxes()[0].text;
    EXPECT_EQ(text.Find(CString(CStratomillView::kSectionInsertFailed) + "\n" + c.says), 0) << text.Str();
    EXPECT_GE(text.Find(path.c_str()), 0) << text.Str();
    if (std::filesystem::exists(path)) {  // the new file holds nothing
      EXPECT_TRUE(Sections().empty());
    }
    if (std::filesystem::exists(aside)) {
      std::filesystem::rename(aside, path);  // the file the rows went to, back at the path
      EXPECT_EQ(Sections().size(), 1u);
    }
  }
}

TEST_F(SectionLineExport, NamesAreWrittenAsTheyAre) {
  CKvGeoZuanKong quoted, other;
  quoted.m_strName = "ZK'1\"; DROP TABLE p_PouXian; --";
  other.m_strName = "钻孔-2";
  ASSERT_EQ(Write({{&quoted, 0.0, 0.0}, {&other, 1.0, 1.0}}), 1);
  const std::vector<CString> sections = Sections();
  ASSERT_EQ(sections.size(), 1u);
  const std::string row = sections[0].Str();
  EXPECT_EQ(row.substr(row.rfind('|') + 1), std::string(quoted.m_strName.Str()) + ",钻孔-2");
}

}  // namespace
