#pragma once
// Scripted dialogs for Fieldlog's suites and benchmarks, with the progress also shown where the program shows
// it: in the frame's status bar (through the toolkit's own provider), so that what a progress text paints is
// what a user's import paints.

#include "platform/core/ui_provider.h"
#include "platform/ui/win_app.h"

namespace fieldlogtest {

class StatusBarProgressUi : public platform::CScriptedUi {
 public:
  void ProgressBegin(const char* text, int lower, int upper) override {
    CScriptedUi::ProgressBegin(text, lower, upper);
    platform::ui::ToolkitUiProvider().ProgressBegin(text, lower, upper);
  }
  void ProgressText(const char* text) override {
    CScriptedUi::ProgressText(text);
    platform::ui::ToolkitUiProvider().ProgressText(text);
  }
  void ProgressStep(int pos) override {
    CScriptedUi::ProgressStep(pos);
    platform::ui::ToolkitUiProvider().ProgressStep(pos);
  }
  void ProgressEnd() override {
    CScriptedUi::ProgressEnd();
    platform::ui::ToolkitUiProvider().ProgressEnd();
  }
};

}  // namespace fieldlogtest
