// Message output of the triangulator: every text reaches the user through the toolkit's message output.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "scenecore/meshing/tri_mesher.h"
#include "widgetry/services.h"

namespace {
/// Room for one formatted message, terminating NUL included.
constexpr int kMessageBufferSize = 3000;
thread_local std::vector<std::string>* t_held = nullptr;
}  // namespace

void tri_hold_messages(std::vector<std::string>* held) { t_held = held; }

void tri_printf(int level, const char* format, ...) {
  (void)level;  // every text is shown alike
  char buffer[kMessageBufferSize];
  va_list args;
  va_start(args, format);
  // Bounded formatting: a longer text is cut rather than written past the buffer.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (t_held != nullptr) {
    t_held->emplace_back(buffer);
    return;
  }
  widgetry::ShowMessage(buffer);
}
