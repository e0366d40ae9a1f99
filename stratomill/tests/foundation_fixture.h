#pragma once
// Foundations the suites put into a project.

#include <vector>

#include "partbench/stepped_foundation.h"

/// A square foundation (one step 2 x 2 m, 0.5 m high) at (0.25, -0.5, 5) and a round one (one step of 3 m,
/// 0.6 m high) at (10, 0, 4), in model coordinates; owned by the caller (a project takes them).
inline std::vector<CKv3DJiChu*> TwoFoundations() {
  auto* square = new CKv3DJiChu;
  square->m_dX = 0.25, square->m_dY = -0.5, square->m_dZ = 5.0;
  square->m_aryA[0] = 2.0, square->m_aryB[0] = 2.0, square->m_aryH[0] = 0.5;
  auto* round = new CKv3DJiChu;
  round->m_dX = 10.0, round->m_dY = 0.0, round->m_dZ = 4.0, round->m_bRound = 1;
  round->m_aryA[0] = 3.0, round->m_aryB[0] = 3.0, round->m_aryH[0] = 0.6;
  return {square, round};
}
