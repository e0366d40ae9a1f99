#include "scenecore/components/solid_boolean.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/point_hash.h"
#include "scenecore/components/sb_point_hash.h"

namespace OldType {

namespace {

/// Plain ratio of the operands' volumes added to the volume slack: the rounding of the volume sums.
constexpr double kVolumeSlackRatio = 1e-9;

// Signed volume of the faces (positive for a closed solid whose faces point out), measured from `o` so
// that it does not lose digits far from the origin.
double VolumeAbout(const CKVSBObject3D& s, const CGeoVertex& o) {
  double v = 0.0;
  for (const CKVSBFace* f : s.faces) {
    if (f == nullptr) continue;
    const double a[3] = {f->v1->x - o.x, f->v1->y - o.y, f->v1->z - o.z};
    const double b[3] = {f->v2->x - o.x, f->v2->y - o.y, f->v2->z - o.z};
    const double c[3] = {f->v3->x - o.x, f->v3->y - o.y, f->v3->z - o.z};
    v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
  }
  return v / 6.0;
}

double Area(const CKVSBObject3D& s) {
  double a = 0.0;
  for (const CKVSBFace* f : s.faces)
    if (f != nullptr) a += f->GetArea();
  return a;
}

}  // namespace

CKvSolidBoolean::CKvSolidBoolean(CKVSBObject3D* a, CKVSBObject3D* b, uint32_t seed)
    : m_pResult(nullptr), m_pA(a), m_pB(b), m_bCutComplete(0) {
  if (a == nullptr || b == nullptr) return;
  MeasureOperands();
  const int cutA = a->SplitFaces(*b);
  // Cutting B by an A that ran away would only run away again: the boolean has failed already.
  const int cutB = cutA ? b->SplitFaces(*a) : 0;
  m_bCutComplete = (cutA && cutB) ? 1 : 0;
  CKvRandomSource draws(seed);
  a->Classifyfaces(*b, &draws);
  b->Classifyfaces(*a, &draws);
}

CKvSolidBoolean::~CKvSolidBoolean() { delete m_pResult; }

void CKvSolidBoolean::MeasureOperands() {
  CKVSBBound box;
  for (const CKVSBObject3D* s : {m_pA, m_pB})
    for (const CKVSBFace* f : s->faces)
      if (f != nullptr)
        for (const CKVSBVertex* v : {f->v1, f->v2, f->v3}) box.CheckVertex(v->position);
  if (box.IsEmpty()) return;
  m_cOrigin.Set((box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0, (box.minZ + box.maxZ) / 2.0);
  m_dVolumeA = VolumeAbout(*m_pA, m_cOrigin);
  m_dVolumeB = VolumeAbout(*m_pB, m_cOrigin);
  m_dSlack = kVolumeSlackDepth * (Area(*m_pA) + Area(*m_pB)) +
             kVolumeSlackRatio * (std::fabs(m_dVolumeA) + std::fabs(m_dVolumeB));
}

int CKvSolidBoolean::IsPlausible(const CKVSBBound& box, double least, double most) const {
  if (m_pResult->faces.empty()) return least <= m_dSlack ? 1 : 0;
  const double t = kBoxSlack;
  for (const CKVSBFace* f : m_pResult->faces)
    for (const CKVSBVertex* v : {f->v1, f->v2, f->v3})
      if (v->x < box.minX - t || v->x > box.maxX + t || v->y < box.minY - t || v->y > box.maxY + t ||
          v->z < box.minZ - t || v->z > box.maxZ + t)
        return 0;
  const double volume = VolumeAbout(*m_pResult, m_cOrigin);
  return (volume >= least - m_dSlack && volume <= most + m_dSlack) ? 1 : 0;
}

void CKvSolidBoolean::NewResult(const CKVSBBound& box) {
  delete m_pResult;
  m_cutSide.clear();
  m_pResult = new CKVSBObject3D;
  if (!box.IsEmpty()) m_pResult->SetOctaTreeBound(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
}

int CKvSolidBoolean::ComposeSolid(int status1, int status2, int status3) {
  // Each face goes in as AddFace by positions would add it, its corners merged with equal points. The
  // merging runs through a hash of the points (the first vertex in list order that equals the point is
  // taken, as a search of the list would take it), and the result vertex found or made for an operand
  // vertex is remembered (by the operand vertices' scratch numbers), so every operand vertex is looked up
  // once. The result's index receives the vertices when it is first searched.
  //
  // Only vertices on the cut join vertices of the other solid: a corner off the cut has all its faces in
  // one solid, whose side of the result they make alone, and a corner of the other solid within the
  // tolerance of it (a lens pinching out a few micrometres above its main layer's base) is another point.
  // Merged, the corner would move onto the other solid's corner, and the result would no longer meet the
  // solid it was cut by where that one is kept as it is.
  CKVSBPointHash onCut;       // result vertices made for or joined by vertices on the cut
  CKVSBPointHash own[2];      // result vertices made for or joined by vertices of A, of B
  int32_t count = 0;
  for (CKVSBVertex* v : m_pA->vertices) v->index = count++;
  const int32_t countA = count;
  if (m_pB != m_pA)
    for (CKVSBVertex* v : m_pB->vertices) v->index = count++;
  // The faces that go in and the corners they use, counted first, so that the result's records, lists
  // and point hashes are made once at their size instead of growing.
  std::vector<char, CKVSBLargeAllocator<char>> used(static_cast<std::size_t>(count), 0);
  std::size_t nFaces = 0, nCorners[2] = {0, 0}, nCut = 0;
  const auto tally = [&](const CKVSBFace* f) {
    ++nFaces;
    for (const CKVSBVertex* v : {f->v1, f->v2, f->v3}) {
      char& u = used[static_cast<std::size_t>(v->index)];
      if (u) continue;
      u = 1;
      ++nCorners[v->index < countA ? 0 : 1];
      if (v->state == KVSBV_BOUNDARY) ++nCut;
    }
  };
  for (const CKVSBFace* f : m_pA->faces)
    if (f->status == status1 || f->status == status2) tally(f);
  for (const CKVSBFace* f : m_pB->faces)
    if (f->status == status3) tally(f);
  m_pResult->ReserveRecords(nFaces, nCorners[0] + nCorners[1]);
  own[0].Reserve(nCorners[0]);
  own[1].Reserve(nCorners[1]);
  onCut.Reserve(nCut);
  std::vector<CKVSBVertex*, CKVSBLargeAllocator<CKVSBVertex*>> made(static_cast<std::size_t>(count), nullptr);
  const auto corner = [&](const CKVSBVertex* v) {
    CKVSBVertex*& known = made[static_cast<std::size_t>(v->index)];
    CKVSBPointHash& mine = own[v->index < countA ? 0 : 1];
    const bool cut = v->state == KVSBV_BOUNDARY;
    CKVSBVertex* r = known;
    if (r == nullptr && cut) r = onCut.Find(v->position);
    if (r == nullptr) r = mine.Find(v->position);
    if (r == nullptr) {
      r = m_pResult->AddVertex(v->position, KVSBV_UNKNOWN, 0);
      r->index = static_cast<int32_t>(m_cutSide.size());
      m_cutSide.push_back(0);
    }
    if (known == nullptr) {
      mine.Add(r);
      if (cut) onCut.Add(r);
    }
    if (cut) m_cutSide[static_cast<std::size_t>(r->index)] |= v->index < countA ? 1 : 2;
    r->SetState(KVSBV_UNKNOWN);
    known = r;
    return r;
  };
  const auto add = [&](const CKVSBFace* f) {
    const CGeoVertex &p1 = f->v1->position, &p2 = f->v2->position, &p3 = f->v3->position;
    if (p1 == p2 || p1 == p3 || p2 == p3) return;
    CKVSBVertex* c1 = corner(f->v1);
    CKVSBVertex* c2 = corner(f->v2);
    CKVSBVertex* c3 = corner(f->v3);
    m_pResult->AddFace(c1, c2, c3);
  };
  for (const CKVSBFace* f : m_pA->faces)
    if (f->status == status1 || f->status == status2) add(f);
  for (const CKVSBFace* f : m_pB->faces)
    if (f->status == status3) add(f);
  return 1;
}

int CKvSolidBoolean::Finish(const CKVSBBound& box, double least, double most) {
  // A cut stopped at its growth limit has failed whatever closing would make of the result: its faces
  // are left as classified, and mending cracks through sheets of half-cut faces is not tried.
  if (!m_bCutComplete) return 0;
  m_pResult->CloseCracks();
  JoinTwinCutPoints();
  DropDoubleWalls();
  int closed = m_pResult->IsClosed();
  if (!closed) closed = m_pResult->SettleStrayFaces();
  if (!closed) return 0;
  // A closed result can still be wrong (faces cut along a wrong line close up round a wrong body): it must
  // lie in the box it can come from and enclose a volume the operands allow.
  return IsPlausible(box, least, most);
}

int CKvSolidBoolean::JoinTwinCutPoints() {
  CKVSBObject3D& r = *m_pResult;
  std::vector<CKVSBVertex*>& vertices = r.vertices;
  std::vector<CKVSBFace*>& faces = r.faces;
  const std::size_t n = vertices.size();
  if (m_cutSide.size() != n) return 0;
  for (std::size_t i = 0; i < n; ++i) vertices[i]->index = static_cast<int32_t>(i);
  // The points of the cut, in cells of the reach: a twin lies in the point's cell or a neighbouring one.
  platform::PointHash<int32_t, CKVSBLargeAllocator> cells(kTwinReach);
  std::vector<int32_t> cut;
  for (std::size_t i = 0; i < n; ++i) {
    const CGeoVertex& p = vertices[i]->position;
    if (m_cutSide[i] == 0) continue;
    if (cells.Add(p.x, p.y, p.z, static_cast<int32_t>(i)) != cells.kNone) cut.push_back(static_cast<int32_t>(i));
  }
  if (cut.empty()) return 0;
  // The faces round each point of the cut, by their place in the list (a collapsed face leaves a hole).
  std::unordered_map<int32_t, std::vector<std::size_t>> round;
  for (std::size_t fi = 0; fi < faces.size(); ++fi)
    for (const CKVSBVertex* c : {faces[fi]->v1, faces[fi]->v2, faces[fi]->v3})
      if (m_cutSide[static_cast<std::size_t>(c->index)] != 0) round[c->index].push_back(fi);
  std::vector<char> gone(n, 0);

  // Whether a face other than f runs round the corners a, b, c the same way.
  const auto faceRound = [&](const CKVSBFace* f, const CKVSBVertex* a, const CKVSBVertex* b, const CKVSBVertex* c) {
    for (const std::size_t gi : round[a->index]) {
      const CKVSBFace* g = faces[gi];
      if (g == nullptr || g == f) continue;
      if ((g->v1 == a && g->v2 == b && g->v3 == c) || (g->v2 == a && g->v3 == b && g->v1 == c) ||
          (g->v3 == a && g->v1 == b && g->v2 == c))
        return true;
    }
    return false;
  };
  // Whether u may move onto w: every face round u that does not hold w keeps its plane and its turn. A
  // face that turns over onto a face running the other way round the same corners is no face kept: the
  // two are a double wall, a sliver folded over the line between the copies, and go together.
  const auto mayMove = [&](int32_t u, int32_t w) {
    CKVSBVertex* target = vertices[static_cast<std::size_t>(w)];
    const CGeoVertex& to = target->position;
    const CGeoVertex& from = vertices[static_cast<std::size_t>(u)]->position;
    for (const std::size_t fi : round[u]) {
      const CKVSBFace* f = faces[fi];
      if (f == nullptr) continue;
      CKVSBVertex* c[3] = {f->v1, f->v2, f->v3};
      if (c[0] == target || c[1] == target || c[2] == target) continue;  // collapses
      const OldType::CGeoVector& normal = f->normal;
      if (normal.Length2() == 0.0) return false;
      if (std::fabs(normal * OldType::CGeoVector(to - from)) > kTwinPlaneSlack) return false;
      for (CKVSBVertex*& k : c)
        if (k->index == u) k = target;
      const OldType::CGeoVector turned = OldType::CGeoVector(c[1]->position - c[0]->position) ^
                                         OldType::CGeoVector(c[2]->position - c[0]->position);
      if (turned * normal > 0.0) continue;
      if (!faceRound(f, c[0], c[2], c[1])) return false;
    }
    return true;
  };
  const auto move = [&](int32_t u, int32_t w) {
    CKVSBVertex* target = vertices[static_cast<std::size_t>(w)];
    std::vector<std::size_t>& toRound = round[w];
    for (const std::size_t fi : round[u]) {
      CKVSBFace* f = faces[fi];
      if (f == nullptr) continue;
      if (f->v1 == target || f->v2 == target || f->v3 == target) {
        r.FreeFace(f);
        faces[fi] = nullptr;
        continue;
      }
      CKVSBVertex** corner = f->v1->index == u ? &f->v1 : f->v2->index == u ? &f->v2 : &f->v3;
      *corner = target;
      f->bound = f->GetBound();
      f->normal = f->GetNormal();
      toRound.push_back(fi);
    }
    round.erase(u);
    m_cutSide[static_cast<std::size_t>(w)] |= m_cutSide[static_cast<std::size_t>(u)];
    gone[static_cast<std::size_t>(u)] = 1;
  };

  int joined = 0;
  std::vector<std::pair<double, int32_t>> near;
  for (const int32_t u : cut) {
    if (gone[static_cast<std::size_t>(u)]) continue;
    const CGeoVertex& p = vertices[static_cast<std::size_t>(u)]->position;
    const unsigned char side = m_cutSide[static_cast<std::size_t>(u)];
    near.clear();
    const int64_t x = cells.CellNumber(p.x), y = cells.CellNumber(p.y), z = cells.CellNumber(p.z);
    cells.ForEachInCells(x - 1, x + 1, y - 1, y + 1, z - 1, z + 1, [&](uint32_t, int32_t w) {
      if (w == u || gone[static_cast<std::size_t>(w)]) return;
      // Computed once on each solid's cut.
      const unsigned char other = m_cutSide[static_cast<std::size_t>(w)];
      if (!((side & 1) && (other & 2)) && !((side & 2) && (other & 1))) return;
      const double d = p.Distance(vertices[static_cast<std::size_t>(w)]->position);
      if (d <= kTwinReach) near.emplace_back(d, w);
    });
    std::sort(near.begin(), near.end());
    for (const auto& [d, w] : near) {
      if (mayMove(u, w)) {
        move(u, w);
      } else if (mayMove(w, u)) {
        move(w, u);
      } else {
        continue;
      }
      ++joined;
      break;
    }
  }
  if (joined > 0) faces.erase(std::remove(faces.begin(), faces.end(), nullptr), faces.end());
  return joined;
}

int CKvSolidBoolean::DropDoubleWalls() {
  std::vector<CKVSBFace*>& faces = m_pResult->faces;
  // Faces by their corners in address order, with the turn they run in round them.
  struct Corners {
    const CKVSBVertex* c[3];
    bool operator==(const Corners& o) const { return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2]; }
  };
  struct CornersHash {
    std::size_t operator()(const Corners& k) const {
      std::size_t h = 0;
      for (const CKVSBVertex* v : k.c) h = h * 1000003u ^ std::hash<const CKVSBVertex*>()(v);
      return h;
    }
  };
  // Per set of corners, the faces not yet paired off, each with its turn (+1 or -1).
  std::unordered_map<Corners, std::vector<std::pair<std::size_t, int>>, CornersHash> open;
  int dropped = 0;
  for (std::size_t fi = 0; fi < faces.size(); ++fi) {
    const CKVSBFace* f = faces[fi];
    Corners k{{f->v1, f->v2, f->v3}};
    // Sorting three corners: every swap turns the order round.
    int turn = 1;
    const auto order = [&](int i, int j) {
      if (std::less<const CKVSBVertex*>()(k.c[j], k.c[i])) {
        std::swap(k.c[i], k.c[j]);
        turn = -turn;
      }
    };
    order(0, 1);
    order(1, 2);
    order(0, 1);
    std::vector<std::pair<std::size_t, int>>& waiting = open[k];
    const auto mate = std::find_if(waiting.begin(), waiting.end(), [turn](const auto& w) { return w.second == -turn; });
    if (mate == waiting.end()) {
      waiting.emplace_back(fi, turn);
      continue;
    }
    m_pResult->FreeFace(faces[mate->first]);
    faces[mate->first] = nullptr;
    m_pResult->FreeFace(faces[fi]);
    faces[fi] = nullptr;
    waiting.erase(mate);
    dropped += 2;
  }
  if (dropped > 0) faces.erase(std::remove(faces.begin(), faces.end(), nullptr), faces.end());
  return dropped;
}

int CKvSolidBoolean::Union_A_And_B() {
  if (m_pA == nullptr || m_pB == nullptr) {
    NewResult(CKVSBBound());
    return 0;
  }
  CKVSBBound box = m_pA->bound;
  box.Uint(m_pB->bound);
  NewResult(box);
  ComposeSolid(KVSBF_OUTSIDE, KVSBF_COPLANAR_SAME, KVSBF_OUTSIDE);
  return Finish(box, std::max(m_dVolumeA, m_dVolumeB), m_dVolumeA + m_dVolumeB);
}

int CKvSolidBoolean::Intersect_A_And_B() {
  if (m_pA == nullptr || m_pB == nullptr) {
    NewResult(CKVSBBound());
    return 0;
  }
  CKVSBBound box = m_pA->bound;
  box.Intersert(m_pB->bound);
  NewResult(box);
  ComposeSolid(KVSBF_INSIDE, KVSBF_COPLANAR_SAME, KVSBF_INSIDE);
  return Finish(box, 0.0, std::min(m_dVolumeA, m_dVolumeB));
}

int CKvSolidBoolean::Diference_A_And_B() {
  if (m_pA == nullptr || m_pB == nullptr) {
    NewResult(CKVSBBound());
    return 0;
  }
  NewResult(m_pA->bound);
  m_pB->InvertInsideFaces();
  ComposeSolid(KVSBF_OUTSIDE, KVSBF_COPLANAR_OPPOSITE, KVSBF_INSIDE);
  m_pB->InvertInsideFaces();
  // A - B holds at least what of A cannot lie in B.
  return Finish(m_pA->bound, std::max(0.0, m_dVolumeA - m_dVolumeB), m_dVolumeA);
}

int CKvSolidBoolean::Diference_B_And_A() {
  if (m_pA == nullptr || m_pB == nullptr) {
    NewResult(CKVSBBound());
    return 0;
  }
  NewResult(m_pB->bound);
  m_pA->InvertInsideFaces();
  m_pA->InvertOppositeFaces();
  ComposeSolid(KVSBF_INSIDE, KVSBF_COPLANAR_OPPOSITE, KVSBF_OUTSIDE);
  m_pA->InvertInsideFaces();
  m_pA->InvertOppositeFaces();
  return Finish(m_pB->bound, std::max(0.0, m_dVolumeB - m_dVolumeA), m_dVolumeB);
}

}  // namespace OldType
