// Counting of the GL calls that paint a frame, for suites and benchmarks that check how often a redraw
// clears, draws and swaps, and how often a scene is measured in feedback mode. Linking gl_call_counts.cpp
// into a program puts its own glClear, glBegin, glDrawArrays, glDrawElements, glDrawRangeElements,
// glBufferData, glBitmap, glRenderMode and glXSwapBuffers in front of the GL library's: each counts the call and
// forwards it. The
// program must export its symbols (ENABLE_EXPORTS) so that the toolkit's and the GL library's calls reach
// them too.
#pragma once

namespace platform::tests {

/// GL calls counted since the program started (or since the caller last reset the counts).
struct GLCallCounts {
  long clears = 0;
  long draws = 0;   ///< glDrawArrays, glDrawElements and glDrawRangeElements
  long begins = 0;  ///< glBegin (immediate-mode batches)
  long bitmaps = 0;  ///< glBitmap
  long swaps = 0;
  /// Passes drawn in feedback mode (glRenderMode(GL_FEEDBACK)).
  long feedbacks = 0;
  /// Buffer objects filled (glBufferData) and the bytes sent to them.
  long bufferFills = 0;
  long long bufferBytes = 0;
  /// The clears, draws and swaps made while the watched context is current (WatchedContext): a program
  /// with several GL windows tells one window's paints from the others'.
  long watchedClears = 0;
  long watchedDraws = 0;
  long watchedBegins = 0;
  long watchedSwaps = 0;
};

/// The counts, shared by the whole program.
GLCallCounts& CountedGLCalls();

/// The GL context whose clears and swaps are counted apart; null watches none. (A window's drawable may be
/// made again when the window is resized; its context stays.)
const void*& WatchedContext();
/// The current GL context (glXGetCurrentContext); null without one.
const void* CurrentContext();

}  // namespace platform::tests
