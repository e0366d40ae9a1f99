/*
 * Builds the controls of dialog templates, keeps registered templates by resource id, and turns
 * dialog units into pixels. The statement helpers each add their default styles and go through
 * Item, which makes the control a visible child. RegisterDialog moves a finished template into one
 * process-wide map, from which FindDialogTemplate lends pointers. For sizes, TemplateLogFont turns
 * the template's font into a LOGFONT, DialogBaseUnits measures it, and ScaledUnits applies the
 * result to a rectangle. The map has no lock, so registration and lookup must not run
 * concurrently.
 */
#include "platform/ui/dialog_template.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/ui/gdi_state.h"

namespace platform::ui {
namespace {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;

// Built on first use, so a static initializer in another source file can register a dialog
// whatever the initialization order.
std::map<UINT, DialogTemplate>& Templates() {
  static std::map<UINT, DialogTemplate> templates;
  return templates;
}

DialogItem Item(const char* className, const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  DialogItem item;
  item.className = className;
  item.text = text ? text : "";
  item.id = id;
  item.x = x, item.y = y, item.cx = cx, item.cy = cy;
  // Styles are only ever added here, so a caller cannot drop WS_VISIBLE through its style
  // argument; NotVisible clears it afterwards.
  item.style = WS_CHILD | WS_VISIBLE | style;
  return item;
}

/// Rounded a * b / c, as Win32's MulDiv.
int MulDiv(int a, int b, int c) {
  // The 64-bit product cannot overflow. Half the divisor is added with the product's sign, so
  // halves round away from zero: 9 * 96 / 72 gives (864 + 36) / 72 = 12, and -3 * 6 / 4 gives -20
  // / 4 = -5. c must be positive.
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

}  // namespace

DialogItem Control(const char* text, int id, const char* className, DWORD style, int x, int y, int cx, int cy,
                   DWORD exStyle) {
  DialogItem item = Item(className, text, id, x, y, cx, cy, style);
  item.exStyle = exStyle;
  return item;
}

DialogItem DefPushButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("BUTTON", text, id, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP | style);
}

DialogItem PushButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("BUTTON", text, id, x, y, cx, cy, BS_PUSHBUTTON | WS_TABSTOP | style);
}

DialogItem LText(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("STATIC", text, id, x, y, cx, cy, SS_LEFT | WS_GROUP | style);
}

DialogItem CText(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("STATIC", text, id, x, y, cx, cy, SS_CENTER | WS_GROUP | style);
}

DialogItem RText(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("STATIC", text, id, x, y, cx, cy, SS_RIGHT | WS_GROUP | style);
}

DialogItem EditText(int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("EDIT", "", id, x, y, cx, cy, ES_LEFT | WS_BORDER | WS_TABSTOP | style);
}

DialogItem CheckBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("BUTTON", text, id, x, y, cx, cy, BS_CHECKBOX | WS_TABSTOP | style);
}

DialogItem AutoCheckBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("BUTTON", text, id, x, y, cx, cy, BS_AUTOCHECKBOX | WS_TABSTOP | style);
}

// Unlike the push button and check box helpers, the radio helpers add no WS_TABSTOP; a template
// passes it, and WS_GROUP, in style where wanted.
DialogItem RadioButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("BUTTON", text, id, x, y, cx, cy, BS_RADIOBUTTON | style);
}

DialogItem AutoRadioButton(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("BUTTON", text, id, x, y, cx, cy, BS_AUTORADIOBUTTON | style);
}

DialogItem GroupBox(const char* text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("BUTTON", text, id, x, y, cx, cy, BS_GROUPBOX | style);
}

DialogItem ComboBox(int id, int x, int y, int cx, int cy, DWORD style, std::vector<CString> initialItems) {
  // The low two bits hold the combo box type, so CBS_SORT alone becomes a sorted drop-down list
  // while CBS_DROPDOWN stays as given.
  if ((style & 0x3) == 0) style |= CBS_DROPDOWNLIST;
  DialogItem item = Item("COMBOBOX", "", id, x, y, cx, cy, WS_TABSTOP | style);
  item.initialItems = std::move(initialItems);
  return item;
}

// LBS_NOTIFY is only the default argument, so a caller that passes its own style must repeat it to
// keep notifications.
DialogItem ListBox(int id, int x, int y, int cx, int cy, DWORD style, std::vector<CString> initialItems) {
  DialogItem item = Item("LISTBOX", "", id, x, y, cx, cy, WS_BORDER | WS_TABSTOP | style);
  item.initialItems = std::move(initialItems);
  return item;
}

DialogItem ScrollBar(int id, int x, int y, int cx, int cy, DWORD style) {
  return Item("SCROLLBAR", "", id, x, y, cx, cy, style);
}

DialogItem NotVisible(DialogItem item) {
  item.style &= ~WS_VISIBLE;
  return item;
}

DialogItem Disabled(DialogItem item) {
  item.style |= WS_DISABLED;
  return item;
}

// Registering an id again assigns into the same map entry: a pointer from FindDialogTemplate stays
// valid but then shows the new template.
void RegisterDialog(UINT nID, DialogTemplate dialogTemplate) { Templates()[nID] = std::move(dialogTemplate); }

const DialogTemplate* FindDialogTemplate(UINT nID) {
  auto it = Templates().find(nID);
  return it == Templates().end() ? nullptr : &it->second;
}

std::vector<UINT> RegisteredDialogIds() {
  std::vector<UINT> ids;
  for (const auto& [id, t] : Templates()) ids.push_back(id);
  return ids;
}

LOGFONT TemplateLogFont(const DialogTemplate& t) {
  LOGFONT lf{};
  // A negative lfHeight asks for the em height rather than the cell height; 9 points give -12. A
  // size of zero or less counts as 9 points.
  lf.lfHeight = -static_cast<LONG>(MulDiv(t.pointSize > 0 ? t.pointSize : 9, kScreenDpi, kPointsPerInch));
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Longer face names are cut to LF_FACESIZE - 1 bytes; the zeroed record supplies the terminator.
  const size_t n = std::min<size_t>(static_cast<size_t>(t.fontFace.GetLength()), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, static_cast<const char*>(t.fontFace), n);
  return lf;
}

CSize DialogBaseUnits(const DialogTemplate& t) {
  const LOGFONT lf = TemplateLogFont(t);
  const detail::FontMetrics m = detail::MetricsOf(lf);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const CSize letters = detail::TextExtent(lf, kLetters, 52);
  if (m.height <= 0 || letters.cx <= 0) {  // no toolkit: the nominal base of the size
    const int h = -lf.lfHeight;
    // For 9 points h is 12, so the base is 6 by 12.
    return CSize((h + 1) / 2, h);
  }
  // An extent of 312 pixels gives 312 / 26 = 12, then (12 + 1) / 2 = 6.
  return CSize((letters.cx / 26 + 1) / 2, m.height);
}

CSize DialogBaseUnits(int pointSize) {
  DialogTemplate t;
  t.pointSize = pointSize;
  return DialogBaseUnits(t);
}

namespace {

// Edges are scaled, not widths, so controls that touch in units also touch in pixels, though equal
// widths may differ by a pixel: with base 6, units 0, 1 and 2 fall on pixels 0, 2 and 3.
CRect ScaledUnits(const RECT& units, CSize base) {
  return CRect(MulDiv(units.left, base.cx, 4), MulDiv(units.top, base.cy, 8), MulDiv(units.right, base.cx, 4),
               MulDiv(units.bottom, base.cy, 8));
}

}  // namespace

CRect DialogUnitsToPixels(const RECT& units, const DialogTemplate& t) { return ScaledUnits(units, DialogBaseUnits(t)); }

CRect DialogUnitsToPixels(const RECT& units, int pointSize) { return ScaledUnits(units, DialogBaseUnits(pointSize)); }

}  // namespace platform::ui
