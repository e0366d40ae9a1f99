#include "platform/ui/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::ui::detail {

namespace {

constexpr double kEps = 1e-9;
constexpr double kPi = 3.14159265358979323846;

/// Merges sorted spans of one row into disjoint ones (touching spans join).
void MergeRow(std::vector<Span>& row) {
  if (row.size() < 2) return;
  std::sort(row.begin(), row.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
  size_t out = 0;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i].x0 <= row[out].x1)
      row[out].x1 = std::max(row[out].x1, row[i].x1);
    else
      row[++out] = row[i];
  }
  row.resize(out + 1);
}

/// One row of a boolean combination: walks the edges of both span lists.
std::vector<Span> CombineRow(const std::vector<Span>* a, const std::vector<Span>* b, int op) {
  static const std::vector<Span> kNone;
  const std::vector<Span>& ra = a ? *a : kNone;
  const std::vector<Span>& rb = b ? *b : kNone;
  std::vector<int> xs;
  xs.reserve(2 * (ra.size() + rb.size()));
  for (const Span& s : ra) xs.push_back(s.x0), xs.push_back(s.x1);
  for (const Span& s : rb) xs.push_back(s.x0), xs.push_back(s.x1);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    const int x = xs[k];
    while (ia < ra.size() && ra[ia].x1 <= x) ++ia;
    while (ib < rb.size() && rb[ib].x1 <= x) ++ib;
    const bool inA = ia < ra.size() && ra[ia].x0 <= x;
    const bool inB = ib < rb.size() && rb[ib].x0 <= x;
    bool in = false;
    switch (op) {
      case 1: in = inA && inB; break;
      case 2: in = inA || inB; break;
      case 3: in = inA != inB; break;
      case 4: in = inA && !inB; break;
      default: in = inA; break;
    }
    if (!in) continue;
    if (!out.empty() && out.back().x1 == x)
      out.back().x1 = xs[k + 1];
    else
      out.push_back(Span{x, xs[k + 1]});
  }
  return out;
}

inline uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>((299 * r + 587 * g + 114 * b) / 1000);
}

}  // namespace

// --- SpanRegion ------------------------------------------------------------------------------------------------------

SpanRegion SpanRegion::FromRect(int left, int top, int right, int bottom) {
  left = std::max(left, -kCoordinateLimit), top = std::max(top, -kCoordinateLimit);
  right = std::min(right, kCoordinateLimit), bottom = std::min(bottom, kCoordinateLimit);
  SpanRegion r;
  if (left >= right || top >= bottom) return r;
  r.m_top = top;
  r.m_rows.assign(static_cast<size_t>(bottom - top), std::vector<Span>{Span{left, right}});
  return r;
}

CRect SpanRegion::Bounds() const {
  if (m_rows.empty()) return CRect();
  int left = INT32_MAX, right = INT32_MIN;
  for (const auto& row : m_rows)
    if (!row.empty()) left = std::min(left, row.front().x0), right = std::max(right, row.back().x1);
  return CRect(left, m_top, right, m_top + static_cast<int>(m_rows.size()));
}

bool SpanRegion::IsRectangle() const {
  if (m_rows.empty()) return true;
  for (const auto& row : m_rows)
    if (row.size() != 1 || row[0].x0 != m_rows[0][0].x0 || row[0].x1 != m_rows[0][0].x1) return false;
  return true;
}

bool SpanRegion::Contains(int x, int y) const {
  if (y < m_top || y >= m_top + static_cast<int>(m_rows.size())) return false;
  const auto& row = m_rows[static_cast<size_t>(y - m_top)];
  auto it = std::upper_bound(row.begin(), row.end(), x, [](int v, const Span& s) { return v < s.x1; });
  return it != row.end() && it->x0 <= x;
}

int64_t SpanRegion::Area() const {
  int64_t a = 0;
  ForEach([&a](int, int x0, int x1) { a += x1 - x0; });
  return a;
}

void SpanRegion::Offset(int dx, int dy) {
  m_top += dy;
  if (dx == 0) return;
  for (auto& row : m_rows)
    for (Span& s : row) s.x0 += dx, s.x1 += dx;
}

void SpanRegion::Trim() {
  size_t first = 0;
  while (first < m_rows.size() && m_rows[first].empty()) ++first;
  size_t last = m_rows.size();
  while (last > first && m_rows[last - 1].empty()) --last;
  if (first == last) {
    m_rows.clear();
    m_top = 0;
    return;
  }
  if (last < m_rows.size()) m_rows.erase(m_rows.begin() + static_cast<long>(last), m_rows.end());
  if (first > 0) {
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<long>(first));
    m_top += static_cast<int>(first);
  }
}

SpanRegion SpanRegion::Combine(const SpanRegion& a, const SpanRegion& b, int op) {
  SpanRegion out;
  if (a.IsEmpty() && b.IsEmpty()) return out;
  const int aBottom = a.m_top + static_cast<int>(a.m_rows.size());
  const int bBottom = b.m_top + static_cast<int>(b.m_rows.size());
  int top, bottom;
  if (a.IsEmpty())
    top = b.m_top, bottom = bBottom;
  else if (b.IsEmpty())
    top = a.m_top, bottom = aBottom;
  else
    top = std::min(a.m_top, b.m_top), bottom = std::max(aBottom, bBottom);
  out.m_top = top;
  out.m_rows.resize(static_cast<size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    const std::vector<Span>* ra =
        (!a.IsEmpty() && y >= a.m_top && y < aBottom) ? &a.m_rows[static_cast<size_t>(y - a.m_top)] : nullptr;
    const std::vector<Span>* rb =
        (!b.IsEmpty() && y >= b.m_top && y < bBottom) ? &b.m_rows[static_cast<size_t>(y - b.m_top)] : nullptr;
    if (ra == nullptr && rb == nullptr) continue;
    out.m_rows[static_cast<size_t>(y - top)] = CombineRow(ra, rb, op);
  }
  out.Trim();
  return out;
}

SpanRegion SpanRegion::Intersect(const CRect& r) const {
  if (IsEmpty() || r.IsRectEmpty()) return SpanRegion();
  SpanRegion out;
  const int top = std::max(m_top, static_cast<int>(r.top));
  const int bottom = std::min(m_top + static_cast<int>(m_rows.size()), static_cast<int>(r.bottom));
  if (top >= bottom) return out;
  out.m_top = top;
  out.m_rows.resize(static_cast<size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    std::vector<Span>& dst = out.m_rows[static_cast<size_t>(y - top)];
    for (const Span& s : m_rows[static_cast<size_t>(y - m_top)]) {
      const int x0 = std::max(s.x0, static_cast<int>(r.left)), x1 = std::min(s.x1, static_cast<int>(r.right));
      if (x0 < x1) dst.push_back(Span{x0, x1});
    }
  }
  out.Trim();
  return out;
}

bool SpanRegion::operator==(const SpanRegion& other) const {
  if (m_rows.size() != other.m_rows.size() || (!m_rows.empty() && m_top != other.m_top)) return false;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const auto& a = m_rows[i];
    const auto& b = other.m_rows[i];
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (a[k].x0 != b[k].x0 || a[k].x1 != b[k].x1) return false;
  }
  return true;
}

SpanRegion CoverageBuilder::Build() {
  SpanRegion out;
  if (m_items.empty()) return out;
  int top = INT32_MAX, bottom = INT32_MIN;
  for (const auto& it : m_items) top = std::min(top, it.first), bottom = std::max(bottom, it.first + 1);
  out.m_top = top;
  out.m_rows.resize(static_cast<size_t>(bottom - top));
  for (const auto& it : m_items) out.m_rows[static_cast<size_t>(it.first - top)].push_back(it.second);
  for (auto& row : out.m_rows) MergeRow(row);
  m_items.clear();
  out.Trim();
  return out;
}

// --- Figures ---------------------------------------------------------------------------------------------------------

int64_t LineSteps(POINT a, POINT b) {
  return std::max(std::llabs(static_cast<int64_t>(b.x) - a.x), std::llabs(static_cast<int64_t>(b.y) - a.y));
}

void LinePixels(POINT a, POINT b, bool includeLast, const CRect& limit, std::vector<LinePixel>& out) {
  const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
  const int64_t n = LineSteps(a, b);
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
  const int64_t first = n == 0 ? 0 : std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 * n)) - 1);
  const int64_t end = n == 0 ? last : std::min<int64_t>(last, static_cast<int64_t>(std::ceil(t1 * n)) + 1);
  // Step i moves one pixel along the longer axis; the other coordinate is rounded (halves upwards).
  auto rounded = [n](int64_t i, int64_t d) {
    const __int128 num = static_cast<__int128>(2) * i * d + n;
    const __int128 den = static_cast<__int128>(2) * n;
    __int128 qv = num / den;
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
    out.push_back(LinePixel{POINT{static_cast<LONG>(x), static_cast<LONG>(y)}, i});
  }
}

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
  if (right < left - kEps || bottom < top - kEps) return SpanRegion();
  rx = std::max(0.0, std::min(rx, (right - left) / 2));
  ry = std::max(0.0, std::min(ry, (bottom - top) / 2));
  const CRect cut = limit & FullLimit();
  const int y0 = static_cast<int>(std::max<double>(std::ceil(top - kEps), cut.top));
  const int y1 = static_cast<int>(std::min<double>(std::floor(bottom + kEps), cut.bottom - 1.0));
  for (int y = y0; y <= y1; ++y) {
    double inset = 0;
    double dy = 0;
    if (y < top + ry)
      dy = top + ry - y;
    else if (y > bottom - ry)
      dy = y - (bottom - ry);
    if (dy > 0 && ry > 0) {
      const double t = std::min(1.0, dy / ry);
      inset = rx - rx * std::sqrt(std::max(0.0, 1 - t * t));
    }
    const double x0 = std::max<double>(std::ceil(left + inset - kEps), cut.left);
    const double x1 = std::min<double>(std::floor(right - inset + kEps), cut.right - 1.0);
    if (x0 <= x1) cov.AddSpan(y, static_cast<int>(x0), static_cast<int>(x1) + 1);
  }
  return cov.Build();
}

SpanRegion Outline(const SpanRegion& shape) {
  if (shape.IsEmpty()) return shape;
  // The inside: pixels whose four neighbours are all in the shape.
  SpanRegion up = shape, down = shape, left = shape, right = shape;
  up.Offset(0, -1), down.Offset(0, 1), left.Offset(-1, 0), right.Offset(1, 0);
  SpanRegion inner = SpanRegion::Combine(shape, up, 1);
  inner = SpanRegion::Combine(inner, down, 1);
  inner = SpanRegion::Combine(inner, left, 1);
  inner = SpanRegion::Combine(inner, right, 1);
  return SpanRegion::Combine(shape, inner, 4);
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
      winding += (fillMode == 2) ? xs[k].second : 1;
      const bool inside = (fillMode == 2) ? winding != 0 : (winding & 1) != 0;
      if (!inside) continue;
      const double x0 = std::max<double>(std::ceil(xs[k].first - kEps), cut.left);
      const double x1 = std::min<double>(std::ceil(xs[k + 1].first - kEps), cut.right);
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
  const bool band = len > kEps;
  const double nx = band ? -vy / len * r : 0, ny = band ? vx / len * r : 0;
  const double quad[4][2] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
  const CRect cut = limit & FullLimit();
  const int y0 = static_cast<int>(std::max<double>(std::floor(std::min(ay, by) - r), cut.top));
  const int y1 = static_cast<int>(std::min<double>(std::ceil(std::max(ay, by) + r), cut.bottom - 1.0));
  for (int y = y0; y <= y1; ++y) {
    double lo = 1e300, hi = -1e300;
    for (int end = 0; end < 2; ++end) {
      const double cx = end ? bx : ax, cy = end ? by : ay;
      const double d2 = r * r - (y - cy) * (y - cy);
      if (d2 < -kEps) continue;
      const double h = std::sqrt(std::max(0.0, d2));
      lo = std::min(lo, cx - h), hi = std::max(hi, cx + h);
    }
    for (int k = 0; band && k < 4; ++k) {
      const double* p = quad[k];
      const double* q = quad[(k + 1) % 4];
      if (y < std::min(p[1], q[1]) - kEps || y > std::max(p[1], q[1]) + kEps) continue;
      if (std::fabs(q[1] - p[1]) < kEps) {
        lo = std::min(lo, std::min(p[0], q[0])), hi = std::max(hi, std::max(p[0], q[0]));
      } else {
        const double x = p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
        lo = std::min(lo, x), hi = std::max(hi, x);
      }
    }
    if (lo > hi) continue;
    const double x0 = std::max<double>(std::ceil(lo - kEps), cut.left);
    const double x1 = std::min<double>(std::floor(hi + kEps), cut.right - 1.0);
    if (x0 <= x1) cov.AddSpan(y, static_cast<int>(x0), static_cast<int>(x1) + 1);
  }
}

SpanRegion AngleFilter(const SpanRegion& shape, double cx, double cy, double start, double sweep) {
  if (std::fabs(sweep) >= 2 * kPi - kEps) return shape;
  if (sweep < 0) start += sweep, sweep = -sweep;
  CoverageBuilder cov;
  shape.ForEach([&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      // Screen y grows downwards: counter-clockwise on screen is the y-up angle.
      double a = std::atan2(cy - y, x - cx) - start;
      a = std::fmod(a, 2 * kPi);
      if (a < 0) a += 2 * kPi;
      if (a <= sweep + 1e-7 || (x == cx && y == cy)) cov.AddPixel(x, y);
    }
  });
  return cov.Build();
}

SpanRegion ChordFilter(const SpanRegion& shape, double ax, double ay, double bx, double by) {
  CoverageBuilder cov;
  shape.ForEach([&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      // Left of a -> b in the y-up sense: cross product (b - a) x (p - a) >= 0 with y flipped.
      const double cross = (bx - ax) * (ay - y) - (ay - by) * (x - ax);
      if (cross >= -0.5) cov.AddPixel(x, y);
    }
  });
  return cov.Build();
}

// --- Painting --------------------------------------------------------------------------------------------------------

uint8_t Rop2(int rop2, uint8_t p, uint8_t d) {
  switch (rop2) {
    case 13: return p;                                 // R2_COPYPEN
    case 7: return static_cast<uint8_t>(p ^ d);        // R2_XORPEN
    case 6: return static_cast<uint8_t>(~d);           // R2_NOT
    case 11: return d;                                 // R2_NOP
    default: break;
  }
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
  const SpanRegion inside = cov.Intersect(CRect(0, 0, image.Width(), image.Height()));
  const int pw = paint.pattern ? paint.pattern->Width() : 0, ph = paint.pattern ? paint.pattern->Height() : 0;
  inside.ForEach([&](int y, int x0, int x1) {
    uint8_t* p = image.Row(y) + 3 * x0;
    for (int x = x0; x < x1; ++x, p += 3) {
      COLORREF c = paint.colour;
      if (pw > 0 && ph > 0) {
        int px = (x - paint.origin.x) % pw, py = (y - paint.origin.y) % ph;
        if (px < 0) px += pw;
        if (py < 0) py += ph;
        if (paint.patternMask && !(*paint.patternMask)[static_cast<size_t>(py * pw + px)]) continue;
        c = paint.pattern->GetPixel(px, py);
      }
      uint8_t r = Rop2(rop2, GetRValue(c), p[0]);
      uint8_t g = Rop2(rop2, GetGValue(c), p[1]);
      uint8_t b = Rop2(rop2, GetBValue(c), p[2]);
      if (mono) r = g = b = Luminance(r, g, b) >= 128 ? 255 : 0;
      p[0] = r, p[1] = g, p[2] = b;
    }
  });
}

void BlendMask(platform::RgbImage& image, const SpanRegion& clip, const std::vector<uint8_t>& mask, int maskWidth,
               int maskHeight, int maskX, int maskY, COLORREF colour, bool hard, bool mono) {
  const SpanRegion area = clip.Intersect(CRect(std::max(maskX, 0), std::max(maskY, 0),
                                               std::min(maskX + maskWidth, image.Width()),
                                               std::min(maskY + maskHeight, image.Height())));
  const int cr = GetRValue(colour), cg = GetGValue(colour), cb = GetBValue(colour);
  area.ForEach([&](int y, int x0, int x1) {
    const uint8_t* m = mask.data() + static_cast<size_t>(y - maskY) * maskWidth + (x0 - maskX);
    uint8_t* p = image.Row(y) + 3 * x0;
    for (int x = x0; x < x1; ++x, ++m, p += 3) {
      int a = *m;
      if (hard || mono) a = a >= 128 ? 255 : 0;
      if (a == 0) continue;
      p[0] = static_cast<uint8_t>((cr * a + p[0] * (255 - a) + 127) / 255);
      p[1] = static_cast<uint8_t>((cg * a + p[1] * (255 - a) + 127) / 255);
      p[2] = static_cast<uint8_t>((cb * a + p[2] * (255 - a) + 127) / 255);
      if (mono) p[0] = p[1] = p[2] = Luminance(p[0], p[1], p[2]) >= 128 ? 255 : 0;
    }
  });
}

}  // namespace platform::ui::detail
