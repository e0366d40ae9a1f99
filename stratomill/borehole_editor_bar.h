#pragma once
// The borehole editor bar: one borehole's layers as a column whose layer bottoms the user drags with the
// mouse; "应用" writes the dragged boundaries back into the borehole's layer records, drops the layers left
// without thickness (joining the neighbours of the same stratum they separated) and rebuilds the
// survey-borehole model.

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"
#include "stratomill/stratomill_app_export.h"
#include "widgetry/goujian.h"
#include "widgetry/graph_wnd.h"

class CAppGeoInfo;
class CBase_SGT;

/// Resources of the borehole editor bar.
enum : UINT {
  IDD_ZK_EDITOR = 154,         ///< the bar's dialog template
  IDC_ZK_EDITOR_WND = 1037,    ///< hidden button the editor window is created over (and the window's id)
  IDC_ZK_EDITOR_APPLY = 1038,  ///< "应用"
};

/// Registers the bar's dialog template.
STRATOMILL_API void RegisterBoreholeEditorResources();

/// The borehole column of the editor: the collar elevation followed by every layer's bottom, each layer's
/// stratum colour, and the half-width w. Its grips are the layer bottoms (grip g is the bottom of layer g,
/// at (0, elevation g + 1)).
class STRATOMILL_API CGjZKColumn2D : public CGouJian {
 public:
  /// Elevations closer than this make a layer without thickness, which "应用" removes.
  static constexpr double kMinThickness = 0.001;

  std::vector<double> m_aElevation;  ///< the collar, then each layer's bottom from the top
  std::vector<int> m_aColor;         ///< AutoCAD colour index of each layer (one fewer than the elevations)
  double m_dWidth = 0.0;             ///< half-width w in drawing units

  CGjZKColumn2D() = default;
  CGjZKColumn2D(const CGjZKColumn2D&) = default;
  CGjZKColumn2D& operator=(const CGjZKColumn2D&) = default;
  ~CGjZKColumn2D() override = default;

  /// Draws the column into a new memory drawing (colour 0, the default line types) and inserts that into
  /// the target: at each elevation a tick from 1.2w to 2w and the elevation as "%.3f" at 2.2w (height
  /// 0.5w); between two elevations a solid from -w to w in the layer's colour. Nothing without an
  /// elevation. \return 1 drawn, 0 not.
  int Draw(CBase_SGT* pDxf) override;
  CGouJian* Clone() const override { return new CGjZKColumn2D(*this); }
  /// One point (0, E, 0) per layer bottom E. \return the number added.
  int GetCatchPoint(CArray<CFPoint>& points) override;
  /// Moves layer `grip`'s bottom by dy, kept between the boundary above and, when there is one, the
  /// boundary below (the last bottom goes down freely). Writes no hint. \return 1, 0 for a grip that does
  /// not exist.
  int MoveJiaDian(int grip, float dx, float dy, float dz, CString& hint) override;
};

/// The editor window: the toolkit's component window with the column's own handling of the mouse while a
/// grip is dragged.
class STRATOMILL_API CZKEditWnd : public CGraphWnd {
 protected:
  /// While a grip is dragged: the pixel becomes a drawing point (snapped onto a catch point nearby); when
  /// the mouse is not on the grip's pixel, the dirty region is cleared, the grip moves by the offset, the
  /// column is drawn again (its old and new area repainted from the window's picture, which erases the
  /// old image), a hint the move gives shows beside the cursor and the pointer goes onto the grip. Then
  /// the DXF window's own mouse handling runs.
  void OnMouseMove(UINT nFlags, CPoint point) override;
};

/// The borehole editor bar (dialog template IDD_ZK_EDITOR). The frame sets the project and the borehole
/// index, then calls Refresh; "应用" (or the frame's apply command) calls Apply.
class STRATOMILL_API CZKEditBar : public CDialogBar {
 public:
  /// Background of the editor window.
  static constexpr COLORREF kBackColor = RGB(255, 255, 254);
  /// Component type of the column in the editor window.
  static constexpr BYTE kColumnType = 1;
  /// The column's half-width in widths of the borehole's first layer record.
  static constexpr double kWidthFactor = 3.0;

  CAppGeoInfo* m_pGeoInfo = nullptr;  ///< the project, not owned; set by the frame
  CZKEditWnd m_wndEdit;               ///< the editor window, created over IDC_ZK_EDITOR_WND
  std::unique_ptr<CBase_SGT> m_pTitleDxf;  ///< the title drawing (the borehole's name), owned
  int m_nCurZK = -1;                  ///< index of the borehole shown in the project's list, -1 none

  CZKEditBar();
  ~CZKEditBar() override;

  /// Creates the bar in the frame (whose docking the caller has enabled) from IDD_ZK_EDITOR with the id
  /// nID, with gripper, tooltips and fly-by help, hidden in place; it may dock only on the right, is docked
  /// there and hidden. \return FALSE when the bar could not be created.
  BOOL CreateDocked(CFrameWnd* pFrame, UINT nID);

  /// Creates the editor window when it does not exist yet, then builds the column of the current borehole
  /// anew (unapplied edits are dropped). A borehole index outside the project's list, or a borehole
  /// without layers, shows nothing.
  void Refresh();
  /// Writes the column's boundaries into the current borehole's layer records: each layer gets the
  /// running top and its bottom; a layer thinner than kMinThickness is removed and, when it lay between
  /// two layers of the same stratum and the lower one is not the last, the lower one is joined to the
  /// upper (whose bottom becomes the lower one's, and the next layer starts there). Then the borehole's
  /// main and sub layers and the survey-borehole model are rebuilt, the frame repainted and the bar
  /// refreshed. Nothing without a current borehole or column. \return 1 applied, 0 not.
  int Apply();

  /// The column being edited, null when none is shown.
  CGjZKColumn2D* GetColumn() const;

 protected:
  void OnApply();
  DECLARE_MESSAGE_MAP()
};
