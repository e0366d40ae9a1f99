#include "boreframe/model3d/solid_runs.h"

#include <GL/gl.h>

#include <cstring>
#include <typeinfo>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/batch_record.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gl_state_guard.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "scenecore/components/geometry_stamp.h"
#include "scenecore/view/matrix44.h"

namespace model3d {
namespace {

/// Whether a transform of the component's own leaves the display position as it is: no temporary matrix,
/// and a world matrix not made yet or the identity.
bool NoOwnTransform(const CGouJian3D& gj) {
  if (gj.GetTempMatrix() != nullptr) return false;
  const CKvMatrix44* world = gj.m_pWorldMatrix;
  if (world == nullptr) return true;
  static const CKvMatrix44 identity;
  return std::memcmp(world->m_dData, identity.m_dData, sizeof identity.m_dData) == 0;
}

/// How the component draws: a stratum solid that a run can draw (as CGjDiCeng3D::DrawGL would in its plain
/// look: lit in its colour, translucent or not, two-sided or not, with or without auto normals), a hidden
/// component, which draws nothing, or anything else, which draws itself. Only the solid kind itself is
/// drawn in runs: a kind derived from it (the water table, the foundation body) draws its own way.
SolidRuns::Look LookOf(const CGouJian3D* gj, bool valueColours, bool solids) {
  SolidRuns::Look look;
  look.component = gj;
  if (gj->m_byteStatus == kStatusHidden) {
    look.flags = SolidRuns::kPlain;
    return look;
  }
  if (typeid(*gj) == typeid(CGjZuanKong3D)) {
    // A borehole column draws as CGjZuanKong3D::DrawGL would, unless it has a transform of its own.
    const auto* column = static_cast<const CGjZuanKong3D*>(gj);
    if (!NoOwnTransform(*column)) return look;
    look.flags = SolidRuns::kPlain | SolidRuns::kColumn;
    if (column->m_pZuanKong != nullptr && column->m_pGeoInfo != nullptr && column->m_pZuanKong->m_bLink != 0)
      look.flags |= SolidRuns::kDrawn;
    return look;
  }
  if (!solids || valueColours || typeid(*gj) != typeid(CGjDiCeng3D)) return look;
  const auto* solid = static_cast<const CGjDiCeng3D*>(gj);
  const CKvGeoDiCeng* stratum = solid->m_pDiCeng;
  // A texture switch on draws a texture (or tries to make one); an overlay drapes a second pass.
  if ((stratum != nullptr ? stratum->m_bTexture : solid->m_bTexture) != 0) return look;
  if (solid->m_nSurfaceTexture != 0 || !NoOwnTransform(*solid)) return look;
  look.flags = SolidRuns::kPlain;
  if (!solid->IsVisable() || (stratum != nullptr && stratum->m_bVisible == 0)) return look;
  look.flags |= SolidRuns::kDrawn;
  const bool translucent = solid->m_byteStatus == kStatusTranslucent || (stratum != nullptr && stratum->m_bTranslucent != 0);
  if (solid->m_bTwoSide != 0) look.flags |= SolidRuns::kTwoSided;
  if (translucent) look.flags |= SolidRuns::kTranslucent;
  if (stratum != nullptr && stratum->m_bTextureDraw != 0) look.flags |= SolidRuns::kAutoNormal;
  for (int c = 0; c < 3; ++c) look.rgba[c] = solid->m_fColor[c];
  // An opaque solid's colour is sent as three values: its opacity is 1.
  look.rgba[3] = translucent ? static_cast<float>(solid->m_dAlpha) : 1.0f;
  return look;
}

/// The plain drawn solids' triangles in drawing order.
void GatherTriangles(const std::vector<SolidRuns::Look>& looks, std::vector<const CGjTri3D*>& out) {
  out.clear();
  for (const SolidRuns::Look& look : looks) {
    if ((look.flags & SolidRuns::kDrawn) == 0 || (look.flags & SolidRuns::kColumn) != 0) continue;
    for (const CGjTri3D* t : static_cast<const CGjDiCeng3D*>(look.component)->m_vecTri) out.push_back(t);
  }
}

/// The corners a drawn plain solid gives its run: three for each complete triangle.
size_t CornersOf(const CGjDiCeng3D& solid) {
  size_t n = 0;
  for (const CGjTri3D* t : solid.m_vecTri) n += batchrecord::Complete(t) ? 3 : 0;
  return n;
}

/// Makes the steps and runs from the looks: consecutive drawn plain solids of one state share a run. The
/// runs are laid out first, each with the looks it spans and the corners it takes, and then filled, each
/// into arrays of its own size.
void Make(SolidRuns& r, const double display[6], const std::vector<const CGjTri3D*>& tris) {
  r.steps.clear();
  // The runs made before are kept until the new ones are: their columns, when still alike, are taken.
  std::vector<SolidRuns::Run> before;
  before.swap(r.runs);
  r.columns.clear();
  std::vector<std::vector<const CGjZuanKong3D*>> columnRuns;  // the components of each column run
  struct SolidSpan {
    size_t run, from, to, corners;  // the run, the looks it spans, its corners
  };
  std::vector<SolidSpan> spans;
  bool open = false;  // the last step is a run that the next solid of its state joins
  for (size_t i = 0; i < r.looks.size(); ++i) {
    const SolidRuns::Look& look = r.looks[i];
    if ((look.flags & SolidRuns::kPlain) == 0) {
      r.steps.push_back({look.component, 0});
      open = false;
      continue;
    }
    if ((look.flags & SolidRuns::kDrawn) == 0) continue;  // draws nothing, and the run goes on past it
    if ((look.flags & SolidRuns::kColumn) != 0) {
      if (!open || r.runs.back().state != SolidRuns::kColumn) {
        r.steps.push_back({nullptr, r.runs.size()});
        r.runs.emplace_back();
        r.runs.back().state = SolidRuns::kColumn;
        columnRuns.emplace_back();
        open = true;
      }
      columnRuns.back().push_back(static_cast<const CGjZuanKong3D*>(look.component));
      continue;
    }
    const unsigned state = look.flags & SolidRuns::kRunState;
    if (!open || r.runs.back().state != state) {
      r.steps.push_back({nullptr, r.runs.size()});
      r.runs.emplace_back();
      r.runs.back().state = state;
      spans.push_back({r.runs.size() - 1, i, i, 0});
      open = true;
    }
    spans.back().to = i + 1;
    spans.back().corners += CornersOf(*static_cast<const CGjDiCeng3D*>(look.component));
  }
  const double* o = display;
  const double* s = display + 3;
  for (const SolidSpan& span : spans) {
    TriangleArrays& arrays = r.runs[span.run].arrays;
    arrays.Reset((r.runs[span.run].state & SolidRuns::kAutoNormal) == 0, true, false);
    arrays.Reserve(span.corners);
    // The span's looks that are not drawn (hidden components) give no corners.
    for (size_t i = span.from; i < span.to; ++i) {
      const SolidRuns::Look& look = r.looks[i];
      if ((look.flags & SolidRuns::kDrawn) == 0) continue;
      for (const CGjTri3D* t : static_cast<const CGjDiCeng3D*>(look.component)->m_vecTri) {
        if (!batchrecord::Complete(t)) continue;
        for (const CGjPoint3D* p : t->m_pPt) {
          const double v[3] = {p->m_Point.x * s[0] + o[0], p->m_Point.y * s[1] + o[1], p->m_Point.z * s[2] + o[2]};
          arrays.AddCorner(v, t->m_dNormal, look.rgba);
        }
      }
    }
  }
  size_t next = 0;
  for (SolidRuns::Run& run : r.runs)
    if (run.state == SolidRuns::kColumn) run.columns.Make(columnRuns[next++], display, r.columns);
  batchrecord::Record(tris, r.members, r.corners);
}

/// One run in the state CGjDiCeng3D::DrawGL sets for its plain look, the colours coming with the corners.
void DrawRun(const SolidRuns::Run& run) {
  if (run.state == SolidRuns::kColumn) {
    run.columns.Draw();
    return;
  }
  GLStateGuard state(kRenderAttribs, true);
  if ((run.state & SolidRuns::kTwoSided) == 0) {
    glEnable(GL_CULL_FACE);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
  } else {
    glDisable(GL_CULL_FACE);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
  }
  glEnable(GL_COLOR_MATERIAL);
  if ((run.state & SolidRuns::kTranslucent) != 0) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glDepthMask(GL_FALSE);
  } else {
    glEnable(GL_LIGHTING);
  }
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  if ((run.state & SolidRuns::kAutoNormal) != 0) glEnable(GL_AUTO_NORMAL);
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);
  run.arrays.Draw();
}

}  // namespace

bool SolidRuns::Look::operator==(const Look& other) const {
  return component == other.component && flags == other.flags && std::memcmp(rgba, other.rgba, sizeof rgba) == 0;
}

namespace {

/// Whether the drawn borehole columns still hold what their runs were made from.
bool ColumnsUnchanged(const std::vector<SolidRuns::Look>& looks, const std::vector<ColumnRun::Record>& records) {
  size_t i = 0;
  for (const SolidRuns::Look& look : looks) {
    if ((look.flags & (SolidRuns::kColumn | SolidRuns::kDrawn)) != (SolidRuns::kColumn | SolidRuns::kDrawn)) continue;
    if (i == records.size() || !records[i++].Matches(*static_cast<const CGjZuanKong3D*>(look.component))) return false;
  }
  return i == records.size();
}

/// Whether every column run can be drawn as made (its buffer objects were not lost with their share group).
bool ColumnRunsDrawable(const SolidRuns& r) {
  for (const SolidRuns::Run& run : r.runs)
    if (run.state == SolidRuns::kColumn && !run.columns.Drawable()) return false;
  return true;
}

}  // namespace

void DrawInRuns(CStratomillData& model, const std::vector<CGouJian3D*>& drawables, SolidRuns& r, bool solids) {
  const bool valueColours = model.m_bShowValue != 0;
  std::vector<SolidRuns::Look>& now = r.scratch;
  now.clear();
  now.reserve(drawables.size());
  for (const CGouJian3D* gj : drawables) now.push_back(LookOf(gj, valueColours, solids));
  const double display[6] = {model.m_dOffset[0], model.m_dOffset[1], model.m_dOffset[2],
                             model.m_dScale[0],  model.m_dScale[1],  model.m_dScale[2]};
  bool same = r.valid && now == r.looks && std::memcmp(display, r.display, sizeof display) == 0 &&
              ColumnsUnchanged(now, r.columns) && ColumnRunsDrawable(r);
  // The stamp is read before the geometry is: a change made from here on moves it past the one recorded.
  const std::uint64_t stamp = scenecore::GeometryStamp();
  std::vector<const CGjTri3D*> tris;
  if (same && r.stamp != stamp) {
    ++r.compared;
    GatherTriangles(now, tris);
    same = batchrecord::Unchanged(tris, r.members, r.corners, false);
  }
  if (!same) {
    r.valid = false;
    r.looks.swap(now);
    std::memcpy(r.display, display, sizeof display);
    GatherTriangles(r.looks, tris);
    Make(r, display, tris);
    ++r.made;
    r.valid = true;
  }
  r.stamp = stamp;

  // What a solid's own drawing leaves behind: its texture switch taken from its stratum, and the stratum's
  // texture name from the solid (0 for a solid without texture).
  for (const SolidRuns::Look& look : r.looks) {
    if ((look.flags & SolidRuns::kDrawn) == 0 || (look.flags & SolidRuns::kColumn) != 0) continue;
    auto* solid = const_cast<CGjDiCeng3D*>(static_cast<const CGjDiCeng3D*>(look.component));
    if (solid->m_pDiCeng != nullptr) {
      solid->m_bTexture = solid->m_pDiCeng->m_bTexture;
      solid->m_pDiCeng->m_nTextureName = solid->m_nTexture;
    }
  }
  for (const SolidRuns::Step& step : r.steps) {
    if (step.component == nullptr) {
      DrawRun(r.runs[step.run]);
      continue;
    }
    auto* gj = const_cast<CGouJian3D*>(step.component);
    const BYTE status = gj->m_byteStatus;
    if (status != kStatusHidden)
      gj->DrawGL(GL_RENDER, model.m_dOffset, model.m_dScale, 0, status == kStatusHighlighted ? 1 : 0);
  }
}

}  // namespace model3d
