// A file that sees both the 2D store and the 3D components: each library's point and line types are
// reached through its own namespace and keep their own values.

#include <gtest/gtest.h>

#include "draftkit/store/tq_database.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/goujian3d.h"

namespace {

TEST(TypeConstants, EachLibraryKeepsItsOwnPointAndLineTypes) {
  static_assert(draftkit::kTypePoint == 6 && draftkit::kTypeLine == 7, "2D store shortcut types");
  static_assert(scenecore::kTypePoint == 1 && scenecore::kTypeLine == 2, "3D component types");
  // The types reach their own library's objects: a 2D point shortcut carries the store's type byte, a 3D
  // point answers the components' type.
  CTqDataBase db;
  CGouJianEx* point = db.DrawPoint(1, 1, RGB(255, 0, 0), 1, 0, 1);
  ASSERT_NE(nullptr, point);
  EXPECT_EQ(draftkit::kTypePoint, point->get_Gjlx());
  CGjPoint3D solidPoint;
  EXPECT_EQ(scenecore::kTypePoint, solidPoint.QueryBasicType());
}

}  // namespace
