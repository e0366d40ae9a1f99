/*
 * Holds soil values, attitudes and linking prisms as plain numbers and moves them to and from text
 * lines. Value blocks can also be merged slot by slot to find extremes, with a negative number
 * marking an empty slot. Each writer and its reader depend on the same field order, so neither can
 * change alone. Where a record spans several lines, reading carries on past a bad one and reports
 * it at the end, which keeps the stream in step for the next record. Triangles are only
 * initialised here; the stratum code reads and writes them.
 */
#include "boreframe/data/geo_values.h"

#include <cmath>

#include "boreframe/data/record_text.h"
#include "platform/core/encoding.h"
#include "scenecore/components/component_pool.h"
#include "widgetry/text_reader.h"

using boreframe::kRecordBufferSize;
using boreframe::ReadRecordLine;

// ---------------------------------------------------------------------------------------------------------
CKvGeoDiCengValue::CKvGeoDiCengValue() {
  // Starting empty lets a new block collect results through Get_MaxValue or Get_MinValue: its
  // first merge copies every slot of the other block.
  for (double& v : m_dValue) v = kNoValue;
}

CKvGeoDiCengValue::~CKvGeoDiCengValue() = default;

double CKvGeoDiCengValue::Get_CurValue(VALUE_TYPE /*type*/) const { return m_dValue[kCurrentSlot]; }

void CKvGeoDiCengValue::Get_MaxValue(const CKvGeoDiCengValue& other) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (m_dValue[i] < 0.0) {
      m_dValue[i] = other.m_dValue[i];
    } else if (other.m_dValue[i] >= 0.0 && other.m_dValue[i] > m_dValue[i]) {
      m_dValue[i] = other.m_dValue[i];
    }
  }
}

// The check that the other slot is at least 0 is essential here: 5 merged with -1 stays 5, whereas
// a bare less-than test would replace a real value with the empty mark. 5 merged with 3 gives 3,
// and so does -1 merged with 3.
void CKvGeoDiCengValue::Get_MinValue(const CKvGeoDiCengValue& other) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (m_dValue[i] < 0.0) {
      m_dValue[i] = other.m_dValue[i];
    } else if (other.m_dValue[i] >= 0.0 && other.m_dValue[i] < m_dValue[i]) {
      m_dValue[i] = other.m_dValue[i];
    }
  }
}

int CKvGeoDiCengValue::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  for (double v : m_dValue) std::fprintf(fp, "%s\n", boreframe::CRecordNumber(v).Text());
  return 1;
}

int CKvGeoDiCengValue::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[kRecordBufferSize];
  int whole = 1;
  for (double& v : m_dValue) {
    ReadRecordLine(fp, line);
    if (widgetry::CFieldReader(line).Real(v).Stored() != 1) whole = 0;  // "%g\n"
  }
  return whole;
}

// ---------------------------------------------------------------------------------------------------------
CKvGeoAttitude::CKvGeoAttitude() : m_dValue(0.0), m_dDipDirection(0.0), m_dDipAngle(0.0) {}

CKvGeoAttitude::~CKvGeoAttitude() = default;

CString CKvGeoAttitude::GetName(int flag) const {
  CString name;
  if (flag == 0) {
    platform::CNumericLocaleGuard numeric;
    // Rounds for display only: 134.6 and 35.2 appear as 135 and 35.
    name.Format(" %.0f°∠%.0f°", m_dDipDirection, m_dDipAngle);
  }
  return name;
}

bool CKvGeoAttitude::IsValid() const {
  // Absolute values stop opposite signs from cancelling. Small parts add up: three numbers of
  // 0.000004 give 0.000012 and pass, though each alone would fail.
  const float sum = std::fabs(static_cast<float>(m_dValue)) + std::fabs(static_cast<float>(m_dDipDirection)) +
                    std::fabs(static_cast<float>(m_dDipAngle));
  return sum >= kAttitudeTolerance;
}

bool CKvGeoAttitude::IsSameMe(const CKvGeoAttitude& other) const {
  // Floats from 128 up lie further apart than the tolerance, so large angles match only when both
  // round to the same float, as 300 and 300.00001 do.
  const auto same = [](double a, double b) {
    return std::fabs(static_cast<float>(a) - static_cast<float>(b)) <= kAttitudeTolerance;
  };
  return same(m_dValue, other.m_dValue) && same(m_dDipDirection, other.m_dDipDirection) &&
         same(m_dDipAngle, other.m_dDipAngle);
}

int CKvGeoAttitude::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  std::fprintf(fp, "%s,%s,%s\n", boreframe::CRecordNumber(m_dValue).Text(), boreframe::CRecordNumber(m_dDipDirection).Text(),
               boreframe::CRecordNumber(m_dDipAngle).Text());
  return 1;
}

int CKvGeoAttitude::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[kRecordBufferSize];
  ReadRecordLine(fp, line);
  // "%g,%g,%g\n"
  return widgetry::CFieldReader(line).Real(m_dValue).Real(m_dDipDirection).Real(m_dDipAngle).Stored() == 3 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------
void* CKvGeoPrism::operator new(std::size_t size) { return scenecore::AllocatePooled(size); }

// The virtual destructor makes the size that of the object's real class, so a block is returned
// with the size it was requested with.
void CKvGeoPrism::operator delete(void* p, std::size_t size) noexcept { scenecore::FreePooled(p, size); }

// LoadPrisms keeps a prism whose record is short, and the missing fields then hold these defaults.
CKvGeoPrism::CKvGeoPrism() : m_nDiCengIndex(-1), m_bSurface(0) {
  for (int i = 0; i < 3; ++i) {
    m_nZK[i] = -1;
    m_dValue[i] = CKvGeoDiCengValue::kNoValue;
    for (double& c : m_dCorner[i]) c = 0.0;
  }
}

CKvGeoPrism::~CKvGeoPrism() = default;

bool CKvGeoPrism::IsBaoCeng(double limit) const {
  for (const double* corner : m_dCorner) {
    // Written as a negated less-than so that a NaN height yields false. With limit 0.5, gaps of
    // 0.25, 0.1 and 0.5 also yield false, because the third only equals the limit.
    if (!(std::fabs(corner[CORNER_TOP] - corner[CORNER_BOTTOM]) < limit)) return false;
  }
  return true;
}

int CKvGeoPrism::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  // The CRecordNumber temporaries live until the whole fprintf call ends, so the pointers from
  // Text() stay valid while it prints.
  std::fprintf(fp, "%d,%d,%d,%d,%s,%s,%s,%d\n", m_nDiCengIndex, m_nZK[0], m_nZK[1], m_nZK[2],
               boreframe::CRecordNumber(m_dValue[0]).Text(), boreframe::CRecordNumber(m_dValue[1]).Text(),
               boreframe::CRecordNumber(m_dValue[2]).Text(), m_bSurface);
  for (const double* c : m_dCorner)
    std::fprintf(fp, "%s,%s,%s,%s\n", boreframe::CRecordNumber(c[0]).Text(), boreframe::CRecordNumber(c[1]).Text(),
                 boreframe::CRecordNumber(c[2]).Text(), boreframe::CRecordNumber(c[3]).Text());
  return 1;
}

int CKvGeoPrism::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[kRecordBufferSize];
  ReadRecordLine(fp, line);
  // "%d,%d,%d,%d,%g,%g,%g,%d\n", then "%g,%g,%g,%g\n" for each corner
  int whole = widgetry::CFieldReader(line)
                          .Int(m_nDiCengIndex)
                          .Int(m_nZK[0])
                          .Int(m_nZK[1])
                          .Int(m_nZK[2])
                          .Real(m_dValue[0])
                          .Real(m_dValue[1])
                          .Real(m_dValue[2])
                          .Int(m_bSurface)
                          .Stored() == 8
                  ? 1
                  : 0;
  for (double* c : m_dCorner) {
    ReadRecordLine(fp, line);
    if (widgetry::CFieldReader(line).Real(c[0]).Real(c[1]).Real(c[2]).Real(c[3]).Stored() != 4) whole = 0;
  }
  return whole;
}

// ---------------------------------------------------------------------------------------------------------
tagGeoTri::tagGeoTri() : nMark(0) {
  // LoadBody adds a triangle even when its line is short; fields the line lacks stay 0.
  for (int i = 0; i < 3; ++i) x[i] = y[i] = z[i] = v[i] = 0.0;
}
