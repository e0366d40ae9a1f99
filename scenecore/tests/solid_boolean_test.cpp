// Booleans of closed solids: results close up with outward faces, volumes obey the inclusion-exclusion
// identities, the operations leave their operands as construction left them and repeat exactly.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "scenecore/components/solid_boolean.h"
#include "scenecore/tests/sb_fixtures.h"

namespace {

using OldType::CKvSolidBoolean;
using sbtest::Box;
using sbtest::Snap;
using sbtest::Tetra;
using sbtest::Volume;

using SolidMaker = std::function<std::unique_ptr<CKVSBObject3D>()>;

struct PairCase {
  const char* name;
  SolidMaker a, b;
  double intersection;  ///< known volume of A n B, or < 0 when only the identities are checked
};

std::vector<PairCase> Pairs() {
  return {
      {"equal cubes", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Box(0, 0, 0, 1, 1, 1); }, 1.0},
      {"offset cubes", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Box(0.5, 0.3, 0.25, 1.5, 1.3, 1.25); },
       0.5 * 0.7 * 0.75},
      {"cubes sharing a face", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Box(1, 0, 0, 2, 1, 1); }, 0.0},
      {"cube strictly inside", [] { return Box(0, 0, 0, 4, 4, 4); }, [] { return Box(1, 1.5, 1.2, 2, 2.5, 2.2); },
       1.0},
      {"far-apart cubes", [] { return Box(0, 0, 0, 1, 1, 1); }, [] { return Box(5, 0, 0, 6, 1, 1); }, 0.0},
      {"tetrahedron through a cube", [] { return Box(0, 0, 0, 1, 1, 1); },
       [] {
         return Tetra(CGeoVertex(-0.4, -0.3, -0.2), CGeoVertex(1.7, 0.2, 0.35), CGeoVertex(0.3, 1.6, 0.45),
                      CGeoVertex(0.45, 0.35, 1.8));
       },
       -1.0},
  };
}

struct OpResult {
  int answer;
  double volume;
  sbtest::Snapshot snap;
};

// Runs one operation on a fresh boolean of fresh solids and checks what every result must satisfy.
OpResult RunOp(const PairCase& c, int (CKvSolidBoolean::*op)()) {
  auto a = c.a();
  auto b = c.b();
  CKvSolidBoolean boolean(a.get(), b.get());
  const sbtest::Snapshot a0 = Snap(*a), b0 = Snap(*b);
  OpResult r;
  r.answer = (boolean.*op)();
  const CKVSBObject3D* result = boolean.GetResult();
  EXPECT_NE(result, nullptr);
  r.volume = Volume(*result);
  r.snap = Snap(*result);
  EXPECT_EQ(result->IsClosed(), 1);
  EXPECT_GE(r.volume, -1e-12);  // outward (or empty)
  // The operands are as construction left them.
  EXPECT_TRUE(Snap(*a) == a0);
  EXPECT_TRUE(Snap(*b) == b0);
  // Running the operation again gives the same solid.
  EXPECT_EQ((boolean.*op)(), r.answer);
  EXPECT_TRUE(Snap(*boolean.GetResult()) == r.snap);
  return r;
}

TEST(SolidBoolean, PairTable) {
  for (const PairCase& c : Pairs()) {
    SCOPED_TRACE(c.name);
    const double va = Volume(*c.a()), vb = Volume(*c.b());
    const OpResult uni = RunOp(c, &CKvSolidBoolean::Union_A_And_B);
    const OpResult inter = RunOp(c, &CKvSolidBoolean::Intersect_A_And_B);
    const OpResult aMinusB = RunOp(c, &CKvSolidBoolean::Diference_A_And_B);
    const OpResult bMinusA = RunOp(c, &CKvSolidBoolean::Diference_B_And_A);
    EXPECT_EQ(uni.answer, 1);
    EXPECT_EQ(inter.answer, 1);
    EXPECT_EQ(aMinusB.answer, 1);
    EXPECT_EQ(bMinusA.answer, 1);

    const double scale = va + vb;
    EXPECT_NEAR(uni.volume, va + vb - inter.volume, 1e-9 * scale);
    EXPECT_NEAR(aMinusB.volume, va - inter.volume, 1e-9 * scale);
    EXPECT_NEAR(bMinusA.volume, vb - inter.volume, 1e-9 * scale);
    if (c.intersection >= 0.0) {
      EXPECT_NEAR(inter.volume, c.intersection, 1e-9 * scale);
    }

    // A second boolean on fresh copies gives the same result.
    EXPECT_TRUE(RunOp(c, &CKvSolidBoolean::Union_A_And_B).snap == uni.snap);
  }
}

}  // namespace
