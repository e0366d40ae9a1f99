// The shape font: the sixteen vector directions, the fonts the build compiles read back (every printable
// ASCII glyph, GB2312 characters, the default glyph for missing ones), and refusals of truncated and
// foreign files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "widgetry/shape_font.h"

namespace {

std::vector<BYTE> ReadAll(const CString& path) {
  std::vector<BYTE> bytes;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<BYTE>(c));
  std::fclose(f);
  return bytes;
}

CString FontPath(const char* name) { return CShx::DefaultFontFolder() + "/" + name; }

/// Strokes a glyph as a stroke painter does (pen up at the start, scale 1): the segments drawn, the pen's
/// end and the extent of what was drawn.
struct Strokes {
  int segments = 0;
  float endX = 0, endY = 0;
  float minY = 1e9f, maxY = -1e9f, maxX = -1e9f;
  bool unknown = false;  // met a code that our fonts never use
};

Strokes Walk(const CShx& font, int32_t glyph) {
  Strokes s;
  const BYTE* p = font.GetGlyphCodes(glyph);
  if (p == nullptr) return s;
  bool pen = false;
  float x = 0, y = 0, k = 1;
  auto move = [&](float dx, float dy) {
    const float nx = x + dx * k, ny = y + dy * k;
    if (pen) {
      ++s.segments;
      s.minY = std::min({s.minY, y, ny});
      s.maxY = std::max({s.maxY, y, ny});
      s.maxX = std::max({s.maxX, x, nx});
    }
    x = nx;
    y = ny;
  };
  while (*p != 0) {
    const BYTE c = *p++;
    if (c == 1) {
      pen = true;
    } else if (c == 2) {
      pen = false;
    } else if (c == 8) {
      move(static_cast<signed char>(p[0]), static_cast<signed char>(p[1]));
      p += 2;
    } else if (c == 9) {
      while (!(p[0] == 0 && p[1] == 0)) {
        move(static_cast<signed char>(p[0]), static_cast<signed char>(p[1]));
        p += 2;
      }
      p += 2;
    } else if (c >= 0x10) {
      float dx, dy;
      CShx::GetXY(c, dx, dy);
      move(dx, dy);
    } else {
      s.unknown = true;
      break;
    }
  }
  s.endX = x;
  s.endY = y;
  return s;
}

TEST(ShapeFont, VectorBytesGoSixteenWays) {
  // Direction d of a vector of length 2.
  const float want[16][2] = {{2, 0},  {2, 1},   {2, 2},   {1, 2},   {0, 2},  {-1, 2}, {-2, 2}, {-2, 1},
                             {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {2, -1}};
  for (int d = 0; d < 16; ++d) {
    float dx = 9, dy = 9;
    CShx::GetXY(static_cast<BYTE>(0x20 | d), dx, dy);
    EXPECT_EQ(want[d][0], dx) << d;
    EXPECT_EQ(want[d][1], dy) << d;
  }
  float dx, dy;
  CShx::GetXY(0xF4, dx, dy);  // 15 north
  EXPECT_EQ(0.0f, dx);
  EXPECT_EQ(15.0f, dy);
  CShx::GetXY(0x0C, dx, dy);  // length 0: no move
  EXPECT_EQ(0.0f, dx);
  EXPECT_EQ(0.0f, dy);
}

TEST(ShapeFont, TheLibraryLoadsTheShippedFonts) {
  EXPECT_EQ(1.0f, G_RatioText);
  ASSERT_TRUE(G_ShapeFont.HasTable()) << G_ShapeFont.m_strError;
  ASSERT_TRUE(G_ShapeFont.HasBigFont()) << G_ShapeFont.m_strError;
  EXPECT_EQ(CString("stratomill"), G_ShapeFont.m_strName);
  EXPECT_EQ(CString("stratomill_gb"), G_ShapeFont.m_strBigName);
}

TEST(ShapeFont, OurSingleByteFontHasEveryPrintableCharacter) {
  CShx font;
  ASSERT_EQ(1, font.LoadShx(FontPath("stratomill.shx"))) << font.m_strError;
  EXPECT_EQ(8, font.m_nHeight);
  EXPECT_EQ(2, font.m_nBelow);
  EXPECT_FALSE(font.HasBigFont());
  for (int c = 0x20; c <= 0x7E; ++c) {
    SCOPED_TRACE(c);
    const int32_t g = font.m_aIndex[c];
    ASSERT_GE(g, 0);
    ASSERT_NE(g, font.m_nDefault);
    const Strokes s = Walk(font, g);
    EXPECT_FALSE(s.unknown);
    EXPECT_EQ(0.0f, s.endY);  // back on the base line, moved on by the advance
    EXPECT_GT(s.endX, 0.0f);
    if (c != ' ') {
      EXPECT_GT(s.segments, 0);
      EXPECT_GE(s.minY, -2.0f);
      EXPECT_LE(s.maxY, 8.0f);
      EXPECT_LT(s.maxX, s.endX);  // nothing drawn into the next character
    }
  }
  ASSERT_GE(font.m_nDefault, 0);
  EXPECT_GT(Walk(font, font.m_nDefault).segments, 0);
  EXPECT_EQ(font.m_nDefault, font.FindGlyph(0x07));  // a byte without a glyph
  EXPECT_EQ(-1, font.m_aIndex[0x07]);
}

TEST(ShapeFont, OurBigFontHasGb2312Characters) {
  CShx font;
  ASSERT_EQ(1, font.LoadShx(FontPath("stratomill.shx")));
  ASSERT_EQ(1, font.LoadShx(FontPath("stratomill_gb.shx"))) << font.m_strError;
  EXPECT_EQ(64, font.m_nBigHeight);
  EXPECT_GT(font.m_nBigWidth, 0);
  // Symbols and level-1 characters: 国, 啊 (the first), 座 (the last), 中, full-width A.
  for (const char* text : {"国", "啊", "座", "中", "Ａ", "、"}) {
    SCOPED_TRACE(text);
    const BYTE b1 = static_cast<BYTE>(text[0]), b2 = static_cast<BYTE>(text[1]);
    const int32_t g = font.GetBigIndex(b1, b2);
    ASSERT_GE(g, 0);
    EXPECT_EQ(g, font.FindBigGlyph(b1, b2));
    const Strokes s = Walk(font, g);
    EXPECT_FALSE(s.unknown);
    if (std::strcmp(text, "、") != 0) {
      EXPECT_GT(s.segments, 8);
    }
    EXPECT_EQ(static_cast<float>(font.m_nBigWidth), s.endX);
    EXPECT_EQ(0.0f, s.endY);
    EXPECT_GE(s.minY, 0.0f);
    EXPECT_LE(s.maxY, 64.0f);
  }
  // A level-2 character (0xD8A1) is not in the font: the table says −1, the lookup gives the default glyph.
  EXPECT_EQ(-1, font.GetBigIndex(0xD8, 0xA1));
  EXPECT_EQ(font.m_nDefault, font.FindBigGlyph(0xD8, 0xA1));
  EXPECT_EQ(-1, font.GetBigIndex(0x41, 0xA1));  // outside the table
  // The single-byte glyphs stay usable beside the big font.
  EXPECT_EQ(0.0f, Walk(font, font.m_aIndex['A']).endY);
  // Loading the single-byte font again keeps the big font.
  ASSERT_EQ(1, font.LoadShx(FontPath("stratomill.shx")));
  EXPECT_GE(font.GetBigIndex(0xB9, 0xFA), 0);
  EXPECT_GT(Walk(font, font.GetBigIndex(0xB9, 0xFA)).segments, 8);
}

TEST(ShapeFont, TruncatedFilesAreRefusedAndTheFontStaysAsItWas) {
  for (const char* name : {"stratomill.shx", "stratomill_gb.shx"}) {
    SCOPED_TRACE(name);
    const std::vector<BYTE> whole = ReadAll(FontPath(name));
    ASSERT_GT(whole.size(), 100u);
    CShx font;
    ASSERT_EQ(1, font.LoadShx(FontPath("stratomill.shx")));
    const std::vector<BYTE> before = font.m_aData;
    // Every length through the header and index, then a spread over the glyphs.
    std::vector<size_t> cuts;
    for (size_t n = 0; n < 200; ++n) cuts.push_back(n);
    for (size_t n = 200; n < whole.size(); n += whole.size() / 97 + 1) cuts.push_back(n);
    cuts.push_back(whole.size() - 1);
    for (size_t n : cuts) {
      EXPECT_EQ(0, font.LoadShxBytes(whole.data(), n)) << n;
      EXPECT_FALSE(font.m_strError.IsEmpty());
    }
    EXPECT_EQ(before, font.m_aData);
    EXPECT_EQ(8, font.m_nHeight);
  }
}

TEST(ShapeFont, ForeignFilesAreRefused) {
  CShx font;
  const std::vector<std::string> foreign = {
      "",
      "BM6\x01\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00",
      std::string("AutoCAD-86 unifont 1.0\r\n\x1A", 25) + std::string(40, '\x01'),
      "AutoCAD-86 shapes 1.0",  // no end of signature
      std::string(300, '\xA5'),
  };
  for (const std::string& f : foreign) {
    EXPECT_EQ(0, font.LoadShxBytes(reinterpret_cast<const BYTE*>(f.data()), f.size()));
    EXPECT_FALSE(font.HasTable());
  }
  EXPECT_EQ(0, font.LoadShx("/nonexistent/font.shx"));
  EXPECT_EQ(0, font.LoadShxBytes(nullptr, 0));
}

/// A single-byte font of the given shapes (number, bytes with the name).
std::vector<BYTE> MakeFont(const std::vector<std::pair<unsigned, std::vector<BYTE>>>& shapes) {
  std::string sig("AutoCAD-86 shapes 1.0\r\n\x1A", 24);
  std::vector<BYTE> out(sig.begin(), sig.end());
  auto put16 = [&](unsigned v) {
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>(v >> 8));
  };
  put16(shapes.front().first);
  put16(shapes.back().first);
  put16(static_cast<unsigned>(shapes.size()));
  for (const auto& s : shapes) {
    put16(s.first);
    put16(static_cast<unsigned>(s.second.size()));
  }
  for (const auto& s : shapes) out.insert(out.end(), s.second.begin(), s.second.end());
  return out;
}

TEST(ShapeFont, AGlyphWhoseCommandsRunPastItsBytesStopsThere) {
  const std::vector<BYTE> bytes = MakeFont({
      {0, {'t', 0, 10, 2, 0, 0}},
      {'A', {'A', 0, 1, 0x24, 8, 5}},           // code 8 lacks its second byte, no closing 0
      {'B', {'B', 0, 1, 9, 1, 1, 2, 2}},        // a displacement run without its (0, 0)
      {'C', {'C', 0, 1, 0x24, 0}},              // whole
      {'D', {'D', 'D'}},                        // a name without its end
  });
  CShx font;
  ASSERT_EQ(1, font.LoadShxBytes(bytes.data(), bytes.size())) << font.m_strError;
  EXPECT_EQ(10, font.m_nHeight);
  EXPECT_EQ(2, font.m_nBelow);
  const BYTE* a = font.GetGlyphCodes(font.m_aIndex['A']);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(1, a[0]);
  EXPECT_EQ(0x24, a[1]);
  EXPECT_EQ(0, a[2]);  // stopped before the broken displacement
  const BYTE* b = font.GetGlyphCodes(font.m_aIndex['B']);
  EXPECT_EQ(1, b[0]);
  EXPECT_EQ(0, b[1]);
  const BYTE* c = font.GetGlyphCodes(font.m_aIndex['C']);
  EXPECT_EQ(0x24, c[1]);
  EXPECT_EQ(0, c[2]);
  const BYTE* d = font.GetGlyphCodes(font.m_aIndex['D']);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(0, d[0]);
  EXPECT_EQ(-1, font.m_nDefault);  // neither shape 127 nor '?'
  EXPECT_EQ(-1, font.FindGlyph('x'));
  // Without shape 0 the file is no text font.
  const std::vector<BYTE> noInfo = MakeFont({{'A', {'A', 0, 1, 0x24, 0}}});
  EXPECT_EQ(0, font.LoadShxBytes(noInfo.data(), noInfo.size()));
}

}  // namespace
