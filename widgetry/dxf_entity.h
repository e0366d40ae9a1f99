#pragma once
// Entities of the toolkit's DXF drawing model: the base ACAD_ENTITY with the header every kind starts with,
// and the kinds point, line, text, circle, arc, polyline, solid, 3D face, block insert, dimension and hatch.
// Every record copies member by member (the fixed text arrays whole, bytes after the terminating zero
// included); Clone makes a copy of the same kind, which is how a block copies its entities. Texts are GBK.
// The DXF writer (dxf_writer.cpp) gives each kind its Write2000; the reader is DXF::Read_Dxf_File.
// This header includes no window header: CDC is only named.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/core/win_types.h"
#include "widgetry/fpoint.h"
#include "widgetry/frect.h"
#include "widgetry/widgetry_export.h"

class CDC;
class CFCoor;
class CFRegion;
class DXF;

/// Kind of an entity, as answered by ACAD_ENTITY::GetType.
enum ACAD_Entity_Type {
  ACAD_ENTITY_POINT = 0,
  ACAD_ENTITY_LINE = 1,
  ACAD_ENTITY_TEXT = 2,
  ACAD_ENTITY_CIRCLE = 3,
  ACAD_ENTITY_ARC = 4,
  ACAD_ENTITY_POLYLINE = 5,
  ACAD_ENTITY_SOLID = 6,
  ACAD_ENTITY_3DFACE = 7,
  ACAD_ENTITY_INSERT = 8,
  ACAD_ENTITY_DIMENSION = 9,
  ACAD_ENTITY_HATCH = 10,
  ACAD_ENTITY_BASE = 11  ///< the base entity itself
};

/// AutoCAD colour index that means "the colour of the entity's layer".
constexpr int32_t kAcadColorByLayer = 256;
/// AutoCAD colour index that means "the colour of the inserting block".
constexpr int32_t kAcadColorByBlock = 0;
/// Colour index that BYBLOCK resolves to outside any block: white (black on a white background).
constexpr int32_t kAcadColorDefault = 7;
/// Length of the name buffers (layer, line type, style, block), terminating zero included.
constexpr int kAcadNameLength = 100;
/// Length of a text entity's text buffer, terminating zero included.
constexpr int kAcadTextLength = 500;

/// Copies a GBK text into a fixed buffer of `size` bytes, cut on a character boundary so that it keeps its
/// terminating zero; the rest of the buffer is zeroed. Null copies an empty text.
WIDGETRY_API void AcadCopyText(char* dst, int size, const char* src);

/// Base of every drawing entity.
class WIDGETRY_API ACAD_ENTITY {
 public:
  /// Colour by layer, layer "0", line type "BYLAYER", visible, no thickness, model space, not highlighted,
  /// no drawing, component index -1, BYBLOCK colour kAcadColorDefault.
  ACAD_ENTITY();
  ACAD_ENTITY(const ACAD_ENTITY&) = default;
  ACAD_ENTITY& operator=(const ACAD_ENTITY&) = default;
  /// Ends the object; an entity owns nothing.
  virtual ~ACAD_ENTITY();

  /// The entity's kind.
  virtual ACAD_Entity_Type GetType() const { return ACAD_ENTITY_BASE; }
  /// A new copy of the same kind (the caller owns it).
  virtual ACAD_ENTITY* Clone() const { return new ACAD_ENTITY(*this); }

  /// Reads the entity from / writes it to an R12 stream: the base does nothing and answers 1.
  virtual int Read(FILE* fp);
  virtual int Write(FILE* fp);
  /// Writes the entity as an R2000 DXF entity. The base writes nothing and answers 1. Inside
  /// DXF::Write_MemDxf_To_File each kind gets its handle and owner from the running writer.
  virtual int Write2000(FILE* fp);

  /// Plan bounding rectangle: the base answers the empty rectangle.
  virtual CFRect GetFRect();
  virtual CFRect GetFRect3D(float fAngle1, float fAngle2);
  /// Draws the entity on a device context: the base draws nothing.
  virtual void Draw(CDC* pDC, CFCoor* pCoor, float f1, float f2);
  virtual void Draw3D(CDC* pDC, CFCoor* pCoor, float f1, float f2);
  /// Hit tests against a rectangle or a region: the base answers 0.
  virtual int HitTest(CFRect& rect, int nMode, float f1, float f2);
  virtual int HitTest(CFRegion& region, int nMode, float f1, float f2);
  /// Per-axis extremes of the entity: the base answers (0, 0, 0).
  virtual CFPoint Get_Min_Point();
  virtual CFPoint Get_Max_Point();
  /// Moves the entity by transformation arrays: the base does nothing and answers 0.
  virtual int Transfer(float* p1, float* p2, float* p3);

  /// Index of the component the entity was drawn for (-1 for none).
  int GetGJIndex() const { return m_nGJIndex; }

  /// Colour of a colour number as this entity shows it: BYLAYER (256) takes the colour of the entity's
  /// layer in its drawing (white without drawing or layer), BYBLOCK (0) the colour m_nBlockColor,
  /// otherwise the AutoCAD colour index through Get_AcadRGB.
  COLORREF GetColorNew(int nColor) const;
  /// The AutoCAD colour index (1..255) that GetColorNew shows for nColor.
  int ResolveColorIndex(int nColor) const;

  /// Sets the layer or line-type name, cut to kAcadNameLength - 1 bytes (never inside a GBK character).
  /// Null sets an empty name.
  void SetLayerName(const char* name);
  void SetLTypeName(const char* name);

  // The header every kind starts with.
  int32_t m_nInvisible;             ///< non-zero: the entity is invisible (DXF group 60)
  float m_fThickness;               ///< extrusion thickness (DXF group 39)
  int32_t m_nPaperSpace;            ///< non-zero: the entity lies in paper space (DXF group 67)
  char m_szLayer[kAcadNameLength];  ///< layer name (GBK)
  char m_szLType[kAcadNameLength];  ///< line-type name (GBK)
  int32_t m_nColor;                 ///< AutoCAD colour index (1..255), 0 by block, 256 by layer
  int32_t m_nHighlight;             ///< non-zero: shown selected
  int32_t m_nGJIndex;               ///< index of the component the entity was drawn for, -1 for none
  DXF* m_pDxf;                      ///< the drawing that holds the entity (not owned)
  int32_t m_nBlockColor;            ///< colour index BYBLOCK stands for (set for entities of an inserted block)
};

/// A point.
class WIDGETRY_API ACAD_POINT : public ACAD_ENTITY {
 public:
  ACAD_POINT();
  ACAD_POINT(const ACAD_POINT&) = default;
  ACAD_POINT& operator=(const ACAD_POINT&) = default;
  ~ACAD_POINT() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_POINT; }
  ACAD_ENTITY* Clone() const override { return new ACAD_POINT(*this); }
  int Write2000(FILE* fp) override;
  /// Both extremes are the point itself.
  CFPoint Get_Min_Point() override { return CFPoint(m_fX, m_fY, m_fZ); }
  CFPoint Get_Max_Point() override { return CFPoint(m_fX, m_fY, m_fZ); }

  float m_fX, m_fY, m_fZ;
};

/// A straight line between two points.
class WIDGETRY_API ACAD_LINE : public ACAD_ENTITY {
 public:
  ACAD_LINE();
  ACAD_LINE(const ACAD_LINE&) = default;
  ACAD_LINE& operator=(const ACAD_LINE&) = default;
  ~ACAD_LINE() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_LINE; }
  ACAD_ENTITY* Clone() const override { return new ACAD_LINE(*this); }
  int Write2000(FILE* fp) override;
  /// Per-axis minimum and maximum of the two end points.
  CFPoint Get_Min_Point() override;
  CFPoint Get_Max_Point() override;

  float m_fX1, m_fY1, m_fZ1;  ///< start point
  float m_fX2, m_fY2, m_fZ2;  ///< end point
  float m_fWidth;             ///< drawing width the builder was given (1 for a thin line)
};

/// A single-line text.
class WIDGETRY_API ACAD_TEXT : public ACAD_ENTITY {
 public:
  ACAD_TEXT();
  ACAD_TEXT(const ACAD_TEXT&) = default;
  ACAD_TEXT& operator=(const ACAD_TEXT&) = default;
  ~ACAD_TEXT() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_TEXT; }
  ACAD_ENTITY* Clone() const override { return new ACAD_TEXT(*this); }
  int Write2000(FILE* fp) override;

  /// Sets the text (cut to kAcadTextLength - 1 bytes on a character boundary) or the style name.
  void SetText(const char* text) { AcadCopyText(m_szText, kAcadTextLength, text); }
  void SetStyleName(const char* name) { AcadCopyText(m_szStyle, kAcadNameLength, name); }

  float m_fX, m_fY, m_fZ;          ///< insertion point (DXF 10)
  float m_fHeight;                 ///< text height (40)
  float m_fRotation;               ///< rotation in degrees about z (50)
  char m_szText[kAcadTextLength];  ///< the text (GBK)
  char m_szStyle[kAcadNameLength];  ///< text style name
  float m_fWidthFactor;            ///< relative width (41)
  float m_fOblique;                ///< oblique angle in degrees (51)
  int32_t m_nGenFlags;             ///< generation flags: 2 backwards, 4 upside down (71)
  int32_t m_nHAlign;               ///< horizontal justification (72)
  int32_t m_nVAlign;               ///< vertical justification (73)
  float m_fAlignX, m_fAlignY, m_fAlignZ;  ///< alignment point used by justified texts (11)
};

/// A circle in a plane parallel to x-y.
class WIDGETRY_API ACAD_CIRCLE : public ACAD_ENTITY {
 public:
  ACAD_CIRCLE();
  ACAD_CIRCLE(const ACAD_CIRCLE&) = default;
  ACAD_CIRCLE& operator=(const ACAD_CIRCLE&) = default;
  ~ACAD_CIRCLE() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_CIRCLE; }
  ACAD_ENTITY* Clone() const override { return new ACAD_CIRCLE(*this); }
  int Write2000(FILE* fp) override;

  float m_fX, m_fY;  ///< centre
  float m_fZ;        ///< elevation
  float m_fR;        ///< radius
  float m_fWidth;    ///< drawing width the builder was given (1 for a thin line)
};

/// A circular arc, counter-clockwise from the start to the end angle.
class WIDGETRY_API ACAD_ARC : public ACAD_ENTITY {
 public:
  ACAD_ARC();
  ACAD_ARC(const ACAD_ARC&) = default;
  ACAD_ARC& operator=(const ACAD_ARC&) = default;
  ~ACAD_ARC() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_ARC; }
  ACAD_ENTITY* Clone() const override { return new ACAD_ARC(*this); }
  int Write2000(FILE* fp) override;

  float m_fX, m_fY;      ///< centre
  float m_fZ;            ///< elevation
  float m_fR;            ///< radius
  float m_fStartAngle;   ///< degrees
  float m_fEndAngle;     ///< degrees
  float m_fWidth;        ///< drawing width the builder was given (1 for a thin line)
};

/// A polyline: a run of vertices with start and end widths and bulges.
class WIDGETRY_API ACAD_POLYLINE : public ACAD_ENTITY {
 public:
  /// One vertex of the polyline: a plain record, copied whole.
  struct ACAD_VERTEX {
    float x, y, z;
    float fStartWidth;  ///< width at this vertex, at the start of the segment to the next vertex
    float fEndWidth;    ///< width at the end of the segment to the next vertex
    float fBulge;       ///< tangent of a quarter of the arc's angle towards the next vertex; 0 straight
    int32_t nFlags;     ///< DXF vertex flags (1 curve-fit vertex, 2 tangent, 8 spline vertex, 16 frame point)
  };

  /// Kind of polyline: the DXF polyline flags 1, 2 and 4 (bits that can combine).
  enum Kind { kOpen2D = 0, kClosed = 1, kCurveFit = 2, kSplineFit = 4 };

  ACAD_POLYLINE();
  ACAD_POLYLINE(const ACAD_POLYLINE&) = default;
  ACAD_POLYLINE& operator=(const ACAD_POLYLINE&) = default;
  ~ACAD_POLYLINE() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_POLYLINE; }
  ACAD_ENTITY* Clone() const override { return new ACAD_POLYLINE(*this); }
  int Write2000(FILE* fp) override;
  /// Per-axis extremes of the vertices ((0, 0, 0) without vertices).
  CFPoint Get_Min_Point() override;
  CFPoint Get_Max_Point() override;

  int GetVertexCount() const { return static_cast<int>(m_aVertex.size()); }

  int32_t m_nKind;                     ///< Kind bits
  float m_fElevation;                  ///< elevation of a 2D polyline
  float m_fFactor;                     ///< the builder's last value (callers pass 1)
  std::vector<ACAD_VERTEX> m_aVertex;  ///< the vertices in order
};

/// A filled quadrilateral; its corners in DXF order (the fill runs c1 c2 c3, c2 c3 c4).
class WIDGETRY_API ACAD_SOLID : public ACAD_ENTITY {
 public:
  ACAD_SOLID();
  ACAD_SOLID(const ACAD_SOLID&) = default;
  ACAD_SOLID& operator=(const ACAD_SOLID&) = default;
  ~ACAD_SOLID() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_SOLID; }
  ACAD_ENTITY* Clone() const override { return new ACAD_SOLID(*this); }
  int Write2000(FILE* fp) override;

  float m_fX1, m_fY1, m_fZ1;
  float m_fX2, m_fY2, m_fZ2;
  float m_fX3, m_fY3, m_fZ3;
  float m_fX4, m_fY4, m_fZ4;
};

/// A spatial face of three or four corners (a triangle repeats its third corner).
class WIDGETRY_API ACAD_3DFACE : public ACAD_ENTITY {
 public:
  ACAD_3DFACE();
  ACAD_3DFACE(const ACAD_3DFACE&) = default;
  ACAD_3DFACE& operator=(const ACAD_3DFACE&) = default;
  ~ACAD_3DFACE() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_3DFACE; }
  ACAD_ENTITY* Clone() const override { return new ACAD_3DFACE(*this); }
  int Write2000(FILE* fp) override;

  float m_fX1, m_fY1, m_fZ1;
  float m_fX2, m_fY2, m_fZ2;
  float m_fX3, m_fY3, m_fZ3;
  float m_fX4, m_fY4, m_fZ4;
};

/// An insert of a block: the block's entities, moved from the block's base point, scaled, turned about z
/// and placed at the insertion point.
class WIDGETRY_API ACAD_INSERT : public ACAD_ENTITY {
 public:
  ACAD_INSERT();
  ACAD_INSERT(const ACAD_INSERT&) = default;
  ACAD_INSERT& operator=(const ACAD_INSERT&) = default;
  ~ACAD_INSERT() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_INSERT; }
  ACAD_ENTITY* Clone() const override { return new ACAD_INSERT(*this); }
  int Write2000(FILE* fp) override;

  void SetBlockName(const char* name) { AcadCopyText(m_szBlockName, kAcadNameLength, name); }

  char m_szBlockName[kAcadNameLength];  ///< name of the inserted block
  float m_fX, m_fY, m_fZ;               ///< insertion point
  float m_fXScale, m_fYScale;           ///< scale factors
  float m_fRotation;                    ///< rotation in degrees about z
};

/// A dimension. Its look is an anonymous block that holds its lines, arrows and text; it is shown as an
/// insert of that block (SetVirtDimInsert).
class WIDGETRY_API ACAD_DIMENSION : public ACAD_ENTITY {
 public:
  /// Dimension types (DXF group 70, low three bits).
  enum DimType { kRotated = 0, kAligned = 1, kAngular = 2, kDiameter = 3, kRadius = 4, kAngular3Point = 5,
                 kOrdinate = 6 };

  ACAD_DIMENSION();
  ACAD_DIMENSION(const ACAD_DIMENSION&) = default;
  ACAD_DIMENSION& operator=(const ACAD_DIMENSION&) = default;
  ~ACAD_DIMENSION() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_DIMENSION; }
  ACAD_ENTITY* Clone() const override { return new ACAD_DIMENSION(*this); }
  int Write2000(FILE* fp) override;

  /// Fills `insert` with the insert that shows this dimension: its block, inserted at the dimension's
  /// insertion point (DXF 12) unscaled and unturned, with this entity's header (layer, line type, colour,
  /// highlight, drawing, component index). \return 1, or 0 for a null insert.
  int SetVirtDimInsert(ACAD_INSERT* insert) const;

  void SetBlockName(const char* name) { AcadCopyText(m_szBlockName, kAcadNameLength, name); }

  char m_szBlockName[kAcadNameLength];  ///< the dimension's anonymous block (DXF 2)
  char m_szDimStyle[kAcadNameLength];   ///< dimension style name (3)
  int32_t m_nDimType;                   ///< DimType, plus the DXF flags above 7 (70)
  float m_fDefX, m_fDefY, m_fDefZ;      ///< definition point (10)
  float m_fTextX, m_fTextY, m_fTextZ;   ///< middle of the text (11)
  float m_fInsX, m_fInsY, m_fInsZ;      ///< insertion point of the block (12)
  char m_szText[kAcadNameLength];       ///< text given instead of the measurement; empty: the measurement (1)
  float m_fDef1X, m_fDef1Y, m_fDef1Z;   ///< definition point 13
  float m_fDef2X, m_fDef2Y, m_fDef2Z;   ///< definition point 14
  float m_fDef3X, m_fDef3Y, m_fDef3Z;   ///< definition point 15
  float m_fDef4X, m_fDef4Y, m_fDef4Z;   ///< definition point 16
  float m_fAngle;                       ///< rotation of a rotated dimension, degrees (50)
  float m_fHorizDir;                    ///< horizontal direction of the text, degrees (51)
  float m_fLeaderLength;                ///< leader length of a radius or diameter dimension (40)
  float m_fTextRotation;                ///< rotation of the text, degrees (53)
  char m_szTextStyle[kAcadNameLength];  ///< text style the block's text was made with
  int32_t m_nAttachment;                ///< attachment point of the text (71)
  int32_t m_nLineSpacingStyle;          ///< text line spacing style (72)
  float m_fLineSpacing;                 ///< text line spacing factor (41)
};

/// A filled area bounded by one closed outline of vertices with bulges. Every hatch is shown filled.
class WIDGETRY_API ACAD_HATCH : public ACAD_ENTITY {
 public:
  ACAD_HATCH();
  ACAD_HATCH(const ACAD_HATCH&) = default;
  ACAD_HATCH& operator=(const ACAD_HATCH&) = default;
  ~ACAD_HATCH() override;
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_HATCH; }
  ACAD_ENTITY* Clone() const override { return new ACAD_HATCH(*this); }
  int Write2000(FILE* fp) override;
  /// Per-axis extremes of the outline at the elevation ((0, 0, 0) without vertices).
  CFPoint Get_Min_Point() override;
  CFPoint Get_Max_Point() override;

  void SetPatternName(const char* name) { AcadCopyText(m_szPattern, kAcadNameLength, name); }
  /// Appends a boundary vertex; a bulge other than 0 sets the has-bulges flag.
  void AddVertex(float x, float y, float bulge = 0.0f);
  /// Number of boundary vertices; m_aX, m_aY and m_aBulge all have this length.
  int GetVertexCount() const { return static_cast<int>(m_aX.size()); }

  char m_szPattern[kAcadNameLength];  ///< pattern name ("SOLID" for a solid fill)
  float m_fElevation;                 ///< z of the hatch plane
  float m_fPatternAngle;              ///< pattern angle in degrees
  float m_fPatternScale;              ///< pattern scale
  int32_t m_nHasBulge;                ///< non-zero: m_aBulge holds bulges
  std::vector<float> m_aX, m_aY;      ///< the boundary vertices
  std::vector<float> m_aBulge;        ///< bulge from each vertex to the next (the first after the last)
};
