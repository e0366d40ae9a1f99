// The orthogonal and arc axis grid commands on a view manager and grid store, with their data dialogs played
// by the scripted UI provider, their previews, and the pen drawings the dialogs show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "draftkit/commands/grid_commands.h"
#include "draftkit/shared/text_parsing.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "grid_helpers.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/win_app.h"
#include "sketchkit/records.h"
#include "view_mgr_fixture.h"

namespace {

using platform::IModalDialog;

// Adds a log of progress positions and a count of hide calls to the recording frame, so a test can
// check how often and in what order a command reported progress.
class ProgressFrame : public viewtest::RecordingFrame {
 public:
  void ShowProgress(int pos) override { progress.push_back(pos); }
  void ShutDownProgress() override { ++shutdowns; }
  std::vector<int> progress;
  int shutdowns = 0;
};

// Starts inside out, with the minimum above the maximum, so the first point folded in by min and
// max sets all four sides. With no points it stays inside out.
struct Box {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
};

class GridCommandTest : public ::testing::Test {
 protected:
  // The static settings are reset first because commands and dialogs write to them and they
  // outlive a test. The provider has to be in place before a command opens a dialog, and the frame
  // window has to exist before the view can be created as its child.
  void SetUp() override {
    ResetSettings();
    platform::SetUiProvider(&scripted);
    window = new CFrameWnd;
    ASSERT_TRUE(window->Create(nullptr, "View", WS_OVERLAPPEDWINDOW, CRect(40, 40, 400, 360)));
    window->ShowWindow(SW_SHOW);
    g_pFrame = &frame;
    g_pCurDataBase = &grid;
    grid.m_pFrame = &frame;
    view = new viewtest::TestMgr;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, viewtest::kWidth, viewtest::kHeight),
                             window, 1));
    // 1 pixel = 1000 mm, model (-20000, -20000) at the lower left.
    view->m_coor.Init(CFPoint(-20000.0f, 130000.0f, 0.0f), 0.001f, true);
    view->m_pDataBase = &grid;
    frame.view = view;
    // Handles what creating and showing the windows posted, so a test starts with a quiet queue.
    Drain();
  }
  void TearDown() override {
    // The view is null here when an assertion in SetUp stopped it before the view was made; gtest
    // still runs TearDown then. Otherwise the running command is dropped while the window and the
    // grid still exist.
    if (view != nullptr) view->ReSetToInitialState(1);
    window->DestroyWindow();
    // The view is a child window and goes down with its parent, so the pointer must not be used
    // after DestroyWindow.
    view = nullptr;
    g_pFrame = nullptr;
    grid.m_pFrame = nullptr;
    // The grid is a member of the fixture and dies with it, so the global must not keep pointing
    // at it. A different current database is left alone.
    if (g_pCurDataBase == &grid) g_pCurDataBase = nullptr;
    Drain();
    // The scripted provider is also a member of the fixture, so the toolkit's own provider is put
    // back before it is destroyed.
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    ResetSettings();
  }
  // Baseline for the counts in the tests: "6000*5" is five bays of 6000, so 30000 in length and
  // six axes, and "30*3" is a fan of 90 degrees with four radial axes.
  static void ResetSettings() {
    CCmdAddOrthoGrid::m_strCX = "6000*5";
    CCmdAddOrthoGrid::m_strCY = "6000*5";
    CCmdAddOrthoGrid::m_fAngle = 0.0f;
    CCmdAddOrthoGrid::m_nBasePtType = 0;
    CCmdAddArcGrid::m_strDegrees = "30*3";
    CCmdAddArcGrid::m_strJinShen = "6000*5";
    CCmdAddArcGrid::m_fAngle = 0.0f;
    CCmdAddArcGrid::m_nBasePtType = 0;
  }
  // Handling one message may post another, so it drains in rounds until a round handles nothing.
  // The limit of 20 ends the loop if messages keep posting new ones.
  static void Drain() {
    for (int i = 0; i < 20 && platform::ui::DrainPostedMessages() > 0; ++i) {
    }
  }
  // Script for a dialog whose initial values are taken unchanged.
  static void Accept(IModalDialog& run) { run.PressButton(IDOK); }

  /// Opens the undo group and hands the command to the view, as the program's creator does.
  template <class T>
  void Start(T* cmd, std::function<void(IModalDialog&)> script) {
    // Queued before the command reaches the view, because the dialog opens while the command
    // starts and needs its script waiting.
    scripted.QueueDialog(std::move(script));
    grid.Start();
    view->DoWork(cmd);
    Drain();
  }
  // Plays text entered on the command line. SendMessage returns after the view has handled the
  // message, so passing the bare pointer is enough.
  void Type(const char* text) {
    view->SendMessage(WM_DTVIEW_WORK, DTWORK_INPUT, reinterpret_cast<LPARAM>(text));
    Drain();
  }
  // The model point becomes a whole pixel, and a pixel is 1000 mm here, so the view's point can
  // differ from the one asked for. Tests therefore compare with m_ptCur and not with these
  // arguments.
  void MoveTo(float x, float y) {
    view->OnMouseMove(0, view->m_coor.FPtoDP(CFPoint(x, y, 0.0f)));
    Drain();
  }
  // Looks in the history too, because a later prompt may already have replaced the text as the
  // current one.
  bool Prompted(const std::string& text) const {
    return frame.current == text || std::find(frame.history.begin(), frame.history.end(), text) != frame.history.end();
  }
  // Bounding box of the nodes, which is that of the whole grid for straight axes. An empty grid
  // gives the inside-out box.
  Box Extent() {
    Box b;
    for (CGjNetNode* n : gridtest::Nodes(grid)) {
      b.x0 = std::min(b.x0, n->m_fX), b.y0 = std::min(b.y0, n->m_fY);
      b.x1 = std::max(b.x1, n->m_fX), b.y1 = std::max(b.y1, n->m_fY);
    }
    return b;
  }
  // Counts the pieces between neighbouring crossings, not whole axes: an axis crossed by six
  // others counts as five.
  int LineCount() { return grid.GetGouJianCount(CGjNetLine::kType); }
  int NodeCount() { return grid.GetGouJianCount(CGjNetNode::kType); }

  platform::CScriptedUi scripted;
  CFrameWnd* window = nullptr;
  viewtest::TestMgr* view = nullptr;
  ProgressFrame frame;
  CGridDataBase grid;
};

// --- The orthogonal grid ----------------------------------------------------------------------------------------

TEST_F(GridCommandTest, DefaultsAcceptedTypedPointNetHoldsTheGridAndOneUndoRemovesIt) {
  Start(new CCmdAddOrthoGrid(&grid, view), Accept);
  // Accepting the dialog does not lay the grid yet: the command stays current and waits for the
  // insertion point.
  ASSERT_NE(view->GetCurWork(), nullptr);
  EXPECT_EQ(frame.current, kTextGridPickPoint);
  Type("100000,50000");
  EXPECT_EQ(view->GetCurWork(), nullptr);
  // Six axes each way, each cut into five pieces: 6*5 + 6*5 = 60. The 6*6 = 36 crossings are the
  // nodes.
  EXPECT_EQ(LineCount(), 60);
  EXPECT_EQ(NodeCount(), 36);
  const Box b = Extent();
  // With base type 0 the typed point is the lower left corner, and 5*6000 = 30000 is added each
  // way.
  EXPECT_FLOAT_EQ(b.x0, 100000.0f);
  EXPECT_FLOAT_EQ(b.y0, 50000.0f);
  EXPECT_FLOAT_EQ(b.x1, 130000.0f);
  EXPECT_FLOAT_EQ(b.y1, 80000.0f);
  // Progress after every piece, up to 100, then hidden.
  ASSERT_EQ(frame.progress.size(), 60u);
  EXPECT_EQ(frame.progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(frame.progress.begin(), frame.progress.end()));
  EXPECT_GE(frame.shutdowns, 1);
  // One undo is enough because Start opened a single group before the command ran.
  grid.Undo(view, &view->m_coor);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(NodeCount(), 0);
}

// The base type picks the corner that lands on the typed point: 0 lower left, 1 lower right, 2
// upper right, 3 upper left. For type 1 the point x = 100000 is the right edge, so the grid runs
// from 70000 to 100000.
TEST_F(GridCommandTest, EachBaseTypeAndTurnedGrids) {
  struct Case {
    int type;
    float angle;
    Box want;
  } cases[] = {
      {0, 0, {100000, 50000, 130000, 80000}},
      {1, 0, {70000, 50000, 100000, 80000}},
      {2, 0, {70000, 20000, 100000, 50000}},
      {3, 0, {100000, 20000, 130000, 50000}},
      {7, 0, {100000, 20000, 130000, 50000}},  // any other type as "左上"
      {0, 90, {70000, 50000, 100000, 80000}},  // X bays along +y, Y bays along -x
  };
  for (const Case& c : cases) {
    CCmdAddOrthoGrid::m_nBasePtType = c.type;
    CCmdAddOrthoGrid::m_fAngle = c.angle;
    Start(new CCmdAddOrthoGrid(&grid, view), Accept);
    Type("100000,50000");
    EXPECT_EQ(LineCount(), 60) << c.type;
    const Box b = Extent();
    EXPECT_NEAR(b.x0, c.want.x0, 1.0) << c.type << " " << c.angle;
    EXPECT_NEAR(b.y0, c.want.y0, 1.0) << c.type << " " << c.angle;
    EXPECT_NEAR(b.x1, c.want.x1, 1.0) << c.type << " " << c.angle;
    EXPECT_NEAR(b.y1, c.want.y1, 1.0) << c.type << " " << c.angle;
    grid.Undo(view, &view->m_coor);
    // Fatal on purpose: a grid left over from this case would spoil the count and extent of the
    // next one.
    ASSERT_EQ(LineCount(), 0);
  }
  // Turned by 30 degrees: the first X bay runs at 30 degrees from the picked point.
  CCmdAddOrthoGrid::m_nBasePtType = 0;
  CCmdAddOrthoGrid::m_fAngle = 30;
  Start(new CCmdAddOrthoGrid(&grid, view), Accept);
  Type("0,0");
  // The end point of that bay is 6000*cos 30 = 5196.15 and 6000*sin 30 = 3000, as the lower left
  // corner was placed at the origin.
  bool found = false;
  for (CGjNetLine* l : gridtest::Lines(grid))
    if (std::fabs(l->m_fStartX) < 1 && std::fabs(l->m_fStartY) < 1 && std::fabs(l->m_fEndX - 5196.15f) < 1 &&
        std::fabs(l->m_fEndY - 3000.0f) < 1)
      found = true;
  EXPECT_TRUE(found);
}

// Checks the counts for lists of unequal length, where swapping the directions would show. The
// list "3600*2;6600*1" has 2 + 1 bays, so four axes.
TEST_F(GridCommandTest, PiecesAndNodesAgainstTheClosedForm) {
  const struct {
    const char* cx;
    const char* cy;
    int nx, ny;
  } cases[] = {{"6000*1", "6000*5", 2, 6}, {"6000*3", "4000*2", 4, 3}, {"3600*2;6600*1", "6000*4", 4, 5}};
  for (const auto& c : cases) {
    CCmdAddOrthoGrid::m_strCX = c.cx;
    CCmdAddOrthoGrid::m_strCY = c.cy;
    // The frame keeps its log across commands, so it is emptied to count the reports of this case
    // alone.
    frame.progress.clear();
    Start(new CCmdAddOrthoGrid(&grid, view), Accept);
    Type("0,0");
    // Each of the nx upright axes has ny - 1 pieces, and each of the ny level axes has nx - 1. For
    // 2 by 6 axes that is 2*5 + 6*1 = 16.
    const int pieces = c.nx * (c.ny - 1) + c.ny * (c.nx - 1);
    EXPECT_EQ(LineCount(), pieces) << c.cx;
    EXPECT_EQ(NodeCount(), c.nx * c.ny) << c.cx;
    EXPECT_EQ(static_cast<int>(frame.progress.size()), pieces);
    grid.Undo(view, &view->m_coor);
    EXPECT_EQ(LineCount(), 0);
  }
}

TEST_F(GridCommandTest, RefusedListsCancelledDialogAndRightButton) {
  CCmdAddOrthoGrid::m_strCX = "6000*101";  // more than 100 repetitions
  Start(new CCmdAddOrthoGrid(&grid, view), Accept);
  EXPECT_EQ(view->GetCurWork(), nullptr);
  EXPECT_TRUE(Prompted(kTextOrthoGridBadData));
  EXPECT_EQ(LineCount(), 0);
  // The setting is static, so the refused list would also end the next commands.
  CCmdAddOrthoGrid::m_strCX = "6000*5";

  Start(new CCmdAddOrthoGrid(&grid, view), [](IModalDialog& run) { run.PressButton(IDCANCEL); });
  EXPECT_EQ(view->GetCurWork(), nullptr);
  EXPECT_TRUE(Prompted(kTextOrthoGridCancel));
  EXPECT_EQ(LineCount(), 0);

  Start(new CCmdAddOrthoGrid(&grid, view), Accept);
  // Brings up the preview first, so the right button cancels a command that is in the middle of
  // picking its point.
  MoveTo(10000, 10000);
  ASSERT_NE(view->GetCurWork(), nullptr);
  view->OnRButtonDown(0, CPoint(5, 5));
  Drain();
  EXPECT_EQ(view->GetCurWork(), nullptr);
  EXPECT_EQ(LineCount(), 0);
}

TEST_F(GridCommandTest, EnterPlacesTheGridAtTheKeyboardPoint) {
  CCmdAddOrthoGrid::m_fAngle = 90;
  Start(new CCmdAddOrthoGrid(&grid, view), Accept);
  MoveTo(40000, 30000);  // the preview stores the turned base point in the command
  auto* cmd = dynamic_cast<CCmdAddOrthoGrid*>(view->GetCurWork());
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->OnQueryState(), 0x20);
  EXPECT_EQ(frame.current, kTextGridQueryPoint);
  view->AddInputCoordByKbd();  // Enter on an empty command line
  Drain();
  EXPECT_EQ(view->GetCurWork(), nullptr);
  EXPECT_EQ(LineCount(), 60);
  const Box b = Extent();
  // At 90 degrees the X bays run up and the Y bays run left, so the lower left corner of the
  // unturned grid ends up at the lower right of the box. Hence the right edge and the bottom edge
  // are compared with the point.
  EXPECT_NEAR(b.x1, view->m_ptCur.x, 1.0);
  EXPECT_NEAR(b.y0, view->m_ptCur.y, 1.0);
}

// --- The arc grid ---------------------------------------------------------------------------------------------------

TEST_F(GridCommandTest, ArcGridDefaultsLaidOnceWithTheirOffsets) {
  CCmdAddArcGrid::m_nBasePtType = 4;  // the centre
  Start(new CCmdAddArcGrid(&grid, view), Accept);
  ASSERT_NE(view->GetCurWork(), nullptr);
  frame.progress.clear();
  Type("0,0");
  int arcs = 0, radials = 0;
  float rMin = 1e9f, rMax = 0;
  for (CGjNetLine* l : gridtest::Lines(grid)) {
    // Pieces on the rings are real arcs, the others are straight pieces of the radial axes.
    if (l->IsRealArc()) {
      ++arcs;
      rMin = std::min(rMin, l->m_fR), rMax = std::max(rMax, l->m_fR);
      EXPECT_NEAR(l->m_fCenterX, 0.0, 0.5);
    } else {
      ++radials;
    }
  }
  // Six radii with three pieces each give 18 arcs, and four radial axes with five pieces each give
  // 20 straight pieces, 38 reports of progress in all.
  EXPECT_EQ(arcs, 18);
  EXPECT_EQ(radials, 20);
  // Each offset once: radii from the inner radius 3600, the fan from 0.0001 to 90.0001 degrees.
  EXPECT_NEAR(rMin, 3600.0, 0.5);
  // Inner radius 3600 plus five bays of 6000. An inner radius added twice would give 37200.
  EXPECT_NEAR(rMax, 33600.0, 0.5);
  // The start angle of 0 is written back to the static setting as 0.0001.
  EXPECT_FLOAT_EQ(CCmdAddArcGrid::m_fAngle, 0.0001f);
  EXPECT_EQ(frame.progress.back(), 100);
  EXPECT_EQ(frame.progress.size(), 38u);
  grid.Undo(view, &view->m_coor);
  EXPECT_EQ(LineCount(), 0);
  // Base type 0 and Enter: depth 0 at the first angle lands on the keyboard point.
  CCmdAddArcGrid::m_nBasePtType = 0;
  Start(new CCmdAddArcGrid(&grid, view), Accept);
  MoveTo(50000, 20000);
  view->AddInputCoordByKbd();
  Drain();
  EXPECT_EQ(view->GetCurWork(), nullptr);
  // The first grid was undone, so this is the second grid alone.
  EXPECT_EQ(LineCount(), 38);
  bool there = false;
  for (CGjNetNode* n : gridtest::Nodes(grid))
    there |= std::fabs(n->m_fX - view->m_ptCur.x) < 1 && std::fabs(n->m_fY - view->m_ptCur.y) < 1;
  EXPECT_TRUE(there);
}

// A negative start angle gains a full turn, -30 + 360 = 330. Zero is kept as 0.0001, and so is
// -0.00005, which the two decimals of the dialog round to zero.
TEST_F(GridCommandTest, ArcAnglesNormalisedAndKeptAWholeCircleAndARefusedTotal) {
  struct Case {
    float angle;
    float kept;
  } cases[] = {{-30, 330}, {0, 0.0001f}, {-0.00005f, 0.0001f}};
  for (const Case& c : cases) {
    CCmdAddArcGrid::m_fAngle = c.angle;
    CCmdAddArcGrid::m_nBasePtType = 4;
    Start(new CCmdAddArcGrid(&grid, view), Accept);  // the dialog shows and reads back 2 decimals
    Type("0,0");
    const float want = c.kept;
    EXPECT_FLOAT_EQ(CCmdAddArcGrid::m_fAngle, want) << c.angle;
    // atan2 answers between -180 and 180 degrees, so a kept angle of 330 is compared as 330 - 360
    // = -30. Arc pieces are skipped because the direction from their start to their end is not
    // that of a radial axis.
    bool startsThere = false;
    for (CGjNetLine* l : gridtest::Lines(grid))
      if (!l->IsRealArc())
        startsThere |= std::fabs(std::atan2(l->m_fEndY - l->m_fStartY, l->m_fEndX - l->m_fStartX) * 180 /
                                     gridtest::kPi -
                                 (want > 180 ? want - 360 : want)) < 0.01;
    EXPECT_TRUE(startsThere) << c.angle;
    grid.Undo(view, &view->m_coor);
  }
  // A whole circle.
  CCmdAddArcGrid::m_strDegrees = "120*3";
  CCmdAddArcGrid::m_strJinShen = "6000*1";
  CCmdAddArcGrid::m_fAngle = 0;
  Start(new CCmdAddArcGrid(&grid, view), Accept);
  Type("0,0");
  EXPECT_GT(LineCount(), 0);
  grid.Undo(view, &view->m_coor);
  // A total above 360 degrees: the dialog accepts it, the command refuses it.
  CCmdAddArcGrid::m_strDegrees = "120*4";
  Start(new CCmdAddArcGrid(&grid, view), Accept);
  EXPECT_EQ(view->GetCurWork(), nullptr);
  EXPECT_TRUE(Prompted(kTextArcGridBadData));
  EXPECT_EQ(LineCount(), 0);
  // Cancelled.
  CCmdAddArcGrid::m_strDegrees = "30*3";
  Start(new CCmdAddArcGrid(&grid, view), [](IModalDialog& run) { run.PressButton(IDCANCEL); });
  EXPECT_EQ(view->GetCurWork(), nullptr);
  EXPECT_TRUE(Prompted(kTextArcGridCancel));
}

// CheckData reads the static lists afresh on each call, so one command serves all the cases and
// needs no dialog. A total of 360 passes and 480 fails, a bare "6000" is one bay, and negative
// values, more than 100 repetitions and letters are refused.
TEST_F(GridCommandTest, ArcCheckData) {
  const struct {
    const char* degrees;
    const char* depths;
    int ok;
  } cases[] = {
      {"30*3", "6000*5", 1},  {"120*3", "6000", 1},    {"120*4", "6000*5", 0}, {"-30*2", "6000*5", 0},
      {"30*3", "-6000*2", 0}, {"30*101", "6000*5", 0}, {"a*b", "6000*5", 0},   {"30*3", "x*y", 0},
  };
  CCmdAddArcGrid cmd(&grid, view);
  for (const auto& c : cases) {
    CCmdAddArcGrid::m_strDegrees = c.degrees;
    CCmdAddArcGrid::m_strJinShen = c.depths;
    EXPECT_EQ(cmd.CheckData(), c.ok) << c.degrees << " " << c.depths;
  }
}

// --- The dialogs ----------------------------------------------------------------------------------------------------

struct Counts {
  // Indexed by the lowest three bits of the colour, so colour 8 would share a slot with colour 0.
  // The checks use slot 1 for grid lines and slot 7 for the cross.
  int lines[8] = {};
  int arcs = 0, dims = 0;
  // These lists borrow the entities from the drawing. A dialog edit redraws the preview, so count
  // again after one instead of keeping these pointers.
  std::vector<ACAD_DIMENSION*> dimList;
  std::vector<ACAD_LINE*> lineList;
  std::vector<ACAD_ARC*> arcList;
};

// Walks the entities in drawing order and keeps it in the lists, which lets tests pick a line by
// its position. Other kinds of entity are ignored.
Counts Count(const DXF* d) {
  Counts c;
  for (ACAD_ENTITY* e : d->GetEntities()) {
    if (e->GetType() == ACAD_ENTITY_LINE) {
      ++c.lines[e->m_nColor & 7];
      c.lineList.push_back(static_cast<ACAD_LINE*>(e));
    } else if (e->GetType() == ACAD_ENTITY_ARC) {
      ++c.arcs;
      c.arcList.push_back(static_cast<ACAD_ARC*>(e));
    } else if (e->GetType() == ACAD_ENTITY_DIMENSION) {
      ++c.dims;
      c.dimList.push_back(static_cast<ACAD_DIMENSION*>(e));
    }
  }
  return c;
}

// "AUDIT n" and one "KIND colour xcount" per kind and colour (dimensions with their measurements), sorted.
std::string EzdxfCounts(const std::string& path) {
  // Reads the file with ezdxf's recovering reader and counts entities by kind and colour. A
  // dimension's key also carries the distance between its two measured points, so different
  // lengths are listed apart; the last step moves that length behind the count, as in "DIMENSION 7
  // x10 6000".
  const char* script =
      "import sys, collections\n"
      "from ezdxf import recover\n"
      "doc, aud = recover.readfile(sys.argv[1])\n"
      "c = collections.Counter()\n"
      "for e in doc.modelspace():\n"
      "    k = '%s %d' % (e.dxftype(), e.dxf.color)\n"
      "    if e.dxftype() == 'DIMENSION':\n"
      "        k += ' %.0f' % (e.dxf.defpoint3 - e.dxf.defpoint2).magnitude\n"
      "    c[k] += 1\n"
      "out = ['AUDIT %d' % len(aud.errors)] + sorted('%s x%d' % (k, n) if 'DIM' not in k else\n"
      "    '%s x%d %s' % (k.rsplit(' ', 1)[0], n, k.rsplit(' ', 1)[1]) for k, n in c.items())\n"
      "print('|'.join(out))\n";
  const std::string file = path + ".py";
  if (FILE* f = std::fopen(file.c_str(), "w")) {
    std::fputs(script, f);
    std::fclose(f);
  }
  // Error output is joined to the result, so a missing interpreter or module shows up in the text
  // of the failed comparison.
  const std::string cmd = "/usr/bin/python3 '" + file + "' '" + path + "' 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
  }
  std::remove(file.c_str());
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Straight distance between the two measured points, which works for level, upright and turned
// dimensions alike.
float DimLength(const ACAD_DIMENSION* d) {
  return std::hypot(d->m_fDef2X - d->m_fDef1X, d->m_fDef2Y - d->m_fDef1Y);
}

TEST_F(GridCommandTest, OrthoDialogPreviewAngleAndOk) {
  CCmdAddOrthoGrid cmd(&grid, view);
  // The script runs inside DoModal further down, while the dialog is open. A failing ASSERT leaves
  // just this lambda, not the test.
  scripted.QueueDialog([&](IModalDialog& run) {
    auto* dlg = static_cast<CDlgOrthoGrid*>(run.DialogWindow());
    EXPECT_EQ(run.DialogCaption(), CString("正交轴网数据"));
    EXPECT_EQ(run.DialogTemplateId(), IDD_ORTHO_GRID);
    // The preview window sits over the hidden button and shows the pen's drawing.
    ASSERT_NE(dlg->m_wndDxf.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(dlg->m_wndDxf.GetStyle() & WS_VISIBLE);
    CRect button, preview;
    // The window sits where the button of the template is.
    const CRect units(7, 7, 207, 177);
    button = platform::ui::DialogUnitsToPixels(units, 9);
    dlg->m_wndDxf.GetClientRect(&preview);
    EXPECT_EQ(preview.Width(), button.Width());
    EXPECT_EQ(preview.Height(), button.Height());
    EXPECT_EQ(dlg->GetShownDrawing(), static_cast<DXF*>(dlg->m_pPen));
    EXPECT_NE(dlg->m_wndDxf.GetCoor().GetScale(), 1.0f);  // fitted to the drawing
    const Counts c = Count(dlg->m_pPen);
    // Here the preview has the same 60 pieces as the laid grid, in colour 1, and one dimension per
    // bay, 5 + 5 = 10.
    EXPECT_EQ(c.lines[1], 60);
    EXPECT_EQ(c.lines[7], 2);  // the base-point cross
    EXPECT_EQ(c.dims, 10);
    for (ACAD_DIMENSION* d : c.dimList) EXPECT_NEAR(DimLength(d), 6000.0, 0.5);
    // The cross about the base point (0, 0): diagonals of the square of half-side 1200.
    ACAD_LINE* cross = c.lineList[60];
    EXPECT_FLOAT_EQ(cross->m_fX1, -1200.0f);
    EXPECT_FLOAT_EQ(cross->m_fY2, 1200.0f);
    EXPECT_EQ(dlg->m_cbBasePt.GetCount(), 4);
    // The preview drawing as ezdxf reads it from a DXF file: kinds and colours, dimension lengths.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ortho_preview_" + std::to_string(::getpid()) + ".dxf")).string();
    // The process number in the file name keeps test runs going on at the same time from
    // overwriting each other's drawing.
    ASSERT_EQ(dlg->m_pPen->Write_MemDxf_To_File(path.c_str()), 1);
    EXPECT_EQ(EzdxfCounts(path), "AUDIT 0|DIMENSION 7 x10 6000|LINE 1 x60|LINE 7 x2");
    std::filesystem::remove(path);
    // 390 degrees becomes 30.00 and turns the grid.
    dlg->SetDlgItemText(IDC_GRID_ANGLE, "390");
    CString angle;
    dlg->GetDlgItemText(IDC_GRID_ANGLE, angle);
    EXPECT_EQ(angle, CString("30.00"));
    const Counts turned = Count(dlg->m_pPen);
    ASSERT_EQ(turned.lines[1], 60);
    ACAD_LINE* first = turned.lineList[0];
    EXPECT_NEAR(std::atan2(first->m_fY2 - first->m_fY1, first->m_fX2 - first->m_fX1) * 180 / gridtest::kPi, 30.0, 0.01);
    dlg->SetDlgItemText(IDC_GRID_ANGLE, "725");
    dlg->GetDlgItemText(IDC_GRID_ANGLE, angle);
    EXPECT_EQ(angle, CString("5.00"));
    // A span list that does not read leaves an empty preview.
    dlg->SetDlgItemText(IDC_GRID_SPAN1, "a*b");
    EXPECT_EQ(dlg->GetShownDrawing()->GetEntityCount(), 0);
    dlg->SetDlgItemText(IDC_GRID_SPAN1, "3000*2");
    dlg->m_cbBasePt.SetCurSel(2);
    // SetCurSel sends no notification to the parent, so the message a user's choice would cause is
    // sent by hand. Without it the preview would not follow the new base type.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRID_BASEPT, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(dlg->m_cbBasePt.m_hWnd));
    // Type 2 is the upper right corner, at 2*3000 = 6000 across. The angle is 5 degrees by now, so
    // the dialog stores the corner before turning.
    EXPECT_FLOAT_EQ(cmd.m_ptInsert.x, 6000.0f);  // the base point the preview stores
    run.PressButton(IDOK);
  });
  EXPECT_EQ(cmd.m_dlg.DoModal(), IDOK);
  // OK leaves the values in the static settings, where the next command finds them as its
  // defaults.
  EXPECT_EQ(CCmdAddOrthoGrid::m_strCX, CString("3000*2"));
  EXPECT_FLOAT_EQ(CCmdAddOrthoGrid::m_fAngle, 5.0f);
  EXPECT_EQ(CCmdAddOrthoGrid::m_nBasePtType, 2);
}

/// The smallest height, in the preview window's pixels, of the texts in the dimensions' blocks.
double SmallestDimTextPixels(const CDlgOrthoGrid* dlg) {
  // With no dimensions this huge value is returned and would pass a lower bound, so the caller
  // checks the number of dimensions as well.
  double smallest = 1e30;
  for (ACAD_DIMENSION* d : Count(dlg->m_pPen).dimList) {
    const ACAD_BLOCK* block = dlg->m_pPen->GetBlock(d->m_szBlockName);
    // A dimension without its block has no text to show; 0 makes the caller's lower bound fail.
    if (block == nullptr) return 0.0;
    for (ACAD_ENTITY* e : block->GetEntities())
      if (e->GetType() == ACAD_ENTITY_TEXT)
        smallest = std::min(smallest, double{static_cast<ACAD_TEXT*>(e)->m_fHeight} * dlg->m_wndDxf.GetCoor().GetScale());
  }
  return smallest;
}

/// The length, in the preview window's pixels, of the base-point cross's first diagonal.
double CrossPixels(DXF* drawing, const CDxfWnd& wnd) {
  // Grid lines have colour 1, so the first line in colour 7 is a diagonal of the cross. A drawing
  // without one gives 0, which fails the lower bound.
  const std::vector<ACAD_LINE*> lines = Count(drawing).lineList;
  for (ACAD_LINE* l : lines)
    if ((l->m_nColor & 7) == 7)
      return std::hypot(l->m_fX2 - l->m_fX1, l->m_fY2 - l->m_fY1) * wnd.GetCoor().GetScale();
  return 0.0;
}

TEST_F(GridCommandTest, PreviewTextsAndCrossOfLargeGridsKeepTheirSizeInThePicture) {
  // The default grid's dimension texts come to about ten pixels in the window, its cross to about thirty;
  // the window leaves texts under four pixels undrawn. A grid several times larger fits into the same
  // pixels, and its texts and cross must not shrink with it.
  struct Case {
    const char* across;
    const char* up;
    // One dimension per bay in both directions: "3600*2;9000;120000" by "900" has 2 + 1 + 1 + 1 =
    // 5.
    int dims;
  };
  const Case cases[] = {
      {"6000*5", "6000*5", 10},           {"30000*6", "40000*6", 12}, {"30000*2", "40000*2", 4},
      {"3600*2;9000;120000", "900", 5},   {"500", "100000*3", 4},     {"250000*4", "250000*4", 8},
  };
  CCmdAddOrthoGrid cmd(&grid, view);
  scripted.QueueDialog([&](IModalDialog& run) {
    auto* dlg = static_cast<CDlgOrthoGrid*>(run.DialogWindow());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.across) + " by " + c.up);
      dlg->SetDlgItemText(IDC_GRID_SPAN1, c.across);
      // Each of the two edits redraws the preview, so the drawing is checked after the second,
      // when both lists belong to the case.
      dlg->SetDlgItemText(IDC_GRID_SPAN2, c.up);
      ASSERT_EQ(dlg->GetShownDrawing(), static_cast<DXF*>(dlg->m_pPen));
      const Counts counts = Count(dlg->m_pPen);
      EXPECT_EQ(counts.dims, c.dims);
      EXPECT_EQ(counts.lines[7], 2);
      // The bound lies between the ten pixels of the default grid and the four below which the
      // window draws no text. The 20 pixels for the cross likewise leave some room under its usual
      // thirty.
      EXPECT_GE(SmallestDimTextPixels(dlg), 8.0);
      EXPECT_GE(CrossPixels(dlg->m_pPen, dlg->m_wndDxf), 20.0);
    }
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(cmd.m_dlg.DoModal(), IDCANCEL);
}

TEST_F(GridCommandTest, ArcPreviewCrossOfALargeFanKeepsItsSizeInThePicture) {
  CCmdAddArcGrid cmd(&grid, view);
  scripted.QueueDialog([&](IModalDialog& run) {
    auto* dlg = static_cast<CDlgArcGrid*>(run.DialogWindow());
    // The angles stay at the default fan while the outer radius grows from 33600 to 3600 +
    // 8*150000 = 1203600.
    for (const char* depths : {"6000*5", "40000*6", "150000*8"}) {
      SCOPED_TRACE(depths);
      dlg->SetDlgItemText(IDC_GRID_SPAN2, depths);
      ASSERT_EQ(dlg->GetShownDrawing(), static_cast<DXF*>(dlg->m_pPen));
      EXPECT_GE(CrossPixels(dlg->m_pPen, dlg->m_wndDxf), 20.0);
    }
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(cmd.m_dlg.DoModal(), IDCANCEL);
}

// Each edit writes the static settings so the preview can use them, and Cancel does not put the
// old ones back. The next command therefore starts with the cancelled values.
TEST_F(GridCommandTest, CancelKeepsWhatThePreviewWrote) {
  CCmdAddOrthoGrid cmd(&grid, view);
  scripted.QueueDialog([&](IModalDialog& run) {
    run.DialogWindow()->SetDlgItemText(IDC_GRID_SPAN2, "4000*3");
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(cmd.m_dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(CCmdAddOrthoGrid::m_strCY, CString("4000*3"));
}

TEST_F(GridCommandTest, ArcDialogPreviewErrorLineAndEarlyStop) {
  CCmdAddArcGrid cmd(&grid, view);
  scripted.QueueDialog([&](IModalDialog& run) {
    auto* dlg = static_cast<CDlgArcGrid*>(run.DialogWindow());
    EXPECT_EQ(run.DialogCaption(), CString("圆弧轴网数据"));
    Counts c = Count(dlg->m_pPen);
    // The preview draws each axis whole, one arc per radius and one line per angle, so it has 6
    // and 4 entities where the laid grid has 18 and 20 pieces.
    EXPECT_EQ(c.arcs, 6);
    EXPECT_EQ(c.lines[1], 4);
    EXPECT_EQ(c.lines[7], 2);
    EXPECT_FLOAT_EQ(c.arcList.front()->m_fR, 3600.0f);
    EXPECT_FLOAT_EQ(c.arcList.back()->m_fR, 33600.0f);
    EXPECT_FLOAT_EQ(c.arcList[0]->m_fEndAngle, 90.0f);
    EXPECT_FLOAT_EQ(c.lineList[0]->m_fX1, 3600.0f);
    EXPECT_FLOAT_EQ(c.lineList[0]->m_fX2, 33600.0f);
    // The four corners of the orthogonal dialog plus the centre of the arcs.
    EXPECT_EQ(dlg->m_cbBasePt.GetCount(), 5);
    // A whole circle: each arc as two halves.
    dlg->SetDlgItemText(IDC_GRID_SPAN1, "120*3");
    c = Count(dlg->m_pPen);
    // Six radii with two halves each; the first half ends at 180 degrees.
    EXPECT_EQ(c.arcs, 12);
    EXPECT_FLOAT_EQ(c.arcList[0]->m_fEndAngle, 180.0f);
    // A total above 360: the red error line, and the preview not redrawn.
    DXF* before = dlg->GetShownDrawing();
    dlg->SetDlgItemText(IDC_GRID_SPAN1, "200*2");
    CString error;
    dlg->GetDlgItemText(IDC_GRID_ERROR, error);
    EXPECT_EQ(error, CString(kTextArcTotalTooLarge));
    EXPECT_EQ(dlg->GetShownDrawing(), before);
    CClientDC dc(dlg);
    // Sent by hand with a device context of the test's own, so the text colour that the dialog
    // sets for the error line can be read back from it.
    dlg->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                     reinterpret_cast<LPARAM>(dlg->GetDlgItem(IDC_GRID_ERROR)->m_hWnd));
    EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
    // Another change now stops the update early: the window holds the empty drawing, never a freed one.
    dlg->SetDlgItemText(IDC_GRID_SPAN2, "6000*4");
    EXPECT_NE(dlg->GetShownDrawing(), static_cast<DXF*>(dlg->m_pPen));
    EXPECT_EQ(dlg->GetShownDrawing()->GetEntityCount(), 0);
    // Paints with the empty drawing in place, which would touch a stale pointer if the window
    // still held one.
    dlg->m_wndDxf.Repaint();
    // A total of 90 degrees clears the error and lets the preview redraw. It now also uses the
    // depths typed during the error: four bays, so five arcs.
    dlg->SetDlgItemText(IDC_GRID_SPAN1, "45*2");
    dlg->GetDlgItemText(IDC_GRID_ERROR, error);
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(Count(dlg->GetShownDrawing()).arcs, 5);
    dlg->SetDlgItemText(IDC_GRID_INNER_RADIUS, "0");
    run.PressButton(IDOK);
  });
  EXPECT_EQ(cmd.m_dlg.DoModal(), IDOK);
  EXPECT_EQ(CCmdAddArcGrid::m_strDegrees, CString("45*2"));
  EXPECT_EQ(CCmdAddArcGrid::m_strJinShen, CString("6000*4"));
  EXPECT_EQ(cmd.m_nInnerRadius, 0);
  // The dialog raised the command's lists; CheckData reads them again.
  EXPECT_EQ(cmd.CheckData(), 1);
  // The offsets are running totals. Depths begin at the inner radius, now 0, and the angles are 0,
  // 45 and 90, so index 2 holds the full fan.
  EXPECT_FLOAT_EQ(cmd.m_arDepth[0], 0.0f);
  EXPECT_FLOAT_EQ(cmd.m_arDegree[2], 90.0f);
}

// --- Previews -------------------------------------------------------------------------------------------------------

TEST_F(GridCommandTest, EachPreviewDrawnTwiceLeavesThePictureUnchanged) {
  CCmdAddOrthoGrid ortho(&grid, view);
  // No dialog runs here, so the bay lists the preview draws from are filled directly; for the arc
  // command CheckData does this.
  GetKuaData(CCmdAddOrthoGrid::m_strCX, ortho.m_arX, 100);
  GetKuaData(CCmdAddOrthoGrid::m_strCY, ortho.m_arY, 100);
  CCmdAddArcGrid arc(&grid, view);
  ASSERT_EQ(arc.CheckData(), 1);
  view->m_ptCur = CFPoint(40000.0f, 40000.0f, 0.0f);
  COrthoGridRubberLine orthoLine;
  orthoLine.m_pWork = &ortho;
  CArcGridRubberLine arcLine;
  arcLine.m_pWork = &arc;
  CRubberLine* lines[2] = {&orthoLine, &arcLine};
  for (CRubberLine* line : lines) {
    // The preview goes into a bitmap in memory, so other windows or repaints cannot change the
    // pixels being compared.
    CClientDC screen(view);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, viewtest::kWidth, viewtest::kHeight);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(CRect(0, 0, viewtest::kWidth, viewtest::kHeight), RGB(10, 20, 30));
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    // In XOR mode drawing the same lines again restores the pixels beneath. This holds only if
    // both passes cover exactly the same pixels, which is what the test checks.
    dc.SetROP2(R2_XORPEN);
    // Reads every second pixel in both directions, a quarter of the picture, to keep the number of
    // GetPixel calls down.
    auto snapshot = [&]() {
      std::vector<COLORREF> px;
      for (int y = 0; y < viewtest::kHeight; y += 2)
        for (int x = 0; x < viewtest::kWidth; x += 2) px.push_back(dc.GetPixel(x, y));
      return px;
    };
    const std::vector<COLORREF> start = snapshot();
    EXPECT_EQ(line->DrawRange(view, dc, 0), 1);
    // Guards the final comparison: a preview that drew nothing would also leave the picture
    // unchanged.
    EXPECT_NE(snapshot(), start);
    EXPECT_EQ(line->DrawRange(view, dc, 0), 1);
    EXPECT_EQ(snapshot(), start);
    // The pen and the bitmap are destroyed at the end of each round, and GDI does not delete an
    // object properly while it is selected into a device context.
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
  }
  // The orthogonal preview stores the turned base point in its command.
  EXPECT_FLOAT_EQ(ortho.m_ptInsert.x, 0.0f);
}

}  // namespace
