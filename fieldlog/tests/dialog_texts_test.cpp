// Every dialog template of Fieldlog and the libraries it shows: each static text, button, check box, radio
// button and group box label fits its control in the toolkit's font (xvfb-run).

#include <gtest/gtest.h>

#include "draftkit/commands/grid_dialogs.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "fieldlog/resources.h"
#include "platform/tests/dialog_fit.h"

namespace {

TEST(DialogTexts, EveryTemplateShowsItsTextsWhole) {
  RegisterFieldlogResources();
  // Dialogs that register their templates when first made.
  { CDlgKbdStep d; }
  { CDlgOrthoGrid d; }
  const std::vector<UINT> ids = platform::ui::RegisteredDialogIds();
  EXPECT_GE(ids.size(), 8u);
  for (const platformtest::ClippedText& c : platformtest::ClippedTemplateTexts(ids)) ADD_FAILURE() << Describe(c);
}

}  // namespace
