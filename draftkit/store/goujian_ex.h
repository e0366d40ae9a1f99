#pragma once
// CGouJianEx: the root of every component of the 2D store. It carries the component's id (type in the top
// byte, a per-type sequence below), its number, status byte (0 normal, 1 selected, 2 hidden), user key and
// drawing flags, and owns a cached list of retained primitives (CDrawGraph) that it draws, hit-tests,
// snaps and measures through. Beside it: the process-wide snap switches per component type and the
// background grid CBackgrnd.

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "draftkit/store/graph_entity.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "widgetry/fcoor.h"
#include "widgetry/frect.h"
#include "widgetry/fregion.h"

class CBase_SGT;
class CDC;
class CTqDataBase;
class CTqViewServices;

class DRAFTKIT_API CGouJianEx {
 public:
  CGouJianEx();
  explicit CGouJianEx(CTqDataBase* pDataBase);
  /// Copies every field except the cached list: the copy starts without one.
  CGouJianEx(const CGouJianEx& other);
  /// Copies every field except the cached list; this component's own list is deleted.
  CGouJianEx& operator=(const CGouJianEx& other);
  /// Deletes the cached list.
  virtual ~CGouJianEx();

  /// 1. A component answering 0 is kept and found by id but never drawn or indexed.
  virtual int IsPhysicalGouJian();
  /// Extent of the primitive list, widened to every grip point.
  virtual CFRect GetFrect();
  virtual void OnCalcParameters();
  virtual CFPoint GetCentroid();
  /// 0 when hidden; else the list's hit test (mode 1 window, any other crossing).
  virtual int HitTest(const CFRegion& region, int mode);
  virtual int HitTest(const CFRect& rect, int mode);
  /// The list's hit test whatever the status (hidden components stay indexed).
  virtual int IndexHitTest(const CFRect& rect, int mode);
  /// 0 when snapping is off for the type; else empties both arrays, lets the list fill them and answers 1.
  virtual int QueryAbsSnapPoint(UINT mode, CFPointArray& points, CSnapKindArray& kinds);
  /// Grip points, drawn as markers while selected and included in the extent; the base has none.
  virtual int GetJiaDian(CFPointArray& points);
  virtual void ClearDrawGraph();
  /// Fills the list with the component's primitives; the base adds nothing.
  virtual int DrawGraph(CDrawGraph* graph);
  /// Colour and line type of a primitive part for a status; the base leaves both as they are.
  virtual void GetDrawInfo(unsigned char status, char part, COLORREF& color, int& lineType);
  /// Draws the list and, while selected, the grip markers. \return 0 when hidden, else 1.
  virtual int Draw(CDC* dc, CFCoor* coor);
  /// OnCalcParameters, then ReDraw. \return 1.
  virtual int ReGen(CTqViewServices* view);
  /// Erases the old area on the view and refills the list (unless the component draws only itself).
  virtual int ReDraw(CTqViewServices* view);
  virtual int SelfOutPutDXF();
  virtual void OutPutDXF(CBase_SGT* dxf, CFCoor* coor);
  virtual void OnDestroy();
  virtual int QueryBasicType();
  virtual int SaveData(FILE* fp);
  virtual int LoadData(FILE* fp);
  virtual CFPoint GetSortPoint();

  /// The cached list, made empty on first use.
  CDrawGraph* GetDrawGraph();

  DWORD get_m_dwGouJianID() const { return m_dwGouJianID; }
  void set_m_dwGouJianID(DWORD id) { m_dwGouJianID = id; }
  DWORD get_m_dwGouJianNO() const { return m_dwGouJianNO; }
  void set_m_dwGouJianNO(DWORD no) { m_dwGouJianNO = no; }
  BYTE get_m_byteStatus() const { return m_byteStatus; }
  void set_m_byteStatus(BYTE status) { m_byteStatus = status; }
  /// The type byte (bits 24-31 of the id).
  BYTE get_Gjlx() const { return static_cast<BYTE>(m_dwGouJianID >> 24); }
  /// Replaces the type byte and keeps the sequence.
  void set_Gjlx(BYTE type) { m_dwGouJianID = (m_dwGouJianID & 0x00FFFFFFu) | (static_cast<DWORD>(type) << 24); }
  int IsVisable() const { return m_byteStatus != 2 ? 1 : 0; }

  /// Sort point x of a greater than that of b.
  static int GreaterThanX(CGouJianEx* a, CGouJianEx* b);
  /// Sort point y of a greater than that of b by more than the settings' least node distance (one row).
  static int GreaterThanY(CGouJianEx* a, CGouJianEx* b);
  static int GreaterThanBH(CGouJianEx* a, CGouJianEx* b);
  static int GreaterThanFEM_ID(CGouJianEx* a, CGouJianEx* b);

  CTqDataBase* m_pDataBase;
  DWORD m_dwGouJianID;
  DWORD m_dwGouJianNO;
  BYTE m_byteStatus;
  int m_nFemID;
  DWORD m_dwKey;
  int m_bSaveUndo;
  int m_bCalculated;
  int m_bDrawSelf;
  int m_bDrawSelfWithGraph;
  int m_bGraphFilled;
  CDrawGraph* m_pDrawGraph;

 private:
  void CopyFields(const CGouJianEx& other);
};

/// Snap switch per component type, 1 for every type at load. Only types 1 to 255 are switched; others are
/// ignored and answer 0.
DRAFTKIT_API extern int g_nSnapEnabled[256];
/// Per-type status table that the axis grid model clears; nothing reads it (snapping reads only
/// g_nSnapEnabled).
DRAFTKIT_API extern int g_cGjStatus[256];
DRAFTKIT_API void EnableSnap(int type);
DRAFTKIT_API void DisableSnap(int type);
DRAFTKIT_API int IsSnapEnabled(int type);

using CFloatArray = CArray<float, float>;

/// The background grid: a lattice of spacing lists (metres, "value*count" units) over an origin, shown as
/// dots and, outside plan mode, as axis lines.
class DRAFTKIT_API CBackgrnd {
 public:
  /// Largest count a unit may carry (the grid step page allows no more).
  static constexpr int kMaxUnitCount = 100;
  /// Longest spacing list read, in bytes; a longer one is cut at a character boundary.
  static constexpr int kMaxListLength = 1999;

  CBackgrnd();
  CBackgrnd(const CBackgrnd&) = default;
  CBackgrnd& operator=(const CBackgrnd&) = default;

  /// Appends the spans of the list (value x 1000, count times). \return 1, or 0 at a unit that begins or
  /// ends with '*' or whose count exceeds kMaxUnitCount (spans appended before it stay).
  int Get_Kua_Data(const char* text, CFloatArray& spans);
  /// Appends the spans of axis 0 (X), 1 (Y) or 2 (Z); another axis appends nothing. \return 1.
  int GetJianJu(int axis, CFloatArray& spans);
  /// Projected extent of the lattice (the Z list only outside plan mode).
  CFRect GetFrect(CFCoor* coor);
  /// Draws (erase 0) or erases (erase 1) the dots inside the clip box and, outside plan mode, the axis
  /// lines. \return 1.
  int Draw(CDC* dc, CFCoor* coor, int erase);

  int m_bPlanOnly;
  float m_fOriginX, m_fOriginY, m_fOriginZ;
  CString m_strSpanX;
  CString m_strSpanY;
  CString m_strSpanZ;
};
