#include "widgetry/services.h"

#include "platform/core/ui_provider.h"

namespace widgetry {

void tell_error(int code, const char* text) {
  platform::Ui().ReportError(code, text ? text : "");
}

void ShowMessage(const char* text) {
  if (text == nullptr) return;
  platform::Ui().ShowMessage(text);
}

}  // namespace widgetry
