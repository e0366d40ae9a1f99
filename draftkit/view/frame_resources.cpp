// The library's resources of the 2D frame: the view toolbar (its 16 x 16 button images), the open and closed
// menu icons of the screen menu, and the names of the toolbar's commands.
#include "draftkit/view/scr_menu.h"
#include "draftkit/view/tq_frame_base.h"
#include "platform/ui/resources.h"

namespace {

// clang-format off
const char* const kViewBarXpm[] = {
    "224 16 5 1",
    ". c None",
    "b c #0000C0",
    "g c #008000",
    "k c #000000",
    "r c #C00000",
    "................................................................................................................................................................................................................................",
    ".................................kkkkkkkkkkkkkk.........k.........b.b.b.b.b.b.b...........................................................................................................kkk...................................",
    "....kkkkk...........kkkkk........k............k........kkk.......b............b....................................................................k.............kk.k.k.k.k.k.k......kkkkk..k.....kkkkkkkkkkkk....kkkkkkkkkkkk..",
    "...kk...kk.........kk...kk.......k............k.......kkkkk..........kkkk.............ggggg................bbbb....................................kk.............................kkk.......k.....k..........k....k..........k..",
    "..kk..b..kk.......kk.....kk......k..bbbbbbbb..k.........k........b..kk...kk...b......g....gg..........k....b..b....................................k.k...........k............k...k..........k....k..........k....k..........k..",
    "..k...b...k.......k.......k......k..b......b..k.........k...........k.....k.........g.......g........k.....b..b...r....kkkkk........kkkkk....r.....k..k............................k.........k....k..........k....k.....k....k..",
    "..k.bbbbb.k.......k.bbbbb.k......k..b......b..k....k....k...k....b..k.....k...b....gg......g.g.g....k......b..b....r..kkr..kk......kk..rkk..r......k...k.........k......b.....k....k.........k....k..........k....k.....k....k..",
    "..k...b...k.......k.......k......k..b......b..k...kk....k...kk......k.....k........g........ggg....k.......b..b.....rkkr....kk....kk....rkk.r......k....k...............bb.........k.........k....k..........k....k.....k....k..",
    "..kk..b..kk.......kk.....kk......k..b......b..k..kkkkkkkkkkkkkk..b..kk...kk...b....g.........g....kkkkkkkkkbkkb.....rkr......k....k......rkr.......k.....k.......k......b.b...k.....k.........k...k..kkkkkk..k....k..kkkkkk..k..",
    "...kk...kkk........kk...kkk......k..b......b..k...kk....k...kk........kkk.k........g.........g.....k.......b..b......r.......k....k.......r........k......k.............b..b........k.........k...k..........k....k.....k....k..",
    "....kkkkk.kk........kkkkk.kk.....k..b......b..k....k....k...k....bb.b.b.b.bkb.b....gg.......gg......k......b..b......k.......k....k.......k........k..kkkkkk.....k......b...b.k......k.......kk...k..........k....k.....k....k..",
    "...........kk..............kk....k..bbbbbbbb..k.........k..................k........g.......g........k.....b..b......kk.....kk....kk.....kk........k.k.k................b............k......k.....k..........k....k..........k..",
    "............kk..............kk...k............k.......kkkkk.................k........gg...gg..........k....b..b.......kk...kk......kk...kk.........kk...k........k......b.....k......k...kkk......k..........k....k..........k..",
    ".............kk..............kk..k............k........kkk...................k........ggggg................bbbb........kkkkk........kkkkk..........k....k.........k.k.k.k.k.k.k.......k.k.........kkkkkkkkkkkk....kkkkkkkkkkkk..",
    "..............k...............k..kkkkkkkkkkkkkk.........k................................................................................................k............................kk........................................",
    "................................................................................................................................................................................................................................",
};

// An XPM image: the first string gives width, height, number of colours and characters per pixel,
// followed by one string per colour and one per pixel row. Here that makes 1 + 4 + 16 = 21
// strings. A new colour needs its own line and a higher count in the first string, or the pixel
// rows would be read from the wrong place. The colour None leaves the background showing through.
const char* const kMenuOpenXpm[] = {
    "16 16 4 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "y c #E0C040",
    "................",
    "................",
    "................",
    ".kkkkkk.........",
    ".kkkkkk.........",
    ".kkkkkkkkkkkkkk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kykkkkkkkkkkkkk",
    ".kywwwwwwwwwwwkw",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwkw.",
    ".wwwwwwwwwwwwkk.",
    ".wwwwwwwwwwwkwk.",
    "................",
    "................",
};

// Three colours instead of four, as no white is used, so the array has 1 + 3 + 16 = 20 strings.
// Its first eight pixel rows match those of the open icon, so the upper part stays still when one
// icon replaces the other; keep them the same when editing either.
const char* const kMenuClosedXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #000000",
    "y c #E0C040",
    "................",
    "................",
    "................",
    ".kkkkkk.........",
    ".kkkkkk.........",
    ".kkkkkkkkkkkkkk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
};
// clang-format on

}  // namespace

// Fills the platform's resource tables with the images and texts above, under the IDs that other
// code uses to ask for them. It has to run before anything looks up one of these IDs.
void RegisterDraftFrameResources() {
  // Repeated calls are harmless: the flag lives as long as the process, so only the first call
  // registers anything. It is a plain bool without a lock, which assumes calls from a single
  // thread.
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a call made during registration returns at once. It also means
  // that a registration ended by an exception is not tried again.
  done = true;
  // Buttons and images are paired by order. The strip is 224 pixels wide, which is 14 images of
  // 16, and the list holds 14 commands besides its five separators, which take no image.
  // ID_TQ_UNDO, the eighth command, therefore belongs to pixel columns 112 to 127. Adding,
  // removing or moving a command means changing the same 16 columns in every pixel row, and the
  // width in the first string when the number of images changes.
  platform::ui::RegisterToolBar(
      IDR_TQ_VIEWBAR,
      {16, 16,
       {ID_TQ_ZOOMIN, ID_TQ_ZOOMOUT, ID_SEPARATOR, ID_TQ_SHOWALL, ID_TQ_SHOWMOVE, ID_TQ_SHOWRECT, ID_SEPARATOR,
        ID_TQ_SHOWAGAIN, ID_TQ_SHOWPRE, ID_SEPARATOR, ID_TQ_UNDO, ID_TQ_REDO, ID_SEPARATOR, ID_TQ_SSELECT,
        ID_TQ_WSELECT, ID_TQ_MSELECT, ID_SEPARATOR, ID_TQ_TOOL1, ID_TQ_TOOL2},
       kViewBarXpm});
  // The image arrays have static storage, so the pointers handed over here and above stay valid
  // until the program ends.
  platform::ui::RegisterIcon(IDI_SCRMENU_OPEN, kMenuOpenXpm);
  platform::ui::RegisterIcon(IDI_SCRMENU_CLOSED, kMenuClosedXpm);
  // Each text has two parts split by a newline, the MFC form for command strings: the status bar
  // prompt first, the tooltip second. Both parts are the same here. In order the Chinese texts
  // mean zoom in, zoom out, full screen, move, show by window, redraw and show previous screen.
  // The select and tool commands get no text in this table.
  platform::ui::RegisterStrings({{ID_TQ_ZOOMIN, "放大\n放大"},
                                 {ID_TQ_ZOOMOUT, "缩小\n缩小"},
                                 {ID_TQ_SHOWALL, "全屏\n全屏"},
                                 {ID_TQ_SHOWMOVE, "移动\n移动"},
                                 {ID_TQ_SHOWRECT, "开窗显示\n开窗显示"},
                                 {ID_TQ_SHOWAGAIN, "重画\n重画"},
                                 {ID_TQ_SHOWPRE, "显示前屏\n显示前屏"},
                                 {ID_TQ_UNDO, "UNDO\nUNDO"},
                                 {ID_TQ_REDO, "REDO\nREDO"}});
}
