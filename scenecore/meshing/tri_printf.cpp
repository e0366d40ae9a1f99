// Message output of the triangulator: every text reaches the user through the toolkit's message output.
#include <cstdarg>
#include <cstdio>

#include "scenecore/meshing/tri_mesher.h"
#include "widgetry/services.h"

namespace {
/// Room for one formatted message, terminating NUL included.
constexpr int kMessageBufferSize = 3000;
}  // namespace

void tri_printf(int level, const char* format, ...) {
  (void)level;  // every text is shown alike
  char buffer[kMessageBufferSize];
  va_list args;
  va_start(args, format);
  // Bounded formatting: a longer text is cut rather than written past the buffer.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  widgetry::ShowMessage(buffer);
}
