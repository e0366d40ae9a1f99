// Fieldlog's resources: menus 130 and 138, the program toolbar 133 with its button pictures (drawn here at
// start-up into one XPM picture) and the command strings ("prompt\ntooltip").

#include "fieldlog/resources.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/pixel_picture.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_types.h"

namespace {

using platform::ui::MenuEnd;
using platform::ui::MenuItem;
using platform::ui::MenuPopup;
using platform::ui::MenuTemplateItem;
using platform::ui::PixelPicture;
using platform::ui::XpmStrip;

// ---- Toolbar pictures ------------------------------------------------------------------------------------------

const std::vector<std::string> kPalette = {"  c None",    "k c #202020", "b c #1E5AC8", "r c #C82828",
                                           "g c #28A03C", "y c #D8B040", "o c #B07030", "c c #60B8E0",
                                           "w c #FFFFFF", "s c #909090"};

// Width and height of a button picture in pixels; the drawing coordinates in ButtonPicture run
// within 0 to 23, so a smaller size would cut them off.
constexpr int kButtonSize = 24;

// The colour letters are the first characters of the kPalette entries. Calls run from back to
// front: fills come first, so that outlines drawn later stay visible on top of them.
PixelPicture ButtonPicture(UINT id) {
  PixelPicture p(kButtonSize, kButtonSize);
  switch (id) {
    case ID_IMPORT_SURVEY:  // a database drum with an arrow into it
      p.Fill(9, 6, 21, 19, 'c');
      p.Line(9, 6, 9, 19, 'k'), p.Line(21, 6, 21, 19, 'k'), p.Line(9, 19, 21, 19, 'k');
      // Centre x 15 with radius 6 spans x 9 to 21, exactly the width of the filled body.
      p.Circle(15, 6, 6, 'k');
      p.Line(9, 12, 21, 12, 's');
      p.Arrow(1, 13, 8, 13, 'r');
      break;
    case ID_IMPORT_TERRAIN:  // contour lines of a hill
      p.Circle(12, 12, 10, 'g'), p.Circle(12, 12, 7, 'g'), p.Circle(12, 12, 4, 'o'), p.Dot(12, 12, 'r');
      break;
    case ID_BUILD_3D_MODEL:  // a block of strata seen at an angle
      p.Fill(3, 8, 17, 12, 'y'), p.Fill(3, 13, 17, 17, 'o'), p.Fill(3, 18, 17, 21, 'g');
      p.Box(3, 8, 17, 21, 'k');
      // Depth is a shift of 5 right and 5 up: corner (3, 8) goes to (8, 3), (17, 8) to (22, 3) and
      // (17, 21) to (22, 16).
      p.Line(3, 8, 8, 3, 'k'), p.Line(8, 3, 22, 3, 'k'), p.Line(17, 8, 22, 3, 'k'), p.Line(22, 3, 22, 16, 'k');
      p.Line(17, 21, 22, 16, 'k');
      break;
    // A button id without a drawing of its own gets a plain grey square.
    default: p.Box(3, 3, 20, 20, 's'); break;
  }
  return p;
}

// This one list gives the toolbar both its button ids and its pictures, so picture and command
// stay matched by position. A new button needs its id here and a case in ButtonPicture.
const std::vector<UINT>& ProgramBarButtons() {
  static const std::vector<UINT> ids = {ID_IMPORT_SURVEY, ID_IMPORT_TERRAIN, ID_BUILD_3D_MODEL};
  return ids;
}

XpmStrip ProgramBarStrip() {
  std::vector<PixelPicture> pictures;
  for (UINT id : ProgramBarButtons()) pictures.push_back(ButtonPicture(id));
  return XpmStrip(kPalette, pictures);
}

// ---- Menus and strings -----------------------------------------------------------------------------------------

const std::pair<UINT, const char*> kCaptions[] = {
    {ID_IMPORT_SURVEY, "导入勘察工程..."},    {ID_IMPORT_TERRAIN, "导入地形数据..."},
    {ID_BUILD_3D_MODEL, "三维地质建模..."},   {ID_IMPORT_PLAN_NET, "导入平面图网线..."},
    {ID_LAYOUT_PLAN, "布置土建平面图"},       {ID_VIEW_3D_BOREHOLES, "查看三维钻孔"},
    {ID_VIEW_3D_MODEL, "查看三维模型"},       {ID_LIQUEFACTION_MAP, "液化分区图..."},
    {ID_QUERY_ZKZZT, "任意点柱状图"},         {ID_QUERY_POUMIAN, "任意剖面"},
};

// Linear search of kCaptions. An id missing there still yields a valid string rather than null, so
// BuildMenu passes the result on unchecked.
const char* Caption(UINT id) {
  for (const auto& entry : kCaptions)
    if (entry.first == id) return entry.second;
  return "";
}

struct PopupItems {
  const char* title;
  std::vector<UINT> ids;
};

// Flattens the popups into one sequence in which MenuPopup opens a level and MenuEnd closes it. A
// popup with three ids becomes five entries; without the end entry the next popup would fall
// inside the previous one.
std::vector<MenuTemplateItem> BuildMenu(const std::vector<PopupItems>& popups) {
  std::vector<MenuTemplateItem> items;
  for (const PopupItems& popup : popups) {
    items.push_back(MenuPopup(popup.title));
    for (UINT id : popup.ids) items.push_back(MenuItem(id, Caption(id)));
    items.push_back(MenuEnd());
  }
  return items;
}

void RegisterMenus() {
  platform::ui::RegisterMenu(IDR_MAINFRAME,
                             BuildMenu({{"地勘建模", {ID_IMPORT_SURVEY, ID_IMPORT_TERRAIN, ID_BUILD_3D_MODEL}},
                                        {"基础建模", {ID_IMPORT_PLAN_NET, ID_LAYOUT_PLAN}},
                                        {"展示", {ID_VIEW_3D_BOREHOLES, ID_VIEW_3D_MODEL}},
                                        {"应用", {ID_LIQUEFACTION_MAP, ID_QUERY_ZKZZT, ID_QUERY_POUMIAN}}}));
  // The embedded 3D frame's menu: one item without a command.
  platform::ui::RegisterMenu(IDR_3D_FRAME, {MenuItem(0, "View")});
}

/// The status-bar prompt (and tooltip) of a command: its caption without the trailing dots.
void RegisterCommandStrings() {
  for (const auto& entry : kCaptions) {
    std::string prompt(entry.second);
    while (!prompt.empty() && prompt.back() == '.') prompt.pop_back();
    // "导入地形数据..." is registered as "导入地形数据", a newline and the same text again; a caption without
    // dots is used as it stands.
    platform::ui::RegisterString(entry.first, (prompt + "\n" + prompt).c_str());
  }
}

struct Registration {
  Registration() { RegisterFieldlogResources(); }
};
// Its constructor registers everything during static initialisation. It must stay below kPalette
// and kCaptions, because objects of one source file are initialised in order of definition and the
// registration reads both.
const Registration g_registration;

}  // namespace

void RegisterFieldlogResources() {
  // Static, so the pictures are drawn once and the strip outlives this call.
  static const XpmStrip programBar = ProgramBarStrip();
  platform::ui::RegisterToolBar(IDR_PROGRAMBAR, {kButtonSize, kButtonSize, ProgramBarButtons(), programBar.Xpm()});
  RegisterMenus();
  RegisterCommandStrings();
}
