// The view's side of the survey-database exchange: the schema of an open connection, the import of a
// project over an open connection (chosen by the user, or the number the command line named), the server
// import and the start-up import. The project object's reader does the reading; a failed import leaves the
// project, the view and the caption as they were.
//
// Connection texts are never shown or logged: a server text carries its login.

#include <cstdint>

#include "boreframe/data/project_choice.h"
#include "boreframe/data/survey_catalog.h"
#include "boreframe/model3d/stratomill_data.h"
#include "storekit/ado_database.h"
#include "storekit/ado_query.h"
#include "storekit/ado_recordset.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"

namespace {

constexpr const char* kVersionSchema2 = "Surveydesk5.0(通用版)";
constexpr const char* kVersionSchema1 = "4.2QR2";

/// The name of a project row: GCMC, or GCBH when GCMC is empty.
CString ProjectRowName(const CADORecordset& rs) {
  CString name;
  rs.GetFieldValue("GCMC", name);
  if (name.IsEmpty()) rs.GetFieldValue("GCBH", name);
  return name;
}

/// The name of project `project` in the project table, or an empty text when it has no readable row.
CString ProjectName(CADODatabase* connection, long project) {
  CADORecordset rs;
  if (!rs.Open(connection, CADOQuery("x_GongCheng").WhereEqual("GCSY", CADOVariant(project)), 0)) return CString();
  rs.MoveFirst();
  const CString name = rs.IsEof() ? CString() : ProjectRowName(rs);
  rs.Close();
  return name;
}

}  // namespace

int GetSurveyDbVersion(CADODatabase* connection) {
  if (connection == nullptr) return 0;
  CADORecordset rs;
  if (!rs.Open(connection, CADOQuery("version"), 0)) return 0;
  rs.MoveFirst();
  CString version;
  const BOOL read = !rs.IsEof() && rs.GetFieldValue("version", version);
  rs.Close();
  if (!read) return 0;
  if (version == kVersionSchema2) return 2;
  if (version == kVersionSchema1) return 1;
  return 0;
}

int CStratomillView::LoadProject(CADODatabase* connection, long project) {
  if (!g_pGeoInfo->LoadDiKan(connection, project)) return 0;
  g_pGeoInfo->FormZuanKongModel();
  FollowProjectOrigin();
  if (CMainFrame* frame = MainFrame()) {
    frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
    // A shown editor bar must not keep the boreholes or the linking of the project imported before.
    frame->RefreshEditorBars();
  }
  if (CWorkspaceBar* bar = WorkspaceBar()) {
    bar->SetProject(g_pGeoInfo);
    bar->SelectModelNode(nullptr);
    bar->SelectTab(workspace::kTabZuanKong);
  }
  OnZoomAll();
  return 1;
}

void CStratomillView::FollowProjectOrigin() {
  m_dCoorOrigin[0] = g_pGeoInfo->m_dX0;
  m_dCoorOrigin[1] = g_pGeoInfo->m_dY0;
}

int CStratomillView::ImportSurveyProject(CADODatabase* connection) {
  if (g_pGeoInfo == nullptr || connection == nullptr) return 0;
  if (g_pGeoInfo->m_nGCSY != -1) {
    // The project number came with the command line: no list. The project's name is taken from its row,
    // so that the caption and the model file name the project.
    m_nGCSY = g_pGeoInfo->m_nGCSY;
    const CString name = ProjectName(connection, g_pGeoInfo->m_nGCSY);
    if (!LoadProject(connection, g_pGeoInfo->m_nGCSY)) return 0;
    g_pGeoInfo->m_strGCMC = name;
    return 1;
  }

  CADORecordset rs;
  if (!rs.Open(connection, CADOQuery("x_GongCheng"), 0)) return 0;
  CStringArray names;
  CArray<int32_t, int32_t> numbers;
  for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
    int number = -1;
    rs.GetFieldValue("GCSY", number);
    names.Add(ProjectRowName(rs));
    numbers.Add(number);
  }
  rs.Close();

  long project = -1;
  CString projectName;
  if (g_pGeoInfo->m_nSchema == 2) {
    // The newest schema holds one project per file: it is taken without asking.
    if (names.GetSize() != 1) {
      if (CWorkspaceBar* bar = WorkspaceBar()) bar->SetProject(g_pGeoInfo);
      return 0;
    }
    project = numbers[0];
    projectName = names[0];
  } else {
    project = ChooseSurveyProject(names, numbers, projectName);
    if (project == -1) return 0;
  }

  // Number, name and caption change only with the project itself.
  if (!LoadProject(connection, project)) {
    if (CWorkspaceBar* bar = WorkspaceBar()) bar->SetProject(g_pGeoInfo);
    return 0;
  }
  m_nGCSY = project;
  g_pGeoInfo->m_nGCSY = static_cast<int>(project);
  g_pGeoInfo->m_strGCMC = projectName;
  if (CMainFrame* frame = MainFrame()) frame->ShowProjectCaption();
  return 1;
}

void CStratomillView::ImportServerProject(CADODatabase* connection) {
  if (g_pGeoInfo == nullptr || connection == nullptr || g_pGeoInfo->m_nGCSY == -1) return;
  m_nGCSY = g_pGeoInfo->m_nGCSY;
  if (!LoadProject(connection, g_pGeoInfo->m_nGCSY))
    if (CWorkspaceBar* bar = WorkspaceBar()) bar->SetProject(g_pGeoInfo);
}

void CStratomillView::StartupImport() {
  if (g_pGeoInfo == nullptr || g_pGeoInfo->m_strSource.IsEmpty()) return;
  CADODatabase database;
  if (g_pGeoInfo->m_bSqlServer) {
    if (database.Open(g_pGeoInfo->m_strSource)) ImportServerProject(&database);
  } else if (g_pGeoInfo->m_strSource.Find(';') < 0) {
    // A path holding ';' could carry connection attributes of its own: such a path is not opened.
    const CString settings = g_pGeoInfo->m_strAppPath + "Stratomill.ini";
    if (boreframe::OpenSurveyFile(database, g_pGeoInfo->m_strSource, g_pGeoInfo->m_nSchema, settings) &&
        GetSurveyDbVersion(&database) == g_pGeoInfo->m_nSchema)
      ImportSurveyProject(&database);
  }
  database.Close();
}
