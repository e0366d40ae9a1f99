#include "widgetry/dxf_builder.h"

namespace {

ACAD_LINE* NewLine(float x1, float y1, float z1, float x2, float y2, float z2, float width) {
  ACAD_LINE* line = new ACAD_LINE;
  line->m_fX1 = x1;
  line->m_fY1 = y1;
  line->m_fZ1 = z1;
  line->m_fX2 = x2;
  line->m_fY2 = y2;
  line->m_fZ2 = z2;
  line->m_fWidth = width;
  return line;
}

ACAD_CIRCLE* NewCircle(float x, float y, float z, float r, float width) {
  ACAD_CIRCLE* circle = new ACAD_CIRCLE;
  circle->m_fX = x;
  circle->m_fY = y;
  circle->m_fZ = z;
  circle->m_fR = r;
  circle->m_fWidth = width;
  return circle;
}

}  // namespace

// ---- CBase_SGT -------------------------------------------------------------------------------------

CBase_SGT::CBase_SGT() = default;
CBase_SGT::~CBase_SGT() = default;

ACAD_LINE* CBase_SGT::Draw_Line(float x1, float y1, float x2, float y2, float fWidth) {
  return static_cast<ACAD_LINE*>(AddEntity(NewLine(x1, y1, 0.0f, x2, y2, 0.0f, fWidth)));
}

ACAD_POLYLINE* CBase_SGT::Draw_Pline(float x1, float y1, float x2, float y2, float fStartWidth,
                                     float fEndWidth, float fFactor) {
  ACAD_POLYLINE* pline = new ACAD_POLYLINE;
  pline->m_fFactor = fFactor;
  pline->m_aVertex.push_back({x1, y1, 0.0f, fStartWidth, fEndWidth, 0.0f, 0});
  pline->m_aVertex.push_back({x2, y2, 0.0f, fEndWidth, fEndWidth, 0.0f, 0});
  return static_cast<ACAD_POLYLINE*>(AddEntity(pline));
}

ACAD_CIRCLE* CBase_SGT::Draw_Circle(float x, float y, float r, float fWidth) {
  return static_cast<ACAD_CIRCLE*>(AddEntity(NewCircle(x, y, 0.0f, r, fWidth)));
}

// ---- CDXF_3D ---------------------------------------------------------------------------------------

CDXF_3D::CDXF_3D() = default;
CDXF_3D::~CDXF_3D() = default;

ACAD_LINE* CDXF_3D::Draw_Line(float x1, float y1, float z1, float x2, float y2, float z2) {
  return static_cast<ACAD_LINE*>(AddEntity(NewLine(x1, y1, z1, x2, y2, z2, 1.0f)));
}

ACAD_CIRCLE* CDXF_3D::Draw_Circle(float x, float y, float z, float r) {
  return static_cast<ACAD_CIRCLE*>(AddEntity(NewCircle(x, y, z, r, 1.0f)));
}
