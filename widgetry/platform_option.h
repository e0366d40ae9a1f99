#pragma once
// Process-wide options of the CAD platform: how deep the spatial indexes go and how loose their cells are.

#include "widgetry/widgetry_export.h"

/// Depth and cell ratio of the octree and the quad-tree that the platform's databases build.
class WIDGETRY_API CCADPlatOption {
 public:
  static constexpr int kDefaultOctreeDepth = 10;
  static constexpr float kDefaultOctreeRatio = 0.2f;
  static constexpr int kDefaultQuadTreeDepth = 10;
  static constexpr float kDefaultQuadTreeRatio = 0.2f;

  CCADPlatOption() { Reset(); }

  /// Restores the defaults (depth 10 and ratio 0.2 for both trees).
  void Reset() {
    m_nOctaTreeDepth = kDefaultOctreeDepth;
    m_fOctaTreeRatio = kDefaultOctreeRatio;
    m_nQuadTreeDepth = kDefaultQuadTreeDepth;
    m_fQuadTreeRatio = kDefaultQuadTreeRatio;
  }

  int m_nOctaTreeDepth;    ///< octree depth read when an octree is made
  float m_fOctaTreeRatio;  ///< octree child overlap ratio
  int m_nQuadTreeDepth;    ///< quad-tree depth read when a quad-tree is made
  float m_fQuadTreeRatio;  ///< quad-tree cell ratio
};

/// The platform options object of the process.
extern WIDGETRY_API CCADPlatOption G_cCADPlatOption;
