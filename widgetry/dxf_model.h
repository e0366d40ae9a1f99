#pragma once
// DXF: the toolkit's drawing model, an ordered list of entities that the drawing owns, with the current
// drawing settings that builders (CBase_SGT, CDXF_3D in "widgetry/dxf_builder.h") give each new entity.
// Reading and writing DXF files extend this class. Show_DXF shows a drawing to the user through a hook
// that the window layer installs.

#include <cstddef>
#include <vector>

#include "widgetry/dxf_entity.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API DXF {
 public:
  /// AutoCAD colour index a new drawing draws in (white/black, the default colour).
  static constexpr int kDefaultColor = 7;

  /// An empty in-memory drawing (as New_MemDxf leaves it).
  DXF();
  /// Deletes every entity.
  virtual ~DXF();
  DXF(const DXF&) = delete;
  DXF& operator=(const DXF&) = delete;

  /// Starts a new in-memory drawing: deletes every entity and restores the current settings (colour
  /// kDefaultColor). \return 1.
  int New_MemDxf();

  /// Colour index (AutoCAD colour index) that entities drawn from now on take.
  void SetCurColor(int color) { m_nCurColor = color; }
  int GetCurColor() const { return m_nCurColor; }

  /// Number of entities.
  int GetEntityCount() const { return static_cast<int>(m_aEntity.size()); }
  /// Entity i in drawing order, or null when i is out of range.
  ACAD_ENTITY* GetEntity(int i) const {
    return (i >= 0 && i < GetEntityCount()) ? m_aEntity[static_cast<size_t>(i)] : nullptr;
  }
  /// The entities in drawing order.
  const std::vector<ACAD_ENTITY*>& GetEntities() const { return m_aEntity; }

  /// Appends an entity the drawing then owns; stamps it with the current colour and this drawing.
  /// \return the entity, or null (nothing added) for a null entity.
  ACAD_ENTITY* AddEntity(ACAD_ENTITY* entity);

 protected:
  std::vector<ACAD_ENTITY*> m_aEntity;  ///< the entities, owned, in drawing order
  int m_nCurColor;                      ///< current colour index

 private:
  void DeleteEntities();
};

/// A function that shows a drawing: the window layer installs its viewer. The two values are the ones the
/// callers pass to Show_DXF. \return the viewer's answer.
using ShowDxfHook = int (*)(DXF* drawing, int nParam1, int nParam2);

/// Shows a drawing to the user (a modal viewer in the programs). The system's callers pass 0 and 0.
/// Without an installed viewer nothing is shown. The drawing stays the caller's.
/// \return the installed viewer's answer; 0 when none is installed or the drawing is null.
WIDGETRY_API int Show_DXF(DXF* drawing, int nParam1, int nParam2);

/// Installs the viewer that Show_DXF calls; null removes it. \return the viewer installed before.
WIDGETRY_API ShowDxfHook SetShowDxfHook(ShowDxfHook hook);
