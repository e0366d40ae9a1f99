#pragma once
// Component types of the geology objects: the high byte of their ids and the answers of their
// QueryBasicType. The basic kinds (points 1, lines 2, triangles 16, polygons 17, meshes 48) are scenecore's.

#include "platform/core/win_types.h"

enum GeoGouJianType : BYTE {
  kTypeDiCeng3D = 80,   ///< stratum solid (CGjDiCeng3D)
  kTypeZuanKong3D = 81, ///< borehole column
  kTypeFault3D = 82,    ///< fault surface (CGjFault3D)
  kTypeShuiWei = 83,    ///< water-table surface (CGjShuiWei)
  kTypeTerrain3D = 84,  ///< terrain surface
  kTypeJiChu3D = 85     ///< foundation body (CGjJiChu3D)
};
