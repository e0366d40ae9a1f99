#pragma once
// The toolkit's work folder and menu mode: process-wide settings that the 2D frame and its helpers read.

#include "platform/core/cstring.h"
#include "widgetry/widgetry_export.h"

/// Folder for temporary and output files (the session log, captures, relative file names of the 2D
/// helpers), GBK, ending in '/'. It starts as $XDG_STATE_HOME/stratomill/ ($HOME/.local/state/stratomill/
/// when XDG_STATE_HOME is unset or not absolute; /tmp/stratomill/ without a home); the folder is not made
/// until a writer needs it (EnsureWorkPath). Programs and tests may set it to another folder.
WIDGETRY_API extern CString G_strWorkPath;

namespace widgetry {

/// The work folder the toolkit starts with (see G_strWorkPath).
WIDGETRY_API CString DefaultWorkPath();
/// Makes the folder G_strWorkPath names, with its parents. \return true when it exists afterwards.
WIDGETRY_API bool EnsureWorkPath();

}  // namespace widgetry

/// The toolkit's menu mode, set by the 2D frame when it is activated (value 1). It is kept for programs
/// that ask for it (GetMenuMode); the toolkit draws no menus of its own, so nothing else changes.
WIDGETRY_API void SetMenuMode(int mode);
WIDGETRY_API int GetMenuMode();
