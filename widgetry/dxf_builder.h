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

  /// Layer and line type (names in the drawing's tables) that entities drawn from now on take; "0" and
  /// "BYLAYER" at first. A null name sets the empty name.
  void SetCurLayer(const char* name);
  const char* GetCurLayer() const { return m_szCurLayer; }
  void SetCurLType(const char* name);
  const char* GetCurLType() const { return m_szCurLType; }

  /// Adds the usual broken line types to the line-type table: "DASHED", "HIDDEN", "CENTER", "DASHDOT"
  /// and "DOT" (a table entry of the same name is replaced). \return 1.
  int Add_Default_LineType();

  /// Sets the current colour from its decimal text ("1" .. "256", spaces around allowed). \return 1, or 0
  /// (the colour unchanged) for a null, empty or non-numeric text or a number outside 0..256.
  using DXF::SetCurColor;
  int SetCurColor(const char* text);

  /// Copies every entity of pSource into this drawing, in order, each keeping its own colour, entity id,
  /// layer and line type; the blocks, layers and line types the copies name and this drawing lacks are
  /// copied too. A drawing inserted into itself, or none, adds nothing. \return the number of entities added.
  int Insert_MemDxf(const DXF* pSource);

  /// A point at (x, y, 0).
  ACAD_POINT* Draw_Point(float x, float y);

  /// An arc of radius r about (x, y) at z = 0 from fStartAngle counter-clockwise to fEndAngle (degrees);
  /// fWidth as for Draw_Line.
  ACAD_ARC* Draw_Arc(float x, float y, float r, float fStartAngle, float fEndAngle, float fWidth = 1.0f);

  /// The same arc as a two-vertex polyline with the start and end widths given: its first vertex at the
  /// start angle carries the bulge of the counter-clockwise sweep to the end angle (taken in (0, 360]). A
  /// whole turn (equal angles) is a closed polyline of two half circles from the start angle.
  ACAD_POLYLINE* Draw_PArc(float x, float y, float r, float fStartAngle, float fEndAngle, float fStartWidth,
                           float fEndWidth);

  /// A line from (x1, y1) to (x2, y2) at z = 0; fWidth is its drawing width (callers pass 1 for thin).
  ACAD_LINE* Draw_Line(float x1, float y1, float x2, float y2, float fWidth = 1.0f);

  /// A two-vertex polyline from (x1, y1) to (x2, y2) at elevation 0 with the given start and end widths;
  /// fFactor is kept on the polyline (callers pass 1).
  ACAD_POLYLINE* Draw_Pline(float x1, float y1, float x2, float y2, float fStartWidth, float fEndWidth,
                            float fFactor = 1.0f);

  /// A circle of radius r about (x, y) at z = 0; fWidth as for Draw_Line.
  ACAD_CIRCLE* Draw_Circle(float x, float y, float r, float fWidth = 1.0f);

  /// A donut about (x, y): a ring between the radii fInner and fOuter (fInner 0 gives a filled disc),
  /// drawn as a closed polyline of two half-circle arcs on the mid radius whose width is fOuter - fInner.
  ACAD_POLYLINE* Draw_DoNut(float x, float y, float fInner, float fOuter);

  /// A text at (x, y) with the given height and rotation (degrees) in the current text style.
  ACAD_TEXT* Draw_Text(float x, float y, float fHeight, float fRotation, const char* text);

  /// A filled solid with DXF's corner convention: the outline runs through corners 1, 2, 4, 3, and a
  /// triangle repeats its third corner as the fourth. The caller may change the returned entity (its colour).
  ACAD_SOLID* Draw_Solid(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

  /// A rectangle of the given width and height whose lower left corner is (fLeft, fBottom): a closed
  /// polyline at elevation fElevation with the constant width fLineWidth (callers pass 0 and 0.2).
  ACAD_POLYLINE* Draw_Rect_LB(float fWidth, float fHeight, float fLeft, float fBottom, float fElevation,
                              float fLineWidth);

  /// A hatch over the closed boundary of n points (p[i], q[i]) at the elevation z[0] (0 when z is null)
  /// with the pattern `patternName` at the angle (degrees) and scale given. "SOLID" is a solid fill. The
  /// pattern file is only named: no pattern is read from it. The three switches are the toolkit's island
  /// and association settings, which the model's hatch does not hold. \return the hatch, or null (nothing
  /// added) for fewer than three points or a null list.
  ACAD_HATCH* Draw_Hatch(int n, const float* p, const float* q, const float* z, const char* patternFile,
                         const char* patternName, float fAngle, float fScale, int nSwitch1 = 0, int nSwitch2 = 0,
                         int nSwitch3 = 0);

 private:
  /// Appends the entity through DXF::AddEntity and gives it the current layer and line type.
  template <class T>
  T* Add(T* entity) {
    AddEntity(entity);
    entity->SetLayerName(m_szCurLayer);
    entity->SetLTypeName(m_szCurLType);
    return entity;
  }

  char m_szCurLayer[kAcadNameLength];
  char m_szCurLType[kAcadNameLength];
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

  /// A 3D face through four corners in order; a triangle passes its third corner again as the fourth.
  ACAD_3DFACE* Draw_3DFace(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3,
                           float x4, float y4, float z4);
};
