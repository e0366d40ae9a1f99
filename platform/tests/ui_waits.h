#pragma once
// Waits of the window suites: a test pumps the toolkit until what it asserts has happened (a paint, a window
// shown or gone, a posted message handled, a timer fired), with a limit long enough for a loaded machine.
// A fixed pump is kept only before an assertion that something does not happen.

#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

#include <functional>
#include <map>

#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

namespace platformtest {

/// The longest a test waits for the toolkit: what takes longer than this is a fault, not a busy machine.
constexpr int kUiWaitMs = 10000;

/// Pumps until done() holds, for at most kUiWaitMs. \return whether it held.
inline bool WaitFor(const std::function<bool()>& done) { return platform::ui::PumpUntil(done, kUiWaitMs); }

/// Pumps until the toolkit has deleted the windows destroyed so far (it deletes them when it is idle), so that
/// what follows starts without them. \return whether they are gone.
inline bool WaitForDestroyedWindows() {
  return platform::ui::PumpUntil([] { return wxPendingDelete.IsEmpty(); }, kUiWaitMs);
}

/// Counts the paints the toolkit sends to every window, from the start of the program: it sees each event
/// before the window's handlers and forgets a window when it goes.
class PaintCounter : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAINT)
      ++counts_[event.GetEventObject()];
    else if (type == wxEVT_DESTROY)
      counts_.erase(event.GetEventObject());
    return Event_Skip;
  }
  int Of(const wxObject* window) const {
    const auto found = counts_.find(window);
    return found == counts_.end() ? 0 : found->second;
  }

 private:
  std::map<const wxObject*, int> counts_;
};

/// The program's paint counter (made and installed once, before the first window; it lives as long as the
/// program, as the toolkit's filter list holds it).
inline PaintCounter& Paints() {
  static PaintCounter* counter = [] {
    auto* made = new PaintCounter;
    wxEvtHandler::AddFilter(made);
    return made;
  }();
  return *counter;
}
inline const bool kPaintsCounted = (Paints(), true);

/// How many paints the toolkit has sent to the window so far (a paint is counted once its handlers ran).
inline int PaintsOf(const CWnd& wnd) { return wnd.GetPeer() != nullptr ? Paints().Of(wnd.GetPeer()) : 0; }

/// Pumps until the window has been painted more than `before` times, for at most kUiWaitMs: the first paint
/// of a window just shown, or the repaint that follows an invalidation. \return whether it came.
inline bool WaitForPaint(const CWnd& wnd, int before = 0) {
  return WaitFor([&] { return PaintsOf(wnd) > before; });
}

}  // namespace platformtest
