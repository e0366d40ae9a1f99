/*
 * Starts other programs as child processes and opens files through the desktop's opener. The
 * public functions turn their input into an argument list and pass it to StartProgram, which
 * converts it to UTF-8 and spawns the child. A caller can wait for the child; otherwise its
 * process id goes into a mutex-guarded list, and each later start first collects the children on
 * it that have ended.
 */
#include "draftkit/view/program_launch.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "draftkit/services/frame_services.h"
#include "draftkit/shared/file_utils.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"

// Passed to posix_spawnp so that the child inherits this process's environment.
extern char** environ;

namespace {

// Length of a type suffix such as ".TXT".
constexpr int kTypeLength = 4;

// Children started without waiting, reaped once they have ended.
std::mutex g_childrenLock;
std::vector<pid_t> g_children;

void ReapEndedChildren() {
  std::lock_guard<std::mutex> lock(g_childrenLock);
  for (size_t i = 0; i < g_children.size();) {
    int status = 0;
    // WNOHANG returns 0 for a child that is still running, which then stays on the list. ECHILD
    // means there is nothing left to collect, so that entry is dropped as well.
    const pid_t r = waitpid(g_children[i], &status, WNOHANG);
    if (r == g_children[i] || (r < 0 && errno == ECHILD)) {
      // Erasing moves the next entry to index i, so i is not advanced here.
      g_children.erase(g_children.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// The argument text split at blanks outside double quotes, quotes removed (GBK bytes are never blanks or
// quotes, so a byte-wise scan is safe here).
std::vector<std::string> SplitArguments(const char* text) {
  std::vector<std::string> args;
  std::string current;
  // `started` tells an empty quoted argument from a run of blanks: a "" b gives three arguments,
  // the second one empty. Quotes inside a word just join it, so a"b c"d gives ab cd.
  bool quoted = false, started = false;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      started = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (started) args.push_back(current);
      current.clear();
      started = false;
    } else {
      current += *p;
      started = true;
    }
  }
  if (started) args.push_back(current);
  return args;
}

// Starts the program with its argument vector (GBK, turned into UTF-8 here). \return true when it started.
bool StartProgram(const CString& program, const std::vector<std::string>& gbkArgs, bool wait) {
  if (program.IsEmpty()) return false;
  std::vector<std::string> native;
  native.push_back(platform::PathToNative(program));
  for (const std::string& a : gbkArgs) native.push_back(platform::GbkToUtf8(a.c_str()));
  // argv points into the strings of `native`, so that vector must be complete before the pointers
  // are taken and must outlive the spawn call.
  std::vector<char*> argv;
  for (std::string& s : native) argv.push_back(s.data());
  argv.push_back(nullptr);
  ReapEndedChildren();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  if (wait) {
    int status = 0;
    // A signal can interrupt the wait, so it is repeated on EINTR. The exit status is not passed
    // on: true means the program started, not that it succeeded.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    std::lock_guard<std::mutex> lock(g_childrenLock);
    g_children.push_back(pid);
  }
  return true;
}

void Report(const CString& text, UINT type) {
  if (g_pFrame != nullptr) {
    g_pFrame->AppendPromptText(text);
  } else {
    AfxMessageBox(text, type);
  }
}

}  // namespace

void ExecuteAndWait(const CString& program, const CString& arguments, int quiet, int wait) {
  if (!StartProgram(program, SplitArguments(arguments), wait != 0) && !quiet) AfxMessageBox("程序运行失败！", MB_OK);
}

void OpenJJS(const CString& name, int absolute) {
  if (!FileExists(name, absolute)) return;
  // Right(kTypeLength) below needs at least four characters to read a type.
  if (name.GetLength() < kTypeLength) {
    CString text;
    text.Format("无法确定文件%s的文件类型", static_cast<const char*>(name));
    Report(text, MB_OK);
    return;
  }
  CString type = name.Right(kTypeLength);
  type.MakeUpper();
  const CString full = FullFileName(name, absolute);
  // The full name travels as one argument without passing through SplitArguments, so blanks in it
  // do not divide it.
  const bool started = StartProgram(kDesktopOpener, {std::string(static_cast<const char*>(full))}, false);
  if (type == ".OUT" || type == ".TXT") return;  // texts open quietly
  if (!started) {
    CString text;
    text.Format("写字板程序找不到，%s文件不能打开", static_cast<const char*>(name));
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
  }
}

void ShowHtmlHelp(CWnd* window, CString& helpFile) {
  (void)window;
  StartProgram(kDesktopOpener, {std::string(static_cast<const char*>(helpFile))}, false);
}
