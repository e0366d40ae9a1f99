/*
 * Fills the drawing-style records, either with the library's defaults or with a caller's values.
 * Each default constructor sets its numbers to plain values and then runs its own ini, so a new
 * record is complete at once and a later ini replaces all of it. A null text is stored as an empty
 * one, and numbers are taken as they come, except for the line type's element count. Records refer
 * to each other by name only, and no name is looked up here.
 */
#include "sketchkit/styles.h"

OPT_LTYPE::OPT_LTYPE() : m_nElements(0), m_dLength(0.0), m_dElement{}, m_dScale(1.0) {
  ini("CONTINUOUS", "", 0, 0.0, nullptr, "实线", 1.0);
}

void OPT_LTYPE::ini(const char* name, const char* pattern, int nElements, double length, const double* elements,
                    const char* description, double scale) {
  m_strName = name != nullptr ? name : "";
  m_strPattern = pattern != nullptr ? pattern : "";
  // Keeps the count within the array: -3 becomes 0 and 15 becomes 12. The length is stored as
  // given, not summed anew when elements are cut.
  m_nElements = nElements < 0 ? 0 : (nElements > kMaxElements ? kMaxElements : nElements);
  m_dLength = length;
  // Writes every slot, so a shorter pattern leaves nothing of an earlier one behind. The caller's
  // array is read only up to the limited count.
  for (int i = 0; i < kMaxElements; ++i) m_dElement[i] = elements != nullptr && i < m_nElements ? elements[i] : 0.0;
  m_strDescription = description != nullptr ? description : "";
  m_dScale = scale;
}

OPT_LAYER::OPT_LAYER() : m_nColor(0), m_bOn(1) { ini("DEFAULT", 0, 1, "CONTINUOUS", "DEFAULT"); }

void OPT_LAYER::ini(const char* name, int color, int on, const char* ltype, const char* style) {
  m_strName = name != nullptr ? name : "";
  m_nColor = color;
  m_bOn = on;
  m_strLType = ltype != nullptr ? ltype : "";
  m_strStyle = style != nullptr ? style : "";
}

OPT_STYLE::OPT_STYLE()
    : m_nFlags(0), m_dHeight(0.0), m_dWidthFactor(1.0), m_dOblique(0.0), m_nGenFlags(0), m_dLastHeight(0.0),
      m_nSwitch(0) {
  // The alias is the style's own name, so the default stands for itself.
  ini("DEFAULT", 64, 3.0, 0.8, 0.0, 0, 0.0, "txt", "hztxt", "DEFAULT", 0);
}

void OPT_STYLE::ini(const char* name, int flags, double height, double widthFactor, double oblique, int genFlags,
                    double lastHeight, const char* font, const char* bigFont, const char* alias, int nSwitch) {
  m_strName = name != nullptr ? name : "";
  m_nFlags = flags;
  m_dHeight = height;
  m_dWidthFactor = widthFactor;
  m_dOblique = oblique;
  m_nGenFlags = genFlags;
  m_dLastHeight = lastHeight;
  m_strFont = font != nullptr ? font : "";
  m_strBigFont = bigFont != nullptr ? bigFont : "";
  m_strAlias = alias != nullptr ? alias : "";
  m_nSwitch = nSwitch;
}

OPT_DIMSTYLE::OPT_DIMSTYLE()
    : m_nFlags(0), m_dArrowSize(0.0), m_dTextHeight(0.0), m_dExtOffset(0.0), m_dExtBeyond(0.0),
      m_dLineOffset(0.0), m_dTickSize(0.0), m_nTextPlace(0), m_dTextGap(0.0), m_dScale(1.0), m_dLinearFactor(1.0),
      m_dRoundOff(1.0) {
  ini("DEFAULT", 0, 0.7, 2.0, 0.0, 2.0, 0.0, 0.7, 0, "KV_DIMENSION", 2.5, 100.0, 1.0, 1.0);
}

void OPT_DIMSTYLE::ini(const char* name, int flags, double arrowSize, double textHeight, double extOffset,
                       double extBeyond, double lineOffset, double tickSize, int textPlace, const char* block,
                       double textGap, double scale, double linearFactor, double roundOff) {
  m_strName = name != nullptr ? name : "";
  m_nFlags = flags;
  m_dArrowSize = arrowSize;
  m_dTextHeight = textHeight;
  m_dExtOffset = extOffset;
  m_dExtBeyond = extBeyond;
  m_dLineOffset = lineOffset;
  m_dTickSize = tickSize;
  m_nTextPlace = textPlace;
  m_strBlock = block != nullptr ? block : "";
  m_dTextGap = textGap;
  m_dScale = scale;
  m_dLinearFactor = linearFactor;
  m_dRoundOff = roundOff;
}

// Members are destroyed in the reverse order of their declaration, which is the order the records need.
OPT_LAYER_LIST::~OPT_LAYER_LIST() = default;
COptItem::~COptItem() = default;
CTbEnv::~CTbEnv() = default;
