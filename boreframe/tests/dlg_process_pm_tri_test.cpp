// The triangle review dialog driven by the scripted provider, and the linking road with a window: the
// question, the review, the progress window. Each triangle's state is read back from the preview drawing
// as its fill colour.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "auto_linking_fixtures.h"
#include "boreframe/building/dlg_process_pm_tri.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "scenecore/meshing/easy_mesh_scapt.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/easy_input.h"
#include "widgetry/view_wnds.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

/// A square with a point just above its bottom side (thin triangles there) and one off to the right; the
/// last borehole takes no part in linking but is drawn.
const std::vector<autolink::SiteHole> kSite = {{0, 0, 10},  {40, 0, 11}, {40, 40, 12}, {0, 40, 13},
                                               {20, 2, 12}, {70, 20, 9}, {20, 20, 30, 0}};

CDlgProcessPmTri* Dlg(IModalDialog& run) { return static_cast<CDlgProcessPmTri*>(run.DialogWindow()); }

/// The fill colour of every triangle as the preview drawing holds it (-1: no solid for it).
std::vector<int> Colours(const CDlgProcessPmTri& dlg) {
  std::vector<int> colours(static_cast<size_t>(dlg.GetTriangleCount()), -1);
  DXF* drawing = dlg.GetPreview()->GetDxf();
  for (ACAD_ENTITY* e : drawing->GetEntities())
    if (e->GetType() == ACAD_ENTITY_SOLID) colours[static_cast<size_t>(e->m_nGJIndex - 1)] = e->m_nColor;
  return colours;
}

std::vector<int> Flags(const CArray<int>& flags) {
  std::vector<int> v;
  for (int i = 0; i < flags.GetSize(); ++i) v.push_back(flags[i]);
  return v;
}

/// Clicks the preview at triangle t's centroid.
void ClickTriangle(CDlgProcessPmTri& dlg, int t, UINT flags = 0) {
  double x = 0, y = 0;
  for (int k = 0; k < 3; ++k) {
    const CKvGeoZuanKong* zk = dlg.m_pGeoInfo->m_vecZuanKong[static_cast<size_t>(dlg.GetTriangleBorehole(t, k))];
    x += zk->m_dX / 3;
    y += zk->m_dY / 3;
  }
  CAdvDxfWnd* preview = dlg.GetPreview();
  const CPoint p = preview->ModelToClient(x, y);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  preview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, at);
  preview->SendMessage(WM_LBUTTONUP, flags, at);
}

/// The smallest inner angle of triangle t in degrees, measured here with atan2.
double SmallestAngle(const CDlgProcessPmTri& dlg, int t) {
  double px[3], py[3];
  for (int k = 0; k < 3; ++k) {
    const CKvGeoZuanKong* zk = dlg.m_pGeoInfo->m_vecZuanKong[static_cast<size_t>(dlg.GetTriangleBorehole(t, k))];
    px[k] = zk->m_dX;
    py[k] = zk->m_dY;
  }
  double smallest = 180.0;
  for (int k = 0; k < 3; ++k) {
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    double d = std::fabs(std::atan2(py[a] - py[k], px[a] - px[k]) - std::atan2(py[b] - py[k], px[b] - px[k]));
    if (d > M_PI) d = 2 * M_PI - d;
    smallest = std::min(smallest, d * 180.0 / M_PI);
  }
  return smallest;
}

/// Answers the angle search's form with `limit` (or cancels it for an empty text).
CScriptedUi::DialogScript AngleForm(const char* limit) {
  return [limit](IModalDialog& run) {
    EXPECT_EQ(CString("不合理三角形条件"), run.DialogCaption());
    CString shown;
    run.DialogWindow()->GetDlgItemText(CEasyTableWnd::kFirstCtrlID, shown);
    EXPECT_EQ(CString("10.000"), shown);
    if (*limit == '\0') {
      run.PressButton(IDCANCEL);
      return;
    }
    run.DialogWindow()->SetDlgItemText(CEasyTableWnd::kFirstCtrlID, limit);
    run.PressButton(IDOK);
  };
}

class ReviewDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    autolink::Fill(project, kSite);
    for (size_t i = 0; i < project.m_vecZuanKong.size(); ++i) {
      const CKvGeoZuanKong* zk = project.m_vecZuanKong[i];
      if (zk->m_bLink == 0) continue;
      mesh.Add_Vertex(zk->m_dX, zk->m_dY);
      map.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(1, mesh.Delaunay());
    n = static_cast<int>(mesh.NumOfTriangels());
  }
  void TearDown() override {
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }
  /// Runs the dialog with the script and returns its result.
  int Run(CDlgProcessPmTri& dlg, const std::function<void(CDlgProcessPmTri&, IModalDialog&)>& script) {
    dlg.m_pMesh = &mesh;
    dlg.m_pGeoInfo = &project;
    dlg.m_pVecMap = &map;
    scripted.QueueDialog([&](IModalDialog& run) { script(*Dlg(run), run); });
    return static_cast<int>(dlg.DoModal());
  }

  CScriptedUi scripted;
  autolink::Project project;
  CKvEasyMesh_ScaPt mesh;
  std::vector<int> map;
  int n = 0;
};

TEST_F(ReviewDialog, OkWithoutActionKeepsEveryTriangle) {
  CDlgProcessPmTri dlg;
  const int result = Run(dlg, [&](CDlgProcessPmTri& d, IModalDialog& run) {
    EXPECT_EQ(CString("处理三角形剖面组"), run.DialogCaption());
    EXPECT_EQ(std::vector<int>(static_cast<size_t>(n), 8), Colours(d));
    // The preview stands over the hidden placeholder and shows the boreholes as its second drawing: a
    // circle and a name for each, the one outside linking too, all with id 1 in colour 5.
    CRect place, shown;
    d.GetDlgItem(CDlgProcessPmTri::IDC_BTN_TRIPMZ)->GetWindowRect(&place);
    d.GetPreview()->GetWindowRect(&shown);
    EXPECT_EQ(place, shown);
    d.ScreenToClient(&shown);
    EXPECT_EQ(platform::ui::DialogUnitsToPixels(CRect(3, 3, 386, 246), 10), CRect(shown));
    EXPECT_FALSE(d.GetDlgItem(CDlgProcessPmTri::IDC_BTN_TRIPMZ)->IsWindowVisible());
    DXF* boreholes = d.GetPreview()->GetSecondDxf();
    ASSERT_EQ(d.GetBoreholeImage(), boreholes);
    ASSERT_EQ(2 * static_cast<int>(kSite.size()), boreholes->GetEntityCount());
    for (ACAD_ENTITY* e : boreholes->GetEntities()) {
      EXPECT_EQ(1, e->m_nGJIndex);
      EXPECT_EQ(5, e->m_nColor);
    }
    auto* name = static_cast<ACAD_TEXT*>(boreholes->GetEntity(13));
    EXPECT_STREQ("ZK6", name->m_szText);
    EXPECT_FLOAT_EQ(20.5f, name->m_fX);
    EXPECT_FLOAT_EQ(20.5f, name->m_fY);
    EXPECT_FLOAT_EQ(3.5f, name->m_fHeight);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(std::vector<int>(static_cast<size_t>(n), 1), Flags(dlg.m_aFlag));
  ASSERT_EQ(CDlgProcessPmTri::IDD, scripted.Events()[0].value);
}

TEST_F(ReviewDialog, TriangleImageRunsThirdSecondFirst) {
  CDlgProcessPmTri dlg;
  Run(dlg, [&](CDlgProcessPmTri& d, IModalDialog&) {
    DXF* image = d.GetTriangleImage();
    ASSERT_EQ(image, d.GetPreview()->GetDxf());
    ASSERT_EQ(4 * n, image->GetEntityCount());  // a solid and three edges per kept triangle
    for (int t = 0; t < n; ++t) {
      auto* solid = static_cast<ACAD_SOLID*>(image->GetEntity(4 * t));
      ASSERT_EQ(ACAD_ENTITY_SOLID, solid->GetType());
      EXPECT_EQ(t + 1, solid->m_nGJIndex);
      const CKvGeoZuanKong* third = project.m_vecZuanKong[static_cast<size_t>(d.GetTriangleBorehole(t, 2))];
      const CKvGeoZuanKong* first = project.m_vecZuanKong[static_cast<size_t>(d.GetTriangleBorehole(t, 0))];
      EXPECT_FLOAT_EQ(static_cast<float>(third->m_dX), solid->m_fX1);
      EXPECT_FLOAT_EQ(static_cast<float>(first->m_dY), solid->m_fY3);
      EXPECT_FLOAT_EQ(solid->m_fX3, solid->m_fX4);
      for (int k = 1; k <= 3; ++k) {
        ACAD_ENTITY* edge = image->GetEntity(4 * t + k);
        EXPECT_EQ(ACAD_ENTITY_LINE, edge->GetType());
        EXPECT_EQ(5, edge->m_nColor);
        EXPECT_EQ(t + 1, edge->m_nGJIndex);
      }
    }
  });
}

TEST_F(ReviewDialog, AngleSearch) {
  struct Case {
    const char* name;
    const char* limit;  ///< "" cancels the form
    int rejectFirst;    ///< triangle deleted by hand before the search, or -1
  };
  const std::vector<Case> cases = {
      {"limit 0 marks nothing", "0", -1},
      {"limit 10", "10", -1},
      {"no triangle has all angles above 61 degrees", "61", -1},
      {"rejected triangles are not tested", "61", 0},
      {"a cancelled form changes nothing", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgProcessPmTri dlg;
    Run(dlg, [&](CDlgProcessPmTri& d, IModalDialog& run) {
      if (c.rejectFirst >= 0) {
        ClickTriangle(d, c.rejectFirst);
        run.PressButton(CDlgProcessPmTri::IDC_BTN_DELTRI);
      }
      scripted.QueueDialog(AngleForm(c.limit));
      run.PressButton(CDlgProcessPmTri::IDC_BTN_FINDNOTVALID);
      EXPECT_EQ(0u, scripted.PendingDialogs());
      const double limit = *c.limit ? std::atof(c.limit) : -1.0;
      std::vector<int> valid, colours;
      for (int t = 0; t < n; ++t) {
        const bool rejected = t == c.rejectFirst;
        const bool marked = !rejected && SmallestAngle(d, t) < limit;
        valid.push_back(marked ? 0 : 1);
        colours.push_back(rejected ? 9 : marked ? 1 : 8);
      }
      EXPECT_EQ(valid, Flags(d.m_aValid));
      EXPECT_EQ(colours, Colours(d));
      run.PressButton(IDOK);
    });
  }
}

TEST_F(ReviewDialog, LimitTenFindsTheThinTriangles) {
  // The point 2 above the bottom side makes one triangle whose smallest angle is about 5.7 degrees.
  CDlgProcessPmTri dlg;
  Run(dlg, [&](CDlgProcessPmTri& d, IModalDialog& run) {
    scripted.QueueDialog(AngleForm("10"));
    run.PressButton(CDlgProcessPmTri::IDC_BTN_FINDNOTVALID);
    int marked = 0;
    for (int t = 0; t < n; ++t) marked += d.m_aValid[t] == 0 ? 1 : 0;
    EXPECT_GE(marked, 1);
    EXPECT_LT(marked, n);
  });
}

TEST_F(ReviewDialog, DeleteAndRestoreByPicking) {
  CDlgProcessPmTri dlg;
  const int result = Run(dlg, [&](CDlgProcessPmTri& d, IModalDialog& run) {
    // Pick triangles 1 and 2 and delete them: grey, without edges.
    ClickTriangle(d, 1);
    ClickTriangle(d, 2, MK_CONTROL);
    run.PressButton(CDlgProcessPmTri::IDC_BTN_DELTRI);
    std::vector<int> colours(static_cast<size_t>(n), 8);
    colours[1] = colours[2] = 9;
    EXPECT_EQ(colours, Colours(d));
    EXPECT_EQ(4 * n - 6, d.GetTriangleImage()->GetEntityCount());
    // Mark everything red by a search, then restore triangle 2: kept again and no longer red.
    scripted.QueueDialog(AngleForm("61"));
    run.PressButton(CDlgProcessPmTri::IDC_BTN_FINDNOTVALID);
    ClickTriangle(d, 2);
    run.PressButton(CDlgProcessPmTri::IDC_BTN_RETTRI);
    colours.assign(static_cast<size_t>(n), 1);
    colours[1] = 9;
    colours[2] = 8;
    EXPECT_EQ(colours, Colours(d));
    // Nothing picked: the buttons change nothing.
    d.GetPreview()->ClearSelect();
    run.PressButton(CDlgProcessPmTri::IDC_BTN_DELTRI);
    run.PressButton(CDlgProcessPmTri::IDC_BTN_RETTRI);
    EXPECT_EQ(colours, Colours(d));
    run.PressButton(IDOK);
  });
  EXPECT_EQ(IDOK, result);
  std::vector<int> keep(static_cast<size_t>(n), 1);
  keep[1] = 0;
  EXPECT_EQ(keep, Flags(dlg.m_aFlag));
}

TEST_F(ReviewDialog, BatchDeleteRejectsExactlyTheMarked) {
  CDlgProcessPmTri dlg;
  std::vector<int> marked;
  Run(dlg, [&](CDlgProcessPmTri& d, IModalDialog& run) {
    scripted.QueueDialog(AngleForm("30"));
    run.PressButton(CDlgProcessPmTri::IDC_BTN_FINDNOTVALID);
    marked = Flags(d.m_aValid);
    run.PressButton(CDlgProcessPmTri::IDC_BTN_FINDNOTVALID2);
    std::vector<int> colours;
    for (int v : marked) colours.push_back(v == 0 ? 9 : 8);
    EXPECT_EQ(colours, Colours(d));
    run.PressButton(IDOK);
  });
  EXPECT_EQ(marked, Flags(dlg.m_aFlag));
  EXPECT_NE(std::vector<int>(static_cast<size_t>(n), 1), marked);
}

TEST_F(ReviewDialog, SmallestInnerAngle) {
  EXPECT_NEAR(M_PI / 3, SmallestInnerAngle(0, 0, 2, 0, 1, std::sqrt(3.0)), 1e-12);
  EXPECT_NEAR(M_PI / 4, SmallestInnerAngle(0, 0, 1, 0, 0, 1), 1e-12);
  EXPECT_EQ(0.0, SmallestInnerAngle(0, 0, 0, 0, 1, 1));     // an edge without length
  EXPECT_NEAR(0.0, SmallestInnerAngle(0, 0, 1, 0, 2, 0), 1e-12);  // collinear
}

// ---- The linking road with a window ------------------------------------------------------------------------

class ReviewRoad : public ReviewDialog {
 protected:
  void SetUp() override {
    ReviewDialog::SetUp();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "linking", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500)));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(*frame);
  }
  void TearDown() override {
    frame->DestroyWindow();
    ReviewDialog::TearDown();
  }
  /// The question must have been asked once as a Yes/No box owned by the window.
  void ExpectQuestion() {
    ASSERT_FALSE(scripted.Boxes().empty());
    EXPECT_EQ(CString("是否人工干预三角形剖面组?"), scripted.Boxes()[0].text);
    EXPECT_EQ(CString("提示"), scripted.Boxes()[0].caption);
    EXPECT_EQ(MB_YESNO, scripted.Boxes()[0].type & 0xF);
  }
  /// A run that links every triangle, with its progress.
  void ExpectAllLinked() {
    EXPECT_EQ(1, project.m_bLinked);
    EXPECT_EQ(autolink::ExpectedTriangles(project), autolink::Triangles(project));
    autolink::ExpectConsistentRecords(project);
    autolink::ExpectOutlineRing(project);
    EXPECT_EQ(std::vector<CString>({"", "正在自动连层..."}), scripted.ProgressTexts());
    EXPECT_EQ(n, scripted.ProgressSteps().back());
  }
  CFrameWnd* frame = nullptr;
};

TEST_F(ReviewRoad, NoKeepsEveryTriangle) {
  scripted.QueueAnswer(IDNO);
  EXPECT_EQ(1, project.FormPrismLianCeng(frame, 1));
  ExpectQuestion();
  EXPECT_EQ(1u, scripted.Boxes().size());
  EXPECT_EQ(0u, scripted.PendingDialogs());
  ExpectAllLinked();
}

TEST_F(ReviewRoad, WithoutReviewSwitchNothingIsAsked) {
  EXPECT_EQ(1, project.FormPrismLianCeng(frame, 0));
  EXPECT_TRUE(scripted.Boxes().empty());
  ExpectAllLinked();
}

TEST_F(ReviewRoad, CancelKeepsEveryTriangle) {
  scripted.QueueAnswer(IDYES);
  scripted.QueueDialog([](IModalDialog& run) {
    ClickTriangle(*Dlg(run), 0);
    run.PressButton(CDlgProcessPmTri::IDC_BTN_DELTRI);
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(1, project.FormPrismLianCeng(frame, 1));
  ExpectQuestion();
  ExpectAllLinked();
}

TEST_F(ReviewRoad, OkAfterRejectingSomeLinksTheRest) {
  std::vector<int> keep(static_cast<size_t>(n), 1);
  keep[0] = keep[2] = 0;
  scripted.QueueAnswer(IDYES);
  scripted.QueueDialog([](IModalDialog& run) {
    ClickTriangle(*Dlg(run), 0);
    ClickTriangle(*Dlg(run), 2, MK_CONTROL);
    run.PressButton(CDlgProcessPmTri::IDC_BTN_DELTRI);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, project.FormPrismLianCeng(frame, 1));
  // Consecutive indices from 0 in triangulation order, each edge listing them; the outline goes round the
  // kept triangles.
  EXPECT_EQ(autolink::ExpectedTriangles(project, keep), autolink::Triangles(project));
  autolink::ExpectConsistentRecords(project);
  autolink::ExpectOutlineRing(project);
  EXPECT_EQ(1, project.m_bLinked);
  EXPECT_EQ(n, scripted.ProgressSteps().back());  // the rejected triangles step the progress too
}

TEST_F(ReviewRoad, RejectingEveryTriangleLeavesTheProject) {
  const std::string before = autolink::State(project);
  const auto numbers = autolink::Numbers(project);
  scripted.QueueAnswer(IDYES);
  scripted.QueueDialog([](IModalDialog& run) {
    CDlgProcessPmTri& d = *Dlg(run);
    CRect all;
    d.GetPreview()->GetClientRect(&all);
    d.GetPreview()->PickRect(all, false, false);
    run.PressButton(CDlgProcessPmTri::IDC_BTN_DELTRI);
    EXPECT_EQ(std::vector<int>(static_cast<size_t>(d.GetTriangleCount()), 0), Flags(d.m_aFlag));
    run.PressButton(IDOK);
  });
  EXPECT_EQ(0, project.FormPrismLianCeng(frame, 1));
  ASSERT_EQ(2u, scripted.Boxes().size());
  EXPECT_EQ(CString("无合理三角形，处理失败!"), scripted.Boxes()[1].text);
  EXPECT_EQ(before, autolink::State(project));
  EXPECT_EQ(numbers, autolink::Numbers(project));
  EXPECT_EQ(0, project.m_bLinked);
  // The progress window was made and closed again before the message.
  std::vector<int> kinds;
  for (const auto& e : scripted.Events())
    if (e.kind == CScriptedUi::kProgressBegin || e.kind == CScriptedUi::kProgressEnd || e.kind == CScriptedUi::kMessageBox)
      kinds.push_back(e.kind);
  EXPECT_EQ((std::vector<int>{CScriptedUi::kMessageBox, CScriptedUi::kProgressBegin, CScriptedUi::kProgressEnd,
                              CScriptedUi::kMessageBox}),
            kinds);
}

}  // namespace
