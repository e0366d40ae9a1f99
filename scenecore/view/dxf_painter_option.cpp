/*
 * Holds the drawing options shared by the whole process and lets the user edit them in an input
 * table. The table works on a local copy, which replaces the shared fields only when the table
 * answers 1, so a cancelled edit leaves them as they were. A static object draws the picture for
 * the tips of the two segment-count rows while the library loads, so its bitmap number is
 * registered before a table asks for it.
 */
#include "scenecore/view/dxf_painter_option.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/gdi.h"
#include "widgetry/easy_input.h"
#include "widgetry/shape_font.h"

CDxfPainterGLOption G_cPainterGLOption;

namespace {

constexpr int kInputCaptionWidth = 120;
constexpr int kInputValueWidth = 100;
/// The toolkit's reaction number that the arc switch row carries.
constexpr int kArcSwitchReact = 4;
const char* const kSegmentTip = "分段数越多，越光滑，但绘图效率低。";
const char* const kNoCount = "---";

// ---- the tip picture --------------------------------------------------------------------------------
// Two half circles of the same size, the left one of 4 segments, the right one of 32, so the user sees what
// the count changes. The picture is drawn once at load into XPM rows that live as long as the library.
constexpr int kTipWidth = 96;
constexpr int kTipHeight = 40;
constexpr int kTipRadius = 20;
constexpr int kTipCoarseSegments = 4;
constexpr int kTipSmoothSegments = 32;

// rows owns the text and xpm points into it, so rows must not change once xpm is filled.
struct TipPicture {
  std::vector<std::string> rows;
  std::vector<const char*> xpm;

  TipPicture() {
    std::vector<std::string> px(kTipHeight, std::string(kTipWidth, '.'));
    auto plot = [&px](int x, int y) {
      if (x >= 0 && x < kTipWidth && y >= 0 && y < kTipHeight) px[y][x] = '#';
    };
    // dy is kept negative, so err carries both axis errors in one number. From (0,0) to (2,1): dx
    // 2, dy -1, err 1; the first pass steps both axes to (1,1), the second steps x alone to (2,1),
    // where the loop ends.
    auto line = [&plot](int x0, int y0, int x1, int y1) {  // Bresenham
      const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
      const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
      int err = dx + dy;
      for (;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
      }
    };
    // Runs from angle 0 to pi and subtracts the sine, because pixel rows count downwards. With 4
    // segments the corners lie at (20,0), (14,14), (0,20), (-14,14) and (-20,0) from the centre.
    auto halfCircle = [&line](int cx, int cy, int segments) {
      const double pi = 3.14159265358979;
      for (int k = 0; k < segments; ++k) {
        const double a0 = pi * k / segments, a1 = pi * (k + 1) / segments;
        line(cx + static_cast<int>(std::lround(kTipRadius * std::cos(a0))),
             cy - static_cast<int>(std::lround(kTipRadius * std::sin(a0))),
             cx + static_cast<int>(std::lround(kTipRadius * std::cos(a1))),
             cy - static_cast<int>(std::lround(kTipRadius * std::sin(a1))));
      }
    };
    // The base row is 32, so the arcs reach up to row 12 and span columns 4 to 44 and 52 to 92,
    // inside the 96 x 40 picture.
    const int base = kTipHeight - 8;
    halfCircle(24, base, kTipCoarseSegments);
    halfCircle(72, base, kTipSmoothSegments);
    // The XPM header reads "96 40 2 1": width, height, two colours, one character per pixel. The
    // colour rows must follow it, then the pixel rows.
    rows.push_back(std::to_string(kTipWidth) + " " + std::to_string(kTipHeight) + " 2 1");
    rows.push_back(". c #FFFFFF");
    rows.push_back("# c #000080");
    for (std::string& r : px) rows.push_back(std::move(r));
    // The pointers are taken after the last push_back, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    for (const std::string& r : rows) xpm.push_back(r.c_str());
    platform::ui::RegisterBitmap(kPainterSegmentTipBitmap, xpm.data());
  }
};

const TipPicture g_tipPicture;  // registered when the library loads

}  // namespace

CDxfPainterGLOption::CDxfPainterGLOption()
    : m_bSimplifyOnMove(0),
      m_bAntiAlias(0),
      m_bShowPoint(1),
      m_bShowLine(1),
      m_bShowLineType(0),
      m_bShowArc(1),
      m_nArcSegments(10),
      m_bShowCircle(1),
      m_nCircleSegments(20),
      m_bShowPolyline(1),
      m_bShowText(0),
      m_nTextMode(kTextShapeFont),
      m_bShow3DFace(1),
      m_n3DFaceMode(kFaceOutline) {}

// A new option has to be added here as well: SetUpOptionParam hands its result back through this
// operator, and a field left out would lose the user's edit.
CDxfPainterGLOption& CDxfPainterGLOption::operator=(const CDxfPainterGLOption& other) {
  m_bSimplifyOnMove = other.m_bSimplifyOnMove;
  m_bAntiAlias = other.m_bAntiAlias;
  m_bShowPoint = other.m_bShowPoint;
  m_bShowLine = other.m_bShowLine;
  m_bShowLineType = other.m_bShowLineType;
  m_bShowArc = other.m_bShowArc;
  m_nArcSegments = other.m_nArcSegments;
  m_bShowCircle = other.m_bShowCircle;
  m_nCircleSegments = other.m_nCircleSegments;
  m_bShowPolyline = other.m_bShowPolyline;
  m_bShowText = other.m_bShowText;
  m_nTextMode = other.m_nTextMode;
  m_bShow3DFace = other.m_bShow3DFace;
  m_n3DFaceMode = other.m_n3DFaceMode;
  return *this;
}

int CDxfPainterGLOption::SetUpOptionParam() {
  (void)g_tipPicture;
  CDxfPainterGLOption copy(*this);
  // The rows are bound to these locals by address, so they must live until DoInput returns.
  CString noArcCount = kNoCount, noCircleCount = kNoCount;
  CEasyInput input(kInputCaptionWidth, kInputValueWidth);
  input.AddCheck("变换时是否简化", &copy.m_bSimplifyOnMove);
  input.AddCheck("是否反走样", &copy.m_bAntiAlias);
  input.AddCheck("是否显示点", &copy.m_bShowPoint);
  input.AddCheck("是否显示线", &copy.m_bShowLine);
  input.AddCheck("是否显示线型", &copy.m_bShowLineType);
  input.AddCheck("是否显示圆弧", &copy.m_bShowArc);
  input.AddReact(kArcSwitchReact, 0, 0, 0);
  if (m_bShowArc) {
    input.AddInt("圆弧分段数", &copy.m_nArcSegments, kSegmentTip, kPainterSegmentTipBitmap)
        ->SetLimit(kMinSegments, kMaxSegments);
  } else {
    input.AddText("圆弧分段数", &noArcCount);
  }
  input.AddCheck("是否显示圆", &copy.m_bShowCircle);
  if (m_bShowCircle) {
    input.AddInt("圆分段数", &copy.m_nCircleSegments, kSegmentTip, kPainterSegmentTipBitmap)
        ->SetLimit(kMinSegments, kMaxSegments);
  } else {
    input.AddText("圆分段数", &noCircleCount);
  }
  input.AddCheck("是否显示多段线", &copy.m_bShowPolyline);
  input.AddCheck("是否显示文本", &copy.m_bShowText);
  // The texts stand in the order of TextMode, 0 to 2, and those of the 3D-face row in the order of
  // FaceMode, because the fields hold the bare number.
  input.AddChoice("字体显示方式", &copy.m_nTextMode, {"形文件字体", "西文立体", "中西文平面"});
  input.AddFloat("字体显示比例", &G_RatioText, "%.3f");
  input.AddCheck("是否显示3DFace", &copy.m_bShow3DFace);
  input.AddChoice("3DFace显示方式", &copy.m_n3DFaceMode, {"线框", "面"});
  const int result = input.DoInput("绘图选项参数设置", 1, 1, 0);
  if (result == 1) *this = copy;
  return result;
}
