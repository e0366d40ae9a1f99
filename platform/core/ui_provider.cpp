/*
 * Sends message boxes, errors, progress and dialogs from library code to the installed provider,
 * or to a fallback that writes to stderr. Ui() reads a process-wide atomic pointer at each call,
 * so an exchanged provider takes effect from the next call. The console provider answers at once
 * with a default or a cancel, while the scripted one takes the front entry of a queue and logs the
 * call in one shared event list. Both finish modal dialogs through the base RunDialog. Window
 * redraws use a second, independent atomic pointer.
 */
#include "platform/core/ui_provider.h"

#include <atomic>
#include <cstdio>

#include "platform/core/encoding.h"
#include "platform/core/profile.h"

namespace platform {
namespace {

std::atomic<IUiProvider*> g_provider{nullptr};
std::atomic<void (*)(CWnd*, bool)> g_invalidateHook{nullptr};

const char* OrEmpty(const char* text) { return text ? text : ""; }

void PrintLine(const char* prefix, const char* gbkText) {
  std::fprintf(stderr, "%s%s\n", prefix, GbkToUtf8(OrEmpty(gbkText)).c_str());
}

}  // namespace

IUiProvider::~IUiProvider() = default;
IModalDialog::~IModalDialog() = default;

// FileDialog has no parameter for the title, the overwrite prompt or the must-exist check, so
// these are dropped here and the requested filter index is handed back unchanged. A provider that
// honours them must override this method.
bool IUiProvider::FileDialogEx(const FileDialogRequest& request, CString& chosen, int& filterIndex) {
  filterIndex = request.filterIndex;
  return FileDialog(request.open, request.filter, request.defExt, request.initialPath, chosen);
}

// Close comes first so that the dialog's own close handling can set the result; End forces
// IDCANCEL only if the dialog refused. A dialog that has already ended keeps its result.
int IUiProvider::RunDialog(IModalDialog& dialog) {
  if (!dialog.IsEnded()) dialog.Close();
  if (!dialog.IsEnded()) dialog.End(IDCANCEL);
  return dialog.Result();
}

int DefaultAnswer(UINT type) {
  static const int kOk[] = {IDOK};
  static const int kOkCancel[] = {IDOK, IDCANCEL};
  static const int kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
  static const int kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
  static const int kYesNo[] = {IDYES, IDNO};
  static const int kRetryCancel[] = {IDRETRY, IDCANCEL};
  const int* buttons = kOk;
  UINT count = 1;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = kOkCancel, count = 2; break;
    case MB_ABORTRETRYIGNORE: buttons = kAbortRetryIgnore, count = 3; break;
    case MB_YESNOCANCEL: buttons = kYesNoCancel, count = 3; break;
    case MB_YESNO: buttons = kYesNo, count = 2; break;
    case MB_RETRYCANCEL: buttons = kRetryCancel, count = 2; break;
    default: break;
  }
  // The default button sits in bits 8 and up: MB_YESNO with MB_DEFBUTTON2 (0x100) gives index 1,
  // IDNO. With MB_DEFBUTTON3 the index is 2, not below the count of 2, so the answer is IDYES.
  const UINT defaultIndex = (type & MB_DEFMASK) >> 8;
  return buttons[defaultIndex < count ? defaultIndex : 0];
}

IUiProvider& Ui() {
  static CConsoleUi console;
  IUiProvider* p = g_provider.load();
  return p != nullptr ? *p : console;
}

// Only the pointer is swapped: a caller already holding the reference from Ui() goes on using the
// old provider.
void SetUiProvider(IUiProvider* provider) { g_provider.store(provider); }

// ----- console -------------------------------------------------------------------------------------------

int CConsoleUi::MessageBox(const char* text, const char* caption, UINT type) {
  std::fprintf(stderr, "[%s] %s\n", GbkToUtf8(OrEmpty(caption)).c_str(), GbkToUtf8(OrEmpty(text)).c_str());
  return DefaultAnswer(type);
}

void CConsoleUi::ReportError(int code, const char* text) {
  std::fprintf(stderr, "error %d: %s\n", code, GbkToUtf8(OrEmpty(text)).c_str());
}

// Unlike the other console output, no newline is added, so the text must bring its own.
void CConsoleUi::ShowMessage(const char* text) {
  std::fputs(GbkToUtf8(OrEmpty(text)).c_str(), stderr);
}

void CConsoleUi::ProgressBegin(const char* text, int, int) { PrintLine("", text); }
void CConsoleUi::ProgressText(const char* text) { PrintLine("", text); }
void CConsoleUi::ProgressStep(int) {}
void CConsoleUi::ProgressEnd() {}

bool CConsoleUi::FileDialog(bool, const char*, const char*, const char*, CString&) { return false; }
bool CConsoleUi::FolderDialog(const char*, CString&) { return false; }
bool CConsoleUi::ChooseColor(COLORREF&) { return false; }

// ----- scripted ------------------------------------------------------------------------------------------

void CScriptedUi::Record(EventKind kind, const char* text, const char* caption, int value, int answer, int upper) {
  // Event takes its upper bound before the answer, the reverse of this method's parameters; keep
  // the two orders apart when adding a field.
  m_events.push_back(Event{kind, CString(text), CString(caption), value, upper, answer});
}

void CScriptedUi::ClearRecords() {
  m_events.clear();
  m_boxes.clear();
  m_errors.clear();
  m_messages.clear();
  m_progressTexts.clear();
  m_progressSteps.clear();
}

int CScriptedUi::MessageBox(const char* text, const char* caption, UINT type) {
  int answer = DefaultAnswer(type);
  // A queued answer wins over the default and is not checked against the buttons of the box.
  if (!m_answers.empty()) {
    answer = m_answers.front();
    m_answers.pop_front();
  }
  m_boxes.push_back(Box{CString(text), CString(caption), type, answer});
  Record(kMessageBox, text, caption, static_cast<int>(type), answer);
  return answer;
}

void CScriptedUi::ReportError(int code, const char* text) {
  m_errors.push_back(Error{code, CString(text)});
  Record(kError, text, nullptr, code, 0);
}

void CScriptedUi::ShowMessage(const char* text) {
  m_messages.emplace_back(text);
  Record(kMessage, text, nullptr, 0, 0);
}

void CScriptedUi::ProgressBegin(const char* text, int lower, int upper) {
  m_progressTexts.emplace_back(text);
  Record(kProgressBegin, text, nullptr, lower, 0, upper);
}

void CScriptedUi::ProgressText(const char* text) {
  m_progressTexts.emplace_back(text);
  Record(kProgressText, text, nullptr, 0, 0);
}

void CScriptedUi::ProgressStep(int pos) {
  m_progressSteps.push_back(pos);
  Record(kProgressStep, nullptr, nullptr, pos, 0);
}

void CScriptedUi::ProgressEnd() { Record(kProgressEnd, nullptr, nullptr, 0, 0); }

bool CScriptedUi::FileDialog(bool open, const char* filter, const char* defExt, const char* initialPath,
                             CString& chosen) {
  (void)defExt;
  bool ok = false;
  // An entry is used up even when it is empty and means Cancel. A queued path is returned as it
  // stands, without the default extension added.
  if (!m_files.empty()) {
    ok = !m_files.front().IsEmpty();
    if (ok) chosen = m_files.front();
    m_files.pop_front();
  }
  Record(kFileDialog, initialPath, filter, open ? 1 : 0, ok ? 1 : 0);
  return ok;
}

bool CScriptedUi::FolderDialog(const char* title, CString& chosen) {
  bool ok = false;
  if (!m_folders.empty()) {
    ok = !m_folders.front().IsEmpty();
    if (ok) chosen = m_folders.front();
    m_folders.pop_front();
  }
  Record(kFolderDialog, title, nullptr, 0, ok ? 1 : 0);
  return ok;
}

bool CScriptedUi::ChooseColor(COLORREF& colour) {
  bool ok = false;
  // Every colour value is a valid choice, so a queued one always means acceptance; only an empty
  // queue cancels, and the event then holds the caller's starting colour.
  if (!m_colours.empty()) {
    colour = m_colours.front();
    m_colours.pop_front();
    ok = true;
  }
  Record(kColourDialog, nullptr, nullptr, static_cast<int>(colour), ok ? 1 : 0);
  return ok;
}

int CScriptedUi::RunDialog(IModalDialog& dialog) {
  // Recorded when it opens, so that the message boxes it shows follow it; the result is filled in at the end.
  Record(kDialog, dialog.DialogCaption(), nullptr, static_cast<int>(dialog.DialogTemplateId()), 0);
  // An index is kept rather than a reference, because events recorded while the script runs may
  // reallocate the vector.
  const size_t index = m_events.size() - 1;
  if (!m_dialogs.empty()) {
    // The script leaves the queue before it runs, so a dialog opened from inside it takes the next
    // script.
    DialogScript script = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    if (script && !dialog.IsEnded()) script(dialog);
  }
  // The qualified call avoids virtual dispatch, which would re-enter this override.
  const int result = IUiProvider::RunDialog(dialog);
  // The script may have called ClearRecords, leaving the index past the end.
  if (index < m_events.size()) m_events[index].answer = result;
  return result;
}

// ----- window redraw hook --------------------------------------------------------------------------------

void InvalidateWindow(CWnd* wnd, bool erase) {
  // Loaded once, so the null check and the call see the same pointer even if another thread
  // changes the hook in between.
  void (*hook)(CWnd*, bool) = g_invalidateHook.load();
  if (hook != nullptr) hook(wnd, erase);
}

void SetInvalidateWindowHook(void (*hook)(CWnd*, bool)) { g_invalidateHook.store(hook); }

}  // namespace platform

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
  (void)helpId;
  return platform::Ui().MessageBox(text, platform::AppProfile().GetAppName(), type);
}
