#pragma once
// The three panels of the workspace bar, one per tab: the model panel (the project's model tree and the
// strata with their shown flags), the borehole panel (boreholes with their linking flags, and the strata)
// and the terrain panel (the terrain points). Each is a modeless child dialog without caption that shows
// data of the project object and turns clicks, check boxes and two popup menus into changes of the project,
// of the shown model or of the terrain display switches. The panels own no geology data: the workspace bar
// sets their project pointer before every refill.

#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/menu.h"
#include "platform/ui/tree_ctrl.h"
#include "stratomill/color_list_ctrl.h"
#include "stratomill/stratomill_app_export.h"

class CAppGeoInfo;
struct tagGeoModelNode;

// ---- Resources ------------------------------------------------------------------------------------------------

constexpr UINT IDD_MODEL_PANEL = 130, IDD_ZUANKONG_PANEL = 137, IDD_TERRAIN_PANEL = 149;
constexpr UINT IDB_MODEL_TREE = 131;       ///< tree images: 0 a model, 1 the selected model (16 pixels each)
constexpr UINT IDR_MODEL_POPUP = 164;      ///< the model tree's popup menu (sub-menu 0)
constexpr UINT IDR_TERRAIN_POPUP = 166;    ///< the terrain list's popup menu (sub-menu 0)

constexpr int IDC_MODEL_TREE = 1000;
constexpr int IDC_MODEL_STRATA = 1001;
constexpr int IDC_ZUANKONG_LIST = 1002;
constexpr int IDC_ZUANKONG_STRATA = 1036;
constexpr int IDC_TERRAIN_LIST = 1026;

constexpr UINT ID_MODEL_RENAME = 35846;        ///< "重命名..."
constexpr UINT ID_MODEL_DELETE = 35840;        ///< "删除模型"
constexpr UINT ID_MODEL_SECTION = 35870;       ///< "输出剖面..."
constexpr UINT ID_MODEL_EXPORT = 35847;        ///< "导出模型..."
constexpr UINT ID_TERRAIN_REMOVE_POINT = 35852;  ///< "剔除选中点"
constexpr UINT ID_TERRAIN_SURFACE = 35868;     ///< "显示地形曲面"
constexpr UINT ID_TERRAIN_CONTOURS = 35869;    ///< "显示地形等高线"
constexpr UINT ID_TERRAIN_COLOURED = 35872;    ///< "地形曲面彩色显示"

/// Message to the frame: the borehole panel's row wParam became the current borehole.
constexpr UINT WM_ZUANKONG_SELECTED = 0x4C3;

/// Registers dialogs 130, 137, 149, menus 164, 166 and bitmap 131 with the window layer (once).
STRATOMILL_API void RegisterWorkspacePanelResources();

// ---- Rules shared by the panels and their tests ----------------------------------------------------------------

/// The commands of the model tree's popup for a node: rename, then delete when the node has a parent, the
/// section when it has a cutting plane, then export.
STRATOMILL_API std::vector<UINT> ModelPopupCommands(bool hasParent, bool hasPlane);
/// g_nTerrainDispMode after "显示地形曲面" (the surface toggled) from `mode`.
STRATOMILL_API int ToggleTerrainSurface(int mode);
/// g_nTerrainDispMode after "显示地形等高线" (the contour lines toggled) from `mode`.
STRATOMILL_API int ToggleTerrainContours(int mode);
/// True when `mode` shows the terrain surface (0 or 2).
STRATOMILL_API bool TerrainSurfaceShown(int mode);
/// True when `mode` shows the contour lines (1 or 2).
STRATOMILL_API bool TerrainContoursShown(int mode);

// ---- Model panel ------------------------------------------------------------------------------------------------

class STRATOMILL_API CModelTreePanel : public CDialog {
 public:
  CModelTreePanel();  ///< Create(IDD_MODEL_PANEL, parent) makes it (modeless child)
  ~CModelTreePanel() override;

  CAppGeoInfo* m_pGeoInfo = nullptr;  ///< the project, not owned; set by the bar before every refill

  /// Refills the strata list: one row per stratum (layer code, name, colour cell, check box = shown flag).
  void FillStrata();
  /// Refills the tree from the project's model tree and selects the item of `select`, or the first root
  /// item when `select` is null or has no item (the selection shows its model).
  void RebuildTree(tagGeoModelNode* select);
  /// The model node of the selected tree item, or null.
  tagGeoModelNode* GetSelectedNode();
  /// Sets every stratum's shown flag and check box to `flag`, has the frame re-apply the shown flags and
  /// sets the visibility toggle to !flag.
  void ShowAllStrata(int flag);

  CTreeCtrl m_wndTree;              ///< control 1000
  CColorListCtrl m_wndStrata;       ///< control 1001
  CImageList m_imageList;           ///< from bitmap 131
  int m_nShowToggle = 0;            ///< flag of the next right double click on the strata list

  /// The popup's commands on the selected node: rename (35846), delete (35840), section (35870), export (35847).
  void OnRename();
  void OnDeleteModel();
  void OnOutputSection();
  void OnExportModel();
  /// Writes the node's model to `path` by its extension (DXF, 3DS, GOM; any other writes nothing), whole or
  /// not at all. \return false when the file could not be written: a DXF or model text file is then named
  /// with its reason ("保存文件失败：<path>（<reason>）"), the 3DS writer names its own.
  bool ExportModelTo(tagGeoModelNode* node, const CString& path);

 protected:
  BOOL OnInitDialog() override;
  // Enter and Escape never end a panel.
  void OnOK() override {}
  void OnCancel() override {}
  void OnSize(UINT nType, int cx, int cy) override;
  void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnTreeRightClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnStrataItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnStrataRightDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  /// Opens the prepared popup at `point` (screen coordinates); its command comes back to the panel.
  virtual void ShowPopupMenu(CMenu* popup, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bFilling = false;  ///< set while the strata list is refilled: its check changes are not the user's
};

// ---- Borehole panel ----------------------------------------------------------------------------------------------

class STRATOMILL_API CZuanKongPanel : public CDialog {
 public:
  CZuanKongPanel();
  ~CZuanKongPanel() override;

  CAppGeoInfo* m_pGeoInfo = nullptr;  ///< the project, not owned

  /// Refills the borehole and strata lists; never writes a linking flag and never sends 0x4C3.
  void FillLists();

  CListCtrl m_wndList;            ///< control 1002
  CColorListCtrl m_wndStrata;     ///< control 1036
  CImageList m_imageList;         ///< never filled
  int m_nLinkToggle = 0;          ///< flag of the next right double click on the borehole list

 protected:
  BOOL OnInitDialog() override;
  // Enter and Escape never end a panel.
  void OnOK() override {}
  void OnCancel() override {}
  void OnSize(UINT nType, int cx, int cy) override;
  void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnListRightDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bFilling = false;  ///< set while the lists are refilled
};

// ---- Terrain panel -------------------------------------------------------------------------------------------------

class STRATOMILL_API CTerrainPanel : public CDialog {
 public:
  CTerrainPanel();
  ~CTerrainPanel() override;

  CAppGeoInfo* m_pGeoInfo = nullptr;  ///< the project, not owned

  /// Refills the terrain point list: one row per terrain point, its texts asked for as rows are shown.
  void FillList();

  CListCtrl m_wndList;       ///< control 1026
  CImageList m_imageList;    ///< never filled
  int m_nClickedRow = -1;    ///< row of the last right click, -1 when it hit none
  CString m_strCell;         ///< the text of the cell the list last asked for

  /// The popup's commands: remove the remembered point (35852), toggle the surface (35868), the contour lines
  /// (35869) and the elevation colours (35872).
  void OnRemovePoint();
  void OnToggleSurface();
  void OnToggleContours();
  void OnToggleColoured();

 protected:
  BOOL OnInitDialog() override;
  // Enter and Escape never end a panel.
  void OnOK() override {}
  void OnCancel() override {}
  void OnSize(UINT nType, int cx, int cy) override;
  void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
  /// Answers the list's question for a cell's text: number, x, y (survey coordinates) and elevation.
  void OnListGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  void OnUpdateSurface(CCmdUI* pCmdUI);
  void OnUpdateContours(CCmdUI* pCmdUI);
  /// Opens the prepared popup at `point` (screen coordinates); its command comes back to the panel.
  virtual void ShowPopupMenu(CMenu* popup, CPoint point);
  DECLARE_MESSAGE_MAP()
};
