#pragma once
// The frame's workspace bar: a docking bar of the kit with tabs for the three workspace panels, and the
// pinnable bar it is made from.
//
// CPinSizingBar adds a pin button to the kit's captioned bar, next to its close button while the bar is
// docked. Releasing the left button on it posts kMsgPinBar to the frame, which moves the bar's panels to the
// auto-hide strip of the bar's dock side (PinToStrip) and hides the bar; the pin of a slide-out window gives
// them back (RestoreFromStrip). The toolkit has no non-client area: the caption band and both buttons are
// drawn inside the bar's window, and the hit codes kHitPin (19) and HTCLOSE (20) are the bar's own.
//
// CWorkspaceBar holds the tab control (tabs at the bottom) and the panels: tab 0 "钻孔" the borehole panel,
// tab 1 "地形" the terrain panel, tab 2 "模型" the model panel. A change of tab shows its panel and sends
// kMsgTabChanged to the frame, which shows the tab's model.

#include "dockkit/sizing_control_bar.h"
#include "platform/ui/image_list.h"
#include "stratomill/auto_hide_bar.h"
#include "stratomill/pin_button.h"
#include "stratomill/stratomill_app_export.h"
#include "utilkit/en_tab_ctrl.h"

class CAppGeoInfo;
class CModelTreePanel;
class CTerrainPanel;
class CZuanKongPanel;
struct tagGeoModelNode;

namespace workspace {

/// Posted to the frame by the pin button of a docked pinnable bar: wParam 0, lParam the bar.
constexpr UINT kMsgPinBar = 0x414;
/// Sent to the frame after a change of workspace tab: wParam the tab index. Its result is OnTabChanged's.
constexpr UINT kMsgTabChanged = 0x4C2;
/// Hit code of a pinnable bar's pin button.
constexpr int kHitPin = 19;
/// Control id of the workspace bar in its frame, and of its tab control.
constexpr UINT kBarId = 20090608;
constexpr UINT kTabId = 102;
/// Bitmap of the tab pictures: 16 pixels wide each, magenta (RGB 255, 0, 255) transparent.
constexpr UINT kTabBitmap = 133;
/// Tabs in order.
constexpr int kTabZuanKong = 0;
constexpr int kTabTerrain = 1;
constexpr int kTabModel = 2;

/// One strip item a pinnable bar makes, or a tab of the workspace bar.
struct PanelEntry {
  const char* text;
  int image;
  int tab;  ///< the tab of the panel
};
/// The panels in the order PinToStrip puts them on a strip: borehole, terrain, model.
STRATOMILL_API const PanelEntry* PinOrder(int* count);
/// The tabs of RestoreFromStrip's removal order: borehole, model, terrain.
STRATOMILL_API const int* RestoreOrder(int* count);

/// The strip side (autohide::kTop...) of a dock side (AFX_IDW_DOCKBAR_xxx); -1 for none or floating.
STRATOMILL_API int StripSideOfDockBar(UINT nDockBarID);

}  // namespace workspace

/// A kit bar with a caption pin button that lends its panels to an auto-hide strip.
class STRATOMILL_API CPinSizingBar : public CSizingControlBarCF, public CStripOwner {
  DECLARE_DYNAMIC(CPinSizingBar)

 public:
  CPinSizingBar();
  ~CPinSizingBar() override;

  /// The kit's pass, then the pin button follows the mouse: pushed while the left button is down over it,
  /// raised while it is up over it; a change repaints the caption.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  /// Puts the bar's panels on the strip as its items.
  virtual void PinToStrip(CAutoHideBar* pStrip) = 0;

  /// True while the pin button is drawn and hit: the bar is docked.
  BOOL HasPin() const;
  /// The painted caption band for the inner area rcClient: 11 pixels wide next to the close button, along
  /// the caption up to it, 15 pixels short at the pin's end unless floating.
  CRect PaintedBand(const CRect& rcClient) const;

  /// The pin button; its position is relative to the window's top-left corner.
  CPinButton m_biPin;

 protected:
  /// The kit's calculation, then the pin button: at the lower end of the vertical caption band of a bar on
  /// the top or bottom, at the left end of the horizontal band otherwise; none while floating.
  void NcCalcClient(LPRECT pRc, UINT nDockBarID) override;
  /// The painted band (PaintedBand): the caption colours blending into their gradient colours, the window
  /// text in the kit's caption font (rotated on a vertical band); then the close and the pin button.
  void NcPaintGripper(CDC* pDC, CRect rcClient) override;
  /// The kit's code; on its client code the pin button answers kHitPin.
  LRESULT OnNcHitTest(CPoint point) override;
  /// kHitPin on a docked bar posts kMsgPinBar to the frame; then the kit's handling.
  void OnNcLButtonUp(UINT nHitTest, CPoint point) override;
};

/// The workspace bar with its tab control and the three workspace panels.
class STRATOMILL_API CWorkspaceBar : public CPinSizingBar {
  DECLARE_DYNAMIC(CWorkspaceBar)

 public:
  /// Docked on the left or right 280 x 200, floating 265 x 560.
  CWorkspaceBar();
  ~CWorkspaceBar() override;

  /// Selects tab `index` without notification; when the selection changed, runs OnTabChanged.
  void SelectTab(int index);
  /// Shows the selected tab's panel and hides the others, then sends kMsgTabChanged with the tab to the
  /// frame. \return the frame's answer (0 without a frame)
  LRESULT OnTabChanged();
  /// Gives the project to the model, terrain and borehole panels, each refilled after; the bar keeps it too.
  void SetProject(CAppGeoInfo* pGeoInfo);
  /// Gives the bar's project to the model panel and rebuilds its tree with `node` selected (null: the first
  /// root item).
  void SelectModelNode(tagGeoModelNode* node);
  /// The model panel's selected model node, or null.
  tagGeoModelNode* GetSelectedNode();
  /// Every stratum shown (1) or hidden (0) through the model panel.
  void ShowAllStrata(int flag);

  /// Shows each panel and adds it to the strip as a text button, borehole, terrain and model in that order,
  /// with the tab control as home.
  void PinToStrip(CAutoHideBar* pStrip) override;
  /// Takes the panels back from the strip, shows the bar through its frame with tab 0 and only the borehole
  /// panel shown, and lays the tab control and the panels out again.
  void RestoreFromStrip(CAutoHideBar* pStrip) override;

  /// The panel of a tab (0 borehole, 1 terrain, 2 model), or null.
  CWnd* PanelOfTab(int tab) const;

  CEnTabCtrl m_wndTab;
  CImageList m_imageList;
  CModelTreePanel* m_pModelPanel = nullptr;
  CZuanKongPanel* m_pZuanKongPanel = nullptr;
  CTerrainPanel* m_pTerrainPanel = nullptr;
  CAppGeoInfo* m_pGeoInfo = nullptr;  ///< not owned

 protected:
  /// The kit's creation, then the tab control, its pictures and font, the panels and the tabs (tab 0
  /// selected). \return -1 when the kit's creation fails
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  /// The tab control fills the area inside the caption at 7 pixels from its left and top, the panels the
  /// tab control's display area at (9, 9).
  void LayoutTabAndPanels();
  /// Shows the panel of `tab` and hides the other two.
  void ShowOnlyPanel(int tab);
};
