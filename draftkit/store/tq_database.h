#pragma once
// CTqDataBase: the in-memory store of one 2D drawing. It owns every component through its undo container,
// keeps one id map per component type and a spatial index, draws its components in a fixed order, tells
// the drawing view which components changed, and answers queries by id, type and area. It also numbers the
// components of a type row by row, puts single primitives into the store as keyed components, scales and
// sets text heights and exports the visible components to a DXF file.
//
// The store reaches its drawing view and frame only through the service seams (CTqFrameServices,
// CTqViewServices). A store without a frame places every added component in the index at once and reports
// a fixed extent. Every walk over a type map or the index runs in ascending id order.

#include "draftkit/draftkit_export.h"
#include "draftkit/store/gouJian_index.h"
#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/undo_container_ex.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "widgetry/fregion.h"
#include "widgetry/frect.h"

class CDC;
class CFCoor;
class CWnd;
class CTqFrameServices;
class CTqViewServices;

/// More pending components than this make an area query or a numbering pass show the busy cursor, a
/// prompt line and progress.
constexpr int kIndexWaitThreshold = 1000;
/// The prompt line shown while a long completion runs.
DRAFTKIT_API extern const char* const kTextIndexWaiting;
/// 1 while the busy cursor of a long completion is up.
DRAFTKIT_API int IsIndexWaitCursorUp();

namespace draftkit {
/// Component types of the retained-drawing shortcuts. They live in the library's namespace: the 3D
/// components have point and line types of their own with other values, and a file may see both.
enum ShortcutType : BYTE {
  kTypeText = 4,
  kTypePoint = 6,
  kTypeLine = 7,
  kTypeArc = 8,
  kTypeCircle = 9,
  kTypeCircleRgn = 10,
  kTypePolygonRgn = 16,
};
}  // namespace draftkit

class DRAFTKIT_API CTqDataBase {
 public:
  using GouJianList = CList<CGouJianEx*, CGouJianEx*>;
  using GouJianMap = CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*>;
  using GouJianArray = CArray<CGouJianEx*, CGouJianEx*>;
  using KindArray = CArray<CZLX, CZLX>;
  using ByteArray = CArray<BYTE, BYTE>;

  CTqDataBase();
  /// Frees the derived data (OnDestroyData), the index, then every component and undo record.
  virtual ~CTqDataBase();
  CTqDataBase(const CTqDataBase&) = delete;
  CTqDataBase& operator=(const CTqDataBase&) = delete;

  virtual void OnInitialize() {}
  virtual void OnDestroyData() {}
  virtual int OnQueryDataDesc() { return 0; }
  /// With a frame and components: the union of the extents of the visible physical components (a null
  /// rectangle when all are hidden); otherwise (0, 0)-(20000, 20000).
  virtual CFRect GetFrect();
  /// 1 when the component is not hidden and is physical.
  virtual int IsVisible(CGouJianEx* gj);
  virtual CGouJianEx* FindGouJian(DWORD id);
  virtual int GouJianExists(CGouJianEx* gj);
  virtual DWORD GetNextID(BYTE type);
  virtual void DrawOne(CDC* dc, CFCoor* coor, CGouJianEx* gj);
  /// Draws the view port's visible components of the status (skipping skipType): net lines, then the
  /// other physical types, then net nodes.
  virtual void Draw(CDC* dc, CFCoor* coor, BYTE skipType, BYTE status);
  /// Draws every component of the view's selected list.
  virtual void DrawSelected(CDC* dc, CFCoor* coor, BYTE unused);
  virtual int CanBeSelected(CTqFrameServices* /*frame*/, int /*mode*/, CGouJianEx* /*gj*/) { return 1; }
  virtual int DeleteGouJian(GouJianList& list);
  /// Takes the component out of the store without freeing it. \return 1, or 0 for a component the store
  /// does not hold (nothing changes).
  virtual int DeleteGouJian(CGouJianEx* gj);
  virtual int AddGouJian(GouJianList& list);
  /// Adds the component; the store owns it from then on. A component whose id has sequence 0, or whose id
  /// the store already holds, is refused: the answer is 0 and nothing changes (the caller keeps it).
  virtual int AddGouJian(CGouJianEx* gj);
  /// Undoes (redoes) one group; the type maps, the index and (with a frame) the view port follow.
  virtual void Undo(CWnd* window, CFCoor* coor);
  virtual void BeforeUndo(GouJianList& /*list*/) {}
  virtual void AfterUndo(GouJianList& /*list*/) {}
  virtual void Redo(CWnd* window, CFCoor* coor);
  virtual void BeforeRedo(GouJianList& /*list*/) {}
  virtual void AfterRedo(GouJianList& /*list*/) {}
  virtual void OnAddGouJian(CGouJianEx* gj);
  virtual void OnDelGouJian(CGouJianEx* gj);
  virtual void EmbraceNewGouJian(CGouJianEx* gj);
  /// After undo or redo: kind 1 takes a physical component out of the view port, kind 0 enters it. Does
  /// nothing without a frame and drawing view.
  virtual void MergeViewPortObjects(GouJianList& list, KindArray& kinds);
  virtual void RemoveGjFromViewPortObjects(CGouJianEx* gj);
  virtual void Start() { m_cContain.Start(); }
  virtual void UndoInit() { m_cContain.UndoInit(); }
  virtual int CanUndo() { return m_cContain.CanUndo(); }
  virtual int CanRedo() { return m_cContain.CanRedo(); }
  /// Candidates of the cells near the rectangle (list and array: each once, ascending id; the map is not
  /// emptied first). \return the output's size.
  virtual int GetInterRect(const CFRect& rect, GouJianArray& out);
  virtual int GetInterRect(const CFRect& rect, GouJianMap& out);
  virtual int GetInterRect(const CFRect& rect, GouJianList& out);
  /// The same with the region's bounding rectangle.
  virtual int GetInterPoly(const CFRegion& region, GouJianArray& out);
  virtual int GetInterPoly(const CFRegion& region, GouJianMap& out);
  virtual int GetInterPoly(const CFRegion& region, GouJianList& out);
  virtual int GetGouJianCount();
  virtual int GetGouJianCount(BYTE type);
  virtual int GetGouJianListAll(GouJianMap& out);
  virtual int GetGouJianListAll(GouJianList& out);
  virtual int GetGouJianList(BYTE type, GouJianList& out);
  virtual int GetGouJianMap(BYTE type, GouJianMap& out);
  virtual int GetGouJianArray(BYTE type, GouJianArray* out);
  virtual int GetGouJianArrayWithList(BYTE type, GouJianArray& out, GouJianList* list);
  virtual int GetGouJianArrayWithMap(BYTE type, GouJianArray& out, GouJianMap* map);
  virtual int GetGouJianArrayExcept(BYTE type, GouJianArray* out, CGouJianEx* except);
  /// Appends the components of the type found in the drawing view's view port. \return the array's size.
  virtual int CopyGouJianInViewPort(BYTE type, GouJianArray& out);

  void Initialize();
  void DestroyData();
  CBackgrnd& GetBackgrnd() { return m_cBackgrnd; }
  CObjectUndoContainEx& GetContain() { return m_cContain; }
  void SetCurCeng(int ceng) { m_nCurCeng = ceng; }
  int GetCurCeng() const { return m_nCurCeng; }
  /// The frame's drawing view, null without a frame.
  CTqViewServices* GetDtView() const;

  // Index upkeep.
  /// Above kIndexWaitThreshold pending components: busy cursor, progress, and the prompt line.
  void WAIT_FOR_COMPLETE_INDEX();
  void RESTORE_CURSOR();
  /// Places every pending component.
  void FinishIndex();
  /// Completes the index with the busy cursor when much is pending.
  void CompleteIndexWaiting();

  // Numbering.
  /// Numbers the components of the type row by row of index cells, from the lowest row up.
  void SortBianHao(BYTE type);
  /// Numbers the array's components from next on: by x, and among those a pick lying more than the
  /// least node distance above another gives way to it. The array is emptied.
  void SortBianHao(BYTE type, GouJianArray& array, int& next);
  /// Numbers types 1 to 254 when anything changed since the last pass or none has run.
  void SortBianHaoAll();

  // Type-wide and keyed shortcuts.
  void Clear_GouJian(BYTE type);
  void Hide_GouJian(BYTE type);
  void Show_GouJian(BYTE type);
  void Clear_GouJian(BYTE type, DWORD key);
  void Hide_GouJian(BYTE type, DWORD key);
  void Show_GouJian(BYTE type, DWORD key);
  void ClearText(DWORD key) { Clear_GouJian(draftkit::kTypeText, key); }
  void HideText(DWORD key) { Hide_GouJian(draftkit::kTypeText, key); }
  void ShowText(DWORD key) { Show_GouJian(draftkit::kTypeText, key); }
  void ClearPoint(DWORD key) { Clear_GouJian(draftkit::kTypePoint, key); }
  void HidePoint(DWORD key) { Hide_GouJian(draftkit::kTypePoint, key); }
  void ShowPoint(DWORD key) { Show_GouJian(draftkit::kTypePoint, key); }
  void ClearLine(DWORD key) { Clear_GouJian(draftkit::kTypeLine, key); }
  void HideLine(DWORD key) { Hide_GouJian(draftkit::kTypeLine, key); }
  void ShowLine(DWORD key) { Show_GouJian(draftkit::kTypeLine, key); }
  void ClearArc(DWORD key) { Clear_GouJian(draftkit::kTypeArc, key); }
  void HideArc(DWORD key) { Hide_GouJian(draftkit::kTypeArc, key); }
  void ShowArc(DWORD key) { Show_GouJian(draftkit::kTypeArc, key); }
  void ClearCircle(DWORD key) { Clear_GouJian(draftkit::kTypeCircle, key); }
  void HideCircle(DWORD key) { Hide_GouJian(draftkit::kTypeCircle, key); }
  void ShowCircle(DWORD key) { Show_GouJian(draftkit::kTypeCircle, key); }
  void ClearCircleRgn(DWORD key) { Clear_GouJian(draftkit::kTypeCircleRgn, key); }
  void HideCircleRgn(DWORD key) { Hide_GouJian(draftkit::kTypeCircleRgn, key); }
  void ShowCircleRgn(DWORD key) { Show_GouJian(draftkit::kTypeCircleRgn, key); }
  void ClearPolygonRgn(DWORD key) { Clear_GouJian(draftkit::kTypePolygonRgn, key); }
  void HidePolygonRgn(DWORD key) { Hide_GouJian(draftkit::kTypePolygonRgn, key); }
  void ShowPolygonRgn(DWORD key) { Show_GouJian(draftkit::kTypePolygonRgn, key); }

  // Retained-drawing shortcuts: one primitive in its own colour as a component of the shortcut's type.
  // \return the new component (owned by the store), null when its id was refused.
  CGouJianEx* DrawPoint(float x, float y, DWORD colour, DWORD key, BYTE status, int snap);
  CGouJianEx* DrawLine(float x1, float y1, float x2, float y2, float width, DWORD colour, DWORD key, BYTE status,
                       int snap);
  CGouJianEx* DrawArc(float cx, float cy, float r, float startAngle, float endAngle, float width, DWORD colour,
                      DWORD key, BYTE status, int snap);
  CGouJianEx* DrawCircle(float cx, float cy, float r, float width, DWORD colour, DWORD key, BYTE status, int snap);
  CGouJianEx* DrawCircleRgn(float cx, float cy, float r, DWORD colour, DWORD key, BYTE status, int snap);
  CGouJianEx* DrawPolygonRgn(CArray<CFPoint, CFPoint>& points, DWORD colour, DWORD key, BYTE status, int snap);
  /// A text component (type 4) in the given colour, or in the settings' text colour without one.
  CGouJianEx* DrawTextA(float x, float y, const CString& text, DWORD key, BYTE status, float height, float angle,
                        DWORD* colour, int unused = 0);

  // Text services.
  /// Multiplies the height of every text primitive of the types (1 to 254 when null); negative results
  /// become 0.
  void ScaleText(float factor, ByteArray* types);
  void SetTextHeight(float height, ByteArray* types);
  void ScaleTextGouJianOnly(float factor);
  void SetTextHeightTextGouJianOnly(float height);
  /// Type-4 components of the key: hidden ones are shown, the others hidden.
  void SwitchText(DWORD key);
  void ClearTextGouJianAll() { Clear_GouJian(draftkit::kTypeText); }
  /// Width of the text in drawing units, measured in "Arial" (GB2312) on the drawing view; 0 without a
  /// view that can measure.
  float GetTextWidth(const CString& text, float height);

  /// Asks for a file name and writes every visible component of types 1 to 254 to it as DXF. \return 1
  /// written, 0 cancelled or not written (a message then names the file and the reason; an earlier file
  /// of the name stays as it was).
  int Write_DXF(int unused = 0);

  // Diagnostics.
  void DisplayIndexResult();
  void DrawGouJianByIndex(int64_t cell, CDC* dc, CFCoor* coor);
  void DisplayDebugInfo();

  CTqFrameServices* m_pFrame;
  CBackgrnd m_cBackgrnd;
  CObjectUndoContainEx m_cContain;
  int m_bDirtyNumbers;
  GouJianMap m_mapGouJian[256];
  GouJianArray m_arrGouJian[256];
  int m_nCurCeng;
  CGouJianIndex* m_pIndex;
  int m_bNumbered;

 private:
  CGouJianEx* AddShortcut(CGouJianEx* gj, BYTE type, DWORD key, BYTE status);
  void ChangeTextHeights(float value, bool scale, ByteArray* types);
};

/// The current store: every store makes itself current when it initialises and gives the place up when it
/// is destroyed.
DRAFTKIT_API extern CTqDataBase* g_pCurDataBase;

/// Stable top-down merge sort of [lo, hi] of the array: an element of the right half goes first only
/// when the comparator says the left one is greater.
DRAFTKIT_API void SortGouJianArray(CArray<CGouJianEx*, CGouJianEx*>& array, int lo, int hi,
                                   int (*greater)(CGouJianEx*, CGouJianEx*));
/// Ascending stable sort of a byte array.
DRAFTKIT_API void SortByteArray(CArray<BYTE, BYTE>& array);
