#pragma once
// Plain records of the toolkit: the value field's point and triangle (CChangNode, CChangTri), a contour
// point (CDengGaoDian), a metafile reference (CKvMetaFile), a drawing background (CBeiJing), the rebar
// designation base (CGangJinBase) and a stored reaction of the input table (CETReact).
//
// The plain records copy as whole records: every byte, including the bytes after the end of a text in a
// fixed character array. The records with texts or a table of virtual operations copy member by member.

#include <cstdint>

#include "platform/core/cstring.h"
#include "widgetry/widgetry_export.h"

/// One point of the value field: 13 floats. Slots 0, 1, 2 are x, y, z; the value of column c is slot 2 + c,
/// so column 0 is the elevation and columns 0 to 10 exist.
class WIDGETRY_API CChangNode {
 public:
  static constexpr int kFloatCount = 13;
  static constexpr int kColumnCount = kFloatCount - 2;

  float m_fData[kFloatCount];

  /// All 13 floats 0.
  CChangNode() : m_fData{} {}
  CChangNode(float x, float y, float z) : m_fData{} {
    m_fData[0] = x;
    m_fData[1] = y;
    m_fData[2] = z;
  }
  CChangNode(const CChangNode&) = default;
  CChangNode& operator=(const CChangNode&) = default;

  float GetX() const { return m_fData[0]; }
  float GetY() const { return m_fData[1]; }
  float GetZ() const { return m_fData[2]; }
  /// The value of column c (0 = elevation); 0 for a column outside 0..10.
  float GetValue(int c) const { return c >= 0 && c < kColumnCount ? m_fData[2 + c] : 0.0f; }
  /// Sets the value of column c; a column outside 0..10 is ignored.
  void SetValue(int c, float v) {
    if (c >= 0 && c < kColumnCount) m_fData[2 + c] = v;
  }
};

/// One triangle of the value field: three 1-based point numbers (0 or less: no point).
class WIDGETRY_API CChangTri {
 public:
  int32_t m_nNode[3];

  CChangTri() : m_nNode{} {}
  CChangTri(int32_t a, int32_t b, int32_t c) : m_nNode{a, b, c} {}
  CChangTri(const CChangTri&) = default;
  CChangTri& operator=(const CChangTri&) = default;
};

/// A point of a contour line: position, the contour's level and a flag of the tracer (0 when made).
class WIDGETRY_API CDengGaoDian {
 public:
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int32_t m_nFlag = 0;

  CDengGaoDian() = default;
  CDengGaoDian(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
  CDengGaoDian(const CDengGaoDian&) = default;
  CDengGaoDian& operator=(const CDengGaoDian&) = default;
};

/// A metafile placed on a drawing: its kind, its rectangle in device units and its file name (GBK, at most
/// 259 bytes and a terminating zero).
class WIDGETRY_API CKvMetaFile {
 public:
  static constexpr int kNameSize = 260;

  int32_t m_nType = 0;
  int32_t m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
  char m_szFileName[kNameSize] = {};

  CKvMetaFile() = default;
  CKvMetaFile(const CKvMetaFile&) = default;
  CKvMetaFile& operator=(const CKvMetaFile&) = default;

  /// Stores the name, cut on a GBK character boundary so that it fits with its terminating zero; the rest of
  /// the array is zeroed.
  void SetFileName(const char* name);
};

/// The background of a drawing: five 32-bit settings and three texts.
class WIDGETRY_API CBeiJing {
 public:
  int32_t m_nType = 0;          ///< 0 plain colour, other kinds are the owner's
  uint32_t m_crColor = 0;       ///< background colour (COLORREF)
  int32_t m_nWidth = 0;         ///< picture width
  int32_t m_nHeight = 0;        ///< picture height
  int32_t m_nMode = 0;          ///< how a picture is laid (the owner's)
  CString m_strFile;            ///< picture file
  CString m_strTitle;           ///< title shown
  CString m_strNote;            ///< remark

  CBeiJing() = default;
  CBeiJing(const CBeiJing&) = default;
  CBeiJing& operator=(const CBeiJing&) = default;
  ~CBeiJing() = default;
};

/// Base of a rebar designation: eight 32-bit values behind a table of virtual operations.
class WIDGETRY_API CGangJinBase {
 public:
  int32_t m_nType = 0;      ///< designation kind
  int32_t m_nGrade = 0;     ///< steel grade
  int32_t m_nDiameter = 0;  ///< bar diameter (mm)
  int32_t m_nSpacing = 0;   ///< spacing (mm)
  int32_t m_nCount = 0;     ///< number of bars
  int32_t m_nLength = 0;    ///< bar length (mm)
  int32_t m_nShape = 0;     ///< bar shape code
  int32_t m_nFlag = 0;      ///< owner's flag

  CGangJinBase() = default;
  /// Copy and assignment copy the eight values.
  CGangJinBase(const CGangJinBase&) = default;
  CGangJinBase& operator=(const CGangJinBase&) = default;
  virtual ~CGangJinBase() = default;
};

/// A stored reaction of the input table: the reaction code, three arguments and a text. The table keeps
/// them for its owner; code 4 is what the painter's option table asks for on its arc switch.
class WIDGETRY_API CETReact {
 public:
  int32_t m_nType = 0;
  int32_t m_nParam1 = 0;
  int32_t m_nParam2 = 0;
  int32_t m_nParam3 = 0;
  CString m_strText;

  CETReact() = default;
  CETReact(int32_t type, int32_t p1, int32_t p2, int32_t p3, const CString& text = CString())
      : m_nType(type), m_nParam1(p1), m_nParam2(p2), m_nParam3(p3), m_strText(text) {}
  CETReact(const CETReact&) = default;
  CETReact& operator=(const CETReact&) = default;
  ~CETReact() = default;
};
