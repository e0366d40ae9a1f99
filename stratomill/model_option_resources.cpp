// Resources of the model options and linking rule dialogs: the two templates and the pictures of the
// pinch-out rules and the sub-layer handlings, drawn here.

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/gdi.h"
#include "platform/ui/pixel_picture.h"
#include "stratomill/model_option_dialogs.h"

namespace {

namespace ui = platform::ui;
using platform::ui::PixelPicture;
using platform::ui::XpmStrip;

const std::vector<std::string> kPalette = {"  c None", "k c #202020", "w c #FFFFFF", "r c #D23C3C",
                                           "g c #2EA043", "b c #1E5AC8", "s c #909090"};

// The pinch-out pictures: two boreholes 130 pixels apart, a main layer (red) whose top rises to the right
// and whose bottom falls, a sub-layer wedge (green) pinching out half way, and the continuation (dotted blue)
// of the pinch-out line past the pinch point in the direction the rule gives.
constexpr int kPinchW = 150, kPinchH = 120;
constexpr double kLeft = 10.0, kRight = 140.0, kPinchX = 75.0;
double Top(double x) { return 15.0 + (x - kLeft) * 40.0 / (kRight - kLeft); }
double Bottom(double x) { return 105.0 - (x - kLeft) * 20.0 / (kRight - kLeft); }
double Middle(double x) { return (Top(x) + Bottom(x)) / 2.0; }
int Round(double v) { return static_cast<int>(std::lround(v)); }

PixelPicture PinchPicture(int rule) {
  PixelPicture p(kPinchW, kPinchH);
  p.Fill(0, 0, kPinchW - 1, kPinchH - 1, 'w');
  for (int x = Round(kLeft); x <= Round(kRight); ++x) p.Line(x, Round(Top(x)), x, Round(Bottom(x)), 'r');
  const double tipY = Middle(kPinchX);
  for (int x = Round(kLeft); x <= Round(kPinchX); ++x) {
    const double t = (x - kLeft) / (kPinchX - kLeft);
    const double centre = Middle(kLeft) + (tipY - Middle(kLeft)) * t;
    const double half = 14.0 * (1.0 - t);
    p.Line(x, Round(centre - half), x, Round(centre + half), 'g');
  }
  p.Line(Round(kLeft), Round(Top(kLeft)), Round(kRight), Round(Top(kRight)), 'k');
  p.Line(Round(kLeft), Round(Bottom(kLeft)), Round(kRight), Round(Bottom(kRight)), 'k');
  p.Line(Round(kLeft), 5, Round(kLeft), kPinchH - 6, 's');
  p.Line(Round(kRight), 5, Round(kRight), kPinchH - 6, 's');
  double slope = 0.0;  // rule 3: horizontal
  if (rule == 0) slope = (Top(kRight) - Top(kLeft)) / (kRight - kLeft);
  if (rule == 1) slope = (Bottom(kRight) - Bottom(kLeft)) / (kRight - kLeft);
  if (rule == 2) slope = (Middle(kRight) - Middle(kLeft)) / (kRight - kLeft);
  for (int x = Round(kPinchX); x < Round(kRight); ++x) {
    if ((x - Round(kPinchX)) % 6 >= 3) continue;  // dots of 3 pixels, gaps of 3
    const int y = Round(tipY + slope * (x - kPinchX));
    p.Dot(x, y, 'b');
    p.Dot(x, y + 1, 'b');
  }
  return p;
}

// The sub-layer handling pictures, 73 by 18: a main layer band (red) with a sub-layer wedge (green) thinning
// out to the right, either along the band's top or bottom edge or inside the band.
constexpr int kRowW = 73, kRowH = 18;
enum class Wedge { kAlongTop, kInsideHigh, kAlongBottom, kInsideLow };

PixelPicture HandlingPicture(Wedge wedge) {
  PixelPicture p(kRowW, kRowH);
  p.Fill(0, 0, kRowW - 1, kRowH - 1, 'r');
  const int tipX = 52;
  for (int x = 1; x <= tipX; ++x) {
    const double t = static_cast<double>(x - 1) / (tipX - 1);
    const double thick = 7.0 * (1.0 - t);
    double y0 = 0.0, y1 = 0.0;
    switch (wedge) {
      case Wedge::kAlongTop: y0 = 1.0, y1 = 1.0 + thick; break;
      case Wedge::kAlongBottom: y0 = kRowH - 2.0 - thick, y1 = kRowH - 2.0; break;
      case Wedge::kInsideHigh: y0 = 6.0 - thick / 2.0, y1 = 6.0 + thick / 2.0; break;
      case Wedge::kInsideLow: y0 = 11.0 - thick / 2.0, y1 = 11.0 + thick / 2.0; break;
    }
    p.Line(x, Round(y0), x, Round(y1), 'g');
  }
  p.Box(0, 0, kRowW - 1, kRowH - 1, 'k');
  return p;
}

void RegisterPictures() {
  static std::vector<XpmStrip> strips;  // the registered line arrays live as long as the program
  if (!strips.empty()) return;
  strips.reserve(8);
  const UINT pinch[4] = {IDB_PINCH_TOP, IDB_PINCH_BOTTOM, IDB_PINCH_MIDDLE, IDB_PINCH_LEVEL};
  for (int rule = 0; rule < 4; ++rule) {
    strips.emplace_back(kPalette, std::vector<PixelPicture>{PinchPicture(rule)});
    ui::RegisterBitmap(pinch[rule], strips.back().Xpm());
  }
  const std::pair<UINT, Wedge> rows[4] = {{IDB_TOP_THINNING, Wedge::kAlongTop},
                                          {IDB_TOP_WEDGE, Wedge::kInsideHigh},
                                          {IDB_BOTTOM_THINNING, Wedge::kAlongBottom},
                                          {IDB_BOTTOM_WEDGE, Wedge::kInsideLow}};
  for (const auto& row : rows) {
    strips.emplace_back(kPalette, std::vector<PixelPicture>{HandlingPicture(row.second)});
    ui::RegisterBitmap(row.first, strips.back().Xpm());
  }
}

void RegisterTemplates() {
  ui::DialogTemplate option;
  option.caption = "模型生成选项";
  option.cx = 200, option.cy = 118;
  option.style |= DS_CENTER;
  option.items = {
      ui::AutoCheckBox("是否进行曲面插值处理", IDC_MO_CHAZHI, 12, 10, 120, 10, WS_TABSTOP),
      ui::LText("曲面插值方法：", IDC_STATIC, 24, 28, 60, 8),
      ui::ComboBox(IDC_MO_METHOD, 86, 26, 102, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
      ui::LText("曲面插值密度：", IDC_STATIC, 24, 46, 60, 8),
      ui::EditText(IDC_MO_DENSITY, 86, 44, 60, 12, ES_AUTOHSCROLL | WS_TABSTOP),
      ui::AutoCheckBox("叠加地形", IDC_MO_TERRAIN, 12, 64, 80, 10, WS_TABSTOP),
      ui::AutoCheckBox("生成水位面", IDC_MO_SHUIWEI, 12, 80, 80, 10, WS_TABSTOP),
      ui::DefPushButton("确定", IDOK, 40, 98, 50, 14),
      ui::PushButton("取消", IDCANCEL, 110, 98, 50, 14),
  };
  ui::RegisterDialog(IDD_MODEL_OPTION, option);

  // The pictures need 2 x 2 cells of about 160 by 128 pixels; the table five lines with two pictures of
  // 73 pixels side by side in its value column.
  ui::DialogTemplate rule;
  rule.caption = "自动连层规则";
  rule.cx = 477, rule.cy = 204;
  rule.style |= DS_CENTER;
  rule.items = {
      ui::NotVisible(ui::PushButton("", IDC_LR_PICTURES, 7, 7, 216, 172)),
      ui::NotVisible(ui::PushButton("", IDC_LR_TABLE, 230, 7, 240, 100)),
      ui::DefPushButton("确定", IDOK, 356, 184, 50, 14),
      ui::PushButton("取消", IDCANCEL, 420, 184, 50, 14),
  };
  ui::RegisterDialog(IDD_LIANCENG_RULE, rule);
}

}  // namespace

void RegisterModelOptionResources() {
  RegisterPictures();
  RegisterTemplates();
}
