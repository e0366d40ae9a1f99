// The project object's survey import: the example project arrives in model coordinates around the centre
// of its site outline; boreholes closer than 1.0 in plan are one borehole; an import that is refused leaves
// the project as it was; faults and foundations keep their survey position when the origin moves; the
// survey-borehole model stays shown when it is rebuilt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/survey_import.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/survey_fixture.h"
#include "platform/core/ui_provider.h"
#include "storekit/connection_text.h"
#include "storekit/tests/sqlite_file.h"
#include "stratomill/tests/project_fixtures.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using projecttest::Import;

/// Installs a scripted provider for the test's lifetime.
class ProjectImport : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi ui;
};

/// The example project as the reader delivers it, in survey coordinates.
void ReadRaw(CKvGeoInfoBase& raw) {
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, ""));
  ASSERT_EQ(LoadDiKanFromSurveydesk(db, projecttest::kExampleProject, raw.m_vecDiCeng, raw.m_vecZuanKong,
                                    raw.m_vecQuYang, raw.m_cOutline, nullptr, 1, 0.0, 0),
            1);
}

std::vector<std::string> Names(const CKvGeoInfoBase& p) {
  std::vector<std::string> out;
  for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) out.push_back(zk->m_strName.Str());
  return out;
}

TEST_F(ProjectImport, ExampleProjectInModelCoordinates) {
  CKvGeoInfoBase raw;
  ReadRaw(raw);
  ASSERT_GE(raw.m_cOutline.GetVertexCount(), 3);
  double xmin = DBL_MAX, ymin = DBL_MAX, xmax = -DBL_MAX, ymax = -DBL_MAX;
  for (int i = 0; i < raw.m_cOutline.GetVertexCount(); ++i) {
    xmin = std::min(xmin, raw.m_cOutline.GetVertex(i).x);
    xmax = std::max(xmax, raw.m_cOutline.GetVertex(i).x);
    ymin = std::min(ymin, raw.m_cOutline.GetVertex(i).y);
    ymax = std::max(ymax, raw.m_cOutline.GetVertex(i).y);
  }
  const double x0 = (xmin + xmax) * 0.5, y0 = (ymin + ymax) * 0.5;

  projecttest::FrameWithPort shell;
  CAppGeoInfo project;
  project.m_pFrame = &shell.frame;
  project.m_dZ0 = 7.0;
  project.m_bLinked = 1;
  ASSERT_EQ(Import(project, EXAMPLE_SURVEY_DB), 1);
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  const std::vector<CString>& progress = ui.ProgressTexts();
  EXPECT_NE(std::find(progress.begin(), progress.end(), CString("坐标处理...")), progress.end());

  EXPECT_EQ(project.m_vecDiCeng.size(), 9u);
  EXPECT_EQ(project.m_vecZuanKong.size(), 42u);  // no two boreholes of the example stand within 1.0
  EXPECT_EQ(project.m_nZKCount, 42);
  EXPECT_EQ(project.m_vecQuYang.size(), raw.m_vecQuYang.size());
  EXPECT_EQ(project.m_bLinked, 0);
  EXPECT_DOUBLE_EQ(project.m_dX0, x0);
  EXPECT_DOUBLE_EQ(project.m_dY0, y0);
  EXPECT_EQ(project.m_dZ0, 7.0);
  EXPECT_DOUBLE_EQ(shell.port.m_dCoorOrigin[0], x0);
  EXPECT_DOUBLE_EQ(shell.port.m_dCoorOrigin[1], y0);

  ASSERT_EQ(Names(project), Names(raw));
  for (size_t i = 0; i < raw.m_vecZuanKong.size(); ++i) {
    EXPECT_DOUBLE_EQ(project.m_vecZuanKong[i]->m_dX, raw.m_vecZuanKong[i]->m_dX - x0);
    EXPECT_DOUBLE_EQ(project.m_vecZuanKong[i]->m_dY, raw.m_vecZuanKong[i]->m_dY - y0);
    EXPECT_EQ(project.m_vecZuanKong[i]->m_vecDC.size(), raw.m_vecZuanKong[i]->m_vecDC.size());
  }
  for (size_t i = 0; i < raw.m_vecQuYang.size(); ++i) {
    EXPECT_DOUBLE_EQ(project.m_vecQuYang[i]->m_dX, raw.m_vecQuYang[i]->m_dX - x0);
    EXPECT_DOUBLE_EQ(project.m_vecQuYang[i]->m_dY, raw.m_vecQuYang[i]->m_dY - y0);
  }
  ASSERT_EQ(project.m_cOutline.GetVertexCount(), raw.m_cOutline.GetVertexCount());
  for (int i = 0; i < raw.m_cOutline.GetVertexCount(); ++i) {
    EXPECT_DOUBLE_EQ(project.m_cOutline.GetVertex(i).x, raw.m_cOutline.GetVertex(i).x - x0);
    EXPECT_DOUBLE_EQ(project.m_cOutline.GetVertex(i).y, raw.m_cOutline.GetVertex(i).y - y0);
  }
  // Layer numbers of a schema-0 file are their own codes.
  CString text;
  EXPECT_TRUE(project.m_cDCMap.LookupText(CDCMap::LEVEL_MAIN, 7, text));
  EXPECT_EQ(text, "7");
  int code = -5;
  EXPECT_TRUE(project.m_cDCMap.LookupCode(CDCMap::LEVEL_SUB, "1", code));
  EXPECT_EQ(code, 1);

  // The survey-borehole model: one column per borehole, linked to the frame, shown again when rebuilt
  // while shown.
  EXPECT_EQ(project.FormZuanKongModel(), 1);
  ASSERT_NE(project.m_pZuanKongData, nullptr);
  project.m_pZuanKongData->FormGjAry(kTypeZuanKong3D);
  EXPECT_EQ(project.m_pZuanKongData->m_aryGouJian[kTypeZuanKong3D].GetSize(), 42);
  EXPECT_EQ(project.m_pZuanKongData->m_pFrame, &shell.frame);
  EXPECT_EQ(shell.port.m_pDataBase, nullptr);
  shell.port.m_pDataBase = project.m_pZuanKongData;
  project.FormZuanKongModel();
  EXPECT_EQ(shell.port.m_pDataBase, project.m_pZuanKongData);
  shell.port.m_pDataBase = nullptr;
  project.m_pFrame = nullptr;
}

TEST_F(ProjectImport, EachDataSourceItsReader) {
  // The small survey fixture in each form: the server flag and the schema choose the reader, and only a
  // file of schema 0 or 1 gets its layer numbers as their own codes.
  for (const surveytest::Form form :
       {surveytest::kSchema0, surveytest::kSchema1, surveytest::kSchema2, surveytest::kServer}) {
    SCOPED_TRACE(surveytest::FormName(form));
    CSqliteFile file;
    surveytest::Options options;
    options.unmatchedLayer = form != surveytest::kServer;  // the server reader refuses an unknown stratum
    file.Exec(surveytest::SurveySql(form, options).c_str());
    CADODatabase db;
    ASSERT_TRUE(db.Open(storekit::FormatAccessConnection(file.Path().c_str(), "")));
    CAppGeoInfo project;
    project.m_bSqlServer = form == surveytest::kServer ? 1 : 0;
    project.m_nSchema = form == surveytest::kServer ? 0 : static_cast<int>(form);
    project.m_cImportSetup.m_dMinThick = surveytest::kMinThick;
    ASSERT_EQ(project.LoadDiKan(&db, surveytest::kProject), 1);
    EXPECT_EQ(project.m_vecDiCeng.size(), 3u);
    EXPECT_EQ(project.m_vecZuanKong.size(), 2u);
    CString text;
    int code = -5;
    switch (form) {
      case surveytest::kSchema2:  // codes by the texts' byte order: "1", "10", "2"
        EXPECT_TRUE(project.m_cDCMap.LookupCode(CDCMap::LEVEL_MAIN, "10", code));
        EXPECT_EQ(code, 1);
        break;
      case surveytest::kServer:
        EXPECT_FALSE(project.m_cDCMap.LookupText(CDCMap::LEVEL_MAIN, 10, text));
        break;
      default:
        EXPECT_TRUE(project.m_cDCMap.LookupText(CDCMap::LEVEL_MAIN, 10, text));
        EXPECT_EQ(text, "10");
    }
  }
}

TEST_F(ProjectImport, WithoutAConnectionNothingChanges) {
  CAppGeoInfo project;
  project.m_dX0 = 5.0;
  EXPECT_EQ(project.LoadDiKan(nullptr, 1), 0);
  EXPECT_EQ(project.m_dX0, 5.0);
  EXPECT_TRUE(ui.Events().empty());
}

/// Everything a refused import must leave as it was.
struct Snapshot {
  explicit Snapshot(const CAppGeoInfo& p)
      : strata(p.m_vecDiCeng), boreholes(p.m_vecZuanKong), samples(p.m_vecQuYang), edges(p.m_vecEdgeZK),
        triangles(p.m_vecTriZK), outline(p.m_cOutline.GetVertexCount()), x0(p.m_dX0), y0(p.m_dY0),
        linked(p.m_bLinked), count(p.m_nZKCount), survey(p.m_pZuanKongData), modelZK(p.m_pModelZKData),
        sections(p.MadePouMianModel()), tree(p.m_ModelTree.begin()), current(p.m_pCurModelNode),
        currentTri(p.m_pCurTriZK) {}
  bool operator==(const Snapshot& o) const {
    return strata == o.strata && boreholes == o.boreholes && samples == o.samples && edges == o.edges &&
           triangles == o.triangles && outline == o.outline && x0 == o.x0 && y0 == o.y0 && linked == o.linked &&
           count == o.count && survey == o.survey && modelZK == o.modelZK && sections == o.sections &&
           tree == o.tree && current == o.current && currentTri == o.currentTri;
  }
  std::vector<CKvGeoDiCeng*> strata;
  std::vector<CKvGeoZuanKong*> boreholes;
  std::vector<CKvGeoDiCengQuYang*> samples;
  std::vector<tagGeoEdgeZK*> edges;
  std::vector<tagGeoTriZK*> triangles;
  int outline;
  double x0, y0;
  int linked, count;
  CStratomillData *survey, *modelZK, *sections;
  CModelTree::Position tree;
  tagGeoModelNode* current;
  tagGeoTriZK* currentTri;
};

TEST_F(ProjectImport, RefusedReadLeavesTheProjectAsItWas) {
  projecttest::FrameWithPort shell;
  CAppGeoInfo project;
  project.m_pFrame = &shell.frame;
  ASSERT_EQ(Import(project, EXAMPLE_SURVEY_DB), 1);
  // A project with everything an import replaces: linking records, the three models, a model tree.
  project.m_vecTriZK.push_back(new tagGeoTriZK(0, 1, 2));
  project.m_vecEdgeZK.push_back(new tagGeoEdgeZK(0, 1));
  project.m_pCurTriZK = project.m_vecTriZK.front();
  project.m_bLinked = 1;
  project.FormZuanKongModel();
  project.m_pModelZKData = project.NewModel();
  project.FormPouMianModelWhenNeeded();
  project.PouMianModel();
  tagGeoModelNode* node = new tagGeoModelNode;
  node->m_strName = CAppGeoInfo::kGeoModelName;
  node->m_pData = project.NewModel();
  node->m_itNode = project.m_ModelTree.insert(project.m_ModelTree.begin(), node);
  project.m_pCurModelNode = node;
  shell.port.m_pDataBase = node->m_pData;
  const double origin[2] = {shell.port.m_dCoorOrigin[0], shell.port.m_dCoorOrigin[1]};
  const Snapshot before(project);
  ui.ClearRecords();

  // Project 99 is not in the database: the reader refuses with its message.
  EXPECT_EQ(Import(project, EXAMPLE_SURVEY_DB, 99), 0);
  EXPECT_EQ(ui.Boxes().size(), 1u);
  EXPECT_TRUE(Snapshot(project) == before);
  EXPECT_EQ(shell.port.m_pDataBase, node->m_pData);
  EXPECT_EQ(shell.port.m_dCoorOrigin[0], origin[0]);
  EXPECT_EQ(shell.port.m_dCoorOrigin[1], origin[1]);
  EXPECT_EQ(project.m_vecZuanKong.size(), 42u);

  // A successful import replaces all of it and lets the view port go of the freed model.
  ui.ClearRecords();
  ASSERT_EQ(Import(project, EXAMPLE_SURVEY_DB), 1);
  EXPECT_TRUE(project.m_vecTriZK.empty());
  EXPECT_TRUE(project.m_vecEdgeZK.empty());
  EXPECT_EQ(project.m_pCurTriZK, nullptr);
  EXPECT_EQ(project.m_pZuanKongData, nullptr);
  EXPECT_EQ(project.m_pModelZKData, nullptr);
  EXPECT_EQ(project.MadePouMianModel(), nullptr);
  EXPECT_TRUE(project.m_ModelTree.empty());
  EXPECT_EQ(project.m_pCurModelNode, nullptr);
  EXPECT_EQ(shell.port.m_pDataBase, nullptr);
  EXPECT_EQ(project.m_bLinked, 0);
  project.m_pFrame = nullptr;
}

/// A copy of the example database in a temporary folder, with some boreholes moved (survey coordinates).
class MovedExample {
 public:
  MovedExample() : m_file("moved.sqlite") {
    std::filesystem::copy_file(EXAMPLE_SURVEY_DB, m_file.Path(), std::filesystem::copy_options::overwrite_existing);
  }
  void Move(const char* name, double x, double y) {
    m_file.Exec(("UPDATE z_ZuanKong SET ZKX = " + std::to_string(x) + ", ZKY = " + std::to_string(y) +
                 " WHERE ZKBH = '" + name + "';")
                    .c_str());
  }
  const char* Path() const { return m_file.Path().c_str(); }

 private:
  CSqliteFile m_file;
};

TEST_F(ProjectImport, BoreholesCloserThanOneAreOne) {
  // ZK1, ZK2 and ZK3 are the first three boreholes of the list. Positions at whole metres keep the
  // distances exact.
  const double x = 3512401.0, y = 401199.0;
  struct Case {
    const char* what;
    double zk2, zk3;  // offsets along ZKX from ZK1; 0 keeps the borehole where it is
    std::vector<std::string> dropped;
  };
  const Case cases[] = {
      {"0.99 apart: the later one goes", 0.99, 0.0, {"ZK2"}},
      {"1.0 apart: both stay", 1.0, 0.0, {}},
      {"a chain at 0.6: the middle one goes, the third stays at 1.2", 0.6, 1.2, {"ZK2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MovedExample db;
    db.Move("ZK1", x, y);
    db.Move("ZK2", x + c.zk2, y);
    if (c.zk3 != 0.0) db.Move("ZK3", x + c.zk3, y);
    CKvGeoInfoBase raw;
    {
      CADODatabase connection;
      ASSERT_TRUE(boreframe::OpenSurveyFile(connection, db.Path(), 0, ""));
      ASSERT_EQ(LoadDiKanFromSurveydesk(connection, 1, raw.m_vecDiCeng, raw.m_vecZuanKong, raw.m_vecQuYang,
                                        raw.m_cOutline, nullptr, 1, 0.0, 0),
                1);
    }
    std::vector<std::string> expected = Names(raw);
    ASSERT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + 3),
              (std::vector<std::string>{"ZK1", "ZK2", "ZK3"}));
    for (const std::string& name : c.dropped) expected.erase(std::find(expected.begin(), expected.end(), name));

    CAppGeoInfo project;
    ASSERT_EQ(Import(project, db.Path()), 1);
    EXPECT_EQ(Names(project), expected);
    EXPECT_EQ(project.m_nZKCount, static_cast<int>(expected.size()));
  }
}

TEST_F(ProjectImport, FaultsAndFoundationsKeepTheirSurveyPosition) {
  CAppGeoInfo project;
  project.m_dX0 = 3512000.0;  // the origin of an earlier project
  project.m_dY0 = 401000.0;
  CKvGeoFault* fault = new CKvGeoFault;
  for (int k = 0; k < 2; ++k) {
    CKvGeoJLD* point = new CKvGeoJLD;
    point->m_dX = 10.0 * k;
    point->m_dY = 20.0;
    fault->m_vecJLD.push_back(point);
  }
  project.m_vecFault.push_back(fault);
  CKv3DJiChu* jichu = new CKv3DJiChu;
  jichu->m_dX = 5.0;
  jichu->m_dY = 6.0;
  project.m_vecJiChu.push_back(jichu);
  project.FormJiChuModel();

  ASSERT_EQ(Import(project, EXAMPLE_SURVEY_DB), 1);
  const double dx = 3512000.0 - project.m_dX0, dy = 401000.0 - project.m_dY0;
  ASSERT_NE(dx, 0.0);
  EXPECT_DOUBLE_EQ(fault->m_vecJLD[0]->m_dX, 0.0 + dx);
  EXPECT_DOUBLE_EQ(fault->m_vecJLD[1]->m_dX, 10.0 + dx);
  EXPECT_DOUBLE_EQ(fault->m_vecJLD[1]->m_dY, 20.0 + dy);
  EXPECT_DOUBLE_EQ(jichu->m_dX + project.m_dX0, 5.0 + 3512000.0);
  EXPECT_DOUBLE_EQ(jichu->m_dY + project.m_dY0, 6.0 + 401000.0);
  // The foundation model was rebuilt around the moved component.
  ASSERT_NE(project.m_pJiChuData, nullptr);
  const OldType::CKvBox3D& box = project.m_pJiChuData->m_Extent;
  EXPECT_NEAR((box.xmin + box.xmax) * 0.5, jichu->m_dX, 1e-3);
  EXPECT_NEAR((box.ymin + box.ymax) * 0.5, jichu->m_dY, 1e-3);

  // The same project again: the origin stays, nothing moves.
  const CStratomillData* rebuilt = project.m_pJiChuData;
  ASSERT_EQ(Import(project, EXAMPLE_SURVEY_DB), 1);
  EXPECT_DOUBLE_EQ(fault->m_vecJLD[1]->m_dX, 10.0 + dx);
  EXPECT_EQ(project.m_pJiChuData, rebuilt);
}

}  // namespace
