// Every dialog template of the program and the libraries it shows: each static text, button, check box,
// radio button and group box label fits its control in the toolkit's font (xvfb-run).

#include <gtest/gtest.h>

#include "boreframe/building/dlg_process_pm_tri.h"
#include "boreframe/data/dlg_gcsel.h"
#include "platform/tests/dialog_fit.h"
#include "stratomill/import_dialog.h"
#include "stratomill/plan_draw_dialog.h"
#include "stratomill/resources.h"
#include "stratomill/small_dialogs.h"

namespace {

TEST(DialogTexts, EveryTemplateShowsItsTextsWhole) {
  RegisterStratomillResources();
  RegisterImportDialogTemplate();
  // Dialogs that register their templates when first made.
  { CDlgDisplayScale d; }
  { CDlgRulerFont d; }
  { CDlgZKImportSetup d; }
  { CDlgTextureSetup d; }
  { CDlgRouteExtend d; }
  { CDlgTianWaFang d; }
  { CDlgPlanDraw d; }
  { CDlgProcessPmTri d; }
  { CDlgGCSel d; }
  const std::vector<UINT> ids = platform::ui::RegisteredDialogIds();
  EXPECT_GE(ids.size(), 20u);
  for (const platformtest::ClippedText& c : platformtest::ClippedTemplateTexts(ids)) ADD_FAILURE() << Describe(c);
}

}  // namespace
