// Fieldlog's 3D window: a hidden modeless dialog of a parent frame embedding document, frame and OpenGL
// view. Handing it 3D boreholes fits the view and draws them in their strata's colours; handing it nothing
// draws no model; resizing the dialog resizes the embedded frame and view; a window whose frame cannot be
// made says so, stays without a view, and ignores the hand-over.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/stratomill_data.h"
#include "fieldlog/dlg_3d_window.h"
#include "fieldlog/fieldlog_3d.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"

namespace {

/// The 3D view with its picture readable.
class CProbeView : public CFieldlog3DView {
  DECLARE_DYNCREATE(CProbeView)

 public:
  /// Counts of rendered pixels by colour class: [0] red, [1] blue, [2] other non-white.
  std::array<int, 3> Colours() {
    std::array<int, 3> counts{0, 0, 0};
    BYTE* buffer = nullptr;
    int width = 0, height = 0, rowSize = 0;
    if (!ReadPixels(&buffer, width, height, rowSize)) return {-1, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* p = buffer + y * rowSize + x * 3;  // blue, green, red
        const int b = p[0], g = p[1], r = p[2];
        if (r > g + 80 && r > b + 80)
          ++counts[0];
        else if (b > r + 80 && b > g + 80)
          ++counts[1];
        else if (r < 200 || g < 200 || b < 200)
          ++counts[2];
      }
    delete[] buffer;
    return counts;
  }
};
IMPLEMENT_DYNCREATE(CProbeView, CFieldlog3DView)

/// A frame whose window refuses to be created.
class CRefusingFrame : public CFieldlog3DFrame {
  DECLARE_DYNCREATE(CRefusingFrame)

 protected:
  int OnCreate(LPCREATESTRUCT) override { return -1; }
};
IMPLEMENT_DYNCREATE(CRefusingFrame, CFieldlog3DFrame)

/// A resource of the embedded frame that names a document type (title, document, filter and extension).
constexpr UINT kTypedResourceId = 931;

/// The 3D window with the probe view, or with the refusing frame, on a resource of its own.
class CTestWindow : public CDlg3DWindow {
 public:
  CTestWindow(CWnd* parent, bool refuse, UINT resource = kFrameResourceId)
      : CDlg3DWindow(parent), m_bRefuse(refuse), m_nResource(resource) {}

 protected:
  BOOL CreateEmbeddedFrame() override {
    CRuntimeClass* frame = m_bRefuse ? RUNTIME_CLASS(CRefusingFrame) : RUNTIME_CLASS(CFieldlog3DFrame);
    return m_wndHost.Create(this, kFramePlaceId, m_nResource, RUNTIME_CLASS(CFieldlog3DDoc), frame,
                            RUNTIME_CLASS(CProbeView), WS_CHILD | WS_VISIBLE | WS_BORDER, 0);
  }

 private:
  bool m_bRefuse;
  UINT m_nResource;
};

/// A window's rectangle in its parent's client coordinates.
CRect RectInParent(CWnd* wnd) {
  CRect r;
  wnd->GetWindowRect(&r);
  wnd->GetParent()->ScreenToClient(&r);
  return r;
}

std::string Text(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class ThreeDWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    app = new CWinApp("Fieldlog");
    parent = new CFrameWnd;
    ASSERT_TRUE(parent->Create(nullptr, "Fieldlog", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
    parent->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(*parent);
  }
  void TearDown() override {
    for (CDlg3DWindow* w : windows) {
      if (w->m_hWnd != nullptr) w->DestroyWindow();
      delete w;
    }
    if (parent->m_hWnd != nullptr) parent->DestroyWindow();  // the frame deletes itself
    platformtest::WaitForDestroyedWindows();
    delete app;
    platform::SetUiProvider(nullptr);
  }

  /// Creates a window as the program's frame does (modeless, centred, hidden) and shows it.
  template <class Window, class... Args>
  Window* MakeWindow(Args... args) {
    auto* w = new Window(parent, args...);
    windows.push_back(w);
    EXPECT_TRUE(w->Create(CDlg3DWindow::IDD, parent));
    w->CenterWindow(parent);
    w->ShowWindow(SW_HIDE);
    EXPECT_FALSE(w->IsWindowVisible());
    w->ShowWindow(SW_SHOW);
    if (CWnd* embedded = w->GetEmbeddedView())
      platformtest::WaitForPaint(*embedded);
    else
      platformtest::WaitForPaint(*w);
    return w;
  }

  /// Three boreholes of two layers each (red over blue), made into 3D columns before any window shows them.
  std::unique_ptr<CStratomillData> MakeBoreholes() {
    for (std::array<float, 3> c : {std::array<float, 3>{1.0f, 0.0f, 0.0f}, std::array<float, 3>{0.0f, 0.0f, 1.0f}}) {
      if (geo.m_vecDiCeng.size() == 2) break;
      auto* s = new CKvGeoDiCeng;
      s->m_fColor[0] = c[0], s->m_fColor[1] = c[1], s->m_fColor[2] = c[2];
      geo.m_vecDiCeng.push_back(s);
    }
    auto data = std::make_unique<CStratomillData>();
    const double places[3][2] = {{0.0, 0.0}, {40.0, 10.0}, {20.0, 35.0}};
    for (const auto& at : places) {
      auto* zk = new CKvGeoZuanKong;
      zk->m_strName = "ZK";
      zk->m_dX = at[0], zk->m_dY = at[1], zk->m_dLevel = 0.0;
      for (auto layer : {std::make_pair(0, -12.0), std::make_pair(1, -30.0)}) {
        auto* dc = new CKvGeoZuanKongDC;
        dc->m_nDiCengIndex = layer.first;
        dc->m_dBottom = layer.second;
        dc->m_dRadius = 3.0;
        zk->m_vecDC.push_back(dc);
      }
      geo.m_vecZuanKong.push_back(zk);
      EXPECT_NE(data->AddZuanKong3D(zk, &geo), nullptr);
    }
    data->CalExtent();
    return data;
  }

  /// How many message boxes showed `text`.
  int Boxes(const char* text) const {
    int n = 0;
    for (const auto& box : ui.Boxes()) n += std::string(box.text) == text ? 1 : 0;
    return n;
  }

  platform::CScriptedUi ui;
  CWinApp* app = nullptr;  ///< without a main window: an embedded frame must not become it
  CFrameWnd* parent = nullptr;
  std::vector<CDlg3DWindow*> windows;
  CKvGeoInfoBase geo;
};

TEST_F(ThreeDWindowTest, EmbedsDocumentFrameAndViewOfFieldlog) {
  CDlg3DWindow* w = MakeWindow<CDlg3DWindow>();
  EXPECT_EQ(std::string(w->GetTemplate()->caption), "3D视窗");
  EXPECT_EQ(w->m_nUnused, 0);
  CDFVFrameWnd* frame = w->GetEmbeddedFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CFieldlog3DFrame)));
  EXPECT_EQ(frame->GetParent(), w);
  EXPECT_TRUE((frame->GetStyle() & WS_CHILD) != 0);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(frame->m_pDocTemplate, w->m_wndHost.GetDocTemplate());
  CKvOpenGLView* view = w->GetEmbeddedView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CFieldlog3DView)));
  ASSERT_NE(view->GetDocument(), nullptr);
  EXPECT_TRUE(view->GetDocument()->IsKindOf(RUNTIME_CLASS(CFieldlog3DDoc)));
  // The host took over control 1002; the frame sits where the control was.
  EXPECT_EQ(w->GetDlgItem(CDlg3DWindow::kFramePlaceId), &w->m_wndHost);
  EXPECT_EQ(w->m_wndHost.GetDocTemplate()->m_pParentWnd, w);
  EXPECT_EQ(w->m_wndHost.GetDocTemplate()->m_rcFrame, platform::ui::DialogUnitsToPixels(CRect(0, 7, 402, 345), 10));
  EXPECT_EQ(w->m_wndHost.GetDocTemplate()->m_dwFrameStyle, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_BORDER));
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  // No data yet: nothing links the view to a frame, and the view draws nothing.
  EXPECT_EQ(view->m_pDataBase, nullptr);
}

TEST_F(ThreeDWindowTest, HandOverFitsAndDrawsBoreholesAndNullDetaches) {
  auto* w = MakeWindow<CTestWindow>(false);
  auto* view = dynamic_cast<CProbeView*>(w->GetEmbeddedView());
  ASSERT_NE(view, nullptr);
  std::unique_ptr<CStratomillData> boreholes = MakeBoreholes();

  AttachModelToWindow(w, boreholes.get());
  platformtest::WaitForRepaint(*view);
  EXPECT_EQ(w->GetEmbeddedFrame()->m_pActiveViewPort, static_cast<IViewPort*>(view));
  EXPECT_EQ(boreholes->m_pFrame, w->GetEmbeddedFrame());
  EXPECT_EQ(view->m_pDataBase, boreholes.get());
  const std::array<int, 3> shown = view->Colours();
  EXPECT_GT(shown[0], 50) << "red upper layers";
  EXPECT_GT(shown[1], 50) << "blue lower layers";

  // Fitted: every borehole's top and bottom project inside the view.
  CRect client;
  view->GetClientRect(&client);
  for (CKvGeoZuanKong* zk : geo.m_vecZuanKong)
    for (double z : {0.0, -30.0}) {
      double x = 0, y = 0, depth = 0;
      view->ProjectWorldPoint(CGeoVertex(zk->m_dX, zk->m_dY, z), x, y, depth);
      EXPECT_TRUE(x >= 0 && x <= client.Width() && y >= 0 && y <= client.Height()) << x << ", " << y;
    }

  // Null detaches: the view draws no model and the data no longer names the frame.
  AttachModelToWindow(w, nullptr);
  platformtest::WaitForRepaint(*view);
  EXPECT_EQ(view->m_pDataBase, nullptr);
  EXPECT_EQ(boreholes->m_pFrame, nullptr);
  const std::array<int, 3> empty = view->Colours();
  EXPECT_EQ(empty[0], 0);
  EXPECT_EQ(empty[1], 0);
  // The data can now go while the window lives on and repaints.
  boreholes.reset();
  view->SendMessage(WM_PAINT);
  platformtest::WaitForRepaint(*view);
  EXPECT_EQ(view->Colours()[0], 0);

  // Data still shown when its window goes keeps no link to the gone frame.
  std::unique_ptr<CStratomillData> again = MakeBoreholes();
  AttachModelToWindow(w, again.get());
  ASSERT_EQ(again->m_pFrame, w->GetEmbeddedFrame());
  w->DestroyWindow();
  platformtest::WaitForDestroyedWindows();
  EXPECT_EQ(again->m_pFrame, nullptr);
  EXPECT_EQ(w->GetEmbeddedFrame(), nullptr);
  AttachModelToWindow(w, again.get());
  EXPECT_EQ(again->m_pFrame, nullptr);
}

TEST_F(ThreeDWindowTest, ResizingFillsTheClientAreaWithTheEmbeddedView) {
  CDlg3DWindow* w = MakeWindow<CDlg3DWindow>();
  CDFVFrameWnd* frame = w->GetEmbeddedFrame();
  CKvOpenGLView* view = w->GetEmbeddedView();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(view, nullptr);
  const std::pair<int, int> sizes[] = {{700, 520}, {420, 330}, {820, 610}};
  for (const auto& size : sizes) {
    w->MoveWindow(10, 10, size.first, size.second);
    CRect client;
    ASSERT_TRUE(platform::ui::PumpUntil(
        [&] {
          w->GetClientRect(&client);
          return RectInParent(frame) == client;
        },
        3000))
        << size.first << " x " << size.second << ": frame " << Text(RectInParent(frame)) << ", client "
        << Text(client);
    EXPECT_EQ(RectInParent(&w->m_wndHost), client);
    // The view is the frame's client: the whole width and the height below the frame's toolbars.
    CRect frameClient;
    ASSERT_TRUE(platform::ui::PumpUntil(
        [&] {
          frame->GetClientRect(&frameClient);
          const CRect v = RectInParent(view);
          return v.Width() == frameClient.Width() && v.bottom == frameClient.bottom;
        },
        3000))
        << size.first << " x " << size.second;
    EXPECT_GT(RectInParent(view).Height(), frameClient.Height() / 2);
  }
}

TEST_F(ThreeDWindowTest, FrameThatCannotBeMadeLeavesTheWindowWithoutView) {
  auto* w = MakeWindow<CTestWindow>(true);
  ASSERT_NE(w->m_hWnd, nullptr) << "the dialog stays";
  // The template's prompt, the framework's, then the window's, each once and in this order.
  std::vector<std::string> texts;
  for (const auto& box : ui.Boxes()) texts.push_back(std::string(box.text));
  EXPECT_EQ(texts, (std::vector<std::string>{"cannot load create the frame", "无法创建空文档。", "创建3D视窗失败!"}));
  EXPECT_EQ(w->GetEmbeddedFrame(), nullptr);
  EXPECT_EQ(w->GetEmbeddedView(), nullptr);
  ASSERT_NE(w->m_wndHost.GetDocTemplate(), nullptr);
  EXPECT_EQ(w->m_wndHost.GetDocTemplate()->m_pFrameWnd, nullptr);

  std::unique_ptr<CStratomillData> boreholes = MakeBoreholes();
  AttachModelToWindow(w, boreholes.get());
  EXPECT_EQ(boreholes->m_pFrame, nullptr);
  AttachModelToWindow(w, nullptr);
  AttachModelToWindow(nullptr, boreholes.get());
  EXPECT_EQ(boreholes->m_pFrame, nullptr);
  // Resizing and hiding still work on the bare window.
  w->MoveWindow(0, 0, 500, 400);
  platformtest::WaitForPostedMessages();
  w->ShowWindow(SW_HIDE);
  EXPECT_FALSE(w->IsWindowVisible());
  EXPECT_EQ(Boxes("创建3D视窗失败!"), 1);
}

TEST_F(ThreeDWindowTest, KitCommandsReuseTheFrameAndPromptWithTheTemplatesFilter) {
  platform::ui::RegisterString(kTypedResourceId, "三维\n模型\n模型\n模型文件 (*.g3m)\n.g3m");
  auto* w = MakeWindow<CTestWindow>(false, kTypedResourceId);
  CDFVFrameWnd* frame = w->GetEmbeddedFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(std::string(frame->GetTitle()), "三维");
  EXPECT_EQ(frame->m_hMenuDefault, nullptr);  // a child frame has no menu bar
  CKvOpenGLView* view = w->GetEmbeddedView();
  CDocument* doc = view->GetDocument();
  const char* const filter = "模型文件 (*.g3m)|*.g3m|所有文件 (*.*)|*.*||";

  // "new" opens the one document again in the same frame and view.
  frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
  platformtest::WaitForPostedMessages();
  EXPECT_EQ(w->GetEmbeddedFrame(), frame);
  EXPECT_EQ(w->GetEmbeddedView(), view);
  EXPECT_EQ(view->GetDocument(), doc);

  // "open" asks for an existing file with the template's filter; cancelled, nothing changes.
  ui.QueueFile("");
  frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  // Saving proposes the title cut at the first of " #%;/\\" with the template's extension; cancelled, the
  // document keeps no path.
  doc->SetTitle("钻孔 第1组#2");
  ui.QueueFile("");
  EXPECT_FALSE(doc->DoSave(nullptr, TRUE));
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  std::vector<platform::CScriptedUi::Event> dialogs;
  for (const auto& e : ui.Events())
    if (e.kind == platform::CScriptedUi::kFileDialog) dialogs.push_back(e);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].value, 1);  // an open dialog
  EXPECT_EQ(std::string(dialogs[0].caption), filter);
  EXPECT_EQ(dialogs[1].value, 0);  // a save dialog
  EXPECT_EQ(std::string(dialogs[1].caption), filter);
  EXPECT_EQ(std::string(dialogs[1].text), "钻孔.g3m");
  EXPECT_TRUE(ui.Boxes().empty());
}

}  // namespace
