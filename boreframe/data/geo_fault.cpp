/*
 * Turns faults and their observation points into text records and back, and works out where a
 * fault plane reaches its lower elevation. A fault writes a line with its name and point count,
 * then each point writes its own line followed by its attitude. Loading walks the same order, so
 * both sides must change together. A damaged line does not end a load: reading goes on and the
 * failure shows in the return value.
 */
#include "boreframe/data/geo_fault.h"

#include <cmath>

#include "boreframe/data/record_text.h"
#include "platform/core/encoding.h"
#include "widgetry/text_reader.h"

using boreframe::kRecordBufferSize;
using boreframe::ReadRecordLine;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kFullTurn = 360.0;
}  // namespace

// ---------------------------------------------------------------------------------------------------------
CKvGeoJLD::CKvGeoJLD() : m_strName("PD1"), m_dX(0.0), m_dY(0.0), m_dTop(0.0), m_dBottom(-10.0) {}

CKvGeoJLD::~CKvGeoJLD() = default;

void CKvGeoJLD::GetXYD(double& x, double& y) const {
  x = m_dX;
  y = m_dY;
  const double dip = m_cAttitude.m_dDipAngle;
  if (!(std::fabs(dip) >= kMinDipAngle)) return;  // no measured dip (NaN included): a vertical plane
  const float dipRadians = static_cast<float>(dip * kPi / 180.0);
  const double tangent = std::tan(dipRadians);
  // An infinite dip passes the magnitude test but has a NaN tangent; leaving here keeps the
  // point's own position, already stored in x and y.
  if (!std::isfinite(tangent) || tangent == 0.0) return;
  // With top 0, bottom -10, dip 45 and dip direction 90, d is about 10 and the direction below
  // becomes 270 degrees, so y drops by about 10 and x barely moves.
  const double d = (m_dTop - m_dBottom) / tangent;
  const float direction = static_cast<float>((kFullTurn - m_cAttitude.m_dDipDirection) * kPi / 180.0);
  x = m_dX + std::cos(direction) * d;
  y = m_dY + std::sin(direction) * d;
}

int CKvGeoJLD::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  CString name = boreframe::EncodeRecordText(m_strName);
  CString fixed;
  fixed.Format(",%s,%s,%s,%s", boreframe::CRecordNumber(m_dX).Text(), boreframe::CRecordNumber(m_dY).Text(), boreframe::CRecordNumber(m_dTop).Text(),
               boreframe::CRecordNumber(m_dBottom).Text());
  CString* fields[] = {&name};
  boreframe::FitRecordTexts(fixed.GetLength(), fields, 1);
  std::fprintf(fp, "%s%s\n", static_cast<const char*>(name), static_cast<const char*>(fixed));
  m_cAttitude.Save_Data(fp);
  return 1;
}

int CKvGeoJLD::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  char line[kRecordBufferSize];
  bool whole = false;
  if (ReadRecordLine(fp, line)) {
    boreframe::CRecordTextField name;
    whole = widgetry::vsscanf(line, "%s,%g,%g,%g,%g\n", name.Buffer(), &m_dX, &m_dY, &m_dTop, &m_dBottom) == 5;
    name.DecodeInto(m_strName);
  }
  // The attitude is read whatever the first line held, so that the stream stands where the record ends.
  return m_cAttitude.Load_Data(fp) == 1 && whole ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------
CKvGeoFault::CKvGeoFault() : m_strName("F1") {}

CKvGeoFault::~CKvGeoFault() { ClearJLD(); }

void CKvGeoFault::ClearJLD() {
  for (CKvGeoJLD* p : m_vecJLD) delete p;
  m_vecJLD.clear();
}

int CKvGeoFault::Save_Data(FILE* fp) const {
  if (fp == nullptr) return 0;
  platform::CNumericLocaleGuard numeric;
  CString name = boreframe::EncodeRecordText(m_strName);
  CString fixed;
  fixed.Format(",%d", static_cast<int>(m_vecJLD.size()));
  CString* fields[] = {&name};
  boreframe::FitRecordTexts(fixed.GetLength(), fields, 1);
  std::fprintf(fp, "%s%s\n", static_cast<const char*>(name), static_cast<const char*>(fixed));
  for (const CKvGeoJLD* p : m_vecJLD) p->Save_Data(fp);
  return 1;
}

int CKvGeoFault::Load_Data(FILE* fp) {
  if (fp == nullptr) return 0;
  // A null stream has already returned with the old points intact; from here on they are gone even
  // if reading fails.
  ClearJLD();
  char line[kRecordBufferSize];
  int n = 0;
  bool whole = false;
  if (ReadRecordLine(fp, line)) {
    boreframe::CRecordTextField name;
    whole = widgetry::vsscanf(line, "%s,%d\n", name.Buffer(), &n) == 2;
    name.DecodeInto(m_strName);
  }
  int read = 0;
  for (; read < n && !boreframe::RecordStreamAtEnd(fp); ++read) {
    CKvGeoJLD* p = new CKvGeoJLD;
    // The &= runs Load_Data even after an earlier failure, so each record is consumed and the next
    // point starts at its own line.
    whole &= p->Load_Data(fp) == 1;
    m_vecJLD.push_back(p);
  }
  // A count of 5 with two records in the stream gives read 2 and the answer 0, yet those two
  // points stay in the list.
  return whole && n >= 0 && read == n ? 1 : 0;
}
