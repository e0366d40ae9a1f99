/*
 * Derives the starting work folder from the environment, creates it on request, and stores the
 * menu mode.
 */
#include "widgetry/work_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/encoding.h"

namespace widgetry {

CString DefaultWorkPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // An empty value also fails the '/' test and falls through to HOME.
  if (state != nullptr && state[0] == '/') return platform::PathFromNative(state) + "/stratomill/";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return platform::PathFromNative(home) + "/.local/state/stratomill/";
  return CString("/tmp/stratomill/");
}

bool EnsureWorkPath() {
  if (G_strWorkPath.IsEmpty()) return false;
  const std::filesystem::path folder(platform::PathToNative(G_strWorkPath));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Decides the result alone, since create_directories returns false for an existing folder.
  return std::filesystem::is_directory(folder, error);
}

}  // namespace widgetry

// Evaluated during static initialisation, so later environment changes do not move the folder.
CString G_strWorkPath = widgetry::DefaultWorkPath();

namespace {

int g_menuMode = 0;

}  // namespace

void SetMenuMode(int mode) { g_menuMode = mode; }

int GetMenuMode() { return g_menuMode; }
