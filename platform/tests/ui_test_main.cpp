// Shared main of the window layer's GUI suites: starts the toolkit (a display is needed; scripts/test runs
// the suites under xvfb-run), runs the tests, stops the toolkit.

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>

#include "platform/ui/win_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the GUI suites under xvfb-run\n");
    return 1;
  }
  // A toolkit assertion means the layer misused the toolkit: it fails the test that caused it.
  wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
    ADD_FAILURE() << "toolkit assertion " << file.utf8_str() << ":" << line << " " << cond.utf8_str() << " "
                  << msg.utf8_str();
  });
  const int result = RUN_ALL_TESTS();
  platform::ui::ShutdownToolkit();
  return result;
}
