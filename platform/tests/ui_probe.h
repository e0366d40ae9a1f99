#pragma once
// A command-state probe for the suites: what an update handler did to a menu item or button.

#include "platform/ui/cmd_target.h"

namespace platformtest {

/// Records the enabling and check state an update handler set (-1: not touched).
class ProbeUI : public CCmdUI {
 public:
  int checked = -1;
  int enabled = -1;
  void Enable(BOOL on) override {
    enabled = on ? 1 : 0;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int check) override { checked = check; }
};

}  // namespace platformtest
