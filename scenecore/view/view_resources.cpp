// The library's resources: the two view toolbars with their 18 x 18 button pictures (drawn here at start-up
// into XPM pictures), the view menu and the prompt and tooltip strings of the view commands.

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/pixel_picture.h"
#include "platform/ui/resources.h"
#include "scenecore/view/cad_frame_base.h"
#include "scenecore/view/opengl_view.h"

namespace {

// Draws the toolbar pictures in code and registers the toolbars, the menu and the command strings
// with the platform while static objects are being initialised. Each toolbar is described by one
// list of command ids, which gives both the button order and, through ButtonGlyph and
// ToolBarPicture, the order of the pictures in its strip. The strings come from a single table
// that serves registration and the later lookup by KvViewCommandString. A new command therefore
// needs an entry in a button list, a glyph and a string.
constexpr int kButton = 18;

using platform::ui::PixelPicture;

/// The toolbars' palette: ' ' transparent, black, blue, red, green and grey.
const std::vector<std::string> kPalette = {"  c None",    "k c #202020", "b c #1E5AC8",
                                           "r c #C82828", "g c #28A03C", "y c #808080"};

/// A cube seen from the front with one face marked, for the standard views.
PixelPicture CubeView(int face) {
  // The colour letters used by the drawing calls have to be keys of kPalette, since the strip is
  // built with that palette.
  PixelPicture g(kButton, kButton);
  g.Box(3, 5, 12, 14, 'k');
  // The rear face is the front one moved by (3, -3): corner (12, 5) goes to (15, 2) and (12, 14)
  // to (15, 11). Its hidden corner at (6, 11) is left out, so the cube shows its front, top and
  // right faces.
  g.Line(3, 5, 6, 2, 'k');
  g.Line(12, 5, 15, 2, 'k');
  g.Line(12, 14, 15, 11, 'k');
  g.Line(6, 2, 15, 2, 'k');
  g.Line(15, 2, 15, 11, 'k');
  // Blue marks the faces visible in this drawing, front, top and right; red marks the hidden ones,
  // back, bottom and left, by strokes along the nearest visible edges. The isometric views get a
  // green sight line ending in a red dot, and any other value leaves the plain cube.
  switch (face) {
    case CAMERA_FRONT: g.Fill(4, 6, 11, 13, 'b'); break;
    case CAMERA_BACK: g.Fill(7, 3, 14, 4, 'r'), g.Line(13, 5, 14, 10, 'r'); break;
    case CAMERA_TOP: g.Fill(6, 3, 14, 4, 'b'), g.Line(4, 4, 5, 3, 'b'); break;
    case CAMERA_BOTTOM: g.Line(4, 14, 11, 14, 'r'), g.Line(4, 15, 12, 15, 'r'); break;
    case CAMERA_LEFT: g.Line(3, 6, 3, 13, 'r'), g.Line(2, 6, 2, 13, 'r'); break;
    case CAMERA_RIGHT: g.Line(13, 5, 13, 12, 'b'), g.Line(14, 4, 14, 11, 'b'); break;
    case CAMERA_ISO_FRONT: g.Line(1, 16, 9, 9, 'g'), g.Dot(9, 9, 'r'); break;
    case CAMERA_ISO_BACK: g.Line(17, 1, 10, 8, 'g'), g.Dot(10, 8, 'r'); break;
    default: break;
  }
  return g;
}

// Maps a command id to its picture. The standard views share CubeView, the remaining commands are
// drawn here on an empty 18 x 18 grid with coordinates from 0 to 17.
PixelPicture ButtonGlyph(UINT id) {
  PixelPicture g(kButton, kButton);
  switch (id) {
    case ID_KVVIEW_PERSPECTPROJ:
      g.Line(2, 3, 15, 6, 'k'), g.Line(2, 14, 15, 11, 'k'), g.Line(2, 3, 2, 14, 'k'), g.Line(15, 6, 15, 11, 'k');
      break;
    case ID_KVVIEW_PARALLPROJ:
      g.Box(2, 5, 10, 13, 'k'), g.Box(7, 2, 15, 10, 'b');
      break;
    case ID_KVVIEW_TOPVIEW: return CubeView(CAMERA_TOP);
    case ID_KVVIEW_BOTTOMVIEW: return CubeView(CAMERA_BOTTOM);
    case ID_KVVIEW_LEFTVIEW: return CubeView(CAMERA_LEFT);
    case ID_KVVIEW_RIGHTVIEW: return CubeView(CAMERA_RIGHT);
    case ID_KVVIEW_FRONTVIEW: return CubeView(CAMERA_FRONT);
    case ID_KVVIEW_BACKVIEW: return CubeView(CAMERA_BACK);
    case ID_KVVIEW_ISOFRONTVIEW: return CubeView(CAMERA_ISO_FRONT);
    case ID_KVVIEW_ISOBACKVIEW: return CubeView(CAMERA_ISO_BACK);
    case ID_KVVIEW_ZOOMALL:
      g.Fill(6, 6, 11, 11, 'b');
      // The two loops visit the four corners and draw a bracket pointing inwards at each. For sx =
      // 1 and sy = 0 the corner is (16, 1), with strokes to (12, 1) and (16, 5).
      for (int sx : {0, 1})
        for (int sy : {0, 1}) {
          const int x = sx ? 16 : 1, y = sy ? 16 : 1, dx = sx ? -4 : 4, dy = sy ? -4 : 4;
          g.Line(x, y, x + dx, y, 'k'), g.Line(x, y, x, y + dy, 'k');
        }
      break;
    case ID_KVVIEW_ZOOMRECT:
      // Steps of two make the frame dotted: i runs over 2, 4 and so on to 14, and each pass places
      // one dot on each of the four sides.
      for (int i = 2; i <= 15; i += 2) g.Dot(i, 3, 'k'), g.Dot(i, 14, 'k'), g.Dot(2, i, 'k'), g.Dot(15, i, 'k');
      g.Fill(6, 7, 11, 10, 'b');
      break;
    case ID_KVVIEW_ZOOMPLUSAUTO:
      // The magnifier is the same as for zooming out; the extra vertical stroke turns the minus
      // into a plus.
      g.Ellipse(7, 7, 5, 5, 'k'), g.Line(11, 11, 16, 16, 'k'), g.Line(5, 7, 9, 7, 'r'), g.Line(7, 5, 7, 9, 'r');
      break;
    case ID_KVVIEW_ZOOMMINUSAUTO:
      g.Ellipse(7, 7, 5, 5, 'k'), g.Line(11, 11, 16, 16, 'k'), g.Line(5, 7, 9, 7, 'r');
      break;
    case ID_KVVIEW_NONEHAND:
      g.Line(4, 2, 4, 14, 'k'), g.Line(4, 2, 13, 11, 'k'), g.Line(13, 11, 8, 11, 'k'), g.Line(8, 11, 11, 16, 'k');
      g.Line(4, 14, 7, 12, 'k');
      break;
    case ID_KVVIEW_MOVEEYEHAND:
      g.Arrow(8, 8, 8, 1, 'k'), g.Arrow(8, 8, 8, 16, 'k'), g.Arrow(8, 8, 1, 8, 'k'), g.Arrow(8, 8, 16, 8, 'k');
      break;
    case ID_KVVIEW_ROTATEEYEHAND:
      g.Ellipse(8.5, 8.5, 6, 6, 'k', 30, 330), g.Arrow(13, 12, 14, 6, 'r');
      break;
    // The three axis glyphs show a ring around its axis: the ring is narrow along the X line, flat
    // along the Y line, and a full circle for Z, whose axis points at the viewer and appears as a
    // square.
    case ID_KVVIEW_ROTATEXAUTO: g.Ellipse(8.5, 8.5, 3, 7, 'k'), g.Line(1, 8, 16, 8, 'r'); break;
    case ID_KVVIEW_ROTATEYAUTO: g.Ellipse(8.5, 8.5, 7, 3, 'k'), g.Line(8, 1, 8, 16, 'g'); break;
    case ID_KVVIEW_ROTATEZAUTO: g.Ellipse(8.5, 8.5, 7, 7, 'k'), g.Fill(7, 7, 10, 10, 'b'); break;
    case ID_KVVIEW_MOVELEFTAUTO: g.Arrow(15, 8, 2, 8, 'k'); break;
    case ID_KVVIEW_MOVERIGHTAUTO: g.Arrow(2, 8, 15, 8, 'k'); break;
    case ID_KVVIEW_MOVEUPAUTO: g.Arrow(8, 15, 8, 2, 'k'); break;
    case ID_KVVIEW_MOVEDOWNAUTO: g.Arrow(8, 2, 8, 15, 'k'); break;
    // An id without a case still yields a picture, a grey box, so the strip keeps one glyph per
    // button and the later pictures do not shift.
    default: g.Box(2, 2, 15, 15, 'y'); break;
  }
  return g;
}

/// A toolbar picture: the buttons' glyphs side by side as one XPM (separators take no picture). The
/// toolbar resource keeps pointing at the texts, so the strip lives as long as the process.
platform::ui::XpmStrip ToolBarPicture(const std::vector<UINT>& ids) {
  std::vector<PixelPicture> glyphs;
  // Skipping separators keeps picture n in step with the nth real button. The view bar has 11
  // entries and one separator, so its strip holds 10 glyphs, 10 * 18 = 180 pixels wide.
  for (UINT id : ids)
    if (id != ID_SEPARATOR) glyphs.push_back(ButtonGlyph(id));
  return platform::ui::XpmStrip(kPalette, glyphs);
}

// The list is a function-local static, built on first use, so it is ready whenever registration
// asks for it. The same list feeds the picture and the template, which keeps buttons and glyphs in
// the same order.
const std::vector<UINT>& ViewBarButtons() {
  static const std::vector<UINT> ids = {ID_KVVIEW_PERSPECTPROJ, ID_KVVIEW_PARALLPROJ, ID_SEPARATOR,
                                        ID_KVVIEW_TOPVIEW,      ID_KVVIEW_BOTTOMVIEW, ID_KVVIEW_LEFTVIEW,
                                        ID_KVVIEW_RIGHTVIEW,    ID_KVVIEW_FRONTVIEW,  ID_KVVIEW_BACKVIEW,
                                        ID_KVVIEW_ISOFRONTVIEW, ID_KVVIEW_ISOBACKVIEW};
  return ids;
}

// Holds 15 entries with one separator, so 14 glyphs; reordering the ids moves button and picture
// together.
const std::vector<UINT>& NavBarButtons() {
  static const std::vector<UINT> ids = {
      ID_KVVIEW_ZOOMALL,       ID_KVVIEW_ZOOMRECT,     ID_KVVIEW_ZOOMPLUSAUTO,  ID_KVVIEW_ZOOMMINUSAUTO, ID_SEPARATOR,
      ID_KVVIEW_NONEHAND,      ID_KVVIEW_MOVEEYEHAND,  ID_KVVIEW_ROTATEEYEHAND, ID_KVVIEW_ROTATEZAUTO,  ID_KVVIEW_ROTATEXAUTO,
      ID_KVVIEW_ROTATEYAUTO,   ID_KVVIEW_MOVELEFTAUTO, ID_KVVIEW_MOVERIGHTAUTO, ID_KVVIEW_MOVEUPAUTO,   ID_KVVIEW_MOVEDOWNAUTO};
  return ids;
}

/// Registers toolbars 1003 and 1005, menu 1007 and the view commands' strings.
/// The prompt and tooltip of every view command: the library's string table and the view's own tips.
const std::pair<UINT, const char*> kViewCommandStrings[] = {
    {ID_KVVIEW_ZOOMALL, "满屏显示\n满屏显示"},
    {ID_KVVIEW_PARALLPROJ, "正交投影\n正交投影"},
    {ID_KVVIEW_PERSPECTPROJ, "透视投影\n透视投影"},
    {ID_KVVIEW_TOPVIEW, "顶视\n顶视"},
    {ID_KVVIEW_BOTTOMVIEW, "底视\n底视"},
    {ID_KVVIEW_LEFTVIEW, "左视\n左视"},
    {ID_KVVIEW_RIGHTVIEW, "右视\n右视"},
    {ID_KVVIEW_FRONTVIEW, "前视\n前视"},
    {ID_KVVIEW_BACKVIEW, "后视\n后视"},
    {ID_KVVIEW_ISOFRONTVIEW, "前等轴测\n前等轴测"},
    {ID_KVVIEW_ISOBACKVIEW, "后等轴测\n后等轴测"},
    {ID_KVVIEW_ZOOMRECT, "开窗放大\n开窗放大"},
    {ID_KVVIEW_NONEHAND, "取消\n取消"},
    {ID_KVVIEW_MOVEEYEHAND, "移动\n移动"},
    {ID_KVVIEW_ROTATEEYEHAND, "旋转\n旋转"},
    {ID_KVVIEW_MOVELEFTAUTO, "左移\n左移"},
    {ID_KVVIEW_MOVERIGHTAUTO, "右移\n右移"},
    {ID_KVVIEW_MOVEUPAUTO, "上移\n上移"},
    {ID_KVVIEW_MOVEDOWNAUTO, "下移\n下移"},
    {ID_KVVIEW_ROTATEXAUTO, "绕X轴转动\n绕X轴转动"},
    {ID_KVVIEW_ROTATEYAUTO, "绕Y轴转动\n绕Y轴转动"},
    {ID_KVVIEW_ROTATEZAUTO, "绕Z轴转动\n绕Z轴转动"},
    {ID_KVVIEW_ZOOMPLUSAUTO, "放大\n放大"},
    {ID_KVVIEW_ZOOMMINUSAUTO, "缩小\n缩小"},
};

void RegisterScenecoreResources() {
  using namespace platform::ui;
  static const XpmStrip viewBar = ToolBarPicture(ViewBarButtons());
  static const XpmStrip navBar = ToolBarPicture(NavBarButtons());
  RegisterToolBar(IDR_KV_VIEWBAR, ToolBarTemplate{kButton, kButton, ViewBarButtons(), viewBar.Xpm()});
  RegisterToolBar(IDR_KV_NAVBAR, ToolBarTemplate{kButton, kButton, NavBarButtons(), navBar.Xpm()});
  // The menu is a flat list in which each MenuPopup opens a level and a MenuEnd closes it, so the
  // two must balance: three of each here. Captions are written out again rather than read from
  // kViewCommandStrings, so a renamed command has to be changed in both. The stepwise move, rotate
  // and zoom commands are on the toolbar only.
  RegisterMenu(IDR_KV_VIEWMENU, {MenuPopup("视图(&V)"),
                                 MenuItem(ID_KVVIEW_NONEHAND, "取消"),
                                 MenuItem(ID_KVVIEW_MOVEEYEHAND, "移动"),
                                 MenuItem(ID_KVVIEW_ROTATEEYEHAND, "旋转"),
                                 MenuSeparator(),
                                 MenuItem(ID_KVVIEW_ZOOMALL, "满屏显示"),
                                 MenuItem(ID_KVVIEW_ZOOMRECT, "开窗放大"),
                                 MenuSeparator(),
                                 MenuPopup("投影方式"),
                                 MenuItem(ID_KVVIEW_PERSPECTPROJ, "透视投影"),
                                 MenuItem(ID_KVVIEW_PARALLPROJ, "正交投影"),
                                 MenuEnd(),
                                 MenuPopup("三维视图"),
                                 MenuItem(ID_KVVIEW_FRONTVIEW, "前视"),
                                 MenuItem(ID_KVVIEW_BACKVIEW, "后视"),
                                 MenuItem(ID_KVVIEW_TOPVIEW, "顶视"),
                                 MenuItem(ID_KVVIEW_BOTTOMVIEW, "底视"),
                                 MenuItem(ID_KVVIEW_LEFTVIEW, "左视"),
                                 MenuItem(ID_KVVIEW_RIGHTVIEW, "右视"),
                                 MenuItem(ID_KVVIEW_ISOFRONTVIEW, "前等轴测"),
                                 MenuItem(ID_KVVIEW_ISOBACKVIEW, "后等轴测"),
                                 MenuEnd(),
                                 MenuEnd()});
  for (const auto& [id, text] : kViewCommandStrings) platform::ui::RegisterString(id, text);
}

/// The library registers its resources when it is loaded.
struct Registration {
  Registration() { RegisterScenecoreResources(); }
};
// Has to stay below kPalette: objects in one source file are initialised in the order of their
// definition, and the constructor draws with that palette. It runs during static initialisation,
// so the registration functions must be usable that early.
const Registration g_registration;

}  // namespace

// Searches the table linearly and returns the prompt and the tooltip in one text, separated by a
// newline, or null for an unknown id. The pointer refers to a string literal, so the caller must
// not free it.
const char* KvViewCommandString(UINT id) {
  for (const auto& [command, text] : kViewCommandStrings)
    if (command == id) return text;
  return nullptr;
}
