// Loose triangle octree: cells, filing depth, removal, searches and the overlap pruning.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "meshwork/mesh_data.h"
#include "meshwork/tri_octree.h"

using TriMesh::_sTri;
using TriMesh::CKvOctBox;
using TriMesh::CKvOctNode;
using TriMesh::CKvOctTree;

namespace {

void ExpectBox(const CKvOctBox& b, double x0, double y0, double z0, double x1, double y1, double z1)
{
    const double tol = 1e-12;
    EXPECT_NEAR(b.m_minX, x0, tol);
    EXPECT_NEAR(b.m_minY, y0, tol);
    EXPECT_NEAR(b.m_minZ, z0, tol);
    EXPECT_NEAR(b.m_maxX, x1, tol);
    EXPECT_NEAR(b.m_maxY, y1, tol);
    EXPECT_NEAR(b.m_maxZ, z1, tol);
}

int Level(const CKvOctNode* root, const CKvOctNode* node)
{
    // Depth of node under root, following the cells that contain its box.
    int level = 0;
    const CKvOctNode* n = root;
    while (n != node && n->HasChild()) {
        const CKvOctNode* next = nullptr;
        for (const CKvOctNode* c : n->m_pChild) {
            if (node->m_box.IsInside(c->m_box)) {
                next = c;
                break;
            }
        }
        if (!next)
            return -1;
        n = next;
        ++level;
    }
    return n == node ? level : -1;
}

TEST(OctBox, ValidityOverlapAndContainment)
{
    const CKvOctBox empty;
    EXPECT_FALSE(empty.IsValid());
    const CKvOctBox a(0, 0, 0, 2, 2, 2), touching(2, 0, 0, 3, 1, 1), apart(2.5, 0, 0, 3, 1, 1), flat(0, 0, 1, 1, 1, 1);
    EXPECT_TRUE(a.IsValid());
    EXPECT_FALSE(flat.IsValid());
    EXPECT_TRUE(a.IsOverlaped(touching));
    EXPECT_FALSE(a.IsOverlaped(apart));
    EXPECT_TRUE(flat.IsInside(a));
    EXPECT_TRUE(a.IsInside(a));
    EXPECT_FALSE(a.IsInside(flat));
    CKvOctBox b = a;
    b.Inflate(2, 4, 0);
    ExpectBox(b, -1, -2, 0, 3, 4, 2);
}

TEST(OctTree, RootAndChildCells)
{
    CKvOctTree tree;
    EXPECT_EQ(tree.MaxDepth(), 10);
    EXPECT_DOUBLE_EQ(tree.Looseness(), 0.2);
    tree.Create(0, 0, 0, 10, 10, 10, 8, 0.2);
    ASSERT_NE(tree.Root(), nullptr);
    ExpectBox(tree.Root()->m_box, -1, -1, -1, 11, 11, 11);
    CKvOctBox kids[8];
    tree.Root()->m_box.Split(kids, 0.2);
    ExpectBox(kids[0], -1, -1, 3.8, 6.2, 6.2, 11);
    ExpectBox(kids[2], 3.8, 3.8, 3.8, 11, 11, 11);
    ExpectBox(kids[4], -1, -1, -1, 6.2, 6.2, 6.2);
    ExpectBox(kids[7], 3.8, -1, -1, 11, 6.2, 6.2);
}

TEST(OctTree, ItemsDescendToTheDeepestCellHoldingThem)
{
    CKvOctTree tree;
    tree.Create(0, 0, 0, 10, 10, 10, 8, 0.2);
    _sTri a, b, c;
    // Through child 4 three times (cells of 7.2, 4.32, 2.592); none of the level-3 children (1.5552) holds it.
    CKvOctNode* n = tree.Insert(&a, 0, 0, 0, 1, 1, 1);
    ASSERT_NE(n, nullptr);
    ExpectBox(n->m_box, -1, -1, -1, 1.592, 1.592, 1.592);
    EXPECT_EQ(Level(tree.Root(), n), 3);
    EXPECT_TRUE(n->HasChild());
    ExpectBox(n->m_dataBox, 0, 0, 0, 1, 1, 1);
    // A box that no child cell holds (the cells overlap over 3.8 ... 6.2) stays in the root, which still
    // gets its children.
    CKvOctNode* r = tree.Insert(&b, 3, 3, 3, 7, 7, 7);
    EXPECT_EQ(r, tree.Root());
    EXPECT_TRUE(r->HasChild());
    // Partly outside the root cell: not filed.
    EXPECT_EQ(tree.Insert(&c, -2, 0, 0, 1, 1, 1), nullptr);

    // A tree over a flat extent still files flat boxes (closed containment).
    CKvOctTree flat;
    flat.Create(0, 0, 5, 10, 10, 5, 8, 0.2);
    EXPECT_NE(flat.Insert(&a, 1, 1, 5, 2, 2, 5), nullptr);
    // No root: nothing is filed.
    CKvOctTree none;
    EXPECT_EQ(none.Insert(&a, 0, 0, 0, 1, 1, 1), nullptr);
}

TEST(OctTree, DepthLimitStopsDescent)
{
    CKvOctTree tree;
    tree.Create(0, 0, 0, 10, 10, 10, 1, 0.2);
    _sTri a;
    CKvOctNode* n = tree.Insert(&a, 0, 0, 0, 0.1, 0.1, 0.1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Level(tree.Root(), n), 1);
    EXPECT_FALSE(n->HasChild());
}

TEST(OctTree, SearchReturnsWholeNodesDepthFirst)
{
    CKvOctTree tree;
    tree.Create(0, 0, 0, 10, 10, 10, 8, 0.2);
    _sTri mid, low, high;
    tree.Insert(&mid, 3, 3, 3, 7, 7, 7);   // root
    tree.Insert(&low, 0, 0, 0, 1, 1, 1);   // deep under child 4
    tree.Insert(&high, 9, 9, 9, 10, 10, 10);  // deep under child 2
    std::vector<CKvOctNode*> nodes;
    tree.Search(-5, -5, -5, 20, 20, 20, nodes);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0], tree.Root());
    EXPECT_EQ(nodes[1]->m_vecItem.front(), &high);  // child 2 comes before child 4
    EXPECT_EQ(nodes[2]->m_vecItem.front(), &low);

    // A box that meets the root's cell returns the root with all its items, even when no item box meets it.
    nodes.clear();
    tree.Search(0.5, 9.5, 0, 0.6, 9.6, 0.1, nodes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0], tree.Root());
    nodes.clear();
    tree.Search(50, 50, 50, 60, 60, 60, nodes);
    EXPECT_TRUE(nodes.empty());
    // The plan search spans the root's height.
    nodes.clear();
    tree.Search2D(0.2, 0.2, 0.3, 0.3, nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1]->m_vecItem.front(), &low);
}

TEST(OctTree, RemoveFollowsTheInsertionPath)
{
    CKvOctTree tree;
    tree.Create(0, 0, 0, 10, 10, 10, 8, 0.2);
    _sTri a, b;
    CKvOctNode* n = tree.Insert(&a, 0, 0, 0, 1, 1, 1);
    tree.Insert(&b, 0, 0, 0, 1, 1, 1);
    ASSERT_EQ(n->m_vecItem.size(), 2u);
    tree.Remove(&a, 5, 5, 5, 6, 6, 6);  // another box leads elsewhere: nothing removed
    EXPECT_EQ(n->m_vecItem.size(), 2u);
    tree.Remove(&a, 0, 0, 0, 1, 1, 1);
    ASSERT_EQ(n->m_vecItem.size(), 1u);
    EXPECT_EQ(n->m_vecItem[0], &b);
    ExpectBox(n->m_dataBox, 0, 0, 0, 1, 1, 1);  // the item box is never shrunk
}

TEST(OctTree, HasDataInAndOverlapPruning)
{
    CKvOctTree a, b;
    a.Create(0, 0, 0, 10, 10, 10, 8, 0.2);
    b.Create(0, 0, 0, 10, 10, 10, 8, 0.2);
    _sTri near1, far1, flat1, other;
    a.Insert(&near1, 0, 0, 0, 1, 1, 1);
    a.Insert(&far1, 9, 9, 9, 10, 10, 10);
    a.Insert(&flat1, 8, 0, 0, 9, 1, 0);  // flat item box: kept whatever the other tree holds
    b.Insert(&other, 0.5, 0.5, 0.5, 2, 2, 2);
    EXPECT_TRUE(b.HasDataIn(CKvOctBox(0, 0, 0, 1, 1, 1)));
    EXPECT_FALSE(b.HasDataIn(CKvOctBox(9, 9, 9, 10, 10, 10)));
    std::vector<_sTri*> items;
    a.GetOverlapData(b, items);
    EXPECT_EQ(items, (std::vector<_sTri*>{&near1, &flat1}));  // child 4 before child 7
    // The pruning is permanent.
    std::vector<CKvOctNode*> nodes;
    a.Search(8.5, 8.5, 8.5, 10, 10, 10, nodes);
    for (const CKvOctNode* n : nodes) {
        for (const _sTri* t : n->m_vecItem)
            EXPECT_NE(t, &far1);
    }
}

// Walks two trees side by side: the same cells, the same children, the same items in the same order.
void ExpectSameTree(const CKvOctNode* a, const CKvOctNode* b, const std::string& path)
{
    SCOPED_TRACE(path);
    ASSERT_EQ(a->HasChild(), b->HasChild());
    EXPECT_EQ(a->m_vecItem, b->m_vecItem);
    ExpectBox(b->m_box, a->m_box.m_minX, a->m_box.m_minY, a->m_box.m_minZ, a->m_box.m_maxX, a->m_box.m_maxY,
              a->m_box.m_maxZ);
    if (a->HasData())
        ExpectBox(b->m_dataBox, a->m_dataBox.m_minX, a->m_dataBox.m_minY, a->m_dataBox.m_minZ, a->m_dataBox.m_maxX,
                  a->m_dataBox.m_maxY, a->m_dataBox.m_maxZ);
    if (a->HasChild()) {
        for (int k = 0; k < 8; ++k)
            ExpectSameTree(a->m_pChild[k], b->m_pChild[k], path + std::to_string(k));
    }
}

TEST(OctTree, BatchFilingMatchesOneByOne)
{
    // Boxes of every size, some outside the root, some on the children's shared bands, filed one by one
    // and in batches of uneven length (depth 6, and depth 0 where everything stays at the root).
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> at(-10.0, 110.0), size(0.0, 1.0);
    std::vector<CKvOctBox> boxes;
    for (int k = 0; k < 3000; ++k) {
        const double x = at(gen), y = at(gen), z = at(gen) / 10;
        const double s = k % 10 == 0 ? 40 * size(gen) : size(gen);
        boxes.emplace_back(x, y, z, x + s, y + s * size(gen), z + s / 4);
    }
    for (double edge : {50.0, 25.0})
        boxes.emplace_back(edge - 1, edge - 1, 0.0, edge + 1, edge + 1, 1.0);
    std::vector<_sTri> nodes(boxes.size());
    std::vector<_sTri*> items;
    for (_sTri& t : nodes)
        items.push_back(&t);
    for (int depth : {6, 0}) {
        CKvOctTree one, batch;
        one.Create(0, 0, 0, 100, 100, 10, depth, 0.2);
        batch.Create(0, 0, 0, 100, 100, 10, depth, 0.2);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const CKvOctBox& b = boxes[i];
            one.Insert(items[i], b.m_minX, b.m_minY, b.m_minZ, b.m_maxX, b.m_maxY, b.m_maxZ);
        }
        for (size_t start = 0, len = 1; start < boxes.size(); start += len, len = len * 3 + 1)
            batch.InsertBatch(&items[start], &boxes[start], std::min(len, boxes.size() - start));
        ExpectSameTree(one.Root(), batch.Root(), "r");
    }
}

}  // namespace
