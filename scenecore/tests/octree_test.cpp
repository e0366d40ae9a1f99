// The loose octree: child boxes, strict containment, depth limits, search order, the root list and flat
// models.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scenecore/components/octree.h"

namespace {

using OldType::CKvOctaBox;
using OldType::CKvOctaNode;
using OldType::CKvOctaTree;

void ExpectBox(const CKvOctaBox& b, double x0, double y0, double z0, double x1, double y1, double z1,
               double tol = 1e-6) {
  EXPECT_NEAR(b.xmin, x0, tol);
  EXPECT_NEAR(b.ymin, y0, tol);
  EXPECT_NEAR(b.zmin, z0, tol);
  EXPECT_NEAR(b.xmax, x1, tol);
  EXPECT_NEAR(b.ymax, y1, tol);
  EXPECT_NEAR(b.zmax, z1, tol);
}

// Depth of `target` below the root (root 0), or -1 when it is not in the tree.
int DepthOf(const CKvOctaTree& tree, const CKvOctaNode* target) {
  std::function<int(const CKvOctaNode*, int)> walk = [&](const CKvOctaNode* n, int depth) {
    if (n == target) return depth;
    if (!n->HasChild()) return -1;
    for (const CKvOctaNode* c : n->m_pChild) {
      const int d = walk(c, depth + 1);
      if (d >= 0) return d;
    }
    return -1;
  };
  return tree.GetRootNode() ? walk(tree.GetRootNode(), 0) : -1;
}

bool InSubtree(const CKvOctaNode* top, const CKvOctaNode* target) {
  if (top == target) return true;
  if (!top->HasChild()) return false;
  for (const CKvOctaNode* c : top->m_pChild)
    if (InSubtree(c, target)) return true;
  return false;
}

std::vector<CKvOctaNode*> Search(CKvOctaTree& tree, float x0, float y0, float z0, float x1, float y1, float z1) {
  CPtrArray nodes;
  tree.Search(x0, y0, z0, x1, y1, z1, nodes);
  std::vector<CKvOctaNode*> out;
  for (int i = 0; i < nodes.GetSize(); ++i) out.push_back(static_cast<CKvOctaNode*>(nodes[i]));
  return out;
}

std::set<void*> Candidates(CKvOctaTree& tree, float x0, float y0, float z0, float x1, float y1, float z1) {
  std::set<void*> items;
  for (CKvOctaNode* n : Search(tree, x0, y0, z0, x1, y1, z1))
    for (int i = 0; i < n->m_aryData.GetSize(); ++i) items.insert(n->m_aryData[i]);
  return items;
}

int g_items[16];  // addresses used as opaque items

// A node's items against a plain vector through random appends, writes, resizes (up and down, to one and
// to none), copies and self-copies: sizes from none through one (kept in the array itself) to past the
// largest pooled block (128 items), on several seeds.
TEST(OctaItems, FollowAPlainVectorThroughGrowthResizesAndCopies) {
  using OldType::CKvOctaItems;
  static char cells[1024];  // addresses used as opaque items
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 gen(seed);
    CKvOctaItems items, other;
    std::vector<void*> model, otherModel;
    const auto same = [&](const CKvOctaItems& a, const std::vector<void*>& m, int step) {
      ASSERT_EQ(a.GetSize(), static_cast<int>(m.size())) << "seed " << seed << " step " << step;
      for (int i = 0; i < a.GetSize(); ++i) {
        ASSERT_EQ(a[i], m[static_cast<size_t>(i)]) << "seed " << seed << " step " << step << " item " << i;
        ASSERT_EQ(a.GetAt(i), m[static_cast<size_t>(i)]);
      }
    };
    for (int step = 0; step < 600; ++step) {
      const int op = static_cast<int>(gen() % 10);
      if (op < 5) {  // appends, a run at a time
        const int run = static_cast<int>(gen() % 40);
        for (int k = 0; k < run; ++k) {
          void* item = &cells[gen() % sizeof cells];
          ASSERT_EQ(items.Add(item), static_cast<int>(model.size()));
          model.push_back(item);
        }
      } else if (op == 5 && !model.empty()) {  // a write through the index
        const size_t at = gen() % model.size();
        void* item = &cells[gen() % sizeof cells];
        items[static_cast<int>(at)] = item;
        model[at] = item;
      } else if (op == 6) {  // a resize: down, up (new entries null), to one or to none
        const int pick = static_cast<int>(gen() % 4);
        const int size = pick == 0 ? 0 : pick == 1 ? 1 : static_cast<int>(gen() % 300);
        items.SetSize(size);
        model.resize(static_cast<size_t>(size), nullptr);
      } else if (op == 7) {  // copies both ways, into arrays that hold items already
        other = items;
        otherModel = model;
        same(other, otherModel, step);
        const CKvOctaItems built(other);
        same(built, otherModel, step);
      } else if (op == 8) {
        items.Copy(other);
        model = otherModel;
        const CKvOctaItems& alias = items;
        items = alias;  // a copy onto itself changes nothing
      } else {
        items.RemoveAll();
        model.clear();
      }
      same(items, model, step);
    }
  }
}

TEST(OctaBox, ChildBoxesTouchTheirCorners) {
  // Ratio 0.5: each child spans 0.75 of the parent, low children 0..7.5, high ones 2.5..10.
  const CKvOctaBox parent(0.0, 0.0, 0.0, 10.0, 10.0, 10.0);
  CKvOctaBox kids[8];
  parent.Split(kids, 0.5f);
  struct Row {
    bool xHigh, yHigh, zHigh;
  } rows[8] = {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  const auto lo = [](bool high) { return high ? 2.5 : 0.0; };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ExpectBox(kids[i], lo(rows[i].xHigh), lo(rows[i].yHigh), lo(rows[i].zHigh), lo(rows[i].xHigh) + 7.5,
              lo(rows[i].yHigh) + 7.5, lo(rows[i].zHigh) + 7.5, 0.0);
  }
  // Ratio 0.2: 6 units each.
  parent.Split(kids, 0.2f);
  ExpectBox(kids[4], 0, 0, 0, 6, 6, 6);
  ExpectBox(kids[2], 4, 4, 4, 10, 10, 10);
}

TEST(OctaBox, ContainmentIsStrictAndOverlapIncludesTouching) {
  const CKvOctaBox b(0.0, 0.0, 0.0, 10.0, 10.0, 10.0);
  struct Row {
    CKvOctaBox other;
    int inside, overlaps;
  } rows[] = {
      {{1.0, 1.0, 1.0, 9.0, 9.0, 9.0}, 1, 1},
      {{0.0, 1.0, 1.0, 9.0, 9.0, 9.0}, 0, 1},     // touches the low x face
      {{1.0, 1.0, 1.0, 9.0, 9.0, 10.0}, 0, 1},    // touches the high z face
      {{10.0, 1.0, 1.0, 12.0, 9.0, 9.0}, 0, 1},   // meets the box only in its face
      {{10.5, 1.0, 1.0, 12.0, 9.0, 9.0}, 0, 0},   // apart on x
      {{1.0, -3.0, 1.0, 9.0, -0.1, 9.0}, 0, 0},   // apart on y
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.other.IsInside(b), r.inside);
    EXPECT_EQ(r.other.IsOverlaped(b), r.overlaps);
    EXPECT_EQ(b.IsOverlaped(r.other), r.overlaps);
  }
  EXPECT_EQ(b.IsValid(), 1);
  EXPECT_EQ(CKvOctaBox(0.0, 0.0, 0.0, 1.0, 0.0, 1.0).IsValid(), 0);
  CKvOctaBox g = b;
  g.Inflate(2.0, 4.0, 6.0);
  ExpectBox(g, -1, -2, -3, 11, 12, 13, 0.0);
}

TEST(OctaTree, CreateInflatesTheRootByTheRatio) {
  CKvOctaTree tree;
  EXPECT_EQ(tree.GetRootNode(), nullptr);
  tree.Create(0, 0, 0, 10, 10, 10, 4, 0.2f);
  ExpectBox(tree.BoxOf(tree.GetRootNode()), -1, -1, -1, 11, 11, 11);
  EXPECT_EQ(tree.m_nMaxDepth, 4);
  EXPECT_NEAR(tree.m_dRatio, 0.2, 1e-7);
  EXPECT_EQ(tree.GetRootNode()->HasChild(), 0);
}

TEST(OctaTree, ItemsSinkToTheDeepestStrictlyContainingNode) {
  CKvOctaTree tree;
  tree.Create(0, 0, 0, 10, 10, 10, 3, 0.2f);
  // Children of the root span -1..6.2 and 3.8..11: an item spanning 2..8 on x stays in the root, but
  // the root gets its children on the way.
  CKvOctaNode* wide = tree.Insert(&g_items[0], 2, 4, 4, 8, 5, 5);
  EXPECT_EQ(wide, tree.GetRootNode());
  EXPECT_EQ(tree.GetRootNode()->HasChild(), 1);

  // A small item near a corner sinks to the maximum depth.
  CKvOctaNode* corner = tree.Insert(&g_items[1], 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f);
  EXPECT_EQ(DepthOf(tree, corner), 3);
  EXPECT_TRUE(InSubtree(tree.GetRootNode()->m_pChild[4], corner));
  EXPECT_EQ(corner->HasChild(), 0);  // nodes at the maximum depth never get children

  // At the centre every child contains the item: the first in child order takes it.
  CKvOctaNode* centre = tree.Insert(&g_items[2], 4.9f, 4.9f, 4.9f, 5.1f, 5.1f, 5.1f);
  EXPECT_TRUE(InSubtree(tree.GetRootNode()->m_pChild[0], centre));

  EXPECT_EQ(tree.m_nCount, -1);  // the count belongs to the owner
}

TEST(OctaTree, DepthLimits) {
  for (int depth : {0, 1}) {
    SCOPED_TRACE(depth);
    CKvOctaTree tree;
    tree.Create(0, 0, 0, 10, 10, 10, depth, 0.2f);
    CKvOctaNode* n = tree.Insert(&g_items[0], 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f);
    EXPECT_EQ(DepthOf(tree, n), depth);
    if (depth == 0) EXPECT_EQ(tree.GetRootNode()->HasChild(), 0);
    else EXPECT_EQ(n->HasChild(), 0);
  }
}

// Root -3..3 (box -2..2 grown by ratio 0.5); children 4.5 wide, grandchildren 3.375: all exact in float.
class OctaTreeSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Create(-2, -2, -2, 2, 2, 2, 2, 0.5f);
    big = tree.Insert(&g_items[0], -2, -2, -2, 2, 2, 2);
    low = tree.Insert(&g_items[1], -2.9f, -2.9f, -2.9f, -2.8f, -2.8f, -2.8f);
    high = tree.Insert(&g_items[2], 2.8f, 2.8f, 2.8f, 2.9f, 2.9f, 2.9f);
  }
  CKvOctaTree tree;
  CKvOctaNode *big = nullptr, *low = nullptr, *high = nullptr;
};

TEST_F(OctaTreeSearch, ListsNodesWithItemsInPreOrder) {
  ASSERT_EQ(big, tree.GetRootNode());
  ExpectBox(tree.BoxOf(low), -3, -3, -3, 0.375, 0.375, 0.375, 0.0);
  ExpectBox(tree.BoxOf(high), -0.375, -0.375, -0.375, 3, 3, 3, 0.0);
  // The root list's node, and a node of no tree, have no box.
  ExpectBox(tree.BoxOf(tree.GetOutsideNode()), 0, 0, 0, 0, 0, 0, 0.0);
  CKvOctaNode stray;
  ExpectBox(tree.BoxOf(&stray), 0, 0, 0, 0, 0, 0, 0.0);
  // Child 2 (high corner) comes before child 4 (low corner); empty nodes are not listed.
  EXPECT_EQ(Search(tree, -3, -3, -3, 3, 3, 3), (std::vector<CKvOctaNode*>{big, high, low}));
  // A query that only touches the root and the high corner nodes lists them.
  EXPECT_EQ(Search(tree, 3, 3, 3, 4, 4, 4), (std::vector<CKvOctaNode*>{big, high}));
  EXPECT_TRUE(Search(tree, 3.001f, 3, 3, 4, 4, 4).empty());
  // Items of a listed node need not meet the query: the big item comes with every query that reaches
  // the root.
  EXPECT_EQ(Candidates(tree, -2.95f, -2.95f, -2.95f, -2.85f, -2.85f, -2.85f),
            (std::set<void*>{&g_items[0], &g_items[1]}));
}

TEST_F(OctaTreeSearch, ItemsOutsideTheRootGoToTheRootList) {
  // Touching the root box is not strictly inside it.
  CKvOctaNode* touching = tree.Insert(&g_items[3], 2, 2, 2, 3, 3, 3);
  CKvOctaNode* far = tree.Insert(&g_items[4], 50, 50, 50, 51, 51, 51);
  EXPECT_EQ(touching, tree.GetOutsideNode());
  EXPECT_EQ(far, tree.GetOutsideNode());
  // Every search returns the root list last, whatever the query.
  EXPECT_EQ(Search(tree, -3, -3, -3, 3, 3, 3), (std::vector<CKvOctaNode*>{big, high, low, far}));
  EXPECT_EQ(Search(tree, 100, 100, 100, 101, 101, 101), (std::vector<CKvOctaNode*>{far}));
  EXPECT_EQ(far->m_aryData.GetSize(), 2);

  // A new Create empties it.
  tree.Create(-2, -2, -2, 2, 2, 2, 2, 0.5f);
  EXPECT_TRUE(Search(tree, -100, -100, -100, 100, 100, 100).empty());
}

TEST_F(OctaTreeSearch, LeafBoxesInDepthFirstChildOrder) {
  CArray<CKvOctaBox> boxes;
  tree.GetBox(boxes);
  // Children 0 and 1 are leaves, child 2 has eight leaves, 3 is a leaf, 4 has eight, then 5 to 7.
  ASSERT_EQ(boxes.GetSize(), 2 + 8 + 1 + 8 + 3);
  ExpectBox(boxes[0], -3, -3, -1.5, 1.5, 1.5, 3, 0.0);          // child 0
  ExpectBox(boxes[4], -0.375, -0.375, -0.375, 3, 3, 3, 0.0);    // child 2, its child 2
  ExpectBox(boxes[15], -3, -3, -3, 0.375, 0.375, 0.375, 0.0);   // child 4, its child 4
  ExpectBox(boxes[21], -1.5, -3, -3, 3, 1.5, 1.5, 0.0);         // child 7
}

TEST_F(OctaTreeSearch, CopiesOwnTheirNodes) {
  CKvOctaTree copy(tree);
  ASSERT_NE(copy.GetRootNode(), tree.GetRootNode());
  EXPECT_EQ(Candidates(copy, -3, -3, -3, 3, 3, 3), Candidates(tree, -3, -3, -3, 3, 3, 3));
  copy.Insert(&g_items[5], 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f);
  copy.Insert(&g_items[6], 9, 9, 9, 10, 10, 10);
  EXPECT_EQ(Candidates(tree, -100, -100, -100, 100, 100, 100).size(), 3u);
  EXPECT_EQ(Candidates(copy, -100, -100, -100, 100, 100, 100).size(), 5u);

  CKvOctaTree assigned;
  assigned = copy;
  EXPECT_EQ(Candidates(assigned, -100, -100, -100, 100, 100, 100).size(), 5u);
  EXPECT_NE(assigned.GetOutsideNode(), copy.GetOutsideNode());
}

TEST(OctaTree, WithoutCreateItemsAreKeptInTheRootList) {
  CKvOctaTree tree;
  EXPECT_EQ(tree.Insert(&g_items[0], 0, 0, 0, 1, 1, 1), tree.GetOutsideNode());
  EXPECT_EQ(Candidates(tree, 5, 5, 5, 6, 6, 6), std::set<void*>{&g_items[0]});
}

TEST(OctaTree, FlatModelLosesNoItem) {
  // A plan at one level: the extent has no height, and so have its items.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(0.0f, 99.0f);
  std::vector<std::array<float, 6>> boxes;
  for (int i = 0; i < 2000; ++i) {
    const float x = pos(rng), y = pos(rng);
    boxes.push_back({x, y, 5.0f, x + 1.0f, y + 1.0f, 5.0f});
  }
  boxes.push_back({0, 0, 5, 100, 100, 5});    // the whole extent
  boxes.push_back({99, 99, 5, 100, 100, 5});  // touching the extent's corner

  CKvOctaTree tree;
  tree.Create(0, 0, 5, 100, 100, 5, 10, 0.2f);
  EXPECT_GT(tree.BoxOf(tree.GetRootNode()).Height(), 0.0);
  int inTree = 0;
  for (auto& b : boxes)
    if (tree.Insert(&b, b[0], b[1], b[2], b[3], b[4], b[5]) != tree.GetOutsideNode()) ++inTree;
  EXPECT_EQ(inTree, static_cast<int>(boxes.size()));  // all stored in the tree itself

  for (auto& b : boxes) {
    const std::set<void*> found = Candidates(tree, b[0], b[1], b[2], b[3], b[4], b[5]);
    ASSERT_TRUE(found.count(&b)) << b[0] << "," << b[1];
  }

  // With a zero ratio the root still grows by the minimum margin on every axis.
  CKvOctaTree tight;
  tight.Create(0, 0, 5, 100, 100, 5, 10, 0.0f);
  ExpectBox(tight.BoxOf(tight.GetRootNode()), -0.05, -0.05, 4.95, 100.05, 100.05, 5.05, 1e-5);
  EXPECT_NE(tight.Insert(&g_items[0], 0, 0, 5, 100, 100, 5), tight.GetOutsideNode());
}

/// The node path (child numbers from the root) where an item of the box belongs, worked out from the boxes
/// alone: at each depth below the maximum the first child, in child order, whose box strictly contains it.
std::vector<int> PlacementOf(const CKvOctaBox& root, const CKvOctaBox& item, int maxDepth, float ratio) {
  std::vector<int> path;
  CKvOctaBox node = root;
  for (int depth = 0; depth < maxDepth; ++depth) {
    CKvOctaBox kids[8];
    node.Split(kids, ratio);
    int next = -1;
    for (int i = 0; i < 8 && next < 0; ++i)
      if (item.IsInside(kids[i])) next = i;
    if (next < 0) break;
    path.push_back(next);
    node = kids[next];
  }
  return path;
}

/// The tree's nodes in pre-order, each as its box and items, children in child order; checks on the way
/// that every node has no children or all eight.
struct NodeImage {
  double box[6];
  std::vector<void*> items;
  bool operator==(const NodeImage& o) const {
    return std::equal(box, box + 6, o.box) && items == o.items;
  }
};
std::vector<NodeImage> Image(const CKvOctaTree& tree, std::set<const CKvOctaNode*>* nodes = nullptr) {
  std::vector<NodeImage> out;
  std::vector<std::pair<const CKvOctaNode*, CKvOctaBox>> stack{{tree.GetRootNode(), tree.BoxOf(tree.GetRootNode())}};
  while (!stack.empty()) {
    const auto [n, b] = stack.back();
    stack.pop_back();
    if (nodes != nullptr) nodes->insert(n);
    NodeImage image{{b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax}, {}};
    for (int i = 0; i < n->m_aryData.GetSize(); ++i) image.items.push_back(n->m_aryData[i]);
    out.push_back(image);
    int children = 0;
    for (const CKvOctaNode* c : n->m_pChild) children += c != nullptr ? 1 : 0;
    EXPECT_TRUE(children == 0 || children == 8);
    if (children == 8) {
      CKvOctaBox kids[8];
      b.Split(kids, static_cast<float>(tree.m_dRatio));
      for (int i = 7; i >= 0; --i) stack.emplace_back(n->m_pChild[i], kids[i]);
    }
  }
  return out;
}

// Many small items in a deep tree, over several seeds: each sits where its box alone says it belongs,
// every split node has its eight children (leaves are seven per split plus one), and copies and
// assignments hold the same nodes, boxes and items in nodes of their own, which outlive the original.
TEST(OctaTree, DeepTreesOfManySmallItems) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(0.0f, 100.0f), size(0.0f, 3.0f);
    const int depth = 4 + static_cast<int>(seed % 7);
    auto tree = std::make_unique<CKvOctaTree>();
    tree->Create(0, 0, 0, 100, 100, 20, depth, 0.2f);
    const CKvOctaBox root = tree->BoxOf(tree->GetRootNode());
    std::vector<std::array<float, 6>> boxes(3000);
    for (auto& b : boxes) {
      const float x = pos(rng), y = pos(rng), z = pos(rng) / 5.0f, s = seed % 2 ? size(rng) : 0.0f;
      b = {x, y, z, x + s, y + s, z + s / 4.0f};
    }
    for (auto& b : boxes) {
      CKvOctaNode* at = tree->Insert(&b, b[0], b[1], b[2], b[3], b[4], b[5]);
      const CKvOctaBox item(b[0], b[1], b[2], b[3], b[4], b[5]);
      if (!item.IsInside(root)) {
        EXPECT_EQ(at, tree->GetOutsideNode());
        continue;
      }
      const CKvOctaNode* expected = tree->GetRootNode();
      for (int child : PlacementOf(root, item, depth, 0.2f)) expected = expected->m_pChild[child];
      ASSERT_EQ(at, expected);
    }
    std::set<const CKvOctaNode*> originalNodes;
    const std::vector<NodeImage> image = Image(*tree, &originalNodes);
    size_t splits = 0;
    for (const CKvOctaNode* n : originalNodes) splits += n->HasChild() ? 1 : 0;
    CArray<CKvOctaBox> leaves;
    tree->GetBox(leaves);
    EXPECT_EQ(static_cast<size_t>(leaves.GetSize()), 7 * splits + 1);

    CKvOctaTree copy(*tree);
    CKvOctaTree assigned;
    assigned.Create(0, 0, 0, 1, 1, 1, 3, 0.2f);
    assigned.Insert(&g_items[0], 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f);
    assigned = *tree;
    for (const CKvOctaTree* other : {&copy, &assigned}) {
      std::set<const CKvOctaNode*> otherNodes;
      EXPECT_TRUE(Image(*other, &otherNodes) == image);
      for (const CKvOctaNode* n : otherNodes) ASSERT_EQ(originalNodes.count(n), 0u);
    }
    // A leaf of the copy split by hand belongs to that leaf, and goes with the tree.
    const CKvOctaNode* leaf = copy.GetRootNode();
    while (leaf->HasChild()) leaf = leaf->m_pChild[7];
    const_cast<CKvOctaNode*>(leaf)->CreateSubNode(0.2f, 0);
    tree.reset();
    EXPECT_TRUE(Image(assigned) == image);
    EXPECT_EQ(Candidates(copy, 0, 0, 0, 100, 100, 20).size(), Candidates(assigned, 0, 0, 0, 100, 100, 20).size());
  }
}

/// A plain octree built in the test alone, to hold the tree under test against: each node owns its eight
/// children in an array, made on the first item that walks through the node below the maximum depth.
struct RefNode {
  CKvOctaBox box;
  std::vector<void*> items;
  std::unique_ptr<RefNode[]> kids;
};

void RefInsert(RefNode& root, std::vector<void*>& outside, void* item, const CKvOctaBox& b, int maxDepth,
               float ratio) {
  if (!b.IsInside(root.box)) {
    outside.push_back(item);
    return;
  }
  RefNode* node = &root;
  for (int depth = 0; depth < maxDepth; ++depth) {
    if (!node->kids) {
      CKvOctaBox boxes[8];
      node->box.Split(boxes, ratio);
      node->kids.reset(new RefNode[8]);
      for (int i = 0; i < 8; ++i) node->kids[i].box = boxes[i];
    }
    RefNode* next = nullptr;
    for (int i = 0; i < 8 && next == nullptr; ++i)
      if (b.IsInside(node->kids[i].box)) next = &node->kids[i];
    if (next == nullptr) break;
    node = next;
  }
  node->items.push_back(item);
}

/// The reference's leaf boxes in depth-first order, children in child order.
void RefLeaves(const RefNode& ref, std::vector<std::array<double, 6>>& out) {
  if (!ref.kids) {
    out.push_back({ref.box.xmin, ref.box.ymin, ref.box.zmin, ref.box.xmax, ref.box.ymax, ref.box.zmax});
    return;
  }
  for (int i = 0; i < 8; ++i) RefLeaves(ref.kids[i], out);
}

/// The tree's leaf boxes (GetBox) are the reference's, exactly.
void ExpectSameLeafBoxes(CKvOctaTree& tree, const RefNode& ref) {
  std::vector<std::array<double, 6>> expected, got;
  RefLeaves(ref, expected);
  CArray<CKvOctaBox> leaves;
  tree.GetBox(leaves);
  for (int i = 0; i < leaves.GetSize(); ++i)
    got.push_back({leaves[i].xmin, leaves[i].ymin, leaves[i].zmin, leaves[i].xmax, leaves[i].ymax, leaves[i].zmax});
  EXPECT_TRUE(got == expected);
}

/// Walks the node and the reference together: the same items, children read by index and by a range-for
/// alike (eight nulls on a node without children), and the same shape below.
void ExpectSameAsReference(const CKvOctaNode* n, const RefNode& ref, const std::string& path) {
  SCOPED_TRACE(path);
  std::vector<void*> items;
  for (int i = 0; i < n->m_aryData.GetSize(); ++i) items.push_back(n->m_aryData[i]);
  ASSERT_EQ(items, ref.items);
  ASSERT_EQ(n->HasChild(), ref.kids ? 1 : 0);
  std::vector<const CKvOctaNode*> byIndex, byRange;
  for (int i = 0; i < 8; ++i) byIndex.push_back(n->m_pChild[i]);
  for (const CKvOctaNode* c : n->m_pChild) byRange.push_back(c);
  ASSERT_EQ(byRange, byIndex);
  if (!ref.kids) {
    ASSERT_EQ(byIndex, std::vector<const CKvOctaNode*>(8, nullptr));
    return;
  }
  ASSERT_EQ(std::set<const CKvOctaNode*>(byIndex.begin(), byIndex.end()).size(), 8u);
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(byIndex[static_cast<size_t>(i)], nullptr);
    ExpectSameAsReference(byIndex[static_cast<size_t>(i)], ref.kids[i], path + std::to_string(i));
  }
}

// Random boxes of every size, depths and ratios over many seeds: the tree, its copy and an assigned tree
// (both read after the original is gone) have the shape, boxes and items of the reference tree, read
// through the node's children by index and by range-for; a node's own children (CreateSubNode) read alike.
TEST(OctaTree, NodesMatchAPlainReferenceTreeOverManySeeds) {
  const float ratios[] = {0.0f, 0.2f, 0.5f};
  for (unsigned seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(1000 + seed);
    const int depth = static_cast<int>(rng() % 9);
    const float ratio = ratios[seed % 3];
    std::uniform_real_distribution<float> pos(-50.0f, 150.0f), unit(0.0f, 1.0f);
    auto tree = std::make_unique<CKvOctaTree>();
    tree->Create(0, 0, 0, 100, 80, 30, depth, ratio);
    RefNode ref;
    ref.box = tree->BoxOf(tree->GetRootNode());
    std::vector<void*> refOutside;
    std::vector<std::array<float, 6>> boxes(500 + rng() % 1500);
    for (auto& b : boxes) {
      // Sizes from none to most of the extent, so that items stop at every depth.
      const float s = 100.0f * std::pow(unit(rng), 4.0f);
      const float x = pos(rng) / 1.5f, y = pos(rng) / 1.5f, z = pos(rng) / 5.0f;
      b = {x, y, z, x + s, y + s * unit(rng), z + s / 4.0f};
    }
    for (auto& b : boxes) {
      tree->Insert(&b, b[0], b[1], b[2], b[3], b[4], b[5]);
      RefInsert(ref, refOutside, &b, CKvOctaBox(b[0], b[1], b[2], b[3], b[4], b[5]), depth, ratio);
    }
    CKvOctaTree copy(*tree);
    CKvOctaTree assigned;
    assigned = *tree;
    ExpectSameAsReference(tree->GetRootNode(), ref, "r");
    ExpectSameLeafBoxes(*tree, ref);
    tree.reset();
    for (const CKvOctaTree* t : {&copy, &assigned}) {
      ExpectSameAsReference(t->GetRootNode(), ref, "r");
      ExpectSameLeafBoxes(const_cast<CKvOctaTree&>(*t), ref);
      std::vector<void*> outside;
      for (int i = 0; i < t->GetOutsideNode()->m_aryData.GetSize(); ++i)
        outside.push_back(t->GetOutsideNode()->m_aryData[i]);
      EXPECT_EQ(outside, refOutside);
      EXPECT_EQ(t->GetOutsideNode()->HasChild(), 0);
    }
    if (HasFatalFailure()) return;
  }

  // A node that makes its own children.
  std::unique_ptr<CKvOctaNode> node(new CKvOctaNode);
  RefNode ref;
  ExpectSameAsReference(node.get(), ref, "own");
  node->CreateSubNode(0.5f, 3);
  ref.kids.reset(new RefNode[8]);
  ExpectSameAsReference(node.get(), ref, "own");
}

}  // namespace
