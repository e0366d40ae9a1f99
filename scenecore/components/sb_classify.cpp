// Classifying the faces of a cut solid against the other solid: inside, outside, or lying on one of its
// faces (facing the same or the other way). A ray from a face's centroid along its normal counts the
// faces of the other solid it leaves and enters through, which gives the other solid's winding number
// at the centroid. The answer spreads through the connected corners up to the cut, so most faces take
// their status from a decided corner without a ray of their own.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "scenecore/components/sb_face_index.h"
#include "scenecore/components/sb_object3d.h"
#include "widgetry/platform_option.h"

namespace {

// Weight of each corner in the centroid.
constexpr double kThird = 0.3333333333333333;
// Faces whose box, widened by this, the ray passes are the ones it can meet (the point-in-face test
// accepts points within tol of the border).
constexpr double kRayMargin = 10.0 * kKVSBTolerance;

// Faces of the other solid a ray has to look at: those whose box, widened by kRayMargin, the ray passes,
// in ascending order. The first rays test every box; once more rays follow, an index finds the same
// faces faster.
class RaySource {
 public:
  RaySource(const CKVSBObject3D& other, bool mayIndex) : m_other(other), m_mayIndex(mayIndex) {}

  const CKVSBObject3D& Other() const { return m_other; }

  void Find(const CKVSBLine& ray, std::vector<int>& out) {
    if (m_index == nullptr && m_mayIndex && ++m_rays > kRaysBeforeIndex)
      m_index = std::make_unique<CKVSBFaceIndex>(m_other.faces);
    if (m_index != nullptr) {
      m_index->FindRay(ray.point, ray.direction, kRayMargin, out);
      return;
    }
    out.clear();
    for (int i = 0; i < static_cast<int>(m_other.faces.size()); ++i)
      if (CKVSBFaceIndex::RayMeetsBox(m_other.faces[i]->bound, ray.point, ray.direction, kRayMargin)) out.push_back(i);
  }

 private:
  // Rays cast by testing every box before the index is built.
  static constexpr int kRaysBeforeIndex = 2;

  const CKVSBObject3D& m_other;
  const bool m_mayIndex;
  int m_rays = 0;
  std::unique_ptr<CKVSBFaceIndex> m_index;
};

// Casts one ray from the face's centroid along `dir` and sets the face's status from the faces it
// meets. Returns 1 when the status was set, 0 when the ray decided nothing.
int CastRay(CKVSBFace& face, const OldType::CGeoVector& dir, RaySource& source, CKvRandomSource& rng) {
  const CGeoVertex centroid((face.v1->x + face.v2->x + face.v3->x) * kThird,
                            (face.v1->y + face.v2->y + face.v3->y) * kThird,
                            (face.v1->z + face.v2->z + face.v3->z) * kThird);
  CKVSBLine ray(dir, centroid);
  const std::vector<CKVSBFace*>& others = source.Other().faces;
  // The faces met, by distance along the ray (0 for a face the centroid lies on) and by whether the ray
  // leaves (+1) or enters (-1) the other solid through them.
  std::vector<std::pair<double, int>> hits;
  std::vector<int> candidates;
  bool settled = false;
  for (int pass = 0; pass < CKVSBFace::kMaxRayPasses && !settled; ++pass) {
    hits.clear();
    settled = true;
    bool onFace = false;  // the centroid lies on a face met: the faces after it do not tilt the ray
    source.Find(ray, candidates);
    for (const int k : candidates) {
      const CKVSBFace* g = others[k];
      const double dot = g->normal * ray.direction;
      CGeoVertex hit;
      if (!ray.CrossPlane(g->normal, g->v1->position, hit)) continue;
      const double d = ray.DistanceAlong(hit);
      if (std::fabs(d) < kKVSBTolerance && std::fabs(dot) < kKVSBTolerance) {
        if (onFace) continue;
        // The ray runs in g's plane: tilt it and cast again.
        ray.Jitter(rng);
        settled = false;
        break;
      }
      if (std::fabs(dot) <= kKVSBTolerance || !(std::fabs(d) < kKVSBTolerance || d > kKVSBTolerance) || !g->HasPoint(hit)) continue;
      if (std::fabs(d) < kKVSBTolerance) onFace = true;
      hits.emplace_back(std::fabs(d) < kKVSBTolerance ? 0.0 : d, dot > 0.0 ? 1 : -1);
    }
  }
  if (!settled) return 0;
  // The faces met add up to the winding number of the other solid at the centroid: +1 where the ray
  // leaves it, -1 where it enters. Faces met at the same distance (within tol) count once, by the sign
  // of their sum: two faces sharing the edge the ray passes count as one, and the two sides of a
  // membrane inside the other solid (the bottom of one prism on the top of the next, both kept by a
  // union of prisms) cancel. A shell nested inside another shell of the other solid (a piece of a
  // stratum listed both on its own and within a larger piece) raises the number to 2 inside it, where
  // the nearest face alone would say outside. Faces the centroid lies on count apart: the face lies on
  // the other solid's surface only if the number is 0 on one side of it.
  std::sort(hits.begin(), hits.end());
  int on = 0, winding = 0;
  for (std::size_t i = 0; i < hits.size();) {
    std::size_t j = i;
    int net = 0;
    for (; j < hits.size() && hits[j].first - hits[i].first < kKVSBTolerance; ++j) net += hits[j].second;
    const int sign = net > 0 ? 1 : net < 0 ? -1 : 0;
    if (hits[i].first == 0.0)
      on = sign;
    else
      winding += sign;
    i = j;
  }
  if (on > 0)  // in front of the face the number is `winding`, behind it one more
    face.status = winding > 0 ? KVSBF_INSIDE : KVSBF_COPLANAR_SAME;
  else if (on < 0)  // behind the face it is one less
    face.status = winding > 1 ? KVSBF_INSIDE : KVSBF_COPLANAR_OPPOSITE;
  else
    face.status = winding > 0 ? KVSBF_INSIDE : KVSBF_OUTSIDE;
  return 1;
}

struct EdgeKeyHash {
  std::size_t operator()(const std::pair<std::uintptr_t, std::uintptr_t>& k) const {
    return std::hash<std::uintptr_t>()(k.first) * 31u + std::hash<std::uintptr_t>()(k.second);
  }
};

std::pair<std::uintptr_t, std::uintptr_t> Edge(const CKVSBVertex* a, const CKVSBVertex* b) {
  const auto p = reinterpret_cast<std::uintptr_t>(a), q = reinterpret_cast<std::uintptr_t>(b);
  return p < q ? std::make_pair(p, q) : std::make_pair(q, p);
}

// Settles the faces that no ray decided: in rounds, each takes the most common status among its edge
// neighbours decided before the round; faces left without a decided neighbour are outside.
void SettleUndecided(const std::vector<CKVSBFace*>& faces, const std::vector<CKVSBFace*>& undecided) {
  std::unordered_map<std::pair<std::uintptr_t, std::uintptr_t>, std::vector<int>, EdgeKeyHash> edgeOwners;
  for (int p = 0; p < static_cast<int>(undecided.size()); ++p) {
    const CKVSBFace* f = undecided[p];
    edgeOwners[Edge(f->v1, f->v2)].push_back(p);
    edgeOwners[Edge(f->v2, f->v3)].push_back(p);
    edgeOwners[Edge(f->v3, f->v1)].push_back(p);
  }
  std::vector<std::vector<const CKVSBFace*>> neighbours(undecided.size());
  for (const CKVSBFace* f : faces) {
    const std::pair<std::uintptr_t, std::uintptr_t> edges[3] = {Edge(f->v1, f->v2), Edge(f->v2, f->v3),
                                                                 Edge(f->v3, f->v1)};
    for (const auto& e : edges) {
      const auto it = edgeOwners.find(e);
      if (it == edgeOwners.end()) continue;
      for (const int p : it->second)
        if (undecided[p] != f) neighbours[p].push_back(f);
    }
  }

  std::vector<int32_t> decided(undecided.size());
  for (;;) {
    bool progress = false;
    for (std::size_t p = 0; p < undecided.size(); ++p) {
      decided[p] = KVSBF_UNKNOWN;
      if (undecided[p]->status != KVSBF_UNKNOWN) continue;
      int count[KVSBF_COPLANAR_OPPOSITE + 1] = {};
      for (const CKVSBFace* n : neighbours[p])
        if (n->status >= KVSBF_INSIDE && n->status <= KVSBF_COPLANAR_OPPOSITE) ++count[n->status];
      int best = KVSBF_UNKNOWN;
      for (int s = KVSBF_INSIDE; s <= KVSBF_COPLANAR_OPPOSITE; ++s) {
        if (count[s] == 0) continue;
        if (best == KVSBF_UNKNOWN || count[s] > count[best] ||
            (count[s] == count[best] && s == KVSBF_OUTSIDE))
          best = s;
      }
      decided[p] = best;
      progress = progress || best != KVSBF_UNKNOWN;
    }
    if (!progress) break;
    for (std::size_t p = 0; p < undecided.size(); ++p)
      if (decided[p] != KVSBF_UNKNOWN) undecided[p]->status = decided[p];
  }
  for (CKVSBFace* f : undecided)
    if (f->status == KVSBF_UNKNOWN) f->status = KVSBF_OUTSIDE;
}

}  // namespace

int CKVSBFace::SimpleClassify() {
  for (const CKVSBVertex* c : {v1, v2, v3}) {
    if (c->state == KVSBV_INSIDE || c->state == KVSBV_OUTSIDE) {
      status = c->state;
      return 1;
    }
  }
  return 0;
}

int CKVSBFace::RayTraceClassify(const CKVSBObject3D& other, CKvRandomSource& rng) {
  RaySource source(other, false);
  return CastRay(*this, normal, source, rng);
}

int CKVSBFace::RayTraceClassify(const CKVSBObject3D& other) {
  CKvRandomSource draws;
  return RayTraceClassify(other, draws);
}

int CKVSBObject3D::Classifyfaces(const CKVSBObject3D& other, CKvRandomSource* rng) {
  CKvRandomSource fallback;
  CKvRandomSource& draws = rng != nullptr ? *rng : fallback;

  // Start from what cutting left: cut vertices stay on the cut, everything else is undecided again.
  for (CKVSBVertex* v : vertices) {
    if (v->state != KVSBV_BOUNDARY) v->state = KVSBV_UNKNOWN;
    v->adjacent.clear();
    if (v->octree != nullptr && v->octree->GetRootNode() != nullptr) {
      const OldType::CKvOctaBox box = v->octree->BoxOf(v->octree->GetRootNode());
      v->octree->Create(static_cast<float>(box.xmin), static_cast<float>(box.ymin), static_cast<float>(box.zmin),
                        static_cast<float>(box.xmax), static_cast<float>(box.ymax), static_cast<float>(box.zmax),
                        G_cCADPlatOption.m_nOctaTreeDepth, G_cCADPlatOption.m_fOctaTreeRatio);
    }
  }
  for (CKVSBFace* f : faces) f->status = KVSBF_UNKNOWN;

  // Only faces clear of the cut link their corners. A face touching the cut may be a sliver whose far
  // edge still crosses the other surface within the tolerance of its corner on the cut (the stretch of
  // the cut across it too short to break it): linking along that edge would carry one side's status
  // into the other side and turn a whole region over. Such a face takes its status from its corners.
  for (CKVSBFace* f : faces) {
    if (f->v1->state == KVSBV_BOUNDARY || f->v2->state == KVSBV_BOUNDARY || f->v3->state == KVSBV_BOUNDARY) continue;
    f->v1->AddAdjancentVertex(f->v2);
    f->v1->AddAdjancentVertex(f->v3);
    f->v2->AddAdjancentVertex(f->v1);
    f->v2->AddAdjancentVertex(f->v3);
    f->v3->AddAdjancentVertex(f->v1);
    f->v3->AddAdjancentVertex(f->v2);
  }

  RaySource source(other, true);
  std::vector<CKVSBFace*> undecided;
  for (CKVSBFace* f : faces) {
    if (f->SimpleClassify()) continue;
    int set = CastRay(*f, f->normal, source, draws);
    for (int k = 0; !set && k < kMaxRayRetries; ++k) {
      // Tilt the normal by up to kRetrySpread per component; the direction stays on the normal's side.
      const double step = kRetrySpread / CKvRandomSource::kMaxValue;
      const double dx = draws.Next() * step, dy = draws.Next() * step, dz = draws.Next() * step;
      set = CastRay(*f, OldType::CGeoVector(f->normal.x + dx, f->normal.y + dy, f->normal.z + dz), source, draws);
    }
    if (!set) {
      undecided.push_back(f);  // settled by its neighbours below; its corners are not marked
      continue;
    }
    for (CKVSBVertex* c : {f->v1, f->v2, f->v3})
      if (c->state == KVSBV_UNKNOWN) c->Mark(static_cast<KVSBV_STATE>(f->status));
  }
  if (!undecided.empty()) SettleUndecided(faces, undecided);
  return static_cast<int>(undecided.size());
}

void CKVSBObject3D::InvertInsideFaces() {
  for (std::size_t i = faces.size(); i-- > 0;)
    if (faces[i]->status == KVSBF_INSIDE) faces[i]->Invert();
}

void CKVSBObject3D::InvertOppositeFaces() {
  for (std::size_t i = faces.size(); i-- > 0;)
    if (faces[i]->status == KVSBF_COPLANAR_OPPOSITE) faces[i]->Invert();
}
