#pragma once
// CDCMap: the layer-code maps. Inside the system a stratum's three layer numbers are ints; engineers see
// them as texts. For each level (main, sub, sub-sub) the maps hold the two-way mapping between a code and
// its display text, one text per code and one code per text. tagTuCengBH carries three layer numbers.

#include <cstdio>

#include "boreframe/boreframe_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"

class BOREFRAME_API CDCMap {
 public:
  /// The three levels of a layer number.
  enum Level { LEVEL_MAIN = 0, LEVEL_SUB = 1, LEVEL_SUBSUB = 2 };

  CDCMap();
  ~CDCMap();
  CDCMap(const CDCMap&) = default;
  CDCMap& operator=(const CDCMap&) = default;

  /// Enters, for each level, the number with its decimal text ("-1" and "0" included) into both maps of
  /// that level, replacing what either map held for that code or that text.
  void SetAt(int zcbh, int ycbh, int cycbh);
  /// Enters the pair (code, text) into both maps of `level`. A pair the level already held for the same
  /// code or the same text is dropped from both maps first, so each map stays the other's inverse.
  /// A level outside 0..2 does nothing.
  void SetCode(int level, int code, const char* text);
  /// The text of `code` at `level`. \return false (text untouched) when the level has no such code.
  bool LookupText(int level, int code, CString& text) const;
  /// The code of `text` at `level`. \return false (code untouched) when the level has no such text.
  bool LookupCode(int level, const char* text, int& code) const;
  /// Empties all six maps.
  void RemoveAll();

  /// Three blocks, main, sub and sub-sub: a count line "%d\n", then per pair "%d,%s\n" (code, escaped
  /// text) in ascending code order.
  int Save_Data(FILE* fp) const;
  /// Reads the three blocks and enters each pair into both maps of its level (a code the line lacks is
  /// -1). The maps are not emptied first: read into fresh maps. \return 1; 0 for a null stream, a count
  ///         that is missing or negative, a stream that ends before the pairs a count gives, or a line that
  ///         lacks its code or its text
  int Load_Data(FILE* fp);
  /// Exchanges every map with `other`'s; allocates nothing, so it cannot fail.
  void Swap(CDCMap& other) noexcept {
    m_mapZCBHCode.Swap(other.m_mapZCBHCode);
    m_mapYCBHCode.Swap(other.m_mapYCBHCode);
    m_mapCYCBHCode.Swap(other.m_mapCYCBHCode);
    m_mapZCBHText.Swap(other.m_mapZCBHText);
    m_mapYCBHText.Swap(other.m_mapYCBHText);
    m_mapCYCBHText.Swap(other.m_mapCYCBHText);
  }

  CMap<CString, const char*, int, int> m_mapZCBHCode;      ///< main text -> main code
  CMap<CString, const char*, int, int> m_mapYCBHCode;      ///< sub text -> sub code
  CMap<CString, const char*, int, int> m_mapCYCBHCode;     ///< sub-sub text -> sub-sub code
  CMap<int, int, CString, const char*> m_mapZCBHText;      ///< main code -> main text
  CMap<int, int, CString, const char*> m_mapYCBHText;      ///< sub code -> sub text
  CMap<int, int, CString, const char*> m_mapCYCBHText;     ///< sub-sub code -> sub-sub text

 private:
  CMap<CString, const char*, int, int>* CodeMap(int level);
  CMap<int, int, CString, const char*>* TextMap(int level);
  const CMap<CString, const char*, int, int>* CodeMap(int level) const;
  const CMap<int, int, CString, const char*>* TextMap(int level) const;
};

/// Three layer numbers in one value, each -1 after construction.
struct BOREFRAME_API tagTuCengBH {
  tagTuCengBH() : ZCBH(-1), YCBH(-1), CYCBH(-1) {}
  int ZCBH;
  int YCBH;
  int CYCBH;
};
