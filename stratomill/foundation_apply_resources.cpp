// Resources of the foundation application dialog: its template, toolbar 170 with pictures drawn here, and
// the column-chart cursor 174.

#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/pixel_picture.h"
#include "platform/ui/resources.h"
#include "stratomill/foundation_apply_dialog.h"

namespace {

using platform::ui::PixelPicture;
using platform::ui::XpmStrip;

/// Built on each call: registration may run while the library loads, before this file's statics exist.
std::vector<std::string> Palette() {
  return {"  c None", "k c #202020", "b c #1E5AC8", "r c #C82828", "g c #28A03C", "y c #D8B040",
          "o c #B07030", "s c #909090", "w c #FFFFFF", "m c #E060A0"};
}

const std::vector<UINT>& ToolbarButtons() {
  static const std::vector<UINT> ids = {ID_JICHU_PICK_POINT, ID_JICHU_PICK_RECT,   ID_JICHU_PICK_POLYGON,
                                        ID_SEPARATOR,        ID_JICHU_ZHUZHUANG,   ID_JICHU_YEHUA_CHAZHI,
                                        ID_JICHU_YEHUA,      ID_SEPARATOR,         ID_JICHU_BACKCOLOR};
  return ids;
}

/// Four grade cells of a liquefaction map; `smooth` gives the interpolated map's curved limits.
void ZoningMap(PixelPicture& p, bool smooth) {
  const char grades[] = {'g', 'y', 'o', 'r'};
  for (int x = 1; x < 15; ++x) {
    const int a = smooth ? 5 + (x * x) / 40 : (x < 8 ? 4 : 7);
    const int b = smooth ? 9 + (x * x) / 60 : (x < 6 ? 9 : 11);
    p.Line(x, 1, x, a, grades[0]);
    p.Line(x, a + 1, x, b, grades[x < 10 ? 1 : 2]);
    p.Line(x, b + 1, x, 13, grades[3]);
  }
  p.Box(0, 0, 15, 14, 'k');
}

PixelPicture ButtonPicture(UINT id) {
  PixelPicture p(16, 15);
  switch (id) {
    case ID_JICHU_PICK_POINT:  // an arrow pointer
      for (int y = 1; y < 11; ++y) p.Line(3, y, 3 + (y - 1) * 6 / 9, y, 'k');
      p.Line(6, 9, 9, 14, 'k'), p.Line(7, 9, 10, 14, 'k');
      break;
    case ID_JICHU_PICK_RECT:  // a dashed rectangle round a square foundation
      for (int x = 1; x < 15; x += 3) p.Line(x, 1, x + 1, 1, 'b'), p.Line(x, 13, x + 1, 13, 'b');
      for (int y = 1; y < 13; y += 3) p.Line(1, y, 1, y + 1, 'b'), p.Line(14, y, 14, y + 1, 'b');
      p.Fill(5, 5, 10, 9, 's'), p.Box(5, 5, 10, 9, 'k');
      break;
    case ID_JICHU_PICK_POLYGON:  // a polygon round a square foundation
      p.Line(1, 5, 7, 1, 'b'), p.Line(7, 1, 14, 4, 'b'), p.Line(14, 4, 12, 13, 'b');
      p.Line(12, 13, 3, 12, 'b'), p.Line(3, 12, 1, 5, 'b');
      p.Fill(5, 5, 9, 9, 's'), p.Box(5, 5, 9, 9, 'k');
      break;
    case ID_JICHU_ZHUZHUANG: {  // a borehole column beside a foundation
      const char layers[] = {'y', 'o', 'g', 'b'};
      for (int i = 0; i < 4; ++i) p.Fill(9, 1 + i * 3, 12, 3 + i * 3, layers[i]);
      p.Box(8, 0, 13, 13, 'k');
      p.Fill(1, 9, 6, 13, 's'), p.Box(1, 9, 6, 13, 'k');
      p.Fill(2, 6, 5, 8, 's'), p.Box(2, 6, 5, 8, 'k');
      break;
    }
    case ID_JICHU_YEHUA_CHAZHI: ZoningMap(p, true); break;
    case ID_JICHU_YEHUA: ZoningMap(p, false); break;
    case ID_JICHU_BACKCOLOR:  // half black, half light
      p.Fill(1, 1, 7, 13, 'k'), p.Fill(8, 1, 14, 13, 'w'), p.Box(0, 0, 15, 14, 'k');
      break;
    default: p.Box(2, 2, 13, 12, 's'); break;
  }
  return p;
}

XpmStrip ToolbarStrip() {
  std::vector<PixelPicture> pictures;
  for (UINT id : ToolbarButtons())
    if (id != ID_SEPARATOR) pictures.push_back(ButtonPicture(id));
  return XpmStrip(Palette(), pictures);
}

/// The column-chart cursor: cross hairs with a small borehole column below right of the hot spot, in black
/// with a white rim so it shows on both plan backgrounds.
XpmStrip ZhuZhuangCursor() {
  PixelPicture p(32, 32);
  auto shape = [&p](char c, int dx, int dy) {
    const int x = 15 + dx, y = 15 + dy;
    p.Line(x - 8, y, x - 2, y, c), p.Line(x + 2, y, x + 8, y, c);
    p.Line(x, y - 8, x, y - 2, c), p.Line(x, y + 2, x, y + 8, c);
    p.Box(x + 5, y + 5, x + 10, y + 16, c);
    p.Line(x + 5, y + 9, x + 10, y + 9, c), p.Line(x + 5, y + 13, x + 10, y + 13, c);
  };
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) shape('w', dx, dy);
  shape('k', 0, 0);
  return XpmStrip(Palette(), {p});
}

}  // namespace

void RegisterFoundationApplyResources() {
  namespace ui = platform::ui;
  ui::DialogTemplate t;
  t.caption = "基础应用";
  t.cx = 440, t.cy = 260;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
  t.items = {ui::NotVisible(ui::PushButton("", IDC_JICHU_PLAN, 0, 17, 440, 210)),
             ui::PushButton("导入基础平面图...", IDC_JICHU_IMPORT, 2, 238, 70, 14),
             ui::PushButton("设置基础尺寸...", IDC_JICHU_SIZE, 76, 238, 70, 14),
             ui::PushButton("设置基础埋深...", IDC_JICHU_DEPTH, 150, 238, 70, 14),
             ui::PushButton("设置地基处理...", IDC_JICHU_TREATMENT, 224, 238, 70, 14),
             ui::DefPushButton("确定", IDOK, 298, 238, 60, 14),
             ui::PushButton("取消", IDCANCEL, 362, 238, 60, 14)};
  ui::RegisterDialog(IDD_JICHU_APPLY, t);
  static const XpmStrip toolbar = ToolbarStrip();
  ui::RegisterToolBar(IDR_JICHU_APPLY_TOOLBAR, {16, 15, ToolbarButtons(), toolbar.Xpm()});
  static const XpmStrip cursor = ZhuZhuangCursor();
  ui::RegisterCursor(IDC_JICHU_ZHUZHUANG_CURSOR, cursor.Xpm(), 15, 15);
}
