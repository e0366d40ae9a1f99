// The frame's borehole completion on the example survey project: on a linked project the question comes
// first and Cancel changes nothing; OK lengthens the boreholes and drops the linking and every model made
// from them, then shows the rebuilt survey-borehole model; a completion that cannot run keeps models,
// linking and linked flag; an unlinked project is completed without a question.

#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using frametest::FrameTest;
using frametest::Start;

constexpr const char* kQuestion = "补齐钻孔时，已生成的模型将被舍弃，需重新生成。确定进行钻孔补齐？";

/// What completion may change: per borehole its layer count and bottom, and the project's models.
struct Snapshot {
  std::vector<size_t> layers;
  std::vector<double> bottoms;
  size_t triangles = 0, edges = 0, treeNodes = 0;
  int linked = 0;
  const void* survey = nullptr;
  const void* modelZK = nullptr;
  const void* sections = nullptr;
  const void* shown = nullptr;
  const void* currentTriangle = nullptr;

  static Snapshot Take(const CMainFrame& frame) {
    Snapshot s;
    for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) {
      s.layers.push_back(zk->m_vecDC.size());
      s.bottoms.push_back(zk->m_vecDC.empty() ? 0.0 : zk->m_vecDC.back()->m_dBottom);
    }
    s.triangles = g_pGeoInfo->m_vecTriZK.size();
    s.edges = g_pGeoInfo->m_vecEdgeZK.size();
    s.treeNodes = g_pGeoInfo->m_ModelTree.size();
    s.linked = g_pGeoInfo->m_bLinked;
    s.survey = g_pGeoInfo->m_pZuanKongData;
    s.modelZK = g_pGeoInfo->m_pModelZKData;
    s.sections = g_pGeoInfo->MadePouMianModel();
    s.shown = frame.ShownModel();
    s.currentTriangle = g_pGeoInfo->m_pCurTriZK;
    return s;
  }
  void ExpectSame(const Snapshot& o) const {
    EXPECT_EQ(layers, o.layers);
    EXPECT_EQ(bottoms, o.bottoms);
    EXPECT_EQ(triangles, o.triangles);
    EXPECT_EQ(edges, o.edges);
    EXPECT_EQ(treeNodes, o.treeNodes);
    EXPECT_EQ(linked, o.linked);
    EXPECT_EQ(survey, o.survey);
    EXPECT_EQ(modelZK, o.modelZK);
    EXPECT_EQ(sections, o.sections);
    EXPECT_EQ(shown, o.shown);
    EXPECT_EQ(currentTriangle, o.currentTriangle);
  }
  /// Some borehole reaches deeper or gained layers, none lost any.
  bool Lengthened(const Snapshot& after) const {
    bool longer = false;
    for (size_t i = 0; i < layers.size(); ++i) {
      if (after.layers[i] < layers[i] || after.bottoms[i] > bottoms[i]) return false;
      if (after.layers[i] > layers[i] || after.bottoms[i] < bottoms[i]) longer = true;
    }
    return longer;
  }
};

class CompletionCommandTest : public FrameTest {
 protected:
  /// The example project as start-up imports it from the command line.
  void OpenExample() {
    Start start;
    start.source = EXAMPLE_SURVEY_DB;
    start.project = 1;
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(g_pGeoInfo->m_vecZuanKong.empty());
    ASSERT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
  }
  /// Links the strata (no review of the triangles) and builds the geological model through the commands.
  void LinkAndBuild() {
    ui.QueueAnswer(IDNO);
    Command(ID_AUTO_LINKING);
    ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
    ASSERT_FALSE(g_pGeoInfo->m_vecTriZK.empty());
    ASSERT_NE(g_pGeoInfo->MadePouMianModel(), nullptr);
    Command(ID_BUILD_MODEL);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
    ASSERT_EQ(frame->m_wndWorkspace.m_wndTab.GetCurSel(), workspace::kTabModel);
    ASSERT_NE(g_pGeoInfo->m_pModelZKData, nullptr);
    g_pGeoInfo->m_pCurTriZK = g_pGeoInfo->m_vecTriZK.front();
    ui.ClearRecords();
  }
  /// After a completion that ran: nothing made from the old boreholes is left, the new survey model shows.
  void ExpectCompleted(const Snapshot& before) {
    const Snapshot after = Snapshot::Take(*frame);
    EXPECT_TRUE(before.Lengthened(after));
    EXPECT_EQ(g_pGeoInfo->m_bLinked, 0);
    EXPECT_TRUE(g_pGeoInfo->m_vecTriZK.empty());
    EXPECT_TRUE(g_pGeoInfo->m_vecEdgeZK.empty());
    EXPECT_EQ(g_pGeoInfo->m_pCurTriZK, nullptr);
    EXPECT_EQ(g_pGeoInfo->m_pModelZKData, nullptr);
    EXPECT_EQ(g_pGeoInfo->MadePouMianModel(), nullptr);
    EXPECT_TRUE(g_pGeoInfo->m_ModelTree.empty());
    EXPECT_EQ(g_pGeoInfo->m_pCurModelNode, nullptr);
    ASSERT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
    EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
    EXPECT_TRUE(frame->IsSurveyModelShown());
    // The workspace shows the boreholes' tab, with no model node left to select.
    EXPECT_EQ(frame->m_wndWorkspace.m_wndTab.GetCurSel(), workspace::kTabZuanKong);
    EXPECT_EQ(frame->m_wndWorkspace.GetSelectedNode(), nullptr);
    EXPECT_FALSE(frame->HasSelectedModelNode());
  }
};

TEST_F(CompletionCommandTest, EnabledAlways) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Enabled(ID_COMPLETE_ZK));
  // An empty project: nothing to complete, nothing asked, nothing made.
  Command(ID_COMPLETE_ZK);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(g_pGeoInfo->m_pZuanKongData, nullptr);
}

TEST_F(CompletionCommandTest, OkOnALinkedProjectDiscardsLinkingAndModels) {
  OpenExample();
  LinkAndBuild();
  ASSERT_FALSE(HasFatalFailure());
  const Snapshot before = Snapshot::Take(*frame);

  ui.QueueAnswer(IDOK);
  Command(ID_COMPLETE_ZK);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, kQuestion);
  EXPECT_EQ(ui.Boxes()[0].caption, "钻孔补齐");
  EXPECT_EQ(ui.Boxes()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
  ExpectCompleted(before);

  // The project links again over the lengthened boreholes.
  ui.QueueAnswer(IDNO);
  Command(ID_AUTO_LINKING);
  EXPECT_EQ(g_pGeoInfo->m_bLinked, 1);
  EXPECT_FALSE(g_pGeoInfo->m_vecTriZK.empty());
}

TEST_F(CompletionCommandTest, CancelChangesNothing) {
  OpenExample();
  LinkAndBuild();
  ASSERT_FALSE(HasFatalFailure());
  const Snapshot before = Snapshot::Take(*frame);

  ui.QueueAnswer(IDCANCEL);
  Command(ID_COMPLETE_ZK);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, kQuestion);
  Snapshot::Take(*frame).ExpectSame(before);
}

TEST_F(CompletionCommandTest, ACompletionThatCannotRunKeepsModelsAndLinking) {
  OpenExample();
  LinkAndBuild();
  ASSERT_FALSE(HasFatalFailure());
  // No borehole takes part in completion any more: it has nothing to lengthen from and fails.
  for (CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) zk->m_bLink = 0;
  const Snapshot before = Snapshot::Take(*frame);

  ui.QueueAnswer(IDOK);
  Command(ID_COMPLETE_ZK);
  EXPECT_EQ(ui.Boxes().size(), 1u);
  Snapshot::Take(*frame).ExpectSame(before);
  EXPECT_EQ(g_pGeoInfo->m_bLinked, 1);
}

TEST_F(CompletionCommandTest, AnUnlinkedProjectIsCompletedWithoutAQuestion) {
  OpenExample();
  const Snapshot before = Snapshot::Take(*frame);
  Command(ID_COMPLETE_ZK);
  EXPECT_TRUE(ui.Boxes().empty());
  ExpectCompleted(before);
}

}  // namespace
