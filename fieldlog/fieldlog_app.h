#pragma once
// Fieldlog's application object and its empty document.
//
// Start-up (CFieldlogApp::InitInstance) installs the program's dialogs (the survey project list, the
// drawing viewer behind Show_DXF) and the 2D platform's cursors, creates the geology object
// g_pSurveyGeoInfo, then the document, the frame and the plan view through a single-document template, and
// shows the frame maximised. ExitInstance deletes the geology object after the frame is gone.

#include "fieldlog/fieldlog_export.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/win_app.h"

/// The program's document: holds nothing; nothing of the program is saved to a file.
class FIELDLOG_API CFieldlogDoc : public CDocument {
  DECLARE_DYNCREATE(CFieldlogDoc)

 public:
  CFieldlogDoc();
  ~CFieldlogDoc() override;
  /// Does nothing.
  void Serialize(CArchive& ar) override;
};

class FIELDLOG_API CFieldlogApp : public CWinApp {
 public:
  CFieldlogApp();
  ~CFieldlogApp() override;

  /// Start-up. \return TRUE when the frame is shown, FALSE when the command line's document cannot be made
  BOOL InitInstance() override;
  /// Deletes the geology object (with its 3D data), then the framework's exit. \return its code
  int ExitInstance() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
