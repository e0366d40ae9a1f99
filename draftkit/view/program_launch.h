#pragma once
// Starting other programs: a program with arguments, and a file or help file in the desktop's default
// viewer. No command line is ever handed to a shell: the program and its arguments travel as an argument
// vector, so blanks and quotes in names cannot change what runs.

#include "draftkit/draftkit_export.h"
#include "platform/core/cstring.h"

class CWnd;

/// The program the desktop opens files with (its default viewer for the file's type).
constexpr const char* kDesktopOpener = "xdg-open";

/// Starts `program` (a path, or a name looked up on PATH) with the arguments: `arguments` is split at
/// blanks outside double quotes and the quotes are removed ("a \"b c\"" gives a and b c). With wait set
/// it waits until the program ends. When the program cannot be started and quiet is 0 it shows
/// "程序运行失败！". A program started without waiting is collected once it has ended, at a later start,
/// so ended programs do not pile up.
DRAFTKIT_API void ExecuteAndWait(const CString& program, const CString& arguments, int quiet, int wait);
/// Opens a text or document file (named as for FileExists) in the desktop's default viewer, without
/// waiting. Nothing happens for a missing file. A name shorter than 4 characters has no type:
/// "无法确定文件%s的文件类型" goes to the frame's prompt history (a message box without a frame). Texts
/// (".OUT", ".TXT") open quietly; when the viewer of another type cannot be started,
/// "写字板程序找不到，%s文件不能打开" is shown with an error icon.
DRAFTKIT_API void OpenJJS(const CString& name, int absolute);
/// Opens the help file in the desktop's default viewer (the window is not used); a failed start shows
/// nothing.
DRAFTKIT_API void ShowHtmlHelp(CWnd* window, CString& helpFile);
