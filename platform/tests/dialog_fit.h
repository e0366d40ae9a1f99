#pragma once
// Whether the texts of registered dialog templates fit their controls: each static text, push button, check
// box, radio button and group box label is measured in the template's font as the toolkit draws it, with the
// room the toolkit's control takes beside its text (measured on real controls), against the control's
// rectangle in the template's dialog units. Shared by the suites of every program and library that has
// templates; needs the toolkit.

#include <dlfcn.h>
#include <wx/window.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wx_bridge.h"

namespace platformtest {

/// A template text that its control cuts.
struct ClippedText {
  UINT dialog = 0;
  CString text;
  int needed = 0;     // pixels the text and the control's own parts take
  int available = 0;  // pixels of the control
};

inline std::string Describe(const ClippedText& c) {
  return "dialog " + std::to_string(c.dialog) + " \"" + std::string(static_cast<const char*>(c.text)) + "\": " +
         std::to_string(c.needed) + " > " + std::to_string(c.available) + " px";
}

/// Room the toolkit's controls take beside their text, in pixels.
struct ControlRoom {
  int push = 0, check = 0, radio = 0;
};

/// The text as shown: single ampersands are mnemonic marks.
inline CString ShownText(const CString& text) {
  CString shown;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == '&' && i + 1 < text.GetLength()) ++i;
    shown += text[i];
  }
  return shown;
}

/// Width of one line in the font selected into dc, tabs expanded to stops of 8 average characters.
inline int LineWidth(CDC& dc, const CString& line, int averageChar) {
  const int stop = std::max(1, 8 * averageChar);
  int x = 0, start = 0;
  for (int i = 0; i <= line.GetLength(); ++i) {
    if (i < line.GetLength() && line[i] != '\t') continue;
    if (i > start) x += dc.GetTextExtent(line.Mid(start, i - start)).cx;
    if (i < line.GetLength()) x = (x / stop + 1) * stop;
    start = i + 1;
  }
  return x;
}

/// The room beside the text of real controls in the template's font, from the toolkit's natural sizes.
inline ControlRoom MeasureControlRoom(const platform::ui::DialogTemplate& font) {
  platform::ui::DialogTemplate t;
  t.fontFace = font.fontFace;
  t.pointSize = font.pointSize;
  t.caption = "measure";
  t.cx = 400, t.cy = 60;
  const char* kText = "国国国国国国国国国国国国国国国国";  // wider than the toolkit's smallest push button
  t.items = {platform::ui::PushButton(kText, 1, 0, 0, 390, 14),
             platform::ui::AutoCheckBox(kText, 2, 0, 20, 390, 10),
             platform::ui::AutoRadioButton(kText, 3, 0, 40, 390, 10)};
  CDialog dialog;
  ControlRoom room;
  if (!dialog.CreateIndirect(t)) return room;
  CClientDC dc(&dialog);
  CFont* old = dc.SelectObject(dialog.GetFont());
  const int text = dc.GetTextExtent(kText).cx;
  dc.SelectObject(old);
  // The toolkit's natural width of each control (its library reached at run time, as the layer does).
  using WidthFn = void (*)(void*, int*, int*);
  static auto preferred = reinterpret_cast<WidthFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
  auto extra = [&](int id) {
    int minimum = 0, natural = 0;
    if (preferred != nullptr) preferred(dialog.GetDlgItem(id)->GetPeer()->GetHandle(), &minimum, &natural);
    return std::max(0, natural - text);
  };
  room.push = extra(1);
  room.check = extra(2);
  room.radio = extra(3);
  dialog.DestroyWindow();
  return room;
}

/// The texts of the given registered templates that their controls cut.
inline std::vector<ClippedText> ClippedTemplateTexts(const std::vector<UINT>& ids) {
  std::vector<ClippedText> clipped;
  for (UINT id : ids) {
    const platform::ui::DialogTemplate* t = platform::ui::FindDialogTemplate(id);
    if (t == nullptr) continue;
    const ControlRoom room = MeasureControlRoom(*t);
    CFont font;
    LOGFONT lf = platform::ui::TemplateLogFont(*t);
    font.CreateFontIndirect(&lf);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    for (const platform::ui::DialogItem& item : t->items) {
      // A hidden control shows nothing to cut.
      if (item.text.IsEmpty() || item.className == nullptr || !(item.style & WS_VISIBLE)) continue;
      const CString cls(item.className);
      int extra = 0;
      bool wraps = false;
      if (cls.CompareNoCase("STATIC") == 0) {
        const DWORD kind = item.style & SS_TYPEMASK;
        if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP)
          continue;
        wraps = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT;
      } else if (cls.CompareNoCase("BUTTON") == 0) {
        switch (item.style & BS_TYPEMASK) {
          case BS_PUSHBUTTON: case BS_DEFPUSHBUTTON: extra = room.push; break;
          case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: extra = room.check; break;
          case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: extra = room.radio; break;
          case BS_GROUPBOX: extra = 2 * tm.tmAveCharWidth; break;  // the frame's corner and gap each side
          default: continue;
        }
        wraps = (item.style & BS_MULTILINE) != 0;
      } else {
        continue;
      }
      const CRect r = platform::ui::DialogUnitsToPixels(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), *t);
      const int available = r.Width() - extra;
      const int rows = wraps ? std::max(1, static_cast<int>(r.Height() / std::max<LONG>(1, tm.tmHeight))) : 1;
      // Explicit line breaks each take a row; a wrapping control breaks a long line into more.
      const CString shown = ShownText(item.text);
      int used = 0, widest = 0, start = 0;
      for (int i = 0; i <= shown.GetLength(); ++i) {
        if (i < shown.GetLength() && shown[i] != '\n') continue;
        CString line = shown.Mid(start, i - start);
        line.Remove('\r');
        const int w = LineWidth(dc, line, tm.tmAveCharWidth);
        widest = std::max(widest, w);
        used += wraps && available > 0 ? std::max(1, (w + available - 1) / available) : 1;
        start = i + 1;
      }
      const bool fits = used <= rows && (wraps || widest <= available);
      const bool tallEnough = r.Height() >= tm.tmHeight || (item.style & BS_TYPEMASK) == BS_GROUPBOX;
      if (!fits || !tallEnough)
        clipped.push_back(ClippedText{id, item.text, fits ? static_cast<int>(tm.tmHeight) : widest + extra,
                                      fits ? r.Height() : r.Width()});
    }
    dc.SelectObject(old);
  }
  return clipped;
}

}  // namespace platformtest
