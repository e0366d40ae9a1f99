/*
 * Turns geometric figures into sets of pixels and paints such sets into an RGB image. A region is
 * either a plain rectangle or a list of rows, where a row holds sorted half-open spans [x0, x1)
 * that neither overlap nor touch. Figures feed loose spans to a CoverageBuilder, whose Build sorts
 * and joins them into a region; the regions can then be combined, clipped, filtered by angle or
 * chord, and reduced to an outline. Code that fills the row table directly must finish with Trim,
 * because bounds and equality rely on there being no empty rows at the top or bottom. The painting
 * functions walk the finished spans and clip them to the image before touching its bytes.
 */
#include "platform/ui/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::ui::detail {

namespace {

/// Rounding slack of the span edges (pixels; radians for a full sweep): a few bits must not add or drop a pixel.
constexpr double kRasterSlack = 1e-9;
constexpr double kPi = 3.14159265358979323846;
/// Radians: a pixel this little past the sweep is on the arc's edge radial (atan2 and fmod rounding).
constexpr double kArcEdgeSlack = 1e-7;

/// Appends the spans of one row of a boolean combination of two rows (each sorted, disjoint, not touching) to
/// `out`: a sweep over the edges of both, emitting where the result switches on and off, so the spans it
/// appends are sorted and neither overlap nor touch.
void CombineRow(const Span* a, const Span* aEnd, const Span* b, const Span* bEnd, int op, std::vector<Span>& out) {
  // Example for op 4 with a = [2,8) and b = [4,6): the result switches on at 2, off at 4, on at 6
  // and off at 8, which appends [2,4) and [6,8).
  bool inA = false, inB = false, on = false;
  int from = 0;
  for (;;) {
    // The next edge of a row is the right end of the span it is in, or else the left end of its
    // next span. INT32_MAX marks a used-up row, so no real edge may have that value.
    const int nextA = inA ? a->x1 : (a != aEnd ? a->x0 : INT32_MAX);
    const int nextB = inB ? b->x1 : (b != bEnd ? b->x0 : INT32_MAX);
    const int x = std::min(nextA, nextB);
    if (x == INT32_MAX) break;
    // Edges of both rows at the same x are taken together before the result is evaluated. With op
    // 2, [0,5) and [5,9) therefore stay on across 5 and give one span [0,9) instead of two
    // touching ones.
    if (nextA == x) {
      if (inA) ++a;
      inA = !inA;
    }
    if (nextB == x) {
      if (inB) ++b;
      inB = !inB;
    }
    bool in;
    // The codes have the values of RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF; another value yields row
    // a unchanged.
    switch (op) {
      case 1: in = inA && inB; break;
      case 2: in = inA || inB; break;
      case 3: in = inA != inB; break;
      case 4: in = inA && !inB; break;
      default: in = inA; break;
    }
    if (in == on) continue;
    if (in)
      from = x;
    else
      out.push_back(Span{from, x});
    on = in;
  }
}

/// Sorts the spans of one row by their left ends and joins overlapping and touching ones; returns the new end.
Span* MergeRow(Span* first, Span* last) {
  // An empty row or a single span is already merged. The early return also guarantees that the
  // code below has a first span to grow.
  if (last - first < 2) return last;
  bool sorted = true;
  for (const Span* s = first + 1; s != last && sorted; ++s) sorted = s[-1].x0 <= s->x0;
  if (!sorted) std::sort(first, last, [](const Span& a, const Span& b) { return a.x0 < b.x0; });
  Span* out = first;
  for (Span* s = first + 1; s != last; ++s) {
    // Since spans are half-open, equal ends mean touching: [0,3), [3,5), [7,9) becomes [0,5),
    // [7,9). Writing in place works because `out` never gets ahead of `s`.
    if (s->x0 <= out->x1)
      out->x1 = std::max(out->x1, s->x1);
    else
      *++out = *s;
  }
  return out + 1;
}

// The weights add up to 1000, so white stays exactly 255. The division truncates: pure green gives
// 149 and pure red 76.
inline uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>((299 * r + 587 * g + 114 * b) / 1000);
}

}  // namespace

// --- SpanRegion ------------------------------------------------------------------------------------------------------

SpanRegion SpanRegion::FromRect(int left, int top, int right, int bottom) {
  // Clamping comes before the emptiness test, so a rectangle wholly beyond the limit ends up
  // empty. One with swapped edges is not normalised and gives an empty region as well.
  left = std::max(left, -kCoordinateLimit), top = std::max(top, -kCoordinateLimit);
  right = std::min(right, kCoordinateLimit), bottom = std::min(bottom, kCoordinateLimit);
  SpanRegion r;
  if (left >= right || top >= bottom) return r;
  r.m_isRect = true;
  r.m_rect = Box{left, top, right, bottom};
  // A copy of the horizontal extent, kept so that Row can return a pointer to a span for a
  // rectangle just as it does for stored rows. It must change whenever m_rect does.
  r.m_rectSpan = Span{left, right};
  return r;
}

// Returns the spans of row y as [first, last); first equals last when the row is blank or outside
// the region. The pointers lead into this object, so they must not be used after it is changed or
// destroyed.
void SpanRegion::Row(int y, const Span*& first, const Span*& last) const {
  first = last = nullptr;
  if (m_isRect) {
    if (y >= m_rect.top && y < m_rect.bottom) first = &m_rectSpan, last = first + 1;
    return;
  }
  if (y < m_top || y >= m_top + static_cast<int>(m_rowEnd.size())) return;
  // m_rowEnd holds running totals, so a row starts where the one before it ended. With m_top = 10
  // and m_rowEnd = {2, 2, 5}, row 10 has spans 0 and 1, row 11 has none and row 12 has spans 2 to
  // 4.
  const size_t i = static_cast<size_t>(y - m_top);
  first = m_spans.data() + (i == 0 ? 0 : m_rowEnd[i - 1]);
  last = m_spans.data() + m_rowEnd[i];
}

CRect SpanRegion::Bounds() const {
  if (m_isRect) return CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  if (m_rowEnd.empty()) return CRect();
  int left = INT32_MAX, right = INT32_MIN;
  uint32_t k = 0;
  for (const uint32_t end : m_rowEnd) {
    // Spans are sorted within a row, so its first and last span alone give its extent. Blank rows
    // inside the region are skipped; after Trim at least one row has a span, so left and right do
    // get set.
    if (end > k) left = std::min(left, m_spans[k].x0), right = std::max(right, m_spans[end - 1].x1);
    k = end;
  }
  return CRect(left, m_top, right, m_top + static_cast<int>(m_rowEnd.size()));
}

// An empty region counts as a rectangle. A region in row form also qualifies when its rows all
// hold the same single span.
bool SpanRegion::IsRectangle() const {
  if (m_isRect || m_rowEnd.empty()) return true;
  for (size_t i = 0; i < m_rowEnd.size(); ++i) {
    if (m_rowEnd[i] != i + 1) return false;  // one span per row
    if (m_spans[i].x0 != m_spans[0].x0 || m_spans[i].x1 != m_spans[0].x1) return false;
  }
  return true;
}

bool SpanRegion::Contains(int x, int y) const {
  const Span *first, *last;
  Row(y, first, last);
  if (first == last) return false;
  // Finds the first span whose right end lies beyond x; the only one that could contain it. For
  // [0,3) and [5,8) with x = 3 that is [5,8), and its left end 5 shows that 3 falls in the gap.
  const Span* it = std::upper_bound(first, last, x, [](int v, const Span& s) { return v < s.x1; });
  return it != last && it->x0 <= x;
}

int64_t SpanRegion::Area() const {
  // The cast comes before the multiplication so that the product is formed in 64 bits.
  if (m_isRect) return static_cast<int64_t>(m_rect.right - m_rect.left) * (m_rect.bottom - m_rect.top);
  int64_t a = 0;
  for (const Span& s : m_spans) a += s.x1 - s.x0;
  return a;
}

void SpanRegion::Offset(int dx, int dy) {
  if (m_isRect) {
    m_rect.left += dx, m_rect.right += dx, m_rect.top += dy, m_rect.bottom += dy;
    m_rectSpan = Span{m_rect.left, m_rect.right};
    return;
  }
  // Rows are stored relative to m_top, so a vertical move needs no change to the spans.
  m_top += dy;
  if (dx == 0) return;
  for (Span& s : m_spans) s.x0 += dx, s.x1 += dx;
}

void SpanRegion::Trim() {
  // Rows before the first span end at 0; rows after the last end at the number of spans.
  size_t first = 0;
  while (first < m_rowEnd.size() && m_rowEnd[first] == 0) ++first;
  // No row has a span: reset to the same state as a default region, so that empty results compare
  // equal.
  if (first == m_rowEnd.size()) {
    m_rowEnd.clear();
    m_spans.clear();
    m_top = 0;
    return;
  }
  const uint32_t total = static_cast<uint32_t>(m_spans.size());
  // A last row that adds no span has the same running total as the row before it. With m_top = 5
  // and m_rowEnd = {0, 2, 2}, the cut at the end leaves {0, 2} and the cut at the start leaves {2}
  // with m_top = 6. The remaining totals need no adjustment, since the dropped leading rows held
  // no spans.
  size_t last = m_rowEnd.size();
  while (last > first + 1 && m_rowEnd[last - 2] == total) --last;
  m_rowEnd.resize(last);
  if (first > 0) {
    m_rowEnd.erase(m_rowEnd.begin(), m_rowEnd.begin() + static_cast<long>(first));
    m_top += static_cast<int>(first);
  }
}

SpanRegion SpanRegion::Combine(const SpanRegion& a, const SpanRegion& b, int op) {
  if (a.IsEmpty() && b.IsEmpty()) return SpanRegion();
  // Settles the cases that need no sweep. Intersecting with a rectangle is plain clipping, and an
  // empty operand leaves either the other region or nothing. An unknown op returns a.
  switch (op) {
    case 1:
      if (a.m_isRect) return b.Intersect(a.Bounds());
      if (b.m_isRect) return a.Intersect(b.Bounds());
      if (a.IsEmpty() || b.IsEmpty()) return SpanRegion();
      break;
    case 2:
    case 3:
      if (a.IsEmpty()) return b;
      if (b.IsEmpty()) return a;
      break;
    case 4:
      if (a.IsEmpty()) return SpanRegion();
      if (b.IsEmpty()) return a;
      break;
    default: return a;
  }
  const int aTop = a.Top(), aBottom = aTop + a.RowCount();
  const int bTop = b.Top(), bBottom = bTop + b.RowCount();
  int top, bottom;
  // Only rows that can hold a result are visited: the shared ones for an intersection, those of a
  // for a difference, and otherwise the range spanning both regions.
  if (op == 1)
    top = std::max(aTop, bTop), bottom = std::min(aBottom, bBottom);
  else if (op == 4)
    top = aTop, bottom = aBottom;
  else
    top = std::min(aTop, bTop), bottom = std::max(aBottom, bBottom);
  SpanRegion out;
  if (top >= bottom) return out;
  out.m_top = top;
  out.m_rowEnd.reserve(static_cast<size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    const Span *a0, *a1, *b0, *b1;
    a.Row(y, a0, a1);
    b.Row(y, b0, b1);
    if (a0 != a1 || b0 != b1) CombineRow(a0, a1, b0, b1, op, out.m_spans);
    // The total is appended even for a blank row, because a row is found by its index from m_top.
    out.m_rowEnd.push_back(static_cast<uint32_t>(out.m_spans.size()));
  }
  // An intersection, exclusive-or or difference can leave blank rows at either end.
  out.Trim();
  return out;
}

SpanRegion SpanRegion::Intersect(const CRect& r) const {
  if (IsEmpty() || r.IsRectEmpty()) return SpanRegion();
  // Two rectangles meet in a rectangle, so the compact form is kept and no row table is built.
  if (m_isRect) {
    const int left = std::max(m_rect.left, static_cast<int>(r.left));
    const int top = std::max(m_rect.top, static_cast<int>(r.top));
    const int right = std::min(m_rect.right, static_cast<int>(r.right));
    const int bottom = std::min(m_rect.bottom, static_cast<int>(r.bottom));
    SpanRegion out;
    if (left >= right || top >= bottom) return out;
    out.m_isRect = true;
    out.m_rect = Box{left, top, right, bottom};
    out.m_rectSpan = Span{left, right};
    return out;
  }
  SpanRegion out;
  const int top = std::max(m_top, static_cast<int>(r.top));
  const int bottom = std::min(m_top + static_cast<int>(m_rowEnd.size()), static_cast<int>(r.bottom));
  if (top >= bottom) return out;
  const int left = static_cast<int>(r.left), right = static_cast<int>(r.right);
  out.m_top = top;
  out.m_rowEnd.reserve(static_cast<size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    const Span *first, *last;
    Row(y, first, last);
    for (const Span* s = first; s != last; ++s) {
      // Clipping can only shorten or drop spans, so the row stays sorted and its spans stay apart
      // without another merge.
      const int x0 = std::max(s->x0, left), x1 = std::min(s->x1, right);
      if (x0 < x1) out.m_spans.push_back(Span{x0, x1});
    }
    out.m_rowEnd.push_back(static_cast<uint32_t>(out.m_spans.size()));
  }
  out.Trim();
  return out;
}

bool SpanRegion::operator==(const SpanRegion& other) const {
  const int rows = RowCount();
  if (rows != other.RowCount() || (rows > 0 && Top() != other.Top())) return false;
  // Comparing through Row makes a compact rectangle equal to a row-form region with the same
  // pixels. Comparing span by span is enough because sorted, non-touching spans describe a row in
  // just one way.
  for (int y = Top(); y < Top() + rows; ++y) {
    const Span *a0, *a1, *b0, *b1;
    Row(y, a0, a1);
    other.Row(y, b0, b1);
    if (a1 - a0 != b1 - b0) return false;
    for (; a0 != a1; ++a0, ++b0)
      if (a0->x0 != b0->x0 || a0->x1 != b0->x1) return false;
  }
  return true;
}

// Consumes the collected items: the list is emptied, so the builder can then gather another
// figure. Items may come in any order and may overlap.
SpanRegion CoverageBuilder::Build() {
  SpanRegion out;
  if (m_items.empty()) return out;
  int top = INT32_MAX, bottom = INT32_MIN;
  bool inOrder = true;
  for (size_t i = 0; i < m_items.size(); ++i) {
    const Item& it = m_items[i];
    top = std::min(top, it.y), bottom = std::max(bottom, it.y + 1);
    // One item out of place, by row or by left end within a row, rules out the single-pass method
    // for the whole list.
    if (i > 0 && inOrder) {
      const Item& prev = m_items[i - 1];
      inOrder = prev.y < it.y || (prev.y == it.y && prev.span.x0 <= it.span.x0);
    }
  }
  const size_t rows = static_cast<size_t>(bottom - top);
  out.m_top = top;
  out.m_rowEnd.assign(rows, 0);
  if (inOrder) {
    // One pass: each item joins the last span when it overlaps or touches it.
    out.m_spans.reserve(m_items.size());
    size_t row = 0;
    size_t rowStart = 0;
    for (const Item& it : m_items) {
      const size_t r = static_cast<size_t>(it.y - top);
      if (r != row) {
        // Closes the finished row and any blank rows before the new one with the current total.
        for (; row < r; ++row) out.m_rowEnd[row] = static_cast<uint32_t>(out.m_spans.size());
        rowStart = out.m_spans.size();
      }
      // The rowStart test keeps a span from being joined to the last span of an earlier row.
      if (out.m_spans.size() > rowStart && it.span.x0 <= out.m_spans.back().x1)
        out.m_spans.back().x1 = std::max(out.m_spans.back().x1, it.span.x1);
      else
        out.m_spans.push_back(it.span);
    }
    for (; row < rows; ++row) out.m_rowEnd[row] = static_cast<uint32_t>(out.m_spans.size());
  } else {
    // Counting sort by row into one buffer, then each row sorted and joined in place.
    std::vector<uint32_t> start(rows + 1, 0);
    // Counts are stored one place late so that the running sum turns them into start offsets: two
    // items in the first row and one in the second give {0, 2, 3}.
    for (const Item& it : m_items) ++start[static_cast<size_t>(it.y - top) + 1];
    for (size_t r = 0; r < rows; ++r) start[r + 1] += start[r];
    std::vector<Span> spans(m_items.size());
    // A separate write cursor per row; `start` has to stay intact for the merging loop below.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const Item& it : m_items) spans[fill[static_cast<size_t>(it.y - top)]++] = it.span;
    size_t kept = 0;
    for (size_t r = 0; r < rows; ++r) {
      Span* first = spans.data() + start[r];
      Span* end = MergeRow(first, spans.data() + start[r + 1]);
      // Packs the merged rows together. Merging never adds spans, so `kept` cannot pass the read
      // position and overwrite unread ones.
      for (Span* s = first; s != end; ++s) spans[kept++] = *s;
      out.m_rowEnd[r] = static_cast<uint32_t>(kept);
    }
    spans.resize(kept);
    out.m_spans.swap(spans);
  }
  m_items.clear();
  out.Trim();
  return out;
}

// --- Figures ---------------------------------------------------------------------------------------------------------

int64_t LineSteps(POINT a, POINT b) {
  // The differences are taken in 64 bits, since two 32-bit coordinates can be further apart than
  // 32 bits can hold.
  return std::max(std::llabs(static_cast<int64_t>(b.x) - a.x), std::llabs(static_cast<int64_t>(b.y) - a.y));
}

void LinePixels(POINT a, POINT b, bool includeLast, const CRect& limit, std::vector<LinePixel>& out) {
  const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
  const int64_t n = LineSteps(a, b);
  // Without the last pixel, a line whose ends coincide has last = -1 and draws nothing; with it,
  // that line gives one pixel.
  const int64_t last = includeLast ? n : n - 1;
  if (last < 0 || limit.IsRectEmpty()) return;
  // The steps whose pixels can lie inside the limit (Liang-Barsky on the limit grown by a pixel).
  double t0 = 0, t1 = 1;
  const double p[4] = {-static_cast<double>(dx), static_cast<double>(dx), -static_cast<double>(dy), static_cast<double>(dy)};
  const double q[4] = {a.x - (limit.left - 1.0), (limit.right + 0.0) - a.x, a.y - (limit.top - 1.0),
                       (limit.bottom + 0.0) - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return;
  // The range is widened by a step at both ends to absorb floating-point rounding. The exact test
  // inside the loop drops the extra pixels, so clipping does not alter which pixels the line
  // passes through.
  const int64_t first = n == 0 ? 0 : std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 * n)) - 1);
  const int64_t end = n == 0 ? last : std::min<int64_t>(last, static_cast<int64_t>(std::ceil(t1 * n)) + 1);
  // Step i moves one pixel along the longer axis; the other coordinate is rounded (halves upwards).
  auto rounded = [n](int64_t i, int64_t d) {
    // Computes floor(i * d / n + 1/2) in whole numbers. With n = 4 and i = 1, d = 2 gives 8 / 8 =
    // 1, while d = -2 gives 0 / 8 = 0, so both halves round upwards. The product can exceed 64
    // bits for very long lines, hence the 128-bit type.
    const __int128 num = static_cast<__int128>(2) * i * d + n;
    const __int128 den = static_cast<__int128>(2) * n;
    __int128 qv = num / den;
    // Integer division truncates towards zero, so a negative quotient with a remainder needs one
    // less: d = -3, i = 1, n = 4 gives -2 / 8, which must become -1.
    if (num % den != 0 && ((num < 0) != (den < 0))) --qv;  // floor
    return static_cast<int64_t>(qv);
  };
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  for (int64_t i = first; i <= end; ++i) {
    int64_t x, y;
    if (n == 0) {
      x = a.x, y = a.y;
    } else if (xMajor) {
      x = a.x + (dx > 0 ? i : -i), y = a.y + rounded(i, dy);
    } else {
      y = a.y + (dy > 0 ? i : -i), x = a.x + rounded(i, dx);
    }
    if (x < limit.left || x >= limit.right || y < limit.top || y >= limit.bottom) continue;
    // The step number is counted from a even when clipping skips the beginning, so it does not
    // depend on the limit.
    out.push_back(LinePixel{POINT{static_cast<LONG>(x), static_cast<LONG>(y)}, i});
  }
}

// The returned references are to static vectors and stay valid after the call. Styles other than 1
// to 4 get the empty pattern.
const std::vector<int>& DashPattern(int style) {
  static const std::vector<int> kSolid;
  static const std::vector<int> kDash{18, 6};
  static const std::vector<int> kDot{3, 3};
  static const std::vector<int> kDashDot{9, 6, 3, 6};
  static const std::vector<int> kDashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case 1: return kDash;
    case 2: return kDot;
    case 3: return kDashDot;
    case 4: return kDashDotDot;
    default: return kSolid;
  }
}

SpanRegion RoundedBox(double left, double top, double right, double bottom, double rx, double ry,
                      const CRect& limit) {
  CoverageBuilder cov;
  if (right < left - kRasterSlack || bottom < top - kRasterSlack) return SpanRegion();
  // Radii are held to half the box, so opposite corners cannot overlap; at exactly half in both
  // directions the figure is an ellipse.
  rx = std::max(0.0, std::min(rx, (right - left) / 2));
  ry = std::max(0.0, std::min(ry, (bottom - top) / 2));
  const CRect cut = limit & FullLimit();
  const int y0 = static_cast<int>(std::max<double>(std::ceil(top - kRasterSlack), cut.top));
  const int y1 = static_cast<int>(std::min<double>(std::floor(bottom + kRasterSlack), cut.bottom - 1.0));
  for (int y = y0; y <= y1; ++y) {
    double inset = 0;
    double dy = 0;
    if (y < top + ry)
      dy = top + ry - y;
    else if (y > bottom - ry)
      dy = y - (bottom - ry);
    if (dy > 0 && ry > 0) {
      const double t = std::min(1.0, dy / ry);
      // The inset follows the ellipse equation. With rx = ry = 10, a row 6 above the corner centre
      // has t = 0.6 and an inset of 10 - 10 * 0.8 = 2; at the very top the inset is the full 10.
      inset = rx - rx * std::sqrt(std::max(0.0, 1 - t * t));
    }
    const double x0 = std::max<double>(std::ceil(left + inset - kRasterSlack), cut.left);
    const double x1 = std::min<double>(std::floor(right - inset + kRasterSlack), cut.right - 1.0);
    // x0 and x1 are both pixels inside the box, so the right end grows by one to make the span
    // half-open.
    if (x0 <= x1) cov.AddSpan(y, static_cast<int>(x0), static_cast<int>(x1) + 1);
  }
  return cov.Build();
}

SpanRegion Outline(const SpanRegion& shape) {
  if (shape.IsEmpty()) return shape;
  // The inside: pixels whose four neighbours are all in the shape. Spans of a row never touch, so the left
  // and right neighbours are in the shape exactly inside a span shrunk by one pixel at each end.
  SpanRegion out;
  const int top = shape.Top(), bottom = top + shape.RowCount();
  out.m_top = top;
  out.m_rowEnd.reserve(static_cast<size_t>(bottom - top));
  std::vector<Span> shrunk, vertical, inner;
  for (int y = top; y < bottom; ++y) {
    const Span *row0, *row1, *up0, *up1, *down0, *down1;
    shape.Row(y, row0, row1);
    shape.Row(y - 1, up0, up1);
    shape.Row(y + 1, down0, down1);
    shrunk.clear(), vertical.clear(), inner.clear();
    for (const Span* s = row0; s != row1; ++s)
      if (s->x0 + 1 < s->x1 - 1) shrunk.push_back(Span{s->x0 + 1, s->x1 - 1});
    // Only columns covered in both the row above and the row below can be inside. Beyond the first
    // and last row Row returns nothing, so those rows are kept whole.
    CombineRow(up0, up1, down0, down1, 1, vertical);
    CombineRow(shrunk.data(), shrunk.data() + shrunk.size(), vertical.data(), vertical.data() + vertical.size(), 1,
               inner);
    // Removing the inside leaves the border. In the middle row of a 5 by 5 square at 0, the inside
    // is [1,4), leaving [0,1) and [4,5).
    CombineRow(row0, row1, inner.data(), inner.data() + inner.size(), 4, out.m_spans);
    out.m_rowEnd.push_back(static_cast<uint32_t>(out.m_spans.size()));
  }
  out.Trim();
  return out;
}

SpanRegion PolygonFill(const std::vector<std::vector<POINT>>& rings, int fillMode, const CRect& limit) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  int top = INT32_MAX, bottom = INT32_MIN;
  for (const auto& ring : rings) {
    const size_t n = ring.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      const POINT& a = ring[i];
      const POINT& b = ring[(i + 1) % n];
      // A horizontal edge crosses no row under the half-open rule below and would divide by zero
      // in the crossing formula. Rings are closed implicitly, as the last point connects to the
      // first.
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1});
      else
        edges.push_back(Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
      top = std::min(top, static_cast<int>(std::min(a.y, b.y)));
      bottom = std::max(bottom, static_cast<int>(std::max(a.y, b.y)));
    }
  }
  const CRect cut = limit & FullLimit();
  top = std::max(top, static_cast<int>(cut.top));
  bottom = std::min(bottom, static_cast<int>(cut.bottom));
  CoverageBuilder cov;
  std::vector<std::pair<double, int>> xs;
  for (int y = top; y < bottom; ++y) {
    xs.clear();
    for (const Edge& e : edges) {
      if (y < e.y0 || y >= e.y1) continue;  // half-open: the top end belongs to the edge, the bottom end not
      xs.push_back({e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    }
    std::sort(xs.begin(), xs.end());
    int winding = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      // Mode 2 (WINDING) adds edge directions, while other modes count crossings. For two nested
      // rings with the same direction, winding runs 1, 2, 1, 0 and fills everything; the crossing
      // count runs 1, 2, 3 and leaves the inner ring as a hole.
      winding += (fillMode == 2) ? xs[k].second : 1;
      const bool inside = (fillMode == 2) ? winding != 0 : (winding & 1) != 0;
      if (!inside) continue;
      // Both ends round up, so a pixel exactly on the left crossing is in and one on the right
      // crossing is out. Crossings at 2 and 5 give pixels 2, 3 and 4, and polygons sharing an edge
      // do not both claim its pixels.
      const double x0 = std::max<double>(std::ceil(xs[k].first - kRasterSlack), cut.left);
      const double x1 = std::min<double>(std::ceil(xs[k + 1].first - kRasterSlack), cut.right);
      if (x0 < x1) cov.AddSpan(y, static_cast<int>(x0), static_cast<int>(x1));
    }
  }
  return cov.Build();
}

void AddThickSegment(CoverageBuilder& cov, double ax, double ay, double bx, double by, double width,
                     const CRect& limit) {
  // A capsule: the band between the two ends and a disc at each end. It is convex, so each row meets it
  // in one interval, from the smallest to the largest x that any of its pieces reaches on that row.
  const double r = width / 2;
  const double vx = bx - ax, vy = by - ay, len = std::hypot(vx, vy);
  // A segment of practically no length has no direction to normalise; it is drawn from its end
  // discs alone.
  const bool band = len > kRasterSlack;
  const double nx = band ? -vy / len * r : 0, ny = band ? vx / len * r : 0;
  const double quad[4][2] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
  const CRect cut = limit & FullLimit();
  const int y0 = static_cast<int>(std::max<double>(std::floor(std::min(ay, by) - r), cut.top));
  const int y1 = static_cast<int>(std::min<double>(std::ceil(std::max(ay, by) + r), cut.bottom - 1.0));
  for (int y = y0; y <= y1; ++y) {
    // Starts as an inverted interval, so a row that no piece reaches still has lo > hi and is
    // skipped.
    double lo = 1e300, hi = -1e300;
    for (int end = 0; end < 2; ++end) {
      const double cx = end ? bx : ax, cy = end ? by : ay;
      const double d2 = r * r - (y - cy) * (y - cy);
      if (d2 < -kRasterSlack) continue;
      const double h = std::sqrt(std::max(0.0, d2));
      lo = std::min(lo, cx - h), hi = std::max(hi, cx + h);
    }
    for (int k = 0; band && k < 4; ++k) {
      const double* p = quad[k];
      const double* q = quad[(k + 1) % 4];
      if (y < std::min(p[1], q[1]) - kRasterSlack || y > std::max(p[1], q[1]) + kRasterSlack) continue;
      // A nearly horizontal side would divide by almost zero; it contributes both its ends
      // instead.
      if (std::fabs(q[1] - p[1]) < kRasterSlack) {
        lo = std::min(lo, std::min(p[0], q[0])), hi = std::max(hi, std::max(p[0], q[0]));
      } else {
        const double x = p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
        lo = std::min(lo, x), hi = std::max(hi, x);
      }
    }
    if (lo > hi) continue;
    // Keeps the pixel centres within the interval. A vertical segment at x = 10 with width 3 spans
    // 8.5 to 11.5 and covers pixels 9, 10 and 11.
    const double x0 = std::max<double>(std::ceil(lo - kRasterSlack), cut.left);
    const double x1 = std::min<double>(std::floor(hi + kRasterSlack), cut.right - 1.0);
    if (x0 <= x1) cov.AddSpan(y, static_cast<int>(x0), static_cast<int>(x1) + 1);
  }
}

SpanRegion AngleFilter(const SpanRegion& shape, double cx, double cy, double start, double sweep) {
  if (std::fabs(sweep) >= 2 * kPi - kRasterSlack) return shape;
  // Turns a clockwise sweep into the same arc taken counter-clockwise: start 90 and sweep -30
  // degrees become start 60 and sweep 30.
  if (sweep < 0) start += sweep, sweep = -sweep;
  CoverageBuilder cov;
  shape.ForEach([&](int y, int x0, int x1) {
    int run = x0;  // start of the pixels kept so far in this span
    for (int x = x0; x < x1; ++x) {
      // Screen y grows downwards: counter-clockwise on screen is the y-up angle.
      double a = std::atan2(cy - y, x - cx) - start;
      // fmod keeps the sign of its argument, so negative remainders are lifted by a full turn to
      // measure the angle forward from the start.
      a = std::fmod(a, 2 * kPi);
      if (a < 0) a += 2 * kPi;
      // The centre pixel has no direction of its own and is kept whatever the sweep. A rejected
      // pixel ends the current run, and the next run begins just after it.
      if (a <= sweep + kArcEdgeSlack || (x == cx && y == cy)) continue;
      cov.AddSpan(y, run, x);
      run = x + 1;
    }
    cov.AddSpan(y, run, x1);
  });
  return cov.Build();
}

SpanRegion ChordFilter(const SpanRegion& shape, double ax, double ay, double bx, double by) {
  CoverageBuilder cov;
  shape.ForEach([&](int y, int x0, int x1) {
    int run = x0;
    for (int x = x0; x < x1; ++x) {
      // Left of a -> b in the y-up sense: cross product (b - a) x (p - a) >= 0 with y flipped.
      const double cross = (bx - ax) * (ay - y) - (ay - by) * (x - ax);
      // With whole-number ends the product is a whole number, so -0.5 keeps pixels on the chord
      // and rejects those beyond it. For a = (0,0) and b = (10,0), the row above (y = -1) gives 10
      // and stays, and the row below gives -10 and goes.
      if (cross >= -0.5) continue;
      cov.AddSpan(y, run, x);
      run = x + 1;
    }
    cov.AddSpan(y, run, x1);
  });
  return cov.Build();
}

// --- Painting --------------------------------------------------------------------------------------------------------

uint8_t Rop2(int rop2, uint8_t p, uint8_t d) {
  // Shortcuts for four codes; the table below would give the same results.
  switch (rop2) {
    case 13: return p;                                 // R2_COPYPEN
    case 7: return static_cast<uint8_t>(p ^ d);        // R2_XORPEN
    case 6: return static_cast<uint8_t>(~d);           // R2_NOT
    case 11: return d;                                 // R2_NOP
    default: break;
  }
  // R2 codes are one more than their truth table. R2_MASKPEN is 9, so the table is 8 and only the
  // p & d term remains.
  const int table = (rop2 - 1) & 0x0F;
  uint8_t r = 0;
  // Bit (p << 1 | d) of the table gives the result for those input bits.
  if (table & 1) r |= static_cast<uint8_t>(~p & ~d);
  if (table & 2) r |= static_cast<uint8_t>(~p & d);
  if (table & 4) r |= static_cast<uint8_t>(p & ~d);
  if (table & 8) r |= static_cast<uint8_t>(p & d);
  return r;
}

uint8_t Rop3(uint8_t rop, uint8_t p, uint8_t s, uint8_t d) {
  switch (rop) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x55: return static_cast<uint8_t>(~d);
    case 0x66: return static_cast<uint8_t>(s ^ d);
    case 0x88: return static_cast<uint8_t>(s & d);
    case 0xEE: return static_cast<uint8_t>(s | d);
    case 0x5A: return static_cast<uint8_t>(p ^ d);
    case 0x00: return 0;
    case 0xFF: return 0xFF;
    default: break;
  }
  uint8_t r = 0;
  // Bit i of the code is the result for the input bits p, s, d read as the binary number i. Code
  // 0xB8 has bits 3, 4, 5 and 7 set, which yields d where s is 1 and p where s is 0.
  for (int i = 0; i < 8; ++i) {
    if (!(rop & (1 << i))) continue;
    const uint8_t pp = (i & 4) ? p : static_cast<uint8_t>(~p);
    const uint8_t ss = (i & 2) ? s : static_cast<uint8_t>(~s);
    const uint8_t dd = (i & 1) ? d : static_cast<uint8_t>(~d);
    r |= static_cast<uint8_t>(pp & ss & dd);
  }
  return r;
}

COLORREF MonoColour(COLORREF c) {
  return Luminance(GetRValue(c), GetGValue(c), GetBValue(c)) >= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void PaintCoverage(platform::RgbImage& image, const SpanRegion& cov, const Paint& paint, int rop2, bool mono) {
  if (image.IsEmpty()) return;
  const int width = image.Width(), height = image.Height();
  // A missing or zero-sized pattern counts as none, which also keeps the modulo below from
  // dividing by zero.
  const int pw = paint.pattern ? paint.pattern->Width() : 0, ph = paint.pattern ? paint.pattern->Height() : 0;
  if (rop2 == 13 && !(pw > 0 && ph > 0)) {
    // One colour copied over (R2_COPYPEN without a pattern): every pixel becomes the same three bytes.
    uint8_t r = GetRValue(paint.colour), g = GetGValue(paint.colour), b = GetBValue(paint.colour);
    if (mono) r = g = b = Luminance(r, g, b) >= 128 ? 255 : 0;
    cov.ForEach([&](int y, int x0, int x1) {
      if (y < 0 || y >= height) return;
      // A span outside the image can come out with x1 below x0; the end pointer then lies before
      // the start and the loop does nothing.
      x0 = std::max(x0, 0), x1 = std::min(x1, width);
      for (uint8_t* p = image.Row(y) + 3 * x0, *end = p + 3 * (x1 - x0); p < end; p += 3) p[0] = r, p[1] = g, p[2] = b;
    });
    return;
  }
  cov.ForEach([&](int y, int x0, int x1) {
    if (y < 0 || y >= height) return;
    x0 = std::max(x0, 0), x1 = std::min(x1, width);
    if (x0 >= x1) return;
    uint8_t* p = image.Row(y) + 3 * x0;
    for (int x = x0; x < x1; ++x, p += 3) {
      COLORREF c = paint.colour;
      if (pw > 0 && ph > 0) {
        // Tiles the pattern from its origin. The remainder of a negative offset is negative, so -1
        // with width 8 is moved to 7.
        int px = (x - paint.origin.x) % pw, py = (y - paint.origin.y) % ph;
        if (px < 0) px += pw;
        if (py < 0) py += ph;
        // A zero in the mask leaves the destination pixel untouched. The mask is indexed by row,
        // so it needs pw * ph entries.
        if (paint.patternMask && !(*paint.patternMask)[static_cast<size_t>(py * pw + px)]) continue;
        c = paint.pattern->GetPixel(px, py);
      }
      uint8_t r = Rop2(rop2, GetRValue(c), p[0]);
      uint8_t g = Rop2(rop2, GetGValue(c), p[1]);
      uint8_t b = Rop2(rop2, GetBValue(c), p[2]);
      // The threshold is applied after the raster operation, so a pixel written in mono mode is
      // pure black or white whatever was there before.
      if (mono) r = g = b = Luminance(r, g, b) >= 128 ? 255 : 0;
      p[0] = r, p[1] = g, p[2] = b;
    }
  });
}

void BlendMask(platform::RgbImage& image, const SpanRegion& clip, const std::vector<uint8_t>& mask, int maskWidth,
               int maskHeight, int maskX, int maskY, COLORREF colour, bool hard, bool mono) {
  // Clips to the mask and the image at once, which keeps both pointers below within their buffers.
  // The mask must hold maskWidth * maskHeight bytes, row by row.
  const SpanRegion area = clip.Intersect(CRect(std::max(maskX, 0), std::max(maskY, 0),
                                               std::min(maskX + maskWidth, image.Width()),
                                               std::min(maskY + maskHeight, image.Height())));
  const int cr = GetRValue(colour), cg = GetGValue(colour), cb = GetBValue(colour);
  area.ForEach([&](int y, int x0, int x1) {
    const uint8_t* m = mask.data() + static_cast<size_t>(y - maskY) * maskWidth + (x0 - maskX);
    uint8_t* p = image.Row(y) + 3 * x0;
    for (int x = x0; x < x1; ++x, ++m, p += 3) {
      int a = *m;
      // Hard edges and mono images have no partial cover: a value from 128 up paints fully, a
      // lower one not at all.
      if (hard || mono) a = a >= 128 ? 255 : 0;
      if (a == 0) continue;
      // A weighted average, with 127 added to round to nearest. Colour 200 over 100 at a = 128
      // gives 38427 / 255 = 150, and a = 255 gives exactly the colour.
      p[0] = static_cast<uint8_t>((cr * a + p[0] * (255 - a) + 127) / 255);
      p[1] = static_cast<uint8_t>((cg * a + p[1] * (255 - a) + 127) / 255);
      p[2] = static_cast<uint8_t>((cb * a + p[2] * (255 - a) + 127) / 255);
      if (mono) p[0] = p[1] = p[2] = Luminance(p[0], p[1], p[2]) >= 128 ? 255 : 0;
    }
  });
}

}  // namespace platform::ui::detail
