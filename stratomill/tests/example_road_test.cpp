// The example survey project end to end on the project object: import, completion, linking and building;
// a terrain of the borehole collars overlaid on the model, a fault file and stratum textures of a folder the
// test writes; then the built model cut by a vertical plane and by a circular shaft. Every result solid is
// closed and faces outwards, and every cut keeps each stratum's volume.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/core/bmp_file.h"
#include "platform/core/rgb_image.h"
#include "platform/core/ui_provider.h"
#include "stratomill/tests/project_fixtures.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

namespace fs = std::filesystem;

/// Volume per stratum index over the model's stratum solids.
std::map<int, double> Volumes(CStratomillData& model) {
  std::map<int, double> out;
  for (CGjDiCeng3D* s : roadtest::Solids(model)) out[s->m_nDiCengIndex] += s->GetVolumn();
  return out;
}

int Count(CStratomillData& model, BYTE type) {
  model.FormGjAry(type);
  return model.m_aryGouJian[type].GetSize();
}

/// Closed (every edge used once in each direction) and outward, for every stratum solid of the model.
void ExpectClosed(CStratomillData& model, const char* what) {
  for (const CGjDiCeng3D* s : roadtest::Solids(model))
    EXPECT_EQ(roadtest::ClosedOutwardFault(*s), "") << what << ", stratum " << s->m_nDiCengIndex;
}

/// Per stratum, the two parts add up to the whole; \return the volume of the first part
double ExpectVolumesKept(CStratomillData& whole, CStratomillData& a, CStratomillData& b, const char* what) {
  const std::map<int, double> all = Volumes(whole), first = Volumes(a), second = Volumes(b);
  double total = 0.0, taken = 0.0;
  for (const auto& [index, volume] : all) total += volume;
  for (const auto& [index, volume] : all) {
    const double i = first.count(index) ? first.at(index) : 0.0;
    const double o = second.count(index) ? second.at(index) : 0.0;
    EXPECT_NEAR(i + o, volume, 1e-5 * total) << what << ", stratum " << index;
    taken += i;
  }
  for (const auto& [index, volume] : first) EXPECT_TRUE(all.count(index)) << what << ", stray stratum " << index;
  for (const auto& [index, volume] : second) EXPECT_TRUE(all.count(index)) << what << ", stray stratum " << index;
  return taken;
}

class ExampleRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    folder = fs::temp_directory_path() / ("stratomill-example-road-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "texture");
  }
  void TearDown() override {
    shell.port.m_pDataBase = nullptr;
    platform::SetUiProvider(nullptr);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  /// Writes `text` to the file `name` in the test's folder and hands its open stream to `read`.
  template <class Read>
  int ReadFile(const std::string& name, const std::string& text, Read read) {
    const std::string path = (folder / name).string();
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return -1;
    std::fputs(text.c_str(), out);
    std::fclose(out);
    FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return -1;
    const int result = read(in);
    std::fclose(in);
    return result;
  }

  platform::CScriptedUi ui;
  projecttest::FrameWithPort shell;
  fs::path folder;
};

TEST_F(ExampleRoad, TerrainFaultsTexturesAndCutsOfTheBuiltModel) {
  CAppGeoInfo project;
  ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);
  project.ExtendZks(nullptr);
  ASSERT_EQ(project.FormPrismLianCeng(nullptr, 1), 1);
  project.m_pFrame = &shell.frame;
  ASSERT_FALSE(project.m_vecDiCeng.empty());
  ASSERT_GE(project.m_vecZuanKong.size(), 3u);

  // The model without overlay: its stratum solids come first in the overlaid model, the caps after them.
  tagGeoModelNode* plain = project.FormGeoModel();
  ASSERT_NE(plain, nullptr);
  const int stratumSolids = static_cast<int>(roadtest::Solids(*plain->m_pData).size());
  ASSERT_GT(stratumSolids, 0);

  // Stratum textures of image mode from the program folder: one bitmap per stratum.
  // Strata of one name share the file; each name's image has a width of its own.
  project.m_strAppPath = (folder.string() + "/").c_str();
  std::map<std::string, int> widths;
  for (const CKvGeoDiCeng* s : project.m_vecDiCeng) {
    const std::string name = s->m_strName.Str();
    if (widths.count(name)) continue;
    const int width = 4 + static_cast<int>(widths.size());
    widths[name] = width;
    const CString file = project.m_strAppPath + "texture/" + s->m_strName + "-2.bmp";
    ASSERT_TRUE(platform::WriteBmpFile(file, platform::RgbImage(width, 3, RGB(200, 10 * width, 40))));
  }
  project.m_nTextureMode = 2;
  project.LoadDiCengTexture(nullptr);
  for (const CKvGeoDiCeng* s : project.m_vecDiCeng) {
    SCOPED_TRACE(s->m_strName.Str());
    ASSERT_NE(s->m_pTextureImage, nullptr);
    EXPECT_EQ(s->m_bTextureLoaded, 1);
    EXPECT_EQ(s->m_bTexture, 1);
    EXPECT_EQ(s->m_nTextureWidth, widths[s->m_strName.Str()]);
    EXPECT_EQ(s->m_nTextureHeight, 3);
  }

  // The terrain through the borehole collars, in survey coordinates, lies on the model's ground top: its
  // caps enclose no volume and none is added, without a failure.
  auto collarTerrain = [&](double fill) {
    std::string points = "x,y,z\n";
    char text[160];
    for (const CKvGeoZuanKong* zk : project.m_vecZuanKong) {
      std::snprintf(text, sizeof text, "%.6f,%.6f,%.6f\n", zk->m_dX + project.m_dX0, zk->m_dY + project.m_dY0,
                    zk->m_dLevel + project.m_dZ0 + fill);
      points += text;
    }
    ASSERT_EQ(ReadFile("collars.txt", points, [&](FILE* fp) { return project.LoadTerrainPnt(fp); }), 1);
    EXPECT_EQ(project.m_nTerrainSkipped, 1);  // the header line
    ASSERT_NE(project.m_pTerrainData, nullptr);
  };
  collarTerrain(0.0);
  ASSERT_FALSE(HasFatalFailure());
  project.m_bAddTerrain = 1;
  tagGeoModelNode* onGround = project.FormGeoModel();
  ASSERT_NE(onGround, nullptr);
  EXPECT_EQ(static_cast<int>(roadtest::Solids(*onGround->m_pData).size()), stratumSolids);
  for (const auto& box : ui.Boxes()) EXPECT_NE(box.text, "叠加地形面失败！");

  // The same terrain raised by kFill: the caps fill the space up to it.
  constexpr double kFill = 0.5;
  collarTerrain(kFill);
  ASSERT_FALSE(HasFatalFailure());
  char line[160];

  // One fault across the middle of the site, in survey coordinates.
  std::string faults = "1\nF1,2\n";
  for (int k = 0; k < 2; ++k) {
    std::snprintf(line, sizeof line, "P%d,%.6f,%.6f,25,-10\n0,0,60\n", k + 1, -20.0 + 40.0 * k + project.m_dX0,
                  project.m_dY0);
    faults += line;
  }
  ASSERT_EQ(ReadFile("faults.ggz", faults, [&](FILE* fp) { return project.LoadFault(fp); }), 1);
  ASSERT_EQ(project.m_vecFault.size(), 1u);
  ASSERT_EQ(project.m_vecFault[0]->m_vecJLD.size(), 2u);
  EXPECT_NEAR(project.m_vecFault[0]->m_vecJLD[1]->m_dX, 20.0, 1e-6);

  // The model built again, overlaid with the terrain and holding the fault.
  project.m_bAddTerrain = 1;
  project.m_nFailedBooleans = 0;
  tagGeoModelNode* node = project.FormGeoModel();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(project.m_nFailedBooleans, 0);
  CStratomillData& model = *node->m_pData;
  const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(model);
  ASSERT_GT(static_cast<int>(solids.size()), stratumSolids) << "no terrain caps";
  for (size_t i = static_cast<size_t>(stratumSolids); i < solids.size(); ++i) {
    EXPECT_GT(solids[i]->GetVolumn(), 0.0) << "cap " << i;
    ASSERT_NE(solids[i]->m_pDiCeng, nullptr);
    EXPECT_NE(solids[i]->m_pDiCeng->m_pTextureImage, nullptr) << "cap " << i;
  }
  ExpectClosed(model, "built model");
  EXPECT_EQ(Count(model, kTypeFault3D), 1);

  // A vertical plane through the middle of the site.
  model.IniPlane_ShuQie();
  ASSERT_EQ(project.CutModel_ShuQie(node), 1);
  EXPECT_EQ(project.m_nFailedCutBooleans, 0);
  ASSERT_NE(node->m_itNode->firstChild, nullptr);
  ASSERT_NE(node->m_itNode->firstChild->next, nullptr);
  CStratomillData& left = *node->m_itNode->firstChild->data->m_pData;
  CStratomillData& right = *node->m_itNode->firstChild->next->data->m_pData;
  EXPECT_EQ(project.m_pCurModelNode, node->m_itNode->firstChild->next->data);
  EXPECT_FALSE(roadtest::Solids(left).empty());
  EXPECT_FALSE(roadtest::Solids(right).empty());
  ExpectClosed(left, "plane, first side");
  ExpectClosed(right, "plane, second side");
  ExpectVolumesKept(model, left, right, "plane");
  EXPECT_GE(Count(left, kTypeFault3D) + Count(right, kTypeFault3D), 1);

  // A circular shaft of radius 5 from 10 below the model's base through its top.
  model.CalExtent();
  model.IniRoundHole_Qie_SX(5.0, model.m_Extent.zmin - 10.0);
  ASSERT_NE(model.m_pHoleAny, nullptr);
  ASSERT_EQ(project.CutModel_Hole(node), 1);
  EXPECT_EQ(project.m_nFailedCutBooleans, 0);
  tagGeoModelNode* removed = node->m_itNode->firstChild->next->next->data;
  tagGeoModelNode* rest = node->m_itNode->lastChild->data;
  EXPECT_EQ(project.m_pCurModelNode, rest);
  ExpectClosed(*removed->m_pData, "shaft, core");
  ExpectClosed(*rest->m_pData, "shaft, remainder");
  EXPECT_GT(ExpectVolumesKept(model, *removed->m_pData, *rest->m_pData, "shaft"), 0.0);

  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  project.m_pFrame = nullptr;
}

}  // namespace
