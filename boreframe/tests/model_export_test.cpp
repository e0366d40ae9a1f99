// Exports of the model's stratum solids: the 3DS byte blocks (header, vertex and face records, world
// offset, compacted lists beyond one mesh's points), the all-strata and per-stratum DXF files read back by
// ezdxf, the 3DS file read back by 3dsdump, the failures (files that cannot be written, a solid beyond the
// 3DS limits), and the building scene drawn with the model's scales.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/tests/model3d_fixtures.h"
#include "boreframe/tests/outputs_fixtures.h"
#include "platform/core/ui_provider.h"
#include "scenecore/tests/component_fixtures.h"
#include "scenecore/view/cad_frame_base.h"

namespace {

namespace fs = std::filesystem;

int32_t IntAt(const std::vector<unsigned char>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
double DoubleAt(const std::vector<unsigned char>& b, size_t at) {
  double v;
  std::memcpy(&v, &b[at], 8);
  return v;
}

std::string RunTool(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class ModelExport : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    AddStratum(2, 1, -1, 3);  // 0
    AddStratum(4, 0, 0, 5);   // 1
    dir = outtest::ScratchDir("export");
  }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  void AddStratum(int z, int y, int c, int color) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->m_nZCBH = z, s->m_nYCBH = y, s->m_nCYCBH = c, s->m_nAcadColor = color;
    geo.m_vecDiCeng.push_back(s);
  }
  CGjDiCeng3D* Solid(const std::vector<m3test::Tri>& tris, int stratum) {
    CGjDiCeng3D* s = model.AddDiCeng3D(m3test::AddTris(model, tris));
    s->m_nDiCengIndex = stratum;
    s->m_pDiCeng = geo.GetDiCeng(stratum);
    return s;
  }
  void LinkView(double dx, double dy, double dz) {
    view.m_dDispOffset[0] = dx, view.m_dDispOffset[1] = dy, view.m_dDispOffset[2] = dz;
    frame.m_pActiveViewPort = &view;
    model.m_pFrame = &frame;
  }

  platform::CScriptedUi ui;
  CKvGeoInfoBase geo;
  CStratomillData model;
  fixtures::CountingViewPort view;
  CKvCADFrameBase frame;
  std::string dir;
};

TEST_F(ModelExport, BlocksListEveryPointOfTheModelInWorldCoordinates) {
  CGjDiCeng3D* a = Solid(m3test::BoxTris(0, 0, 0, 1, 2, 3), 0);  // 8 points, 12 triangles
  CGjDiCeng3D* b = Solid(m3test::BoxTris(1, 0, 0, 2, 2, 3), 1);  // shares 4 points: 12 in the model
  LinkView(1000, 2000, 0);
  std::vector<std::vector<unsigned char>> bodies;
  model.Form3DSBodies(bodies);
  ASSERT_EQ(bodies.size(), 2u);
  const int nv = 12;
  for (size_t i = 0; i < 2; ++i) {
    const auto& blk = bodies[i];
    ASSERT_EQ(blk.size(), size_t(17 + nv * 32 + 12 * 20));
    EXPECT_EQ(std::vector<unsigned char>(blk.begin(), blk.begin() + 5), std::vector<unsigned char>(5, 0));
    EXPECT_EQ(IntAt(blk, 5), static_cast<int32_t>((i == 0 ? a : b)->m_dwGouJianID));
    EXPECT_EQ(IntAt(blk, 9), 12);
    EXPECT_EQ(IntAt(blk, 13), nv);
  }
  // Vertex records in point-table order, offset added; face records name the corners' numbers.
  const auto& blk = bodies[1];
  std::vector<CGjPoint3D*> pts;
  POSITION pos = model.m_mapGouJian[scenecore::kTypePoint].GetStartPosition();
  while (pos) {
    DWORD id;
    CGouJian3D* gj;
    model.m_mapGouJian[scenecore::kTypePoint].GetNextAssoc(pos, id, gj);
    pts.push_back(static_cast<CGjPoint3D*>(gj));
  }
  ASSERT_EQ(pts.size(), size_t(nv));
  for (int i = 0; i < nv; ++i) {
    const size_t at = 17 + 32 * static_cast<size_t>(i);
    EXPECT_EQ(std::vector<unsigned char>(blk.begin() + at, blk.begin() + at + 8), std::vector<unsigned char>(8, 0));
    EXPECT_EQ(DoubleAt(blk, at + 8), pts[i]->GetX() + 1000);
    EXPECT_EQ(DoubleAt(blk, at + 16), pts[i]->GetY() + 2000);
    EXPECT_EQ(DoubleAt(blk, at + 24), pts[i]->GetZ());
    EXPECT_EQ(pts[i]->m_nIndex, i);
  }
  for (size_t f = 0; f < 12; ++f) {
    const size_t at = 17 + 32 * nv + 20 * f;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(IntAt(blk, at + 8 + 4 * k), b->m_vecTri[f]->GetPt(k)->m_nIndex);
  }
}

TEST_F(ModelExport, BeyondOneMeshTheBlocksListOnlyTheirOwnPointsAndAnOversizedSolidFails) {
  // A lone point table beyond the limit: the small solid's block lists its own 8 points, renumbered.
  for (int i = 0; i < CStratomillData::kMax3DSPoints; ++i) model.AddPointDirect(CDPoint(1000 + i, 0, 0), nullptr);
  CGjDiCeng3D* s = Solid(m3test::BoxTris(0, 0, 0, 1, 1, 1), 0);
  std::vector<std::vector<unsigned char>> bodies;
  model.Form3DSBodies(bodies);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(IntAt(bodies[0], 13), 8);
  ASSERT_EQ(bodies[0].size(), size_t(17 + 8 * 32 + 12 * 20));
  std::set<int> used;
  for (size_t f = 0; f < 12; ++f)
    for (int k = 0; k < 3; ++k) used.insert(IntAt(bodies[0], 17 + 8 * 32 + 20 * f + 8 + 4 * k));
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The first vertex record is the solid's lowest-numbered point.
  const CGjPoint3D* first = s->m_vecTri[0]->GetPt(0);
  for (const CGjTri3D* t : s->m_vecTri)
    for (int k = 0; k < 3; ++k)
      if (t->GetPt(k)->m_nIndex < first->m_nIndex) first = t->GetPt(k);
  EXPECT_EQ(DoubleAt(bodies[0], 17 + 8), first->GetX());
  const std::string ok = dir + "/compact.3ds";
  EXPECT_EQ(model.OutPutModel3DS(ok.c_str(), &geo), 1);
  if (fs::exists("/usr/bin/3dsdump")) {
    EXPECT_NE(RunTool("3dsdump -t " + ok).find("vertices=8 faces=12"), std::string::npos);
  }

  // One solid that alone uses more points than a mesh holds: refused, no file.
  std::vector<m3test::Tri> many;
  for (int i = 0; i < 21846; ++i)
    many.push_back({CDPoint(i, 10, 0), CDPoint(i, 11, 0), CDPoint(i + 0.5, 10.5, 1)});
  Solid(many, 1);
  const std::string bad = dir + "/huge.3ds";
  EXPECT_EQ(model.OutPutModel3DS(bad.c_str(), &geo), 0);
  EXPECT_FALSE(fs::exists(bad));
}

TEST_F(ModelExport, AllStrataDxfHoldsEveryFaceInItsColourAndWorldCorners) {
  Solid(m3test::BoxTris(0, 0, 0, 1, 2, 3), 0);
  Solid(m3test::BoxTris(5, 0, 0, 6, 2, 3), 1);
  Solid(m3test::BoxTris(9, 0, 0, 10, 2, 3), 7);  // names no stratum: colour 7
  LinkView(1000, 2000, 0);
  const std::string path = dir + "/all.dxf";
  ASSERT_EQ(model.OutPutModelDXF(path.c_str(), &geo), 1);
  const auto lines = outtest::Ezdxf(path);
  outtest::ExpectAuditClean(lines);
  const auto faces = outtest::OfType(lines, "3DFACE");
  ASSERT_EQ(faces.size(), 36u);
  std::map<int, int> colours;
  for (const std::string& f : faces) ++colours[std::stoi(f.substr(7))];
  EXPECT_EQ(colours, (std::map<int, int>{{3, 12}, {5, 12}, {7, 12}}));
  // The first face of the first box: (0,0,0) (0,2,0) (1,2,0), fourth = first, offset added.
  EXPECT_EQ(faces[0], "3DFACE|3|1000,2000,0|1000,2002,0|1001,2002,0|1000,2000,0");
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ModelExport, PerStratumDxfWritesOneFilePerStratumNamedByItsNumbers) {
  Solid(m3test::BoxTris(0, 0, 0, 1, 1, 1), 0);
  Solid(m3test::BoxTris(5, 0, 0, 6, 1, 1), 1);
  Solid(m3test::BoxTris(9, 0, 0, 10, 1, 1), 0);  // a second piece of stratum 0
  Solid(m3test::BoxTris(20, 0, 0, 21, 1, 1), 9);  // names no stratum: left out
  ASSERT_EQ(model.OutPutDCModelDXF(dir.c_str(), &geo), 1);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_STREQ(ui.Boxes()[0].text, "输出成功！");
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files.insert(e.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"2-1--1.dxf", "4-0-0.dxf"}));
  const auto first = outtest::Ezdxf(dir + "/2-1--1.dxf");
  outtest::ExpectAuditClean(first);
  EXPECT_EQ(outtest::OfType(first, "3DFACE").size(), 24u);  // both pieces
  for (const std::string& f : outtest::OfType(first, "3DFACE")) EXPECT_EQ(f.rfind("3DFACE|3|", 0), 0u);
  const auto second = outtest::Ezdxf(dir + "/4-0-0.dxf");
  outtest::ExpectAuditClean(second);
  EXPECT_EQ(outtest::OfType(second, "3DFACE").size(), 12u);
}

TEST_F(ModelExport, FailedWritesAreReported) {
  Solid(m3test::BoxTris(0, 0, 0, 1, 1, 1), 0);
  const std::string missing = dir + "/no/such/folder";
  EXPECT_EQ(model.OutPutModelDXF((missing + "/all.dxf").c_str(), &geo), 0);
  EXPECT_EQ(model.OutPutModel3DS((missing + "/all.3ds").c_str(), &geo), 0);
  EXPECT_EQ(model.OutPutDCModelDXF(missing.c_str(), &geo), 0);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  // Each file that could not be written follows, named with the reason.
  EXPECT_EQ(std::string(ui.Boxes()[0].text.Str()),
            "未成功输出全部地层模型！\n保存文件失败：" + missing + "/2-1--1.dxf（文件夹不存在）");
  // Nothing to write is no success either.
  ui.ClearRecords();
  CStratomillData empty;
  EXPECT_EQ(empty.OutPutDCModelDXF(dir.c_str(), &geo), 0);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_STREQ(ui.Boxes()[0].text, "未成功输出全部地层模型！");
}

TEST_F(ModelExport, ThreeDsFileReadsBackWithNamesCountsAndCoordinates) {
  if (!fs::exists("/usr/bin/3dsdump")) GTEST_SKIP() << "3dsdump is not installed";
  CGjDiCeng3D* a = Solid(m3test::BoxTris(0, 0, 0, 1, 2, 3), 0);
  CGjDiCeng3D* b = Solid(m3test::BoxTris(5, 0, 0, 6, 2, 3), 1);
  LinkView(1000, 2000, 0);
  const std::string path = dir + "/model.3ds";
  ASSERT_EQ(model.OutPutModel3DS(path.c_str(), &geo), 1);
  const std::string dump = RunTool("3dsdump -t " + path);
  for (CGjDiCeng3D* s : {a, b}) {
    const std::string head = std::to_string(s->m_dwGouJianID) + " vertices=16 faces=12";
    EXPECT_NE(dump.find(head), std::string::npos) << dump;
  }
  // The first point of the model is (0, 0, 0): written as world (1000, 2000, 0), the file's (x, z, y).
  EXPECT_NE(dump.find("1000.000000 0.000000 2000.000000"), std::string::npos) << dump;
  EXPECT_NE(dump.find("1006.000000 3.000000 2002.000000"), std::string::npos) << dump;
  if (fs::exists("/usr/bin/assimp")) {
    const std::string info = RunTool("assimp info " + path);
    EXPECT_NE(info.find("Meshes:             2"), std::string::npos) << info;
  }
}

TEST_F(ModelExport, DrawingTheBuildingTakesTheModelsAxisScales) {
  LinkView(0, 0, 0);
  view.m_dDispScale[0] = 2, view.m_dDispScale[1] = 3, view.m_dDispScale[2] = 4;
  model.Draw_3DSObj(0x1C00);  // GL_RENDER;  // an empty scene draws nothing, without a GL context
  EXPECT_EQ(model.m_3DSScene.m_dScaleX, 2.0);
  EXPECT_EQ(model.m_3DSScene.m_dScaleY, 3.0);
  EXPECT_EQ(model.m_3DSScene.m_dScaleZ, 4.0);
}

}  // namespace
