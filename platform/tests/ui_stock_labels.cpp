// The toolkit provider's dialogs as shown: every message-box kind and the file, folder and colour choosers
// read back from the toolkit's own windows while they are up (captions and button labels), and the
// toolkit's catalogue in Chinese only for that time.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <dlfcn.h>
#include <libintl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

namespace ui = platform::ui;

constexpr int kYes = -8, kNo = -9, kOk = -5, kCancel = -6, kAccept = -3;

/// The toolkit library's functions, reached at run time as the layer does.
struct Gtk {
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  List* (*toplevels)() = nullptr;
  void (*freeList)(List*) = nullptr;
  int (*visible)(void*) = nullptr;
  const char* (*title)(void*) = nullptr;
  void* (*buttonFor)(void*, int) = nullptr;
  const char* (*label)(void*) = nullptr;
  void (*respond)(void*, int) = nullptr;
  unsigned long (*dialogType)() = nullptr;
  int (*isA)(void*, unsigned long) = nullptr;
  // A key press made and handed to the toolkit as if typed.
  void* (*windowOf)(void*) = nullptr;
  void* (*newEvent)(int) = nullptr;
  void (*freeEvent)(void*) = nullptr;
  void (*doEvent)(void*) = nullptr;
  void* (*ref)(void*) = nullptr;
  void* (*display)() = nullptr;
  void* (*keymapOf)(void*) = nullptr;
  int (*entriesFor)(void*, unsigned, void**, int*) = nullptr;
  void (*freeMemory)(void*) = nullptr;
  void* (*seatOf)(void*) = nullptr;
  void* (*keyboardOf)(void*) = nullptr;
  void (*setDevice)(void*, void*) = nullptr;
  // A dialog's width and its caption's measure.
  int (*mapped)(void*) = nullptr;
  int (*allocatedWidth)(void*) = nullptr;
  void (*sizeRequest)(void*, int*, int*) = nullptr;
  void* (*layoutOf)(void*, const char*) = nullptr;
  void (*pixelSize)(void*, int*, int*) = nullptr;
  void (*unref)(void*) = nullptr;
  Gtk() {
    toplevels = reinterpret_cast<List* (*)()>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    freeList = reinterpret_cast<void (*)(List*)>(dlsym(RTLD_DEFAULT, "g_list_free"));
    visible = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    title = reinterpret_cast<const char* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_window_get_title"));
    buttonFor = reinterpret_cast<void* (*)(void*, int)>(dlsym(RTLD_DEFAULT, "gtk_dialog_get_widget_for_response"));
    label = reinterpret_cast<const char* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_button_get_label"));
    respond = reinterpret_cast<void (*)(void*, int)>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    dialogType = reinterpret_cast<unsigned long (*)()>(dlsym(RTLD_DEFAULT, "gtk_dialog_get_type"));
    isA = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    Find(windowOf, "gtk_widget_get_window");
    Find(newEvent, "gdk_event_new");
    Find(freeEvent, "gdk_event_free");
    Find(doEvent, "gtk_main_do_event");
    Find(ref, "g_object_ref");
    Find(display, "gdk_display_get_default");
    Find(keymapOf, "gdk_keymap_get_for_display");
    Find(entriesFor, "gdk_keymap_get_entries_for_keyval");
    Find(freeMemory, "g_free");
    Find(seatOf, "gdk_display_get_default_seat");
    Find(keyboardOf, "gdk_seat_get_keyboard");
    Find(setDevice, "gdk_event_set_device");
    Find(mapped, "gtk_widget_get_mapped");
    Find(allocatedWidth, "gtk_widget_get_allocated_width");
    Find(sizeRequest, "gtk_widget_get_size_request");
    Find(layoutOf, "gtk_widget_create_pango_layout");
    Find(pixelSize, "pango_layout_get_pixel_size");
    Find(unref, "g_object_unref");
  }
  template <typename Fn>
  static void Find(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
  }
  bool Usable() const {
    return toplevels && freeList && visible && title && buttonFor && label && respond && dialogType && isA &&
           windowOf && newEvent && freeEvent && doEvent && ref && display && keymapOf && entriesFor && freeMemory &&
           seatOf && keyboardOf && setDevice && mapped && allocatedWidth && sizeRequest && layoutOf && pixelSize &&
           unref;
  }

  /// The toolkit's key event as laid out in its public header.
  struct KeyEvent {
    int type;
    void* window;
    signed char sendEvent;
    unsigned time;
    unsigned state;
    unsigned keyval;
    int length;
    char* string;
    unsigned short hardwareKeycode;
    unsigned char group;
    unsigned isModifier : 1;
  };
  struct KeymapKey {
    unsigned keycode;
    int group;
    int level;
  };
  static constexpr int kKeyPress = 8;

  /// Types `keyval` with the modifier `state` into the toplevel `window`, through the toolkit's event dispatch.
  void Type(void* window, unsigned keyval, unsigned state) const {
    void* event = newEvent(kKeyPress);
    auto* key = static_cast<KeyEvent*>(event);
    key->window = ref(windowOf(window));
    key->sendEvent = 1;
    key->state = state;
    key->keyval = keyval;
    void* keys = nullptr;
    int count = 0;
    if (entriesFor(keymapOf(display()), keyval, &keys, &count) && count > 0) {
      key->hardwareKeycode = static_cast<unsigned short>(static_cast<KeymapKey*>(keys)[0].keycode);
      key->group = static_cast<unsigned char>(static_cast<KeymapKey*>(keys)[0].group);
    }
    freeMemory(keys);
    setDevice(event, keyboardOf(seatOf(display())));
    doEvent(event);
    freeEvent(event);
  }
};

/// What a shown dialog read back: its caption (UTF-8) and the label of each response's button.
struct Shown {
  bool seen = false;
  std::string caption;
  std::map<int, std::string> labels;
  std::string catalogueName;  // the toolkit's "Name" while the dialog was up
  bool answeredByProbe = false;  // a typed key left the dialog up and the probe answered it
  int width = 0;                  // the dialog's width as laid out
  int captionWidth = 0, captionHeight = 0;  // its caption's text in the dialog's font
};

/// A key typed into a dialog in place of a button pressed: the key and its modifiers.
struct Typed {
  unsigned keyval = 0;
  unsigned state = 0;
};

/// Watches for a visible toolkit dialog, reads it and answers it with `answer`.
class DialogProbe : public wxTimer {
 public:
  DialogProbe(Shown& shown, int answer) : m_shown(shown), m_answer(answer) { Start(20); }
  /// Types `typed` into the dialog once it is up; if the dialog is still up long after, answers it with `answer`.
  DialogProbe(Shown& shown, Typed typed, int answer) : m_shown(shown), m_answer(answer), m_typed(typed) { Start(20); }
  void Notify() override {
    static const Gtk gtk;
    if (!gtk.Usable()) return;
    Gtk::List* all = gtk.toplevels();
    void* dialog = nullptr;
    for (Gtk::List* l = all; l != nullptr; l = l->next)
      if (gtk.isA(l->data, gtk.dialogType()) && gtk.visible(l->data)) dialog = l->data;
    gtk.freeList(all);
    if (dialog == nullptr) return;
    if (m_typed.keyval != 0) {
      if (!m_shown.seen) {
        m_shown.seen = true;
        m_typedAt = wxGetLocalTimeMillis();
        gtk.Type(dialog, m_typed.keyval, m_typed.state);
      } else if (wxGetLocalTimeMillis() - m_typedAt > kTypedKeyLimitMs) {
        Stop();
        m_shown.answeredByProbe = true;
        gtk.respond(dialog, m_answer);
      }
      return;
    }
    if (!gtk.mapped(dialog)) return;
    // A width the box asks for as it shows is given to it by a later layout: the box is read once its
    // allocation has caught up (or after kLayoutLimitMs, to be read as it stands).
    int requestedWidth = -1, requestedHeight = -1;
    gtk.sizeRequest(dialog, &requestedWidth, &requestedHeight);
    if (m_mappedAt == 0) m_mappedAt = wxGetLocalTimeMillis();
    if (gtk.allocatedWidth(dialog) < requestedWidth && wxGetLocalTimeMillis() - m_mappedAt < kLayoutLimitMs) return;
    Stop();
    m_shown.seen = true;
    const char* t = gtk.title(dialog);
    m_shown.caption = t ? t : "";
    m_shown.width = gtk.allocatedWidth(dialog);
    if (void* layout = gtk.layoutOf(dialog, m_shown.caption.c_str())) {
      gtk.pixelSize(layout, &m_shown.captionWidth, &m_shown.captionHeight);
      gtk.unref(layout);
    }
    for (int response : {kYes, kNo, kOk, kCancel, kAccept})
      if (void* b = gtk.buttonFor(dialog, response)) {
        const char* text = gtk.label(b);
        m_shown.labels[response] = text ? text : "";
      }
    m_shown.catalogueName = dgettext("gtk30", "Name");
    gtk.respond(dialog, m_answer);
  }

 private:
  static constexpr int kTypedKeyLimitMs = 10000;
  static constexpr int kLayoutLimitMs = 10000;
  Shown& m_shown;
  int m_answer;
  Typed m_typed;
  wxLongLong m_typedAt;
  wxLongLong m_mappedAt = 0;
};

std::string Utf8(const char* gbk) { return std::string(ui::ToWx(gbk).utf8_str()); }

bool HasChineseToolkitCatalogue() {
  struct stat st;
  return stat("/usr/share/locale/zh_CN/LC_MESSAGES/gtk30.mo", &st) == 0;
}

class StockLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Gtk().Usable()) GTEST_SKIP() << "the toolkit library is not GTK";
    platform::SetUiProvider(&ui::ToolkitUiProvider());
  }
  void TearDown() override { platformtest::WaitForDestroyedWindows(); }
  platform::IUiProvider& provider = ui::ToolkitUiProvider();
};

TEST_F(StockLabelsTest, EveryMessageBoxKindShowsChineseButtons) {
  struct Case {
    UINT type;
    std::map<int, const char*> labels;  // GBK, in the toolkit's mnemonic form
    int press;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, {{kOk, "确定"}}, kOk, IDOK},
      {MB_OKCANCEL, {{kOk, "确定"}, {kCancel, "取消"}}, kCancel, IDCANCEL},
      {MB_YESNO, {{kYes, "是(_Y)"}, {kNo, "否(_N)"}}, kNo, IDNO},
      {MB_YESNOCANCEL, {{kYes, "是(_Y)"}, {kNo, "否(_N)"}, {kCancel, "取消"}}, kYes, IDYES},
      {MB_RETRYCANCEL, {{kOk, "重试(_R)"}, {kCancel, "取消"}}, kOk, IDRETRY},
      {MB_ABORTRETRYIGNORE, {{kYes, "中止(_A)"}, {kNo, "重试(_R)"}, {kCancel, "忽略(_I)"}}, kCancel, IDIGNORE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Shown shown;
    DialogProbe probe(shown, c.press);
    EXPECT_EQ(c.answer, provider.MessageBox("钻孔数据已修改，是否保存？", "提示", c.type | MB_ICONQUESTION));
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(Utf8("提示"), shown.caption);
    std::map<int, std::string> expected;
    for (const auto& [response, label] : c.labels) expected[response] = Utf8(label);
    EXPECT_EQ(expected, shown.labels);
  }
}

// A message box takes its buttons' underlined letters typed alone, with Shift, or with Alt; a box left up by
// the key is answered by the probe with the delete response, which none of the expected answers is.
TEST_F(StockLabelsTest, MessageBoxButtonsAnswerTheirLettersTypedAlone) {
  constexpr unsigned kShift = 1u, kAlt = 1u << 3;
  constexpr int kDeleted = -4;
  struct Case {
    const char* what;
    UINT type;
    Typed typed;
    int answer;
  };
  const Case cases[] = {
      {"Y in a yes/no box", MB_YESNO, {'y', 0}, IDYES},
      {"N in a yes/no/cancel box", MB_YESNOCANCEL, {'n', 0}, IDNO},
      {"capital Y", MB_YESNOCANCEL | MB_DEFBUTTON2, {'Y', kShift}, IDYES},
      {"Alt+Y still", MB_YESNO | MB_DEFBUTTON2, {'y', kAlt}, IDYES},
      {"R in a retry/cancel box", MB_RETRYCANCEL, {'r', 0}, IDRETRY},
      {"R in an abort/retry/ignore box", MB_ABORTRETRYIGNORE, {'r', 0}, IDRETRY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shown shown;
    DialogProbe probe(shown, c.typed, kDeleted);
    EXPECT_EQ(c.answer, provider.MessageBox("钻孔数据已修改，是否保存？", "提示", c.type | MB_ICONQUESTION));
    EXPECT_TRUE(shown.seen);
    EXPECT_FALSE(shown.answeredByProbe) << "the typed letter left the box up";
  }
}

// A short text under a long caption: the box is wide enough for the whole caption and, beside it, the window's
// icon and three buttons (each at least a text height wide); a caption longer than the screen is wide leaves
// the box no wider than the screen.
TEST_F(StockLabelsTest, MessageBoxIsWideEnoughForItsCaption) {
  std::string endless;
  for (int i = 0; i < 120; ++i) endless += "滨江路综合楼";
  const std::string captions[] = {"三维地质基础分析", "Kelvo三维地质建模分析应用系统-Stratomill 滨江路综合楼岩土工程详细勘察",
                                  endless};
  const int screen = wxGetDisplaySize().GetWidth();
  for (const std::string& caption : captions) {
    SCOPED_TRACE(caption.size());
    Shown shown;
    DialogProbe probe(shown, kOk);
    EXPECT_EQ(IDOK, provider.MessageBox("模型生成成功!", caption.c_str(), MB_OK));
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(Utf8(caption.c_str()), shown.caption);
    ASSERT_GT(shown.captionHeight, 0);
    EXPECT_GE(shown.width, std::min(shown.captionWidth + 4 * shown.captionHeight, screen));
    EXPECT_LE(shown.width, screen);
  }
}

TEST_F(StockLabelsTest, ChoosersShowChineseCaptionsButtonsAndToolkitTexts) {
  const char* languageBefore = std::getenv("LANGUAGE");
  const std::string before = languageBefore ? languageBefore : "(none)";
  struct Case {
    const char* name;
    std::function<bool()> show;
    const char* caption;
    std::map<int, const char*> labels;
  };
  CString chosen;
  COLORREF colour = RGB(10, 20, 30);
  const Case cases[] = {
      {"open", [&] { return provider.FileDialog(true, "DXF格式 (*.dxf)|*.dxf||", "dxf", nullptr, chosen); }, "打开",
       {{kCancel, "取消(_C)"}, {kAccept, "打开(_O)"}}},
      {"save", [&] { return provider.FileDialog(false, "DXF格式 (*.dxf)|*.dxf||", "dxf", nullptr, chosen); },
       "另存为", {{kCancel, "取消(_C)"}, {kAccept, "保存(_S)"}}},
      {"folder", [&] { return provider.FolderDialog("请选择文件存放位置：", chosen); }, "请选择文件存放位置：",
       {{kCancel, "取消(_C)"}, {kAccept, "确定(_O)"}}},
      {"folder untitled", [&] { return provider.FolderDialog(nullptr, chosen); }, "浏览文件夹",
       {{kCancel, "取消(_C)"}, {kAccept, "确定(_O)"}}},
      {"colour", [&] { return provider.ChooseColor(colour); }, "颜色", {{kCancel, "取消(_C)"}, {kOk, "确定(_O)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown shown;
    DialogProbe probe(shown, kCancel);
    EXPECT_FALSE(c.show());
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(Utf8(c.caption), shown.caption);
    for (const auto& [response, label] : c.labels) EXPECT_EQ(Utf8(label), shown.labels[response]) << response;
    if (HasChineseToolkitCatalogue()) {
      EXPECT_EQ(Utf8("名称"), shown.catalogueName);
    }
    // The catalogue goes back once the dialog is down.
    const char* language = std::getenv("LANGUAGE");
    EXPECT_EQ(before, language ? language : "(none)");
  }
  EXPECT_EQ(RGB(10, 20, 30), colour);
}

}  // namespace
