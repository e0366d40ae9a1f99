// The main program's application object, document and process-wide state.

#include "stratomill/stratomill_app.h"

#include "boreframe/data/dlg_gcsel.h"
#include "platform/core/ui_provider.h"
#include "scenecore/view/dlg_show_dxf3d.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/app_startup.h"
#include "stratomill/main_frame.h"
#include "stratomill/project_edition.h"
#include "stratomill/stratomill_view.h"

CAppGeoInfo* g_pGeoInfo = nullptr;
CString g_strTitle = "Kelvo三维地质建模分析应用系统-Stratomill ";
int g_nXiangMu = 0;
int g_nLaunchMode = 0;
int g_bJCSUB = 0;
int g_nGCIndex = 0;

namespace {

/// The project edition's start-up import of the project's strata (handled by the frame).
constexpr UINT kCmdProjectStrataImport = 35876;

}  // namespace

// --- Document ---------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CStratomillDoc, CDocument)

CStratomillDoc::CStratomillDoc() = default;

CStratomillDoc::~CStratomillDoc() = default;

// --- Application ------------------------------------------------------------------------------------------------

CStratomillApp::CStratomillApp() = default;

CStratomillApp::~CStratomillApp() = default;

CString CStratomillApp::GetProgramPath() const { return stratomill::RunningProgramPath(); }

BOOL CStratomillApp::InitInstance() {
  SetAppName("三维独立平台");
  // The project list of the survey import and the toolkit's drawing viewer are the program's own dialogs.
  InstallProjectSelectionDialog();
  InstallDxfViewer();

  const CString programFolder = stratomill::ProgramFolderOf(GetProgramPath());

  // The program's own command line: never handed to the framework, whose document stays a new one.
  stratomill::StartupCommand command = stratomill::ParseStartupCommand(m_lpCmdLine);
  if (command.pathTooLong) AfxMessageBox(stratomill::kPathTooLongMessage, MB_OK | MB_ICONWARNING);

  const CString settingsPath = programFolder + "Stratomill.ini";
  const stratomill::StartupSettings settings = stratomill::ReadStartupSettings(settingsPath);
  g_nXiangMu = settings.edition;
  g_bJCSUB = settings.jcsub;
  if (g_nXiangMu == 2) {
    int chosen = 0;
    if (!stratomill::ChooseStartupProject(settings.projectNames, chosen)) return FALSE;
    g_nGCIndex = chosen;
  }

  delete g_pGeoInfo;
  g_pGeoInfo = new CAppGeoInfo;
  g_pGeoInfo->m_strSource = command.source;
  g_pGeoInfo->m_nGCSY = command.project;
  if (command.server) g_pGeoInfo->m_bSqlServer = 1;
  g_pGeoInfo->m_strAppPath = programFolder;
  g_pGeoInfo->m_nSchema = command.version;

  SetRegistryKey("Kelvo Stratomill Application");
  LoadStdProfileSettings(4);

  g_nLaunchMode = stratomill::LaunchModeOf(command);
  const UINT resource = stratomill::MenuResourceOf(g_nXiangMu, g_nLaunchMode);
  g_strTitle = stratomill::EditionTitleOf(g_nXiangMu);

  AddDocTemplate(new CSingleDocTemplate(resource, RUNTIME_CLASS(CStratomillDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CStratomillView)));
  // A new empty document: creates the frame and the view, whose first update imports the project named
  // on the command line.
  CCommandLineInfo shellCommand;
  if (!ProcessShellCommand(shellCommand) || m_pMainWnd == nullptr) return FALSE;

  // The caption rule: the title, with the project's name once the start-up import loaded a project.
  m_pMainWnd->SetWindowText(stratomill::FrameCaptionOf(g_strTitle, g_pGeoInfo->m_strGCMC));
  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();

  if (g_nXiangMu == 2) {
    // The chosen project's folder and name, then the import of its strata.
    if (CStratomillView* view = stratomill::MainViewOf(m_pMainWnd)) {
      view->m_strProjectFolder = stratomill::ProjectFolderOf(programFolder, settings.folderNames, g_nGCIndex);
      view->m_strProjectName = stratomill::ProjectNameOf(settings.projectNames, g_nGCIndex);
    }
    m_pMainWnd->SendMessage(WM_COMMAND, kCmdProjectStrataImport);
  }
  return TRUE;
}

int CStratomillApp::ExitInstance() {
  delete g_pGeoInfo;
  g_pGeoInfo = nullptr;
  return CWinApp::ExitInstance();
}
