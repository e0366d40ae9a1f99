#pragma once
// CDxfPainterGL: turns an in-memory DXF drawing of the toolkit (DXF, "widgetry/dxf_model.h") into OpenGL
// drawing while a DXF window compiles its display lists, and draws the toolkit's value field CChang as
// colour-graded triangles.
//
// Calling order: construct; set m_bUseVertexArray, m_crBackground, m_pProgressWnd and (for a selection
// pass) m_pPickNames; inside a display list being compiled call DrawDxf(GL_RENDER, drawing) and DrawChang,
// read m_vMax/m_vMin; for picking call DrawDxf(GL_SELECT, selection drawing) inside a second list after
// glInitNames and a push of CKvPickNames::kBaseName; then delete the painter.
//
// Render mode: points, lines, arcs, circles, 3D faces and shape-font text strokes of the drawing's own
// entity list are collected into interleaved vertex arrays (GL_C3F_V3F / GL_C4F_N3F_V3F) and drawn with one
// call per primitive run at the end of DrawDxf, which is what makes large drawings fast. Everything else,
// and everything inside a block insert (it is drawn under the insert's transform), is drawn in immediate
// mode. What is drawn and how follows G_cPainterGLOption.
//
// Selection mode: points, lines, circles, arcs, polylines, solids and 3D faces whose component index is
// above 0 are drawn under a name of their own. A name is an index into the caller's CKvPickNames table
// (GL names are 32 bits, entity addresses 64), which the caller keeps as long as the selection list, since
// the names are compiled into it; CKvPickNames::ObjectOf turns a hit's name back into the ACAD_ENTITY.
// Texts, inserts, dimensions and hatches produce no hits.
//
// Every drawing operation returns 1, or 0 for a null argument, a missing line type, text style or block
// (the pushed attributes are then restored and the drawing goes on with the next entity).

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/win_types.h"
#include "scenecore/scenecore_export.h"

class ACAD_ENTITY;
class ACAD_BLOCK;
class CChang;
class CKvPickNames;
class CKvProgressWnd;
class CShx;
class DXF;

/// A vertex as GL_C3F_V3F lays it out: colour, then position.
struct GLVertexC3V3 {
  float r, g, b;
  float x, y, z;
};

/// A vertex as GL_C4F_N3F_V3F lays it out: colour (alpha always 0), normal, position.
struct GLVertexC4N3V3 {
  float r, g, b, a;
  float nx, ny, nz;
  float x, y, z;
};

class SCENECORE_API CDxfPainterGL {
 public:
  /// Inserts nested deeper than this draw nothing more: each level pushes the GL attribute and matrix
  /// stacks, whose guaranteed depths (16 attribute levels) must hold the levels plus the pass's own pushes.
  static constexpr int kMaxInsertDepth = 10;

  /// The pen and the transform of a shape-font text: a displacement (dx, dy) in font units moves the pen by
  /// (dx sx cos - dy sy sin, dx sx sin + dy sy cos).
  struct ShxPen {
    float x, y, z;
    float sx, sy;
    float cosA, sinA;
  };

  /// No progress window, no name table, extent zero, vertex arrays on, background 255, arrays empty.
  CDxfPainterGL();
  /// Frees the arrays.
  virtual ~CDxfPainterGL();
  CDxfPainterGL(const CDxfPainterGL&) = delete;
  CDxfPainterGL& operator=(const CDxfPainterGL&) = delete;

  /// Empties the seven vertex arrays.
  void ClearAry();

  /// Draws the whole drawing in `mode` (GL_RENDER or GL_SELECT): resets the arrays and the extent
  /// (max -1e10, min 1e10), sets each entity's drawing to `drawing`, draws it, steps the progress window once
  /// per entity, widens the extent by what it draws of every kind shown (IncludeExtent), and draws the
  /// collected arrays
  /// (the client-array state is saved and restored around them). \return 1, 0 for a null drawing.
  int DrawDxf(GLenum mode, DXF* drawing);
  /// Draws one entity in `mode`. \return 0 for a null entity, a missing line type, style or block;
  ///         otherwise 1 (a switched-off kind or another mode draws nothing and answers 1).
  int DrawEntity(GLenum mode, ACAD_ENTITY* entity);
  /// Draws the value field as triangles coloured by the shown column (the mode is not used): coordinates
  /// times 1000, z also times the field's vertical scale; the largest value gets colour number 1, the
  /// smallest 20 (AutoCAD colour index 10 x number); a flat field colours everything with number 1.
  /// Triangles naming a point outside 1..point count are skipped. \return 1, 0 for a null field.
  int DrawChang(GLenum mode, CChang* field);
  /// Line-stipple pattern of a line-type index (taken modulo 65536): 1 0xFCFC, 2 0x07FC, 3 0x1FFF,
  /// 4 0xFFCC, 5 0xF0F0, 6 0xC0C0, 7 0x5555, 8 0xF8F8, 9 0xFE10, 10 0xFFE4, 11 0x3333, any other 0xFFFF.
  /// (The free GetLineTypeByIndex of "gl_color.h" knows only the first seven.)
  uint16_t GetLineTypeByIndex(int index) const;

  CKvProgressWnd* m_pProgressWnd;  ///< stepped once per entity, or null (not owned)
  CKvPickNames* m_pPickNames;      ///< names of the selection pass, or null: nothing is named (not owned)
  float m_vMax[3];                 ///< largest x, y, z met by DrawDxf
  float m_vMin[3];                 ///< smallest x, y, z met by DrawDxf
  int m_bUseVertexArray;           ///< 1: collect the simple kinds into the arrays
  COLORREF m_crBackground;         ///< an entity of this colour is drawn in GetInverseColor of it

  CArray<GLVertexC3V3> m_aPoint;        ///< one vertex per point
  CArray<GLVertexC3V3> m_aLine;         ///< two per line
  CArray<GLVertexC3V3> m_aArc;          ///< arc segments + 1 per arc
  CArray<GLVertexC3V3> m_aCircle;       ///< circle segments + 1 per circle (the last repeats the first)
  CArray<GLVertexC3V3> m_a3DFaceLine;   ///< c1 c2 c3 c4 per 3D face
  CArray<GLVertexC4N3V3> m_a3DFace;     ///< c1 c4 c2 c3 per 3D face, normal (c3 - c1) x (c2 - c1)
  CArray<GLVertexC3V3> m_aTextLine;     ///< two per stroke of shape-font text

 protected:
  // Collecting (render mode, arrays on): the entity's vertices in its colour.
  int FormPointAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary);
  int FormLineAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary);
  int FormArcAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary);
  int FormCircleAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary);
  int Form3DFaceAryLine(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary);
  int Form3DFaceAryFace(ACAD_ENTITY* e, CArray<GLVertexC4N3V3>& ary);
  /// Shape-font strokes of a text (text mode 0). \return 0 for a missing style.
  int FormTextAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary);

  // Immediate drawing in GL_RENDER (attributes pushed and popped) or GL_SELECT (geometry only).
  int DrawPoint(GLenum mode, ACAD_ENTITY* e);
  int DrawLine(GLenum mode, ACAD_ENTITY* e);
  int DrawCircle(GLenum mode, ACAD_ENTITY* e);
  int DrawArc(GLenum mode, ACAD_ENTITY* e);
  int DrawPolyline(GLenum mode, ACAD_ENTITY* e);
  int DrawSolid(GLenum mode, ACAD_ENTITY* e);
  int Draw3DFace(GLenum mode, ACAD_ENTITY* e);
  /// The insert's block under the insert's transform (render mode only). \return 0 for a missing block,
  ///         a block already being inserted on the current path, or nesting beyond kMaxInsertDepth.
  int DrawInsert(GLenum mode, ACAD_ENTITY* e);
  int DrawDimension(GLenum mode, ACAD_ENTITY* e);
  int DrawHatch(GLenum mode, ACAD_ENTITY* e);
  /// Outline-font (mode 1) or bitmap (mode 2) text, render mode only; mode 0 draws nothing here (DrawEntity
  /// strokes shape-font text at once where it is not collected). \return 0 for a missing style.
  int DrawTextA(GLenum mode, ACAD_ENTITY* e);

  /// Shape-font interpreter. The pen starts at (x, y, z) and runs on from glyph to glyph; h is the text
  /// height, rotation in degrees, wf the width factor; each stroke goes to `ary` in `rgb`.
  /// \return 0 when the font has no glyph table (DrawShxTextHZ: or no big-font table), else 1.
  int DrawShxText(const CShx& font, float x, float y, float z, const char* text, float h, float rotation,
                  float wf, const float* rgb, CArray<GLVertexC3V3>& ary);
  int DrawShxTextHZ(const CShx& font, float x, float y, float z, const char* text, float h, float rotation,
                    float wf, const float* rgb, CArray<GLVertexC3V3>& ary);
  /// Strokes the glyph at `offset` of the font's glyph bytes from the pen position, moving the pen.
  int DrawShxTextOne(const CShx& font, int32_t offset, ShxPen& pen, const float* rgb,
                     CArray<GLVertexC3V3>& ary);

  /// The GL colour of an entity: its resolved colour, the inverse of the background when equal to it, red
  /// when highlighted.
  void GetEntityColor(const ACAD_ENTITY* e, float rgb[3]) const;
  /// Applies the entity's line type as line stipple. \return 0 when the drawing has no such line type.
  int ApplyLineType(const ACAD_ENTITY* e);
  /// Starts drawing a line-like entity: in render mode pushes the line attributes, applies the entity's
  /// line type (when asked) and its colour; in selection mode sets a width of 1.
  /// \return 0 when the line type is missing (attributes already popped: draw nothing), else 1
  int BeginLineDraw(GLenum mode, ACAD_ENTITY* e, bool withLineType);

 private:
  /// A 3 x 4 affine map (row major) of the entities inside nested inserts to the drawing's coordinates.
  struct Placement {
    double m[12];
    static Placement Identity();
    /// This map applied after `inner`.
    Placement Then(const Placement& inner) const;
  };
  /// Widens m_vMax/m_vMin by what the entity draws, mapped by `at`, when its kind is shown: points, lines,
  /// polylines (their widths and bulges), solids, 3D faces, circles and arcs as their segments run, texts by
  /// their estimated box, and the blocks of inserts and dimensions under their transforms (nested no
  /// deeper than kMaxInsertDepth).
  void IncludeExtent(ACAD_ENTITY* e, DXF* drawing, const Placement& at, int depth);
  void IncludePoint(const Placement& at, double x, double y, double z);
  int DrawNamed(ACAD_ENTITY* e, int (CDxfPainterGL::*draw)(GLenum, ACAD_ENTITY*));
  void ThinLineSetup();
  void DrawArrays();
  /// Shape-font strokes drawn at once as GL_LINES (where they are not collected). \return FormTextAry's.
  int StrokeTextNow(ACAD_ENTITY* e);

  std::vector<const ACAD_BLOCK*> m_aInsertPath;  ///< blocks being inserted, outermost first
};
