// The frame's survey-database commands: the import of a survey project (35783) and the write-back of a
// section line (35792). Each opens its own connection and closes it before returning.

#include "boreframe/data/survey_catalog.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/common_dialogs.h"
#include "storekit/ado_database.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/import_dialog.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"

const char* const CMainFrame::kWriteBackNoConnection =
    "连接数据库失败，请确保选择的数据库为Probedesk4.0--4.2QR1的主库！";

namespace {

/// The settings file holding the survey passwords.
CString SettingsFile() { return g_pGeoInfo != nullptr ? g_pGeoInfo->m_strAppPath + "Stratomill.ini" : CString(); }

}  // namespace

void CMainFrame::OnImportSurvey() {
  CStratomillView* view = MainView();
  if (view == nullptr || g_pGeoInfo == nullptr) return;
  CloseEditorBars();
  CDlgImportKCData dlg(this);
  dlg.SetVersion(m_nDbVersion);
  if (dlg.DoModal() != IDOK) return;
  const CString path = dlg.GetPathName();
  const int version = dlg.GetVersion();
  m_nDbVersion = version;

  CADODatabase database;
  if (!boreframe::OpenSurveyFile(database, path, version, SettingsFile())) {
    if (database.WasBusy()) AfxMessageBox(database.GetLastErrorString());
    return;
  }

  // The import reads the new source; the project keeps its old source until the import succeeded, so that
  // a cancelled or failed import leaves the data it still holds tagged with the file they came from.
  const CString oldSource = g_pGeoInfo->m_strSource;
  const int oldProject = g_pGeoInfo->m_nGCSY;
  const int oldSchema = g_pGeoInfo->m_nSchema;
  const int oldServer = g_pGeoInfo->m_bSqlServer;
  g_pGeoInfo->m_strSource = path;
  g_pGeoInfo->m_nGCSY = -1;
  g_pGeoInfo->m_nSchema = version;
  g_pGeoInfo->m_bSqlServer = 0;
  view->m_nOperation = 0;
  view->m_nPickMode = 1;

  const int imported = view->ImportSurveyProject(&database);
  database.Close();
  if (imported) {
    m_bAutoTuiDing = 0;
    return;
  }
  g_pGeoInfo->m_strSource = oldSource;
  g_pGeoInfo->m_nGCSY = oldProject;
  g_pGeoInfo->m_nSchema = oldSchema;
  g_pGeoInfo->m_bSqlServer = oldServer;
}

void CMainFrame::OnExportSectionLine() {
  CStratomillView* view = MainView();
  if (view == nullptr) return;
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "Surveydesk数据库(*.mdb)|*.mdb;*.sqlite||", this);
  if (dlg.DoModal() != IDOK) return;
  CADODatabase database;
  if (!boreframe::OpenSurveyFile(database, dlg.GetPathName(), 0, SettingsFile())) {
    // A file locked by the survey program is not a wrong database: the message says it is in use.
    if (database.WasBusy())
      AfxMessageBox(database.GetLastErrorString());
    else if (database.WasOpenRefused())
      AfxMessageBox(kWriteBackNoConnection);
    return;
  }
  view->ExportSectionLine(&database);
  database.Close();
}
