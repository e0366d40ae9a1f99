/*
 * Builds a modal input form at run time from a list of rows bound to the caller's variables. The
 * Add functions append cells, DoInput lays them out as a dialog template, and CEasyInputDlg fills
 * the controls and, on OK, checks the editable rows before storing their values. Row i is tied to
 * its control by the id kFirstCtrlID + i, so the template and the dialog must number rows alike.
 * The dialog borrows the cells, and the cells borrow the caller's variables, so those variables
 * must stay alive until DoInput returns.
 */
#include "widgetry/easy_input.h"
#include "widgetry/number_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/gdi.h"

namespace ui = platform::ui;

// ---- CETCell ----------------------------------------------------------------------------------------------

CETCell* CETCell::SetLimit(double minValue, double maxValue) {
  // Both bounds are allowed values and may come in either order: SetLimit(10, 0) accepts 0 to 10.
  // OnOK applies them to integer and floating-point rows only.
  m_bLimit = 1;
  m_dMin = std::min(minValue, maxValue);
  m_dMax = std::max(minValue, maxValue);
  return this;
}

CETCell* CETCell::AddReact(int type, int p1, int p2, int p3) {
  m_aReact.Add(CETReact(type, p1, p2, p3));
  return this;
}

CETCell* CETCell::SetTip(const char* tip, UINT bmp) {
  // An empty tip makes DoInput reserve no tip line, and a bitmap id of 0 no picture.
  m_strTip = tip != nullptr ? tip : "";
  m_nTipBmp = bmp;
  return this;
}

// Gives an empty string when no variable is bound or a choice index is out of range. OnOK compares
// an edit field with this text to tell whether the user changed it, so the result must depend only
// on the value and the format.
CString CETCell::ValueText() const {
  platform::CNumericLocaleGuard guard;  // numbers are always shown with a decimal point
  CString s;
  switch (m_nKind) {
    case kInt:
      if (m_pInt != nullptr) s.Format("%d", *m_pInt);
      break;
    case kFloat:
      // The format string comes from the caller; AddFloat and AddDouble admit only formats that
      // consume exactly one double.
      if (m_pFloat != nullptr) s.Format(m_strFormat, static_cast<double>(*m_pFloat));
      break;
    case kDouble:
      if (m_pDouble != nullptr) s.Format(m_strFormat, *m_pDouble);
      break;
    case kText:
      if (m_pText != nullptr) s = *m_pText;
      break;
    case kCheck:
    case kChoice:
      if (m_pInt != nullptr && *m_pInt >= 0 && *m_pInt < m_aChoice.GetSize()) s = m_aChoice[*m_pInt];
      break;
  }
  return s;
}

// ---- The form -----------------------------------------------------------------------------------------------

namespace {

// These are dialog units, like the other template coordinates in DoInput, not pixels.
constexpr int kRowHeight = 16;
constexpr int kTipHeight = 10;
constexpr int kMargin = 7;

/// Only %f, %e, %g (and upper-case forms) with flags, width and precision make a safe number format: a
/// format from the caller must not read arguments that are not there.
bool IsNumberFormat(const char* f) {
  if (f == nullptr) return false;
  // Exactly one conversion must remain at the end. "%.2f%%" passes, since "%%" takes no argument,
  // while "%d", "%*f", "%f %f" and plain text are refused.
  int conversions = 0;
  for (const char* p = f; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == 'l') ++p;
    // The end test is needed because strchr also finds the terminating null: without it "%5" would
    // count as a conversion and the loop would step past the end of the string.
    if (*p == '\0' || std::strchr("fFeEgG", *p) == nullptr) return false;
    ++conversions;
  }
  return conversions == 1;
}

CString LimitText(double v) {
  platform::CNumericLocaleGuard guard;
  CString s;
  // %g drops trailing zeros, so a limit of 100.0 reads as 100 in the message.
  s.Format("%g", v);
  return s;
}

/// The picture of a row's tip, painted from its bitmap resource.
class CTipPicture : public CWnd {
 public:
  // A failed load is not reported here; OnPaint then finds no bitmap handle and draws nothing.
  explicit CTipPicture(UINT id) { m_bitmap.LoadBitmap(id); }

 protected:
  void OnPaint() override {
    CPaintDC dc(this);
    BITMAP bm{};
    if (m_bitmap.GetSafeHandle() == nullptr || m_bitmap.GetBitmap(&bm) == 0) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc)) return;
    CBitmap* old = mem.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  }

 private:
  CBitmap m_bitmap;
};

/// Where a row's tip picture goes, in dialog units.
struct TipPicturePlace {
  // Index of the row, added to kFirstTipBmpID to form the picture window's id.
  int row;
  UINT bitmap;
  RECT units;
};

class CEasyInputDlg : public CDialog {
 public:
  CEasyInputDlg(std::vector<CETCell*> cells, std::vector<TipPicturePlace> pictures)
      : m_cells(std::move(cells)), m_places(std::move(pictures)) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const TipPicturePlace& place : m_places) {
      CRect r(place.units);
      // The size of a dialog unit depends on the dialog's font, so the conversion to pixels waits
      // until the dialog window exists.
      MapDialogRect(&r);
      auto pic = std::make_unique<CTipPicture>(place.bitmap);
      if (pic->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, CEasyTableWnd::kFirstTipBmpID + place.row))
        m_pictures.push_back(std::move(pic));
    }
    for (size_t i = 0; i < m_cells.size(); ++i) {
      const CETCell& c = *m_cells[i];
      CWnd* w = GetDlgItem(CEasyTableWnd::kFirstCtrlID + static_cast<int>(i));
      if (w == nullptr) continue;
      if (c.m_nKind == CETCell::kCheck || c.m_nKind == CETCell::kChoice) {
        auto* combo = static_cast<CComboBox*>(w);
        combo->ResetContent();
        for (int k = 0; k < c.m_aChoice.GetSize(); ++k) combo->AddString(c.m_aChoice[k]);
        const int v = c.m_pInt != nullptr ? *c.m_pInt : 0;
        // An index outside the list shows an empty combo box instead of picking some entry for the
        // user.
        combo->SetCurSel(v >= 0 && v < c.m_aChoice.GetSize() ? v : -1);
      } else {
        w->SetWindowText(c.ValueText());
      }
    }
    return TRUE;
  }

  void OnOK() override {
    // Read every row first; nothing is written until all of them are good.
    struct Value {
      int i = 0;
      double d = 0.0;
      CString s;
      bool unchanged = false;
    };
    std::vector<Value> values(m_cells.size());
    for (size_t i = 0; i < m_cells.size(); ++i) {
      const CETCell& c = *m_cells[i];
      // Read-only rows are skipped here and in the storing loop, so their variables are not
      // touched.
      if (c.m_bReadOnly) continue;
      CWnd* w = GetDlgItem(CEasyTableWnd::kFirstCtrlID + static_cast<int>(i));
      if (w == nullptr) continue;
      Value& v = values[i];
      switch (c.m_nKind) {
        case CETCell::kCheck:
        case CETCell::kChoice: {
          v.i = static_cast<CComboBox*>(w)->GetCurSel();
          // A bound value of 7 with three choices shows as empty and is still 7 after OK.
          if (v.i < 0) v.i = c.m_pInt != nullptr ? *c.m_pInt : 0;  // nothing chosen: the value stays
          break;
        }
        case CETCell::kInt: {
          CString text;
          w->GetWindowText(text);
          // Returning before EndDialog keeps the form open with the user's entries in place and no
          // variable changed.
          if (!widgetry::ParseWholeInt(text, v.i)) return Refuse(w, "“" + c.m_strCaption + "”需要一个整数。");
          if (c.m_bLimit && (v.i < c.m_dMin || v.i > c.m_dMax)) return RefuseRange(w, c);
          break;
        }
        case CETCell::kFloat:
        case CETCell::kDouble: {
          CString text;
          w->GetWindowText(text);
          // For example, 1.23456 shown with "%.3f" reads 1.235; pressing OK without editing leaves
          // 1.23456 in the variable.
          if (text == c.ValueText()) {  // not edited: the value keeps the digits the format hid
            v.d = c.m_nKind == CETCell::kFloat ? (c.m_pFloat != nullptr ? *c.m_pFloat : 0.0)
                                               : (c.m_pDouble != nullptr ? *c.m_pDouble : 0.0);
            v.unchanged = true;
          } else if (!widgetry::ParseWholeDouble(text, v.d)) {
            return Refuse(w, "“" + c.m_strCaption + "”需要一个数。");
          }
          // The storing loop narrows to float, and converting a double beyond float's range is
          // undefined, so such values are stopped here.
          if (c.m_nKind == CETCell::kFloat && std::fabs(v.d) > 3.4028234663852886e38)
            return Refuse(w, "“" + c.m_strCaption + "”的值太大。");
          // Unedited values are checked too: a variable that starts outside its limits must be
          // corrected before OK succeeds.
          if (c.m_bLimit && (v.d < c.m_dMin || v.d > c.m_dMax)) return RefuseRange(w, c);
          break;
        }
        case CETCell::kText:
          w->GetWindowText(v.s);
          break;
      }
    }
    for (size_t i = 0; i < m_cells.size(); ++i) {
      CETCell& c = *m_cells[i];
      if (c.m_bReadOnly) continue;
      const Value& v = values[i];
      switch (c.m_nKind) {
        case CETCell::kCheck:
        case CETCell::kChoice:
        case CETCell::kInt:
          // A row without a variable is still checked above, but its input is dropped.
          if (c.m_pInt != nullptr) *c.m_pInt = v.i;
          break;
        case CETCell::kFloat:
          if (c.m_pFloat != nullptr && !v.unchanged) *c.m_pFloat = static_cast<float>(v.d);
          break;
        case CETCell::kDouble:
          if (c.m_pDouble != nullptr && !v.unchanged) *c.m_pDouble = v.d;
          break;
        case CETCell::kText:
          if (c.m_pText != nullptr) *c.m_pText = v.s;
          break;
      }
    }
    // Reached only when no row was refused; DoInput turns IDOK into its result 1.
    EndDialog(IDOK);
  }

 private:
  void Refuse(CWnd* w, const CString& text) {
    ::AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // The message box is modal, so the focus moves to the refused field after the user has closed
    // it.
    GotoDlgCtrl(w);
  }
  void RefuseRange(CWnd* w, const CETCell& c) {
    Refuse(w, "“" + c.m_strCaption + "”的值应在 " + LimitText(c.m_dMin) + " 与 " + LimitText(c.m_dMax) + " 之间。");
  }

  // Borrowed from the table window and in row order, since the index gives the control id.
  std::vector<CETCell*> m_cells;
  std::vector<TipPicturePlace> m_places;
  // Owns the picture objects, which must live as long as their child windows are shown.
  std::vector<std::unique_ptr<CTipPicture>> m_pictures;
};

}  // namespace

// ---- CEasyTableWnd ---------------------------------------------------------------------------------------

CEasyTableWnd::CEasyTableWnd(int captionWidth, int valueWidth)
    : m_nCaptionWidth(std::clamp(captionWidth, 20, 600)), m_nValueWidth(std::clamp(valueWidth, 20, 600)) {}

CEasyTableWnd::~CEasyTableWnd() = default;

// The cell is allocated on its own, so the returned pointer stays valid when later rows make the
// vector grow.
CETCell* CEasyTableWnd::NewCell(CETCell::Kind kind, const char* caption) {
  m_aCell.push_back(std::make_unique<CETCell>());
  CETCell* c = m_aCell.back().get();
  c->m_nKind = kind;
  c->m_strCaption = caption != nullptr ? caption : "";
  return c;
}

CETCell* CEasyTableWnd::AddCheck(const char* caption, int* value, const char* no, const char* yes) {
  CETCell* c = NewCell(CETCell::kCheck, caption);
  c->m_pInt = value;
  // The order matters: the combo index is what gets stored, so "no" is 0 and "yes" is 1.
  c->m_aChoice.Add(no != nullptr ? no : "否");
  c->m_aChoice.Add(yes != nullptr ? yes : "是");
  return c;
}

CETCell* CEasyTableWnd::AddInt(const char* caption, int* value, const char* tip, UINT tipBmp) {
  CETCell* c = NewCell(CETCell::kInt, caption);
  c->m_pInt = value;
  c->SetTip(tip, tipBmp);
  return c;
}

CETCell* CEasyTableWnd::AddFloat(const char* caption, float* value, const char* format) {
  CETCell* c = NewCell(CETCell::kFloat, caption);
  c->m_pFloat = value;
  // A null or refused format falls back to three decimals, which keeps ValueText's Format call
  // matched to its argument.
  c->m_strFormat = IsNumberFormat(format) ? format : "%.3f";
  return c;
}

CETCell* CEasyTableWnd::AddDouble(const char* caption, double* value, const char* format) {
  CETCell* c = NewCell(CETCell::kDouble, caption);
  c->m_pDouble = value;
  c->m_strFormat = IsNumberFormat(format) ? format : "%.3f";
  return c;
}

CETCell* CEasyTableWnd::AddText(const char* caption, CString* value) {
  CETCell* c = NewCell(CETCell::kText, caption);
  c->m_pText = value;
  // A text of "---" marks the row as display only. This is decided once, when the row is added;
  // changing the string later does not alter it.
  if (value != nullptr && *value == "---") c->m_bReadOnly = 1;
  return c;
}

CETCell* CEasyTableWnd::AddChoice(const char* caption, int* value, const CStringArray& choices) {
  CETCell* c = NewCell(CETCell::kChoice, caption);
  c->m_pInt = value;
  // The list is copied, so the caller's array need not live until DoInput. The initializer-list
  // overload relies on this, as it passes a local array.
  c->m_aChoice.Copy(choices);
  return c;
}

CETCell* CEasyTableWnd::AddChoice(const char* caption, int* value, std::initializer_list<const char*> choices) {
  CStringArray a;
  for (const char* s : choices) a.Add(s != nullptr ? s : "");
  return AddChoice(caption, value, a);
}

void CEasyTableWnd::AddReact(int type, int p1, int p2, int p3) {
  // A reaction goes to the row added last; before the first row the call has no effect.
  if (!m_aCell.empty()) m_aCell.back()->AddReact(type, p1, p2, p3);
}

int CEasyTableWnd::DoInput(const char* title, int bOkButton, int bCancelButton, int nFlags) {
  (void)bOkButton;  // the form always has OK: without it nothing could be confirmed
  (void)nFlags;
  // An empty or oversized form returns 0, the same result as a cancelled one.
  if (m_aCell.empty() || GetCellNum() > kMaxRows) return 0;
  ui::DialogTemplate t;
  t.caption = title != nullptr ? title : "";
  t.style |= DS_CENTER;
  const int xValue = kMargin + m_nCaptionWidth + 4;
  int y = kMargin;
  std::vector<CETCell*> cells;
  std::vector<TipPicturePlace> pictures;
  // Needed to turn bitmap pixels into dialog units while laying out, before there is a window to
  // ask.
  const CSize base = ui::DialogBaseUnits(t.pointSize);  // pixels per 4 x 8 dialog units
  for (size_t i = 0; i < m_aCell.size(); ++i) {
    CETCell& c = *m_aCell[i];
    cells.push_back(&c);
    const int id = kFirstCtrlID + static_cast<int>(i);
    t.items.push_back(ui::LText(c.m_strCaption, kFirstCaptionID + static_cast<int>(i), kMargin, y + 2,
                                m_nCaptionWidth, 10));
    if (c.m_nKind == CETCell::kCheck || c.m_nKind == CETCell::kChoice) {
      // A combo box's template height includes its dropped list: 12 units for the closed box and
      // 12 per choice, so three choices take 48.
      t.items.push_back(ui::ComboBox(id, xValue, y, m_nValueWidth, 12 * (c.m_aChoice.GetSize() + 1),
                                     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
    } else {
      DWORD style = ES_AUTOHSCROLL | WS_TABSTOP;
      if (c.m_bReadOnly) style |= ES_READONLY;
      t.items.push_back(ui::EditText(id, xValue, y, m_nValueWidth, 12, style));
    }
    y += kRowHeight;
    if (!c.m_strTip.IsEmpty()) {
      // y has already moved on by 16, so y - 2 puts the tip 2 units below the 12-unit control.
      t.items.push_back(ui::LText(c.m_strTip, kFirstTipID + static_cast<int>(i), kMargin, y - 2,
                                  m_nCaptionWidth + 4 + m_nValueWidth, kTipHeight));
      y += kTipHeight;
    }
    CBitmap probe;
    BITMAP bm{};
    // The bitmap is loaded here only to be measured; CTipPicture loads it again for painting. If
    // it cannot be loaded, the row gets no picture and no space for one.
    if (c.m_nTipBmp != 0 && probe.LoadBitmap(c.m_nTipBmp) && probe.GetBitmap(&bm) != 0 && base.cx > 0 && base.cy > 0) {
      // Rounded up so the picture is not cut off: 100 pixels at 6 pixels per 4 units give 405 / 6
      // = 67 units.
      const int cx = (bm.bmWidth * 4 + base.cx - 1) / base.cx;
      const int cy = (bm.bmHeight * 8 + base.cy - 1) / base.cy;
      pictures.push_back({static_cast<int>(i), c.m_nTipBmp, {kMargin, y, kMargin + cx, y + cy}});
      y += cy + 2;
    }
  }
  int width = xValue + m_nValueWidth + kMargin;
  // A picture wider than the columns widens the form: one ending at unit 400 makes it 407 wide.
  for (const TipPicturePlace& place : pictures) width = std::max(width, static_cast<int>(place.units.right) + kMargin);
  y += 4;
  if (bCancelButton) {
    // Two 50-unit buttons with a 10-unit gap, centred together; without Cancel, OK is centred
    // alone.
    t.items.push_back(ui::DefPushButton("确定", IDOK, width / 2 - 55, y, 50, 14));
    t.items.push_back(ui::PushButton("取消", IDCANCEL, width / 2 + 5, y, 50, 14));
  } else {
    t.items.push_back(ui::DefPushButton("确定", IDOK, width / 2 - 25, y, 50, 14));
  }
  t.cx = width;
  t.cy = y + 14 + kMargin;

  CEasyInputDlg dlg(std::move(cells), std::move(pictures));
  // A dialog that cannot be set up also gives 0, so the caller cannot tell it from Cancel; either
  // way the variables are unchanged.
  if (!dlg.InitModalIndirect(t, nullptr)) return 0;
  return dlg.DoModal() == IDOK ? 1 : 0;
}
