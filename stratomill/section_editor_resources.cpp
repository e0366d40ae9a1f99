// Resources of the section editor bar: dialog 147, a child template with the two hidden placeholders of the
// map (left) and the section (right), "应用修改" and the hidden, disabled "删除剖面".

#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"
#include "stratomill/section_editor_bar.h"

void RegisterSectionEditorResources() {
  namespace ui = platform::ui;
  ui::DialogTemplate t;
  t.cx = 560, t.cy = 150;
  t.style = WS_CHILD | DS_CONTROL;
  t.items = {
      ui::NotVisible(ui::PushButton("", CPouMianEditBar::IDC_MAP, 0, 0, 275, 142)),
      ui::NotVisible(ui::PushButton("", CPouMianEditBar::IDC_SECTION, 277, 0, 220, 142)),
      ui::PushButton("应用修改", CPouMianEditBar::IDC_APPLY, 505, 124, 50, 14),
      ui::NotVisible(ui::Disabled(ui::PushButton("删除剖面", CPouMianEditBar::IDC_DELETE, 505, 104, 50, 14))),
  };
  ui::RegisterDialog(CPouMianEditBar::IDD, t);
}
