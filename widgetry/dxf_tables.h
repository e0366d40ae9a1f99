#pragma once
// Table records of the toolkit's DXF drawing model: line types, layers, text styles and dimension styles,
// all deriving from ACAD_TABLE. Records copy member by member, fixed text arrays whole. Names are GBK.

#include <cstdint>
#include <cstdio>

#include "widgetry/dxf_entity.h"
#include "widgetry/widgetry_export.h"

/// Length of a text style's font file names, terminating zero included.
constexpr int kAcadFontNameLength = 255;
/// Number of pattern elements a line type holds.
constexpr int kAcadLTypeMaxElements = 100;

/// Base of the table records.
class WIDGETRY_API ACAD_TABLE {
 public:
  /// Standard flags 0.
  ACAD_TABLE();
  ACAD_TABLE(const ACAD_TABLE&) = default;
  ACAD_TABLE& operator=(const ACAD_TABLE&) = default;
  virtual ~ACAD_TABLE();

  /// Reading and writing a record on its own does nothing and answers 1; the drawing's reader and
  /// writer handle the tables.
  virtual int Read(FILE* fp);
  virtual int Write(FILE* fp);

  int32_t m_nFlag;  ///< standard flags of the record (DXF 70)
};

/// A line type: a dash pattern.
class WIDGETRY_API ACAD_LTYPE : public ACAD_TABLE {
 public:
  /// An unnamed solid line type.
  ACAD_LTYPE();
  ACAD_LTYPE(const ACAD_LTYPE&) = default;
  ACAD_LTYPE& operator=(const ACAD_LTYPE&) = default;
  ~ACAD_LTYPE() override;

  void SetName(const char* name) { AcadCopyText(m_szName, kAcadNameLength, name); }
  void SetDescription(const char* text) { AcadCopyText(m_szDescription, kAcadNameLength, text); }
  /// Sets the pattern: n element lengths (dash > 0, gap < 0, dot 0), at most kAcadLTypeMaxElements
  /// (more are cut); the pattern length becomes the sum of the absolute lengths.
  void SetPattern(const float* elements, int n);

  char m_szName[kAcadNameLength];         ///< name (DXF 2)
  char m_szDescription[kAcadNameLength];  ///< description (3)
  int32_t m_nAlign;                       ///< alignment code, always 'A' (72)
  int32_t m_nElementCount;                ///< number of pattern elements (73), 0 for a solid line
  float m_fPatternLength;                 ///< total pattern length (40)
  float m_fElement[kAcadLTypeMaxElements];  ///< element lengths (49)
  int32_t m_nReserved;                    ///< kept for the record's layout; not used
};

/// A layer.
class WIDGETRY_API ACAD_LAYER : public ACAD_TABLE {
 public:
  /// An unnamed layer in white with the line type "CONTINUOUS".
  ACAD_LAYER();
  ACAD_LAYER(const ACAD_LAYER&) = default;
  ACAD_LAYER& operator=(const ACAD_LAYER&) = default;
  ~ACAD_LAYER() override;

  void SetName(const char* name) { AcadCopyText(m_szName, kAcadNameLength, name); }
  void SetLTypeName(const char* name) { AcadCopyText(m_szLType, kAcadNameLength, name); }

  char m_szName[kAcadNameLength];   ///< name (DXF 2)
  int32_t m_nColor;                 ///< colour index (62); negative: the layer is off
  int32_t m_nLineWeight;            ///< line weight in 1/100 mm, -3 default (370)
  char m_szLType[kAcadNameLength];  ///< line-type name (6)
};

/// A text style.
class WIDGETRY_API ACAD_STYLE : public ACAD_TABLE {
 public:
  /// An unnamed style with the font "txt", width factor 1 and no fixed height.
  ACAD_STYLE();
  ACAD_STYLE(const ACAD_STYLE&) = default;
  ACAD_STYLE& operator=(const ACAD_STYLE&) = default;
  ~ACAD_STYLE() override;

  void SetName(const char* name) { AcadCopyText(m_szName, kAcadNameLength, name); }
  void SetFontName(const char* name) { AcadCopyText(m_szFont, kAcadFontNameLength, name); }
  void SetBigFontName(const char* name) { AcadCopyText(m_szBigFont, kAcadFontNameLength, name); }

  char m_szName[kAcadNameLength];       ///< name (DXF 2)
  float m_fHeight;                      ///< fixed text height, 0 for none (40)
  float m_fWidthFactor;                 ///< width factor (41)
  float m_fOblique;                     ///< oblique angle in degrees (50)
  int32_t m_nGenFlags;                  ///< text generation flags (71)
  float m_fLastHeight;                  ///< last height used (42)
  int32_t m_nReserved;                  ///< kept for the record's layout; not used
  char m_szFont[kAcadFontNameLength];     ///< primary font file (3)
  char m_szBigFont[kAcadFontNameLength];  ///< big-font file (4); empty without big font
  char m_szFace[kAcadNameLength];         ///< font face name; empty for shape fonts
};

/// A dimension style: the dimension variables of a style. Lengths are floats, switches and counts ints.
class WIDGETRY_API ACAD_DIMSTYLE : public ACAD_TABLE {
 public:
  /// An unnamed style with AutoCAD's metric defaults.
  ACAD_DIMSTYLE();
  ACAD_DIMSTYLE(const ACAD_DIMSTYLE&) = default;
  ACAD_DIMSTYLE& operator=(const ACAD_DIMSTYLE&) = default;
  ~ACAD_DIMSTYLE() override;

  void SetName(const char* name) { AcadCopyText(m_szName, kAcadNameLength, name); }

  char m_szName[kAcadNameLength];  ///< name (DXF 2)
  float m_fDimScale;   ///< DIMSCALE (40)
  float m_fDimAsz;     ///< DIMASZ arrow size (41)
  float m_fDimExo;     ///< DIMEXO extension line offset (42)
  float m_fDimDli;     ///< DIMDLI dimension line increment (43)
  float m_fDimExe;     ///< DIMEXE extension line extension (44)
  float m_fDimRnd;     ///< DIMRND rounding (45)
  float m_fDimDle;     ///< DIMDLE dimension line extension (46)
  float m_fDimTp;      ///< DIMTP plus tolerance (47)
  char m_szDimPost[kAcadNameLength];  ///< DIMPOST (3)
  float m_fDimTm;      ///< DIMTM minus tolerance (48)
  float m_fDimTxt;     ///< DIMTXT text height (140)
  char m_szDimAPost[kAcadNameLength];  ///< DIMAPOST (4)
  char m_szDimBlk1[kAcadNameLength];   ///< DIMBLK1 (6)
  char m_szDimBlk2[kAcadNameLength];   ///< DIMBLK2 (7)
  float m_fDimCen;     ///< DIMCEN centre mark (141)
  float m_fDimTsz;     ///< DIMTSZ tick size (142)
  float m_fDimAltF;    ///< DIMALTF alternate unit factor (143)
  float m_fDimLFac;    ///< DIMLFAC linear factor (144)
  float m_fDimTvp;     ///< DIMTVP text vertical position (145)
  float m_fDimTFac;    ///< DIMTFAC tolerance text factor (146)
  float m_fDimGap;     ///< DIMGAP text gap (147)
  int32_t m_nDimTol;   ///< DIMTOL (71)
  int32_t m_nDimLim;   ///< DIMLIM (72)
  int32_t m_nDimTih;   ///< DIMTIH (73)
  int32_t m_nDimToh;   ///< DIMTOH (74)
  int32_t m_nDimSe1;   ///< DIMSE1 (75)
  int32_t m_nDimSe2;   ///< DIMSE2 (76)
  int32_t m_nDimTad;   ///< DIMTAD (77)
  char m_szDimBlk[kAcadNameLength];  ///< DIMBLK (5)
  int32_t m_nDimZin;   ///< DIMZIN (78)
  int32_t m_nDimAlt;   ///< DIMALT (170)
  int32_t m_nDimAltD;  ///< DIMALTD (171)
  int32_t m_nDimTofl;  ///< DIMTOFL (172)
  int32_t m_nDimSah;   ///< DIMSAH (173)
  int32_t m_nDimTix;   ///< DIMTIX (174)
  int32_t m_nDimSoxd;  ///< DIMSOXD (175)
  int32_t m_nDimClrd;  ///< DIMCLRD (176)
  int32_t m_nDimClre;  ///< DIMCLRE (177)
  int32_t m_nDimClrt;  ///< DIMCLRT (178)
  int32_t m_nDimADec;  ///< DIMADEC (179)
  int32_t m_nDimUnit;  ///< DIMUNIT (270)
  int32_t m_nDimDec;   ///< DIMDEC (271)
  int32_t m_nDimTDec;  ///< DIMTDEC (272)
  int32_t m_nDimAltU;  ///< DIMALTU (273)
  int32_t m_nDimAltTD;  ///< DIMALTTD (274)
  int32_t m_nDimAUnit;  ///< DIMAUNIT (275)
  int32_t m_nDimJust;  ///< DIMJUST (280)
  int32_t m_nDimSd1;   ///< DIMSD1 (281)
  int32_t m_nDimSd2;   ///< DIMSD2 (282)
  int32_t m_nDimTolJ;  ///< DIMTOLJ (283)
  char m_szDimTxSty[kAcadNameLength];  ///< DIMTXSTY: text style name
  int32_t m_nDimTzin;   ///< DIMTZIN (284)
  int32_t m_nDimAltZ;   ///< DIMALTZ (285)
  int32_t m_nDimAltTZ;  ///< DIMALTTZ (286)
  int32_t m_nDimFit;    ///< DIMFIT (287)
  int32_t m_nDimUpt;    ///< DIMUPT (288)
};
