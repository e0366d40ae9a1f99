// Model forming of the project object: the geological model of the linked example project (closed stratum
// solids, hidden columns, a water-table surface only where water levels exist), a refused build that keeps
// the old tree, the linking-section panels, the water-table mesh sizes and the foundation model.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/core/single_round.h"
#include "platform/core/ui_provider.h"
#include "stratomill/model_file.h"
#include "stratomill/tests/project_fixtures.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

/// The components of the type in table order, as stratum solids (types 80, 83 and 85).
std::vector<CGjDiCeng3D*> Bodies(CStratomillData& model, BYTE type) {
  model.FormGjAry(type);
  std::vector<CGjDiCeng3D*> out;
  for (int i = 0; i < model.m_aryGouJian[type].GetSize(); ++i)
    out.push_back(static_cast<CGjDiCeng3D*>(model.m_aryGouJian[type][i]));
  return out;
}

/// The components of the type in table order.
std::vector<CGouJian3D*> Components(CStratomillData& model, BYTE type) {
  model.FormGjAry(type);
  std::vector<CGouJian3D*> out;
  for (int i = 0; i < model.m_aryGouJian[type].GetSize(); ++i) out.push_back(model.m_aryGouJian[type][i]);
  return out;
}

int Count(CStratomillData& model, BYTE type) {
  model.FormGjAry(type);
  return model.m_aryGouJian[type].GetSize();
}

/// Plan box of the body's corner points: xmin, ymin, xmax, ymax.
std::vector<double> PlanBox(const CGjDiCeng3D& body) {
  std::vector<double> box = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  for (const CGjTri3D* t : body.m_vecTri)
    for (const CGjPoint3D* p : t->m_pPt) {
      box[0] = std::min(box[0], p->GetX());
      box[1] = std::min(box[1], p->GetY());
      box[2] = std::max(box[2], p->GetX());
      box[3] = std::max(box[3], p->GetY());
    }
  return box;
}

/// Installs a scripted provider; gives a project a frame without a window.
class ModelForming : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override {
    shell.port.m_pDataBase = nullptr;
    platform::SetUiProvider(nullptr);
  }
  /// Imports the example project, completes its boreholes when asked, and links it; the project gets the
  /// frame.
  void LinkExample(CAppGeoInfo& project, bool complete = true) {
    ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);
    if (complete) project.ExtendZks(nullptr);
    ASSERT_EQ(project.FormPrismLianCeng(nullptr, 1), 1);
    project.m_pFrame = &shell.frame;
  }
  /// A tree node with an empty model, as an earlier build leaves it.
  static tagGeoModelNode* OldNode(CAppGeoInfo& project) {
    tagGeoModelNode* node = new tagGeoModelNode;
    node->m_strName = CAppGeoInfo::kGeoModelName;
    node->m_pData = project.NewModel();
    node->m_itNode = project.m_ModelTree.insert(project.m_ModelTree.begin(), node);
    return node;
  }

  platform::CScriptedUi ui;
  projecttest::FrameWithPort shell;
};

TEST_F(ModelForming, GeologicalModelOfTheLinkedExample) {
  CAppGeoInfo project;
  LinkExample(project);
  // A fault across the middle of the site, clipped to its outline.
  CKvGeoFault* fault = new CKvGeoFault;
  for (int k = 0; k < 2; ++k) {
    CKvGeoJLD* point = new CKvGeoJLD;
    point->m_dX = -20.0 + 40.0 * k;
    point->m_dY = 0.0;
    point->m_dTop = 25.0;
    point->m_dBottom = -10.0;
    point->m_cAttitude.m_dDipDirection = 0.0;
    point->m_cAttitude.m_dDipAngle = 60.0;
    fault->m_vecJLD.push_back(point);
  }
  project.m_vecFault.push_back(fault);

  // Without a frame nothing is built.
  project.m_pFrame = nullptr;
  EXPECT_EQ(project.FormGeoModel(), nullptr);
  EXPECT_TRUE(project.m_ModelTree.empty());
  EXPECT_EQ(project.m_pModelZKData, nullptr);
  project.m_pFrame = &shell.frame;

  tagGeoModelNode* node = project.FormGeoModel();
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  EXPECT_EQ(node->m_strName, "地质模型");
  EXPECT_EQ(node->m_pPlane, nullptr);
  EXPECT_EQ(project.m_ModelTree.size(), 1u);
  EXPECT_EQ(node->m_itNode, project.m_ModelTree.begin());
  EXPECT_EQ(node->m_itNode->data, node);
  EXPECT_EQ(project.m_pCurModelNode, nullptr);
  CStratomillData& model = *node->m_pData;
  EXPECT_EQ(model.m_pFrame, &shell.frame);

  const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(model);
  EXPECT_FALSE(solids.empty());
  for (const CGjDiCeng3D* s : solids) EXPECT_EQ(roadtest::ClosedOutwardFault(*s), "") << "stratum " << s->m_nDiCengIndex;
  EXPECT_EQ(Count(model, kTypeFault3D), 1);

  // Beside it: the columns, hidden, and the water table (the example records water levels), hidden while
  // the switch is off, over the model's plan extent grown by 3.
  ASSERT_NE(project.m_pModelZKData, nullptr);
  EXPECT_EQ(project.m_pModelZKData->m_pFrame, &shell.frame);
  const std::vector<CGouJian3D*> columns = Components(*project.m_pModelZKData, kTypeZuanKong3D);
  EXPECT_EQ(columns.size(), project.m_vecZuanKong.size());
  for (const CGouJian3D* c : columns) EXPECT_EQ(c->m_byteStatus, kStatusHidden);
  std::vector<CGjDiCeng3D*> water = Bodies(*project.m_pModelZKData, kTypeShuiWei);
  ASSERT_EQ(water.size(), 1u);
  EXPECT_EQ(water[0]->m_byteStatus, kStatusHidden);
  const OldType::CKvBox3D& extent = model.m_Extent;
  const std::vector<double> box = PlanBox(*water[0]);
  EXPECT_NEAR(box[0], extent.xmin - 3.0, 1e-6);
  EXPECT_NEAR(box[1], extent.ymin - 3.0, 1e-6);
  EXPECT_NEAR(box[2], extent.xmax + 3.0, 1e-6);
  EXPECT_NEAR(box[3], extent.ymax + 3.0, 1e-6);
  for (const CGjTri3D* t : water[0]->m_vecTri)
    for (const CGjPoint3D* p : t->m_pPt) ASSERT_LT(std::fabs(p->GetZ()), 1000.0);

  // A second build while the first is shown and current: the view port lets go of it, the new model is
  // the only node, and the water table shows with the switch on.
  shell.port.m_pDataBase = node->m_pData;
  project.m_pCurModelNode = node;
  project.m_bShuiWei = 1;
  tagGeoModelNode* again = project.FormGeoModel();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(shell.port.m_pDataBase, nullptr);
  EXPECT_EQ(project.m_pCurModelNode, nullptr);
  EXPECT_EQ(project.m_ModelTree.size(), 1u);
  EXPECT_EQ(project.m_ModelTree.begin()->data, again);
  water = Bodies(*project.m_pModelZKData, kTypeShuiWei);
  ASSERT_EQ(water.size(), 1u);
  EXPECT_EQ(water[0]->m_byteStatus, kStatusNormal);
  project.m_pFrame = nullptr;
}

TEST_F(ModelForming, GeologicalModelLinkedWithoutCompletion) {
  // Linking straight after the import, as the program's linking command does when completion is declined.
  CAppGeoInfo project;
  LinkExample(project, false);
  tagGeoModelNode* node = project.FormGeoModel();
  ASSERT_NE(node, nullptr);
  const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(*node->m_pData);
  EXPECT_FALSE(solids.empty());
  // Without completion the deepest strata are present in opposite sectors round some boreholes and touch
  // themselves along those columns: closed, with no face lying on another.
  for (const CGjDiCeng3D* s : solids) EXPECT_EQ(roadtest::TouchingClosedFault(*s), "") << "stratum " << s->m_nDiCengIndex;
  EXPECT_EQ(project.m_ModelTree.size(), 1u);
  project.m_pFrame = nullptr;
}

TEST_F(ModelForming, NoWaterTableWithoutWaterLevels) {
  CAppGeoInfo project;
  LinkExample(project);
  for (CKvGeoZuanKong* zk : project.m_vecZuanKong) zk->m_dWaterLevel = CKvGeoZuanKong::kNoWaterLevel;
  project.m_bShuiWei = 1;
  ASSERT_NE(project.FormGeoModel(), nullptr);
  EXPECT_EQ(Count(*project.m_pModelZKData, kTypeShuiWei), 0);
  EXPECT_EQ(Count(*project.m_pModelZKData, kTypeZuanKong3D), static_cast<int>(project.m_vecZuanKong.size()));
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_TRUE(ui.Errors().empty());
  project.m_pFrame = nullptr;
}

TEST_F(ModelForming, RefusedBuildKeepsTheOldTree) {
  CAppGeoInfo project;
  project.m_pFrame = &shell.frame;
  tagGeoModelNode* old = OldNode(project);
  project.m_pModelZKData = project.NewModel();
  CStratomillData* oldColumns = project.m_pModelZKData;
  shell.port.m_pDataBase = old->m_pData;
  project.m_pCurModelNode = old;
  auto unchanged = [&]() {
    EXPECT_EQ(project.m_ModelTree.size(), 1u);
    EXPECT_EQ(project.m_ModelTree.begin()->data, old);
    EXPECT_EQ(project.m_pModelZKData, oldColumns);
    EXPECT_EQ(shell.port.m_pDataBase, old->m_pData);
    EXPECT_EQ(project.m_pCurModelNode, old);
  };

  // No strata: refused without a message.
  EXPECT_EQ(project.FormGeoModel(), nullptr);
  EXPECT_TRUE(ui.Boxes().empty());
  unchanged();

  // Strata, but never linked: the build driver refuses with its message.
  project.m_vecDiCeng.push_back(geotest::Stratum(1, 0, 0, "素填土"));
  EXPECT_EQ(project.FormGeoModel(), nullptr);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "生成失败,未进行剖面连层!");
  unchanged();
  project.m_pFrame = nullptr;
}

// A model file holds any whole-number density up to 1e9 and is read with it; the build refuses one past
// its bound before it starts (no progress, no model, the tree as it was) and builds the bound itself.
TEST_F(ModelForming, DensityReadFromAModelFileIsRefusedPastTheBuildsBound) {
  CAppGeoInfo project;
  LinkExample(project, false);
  project.m_bChaZhi = 0;  // the density still sizes the water-table mesh
  const std::string path = ::testing::TempDir() + "density-" + std::to_string(::getpid()) + ".g3d";
  const int bound = CKvGeoInfoBase::kMaxChaZhiDensity;
  for (int density : {bound + 1, bound}) {
    SCOPED_TRACE(density);
    project.m_nChaZhiDensity = density;
    ASSERT_EQ(stratomill::SaveModelFile(project, path.c_str()), 1);
    CAppGeoInfo read;
    ASSERT_EQ(stratomill::ReadModelFile(read, path.c_str()), 1);
    EXPECT_EQ(read.m_nChaZhiDensity, density);
    read.m_pFrame = &shell.frame;
    tagGeoModelNode* old = OldNode(read);
    ui.ClearRecords();
    tagGeoModelNode* node = read.FormGeoModel();
    if (density > bound) {
      EXPECT_EQ(node, nullptr);
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text, "生成失败,插值密度10001大于上限10000!");
      EXPECT_TRUE(ui.ProgressTexts().empty());
      ASSERT_EQ(read.m_ModelTree.size(), 1u);
      EXPECT_EQ(read.m_ModelTree.begin()->data, old);
      EXPECT_EQ(read.m_pModelZKData, nullptr);
    } else {
      ASSERT_NE(node, nullptr);
      EXPECT_TRUE(ui.Boxes().empty());
      EXPECT_FALSE(Bodies(*node->m_pData, kTypeDiCeng3D).empty());
    }
    shell.port.m_pDataBase = nullptr;
  }
  std::remove(path.c_str());
}

/// A hand-made linked project: boreholes A (0, 0), B (10, 0), C (0, 10); main stratum 0 (1-0-0) and sub
/// stratum 1 (1-1-0).
struct SectionProject : CAppGeoInfo {
  SectionProject() {
    m_vecZuanKong = {geotest::Borehole("A", 0, 0, 0, {}), geotest::Borehole("B", 10, 0, 0, {}),
                     geotest::Borehole("C", 0, 10, 0, {})};
    m_vecDiCeng = {geotest::Stratum(1, 0, 0, "粉质黏土"), geotest::Stratum(1, 1, 0, "淤泥")};
    m_vecDiCeng[0]->m_fColor[0] = 0.25f;
    m_vecDiCeng[1]->m_fColor[2] = 0.75f;
  }
  /// A prism of the stratum over the corners (x, y, top, bottom), appended to its main prisms.
  void Prism(int stratum, std::vector<std::vector<double>> corners) {
    CKvGeoPrism* p = new CKvGeoPrism;
    p->m_nDiCengIndex = stratum;
    for (int k = 0; k < 3; ++k)
      for (int f = 0; f < 4; ++f) p->m_dCorner[k][f] = corners[static_cast<size_t>(k)][static_cast<size_t>(f)];
    m_vecDiCeng[static_cast<size_t>(stratum)]->m_vecPrism.push_back(p);
  }
};

/// The panel's corner points in triangle order, as (x, y, z) triples.
std::vector<std::vector<double>> Corners(const CGjDiCeng3D& panel) {
  std::vector<std::vector<double>> out;
  for (const CGjTri3D* t : panel.m_vecTri)
    for (const CGjPoint3D* p : t->m_pPt) out.push_back({p->GetX(), p->GetY(), p->GetZ()});
  return out;
}

TEST_F(ModelForming, SectionPanels) {
  SectionProject project;
  project.m_pFrame = &shell.frame;
  // Main prism over A, B, C; a sub-layer lens pinching out on AB (corners A, the middle of AB, C); a main
  // prism that touches AB only at A.
  project.Prism(0, {{0, 0, -0.1, -5}, {10, 0, -1, -6}, {0, 10, -2, -7}});
  project.Prism(1, {{0, 0, -2, -3}, {5, 0, -2.5, -2.5}, {0, 10, -3, -4}});
  project.Prism(0, {{0, 0, -5, -8}, {2, 3, -6, -9}, {0, 10, -7, -10}});
  // A sub-layer prism that reaches neither A nor B, with one corner in the middle of AB: no panel.
  project.Prism(1, {{5, 0, -4, -4.5}, {5, 5, -4, -5}, {2, 8, -4, -5}});
  tagGeoTriZK* t0 = new tagGeoTriZK(0, 1, 2);
  t0->vecPrism = {{0, 0}, {1, 0}, {1, 5}, {7, 0}, {0, 1}, {1, 1}};  // (1, 5) and (7, 0) name no prism
  tagGeoTriZK* t1 = new tagGeoTriZK(0, 1, 2);
  t1->vecPrism = {{0, 0}, {0, 0}};  // never read: an edge takes its first triangle only
  project.m_vecTriZK = {t0, t1};
  auto edge = [](int a, int b, std::vector<int> tris) {
    tagGeoEdgeZK* e = new tagGeoEdgeZK(a, b);
    e->vecTri.assign(tris.begin(), tris.end());
    return e;
  };
  project.m_vecEdgeZK = {edge(0, 1, {0, 1}), edge(1, 2, {}), edge(0, 2, {0}), edge(0, 7, {0}), edge(0, 1, {9})};
  shell.port.m_pDataBase = project.NewModel();  // some other model was shown
  CStratomillData* other = static_cast<CStratomillData*>(shell.port.m_pDataBase);

  project.FormPouMianModel();
  delete other;
  ASSERT_NE(project.MadePouMianModel(), nullptr);
  EXPECT_EQ(shell.port.m_pDataBase, project.MadePouMianModel());
  EXPECT_EQ(Count(*project.MadePouMianModel(), kTypeZuanKong3D), 3);
  const std::vector<CGjDiCeng3D*> panels = Bodies(*project.MadePouMianModel(), kTypeDiCeng3D);
  std::map<int, std::vector<CGjDiCeng3D*>> byEdge;
  for (CGjDiCeng3D* p : panels) byEdge[p->m_nTag].push_back(p);
  // Edge 0: the main prism and the lens; edge 1 has no triangle; edge 2 (A-C): the main prism, the lens and
  // the prism along AC; edges 3 and 4 name a borehole and a triangle that do not exist. The prism that
  // touches AB only between its ends gives a panel on neither edge.
  ASSERT_EQ(byEdge.size(), 2u);
  ASSERT_EQ(byEdge[0].size(), 2u);
  EXPECT_EQ(byEdge[2].size(), 3u);

  const CGjDiCeng3D& main = *byEdge[0][0];
  const CGjDiCeng3D& lens = *byEdge[0][1];
  EXPECT_EQ(main.m_nDiCengIndex, 0);
  EXPECT_EQ(main.m_pDiCeng, project.m_vecDiCeng[0]);
  EXPECT_EQ(main.m_bTwoSide, 1);
  EXPECT_EQ(main.m_byteStatus, kStatusTranslucent);
  EXPECT_DOUBLE_EQ(main.m_dAlpha, 0.6);
  EXPECT_EQ(main.m_fColor[0], 0.25f);
  const double top = static_cast<float>(-0.1);
  EXPECT_EQ(Corners(main), (std::vector<std::vector<double>>{
                               {0, 0, top}, {0, 0, -5}, {10, 0, -1}, {0, 0, -5}, {10, 0, -6}, {10, 0, -1}}));
  EXPECT_EQ(lens.m_nDiCengIndex, 1);
  EXPECT_EQ(lens.m_bTwoSide, 1);
  EXPECT_EQ(lens.m_byteStatus, kStatusNormal);
  EXPECT_EQ(lens.m_fColor[2], 0.75f);
  // From A to the corner on the edge, where the lens closes (its top and bottom one point).
  ASSERT_EQ(lens.m_vecTri.size(), 2u);
  EXPECT_EQ(Corners(lens)[0], (std::vector<double>{0, 0, -2}));
  EXPECT_EQ(Corners(lens)[2], (std::vector<double>{5, 0, -2.5}));
  project.m_pFrame = nullptr;
}

/// The resident memory of the process, in bytes.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Records that name far more prism pairs than give panels (a thousand edges naming one triangle that lists
// a prism reaching none of them ten thousand times): the model holds the panels made, and the room made
// for them follows what is made, not edges times pairs.
TEST_F(ModelForming, SectionPanelsAreCountedAsMadeNotAsNamed) {
  SectionProject project;
  project.m_pFrame = &shell.frame;
  project.Prism(0, {{0, 0, -1, -5}, {10, 0, -1, -6}, {0, 10, -2, -7}});
  project.Prism(0, {{100, 100, -1, -5}, {110, 100, -1, -6}, {100, 110, -2, -7}});  // reaches no borehole
  constexpr int kEdges = 1000;
  constexpr int kFarPairs = 10000;
  tagGeoTriZK* t0 = new tagGeoTriZK(0, 1, 2);
  t0->vecPrism.assign(kFarPairs, {0, 1});
  t0->vecPrism.emplace_back(0, 0);
  project.m_vecTriZK = {t0};
  for (int i = 0; i < kEdges; ++i) {
    tagGeoEdgeZK* e = new tagGeoEdgeZK(0, 1);
    e->vecTri.push_back(0);
    project.m_vecEdgeZK.push_back(e);
  }
  const size_t before = ResidentBytes();
  project.FormPouMianModel();
  const size_t grown = ResidentBytes() - std::min(before, ResidentBytes());
  ASSERT_NE(project.MadePouMianModel(), nullptr);
  EXPECT_EQ(Count(*project.MadePouMianModel(), kTypeDiCeng3D), kEdges);
  EXPECT_EQ(Count(*project.MadePouMianModel(), kTypeTriangle), 2 * kEdges);
  // Room for ten million panels would be hundreds of megabytes; a thousand take well under one.
  EXPECT_LT(grown, size_t(64) << 20);
  EXPECT_TRUE(ui.Boxes().empty());
  project.m_pFrame = nullptr;
}

// A model whose triangles would need more ids than a kind has (three edges of a triangle listing one prism
// 2.8 million times: 8.4 million panels of two triangles) is refused before it is begun, with one message;
// the model there was and everything else stay.
TEST_F(ModelForming, SectionModelWhoseIdsWouldRunOutIsRefusedOnce) {
  SectionProject project;
  project.m_pFrame = &shell.frame;
  project.Prism(0, {{0, 0, -1, -5}, {10, 0, -1, -6}, {0, 10, -2, -7}});
  tagGeoTriZK* t0 = new tagGeoTriZK(0, 1, 2);
  t0->vecPrism = {{0, 0}};
  project.m_vecTriZK = {t0};
  for (const auto& side : {std::make_pair(0, 1), std::make_pair(1, 2), std::make_pair(2, 0)}) {
    tagGeoEdgeZK* e = new tagGeoEdgeZK(side.first, side.second);
    e->vecTri.push_back(0);
    project.m_vecEdgeZK.push_back(e);
  }
  project.FormPouMianModel();
  CStratomillData* made = project.MadePouMianModel();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(Count(*made, kTypeDiCeng3D), 3);

  const size_t perEdge = CObject3DUndoContain::kMaxSequence / 6 + 1;
  t0->vecPrism.assign(perEdge, {0, 0});
  ui.ClearRecords();
  project.FormPouMianModel();
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_GE(ui.Boxes()[0].text.Find("超过了设计极限"), 0) << ui.Boxes()[0].text.Str();
  EXPECT_TRUE(ui.Errors().empty());
  EXPECT_EQ(project.MadePouMianModel(), made);
  EXPECT_EQ(shell.port.m_pDataBase, made);
  EXPECT_EQ(Count(*made, kTypeDiCeng3D), 3);
  EXPECT_EQ(t0->vecPrism.size(), perEdge);
  EXPECT_EQ(project.m_vecEdgeZK.size(), 3u);
  project.m_pFrame = nullptr;
}

TEST_F(ModelForming, SectionPanelsOfTheLinkedExample) {
  CAppGeoInfo project;
  LinkExample(project);
  project.FormPouMianModel();
  ASSERT_NE(project.MadePouMianModel(), nullptr);
  EXPECT_EQ(shell.port.m_pDataBase, project.MadePouMianModel());
  EXPECT_EQ(Count(*project.MadePouMianModel(), kTypeZuanKong3D), static_cast<int>(project.m_vecZuanKong.size()));
  const std::vector<CGjDiCeng3D*> panels = Bodies(*project.MadePouMianModel(), kTypeDiCeng3D);
  ASSERT_FALSE(panels.empty());
  int main = 0, sub = 0;
  for (const CGjDiCeng3D* p : panels) {
    ASSERT_GE(p->m_nTag, 0);
    ASSERT_LT(p->m_nTag, static_cast<int>(project.m_vecEdgeZK.size()));
    ASSERT_NE(p->m_pDiCeng, nullptr);
    EXPECT_EQ(p->m_vecTri.size(), 2u);
    EXPECT_EQ(p->m_bTwoSide, 1);
    const bool isMain = p->m_pDiCeng->IsMainLyer();
    (isMain ? main : sub)++;
    EXPECT_EQ(p->m_byteStatus, isMain ? kStatusTranslucent : kStatusNormal);
    // Every corner stands in the vertical plane of its edge.
    const tagGeoEdgeZK* e = project.m_vecEdgeZK[static_cast<size_t>(p->m_nTag)];
    const CKvGeoZuanKong* a = project.m_vecZuanKong[static_cast<size_t>(e->nZK[0])];
    const CKvGeoZuanKong* b = project.m_vecZuanKong[static_cast<size_t>(e->nZK[1])];
    for (const std::vector<double>& c : Corners(*p)) {
      const double cross = (b->m_dX - a->m_dX) * (c[1] - a->m_dY) - (b->m_dY - a->m_dY) * (c[0] - a->m_dX);
      EXPECT_NEAR(cross / std::hypot(b->m_dX - a->m_dX, b->m_dY - a->m_dY), 0.0, 1e-3);
    }
  }
  EXPECT_GT(main, 0);
  EXPECT_GT(sub, 0);  // the example's lenses
  project.m_pFrame = nullptr;
}

// The panels' corners are point components shared through the model's point search: each corner is the
// lowest-id point within the duplicate tolerance of the prism corner it stands for, and no two points lie
// within the tolerance of each other. Judged by brute force over every point, on grids of boreholes whose
// strata meet, pinch out, cross zero from both signs and lie a fraction of the tolerance apart.
TEST_F(ModelForming, SectionPanelCornersAreTheLowestPointWithinTheTolerance) {
  constexpr double kTol = CStratomillData::kDuplicateTolerance;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    unsigned state = seed * 2654435761u;
    auto next = [&state](int n) {
      state = state * 1664525u + 1013904223u;
      return static_cast<int>((state >> 8) % static_cast<unsigned>(n));
    };
    SectionProject project;
    project.m_pFrame = &shell.frame;
    const int nx = 2 + next(3), ny = 2 + next(3), strata = 2;
    for (CKvGeoZuanKong* zk : project.m_vecZuanKong) delete zk;
    project.m_vecZuanKong.clear();
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        project.m_vecZuanKong.push_back(geotest::Borehole("ZK", 10.0 * i, 10.0 * j, 0, {}));
    // Heights of the strata's boundaries at each borehole, small so that single precision keeps offsets of
    // a fraction of the tolerance: equal neighbours (pinch-outs), 0 and -0, and near twins.
    const double kLevels[] = {0.0, -0.0, 2e-4, 2e-4 + 0.4 * kTol, 2e-4 - 0.7 * kTol, -3e-4, -3e-4 + 1.5 * kTol};
    auto level = [&](int boundary) { return kLevels[next(7)] - 1e-3 * boundary; };
    // One prism per stratum over each triangle; a prism's corner heights are drawn anew, so neighbouring
    // prisms meet exactly, nearly or not at all.
    auto addTriangle = [&](int a, int b, int c) {
      tagGeoTriZK* tri = new tagGeoTriZK(a, b, c);
      for (int s = 0; s < strata; ++s) {
        std::vector<std::vector<double>> corners;
        for (int k : {a, b, c}) {
          const CKvGeoZuanKong* zk = project.m_vecZuanKong[static_cast<size_t>(k)];
          const double top = level(s), bottom = next(3) == 0 ? top : level(s + 1);
          corners.push_back({zk->m_dX, zk->m_dY, top, bottom});
        }
        project.Prism(s, corners);
        tri->vecPrism.emplace_back(s, static_cast<int>(project.m_vecDiCeng[static_cast<size_t>(s)]->m_vecPrism.size()) - 1);
      }
      project.m_vecTriZK.push_back(tri);
    };
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i) {
        const int a = j * nx + i;
        addTriangle(a, a + 1, a + nx + 1);
        addTriangle(a, a + nx + 1, a + nx);
      }
    // Every side of every triangle an edge, its first triangle the one that made it.
    std::map<std::pair<int, int>, int> seen;
    for (int t = 0; t < static_cast<int>(project.m_vecTriZK.size()); ++t) {
      const tagGeoTriZK* tri = project.m_vecTriZK[static_cast<size_t>(t)];
      for (int k = 0; k < 3; ++k) {
        const int u = tri->nZK[k], v = tri->nZK[(k + 1) % 3];
        if (seen.emplace(std::make_pair(std::min(u, v), std::max(u, v)), t).second) {
          tagGeoEdgeZK* e = new tagGeoEdgeZK(u, v);
          e->vecTri = {t};
          project.m_vecEdgeZK.push_back(e);
        }
      }
    }

    project.FormPouMianModel();
    ASSERT_NE(project.MadePouMianModel(), nullptr);
    const std::vector<CGouJian3D*> points = Components(*project.MadePouMianModel(), scenecore::kTypePoint);
    auto within = [&](const CGjPoint3D* p, double x, double y, double z) {
      return std::fabs(p->GetX() - x) < kTol && std::fabs(p->GetY() - y) < kTol && std::fabs(p->GetZ() - z) < kTol;
    };
    for (size_t i = 0; i < points.size(); ++i)
      for (size_t j = i + 1; j < points.size(); ++j) {
        const CGjPoint3D* p = static_cast<CGjPoint3D*>(points[i]);
        ASSERT_FALSE(within(p, static_cast<CGjPoint3D*>(points[j])->GetX(), static_cast<CGjPoint3D*>(points[j])->GetY(),
                            static_cast<CGjPoint3D*>(points[j])->GetZ()))
            << "points " << i << " and " << j << " lie within the tolerance";
      }
    auto lowestWithin = [&](double x, double y, double z) {
      const CGjPoint3D* best = nullptr;
      for (const CGouJian3D* gj : points) {
        const CGjPoint3D* p = static_cast<const CGjPoint3D*>(gj);
        if (within(p, x, y, z) && (best == nullptr || p->get_m_dwGouJianID() < best->get_m_dwGouJianID())) best = p;
      }
      return best;
    };

    std::map<int, std::vector<CGjDiCeng3D*>> byEdge;
    for (CGjDiCeng3D* p : Bodies(*project.MadePouMianModel(), kTypeDiCeng3D)) byEdge[p->m_nTag].push_back(p);
    size_t used = 0;
    std::vector<const CGjPoint3D*> corners;
    for (int e = 0; e < static_cast<int>(project.m_vecEdgeZK.size()); ++e) {
      const tagGeoEdgeZK* edge = project.m_vecEdgeZK[static_cast<size_t>(e)];
      const tagGeoTriZK* tri = project.m_vecTriZK[static_cast<size_t>(edge->vecTri.front())];
      ASSERT_EQ(byEdge[e].size(), tri->vecPrism.size()) << "edge " << e;
      for (size_t n = 0; n < tri->vecPrism.size(); ++n) {
        const CKvGeoPrism* prism =
            project.m_vecDiCeng[static_cast<size_t>(tri->vecPrism[n].first)]->m_vecPrism[static_cast<size_t>(tri->vecPrism[n].second)];
        // The prism's corners at the edge's two boreholes, heights in single precision.
        std::vector<double> at[2];
        for (int end = 0; end < 2; ++end)
          for (int k = 0; k < 3; ++k)
            if (tri->nZK[k] == edge->nZK[end])
              at[end] = {prism->m_dCorner[k][0], prism->m_dCorner[k][1], platform::RoundToSingle(prism->m_dCorner[k][2]),
                         platform::RoundToSingle(prism->m_dCorner[k][3])};
        // (a top, a bottom, b top), (a bottom, b bottom, b top)
        const std::vector<std::pair<int, int>> order = {{0, 2}, {0, 3}, {1, 2}, {0, 3}, {1, 3}, {1, 2}};
        const CGjDiCeng3D& panel = *byEdge[e][n];
        ASSERT_EQ(panel.m_vecTri.size(), 2u);
        for (int c = 0; c < 6; ++c) {
          const std::vector<double>& end = at[order[static_cast<size_t>(c)].first];
          const double z = end[static_cast<size_t>(order[static_cast<size_t>(c)].second)];
          const CGjPoint3D* got = panel.m_vecTri[static_cast<size_t>(c / 3)]->m_pPt[c % 3];
          ASSERT_EQ(got, lowestWithin(end[0], end[1], z)) << "edge " << e << " panel " << n << " corner " << c;
          corners.push_back(got);
          ++used;
        }
      }
    }
    // No point is left over that no corner uses.
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    EXPECT_EQ(corners.size(), points.size());
    EXPECT_GT(used, 0u);
    project.m_pFrame = nullptr;
  }
}

TEST_F(ModelForming, WaterTableSpacing) {
  struct Case {
    double area;
    int density;
    double spacing, limit;
  };
  const Case cases[] = {
      {10000.0, 100, 14.0, 392.0},      // 100 x 100: floor(sqrt(200))
      {1e6, 100, 141.0, 10000.0},       // 2 L^2 = 39762 is held to the largest area
      {0.01, 100, 0.5, 0.5},            // floor gives 0: raised to 0.5
      {10000.0, 0, 0.0, 0.0},           // no usable density
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.area) + " at density " + std::to_string(c.density));
    const double spacing = CAppGeoInfo::ShuiWeiSpacing(c.area, c.density);
    EXPECT_EQ(spacing, c.spacing);
    EXPECT_EQ(CAppGeoInfo::ShuiWeiAreaLimit(spacing), c.limit);
  }
}

/// A square of side `side` with its lower left corner at the origin.
CGeoPolygon Square(double side) {
  CGeoPolygon p;
  p.AddVertex(CGeoVertex(0.0, 0.0, 0.0));
  p.AddVertex(CGeoVertex(side, 0.0, 0.0));
  p.AddVertex(CGeoVertex(side, side, 0.0));
  p.AddVertex(CGeoVertex(0.0, side, 0.0));
  return p;
}

TEST_F(ModelForming, WaterTableSurface) {
  // Water levels on the plane z = 10 + 0.01 x - 0.02 y, which the spline reproduces.
  auto level = [](double x, double y) { return 10.0 + 0.01 * x - 0.02 * y; };
  CAppGeoInfo project;
  for (const auto& xy : std::vector<std::pair<double, double>>{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 40}}) {
    CKvGeoZuanKong* zk = geotest::Borehole("ZK", xy.first, xy.second, 20, {});
    zk->m_dWaterLevel = level(xy.first, xy.second);
    project.m_vecZuanKong.push_back(zk);
  }
  CKvGeoZuanKong* dry = geotest::Borehole("dry", 30, 30, 20, {});
  dry->m_dWaterLevel = CKvGeoZuanKong::kNoWaterLevel;  // takes no part
  project.m_vecZuanKong.push_back(dry);

  {
    CStratomillData model;
    CGeoPolygon square = Square(100.0);
    ASSERT_EQ(project.FormShuiWeiModel(square, &model), 1);
    EXPECT_EQ(project.m_dShuiWeiStep, 14.0);
    const std::vector<CGjDiCeng3D*> water = Bodies(model, kTypeShuiWei);
    ASSERT_EQ(water.size(), 1u);
    std::map<std::pair<const void*, const void*>, int> edges;
    for (const CGjTri3D* t : water[0]->m_vecTri) {
      const CGjPoint3D* p[3] = {t->m_pPt[0], t->m_pPt[1], t->m_pPt[2]};
      const double area = 0.5 * std::fabs((p[1]->GetX() - p[0]->GetX()) * (p[2]->GetY() - p[0]->GetY()) -
                                          (p[2]->GetX() - p[0]->GetX()) * (p[1]->GetY() - p[0]->GetY()));
      EXPECT_LE(area, 392.0 + 1e-9);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k]->GetZ(), level(p[k]->GetX(), p[k]->GetY()), 1e-6);
        const CGjPoint3D* q = p[(k + 1) % 3];
        ++edges[p[k] < q ? std::make_pair<const void*, const void*>(p[k], q)
                         : std::make_pair<const void*, const void*>(q, p[k])];
      }
    }
    // The outline is divided into parts of at most 14.
    int outline = 0;
    for (const auto& e : edges) {
      if (e.second != 1) continue;
      ++outline;
      const CGjPoint3D* a = static_cast<const CGjPoint3D*>(e.first.first);
      const CGjPoint3D* b = static_cast<const CGjPoint3D*>(e.first.second);
      EXPECT_LE(std::hypot(a->GetX() - b->GetX(), a->GetY() - b->GetY()), 14.0 + 1e-9);
    }
    EXPECT_GE(outline, 4 * 8);
  }
  {
    // A spacing that rounds to 0 meshes at 0.5, without a report from the mesher.
    CStratomillData model;
    CGeoPolygon tiny = Square(0.1);
    EXPECT_EQ(project.FormShuiWeiModel(tiny, &model), 1);
    EXPECT_EQ(project.m_dShuiWeiStep, 0.5);
    EXPECT_EQ(Count(model, kTypeShuiWei), 1);
    EXPECT_TRUE(ui.Errors().empty());
  }
  {
    // Too small an area: nothing, the spacing stays.
    CStratomillData model;
    CGeoPolygon dot = Square(0.03);
    EXPECT_EQ(project.FormShuiWeiModel(dot, &model), 0);
    EXPECT_EQ(project.m_dShuiWeiStep, 0.5);
    EXPECT_EQ(Count(model, kTypeShuiWei), 0);
  }
}

TEST_F(ModelForming, NoWaterTableWithoutAUsableInterpolation) {
  struct Case {
    const char* what;
    std::vector<double> levels;  // of boreholes at (0, 0), (100, 100), (50, 50): all on one line
    int method;
    int made;
  };
  const Case cases[] = {
      {"no water level", {-10000, -10000, -10000}, 0, 0},
      {"spline over boreholes on one line", {5, 6, 7}, 0, 0},
      {"radial basis over one borehole", {5, -10000, -10000}, 1, 1},
      {"inverse distance over one borehole", {5, -10000, -10000}, 2, 1},
      {"an unknown method", {5, 6, 7}, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAppGeoInfo project;
    project.m_nChaZhiMethod = c.method;
    const double xy[3] = {0, 100, 50};
    for (int i = 0; i < 3; ++i) {
      CKvGeoZuanKong* zk = geotest::Borehole("ZK", xy[i], xy[i], 20, {});
      zk->m_dWaterLevel = c.levels[static_cast<size_t>(i)];
      project.m_vecZuanKong.push_back(zk);
    }
    CStratomillData model;
    CGeoPolygon square = Square(100.0);
    EXPECT_EQ(project.FormShuiWeiModel(square, &model), c.made);
    const std::vector<CGjDiCeng3D*> water = Bodies(model, kTypeShuiWei);
    ASSERT_EQ(static_cast<int>(water.size()), c.made);
    for (const CGjDiCeng3D* w : water)
      for (const CGjTri3D* t : w->m_vecTri)
        for (const CGjPoint3D* p : t->m_pPt) EXPECT_LT(std::fabs(p->GetZ()), 1000.0);
  }
}

TEST_F(ModelForming, Foundations) {
  CAppGeoInfo project;
  project.m_pFrame = &shell.frame;
  CKv3DJiChu* stepped = new CKv3DJiChu;  // one step 1.5 x 1.5 x 0.5
  stepped->m_dX = 10.0;
  stepped->m_dY = 20.0;
  CKv3DJiChu* bare = new CKv3DJiChu;
  bare->m_aryA.RemoveAll();
  bare->m_aryB.RemoveAll();
  bare->m_aryH.RemoveAll();
  project.m_vecJiChu = {stepped, bare};

  project.FormJiChuModel();
  ASSERT_NE(project.m_pJiChuData, nullptr);
  EXPECT_EQ(project.m_pJiChuData->m_pFrame, &shell.frame);
  const std::vector<CGjDiCeng3D*> bodies = Bodies(*project.m_pJiChuData, kTypeJiChu3D);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0]->m_vecTri.size(), 12u);
  EXPECT_EQ(roadtest::ClosedOutwardFault(*bodies[0]), "");
  EXPECT_FALSE(bodies[0]->m_vecOutLine.empty());
  EXPECT_TRUE(bodies[1]->m_vecTri.empty());
  EXPECT_TRUE(bodies[1]->m_vecOutLine.empty());
  const OldType::CKvBox3D& box = project.m_pJiChuData->m_Extent;
  EXPECT_NEAR(box.xmin, 9.25, 1e-5);
  EXPECT_NEAR(box.ymax, 20.75, 1e-5);
  EXPECT_NEAR(box.zmax, 0.5, 1e-5);

  // Rebuilt while shown: the new model is shown.
  shell.port.m_pDataBase = project.m_pJiChuData;
  project.FormJiChuModel();
  EXPECT_EQ(shell.port.m_pDataBase, project.m_pJiChuData);
  EXPECT_EQ(Count(*project.m_pJiChuData, kTypeJiChu3D), 2);
  project.m_pFrame = nullptr;
}

}  // namespace
