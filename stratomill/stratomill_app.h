#pragma once
// The main program's application object, its empty document and the process-wide state that start-up
// writes once and every window of the program reads.
//
// Start-up (CStratomillApp::InitInstance) finds the program folder, reads the program's own command line
// (a survey database path or a server connection, a project number, a survey version switch), reads
// "Stratomill.ini" beside the program, chooses the edition and the launch mode, creates the project object,
// creates the document, the frame and the view through a single-document template and shows the frame.

#include "platform/core/cstring.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/win_app.h"
#include "stratomill/stratomill_app_export.h"

class CAppGeoInfo;

/// The project object; created by InitInstance, deleted by ExitInstance (null before and after).
extern STRATOMILL_API CAppGeoInfo* g_pGeoInfo;
/// The edition title; the frame caption is this title alone, or this title, "-" and the project name once
/// a project is loaded.
extern STRATOMILL_API CString g_strTitle;
/// Edition from the settings: 0 standard edition, 1 client edition, 2 project edition.
extern STRATOMILL_API int g_nXiangMu;
/// 0 started without a data source, 1 with a survey database path, 2 with a server connection.
extern STRATOMILL_API int g_nLaunchMode;
/// Settings switch: the cuts also subtract the imported excavation solid.
extern STRATOMILL_API int g_bJCSUB;
/// Project edition: index of the project chosen at start in the "GCMC" list of the settings.
extern STRATOMILL_API int g_nGCIndex;

/// The program's document: a plain document with no data of its own. The program never opens or saves
/// documents through the framework; its model file is read and written by frame commands.
class STRATOMILL_API CStratomillDoc : public CDocument {
  DECLARE_DYNCREATE(CStratomillDoc)

 public:
  CStratomillDoc();
  ~CStratomillDoc() override;
};

class STRATOMILL_API CStratomillApp : public CWinApp {
 public:
  CStratomillApp();
  ~CStratomillApp() override;

  /// Start-up: settings, edition, project object, frame. \return TRUE when the frame is shown, FALSE to end
  /// the program at once.
  BOOL InitInstance() override;
  /// Deletes the project object (with every model it owns), then the framework's exit. \return its code
  int ExitInstance() override;

  /// Full path (GBK) of the running program file; the program folder is its folder. Tests override it to
  /// give the application a folder of their own.
  virtual CString GetProgramPath() const;
};
