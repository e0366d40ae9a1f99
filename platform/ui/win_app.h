#pragma once
// The application: CWinApp (one per process, found with AfxGetApp), its start-up and message loop on the
// UI thread, idle-time command-state updates, the command line as GBK, the profile (registry key,
// application name, recent-file list) and the document templates.
//
// A program defines one CWinApp-derived object and calls AfxWinMain from main():
//
//   CStratomillApp theApp;
//   int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
//
// AfxWinMain starts the toolkit, installs the toolkit's UI provider (message boxes, progress, file, folder
// and colour dialogs) and the window redraw hook, runs InitInstance, then the message loop until the main
// window is gone or PostQuitMessage, then ExitInstance. Tests start the toolkit with
// platform::ui::InitToolkit and drive it with platform::ui::PumpUntil, never waiting for a person.

#include <functional>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/profile.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

class CDocTemplate;
class CDocument;
class CWnd;

/// What the command line asks the framework to do (ParseCommandLine fills it; the default is a new
/// document).
class PLATFORM_UI_API CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
  int m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;

  ~CCommandLineInfo() override;
  /// One argument (GBK): bFlag when it started with '-' or '/' (the mark removed). The first plain argument
  /// is the file to open.
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);
};

class PLATFORM_UI_API CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  /// Registers this object as the application (AfxGetApp). lpszAppName (GBK) names it; null takes the
  /// program file's name.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  /// Application name (GBK); change it with SetAppName.
  LPCTSTR m_pszAppName = nullptr;
  /// Registry key set by SetRegistryKey, or null.
  LPCTSTR m_pszRegistryKey = nullptr;
  /// The program file's name without folder.
  LPCTSTR m_pszExeName = nullptr;
  /// The command line after the program name (GBK): the arguments joined by single blanks.
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  CWnd* m_pMainWnd = nullptr;
  CRecentFileList* m_pRecentFileList = nullptr;
  HINSTANCE m_hInstance = nullptr;

  // --- Overridables -----------------------------------------------------------------------------------------
  /// Builds the program's windows. \return FALSE to end the program at once.
  virtual BOOL InitInstance();
  /// Runs after the loop; the base saves the recent-file list. \return the exit code.
  virtual int ExitInstance();
  /// Runs the message loop until the main window is gone or PostQuitMessage.
  virtual int Run();
  /// Idle work, lCount counting the calls since the last message: at 0 every frame updates its bars.
  /// \return TRUE when more idle work is wanted.
  virtual BOOL OnIdle(LONG lCount);
  /// Sees every queued message first: the base walks from the target window up to the main window.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

  // --- Names, command line, profile -------------------------------------------------------------------------
  void SetAppName(LPCTSTR lpszAppName);
  /// Keeps the profile under this key (the registry key MFC would use).
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  /// The arguments after the program name, GBK.
  const CStringArray& GetArgs() const { return m_args; }
  /// Sets the arguments (UTF-8, argv[0] first) that m_lpCmdLine and GetArgs report; AfxWinMain does this.
  void SetCommandLine(int argc, const char* const* argv);
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  /// Runs what the command line asks: FileNew (OnFileNew), FileOpen (OpenDocumentFile), FileNothing.
  /// \return FALSE when it failed.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

  /// Reads the recent-file list (nMaxMRU entries) from the profile.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

  // --- Resources --------------------------------------------------------------------------------------------
  HCURSOR LoadCursor(UINT nIDResource) const;
  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
  HICON LoadIcon(UINT nIDResource) const;

  // --- Documents ----------------------------------------------------------------------------------------------
  /// Adds a template (owned by the application from now on).
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  /// Opens a document through the first template. \return it, or null.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  void HideApplication();

  // The framework's application commands (a program maps them in its message map as MFC programs do:
  // ON_COMMAND(ID_FILE_NEW, OnFileNew)...). The recent files (ID_FILE_MRU_FILE1...) are mapped here.
  void OnFileNew();
  void OnFileOpen();
  BOOL OnOpenRecentFile(UINT nID);
  void OnAppExit();
  /// ID_FILE_PRINT_SETUP: the page set-up dialog; the paper and orientation chosen serve later print jobs
  /// (print.cpp).
  void OnFilePrintSetup();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strAppName;
  CString m_strRegistryKey;
  CString m_strExeName;
  CString m_strCmdLine;
  CStringArray m_args;
  std::vector<CDocTemplate*> m_templates;
};

PLATFORM_UI_API CWinApp* AfxGetApp();
PLATFORM_UI_API CWnd* AfxGetMainWnd();
PLATFORM_UI_API LPCTSTR AfxGetAppName();
PLATFORM_UI_API HINSTANCE AfxGetInstanceHandle();
PLATFORM_UI_API HINSTANCE AfxGetResourceHandle();
/// Resources are registered in code, so the resource module is only remembered.
PLATFORM_UI_API void AfxSetResourceHandle(HINSTANCE hInstResource);
/// Ends the message loop after the current message.
PLATFORM_UI_API void PostQuitMessage(int nExitCode);
PLATFORM_UI_API void AfxPostQuitMessage(int nExitCode);
/// Starts the toolkit (unless it runs already) and runs the application object (see the top of this header);
/// stops the toolkit again when it started it. \return ExitInstance's code; 1 when the toolkit cannot start
/// (no display).
PLATFORM_UI_API int AfxWinMain(int argc, char** argv);

namespace platform::ui {

/// Starts the toolkit without running InitInstance: installs the toolkit's UI provider and the window redraw
/// hook. Safe to call twice. \return false when there is no display.
PLATFORM_UI_API bool InitToolkit(int argc, char** argv);
/// Destroys the remaining windows and stops the toolkit; the console UI provider is back.
PLATFORM_UI_API void ShutdownToolkit();
/// True between InitToolkit and ShutdownToolkit.
PLATFORM_UI_API bool IsToolkitRunning();
/// Handles toolkit events, posted messages, timers and idle work until done() holds or timeoutMs has
/// passed (done may be empty: then it runs the whole time). \return whether done() held at the end.
PLATFORM_UI_API bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
/// PumpUntil without a condition.
PLATFORM_UI_API void PumpMessages(int milliseconds);
/// Dispatches the posted messages waiting now (in order). \return how many were dispatched.
PLATFORM_UI_API int DrainPostedMessages();
PLATFORM_UI_API bool HasPostedMessages();
/// The toolkit's UI provider (what InitToolkit installs).
PLATFORM_UI_API platform::IUiProvider& ToolkitUiProvider();

}  // namespace platform::ui
