// Model forming of the project object: the geological model with its model-borehole model and
// water-table surface, the linking-section model and the foundation model.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "boreframe/building/interpolation.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/large_pages.h"
#include "platform/core/point_hash.h"
#include "platform/core/single_round.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/cursor.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/components/undo_container.h"
#include "scenecore/meshing/tri_generator.h"
#include "scenecore/view/progress_wnd.h"
#include "scenecore/view/viewport.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "widgetry/geo_edge.h"

namespace {

/// The height of a water-table target the interpolation has not reached: the largest single-precision value.
constexpr double kUnsetHeight = static_cast<double>(FLT_MAX);
/// Smallest plan area of a water-table polygon (compared in single precision).
constexpr float kMinShuiWeiArea = 0.001f;
/// A borehole's water level takes part in the water-table interpolation only above this (the import gives
/// -10000 to boreholes without water observations).
constexpr double kMinWaterLevel = -1000.0;
/// Minimum angle of the water-table mesh, degrees.
constexpr double kShuiWeiMinAngle = 30.0;
/// Margin of the water-table rectangle around the geological model's plan extent.
constexpr double kShuiWeiMargin = 3.0;
/// Largest room made in a section corner's triangle list before its triangles come (a list grows past it).
constexpr size_t kMaxTrianglesAtCorner = 48;
/// Opacity of a main-layer section panel, drawn translucent so that the sub layers inside it show.
constexpr double kMainPanelAlpha = 0.6;

/// The corners of the section panels, made through the model's point search (AddPoint) with a memory of
/// its answers. Corners recur: a panel's two triangles share two corners, on one edge the bottom corners
/// of a stratum's panel are the top corners of the next stratum's, and every borehole's corners come back
/// on each of its edges. While points are only added (with rising ids), the search answers a position it
/// has answered before with the same point, so a corner at exactly a remembered position takes the
/// remembered point and skips the search; the model ends up the same, point for point and id for id.
///
/// The memory is an open-addressing table (linear probing, at most half full) of positions and points in
/// one array on large pages: a model of a hundred thousand prisms remembers some sixty thousand corners.
///
/// A point it makes gets room in its triangle list for `trianglesAtCorner` triangles at once: a corner
/// between two strata at a borehole meets three triangles on every edge at the borehole (two of one panel,
/// one of the other), and growing its list from empty would allocate and copy it three times on the way.
class CPanelCorners {
 public:
  CPanelCorners(CStratomillData* model, int trianglesAtCorner)
      : m_model(model), m_trianglesAtCorner(trianglesAtCorner) {}

  /// Makes room for `corners` positions in the memory, so that it is not rebuilt as it fills.
  void Reserve(size_t corners) {
    size_t slots = kFirstSlots;
    while (slots < 2 * corners) slots *= 2;
    if (slots > m_known.size()) Grow(slots);
  }

  /// The model's point at `p` (AddPoint without a project). \return null when the point was refused
  CGjPoint3D* At(const CDPoint& p) {
    // The last few answers first: they serve most corners without hashing.
    for (const Remembered& r : m_recent)
      if (r.point != nullptr && r.x == p.x && r.y == p.y && r.z == p.z) return r.point;
    // A position that is not finite is never found again by the search (each gets a point of its own).
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    const Remembered key{p.x + 0.0, p.y + 0.0, p.z + 0.0, nullptr};  // + 0.0 makes -0 the same key as 0
    CGjPoint3D* point = nullptr;
    size_t slot = 0;
    if (finite) {
      if (2 * (m_used + 1) > m_known.size()) Grow(m_known.empty() ? kFirstSlots : 2 * m_known.size());
      const size_t mask = m_known.size() - 1;
      for (slot = Hash(key) & mask; m_known[slot].point != nullptr; slot = (slot + 1) & mask)
        if (SamePosition(m_known[slot], key)) {
          point = m_known[slot].point;
          break;
        }
    }
    if (point == nullptr) {
      point = m_model->AddPoint(p, nullptr);
      if (point != nullptr && point->m_aryTri.GetSize() == 0) point->m_aryTri.Reserve(m_trianglesAtCorner);
      if (point == nullptr || !finite) return point;  // a refused point is nothing to remember
      m_known[slot] = Remembered{key.x, key.y, key.z, point};
      ++m_used;
    }
    m_recent[m_next] = Remembered{p.x, p.y, p.z, point};
    m_next = (m_next + 1) % kRemembered;
    return point;
  }

  /// At(p) again, where `earlier` is what At(p) gave: a finite position that gave a point is remembered, and
  /// At would answer it with the same point and nothing else done, so the search is spared.
  CGjPoint3D* AtAgain(const CDPoint& p, CGjPoint3D* earlier) {
    if (earlier != nullptr && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) return earlier;
    return At(p);
  }

  /// Asks for the slot of the memory where At starts looking for `p`, so that the memory waits of a
  /// panel's corners overlap instead of adding up (the memory is several megabytes, read at random).
  void Prefetch(const CDPoint& p) const {
    if (m_known.empty()) return;
    const Remembered key{p.x + 0.0, p.y + 0.0, p.z + 0.0, nullptr};
    __builtin_prefetch(&m_known[Hash(key) & (m_known.size() - 1)]);
  }

 private:
  /// Recent answers kept in front of the table: the four corners of a panel and those of the one before.
  static constexpr int kRemembered = 8;
  /// Slots of the table when it is first needed (a power of two).
  static constexpr size_t kFirstSlots = 64;
  /// A position with the point it gave; an empty table slot has no point.
  struct Remembered {
    double x, y, z;
    CGjPoint3D* point;
  };
  static bool SamePosition(const Remembered& a, const Remembered& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  static uint64_t Hash(const Remembered& k) {
    uint64_t h = 0;
    for (double v : {k.x, k.y, k.z}) {
      uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      h = platform::GoldenHash(h ^ bits);
      h ^= h >> 29;
    }
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 32);
  }
  using Table = std::vector<Remembered, platform::LargePageAllocator<Remembered>>;
  /// Rebuilds the memory with `slots` slots (a power of two, more than twice the positions held).
  void Grow(size_t slots) {
    Table old(slots, Remembered{0.0, 0.0, 0.0, nullptr});
    old.swap(m_known);
    const size_t mask = m_known.size() - 1;
    for (const Remembered& r : old) {
      if (r.point == nullptr) continue;
      size_t s = Hash(r) & mask;
      while (m_known[s].point != nullptr) s = (s + 1) & mask;
      m_known[s] = r;
    }
  }

  CStratomillData* m_model;
  int m_trianglesAtCorner;
  Remembered m_recent[kRemembered] = {};
  int m_next = 0;
  Table m_known;  ///< size 0 or a power of two
  size_t m_used = 0;                ///< occupied slots of m_known
};

/// The corners of a prism at the ends of a linking edge from `pa` to `pb` (plan positions), as the section
/// panel of the prism stands there: `ka` and `kb` are the prism's corners at `pa` and `pb`; a corner on the
/// edge between them stands in for an end the prism does not reach (a layer pinching out along the edge).
/// \return false when the prism gives no panel: it reaches neither end (its one corner on the edge would
///         make a panel of no width), or reaches one and has no corner on the edge for the other
bool PanelEnds(const CKvGeoPrism& prism, const CGeoVertex& pa, const CGeoVertex& pb, const OldType::CGeoEdge2D& ab,
               int& ka, int& kb) {
  ka = kb = -1;
  int ko = -1;
  for (int k = 0; k < 3; ++k) {
    const CGeoVertex c(prism.m_dCorner[k][CKvGeoPrism::CORNER_X], prism.m_dCorner[k][CKvGeoPrism::CORNER_Y], 0.0);
    if (c == pa)
      ka = k;
    else if (c == pb)
      kb = k;
    else if (ab.IsVertexOn_InCludeNode(c) != 0)
      ko = k;
  }
  if (ka < 0 && kb < 0) return false;
  if (ka < 0) ka = ko;
  if (kb < 0) kb = ko;
  return ka >= 0 && kb >= 0;
}

/// Calls `panel(prism, ka, kb)` (the corners PanelEnds gives) for each section panel the edge `e` of the
/// project gives, in the order they are made: the main prisms of the edge's first linking triangle that
/// reach its ends. An edge without a triangle, or naming records the project does not hold, gives none.
template <class Panel>
void ForEachPanelOf(const CAppGeoInfo& project, int e, Panel&& panel) {
  const int boreholes = static_cast<int>(project.m_vecZuanKong.size());
  const int triangles = static_cast<int>(project.m_vecTriZK.size());
  const tagGeoEdgeZK* edge = project.m_vecEdgeZK[static_cast<size_t>(e)];
  if (edge == nullptr || edge->vecTri.empty()) return;
  const int a = edge->nZK[0], b = edge->nZK[1], t = edge->vecTri.front();
  if (a < 0 || a >= boreholes || b < 0 || b >= boreholes || t < 0 || t >= triangles) return;
  const tagGeoTriZK* tri = project.m_vecTriZK[static_cast<size_t>(t)];
  if (tri == nullptr) return;
  const CKvGeoZuanKong* za = project.m_vecZuanKong[static_cast<size_t>(a)];
  const CKvGeoZuanKong* zb = project.m_vecZuanKong[static_cast<size_t>(b)];
  const CGeoVertex pa(za->m_dX, za->m_dY, 0.0);
  const CGeoVertex pb(zb->m_dX, zb->m_dY, 0.0);
  const OldType::CGeoEdge2D ab(pa, pb);
  for (const std::pair<int, int>& pair : tri->vecPrism) {
    const CKvGeoDiCeng* owner = project.GetDiCeng(pair.first);
    if (owner == nullptr || pair.second < 0 || pair.second >= static_cast<int>(owner->m_vecPrism.size())) continue;
    const CKvGeoPrism* prism = owner->m_vecPrism[static_cast<size_t>(pair.second)];
    if (prism == nullptr) continue;
    int ka = -1, kb = -1;
    if (PanelEnds(*prism, pa, pb, ab, ka, kb)) panel(*prism, ka, kb);
  }
}

/// Text of a linking-section model refused because a kind of its components would need more ids than a
/// model has ("%d": the most of one kind it would make).
const char* const kPouMianTooLarge = "连层剖面模型的同类构件将达%d个，超过了设计极限，未生成连层剖面模型。";

}  // namespace

tagGeoModelNode* CAppGeoInfo::FormGeoModel() {
  if (m_pFrame == nullptr || m_vecDiCeng.empty()) return nullptr;

  // The new model is built beside the old tree, which stays (and may stay shown) until the build has
  // succeeded: a refused build changes nothing.
  tagGeoModelNode* node = new tagGeoModelNode;
  node->m_strName = kGeoModelName;
  node->m_pData = NewModel();
  CStratomillData* model = node->m_pData;
  if (FormDiCengModel(model) == 0) {
    delete model;
    delete node;
    return nullptr;
  }
  for (int i = 0; i < static_cast<int>(m_vecFault.size()); ++i) model->AddFault3D(i, this, 1);

  // The old tree and the old model-borehole model go: the view port lets go of them first.
  DropModelTree();
  DropModel(m_pModelZKData);
  m_pModelZKData = NewModel();
  for (CKvGeoZuanKong* zk : m_vecZuanKong) m_pModelZKData->AddZuanKong3D(zk, this);
  m_pModelZKData->ProcessZuanKongShow(0);

  model->CalExtent();
  const OldType::CKvBox3D& box = model->m_Extent;
  CGeoPolygon rect;
  rect.AddVertex(CGeoVertex(box.xmin - kShuiWeiMargin, box.ymin - kShuiWeiMargin, 0.0));
  rect.AddVertex(CGeoVertex(box.xmax + kShuiWeiMargin, box.ymin - kShuiWeiMargin, 0.0));
  rect.AddVertex(CGeoVertex(box.xmax + kShuiWeiMargin, box.ymax + kShuiWeiMargin, 0.0));
  rect.AddVertex(CGeoVertex(box.xmin - kShuiWeiMargin, box.ymax + kShuiWeiMargin, 0.0));
  FormShuiWeiModel(rect, m_pModelZKData);
  m_pModelZKData->ProcessShuiWeiShow(m_bShuiWei);

  node->m_itNode = m_ModelTree.insert(m_ModelTree.begin(), node);
  return node;
}

int CAppGeoInfo::FormDiCengModel(CStratomillData* model) {
  const int r = Form3DModel(model, m_bChaZhi, m_bBoolean, m_nChaZhiDensity, m_pFrame);
  // The terrain overlay is tried whatever the stratum solids gave.
  if (m_bAddTerrain != 0 && m_vecTerrain.size() >= 3 && m_pTerrainData != nullptr && OverlayTerrain(model) == 0)
    AfxMessageBox("叠加地形面失败！", MB_OK);
  return r;
}

double CAppGeoInfo::ShuiWeiSpacing(double area, int density) {
  if (density <= 0) return 0.0;
  const double spacing = std::floor(std::sqrt(2.0 * area / density));
  return spacing > 0.0 ? spacing : kMinShuiWeiSpacing;
}

double CAppGeoInfo::ShuiWeiAreaLimit(double spacing) {
  const double limit = 2.0 * spacing * spacing;
  return limit > kMaxShuiWeiTriangleArea ? kMaxShuiWeiTriangleArea : limit;
}

int CAppGeoInfo::FormShuiWeiModel(CGeoPolygon& polygon, CStratomillData* model) {
  if (model == nullptr) return 0;
  const double area = std::fabs(polygon.Area());
  if (area < kMinShuiWeiArea) return 0;
  const double spacing = ShuiWeiSpacing(area, m_nChaZhiDensity);
  if (spacing <= 0.0) return 0;  // no usable density
  m_dShuiWeiStep = spacing;

  // Without a recorded water level there is nothing to interpolate: no surface.
  CArray<CDPoint> known;
  for (const CKvGeoZuanKong* zk : m_vecZuanKong)
    if (zk->m_dWaterLevel > kMinWaterLevel) known.Add(CDPoint(zk->m_dX, zk->m_dY, zk->m_dWaterLevel));
  if (known.GetSize() == 0) return 0;

  Stagework::CTriGenerator generator;
  Stagework::CRegion outline;
  outline.m_nflag = Stagework::CRegion::kOutline;
  outline.m_fAreaConstraint = 1.0;
  const int n = polygon.GetVertexCount();
  for (int i = 0; i < n; ++i) {
    const CGeoVertex& v = polygon.GetVertex(i);
    generator.m_arrPoint.Add(Stagework::CTriPoint{v.x, v.y, 0.0});
    outline.m_arrNode.Add(i);
  }
  generator.m_nNumberOfPoints = n;
  generator.m_arrRegion.Add(outline);
  generator.m_nRegions = 1;
  generator.m_fAngleConstraint = kShuiWeiMinAngle;
  generator.m_nArea = 1;
  generator.m_fAreaConstraint = ShuiWeiAreaLimit(spacing);
  generator.m_nDiv = 1;
  generator.m_fDivLen = spacing;
  if (generator.Generator() != 1) return 0;

  CArray<CDPoint> targets;
  for (int i = 0; i < generator.m_nNumberOfPoints; ++i) {
    const Stagework::CTriPoint p = generator.getpoint(i);
    targets.Add(CDPoint(p.x, p.y, kUnsetHeight));
  }
  // A surface is made only where the interpolation reached every node: a node left at the placeholder
  // height would put the surface at 3.4e38.
  if (QuMianChaZhi(known, targets, m_nChaZhiMethod) != 1) return 0;
  for (int i = 0; i < targets.GetSize(); ++i)
    if (!std::isfinite(targets[i].z) || targets[i].z == kUnsetHeight) return 0;

  std::vector<CGjTri3D*> tris;
  tris.reserve(static_cast<size_t>(generator.m_nNumberOfTriangles));
  for (int t = 0; t < generator.m_nNumberOfTriangles; ++t) {
    const Stagework::CTriTri tri = generator.gettriangle(t);
    if (CGjTri3D* added = model->AddTri(targets[tri.n0], targets[tri.n1], targets[tri.n2], nullptr))
      tris.push_back(added);
  }
  return model->AddShuiWei(tris) != nullptr ? 1 : 0;
}

void CAppGeoInfo::FormPouMianModelWhenNeeded() {
  DropModel(m_pPouMianData);
  m_bPouMianAsked = true;
}

CStratomillData* CAppGeoInfo::PouMianModel() {
  if (m_bPouMianAsked) {
    // A large site's panels take a moment (some tenths of a second at 1e5 prisms).
    CWaitCursor wait;
    // Made for the one who asks for it, which shows it when it wants to.
    IViewPort* port = ViewPort();
    CKvCADDataBase* shown = port != nullptr ? port->m_pDataBase : nullptr;
    FormPouMianModel();
    if (port != nullptr) port->m_pDataBase = shown;
  }
  return m_pPouMianData;
}

void CAppGeoInfo::FormPouMianModel() {
  // The new model is made aside; the project's one changes only when it is whole.
  PouMianSlot made;
  made.model = MakePouMianModel();
  if (made.model == nullptr) {
    m_bPouMianAsked = false;
    return;
  }
  SwapPouMianModel(made);
  if (IViewPort* port = ViewPort()) port->m_pDataBase = m_pPouMianData;
}

void CAppGeoInfo::SwapPouMianModel(PouMianSlot& other) noexcept {
  CStratomillData* old = m_pPouMianData;
  m_pPouMianData = other.model.release();
  other.model.reset(old);
  std::swap(m_bPouMianAsked, other.asked);
  IViewPort* port = ViewPort();
  if (port != nullptr && old != nullptr && port->m_pDataBase == old) port->m_pDataBase = m_pPouMianData;
}

std::unique_ptr<CStratomillData> CAppGeoInfo::MakePouMianModel() {
  // The panels the records give, counted as they will be made: the room made for them and the ids they
  // take follow what is made, never what damaged records could name.
  size_t panels = 0;
  for (int e = 0; e < static_cast<int>(m_vecEdgeZK.size()); ++e)
    ForEachPanelOf(*this, e, [&](const CKvGeoPrism&, int, int) { ++panels; });
  size_t prisms = 0;
  for (const CKvGeoDiCeng* stratum : m_vecDiCeng)
    if (stratum != nullptr) prisms += stratum->m_vecPrism.size();
  // Every kind of component gets ids of its own, at most CObject3DUndoContain::kMaxSequence of them: two
  // triangles a panel, a point per distinct corner (a panel's four, or a prism's six, at most) and a column
  // per borehole. A model that would run out is not begun.
  const size_t mostOfAKind = std::max({2 * panels, std::min(4 * panels, 6 * prisms), m_vecZuanKong.size()});
  if (mostOfAKind > CObject3DUndoContain::kMaxSequence) {
    CString text;
    text.Format(kPouMianTooLarge, static_cast<int>(std::min<size_t>(mostOfAKind, INT32_MAX)));
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return nullptr;
  }
  std::unique_ptr<CStratomillData> model(NewModel());
  // Some hundred thousand panels of two triangles each: drawn together, not one by one.
  model->SetSolidsDrawnTogether(true);

  const int boreholes = static_cast<int>(m_vecZuanKong.size());
  // The triangles at a corner between strata: three on each edge at its borehole, the edges counted on
  // the mean (each edge has two boreholes), at most kMaxTrianglesAtCorner.
  const size_t edgeEnds = 2 * m_vecEdgeZK.size();
  const size_t edgesAtBorehole = boreholes > 0 ? (edgeEnds + static_cast<size_t>(boreholes) - 1) / static_cast<size_t>(boreholes) : 0;
  const int trianglesAtCorner = static_cast<int>(std::min<size_t>(3 * edgesAtBorehole, kMaxTrianglesAtCorner));
  CPanelCorners corners(model.get(), trianglesAtCorner);
  // Corners are mostly the boreholes' levels: the top of the first stratum and the bottom of every one.
  // Where strata are many and each reaches few boreholes, the prisms bound them better (a borehole's
  // level is a corner of several prisms), and where few edges have panels, the panels do (four corners
  // each). The model's point index gets room for as many points: the corners are its only points, and
  // growing it step by step would touch each of its arrays about twice over.
  const size_t cornerCount = std::min({static_cast<size_t>(boreholes) * (m_vecDiCeng.size() + 1), prisms, 4 * panels});
  corners.Reserve(cornerCount);
  model->ReservePoints(cornerCount);
  // The model's id index gets room for every component at once: the panels, their triangles and corners,
  // and a column per borehole.
  model->GetContain()->ReserveIds(3 * panels + cornerCount + static_cast<size_t>(boreholes));
  // The model is made afresh from the project's records: its making is no step to undo, and a record per
  // component would hold memory for nothing (a user's later changes are recorded as ever).
  const CAdditionsUnrecorded unrecorded(*model->GetContain());
  // The panels of an edge are planned (which prism corners stand at its boreholes) while the panels of the
  // edge before are still to be made: the records a plan reads (edge, linking triangle, prisms) lie far
  // apart, and their memory waits then overlap with the making instead of holding it up. The corner
  // memory's slots are asked for at planning time too. Panels are made in the same order as ever.
  struct PanelPlan {
    const CKvGeoPrism* prism;
    int edge;
    CDPoint aTop, aBot, bTop, bBot;
  };
  auto planEdge = [&](int e, std::vector<PanelPlan>& plans) {
    plans.clear();
    ForEachPanelOf(*this, e, [&](const CKvGeoPrism& prism, int ka, int kb) {
      auto corner = [&](int k, int level) {
        return CDPoint(prism.m_dCorner[k][CKvGeoPrism::CORNER_X], prism.m_dCorner[k][CKvGeoPrism::CORNER_Y],
                       platform::RoundToSingle(prism.m_dCorner[k][level]));
      };
      plans.push_back(PanelPlan{&prism, e, corner(ka, CKvGeoPrism::CORNER_TOP), corner(ka, CKvGeoPrism::CORNER_BOTTOM),
                                corner(kb, CKvGeoPrism::CORNER_TOP), corner(kb, CKvGeoPrism::CORNER_BOTTOM)});
      for (const CDPoint* c : {&plans.back().aTop, &plans.back().aBot, &plans.back().bTop, &plans.back().bBot})
        corners.Prefetch(*c);
    });
  };
  std::vector<CGjTri3D*> tris;
  auto makePanels = [&](const std::vector<PanelPlan>& plans) {
    for (const PanelPlan& plan : plans) {
      // Each triangle asks for its corners in its own order, as AddTri does: (aTop, aBot, bTop), then
      // (aBot, bBot, bTop). AddTriOn refuses a triangle with a corner refused.
      tris.clear();
      CGjPoint3D* aTopPoint = corners.At(plan.aTop);
      CGjPoint3D* aBotPoint = corners.At(plan.aBot);
      CGjPoint3D* bTopPoint = corners.At(plan.bTop);
      if (CGjTri3D* t1 = model->AddTriOn(aTopPoint, aBotPoint, bTopPoint)) tris.push_back(t1);
      aBotPoint = corners.AtAgain(plan.aBot, aBotPoint);
      CGjPoint3D* bBotPoint = corners.At(plan.bBot);
      bTopPoint = corners.AtAgain(plan.bTop, bTopPoint);
      if (CGjTri3D* t2 = model->AddTriOn(aBotPoint, bBotPoint, bTopPoint)) tris.push_back(t2);
      CGjDiCeng3D* panel = model->AddDiCeng3D(tris);
      if (panel == nullptr) continue;
      panel->m_bTwoSide = 1;
      panel->m_nDiCengIndex = plan.prism->m_nDiCengIndex;
      panel->m_pDiCeng = GetDiCeng(plan.prism->m_nDiCengIndex);
      if (panel->m_pDiCeng != nullptr) {
        if (panel->m_pDiCeng->IsMainLyer()) {
          panel->m_byteStatus = kStatusTranslucent;
          panel->m_dAlpha = kMainPanelAlpha;
        }
        for (int c = 0; c < 3; ++c) panel->m_fColor[c] = panel->m_pDiCeng->m_fColor[c];
      }
      panel->m_nTag = plan.edge;
    }
  };
  std::vector<PanelPlan> ahead, current;
  for (int e = 0; e < static_cast<int>(m_vecEdgeZK.size()); ++e) {
    planEdge(e, ahead);
    makePanels(current);
    current.swap(ahead);
  }
  makePanels(current);
  for (CKvGeoZuanKong* zk : m_vecZuanKong) model->AddZuanKong3D(zk, this);
  model->CalExtent();
  return model;
}

void CAppGeoInfo::FormJiChuModel() {
  // The new model is made aside and takes the old one's place once complete: a failure on the way (memory
  // running short) leaves the old model, shown or not, as it was.
  std::unique_ptr<CStratomillData> model(NewModel());
  {
    // The window closes however the making ends.
    std::unique_ptr<CKvProgressWnd> progress(new CKvProgressWnd);
    progress->Begin(static_cast<int>(m_vecJiChu.size()) + 1, m_pFrame);
    for (CKv3DJiChu* jichu : m_vecJiChu) {
      progress->StepIt();
      // A component without steps fills nothing and gives an empty foundation body.
      CKVSBObject3D solid;
      jichu->Form3DModel(&solid);
      if (CGjDiCeng3D* body = KVSBObject3DToGeoDiCeng(solid, model.get(), 1))
        body->FindOutLine(kJiChuOutlineAngle);
    }
    progress.release()->End();
  }
  model->CalExtent();
  // The view port moves to the new model before the old one goes.
  IViewPort* port = ViewPort();
  if (port != nullptr && m_pJiChuData != nullptr && port->m_pDataBase == m_pJiChuData)
    port->m_pDataBase = model.get();
  delete m_pJiChuData;
  m_pJiChuData = model.release();
}
