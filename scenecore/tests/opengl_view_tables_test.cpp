// Tables of the OpenGL view that need no display: the pixel-format scorer, the work stack of the view and
// its saved items, and grid snapping far from the origin.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenecore/components/goujian3d.h"
#include "scenecore/view/opengl_view.h"
#include "scenecore/view/pixel_format.h"

namespace {

PIXELFORMATDESCRIPTOR Format(DWORD flags, int colour, int depth, int stencil) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = flags | PFD_SUPPORT_OPENGL;
  pfd.cColorBits = static_cast<BYTE>(colour);
  pfd.cDepthBits = static_cast<BYTE>(depth);
  pfd.cStencilBits = static_cast<BYTE>(stencil);
  return pfd;
}

constexpr DWORD kWindowDouble = PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;

TEST(PixelFormatScore, TermsOfTheScore) {
  const PIXELFORMATDESCRIPTOR request = scenecore::ViewPixelFormatRequest();
  EXPECT_EQ(request.dwFlags, PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SWAP_EXCHANGE |
                                 PFD_GENERIC_ACCELERATED);
  EXPECT_EQ(request.cColorBits, 32);
  EXPECT_EQ(request.cDepthBits, 16);
  EXPECT_EQ(request.cAccumBits, 64);
  const struct {
    PIXELFORMATDESCRIPTOR candidate;
    int score;
  } cases[] = {
      {Format(kWindowDouble, 32, 24, 8), 0},                      // more than asked costs nothing
      {Format(kWindowDouble, 24, 16, 0), 32},                     // 8 colour bits short
      {Format(kWindowDouble, 32, 0, 0), 32},                      // 16 depth bits short
      {Format(kWindowDouble | PFD_GENERIC_FORMAT, 32, 16, 0), 256},
      {Format(PFD_DRAW_TO_WINDOW, 32, 16, 0), 256},               // single buffered
      {Format(PFD_DOUBLEBUFFER, 32, 16, 0), 256},                 // cannot draw to a window
      {Format(PFD_DRAW_TO_WINDOW | PFD_GENERIC_FORMAT, 16, 8, 0), 512 + 64 + 16},
      {Format(0, 0, 0, 0), 256 + 256 + 128 + 32},
  };
  for (const auto& c : cases) EXPECT_EQ(scenecore::ScorePixelFormat(request, c.candidate), c.score);
}

TEST(PixelFormatScore, ChoosesTheLowestScoreAndTheLowestNumberOnTies) {
  const PIXELFORMATDESCRIPTOR request = scenecore::ViewPixelFormatRequest();
  const struct {
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    int chosen;
  } cases[] = {
      {{}, 0},
      {{Format(PFD_DRAW_TO_WINDOW, 24, 16, 0), Format(kWindowDouble, 24, 24, 0),
        Format(kWindowDouble, 32, 24, 8), Format(kWindowDouble, 32, 16, 0)},
       3},  // 3 and 4 both score 0: the lower number wins
      // Only a generic single-buffered format: 512 plus its shortfalls, still below the limit.
      {{Format(PFD_DRAW_TO_WINDOW | PFD_GENERIC_FORMAT, 24, 16, 0)}, 1},
      // The worst record against the view's request scores 3 * 256 + 128 + 32 = 928: still taken.
      {{Format(PFD_GENERIC_FORMAT, 0, 0, 0)}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(scenecore::ChooseBestPixelFormat(request, c.formats), c.chosen);
  // A candidate must score strictly below the limit.
  PIXELFORMATDESCRIPTOR strict = request;
  strict.dwFlags |= PFD_DRAW_TO_BITMAP;
  strict.cStencilBits = 32;
  strict.cDepthBits = 32;
  // Against a request that also draws to bitmaps, an empty record fails all four flags and every bit count.
  PIXELFORMATDESCRIPTOR empty{};
  empty.dwFlags = PFD_GENERIC_FORMAT;
  EXPECT_EQ(scenecore::ScorePixelFormat(strict, empty), scenecore::kPixelFormatScoreLimit);
  EXPECT_EQ(scenecore::ChooseBestPixelFormat(strict, {empty}), 0);
}

/// A work that counts its runs.
class CountingWork : public CDtWork3D {
 public:
  int runs = 0;
  void Run() override { ++runs; }
  int OnWorkMessage(UINT) override { return 0; }
};

/// The view's work machinery, reachable from the tests; ClearWork records its codes.
class WorkView : public CKvOpenGLView {
 public:
  std::vector<int> cleared;
  void ClearWork(int code) override { cleared.push_back(code); }
  using CKvOpenGLView::IsBusy;
  using CKvOpenGLView::IsStockObject;
  using CKvOpenGLView::PopViewStack;
  using CKvOpenGLView::PushViewStack;
  using CKvOpenGLView::ReSetToInitialState;
  using CKvOpenGLView::RevokeCurCmd;
  using CKvOpenGLView::SnapToGrid;
  using CKvOpenGLView::SwitchState;
};

TEST(ViewStack, DoWorkTwiceLeavesTheStateBeforeEachWork) {
  WorkView view;
  CountingWork first, second;
  view.m_nWorkState = 7;
  view.DoWork(&first);
  view.m_nWorkState = 1;
  view.m_nWorkPointCount = 2;
  view.m_fWorkPoints[1][2] = 4.5f;
  view.m_aWorkBytes = {9, 8};
  view.DoWork(&second);
  EXPECT_EQ(first.runs, 1);
  EXPECT_EQ(second.runs, 1);
  EXPECT_EQ(view.m_pCurWork, &second);
  ASSERT_EQ(view.m_lstViewStack.size(), 2u);
  COperStackItem_3D item;
  ASSERT_EQ(view.PopViewStack(item), 1);
  EXPECT_EQ(item.m_pWork, &first);
  EXPECT_EQ(item.m_nState, 1);
  EXPECT_EQ(item.m_nPointCount, 2);
  EXPECT_EQ(item.m_fPoints[1][2], 4.5f);
  EXPECT_EQ(item.m_aBytes, (std::vector<BYTE>{9, 8}));
  EXPECT_EQ(item.m_nMessage, view.m_nWorkMessage);
  ASSERT_EQ(view.PopViewStack(item), 1);
  EXPECT_EQ(item.m_pWork, nullptr);
  EXPECT_EQ(item.m_nState, 7);
  // An empty stack leaves the item as it was.
  item.m_nState = 42;
  EXPECT_EQ(view.PopViewStack(item), 0);
  EXPECT_EQ(item.m_nState, 42);
  EXPECT_EQ(view.IsStockObject(&first), 0);
}

TEST(ViewStack, RevokeAndReset) {
  WorkView view;
  CountingWork work;
  // An empty stack: a reset with the same code.
  view.m_pCurWork = &work;
  view.m_nWorkState = 1;
  view.m_byTypeFilter = 3;
  view.m_aWorkBytes = {1};
  view.m_nWorkPointCount = 3;
  view.RevokeCurCmd(11);
  EXPECT_EQ(view.cleared, std::vector<int>{11});
  EXPECT_EQ(view.m_pCurWork, nullptr);
  EXPECT_EQ(view.IsBusy(), 0);
  EXPECT_EQ(view.m_byTypeFilter, 255);
  EXPECT_TRUE(view.m_aWorkBytes.empty());
  EXPECT_EQ(view.m_nWorkPointCount, 3);  // the reset keeps the recorded points
  view.PushViewStack();
  EXPECT_EQ(view.m_lstViewStack.back().m_nPointCount, 3);
  view.m_lstViewStack.clear();

  // A popped item naming a work: only ClearWork, the popped state is not made current.
  view.cleared.clear();
  view.DoWork(&work);  // pushes "no work"
  view.DoWork(&work);  // pushes "work"
  view.m_nWorkState = 1;
  view.RevokeCurCmd(5);
  EXPECT_EQ(view.cleared, std::vector<int>{5});
  EXPECT_EQ(view.m_pCurWork, &work);
  EXPECT_EQ(view.m_nWorkState, 1);
  // The next item names no work: a reset.
  view.RevokeCurCmd(6);
  EXPECT_EQ(view.cleared, (std::vector<int>{5, 6}));
  EXPECT_EQ(view.m_pCurWork, nullptr);
  EXPECT_EQ(view.m_nWorkState, 0);
}

TEST(ViewStack, SwitchStateCopiesOnlyTheItemsPoints) {
  WorkView view;
  CountingWork work;
  for (int i = 0; i < 3; ++i) view.m_fWorkPoints[i][0] = 10.0f + i;
  view.m_nWorkPointCount = 3;
  view.m_fPointOffset[1] = 2.0f;
  COperStackItem_3D item;
  item.m_pWork = &work;
  item.m_nState = 1;
  item.m_nFlags = 4;
  item.m_nData = 6;
  item.m_byTypeFilter = 16;
  item.m_aBytes = {1, 2, 3};
  view.SwitchState(item, 0);
  EXPECT_EQ(view.m_nWorkPointCount, 0);
  EXPECT_EQ(view.m_fWorkPoints[2][0], 12.0f);  // the earlier points stay beyond the count
  EXPECT_EQ(view.m_fPointOffset[1], 0.0f);
  EXPECT_EQ(view.m_pCurWork, &work);
  EXPECT_EQ(view.m_nWorkFlags, 4);
  EXPECT_EQ(view.m_nWorkData, 6);
  EXPECT_EQ(view.m_byTypeFilter, 16);
  EXPECT_EQ(view.m_aWorkBytes, (std::vector<BYTE>{1, 2, 3}));

  item.m_nPointCount = 2;
  item.m_fPoints[0][0] = -1.0f;
  item.m_fPoints[1][0] = -2.0f;
  view.SwitchState(item, 0);
  EXPECT_EQ(view.m_nWorkPointCount, 2);
  EXPECT_EQ(view.m_fWorkPoints[1][0], -2.0f);
  EXPECT_EQ(view.m_fWorkPoints[2][0], 12.0f);
}

TEST(ViewStack, ItemCopiesItsCountOfPointsAndBytes) {
  COperStackItem_3D a;
  EXPECT_EQ(a.m_nPointCount, 0);
  EXPECT_TRUE(a.m_aBytes.empty());
  a.m_nPointCount = 1;
  a.m_fPoints[0][1] = 3.0f;
  a.m_fPoints[1][1] = 9.0f;  // beyond the count: not copied
  a.m_aBytes = {5};
  a.m_nMessage = 77;
  COperStackItem_3D b(a);
  EXPECT_EQ(b.m_fPoints[0][1], 3.0f);
  EXPECT_EQ(b.m_fPoints[1][1], 0.0f);
  EXPECT_EQ(b.m_aBytes, std::vector<BYTE>{5});
  EXPECT_EQ(b.m_nMessage, 77u);
  b.m_aBytes = {1, 2};
  b = a;
  EXPECT_EQ(b.m_aBytes, std::vector<BYTE>{5});
}

TEST(ViewSelection, ClearSelectedListResetsStatusAndEmptiesTheList) {
  WorkView view;
  view.ClearSelectedList();  // no list: nothing happens
  CGouJian3D a, b;
  a.m_byteStatus = kStatusSelected;
  b.m_byteStatus = kStatusHighlighted;
  view.m_pSelectedList = new CGouJian3DList;
  view.m_pSelectedList->AddTail(&a);
  view.m_pSelectedList->AddTail(&b);
  CountingWork work;
  view.DoWork(&work);  // not a stock object: the selection is cleared
  EXPECT_EQ(a.m_byteStatus, kStatusNormal);
  EXPECT_EQ(b.m_byteStatus, kStatusNormal);
  EXPECT_TRUE(view.m_pSelectedList->IsEmpty());
}

TEST(GridSnap, QuotientTableNearAndFarFromTheOrigin) {
  const float s = 0.001f;
  const struct {
    double in, out;
  } cases[] = {
      {1.23456, 1235 * static_cast<double>(s)},
      {-1.23456, -1235 * static_cast<double>(s)},
      {0.0, 0.0},
      {0.0004, 0.0},
      {-0.0006, -1 * static_cast<double>(s)},
  };
  for (const auto& c : cases) {
    CGeoVertex p(c.in, c.in, c.in);
    WorkView::SnapToGrid(p, s);
    EXPECT_DOUBLE_EQ(p.x, c.out) << c.in;
    EXPECT_DOUBLE_EQ(p.z, c.out) << c.in;
  }
  // Survey coordinates are billions of steps from the origin, beyond a 32-bit quotient: they snap to the
  // nearest multiple of the (single-precision) step.
  for (double v : {3512345.6789, -4.0e9, 2147483.6485, 9.9e12}) {
    CGeoVertex p(v, 0.0, 0.0);
    WorkView::SnapToGrid(p, s);
    const double steps = p.x / static_cast<double>(s);
    EXPECT_NEAR(steps, std::nearbyint(steps), 1e-3 * std::fabs(steps) * 1e-9 + 1e-6) << v;
    EXPECT_LE(std::fabs(p.x - v), 0.5 * static_cast<double>(s) * (1.0 + 1e-6)) << v;
  }
  CGeoVertex p(25.0, -14.9, 1e30);
  WorkView::SnapToGrid(p, 10.0f);
  EXPECT_DOUBLE_EQ(p.x, 30.0);  // 2.5 + 0.5 truncates to 3
  EXPECT_DOUBLE_EQ(p.y, -10.0);
  EXPECT_DOUBLE_EQ(p.z, 1e30);  // beyond even a 64-bit quotient: kept
}

}  // namespace
