// The workspace panels in the main frame under the toolkit (xvfb-run): the model panel on a model tree of
// slab models with cut results (tree, selection, popup, rename, delete, strata checks, exports read back),
// the borehole panel (rows, linking checks and the message to the frame, refills) and the terrain panel
// (rows, popup, display switches, point removal).

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/building_scene.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/wx_bridge.h"
#include "scenecore/components/box3d.h"
#include "scenecore/components/dpoint.h"
#include "scenecore/components/plane3d.h"
#include "scenecore/components/sb_object3d.h"
#include "stratomill/tests/frame_fixture.h"
#include "stratomill/workspace_panels.h"
#include "widgetry/chang.h"
#include "widgetry/easy_input.h"

namespace {

using platform::IModalDialog;

/// The frame, recording the borehole rows the borehole panel reports.
class CPanelFrame : public CMainFrame {
  DECLARE_DYNCREATE(CPanelFrame)

 public:
  std::vector<int> m_selectedRows;
  LRESULT OnZuanKongSelected(WPARAM wParam, LPARAM) {
    m_selectedRows.push_back(static_cast<int>(wParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPanelFrame, CMainFrame)
BEGIN_MESSAGE_MAP(CPanelFrame, CMainFrame)
  ON_MESSAGE(WM_ZUANKONG_SELECTED, OnZuanKongSelected)
END_MESSAGE_MAP()

/// One item of a shown popup: command, text, checked, greyed.
struct ShownItem {
  UINT id;
  std::string text;
  bool checked;
  bool greyed;
  bool operator==(const ShownItem& o) const {
    return id == o.id && text == o.text && checked == o.checked && greyed == o.greyed;
  }
};
std::ostream& operator<<(std::ostream& os, const ShownItem& i) {
  return os << "{" << i.id << " " << i.text << (i.checked ? " checked" : "") << (i.greyed ? " greyed" : "") << "}";
}

std::vector<ShownItem> Items(CMenu* popup) {
  std::vector<ShownItem> out;
  for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
    CString text;
    popup->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    const UINT state = popup->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
    out.push_back({popup->GetMenuItemID(i), text.Str(), (state & MF_CHECKED) != 0, (state & MF_GRAYED) != 0});
  }
  return out;
}

/// A panel whose popups are recorded instead of opened.
template <class Panel>
class CProbePanel : public Panel {
 public:
  std::vector<ShownItem> m_shown;
  int m_popups = 0;

 protected:
  void ShowPopupMenu(CMenu* popup, CPoint) override {
    ++m_popups;
    m_shown = Items(popup);
  }
};
using CProbeModelPanel = CProbePanel<CModelTreePanel>;
using CProbeTerrainPanel = CProbePanel<CTerrainPanel>;

/// A model that records, when it is freed, whether the view still shows it and which node was current.
struct FreeRecord {
  bool shown;
  const tagGeoModelNode* current;
};
std::vector<FreeRecord>& Freed() {
  static std::vector<FreeRecord> freed;
  return freed;
}
class CProbeData : public CStratomillData {
 public:
  explicit CProbeData(CView* view) : m_pView(view) {}
  ~CProbeData() override {
    auto* shownBy = dynamic_cast<CStratomillView*>(m_pView);
    Freed().push_back({shownBy != nullptr && shownBy->m_pDataBase == this,
                       g_pGeoInfo != nullptr ? g_pGeoInfo->m_pCurModelNode : nullptr});
  }
  CView* m_pView;
};

OldType::CKvBox3D Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  OldType::CKvBox3D b;
  b.xmin = x0, b.ymin = y0, b.zmin = z0, b.xmax = x1, b.ymax = y1, b.zmax = z1;
  return b;
}

std::vector<std::string> TreeLines(CTreeCtrl& tree, HTREEITEM item, int depth = 0) {
  std::vector<std::string> out;
  for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
    out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + tree.GetItemText(item).Str());
    for (const std::string& s : TreeLines(tree, tree.GetChildItem(item), depth + 1)) out.push_back(s);
  }
  return out;
}

HTREEITEM FindItem(CTreeCtrl& tree, HTREEITEM item, const tagGeoModelNode* node) {
  for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
    if (reinterpret_cast<tagGeoModelNode*>(tree.GetItemData(item)) == node) return item;
    if (HTREEITEM found = FindItem(tree, tree.GetChildItem(item), node)) return found;
  }
  return nullptr;
}

tagGeoModelNode* ChildNode(tagGeoModelNode* node, int i) {
  auto* n = node->m_itNode->firstChild;
  while (i-- > 0 && n != nullptr) n = n->next;
  return n != nullptr ? n->data : nullptr;
}

/// A notification of control `id` of the panel, as the control sends it.
void Notify(CWnd& panel, CWnd& control, UINT code, int item = -1) {
  NMITEMACTIVATE n{};
  n.hdr.hwndFrom = control.m_hWnd;
  n.hdr.idFrom = static_cast<UINT_PTR>(control.GetDlgCtrlID());
  n.hdr.code = code;
  n.iItem = item;
  panel.SendMessage(WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

/// The cursor of the message being handled.
void SetCursorAt(CPoint screen) { platform::ui::detail::SetMessageInfo(0, POINT{screen.x, screen.y}); }

class WorkspacePanels : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frametest::Start start;
    start.frameClass = RUNTIME_CLASS(CPanelFrame);
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    project = g_pGeoInfo;
    panelFrame = dynamic_cast<CPanelFrame*>(frame);
    ASSERT_NE(panelFrame, nullptr);
    ASSERT_EQ(project->m_pFrame, frame);
    project->m_strGCMC = "示例工程";
    const char* names[3] = {"素填土", "粉质黏土", "中砂"};
    const float colours[3][3] = {{1.0f, 0.5f, 0.0f}, {0.2f, 0.4f, 0.6f}, {0.0f, 1.0f, 0.25f}};
    for (int i = 0; i < 3; ++i) {
      auto* s = new CKvGeoDiCeng;
      s->m_strName = names[i];
      s->m_nZCBH = i + 1;
      for (int c = 0; c < 3; ++c) s->m_fColor[c] = colours[i][c];
      project->m_vecDiCeng.push_back(s);
    }
    savedMode = g_nTerrainDispMode;
    savedType = g_nTerrainDispType;
  }
  void TearDown() override {
    modelPanel.reset();
    zkPanel.reset();
    terrainPanel.reset();
    g_nTerrainDispMode = savedMode;
    g_nTerrainDispType = savedType;
    FrameTest::TearDown();
  }

  /// A node with a slab model per stratum: top-level when `parent` is null, else its last child.
  tagGeoModelNode* AddNode(tagGeoModelNode* parent, const char* name, bool probe = false) {
    auto* node = new tagGeoModelNode;
    node->m_strName = name;
    if (probe) {
      node->m_pData = new CProbeData(view);
      node->m_pData->m_pFrame = project->m_pFrame;
    } else {
      node->m_pData = project->NewModel();
    }
    const OldType::CKvBox3D slabs[3] = {Box(0, 0, 0, 10, 10, 2), Box(0, 0, 2, 10, 10, 5), Box(0, 0, 5, 10, 10, 9)};
    for (int i = 0; i < 3; ++i) {
      CKVSBObject3D solid;
      project->Box3DToKVSBObject3D(slabs[i], solid);
      project->KVSBObject3DToGeoDiCeng(solid, node->m_pData, 0)->m_nDiCengIndex = i;
    }
    node->m_pData->CalExtent();
    node->m_itNode = parent == nullptr ? project->m_ModelTree.insert(nullptr, node)
                                       : project->m_ModelTree.append_child(parent->m_itNode, node);
    return node;
  }

  /// "地质模型" cut vertically at x = 4 ("竖切-1", "竖切-2", with planes), a second child "子模型" without a
  /// plane, and a second top-level model "剖切模型" with a plane of its own.
  void BuildTree() {
    root = AddNode(nullptr, "地质模型");
    const double c[4][3] = {{4, -100, -100}, {4, 100, -100}, {4, 100, 100}, {4, -100, 100}};
    for (int i = 0; i < 4; ++i) root->m_pData->m_PlaneCorner[i] = OldType::CGeoVector(c[i][0], c[i][1], c[i][2]);
    ASSERT_EQ(project->CutModel_ShuQie(root), 1);
    plain = AddNode(root, "子模型");
    second = AddNode(nullptr, "剖切模型");
    second->m_pPlane = new OldType::CKvPlane3D;
  }

  void MakeModelPanel() {
    modelPanel = std::make_unique<CProbeModelPanel>();
    ASSERT_TRUE(modelPanel->Create(IDD_MODEL_PANEL, frame));
    modelPanel->MoveWindow(0, 0, 300, 400);
    modelPanel->ShowWindow(SW_SHOW);
    modelPanel->m_pGeoInfo = project;
    modelPanel->FillStrata();
    modelPanel->RebuildTree(nullptr);
  }

  void SelectNode(tagGeoModelNode* node) {
    HTREEITEM item = FindItem(modelPanel->m_wndTree, modelPanel->m_wndTree.GetRootItem(), node);
    ASSERT_NE(item, nullptr);
    modelPanel->m_wndTree.SelectItem(item);
  }

  /// A right click on the tree where there is no item (the selection stays).
  void RightClickOffItems() {
    CRect r;
    modelPanel->m_wndTree.GetClientRect(&r);
    CPoint p(r.right - 2, r.bottom - 2);
    modelPanel->m_wndTree.ClientToScreen(&p);
    SetCursorAt(p);
    Notify(*modelPanel, modelPanel->m_wndTree, NM_RCLICK);
  }

  void Command(CWnd& panel, UINT id) { panel.SendMessage(WM_COMMAND, id, 0); }

  CAppGeoInfo* project = nullptr;
  CPanelFrame* panelFrame = nullptr;
  tagGeoModelNode* root = nullptr;
  tagGeoModelNode* plain = nullptr;
  tagGeoModelNode* second = nullptr;
  std::unique_ptr<CProbeModelPanel> modelPanel;
  std::unique_ptr<CZuanKongPanel> zkPanel;
  std::unique_ptr<CProbeTerrainPanel> terrainPanel;
  int savedMode = 0;
  int savedType = 0;
};

// ---- Rules --------------------------------------------------------------------------------------------------------

TEST(WorkspacePanelRules, TerrainDisplayToggles) {
  struct Case {
    int before, afterSurface, afterContours;
  };
  const Case cases[] = {{0, 4, 2}, {1, 2, 4}, {2, 1, 0}, {3, 0, 1}, {4, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ToggleTerrainSurface(c.before), c.afterSurface) << "mode " << c.before;
    EXPECT_EQ(ToggleTerrainContours(c.before), c.afterContours) << "mode " << c.before;
  }
  // From the surface alone: the surface off gives neither, then the contour lines alone.
  EXPECT_EQ(ToggleTerrainContours(ToggleTerrainSurface(0)), 1);
}

// ---- Resources and layout --------------------------------------------------------------------------------------

TEST_F(WorkspacePanels, PanelsHideTheirButtonsAndShareTheirClientArea) {
  CModelTreePanel model;
  CZuanKongPanel boreholes;
  CTerrainPanel terrain;
  ASSERT_TRUE(model.Create(IDD_MODEL_PANEL, frame));
  ASSERT_TRUE(boreholes.Create(IDD_ZUANKONG_PANEL, frame));
  ASSERT_TRUE(terrain.Create(IDD_TERRAIN_PANEL, frame));
  EXPECT_EQ(model.m_imageList.GetImageCount(), 2);
  struct Case {
    const char* label;
    CDialog* panel;
    std::vector<std::pair<CWnd*, CRect>> controls;  // expected client rectangles in a 301 x 401 panel
  };
  const Case cases[] = {
      {"model", &model, {{&model.m_wndTree, CRect(0, 0, 301, 200)}, {&model.m_wndStrata, CRect(0, 200, 301, 400)}}},
      {"boreholes", &boreholes,
       {{&boreholes.m_wndList, CRect(0, 0, 301, 280)}, {&boreholes.m_wndStrata, CRect(0, 280, 301, 400)}}},
      {"terrain", &terrain, {{&terrain.m_wndList, CRect(0, 0, 301, 401)}}},
  };
  for (const Case& c : cases) {
    for (int id : {IDOK, IDCANCEL}) {
      CWnd* button = c.panel->GetDlgItem(id);
      ASSERT_NE(button, nullptr) << c.label;
      EXPECT_FALSE(button->IsWindowVisible()) << c.label;
      EXPECT_FALSE(button->IsWindowEnabled()) << c.label;
    }
    c.panel->MoveWindow(0, 0, 301, 401);
    for (const auto& control : c.controls) {
      CRect r;
      control.first->GetWindowRect(&r);
      c.panel->ScreenToClient(&r);
      EXPECT_EQ(r, control.second) << c.label;
    }
  }
}

// ---- Model panel --------------------------------------------------------------------------------------------------

TEST_F(WorkspacePanels, ModelTreeShowsTheNodesDepthFirstAndTheSelectionShowsItsModel) {
  BuildTree();
  MakeModelPanel();
  modelPanel->m_wndTree.Expand(modelPanel->m_wndTree.GetRootItem(), TVE_EXPAND);
  EXPECT_EQ(TreeLines(modelPanel->m_wndTree, modelPanel->m_wndTree.GetRootItem()),
            (std::vector<std::string>{"地质模型", "  竖切-1", "  竖切-2", "  子模型", "剖切模型"}));
  // The first root model is selected and shown.
  EXPECT_EQ(modelPanel->GetSelectedNode(), root);
  EXPECT_EQ(project->m_pCurModelNode, root);
  EXPECT_EQ(frame->ShownModel(), root->m_pData);

  tagGeoModelNode* cut = ChildNode(root, 1);
  SelectNode(cut);
  EXPECT_EQ(modelPanel->GetSelectedNode(), cut);
  EXPECT_EQ(project->m_pCurModelNode, cut);
  EXPECT_EQ(frame->ShownModel(), cut->m_pData);

  // A rebuild selects the node named.
  modelPanel->RebuildTree(second);
  EXPECT_EQ(modelPanel->GetSelectedNode(), second);
  EXPECT_EQ(frame->ShownModel(), second->m_pData);

  // Without a project there is nothing to select.
  CModelTreePanel empty;
  ASSERT_TRUE(empty.Create(IDD_MODEL_PANEL, frame));
  empty.RebuildTree(nullptr);
  EXPECT_EQ(empty.GetSelectedNode(), nullptr);
  EXPECT_EQ(empty.m_wndTree.GetCount(), 0u);
}

TEST_F(WorkspacePanels, ModelPopupOffersTheNodesCommands) {
  BuildTree();
  MakeModelPanel();
  const ShownItem rename{ID_MODEL_RENAME, "重命名...", false, false};
  const ShownItem remove{ID_MODEL_DELETE, "删除模型", false, false};
  const ShownItem section{ID_MODEL_SECTION, "输出剖面...", false, false};
  const ShownItem exportItem{ID_MODEL_EXPORT, "导出模型...", false, false};
  struct Case {
    const char* label;
    tagGeoModelNode* node;
    std::vector<ShownItem> items;
  };
  const Case cases[] = {
      {"top-level without plane", root, {rename, exportItem}},
      {"top-level with plane", second, {rename, section, exportItem}},
      {"child with plane", ChildNode(root, 0), {rename, remove, section, exportItem}},
      {"child without plane", plain, {rename, remove, exportItem}},
  };
  for (const Case& c : cases) {
    SelectNode(c.node);
    RightClickOffItems();
    EXPECT_EQ(modelPanel->m_shown, c.items) << c.label;
    const bool hasParent = c.node->m_itNode->parent != nullptr;
    std::vector<UINT> ids;
    for (const ShownItem& i : c.items) ids.push_back(i.id);
    EXPECT_EQ(ModelPopupCommands(hasParent, c.node->m_pPlane != nullptr), ids) << c.label;
  }
  EXPECT_EQ(modelPanel->m_popups, 4);

  // A right click on an item selects it first.
  SelectNode(plain);
  CRect r;
  HTREEITEM rootItem = modelPanel->m_wndTree.GetRootItem();
  ASSERT_TRUE(modelPanel->m_wndTree.GetItemRect(rootItem, &r, TRUE));
  CPoint p = r.CenterPoint();
  modelPanel->m_wndTree.ClientToScreen(&p);
  SetCursorAt(p);
  Notify(*modelPanel, modelPanel->m_wndTree, NM_RCLICK);
  EXPECT_EQ(modelPanel->GetSelectedNode(), root);
  EXPECT_EQ(modelPanel->m_shown, (std::vector<ShownItem>{rename, exportItem}));

  // Nothing selected (no project, an empty tree): no popup.
  CProbeModelPanel bare;
  ASSERT_TRUE(bare.Create(IDD_MODEL_PANEL, frame));
  bare.RebuildTree(nullptr);
  SetCursorAt(CPoint(0, 0));
  Notify(bare, bare.m_wndTree, NM_RCLICK);
  EXPECT_EQ(bare.m_popups, 0);
}

TEST_F(WorkspacePanels, RenameTakesTheEditedNameOnlyOnOk) {
  BuildTree();
  MakeModelPanel();
  tagGeoModelNode* cut = ChildNode(root, 1);
  struct Case {
    int button;
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {{IDCANCEL, "不要", "竖切-2"}, {IDOK, "东侧块体", "东侧块体"}};
  for (const Case& c : cases) {
    SelectNode(cut);
    CString shown;
    ui.QueueDialog([&](IModalDialog& run) {
      EXPECT_EQ(run.DialogCaption(), CString("模型命名"));
      CWnd* edit = run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID);
      ASSERT_NE(edit, nullptr);
      edit->GetWindowText(shown);
      edit->SetWindowText(c.typed);
      run.PressButton(c.button);
    });
    Command(*modelPanel, ID_MODEL_RENAME);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    EXPECT_EQ(shown, CString("竖切-2"));
    EXPECT_EQ(cut->m_strName, CString(c.expected));
  }
  // After the rename the tree is rebuilt: the first root model is selected and shown, the new name listed.
  EXPECT_EQ(modelPanel->GetSelectedNode(), root);
  EXPECT_EQ(frame->ShownModel(), root->m_pData);
  EXPECT_EQ(TreeLines(modelPanel->m_wndTree, modelPanel->m_wndTree.GetRootItem()),
            (std::vector<std::string>{"地质模型", "  竖切-1", "  东侧块体", "  子模型", "剖切模型"}));
}

TEST_F(WorkspacePanels, DeletingTheCurrentOrShownNodeLeavesNoDanglingPointer) {
  BuildTree();
  tagGeoModelNode* cut1 = ChildNode(root, 0);
  tagGeoModelNode* grandchild = AddNode(cut1, "下层模型", true);
  tagGeoModelNode* extra = AddNode(plain, "另一模型", true);
  MakeModelPanel();
  Freed().clear();

  // A child that is neither current nor shown, with a child of its own.
  SelectNode(plain);
  project->m_pCurModelNode = root;
  frame->ShowModel(root->m_pData);
  Command(*modelPanel, ID_MODEL_DELETE);
  EXPECT_EQ(project->m_ModelTree.size(), 5u);
  EXPECT_EQ(TreeLines(modelPanel->m_wndTree, modelPanel->m_wndTree.GetRootItem()),
            (std::vector<std::string>{"地质模型", "  竖切-1", "    下层模型", "  竖切-2", "剖切模型"}));
  EXPECT_EQ(modelPanel->GetSelectedNode(), root);
  ASSERT_EQ(Freed().size(), 1u);
  EXPECT_FALSE(Freed()[0].shown);
  EXPECT_EQ(Freed()[0].current, root);
  (void)extra;

  // The node deleted is the current one and the model shown is that of the node below it: both links are
  // cut before the models are freed.
  SelectNode(grandchild);
  ASSERT_EQ(frame->ShownModel(), grandchild->m_pData);
  SelectNode(cut1);
  frame->ShowModel(grandchild->m_pData);
  ASSERT_EQ(project->m_pCurModelNode, cut1);
  Freed().clear();
  Command(*modelPanel, ID_MODEL_DELETE);
  ASSERT_EQ(Freed().size(), 1u);
  EXPECT_FALSE(Freed()[0].shown);
  EXPECT_EQ(Freed()[0].current, nullptr);
  EXPECT_EQ(project->m_ModelTree.size(), 3u);
  // The first root model is current and shown again.
  EXPECT_EQ(project->m_pCurModelNode, root);
  EXPECT_EQ(frame->ShownModel(), root->m_pData);
  EXPECT_EQ(TreeLines(modelPanel->m_wndTree, modelPanel->m_wndTree.GetRootItem()),
            (std::vector<std::string>{"地质模型", "  竖切-2", "剖切模型"}));

  // Without the frame nothing selects a node again: the current node is forgotten, not left dangling.
  tagGeoModelNode* last = AddNode(ChildNode(root, 0), "末端模型", true);
  modelPanel->RebuildTree(last);
  ASSERT_EQ(project->m_pCurModelNode, last);
  frame->ShowModel(root->m_pData);
  project->m_pFrame = nullptr;
  Freed().clear();
  Command(*modelPanel, ID_MODEL_DELETE);
  project->m_pFrame = frame;
  ASSERT_EQ(Freed().size(), 1u);
  EXPECT_EQ(Freed()[0].current, nullptr);
  EXPECT_EQ(project->m_pCurModelNode, nullptr);
  EXPECT_EQ(view->m_pDataBase, root->m_pData);

  // A top-level model is never deleted.
  modelPanel->RebuildTree(nullptr);
  Command(*modelPanel, ID_MODEL_DELETE);
  EXPECT_EQ(project->m_ModelTree.size(), 3u);
  view->Invalidate();
  platformtest::WaitForRepaint(*view);
}

TEST_F(WorkspacePanels, StrataChecksAndTheRightDoubleClickSwitchTheStrata) {
  BuildTree();
  MakeModelPanel();
  CColorListCtrl& list = modelPanel->m_wndStrata;
  ASSERT_EQ(list.GetItemCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const CKvGeoDiCeng* s = project->m_vecDiCeng[static_cast<size_t>(i)];
    EXPECT_EQ(list.GetItemText(i, 0), s->GetCengHao(project->m_cDCMap));
    EXPECT_EQ(list.GetItemText(i, 1), s->m_strName);
    EXPECT_TRUE(list.GetCheck(i));
  }
  COLORREF colour = 0;
  ASSERT_TRUE(list.GetCellColors().Find(1, 2, &colour));
  EXPECT_EQ(colour, RGB(51, 102, 153));  // 0.2, 0.4, 0.6 times 255, truncated
  ASSERT_TRUE(list.GetCellColors().Find(2, 2, &colour));
  EXPECT_EQ(colour, RGB(0, 255, 63));

  auto statusOf = [&](int stratum) {
    root->m_pData->FormGjAry(kTypeDiCeng3D);
    for (int i = 0; i < root->m_pData->m_aryGouJian[kTypeDiCeng3D].GetSize(); ++i) {
      auto* s = dynamic_cast<CGjDiCeng3D*>(root->m_pData->m_aryGouJian[kTypeDiCeng3D][i]);
      if (s != nullptr && s->m_nDiCengIndex == stratum) return s->get_m_byteStatus();
    }
    return BYTE(255);
  };
  ASSERT_EQ(frame->ShownModel(), root->m_pData);
  list.SetCheck(1, FALSE);
  EXPECT_EQ(project->m_vecDiCeng[1]->m_bVisible, 0);
  EXPECT_EQ(project->m_vecDiCeng[0]->m_bVisible, 1);
  EXPECT_EQ(statusOf(1), kStatusHidden);
  EXPECT_NE(statusOf(0), kStatusHidden);

  // Right double clicks: all hidden, then all shown, and so on.
  for (int flag : {0, 1, 0}) {
    Notify(*modelPanel, list, NM_RDBLCLK, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(project->m_vecDiCeng[static_cast<size_t>(i)]->m_bVisible, flag) << i;
      EXPECT_EQ(list.GetCheck(i) != FALSE, flag != 0) << i;
      EXPECT_EQ(statusOf(i) == kStatusHidden, flag == 0) << i;
    }
  }
  // A refill follows the flags.
  project->m_vecDiCeng[2]->m_bVisible = 1;
  modelPanel->FillStrata();
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_TRUE(list.GetCheck(2));
  EXPECT_EQ(project->m_vecDiCeng[0]->m_bVisible, 0);
}

TEST_F(WorkspacePanels, ExportsWriteDxf3dsAndGomThatReadBack) {
  BuildTree();
  MakeModelPanel();
  tagGeoModelNode* cut = ChildNode(root, 1);  // x from 4 to 10
  SelectNode(cut);
  const std::string dxf = (folder / "block.DXF").string();
  const std::string tds = (folder / "block.3ds").string();
  const std::string gom = (folder / "block.gom").string();
  for (const std::string& path : {dxf, tds, gom}) {
    ui.QueueFile(path.c_str());
    Command(*modelPanel, ID_MODEL_EXPORT);
  }
  // The save dialog proposes "<project>-<model>".
  std::vector<std::string> proposed;
  for (const auto& e : ui.Events())
    if (e.kind == platform::CScriptedUi::kFileDialog) proposed.push_back(e.text.Str());
  ASSERT_EQ(proposed.size(), 3u);
  EXPECT_NE(proposed[0].find("示例工程-竖切-2"), std::string::npos) << proposed[0];

  // 3DS: one mesh per stratum solid.
  CLoad3DSToSBObj scene;
  ASSERT_EQ(scene.Load3DSFile(tds.c_str()), 1);
  ASSERT_EQ(scene.m_vecMesh.size(), 3u);
  int faces = 0;
  for (CSBObjMesh* m : scene.m_vecMesh) faces += m->getFaceCnt();
  EXPECT_GT(faces, 0);
  // The same file through assimp.
  FILE* info = popen(("assimp info '" + tds + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(info, nullptr);
  std::string report;
  char line[512];
  while (std::fgets(line, sizeof line, info) != nullptr) report += line;
  pclose(info);
  auto field = [&report](const char* name) {
    const size_t at = report.find(name);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + std::strlen(name));
  };
  EXPECT_EQ(field("Meshes:"), 3);
  EXPECT_EQ(field("Faces:"), faces);

  // DXF through ezdxf: as many 3D faces as the 3DS holds triangles, over the piece's x range.
  const std::string script = (folder / "read.py").string();
  {
    std::ofstream py(script);
    py << "import sys, ezdxf\n"
          "doc = ezdxf.readfile(sys.argv[1])\n"
          "faces = doc.modelspace().query('3DFACE')\n"
          "xs = [v[0] for f in faces for v in (f.dxf.vtx0, f.dxf.vtx1, f.dxf.vtx2)]\n"
          "print(len(faces), round(max(xs) - min(xs), 6))\n";
  }
  FILE* pipe = popen(("/usr/bin/python3 '" + script + "' '" + dxf + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int dxfFaces = -1;
  double width = -1;
  EXPECT_EQ(std::fscanf(pipe, "%d %lf", &dxfFaces, &width), 2);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(dxfFaces, faces);
  EXPECT_NEAR(width, 6.0, 1e-6);

  // GOM: the model reader gets the three solids back.
  FILE* fp = std::fopen(gom.c_str(), "r");
  ASSERT_NE(fp, nullptr);
  CStratomillData back;
  EXPECT_EQ(back.LoadData(fp), 1);
  std::fclose(fp);
  back.FormGjAry(kTypeDiCeng3D);
  EXPECT_EQ(back.m_aryGouJian[kTypeDiCeng3D].GetSize(), 3);
  EXPECT_TRUE(ui.Boxes().empty());

  // An unwritable ".gom" says so; an unknown extension writes nothing.
  const std::string missing = (folder / "missing" / "block.gom").string();
  ui.QueueFile(missing.c_str());
  Command(*modelPanel, ID_MODEL_EXPORT);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, CString(("保存文件失败：" + missing + "（文件夹不存在）").c_str()));
  // A disk that fills while the file is written keeps the earlier file and names the file and the reason,
  // for every format the panel writes.
  for (const char* name : {"full.gom", "full.dxf", "full.3ds"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder / name).string();
    { std::ofstream(path, std::ios::binary) << "earlier"; }
    ui.ClearRecords();
    {
      platform::WriteFaultScope full(platform::WriteFaultStage::kWrite, ENOSPC, 64);
      EXPECT_FALSE(modelPanel->ExportModelTo(cut, path.c_str()));
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "earlier");
    int told = 0;
    for (const auto& e : ui.Events())
      if (e.text == CString(("保存文件失败：" + path + "（磁盘空间不足）").c_str())) ++told;
    EXPECT_EQ(told, 1);
  }
  ui.ClearRecords();
  const std::string other = (folder / "block.txt").string();
  EXPECT_TRUE(modelPanel->ExportModelTo(cut, other.c_str()));
  EXPECT_FALSE(std::filesystem::exists(other));

  // The proposed name is Chinese: every format lands under it, the model text file as well.
  for (const char* extension : {".dxf", ".3ds", ".gom"}) {
    const CString named = platform::PathFromNative((folder.string() + "/").c_str()) + "示例工程-竖切-2" + extension;
    EXPECT_TRUE(modelPanel->ExportModelTo(cut, named));
    EXPECT_TRUE(std::filesystem::exists(platform::PathToNative(named))) << extension;
  }
}

// ---- Borehole panel -------------------------------------------------------------------------------------------------

/// Every column of the list at least as wide as its heading's text with a cell's padding on both sides.
void ExpectWholeHeadings(CListCtrl& list, const char* name) {
  wxWindow* window = platform::ui::GetInputWindow(&list);
  ASSERT_NE(window, nullptr);
  ASSERT_GT(list.GetColumnCount(), 0) << name;
  for (int c = 0; c < list.GetColumnCount(); ++c) {
    char text[64] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = sizeof text;
    ASSERT_TRUE(list.GetColumn(c, &column));
    // The toolkit draws a header's label 5 px in from each side of its button, inside a 1 px border, and
    // cuts a longer one short with an ellipsis.
    const int needed = window->GetTextExtent(platform::ui::ToWx(text)).x + 2 * 5 + 2 * 1;
    EXPECT_GE(list.GetColumnWidth(c), needed) << name << " column " << c << " " << text;
  }
}

TEST_F(WorkspacePanels, HeadingsShowWholeAndEachCheckBoxLookIsRenderedOnce) {
  for (int i = 0; i < 40; ++i) {
    auto* zk = new CKvGeoZuanKong;
    zk->m_strName.Format("ZK%d", i + 1);
    zk->m_dX = i, zk->m_dY = -i, zk->m_dLevel = 10.0, zk->m_dWaterLevel = 8.0, zk->m_bLink = i % 3 != 0;
    project->m_vecZuanKong.push_back(zk);
  }
  zkPanel = std::make_unique<CZuanKongPanel>();
  ASSERT_TRUE(zkPanel->Create(IDD_ZUANKONG_PANEL, frame));
  zkPanel->MoveWindow(0, 0, 400, 600);
  zkPanel->ShowWindow(SW_SHOW);
  zkPanel->m_pGeoInfo = project;
  zkPanel->FillLists();
  MakeModelPanel();
  ASSERT_FALSE(HasFatalFailure());
  ExpectWholeHeadings(zkPanel->m_wndList, "boreholes");
  ExpectWholeHeadings(zkPanel->m_wndStrata, "borehole strata");
  ExpectWholeHeadings(modelPanel->m_wndStrata, "model strata");

  // On a background of its own the list's check boxes take two looks, checked and not: the first paint
  // renders each once, whatever the number of rows, and later paints render none.
  CListCtrl& list = zkPanel->m_wndList;
  ASSERT_GT(list.GetItemCount(), 20);
  platformtest::WaitForPaint(list);  // the lists' first paints
  const unsigned long before = platform::ui::StockImagesRendered();
  list.SetBkColor(RGB(250, 251, 252));
  list.SetTextBkColor(RGB(250, 251, 252));
  int paints = platformtest::PaintsOf(list);
  list.Invalidate();
  platformtest::WaitForPaint(list, paints);
  EXPECT_EQ(platform::ui::StockImagesRendered() - before, 2u);
  for (int i = 0; i < 3; ++i) {
    paints = platformtest::PaintsOf(list);
    list.Invalidate();
    platformtest::WaitForPaint(list, paints);
  }
  EXPECT_EQ(platform::ui::StockImagesRendered() - before, 2u);
}

TEST_F(WorkspacePanels, BoreholeRowsChecksAndRefills) {
  project->m_dX0 = 39512000.0;
  project->m_dY0 = 3012000.0;
  struct Hole {
    const char* name;
    double x, y, level, water;
    int link;
  };
  const Hole holes[] = {{"ZK1", 1.5, -2.25, 12.346, 8.5, 1}, {"ZK2", -10.0, 20.0, 11.0, -1000.5, 0},
                        {"ZK3", 0.0, 0.0, 9.999, -1000.0, 1}};
  for (const Hole& h : holes) {
    auto* zk = new CKvGeoZuanKong;
    zk->m_strName = h.name;
    zk->m_dX = h.x, zk->m_dY = h.y, zk->m_dLevel = h.level, zk->m_dWaterLevel = h.water, zk->m_bLink = h.link;
    project->m_vecZuanKong.push_back(zk);
  }
  zkPanel = std::make_unique<CZuanKongPanel>();
  ASSERT_TRUE(zkPanel->Create(IDD_ZUANKONG_PANEL, frame));
  zkPanel->MoveWindow(0, 0, 400, 300);
  zkPanel->ShowWindow(SW_SHOW);
  EXPECT_EQ(zkPanel->m_wndList.GetItemCount(), 0);  // no project yet
  zkPanel->m_pGeoInfo = project;
  zkPanel->FillLists();

  const std::vector<std::vector<std::string>> rows = {{"ZK1", "39512001.50", "3011997.75", "12.35", "8.50"},
                                                      {"ZK2", "39511990.00", "3012020.00", "11.00", "未知"},
                                                      {"ZK3", "39512000.00", "3012000.00", "10.00", "-1000.00"}};
  ASSERT_EQ(zkPanel->m_wndList.GetItemCount(), 3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(zkPanel->m_wndList.GetItemText(r, c).Str(), rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    EXPECT_EQ(zkPanel->m_wndList.GetCheck(r) != FALSE, holes[r].link != 0);
  }
  ASSERT_EQ(zkPanel->m_wndStrata.GetItemCount(), 3);
  EXPECT_EQ(zkPanel->m_wndStrata.GetItemText(1, 1), CString("粉质黏土"));
  EXPECT_TRUE(zkPanel->m_wndStrata.GetCellColors().Find(2, 2, nullptr));
  // Filling wrote no flag and told the frame nothing.
  EXPECT_TRUE(panelFrame->m_selectedRows.empty());
  for (int r = 0; r < 3; ++r) EXPECT_EQ(project->m_vecZuanKong[static_cast<size_t>(r)]->m_bLink, holes[r].link);

  // A check changes the flag and reports the row.
  zkPanel->m_wndList.SetCheck(1, TRUE);
  EXPECT_EQ(project->m_vecZuanKong[1]->m_bLink, 1);
  ASSERT_FALSE(panelFrame->m_selectedRows.empty());
  for (int row : panelFrame->m_selectedRows) EXPECT_EQ(row, 1);
  panelFrame->m_selectedRows.clear();
  zkPanel->m_wndList.SetCheck(0, FALSE);
  EXPECT_EQ(project->m_vecZuanKong[0]->m_bLink, 0);
  EXPECT_FALSE(panelFrame->m_selectedRows.empty());

  // A refill after the flags changed elsewhere: the rows follow, nothing is written or sent.
  panelFrame->m_selectedRows.clear();
  project->m_vecZuanKong[2]->m_bLink = 0;
  project->m_vecZuanKong[0]->m_bLink = 1;
  zkPanel->FillLists();
  EXPECT_TRUE(panelFrame->m_selectedRows.empty());
  const int expected[3] = {1, 1, 0};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(project->m_vecZuanKong[static_cast<size_t>(r)]->m_bLink, expected[r]);
    EXPECT_EQ(zkPanel->m_wndList.GetCheck(r) != FALSE, expected[r] != 0);
  }

  // Right double clicks: all off, then all on.
  for (int flag : {0, 1}) {
    Notify(*zkPanel, zkPanel->m_wndList, NM_RDBLCLK, 0);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(project->m_vecZuanKong[static_cast<size_t>(r)]->m_bLink, flag);
      EXPECT_EQ(zkPanel->m_wndList.GetCheck(r) != FALSE, flag != 0);
    }
  }
}

// ---- Terrain panel --------------------------------------------------------------------------------------------------

class TerrainPanel : public WorkspacePanels {
 protected:
  void SetUp() override {
    WorkspacePanels::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    project->m_dX0 = 500.0;
    project->m_dY0 = -200.0;
    // A 3 x 3 grid, 10 apart, rising to the north-east.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        project->m_vecTerrain.push_back(new CDPoint(10.0 * i, 10.0 * j, 100.0 + 2.0 * i + 3.0 * j));
    project->FormTerrainModel();
    frame->ShowModel(project->m_pTerrainData);
    terrainPanel = std::make_unique<CProbeTerrainPanel>();
    ASSERT_TRUE(terrainPanel->Create(IDD_TERRAIN_PANEL, frame));
    terrainPanel->MoveWindow(0, 0, 300, 400);
    terrainPanel->ShowWindow(SW_SHOW);
    terrainPanel->m_pGeoInfo = project;
    terrainPanel->FillList();
  }
  void RightClick(int row) { Notify(*terrainPanel, terrainPanel->m_wndList, NM_RCLICK, row); }
};

TEST_F(TerrainPanel, HeadingsShowWhole) { ExpectWholeHeadings(terrainPanel->m_wndList, "terrain"); }

TEST_F(TerrainPanel, RowsShowThePointsWithTheOrigin) {
  CListCtrl& list = terrainPanel->m_wndList;
  ASSERT_EQ(list.GetItemCount(), 9);
  EXPECT_EQ(list.GetItemText(0, 0), CString("1"));
  EXPECT_EQ(list.GetItemText(5, 0), CString("6"));
  EXPECT_EQ(list.GetItemText(5, 1), CString("520.00"));
  EXPECT_EQ(list.GetItemText(5, 2), CString("-190.00"));
  EXPECT_EQ(list.GetItemText(5, 3), CString("107.00"));
}

TEST_F(TerrainPanel, PopupFollowsTheRowAndTheDisplayMode) {
  const ShownItem remove{ID_TERRAIN_REMOVE_POINT, "剔除选中点", false, false};
  auto surface = [](bool c) { return ShownItem{ID_TERRAIN_SURFACE, "显示地形曲面", c, false}; };
  auto contours = [](bool c) { return ShownItem{ID_TERRAIN_CONTOURS, "显示地形等高线", c, false}; };
  auto coloured = [](bool c, bool g) { return ShownItem{ID_TERRAIN_COLOURED, "地形曲面彩色显示", c, g}; };
  struct Case {
    int row, mode, type;
    std::vector<ShownItem> items;
  };
  const Case cases[] = {
      {3, 0, 0, {remove, surface(true), contours(false), coloured(false, false)}},
      {-1, 0, 1, {surface(true), contours(false), coloured(true, false)}},  // below the last row
      {0, 1, 1, {remove, surface(false), contours(true), coloured(true, true)}},
      {8, 2, 0, {remove, surface(true), contours(true), coloured(false, false)}},
      {-1, 4, 0, {surface(false), contours(false), coloured(false, true)}},
  };
  for (const Case& c : cases) {
    g_nTerrainDispMode = c.mode;
    g_nTerrainDispType = c.type;
    RightClick(c.row);
    EXPECT_EQ(terrainPanel->m_nClickedRow, c.row);
    EXPECT_EQ(terrainPanel->m_shown, c.items) << "row " << c.row << " mode " << c.mode;
    // The command-state updates follow the same check marks.
    for (UINT id : {ID_TERRAIN_SURFACE, ID_TERRAIN_CONTOURS}) {
      frametest::ProbeUI probe;
      probe.m_nID = id;
      probe.DoUpdate(terrainPanel.get(), TRUE);
      for (const ShownItem& i : c.items) {
        if (i.id != id) continue;
        EXPECT_EQ(probe.checked, i.checked ? 1 : 0) << id << " mode " << c.mode;
      }
    }
  }

  // The commands switch the display.
  g_nTerrainDispMode = 0;
  g_nTerrainDispType = 0;
  Command(*terrainPanel, ID_TERRAIN_SURFACE);
  EXPECT_EQ(g_nTerrainDispMode, 4);
  Command(*terrainPanel, ID_TERRAIN_CONTOURS);
  EXPECT_EQ(g_nTerrainDispMode, 1);
  Command(*terrainPanel, ID_TERRAIN_COLOURED);
  EXPECT_EQ(g_nTerrainDispType, 1);
  Command(*terrainPanel, ID_TERRAIN_COLOURED);
  EXPECT_EQ(g_nTerrainDispType, 0);

  // Without the project's frame there is no popup.
  const int popups = terrainPanel->m_popups;
  project->m_pFrame = nullptr;
  RightClick(2);
  project->m_pFrame = frame;
  EXPECT_EQ(terrainPanel->m_popups, popups);
}

TEST_F(TerrainPanel, RemovingAPointAfterYesRebuildsTheTerrain) {
  ASSERT_NE(project->m_pTerrain, nullptr);
  ASSERT_EQ(project->m_pTerrain->TriangleCount(), 8u);
  const size_t contours = project->m_pTerrain->m_vecContour.size();
  ASSERT_GT(contours, 0u);

  // No: nothing changes.
  CStratomillData* before = project->m_pTerrainData;
  RightClick(8);
  ui.QueueAnswer(IDNO);
  Command(*terrainPanel, ID_TERRAIN_REMOVE_POINT);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, CString("是否确认剔除点9"));
  EXPECT_EQ(ui.Boxes()[0].caption, CString("提示"));
  EXPECT_EQ(project->m_vecTerrain.size(), 9u);
  EXPECT_EQ(terrainPanel->m_wndList.GetItemCount(), 9);
  EXPECT_EQ(project->m_pTerrainData, before);
  EXPECT_EQ(frame->ShownModel(), before);

  // Yes: the corner goes, the terrain and its contour lines are formed again from eight points and shown.
  ui.QueueAnswer(IDYES);
  Command(*terrainPanel, ID_TERRAIN_REMOVE_POINT);
  ASSERT_EQ(project->m_vecTerrain.size(), 8u);
  EXPECT_EQ(project->m_vecTerrain.back()->x, 10.0);
  EXPECT_EQ(project->m_vecTerrain.back()->y, 20.0);
  ASSERT_EQ(terrainPanel->m_wndList.GetItemCount(), 8);
  EXPECT_EQ(terrainPanel->m_wndList.GetItemText(7, 1), CString("510.00"));
  ASSERT_NE(project->m_pTerrainData, nullptr);
  ASSERT_NE(project->m_pTerrain, nullptr);
  EXPECT_EQ(project->m_pTerrain->TriangleCount(), 7u);
  ASSERT_NE(project->m_pTerrain->m_pChang, nullptr);
  EXPECT_EQ(project->m_pTerrain->m_pChang->GetNodeNum(), 8);
  EXPECT_GT(project->m_pTerrain->m_vecContour.size(), 0u);
  EXPECT_EQ(frame->ShownModel(), project->m_pTerrainData);
  EXPECT_EQ(project->m_pTerrainData->m_pFrame, frame);

  // A click below the last row remembers no point: the command does nothing.
  RightClick(-1);
  Command(*terrainPanel, ID_TERRAIN_REMOVE_POINT);
  EXPECT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(project->m_vecTerrain.size(), 8u);
  view->Invalidate();
  platformtest::WaitForRepaint(*view);
}

}  // namespace
