#pragma once
// A small seedable pseudo-random generator with the classic C range 0..32767. The geometry code draws its
// perturbations from an instance it is given, never from the C library's process-wide rand(), so a run
// can be repeated exactly by fixing the seed and no other user of randomness is disturbed.

#include <cstdint>

#include "scenecore/scenecore_export.h"

/// Linear congruential generator (the multiplier and increment of the ANSI C example rand), giving
/// integers from 0 to kMaxValue. Two generators with the same seed give the same sequence.
/// Next() is virtual so that a caller (a test) can script the draws.
class SCENECORE_API CKvRandomSource {
 public:
  static constexpr int kMaxValue = 32767;      ///< largest draw
  static constexpr uint32_t kDefaultSeed = 1;  ///< seed of a default-constructed generator

  explicit CKvRandomSource(uint32_t seed = kDefaultSeed) : m_seed(seed), m_state(seed) {}
  virtual ~CKvRandomSource() = default;
  CKvRandomSource(const CKvRandomSource&) = default;
  CKvRandomSource& operator=(const CKvRandomSource&) = default;

  /// Restarts the sequence from `seed`.
  void SetSeed(uint32_t seed) {
    m_seed = seed;
    m_state = seed;
  }
  /// The seed last set (the sequence's start, not its current position).
  uint32_t GetSeed() const { return m_seed; }

  /// The next draw, 0 to kMaxValue inclusive.
  virtual int Next() {
    m_state = m_state * 1103515245u + 12345u;
    return static_cast<int>((m_state / 65536u) % 32768u);
  }

 private:
  uint32_t m_seed;
  uint32_t m_state;
};
