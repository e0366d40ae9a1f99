// Resources of the presumed-borehole dialogs: dialog 157 (the plan on the left, over the hidden button
// 1043, the buttons on the right) and dialog 176 (the width of the automatic layout).

#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"
#include "stratomill/presumed_boreholes_dialog.h"

// Builds the two dialog templates in memory and registers each under the IDD of its class, taking
// the control ids from the class enums so that layout and message handlers agree.
void RegisterPresumedBoreholeResources() {
  namespace ui = platform::ui;
  using D = CDlgTuiDingZK;
  ui::DialogTemplate t;
  t.caption = "布置推定钻孔";
  t.cx = 420, t.cy = 270;
  // IDOK is the default button here, so Enter reaches OnOK and copies the selection, while the
  // button that ends the dialog carries IDCANCEL.
  t.items = {
      ui::NotVisible(ui::PushButton("", D::IDC_PLAN, 7, 7, 320, 256)),
      ui::DefPushButton("复制选中钻孔", IDOK, 340, 7, 72, 14),
      ui::LText("当前复制钻孔", IDC_STATIC, 340, 28, 72, 8),
      ui::EditText(D::IDC_COPY_SOURCE, 340, 39, 72, 14, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER),
      ui::PushButton("布置钻孔", D::IDC_PLACE, 340, 60, 72, 14),
      ui::PushButton("删除选中钻孔", D::IDC_DELETE_SELECTED, 340, 81, 72, 14),
      ui::PushButton("删除所有新增钻孔", D::IDC_DELETE_ADDED, 340, 102, 72, 14),
      ui::NotVisible(ui::Disabled(ui::PushButton("放大钻孔", D::IDC_ZOOM_IN, 340, 123, 72, 14))),
      ui::NotVisible(ui::Disabled(ui::PushButton("缩小钻孔", D::IDC_ZOOM_OUT, 340, 144, 72, 14))),
      ui::PushButton("确定", IDCANCEL, 340, 249, 72, 14),
  };
  ui::RegisterDialog(D::IDD, t);

  ui::DialogTemplate w;
  w.caption = "自动布孔宽度范围设置";
  w.cx = 200, w.cy = 62;
  // Here IDOK has its usual meaning: it runs DoDataExchange, which checks the width, and then
  // closes the dialog.
  w.items = {
      ui::LText("自动布孔宽度范围(m):", IDC_STATIC, 10, 14, 84, 8),
      ui::EditText(CDlgBuKongWidth::IDC_WIDTH, 96, 11, 94, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
      ui::DefPushButton("确定", IDOK, 50, 38, 50, 14),
      ui::PushButton("取消", IDCANCEL, 110, 38, 50, 14),
  };
  ui::RegisterDialog(CDlgBuKongWidth::IDD, w);
}
