// Resources of the workspace panels: the three panel dialogs (child dialogs without caption whose OK and
// Cancel buttons exist but are hidden and disabled), the model tree's and the terrain list's popup menus,
// and the tree pictures (a model and the selected model, 16 pixels each, on white: white is the image
// list's mask colour).

#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/gdi.h"
#include "platform/ui/pixel_picture.h"
#include "platform/ui/resources.h"
#include "stratomill/workspace_panels.h"

namespace {

namespace ui = platform::ui;

/// A panel template: a child dialog of cx by cy dialog units with its controls and the hidden, disabled
/// OK and Cancel buttons.
ui::DialogTemplate Panel(int cx, int cy, std::vector<ui::DialogItem> controls) {
  ui::DialogTemplate t;
  t.cx = cx, t.cy = cy;
  t.style = WS_CHILD | DS_CONTROL;
  t.items = std::move(controls);
  t.items.push_back(ui::NotVisible(ui::Disabled(ui::DefPushButton("确定", IDOK, cx - 110, cy - 16, 50, 14))));
  t.items.push_back(ui::NotVisible(ui::Disabled(ui::PushButton("取消", IDCANCEL, cx - 55, cy - 16, 50, 14))));
  return t;
}

constexpr DWORD kListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

ui::DialogItem List(int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return ui::Control("", id, "SysListView32", kListStyle | style | WS_VISIBLE, x, y, cx, cy);
}

/// A stack of three slabs: a model. The selected picture has a blue frame and a lighter top.
ui::PixelPicture TreePicture(bool selected) {
  ui::PixelPicture p(16, 16);
  p.Fill(0, 0, 15, 15, 'w');
  p.Fill(2, 3, 13, 5, selected ? 'c' : 'y');
  p.Fill(2, 6, 13, 9, 'o');
  p.Fill(2, 10, 13, 12, 'g');
  p.Box(1, 2, 14, 13, selected ? 'b' : 'k');
  return p;
}

const std::vector<std::string>& Palette() {
  static const std::vector<std::string> palette = {"  c None",    "k c #202020", "b c #1E5AC8", "g c #28A03C",
                                                   "y c #D8B040", "o c #B07030", "c c #60B8E0", "w c #FFFFFF"};
  return palette;
}

}  // namespace

void RegisterWorkspacePanelResources() {
  static const ui::XpmStrip treePictures(Palette(), {TreePicture(false), TreePicture(true)});
  ui::RegisterBitmap(IDB_MODEL_TREE, treePictures.Xpm());

  ui::RegisterDialog(
      IDD_MODEL_PANEL,
      Panel(140, 260,
            {ui::Control("", IDC_MODEL_TREE, "SysTreeView32",
                         TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER |
                             WS_TABSTOP | WS_VISIBLE,
                         0, 0, 140, 130),
             List(IDC_MODEL_STRATA, 0, 130, 140, 130, LVS_SINGLESEL)}));
  ui::RegisterDialog(IDD_ZUANKONG_PANEL,
                     Panel(140, 260, {List(IDC_ZUANKONG_LIST, 0, 0, 140, 182, LVS_SINGLESEL),
                                      List(IDC_ZUANKONG_STRATA, 0, 182, 140, 78, LVS_SINGLESEL)}));
  ui::RegisterDialog(IDD_TERRAIN_PANEL, Panel(140, 260, {List(IDC_TERRAIN_LIST, 0, 0, 140, 260, LVS_SINGLESEL | LVS_OWNERDATA)}));

  ui::RegisterMenu(IDR_MODEL_POPUP, {ui::MenuPopup("模型"), ui::MenuItem(ID_MODEL_RENAME, "重命名..."),
                                     ui::MenuItem(ID_MODEL_DELETE, "删除模型"),
                                     ui::MenuItem(ID_MODEL_SECTION, "输出剖面..."),
                                     ui::MenuItem(ID_MODEL_EXPORT, "导出模型..."), ui::MenuEnd()});
  ui::RegisterMenu(IDR_TERRAIN_POPUP, {ui::MenuPopup("地形"), ui::MenuItem(ID_TERRAIN_REMOVE_POINT, "剔除选中点"),
                                       ui::MenuItem(ID_TERRAIN_SURFACE, "显示地形曲面"),
                                       ui::MenuItem(ID_TERRAIN_CONTOURS, "显示地形等高线"),
                                       ui::MenuItem(ID_TERRAIN_COLOURED, "地形曲面彩色显示"), ui::MenuEnd()});
}
