#include "platform/tests/gl_call_counts.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdlib>

namespace platform::tests {

GLCallCounts& CountedGLCalls() {
  static GLCallCounts counts;
  return counts;
}

}  // namespace platform::tests

namespace {

/// The next definition of a GL entry point after this program's (the GL library's).
template <class F>
F Next(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (f == nullptr) std::abort();
  return reinterpret_cast<F>(f);
}

}  // namespace

extern "C" {
void glClear(GLbitfield mask) {
  static const auto next = Next<void (*)(GLbitfield)>("glClear");
  ++platform::tests::CountedGLCalls().clears;
  next(mask);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  ++platform::tests::CountedGLCalls().draws;
  next(mode, first, count);
}
// GLX's own header is left out: its X11 macros (None, Status, Bool) clash with the programs' headers. The
// display is a pointer and the drawable an X id, as GLX declares them; the definition is exported, as the
// GL header's declarations export the others.
__attribute__((visibility("default"))) void glXSwapBuffers(void* display, unsigned long drawable) {
  static const auto next = Next<void (*)(void*, unsigned long)>("glXSwapBuffers");
  ++platform::tests::CountedGLCalls().swaps;
  next(display, drawable);
}
}
