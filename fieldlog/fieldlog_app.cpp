// Fieldlog's application object and document.

#include "fieldlog/fieldlog_app.h"

#include "boreframe/data/dlg_gcsel.h"
#include "draftkit/view/view_kernel.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/main_frame.h"
#include "fieldlog/resources.h"
#include "fieldlog/survey_geo_info.h"
#include "scenecore/view/dlg_show_dxf3d.h"

// --- Document ---------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFieldlogDoc, CDocument)

CFieldlogDoc::CFieldlogDoc() = default;

CFieldlogDoc::~CFieldlogDoc() = default;

void CFieldlogDoc::Serialize(CArchive&) {}

// --- Application ------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFieldlogApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

CFieldlogApp::CFieldlogApp() = default;

CFieldlogApp::~CFieldlogApp() = default;

BOOL CFieldlogApp::InitInstance() {
  // The program's title names it in every message box, as in the frame's caption.
  SetAppName(kFieldlogTitle);
  // The project list of the survey import, the drawing viewer of the column chart and the section (the
  // one Stratomill uses too), and the 2D platform's cursors, which the 3D views and the viewer look up.
  InstallProjectSelectionDialog();
  InstallDxfViewer();
  RegisterDraftCursors();
  RegisterFieldlogResources();

  delete g_pSurveyGeoInfo;
  g_pSurveyGeoInfo = new CSurveyGeoInfo;

  SetRegistryKey("Local AppWizard-Generated Applications");
  LoadStdProfileSettings(4);

  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CFieldlogDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CFieldlogView)));

  // Normally a new empty document, which creates the frame, its panes and the plan view.
  CCommandLineInfo shellCommand;
  ParseCommandLine(shellCommand);
  if (!ProcessShellCommand(shellCommand) || m_pMainWnd == nullptr) return FALSE;

  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();
  m_pMainWnd->SetWindowText(kFieldlogTitle);
  return TRUE;
}

int CFieldlogApp::ExitInstance() {
  // The frame (with the 3D windows that show the geology object's data) is gone by now.
  delete g_pSurveyGeoInfo;
  g_pSurveyGeoInfo = nullptr;
  return CWinApp::ExitInstance();
}
