#pragma once
// CPartbenchBase: the abstract base of the parametric building components. A component is created with
// new, handed around by pointer and deleted through this base by its owner (the geology project keeps its
// foundations in a list it owns).

#include "partbench/partbench_export.h"

class CKVSBObject3D;
class CBase_SGT;
class CDXF_3D;

class PARTBENCH_API CPartbenchBase {
 public:
  CPartbenchBase() = default;
  /// A component has no data of its own in the base: copying copies nothing.
  CPartbenchBase(const CPartbenchBase&) {}
  CPartbenchBase& operator=(const CPartbenchBase&) { return *this; }
  virtual ~CPartbenchBase();

  /// Adds the component's closed solid to `solid` (faces with their right-hand normals pointing out).
  /// \return 1 when faces were added, 0 for no solid (the base has none)
  virtual int Form3DModel(CKVSBObject3D* solid);
  /// Draws the component's plan into the 2D builder. The base draws nothing. \return 1
  virtual int DrawPingMian(CBase_SGT* drawing);
  /// Draws the component's elevation into the 2D builder. The base draws nothing. \return 1
  virtual int DrawLiMian(CBase_SGT* drawing);
  /// Writes the solid of Form3DModel (this component's own, through the virtual call) as DXF 3D faces,
  /// one per face in face order, corners in single precision with the third repeated as the fourth;
  /// nothing when there is no solid or no builder. \return 1
  virtual int Draw3D(CDXF_3D* drawing);
};
