#pragma once
// Entities of the toolkit's DXF drawing model: the base ACAD_ENTITY with the fields every kind carries,
// and the kinds the drawing builders make so far (line, circle, polyline). The DXF reader and writer and the
// other kinds (point, text, arc, solid, 3D face, insert, dimension, hatch) extend this family.

#include <cstdint>
#include <vector>

#include "widgetry/widgetry_export.h"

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
/// Length of the entity's layer and line-type name buffers, terminating zero included.
constexpr int kAcadNameLength = 100;

/// Base of every drawing entity.
class WIDGETRY_API ACAD_ENTITY {
 public:
  /// Colour by layer, layer "0", line type "BYLAYER", not highlighted, no drawing, component index -1.
  ACAD_ENTITY();
  virtual ~ACAD_ENTITY();

  /// The entity's kind.
  virtual ACAD_Entity_Type GetType() const { return ACAD_ENTITY_BASE; }

  /// Sets the layer or line-type name, cut to kAcadNameLength - 1 bytes (never inside a GBK character).
  /// Null sets an empty name.
  void SetLayerName(const char* name);
  void SetLTypeName(const char* name);

  int32_t m_nColor;                 ///< AutoCAD colour index (1..255), 0 by block, 256 by layer
  char m_szLayer[kAcadNameLength];  ///< layer name (GBK)
  char m_szLType[kAcadNameLength];  ///< line-type name (GBK)
  int32_t m_nHighlight;             ///< non-zero: shown selected
  int32_t m_nGJIndex;               ///< index of the component the entity was drawn for, -1 for none
  DXF* m_pDxf;                      ///< the drawing that holds the entity (not owned)
};

/// A straight line between two points.
class WIDGETRY_API ACAD_LINE : public ACAD_ENTITY {
 public:
  ACAD_LINE();
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_LINE; }

  float m_fX1, m_fY1, m_fZ1;  ///< start point
  float m_fX2, m_fY2, m_fZ2;  ///< end point
  float m_fWidth;             ///< drawing width the builder was given (1 for a thin line)
};

/// A circle in a plane parallel to x-y.
class WIDGETRY_API ACAD_CIRCLE : public ACAD_ENTITY {
 public:
  ACAD_CIRCLE();
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_CIRCLE; }

  float m_fX, m_fY;  ///< centre
  float m_fZ;        ///< elevation
  float m_fR;        ///< radius
  float m_fWidth;    ///< drawing width the builder was given (1 for a thin line)
};

/// A polyline: a run of vertices with start and end widths and bulges.
class WIDGETRY_API ACAD_POLYLINE : public ACAD_ENTITY {
 public:
  /// One vertex of the polyline: a plain record.
  struct ACAD_VERTEX {
    float x, y, z;
    float fStartWidth;  ///< width at this vertex towards the next
    float fEndWidth;    ///< width at the next vertex
    float fBulge;       ///< tangent of a quarter of the arc's angle towards the next vertex; 0 straight
    int32_t nFlags;     ///< DXF vertex flags
  };

  /// Kind of polyline (the DXF polyline flags).
  enum Kind { kOpen2D = 0, kClosed = 1, kCurveFit = 2, kSplineFit = 4 };

  ACAD_POLYLINE();
  ACAD_Entity_Type GetType() const override { return ACAD_ENTITY_POLYLINE; }

  int32_t m_nKind;                   ///< a Kind value
  float m_fElevation;                ///< elevation of a 2D polyline
  float m_fFactor;                   ///< the builder's last value (callers pass 1)
  std::vector<ACAD_VERTEX> m_aVertex;  ///< the vertices in order
};
