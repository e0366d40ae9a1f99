/*
 * Turns plain coordinates into drawing entities: each draw call allocates one entity, fills it
 * completely and only then hands it to the drawing, returning it for further changes. CBase_SGT
 * draws flat shapes through Add, and CDXF_3D passes its lines, circles and faces with their own z
 * values to AddEntity. Current settings act on later calls, so a style, for example, must be
 * chosen before the text that uses it. Insert_MemDxf merges a whole drawing, borrowing the current
 * colour and index while it runs.
 */
#include "widgetry/dxf_builder.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Shared by both builders: the flat one passes z 0, the 3D one its own heights. The line belongs
// to no drawing until the caller adds it.
ACAD_LINE* NewLine(float x1, float y1, float z1, float x2, float y2, float z2, float width) {
  ACAD_LINE* line = new ACAD_LINE;
  line->m_fX1 = x1;
  line->m_fY1 = y1;
  line->m_fZ1 = z1;
  line->m_fX2 = x2;
  line->m_fY2 = y2;
  line->m_fZ2 = z2;
  line->m_fWidth = width;
  return line;
}

ACAD_CIRCLE* NewCircle(float x, float y, float z, float r, float width) {
  ACAD_CIRCLE* circle = new ACAD_CIRCLE;
  circle->m_fX = x;
  circle->m_fY = y;
  circle->m_fZ = z;
  circle->m_fR = r;
  circle->m_fWidth = width;
  return circle;
}

}  // namespace

// ---- CBase_SGT -------------------------------------------------------------------------------------

CBase_SGT::CBase_SGT() {
  AcadCopyText(m_szCurLayer, kAcadNameLength, "0");
  AcadCopyText(m_szCurLType, kAcadNameLength, "BYLAYER");
}
CBase_SGT::~CBase_SGT() = default;

ACAD_LINE* CBase_SGT::Draw_Line(float x1, float y1, float x2, float y2, float fWidth) {
  return Add(NewLine(x1, y1, 0.0f, x2, y2, 0.0f, fWidth));
}

// The segment tapers by the widths on its first vertex; the last vertex starts no segment, so it
// just repeats the end width.
ACAD_POLYLINE* CBase_SGT::Draw_Pline(float x1, float y1, float x2, float y2, float fStartWidth,
                                     float fEndWidth, float fFactor) {
  ACAD_POLYLINE* pline = new ACAD_POLYLINE;
  pline->m_fFactor = fFactor;
  pline->m_aVertex.push_back({x1, y1, 0.0f, fStartWidth, fEndWidth, 0.0f, 0});
  pline->m_aVertex.push_back({x2, y2, 0.0f, fEndWidth, fEndWidth, 0.0f, 0});
  return Add(pline);
}

ACAD_CIRCLE* CBase_SGT::Draw_Circle(float x, float y, float r, float fWidth) {
  return Add(NewCircle(x, y, 0.0f, r, fWidth));
}

// fInner and fOuter act as radii. The polyline runs midway between them and is as wide as the gap:
// 2 and 4 give a path of radius 3 and width 2, which covers the ring from 2 to 4.
ACAD_POLYLINE* CBase_SGT::Draw_DoNut(float x, float y, float fInner, float fOuter) {
  const float mid = (fInner + fOuter) * 0.5f;
  const float width = fOuter - fInner;
  ACAD_POLYLINE* pline = new ACAD_POLYLINE;
  pline->m_nKind = ACAD_POLYLINE::kClosed;
  // A bulge of 1 is a half circle: left point to right point and back, counter-clockwise.
  pline->m_aVertex.push_back({x - mid, y, 0.0f, width, width, 1.0f, 0});
  pline->m_aVertex.push_back({x + mid, y, 0.0f, width, width, 1.0f, 0});
  return Add(pline);
}

ACAD_TEXT* CBase_SGT::Draw_Text(float x, float y, float fHeight, float fRotation, const char* text) {
  ACAD_TEXT* t = new ACAD_TEXT;
  t->m_fX = x;
  t->m_fY = y;
  t->m_fHeight = fHeight;
  t->m_fRotation = fRotation;
  t->SetText(text != nullptr ? text : "");
  t->SetStyleName(GetCurStyle());
  return Add(t);
}

// The corners are stored in the order given. None is swapped to suit the zigzag order of a DXF
// solid, where the fourth corner lies opposite the first, so the caller must pass them that way.
ACAD_SOLID* CBase_SGT::Draw_Solid(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  ACAD_SOLID* solid = new ACAD_SOLID;
  solid->m_fX1 = x1, solid->m_fY1 = y1, solid->m_fZ1 = 0.0f;
  solid->m_fX2 = x2, solid->m_fY2 = y2, solid->m_fZ2 = 0.0f;
  solid->m_fX3 = x3, solid->m_fY3 = y3, solid->m_fZ3 = 0.0f;
  solid->m_fX4 = x4, solid->m_fY4 = y4, solid->m_fZ4 = 0.0f;
  return Add(solid);
}

ACAD_POLYLINE* CBase_SGT::Draw_Rect_LB(float fWidth, float fHeight, float fLeft, float fBottom, float fElevation,
                                       float fLineWidth) {
  ACAD_POLYLINE* pline = new ACAD_POLYLINE;
  pline->m_nKind = ACAD_POLYLINE::kClosed;
  pline->m_fElevation = fElevation;
  // The corners run from the lower left, counter-clockwise for positive sizes. The closed flag
  // draws the fourth side, so the first corner is not repeated.
  const float xs[4] = {fLeft, fLeft + fWidth, fLeft + fWidth, fLeft};
  const float ys[4] = {fBottom, fBottom, fBottom + fHeight, fBottom + fHeight};
  for (int i = 0; i < 4; ++i) pline->m_aVertex.push_back({xs[i], ys[i], fElevation, fLineWidth, fLineWidth, 0.0f, 0});
  return Add(pline);
}

ACAD_HATCH* CBase_SGT::Draw_Hatch(int n, const float* p, const float* q, const float* z, const char* patternFile,
                                  const char* patternName, float fAngle, float fScale, int nSwitch1, int nSwitch2,
                                  int nSwitch3) {
  (void)patternFile;  // named by the callers; a solid fill reads no pattern
  (void)nSwitch1;
  (void)nSwitch2;
  (void)nSwitch3;
  // A boundary needs at least three points. Both arrays must hold n values, while z may be null
  // and only its first value is read, because the hatch lies at one elevation.
  if (n < 3 || p == nullptr || q == nullptr) return nullptr;
  ACAD_HATCH* hatch = new ACAD_HATCH;
  hatch->SetPatternName(patternName != nullptr ? patternName : "SOLID");
  hatch->m_fElevation = z != nullptr ? z[0] : 0.0f;
  hatch->m_fPatternAngle = fAngle;
  hatch->m_fPatternScale = fScale;
  hatch->m_aX.assign(p, p + n);
  hatch->m_aY.assign(q, q + n);
  return Add(hatch);
}

void CBase_SGT::SetCurLayer(const char* name) { AcadCopyText(m_szCurLayer, kAcadNameLength, name); }

void CBase_SGT::SetCurLType(const char* name) { AcadCopyText(m_szCurLType, kAcadNameLength, name); }

int CBase_SGT::Add_Default_LineType() {
  struct Pattern {
    const char* name;
    const char* description;
    // A positive element is a dash, a negative one a gap and zero a dot. Only the first count
    // elements are passed on, so the trailing zeros of DASHED are padding, while the leading zero
    // of DOT is a real dot.
    float elements[4];
    int count;
  };
  static const Pattern kPatterns[] = {
      {"DASHED", "Dashed __ __ __ __", {0.5f, -0.25f, 0.0f, 0.0f}, 2},
      {"HIDDEN", "Hidden _ _ _ _ _", {0.25f, -0.125f, 0.0f, 0.0f}, 2},
      {"CENTER", "Center ____ _ ____ _", {1.25f, -0.25f, 0.25f, -0.25f}, 4},
      {"DASHDOT", "Dash dot __ . __ .", {0.5f, -0.25f, 0.0f, -0.25f}, 4},
      {"DOT", "Dot . . . . .", {0.0f, -0.25f, 0.0f, 0.0f}, 2},
  };
  for (const Pattern& p : kPatterns) {
    ACAD_LTYPE lt;
    lt.SetName(p.name);
    lt.SetDescription(p.description);
    lt.SetPattern(p.elements, p.count);
    AddLType(lt);
  }
  return 1;
}

// Accepts a whole decimal number from 0 to 256 with blanks around it, and otherwise returns 0 and
// leaves the colour alone: "7 " sets 7, while "7a", "257" and an empty text are refused.
int CBase_SGT::SetCurColor(const char* text) {
  if (text == nullptr) return 0;
  // strtol reports overflow through errno but never clears it, so an older error would otherwise
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || errno != 0) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0' || value < 0 || value > 256) return 0;
  DXF::SetCurColor(static_cast<int>(value));
  return 1;
}

int CBase_SGT::Insert_MemDxf(const DXF* pSource) {
  // A drawing is not merged into itself: the loops below would read the same drawing they add to.
  if (pSource == nullptr || pSource == this) return 0;
  // Layers, line types and blocks go in before the entities that refer to them by name. On a name
  // clash this drawing's own definition stays, so merged entities can look different here than in
  // the source.
  for (const auto& layer : pSource->GetLayers())
    if (GetLayer(layer->m_szName) == nullptr) AddLayer(*layer);
  for (const auto& ltype : pSource->GetLTypes())
    if (GetLType(ltype->m_szName) == nullptr) AddLType(*ltype);
  for (int i = 0; i < pSource->GetBlockCount(); ++i) {
    const ACAD_BLOCK* block = pSource->GetBlockAt(i);
    // The copy is deep, so the block added here does not depend on the source drawing's lifetime.
    if (GetBlock(block->m_szName) == nullptr) AddBlock(new ACAD_BLOCK(*block));
  }
  int added = 0;
  const int colour = GetCurColor(), id = GetCurGJIndex();
  for (const ACAD_ENTITY* e : pSource->GetEntities()) {
    if (e == nullptr) continue;
    // The source entity's colour and index are made current before its clone is added, so that
    // anything taken from the current state agrees with the source. The caller's own values are
    // put back after the loop.
    DXF::SetCurColor(e->m_nColor);
    SetCurGJIndex(e->m_nGJIndex);
    AddEntity(e->Clone());
    ++added;
  }
  DXF::SetCurColor(colour);
  SetCurGJIndex(id);
  return added;
}

ACAD_POINT* CBase_SGT::Draw_Point(float x, float y) {
  ACAD_POINT* point = new ACAD_POINT;
  point->m_fX = x;
  point->m_fY = y;
  point->m_fZ = 0.0f;
  return Add(point);
}

// The angles are stored as given, with no wrapping, unlike in Draw_PArc.
ACAD_ARC* CBase_SGT::Draw_Arc(float x, float y, float r, float fStartAngle, float fEndAngle, float fWidth) {
  ACAD_ARC* arc = new ACAD_ARC;
  arc->m_fX = x;
  arc->m_fY = y;
  arc->m_fZ = 0.0f;
  arc->m_fR = r;
  arc->m_fStartAngle = fStartAngle;
  arc->m_fEndAngle = fEndAngle;
  arc->m_fWidth = fWidth;
  return Add(arc);
}

ACAD_POLYLINE* CBase_SGT::Draw_PArc(float x, float y, float r, float fStartAngle, float fEndAngle,
                                    float fStartWidth, float fEndWidth) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  // The sweep is brought into (0, 360] so that the arc always runs counter-clockwise: 350 to 10
  // gives -340, then 20. Equal angles, or angles a whole number of turns apart, give 0 and so
  // become a full circle.
  double sweep = std::fmod(static_cast<double>(fEndAngle) - fStartAngle, 360.0);
  if (sweep <= 0.0) sweep += 360.0;
  const double a0 = fStartAngle * kDeg, a1 = (fStartAngle + sweep) * kDeg;
  ACAD_POLYLINE* pline = new ACAD_POLYLINE;
  if (sweep >= 360.0) {
    // A whole turn has no single bulge: two half circles, closed.
    const double a2 = a0 + 180.0 * kDeg;
    pline->m_nKind = ACAD_POLYLINE::kClosed;
    pline->m_aVertex.push_back({static_cast<float>(x + r * std::cos(a0)), static_cast<float>(y + r * std::sin(a0)),
                                0.0f, fStartWidth, fEndWidth, 1.0f, 0});
    // The widths are swapped on the way back, so the second half ends at the width the first began
    // with and the ring closes without a step.
    pline->m_aVertex.push_back({static_cast<float>(x + r * std::cos(a2)), static_cast<float>(y + r * std::sin(a2)),
                                0.0f, fEndWidth, fStartWidth, 1.0f, 0});
    return Add(pline);
  }
  // A bulge is the tangent of a quarter of the sweep: 90 degrees gives tan 22.5, about 0.414. Full
  // turns have already returned, so the quarter stays below 90 degrees, where the tangent would
  // run off to infinity.
  const float bulge = static_cast<float>(std::tan(sweep * kDeg / 4.0));
  pline->m_aVertex.push_back({static_cast<float>(x + r * std::cos(a0)), static_cast<float>(y + r * std::sin(a0)),
                              0.0f, fStartWidth, fEndWidth, bulge, 0});
  pline->m_aVertex.push_back({static_cast<float>(x + r * std::cos(a1)), static_cast<float>(y + r * std::sin(a1)),
                              0.0f, fEndWidth, fEndWidth, 0.0f, 0});
  return Add(pline);
}

// ---- CDXF_3D ---------------------------------------------------------------------------------------

CDXF_3D::CDXF_3D() = default;
CDXF_3D::~CDXF_3D() = default;

ACAD_LINE* CDXF_3D::Draw_Line(float x1, float y1, float z1, float x2, float y2, float z2) {
  // The cast back is exact because the entity was created as a line just here. The 3D calls take
  // no width and use a fixed 1.
  return static_cast<ACAD_LINE*>(AddEntity(NewLine(x1, y1, z1, x2, y2, z2, 1.0f)));
}

ACAD_CIRCLE* CDXF_3D::Draw_Circle(float x, float y, float z, float r) {
  return static_cast<ACAD_CIRCLE*>(AddEntity(NewCircle(x, y, z, r, 1.0f)));
}

// All four corners are stored as given; for a triangle the caller repeats the third corner as the
// fourth.
ACAD_3DFACE* CDXF_3D::Draw_3DFace(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                                  float z3, float x4, float y4, float z4) {
  ACAD_3DFACE* face = new ACAD_3DFACE;
  face->m_fX1 = x1, face->m_fY1 = y1, face->m_fZ1 = z1;
  face->m_fX2 = x2, face->m_fY2 = y2, face->m_fZ2 = z2;
  face->m_fX3 = x3, face->m_fY3 = y3, face->m_fZ3 = z3;
  face->m_fX4 = x4, face->m_fY4 = y4, face->m_fZ4 = z4;
  return static_cast<ACAD_3DFACE*>(AddEntity(face));
}
