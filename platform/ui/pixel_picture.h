#pragma once
// Small pictures drawn in code: toolbar buttons and frame icons are drawn at start-up into the characters of
// an XPM palette and handed to the resource tables as XPM line arrays. The toolkit reads XPM directly, so
// the programs need no picture files beside them.

#include <string>
#include <vector>

#include "platform/ui/platform_ui_export.h"

namespace platform::ui {

/// How Line places the points between its two ends.
enum class LineSteps {
  kRounded,    ///< each point rounded to the nearest pixel (halves away from zero)
  kTruncated,  ///< each point's offset from the start truncated toward the start
};

/// A picture of any size whose pixels are characters of an XPM palette; ' ' is transparent (the palette
/// must map ' ' to "None"). Every drawing call clips at the picture's border: points outside are skipped.
class PLATFORM_UI_API PixelPicture {
 public:
  /// An empty (all transparent) picture of width x height pixels; negative sizes count as 0. `steps` chooses
  /// how every Line (and the shapes built from lines) places its points.
  PixelPicture(int width, int height, LineSteps steps = LineSteps::kRounded);

  /// Sets pixel (x, y) to c; nothing outside the picture.
  void Dot(int x, int y, char c);
  /// A line from (x0, y0) to (x1, y1), both ends included, with max(|dx|, |dy|) + 1 points.
  void Line(int x0, int y0, int x1, int y1, char c);
  /// The outline of the rectangle with corners (x0, y0) and (x1, y1), corners included.
  void Box(int x0, int y0, int x1, int y1, char c);
  /// The rectangle with corners (x0, y0) and (x1, y1), filled row by row from y0 to y1.
  void Fill(int x0, int y0, int x1, int y1, char c);
  /// Dots on the ellipse around (cx, cy) with radii rx and ry, every `step` degrees from `from` up to `to`
  /// (`to` included when reached), counted anticlockwise on the screen from the positive x axis; a negative
  /// ry counts clockwise. Each dot is rounded to the nearest pixel. Draws nothing when step <= 0.
  void Ellipse(double cx, double cy, double rx, double ry, char c, double from = 0.0, double to = 360.0,
               double step = 3.0);
  /// Dots on the circle around (cx, cy) with radius r, every 4 degrees, counted clockwise on the screen from
  /// the positive x axis: Ellipse(cx, cy, r, -r, c, 0, 356, 4).
  void Circle(double cx, double cy, double r, char c);
  /// A line from (x0, y0) to (x1, y1) with a two-stroke head at (x1, y1), 4 pixels back and 3 to each side.
  /// Draws the bare line when both ends are the same point.
  void Arrow(int x0, int y0, int x1, int y1, char c);

  int Width() const { return m_width; }
  int Height() const { return static_cast<int>(m_rows.size()); }
  /// Row y (0 <= y < Height()) as Width() palette characters.
  const std::string& Row(int y) const;

 private:
  int m_width;
  LineSteps m_steps;
  std::vector<std::string> m_rows;
};

/// Pictures side by side, left to right, as one XPM picture under a palette of one character per pixel.
/// The line array stays valid as long as the strip lives (moving the strip keeps it valid; copies are not
/// allowed), so a strip kept in a static can be registered as a toolbar picture or icon.
class PLATFORM_UI_API XpmStrip {
 public:
  /// \param palette the XPM colour lines ("k c #202020"; "  c None" for the transparent ' ').
  /// \param pictures the pictures; the strip is as wide as their widths together and as high as the highest,
  ///        lower pictures padded with transparent rows at the bottom.
  XpmStrip(const std::vector<std::string>& palette, const std::vector<PixelPicture>& pictures);
  XpmStrip(XpmStrip&&) = default;
  XpmStrip& operator=(XpmStrip&&) = default;
  XpmStrip(const XpmStrip&) = delete;
  XpmStrip& operator=(const XpmStrip&) = delete;

  /// The XPM lines: "<width> <height> <colours> 1", the palette, then the rows.
  const char* const* Xpm() const { return m_pointers.data(); }
  /// The number of lines Xpm() gives.
  size_t LineCount() const { return m_lines.size(); }

 private:
  std::vector<std::string> m_lines;
  std::vector<const char*> m_pointers;
};

}  // namespace platform::ui
