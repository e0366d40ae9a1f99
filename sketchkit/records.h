#pragma once
// Records of the drawing-style library: a discipline (CTypeZhuanYe), a rebar designation on the toolkit's
// base (CGangJin), a double point with an id (Cp_dbl2), and the pens CPenJT, CPenSGT and CPenSGT2.

#include <cstdint>

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "sketchkit/sketchkit_export.h"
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

/// The pen of structural drawings: a CPenJT with an option record (not owned) and 40 label texts.
class SKETCHKIT_API CPenSGT : public CPenJT {
 public:
  static constexpr int kTextCount = 40;

  /// No option record.
  CPenSGT() : CPenSGT(nullptr) {}
  explicit CPenSGT(COptItem* options) : CPenJT(false), m_pOptions(options) {}
  /// Destroys the 40 texts, then the pen part.
  ~CPenSGT() override;

  COptItem* m_pOptions;
  CString m_strText[kTextCount];
};

/// The structural pen with a second set of labels.
class SKETCHKIT_API CPenSGT2 : public CPenSGT {
 public:
  CPenSGT2() = default;
  /// Destroys its own labels, then the CPenSGT part.
  ~CPenSGT2() override;
  CStringArray m_arExtra;
};
