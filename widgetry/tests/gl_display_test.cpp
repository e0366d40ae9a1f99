// GL text settings, camera record, 3D data object and drawables without a GL context.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "widgetry/gl_display.h"

namespace {

TEST(GLFont, AccessorsStoreAndReturnTheirField) {
  // Each std::function wraps a member function pointer and takes the font as its first argument,
  // so one loop can drive the nine setter and getter pairs.
  struct Row {
    const char* name;
    std::function<void(CGLFont&, double)> set;
    std::function<double(const CGLFont&)> get;
  };
  const Row rows[] = {
      {"XOffset", &CGLFont::SetXOffset, &CGLFont::GetXOffset}, {"YOffset", &CGLFont::SetYOffset, &CGLFont::GetYOffset},
      {"ZOffset", &CGLFont::SetZOffset, &CGLFont::GetZOffset}, {"XScale", &CGLFont::SetXScale, &CGLFont::GetXScale},
      {"YScale", &CGLFont::SetYScale, &CGLFont::GetYScale},    {"ZScale", &CGLFont::SetZScale, &CGLFont::GetZScale},
      {"XRotate", &CGLFont::SetXRotate, &CGLFont::GetXRotate}, {"YRotate", &CGLFont::SetYRotate, &CGLFont::GetYRotate},
      {"ZRotate", &CGLFont::SetZRotate, &CGLFont::GetZRotate},
  };
  CGLFont font;
  // The values run from 1.25 to 13.25 in steps of 1.5, distinct and exact in binary. After the
  // nine writes they are read again in the same order, so a setter that also wrote into another
  // row's field would show up in the second pass.
  double value = 1.25;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.set(font, value);
    EXPECT_EQ(value, r.get(font));
    value += 1.5;
  }
  // Each setter touched its own field only.
  value = 1.25;
  for (const Row& r : rows) {
    EXPECT_EQ(value, r.get(font)) << r.name;
    value += 1.5;
  }
  font.SetFontType(CGLFont::GL_FONT_BITMAP);
  // Starts at a different value from the one expected, so a getter that wrote nothing would be
  // noticed.
  CGLFont::GLFontType type = CGLFont::GL_FONT_SOLID;
  font.GetFontType(&type);
  EXPECT_EQ(CGLFont::GL_FONT_BITMAP, type);
  font.SetFontSize(12.5);
  double size = 0;
  font.GetFontSize(&size);
  EXPECT_EQ(12.5, size);
  font.GetFontSize(nullptr);  // ignored
  font.SetText("深度");
  EXPECT_EQ(CString("深度"), font.GetText());
  const CGLFont copy(font);
  EXPECT_EQ(CString("深度"), copy.m_strText);
  EXPECT_EQ(font.GetZRotate(), copy.GetZRotate());
}

TEST(Camera, AccessorsReturnCopies) {
  CCamera cam;
  // Position, view and strafe use the distinct numbers 1 to 9, so an accessor that returned the
  // wrong vector would fail.
  cam.m_vPosition = CVector3(1, 2, 3);
  cam.m_vView = CVector3(4, 5, 6);
  cam.m_vUpVector = CVector3(0, 0, 1);
  cam.m_vStrafe = CVector3(7, 8, 9);
  CVector3 p = cam.Position();
  EXPECT_EQ(2.0f, p.y);
  p.x = 100;  // a copy: the camera keeps its own
  EXPECT_EQ(1.0f, cam.m_vPosition.x);
  EXPECT_EQ(100.0f, p.x);
  EXPECT_EQ(5.0f, cam.View().y);
  EXPECT_EQ(1.0f, cam.UpVector().z);
  EXPECT_EQ(9.0f, cam.Strafe().z);
  CCamera copy;
  copy = cam;
  EXPECT_EQ(7.0f, copy.Strafe().x);
  EXPECT_EQ(3.0f, CCamera(cam).Position().z);
}

TEST(DataObject, DefaultsAndCopy) {
  C3DDataKv d;
  EXPECT_EQ(0, d.m_nType);
  EXPECT_EQ(0, d.m_nFlag);
  EXPECT_EQ(0, d.m_nData);
  for (int k = 0; k < 3; ++k) {
    // The limits start inverted, the maximum low and the minimum high, so that the first value
    // compared against them, if it lies between, replaces both. Until then max is below min, which
    // marks an empty extent.
    EXPECT_EQ(-100000.0f, d.m_fMax[k]);
    EXPECT_EQ(100000.0f, d.m_fMin[k]);
  }
  // The base object returns 1 from its draw call, and no GL context exists here.
  EXPECT_EQ(1, d.DrawMe_3D_OpenGL());
  d.m_nData = 7;
  d.m_fMin[2] = -4.0f;
  const C3DDataKv c(d);
  EXPECT_EQ(7, c.m_nData);
  EXPECT_EQ(-4.0f, c.m_fMin[2]);
}

TEST(Drawables, ColourBytesBecomeFloats) {
  // A COLORREF keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red.
  struct Row {
    COLORREF colour;
    float r, g, b;
  };
  const Row rows[] = {
      {0x00FF00, 0.0f, 1.0f, 0.0f},  // second byte 255: green 1
      {0x0000FF, 1.0f, 0.0f, 0.0f},
      {0xFF0000, 0.0f, 0.0f, 1.0f},
      {0xFF808080, 128 * 0.003921569f, 128 * 0.003921569f, 128 * 0.003921569f},  // the top byte is ignored
  };
  for (const Row& row : rows) {
    C3DObject o;
    o.SetPointsColor(row.colour);
    o.SetLinesColor(row.colour);
    o.SetRoundBoxColor(row.colour);
    o.SetFacesColor(row.colour, 0.25f);
    // The four setters must convert alike. The face colour has a fourth element, the alpha, which
    // comes from the separate argument and not from the colour's top byte.
    for (const float* c : {o.m_fPointsColor, o.m_fLinesColor, o.m_fRoundBoxColor, o.m_fFacesColor}) {
      EXPECT_EQ(row.r, c[0]);
      EXPECT_EQ(row.g, c[1]);
      EXPECT_EQ(row.b, c[2]);
    }
    EXPECT_EQ(0.25f, o.m_fFacesColor[3]);
  }
  C3DObject t;
  t.SetTexture(42);
  // Setting a texture name also switches texturing on; no second call is needed.
  EXPECT_EQ(1, t.m_bTexture);
  EXPECT_EQ(42u, t.m_nTextureName);
}

TEST(Drawables, RotateParamTable) {
  // p holds the start point and then the end point. The answers are the distance, the angle in
  // degrees from the z axis, and the unit axis about which z must turn to point along the pole.
  struct Row {
    const char* name;
    float p[6];
    float length, angle, ax, ay, az;
  };
  const float s = std::sqrt(0.5f);
  // The axis is z crossed with the direction, (-dy, dx, 0) scaled to length 1, so (1,1,0) gives
  // (-s, s, 0). For an upright, downward or zero-length pole that product vanishes, and the y axis
  // is expected instead.
  const Row rows[] = {
      {"vertical", {0, 0, 0, 0, 0, 2}, 2.0f, 0.0f, 0, 1, 0},
      {"along x", {0, 0, 0, 3, 0, 0}, 3.0f, 89.99999237060547f, 0, 1, 0},
      {"along y", {1, 1, 1, 1, 5, 1}, 4.0f, 89.99999237060547f, -1, 0, 0},
      {"downward", {0, 0, 2, 0, 0, 0}, 2.0f, 179.99998474121094f, 0, 1, 0},
      {"general", {0, 0, 0, 1, 1, 0}, std::sqrt(2.0f), 89.99999237060547f, -s, s, 0},
      {"equal points", {5, 6, 7, 5, 6, 7}, 0.0f, 0.0f, 0, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The outputs start with values that match no row, so the function must write them even for
    // equal points.
    float angle = -1.0f;
    CVector3 axis(9, 9, 9);
    const float len = CPole3D::GetRotateParam(r.p[0], r.p[1], r.p[2], r.p[3], r.p[4], r.p[5], angle, axis);
    EXPECT_FLOAT_EQ(r.length, len);
    // With equal points the length is 0, and dividing by it would give NaN, which would spread
    // through a rotation.
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_EQ(r.angle, angle);  // exact: pi/2 and pi times 57.2957763671875, rounded once to single
    EXPECT_NEAR(r.ax, axis.x, 1e-6);
    EXPECT_NEAR(r.ay, axis.y, 1e-6);
    EXPECT_NEAR(r.az, axis.z, 1e-6);
  }
  float angle = 0;
  CVector3 axis;
  // Up at 45 degrees.
  CPole3D::GetRotateParam(0, 0, 0, 1, 0, 1, angle, axis);
  EXPECT_NEAR(45.0f, angle, 1e-4);
}

TEST(Drawables, PolygonPoleFormsThePrismAndClearEmptiesIt) {
  // A clockwise L-shaped hexagon: it is taken counter-clockwise and its caps cover its area.
  const float xs[] = {0, 0, 2, 2, 1, 1};
  const float ys[] = {0, 2, 2, 1, 1, 0};
  // For n = 6 corners the prism has 2n = 12 vertices, 3n = 18 edges and n - 2 = 4 triangles in
  // each cap. The face count is 2n = 12.
  CPolygonPole pole(6, xs, ys, 3.0f);
  EXPECT_EQ(12, pole.m_nVertexNum);
  EXPECT_EQ(18, pole.m_nEdgeNum);
  EXPECT_EQ(12, pole.m_nFaceNum);
  EXPECT_EQ(4, pole.m_nTopTriNum);
  EXPECT_EQ(4, pole.m_nBottomTriNum);
  EXPECT_EQ(3.0f, pole.m_fHeight);
  ASSERT_EQ(36u, pole.m_aVertex.size());
  // Vertices are packed as x, y, z. Index 2 is the z of the first top corner, and index 20 = 6 * 3
  // + 2 is the z of the first bottom corner.
  EXPECT_EQ(3.0f, pole.m_aVertex[2]);   // top ring first
  EXPECT_EQ(0.0f, pole.m_aVertex[20]);  // bottom ring after it
  double topArea = 0, bottomArea = 0;
  for (int t = 0; t < pole.m_nTopTriNum; ++t) {
    // Corner k of triangle t starts at float 3 * t of cap array k. Half the cross product of two
    // sides gives a signed area, so the sums check winding as well as size: the 2 by 2 square less
    // its 1 by 1 notch is 3.
    const float* a = &pole.m_aTopCap[0][3 * t];
    const float* b = &pole.m_aTopCap[1][3 * t];
    const float* c = &pole.m_aTopCap[2][3 * t];
    topArea += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
    const float* d = &pole.m_aBottomCap[0][3 * t];
    const float* e = &pole.m_aBottomCap[1][3 * t];
    const float* f = &pole.m_aBottomCap[2][3 * t];
    bottomArea += 0.5 * ((e[0] - d[0]) * (f[1] - d[1]) - (f[0] - d[0]) * (e[1] - d[1]));
  }
  EXPECT_NEAR(3.0, topArea, 1e-6);      // counter-clockwise seen from above
  EXPECT_NEAR(-3.0, bottomArea, 1e-6);  // facing down
  // The copy is taken before clear, so that its count can be checked once the original is empty.
  CPolygonPole copy(pole);
  pole.clear();
  EXPECT_EQ(0, pole.m_nVertexNum);
  EXPECT_EQ(0, pole.m_nTopTriNum);
  EXPECT_TRUE(pole.m_aVertex.empty());
  EXPECT_TRUE(pole.m_aTopCap[0].empty());
  EXPECT_EQ(0.0f, pole.m_fHeight);
  EXPECT_EQ(12, copy.m_nVertexNum);  // a copy owns its own arrays
  // Two corners cannot form an outline, and the function reports this by returning 0.
  EXPECT_EQ(0, CPolygonPole().FormPolygonPole(2, xs, ys, 1.0f));
}

TEST(Drawables, TerrainSizesItsGrid) {
  // The arguments pair a count with its spacing, first for x and then for y. The grid holds one
  // height per node, 4 * 3 = 12.
  CTerrain t(4, 0.5f, 3, 2.0f);
  EXPECT_EQ(4, t.m_nX);
  EXPECT_EQ(3, t.m_nY);
  EXPECT_EQ(0.5f, t.m_fDx);
  EXPECT_EQ(2.0f, t.m_fDy);
  EXPECT_EQ(12u, t.m_aHeight.size());
  // One bad count empties the whole grid: the valid 5 is dropped too, so the counts keep matching
  // the height array.
  CTerrain bad(-1, 1.0f, 5, 1.0f);
  EXPECT_EQ(0, bad.m_nX);
  EXPECT_EQ(0, bad.m_nY);
  EXPECT_TRUE(bad.m_aHeight.empty());
}

TEST(Drawables, ListsCopyElementByElement) {
  CPolygonPole_Ex p;
  p.m_nValue[5] = 9;
  p.m_lstOuter.AddTail(1);
  p.m_lstTri.AddTail(3);
  // This type is checked through its copy constructor and CPolygon_Ex below through assignment.
  // Both must carry the list contents over, not only the plain fields.
  CPolygonPole_Ex q(p);
  EXPECT_EQ(9, q.m_nValue[5]);
  EXPECT_EQ(1, q.m_lstOuter.GetCount());
  EXPECT_EQ(3, q.m_lstTri.GetHead());
  CPolygon_Ex e;
  e.m_lstEntry.AddTail(4);
  CPolygon_Ex f;
  f = e;
  EXPECT_EQ(4, f.m_lstEntry.GetHead());
}

}  // namespace
