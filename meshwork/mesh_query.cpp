/*
 * Answers geometric questions about a mesh it only reads. The plan, height and containment queries
 * first gather candidate triangles from the octree through CollectCandidates, then apply an exact
 * test to each one. The hit tests skip the octree and shoot rays at the whole triangle list.
 * Boundary loops take a third path: GetSegsOfMesh cancels edges shared by two triangles,
 * LinkPtrSegs chains what is left, and FormOutline keeps the result in m_vecOutline. That cache is
 * the only state a query changes, so both GetOutline overloads are non-const while the other
 * queries are const.
 */
#include "meshwork/mesh_query.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>

#include "meshwork/compare.h"
#include "meshwork/planar_functions.h"
#include "meshwork/planar_helpers.h"
#include "meshwork/space_math_new.h"
#include "meshwork/tolerance.h"
#include "meshwork/tri_octree.h"
#include "platform/core/point_hash.h"

namespace TriMesh {

namespace {

/// Half-size of the box searched around a point, and the growth of a polygon's box.
constexpr double kSearchReach = meshwork::kTol;
/// The factor of the centroid sums (written out as the queries have always used it).
constexpr double kThird = 0.3333333333333333;

// Mean of the three corners. GetTrisInMapPolygon uses its x and y as the triangle's plan position,
// and HitTestPt aims its rays at it.
CKvPoint3d Centroid(const _sTri* t)
{
    const CKvPoint3d& a = t->m_pVert[0]->m_pt;
    const CKvPoint3d& b = t->m_pVert[1]->m_pt;
    const CKvPoint3d& c = t->m_pVert[2]->m_pt;
    return CKvPoint3d((a.x + b.x + c.x) * kThird, (a.y + b.y + c.y) * kThird, (a.z + b.z + c.z) * kThird);
}

/// \brief Open-addressing map from an undirected edge (two vertex nodes) to the slot that holds it.
class CEdgeSlotMap
{
public:
    // The table never grows, so expected must leave room for every edge held at once.
    // GetSegsOfMesh passes twice the triangle count T: the capacity is then at least 4T + 16,
    // while at most 3T edges can be stored, so an empty entry always remains to end a probe.
    explicit CEdgeSlotMap(size_t expected)
    {
        size_t cap = 16;
        // The capacity stays a power of two so that the mask can replace a modulo. With expected =
        // 4 the bound is 24, so cap goes from 16 to 32 and the mask is 31.
        while (cap < 2 * expected + 16)
            cap *= 2;
        m_slots.assign(cap, Entry{0, 0, -1});
        m_mask = cap - 1;
    }

    /// The slot stored for the edge, or -1; a found entry is removed.
    int Take(uintptr_t a, uintptr_t b)
    {
        for (size_t i = Hash(a, b) & m_mask;; i = (i + 1) & m_mask) {
            Entry& e = m_slots[i];
            // An empty entry ends the search, because Put would have used it for this key. This
            // holds only while Erase leaves no gap inside a chain.
            if (e.slot < 0)
                return -1;
            if (e.a == a && e.b == b) {
                const int slot = e.slot;
                Erase(i);
                return slot;
            }
        }
    }

    /// Stores the edge (absent from the map) with its slot.
    void Put(uintptr_t a, uintptr_t b, int slot)
    {
        // Linear probing from the home entry. There is no check for an equal key, so the caller
        // must have called Take for the same edge first, as GetSegsOfMesh does.
        for (size_t i = Hash(a, b) & m_mask;; i = (i + 1) & m_mask) {
            if (m_slots[i].slot < 0) {
                m_slots[i] = Entry{a, b, slot};
                return;
            }
        }
    }

private:
    struct Entry
    {
        // Compared in order by Take, so callers must pass the two ends in a fixed order;
        // GetSegsOfMesh puts the smaller address first.
        uintptr_t a, b;
        int slot;  // -1: empty
    };

    static size_t Hash(uintptr_t a, uintptr_t b)
    {
        const uint64_t h = platform::PairHash(a, b);
        // The mask keeps only low bits, so the high half of the hash is folded into them.
        return static_cast<size_t>(h ^ (h >> 31));
    }

    // Backward-shift deletion keeps every probe chain unbroken.
    void Erase(size_t i)
    {
        m_slots[i].slot = -1;
        for (size_t j = (i + 1) & m_mask; m_slots[j].slot >= 0; j = (j + 1) & m_mask) {
            const size_t home = Hash(m_slots[j].a, m_slots[j].b) & m_mask;
            // Move j back to i when its home does not lie cyclically in (i, j].
            const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                m_slots[i] = m_slots[j];
                m_slots[j].slot = -1;
                // The moved entry leaves a new hole at j, which the rest of the chain must be
                // checked against in turn.
                i = j;
            }
        }
    }

    std::vector<Entry> m_slots;
    size_t m_mask;
};

}  // namespace

// The mesh is held by reference and must outlive the query.
CKvMeshQuery::CKvMeshQuery(const CKvMeshData& mesh) : m_mesh(mesh) {}

CKvMeshQuery::~CKvMeshQuery() = default;

// ---- Candidate searches ----

void CKvMeshQuery::CollectCandidates(double minX, double minY, double minZ, double maxX, double maxY, double maxZ,
                                     bool plan, std::vector<_sTri*>& tris) const
{
    const CKvOctTree* tree = m_mesh.m_pOctTree;
    if (!tree)
        return;
    std::vector<CKvOctNode*> nodes;
    if (plan)
        tree->Search2D(minX, minY, maxX, maxY, nodes);
    else
        tree->Search(minX, minY, minZ, maxX, maxY, maxZ, nodes);
    // Appends without clearing, so callers start from an empty list. The reversed order within a
    // node matters where the first match wins, as in FindTriIncludePt.
    for (const CKvOctNode* node : nodes)
        tris.insert(tris.end(), node->m_vecItem.rbegin(), node->m_vecItem.rend());
}

void CKvMeshQuery::FindTriByPos(CKvPoint3d p, std::vector<_sTri*>& tris, bool spatial) const
{
    tris.clear();
    const double r = kSearchReach;
    CollectCandidates(p.x - r, p.y - r, p.z - r, p.x + r, p.y + r, p.z + r, !spatial, tris);
}

void CKvMeshQuery::FindTriBySeg(const CKvPoint3d& a, const CKvPoint3d& b, std::vector<_sTri*>& tris) const
{
    tris.clear();
    CollectCandidates(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::max(a.x, b.x),
                      std::max(a.y, b.y), std::max(a.z, b.z), false, tris);
}

bool CKvMeshQuery::GetTrisInMapPolygon(const std::vector<CKvPoint3d>& polygon, std::vector<_sTri*>& tris) const
{
    if (polygon.size() < 3)
        return false;
    tris.clear();
    double minX = polygon[0].x, minY = polygon[0].y, maxX = minX, maxY = minY;
    for (const CKvPoint3d& p : polygon)
        ExtendBox2D(minX, minY, maxX, maxY, p.x, p.y);
    const double r = kSearchReach;
    std::vector<_sTri*> candidates;
    CollectCandidates(minX - r, minY - r, 0.0, maxX + r, maxY + r, 0.0, true, candidates);
    if (candidates.empty())
        return false;
    for (_sTri* t : candidates) {
        // The polygon test is made in plan, so the centroid is flattened to z = 0. The true
        // returned at the end says only that there were candidates; tris may still be empty.
        const CKvPoint3d c = Centroid(t);
        if (IsPtInPolygon(polygon, CKvPoint3d(c.x, c.y, 0.0)) == 1)
            tris.push_back(t);
    }
    return true;
}

// ---- Boundary loops ----

void CKvMeshQuery::GetSegsOfMesh(std::vector<_sSeg*>& edges) const
{
    const std::vector<_sTri*>& tris = m_mesh.m_vecTri;
    if (tris.empty())
        return;
    // Every edge either cancels its twin stored earlier (an inner edge: the twin's slot is emptied) or takes
    // the lowest empty slot, else a new slot at the end; the boundary is what the slots hold at the end, in
    // slot order. The map finds the twin and the heap the lowest empty slot.
    using Slot = std::pair<_sVertex*, _sVertex*>;
    std::vector<Slot> slots;
    slots.reserve(tris.size());
    CEdgeSlotMap stored(tris.size() * 2);
    std::priority_queue<int, std::vector<int>, std::greater<int>> empty;
    for (const _sTri* t : tris) {
        for (int k = 0; k < 3; ++k) {
            _sVertex* from = t->m_pVert[k];
            _sVertex* to = t->m_pVert[(k + 1) % 3];
            // Ordering the two addresses gives A-B and B-A the same key, so neighbours that run
            // along an edge in opposite directions still match. Edges match by vertex node, not by
            // position: two nodes at the same point count as different.
            const uintptr_t a = std::min(reinterpret_cast<uintptr_t>(from), reinterpret_cast<uintptr_t>(to));
            const uintptr_t b = std::max(reinterpret_cast<uintptr_t>(from), reinterpret_cast<uintptr_t>(to));
            // Taking the twin also removes it, so a third use of the same edge is stored afresh.
            // What remains at the end are the edges used an odd number of times.
            const int twin = stored.Take(a, b);
            if (twin >= 0) {
                slots[static_cast<size_t>(twin)] = Slot(nullptr, nullptr);
                empty.push(twin);
                continue;
            }
            int slot;
            // Example with triangles ABC and ACD: AB, BC and CA take slots 0, 1 and 2. AC then
            // cancels CA and frees slot 2, CD reuses slot 2, and DA opens slot 3. The result is
            // AB, BC, CD, DA. Slot order decides where LinkPtrSegs starts its chains, so another
            // reuse rule would change the order of the loops and their first vertices.
            if (!empty.empty()) {
                slot = empty.top();
                empty.pop();
                slots[static_cast<size_t>(slot)] = Slot(from, to);
            } else {
                slot = static_cast<int>(slots.size());
                slots.emplace_back(from, to);
            }
            stored.Put(a, b, slot);
        }
    }
    edges.clear();
    for (const Slot& s : slots) {
        // A null start marks a slot whose edge was cancelled and never refilled.
        if (!s.first)
            continue;
        _sSeg* seg = new _sSeg;
        seg->m_pStart = s.first;
        seg->m_pEnd = s.second;
        edges.push_back(seg);
    }
}

bool CKvMeshQuery::LinkPtrSegs(const std::vector<_sSeg*>& edges, std::vector<CKvPolyLine>& loops) const
{
    if (edges.empty())
        return false;
    loops.clear();
    // A chain grows from the first unused edge by the first later unused edge that joins its head or tail
    // (tests in the order: start at the head, end at the head, start at the tail, end at the tail), until
    // no edge joins. The first joining edge is found through per-vertex lists of the positions of the edges
    // that start and that end there.
    const size_t n = edges.size();
    // Flags are only ever set, never reset, which is what lets the firstStart and firstEnd cursors
    // move forward without going back.
    std::vector<char> used(n, 0);
    struct Ends
    {
        std::vector<size_t> starts, ends;
        size_t firstStart = 0, firstEnd = 0;  // entries before these are all used
    };
    std::unordered_map<const _sVertex*, Ends> at;
    at.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        at[edges[i]->m_pStart].starts.push_back(i);
        at[edges[i]->m_pEnd].ends.push_back(i);
    }
    // Gives the lowest unused position in one list, or n when there is none, so that n loses
    // against any real position in the std::min below.
    auto firstUnused = [&](std::vector<size_t>& list, size_t& first) -> size_t {
        while (first < list.size() && used[list[first]])
            ++first;
        for (size_t k = first; k < list.size(); ++k) {
            if (!used[list[k]])
                return list[k];
        }
        return n;
    };
    for (size_t b = 0; b < n; ++b) {
        if (used[b])
            continue;
        used[b] = 1;
        std::vector<const _sVertex*> chain{edges[b]->m_pStart, edges[b]->m_pEnd};
        // Growing at the head is collected here and read backwards at the end, which avoids
        // inserting at the beginning of chain each time.
        std::vector<const _sVertex*> front;  // points put in front, in reverse order
        const _sVertex* head = edges[b]->m_pStart;
        const _sVertex* tail = edges[b]->m_pEnd;
        for (;;) {
            Ends& h = at[head];
            Ends& t = at[tail];
            // The lowest position over the four lists is the next edge to join. Edges before b are
            // already used, so it is always a later one.
            const size_t j = std::min({firstUnused(h.starts, h.firstStart), firstUnused(h.ends, h.firstEnd),
                                       firstUnused(t.starts, t.firstStart), firstUnused(t.ends, t.firstEnd)});
            if (j >= n)
                break;
            const _sSeg* e = edges[j];
            // The order of these tests matters when an edge touches both ends. For AB, BC, CD, DA
            // the chain grows at its tail to A, B, C, D; DA then ends at the head A, so D goes in
            // front and the head becomes D, equal to the tail.
            if (e->m_pStart == head) {
                head = e->m_pEnd;
                front.push_back(head);
            } else if (e->m_pEnd == head) {
                head = e->m_pStart;
                front.push_back(head);
            } else if (e->m_pStart == tail) {
                tail = e->m_pEnd;
                chain.push_back(tail);
            } else {
                tail = e->m_pStart;
                chain.push_back(tail);
            }
            used[j] = 1;
        }
        CKvPolyLine line;
        // The decrement follows the comparison, so an empty front is skipped and the unsigned
        // index never wraps inside the body.
        for (size_t k = front.size(); k-- > 0;)
            line.AddVertex(front[k]->m_pt);
        for (const _sVertex* v : chain)
            line.AddVertex(v->m_pt);
        // A closed chain holds its joining vertex at both ends, so the last copy is dropped: D, A,
        // B, C, D becomes D, A, B, C with the closed flag set.
        if (head == tail) {
            line.SetClosed(true);
            line.DelVertex(line.NumVerts() - 1);
        }
        loops.push_back(line);
    }
    return true;
}

void CKvMeshQuery::FormOutline()
{
    std::vector<_sSeg*> edges;
    GetSegsOfMesh(edges);
    if (!edges.empty())
        LinkPtrSegs(edges, m_vecOutline);
    // GetSegsOfMesh allocated these records for its caller. The loops are built from vertex
    // positions, so the records are no longer needed.
    for (_sSeg* e : edges)
        delete e;
}

bool CKvMeshQuery::GetOutline(CKvPolyLine& outline)
{
    // An empty cache also stands for a mesh without boundary edges, so such a mesh is scanned
    // again at each request.
    if (m_vecOutline.empty())
        FormOutline();
    if (m_vecOutline.empty())
        return false;
    size_t best = 0;
    // The absolute value lets clockwise and counter-clockwise loops compete by size alone.
    double bestArea = std::fabs(m_vecOutline[0].GetArea());
    for (size_t i = 1; i < m_vecOutline.size(); ++i) {
        const double a = std::fabs(m_vecOutline[i].GetArea());
        if (a > bestArea) {
            best = i;
            bestArea = a;
        }
    }
    outline = m_vecOutline[best];
    return true;
}

bool CKvMeshQuery::GetOutline(std::vector<CKvPolyLine>& loops)
{
    if (m_vecOutline.empty())
        FormOutline();
    if (m_vecOutline.empty())
        return false;
    if (&loops != &m_vecOutline)
        loops = m_vecOutline;
    return true;
}

// ---- Draping and heights ----

void CKvMeshQuery::GetMapLineSeg(const CKvPoint3d& a, const CKvPoint3d& b, std::vector<CKvSeg3d>& pieces) const
{
    std::vector<_sTri*> candidates;
    CollectCandidates(std::min(a.x, b.x), std::min(a.y, b.y), 0.0, std::max(a.x, b.x), std::max(a.y, b.y), 0.0, true,
                      candidates);
    for (const _sTri* t : candidates) {
        CKvPoint3d s0, s1;
        if (!CKvSpaceMathNew::Test_Intersect_MapSeg_And_Tri_3D(t->m_pVert[0]->m_pt, t->m_pVert[1]->m_pt,
                                                               t->m_pVert[2]->m_pt, a, b, s0, s1))
            continue;
        // A triangle touched at a single point gives a piece of no length, which is dropped.
        if (s0 == s1)
            continue;
        // A segment running along an edge shared by two triangles yields the same piece from both.
        // The search covers everything already in pieces, including results of earlier segments of
        // the polyline.
        const bool known = std::any_of(pieces.begin(), pieces.end(), [&](const CKvSeg3d& s) {
            return CKvSeg3d::IsSameSeg(s.m_ptStart, s.m_ptEnd, s0, s1);
        });
        if (!known)
            pieces.emplace_back(s0, s1);
    }
}

bool CKvMeshQuery::GetMapPolyline(const std::vector<CKvPoint3d>& points, bool closed,
                                  std::vector<CKvSeg3d>& pieces) const
{
    const size_t n = points.size();
    if (n < 2)
        return false;
    pieces.clear();
    for (size_t i = 0; i + 1 < n; ++i)
        GetMapLineSeg(points[i], points[i + 1], pieces);
    if (closed)
        GetMapLineSeg(points[n - 1], points[0], pieces);
    return true;
}

bool CKvMeshQuery::GetMapPolyline(const std::vector<CKvPoint3d>& points, bool closed,
                                  std::vector<CKvPolyLine>& lines) const
{
    std::vector<CKvSeg3d> pieces;
    if (!GetMapPolyline(points, closed, pieces))
        return false;
    lines.clear();
    // The lines are cleared again on failure so that no partial chain reaches the caller.
    if (!CKvSeg3d::LinkSeg(pieces, lines)) {
        lines.clear();
        return false;
    }
    return true;
}

bool CKvMeshQuery::GetMapPoint(double x, double y, double& z) const
{
    const CKvPoint3d p(x, y, 0.0);
    std::vector<_sTri*> candidates;
    FindTriByPos(p, candidates, false);
    const CGeoVector up(0.0, 0.0, 1.0);
    bool hit = false;
    double top = 0.0;
    for (const _sTri* t : candidates) {
        CKvPoint3d h;
        if (CKvSpaceMathNew::Test_Intersect_Line_And_Triangle_3D(p, up, t->m_pVert[0]->m_pt, t->m_pVert[1]->m_pt,
                                                                 t->m_pVert[2]->m_pt, h) != 1)
            continue;
        // The hit flag, not the starting value of top, decides the first height. With hits at -5
        // and -3 the result is -3; comparing against the initial 0 alone would lose both.
        if (!hit || h.z > top)
            top = h.z;
        hit = true;
    }
    if (hit)
        z = top;
    return hit;
}

// ---- Point and triangle tests ----

bool CKvMeshQuery::FindTriIncludePt(const CKvPoint3d& p, CKvTri3d& tri) const
{
    std::vector<_sTri*> candidates;
    FindTriByPos(p, candidates, true);
    for (const _sTri* t : candidates) {
        // Both inside and boundary results are accepted, and the first accepted candidate ends the
        // search. The corners are copied out, so tri does not refer back to the mesh.
        if (GetPtTriPos2D(p, t->m_pVert[0]->m_pt, t->m_pVert[1]->m_pt, t->m_pVert[2]->m_pt, false) <= 0) {
            for (int k = 0; k < 3; ++k)
                tri.m_pts[k] = t->m_pVert[k]->m_pt;
            return true;
        }
    }
    return false;
}

CKvMeshQuery::eTriHitMesh CKvMeshQuery::HitTestPt(const CKvPoint3d& p, const CGeoVector& normal) const
{
    const std::vector<_sTri*>& tris = m_mesh.m_vecTri;
    const _sTri* nearest = nullptr;
    bool onSurface = false;
    for (size_t k = 0; k < tris.size(); ++k) {
        // A ray from p towards the centroid of triangle k; a ray lying in some triangle's plane is dropped
        // for the next target.
        const CGeoVector dir = Centroid(tris[k]) - p;
        // Reset for each target, so that hits gathered along a dropped ray do not carry over to
        // the next one.
        nearest = nullptr;
        onSurface = false;
        double best = 0.0;
        bool inPlane = false;
        for (const _sTri* t : tris) {
            CKvPoint3d hit;
            const int r = CKvSpaceMathNew::Test_Intersect_Ray_And_Triangle_3D(p, dir, t->m_pVert[0]->m_pt,
                                                                              t->m_pVert[1]->m_pt,
                                                                              t->m_pVert[2]->m_pt, hit);
            if (r == 2) {
                inPlane = true;
                break;
            }
            if (r != 1)
                continue;
            const double d2 = p.Dist2(hit);
            // A hit at p itself means p is on this triangle; nothing can be nearer, so the scan
            // stops.
            if (CompDouble(d2, 0.0) == 0) {
                nearest = t;
                onSurface = true;
                break;
            }
            if (!nearest || d2 < best) {
                nearest = t;
                best = d2;
            }
        }
        // The first ray that lies in no triangle's plane settles the answer. Usually that is the
        // first target, but each dropped ray costs another pass over the triangles.
        if (!inPlane)
            break;
    }
    if (!nearest)
        return eNoAnswer;
    CGeoVector n;
    CKvPoint3d onPlane;
    CKvSpaceMathNew::PlaneFromPoints(nearest->m_pVert[0]->m_pt, nearest->m_pVert[1]->m_pt, nearest->m_pVert[2]->m_pt,
                                     n, onPlane);
    // Only a positive product counts as the same facing. A right angle or a zero normal gives 0
    // and so falls to eOnOpposite.
    if (onSurface)
        return CompDouble(n * normal, 0.0) == 1 ? eOnSame : eOnOpposite;
    // The nearest triangle along the ray has nothing between it and p, so the side of its plane
    // that p is on tells outside from inside. This relies on the triangles being wound
    // counter-clockwise seen from outside.
    return CKvSpaceMathNew::PointToPlane(p, onPlane, n) == 1 ? eOutside : eInside;
}

CKvMeshQuery::eTriHitMesh CKvMeshQuery::HitTestPt(const CKvPoint3d& p) const
{
    return HitTestPt(p, CGeoVector(0.0, 0.0, 0.0));
}

CKvMeshQuery::eTriHitMesh CKvMeshQuery::HitTestTri(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c) const
{
    CGeoVector n;
    CKvPoint3d onPlane;
    // Without a plane there is no normal to compare, so a degenerate triangle stops here before
    // any ray is cast.
    if (!CKvSpaceMathNew::PlaneFromPoints(a, b, c, n, onPlane))
        return eNoAnswer;
    const CKvPoint3d centroid((a.x + b.x + c.x) * kThird, (a.y + b.y + c.y) * kThird, (a.z + b.z + c.z) * kThird);
    return HitTestPt(centroid, n);
}

}  // namespace TriMesh
