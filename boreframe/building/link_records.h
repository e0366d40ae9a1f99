#pragma once
// Linking records of strata linking over the borehole triangulation. The project container owns them,
// writes and reads them; linking fills them.

#include <cstddef>
#include <utility>
#include <vector>

#include "scenecore/components/component_pool.h"

/// A linking triangle: its three boreholes (positions in the project's borehole list) and one
/// (stratum index, prism index) pair per main prism built for it, the prism index being the prism's
/// position in that stratum's main prism list. Starts with an empty pair list.
struct tagGeoTriZK {
  /// Taken from the pool of the model's small objects: a site has tens of thousands of them, read one by
  /// one from its model file.
  static void* operator new(std::size_t size) { return scenecore::AllocatePooled(size); }
  static void operator delete(void* p, std::size_t size) noexcept { scenecore::FreePooled(p, size); }

  tagGeoTriZK() : nZK{-1, -1, -1} {}
  tagGeoTriZK(int zk1, int zk2, int zk3) : nZK{zk1, zk2, zk3} {}

  int nZK[3];
  /// On the pool, as the record itself.
  scenecore::PooledVector<std::pair<int, int>> vecPrism;
};

/// A linking edge: its two boreholes and the linking triangles that have this side (positions in the
/// project's list of linking triangles). Starts with an empty triangle list.
struct tagGeoEdgeZK {
  /// From the same pool as the linking triangles.
  static void* operator new(std::size_t size) { return scenecore::AllocatePooled(size); }
  static void operator delete(void* p, std::size_t size) noexcept { scenecore::FreePooled(p, size); }

  tagGeoEdgeZK() : nZK{-1, -1} {}
  tagGeoEdgeZK(int zk1, int zk2) : nZK{zk1, zk2} {}

  int nZK[2];
  /// On the pool, as the record itself.
  scenecore::PooledVector<int> vecTri;
};
