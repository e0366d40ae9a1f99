#include "widgetry/dxf_entity.h"

#include <cstring>

#include "platform/core/gbk.h"

namespace {

// Copies a GBK name into a fixed buffer, cut on a character boundary so that it keeps its terminating zero.
void CopyName(char (&dst)[kAcadNameLength], const char* src) {
  if (src == nullptr) src = "";
  const size_t len = platform::GbkClampLength(src, std::strlen(src), kAcadNameLength - 1);
  std::memcpy(dst, src, len);
  std::memset(dst + len, 0, kAcadNameLength - len);
}

}  // namespace

ACAD_ENTITY::ACAD_ENTITY() : m_nColor(kAcadColorByLayer), m_nHighlight(0), m_nGJIndex(-1), m_pDxf(nullptr) {
  CopyName(m_szLayer, "0");
  CopyName(m_szLType, "BYLAYER");
}

ACAD_ENTITY::~ACAD_ENTITY() = default;

void ACAD_ENTITY::SetLayerName(const char* name) { CopyName(m_szLayer, name); }

void ACAD_ENTITY::SetLTypeName(const char* name) { CopyName(m_szLType, name); }

ACAD_LINE::ACAD_LINE()
    : m_fX1(0.0f), m_fY1(0.0f), m_fZ1(0.0f), m_fX2(0.0f), m_fY2(0.0f), m_fZ2(0.0f), m_fWidth(1.0f) {}

ACAD_CIRCLE::ACAD_CIRCLE() : m_fX(0.0f), m_fY(0.0f), m_fZ(0.0f), m_fR(0.0f), m_fWidth(1.0f) {}

ACAD_POLYLINE::ACAD_POLYLINE() : m_nKind(kOpen2D), m_fElevation(0.0f), m_fFactor(1.0f) {}
