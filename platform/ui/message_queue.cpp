// The layer's queue of posted messages. PostMessage appends to one process-wide queue; the UI thread drains
// it in posting order, each message passing PreTranslateMessage first. A drain is scheduled through the
// toolkit when the first message of a batch arrives, so posted messages run once the current handler returns
// and the toolkit's pending work is done. A message whose window was destroyed (or replaced by a new window
// of the same CWnd) before its turn is dropped.

#include <wx/app.h>

#include <deque>
#include <mutex>

#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::ui::detail::WndLink;

struct PostedMessage {
  std::weak_ptr<WndLink> link;
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::mutex g_mutex;
std::deque<PostedMessage> g_queue;
bool g_drainScheduled = false;

void ScheduleDrain() {
  if (wxTheApp != nullptr) wxTheApp->CallAfter([] { platform::ui::DrainPostedMessages(); });
}

}  // namespace

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr) return FALSE;
  bool schedule = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back(PostedMessage{m_pState->link, m_hWnd, message, wParam, lParam});
    if (!g_drainScheduled) g_drainScheduled = schedule = true;
  }
  if (schedule) ScheduleDrain();
  return TRUE;
}

namespace platform::ui {

int DrainPostedMessages() {
  size_t batch;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_drainScheduled = false;
    batch = g_queue.size();
  }
  int dispatched = 0;
  // Only the messages present now: those posted by the handlers wait for the next drain, so a window that
  // keeps posting to itself cannot starve the toolkit's own events.
  for (size_t i = 0; i < batch; ++i) {
    PostedMessage m;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (g_queue.empty()) break;
      m = std::move(g_queue.front());
      g_queue.pop_front();
    }
    std::shared_ptr<WndLink> link = m.link.lock();
    if (!link || link->owner == nullptr || link->owner->m_hWnd != m.hwnd) continue;
    POINT pt{0, 0};
    ::GetCursorPos(&pt);
    MSG msg{m.hwnd, m.message, m.wParam, m.lParam, detail::MessageClock(), pt};
    detail::SetMessageInfo(msg.time, msg.pt);
    ++dispatched;
    detail::NoteNewMessage();
    if (detail::PreTranslateWalk(msg)) continue;
    if (CWnd* target = CWnd::FromHandle(msg.hwnd)) detail::Dispatch(target, msg.message, msg.wParam, msg.lParam);
  }
  bool schedule = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_queue.empty() && !g_drainScheduled) g_drainScheduled = schedule = true;
  }
  if (schedule) ScheduleDrain();
  detail::CollectTimers();
  return dispatched;
}

bool HasPostedMessages() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return !g_queue.empty();
}

}  // namespace platform::ui
