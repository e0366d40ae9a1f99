/*
 * Builds geology entities in memory, moves their text form through temporary streams, and compares
 * two entities field by field. For a round trip, WriteText turns a writing callback into a string,
 * TextStream hands a string to a reading function, and the ExpectSame helpers check what came
 * back. The larger comparisons delegate to the smaller ones, from stratum or borehole down to
 * values, attitudes and triangles. Integers and strings must match exactly, while floating-point
 * fields get a tolerance. The builders return objects made with new, so the caller has to take
 * ownership.
 */
#pragma once
// Shared helpers of the geology data suites: text streams in memory, small projects built in code, and
// field-by-field comparisons of the entities.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/data/geo_info_base.h"

namespace geotest {

// GBK bytes of texts the tests compare byte for byte.
constexpr const char* kGbkSuTianTu = "\xCB\xD8\xCC\xEE\xCD\xC1";  // the default stratum name
constexpr const char* kGbkZuanKong = "\xD7\xEA\xBF\xD7";          // the default hole kind
// A bytewise search for a backslash hits the middle of this character, so text code must step over
// whole GBK characters.
constexpr const char* kGbkWithBackslashTrail = "\x81\x5C";       // a character whose trail byte is '\'

/// Text written by `write` into a temporary stream.
inline std::string WriteText(const std::function<void(FILE*)>& write) {
  // tmpfile opens in binary update mode, so "\n" is stored as written and the returned text can be
  // compared byte for byte.
  FILE* f = std::tmpfile();
  write(f);
  // On an update stream C demands a flush or a reposition between writing and reading; the rewind
  // also brings reading back to the first byte.
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[4096];
  // fread gives a short count for the last chunk and 0 at the end. Appending exactly n bytes keeps
  // embedded NULs and never picks up stale buffer content.
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  // Closing also deletes the temporary file, so the text has to be copied out before this.
  std::fclose(f);
  return text;
}

/// A temporary stream holding `text`, positioned at its start. Closed by the destructor.
class TextStream {
 public:
  explicit TextStream(const std::string& text) : m_f(std::tmpfile()) {
    // Written by size, not as a C string, so a NUL inside the text reaches the reader too.
    std::fwrite(text.data(), 1, text.size(), m_f);
    std::rewind(m_f);
  }
  ~TextStream() { std::fclose(m_f); }
  // A copy would hold the same FILE* and close it a second time in its destructor.
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;
  FILE* get() const { return m_f; }
  /// The rest of the stream.
  std::string Rest() const {
    // Reading starts wherever the last reader stopped and moves the stream on although the method
    // is const; a second call right after returns an empty string.
    std::string text;
    // Must be int: stored in a char, the byte 0xFF could be mistaken for EOF and end the text
    // early.
    int c;
    while ((c = std::fgetc(m_f)) != EOF) text += static_cast<char>(c);
    return text;
  }

 private:
  // Owned by this object; code that gets it through get() must not close it.
  FILE* m_f;
};

/// Lines of a text, each without its "\n".
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final "\n" adds no empty last line, but blank lines in between are kept: "a\n\nb\n" gives
  // "a", "", "b". An empty text gives no lines.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its "\n"; it then runs to the end of the text, and start = end + 1
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

/// A stratum with the given numbers and name; every other field at its default.
inline CKvGeoDiCeng* Stratum(int zcbh, int ycbh, int cycbh, const char* name = nullptr) {
  CKvGeoDiCeng* s = new CKvGeoDiCeng;
  s->m_nZCBH = zcbh;
  s->m_nYCBH = ycbh;
  s->m_nCYCBH = cycbh;
  // Without a name the stratum keeps the one its constructor gave it.
  if (name != nullptr) s->m_strName = name;
  return s;
}

/// A borehole at (x, y) with the given collar and layers (stratum index, bottom) from the top down; each
/// layer's top is the bottom of the one above.
inline CKvGeoZuanKong* Borehole(const char* name, double x, double y, double collar,
                                std::initializer_list<std::pair<int, double>> layers) {
  CKvGeoZuanKong* zk = new CKvGeoZuanKong;
  zk->m_strName = name;
  zk->m_dX = x;
  zk->m_dY = y;
  zk->m_dLevel = collar;
  // Running top: with collar 10 and layers {0, 6}, {1, -2} the first layer spans 10 to 6 and the
  // second 6 to -2. Bottoms are levels, not thicknesses or depths. m_dDepth is not derived from
  // them and keeps its constructed value.
  double top = collar;
  for (const auto& l : layers) {
    CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
    dc->m_nDiCengIndex = l.first;
    dc->m_dTop = top;
    dc->m_dBottom = l.second;
    zk->m_vecDC.push_back(dc);
    top = l.second;
  }
  return zk;
}

/// Doubles written with "%lf" come back to six decimals.
constexpr double kWrittenPrecision = 1e-6;

inline void ExpectSameValues(const CKvGeoDiCengValue& a, const CKvGeoDiCengValue& b) {
  // The slot index is streamed so that a failure says which slot differs.
  for (int i = 0; i < CKvGeoDiCengValue::kSlotCount; ++i) EXPECT_NEAR(a.m_dValue[i], b.m_dValue[i], kWrittenPrecision) << i;
}

inline void ExpectSameAttitude(const CKvGeoAttitude& a, const CKvGeoAttitude& b) {
  EXPECT_NEAR(a.m_dValue, b.m_dValue, kWrittenPrecision);
  EXPECT_NEAR(a.m_dDipDirection, b.m_dDipDirection, kWrittenPrecision);
  EXPECT_NEAR(a.m_dDipAngle, b.m_dDipAngle, kWrittenPrecision);
}

inline void ExpectSamePrism(const CKvGeoPrism& a, const CKvGeoPrism& b) {
  EXPECT_EQ(a.m_nDiCengIndex, b.m_nDiCengIndex);
  EXPECT_EQ(a.m_bSurface, b.m_bSurface);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.m_nZK[i], b.m_nZK[i]);
    EXPECT_NEAR(a.m_dValue[i], b.m_dValue[i], kWrittenPrecision);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a.m_dCorner[i][k], b.m_dCorner[i][k], kWrittenPrecision);
  }
}

inline void ExpectSameTriangle(const tagGeoTri& a, const tagGeoTri& b) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.x[i], b.x[i], kWrittenPrecision);
    EXPECT_NEAR(a.y[i], b.y[i], kWrittenPrecision);
    EXPECT_NEAR(a.z[i], b.z[i], kWrittenPrecision);
    EXPECT_NEAR(a.v[i], b.v[i], kWrittenPrecision);
  }
  EXPECT_EQ(a.nMark, b.nMark);
}

template <class T, class Compare>
void ExpectSameList(const std::vector<T*>& a, const std::vector<T*>& b, Compare compare) {
  // ASSERT_EQ leaves only this function, which keeps the loop from indexing past the shorter list;
  // the calling comparison goes on with its other fields. Items are paired by position, so a
  // changed order counts as a difference, and no pointer in either list may be null.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) compare(*a[i], *b[i]);
}

inline void ExpectSameStratum(const CKvGeoDiCeng& a, const CKvGeoDiCeng& b) {
  EXPECT_EQ(a.m_bVisible, b.m_bVisible);
  EXPECT_EQ(a.m_bTexture, b.m_bTexture);
  EXPECT_EQ(a.m_nColorIndex, b.m_nColorIndex);
  EXPECT_EQ(a.m_nZCBH, b.m_nZCBH);
  EXPECT_EQ(a.m_nYCBH, b.m_nYCBH);
  EXPECT_EQ(a.m_nCYCBH, b.m_nCYCBH);
  EXPECT_EQ(a.m_nSaveZCBH, b.m_nSaveZCBH);
  EXPECT_EQ(a.m_nSaveYCBH, b.m_nSaveYCBH);
  EXPECT_EQ(a.m_nSaveCYCBH, b.m_nSaveCYCBH);
  // Colours are floats, hence a tolerance here too.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.m_fColor[i], b.m_fColor[i], 1e-6);
  EXPECT_EQ(a.m_nAcadColor, b.m_nAcadColor);
  EXPECT_EQ(a.m_strTextureFile, b.m_strTextureFile);
  EXPECT_EQ(a.m_nTextureWidth, b.m_nTextureWidth);
  EXPECT_EQ(a.m_nTextureHeight, b.m_nTextureHeight);
  EXPECT_EQ(a.m_bTextureLoaded, b.m_bTextureLoaded);
  EXPECT_EQ(a.m_bTextureDraw, b.m_bTextureDraw);
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_strAge, b.m_strAge);
  EXPECT_EQ(a.m_strGenesis, b.m_strGenesis);
  EXPECT_EQ(a.m_strDescription, b.m_strDescription);
  ExpectSameValues(a.m_cValue, b.m_cValue);
  // Each list is checked on its own, so a wrong size in one still leaves the other five compared.
  ExpectSameList(a.m_vecPrism, b.m_vecPrism, ExpectSamePrism);
  ExpectSameList(a.m_vecDCBody, b.m_vecDCBody, ExpectSameTriangle);
  ExpectSameList(a.m_vecSubPrism, b.m_vecSubPrism, ExpectSamePrism);
  ExpectSameList(a.m_vecSubDCBody, b.m_vecSubDCBody, ExpectSameTriangle);
  ExpectSameList(a.m_vecInSubPrism, b.m_vecInSubPrism, ExpectSamePrism);
  ExpectSameList(a.m_vecInSubDCBody, b.m_vecInSubDCBody, ExpectSameTriangle);
}

inline void ExpectSameLayer(const CKvGeoZuanKongDC& a, const CKvGeoZuanKongDC& b) {
  EXPECT_EQ(a.m_nDiCengIndex, b.m_nDiCengIndex);
  EXPECT_NEAR(a.m_dBottom, b.m_dBottom, kWrittenPrecision);
  EXPECT_NEAR(a.m_dTop, b.m_dTop, kWrittenPrecision);
  EXPECT_EQ(a.m_bYa, b.m_bYa);
  EXPECT_NEAR(a.m_dRadius, b.m_dRadius, kWrittenPrecision);
  ExpectSameAttitude(a.m_cAttitude, b.m_cAttitude);
  ExpectSameValues(a.m_cValue, b.m_cValue);
}

inline void ExpectSameBorehole(const CKvGeoZuanKong& a, const CKvGeoZuanKong& b) {
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_strType, b.m_strType);
  EXPECT_NEAR(a.m_dX, b.m_dX, kWrittenPrecision);
  EXPECT_NEAR(a.m_dY, b.m_dY, kWrittenPrecision);
  EXPECT_NEAR(a.m_dLevel, b.m_dLevel, kWrittenPrecision);
  EXPECT_NEAR(a.m_dDepth, b.m_dDepth, kWrittenPrecision);
  EXPECT_NEAR(a.m_dWaterLevel, b.m_dWaterLevel, kWrittenPrecision);
  EXPECT_EQ(a.m_bLink, b.m_bLink);
  EXPECT_NEAR(a.m_dYeHua, b.m_dYeHua, kWrittenPrecision);
  // Layers are matched from the first on by position, each including its attitude and parameter
  // values.
  ExpectSameList(a.m_vecDC, b.m_vecDC, ExpectSameLayer);
}

inline void ExpectSameSample(const CKvGeoDiCengQuYang& a, const CKvGeoDiCengQuYang& b) {
  EXPECT_NEAR(a.m_dX, b.m_dX, kWrittenPrecision);
  EXPECT_NEAR(a.m_dY, b.m_dY, kWrittenPrecision);
  EXPECT_NEAR(a.m_dZ, b.m_dZ, kWrittenPrecision);
  ExpectSameValues(a.m_cValue, b.m_cValue);
}

inline void ExpectSameFaultPoint(const CKvGeoJLD& a, const CKvGeoJLD& b) {
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_NEAR(a.m_dX, b.m_dX, kWrittenPrecision);
  EXPECT_NEAR(a.m_dY, b.m_dY, kWrittenPrecision);
  EXPECT_NEAR(a.m_dTop, b.m_dTop, kWrittenPrecision);
  EXPECT_NEAR(a.m_dBottom, b.m_dBottom, kWrittenPrecision);
  ExpectSameAttitude(a.m_cAttitude, b.m_cAttitude);
}

inline void ExpectSameFault(const CKvGeoFault& a, const CKvGeoFault& b) {
  EXPECT_EQ(a.m_strName, b.m_strName);
  ExpectSameList(a.m_vecJLD, b.m_vecJLD, ExpectSameFaultPoint);
}

inline void ExpectSameRule(const CKvGeoAutoLianCengRule& a, const CKvGeoAutoLianCengRule& b) {
  EXPECT_NEAR(a.m_dPinchRatio, b.m_dPinchRatio, kWrittenPrecision);
  EXPECT_EQ(a.m_nPinchMode, b.m_nPinchMode);
  EXPECT_NEAR(a.m_dMinAngle, b.m_dMinAngle, kWrittenPrecision);
  EXPECT_EQ(a.m_bFollowTop, b.m_bFollowTop);
  EXPECT_EQ(a.m_bFollowBottom, b.m_bFollowBottom);
  EXPECT_EQ(a.m_nTerrainType, b.m_nTerrainType);
  EXPECT_NEAR(a.m_dMaxDip, b.m_dMaxDip, kWrittenPrecision);
}

/// A stratum with every field away from its default and one item in each of its six lists.
inline CKvGeoDiCeng* FullStratum(int seed) {
  // A field that a reader skips would stay at its default and show up in ExpectSameStratum. The
  // seed changes just m_nZCBH and the prisms' stratum index, so strata of different seeds can be
  // told apart by these.
  CKvGeoDiCeng* s = Stratum(3 + seed, 1, 2, "粉质黏土");
  s->m_bVisible = 0;
  s->m_bTexture = 2;
  s->m_nColorIndex = 7;
  s->m_nSaveZCBH = 4;
  s->m_nSaveYCBH = 0;
  s->m_nSaveCYCBH = -1;
  s->m_fColor[0] = 0.25f;
  s->m_fColor[1] = 0.5f;
  s->m_fColor[2] = 1.0f;
  s->m_nAcadColor = 140;
  s->m_strTextureFile = "texture/粉质黏土-1.jpg";
  s->m_nTextureWidth = 64;
  s->m_nTextureHeight = 128;
  s->m_bTextureLoaded = 1;
  s->m_bTextureDraw = 1;
  s->m_strAge = "Q3al+pl";
  s->m_strGenesis = "al";
  s->m_strDescription = "灰黄色，可塑";
  // Gives -2.0, -0.5, 1.0 and so on: each slot differs, so shifted or swapped slots are noticed,
  // and negative values are covered.
  for (int i = 0; i < CKvGeoDiCengValue::kSlotCount; ++i) s->m_cValue.m_dValue[i] = i * 1.5 - 2.0;
  // The two arrays run in parallel: entry 0 is the main pair of prism and triangle lists, entry 1
  // the Sub pair, entry 2 the InSub pair.
  std::vector<CKvGeoPrism*>* prisms[] = {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism};
  std::vector<tagGeoTri*>* bodies[] = {&s->m_vecDCBody, &s->m_vecSubDCBody, &s->m_vecInSubDCBody};
  for (int list = 0; list < 3; ++list) {
    CKvGeoPrism* p = new CKvGeoPrism;
    p->m_nDiCengIndex = seed;
    // Alternates 0, 1, 0 over the lists, so both values of the flag occur.
    p->m_bSurface = list % 2;
    for (int c = 0; c < 3; ++c) {
      p->m_nZK[c] = c + list;
      p->m_dValue[c] = 20.5 + c;
      // The numbers are unique across lists, corners and slots: list 1, corner 2, slot 3 gives 200
      // + 30 + 1 + 0.125 = 231.125. The fraction is exact in binary and fits within six decimals,
      // so writing it as text loses nothing.
      for (int k = 0; k < 4; ++k) p->m_dCorner[c][k] = 100.0 * c + 10.0 * k + list + 0.125;
    }
    prisms[list]->push_back(p);
    tagGeoTri* t = new tagGeoTri;
    for (int c = 0; c < 3; ++c) {
      t->x[c] = c + 0.5;
      t->y[c] = -c - 0.25;
      // The list number goes into z, so triangles that end up in the wrong list fail the
      // comparison.
      t->z[c] = 10.0 * c + list;
      t->v[c] = 30.0 + c;
    }
    t->nMark = 1;
    bodies[list]->push_back(t);
  }
  return s;
}

}  // namespace geotest
