#pragma once
// Union, intersection and both differences of two closed triangle solids.

#include <cstdint>
#include <vector>

#include "scenecore/components/random_source.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/scenecore_export.h"

namespace OldType {

/// Boolean of two closed solids A and B. Construction cuts A by B, then B by the cut A (not when A's cut
/// stopped at its growth limit: the boolean has failed then, and B stays uncut), and classifies
/// the faces of each against the other; A and B are changed in place (cut faces, states, statuses) and
/// stay the caller's. Each operation then builds a new result solid from the faces of the wanted
/// classes, turning over faces where a difference needs it and turning them back afterwards, so the
/// operations leave A and B as construction left them and may run one after another. The boolean owns
/// its result: it lives until the next operation or the destructor.
class SCENECORE_API CKvSolidBoolean {
 public:
  /// Keeps both pointers (not owned) and runs the cutting and the classification. Perturbed rays draw
  /// from a generator seeded with `seed`, so the same solids give the same result on every run. A null
  /// solid leaves everything undone; every operation then answers 0 with an empty result.
  CKvSolidBoolean(CKVSBObject3D* a, CKVSBObject3D* b, uint32_t seed = CKvRandomSource::kDefaultSeed);
  /// Destroys the result solid, not A or B.
  virtual ~CKvSolidBoolean();
  CKvSolidBoolean(const CKvSolidBoolean&) = delete;
  CKvSolidBoolean& operator=(const CKvSolidBoolean&) = delete;

  /// A's faces outside B, A's faces on B's surface facing the same way, B's faces outside A.
  /// \retval 1 the result is complete and closed (an empty result counts as closed), lies within the box
  ///         it can come from (here A's and B's together) and encloses a volume the operands allow (here at
  ///         least the larger of A's and B's volumes and at most their sum)
  /// \retval 0 cutting stopped at its growth limit, a solid was null, the result does not close up, or it
  ///         reaches out of its box or encloses an impossible volume; the result solid is still built from
  ///         the faces as classified
  int Union_A_And_B();
  /// The inside faces of both and A's faces on B's surface facing the same way. Return as the union; the
  /// result lies within the common part of A's and B's boxes and encloses at most the smaller volume.
  int Intersect_A_And_B();
  /// A's outside faces, A's faces on B's surface facing the other way, and B's inside faces turned over.
  /// Return as the union; the result lies within A's box and encloses at most A's volume and at least
  /// A's volume less B's.
  int Diference_A_And_B();
  /// A's inside and opposite-facing faces turned over, and B's outside faces. Return as the union; the
  /// result lies within B's box and encloses at most B's volume and at least B's volume less A's.
  int Diference_B_And_A();

  /// The result of the last operation (owned by the boolean), null before the first.
  CKVSBObject3D* GetResult() const { return m_pResult; }
  /// 1 when construction cut both solids completely, 0 when cutting stopped at its growth limit (or a
  /// solid was null).
  int IsCutComplete() const { return m_bCutComplete; }

 private:
  /// Replaces the result by an empty solid whose octree covers `box` (no octree for an empty box).
  void NewResult(const CKVSBBound& box);
  /// Adds A's faces with status1 or status2, then B's faces with status3, by their corner positions.
  int ComposeSolid(int status1, int status2, int status3);
  /// Closes the cracks along the cut in the new result (not after a cut that stopped at its growth limit,
  /// which answers 0 as it is), then gives the operations' answer: 1 when the result closed and
  /// IsPlausible holds.
  int Finish(const CKVSBBound& box, double least, double most);
  /// Measures A and B as given (before cutting): their volumes about the centre of their faces' box and
  /// the slack the checks of a result allow.
  void MeasureOperands();
  /// 1 when every corner of the result lies within `box` (widened by kBoxSlack) and its volume lies
  /// between `least` and `most` within the slack; an empty result has volume 0.
  int IsPlausible(const CKVSBBound& box, double least, double most) const;
  /// Takes once the points of the cut that both cuts computed, each on its own solid, where the two solids
  /// have faces in one plane: the same meeting point of lines in that plane, found from two pairs of planes
  /// that meet at a small angle, lands up to hundredths of a millimetre apart, and the faces between the
  /// two copies are slivers facing both ways. A point of one solid's cut joins a point of the other's
  /// within kTwinReach only where every result face round it stays in its plane (within kTwinPlaneSlack)
  /// and none turns over when the point moves; faces on both copies collapse and go. So the result's
  /// surface, and its volume, stay as they were.
  /// \return the points joined
  int JoinTwinCutPoints();
  /// Removes every pair of result faces on the same three corners facing opposite ways: a double wall,
  /// which encloses nothing and closes against itself.
  /// \return the faces removed
  int DropDoubleWalls();

  /// How far a result's corner may lie outside the box it can come from.
  static constexpr double kBoxSlack = 1e-4;
  /// How far apart two computations of one cut point may lie to be taken once (m).
  static constexpr double kTwinReach = 1e-3;
  /// How far a point may lie off the plane of a face round its twin (m): a cut point lies in the planes it
  /// was computed from to the last bits of a double, so a twin of a point where two solids meet in one
  /// plane lies in every plane round it; a point beside a transversal cut (meeting planes at any angle)
  /// lies off one of them by more, and stays where it is.
  static constexpr double kTwinPlaneSlack = 1e-9;
  /// The volume slack per unit of the operands' surface area: cut points move by up to the kernel's
  /// tolerance, and the cracks along the cut close over a band about as wide.
  static constexpr double kVolumeSlackDepth = 1e-4;

  CKVSBObject3D* m_pResult;  ///< owned; null until the first operation
  CKVSBObject3D* m_pA;       ///< solid A, not owned
  CKVSBObject3D* m_pB;       ///< solid B, not owned
  int m_bCutComplete;        ///< both cuts finished within the growth limit
  CGeoVertex m_cOrigin;      ///< where volumes are measured from
  double m_dVolumeA = 0.0;   ///< A's volume as given
  double m_dVolumeB = 0.0;   ///< B's volume as given
  double m_dSlack = 0.0;     ///< the volume a result may miss its bounds by
  /// Per result vertex (by its place in the list): bit 1 when a point of A's cut went into it, bit 2 of B's.
  std::vector<unsigned char> m_cutSide;
};

}  // namespace OldType
