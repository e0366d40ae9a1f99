#include "stratomill/workspace_panels.h"

std::vector<UINT> ModelPopupCommands(bool, bool) { return {}; }
int ToggleTerrainSurface(int mode) { return mode; }
int ToggleTerrainContours(int mode) { return mode; }
bool TerrainSurfaceShown(int) { return false; }
bool TerrainContoursShown(int) { return false; }
void RegisterWorkspacePanelResources() {}

BEGIN_MESSAGE_MAP(CModelTreePanel, CDialog)
END_MESSAGE_MAP()
CModelTreePanel::CModelTreePanel() : CDialog(IDD_MODEL_PANEL) {}
CModelTreePanel::~CModelTreePanel() = default;
void CModelTreePanel::FillStrata() {}
void CModelTreePanel::RebuildTree(tagGeoModelNode*) {}
tagGeoModelNode* CModelTreePanel::GetSelectedNode() { return nullptr; }
void CModelTreePanel::ShowAllStrata(int) {}
void CModelTreePanel::OnRename() {}
void CModelTreePanel::OnDeleteModel() {}
void CModelTreePanel::OnOutputSection() {}
void CModelTreePanel::OnExportModel() {}
bool CModelTreePanel::ExportModelTo(tagGeoModelNode*, const CString&) { return false; }
BOOL CModelTreePanel::OnInitDialog() { return CDialog::OnInitDialog(); }
void CModelTreePanel::OnSize(UINT, int, int) {}
void CModelTreePanel::OnTreeSelChanged(NMHDR*, LRESULT*) {}
void CModelTreePanel::OnTreeRightClick(NMHDR*, LRESULT*) {}
void CModelTreePanel::OnStrataItemChanged(NMHDR*, LRESULT*) {}
void CModelTreePanel::OnStrataRightDoubleClick(NMHDR*, LRESULT*) {}

BEGIN_MESSAGE_MAP(CZuanKongPanel, CDialog)
END_MESSAGE_MAP()
CZuanKongPanel::CZuanKongPanel() : CDialog(IDD_ZUANKONG_PANEL) {}
CZuanKongPanel::~CZuanKongPanel() = default;
void CZuanKongPanel::FillLists() {}
BOOL CZuanKongPanel::OnInitDialog() { return CDialog::OnInitDialog(); }
void CZuanKongPanel::OnSize(UINT, int, int) {}
void CZuanKongPanel::OnListItemChanged(NMHDR*, LRESULT*) {}
void CZuanKongPanel::OnListRightDoubleClick(NMHDR*, LRESULT*) {}

BEGIN_MESSAGE_MAP(CTerrainPanel, CDialog)
END_MESSAGE_MAP()
CTerrainPanel::CTerrainPanel() : CDialog(IDD_TERRAIN_PANEL) {}
CTerrainPanel::~CTerrainPanel() = default;
void CTerrainPanel::FillList() {}
void CTerrainPanel::OnRemovePoint() {}
void CTerrainPanel::OnToggleSurface() {}
void CTerrainPanel::OnToggleContours() {}
void CTerrainPanel::OnToggleColoured() {}
BOOL CTerrainPanel::OnInitDialog() { return CDialog::OnInitDialog(); }
void CTerrainPanel::OnSize(UINT, int, int) {}
void CTerrainPanel::OnListRightClick(NMHDR*, LRESULT*) {}
void CTerrainPanel::OnUpdateSurface(CCmdUI*) {}
void CTerrainPanel::OnUpdateContours(CCmdUI*) {}
