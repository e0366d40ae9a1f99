#pragma once
// Drawing builders on the toolkit's DXF model: CBase_SGT draws plan entities (z = 0), CDXF_3D draws spatial
// ones. Both append to their own drawing (the DXF base) in the current colour and return the new entity,
// which the drawing owns. Start a drawing with New_MemDxf. All values are single precision, as the DXF
// records hold them.

#include "widgetry/dxf_entity.h"
#include "widgetry/dxf_model.h"
#include "widgetry/widgetry_export.h"

/// The plan (2D) drawing builder.
class WIDGETRY_API CBase_SGT : public DXF {
 public:
  CBase_SGT();
  ~CBase_SGT() override;

  /// A line from (x1, y1) to (x2, y2) at z = 0; fWidth is its drawing width (callers pass 1 for thin).
  ACAD_LINE* Draw_Line(float x1, float y1, float x2, float y2, float fWidth = 1.0f);

  /// A two-vertex polyline from (x1, y1) to (x2, y2) at elevation 0 with the given start and end widths;
  /// fFactor is kept on the polyline (callers pass 1).
  ACAD_POLYLINE* Draw_Pline(float x1, float y1, float x2, float y2, float fStartWidth, float fEndWidth,
                            float fFactor = 1.0f);

  /// A circle of radius r about (x, y) at z = 0; fWidth as for Draw_Line.
  ACAD_CIRCLE* Draw_Circle(float x, float y, float r, float fWidth = 1.0f);
};

/// The spatial (3D) drawing builder.
class WIDGETRY_API CDXF_3D : public DXF {
 public:
  CDXF_3D();
  ~CDXF_3D() override;

  /// A line from (x1, y1, z1) to (x2, y2, z2).
  ACAD_LINE* Draw_Line(float x1, float y1, float z1, float x2, float y2, float z2);

  /// A circle of radius r about (x, y) at elevation z, in a plane parallel to x-y.
  ACAD_CIRCLE* Draw_Circle(float x, float y, float z, float r);
};
