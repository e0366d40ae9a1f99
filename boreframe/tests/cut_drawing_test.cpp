// The cutting plane and the excavation drawn on a real GL context (Mesa under Xvfb): the rectangle's
// outline and quad and the excavation's triangles seen through GL_FEEDBACK, the horizontal plane's
// elevation labels read back as pixels (red beyond the model's elevations, blue within them, bounds
// included), and nothing at all in selection mode.

#include <cstring>
#include <vector>

#include "boreframe/model3d/hole_any.h"
#include "geology_drawing_fixture.h"
#include "platform/ui/gdi.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/view/gl_font.h"

namespace {

using gdtest::Feedback;
using gdtest::GeoDrawTest;

class CutDrawTest : public GeoDrawTest {
 protected:
  void SetUp() override {
    GeoDrawTest::SetUp();
    LOGFONT lf{};
    lf.lfHeight = 18;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    std::strcpy(lf.lfFaceName, "Arial");
    G_cGLFont.FormTxtList(nullptr, ::CreateFontIndirect(&lf), 0);
    model.SetExtent(20, 0, -30, 80, 50, 10);  // every plane inside the window
  }
};

TEST_F(CutDrawTest, PlanesDrawOutlineAndQuadAndNothingWhenSelecting) {
  struct Case {
    const char* what;
    void (CStratomillData::*setUp)();
    void (CStratomillData::*draw)(UINT);
  } cases[] = {
      {"upright", &CStratomillData::IniPlane_ShuQie, &CStratomillData::Draw_ShuXiangPingMian},
      {"free", &CStratomillData::IniAnyPlane_Qie, &CStratomillData::Draw_AnyPlaneMian},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (model.*c.setUp)();
    glColor3f(0.2f, 0.6f, 0.4f);
    const Feedback fb = Capture([&] { (model.*c.draw)(GL_RENDER); });
    EXPECT_EQ(fb.lines.size(), 4u);
    // The quad, possibly split by the rasteriser's clipping into more than one polygon, in the
    // caller's colour (lit, so not exactly it).
    EXPECT_GE(fb.polygons.size(), 1u);
    EXPECT_TRUE(fb.bitmaps.empty());
    const Feedback picked = Capture([&] { (model.*c.draw)(GL_SELECT); });
    EXPECT_TRUE(picked.polygons.empty() && picked.lines.empty());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING) == GL_FALSE);  // state restored
  }
}

TEST_F(CutDrawTest, HorizontalPlaneLabelsItsElevationRedBeyondTheModel) {
  struct Case {
    double z;
    bool red;
  } cases[] = {{15, true}, {10, false}, {-30, false}, {-12.5, false}, {-30.01, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    model.IniPlane_PingQie(c.z);
    const Feedback fb = Capture([&] { model.Draw_ShuiPingPingMian(GL_SELECT); });
    EXPECT_TRUE(fb.polygons.empty() && fb.lines.empty());
    // The labels are the only unlit pixels: pure red or pure blue; the lit plane is grey.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.5f, 0.5f, 0.5f);
    model.Draw_ShuiPingPingMian(GL_RENDER);
    glFinish();
    std::vector<GLubyte> rgb(gdtest::kSize * gdtest::kSize * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, gdtest::kSize, gdtest::kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int red = 0, blue = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
      red += rgb[i] > 200 && rgb[i + 1] < 30 && rgb[i + 2] < 30 ? 1 : 0;
      blue += rgb[i] < 30 && rgb[i + 1] < 30 && rgb[i + 2] > 200 ? 1 : 0;
    }
    EXPECT_GT(c.red ? red : blue, 4);
    EXPECT_EQ(c.red ? blue : red, 0);
  }
}

TEST_F(CutDrawTest, ExcavationDrawsItsFacesOnlyWhenRendering) {
  EXPECT_TRUE(Capture([&] { model.Draw_HoleAny(GL_RENDER); }).polygons.empty());  // none yet
  model.SetExtent(0, 0, -20, 100, 100, 20);
  model.IniRectHole_Qie_SX(20, -10);
  glColor3f(0.9f, 0.9f, 0.1f);
  const Feedback fb = Capture([&] { model.Draw_RectHole_SX(GL_RENDER); });
  // Seen from above, the column's lit faces: 8 sides and 8 cap triangles, all emitted (no culling).
  EXPECT_EQ(fb.polygons.size(), model.m_pHoleAny->m_pSolid->faces.size());
  EXPECT_TRUE(Capture([&] { model.Draw_HoleAny(GL_SELECT); }).polygons.empty());
  // A tunnel of an unknown kind has no solid: nothing drawn.
  model.IniHoleHor(3, 1, {OldType::CGeoVector(0.0, 0.0, 0.0), OldType::CGeoVector(10.0, 0.0, 0.0)});
  ASSERT_NE(model.m_pHoleAny, nullptr);
  EXPECT_TRUE(Capture([&] { model.Draw_HoleAny(GL_RENDER); }).polygons.empty());
}

}  // namespace
