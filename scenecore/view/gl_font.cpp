#include "scenecore/view/gl_font.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/ui/dc.h"
#include "scenecore/view/gl_text.h"

CKvGLFont G_cGLFont;

/// The lists and the font one or more copies of a font object refer to.
struct CKvGLFont::Resources {
  GLuint listBase = 0;
  HFONT font = nullptr;
  ~Resources() {
    if (listBase != 0) glDeleteLists(listBase, 256);
    if (font != nullptr) ::DeleteObject(font);
  }
};

namespace {

constexpr int kListCount = 256;
constexpr int kConvertedCodes = 255;

/// Unicode of the bytes 0x80 to 0x9F in code page 1252 (0 where the page has no character).
constexpr unsigned kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsChineseCharset(BYTE charSet) { return charSet == GB2312_CHARSET || charSet == CHINESEBIG5_CHARSET; }

/// The character a single byte stands for in the font's code page; 0 for none (control codes, bytes the
/// page leaves out, lead bytes of a double-byte page).
unsigned CharOfByte(unsigned char b, BYTE charSet) {
  if (b < 0x20) return 0;
  if (b < 0x80) return b;
  if (IsChineseCharset(charSet)) return b == 0x80 && charSet == GB2312_CHARSET ? 0x20AC : 0;
  if (b < 0xA0) return kCp1252High[b - 0x80];
  return b;
}

/// The first character of UTF-8 text, 0 when there is none.
unsigned FirstCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  int extra = 0;
  unsigned cp = 0;
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
  else return 0;
  if (s.size() < static_cast<size_t>(extra) + 1) return 0;
  for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[static_cast<size_t>(i)]) & 0x3F);
  return cp;
}

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

/// The face of the font file that draws the font: the family GDI text maps the face name to, with the
/// font's weight and slant, found by fontconfig. Null when no file can be opened.
FT_Face OpenFace(const LOGFONT& lf) {
  FT_Library lib = Library();
  if (lib == nullptr || !FcInit()) return nullptr;
  const CString family = platform::ui::ResolveFontFace(lf.lfFaceName, lf.lfCharSet, lf.lfPitchAndFamily);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(static_cast<const char*>(family)));
  const int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : static_cast<int>(lf.lfWeight);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  FT_Face face = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &face) != 0) face = nullptr;
  }
  FcPatternDestroy(match);
  if (face != nullptr && !FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    face = nullptr;
  }
  if (face != nullptr) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  return face;
}

/// A glyph outline as closed polylines in em units.
using Contour = std::vector<std::array<double, 3>>;

struct OutlineWalk {
  std::vector<Contour> contours;
  double scale = 1.0;  // 1 / em
  FT_Vector last{};

  void Add(double x, double y) { contours.back().push_back({x * scale, y * scale, 0.0}); }

  static int MoveTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    w->contours.emplace_back();
    w->Add(to->x, to->y);
    w->last = *to;
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    w->Add(to->x, to->y);
    w->last = *to;
    return 0;
  }
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      const double t = static_cast<double>(i) / kSteps, u = 1.0 - t;
      w->Add(u * u * w->last.x + 2 * u * t * control->x + t * t * to->x,
             u * u * w->last.y + 2 * u * t * control->y + t * t * to->y);
    }
    w->last = *to;
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
      const double t = static_cast<double>(i) / kSteps, u = 1.0 - t;
      w->Add(u * u * u * w->last.x + 3 * u * u * t * c1->x + 3 * u * t * t * c2->x + t * t * t * to->x,
             u * u * u * w->last.y + 3 * u * u * t * c1->y + 3 * u * t * t * c2->y + t * t * t * to->y);
    }
    w->last = *to;
    return 0;
  }
};

/// Vertices the tessellator creates where contours cross; they live until the polygon ends.
struct TessData {
  std::deque<std::array<double, 3>> extra;
};

void TessCombine(GLdouble coords[3], void* /*data*/[4], GLfloat /*weight*/[4], void** out, void* user) {
  auto* t = static_cast<TessData*>(user);
  t->extra.push_back({coords[0], coords[1], coords[2]});
  *out = t->extra.back().data();
}

void TessError(GLenum) {}

/// Compiles one glyph into `list`: its outline (filled or as line loops), then the move by its cell
/// increment. A missing glyph index gives a list that only moves by the font's default glyph advance.
/// \return true when the glyph was converted
bool CompileGlyph(FT_Face face, FT_UInt glyph, GLuint list, int mode, CKvGLFont::SGlyphMetrics& gm) {
  gm = CKvGLFont::SGlyphMetrics{};
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    glNewList(list, GL_COMPILE);
    glEndList();
    return false;
  }
  const double em = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const FT_Glyph_Metrics& m = face->glyph->metrics;
  gm.fBlackBoxX = static_cast<float>(m.width / em);
  gm.fBlackBoxY = static_cast<float>(m.height / em);
  gm.fOriginX = static_cast<float>(m.horiBearingX / em);
  gm.fOriginY = static_cast<float>(m.horiBearingY / em);
  gm.fCellIncX = static_cast<float>(m.horiAdvance / em);
  gm.fCellIncY = 0.0f;

  OutlineWalk walk;
  walk.scale = 1.0 / em;
  FT_Outline_Funcs funcs{};
  funcs.move_to = &OutlineWalk::MoveTo;
  funcs.line_to = &OutlineWalk::LineTo;
  funcs.conic_to = &OutlineWalk::ConicTo;
  funcs.cubic_to = &OutlineWalk::CubicTo;
  FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk);

  glNewList(list, GL_COMPILE);
  if (mode == 0) {
    GLUtesselator* tess = gluNewTess();
    if (tess != nullptr) {
      TessData data;
      gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&glBegin));
      gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&glVertex3dv));
      gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&glEnd));
      gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
      gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&TessError));
      const bool evenOdd = (face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
      gluTessProperty(tess, GLU_TESS_WINDING_RULE, evenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
      gluTessNormal(tess, 0.0, 0.0, 1.0);
      glNormal3f(0.0f, 0.0f, 1.0f);
      gluTessBeginPolygon(tess, &data);
      for (Contour& c : walk.contours) {
        if (c.size() < 3) continue;
        gluTessBeginContour(tess);
        for (auto& p : c) gluTessVertex(tess, p.data(), p.data());
        gluTessEndContour(tess);
      }
      gluTessEndPolygon(tess);
      gluDeleteTess(tess);
    }
  } else {
    for (const Contour& c : walk.contours) {
      if (c.size() < 2) continue;
      glBegin(GL_LINE_LOOP);
      for (const auto& p : c) glVertex3dv(p.data());
      glEnd();
    }
  }
  glTranslatef(gm.fCellIncX, gm.fCellIncY, 0.0f);
  glEndList();
  return true;
}

/// Compiles the glyph of a character (0: no character, an empty list without metrics; a character the font
/// lacks: its default glyph).
bool CompileChar(FT_Face face, unsigned ch, GLuint list, int mode, CKvGLFont::SGlyphMetrics& gm) {
  if (ch == 0) {
    gm = CKvGLFont::SGlyphMetrics{};
    glNewList(list, GL_COMPILE);
    glEndList();
    return false;
  }
  return CompileGlyph(face, FT_Get_Char_Index(face, ch), list, mode, gm);
}

bool LogFontOf(HFONT font, LOGFONT& lf) {
  std::memset(&lf, 0, sizeof lf);
  return font != nullptr && ::GetObject(font, sizeof lf, &lf) == static_cast<int>(sizeof lf);
}

}  // namespace

CKvGLFont::CKvGLFont() = default;

CKvGLFont::CKvGLFont(const CKvGLFont& other) { *this = other; }

CKvGLFont& CKvGLFont::operator=(const CKvGLFont& other) {
  if (this == &other) return *this;
  m_uiListBase = other.m_uiListBase;
  m_bListsMade = other.m_bListsMade;
  std::memcpy(m_agmf, other.m_agmf, sizeof m_agmf);
  m_fReserved = other.m_fReserved;
  m_hDC = other.m_hDC;
  m_nMode = other.m_nMode;
  std::memcpy(m_byListOrder, other.m_byListOrder, sizeof m_byListOrder);
  m_hFont = other.m_hFont;
  m_pResources = other.m_pResources;
  return *this;
}

CKvGLFont::~CKvGLFont() = default;

void CKvGLFont::FormTxtList(CDC* pDC, HFONT hFont, int mode) {
  // The font of an earlier call goes with its lists unless it is the one given again.
  if (m_pResources && m_pResources->font == hFont) m_pResources->font = nullptr;
  m_pResources.reset();
  m_uiListBase = 0;
  m_bListsMade = 0;
  std::memset(m_agmf, 0, sizeof m_agmf);

  auto owned = std::make_shared<Resources>();
  owned->font = hFont;
  m_pResources = owned;
  m_hFont = hFont;
  m_hDC = pDC != nullptr ? pDC->GetSafeHdc() : nullptr;
  m_nMode = mode;
  m_fReserved = 0.0f;

  owned->listBase = glGenLists(kListCount);
  if (owned->listBase == 0) return;  // no current context
  m_uiListBase = owned->listBase;
  m_bListsMade = 1;

  HGDIOBJ previous = m_hDC != nullptr && hFont != nullptr ? ::SelectObject(m_hDC, hFont) : nullptr;
  LOGFONT lf;
  FT_Face face = LogFontOf(hFont, lf) ? OpenFace(lf) : nullptr;
  for (int code = 0; code < kListCount; ++code) {
    const GLuint list = m_uiListBase + static_cast<GLuint>(code);
    if (face == nullptr || code >= kConvertedCodes) {
      glNewList(list, GL_COMPILE);
      glEndList();
      continue;
    }
    CompileChar(face, CharOfByte(static_cast<unsigned char>(code), lf.lfCharSet), list, m_nMode, m_agmf[code]);
  }
  if (face != nullptr) FT_Done_Face(face);
  if (previous != nullptr) ::SelectObject(m_hDC, previous);
}

BOOL CKvGLFont::GLDrawDBText(const char* text) {
  if (!m_bListsMade || text == nullptr) return FALSE;
  LOGFONT lf;
  if (!LogFontOf(m_hFont, lf)) return FALSE;
  FT_Face face = OpenFace(lf);
  if (face == nullptr) return FALSE;
  HGDIOBJ previous = m_hDC != nullptr ? ::SelectObject(m_hDC, m_hFont) : nullptr;
  BOOL result = FALSE;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // Each character takes the next list; the lists hold no more than 256 characters.
  for (int i = 0; *p != 0 && i < kListCount; ++i) {
    unsigned ch = 0;
    if (*p >= 0x81 && *p <= 0xFE && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F) {
      ch = FirstCodePoint(platform::GbkToUtf8(reinterpret_cast<const char*>(p), 2));
      p += 2;
    } else {
      ch = CharOfByte(*p, lf.lfCharSet);
      p += 1;
    }
    result = CompileChar(face, ch, m_uiListBase + static_cast<GLuint>(i), m_nMode, m_agmf[i]) ? TRUE : FALSE;
    m_byListOrder[i] = static_cast<BYTE>(i);
  }
  FT_Done_Face(face);
  if (previous != nullptr) ::SelectObject(m_hDC, previous);
  return result;
}

namespace {

/// The lowest a glyph reaches below the base line, in em (descenders).
constexpr float kCellBottom = -0.25f;

/// The factor that brings text of height `size`, drawn at (x, y, z) turned as DrawTextA turns it, up to the
/// smallest legible height in the window under the current matrices; 1 when it is legible already. Its
/// height in pixels is the length its up direction takes in eye coordinates over the pixels a unit at its
/// depth covers, so a text seen edge on counts as large as one seen face on.
float LegibleScale(float x, float y, float z, float size, float rz, float rx, float ry) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[3] <= 0 || !(size > 0.0f)) return 1.0f;
  GLdouble model[16], projection[16];
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(x, y, z);
  glRotatef(rz, 0.0f, 0.0f, 1.0f);
  glRotatef(rx, 1.0f, 0.0f, 0.0f);
  glRotatef(ry, 0.0f, 1.0f, 0.0f);
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(mode));
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  // The text's origin in eye coordinates, and its clip w.
  const double ex = model[12], ey = model[13], ez = model[14];
  const double w = projection[3] * ex + projection[7] * ey + projection[11] * ez + projection[15];
  const double upLength = std::sqrt(model[4] * model[4] + model[5] * model[5] + model[6] * model[6]);
  if (!(std::fabs(w) > 0.0)) return 1.0f;
  const double pixels = size * upLength * std::fabs(projection[5]) / std::fabs(w) * viewport[3] / 2.0;
  const double legible = platform::ui::LegibleEmPixels();
  if (!(pixels > 0.0) || !std::isfinite(pixels) || pixels >= legible) return 1.0f;
  return static_cast<float>(legible / pixels);
}

/// While a scene is measured: the text whose cells `text` (the model-view matrix its glyphs are drawn under)
/// places, drawn from (x, y, z), as the paint draws it where it is raised to the smallest legible size (see
/// LegibleScale). A raised text is as many pixels high whatever the view's scale, so it is marked at (x, y,
/// z) with how far its cells' corners reach from there in pixels, to the right, left, up and down. The paint
/// draws the larger of it and the text at its own size, whose corners the measure takes as points.
void MarkLegibleText(float x, float y, float z, const GLdouble* text, float cells) {
  // The pixels a unit of eye length covers at the legible size: the text's up direction spans that size.
  const double upLength = std::sqrt(text[4] * text[4] + text[5] * text[5] + text[6] * text[6]);
  if (!(upLength > 0.0) || !std::isfinite(upLength)) return;
  const double pixels = platform::ui::LegibleEmPixels() / upLength;
  GLdouble model[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  const double ax = model[0] * x + model[4] * y + model[8] * z + model[12];
  const double ay = model[1] * x + model[5] * y + model[9] * z + model[13];
  const double az = model[2] * x + model[6] * y + model[10] * z + model[14];
  double left = 0.0, right = 0.0, below = 0.0, above = 0.0;
  bool first = true;
  for (double gx : {0.0, static_cast<double>(cells)})
    for (double gy : {static_cast<double>(kCellBottom), 1.0}) {
      const double px = (text[0] * gx + text[4] * gy + text[12] - ax) * pixels;
      const double py = (text[1] * gx + text[5] * gy + text[13] - ay) * pixels;
      left = first ? px : std::min(left, px), right = first ? px : std::max(right, px);
      below = first ? py : std::min(below, py), above = first ? py : std::max(above, py);
      first = false;
    }
  if (!std::isfinite(left + right + below + above)) return;
  SGLTextMark mark{ax, ay, az, static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(above))};
  mark.left = static_cast<int>(std::ceil(-left));
  mark.below = static_cast<int>(std::ceil(-below));
  GLTextMarks()->push_back(mark);
}

}  // namespace

void CKvGLFont::DrawTextA(float x, float y, float z, const char* text, float size, float rz, float w, float rx,
                          float ry, int ha, int va) {
  if (!m_bListsMade || text == nullptr) return;  // no lists of ours: never call whatever lists exist
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const size_t length = std::strlen(text);
  if (GLTextMarks() == nullptr) size *= LegibleScale(x, y, z, size, rz, rx, ry);
  float width = 0.0f;
  for (size_t i = 0; i < length; ++i) width += size * w * m_agmf[bytes[i]].fCellIncX;
  const float dx = ha == 0 ? width / 2.0f : (ha == 1 ? width : 0.0f);
  const float dy = va == 0 ? size / 2.0f : (va == 1 ? size : 0.0f);
  glPushMatrix();
  glTranslatef(x + dx, y + dy, z);
  glRotatef(rz, 0.0f, 0.0f, 1.0f);
  glRotatef(rx, 1.0f, 0.0f, 0.0f);
  glRotatef(ry, 0.0f, 1.0f, 0.0f);
  glScalef(size * w, size, 1.0f);
  if (GLTextMarks() != nullptr) {
    // Measured: the corners of the text's cells stand for its glyphs (the glyph lists are not fed back
    // whole by every GL), at the size given.
    const float cells = size * w > 0.0f ? width / (size * w) : 0.0f;
    glBegin(GL_POINTS);
    for (float gx : {0.0f, cells})
      for (float gy : {kCellBottom, 1.0f}) glVertex3f(gx, gy, 0.0f);
    glEnd();
    GLdouble text[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, text);
    glPopMatrix();
    MarkLegibleText(x, y, z, text, cells);
    return;
  }
  glPushAttrib(GL_LIST_BIT);
  glListBase(m_uiListBase);
  glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, bytes);
  glPopAttrib();
  glPopMatrix();
}
