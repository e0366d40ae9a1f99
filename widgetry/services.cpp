/*
 * Passes reports and messages on to the platform's UI provider, and tests paths through the
 * standard filesystem library.
 */
#include "widgetry/services.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"

namespace widgetry {

void tell_error(int code, const char* text) {
  platform::Ui().ReportError(code, text ? text : "");
}

void tell_error1(int code, const char* text) {
  // Both halves must match: -8888 with any other text, or with null, is still reported.
  if (code == kSilentErrorCode && text != nullptr && std::strcmp(text, kSilentErrorText) == 0) return;
  tell_error(code, text);
}

void ShowMessage(const char* text) {
  if (text == nullptr) return;
  platform::Ui().ShowMessage(text);
}

int if_file_exist(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  const std::string native = platform::PathToNative(path);
  std::error_code error;
  // This overload hands failures back in error instead of throwing; status follows links, so a
  // link to a folder answers 0.
  const std::filesystem::file_status status = std::filesystem::status(native, error);
  if (error) return 0;
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status) ? 1 : 0;
}

}  // namespace widgetry
