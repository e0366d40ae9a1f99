// The main program's resources: the four menus, the main and display toolbars with their button pictures
// (drawn here at start-up into XPM pictures), the two frame icons and the command strings ("prompt\ntooltip").

#include "stratomill/resources.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/pixel_picture.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_types.h"
#include "stratomill/borehole_editor_bar.h"
#include "stratomill/foundation_apply_dialog.h"
#include "stratomill/foundation_model_dialog.h"
#include "stratomill/model_option_dialogs.h"
#include "stratomill/presumed_boreholes_dialog.h"
#include "stratomill/section_editor_bar.h"
#include "stratomill/view_cursors.h"
#include "stratomill/workspace_panels.h"

namespace {

using platform::ui::MenuEnd;
using platform::ui::MenuItem;
using platform::ui::MenuPopup;
using platform::ui::MenuSeparator;
using platform::ui::MenuTemplateItem;

// ---- Pictures ------------------------------------------------------------------------------------------------

using platform::ui::PixelPicture;
using platform::ui::XpmStrip;

/// The palette every picture uses.
const std::vector<std::string> kPalette = {"  c None",    "k c #202020", "b c #1E5AC8", "r c #C82828",
                                           "g c #28A03C", "y c #D8B040", "o c #B07030", "c c #60B8E0",
                                           "w c #FFFFFF", "s c #909090", "m c #FF00FF"};

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

/// A tick mark in the lower-right corner (the "apply" buttons).
void Tick(PixelPicture& p, char c) {
  const int w = p.Width(), h = p.Height();
  p.Line(w - 7, h - 4, w - 5, h - 2, c);
  p.Line(w - 5, h - 2, w - 1, h - 7, c);
}

/// A borehole column: a narrow bar of coloured layers.
void Column(PixelPicture& p, int x, int top, int bottom) {
  const char layers[] = {'y', 'o', 'g', 'b'};
  const int step = std::max(1, (bottom - top) / 4);
  for (int i = 0; i < 4; ++i) p.Fill(x, top + i * step, x + 2, std::min(bottom, top + (i + 1) * step), layers[i]);
  p.Box(x - 1, top - 1, x + 3, bottom, 'k');
}

/// Three strata bands with wavy boundaries: a section.
void Section(PixelPicture& p) {
  for (int x = 1; x < 15; ++x) {
    const int a = 4 + (x % 5 < 3 ? 0 : 1);
    const int b = 8 + (x % 6 < 3 ? 1 : 0);
    p.Line(x, 2, x, a, 'y');
    p.Line(x, a + 1, x, b, 'o');
    p.Line(x, b + 1, x, 12, 'g');
  }
  p.Box(0, 1, 15, 13, 'k');
}

PixelPicture ButtonPicture(UINT id) {
  PixelPicture p(kButtonWidth, kButtonHeight);
  switch (id) {
    case ID_FILE_READ_G3D:  // an opening folder
      p.Fill(1, 5, 12, 13, 'y');
      p.Box(1, 5, 12, 13, 'k');
      p.Line(1, 5, 3, 3, 'k'), p.Line(3, 3, 6, 3, 'k'), p.Line(6, 3, 7, 5, 'k');
      p.Line(4, 8, 15, 8, 'k'), p.Line(15, 8, 12, 13, 'k');
      break;
    case ID_FILE_SAVE_G3D:  // a disk
      p.Fill(1, 1, 14, 13, 'b');
      p.Fill(4, 1, 11, 5, 'w');
      p.Fill(3, 8, 12, 13, 's');
      p.Box(1, 1, 14, 13, 'k');
      break;
    case ID_IMPORT_SURVEY:  // a database with an arrow into it
      p.Fill(6, 4, 14, 12, 'c');
      p.Circle(10, 4, 4, 'k'), p.Line(6, 4, 6, 12, 'k'), p.Line(14, 4, 14, 12, 'k'), p.Line(6, 12, 14, 12, 'k');
      p.Line(0, 8, 5, 8, 'r'), p.Line(3, 6, 5, 8, 'r'), p.Line(3, 10, 5, 8, 'r');
      break;
    case ID_FILE_PRINT_PREVIEW:  // a page under a lens
      p.Fill(1, 1, 10, 13, 'w'), p.Box(1, 1, 10, 13, 'k');
      p.Circle(10, 8, 3, 'b'), p.Line(12, 10, 15, 13, 'k');
      break;
    case ID_FILE_PRINT:  // a printer
      p.Fill(4, 1, 11, 5, 'w'), p.Box(4, 1, 11, 5, 'k');
      p.Fill(1, 6, 14, 11, 's'), p.Box(1, 6, 14, 11, 'k');
      p.Fill(4, 10, 11, 14, 'w'), p.Box(4, 10, 11, 14, 'k');
      break;
    case ID_ZK_EDITOR: Column(p, 6, 2, 13); break;
    case ID_ZK_EDITOR_APPLY: Column(p, 3, 2, 13), Tick(p, 'g'); break;
    case ID_SECTION_EDITOR: Section(p); break;
    case ID_SECTION_EDITOR_APPLY: Section(p), p.Fill(8, 7, 15, 14, ' '), Tick(p, 'g'); break;
    case ID_SHOW_RULER:  // a ruler
      p.Fill(0, 5, 15, 10, 'y'), p.Box(0, 5, 15, 10, 'k');
      for (int x = 2; x < 15; x += 3) p.Line(x, 5, x, x % 2 == 0 ? 8 : 7, 'k');
      break;
    case ID_RULER_TEXT_LARGER:  // a letter over a ruler
      p.Line(2, 9, 5, 1, 'k'), p.Line(5, 1, 8, 9, 'k'), p.Line(3, 6, 7, 6, 'k');
      p.Fill(0, 11, 15, 14, 'y'), p.Box(0, 11, 15, 14, 'k');
      break;
    case ID_SHOW_ZUANKONG: Column(p, 1, 3, 13), Column(p, 6, 1, 11), Column(p, 11, 4, 14); break;
    case ID_SHOW_LEGEND:  // colour boxes with text lines
      p.Fill(1, 1, 5, 4, 'y'), p.Fill(1, 6, 5, 9, 'o'), p.Fill(1, 11, 5, 14, 'g');
      p.Line(7, 3, 14, 3, 'k'), p.Line(7, 8, 14, 8, 'k'), p.Line(7, 13, 14, 13, 'k');
      break;
    case ID_SHOW_SHUIWEI:  // waves
      for (int row : {4, 8, 12})
        for (int x = 0; x < 16; ++x) p.Dot(x, row + ((x / 2) % 2 == 0 ? 0 : 1), 'b');
      break;
    case ID_TEXTURE_SETTINGS:  // a hatched block
      p.Box(1, 1, 14, 13, 'k');
      for (int d = 2; d < 26; d += 3) p.Line(std::max(2, d - 11), std::min(12, d), std::min(13, d), std::max(2, d - 10), 'o');
      break;
    default: p.Box(2, 2, 13, 12, 's'); break;
  }
  return p;
}

const std::vector<UINT>& MainBarButtons() {
  static const std::vector<UINT> ids = {ID_FILE_READ_G3D,     ID_FILE_SAVE_G3D,   ID_SEPARATOR,
                                        ID_IMPORT_SURVEY,     ID_SEPARATOR,       ID_FILE_PRINT_PREVIEW,
                                        ID_FILE_PRINT,        ID_SEPARATOR,       ID_ZK_EDITOR,
                                        ID_ZK_EDITOR_APPLY,   ID_SEPARATOR,       ID_SECTION_EDITOR,
                                        ID_SECTION_EDITOR_APPLY};
  return ids;
}

const std::vector<UINT>& DisplayBarButtons() {
  static const std::vector<UINT> ids = {ID_SHOW_RULER, ID_RULER_TEXT_LARGER, ID_SEPARATOR,       ID_SHOW_ZUANKONG,
                                        ID_SHOW_LEGEND, ID_SHOW_SHUIWEI,     ID_TEXTURE_SETTINGS};
  return ids;
}

XpmStrip ToolBarStrip(const std::vector<UINT>& ids) {
  std::vector<PixelPicture> pictures;
  for (UINT id : ids)
    if (id != ID_SEPARATOR) pictures.push_back(ButtonPicture(id));
  return XpmStrip(kPalette, pictures);
}

/// The frame icon: a block of strata seen from the front; the client edition's carries a foundation.
XpmStrip FrameIcon(bool withFoundation) {
  PixelPicture p(32, 32);
  const char bands[] = {'g', 'y', 'o', 'b'};
  for (int x = 2; x < 30; ++x) {
    int y = 8;
    for (int band = 0; band < 4; ++band) {
      const int next = 8 + (band + 1) * 5 + ((x + band * 3) % 9 < 4 ? 0 : 1) + (band == 3 ? 2 : 0);
      p.Line(x, y, x, std::min(29, next), bands[band]);
      y = next + 1;
    }
  }
  p.Box(1, 7, 30, 30, 'k');
  p.Line(1, 7, 7, 2, 'k'), p.Line(30, 7, 31, 6, 'k'), p.Line(7, 2, 31, 2, 'k');
  if (withFoundation) {
    p.Fill(10, 1, 21, 9, 's'), p.Box(10, 1, 21, 9, 'k');
    p.Fill(13, 10, 18, 16, 's'), p.Box(13, 10, 18, 16, 'k');
  }
  return XpmStrip(kPalette, {p});
}

/// The workspace tabs' pictures, 16 x 16 each on magenta (the transparent colour): 0 a model block, 1 a
/// section, 2 borehole columns, 3 a terrain surface.
XpmStrip WorkspaceTabPictures() {
  std::vector<PixelPicture> pictures;
  for (int i = 0; i < 4; ++i) {
    PixelPicture p(16, 16);
    p.Fill(0, 0, 15, 15, 'm');
    switch (i) {
      case 0:  // a block of strata
        p.Fill(1, 5, 11, 8, 'y'), p.Fill(1, 9, 11, 11, 'o'), p.Fill(1, 12, 11, 14, 'g');
        p.Box(1, 5, 11, 14, 'k'), p.Line(1, 5, 5, 1, 'k'), p.Line(5, 1, 15, 1, 'k'), p.Line(11, 5, 15, 1, 'k');
        p.Line(15, 1, 15, 10, 'k'), p.Line(15, 10, 11, 14, 'k');
        break;
      case 1: Section(p); break;
      case 2: Column(p, 2, 3, 14), Column(p, 7, 1, 12), Column(p, 12, 4, 15); break;
      default:  // a wavy ground surface over a grid
        for (int x = 0; x < 16; ++x) p.Line(x, 5 + ((x / 3) % 2 == 0 ? 0 : 2), x, 14, 'g');
        for (int x = 1; x < 16; x += 4) p.Line(x, 8, x, 14, 'k');
        p.Line(0, 14, 15, 14, 'k');
        break;
    }
    pictures.push_back(p);
  }
  return XpmStrip(kPalette, pictures);
}

// ---- Menus ---------------------------------------------------------------------------------------------------

/// Captions of the commands, as every menu shows them unless a menu gives its own.
const std::pair<UINT, const char*> kCaptions[] = {
    {ID_FILE_READ_G3D, "读取三维模型数据..."},
    {ID_FILE_SAVE_G3D, "保存三维模型数据..."},
    {ID_IMPORT_SURVEY, "导入勘察数据..."},
    {ID_IMPORT_TERRAIN, "导入地形数据..."},
    {ID_IMPORT_CLIENT_TERRAIN, "导入甲方院地形图..."},
    {ID_IMPORT_SURFACEIMAGE, "导入地表影像图..."},
    {ID_IMPORT_FAULT, "读入断层..."},
    {ID_EXPORT_MODEL, "输出模型..."},
    {ID_EXPORT_MODEL_STRATA, "分层输出模型..."},
    {ID_EXPORT_IMAGE, "输出图像..."},
    {ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "打印预览(&V)"},
    {ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
    {ID_PRESUMED_ZK, "布置推定钻孔..."},
    {ID_AUTO_PRESUMED_ZK, "自动布置推定钻孔..."},
    {ID_ZK_EDITOR, "钻孔编辑"},
    {ID_ZK_EDITOR_APPLY, "钻孔编辑应用"},
    {ID_COMPLETE_ZK, "钻孔自动补齐"},
    {ID_LINKING_RULE, "自动连层规则..."},
    {ID_AUTO_LINKING, "自动生成剖面"},
    {ID_SECTION_EDITOR, "编辑剖面"},
    {ID_SECTION_EDITOR_APPLY, "剖面编辑应用"},
    {ID_MODEL_OPTIONS, "建模选项..."},
    {ID_BUILD_MODEL, "生成模型"},
    {ID_CUT_VERTICAL, "竖向剖切"},
    {ID_CUT_HORIZONTAL, "平切"},
    {ID_CUT_ANYPLANE, "任意平面剖切"},
    {ID_DIG_RECTHOLE, "挖竖向方洞"},
    {ID_DIG_ROUNDHOLE, "挖竖向圆洞"},
    {ID_DIG_ANYHOLE, "任意开洞"},
    {ID_LEVEL_SITE, "场地平整..."},
    {ID_DIG_PIT, "基坑开挖..."},
    {ID_IMPORT_3DS, "外部实体导入..."},
    {ID_QUERY_VOLUMES, "查询模型土方量..."},
    {ID_EXPORT_SECTIONLINE, "导出任意剖线到Kelvo勘察..."},
    {ID_FOUNDATIONS, "基础应用..."},
    {ID_EXPORT_SECTION, "输出剖面..."},
    {ID_SHOW_RULER, "显示标尺"},
    {ID_SHOW_LEGEND, "显示图例"},
    {ID_SHOW_ZUANKONG, "显示钻孔"},
    {ID_SHOW_SHUIWEI, "显示水位"},
    {ID_SHOW_WATERCONTENT, "查看含水量分布"},
    {ID_SHOW_TRANSPARENT, "透明显示"},
    {ID_RULER_TEXT_LARGER, "标尺文字设置"},
    {ID_RULER_TEXT_SMALLER, "标尺文字缩小"},
    {ID_TEXTURE_SETTINGS, "纹理设置..."},
    {ID_DISPLAY_SCALES, "缩放设置..."},
    {ID_CRUISE, "漫游..."},
    {ID_VIEW_WORKSPACE, "工作空间"},
    {ID_VIEW_MAINBAR, "文件工具栏"},
    {ID_VIEW_VIEWBAR, "视图工具栏"},
    {ID_VIEW_ZOOMBAR, "缩放工具栏"},
    {ID_VIEW_DISPLAYBAR, "显示工具栏"},
    {ID_HELP_CHM, "帮助..."},
    {ID_PROJECT_STRATA_IMPORT, "导入DXF地层"},
    {ID_CROSS_SECTION_CHAINAGE, "按里程切横断面"},
    {ID_IMPORT_STRUCTURES, "导入构筑物..."},
    {ID_DISPLAY_RANGE, "设置显示范围..."},
    {ID_APP_ABOUT, "关于 Stratomill(&A)..."},
};

const char* Caption(UINT id) {
  for (const auto& entry : kCaptions)
    if (entry.first == id) return entry.second;
  return "";
}

/// A menu written as popups of command ids; 0 is a separator. `own` gives captions that differ from the
/// common ones.
struct PopupItems {
  const char* title;
  std::vector<UINT> ids;
};

std::vector<MenuTemplateItem> BuildMenu(const std::vector<PopupItems>& popups,
                                        const std::vector<std::pair<UINT, const char*>>& own) {
  std::vector<MenuTemplateItem> items;
  for (const PopupItems& popup : popups) {
    items.push_back(MenuPopup(popup.title));
    for (UINT id : popup.ids) {
      if (id == 0) {
        items.push_back(MenuSeparator());
        continue;
      }
      const char* text = Caption(id);
      for (const auto& entry : own)
        if (entry.first == id) text = entry.second;
      items.push_back(MenuItem(id, text));
    }
    items.push_back(MenuEnd());
  }
  return items;
}

const std::vector<UINT>& ToolBarMenu() {
  static const std::vector<UINT> ids = {ID_VIEW_WORKSPACE, ID_VIEW_MAINBAR, ID_VIEW_VIEWBAR, ID_VIEW_ZOOMBAR,
                                        ID_VIEW_DISPLAYBAR};
  return ids;
}

void RegisterMenus() {
  const std::vector<UINT> build = {ID_MODEL_OPTIONS, ID_BUILD_MODEL};
  // Standard edition without an Access data source.
  platform::ui::RegisterMenu(
      IDR_MENU_STANDARD,
      BuildMenu({{"文件(&F)",
                  {ID_FILE_READ_G3D, ID_FILE_SAVE_G3D, 0, ID_IMPORT_SURVEY, ID_IMPORT_TERRAIN, ID_IMPORT_SURFACEIMAGE, 0,
                   ID_EXPORT_MODEL, ID_EXPORT_MODEL_STRATA, ID_EXPORT_IMAGE, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                   ID_FILE_PRINT_SETUP}},
                 {"连层(&L)",
                  {ID_PRESUMED_ZK, ID_AUTO_PRESUMED_ZK, ID_ZK_EDITOR, ID_ZK_EDITOR_APPLY, ID_COMPLETE_ZK, 0,
                   ID_LINKING_RULE, ID_AUTO_LINKING, ID_SECTION_EDITOR, ID_SECTION_EDITOR_APPLY}},
                 {"建模(&M)", build},
                 {"应用(&P)",
                  {ID_CUT_VERTICAL, ID_CUT_HORIZONTAL, ID_CUT_ANYPLANE, ID_DIG_RECTHOLE, ID_DIG_ROUNDHOLE, ID_DIG_ANYHOLE, 0,
                   ID_LEVEL_SITE, ID_DIG_PIT, 0, ID_IMPORT_3DS, ID_QUERY_VOLUMES, ID_EXPORT_SECTIONLINE,
                   ID_EXPORT_SECTION}},
                 {"设置(&T)",
                  {ID_SHOW_RULER, ID_SHOW_LEGEND, ID_SHOW_ZUANKONG, ID_SHOW_SHUIWEI, ID_SHOW_WATERCONTENT,
                   ID_SHOW_TRANSPARENT, ID_RULER_TEXT_LARGER, ID_TEXTURE_SETTINGS, ID_DISPLAY_SCALES}},
                 {"工具栏(&B)", ToolBarMenu()},
                 {"帮助(&H)", {ID_HELP_CHM}}},
                {{ID_SECTION_EDITOR, "剖面编辑"}}));
  // Standard edition on an Access survey database.
  platform::ui::RegisterMenu(
      IDR_MENU_ACCESS,
      BuildMenu({{"文件(&F)",
                  {ID_FILE_READ_G3D, ID_FILE_SAVE_G3D, 0, ID_IMPORT_TERRAIN, ID_IMPORT_SURFACEIMAGE, 0, ID_EXPORT_MODEL,
                   ID_EXPORT_IMAGE, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}},
                 {"连层(&L)",
                  {ID_PRESUMED_ZK, ID_ZK_EDITOR, ID_ZK_EDITOR_APPLY, 0, ID_LINKING_RULE, ID_AUTO_LINKING,
                   ID_SECTION_EDITOR, ID_SECTION_EDITOR_APPLY}},
                 {"建模(&M)", build},
                 {"应用(&P)",
                  {ID_CUT_VERTICAL, ID_CUT_HORIZONTAL, ID_CUT_ANYPLANE, ID_DIG_RECTHOLE, ID_DIG_ROUNDHOLE, ID_DIG_ANYHOLE, 0,
                   ID_LEVEL_SITE, ID_EXPORT_SECTION}},
                 {"设置(&T)",
                  {ID_SHOW_RULER, ID_SHOW_LEGEND, ID_SHOW_ZUANKONG, ID_SHOW_SHUIWEI, ID_SHOW_WATERCONTENT,
                   ID_SHOW_TRANSPARENT, ID_RULER_TEXT_LARGER, ID_TEXTURE_SETTINGS, ID_DISPLAY_SCALES}},
                 {"工具栏(&B)", ToolBarMenu()},
                 {"帮助(&H)", {ID_HELP_CHM}}},
                {}));
  // Client edition.
  platform::ui::RegisterMenu(
      IDR_MENU_CLIENT,
      BuildMenu({{"文件(&F)",
                  {ID_FILE_READ_G3D, ID_FILE_SAVE_G3D, 0, ID_IMPORT_SURVEY, ID_IMPORT_CLIENT_TERRAIN, ID_IMPORT_TERRAIN,
                   ID_IMPORT_SURFACEIMAGE, 0, ID_EXPORT_MODEL, ID_EXPORT_IMAGE, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                   ID_FILE_PRINT_SETUP}},
                 {"连层(&L)",
                  {ID_PRESUMED_ZK, ID_ZK_EDITOR, ID_ZK_EDITOR_APPLY, 0, ID_LINKING_RULE, ID_AUTO_LINKING,
                   ID_SECTION_EDITOR, ID_SECTION_EDITOR_APPLY}},
                 {"建模(&M)", build},
                 {"应用(&P)", {ID_CUT_VERTICAL, ID_LEVEL_SITE, ID_FOUNDATIONS, ID_EXPORT_SECTION}},
                 {"设置(&T)",
                  {ID_SHOW_RULER, ID_SHOW_LEGEND, ID_SHOW_ZUANKONG, ID_SHOW_SHUIWEI, ID_SHOW_WATERCONTENT,
                   ID_SHOW_TRANSPARENT, ID_RULER_TEXT_LARGER, ID_RULER_TEXT_SMALLER, ID_TEXTURE_SETTINGS}},
                 {"工具栏(&B)", ToolBarMenu()},
                 {"帮助(&H)", {ID_APP_ABOUT}}},
                {{ID_SECTION_EDITOR, "剖面编辑"}, {ID_RULER_TEXT_LARGER, "标尺文字增大"}}));
  // Project edition.
  platform::ui::RegisterMenu(
      IDR_MENU_PROJECT,
      BuildMenu({{"文件(&F)",
                  {ID_EXPORT_MODEL, ID_EXPORT_IMAGE, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                   ID_PROJECT_STRATA_IMPORT}},
                 {"应用(&P)",
                  {ID_IMPORT_3DS, ID_CUT_VERTICAL, ID_CROSS_SECTION_CHAINAGE, ID_DIG_RECTHOLE, ID_DIG_ROUNDHOLE, ID_CRUISE,
                   ID_IMPORT_STRUCTURES, ID_DISPLAY_RANGE}},
                 {"设置(&T)",
                  {ID_SHOW_RULER, ID_SHOW_LEGEND, ID_SHOW_TRANSPARENT, ID_RULER_TEXT_LARGER, ID_RULER_TEXT_SMALLER,
                   ID_TEXTURE_SETTINGS}}},
                {{ID_IMPORT_3DS, "导入开挖实体..."}, {ID_RULER_TEXT_LARGER, "标尺文字增大"}}));
}

// ---- Strings -------------------------------------------------------------------------------------------------

/// Tooltips of the toolbar buttons; every other command's tooltip is its caption.
const std::pair<UINT, const char*> kTooltips[] = {
    {ID_FILE_READ_G3D, "读取数据"},       {ID_FILE_SAVE_G3D, "保存数据"},     {ID_IMPORT_SURVEY, "导入勘察数据"},
    {ID_FILE_PRINT_PREVIEW, "打印预览"},  {ID_FILE_PRINT, "打印"},            {ID_ZK_EDITOR, "钻孔编辑"},
    {ID_ZK_EDITOR_APPLY, "钻孔编辑应用"}, {ID_SECTION_EDITOR, "编辑剖面"},    {ID_SECTION_EDITOR_APPLY, "剖面编辑应用"},
    {ID_SHOW_RULER, "显示标尺"},          {ID_RULER_TEXT_LARGER, "标尺字高设置"}, {ID_SHOW_ZUANKONG, "显示钻孔"},
    {ID_SHOW_LEGEND, "显示图例"},         {ID_SHOW_SHUIWEI, "显示水位"},      {ID_TEXTURE_SETTINGS, "纹理设置..."},
};

/// A caption without its mnemonic, accelerator text and trailing dots: the prompt of the command.
std::string PlainCaption(const char* caption) {
  std::string text(caption);
  const size_t tab = text.find('\t');
  if (tab != std::string::npos) text.erase(tab);
  const size_t mnemonic = text.find("(&");
  if (mnemonic != std::string::npos && mnemonic + 3 < text.size() + 1) {
    const size_t close = text.find(')', mnemonic);
    if (close != std::string::npos) text.erase(mnemonic, close - mnemonic + 1);
  }
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

void RegisterCommandStrings() {
  for (const auto& entry : kCaptions) {
    const std::string prompt = PlainCaption(entry.second);
    std::string tooltip = prompt;
    for (const auto& tip : kTooltips)
      if (tip.first == entry.first) tooltip = tip.second;
    platform::ui::RegisterString(entry.first, (prompt + "\n" + tooltip).c_str());
  }
}

/// The library registers its resources when it is loaded.
struct Registration {
  Registration() { RegisterStratomillResources(); }
};
const Registration g_registration;

}  // namespace

void RegisterStratomillResources() {
  static const XpmStrip mainBar = ToolBarStrip(MainBarButtons());
  static const XpmStrip displayBar = ToolBarStrip(DisplayBarButtons());
  static const XpmStrip standardIcon = FrameIcon(false);
  static const XpmStrip clientIcon = FrameIcon(true);
  platform::ui::RegisterToolBar(IDR_MAINFRAME, {kButtonWidth, kButtonHeight, MainBarButtons(), mainBar.Xpm()});
  platform::ui::RegisterToolBar(IDR_MAINFRAME_ACCESS, {kButtonWidth, kButtonHeight, MainBarButtons(), mainBar.Xpm()});
  platform::ui::RegisterToolBar(IDR_DISPLAYBAR, {kButtonWidth, kButtonHeight, DisplayBarButtons(), displayBar.Xpm()});
  platform::ui::RegisterIcon(IDR_MENU_STANDARD, standardIcon.Xpm());
  platform::ui::RegisterIcon(IDR_MENU_CLIENT, clientIcon.Xpm());
  static const XpmStrip workspaceTabs = WorkspaceTabPictures();
  platform::ui::RegisterBitmap(IDB_WORKSPACE_TABS, workspaceTabs.Xpm());
  RegisterMenus();
  RegisterCommandStrings();
  RegisterWorkspacePanelResources();
  RegisterSectionEditorResources();
  RegisterBoreholeEditorResources();
  RegisterModelOptionResources();
  RegisterFoundationModelResources();
  RegisterFoundationApplyResources();
  RegisterPresumedBoreholeResources();
  RegisterViewCursors();
}
