#include "platform/tests/gl_call_counts.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>

namespace platform::tests {

GLCallCounts& CountedGLCalls() {
  static GLCallCounts counts;
  return counts;
}

const void*& WatchedContext() {
  static const void* context = nullptr;
  return context;
}

}  // namespace platform::tests

// GLX's own header is left out: its X11 macros (None, Status, Bool) clash with the programs' headers. The
// display and a context are pointers and a drawable an X id, as GLX declares them.
extern "C" void* glXGetCurrentContext(void);

namespace platform::tests {

const void* CurrentContext() { return glXGetCurrentContext(); }

}  // namespace platform::tests

namespace {

/// The next definition of a GL entry point after this program's (the GL library's).
template <class F>
F Next(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (f == nullptr) std::abort();
  return reinterpret_cast<F>(f);
}

void CountDraw() {
  platform::tests::GLCallCounts& counts = platform::tests::CountedGLCalls();
  ++counts.draws;
  const void* watched = platform::tests::WatchedContext();
  if (watched != nullptr && glXGetCurrentContext() == watched) ++counts.watchedDraws;
}

}  // namespace

extern "C" {
void glClear(GLbitfield mask) {
  static const auto next = Next<void (*)(GLbitfield)>("glClear");
  platform::tests::GLCallCounts& counts = platform::tests::CountedGLCalls();
  ++counts.clears;
  const void* watched = platform::tests::WatchedContext();
  if (watched != nullptr && glXGetCurrentContext() == watched) ++counts.watchedClears;
  next(mask);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  CountDraw();
  next(mode, first, count);
}
GLint glRenderMode(GLenum mode) {
  static const auto next = Next<GLint (*)(GLenum)>("glRenderMode");
  if (mode == GL_FEEDBACK) ++platform::tests::CountedGLCalls().feedbacks;
  return next(mode);
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
  static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const GLvoid*)>("glDrawElements");
  CountDraw();
  next(mode, count, type, indices);
}
void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const GLvoid* indices) {
  static const auto next =
      Next<void (*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const GLvoid*)>("glDrawRangeElements");
  CountDraw();
  next(mode, start, end, count, type, indices);
}
// Exported as glXSwapBuffers below: the GL header declares it only with the extension prototypes.
__attribute__((visibility("default"))) void glBufferData(GLenum target, std::ptrdiff_t size, const void* data, GLenum usage) {
  static const auto next = Next<void (*)(GLenum, std::ptrdiff_t, const void*, GLenum)>("glBufferData");
  platform::tests::GLCallCounts& counts = platform::tests::CountedGLCalls();
  ++counts.bufferFills;
  counts.bufferBytes += size;
  next(target, size, data, usage);
}
void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
              const GLubyte* bitmap) {
  static const auto next =
      Next<void (*)(GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*)>("glBitmap");
  ++platform::tests::CountedGLCalls().bitmaps;
  next(width, height, xorig, yorig, xmove, ymove, bitmap);
}
void glBegin(GLenum mode) {
  static const auto next = Next<void (*)(GLenum)>("glBegin");
  platform::tests::GLCallCounts& counts = platform::tests::CountedGLCalls();
  ++counts.begins;
  const void* watched = platform::tests::WatchedContext();
  if (watched != nullptr && glXGetCurrentContext() == watched) ++counts.watchedBegins;
  next(mode);
}
// The definition is exported, as the GL header's declarations export the others.
__attribute__((visibility("default"))) void glXSwapBuffers(void* display, unsigned long drawable) {
  static const auto next = Next<void (*)(void*, unsigned long)>("glXSwapBuffers");
  platform::tests::GLCallCounts& counts = platform::tests::CountedGLCalls();
  ++counts.swaps;
  const void* watched = platform::tests::WatchedContext();
  if (watched != nullptr && glXGetCurrentContext() == watched) ++counts.watchedSwaps;
  next(display, drawable);
}
}
