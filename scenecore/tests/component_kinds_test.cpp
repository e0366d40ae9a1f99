// The component base and the six basic kinds: defaults, the id's type byte, assignment, the temporary
// matrix, and each kind's extent and derived values.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/cad_database.h"
#include "scenecore/view/cad_frame_base.h"
#include "scenecore/view/matrix44.h"
#include "component_fixtures.h"

namespace {

// Tolerance for results that pass through square roots and divisions. Values that must come
// through untouched are compared with EXPECT_EQ or EXPECT_DOUBLE_EQ instead.
constexpr double kTol = 1e-9;

// GetExtent fills six values, the three minimums first and then the three maximums, so a failure
// at index 0 to 2 concerns the low corner and 3 to 5 the high one.
void ExpectExtent(CGouJian3D& g, double x0, double y0, double z0, double x1, double y1, double z1) {
  double e[6];
  g.GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  const double want[6] = {x0, y0, z0, x1, y1, z1};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(e[i], want[i]) << "extent value " << i;
}

// Indices 0, 5, 10 and 15 are the diagonal of the flat 4x4 array, which is what i % 5 == 0
// selects. The comparison is exact, so it suits a freshly reset matrix and not one that came out
// of arithmetic.
bool IsIdentity(const CKvMatrix44& m) {
  for (int i = 0; i < 16; ++i)
    if (m.m_dData[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return false;
  return true;
}

/// Points owned by a test; triangles and polygons refer to them.
struct Points {
  // The points are held through unique_ptr so that their addresses stay put when the vector grows;
  // components keep the raw pointers.
  std::vector<std::unique_ptr<CGjPoint3D>> all;
  // The returned pointer is borrowed. Tests declare Points before the shapes that use it, so the
  // shapes are destroyed first and never outlive their corners.
  CGjPoint3D* Add(double x, double y, double z) {
    all.push_back(std::make_unique<CGjPoint3D>());
    all.back()->m_Point = CDPoint(x, y, z);
    return all.back().get();
  }
};

// ---- Base ---------------------------------------------------------------------------------------------

TEST(ComponentBase, NewComponentDefaults) {
  CGouJian3D g;
  EXPECT_EQ(g.get_m_dwGouJianID(), 0u);
  EXPECT_EQ(g.get_m_dwGouJianNO(), 0u);
  EXPECT_EQ(g.get_m_byteStatus(), 0);
  // The factor is about 1/255, so a new component is a grey of 100 out of 255, roughly 0.392 in
  // each colour value.
  for (float c : g.m_fColor) EXPECT_FLOAT_EQ(c, 100 * 0.003921569f);
  EXPECT_DOUBLE_EQ(g.m_dAlpha, 0.3);
  EXPECT_EQ(g.m_bUndoRecord, 1);
  EXPECT_EQ(g.m_bCalculated, 0);
  EXPECT_EQ(g.GetTempMatrix(), nullptr);
  ASSERT_NE(g.GetWorldMatrix(), nullptr);
  EXPECT_TRUE(IsIdentity(*g.GetWorldMatrix()));
  EXPECT_EQ(g.m_pDataBase, nullptr);
  EXPECT_EQ(g.m_pViewPort, nullptr);
  EXPECT_EQ(g.IsPhysicalGouJian(), 1);
  EXPECT_EQ(g.QueryBasicType(), 0);
  EXPECT_EQ(g.ApplyTempMatrix(), 1);
  const CDPoint c = g.GetCentroid();
  EXPECT_EQ(c.x, 0.0);
  EXPECT_EQ(c.z, 0.0);
}

TEST(ComponentBase, OwnerConstructorTakesTheFramesActiveViewport) {
  fixtures::CountingViewPort view;
  CKvCADFrameBase frame;
  CKvCADDataBase db;
  {
    // With no frame linked to the database there is no viewport to take, and the constructor has
    // to cope with that.
    CGouJian3D noFrame(&db);
    EXPECT_EQ(noFrame.m_pDataBase, &db);
    EXPECT_EQ(noFrame.m_pViewPort, nullptr);
  }
  // The viewport is looked up during construction, through the database's frame, so both links
  // must be in place before g is built.
  db.m_pFrame = &frame;
  frame.m_pActiveViewPort = &view;
  CGouJian3D g(&db);
  EXPECT_EQ(g.m_pViewPort, &view);
  // The kinds' owner constructors set the owner only.
  CGjPoint3D p(&db);
  EXPECT_EQ(p.m_pDataBase, &db);
  EXPECT_EQ(p.m_pViewPort, nullptr);
  CGjTriMesh m(&db);
  EXPECT_EQ(m.m_pViewPort, nullptr);
}

TEST(ComponentBase, TypeByteAndVisibility) {
  CGouJian3D g;
  // The type sits in the top byte of the id and the sequence number in the lower 24 bits. set_Gjlx
  // must swap the byte and leave the 5 alone: 0x01000005 becomes 0x10000005.
  g.set_m_dwGouJianID((1u << 24) + 5);
  g.set_Gjlx(16);
  EXPECT_EQ(g.get_m_dwGouJianID(), (16u << 24) + 5);
  EXPECT_EQ(g.get_Gjlx(), 16);
  // The largest type sets the id's top bit, which would show up a signed shift or a byte spilling
  // into the sequence number.
  g.set_Gjlx(255);
  EXPECT_EQ(g.get_m_dwGouJianID(), 0xFF000005u);
  // Of the statuses tried, 2 alone hides the component; the others still count as visible.
  for (int status : {0, 1, 2, 4, 5}) {
    g.set_m_byteStatus(static_cast<BYTE>(status));
    EXPECT_EQ(g.IsVisable(), status == 2 ? 0 : 1) << status;
  }
}

TEST(ComponentBase, AssignmentCopiesOnlyLinksExtentAndExtra3) {
  CKvCADDataBase db;
  fixtures::CountingViewPort view;
  CGouJian3D a, b;
  a.m_pDataBase = &db;
  a.m_pViewPort = &view;
  a.SetExtent(1, 2, 3, 4, 5, 6);
  // Three different numbers tell the extras apart, as just the third is carried over by
  // assignment.
  a.m_nExtra1 = 11, a.m_nExtra2 = 12, a.m_nExtra3 = 13;
  a.m_dwGouJianID = 77, a.m_dwGouJianNO = 7, a.m_byteStatus = 1, a.m_fColor[0] = 0.5f, a.m_dAlpha = 0.9;
  a.m_bUndoRecord = 0, a.m_bCalculated = 1;
  a.InitTempMatrix();
  // The pointer is remembered to show that b keeps its own world matrix object. Copying a's
  // pointer would leave two components sharing one matrix.
  CKvMatrix44* world = b.GetWorldMatrix();
  b = a;
  EXPECT_EQ(b.m_pDataBase, &db);
  EXPECT_EQ(b.m_pViewPort, &view);
  ExpectExtent(b, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(b.m_nExtra3, 13);
  EXPECT_EQ(b.m_nExtra1, 0);
  EXPECT_EQ(b.m_nExtra2, 0);
  EXPECT_EQ(b.m_dwGouJianID, 0u);
  EXPECT_EQ(b.m_dwGouJianNO, 0u);
  EXPECT_EQ(b.m_byteStatus, 0);
  EXPECT_FLOAT_EQ(b.m_fColor[0], 100 * 0.003921569f);
  EXPECT_DOUBLE_EQ(b.m_dAlpha, 0.3);
  EXPECT_EQ(b.m_bUndoRecord, 1);
  EXPECT_EQ(b.m_bCalculated, 0);
  EXPECT_EQ(b.GetTempMatrix(), nullptr);
  EXPECT_EQ(b.GetWorldMatrix(), world);
}

TEST(ComponentBase, TemporaryMatrixIsReplacedAndDestroyed) {
  CGouJian3D g;
  CKvMatrix44* first = g.InitTempMatrix();
  ASSERT_NE(first, nullptr);
  // Moving the first matrix makes the identity check below meaningful: a second InitTempMatrix
  // must not hand back the old translation. The first pointer is not used after that call.
  first->Translate(OldType::CGeoVector(1.0, 0.0, 0.0));
  CKvMatrix44* second = g.InitTempMatrix();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(g.GetTempMatrix(), second);
  EXPECT_TRUE(IsIdentity(*second));
  EXPECT_EQ(g.DestroyTempMatrix(), 1);
  EXPECT_EQ(g.GetTempMatrix(), nullptr);
  // Destroying when there is no matrix also answers 1, so callers need not check first.
  EXPECT_EQ(g.DestroyTempMatrix(), 1);
}

// ---- Kinds --------------------------------------------------------------------------------------------

TEST(ComponentKinds, TypesAnswerTheirNumbers) {
  EXPECT_EQ(CGjPoint3D().QueryBasicType(), 1);
  EXPECT_EQ(CGjLine3D().QueryBasicType(), 2);
  EXPECT_EQ(CGjTri3D().QueryBasicType(), 16);
  EXPECT_EQ(CGjPolygon3D().QueryBasicType(), 17);
  EXPECT_EQ(CGjTriMesh().QueryBasicType(), 48);
  EXPECT_EQ(CGjTriSolid().QueryBasicType(), 64);
}

TEST(ComponentKinds, PointExtentCentroidAndTransform) {
  CGjPoint3D p;
  p.SetX(1), p.SetY(2), p.SetZ(3), p.SetV(9);
  p.CalExtent();
  ExpectExtent(p, 1, 2, 3, 1, 2, 3);
  const CDPoint c = p.GetCentroid();
  EXPECT_EQ(c.x, 1.0);
  EXPECT_EQ(c.y, 2.0);
  EXPECT_EQ(c.z, 3.0);
  EXPECT_EQ(p.GetV(), 9.0);

  // The temporary transform is baked into the position and composed after the world matrix; it stays.
  p.GetWorldMatrix()->Translate(OldType::CGeoVector(0.0, 0.0, 5.0));
  // The temporary move is along x and the world move along z, so each can be recognised
  // afterwards: x goes from 1 to 11, and the world matrix ends with 10 in element 12 and 5 in
  // element 14.
  CKvMatrix44* t = p.InitTempMatrix();
  t->Translate(OldType::CGeoVector(10.0, 0.0, 0.0));
  EXPECT_EQ(p.ApplyTempMatrix(), 1);
  EXPECT_DOUBLE_EQ(p.GetX(), 11.0);
  EXPECT_DOUBLE_EQ(p.GetY(), 2.0);
  EXPECT_EQ(p.GetTempMatrix(), t);
  const double* w = p.GetWorldMatrix()->m_dData;
  EXPECT_DOUBLE_EQ(w[12], 10.0);
  EXPECT_DOUBLE_EQ(w[14], 5.0);
  // Without a temporary matrix nothing changes.
  p.DestroyTempMatrix();
  // The position stays at 11, neither back at 1 nor moved on to 21: once baked in, the move does
  // not depend on the temporary matrix.
  EXPECT_EQ(p.ApplyTempMatrix(), 1);
  EXPECT_DOUBLE_EQ(p.GetX(), 11.0);
}

TEST(ComponentKinds, LineMidpointLengthAndExtent) {
  Points pts;
  CGjLine3D line;
  line.m_pStartPt = pts.Add(0, 0, 0);
  line.m_pEndPt = pts.Add(3, 4, 0);
  // Length and midpoint are stored values, filled in here; a 3-4-5 triangle makes the expected
  // length exact.
  line.OnCalcParameters();
  line.CalExtent();
  EXPECT_DOUBLE_EQ(line.m_dLength, 5.0);
  const CDPoint mid = line.GetCentroid();
  EXPECT_DOUBLE_EQ(mid.x, 1.5);
  EXPECT_DOUBLE_EQ(mid.y, 2.0);
  EXPECT_DOUBLE_EQ(mid.z, 0.0);
  ExpectExtent(line, 0, 0, 0, 3, 4, 0);
  EXPECT_EQ(line.GetStartPt(), pts.all[0].get());
  EXPECT_EQ(line.GetEndPt(), pts.all[1].get());
}

// Triangle derived values in each dominant projection, either way round.
struct TriCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Indexed by corner, then by axis. The corner order matters, since it decides which way the
  // normal points.
  double p[3][3];
  double normal[3];  // expected unit normal
  double area;
};

class TriangleValues : public ::testing::TestWithParam<TriCase> {};

TEST_P(TriangleValues, PlaneAreaCentroidAndAdjacency) {
  const TriCase& tc = GetParam();
  Points pts;
  CGjTri3D tri;
  for (int i = 0; i < 3; ++i) tri.m_pPt[i] = pts.Add(tc.p[i][0], tc.p[i][1], tc.p[i][2]);
  tri.OnCalcParameters();
  double n[3];
  tri.GetNormal(n);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[k], tc.normal[k], kTol) << k;
  EXPECT_NEAR(tri.GetArea(), tc.area, kTol);
  // The plane holds every corner.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(n[0] * tc.p[i][0] + n[1] * tc.p[i][1] + n[2] * tc.p[i][2] + tri.m_dPlaneD, 0.0, 1e-9);
  const CDPoint c = tri.GetCentroid();
  EXPECT_NEAR(c.x, (tc.p[0][0] + tc.p[1][0] + tc.p[2][0]) / 3, 1e-6);
  EXPECT_NEAR(c.y, (tc.p[0][1] + tc.p[1][1] + tc.p[2][1]) / 3, 1e-6);
  EXPECT_NEAR(c.z, (tc.p[0][2] + tc.p[1][2] + tc.p[2][2]) / 3, 1e-6);
  // OnCalcParameters also writes to the corners: each point gains one entry leading back to the
  // triangle. The size is asserted first so that entry 0 is not read from an empty array.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(tri.m_pPt[i]->m_aryTri.GetSize(), 1);
    EXPECT_EQ(tri.m_pPt[i]->m_aryTri[0], &tri);
  }
}

// Must stay above kTriangles, which reads it during initialisation. For SlopedAlongX the edges
// (1,0,1) and (0,1,0) have the cross product (-1,0,1) of length sqrt(2), giving normal parts of
// sqrt(0.5) and an area of half that length, again sqrt(0.5).
const double kS = std::sqrt(0.5);
// Normals follow the right-hand rule, so swapping two corners flips the sign and keeps the area.
// Collinear corners must give a zero normal, not a division by zero length; the plane check then
// also requires a zero plane constant.
const TriCase kTriangles[] = {
    {"HorizontalCounterClockwise", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 0, 1}, 2.0},
    {"HorizontalClockwise", {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}}, {0, 0, -1}, 2.0},
    {"VerticalPlaneX0", {{0, 0, 0}, {0, 3, 0}, {0, 0, 2}}, {1, 0, 0}, 3.0},
    {"VerticalPlaneX0Reversed", {{0, 0, 0}, {0, 0, 2}, {0, 3, 0}}, {-1, 0, 0}, 3.0},
    {"VerticalPlaneY0", {{0, 0, 0}, {4, 0, 0}, {0, 0, 1}}, {0, -1, 0}, 2.0},
    {"SlopedAlongX", {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}, {-kS, 0, kS}, kS},
    {"CollinearHasNoArea", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0}, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Kinds, TriangleValues, ::testing::ValuesIn(kTriangles),
                         [](const ::testing::TestParamInfo<TriCase>& info) { return std::string(info.param.name); });

TEST(ComponentKinds, TriangleCornerClampingAndExtent) {
  Points pts;
  CGjTri3D tri;
  for (int i = 0; i < 3; ++i) tri.m_pPt[i] = pts.Add(i, -i, 2 * i);
  // An index out of range is clamped to the nearest corner, so -1 gives corner 0 and 7 gives
  // corner 2.
  EXPECT_EQ(tri.GetPt(-1), tri.m_pPt[0]);
  EXPECT_EQ(tri.GetPt(1), tri.m_pPt[1]);
  EXPECT_EQ(tri.GetPt(7), tri.m_pPt[2]);
  tri.CalExtent();
  ExpectExtent(tri, 0, -2, 0, 2, 0, 4);
}

TEST(ComponentKinds, PolygonPlaneFromFirstSecondAndLastCorner) {
  Points pts;
  CGjPolygon3D poly;
  // A unit-square outline at height 5 with a fourth corner; the plane comes from corners 0, 1 and 3.
  for (auto xy : {std::pair<double, double>{0, 0}, {2, 0}, {2, 2}, {0, 2}}) poly.m_aryPt.Add(pts.Add(xy.first, xy.second, 5));
  poly.OnCalcParameters();
  poly.CalExtent();
  EXPECT_NEAR(poly.m_dNormal[2], 1.0, kTol);
  // The plane is written as normal · point + D = 0, so a plane at z = 5 with an upward normal has
  // D = -5.
  EXPECT_NEAR(poly.m_dPlaneD, -5.0, kTol);
  // The sides are 2 long, so 4 is the whole outline, not the 2 of the triangle formed by corners
  // 0, 1 and 3.
  EXPECT_NEAR(poly.m_dArea, 4.0, kTol);
  const CDPoint c = poly.GetCentroid();
  EXPECT_NEAR(c.x, 1.0, 1e-6);
  EXPECT_NEAR(c.y, 1.0, 1e-6);
  EXPECT_NEAR(c.z, 5.0, 1e-6);
  ExpectExtent(poly, 0, 0, 5, 2, 2, 5);

  // Corners 0, 1 and the last decide the plane even when corner 2 lies off it.
  pts.all[2]->m_Point.z = 9;
  CGjPolygon3D bent;
  for (auto& p : pts.all) bent.m_aryPt.Add(p.get());
  bent.OnCalcParameters();
  // Corners 0, 1 and 2 would give the direction (0, -8, 4), whose unit z is about 0.447, so a
  // result of 1 shows that the raised corner was ignored.
  EXPECT_NEAR(bent.m_dNormal[2], 1.0, kTol);

  // Fewer than three corners compute nothing.
  CGjPolygon3D two;
  two.m_aryPt.Add(pts.all[0].get());
  two.m_aryPt.Add(pts.all[1].get());
  // A marker value: the calculation leaves the old area standing instead of resetting it to zero.
  two.m_dArea = 7;
  two.OnCalcParameters();
  EXPECT_EQ(two.m_dArea, 7.0);
}

TEST(ComponentKinds, EmptyKindsKeepAnInvertedExtent) {
  CGjLine3D line;
  CGjPolygon3D poly;
  CGjTriMesh mesh;
  CGjTriSolid solid;
  for (CGouJian3D* g : std::initializer_list<CGouJian3D*>{&line, &poly, &mesh, &solid}) {
    g->CalExtent();
    // Minimums above maximums mark an extent as empty. Merging it with another box by min and max
    // leaves that box unchanged, which an all-zero extent would not, since it would pull in the
    // origin.
    ExpectExtent(*g, DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX);
  }
}

TEST(ComponentKinds, MeshAndSolidSumTheirTriangles) {
  Points pts;
  CGjPoint3D* a = pts.Add(0, 0, 0);
  CGjPoint3D* b = pts.Add(2, 0, 0);
  CGjPoint3D* c = pts.Add(0, 2, 1);
  CGjPoint3D* d = pts.Add(2, 2, 3);
  CGjTri3D t1, t2;
  t1.m_pPt[0] = a, t1.m_pPt[1] = b, t1.m_pPt[2] = c;
  t2.m_pPt[0] = b, t2.m_pPt[1] = d, t2.m_pPt[2] = c;
  // The triangles are calculated before the mesh, because the expected values below are read from
  // their stored areas and centroids.
  for (CGjTri3D* t : {&t1, &t2}) {
    t->OnCalcParameters();
    t->CalExtent();
  }
  CGjTriMesh mesh;
  mesh.m_aryTri.Add(&t1);
  mesh.m_aryTri.Add(nullptr);  // an unbound entry is skipped
  mesh.m_aryTri.Add(&t2);
  mesh.OnCalcParameters();
  mesh.CalExtent();
  EXPECT_NEAR(mesh.GetArea(), t1.GetArea() + t2.GetArea(), kTol);
  const CDPoint mc = mesh.GetCentroid();
  EXPECT_NEAR(mc.x, (t1.GetCentroid().x + t2.GetCentroid().x) / 2, 1e-6);
  // The centroid is the plain mean of the triangle centroids, not weighted by area: z is (1/3 +
  // 4/3) / 2, about 0.833, where weighting would give about 0.98. The divisor is 2, so the null
  // entry is not counted.
  EXPECT_NEAR(mc.z, (t1.GetCentroid().z + t2.GetCentroid().z) / 2, 1e-6);
  ExpectExtent(mesh, 0, 0, 0, 2, 2, 3);

  CGjTriSolid solid;
  solid.m_aryTri.Add(&t2);
  // These deliberately disagree with t2, whose area is about 4.12. A solid keeps the area, volume
  // and centroid it was given, and only its extent is worked out from the triangles.
  solid.m_dArea = 12.5, solid.m_dVolumn = 3.25;
  solid.m_fCentroid[0] = 1.5f;
  solid.OnCalcParameters();
  solid.CalExtent();
  ExpectExtent(solid, 0, 0, 0, 2, 2, 3);
  EXPECT_EQ(solid.GetArea(), 12.5);
  EXPECT_EQ(solid.GetVolumn(), 3.25);
  EXPECT_EQ(solid.GetCentroid().x, 1.5);
}

TEST(ComponentKinds, AssignmentCopiesTheListedMembers) {
  Points pts;
  CGjPoint3D* a = pts.Add(1, 2, 3);
  CGjPoint3D* b = pts.Add(4, 5, 6);

  CGjPoint3D p;
  p.m_dValue = 8, p.m_nIndex = 4;
  p = *a;
  EXPECT_EQ(p.m_Point.x, 1.0);
  // The target's own value survives, since assigning a point carries over its position but not its
  // value.
  EXPECT_EQ(p.m_dValue, 8.0);

  CGjLine3D l1, l2;
  l1.m_pStartPt = a, l1.m_nStartNO = 1, l1.m_nStartID = 11, l1.m_pEndPt = b, l1.m_nEndNO = 2, l1.m_nEndID = 12;
  l1.OnCalcParameters();
  l2 = l1;
  // The copy refers to the same end points as the original, and the derived length and midpoint
  // come along, so it needs no recalculation.
  EXPECT_EQ(l2.m_pEndPt, b);
  EXPECT_EQ(l2.m_nEndID, 12);
  EXPECT_EQ(l2.m_dLength, l1.m_dLength);
  EXPECT_EQ(l2.m_fMid[2], l1.m_fMid[2]);

  CGjTri3D t1, t2;
  t1.m_pPt[0] = a, t1.m_pPt[1] = b, t1.m_pPt[2] = pts.Add(0, 9, 0);
  t1.m_nPtID[2] = 99;
  t1.OnCalcParameters();
  t2 = t1;
  EXPECT_EQ(t2.m_pPt[2], t1.m_pPt[2]);
  EXPECT_EQ(t2.m_nPtID[2], 99);
  EXPECT_EQ(t2.GetArea(), t1.GetArea());
  EXPECT_EQ(t2.m_dPlaneD, t1.m_dPlaneD);

  CGjTriMesh m1, m2;
  m1.m_aryTri.Add(&t1);
  m1.m_aryTriID.Add(5);
  m1.m_aryTriNO.Add(6);
  m1.m_aryOutLine.Add(a);
  m1.m_strTexture = "t.bmp";
  m1.m_bHeightColor = 1;
  m1.m_dArea = 3;
  m2 = m1;
  // The mesh copy shares the triangle pointers and takes their id and number lists. Outline,
  // texture name, height colouring and area stay at their defaults, so the area has to be
  // calculated again.
  EXPECT_EQ(m2.m_aryTri.GetSize(), 1);
  EXPECT_EQ(m2.m_aryTriID[0], 5);
  EXPECT_EQ(m2.m_aryTriNO[0], 6);
  EXPECT_EQ(m2.m_aryOutLine.GetSize(), 0);
  EXPECT_TRUE(m2.m_strTexture.IsEmpty());
  EXPECT_EQ(m2.m_bHeightColor, 0);
  EXPECT_EQ(m2.m_dArea, 0.0);

  CGjTriSolid s1, s2;
  s1.m_aryTri.Add(&t1);
  s1.m_dVolumn = 4;
  s1.m_nExtra3 = 3;
  s2 = s1;
  // Unlike a mesh, a solid does not pass on its triangles; the third extra still arrives, as it
  // does for the base component.
  EXPECT_EQ(s2.m_aryTri.GetSize(), 0);
  EXPECT_EQ(s2.m_dVolumn, 0.0);
  EXPECT_EQ(s2.m_nExtra3, 3);
}

}  // namespace
