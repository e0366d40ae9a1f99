// Constraint lines, outline and holes of the triangulator: each constraint segment is forced in as triangle
// edges by deleting the triangles it crosses and filling the polygons on its two sides by ear clipping; the
// triangles inside holes and outside the outline are then deleted by their centroids.

#include "meshwork/delaunay.h"

#include <algorithm>
#include <unordered_set>

#include "meshwork/planar_functions.h"
#include "meshwork/polygon_ear.h"

namespace TriMesh {

namespace {

constexpr double kThird = 0.3333333333333333;

}  // namespace

// Segments hold vertex pointers rather than list positions, so they still name the right vertices
// after a repeated Delaunay takes old super corners out of the list. Two neighbouring points that
// AddVertex merged give a segment whose ends are equal; DealSegYS returns on it without counting a
// failure.
bool CKvDelaunay::AddSegYS(const std::vector<CKvPoint3d>& points, bool closed)
{
    if (points.size() < 2)
        return false;
    std::vector<_sVertex*> verts;
    verts.reserve(points.size());
    for (const CKvPoint3d& p : points) {
        const int k = AddVertex(p);
        verts.push_back(m_mesh.m_vecVertex[static_cast<size_t>(k)]);
    }
    for (size_t i = 1; i < verts.size(); ++i)
        m_vecSeg.push_back(_sSeg{verts[i - 1], verts[i]});
    if (closed)
        m_vecSeg.push_back(_sSeg{verts.back(), verts.front()});
    return true;
}

bool CKvDelaunay::AddHoleLine(const std::vector<CKvPoint3d>& points)
{
    // Tested here because AddSegYS would accept two points, which enclose nothing.
    if (points.size() < 3)
        return false;
    AddSegYS(points, true);
    CKvPolyLine hole;
    // The line keeps the coordinates as given, while its segments run between merged vertices, so
    // the two can differ by up to the merge tolerance.
    hole.SetVertex(points);
    hole.SetClosed(true);
    m_vecHole.push_back(hole);
    return true;
}

bool CKvDelaunay::SetOutline(const std::vector<CKvPoint3d>& points)
{
    if (points.size() < 3)
        return false;
    AddSegYS(points, true);
    m_outline.SetVertex(points);
    m_outline.SetClosed(true);
    return true;
}

void CKvDelaunay::DealConstraints()
{
    m_nSegFailed = 0;
    if (!m_vecSeg.empty()) {
        // A segment end that no longer is a vertex of the mesh (merged into a super corner that a repeated
        // call dropped) cannot be forced in.
        const std::unordered_set<const _sVertex*> live(m_mesh.m_vecVertex.begin(), m_mesh.m_vecVertex.end());
        // The set is built once, as forcing a segment in adds and deletes triangles but no
        // vertices. The look-up compares pointer values and does not read through them, so a
        // vertex that has left the mesh is not touched.
        for (const _sSeg& seg : m_vecSeg) {
            if (!live.count(seg.m_pStart) || !live.count(seg.m_pEnd)) {
                ++m_nSegFailed;
                continue;
            }
            DealSegYS(&seg);
        }
    }
    // Runs after the segments: once a line's segments are triangle edges, no triangle straddles it
    // and one centroid decides for the whole triangle.
    RemoveHoleTris();
}

void CKvDelaunay::DealSegYS(const _sSeg* seg)
{
    if (!seg || !seg->m_pStart || !seg->m_pEnd || seg->m_pStart == seg->m_pEnd)
        return;
    _sVertex* a = seg->m_pStart;
    _sVertex* const e = seg->m_pEnd;
    std::vector<_sVertex*> right, left;
    // Each piece ends at a vertex strictly nearer the end; the cap only guards against tolerance cycles.
    size_t pieces = m_mesh.m_vecVertex.size() + 1;
    for (;;) {
        right.clear();
        left.clear();
        _sVertex* next = nullptr;
        m_vecWalkDeleted.clear();
        // False with next set means the piece to next is already an edge, so there is nothing to
        // fill; false with next null ends the segment as failed.
        if (GetSegYsPoly(a, e, right, left, next)) {
            // Taken after the walk's deletions and before the filling, so the triangles from this
            // index on are the new ones, also when the right polygon was filled and the left was
            // not.
            const size_t first = m_mesh.m_vecTri.size();
            if (!TriPolyDelaunay(right) || !TriPolyDelaunay(left)) {
                // A side polygon that cannot be clipped would leave a gap: put the crossed triangles back.
                RestoreWalkTris(first);
                ++m_nSegFailed;
                return;
            }
        }
        m_vecWalkDeleted.clear();
        if (!next) {
            ++m_nSegFailed;
            return;
        }
        if (next == e)
            return;
        if (--pieces == 0) {
            ++m_nSegFailed;
            return;
        }
        // With a vertex V on the segment from A to E, the first walk ends at V and the second
        // starts there.
        a = next;
    }
}

bool CKvDelaunay::GetSegYsPoly(_sVertex* a, _sVertex* b, std::vector<_sVertex*>& right,
                               std::vector<_sVertex*>& left, _sVertex*& next)
{
    next = nullptr;
    right.push_back(a);
    left.push_back(a);
    const CKvPoint3d& pa = a->m_pt;
    const CKvPoint3d& pb = b->m_pt;

    _sTri* u = nullptr;
    _sVertex* g = nullptr;
    _sVertex* h = nullptr;
    for (size_t i = 0; i < a->m_vecTri.size(); ++i) {
        _sTri* t = a->m_vecTri[i];
        if (!t)
            continue;
        int c = 0;
        while (c < 3 && t->m_pVert[c] != a)
            ++c;
        if (c == 3)
            continue;
        // Triangles run counter-clockwise, so for a segment leaving a between these two corners,
        // tg lies on its right and th on its left.
        _sVertex* tg = t->m_pVert[(c + 1) % 3];
        _sVertex* th = t->m_pVert[(c + 2) % 3];
        if (tg == b || th == b) {
            next = b;
            return false;
        }
        if (IsPtInSeg2D(tg->m_pt.x, tg->m_pt.y, pa.x, pa.y, pb.x, pb.y)) {
            next = tg;
            return false;
        }
        if (IsPtInSeg2D(th->m_pt.x, th->m_pt.y, pa.x, pa.y, pb.x, pb.y)) {
            next = th;
            return false;
        }
        u = FindNextTri(t, tg, th, pa.x, pa.y, pb.x, pb.y);
        // A non-null u means FindNextTri has deleted t, so the loop must end here without using t
        // again.
        if (u) {
            g = tg;
            h = th;
            right.push_back(g);
            left.push_back(h);
            break;
        }
    }

    bool reached = false;
    while (u) {
        // The corner opposite the edge g-h through which the segment entered u. It stays null if u
        // has no third distinct corner, and the walk then counts as stopped short.
        _sVertex* o = nullptr;
        for (_sVertex* v : u->m_pVert) {
            if (v != g && v != h)
                o = v;
        }
        if (!o)
            break;
        if (o == b || IsPtInSeg2D(o->m_pt.x, o->m_pt.y, pa.x, pa.y, pb.x, pb.y)) {
            next = o;
            right.push_back(o);
            left.push_back(o);
            DelWalkTri(u);
            reached = true;
            break;
        }
        // Leaving through g-o puts o on the left, where it replaces h. Example: a (0,0), b (4,0),
        // g (1,-1), h (1,1), o (3,1): edge g-o is crossed at (2,0), and with b across it the sides
        // become right a, g, b and left a, h, o, b. Three triangles are deleted and 1 + 2 fill the
        // gap.
        _sTri* across = FindNextTri(u, g, o, pa.x, pa.y, pb.x, pb.y);
        if (across) {
            h = o;
            left.push_back(o);
            u = across;
            continue;
        }
        across = FindNextTri(u, h, o, pa.x, pa.y, pb.x, pb.y);
        if (across) {
            g = o;
            right.push_back(o);
            u = across;
            continue;
        }
        break;
    }

    // Passing the current list size leaves no added triangles to delete, so the restore just puts
    // the crossed ones back.
    if (!reached) {
        // No crossing at a, or the walk stopped before reaching the segment's end or a vertex on it: the side
        // lists are open and fill nothing sound, so the crossed triangles are put back.
        RestoreWalkTris(m_mesh.m_vecTri.size());
        right.clear();
        left.clear();
        next = nullptr;
        return false;
    }
    // Both sides were collected from a towards the end, which is counter-clockwise for the right
    // one but clockwise for the left.
    std::reverse(left.begin(), left.end());
    if (right.size() >= 3)
        return true;
    right.clear();
    left.clear();
    return false;
}

_sTri* CKvDelaunay::FindNextTri(_sTri* t, const _sVertex* g, const _sVertex* h, double x1, double y1, double x2,
                                double y2)
{
    if (!g || !h)
        return nullptr;
    CKvPoint3d p1, p2;
    p1.Set(x1, y1, 0.0);
    p2.Set(x2, y2, 0.0);
    if (!IsSegCross2D(p1, p2, g->m_pt, h->m_pt))
        return nullptr;
    // The neighbour is looked up before t goes, and t stays when there is none, so the caller can
    // still try another edge of it.
    _sTri* u = m_mesh.FindTriCoEdge(g, h, t);
    if (u)
        DelWalkTri(t);
    return u;
}

bool CKvDelaunay::TriPolyDelaunay(std::vector<_sVertex*>& polygon)
{
    const size_t n = polygon.size();
    if (n < 3)
        return false;
    if (n == 3) {
        m_mesh.AddTri(polygon[0], polygon[1], polygon[2]);
        return true;
    }
    std::vector<CKvPoint3d> pts;
    pts.reserve(n);
    for (const _sVertex* v : polygon)
        pts.push_back(v->m_pt);
    std::vector<std::array<int, 3>> triples;
    // Nothing has been added when this fails. The triples index pts, which has the order of
    // polygon, so they map straight back to vertices.
    if (!TriangulatePolygon2D(pts, triples))
        return false;
    for (const std::array<int, 3>& t : triples)
        m_mesh.AddTri(polygon[static_cast<size_t>(t[0])], polygon[static_cast<size_t>(t[1])],
                      polygon[static_cast<size_t>(t[2])]);
    return true;
}

void CKvDelaunay::DelWalkTri(_sTri* t)
{
    // The corners are copied before the deletion and in their order, so a restored triangle keeps
    // its orientation.
    m_vecWalkDeleted.push_back({t->m_pVert[0], t->m_pVert[1], t->m_pVert[2]});
    m_mesh.DelTri(t);
}

void CKvDelaunay::RestoreWalkTris(size_t first)
{
    // Collected first because DelTris changes the list being read. The added triangles go before
    // the old ones return, since both cover the same area.
    std::vector<_sTri*> added;
    for (size_t i = first; i < m_mesh.m_vecTri.size(); ++i)
        added.push_back(m_mesh.m_vecTri[i]);
    m_mesh.DelTris(added);
    for (const std::array<_sVertex*, 3>& c : m_vecWalkDeleted)
        m_mesh.AddTri(c[0], c[1], c[2]);
    m_vecWalkDeleted.clear();
}

void CKvDelaunay::RemoveHoleTris()
{
    if (m_vecHole.empty() && m_outline.NumVerts() < 3)
        return;
    // The vertices are shifted while the triangulation runs: test against shifted copies of the lines.
    std::vector<CKvPolyLine> holes(m_vecHole);
    // Shifting copies leaves the stored lines in the caller's coordinates for a repeated call.
    for (CKvPolyLine& hole : holes)
        hole.Offset(m_ptShift, false);
    CKvPolyLine outline(m_outline);
    outline.Offset(m_ptShift, false);

    // Deletion waits until the loop is over, because tris refers to the mesh's live list.
    std::vector<_sTri*> doomed;
    const std::vector<_sTri*>& tris = m_mesh.m_vecTri;
    for (size_t i = tris.size(); i-- > 0;) {
        const _sTri* t = tris[i];
        const CKvPoint3d& a = t->m_pVert[0]->m_pt;
        const CKvPoint3d& b = t->m_pVert[1]->m_pt;
        const CKvPoint3d& c = t->m_pVert[2]->m_pt;
        CKvPoint3d centre;
        centre.Set((a.x + b.x + c.x) * kThird, (a.y + b.y + c.y) * kThird, 0.0);
        bool drop = false;
        for (const CKvPolyLine& hole : holes) {
            int pos = 0;
            // Position 1 is inside and 0, tested for the outline below, is outside; a failed test
            // or another position keeps the triangle.
            if (hole.HitTest(centre, pos) && pos == 1) {
                drop = true;
                break;
            }
        }
        if (!drop) {
            int pos = 0;
            drop = outline.HitTest(centre, pos) && pos == 0;
        }
        if (drop)
            doomed.push_back(tris[i]);
    }
    m_mesh.DelTris(doomed);
}

}  // namespace TriMesh
