#pragma once
// Retained drawing primitives of the 2D components: CGraphEntity and its eight kinds (locator, point,
// line, arc, circle, filled polygon, filled circle, text), and the list CDrawGraph a component describes
// its look with once, in model coordinates, and then draws, hit-tests, measures, snaps to and exports.
//
// Widths and the radius of a filled circle are model lengths when zero or positive and pixel counts when
// negative. Colours are COLORREF values; the owning component may replace colour and line type at every
// paint through its GetDrawInfo.

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "widgetry/fcoor.h"
#include "widgetry/fpoint.h"
#include "widgetry/frect.h"
#include "widgetry/fregion.h"
#include "widgetry/fshape.h"

class CBase_SGT;
class CDC;
class CFont;
class CGouJianEx;

/// Snap kinds: each snap point carries one; a query asks with a set of them.
enum : unsigned {
  SNAP_POINT = 1,
  SNAP_END = 2,
  SNAP_MIDDLE = 4,
  SNAP_CENTER = 8,
  SNAP_THIRD = 16,
  SNAP_QUADRANT = 32,
  SNAP_ALL = 63
};

using CFPointArray = CArray<CFPoint, CFPoint>;
using CSnapKindArray = CArray<int, int>;

/// Whether the outline lies in the query region: every vertex inside answers 1; otherwise window mode
/// (1) answers 0 and crossing mode whether the two regions share a point.
DRAFTKIT_API int HitTestRegion(const CFRegion& query, const CFRegion& outline, int mode);
/// Whether the shape (point, line, arc or full circle) lies in the query region: its defining points
/// inside answer 1; otherwise window mode answers 0 and crossing mode whether the outline meets the shape.
DRAFTKIT_API int HitTestShape(const CFRegion& query, const CFShape& shape, int mode);
/// The region of the four corners of a rectangle, counter-clockwise.
DRAFTKIT_API CFRegion RegionOfRect(const CFRect& rect);
/// Pen width in pixels of a primitive width: FPtoDP(width) for width >= 0, else -width truncated; at
/// least 1.
DRAFTKIT_API int PixelWidth(const CFCoor* coor, float width);

class DRAFTKIT_API CGraphEntity {
 public:
  CGraphEntity();
  virtual ~CGraphEntity();

  virtual DWORD GetGraphType() const { return m_dwGraphType; }
  virtual void Draw(CDC* dc, CFCoor* coor) = 0;
  virtual int HitTest(const CFRegion& region, int mode) = 0;
  virtual int HitTest(const CFRect& rect, int mode);
  virtual CFRect GetFrect() = 0;
  virtual void QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& pointKinds) = 0;
  virtual void DrawDXF(CBase_SGT* dxf, CFCoor* coor) = 0;

  void SetColor(COLORREF color) { m_crColor = color; }
  void SetLineType(int type) { m_nLineType = type; }
  void SetPart(char part) { m_cPart = part; }
  char GetPart() const { return m_cPart; }
  int CanSnap() const { return m_bSnap; }
  void SetSnap(int snap) { m_bSnap = snap; }
  int SetDrawMode(int mode) {
    const int old = m_nDrawMode;
    m_nDrawMode = mode;
    return old;
  }

  char m_cPart;         ///< part letter handed to the owner's GetDrawInfo, 'A'
  COLORREF m_crColor;   ///< colour, white
  int m_nLineType;      ///< 0 solid; otherwise dotted pen or cross-hatched brush
  int m_bSnap;          ///< offers snap points, 1
  int m_nDrawMode;      ///< raster operation, 13 (copy pen)
  DWORD m_dwGraphType;  ///< kind, 255 in the base

 protected:
  CGraphEntity(const CGraphEntity&) = default;
  CGraphEntity& operator=(const CGraphEntity&) = default;
};

/// An invisible rectangle that only takes part in hit tests and extents (kind 0).
class DRAFTKIT_API CGraph_Locator : public CGraphEntity {
 public:
  CGraph_Locator();
  CGraph_Locator(const CGraph_Locator&) = default;
  CGraph_Locator& operator=(const CGraph_Locator&) = default;
  void Draw(CDC* dc, CFCoor* coor) override;
  int HitTest(const CFRegion& region, int mode) override;
  using CGraphEntity::HitTest;
  CFRect GetFrect() override { return m_rect; }
  void QueryAbsSnapPoint(UINT, CFPointArray&, CSnapKindArray&) override {}
  void DrawDXF(CBase_SGT*, CFCoor*) override {}
  CFRect m_rect;
};

/// A point drawn as a small filled square (kind 1).
class DRAFTKIT_API CGraph_Point : public CGraphEntity {
 public:
  CGraph_Point();
  CGraph_Point(const CGraph_Point&) = default;
  CGraph_Point& operator=(const CGraph_Point&) = default;
  void Draw(CDC* dc, CFCoor* coor) override;
  int HitTest(const CFRegion& region, int mode) override;
  int HitTest(const CFRect& rect, int mode) override;
  CFRect GetFrect() override;
  void QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& pointKinds) override;
  void DrawDXF(CBase_SGT* dxf, CFCoor* coor) override;
  float m_fX, m_fY;
};

/// A straight line (kind 2).
class DRAFTKIT_API CGraph_Line : public CGraphEntity {
 public:
  CGraph_Line();
  CGraph_Line(const CGraph_Line&) = default;
  CGraph_Line& operator=(const CGraph_Line&) = default;
  void Draw(CDC* dc, CFCoor* coor) override;
  int HitTest(const CFRegion& region, int mode) override;
  using CGraphEntity::HitTest;
  CFRect GetFrect() override;
  void QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& pointKinds) override;
  void DrawDXF(CBase_SGT* dxf, CFCoor* coor) override;
  float m_fX1, m_fY1, m_fX2, m_fY2, m_fWidth;
};

/// An arc from m_fStartAngle to m_fEndAngle in degrees (kind 3). Drawn with the sweep end - start (a
/// negative sweep turns clockwise on screen), measured and hit-tested as the counter-clockwise arc.
class DRAFTKIT_API CGraph_Arc : public CGraphEntity {
 public:
  CGraph_Arc();
  CGraph_Arc(const CGraph_Arc&) = default;
  CGraph_Arc& operator=(const CGraph_Arc&) = default;
  void Draw(CDC* dc, CFCoor* coor) override;
  int HitTest(const CFRegion& region, int mode) override;
  using CGraphEntity::HitTest;
  CFRect GetFrect() override;
  void QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& pointKinds) override;
  void DrawDXF(CBase_SGT* dxf, CFCoor* coor) override;
  /// The counter-clockwise arc shape: centre, radius, start and sweep in radians.
  CFShape GetShape() const;
  float m_fCX, m_fCY, m_fR, m_fStartAngle, m_fEndAngle, m_fWidth;
};

/// A hollow circle (kind 4).
class DRAFTKIT_API CGraph_Circle : public CGraphEntity {
 public:
  CGraph_Circle();
  CGraph_Circle(const CGraph_Circle&) = default;
  CGraph_Circle& operator=(const CGraph_Circle&) = default;
  void Draw(CDC* dc, CFCoor* coor) override;
  int HitTest(const CFRegion& region, int mode) override;
  using CGraphEntity::HitTest;
  CFRect GetFrect() override;
  void QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& pointKinds) override;
  void DrawDXF(CBase_SGT* dxf, CFCoor* coor) override;
  float m_fCX, m_fCY, m_fR, m_fWidth;
};

/// A filled polygon, closed implicitly (kind 5). Not copyable.
class DRAFTKIT_API CGraph_PolyRgn : public CGraphEntity {
 public:
  CGraph_PolyRgn();
  CGraph_PolyRgn(const CGraph_PolyRgn&) = delete;
  CGraph_PolyRgn& operator=(const CGraph_PolyRgn&) = delete;
  void Draw(CDC* dc, CFCoor* coor) override;
  int HitTest(const CFRegion& region, int mode) override;
  using CGraphEntity::HitTest;
  CFRect GetFrect() override;
  void QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& pointKinds) override;
  void DrawDXF(CBase_SGT* dxf, CFCoor* coor) override;
  CFPointArray m_arPoint;
};

/// A filled circle (kind 6); a negative radius is a pixel count.
class DRAFTKIT_API CGraph_CircleRgn : public CGraphEntity {
 public:
  CGraph_CircleRgn();
  CGraph_CircleRgn(const CGraph_CircleRgn&) = default;
  CGraph_CircleRgn& operator=(const CGraph_CircleRgn&) = default;
  void Draw(CDC* dc, CFCoor* coor) override;
  int HitTest(const CFRegion& region, int mode) override;
  using CGraphEntity::HitTest;
  CFRect GetFrect() override;
  void QueryAbsSnapPoint(UINT, CFPointArray&, CSnapKindArray&) override {}
  void DrawDXF(CBase_SGT*, CFCoor*) override {}
  float m_fCX, m_fCY, m_fR;
};

/// A text whose top left lies at (m_fX, m_fY), turned by m_fAngle degrees (kind 7). Not copyable. At 7
/// pixels high or less only its box is drawn.
class DRAFTKIT_API CGraph_Text : public CGraphEntity {
 public:
  /// Face the text is drawn in.
  static const char* const kFaceName;

  CGraph_Text();
  ~CGraph_Text() override;
  CGraph_Text(const CGraph_Text&) = delete;
  CGraph_Text& operator=(const CGraph_Text&) = delete;
  void Draw(CDC* dc, CFCoor* coor) override;
  int HitTest(const CFRegion& region, int mode) override;
  using CGraphEntity::HitTest;
  CFRect GetFrect() override;
  void QueryAbsSnapPoint(UINT, CFPointArray&, CSnapKindArray&) override {}
  void DrawDXF(CBase_SGT* dxf, CFCoor* coor) override;
  /// Makes the font for the transform (the previous one is deleted). \return true when the text is more
  /// than 7 pixels high.
  bool CreateFontA(CFCoor* coor);
  /// The text's box: width (characters x height / 2) by height, below and right of the anchor, turned.
  CFRegion GetFRegion() const;

  CFont* m_font;  ///< exists only while the text draws
  CString m_strText;
  float m_fX, m_fY, m_fHeight, m_fAngle;
};

/// The primitives of a component in drawing order; the list owns them.
class DRAFTKIT_API CDrawGraph {
 public:
  CDrawGraph();
  virtual ~CDrawGraph();
  CDrawGraph(const CDrawGraph&) = delete;
  CDrawGraph& operator=(const CDrawGraph&) = delete;

  /// Draws every primitive; nothing when the owner is hidden (status 2). Unless m_bOwnColor is set, the
  /// owner's GetDrawInfo chooses each primitive's colour and line type first.
  virtual void Draw(CDC* dc, CFCoor* coor, CGouJianEx* owner);
  /// Window mode (1): every primitive inside (an empty list answers 1); otherwise some primitive inside or
  /// crossing (an empty list answers 0).
  virtual int HitTest(const CFRegion& region, int mode);
  virtual int HitTest(const CFRect& rect, int mode);
  /// Union of the primitives' rectangles; (0, 0, 0, 0) for an empty list.
  virtual CFRect GetFrect();
  /// The snap points of the primitives that offer them, in list order.
  virtual void QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& pointKinds);

  /// Deletes every primitive and empties the list.
  void RemoveAll();
  int GetCount() const { return m_arGraph.GetSize(); }
  CGraphEntity* GetAt(int i) const { return m_arGraph[i]; }

  int SetDrawMode(int mode) {
    const int old = m_nDrawMode;
    m_nDrawMode = mode;
    return old;
  }
  CGraph_Point* Draw_Point(float x, float y, char part = 'A', int snap = 1);
  CGraph_Line* Draw_Line(float x1, float y1, float x2, float y2, float width = 1.0f, char part = 'A', int snap = 1);
  void Move_To(float x, float y) {
    m_fCurX = x;
    m_fCurY = y;
  }
  /// A line from the current point, which stays where Move_To put it.
  CGraph_Line* Line_To(float x, float y, float width = 1.0f, char part = 'A', int snap = 1);
  CGraph_Arc* Draw_Arc(float cx, float cy, float r, float startDeg, float endDeg, float width = 1.0f,
                       char part = 'A', int snap = 1);
  CGraph_Circle* Draw_Circle(float cx, float cy, float r, float width = 1.0f, char part = 'A', int snap = 1);
  CGraph_CircleRgn* Draw_CircleRgn(float cx, float cy, float r, char part = 'A', int snap = 1);
  CGraph_PolyRgn* Draw_PolyLineRgn(const CFPointArray& points, char part = 'A', int snap = 1);
  /// Texts never offer snap points.
  CGraph_Text* Draw_Text(float x, float y, float height, float angleDeg, const char* text, char part = 'A');
  /// An invisible locator: part '0', no snap, draw mode 13.
  CGraph_Locator* Set_Locator(const CFRect& rect);

  int m_bOwnColor;                                     ///< primitives keep their own colour and line type
  CArray<CGraphEntity*, CGraphEntity*> m_arGraph;      ///< owned
  int m_nDrawMode;                                     ///< given to every primitive a builder call adds
  float m_fCurX, m_fCurY;                              ///< current point of Move_To

 private:
  template <class T>
  T* Append(T* entity, char part, int snap);
};
