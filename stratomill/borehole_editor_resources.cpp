// Resources of the borehole editor bar: its dialog, the "应用" button above the hidden button the column
// window takes the place of.

#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"
#include "stratomill/borehole_editor_bar.h"

void RegisterBoreholeEditorResources() {
  namespace ui = platform::ui;
  ui::DialogTemplate t;
  t.cx = 150, t.cy = 300;
  t.style = WS_CHILD;
  t.items = {ui::PushButton("应用", IDC_ZK_EDITOR_APPLY, 5, 5, 50, 14),
             ui::NotVisible(ui::PushButton("", IDC_ZK_EDITOR_WND, 5, 24, 140, 271))};
  ui::RegisterDialog(IDD_ZK_EDITOR, t);
}
