// Stratum textures and the terrain image of the project object: the texture file of each stratum in the
// program's texture folder by display mode (".jpg" before ".bmp"), unreadable images, names that would
// leave the folder, the auto-normal switch; the survey import's texture step on the example project; the
// terrain image dropping the terrain's GL texture in the main view's context. Image files are made by the
// tests. Runs under the toolkit (xvfb-run) for the view's GL context.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/bmp_file.h"
#include "platform/core/encoding.h"
#include "platform/core/jpeg_writer.h"
#include "platform/core/rgb_image.h"
#include "platform/ui/gl_context.h"
#include "scenecore/view/progress_wnd.h"
#include "stratomill/tests/frame_fixture.h"
#include "stratomill/tests/project_fixtures.h"
#include "utilkit/rgb_surface.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

namespace fs = std::filesystem;

/// A program folder of its own (with a "texture" folder), the strata of a project, and a scripted provider.
class StratumTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    folder = fs::temp_directory_path() / ("stratomill-textures-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "texture");
    appPath = (folder.string() + "/").c_str();
    project.m_strAppPath = platform::Utf8ToGbk(appPath.Str().c_str());
  }
  void TearDown() override {
    platform::SetUiProvider(nullptr);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  /// The GBK path of a file below the program folder.
  CString Gbk(const std::string& relativeGbk) const { return project.m_strAppPath + relativeGbk.c_str(); }
  void WriteBmp(const std::string& relativeGbk, int w, int h, COLORREF colour) {
    ASSERT_TRUE(platform::WriteBmpFile(Gbk(relativeGbk), platform::RgbImage(w, h, colour)));
  }
  void WriteJpg(const std::string& relativeGbk, int w, int h) {
    ASSERT_TRUE(platform::WriteJpegFile(Gbk(relativeGbk), platform::RgbImage(w, h, RGB(10, 200, 30))));
  }
  void WriteBytes(const std::string& relativeGbk, const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFileBytes(Gbk(relativeGbk), std::vector<uint8_t>(bytes.begin(), bytes.end())));
  }
  CKvGeoDiCeng* AddStratum(const char* name) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->m_strName = name;
    project.m_vecDiCeng.push_back(s);
    return s;
  }

  platform::CScriptedUi ui;
  fs::path folder;
  CString appPath;
  CAppGeoInfo project;
};

TEST_F(StratumTextures, EachModeTakesItsOwnFilesJpgBeforeBmp) {
  WriteJpg("texture/粘土-2.jpg", 4, 2);
  WriteBmp("texture/粘土-2.bmp", 3, 5, RGB(1, 2, 3));
  WriteBmp("texture/砂-2.bmp", 3, 5, RGB(255, 0, 0));
  WriteJpg("texture/卵石-1.jpg", 6, 6);
  WriteBytes("texture/坏图-2.jpg", "not a picture");
  WriteBmp("texture/俓土-2.bmp", 2, 2, RGB(0, 0, 255));  // its name ends in the byte of '\'
  CKvGeoDiCeng* clay = AddStratum("粘土");
  CKvGeoDiCeng* sand = AddStratum("砂");
  CKvGeoDiCeng* gravel = AddStratum("卵石");
  CKvGeoDiCeng* broken = AddStratum("坏图");
  CKvGeoDiCeng* trail = AddStratum("俓土");
  gravel->m_bTexture = 7;  // a stratum without a file keeps its switch

  project.m_nTextureMode = 2;
  project.m_bAutoNormal = 1;
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(20, nullptr);
  project.LoadDiCengTexture(progress);
  delete progress;

  EXPECT_EQ(clay->m_strTextureFile, Gbk("texture/粘土-2.jpg"));
  ASSERT_NE(clay->m_pTextureImage, nullptr);
  EXPECT_EQ(clay->m_nTextureWidth, 4);  // the .jpg, not the .bmp
  EXPECT_EQ(clay->m_nTextureHeight, 2);
  EXPECT_EQ(clay->m_bTexture, 1);
  EXPECT_EQ(clay->m_bTextureLoaded, 1);

  EXPECT_EQ(sand->m_strTextureFile, Gbk("texture/砂-2.jpg"));  // the name keeps .jpg while the .bmp loads
  ASSERT_NE(sand->m_pTextureImage, nullptr);
  EXPECT_EQ(sand->m_nTextureWidth, 3);
  EXPECT_EQ(sand->m_nTextureHeight, 5);
  const BYTE* pixel = sand->m_pTextureImage->GetPixels();
  ASSERT_NE(pixel, nullptr);
  EXPECT_EQ(pixel[0], 255);  // red first, ready for GL_RGB
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(sand->m_bTexture, 1);

  EXPECT_EQ(gravel->m_strTextureFile, Gbk("texture/卵石-2.jpg"));  // the mode-1 file is not this mode's
  EXPECT_EQ(gravel->m_pTextureImage, nullptr);
  EXPECT_EQ(gravel->m_bTexture, 7);

  ASSERT_NE(broken->m_pTextureImage, nullptr);  // an unreadable image: empty, the solid draws its colour
  EXPECT_EQ(broken->m_pTextureImage->GetPixels(), nullptr);
  EXPECT_EQ(broken->m_nTextureWidth, 0);
  EXPECT_EQ(broken->m_bTexture, 1);
  EXPECT_EQ(broken->m_bTextureLoaded, 0);

  ASSERT_NE(trail->m_pTextureImage, nullptr);
  EXPECT_EQ(trail->m_nTextureWidth, 2);

  for (const CKvGeoDiCeng* s : project.m_vecDiCeng) EXPECT_EQ(s->m_bTextureDraw, 1);
  const std::vector<CString>& texts = ui.ProgressTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), CString(CAppGeoInfo::kTextureProgressText)), texts.end());
  bool ranged = false;
  for (const platform::CScriptedUi::Event& e : ui.Events())
    if (e.kind == platform::CScriptedUi::kProgressBegin && e.upper == 6) ranged = true;
  EXPECT_TRUE(ranged) << "range strata + 1";
  EXPECT_EQ(ui.ProgressSteps().back(), 5);  // one step per stratum
  EXPECT_TRUE(ui.Boxes().empty());

  // Mode 1 of the same strata: the images of mode 2 go, the mode-1 file comes.
  project.m_nTextureMode = 1;
  project.m_bAutoNormal = 0;
  project.LoadDiCengTexture(nullptr);
  EXPECT_EQ(clay->m_pTextureImage, nullptr);
  EXPECT_EQ(clay->m_strTextureFile, Gbk("texture/粘土-1.jpg"));
  ASSERT_NE(gravel->m_pTextureImage, nullptr);
  EXPECT_EQ(gravel->m_nTextureWidth, 6);
  EXPECT_EQ(gravel->m_bTexture, 1);
  for (const CKvGeoDiCeng* s : project.m_vecDiCeng) EXPECT_EQ(s->m_bTextureDraw, 0);
}

TEST_F(StratumTextures, ModeZeroLooksForNothingAndCopiesTheAutoNormalSwitch) {
  WriteJpg("texture/粘土-0.jpg", 4, 2);
  WriteJpg("texture/粘土-2.jpg", 4, 2);
  CKvGeoDiCeng* clay = AddStratum("粘土");
  project.m_nTextureMode = 2;
  project.LoadDiCengTexture(nullptr);
  ASSERT_NE(clay->m_pTextureImage, nullptr);

  project.m_nTextureMode = 0;
  project.m_bAutoNormal = 1;
  ui.ClearRecords();
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(20, nullptr);
  project.LoadDiCengTexture(progress);
  delete progress;
  EXPECT_EQ(clay->m_pTextureImage, nullptr);
  EXPECT_TRUE(clay->m_strTextureFile.IsEmpty());
  EXPECT_EQ(clay->m_bTexture, 0);
  EXPECT_EQ(clay->m_bTextureLoaded, 0);
  EXPECT_EQ(clay->m_bTextureDraw, 1);
  for (int step : ui.ProgressSteps()) EXPECT_EQ(step, 0);  // no stratum stepped
}

TEST_F(StratumTextures, NamesThatWouldLeaveTheTextureFolderLookForNoFile) {
  // Each of these files would be found through the name beside it.
  WriteJpg("粘土-1.jpg", 4, 2);
  fs::create_directories(folder / "texture" / "a");
  WriteJpg("texture/a/b-1.jpg", 4, 2);
  WriteJpg("texture/x..y-1.jpg", 4, 2);
  const char* const names[] = {"../粘土", "a/b", "a\\b", "x..y"};
  for (const char* name : names) AddStratum(name)->m_bTexture = 3;
  project.m_nTextureMode = 1;
  project.LoadDiCengTexture(nullptr);
  for (const CKvGeoDiCeng* s : project.m_vecDiCeng) {
    SCOPED_TRACE(s->m_strName.Str());
    EXPECT_EQ(s->m_pTextureImage, nullptr);
    EXPECT_TRUE(s->m_strTextureFile.IsEmpty());
    EXPECT_EQ(s->m_bTexture, 3);
  }
  EXPECT_FALSE(CAppGeoInfo::IsSafeTextureName("a\\b"));
  EXPECT_TRUE(CAppGeoInfo::IsSafeTextureName("俓土"));
  EXPECT_TRUE(CAppGeoInfo::IsSafeTextureName("粉质黏土.2"));
}

TEST_F(StratumTextures, TheSurveyImportLoadsTheTexturesOfItsStrataOnlyInATextureMode) {
  ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);
  ASSERT_FALSE(project.m_vecDiCeng.empty());
  const std::string first = project.m_vecDiCeng[0]->m_strName.Str();
  WriteBmp("texture/" + first + "-0.bmp", 2, 3, RGB(9, 9, 9));
  WriteBmp("texture/" + first + "-1.bmp", 4, 4, RGB(9, 9, 9));

  ui.ClearRecords();
  ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);  // mode 0
  const std::vector<CString>& quiet = ui.ProgressTexts();
  EXPECT_EQ(std::find(quiet.begin(), quiet.end(), CString(CAppGeoInfo::kTextureProgressText)), quiet.end());
  for (const CKvGeoDiCeng* s : project.m_vecDiCeng) {
    EXPECT_EQ(s->m_pTextureImage, nullptr);
    EXPECT_TRUE(s->m_strTextureFile.IsEmpty());
  }

  project.m_nTextureMode = 1;
  project.m_bAutoNormal = 1;
  ui.ClearRecords();
  ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);
  const std::vector<CString>& texts = ui.ProgressTexts();
  const auto textures = std::find(texts.begin(), texts.end(), CString(CAppGeoInfo::kTextureProgressText));
  const auto origin = std::find(texts.begin(), texts.end(), CString("坐标处理..."));
  EXPECT_NE(textures, texts.end());
  EXPECT_LT(textures, origin);  // before the plan origin is worked out
  ASSERT_NE(project.m_vecDiCeng[0]->m_pTextureImage, nullptr);
  EXPECT_EQ(project.m_vecDiCeng[0]->m_nTextureWidth, 4);
  EXPECT_EQ(project.m_vecDiCeng[0]->m_bTexture, 1);
  for (size_t i = 0; i < project.m_vecDiCeng.size(); ++i) {
    const CKvGeoDiCeng* s = project.m_vecDiCeng[i];
    EXPECT_EQ(s->m_bTextureDraw, 1);
    EXPECT_FALSE(s->m_strTextureFile.IsEmpty());
    if (i > 0 && s->m_strName.Str() != first) {
      EXPECT_EQ(s->m_pTextureImage, nullptr) << s->m_strName.Str();
    }
  }
}

// ---- Terrain image ------------------------------------------------------------------------------------------

/// A terrain model of two triangles set on the project as its terrain.
CGjTerrain3D* BuildTerrain(CAppGeoInfo& project) {
  project.m_pTerrainData = project.NewModel();
  CStratomillData* model = project.m_pTerrainData;
  std::vector<CGjTri3D*> tris = {model->AddTri(CDPoint(0, 0, 1), CDPoint(10, 0, 2), CDPoint(10, 10, 3), &project),
                                 model->AddTri(CDPoint(0, 0, 1), CDPoint(10, 10, 3), CDPoint(0, 10, 2), &project)};
  project.m_pTerrain = model->AddTerrain(tris);
  return project.m_pTerrain;
}

TEST_F(StratumTextures, AnImageSetWithoutTerrainChangesNothing) {
  EXPECT_EQ(project.SetTerrainImage("map.jpg"), 1);
  EXPECT_EQ(project.m_pTerrain, nullptr);
  EXPECT_EQ(project.m_pTerrainData, nullptr);

  // Without a view no GL texture can live: the path is set and the name forgotten.
  CGjTerrain3D* terrain = BuildTerrain(project);
  ASSERT_NE(terrain, nullptr);
  terrain->m_uTexture = 0;
  EXPECT_EQ(project.SetTerrainImage("map.jpg"), 1);
  EXPECT_EQ(terrain->m_strTexture, CString("map.jpg"));
  EXPECT_EQ(terrain->m_uTexture, 0u);
}

class TerrainImage : public frametest::FrameTest {};

TEST_F(TerrainImage, TheTerrainTextureIsDroppedInTheViewsContext) {
  Open();
  const CString first = g_pGeoInfo->m_strAppPath + "first.bmp";
  const CString second = g_pGeoInfo->m_strAppPath + "second.bmp";
  ASSERT_TRUE(platform::WriteBmpFile(first, platform::RgbImage(4, 4, RGB(200, 10, 10))));
  CGjTerrain3D* terrain = BuildTerrain(*g_pGeoInfo);
  ASSERT_NE(terrain, nullptr);
  terrain->m_strTexture = first;
  ASSERT_NE(view->GetGLContext(), nullptr);
  ASSERT_TRUE(wglMakeCurrent(view->GetViewDC(), view->GetGLContext()));
  ASSERT_EQ(terrain->CreateTexture(), 1);
  const GLuint name = terrain->m_uTexture;
  ASSERT_NE(name, 0u);
  ASSERT_EQ(glIsTexture(name), GL_TRUE);

  wglMakeCurrent(nullptr, nullptr);  // the command runs with whatever context is current
  EXPECT_EQ(g_pGeoInfo->SetTerrainImage(second), 1);
  EXPECT_EQ(terrain->m_uTexture, 0u);
  EXPECT_EQ(terrain->m_strTexture, second);
  ASSERT_TRUE(wglMakeCurrent(view->GetViewDC(), view->GetGLContext()));
  EXPECT_EQ(glIsTexture(name), GL_FALSE);

  // A terrain without a texture: nothing to drop, the path still changes.
  EXPECT_EQ(g_pGeoInfo->SetTerrainImage(first), 1);
  EXPECT_EQ(terrain->m_strTexture, first);
  EXPECT_TRUE(ui.Boxes().empty());
}

}  // namespace
