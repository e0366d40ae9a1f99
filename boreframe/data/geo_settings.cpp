/*
 * Gives the two settings records their starting values and moves the strata-linking rule to and
 * from one comma-separated line. Nothing in the line names its fields, so writer and reader must
 * keep the same order, which differs from the order of the members in the class.
 */
#include "boreframe/data/geo_settings.h"

#include "boreframe/data/record_text.h"
#include "platform/core/encoding.h"
#include "widgetry/text_reader.h"

CImportSetup::CImportSetup() : m_bImportQuYang(1), m_dMinThick(0.0) {}

CImportSetup::~CImportSetup() = default;

CKvGeoAutoLianCengRule::CKvGeoAutoLianCengRule()
    : m_dPinchRatio(0.5),
      m_nPinchMode(2),
      m_dMinAngle(5.0),
      m_bFollowTop(1),
      m_bFollowBottom(1),
      m_nTerrainType(1),
      m_dMaxDip(45.0) {}

CKvGeoAutoLianCengRule::~CKvGeoAutoLianCengRule() = default;

int CKvGeoAutoLianCengRule::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  std::fprintf(fp, "%d,%s,%s,%d,%d,%d,%s\n", m_nPinchMode, boreframe::CRecordNumber(m_dPinchRatio).Text(),
               boreframe::CRecordNumber(m_dMinAngle).Text(), m_bFollowTop, m_bFollowBottom, m_nTerrainType,
               boreframe::CRecordNumber(m_dMaxDip).Text());
  return 1;
}

int CKvGeoAutoLianCengRule::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  char line[boreframe::kRecordBufferSize];
  boreframe::ReadRecordLine(fp, line);
  // In this scanner %g fills a double, where the C library's sscanf would expect a float, so the
  // two are not interchangeable.
  return widgetry::vsscanf(line, "%d,%g,%g,%d,%d,%d,%g\n", &m_nPinchMode, &m_dPinchRatio, &m_dMinAngle,
                           &m_bFollowTop, &m_bFollowBottom, &m_nTerrainType, &m_dMaxDip) == 7
             ? 1
             : 0;
}
