#include "boreframe/data/geo_sample.h"

#include "boreframe/data/record_text.h"
#include "platform/core/encoding.h"
#include "widgetry/text_reader.h"

CKvGeoDiCengQuYang::CKvGeoDiCengQuYang() : m_dX(0.0), m_dY(0.0), m_dZ(0.0) {}

CKvGeoDiCengQuYang::~CKvGeoDiCengQuYang() = default;

int CKvGeoDiCengQuYang::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  std::fprintf(fp, "%s,%s,%s\n", boreframe::CRecordNumber(m_dX).Text(), boreframe::CRecordNumber(m_dY).Text(), boreframe::CRecordNumber(m_dZ).Text());
  m_cValue.Save_Data(fp);
  return 1;
}

int CKvGeoDiCengQuYang::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[boreframe::kRecordBufferSize];
  boreframe::ReadRecordLine(fp, line);
  const bool whole = widgetry::vsscanf(line, "%g,%g,%g\n", &m_dX, &m_dY, &m_dZ) == 3;
  // The values are read whatever the first line held, so that the stream stands where the record ends.
  return m_cValue.Load_Data(fp) == 1 && whole ? 1 : 0;
}
