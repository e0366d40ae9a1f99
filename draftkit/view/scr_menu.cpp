/*
 * Keeps the menu tree as an array of items in tree order and, apart from it, the pane's rows as
 * copies of some of those items. A click goes from HitTest to Click, which either hands a command
 * to the frame or lets RebuildRows read the tree and refill the rows; the repaint then draws from
 * the rows alone. A change to the tree therefore shows up once the rows are rebuilt, not by
 * repainting. The data side reaches the pane through g_pScrMenuView, which the pane sets on
 * construction and clears on destruction, so the tree can be filled while no pane exists.
 */
#include "draftkit/view/scr_menu.h"

#include <cstring>

#include "draftkit/view/tq_frame_base.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/win_app.h"

CScrMenuView* g_pScrMenuView = nullptr;

namespace {

// The result is zero-filled first and takes at most 30 of its 31 bytes, so it is terminated
// whatever the source length. A null source gives an empty string.
void CopyCut(char (&dst)[31], LPCTSTR src) {
  std::memset(dst, 0, sizeof(dst));
  if (src == nullptr) return;
  // Cut to 30 bytes without splitting a double-byte character.
  int n = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  while (s[n] != 0) {
    // A byte from 0x81 up counts as the first half of a pair unless the terminator follows, which
    // keeps the scan from stepping over the end. With 29 single bytes and then a pair, 29 + 2
    // exceeds 30, so 29 bytes are kept.
    const int len = s[n] >= 0x81 && s[n + 1] != 0 ? 2 : 1;
    if (n + len > 30) break;
    n += len;
  }
  std::memcpy(dst, src, static_cast<size_t>(n));
}

// Returns null for icon id 0 and while the toolkit is not running. The second case matters because
// the global tree builds its root, icon included, during static initialisation. The resources have
// to be registered before LoadIcon looks them up.
HICON LoadMenuIcon(HINSTANCE hInst, UINT iconId) {
  if (iconId == 0 || !platform::ui::IsToolkitRunning()) return nullptr;
  RegisterDraftFrameResources();
  return ::LoadIcon(hInst, MAKEINTRESOURCE(iconId));
}

// Painting and hit testing both take their heights from here, so a change moves the drawn rows and
// the clickable ones together. A separator is 5 pixels high, other rows 22.
int RowHeight(const CScrMenuItem& item) { return item.m_nType == 2 ? 5 : 22; }

}  // namespace

// --- CScrMenuItem ----------------------------------------------------------------------------------------------

CScrMenuItem::CScrMenuItem()
    : m_hIcon(nullptr), m_nID(-1), m_nParentID(-1), m_nType(-1), m_bHighlight(0), m_bExpanded(0), m_crText(0) {
  m_szCmdLine[0] = '\0';
  m_szDesc[0] = '\0';
}

// The icon is shared with every copy and with the layer's icon table, so an item never frees it.
CScrMenuItem::~CScrMenuItem() = default;

// --- CScrMenuData ----------------------------------------------------------------------------------------------

CScrMenuData g_cScrnMenuData;

// Builds a new root by value on each call, so callers can show a root even when the array holds
// none.
CScrMenuItem CScrMenuData::MakeRoot() {
  CScrMenuItem root;
  root.m_hIcon = LoadMenuIcon(g_hInstance, IDI_SCRMENU_CLOSED);
  root.m_nID = 0;
  root.m_nParentID = -1;
  root.m_nType = 0;
  CopyCut(root.m_szDesc, "主菜单");
  return root;
}

CScrMenuData::CScrMenuData() { m_arItems.Add(MakeRoot()); }

CScrMenuData::~CScrMenuData() { m_arItems.RemoveAll(); }

// Linear search in which the first of several equal ids wins. The index holds only until the array
// is next inserted into or removed from.
int CScrMenuData::IndexOf(int id) const {
  for (int i = 0; i < m_arItems.GetSize(); ++i)
    if (m_arItems[i].m_nID == id) return i;
  return -1;
}

// Appends without checking for a duplicate id and without touching the pane. Array order is also
// display order among items with the same parent.
void CScrMenuData::AddScrMenuItem(HINSTANCE hInst, UINT iconId, LPCTSTR cmdLine, LPCTSTR desc, int id,
                                  int parentId, int type, LPCTSTR text, COLORREF crText) {
  CScrMenuItem item;
  item.m_hIcon = LoadMenuIcon(hInst, iconId);
  CopyCut(item.m_szCmdLine, cmdLine);
  CopyCut(item.m_szDesc, desc);
  item.m_nID = id;
  item.m_nParentID = parentId;
  item.m_nType = type;
  if (text != nullptr) item.m_strText = text;
  item.m_crText = crText;
  m_arItems.Add(item);
}

void CScrMenuData::InsertScrMenuItem(HINSTANCE hInst, UINT iconId, LPCTSTR cmdLine, LPCTSTR desc, int id,
                                     int parentId, int type, int beforeId) {
  CScrMenuItem item;
  item.m_hIcon = LoadMenuIcon(hInst, iconId);
  CopyCut(item.m_szCmdLine, cmdLine);
  CopyCut(item.m_szDesc, desc);
  item.m_nID = id;
  item.m_nParentID = parentId;
  item.m_nType = type;
  const int at = IndexOf(beforeId);
  // An unknown beforeId puts the item at the end of the array.
  if (at < 0) {
    m_arItems.Add(item);
    return;
  }
  m_arItems.InsertAt(at, item);
  ReDrawScreenMenu();
}

void CScrMenuData::DeleteMenuItem(int id) {
  CArray<int, int> path;
  DeleteMenuItem(id, path);
}

// Deletes depth first. path holds the ids whose deletion is still in progress up the recursion. If
// menus 5 and 7 name each other as parent, deleting 5 descends into 7, skips 5 because it is on
// the path, removes 7 and then removes 5.
void CScrMenuData::DeleteMenuItem(int id, CArray<int, int>& path) {
  if (IndexOf(id) < 0) return;
  path.Add(id);
  CScrMenuItemArray children;
  // The children are copied out first, because the recursion removes entries from m_arItems while
  // this loop runs.
  GetChildItems(id, children);
  for (int i = 0; i < children.GetSize(); ++i) {
    const CScrMenuItem& child = children[i];
    bool onPath = false;  // a parent-id cycle leads back to an item being deleted: leave it to its caller
    for (int k = 0; k < path.GetSize(); ++k)
      if (path[k] == child.m_nID) onPath = true;
    if (onPath) continue;
    if (child.m_nType == 0)
      DeleteMenuItem(child.m_nID, path);
    else
      DeleteLeafItem(child.m_nID);
  }
  DeleteLeafItem(id);
  path.RemoveAt(path.GetSize() - 1);
  ReDrawScreenMenu();
}

void CScrMenuData::DeleteLeafItem(int id) {
  const int at = IndexOf(id);
  if (at >= 0) m_arItems.RemoveAt(at);
}

int CScrMenuData::GetMenuItemProperty(int id, CScrMenuItem& item) {
  const int at = IndexOf(id);
  if (at < 0) return 0;
  const CScrMenuItem& src = m_arItems[at];
  item.m_hIcon = src.m_hIcon;
  std::memcpy(item.m_szDesc, src.m_szDesc, sizeof(item.m_szDesc));
  item.m_nParentID = src.m_nParentID;
  item.m_nType = src.m_nType;
  return 1;
}

int CScrMenuData::SetMenuItemProperty(int id, const CScrMenuItem& item) {
  const int at = IndexOf(id);
  if (at < 0) return 0;
  CScrMenuItem& dst = m_arItems[at];
  dst.m_hIcon = item.m_hIcon;
  std::memcpy(dst.m_szDesc, item.m_szDesc, sizeof(dst.m_szDesc));
  // The source buffer is a public array that a caller may have filled to its last byte, so the
  // terminator is forced here.
  dst.m_szDesc[30] = '\0';
  dst.m_nParentID = item.m_nParentID;
  dst.m_nType = item.m_nType;
  // The pane's rows are copies with the old values, so they are rebuilt rather than repainted.
  // This takes the pane back to the root and its direct children.
  RefreshScrMenu();
  return 1;
}

void CScrMenuData::ClearAllItems() {
  // The stored root goes too. Code that needs a root afterwards gets one from MakeRoot, through
  // GetObjectByID(0, item), InsertRootMenu or EnsureRootMenu.
  m_arItems.RemoveAll();
  // The pane shows no row until it is regenerated.
  if (g_pScrMenuView != nullptr) g_pScrMenuView->m_arVisible.RemoveAll();
  ReDrawScreenMenu();
}

void CScrMenuData::RefreshScrMenu() {
  if (g_pScrMenuView != nullptr) g_pScrMenuView->Regenerate();
}

// Repaints the rows as they are, without reading the tree again; RefreshScrMenu is the call that
// rebuilds them.
void CScrMenuData::ReDrawScreenMenu() {
  if (g_pScrMenuView != nullptr && g_pScrMenuView->m_hWnd != nullptr) g_pScrMenuView->Invalidate();
}

int CScrMenuData::ObjectExists(int id) { return IndexOf(id) >= 0 ? 1 : 0; }

// The pointer leads into m_arItems, so it must not be kept across an insertion or removal.
CScrMenuItem* CScrMenuData::GetObjectByID(int id) {
  const int at = IndexOf(id);
  return at < 0 ? nullptr : &m_arItems[at];
}

// Id 0 is answered with a new root even when the array is empty. For an unknown id the item is
// left as it was, so the caller should initialise it.
void CScrMenuData::GetObjectByID(int id, CScrMenuItem& item) {
  if (id == 0) {
    item = MakeRoot();
    return;
  }
  const int at = IndexOf(id);
  if (at >= 0) item = m_arItems[at];
}

int CScrMenuData::GetParentItem(int id, CScrMenuItem& item) {
  if (id == 0) return 0;
  const int at = IndexOf(id);
  if (at < 0) return 0;
  const int parent = IndexOf(m_arItems[at].m_nParentID);
  if (parent < 0) return 0;
  item = m_arItems[parent];
  return 1;
}

// Inserts each parent at the front, so the topmost ancestor comes first. With 7 under 5 under root
// 0, a call for 7 yields 0, 5 and returns 2. The array is not emptied first, so earlier contents
// stay behind the ancestors.
int CScrMenuData::GetAncestorItems(int id, CScrMenuItemArray& items) {
  CArray<int, int> seen;
  seen.Add(id);
  CScrMenuItem parent;
  int cur = id;
  int count = 0;
  while (GetParentItem(cur, parent)) {
    bool again = false;  // a parent-id cycle: stop at the first item seen before
    for (int k = 0; k < seen.GetSize(); ++k)
      if (seen[k] == parent.m_nID) again = true;
    if (again) break;
    seen.Add(parent.m_nID);
    items.InsertAt(0, parent);
    ++count;
    cur = parent.m_nID;
  }
  return count;
}

// The item itself is among the results, in tree order. For the root the call returns before
// emptying the array; for an unknown id the array comes back empty.
int CScrMenuData::GetAllBuddyItems(int id, CScrMenuItemArray& items) {
  if (id == 0) return 0;
  items.RemoveAll();
  const int at = IndexOf(id);
  if (at < 0) return 0;
  const int parent = m_arItems[at].m_nParentID;
  for (int i = 0; i < m_arItems.GetSize(); ++i)
    if (m_arItems[i].m_nParentID == parent) items.Add(m_arItems[i]);
  return items.GetSize();
}

int CScrMenuData::GetChildItems(int id, CScrMenuItemArray& items) {
  items.RemoveAll();
  for (int i = 0; i < m_arItems.GetSize(); ++i)
    if (m_arItems[i].m_nParentID == id) items.Add(m_arItems[i]);
  return items.GetSize();
}

// Searches menus as well as commands, and the first match wins. Stored command lines are cut to 30
// bytes, so a longer text finds nothing. An empty text matches the first item without a command
// line, such as the root with id 0, so callers must deal with empty input beforehand.
int CScrMenuData::GetCmdIdByCmdLine(const CString& text) {
  for (int i = 0; i < m_arItems.GetSize(); ++i)
    if (text.CompareNoCase(m_arItems[i].m_szCmdLine) == 0) return m_arItems[i].m_nID;
  return -1;
}

CString CScrMenuData::GetCmdLineByCmdId(int id) {
  const int at = IndexOf(id);
  return at < 0 ? CString() : CString(m_arItems[at].m_szCmdLine);
}

CString CScrMenuData::GetCommndDiscByCmdId(int id) {
  const int at = IndexOf(id);
  return at < 0 ? CString() : CString(m_arItems[at].m_szDesc);
}

void CScrMenuData::InsertRootMenu(CScrMenuItemArray& items) { items.InsertAt(0, MakeRoot()); }

void CScrMenuData::EnsureRootMenu(CScrMenuItemArray& items) {
  for (int i = 0; i < items.GetSize(); ++i)
    if (items[i].m_nID == 0) return;
  InsertRootMenu(items);
}

// --- CScrMenuView ----------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CScrMenuView, CView)

CScrMenuView::CScrMenuView()
    : m_crMenu(RGB(200, 190, 190)),
      m_crMenuHigh(RGB(170, 170, 210)),
      m_crCmd(RGB(255, 255, 255)),
      m_crCmdHigh(RGB(181, 190, 214)),
      m_bShowSiblings(1),
      m_bFirstClick(1),
      m_pFrame(nullptr) {
  m_font.CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "宋体");
  g_cScrnMenuData.GetObjectByID(0, m_itemCurrent);
  g_pScrMenuView = this;
}

CScrMenuView::~CScrMenuView() {
  // A newer pane may have taken over the pointer; clearing it unconditionally would cut that pane
  // off from the tree's updates.
  if (g_pScrMenuView == this) g_pScrMenuView = nullptr;
}

void CScrMenuView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  g_cScrnMenuData.GetChildItems(0, m_arVisible);
  // The root has to go in after GetChildItems, which empties the array it fills.
  g_cScrnMenuData.InsertRootMenu(m_arVisible);
}

// Runs the initial fill again, so menus that were open below the first level close. Without a
// window the rows are still rebuilt and just the repaint is skipped.
void CScrMenuView::Regenerate() {
  OnInitialUpdate();
  if (m_hWnd != nullptr) Invalidate();
}

void CScrMenuView::OnRButtonDown(UINT, CPoint) { Regenerate(); }

// Adds up the heights of the rows above. In a client area starting at 0, a menu and a separator
// above index 2 give a top of 2 + 22 + 5 = 29. An index past the end gives a 22-pixel rectangle
// below the last row.
CRect CScrMenuView::GetBorder(int index) {
  CRect client;
  GetClientRect(&client);
  int top = client.top + 2;
  for (int i = 0; i < index && i < m_arVisible.GetSize(); ++i) top += RowHeight(m_arVisible[i]);
  const int h = index < m_arVisible.GetSize() ? RowHeight(m_arVisible[index]) : 22;
  return CRect(client.left + 9, top, client.right - 4, top + h);
}

// Both vertical bounds are exclusive, so a y exactly on the edge between two rows hits neither.
// The returned pointer leads into m_arVisible and is stale once the rows are rebuilt.
CScrMenuItem* CScrMenuView::HitTest(int x, int y, CRect& rect) {
  CRect client;
  GetClientRect(&client);
  int top = 0;
  for (int i = 0; i < m_arVisible.GetSize(); ++i) {
    const int h = RowHeight(m_arVisible[i]);
    if (top < y && y < top + h) {
      rect = CRect(5, top, client.right, top + h);
      if (x < 5 || x >= client.right) return nullptr;
      return &m_arVisible[i];
    }
    top += h;
  }
  return nullptr;
}

// Looks at the visible rows, not the tree: the answer is whether children of this id are on show,
// which Click uses to tell an open menu from a closed one.
int CScrMenuView::HasChildren(int id) {
  for (int i = 0; i < m_arVisible.GetSize(); ++i)
    if (m_arVisible[i].m_nParentID == id) return 1;
  return 0;
}

// Returns 0 both for the first row and for an id that is not shown, so the result cannot serve as
// an existence test.
int CScrMenuView::GetIndexByCmdID(int id) {
  for (int i = 0; i < m_arVisible.GetSize(); ++i)
    if (m_arVisible[i].m_nID == id) return i;
  return 0;
}

void CScrMenuView::GetCurrentState(int& id, int& expanded) {
  id = m_itemCurrent.m_nID;
  expanded = m_itemCurrent.m_bExpanded;
}

BOOL CScrMenuView::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CScrMenuView::OnSetFocus(CWnd* pOldWnd) {
  CView::OnSetFocus(pOldWnd);
  // The pane does not keep the keyboard focus, so typing continues in the command line after a
  // click here.
  if (m_pFrame != nullptr) m_pFrame->FocusToCommandLine();
}

void CScrMenuView::DrawRow(CDC* pDC, int index, int highlight) {
  CScrMenuItem item = m_arVisible[index];
  // The highlight is set on a copy, so hovering leaves the stored row alone and a full repaint
  // goes by the stored flag.
  item.m_bHighlight = highlight;
  const CRect rect = GetBorder(index);
  if (item.m_nType == 0)
    pDC->FillSolidRect(&rect, highlight ? m_crMenuHigh : m_crMenu);
  else if (item.m_nType == 1)
    pDC->FillSolidRect(&rect, highlight ? m_crCmdHigh : m_crCmd);
  DrawScrMenuItem(pDC, rect, item);
}

void CScrMenuView::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->Draw3dRect(&client, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  for (int i = 0; i < m_arVisible.GetSize(); ++i) DrawRow(pDC, i, m_arVisible[i].m_bHighlight);
}

void CScrMenuView::DrawScrMenuItem(CDC* pDC, CRect rect, CScrMenuItem& item) {
  // Leaves a 2-pixel gap above and below. A separator row from 24 to 29 shrinks to 26 to 27, which
  // puts its line at y = 26.
  rect.DeflateRect(0, 2);
  CRect text = rect;
  text.left += 20;
  CFont* oldFont = pDC->SelectObject(&m_font);
  const int mode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = pDC->SetTextColor(item.m_crText);
  if (item.m_nType == 0) {
    const COLORREF fill = item.m_bHighlight ? m_crMenuHigh : m_crMenu;
    CBrush brush(fill);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->RoundRect(rect.left, rect.top, rect.right, rect.bottom, 8, 8);
    // The brush is destroyed at the end of this block and must not still be selected in the DC
    // then; the pen below follows the same rule.
    pDC->SelectObject(oldBrush);
    if (item.m_nID != 0) {
      HICON icon = item.m_hIcon;
      // An item's own icon is used whether the menu is open or closed; the open and closed pair is
      // the fallback.
      if (icon == nullptr)
        icon = LoadMenuIcon(g_hInstance, item.m_bExpanded ? IDI_SCRMENU_OPEN : IDI_SCRMENU_CLOSED);
      if (icon != nullptr) pDC->DrawIcon(rect.left, rect.top, icon);
    }
    pDC->DrawText(CString(item.m_szDesc), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  } else if (item.m_nType == 1) {
    pDC->FillSolidRect(&rect, item.m_bHighlight ? m_crCmdHigh : m_crCmd);
    pDC->DrawText(CString(item.m_szDesc), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (item.m_hIcon != nullptr) pDC->DrawIcon(rect.left + 2, rect.top, item.m_hIcon);
  } else {
    CPen pen(PS_SOLID, 1, RGB(192, 192, 192));
    CPen* oldPen = pDC->SelectObject(&pen);
    const int y = (text.top + text.bottom) / 2;
    pDC->MoveTo(text.left, y);
    pDC->LineTo(text.right, y);
    pDC->SelectObject(oldPen);
  }
  pDC->SetTextColor(oldColour);
  pDC->SetBkMode(mode);
  if (oldFont != nullptr) pDC->SelectObject(oldFont);
}

void CScrMenuView::OnMouseMove(UINT, CPoint point) {
  CRect rect;
  CScrMenuItem* row = HitTest(point.x, point.y, rect);
  const int id = row != nullptr ? row->m_nID : -1;
  // Id -1 stands for no row, so moving about within one row, or outside the rows, ends here
  // without drawing.
  if (id == m_itemHover.m_nID) return;
  CDC* pDC = m_hWnd != nullptr ? GetDC() : nullptr;
  if (pDC != nullptr) {
    if (m_itemHover.m_nID != -1) {
      // The row hovered before may have gone in a rebuild. This search then draws nothing, whereas
      // GetIndexByCmdID would return 0 and repaint the first row.
      for (int i = 0; i < m_arVisible.GetSize(); ++i)
        if (m_arVisible[i].m_nID == m_itemHover.m_nID) DrawRow(pDC, i, 0);
    }
    if (row != nullptr) DrawRow(pDC, GetIndexByCmdID(id), 1);
    ReleaseDC(pDC);
  }
  m_itemHover = row != nullptr ? *row : CScrMenuItem();
}

void CScrMenuView::OnLButtonDown(UINT, CPoint point) {
  CRect rect;
  CScrMenuItem* row = HitTest(point.x, point.y, rect);
  if (row == nullptr) return;
  Click(*row, -1);
}

void CScrMenuView::ToggleItem(int id, int collapse) {
  if (id == 0) {
    CScrMenuItem root;
    g_cScrnMenuData.GetObjectByID(0, root);
    Click(root, 1);
    return;
  }
  // Looks in the tree, not in the rows, so a menu inside a closed branch can be opened too;
  // RebuildRows then shows its ancestors.
  CScrMenuItem* item = g_cScrnMenuData.GetObjectByID(id);
  if (item == nullptr) return;
  Click(*item, collapse ? 0 : 1);
}

// Lays out the ancestors, then the row among its siblings, with its children directly below it
// when open. If root 0 holds menus 1 and 2, and 1 holds 3 and 4, opening 1 gives 0, 1, 3, 4, 2 and
// closing it gives 0, 1, 2. With m_bShowSiblings off, opening gives 0, 1, 3, 4.
void CScrMenuView::RebuildRows(const CScrMenuItem& row, int open) {
  m_arVisible.RemoveAll();
  CScrMenuItemArray ancestors;
  g_cScrnMenuData.GetAncestorItems(row.m_nID, ancestors);
  for (int i = 0; i < ancestors.GetSize(); ++i) {
    ancestors[i].m_bExpanded = 1;
    m_arVisible.Add(ancestors[i]);
  }
  CScrMenuItemArray siblings;
  if (m_bShowSiblings)
    g_cScrnMenuData.GetAllBuddyItems(row.m_nID, siblings);
  else
    siblings.Add(row);
  for (int i = 0; i < siblings.GetSize(); ++i) {
    CScrMenuItem s = siblings[i];
    if (s.m_nID == row.m_nID) {
      s.m_bExpanded = open;
      m_arVisible.Add(s);
      if (open) {
        CScrMenuItemArray children;
        g_cScrnMenuData.GetChildItems(row.m_nID, children);
        // An item that names itself as parent is among its own children and would otherwise be
        // listed twice.
        for (int k = 0; k < children.GetSize(); ++k)
          if (children[k].m_nID != row.m_nID) m_arVisible.Add(children[k]);
      }
    } else {
      m_arVisible.Add(s);
    }
  }
  // The ancestor chain misses the root when a parent id is unknown or the stored root was cleared.
  g_cScrnMenuData.EnsureRootMenu(m_arVisible);
}

// The row is taken by value because callers pass elements of m_arVisible or of the tree, and the
// rows are emptied and refilled in here. forced is 1 to open, 0 to close and -1 to decide from the
// current state.
void CScrMenuView::Click(CScrMenuItem row, int forced) {
  if (row.m_nID == 0) {
    g_cScrnMenuData.GetChildItems(0, m_arVisible);
    g_cScrnMenuData.InsertRootMenu(m_arVisible);
    m_itemCurrent = row;
    if (m_hWnd != nullptr) Invalidate();
    return;
  }
  int open = 1;
  if (forced >= 0) {
    open = forced;
  } else if (m_bFirstClick) {
    m_bFirstClick = 0;
  } else if (row.m_nID == m_itemCurrent.m_nID && m_itemCurrent.m_bExpanded) {
    // A second click on the current open menu closes it if its children are on show; a menu
    // without visible children stays marked open.
    open = HasChildren(row.m_nID) ? 0 : 1;
  }
  m_itemHover = row;
  m_itemCurrent = row;
  if (row.m_nType != 0) {
    CTqViewKernel* view = g_pCurViewKernel;
    // The frame's drawing view takes precedence over the current one, and its reset call comes
    // before the new command is invoked.
    if (m_pFrame != nullptr && m_pFrame->m_pDtView != nullptr) view = m_pFrame->m_pDtView;
    if (view != nullptr) view->ReSetToInitialState(1);
    if (row.m_nType == 1 && m_pFrame != nullptr) {
      const int id = row.m_nID;
      if (m_pFrame->IsCommandRange(id))
        m_pFrame->InvokeCommandRange(id & static_cast<int>(0xFFFF0000u), id & 0xFFFF);
      else
        m_pFrame->InvokeCommand(id, 0);
    }
    if (row.m_nID == 0x1000A) return;
  } else {
    // The frame is called before RebuildRows reads the tree, so children added during this call
    // appear in the opened menu.
    if (m_pFrame != nullptr) m_pFrame->ExpandNode(&row, open);
    m_itemCurrent.m_bExpanded = open;
    RebuildRows(row, open);
  }
  if (m_pFrame != nullptr && m_hWnd != nullptr) {
    if (CDC* pDC = GetDC()) {
      DrawRow(pDC, GetIndexByCmdID(m_itemHover.m_nID), 1);
      ReleaseDC(pDC);
    }
    Invalidate();
  }
}
