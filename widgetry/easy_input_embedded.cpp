// The input table embedded in a dialog: a child window over a placeholder control whose rows are live
// editors writing each valid edit straight into their bound variables.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/ui/controls.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "widgetry/easy_bmp_sel.h"
#include "widgetry/easy_input.h"
#include "widgetry/number_text.h"

namespace {

// Runs the rows as child controls of one table window. CreateEmbedded lays out a caption and an
// editor per row from top to bottom, and RefreshCells then loads the bound values into the
// editors. Later the controls' notifications reach OnCommand, which turns the control id into a
// row index, and CellEdited parses, checks and stores the value before telling the parent. The
// code relies on row i having the same index in the cell list, the editor list and the control
// ids, and on the filling flag separating the program's own text changes from the user's.
constexpr int kLineHeight = 24;   // a text or list row, in pixels
constexpr int kEditHeight = 20;
constexpr int kPictureMargin = 4;  // around a row's pictures (the selector's frame sits inside it)
constexpr int kGap = 4;
// The largest finite float; a double beyond it must not be cast to float, as that conversion is
// undefined.
constexpr double kFloatMax = 3.4028234663852886e38;

// Both ends are inclusive: with limits 3 to 1000, 3 and 1000 pass and 2 fails.
bool WithinLimits(const CETCell& c, double v) { return !c.m_bLimit || (v >= c.m_dMin && v <= c.m_dMax); }

/// The largest picture of a row with picture choices (0 x 0 when none loads).
CSize PictureSize(const CETCell& c) {
  // Width and height are maximised separately, so pictures of 30 x 10 and 20 x 40 give 30 x 40, a
  // cell that holds either one. A picture that fails to load adds nothing.
  CSize size(0, 0);
  for (int k = 0; k < c.m_aBmp.GetSize(); ++k) {
    CBitmap bitmap;
    BITMAP bm{};
    if (bitmap.LoadBitmap(c.m_aBmp[k]) && bitmap.GetBitmap(&bm) != 0) {
      size.cx = std::max<int>(size.cx, bm.bmWidth);
      size.cy = std::max<int>(size.cy, bm.bmHeight);
    }
  }
  return size;
}

}  // namespace

// The windows vector owns the controls; editors points into it and cells points at rows owned by
// the base class. editors and cells must grow together, because one row index is used for both.
struct CEasyInput::Embedded {
  std::vector<std::unique_ptr<CWnd>> windows;  // captions and editors
  std::vector<CWnd*> editors;                  // row i's editor
  std::vector<CETCell*> cells;                 // the rows shown
  bool filling = false;                        // editors being loaded: their notifications are not edits
};

CETCell* CEasyTableWnd::AddIntBmp(const char* caption, int* value, std::initializer_list<UINT> bitmaps) {
  CETCell* c = NewCell(CETCell::kChoice, caption);
  c->m_pInt = value;
  int n = 0;
  for (UINT id : bitmaps) {
    c->m_aBmp.Add(id);
    CString text;
    // The texts count from 1 but the stored value counts from 0: choosing "3" means value 2.
    text.Format("%d", ++n);
    c->m_aChoice.Add(text);
  }
  return c;
}

CEasyInput::CEasyInput() : CEasyTableWnd(100, 100) {}

CEasyInput::CEasyInput(int captionWidth, int valueWidth) : CEasyTableWnd(captionWidth, valueWidth) {}

CEasyInput::~CEasyInput() {
  // The window goes first, while m_pEmbedded still exists, because notifications sent during
  // destruction can still arrive in CellEdited, which reads it.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  m_pEmbedded.reset();
}

int CEasyInput::CreateEmbedded(CWnd* pParent, UINT nPlaceholderID, UINT nWndID) {
  CRect rect;
  if (GetCellNum() == 0 || GetSafeHwnd() != nullptr || !PlaceholderRect(pParent, nPlaceholderID, rect)) return 0;
  const UINT id = nWndID != 0 ? nWndID : nPlaceholderID;
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParent, id)) return 0;

  m_pEmbedded = std::make_unique<Embedded>();
  Embedded& e = *m_pEmbedded;
  CFont* font = pParent->GetFont();
  const int width = rect.Width();

  // The caption column is as wide as the widest caption, at most half the table.
  int captionWidth = 0;
  {
    // Measured in the parent's font, the one the captions are given below, so the widths match
    // what is drawn. The old font is selected back before the DC is released.
    CClientDC dc(this);
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    for (int i = 0; i < GetCellNum(); ++i)
      captionWidth = std::max<int>(captionWidth, dc.GetTextExtent(GetCell(i)->m_strCaption).cx);
    if (old != nullptr) dc.SelectObject(old);
  }
  // With a table 300 wide and a widest caption of 90, the column is min(98, 150) = 98 and the
  // editors get 300 - 98 - 4 = 198. A caption of 200 is held to 150.
  captionWidth = std::min(captionWidth + 2 * kGap, width / 2);
  const int valueLeft = captionWidth;
  const int valueWidth = std::max(10, width - valueLeft - kGap);

  int y = kGap;
  for (int i = 0; i < GetCellNum(); ++i) {
    CETCell* c = GetCell(i);
    const UINT ctrlID = static_cast<UINT>(kFirstCtrlID + i);
    const bool pictures = c->m_aBmp.GetSize() > 0 && c->m_pInt != nullptr;
    const CSize pic = pictures ? PictureSize(*c) : CSize(0, 0);
    // A picture 40 high needs 40 + 8 = 48 pixels; one 12 high still gets the normal 24.
    const int height = pictures ? std::max(kLineHeight, static_cast<int>(pic.cy) + 2 * kPictureMargin) : kLineHeight;

    auto caption = std::make_unique<CStatic>();
    caption->Create(c->m_strCaption, WS_CHILD | WS_VISIBLE | SS_LEFT,
                    CRect(kGap, y + (height - 14) / 2, captionWidth - kGap, y + (height - 14) / 2 + 16), this,
                    static_cast<UINT>(kFirstCaptionID + i));
    if (font != nullptr) caption->SetFont(font);
    e.windows.push_back(std::move(caption));

    CWnd* editor = nullptr;
    if (pictures) {
      auto sel = std::make_unique<CEasyBmpSel>();
      std::vector<UINT> ids(c->m_aBmp.GetData(), c->m_aBmp.GetData() + c->m_aBmp.GetSize());
      sel->SetBmpData(c->m_pInt, static_cast<int>(ids.size()), ids.data(), static_cast<int>(ids.size()));
      const int cellWidth = static_cast<int>(pic.cx) + 2 * kPictureMargin;
      const int w = std::min(valueWidth, cellWidth * static_cast<int>(ids.size()));
      sel->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(valueLeft, y, valueLeft + w, y + height), this, ctrlID);
      editor = sel.get();
      e.windows.push_back(std::move(sel));
    } else if (c->m_nKind == CETCell::kCheck || c->m_nKind == CETCell::kChoice) {
      auto combo = std::make_unique<CComboBox>();
      // A drop-down's height includes its opened list, hence 20 pixels per choice plus one more:
      // 60 for two choices.
      combo->Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE,
                    CRect(valueLeft, y + 1, valueLeft + valueWidth, y + 1 + 20 * (c->m_aChoice.GetSize() + 1)), this,
                    ctrlID);
      if (font != nullptr) combo->SetFont(font);
      if (c->m_bReadOnly) combo->EnableWindow(FALSE);
      editor = combo.get();
      e.windows.push_back(std::move(combo));
    } else {
      auto edit = std::make_unique<CEdit>();
      DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
      if (c->m_bReadOnly) style |= ES_READONLY;
      edit->Create(style, CRect(valueLeft, y + (height - kEditHeight) / 2, valueLeft + valueWidth,
                                y + (height - kEditHeight) / 2 + kEditHeight),
                   this, ctrlID);
      if (font != nullptr) edit->SetFont(font);
      editor = edit.get();
      e.windows.push_back(std::move(edit));
    }
    // Registered only once the control exists, so a notification sent during its creation is still
    // outside the range OnCommand accepts.
    e.editors.push_back(editor);
    e.cells.push_back(c);
    y += height + 2;
  }
  RefreshCells();
  return 1;
}

void CEasyInput::RefreshCells() {
  if (!m_pEmbedded) return;
  Embedded& e = *m_pEmbedded;
  // Setting an edit's text sends EN_CHANGE. Without the flag a bound 0.12345 shown as "0.123"
  // would be parsed and stored back as 0.123.
  e.filling = true;
  for (size_t i = 0; i < e.cells.size(); ++i) {
    const CETCell& c = *e.cells[i];
    CWnd* w = e.editors[i];
    if (w == nullptr || w->GetSafeHwnd() == nullptr) continue;
    if (c.m_aBmp.GetSize() > 0 && c.m_pInt != nullptr) {
      w->Invalidate();
    } else if (c.m_nKind == CETCell::kCheck || c.m_nKind == CETCell::kChoice) {
      auto* combo = static_cast<CComboBox*>(w);
      combo->ResetContent();
      for (int k = 0; k < c.m_aChoice.GetSize(); ++k) combo->AddString(c.m_aChoice[k]);
      const int v = c.m_pInt != nullptr ? *c.m_pInt : -1;
      // A value outside the choices shows no selection and leaves the variable as it is.
      combo->SetCurSel(v >= 0 && v < c.m_aChoice.GetSize() ? v : -1);
    } else {
      w->SetWindowText(c.ValueText());
    }
  }
  e.filling = false;
}

BOOL CEasyInput::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Id 1102 is row 2; ids beyond the embedded rows go to the base class.
  if (m_pEmbedded && id >= kFirstCtrlID && id < kFirstCtrlID + static_cast<int>(m_pEmbedded->cells.size())) {
    CellEdited(id - kFirstCtrlID, HIWORD(wParam));
    return TRUE;
  }
  return CEasyTableWnd::OnCommand(wParam, lParam);
}

void CEasyInput::CellEdited(int row, int code) {
  Embedded& e = *m_pEmbedded;
  if (e.filling) return;
  CETCell& c = *e.cells[static_cast<size_t>(row)];
  CWnd* w = e.editors[static_cast<size_t>(row)];
  if (c.m_bReadOnly || w == nullptr) return;
  bool written = false;
  if (c.m_aBmp.GetSize() > 0 && c.m_pInt != nullptr) {
    written = code == BN_CLICKED;  // the selector stored the index itself
  } else if (c.m_nKind == CETCell::kCheck || c.m_nKind == CETCell::kChoice) {
    if (code != CBN_SELCHANGE || c.m_pInt == nullptr) return;
    const int sel = static_cast<CComboBox*>(w)->GetCurSel();
    if (sel < 0 || sel >= c.m_aChoice.GetSize()) return;
    *c.m_pInt = sel;
    written = true;
  } else if (code == EN_CHANGE) {
    CString text;
    w->GetWindowText(text);
    platform::CNumericLocaleGuard guard;
    switch (c.m_nKind) {
      case CETCell::kInt: {
        int v = 0;
        // Runs on each change of the text. Typing 25 with limits 3 to 1000 stores nothing at "2",
        // then stores 25.
        if (c.m_pInt != nullptr && widgetry::ParseWholeInt(text, v) && WithinLimits(c, v)) {
          *c.m_pInt = v;
          written = true;
        }
        break;
      }
      case CETCell::kFloat:
      case CETCell::kDouble: {
        double v = 0.0;
        if (!widgetry::ParseWholeDouble(text, v) || !WithinLimits(c, v)) break;
        if (c.m_nKind == CETCell::kFloat && c.m_pFloat != nullptr && std::fabs(v) <= kFloatMax) {
          *c.m_pFloat = static_cast<float>(v);
          written = true;
        } else if (c.m_nKind == CETCell::kDouble && c.m_pDouble != nullptr) {
          *c.m_pDouble = v;
          written = true;
        }
        break;
      }
      case CETCell::kText:
        if (c.m_pText != nullptr) {
          *c.m_pText = text;
          written = true;
        }
        break;
      default:
        break;
    }
  } else if (code == EN_KILLFOCUS) {
    // A text that was never written shows the stored value again.
    CString text;
    w->GetWindowText(text);
    bool good = true;
    platform::CNumericLocaleGuard guard;
    if (c.m_nKind == CETCell::kInt) {
      int v = 0;
      // Compared with the stored value, not the limits: a refused number was never stored, so it
      // differs and is replaced.
      good = c.m_pInt != nullptr && widgetry::ParseWholeInt(text, v) && v == *c.m_pInt;
    } else if (c.m_nKind == CETCell::kFloat || c.m_nKind == CETCell::kDouble) {
      double v = 0.0;
      // A float row compares after the cast, since 0.1 as a double differs from the stored float.
      // An accepted "0.5" matches and stays as typed, not reformatted to "0.500".
      good = widgetry::ParseWholeDouble(text, v) && WithinLimits(c, v) &&
             (c.m_nKind == CETCell::kDouble ? (c.m_pDouble != nullptr && v == *c.m_pDouble)
                                            : (c.m_pFloat != nullptr && static_cast<float>(v) == *c.m_pFloat));
      if (!good && text == c.ValueText()) good = true;  // the stored value as its format shows it
    }
    if (!good) {
      e.filling = true;
      w->SetWindowText(c.ValueText());
      e.filling = false;
    }
  }
  // Sent after the store, so the parent's handler already reads the new value.
  if (written && GetParent() != nullptr)
    GetParent()->SendMessage(WM_EASYINPUT_CHANGED, static_cast<WPARAM>(row), static_cast<LPARAM>(GetDlgCtrlID()));
}

void CEasyInput::OnPaint() {
  // Paints only the background, as the rows are child windows that draw themselves. Constructing
  // CPaintDC also validates the area; otherwise WM_PAINT would keep coming.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}
