#pragma once
// CHoleAny: the current excavation of a model: a plan ring of points (the polygon's vertices), the axis
// end points or the tunnel's path points, and the excavation as a closed boolean solid. The excavation
// set-ups fill it; the model owns it and deletes it with ClearAnyHole.

#include <vector>

#include "boreframe/boreframe_export.h"
#include "widgetry/geo_polygon.h"

class CKVSBObject3D;

class BOREFRAME_API CHoleAny : public CGeoPolygon {
 public:
  CHoleAny() = default;
  /// Deletes the end points and the solid.
  ~CHoleAny() override;
  CHoleAny(const CHoleAny&) = delete;
  CHoleAny& operator=(const CHoleAny&) = delete;

  std::vector<CGeoVertex*> m_EndPoints;  ///< axis end points or path points, owned
  CKVSBObject3D* m_pSolid = nullptr;     ///< the excavation solid, owned; null until made
};
