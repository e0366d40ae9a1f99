#include "boreframe/tests/site_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace sitegen {

namespace {

/// Uniform numbers from the seed, the same on every platform (std::mt19937's output is fixed by the
/// standard, unlike the standard distributions).
class Draw {
 public:
  explicit Draw(unsigned seed) : m_gen(seed) {}
  double Real(double a, double b) { return a + (b - a) * (static_cast<double>(m_gen()) / 4294967296.0); }
  int Int(int a, int b) { return a + static_cast<int>(m_gen() % static_cast<uint32_t>(b - a + 1)); }
  bool Chance(double p) { return Real(0.0, 1.0) < p; }

 private:
  std::mt19937 m_gen;
};

struct Wave {
  double base, amp, kx, ky, px, py, gx, gy;
  double At(double x, double y) const { return base + amp * std::sin(kx * x + px) * std::cos(ky * y + py) + gx * x + gy * y; }
};

CKvGeoDiCeng* NewStratum(int zcbh, int ycbh, int index) {
  CKvGeoDiCeng* s = new CKvGeoDiCeng;
  s->m_nZCBH = zcbh;
  s->m_nYCBH = ycbh;
  s->m_nCYCBH = 0;
  s->m_fColor[0] = static_cast<float>((index * 37) % 100) / 100.0f;
  s->m_fColor[1] = static_cast<float>((index * 61) % 100) / 100.0f;
  s->m_fColor[2] = static_cast<float>((index * 83) % 100) / 100.0f;
  return s;
}

}  // namespace

std::string Shape::Describe() const {
  std::string s = std::to_string(boreholes) + " boreholes, " + std::to_string(mainStrata) + " main strata";
  if (lens) s += ", a lens";
  if (secondSub) s += ", a second sub stratum";
  if (repeat) s += ", a repeated stratum";
  if (steep) s += ", a steep dip";
  if (clustered) s += ", clustered collars";
  if (collinear) s += ", collinear collars";
  if (coincident) s += ", coincident collars";
  if (edgeLenses) s += ", two strata meeting inside a third at the edge";
  s += ", " + std::to_string(thinLayers) + " thin layers, " + std::to_string(missing) + " strata missing from holes, " +
       std::to_string(shortHoles) + " short holes";
  return s;
}

Shape FillSite(CKvGeoInfoBase& p, unsigned seed, int boreholes, bool edgeLenses) {
  Draw draw(seed);
  Shape shape;
  const int n = std::max(boreholes, 3);
  shape.boreholes = n;
  const int m = draw.Int(3, 6);
  shape.mainStrata = m;
  shape.lens = draw.Chance(0.7);
  shape.secondSub = shape.lens && draw.Chance(0.4);
  shape.repeat = m >= 4 && draw.Chance(0.4);
  shape.steep = draw.Chance(0.5);
  shape.clustered = n >= 6 && draw.Chance(0.6);
  shape.collinear = n >= 8 && draw.Chance(0.5);
  shape.coincident = n >= 5 && draw.Chance(0.4);

  // The strata table, main strata each followed by its sub strata.
  const int lensMain = draw.Int(2, m);
  const int repeatMain = draw.Int(1, m - 1);
  std::vector<std::pair<int, int>> numbers;
  for (int k = 1; k <= m; ++k) {
    numbers.push_back({k, 0});
    if (shape.lens && k == lensMain) numbers.push_back({k, 1});
    if (shape.secondSub && k == lensMain) numbers.push_back({k, 2});
  }
  auto indexOf = [&](int zcbh, int ycbh) {
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] == std::make_pair(zcbh, ycbh)) return static_cast<int>(i);
    return -1;
  };
  for (size_t i = 0; i < numbers.size(); ++i)
    p.m_vecDiCeng.push_back(NewStratum(numbers[i].first, numbers[i].second, static_cast<int>(i)));

  // Thicknesses: smooth waves; some strata pinch out (their base below zero over part of the site).
  const double side = 25.0 * std::sqrt(static_cast<double>(n)) + 20.0;
  std::vector<Wave> thick(static_cast<size_t>(m) + 1);
  for (int k = 1; k <= m; ++k) {
    Wave& w = thick[static_cast<size_t>(k)];
    const bool pinch = k < m && draw.Chance(0.35);
    w.base = pinch ? draw.Real(-0.5, 1.0) : draw.Real(1.5, 6.0);
    w.amp = pinch ? draw.Real(1.0, 2.5) : draw.Real(0.2, 1.2);
    w.kx = draw.Real(0.5, 3.0) / side;
    w.ky = draw.Real(0.5, 3.0) / side;
    w.px = draw.Real(0.0, 6.28);
    w.py = draw.Real(0.0, 6.28);
    w.gx = draw.Real(-1.0, 1.0) / side;
    w.gy = draw.Real(-1.0, 1.0) / side;
  }
  // The steep stratum thickens across the site at up to 45 degrees from where it starts.
  const int steepStratum = draw.Int(1, m);
  const double steepSlope = draw.Real(0.5, 1.0), steepDir = draw.Real(0.0, 6.28), steepStart = draw.Real(-0.3, 0.1) * side;
  const Wave ground{50.0, draw.Real(0.5, 3.0), draw.Real(1.0, 4.0) / side, draw.Real(1.0, 4.0) / side,
                    draw.Real(0.0, 6.28), draw.Real(0.0, 6.28), draw.Real(-3.0, 3.0) / side, draw.Real(-3.0, 3.0) / side};
  const double lensX = draw.Real(-0.3, 0.3) * side, lensY = draw.Real(-0.3, 0.3) * side;
  const double lensR = draw.Real(0.25, 0.5) * side, lensThick = draw.Real(0.5, 3.0);
  const double repeatX = draw.Real(-0.5, 0.5) * side;

  // Collars: three that span the site, then scattered ones, clusters, a row and repeated positions.
  struct Collar {
    double x, y;
    int copyOf;
  };
  std::vector<Collar> collars = {{-0.45 * side, -0.4 * side, -1}, {0.45 * side, -0.35 * side, -1}, {0.05 * side, 0.45 * side, -1}};
  int rowLeft = shape.collinear ? draw.Int(3, std::min(6, n / 2)) : 0;
  const double rowY = std::round(draw.Real(-0.4, 0.4) * side), rowX = std::round(draw.Real(-0.45, 0.0) * side);
  const double rowStep = std::round(draw.Real(5.0, 20.0));
  int rowAt = 0;
  while (static_cast<int>(collars.size()) < n) {
    const int here = static_cast<int>(collars.size());
    if (rowLeft > 0) {
      collars.push_back({rowX + rowStep * rowAt++, rowY, -1});  // one y exactly: collinear
      --rowLeft;
    } else if (shape.coincident && draw.Chance(0.05)) {
      const int of = draw.Int(0, here - 1);
      collars.push_back({collars[static_cast<size_t>(of)].x, collars[static_cast<size_t>(of)].y, of});
    } else if (shape.clustered && draw.Chance(0.2)) {
      const Collar& c = collars[static_cast<size_t>(draw.Int(0, here - 1))];
      const double r = draw.Real(0.3, 3.0), a = draw.Real(0.0, 6.28);
      collars.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a), -1});
    } else {
      collars.push_back({draw.Real(-0.5, 0.5) * side, draw.Real(-0.5, 0.5) * side, -1});
    }
  }
  if (shape.coincident && std::none_of(collars.begin(), collars.end(), [](const Collar& c) { return c.copyOf >= 0; }))
    collars.back() = {collars[1].x, collars[1].y, 1};

  // The edge lenses: at the collar farthest west (a corner of the collars' hull, so its linking edges to
  // its hull neighbours are the model's outer walls; the first of repeated positions), the two strata above
  // the host stratum lie again inside it. The draws come after all others, so the rest of the site stays.
  shape.edgeLenses = edgeLenses;
  size_t edgeHole = collars.size(), shortNeighbour = collars.size();
  int host = 0;
  double edgeLensThick[2] = {0.0, 0.0};
  if (edgeLenses) {
    edgeHole = 0;
    for (size_t i = 1; i < collars.size(); ++i)
      if (collars[i].x < collars[edgeHole].x || (collars[i].x == collars[edgeHole].x && collars[i].y < collars[edgeHole].y))
        edgeHole = i;
    if (collars[edgeHole].copyOf >= 0) edgeHole = static_cast<size_t>(collars[edgeHole].copyOf);
    // Its nearest neighbour stops above the host, so the host and the lenses in it end on the linking edges.
    double nearest = 1e300;
    for (size_t i = 0; i < collars.size(); ++i) {
      const double d = std::hypot(collars[i].x - collars[edgeHole].x, collars[i].y - collars[edgeHole].y);
      if (d > 0.0 && d < nearest && collars[i].copyOf < 0) nearest = d, shortNeighbour = i;
    }
    host = draw.Chance(0.5) ? m : draw.Int(3, m);
    edgeLensThick[0] = draw.Real(0.3, 2.0);
    edgeLensThick[1] = draw.Real(0.3, 2.0);
  }

  for (size_t i = 0; i < collars.size(); ++i) {
    const Collar& c = collars[i];
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_strName = ("ZK" + std::to_string(i + 1)).c_str();
    zk->m_dX = c.x;
    zk->m_dY = c.y;
    if (c.copyOf >= 0) {
      const CKvGeoZuanKong* of = p.m_vecZuanKong[static_cast<size_t>(c.copyOf)];
      zk->m_dLevel = of->m_dLevel;
      zk->m_dDepth = of->m_dDepth;
      for (const CKvGeoZuanKongDC* dc : of->m_vecDC) {
        CKvGeoZuanKongDC* copy = new CKvGeoZuanKongDC;
        copy->m_nDiCengIndex = dc->m_nDiCengIndex;
        copy->m_dTop = dc->m_dTop;
        copy->m_dBottom = dc->m_dBottom;
        zk->m_vecDC.push_back(copy);
      }
      p.m_vecZuanKong.push_back(zk);
      continue;
    }
    const double x = c.x, y = c.y;
    zk->m_dLevel = ground.At(x, y);
    double top = zk->m_dLevel;
    auto add = [&](int stratum, double t) {
      CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = stratum;
      dc->m_dTop = top;
      dc->m_dBottom = top - t;
      top -= t;
      zk->m_vecDC.push_back(dc);
      if (t < 0.1) ++shape.thinLayers;
    };
    const bool edge = i == edgeHole;
    int last = draw.Chance(0.2) ? draw.Int(2, m) : m;
    if (edge) last = m;  // the edge hole reaches the host stratum
    if (i == shortNeighbour) last = host - 1;
    if (last < m) ++shape.shortHoles;
    for (int k = 1; k <= last; ++k) {
      double t = thick[static_cast<size_t>(k)].At(x, y);
      if (shape.steep && k == steepStratum)
        t = std::clamp(steepSlope * ((x * std::cos(steepDir) + y * std::sin(steepDir)) - steepStart), 0.3, 40.0);
      if (k == last) t = std::max(t, 3.0);  // the hole's last stratum reaches its bottom
      if (edge && k == host) {
        // The host, the two strata above it again (meeting each other inside it), and the host below them.
        t = std::max(t, 1.0);
        add(indexOf(k, 0), 0.5 * t);
        add(indexOf(k - 2, 0), edgeLensThick[0]);
        add(indexOf(k - 1, 0), edgeLensThick[1]);
        add(indexOf(k, 0), 0.5 * t);
        continue;
      }
      if (t < 0.02) continue;            // pinched out here
      if (k > 1 && k < last && draw.Chance(0.06)) {
        ++shape.missing;
        continue;
      }
      if (draw.Chance(0.05)) t = draw.Real(0.02, 0.09);
      const double lr2 = ((x - lensX) * (x - lensX) + (y - lensY) * (y - lensY)) / (lensR * lensR);
      if (shape.lens && k == lensMain && lr2 < 1.0) {
        const int main = indexOf(k, 0), sub = indexOf(k, 1);
        add(main, 0.4 * t + 0.02);
        add(sub, lensThick * (1.0 - lr2) + 0.02);
        if (shape.secondSub && lr2 < 0.5) {
          add(main, 0.2 * t + 0.02);
          add(indexOf(k, 2), 0.5 * lensThick * (1.0 - 2.0 * lr2) + 0.02);
          add(main, 0.4 * t + 0.02);
        } else {
          add(main, 0.6 * t + 0.02);
        }
      } else if (shape.repeat && k == repeatMain && x > repeatX) {
        // A slice of the next stratum inside this one: this stratum again below it.
        add(indexOf(k, 0), 0.5 * t + 0.02);
        add(indexOf(k + 1, 0), 0.3 + 0.02 * (x - repeatX));
        add(indexOf(k, 0), 0.5 * t + 0.02);
      } else {
        add(indexOf(k, 0), t);
      }
    }
    zk->m_dDepth = zk->m_dLevel - top;
    p.m_vecZuanKong.push_back(zk);
  }
  return shape;
}

}  // namespace sitegen
