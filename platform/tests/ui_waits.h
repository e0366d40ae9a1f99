#pragma once
// Waits of the window suites: a test pumps the toolkit until what it asserts has happened (a paint, a window
// shown or gone, a posted message handled, a timer fired), with a limit long enough for a loaded machine.
// A fixed pump is kept only before an assertion that something does not happen. The waits come with the
// mains that start the toolkit (ui_waits.cpp is compiled into them), so every GUI suite has them.

#include <functional>

#include "platform/ui/win_app.h"

class CWnd;

namespace platformtest {

/// The longest a test waits for the toolkit: what takes longer than this is a fault, not a busy machine.
constexpr int kUiWaitMs = 10000;

/// Pumps until done() holds, for at most kUiWaitMs; a wait that gives up says so on the standard error stream,
/// naming the test. \return whether it held.
bool WaitFor(const std::function<bool()>& done);

/// Pumps until the toolkit has deleted the windows destroyed so far (it deletes them when it is idle), so that
/// what follows starts without them. \return whether they are gone.
bool WaitForDestroyedWindows();

/// How many times the toolkit has painted the window (its GL surface, when it has one) since the program
/// started; a wait sees a paint once its handlers ran. Paints the program makes itself (UpdateWindow, a sent
/// WM_PAINT) are not counted.
int PaintsOf(const CWnd& wnd);

/// Whether the window holds an invalidation that nothing has painted yet (neither UpdateWindow nor the toolkit).
bool PaintPending(const CWnd& wnd);

/// Pumps until the toolkit has painted the window more than `before` times, for at most kUiWaitMs: the first
/// paint of a window just shown, or the paint after an exposure. \return whether it came.
bool WaitForPaint(const CWnd& wnd, int before = 0);

/// Pumps until the window has painted what the program invalidated in it (at once, through UpdateWindow, or
/// when the toolkit gets to it), for at most kUiWaitMs. Not for a control the toolkit paints itself.
/// \return whether it has.
bool WaitForRepaint(const CWnd& wnd);

/// Pumps until the window has painted what was invalidated in it and the toolkit has then left it unpainted
/// for `quietMs` (for at most kUiWaitMs): the rest from which a test counts the paints that follow.
/// \return whether it came to rest.
bool WaitForQuiet(const CWnd& wnd, int quietMs);

/// Pumps until the toolkit has laid the shown window out at the size it was last given (for at most
/// kUiWaitMs): a top-level window takes a new size only when the display answers, and a second resize asked
/// before that answer came would be undone by it. \return whether it has.
bool WaitForSize(const CWnd& wnd);

/// Pumps until the messages posted so far, and those their handlers post, are handled (for at most
/// kUiWaitMs); the toolkit's waiting events are handled on the way. \return whether none is left.
bool WaitForPostedMessages();

}  // namespace platformtest
