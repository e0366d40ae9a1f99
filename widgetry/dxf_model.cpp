#include "widgetry/dxf_model.h"

namespace {

ShowDxfHook g_showDxfHook = nullptr;

}  // namespace

DXF::DXF() : m_nCurColor(kDefaultColor) {}

DXF::~DXF() { DeleteEntities(); }

void DXF::DeleteEntities() {
  for (ACAD_ENTITY* e : m_aEntity) delete e;
  m_aEntity.clear();
}

int DXF::New_MemDxf() {
  DeleteEntities();
  m_nCurColor = kDefaultColor;
  return 1;
}

ACAD_ENTITY* DXF::AddEntity(ACAD_ENTITY* entity) {
  if (entity == nullptr) return nullptr;
  entity->m_nColor = m_nCurColor;
  entity->m_pDxf = this;
  try {
    m_aEntity.push_back(entity);
  } catch (...) {
    delete entity;  // the drawing took it over, so it is not leaked
    throw;
  }
  return entity;
}

int Show_DXF(DXF* drawing, int nParam1, int nParam2) {
  if (drawing == nullptr || g_showDxfHook == nullptr) return 0;
  return g_showDxfHook(drawing, nParam1, nParam2);
}

ShowDxfHook SetShowDxfHook(ShowDxfHook hook) {
  const ShowDxfHook previous = g_showDxfHook;
  g_showDxfHook = hook;
  return previous;
}
