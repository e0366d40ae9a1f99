#pragma once
// CADOVariant: one value of a database field or of a bound statement parameter: empty, NULL, a whole
// number, a double or a text. Texts are GBK, as every text inside the system; the database layer converts
// them at the driver's edge. The record set hands field values out in this form where ADO hands out its
// variant.

#include "platform/core/cstring.h"
#include "storekit/storekit_export.h"

class STOREKIT_API CADOVariant {
 public:
  enum Kind {
    kEmpty,    ///< no value at all (a field that was never read)
    kNull,     ///< the database's NULL
    kInteger,  ///< a whole number
    kDouble,   ///< a floating-point number
    kText      ///< a GBK text
  };

  CADOVariant() = default;
  CADOVariant(int value) : m_kind(kInteger), m_integer(value) {}
  CADOVariant(long value) : m_kind(kInteger), m_integer(value) {}
  CADOVariant(long long value) : m_kind(kInteger), m_integer(value) {}
  CADOVariant(double value) : m_kind(kDouble), m_double(value) {}
  /// A text; null gives an empty text (not NULL).
  CADOVariant(const char* text) : m_kind(kText), m_text(text) {}
  CADOVariant(const CString& text) : m_kind(kText), m_text(text) {}
  /// The database's NULL.
  static CADOVariant Null();

  Kind GetKind() const { return m_kind; }
  bool IsEmpty() const { return m_kind == kEmpty; }
  bool IsNull() const { return m_kind == kNull; }
  /// True for a number or a text: a field that holds a value.
  bool HasValue() const { return m_kind == kInteger || m_kind == kDouble || m_kind == kText; }
  bool IsNumber() const { return m_kind == kInteger || m_kind == kDouble; }

  /// The value as a double: a number as it is; a text when the whole text, blanks around it allowed, is a
  /// decimal number (ParseNumber). \return false, value untouched, for empty, NULL or a text that is no
  /// number.
  bool ToDouble(double& value) const;
  /// The value as an int: an integer in the int range as it is, a double rounded to the nearest (halves to
  /// even), a text as ToDouble and then rounded. \return false, value untouched, for empty, NULL, a text
  /// that is no number or a value outside the int range.
  bool ToInt(int& value) const;
  /// The value as text: "" for empty and NULL; an integer in decimal; a double with up to 15 significant
  /// digits ("%.15g"); a text as it is.
  CString ToText() const;

  /// Exact equality of kind and value (texts byte for byte).
  bool operator==(const CADOVariant& other) const;
  bool operator!=(const CADOVariant& other) const { return !(*this == other); }

  /// The whole number of an integer, 0 for every other kind.
  long long GetInteger() const { return m_kind == kInteger ? m_integer : 0; }
  /// The number of a double, 0.0 for every other kind.
  double GetDouble() const { return m_kind == kDouble ? m_double : 0.0; }
  const CString& GetText() const { return m_text; }

 private:
  Kind m_kind = kEmpty;
  // One number slot: record sets hold a variant per field, so the variant is kept small.
  union {
    long long m_integer = 0;  ///< kInteger
    double m_double;          ///< kDouble
  };
  CString m_text;
};

namespace storekit {

/// Reads a decimal number (optional sign, digits, decimal point, exponent, as strtod in the C locale)
/// that fills the whole text apart from blanks around it. "inf", "nan" and hexadecimal forms are not
/// numbers here. \return false, value untouched, when the text is null, blank or not such a number.
STOREKIT_API bool ParseNumber(const char* text, double& value);

}  // namespace storekit
