// Typed points become a region with an arc edge: the command-line syntax gives the points (absolute,
// relative and polar), the three-point arc gives the bulge, and the region's point test, orientation,
// intersections and extent agree with the same outline densified into a polygon of short chords.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draftkit/shared/text_parsing.h"
#include "widgetry/fregion.h"
#include "widgetry/fshape.h"

namespace {

const double kPi = 3.1415927;

// A typed point as the view kernel turns it into model millimetres: polar pairs are (d cos a, d sin a)
// with a in degrees, relative points add to the last point.
CFPoint Typed(const char* text, const CFPoint& last) {
  CFPoint p;
  int polar = 0, relative = 0;
  EXPECT_EQ(ParseCoordString(text, p, polar, relative), 1) << text;
  if (polar) {
    const double d = p.x, a = p.y * kPi / 180.0;
    p = CFPoint(static_cast<float>(d * std::cos(a)), static_cast<float>(d * std::sin(a)), 0.0f);
  }
  if (relative) p = p + last;
  return p;
}

// The region: a straight edge from p to q, then the arc from q back to p through m.
CFRegion RegionOf(const CFPoint& p, const CFPoint& q, const CFPoint& m) {
  // The three-point arc from q to p through m: its bulge at q is half its sweep phi.
  const CFShape arc(q, p, m);
  CFRegion r;
  r.Add(CFShoot(p, 0.0f));
  r.Add(CFShoot(q, arc.GetB() / 2.0f));
  return r;
}

// The same outline with the arc replaced by n chords.
CFRegion Densified(const CFRegion& region, int n) {
  CFRegion out;
  for (int i = 0; i < region.GetSize(); ++i) {
    const CFShoot& a = region[i];
    const CFShoot& b = region[(i + 1) % region.GetSize()];
    out.Add(CFShoot(a.x, a.y, 0.0f));
    if (a.c == 0.0f) continue;
    const CFShape arc(CFPoint(a.x, a.y, 0), CFPoint(b.x, b.y, 0), a.c);
    for (int k = 1; k < n; ++k) {
      const double t = arc.GetStartAngle() + arc.GetB() * k / n;
      out.Add(CFShoot(static_cast<float>(arc.x + arc.GetRadius() * std::cos(t)),
                      static_cast<float>(arc.y + arc.GetRadius() * std::sin(t)), 0.0f));
    }
  }
  return out;
}

// Distance from p to the outline of the densified polygon.
double BorderDistance(const CFRegion& poly, const CFPoint& p) {
  double best = 1e30;
  for (int i = 0; i < poly.GetSize(); ++i) {
    const CFShoot& a = poly[i];
    const CFShoot& b = poly[(i + 1) % poly.GetSize()];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    best = std::fmin(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

TEST(TypedRegion, ArcRegionAgreesWithItsDensifiedPolygon) {
  // (1000, 0), then 2000 to the left, then the middle of the arc typed as polar points above or below.
  for (const char* middle : {"1000<90", "1000<270", "@-300,600"}) {
    SCOPED_TRACE(middle);
    const CFPoint p = Typed("1000,0", CFPoint());
    const CFPoint q = Typed("@-2000,0", p);
    const CFPoint m = Typed(middle, q);
    const CFRegion region = RegionOf(p, q, m);
    ASSERT_NE(region[1].c, 0.0f);
    const CFRegion poly = Densified(region, 2000);

    EXPECT_EQ(region.IsOrder(), poly.IsOrder());

    const CFRect r = region.GetRect(), rp = poly.GetRect();
    EXPECT_NEAR(r.x1, rp.x1, 0.5);
    EXPECT_NEAR(r.y1, rp.y1, 0.5);
    EXPECT_NEAR(r.x2, rp.x2, 0.5);
    EXPECT_NEAR(r.y2, rp.y2, 0.5);

    int inside = 0;
    for (float x = -1300; x <= 1300; x += 37) {
      for (float y = -1300; y <= 1300; y += 41) {
        const CFPoint t(x, y, 0);
        if (BorderDistance(poly, t) < 2.0) continue;  // on the border either answer is right
        EXPECT_EQ(region.InRegion(t), poly.InRegion(t)) << x << "," << y;
        inside += region.InRegion(t);
      }
    }
    EXPECT_GT(inside, 100);

    // Lines across the outline meet both outlines at the same points.
    const CFShape lines[] = {CFShape(CFPoint(-1500, 300, 0), CFPoint(1500, 310, 0)),
                             CFShape(CFPoint(-1500, -300, 0), CFPoint(1500, -310, 0)),
                             CFShape(CFPoint(200, -1500, 0), CFPoint(250, 1500, 0)),
                             CFShape(CFPoint(-2000, 2000, 0), CFPoint(2000, 2100, 0))};
    for (const CFShape& line : lines) {
      CFPoint a[8], b[8];
      const int na = region.Intersect(line, a, 8), nb = poly.Intersect(line, b, 8);
      ASSERT_EQ(na, nb);
      for (int i = 0; i < na; ++i) {
        double best = 1e30;
        for (int j = 0; j < nb; ++j) best = std::fmin(best, std::hypot(a[i].x - b[j].x, a[i].y - b[j].y));
        EXPECT_LT(best, 1.0);
      }
    }
    // Region against region: a square across the arc, and one well inside.
    CFPoint across[4] = {{-200, 500, 0}, {200, 500, 0}, {200, 1200, 0}, {-200, 1200, 0}};
    CFPoint inner[4] = {{-50, 10, 0}, {50, 10, 0}, {50, 60, 0}, {-50, 60, 0}};
    EXPECT_EQ(region.Intersect(CFRegion(across, 4)), poly.Intersect(CFRegion(across, 4)));
    EXPECT_EQ(region.Intersect(CFRegion(inner, 4)) != 0, poly.Intersect(CFRegion(inner, 4)) != 0);
  }
}

}  // namespace
