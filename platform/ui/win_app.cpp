#include "platform/ui/win_app.h"


#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/profile.h"
#include "platform/core/safe_file.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/wx_bridge.h"

namespace {

CWinApp* g_app = nullptr;
HINSTANCE g_resourceHandle = nullptr;
bool g_toolkitRunning = false;
bool g_ownsToolkit = false;  // InitToolkit started the toolkit (and ShutdownToolkit stops it)
LONG g_idleCount = 0;

// Arguments handed to the toolkit; they must outlive it.
int g_argc = 0;
std::vector<std::string> g_argStorage;
std::vector<char*> g_argv;

/// The toolkit application of the layer: it runs no start-up of its own (the CWinApp does), offers every
/// queued input message to PreTranslateMessage, runs the CWinApp's idle work, and ends every handler the
/// toolkit calls as a window's message handler ends.
class LayerApp : public wxApp {
 public:
  LayerApp() { Bind(wxEVT_IDLE, &LayerApp::OnIdleEvent, this); }

  bool OnInit() override { return true; }  // the CWinApp parses its own command line
  int FilterEvent(wxEvent& event) override;

  /// Every event handler the toolkit calls comes through here: those the windows' messages go through
  /// (which end their own exceptions already) and those the controls bind straight to the toolkit (their
  /// paints, clicks, keys and sizes). An exception one of them lets out (memory running short included)
  /// ends it with the commands' one message box and goes no further: nothing may cross the toolkit's own
  /// code, and the program goes on.
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override {
    try {
      wxApp::CallEventHandler(handler, functor, event);
    } catch (...) {
      platform::ui::detail::ReportHandlerException();
    }
  }

 private:
  void OnIdleEvent(wxIdleEvent& event) {
    event.Skip();
    if (g_app == nullptr) return;
    // The count only grows here: events that the idle work raises itself do not reset it (see
    // StartsIdleCycle), so once OnIdle has nothing more to do the loop sleeps until the next message.
    try {
      if (g_app->OnIdle(g_idleCount++)) event.RequestMore();
    } catch (...) {
      platform::ui::detail::ReportHandlerException();  // the idle work ends as a window's handler does
    }
  }
};

/// The last mouse motion seen: a motion to the same place in the same window with the same buttons and keys
/// is the toolkit's echo of a repaint or a grab, not the user's input.
struct MotionRecord {
  wxWindow* window = nullptr;
  wxPoint position;
  int modifiers = 0;
  bool left = false, middle = false, right = false;
  bool operator==(const MotionRecord& o) const {
    return window == o.window && position == o.position && modifiers == o.modifiers && left == o.left &&
           middle == o.middle && right == o.right;
  }
};
MotionRecord g_lastMotion;

/// Whether an event is a new message for the idle loop: input, timers, posted calls, commands and what the
/// window manager reports. Repaints, update-UI queries and other events raised by the idle work itself are
/// not, and neither is a mouse move to where the mouse already was. Nothing here asks the X server.
bool StartsIdleCycle(wxEvent& event) {
  const wxEventType t = event.GetEventType();
  if (t == wxEVT_MOTION) {
    const wxMouseEvent& m = static_cast<const wxMouseEvent&>(event);
    MotionRecord now;
    now.window = dynamic_cast<wxWindow*>(event.GetEventObject());
    now.position = m.GetPosition();
    now.modifiers = m.GetModifiers();
    now.left = m.LeftIsDown();
    now.middle = m.MiddleIsDown();
    now.right = m.RightIsDown();
    if (now == g_lastMotion) return false;
    g_lastMotion = now;
    return true;
  }
  if (t == wxEVT_PAINT || t == wxEVT_ERASE_BACKGROUND || t == wxEVT_NC_PAINT || t == wxEVT_UPDATE_UI ||
      t == wxEVT_SET_CURSOR || t == wxEVT_IDLE || t == wxEVT_TEXT || t == wxEVT_INIT_DIALOG ||
      t == wxEVT_SYS_COLOUR_CHANGED || t == wxEVT_CREATE || t == wxEVT_DESTROY || t == wxEVT_AUI_FIND_MANAGER ||
      t == wxEVT_AUI_RENDER)  // the docking manager's queries and paints
    return false;
  // Whatever else arrives comes from outside the idle work: keys, clicks, wheel, crossings, focus, timers,
  // posted calls, menu and button commands, size, move, activation and closing.
  return true;
}

/// Builds the MSG of a toolkit input event, for PreTranslateMessage. \return false for other events.
bool MessageOfEvent(wxEvent& event, MSG& msg) {
  const wxEventType t = event.GetEventType();
  wxWindow* w = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (w == nullptr) return false;
  const bool key = t == wxEVT_KEY_DOWN || t == wxEVT_KEY_UP || t == wxEVT_CHAR;
  const bool mouse = t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_UP || t == wxEVT_RIGHT_DOWN || t == wxEVT_RIGHT_UP ||
                     t == wxEVT_MIDDLE_DOWN || t == wxEVT_MIDDLE_UP || t == wxEVT_MOTION;
  if (!key && !mouse) return false;  // only input is offered to PreTranslateMessage
  CWnd* target = platform::ui::NearestCWnd(w);
  if (target == nullptr) return false;
  POINT pt{0, 0};
  if (key) {
    ::GetCursorPos(&pt);
  } else {
    const wxPoint screen = w->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition());
    pt = POINT{screen.x, screen.y};
  }
  msg = MSG{target->m_hWnd, 0, 0, 0, platform::ui::detail::MessageClock(), pt};
  if (t == wxEVT_KEY_DOWN || t == wxEVT_KEY_UP) {
    wxKeyEvent& k = static_cast<wxKeyEvent&>(event);
    platform::ui::detail::TrackKeyEvent(static_cast<int>(k.GetRawKeyCode()), t == wxEVT_KEY_DOWN);
    // The key's virtual code is what the window will get as wParam.
    const int code = k.GetKeyCode();
    UINT vk = 0;
    if (code >= 'a' && code <= 'z') vk = static_cast<UINT>(code - 'a' + 'A');
    else if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) vk = static_cast<UINT>(code);
    else if (code >= WXK_F1 && code <= WXK_F24) vk = VK_F1 + static_cast<UINT>(code - WXK_F1);
    else {
      switch (code) {
        case WXK_ESCAPE: vk = VK_ESCAPE; break;
        case WXK_RETURN: case WXK_NUMPAD_ENTER: vk = VK_RETURN; break;
        case WXK_TAB: vk = VK_TAB; break;
        case WXK_SPACE: vk = VK_SPACE; break;
        case WXK_BACK: vk = VK_BACK; break;
        case WXK_DELETE: vk = VK_DELETE; break;
        case WXK_LEFT: case WXK_NUMPAD_LEFT: vk = VK_LEFT; break;
        case WXK_RIGHT: case WXK_NUMPAD_RIGHT: vk = VK_RIGHT; break;
        case WXK_UP: case WXK_NUMPAD_UP: vk = VK_UP; break;
        case WXK_DOWN: case WXK_NUMPAD_DOWN: vk = VK_DOWN; break;
        case WXK_PAGEUP: vk = VK_PRIOR; break;
        case WXK_PAGEDOWN: vk = VK_NEXT; break;
        case WXK_HOME: vk = VK_HOME; break;
        case WXK_END: vk = VK_END; break;
        case WXK_INSERT: vk = VK_INSERT; break;
        case WXK_SHIFT: vk = VK_SHIFT; break;
        case WXK_CONTROL: vk = VK_CONTROL; break;
        case WXK_ALT: vk = VK_MENU; break;
        default: break;
      }
    }
    if (vk == 0) return false;
    msg.message = t == wxEVT_KEY_DOWN ? WM_KEYDOWN : WM_KEYUP;
    msg.wParam = vk;
    msg.lParam = MAKELPARAM(1, 0);
    return true;
  }
  if (t == wxEVT_CHAR) {
    wxKeyEvent& k = static_cast<wxKeyEvent&>(event);
    const wxChar uc = k.GetUnicodeKey();
    if (uc == WXK_NONE || uc >= 0x80) return false;
    msg.message = WM_CHAR;
    msg.wParam = static_cast<WPARAM>(uc);
    msg.lParam = MAKELPARAM(1, 0);
    return true;
  }
  UINT message = 0;
  if (t == wxEVT_LEFT_DOWN) message = WM_LBUTTONDOWN;
  else if (t == wxEVT_LEFT_UP) message = WM_LBUTTONUP;
  else if (t == wxEVT_RIGHT_DOWN) message = WM_RBUTTONDOWN;
  else if (t == wxEVT_RIGHT_UP) message = WM_RBUTTONUP;
  else if (t == wxEVT_MIDDLE_DOWN) message = WM_MBUTTONDOWN;
  else if (t == wxEVT_MIDDLE_UP) message = WM_MBUTTONUP;
  else if (t == wxEVT_MOTION) message = WM_MOUSEMOVE;
  if (message == 0) return false;
  wxMouseEvent& m = static_cast<wxMouseEvent&>(event);
  // Client coordinates of the target window.
  const wxPoint client = target->GetPeer()->ScreenToClient(wxPoint(pt.x, pt.y));
  UINT flags = 0;
  if (m.LeftIsDown() || m.LeftDown()) flags |= MK_LBUTTON;
  if (m.RightIsDown() || m.RightDown()) flags |= MK_RBUTTON;
  if (m.MiddleIsDown() || m.MiddleDown()) flags |= MK_MBUTTON;
  if (m.ShiftDown()) flags |= MK_SHIFT;
  if (m.ControlDown()) flags |= MK_CONTROL;
  msg.message = message;
  msg.wParam = flags;
  msg.lParam = MAKELPARAM(static_cast<WORD>(static_cast<short>(client.x)), static_cast<WORD>(static_cast<short>(client.y)));
  return true;
}

int LayerApp::FilterEvent(wxEvent& event) {
  const wxEventType t = event.GetEventType();
  if (t == wxEVT_IDLE) return Event_Skip;
  if (StartsIdleCycle(event)) g_idleCount = 0;
  MSG msg;
  if (MessageOfEvent(event, msg) && platform::ui::detail::PreTranslateWalk(msg)) return Event_Processed;
  return Event_Skip;
}

void InvalidateHook(CWnd* wnd, bool erase) {
  if (wnd != nullptr && wnd->m_hWnd != nullptr) wnd->Invalidate(erase ? TRUE : FALSE);
}

CString FileNameOf(const char* path) {
  CString p(path ? path : "");
  const int slash = p.ReverseFind('/');
  return slash >= 0 ? p.Mid(slash + 1) : p;
}

}  // namespace

namespace platform::ui::detail {

void NoteNewMessage() { g_idleCount = 0; }

bool PreTranslateWalk(MSG& msg) {
  if (g_app != nullptr) return g_app->PreTranslateMessage(&msg) != FALSE;
  return CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
}

}  // namespace platform::ui::detail

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h != nullptr;) {
    CWnd* w = CWnd::FromHandlePermanent(h);
    if (w == nullptr) break;
    if (w->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
    CWnd* parent = w->GetParent();
    h = parent ? parent->m_hWnd : nullptr;
  }
  return FALSE;
}

// --- CCommandLineInfo --------------------------------------------------------------------------------------------

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
  if (bFlag || pszParam == nullptr) return;
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  }
}

// --- CWinApp ----------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  g_app = this;
  m_strCmdLine = "";
  m_lpCmdLine = m_strCmdLine.GetBuffer(0);
  if (lpszAppName != nullptr) SetAppName(lpszAppName);
}

CWinApp::~CWinApp() {
  for (CDocTemplate* t : m_templates) delete t;
  m_templates.clear();
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetAppName(LPCTSTR lpszAppName) {
  m_strAppName = lpszAppName ? lpszAppName : "";
  m_pszAppName = m_strAppName;
  platform::AppProfile().SetAppName(m_strAppName);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
  m_pszRegistryKey = m_strRegistryKey;
  platform::AppProfile().SetRegistryKey(m_strRegistryKey);
}

void CWinApp::SetCommandLine(int argc, const char* const* argv) {
  m_args = platform::CommandLineAsGbk(argc, argv);
  m_strExeName = argc > 0 && argv[0] != nullptr ? FileNameOf(platform::PathFromNative(argv[0])) : CString();
  m_pszExeName = m_strExeName;
  if (m_strAppName.IsEmpty()) SetAppName(m_strExeName);
  CString line;
  for (int i = 0; i < m_args.GetSize(); ++i) {
    if (i > 0) line += ' ';
    line += m_args[i];
  }
  m_strCmdLine = line;
  m_lpCmdLine = m_strCmdLine.GetBuffer(0);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  for (int i = 0; i < m_args.GetSize(); ++i) {
    const CString& a = m_args[i];
    const BOOL bFlag = a.GetLength() > 1 && (a[0] == '-' || a[0] == '/');
    rCmdInfo.ParseParam(bFlag ? static_cast<const char*>(a) + 1 : static_cast<const char*>(a), bFlag,
                        i + 1 == m_args.GetSize());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      return m_pMainWnd != nullptr || m_templates.empty();
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    default:
      return TRUE;
  }
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return 0;
}

int CWinApp::Run() {
  if (wxTheApp == nullptr) return -1;
  if (m_pMainWnd != nullptr && m_pMainWnd->GetPeer() != nullptr && m_pMainWnd->GetPeer()->IsTopLevel())
    wxTheApp->SetTopWindow(m_pMainWnd->GetPeer());
  return wxTheApp->MainLoop();
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // Every frame follows its update handlers; bars outside a frame's list ask the frame that owns them.
    for (CWnd* w : platform::ui::detail::LiveWindows()) {
      if (w->m_hWnd == nullptr) continue;
      if (w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        static_cast<CFrameWnd*>(w)->OnIdleUpdateCmdUI();
      } else if (w->IsKindOf(RUNTIME_CLASS(CDialog))) {
        // A modal dialog updates its own bars and controls on WM_KICKIDLE.
        CDialog* dialog = static_cast<CDialog*>(w);
        if (dialog->IsModal() && !dialog->IsEnded() && dialog->IsWindowVisible()) dialog->SendMessage(WM_KICKIDLE, 0, lCount);
      } else if (w->IsKindOf(RUNTIME_CLASS(CControlBar))) {
        CControlBar* bar = static_cast<CControlBar*>(w);
        if (bar->m_pDockSite != nullptr || !bar->IsWindowVisible()) continue;
        CWnd* owner = bar->GetOwner();
        // A bar owned by a dialog follows that dialog's handlers, not a frame's.
        if (owner != nullptr && owner->IsKindOf(RUNTIME_CLASS(CDialog))) continue;
        CFrameWnd* target = (owner != nullptr && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                                ? static_cast<CFrameWnd*>(owner)
                                : bar->GetParentFrame();
        if (target != nullptr) bar->OnUpdateCmdUI(target, TRUE);
      }
    }
    return TRUE;
  }
  platform::ui::detail::CollectTimers();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  CWnd* pMainWnd = m_pMainWnd;
  if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->m_hWnd : nullptr, pMsg)) return TRUE;
  // A window outside the main window (a modeless dialog) still lets the main window see the message.
  if (pMainWnd != nullptr) {
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    if (target != nullptr && target->GetTopLevelParent() != pMainWnd) return pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU == 0) return;
  m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
  m_pRecentFileList->ReadList();
}

namespace {

/// Writes the recent-file list; a profile that could not be written is named with its reason.
void WriteRecentFiles(CRecentFileList* list) {
  platform::ClearSaveFailure();
  list->WriteList();
  const CString path = platform::AppProfile().GetProfilePath();
  if (platform::LastSaveFailureError() != 0 && platform::LastSaveFailurePath() == path)
    AfxMessageBox(platform::SaveFailureTextFor(path), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList != nullptr) WriteRecentFiles(m_pRecentFileList);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList == nullptr || lpszPathName == nullptr) return;
  m_pRecentFileList->Add(lpszPathName);
  // Written at once, so a crash later loses nothing.
  WriteRecentFiles(m_pRecentFileList);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return platform::AppProfile().GetProfileInt(lpszSection, lpszEntry, nDefault);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  return platform::AppProfile().GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  return platform::AppProfile().WriteProfileInt(lpszSection, lpszEntry, nValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  return platform::AppProfile().WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursor(m_hInstance, MAKEINTRESOURCE(nIDResource)); }

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const { return ::LoadCursor(m_hInstance, lpszResourceName); }

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(nIDResource)); }

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate != nullptr) m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  const size_t i = static_cast<size_t>(reinterpret_cast<uintptr_t>(pos) - 1);
  if (pos == nullptr || i >= m_templates.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = i + 1 < m_templates.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 2)) : nullptr;
  return m_templates[i];
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  if (m_templates.empty()) return nullptr;
  return m_templates.front()->OpenDocumentFile(lpszFileName);
}

BOOL CWinApp::SaveAllModified() {
  for (CDocTemplate* t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (CDocTemplate* t : m_templates) t->CloseAllDocuments(bEndSession);
}

void CWinApp::HideApplication() {
  if (m_pMainWnd != nullptr) m_pMainWnd->ShowWindow(SW_HIDE);
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString path;
  if (!platform::Ui().FileDialog(true, "所有文件 (*.*)|*.*||", nullptr, nullptr, path)) return;
  OpenDocumentFile(path);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (m_pRecentFileList == nullptr) return FALSE;
  const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty()) return FALSE;
  const CString path = (*m_pRecentFileList)[index];
  if (OpenDocumentFile(path) == nullptr) m_pRecentFileList->Remove(index);
  return TRUE;
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

// --- Process-wide functions ---------------------------------------------------------------------------------------

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->GetMainWnd() : nullptr; }

LPCTSTR AfxGetAppName() { return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : ""; }

HINSTANCE AfxGetInstanceHandle() { return nullptr; }

HINSTANCE AfxGetResourceHandle() { return g_resourceHandle; }

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_resourceHandle = hInstResource; }

void PostQuitMessage(int nExitCode) {
  if (wxTheApp == nullptr) return;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop != nullptr && loop->IsRunning())
    loop->ScheduleExit(nExitCode);
  else
    wxTheApp->ExitMainLoop();
}

void AfxPostQuitMessage(int nExitCode) { PostQuitMessage(nExitCode); }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fprintf(stderr, "no application object\n");
    return 1;
  }
  app->SetCommandLine(argc, argv);
  const bool startsToolkit = !platform::ui::IsToolkitRunning();
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "cannot start the window system (is DISPLAY set?)\n");
    return 1;
  }
  int code;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    code = app->ExitInstance();
  } else {
    app->Run();
    code = app->ExitInstance();
  }
  if (startsToolkit) platform::ui::ShutdownToolkit();
  return code;
}

// --- Toolkit control ---------------------------------------------------------------------------------------------

namespace platform::ui {

bool InitToolkit(int argc, char** argv) {
  if (g_toolkitRunning) return true;
  // The GL surfaces use GLX: run on X11 also under a Wayland session (a setting made outside wins).
  setenv("GDK_BACKEND", "x11", 0);
  // Scroll bars beside the content, not laid over it: overlaid bars hide that a list is wider than its panel,
  // and fading in and out they repaint the whole list at every step while the pointer is over it.
  setenv("GTK_OVERLAY_SCROLLING", "0", 0);
  if (wxTheApp == nullptr) {
    g_argStorage.clear();
    for (int i = 0; i < argc; ++i) g_argStorage.emplace_back(argv[i] ? argv[i] : "");
    if (g_argStorage.empty()) g_argStorage.emplace_back("program");
    g_argv.clear();
    for (std::string& s : g_argStorage) g_argv.push_back(s.data());
    g_argv.push_back(nullptr);
    g_argc = static_cast<int>(g_argStorage.size());
    wxApp::SetInstance(new LayerApp);
    if (!wxEntryStart(g_argc, g_argv.data())) {
      wxApp::SetInstance(nullptr);
      return false;
    }
    if (!wxTheApp->CallOnInit()) {
      wxEntryCleanup();
      return false;
    }
    g_ownsToolkit = true;
  }
  // Toolkit diagnostics go to stderr: nothing may open a window that waits for a person.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    std::fprintf(stderr, "toolkit assertion %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
  });
  wxTheApp->SetExitOnFrameDelete(true);
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
  wxInitAllImageHandlers();
  platform::SetUiProvider(&ToolkitUiProvider());
  platform::SetInvalidateWindowHook(&InvalidateHook);
  g_toolkitRunning = true;
  return true;
}

void ShutdownToolkit() {
  if (!g_toolkitRunning) return;
  // Windows still open go now, with their handlers.
  for (CWnd* w : detail::LiveWindows())
    if (w->m_hWnd != nullptr && w->GetPeer() != nullptr && w->GetPeer()->IsTopLevel()) w->DestroyWindow();
  if (&platform::Ui() == &ToolkitUiProvider()) platform::SetUiProvider(nullptr);
  platform::SetInvalidateWindowHook(nullptr);
  if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
  detail::CollectTimers();
  if (g_ownsToolkit) {
    wxEntryCleanup();
    g_ownsToolkit = false;
  }
  g_toolkitRunning = false;
}

bool IsToolkitRunning() { return g_toolkitRunning; }

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  if (wxTheApp == nullptr) return done ? done() : true;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::unique_ptr<wxGUIEventLoop> own;
  std::unique_ptr<wxEventLoopActivator> activate;
  if (loop == nullptr) {
    own = std::make_unique<wxGUIEventLoop>();
    activate = std::make_unique<wxEventLoopActivator>(own.get());
    loop = own.get();
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (int i = 0; i < 1000 && loop->Pending(); ++i) loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    DrainPostedMessages();
    if (done && done()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    if (!HasPostedMessages() && !wxTheApp->HasPendingEvents() && !loop->Pending()) {
      for (int i = 0; i < 10 && wxTheApp->ProcessIdle(); ++i) {
        if (loop->Pending() || HasPostedMessages()) break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left > 0 && !loop->Pending() && !HasPostedMessages() && !wxTheApp->HasPendingEvents())
        loop->DispatchTimeout(static_cast<unsigned long>(left < 10 ? left : 10));
    }
  }
  return done ? done() : true;
}

void PumpMessages(int milliseconds) { PumpUntil(std::function<bool()>(), milliseconds); }

}  // namespace platform::ui
