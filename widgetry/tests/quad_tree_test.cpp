// The loose quad-tree: box constructors, leaf boxes in walk order, searches that never lose an item
// (including items outside the root box), and emptying.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "widgetry/quad_tree.h"

namespace {

void ExpectBox(const CKvQuadBox& b, double x0, double y0, double x1, double y1) {
  EXPECT_DOUBLE_EQ(b.m_dMinX, x0);
  EXPECT_DOUBLE_EQ(b.m_dMinY, y0);
  EXPECT_DOUBLE_EQ(b.m_dMaxX, x1);
  EXPECT_DOUBLE_EQ(b.m_dMaxY, y1);
}

TEST(QuadBox, Constructors) {
  ExpectBox(CKvQuadBox(), 0, 0, 0, 0);
  ExpectBox(CKvQuadBox(4.0, -1.0, 2.0, 3.0), 2, -1, 4, 3);     // through SetBox: ordered corners
  ExpectBox(CKvQuadBox(4.0f, -1.0f, 2.0f, 3.0f), 4, -1, 2, 3);  // floats: argument order
  CKvQuadBox copy;
  copy = CKvQuadBox(1.0, 2.0, 3.0, 4.0);
  ExpectBox(CKvQuadBox(copy), 1, 2, 3, 4);
}

TEST(QuadTree, LeafBoxesInChildOrder) {
  CKvQuadTree tree;
  CArray<CKvQuadBox> boxes;
  tree.GetBox(boxes);
  EXPECT_EQ(boxes.GetSize(), 0);  // no root yet

  tree.Create(0.0, 0.0, 100.0, 100.0, 1, 0.0f);
  tree.GetBox(boxes);
  ASSERT_EQ(boxes.GetSize(), 1);  // the root without children
  const CKvQuadBox root = tree.GetRootNode()->m_box;
  EXPECT_LT(root.m_dMinX, 0.0);  // the root is grown by the minimum margin
  EXPECT_GT(root.m_dMaxY, 100.0);

  // An item in the upper right quarter splits the root once (depth 1 stops there).
  int item = 0;
  EXPECT_EQ(tree.Insert(&item, 70.0, 70.0, 80.0, 80.0), tree.GetRootNode()->m_pChild[2]);
  boxes.RemoveAll();
  tree.GetBox(boxes);
  ASSERT_EQ(boxes.GetSize(), 4);
  const double midX = (root.m_dMinX + root.m_dMaxX) / 2, midY = (root.m_dMinY + root.m_dMaxY) / 2;
  ExpectBox(boxes[0], root.m_dMinX, root.m_dMinY, midX, midY);
  ExpectBox(boxes[1], midX, root.m_dMinY, root.m_dMaxX, midY);
  ExpectBox(boxes[2], midX, midY, root.m_dMaxX, root.m_dMaxY);
  ExpectBox(boxes[3], root.m_dMinX, midY, midX, root.m_dMaxY);
  EXPECT_EQ(tree.m_nCount, 0);  // the owner keeps the count
}

// Every item whose box meets a query box is listed by one of the returned nodes, and every listed tree
// node meets the query; items outside the root are always returned through the outside list.
TEST(QuadTree, SearchFindsEveryMeetingItem) {
  CKvQuadTree tree;
  tree.Create(0.0, 0.0, 1000.0, 500.0, 10, 0.2f);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> ux(-50.0, 1050.0), uy(-50.0, 550.0), size(0.0, 20.0);
  struct Item {
    double x0, y0, x1, y1;
  };
  std::vector<Item> items(2000);
  for (Item& it : items) {
    it.x0 = ux(gen);
    it.y0 = uy(gen);
    it.x1 = it.x0 + size(gen);
    it.y1 = it.y0 + size(gen);
    tree.Insert(&it, it.x0, it.y0, it.x1, it.y1);
  }
  EXPECT_TRUE(tree.GetOutsideNode()->HasData());  // some items stick out of the root
  for (int q = 0; q < 200; ++q) {
    const double x0 = ux(gen), y0 = uy(gen), x1 = x0 + size(gen) * 3, y1 = y0 + size(gen) * 3;
    CPtrArray nodes;
    tree.Search(x0, y0, x1, y1, nodes);
    std::set<const Item*> found;
    for (int i = 0; i < nodes.GetSize(); ++i) {
      const CKvQuadNode* n = static_cast<const CKvQuadNode*>(nodes[i]);
      ASSERT_TRUE(n->HasData());
      if (n != tree.GetOutsideNode()) {
        EXPECT_TRUE(n->m_box.IsOverlaped(CKvQuadBox(x0, y0, x1, y1)));
      }
      for (int k = 0; k < n->m_aryData.GetSize(); ++k) found.insert(static_cast<const Item*>(n->m_aryData[k]));
    }
    EXPECT_EQ(nodes[nodes.GetSize() - 1], tree.GetOutsideNode());
    for (const Item& it : items) {
      const bool meets = it.x0 <= x1 && it.x1 >= x0 && it.y0 <= y1 && it.y1 >= y0;
      if (meets) {
        EXPECT_EQ(found.count(&it), 1u);
      }
    }
  }
}

TEST(QuadTree, RemoveAllKeepsTheRootBox) {
  CKvQuadTree tree;
  tree.Create(0.0, 0.0, 10.0, 10.0, 4, 0.2f);
  const CKvQuadBox root = tree.GetRootNode()->m_box;
  int a = 0, b = 0;
  tree.Insert(&a, 1.0, 1.0, 1.5, 1.5);
  tree.Insert(&b, 50.0, 50.0, 51.0, 51.0);  // outside
  tree.m_nCount = 2;
  tree.RemoveAll();
  EXPECT_EQ(tree.m_nCount, 0);
  EXPECT_FALSE(tree.GetRootNode()->HasChild());
  ExpectBox(tree.GetRootNode()->m_box, root.m_dMinX, root.m_dMinY, root.m_dMaxX, root.m_dMaxY);
  CPtrArray nodes;
  tree.Search(-100.0, -100.0, 100.0, 100.0, nodes);
  EXPECT_EQ(nodes.GetSize(), 0);
  tree.Insert(&a, 1.0, 1.0, 1.5, 1.5);  // usable again
  tree.Search(0.0, 0.0, 2.0, 2.0, nodes);
  EXPECT_EQ(nodes.GetSize(), 1);
}

}  // namespace
