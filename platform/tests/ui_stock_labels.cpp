// The toolkit provider's dialogs as shown: every message-box kind and the file, folder and colour choosers
// read back from the toolkit's own windows while they are up (captions and button labels), and the
// toolkit's catalogue in Chinese only for that time.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <dlfcn.h>
#include <libintl.h>
#include <sys/stat.h>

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
  }
  bool Usable() const {
    return toplevels && freeList && visible && title && buttonFor && label && respond && dialogType && isA;
  }
};

/// What a shown dialog read back: its caption (UTF-8) and the label of each response's button.
struct Shown {
  bool seen = false;
  std::string caption;
  std::map<int, std::string> labels;
  std::string catalogueName;  // the toolkit's "Name" while the dialog was up
};

/// Watches for a visible toolkit dialog, reads it and answers it with `answer`.
class DialogProbe : public wxTimer {
 public:
  DialogProbe(Shown& shown, int answer) : m_shown(shown), m_answer(answer) { Start(20); }
  void Notify() override {
    static const Gtk gtk;
    if (!gtk.Usable()) return;
    Gtk::List* all = gtk.toplevels();
    void* dialog = nullptr;
    for (Gtk::List* l = all; l != nullptr; l = l->next)
      if (gtk.isA(l->data, gtk.dialogType()) && gtk.visible(l->data)) dialog = l->data;
    gtk.freeList(all);
    if (dialog == nullptr) return;
    Stop();
    m_shown.seen = true;
    const char* t = gtk.title(dialog);
    m_shown.caption = t ? t : "";
    for (int response : {kYes, kNo, kOk, kCancel, kAccept})
      if (void* b = gtk.buttonFor(dialog, response)) {
        const char* text = gtk.label(b);
        m_shown.labels[response] = text ? text : "";
      }
    m_shown.catalogueName = dgettext("gtk30", "Name");
    gtk.respond(dialog, m_answer);
  }

 private:
  Shown& m_shown;
  int m_answer;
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
