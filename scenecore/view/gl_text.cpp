#include "scenecore/view/gl_text.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/dib.h"
#include "platform/ui/dc.h"

std::vector<SGLTextMark>*& GLTextMarks() {
  static std::vector<SGLTextMark>* marks = nullptr;
  return marks;
}

namespace {

/// A memory DC with the font (or the same font at the smallest legible em, when it is smaller) selected,
/// and the text's extent in it; the DC's objects are put back when it goes.
class TextDC {
 public:
  TextDC(const char* text, HFONT hFont) : m_nLength(static_cast<int>(std::strlen(text))) {
    if (!m_memory.CreateCompatibleDC(nullptr)) return;
    m_hdc = m_memory.GetSafeHdc();
    m_oldFont = hFont != nullptr ? ::SelectObject(m_hdc, hFont) : nullptr;
    // A font too small to read is replaced by the same font at the smallest legible em.
    TEXTMETRIC tm{};
    if (m_memory.GetTextMetrics(&tm) && tm.tmHeight - tm.tmInternalLeading < platform::ui::LegibleEmPixels()) {
      LOGFONT lf{};
      if (::GetObject(hFont != nullptr ? static_cast<HGDIOBJ>(hFont) : ::GetStockObject(SYSTEM_FONT), sizeof lf, &lf) != 0) {
        lf.lfHeight = -platform::ui::LegibleEmPixels();
        lf.lfWidth = 0;
        m_legible = ::CreateFontIndirect(&lf);
        if (m_legible != nullptr) {
          HGDIOBJ previous = ::SelectObject(m_hdc, m_legible);
          if (m_oldFont == nullptr) m_oldFont = previous;
        }
      }
    }
    ::GetTextExtentPoint32(m_hdc, text, m_nLength, &m_extent);
  }
  ~TextDC() {
    if (m_hdc == nullptr) return;
    if (m_oldFont != nullptr) ::SelectObject(m_hdc, m_oldFont);
    if (m_legible != nullptr) ::DeleteObject(m_legible);
  }
  TextDC(const TextDC&) = delete;
  TextDC& operator=(const TextDC&) = delete;

  /// Whether the DC was made and the text has an extent.
  bool HasExtent() const { return m_hdc != nullptr && m_extent.cx > 0 && m_extent.cy > 0; }
  const SIZE& Extent() const { return m_extent; }
  /// White glyphs on a black one-bit picture, rows bottom first and padded to 32 bits.
  SGLTextPicture Picture(const char* text, int transparent) {
    SGLTextPicture picture;
    if (!HasExtent()) return picture;
    HBITMAP bitmap = ::CreateBitmap(m_extent.cx, m_extent.cy, 1, 1, nullptr);
    if (bitmap == nullptr) return picture;
    HGDIOBJ oldBitmap = ::SelectObject(m_hdc, bitmap);
    if (transparent) ::SetBkMode(m_hdc, TRANSPARENT);
    ::SetBkColor(m_hdc, RGB(0, 0, 0));
    ::SetTextColor(m_hdc, RGB(255, 255, 255));
    ::TextOut(m_hdc, 0, 0, text, m_nLength);

    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[2];
    } info{};
    info.header = platform::MakeDibHeader(m_extent.cx, m_extent.cy, 1);
    const int rowBytes = static_cast<int>(platform::DibRowBytes(m_extent.cx, 1));
    picture.bits.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(m_extent.cy));
    if (::GetDIBits(m_hdc, bitmap, 0, static_cast<UINT>(m_extent.cy), picture.bits.data(),
                    reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != 0) {
      picture.width = m_extent.cx;
      picture.height = m_extent.cy;
      picture.rowBits = rowBytes * 8;
    } else {
      picture.bits.clear();
    }
    ::SelectObject(m_hdc, oldBitmap);
    ::DeleteObject(bitmap);
    return picture;
  }

 private:
  CDC m_memory;
  HDC m_hdc = nullptr;
  HGDIOBJ m_oldFont = nullptr;
  HFONT m_legible = nullptr;
  int m_nLength;
  SIZE m_extent{};
};

}  // namespace

void DrawTextDCToBMP(int x, int y, const char* text, HFONT hFont, int transparent) {
  if (text == nullptr || *text == '\0') return;
  TextDC dc(text, hFont);
  if (!dc.HasExtent()) return;
  if (GLTextMarks() != nullptr) {
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    GLTextMarks()->push_back({m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], m[2] * x + m[6] * y + m[14],
                              static_cast<int>(dc.Extent().cx), static_cast<int>(dc.Extent().cy)});
    return;
  }
  const SGLTextPicture picture = dc.Picture(text, transparent);
  if (picture.width == 0) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glRasterPos2i(x, y);
  DrawGLTextPicture(picture);
}

SGLTextPicture MakeGLTextPicture(const char* text, HFONT hFont) {
  if (text == nullptr || *text == '\0') return SGLTextPicture();
  TextDC dc(text, hFont);
  return dc.Picture(text, 1);
}

void DrawGLTextPicture(const SGLTextPicture& picture) {
  // Rows bottom first, padded to 32 bits: GL's own order for a bitmap as wide as the padded row.
  if (picture.width > 0) glBitmap(picture.rowBits, picture.height, 0.0f, 0.0f, 0.0f, 0.0f, picture.bits.data());
}

HFONT CreateOverlayFont(int height, const char* face, int weight, BYTE italic, BYTE underline) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfCharSet = GB2312_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfQuality = ANTIALIASED_QUALITY;
  if (face != nullptr) std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
  return ::CreateFontIndirect(&lf);
}
