// Cuts and excavations on the model, on synthetic slab models: the result nodes and their order, the
// current node, the sides of a plane cut for strata, faults and foundation bodies, closed pieces whose
// volumes add up to the stratum's, the foundation subtraction over its switches, fault sheets split along
// an excavation, and the building-scene cut with one and two meshes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/data/geo_fault.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/geo_values.h"
#include "boreframe/model3d/building_scene.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/box3d.h"
#include "scenecore/components/plane3d.h"
#include "scenecore/components/sb_object3d.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/stratomill_app.h"

namespace {

OldType::CKvBox3D Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  OldType::CKvBox3D b;
  b.xmin = x0, b.ymin = y0, b.zmin = z0, b.xmax = x1, b.ymax = y1, b.zmax = z1;
  return b;
}

double Volume(const OldType::CKvBox3D& b) { return (b.xmax - b.xmin) * (b.ymax - b.ymin) * (b.zmax - b.zmin); }

/// The default slabs: strata 0, 1, 2 stacked over the plan square [0, 10]².
const std::vector<OldType::CKvBox3D>& Slabs() {
  static const std::vector<OldType::CKvBox3D> slabs = {Box(0, 0, 0, 10, 10, 2), Box(0, 0, 2, 10, 10, 5),
                                                         Box(0, 0, 5, 10, 10, 9)};
  return slabs;
}

/// The fault sheet: the vertical plane y = 5.3 over x in [-1, 11], z in [-1, 10], two triangles.
constexpr double kSheetY = 5.3;

std::vector<CGjDiCeng3D*> Bodies(CStratomillData& model, BYTE type) {
  model.FormGjAry(type);
  std::vector<CGjDiCeng3D*> out;
  for (int i = 0; i < model.m_aryGouJian[type].GetSize(); ++i)
    out.push_back(dynamic_cast<CGjDiCeng3D*>(model.m_aryGouJian[type][i]));
  return out;
}

std::vector<CGjFault3D*> Faults(CStratomillData& model) {
  model.FormGjAry(kTypeFault3D);
  std::vector<CGjFault3D*> out;
  for (int i = 0; i < model.m_aryGouJian[kTypeFault3D].GetSize(); ++i)
    out.push_back(dynamic_cast<CGjFault3D*>(model.m_aryGouJian[kTypeFault3D][i]));
  return out;
}

double Area(const CGjTri3D& t) {
  const CGjPoint3D* p[3] = {t.m_pPt[0], t.m_pPt[1], t.m_pPt[2]};
  const double ux = p[1]->GetX() - p[0]->GetX(), uy = p[1]->GetY() - p[0]->GetY(), uz = p[1]->GetZ() - p[0]->GetZ();
  const double vx = p[2]->GetX() - p[0]->GetX(), vy = p[2]->GetY() - p[0]->GetY(), vz = p[2]->GetZ() - p[0]->GetZ();
  const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

double SheetArea(CGjFault3D& f) {
  double a = 0.0;
  for (int i = 0; i < f.m_aryTri.GetSize(); ++i) a += Area(*f.m_aryTri[i]);
  return a;
}

/// Extent of a body's corner points: xmin, ymin, zmin, xmax, ymax, zmax.
OldType::CKvBox3D Extent(const std::vector<CGjTri3D*>& tris) {
  OldType::CKvBox3D b = Box(DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX);
  for (const CGjTri3D* t : tris)
    for (const CGjPoint3D* p : t->m_pPt) {
      b.xmin = std::min(b.xmin, p->GetX()), b.ymin = std::min(b.ymin, p->GetY()), b.zmin = std::min(b.zmin, p->GetZ());
      b.xmax = std::max(b.xmax, p->GetX()), b.ymax = std::max(b.ymax, p->GetY()), b.zmax = std::max(b.zmax, p->GetZ());
    }
  return b;
}

std::vector<CGjTri3D*> Tris(CGjFault3D& f) {
  std::vector<CGjTri3D*> out;
  for (int i = 0; i < f.m_aryTri.GetSize(); ++i) out.push_back(f.m_aryTri[i]);
  return out;
}

/// A project with a model of slabs (and optionally the fault sheet) as the first top-level node.
struct SlabProject {
  CAppGeoInfo project;
  tagGeoModelNode* root = nullptr;
  int savedXiangMu = g_nXiangMu;
  int savedJCSUB = g_bJCSUB;

  explicit SlabProject(const std::vector<OldType::CKvBox3D>& slabs = Slabs(), bool sheet = true) {
    project.m_vecFault.push_back(new CKvGeoFault);
    root = AddNode(nullptr, "地质模型", slabs, sheet);
  }
  ~SlabProject() {
    g_nXiangMu = savedXiangMu;
    g_bJCSUB = savedJCSUB;
  }

  /// A node with a new slab model: top-level when `parent` is null, else its last child.
  tagGeoModelNode* AddNode(tagGeoModelNode* parent, const char* name, const std::vector<OldType::CKvBox3D>& slabs,
                           bool sheet) {
    tagGeoModelNode* node = new tagGeoModelNode;
    node->m_strName = name;
    node->m_pData = project.NewModel();
    for (size_t i = 0; i < slabs.size(); ++i) {
      CGjDiCeng3D* s = AddSolid(node->m_pData, slabs[i], 0);
      s->m_nDiCengIndex = static_cast<int>(i);
      s->m_fColor[0] = 0.1f * static_cast<float>(i + 1);
      s->m_bTwoSide = static_cast<int>(i % 2);
      s->m_nSurfaceTexture = 7u + static_cast<unsigned>(i);
    }
    if (sheet) {
      std::vector<tagGeoTri*> tris;
      const double c[4][2] = {{-1, -1}, {11, -1}, {11, 10}, {-1, 10}};
      const int idx[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (const auto& f : idx) {
        tagGeoTri* t = new tagGeoTri;
        for (int k = 0; k < 3; ++k) t->x[k] = c[f[k]][0], t->y[k] = kSheetY, t->z[k] = c[f[k]][1];
        tris.push_back(t);
      }
      node->m_pData->AddFault3D(0, tris, &project);
      for (tagGeoTri* t : tris) delete t;
    }
    node->m_pData->CalExtent();
    node->m_itNode = parent == nullptr ? project.m_ModelTree.insert(nullptr, node)
                                       : project.m_ModelTree.append_child(parent->m_itNode, node);
    return node;
  }

  CGjDiCeng3D* AddSolid(CStratomillData* model, const OldType::CKvBox3D& box, int jichu) {
    CKVSBObject3D solid;
    project.Box3DToKVSBObject3D(box, solid);
    return project.KVSBObject3DToGeoDiCeng(solid, model, jichu);
  }

  /// The foundation model with one foundation body.
  void AddFoundation(const OldType::CKvBox3D& box) {
    project.m_pJiChuData = project.NewModel();
    CGjDiCeng3D* body = AddSolid(project.m_pJiChuData, box, 1);
    body->m_fColor[1] = 0.75f;
    project.m_pJiChuData->CalExtent();
  }

  bool Closed(CGjDiCeng3D& dc) {
    CKVSBObject3D s;
    project.GeoDiCengToKVSBObject3D(dc, s);
    return s.IsClosed() != 0;
  }
};

std::vector<std::string> ChildNames(tagGeoModelNode* node) {
  std::vector<std::string> out;
  for (auto* n = node->m_itNode->firstChild; n != nullptr; n = n->next) out.push_back(n->data->m_strName.Str());
  return out;
}

tagGeoModelNode* Child(tagGeoModelNode* node, int i) {
  auto* n = node->m_itNode->firstChild;
  while (i-- > 0 && n != nullptr) n = n->next;
  return n != nullptr ? n->data : nullptr;
}

/// Per stratum index: the volumes of its pieces in the model, in table order.
std::map<int, std::vector<double>> Pieces(CStratomillData& model) {
  std::map<int, std::vector<double>> out;
  for (CGjDiCeng3D* s : Bodies(model, kTypeDiCeng3D)) out[s->m_nDiCengIndex].push_back(s->GetVolumn());
  return out;
}

double Sum(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x;
  return s;
}

void SetPlane(CStratomillData* model, const double c[4][3]) {
  for (int i = 0; i < 4; ++i) model->m_PlaneCorner[i] = OldType::CGeoVector(c[i][0], c[i][1], c[i][2]);
}

// ---- Plane cuts -----------------------------------------------------------------------------------------

struct PlaneCase {
  const char* label;
  int (CAppGeoInfo::*cut)(tagGeoModelNode*);
  const char* name1;
  const char* name2;
  double corners[4][3];
  /// Volume per stratum on the "-1" side (the plane's far side); the rest lies in "-2".
  double far[3];
  /// Fault sheet area on the "-1" side.
  double sheetFar;
};

// The sheet covers x in [-1, 11], z in [-1, 10]: 12 x 11.
const PlaneCase kPlaneCases[] = {
    // Vertical plane x = 4, normal +x: "-1" takes x < 4.
    {"vertical", &CAppGeoInfo::CutModel_ShuQie, "竖切-1", "竖切-2",
     {{4, -100, -100}, {4, 100, -100}, {4, 100, 100}, {4, -100, 100}}, {80, 120, 160}, 5 * 11},
    // Horizontal plane z = 3.5, normal +z: "-1" takes the ground below; stratum 0 wholly there, 2 wholly above.
    {"horizontal", &CAppGeoInfo::CutModel_PingQie, "平切-1", "平切-2",
     {{-100, -100, 3.5}, {100, -100, 3.5}, {100, 100, 3.5}, {-100, 100, 3.5}}, {200, 150, 0}, 12 * 4.5},
    // Free plane x = 7 drawn the other way round, normal -x: "-1" takes x > 7.
    {"free", &CAppGeoInfo::CutModel_AnyPlane, "平面切割-1", "平面切割-2",
     {{7, -100, 100}, {7, 100, 100}, {7, 100, -100}, {7, -100, -100}}, {60, 90, 120}, 4 * 11},
};

TEST(ModelCuts, PlaneCutsSplitStrataAndFaultsByTheSameSides) {
  for (const PlaneCase& c : kPlaneCases) {
    SCOPED_TRACE(c.label);
    SlabProject p;
    SetPlane(p.root->m_pData, c.corners);
    const int before = static_cast<int>(Bodies(*p.root->m_pData, kTypeDiCeng3D).size());
    ASSERT_EQ((p.project.*c.cut)(p.root), 1);
    EXPECT_EQ(ChildNames(p.root), (std::vector<std::string>{c.name1, c.name2}));
    tagGeoModelNode* first = Child(p.root, 0);
    tagGeoModelNode* second = Child(p.root, 1);
    EXPECT_EQ(p.project.m_pCurModelNode, second);
    EXPECT_EQ(p.project.m_nFailedCutBooleans, 0);
    ASSERT_NE(first->m_pPlane, nullptr);
    ASSERT_NE(second->m_pPlane, nullptr);
    EXPECT_NE(first->m_pPlane, second->m_pPlane);
    EXPECT_EQ(static_cast<int>(Bodies(*p.root->m_pData, kTypeDiCeng3D).size()), before);  // source untouched

    const auto far = Pieces(*first->m_pData);
    const auto near = Pieces(*second->m_pData);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const double total = Volume(Slabs()[i]);
      const double f = far.count(i) ? Sum(far.at(i)) : 0.0;
      const double n = near.count(i) ? Sum(near.at(i)) : 0.0;
      EXPECT_NEAR(f, c.far[i], 1e-3);
      EXPECT_NEAR(f + n, total, 1e-3);
      // A stratum wholly on one side gives a solid in one result only.
      EXPECT_EQ(far.count(i) ? far.at(i).size() : 0u, c.far[i] > 0 ? 1u : 0u);
      EXPECT_EQ(near.count(i) ? near.at(i).size() : 0u, c.far[i] < total ? 1u : 0u);
    }
    for (tagGeoModelNode* r : {first, second})
      for (CGjDiCeng3D* s : Bodies(*r->m_pData, kTypeDiCeng3D)) {
        EXPECT_TRUE(p.Closed(*s));
        const int i = s->m_nDiCengIndex;
        EXPECT_FLOAT_EQ(s->m_fColor[0], 0.1f * static_cast<float>(i + 1));
        EXPECT_EQ(s->m_bTwoSide, i % 2);
        EXPECT_EQ(s->m_nSurfaceTexture, 7u + static_cast<unsigned>(i));
      }

    // One fault surface on each side, of the same fault; their areas add up to the sheet's.
    const auto ff = Faults(*first->m_pData);
    const auto nf = Faults(*second->m_pData);
    ASSERT_EQ(ff.size(), 1u);
    ASSERT_EQ(nf.size(), 1u);
    EXPECT_EQ(ff[0]->m_nFaultIndex, 0);
    EXPECT_NEAR(SheetArea(*ff[0]), c.sheetFar, 1e-3);
    EXPECT_NEAR(SheetArea(*ff[0]) + SheetArea(*nf[0]), 12.0 * 11.0, 1e-3);
    // The extents of the results were computed.
    EXPECT_LT(first->m_pData->m_Extent.xmin, first->m_pData->m_Extent.xmax);
  }
}

TEST(ModelCuts, ANodeCutTwiceAndACutResultCutAgain) {
  SlabProject p;
  const double x4[4][3] = {{4, -100, -100}, {4, 100, -100}, {4, 100, 100}, {4, -100, 100}};
  SetPlane(p.root->m_pData, x4);
  ASSERT_EQ(p.project.CutModel_ShuQie(p.root), 1);
  ASSERT_EQ(p.project.CutModel_PingQie(p.root), 1);
  EXPECT_EQ(ChildNames(p.root), (std::vector<std::string>{"竖切-1", "竖切-2", "平切-1", "平切-2"}));
  EXPECT_EQ(p.project.m_pCurModelNode, Child(p.root, 3));

  // The "-2" of the vertical cut (x > 4) cut again at x = 7: its pieces are 3 and 3 wide.
  tagGeoModelNode* rest = Child(p.root, 1);
  const double x7[4][3] = {{7, -100, -100}, {7, 100, -100}, {7, 100, 100}, {7, -100, 100}};
  SetPlane(rest->m_pData, x7);
  ASSERT_EQ(p.project.CutModel_ShuQie(rest), 1);
  EXPECT_EQ(ChildNames(rest), (std::vector<std::string>{"竖切-1", "竖切-2"}));
  EXPECT_EQ(p.project.m_pCurModelNode, Child(rest, 1));
  const auto far = Pieces(*Child(rest, 0)->m_pData);
  ASSERT_EQ(far.count(2), 1u);
  EXPECT_NEAR(Sum(far.at(2)), 3 * 10 * 4, 1e-3);
}

TEST(ModelCuts, MissingNodeExcavationOrSceneChangesNothing) {
  SlabProject p;
  tagGeoModelNode* current = p.root;
  p.project.m_pCurModelNode = current;
  EXPECT_EQ(p.project.CutModel_Hole(p.root), 0);  // no excavation
  p.root->m_pData->m_pHoleAny = new CHoleAny;     // an excavation without solid
  EXPECT_EQ(p.project.CutModel_Hole(p.root), 0);
  EXPECT_EQ(p.project.CutModel_3DS(p.root), 0);  // no mesh
  EXPECT_EQ(p.project.CutModel_Hole(nullptr), 0);
  EXPECT_EQ(p.project.CutModel_3DS(nullptr), 0);
  EXPECT_EQ(p.project.CutModel_ShuQie(nullptr), 0);
  tagGeoModelNode empty;
  EXPECT_EQ(p.project.CutModel_PingQie(&empty), 0);
  // A cutting rectangle without area gives no plane.
  EXPECT_EQ(p.project.CutModel_AnyPlane(p.root), 0);
  EXPECT_EQ(p.root->m_itNode->firstChild, nullptr);
  EXPECT_EQ(p.project.m_ModelTree.size(), 1u);
  EXPECT_EQ(p.project.m_pCurModelNode, current);
}

TEST(ModelCuts, BooleansThatAnswer0AreCountedPerCutAndTheStratumIsNamed) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  struct Restore {
    ~Restore() { platform::SetUiProvider(nullptr); }
  } restore;
  SlabProject p(Slabs(), false);
  for (int i = 0; i < 3; ++i) {
    CKvGeoDiCeng* st = new CKvGeoDiCeng;
    st->m_nZCBH = i + 1, st->m_nYCBH = 0, st->m_nCYCBH = 0;
    st->m_strName = i == 2 ? "杂填土" : "粉土";
    p.project.m_vecDiCeng.push_back(st);
  }
  const double x4[4][3] = {{4, -100, -100}, {4, 100, -100}, {4, 100, 100}, {4, -100, 100}};
  SetPlane(p.root->m_pData, x4);
  // The top stratum loses a face: its booleans cannot close, the others still do.
  CGjDiCeng3D* open = Bodies(*p.root->m_pData, kTypeDiCeng3D)[2];
  open->m_vecTri.erase(open->m_vecTri.begin());
  open->m_vecTriID.erase(open->m_vecTriID.begin());
  open->m_vecTriNO.erase(open->m_vecTriNO.begin());
  ASSERT_EQ(p.project.CutModel_ShuQie(p.root), 1);
  EXPECT_GT(p.project.m_nFailedCutBooleans, 0);
  // One message names the stratum whose cut failed, and only it.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, CString(CAppGeoInfo::kCutIncomplete) + "\n地层" +
                                    p.project.m_vecDiCeng[2]->GetCengHao(p.project.m_cDCMap) + " 杂填土");
  const auto far = Pieces(*Child(p.root, 0)->m_pData);
  EXPECT_NEAR(Sum(far.at(0)), 80, 1e-3);
  EXPECT_NEAR(Sum(far.at(1)), 120, 1e-3);

  // The next cut counts afresh: the far side cut again without the open stratum's piece.
  tagGeoModelNode* whole = Child(p.root, 0);
  const double x2[4][3] = {{2, -100, -100}, {2, 100, -100}, {2, 100, 100}, {2, -100, 100}};
  SetPlane(whole->m_pData, x2);
  for (CGjDiCeng3D* s : Bodies(*whole->m_pData, kTypeDiCeng3D))
    if (s->m_nDiCengIndex == 2) whole->m_pData->DeleteGouJian(s);
  ui.ClearRecords();
  ASSERT_EQ(p.project.CutModel_PingQie(whole), 1);
  EXPECT_EQ(p.project.m_nFailedCutBooleans, 0);
  EXPECT_TRUE(ui.Boxes().empty());  // a whole cut says nothing
}

// ---- Foundation subtraction of the vertical cut -----------------------------------------------------------

struct FoundationCase {
  const char* label;
  bool foundation;
  bool child;  ///< cut a child node instead of the first top-level node
  int edition;
  int jcsub;
  bool subtracted;
};

const FoundationCase kFoundationCases[] = {
    {"no foundation model", false, false, 0, 1, false},
    {"geological model", true, false, 0, 1, true},
    {"switch off", true, false, 0, 0, false},
    {"child node", true, true, 0, 1, false},
    {"child node, project edition", true, true, 2, 1, true},
    {"project edition, switch off", true, true, 2, 0, false},
};

TEST(ModelCuts, FoundationSubtractionOfTheVerticalCut) {
  // The foundation body reaches into the top stratum (z 7 to 9 of it); stratum 3 lies wholly inside it.
  const OldType::CKvBox3D foundation = Box(3, 3, 7, 6, 6, 10);
  const OldType::CKvBox3D inner = Box(4.5, 4.5, 7.5, 5.5, 5.5, 8.5);
  std::vector<OldType::CKvBox3D> slabs = Slabs();
  slabs.push_back(inner);
  const double x4[4][3] = {{4, -100, -100}, {4, 100, -100}, {4, 100, 100}, {4, -100, 100}};
  for (const FoundationCase& c : kFoundationCases) {
    SCOPED_TRACE(c.label);
    SlabProject p(slabs, false);
    tagGeoModelNode* node = c.child ? p.AddNode(p.root, "竖切-2", slabs, false) : p.root;
    if (c.foundation) p.AddFoundation(foundation);
    g_nXiangMu = c.edition;
    g_bJCSUB = c.jcsub;
    SetPlane(node->m_pData, x4);
    ASSERT_EQ(p.project.CutModel_ShuQie(node), 1);
    EXPECT_EQ(p.project.m_nFailedCutBooleans, 0);
    CStratomillData* first = Child(node, 0)->m_pData;
    CStratomillData* second = Child(node, 1)->m_pData;
    const auto far = Pieces(*first);
    const auto near = Pieces(*second);

    const double removed = c.subtracted ? 3 * 3 * 2 : 0.0;  // the foundation's share of stratum 2
    EXPECT_NEAR(Sum(far.at(2)) + Sum(near.at(2)), Volume(slabs[2]) - removed, 1e-3);
    EXPECT_NEAR(Sum(far.at(2)), 4 * 10 * 4 - (c.subtracted ? 1 * 3 * 2 : 0.0), 1e-3);
    EXPECT_NEAR(Sum(far.at(1)) + Sum(near.at(1)), Volume(slabs[1]), 1e-3);
    // A stratum inside the foundation solid is gone from both results when the foundations are subtracted.
    EXPECT_EQ(far.count(3), 0u);
    EXPECT_EQ(near.count(3), c.subtracted ? 0u : 1u);
    for (CStratomillData* m : {first, second})
      for (CGjDiCeng3D* s : Bodies(*m, kTypeDiCeng3D)) EXPECT_TRUE(p.Closed(*s));

    // The foundation bodies are split whenever the foundation model exists, with or without subtraction.
    const auto bf = Bodies(*first, kTypeJiChu3D);
    const auto bn = Bodies(*second, kTypeJiChu3D);
    ASSERT_EQ(bf.size(), c.foundation ? 1u : 0u);
    ASSERT_EQ(bn.size(), c.foundation ? 1u : 0u);
    if (c.foundation) {
      EXPECT_NEAR(bf[0]->GetVolumn(), 1 * 3 * 3, 1e-3);
      EXPECT_NEAR(bn[0]->GetVolumn(), 2 * 3 * 3, 1e-3);
      EXPECT_FLOAT_EQ(bf[0]->m_fColor[1], 0.75f);
      EXPECT_TRUE(p.Closed(*bf[0]));
      EXPECT_TRUE(p.Closed(*bn[0]));
      const std::vector<CGjTri3D*> tris(bf[0]->m_vecTri.begin(), bf[0]->m_vecTri.end());
      EXPECT_LE(Extent(tris).xmax, 4.0 + 1e-6);
    }
  }
}

// ---- Excavation -----------------------------------------------------------------------------------------

TEST(ModelCuts, ExcavationSplitsStrataAndFaultSheets) {
  SlabProject p;
  CStratomillData* model = p.root->m_pData;
  // Square shaft of side about 4 about the plan centre (5, 5), from z = 3 to above the model; its
  // corners lie on the axes through the centre, at this distance from it.
  const double r = 4 * 0.707105;
  model->IniRectHole_Qie_SX(4.0, 3.0);
  ASSERT_NE(model->m_pHoleAny, nullptr);
  ASSERT_NE(model->m_pHoleAny->m_pSolid, nullptr);
  const double area = 2 * r * r;
  ASSERT_EQ(p.project.CutModel_Hole(p.root), 1);
  EXPECT_EQ(ChildNames(p.root), (std::vector<std::string>{"开洞-1", "开洞-2"}));
  tagGeoModelNode* removed = Child(p.root, 0);
  tagGeoModelNode* rest = Child(p.root, 1);
  EXPECT_EQ(p.project.m_pCurModelNode, rest);
  EXPECT_EQ(removed->m_pPlane, nullptr);
  EXPECT_EQ(p.project.m_nFailedCutBooleans, 0);

  const auto in = Pieces(*removed->m_pData);
  const auto out = Pieces(*rest->m_pData);
  const double inside[3] = {0.0, area * 2, area * 4};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(in.count(i) ? Sum(in.at(i)) : 0.0, inside[i], 1e-3);
    EXPECT_NEAR(Sum(out.at(i)), Volume(Slabs()[i]) - inside[i], 1e-3);
  }
  for (tagGeoModelNode* n : {removed, rest})
    for (CGjDiCeng3D* s : Bodies(*n->m_pData, kTypeDiCeng3D)) EXPECT_TRUE(p.Closed(*s));

  // The sheet's part inside the shaft (y = 5.3 crosses it over 2 (r - 0.3), from z 3 to the sheet's top
  // at 10) goes to "-1", the rest to "-2"; every triangle is the sheet's own (in its plane).
  const auto fi = Faults(*removed->m_pData);
  const auto fo = Faults(*rest->m_pData);
  ASSERT_EQ(fi.size(), 1u);
  ASSERT_EQ(fo.size(), 1u);
  const double insideArea = 2 * (r - (kSheetY - 5.0)) * (10 - 3);
  EXPECT_NEAR(SheetArea(*fi[0]), insideArea, 1e-3);
  EXPECT_NEAR(SheetArea(*fo[0]), 12.0 * 11.0 - insideArea, 1e-3);
  for (CGjFault3D* f : {fi[0], fo[0]}) {
    const OldType::CKvBox3D e = Extent(Tris(*f));
    EXPECT_NEAR(e.ymin, kSheetY, 1e-5);
    EXPECT_NEAR(e.ymax, kSheetY, 1e-5);
  }
  const OldType::CKvBox3D e = Extent(Tris(*fi[0]));
  EXPECT_GE(e.zmin, 3.0 - 1e-5);
  EXPECT_GE(e.xmin, 5.0 - r);
  EXPECT_LE(e.xmax, 5.0 + r);
}

// ---- Building-scene cut ---------------------------------------------------------------------------------

/// A box mesh handed over as the 3DS reader does: vertices as (x, z, y), faces in reverse order.
void AddBoxMesh(CLoad3DSToSBObj& scene, const OldType::CKvBox3D& b) {
  IMesh* mesh = scene.addMesh("box", 8, 12);
  for (int i = 0; i < 8; ++i) {
    const float x = static_cast<float>(i & 1 ? b.xmax : b.xmin);
    const float y = static_cast<float>(i & 2 ? b.ymax : b.ymin);
    const float z = static_cast<float>(i & 4 ? b.zmax : b.zmin);
    mesh->setVertex(i, x, z, y);
  }
  const int faces[12][3] = {{4, 5, 6}, {5, 7, 6}, {0, 2, 1}, {1, 2, 3}, {0, 1, 4}, {1, 5, 4},
                            {1, 3, 5}, {3, 7, 5}, {3, 2, 7}, {2, 6, 7}, {2, 0, 6}, {0, 4, 6}};
  for (int i = 0; i < 12; ++i) mesh->setFace(i, faces[i][2], faces[i][1], faces[i][0]);
}

TEST(ModelCuts, BuildingSceneCutWithOneAndTwoMeshes) {
  // Mesh 1 crosses strata 0 to 2 over z 1 to 8; mesh 2 likewise elsewhere in plan.
  const OldType::CKvBox3D m1 = Box(2, 2, 1, 4, 4, 8), m2 = Box(6, 6, 1, 8, 8, 8);
  const double share1[3] = {4 * 1, 4 * 3, 4 * 3};  // each mesh's share of strata 0, 1, 2
  for (int meshes = 1; meshes <= 2; ++meshes) {
    SCOPED_TRACE(meshes);
    SlabProject p;
    AddBoxMesh(p.root->m_pData->m_3DSScene, m1);
    if (meshes == 2) AddBoxMesh(p.root->m_pData->m_3DSScene, m2);
    ASSERT_EQ(p.project.CutModel_3DS(p.root), 1);
    EXPECT_EQ(ChildNames(p.root), (std::vector<std::string>{"任意开洞-1", "任意开洞-2"}));
    tagGeoModelNode* removed = Child(p.root, 0);
    tagGeoModelNode* rest = Child(p.root, 1);
    EXPECT_EQ(p.project.m_pCurModelNode, rest);
    EXPECT_EQ(p.project.m_nFailedCutBooleans, 0);
    const auto in = Pieces(*removed->m_pData);
    const auto out = Pieces(*rest->m_pData);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // One remainder per stratum, every mesh taken out of it; one removed piece per mesh.
      ASSERT_EQ(out.at(i).size(), 1u);
      EXPECT_NEAR(out.at(i)[0], Volume(Slabs()[i]) - meshes * share1[i], 1e-3);
      ASSERT_EQ(in.at(i).size(), static_cast<size_t>(meshes));
      for (double v : in.at(i)) EXPECT_NEAR(v, share1[i], 1e-3);
    }
    for (tagGeoModelNode* n : {removed, rest}) {
      for (CGjDiCeng3D* s : Bodies(*n->m_pData, kTypeDiCeng3D)) EXPECT_TRUE(p.Closed(*s));
      EXPECT_TRUE(Faults(*n->m_pData).empty());  // faults are not carried over
    }
  }
}

}  // namespace
