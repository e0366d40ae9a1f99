// The components' GL drawing on a real context (Mesa under Xvfb): selection-mode hits map back to their
// components through the picking names and never to hidden ones; render mode shows hot, selected and own
// colours and the mesh's height bands at known pixels, and restores the GL state it changed.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <set>
#include <vector>

#include "component_fixtures.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/win_app.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/cad_database.h"
#include "gl_window_fixture.h"
#include "scenecore/view/matrix44.h"
#include "scenecore/view/pick_names.h"
#include "widgetry/acad_color.h"

namespace {

constexpr int kSize = 64;
using Rgb = std::array<int, 3>;

/// The suites' GL child window (gl_window_fixture.h): its own context, made current in WM_CREATE.
using CGLWnd = CTestGLWnd;

/// Model x, y in [-1, 1] to window pixels.
int Pixel(double v) { return static_cast<int>((v + 1.0) / 2.0 * kSize); }

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "components", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
    ASSERT_TRUE(gl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kSize, kSize), frame, 1));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(gl);
    ASSERT_TRUE(wglMakeCurrent(gl.m_hDC, gl.m_hRC));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    glPointSize(1.0f);
  }
  void TearDown() override {
    db.InitMe();  // textures and lists go while the context lives
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }

  CGjPoint3D* AddPoint(double x, double y, double z = 0.0, BYTE status = kStatusNormal) {
    CGjPoint3D* p = new CGjPoint3D(&db);
    p->m_Point = CDPoint(x, y, z);
    p->m_dwGouJianID = db.GetNextID(scenecore::kTypePoint);
    p->m_byteStatus = status;
    p->m_pViewPort = &view;
    db.AddGouJian(p);
    return p;
  }
  CGjLine3D* AddLine(CGjPoint3D* a, CGjPoint3D* b) {
    CGjLine3D* l = new CGjLine3D(&db);
    l->m_pStartPt = a, l->m_pEndPt = b;
    l->m_dwGouJianID = db.GetNextID(scenecore::kTypeLine);
    l->m_pViewPort = &view;
    db.AddGouJian(l);
    return l;
  }
  CGjTri3D* AddTri(CGjPoint3D* a, CGjPoint3D* b, CGjPoint3D* c) {
    CGjTri3D* t = new CGjTri3D(&db);
    t->m_pPt[0] = a, t->m_pPt[1] = b, t->m_pPt[2] = c;
    t->m_dwGouJianID = db.GetNextID(kTypeTriangle);
    db.AddGouJian(t);
    return t;
  }
  /// A mesh of one triangle per corner triple, its corner points hidden, outlined by `outline`.
  CGjTriMesh* AddMesh(const std::vector<std::array<double, 9>>& tris, const std::vector<CGjPoint3D*>& outline = {}) {
    CGjTriMesh* m = new CGjTriMesh(&db);
    for (const auto& t : tris) {
      CGjPoint3D* a = AddPoint(t[0], t[1], t[2], kStatusHidden);
      CGjPoint3D* b = AddPoint(t[3], t[4], t[5], kStatusHidden);
      CGjPoint3D* c = AddPoint(t[6], t[7], t[8], kStatusHidden);
      m->m_aryTri.Add(AddTri(a, b, c));
    }
    for (CGjPoint3D* p : outline) m->m_aryOutLine.Add(p);
    m->m_dwGouJianID = db.GetNextID(kTypeTriMesh);
    m->m_pViewPort = &view;
    db.AddGouJian(m);
    return m;
  }

  void Projection(bool pick, int px, int py) {
    GLint viewport[4] = {0, 0, kSize, kSize};
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pick) gluPickMatrix(px, py, 3.0, 3.0, viewport);
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  /// Picks at model point (x, y): every hit record's last name turned back into its object.
  std::set<CGouJian3D*> PickAt(double x, double y) {
    std::vector<GLuint> buffer(4096);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(CKvPickNames::kBaseName);
    Projection(true, Pixel(x), Pixel(y));
    G_cPickNames.Reset();
    db.DrawGL(GL_SELECT);
    const GLint hits = glRenderMode(GL_RENDER);
    EXPECT_GE(hits, 0);
    std::set<CGouJian3D*> picked;
    size_t at = 0;
    for (GLint h = 0; h < hits; ++h) {
      const GLuint names = buffer[at];
      const GLuint last = buffer[at + 2 + names];
      at += 3 + names;
      EXPECT_NE(last, CKvPickNames::kBaseName) << "a hit without a component's name";
      CGouJian3D* g = static_cast<CGouJian3D*>(G_cPickNames.ObjectOf(last));
      EXPECT_NE(g, nullptr);
      if (g != nullptr) picked.insert(g);
    }
    return picked;
  }

  void Render() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Projection(false, 0, 0);
    db.DrawGL(GL_RENDER);
    glFinish();
  }

  Rgb ReadAt(double x, double y) {
    unsigned char rgb[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(Pixel(x), Pixel(y), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return Rgb{rgb[0], rgb[1], rgb[2]};
  }

  static Rgb Aci(int index) {
    int r = 0, g = 0, b = 0;
    Get_AcadRGB(index, r, g, b);
    return Rgb{r, g, b};
  }

  CFrameWnd* frame = nullptr;
  CGLWnd gl;
  fixtures::CountingViewPort view;
  CKvCADDataBase db;
};

TEST_F(DrawingTest, SelectionHitsMapBackToVisibleComponents) {
  CGjPoint3D* point = AddPoint(-0.5, -0.5);
  AddPoint(-0.5, -0.5, 0.0, kStatusHidden);  // at the same place, hidden
  CGjLine3D* line = AddLine(AddPoint(0.5, -0.9, 0, kStatusHidden), AddPoint(0.5, 0.9, 0, kStatusHidden));
  CGjTriMesh* mesh = AddMesh({{-0.9, 0.2, 0, -0.1, 0.2, 0, -0.5, 0.9, 0}});
  CGjPolygon3D* poly = new CGjPolygon3D(&db);
  for (auto xy : {std::array<double, 2>{-0.2, -0.8}, {0.2, -0.8}, {0.2, -0.4}, {-0.2, -0.4}})
    poly->m_aryPt.Add(AddPoint(xy[0], xy[1], 0, kStatusHidden));
  poly->m_dwGouJianID = db.GetNextID(kTypePolygon);
  db.AddGouJian(poly);
  CGjPoint3D* moved = AddPoint(0.0, 0.6);  // drawn displaced by a temporary matrix, picked where it is
  moved->InitTempMatrix()->Translate(OldType::CGeoVector(0.3, 0.0, 0.0));

  EXPECT_EQ(PickAt(-0.5, -0.5), (std::set<CGouJian3D*>{point}));
  EXPECT_EQ(PickAt(0.5, 0.0), (std::set<CGouJian3D*>{line}));
  EXPECT_EQ(PickAt(-0.5, 0.4), (std::set<CGouJian3D*>{mesh}));
  EXPECT_EQ(PickAt(0.2, -0.6), (std::set<CGouJian3D*>{poly}));
  EXPECT_TRUE(PickAt(0.0, -0.6).empty());  // inside the outline: only edges are pickable
  EXPECT_TRUE(PickAt(0.85, 0.85).empty());
  EXPECT_EQ(PickAt(0.0, 0.6), (std::set<CGouJian3D*>{moved}));

  // Hiding a component takes it out of picking; the names are those of the last pass only.
  point->set_m_byteStatus(kStatusHidden);
  EXPECT_TRUE(PickAt(-0.5, -0.5).empty());
  mesh->set_m_byteStatus(kStatusHidden);
  EXPECT_TRUE(PickAt(-0.5, 0.4).empty());
  // Every visible drawable got exactly one name: point 'moved', the line, the polygon.
  EXPECT_EQ(G_cPickNames.GetCount(), 3u);
}

TEST_F(DrawingTest, RenderShowsHotSelectedAndOwnColours) {
  view.m_fPointColor[0] = 1.0f, view.m_fPointColor[1] = 1.0f, view.m_fPointColor[2] = 0.0f;  // hot: yellow
  view.m_fLineColor[0] = 0.0f, view.m_fLineColor[1] = 1.0f, view.m_fLineColor[2] = 1.0f;   // selected: cyan
  AddPoint(-0.8, -0.8);
  AddPoint(-0.4, -0.8, 0, kStatusSelected);
  CGjPoint3D* hot = AddPoint(0.0, -0.8);
  view.m_pHotObject = hot;
  AddPoint(0.4, -0.8, 0, kStatusHighlighted);
  AddPoint(0.8, -0.8, 0, kStatusHidden);
  AddLine(AddPoint(-0.9, 0.0, 0, kStatusHidden), AddPoint(-0.1, 0.0, 0, kStatusHidden));
  CGjLine3D* selectedLine = AddLine(AddPoint(0.1, 0.0, 0, kStatusHidden), AddPoint(0.9, 0.0, 0, kStatusHidden));
  selectedLine->set_m_byteStatus(kStatusSelected);
  CGjPoint3D* unlinked = AddPoint(-0.8, 0.8);
  unlinked->m_pViewPort = nullptr;
  unlinked->set_m_byteStatus(kStatusSelected);  // without a viewport: the default green

  Render();
  const Rgb red{255, 0, 0}, yellow{255, 255, 0}, cyan{0, 255, 255}, blue{0, 0, 255}, black{0, 0, 0};
  EXPECT_EQ(ReadAt(-0.8, -0.8), red);
  EXPECT_EQ(ReadAt(-0.4, -0.8), cyan);
  EXPECT_EQ(ReadAt(0.0, -0.8), yellow);
  EXPECT_EQ(ReadAt(0.4, -0.8), yellow);
  EXPECT_EQ(ReadAt(0.8, -0.8), black);
  EXPECT_EQ(ReadAt(-0.5, 0.0), blue);
  EXPECT_EQ(ReadAt(0.5, 0.0), cyan);
  EXPECT_EQ(ReadAt(-0.8, 0.8), (Rgb{0, 255, 0}));
}

TEST_F(DrawingTest, MeshHeightBandsAndOutline) {
  // Two flat triangles, one at the bottom height and one at the top of the mesh's extent.
  CGjPoint3D* o1 = AddPoint(-0.9, 0.1, 1, kStatusHidden);
  CGjPoint3D* o2 = AddPoint(0.9, 0.1, 1, kStatusHidden);
  CGjTriMesh* mesh = AddMesh({{-0.9, -0.9, 0, 0.9, -0.9, 0, 0.0, -0.1, 0}, {-0.9, 0.1, 1, 0.9, 0.1, 1, 0.0, 0.9, 1}},
                             {o1, o2});
  mesh->m_bHeightColor = 1;
  Render();
  EXPECT_EQ(ReadAt(0.0, -0.6), Aci(200));
  EXPECT_EQ(ReadAt(0.0, 0.5), Aci(10));
  EXPECT_EQ(ReadAt(0.0, 0.1), Aci(10));  // no outline while the mesh is neither hot nor selected

  mesh->set_m_byteStatus(kStatusSelected);
  Render();
  EXPECT_EQ(ReadAt(0.0, 0.1), (Rgb{0, 255, 0}));
  view.m_pHotObject = mesh;
  Render();
  EXPECT_EQ(ReadAt(0.0, 0.1), (Rgb{255, 0, 0}));
  EXPECT_EQ(ReadAt(0.0, 0.5), Aci(10));
}

/// A mesh kind that makes its texture when first drawn (or fails to, on request) and counts the calls.
class TexturedMesh : public CGjTriMesh {
 public:
  explicit TexturedMesh(CKvCADDataBase* db) : CGjTriMesh(db) {}
  int CreateTexture() override {
    ++creates;
    if (fail) {
      m_uTexture = 77;  // a half-made texture: the drawing deletes it again
      return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const unsigned char texel[3] = {0, 255, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    m_uTexture = name;
    return 1;
  }
  void DeleteTexture() override {
    ++deletes;
    CGjTriMesh::DeleteTexture();
  }
  int creates = 0;
  int deletes = 0;
  bool fail = false;
};

TEST_F(DrawingTest, MeshMakesItsTextureOnceAndDeletesAFailedOne) {
  TexturedMesh* mesh = new TexturedMesh(&db);
  CGjPoint3D* a = AddPoint(-0.9, -0.9, 0, kStatusHidden);
  CGjPoint3D* b = AddPoint(0.9, -0.9, 0, kStatusHidden);
  CGjPoint3D* c = AddPoint(0.0, 0.9, 0, kStatusHidden);
  mesh->m_aryTri.Add(AddTri(a, b, c));
  mesh->m_dwGouJianID = db.GetNextID(kTypeTriMesh);
  db.AddGouJian(mesh);

  Render();
  Render();
  EXPECT_EQ(mesh->creates, 1);
  EXPECT_EQ(mesh->deletes, 0);
  const GLuint name = mesh->m_uTexture;
  ASSERT_NE(name, 0u);
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));  // texturing is the mesh's own state

  mesh->DeleteTexture();
  EXPECT_FALSE(glIsTexture(name));
  mesh->fail = true;
  Render();
  EXPECT_EQ(mesh->creates, 2);
  EXPECT_EQ(mesh->deletes, 2);
  EXPECT_EQ(mesh->m_uTexture, 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawingTest, DrawingRestoresTheStateItChanges) {
  CGjPoint3D* p = AddPoint(0.0, 0.0);
  p->set_m_byteStatus(kStatusSelected);
  AddLine(AddPoint(-0.5, 0.5), AddPoint(0.5, 0.5));
  CGjTriMesh* lit = AddMesh({{-0.9, -0.9, 0, 0.9, -0.9, 0, 0.0, -0.1, 0}});
  lit->InitTempMatrix()->Translate(OldType::CGeoVector(0.1, 0.0, 0.0));
  CGjTriMesh* banded = AddMesh({{-0.9, -0.9, 0, 0.9, -0.9, 0, 0.0, -0.1, 0.5}});
  banded->m_bHeightColor = 1;
  banded->set_m_byteStatus(kStatusSelected);
  glDepthFunc(GL_LESS);
  glColor3f(0.25f, 0.5f, 0.75f);
  for (UINT mode : {GL_RENDER, GL_SELECT}) {
    if (mode == GL_RENDER) {
      Render();
    } else {
      PickAt(0.0, 0.0);
    }
    GLfloat width = 0.0f, size = 0.0f, colour[4] = {0, 0, 0, 0};
    GLint depthFunc = 0, matrixDepth = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &matrixDepth);
    EXPECT_EQ(width, 1.0f);
    EXPECT_EQ(size, 1.0f);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(matrixDepth, 1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(DrawingTest, OtherModesDrawNothing) {
  AddPoint(0.0, 0.0);
  AddLine(AddPoint(-0.5, 0.5), AddPoint(0.5, 0.5));
  AddMesh({{-0.9, -0.9, 0, 0.9, -0.9, 0, 0.0, -0.1, 0}});
  std::vector<GLfloat> feedback(1024);
  glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
  glRenderMode(GL_FEEDBACK);
  Projection(false, 0, 0);
  db.DrawGL(GL_FEEDBACK);
  EXPECT_EQ(glRenderMode(GL_RENDER), 0);
}

}  // namespace
