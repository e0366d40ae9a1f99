#pragma once
// Independent judges of boolean results, computed from triangle corners alone: closure by directed edges,
// volume by the divergence theorem, and the stretches a vertical line spends inside a solid, found from its
// crossings with the faces (upward faces are exits, downward faces entries). None of them uses the
// boolean's own records or tolerances.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "scenecore/components/sb_object3d.h"

namespace sbjudge {

using Point = std::array<double, 3>;
using Tri = std::array<Point, 3>;

std::vector<Tri> TrisOf(const CKVSBObject3D& s);

/// Signed volume, positive for a closed solid whose faces point out.
double Volume(const std::vector<Tri>& tris);

/// Closure by exact corner coordinates: every directed edge is used as often as its reverse, and no face
/// repeats another's directed edge where a plain (two-face) edge is meant. \return the first fault, empty
/// when there is none
std::string ClosedFault(const std::vector<Tri>& tris);

/// Box of the corners: min x, y, z then max x, y, z.
std::array<double, 6> BoxOf(const std::vector<Tri>& tris);

using Intervals = std::vector<std::pair<double, double>>;

/// The stretches (bottom, top) of the vertical line at (x, y) inside the solid: crossings sorted by height
/// and swept with the winding number (a face pointing up leaves the solid, one pointing down enters it).
/// `ambiguous` is set when the line passes a face's edge in plan (a barycentric weight within `eps` of 0),
/// where a crossing could be counted twice or missed, or when the crossings do not pair up; the caller
/// then leaves the line out.
Intervals Column(const std::vector<Tri>& tris, double x, double y, bool& ambiguous, double eps = 1e-9);

double Length(const Intervals& iv);

/// Length of the common part of two sets of stretches.
double CommonLength(const Intervals& a, const Intervals& b);

/// The judgement of A - B on a plan grid over A's box: for every grid line that neither operand nor the
/// result makes ambiguous, the length inside the result is A's length less the length common to A and B.
struct DifferenceJudgement {
  double expectedVolume = 0.0;  ///< integral over the grid of len(A) - len(A and B)
  double resultGridVolume = 0.0;  ///< the same integral of the result's lengths
  double worstColumn = 0.0;     ///< the largest disagreement of one line, in length
  double worstX = 0.0, worstY = 0.0;
  int lines = 0;                ///< grid lines judged
};

DifferenceJudgement JudgeDifference(const std::vector<Tri>& a, const std::vector<Tri>& b,
                                    const std::vector<Tri>& result, int n = 200);

}  // namespace sbjudge
