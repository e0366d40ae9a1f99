// The frame's cut commands on a shown built model (a slab of one stratum solid over [0, 100] x [0, 60] x
// [-20, 5]): each form's title, captions, defaults, limits and Cancel; the plane or excavation set up with
// the typed values and the view's armed operation; the solid of a 3DS file the test writes, a file that is
// no 3DS file, one without a mesh and a damaged one; and the commands disabled while no built model is
// shown or no model node is selected.

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "boreframe/model3d/hole_any.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "scenecore/components/export_3ds.h"
#include "scenecore/components/sb_object3d.h"
#include "widgetry/easy_input.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

/// The frame with a model node selected, as the model panel will select one.
class CNodeFrame : public CMainFrame {
  DECLARE_DYNCREATE(CNodeFrame)

 public:
  bool HasSelectedModelNode() const override { return m_bNodeSelected; }
  bool m_bNodeSelected = true;
};
IMPLEMENT_DYNCREATE(CNodeFrame, CMainFrame)

constexpr UINT kCommands[] = {ID_CUT_VERTICAL, ID_CUT_HORIZONTAL, ID_CUT_ANYPLANE, ID_DIG_RECTHOLE,
                              ID_DIG_ROUNDHOLE, ID_DIG_ANYHOLE, ID_IMPORT_3DS};

using frametest::Item;
using frametest::ItemText;

/// A 3DS file of `bodies` one-triangle meshes, through the components' writer.
void Write3DS(const std::string& path, int bodies) {
  std::vector<std::vector<unsigned char>> blocks;
  for (int n = 0; n < bodies; ++n) {
    std::vector<unsigned char> b(17 + 3 * 32 + 20, 0);
    const int32_t head[3] = {n + 1, 1, 3};
    std::memcpy(&b[5], head, 12);
    const double v[3][3] = {{10, 20, -5}, {30, 20, -5}, {10, 40, 0}};
    for (int i = 0; i < 3; ++i) std::memcpy(&b[17 + 32 * i + 8], v[i], 24);
    const int32_t f[3] = {0, 1, 2};
    std::memcpy(&b[17 + 96 + 8], f, 12);
    blocks.push_back(std::move(b));
  }
  CExport3DS writer;
  ASSERT_EQ(writer.write3DS(path.c_str(), blocks.data(), bodies), 1);
}

/// The excavation's plan width in x and its lowest and highest end.
void Hole(const CStratomillData& model, double& width, double& bottom, double& top) {
  ASSERT_NE(model.m_pHoleAny, nullptr);
  ASSERT_NE(model.m_pHoleAny->m_pSolid, nullptr);
  ASSERT_EQ(model.m_pHoleAny->m_EndPoints.size(), 2u);
  const auto& b = model.m_pHoleAny->m_pSolid->bound;
  width = b.maxX - b.minX;
  bottom = model.m_pHoleAny->m_EndPoints[0]->z;
  top = model.m_pHoleAny->m_EndPoints[1]->z;
}

class CutCommands : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frametest::Start start;
    start.frameClass = RUNTIME_CLASS(CNodeFrame);
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    model = g_pGeoInfo->NewModel();
ASSERT_NE(frametest::AddBoxSolid(model, g_pGeoInfo), nullptr);
    frame->ShowModel(model);
    ASSERT_TRUE(frame->IsBuiltModelActive());
  }
  void TearDown() override {
    if (frame != nullptr) frame->ShowModel(nullptr);
    delete model;
    FrameTest::TearDown();
  }

  std::vector<CScriptedUi::Event> EventsOf(CScriptedUi::EventKind kind) const {
    std::vector<CScriptedUi::Event> out;
    for (const auto& e : ui.Events())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  /// The plane corners and the excavation, to tell that nothing was set up.
  std::vector<double> Setup() const {
    std::vector<double> out;
    for (const auto& c : model->m_PlaneCorner) out.insert(out.end(), {c.x, c.y, c.z});
    out.push_back(model->m_pHoleAny != nullptr ? 1.0 : 0.0);
    return out;
  }
  CStratomillData* model = nullptr;
};

// ---- Forms ---------------------------------------------------------------------------------------------

struct Row {
  const char* caption;
  const char* shown;  ///< the default as the form shows it
  const char* below;  ///< just below the lower limit
  const char* above;  ///< just above the upper limit
  const char* typed;  ///< the value confirmed
};
struct FormCase {
  UINT id;
  const char* title;
  std::vector<Row> rows;
  int operation;
  std::function<void(const CStratomillData&)> check;  ///< the set-up made of the typed values
};

TEST_F(CutCommands, FormsShowDefaultsKeepLimitsAndSetUpTheTypedValues) {
  const double kHalfDiagonal = 0.707105;
  const std::vector<FormCase> cases = {
      {ID_CUT_HORIZONTAL, "平切", {{"平切高程(m)", "-7.50", "-20.01", "5.01", "1.25"}}, 2,
       [](const CStratomillData& m) {
         for (const auto& c : m.m_PlaneCorner) EXPECT_DOUBLE_EQ(c.z, 1.25);
         EXPECT_EQ(m.m_pHoleAny, nullptr);
       }},
      {ID_DIG_RECTHOLE, "挖方坑",
       {{"方坑大小(m)", "10.00", "0.00", "100000.01", "8"}, {"坑底高程(m)", "-10.00", "-30.01", "5.01", "-15"}}, 4,
       [=](const CStratomillData& m) {
         double width, bottom, top;
         Hole(m, width, bottom, top);
         EXPECT_NEAR(width, 2 * 8 * kHalfDiagonal, 1e-3);
         EXPECT_DOUBLE_EQ(bottom, -15.0);
         EXPECT_DOUBLE_EQ(top, 8.0);  // 3 above the model
       }},
      {ID_DIG_ROUNDHOLE, "挖圆坑",
       {{"圆坑直径(m)", "10.00", "0.00", "1000000.01", "6"}, {"坑底高程(m)", "-12.00", "-30.01", "5.01", "-30"}}, 5,
       [](const CStratomillData& m) {
         double width, bottom, top;
         Hole(m, width, bottom, top);
         EXPECT_NEAR(width, 6.0, 1e-3);  // radius 3
         EXPECT_DOUBLE_EQ(bottom, -30.0);
         EXPECT_DOUBLE_EQ(top, 8.0);
       }},
      {ID_DIG_ANYHOLE, "挖任意圆洞", {{"洞直径(m)", "10.00", "0.00", "1000000.01", "4"}}, 6,
       [](const CStratomillData& m) {
         double width, bottom, top;
         Hole(m, width, bottom, top);
         EXPECT_NEAR(width, 4.0, 1e-3);
         EXPECT_NEAR((bottom + top) / 2.0, -7.5, 1e-4);  // through the model's centre
       }},
  };
  for (const FormCase& k : cases) {
    SCOPED_TRACE(k.title);
    model->ClearAnyHole();
    view->m_nOperation = 0;
    ui.ClearRecords();

    // Cancel: nothing set up, nothing armed.
    const std::vector<double> before = Setup();
    ui.QueueDialog([](IModalDialog& run) { run.PressButton(IDCANCEL); });
    Command(k.id);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    EXPECT_EQ(view->m_nOperation, 0);
    EXPECT_EQ(Setup(), before);

    // The form as shown; each limit refuses the value beyond it and keeps the form open; OK takes the typed
    // values.
    size_t boxes = 0;
    ui.QueueDialog([&](IModalDialog& run) {
      EXPECT_EQ(run.DialogCaption(), CString(k.title));
      for (size_t r = 0; r < k.rows.size(); ++r) {
        const int i = static_cast<int>(r);
        EXPECT_EQ(ItemText(run, CEasyTableWnd::kFirstCaptionID + i), CString(k.rows[r].caption));
        EXPECT_EQ(ItemText(run, CEasyTableWnd::kFirstCtrlID + i), CString(k.rows[r].shown));
      }
      EXPECT_EQ(Item(run, CEasyTableWnd::kFirstCtrlID + static_cast<int>(k.rows.size())), nullptr);
      for (size_t r = 0; r < k.rows.size(); ++r) {
        const int ctrl = CEasyTableWnd::kFirstCtrlID + static_cast<int>(r);
        for (const char* beyond : {k.rows[r].below, k.rows[r].above}) {
          SCOPED_TRACE(beyond);
          Item(run, ctrl)->SetWindowText(beyond);
          run.PressButton(IDOK);
          EXPECT_FALSE(run.IsEnded());
          ++boxes;
        }
        Item(run, ctrl)->SetWindowText(k.rows[r].typed);
      }
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    Command(k.id);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    EXPECT_EQ(EventsOf(CScriptedUi::kMessageBox).size(), boxes);
    EXPECT_EQ(view->m_nOperation, k.operation);
    k.check(*model);
  }
}

TEST_F(CutCommands, PlanesWithoutAFormArmAtOnce) {
  struct Case {
    UINT id;
    int operation;
    std::function<void(const CStratomillData&)> check;
  };
  const std::vector<Case> cases = {
      {ID_CUT_VERTICAL, 1,
       [](const CStratomillData& m) {
         for (const auto& c : m.m_PlaneCorner) EXPECT_DOUBLE_EQ(c.y, 30.0);  // through the middle
       }},
      {ID_CUT_ANYPLANE, 3,
       [](const CStratomillData& m) {
         EXPECT_LT(m.m_PlaneCorner[0].z, -20.0);  // rising across the whole model
         EXPECT_GT(m.m_PlaneCorner[2].z, 5.0);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    view->m_nOperation = 0;
    Command(k.id);
    EXPECT_EQ(view->m_nOperation, k.operation);
    k.check(*model);
  }
  EXPECT_TRUE(ui.Events().empty());
}

// ---- The solid of a 3DS file ---------------------------------------------------------------------------

TEST_F(CutCommands, SolidOfA3DSFile) {
  const std::string good = (folder / "building.3ds").string();
  Write3DS(good, 2);
  ASSERT_FALSE(HasFatalFailure());

  // Cancelled file dialog: nothing asked further.
  ui.QueueFile("");
  Command(ID_IMPORT_3DS);
  const auto dialogs = EventsOf(CScriptedUi::kFileDialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].value, 1);  // an open dialog
  EXPECT_EQ(dialogs[0].caption, "3ds文件(*.3ds)|*.3ds||");
  EXPECT_TRUE(EventsOf(CScriptedUi::kDialog).empty());
  EXPECT_EQ(view->m_nOperation, 0);

  // Cancelled placement: nothing loaded, nothing armed.
  ui.QueueFile(good.c_str());
  ui.QueueDialog([](IModalDialog& run) { run.PressButton(IDCANCEL); });
  Command(ID_IMPORT_3DS);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_TRUE(model->m_3DSScene.m_vecMesh.empty());
  EXPECT_EQ(view->m_nOperation, 0);

  // Confirmed placement: both meshes loaded, the cut by the solid armed.
  ui.ClearRecords();
  ui.QueueFile(good.c_str());
  ui.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("实体比例和偏移"));
    run.PressButton(IDOK);
  });
  Command(ID_IMPORT_3DS);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_EQ(model->m_3DSScene.m_vecMesh.size(), 2u);
  EXPECT_EQ(view->m_nOperation, 7);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(CutCommands, A3DSFileThatGivesNoSolidArmsNothing) {
  const std::string good = (folder / "building.3ds").string();
  Write3DS(good, 1);
  const std::string empty = (folder / "empty.3ds").string();
  Write3DS(empty, 0);
  // Cut short: its chunks claim more bytes than the file holds.
  const std::string damaged = (folder / "damaged.3ds").string();
  {
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() - 10);
  }
  const std::string text = (folder / "notes.3ds").string();
  std::ofstream(text) << "not a model\n";
  ASSERT_FALSE(HasFatalFailure());

  struct Case {
    std::string path;
    bool placement;  ///< the placement form is asked
    CString message;  ///< the frame's own message (empty: none)
    bool reported;    ///< the reader reports the file
  };
  CString notThreeDS;
  notThreeDS.Format(CMainFrame::kNot3DSFile, text.c_str());
  const std::vector<Case> cases = {
      {text, false, notThreeDS, false},
      {empty, true, CMainFrame::kNo3DSSolid, false},
      {damaged, true, "", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    // A solid loaded and armed before.
    ui.QueueFile(good.c_str());
    ui.QueueDialog([](IModalDialog& run) { run.PressButton(IDOK); });
    Command(ID_IMPORT_3DS);
    ASSERT_EQ(view->m_nOperation, 7);
    ui.ClearRecords();

    ui.QueueFile(k.path.c_str());
    if (k.placement) ui.QueueDialog([](IModalDialog& run) { run.PressButton(IDOK); });
    Command(ID_IMPORT_3DS);
    EXPECT_EQ(EventsOf(CScriptedUi::kDialog).size(), k.placement ? 1u : 0u);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    if (k.message.IsEmpty()) {
      EXPECT_TRUE(ui.Boxes().empty());
    } else {
      ASSERT_EQ(ui.Boxes().size(), 1u);
      EXPECT_EQ(ui.Boxes()[0].text, k.message);
    }
    EXPECT_EQ(ui.Errors().size(), k.reported ? 1u : 0u);
    // A file never read keeps the earlier solid armed; a read that leaves no solid disarms its cut.
    EXPECT_EQ(view->m_nOperation, k.placement ? 0 : 7);
    EXPECT_EQ(model->m_3DSScene.m_vecMesh.empty(), k.placement);
    ui.ClearRecords();
  }
}

// ---- Enabling --------------------------------------------------------------------------------------------

TEST_F(CutCommands, DisabledWithoutAShownBuiltModelOrASelectedNode) {
  for (UINT id : kCommands) EXPECT_TRUE(Enabled(id)) << id;

  auto* nodeFrame = dynamic_cast<CNodeFrame*>(frame);
  ASSERT_NE(nodeFrame, nullptr);
  g_pGeoInfo->FormZuanKongModel();
  const std::vector<std::pair<const char*, std::function<void()>>> states = {
      {"no model shown", [&] { frame->ShowModel(nullptr); }},
      {"survey-borehole model shown", [&] { frame->ShowModel(g_pGeoInfo->m_pZuanKongData); }},
      {"no model node selected",
       [&] {
         nodeFrame->m_bNodeSelected = false;
         frame->ShowModel(model);
       }},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.first);
    state.second();
    for (UINT id : kCommands) {
      EXPECT_FALSE(Enabled(id)) << id;
      // A command the framework refuses runs nothing.
      Command(id);
    }
    EXPECT_TRUE(ui.Events().empty());
    EXPECT_EQ(view->m_nOperation, 0);
  }
}

}  // namespace
