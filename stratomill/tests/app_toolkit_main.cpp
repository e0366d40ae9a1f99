// Main of the main program's suites that open windows: starts the window toolkit (a display is needed;
// scripts/test runs the suites under xvfb-run), runs the tests, stops the toolkit.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/ui/win_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the suites under xvfb-run\n");
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  platform::ui::ShutdownToolkit();
  return result;
}
