#pragma once
// CShx: a compiled shape font in AutoCAD's SHX layout, as the DXF painter strokes texts with it: a
// single-byte font ("AutoCAD-86 shapes 1.0" or "1.1") and a GB2312 big font ("AutoCAD-86 bigfont 1.0").
// G_ShapeFont is the process-wide font, loaded when the library loads from the fonts the project ships
// (see LoadDefaultFonts); G_RatioText is the text size factor of the DXF views (1.0 at load).
//
// Glyphs are kept as compiled: every glyph is its zero-terminated name followed by its definition bytes
// and a terminating 0. Definition bytes are the shape codes: 0 end, 1 pen down, 2 pen up, 3 and 4 divide
// or multiply the scale by the next byte, 5 and 6 push and pop the pen position, 7 subshape, 8 one
// displacement (two signed bytes), 9 displacements up to (0, 0), 10 to 13 arcs, 14 "vertical only"; a byte
// of 0x10 or more is a vector: length in its high four bits, one of sixteen directions in its low four bits
// (GetXY).

#include <cstdint>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API CShx {
 public:
  /// Rows and columns of the big-font table: GB2312 bytes 0xA1 to 0xFE.
  static constexpr int kBigSide = 94;

  int32_t m_nHeight = 0;      ///< height of one font unit of single-byte glyphs (the font's "above"); 0 when none
  int32_t m_nBelow = 0;       ///< units below the base line
  int32_t m_nBigHeight = 0;   ///< height of one font unit of big-font glyphs; 0 when none
  int32_t m_nBigWidth = 0;    ///< width of a big-font character in its units
  int32_t m_aIndex[256];      ///< byte -> offset of its glyph in m_aData, −1 when missing
  std::vector<BYTE> m_aData;  ///< every glyph's bytes (both fonts)
  int32_t m_nDefault = -1;    ///< offset of the default glyph (shown for characters the fonts lack), −1 none
  std::vector<int32_t> m_aBigIndex;  ///< [b1 − 0xA1][b2 − 0xA1] -> offset, −1 missing; empty without a big font
  CString m_strName;          ///< the single-byte font's name
  CString m_strBigName;       ///< the big font's name
  CString m_strError;         ///< why the last load was refused

  CShx();

  /// Turns a vector byte into a displacement: length = high four bits, direction = low four bits; 0 east,
  /// 4 north, 8 west, 12 south, the even ones between at 45 degrees (a unit step on both axes), the odd ones
  /// at half slope (one unit along the nearer axis, a half along the other).
  static void GetXY(BYTE code, float& dx, float& dy);

  /// Reads a compiled font: a single-byte font replaces the single-byte glyphs, a big font the big-font
  /// glyphs. \return 1 read, 0 refused (missing, truncated or foreign file; m_strError says why), the font
  /// then unchanged.
  int LoadShx(const char* path);
  /// The same from bytes in memory.
  int LoadShxBytes(const BYTE* data, size_t size);
  /// Loads stratomill.shx and stratomill_gb.shx from the project's font folder: $STRATOMILL_FONT_DIR when
  /// set, else share/stratomill/fonts beside the folder that holds this library (the build tree and an
  /// installed tree have the same layout). \return 1 when both were read.
  int LoadDefaultFonts();
  /// The font folder LoadDefaultFonts reads.
  static CString DefaultFontFolder();
  /// Forgets every glyph.
  void Clear();

  /// True when the single-byte glyph table is there (a font without it draws nothing).
  bool HasTable() const { return m_nHeight > 0; }
  bool HasBigFont() const { return !m_aBigIndex.empty() && m_nBigHeight > 0; }
  /// The big-font table entry of a GB2312 pair, −1 when missing or outside 0xA1..0xFE.
  int32_t GetBigIndex(BYTE b1, BYTE b2) const;
  /// The glyph of a byte, or the default glyph when the byte has none (−1 without either).
  int32_t FindGlyph(BYTE b) const { return m_aIndex[b] >= 0 ? m_aIndex[b] : m_nDefault; }
  /// The glyph of a GB2312 pair, or the default glyph when the big font lacks it.
  int32_t FindBigGlyph(BYTE b1, BYTE b2) const {
    const int32_t g = GetBigIndex(b1, b2);
    return g >= 0 ? g : m_nDefault;
  }
  /// The bytes of the glyph at an offset (its name first), or null for an offset outside the glyph bytes.
  const BYTE* GetGlyph(int32_t offset) const {
    return offset >= 0 && static_cast<size_t>(offset) < m_aData.size() ? m_aData.data() + offset : nullptr;
  }
  /// The definition bytes of the glyph at an offset (after its name), or null.
  const BYTE* GetGlyphCodes(int32_t offset) const;

 private:
  int LoadShapes(const BYTE* data, size_t size, size_t pos);
  int LoadBigFont(const BYTE* data, size_t size, size_t pos);
  int Refuse(const char* why);
  /// Builds the glyph bytes and tables the painter reads from the two fonts' own pools.
  void Combine();

  std::vector<BYTE> m_aSinglePool;   ///< the single-byte font's glyphs
  int32_t m_aSingleIndex[256];       ///< offsets into m_aSinglePool
  int32_t m_nSingleDefault = -1;
  std::vector<BYTE> m_aBigPool;      ///< the big font's glyphs
  std::vector<int32_t> m_aBigPoolIndex;  ///< offsets into m_aBigPool
};

/// The process-wide shape font of the DXF painter.
WIDGETRY_API extern CShx G_ShapeFont;
/// Text size factor of the DXF views; 1.0 at load.
WIDGETRY_API extern float G_RatioText;
