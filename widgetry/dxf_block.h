#pragma once
// ACAD_BLOCK: a named block definition of the toolkit's DXF drawing model, its base point and the
// entities it owns. Assignment and copy make a deep copy (each entity cloned), so a copy can be changed and
// discarded without touching the drawing's block. Inserts name their block, so a block that inserts
// itself is only a name: nothing here follows inserts.

#include <cstdint>
#include <vector>

#include "widgetry/dxf_entity.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API ACAD_BLOCK {
 public:
  /// Block type flag of an anonymous block (a dimension's block, DXF 70 bit 1).
  static constexpr int32_t kAnonymous = 1;

  /// An unnamed empty block with base point (0, 0, 0).
  ACAD_BLOCK();
  /// Deep copies.
  ACAD_BLOCK(const ACAD_BLOCK& block);
  ACAD_BLOCK& operator=(const ACAD_BLOCK& block);
  /// Deletes the entities.
  virtual ~ACAD_BLOCK();

  void SetName(const char* name) { AcadCopyText(m_szName, kAcadNameLength, name); }

  /// Appends an entity the block then owns. \return it, or null (nothing added) for null.
  ACAD_ENTITY* AddEntity(ACAD_ENTITY* entity);
  int GetEntityCount() const { return static_cast<int>(m_aEntity.size()); }
  ACAD_ENTITY* GetEntity(int i) const {
    return (i >= 0 && i < GetEntityCount()) ? m_aEntity[static_cast<size_t>(i)] : nullptr;
  }
  const std::vector<ACAD_ENTITY*>& GetEntities() const { return m_aEntity; }
  /// Deletes every entity.
  void RemoveAll();

  /// Prepares the entities of a copy for drawing as part of `insert`: each gets the insert's highlight
  /// flag, the drawing, and as its BYBLOCK colour the colour index the insert shows (its own BYBLOCK and
  /// BYLAYER resolved). A null insert sets only the drawing.
  void BindToInsert(const ACAD_INSERT* insert, DXF* drawing);

  char m_szName[kAcadNameLength];  ///< block name (GBK)
  int32_t m_nFlag;                 ///< block type flags (DXF 70)
  float m_fBaseX, m_fBaseY, m_fBaseZ;  ///< base point: the block point placed at an insert's insertion point

 private:
  std::vector<ACAD_ENTITY*> m_aEntity;  ///< the entities, owned, in drawing order
};
