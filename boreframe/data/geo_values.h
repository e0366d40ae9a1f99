#pragma once
// Small value types shared by the geology entities: the block of soil parameter values, the bedding
// attitude, the linking prism and the stratum body triangle, with their text records.
//
// Records (all geology records alike): Save_Data writes whole lines at the stream's position, Load_Data
// reads them with the toolkit's line reader and field scanner; doubles are written "%lf" and read "%g",
// ints "%d". Both return 0 at once on a null stream and 1 otherwise; a field a line does not supply keeps
// what it held. Numbers are written in the C numeric locale (each writer sets it) and read by the field
// scanner, which converts them in the C locale whatever the thread's locale, so readers set none: a
// model file holds a few records per prism, and setting a locale per record cost more than reading it.

#include <cstddef>
#include <cstdio>

#include "boreframe/boreframe_export.h"
#include "platform/core/cstring.h"

/// Kinds of value that CKvGeoDiCengValue::Get_CurValue takes, named after the slot each survey parameter
/// fills. Callers pass VALUE_WATER_CONTENT, the current value.
enum VALUE_TYPE {
  VALUE_COHESION = 0,        ///< cohesion, consolidated quick shear (kPa)
  VALUE_FRICTION_ANGLE = 1,  ///< internal friction angle, consolidated quick shear (degrees)
  VALUE_DENSITY = 2,         ///< mass density
  VALUE_WATER_CONTENT = 3,   ///< water content (%): the current value
  VALUE_BEARING = 4,         ///< bearing capacity standard value fk (kPa)
  VALUE_PLASTICITY = 5,      ///< plasticity index Ip
  VALUE_MODULUS = 6          ///< compression modulus Es(0.1-0.2) (MPa)
};

/// Block of 20 soil parameter values. A negative slot holds no value; every slot starts at -1.0.
class BOREFRAME_API CKvGeoDiCengValue {
 public:
  static constexpr int kSlotCount = 20;
  /// Slot of the current value (water content), the one linking and value colouring use.
  static constexpr int kCurrentSlot = VALUE_WATER_CONTENT;
  /// The "no value" of a slot.
  static constexpr double kNoValue = -1.0;

  CKvGeoDiCengValue();
  CKvGeoDiCengValue(const CKvGeoDiCengValue&) = default;
  CKvGeoDiCengValue& operator=(const CKvGeoDiCengValue&) = default;
  virtual ~CKvGeoDiCengValue();

  /// Slot 3, the current value, whatever kind is passed.
  double Get_CurValue(VALUE_TYPE type) const;
  /// Slot by slot: a negative slot takes the other's slot; otherwise the other's slot replaces it when
  /// that is at least 0 and greater.
  void Get_MaxValue(const CKvGeoDiCengValue& other);
  /// Slot by slot: a negative slot takes the other's slot; otherwise the other's slot replaces it when
  /// that is at least 0 and smaller.
  void Get_MinValue(const CKvGeoDiCengValue& other);

  /// 20 lines "%lf\n", slot 0 first; read "%g\n".
  int Save_Data(FILE* fp) const;
  /// \return 1; 0 for a null stream or when a line lacks its number (its slot then keeps its value; every
  ///         line is read all the same)
  int Load_Data(FILE* fp);

  double m_dValue[kSlotCount];
};

/// Bedding attitude of a borehole layer or a fault point. All three numbers start at 0.
class BOREFRAME_API CKvGeoAttitude {
 public:
  /// Degrees, compared in single precision (CKvDCAttitude's same rule is double): above "%lf" text rounding.
  static constexpr float kAttitudeTolerance = 0.00001f;

  CKvGeoAttitude();
  CKvGeoAttitude(const CKvGeoAttitude&) = default;
  CKvGeoAttitude& operator=(const CKvGeoAttitude&) = default;
  virtual ~CKvGeoAttitude();

  /// With flag 0 the text " %.0f°∠%.0f°" (GBK) of the dip direction and dip angle; otherwise "".
  CString GetName(int flag) const;
  /// True when |value| + |dip direction| + |dip angle|, summed in single precision, is at least
  /// kAttitudeTolerance.
  bool IsValid() const;
  /// True when each number differs from the other's by at most kAttitudeTolerance (single precision).
  bool IsSameMe(const CKvGeoAttitude& other) const;

  /// One line "%lf,%lf,%lf\n": value, dip direction, dip angle; read "%g,%g,%g\n".
  int Save_Data(FILE* fp) const;
  /// \return 1; 0 for a null stream or a line lacking a field (the fields it lacks keep their values)
  int Load_Data(FILE* fp);

  double m_dValue;         ///< first value: stored and compared only
  double m_dDipDirection;  ///< azimuth of the dip, degrees
  double m_dDipAngle;      ///< dip angle, degrees
};

/// A linking prism between three boreholes, made by model building for one stratum.
class BOREFRAME_API CKvGeoPrism {
 public:
  /// Corner fields of m_dCorner[i].
  enum { CORNER_X = 0, CORNER_Y = 1, CORNER_TOP = 2, CORNER_BOTTOM = 3 };

  /// Prisms come from the pool of the 3D components (the heap where that is not pooled): a model file
  /// holds hundreds of thousands of them, which then lie side by side on large pages.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  CKvGeoPrism();
  CKvGeoPrism(const CKvGeoPrism&) = default;
  CKvGeoPrism& operator=(const CKvGeoPrism&) = default;
  virtual ~CKvGeoPrism();

  /// True when at every corner |top - bottom| is smaller than `limit`.
  bool IsBaoCeng(double limit) const;

  /// Four lines: "%d,%d,%d,%d,%lf,%lf,%lf,%d\n" (stratum index, borehole indices 1-3, corner values 1-3,
  /// at-surface flag), then per corner "%lf,%lf,%lf,%lf\n" (x, y, top, bottom). Read with "%g".
  int Save_Data(FILE* fp) const;
  /// Reads all four lines. \return 1; 0 for a null stream or when a line lacks a field (the fields it
  ///         lacks keep their values)
  int Load_Data(FILE* fp);

  int m_nZK[3];             ///< positions of the three boreholes in the project's borehole list (-1)
  double m_dCorner[3][4];   ///< per corner: x, y, top elevation, bottom elevation (0)
  double m_dValue[3];       ///< per corner: slot 3 of the borehole layer the corner came from (-1.0)
  int m_nDiCengIndex;       ///< the stratum the prism belongs to (-1)
  int m_bSurface;           ///< 1 when every corner's top is its borehole's collar (0)
};

/// One triangle of a stratum body; a plain structure freed by plain deletion. Corner i is
/// (x[i], y[i], z[i]) with the value v[i]. Its record is one line of the stratum record, written corner
/// by corner (x, y, z, value of corner 1, then corner 2, corner 3) and then the mark.
struct BOREFRAME_API tagGeoTri {
  /// Every field 0.
  tagGeoTri();

  double x[3];
  double y[3];
  double z[3];
  double v[3];  ///< corner values, taken from the prism corner values
  int nMark;    ///< set by model building (0 or 1 for the two triangles derived from one prism)
};
