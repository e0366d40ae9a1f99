/*
 * Fills three dialog panels from one shared project record and writes the user's edits back to it:
 * a model tree with a strata list, a borehole list with its strata, and a virtual list of terrain
 * points. Edits change the project's records first and then tell the project's frame to redraw or
 * to show another model. Each fill runs again from the project, so the controls hold no data of
 * their own beyond pointers and row numbers. In the two panels with check boxes, m_bFilling
 * separates changes made by code from clicks. The terrain display mode and type are globals, read
 * by the menus here.
 */
#include "stratomill/workspace_panels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/common_dialogs.h"
#include "scenecore/components/dpoint.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "widgetry/easy_input.h"

namespace {

/// The check state a list notification carries, or -1 when it did not change the check box.
int ChangedCheck(const NMLISTVIEW* item) {
  // Selection and focus changes come through the same notification, so the two state words are
  // compared under the state image mask alone.
  if (item == nullptr || item->iItem < 0 || (item->uChanged & LVIF_STATE) == 0) return -1;
  if (((item->uOldState ^ item->uNewState) & LVIS_STATEIMAGEMASK) == 0) return -1;
  // Bits 12 to 15 hold a one-based image number, 1 for unchecked and 2 for checked. Old 0x1000 and
  // new 0x2000 differ under the mask, the shift gives 2, and the result is 1.
  const UINT image = (item->uNewState & LVIS_STATEIMAGEMASK) >> 12;
  if (image == 0) return -1;  // no check box
  return image == 2 ? 1 : 0;
}

/// The cursor position of the current message in screen coordinates.
CPoint MessagePoint() {
  // The two halves are signed: on a monitor left of the primary one x is negative, and 0xFFF6 must
  // become -10, not 65526.
  const DWORD pos = GetMessagePos();
  return CPoint(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
}

/// Flat scroll bars, full-row selection and grid lines, with check boxes when asked.
void SetListStyle(CListCtrl& list, bool checkBoxes) {
  // The styles are added to those the list already has, so no style set earlier is lost.
  DWORD style = LVS_EX_FLATSB | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  if (checkBoxes) style |= LVS_EX_CHECKBOXES;
  list.SetExtendedStyle(list.GetExtendedStyle() | style);
}

// Two decimals for coordinates and levels in metres: 12.345678 becomes "12.35".
CString Number(double value) {
  CString text;
  text.Format("%.2f", value);
  return text;
}

/// One strata row per stratum: layer code, name and the stratum's colour in column 2.
void FillStrataRows(CColorListCtrl& list, const CAppGeoInfo& project, bool checks) {
  // Appends only; the caller empties the list first and, where the list has check boxes, holds
  // m_bFilling set while this runs.
  for (size_t i = 0; i < project.m_vecDiCeng.size(); ++i) {
    const CKvGeoDiCeng* s = project.m_vecDiCeng[i];
    if (s == nullptr) continue;
    const int row = list.InsertItem(list.GetItemCount(), s->GetCengHao(project.m_cDCMap));
    if (row < 0) continue;
    list.SetItemText(row, 1, s->m_strName);
    // Colour parts are stored as fractions from 0 to 1 and cut to whole bytes: 0.5 gives 127.5 and
    // so 127. Column 2 gets no text, only the cell colour.
    list.SetCellColor(RGB(static_cast<int>(s->m_fColor[0] * 255.0f), static_cast<int>(s->m_fColor[1] * 255.0f),
                          static_cast<int>(s->m_fColor[2] * 255.0f)),
                      row, 2);
    if (checks) list.SetCheck(row, s->m_bVisible != 0);
  }
}

/// True when `model` is the model of `pos` or of a node below it.
bool SubtreeHolds(CModelTree::Position pos, const tagGeoModelNode* node, const CStratomillData* model) {
  // The search is by node or by model, and the caller passes null for the one it doesn't need. A
  // null node matches nothing because empty records are passed over, and a null model is not
  // compared, so records without a model don't count as hits.
  if (pos == nullptr) return false;
  const tagGeoModelNode* record = pos->data;
  if (record != nullptr && (record == node || (model != nullptr && record->m_pData == model))) return true;
  for (CModelTree::Position c = pos->firstChild; c != nullptr; c = c->next)
    if (SubtreeHolds(c, node, model)) return true;
  return false;
}

/// Sets a check flag of the item with command `id` of the menu.
void CheckItem(CMenu* menu, UINT id, bool checked) {
  menu->CheckMenuItem(id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

// ---- Rules ------------------------------------------------------------------------------------------------------

std::vector<UINT> ModelPopupCommands(bool hasParent, bool hasPlane) {
  // Renaming and exporting are offered for each node. Deleting needs a parent, the same rule
  // OnDeleteModel checks again, and a section needs the node's cutting plane.
  std::vector<UINT> ids = {ID_MODEL_RENAME};
  if (hasParent) ids.push_back(ID_MODEL_DELETE);
  if (hasPlane) ids.push_back(ID_MODEL_SECTION);
  ids.push_back(ID_MODEL_EXPORT);
  return ids;
}

// The mode packs two switches into one number: 0 is surface only, 1 contours only, 2 both, and 3
// or more neither. This flips the surface and keeps the contours: 0 goes to 4 (nothing), 4 back to
// 0, 1 to 2, and 2 to 1.
int ToggleTerrainSurface(int mode) {
  switch (mode) {
    case 0: return 4;
    case 1: return 2;
    case 2: return 1;
    default: return mode >= 3 ? 0 : mode;  // below 0 is no mode of the terrain: left as it is
  }
}

// The counterpart for the contours, with the surface kept: 0 goes to 2 and back, 1 goes to 4, and
// from 3 upwards the result is 1. It must agree with the two tests below, or the menu's check
// marks and the toggles drift apart.
int ToggleTerrainContours(int mode) {
  switch (mode) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 0;
    default: return mode >= 3 ? 1 : mode;
  }
}

bool TerrainSurfaceShown(int mode) { return mode == 0 || mode == 2; }
bool TerrainContoursShown(int mode) { return mode == 1 || mode == 2; }

// ---- Model panel ------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CModelTreePanel, CDialog)
  ON_WM_SIZE()
  ON_NOTIFY(TVN_SELCHANGED, IDC_MODEL_TREE, OnTreeSelChanged)
  ON_NOTIFY(NM_RCLICK, IDC_MODEL_TREE, OnTreeRightClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_MODEL_STRATA, OnStrataItemChanged)
  ON_NOTIFY(NM_RDBLCLK, IDC_MODEL_STRATA, OnStrataRightDoubleClick)
  ON_COMMAND(ID_MODEL_RENAME, OnRename)
  ON_COMMAND(ID_MODEL_DELETE, OnDeleteModel)
  ON_COMMAND(ID_MODEL_SECTION, OnOutputSection)
  ON_COMMAND(ID_MODEL_EXPORT, OnExportModel)
END_MESSAGE_MAP()

CModelTreePanel::CModelTreePanel() : CDialog(IDD_MODEL_PANEL) {}

// The window is destroyed here, in the destructor's body, while the subclassed controls and the
// image list are still alive as members.
CModelTreePanel::~CModelTreePanel() {
  if (m_hWnd != nullptr) DestroyWindow();
}

// The controls must be subclassed before anything is put into them, and the tree gets its pictures
// before RebuildTree inserts items that refer to images 0 and 1. The strata rows are not loaded
// here; FillStrata does that.
BOOL CModelTreePanel::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wndTree.SubclassDlgItem(IDC_MODEL_TREE, this);
  m_wndStrata.SubclassDlgItem(IDC_MODEL_STRATA, this);
  if (m_imageList.GetSafeHandle() == nullptr) m_imageList.Create(IDB_MODEL_TREE, 16, 1, RGB(255, 255, 255));
  m_wndTree.SetImageList(&m_imageList, TVSIL_NORMAL);
  RebuildTree(nullptr);
  m_wndStrata.InsertColumn(0, "地层", LVCFMT_LEFT, 80);
  m_wndStrata.InsertColumn(1, "描述", LVCFMT_LEFT, 100);
  m_wndStrata.InsertColumn(2, "颜色", LVCFMT_LEFT, 30);
  SetListStyle(m_wndStrata, true);
  WidenColumnsToTexts(m_wndStrata);
  return TRUE;
}

void CModelTreePanel::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A size message can arrive while the dialog is being created, before OnInitDialog has attached
  // the controls.
  if (m_wndTree.m_hWnd == nullptr || m_wndStrata.m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // Both halves use the rounded-down value: a height of 201 gives 100 and 100, with one pixel row
  // left free at the bottom.
  const int half = client.Height() / 2;
  m_wndTree.MoveWindow(0, 0, client.Width(), half);
  m_wndStrata.MoveWindow(0, half, client.Width(), half);
}

void CModelTreePanel::FillStrata() {
  if (m_wndStrata.m_hWnd == nullptr) return;
  // Inserting a row and setting its check both raise item-changed notifications. Unguarded, a new
  // row's unchecked state could reach OnStrataItemChanged and clear the stratum's m_bVisible
  // before FillStrataRows has read it.
  m_bFilling = true;
  m_wndStrata.DeleteAllItems();
  if (m_pGeoInfo != nullptr) FillStrataRows(m_wndStrata, *m_pGeoInfo, true);
  m_bFilling = false;
}

// Builds the whole tree anew, so item handles held from before are invalid afterwards. Selecting
// an item at the end raises the selection notification, through which OnTreeSelChanged makes that
// node current and has the frame show its model.
void CModelTreePanel::RebuildTree(tagGeoModelNode* select) {
  if (m_pGeoInfo == nullptr || m_wndTree.m_hWnd == nullptr) return;
  // With the selection dropped first, deleting the items can't move it from one dying item to the
  // next and show each model on the way.
  m_wndTree.SelectItem(nullptr);
  m_wndTree.DeleteAllItems();
  HTREEITEM selectItem = nullptr;
  // Depth first, each node appended as the last child of its parent's item.
  struct Walker {
    CTreeCtrl& tree;
    tagGeoModelNode* select;
    HTREEITEM& found;
    // Walks the siblings in a loop and the children by recursion, so the depth of calls is that of
    // the tree. Roots A and D with B and C below A are inserted as A, B, C, D.
    void Insert(CModelTree::Position pos, HTREEITEM parent) {
      for (; pos != nullptr; pos = pos->next) {
        tagGeoModelNode* node = pos->data;
        HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                         node != nullptr ? static_cast<LPCTSTR>(node->m_strName) : "", 0, 1, 0, 0,
                                         reinterpret_cast<LPARAM>(node), parent, TVI_LAST);
        // The first match wins; `found` refers to selectItem, so the handle reaches the enclosing
        // method.
        if (node != nullptr && node == select && found == nullptr) found = item;
        Insert(pos->firstChild, item);
      }
    }
  } walker{m_wndTree, select, selectItem};
  walker.Insert(m_pGeoInfo->m_ModelTree.begin(), TVI_ROOT);
  // With no node asked for, or one that is not in the tree, the first root item is taken. An empty
  // tree leaves nothing selected.
  if (selectItem == nullptr) selectItem = m_wndTree.GetRootItem();
  if (selectItem != nullptr) m_wndTree.SelectItem(selectItem);
}

// The item data is the project's own record, not a copy: the pointer is good only until the record
// is freed. Null also stands for an item whose tree position carries no record.
tagGeoModelNode* CModelTreePanel::GetSelectedNode() {
  if (m_wndTree.m_hWnd == nullptr) return nullptr;
  HTREEITEM item = m_wndTree.GetSelectedItem();
  if (item == nullptr) return nullptr;
  return reinterpret_cast<tagGeoModelNode*>(m_wndTree.GetItemData(item));
}

void CModelTreePanel::ShowAllStrata(int flag) {
  if (m_pGeoInfo != nullptr) {
    // The guard keeps SetCheck from calling the frame once per row; the frame is told once, after
    // the loop.
    m_bFilling = true;
    for (size_t i = 0; i < m_pGeoInfo->m_vecDiCeng.size(); ++i) {
      if (m_pGeoInfo->m_vecDiCeng[i] != nullptr) m_pGeoInfo->m_vecDiCeng[i]->m_bVisible = flag;
      // The list may hold fewer rows than the project has strata, for instance before FillStrata
      // has run.
      if (m_wndStrata.m_hWnd != nullptr && static_cast<int>(i) < m_wndStrata.GetItemCount())
        m_wndStrata.SetCheck(static_cast<int>(i), flag != 0);
    }
    m_bFilling = false;
    if (m_pGeoInfo->m_pFrame != nullptr) m_pGeoInfo->m_pFrame->ApplyStrataVisibility();
  }
  // Stores the opposite of what was just done, so the next right double click reverses it, also
  // when this call came from outside the panel.
  m_nShowToggle = flag == 0 ? 1 : 0;
}

void CModelTreePanel::OnTreeSelChanged(NMHDR*, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  if (m_pGeoInfo == nullptr || m_pGeoInfo->m_pFrame == nullptr) return;
  tagGeoModelNode* node = GetSelectedNode();
  // An emptied tree or a dropped selection ends here, leaving the current node and the shown model
  // as they are.
  if (node == nullptr) return;
  // The current node is set before the frame is called, so the frame finds it up to date while it
  // shows the model.
  m_pGeoInfo->m_pCurModelNode = node;
  m_pGeoInfo->m_pFrame->ShowModel(node->m_pData);
}

void CModelTreePanel::OnTreeRightClick(NMHDR*, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  const CPoint screen = MessagePoint();
  CPoint client = screen;
  m_wndTree.ScreenToClient(&client);
  HTREEITEM hit = m_wndTree.HitTest(client);
  // The menu's commands act on the selected node, so the clicked item has to be selected first. A
  // click beside the items keeps the selection, and the menu is then for that node.
  if (hit != nullptr) m_wndTree.SelectItem(hit);
  tagGeoModelNode* node = GetSelectedNode();
  if (node == nullptr) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_MODEL_POPUP)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  // The menu keeps only the node's commands.
  const std::vector<UINT> keep =
      ModelPopupCommands(node->m_itNode != nullptr && node->m_itNode->parent != nullptr, node->m_pPlane != nullptr);
  // Runs from the last position to the first, because a deletion moves the later entries up. For a
  // root without a plane, position 2 (section) goes and then position 1 (delete), leaving rename
  // and export.
  for (int pos = popup->GetMenuItemCount() - 1; pos >= 0; --pos) {
    const UINT id = popup->GetMenuItemID(pos);
    bool kept = false;
    for (UINT k : keep) kept = kept || k == id;
    if (!kept) popup->DeleteMenu(static_cast<UINT>(pos), MF_BYPOSITION);
  }
  ShowPopupMenu(popup, screen);
}

void CModelTreePanel::ShowPopupMenu(CMenu* popup, CPoint point) {
  // The point is in screen coordinates. This panel is the menu's owner, so the chosen command
  // arrives at its own message map.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CModelTreePanel::OnStrataItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  if (m_bFilling || m_pGeoInfo == nullptr) return;
  const NMLISTVIEW* item = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  const int check = ChangedCheck(item);
  // A negative check means that only the selection or focus changed: the visibility stays as it is
  // and the frame is not called.
  if (check < 0 || item->iItem >= static_cast<int>(m_pGeoInfo->m_vecDiCeng.size())) return;
  CKvGeoDiCeng* stratum = m_pGeoInfo->m_vecDiCeng[static_cast<size_t>(item->iItem)];
  if (stratum != nullptr) stratum->m_bVisible = check;
  if (m_pGeoInfo->m_pFrame != nullptr) m_pGeoInfo->m_pFrame->ApplyStrataVisibility();
}

void CModelTreePanel::OnStrataRightDoubleClick(NMHDR*, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  // ShowAllStrata flips m_nShowToggle itself, so repeated double clicks alternate between all
  // shown and all hidden.
  ShowAllStrata(m_nShowToggle);
}

void CModelTreePanel::OnRename() {
  tagGeoModelNode* node = GetSelectedNode();
  if (node == nullptr) return;
  // The dialog edits a copy, so any result other than 1 leaves the node's name untouched.
  CString name = node->m_strName;
  CEasyInput input(100, 100);
  input.AddText("模型名称", &name);
  if (input.DoInput("模型命名") != 1) return;
  node->m_strName = name;
  // The rebuild moves the selection from the renamed node to the first root item, and the root's
  // handle has to be fetched again because the items are new.
  RebuildTree(nullptr);
  HTREEITEM root = m_wndTree.GetRootItem();
  if (root != nullptr) m_wndTree.Expand(root, TVE_EXPAND);
}

void CModelTreePanel::OnDeleteModel() {
  tagGeoModelNode* node = GetSelectedNode();
  if (node == nullptr || m_pGeoInfo == nullptr || node->m_itNode == nullptr) return;
  // The position is kept apart from the record, since the record is gone by the time the position
  // is erased from the tree.
  CModelTree::Position pos = node->m_itNode;
  if (pos->parent == nullptr) return;  // a top-level model is never deleted here
  // Nothing may keep pointing into the models that go: the current node is forgotten and the view lets go
  // of a shown model of the node or of a node below it before the records are freed.
  if (SubtreeHolds(pos, m_pGeoInfo->m_pCurModelNode, nullptr)) m_pGeoInfo->m_pCurModelNode = nullptr;
  CMainFrame* frame = m_pGeoInfo->m_pFrame;
  // The view is searched for by model, as the frame reports a model and not a node. A model shown
  // from elsewhere in the tree stays on show.
  if (frame != nullptr && frame->ShownModel() != nullptr && SubtreeHolds(pos, nullptr, frame->ShownModel()))
    frame->ShowModel(nullptr);
  // The tree's items hold the records: they go first.
  m_wndTree.SelectItem(nullptr);
  m_wndTree.DeleteAllItems();
  // The records are freed while the position is still part of the tree; erase ends the position,
  // so these two calls can't change places.
  m_pGeoInfo->FreeModelNodes(pos);
  m_pGeoInfo->m_ModelTree.erase(pos);
  RebuildTree(nullptr);
  HTREEITEM root = m_wndTree.GetRootItem();
  if (root != nullptr) m_wndTree.Expand(root, TVE_EXPAND);
}

void CModelTreePanel::OnOutputSection() {
  tagGeoModelNode* node = GetSelectedNode();
  // A section needs both the model and the plane. The popup checks the plane alone, so the model
  // is checked here.
  if (node == nullptr || node->m_pData == nullptr || node->m_pPlane == nullptr) return;
  node->m_pData->OutCutPouMian(node->m_pPlane, m_pGeoInfo);
}

void CModelTreePanel::OnExportModel() {
  tagGeoModelNode* node = GetSelectedNode();
  if (node == nullptr || node->m_pData == nullptr) return;
  CString name;
  if (m_pGeoInfo != nullptr) name = m_pGeoInfo->m_strGCMC;
  // Suggests the project's name, a dash and the node's name: "P" and "M" give "P-M". Without a
  // project the name starts with the dash.
  name += "-";
  name += node->m_strName;
  CFileDialog dialog(FALSE, "*.dxf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "DXF格式 (*.dxf)|*.dxf|3DS格式 (*.3ds)|*.3ds|Kelvo格式(*.gom)|*.gom||", this);
  if (dialog.DoModal() != IDOK) return;
  // The format follows the extension of the path that comes back, not the filter chosen in the
  // dialog.
  ExportModelTo(node, dialog.GetPathName());
}

// Chooses the writer by the path's extension, in any letter case. The result is false only after a
// failed write: a missing node or model and an unknown extension return true with nothing written.
bool CModelTreePanel::ExportModelTo(tagGeoModelNode* node, const CString& path) {
  if (node == nullptr || node->m_pData == nullptr) return true;
  const std::string text = path.Str();
  // Searching byte by byte works on a GBK path because the second byte of a character starts at
  // 0x40, above both '.' and '/'.
  const size_t dot = text.find_last_of('.');
  const size_t slash = text.find_last_of('/');
  std::string ext;
  // A dot counts only after the last slash: "/a.b/model" has no extension, while "/a.b/model.dxf"
  // gives "dxf".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = text.substr(dot + 1);
  // toupper is undefined for negative values, and bytes of Chinese text are negative where char is
  // signed.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The 3DS writer names its own failures; the DXF and model text files are named here.
  if (ext == "3DS") return node->m_pData->OutPutModel3DS(path, m_pGeoInfo) == 1;
  if (ext != "DXF" && ext != "GOM") return true;
  // Clears what an earlier save left behind, so the message below speaks of this one.
  platform::ClearSaveFailure();
  bool written = false;
  if (ext == "DXF") {
    written = node->m_pData->OutPutModelDXF(path, m_pGeoInfo) == 1;
  } else {
    // The path is GBK, as the dialog gave it: the file gets its name in the file system's encoding. It is
    // written beside the target and renamed over it when whole, so a failed write keeps an earlier file.
    platform::SafeFileWriter out;
    if (out.Open(path)) {
      // SaveData reports success with 1; any other value gives the new file up. Its success alone
      // is not enough, as Commit must succeed too.
      if (node->m_pData->SaveData(out.Stream()) != 1) out.GiveUp();
      written = out.Stream() != nullptr && out.Commit();
    }
  }
  if (!written) AfxMessageBox(platform::SaveFailureTextFor(path));
  return written;
}

// ---- Borehole panel -----------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CZuanKongPanel, CDialog)
  ON_WM_SIZE()
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_ZUANKONG_LIST, OnListItemChanged)
  ON_NOTIFY(NM_RDBLCLK, IDC_ZUANKONG_LIST, OnListRightDoubleClick)
END_MESSAGE_MAP()

CZuanKongPanel::CZuanKongPanel() : CDialog(IDD_ZUANKONG_PANEL) {}

CZuanKongPanel::~CZuanKongPanel() {
  if (m_hWnd != nullptr) DestroyWindow();
}

// Both lists get their columns and styles before FillLists runs, since the rows fill those columns
// and SetCheck needs the check box style. The strata list has no check boxes here, unlike the
// model panel's.
BOOL CZuanKongPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_ZUANKONG_LIST, this);
  m_wndStrata.SubclassDlgItem(IDC_ZUANKONG_STRATA, this);
  m_wndList.InsertColumn(0, "钻孔编号", LVCFMT_LEFT, 70);
  m_wndList.InsertColumn(1, "x坐标(m)", LVCFMT_LEFT, 90);
  m_wndList.InsertColumn(2, "y坐标(m)", LVCFMT_LEFT, 90);
  m_wndList.InsertColumn(3, "孔口高程(m)", LVCFMT_LEFT, 90);
  m_wndList.InsertColumn(4, "水位高程(m)", LVCFMT_LEFT, 90);
  SetListStyle(m_wndList, true);
  WidenColumnsToTexts(m_wndList);
  m_wndStrata.InsertColumn(0, "地层", LVCFMT_LEFT, 70);
  m_wndStrata.InsertColumn(1, "描述", LVCFMT_LEFT, 100);
  m_wndStrata.InsertColumn(2, "颜色", LVCFMT_LEFT, 50);
  SetListStyle(m_wndStrata, false);
  WidenColumnsToTexts(m_wndStrata);
  FillLists();
  return TRUE;
}

void CZuanKongPanel::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (m_wndList.m_hWnd == nullptr || m_wndStrata.m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // The boreholes get 70 percent and the strata 30, each cut to whole pixels: a height of 105
  // gives 73 and 31.
  const int upper = static_cast<int>(client.Height() * 0.7);
  m_wndList.MoveWindow(0, 0, client.Width(), upper);
  m_wndStrata.MoveWindow(0, upper, client.Width(), static_cast<int>(client.Height() * 0.3));
}

void CZuanKongPanel::FillLists() {
  if (m_wndList.m_hWnd == nullptr || m_wndStrata.m_hWnd == nullptr) return;
  // Loading the rows is no choice of the user: the item-changed handling stays out of it.
  m_bFilling = true;
  m_wndList.DeleteAllItems();
  m_wndStrata.DeleteAllItems();
  if (m_pGeoInfo != nullptr) {
    for (const CKvGeoZuanKong* zk : m_pGeoInfo->m_vecZuanKong) {
      if (zk == nullptr) continue;
      const int row = m_wndList.InsertItem(m_wndList.GetItemCount(), zk->m_strName);
      if (row < 0) continue;
      // Positions are stored relative to the project's origin and shown in full: 120.5 with an
      // origin of 500000 reads "500120.50". Levels carry no such offset.
      m_wndList.SetItemText(row, 1, Number(zk->m_dX + m_pGeoInfo->m_dX0));
      m_wndList.SetItemText(row, 2, Number(zk->m_dY + m_pGeoInfo->m_dY0));
      m_wndList.SetItemText(row, 3, Number(zk->m_dLevel));
      // A water level below -1000 means that none is known; -1000 itself is still printed as a
      // number.
      m_wndList.SetItemText(row, 4, zk->m_dWaterLevel >= -1000.0 ? Number(zk->m_dWaterLevel) : CString("未知"));
      m_wndList.SetCheck(row, zk->m_bLink != 0);
    }
    FillStrataRows(m_wndStrata, *m_pGeoInfo, false);
  }
  m_bFilling = false;
}

void CZuanKongPanel::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  if (m_bFilling || m_pGeoInfo == nullptr) return;
  const NMLISTVIEW* item = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  CMainFrame* frame = m_pGeoInfo->m_pFrame;
  // Selections and check changes alike go to the frame, and SendMessage returns only when it has
  // handled them. At that moment m_bLink still has its old value.
  if (frame != nullptr) frame->SendMessage(WM_ZUANKONG_SELECTED, static_cast<WPARAM>(item->iItem), 0);
  const int check = ChangedCheck(item);
  if (check < 0 || item->iItem >= static_cast<int>(m_pGeoInfo->m_vecZuanKong.size())) return;
  CKvGeoZuanKong* zk = m_pGeoInfo->m_vecZuanKong[static_cast<size_t>(item->iItem)];
  if (zk != nullptr) zk->m_bLink = check;
  // Reached only after a check box change, as a mere selection has returned above.
  if (frame != nullptr) frame->Invalidate();
}

void CZuanKongPanel::OnListRightDoubleClick(NMHDR*, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  if (m_pGeoInfo == nullptr) return;
  // With the guard set, SetCheck doesn't send the frame a selection message for each row; one
  // redraw follows the loop.
  m_bFilling = true;
  for (size_t i = 0; i < m_pGeoInfo->m_vecZuanKong.size(); ++i) {
    if (m_pGeoInfo->m_vecZuanKong[i] != nullptr) m_pGeoInfo->m_vecZuanKong[i]->m_bLink = m_nLinkToggle;
    if (static_cast<int>(i) < m_wndList.GetItemCount()) m_wndList.SetCheck(static_cast<int>(i), m_nLinkToggle != 0);
  }
  m_bFilling = false;
  if (m_pGeoInfo->m_pFrame != nullptr) m_pGeoInfo->m_pFrame->Invalidate();
  // Flipped after use, so the next right double click does the opposite to the whole list.
  m_nLinkToggle = m_nLinkToggle == 0 ? 1 : 0;
}

// ---- Terrain panel ------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTerrainPanel, CDialog)
  ON_WM_SIZE()
  ON_NOTIFY(NM_RCLICK, IDC_TERRAIN_LIST, OnListRightClick)
  ON_NOTIFY(LVN_GETDISPINFO, IDC_TERRAIN_LIST, OnListGetDispInfo)
  ON_COMMAND(ID_TERRAIN_REMOVE_POINT, OnRemovePoint)
  ON_COMMAND(ID_TERRAIN_SURFACE, OnToggleSurface)
  ON_COMMAND(ID_TERRAIN_CONTOURS, OnToggleContours)
  ON_COMMAND(ID_TERRAIN_COLOURED, OnToggleColoured)
  ON_UPDATE_COMMAND_UI(ID_TERRAIN_SURFACE, OnUpdateSurface)
  ON_UPDATE_COMMAND_UI(ID_TERRAIN_CONTOURS, OnUpdateContours)
END_MESSAGE_MAP()

CTerrainPanel::CTerrainPanel() : CDialog(IDD_TERRAIN_PANEL) {}

CTerrainPanel::~CTerrainPanel() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CTerrainPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_TERRAIN_LIST, this);
  m_wndList.InsertColumn(0, "点号", LVCFMT_LEFT, 30);
  m_wndList.InsertColumn(1, "x坐标(m)", LVCFMT_LEFT, 90);
  m_wndList.InsertColumn(2, "y坐标(m)", LVCFMT_LEFT, 90);
  m_wndList.InsertColumn(3, "高程(m)", LVCFMT_LEFT, 80);
  SetListStyle(m_wndList, false);
  WidenColumnsToTexts(m_wndList);
  FillList();
  return TRUE;
}

void CTerrainPanel::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (m_wndList.m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  m_wndList.MoveWindow(0, 0, client.Width(), client.Height());
}

// The list asks for the texts of the rows it shows (LVS_OWNERDATA): a terrain of a million points costs the
// rows on show, not a million rows made ahead. Row i is the project's terrain point i.
void CTerrainPanel::FillList() {
  if (m_wndList.m_hWnd == nullptr) return;
  // Clears the list even without a project, so rows of a former one don't stay. Since the list
  // knows only a row count, this method must run again whenever m_vecTerrain changes its size.
  m_wndList.DeleteAllItems();
  if (m_pGeoInfo == nullptr) return;
  m_wndList.SetItemCount(static_cast<int>(m_pGeoInfo->m_vecTerrain.size()));
}

void CTerrainPanel::OnListGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  NMLVDISPINFO* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  if (info == nullptr || !(info->item.mask & LVIF_TEXT) || m_pGeoInfo == nullptr) return;
  const int row = info->item.iItem;
  // The list can ask for a row it still counts although the vector has become shorter, so the row
  // is checked against the vector itself.
  if (row < 0 || row >= static_cast<int>(m_pGeoInfo->m_vecTerrain.size())) return;
  const CDPoint* p = m_pGeoInfo->m_vecTerrain[static_cast<size_t>(row)];
  if (p == nullptr) return;
  switch (info->item.iSubItem) {
    // Row numbers start at 0 and point numbers at 1, so row 0 reads "1". OnRemovePoint asks with
    // the same number.
    case 0: m_strCell.Format("%d", row + 1); break;
    case 1: m_strCell = Number(p->x + m_pGeoInfo->m_dX0); break;
    case 2: m_strCell = Number(p->y + m_pGeoInfo->m_dY0); break;
    case 3: m_strCell = Number(p->z); break;
    default: return;
  }
  // The list reads the text after this handler has returned, so it points into a member; a local
  // string would be gone by then. The next cell asked for overwrites it.
  info->item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(m_strCell));
}

void CTerrainPanel::OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult != nullptr) *pResult = 0;
  if (m_pGeoInfo == nullptr || m_pGeoInfo->m_pFrame == nullptr) return;
  const NMITEMACTIVATE* click = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
  // The row is remembered because the remove command arrives as a separate message without it. A
  // click below the rows gives -1.
  m_nClickedRow = click != nullptr && click->iItem >= 0 ? click->iItem : -1;
  CMenu menu;
  if (!menu.LoadMenu(IDR_TERRAIN_POPUP)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  const bool surface = TerrainSurfaceShown(g_nTerrainDispMode);
  CheckItem(popup, ID_TERRAIN_SURFACE, surface);
  CheckItem(popup, ID_TERRAIN_CONTOURS, TerrainContoursShown(g_nTerrainDispMode));
  CheckItem(popup, ID_TERRAIN_COLOURED, g_nTerrainDispType == 1);
  // Colouring applies to the surface, so the entry is greyed in the modes that don't show one,
  // though its check mark stays.
  popup->EnableMenuItem(ID_TERRAIN_COLOURED, MF_BYCOMMAND | (surface ? MF_ENABLED : MF_GRAYED));
  if (m_nClickedRow < 0) popup->DeleteMenu(ID_TERRAIN_REMOVE_POINT, MF_BYCOMMAND);
  ShowPopupMenu(popup, MessagePoint());
}

void CTerrainPanel::ShowPopupMenu(CMenu* popup, CPoint point) {
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CTerrainPanel::OnRemovePoint() {
  // The row was stored when the menu opened, so it is checked again against the present number of
  // points.
  if (m_pGeoInfo == nullptr || m_nClickedRow < 0 ||
      m_nClickedRow >= static_cast<int>(m_pGeoInfo->m_vecTerrain.size()))
    return;
  CString text;
  text.Format("是否确认剔除点%d", m_nClickedRow + 1);
  if (platform::Ui().MessageBox(text, "提示", MB_YESNO) != IDYES) return;
  auto it = m_pGeoInfo->m_vecTerrain.begin() + m_nClickedRow;
  // The vector holds plain pointers and erase removes only the pointer, so the point is deleted
  // first.
  delete *it;
  m_pGeoInfo->m_vecTerrain.erase(it);
  // The points behind the removed one move up a number: with point 3 of 5 gone, the former point 4
  // is now point 3.
  FillList();
  // The view lets go of every model before the terrain model is replaced; the terrain is formed again
  // from the remaining points as after reading a terrain file, and shown.
  CMainFrame* frame = m_pGeoInfo->m_pFrame;
  if (frame != nullptr) frame->ShowModel(nullptr);
  m_pGeoInfo->FormTerrainModel();
  // m_pTerrainData is read only now, after FormTerrainModel, because a pointer fetched earlier
  // could be to the replaced model.
  if (frame != nullptr) frame->ShowModel(m_pGeoInfo->m_pTerrainData);
}

void CTerrainPanel::OnToggleSurface() {
  // The mode is a global, so it changes even without a project or frame; only the redraw needs
  // them.
  g_nTerrainDispMode = ToggleTerrainSurface(g_nTerrainDispMode);
  if (m_pGeoInfo != nullptr && m_pGeoInfo->m_pFrame != nullptr) m_pGeoInfo->m_pFrame->Invalidate();
}

void CTerrainPanel::OnToggleContours() {
  g_nTerrainDispMode = ToggleTerrainContours(g_nTerrainDispMode);
  if (m_pGeoInfo != nullptr && m_pGeoInfo->m_pFrame != nullptr) m_pGeoInfo->m_pFrame->Invalidate();
}

void CTerrainPanel::OnToggleColoured() {
  // Type 0 becomes 1, and any other value goes back to 0.
  g_nTerrainDispType = g_nTerrainDispType == 0 ? 1 : 0;
  if (m_pGeoInfo != nullptr && m_pGeoInfo->m_pFrame != nullptr) m_pGeoInfo->m_pFrame->Invalidate();
}

// Uses the same test as the popup menu, so a command shown elsewhere carries the same check mark.
void CTerrainPanel::OnUpdateSurface(CCmdUI* pCmdUI) { pCmdUI->SetCheck(TerrainSurfaceShown(g_nTerrainDispMode)); }

void CTerrainPanel::OnUpdateContours(CCmdUI* pCmdUI) { pCmdUI->SetCheck(TerrainContoursShown(g_nTerrainDispMode)); }
