#pragma once
// The rasteriser behind the device contexts (internal to the window layer). Figures are first turned into
// coverage, a set of pixel spans in which every pixel appears once, and then painted through a mix mode.
// Painting a coverage once per pixel keeps XOR and invert drawing exact: the same figure drawn twice
// restores the picture, also where a wide line's pieces or a figure's outline and inside meet.
//
// Geometry conventions (Win32's): closed figures given by a bounding rectangle [left, right) x [top, bottom)
// cover pixel centres left..right-1 and top..bottom-1; polygons fill the pixels whose centres lie inside,
// the left and top edges counting as inside; lines run between pixel centres.

#include <cstdint>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/core/win_types.h"

namespace platform::ui::detail {

/// No figure or region reaches beyond +-kCoordinateLimit pixels: coordinates past it are cut off, so that a
/// figure far outside the picture (a zoomed-in drawing) costs nothing.
constexpr int kCoordinateLimit = 1 << 16;
/// Every coordinate a figure may cover.
inline CRect FullLimit() { return CRect(-kCoordinateLimit, -kCoordinateLimit, kCoordinateLimit, kCoordinateLimit); }

/// Pixels [x0, x1) of one row.
struct Span {
  int x0;
  int x1;
};

/// A set of pixels as sorted, disjoint spans per row (spans of a row never touch: touching ones are joined).
/// Also the representation of regions. The spans of all rows sit in one flat buffer, with one end index per
/// row; a plain rectangle is kept as its four sides alone, so that the picture's area and rectangular clips
/// cost nothing to make or to intersect with.
class SpanRegion {
 public:
  SpanRegion() = default;
  /// The pixels of [left, right) x [top, bottom), cut to FullLimit().
  static SpanRegion FromRect(int left, int top, int right, int bottom);

  bool IsEmpty() const { return !m_isRect && m_rowEnd.empty(); }
  /// Bounding rectangle (right and bottom exclusive); all zero when empty.
  CRect Bounds() const;
  /// True when the region is one rectangle (or empty).
  bool IsRectangle() const;
  bool Contains(int x, int y) const;
  /// Number of pixels.
  int64_t Area() const;
  void Offset(int dx, int dy);
  /// Calls f(y, x0, x1) for every span, rows top to bottom, spans left to right.
  template <class F>
  void ForEach(F&& f) const {
    if (m_isRect) {
      for (int y = m_rect.top; y < m_rect.bottom; ++y) f(y, m_rect.left, m_rect.right);
      return;
    }
    uint32_t k = 0;
    for (size_t i = 0; i < m_rowEnd.size(); ++i) {
      const int y = m_top + static_cast<int>(i);
      for (const uint32_t end = m_rowEnd[i]; k < end; ++k) f(y, m_spans[k].x0, m_spans[k].x1);
    }
  }
  /// RGN_AND (1), RGN_OR (2), RGN_XOR (3), RGN_DIFF (4) of two regions.
  static SpanRegion Combine(const SpanRegion& a, const SpanRegion& b, int op);
  SpanRegion Intersect(const CRect& r) const;
  bool operator==(const SpanRegion& other) const;

  /// First row and number of rows from it (0 when empty); the first and the last hold spans.
  int Top() const { return m_isRect ? m_rect.top : m_top; }
  int RowCount() const { return m_isRect ? m_rect.bottom - m_rect.top : static_cast<int>(m_rowEnd.size()); }
  /// The spans of row y as [first, last); first == last when the row has none.
  void Row(int y, const Span*& first, const Span*& last) const;

 private:
  friend class CoverageBuilder;
  friend SpanRegion Outline(const SpanRegion& shape);
  struct Box {
    int left, top, right, bottom;
  };
  void Trim();

  bool m_isRect = false;  ///< the region is m_rect, which is not empty; the buffers are unused
  Box m_rect{0, 0, 0, 0};
  Span m_rectSpan{0, 0};  ///< m_rect's one span, handed out by Row
  int m_top = 0;
  std::vector<uint32_t> m_rowEnd;  ///< per row from m_top: the end of its spans in m_spans
  std::vector<Span> m_spans;
};

/// Collects spans and pixels in any order and makes a SpanRegion of their union. Items given in row order
/// and left to right (as the figures make them) are joined in one pass; others are sorted by row first.
class CoverageBuilder {
 public:
  void AddSpan(int y, int x0, int x1) {
    if (x0 < x1) m_items.push_back(Item{y, Span{x0, x1}});
  }
  void AddPixel(int x, int y) { m_items.push_back(Item{y, Span{x, x + 1}}); }
  void AddRegion(const SpanRegion& r) {
    r.ForEach([this](int y, int x0, int x1) { AddSpan(y, x0, x1); });
  }
  bool IsEmpty() const { return m_items.empty(); }
  SpanRegion Build();

 private:
  struct Item {
    int y;
    Span span;
  };
  std::vector<Item> m_items;
};

// --- Figures ---------------------------------------------------------------------------------------------------------

/// One pixel of a line and its step along the line (0 at the start).
struct LinePixel {
  POINT p;
  int64_t step;
};
/// Pixels of a straight line from a to b, one per step along the longer axis (the other coordinate rounded),
/// b itself only when includeLast; only those inside `limit` are listed.
void LinePixels(POINT a, POINT b, bool includeLast, const CRect& limit, std::vector<LinePixel>& out);
/// Number of steps of a line from a to b (pixels without the last one).
int64_t LineSteps(POINT a, POINT b);
/// Dash lengths (on, off, on, off...) of a cosmetic pen style; empty for solid.
const std::vector<int>& DashPattern(int style);

/// A filled box with elliptic corners, in pixel-centre coordinates: rows top..bottom, columns left..right
/// (inclusive, fractional allowed), corner radii rx, ry (0 for a plain rectangle; half the size for an
/// ellipse). Only the part inside `limit` is made.
SpanRegion RoundedBox(double left, double top, double right, double bottom, double rx, double ry,
                      const CRect& limit = FullLimit());
/// The pixels of `shape` that have a 4-neighbour outside it: a one-pixel closed outline.
SpanRegion Outline(const SpanRegion& shape);
/// The inside of a polygon (one or more closed rings of vertices), ALTERNATE (1) or WINDING (2), inside `limit`.
SpanRegion PolygonFill(const std::vector<std::vector<POINT>>& rings, int fillMode, const CRect& limit = FullLimit());
/// A wide line from a to b of the given width with round ends: pixels whose centres lie within width / 2,
/// inside `limit`.
void AddThickSegment(CoverageBuilder& cov, double ax, double ay, double bx, double by, double width,
                     const CRect& limit = FullLimit());
/// Pixels of `shape` whose direction from (cx, cy) lies in the angle range from `start` sweeping `sweep`
/// radians counter-clockwise on screen (negative: clockwise); |sweep| >= 2 pi keeps everything.
SpanRegion AngleFilter(const SpanRegion& shape, double cx, double cy, double start, double sweep);
/// Pixels of `shape` on the left of the directed chord from (ax, ay) to (bx, by) (screen orientation,
/// the side an arc counter-clockwise from a to b bulges to), the chord's own pixels included.
SpanRegion ChordFilter(const SpanRegion& shape, double ax, double ay, double bx, double by);

// --- Painting --------------------------------------------------------------------------------------------------------

/// What goes on covered pixels: one colour, or a pattern repeated from the brush origin (pattern pixels
/// with their mask 0 are left alone).
struct Paint {
  COLORREF colour = 0;
  const platform::RgbImage* pattern = nullptr;
  const std::vector<uint8_t>* patternMask = nullptr;  ///< one byte a pattern pixel; null: all painted
  POINT origin{0, 0};
};

/// Applies mix mode rop2 (R2_xxx) with the paint to every pixel of cov inside the picture. With mono set the
/// result is made black or white.
void PaintCoverage(platform::RgbImage& image, const SpanRegion& cov, const Paint& paint, int rop2, bool mono);
/// Win32's ternary raster operation (the byte of a raster code) on one channel value.
uint8_t Rop3(uint8_t rop, uint8_t p, uint8_t s, uint8_t d);
/// Win32's binary mix mode (R2_xxx) on one channel value.
uint8_t Rop2(int rop2, uint8_t p, uint8_t d);
/// Blends colour into the pixels of cov by the coverage mask (one byte a pixel, maskWidth wide, its (0, 0) at
/// (maskX, maskY)); with hard set, pixels at half coverage or more take the colour and the rest stay.
void BlendMask(platform::RgbImage& image, const SpanRegion& clip, const std::vector<uint8_t>& mask, int maskWidth,
               int maskHeight, int maskX, int maskY, COLORREF colour, bool hard, bool mono);
/// Nearest of black and white by luminance.
COLORREF MonoColour(COLORREF c);

}  // namespace platform::ui::detail
