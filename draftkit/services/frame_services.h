#pragma once
// CTqFrameServices: what the 2D commands, the view kernel, the store and the grid model use of the frame:
// the prompt history and session log, the current and parameter prompts, the command line, the status
// bar's texts and progress, repeating the last command, the keyboard focus and the drawing view. The frame
// base implements it and stores itself in g_pFrame; while g_pFrame is null the callers take their
// "no frame" path (a message box, or nothing).

#include "draftkit/draftkit_export.h"
#include "platform/core/cstring.h"
#include "widgetry/fpoint.h"

class CTqViewServices;

class DRAFTKIT_API CTqFrameServices {
 public:
  virtual ~CTqFrameServices();

  /// Appends a history line to the prompt pane (when it exists) and writes it to the session log.
  virtual void AppendPromptText(const CString& text) = 0;
  /// Makes the text the current prompt (the old one goes into the history); not logged.
  virtual void SetPromptText(const CString& text) = 0;
  /// Makes the text the current prompt without archiving the old one (a command's parameter prompt).
  virtual void SetParaPrompt(const CString& text) = 0;
  /// The prompt pane's current prompt line (empty when the frame has no prompt pane).
  virtual CString GetCurrentPrompt() { return CString(); }
  /// The current prompt becomes "命令: " again.
  virtual void RestoreParaPrompt() = 0;
  /// The text on the command line, and replacing it.
  virtual CString GetCommandLineText() = 0;
  virtual void SetCommandLineText(const CString& text) = 0;
  /// Presses Enter on the command line: the typed text is submitted exactly as the key would submit it
  /// (a command name started, a point or text handed to the running command, a selection completed).
  /// A frame without a command line does nothing.
  virtual void PressEnterOnCommandLine() {}
  /// The prompt pane's input flag: 1 while typed text is handed to a command (a prompt change then does
  /// not archive the old prompt).
  virtual void SetInputFlag(int input) = 0;
  /// Status bar: the cursor position, the offset from the last point, and the mouse-move prompt.
  virtual void SetLocate(const CFPoint& p) = 0;
  virtual void SetOffset(const CFPoint& p) = 0;
  virtual void SetMouseMovePrompt(const CString& text) = 0;
  /// Asks the program for a text about the model point (x, y) and shows it as the mouse-move prompt.
  virtual void SetMouseMousePromptText(float x, float y) = 0;
  /// Copies the drawing view's snap and display switches into the status bar.
  virtual void SyncStsToStatusBar() = 0;
  /// The status bar's progress control: set it to pos (0 to 100), or remove it.
  virtual void ShowProgress(int pos) = 0;
  virtual void ShutDownProgress() = 0;
  /// Starts the last invoked command again; the id of that command (-1 when none).
  virtual void RepeatCommand() = 0;
  virtual int GetLastCommand() const = 0;
  /// Gives the keyboard focus to the command line.
  virtual void FocusToCommandLine() = 0;
  /// The drawing view (null before the panes exist).
  virtual CTqViewServices* GetDrawingView() = 0;
};

/// The one 2D frame of the process (null until the frame is constructed, and again after it is gone).
DRAFTKIT_API extern CTqFrameServices* g_pFrame;
