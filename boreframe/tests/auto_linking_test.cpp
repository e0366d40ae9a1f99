// Automatic strata linking without a window: a table of small sites (result, message, triangles with their
// borehole order, edges with their triangle lists, outline, linked flag), the failure table's project
// states, the layer numbers between runs, both linking methods, and the outline rings of FormOutLine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auto_linking_fixtures.h"
#include "platform/core/ui_provider.h"

namespace {

using autolink::Project;
using autolink::SiteHole;

class AutoLinking : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&scripted); }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  /// The texts of the message boxes shown.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : scripted.Boxes()) texts.push_back(static_cast<const char*>(b.text));
    return texts;
  }

  platform::CScriptedUi scripted;
};

struct Site {
  const char* name;
  std::vector<SiteHole> holes;
  int result;
  const char* message;  ///< the one message box shown, or null
  int triangles;        ///< number of linking triangles of a successful run
  int edges;
  std::vector<int> unused;  ///< boreholes that must appear in no record and not on the outline
};

TEST_F(AutoLinking, SitesWithoutWindow) {
  const std::vector<Site> sites = {
      {"no borehole", {}, 0, "钻孔共线，连层失败", 0, 0, {}},
      {"two boreholes", {{0, 0, 10}, {10, 0, 10}}, 0, "钻孔共线，连层失败", 0, 0, {}},
      {"three collinear", {{0, 0, 10}, {10, 0, 11}, {20, 0, 12}}, 0, "钻孔共线，连层失败", 0, 0, {}},
      {"three, one excluded", {{0, 0, 10}, {10, 0, 11}, {0, 10, 12, 0}}, 0, "钻孔共线，连层失败", 0, 0, {}},
      {"three, two at one position", {{0, 0, 10}, {10, 0, 11}, {0, 0, 12}}, 0, "钻孔共线，连层失败", 0, 0, {}},
      {"four collinear", {{0, 0, 10}, {10, 0, 10}, {20, 0, 10}, {30, 0, 10}}, 0, "连层失败!", 0, 0, {}},
      {"one triangle", {{0, 0, 10}, {10, 0, 11}, {0, 10, 12}}, 1, nullptr, 1, 3, {}},
      {"rectangle", {{0, 0, 10}, {20, 0, 11}, {20, 10, 12}, {0, 10, 13}}, 1, nullptr, 2, 5, {}},
      {"excluded boreholes",
       {{0, 0, 10}, {20, 0, 11}, {10, 5, 30, 0}, {20, 10, 12}, {0, 10, 13}, {100, 100, 9, 0}},
       1, nullptr, 2, 5, {2, 5}},
      // The duplicate of borehole 0 takes no part; the boreholes after it keep their own vertices.
      {"two boreholes at one position",
       {{0, 0, 10}, {20, 0, 11}, {0, 0, 20}, {20, 10, 12}, {0, 10, 13}, {10, 5, 14}},
       1, nullptr, 4, 8, {2}},
  };
  for (const Site& site : sites) {
    SCOPED_TRACE(site.name);
    scripted.ClearRecords();
    Project p;
    autolink::Fill(p, site.holes);
    const std::string before = autolink::State(p);
    const auto numbers = autolink::Numbers(p);
    tagGeoTriZK* current = p.m_pCurTriZK;

    EXPECT_EQ(site.result, p.FormPrismLianCeng(nullptr, 1));
    EXPECT_EQ(site.message ? std::vector<std::string>{site.message} : std::vector<std::string>{}, Boxes());
    // No question, review or progress without a window.
    for (const auto& e : scripted.Events()) EXPECT_EQ(platform::CScriptedUi::kMessageBox, e.kind);
    EXPECT_EQ(numbers, autolink::Numbers(p));

    if (site.result == 0) {
      EXPECT_EQ(before, autolink::State(p));
      EXPECT_EQ(current, p.m_pCurTriZK);
      EXPECT_EQ(0, p.m_bLinked);
      continue;
    }
    EXPECT_EQ(1, p.m_bLinked);
    EXPECT_EQ(nullptr, p.m_pCurTriZK);
    ASSERT_EQ(site.triangles, static_cast<int>(p.m_vecTriZK.size()));
    EXPECT_EQ(site.edges, static_cast<int>(p.m_vecEdgeZK.size()));
    EXPECT_EQ(autolink::ExpectedTriangles(p), autolink::Triangles(p));
    autolink::ExpectConsistentRecords(p);
    autolink::ExpectOutlineRing(p);
    for (int b : site.unused) {
      for (const tagGeoTriZK* t : p.m_vecTriZK)
        for (int k = 0; k < 3; ++k) EXPECT_NE(b, t->nZK[k]);
      for (const tagGeoEdgeZK* e : p.m_vecEdgeZK) EXPECT_TRUE(e->nZK[0] != b && e->nZK[1] != b);
      for (int o : autolink::OutlineBoreholes(p)) EXPECT_NE(b, o);
    }
    // The triangles cover the site's hull exactly once.
    double area = 0.0;
    for (const tagGeoTriZK* t : p.m_vecTriZK) area += autolink::Area(p, *t);
    EXPECT_NEAR(-p.m_cOutline.Area(), area, 1e-9);
  }
}

TEST_F(AutoLinking, OneTriangleInDetail) {
  Project p;
  autolink::Fill(p, {{0, 0, 10}, {10, 0, 11}, {0, 10, 12}});
  ASSERT_EQ(1, p.FormPrismLianCeng(nullptr, 0));
  ASSERT_EQ(1u, p.m_vecTriZK.size());
  const int* b = p.m_vecTriZK[0]->nZK;
  // The triangulator gives it clockwise; the linking triangle is counter-clockwise.
  EXPECT_GT(autolink::Area(p, *p.m_vecTriZK[0]), 0.0);
  ASSERT_EQ(3u, p.m_vecEdgeZK.size());
  const int sides[3][2] = {{b[0], b[1]}, {b[1], b[2]}, {b[2], b[0]}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(sides[k][0], p.m_vecEdgeZK[static_cast<size_t>(k)]->nZK[0]);
    EXPECT_EQ(sides[k][1], p.m_vecEdgeZK[static_cast<size_t>(k)]->nZK[1]);
    EXPECT_EQ(scenecore::PooledVector<int>{0}, p.m_vecEdgeZK[static_cast<size_t>(k)]->vecTri);
  }
  EXPECT_EQ((std::vector<int>{b[0], b[2], b[1]}), autolink::OutlineBoreholes(p));
  // Three strata between three boreholes: three main prisms, all listed by the triangle.
  EXPECT_EQ((scenecore::PooledVector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}), p.m_vecTriZK[0]->vecPrism);
}

TEST_F(AutoLinking, FailureTableStates) {
  // Before the reset: nothing changes. The project holds a prism, a body triangle, a linking triangle and
  // edge and an outline of an earlier run, all written to its state.
  Project untouched;
  autolink::Fill(untouched, {{0, 0, 10}, {10, 0, 11}, {20, 0, 12}});
  untouched.m_vecDiCeng[0]->AddPrism(new CKvGeoPrism, 0, 1, 2);
  untouched.m_vecDiCeng[1]->m_vecDCBody.push_back(new tagGeoTri);
  untouched.m_bLinked = 1;
  const std::string before = autolink::State(untouched);
  EXPECT_EQ(0, untouched.FormPrismLianCeng(nullptr, 1));
  EXPECT_EQ(before, autolink::State(untouched));

  // No boundary ring: prisms and linking records rebuilt, outline and linked flag kept, numbers restored.
  for (int linked : {0, 1}) {
    SCOPED_TRACE(linked);
    scripted.ClearRecords();
    Project p;
    autolink::Fill(p, {{0, 0, 10}, {20, 0, 11}, {20, 10, 12}, {0, 10, 13}});
    p.m_bNoRings = true;
    p.m_bLinked = linked;
    p.m_vecDiCeng[0]->m_vecDCBody.push_back(new tagGeoTri);
    const auto numbers = autolink::Numbers(p);
    EXPECT_EQ(0, p.FormPrismLianCeng(nullptr, 1));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(linked, p.m_bLinked);
    ASSERT_EQ(1, p.m_cOutline.GetVertexCount());
    EXPECT_EQ(1.0, p.m_cOutline.GetVertex(0).x);
    EXPECT_EQ(2u, p.m_vecTriZK.size());
    EXPECT_TRUE(p.m_vecDiCeng[0]->m_vecDCBody.empty());
    EXPECT_EQ(nullptr, p.m_pCurTriZK);
    EXPECT_EQ(numbers, autolink::Numbers(p));
    autolink::ExpectConsistentRecords(p);
  }
}

TEST_F(AutoLinking, RunsRenumberAndRestoreTheLayerNumbers) {
  Project p;
  autolink::Fill(p, {{0, 0, 10}, {20, 0, 11}, {20, 10, 12}, {0, 10, 13}});
  // Saved copies from somewhere else must not come back: each run saves the numbers it starts with.
  p.m_vecDiCeng[2]->m_nSaveZCBH = 9;
  const auto numbers = autolink::Numbers(p);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(1, p.FormPrismLianCeng(nullptr, 1));
    EXPECT_EQ(numbers, autolink::Numbers(p));
    // The sub stratum without its main stratum linked as a main stratum of its own during the run.
    EXPECT_EQ(2u, p.m_vecDiCeng[2]->m_vecPrism.size());
    EXPECT_TRUE(p.m_vecDiCeng[2]->m_vecSubPrism.empty());
  }
}

TEST_F(AutoLinking, BothLinkingMethodsListEveryPrism) {
  for (int method : {0, 1}) {
    SCOPED_TRACE(method);
    Project p;
    autolink::Fill(p, {{0, 0, 10}, {20, 0, 11}, {20, 10, 12}, {0, 10, 13}, {10, 4, 12.5}, {30, 6, 9}});
    p.m_nLinkMethod = method;
    ASSERT_EQ(1, p.FormPrismLianCeng(nullptr, 1));
    EXPECT_EQ(autolink::ExpectedTriangles(p), autolink::Triangles(p));
    autolink::ExpectConsistentRecords(p);
    // Each triangle's prisms stand on its own three boreholes.
    for (const tagGeoTriZK* t : p.m_vecTriZK)
      for (const auto& pr : t->vecPrism) {
        const CKvGeoPrism* prism = p.m_vecDiCeng[static_cast<size_t>(pr.first)]->m_vecPrism[static_cast<size_t>(pr.second)];
        EXPECT_EQ(std::multiset<int>(t->nZK, t->nZK + 3),
                  std::multiset<int>(prism->m_nZK, prism->m_nZK + 3));
      }
  }
}

TEST_F(AutoLinking, ProcessZKZhuAndYaRebuildsTheLayerLists) {
  Project p;
  autolink::Fill(p, {{0, 0, 10}});
  CKvGeoZuanKong* zk = p.m_vecZuanKong[0];
  p.ProcessZKZhuAndYa(zk);
  EXPECT_EQ(2u, zk->m_vecMainDC.size());  // strata 1 and 2; 3-1 is a sub layer
  EXPECT_EQ(1u, zk->m_vecYaDC.size());
  p.ProcessZKZhuAndYa(nullptr);  // nothing
}

// ---- Outline rings -----------------------------------------------------------------------------------------

std::vector<std::vector<int>> Rings(const std::vector<std::vector<int>>& triangles) {
  Project p;
  std::vector<tagGeoTriZK*> tris;
  for (const auto& t : triangles) tris.push_back(new tagGeoTriZK(t[0], t[1], t[2]));
  std::vector<tagGeoOutLineZK*> rings;
  p.FormOutLine(tris, rings);
  std::vector<std::vector<int>> out;
  for (tagGeoOutLineZK* r : rings) {
    out.push_back(r->vecZK);
    delete r;
  }
  for (tagGeoTriZK* t : tris) delete t;
  return out;
}

TEST(FormOutLine, Rings) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> triangles;
    std::vector<std::vector<int>> rings;
  };
  // Boreholes of a 4 x 4 grid numbered row by row from the bottom left (0 .. 15); triangles counter-clockwise.
  const std::vector<Case> cases = {
      {"none", {}, {}},
      {"one triangle", {{0, 1, 5}}, {{0, 5, 1}}},
      {"a square of two", {{0, 1, 5}, {0, 5, 4}}, {{0, 4, 5, 1}}},
      // Two groups: one ring each, in the order their first boundary sides come.
      {"two rings", {{0, 1, 5}, {0, 5, 4}, {2, 3, 7}}, {{0, 4, 5, 1}, {2, 7, 3}}},
      // The ring of eight squares around the centre square 5-6-10-9 of a 3 x 3 block: outer ring first,
      // then the hole's ring, which runs the other way round.
      {"a hole",
       {{0, 1, 5},   {0, 5, 4},   {1, 2, 6},  {1, 6, 5},   {2, 3, 7},   {2, 7, 6},   {4, 5, 9},  {4, 9, 8},
        {6, 7, 11},  {6, 11, 10}, {8, 9, 13}, {8, 13, 12}, {9, 10, 14}, {9, 14, 13}, {10, 11, 15}, {10, 15, 14}},
       {{0, 4, 8, 12, 13, 14, 15, 11, 7, 3, 2, 1}, {6, 10, 9, 5}}},
      // Two triangles touching at borehole 5 only: depending on where the walk starts, one ring each or one
      // ring through 5 twice.
      {"two triangles at one corner", {{5, 6, 10}, {0, 1, 5}}, {{5, 10, 6}, {0, 5, 1}}},
      {"two triangles at one corner, one ring", {{10, 5, 6}, {0, 1, 5}}, {{10, 6, 5, 1, 0, 5}}},
      // Three triangles on side 4-0: the side is inner to all three and the walk ends away from where it
      // started, so only its closed part is kept, with 0 at both ends ...
      {"a side of three triangles", {{2, 4, 0}, {4, 0, 1}, {3, 4, 0}}, {{0, 1, 4, 3, 0}}},
      // ... or a closed part of one borehole is no ring.
      {"a side of three triangles, no closed part", {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, {{1, 3, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rings, Rings(c.triangles));
  }
}

}  // namespace
