// The main view's hand-mode cursors: after the program's resource registration each of the 3D view's
// cursor numbers loads a cursor of its own (not the arrow the view falls back to), and the view's pan,
// orbit, zoom and zoom-window modes show them as the mouse moves.

#include <gtest/gtest.h>

#include <set>

#include "platform/ui/cursor.h"
#include "scenecore/view/opengl_view.h"
#include "stratomill/resources.h"
#include "stratomill/view_cursors.h"

namespace {

/// Opens the mouse handling and hand mode of the 3D view to the test.
class CHandView : public CKvOpenGLView {
 public:
  using CKvOpenGLView::m_hCursor;
  using CKvOpenGLView::m_nHandAction;
  using CKvOpenGLView::OnMouseMove;
};

struct Mode {
  HAND_ACTION action;
  UINT cursor;
};
constexpr Mode kModes[] = {{HAND_PAN, IDC_KVVIEW_PAN},
                           {HAND_ORBIT, IDC_KVVIEW_ORBIT},
                           {HAND_ZOOM, IDC_KVVIEW_ZOOM},
                           {HAND_ZOOM_WINDOW_ARMED, IDC_KVVIEW_ZOOMWINDOW}};

TEST(ViewCursors, EachNumberLoadsItsOwnCursor) {
  RegisterStratomillResources();
  const HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
  std::set<HCURSOR> seen;
  for (const Mode& mode : kModes) {
    const HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(mode.cursor));
    ASSERT_NE(cursor, nullptr) << mode.cursor;
    EXPECT_NE(cursor, arrow) << mode.cursor;
    EXPECT_TRUE(seen.insert(cursor).second) << mode.cursor;
  }
}

TEST(ViewCursors, HandModesShowThem) {
  RegisterStratomillResources();
  CHandView view;
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.cursor);
    const HCURSOR want = ::LoadCursor(nullptr, MAKEINTRESOURCE(mode.cursor));
    view.m_nHandAction = mode.action;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    view.OnMouseMove(0, CPoint(10, 10));
    if (mode.action == HAND_ZOOM_WINDOW_ARMED) {
      EXPECT_EQ(::GetCursor(), want);  // the zoom window sets its cursor at once
    } else {
      EXPECT_EQ(view.m_hCursor, want);
    }
  }
}

}  // namespace
