// The survey import's file dialog and its acceptance check.

#include "stratomill/import_dialog.h"

#include "boreframe/data/survey_catalog.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/data_exchange.h"
#include "storekit/ado_database.h"
#include "storekit/ado_query.h"
#include "storekit/ado_recordset.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"

const char* const CDlgImportKCData::kNoVersion = "请选择工程地质Probedesk版本号！";
const char* const CDlgImportKCData::kVersionMismatch = "选择的数据库和选择的工程地质Probedesk版本不一致！";
const char* const CDlgImportKCData::kNoMainDatabase = "选择的数据库不是Probedesk主库，请重新选择！";
const char* const CDlgImportKCData::kDamagedFile = "数据库文件已损坏";
const char* const CDlgImportKCData::kOpenFailed = "无法打开勘察数据库文件：%s";

namespace {

/// Whether the table can be read on the connection.
bool TableReadable(CADODatabase& database, const char* table) {
  CADORecordset rs;
  if (!rs.Open(&database, CADOQuery(table), 0)) return false;
  rs.Close();
  return true;
}

}  // namespace

CDlgImportKCData::CDlgImportKCData(CWnd* pParentWnd)
    : CFileDialog(TRUE, "mdb", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                  "勘察数据库文件(*.mdb) |*.mdb;*.sqlite|", pParentWnd) {
  RegisterImportDialogTemplate();
  m_ofn.Flags |= OFN_ENABLETEMPLATE;
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD);
  m_ofn.lpstrTitle = "导入勘察数据";
  if (g_pGeoInfo != nullptr) m_strSettings = g_pGeoInfo->m_strAppPath + "Stratomill.ini";
}

void CDlgImportKCData::DoDataExchange(CDataExchange* pDX) {
  CFileDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_VERSION0, m_nVersion);
}

BOOL CDlgImportKCData::OnFileNameOK() {
  UpdateData(TRUE);
  if (m_nVersion < 0) {
    AfxMessageBox(kNoVersion);
    return TRUE;
  }
  return CheckSurveyDatabase(GetPathName(), m_nVersion) == 1 ? FALSE : TRUE;
}

int CDlgImportKCData::CheckSurveyDatabase(const char* path, int version) const {
  CADODatabase database;
  if (!boreframe::OpenSurveyFile(database, path, version, m_strSettings)) {
    // A file locked by another program (the survey program in a transaction) is said to be in use; a
    // damaged file is named as such, with the first problem found (the database's own text). Any other file
    // a driver refused is not of this schema; a file no driver takes (or a path that could carry connection
    // attributes) is named with the reason, as the survey import of Fieldlog does.
    const CString& reason = database.GetLastErrorString();
    if (database.WasBusy() || reason.Find(kDamagedFile) == 0) {
      AfxMessageBox(reason);
    } else if (database.WasOpenRefused()) {
      AfxMessageBox(kVersionMismatch);
    } else {
      CString text;
      text.Format(kOpenFailed, path);
      if (!reason.IsEmpty()) text += "\n" + reason;
      AfxMessageBox(text);
    }
    return 0;
  }
  int fits = 1;
  if (GetSurveyDbVersion(&database) != version) {
    AfxMessageBox(kVersionMismatch);
    fits = 0;
  } else if (version == 0 && TableReadable(database, "z_g_ShuiWei_SL")) {
    // The water table of schema 1: the file is newer than the chosen schema.
    AfxMessageBox(kVersionMismatch);
    fits = 0;
  } else if (!TableReadable(database, "x_GongCheng")) {
    AfxMessageBox(kNoMainDatabase);
    fits = 0;
  }
  database.Close();
  return fits;
}
