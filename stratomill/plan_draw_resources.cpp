// Template of the plan drawing dialog (resource 141): the plan window's hidden placeholder fills the top,
// the drawing and sketch buttons and OK / Cancel sit below it.

#include "platform/ui/dialog_template.h"
#include "stratomill/plan_draw_dialog.h"

namespace ui = platform::ui;

void RegisterPlanDrawDialogTemplate() {
  ui::DialogTemplate t;
  t.caption = "生成任意剖面(入勘察库)";
  t.cx = 420;
  t.cy = 300;
  t.fontFace = "宋体";
  t.pointSize = 10;
  t.items = {
      ui::Disabled(ui::NotVisible(ui::PushButton("", CDlgPlanDraw::IDC_PLAN, 4, 4, 412, 270))),
      ui::PushButton("图上绘制剖面", CDlgPlanDraw::IDC_DRAW, 4, 280, 80, 14),
      ui::PushButton("查看任意点柱状简图", CDlgPlanDraw::IDC_SKETCH, 90, 280, 90, 14),
      ui::DefPushButton("确定", IDOK, 310, 280, 50, 14),
      ui::PushButton("取消", IDCANCEL, 366, 280, 50, 14),
  };
  ui::RegisterDialog(CDlgPlanDraw::IDD, t);
}
