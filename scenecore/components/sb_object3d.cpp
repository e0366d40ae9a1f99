#include "scenecore/components/sb_object3d.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/core/encoding.h"

namespace {

// Holes along the cut that SettleStrayFaces fills: at most this many edges round ...
constexpr int kMaxHoleEdges = 16;
// ... and no wider on average (area over half the perimeter) than this.
constexpr double kMaxBandWidth = 100.0 * kKVSBTolerance;
// Vertices the searches for those holes may visit together, per open edge.
constexpr std::size_t kHoleSearchBudget = 64;

using EdgeKey = std::pair<std::uintptr_t, std::uintptr_t>;

struct EdgeKeyHash {
  std::size_t operator()(const EdgeKey& k) const {
    return std::hash<std::uintptr_t>()(k.first) * 1000003u ^ std::hash<std::uintptr_t>()(k.second);
  }
};

EdgeKey KeyOf(const CKVSBVertex* a, const CKVSBVertex* b) {
  const auto p = reinterpret_cast<std::uintptr_t>(a), q = reinterpret_cast<std::uintptr_t>(b);
  return p < q ? EdgeKey(p, q) : EdgeKey(q, p);
}

// True when p lies within tol of the segment x-y, strictly between its ends and equal to neither.
bool InsideSegment(const CGeoVertex& x, const CGeoVertex& y, const CGeoVertex& p) {
  const OldType::CGeoVector d(y - x);
  const double len2 = d.Length2();
  if (len2 == 0.0 || p == x || p == y) return false;
  const double t = (OldType::CGeoVector(p - x) * d) / len2;
  if (t <= 0.0 || t >= 1.0) return false;
  return (x + d * t).Distance(p) <= kKVSBTolerance;
}

// A face too small to keep: area at most tol, and its corners within tol of one line (the height over
// its longest edge at most tol). A small face that is not thin is kept, since dropping it would open a
// hole in a closed solid; a thin one leaves at most a crack of tol that composing closes again.
bool IsDegenerate(const CKVSBFace& f) {
  const double area = f.GetArea();
  if (area > kKVSBTolerance) return false;
  const double longest = std::max({f.v1->position.Distance(f.v2->position), f.v2->position.Distance(f.v3->position),
                                   f.v3->position.Distance(f.v1->position)});
  return 2.0 * area <= kKVSBTolerance * longest;
}

}  // namespace

CKVSBObject3D::CKVSBObject3D() : m_bIndexed(false), m_nIndexNext(0) {}

CKVSBObject3D::~CKVSBObject3D() { DestroyAll(); }

void CKVSBObject3D::DestroyAll() {
  // The pools destroy every record they hold, those dropped from the lists included.
  faces.clear();
  vertices.clear();
  m_facePool.Clear();
  m_vertexPool.Clear();
  m_index.Clear();
  m_bIndexed = false;
  m_nIndexNext = 0;
}

void CKVSBObject3D::ReserveRecords(std::size_t nFaces, std::size_t nVertices) {
  m_facePool.Reserve(nFaces);
  m_vertexPool.Reserve(nVertices);
  faces.reserve(faces.size() + nFaces);
  vertices.reserve(vertices.size() + nVertices);
}

CKVSBObject3D& CKVSBObject3D::operator=(const CKVSBObject3D& other) {
  if (&other == this) return *this;
  DestroyAll();
  bound = other.bound;
  SetOctaTreeBound(bound.minX, bound.minY, bound.minZ, bound.maxX, bound.maxY, bound.maxZ);
  for (const CKVSBFace* f : other.faces) AddFace(f->v1->position, f->v2->position, f->v3->position);
  return *this;
}

void CKVSBObject3D::SetOctaTreeBound(double minx, double miny, double minz, double maxx, double maxy,
                                     double maxz) {
  m_index.Clear();
  m_bIndexed = !(minx > maxx || miny > maxy || minz > maxz);  // an empty box indexes nothing
  m_nIndexNext = vertices.size();  // vertices already present stay out of the index
}

void CKVSBObject3D::FlushIndex() const {
  if (!m_bIndexed) return;
  for (; m_nIndexNext < vertices.size(); ++m_nIndexNext) m_index.Add(vertices[m_nIndexNext]);
}

CKVSBVertex* CKVSBObject3D::AddVertex(const CGeoVertex& p, KVSBV_STATE s, int merge) {
  if (merge) {
    if (CKVSBVertex* found = FindVertex(p)) {
      found->SetState(s);
      return found;
    }
  }
  CKVSBVertex* v = m_vertexPool.Make(p, s);
  vertices.push_back(v);
  v->position = CGeoVertex(v->x, v->y, v->z);
  if (vertices.size() == 1)
    bound.SetBound(v->position, v->position, v->position);
  else
    bound.CheckVertex(v->position);
  return v;  // it enters the index (if any) before the next search
}

CKVSBVertex* CKVSBObject3D::FindVertex(const CGeoVertex& p) const {
  if (!m_bIndexed) {
    for (CKVSBVertex* v : vertices)
      if (v->position == p) return v;
    return nullptr;
  }
  FlushIndex();
  return m_index.Find(p);
}

CKVSBFace* CKVSBObject3D::AddFace(const CGeoVertex& p1, const CGeoVertex& p2, const CGeoVertex& p3) {
  if (p1 == p2 || p1 == p3 || p2 == p3) return nullptr;
  CKVSBVertex* c1 = AddVertex(p1, KVSBV_UNKNOWN, 1);
  CKVSBVertex* c2 = AddVertex(p2, KVSBV_UNKNOWN, 1);
  CKVSBVertex* c3 = AddVertex(p3, KVSBV_UNKNOWN, 1);
  return AddFace(c1, c2, c3);
}

CKVSBFace* CKVSBObject3D::AddFace(CKVSBVertex* c1, CKVSBVertex* c2, CKVSBVertex* c3) {
  CKVSBFace* f = MakeFace(c1, c2, c3);
  if (IsDegenerate(*f)) {
    FreeFace(f);
    return nullptr;
  }
  faces.push_back(f);
  f->bound = f->GetBound();
  f->normal = f->GetNormal();
  return f;
}

void CKVSBObject3D::CalBound() {
  if (vertices.empty()) return;
  const CGeoVertex first = vertices[0]->GetPosition();
  bound.SetBound(first, first, first);
  for (std::size_t i = 1; i < vertices.size(); ++i) bound.CheckVertex(vertices[i]->position);
}

CKVSBObject3D* CKVSBObject3D::Clone() const {
  CKVSBObject3D* copy = new CKVSBObject3D;
  copy->SetOctaTreeBound(bound.minX, bound.minY, bound.minZ, bound.maxX, bound.maxY, bound.maxZ);
  for (const CKVSBFace* f : faces) {
    CKVSBFace* g = copy->AddFace(f->v1->GetPosition(), f->v2->GetPosition(), f->v3->GetPosition());
    if (g == nullptr) continue;
    g->v1->value = f->v1->value;
    g->v2->value = f->v2->value;
    g->v3->value = f->v3->value;
  }
  return copy;
}

int CKVSBObject3D::OutPutRaw(FILE* file) {
  if (file == nullptr) return 0;
  platform::CNumericLocaleGuard cLocale;
  bool ok = std::fprintf(file, "#\n%d %d\n", static_cast<int>(vertices.size()), static_cast<int>(faces.size())) > 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    CKVSBVertex* v = vertices[i];
    v->index = static_cast<int32_t>(i);
    ok = std::fprintf(file, "%f %f %f\n", v->x, v->y, v->z) > 0 && ok;
  }
  for (const CKVSBFace* f : faces)
    ok = std::fprintf(file, "%d %d %d\n", f->v1->index, f->v2->index, f->v3->index) > 0 && ok;
  return ok ? 1 : 0;
}

double CKVSBObject3D::ComputeDistance(const CKVSBVertex& v, const CKVSBFace& f) const {
  const OldType::CGeoVector d(v.x - f.v1->x, v.y - f.v1->y, v.z - f.v1->z);
  return f.normal * d;
}

namespace {

// The edges of the solid that are not used as often in one direction as in the other, each once. The
// vertices are numbered in their index fields as the raw dump numbers them.
std::vector<std::pair<CKVSBVertex*, CKVSBVertex*>> UnbalancedEdges(const std::vector<CKVSBVertex*>& vertices,
                                                                  const std::vector<CKVSBFace*>& faces) {
  const int n = static_cast<int>(vertices.size());
  for (int i = 0; i < n; ++i) vertices[i]->index = i;
  // Edges bucketed by their lower vertex number: (higher number, +1 along the edge from lower to higher).
  std::vector<int, CKVSBLargeAllocator<int>> start(static_cast<std::size_t>(n) + 2, 0);
  for (const CKVSBFace* f : faces) {
    const int c[3] = {f->v1->index, f->v2->index, f->v3->index};
    for (int k = 0; k < 3; ++k) ++start[std::min(c[k], c[(k + 1) % 3]) + 2];
  }
  for (int i = 2; i <= n + 1; ++i) start[i] += start[i - 1];
  std::vector<std::pair<int, int>, CKVSBLargeAllocator<std::pair<int, int>>> items(3 * faces.size());
  for (const CKVSBFace* f : faces) {
    const int c[3] = {f->v1->index, f->v2->index, f->v3->index};
    for (int k = 0; k < 3; ++k) {
      const int a = c[k], b = c[(k + 1) % 3];
      items[start[std::min(a, b) + 1]++] = a < b ? std::make_pair(b, 1) : std::make_pair(a, -1);
    }
  }
  std::vector<std::pair<CKVSBVertex*, CKVSBVertex*>> open;
  for (int lo = 0; lo < n; ++lo) {
    const auto first = items.begin() + start[lo], last = items.begin() + start[lo + 1];
    std::sort(first, last);
    for (auto it = first; it != last;) {
      int sum = 0;
      auto run = it;
      for (; run != last && run->first == it->first; ++run) sum += run->second;
      if (sum != 0) open.emplace_back(vertices[lo], vertices[it->first]);
      it = run;
    }
  }
  return open;
}

}  // namespace

int CKVSBObject3D::IsClosed() const { return UnbalancedEdges(vertices, faces).empty() ? 1 : 0; }

int CKVSBObject3D::CloseCracks() {
  const std::vector<std::pair<CKVSBVertex*, CKVSBVertex*>> open = UnbalancedEdges(vertices, faces);
  if (open.empty()) return 1;
  // The vertices lying on each edge that does not close up. A vertex that splits an edge of one side
  // ends open edges of the other side itself, so the candidates are the ends of the open edges, sorted
  // by x for the search.
  std::vector<CKVSBVertex*> ends;
  ends.reserve(2 * open.size());
  for (const auto& [u, v] : open) {
    ends.push_back(u);
    ends.push_back(v);
  }
  const auto byX = [](const CKVSBVertex* a, const CKVSBVertex* b) {
    return a->position.x < b->position.x || (a->position.x == b->position.x && a->index < b->index);
  };
  std::sort(ends.begin(), ends.end(), byX);
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  std::unordered_map<EdgeKey, std::vector<CKVSBVertex*>, EdgeKeyHash> onEdge;
  for (const auto& [u, v] : open) {
    const double x0 = std::min(u->position.x, v->position.x) - kKVSBTolerance;
    const double x1 = std::max(u->position.x, v->position.x) + kKVSBTolerance;
    auto it = std::lower_bound(ends.begin(), ends.end(), x0,
                               [](const CKVSBVertex* a, double x) { return a->position.x < x; });
    std::vector<CKVSBVertex*> found;
    for (; it != ends.end() && (*it)->position.x <= x1; ++it) {
      CKVSBVertex* w = *it;
      if (w != u && w != v && InsideSegment(u->position, v->position, w->position)) found.push_back(w);
    }
    if (!found.empty()) onEdge.emplace(KeyOf(u, v), std::move(found));
  }
  if (onEdge.empty()) return 0;

  // Break each face at the vertices on its edges, one vertex at a time, the pieces in the face's place.
  std::vector<CKVSBFace*> rebuilt;
  rebuilt.reserve(faces.size() + 2 * onEdge.size());
  for (CKVSBFace* f : faces) {
    std::vector<CKVSBVertex*> points;
    for (const EdgeKey& key : {KeyOf(f->v1, f->v2), KeyOf(f->v2, f->v3), KeyOf(f->v3, f->v1)}) {
      const auto it = onEdge.find(key);
      if (it != onEdge.end()) points.insert(points.end(), it->second.begin(), it->second.end());
    }
    if (points.empty()) {
      rebuilt.push_back(f);
      continue;
    }
    // Only the face's own border is broken: each piece knows which of its edges (bit k for the edge from
    // corner k to corner k + 1) lie on it. Testing the inner edges too could go on for ever on a needle,
    // where every point near its line lies within tol of several edges.
    struct Piece {
      std::array<CKVSBVertex*, 3> c;
      int border;
    };
    // In exact arithmetic every point breaks the border once. Within tol a point may lie on both pieces of
    // a break, or on two border edges near a sharp corner, and near-coincident points may break each
    // other's pieces back and forth; past a few breaks per point the face stays whole (its cracks stay
    // open) rather than break for ever.
    const std::size_t maxBreaks = 3 * points.size() + 3;
    std::size_t breaks = 0;
    std::vector<Piece> work{{{f->v1, f->v2, f->v3}, 7}};
    std::vector<CKVSBFace*> pieces;
    while (!work.empty() && breaks <= maxBreaks) {
      const Piece w = work.back();
      const std::array<CKVSBVertex*, 3>& t = w.c;
      work.pop_back();
      bool split = false;
      for (int k = 0; k < 3 && !split; ++k) {
        if ((w.border & (1 << k)) == 0) continue;
        CKVSBVertex *x = t[k], *y = t[(k + 1) % 3], *z = t[(k + 2) % 3];
        const int yz = (w.border >> ((k + 1) % 3)) & 1, zx = (w.border >> ((k + 2) % 3)) & 1;
        for (CKVSBVertex* p : points) {
          if (p == x || p == y || p == z || !InsideSegment(x->position, y->position, p->position)) continue;
          work.push_back({{p, y, z}, 1 | (yz << 1)});  // p-y on the border, y-z as before, z-p inside
          work.push_back({{x, p, z}, 1 | (zx << 2)});  // x-p on the border, p-z inside, z-x as before
          split = true;
          ++breaks;
          break;
        }
      }
      if (split) continue;
      CKVSBFace* piece = MakeFace(t[0], t[1], t[2]);
      if (IsDegenerate(*piece)) {
        FreeFace(piece);
        continue;
      }
      piece->bound = piece->GetBound();
      piece->normal = piece->GetNormal();
      pieces.push_back(piece);
    }
    if (breaks > maxBreaks) {
      for (CKVSBFace* piece : pieces) FreeFace(piece);
      rebuilt.push_back(f);
      continue;
    }
    rebuilt.insert(rebuilt.end(), pieces.begin(), pieces.end());
    FreeFace(f);
  }
  faces.swap(rebuilt);
  return IsClosed();
}

int CKVSBObject3D::SettleStrayFaces() {
  // Balance of every open edge: uses from the lower-numbered vertex to the higher minus the other way.
  const std::vector<std::pair<CKVSBVertex*, CKVSBVertex*>> open = UnbalancedEdges(vertices, faces);
  if (open.empty()) return 1;
  const auto key = [](int a, int b) {
    return a < b ? (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b)
                 : (static_cast<std::uint64_t>(b) << 32) | static_cast<std::uint32_t>(a);
  };
  std::unordered_map<std::uint64_t, int> balance;
  std::vector<char> onOpen(vertices.size(), 0);
  for (const auto& [u, v] : open) {
    balance.emplace(key(u->index, v->index), 0);
    onOpen[static_cast<std::size_t>(u->index)] = onOpen[static_cast<std::size_t>(v->index)] = 1;
  }
  // Surplus of the edge a->b in that direction (0 for the balanced edges, which are not in the map).
  const auto surplus = [&](int a, int b) {
    const auto it = balance.find(key(a, b));
    if (it == balance.end()) return 0;
    return a < b ? it->second : -it->second;
  };
  const auto use = [&](int a, int b, int step) {
    const auto it = balance.find(key(a, b));
    if (it != balance.end()) it->second += a < b ? step : -step;
  };
  for (const CKVSBFace* f : faces) {
    const int c[3] = {f->v1->index, f->v2->index, f->v3->index};
    for (int k = 0; k < 3; ++k)
      if (onOpen[static_cast<std::size_t>(c[k])] && onOpen[static_cast<std::size_t>(c[(k + 1) % 3])])
        use(c[k], c[(k + 1) % 3], 1);
  }

  // Faces whose three edges all have a surplus their own way: the face should not be there.
  std::vector<CKVSBFace*> kept;
  kept.reserve(faces.size());
  for (CKVSBFace* f : faces) {
    const int c[3] = {f->v1->index, f->v2->index, f->v3->index};
    const bool near = onOpen[static_cast<std::size_t>(c[0])] && onOpen[static_cast<std::size_t>(c[1])] &&
                      onOpen[static_cast<std::size_t>(c[2])];
    if (near && surplus(c[0], c[1]) > 0 && surplus(c[1], c[2]) > 0 && surplus(c[2], c[0]) > 0) {
      for (int k = 0; k < 3; ++k) use(c[k], c[(k + 1) % 3], -1);
      FreeFace(f);
      continue;
    }
    kept.push_back(f);
  }
  faces.swap(kept);

  // The rest of the open edges, followed in the sense the missing faces would use them, form loops
  // around the holes the band left. A short loop enclosing a thin hole is filled by a fan from its first
  // vertex; a wider hole is a real fault and stays open.
  std::unordered_map<int, std::vector<int>> wanted;  // a -> b: a face using a->b is missing
  std::vector<int> starts;
  for (const auto& [k, v] : balance) {
    if (v == 0) continue;
    const int a = static_cast<int>(k >> 32), b = static_cast<int>(k & 0xffffffffu);
    const int from = v > 0 ? b : a, to = v > 0 ? a : b;
    for (int i = 0; i < std::abs(v); ++i) wanted[from].push_back(to);
    starts.push_back(from);
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  for (auto& [from, to] : wanted) std::sort(to.begin(), to.end());  // the same loops on every run
  // The shortest loop of wanted edges from `first` back to it, at most kMaxHoleEdges long (empty if none),
  // by a breadth-first search that takes the neighbours in ascending order and keeps the first way to
  // each vertex: of the shortest loops it finds the one whose vertex numbers come first. The searches
  // together visit at most kHoleSearchBudget vertices per open edge: open edges that branch at every
  // vertex (a failed cut leaves whole sheets of them) would otherwise take each search through all of
  // them, and no thin hole needs that; the holes not reached by then stay open.
  const std::size_t budget = kHoleSearchBudget * (open.size() + 1);
  std::size_t visits = 0;
  std::unordered_map<int, int> cameFrom;  // vertex -> the vertex the search reached it from
  std::vector<int> layer, next;
  const auto shortestLoop = [&](int first) {
    std::vector<int> loop;
    cameFrom.clear();
    cameFrom.emplace(first, -1);
    layer.assign(1, first);
    for (int length = 1; length <= kMaxHoleEdges && !layer.empty() && visits <= budget; ++length) {
      next.clear();
      for (const int at : layer) {
        const auto it = wanted.find(at);
        if (it == wanted.end()) continue;
        for (const int to : it->second) {
          ++visits;
          if (to == first && length >= 3) {
            for (int v = at; v != -1; v = cameFrom[v]) loop.push_back(v);
            std::reverse(loop.begin(), loop.end());
            return loop;
          }
          if (length == kMaxHoleEdges || !cameFrom.emplace(to, at).second) continue;
          next.push_back(to);
        }
      }
      layer.swap(next);
    }
    return loop;
  };
  for (const int first : starts) {
    if (visits > budget) break;
    const std::vector<int> loop = shortestLoop(first);
    if (loop.empty()) continue;
    double perimeter = 0.0, area = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i)
      perimeter += vertices[loop[i]]->position.Distance(vertices[loop[(i + 1) % loop.size()]]->position);
    std::vector<CKVSBFace*> fan;
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
      CKVSBFace* f = MakeFace(vertices[loop[0]], vertices[loop[i]], vertices[loop[i + 1]]);
      area += f->GetArea();
      fan.push_back(f);
    }
    if (area > 0.5 * kMaxBandWidth * perimeter) {  // not a thin hole
      for (CKVSBFace* f : fan) FreeFace(f);
      continue;
    }
    // Added even when degenerate: the loop stays open otherwise, and such a face adds no volume.
    for (CKVSBFace* f : fan) {
      f->bound = f->GetBound();
      f->normal = f->GetNormal();
      faces.push_back(f);
    }
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const int a = loop[i], b = loop[(i + 1) % loop.size()];
      use(a, b, 1);
      std::vector<int>& out = wanted[a];
      out.erase(std::find(out.begin(), out.end(), b));
    }
  }
  return IsClosed();
}
