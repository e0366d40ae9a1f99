// The toolkit's UI provider: message boxes, error reports and messages as message dialogs, progress in the main
// window's status bar, and the toolkit's file, folder and colour dialogs. Texts are GBK inside and converted
// at this edge; paths come back in the system's GBK form. Every dialog shown here is in Chinese: the provider
// gives the captions and buttons, and the toolkit's own texts inside the choosers come from its Chinese
// catalogue while they are up, whatever the locale.

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <dlfcn.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/file_filter.h"
#include "platform/core/profile.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::ui::ToWx;

wxWindow* DialogParent() {
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main->GetPeer() != nullptr) return wxGetTopLevelParent(main->GetPeer());
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

wxString CaptionOr(const char* caption) {
  if (caption != nullptr && *caption != '\0') return ToWx(caption);
  return ToWx(platform::AppProfile().GetAppName());
}

/// The system's filter "text|pattern|...||" in the toolkit's form "text|pattern;pattern|...".
wxString WildcardOf(const char* filter) {
  wxString w;
  for (const platform::FileFilterEntry& e : platform::ParseFileFilter(filter)) {
    if (!w.empty()) w += "|";
    w += ToWx(e.description);
    w += "|";
    for (size_t i = 0; i < e.patterns.size(); ++i) {
      if (i > 0) w += ";";
      w += ToWx(e.patterns[i]);
    }
  }
  return w.empty() ? wxString("*") : w;
}

/// While alive, the toolkit translates its own texts (a chooser's columns, places, tips) from its Chinese
/// catalogue. The catalogue is chosen by the message language list; a locale without messages ("C") ignores
/// that list, so it is lifted to "C.UTF-8" (same texts, but the list counts) for the time being.
class ChineseToolkitTexts {
 public:
  ChineseToolkitTexts() {
    const char* language = std::getenv("LANGUAGE");
    m_hadLanguage = language != nullptr;
    if (m_hadLanguage) m_language = language;
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    m_messages = messages != nullptr ? messages : "C";
    setenv("LANGUAGE", "zh_CN:zh", 1);
    if (m_messages == "C" || m_messages == "POSIX") std::setlocale(LC_MESSAGES, "C.UTF-8");
  }
  ~ChineseToolkitTexts() {
    std::setlocale(LC_MESSAGES, m_messages.c_str());
    if (m_hadLanguage)
      setenv("LANGUAGE", m_language.c_str(), 1);
    else
      unsetenv("LANGUAGE");
  }
  ChineseToolkitTexts(const ChineseToolkitTexts&) = delete;
  ChineseToolkitTexts& operator=(const ChineseToolkitTexts&) = delete;

 private:
  bool m_hadLanguage = false;
  std::string m_language, m_messages;
};

/// Response codes of the toolkit's dialog buttons.
constexpr int kResponseAccept = -3, kResponseOk = -5, kResponseCancel = -6;

/// Sets the label of a chooser's button (the toolkit's mnemonic form, "_"); the toolkit library is reached at
/// run time, as for the control style. Choosers without that button are left alone.
void LabelChooserButton(wxWindow& dialog, int response, const char* gbkLabel) {
  using ButtonFn = void* (*)(void*, int);
  using LabelFn = void (*)(void*, const char*);
  static auto button = reinterpret_cast<ButtonFn>(dlsym(RTLD_DEFAULT, "gtk_dialog_get_widget_for_response"));
  static auto label = reinterpret_cast<LabelFn>(dlsym(RTLD_DEFAULT, "gtk_button_set_label"));
  void* widget = dialog.GetHandle();
  if (button == nullptr || label == nullptr || widget == nullptr) return;
  void* b = button(widget, response);
  if (b != nullptr) label(b, ToWx(gbkLabel).utf8_str());
}

/// While alive, a message box being shown takes two habits of the message boxes of the system the program comes
/// from. It answers its buttons' underlined letters pressed alone (Y, N, R...) as well as with Alt: a key
/// handler activates the button whose mnemonic is the letter pressed, and every other key goes on to the box as
/// before (Enter, Escape, arrows, Alt+letter). And it is at least as wide as its caption, with room for the
/// window's icon and buttons beside it, so that a short text under a long caption does not leave the caption
/// cut short by the window manager. The toolkit's box is made inside its own modal run, so both are given to it
/// by a hook on widgets being shown.
class MessageBoxHabits {
 public:
  MessageBoxHabits() {
    if (!Gtk().usable) return;
    const unsigned signal = Gtk().lookup("show", Gtk().widgetType());
    if (signal == 0) return;
    m_signal = signal;
    m_hook = Gtk().addHook(signal, 0, &OnShow, nullptr, nullptr);
  }
  ~MessageBoxHabits() {
    if (m_hook != 0) Gtk().removeHook(m_signal, m_hook);
  }
  MessageBoxHabits(const MessageBoxHabits&) = delete;
  MessageBoxHabits& operator=(const MessageBoxHabits&) = delete;

 private:
  /// The toolkit's functions, reached at run time as for the choosers' buttons.
  struct Functions {
    using TypeFn = unsigned long (*)();
    using HookFn = int (*)(void*, unsigned, const void*, void*);
    TypeFn widgetType = nullptr, messageDialogType = nullptr;
    unsigned (*lookup)(const char*, unsigned long) = nullptr;
    unsigned long (*addHook)(unsigned, unsigned, HookFn, void*, void (*)(void*)) = nullptr;
    void (*removeHook)(unsigned, unsigned long) = nullptr;
    void* (*objectOf)(const void*) = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    unsigned long (*connect)(void*, const char*, void*, void*, void*, int) = nullptr;
    int (*keyvalOf)(const void*, unsigned*) = nullptr;
    int (*stateOf)(const void*, unsigned*) = nullptr;
    unsigned (*modifierMask)() = nullptr;
    unsigned (*lower)(unsigned) = nullptr;
    unsigned (*mnemonicModifier)(void*) = nullptr;
    int (*activate)(void*, unsigned, unsigned) = nullptr;
    const char* (*titleOf)(void*) = nullptr;
    void* (*layoutOf)(void*, const char*) = nullptr;
    void (*pixelSize)(void*, int*, int*) = nullptr;
    void (*unref)(void*) = nullptr;
    void (*sizeRequest)(void*, int*, int*) = nullptr;
    void (*setSizeRequest)(void*, int, int) = nullptr;
    bool usable = false;
    Functions() {
      Find(widgetType, "gtk_widget_get_type");
      Find(messageDialogType, "gtk_message_dialog_get_type");
      Find(lookup, "g_signal_lookup");
      Find(addHook, "g_signal_add_emission_hook");
      Find(removeHook, "g_signal_remove_emission_hook");
      Find(objectOf, "g_value_get_object");
      Find(isA, "g_type_check_instance_is_a");
      Find(connect, "g_signal_connect_data");
      Find(keyvalOf, "gdk_event_get_keyval");
      Find(stateOf, "gdk_event_get_state");
      Find(modifierMask, "gtk_accelerator_get_default_mod_mask");
      Find(lower, "gdk_keyval_to_lower");
      Find(mnemonicModifier, "gtk_window_get_mnemonic_modifier");
      Find(activate, "gtk_window_mnemonic_activate");
      Find(titleOf, "gtk_window_get_title");
      Find(layoutOf, "gtk_widget_create_pango_layout");
      Find(pixelSize, "pango_layout_get_pixel_size");
      Find(unref, "g_object_unref");
      Find(sizeRequest, "gtk_widget_get_size_request");
      Find(setSizeRequest, "gtk_widget_set_size_request");
      usable = widgetType && messageDialogType && lookup && addHook && removeHook && objectOf && isA && connect &&
               keyvalOf && stateOf && modifierMask && lower && mnemonicModifier && activate && titleOf && layoutOf &&
               pixelSize && unref && sizeRequest && setSizeRequest;
    }
    template <typename Fn>
    static void Find(Fn& fn, const char* name) {
      fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
    }
  };
  static const Functions& Gtk() {
    static const Functions functions;
    return functions;
  }

  /// Shift may be held (a capital letter is the same mnemonic); any other modifier leaves the key to the box.
  static constexpr unsigned kShiftMask = 1u;

  /// Room beside the caption for the window's icon and its buttons, in heights of the caption's text: the
  /// window manager draws them about a text height wide each, with gaps.
  static constexpr int kCaptionFrameHeights = 6;

  static int OnShow(void*, unsigned count, const void* values, void*) {
    if (count == 0) return 1;
    void* widget = Gtk().objectOf(values);
    if (widget == nullptr || !Gtk().isA(widget, Gtk().messageDialogType())) return 1;
    Gtk().connect(widget, "key-press-event", reinterpret_cast<void*>(&OnKey), nullptr, nullptr, 0);
    WidenToCaption(widget);
    return 1;  // stay hooked until the box is down
  }

  static void WidenToCaption(void* box) {
    const char* caption = Gtk().titleOf(box);
    if (caption == nullptr || *caption == '\0') return;
    void* layout = Gtk().layoutOf(box, caption);
    if (layout == nullptr) return;
    int width = 0, height = 0;
    Gtk().pixelSize(layout, &width, &height);
    Gtk().unref(layout);
    int requestedWidth = -1, requestedHeight = -1;
    Gtk().sizeRequest(box, &requestedWidth, &requestedHeight);
    // A caption longer than the screen is wide leaves the box as wide as the screen, cut as before.
    const int needed = std::min(width + kCaptionFrameHeights * height, wxGetDisplaySize().GetWidth());
    if (needed > requestedWidth) Gtk().setSizeRequest(box, needed, requestedHeight);
  }

  static int OnKey(void* window, const void* event, void*) {
    unsigned keyval = 0, state = 0;
    if (!Gtk().keyvalOf(event, &keyval) || !Gtk().stateOf(event, &state)) return 0;
    if ((state & Gtk().modifierMask() & ~kShiftMask) != 0) return 0;
    return Gtk().activate(window, Gtk().lower(keyval), Gtk().mnemonicModifier(window));
  }

  unsigned m_signal = 0;
  unsigned long m_hook = 0;
};

class WxUiProvider : public platform::IUiProvider {
 public:
  int MessageBox(const char* text, const char* caption, UINT type) override {
    long style = 0;
    const UINT buttons = type & MB_TYPEMASK;
    switch (buttons) {
      case MB_OKCANCEL:
      case MB_RETRYCANCEL: style = wxOK | wxCANCEL; break;
      case MB_YESNO: style = wxYES_NO; break;
      case MB_YESNOCANCEL:
      case MB_ABORTRETRYIGNORE: style = wxYES_NO | wxCANCEL; break;
      default: style = wxOK; break;
    }
    switch (type & MB_ICONMASK) {
      case MB_ICONHAND: style |= wxICON_ERROR; break;
      case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
      case MB_ICONEXCLAMATION: style |= wxICON_WARNING; break;
      case MB_ICONASTERISK: style |= wxICON_INFORMATION; break;
      default: break;
    }
    const UINT def = type & MB_DEFMASK;
    if (def == MB_DEFBUTTON2) style |= (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    if (def == MB_DEFBUTTON3 && (buttons == MB_YESNOCANCEL || buttons == MB_ABORTRETRYIGNORE)) style |= wxCANCEL_DEFAULT;
    ChineseToolkitTexts chinese;
    wxMessageDialog dialog(DialogParent(), ToWx(text ? text : ""), CaptionOr(caption), style);
    switch (buttons) {
      case MB_OKCANCEL: dialog.SetOKCancelLabels(ToWx("确定"), ToWx("取消")); break;
      case MB_RETRYCANCEL: dialog.SetOKCancelLabels(ToWx("重试(&R)"), ToWx("取消")); break;
      case MB_YESNO: dialog.SetYesNoLabels(ToWx("是(&Y)"), ToWx("否(&N)")); break;
      case MB_YESNOCANCEL: dialog.SetYesNoCancelLabels(ToWx("是(&Y)"), ToWx("否(&N)"), ToWx("取消")); break;
      case MB_ABORTRETRYIGNORE: dialog.SetYesNoCancelLabels(ToWx("中止(&A)"), ToWx("重试(&R)"), ToWx("忽略(&I)")); break;
      default: dialog.SetOKLabel(ToWx("确定")); break;
    }
    MessageBoxHabits habits;
    const int answer = dialog.ShowModal();
    switch (buttons) {
      case MB_OKCANCEL: return answer == wxID_OK ? IDOK : IDCANCEL;
      case MB_RETRYCANCEL: return answer == wxID_OK ? IDRETRY : IDCANCEL;
      case MB_YESNO: return answer == wxID_YES ? IDYES : IDNO;
      case MB_YESNOCANCEL: return answer == wxID_YES ? IDYES : answer == wxID_NO ? IDNO : IDCANCEL;
      case MB_ABORTRETRYIGNORE: return answer == wxID_YES ? IDABORT : answer == wxID_NO ? IDRETRY : IDIGNORE;
      default: return IDOK;
    }
  }

  void ReportError(int code, const char* text) override {
    CString message;
    message.Format("%s\n\n(%d)", text ? text : "", code);
    MessageBox(message, nullptr, MB_OK | MB_ICONHAND);
  }

  void ShowMessage(const char* text) override { MessageBox(text, nullptr, MB_OK | MB_ICONASTERISK); }

  // Progress windows paint themselves; the provider's channel shows the step in the main status bar.
  void ProgressBegin(const char* text, int lower, int upper) override {
    m_lower = lower;
    m_upper = upper;
    m_text = text ? text : "";
    ShowStatus(m_text);
  }
  void ProgressText(const char* text) override {
    m_text = text ? text : "";
    ShowStatus(m_text);
  }
  void ProgressStep(int pos) override {
    CString line;
    const int span = m_upper - m_lower;
    if (span > 0)
      line.Format("%s %d%%", static_cast<const char*>(m_text), static_cast<int>(100LL * (pos - m_lower) / span));
    else
      line = m_text;
    ShowStatus(line);
  }
  void ProgressEnd() override { ShowStatus(CString()); }

  bool FileDialog(bool open, const char* filter, const char* defExt, const char* initialPath,
                  CString& chosen) override {
    platform::FileDialogRequest request;
    request.open = open;
    request.filter = filter;
    request.defExt = defExt;
    request.initialPath = initialPath;
    request.overwritePrompt = !open;
    int index = 1;
    return FileDialogEx(request, chosen, index);
  }

  bool FileDialogEx(const platform::FileDialogRequest& request, CString& chosen, int& filterIndex) override {
    wxString dir, name;
    if (request.initialPath != nullptr && *request.initialPath != '\0') {
      const wxFileName initial(wxString::FromUTF8(platform::PathToNative(request.initialPath)));
      dir = initial.GetPath();
      name = initial.GetFullName();
    }
    long style = request.open ? wxFD_OPEN : wxFD_SAVE;
    if (!request.open && request.overwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
    if (request.open && request.mustExist) style |= wxFD_FILE_MUST_EXIST;
    const wxString title = ToWx(request.title != nullptr && *request.title != '\0' ? request.title
                                : request.open                                      ? "打开"
                                                                                    : "另存为");
    ChineseToolkitTexts chinese;
    wxFileDialog dialog(DialogParent(), title, dir, name, WildcardOf(request.filter), style);
    LabelChooserButton(dialog, kResponseCancel, "取消(_C)");
    LabelChooserButton(dialog, kResponseAccept, request.open ? "打开(_O)" : "保存(_S)");
    const std::vector<platform::FileFilterEntry> entries = platform::ParseFileFilter(request.filter);
    if (request.filterIndex >= 1 && request.filterIndex <= static_cast<int>(entries.size()))
      dialog.SetFilterIndex(request.filterIndex - 1);
    if (dialog.ShowModal() != wxID_OK) return false;
    filterIndex = dialog.GetFilterIndex() + 1;
    // The toolkit does not add an extension to a name typed without one: the chosen type's, or the default.
    const CString path = platform::PathFromNative(dialog.GetPath().utf8_str());
    chosen = request.open ? path
                          : platform::AddDefaultExtension(path, platform::ChooseSaveExtension(entries, filterIndex, request.defExt));
    return true;
  }

  bool FolderDialog(const char* title, CString& chosen) override {
    ChineseToolkitTexts chinese;
    wxDirDialog dialog(DialogParent(), ToWx(title != nullptr && *title != '\0' ? title : "浏览文件夹"), wxString(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    LabelChooserButton(dialog, kResponseCancel, "取消(_C)");
    LabelChooserButton(dialog, kResponseAccept, "确定(_O)");
    if (dialog.ShowModal() != wxID_OK) return false;
    chosen = platform::PathFromNative(dialog.GetPath().utf8_str());
    return true;
  }

  int RunDialog(platform::IModalDialog& dialog) override {
    if (!dialog.IsEnded()) dialog.RunModalLoop();
    return IUiProvider::RunDialog(dialog);
  }

  bool ChooseColor(COLORREF& colour) override {
    wxColourData data;
    data.SetColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    ChineseToolkitTexts chinese;
    wxColourDialog dialog(DialogParent(), &data);
    dialog.SetTitle(ToWx("颜色"));
    LabelChooserButton(dialog, kResponseCancel, "取消(_C)");
    LabelChooserButton(dialog, kResponseOk, "确定(_O)");
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxColour c = dialog.GetColourData().GetColour();
    colour = RGB(c.Red(), c.Green(), c.Blue());
    return true;
  }

 private:
  static void ShowStatus(const CString& text) {
    wxWindow* top = DialogParent();
    wxFrame* frame = dynamic_cast<wxFrame*>(top);
    if (frame != nullptr && frame->GetStatusBar() != nullptr) frame->GetStatusBar()->SetStatusText(ToWx(text), 0);
  }

  int m_lower = 0;
  int m_upper = 100;
  CString m_text;
};

}  // namespace

platform::IUiProvider& platform::ui::ToolkitUiProvider() {
  static WxUiProvider provider;
  return provider;
}
