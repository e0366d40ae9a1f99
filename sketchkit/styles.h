#pragma once
// Drawing-style records: a line type (OPT_LTYPE), a layer (OPT_LAYER), a text style (OPT_STYLE) and a
// dimension style (OPT_DIMSTYLE), each filled by its ini and made by its default constructor with the
// library's defaults; the option record COptItem that holds one of each under a name, the layer list
// OPT_LAYER_LIST and the table environment CTbEnv. Texts are GBK.

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "sketchkit/sketchkit_export.h"

/// A line type: name, pattern text, its element count, total length and elements, a description and a
/// scale.
class SKETCHKIT_API OPT_LTYPE {
 public:
  static constexpr int kMaxElements = 12;

  CString m_strName;
  CString m_strPattern;   ///< the pattern as text ("" for a solid line)
  int m_nElements;        ///< number of pattern elements
  double m_dLength;       ///< total pattern length
  double m_dElement[kMaxElements];
  CString m_strDescription;
  double m_dScale;

  /// The solid line "CONTINUOUS", described "实线", scale 1.
  OPT_LTYPE();
  /// Fills the record; elements may be null (all 0), more than kMaxElements are cut.
  void ini(const char* name, const char* pattern, int nElements, double length, const double* elements,
           const char* description, double scale);
};

/// A layer: name, colour index, on/off switch, line type and text style.
class SKETCHKIT_API OPT_LAYER {
 public:
  CString m_strName;
  int m_nColor;
  int m_bOn;
  CString m_strLType;
  CString m_strStyle;

  /// The layer "DEFAULT", colour 0, on, line type "CONTINUOUS", style "DEFAULT".
  OPT_LAYER();
  OPT_LAYER(const OPT_LAYER&) = default;
  /// Copies the whole record.
  OPT_LAYER& operator=(const OPT_LAYER&) = default;
  void ini(const char* name, int color, int on, const char* ltype, const char* style);
};

/// A text style: name, flags, height, width factor, oblique angle, generation flags, last height used,
/// font and big font files, the style it stands for and a switch of the owner.
class SKETCHKIT_API OPT_STYLE {
 public:
  CString m_strName;
  int m_nFlags;
  double m_dHeight;
  double m_dWidthFactor;
  double m_dOblique;
  int m_nGenFlags;
  double m_dLastHeight;
  CString m_strFont;
  CString m_strBigFont;
  CString m_strAlias;
  int m_nSwitch;

  /// The style "DEFAULT": flags 64, height 3, width factor 0.8, font "txt", big font "hztxt".
  OPT_STYLE();
  OPT_STYLE(const OPT_STYLE&) = default;
  /// Copies the whole record.
  OPT_STYLE& operator=(const OPT_STYLE&) = default;
  void ini(const char* name, int flags, double height, double widthFactor, double oblique, int genFlags,
           double lastHeight, const char* font, const char* bigFont, const char* alias, int nSwitch);
};

/// A dimension style: name, its values in the library's order and the block its marks are drawn with.
class SKETCHKIT_API OPT_DIMSTYLE {
 public:
  CString m_strName;
  int m_nFlags;
  double m_dArrowSize;
  double m_dTextHeight;
  double m_dExtOffset;
  double m_dExtBeyond;
  double m_dLineOffset;
  double m_dTickSize;
  int m_nTextPlace;
  CString m_strBlock;
  double m_dTextGap;
  double m_dScale;
  double m_dLinearFactor;
  double m_dRoundOff;

  /// The style "DEFAULT" whose marks come from "KV_DIMENSION".
  OPT_DIMSTYLE();
  void ini(const char* name, int flags, double arrowSize, double textHeight, double extOffset, double extBeyond,
           double lineOffset, double tickSize, int textPlace, const char* block, double textGap, double scale,
           double linearFactor, double roundOff);
};

/// The layers of a drawing environment with the line types, styles and dimension styles they name.
class SKETCHKIT_API OPT_LAYER_LIST {
 public:
  CArray<OPT_LAYER, const OPT_LAYER&> m_arLayer;
  CArray<OPT_LTYPE, const OPT_LTYPE&> m_arLType;
  CArray<OPT_STYLE, const OPT_STYLE&> m_arStyle;
  CArray<OPT_DIMSTYLE, const OPT_DIMSTYLE&> m_arDimStyle;
  CStringArray m_arNote;
  /// Destroys the five arrays, the last declared first.
  ~OPT_LAYER_LIST();
};

/// One option record: a name with a line type, a layer, a text style and a dimension style.
class SKETCHKIT_API COptItem {
 public:
  CString m_strName;
  OPT_LTYPE m_ltype;
  OPT_LAYER m_layer;
  OPT_STYLE m_style;
  OPT_DIMSTYLE m_dimstyle;
  /// Destroys the four records, the last declared first, then the name.
  ~COptItem();
};

/// A table environment: its option record and its layer list.
class SKETCHKIT_API CTbEnv {
 public:
  COptItem m_item;
  OPT_LAYER_LIST m_layers;
  /// Destroys the layer list, then the option record.
  ~CTbEnv();
};
