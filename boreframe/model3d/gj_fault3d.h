#pragma once
// CGjFault3D: the surface of one geological fault of the project in the 3D model (type 82), a triangle
// mesh built by the model's fault adders, with its boundary rings. It is not written to the model text
// file: faults are rebuilt from the project.

#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/outline_rings.h"
#include "scenecore/components/basic_kinds.h"

class CKvGeoFault;
class CKvGeoInfoBase;

class BOREFRAME_API CGjFault3D : public CGjTriMesh {
 public:
  CGjFault3D();
  explicit CGjFault3D(CKvCADDataBase* owner);
  /// Deletes the boundary rings.
  ~CGjFault3D() override;
  /// The mesh part, the fault link and the fault index only.
  CGjFault3D& operator=(const CGjFault3D& other);

  int QueryBasicType() override;
  /// Writes nothing. \return 1.
  int SaveData(FILE* fp) override;
  /// Reads nothing. \return 1.
  int LoadData(FILE* fp) override;

  /// Rebuilds the boundary rings from all member triangles as one group (no angle test; the rings keep
  /// the zero normal). \return the number of rings; 0 for a mesh without triangles.
  int FindOutLine();
  /// Deletes every ring and empties the list.
  void ClearOutLine();
  /// Draws the fault (fault_draw.cpp). Nothing while hidden or without its fault record or project.
  /// GL_SELECT: the mesh's selection drawing. GL_RENDER: both faces red (lit) or, with the mesh's
  /// elevation-colour switch, flat in the component's colour without lighting; the boundary rings as red
  /// lines of width 3; the fault's name in black at the highest ring point (the extent's corner
  /// (xmax, ymax, zmin) when no ring point lies higher). All GL state it changes is restored.
  void DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) override;

  CKvGeoFault* m_pFault;         ///< the fault record; not owned (null)
  int m_nFaultIndex;             ///< index of the fault in the project's list (-1)
  CKvGeoInfoBase* m_pGeoInfo;    ///< the project; not owned (null)
  std::vector<tagOutLineRing*> m_vecOutLine;  ///< boundary rings, owned
};
