// The R2000 (AC1015) DXF writer: each entity kind's Write2000 and DXF::Write_MemDxf_To_File, which wraps
// the entities into the header, tables, blocks and objects that the format needs.
#include "widgetry/dxf_writer.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"
#include "platform/core/gbk.h"
#include "widgetry/dxf_model.h"

namespace widgetry {
namespace dxf {

namespace {
// An entity's Write2000 gets a bare FILE*, so it finds the handles, the owner and the generated
// block names through this pointer. It is kept per thread, so that saves running on different
// threads do not share one writer.
thread_local Writer* g_current = nullptr;
}  // namespace

Writer* Writer::Current() { return g_current; }
void Writer::SetCurrent(Writer* w) { g_current = w; }

// Writes one group: the code right-aligned in three columns, then the value on a line of its own.
// The value is walked by whole GBK characters, because the second byte of a two-byte character may
// look like an ASCII one. The loop moves on by the length it is given, so it relies on
// GbkCharLength returning at least 1 and no more than the bytes left.
void PutString(FILE* fp, int code, const char* value) {
  if (value == nullptr) value = "";
  const size_t len = std::strlen(value);
  std::string v;
  v.reserve(len);
  for (size_t i = 0; i < len;) {
    const size_t n = platform::GbkCharLength(value + i, len - i);
    if (n == 4) {
      // A character outside GBK (held in its four-byte GB18030 form) cannot stand in an ANSI_936 file:
      // it is written as the \U+XXXX escape that readers turn back into the character.
      const std::string utf8 = platform::GbkToUtf8(value + i, 4);
      const unsigned char* u = reinterpret_cast<const unsigned char*>(utf8.data());
      unsigned cp = 0;
      // Joins the payload bits of a three-byte UTF-8 sequence. U+3400, for example, is E3 90 80:
      // 0x3000 | 0x0400 | 0x00 gives 0x3400, which is written as \U+3400.
      if (utf8.size() == 3) cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
      char esc[16];
      std::snprintf(esc, sizeof(esc), "\\U+%04X", cp);
      v += cp != 0 ? esc : "?";  // beyond the 16-bit plane the escape has no form
    } else if (n == 1 && static_cast<unsigned char>(value[i]) < 0x20) {
      v += ' ';  // a line break or other control character would break the file's line structure
    } else {
      v.append(value + i, n);
    }
    i += n;
  }
  std::fprintf(fp, "%3d\n%s\n", code, v.c_str());
}

void PutInt(FILE* fp, int code, long value) { std::fprintf(fp, "%3d\n%ld\n", code, value); }

// NaN and infinities are written as 0, since a DXF reader has no number to take from their text.
// Every real value of the file goes through here, so its precision is that of a float even where
// the caller passes a double.
void PutFloat(FILE* fp, int code, double value) {
  char buf[64];
  if (!std::isfinite(value)) value = 0.0;
  // The shortest text that reads back to the same float: the model holds floats.
  const float f = static_cast<float>(value);
  // Printing the float and not the double keeps 0.1f as "0.1"; widened to double it would read
  // 0.10000000149011612. The three bytes held back leave room for ".0" and the terminator, which
  // to_chars does not write itself.
  std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf) - 3, f);
  *r.ptr = '\0';
  // Keeps a whole number recognisable as a real: 5 becomes "5.0", while "2.5" and "1e+20" stay as
  // they are.
  if (std::strpbrk(buf, ".e") == nullptr) std::strcat(buf, ".0");
  std::fprintf(fp, "%3d\n%s\n", code, buf);
}

// Handles are hexadecimal without a prefix: 0x1F is written as 1F.
void PutHandle(FILE* fp, int code, unsigned handle) { std::fprintf(fp, "%3d\n%X\n", code, handle); }

// The format spaces a point's coordinates ten codes apart, so code 11 gives groups 11, 21 and 31.
void PutPoint(FILE* fp, int code, double x, double y, double z) {
  PutFloat(fp, code, x);
  PutFloat(fp, code + 10, y);
  PutFloat(fp, code + 20, z);
}

// Writes what all entity kinds have in common and returns the handle given to the entity, or 0 if
// none was given. The owner is read from the writer, so the caller must have set it before the
// entity is written. Properties at the format's default (model space, line type and colour by
// layer, visible) are left out.
unsigned PutEntityHeader(FILE* fp, const ACAD_ENTITY& e, const char* type) {
  PutString(fp, 0, type);
  unsigned handle = 0;
  Writer* w = Writer::Current();
  // Handles are drawn only when the current writer is working on this very stream. An entity
  // written to some other stream meanwhile goes out without handle and owner, and does not use up
  // numbers of the running save.
  if (w != nullptr && w->Stream() == fp) {
    handle = w->NewHandle();
    PutHandle(fp, 5, handle);
    PutHandle(fp, 330, w->Owner());
  }
  PutString(fp, 100, "AcDbEntity");
  if (e.m_nPaperSpace != 0) PutInt(fp, 67, 1);
  // The layer group is written even for an entity without a layer name; layer 0 is sure to be in
  // the table, because PutLayerTable adds it.
  PutString(fp, 8, e.m_szLayer[0] != '\0' ? e.m_szLayer : "0");
  if (e.m_szLType[0] != '\0' && !AcadNameEqual(e.m_szLType, "BYLAYER")) PutString(fp, 6, e.m_szLType);
  if (e.m_nColor != kAcadColorByLayer) PutInt(fp, 62, e.m_nColor);
  if (e.m_nInvisible != 0) PutInt(fp, 60, 1);
  return handle;
}

}  // namespace dxf
}  // namespace widgetry

using namespace widgetry::dxf;  // NOLINT(google-build-using-namespace): the writer's own file

namespace {

// The name to write for an insert's or dimension's block. The writer is asked first, because an
// entity without a block name was given a generated one by NameBlocksAndCollectNames, and that
// name is held in the writer and not in the entity. Outside a save on this stream the entity's own
// name is used.
const char* BlockNameOf(FILE* fp, const ACAD_ENTITY* e, const char* own) {
  const Writer* w = Writer::Current();
  return w != nullptr && w->Stream() == fp ? w->BlockName(e, own) : own;
}

}  // namespace

// ---- entity kinds ----------------------------------------------------------------------------------

int ACAD_POINT::Write2000(FILE* fp) {
  // The result says only that there was a stream to write to, here and in the other kinds. A
  // failed write stays in the stream's error flag, which WriteBody reads once at the end.
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "POINT");
  PutString(fp, 100, "AcDbPoint");
  PutPoint(fp, 10, m_fX, m_fY, m_fZ);
  // Zero is the format's default thickness, so the group is written only when it says something
  // else.
  if (m_fThickness != 0.0f) PutFloat(fp, 39, m_fThickness);
  return 1;
}

int ACAD_LINE::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "LINE");
  PutString(fp, 100, "AcDbLine");
  if (m_fThickness != 0.0f) PutFloat(fp, 39, m_fThickness);
  PutPoint(fp, 10, m_fX1, m_fY1, m_fZ1);
  PutPoint(fp, 11, m_fX2, m_fY2, m_fZ2);
  return 1;
}

int ACAD_TEXT::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "TEXT");
  PutString(fp, 100, "AcDbText");
  if (m_fThickness != 0.0f) PutFloat(fp, 39, m_fThickness);
  PutPoint(fp, 10, m_fX, m_fY, m_fZ);
  PutFloat(fp, 40, m_fHeight);
  PutString(fp, 1, m_szText);
  if (m_fRotation != 0.0f) PutFloat(fp, 50, m_fRotation);
  if (m_fWidthFactor != 1.0f) PutFloat(fp, 41, m_fWidthFactor);
  if (m_fOblique != 0.0f) PutFloat(fp, 51, m_fOblique);
  // STANDARD is noted by PutStyleTable whatever the entities use, so this fallback name has a
  // record to refer to.
  PutString(fp, 7, m_szStyle[0] != '\0' ? m_szStyle : "STANDARD");
  if (m_nGenFlags != 0) PutInt(fp, 71, m_nGenFlags);
  if (m_nHAlign != 0) PutInt(fp, 72, m_nHAlign);
  // As soon as either justification is set, readers place the text by this second point and not by
  // the first, so it must accompany both group 72 and group 73.
  if (m_nHAlign != 0 || m_nVAlign != 0) PutPoint(fp, 11, m_fAlignX, m_fAlignY, m_fAlignZ);
  // The subclass marker is repeated on purpose: the format puts the vertical justification in a
  // second AcDbText part, so group 73 has to follow this line.
  PutString(fp, 100, "AcDbText");
  if (m_nVAlign != 0) PutInt(fp, 73, m_nVAlign);
  return 1;
}

int ACAD_CIRCLE::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "CIRCLE");
  PutString(fp, 100, "AcDbCircle");
  if (m_fThickness != 0.0f) PutFloat(fp, 39, m_fThickness);
  PutPoint(fp, 10, m_fX, m_fY, m_fZ);
  PutFloat(fp, 40, m_fR);
  return 1;
}

int ACAD_ARC::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "ARC");
  // An arc is a circle with two angles added: centre and radius stand under the circle's marker,
  // the angles under the arc's own. The angles are in degrees in the model as in the file, so they
  // are written unconverted.
  PutString(fp, 100, "AcDbCircle");
  if (m_fThickness != 0.0f) PutFloat(fp, 39, m_fThickness);
  PutPoint(fp, 10, m_fX, m_fY, m_fZ);
  PutFloat(fp, 40, m_fR);
  PutString(fp, 100, "AcDbArc");
  PutFloat(fp, 50, m_fStartAngle);
  PutFloat(fp, 51, m_fEndAngle);
  return 1;
}

// Chooses the form by what the vertices need. With elevation 5, vertices all at z = 5 and without
// flags give an LWPOLYLINE; one vertex at z = 6 makes it a 3D POLYLINE. Vertex flags, or kind bits
// other than closed, make it a POLYLINE even when it is flat.
int ACAD_POLYLINE::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  bool flat = true, plain = (m_nKind & ~kClosed) == 0;
  for (const ACAD_VERTEX& v : m_aVertex) {
    // The comparison is exact, so the slightest difference in height counts as not flat. An
    // LWPOLYLINE has one elevation for all its vertices and could not keep it.
    if (v.z != m_fElevation) flat = false;
    if (v.nFlags != 0) plain = false;
  }
  if (flat && plain) {
    // A plane polyline of straight and bulged segments: LWPOLYLINE.
    PutEntityHeader(fp, *this, "LWPOLYLINE");
    PutString(fp, 100, "AcDbPolyline");
    // The count must equal the number of vertices written below, since a reader uses it to know
    // how many to expect.
    PutInt(fp, 90, static_cast<long>(m_aVertex.size()));
    PutInt(fp, 70, m_nKind & kClosed);
    if (m_fElevation != 0.0f) PutFloat(fp, 38, m_fElevation);
    if (m_fThickness != 0.0f) PutFloat(fp, 39, m_fThickness);
    for (const ACAD_VERTEX& v : m_aVertex) {
      PutFloat(fp, 10, v.x);
      PutFloat(fp, 20, v.y);
      // The two widths go out as a pair when either is set, so a segment tapering from 2 to 0
      // keeps its explicit zero end.
      if (v.fStartWidth != 0.0f || v.fEndWidth != 0.0f) {
        PutFloat(fp, 40, v.fStartWidth);
        PutFloat(fp, 41, v.fEndWidth);
      }
      if (v.fBulge != 0.0f) PutFloat(fp, 42, v.fBulge);
    }
    return 1;
  }
  // Vertices at different heights (a 3D polyline: no widths or bulges) or with vertex flags (curve and
  // spline fitted polylines): POLYLINE with VERTEX entities and SEQEND.
  const unsigned handle = PutEntityHeader(fp, *this, "POLYLINE");
  PutString(fp, 100, flat ? "AcDb2dPolyline" : "AcDb3dPolyline");
  // Announces that VERTEX entities follow, up to a SEQEND.
  PutInt(fp, 66, 1);
  // This point is a carrier for the elevation: x and y are always 0 and z holds the height of a
  // flat polyline.
  PutPoint(fp, 10, 0.0, 0.0, flat ? m_fElevation : 0.0f);
  if (m_fThickness != 0.0f) PutFloat(fp, 39, m_fThickness);
  // The low three kind bits are kept and 8 is added for a 3D polyline: kind 1 with differing
  // heights gives 1 | 8 = 9.
  PutInt(fp, 70, (m_nKind & 7) | (flat ? 0 : 8));
  Writer* w = Writer::Current();
  const bool owned = w != nullptr && w->Stream() == fp;
  const unsigned owner = owned ? w->Owner() : 0;
  // Vertices and the SEQEND belong to the polyline, so its handle becomes the owner while they are
  // written. This has to come after the polyline's own header, which still needs the outer owner
  // and supplies the handle.
  if (owned) w->SetOwner(handle);
  for (const ACAD_VERTEX& v : m_aVertex) {
    // Copies just the common entity part, so that each VERTEX shows the polyline's layer, line
    // type, colour and space. The invisible flag is cleared in the copy, not in the polyline.
    ACAD_ENTITY header(*this);
    header.m_nInvisible = 0;
    PutEntityHeader(fp, header, "VERTEX");
    PutString(fp, 100, "AcDbVertex");
    PutString(fp, 100, flat ? "AcDb2dVertex" : "AcDb3dPolylineVertex");
    PutPoint(fp, 10, v.x, v.y, v.z);
    if (flat) {
      if (v.fStartWidth != 0.0f) PutFloat(fp, 40, v.fStartWidth);
      if (v.fEndWidth != 0.0f) PutFloat(fp, 41, v.fEndWidth);
      if (v.fBulge != 0.0f) PutFloat(fp, 42, v.fBulge);
    }
    // Bits above the low five are dropped, then 32 marks a vertex of a 3D polyline: flags 8 give 8
    // when flat and 8 | 32 = 40 otherwise.
    PutInt(fp, 70, (v.nFlags & 0x1F) | (flat ? 0 : 32));
  }
  PutEntityHeader(fp, *this, "SEQEND");
  // The outer owner must be put back: PutBlock sets the owner once for all the entities of a
  // block, and those after this one would otherwise be written as owned by the polyline.
  if (owned) w->SetOwner(owner);
  return 1;
}

namespace {

// Serves both SOLID and 3DFACE, which name their corner fields alike. The corners go out in stored
// order and must not be rearranged: a solid's outline runs 1, 2, 4, 3, and readers do that
// crossing over themselves.
template <class Quad>
void PutCorners(FILE* fp, const Quad& q) {
  PutPoint(fp, 10, q.m_fX1, q.m_fY1, q.m_fZ1);
  PutPoint(fp, 11, q.m_fX2, q.m_fY2, q.m_fZ2);
  PutPoint(fp, 12, q.m_fX3, q.m_fY3, q.m_fZ3);
  PutPoint(fp, 13, q.m_fX4, q.m_fY4, q.m_fZ4);
}

}  // namespace

int ACAD_SOLID::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "SOLID");
  // SOLID has no subclass marker of its own name; the format files it under the one it shares with
  // TRACE.
  PutString(fp, 100, "AcDbTrace");
  PutCorners(fp, *this);
  if (m_fThickness != 0.0f) PutFloat(fp, 39, m_fThickness);
  return 1;
}

int ACAD_3DFACE::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "3DFACE");
  PutString(fp, 100, "AcDbFace");
  PutCorners(fp, *this);
  return 1;
}

int ACAD_INSERT::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "INSERT");
  PutString(fp, 100, "AcDbBlockReference");
  // Takes the generated name where there is one, so that it matches the name in the block record
  // table.
  PutString(fp, 2, BlockNameOf(fp, this, m_szBlockName));
  PutPoint(fp, 10, m_fX, m_fY, m_fZ);
  // Scales of 1 and a turn of 0 are the format's defaults and are left out.
  if (m_fXScale != 1.0f) PutFloat(fp, 41, m_fXScale);
  if (m_fYScale != 1.0f) PutFloat(fp, 42, m_fYScale);
  if (m_fRotation != 0.0f) PutFloat(fp, 50, m_fRotation);
  return 1;
}

int ACAD_DIMENSION::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "DIMENSION");
  PutString(fp, 100, "AcDbDimension");
  // The block holds the dimension's drawn picture; the points and angles below are the
  // measurements it was made from.
  PutString(fp, 2, BlockNameOf(fp, this, m_szBlockName));
  PutPoint(fp, 10, m_fDefX, m_fDefY, m_fDefZ);
  PutPoint(fp, 11, m_fTextX, m_fTextY, m_fTextZ);
  // The point is optional, and all three coordinates at zero count as not set.
  if (m_fInsX != 0.0f || m_fInsY != 0.0f || m_fInsZ != 0.0f) PutPoint(fp, 12, m_fInsX, m_fInsY, m_fInsZ);
  PutInt(fp, 70, m_nDimType);
  PutInt(fp, 71, m_nAttachment);
  PutInt(fp, 72, m_nLineSpacingStyle);
  PutFloat(fp, 41, m_fLineSpacing);
  PutString(fp, 1, m_szText);
  if (m_fTextRotation != 0.0f) PutFloat(fp, 53, m_fTextRotation);
  if (m_fHorizDir != 0.0f) PutFloat(fp, 51, m_fHorizDir);
  PutString(fp, 3, m_szDimStyle[0] != '\0' ? m_szDimStyle : "STANDARD");
  // The low three bits of the type choose the kind and the higher bits are flags: type 33 is kind
  // 33 & 7 = 1 with flag 32. Group 70 above carries the full value, while the subclass marker and
  // points below must agree with the kind.
  switch (m_nDimType & 7) {
    case kRotated:
    case kAligned:
      PutString(fp, 100, "AcDbAlignedDimension");
      PutPoint(fp, 13, m_fDef1X, m_fDef1Y, m_fDef1Z);
      PutPoint(fp, 14, m_fDef2X, m_fDef2Y, m_fDef2Z);
      // A rotated dimension is an aligned one with an angle added, so it shares the marker and
      // both points, then adds its angle and a second marker.
      if ((m_nDimType & 7) == kRotated) {
        PutFloat(fp, 50, m_fAngle);
        PutString(fp, 100, "AcDbRotatedDimension");
      }
      break;
    case kAngular:
      PutString(fp, 100, "AcDb2LineAngularDimension");
      PutPoint(fp, 13, m_fDef1X, m_fDef1Y, m_fDef1Z);
      PutPoint(fp, 14, m_fDef2X, m_fDef2Y, m_fDef2Z);
      PutPoint(fp, 15, m_fDef3X, m_fDef3Y, m_fDef3Z);
      PutPoint(fp, 16, m_fDef4X, m_fDef4Y, m_fDef4Z);
      break;
    case kDiameter:
    case kRadius:
      PutString(fp, 100, (m_nDimType & 7) == kDiameter ? "AcDbDiametricDimension" : "AcDbRadialDimension");
      PutPoint(fp, 15, m_fDef3X, m_fDef3Y, m_fDef3Z);
      PutFloat(fp, 40, m_fLeaderLength);
      break;
    case kAngular3Point:
      PutString(fp, 100, "AcDb3PointAngularDimension");
      PutPoint(fp, 13, m_fDef1X, m_fDef1Y, m_fDef1Z);
      PutPoint(fp, 14, m_fDef2X, m_fDef2Y, m_fDef2Z);
      PutPoint(fp, 15, m_fDef3X, m_fDef3Y, m_fDef3Z);
      break;
    // Takes the kinds not listed above, which are written as ordinate dimensions.
    default:
      PutString(fp, 100, "AcDbOrdinateDimension");
      PutPoint(fp, 13, m_fDef1X, m_fDef1Y, m_fDef1Z);
      PutPoint(fp, 14, m_fDef2X, m_fDef2Y, m_fDef2Z);
      break;
  }
  return 1;
}

int ACAD_HATCH::Write2000(FILE* fp) {
  if (fp == nullptr) return 0;
  PutEntityHeader(fp, *this, "HATCH");
  PutString(fp, 100, "AcDbHatch");
  PutPoint(fp, 10, 0.0, 0.0, m_fElevation);
  // The plane's normal points along +z, so the boundary's x and y are plan coordinates.
  PutPoint(fp, 210, 0.0, 0.0, 1.0);
  const bool solid = AcadNameEqual(m_szPattern, "SOLID");
  PutString(fp, 2, m_szPattern[0] != '\0' ? m_szPattern : "SOLID");
  PutInt(fp, 70, solid ? 1 : 0);
  PutInt(fp, 71, 0);
  // One closed polyline boundary path: external, outermost.
  const size_t n = std::min({m_aX.size(), m_aY.size()});
  // Bulges are all or nothing: group 72 tells the reader whether a group 42 follows each vertex.
  // If the bulge array is shorter than the boundary, say 3 bulges for 4 vertices, the whole path
  // is written with straight edges.
  const bool bulges = m_nHasBulge != 0 && m_aBulge.size() >= n;
  PutInt(fp, 91, 1);
  // The path type is a sum of bits, 2 + 1 + 16 = 19. The polyline bit is what makes a reader
  // expect the 72, 73, 93 and vertex list that follows and not a list of separate edges.
  PutInt(fp, 92, 2 | 1 | 16);
  PutInt(fp, 72, bulges ? 1 : 0);
  // The path is marked closed, so the last vertex joins the first without being repeated.
  PutInt(fp, 73, 1);
  PutInt(fp, 93, static_cast<long>(n));
  for (size_t i = 0; i < n; ++i) {
    PutFloat(fp, 10, m_aX[i]);
    PutFloat(fp, 20, m_aY[i]);
    if (bulges) PutFloat(fp, 42, m_aBulge[i]);
  }
  // No source objects are listed, so the hatch stands alone and is not tied to other entities.
  PutInt(fp, 97, 0);
  PutInt(fp, 75, 1);
  PutInt(fp, 76, 1);
  if (!solid) {
    PutFloat(fp, 52, m_fPatternAngle);
    PutFloat(fp, 41, m_fPatternScale);
    PutInt(fp, 77, 0);
    PutInt(fp, 78, 0);
  }
  PutInt(fp, 98, 0);
  return 1;
}

// ---- the drawing -----------------------------------------------------------------------------------

namespace {

// Handles of the fixed objects; everything else is numbered from 0x100 on.
constexpr unsigned kHRootDict = 0xC, kHGroupDict = 0xD, kHLayoutDict = 0x1A;
// Fixed numbers let a group refer to an object that is written later. They must differ from one
// another and stay below 0x100, where the numbered handles begin, or two objects would share a
// handle.
constexpr unsigned kHTabVport = 0x8, kHTabLType = 0x5, kHTabLayer = 0x2, kHTabStyle = 0x3, kHTabView = 0x6,
                   kHTabUcs = 0x7, kHTabAppId = 0x9, kHTabDimStyle = 0xA, kHTabBlockRecord = 0x1;
// Each space's block record and its layout point at each other, from the tables and from the
// objects section, so both handles have to be known before either is written.
constexpr unsigned kHModelRecord = 0x1F, kHPaperRecord = 0x1B, kHModelLayout = 0x22, kHPaperLayout = 0x1E;

// Grows a box around the points it is given. It starts inside out, with min at 1e20 and max at
// -1e20, so the first point sets both ends; PutHeader takes min still above max as a drawing
// without extents.
struct Extent {
  double minX = 1e20, minY = 1e20, minZ = 1e20, maxX = -1e20, maxY = -1e20, maxZ = -1e20;
  void Add(double x, double y, double z) {
    // A point with one bad coordinate is dropped whole, so the three axes always cover the same
    // set of points.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    minZ = std::min(minZ, z);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    maxZ = std::max(maxZ, z);
  }
};

template <class Quad>
void AddCorners(Extent& ext, const Quad& q) {
  ext.Add(q.m_fX1, q.m_fY1, q.m_fZ1);
  ext.Add(q.m_fX2, q.m_fY2, q.m_fZ2);
  ext.Add(q.m_fX3, q.m_fY3, q.m_fZ3);
  ext.Add(q.m_fX4, q.m_fY4, q.m_fZ4);
}

// Widens the box by one entity. Texts and inserts count by their insertion point alone, not by the
// size of what they show, and kinds without a case here, dimensions among them, add nothing.
void AddToExtent(Extent& ext, ACAD_ENTITY* e) {
  switch (e->GetType()) {
    case ACAD_ENTITY_CIRCLE: {
      const auto* c = static_cast<ACAD_CIRCLE*>(e);
      ext.Add(c->m_fX - c->m_fR, c->m_fY - c->m_fR, c->m_fZ);
      ext.Add(c->m_fX + c->m_fR, c->m_fY + c->m_fR, c->m_fZ);
      break;
    }
    // An arc counts with the box of its full circle. A quarter arc of radius 10 about the origin
    // therefore adds -10 to 10 both ways, which may be more than it covers but is never less.
    case ACAD_ENTITY_ARC: {
      const auto* c = static_cast<ACAD_ARC*>(e);
      ext.Add(c->m_fX - c->m_fR, c->m_fY - c->m_fR, c->m_fZ);
      ext.Add(c->m_fX + c->m_fR, c->m_fY + c->m_fR, c->m_fZ);
      break;
    }
    case ACAD_ENTITY_TEXT: {
      const auto* t = static_cast<ACAD_TEXT*>(e);
      ext.Add(t->m_fX, t->m_fY, t->m_fZ);
      break;
    }
    case ACAD_ENTITY_SOLID:
      AddCorners(ext, *static_cast<ACAD_SOLID*>(e));
      break;
    case ACAD_ENTITY_3DFACE:
      AddCorners(ext, *static_cast<ACAD_3DFACE*>(e));
      break;
    case ACAD_ENTITY_INSERT: {
      const auto* i = static_cast<ACAD_INSERT*>(e);
      ext.Add(i->m_fX, i->m_fY, i->m_fZ);
      break;
    }
    case ACAD_ENTITY_POINT:
    case ACAD_ENTITY_LINE:
    case ACAD_ENTITY_POLYLINE:
    case ACAD_ENTITY_HATCH: {
      // A polyline or hatch without points has no box to contribute and must not widen the
      // extents.
      if (e->GetType() == ACAD_ENTITY_POLYLINE && static_cast<ACAD_POLYLINE*>(e)->m_aVertex.empty()) break;
      if (e->GetType() == ACAD_ENTITY_HATCH && static_cast<ACAD_HATCH*>(e)->m_aX.empty()) break;
      const CFPoint lo = e->Get_Min_Point(), hi = e->Get_Max_Point();
      ext.Add(lo.x, lo.y, lo.z);
      ext.Add(hi.x, hi.y, hi.z);
      break;
    }
    default:
      break;
  }
}

// The record count comes before the records, which is why the table functions gather their full
// list first and only then start writing. The caller closes the table with ENDTAB.
void PutTableStart(FILE* fp, const char* name, unsigned handle, long count) {
  PutString(fp, 0, "TABLE");
  PutString(fp, 2, name);
  PutHandle(fp, 5, handle);
  PutHandle(fp, 330, 0);
  PutString(fp, 100, "AcDbSymbolTable");
  PutInt(fp, 70, count);
}

// Opens a record up to its subclass marker; the caller follows with the name and the fields of
// that kind. The handle's group code is a parameter because DIMSTYLE records use a different one.
void PutRecordStart(FILE* fp, const char* type, unsigned handle, unsigned table, const char* subclass,
                    int handleCode = 5) {
  PutString(fp, 0, type);
  PutHandle(fp, handleCode, handle);
  PutHandle(fp, 330, table);
  PutString(fp, 100, "AcDbSymbolTableRecord");
  PutString(fp, 100, subclass);
}

// Names of the table records and blocks that the entities use, so that the tables hold every one.
struct UsedNames {
  std::vector<std::string> layers, ltypes, styles, dimStyles, blocks;
  // Adds a name once, with AcadNameEqual deciding what counts as the same, so the first spelling
  // met is the one kept. Null and empty names are passed over, as they need no record.
  static void Note(std::vector<std::string>& list, const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    for (const std::string& s : list)
      if (AcadNameEqual(s.c_str(), name)) return;
    list.emplace_back(name);
  }
  // Notes the names one entity refers to. The block name is asked from the writer, so a generated
  // name must already be set when an insert or dimension comes here.
  void Collect(const ACAD_ENTITY* e, const Writer& w) {
    Note(layers, e->m_szLayer);
    Note(ltypes, e->m_szLType);
    switch (e->GetType()) {
      case ACAD_ENTITY_TEXT:
        Note(styles, static_cast<const ACAD_TEXT*>(e)->m_szStyle);
        break;
      case ACAD_ENTITY_INSERT:
        Note(blocks, w.BlockName(e, static_cast<const ACAD_INSERT*>(e)->m_szBlockName));
        break;
      case ACAD_ENTITY_DIMENSION:
        Note(dimStyles, static_cast<const ACAD_DIMENSION*>(e)->m_szDimStyle);
        Note(blocks, w.BlockName(e, static_cast<const ACAD_DIMENSION*>(e)->m_szBlockName));
        break;
      default:
        break;
    }
  }
};

// Writes a layout with neutral plot settings. Tab order 0 stands for the model tab and also
// chooses the flag below, so the Model layout has to be written with 0.
void PutLayout(FILE* fp, unsigned handle, const char* name, unsigned record, int tabOrder) {
  PutString(fp, 0, "LAYOUT");
  PutHandle(fp, 5, handle);
  PutHandle(fp, 330, kHLayoutDict);
  PutString(fp, 100, "AcDbPlotSettings");
  PutString(fp, 1, "");
  PutString(fp, 2, "none_device");
  PutString(fp, 4, "");
  PutString(fp, 6, "");
  for (int code = 40; code <= 49; ++code) PutFloat(fp, code, 0.0);
  PutFloat(fp, 140, 0.0);
  PutFloat(fp, 141, 0.0);
  PutFloat(fp, 142, 1.0);
  PutFloat(fp, 143, 1.0);
  PutInt(fp, 70, tabOrder == 0 ? 1024 : 0);
  PutInt(fp, 72, 1);
  PutInt(fp, 73, 0);
  PutInt(fp, 74, 5);
  PutString(fp, 7, "");
  PutInt(fp, 75, 16);
  PutFloat(fp, 147, 1.0);
  PutFloat(fp, 148, 0.0);
  PutFloat(fp, 149, 0.0);
  // From here the codes are read afresh as the layout's own: 70, for instance, was a plot flag
  // above and is a layout flag below. Moving a group across this marker changes its meaning.
  PutString(fp, 100, "AcDbLayout");
  PutString(fp, 1, name);
  PutInt(fp, 70, 1);
  PutInt(fp, 71, tabOrder);
  PutFloat(fp, 10, 0.0);
  PutFloat(fp, 20, 0.0);
  PutFloat(fp, 11, 420.0);
  PutFloat(fp, 21, 297.0);
  PutPoint(fp, 12, 0.0, 0.0, 0.0);
  // Minimum above maximum marks the layout's extents as empty, in the same way as Extent does for
  // the drawing.
  PutPoint(fp, 14, 1e20, 1e20, 1e20);
  PutPoint(fp, 15, -1e20, -1e20, -1e20);
  PutFloat(fp, 146, 0.0);
  PutPoint(fp, 13, 0.0, 0.0, 0.0);
  PutPoint(fp, 16, 1.0, 0.0, 0.0);
  PutPoint(fp, 17, 0.0, 1.0, 0.0);
  PutInt(fp, 76, 0);
  // Must name the block record whose group 340 names this layout: 0x1F with 0x22 for the model,
  // 0x1B with 0x1E for the paper space.
  PutHandle(fp, 330, record);
}

// Gives every insert and dimension without a block name an anonymous name of its own, and collects the
// names that the entities of the drawing and of its blocks use.
UsedNames NameBlocksAndCollectNames(DXF& drawing, Writer& w) {
  // An insert or dimension without a block name gets an empty anonymous block of its own, so that it
  // stays in the file (a reference to no block is removed by readers).
  std::vector<std::string> referenced;
  // Collects the block names in use before any are generated. A name may be referred to without
  // having a definition, and a generated one must not fall on it, or two unrelated references
  // would share a block.
  auto noteReference = [&](const ACAD_ENTITY* e) {
    if (e->GetType() == ACAD_ENTITY_INSERT)
      UsedNames::Note(referenced, static_cast<const ACAD_INSERT*>(e)->m_szBlockName);
    if (e->GetType() == ACAD_ENTITY_DIMENSION)
      UsedNames::Note(referenced, static_cast<const ACAD_DIMENSION*>(e)->m_szBlockName);
  };
  for (const ACAD_ENTITY* e : drawing.GetEntities()) noteReference(e);
  for (int b = 0; b < drawing.GetBlockCount(); ++b)
    for (const ACAD_ENTITY* e : drawing.GetBlockAt(b)->GetEntities()) noteReference(e);
  // Names generated earlier need no check here, since the counter never goes back and no number is
  // used twice.
  auto taken = [&](const std::string& name) {
    if (drawing.GetBlock(name.c_str()) != nullptr) return true;
    for (const std::string& r : referenced)
      if (AcadNameEqual(r.c_str(), name.c_str())) return true;
    return false;
  };
  // One counter serves both prefixes: an insert, a dimension and another insert without names
  // become *U1, *D2 and *U3 if none of these is taken.
  int anonymous = 0;
  auto nameAnonymous = [&](const ACAD_ENTITY* e) {
    const char* name = nullptr;
    const char* prefix = nullptr;
    if (e->GetType() == ACAD_ENTITY_INSERT) {
      name = static_cast<const ACAD_INSERT*>(e)->m_szBlockName;
      prefix = "*U";
    } else if (e->GetType() == ACAD_ENTITY_DIMENSION) {
      name = static_cast<const ACAD_DIMENSION*>(e)->m_szBlockName;
      prefix = "*D";
    }
    // Leaves entities that refer to no block (name stays null) and those that already have a block
    // name.
    if (name == nullptr || name[0] != '\0') return;
    std::string generated;
    do {
      generated = prefix + std::to_string(++anonymous);
    } while (taken(generated));
    // The name is kept in the writer and the entity stays unchanged, so saving does not alter the
    // drawing.
    w.SetBlockName(e, generated);
  };
  UsedNames used;
  for (const ACAD_ENTITY* e : drawing.GetEntities()) {
    // Naming has to come before collecting: Collect notes the generated name, and from that note
    // PutBlockRecordTable makes the empty block.
    nameAnonymous(e);
    used.Collect(e, w);
  }
  for (int b = 0; b < drawing.GetBlockCount(); ++b) {
    for (const ACAD_ENTITY* e : drawing.GetBlockAt(b)->GetEntities()) {
      nameAnonymous(e);
      used.Collect(e, w);
    }
  }
  return used;
}

// The viewport table: the one active viewport.
void PutViewportTable(FILE* fp, Writer& w) {
  PutTableStart(fp, "VPORT", kHTabVport, 1);
  PutRecordStart(fp, "VPORT", w.NewHandle(), kHTabVport, "AcDbViewportTableRecord");
  PutString(fp, 2, "*Active");
  PutInt(fp, 70, 0);
  PutFloat(fp, 10, 0.0);
  PutFloat(fp, 20, 0.0);
  PutFloat(fp, 11, 1.0);
  PutFloat(fp, 21, 1.0);
  PutFloat(fp, 12, 0.0);
  PutFloat(fp, 22, 0.0);
  PutFloat(fp, 13, 0.0);
  PutFloat(fp, 23, 0.0);
  PutFloat(fp, 14, 0.5);
  PutFloat(fp, 24, 0.5);
  PutFloat(fp, 15, 0.5);
  PutFloat(fp, 25, 0.5);
  // The view looks straight down z at the origin. With the centre at 0, 0 and a height of 1000
  // units it is the same for every drawing and does not follow the extents.
  PutPoint(fp, 16, 0.0, 0.0, 1.0);
  PutPoint(fp, 17, 0.0, 0.0, 0.0);
  PutFloat(fp, 40, 1000.0);
  PutFloat(fp, 41, 1.34);
  PutFloat(fp, 42, 50.0);
  PutFloat(fp, 43, 0.0);
  PutFloat(fp, 44, 0.0);
  PutFloat(fp, 50, 0.0);
  PutFloat(fp, 51, 0.0);
  PutInt(fp, 71, 0);
  PutInt(fp, 72, 1000);
  PutInt(fp, 73, 1);
  PutInt(fp, 74, 3);
  PutInt(fp, 75, 0);
  PutInt(fp, 76, 0);
  PutInt(fp, 77, 0);
  PutInt(fp, 78, 0);
  PutString(fp, 0, "ENDTAB");
}

// Line types: the drawing's, then any the entities name that it has no record for (solid).
void PutLineTypeTable(FILE* fp, DXF& drawing, Writer& w, UsedNames& used) {
  // Works on copies, so that records added for missing names reach the file but not the drawing.
  std::vector<ACAD_LTYPE> ltypes;
  for (const auto& r : drawing.GetLTypes()) ltypes.push_back(*r);
  for (const char* must : {"BYBLOCK", "BYLAYER", "CONTINUOUS"}) UsedNames::Note(used.ltypes, must);
  // Layers refer to line types too, and their table is written after this one, so their names have
  // to be gathered now.
  for (const auto& r : drawing.GetLayers()) UsedNames::Note(used.ltypes, r->m_szLType);
  for (const std::string& name : used.ltypes) {
    if (drawing.GetLType(name.c_str()) != nullptr) continue;
    ACAD_LTYPE lt;
    lt.SetName(name.c_str());
    ltypes.push_back(lt);
  }
  PutTableStart(fp, "LTYPE", kHTabLType, static_cast<long>(ltypes.size()));
  for (const ACAD_LTYPE& lt : ltypes) {
    PutRecordStart(fp, "LTYPE", w.NewHandle(), kHTabLType, "AcDbLinetypeTableRecord");
    PutString(fp, 2, lt.m_szName);
    PutInt(fp, 70, lt.m_nFlag);
    PutString(fp, 3, lt.m_szDescription);
    PutInt(fp, 72, 65);
    // Clamps the count to what the array can hold, so that group 73 and the number of elements
    // written agree: -1 gives 0, and a count above the maximum gives the maximum.
    const int n = std::max(0, std::min(lt.m_nElementCount, kAcadLTypeMaxElements));
    PutInt(fp, 73, n);
    PutFloat(fp, 40, lt.m_fPatternLength);
    for (int i = 0; i < n; ++i) {
      PutFloat(fp, 49, lt.m_fElement[i]);
      PutInt(fp, 74, 0);
    }
  }
  PutString(fp, 0, "ENDTAB");
}

// Layers: the drawing's, then any the entities name that it has no record for (and layer 0).
void PutLayerTable(FILE* fp, DXF& drawing, Writer& w, UsedNames& used) {
  std::vector<ACAD_LAYER> layers;
  for (const auto& r : drawing.GetLayers()) layers.push_back(*r);
  // Layer 0 is what PutBlock writes for every block's begin and end, and what PutEntityHeader
  // falls back to, so it needs a record even in an empty drawing.
  UsedNames::Note(used.layers, "0");
  for (const std::string& name : used.layers) {
    if (drawing.GetLayer(name.c_str()) != nullptr) continue;
    ACAD_LAYER layer;
    layer.SetName(name.c_str());
    layers.push_back(layer);
  }
  PutTableStart(fp, "LAYER", kHTabLayer, static_cast<long>(layers.size()));
  for (const ACAD_LAYER& layer : layers) {
    PutRecordStart(fp, "LAYER", w.NewHandle(), kHTabLayer, "AcDbLayerTableRecord");
    PutString(fp, 2, layer.m_szName);
    PutInt(fp, 70, layer.m_nFlag);
    // A negative colour is how the format says that a layer is off, so -3 is kept as it is. Zero
    // and values beyond 255 either way are no layer colours and become 7: 300 gives 7.
    PutInt(fp, 62, (layer.m_nColor == 0 || layer.m_nColor < -255 || layer.m_nColor > 255) ? 7 : layer.m_nColor);
    PutString(fp, 6, layer.m_szLType[0] != '\0' ? layer.m_szLType : "CONTINUOUS");
    PutInt(fp, 370, layer.m_nLineWeight);
  }
  PutString(fp, 0, "ENDTAB");
}

// Text styles written, with their handles, which the dimension styles refer to.
struct WrittenStyles {
  // The two lists run in parallel: handles[i] is the handle of styles[i].
  std::vector<ACAD_STYLE> styles;
  std::vector<unsigned> handles;
};

// Text styles: the drawing's, then any the entities or dimension styles name that it has no record for
// (and STANDARD).
void PutStyleTable(FILE* fp, DXF& drawing, Writer& w, UsedNames& used, WrittenStyles& written) {
  std::vector<ACAD_STYLE>& styles = written.styles;
  std::vector<unsigned>& styleHandles = written.handles;
  for (const auto& r : drawing.GetStyles()) styles.push_back(*r);
  UsedNames::Note(used.styles, "STANDARD");
  // Must happen before the table's count is written. PutDimStyleTable later looks these text
  // styles up by name and needs their handles.
  for (const auto& r : drawing.GetDimStyles()) UsedNames::Note(used.styles, r->m_szDimTxSty);
  for (const std::string& name : used.styles) {
    if (drawing.GetStyle(name.c_str()) != nullptr) continue;
    ACAD_STYLE style;
    style.SetName(name.c_str());
    styles.push_back(style);
  }
  PutTableStart(fp, "STYLE", kHTabStyle, static_cast<long>(styles.size()));
  for (const ACAD_STYLE& style : styles) {
    // The handle is stored as it is drawn, one per style and in the same order, which keeps both
    // lists in step.
    styleHandles.push_back(w.NewHandle());
    PutRecordStart(fp, "STYLE", styleHandles.back(), kHTabStyle, "AcDbTextStyleTableRecord");
    PutString(fp, 2, style.m_szName);
    PutInt(fp, 70, style.m_nFlag);
    PutFloat(fp, 40, style.m_fHeight);
    PutFloat(fp, 41, style.m_fWidthFactor);
    PutFloat(fp, 50, style.m_fOblique);
    PutInt(fp, 71, style.m_nGenFlags);
    PutFloat(fp, 42, style.m_fLastHeight);
    PutString(fp, 3, style.m_szFont);
    PutString(fp, 4, style.m_szBigFont);
  }
  PutString(fp, 0, "ENDTAB");
}

// The view and user coordinate system tables, both empty.
void PutViewAndUcsTables(FILE* fp) {
  // Empty tables are still written out, so that the section has its full set.
  PutTableStart(fp, "VIEW", kHTabView, 0);
  PutString(fp, 0, "ENDTAB");
  PutTableStart(fp, "UCS", kHTabUcs, 0);
  PutString(fp, 0, "ENDTAB");
}

// The registered applications: ACAD only.
void PutAppIdTable(FILE* fp, Writer& w) {
  PutTableStart(fp, "APPID", kHTabAppId, 1);
  PutRecordStart(fp, "APPID", w.NewHandle(), kHTabAppId, "AcDbRegAppTableRecord");
  PutString(fp, 2, "ACAD");
  PutInt(fp, 70, 0);
  PutString(fp, 0, "ENDTAB");
}

// Dimension styles: the drawing's, then any the dimensions name that it has no record for (and STANDARD),
// each pointing at its text style's record.
void PutDimStyleTable(FILE* fp, DXF& drawing, Writer& w, UsedNames& used, const WrittenStyles& written) {
  // Relies on PutStyleTable having filled both lists; run earlier, no dimension style would find
  // its text style.
  const std::vector<ACAD_STYLE>& styles = written.styles;
  const std::vector<unsigned>& styleHandles = written.handles;
  std::vector<ACAD_DIMSTYLE> dimStyles;
  for (const auto& r : drawing.GetDimStyles()) dimStyles.push_back(*r);
  UsedNames::Note(used.dimStyles, "STANDARD");
  for (const std::string& name : used.dimStyles) {
    if (drawing.GetDimStyle(name.c_str()) != nullptr) continue;
    ACAD_DIMSTYLE ds;
    ds.SetName(name.c_str());
    dimStyles.push_back(ds);
  }
  PutTableStart(fp, "DIMSTYLE", kHTabDimStyle, static_cast<long>(dimStyles.size()));
  // This table alone carries a second subclass marker between its count and its first record.
  PutString(fp, 100, "AcDbDimStyleTable");
  for (const ACAD_DIMSTYLE& d : dimStyles) {
    // Dimension styles give their handle in group 105, since group 5 had another use in this
    // record.
    PutRecordStart(fp, "DIMSTYLE", w.NewHandle(), kHTabDimStyle, "AcDbDimStyleTableRecord", 105);
    PutString(fp, 2, d.m_szName);
    PutInt(fp, 70, d.m_nFlag);
    PutString(fp, 3, d.m_szDimPost);
    PutString(fp, 4, d.m_szDimAPost);
    PutFloat(fp, 40, d.m_fDimScale);
    PutFloat(fp, 41, d.m_fDimAsz);
    PutFloat(fp, 42, d.m_fDimExo);
    PutFloat(fp, 43, d.m_fDimDli);
    PutFloat(fp, 44, d.m_fDimExe);
    PutFloat(fp, 45, d.m_fDimRnd);
    PutFloat(fp, 46, d.m_fDimDle);
    PutFloat(fp, 47, d.m_fDimTp);
    PutFloat(fp, 48, d.m_fDimTm);
    PutFloat(fp, 140, d.m_fDimTxt);
    PutFloat(fp, 141, d.m_fDimCen);
    PutFloat(fp, 142, d.m_fDimTsz);
    PutFloat(fp, 143, d.m_fDimAltF);
    PutFloat(fp, 144, d.m_fDimLFac);
    PutFloat(fp, 145, d.m_fDimTvp);
    PutFloat(fp, 146, d.m_fDimTFac);
    PutFloat(fp, 147, d.m_fDimGap);
    PutInt(fp, 71, d.m_nDimTol);
    PutInt(fp, 72, d.m_nDimLim);
    PutInt(fp, 73, d.m_nDimTih);
    PutInt(fp, 74, d.m_nDimToh);
    PutInt(fp, 75, d.m_nDimSe1);
    PutInt(fp, 76, d.m_nDimSe2);
    PutInt(fp, 77, d.m_nDimTad);
    PutInt(fp, 78, d.m_nDimZin);
    PutInt(fp, 170, d.m_nDimAlt);
    PutInt(fp, 171, d.m_nDimAltD);
    PutInt(fp, 172, d.m_nDimTofl);
    PutInt(fp, 173, d.m_nDimSah);
    PutInt(fp, 174, d.m_nDimTix);
    PutInt(fp, 175, d.m_nDimSoxd);
    PutInt(fp, 176, d.m_nDimClrd);
    PutInt(fp, 177, d.m_nDimClre);
    PutInt(fp, 178, d.m_nDimClrt);
    PutInt(fp, 179, d.m_nDimADec);
    PutInt(fp, 270, d.m_nDimUnit);
    PutInt(fp, 271, d.m_nDimDec);
    PutInt(fp, 272, d.m_nDimTDec);
    PutInt(fp, 273, d.m_nDimAltU);
    PutInt(fp, 274, d.m_nDimAltTD);
    PutInt(fp, 275, d.m_nDimAUnit);
    PutInt(fp, 280, d.m_nDimJust);
    PutInt(fp, 281, d.m_nDimSd1);
    PutInt(fp, 282, d.m_nDimSd2);
    PutInt(fp, 283, d.m_nDimTolJ);
    PutInt(fp, 284, d.m_nDimTzin);
    PutInt(fp, 285, d.m_nDimAltZ);
    PutInt(fp, 286, d.m_nDimAltTZ);
    PutInt(fp, 287, d.m_nDimFit);
    PutInt(fp, 288, d.m_nDimUpt);
    // Turns the text style's name into the handle that the format wants here. The first match
    // wins, and group 340 is left out when no written style has that name.
    for (size_t i = 0; i < styles.size(); ++i) {
      if (AcadNameEqual(styles[i].m_szName, d.m_szDimTxSty)) {
        PutHandle(fp, 340, styleHandles[i]);
        break;
      }
    }
  }
  PutString(fp, 0, "ENDTAB");
}

// The blocks written, with their block records' handles. The empty blocks made for names without a
// definition are held here, so `blocks` may point at them.
struct WrittenBlocks {
  // recordHandles[i] belongs to blocks[i], and PutBlocksSection pairs them by index.
  std::vector<const ACAD_BLOCK*> blocks;
  // Entries of `blocks` point into this vector, so it must not grow or be replaced once they are
  // taken.
  std::vector<ACAD_BLOCK> missing;
  std::vector<unsigned> recordHandles;
};

// Block records: model space, paper space, the drawing's blocks, then an empty block for every name an
// insert or dimension uses without a definition, so that every reference resolves.
void PutBlockRecordTable(FILE* fp, DXF& drawing, Writer& w, const UsedNames& used, WrittenBlocks& written) {
  std::vector<const ACAD_BLOCK*>& blocks = written.blocks;
  std::vector<ACAD_BLOCK>& missing = written.missing;
  std::vector<unsigned>& recordHandles = written.recordHandles;
  for (int b = 0; b < drawing.GetBlockCount(); ++b) blocks.push_back(drawing.GetBlockAt(b));
  for (const std::string& name : used.blocks) {
    if (drawing.GetBlock(name.c_str()) != nullptr) continue;
    missing.emplace_back();
    missing.back().SetName(name.c_str());
    // Generated names such as *U1 begin with a star, and such blocks carry the anonymous flag to
    // match.
    if (name[0] == '*') missing.back().m_nFlag = ACAD_BLOCK::kAnonymous;
  }
  // The addresses are taken in a second loop because growing the vector above may move its
  // elements.
  for (const ACAD_BLOCK& b : missing) blocks.push_back(&b);
  // Model and paper space are written by hand and are not in the list, hence the 2: three blocks
  // give a count of 5.
  PutTableStart(fp, "BLOCK_RECORD", kHTabBlockRecord, static_cast<long>(blocks.size() + 2));
  PutRecordStart(fp, "BLOCK_RECORD", kHModelRecord, kHTabBlockRecord, "AcDbBlockTableRecord");
  PutString(fp, 2, "*Model_Space");
  PutHandle(fp, 340, kHModelLayout);
  PutRecordStart(fp, "BLOCK_RECORD", kHPaperRecord, kHTabBlockRecord, "AcDbBlockTableRecord");
  PutString(fp, 2, "*Paper_Space");
  PutHandle(fp, 340, kHPaperLayout);
  for (const ACAD_BLOCK* b : blocks) {
    recordHandles.push_back(w.NewHandle());
    PutRecordStart(fp, "BLOCK_RECORD", recordHandles.back(), kHTabBlockRecord, "AcDbBlockTableRecord");
    PutString(fp, 2, b->m_szName);
    // Ordinary blocks have no layout, which the null handle says; only the two spaces point at
    // one.
    PutHandle(fp, 340, 0);
  }
  PutString(fp, 0, "ENDTAB");
}

// One block: its BLOCK entity, its entities owned by its record, and its ENDBLK.
void PutBlock(FILE* fp, Writer& w, const char* name, unsigned record, int flags, float bx, float by, float bz,
              bool paper, const std::vector<ACAD_ENTITY*>* entities) {
  PutString(fp, 0, "BLOCK");
  // BLOCK and ENDBLK are objects of their own, each with a fresh handle, and both name the block
  // record as owner.
  PutHandle(fp, 5, w.NewHandle());
  PutHandle(fp, 330, record);
  PutString(fp, 100, "AcDbEntity");
  if (paper) PutInt(fp, 67, 1);
  PutString(fp, 8, "0");
  PutString(fp, 100, "AcDbBlockBegin");
  PutString(fp, 2, name);
  PutInt(fp, 70, flags);
  PutPoint(fp, 10, bx, by, bz);
  PutString(fp, 3, name);
  PutString(fp, 1, "");
  // The two spaces pass null: what they hold is written in the ENTITIES section, and writing it
  // here as well would double it.
  if (entities != nullptr) {
    // PutEntityHeader reads the owner from the writer, so it must be set before the first entity.
    // Once is enough, because a polyline puts it back after its vertices.
    w.SetOwner(record);
    for (ACAD_ENTITY* e : *entities) e->Write2000(fp);
  }
  PutString(fp, 0, "ENDBLK");
  PutHandle(fp, 5, w.NewHandle());
  PutHandle(fp, 330, record);
  PutString(fp, 100, "AcDbEntity");
  if (paper) PutInt(fp, 67, 1);
  PutString(fp, 8, "0");
  PutString(fp, 100, "AcDbBlockEnd");
}

// The BLOCKS section: model space, paper space, then every block of the record table in its order.
void PutBlocksSection(FILE* fp, Writer& w, const WrittenBlocks& written) {
  PutString(fp, 0, "SECTION");
  PutString(fp, 2, "BLOCKS");
  PutBlock(fp, w, "*Model_Space", kHModelRecord, 0, 0.0f, 0.0f, 0.0f, false, nullptr);
  PutBlock(fp, w, "*Paper_Space", kHPaperRecord, 0, 0.0f, 0.0f, 0.0f, true, nullptr);
  for (size_t i = 0; i < written.blocks.size(); ++i) {
    const ACAD_BLOCK* b = written.blocks[i];
    PutBlock(fp, w, b->m_szName, written.recordHandles[i], b->m_nFlag, b->m_fBaseX, b->m_fBaseY, b->m_fBaseZ,
             false, &b->GetEntities());
  }
  PutString(fp, 0, "ENDSEC");
}

// The ENTITIES section, each entity owned by the model or the paper space record.
void PutEntitiesSection(FILE* fp, DXF& drawing, Writer& w) {
  PutString(fp, 0, "SECTION");
  PutString(fp, 2, "ENTITIES");
  for (ACAD_ENTITY* e : drawing.GetEntities()) {
    // Set anew for each entity, as model and paper space entities may be mixed in the list; the
    // same flag makes PutEntityHeader write group 67.
    w.SetOwner(e->m_nPaperSpace != 0 ? kHPaperRecord : kHModelRecord);
    e->Write2000(fp);
  }
  PutString(fp, 0, "ENDSEC");
}

// The OBJECTS section: the root dictionary with the group and layout dictionaries and the two layouts.
void PutObjectsSection(FILE* fp) {
  PutString(fp, 0, "SECTION");
  PutString(fp, 2, "OBJECTS");
  // The root dictionary comes first, where readers look for it; the others are reached from it by
  // handle.
  PutString(fp, 0, "DICTIONARY");
  PutHandle(fp, 5, kHRootDict);
  PutHandle(fp, 330, 0);
  PutString(fp, 100, "AcDbDictionary");
  PutInt(fp, 281, 1);
  PutString(fp, 3, "ACAD_GROUP");
  PutHandle(fp, 350, kHGroupDict);
  PutString(fp, 3, "ACAD_LAYOUT");
  PutHandle(fp, 350, kHLayoutDict);
  PutString(fp, 0, "DICTIONARY");
  PutHandle(fp, 5, kHGroupDict);
  PutHandle(fp, 330, kHRootDict);
  PutString(fp, 100, "AcDbDictionary");
  PutInt(fp, 281, 1);
  PutString(fp, 0, "DICTIONARY");
  PutHandle(fp, 5, kHLayoutDict);
  PutHandle(fp, 330, kHRootDict);
  PutString(fp, 100, "AcDbDictionary");
  PutInt(fp, 281, 1);
  // The entry names and handles here must be those given to PutLayout below, or a reader would not
  // find the layouts.
  PutString(fp, 3, "Model");
  PutHandle(fp, 350, kHModelLayout);
  PutString(fp, 3, "Layout1");
  PutHandle(fp, 350, kHPaperLayout);
  PutLayout(fp, kHModelLayout, "Model", kHModelRecord, 0);
  PutLayout(fp, kHPaperLayout, "Layout1", kHPaperRecord, 1);
  PutString(fp, 0, "ENDSEC");
}

// Writes the sections from TABLES to OBJECTS into `fp`. \return false on a write failure.
bool WriteBody(DXF& drawing, Writer& w, FILE* fp) {
  // Comes before any output: the tables need the complete lists of names, and the entities need
  // their generated block names.
  UsedNames used = NameBlocksAndCollectNames(drawing, w);

  PutString(fp, 0, "SECTION");
  PutString(fp, 2, "TABLES");
  PutViewportTable(fp, w);
  PutLineTypeTable(fp, drawing, w, used);
  PutLayerTable(fp, drawing, w, used);
  WrittenStyles styles;
  // The order of the tables matters: this call hands the style handles to the dimension styles, as
  // the block record table further down hands its records to the blocks section.
  PutStyleTable(fp, drawing, w, used, styles);
  PutViewAndUcsTables(fp);
  PutAppIdTable(fp, w);
  PutDimStyleTable(fp, drawing, w, used, styles);
  WrittenBlocks blocks;
  PutBlockRecordTable(fp, drawing, w, used, blocks);
  PutString(fp, 0, "ENDSEC");

  PutBlocksSection(fp, w, blocks);
  PutEntitiesSection(fp, drawing, w);
  PutObjectsSection(fp);
  PutString(fp, 0, "EOF");
  // The error flag stays set once a write has failed, so this one test covers all the writes
  // above. What is still buffered shows itself when the caller closes the stream.
  return std::ferror(fp) == 0;
}

// Writes the header and an empty CLASSES section. `handSeed` must lie above every handle in the
// body, as a reader numbers new objects from it.
void PutHeader(FILE* fp, const Extent& ext, unsigned handSeed) {
  PutString(fp, 0, "SECTION");
  PutString(fp, 2, "HEADER");
  PutString(fp, 9, "$ACADVER");
  PutString(fp, 1, "AC1015");
  PutString(fp, 9, "$DWGCODEPAGE");
  // Declares the code page of the bytes that PutString passes through; the two have to change
  // together.
  PutString(fp, 3, "ANSI_936");
  PutString(fp, 9, "$INSBASE");
  PutPoint(fp, 10, 0.0, 0.0, 0.0);
  // Still inside out means that no point was added, and the 1e20 and -1e20 pair then tells readers
  // that there are no extents.
  const bool empty = ext.minX > ext.maxX;
  PutString(fp, 9, "$EXTMIN");
  PutPoint(fp, 10, empty ? 1e20 : ext.minX, empty ? 1e20 : ext.minY, empty ? 1e20 : ext.minZ);
  PutString(fp, 9, "$EXTMAX");
  PutPoint(fp, 10, empty ? -1e20 : ext.maxX, empty ? -1e20 : ext.maxY, empty ? -1e20 : ext.maxZ);
  PutString(fp, 9, "$HANDSEED");
  PutHandle(fp, 5, handSeed);
  PutString(fp, 0, "ENDSEC");
  PutString(fp, 0, "SECTION");
  PutString(fp, 2, "CLASSES");
  PutString(fp, 0, "ENDSEC");
}

}  // namespace

// Returns 1 when the file is in place and 0 on a failure at any stage. The file is put together in
// the reverse order of its making: the body is written to memory, then the header is written to
// the file and the body copied after it.
int DXF::Write_MemDxf_To_File(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  // The body goes to memory first: the header needs the next free handle, known only at the end.
  char* body = nullptr;
  size_t bodySize = 0;
  FILE* mem = open_memstream(&body, &bodySize);
  if (mem == nullptr) return 0;
  Writer w(mem);
  Writer* previous = Writer::Current();
  // The writer is a local, so the pointer must not outlive this call. Putting the previous one
  // back, and not null, lets a save started within another one return to it.
  Writer::SetCurrent(&w);
  const bool bodyOk = WriteBody(*this, w, mem);
  Writer::SetCurrent(previous);
  // Closing comes before the buffer is used, because open_memstream settles the address and size
  // only on a flush or close. From then on the buffer is this function's to free, on every way
  // out.
  const bool closed = std::fclose(mem) == 0;
  if (!bodyOk || !closed) {
    std::free(body);
    return 0;
  }
  // Counts the drawing's own entities, in model and paper space alike; what lies inside blocks is
  // not followed.
  Extent ext;
  for (ACAD_ENTITY* e : m_aEntity) AddToExtent(ext, e);

  // The file is written beside its place and then renamed over it, so a failed write keeps an earlier
  // file of that name; the failure is recorded for the caller's message (platform/core/safe_file.h).
  platform::SafeFileWriter out;
  if (!out.Open(path)) {
    std::free(body);
    return 0;
  }
  FILE* fp = out.Stream();
  // The body is finished and the header draws no handles itself, so the next handle is final here.
  PutHeader(fp, ext, w.NextHandle());
  const bool ok = std::fwrite(body, 1, bodySize, fp) == bodySize;
  std::free(body);
  if (!ok) {
    out.GiveUp();
    return 0;
  }
  // Success is reported only after the new file has taken its place.
  return out.Commit() ? 1 : 0;
}
