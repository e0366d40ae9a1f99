#pragma once
// Bounding-volume hierarchy over the stored boxes of a solid's faces, used by face splitting and by the
// classification rays to find the faces that can matter instead of testing every face of the other
// solid. Queries answer face indices in ascending order, so callers visit candidates in the same order as
// a scan of the whole face list would. Internal to the library.

#include <vector>

#include "scenecore/components/sb_memory.h"
#include "scenecore/components/sb_records.h"

class CKVSBFaceIndex {
 public:
  /// Indexes faces[i]->bound for every i, or only for the faces whose box meets `within` widened by
  /// `margin` when `within` is given (the others are never answered). The faces must not change while
  /// the index is used.
  explicit CKVSBFaceIndex(const std::vector<CKVSBFace*>& faces, const CKVSBBound* within = nullptr,
                          double margin = 0.0);

  /// Replaces `out` by the indices of the faces whose box, widened by `margin`, meets `box`; ascending.
  void FindBox(const CKVSBBound& box, double margin, std::vector<int>& out) const;

  /// Replaces `out` by the indices of the faces whose box, widened by `margin`, meets the ray from
  /// `origin` along `dir` (any length, not zero), starting `margin` behind the origin; ascending.
  void FindRay(const CGeoVertex& origin, const OldType::CGeoVector& dir, double margin,
               std::vector<int>& out) const;

  /// The test FindRay applies to every face: 1 when the ray from `origin` along `dir` (starting `margin`
  /// behind the origin) meets the box widened by `margin`.
  static int RayMeetsBox(const CKVSBBound& box, const CGeoVertex& origin, const OldType::CGeoVector& dir,
                         double margin);

  /// Faces per leaf at most.
  static constexpr int kLeafSize = 4;

 private:
  struct Box {
    double lo[3], hi[3];
  };
  static bool RayMeets(const Box& b, const double o[3], const double d[3], double tStart, double margin);
  struct Node {
    Box box;
    int first;  ///< leaf: first entry in m_order; inner: index of the left child (right = first + 1)
    int count;  ///< leaf: number of faces; inner: 0
  };

  std::vector<Node, CKVSBLargeAllocator<Node>> m_nodes;
  std::vector<int, CKVSBLargeAllocator<int>> m_order;  ///< entries grouped by leaf
  std::vector<Box, CKVSBLargeAllocator<Box>> m_boxes;  ///< box of each entry
  std::vector<int, CKVSBLargeAllocator<int>> m_ids;    ///< face index of each entry
};
