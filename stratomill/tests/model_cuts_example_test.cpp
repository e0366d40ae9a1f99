// Cuts of the geological model of the linked example survey project: a vertical plane through the middle
// of the site and a circular shaft; every result solid closed and facing outwards, and every stratum's
// pieces adding up to its volume in the built model.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/core/ui_provider.h"
#include "stratomill/tests/project_fixtures.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

/// Volume per stratum index over the model's stratum solids.
std::map<int, double> Volumes(CStratomillData& model) {
  std::map<int, double> out;
  for (CGjDiCeng3D* s : roadtest::Solids(model)) out[s->m_nDiCengIndex] += s->GetVolumn();
  return out;
}

class ModelCutsExample : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override {
    shell.port.m_pDataBase = nullptr;
    platform::SetUiProvider(nullptr);
  }

  /// Checks that the two results are closed and that per stratum they add up to the cut model.
  void CheckPieces(CAppGeoInfo& project, tagGeoModelNode* node) {
    ASSERT_NE(node->m_itNode->firstChild, nullptr);
    ASSERT_NE(node->m_itNode->firstChild->next, nullptr);
    CStratomillData& first = *node->m_itNode->firstChild->data->m_pData;
    CStratomillData& second = *node->m_itNode->firstChild->next->data->m_pData;
    EXPECT_EQ(project.m_pCurModelNode, node->m_itNode->firstChild->next->data);
    EXPECT_EQ(project.m_nFailedCutBooleans, 0);
    for (CStratomillData* m : {&first, &second})
      for (const CGjDiCeng3D* s : roadtest::Solids(*m))
        EXPECT_EQ(roadtest::ClosedOutwardFault(*s), "") << "stratum " << s->m_nDiCengIndex;
    const std::map<int, double> whole = Volumes(*node->m_pData);
    std::map<int, double> a = Volumes(first), b = Volumes(second);
    double total = 0.0;
    for (const auto& [index, volume] : whole) total += volume;
    for (const auto& [index, volume] : whole)
      EXPECT_NEAR(a[index] + b[index], volume, 1e-5 * total) << "stratum " << index;
  }

  platform::CScriptedUi ui;
  projecttest::FrameWithPort shell;
};

TEST_F(ModelCutsExample, VerticalPlaneAndCircularShaft) {
  CAppGeoInfo project;
  ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);
  project.ExtendZks(nullptr);
  ASSERT_EQ(project.FormPrismLianCeng(nullptr, 1), 1);
  project.m_pFrame = &shell.frame;
  tagGeoModelNode* node = project.FormGeoModel();
  ASSERT_NE(node, nullptr);
  CStratomillData& model = *node->m_pData;
  ASSERT_FALSE(roadtest::Solids(model).empty());

  model.IniPlane_ShuQie();
  ASSERT_EQ(project.CutModel_ShuQie(node), 1);
  CheckPieces(project, node);
  // Both sides of a plane through the middle hold strata.
  EXPECT_FALSE(roadtest::Solids(*node->m_itNode->firstChild->data->m_pData).empty());
  EXPECT_FALSE(roadtest::Solids(*node->m_itNode->firstChild->next->data->m_pData).empty());

  // A circular shaft of radius 5 from 10 below the model's base through its top.
  model.CalExtent();
  model.IniRoundHole_Qie_SX(5.0, model.m_Extent.zmin - 10.0);
  ASSERT_NE(model.m_pHoleAny, nullptr);
  ASSERT_EQ(project.CutModel_Hole(node), 1);
  // The shaft's results are the third and fourth children.
  tagGeoModelNode* removed = node->m_itNode->firstChild->next->next->data;
  tagGeoModelNode* rest = node->m_itNode->lastChild->data;
  EXPECT_EQ(project.m_pCurModelNode, rest);
  EXPECT_EQ(project.m_nFailedCutBooleans, 0);
  const std::map<int, double> whole = Volumes(model), in = Volumes(*removed->m_pData), out = Volumes(*rest->m_pData);
  double total = 0.0, taken = 0.0;
  for (const auto& [index, volume] : whole) total += volume;
  for (const auto& [index, volume] : whole) {
    const double i = in.count(index) ? in.at(index) : 0.0;
    const double o = out.count(index) ? out.at(index) : 0.0;
    EXPECT_NEAR(i + o, volume, 1e-5 * total) << "stratum " << index;
    taken += i;
  }
  EXPECT_GT(taken, 0.0);
  for (tagGeoModelNode* n : {removed, rest})
    for (const CGjDiCeng3D* s : roadtest::Solids(*n->m_pData))
      EXPECT_EQ(roadtest::ClosedOutwardFault(*s), "") << "stratum " << s->m_nDiCengIndex;
}

// A shaft of radius 0.5 m: its sides are tens of metres high and a few decimetres wide, and where they cut a lens
// out of its main stratum both results once held a doubled wall round the lens. Every result solid is closed and
// outward, and the strata's pieces add up to the model.
TEST_F(ModelCutsExample, NarrowShaft) {
  CAppGeoInfo project;
  ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);
  project.ExtendZks(nullptr);
  ASSERT_EQ(project.FormPrismLianCeng(nullptr, 1), 1);
  project.m_pFrame = &shell.frame;
  tagGeoModelNode* node = project.FormGeoModel();
  ASSERT_NE(node, nullptr);
  CStratomillData& model = *node->m_pData;
  model.CalExtent();
  model.IniRoundHole_Qie_SX(0.5, model.m_Extent.zmin - 10.0);
  ASSERT_NE(model.m_pHoleAny, nullptr);
  ASSERT_EQ(project.CutModel_Hole(node), 1);
  CheckPieces(project, node);
  EXPECT_FALSE(roadtest::Solids(*node->m_itNode->firstChild->data->m_pData).empty());
}

}  // namespace
