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

void DrawTextDCToBMP(int x, int y, const char* text, HFONT hFont, int transparent) {
  if (text == nullptr || *text == '\0') return;
  const int length = static_cast<int>(std::strlen(text));
  CDC memory;
  if (!memory.CreateCompatibleDC(nullptr)) return;
  HDC hdc = memory.GetSafeHdc();
  HGDIOBJ oldFont = hFont != nullptr ? ::SelectObject(hdc, hFont) : nullptr;
  // A font too small to read is replaced by the same font at the smallest legible em.
  HFONT legible = nullptr;
  TEXTMETRIC tm{};
  if (memory.GetTextMetrics(&tm) && tm.tmHeight - tm.tmInternalLeading < platform::ui::LegibleEmPixels()) {
    LOGFONT lf{};
    if (::GetObject(hFont != nullptr ? static_cast<HGDIOBJ>(hFont) : ::GetStockObject(SYSTEM_FONT), sizeof lf, &lf) != 0) {
      lf.lfHeight = -platform::ui::LegibleEmPixels();
      lf.lfWidth = 0;
      legible = ::CreateFontIndirect(&lf);
      if (legible != nullptr) {
        HGDIOBJ previous = ::SelectObject(hdc, legible);
        if (oldFont == nullptr) oldFont = previous;
      }
    }
  }
  SIZE extent{};
  ::GetTextExtentPoint32(hdc, text, length, &extent);
  if (extent.cx > 0 && extent.cy > 0 && GLTextMarks() != nullptr) {
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    GLTextMarks()->push_back({m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], m[2] * x + m[6] * y + m[14],
                              static_cast<int>(extent.cx), static_cast<int>(extent.cy)});
  } else if (extent.cx > 0 && extent.cy > 0) {
    // White glyphs on a black one-bit picture.
    HBITMAP bitmap = ::CreateBitmap(extent.cx, extent.cy, 1, 1, nullptr);
    if (bitmap != nullptr) {
      HGDIOBJ oldBitmap = ::SelectObject(hdc, bitmap);
      if (transparent) ::SetBkMode(hdc, TRANSPARENT);
      ::SetBkColor(hdc, RGB(0, 0, 0));
      ::SetTextColor(hdc, RGB(255, 255, 255));
      ::TextOut(hdc, 0, 0, text, length);

      struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
      } info{};
      info.header = platform::MakeDibHeader(extent.cx, extent.cy, 1);
      const int rowBytes = static_cast<int>(platform::DibRowBytes(extent.cx, 1));
      std::vector<GLubyte> bits(static_cast<size_t>(rowBytes) * static_cast<size_t>(extent.cy));
      if (::GetDIBits(hdc, bitmap, 0, static_cast<UINT>(extent.cy), bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS) != 0) {
        // Rows bottom first, padded to 32 bits: GL's own order for a bitmap as wide as the padded row.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glRasterPos2i(x, y);
        glBitmap(rowBytes * 8, extent.cy, 0.0f, 0.0f, 0.0f, 0.0f, bits.data());
      }
      ::SelectObject(hdc, oldBitmap);
      ::DeleteObject(bitmap);
    }
  }
  if (oldFont != nullptr) ::SelectObject(hdc, oldFont);
  if (legible != nullptr) ::DeleteObject(legible);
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
