#pragma once
// Dialog templates in code, as a resource script writes them: the dialog's size in dialog units, style,
// caption and font, and its controls in creation (tab) order, each with class, id, text, rectangle in
// dialog units and style. A program registers its templates by resource id (RegisterDialog) and its dialog
// classes name the id (CDialog(IDD)), or hands a template to InitModalIndirect / CreateIndirect.
//
//   platform::ui::RegisterDialog(138, {"工程选择", 183, 150, {
//       platform::ui::DefPushButton("确定", IDOK, 20, 134, 50, 14),
//       platform::ui::PushButton("取消", IDCANCEL, 115, 134, 50, 14),
//       platform::ui::ListBox(1008, 1, 1, 179, 127, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)},
//     "宋体", 10});
//
// As in a resource script, every control is a visible child (WS_CHILD | WS_VISIBLE) unless NotVisible takes
// WS_VISIBLE away; the item helpers add the statement's default styles (a push button is a tab stop, an
// EDITTEXT has a border...). Ids of texts that no code addresses are IDC_STATIC.
//
// Dialog units follow the template's font as the toolkit draws it, measured as Win32 measures a dialog's font:
// the horizontal base is the average width of the 52 Latin letters (rounded: (extent / 26 + 1) / 2), the
// vertical base the font's cell height; a horizontal unit is a quarter of the first, a vertical unit an eighth
// of the second. So a template laid out for its font keeps its texts inside their controls whatever the
// installed fonts' proportions. Without the toolkit, the base is the nominal one of the font size (h = the
// em at 96 pixels per inch: (h + 1) / 2 by h).

#include <utility>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/gdi.h"
#include "platform/ui/platform_ui_export.h"

namespace platform::ui {

/// One control of a dialog template.
struct DialogItem {
  CString className;  ///< "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX", "SysListView32"... or a
                      ///< class registered with AfxRegisterWndClass
  int id = IDC_STATIC;
  CString text;
  int x = 0, y = 0, cx = 0, cy = 0;  ///< dialog units
  DWORD style = 0;                   ///< the whole window style (WS_CHILD is always added)
  DWORD exStyle = 0;
  std::vector<CString> initialItems;  ///< strings a combo or list box starts with (a resource's DLGINIT)
};

/// A dialog template.
struct DialogTemplate {
  CString caption;
  int cx = 0, cy = 0;  ///< client size in dialog units
  std::vector<DialogItem> items;
  CString fontFace = "宋体";
  int pointSize = 9;
  DWORD style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  DWORD exStyle = 0;
  int x = 0, y = 0;  ///< position in dialog units (relative to the owner's client area; DS_CENTER centres)
};

// --- Resource-script statements --------------------------------------------------------------------------------
PLATFORM_UI_API DialogItem Control(const char* text, int id, const char* className, DWORD style, int x, int y, int cx,
                                   int cy, DWORD exStyle = 0);
PLATFORM_UI_API DialogItem DefPushButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem PushButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem LText(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem CText(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem RText(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem EditText(int id, int x, int y, int cx, int cy, DWORD style = 0);
/// CHECKBOX of a resource script (a plain check box: the program sets its state) and the usual automatic one.
PLATFORM_UI_API DialogItem CheckBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem AutoCheckBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem RadioButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem AutoRadioButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
PLATFORM_UI_API DialogItem GroupBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style = 0);
/// A combo box; cy is the height of its dropped list. Without a type in style it is CBS_DROPDOWNLIST.
PLATFORM_UI_API DialogItem ComboBox(int id, int x, int y, int cx, int cy, DWORD style = 0,
                                    std::vector<CString> initialItems = {});
PLATFORM_UI_API DialogItem ListBox(int id, int x, int y, int cx, int cy, DWORD style = LBS_NOTIFY,
                                   std::vector<CString> initialItems = {});
PLATFORM_UI_API DialogItem ScrollBar(int id, int x, int y, int cx, int cy, DWORD style = SBS_HORZ);
/// A control without WS_VISIBLE ("NOT WS_VISIBLE") or with WS_DISABLED.
PLATFORM_UI_API DialogItem NotVisible(DialogItem item);
PLATFORM_UI_API DialogItem Disabled(DialogItem item);

// --- Registry and units ---------------------------------------------------------------------------------------------
/// Registers dialog resource nID (a later registration replaces an earlier one).
PLATFORM_UI_API void RegisterDialog(UINT nID, DialogTemplate dialogTemplate);
/// The template of dialog resource nID, or null.
PLATFORM_UI_API const DialogTemplate* FindDialogTemplate(UINT nID);

/// Every registered dialog resource, in increasing order.
PLATFORM_UI_API std::vector<UINT> RegisteredDialogIds();

/// The GDI record of a template's font (its point size at 96 pixels per inch): the dialog's font and the font
/// its dialog units are measured in.
PLATFORM_UI_API LOGFONT TemplateLogFont(const DialogTemplate& t);
/// Pixels per 4 horizontal and 8 vertical dialog units for the template's font.
PLATFORM_UI_API CSize DialogBaseUnits(const DialogTemplate& t);
/// The same for a "宋体" of pointSize points (the templates' usual font).
PLATFORM_UI_API CSize DialogBaseUnits(int pointSize);
/// A rectangle in the template's dialog units as pixels.
PLATFORM_UI_API CRect DialogUnitsToPixels(const RECT& units, const DialogTemplate& t);
/// The same in the units of a "宋体" of pointSize points.
PLATFORM_UI_API CRect DialogUnitsToPixels(const RECT& units, int pointSize);

}  // namespace platform::ui
