#pragma once
// Resources built in code: string tables, menus, toolbars, cursors and icons, registered by number as a
// resource script would define them. Libraries and programs register theirs once at start-up (a library in
// a registration function the program calls, or from a static initialiser); later registrations of the same
// number replace earlier ones. Texts are GBK.
//
//   platform::ui::RegisterStrings({{35772, "读取三维模型数据\n读取数据"}});
//   platform::ui::RegisterMenu(1007, {
//       MenuPopup("视图(&V)"),
//         MenuItem(32787, "取消"),
//         MenuSeparator(),
//         MenuPopup("投影方式"),
//           MenuItem(32775, "透视投影"),
//           MenuItem(32774, "正交投影"),
//         MenuEnd(),
//       MenuEnd()});
//   platform::ui::RegisterToolBar(1003, {18, 18, {32775, 32774, ID_SEPARATOR, 32776}, kViewBarXpm});

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

// --- Strings ------------------------------------------------------------------------------------------------

/// Registers string nID. A command's string is "status-bar prompt\ntooltip" as in MFC resources.
PLATFORM_UI_API void RegisterString(UINT nID, const char* text);
PLATFORM_UI_API void RegisterStrings(std::initializer_list<std::pair<UINT, const char*>> strings);
/// String nID, or an empty text when none is registered.
PLATFORM_UI_API CString LoadResourceString(UINT nID);
/// True when string nID is registered.
PLATFORM_UI_API bool HasResourceString(UINT nID);
/// Part `index` of string nID split at '\n' (0 = prompt, 1 = tooltip), or an empty text.
PLATFORM_UI_API CString LoadResourceStringPart(UINT nID, int index);

// --- Menus --------------------------------------------------------------------------------------------------

/// One line of a menu resource: an item, a separator, the start of a popup (its items follow, closed by
/// MenuEnd) or the end of a popup.
struct MenuTemplateItem {
  enum Kind { kItem, kSeparator, kPopup, kEnd };
  Kind kind;
  UINT id;       ///< command id of an item
  const char* text;
  UINT flags;    ///< initial MF_GRAYED / MF_CHECKED
};
inline MenuTemplateItem MenuItem(UINT id, const char* text, UINT flags = 0) {
  return {MenuTemplateItem::kItem, id, text, flags};
}
inline MenuTemplateItem MenuSeparator() { return {MenuTemplateItem::kSeparator, 0, nullptr, 0}; }
inline MenuTemplateItem MenuPopup(const char* text) { return {MenuTemplateItem::kPopup, 0, text, 0}; }
inline MenuTemplateItem MenuEnd() { return {MenuTemplateItem::kEnd, 0, nullptr, 0}; }

/// Registers menu resource nID. The top level lists the bar's popups (or items).
PLATFORM_UI_API void RegisterMenu(UINT nID, std::vector<MenuTemplateItem> items);
/// The template of menu nID, or null.
PLATFORM_UI_API const std::vector<MenuTemplateItem>* FindMenuTemplate(UINT nID);

// --- Toolbars -----------------------------------------------------------------------------------------------

/// A toolbar resource: button size, command ids in order (ID_SEPARATOR for a separator) and the button
/// images as one XPM picture holding the images side by side, cx pixels each, in the order of the buttons
/// (separators take no image). Without a picture, or when it has fewer images than buttons, the missing
/// buttons get a generated image (a coloured tile with the first character of the tooltip).
struct ToolBarTemplate {
  int cx = 16;
  int cy = 15;
  std::vector<UINT> ids;
  const char* const* xpm = nullptr;
};
PLATFORM_UI_API void RegisterToolBar(UINT nID, ToolBarTemplate toolbar);
PLATFORM_UI_API const ToolBarTemplate* FindToolBarTemplate(UINT nID);

// --- Cursors and icons --------------------------------------------------------------------------------------

/// Registers cursor nID from an XPM picture (the XPM's transparent colour "None" is transparent) with its
/// hot spot.
PLATFORM_UI_API void RegisterCursor(UINT nID, const char* const* xpm, int hotX, int hotY);
/// Registers icon nID from an XPM picture.
PLATFORM_UI_API void RegisterIcon(UINT nID, const char* const* xpm);

}  // namespace platform::ui

/// MFC's string loading: copies string nID into lpszBuf (at most nMaxBuf - 1 bytes, cut at a character
/// boundary). \return the number of bytes copied, 0 when the string is not registered.
PLATFORM_UI_API int AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf = 256);
