/*
 * Gives the DXF entities their starting values, header handling and extremes. A kind's constructor
 * first runs the base constructor, which fills the shared header, and then sets its own fields, so
 * a fresh entity is complete before a builder or reader changes it. Every name and text goes
 * through one copy routine that keeps the fixed buffers terminated and zero-filled. Colours are
 * resolved through the drawing in m_pDxf when there is one, and from the entity alone otherwise.
 * The base class answers neutrally for the operations a kind does not replace.
 */
#include "widgetry/dxf_entity.h"

#include <algorithm>
#include <cstring>

#include "platform/core/gbk.h"
#include "widgetry/acad_color.h"
#include "widgetry/dxf_model.h"

// The length is clamped to size - 1, so with a 100-byte buffer at most 99 bytes are kept, or 98
// when the 99th would be the first half of a two-byte character.
void AcadCopyText(char* dst, int size, const char* src) {
  if (dst == nullptr || size <= 0) return;
  if (src == nullptr) src = "";
  const size_t len = platform::GbkClampLength(src, std::strlen(src), static_cast<size_t>(size - 1));
  // memmove allows the source to overlap the buffer, as when a name is set from the entity's own
  // field.
  std::memmove(dst, src, len);
  // At least one byte is left here, which is the terminating zero. Clearing the whole tail keeps
  // bytes of a longer earlier name out of the records, which are copied whole.
  std::memset(dst + len, 0, static_cast<size_t>(size) - len);
}

// ---- ACAD_ENTITY -----------------------------------------------------------------------------------

ACAD_ENTITY::ACAD_ENTITY()
    : m_nInvisible(0),
      m_fThickness(0.0f),
      m_nPaperSpace(0),
      m_nColor(kAcadColorByLayer),
      m_nHighlight(0),
      m_nGJIndex(-1),
      m_pDxf(nullptr),
      m_nBlockColor(kAcadColorDefault) {
  // The arrays are missing from the initialiser list; these calls give all their bytes a defined
  // value.
  AcadCopyText(m_szLayer, kAcadNameLength, "0");
  AcadCopyText(m_szLType, kAcadNameLength, "BYLAYER");
}

ACAD_ENTITY::~ACAD_ENTITY() = default;

int ACAD_ENTITY::Read(FILE*) { return 1; }
int ACAD_ENTITY::Write(FILE*) { return 1; }
int ACAD_ENTITY::Write2000(FILE*) { return 1; }
CFRect ACAD_ENTITY::GetFRect() { return CFRect(); }
CFRect ACAD_ENTITY::GetFRect3D(float, float) { return CFRect(); }
void ACAD_ENTITY::Draw(CDC*, CFCoor*, float, float) {}
void ACAD_ENTITY::Draw3D(CDC*, CFCoor*, float, float) {}
int ACAD_ENTITY::HitTest(CFRect&, int, float, float) { return 0; }
int ACAD_ENTITY::HitTest(CFRegion&, int, float, float) { return 0; }
// Point, line, polyline and hatch replace these two; the other kinds declared here keep the
// origin.
CFPoint ACAD_ENTITY::Get_Min_Point() { return CFPoint(0.0f, 0.0f, 0.0f); }
CFPoint ACAD_ENTITY::Get_Max_Point() { return CFPoint(0.0f, 0.0f, 0.0f); }
int ACAD_ENTITY::Transfer(float*, float*, float*) { return 0; }

void ACAD_ENTITY::SetLayerName(const char* name) { AcadCopyText(m_szLayer, kAcadNameLength, name); }

void ACAD_ENTITY::SetLTypeName(const char* name) { AcadCopyText(m_szLType, kAcadNameLength, name); }

// With a drawing, the drawing decides, since it knows the layers. Without one, 0 becomes
// m_nBlockColor and whatever is then outside 1..255 becomes 7: with block colour 3, 0 gives 3,
// while 256 gives 7.
int ACAD_ENTITY::ResolveColorIndex(int nColor) const {
  if (m_pDxf != nullptr) return m_pDxf->ResolveColorIndex(nColor, m_szLayer, m_nBlockColor);
  // Substituting before the range check means that a block colour of 0 or 256 also ends as 7.
  if (nColor == kAcadColorByBlock) nColor = m_nBlockColor;
  return nColor >= 1 && nColor <= 255 ? nColor : kAcadColorDefault;
}

// Works on the number passed in, not on m_nColor, so a caller wanting the entity's own colour
// passes that field.
COLORREF ACAD_ENTITY::GetColorNew(int nColor) const {
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(ResolveColorIndex(nColor), r, g, b);
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

// ---- kinds -----------------------------------------------------------------------------------------

ACAD_POINT::ACAD_POINT() : m_fX(0.0f), m_fY(0.0f), m_fZ(0.0f) {}
ACAD_POINT::~ACAD_POINT() = default;

ACAD_LINE::ACAD_LINE()
    : m_fX1(0.0f), m_fY1(0.0f), m_fZ1(0.0f), m_fX2(0.0f), m_fY2(0.0f), m_fZ2(0.0f), m_fWidth(1.0f) {}
ACAD_LINE::~ACAD_LINE() = default;

// The result need not be an end point: a line from (5, 1) to (2, 4) has the minimum (2, 1) and the
// maximum (5, 4).
CFPoint ACAD_LINE::Get_Min_Point() {
  return CFPoint(std::min(m_fX1, m_fX2), std::min(m_fY1, m_fY2), std::min(m_fZ1, m_fZ2));
}

CFPoint ACAD_LINE::Get_Max_Point() {
  return CFPoint(std::max(m_fX1, m_fX2), std::max(m_fY1, m_fY2), std::max(m_fZ1, m_fZ2));
}

ACAD_TEXT::ACAD_TEXT()
    : m_fX(0.0f),
      m_fY(0.0f),
      m_fZ(0.0f),
      m_fHeight(2.5f),
      m_fRotation(0.0f),
      m_fWidthFactor(1.0f),
      m_fOblique(0.0f),
      m_nGenFlags(0),
      m_nHAlign(0),
      m_nVAlign(0),
      m_fAlignX(0.0f),
      m_fAlignY(0.0f),
      m_fAlignZ(0.0f) {
  AcadCopyText(m_szText, kAcadTextLength, "");
  AcadCopyText(m_szStyle, kAcadNameLength, "STANDARD");
}
ACAD_TEXT::~ACAD_TEXT() = default;

ACAD_CIRCLE::ACAD_CIRCLE() : m_fX(0.0f), m_fY(0.0f), m_fZ(0.0f), m_fR(0.0f), m_fWidth(1.0f) {}
ACAD_CIRCLE::~ACAD_CIRCLE() = default;

ACAD_ARC::ACAD_ARC()
    : m_fX(0.0f), m_fY(0.0f), m_fZ(0.0f), m_fR(0.0f), m_fStartAngle(0.0f), m_fEndAngle(0.0f), m_fWidth(1.0f) {}
ACAD_ARC::~ACAD_ARC() = default;

ACAD_POLYLINE::ACAD_POLYLINE() : m_nKind(kOpen2D), m_fElevation(0.0f), m_fFactor(1.0f) {}
ACAD_POLYLINE::~ACAD_POLYLINE() = default;

// Starts from the first vertex, not from zero, so an outline lying wholly at positive coordinates
// keeps its true minimum. Only vertex positions count: bulges, widths and m_fElevation do not
// enter.
CFPoint ACAD_POLYLINE::Get_Min_Point() {
  if (m_aVertex.empty()) return CFPoint();
  CFPoint p(m_aVertex[0].x, m_aVertex[0].y, m_aVertex[0].z);
  for (const ACAD_VERTEX& v : m_aVertex) {
    p.x = std::min(p.x, v.x);
    p.y = std::min(p.y, v.y);
    p.z = std::min(p.z, v.z);
  }
  return p;
}

CFPoint ACAD_POLYLINE::Get_Max_Point() {
  if (m_aVertex.empty()) return CFPoint();
  CFPoint p(m_aVertex[0].x, m_aVertex[0].y, m_aVertex[0].z);
  for (const ACAD_VERTEX& v : m_aVertex) {
    p.x = std::max(p.x, v.x);
    p.y = std::max(p.y, v.y);
    p.z = std::max(p.z, v.z);
  }
  return p;
}

ACAD_SOLID::ACAD_SOLID()
    : m_fX1(0.0f), m_fY1(0.0f), m_fZ1(0.0f), m_fX2(0.0f), m_fY2(0.0f), m_fZ2(0.0f),
      m_fX3(0.0f), m_fY3(0.0f), m_fZ3(0.0f), m_fX4(0.0f), m_fY4(0.0f), m_fZ4(0.0f) {}
ACAD_SOLID::~ACAD_SOLID() = default;

ACAD_3DFACE::ACAD_3DFACE()
    : m_fX1(0.0f), m_fY1(0.0f), m_fZ1(0.0f), m_fX2(0.0f), m_fY2(0.0f), m_fZ2(0.0f),
      m_fX3(0.0f), m_fY3(0.0f), m_fZ3(0.0f), m_fX4(0.0f), m_fY4(0.0f), m_fZ4(0.0f) {}
ACAD_3DFACE::~ACAD_3DFACE() = default;

// Unit scales make a new insert show its block at its own size.
ACAD_INSERT::ACAD_INSERT()
    : m_fX(0.0f), m_fY(0.0f), m_fZ(0.0f), m_fXScale(1.0f), m_fYScale(1.0f), m_fRotation(0.0f) {
  AcadCopyText(m_szBlockName, kAcadNameLength, "");
}
ACAD_INSERT::~ACAD_INSERT() = default;

ACAD_DIMENSION::ACAD_DIMENSION()
    : m_nDimType(kRotated),
      m_fDefX(0.0f), m_fDefY(0.0f), m_fDefZ(0.0f),
      m_fTextX(0.0f), m_fTextY(0.0f), m_fTextZ(0.0f),
      m_fInsX(0.0f), m_fInsY(0.0f), m_fInsZ(0.0f),
      m_fDef1X(0.0f), m_fDef1Y(0.0f), m_fDef1Z(0.0f),
      m_fDef2X(0.0f), m_fDef2Y(0.0f), m_fDef2Z(0.0f),
      m_fDef3X(0.0f), m_fDef3Y(0.0f), m_fDef3Z(0.0f),
      m_fDef4X(0.0f), m_fDef4Y(0.0f), m_fDef4Z(0.0f),
      m_fAngle(0.0f),
      m_fHorizDir(0.0f),
      m_fLeaderLength(0.0f),
      m_fTextRotation(0.0f),
      m_nAttachment(5),
      m_nLineSpacingStyle(1),
      m_fLineSpacing(1.0f) {
  AcadCopyText(m_szBlockName, kAcadNameLength, "");
  AcadCopyText(m_szDimStyle, kAcadNameLength, "STANDARD");
  // This buffer has the name length, so a dimension's text is cut at 99 bytes, not at the 499 of
  // ACAD_TEXT.
  AcadCopyText(m_szText, kAcadNameLength, "");
  AcadCopyText(m_szTextStyle, kAcadNameLength, "STANDARD");
}
ACAD_DIMENSION::~ACAD_DIMENSION() = default;

// Assigning through the base references replaces just the header; the insert stays an ACAD_INSERT,
// and its own fields are set one by one afterwards. It then points to the same drawing, so its
// colours resolve as the dimension's do.
int ACAD_DIMENSION::SetVirtDimInsert(ACAD_INSERT* insert) const {
  if (insert == nullptr) return 0;
  // The header of the dimension (layer, line type, colour, owning drawing...) becomes the insert's.
  static_cast<ACAD_ENTITY&>(*insert) = static_cast<const ACAD_ENTITY&>(*this);
  insert->SetBlockName(m_szBlockName);
  insert->m_fX = m_fInsX;
  insert->m_fY = m_fInsY;
  insert->m_fZ = m_fInsZ;
  // Scale and rotation are set explicitly because the caller may pass an insert that was used
  // before.
  insert->m_fXScale = 1.0f;
  insert->m_fYScale = 1.0f;
  insert->m_fRotation = 0.0f;
  return 1;
}

ACAD_HATCH::ACAD_HATCH() : m_fElevation(0.0f), m_fPatternAngle(0.0f), m_fPatternScale(1.0f), m_nHasBulge(0) {
  AcadCopyText(m_szPattern, kAcadNameLength, "SOLID");
}
ACAD_HATCH::~ACAD_HATCH() = default;

// The three lists grow together, which keeps one index valid for all of them. The flag is only
// ever raised here, so a later straight vertex does not clear it.
void ACAD_HATCH::AddVertex(float x, float y, float bulge) {
  m_aX.push_back(x);
  m_aY.push_back(y);
  m_aBulge.push_back(bulge);
  if (bulge != 0.0f) m_nHasBulge = 1;
}

CFPoint ACAD_HATCH::Get_Min_Point() {
  // Dereferencing min_element of an empty list would be undefined. Testing m_aX covers m_aY too as
  // long as both have the same length, which code filling the public lists directly must preserve.
  if (m_aX.empty()) return CFPoint();
  return CFPoint(*std::min_element(m_aX.begin(), m_aX.end()), *std::min_element(m_aY.begin(), m_aY.end()),
                 m_fElevation);
}

CFPoint ACAD_HATCH::Get_Max_Point() {
  if (m_aX.empty()) return CFPoint();
  return CFPoint(*std::max_element(m_aX.begin(), m_aX.end()), *std::max_element(m_aY.begin(), m_aY.end()),
                 m_fElevation);
}
