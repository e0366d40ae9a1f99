// The DXF windows' shapes of every entity kind: points, lines, circles, arcs (counter-clockwise from the
// start angle), polylines with bulges (a positive bulge turns counter-clockwise) and widths (filled
// outlines), solids (corners 1, 2, 4, 3), 3D faces in plan, hatches with bulged edges, texts (height, turn,
// width factor, justification), and inserts with their block's base point, scales and turn; a dimension
// shows as the insert of its block. Colours by layer and by block resolve through the model; line types
// give their dash patterns.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "widgetry/acad_color.h"
#include "widgetry/dxf_block.h"
#include "widgetry/dxf_entity.h"
#include "widgetry/dxf_model.h"
#include "widgetry/dxf_wnd_shapes.h"

namespace dxfwnd {

namespace {

constexpr double kPi = 3.14159265358979323846;
/// Segments of a full circle.
constexpr int kCircleSegments = 72;
/// Below this bulge a polyline segment is straight.
constexpr double kStraightBulge = 1e-4;
/// Width of a text per byte, as a share of its height (a GBK character is two bytes about one height wide).
constexpr double kTextWidthPerByte = 0.6;

/// An affine map of the plan: x' = a x + b y + e, y' = c x + d y + f.
struct Xf {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt operator()(double x, double y) const { return {a * x + b * y + e, c * x + d * y + f}; }
  Xf then(const Xf& o) const {  // this map first, then o
    return {o.a * a + o.b * c, o.a * b + o.b * d, o.c * a + o.d * c, o.c * b + o.d * d, o.a * e + o.b * f + o.e,
            o.c * e + o.d * f + o.f};
  }
  /// How much lengths along the map's axes grow (the mean of the two).
  double Scale() const { return (std::hypot(a, c) + std::hypot(b, d)) / 2.0; }
  double Turn() const { return std::atan2(c, a) * 180.0 / kPi; }
};

void AddArc(std::vector<Pt>& pts, double cx, double cy, double r, double a0, double a1) {
  while (a1 <= a0) a1 += 2.0 * kPi;
  const int n = std::max(2, static_cast<int>(std::ceil((a1 - a0) / (2.0 * kPi) * kCircleSegments)));
  pts.reserve(pts.size() + static_cast<size_t>(n) + 1);
  if (a0 == 0.0 && a1 == 2.0 * kPi) {
    // A whole circle (a map of many boreholes has thousands): its directions, worked out as below, once.
    static const std::vector<Pt> kWhole = [] {
      std::vector<Pt> unit;
      for (int i = 0; i <= kCircleSegments; ++i) {
        const double t = 0.0 + (2.0 * kPi - 0.0) * i / kCircleSegments;
        unit.push_back({std::cos(t), std::sin(t)});
      }
      return unit;
    }();
    for (const Pt& u : kWhole) pts.push_back({cx + r * u.x, cy + r * u.y});
    return;
  }
  for (int i = 0; i <= n; ++i) {
    const double t = a0 + (a1 - a0) * i / n;
    pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
}

/// The points of a bulged segment from p0 to p1, both ends included, in order from p0.
void AddBulge(std::vector<Pt>& pts, Pt p0, Pt p1, double bulge) {
  const double dx = p1.x - p0.x, dy = p1.y - p0.y, chord = std::hypot(dx, dy);
  if (std::fabs(bulge) < kStraightBulge || chord == 0.0 || !std::isfinite(bulge)) {
    pts.push_back(p0);
    pts.push_back(p1);
    return;
  }
  // Included angle 4 atan(bulge), counter-clockwise for a positive bulge; the centre lies left of the
  // chord for a counter-clockwise arc smaller than a half circle.
  const double theta = 4.0 * std::atan(bulge);
  const double r = chord / (2.0 * std::sin(std::fabs(theta) / 2.0));
  const double toCentre = r * std::cos(theta / 2.0) * (bulge > 0 ? 1.0 : -1.0);
  const double mx = (p0.x + p1.x) / 2.0, my = (p0.y + p1.y) / 2.0;
  const double cx = mx - dy / chord * toCentre, cy = my + dx / chord * toCentre;
  const double a0 = std::atan2(p0.y - cy, p0.x - cx);
  const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(theta) / (2.0 * kPi) * kCircleSegments)));
  for (int i = 0; i <= n; ++i) {
    const double t = a0 + theta * i / n;
    pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  pts.back() = p1;
}

/// A filled band of half widths h0 .. h1 along the run of points.
Shape Band(const std::vector<Pt>& line, double h0, double h1) {
  Shape s;
  s.closed = s.filled = true;
  const size_t n = line.size();
  if (n < 2) return s;
  std::vector<Pt> left, right;
  for (size_t i = 0; i < n; ++i) {
    // The direction at a point: from the point before it to the point after it.
    const Pt& a = line[i == 0 ? 0 : i - 1];
    const Pt& b = line[i + 1 < n ? i + 1 : n - 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len == 0.0) continue;
    const double tx = (b.x - a.x) / len, ty = (b.y - a.y) / len;
    const double h = h0 + (h1 - h0) * static_cast<double>(i) / static_cast<double>(n - 1);
    left.push_back({line[i].x - ty * h, line[i].y + tx * h});
    right.push_back({line[i].x + ty * h, line[i].y - tx * h});
  }
  s.pts = left;
  s.pts.insert(s.pts.end(), right.rbegin(), right.rend());
  return s;
}

/// The dash pattern of the entity's line type (BYLAYER: the layer's), empty for a solid line.
std::vector<double> DashOf(const ACAD_ENTITY* e) {
  const DXF* d = e->m_pDxf;
  if (d == nullptr) return {};
  const char* name = e->m_szLType;
  if (AcadNameEqual(name, "BYLAYER")) {
    const ACAD_LAYER* layer = d->GetLayer(e->m_szLayer);
    name = layer != nullptr ? layer->m_szLType : "CONTINUOUS";
  }
  const ACAD_LTYPE* lt = d->GetLType(name);
  if (lt == nullptr || lt->m_nElementCount <= 0 || !(lt->m_fPatternLength > 0.0f)) return {};
  std::vector<double> dash;
  for (int i = 0; i < lt->m_nElementCount && i < kAcadLTypeMaxElements; ++i) dash.push_back(lt->m_fElement[i]);
  return dash;
}

struct Builder {
  std::vector<Shape> out;
  std::vector<const ACAD_BLOCK*> path;  ///< blocks being inserted, outermost first

  void Add(Shape s, const ACAD_ENTITY* e, const Xf& xf, bool dashed) {
    if (s.pts.empty()) return;
    for (Pt& p : s.pts) p = xf(p.x, p.y);
    s.colour = e->ResolveColorIndex(e->m_nColor);
    if (dashed) {
      s.dash = DashOf(e);
      for (double& v : s.dash) v *= xf.Scale();
    }
    out.push_back(std::move(s));
  }

  void Entity(ACAD_ENTITY* e, const Xf& xf) {
    Shape s;
    switch (e->GetType()) {
      case ACAD_ENTITY_POINT: {
        auto* p = static_cast<ACAD_POINT*>(e);
        s.pts = {{p->m_fX, p->m_fY}};
        Add(std::move(s), e, xf, false);
        break;
      }
      case ACAD_ENTITY_LINE: {
        auto* l = static_cast<ACAD_LINE*>(e);
        s.pts = {{l->m_fX1, l->m_fY1}, {l->m_fX2, l->m_fY2}};
        Add(std::move(s), e, xf, true);
        break;
      }
      case ACAD_ENTITY_CIRCLE: {
        auto* c = static_cast<ACAD_CIRCLE*>(e);
        AddArc(s.pts, c->m_fX, c->m_fY, c->m_fR, 0.0, 2.0 * kPi);
        s.pts.pop_back();  // the ring closes itself
        s.closed = true;
        Add(std::move(s), e, xf, true);
        break;
      }
      case ACAD_ENTITY_ARC: {
        auto* a = static_cast<ACAD_ARC*>(e);
        AddArc(s.pts, a->m_fX, a->m_fY, a->m_fR, a->m_fStartAngle * kPi / 180.0, a->m_fEndAngle * kPi / 180.0);
        Add(std::move(s), e, xf, true);
        break;
      }
      case ACAD_ENTITY_POLYLINE:
        Polyline(static_cast<ACAD_POLYLINE*>(e), xf);
        break;
      case ACAD_ENTITY_SOLID: {
        auto* p = static_cast<ACAD_SOLID*>(e);
        s.pts = {{p->m_fX1, p->m_fY1}, {p->m_fX2, p->m_fY2}, {p->m_fX4, p->m_fY4}, {p->m_fX3, p->m_fY3}};
        s.closed = s.filled = true;
        Add(std::move(s), e, xf, false);
        break;
      }
      case ACAD_ENTITY_3DFACE: {
        auto* p = static_cast<ACAD_3DFACE*>(e);
        s.pts = {{p->m_fX1, p->m_fY1}, {p->m_fX2, p->m_fY2}, {p->m_fX3, p->m_fY3}, {p->m_fX4, p->m_fY4}};
        s.closed = true;
        Add(std::move(s), e, xf, true);
        break;
      }
      case ACAD_ENTITY_HATCH: {
        auto* h = static_cast<ACAD_HATCH*>(e);
        const size_t n = std::min(h->m_aX.size(), h->m_aY.size());
        for (size_t i = 0; i < n; ++i) {
          const Pt p0{h->m_aX[i], h->m_aY[i]}, p1{h->m_aX[(i + 1) % n], h->m_aY[(i + 1) % n]};
          const double b = h->m_nHasBulge && i < h->m_aBulge.size() ? h->m_aBulge[i] : 0.0;
          std::vector<Pt> seg;
          AddBulge(seg, p0, p1, b);
          s.pts.insert(s.pts.end(), seg.begin(), seg.end() - 1);
        }
        s.closed = s.filled = true;
        Add(std::move(s), e, xf, false);
        break;
      }
      case ACAD_ENTITY_TEXT:
        Text(static_cast<ACAD_TEXT*>(e), xf);
        break;
      case ACAD_ENTITY_INSERT:
        Insert(static_cast<ACAD_INSERT*>(e), xf);
        break;
      case ACAD_ENTITY_DIMENSION: {
        ACAD_INSERT insert;
        static_cast<ACAD_DIMENSION*>(e)->SetVirtDimInsert(&insert);
        Insert(&insert, xf);
        break;
      }
      default:
        break;
    }
  }

  void Polyline(ACAD_POLYLINE* p, const Xf& xf) {
    const auto& v = p->m_aVertex;
    const size_t n = v.size();
    const bool closed = (p->m_nKind & ACAD_POLYLINE::kClosed) != 0;
    bool wide = false;
    for (const auto& q : v) wide = wide || q.fStartWidth > 0.0f || q.fEndWidth > 0.0f;
    if (!wide) {
      Shape s;
      if (n == 1) s.pts.push_back({v[0].x, v[0].y});
      const size_t segments = n < 2 ? 0 : (closed ? n : n - 1);
      for (size_t i = 0; i < segments; ++i) {
        std::vector<Pt> seg;
        AddBulge(seg, {v[i].x, v[i].y}, {v[(i + 1) % n].x, v[(i + 1) % n].y}, v[i].fBulge);
        s.pts.insert(s.pts.end(), seg.begin() + (s.pts.empty() ? 0 : 1), seg.end());
      }
      if (closed && s.pts.size() > 2) s.pts.pop_back();  // the last point repeats the first
      s.closed = closed && s.pts.size() > 2;
      Add(std::move(s), p, xf, true);
      return;
    }
    // A wide polyline: every segment a filled band from its start width to its end width.
    const size_t segments = n < 2 ? 0 : (closed ? n : n - 1);
    for (size_t i = 0; i < segments; ++i) {
      std::vector<Pt> seg;
      AddBulge(seg, {v[i].x, v[i].y}, {v[(i + 1) % n].x, v[(i + 1) % n].y}, v[i].fBulge);
      Shape band = Band(seg, v[i].fStartWidth / 2.0, v[i].fEndWidth / 2.0);
      if (band.pts.size() < 3) {  // a zero-width end and start: the centre line
        band = Shape();
        band.pts = seg;
      }
      Add(std::move(band), p, xf, false);
    }
  }

  void Text(ACAD_TEXT* t, const Xf& xf) {
    Shape s;
    s.text = true;
    s.chars = t->m_szText;
    const double wf = t->m_fWidthFactor > 0.0f ? t->m_fWidthFactor : 1.0;
    const double h = t->m_fHeight;
    const double w = h * kTextWidthPerByte * static_cast<double>(std::strlen(t->m_szText)) * wf;
    const double a = t->m_fRotation * kPi / 180.0, c = std::cos(a), sn = std::sin(a);
    // The left end of the base line from the justification: horizontal 0 left, 1 centre, 2 right,
    // 3 aligned, 4 middle, 5 fit; vertical 0 base line, 1 bottom, 2 middle, 3 top.
    double x = t->m_fX, y = t->m_fY, along = 0.0, up = 0.0;
    const int ha = t->m_nHAlign, va = t->m_nVAlign;
    if (ha == 1 || ha == 2 || ha == 4 || va != 0) {
      x = t->m_fAlignX;
      y = t->m_fAlignY;
      along = ha == 1 || ha == 4 ? -w / 2.0 : (ha == 2 ? -w : 0.0);
      up = ha == 4 || va == 2 ? -h / 2.0 : (va == 3 ? -h : 0.0);
    }
    x += along * c - up * sn;
    y += along * sn + up * c;
    s.pts = {{x, y}, {x + w * c, y + w * sn}, {x + w * c - h * sn, y + w * sn + h * c}, {x - h * sn, y + h * c}};
    s.closed = s.filled = true;
    s.at = {x, y};
    s.height = h;
    s.angle = t->m_fRotation;
    s.widthFactor = wf;
    // Through the insert's map: the base point, the height by the map's scale, the turn added.
    s.at = xf(s.at.x, s.at.y);
    s.height *= xf.Scale();
    s.angle += xf.Turn();
    Add(std::move(s), t, xf, false);
  }

  void Insert(ACAD_INSERT* ins, const Xf& xf) {
    DXF* drawing = ins->m_pDxf;
    const ACAD_BLOCK* block = drawing != nullptr ? drawing->GetBlock(ins->m_szBlockName) : nullptr;
    if (block == nullptr) return;
    if (std::find(path.begin(), path.end(), block) != path.end() ||
        static_cast<int>(path.size()) >= kMaxInsertDepth)
      return;
    ACAD_BLOCK copy(*block);  // the copy's entities take the insert's colour where they are by block
    copy.BindToInsert(ins, drawing);
    const double r = ins->m_fRotation * kPi / 180.0, c = std::cos(r), s = std::sin(r);
    const double sx = ins->m_fXScale, sy = ins->m_fYScale;
    Xf local;  // base point to the origin, scaled, turned, to the insertion point
    local.a = c * sx, local.b = -s * sy, local.c = s * sx, local.d = c * sy;
    local.e = ins->m_fX - (local.a * copy.m_fBaseX + local.b * copy.m_fBaseY);
    local.f = ins->m_fY - (local.c * copy.m_fBaseX + local.d * copy.m_fBaseY);
    const Xf whole = local.then(xf);
    path.push_back(block);
    for (ACAD_ENTITY* child : copy.GetEntities())
      if (child != nullptr && child->m_nInvisible == 0) Entity(child, whole);
    path.pop_back();
  }
};

}  // namespace

bool EntityMayShowText(const ACAD_ENTITY* e) {
  const ACAD_Entity_Type type = e->GetType();
  return type == ACAD_ENTITY_TEXT || type == ACAD_ENTITY_INSERT || type == ACAD_ENTITY_DIMENSION;
}

std::vector<Shape> EntityShapes(ACAD_ENTITY* e) {
  Builder b;
  if (e != nullptr) b.Entity(e, Xf());
  return std::move(b.out);
}

}  // namespace dxfwnd
