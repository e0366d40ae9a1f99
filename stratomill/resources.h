#pragma once
// Resource and command numbers of the main program, and the registration of its resources (menus 151,
// 153, 165 and 173, toolbars 143, 145 and 146, the frame icons 153 and 165, the workspace tabs' bitmap 133
// and the command strings). The library registers them when it is loaded; RegisterStratomillResources does
// it again on demand (it only replaces the same numbers).

#include "platform/core/win_types.h"
#include "stratomill/stratomill_app_export.h"

/// Menu, toolbar and icon resources.
enum : UINT {
  IDR_MAINFRAME_ACCESS = 146,   ///< main toolbar in launch mode 1
  IDR_MAINFRAME = 143,          ///< main toolbar otherwise
  IDR_DISPLAYBAR = 145,         ///< display toolbar
  IDR_MENU_ACCESS = 151,        ///< standard edition, launch mode 1
  IDR_MENU_STANDARD = 153,      ///< standard edition, launch modes 0 and 2 (also a frame icon)
  IDR_MENU_CLIENT = 165,        ///< client edition (also a frame icon)
  IDR_MENU_PROJECT = 173,       ///< project edition
  IDB_WORKSPACE_TABS = 133,     ///< the workspace tabs' pictures (16 pixels wide, magenta transparent)
};

/// Commands of the main program's menus and toolbars.
enum : UINT {
  ID_FILE_READ_G3D = 35772,
  ID_EXPORT_MODEL = 35774,
  ID_CUT_VERTICAL = 35776,
  ID_CUT_HORIZONTAL = 35777,
  ID_SHOW_RULER = 35778,
  ID_CUT_ANYPLANE = 35779,
  ID_DIG_RECTHOLE = 35780,
  ID_DIG_ROUNDHOLE = 35781,
  ID_DIG_ANYHOLE = 35782,
  ID_IMPORT_SURVEY = 35783,
  ID_IMPORT_FAULT = 35784,
  ID_MODEL_OPTIONS = 35786,
  ID_BUILD_MODEL = 35787,
  ID_SHOW_ZUANKONG = 35788,
  ID_SHOW_TRANSPARENT = 35789,
  ID_IMPORT_3DS = 35790,
  ID_QUERY_VOLUMES = 35791,
  ID_EXPORT_SECTIONLINE = 35792,
  ID_LEVEL_SITE = 35793,
  ID_DIG_PIT = 35794,
  ID_FILE_SAVE_G3D = 35795,
  ID_SHOW_SHUIWEI = 35796,
  ID_TEXTURE_SETTINGS = 35797,
  ID_FIND_STRATA_OUTLINES = 35798,  ///< menu 132 (never loaded), reached by its number
  ID_CLIP_BY_TERRAIN = 35799,       ///< menu 132
  ID_MOVE_POINTS = 35800,           ///< menu 132
  ID_SHOW_LEGEND = 35803,
  ID_VIEW_WORKSPACE = 35808,
  ID_FAULT_PROCESSING = 35809,  ///< menu 132: no action
  ID_RULER_TEXT_LARGER = 35810,
  ID_RULER_TEXT_SMALLER = 35811,
  ID_SHOW_WATERCONTENT = 35813,
  ID_EXPORT_SECTION = 35814,
  ID_SECTION_EDIT_132 = 35817,  ///< menu 132: no action
  ID_ZK_IMPORT_SETUP = 35818,
  ID_IMPORT_TERRAIN = 35819,
  ID_IMPORT_SURFACEIMAGE = 35820,
  ID_EXPORT_IMAGE = 35821,
  ID_ZK_EDITOR = 35822,
  ID_LINKING_RULE = 35823,
  ID_AUTO_LINKING = 35824,
  ID_SECTION_EDITOR = 35825,
  ID_ZK_EDITOR_APPLY = 35832,
  ID_SECTION_EDITOR_APPLY = 35833,
  ID_PRESUMED_ZK = 35838,
  ID_VIEW_MAINBAR = 35842,
  ID_VIEW_VIEWBAR = 35843,
  ID_VIEW_ZOOMBAR = 35844,
  ID_VIEW_DISPLAYBAR = 35845,
  ID_FOUNDATIONS = 35850,
  ID_IMPORT_CLIENT_TERRAIN = 35851,
  ID_HELP_CHM = 35871,
  ID_DISPLAY_SCALES = 35873,
  ID_AUTO_PRESUMED_ZK = 35874,
  ID_SITE_BOX_SECTION = 35875,
  ID_PROJECT_STRATA_IMPORT = 35876,
  ID_CRUISE = 35878,
  ID_CROSS_SECTION_CHAINAGE = 35879,
  ID_IMPORT_STRUCTURES = 35880,
  ID_DISPLAY_RANGE = 35881,
  ID_COMPLETE_ZK = 35882,
  ID_EXPORT_MODEL_STRATA = 35883,
};

/// Commands of menu 132, which no edition loads: reached by their numbers. The borehole plan drawings and
/// the linking test.
enum : UINT {
  ID_LINK_TEST = 35785,        ///< "连层测试"
  ID_CONTOUR_MAP = 35815,      ///< "绘制等高线..."
  ID_LIQUEFACTION_MAP = 35816,  ///< "液化分区图..."
};

/// Registers the main program's menus, toolbars, icons and command strings.
STRATOMILL_API void RegisterStratomillResources();
