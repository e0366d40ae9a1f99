#pragma once
// CKvGeoDiCengQuYang: a sample, a point of a borehole with measured values. The survey import places
// samples at the top and the bottom of each sampling interval (slot 2 mass density, slot 3 water content).

#include <cstdio>

#include "boreframe/boreframe_export.h"
#include "boreframe/data/geo_values.h"

class BOREFRAME_API CKvGeoDiCengQuYang {
 public:
  CKvGeoDiCengQuYang();
  CKvGeoDiCengQuYang(const CKvGeoDiCengQuYang&) = default;
  CKvGeoDiCengQuYang& operator=(const CKvGeoDiCengQuYang&) = default;
  virtual ~CKvGeoDiCengQuYang();

  /// "%lf,%lf,%lf\n" (x, y, z) and the value block record; read with "%g".
  int Save_Data(FILE* fp) const;
  /// Reads both records. \return 1; 0 for a null stream or when a line of them lacks a field
  int Load_Data(FILE* fp);

  double m_dX;  ///< plan position (0)
  double m_dY;
  double m_dZ;  ///< elevation (0)
  CKvGeoDiCengValue m_cValue;  ///< measured values (all -1.0)
};
