// The imported building scene: the mesh's axes and faces as the 3DS reader hands them, the scene's
// extent, moving the scene and rebuilding its solids with the winding they were loaded with, and files
// the reader refuses.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "boreframe/model3d/building_scene.h"
#include "boreframe/tests/model3d_fixtures.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/export_3ds.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/view/matrix44.h"

namespace {

// The six values come back as lowest x, y, z and then highest x, y, z, so indices 0 and 3 belong
// to x, 1 and 4 to y, and 2 and 5 to z. The tests below pick axes by these indices.
std::vector<double> Bounds(const CLoad3DSToSBObj& scene) {
  double e[6];
  scene.GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  return std::vector<double>(e, e + 6);
}

/// A 3DS body block of the box (0..4, 0..2, 0..1) with outward faces.
std::vector<unsigned char> BoxBody() {
  const double v[8][3] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 1}, {4, 0, 1}, {4, 2, 1}, {0, 2, 1}};
  // Seen from outside, each face runs counter-clockwise. The first, 0-3-2, lies in the plane z = 0
  // and its normal points down, away from the box.
  const int f[12][3] = {{0, 3, 2}, {0, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  // A 17-byte head, then 32 bytes for each corner and 20 for each face: 17 + 256 + 240 = 513
  // bytes. The payload of a corner or face starts 8 bytes into its record, and memcpy is used
  // because these offsets are not aligned for int or double.
  std::vector<unsigned char> b(17 + 32 * 8 + 20 * 12, 0);
  const int id = 7, nf = 12, nv = 8;
  std::memcpy(&b[5], &id, 4);
  std::memcpy(&b[9], &nf, 4);
  std::memcpy(&b[13], &nv, 4);
  for (int i = 0; i < 8; ++i) std::memcpy(&b[17 + 32 * i + 8], v[i], 24);
  for (int i = 0; i < 12; ++i) std::memcpy(&b[17 + 32 * 8 + 20 * i + 8], f[i], 12);
  return b;
}

class BuildingScene : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override {
    // The provider is a member of this fixture, so it has to be uninstalled before the fixture is
    // destroyed.
    platform::SetUiProvider(nullptr);
    std::remove(path.c_str());
  }
  platform::CScriptedUi ui;
  std::string path = ::testing::TempDir() + "building_scene_test.3ds";
};

TEST_F(BuildingScene, MeshAxesAndFaces) {
  CLoad3DSToSBObj scene;
  // An empty scene answers an inverted box, lows above highs, which a caller must not take for a
  // real extent.
  EXPECT_EQ(Bounds(scene), (std::vector<double>{DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX}));
  CSBObjMesh* mesh = static_cast<CSBObjMesh*>(scene.addMesh("m", 4, 3));
  EXPECT_EQ(mesh->getVertCnt(), 4);
  EXPECT_EQ(mesh->getFaceCnt(), 3);
  mesh->setVertex(0, 1, 2, 3);
  EXPECT_EQ(mesh->m_vecVertex[0], CGeoVertex(1.0, 3.0, 2.0));
  mesh->setVertex(1, 5, 0, 0);
  mesh->setVertex(2, 0, 0, 5);
  mesh->setVertex(4, 9, 9, 9);  // outside the list: ignored
  // The corners are stored in reverse, 0-1-2 as 2-1-0. Swapping y and z mirrors the mesh, and the
  // reversed order makes up for that.
  mesh->setFace(0, 0, 1, 2);
  mesh->setFace(1, 0, 1, 4);   // vertex 4 does not exist
  mesh->setFace(2, -1, 1, 2);
  ASSERT_EQ(mesh->m_vecFaceA.size(), 1u);
  EXPECT_EQ(mesh->m_vecFaceA[0], 2);
  EXPECT_EQ(mesh->m_vecFaceB[0], 1);
  EXPECT_EQ(mesh->m_vecFaceC[0], 0);
  // Both refused faces are missing from the solid too, although the mesh was announced with three.
  ASSERT_EQ(mesh->m_pSBObject->faces.size(), 1u);
  EXPECT_EQ(mesh->m_pSBObject->faces[0]->v1->position, mesh->m_vecVertex[2]);
  EXPECT_EQ(Bounds(scene), (std::vector<double>{0, 0, 0, 5, 5, 2}));
  // The mesh stays in the scene after this call.
  scene.remMesh("m");
  EXPECT_EQ(scene.m_vecMesh.size(), 1u);
}

TEST_F(BuildingScene, MovingAndRebuildingKeepsTheWindingOfTheLoadedSolid) {
  CExport3DS writer;
  const std::vector<unsigned char> body = BoxBody();
  ASSERT_EQ(writer.write3DS(path.c_str(), &body, 1), 1);
  CLoad3DSToSBObj scene;
  ASSERT_EQ(scene.Load3DSFile(path.c_str()), 1);
  ASSERT_EQ(scene.m_vecMesh.size(), 1u);
  CSBObjMesh* mesh = scene.m_vecMesh[0];
  EXPECT_EQ(mesh->m_pSBObject->faces.size(), 12u);
  EXPECT_EQ(mesh->m_pSBObject->IsClosed(), 1);
  // The sign of the volume tells the winding, so it is kept for the comparison after the rebuild;
  // the size must be 4 · 2 · 1 = 8.
  const double loaded = m3test::Volume(*mesh->m_pSBObject);
  EXPECT_NEAR(std::fabs(loaded), 8.0, 1e-5);
  const std::vector<double> before = Bounds(scene);
  scene.TranslateOrg(10, 20);
  EXPECT_EQ(Bounds(scene), before);  // the solids follow only after UpdateDateObj
  scene.UpdateDateObj();
  const std::vector<double> after = Bounds(scene);
  // The arguments name the new origin, so coordinates drop by them: x from 0..4 becomes -10..-6.
  for (int k : {0, 3}) EXPECT_NEAR(after[static_cast<size_t>(k)], before[static_cast<size_t>(k)] - 10, 1e-9);
  for (int k : {1, 4}) EXPECT_NEAR(after[static_cast<size_t>(k)], before[static_cast<size_t>(k)] - 20, 1e-9);
  // Flipped faces would still form a closed solid but turn the volume's sign, so IsClosed alone
  // would not notice them.
  EXPECT_NEAR(m3test::Volume(*scene.m_vecMesh[0]->m_pSBObject), loaded, 1e-5);
  EXPECT_EQ(scene.m_vecMesh[0]->m_pSBObject->IsClosed(), 1);
  // A matrix moves the vertex lists only, too.
  CKvMatrix44 m;
  m.Translate(OldType::CGeoVector(0.0, 0.0, 5.0));
  scene.ApplyMatrix(m);
  EXPECT_EQ(Bounds(scene), after);
  scene.UpdateDateObj();
  // The matrix adds its shift, unlike TranslateOrg, which subtracts.
  EXPECT_NEAR(Bounds(scene)[2], after[2] + 5, 1e-9);
  // A new load replaces the meshes.
  ASSERT_EQ(scene.Load3DSFile(path.c_str()), 1);
  EXPECT_EQ(scene.m_vecMesh.size(), 1u);
}

TEST_F(BuildingScene, AFileTheReaderRefusesLeavesTheSceneEmpty) {
  CLoad3DSToSBObj scene;
  // A mesh is present beforehand, so the empty list below shows that a failed load also discards
  // the old content.
  scene.addMesh("old", 3, 1);
  FILE* f = std::fopen(path.c_str(), "wb");
  const unsigned char junk[] = {0x4D, 0x4D, 0x40, 0x00, 0x00, 0x00, 0x3D, 0x3D, 0x02};
  std::fwrite(junk, 1, sizeof junk, f);
  std::fclose(f);
  EXPECT_EQ(scene.Load3DSFile(path.c_str()), 0);
  EXPECT_TRUE(scene.m_vecMesh.empty());
  EXPECT_EQ(scene.Load3DSFile((path + ".missing").c_str()), 0);
  EXPECT_TRUE(scene.m_vecMesh.empty());
}

}  // namespace
