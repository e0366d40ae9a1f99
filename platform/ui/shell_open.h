#pragma once
// Opening a document with the desktop's default program (the shell's "open" verb): help files, pictures.
// Tests install a hook that records the request instead of starting a program.

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/ui/platform_ui_export.h"

namespace platform::ui {

/// Receives a GBK path; returns whether the document was handed to a program.
using ShellOpenHook = bool (*)(const CString& path);

/// Opens the document at `path` (GBK) with the desktop's default program for its kind. A missing file is
/// not opened. \return TRUE when a program was started for it
PLATFORM_UI_API BOOL ShellOpenDocument(const char* path);
/// Installs `hook` in place of the desktop (null restores the desktop). \return the hook installed before
PLATFORM_UI_API ShellOpenHook SetShellOpenHook(ShellOpenHook hook);

}  // namespace platform::ui
