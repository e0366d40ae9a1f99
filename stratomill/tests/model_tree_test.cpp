// The model tree: order of top-level nodes and children, erasing a node with what lies below it, and the
// project object freeing every record (with its model and plane) when the tree is cleared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "stratomill/app_geo_info.h"

namespace {

std::vector<int> TopLevel(const CGeneralTree<int>& t) {
  std::vector<int> out;
  for (auto* n = t.begin(); n != nullptr; n = n->next) out.push_back(n->data);
  return out;
}

std::vector<int> Children(CGeneralTree<int>::Position p) {
  std::vector<int> out;
  for (auto* n = p->firstChild; n != nullptr; n = n->next) out.push_back(n->data);
  return out;
}

TEST(ModelTree, OrderInsertAndErase) {
  CGeneralTree<int> t;
  auto* b = t.insert(nullptr, 2);
  auto* a = t.insert(b, 1);   // before the first
  auto* c = t.insert(nullptr, 3);
  EXPECT_EQ(TopLevel(t), (std::vector<int>{1, 2, 3}));
  auto* b1 = t.append_child(b, 21);
  t.append_child(b, 22);
  t.append_child(b1, 211);
  EXPECT_EQ(Children(b), (std::vector<int>{21, 22}));
  EXPECT_EQ(b1->parent, b);
  EXPECT_EQ(b->lastChild->data, 22);
  EXPECT_EQ(t.size(), 6u);
  t.erase(b);  // with its children and grandchild
  EXPECT_EQ(TopLevel(t), (std::vector<int>{1, 3}));
  EXPECT_EQ(t.size(), 2u);
  t.erase(a);
  t.erase(c);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.back(), nullptr);
}

TEST(ModelTree, ProjectFreesEveryRecord) {
  CAppGeoInfo project;
  auto node = [&](const char* name) {
    tagGeoModelNode* n = new tagGeoModelNode;
    n->m_strName = name;
    n->m_pData = new CStratomillData;
    return n;
  };
  tagGeoModelNode* top = node("地质模型");
  top->m_itNode = project.m_ModelTree.insert(project.m_ModelTree.begin(), top);
  tagGeoModelNode* cut = node("cut");
  cut->m_itNode = project.m_ModelTree.append_child(top->m_itNode, cut);
  tagGeoModelNode* deeper = node("deeper");
  deeper->m_itNode = project.m_ModelTree.append_child(cut->m_itNode, deeper);
  project.m_pCurModelNode = cut;
  project.ClearModelTree();  // the sanitized build reports a record or model left behind
  EXPECT_TRUE(project.m_ModelTree.empty());
  EXPECT_EQ(project.m_pCurModelNode, cut);  // callers reset it themselves
  project.m_pCurModelNode = nullptr;
}

}  // namespace
