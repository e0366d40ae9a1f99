// The GL outline font on a real context under Xvfb: lists built from the mapped TrueType files, text drawn
// where its metrics say, lists replaced and freed, lists shared between the windows' contexts, and
// double-byte characters.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gl_window_fixture.h"
#include "scenecore/view/gl_font.h"

namespace {

/// Exposes the double-byte conversion.
class CTestGLFont : public CKvGLFont {
 public:
  using CKvGLFont::GLDrawDBText;
};

HFONT MakeFont(const char* face, BYTE charSet, int weight = FW_SEMIBOLD) {
  LOGFONT lf{};
  lf.lfHeight = 18;
  lf.lfWidth = 2;
  lf.lfWeight = weight;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfQuality = ANTIALIASED_QUALITY;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return ::CreateFontIndirect(&lf);
}

struct Box {
  int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1, count = 0;  // GL window coordinates
};

class GLFontTest : public GLWindowTest<240, 120> {
 protected:
  void SetUp() override {
    GLWindowTest::SetUp();
    PixelProjection();
  }
  static void PixelProjection() {
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, W, 0, H, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
  }
  /// Clears to black, draws in white, and boxes the pixels drawn.
  Box Drawn(const std::function<void()>& draw) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    draw();
    glFinish();
    std::vector<GLubyte> px(static_cast<size_t>(W) * H * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    Box b;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (px[(static_cast<size_t>(y) * W + x) * 3] > 0) {
          b.left = std::min(b.left, x), b.right = std::max(b.right, x);
          b.bottom = std::min(b.bottom, y), b.top = std::max(b.top, y);
          ++b.count;
        }
    return b;
  }
};

TEST_F(GLFontTest, NothingIsDrawnBeforeTheListsExist) {
  // Other lists of the process occupy the low numbers; a font without lists must not call them.
  const GLuint others = glGenLists(300);
  ASSERT_NE(others, 0u);
  for (GLuint i = 0; i < 300; ++i) {
    glNewList(others + i, GL_COMPILE);
    glRecti(0, 0, W, H);
    glEndList();
  }
  CKvGLFont font;
  EXPECT_EQ(font.m_bListsMade, 0);
  EXPECT_EQ(Drawn([&] { font.DrawTextA(10, 10, 0, "Ab1", 30, 0, 1, 0, 0, -1, -1); }).count, 0);
  glDeleteLists(others, 300);
}

TEST_F(GLFontTest, AsciiTextFollowsTheMetrics) {
  CKvGLFont font;
  font.FormTxtList(nullptr, MakeFont("Arial", ANSI_CHARSET), 0);
  ASSERT_EQ(font.m_bListsMade, 1);
  ASSERT_NE(font.m_uiListBase, 0u);
  for (int code : {0, 65, 254, 255}) EXPECT_TRUE(glIsList(font.m_uiListBase + code)) << code;
  const auto& a = font.m_agmf['A'];
  EXPECT_GT(a.fCellIncX, 0.4f);
  EXPECT_LT(a.fCellIncX, 1.0f);
  EXPECT_GT(a.fBlackBoxY, 0.5f);  // a capital is most of an em high
  EXPECT_EQ(a.fCellIncY, 0.0f);
  EXPECT_EQ(font.m_agmf[' '].fBlackBoxX, 0.0f);
  EXPECT_GT(font.m_agmf[' '].fCellIncX, 0.0f);
  EXPECT_EQ(font.m_agmf[10].fCellIncX, 0.0f);   // control codes have no glyph
  EXPECT_GT(font.m_agmf[0xE9].fBlackBoxX, 0.0f);  // code page 1252: e acute
  EXPECT_GT(font.m_agmf[0x80].fBlackBoxX, 0.0f);  // the euro sign
  EXPECT_EQ(font.m_agmf[255].fCellIncX, 0.0f);    // list 255 stays empty

  const float size = 40.0f, x = 20.0f, y = 30.0f;
  const Box b = Drawn([&] { font.DrawTextA(x, y, 0, "Ab1", size, 0, 1, 0, 0, -1, -1); });
  ASSERT_GT(b.count, 100);
  const auto& g1 = font.m_agmf['1'];
  const auto& gb = font.m_agmf['b'];
  const float left = x + a.fOriginX * size;
  const float right = x + (a.fCellIncX + gb.fCellIncX + g1.fOriginX + g1.fBlackBoxX) * size;
  const float top = y + std::max({a.fOriginY, gb.fOriginY, g1.fOriginY}) * size;
  const float bottom = y + std::min({a.fOriginY - a.fBlackBoxY, gb.fOriginY - gb.fBlackBoxY, g1.fOriginY - g1.fBlackBoxY}) * size;
  EXPECT_NEAR(b.left, left, 1.5);
  EXPECT_NEAR(b.right + 1, right, 1.5);
  EXPECT_NEAR(b.top + 1, top, 1.5);
  EXPECT_NEAR(b.bottom, bottom, 1.5);

  // Half the width factor halves the run; alignment 1 moves it right by its whole width.
  const Box half = Drawn([&] { font.DrawTextA(x, y, 0, "Ab1", size, 0, 0.5f, 0, 0, -1, -1); });
  EXPECT_NEAR(half.right - half.left, (b.right - b.left) / 2.0, 1.5);
  const float width = (a.fCellIncX + gb.fCellIncX + g1.fCellIncX) * size;
  const Box moved = Drawn([&] { font.DrawTextA(x, y, 0, "Ab1", size, 0, 1, 0, 0, 1, -1); });
  EXPECT_NEAR(moved.left, b.left + width, 1.0);
  EXPECT_EQ(moved.top, b.top);
  // Turned 90 degrees about z: the run goes upward.
  const Box up = Drawn([&] { font.DrawTextA(120, 10, 0, "Ab1", size / 2, 90, 1, 0, 0, -1, -1); });
  EXPECT_GT(up.top - up.bottom, up.right - up.left);

  // Outlines cover fewer pixels than filled glyphs.
  CKvGLFont outline;
  outline.FormTxtList(nullptr, MakeFont("Arial", ANSI_CHARSET), 1);
  const Box lines = Drawn([&] { outline.DrawTextA(x, y, 0, "Ab1", size, 0, 1, 0, 0, -1, -1); });
  EXPECT_GT(lines.count, 20);
  EXPECT_LT(lines.count, b.count);
  EXPECT_NEAR(lines.left, b.left, 1.5);
}

TEST_F(GLFontTest, SecondBuildReplacesTheListsAndFreesTheFont) {
  CKvGLFont font;
  HFONT first = MakeFont("Arial", ANSI_CHARSET);
  font.FormTxtList(nullptr, first, 0);
  const GLuint base1 = font.m_uiListBase;
  ASSERT_NE(base1, 0u);

  // A copy shares the lists: a rebuild of the original keeps them for the copy until it goes.
  {
    CKvGLFont copy(font);
    EXPECT_EQ(copy.m_uiListBase, base1);
    HFONT second = MakeFont("Times New Roman", ANSI_CHARSET);
    font.FormTxtList(nullptr, second, 0);
    EXPECT_NE(font.m_uiListBase, base1);
    EXPECT_TRUE(glIsList(base1 + 'A'));
    EXPECT_NE(::GetObjectType(first), 0u);
    EXPECT_EQ(font.m_hFont, second);
  }
  EXPECT_FALSE(glIsList(base1 + 'A'));
  EXPECT_EQ(::GetObjectType(first), 0u);  // freed with the last holder

  // Without copies the second build deletes the first lists and font at once.
  const GLuint base2 = font.m_uiListBase;
  HFONT second = font.m_hFont;
  HFONT third = MakeFont("Arial", ANSI_CHARSET, FW_NORMAL);
  font.FormTxtList(nullptr, third, 1);
  EXPECT_EQ(::GetObjectType(second), 0u);
  EXPECT_TRUE(font.m_uiListBase == base2 || !glIsList(base2 + 'A'));
  EXPECT_EQ(font.m_nMode, 1);
  // The same font given again stays alive.
  font.FormTxtList(nullptr, third, 0);
  EXPECT_NE(::GetObjectType(third), 0u);
  EXPECT_EQ(font.m_hFont, third);
  EXPECT_GT(Drawn([&] { font.DrawTextA(10, 10, 0, "Ab1", 30, 0, 1, 0, 0, -1, -1); }).count, 50);
}

TEST_F(GLFontTest, ListsServeEveryContext) {
  // The process-wide font, built in one window's context (and kept until the process ends), draws in
  // another's.
  CKvGLFont& font = G_cGLFont;
  font.FormTxtList(CDC::FromHandle(gl.m_hDC), MakeFont("Arial", ANSI_CHARSET), 0);
  EXPECT_EQ(font.m_hDC, gl.m_hDC);
  CTestGLWnd other;
  ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, W, H), frame, 2));
  platformtest::WaitForPaint(other);
  ASSERT_TRUE(wglMakeCurrent(other.m_hDC, other.m_hRC));
  PixelProjection();
  EXPECT_GT(Drawn([&] { font.DrawTextA(10, 10, 0, "Ab1", 30, 0, 1, 0, 0, -1, -1); }).count, 50);
  other.DestroyWindow();
  MakeCurrent();
}

TEST_F(GLFontTest, DoubleByteCharactersOfTheChineseFont) {
  CTestGLFont font;
  EXPECT_FALSE(font.GLDrawDBText("中"));  // no lists yet
  font.FormTxtList(nullptr, MakeFont("宋体", GB2312_CHARSET), 0);
  ASSERT_EQ(font.m_bListsMade, 1);
  EXPECT_GT(font.m_agmf['A'].fBlackBoxX, 0.0f);  // ASCII bytes keep their glyphs
  EXPECT_TRUE(font.GLDrawDBText("中a文"));
  EXPECT_NEAR(font.m_agmf[0].fCellIncX, 1.0f, 0.05f);  // a full-width character is one em wide
  EXPECT_LT(font.m_agmf[1].fCellIncX, 0.8f);           // the single byte between
  EXPECT_NEAR(font.m_agmf[2].fCellIncX, 1.0f, 0.05f);
  EXPECT_EQ(font.m_byListOrder[1], 1);
  EXPECT_EQ(font.m_byListOrder[2], 2);
  const Box b = Drawn([&] {
    glPushMatrix();
    glTranslatef(20, 20, 0);
    glScalef(60, 60, 1);
    glCallList(font.m_uiListBase);
    glPopMatrix();
  });
  EXPECT_GT(b.count, 200);
  EXPECT_GT(b.right - b.left, 40);

  // A text longer than the lists converts only its first 256 characters: the list after them (another
  // owner's) keeps what it draws.
  const GLuint next = glGenLists(1);
  glNewList(next, GL_COMPILE);
  glRecti(0, 0, 5, 5);
  glEndList();
  std::string longText(600, 'x');
  EXPECT_TRUE(font.GLDrawDBText(longText.c_str()));
  if (next == font.m_uiListBase + 256) {
    EXPECT_EQ(Drawn([&] { glCallList(next); }).count, 25);
  }
  glDeleteLists(next, 1);
}

}  // namespace
