#pragma once
// Resource and command numbers of Fieldlog, and the registration of its resources: the frame's menu 130,
// the program toolbar 133, the embedded 3D frame's menu 138 and the status-bar strings of the commands.
// The library registers them when it is loaded; RegisterFieldlogResources does it again on demand (it
// only replaces the same numbers). Dialog 136 (the 3D window) is registered by its own class.

#include "fieldlog/fieldlog_export.h"
#include "platform/core/win_types.h"

/// Menu, toolbar and dialog resources.
enum : UINT {
  IDR_MAINFRAME = 130,     ///< the frame's menu (the document template's resource)
  IDR_PROGRAMBAR = 133,    ///< program toolbar (24 x 24 buttons)
  IDD_3D_WINDOW = 136,     ///< the 3D window dialog
  IDR_3D_FRAME = 138,      ///< menu of the frame embedded in a 3D window
};

/// Commands of menu 130 and toolbar 133.
enum : UINT {
  ID_IMPORT_SURVEY = 32771,      ///< "导入勘察工程..."
  ID_LAYOUT_PLAN = 32772,        ///< "布置土建平面图" (no handler)
  ID_IMPORT_PLAN_NET = 32773,    ///< "导入平面图网线..." (no handler)
  ID_IMPORT_TERRAIN = 32774,     ///< "导入地形数据..."
  ID_BUILD_3D_MODEL = 32775,     ///< "三维地质建模..."
  ID_LIQUEFACTION_MAP = 32778,   ///< "液化分区图..." (no handler)
  ID_QUERY_ZKZZT = 32779,        ///< "任意点柱状图"
  ID_VIEW_3D_BOREHOLES = 32780,  ///< "查看三维钻孔"
  ID_VIEW_3D_MODEL = 32781,      ///< "查看三维模型"
  ID_QUERY_POUMIAN = 32782,      ///< "任意剖面"
};

/// The program's title.
constexpr const char* kFieldlogTitle = "三维地质基础分析";

/// Registers Fieldlog's menus, toolbar and command strings.
FIELDLOG_API void RegisterFieldlogResources();
