// Pictures of the drawing view's six cursors (16 x 16, our own drawings) and their registration with the
// window layer.
#include "draftkit/view/view_kernel.h"
#include "platform/ui/cursor.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"

// Keeps the six cursor pictures as text bitmaps, registers them under their resource ids and then
// loads the handles the drawing view shows. LoadDraftCursors is the entry: it waits until the
// toolkit runs, calls RegisterDraftCursors and after that asks LoadCursor for the same ids, so the
// registration has to come first. The work is done once per process, however many views are
// constructed. Until then the handles defined here stay null, and users of them must allow for
// that.
HCURSOR g_hCursorPan = nullptr;
HCURSOR g_hCursorRot = nullptr;
HCURSOR g_hCursorWin = nullptr;
HCURSOR g_hCursorZoom = nullptr;
HCURSOR g_hCursorLoc = nullptr;
HINSTANCE g_hInstance = nullptr;

namespace {

// An XPM picture: the first string gives width, height, number of colours and characters per
// pixel, then come the colour lines and 16 rows. "None" is transparent. The hole at column 7 of
// row 7 lies on the hot spot, so the pixel pointed at stays visible.
const char* const kCrossXpm[] = {
    "16 16 2 1",
    ". c None",
    "# c #000000",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    "#######.########",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
};

const char* const kPanXpm[] = {
    "16 16 2 1",
    ". c None",
    "# c #000000",
    "................",
    ".......#........",
    ".......#........",
    "...##########...",
    "...#...#....#...",
    "...#...#....#...",
    "...#...#....#...",
    ".##############.",
    "...#...#....#...",
    "...#...#....#...",
    "...#...#....#...",
    "...#...#....#...",
    "...##########...",
    ".......#........",
    ".......#........",
    "................",
};

const char* const kRotateXpm[] = {
    "16 16 2 1",
    ". c None",
    "# c #000000",
    "................",
    "......####......",
    "....######......",
    "...##...........",
    "..##............",
    "..#..........#..",
    ".##..........##.",
    ".##..........##.",
    ".##..........##.",
    ".##..........##.",
    "..#..........#..",
    "..##........##..",
    "...##......##...",
    "....########....",
    "......####......",
    "................",
};

// The hot spot (7, 0) is the top end of the stem above the box, not its centre.
const char* const kWindowXpm[] = {
    "16 16 2 1",
    ". c None",
    "# c #000000",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".##############.",
    ".#............#.",
    ".#............#.",
    ".#............#.",
    ".#............#.",
    ".#............#.",
    ".#............#.",
    ".##############.",
    "................",
    "................",
    "................",
    "................",
};

// The hot spot (6, 6) lies inside the ring; the handle at the lower right does not count.
const char* const kZoomXpm[] = {
    "16 16 2 1",
    ". c None",
    "# c #000000",
    "................",
    ".....###........",
    "...#######......",
    "..##.....##.....",
    "..#.......#.....",
    ".##.......##....",
    ".##.......##....",
    ".##.......##....",
    "..#.......#.....",
    "..##.....##.....",
    "...########.....",
    ".....###...#....",
    "............#...",
    ".............#..",
    "..............#.",
    "...............#",
};

// The arrow's tip is the pixel in the top left corner, which is why its hot spot is (0, 0).
const char* const kLocateXpm[] = {
    "16 16 2 1",
    ". c None",
    "# c #000000",
    "#...............",
    "##..............",
    "#.#.............",
    "#..#............",
    "#...#...........",
    "#....#..........",
    "#.....#.........",
    "#......#........",
    "#.....#.........",
    "#....#......#...",
    "#####.......#...",
    "............#...",
    ".........#######",
    "............#...",
    "............#...",
    "............#...",
};

}  // namespace

// The last two numbers are the hot spot as column and row of the picture; they must move with the
// drawing when a picture is edited.
void RegisterDraftCursors() {
  platform::ui::RegisterCursor(IDC_TQ_CROSS, kCrossXpm, 7, 7);
  platform::ui::RegisterCursor(IDC_TQ_PAN, kPanXpm, 7, 7);
  platform::ui::RegisterCursor(IDC_TQ_ROTATE, kRotateXpm, 7, 7);
  platform::ui::RegisterCursor(IDC_TQ_WINDOW, kWindowXpm, 7, 0);
  platform::ui::RegisterCursor(IDC_TQ_ZOOM, kZoomXpm, 6, 6);
  platform::ui::RegisterCursor(IDC_TQ_LOCATE, kLocateXpm, 0, 0);
}

void LoadDraftCursors() {
  // The handles need the window toolkit; without it (a headless program) they stay null until it runs.
  static bool loaded = false;
  if (loaded || !platform::ui::IsToolkitRunning()) return;
  // Set only after the toolkit test, so an early call without the toolkit does not use up the
  // single chance to load.
  loaded = true;
  RegisterDraftCursors();
  // The cross goes into g_hCursorNull, the handle that OnSetCursor shows while the view is not
  // busy.
  g_hCursorNull = LoadCursor(g_hInstance, MAKEINTRESOURCE(IDC_TQ_CROSS));
  g_hCursorPan = LoadCursor(g_hInstance, MAKEINTRESOURCE(IDC_TQ_PAN));
  g_hCursorRot = LoadCursor(g_hInstance, MAKEINTRESOURCE(IDC_TQ_ROTATE));
  g_hCursorWin = LoadCursor(g_hInstance, MAKEINTRESOURCE(IDC_TQ_WINDOW));
  g_hCursorZoom = LoadCursor(g_hInstance, MAKEINTRESOURCE(IDC_TQ_ZOOM));
  g_hCursorLoc = LoadCursor(g_hInstance, MAKEINTRESOURCE(IDC_TQ_LOCATE));
}
