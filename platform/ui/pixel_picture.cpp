// Pictures drawn in palette characters and their XPM strips: see pixel_picture.h.

#include "platform/ui/pixel_picture.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace platform::ui {

namespace {

constexpr double kDegree = 3.14159265358979 / 180.0;
/// The arrow head's strokes end this many pixels back along the shaft and this many to its side.
constexpr double kArrowBack = 4.0;
constexpr double kArrowSide = 3.0;

// Halves go away from zero: 2.5 becomes 3 and -0.5 becomes -1, which Dot then clips.
int Nearest(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

PixelPicture::PixelPicture(int width, int height, LineSteps steps)
    : m_width(std::max(0, width)),
      m_steps(steps),
      m_rows(static_cast<size_t>(std::max(0, height)), std::string(static_cast<size_t>(std::max(0, width)), ' ')) {}

void PixelPicture::Dot(int x, int y, char c) {
  if (x >= 0 && y >= 0 && x < m_width && y < Height()) m_rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
}

void PixelPicture::Line(int x0, int y0, int x1, int y1, char c) {
  // Counting along the longer side moves at most one pixel per step, so the line has no gaps. When
  // both ends coincide n is 0, and the tests below avoid dividing by it.
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    if (m_steps == LineSteps::kTruncated) {
      // Integer division truncates, so the drawing direction matters: (0,0) to (4,2) gives y =
      // 0,0,1,1,2 for x = 0..4, while drawing back from (4,2) gives 0,1,1,2,2 over the same x.
      Dot(x0 + (n == 0 ? 0 : (x1 - x0) * i / n), y0 + (n == 0 ? 0 : (y1 - y0) * i / n), c);
    } else {
      const double t = n == 0 ? 0.0 : static_cast<double>(i) / n;
      Dot(Nearest(x0 + (x1 - x0) * t), Nearest(y0 + (y1 - y0) * t), c);
    }
  }
}

void PixelPicture::Box(int x0, int y0, int x1, int y1, char c) {
  Line(x0, y0, x1, y0, c);
  Line(x1, y0, x1, y1, c);
  Line(x1, y1, x0, y1, c);
  Line(x0, y1, x0, y0, c);
}

void PixelPicture::Fill(int x0, int y0, int x1, int y1, char c) {
  // The rows need y0 <= y1, otherwise nothing is drawn; x0 and x1 may come in either order.
  for (int y = y0; y <= y1; ++y) Line(x0, y, x1, y, c);
}

void PixelPicture::Ellipse(double cx, double cy, double rx, double ry, char c, double from, double to, double step) {
  // Written as a negation so that NaN is turned away too; a zero step would loop forever.
  if (!(step > 0.0)) return;
  for (double a = from; a <= to; a += step) {
    const double r = a * kDegree;
    // Screen y grows downward, hence the minus: with a positive ry, 90 degrees lands at cy - ry,
    // the top.
    Dot(Nearest(cx + rx * std::cos(r)), Nearest(cy - ry * std::sin(r)), c);
  }
}

void PixelPicture::Circle(double cx, double cy, double r, char c) { Ellipse(cx, cy, r, -r, c, 0.0, 356.0, 4.0); }

void PixelPicture::Arrow(int x0, int y0, int x1, int y1, char c) {
  Line(x0, y0, x1, y1, c);
  const double len = std::hypot(x1 - x0, y1 - y0);
  if (len == 0.0) return;
  const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
  for (int side : {-1, 1}) {
    // (uy, -ux) is the shaft's unit direction turned by 90 degrees. For a shaft from (0,0) to
    // (10,0) the strokes end at (6,3) and (6,-3).
    const double hx = x1 - kArrowBack * ux + side * kArrowSide * uy;
    const double hy = y1 - kArrowBack * uy - side * kArrowSide * ux;
    Line(x1, y1, Nearest(hx), Nearest(hy), c);
  }
}

const std::string& PixelPicture::Row(int y) const {
  assert(y >= 0 && y < Height());
  return m_rows[static_cast<size_t>(y)];
}

XpmStrip::XpmStrip(const std::vector<std::string>& palette, const std::vector<PixelPicture>& pictures) {
  int width = 0, height = 0;
  for (const PixelPicture& p : pictures) width += p.Width(), height = std::max(height, p.Height());
  m_lines.reserve(1 + palette.size() + static_cast<size_t>(height));
  m_lines.push_back(std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(palette.size()) +
                    " 1");
  m_lines.insert(m_lines.end(), palette.begin(), palette.end());
  for (int y = 0; y < height; ++y) {
    std::string row;
    row.reserve(static_cast<size_t>(width));
    for (const PixelPicture& p : pictures)
      row += y < p.Height() ? p.Row(y) : std::string(static_cast<size_t>(p.Width()), ' ');
    m_lines.push_back(std::move(row));
  }
  m_pointers.reserve(m_lines.size());
  // Pointers are taken after the last line is added, because growing m_lines could move short
  // strings, whose characters may sit inside the string object itself.
  for (const std::string& line : m_lines) m_pointers.push_back(line.c_str());
}

}  // namespace platform::ui
