// The geological model container: registration of every adder's component (type, number, status, view
// port, a refused id), point sharing around the tolerance with and without the octree, sample values and
// the value range, the status switches, the stratum list, and clearing one type.

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <new>
#include <string>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_fault.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/zuankong3d.h"
#include "boreframe/tests/model3d_fixtures.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/counted_allocations.h"
#include "scenecore/tests/component_fixtures.h"
#include "scenecore/view/cad_frame_base.h"

namespace {

// Runs CStratomillData through its adders, point lookup, status switches and clearing, and checks
// what each leaves in the per-type maps and the id lookup. Adders for points, lines and triangles
// look up a position before making a point, so one model's components come to share corners.
// Several tests therefore count points or compare pointers instead of coordinates. Others check
// that this lookup stays in step with deleting, undo, redo and emptying. The fixture gives each
// test a fresh model and a scripted UI, while the allocation test does without it because it needs
// a new model for every run.
class ModelContainer : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  // The provider points into the fixture, so it is unset here, before the members are destroyed.
  // The model's destructor therefore runs with no provider.
  void TearDown() override { platform::SetUiProvider(nullptr); }
  platform::CScriptedUi ui;
  CStratomillData model;
};

// The cases run in table order on one model, so the counts after the loop add up everything they
// made.
TEST_F(ModelContainer, EveryAdderRegistersItsComponentWithTheFramesViewPort) {
  fixtures::CountingViewPort view;
  CKvCADFrameBase frame;
  frame.m_pActiveViewPort = &view;
  model.m_pFrame = &frame;
  std::vector<CGjTri3D*> tris = m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1));
  // Two box corners are reused, so the polygon and the mesh add no points. The point total is 8
  // box corners, 1 lone point, 2 line ends and 3 triangle corners, which is 14.
  std::vector<CGjPoint3D*> pts = {tris[0]->GetPt(0), tris[0]->GetPt(1)};
  struct Case {
    const char* what;
    // The common base as return type lets adders of different components share one table.
    std::function<CGouJian3D*()> add;
    int type;
  } cases[] = {
      {"point", [&] { return model.AddPoint(CDPoint(5, 5, 5), nullptr); }, 1},
      {"line", [&] { return model.AddLine(CDPoint(6, 6, 6), CDPoint(7, 7, 7), nullptr); }, 2},
      {"triangle", [&] { return model.AddTri(CDPoint(8, 0, 0), CDPoint(9, 0, 0), CDPoint(9, 1, 0), nullptr); }, 16},
      {"polygon", [&] { return model.AddPoly(pts); }, 17},
      {"mesh", [&] { return model.AddTriMesh(tris, pts); }, 48},
      {"stratum solid", [&] { return model.AddDiCeng3D(tris); }, 80},
      {"water table", [&] { return model.AddShuiWei(tris); }, 83},
      {"foundation body", [&] { return model.AddJiChu3D(tris); }, 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGouJian3D* gj = c.add();
    ASSERT_NE(gj, nullptr);
    EXPECT_EQ(gj->get_Gjlx(), c.type);
    EXPECT_EQ(gj->QueryBasicType(), c.type);
    // The number is the low 24 bits of the id, so the two can never be set apart from each other.
    EXPECT_EQ(gj->get_m_dwGouJianNO(), gj->get_m_dwGouJianID() & 0xFFFFFFu);
    EXPECT_EQ(gj->get_m_byteStatus(), 0);
    EXPECT_EQ(gj->m_pViewPort, &view);
    EXPECT_EQ(model.FindGouJian(gj->get_m_dwGouJianID()), gj);
  }
  // The box: 8 shared, hidden corners and 12 triangles numbered 1 to 12.
  EXPECT_EQ(model.m_mapGouJian[scenecore::kTypePoint].GetCount(), 8 + 1 + 2 + 3);
  // Numbers follow the order of adding. The box triangles came first in an empty model, and the
  // triangle case that follows must not renumber them.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(tris[static_cast<size_t>(i)]->get_m_dwGouJianNO(), static_cast<DWORD>(i + 1));
  EXPECT_EQ(tris[0]->GetPt(0)->get_m_byteStatus(), kStatusHidden);
  EXPECT_GT(view.invalidations, 0);
}

TEST_F(ModelContainer, ARefusedIdDeletesTheComponentAndAnswersNull) {
  CGjTri3D* tri = model.AddTri(CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(0, 1, 0), nullptr);
  ASSERT_NE(tri, nullptr);
  // Counted after the triangle is in, so an equal count later shows that the refused solid was not
  // left in the container.
  const int count = model.m_Contain.GetCount();
  // With the next number put at the limit, the container has no id left for this type and the
  // adder has to give up a component it has already made.
  model.m_Contain.SetNextXuHaoToMap(kTypeDiCeng3D, CObject3DUndoContain::kMaxSequence);
  EXPECT_EQ(model.AddDiCeng3D({tri}), nullptr);
  EXPECT_EQ(model.m_Contain.GetCount(), count);
  // The same limit for points stops only new positions. The lookup comes before an id is needed,
  // so a position already in the model still answers with its point.
  model.m_Contain.SetNextXuHaoToMap(scenecore::kTypePoint, CObject3DUndoContain::kMaxSequence);
  EXPECT_EQ(model.AddPoint(CDPoint(5, 5, 5), nullptr), nullptr);
  // An existing point is still found.
  EXPECT_EQ(model.AddPoint(CDPoint(0, 0, 0), nullptr), tri->GetPt(0));
}

// Every adder with one of its allocations failing, for each allocation it makes: the component it was
// making is freed or held by the model (nothing is left that nobody holds), and the model is still whole
// enough to be freed with all it holds.
TEST(ModelAdderShortOfMemory, LeavesNoComponentThatNobodyHolds) {
  // The project, its fault and the triangles below are built once and outlive every run, so their
  // blocks weigh the same before and after each one.
  CKvGeoInfoBase geo;
  auto* fault = new CKvGeoFault;
  // The fault trace passes through (-5, 4.5), (5, 5.5) and (15, 6.5). It sticks out of the outline
  // on both sides, which gives the clipped case something to clip.
  for (const double x : {-5.0, 5.0, 15.0}) {
    auto* j = new CKvGeoJLD;
    j->m_dX = x, j->m_dY = 5.0 + 0.1 * x, j->m_dTop = 0.0, j->m_dBottom = -10.0;
    fault->m_vecJLD.push_back(j);
  }
  geo.m_vecFault.push_back(fault);
  // The two loops run x in opposite directions, giving the ring (0,0), (10,0), (10,10), (0,10).
  // With the same direction in both, the outline would cross itself.
  for (const double xy : {0.0, 10.0}) geo.m_cOutline.AddVertex(CGeoVertex(xy, 0.0, 0.0));
  for (const double xy : {10.0, 0.0}) geo.m_cOutline.AddVertex(CGeoVertex(xy, 10.0, 0.0));
  std::vector<tagGeoTri*> faultTris = m3test::GeoTris({{CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(1, 1, 1)},
                                                       {CDPoint(0, 0, 0), CDPoint(1, 1, 1), CDPoint(0, 1, 2)}});
  CKvGeoZuanKong hole;
  using Tris = std::vector<CGjTri3D*>;
  struct Case {
    const char* what;
    // The model and its box triangles are passed in rather than captured, because each run has its
    // own.
    std::function<CGouJian3D*(CStratomillData&, const Tris&)> add;
  } cases[] = {
      {"point", [](CStratomillData& m, const Tris&) { return m.AddPoint(CDPoint(5, 5, 5), nullptr); }},
      {"line", [](CStratomillData& m, const Tris&) { return m.AddLine(CDPoint(6, 6, 6), CDPoint(7, 7, 7), nullptr); }},
      {"triangle",
       [](CStratomillData& m, const Tris&) { return m.AddTri(CDPoint(8, 0, 0), CDPoint(9, 0, 0), CDPoint(9, 1, 0), nullptr); }},
      {"polygon", [](CStratomillData& m, const Tris& t) { return m.AddPoly({t[0]->GetPt(0), t[0]->GetPt(1), t[1]->GetPt(2)}); }},
      {"mesh", [](CStratomillData& m, const Tris& t) { return m.AddTriMesh(t, {t[0]->GetPt(0), t[0]->GetPt(1)}); }},
      {"stratum solid", [](CStratomillData& m, const Tris& t) { return m.AddDiCeng3D(t); }},
      {"water table", [](CStratomillData& m, const Tris& t) { return m.AddShuiWei(t); }},
      {"foundation body", [](CStratomillData& m, const Tris& t) { return m.AddJiChu3D(t); }},
      {"fault from triangles", [&](CStratomillData& m, const Tris&) { return m.AddFault3D(0, faultTris, &geo); }},
      {"fault from its points, clipped", [&](CStratomillData& m, const Tris&) { return m.AddFault3D(0, &geo, 1); }},
      {"borehole column", [&](CStratomillData& m, const Tris&) { return m.AddZuanKong3D(&hole, &geo); }},
      {"terrain on triangles", [](CStratomillData& m, const Tris& t) { return m.AddTerrain(t); }},
      {"terrain from a table",
       [](CStratomillData& m, const Tris& t) {
         // One index triple over three existing corners is the smallest table that describes a
         // triangle.
         return m.AddTerrain({t[0]->GetPt(0), t[0]->GetPt(1), t[0]->GetPt(2)}, TerrainCornerTable{0, 1, 2});
       }},
  };
  for (const Case& c : cases) {
    // One trial on a fresh model: it answers whether the planned failure really happened. The
    // model is destroyed on return, so freeing a half-finished state is part of the trial.
    const auto run = [&](size_t failAt) {
      CStratomillData model;
      const Tris tris = m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1));
      // Armed only once the model and the box stand, so that allocation 1 is the first one made
      // from the adder's call onwards.
      platformtest::FailAllocation(failAt);
      CGouJian3D* made = nullptr;
      // An adder may let the exception out or catch it and return. Both are accepted, and the
      // block count decides.
      try {
        made = c.add(model, tris);
      } catch (const std::bad_alloc&) {
      }
      const bool failed = platformtest::AllocationFailed();
      // Disarmed before the check and the model's destructor, which must not meet a planned
      // failure.
      platformtest::FailAllocation(0);
      // Nothing failed, so the adder had all its memory and owes a component.
      if (!failed) {
        EXPECT_NE(made, nullptr);
      }
      return failed;
    };
    SCOPED_TRACE(c.what);
    // Without this run, a block kept from first use would look like a leak in the loop below.
    run(0);  // what the adder makes once for good
    bool failed = true;
    // Moves the failure one allocation further each time and stops at the first run where none
    // fails. An adder with three allocations is run with k = 1, 2 and 3, then with 4, which passes
    // and ends the loop.
    for (size_t k = 1; failed; ++k) {
      SCOPED_TRACE("allocation " + std::to_string(k));
      // Taken after the trace text is built, as that text stays alive until the comparison is
      // done.
      const size_t live = platformtest::BlocksLive();
      failed = run(k);
      EXPECT_EQ(platformtest::BlocksLive(), live) << "blocks nobody frees";
    }
  }
  // The runs only read these triangles, so the test frees them once all cases are through.
  m3test::FreeGeoTris(faultTris);
}

// The tolerance holds for each axis on its own: -0.9e-6 on all three is about 1.56e-6 away in a
// straight line and is still shared. The bound itself is outside, so exactly 1e-6 makes a new
// point.
TEST_F(ModelContainer, PointsAreSharedStrictlyWithinTheToleranceWithAndWithoutOctree) {
  struct Case {
    const char* what;
    double x, y, z;
    bool shared;
  } cases[] = {
      {"same position", 0, 0, 0, true},
      {"0.9e-6 in x", 0.9e-6, 0, 0, true},
      {"-0.9e-6 in every axis", -0.9e-6, -0.9e-6, -0.9e-6, true},
      {"exactly 1e-6 in y", 0, 1e-6, 0, false},
      {"2e-6 in z", 0, 0, 2e-6, false},
  };
  for (bool octree : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (octree ? " with octree" : " without octree"));
      CStratomillData m;
      CGjPoint3D* first = m.AddPoint(CDPoint(0, 0, 0), nullptr);
      // A second, distant point gives the model an extent with volume and makes the expected
      // counts 2 when shared and 3 when not.
      m.AddPoint(CDPoint(10, 10, 10), nullptr);
      if (octree) {
        m.CalExtent();
        m.CreateOctaTree();
      }
      CGjPoint3D* p = m.AddPoint(CDPoint(c.x, c.y, c.z), nullptr);
      EXPECT_EQ(p == first, c.shared);
      EXPECT_EQ(m.m_mapGouJian[scenecore::kTypePoint].GetCount(), c.shared ? 2 : 3);
    }
  }
}

TEST_F(ModelContainer, PointsFarOutsideTheOctreeAndAfterItWasBuiltAreShared) {
  model.AddTri(CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(0, 1, 0), nullptr);
  model.CalExtent();
  model.CreateOctaTree();
  // The tree was built around a triangle within 0 to 1, so this point lies far outside it, while
  // the next one lies inside but came later.
  CGjPoint3D* far = model.AddPoint(CDPoint(700, -400, 250), nullptr);
  CGjPoint3D* near = model.AddPoint(CDPoint(0.5, 0.5, 0), nullptr);
  EXPECT_EQ(model.AddPoint(CDPoint(700 + 0.5e-6, -400, 250), nullptr), far);
  EXPECT_EQ(model.AddPoint(CDPoint(0.5, 0.5, 0.5e-6), nullptr), near);
  // A point that is in the model counts as its own match.
  EXPECT_EQ(model.FindDuplicatePoint(far), far);
  // Several points within the tolerance (added directly): the lowest id answers.
  CGjPoint3D* a = model.AddPointDirect(CDPoint(3, 3, 3), nullptr);
  // Adding directly skips the lookup, which is the way to get two points within the tolerance.
  model.AddPointDirect(CDPoint(3 + 0.4e-6, 3, 3), nullptr);
  // The probe is 0.8e-6 from the first point and 0.4e-6 from the second. The first still answers,
  // so the id decides and not the distance.
  EXPECT_EQ(model.FindDuplicatePoint(3 + 0.8e-6, 3, 3), a);
  // A deleted point (kept by its undo record) is no longer found; a moved point is found where it now is once the index is renewed.
  model.DeleteGouJian(a);
  // The second point, 0.4e-6 away, still matches here, so the check is for another answer than the
  // deleted point and not for null.
  EXPECT_NE(model.FindDuplicatePoint(3, 3, 3), a);
  // Setting a coordinate does not go through the model, so the index has to be renewed before the
  // next lookup.
  far->SetX(900);
  model.InvalidatePointIndex();
  EXPECT_EQ(model.FindDuplicatePoint(900, -400, 250), far);
  EXPECT_EQ(model.FindDuplicatePoint(700, -400, 250), nullptr);
}

TEST_F(ModelContainer, UndoAndRedoKeepThePointIndex) {
  model.Start();
  CGjPoint3D* p = model.AddPoint(CDPoint(1, 2, 3), nullptr);
  model.Undo(nullptr);
  EXPECT_EQ(model.FindDuplicatePoint(1, 2, 3), nullptr);
  // Redo brings back the very same object, so the pointer taken before the undo is valid again.
  model.Redo(nullptr);
  EXPECT_EQ(model.FindDuplicatePoint(1, 2, 3), p);
}

TEST_F(ModelContainer, EmptyingTheModelForgetsThePointIndex) {
  model.AddTri(CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(0, 1, 0), nullptr);
  // Looks a point up before the emptying, so that the index is in use when the points are freed.
  EXPECT_NE(model.FindDuplicatePoint(1, 0, 0), nullptr);
  model.InitMe();  // every point is freed: the index must not hand one out again
  EXPECT_EQ(model.FindDuplicatePoint(1, 0, 0), nullptr);
  CGjTri3D* tri = model.AddTri(CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(0, 1, 0), nullptr);
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(model.FindDuplicatePoint(1, 0, 0), tri->GetPt(1));
}

TEST_F(ModelContainer, SampleValuesAndTheValueRange) {
  CKvGeoInfoBase geo;
  auto* s1 = new CKvGeoDiCengQuYang;
  s1->m_dX = 0, s1->m_dY = 0, s1->m_dZ = 0, s1->m_cValue.m_dValue[3] = 12.5;
  auto* s2 = new CKvGeoDiCengQuYang;
  s2->m_dX = 100, s2->m_dY = 0, s2->m_dZ = 0, s2->m_cValue.m_dValue[3] = 30.0;
  geo.m_vecQuYang = {s1, s2};
  // An empty range has its limits the wrong way round, so the first sample value, 12.5, is both
  // below the minimum and above the maximum.
  EXPECT_EQ(model.m_dValueMax, DBL_MIN);
  EXPECT_EQ(model.m_dValueMin, DBL_MAX);
  // With the import switched off the samples are ignored even though the project is passed. The
  // point gets 0, and that 0 does not enter the range.
  geo.m_cImportSetup.m_bImportQuYang = 0;
  EXPECT_EQ(model.AddPoint(CDPoint(1, 0, 0), &geo)->GetV(), 0.0);
  EXPECT_EQ(model.m_dValueMax, DBL_MIN);
  EXPECT_EQ(model.m_dValueMin, DBL_MAX);
  geo.m_cImportSetup.m_bImportQuYang = 1;
  // The nearest sample gives the value: x = 2 is 2 from the first and 98 from the second, so 12.5.
  // The next point, at x = 90, is 10 from the second and takes 30.
  CGjPoint3D* p = model.AddPoint(CDPoint(2, 0, 0), &geo);
  EXPECT_EQ(p->GetV(), 12.5);
  model.AddPoint(CDPoint(90, 0, 0), &geo);
  EXPECT_EQ(model.m_dValueMin, 12.5);
  EXPECT_EQ(model.m_dValueMax, 30.0);
  // An existing point keeps its value, even where the nearest sample now differs.
  s1->m_cValue.m_dValue[3] = 99.0;
  // Had the value been read again, both the point and the maximum would now show 99.
  EXPECT_EQ(model.AddPoint(CDPoint(2, 0, 0), &geo), p);
  EXPECT_EQ(p->GetV(), 12.5);
  EXPECT_EQ(model.m_dValueMax, 30.0);
}

TEST_F(ModelContainer, StatusSwitchesAndVisibility) {
  CKvGeoInfoBase geo;
  // Three definitions, one plain, one invisible and one translucent, so that each leads to a
  // different status.
  geo.m_vecDiCeng = {new CKvGeoDiCeng, new CKvGeoDiCeng, new CKvGeoDiCeng};
  geo.m_vecDiCeng[1]->m_bVisible = 0;
  geo.m_vecDiCeng[2]->m_bTranslucent = 1;
  std::vector<CGjTri3D*> tris = m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1));
  CGjDiCeng3D* s[4];
  for (int i = 0; i < 4; ++i) {
    s[i] = model.AddDiCeng3D(tris);
    s[i]->m_nDiCengIndex = i == 3 ? 7 : i;  // 7 names no stratum
  }
  CGjShuiWei* water = model.AddShuiWei(tris);
  // The switch covers every stratum solid whatever its definition says, and leaves the water table
  // alone.
  model.ProcessAlfa(1);
  for (CGjDiCeng3D* d : s) EXPECT_EQ(d->get_m_byteStatus(), kStatusTranslucent);
  EXPECT_EQ(water->get_m_byteStatus(), kStatusNormal);
  // The definitions now overrule the switch: the plain stratum loses its translucency and the
  // invisible one is hidden. Index 7 has no definition among the three, so that solid keeps its
  // status.
  model.ProcessVisible(&geo);
  EXPECT_EQ(s[0]->get_m_byteStatus(), kStatusNormal);
  EXPECT_EQ(s[1]->get_m_byteStatus(), kStatusHidden);
  EXPECT_EQ(s[2]->get_m_byteStatus(), kStatusTranslucent);
  EXPECT_EQ(s[3]->get_m_byteStatus(), kStatusTranslucent);  // left alone
  model.ProcessAlfa(0);
  EXPECT_EQ(s[3]->get_m_byteStatus(), kStatusNormal);
  model.ProcessShuiWeiShow(0);
  EXPECT_EQ(water->get_m_byteStatus(), kStatusHidden);
  model.ProcessShuiWeiShow(1);
  EXPECT_EQ(water->get_m_byteStatus(), kStatusNormal);
  model.SetGouJianState(kTypeTriangle, kStatusSelected);
  for (CGjTri3D* t : tris) EXPECT_EQ(t->get_m_byteStatus(), kStatusSelected);
}

TEST_F(ModelContainer, StratumListOrdersByIndexOneEntryPerDefinition) {
  CGjTri3D* tri = model.AddTri(CDPoint(0, 0, 0), CDPoint(1, 0, 0), CDPoint(0, 1, 0), nullptr);
  CKvGeoDiCeng d3a, d1, d3b, d2;
  // Index 3 has two different definitions, index 1 names the same one twice, and index 5 has none.
  // The list therefore holds d1 once, both definitions of index 3 in the order added, and nothing
  // for 5.
  struct Entry {
    int index;
    CKvGeoDiCeng* def;
  } entries[] = {{3, &d3a}, {1, &d1}, {3, &d3b}, {2, &d2}, {1, &d1}, {5, nullptr}};
  for (const Entry& e : entries) {
    CGjDiCeng3D* s = model.AddDiCeng3D({tri});
    s->m_nDiCengIndex = e.index;
    s->m_pDiCeng = e.def;
  }
  // The list starts with an old entry, which must not turn up twice in the result.
  std::vector<CKvGeoDiCeng*> out = {&d2};
  model.FindDiCengAry(out);
  EXPECT_EQ(out, (std::vector<CKvGeoDiCeng*>{&d1, &d2, &d3a, &d3b}));
}

TEST_F(ModelContainer, ClearGjRemovesOneTypeAndLeavesTrianglesAndPoints) {
  std::vector<CGjTri3D*> tris = m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1));
  // Both solids use the same triangles, so clearing the solids must not take their members along.
  model.AddDiCeng3D(tris);
  model.AddDiCeng3D(tris);
  model.ClearGj(kTypeDiCeng3D);
  EXPECT_EQ(model.m_mapGouJian[kTypeDiCeng3D].GetCount(), 0);
  EXPECT_EQ(model.m_mapGouJian[kTypeTriangle].GetCount(), 12);
  EXPECT_EQ(model.m_mapGouJian[scenecore::kTypePoint].GetCount(), 8);
}

TEST_F(ModelContainer, DisplayTransformFollowsTheViewPortOrIsTheIdentity) {
  double o[3], s[3];
  model.GetDisplayTransform(o, s);
  EXPECT_EQ(std::vector<double>(o, o + 3), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(std::vector<double>(s, s + 3), (std::vector<double>{1, 1, 1}));
  CKvCADFrameBase frame;
  // A frame without an active view port still gives unit scale. Only the port linked further down
  // changes the answer.
  model.m_pFrame = &frame;
  model.GetDisplayTransform(o, s);
  EXPECT_EQ(s[2], 1.0);
  fixtures::CountingViewPort view;
  view.m_dDispOffset[0] = 5, view.m_dDispScale[2] = 3;
  frame.m_pActiveViewPort = &view;
  model.GetDisplayTransform(o, s);
  EXPECT_EQ(o[0], 5.0);
  EXPECT_EQ(s[2], 3.0);
}

TEST_F(ModelContainer, ExcavationRecordIsOwnedAndCleared) {
  model.m_pHoleAny = new CHoleAny;
  // The record gets an end point and a solid, so that clearing meets a filled record and not an
  // empty one.
  model.m_pHoleAny->m_EndPoints.push_back(new CGeoVertex(1.0, 2.0, 3.0));
  model.m_pHoleAny->m_pSolid = new CKVSBObject3D;
  model.ClearAnyHole();
  EXPECT_EQ(model.m_pHoleAny, nullptr);
  model.m_pHoleAny = new CHoleAny;  // the destructor deletes it
}

TEST_F(ModelContainer, OutlineSearchOverEveryStratumSolidShowsProgress) {
  std::vector<CGjTri3D*> tris = m3test::AddTris(model, m3test::BoxTris(0, 0, 0, 1, 1, 1));
  CGjDiCeng3D* a = model.AddDiCeng3D(tris);
  CGjDiCeng3D* b = model.AddDiCeng3D(tris);
  // One call fills the outline of each solid. The two share their triangles, so both must come out
  // with the same number of entries.
  model.FindDiCengOutLine(10.0);
  EXPECT_EQ(a->m_vecOutLine.size(), 6u);
  EXPECT_EQ(b->m_vecOutLine.size(), 6u);
}

}  // namespace
