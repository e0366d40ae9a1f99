// Deletion on the plan store: "DelLine" removes the chosen net lines and the nodes they leave without a
// line, keeps a node another line still uses, asks again after an empty selection and is one undo step;
// "DelNode" deletes a free node and keeps one with lines.

#include <gtest/gtest.h>

#include "draftkit/commands/net_commands.h"
#include "fieldlog/query_commands.h"
#include "plan_fixture.h"

namespace {

using Deletion = plantest::PlanTest;

TEST_F(Deletion, LinesGoWithTheNodesTheyFree) {
  db.AddNetLine(CFPoint(0, 0, 0), CFPoint(3000, 0, 0), 0, 0.0f);
  db.AddNetLine(CFPoint(3000, 0, 0), CFPoint(3000, 3000, 0), 0, 0.0f);
  db.AddNetLine(CFPoint(6000, 6000, 0), CFPoint(9000, 6000, 0), 0, 0.0f);
  ASSERT_EQ(Lines(), 3);
  ASSERT_EQ(Nodes(), 5);

  Start(new CCmdDelNetLine(&db, view));
  EXPECT_EQ(Prompt(), "请选择需要删除的网线");
  SelectWindow(-500, -500, 2500, 500);  // holds nothing wholly inside: a new selection is asked for
  EXPECT_EQ(Lines(), 3);
  EXPECT_EQ(Prompt(), "请选择需要删除的网线");
  SelectWindow(-500, -500, 3500, 500);  // the first line
  EXPECT_EQ(view->GetCurWork(), nullptr);  // done
  EXPECT_EQ(Lines(), 2);
  EXPECT_EQ(Nodes(), 4);  // (0, 0) is free and goes; (3000, 0) still ends the second line
  EXPECT_NE(db.IsDuplicateNetNode(3000, 0), nullptr);
  EXPECT_EQ(db.IsDuplicateNetNode(0, 0), nullptr);

  Start(new CCmdDelNetLine(&db, view));
  SelectWindow(2500, -500, 9500, 6500);  // both other lines
  EXPECT_EQ(Lines(), 0);
  EXPECT_EQ(Nodes(), 0);

  view->_Svr_Undo();  // one command, one step
  Drain();
  EXPECT_EQ(Lines(), 2);
  EXPECT_EQ(Nodes(), 4);
}

TEST_F(Deletion, DelNodeDeletesAFreeNodeOnly) {
  db.AddNetLine(CFPoint(0, 0, 0), CFPoint(3000, 0, 0), 0, 0.0f);
  db.AddNetNode(6000, 6000);
  Start(new CCmdDelNetNode(&db, view));
  SelectWindow(2500, -500, 3500, 500);  // a line's end: not free, asks again
  EXPECT_EQ(Nodes(), 3);
  SelectWindow(5500, 5500, 6500, 6500);
  EXPECT_EQ(Nodes(), 2);
  EXPECT_EQ(Lines(), 1);
}

}  // namespace
