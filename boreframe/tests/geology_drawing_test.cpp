// The geology objects drawn on a real GL context (Mesa under Xvfb). GL_FEEDBACK shows what each pass
// emits (triangles, lines, texts and their colours and texture coordinates), GL_SELECT runs through the
// picking names, and a few pixels and depths are read back:
//  - hidden strata and status 2 emit nothing; selection emits named triangles only, each name maps back to
//    its object; borehole columns are never picked; a fault is picked through its mesh;
//  - the stratum's render paths: plain, translucent, textured, value colours, overlay;
//  - texture size and tiling; a missing or empty texture picture leaves the colour;
//  - foundation body, water table, fault label and colour switch, borehole columns, building scene.

#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_fault.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/zuankong3d.h"
#include "geology_drawing_fixture.h"
#include "model3d_fixtures.h"
#include "utilkit/gl_image.h"
#include "widgetry/acad_color.h"

namespace {

using gdtest::Feedback;
using gdtest::GeoDrawTest;
using gdtest::Win;

std::array<float, 3> Aci(int index) {
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(index, r, g, b);
  return {r / 255.0f, g / 255.0f, b / 255.0f};
}

void ExpectColour(const gdtest::FbVertex& v, std::array<float, 3> c, float alpha = 1.0f) {
  EXPECT_NEAR(v.rgba[0], c[0], 0.01f);
  EXPECT_NEAR(v.rgba[1], c[1], 0.01f);
  EXPECT_NEAR(v.rgba[2], c[2], 0.01f);
  EXPECT_NEAR(v.rgba[3], alpha, 0.01f);
}

using gdtest::AddBorehole;

/// A fault of the project named `name`.
int AddFault(CKvGeoInfoBase& geo, const char* name) {
  CKvGeoFault* f = new CKvGeoFault;
  f->m_strName = name;
  geo.m_vecFault.push_back(f);
  return static_cast<int>(geo.m_vecFault.size()) - 1;
}

// ---- Visibility and picking -------------------------------------------------------------------------------

TEST_F(GeoDrawTest, HiddenObjectsEmitNothingAndSelectionNamesEveryTriangle) {
  AddStratum(0.8f, 0.2f, 0.2f);
  CKvGeoDiCeng* off = AddStratum(0.2f, 0.8f, 0.2f);
  off->m_bVisible = 0;
  CGjDiCeng3D* shown = Solid(Square(0, 0, 40, 40, 0), 0);
  CGjDiCeng3D* hiddenStratum = Solid(Square(50, 0, 90, 40, 0), 1);
  CGjDiCeng3D* status2 = Solid(Square(0, 50, 40, 90, 0), 0);
  status2->set_m_byteStatus(kStatusHidden);
  CGjJiChu3D* body = model.AddJiChu3D(Square(50, 50, 70, 70, 5));
  CGjShuiWei* water = model.AddShuiWei(Square(75, 50, 95, 70, -5));
  const int f = AddFault(geo, "F1");
  std::vector<tagGeoTri*> faultTris =
      m3test::GeoTris({{CDPoint(60, 80, 0), CDPoint(100, 80, 0), CDPoint(100, 100, 0)}});
  CGjFault3D* fault = model.AddFault3D(f, faultTris, &geo);
  m3test::FreeGeoTris(faultTris);
  CKvGeoZuanKong* zk = AddBorehole(geo, "ZK1", 20, 20, 10, {{0, -5}});
  CGjZuanKong3D* column = model.AddZuanKong3D(zk, &geo);
  ASSERT_NE(column, nullptr);
  ASSERT_GT(column->GetColumnCount(), 0);

  for (CGouJian3D* gj : std::initializer_list<CGouJian3D*>{hiddenStratum, status2}) {
    for (UINT mode : {GL_RENDER, GL_SELECT}) {
      const Feedback fb = Capture([&] { Draw(gj, model, mode); });
      EXPECT_TRUE(fb.polygons.empty() && fb.lines.empty() && fb.bitmaps.empty()) << "mode " << mode;
    }
  }
  // The selection pass of the whole model: triangles only, none of the hidden or of the borehole.
  const Feedback fb = Capture([&] { model.DrawGL(GL_SELECT); });
  EXPECT_EQ(fb.polygons.size(), 2u + 2u + 2u + 1u);  // stratum, body, water table, fault
  for (const auto& p : fb.polygons) EXPECT_EQ(p.size(), 3u);
  EXPECT_TRUE(fb.lines.empty());
  EXPECT_TRUE(fb.bitmaps.empty());  // no names of faults or boreholes
  // The borehole column emits nothing in selection mode even alone.
  EXPECT_TRUE(Capture([&] { Draw(column, model, GL_SELECT); }).polygons.empty());

  const std::vector<CGouJian3D*> hits = PickAll();
  const std::set<CGouJian3D*> picked(hits.begin(), hits.end());
  EXPECT_EQ(picked, (std::set<CGouJian3D*>{shown, body, water, fault}));
  EXPECT_EQ(G_cPickNames.GetCount(), 4u);  // one name per drawn object, none for the column
}

// ---- Stratum render paths ---------------------------------------------------------------------------------

TEST_F(GeoDrawTest, StratumRenderPaths) {
  CKvGeoDiCeng* stratum = AddStratum(0.5f, 0.25f, 0.125f);
  CGjDiCeng3D* solid = Solid(Square(0, 0, 100, 50, 0), 0);
  const std::array<float, 3> base{0.5f, 0.25f, 0.125f};

  {  // Plain: lit in its colour by the light shining down (ambient 0.2 + diffuse 1.0), opaque.
    SCOPED_TRACE("plain");
    const Feedback fb = Capture([&] { Draw(solid, model, GL_RENDER); });
    ASSERT_EQ(fb.polygons.size(), 2u);
    for (const auto& p : fb.polygons)
      for (const auto& v : p) ExpectColour(v, {base[0] * 1.2f, base[1] * 1.2f, base[2] * 1.2f});
    Render(1, 1, 1, {solid});
    EXPECT_LT(DepthAt(50, 25), 1.0f);  // depth written
    const auto px = PixelAt(50, 25);
    EXPECT_NEAR(px[0], 153, 1);
    EXPECT_NEAR(px[1], 77, 1);
    EXPECT_NEAR(px[2], 38, 1);
  }
  for (int how = 0; how < 2; ++how) {  // Translucent: status 4, or the stratum's switch.
    SCOPED_TRACE(how == 0 ? "status 4" : "translucent stratum");
    if (how == 0) solid->set_m_byteStatus(kStatusTranslucent);
    stratum->m_bTranslucent = how;
    const Feedback fb = Capture([&] { Draw(solid, model, GL_RENDER); });
    ASSERT_EQ(fb.polygons.size(), 2u);
    ExpectColour(fb.polygons[0][0], base, 0.3f);
    Render(1, 1, 1, {solid});
    EXPECT_EQ(DepthAt(50, 25), 1.0f);  // depth writes off
    const auto px = PixelAt(50, 25);   // blended over white: 0.3 c + 0.7
    EXPECT_NEAR(px[0], 255 * (0.3 * 0.5 + 0.7), 2);
    EXPECT_NEAR(px[2], 255 * (0.3 * 0.125 + 0.7), 2);
    solid->set_m_byteStatus(kStatusNormal);
    stratum->m_bTranslucent = 0;
  }
  {  // Textured: a texture is made on the first render, coordinates over the display extent.
    SCOPED_TRACE("textured");
    CGLImage* image = new CGLImage;  // one white pixel, as the texture loader makes it
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("gd_white_" + std::to_string(getpid()) + ".bmp");
    ASSERT_EQ(std::system(("convert -size 1x1 xc:white -type truecolor BMP3:" + file.string()).c_str()), 0);
    ASSERT_TRUE(image->Create(file.string().c_str(), GL_RGB));
    std::filesystem::remove(file);
    stratum->m_pTextureImage = image;
    stratum->m_bTexture = 1;
    const Feedback fb = Capture([&] { Draw(solid, model, GL_RENDER); });
    ASSERT_NE(solid->m_nTexture, 0u);
    EXPECT_EQ(stratum->m_nTextureName, solid->m_nTexture);
    ASSERT_EQ(fb.polygons.size(), 2u);
    // Corner (100, 0) of the first triangle: s = 100 / max(100, 50), t = 0.
    EXPECT_NEAR(fb.polygons[0][1].st[0], 1.0f, 1e-5f);
    EXPECT_NEAR(fb.polygons[0][1].st[1], 0.0f, 1e-5f);
    EXPECT_NEAR(fb.polygons[0][2].st[1], 0.5f, 1e-5f);  // (100, 50)
    const unsigned int made = solid->m_nTexture;
    Capture([&] { Draw(solid, model, GL_RENDER); });
    EXPECT_EQ(solid->m_nTexture, made);  // made once
    solid->DeleteTexture();
    stratum->m_bTexture = 0;
  }
  {  // Value colours: largest 10, smallest 200, negative grey; equal extremes all 10.
    SCOPED_TRACE("values");
    model.m_bShowValue = 1;
    model.m_dValueMax = 40.0;
    model.m_dValueMin = 2.0;
    solid->m_vecTri[0]->m_pPt[0]->SetV(40.0);
    solid->m_vecTri[0]->m_pPt[1]->SetV(2.0);
    solid->m_vecTri[0]->m_pPt[2]->SetV(-1.0);
    stratum->m_bTexture = 1;  // value colouring wins over the texture, which is not made
    Feedback fb = Capture([&] { Draw(solid, model, GL_RENDER); });
    EXPECT_EQ(solid->m_nTexture, 0u);
    ASSERT_EQ(fb.polygons.size(), 2u);
    ExpectColour(fb.polygons[0][0], Aci(10));
    ExpectColour(fb.polygons[0][1], Aci(200));
    ExpectColour(fb.polygons[0][2], {100 / 255.0f, 100 / 255.0f, 100 / 255.0f});
    model.m_dValueMin = 40.0;
    solid->m_vecTri[0]->m_pPt[1]->SetV(40.0);
    fb = Capture([&] { Draw(solid, model, GL_RENDER); });
    ASSERT_EQ(fb.polygons.size(), 2u);
    ExpectColour(fb.polygons[0][0], Aci(10));
    ExpectColour(fb.polygons[0][1], Aci(10));
    model.m_bShowValue = 0;
    stratum->m_bTexture = 0;
  }
  {  // Overlay: a steep triangle joins the solid; the overlay pass skips it.
    SCOPED_TRACE("overlay");
    solid->m_vecTri.push_back(model.AddTri(CDPoint(0, 0, 0), CDPoint(100, 0, 0), CDPoint(100, 0, 30), nullptr));
    GLuint overlay = 0;
    glGenTextures(1, &overlay);
    glBindTexture(GL_TEXTURE_2D, overlay);
    const GLubyte texel[3] = {0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    solid->m_nSurfaceTexture = overlay;
    solid->m_boxSurface.xmin = 0, solid->m_boxSurface.ymin = 0, solid->m_boxSurface.zmin = 0;
    solid->m_boxSurface.xmax = 200, solid->m_boxSurface.ymax = 100, solid->m_boxSurface.zmax = 0;
    solid->m_bTwoSide = 1;  // the steep triangle is seen edge-on: keep it out of culling
    const Feedback fb = Capture([&] { Draw(solid, model, GL_RENDER); });
    // Seen from above the steep triangle is edge-on (the rasteriser may drop it); the two flat ones come
    // twice, from the main and the overlay pass.
    EXPECT_GE(fb.polygons.size(), 4u);
    EXPECT_LE(fb.polygons.size(), 5u);
    // Last polygon of the overlay pass: the second flat triangle, corner (100, 50) -> (0.5, 0.25).
    EXPECT_NEAR(fb.polygons.back()[1].st[0], 0.5f, 1e-5f);
    EXPECT_NEAR(fb.polygons.back()[1].st[1], 0.25f, 1e-5f);
    // Count what the passes send, whatever the rasteriser keeps: capture with the triangle standing up.
    glMatrixMode(GL_MODELVIEW);
    glRotated(-60.0, 1.0, 0.0, 0.0);
    const Feedback tilted = Capture([&] { Draw(solid, model, GL_RENDER); });
    glLoadIdentity();
    EXPECT_EQ(tilted.polygons.size(), 3u + 2u);  // 3 in the main pass, the 2 flat ones in the overlay pass
    glDeleteTextures(1, &overlay);
    solid->m_nSurfaceTexture = 0;
  }
}

TEST_F(GeoDrawTest, LoadedSolidMakesItsTextureOnItsFirstRender) {
  CKvGeoDiCeng* stratum = AddStratum(0.5f, 0.5f, 0.5f);
  CGjDiCeng3D* solid = Solid(Square(0, 0, 100, 100, 0), 0);
  stratum->m_bTexture = 1;
  CGLImage* image = new CGLImage;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("gd_loaded_" + std::to_string(getpid()) + ".bmp");
  ASSERT_EQ(std::system(("convert -size 3x2 xc:orange -type truecolor BMP3:" + file.string()).c_str()), 0);
  ASSERT_TRUE(image->Create(file.string().c_str(), GL_RGB));
  std::filesystem::remove(file);
  stratum->m_pTextureImage = image;
  Capture([&] { Draw(solid, model, GL_RENDER); });
  ASSERT_NE(solid->m_nTexture, 0u);

  // Written and read back: the texture names of the record are not kept; once its owner links the
  // triangles and the stratum again, the first render makes a texture in this context.
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(solid->SaveData(fp), 1);
  std::rewind(fp);
  CGjDiCeng3D loaded;
  ASSERT_EQ(loaded.LoadData(fp), 1);
  std::fclose(fp);
  EXPECT_EQ(loaded.m_nTexture, 0u);
  EXPECT_EQ(loaded.m_bTexture, 1);
  loaded.m_vecTri = solid->m_vecTri;
  loaded.m_pDiCeng = stratum;
  loaded.CalExtent();
  const Feedback fb = Capture([&] { loaded.DrawGL(GL_RENDER, model.m_dOffset, model.m_dScale, 0, 0); });
  EXPECT_EQ(fb.polygons.size(), 2u);
  EXPECT_NE(loaded.m_nTexture, 0u);
  EXPECT_NE(loaded.m_nTexture, solid->m_nTexture);
  EXPECT_EQ(stratum->m_nTextureName, loaded.m_nTexture);
  loaded.DeleteTexture();
}

TEST_F(GeoDrawTest, ValueBandsAndTextureSizes) {
  struct Band {
    double v, max, min;
    int band;
  };
  for (const Band& b :
       {Band{40, 40, 2, 1}, Band{2, 40, 2, 20}, Band{-40, 40, 2, 1}, Band{21, 40, 2, 10}, Band{100, 40, 2, 1},
        Band{0, 40, 2, 20}, Band{7, 7, 7, 1}, Band{3, 7, 7, 1}, Band{1, DBL_MIN, DBL_MAX, 1}})
    EXPECT_EQ(CGjDiCeng3D::ValueBand(b.v, b.max, b.min), b.band) << b.v << " in " << b.min << ".." << b.max;
  struct Size {
    double span;
    int side;
  };
  for (const Size& s : {Size{0, 256}, Size{49.9, 256}, Size{50, 512}, Size{99.9, 512}, Size{100, 1024}, Size{120, 1024},
                        Size{1e6, 1024}, Size{-1, 256}, Size{-INFINITY, 256}, Size{NAN, 256}})
    EXPECT_EQ(CGjDiCeng3D::TextureSize(s.span), s.side) << s.span;
}

// ---- Textures ---------------------------------------------------------------------------------------------

class TextureTest : public GeoDrawTest {
 protected:
  void SetUp() override {
    GeoDrawTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("gd_textures_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    GeoDrawTest::TearDown();
  }
  /// A w x h picture of distinct colours written by ImageMagick as `ext`, read as the texture loader reads
  /// it (24 bits, red and blue swapped).
  CRGBSurface* Picture(int w, int h, const char* ext) {
    const std::string ppm = (dir / "p.ppm").string();
    std::ofstream out(ppm);
    out << "P3\n" << w << " " << h << "\n255\n";
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        out << (37 * c + 11 * r) % 256 << " " << (53 * r + 7 * c) % 256 << " " << (c * r) % 256 << "\n";
    out.close();
    const std::string file = (dir / (std::string("p.") + ext)).string();
    const std::string prefix = std::string(ext) == "bmp" ? "-type truecolor BMP3:" : "-quality 95 ";
    EXPECT_EQ(std::system(("convert " + ppm + " " + prefix + file).c_str()), 0);
    CRGBSurface* s = new CRGBSurface;
    EXPECT_TRUE(s->Create(file.c_str(), CGLImage::GLPFtoBPP(GL_RGB)));
    CGLImage::SwapRB(s);
    return s;
  }
  std::filesystem::path dir;
};

TEST_F(TextureTest, TextureSizeFollowsTheExtentAndTilesWithoutSkew) {
  struct Row {
    int w, h;
    const char* ext;
    double span;
    int side;
  };
  for (const Row& row : {Row{32, 32, "bmp", 120, 1024}, Row{33, 5, "bmp", 60, 512}, Row{33, 5, "jpg", 10, 256},
                         Row{1, 1, "bmp", 10, 256}, Row{300, 270, "jpg", 10, 256}, Row{7, 300, "bmp", 10, 256}}) {
    SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " " + row.ext);
    CKvGeoDiCeng* stratum = AddStratum(0.5f, 0.5f, 0.5f);
    stratum->m_pTextureImage = Picture(row.w, row.h, row.ext);
    stratum->m_bTexture = 2;
    CGjDiCeng3D* solid = Solid(Square(0, 0, row.span, row.span / 2, 0), static_cast<int>(geo.m_vecDiCeng.size()) - 1);
    ASSERT_EQ(solid->CreateTexture(), 1);
    ASSERT_NE(solid->m_nTexture, 0u);
    glBindTexture(GL_TEXTURE_2D, solid->m_nTexture);
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    EXPECT_EQ(tw, row.side);
    EXPECT_EQ(th, row.side);
    std::vector<GLubyte> texels(static_cast<size_t>(tw) * th * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    const BYTE* src = stratum->m_pTextureImage->GetPixels();
    int wrong = 0;
    for (int i = 0; i < th; ++i)
      for (int j = 0; j < tw; ++j)
        for (int k = 0; k < 3; ++k)
          if (texels[(static_cast<size_t>(i) * tw + j) * 3 + k] != src[((i % row.h) * row.w + j % row.w) * 3 + k])
            ++wrong;
    EXPECT_EQ(wrong, 0);
    solid->DeleteTexture();
  }
}

TEST_F(TextureTest, MissingOrUnreadablePictureLeavesTheColour) {
  CKvGeoDiCeng* stratum = AddStratum(0.0f, 1.0f, 0.0f);
  CGjDiCeng3D* solid = Solid(Square(0, 0, 100, 100, 0), 0);
  stratum->m_bTexture = 2;
  for (int how = 0; how < 2; ++how) {
    SCOPED_TRACE(how == 0 ? "no picture" : "empty picture");
    if (how == 1) {
      stratum->m_pTextureImage = new CRGBSurface;  // the loader keeps an empty one for an unreadable file
      EXPECT_FALSE(stratum->m_pTextureImage->Create((dir / "missing.jpg").string().c_str(), 24));
    }
    Render(0, 0, 0, {solid});
    EXPECT_EQ(solid->m_nTexture, 0u);
    EXPECT_EQ(solid->m_bTexture, 0);
    EXPECT_EQ(stratum->m_nTextureName, 0u);
    const auto px = PixelAt(50, 50);  // lit green
    EXPECT_EQ(px[0], 0);
    EXPECT_GT(px[1], 200);
  }
  // Texture mode 0 with a picture: colour, and an old texture goes.
  stratum->m_bTexture = 0;
  EXPECT_EQ(solid->CreateTexture(), 0);
  EXPECT_EQ(solid->m_nTexture, 0u);
}

// ---- Foundation body and water table ----------------------------------------------------------------------

TEST_F(GeoDrawTest, FoundationBodyTranslucentGreyOrLitBluishWithHotOutline) {
  view.m_fPointColor[0] = 1.0f, view.m_fPointColor[1] = 1.0f, view.m_fPointColor[2] = 0.0f;  // hot: yellow
  std::vector<CGjTri3D*> tris = m3test::AddTris(model, m3test::BoxTris(20, 20, -10, 80, 80, 0));
  CGjJiChu3D* body = model.AddJiChu3D(tris);
  body->m_pViewPort = &view;
  const float dim[4] = {0.2f, 0.2f, 0.2f, 1.0f};  // a dim light, so the lit colours do not saturate
  glLightfv(GL_LIGHT0, GL_DIFFUSE, dim);
  const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);

  Render(0, 0, 0, {body});  // no rings yet: surface only
  const auto lit = PixelAt(50, 50);
  EXPECT_GT(lit[2], lit[0] + 40);  // bluish
  EXPECT_EQ(lit[0], lit[1]);
  EXPECT_TRUE(Capture([&] { Draw(body, model, GL_RENDER); }).lines.empty());

  body->set_m_byteStatus(kStatusTranslucent);
  Render(0, 0, 0, {body});
  const auto grey = PixelAt(50, 50);
  EXPECT_NEAR(grey[0], 255 * 0.5 * 0.3, 2);
  EXPECT_EQ(grey[0], grey[1]);
  EXPECT_EQ(grey[1], grey[2]);
  EXPECT_EQ(DepthAt(50, 50), 1.0f);

  body->set_m_byteStatus(kStatusNormal);
  ASSERT_EQ(body->FindOutLine(10.0), 6);
  const Feedback fb = Capture([&] { Draw(body, model, GL_RENDER); });
  EXPECT_EQ(fb.lines.size(), 6u * 4u);
  for (const auto& l : fb.lines) ExpectColour(l[0], {1.0f, 1.0f, 0.0f});
  body->m_pViewPort = nullptr;  // without a view: red
  ExpectColour(Capture([&] { Draw(body, model, GL_RENDER); }).lines.at(0)[0], {1.0f, 0.0f, 0.0f});
}

TEST_F(GeoDrawTest, WaterTableStaysOpaqueWhenTheStrataTurnTranslucent) {
  CKvGeoDiCeng* stratum = AddStratum(0.6f, 0.4f, 0.2f);
  CGjDiCeng3D* solid = Solid(Square(0, 0, 40, 100, 0), 0);
  CGjShuiWei* water = model.AddShuiWei(Square(60, 0, 100, 100, 0));
  for (CKvGeoDiCeng* s : geo.m_vecDiCeng) s->m_bTranslucent = 1;  // the view's translucent command
  (void)stratum;
  const Feedback fb = Capture([&] {
    Draw(solid, model, GL_RENDER);
    Draw(water, model, GL_RENDER);
  });
  ASSERT_EQ(fb.polygons.size(), 4u);
  EXPECT_NEAR(fb.polygons[0][0].rgba[3], 0.3f, 0.01f);
  EXPECT_NEAR(fb.polygons[2][0].rgba[3], 1.0f, 0.01f);
  Render(0, 0, 0, {solid, water});
  EXPECT_EQ(DepthAt(20, 50), 1.0f);
  EXPECT_LT(DepthAt(80, 50), 1.0f);
}

// ---- Fault ------------------------------------------------------------------------------------------------

TEST_F(GeoDrawTest, FaultLabelAtTheHighestRingPointAndFlatColourSwitch) {
  const int f = AddFault(geo, "断层F2");
  // Two triangles sharing an edge: one ring of four points; the highest is (90, 60, 25).
  std::vector<tagGeoTri*> tris = m3test::GeoTris({{CDPoint(10, 10, 0), CDPoint(50, 10, 5), CDPoint(90, 60, 25)},
                                                  {CDPoint(10, 10, 0), CDPoint(90, 60, 25), CDPoint(20, 70, 10)}});
  CGjFault3D* fault = model.AddFault3D(f, tris, &geo);
  m3test::FreeGeoTris(tris);
  ASSERT_NE(fault, nullptr);
  ASSERT_EQ(fault->m_vecOutLine.size(), 1u);
  fault->m_fColor[0] = 0.2f, fault->m_fColor[1] = 0.4f, fault->m_fColor[2] = 0.6f;

  Feedback fb = Capture([&] { Draw(fault, model, GL_RENDER); });
  ASSERT_EQ(fb.polygons.size(), 2u);
  EXPECT_EQ(fb.lines.size(), 4u);
  ExpectColour(fb.lines[0][0], {1.0f, 0.0f, 0.0f});
  ASSERT_EQ(fb.bitmaps.size(), 1u);
  EXPECT_NEAR(fb.bitmaps[0].x, Win(90), 0.01);
  EXPECT_NEAR(fb.bitmaps[0].y, Win(60), 0.01);
  // Lit red: the material, not the component's colour.
  EXPECT_GT(fb.polygons[0][0].rgba[0], 0.5f);
  EXPECT_NEAR(fb.polygons[0][0].rgba[1], 0.0f, 0.01f);

  fault->m_bHeightColor = 1;  // the elevation-colour switch: unlit, in the component's colour
  fb = Capture([&] { Draw(fault, model, GL_RENDER); });
  for (const auto& p : fb.polygons)
    for (const auto& v : p) ExpectColour(v, {0.2f, 0.4f, 0.6f});

  // A fault without its record or project draws nothing.
  fault->m_pGeoInfo = nullptr;
  fb = Capture([&] { Draw(fault, model, GL_RENDER); });
  EXPECT_TRUE(fb.polygons.empty() && fb.bitmaps.empty());
}

// ---- Borehole columns -------------------------------------------------------------------------------------

TEST_F(GeoDrawTest, BoreholeColumnsStackWithoutGapsAndShowTheirName) {
  AddStratum(1.0f, 0.0f, 0.0f);
  AddStratum(0.0f, 0.0f, 1.0f);
  // First layer's bottom above the collar; a layer naming no stratum in the middle; an index past the list.
  CKvGeoZuanKong* zk = AddBorehole(geo, "ZK-7", 40, 60, 10, {{0, 12}, {1, 4}, {-1, 0}, {5, -1}, {0, -6}});
  zk->m_vecDC[1]->m_dRadius = 1.5;
  CGjZuanKong3D* column = model.AddZuanKong3D(zk, &geo);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->QueryBasicType(), 81);
  ASSERT_EQ(column->GetColumnCount(), 5);
  auto zRange = [](const CColumn3DZK& c) {
    float lo = 1e30f, hi = -1e30f;
    for (int v = 0; v < c.m_nVertexNum; ++v)
      lo = std::min(lo, c.m_aVertex[3 * v + 2]), hi = std::max(hi, c.m_aVertex[3 * v + 2]);
    return std::make_pair(lo, hi);
  };
  EXPECT_EQ(zRange(column->Columns()[0]), std::make_pair(10.0f, 10.0f));  // clamped to the collar
  EXPECT_EQ(zRange(column->Columns()[1]), std::make_pair(4.0f, 10.0f));
  EXPECT_EQ(column->Columns()[2].m_nVertexNum, 0);  // no stratum: empty
  EXPECT_EQ(column->Columns()[3].m_nVertexNum, 0);
  EXPECT_EQ(zRange(column->Columns()[4]), std::make_pair(-6.0f, 4.0f));  // starts where column 1 ended
  EXPECT_EQ(column->Columns()[1].m_fFacesColor[2], 1.0f);
  EXPECT_EQ(column->Columns()[1].m_bOwnColor, 1);
  // Extent: radii 1.5 and 0.8 around (40, 60), collar down to the last bottom.
  EXPECT_DOUBLE_EQ(column->m_Extent.xmin, 38.5);
  EXPECT_DOUBLE_EQ(column->m_Extent.ymax, 61.5);
  EXPECT_DOUBLE_EQ(column->m_Extent.zmax, 10.0);
  EXPECT_DOUBLE_EQ(column->m_Extent.zmin, -6.0);

  // Rendered: the side faces and caps of the three built columns (36 ring points each), lit with the
  // stratum colours, and the name at the collar.
  glEnable(GL_LIGHTING);
  Feedback fb = Capture([&] { Draw(column, model, GL_RENDER); });
  glDisable(GL_LIGHTING);
  ASSERT_EQ(fb.bitmaps.size(), 1u);
  EXPECT_NEAR(fb.bitmaps[0].x, Win(40), 0.01);
  EXPECT_NEAR(fb.bitmaps[0].y, Win(60), 0.01);
  EXPECT_GT(fb.polygons.size(), 0u);
  EXPECT_LE(fb.polygons.size(), 3u * (72u + 72u));
  // The faces take their stratum's colour through the colour material (plus the white specular shine):
  // red for the first and last column, blue for the second.
  int red = 0, blue = 0;
  for (const auto& p : fb.polygons) {
    red += p[0].rgba[0] > 0.9f && p[0].rgba[1] < 0.6f && p[0].rgba[2] < 0.6f;
    blue += p[0].rgba[2] > 0.9f && p[0].rgba[0] < 0.6f && p[0].rgba[1] < 0.6f;
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);

  // Linking switch 0: nothing drawn, the extent still computed.
  zk->m_bLink = 0;
  column->m_Extent = OldType::CKvBox3D();
  column->CalExtent();
  EXPECT_DOUBLE_EQ(column->m_Extent.xmin, 38.5);
  fb = Capture([&] { Draw(column, model, GL_RENDER); });
  EXPECT_TRUE(fb.polygons.empty() && fb.bitmaps.empty());
}

// The columns are laid out when the component is calculated and their meshes formed when first used; the
// meshes are those the borehole and the strata gave at the calculation, even when both have changed since,
// and a new calculation takes the changes. Judged against columns formed directly from the layers with
// the stacking rule (collar down, bottoms clamped to the running top, layers without a stratum empty).
TEST_F(GeoDrawTest, BoreholeColumnsAreFormedFromTheLayersAsCalculated) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    unsigned state = seed * 2246822519u;
    auto next = [&state](int n) {
      state = state * 1664525u + 1013904223u;
      return static_cast<int>((state >> 8) % static_cast<unsigned>(n));
    };
    CKvGeoInfoBase project;
    for (int s = 0; s < 3; ++s) {
      CKvGeoDiCeng* stratum = new CKvGeoDiCeng;
      for (float& c : stratum->m_fColor) c = static_cast<float>(next(256)) / 255.0f;
      project.m_vecDiCeng.push_back(stratum);
    }
    CKvGeoZuanKong* zk = AddBorehole(project, "ZK", 3.0 * next(10), 2.0 * next(10), 0.37 * next(40), {});
    const int layers = 1 + next(6);
    for (int l = 0; l < layers; ++l) {
      CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
      const int kStrata[] = {-1, 0, 1, 2, 5};
      dc->m_nDiCengIndex = kStrata[next(5)];
      dc->m_dBottom = 12.0 - 0.7 * next(40);
      dc->m_dRadius = 0.2 + 0.1 * next(20);
      zk->m_vecDC.push_back(dc);
    }
    // The columns as the rule forms them from the borehole and the strata as they are now.
    auto expected = [&]() {
      std::vector<CColumn3DZK> out(zk->m_vecDC.size());
      float top = static_cast<float>(zk->m_dLevel);
      for (size_t l = 0; l < zk->m_vecDC.size(); ++l) {
        const CKvGeoZuanKongDC* dc = zk->m_vecDC[l];
        if (dc->m_nDiCengIndex < 0 || dc->m_nDiCengIndex >= 3) continue;
        const float bottom = std::min(top, static_cast<float>(dc->m_dBottom));
        out[l].m_bOwnColor = 1;
        for (int c = 0; c < 3; ++c) out[l].m_fFacesColor[c] = project.m_vecDiCeng[static_cast<size_t>(dc->m_nDiCengIndex)]->m_fColor[c];
        out[l].FormColumn(0.0f, 0.0f, top, bottom, static_cast<float>(dc->m_dRadius), 360.0f, 10.0f);
        top = bottom;
      }
      return out;
    };
    auto same = [](const CColumn3DZK& a, const CColumn3DZK& b) {
      bool caps = true;
      for (int k = 0; k < 3; ++k) caps = caps && a.m_aTopCap[k] == b.m_aTopCap[k] && a.m_aBottomCap[k] == b.m_aBottomCap[k];
      return caps && a.m_aVertex == b.m_aVertex && a.m_aEdgeStart == b.m_aEdgeStart && a.m_aEdgeEnd == b.m_aEdgeEnd &&
             a.m_aFace1 == b.m_aFace1 && a.m_aFace2 == b.m_aFace2 && a.m_aFace3 == b.m_aFace3 &&
             a.m_nVertexNum == b.m_nVertexNum && a.m_nEdgeNum == b.m_nEdgeNum && a.m_nFaceNum == b.m_nFaceNum &&
             a.m_nTopTriNum == b.m_nTopTriNum && a.m_nBottomTriNum == b.m_nBottomTriNum && a.m_nRingNum == b.m_nRingNum &&
             a.m_bOwnColor == b.m_bOwnColor && std::equal(a.m_fFacesColor, a.m_fFacesColor + 4, b.m_fFacesColor) &&
             a.m_fCenterX == b.m_fCenterX && a.m_fCenterY == b.m_fCenterY;
    };
    const std::vector<CColumn3DZK> asCalculated = expected();
    CStratomillData holder;
    CGjZuanKong3D* column = holder.AddZuanKong3D(zk, &project);
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->GetColumnCount(), layers);

    // The borehole and a stratum change without a new calculation: the columns keep what was calculated.
    for (CKvGeoZuanKongDC* dc : zk->m_vecDC) dc->m_dBottom -= 1.5, dc->m_dRadius *= 2.0;
    zk->m_dLevel += 2.0;
    project.m_vecDiCeng[static_cast<size_t>(next(3))]->m_fColor[next(3)] += 0.5f;
    CColumn3DZK* formed = column->Columns();
    ASSERT_NE(formed, nullptr);
    EXPECT_EQ(column->Columns(), formed);  // formed once
    for (int l = 0; l < layers; ++l) EXPECT_TRUE(same(formed[l], asCalculated[static_cast<size_t>(l)])) << "layer " << l;

    // A new calculation takes the borehole and strata as they are now.
    const std::vector<CColumn3DZK> now = expected();
    column->OnCalcParameters();
    formed = column->Columns();
    for (int l = 0; l < layers; ++l) EXPECT_TRUE(same(formed[l], now[static_cast<size_t>(l)])) << "layer " << l;
  }
}

// ---- Building scene ---------------------------------------------------------------------------------------

TEST_F(GeoDrawTest, SceneDrawsOneLitTrianglePerFaceWithItsNormal) {
  CLoad3DSToSBObj& scene = model.m_3DSScene;
  CSBObjMesh* mesh = static_cast<CSBObjMesh*>(scene.addMesh("m", 6, 2));
  // Given as (a, b, c), stored as (a, c, b): a face lying flat (normal +z) and one tilted to the normal
  // (0.8, 0, 0.6).
  const float v[6][3] = {{10, 0, 10}, {50, 0, 10}, {50, 0, 50}, {60, 0, 10}, {90, -40, 10}, {60, 0, 50}};
  for (int i = 0; i < 6; ++i) mesh->setVertex(i, v[i][0], v[i][1], v[i][2]);
  mesh->setFace(0, 2, 1, 0);  // recorded (0, 1, 2)
  mesh->setFace(1, 5, 4, 3);  // recorded (3, 4, 5)
  ASSERT_EQ(mesh->m_vecFaceA.size(), 2u);
  const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  const Feedback fb = Capture([&] { scene.DrawMe(GL_RENDER); });
  ASSERT_EQ(fb.polygons.size(), 2u);
  // Lit by the light shining down the view (diffuse 1, ambient 0.2 x 0.2): the flat face gets the full
  // diffuse, the tilted one 0.6 of it.
  EXPECT_GT(fb.polygons[0][0].rgba[0], 0.99f);
  EXPECT_NEAR(fb.polygons[1][0].rgba[0], 0.6f + 0.04f, 0.01f);
  EXPECT_TRUE(Capture([&] { scene.DrawMe(GL_SELECT); }).polygons.empty());
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));  // state restored
}

}  // namespace
