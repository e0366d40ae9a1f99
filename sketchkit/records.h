#pragma once
// Records of the drawing-style library: a discipline (CTypeZhuanYe), a rebar designation on the toolkit's
// base (CGangJin), a double point with an id (Cp_dbl2), and the pens CPenJT, CPenSGT and CPenSGT2.

#include <cstdint>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "sketchkit/sketchkit_export.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/toolkit_records.h"

class COptItem;

/// A discipline: six texts and its number. Copies member by member.
class SKETCHKIT_API CTypeZhuanYe {
 public:
  CString m_strCode;
  CString m_strName;
  CString m_strShortName;
  CString m_strDrawingPrefix;
  CString m_strTemplate;
  CString m_strNote;
  int m_nIndex = 0;

  CTypeZhuanYe() = default;
  CTypeZhuanYe(const CTypeZhuanYe&) = default;
  CTypeZhuanYe& operator=(const CTypeZhuanYe&) = default;
  ~CTypeZhuanYe() = default;
};

/// A rebar designation: the toolkit's base part and two values of its own.
class SKETCHKIT_API CGangJin : public CGangJinBase {
 public:
  int32_t m_nLayer = 0;  ///< layer the bar is placed in
  int32_t m_nMark = 0;   ///< bar mark number

  CGangJin() = default;
  /// The base part through the base's own copy, then the two values.
  CGangJin(const CGangJin& other) : CGangJinBase(other), m_nLayer(other.m_nLayer), m_nMark(other.m_nMark) {}
  CGangJin& operator=(const CGangJin& other) {
    CGangJinBase::operator=(other);
    m_nLayer = other.m_nLayer;
    m_nMark = other.m_nMark;
    return *this;
  }
  ~CGangJin() override = default;
};

/// A point in double precision with an id.
class SKETCHKIT_API Cp_dbl2 {
 public:
  int32_t m_nID = 0;
  double x = 0.0;
  double y = 0.0;

  Cp_dbl2() = default;
  Cp_dbl2(int id, double px, double py) : m_nID(id), x(px), y(py) {}
  double get_X() const { return x; }
  double get_Y() const { return y; }
  void put_ID(int id) { m_nID = id; }
  int get_ID() const { return m_nID; }
};

/// The drawing pen of the library; its drawing calls come with the plates that use them.
class SKETCHKIT_API CPenJT {
 public:
  /// The pen without an own option record.
  CPenJT() : CPenJT(false) {}
  /// bOwnOptions: the pen keeps option settings of its own.
  explicit CPenJT(bool bOwnOptions) : m_bOwnOptions(bOwnOptions) {}
  virtual ~CPenJT();
  bool m_bOwnOptions;
};

/// The pen of structural drawings: a CPenJT with an option record (not owned) and 40 label texts. The pen
/// is a drawing: what it draws is recorded as entities of its own plan drawing (CBase_SGT), which a DXF
/// window shows and which writes itself as a DXF file.
///
/// Drawing choices of the pen: line type numbers name the drawing's line types (5 is CONTINUOUS, see
/// ELINETYPE); the flag of Draw_Line and Draw_Arc is the drawing width (1 thin). An aligned dimension is a
/// DIMENSION entity with its own anonymous block ("*D<n>") holding the dimension line, its two end marks
/// and the measured length as text; the pen's scale (SetCurBiLi) sizes the text (2.5 x scale) and the end
/// marks (1 x scale); SetJTState(1) makes the end marks filled arrows, 0 the oblique ticks of building
/// drawings; the text position "TC" puts the text centred above the dimension line (any other position
/// puts it centred on the line). Extra texts are not drawn.
class SKETCHKIT_API CPenSGT : public CPenJT, public CBase_SGT {
 public:
  static constexpr int kTextCount = 40;

  /// Line types by number.
  enum ELINETYPE {
    LT_BYLAYER = 0,
    LT_DASHED = 1,
    LT_HIDDEN = 2,
    LT_CENTER = 3,
    LT_DASHDOT = 4,
    LT_CONTINUOUS = 5,
    LT_DOT = 6,
    LT_BYBLOCK = 7,
  };
  /// The drawing's name of the line type (an unknown number gives "CONTINUOUS").
  static const char* LineTypeName(ELINETYPE type);

  /// No option record.
  CPenSGT() : CPenSGT(nullptr) {}
  explicit CPenSGT(COptItem* options);
  /// Destroys the 40 texts, then the pen part.
  ~CPenSGT() override;
  CPenSGT(const CPenSGT&) = delete;
  CPenSGT& operator=(const CPenSGT&) = delete;

  /// The scale at which dimension texts and end marks are sized (mode is kept, not used).
  void SetCurBiLi(float scale, int mode);
  float GetCurBiLi() const { return m_fBiLi; }
  /// Switches the dimensions' end marks: 1 filled arrows, 0 oblique ticks.
  void SetJTState(int state) { m_nJTState = state; }
  int GetJTState() const { return m_nJTState; }
  using CBase_SGT::SetCurColor;

  /// A line of the line type on the layer (null: the current layer); flag is its drawing width.
  ACAD_LINE* Draw_Line(ELINETYPE type, float x1, float y1, float x2, float y2, int flag, const char* extra = nullptr,
                       const char* layer = nullptr);
  /// An arc about (cx, cy) counter-clockwise from the start to the end angle (degrees).
  ACAD_ARC* Draw_Arc(ELINETYPE type, float cx, float cy, float r, float startDeg, float endDeg, int flag,
                     const char* extra = nullptr, const char* layer = nullptr);
  /// An aligned dimension of the given length from (x, y) in the direction dirDeg (degrees); type 0.
  ACAD_DIMENSION* Draw_AlignedDim(int type, float x, float y, float length, float dirDeg, const char* textPos,
                                  const char* extra = nullptr);
  /// An aligned dimension between two points with its text near (tx, ty) (the text stays centred on the
  /// dimension line; its side follows the text position).
  ACAD_DIMENSION* Draw_AlignedDim(int type, float x1, float y1, float x2, float y2, float tx, float ty,
                                  const char* textPos, const char* extra = nullptr);

  COptItem* m_pOptions;
  CString m_strText[kTextCount];

 private:
  float m_fBiLi;
  int m_nJTState;
  int m_nDimCount;
};

/// The structural pen with a second set of labels.
class SKETCHKIT_API CPenSGT2 : public CPenSGT {
 public:
  CPenSGT2() = default;
  /// Destroys its own labels, then the CPenSGT part.
  ~CPenSGT2() override;
  CStringArray m_arExtra;
};
