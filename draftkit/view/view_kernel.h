#pragma once
// CTqViewKernel: the 2D drawing view. It runs one command at a time through the protocol of dt_work_ex.h
// (a command stack for nested and resumed commands, a state machine driven by WM_DTVIEW_WORK), turns mouse
// moves, buttons, typed coordinates and the keyboard cursor into the current point and the recorded input
// points, snaps to component points, angle directions and the background grid, and paints a base map of
// everything that does not move (kept in a memory context) with the overlays that follow the mouse (cursor,
// preview, snap markers) XOR-drawn on top, so drawing an overlay twice removes it.
//
// Posted messages go through the window layer's ordered queue; sent ones are direct calls. The view reaches
// the frame, prompt pane and status bar only through the frame services (g_pFrame, or m_pFrame when set);
// without a frame those paths do nothing.

#include <mutex>

#include "draftkit/draftkit_export.h"
#include "draftkit/services/view_services.h"
#include "draftkit/view/dt_work_ex.h"
#include "platform/core/collections.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/gdi.h"
#include "widgetry/fcoor.h"
#include "widgetry/fregion.h"

class CTqDataBase;
class CTqFrameServices;

// --- Library-wide settings and state ----------------------------------------------------------------------------
/// Pick distance in pixels (9, settable from 9 to 17).
DRAFTKIT_API extern int CATCH_SIZE;
/// Side of the pick box drawn at the cross-hair, in pixels.
DRAFTKIT_API extern int CURSOR_SIZE;
DRAFTKIT_API extern const float g_kvTqScaleMin;
DRAFTKIT_API extern const float g_kvTqScaleMax;

/// Snap kinds the view adds to the components' own kinds.
constexpr int kSnapKindAngle = 0x20001;
constexpr int kSnapKindGrid = 0x20002;

/// Snap marker state shared by all views.
DRAFTKIT_API extern int g_bSnapShown;
DRAFTKIT_API extern int g_nLastSnapKind;
DRAFTKIT_API extern CFPoint g_ptLastSnap;
DRAFTKIT_API extern int g_bSnapErase;

/// The library's cursors (g_hCursorNull in dt_work_ex.h) and their resource ids.
DRAFTKIT_API extern HCURSOR g_hCursorPan;
DRAFTKIT_API extern HCURSOR g_hCursorRot;
DRAFTKIT_API extern HCURSOR g_hCursorWin;
DRAFTKIT_API extern HCURSOR g_hCursorZoom;
DRAFTKIT_API extern HCURSOR g_hCursorLoc;
DRAFTKIT_API extern HINSTANCE g_hInstance;
constexpr UINT IDC_TQ_CROSS = 20002;
constexpr UINT IDC_TQ_PAN = 32738;
constexpr UINT IDC_TQ_ROTATE = 32756;
constexpr UINT IDC_TQ_WINDOW = 32739;
constexpr UINT IDC_TQ_ZOOM = 32740;
constexpr UINT IDC_TQ_LOCATE = 32705;
/// Registers the six cursor pictures with the window layer (done once when the library loads).
DRAFTKIT_API void RegisterDraftCursors();
/// Loads the six cursor handles from the registered pictures (needs the window toolkit; loads once).
DRAFTKIT_API void LoadDraftCursors();

class CTqViewKernel;
/// The last drawing view constructed (null again when it is destroyed).
DRAFTKIT_API extern CTqViewKernel* g_pCurViewKernel;

class DRAFTKIT_API CTqViewKernel : public CView, public CTqViewServices {
  DECLARE_DYNCREATE(CTqViewKernel)

 public:
  using GouJianList = CList<CGouJianEx*, CGouJianEx*>;
  using GouJianMap = CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*>;
  using StackList = CList<COperStackItem, const COperStackItem&>;

  ~CTqViewKernel() override;

  // --- Commands and the state machine ---------------------------------------------------------------------------
  virtual void ClearWork(int bCancel);
  virtual void DoWork(CDtWorkEx* work);
  void PushViewStack();
  int PopViewStack(COperStackItem& item);
  void SwitchState(COperStackItem item, UINT code);
  void RevokeCurCmd(int bCancel);
  void ReSetToInitialState(int bCancel);
  int IsBusy() const { return m_bBusy == 1 ? 1 : 0; }
  int IsStockObject(const CDtWorkEx* work) const;
  int IsSelecting() const;
  int IsShowing() const;
  LRESULT OnWmDtviewWork(WPARAM code, LPARAM param);
  LRESULT OnWnDtviewIdle(WPARAM wParam, LPARAM lParam);
  int ResponseFunctionKey(UINT code);
  /// Typed text while a command runs: a point when the state takes points and the text is a coordinate,
  /// else the text when the state takes texts, else nothing.
  void OnInput(const char* text);
  int OnNormal();
  CDtWorkEx* GetCurWork() const { return m_pCurWork; }
  /// The frame services (m_pFrame when set, else g_pFrame; null without a frame).
  CTqFrameServices* GetFrame() const;

  // --- Point input and snapping ---------------------------------------------------------------------------------
  int ProcessInputCoor(char* text, CFPoint& pt);
  void SetCursorByKbd(int key);
  void AddInputCoordByKbd();
  void ProcessCursorByKbd(float dx, float dy);
  void ClearResultSize() { m_nInputCount = 0; }
  int IsSnapping() const { return m_bSnapGrid || m_bSnapObject || m_bSnapAngle ? 1 : 0; }
  int GetSnapPoint(CFPoint& pt, int& kind);
  virtual int GetSnapPointByObject(CFPoint& pt, int& kind);
  int GetSnapPointByBackgrid(CFPoint& pt, int& kind);
  int GetSnapPointByAngle(CFPoint& pt, int& kind);
  virtual void ShowLocate();
  /// The pick distance in model units.
  double CatchDistance() const;

  // --- Drawing ------------------------------------------------------------------------------------------------------
  void CreateBaseMap(CDC* pDC);
  /// pDst becomes a memory context holding a copy of the base map (its bitmap lives in m_bmpCopy).
  void CopyBaseMap(CDC* pDst, CDC* pScreen, CDC* pBase);
  void OverlapBaseMap(CDC* pDC, UINT flags);
  void BlitScreen(CDC* pDst, CDC* pSrc);
  virtual void OnOverlapBaseMap(CDC* /*pDC*/) {}
  void DrawCursor(CDC* pDC);
  virtual void DrawCrossCursor(CFPoint& pt, CDC* pDC);
  void DrawRubberLine(CDC* pDC);
  virtual void Draw_Axis(CDC* pDC);
  CRect DrawSnapSymbol(CDC* pDC, DWORD colour, CFPoint pt, int kind);
  CRect DrawSnapSymbolByObject(CDC* pDC, DWORD colour, CFPoint pt, int kind);
  CRect DrawSnapSymbolByAngle(CDC* pDC, DWORD colour, CFPoint pt, int kind);
  CRect DrawSnapSymbolByBackgrid(CDC* pDC, DWORD colour, CFPoint pt, int kind);
  CRect DrawRectSnapSymbol(CDC* pDC, DWORD colour, CFPoint pt);
  CRect DrawTriangleSnapSymbol(CDC* pDC, DWORD colour, CFPoint pt);
  CRect DrawCircleSnapSymbol(CDC* pDC, DWORD colour, CFPoint pt);
  /// A text in the status bar's prompt area.
  virtual void SetPromptText(CString text);

  // --- Selection and hit testing --------------------------------------------------------------------------------
  virtual void ClearSelectedList();
  virtual void DrawSelectedList(CDC* pDC, CFCoor* pCoor);
  virtual int InFilter(CGouJianEx* gj);
  virtual int HitTest(CFRegion& rgn, GouJianList*& selList, int mode, GouJianList& added, GouJianList& removed);
  virtual int HitTest(CFRect& rc, GouJianList*& selList, int mode, int bFirstOnly, GouJianList& added,
                      GouJianList& removed);
  void GetGouJianInViewPort(GouJianMap& map, CRect rc);

  // --- Framework -----------------------------------------------------------------------------------------------------
  void OnDraw(CDC* pDC) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  /// The wheel zoom about the cursor (pt in screen coordinates).
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnMButtonDown(UINT nFlags, CPoint point) override;
  void OnMButtonUp(UINT nFlags, CPoint point) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  /// A new client size asks for a new base map.
  void OnSize(UINT nType, int cx, int cy) override;

  // --- CTqViewServices ----------------------------------------------------------------------------------------------
  CFCoor& GetViewCoor() override { return m_coor; }
  ViewPortMap& GetViewPortMap() override { return m_mapViewPort; }
  GouJianList* GetSelectedList() override { return m_pSelList; }
  int IsBaseMapDirty() const override { return m_bBaseDirty; }
  void SetBaseMapDirty(int dirty) override { m_bBaseDirty = dirty; }
  /// Marks the base map dirty (what the view shows changed) and invalidates the window.
  void InvalidateView(int erase) override;
  void ReGenObject(CGouJianEx* gj) override;
  CDC* GetMeasureDC() override;
  void ReleaseMeasureDC(CDC* dc) override;

  // --- Members, in declaration order --------------------------------------------------------------------------------
  CFont m_font;
  CTqFrameServices* m_pFrame;
  CTqDataBase* m_pDataBase;
  CDtWorkEx* m_pCurWork;
  CFPoint m_ptInput[kMaxInputPoints];
  short m_nInputCount;
  CFCoor m_coorSaved[10];
  short m_nSavedCount;
  float m_fKbdStep;
  CFPoint m_ptCur;
  CFCoor m_coor;
  int m_bKbdPoint;
  int m_bKbdMoved;
  UINT m_nMessage;
  int m_bBusy;
  UINT m_nState;
  int m_bRedraw;
  StackList m_stack;
  std::recursive_mutex m_csWork;
  CDtWorkEx* m_pShowRect;
  CDtWorkEx* m_pShowMove;
  int m_nShowMethod;
  int m_nSnapResult;
  int m_bShowCoord;
  int m_bShowGrid;
  int m_bOrtho;
  int m_bSnapGrid;
  int m_bSnapObject;
  int m_bSnapAngle;
  float m_fSnapAngles[10];
  int m_bKeepSelection;
  BYTE m_byFilter;
  CByteArray m_arTypes;
  int m_nSelectMethod;
  CDtWorkEx* m_pSelect[3];
  GouJianList* m_pSelList;
  GouJianMap m_mapViewPort;
  CDC m_dcBase;
  int m_nBaseWidth;
  int m_nBaseHeight;
  int m_bBaseDirty;
  CArray<UINT, UINT> m_arFuncKeys;
  /// Snapping ignores z (never set by the system).
  int m_bPlanMode;

 protected:
  CTqViewKernel();

 private:
  // The base map's bitmap and the bitmap of the per-message copy.
  CBitmap m_bmpBase;
  CBitmap* m_pOldBase = nullptr;
  CBitmap m_bmpCopy;
  // The pixel the keyboard cursor warped the pointer to (valid while m_bKbdMoved).
  CPoint m_ptKbdWarp;
  // The pointer left the view and its cross-hair was taken away (DrawCursor draws none until it is back).
  int m_bPointerAway = 0;
  // The view has asked to hear when the pointer leaves it (WatchPointer) and not heard it yet.
  int m_bWatchingPointer = 0;
  /// Asks for the message that tells the view the pointer left it (WM_MOUSELEAVE). \return 1 when asked
  int WatchPointer();
  /// The pointer left the view: its cross-hair is taken off the screen, unless the view holds the pointer
  /// (a drag) or it is back over the view, when the view asks again.
  void OnPointerLeft();
  /// Whether the pointer is over the view's window (or captured by it), and no modal window holds it.
  int PointerInside() const;
  void PostWork(UINT code);
  void NotifyMouse(UINT event, UINT nFlags, CPoint point);
  CRect ClientRect() const;
};
