// The stepped foundation's parameters: defaults, copying and deletion through the component base.
#include "partbench/stepped_foundation.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

TEST(SteppedFoundation, DefaultIsOneRectangularStepAtTheOrigin) {
  CKv3DJiChu f;
  EXPECT_EQ(f.m_dX, 0.0);
  EXPECT_EQ(f.m_dY, 0.0);
  EXPECT_EQ(f.m_dZ, 0.0);
  EXPECT_EQ(f.m_bRound, 0);
  ASSERT_EQ(f.GetStepCount(), 1);
  EXPECT_EQ(f.m_aryA[0], 1.5);
  EXPECT_EQ(f.m_aryB[0], 1.5);
  EXPECT_EQ(f.m_aryH[0], 0.5);
}

TEST(SteppedFoundation, AssignmentReplacesTheStepsAndKeepsThemIndependent) {
  CKv3DJiChu source;
  source.m_dX = 10.0;
  source.m_dY = -4.0;
  source.m_dZ = -2.5;
  source.m_bRound = 1;
  source.m_aryA.Add(1.0);
  source.m_aryB.Add(0.8);
  source.m_aryH.Add(0.3);

  // The target starts with the default step and gains two more, three in all, while the source
  // holds two. The assignment therefore has to drop a step as well as overwrite values; an
  // assignment that appended would leave five.
  CKv3DJiChu target;
  target.m_aryA.Add(9.0);
  target.m_aryB.Add(9.0);
  target.m_aryH.Add(9.0);
  target.m_aryA.Add(9.0);
  target.m_aryB.Add(9.0);
  target.m_aryH.Add(9.0);
  target = source;
  EXPECT_EQ(target.m_dX, 10.0);
  EXPECT_EQ(target.m_dY, -4.0);
  EXPECT_EQ(target.m_dZ, -2.5);
  EXPECT_EQ(target.m_bRound, 1);
  ASSERT_EQ(target.GetStepCount(), 2);
  EXPECT_EQ(target.m_aryA[1], 1.0);
  EXPECT_EQ(target.m_aryB[1], 0.8);
  EXPECT_EQ(target.m_aryH[1], 0.3);

  // Changing the source after the assignment shows that the target holds its own array, since a
  // shared one would now read 7.0.
  source.m_aryA[1] = 7.0;
  EXPECT_EQ(target.m_aryA[1], 1.0);

  CKv3DJiChu copy(target);
  EXPECT_EQ(copy.GetStepCount(), 2);
  EXPECT_EQ(copy.m_aryH[1], 0.3);
}

/// A foundation that counts its destructions, as a component kind of its own would.
class CCountedFoundation : public CKv3DJiChu {
 public:
  explicit CCountedFoundation(int& destroyed) : m_destroyed(destroyed) {}
  ~CCountedFoundation() override { ++m_destroyed; }

 private:
  // A reference, so that the count is still readable in the test after the object is gone.
  int& m_destroyed;
};

TEST(SteppedFoundation, OwnerDeletesThroughTheBase) {
  // Without a virtual destructor, deleting a derived object through this base is undefined
  // behaviour, so the build stops here instead of leaving the count below to chance.
  static_assert(std::has_virtual_destructor<CPartbenchBase>::value,
                "components are owned and deleted through the base");
  // The inner braces end the owner's life before the count is checked.
  int destroyed = 0;
  { std::unique_ptr<CPartbenchBase> owned(new CCountedFoundation(destroyed)); }
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
