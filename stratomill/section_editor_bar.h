#pragma once
// The section editor bar: a dialog bar (dialog 147) docked at the bottom of the main frame. Its left pane is a
// plan map of the linking edges, its right pane the section along the selected edge, where the prisms of the
// edge's first linking triangle appear as coloured bands (CGjLinkBand) between the edge's two boreholes drawn
// 50 units apart. The user drags the pinch-out ends of sub-layer bands; "应用修改" writes the moved corners into
// every prism that shares them and the project rebuilds its linking-section model. Plan positions are model
// coordinates (the project's plan origin is not added).

#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"
#include "stratomill/stratomill_app_export.h"
#include "widgetry/fpoint.h"
#include "widgetry/goujian.h"

class CAdvDxfWnd;
class CAppGeoInfo;
class CBase_SGT;
class CGraphWnd;
class CKvGeoZuanKong;
struct tagGeoEdgeZK;

/// One prism's face along the selected edge. Section x runs from 0 at the edge's first borehole (left) to
/// 50 at its second (right); y is the elevation; z is always 0.
class STRATOMILL_API CGjLinkBand : public CGouJian {
 public:
  /// Component type of the bands in the section window.
  static constexpr BYTE kType = 1;
  /// A dragged end within this distance of a borehole's layer boundary snaps onto it.
  static constexpr double kSnapDistance = 1.0;

  CFPoint m_ptLeftTop;
  CFPoint m_ptLeftBottom;
  CFPoint m_ptRightTop;
  CFPoint m_ptRightBottom;
  int m_bLeftEdit = 0;    ///< 1 when the left end may be moved
  int m_bRightEdit = 0;   ///< 1 when the right end may be moved
  int m_nColor = 0;       ///< AutoCAD colour index of the prism's stratum
  int m_nPairIndex = -1;  ///< position of the prism in the linking triangle's pair list
  int m_nCorner = -1;     ///< the prism corner (0 to 2) the editable end stands for
  double m_dMinX = 0.0;   ///< an editable left end never goes left of this
  double m_dMaxX = 50.0;  ///< an editable right end never goes right of this
  const CKvGeoZuanKong* m_pLeftZK = nullptr;   ///< the edge's first borehole when the left end is editable
  const CKvGeoZuanKong* m_pRightZK = nullptr;  ///< the edge's second borehole when the right end is editable

  CGjLinkBand() = default;
  CGjLinkBand(const CGjLinkBand&) = default;
  CGjLinkBand& operator=(const CGjLinkBand&) = default;
  ~CGjLinkBand() override = default;

  /// Whether the band lies in the rectangle; a band without an editable end is never hit.
  int HitTest(const CFRect& rect) override;
  /// The rectangle of the band's four points.
  CFRect GetRect() override;
  /// A filled solid through the four points in the band's colour (unless hidden), drawn into a memory
  /// drawing of its own that is then inserted into pDxf. \return 1, 0 without a drawing
  int Draw(CBase_SGT* pDxf) override;
  CGouJian* Clone() const override { return new CGjLinkBand(*this); }
  /// Left top, left bottom, right top, right bottom (grips 0 to 3); none when no end is editable.
  int GetCatchPoint(CArray<CFPoint>& points) override;
  /// Moves the editable end of the grip by the offset, keeps it between the x bounds and snaps it onto a
  /// layer boundary of its borehole within kSnapDistance (zero thickness there). Writes no hint. \return 1
  int MoveJiaDian(int grip, float dx, float dy, float dz, CString& hint) override;

 private:
  /// Snaps the end (top and bottom point) at section x `x` onto the nearest layer boundary of zk.
  static void Snap(const CKvGeoZuanKong* zk, float x, CFPoint& top, CFPoint& bottom);
};

class STRATOMILL_API CPouMianEditBar : public CDialogBar {
 public:
  enum { IDD = 147 };
  static constexpr int IDC_MAP = 1020;      ///< hidden placeholder of the map
  static constexpr int IDC_SECTION = 1021;  ///< hidden placeholder of the section
  static constexpr int IDC_APPLY = 1022;    ///< "应用修改"
  static constexpr int IDC_DELETE = 1047;   ///< "删除剖面", hidden and disabled
  /// Section x of the edge's second borehole; a section x of s stands for first + s * kPlanScale * (second - first).
  static constexpr double kSectionWidth = 50.0;
  static constexpr double kPlanScale = 0.02;

  CPouMianEditBar();
  /// Deletes both windows and the three drawings.
  ~CPouMianEditBar() override;

  /// Creates the map and section windows over their placeholders when they do not exist yet, rebuilds the
  /// map and the section of the selected edge. A selected edge that the project no longer has (or that has
  /// no linking triangle) leaves an empty section. \return 1
  virtual int Refresh();
  /// Fits the map to its drawing when Refresh left that to the bar's showing and no resize has done it.
  void FitMapWhenPending();
  /// Selects edge `index` (0-based) in the map, makes it the selected edge and rebuilds the section.
  void SelectEdge(int index);
  /// "应用修改": writes the bands' moved ends into every matching prism corner of the triangles that share a
  /// borehole with the edge's first linking triangle, then rebuilds the linking-section model. Does nothing
  /// without a valid edge with linking triangles or when the section no longer shows that edge.
  void ApplyEdit();

  /// The bands the section's first linking triangle gives for edge `edge` (0-based) of the project, in
  /// pair order, owned by the caller; none for an edge or a triangle the project does not hold.
  static std::vector<CGjLinkBand*> MakeBands(const CAppGeoInfo& project, int edge);
  /// Writes the bands of edge `edge` (0-based) into the project's prisms (see ApplyEdit), without
  /// rebuilding any model. \return the number of corners changed, -1 when the edge has no linking triangle
  /// or names records the project does not hold
  static int ApplyBands(CAppGeoInfo& project, int edge, const std::vector<CGjLinkBand*>& bands);

  CAppGeoInfo* m_pGeoInfo = nullptr;  ///< the project, not owned; set by the frame before Refresh
  /// 1-based index of the selected edge in the project's linking edges; -1 none.
  int m_nSelEdge = -1;

  CAdvDxfWnd* GetMapWnd() const { return m_pMapWnd; }
  CGraphWnd* GetSectionWnd() const { return m_pGraphWnd; }
  CBase_SGT* GetMapDxf() const { return m_pMapDxf; }
  CBase_SGT* GetMapBackDxf() const { return m_pMapBackDxf; }
  CBase_SGT* GetSectionBackDxf() const { return m_pSectionBackDxf; }

 protected:
  void OnSize(UINT nType, int cx, int cy) override;
  /// The map's notification: on a selection change each selected edge in turn becomes the selected edge
  /// and its section is shown, so the last one wins.
  LRESULT OnDxfNotify(WPARAM wParam, LPARAM lParam);
  /// "删除剖面" does nothing.
  void OnDeleteSection() {}
  void OnApply() { ApplyEdit(); }
  DECLARE_MESSAGE_MAP()

 private:
  void FormMapDxf();
  /// Rebuilds the section of the selected edge and zooms the section to all.
  void FormSection();
  /// Empties the section: no bands, no background drawing.
  void ClearSection();
  /// Whether the section was built from the project's current edge m_nSelEdge.
  bool SectionMatchesEdge() const;

  CBase_SGT* m_pMapDxf = nullptr;          ///< the linking edges
  CBase_SGT* m_pMapBackDxf = nullptr;      ///< the boreholes
  CAdvDxfWnd* m_pMapWnd = nullptr;
  bool m_bMapFitPending = false;  ///< the map's drawing was made anew and is still to be fitted
  CGraphWnd* m_pGraphWnd = nullptr;
  CBase_SGT* m_pSectionBackDxf = nullptr;  ///< the two borehole columns
  // What the bands of the section were built from, to tell a section whose edge or boreholes have gone.
  const tagGeoEdgeZK* m_pSectionEdge = nullptr;
  const CKvGeoZuanKong* m_pSectionZK[2] = {nullptr, nullptr};
};

/// Registers dialog 147.
STRATOMILL_API void RegisterSectionEditorResources();
