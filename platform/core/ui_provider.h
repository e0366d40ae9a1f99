#pragma once
// The UI provider: the one door through which library code shows message boxes, error reports, messages
// and progress, and asks for files, folders and colours. Programs install the window toolkit's provider;
// tests install CScriptedUi, which answers from a queue and records every text shown. Without an installed
// provider a console provider is used: it prints to stderr (as UTF-8), never reads stdin and never blocks.
// All texts are GBK.

#include <deque>
#include <functional>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/platform_export.h"

class CWnd;

namespace platform {

/// A modal dialog as a provider runs it. The window layer's CDialog implements it: when the provider gets
/// it, the dialog's window exists (hidden) and its initialisation (OnInitDialog) has run.
class PLATFORM_API IModalDialog {
 public:
  virtual ~IModalDialog();
  /// The dialog's window (the window layer's CDialog).
  virtual CWnd* DialogWindow() = 0;
  /// The dialog's template resource id (0 for a template given in code) and its caption (GBK).
  virtual UINT DialogTemplateId() const = 0;
  virtual CString DialogCaption() const = 0;
  /// True once the dialog ended (EndDialog); Result() is then its code.
  virtual bool IsEnded() const = 0;
  virtual int Result() const = 0;
  /// Clicks button `id` as the user would: nothing happens when it is missing, hidden or disabled.
  virtual void PressButton(int id) = 0;
  /// The user closes the window (its close box, Escape): the dialog's handling of WM_CLOSE runs.
  virtual void Close() = 0;
  /// Ends the dialog with `result` (EndDialog).
  virtual void End(int result) = 0;
  /// Shows the dialog and runs the toolkit's modal loop until it ends (the toolkit's provider only).
  virtual void RunModalLoop() = 0;
};

/// A file dialog's request beyond its filter (FileDialogEx).
struct FileDialogRequest {
  bool open = true;
  const char* filter = nullptr;       ///< "description|patterns|...||" (file_filter.h); null: every file
  const char* defExt = nullptr;       ///< added to a name typed without extension (see ChooseSaveExtension)
  const char* initialPath = nullptr;  ///< proposed folder and name, or null
  const char* title = nullptr;        ///< the dialog's title, or null for the usual one
  int filterIndex = 1;                ///< 1-based filter chosen at first
  bool overwritePrompt = false;       ///< a save dialog asks before replacing a file
  bool mustExist = false;             ///< an open dialog accepts only existing files
};

class PLATFORM_API IUiProvider {
 public:
  virtual ~IUiProvider();

  /// A modal message box. type combines the buttons (MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE,
  /// MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL), an icon (MB_ICONxxx) and the default button
  /// (MB_DEFBUTTON1..3). \return the answer: IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES or IDNO.
  virtual int MessageBox(const char* text, const char* caption, UINT type) = 0;
  /// The toolkit's error report: an error code and its text.
  virtual void ReportError(int code, const char* text) = 0;
  /// The toolkit's message output.
  virtual void ShowMessage(const char* text) = 0;

  /// Progress of a long operation: Begin with a step text and the range, then texts and positions, then End.
  virtual void ProgressBegin(const char* text, int lower, int upper) = 0;
  virtual void ProgressText(const char* text) = 0;
  virtual void ProgressStep(int pos) = 0;
  virtual void ProgressEnd() = 0;

  /// A file dialog. filter is MFC's form "description|*.ext|...||"; defExt (may be null) is appended to a
  /// chosen name without extension; initialPath (may be null) is the proposed name.
  /// \return true with the chosen path in `chosen`, false when cancelled (chosen unchanged).
  virtual bool FileDialog(bool open, const char* filter, const char* defExt, const char* initialPath,
                          CString& chosen) = 0;
  /// A file dialog with title, filter choice and checks. The base asks FileDialog.
  /// \return true with the chosen path in `chosen` and the 1-based filter chosen in `filterIndex`.
  virtual bool FileDialogEx(const FileDialogRequest& request, CString& chosen, int& filterIndex);
  /// A folder picker. \return true with the folder in `chosen`, false when cancelled.
  virtual bool FolderDialog(const char* title, CString& chosen) = 0;
  /// A colour picker starting from `colour`. \return true with the new colour, false when cancelled.
  virtual bool ChooseColor(COLORREF& colour) = 0;
  /// Runs a modal dialog (CDialog::DoModal goes through here) and returns its result. The base never
  /// blocks: it closes the dialog as the user's close box would and, when the dialog stays open, ends it
  /// with IDCANCEL. The toolkit's provider shows it and runs its modal loop.
  virtual int RunDialog(IModalDialog& dialog);
};

/// The answer of a message box of this type when the user just confirms it: its default button
/// (MB_DEFBUTTONn; a default beyond the box's buttons falls back to the first), else its first button.
PLATFORM_API int DefaultAnswer(UINT type);

/// The installed provider, or the console provider when none is installed.
PLATFORM_API IUiProvider& Ui();
/// Installs a provider (not owned; it must outlive its installation). Null restores the console provider.
PLATFORM_API void SetUiProvider(IUiProvider* provider);

/// The provider used when none is installed: texts go to stderr as UTF-8, message boxes answer
/// DefaultAnswer(type), dialogs return false. Nothing is read from stdin.
class PLATFORM_API CConsoleUi : public IUiProvider {
 public:
  int MessageBox(const char* text, const char* caption, UINT type) override;
  void ReportError(int code, const char* text) override;
  void ShowMessage(const char* text) override;
  void ProgressBegin(const char* text, int lower, int upper) override;
  void ProgressText(const char* text) override;
  void ProgressStep(int pos) override;
  void ProgressEnd() override;
  bool FileDialog(bool open, const char* filter, const char* defExt, const char* initialPath,
                  CString& chosen) override;
  bool FolderDialog(const char* title, CString& chosen) override;
  bool ChooseColor(COLORREF& colour) override;
};

/// A scripted provider for tests. Answers come from queues filled by the test; with an empty queue a
/// message box gives DefaultAnswer(type), a file, folder or colour dialog is cancelled and a modal dialog is
/// closed. Every call is recorded, in order (Events) and by kind.
///
/// Modal dialogs run a queued script: it receives the dialog just after its initialisation (its window
/// exists, hidden) and plays the user: it sets control values through the dialog (SetDlgItemText,
/// CheckDlgButton, the controls' own members...) and presses buttons (PressButton). A dialog that refuses
/// to end (a failed check) stays open and the script may go on. When the script returns with the dialog
/// still open, the dialog is closed (Close) and, if it stays open, ended with IDCANCEL.
class PLATFORM_API CScriptedUi : public IUiProvider {
 public:
  enum EventKind { kMessageBox, kError, kMessage, kProgressBegin, kProgressText, kProgressStep, kProgressEnd,
                   kFileDialog, kFolderDialog, kColourDialog, kDialog };
  /// One call. text: the box text, error text, message, progress text, the file dialog's initial path, the
  /// folder dialog's title or the modal dialog's caption; caption: the box caption or the file dialog's
  /// filter; value: the box type, error code, progress position or lower bound (kProgressBegin), 1 for an
  /// open-file dialog, the colour, the modal dialog's template id; upper: the upper bound of kProgressBegin;
  /// answer: the box answer, 1/0 for a dialog chosen/cancelled, the modal dialog's result.
  struct Event {
    EventKind kind;
    CString text;
    CString caption;
    int value;
    int upper;
    int answer;
  };
  struct Box {
    CString text;
    CString caption;
    UINT type;
    int answer;
  };
  struct Error {
    int code;
    CString text;
  };

  /// Answers of the next message boxes, in order.
  void QueueAnswer(int answer) { m_answers.push_back(answer); }
  /// Choices of the next file or folder dialogs, in order; an empty text queues a Cancel.
  void QueueFile(const CString& path) { m_files.push_back(path); }
  void QueueFolder(const CString& folder) { m_folders.push_back(folder); }
  /// Choices of the next colour dialogs, in order.
  void QueueColour(COLORREF colour) { m_colours.push_back(colour); }
  /// Scripts of the next modal dialogs, in order (see the class comment).
  using DialogScript = std::function<void(IModalDialog&)>;
  void QueueDialog(DialogScript script) { m_dialogs.push_back(std::move(script)); }
  /// Modal dialogs still waiting for their script.
  size_t PendingDialogs() const { return m_dialogs.size(); }

  const std::vector<Event>& Events() const { return m_events; }
  const std::vector<Box>& Boxes() const { return m_boxes; }
  const std::vector<Error>& Errors() const { return m_errors; }
  const std::vector<CString>& Messages() const { return m_messages; }
  /// Texts of ProgressBegin and ProgressText, in order.
  const std::vector<CString>& ProgressTexts() const { return m_progressTexts; }
  const std::vector<int>& ProgressSteps() const { return m_progressSteps; }
  /// Forgets every record (queues are kept).
  void ClearRecords();

  int MessageBox(const char* text, const char* caption, UINT type) override;
  void ReportError(int code, const char* text) override;
  void ShowMessage(const char* text) override;
  void ProgressBegin(const char* text, int lower, int upper) override;
  void ProgressText(const char* text) override;
  void ProgressStep(int pos) override;
  void ProgressEnd() override;
  bool FileDialog(bool open, const char* filter, const char* defExt, const char* initialPath,
                  CString& chosen) override;
  bool FolderDialog(const char* title, CString& chosen) override;
  bool ChooseColor(COLORREF& colour) override;
  int RunDialog(IModalDialog& dialog) override;

 private:
  void Record(EventKind kind, const char* text, const char* caption, int value, int answer, int upper = 0);

  std::deque<int> m_answers;
  std::deque<CString> m_files;
  std::deque<CString> m_folders;
  std::deque<COLORREF> m_colours;
  std::deque<DialogScript> m_dialogs;
  std::vector<Event> m_events;
  std::vector<Box> m_boxes;
  std::vector<Error> m_errors;
  std::vector<CString> m_messages;
  std::vector<CString> m_progressTexts;
  std::vector<int> m_progressSteps;
};

/// Redraw request for a window: does nothing (and accepts null) until the window layer installs its hook.
PLATFORM_API void InvalidateWindow(CWnd* wnd, bool erase);
/// Installs the window layer's redraw function; null restores the no-op.
PLATFORM_API void SetInvalidateWindowHook(void (*hook)(CWnd*, bool));

}  // namespace platform

/// MFC's message box with the application name (platform::AppProfile().GetAppName()) as caption.
PLATFORM_API int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
