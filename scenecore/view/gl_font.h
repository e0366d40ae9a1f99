#pragma once
// CKvGLFont: text in the 3D scene made of OpenGL display lists, one per character code, built from the glyph
// outlines of a font. The outlines come from the TrueType file of the installed family that GDI text uses for
// the font (fontconfig finds the file, FreeType reads it); filled glyphs are triangulated with the GLU
// tessellator. Coordinates and metrics are in em units: a glyph one em high is one unit high, and each list
// ends by moving right by its cell increment, so a run of lists writes a line of text.
//
// Every GL context of the process shares display lists, so the lists of the process-wide G_cGLFont serve
// every view and DXF window, whichever context made them current.

#include <memory>

#include "platform/core/win_types.h"
#include "platform/ui/gdi.h"
#include "platform/ui/ui_types.h"
#include "scenecore/scenecore_export.h"

class CDC;

class SCENECORE_API CKvGLFont {
 public:
  /// A glyph's metrics in em units: black box, its upper-left corner relative to the glyph origin, and the
  /// cell increment (how far the next glyph starts).
  struct SGlyphMetrics {
    float fBlackBoxX, fBlackBoxY;
    float fOriginX, fOriginY;
    float fCellIncX, fCellIncY;
  };

  /// No lists, no context, mode 0, no font.
  CKvGLFont();
  /// The copy refers to the same display lists and font; they are freed when the last object holding them
  /// goes or replaces them.
  CKvGLFont(const CKvGLFont& other);
  CKvGLFont& operator=(const CKvGLFont& other);
  /// Deletes the lists and the font (when no copy still holds them).
  virtual ~CKvGLFont();

  /// Builds 256 display lists for codes 0 to 254 (list 255 stays empty) from the font, filled (mode 0) or as
  /// outlines (any other mode), and takes ownership of the font; lists and a font made by an earlier call are
  /// freed. Byte codes take the glyphs of the font's single-byte code page (1252, or ASCII for the Chinese
  /// character sets). A GL context must be current.
  void FormTxtList(CDC* pDC, HFONT hFont, int mode);
  /// Draws the text's bytes as glyphs at (x, y, z): turned by rz about z, then rx about x and ry about y
  /// (degrees), scaled by (size * w, size, 1). Alignment 0 adds half the text's width (and half the size
  /// upward), 1 the whole width (and the size), any other value nothing. A text that would come out lower
  /// in the window than the smallest legible em (platform::ui::LegibleEmPixels) under the current matrices
  /// is drawn that high instead. Without lists it draws nothing.
  void DrawTextA(float x, float y, float z, const char* text, float size, float rz, float w, float rx, float ry,
                 int ha, int va);

  unsigned int m_uiListBase = 0;  ///< first of the 256 lists
  int m_bListsMade = 0;
  SGlyphMetrics m_agmf[256] = {};
  float m_fReserved = 0.0f;
  HDC m_hDC = nullptr;  ///< context the lists were built with
  int m_nMode = 0;      ///< 0 filled, otherwise outlines
  BYTE m_byListOrder[256] = {};
  HFONT m_hFont = nullptr;  ///< the font the lists were built from (owned)

 protected:
  /// Converts the text's characters, a GBK pair as one character, into lists base + 0, base + 1, ... (at most
  /// 256 characters) with their metrics, recording i at position i of the list order. Draws nothing.
  /// \return the result of the last glyph conversion (FALSE without lists or font)
  BOOL GLDrawDBText(const char* text);

 private:
  struct Resources;
  std::shared_ptr<Resources> m_pResources;
};

/// The process-wide GL font; it has no lists until a window builds them.
extern SCENECORE_API CKvGLFont G_cGLFont;
