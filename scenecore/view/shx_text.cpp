// Texts of the DXF painter: the shape-font interpreter that turns a text into strokes of the toolkit's
// shape font (text mode 0), and the outline-font and bitmap texts (modes 1 and 2).
//
// A glyph is its zero-terminated name followed by shape bytes up to a 0: 1 pen down, 2 pen up, 3 and 4
// divide and multiply the scale by the next byte, 5 and 6 save and restore the pen position, 8 one
// displacement given by two signed bytes, 9 displacements up to the pair (0, 0), 14 skips the next command;
// every other byte is a vector byte (length and one of sixteen directions, CShx::GetXY). The interpreter
// never reads past the font's glyph bytes.

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "platform/core/cstring.h"
#include "scenecore/view/dxf_painter_gl.h"
#include "scenecore/view/dxf_painter_option.h"
#include "scenecore/view/gl_font.h"
#include "scenecore/view/gl_text.h"
#include "widgetry/dxf_model.h"
#include "widgetry/shape_font.h"

namespace {

// Rotations are stored in degrees while std::cos and std::sin take radians; MakePen applies this
// factor.
constexpr float kDegToRad = 0.017453292f;
/// Shape-font strokes fill this part of the text height.
constexpr float kShapeTextHeight = 0.8f;
/// First byte of a GB2312 character.
constexpr unsigned char kGbLead = 0xA1;

enum ShapeCode : unsigned char {
  kEnd = 0, kPenDown = 1, kPenUp = 2, kDivide = 3, kMultiply = 4, kPush = 5, kPop = 6, kOneMove = 8,
  kMoves = 9, kSkipNext = 14
};

/// Bytes a skipped command takes.
size_t SkippedLength(unsigned char code) {
  // The length counts the command byte itself: a scale command is the code plus its factor, and a
  // single displacement is the code plus two signed bytes.
  switch (code) {
    case kDivide:
    case kMultiply:
      return 2;
    case kOneMove:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

// Runs one glyph's program and appends its strokes to `ary`. The pen is passed by reference and
// keeps its final position, which is where the next glyph of the text starts. An offset outside
// the font data, negative ones included, returns 0 and leaves the pen alone, so callers can pass
// on a failed lookup unchecked.
int CDxfPainterGL::DrawShxTextOne(const CShx& font, int32_t offset, ShxPen& pen, const float* rgb,
                                  CArray<GLVertexC3V3>& ary) {
  const size_t size = font.m_aData.size();
  if (offset < 0 || static_cast<size_t>(offset) >= size) return 0;
  const BYTE* data = font.m_aData.data();
  size_t p = static_cast<size_t>(offset);
  while (p < size && data[p] != 0) ++p;  // the glyph's name
  // Steps over the name's zero. When the name ran to the end of the data, p is now past it and the
  // command loop doesn't start.
  ++p;
  // Pen state and scale are local, so each glyph starts with the pen up and a scale of 1, whatever
  // the previous glyph left behind.
  bool down = false;
  float k = 1.0f;
  float savedX = pen.x, savedY = pen.y;
  // Scales the displacement, turns it counterclockwise by the text's angle and moves the pen
  // there. With sx = 2, k = 1 and a rotation of 90 degrees, the displacement (3, 0) moves the pen
  // 6 up and 0 sideways.
  auto move = [&](float dx, float dy) {
    dx *= k, dy *= k;
    const float nx = pen.x + dx * pen.sx * pen.cosA - dy * pen.sy * pen.sinA;
    const float ny = pen.y + dx * pen.sx * pen.sinA + dy * pen.sy * pen.cosA;
    if (down) {
      // Each stroke adds its own two end points, even when it continues the last one, because
      // StrokeTextNow draws the array as GL_LINES, which takes vertices in independent pairs.
      ary.Add({rgb[0], rgb[1], rgb[2], pen.x, pen.y, pen.z});
      ary.Add({rgb[0], rgb[1], rgb[2], nx, ny, pen.z});
    }
    pen.x = nx, pen.y = ny;
  };
  // Displacement bytes are two's complement: 0xFE is -2, not 254.
  auto signedAt = [data](size_t q) { return static_cast<float>(static_cast<signed char>(data[q])); };
  while (p < size) {
    const unsigned char c = data[p++];
    if (c == kEnd) break;
    switch (c) {
      case kPenDown:
        down = true;
        break;
      case kPenUp:
        down = false;
        break;
      case kDivide:
      case kMultiply:
        if (p < size) {
          // Factors accumulate over the glyph: a divide by 2 followed by a multiply by 2 brings k
          // back to 1. The factor byte is consumed even when it is 0, so that it isn't read as a
          // command.
          const unsigned char f = data[p++];
          if (f != 0) k = c == kDivide ? k / f : k * f;  // a factor of 0 would lose the pen for good
        }
        break;
      case kPush:
        // There is one saved position, not a stack: a second save overwrites the first, and a
        // restore without a save returns to the glyph's start.
        savedX = pen.x, savedY = pen.y;
        break;
      case kPop:
        // Restoring jumps without a stroke, even with the pen down, and leaves the scale and the
        // up or down state as they are.
        pen.x = savedX, pen.y = savedY;
        break;
      case kOneMove:
        // A pair cut off by the end of the data draws nothing; p still advances past the end,
        // which stops the loop.
        if (p + 1 < size) move(signedAt(p), signedAt(p + 1));
        p += 2;
        break;
      case kMoves:
        while (p + 1 < size) {
          const float dx = signedAt(p), dy = signedAt(p + 1);
          p += 2;
          if (dx == 0.0f && dy == 0.0f) break;
          move(dx, dy);
        }
        break;
      case kSkipNext:
        // p stands on the command to skip, so its length is looked up from its code and none of
        // its bytes are executed.
        if (p < size) p += SkippedLength(data[p]);
        break;
      default: {
        float dx = 0.0f, dy = 0.0f;
        CShx::GetXY(c, dx, dy);
        move(dx, dy);
        break;
      }
    }
  }
  return 1;
}

namespace {

// `unit` is the font's own height, so a glyph of that height comes out `h` high. With h = 8, unit
// = 16 and wf = 0.5, sy is 0.5 and sx is 0.25: the width factor narrows the glyph without changing
// its height.
CDxfPainterGL::ShxPen MakePen(float x, float y, float z, float h, float unit, float rotation, float wf) {
  CDxfPainterGL::ShxPen pen;
  const float theta = rotation * kDegToRad;
  pen.x = x, pen.y = y, pen.z = z;
  pen.sy = h / unit;
  pen.sx = pen.sy * wf;
  pen.cosA = std::cos(theta);
  pen.sinA = std::sin(theta);
  return pen;
}

}  // namespace

int CDxfPainterGL::DrawShxText(const CShx& font, float x, float y, float z, const char* text, float h,
                               float rotation, float wf, const float* rgb, CArray<GLVertexC3V3>& ary) {
  if (!font.HasTable() || text == nullptr) return 0;
  ShxPen pen = MakePen(x, y, z, h, static_cast<float>(font.m_nHeight), rotation, wf);
  // The bytes are read as unsigned, since a plain char may be negative from 0x80 up and would then
  // give FindGlyph a wrong code.
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s != 0; ++s) {
    DrawShxTextOne(font, font.FindGlyph(*s), pen, rgb, ary);
  }
  return 1;
}

int CDxfPainterGL::DrawShxTextHZ(const CShx& font, float x, float y, float z, const char* text, float h,
                                 float rotation, float wf, const float* rgb, CArray<GLVertexC3V3>& ary) {
  if (!font.HasTable() || !font.HasBigFont() || text == nullptr) return 0;
  const ShxPen single = MakePen(x, y, z, h, static_cast<float>(font.m_nHeight), rotation, wf);
  const ShxPen big = MakePen(x, y, z, h, static_cast<float>(font.m_nBigHeight), rotation, wf);
  ShxPen pen = single;
  // Copies only the two scales into the running pen. Its position carries on from glyph to glyph,
  // so small and big characters follow each other on one line although the fonts have different
  // unit heights.
  auto draw = [&](int32_t glyph, const ShxPen& scale) {
    pen.sx = scale.sx, pen.sy = scale.sy;
    DrawShxTextOne(font, glyph, pen, rgb, ary);
  };
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  while (*s != 0) {
    const unsigned char b = s[0];
    if (b < kGbLead) {
      draw(font.FindGlyph(b), single);
      ++s;
      continue;
    }
    const unsigned char next = s[1];
    // Without this check the step of two bytes below would jump over the terminator and read past
    // the text.
    if (next == 0) {  // a lone lead byte ends the text
      draw(font.FindGlyph(b), single);
      break;
    }
    if (next < kGbLead) {
      draw(font.m_nDefault, single);
    } else {
      const int32_t glyph = font.GetBigIndex(b, next);
      if (glyph >= 0) {
        draw(glyph, big);
      } else {
        // A two-byte character the big font lacks is shown as two default glyphs, one for each of
        // its bytes.
        draw(font.m_nDefault, single);
        draw(font.m_nDefault, single);
      }
    }
    s += 2;
  }
  return 1;
}

// Appends the text's strokes to `ary` without any GL calls, so the caller decides when they are
// drawn. The entity must be an ACAD_TEXT, as the cast isn't checked. A text whose style can't be
// found returns 0 and adds nothing.
int CDxfPainterGL::FormTextAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary) {
  const auto* t = static_cast<ACAD_TEXT*>(e);
  const ACAD_STYLE* style = t->m_pDxf != nullptr ? t->m_pDxf->GetStyle(t->m_szStyle) : nullptr;
  if (style == nullptr) return 0;
  const float h = t->m_fHeight * G_RatioText * kShapeTextHeight;
  float rgb[3];
  GetEntityColor(e, rgb);
  CString bigFont(style->m_szBigFont);
  bigFont.MakeLower();
  if (!bigFont.IsEmpty()) {
    return DrawShxTextHZ(G_ShapeFont, t->m_fX, t->m_fY, t->m_fZ, t->m_szText, h, t->m_fRotation,
                         t->m_fWidthFactor, rgb, ary);
  }
  return DrawShxText(G_ShapeFont, t->m_fX, t->m_fY, t->m_fZ, t->m_szText, h, t->m_fRotation, t->m_fWidthFactor,
                     rgb, ary);
}

// Draws the strokes at once in immediate mode. The result is FormTextAry's and can be 1 with no
// strokes, for example for an empty text.
int CDxfPainterGL::StrokeTextNow(ACAD_ENTITY* e) {
  CArray<GLVertexC3V3> strokes;
  const int result = FormTextAry(e, strokes);
  if (strokes.GetSize() == 0) return result;
  glBegin(GL_LINES);
  for (int i = 0; i < strokes.GetSize(); ++i) {
    const GLVertexC3V3& v = strokes[i];
    glColor3f(v.r, v.g, v.b);
    glVertex3f(v.x, v.y, v.z);
  }
  glEnd();
  return result;
}

int CDxfPainterGL::DrawTextA(GLenum mode, ACAD_ENTITY* e) {
  const int textMode = G_cPainterGLOption.m_nTextMode;
  // Shape-font texts are drawn from the strokes of FormTextAry, so here they count as done, as
  // does every pass other than rendering, such as selection.
  if (mode != GL_RENDER || textMode == CDxfPainterGLOption::kTextShapeFont) return 1;
  const auto* t = static_cast<ACAD_TEXT*>(e);
  // Saves the enable, lighting and current colour state that the text drawing may change. Every
  // return below must pop it, or the attribute stack fills up.
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
  const ACAD_STYLE* style = t->m_pDxf != nullptr ? t->m_pDxf->GetStyle(t->m_szStyle) : nullptr;
  if (style == nullptr) {
    glPopAttrib();
    return 0;
  }
  const float h = t->m_fHeight * G_RatioText;
  float rgb[3];
  GetEntityColor(e, rgb);
  glColor3fv(rgb);
  glPushMatrix();
  if (textMode == CDxfPainterGLOption::kTextBitmap) {
    // GL applies these to the vertices in reverse order: the text is scaled at its origin, then
    // turned, then moved to its place. Scaling last in the code keeps the width factor along the
    // text's own direction.
    glTranslatef(t->m_fX, t->m_fY, t->m_fZ);
    glRotatef(t->m_fRotation, 0.0f, 0.0f, 1.0f);
    glScalef(h * t->m_fWidthFactor, h, 1.0f);
    DrawTextDCToBMP(0, 0, t->m_szText, nullptr, 1);
  } else if (textMode == CDxfPainterGLOption::kTextOutlineFont) {
    // Position, size and angle go in as arguments here, so the matrix is left as it was.
    G_cGLFont.DrawTextA(t->m_fX, t->m_fY, t->m_fZ, t->m_szText, h, t->m_fRotation, t->m_fWidthFactor, 0.0f, 0.0f,
                        -1, -1);
  }
  glPopMatrix();
  glPopAttrib();
  return 1;
}
