// The terrain surface drawn on a real GL context (Mesa under Xvfb), seen through GL_FEEDBACK, GL_SELECT
// and, for the labels, the screen: the display switches as one table (surface, contours, both, nothing; elevation bands or not;
// picking only where the surface is drawn), the contour lines lifted above the surface and labelled at
// their middle segment, and the terrain image as texture (JPEG, BMP, sides that are not powers of two,
// missing and unreadable files).

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "boreframe/model3d/gj_terrain3d.h"
#include "geology_drawing_fixture.h"
#include "scenecore/view/gl_font.h"
#include "terrain_fixtures.h"
#include "utilkit/gl_image.h"
#include "widgetry/acad_color.h"
#include "widgetry/chang.h"

namespace {

using gdtest::Feedback;
using gdtest::FbVertex;
using gdtest::Win;

/// Takes the process-wide GL font's lists away while it lives, so that labels draw nothing: Mesa's
/// software rasteriser does not survive the font's display lists in feedback mode, so the feedback
/// captures run without labels and the labels are compared on the screen.
class FontOff {
 public:
  FontOff() : m_saved(G_cGLFont) { G_cGLFont = CKvGLFont(); }
  ~FontOff() { G_cGLFont = m_saved; }
  FontOff(const FontOff&) = delete;
  FontOff& operator=(const FontOff&) = delete;

 private:
  CKvGLFont m_saved;
};

/// One of the elevation band colours (AutoCAD colours 10, 20, ..., 200).
bool IsBandColour(const float* rgba) {
  for (int k = 1; k <= 20; ++k) {
    int r = 0, g = 0, b = 0;
    Get_AcadRGB(k * 10, r, g, b);
    if (std::fabs(rgba[0] - r / 255.0f) < 0.01f && std::fabs(rgba[1] - g / 255.0f) < 0.01f &&
        std::fabs(rgba[2] - b / 255.0f) < 0.01f)
      return true;
  }
  return false;
}

/// Model elevation of a feedback vertex's window depth under the fixture's projection (glOrtho with
/// near -1000 and far 1000).
double ModelZ(const FbVertex& v) { return (0.5 - v.z) * 2000.0; }

class TerrainDrawing : public gdtest::GeoDrawTest {
 protected:
  void SetUp() override {
    GeoDrawTest::SetUp();
    g_nTerrainDispMode = 0;
    g_nTerrainDispType = 0;
    LOGFONT lf{};
    lf.lfHeight = 18;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    std::strcpy(lf.lfFaceName, "Arial");
    G_cGLFont.FormTxtList(nullptr, ::CreateFontIndirect(&lf), 0);
    dir = std::filesystem::temp_directory_path() / ("terrain_draw_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    g_nTerrainDispMode = 0;
    g_nTerrainDispType = 0;
    std::filesystem::remove_all(dir);
    GeoDrawTest::TearDown();
  }
  /// A tilted plane over [0, 100]^2 from z 10 to 60, bluish, with its contours.
  CGjTerrain3D* Terrain() {
    CGjTerrain3D* t =
        terraintest::MakeTerrain(model, [](double x, double y) { return 10.0 + 0.3 * x + 0.2 * y; }, 0, 0, 100, 100, 6);
    t->CalPointNormal();
    t->m_pViewPort = &view;
    t->m_fColor[0] = 0.1f, t->m_fColor[1] = 0.0f, t->m_fColor[2] = 0.9f;  // no band colour when lit
    EXPECT_EQ(t->CreateContour(), 1);
    return t;
  }
  /// A picture of w x h pixels with a pattern, written as `ext` by ImageMagick.
  std::string Picture(int w, int h, const char* ext) {
    const std::string file = (dir / (std::to_string(w) + "x" + std::to_string(h) + "." + ext)).string();
    const std::string prefix = std::strcmp(ext, "bmp") == 0 ? "-type truecolor BMP3:" : "-quality 100 ";
    const std::string cmd = "convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                            " gradient:red-blue -fill lime -draw 'point 0,0' " + prefix + file;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return file;
  }
  std::filesystem::path dir;
};

TEST_F(TerrainDrawing, DisplayModeAndTypeChooseWhatIsDrawnAndPicked) {
  CGjTerrain3D* t = Terrain();
  const int tris = static_cast<int>(t->TriangleCount());
  size_t segments = 0;
  for (const tagContourLine* line : t->m_vecContour) segments += line->aryPoint.size() - 1;
  ASSERT_GT(segments, 0u);
  struct Case {
    int mode, type;
    bool surface, contours;
  };
  const Case cases[] = {{0, 0, true, false},  {0, 1, true, false},   {1, 0, false, true},  {1, 1, false, true},
                        {2, 0, true, true},   {2, 1, true, true},    {4, 0, false, false}, {4, 1, false, false},
                        {3, 0, false, false}, {-1, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " type " + std::to_string(c.type));
    g_nTerrainDispMode = c.mode;
    g_nTerrainDispType = c.type;
    Feedback fb;
    {
      FontOff noLabels;
      fb = Capture([&] { Draw(t, model, GL_RENDER); });
    }
    size_t surface = 0;
    for (const auto& poly : fb.polygons) {
      ++surface;
      for (const FbVertex& v : poly) {
        if (c.type != 0) {
          EXPECT_TRUE(IsBandColour(v.rgba)) << v.rgba[0] << "," << v.rgba[1] << "," << v.rgba[2];
        } else {
          EXPECT_GT(v.rgba[2], v.rgba[0]);
        }
      }
    }
    EXPECT_EQ(surface, c.surface ? static_cast<size_t>(tris) : 0u);
    EXPECT_EQ(fb.lines.size(), c.contours ? segments : 0u);
    if (c.surface) {
      EXPECT_EQ(t->m_bHeightColor, c.type != 0 ? 1 : 0);
    }
    const std::vector<CGouJian3D*> picked = PickAll();
    EXPECT_EQ(picked.size(), c.surface ? 1u : 0u);
    if (!picked.empty()) {
      EXPECT_EQ(picked[0], t);
    }
  }
  // Bands: the lowest corner takes the bottom band, the highest the top band (red).
  g_nTerrainDispMode = 0;
  g_nTerrainDispType = 1;
  FontOff noLabels;
  const Feedback fb = Capture([&] { Draw(t, model, GL_RENDER); });
  const FbVertex* top = nullptr;
  for (const auto& poly : fb.polygons)
    for (const FbVertex& v : poly)
      if (top == nullptr || ModelZ(v) > ModelZ(*top)) top = &v;
  ASSERT_NE(top, nullptr);
  EXPECT_NEAR(top->rgba[0], 1.0f, 0.01f);
  EXPECT_NEAR(top->rgba[1], 0.0f, 0.01f);
  // Hidden: nothing in any mode.
  t->set_m_byteStatus(kStatusHidden);
  g_nTerrainDispMode = 2;
  const Feedback hidden = Capture([&] { Draw(t, model, GL_RENDER); });
  EXPECT_TRUE(hidden.polygons.empty());
  EXPECT_TRUE(hidden.lines.empty());
  EXPECT_TRUE(PickAll().empty());
  // Without a tracer the contours are kept but not drawn.
  t->set_m_byteStatus(kStatusNormal);
  g_nTerrainDispMode = 1;
  t->SetChang(nullptr);
  EXPECT_TRUE(Capture([&] { Draw(t, model, GL_RENDER); }).lines.empty());
}

// A terrain draws, lit and in elevation bands, as a mesh of the same triangle components.
TEST_F(TerrainDrawing, ItDrawsAsAMeshOfTheSameTriangleComponents) {
  FontOff noLabels;
  CGjTerrain3D* terrain = Terrain();
  CStratomillData other;
  other.m_pFrame = model.m_pFrame;
  for (int i = 0; i < 3; ++i) other.m_dOffset[i] = model.m_dOffset[i], other.m_dScale[i] = model.m_dScale[i];
  terraintest::TerrainParts parts = terraintest::MakeTerrainParts(
      other, [](double x, double y) { return 10.0 + 0.3 * x + 0.2 * y; }, 0, 0, 100, 100, 6, false);
  delete parts.chang;
  other.CalPointNormal();
  CGjTriMesh* mesh = other.AddTriMesh(parts.tris, {});
  ASSERT_NE(mesh, nullptr);
  mesh->m_pViewPort = &view;
  for (int i = 0; i < 3; ++i) mesh->m_fColor[i] = terrain->m_fColor[i];
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    g_nTerrainDispMode = 0;
    g_nTerrainDispType = type;
    mesh->m_bHeightColor = type;
    const Feedback want = Capture([&] { Draw(mesh, other, GL_RENDER); });
    const Feedback got = Capture([&] { Draw(terrain, model, GL_RENDER); });
    ASSERT_FALSE(want.polygons.empty());
    ASSERT_EQ(got.polygons.size(), want.polygons.size());
    for (size_t p = 0; p < want.polygons.size(); ++p) {
      ASSERT_EQ(got.polygons[p].size(), want.polygons[p].size());
      for (size_t v = 0; v < want.polygons[p].size(); ++v) {
        const FbVertex &w = want.polygons[p][v], &g = got.polygons[p][v];
        EXPECT_EQ(g.x, w.x);
        EXPECT_EQ(g.y, w.y);
        EXPECT_EQ(g.z, w.z);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(g.rgba[c], w.rgba[c]) << "polygon " << p << " vertex " << v;
      }
    }
  }
}

TEST_F(TerrainDrawing, LinesAreLiftedAndLabelledAtTheirMiddleSegmentAlongIt) {
  CGjTerrain3D* t = Terrain();
  t->ClearContour();
  struct LineWanted {
    float level;
    std::vector<CFPoint> points;
  };
  const std::vector<LineWanted> wanted = {
      {12.0f, {{0, 0, 12}, {50, 0, 12}}},                                   // two points: no label
      {20.0f, {{10, 10, 20}, {30, 10, 20}, {30, 40, 20}}},                  // label on segment 1, 90 degrees
      {7.6f, {{0, 50, 7.6f}, {10, 50, 7.6f}, {20, 60, 7.6f}, {40, 80, 7.6f}, {45, 75, 7.6f}, {60, 75, 7.6f}}},
      {-3.4f, {{60, 10, -3.4f}, {80, 10, -3.4f}, {80, 30, -3.4f}, {60, 30, -3.4f}}},  // closed: segment 2
  };
  for (size_t i = 0; i < wanted.size(); ++i) {
    tagContourLine* line = new tagContourLine;
    line->fLevel = wanted[i].level;
    line->aryPoint = wanted[i].points;
    line->fTextHeight = 10.0f + 2.0f * static_cast<float>(i);
    line->fLineWidth = i % 2 == 0 ? 3.0f : 1.0f;
    const float grey = i % 2 == 0 ? 0.1f : 0.3f;
    line->fColor[0] = line->fColor[1] = line->fColor[2] = grey;
    t->m_vecContour.push_back(line);
  }
  model.m_dOffset[0] = 5.0, model.m_dOffset[1] = -5.0, model.m_dOffset[2] = 1.0;
  model.m_dScale[0] = 1.0, model.m_dScale[1] = 1.0, model.m_dScale[2] = 2.0;
  g_nTerrainDispMode = 1;
  Feedback fb;
  {
    FontOff noLabels;
    fb = Capture([&] { Draw(t, model, GL_RENDER); });
  }
  EXPECT_TRUE(fb.polygons.empty());

  // Every segment once, at its display position, 0.1 above the displayed surface level.
  size_t at = 0;
  for (const LineWanted& line : wanted)
    for (size_t i = 0; i + 1 < line.points.size(); ++i, ++at) {
      ASSERT_LT(at, fb.lines.size());
      for (int e = 0; e < 2; ++e) {
        const CFPoint& p = line.points[i + static_cast<size_t>(e)];
        const FbVertex& v = fb.lines[at][static_cast<size_t>(e)];
        EXPECT_NEAR(v.x, Win(p.x + 5.0), 1e-3);
        EXPECT_NEAR(v.y, Win(p.y - 5.0), 1e-3);
        EXPECT_NEAR(ModelZ(v), 2.0 * p.z + 1.0 + 0.1, 2e-3);
      }
    }
  EXPECT_EQ(at, fb.lines.size());

  // The labels on the screen are what the font draws at the start of segment n / 2, turned along it, for
  // the lines of three points or more, in the line's colour: the terrain's drawing equals its lines drawn
  // without labels followed by those texts.
  auto screen = [&](const std::function<void()>& draw) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
    std::vector<GLubyte> px(static_cast<size_t>(gdtest::kSize) * gdtest::kSize * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, gdtest::kSize, gdtest::kSize, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
  };
  const auto drawn = screen([&] { Draw(t, model, GL_RENDER); });
  const auto linesOnly = screen([&] {
    FontOff noLabels;
    Draw(t, model, GL_RENDER);
  });
  const auto expected = screen([&] {
    {
      FontOff noLabels;
      Draw(t, model, GL_RENDER);
    }
    for (const tagContourLine* line : t->m_vecContour) {
      const size_t n = line->aryPoint.size();
      if (n < 3) continue;
      const CFPoint& a = line->aryPoint[n / 2];
      const CFPoint& b = line->aryPoint[n / 2 + 1];
      float angle = static_cast<float>(std::atan2(b.y - a.y, b.x - a.x) * 180.0 / M_PI);
      if (angle < 0.0f) angle += 360.0f;
      char text[32];
      std::snprintf(text, sizeof text, "%.0f", line->fLevel);
      glColor3fv(line->fColor);
      G_cGLFont.DrawTextA(a.x + 5.0f, a.y - 5.0f, a.z * 2.0f + 1.0f + 0.1f, text, line->fTextHeight, angle, 0.7f,
                          0.0f, 0.0f, -1, -1);
    }
  });
  EXPECT_NE(drawn, linesOnly);  // labels were drawn
  size_t differ = 0;
  for (size_t i = 0; i < drawn.size(); ++i) differ += drawn[i] != expected[i] ? 1 : 0;
  EXPECT_EQ(differ, 0u);
  model.m_dOffset[0] = model.m_dOffset[1] = model.m_dOffset[2] = 0.0;
  model.m_dScale[0] = model.m_dScale[1] = model.m_dScale[2] = 1.0;
}

TEST_F(TerrainDrawing, ImageTextureFromJpegAndBmpAtItsOwnSize) {
  CGjTerrain3D* t = Terrain();
  struct Case {
    int w, h;
    const char* ext;
  };
  for (const Case& c : {Case{5, 3, "bmp"}, Case{7, 2, "jpg"}, Case{16, 8, "bmp"}, Case{33, 17, "jpg"}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "." + c.ext);
    t->DeleteTexture();
    t->m_strTexture = Picture(c.w, c.h, c.ext).c_str();
    const Feedback fb = Capture([&] { Draw(t, model, GL_RENDER); });  // the first draw makes it
    ASSERT_NE(t->m_uTexture, 0u);
    ASSERT_NE(t->m_pImage, nullptr);
    EXPECT_EQ(fb.polygons.size(), t->TriangleCount());
    glBindTexture(GL_TEXTURE_2D, t->m_uTexture);
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    EXPECT_EQ(tw, c.w);
    EXPECT_EQ(th, c.h);
    std::vector<GLubyte> texels(static_cast<size_t>(c.w) * c.h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(0, std::memcmp(texels.data(), t->m_pImage->GetPixels(), texels.size()));
    // Red first: the marked pixel (top-left of the file, last row of the image) is lime.
    if (std::strcmp(c.ext, "bmp") == 0) {
      const GLubyte* marked = texels.data() + static_cast<size_t>(c.h - 1) * c.w * 3;
      EXPECT_EQ(marked[0], 0);
      EXPECT_EQ(marked[1], 255);
      EXPECT_EQ(marked[2], 0);
    }
    // Texture coordinates over the extent: corner (100, 100) at (1, 1).
    bool corner = false;
    for (const auto& poly : fb.polygons)
      for (const FbVertex& v : poly)
        if (std::fabs(v.x - Win(100)) < 1e-3 && std::fabs(v.y - Win(100)) < 1e-3)
          corner = std::fabs(v.st[0] - 1.0f) < 1e-5f && std::fabs(v.st[1] - 1.0f) < 1e-5f;
    EXPECT_TRUE(corner);
  }
}

TEST_F(TerrainDrawing, MissingOrUnreadableImageLeavesColourOrBandsAndIsTriedAgain) {
  CGjTerrain3D* t = Terrain();
  const size_t tris = t->TriangleCount();
  EXPECT_EQ(t->CreateTexture(), 0);  // no path
  EXPECT_EQ(t->m_uTexture, 0u);

  const std::string later = (dir / "later.jpg").string();
  t->m_strTexture = later.c_str();
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    g_nTerrainDispType = type;
    const Feedback fb = Capture([&] { Draw(t, model, GL_RENDER); });
    EXPECT_EQ(t->m_uTexture, 0u);
    EXPECT_EQ(t->m_pImage, nullptr);
    ASSERT_EQ(fb.polygons.size(), tris);
    EXPECT_EQ(IsBandColour(fb.polygons[0][0].rgba), type != 0);
  }
  // The file appears: the next draw makes the texture.
  std::filesystem::copy_file(Picture(4, 4, "jpg"), later);
  Capture([&] { Draw(t, model, GL_RENDER); });
  EXPECT_NE(t->m_uTexture, 0u);
  ASSERT_NE(t->m_pImage, nullptr);

  // An unreadable file: the image goes, no texture, the surface in its colour; tried on every draw.
  std::ofstream(dir / "text.jpg") << "not a picture";
  t->DeleteTexture();
  t->m_strTexture = (dir / "text.jpg").string().c_str();
  g_nTerrainDispType = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const Feedback fb = Capture([&] { Draw(t, model, GL_RENDER); });
    EXPECT_EQ(t->m_uTexture, 0u);
    EXPECT_EQ(t->m_pImage, nullptr);
    ASSERT_EQ(fb.polygons.size(), tris);
    EXPECT_GT(fb.polygons[0][0].rgba[2], fb.polygons[0][0].rgba[0]);
  }
  EXPECT_EQ(t->CreateTexture(), 0);
  EXPECT_EQ(t->m_uTexture, 0u);
}

}  // namespace
