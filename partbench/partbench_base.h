#pragma once
// CPartbenchBase: the abstract base of the parametric building components. A component is created with
// new, handed around by pointer and deleted through this base by its owner (the geology project keeps its
// foundations in a list it owns).

#include "partbench/partbench_export.h"

class PARTBENCH_API CPartbenchBase {
 public:
  CPartbenchBase() = default;
  /// A component has no data of its own in the base: copying copies nothing.
  CPartbenchBase(const CPartbenchBase&) {}
  CPartbenchBase& operator=(const CPartbenchBase&) { return *this; }
  virtual ~CPartbenchBase();
};
