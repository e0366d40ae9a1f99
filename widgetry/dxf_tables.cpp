/*
 * Sets the starting values of table records for line types, layers, text styles and dimension
 * styles, so that a new record holds defined values before anything fills it in. Text members go
 * through AcadCopyText with the capacity of their buffer, while numeric members are set in the
 * initializer lists. Records refer to one another by name text, not by pointer. Beyond
 * construction, the one operation with real logic is replacing a line type's dash pattern.
 */
#include "widgetry/dxf_tables.h"

#include <cmath>
#include <cstring>

ACAD_TABLE::ACAD_TABLE() : m_nFlag(0) {}
ACAD_TABLE::~ACAD_TABLE() = default;
// Ignores the stream and returns 1, so the file position does not move.
int ACAD_TABLE::Read(FILE*) { return 1; }
int ACAD_TABLE::Write(FILE*) { return 1; }

ACAD_LTYPE::ACAD_LTYPE() : m_nAlign('A'), m_nElementCount(0), m_fPatternLength(0.0f), m_nReserved(0) {
  AcadCopyText(m_szName, kAcadNameLength, "");
  AcadCopyText(m_szDescription, kAcadNameLength, "");
  std::memset(m_fElement, 0, sizeof(m_fElement));
}
ACAD_LTYPE::~ACAD_LTYPE() = default;

// Replaces the whole pattern; a null pointer or negative count leaves it empty, and elements past
// kAcadLTypeMaxElements are dropped.
void ACAD_LTYPE::SetPattern(const float* elements, int n) {
  if (elements == nullptr || n < 0) n = 0;
  if (n > kAcadLTypeMaxElements) n = kAcadLTypeMaxElements;
  // Clearing first keeps a shorter pattern from leaving old values behind its last element.
  std::memset(m_fElement, 0, sizeof(m_fElement));
  m_fPatternLength = 0.0f;
  for (int i = 0; i < n; ++i) {
    m_fElement[i] = elements[i];
    // Signs stay in the stored elements, but the length sums magnitudes: 12, -3 gives 15, not 9.
    m_fPatternLength += std::fabs(elements[i]);
  }
  m_nElementCount = n;
}

ACAD_LAYER::ACAD_LAYER() : m_nColor(7), m_nLineWeight(-3) {
  AcadCopyText(m_szName, kAcadNameLength, "");
  AcadCopyText(m_szLType, kAcadNameLength, "CONTINUOUS");
}
ACAD_LAYER::~ACAD_LAYER() = default;

ACAD_STYLE::ACAD_STYLE()
    : m_fHeight(0.0f), m_fWidthFactor(1.0f), m_fOblique(0.0f), m_nGenFlags(0), m_fLastHeight(2.5f), m_nReserved(0) {
  AcadCopyText(m_szName, kAcadNameLength, "");
  AcadCopyText(m_szFont, kAcadFontNameLength, "txt");
  AcadCopyText(m_szBigFont, kAcadFontNameLength, "");
  AcadCopyText(m_szFace, kAcadNameLength, "");
}
ACAD_STYLE::~ACAD_STYLE() = default;

ACAD_DIMSTYLE::ACAD_DIMSTYLE()
    : m_fDimScale(1.0f),
      m_fDimAsz(2.5f),
      m_fDimExo(0.625f),
      m_fDimDli(3.75f),
      m_fDimExe(1.25f),
      m_fDimRnd(0.0f),
      m_fDimDle(0.0f),
      m_fDimTp(0.0f),
      m_fDimTm(0.0f),
      m_fDimTxt(2.5f),
      m_fDimCen(2.5f),
      m_fDimTsz(0.0f),
      m_fDimAltF(0.03937007874f),
      m_fDimLFac(1.0f),
      m_fDimTvp(0.0f),
      m_fDimTFac(1.0f),
      m_fDimGap(0.625f),
      m_nDimTol(0),
      m_nDimLim(0),
      m_nDimTih(0),
      m_nDimToh(0),
      m_nDimSe1(0),
      m_nDimSe2(0),
      m_nDimTad(1),
      m_nDimZin(8),
      m_nDimAlt(0),
      m_nDimAltD(3),
      m_nDimTofl(1),
      m_nDimSah(0),
      m_nDimTix(0),
      m_nDimSoxd(0),
      m_nDimClrd(0),
      m_nDimClre(0),
      m_nDimClrt(0),
      m_nDimADec(0),
      m_nDimUnit(2),
      m_nDimDec(2),
      m_nDimTDec(2),
      m_nDimAltU(2),
      m_nDimAltTD(3),
      m_nDimAUnit(0),
      m_nDimJust(0),
      m_nDimSd1(0),
      m_nDimSd2(0),
      m_nDimTolJ(0),
      m_nDimTzin(8),
      m_nDimAltZ(0),
      m_nDimAltTZ(0),
      m_nDimFit(3),
      m_nDimUpt(0) {
  AcadCopyText(m_szName, kAcadNameLength, "");
  AcadCopyText(m_szDimPost, kAcadNameLength, "");
  AcadCopyText(m_szDimAPost, kAcadNameLength, "");
  AcadCopyText(m_szDimBlk1, kAcadNameLength, "");
  AcadCopyText(m_szDimBlk2, kAcadNameLength, "");
  AcadCopyText(m_szDimBlk, kAcadNameLength, "");
  // A new ACAD_STYLE has an empty name, so this reference matches one only after it is named
  // STANDARD.
  AcadCopyText(m_szDimTxSty, kAcadNameLength, "STANDARD");
}
ACAD_DIMSTYLE::~ACAD_DIMSTYLE() = default;
