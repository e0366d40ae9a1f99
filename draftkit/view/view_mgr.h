#pragma once
// CTqViewMgr: the drawing view that programs use. Over the view kernel it offers what the frame, the command
// line and the commands call: zoom in and out about the window centre, fitting a rectangle or the whole
// drawing, panning, the previous views, the window-zoom and pan show commands, the three selection methods and
// their switching, undo and redo of the store, the six display and snap switches, a one-shot highlight box,
// and the last view kept in the application's profile. Its DoWork cancels whatever runs before a new command
// starts, and it owns the five stock commands (stock_commands.h).
//
// Zoom limits: every scale the manager sets lies in [g_kvTqScaleMin, g_kvTqScaleMax]. A fit to a rectangle, a
// transform handed in and a stored view are held inside; a zoom step is refused only when it would move the
// scale further outside, so a view can always come back.
//
// The stored last view is kept in the profile file named by the settings record's m_strRegKey, in the section
// named by m_strRegSubKey (the key and its sub-key), as seven values "Coor.X" ... "Coor.Beta" printed with
// "%.7f". Nothing is written or read while either name is empty; a stored view is taken only when all seven
// values are finite numbers and its scale lies within the limits.

#include "draftkit/draftkit_export.h"
#include "draftkit/view/view_kernel.h"

class CTqViewMgr;
/// The view manager (null when none exists); the store's text and container functions reach the view by it.
DRAFTKIT_API extern CTqViewMgr* g_pCurViewMgr;

class DRAFTKIT_API CTqViewMgr : public CTqViewKernel {
  DECLARE_DYNCREATE(CTqViewMgr)

 public:
  ~CTqViewMgr() override;

  // --- Framework --------------------------------------------------------------------------------------------------
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitialUpdate() override;
  /// Rebuilds the base map when dirty, shows it with the requested highlight, then a whole frame (Draw); the
  /// highlight shows on this paint only.
  void OnDraw(CDC* pDC) override;
  void OnOverlapBaseMap(CDC* pDC) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  /// A view as the last whole-plan fit left it is fitted again for the new size; a zoomed or panned one
  /// keeps its transform.
  void OnSize(UINT nType, int cx, int cy) override;
  /// The middle button starts a pan at once (over a running command it runs nested, one drag).
  void OnMButtonDown(UINT nFlags, CPoint point) override;

  // --- Commands ---------------------------------------------------------------------------------------------------
  /// Runs a new command; whatever runs is cancelled first (each stacked command once) and the view reset.
  void DoWork(CDtWorkEx* work) override;
  /// The store's extent, united with the background grid's while the grid is shown.
  /// \return 0 when there is no store or its extent is empty (every component hidden), else 1.
  virtual int GetMaxRect(CFPoint& lower, CFPoint& upper);

  // --- Services ---------------------------------------------------------------------------------------------------
  void _Svr_ShowAgain();
  void _Svr_ShowAll();
  /// Fits the store's extent without the grid.
  void _Svr_Extends();
  void _Svr_ShowMove();
  void _Svr_ShowRect();
  void _Svr_ShowPre();
  void _Svr_ShowZoomOut();
  void _Svr_ShowZoomIn();
  void _SvrSwitchShowMethod();
  void _Svr_Undo();
  void _Svr_Redo();
  int _Can_Select();
  void _Svr_EditSSelect();
  void _Svr_EditWSelect();
  void _Svr_EditMSelect();
  void _Svr_EditSwitchSelectMethod();
  void _Svr_SwitchToNextSelectMethod();
  void _Svr_SwitchCoordDisplay();
  void _Svr_SwitchGridDisplay();
  void _Svr_SwitchOrthoSnap();
  void _Svr_SwitchGridSnap();
  void _Svr_SwitchObjectSnap();
  void _Svr_SwitchAngleSnap();
  void _Svr_ShowHighLight(float x, float y, float size);

  // --- Transforms -------------------------------------------------------------------------------------------------
  /// Fits the world rectangle of the two corners to the window (nothing for a degenerate one). repaint 1
  /// repaints; all 1 puts every component of the store into the view port.
  void _Fun_ShowRect(CFPoint corner1, CFPoint corner2, int repaint, int all);
  /// Pushes the transform onto the saved list (the last ten are kept).
  void _Fun_SaveCoor();
  /// Fits the whole plan: GetMaxRect united with what each shown component draws (labels included), with a
  /// margin of kShowAllMargin of its size on every side. The view stays fitted through size changes until
  /// its transform is changed otherwise.
  void _Fun_ShowAll();
  /// Returns to the last saved transform (nothing when none is saved).
  void _Fun_ShowPre();
  /// Pans so that the drawing point `from` comes to where `to` is.
  void _Fun_ShowMove(CFPoint from, CFPoint to);
  /// Keeps the scale and centres the window on (x, y).
  void _Fun_CenterAt(float x, float y);
  void _Fun_GetCurrShow(CFCoor* out);
  void _Fun_SetCurrShow(CFCoor* in);
  void _Fun_ShowHighLight(CDC* pDC);

  // --- Kept and stored views --------------------------------------------------------------------------------------
  void SaveCurrentViewState();
  void RestoreCurrentViewState();
  /// \return 1 when written, 0 when a key name is empty or the profile cannot be written.
  int WriteLastCoordinateToReg();
  /// \return 1 when a complete and valid stored view was taken, else 0 (the view stays).
  int ReadLastCoordinateFromReg();

  // --- Drawing ----------------------------------------------------------------------------------------------------
  /// A complete frame drawn off screen from the base map (made again only when dirty) with the overlays and
  /// the highlight, copied to pDC.
  void Draw(CDC* pDC);

  float m_fHighLightX;
  float m_fHighLightY;
  int m_bHighLight;
  float m_fHighLightSize;
  int m_nKeepCount;
  CFPoint m_ptKeptCur;
  CFCoor m_coorKept;
  /// Text height in millimetres that CCmdSetTextHeight sets in view mode (0 until set).
  int m_nTextHeight;

 protected:
  CTqViewMgr();

 private:
  CRect ClientArea() const;
  /// The store the manager shows: its own, else the current one.
  CTqDataBase* Store() const;
  /// Refreshes the view-port map for the client rectangle, marks the base map dirty and repaints.
  void Refresh();
  void Zoom(double factor);
  /// Fits rectangle r (normalised, not degenerate) with the current point kept at screen position keep;
  /// save pushes the transform before onto the saved list.
  void FitRect(const CFRect& r, int repaint, int all, const CPoint* keep, bool save = true);
  /// _Fun_ShowAll's fit; a refit for a new size (save false) leaves the saved transforms alone.
  void ShowWholePlan(bool save);
  /// Whether two transforms place the drawing alike (origin, scale, direction, projection angles).
  static bool SameTransform(const CFCoor& a, const CFCoor& b);
  /// The transform the last whole-plan fit left; kept through size changes while m_bFitKept and unchanged.
  CFCoor m_coorFitted;
  int m_bFitKept = 0;
};
