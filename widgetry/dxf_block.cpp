/*
 * Manages a block's entities as owned raw pointers, deleted by RemoveAll, which the destructor and
 * assignment also go through. Copying clones through each entity's virtual type, so the two blocks
 * share nothing. Binding writes into the entities themselves, so it belongs on such a copy.
 */
#include "widgetry/dxf_block.h"

#include <cstring>
#include <memory>

#include "widgetry/dxf_model.h"

ACAD_BLOCK::ACAD_BLOCK() : m_nFlag(0), m_fBaseX(0.0f), m_fBaseY(0.0f), m_fBaseZ(0.0f) {
  AcadCopyText(m_szName, kAcadNameLength, "");
}

// Delegating first gives the assignment an initialised, empty block to replace.
ACAD_BLOCK::ACAD_BLOCK(const ACAD_BLOCK& block) : ACAD_BLOCK() { *this = block; }

ACAD_BLOCK& ACAD_BLOCK::operator=(const ACAD_BLOCK& block) {
  if (this == &block) return *this;
  // Clone first, so that a failed copy leaves this block as it was.
  std::vector<std::unique_ptr<ACAD_ENTITY>> copies;
  copies.reserve(block.m_aEntity.size());
  for (const ACAD_ENTITY* e : block.m_aEntity) copies.emplace_back(e->Clone());
  std::vector<ACAD_ENTITY*> entities;
  // Room is reserved before any clone is released, so the push_backs cannot throw and leak one.
  entities.reserve(copies.size());
  for (auto& c : copies) entities.push_back(c.release());
  RemoveAll();
  m_aEntity.swap(entities);
  std::memcpy(m_szName, block.m_szName, sizeof(m_szName));
  m_nFlag = block.m_nFlag;
  m_fBaseX = block.m_fBaseX;
  m_fBaseY = block.m_fBaseY;
  m_fBaseZ = block.m_fBaseZ;
  return *this;
}

ACAD_BLOCK::~ACAD_BLOCK() { RemoveAll(); }

void ACAD_BLOCK::RemoveAll() {
  for (ACAD_ENTITY* e : m_aEntity) delete e;
  m_aEntity.clear();
}

ACAD_ENTITY* ACAD_BLOCK::AddEntity(ACAD_ENTITY* entity) {
  if (entity == nullptr) return nullptr;
  // Ownership passes at the call, even if the append throws: the caller must not delete the entity
  // afterwards.
  try {
    m_aEntity.push_back(entity);
  } catch (...) {
    delete entity;
    throw;
  }
  return entity;
}

void ACAD_BLOCK::BindToInsert(const ACAD_INSERT* insert, DXF* drawing) {
  int blockColor = kAcadColorDefault;
  if (insert != nullptr) {
    blockColor = drawing != nullptr
                     ? drawing->ResolveColorIndex(insert->m_nColor, insert->m_szLayer, insert->m_nBlockColor)
                     : insert->ResolveColorIndex(insert->m_nColor);
  }
  for (ACAD_ENTITY* e : m_aEntity) {
    e->m_pDxf = drawing;
    if (insert != nullptr) {
      e->m_nHighlight = insert->m_nHighlight;
      e->m_nBlockColor = blockColor;
    }
  }
}
