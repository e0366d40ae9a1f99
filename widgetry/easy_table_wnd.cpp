// The easy table as a child window: a grid of fixed texts and cells bound to doubles, filled by a subclass
// in ReSetCellData, painted with a header row, and edited in place (a click on a double cell opens an edit
// over it; Enter or leaving it writes the number into the bound double and tells the parent).

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/ui_provider.h"
#include "platform/ui/controls.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "widgetry/easy_input.h"
#include "widgetry/number_text.h"

namespace {

constexpr COLORREF kGridLine = RGB(160, 160, 160);
constexpr COLORREF kGreyBack = RGB(224, 224, 224);
constexpr COLORREF kCellBack = RGB(255, 255, 255);
constexpr int kTextMargin = 3;

/// A number as the limits message shows it.
CString NumberText(double v) {
  CString s;
  s.Format("%g", v);
  return s;
}

}  // namespace

/// The in-place editor: Enter writes, Escape drops (before the dialog around takes either key), and losing
/// the focus writes.
class CEasyTableCellEdit : public CEdit {
 public:
  explicit CEasyTableCellEdit(CEasyTableWnd* owner) : m_owner(owner) {}
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
      // EndEdit deletes this editor when it closes it, so nothing after the call may touch a
      // member.
      m_owner->EndEdit(pMsg->wParam == VK_RETURN);
      return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
  }
  // EndEdit raises this while its message box is up and while it destroys the window. Both can
  // take the focus away, and the lost focus must not start a second commit.
  bool m_closing = false;

 protected:
  void OnKillFocus(CWnd* pNewWnd) override {
    CEdit::OnKillFocus(pNewWnd);
    if (!m_closing) m_owner->EndEdit(true);
  }

 private:
  CEasyTableWnd* m_owner;
};

CEasyTableWnd::CEasyTableWnd() : CEasyTableWnd(100, 100) {}

int CEasyTableWnd::Create(const RECT& rect, CWnd* pParent, UINT nID) {
  m_pNotifyWnd = pParent;
  // The window class has no background brush, because OnPaint fills the whole client area itself.
  LPCTSTR wndClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
  if (!CWnd::CreateEx(0, wndClass, "CEasyTableWnd", WS_CHILD | WS_VISIBLE, rect, pParent, nID)) return 0;
  if (pParent != nullptr && pParent->GetFont() != nullptr) SetFont(pParent->GetFont(), FALSE);
  return 1;
}

void CEasyTableWnd::ClearTable() {
  // The edit is dropped while its cell still exists. The doubles bound to the cells keep their
  // values.
  if (m_pEditor) EndEdit(false);
  m_aTitle.clear();
  m_aLieX.clear();
  m_aGrid.clear();
  m_nHangNum = 0;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// HitCell divides by this height, so it must stay above zero.
void CEasyTableWnd::SetLayout(int nLayout) { m_nRowHeight = std::max(nLayout, kMinRowHeight); }

int CEasyTableWnd::SetTitle(int nLie, const char* const* titles, const int* xPos, int nTitleStyle, int nCellStyle) {
  if (nLie <= 0 || titles == nullptr || xPos == nullptr) return 0;
  // The array holds the column edges, one more than there are titles: three columns need four
  // rising values such as 0, 50, 120, 200. A bad list is refused before anything changes.
  for (int i = 0; i < nLie; ++i)
    if (xPos[i + 1] <= xPos[i]) return 0;
  if (m_pEditor) EndEdit(false);
  m_aTitle.assign(static_cast<size_t>(nLie), CString());
  for (int i = 0; i < nLie; ++i) m_aTitle[static_cast<size_t>(i)] = titles[i] != nullptr ? titles[i] : "";
  m_aLieX.assign(xPos, xPos + nLie + 1);
  m_nTitleStyle = nTitleStyle;
  m_nCellStyle = nCellStyle;
  // FindGridCell relies on one cell per title in each row, so rows made under an earlier title set
  // are brought to the new width. Cells in the columns that remain keep their content.
  for (auto& row : m_aGrid) row.resize(static_cast<size_t>(nLie));
  if (GetSafeHwnd() != nullptr) Invalidate();
  return 1;
}

CString CEasyTableWnd::GetTitle(int lie) const {
  return lie >= 0 && lie < GetLieNum() ? m_aTitle[static_cast<size_t>(lie)] : CString();
}

int CEasyTableWnd::GetLieX(int i) const {
  return i >= 0 && i < static_cast<int>(m_aLieX.size()) ? m_aLieX[static_cast<size_t>(i)] : -1;
}

int CEasyTableWnd::SetEditReact(int kind, UINT message) {
  if (kind != kReactNone && kind != kReactNotifyParent) return 0;
  m_nReactKind = kind;
  m_nReactMessage = kind == kReactNone ? 0 : message;
  return 1;
}

void CEasyTableWnd::SetHangNum(int nHang) {
  nHang = std::max(nHang, 0);
  // An open edit survives unless its row is among those cut off.
  if (m_pEditor && m_nEditHang >= nHang) EndEdit(false);
  m_nHangNum = nHang;
  // Cutting rows discards their cells, so growing again brings blank ones.
  m_aGrid.resize(static_cast<size_t>(nHang), std::vector<GridCell>(m_aTitle.size()));
  if (GetSafeHwnd() != nullptr) Invalidate();
}

CEasyTableWnd::GridCell* CEasyTableWnd::FindGridCell(int hang, int lie) {
  if (hang < 0 || lie < 0 || lie >= GetLieNum() || hang >= static_cast<int>(m_aGrid.size())) return nullptr;
  return &m_aGrid[static_cast<size_t>(hang)][static_cast<size_t>(lie)];
}

const CEasyTableWnd::GridCell* CEasyTableWnd::FindGridCell(int hang, int lie) const {
  return const_cast<CEasyTableWnd*>(this)->FindGridCell(hang, lie);
}

// The grid grows to reach row hang but m_nHangNum does not, so a row filled ahead of SetHangNum is
// stored, yet neither painted nor editable until it is counted.
int CEasyTableWnd::SetCellText(int hang, int lie, const char* text) {
  if (hang < 0 || lie < 0 || lie >= GetLieNum()) return 0;
  if (hang >= static_cast<int>(m_aGrid.size()))
    m_aGrid.resize(static_cast<size_t>(hang) + 1, std::vector<GridCell>(m_aTitle.size()));
  GridCell& c = m_aGrid[static_cast<size_t>(hang)][static_cast<size_t>(lie)];
  // Starting from a fresh cell drops an earlier binding, format and limit, so SetCellLimit has to
  // come after SetCellDouble.
  c = GridCell();
  c.text = text != nullptr ? text : "";
  return 1;
}

int CEasyTableWnd::SetCellDouble(int hang, int lie, double* value, const char* format) {
  if (value == nullptr || !SetCellText(hang, lie, nullptr)) return 0;
  GridCell& c = m_aGrid[static_cast<size_t>(hang)][static_cast<size_t>(lie)];
  // Only the pointer is kept: the double belongs to the caller and must live as long as the cell
  // is bound, since painting reads it.
  c.value = value;
  // The format must take exactly one double, because GetCellText hands it to Format with the bound
  // value.
  c.format = format != nullptr && *format != '\0' ? format : "%.3f";
  return 1;
}

int CEasyTableWnd::SetCellLimit(int hang, int lie, double minValue, double maxValue) {
  GridCell* c = FindGridCell(hang, lie);
  if (c == nullptr || c->value == nullptr) return 0;
  c->limited = true;
  // The bounds may come in either order: 10 and 2 give the range 2 to 10, both ends allowed. The
  // value already in the double is not checked.
  c->minValue = std::min(minValue, maxValue);
  c->maxValue = std::max(minValue, maxValue);
  return 1;
}

CString CEasyTableWnd::GetCellText(int hang, int lie) const {
  const GridCell* c = FindGridCell(hang, lie);
  if (c == nullptr) return CString();
  if (c->value == nullptr) return c->text;
  CString s;
  // The double is read at each call, so a change made by its owner shows at the next paint without
  // refilling the cell.
  s.Format(c->format, *c->value);
  return s;
}

double* CEasyTableWnd::GetCellDouble(int hang, int lie) const {
  const GridCell* c = FindGridCell(hang, lie);
  return c != nullptr ? c->value : nullptr;
}

CRect CEasyTableWnd::GetCellRect(int hang, int lie) const {
  if (lie < 0 || lie >= GetLieNum() || hang < -1) return CRect(0, 0, 0, 0);
  // Row -1 is the header at the top. With a height of 20, row 0 spans 20 to 40.
  const int top = (hang + 1) * m_nRowHeight;
  return CRect(m_aLieX[static_cast<size_t>(lie)], top, m_aLieX[static_cast<size_t>(lie) + 1], top + m_nRowHeight);
}

int CEasyTableWnd::HitCell(CPoint point, int& hang, int& lie) const {
  if (GetLieNum() == 0 || point.y < m_nRowHeight) return 0;
  // The 1 taken off is the header: with a height of 20, y = 45 gives 45 / 20 - 1 = 1, the second
  // row.
  const int h = point.y / m_nRowHeight - 1;
  if (h >= m_nHangNum) return 0;
  for (int i = 0; i < GetLieNum(); ++i) {
    // A column includes its left edge but not its right, so a shared edge belongs to the column on
    // its right. The outputs are written only on a hit.
    if (point.x >= m_aLieX[static_cast<size_t>(i)] && point.x < m_aLieX[static_cast<size_t>(i) + 1]) {
      hang = h;
      lie = i;
      return 1;
    }
  }
  return 0;
}

int CEasyTableWnd::BeginEdit(int hang, int lie) {
  if (hang >= m_nHangNum || GetCellDouble(hang, lie) == nullptr || GetSafeHwnd() == nullptr) return 0;
  if (m_pEditor) EndEdit(true);
  // The commit above can send the parent a message, and its handler may shrink or clear the table,
  // so the conditions are tested again.
  if (GetSafeHwnd() == nullptr || hang >= m_nHangNum || GetCellDouble(hang, lie) == nullptr) return 0;
  CRect r = GetCellRect(hang, lie);
  // One pixel is left free on each side so that the grid lines stay visible around the edit.
  r.DeflateRect(1, 1);
  auto editor = std::make_unique<CEasyTableCellEdit>(this);
  if (!editor->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_WANTRETURN, r, this, 1)) return 0;
  if (GetFont() != nullptr) editor->SetFont(GetFont(), FALSE);
  // EndEdit compares against this formatted text to tell whether the user changed anything.
  m_strEditStart = GetCellText(hang, lie);
  editor->SetWindowText(m_strEditStart);
  editor->SetSel(0, -1);
  m_nEditHang = hang;
  m_nEditLie = lie;
  CEasyTableCellEdit* e = editor.get();
  m_pEditor = std::move(editor);
  // Focus moves last, when the editor and its cell are already recorded, because focus handlers
  // run inside this call and may reach EndEdit.
  e->SetFocus();
  return 1;
}

CWnd* CEasyTableWnd::GetInplaceEdit() const { return m_pEditor.get(); }

int CEasyTableWnd::EndEdit(bool commit) {
  if (!m_pEditor) return 0;
  auto* e = static_cast<CEasyTableCellEdit*>(m_pEditor.get());
  if (e->m_closing) return 0;
  CString text;
  e->GetWindowText(text);
  const int hang = m_nEditHang, lie = m_nEditLie;
  // Unchanged text is never written back: a bound 1.23456 shown as 1.235 would otherwise lose its
  // further digits just by being opened and left.
  const bool touched = text != m_strEditStart;
  if (commit && touched) {
    double v = 0.0;
    const GridCell* c = FindGridCell(hang, lie);
    const bool parsed = widgetry::ParseWholeDouble(text, v);
    if (c == nullptr || !parsed || (c->limited && (v < c->minValue || v > c->maxValue))) {
      // Keep the editor open on the refused text so the user can mend it.
      e->m_closing = true;
      // The message box takes the focus from the editor. With the flag up, the EndEdit call this
      // causes returns at once instead of checking the same text again.
      if (!parsed)
        ::AfxMessageBox("请输入一个数值。", MB_OK | MB_ICONEXCLAMATION);
      else if (c != nullptr)
        ::AfxMessageBox(CString("数值应在 ") + NumberText(c->minValue) + " 与 " + NumberText(c->maxValue) + " 之间。",
                        MB_OK | MB_ICONEXCLAMATION);
      e->m_closing = false;
      if (m_pEditor.get() == e) {
        e->SetFocus();
        e->SetSel(0, -1);
      }
      return 0;
    }
  }
  e->m_closing = true;
  // Moving the editor out first makes the table count as not editing while the window is
  // destroyed.
  std::unique_ptr<CWnd> gone = std::move(m_pEditor);
  m_nEditHang = m_nEditLie = -1;
  if (gone->GetSafeHwnd() != nullptr) gone->DestroyWindow();
  gone.reset();
  if (GetSafeHwnd() != nullptr) Invalidate();
  if (!commit || !touched) return 0;
  // The write comes after the editor is gone, so the parent's handler finds no open edit and may
  // rebuild the table or start another. The cell position was copied because the members are
  // already -1.
  return WriteCell(hang, lie, text, true);
}

int CEasyTableWnd::WriteCell(int hang, int lie, const CString& text, bool touched) {
  GridCell* c = FindGridCell(hang, lie);
  if (c == nullptr || c->value == nullptr || hang >= m_nHangNum) return 0;
  if (!touched) return 0;
  double v = 0.0;
  // EditCell arrives here without the checks of EndEdit, so number and limits are tested here too,
  // with no message to the user.
  if (!widgetry::ParseWholeDouble(text, v)) return 0;
  if (c->limited && (v < c->minValue || v > c->maxValue)) return 0;
  *c->value = v;
  if (GetSafeHwnd() != nullptr) Invalidate();
  // SendMessage returns only after the parent has handled it. The new value is already stored for
  // the handler to read, and the cell pointer is not used afterwards, as the handler may change
  // the grid.
  if (m_nReactKind == kReactNotifyParent && m_pNotifyWnd != nullptr && m_pNotifyWnd->GetSafeHwnd() != nullptr)
    m_pNotifyWnd->SendMessage(m_nReactMessage, static_cast<WPARAM>(hang), static_cast<LPARAM>(lie));
  return 1;
}

int CEasyTableWnd::EditCell(int hang, int lie, const char* text) {
  if (m_pEditor) EndEdit(false);
  const CString t = text != nullptr ? text : "";
  // The comparison is by text: for a value of 2 shown as 2.000, passing "2.000" does nothing,
  // while "2" is written and reported.
  return WriteCell(hang, lie, t, t != GetCellText(hang, lie));
}

BOOL CEasyTableWnd::OnEraseBkgnd(CDC* pDC) {
  (void)pDC;
  return TRUE;  // the paint fills the background
}

void CEasyTableWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  CFont* oldFont = GetFont() != nullptr ? dc.SelectObject(GetFont()) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  CPen pen(PS_SOLID, 1, kGridLine);
  CPen* oldPen = dc.SelectObject(&pen);
  for (int hang = -1; hang < m_nHangNum; ++hang) {
    const int style = hang < 0 ? m_nTitleStyle : m_nCellStyle;
    for (int lie = 0; lie < GetLieNum(); ++lie) {
      CRect r = GetCellRect(hang, lie);
      dc.FillSolidRect(&r, (style & kStyleGrey) ? kGreyBack : kCellBack);
      dc.MoveTo(r.left, r.bottom - 1);
      dc.LineTo(r.right - 1, r.bottom - 1);
      // LineTo leaves out its end point, so aiming one pixel above the cell still colours its top
      // pixel.
      dc.LineTo(r.right - 1, r.top - 1);
      // Each cell draws its right and bottom edges, so only the first column needs a left edge and
      // only the header a top one.
      if (lie == 0) {
        dc.MoveTo(r.left, r.top);
        dc.LineTo(r.left, r.bottom);
      }
      if (hang < 0) {
        dc.MoveTo(r.left, r.top);
        dc.LineTo(r.right, r.top);
      }
      CRect t = r;
      t.DeflateRect(kTextMargin, 0);
      const CString text = hang < 0 ? GetTitle(lie) : GetCellText(hang, lie);
      dc.DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((style & kStyleCentre) ? DT_CENTER : DT_LEFT));
    }
  }
  // The local pen is destroyed before the paint DC, so it must be deselected first.
  dc.SelectObject(oldPen);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}

void CEasyTableWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  if (GetLieNum() == 0) return;  // no grid: the window is a form's (the rows are its own editors)
  int hang = -1, lie = -1;
  if (HitCell(point, hang, lie) && GetCellDouble(hang, lie) != nullptr) {
    BeginEdit(hang, lie);
  } else {
    if (m_pEditor) EndEdit(true);
    SetFocus();
  }
}

int CreateEasyTableWnd(CWnd* pParent, CEasyTableWnd* pWnd, UINT nPlaceholderID, UINT nWndID) {
  CRect rect;
  if (pWnd == nullptr || !PlaceholderRect(pParent, nPlaceholderID, rect)) return 0;
  // A zero nWndID makes the table take over the placeholder's own ID.
  if (!pWnd->Create(rect, pParent, nWndID != 0 ? nWndID : nPlaceholderID)) return 0;
  pWnd->ShowWindow(SW_SHOW);
  return 1;
}
