// The example survey project through the main window under the toolkit (xvfb-run): imported at start-up,
// linked and built by the frame's commands; a vertical plane armed from the menu on the selected model,
// moved with a Ctrl-drag and turned with a Shift-drag, cut with the right button; the "-2" part shown with
// ruler and legend switched on, printed to one page and exported as a JPEG picture.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "stratomill/workspace_bar.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

/// The main view with its rendered picture readable and its print capture taken on demand.
class CRoadProbeView : public CStratomillView {
  DECLARE_DYNCREATE(CRoadProbeView)

 public:
  /// Pixels of the rendered frame darker than the white background, bottom rows first; -1 when unread.
  int DarkPixels(int x0, int y0, int x1, int y1) {
    BYTE* buffer = nullptr;
    int width = 0, height = 0, rowSize = 0;
    if (!ReadPixels(&buffer, width, height, rowSize)) return -1;
    int n = 0;
    for (int y = y0; y < y1 && y < height; ++y)
      for (int x = x0; x < x1 && x < width; ++x) {
        const BYTE* p = buffer + y * rowSize + x * 3;
        if (p[0] < 128 && p[1] < 128 && p[2] < 128) ++n;
      }
    delete[] buffer;
    return n;
  }
  /// The picture the print commands take before printing.
  void CaptureForPrint() {
    CRect client;
    GetClientRect(&client);
    m_cCapture.Capture(m_hDC, client);
  }
};
IMPLEMENT_DYNCREATE(CRoadProbeView, CStratomillView)

namespace {

namespace fs = std::filesystem;

std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  return out;
}

std::vector<double> Corners(const CStratomillData& model) {
  std::vector<double> out;
  for (const auto& c : model.m_PlaneCorner) out.insert(out.end(), {c.x, c.y, c.z});
  return out;
}

class ViewRoad : public frametest::FrameTest {};

TEST_F(ViewRoad, PlaneDraggedTurnedCutShownPrintedAndExported) {
  frametest::Start start;
  start.viewClass = RUNTIME_CLASS(CRoadProbeView);
  OpenExampleBuilt(start);
  ASSERT_FALSE(HasFatalFailure());
  auto* probe = static_cast<CRoadProbeView*>(view);
  tagGeoModelNode* node = g_pGeoInfo->m_ModelTree.begin()->data;
  CStratomillData& model = *node->m_pData;

  CWorkspaceBar* bar = view->WorkspaceBar();
  bar->SelectModelNode(node);
  ASSERT_EQ(bar->GetSelectedNode(), node);
  frame->ShowModel(&model);
  view->OnZoomAll();
  platformtest::WaitForRepaint(*view);

  // Armed from the menu: the plane stands through the model.
  ASSERT_TRUE(Enabled(ID_CUT_VERTICAL));
  Command(ID_CUT_VERTICAL);
  ASSERT_EQ(view->m_nOperation, 1);
  const std::vector<double> armed = Corners(model);
  EXPECT_NEAR(armed[2], armed[5], 1e-9);

  // A Ctrl-drag moves it without changing its shape, a Shift-drag turns it about the vertical.
  view->OnMouseMove(0, CPoint(400, 250));
  view->OnMouseMove(MK_LBUTTON | MK_CONTROL, CPoint(420, 250));
  const std::vector<double> moved = Corners(model);
  EXPECT_NE(moved, armed);
  for (int k = 1; k < 4; ++k) {
    EXPECT_NEAR(moved[3 * k] - armed[3 * k], moved[0] - armed[0], 1e-9) << k;
    EXPECT_NEAR(moved[3 * k + 1] - armed[3 * k + 1], moved[1] - armed[1], 1e-9) << k;
  }
  view->OnMouseMove(MK_LBUTTON | MK_SHIFT, CPoint(430, 250));
  const std::vector<double> turned = Corners(model);
  EXPECT_NE(turned, moved);
  auto span = [](const std::vector<double>& c) { return std::hypot(c[3] - c[0], c[4] - c[1]); };
  EXPECT_NEAR(span(turned), span(moved), 1e-6);
  EXPECT_GT(std::fabs((turned[4] - turned[1]) * (moved[3] - moved[0]) - (turned[3] - turned[0]) * (moved[4] - moved[1])),
            1e-6 * span(moved) * span(moved));

  std::map<int, double> whole;
  for (const CGjDiCeng3D* s : roadtest::Solids(model)) whole[s->m_nDiCengIndex] += roadtest::Volume(*s);

  // The right button asks, cuts and selects the second part.
  const size_t asked = ui.Boxes().size();
  ui.QueueAnswer(IDYES);
  view->OnRButtonDown(0, CPoint(10, 10));
  EXPECT_EQ(view->m_nOperation, 0);
  ASSERT_EQ(ui.Boxes().size(), asked + 1);
  EXPECT_EQ(std::string(ui.Boxes().back().text.Str()), "是否确定执行剖切命令?");
  ASSERT_NE(node->m_itNode->firstChild, nullptr);
  ASSERT_NE(node->m_itNode->firstChild->next, nullptr);
  tagGeoModelNode* second = node->m_itNode->firstChild->next->data;
  const std::string name = second->m_strName.Str();
  ASSERT_GE(name.size(), 2u);
  EXPECT_EQ(name.substr(name.size() - 2), "-2");
  EXPECT_EQ(bar->GetSelectedNode(), second);
  std::map<int, double> parts;
  for (auto* part = node->m_itNode->firstChild; part != nullptr; part = part->next) {
    const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(*part->data->m_pData);
    for (const CGjDiCeng3D* s : solids) parts[s->m_nDiCengIndex] += roadtest::Volume(*s);
    EXPECT_FALSE(solids.empty()) << part->data->m_strName.Str();
    // A stratum present in opposite sectors round a borehole touches itself along the column: closed in the
    // sense that allows that, and outward.
    for (const CGjDiCeng3D* s : solids) {
      EXPECT_EQ(roadtest::TouchingClosedFault(*s), "") << part->data->m_strName.Str() << ", stratum " << s->m_nDiCengIndex;
      EXPECT_GT(roadtest::Volume(*s), 0.0) << part->data->m_strName.Str() << ", stratum " << s->m_nDiCengIndex;
    }
  }

  // Every stratum keeps its volume across the two parts.
  double total = 0.0;
  for (const auto& [index, volume] : whole) total += volume;
  ASSERT_EQ(parts.size(), whole.size());
  for (const auto& [index, volume] : whole) EXPECT_NEAR(parts[index], volume, 1e-5 * total) << "stratum " << index;

  // The second part shown with ruler and legend: both add dark pixels, the legend in its band at the bottom.
  frame->ShowModel(second->m_pData);
  view->OnZoomAll();
  CRect client;
  view->GetClientRect(&client);
  const int plain = probe->DarkPixels(0, 0, client.Width(), client.Height());
  const int plainBand = probe->DarkPixels(0, 0, client.Width(), 70);
  ASSERT_GE(plain, 0);
  Command(ID_SHOW_RULER);
  ASSERT_EQ(view->m_bShowRuler, 1);
  const int ruled = probe->DarkPixels(0, 0, client.Width(), client.Height());
  EXPECT_GT(ruled, plain + 50);
  Command(ID_SHOW_LEGEND);
  ASSERT_EQ(view->m_bShowLegend, 1);
  EXPECT_GT(probe->DarkPixels(0, 0, client.Width(), 70), plainBand + 10);

  // One printed page holding the picture, white below it.
  view->Invalidate(FALSE);
  view->UpdateWindow();
  platformtest::WaitForRepaint(*view);
  probe->CaptureForPrint();
  platform::RgbImage page;
  CSize picture;
  PrintOnOneA4Page(page, picture);
  ASSERT_FALSE(HasFatalFailure());
  int inked = 0;
  for (int y = 0; y < picture.cy - 2; y += 7)
    for (int x = 0; x < picture.cx - 2; x += 7) inked += page.GetPixel(x, y) != RGB(255, 255, 255);
  EXPECT_GT(inked, 100);

  // The view exported as JPEG through the save dialog, at the view's size.
  const fs::path jpeg = folder / "road.jpg";
  ui.QueueFile(jpeg.string().c_str());
  Command(ID_EXPORT_IMAGE);
  ASSERT_TRUE(fs::exists(jpeg));
  EXPECT_EQ(RunTool("identify -format '%m %w %h' " + jpeg.string()),
            "JPEG " + std::to_string(client.Width()) + " " + std::to_string(client.Height()));
}

}  // namespace
