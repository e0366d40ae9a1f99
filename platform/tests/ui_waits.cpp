// The GUI suites' waits (see ui_waits.h): paints are counted by a filter that sees every toolkit event.

#include "platform/tests/ui_waits.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>
#include <map>

#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wx_bridge.h"

namespace platformtest {
namespace {

/// Counts the paints the toolkit sends to every window: it sees each event before the window's handlers and
/// forgets a window when it goes. A window with a native window of its own (a GL surface) is also handed the
/// paint of the window beneath it, which it does not draw: only the paints of its own window count.
class PaintCounter : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAINT) {
      if (PaintsOwnWindow(static_cast<wxWindow*>(event.GetEventObject()))) ++counts_[event.GetEventObject()];
    } else if (type == wxEVT_DESTROY) {
      counts_.erase(event.GetEventObject());
    }
    return Event_Skip;
  }
  int Of(const wxObject* window) const {
    const auto found = counts_.find(window);
    return found == counts_.end() ? 0 : found->second;
  }

 private:
  static bool PaintsOwnWindow(wxWindow* w) {
    using ShouldDrawFn = int (*)(void*, void*);
    static const auto shouldDraw = reinterpret_cast<ShouldDrawFn>(dlsym(RTLD_DEFAULT, "gtk_cairo_should_draw_window"));
    cairo_t* cr = w->GTKPaintContext();
    GdkWindow* window = w->GTKGetDrawingWindow();
    return shouldDraw == nullptr || cr == nullptr || window == nullptr || shouldDraw(cr, window) != 0;
  }
  std::map<const wxObject*, int> counts_;
};

/// The program's paint counter, installed before main runs, so before the first window. It lives as long as
/// the program: the toolkit's filter list holds it.
PaintCounter& Paints() {
  static PaintCounter* counter = [] {
    auto* made = new PaintCounter;
    wxEvtHandler::AddFilter(made);
    return made;
  }();
  return *counter;
}
[[maybe_unused]] const bool kPaintsCounted = (Paints(), true);

}  // namespace

bool WaitFor(const std::function<bool()>& done) {
  if (platform::ui::PumpUntil(done, kUiWaitMs)) return true;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::fprintf(stderr, "a wait of %s.%s gave up after %d ms\n", test != nullptr ? test->test_suite_name() : "?",
               test != nullptr ? test->name() : "?", kUiWaitMs);
  return false;
}

bool WaitForDestroyedWindows() {
  return WaitFor([] { return wxPendingDelete.IsEmpty(); });
}

int PaintsOf(const CWnd& wnd) {
  const wxWindow* painted = wnd.m_hWnd != nullptr ? platform::ui::GetInputWindow(&wnd) : nullptr;
  return painted != nullptr ? Paints().Of(painted) : 0;
}

bool PaintPending(const CWnd& wnd) { return wnd.m_hWnd != nullptr && wnd.GetState()->paintPending; }

bool WaitForPaint(const CWnd& wnd, int before) {
  return WaitFor([&] { return PaintsOf(wnd) > before; });
}

bool WaitForRepaint(const CWnd& wnd) {
  return WaitFor([&] { return !PaintPending(wnd); });
}

bool WaitForQuiet(const CWnd& wnd, int quietMs) {
  using Clock = std::chrono::steady_clock;
  int paints = PaintsOf(wnd);
  Clock::time_point since = Clock::now();
  return WaitFor([&] {
    const int now = PaintsOf(wnd);
    if (now != paints || PaintPending(wnd)) {
      paints = now;
      since = Clock::now();
      return false;
    }
    return Clock::now() - since >= std::chrono::milliseconds(quietMs);
  });
}

bool WaitForSize(const CWnd& wnd) {
  using SizeFn = int (*)(void*);
  static const auto width = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
  static const auto height = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
  return WaitFor([&] {
    wxWindow* peer = wnd.m_hWnd != nullptr ? wnd.GetPeer() : nullptr;
    if (peer == nullptr || width == nullptr || height == nullptr) return true;
    void* client = peer->m_wxwindow != nullptr ? peer->m_wxwindow : peer->m_widget;
    const wxSize asked = peer->GetClientSize();
    return width(client) == asked.GetWidth() && height(client) == asked.GetHeight();
  });
}

bool WaitForPostedMessages() {
  return WaitFor([] { return !platform::ui::HasPostedMessages(); });
}

}  // namespace platformtest
