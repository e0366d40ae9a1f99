// Opening a document with the desktop's default program.

#include "platform/ui/shell_open.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include "platform/core/encoding.h"

namespace platform::ui {

namespace {
// Null stands for the desktop itself.
ShellOpenHook g_hook = nullptr;
}  // namespace

BOOL ShellOpenDocument(const char* path) {
  if (path == nullptr || *path == '\0') return FALSE;
  // The hook is asked before the path is converted and before the file is looked for, so it gets
  // the caller's GBK path as given, even for a file that does not exist.
  if (g_hook != nullptr) return g_hook(CString(path)) ? TRUE : FALSE;
  const wxString native = wxString::FromUTF8(platform::PathToNative(path).c_str());
  if (!wxFileName::FileExists(native)) return FALSE;
  return wxLaunchDefaultApplication(native) ? TRUE : FALSE;
}

ShellOpenHook SetShellOpenHook(ShellOpenHook hook) {
  const ShellOpenHook before = g_hook;
  g_hook = hook;
  return before;
}

}  // namespace platform::ui
