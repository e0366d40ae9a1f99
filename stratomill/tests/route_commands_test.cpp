// The project edition's route commands and the view's commands reached by their numbers only: the chainage
// walk as a table (the start chainage, inside a segment, at a segment's end, beyond the route, repeated
// points, a sloped segment) and the plane turned square to the route; the cross section at a chainage
// through its form on a shown built slab (over [0, 100] x [0, 60] x [-20, 5]), with a route file of
// four-field lines and without one; the display range outside the project edition, with an empty route and
// along the route; the stratum outlines, the terrain clipping, pick mode 1 and the two commands that do
// nothing, with their enabling rules.

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "scenecore/components/sb_object3d.h"
#include "stratomill/chainage.h"
#include "stratomill/small_dialogs.h"
#include "widgetry/easy_input.h"

namespace {

using OldType::CGeoVector;
using platform::CScriptedUi;
using platform::IModalDialog;
using stratomill::LocateChainage;
using stratomill::RouteStation;

constexpr double kPi = 3.14159265358979323846;
constexpr int kPointType = 1;

CGeoVector V(double x, double y, double z) { return CGeoVector(x, y, z); }

// ---- The chainage walk -------------------------------------------------------------------------------------

struct WalkCase {
  const char* what;
  std::vector<CGeoVector> route;
  double c;
  bool found;
  CGeoVector q;
  double angle;
};

TEST(ChainageWalk, FindsThePointAndDirectionOfTheFirstSegmentHoldingTheChainage) {
  // Two legs from chainage 1000: 60 m along +x, then 30 m along +y.
  const std::vector<CGeoVector> legs = {V(10, 30, -5), V(70, 30, -5), V(70, 60, -5)};
  const std::vector<WalkCase> cases = {
      {"start chainage: the first point, square to the first leg", legs, 1000, true, V(10, 30, -5), 0},
      {"inside the first leg", legs, 1045, true, V(55, 30, -5), 0},
      {"a leg's end belongs to the first leg holding it", legs, 1060, true, V(70, 30, -5), 0},
      {"inside the second leg", legs, 1075, true, V(70, 45, -5), kPi / 2},
      {"the route's end", legs, 1090, true, V(70, 60, -5), kPi / 2},
      {"beyond the route", legs, 1090.5, false, V(0, 0, 0), 0},
      {"before the start", legs, 999, false, V(0, 0, 0), 0},
      {"a repeated first point is skipped", {V(0, 0, 0), V(0, 0, 0), V(30, 40, 0)}, 1000, true, V(0, 0, 0),
       std::atan2(40.0, 30.0)},
      {"a repeated inner point adds no length", {V(0, 0, 0), V(10, 0, 0), V(10, 0, 0), V(10, 10, 0)}, 1015, true,
       V(10, 5, 0), kPi / 2},
      {"only repeated points", {V(5, 5, 5), V(5, 5, 5)}, 1000, false, V(0, 0, 0), 0},
      {"a sloped leg measures in 3D", {V(0, 0, 0), V(-30, 0, 40)}, 1025, true, V(-15, 0, 20), kPi},
      {"one point is no route", {V(5, 5, 5)}, 1000, false, V(0, 0, 0), 0},
      {"no points (a file of four-field lines)", {}, 1000, false, V(0, 0, 0), 0},
  };
  for (const WalkCase& k : cases) {
    SCOPED_TRACE(k.what);
    const RouteStation s = LocateChainage(1000, k.route, k.c);
    EXPECT_EQ(s.found, k.found);
    EXPECT_NEAR(s.q.x, k.q.x, 1e-9);
    EXPECT_NEAR(s.q.y, k.q.y, 1e-9);
    EXPECT_NEAR(s.q.z, k.q.z, 1e-9);
    EXPECT_NEAR(s.angle, k.angle, 1e-12);
    EXPECT_TRUE(std::isfinite(s.q.x) && std::isfinite(s.q.y) && std::isfinite(s.q.z));
  }
}

/// Checks that the corners stand in the vertical plane through `q` square to the plan direction `angle`,
/// centred on q, and keep their size.
void ExpectSquareToRoute(const CGeoVector corners[4], const CGeoVector& q, double angle, double width) {
  const double ux = std::cos(angle), uy = std::sin(angle);
  double cx = 0, cy = 0, cz = 0;
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR((corners[k].x - q.x) * ux + (corners[k].y - q.y) * uy, 0.0, 1e-9) << "corner " << k;
    cx += corners[k].x / 4, cy += corners[k].y / 4, cz += corners[k].z / 4;
  }
  EXPECT_NEAR(cx, q.x, 1e-9);
  EXPECT_NEAR(cy, q.y, 1e-9);
  EXPECT_NEAR(cz, q.z, 1e-9);
  double span = 0;
  for (int k = 1; k < 4; ++k)
    span = std::max(span, std::hypot(corners[k].x - corners[0].x, corners[k].y - corners[0].y));
  EXPECT_NEAR(span, width, 1e-9);
}

TEST(ChainageWalk, PlaneStandsSquareToTheRouteAtTheStation) {
  const CGeoVector centre(50, 30, -7.5);
  for (double angle : {0.0, kPi / 2, kPi / 6, -3 * kPi / 4, kPi}) {
    SCOPED_TRACE(angle);
    // A plane along x through the centre, 80 wide and 30 high.
    CGeoVector corners[4] = {V(10, 30, -22.5), V(10, 30, 7.5), V(90, 30, 7.5), V(90, 30, -22.5)};
    RouteStation s;
    s.found = true;
    s.q = V(12, -4, 3);
    s.angle = angle;
    stratomill::TurnPlaneSquareToRoute(corners, centre, s);
    ExpectSquareToRoute(corners, s.q, angle, 80);
  }
}

// ---- The frame's route commands ----------------------------------------------------------------------------

/// The frame with a model node selected, as the model panel will select one.
class CNodeFrame : public CMainFrame {
  DECLARE_DYNCREATE(CNodeFrame)

 public:
  bool HasSelectedModelNode() const override { return true; }
};
IMPLEMENT_DYNCREATE(CNodeFrame, CMainFrame)

using frametest::Item;
using frametest::ItemText;

class RouteCommands : public frametest::FrameTest {
 protected:
  void OpenEdition(int edition) {
    frametest::Start start;
    start.edition = edition;
    start.frameClass = RUNTIME_CLASS(CNodeFrame);
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    g_pGeoInfo->m_dX0 = 1000.0;
    g_pGeoInfo->m_dY0 = 2000.0;
    view->m_strProjectFolder = (folder.string() + "/").c_str();
    model = g_pGeoInfo->NewModel();
solid = frametest::AddBoxSolid(model, g_pGeoInfo);
    ASSERT_NE(solid, nullptr);
    solid->m_nDiCengIndex = 0;
    frame->ShowModel(model);
  }
  void TearDown() override {
    if (frame != nullptr) frame->ShowModel(nullptr);
    delete model;
    FrameTest::TearDown();
  }
  /// The route file in survey coordinates (the plan origin is (1000, 2000)).
  void WriteRoute(const std::vector<std::string>& pointLines, int start = 1000, int end = 1090) {
    std::ofstream out(folder / "XLLC.txt");
    out << start << "\n" << end << "\n" << pointLines.size() << "\n";
    for (const std::string& line : pointLines) out << line << "\n";
  }
  /// The route of the walk table's two legs.
  void WriteLegs() { WriteRoute({"1010,2030,-5", "1070, 2030, -5", "1070,2060,-5"}); }
  size_t DialogsShown() const {
    size_t n = 0;
    for (const auto& e : ui.Events()) n += e.kind == CScriptedUi::kDialog ? 1 : 0;
    return n;
  }
  /// Answers the chainage form with `typed`.
  void TypeChainage(const char* typed) {
    ui.QueueDialog([typed](IModalDialog& run) {
      Item(run, CEasyTableWnd::kFirstCtrlID)->SetWindowText(typed);
      run.PressButton(IDOK);
    });
  }

  CStratomillData* model = nullptr;
  CGjDiCeng3D* solid = nullptr;
};

TEST_F(RouteCommands, ChainageFormTurnsThePlaneSquareToTheRouteAndArmsTheVerticalCut) {
  OpenEdition(2);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Enabled(ID_CROSS_SECTION_CHAINAGE));
  WriteLegs();

  // Cancel: nothing armed.
  ui.QueueDialog([](IModalDialog& run) { run.PressButton(IDCANCEL); });
  Command(ID_CROSS_SECTION_CHAINAGE);
  EXPECT_EQ(view->m_nOperation, 0);

  // The form: its title, caption, the start chainage shown, the limits; the typed chainage.
  ui.ClearRecords();
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("横断面里程"));
    EXPECT_EQ(ItemText(run, CEasyTableWnd::kFirstCaptionID), CString("里程:"));
    EXPECT_EQ(ItemText(run, CEasyTableWnd::kFirstCtrlID), CString("1000"));
    EXPECT_EQ(Item(run, CEasyTableWnd::kFirstCtrlID + 1), nullptr);
    for (const char* beyond : {"999", "1091"}) {
      Item(run, CEasyTableWnd::kFirstCtrlID)->SetWindowText(beyond);
      run.PressButton(IDOK);
      EXPECT_FALSE(run.IsEnded()) << beyond;
    }
    Item(run, CEasyTableWnd::kFirstCtrlID)->SetWindowText("1075");
    run.PressButton(IDOK);
  });
  Command(ID_CROSS_SECTION_CHAINAGE);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_EQ(view->m_nOperation, 1);
  // The plane of IniPlane_ShuQie spans the slab's 100 m with 30 % margins on both sides.
  ExpectSquareToRoute(model->m_PlaneCorner, V(70, 45, -5), kPi / 2, 160);

  // The start chainage: square to the first leg at the first point.
  view->m_nOperation = 0;
  TypeChainage("1000");
  Command(ID_CROSS_SECTION_CHAINAGE);
  EXPECT_EQ(view->m_nOperation, 1);
  ExpectSquareToRoute(model->m_PlaneCorner, V(10, 30, -5), 0, 160);

  // A repeated point at the start gives no NaN corners.
  WriteRoute({"1010,2030,-5", "1010,2030,-5", "1040,2070,-5"}, 1000, 1050);
  TypeChainage("1000");
  Command(ID_CROSS_SECTION_CHAINAGE);
  ExpectSquareToRoute(model->m_PlaneCorner, V(10, 30, -5), std::atan2(40.0, 30.0), 160);
}

TEST_F(RouteCommands, RouteOfFourFieldLinesTurnsThePlaneAboutTheCentreAndMovesItByMinusTheCentre) {
  OpenEdition(2);
  ASSERT_FALSE(HasFatalFailure());
  WriteRoute({"1010,2030,-5,1", "1070,2030,-5,1"});
  model->IniPlane_ShuQie();
  CGeoVector plain[4];
  for (int k = 0; k < 4; ++k) plain[k] = model->m_PlaneCorner[k];
  TypeChainage("1000");
  Command(ID_CROSS_SECTION_CHAINAGE);
  EXPECT_EQ(view->m_nOperation, 1);
  // Turned by -pi/2 about (50, 30): (x, y) - centre becomes (ry, -rx); then moved by -(50, 30, -7.5).
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const double rx = plain[k].x - 50, ry = plain[k].y - 30;
    EXPECT_NEAR(model->m_PlaneCorner[k].x, ry, 1e-9);
    EXPECT_NEAR(model->m_PlaneCorner[k].y, -rx, 1e-9);
    EXPECT_NEAR(model->m_PlaneCorner[k].z, plain[k].z + 7.5, 1e-9);
  }
}

TEST_F(RouteCommands, ChainageWithoutRouteFileOrOutsideTheProjectEditionDoesNothing) {
  for (int edition : {2, 0}) {
    SCOPED_TRACE(edition);
    OpenEdition(edition);
    ASSERT_FALSE(HasFatalFailure());
    if (edition == 0) WriteLegs();  // a route file the standard edition never reads
    model->IniPlane_ShuQie();
    std::vector<double> before;
    for (const auto& c : model->m_PlaneCorner) before.insert(before.end(), {c.x, c.y, c.z});
    ui.ClearRecords();
    Command(ID_CROSS_SECTION_CHAINAGE);
    EXPECT_EQ(DialogsShown(), 0u);
    EXPECT_EQ(view->m_nOperation, 0);
    std::vector<double> after;
    for (const auto& c : model->m_PlaneCorner) after.insert(after.end(), {c.x, c.y, c.z});
    EXPECT_EQ(after, before);
    frame->ShowModel(nullptr);
    delete model;
    model = nullptr;
    Close();
  }
}

// ---- Display range -----------------------------------------------------------------------------------------

TEST_F(RouteCommands, DisplayRangeOutsideTheProjectEditionDoesNothing) {
  OpenEdition(0);
  ASSERT_FALSE(HasFatalFailure());
  WriteLegs();
  EXPECT_TRUE(Enabled(ID_DISPLAY_RANGE));
  model->IniHoleAny(2.0);
  const CHoleAny* hole = model->m_pHoleAny;
  ASSERT_NE(hole, nullptr);
  ui.ClearRecords();
  Command(ID_DISPLAY_RANGE);
  EXPECT_EQ(DialogsShown(), 0u);
  EXPECT_EQ(model->m_pHoleAny, hole);
  EXPECT_EQ(view->m_nOperation, 0);
}

TEST_F(RouteCommands, DisplayRangeWithAnEmptyRouteOnlyClearsTheExcavationAndArmsTheFreeHole) {
  OpenEdition(2);
  ASSERT_FALSE(HasFatalFailure());
  // No route file: the dialog still asks; OK clears the excavation and arms the free hole all the same.
  model->IniHoleAny(2.0);
  view->m_nOperation = 0;
  ui.ClearRecords();
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("线路边界延伸实体设置"));
    run.PressButton(IDOK);
  });
  Command(ID_DISPLAY_RANGE);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_EQ(model->m_pHoleAny, nullptr);
  EXPECT_EQ(view->m_nOperation, 6);
  EXPECT_EQ(model->m_mapGouJian[kTypeDiCeng3D].GetCount(), 1);
  // Armed without an excavation: painting and dragging find nothing to draw or move.
  view->SendMessage(WM_PAINT);
  view->OnMouseMove(0, CPoint(300, 200));
  view->OnMouseMove(MK_LBUTTON | MK_CONTROL | MK_SHIFT, CPoint(340, 230));
  EXPECT_EQ(model->m_pHoleAny, nullptr);
  view->m_nOperation = 0;

  // Cancel keeps the excavation.
  model->IniHoleAny(2.0);
  const CHoleAny* hole = model->m_pHoleAny;
  ui.QueueDialog([](IModalDialog& run) { run.PressButton(IDCANCEL); });
  Command(ID_DISPLAY_RANGE);
  EXPECT_EQ(model->m_pHoleAny, hole);
}

TEST_F(RouteCommands, DisplayRangeSetsUpTheTunnelOfTheChosenKindAndDistanceAndArmsTheFreeHole) {
  OpenEdition(2);
  ASSERT_FALSE(HasFatalFailure());
  WriteRoute({"1010,2030,-5", "1070,2030,-5"});
  ui.QueueDialog([](IModalDialog& run) {
    CWnd* wnd = run.DialogWindow();
    wnd->CheckDlgButton(IDC_ROUTE_MODE + 2, BST_UNCHECKED);
    wnd->CheckDlgButton(IDC_ROUTE_MODE, BST_CHECKED);  // circle
    wnd->SetDlgItemText(IDC_ROUTE_DISTANCE, "4");
    run.PressButton(IDOK);
  });
  Command(ID_DISPLAY_RANGE);
  EXPECT_EQ(view->m_nOperation, 6);
  ASSERT_NE(model->m_pHoleAny, nullptr);
  ASSERT_NE(model->m_pHoleAny->m_pSolid, nullptr);
  // A circle of radius 4 along the straight route from (10, 30, -5) to (70, 30, -5).
  const auto& b = model->m_pHoleAny->m_pSolid->bound;
  EXPECT_NEAR(b.minX, 10, 1e-3);
  EXPECT_NEAR(b.maxX, 70, 1e-3);
  // The circle is a polygon of 18 corners: its widths lie within a few per cent of the diameter.
  EXPECT_NEAR(b.maxY - b.minY, 8, 0.25);
  EXPECT_NEAR(b.maxZ - b.minZ, 8, 0.25);
  EXPECT_NEAR((b.maxY + b.minY) / 2, 30, 1e-3);
}

// ---- Commands reached by their numbers ---------------------------------------------------------------------

TEST_F(RouteCommands, NumberedCommandsFollowTheirEnablingRules) {
  OpenEdition(2);
  ASSERT_FALSE(HasFatalFailure());
  const UINT shownNotSurvey[] = {ID_FIND_STRATA_OUTLINES, ID_CLIP_BY_TERRAIN, ID_MOVE_POINTS, ID_FAULT_PROCESSING};
  for (UINT id : shownNotSurvey) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(ID_SECTION_EDIT_132));
  // The survey-borehole model shown.
  g_pGeoInfo->m_pZuanKongData = model;
  for (UINT id : shownNotSurvey) EXPECT_FALSE(Enabled(id)) << id;
  g_pGeoInfo->m_pZuanKongData = nullptr;
  // No model shown.
  frame->ShowModel(nullptr);
  for (UINT id : shownNotSurvey) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(ID_SECTION_EDIT_132));
}

TEST_F(RouteCommands, OutlinesTerrainClippingAndPickModeOne) {
  OpenEdition(2);
  ASSERT_FALSE(HasFatalFailure());
  // The stratum solid of stratum 0 gets its outline.
  ASSERT_TRUE(solid->m_vecOutLine.empty());
  Command(ID_FIND_STRATA_OUTLINES);
  EXPECT_FALSE(solid->m_vecOutLine.empty());

  // Pick mode 1 with every point component highlighted.
  Command(ID_MOVE_POINTS);
  EXPECT_EQ(view->m_nPickMode, 1);
  model->FormGjAry(kPointType);
  ASSERT_EQ(model->m_aryGouJian[kPointType].GetSize(), 8);
  for (int i = 0; i < model->m_aryGouJian[kPointType].GetSize(); ++i)
    EXPECT_EQ(model->m_aryGouJian[kPointType][i]->get_m_byteStatus(), 5) << i;

  // The two that do nothing.
  ui.ClearRecords();
  Command(ID_FAULT_PROCESSING);
  Command(ID_SECTION_EDIT_132);
  EXPECT_TRUE(ui.Events().empty());
  EXPECT_EQ(view->m_nOperation, 0);
  EXPECT_EQ(model->m_mapGouJian[kTypeDiCeng3D].GetCount(), 1);

  // Terrain clipping: the first solid of stratum 0 is replaced by its clipped copy.
  const DWORD oldId = solid->get_m_dwGouJianID();
  Command(ID_CLIP_BY_TERRAIN);
  model->FormGjAry(kTypeDiCeng3D);
  ASSERT_EQ(model->m_aryGouJian[kTypeDiCeng3D].GetSize(), 1);
  auto* clipped = dynamic_cast<CGjDiCeng3D*>(model->m_aryGouJian[kTypeDiCeng3D][0]);
  ASSERT_NE(clipped, nullptr);
  EXPECT_NE(clipped->get_m_dwGouJianID(), oldId);
  EXPECT_EQ(clipped->m_nDiCengIndex, 0);
  EXPECT_FALSE(clipped->m_vecTri.empty());
  solid = clipped;
}

}  // namespace
