// Templates of the small settings and result dialogs (small_dialogs.h).

#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"
#include "stratomill/small_dialogs.h"

namespace {
namespace ui = platform::ui;

// The caption, size and items vary per dialog; the style is shared, so a change to it reaches each
// dialog registered below. Sizes and positions are in dialog units, which scale with the dialog
// font, not in pixels.
ui::DialogTemplate Template(const char* caption, int cx, int cy, std::vector<ui::DialogItem> items) {
  ui::DialogTemplate t;
  t.caption = caption;
  t.cx = cx, t.cy = cy;
  t.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.items = std::move(items);
  return t;
}

constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_TABSTOP;
}  // namespace

// Called from the dialogs' constructors, so a template is registered again each time its dialog is
// constructed. An id without a case registers nothing.
void RegisterSmallDialog(UINT nID) {
  switch (nID) {
    case IDD_DISPLAY_SCALE:
      // The confirm button carries IDC_SCALE_OK instead of IDOK, so a click goes through the
      // message map to OnButtonOk and its range checks. It is also the default button, so Enter
      // takes the same path.
      ui::RegisterDialog(nID, Template("显示比例设置", 200, 112, {
          ui::GroupBox("所有实体对象", IDC_STATIC, 7, 7, 186, 32),
          ui::LText("Z轴显示比例\t1：", IDC_STATIC, 15, 21, 70, 10),
          ui::EditText(IDC_SCALE_Z, 90, 19, 95, 13, kEditStyle),
          ui::GroupBox("钻孔对象", IDC_STATIC, 7, 45, 186, 32),
          ui::LText("直径显示比例\t1：", IDC_STATIC, 15, 59, 70, 10),
          ui::EditText(IDC_SCALE_DIAMETER, 90, 57, 95, 13, kEditStyle),
          ui::DefPushButton("确定", IDC_SCALE_OK, 40, 88, 50, 14),
          ui::PushButton("取消", IDCANCEL, 110, 88, 50, 14)}));
      break;
    case IDD_RULER_FONT:
      ui::RegisterDialog(nID, Template("字体设置", 160, 60, {
          ui::LText("标尺字高", IDC_STATIC, 10, 12, 40, 10),
          ui::EditText(IDC_RULER_HEIGHT, 55, 10, 95, 13, kEditStyle),
          ui::DefPushButton("确定", IDOK, 20, 38, 50, 14),
          ui::PushButton("取消", IDCANCEL, 90, 38, 50, 14)}));
      break;
    case IDD_ZK_IMPORT_SETUP:
      ui::RegisterDialog(nID, Template("钻孔导入设置", 180, 90, {
          ui::AutoCheckBox("是否合并钻孔薄层", IDC_ZK_MERGE_THIN, 10, 10, 160, 10, WS_TABSTOP),
          ui::LText("薄层厚度(m)", IDC_STATIC, 22, 27, 50, 10),
          ui::EditText(IDC_ZK_THIN_THICKNESS, 75, 25, 95, 13, kEditStyle),
          ui::AutoCheckBox("是否导入取样数据", IDC_ZK_IMPORT_SAMPLES, 10, 46, 160, 10, WS_TABSTOP),
          ui::DefPushButton("确定", IDOK, 30, 68, 50, 14),
          ui::PushButton("取消", IDCANCEL, 100, 68, 50, 14)}));
      break;
    case IDD_TEXTURE_SETUP:
      // No sort style on the combo box: its entries must keep the order in which they are added,
      // because the selected position is the stored mode. Its height of 60 includes the
      // dropped-down list. The hidden legend box must stay in the template, since DoDataExchange
      // exchanges its value.
      ui::RegisterDialog(nID, Template("设置", 200, 96, {
          ui::LText("三维模型纹理显示方式：", IDC_STATIC, 10, 10, 180, 10),
          ui::ComboBox(IDC_TEXTURE_MODE, 10, 23, 180, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
          ui::AutoCheckBox("自动计算面法线", IDC_TEXTURE_AUTONORMAL, 10, 44, 120, 10, WS_TABSTOP),
          ui::NotVisible(ui::Disabled(ui::AutoCheckBox("显示图例", IDC_TEXTURE_LEGEND, 10, 58, 120, 10, WS_TABSTOP))),
          ui::DefPushButton("确定", IDOK, 40, 75, 50, 14),
          ui::PushButton("取消", IDCANCEL, 110, 75, 50, 14)}));
      break;
    case IDD_ROUTE_EXTEND:
      // The three radio ids must stay consecutive. WS_GROUP on the first opens the group and
      // WS_GROUP on the confirm button ends it; DDX_Radio counts within these bounds, so "圆形" is
      // 0, "矩形" 1 and "两侧" 2.
      ui::RegisterDialog(nID, Template("线路边界延伸实体设置", 200, 100, {
          ui::LText("延伸距离(m):", IDC_STATIC, 10, 12, 55, 10),
          ui::EditText(IDC_ROUTE_DISTANCE, 70, 10, 120, 13, kEditStyle),
          ui::GroupBox("延伸方式", IDC_STATIC, 7, 30, 186, 32),
          ui::AutoRadioButton("圆形", IDC_ROUTE_MODE, 15, 44, 50, 10, WS_GROUP | WS_TABSTOP),
          ui::AutoRadioButton("矩形", IDC_ROUTE_MODE + 1, 75, 44, 50, 10),
          ui::AutoRadioButton("两侧", IDC_ROUTE_MODE + 2, 135, 44, 50, 10),
          ui::DefPushButton("确定", IDOK, 40, 78, 50, 14, WS_GROUP),
          ui::PushButton("取消", IDCANCEL, 110, 78, 50, 14)}));
      break;
    case IDD_TIANWAFANG:
      // The list starts without columns or rows; CDlgTianWaFang::OnInitDialog adds both.
      ui::RegisterDialog(nID, Template("填挖方量", 260, 200, {
          ui::Control("", IDC_TWF_LIST, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                      7, 7, 246, 164),
          ui::DefPushButton("确定", IDOK, 105, 178, 50, 14),
          ui::NotVisible(ui::Disabled(ui::PushButton("取消", IDCANCEL, 203, 178, 50, 14)))}));
      break;
    default: break;
  }
}
