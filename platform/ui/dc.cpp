// Device contexts: the drawing state, memory and printing contexts, CDC's drawing operations over the
// rasteriser, copies between contexts, text, and the Win32 functions on HDC.

#include "platform/ui/dc.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/gbk.h"
#include "platform/ui/gdi_state.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wx_bridge.h"

using platform::RgbImage;
using platform::ui::detail::BitmapData;
using platform::ui::detail::BrushData;
using platform::ui::detail::CoverageBuilder;
using platform::ui::detail::DcState;
using platform::ui::detail::FontData;
using platform::ui::detail::GdiKind;
using platform::ui::detail::ObjectAs;
using platform::ui::detail::Paint;
using platform::ui::detail::PaletteData;
using platform::ui::detail::PenData;
using platform::ui::detail::RegionData;
using platform::ui::detail::SpanRegion;

namespace {

constexpr double kPi = 3.14159265358979323846;
/// Radians: an arc sweep this close to none or a full turn is a full turn; equal radials differ only by rounding.
constexpr double kSweepSlack = 1e-12;
/// Screen resolution reported by every context but printing ones.
constexpr int kScreenDpi = 96;
/// Side of the halftone brush's pattern.
constexpr int kHalftoneSide = 8;

// The registries live for the whole process (never destroyed), so objects that go at exit can still use them.
std::unordered_set<HDC>& LiveContexts() {
  // StateOf looks a handle up here before it follows the pointer, so a handle whose context was
  // deleted is answered with null and is not read. The DcState constructor adds the entry and the
  // destructor takes it out.
  static auto* live = new std::unordered_set<HDC>;
  return *live;
}

/// CDC objects attached to a context (Attach), and temporary ones made by FromHandle.
std::unordered_map<HDC, CDC*>& AttachedDCs() {
  // The pointers are not owned. Detach, the CDC destructor, the global DeleteDC and the DcState
  // destructor take entries out, so an entry must go before its CDC object does.
  static auto* attached = new std::unordered_map<HDC, CDC*>;
  return *attached;
}
// These objects are owned by the map, at most one for a handle. They stay until the drawing state
// of their context is destroyed, so a pointer from FromHandle is good for as long as the context
// lives.
std::unordered_map<HDC, std::unique_ptr<CDC>>& TemporaryDCs() {
  static auto* temporaries = new std::unordered_map<HDC, std::unique_ptr<CDC>>;
  return *temporaries;
}

/// The state of a context, with a window context's surface brought to the client size.
DcState* Ready(HDC hdc) {
  // An unknown handle gives null. Code that paints, reads pixels or clips comes through here
  // before it touches the surface; methods that just read or set a setting use StateOf and leave
  // the surface as it is.
  DcState* st = platform::ui::detail::StateOf(hdc);
  if (st != nullptr && st->kind == DcState::Kind::kWindow) platform::ui::detail::SyncSurface(*st);
  return st;
}

// Corners may come in either order: (10, 5, 2, 9) becomes left 2, top 5, right 10, bottom 9. The
// code after it relies on left not lying beyond right and top not beyond bottom.
CRect Normalized(int x1, int y1, int x2, int y2) {
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  return r;
}

// Both corners go through the same point mapping, which shifts by the origins. MM_TEXT is the
// single map mode SetMapMode accepts, so a rectangle keeps its size and a normalized one stays
// normalized.
CRect ToDevice(const DcState& st, const CRect& r) {
  return CRect(st.ToDevice(r.left, r.top), st.ToDevice(r.right, r.bottom));
}

// The top byte of a COLORREF holds flags and not colour, so it is cleared first. The settings keep
// the colour as it was set, and this conversion runs at painting time, because selecting another
// bitmap can change whether the context is monochrome.
COLORREF Shown(const DcState& st, COLORREF c) {
  c &= 0x00FFFFFF;
  return st.Mono() ? platform::ui::detail::MonoColour(c) : c;
}

// --- Pens and brushes -----------------------------------------------------------------------------------------------

/// Pixels a pen puts on a path: `on` the pen colour, `off` the gaps of a dashed style.
struct Stroke {
  SpanRegion on;
  // Stays empty for solid pens and for pens wider than one pixel; PaintStroke then has no gaps to
  // paint.
  SpanRegion off;
};

// The pointer is tested before the style. Callers use this test as their licence to read st.s.pen,
// so it has to come before any use of the pen's width or colour.
bool PenDraws(const DcState& st) { return st.s.pen && st.s.pen->Style() != PS_NULL; }

/// The pen's pixels along device paths (each an open polyline, or closed when `closed`).
Stroke StrokePaths(DcState& st, const std::vector<std::vector<POINT>>& paths, bool closed) {
  // The result is a set of pixels and nothing is painted yet. That lets callers join strokes with
  // other bands, or cut them out of a fill, so that a pixel is painted once even where segments
  // cross, which matters for raster modes such as R2_XORPEN.
  Stroke out;
  if (!PenDraws(st)) return out;
  const PenData& pen = *st.s.pen;
  // The margin lets a segment whose middle line runs just outside the surface still contribute the
  // edge of a wide pen. The exact clipping comes later in PaintArea; this limit just saves work on
  // far-away pixels.
  const CRect limit = st.Limit(pen.width + 2);
  if (limit.IsRectEmpty()) return out;
  CoverageBuilder on, off;
  // Wide pens are drawn solid whatever their style: the dash pattern is looked up after this
  // branch has returned.
  if (pen.width > 1) {
    for (const auto& path : paths) {
      const size_t n = path.size();
      // A path of one point is handed over as a segment from the point to itself. The loop below
      // skips it through its n > 1 condition.
      if (n == 1)
        platform::ui::detail::AddThickSegment(on, path[0].x, path[0].y, path[0].x, path[0].y, pen.width, limit);
      // An open path of 4 points has the segments 0-1, 1-2 and 2-3. When closed, the bound grows
      // by one and i reaches 3, where (3 + 1) % 4 leads back to point 0.
      for (size_t i = 0; i + 1 < n + (closed ? 1 : 0) && n > 1; ++i) {
        const POINT& a = path[i];
        const POINT& b = path[(i + 1) % n];
        platform::ui::detail::AddThickSegment(on, a.x, a.y, b.x, b.y, pen.width, limit);
      }
    }
    out.on = on.Build();
    return out;
  }
  // The lengths alternate: even places are drawn in the pen colour, odd places are gaps. An empty
  // pattern gives period 0, which the pixel loop treats as a solid line.
  const std::vector<int>& dashes = platform::ui::detail::DashPattern(pen.Style());
  int64_t period = 0;
  for (int d : dashes) period += d;
  std::vector<platform::ui::detail::LinePixel> pixels;
  for (const auto& path : paths) {
    const size_t n = path.size();
    // Unlike a wide pen, a pen of one pixel leaves nothing for a path of a single point.
    if (n < 2) continue;
    // The dash pattern runs on along the whole path: a pixel's place in it is its step from the path's start.
    int64_t offset = 0;
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
      const POINT& a = path[i];
      const POINT& b = path[(i + 1) % n];
      pixels.clear();
      platform::ui::detail::LinePixels(a, b, false, limit, pixels);
      for (const platform::ui::detail::LinePixel& px : pixels) {
        bool gap = false;
        if (period > 0) {
          // With dashes {3, 2} the period is 5. A pixel at total step 8 has k = 3; that is not
          // below 3, so k becomes 0 and the second entry matches. Its index 1 is odd, so the pixel
          // is a gap.
          int64_t k = (offset + px.step) % period;
          for (size_t d = 0; d < dashes.size(); ++d) {
            if (k < dashes[d]) {
              gap = (d % 2) == 1;
              break;
            }
            k -= dashes[d];
          }
        }
        if (gap)
          off.AddPixel(px.p.x, px.p.y);
        else
          on.AddPixel(px.p.x, px.p.y);
      }
      // The full step count of the segment is added even when the limit left pixels out, so the
      // dashes keep their places when part of the path lies outside the drawing area.
      offset += platform::ui::detail::LineSteps(a, b);
    }
  }
  out.on = on.Build();
  out.off = off.Build();
  return out;
}

/// Paints a stroke: the pen colour, and the gaps in the background colour when the background is opaque.
void PaintStroke(DcState& st, const Stroke& stroke) {
  // Figures call this with a band of their own, without asking whether there is a pen, so the test
  // is needed here before the pen's colour is read.
  if (!PenDraws(st)) return;
  Paint pen;
  pen.colour = Shown(st, st.s.pen->colour);
  st.PaintArea(stroke.on, pen, st.s.rop2);
  // With a TRANSPARENT background the gaps keep what was on the surface. With OPAQUE they are
  // painted with the same raster mode as the dashes.
  if (!stroke.off.IsEmpty() && st.s.bkMode == OPAQUE) {
    Paint gap;
    gap.colour = Shown(st, st.s.bkColour);
    st.PaintArea(stroke.off, gap, st.s.rop2);
  }
}

/// A brush as paint for the context (its colours resolved against the text and background colours).
struct BrushPaint {
  // After MakeBrushPaint the paint may point at the pattern and mask in this same object. It must
  // therefore outlive the painting and must not be copied or moved once it is filled, or the
  // pointers would lead to the old object.
  Paint paint;
  RgbImage pattern;
  std::vector<uint8_t> mask;
  // False for no brush or a BS_NULL brush. FillWithBrush then paints nothing, and PatternAt
  // answers black.
  bool draws = false;
};

// Tells whether a pixel of the 8 x 8 hatch cell belongs to a line. Row 0 is at the top, so x == y
// runs down to the right and x + y == 7 runs up to the right, through (0, 7) and (7, 0). An
// unknown hatch has no line pixels.
bool HatchPixel(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

// Solid brushes give a plain colour, hatches an 8 x 8 tile with a mask, and pattern brushes a
// recoloured picture. The text and background colours are read now, so the result holds for the
// current settings and is made anew for each fill.
void MakeBrushPaint(const DcState& st, const BrushData* brush, BrushPaint& out) {
  out.draws = false;
  if (brush == nullptr || brush->style == BS_NULL) return;
  out.draws = true;
  out.paint = Paint();
  // Tiles are counted from this point in device coordinates, so two areas filled side by side
  // continue the same pattern.
  out.paint.origin = st.s.brushOrg;
  if (brush->style == BS_SOLID) {
    out.paint.colour = Shown(st, brush->colour);
    return;
  }
  if (brush->style == BS_HATCHED) {
    out.pattern.Reset(8, 8, Shown(st, st.s.bkColour));
    // The mask says which tile pixels are painted. An OPAQUE background starts with 1 everywhere,
    // so the spaces get the background colour; TRANSPARENT starts with 0 and the loop below
    // switches on the hatch lines alone.
    out.mask.assign(64, st.s.bkMode == OPAQUE ? 1 : 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (HatchPixel(brush->hatch, x, y)) {
          out.pattern.SetPixel(x, y, Shown(st, brush->colour));
          out.mask[static_cast<size_t>(y * 8 + x)] = 1;
        }
    out.paint.pattern = &out.pattern;
    out.paint.patternMask = &out.mask;
    return;
  }
  // The picture is assigned to the local paint first because the steps below rewrite its colours,
  // while the brush data is shared and may be in use in other contexts.
  out.pattern = brush->pattern;
  // A monochrome pattern holds no colours of its own: its black pixels take the text colour and
  // the others the background colour of the context it is painted in.
  if (brush->monoPattern) {
    const COLORREF zero = Shown(st, st.s.textColour), one = Shown(st, st.s.bkColour);
    for (int y = 0; y < out.pattern.Height(); ++y)
      for (int x = 0; x < out.pattern.Width(); ++x)
        out.pattern.SetPixel(x, y, out.pattern.GetPixel(x, y) == RGB(0, 0, 0) ? zero : one);
  } else if (st.Mono()) {
    for (int y = 0; y < out.pattern.Height(); ++y)
      for (int x = 0; x < out.pattern.Width(); ++x)
        out.pattern.SetPixel(x, y, platform::ui::detail::MonoColour(out.pattern.GetPixel(x, y)));
  }
  out.paint.pattern = &out.pattern;
}

// The BrushPaint lives on this stack frame until PaintArea has returned, which keeps the pattern
// and mask it points to valid.
void FillWithBrush(DcState& st, const SpanRegion& area, const BrushData* brush, int rop2) {
  BrushPaint bp;
  MakeBrushPaint(st, brush, bp);
  if (bp.draws) st.PaintArea(area, bp.paint, rop2);
}

/// The brush colour of pattern position (x, y) in device coordinates (for raster codes with a pattern).
COLORREF PatternAt(const BrushPaint& bp, int x, int y) {
  if (!bp.draws) return RGB(0, 0, 0);
  if (bp.paint.pattern == nullptr) return bp.paint.colour;
  const int w = bp.paint.pattern->Width(), h = bp.paint.pattern->Height();
  int px = (x - bp.paint.origin.x) % w, py = (y - bp.paint.origin.y) % h;
  // The % operator keeps the sign of its left side: with width 8 and origin 0, x = -3 gives -3,
  // and adding 8 leads to column 5. Without this step, positions left of or above the origin would
  // ask for pixels outside the tile.
  if (px < 0) px += w;
  if (py < 0) py += h;
  return bp.paint.pattern->GetPixel(px, py);
}

// --- Closed figures ------------------------------------------------------------------------------------------------

/// The shape of a rectangle, rounded rectangle or ellipse with the pen's band and the inside.
struct Figure {
  // When a pen draws, band and inside share no pixel, so painting one after the other touches each
  // pixel once. Without a pen the band is empty.
  SpanRegion band;    ///< the pen's pixels
  SpanRegion inside;  ///< the brush's pixels
  // Measured between pixel centres: a figure over the pixels 0 to 9 has its centre at 4.5 and a
  // half axis of 4.5. Arcs use these numbers for their angles and end points.
  double cx = 0, cy = 0, rx = 0, ry = 0;  ///< centre and half axes of the figure's path
};

/// A figure in the device rectangle [l, r) x [t, b) with corner radii (rx, ry) given for the path; ellipse
/// sets the radii to half the size.
Figure MakeFigure(DcState& st, CRect d, double cornerW, double cornerH, bool ellipse) {
  Figure f;
  // The margin grows with the pen so that a wide band reaching in from outside the surface is
  // kept. Without a pen a few pixels are enough.
  const CRect limit = st.Limit(PenDraws(st) ? st.s.pen->width + 3 : 3);
  // One edge is turned into a double before the sum, so large coordinates do not overflow an int.
  // The 1 comes off because right and bottom are exclusive.
  f.cx = (static_cast<double>(d.left) + d.right - 1) / 2, f.cy = (static_cast<double>(d.top) + d.bottom - 1) / 2;
  f.rx = (static_cast<double>(d.right) - 1 - d.left) / 2, f.ry = (static_cast<double>(d.bottom) - 1 - d.top) / 2;
  // The corner sizes are the full width and height of the corner ellipse, so they are halved here.
  // For an ellipse the radii are the half axes themselves, which turns the rounded box into an
  // ellipse.
  const double rx = ellipse ? f.rx : cornerW / 2.0, ry = ellipse ? f.ry : cornerH / 2.0;
  // For the rectangle [0, 10) the inside then runs over the pixels 0 to 8, and the half axis of an
  // ellipse shrinks from 4.5 to 4.0 to match.
  if (!PenDraws(st)) {
    // Without a pen the inside reaches one pixel less to the right and bottom.
    f.inside = platform::ui::detail::RoundedBox(d.left, d.top, d.right - 2, d.bottom - 2, ellipse ? (f.rx - 0.5) : rx,
                                                ellipse ? (f.ry - 0.5) : ry, limit);
    return f;
  }
  const int w = st.s.pen->width;
  if (w <= 1) {
    // The full shape is built first, its outline becomes the band, and the inside is what is left.
    // Taking both from one shape means that no pixel is missed between border and fill.
    const SpanRegion shape = platform::ui::detail::RoundedBox(d.left, d.top, d.right - 1, d.bottom - 1, rx, ry, limit);
    f.band = platform::ui::detail::Outline(shape);
    // The numbers passed to Combine are the Win32 region modes: 1 is RGN_AND, 2 is RGN_OR and 4 is
    // RGN_DIFF, first region minus second.
    f.inside = SpanRegion::Combine(shape, f.band, 4);
    return f;
  }
  // A wide pen: centred on the path, or inside the rectangle for PS_INSIDEFRAME.
  const double grow = st.s.pen->Style() == PS_INSIDEFRAME ? 0 : (w - 1) / 2;
  // A pen of width 5 on the rectangle [0, 10) has grow 2: the outer box runs from -2 to 11 and the
  // inner one from 3 to 6, so the left side covers the pixels -2 to 2. The division inside grow is
  // on whole numbers: width 4 gives grow 1 and covers -1 to 2.
  const double ol = d.left - grow, ot = d.top - grow, orr = d.right - 1.0 + grow, ob = d.bottom - 1.0 + grow;
  const SpanRegion outer =
      platform::ui::detail::RoundedBox(ol, ot, orr, ob, rx > 0 ? rx + grow : 0, ry > 0 ? ry + grow : 0, limit);
  // A pen thicker than the corner radius would make the inner radius negative; it stops at 0 and
  // the inner corners become square. The outer box keeps square corners square by growing a radius
  // that is above 0.
  f.inside = platform::ui::detail::RoundedBox(ol + w, ot + w, orr - w, ob - w, std::max(0.0, rx + grow - w),
                                              std::max(0.0, ry + grow - w), limit);
  f.band = SpanRegion::Combine(outer, f.inside, 4);
  return f;
}

/// Angle (radians, counter-clockwise on screen) of the radial from the figure's centre through (x, y).
double RadialAngle(const Figure& f, int x, int y) { return std::atan2(f.cy - y, x - f.cx); }

/// Start angle and sweep of an arc by the context's arc direction; equal radials give a full turn.
void ArcSweep(const DcState& st, double start, double end, double& from, double& sweep) {
  // The loops bring the sweep into the range above 0 up to one full turn, counted
  // counter-clockwise. From 0 to a quarter turn that is pi/2, while the clockwise direction covers
  // the rest of the circle and is returned as -3/2 pi.
  double s = end - start;
  while (s <= kSweepSlack) s += 2 * kPi;
  while (s > 2 * kPi + kSweepSlack) s -= 2 * kPi;
  // The angles come from atan2, which can give the same direction as -pi or as pi. The second test
  // treats that pair as equal radials too.
  if (std::fabs(end - start) < kSweepSlack || std::fabs(std::fabs(end - start) - 2 * kPi) < kSweepSlack) s = 2 * kPi;
  from = start;
  // A full turn clockwise has to be -2 pi. Subtracting 2 pi from s as in the other cases would
  // leave 0 and lose the arc.
  sweep = st.s.arcDirection == AD_CLOCKWISE ? (s >= 2 * kPi ? -2 * kPi : s - 2 * kPi) : s;
}

/// The point of the figure's ellipse on the radial at `angle`.
POINT EllipsePoint(const Figure& f, double angle) {
  // Uses the polar form of the ellipse about its centre. With half axes 10 and 5, angle 0 gives k
  // = 50 / 5 = 10 and a quarter turn gives k = 50 / 10 = 5. A figure of one pixel has both half
  // axes 0; the point is then the centre. The sine is subtracted because y grows downwards.
  const double c = std::cos(angle), s = std::sin(angle);
  const double denom = std::hypot(f.ry * c, f.rx * s);
  const double k = denom > 0 ? f.rx * f.ry / denom : 0;
  return POINT{static_cast<LONG>(std::lround(f.cx + k * c)), static_cast<LONG>(std::lround(f.cy - k * s))};
}

// --- Copies ---------------------------------------------------------------------------------------------------------

/// True when raster code rop's result depends on the source.
bool UsesSource(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
// The eight bits of the code are the results for the combinations of pattern, source and
// destination, with the pattern as the highest index bit. If both halves are equal the pattern has
// no influence: 0xCC (copy the source) compares 0xC with 0xC, while 0xF0 (copy the pattern)
// compares 0xF with 0x0.
bool UsesPattern(uint8_t rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

/// The source pixel as seen by the destination: monochrome and colour converted as Win32 does.
COLORREF ConvertSource(COLORREF c, bool srcMono, bool dstMono, const DcState& src, const DcState& dst) {
  // From monochrome to colour, black becomes the destination's text colour and the rest its
  // background colour.
  if (srcMono && !dstMono) return c == RGB(0, 0, 0) ? dst.s.textColour : dst.s.bkColour;
  // From colour to monochrome, the source context's background colour becomes white and any other
  // colour black. Programs make masks this way: they set the background colour of the source to
  // the colour to be left out and copy it to a monochrome bitmap.
  if (!srcMono && dstMono) return c == (src.s.bkColour & 0x00FFFFFF) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return c;
}

/// Copies the source rectangle (device coordinates, sw x sh, negative for mirroring) of image `source` onto
/// the destination rectangle with the raster code; `sample` picks the source colour for a destination pixel.
/// transparent: a source colour left out (or CLR_INVALID).
bool Blit(DcState& dst, int x, int y, int w, int h, DcState* src, const RgbImage* source, int xs, int ys, int sw,
          int sh, DWORD dwRop, COLORREF transparent) {
  // The raster code proper is the third byte of dwRop: SRCCOPY, 0x00CC0020, gives 0xCC.
  const uint8_t rop = static_cast<uint8_t>((dwRop >> 16) & 0xFF);
  // A size of zero has nothing to draw and counts as done, before the source is looked at.
  if (w == 0 || h == 0) return TRUE;
  const bool needSource = UsesSource(rop);
  // A missing source is an error just for codes that depend on it; PatBlt passes none at all.
  if (needSource && (source == nullptr || sw == 0 || sh == 0)) return FALSE;
  // Mirroring when the signs differ.
  const bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
  // Sums are made in 64 bits and then held to the device range, so extreme coordinates cannot
  // overflow the fields of a CRect.
  auto hold = [](int64_t v) {
    return static_cast<int>(std::max(-DcState::kDeviceRange, std::min(DcState::kDeviceRange, v)));
  };
  // A rectangle from a corner and a signed size; a negative size reaches back from the pixel after the corner.
  auto span = [&hold](int corner, int size, LONG& lo, LONG& hi) {
    // Corner 10 with size -4 gives 10 - 4 + 1 = 7, so the range is [7, 11), the pixels 7 to 10.
    // The given corner is thus part of the rectangle in both directions.
    const int64_t a = size < 0 ? int64_t{corner} + size + 1 : corner;
    lo = hold(a), hi = hold(a + (size < 0 ? -int64_t{size} : size));
  };
  CRect drect, srect;
  span(x, w, drect.left, drect.right);
  span(y, h, drect.top, drect.bottom);
  span(xs, sw, srect.left, srect.right);
  span(ys, sh, srect.top, srect.bottom);
  // From here on the sizes are not negative; the direction lives on in flipX and flipY alone.
  const int dw = drect.Width(), dh = drect.Height(), aw = srect.Width(), ah = srect.Height();
  const bool srcMono = src != nullptr && src->Mono(), dstMono = dst.Mono();
  RgbImage& image = dst.Surface();
  // A plain copy between colour surfaces at the same size: the source's rows go over as they are.
  const bool plainCopy = rop == 0xCC && aw == dw && ah == dh && !flipX && !flipY && transparent == CLR_INVALID &&
                         !srcMono && !dstMono;
  // This path reads and writes in one pass, so it needs two different surfaces. Within one surface
  // a row could be overwritten before it is read, and the snapshot below is used instead.
  if (plainCopy && source != &image) {
    const SpanRegion area = dst.DrawableArea().Intersect(drect);
    const int shiftX = srect.left - drect.left, shiftY = srect.top - drect.top;  // source = destination + shift
    area.ForEach([&](int py, int x0, int x1) {
      const int sy = py + shiftY;
      if (sy < 0 || sy >= source->Height()) return;
      // Cuts the run to columns the source has: with shiftX = -5 the copy starts at destination
      // column 5, where the source column is 0. Pixels beyond the source are left as they are.
      const int a = std::max(x0, -shiftX), b = std::min(x1, source->Width() - shiftX);
      if (a < b)
        std::memcpy(image.Row(py) + 3 * a, source->Row(sy) + 3 * (a + shiftX), static_cast<size_t>(3 * (b - a)));
    });
    // The rows were written straight into the image, past PaintArea, so the change has to be
    // recorded by hand.
    dst.Touch(area.Bounds());
    return TRUE;
  }
  // A snapshot of the source keeps copies within one surface exact.
  RgbImage snapshot;
  if (needSource) {
    // A source rectangle that misses the picture altogether leaves an empty snapshot. Nothing is
    // drawn then, and the copy still counts as successful.
    snapshot = source->Crop(srect.left, srect.top, srect.right, srect.bottom);
    if (snapshot.IsEmpty()) return TRUE;
  }
  // Columns and rows of the source rectangle that lie before the picture are missing from the
  // snapshot. With srect.left = -3, snapshot column 0 is column 3 of the rectangle, so offX is 3.
  const int offX = std::max(0, static_cast<int>(-srect.left)), offY = std::max(0, static_cast<int>(-srect.top));
  BrushPaint bp;
  if (UsesPattern(rop)) MakeBrushPaint(dst, dst.s.brush.get(), bp);
  // Averaging has a use just where sizes differ; at equal size one source pixel belongs to one
  // destination pixel.
  const bool halftone = needSource && dst.s.stretchMode == HALFTONE && (aw != dw || ah != dh);

  // Taken in device coordinates: surface, system clip and clipping region are all applied here, so
  // the loops below write inside the image without further tests.
  const SpanRegion area = dst.DrawableArea().Intersect(drect);
  if (plainCopy) {
    // Within one surface: the snapshot's rows go over as they are.
    const int left = drect.left + offX;  // destination column of the snapshot's first column
    const int top = drect.top + offY;
    area.ForEach([&](int py, int x0, int x1) {
      const int sy = py - top;
      if (sy < 0 || sy >= snapshot.Height()) return;
      const int a = std::max(x0, left), b = std::min(x1, left + snapshot.Width());
      if (a < b)
        std::memcpy(image.Row(py) + 3 * a, snapshot.Row(sy) + 3 * (a - left), static_cast<size_t>(3 * (b - a)));
    });
    dst.Touch(area.Bounds());
    return TRUE;
  }
  area.ForEach([&](int py, int x0, int x1) {
    // A pixel has three bytes in the order red, green, blue. The pointer advances in the head of
    // the loop, so a pixel skipped with continue moves it on as well.
    uint8_t* p = image.Row(py) + 3 * x0;
    for (int px = x0; px < x1; ++px, p += 3) {
      COLORREF s = 0;
      if (needSource) {
        // Source position (in the rectangle) of this pixel's centre.
        int ix = static_cast<int>((static_cast<int64_t>(px - drect.left) * aw) / dw);
        // Whole-number division in 64 bits: 2 source rows over 4 destination rows give 0, 0, 1, 1.
        // The divisors cannot be 0 here, because a destination rectangle without width or height
        // leaves no pixels to visit.
        int iy = static_cast<int>((static_cast<int64_t>(py - drect.top) * ah) / dh);
        if (flipX) ix = aw - 1 - ix;
        if (flipY) iy = ah - 1 - iy;
        const int sx = ix - offX, sy = iy - offY;
        if (!snapshot.Contains(sx, sy)) continue;  // outside the source: left alone
        if (halftone) {
          // Average of the source pixels this destination pixel covers (at least one).
          int ex = static_cast<int>((static_cast<int64_t>(px - drect.left + 1) * aw + dw - 1) / dw);
          // The end of the block is rounded up and its start down. Going from 10 rows to 4,
          // destination row 1 starts at 10 / 4 = 2 and ends at (20 + 3) / 4 = 5, so the rows 2, 3
          // and 4 are averaged.
          int ey = static_cast<int>((static_cast<int64_t>(py - drect.top + 1) * ah + dh - 1) / dh);
          int bx = static_cast<int>((static_cast<int64_t>(px - drect.left) * aw) / dw);
          int by = static_cast<int>((static_cast<int64_t>(py - drect.top) * ah) / dh);
          // Mirroring counts the block from the other edge, which also exchanges its start and
          // end: of 10 columns, [2, 5) becomes [5, 8).
          if (flipX) std::swap(bx, ex), bx = aw - bx, ex = aw - ex;
          if (flipY) std::swap(by, ey), by = ah - by, ey = ah - ey;
          ex = std::max(ex, bx + 1), ey = std::max(ey, by + 1);
          // Only the part of the block that the snapshot holds.
          bx = std::max(bx, offX), by = std::max(by, offY);
          // A block can reach over the edge of the picture. The average is then taken over the
          // pixels that exist, and n counts just those.
          ex = std::min(ex, offX + snapshot.Width()), ey = std::min(ey, offY + snapshot.Height());
          int64_t r = 0, g = 0, b = 0, n = 0;
          for (int yy = by; yy < ey; ++yy)
            for (int xx = bx; xx < ex; ++xx) {
              const COLORREF c = snapshot.GetPixel(xx - offX, yy - offY);
              if (c == CLR_INVALID) continue;
              r += GetRValue(c), g += GetGValue(c), b += GetBValue(c), ++n;
            }
          if (n == 0) continue;
          s = RGB(static_cast<BYTE>(r / n), static_cast<BYTE>(g / n), static_cast<BYTE>(b / n));
        } else {
          s = snapshot.GetPixel(sx, sy);
        }
        // The comparison is made before ConvertSource, so the transparent colour is one of the
        // source's own colours and not the converted one.
        if (transparent != CLR_INVALID && s == transparent) continue;
        // Sources without a context, such as DIBs, have no text or background colour to convert
        // with and are taken as they are.
        if (src != nullptr) s = ConvertSource(s, srcMono, dstMono, *src, dst);
      }
      const COLORREF pat = UsesPattern(rop) ? PatternAt(bp, px, py) : 0;
      uint8_t r = platform::ui::detail::Rop3(rop, GetRValue(pat), GetRValue(s), p[0]);
      uint8_t g = platform::ui::detail::Rop3(rop, GetGValue(pat), GetGValue(s), p[1]);
      uint8_t b = platform::ui::detail::Rop3(rop, GetBValue(pat), GetBValue(s), p[2]);
      if (dstMono) {
        // The raster code is applied to the three channels separately, which can leave a mixed
        // colour. Reducing the whole result at the end keeps the pixels of a monochrome surface to
        // the colours MonoColour gives.
        const COLORREF m = platform::ui::detail::MonoColour(RGB(r, g, b));
        r = g = b = GetRValue(m);
      }
      p[0] = r, p[1] = g, p[2] = b;
    }
  });
  dst.Touch(area.Bounds());
  return TRUE;
}

// --- Text ------------------------------------------------------------------------------------------------------------

/// Draws one line of text with its cell's reference at device point ref, aligned by `align` (TA_xxx).
/// clipRect (device, may be null) limits the drawing. \return the cell's width.
int DrawTextLine(DcState& st, CPoint ref, UINT align, const char* text, int length, const CRect* clipRect) {
  // Without a font or text nothing is drawn, not even the background cell, and the width is 0.
  if (!st.s.font || length <= 0) return 0;
  const LOGFONT& lf = st.s.font->lf;
  const CSize ext = platform::ui::detail::TextExtent(lf, text, length);
  const platform::ui::detail::FontMetrics m = platform::ui::detail::MetricsOf(lf);
  // The distance from the reference point to the top left corner of the text cell: du along the
  // line of text, dv downwards across it. Both are measured before rotation.
  double du = 0, dv = 0;
  if ((align & TA_CENTER) == TA_CENTER)
    du = -ext.cx / 2.0;
  else if ((align & TA_CENTER) == TA_RIGHT)
    du = -ext.cx;
  // TA_BASELINE contains the bit of TA_BOTTOM, as TA_CENTER contains that of TA_RIGHT. The larger
  // constant serves as the mask and the result is compared as a whole; testing single bits would
  // take baseline text for bottom text.
  if ((align & TA_BASELINE) == TA_BASELINE)
    dv = -m.ascent;
  else if ((align & TA_BASELINE) == TA_BOTTOM)
    dv = -ext.cy;
  // lfEscapement is in tenths of a degree, counter-clockwise: 900 is text running upwards. For it
  // c = 0 and s = 1, so a point 10 along the line lies 10 pixels above the reference.
  const double angle = lf.lfEscapement / 10.0 * kPi / 180, c = std::cos(angle), s = std::sin(angle);
  auto at = [&](double u, double v) {
    return POINT{static_cast<LONG>(std::lround(ref.x + u * c + v * s)), static_cast<LONG>(std::lround(ref.y - u * s + v * c))};
  };
  const POINT corner = at(du, dv);
  SpanRegion clip = st.DrawableArea();
  if (clipRect != nullptr) clip = clip.Intersect(*clipRect);
  // The cell is filled as a polygon because rotated text has a slanted cell. R2_COPYPEN is used
  // whatever the context's raster mode is: text does not follow SetROP2.
  if (st.s.bkMode == OPAQUE) {
    const std::vector<std::vector<POINT>> cell{
        {at(du, dv), at(du + ext.cx, dv), at(du + ext.cx, dv + ext.cy), at(du, dv + ext.cy)}};
    const SpanRegion box =
        SpanRegion::Combine(platform::ui::detail::PolygonFill(cell, ALTERNATE, st.Limit(1)), clip, 1);
    Paint bk;
    bk.colour = Shown(st, st.s.bkColour);
    st.PaintArea(box, bk, R2_COPYPEN);
  }
  std::vector<uint8_t> mask;
  int mw = 0, mh = 0, ox = 0, oy = 0;
  if (platform::ui::detail::RenderText(lf, text, length, mask, mw, mh, ox, oy)) {
    // RenderText reports where the cell's corner lies within the mask, so the mask starts that far
    // to the left and above it. This leaves room for glyph parts that stick out of the cell.
    const int mx = corner.x - ox, my = corner.y - oy;
    // Glyphs are blended straight into the surface with the clip passed along, not through
    // PaintArea, which has no partly covered pixels. For that reason Touch follows by hand.
    platform::ui::detail::BlendMask(st.Surface(), clip, mask, mw, mh, mx, my, Shown(st, st.s.textColour),
                                    lf.lfQuality == NONANTIALIASED_QUALITY, st.Mono());
    st.Touch(CRect(mx, my, mx + mw, my + mh));
  }
  return ext.cx;
}

/// Text of DrawText without its '&' marks ("&&" stays one '&').
std::string WithoutPrefixes(const char* text, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    // A mark is dropped and the character after it is kept: "Save &As" becomes "Save As". Taking
    // the next character unseen is what lets "&&" yield one '&'. A lone '&' at the end of the text
    // is dropped by the test below.
    if (text[i] == '&' && i + 1 < length) {
      ++i;
      out.push_back(text[i]);
      continue;
    }
    if (text[i] != '&') out.push_back(text[i]);
  }
  return out;
}

/// Splits a line at blanks and between double-byte characters so that each piece fits `width`.
std::vector<std::string> WrapLine(const LOGFONT& lf, const std::string& line, int width) {
  // Works greedily: units are added to the current piece until one no longer fits, and that unit
  // then starts the next piece.
  std::vector<std::string> out;
  std::string current;
  size_t i = 0;
  const char* s = line.c_str();
  const size_t n = line.size();
  // The whole candidate text is measured each time rather than a sum of unit widths, so the
  // decision rests on the same measurement that is used for drawing.
  auto fits = [&](const std::string& t) {
    return platform::ui::detail::TextExtent(lf, t.c_str(), static_cast<int>(t.size())).cx <= width;
  };
  while (i < n) {
    // Next unit: a run of blanks, a run of single-byte non-blanks, or one multi-byte character.
    size_t j = i;
    if (s[i] == ' ') {
      while (j < n && s[j] == ' ') ++j;
    } else if (platform::GbkCharLength(s + i, n - i) > 1) {
      // A multi-byte character is a unit of its own, so Chinese text can break between any two
      // characters, but not between the bytes of one.
      j = i + platform::GbkCharLength(s + i, n - i);
    } else {
      while (j < n && s[j] != ' ' && platform::GbkCharLength(s + j, n - j) == 1) ++j;
    }
    const std::string unit = line.substr(i, j - i);
    // A break needs something on the current piece, so a word wider than the width is not split
    // but gets a piece of its own and sticks out. Blanks cause no break; those before a break are
    // taken off, so "ab  cd" becomes "ab" and "cd".
    if (!current.empty() && unit[0] != ' ' && !fits(current + unit)) {
      while (!current.empty() && current.back() == ' ') current.pop_back();
      out.push_back(current);
      current.clear();
    }
    // Blanks at the place of a break are dropped, while blanks at the very start of the line are
    // kept as an indent.
    if (!(current.empty() && unit[0] == ' ' && !out.empty())) current += unit;
    i = j;
  }
  while (!current.empty() && current.back() == ' ') current.pop_back();
  // Added even when empty: an empty line gives one empty piece, so it still takes up its height in
  // DrawText.
  out.push_back(current);
  return out;
}

}  // namespace

// --- Drawing state -------------------------------------------------------------------------------------------------------

namespace platform::ui::detail {

DcState::DcState(Kind k, HDC h) : kind(k), hdc(h) {
  // The settings are made before the handle is registered. If making them fails, no entry stays
  // behind for a context that does not exist; the destructor would not run in that case.
  ResetSettings();
  LiveContexts().insert(h);
}

DcState::~DcState() {
  LiveContexts().erase(hdc);
  auto temp = TemporaryDCs().find(hdc);
  if (temp != TemporaryDCs().end()) {
    // The handle is cleared before the map destroys the object. Otherwise the CDC destructor would
    // see a context still in hand and look for it while it is being destroyed.
    temp->second->m_hDC = temp->second->m_hAttribDC = nullptr;
    TemporaryDCs().erase(temp);
  }
  auto attached = AttachedDCs().find(hdc);
  if (attached != AttachedDCs().end()) {
    // An attached CDC belongs to somebody else and outlives the context. With a null handle its
    // later calls answer with their failure values.
    attached->second->m_hDC = attached->second->m_hAttribDC = nullptr;
    AttachedDCs().erase(attached);
  }
}

void DcState::ResetSettings() {
  // Held aside because the next assignment replaces all settings, the selected bitmap among them.
  std::shared_ptr<BitmapData> bitmap = s.bitmap;
  HGDIOBJ bitmapHandle = s.bitmapHandle;
  s = DcSettings();
  // Saved levels go too, so a RestoreDC after a reset finds none and answers FALSE.
  saved.clear();
  s.penHandle = StockObject(BLACK_PEN);
  s.pen = ObjectAs<PenData>(s.penHandle, GdiKind::kPen);
  s.brushHandle = StockObject(WHITE_BRUSH);
  s.brush = ObjectAs<BrushData>(s.brushHandle, GdiKind::kBrush);
  s.fontHandle = StockObject(SYSTEM_FONT);
  s.font = ObjectAs<FontData>(s.fontHandle, GdiKind::kFont);
  s.paletteHandle = StockObject(DEFAULT_PALETTE);
  s.palette = ObjectAs<PaletteData>(s.paletteHandle, GdiKind::kPalette);
  if (kind == Kind::kMemory) {
    // A memory context keeps its bitmap across a reset; a new one starts with the 1 x 1 monochrome bitmap.
    s.bitmapHandle = bitmap ? bitmapHandle : DefaultBitmapHandle();
    s.bitmap = bitmap ? bitmap : ObjectAs<BitmapData>(s.bitmapHandle, GdiKind::kBitmap);
  }
}

// The surface, cut by the system clip and then by the clipping region the program chose. Copies,
// text and PaintArea all take their area from here.
SpanRegion DcState::DrawableArea() {
  const RgbImage& image = Surface();
  SpanRegion area = SpanRegion::FromRect(0, 0, image.Width(), image.Height());
  // A null rectangle stands for no system clip.
  if (!systemClip.IsRectNull()) area = area.Intersect(systemClip);
  // The flag is separate from the region because an empty region is a real choice: it means that
  // nothing may be drawn.
  if (s.hasClip) area = SpanRegion::Combine(area, s.clip, 1);
  return area;
}

// A bounding box for making shapes, coarser than DrawableArea. It keeps a huge figure from
// producing pixels far outside, and the margin keeps the shape correct near the edge.
CRect DcState::Limit(int margin) {
  const RgbImage& image = Surface();
  CRect r(0, 0, image.Width(), image.Height());
  if (!systemClip.IsRectNull()) r.IntersectRect(&r, &systemClip);
  if (s.hasClip) r.IntersectRect(&r, s.clip.Bounds());
  // Tested before inflating: an empty box grown by the margin would look like an area to draw in.
  if (r.IsRectEmpty()) return CRect();
  r.InflateRect(margin, margin);
  return r;
}

// The common way for pens, brushes and inversions onto the surface: clip, paint with the raster
// mode, record the changed area. Code that writes pixels without it has to clip and call Touch
// itself.
void DcState::PaintArea(const SpanRegion& cov, const Paint& paint, int rop2) {
  if (cov.IsEmpty()) return;
  const SpanRegion area = SpanRegion::Combine(cov, DrawableArea(), 1);
  if (area.IsEmpty()) return;
  PaintCoverage(Surface(), area, paint, rop2, Mono());
  Touch(area.Bounds());
}

void DcState::Touch(const CRect& deviceRect) {
  // Memory contexts keep no record of changed areas.
  if (kind == Kind::kMemory || deviceRect.IsRectEmpty()) return;
  CRect r = deviceRect;
  r.IntersectRect(&r, CRect(0, 0, surface.Width(), surface.Height()));
  if (r.IsRectEmpty()) return;
  dirty.Add(r);
}

// Keeps the changed areas as a short list. A rectangle inside one already listed is dropped; older
// ones inside the new one stay, which costs a little work but loses nothing.
void DirtyRects::Add(const CRect& r) {
  if (r.IsRectEmpty()) return;
  for (const CRect& old : m_rects) {
    CRect both;
    if (both.IntersectRect(&old, &r) && both == r) return;  // already covered
  }
  m_rects.push_back(r);
  if (m_rects.size() > kMaxRects) {
    // Beyond kMaxRects the list becomes one bounding rectangle. It may cover pixels that did not
    // change, but it does not miss any that did.
    const CRect all = Bounds();
    m_rects.assign(1, all);
  }
}

CRect DirtyRects::Bounds() const {
  CRect all;
  // UnionRect passes over an empty rectangle, so starting with an empty one adds nothing; an empty
  // list gives an empty result.
  for (const CRect& r : m_rects) all.UnionRect(&all, &r);
  return all;
}

void DirtyRects::Clip(const CRect& area) {
  std::vector<CRect> kept;
  // The loop works on a copy of each rectangle because IntersectRect writes its result into it.
  // Those left without area are dropped.
  for (CRect r : m_rects)
    if (r.IntersectRect(&r, &area)) kept.push_back(r);
  m_rects.swap(kept);
}

DcState* StateOf(HDC hdc) {
  // The order matters: the handle must be found in the registry before hdc-> is used, since it may
  // point to freed memory.
  if (hdc == nullptr || LiveContexts().count(hdc) == 0) return nullptr;
  return hdc->gdi.get();
}

// A context whose making fails (memory short) is freed again.
HDC NewMemoryDC() {
  auto h = std::make_unique<HDC__>();
  h->gdi = std::make_shared<DcState>(DcState::Kind::kMemory, h.get());
  return h.release();
}

HDC NewPrinterDC(int width, int height, int dpiX, int dpiY, int mmW, int mmH) {
  auto h = std::make_unique<HDC__>();
  h->gdi = std::make_shared<DcState>(DcState::Kind::kPrinter, h.get());
  // A page starts as white paper, in device pixels; the resolution and the size in millimetres are
  // kept for GetDeviceCaps.
  h->gdi->surface.Reset(width, height, RGB(255, 255, 255));
  h->gdi->dpiX = dpiX, h->gdi->dpiY = dpiY;
  h->gdi->pageWidthMM = mmW, h->gdi->pageHeightMM = mmH;
  return h.release();
}

bool DeleteContext(HDC hdc) {
  DcState* st = StateOf(hdc);
  // Window contexts are refused here.
  if (st == nullptr || st->kind == DcState::Kind::kWindow) return false;
  delete hdc;  // its drawing state goes with it
  return true;
}

}  // namespace platform::ui::detail

// --- CDC ----------------------------------------------------------------------------------------------------------------

CDC::CDC() = default;

CDC::~CDC() {
  // DeleteDC detaches first, so the handle is null afterwards and the block below is left for
  // objects that hold a context without owning it.
  if (m_hDC != nullptr && m_bOwnsDC) DeleteDC();
  if (m_hDC != nullptr) {
    auto it = AttachedDCs().find(m_hDC);
    // The entry is removed just when it points to this object; another CDC may have been attached
    // to the handle since.
    if (it != AttachedDCs().end() && it->second == this) AttachedDCs().erase(it);
  }
}

// An attached object comes first, then the temporary one made earlier, then a new one. The same
// handle therefore keeps giving the same object as long as nothing is attached or detached, and an
// unknown handle gives null.
CDC* CDC::FromHandle(HDC hDC) {
  DcState* st = platform::ui::detail::StateOf(hDC);
  if (st == nullptr) return nullptr;
  auto attached = AttachedDCs().find(hDC);
  if (attached != AttachedDCs().end()) return attached->second;
  auto& temps = TemporaryDCs();
  auto it = temps.find(hDC);
  if (it != temps.end()) return it->second.get();
  auto temp = std::make_unique<CDC>();
  temp->m_hDC = temp->m_hAttribDC = hDC;
  temp->m_bPrinting = st->kind == DcState::Kind::kPrinter ? TRUE : FALSE;
  CDC* p = temp.get();
  temps[hDC] = std::move(temp);
  return p;
}

BOOL CDC::Attach(HDC hDC) {
  DcState* st = platform::ui::detail::StateOf(hDC);
  // An object that already holds a context must detach first, or that context would be lost
  // without being deleted.
  if (m_hDC != nullptr || st == nullptr) return FALSE;
  AttachedDCs()[hDC] = this;  // first: a failure here changes nothing
  m_hDC = m_hAttribDC = hDC;
  // From here on the destructor deletes the context unless Detach is called before.
  m_bOwnsDC = true;
  m_bPrinting = st->kind == DcState::Kind::kPrinter ? TRUE : FALSE;
  return TRUE;
}

// Hands the context over to the caller, who then has to delete it. The object can be attached
// again afterwards.
HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h != nullptr) {
    auto it = AttachedDCs().find(h);
    if (it != AttachedDCs().end() && it->second == this) AttachedDCs().erase(it);
  }
  m_hDC = m_hAttribDC = nullptr;
  m_bOwnsDC = false;
  return h;
}

// The argument is not used: a memory context starts with the default monochrome bitmap whatever it
// is made for, and its format comes from the bitmap selected later.
BOOL CDC::CreateCompatibleDC(CDC*) {
  if (m_hDC != nullptr) return FALSE;
  HDC h = platform::ui::detail::NewMemoryDC();
  try {
    return Attach(h);
  } catch (...) {
    // Attach can throw when memory runs out while the map grows. No object holds the new context
    // at that point, so it is freed here.
    platform::ui::detail::DeleteContext(h);
    throw;
  }
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detached before the deletion, so that the global function finds no attached object to clear
  // and this object no longer holds a handle to a context that is gone.
  HDC h = Detach();
  return ::DeleteDC(h);
}

CWnd* CDC::GetWindow() const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  return (st && st->kind == DcState::Kind::kWindow) ? platform::ui::detail::WindowOfDC(*st) : nullptr;
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

int CDC::SaveDC() {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr) return 0;
  // Pushes a full copy of the settings. The copy shares the selected objects, so they stay alive
  // until the level is restored or dropped. The returned number counts from 1.
  st->saved.push_back(st->s);
  return static_cast<int>(st->saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC) {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr || st->saved.empty()) return FALSE;
  const int levels = static_cast<int>(st->saved.size());
  // Negative numbers count back from the newest level: with 3 levels, -1 gives 3 + 1 - 1 = 3 and
  // -3 gives 1.
  const int level = nSavedDC < 0 ? levels + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > levels) return FALSE;
  st->s = st->saved[static_cast<size_t>(level - 1)];
  // The restored level and those above it are dropped, so each can be restored once. Going back to
  // level 1 of 3 leaves none.
  st->saved.resize(static_cast<size_t>(level - 1));
  return TRUE;
}

// --- Selections ------------------------------------------------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pPen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pPen))); }
CBrush* CDC::SelectObject(CBrush* pBrush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(pBrush))); }
CFont* CDC::SelectObject(CFont* pFont) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(pFont))); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(pBitmap)));
}

int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

// The typed overloads come here and cast the result back. That holds because the object given back
// is the earlier selection of the same kind as the new one.
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  if (pObject == nullptr) return nullptr;
  // A region is not kept as a selected object but becomes the clip, so there is no former object
  // to return. The CRgn overload gives the kind of the resulting region instead.
  if (pObject->GetObjectType() == OBJ_REGION) {
    SelectClipRgn(static_cast<CRgn*>(pObject));
    return nullptr;
  }
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ h = ::GetStockObject(nIndex);
  return h ? CGdiObject::FromHandle(::SelectObject(m_hDC, h)) : nullptr;
}

CPen* CDC::GetCurrentPen() const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  return st ? CPen::FromHandle(static_cast<HPEN>(st->s.penHandle)) : nullptr;
}
CBrush* CDC::GetCurrentBrush() const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  return st ? CBrush::FromHandle(static_cast<HBRUSH>(st->s.brushHandle)) : nullptr;
}
CFont* CDC::GetCurrentFont() const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  return st ? CFont::FromHandle(static_cast<HFONT>(st->s.fontHandle)) : nullptr;
}
CBitmap* CDC::GetCurrentBitmap() const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  return (st && st->s.bitmapHandle) ? CBitmap::FromHandle(static_cast<HBITMAP>(st->s.bitmapHandle)) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
  if (pPalette == nullptr) return nullptr;
  return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(pPalette->m_hObject), bForceBackground));
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

// --- Settings -------------------------------------------------------------------------------------------------------------

#define DC_GET(expr, fallback)                                    \
  DcState* st = platform::ui::detail::StateOf(m_hDC);             \
  if (st == nullptr) return fallback;                             \
  return expr;
// Both macros make up the whole body of a method, with its return, so nothing may follow them in
// it; checks of the argument have to stand before. DC_SET answers the old value, or 0 without a
// context.
#define DC_SET(field, value)                                      \
  DcState* st = platform::ui::detail::StateOf(m_hDC);             \
  if (st == nullptr) return 0;                                    \
  auto old = st->s.field;                                         \
  st->s.field = value;                                            \
  return old;

COLORREF CDC::GetBkColor() const { DC_GET(st->s.bkColour, CLR_INVALID) }
COLORREF CDC::SetBkColor(COLORREF crColor) { DC_SET(bkColour, crColor & 0x00FFFFFF) }
int CDC::GetBkMode() const { DC_GET(st->s.bkMode, 0) }
// Unknown modes are refused with 0 and the setting stays. 0 is free for this because TRANSPARENT
// is 1 and OPAQUE is 2.
int CDC::SetBkMode(int nBkMode) {
  if (nBkMode != TRANSPARENT && nBkMode != OPAQUE) return 0;
  DC_SET(bkMode, nBkMode)
}
COLORREF CDC::GetTextColor() const { DC_GET(st->s.textColour, CLR_INVALID) }
COLORREF CDC::SetTextColor(COLORREF crColor) { DC_SET(textColour, crColor & 0x00FFFFFF) }
int CDC::GetROP2() const { DC_GET(st->s.rop2, 0) }
// The sixteen modes run from R2_BLACK (1) to R2_WHITE (16) without a gap, so a range test is
// enough.
int CDC::SetROP2(int nDrawMode) {
  if (nDrawMode < R2_BLACK || nDrawMode > R2_WHITE) return 0;
  DC_SET(rop2, nDrawMode)
}
int CDC::GetPolyFillMode() const { DC_GET(st->s.fillMode, 0) }
int CDC::SetPolyFillMode(int nPolyFillMode) {
  if (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING) return 0;
  DC_SET(fillMode, nPolyFillMode)
}
int CDC::GetStretchBltMode() const { DC_GET(st->s.stretchMode, 0) }
int CDC::SetStretchBltMode(int nStretchMode) {
  if (nStretchMode < BLACKONWHITE || nStretchMode > HALFTONE) return 0;
  DC_SET(stretchMode, nStretchMode)
}
UINT CDC::GetTextAlign() const { DC_GET(st->s.textAlign, 0u) }
UINT CDC::SetTextAlign(UINT nFlags) { DC_SET(textAlign, nFlags) }
int CDC::GetArcDirection() const { DC_GET(st->s.arcDirection, 0) }
int CDC::SetArcDirection(int nArcDirection) {
  if (nArcDirection != AD_COUNTERCLOCKWISE && nArcDirection != AD_CLOCKWISE) return 0;
  DC_SET(arcDirection, nArcDirection)
}

CPoint CDC::GetBrushOrg() const { DC_GET(st->s.brushOrg, CPoint()) }
// Written out because DC_SET answers 0 on failure, and a CPoint is needed here. The origin is used
// in device coordinates and is not moved along by the window or viewport origin.
CPoint CDC::SetBrushOrg(int x, int y) {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr) return CPoint();
  const CPoint old = st->s.brushOrg;
  st->s.brushOrg = CPoint(x, y);
  return old;
}

COLORREF CDC::GetNearestColor(COLORREF crColor) const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  // The same conversion the drawing methods use, so the answer is the colour that would really be
  // painted.
  return st ? Shown(*st, crColor) : CLR_INVALID;
}

// One logical unit is one pixel and y grows downwards. Other modes are refused with 0, which is
// why conversions between logical and device coordinates are plain shifts.
int CDC::SetMapMode(int nMapMode) { return (m_hDC != nullptr && nMapMode == MM_TEXT) ? MM_TEXT : 0; }

// --- Coordinates -----------------------------------------------------------------------------------------------------------

CPoint CDC::GetWindowOrg() const { DC_GET(st->s.windowOrg, CPoint()) }
CPoint CDC::SetWindowOrg(int x, int y) {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr) return CPoint();
  const CPoint old = st->s.windowOrg;
  st->s.windowOrg = CPoint(x, y);
  return old;
}
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
  const CPoint o = GetWindowOrg();
  // Passes on the answer of SetWindowOrg, which is the origin before the move.
  return SetWindowOrg(o.x + nWidth, o.y + nHeight);
}
CPoint CDC::GetViewportOrg() const { DC_GET(st->s.viewportOrg, CPoint()) }
CPoint CDC::SetViewportOrg(int x, int y) {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr) return CPoint();
  const CPoint old = st->s.viewportOrg;
  st->s.viewportOrg = CPoint(x, y);
  return old;
}
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  const CPoint o = GetViewportOrg();
  return SetViewportOrg(o.x + nWidth, o.y + nHeight);
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr || lpPoints == nullptr) return;
  for (int i = 0; i < nCount; ++i) lpPoints[i] = st->ToDevice(lpPoints[i].x, lpPoints[i].y);
}
// A RECT is laid out as left, top, right, bottom, so it can be converted in place as two points.
void CDC::LPtoDP(LPRECT lpRect) const { LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2); }
// The reverse of LPtoDP: it takes off the same offset that ToDevice puts on.
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr || lpPoints == nullptr) return;
  const CPoint o = st->Offset();
  for (int i = 0; i < nCount; ++i) lpPoints[i].x -= o.x, lpPoints[i].y -= o.y;
}
void CDC::DPtoLP(LPRECT lpRect) const { DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2); }

// --- Clipping -----------------------------------------------------------------------------------------------------------------

namespace {
// NULLREGION, SIMPLEREGION and COMPLEXREGION tell callers whether nothing, one rectangle or a more
// complicated area is left.
int ClipKind(const SpanRegion& r) { return r.IsEmpty() ? NULLREGION : (r.IsRectangle() ? SIMPLEREGION : COMPLEXREGION); }

/// The clipping region as a region of the whole surface when none is set.
SpanRegion CurrentClip(DcState& st) {
  if (st.s.hasClip) return st.s.clip;
  const RgbImage& image = st.Surface();
  return SpanRegion::FromRect(0, 0, image.Width(), image.Height());
}

// Sets the flag for an empty region too, so that a clip without pixels blocks drawing and is not
// mistaken for no clip.
int SetClip(DcState& st, SpanRegion region) {
  st.s.hasClip = true;
  st.s.clip = std::move(region);
  return ClipKind(st.s.clip);
}
}  // namespace

int CDC::GetClipBox(LPRECT lpRect) const {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpRect == nullptr) return RGN_ERROR;
  const SpanRegion area = st->DrawableArea();
  CRect box = area.Bounds();
  // The area is kept in device coordinates and callers expect logical ones, so the offset is taken
  // off again.
  box.OffsetRect(-st->Offset().x, -st->Offset().y);
  *lpRect = box;
  return ClipKind(area);
}

BOOL CDC::PtVisible(int x, int y) const {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return FALSE;
  const CPoint d = st->ToDevice(x, y);
  return st->DrawableArea().Contains(d.x, d.y) ? TRUE : FALSE;
}

BOOL CDC::RectVisible(LPCRECT lpRect) const {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpRect == nullptr) return FALSE;
  const CRect d = ToDevice(*st, Normalized(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom));
  return st->DrawableArea().Intersect(d).IsEmpty() ? FALSE : TRUE;
}

int CDC::SelectClipRgn(CRgn* pRgn) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return RGN_ERROR;
  if (pRgn == nullptr) {
    st->s.hasClip = false;
    // The old region is released along with the flag.
    st->s.clip = SpanRegion();
    return SIMPLEREGION;
  }
  auto r = ObjectAs<RegionData>(pRgn->m_hObject, GdiKind::kRegion);
  if (!r) return RGN_ERROR;
  // The region is stored as it is, in device coordinates: unlike the regions given to FillRgn or
  // PaintRgn it is not shifted by the origins, and later changes of the origin do not move it.
  return SetClip(*st, r->region);
}

int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return RGN_ERROR;
  // Goes first because RGN_COPY accepts a null region, meaning no clip, while the combining modes
  // need a real one.
  if (nMode == RGN_COPY) return SelectClipRgn(pRgn);
  auto r = pRgn ? ObjectAs<RegionData>(pRgn->m_hObject, GdiKind::kRegion) : nullptr;
  if (!r || nMode < RGN_AND || nMode > RGN_DIFF) return RGN_ERROR;
  // Without a clip so far, CurrentClip stands in with the whole surface, so subtracting a region
  // works the first time too.
  return SetClip(*st, SpanRegion::Combine(CurrentClip(*st), r->region, nMode));
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return RGN_ERROR;
  // The corners are logical and are mapped at once. Intersecting can just shrink the clip;
  // SelectClipRgn with null opens it again.
  return SetClip(*st, CurrentClip(*st).Intersect(ToDevice(*st, Normalized(x1, y1, x2, y2))));
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return RGN_ERROR;
  const CRect d = ToDevice(*st, Normalized(x1, y1, x2, y2));
  return SetClip(*st, SpanRegion::Combine(CurrentClip(*st), SpanRegion::FromRect(d.left, d.top, d.right, d.bottom), 4));
}

int CDC::OffsetClipRgn(int x, int y) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return RGN_ERROR;
  // Without a clip there is nothing to move.
  if (!st->s.hasClip) return SIMPLEREGION;
  st->s.clip.Offset(x, y);
  return ClipKind(st->s.clip);
}

// --- Lines ---------------------------------------------------------------------------------------------------------------------

CPoint CDC::GetCurrentPosition() const { DC_GET(st->s.position, CPoint()) }

CPoint CDC::MoveTo(int x, int y) {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr) return CPoint();
  const CPoint old = st->s.position;
  // The position is kept in logical coordinates and mapped when a line is drawn, so a change of
  // the origins moves the starting point of the next line as well.
  st->s.position = CPoint(x, y);
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return FALSE;
  const CPoint a = st->ToDevice(st->s.position.x, st->s.position.y), b = st->ToDevice(x, y);
  PaintStroke(*st, StrokePaths(*st, {{a, b}}, false));
  st->s.position = CPoint(x, y);
  return TRUE;
}

namespace {
/// Draws an arc (and for Pie/Chord the filled figure). kind 0 arc, 1 pie, 2 chord, 3 arc-to.
BOOL ArcFigure(HDC hdc, int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  // The whole figure is built first, with band and inside in the radii of its ellipse, and then
  // cut down to the angle range. The border and fill of a pie or chord therefore lie on the same
  // pixels as those of the full ellipse.
  DcState* st = Ready(hdc);
  if (st == nullptr) return FALSE;
  const CRect d = ToDevice(*st, Normalized(x1, y1, x2, y2));
  if (d.IsRectEmpty()) return FALSE;
  const Figure f = MakeFigure(*st, d, 0, 0, true);
  const CPoint p3 = st->ToDevice(x3, y3), p4 = st->ToDevice(x4, y4);
  double from, sweep;
  // The two given points need not lie on the ellipse; just their direction from its centre counts.
  // EllipsePoint then finds where these radials meet it.
  ArcSweep(*st, RadialAngle(f, p3.x, p3.y), RadialAngle(f, p4.x, p4.y), from, sweep);
  const POINT start = EllipsePoint(f, from), end = EllipsePoint(f, from + sweep);
  const POINT centre{static_cast<LONG>(std::lround(f.cx)), static_cast<LONG>(std::lround(f.cy))};
  // The pen's band of the arc.
  SpanRegion band = PenDraws(*st) ? platform::ui::detail::AngleFilter(f.band, f.cx, f.cy, from, sweep) : SpanRegion();
  if (kind == 3) {
    // ArcTo first joins the current position to the start of the arc. Line and arc are united
    // (mode 2, RGN_OR) so that shared pixels are painted once.
    const CPoint pos = st->ToDevice(st->s.position.x, st->s.position.y);
    band = SpanRegion::Combine(band, StrokePaths(*st, {{pos, start}}, false).on, 2);
  }
  if (kind == 1 || kind == 2) {
    const SpanRegion whole = SpanRegion::Combine(f.band, f.inside, 2);
    // A counter-clockwise arc bulges to the right of the chord from its start to its end.
    SpanRegion inside =
        kind == 1 ? platform::ui::detail::AngleFilter(whole, f.cx, f.cy, from, sweep)
                  : (sweep > 0 ? platform::ui::detail::ChordFilter(whole, end.x, end.y, start.x, start.y)
                               : platform::ui::detail::ChordFilter(whole, start.x, start.y, end.x, end.y));
    // The straight edges: for a pie from the end of the arc over the centre to its start, for a
    // chord directly from end to start.
    const std::vector<std::vector<POINT>> edges = kind == 1 ? std::vector<std::vector<POINT>>{{end, centre, start}}
                                                            : std::vector<std::vector<POINT>>{{end, start}};
    band = SpanRegion::Combine(band, StrokePaths(*st, edges, false).on, 2);
    // The border is cut out of the fill. Raster modes that combine with the surface would
    // otherwise act twice on the border pixels.
    inside = SpanRegion::Combine(inside, band, 4);
    FillWithBrush(*st, inside, st->s.brush.get(), st->s.rop2);
  }
  Stroke stroke;
  stroke.on = band;
  PaintStroke(*st, stroke);
  // The end point is in device pixels, while the position is kept in logical units.
  if (kind == 3) st->s.position = CPoint(end.x - st->Offset().x, end.y - st->Offset().y);
  return TRUE;
}
}  // namespace

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcFigure(m_hDC, 0, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT r, POINT a, POINT b) { return Arc(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcFigure(m_hDC, 3, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::ArcTo(LPCRECT r, POINT a, POINT b) { return ArcTo(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcFigure(m_hDC, 1, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT r, POINT a, POINT b) { return Pie(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ArcFigure(m_hDC, 2, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(LPCRECT r, POINT a, POINT b) { return Chord(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }

BOOL CDC::AngleArc(int x, int y, int nRadius, float fStartAngle, float fSweepAngle) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || nRadius < 0) return FALSE;
  const CPoint c = st->ToDevice(x, y);
  // The box is computed in 64 bits and held to the device range, since a large radius at a large
  // coordinate would overflow an int.
  auto hold = [](int64_t v) {
    return static_cast<int>(std::max(-DcState::kDeviceRange, std::min(DcState::kDeviceRange, v)));
  };
  // The circle box includes both ends: radius 5 about 20 gives [15, 26), from which MakeFigure
  // finds the centre (15 + 26 - 1) / 2 = 20 and the half axis 5 again.
  const Figure f = MakeFigure(*st,
                              CRect(hold(int64_t{c.x} - nRadius), hold(int64_t{c.y} - nRadius),
                                    hold(int64_t{c.x} + nRadius + 1), hold(int64_t{c.y} + nRadius + 1)),
                              0, 0, true);
  // Angles are given in degrees. The sign of the sweep sets the direction, so the context's arc
  // direction plays no part here.
  const double from = fStartAngle * kPi / 180, sweep = fSweepAngle * kPi / 180;
  const POINT start{static_cast<LONG>(std::lround(c.x + nRadius * std::cos(from))),
                    static_cast<LONG>(std::lround(c.y - nRadius * std::sin(from)))};
  const POINT end{static_cast<LONG>(std::lround(c.x + nRadius * std::cos(from + sweep))),
                  static_cast<LONG>(std::lround(c.y - nRadius * std::sin(from + sweep)))};
  if (PenDraws(*st)) {
    Stroke stroke;
    stroke.on = platform::ui::detail::AngleFilter(f.band, f.cx, f.cy, from, sweep);
    const CPoint pos = st->ToDevice(st->s.position.x, st->s.position.y);
    stroke.on = SpanRegion::Combine(stroke.on, StrokePaths(*st, {{pos, start}}, false).on, 2);
    PaintStroke(*st, stroke);
  }
  // The position moves to the end of the arc even when the pen draws nothing.
  st->s.position = CPoint(end.x - st->Offset().x, end.y - st->Offset().y);
  return TRUE;
}

namespace {
std::vector<POINT> DevicePoints(const DcState& st, const POINT* pts, int n) {
  // A negative count gives an empty list rather than a huge size.
  std::vector<POINT> out(static_cast<size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = st.ToDevice(pts[i].x, pts[i].y);
  return out;
}
}  // namespace

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpPoints == nullptr || nCount < 2) return FALSE;
  PaintStroke(*st, StrokePaths(*st, {DevicePoints(*st, lpPoints, nCount)}, false));
  return TRUE;
}

BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpPoints == nullptr || nCount < 1) return FALSE;
  // The path starts with the current position, so one given point is enough here, where Polyline
  // needs two.
  std::vector<POINT> path{st->ToDevice(st->s.position.x, st->s.position.y)};
  const std::vector<POINT> rest = DevicePoints(*st, lpPoints, nCount);
  path.insert(path.end(), rest.begin(), rest.end());
  PaintStroke(*st, StrokePaths(*st, {path}, false));
  // The last point is stored in the logical units it came in.
  st->s.position = lpPoints[nCount - 1];
  return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpPoints == nullptr || lpPolyPoints == nullptr || nCount < 1) return FALSE;
  std::vector<std::vector<POINT>> paths;
  for (int i = 0; i < nCount; ++i) {
    const int n = static_cast<int>(lpPolyPoints[i]);
    // All paths are collected before anything is painted, so a count that is too small makes the
    // call fail with the surface unchanged. A count too large for an int turns negative and is
    // refused as well.
    if (n < 2) return FALSE;
    paths.push_back(DevicePoints(*st, lpPoints, n));
    lpPoints += n;
  }
  PaintStroke(*st, StrokePaths(*st, paths, false));
  return TRUE;
}

// --- Filled figures -------------------------------------------------------------------------------------------------------------

namespace {
BOOL BoxFigure(HDC hdc, int x1, int y1, int x2, int y2, double cw, double ch, bool ellipse) {
  DcState* st = Ready(hdc);
  if (st == nullptr) return FALSE;
  const CRect d = ToDevice(*st, Normalized(x1, y1, x2, y2));
  // A rectangle without area has nothing to paint, and the call counts as done.
  if (d.IsRectEmpty()) return TRUE;
  const Figure f = MakeFigure(*st, d, cw, ch, ellipse);
  // Fill and border come from MakeFigure without common pixels, so their order does not show and
  // the raster mode acts once on each pixel.
  FillWithBrush(*st, f.inside, st->s.brush.get(), st->s.rop2);
  Stroke stroke;
  stroke.on = f.band;
  PaintStroke(*st, stroke);
  return TRUE;
}

BOOL PolygonFigure(HDC hdc, const std::vector<std::vector<POINT>>& rings) {
  DcState* st = Ready(hdc);
  if (st == nullptr) return FALSE;
  const Stroke stroke = StrokePaths(*st, rings, true);
  // The two values are those of ALTERNATE (1) and WINDING (2). All rings are filled together, so
  // with ALTERNATE a ring inside another one makes a hole.
  SpanRegion inside = platform::ui::detail::PolygonFill(rings, st->s.fillMode == WINDING ? 2 : 1, st->Limit(2));
  // Dashes and gaps both leave the fill, so the border pixels are left to PaintStroke: a gap gets
  // the background colour when the background is opaque and otherwise stays as it was.
  inside = SpanRegion::Combine(inside, SpanRegion::Combine(stroke.on, stroke.off, 2), 4);
  FillWithBrush(*st, inside, st->s.brush.get(), st->s.rop2);
  PaintStroke(*st, stroke);
  return TRUE;
}
}  // namespace

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return BoxFigure(m_hDC, x1, y1, x2, y2, 0, 0, false); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  // The sign of the corner size is dropped; MakeFigure expects sizes that are not negative.
  return BoxFigure(m_hDC, x1, y1, x2, y2, std::abs(x3), std::abs(y3), false);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return BoxFigure(m_hDC, x1, y1, x2, y2, 0, 0, true); }

BOOL CDC::Polygon(const POINT* lpPoints, int nCount) {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr || lpPoints == nullptr || nCount < 2) return FALSE;
  return PolygonFigure(m_hDC, {DevicePoints(*st, lpPoints, nCount)});
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const int* lpPolyCounts, int nCount) {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr || lpPoints == nullptr || lpPolyCounts == nullptr || nCount < 1) return FALSE;
  std::vector<std::vector<POINT>> rings;
  for (int i = 0; i < nCount; ++i) {
    // As in PolyPolyline, a ring with too few points makes the call fail before anything is drawn.
    if (lpPolyCounts[i] < 2) return FALSE;
    rings.push_back(DevicePoints(*st, lpPoints, lpPolyCounts[i]));
    lpPoints += lpPolyCounts[i];
  }
  return PolygonFigure(m_hDC, rings);
}

// --- Rectangles -------------------------------------------------------------------------------------------------------------------

namespace {
SpanRegion DeviceRect(DcState& st, LPCRECT r) {
  CRect d = ToDevice(st, Normalized(r->left, r->top, r->right, r->bottom));
  // Cuts huge rectangles down before they become regions. The margin of 2 keeps the cut edge
  // outside the visible area: FrameRect and DrawFocusRect take their border from the bounds, and a
  // cut at the very edge of the surface would show up as a border line that does not belong there.
  d.IntersectRect(&d, st.Limit(2));
  return SpanRegion::FromRect(d.left, d.top, d.right, d.bottom);
}
// Uses R2_COPYPEN, so the colour is written as it is whatever SetROP2 has chosen.
void FillSolid(DcState& st, const SpanRegion& area, COLORREF c) {
  Paint p;
  p.colour = Shown(st, c);
  st.PaintArea(area, p, R2_COPYPEN);
}
}  // namespace

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpRect == nullptr || pBrush == nullptr) return;
  auto brush = ObjectAs<BrushData>(pBrush->m_hObject, GdiKind::kBrush);
  // Painted with R2_COPYPEN, unlike FillRgn and PaintRgn, which follow the context's raster mode.
  if (brush) FillWithBrush(*st, DeviceRect(*st, lpRect), brush.get(), R2_COPYPEN);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpRect == nullptr || pBrush == nullptr) return;
  auto brush = ObjectAs<BrushData>(pBrush->m_hObject, GdiKind::kBrush);
  if (!brush) return;
  const SpanRegion outer = DeviceRect(*st, lpRect);
  const CRect b = outer.Bounds();
  // The frame is one pixel wide: the rectangle less the same rectangle moved in by one pixel on
  // each side.
  const SpanRegion inner = SpanRegion::FromRect(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1);
  FillWithBrush(*st, SpanRegion::Combine(outer, inner, 4), brush.get(), R2_COPYPEN);
}

void CDC::InvertRect(LPCRECT lpRect) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpRect == nullptr) return;
  // R2_NOT turns the surface pixels over without regard to the paint, so an empty Paint will do.
  // Calling it twice for the same area brings the old pixels back.
  st->PaintArea(DeviceRect(*st, lpRect), Paint(), R2_NOT);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpRect == nullptr) return;
  // The context's background colour is changed and stays changed after the call. Code that must
  // not disturb it has to save and restore it, as DrawEdge does.
  st->s.bkColour = clr & 0x00FFFFFF;
  FillSolid(*st, DeviceRect(*st, lpRect), clr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  const CRect r(x, y, x + cx, y + cy);
  FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  if (lpRect == nullptr) return;
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
             clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  // The size of -1 is put right by Normalized: for x = 10 and cx = 5 the rectangle from 15 to 14
  // becomes the column 14, the last one inside. The top and left lines stop one pixel short, so
  // both corner pixels at their ends belong to the second colour.
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpRect == nullptr) return;
  const SpanRegion outer = DeviceRect(*st, lpRect);
  const CRect b = outer.Bounds();
  const SpanRegion frame =
      SpanRegion::Combine(outer, SpanRegion::FromRect(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1), 4);
  // Every other pixel of the frame, inverted.
  CoverageBuilder dots;
  // The dots depend on device coordinates alone, so drawing the same rectangle again hits the same
  // pixels and inverts them back. This is how a focus rectangle is taken away.
  frame.ForEach([&dots](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (((x + y) & 1) == 0) dots.AddPixel(x, y);
  });
  st->PaintArea(dots.Build(), Paint(), R2_NOT);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) {
  if (lpRect == nullptr || m_hDC == nullptr) return FALSE;
  CRect r(*lpRect);
  auto side = [&](UINT flag, int x, int y, int cx, int cy, COLORREF c) {
    if (nFlags & flag) FillSolidRect(x, y, cx, cy, c);
  };
  // Saved because the rings and the middle are painted with FillSolidRect, which changes the
  // background colour.
  const COLORREF oldBk = GetBkColor();
  // Draws one ring of lines, as far as their flags are set, and then moves the rectangle in, so
  // the next call draws inside the first. Bottom and right come last and take the corners they
  // share with the other two lines.
  auto ring = [&](COLORREF tl, COLORREF br) {
    side(BF_TOP, r.left, r.top, r.Width(), 1, tl);
    side(BF_LEFT, r.left, r.top, 1, r.Height(), tl);
    side(BF_BOTTOM, r.left, r.bottom - 1, r.Width(), 1, br);
    side(BF_RIGHT, r.right - 1, r.top, 1, r.Height(), br);
    // Just the sides that were drawn move in; an open side keeps its place, so the inner ring and
    // the middle reach up to it.
    r.DeflateRect((nFlags & BF_LEFT) ? 1 : 0, (nFlags & BF_TOP) ? 1 : 0, (nFlags & BF_RIGHT) ? 1 : 0,
                  (nFlags & BF_BOTTOM) ? 1 : 0);
  };
  if (nEdge & BDR_RAISEDOUTER)
    ring(::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
  else if (nEdge & BDR_SUNKENOUTER)
    ring(::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
  // The inner ring is chosen independently of the outer one, and the raised variant wins if both
  // bits are set.
  if (nEdge & BDR_RAISEDINNER)
    ring(::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_3DSHADOW));
  else if (nEdge & BDR_SUNKENINNER)
    ring(::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT));
  if (nFlags & BF_MIDDLE) FillSolidRect(&r, ::GetSysColor(COLOR_3DFACE));
  SetBkColor(oldBk);
  // Gives the caller what is left inside the drawn edges.
  if (nFlags & BF_ADJUST) *lpRect = r;
  return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
  DcState* st = Ready(m_hDC);
  // Icons are wxBitmap objects, so a running wx application is needed.
  if (st == nullptr || hIcon == nullptr || wxTheApp == nullptr) return FALSE;
  const wxBitmap& bitmap = platform::ui::IconBitmapOf(hIcon);
  if (!bitmap.IsOk()) return FALSE;
  const wxImage image = bitmap.ConvertToImage();
  const CPoint d = st->ToDevice(x, y);
  CoverageBuilder cov;
  for (int iy = 0; iy < image.GetHeight(); ++iy)
    for (int ix = 0; ix < image.GetWidth(); ++ix)
      if (!image.IsTransparent(ix, iy)) cov.AddPixel(d.x + ix, d.y + iy);
  // The pixels of an icon differ in colour, which a single Paint cannot express. They are set one
  // by one here, and the clipping and the Touch that PaintArea would do are done by hand.
  const SpanRegion area = SpanRegion::Combine(cov.Build(), st->DrawableArea(), 1);
  RgbImage& surface = st->Surface();
  area.ForEach([&](int py, int x0, int x1) {
    for (int px = x0; px < x1; ++px)
      surface.SetPixel(px, py, Shown(*st, RGB(image.GetRed(px - d.x, py - d.y), image.GetGreen(px - d.x, py - d.y),
                                            image.GetBlue(px - d.x, py - d.y))));
  });
  st->Touch(area.Bounds());
  return TRUE;
}

// --- Regions -------------------------------------------------------------------------------------------------------------------

namespace {
SpanRegion DeviceRegion(const DcState& st, CRgn* pRgn) {
  auto r = pRgn ? ObjectAs<RegionData>(pRgn->m_hObject, GdiKind::kRegion) : nullptr;
  if (!r) return SpanRegion();
  // A copy is shifted by the origins, so the caller's region stays in logical units. A null or
  // foreign object gives an empty region, with which the callers paint nothing.
  SpanRegion d = r->region;
  d.Offset(st.Offset().x, st.Offset().y);
  return d;
}
}  // namespace

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || pRgn == nullptr || pBrush == nullptr) return FALSE;
  auto brush = ObjectAs<BrushData>(pBrush->m_hObject, GdiKind::kBrush);
  if (!brush) return FALSE;
  FillWithBrush(*st, DeviceRegion(*st, pRgn), brush.get(), st->s.rop2);
  return TRUE;
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || pRgn == nullptr || pBrush == nullptr || nWidth < 1 || nHeight < 1) return FALSE;
  auto brush = ObjectAs<BrushData>(pBrush->m_hObject, GdiKind::kBrush);
  if (!brush) return FALSE;
  const SpanRegion region = DeviceRegion(*st, pRgn);
  // The inside: pixels that stay in the region when moved up to nWidth across and nHeight down or up.
  SpanRegion inner = region;
  // With columns 0 to 9 and nWidth 2, intersecting with the copies moved by 1 and 2 to both sides
  // leaves the columns 2 to 7. The frame is then 0, 1, 8 and 9. Stepping through each distance
  // also finds holes and gaps narrower than the frame.
  for (int k = 1; k <= nWidth; ++k)
    for (const int dx : {-k, k}) {
      SpanRegion moved = region;
      moved.Offset(dx, 0);
      inner = SpanRegion::Combine(inner, moved, 1);
    }
  for (int k = 1; k <= nHeight; ++k)
    for (const int dy : {-k, k}) {
      SpanRegion moved = region;
      moved.Offset(0, dy);
      inner = SpanRegion::Combine(inner, moved, 1);
    }
  // Region minus inside, painted with the brush and the context's raster mode.
  FillWithBrush(*st, SpanRegion::Combine(region, inner, 4), brush.get(), st->s.rop2);
  return TRUE;
}

BOOL CDC::InvertRgn(CRgn* pRgn) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || pRgn == nullptr) return FALSE;
  st->PaintArea(DeviceRegion(*st, pRgn), Paint(), R2_NOT);
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* pRgn) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || pRgn == nullptr) return FALSE;
  FillWithBrush(*st, DeviceRegion(*st, pRgn), st->s.brush.get(), st->s.rop2);
  return TRUE;
}

// --- Pixels and copies ------------------------------------------------------------------------------------------------------------

COLORREF CDC::GetPixel(int x, int y) const {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return CLR_INVALID;
  const CPoint d = st->ToDevice(x, y);
  // Pixels outside the clip count as not there, even though the surface may hold them.
  if (!st->DrawableArea().Contains(d.x, d.y)) return CLR_INVALID;
  return st->Surface().GetPixel(d.x, d.y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return CLR_INVALID;
  const CPoint d = st->ToDevice(x, y);
  if (!st->DrawableArea().Contains(d.x, d.y)) return CLR_INVALID;
  const COLORREF c = Shown(*st, crColor);
  st->Surface().SetPixel(d.x, d.y, c);
  st->Touch(CRect(d.x, d.y, d.x + 1, d.y + 1));
  // The colour really stored, which on a monochrome surface can differ from the one asked for.
  return c;
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return FALSE;
  // Codes that depend on a source are refused, because there is none to read.
  if (UsesSource(static_cast<uint8_t>((dwRop >> 16) & 0xFF))) return FALSE;
  const CPoint d = st->ToDevice(x, y);
  return Blit(*st, d.x, d.y, nWidth, nHeight, nullptr, nullptr, 0, 0, 0, 0, dwRop, CLR_INVALID);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  // With equal sizes on both sides, a plain SRCCOPY between colour surfaces ends in the
  // row-copying path of Blit.
  return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return FALSE;
  DcState* src = pSrcDC ? Ready(pSrcDC->m_hDC) : nullptr;
  if (src != nullptr && src->kind == DcState::Kind::kWindow) {
    // A window source is brought up to date before its pixels are read, as changes to it may not
    // have been painted yet.
    platform::ui::detail::RefreshSource(*src);
    st = Ready(m_hDC);  // the repaint may have resized a window surface
    if (st == nullptr) return FALSE;
  }
  const CPoint d = st->ToDevice(x, y);
  // Source coordinates are logical too, and are mapped with the origins of the source context, not
  // with those of the destination.
  const CPoint s = src ? src->ToDevice(xSrc, ySrc) : CPoint(xSrc, ySrc);
  return Blit(*st, d.x, d.y, nWidth, nHeight, src, src ? &src->Surface() : nullptr, s.x, s.y, nSrcWidth, nSrcHeight,
              dwRop, CLR_INVALID);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent) {
  DcState* st = Ready(m_hDC);
  DcState* src = pSrcDC ? Ready(pSrcDC->m_hDC) : nullptr;
  // Unlike StretchBlt, sizes of zero or below are refused here, so there is no mirroring.
  if (st == nullptr || src == nullptr || nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
    return FALSE;
  if (src->kind == DcState::Kind::kWindow) platform::ui::detail::RefreshSource(*src);
  const CPoint d = st->ToDevice(xDest, yDest), s = src->ToDevice(xSrc, ySrc);
  // Pick pixels (no averaging) so that the transparent colour stays exact.
  const int mode = st->s.stretchMode;
  // The mode is changed for this one copy and put back below. With HALFTONE, averages of
  // transparent and other pixels would give new colours that no longer match.
  st->s.stretchMode = COLORONCOLOR;
  const BOOL ok = Blit(*st, d.x, d.y, nDestWidth, nDestHeight, src, &src->Surface(), s.x, s.y, nSrcWidth, nSrcHeight,
                       SRCCOPY, clrTransparent & 0x00FFFFFF);
  st->s.stretchMode = mode;
  return ok;
}

// --- Text ---------------------------------------------------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpszString == nullptr || nCount < 0) return FALSE;
  const bool updateCP = (st->s.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the given coordinates are ignored and the text starts at the current
  // position.
  if (updateCP) x = st->s.position.x, y = st->s.position.y;
  const int width = DrawTextLine(*st, st->ToDevice(x, y), st->s.textAlign, lpszString, nCount, nullptr);
  if (updateCP) {
    const double angle = st->s.font ? st->s.font->lf.lfEscapement / 10.0 * kPi / 180 : 0;
    // Text aligned left moves the position on by its width, text aligned right moves it back, and
    // centred text leaves it. For rotated text the move follows the direction of the line.
    const double sign = (st->s.textAlign & TA_CENTER) == TA_RIGHT ? -1 : ((st->s.textAlign & TA_CENTER) == TA_CENTER ? 0 : 1);
    st->s.position = CPoint(x + static_cast<int>(std::lround(sign * width * std::cos(angle))),
                            y - static_cast<int>(std::lround(sign * width * std::sin(angle))));
  }
  return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr) return FALSE;
  CRect clip;
  const CRect* clipRect = nullptr;
  if (lpRect != nullptr) {
    const CRect d = ToDevice(*st, Normalized(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom));
    // The rectangle is filled with the background colour whatever the background mode is; the mode
    // decides just about the cell behind the text.
    if (nOptions & ETO_OPAQUE) FillSolid(*st, DeviceRect(*st, lpRect), st->s.bkColour);
    if (nOptions & ETO_CLIPPED) clip = d, clipRect = &clip;
  }
  // A call without text is still useful, because the rectangle above has been filled by then.
  if (lpszString == nullptr || nCount == 0) return TRUE;
  if ((st->s.textAlign & TA_UPDATECP) != 0) x = st->s.position.x, y = st->s.position.y;
  DrawTextLine(*st, st->ToDevice(x, y), st->s.textAlign, lpszString, static_cast<int>(nCount), clipRect);
  return TRUE;
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  DcState* st = Ready(m_hDC);
  if (st == nullptr || lpszString == nullptr || lpRect == nullptr || !st->s.font) return 0;
  // A negative count means that the text ends at its zero byte.
  if (nCount < 0) nCount = static_cast<int>(std::strlen(lpszString));
  const LOGFONT& lf = st->s.font->lf;
  const std::string text = (nFormat & DT_NOPREFIX) ? std::string(lpszString, static_cast<size_t>(nCount))
                                                   : WithoutPrefixes(lpszString, nCount);
  std::vector<std::string> lines;
  if (nFormat & DT_SINGLELINE) {
    lines.push_back(text);
  } else {
    size_t start = 0;
    // The loop runs one step past the last character to add the last line. "a\r\nb" gives "a" and
    // "b", as the pair counts as one break; an empty text gives one empty line, and a break at the
    // end adds one more.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
        lines.push_back(text.substr(start, i - start));
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    // Applies to each line from the breaks above, so given line breaks stay. DT_SINGLELINE does
    // not get here and is not wrapped.
    if (nFormat & DT_WORDBREAK) {
      std::vector<std::string> wrapped;
      for (const std::string& line : lines)
        for (std::string& piece : WrapLine(lf, line, lpRect->right - lpRect->left)) wrapped.push_back(std::move(piece));
      lines.swap(wrapped);
    }
  }
  const platform::ui::detail::FontMetrics m = platform::ui::detail::MetricsOf(lf);
  // At least 1, so that lines do not fall on top of each other if the font reports no height.
  const int lineHeight = std::max(1, m.height);
  std::vector<int> widths;
  int widest = 0;
  for (const std::string& line : lines) {
    widths.push_back(platform::ui::detail::TextExtent(lf, line.c_str(), static_cast<int>(line.size())).cx);
    widest = std::max(widest, widths.back());
  }
  const int total = lineHeight * static_cast<int>(lines.size());
  if (nFormat & DT_CALCRECT) {
    // Nothing is drawn with DT_CALCRECT. Wrapped text keeps the given width, since the breaks were
    // made for it; otherwise the right edge is set to the widest line.
    if (!(nFormat & DT_WORDBREAK) || (nFormat & DT_SINGLELINE)) lpRect->right = lpRect->left + widest;
    lpRect->bottom = lpRect->top + total;
    return total;
  }
  int top = lpRect->top;
  // Vertical placement applies to single lines; text of several lines starts at the top of the
  // rectangle.
  if (nFormat & DT_SINGLELINE) {
    if (nFormat & DT_VCENTER)
      top = lpRect->top + (lpRect->bottom - lpRect->top - lineHeight) / 2;
    else if (nFormat & DT_BOTTOM)
      top = lpRect->bottom - lineHeight;
  }
  CRect clip;
  const CRect* clipRect = nullptr;
  // The rectangle clips the text unless DT_NOCLIP is given; a null pointer leaves the context's
  // own clip as the sole limit.
  if (!(nFormat & DT_NOCLIP)) clip = ToDevice(*st, Normalized(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom)), clipRect = &clip;
  for (size_t i = 0; i < lines.size(); ++i) {
    int x = lpRect->left;
    if (nFormat & DT_CENTER)
      x = lpRect->left + (lpRect->right - lpRect->left - widths[i]) / 2;
    else if (nFormat & DT_RIGHT)
      x = lpRect->right - widths[i];
    // The position of each line is worked out above, so the alignment is fixed to the top left
    // corner and the one set with SetTextAlign is not used.
    DrawTextLine(*st, st->ToDevice(x, top + lineHeight * static_cast<int>(i)), TA_LEFT | TA_TOP, lines[i].c_str(),
                 static_cast<int>(lines[i].size()), clipRect);
  }
  // For centred or bottom text the answer is the distance from the rectangle's top to the bottom
  // of the text: a line of 10 centred in a height of 30 starts at 10 and gives 20.
  return (nFormat & (DT_VCENTER | DT_BOTTOM)) && (nFormat & DT_SINGLELINE) ? top - lpRect->top + total : total;
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr || lpszString == nullptr || !st->s.font) return CSize();
  return platform::ui::detail::TextExtent(st->s.font->lf, lpszString, nCount);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr || lpMetrics == nullptr || !st->s.font) return FALSE;
  const LOGFONT& lf = st->s.font->lf;
  const platform::ui::detail::FontMetrics m = platform::ui::detail::MetricsOf(lf);
  // Fields not set below stay 0 and do not hold what was in the caller's memory.
  std::memset(lpMetrics, 0, sizeof *lpMetrics);
  lpMetrics->tmHeight = m.height;
  lpMetrics->tmAscent = m.ascent;
  lpMetrics->tmDescent = m.descent;
  lpMetrics->tmInternalLeading = m.internalLeading;
  lpMetrics->tmExternalLeading = m.externalLeading;
  lpMetrics->tmAveCharWidth = m.aveCharWidth;
  lpMetrics->tmMaxCharWidth = m.maxCharWidth;
  // FW_DONTCARE is no real weight, so normal is reported for it.
  lpMetrics->tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  lpMetrics->tmDigitizedAspectX = lpMetrics->tmDigitizedAspectY = kScreenDpi;
  lpMetrics->tmFirstChar = 0x20;
  lpMetrics->tmLastChar = 0x7E;
  lpMetrics->tmDefaultChar = '?';
  lpMetrics->tmBreakChar = ' ';
  lpMetrics->tmItalic = lf.lfItalic;
  lpMetrics->tmUnderlined = lf.lfUnderline;
  lpMetrics->tmStruckOut = lf.lfStrikeOut;
  lpMetrics->tmPitchAndFamily = lf.lfPitchAndFamily;
  lpMetrics->tmCharSet = lf.lfCharSet;
  return TRUE;
}

int CDC::GetTextFace(CString& rString) const {
  DcState* st = platform::ui::detail::StateOf(m_hDC);
  if (st == nullptr || !st->s.font) return 0;
  // A name that fills the whole array has no zero byte at its end, so the search for it stops at
  // LF_FACESIZE.
  rString = CString(st->s.font->lf.lfFaceName, static_cast<int>(strnlen(st->s.font->lf.lfFaceName, LF_FACESIZE)));
  return rString.GetLength();
}

CBrush* CDC::GetHalftoneBrush() {
  // Made once and kept for the process.
  static CBrush* brush = [] {
    // Rows of alternating pixels, padded to 16 bits.
    const uint8_t bits[kHalftoneSide * 2] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    CBitmap bitmap;
    bitmap.CreateBitmap(kHalftoneSide, kHalftoneSide, 1, 1, bits);
    auto* b = new CBrush;
    b->CreatePatternBrush(&bitmap);
    return b;
  }();
  // One brush is shared by all callers, who must not delete it.
  return brush;
}

// --- Win32 functions -------------------------------------------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) { return platform::ui::detail::NewMemoryDC(); }

BOOL DeleteDC(HDC hdc) {
  // The attached CDC is let go before the context is deleted, so it does not keep a handle to
  // freed memory. CDC::DeleteDC has detached itself by the time it calls this.
  auto attached = AttachedDCs().find(hdc);
  if (attached != AttachedDCs().end()) {
    CDC* owner = attached->second;
    AttachedDCs().erase(attached);
    owner->m_hDC = owner->m_hAttribDC = nullptr;
  }
  return platform::ui::detail::DeleteContext(hdc) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject) {
  DcState* st = platform::ui::detail::StateOf(hdc);
  // Both the handle and a shared pointer to its data are kept. Drawing uses the data and the
  // handle serves to answer what was selected, so the data lasts as long as the selection does.
  std::shared_ptr<platform::ui::detail::GdiObject> o = platform::ui::detail::ObjectOf(hObject);
  if (st == nullptr || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case GdiKind::kPen:
      old = st->s.penHandle;
      st->s.pen = std::static_pointer_cast<PenData>(o), st->s.penHandle = hObject;
      break;
    case GdiKind::kBrush:
      old = st->s.brushHandle;
      st->s.brush = std::static_pointer_cast<BrushData>(o), st->s.brushHandle = hObject;
      break;
    case GdiKind::kFont:
      old = st->s.fontHandle;
      st->s.font = std::static_pointer_cast<FontData>(o), st->s.fontHandle = hObject;
      break;
    case GdiKind::kBitmap:
      // Just memory contexts draw into a bitmap; the others have a surface of their own.
      if (st->kind != DcState::Kind::kMemory) return nullptr;
      old = st->s.bitmapHandle;
      st->s.bitmap = std::static_pointer_cast<BitmapData>(o), st->s.bitmapHandle = hObject;
      break;
    case GdiKind::kRegion: {
      const int kind = CDC::FromHandle(hdc)->SelectClipRgn(CRgn::FromHandle(static_cast<HRGN>(hObject)));
      // For a region the answer is the kind of the resulting clip dressed up as a handle, as in
      // Win32, and must not be selected back.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    case GdiKind::kPalette: return nullptr;  // SelectPalette
  }
  return old;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight) {
  DcState* st = platform::ui::detail::StateOf(hdc);
  // Sizes that RgbImage does not accept are refused before any memory is asked for.
  if (!platform::RgbImage::SizeAccepted(nWidth, nHeight)) return nullptr;
  // A memory context still holding its initial bitmap is monochrome, as in Win32.
  const bool mono = st != nullptr && st->kind == DcState::Kind::kMemory &&
                    st->s.bitmapHandle == platform::ui::detail::DefaultBitmapHandle();
  // The bitmap starts out black. Without a valid context the call still works and gives a colour
  // bitmap.
  return static_cast<HBITMAP>(platform::ui::detail::NewBitmap(RgbImage(nWidth, nHeight, RGB(0, 0, 0)), mono));
}

int GetDeviceCaps(HDC hdc, int nIndex) {
  DcState* st = platform::ui::detail::StateOf(hdc);
  if (st == nullptr) return 0;
  const bool printer = st->kind == DcState::Kind::kPrinter;
  // Used as the screen size while no wx application exists that could be asked.
  int width = 1280, height = 1024;
  if (printer) {
    width = st->surface.Width(), height = st->surface.Height();
  } else if (wxTheApp != nullptr) {
    const wxSize screen = wxGetDisplaySize();
    width = screen.GetWidth(), height = screen.GetHeight();
  }
  const int dpiX = printer ? st->dpiX : kScreenDpi, dpiY = printer ? st->dpiY : kScreenDpi;
  switch (nIndex) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // A printer reports the page size it was made with. For a screen it follows from the
    // resolution: 1920 pixels at 96 dpi are 1920 * 25.4 / 96 = 508 mm.
    case HORZSIZE: return printer ? st->pageWidthMM : static_cast<int>(std::lround(width * 25.4 / dpiX));
    case VERTSIZE: return printer ? st->pageHeightMM : static_cast<int>(std::lround(height * 25.4 / dpiY));
    case HORZRES:
    case PHYSICALWIDTH: return width;
    case VERTRES:
    case PHYSICALHEIGHT: return height;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case SIZEPALETTE:
    case NUMRESERVED:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case COLORRES: return 24;
    default: return 0;
  }
}

int SaveDC(HDC hdc) {
  // This and most functions below go through the CDC for the handle, so handle and object share
  // one implementation. FromHandle makes a temporary object when none is attached, and an unknown
  // handle leads to the failure value.
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SaveDC() : 0;
}
BOOL RestoreDC(HDC hdc, int nSavedDC) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->RestoreDC(nSavedDC) : FALSE;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetBkColor(c) : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetBkMode(mode) : 0;
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetTextColor(c) : CLR_INVALID;
}
int SetROP2(HDC hdc, int mode) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetROP2(mode) : 0;
}
int SetStretchBltMode(HDC hdc, int mode) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetStretchBltMode(mode) : 0;
}
int GetClipBox(HDC hdc, LPRECT lpRect) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->GetClipBox(lpRect) : RGN_ERROR;
}
COLORREF GetPixel(HDC hdc, int x, int y) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->GetPixel(x, y) : CLR_INVALID;
}
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->SetPixel(x, y, c) : CLR_INVALID;
}
BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc, DWORD dwRop) {
  CDC* dc = CDC::FromHandle(hdcDest);
  // A null source handle becomes a null CDC, which is fine for raster codes that use no source;
  // Blit refuses the others.
  return dc ? dc->BitBlt(x, y, nWidth, nHeight, CDC::FromHandle(hdcSrc), xSrc, ySrc, dwRop) : FALSE;
}
BOOL StretchBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc, int nSrcWidth,
                int nSrcHeight, DWORD dwRop) {
  CDC* dc = CDC::FromHandle(hdcDest);
  return dc ? dc->StretchBlt(x, y, nWidth, nHeight, CDC::FromHandle(hdcSrc), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop)
            : FALSE;
}
BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int nCount) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc ? dc->TextOut(x, y, lpString, nCount) : FALSE;
}
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int nCount, SIZE* lpSize) {
  CDC* dc = CDC::FromHandle(hdc);
  if (dc == nullptr || lpSize == nullptr) return FALSE;
  *lpSize = dc->GetTextExtent(lpString, nCount);
  return TRUE;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hPalette, BOOL) {
  DcState* st = platform::ui::detail::StateOf(hdc);
  auto p = ObjectAs<PaletteData>(hPalette, GdiKind::kPalette);
  // Both the context and the palette must be valid; otherwise the selected palette stays.
  if (st == nullptr || !p) return nullptr;
  HGDIOBJ old = st->s.paletteHandle;
  st->s.palette = p, st->s.paletteHandle = hPalette;
  return static_cast<HPALETTE>(old);
}

// Palettes are kept but not mapped to a device palette, so no entries change. -1, as an unsigned
// number, reports an unknown context.
UINT RealizePalette(HDC hdc) { return platform::ui::detail::StateOf(hdc) ? 0 : static_cast<UINT>(-1); }

UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*) { return 0; }

// --- DIBs -------------------------------------------------------------------------------------------------------------------------------

namespace {
/// The colour table of a BITMAPINFO (DIB_RGB_COLORS).
int TableOf(const BITMAPINFO* bmi, const RGBQUAD** table) {
  *table = bmi->bmiColors;
  // The number of entries follows from the header. The caller's memory has to hold them, as the
  // struct itself declares just one.
  return platform::DibColorTableEntries(bmi->bmiHeader);
}

/// Decodes rows [first, first + count) of a DIB given in bits (bottom-up counting) into a picture whose row 0
/// is the DIB's topmost row of that band. \return false when the DIB cannot be read.
bool DecodeRows(const BITMAPINFO* bmi, const void* bits, int count, RgbImage& out) {
  const RGBQUAD* table = nullptr;
  const int entries = TableOf(bmi, &table);
  BITMAPINFOHEADER h = bmi->bmiHeader;
  // The header is copied so that its height can be replaced by the number of rows given. Its sign
  // stays, since it tells whether the first row in memory is the top or the bottom one.
  h.biHeight = h.biHeight < 0 ? -count : count;
  const int64_t rowBytes = platform::DibRowBytes(h.biWidth, h.biBitCount);
  if (rowBytes <= 0) return false;
  // The size passed on is worked out from the header, so the caller's buffer must hold that many
  // bytes.
  return platform::DecodeDib(h, table, entries, static_cast<const uint8_t*>(bits), static_cast<size_t>(rowBytes * count),
                             out) == platform::DibStatus::kOk;
}
}  // namespace

int GetDIBits(HDC hdc, HBITMAP hbm, UINT uStartScan, UINT cScanLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT) {
  auto bitmap = ObjectAs<BitmapData>(hbm, GdiKind::kBitmap);
  if (!bitmap || lpbmi == nullptr || platform::ui::detail::StateOf(hdc) == nullptr) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  const RgbImage& image = bitmap->image;
  if (h.biBitCount == 0) h.biBitCount = bitmap->mono ? 1 : 24;  // asking for the bitmap's own format
  // A missing size is filled in from the bitmap; a positive height asks for rows from the bottom
  // up.
  if (h.biWidth == 0 || h.biHeight == 0) h.biWidth = image.Width(), h.biHeight = image.Height();
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biPlanes = 1;
  // Uncompressed rows of 1, 24 or 32 bits are supported. Other formats answer 0, with part of the
  // header already filled in.
  if (h.biCompression != BI_RGB || (h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32)) return 0;
  const bool topDown = h.biHeight < 0;
  const int height = std::abs(static_cast<int>(h.biHeight));
  const int64_t rowBytes = platform::DibRowBytes(h.biWidth, h.biBitCount);
  h.biSizeImage = static_cast<DWORD>(rowBytes * height);
  if (h.biBitCount == 1) {
    // A one-bit DIB needs two colours, so the caller's structure must have room for a second entry
    // after the one BITMAPINFO declares.
    lpbmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    (&lpbmi->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
  }
  // A call without a buffer is a question for the format: the header is complete by now, and the
  // caller can allocate biSizeImage bytes and call again.
  if (lpvBits == nullptr) return static_cast<int>(height);
  // The requested size reads the bitmap from its top-left corner (missing pixels black).
  RgbImage sized(h.biWidth, height, RGB(0, 0, 0));
  sized.Paste(image, 0, 0);
  std::vector<uint8_t> rows;
  if (!platform::EncodeDibRows(sized, h.biBitCount, topDown, rows)) return 0;
  // Held to the rows that exist: with 10 rows, a start of 8 and a count of 5 copy the rows 8 and 9
  // and answer 2. Rows count in memory order, so for a bottom-up DIB row 0 is the lowest.
  const UINT first = std::min<UINT>(uStartScan, static_cast<UINT>(height));
  const UINT count = std::min<UINT>(cScanLines, static_cast<UINT>(height) - first);
  std::memcpy(lpvBits, rows.data() + static_cast<size_t>(rowBytes) * first, static_cast<size_t>(rowBytes) * count);
  return static_cast<int>(count);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc,
                      UINT uStartScan, UINT cScanLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT) {
  DcState* st = Ready(hdc);
  if (st == nullptr || lpvBits == nullptr || lpbmi == nullptr || cScanLines == 0) return 0;
  const int dibHeight = std::abs(static_cast<int>(lpbmi->bmiHeader.biHeight));
  // The rows given form a band of the DIB: bottom-up DIBs count rows from the bottom.
  RgbImage band;
  // The buffer holds cScanLines rows and not the whole DIB, so just that many are decoded.
  if (!DecodeRows(lpbmi, lpvBits, static_cast<int>(cScanLines), band)) return 0;
  // Band row 0 is DIB row (from the bottom) uStartScan + cScanLines - 1 for bottom-up DIBs.
  const int bandTopFromBottom = static_cast<int>(uStartScan + cScanLines) - 1;
  // The band is put into a picture of the full height so that ySrc keeps its meaning. Rows of the
  // DIB that were not given are black.
  RgbImage whole(band.Width(), dibHeight, RGB(0, 0, 0));
  whole.Paste(band, 0, lpbmi->bmiHeader.biHeight < 0 ? static_cast<int>(uStartScan) : dibHeight - 1 - bandTopFromBottom);
  // ySrc counts from the DIB's bottom row (from the top row for a top-down DIB).
  const int srcTop = lpbmi->bmiHeader.biHeight < 0 ? ySrc : dibHeight - ySrc - static_cast<int>(dwHeight);
  const CPoint d = st->ToDevice(xDest, yDest);
  // The sizes on both sides are equal, so nothing is stretched. There is no source context, so the
  // colours are not converted with text or background colours.
  Blit(*st, d.x, d.y, static_cast<int>(dwWidth), static_cast<int>(dwHeight), nullptr, &whole, xSrc, srcTop,
       static_cast<int>(dwWidth), static_cast<int>(dwHeight), SRCCOPY, CLR_INVALID);
  return static_cast<int>(cScanLines);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT, DWORD dwRop) {
  DcState* st = Ready(hdc);
  if (st == nullptr || lpBits == nullptr || lpbmi == nullptr) return 0;
  // All rows are expected in the buffer. The source rectangle is turned into one counted from the
  // top: with 100 rows, ySrc = 10 and a height of 20 in a bottom-up DIB, it starts at 100 - 10 -
  // 20 = 70.
  const int dibHeight = std::abs(static_cast<int>(lpbmi->bmiHeader.biHeight));
  RgbImage whole;
  if (!DecodeRows(lpbmi, lpBits, dibHeight, whole)) return 0;
  // ySrc counts from the DIB's bottom row (from the top row for a top-down DIB).
  const int srcTop = lpbmi->bmiHeader.biHeight < 0 ? ySrc : dibHeight - ySrc - nSrcHeight;
  const CPoint d = st->ToDevice(xDest, yDest);
  if (!Blit(*st, d.x, d.y, nDestWidth, nDestHeight, nullptr, &whole, xSrc, srcTop, nSrcWidth, nSrcHeight, dwRop,
            CLR_INVALID))
    return 0;
  // Success is reported as the number of rows in the DIB, whatever part of it was drawn.
  return dibHeight;
}
