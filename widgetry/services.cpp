#include "widgetry/services.h"

#include <cstring>

#include "platform/core/ui_provider.h"

namespace widgetry {

void tell_error(int code, const char* text) {
  platform::Ui().ReportError(code, text ? text : "");
}

void tell_error1(int code, const char* text) {
  if (code == kSilentErrorCode && text != nullptr && std::strcmp(text, kSilentErrorText) == 0) return;
  tell_error(code, text);
}

void ShowMessage(const char* text) {
  if (text == nullptr) return;
  platform::Ui().ShowMessage(text);
}

}  // namespace widgetry
