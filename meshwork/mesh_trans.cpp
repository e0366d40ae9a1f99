/*
 * Cuts points, segments and polygon outlines into a triangle mesh and can then remove the part
 * inside the polygon or keep only that part. DigPolygon drapes the outline and passes each piece
 * to DenseBySeg, which clips it against candidate triangles and has each one that is hit split at
 * a point or along a segment. The split methods choose a fixed pattern of new triangles by where
 * the points lie, and Replace swaps them in. New points go through VertexAt, which reuses existing
 * vertices; its look-up m_pIndex is shared state that lives only as long as the outermost
 * DigPolygon or DenseBySeg call.
 */
#include "meshwork/mesh_trans.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <unordered_set>

#include "meshwork/exact_vertex_index.h"
#include "meshwork/mesh_query.h"
#include "meshwork/segment.h"
#include "meshwork/space_math_new.h"

namespace TriMesh {

namespace {

/// Positions of a point in a triangle, as the 3D in-triangle test gives them.
constexpr int kInside = 0;
constexpr int kCorner = -4;

// Edge numbers follow the order in which the corners are passed: -1 is edge 0-1, -2 is edge 1-2,
// -3 is edge 2-0. Positive values mean outside.
bool OnEdge(int pos)
{
    return pos >= -3 && pos <= -1;
}

int PosIn(const _sVertex* a, const _sVertex* b, const _sVertex* c, const CKvPoint3d& p)
{
    return CKvSpaceMathNew::IsPtInTri3D(a->m_pt, b->m_pt, c->m_pt, p);
}

/// Opens the query's protected candidate searches to the editor.
class CEditQuery : public CKvMeshQuery
{
public:
    using CKvMeshQuery::CKvMeshQuery;
    using CKvMeshQuery::FindTriBySeg;
    using CKvMeshQuery::GetTrisInMapPolygon;
};

/// Sets the editor's vertex look-up for one public call, unless an outer call already did.
class CIndexScope
{
public:
    CIndexScope(meshwork::CExactVertexIndex*& slot, const std::vector<_sVertex*>& verts) : m_slot(slot)
    {
        // DenseBySeg called from DigPolygon finds the slot filled and uses the outer index, so the
        // index is not rebuilt for every piece of the outline.
        if (!m_slot) {
            m_own.reset(new meshwork::CExactVertexIndex(verts));
            m_slot = m_own.get();
        }
    }
    ~CIndexScope()
    {
        // Only the scope that built the index clears the slot. The next public call then builds a
        // new one from the current vertex list, so no vertex numbers are carried over between
        // calls.
        if (m_own)
            m_slot = nullptr;
    }
    CIndexScope(const CIndexScope&) = delete;
    CIndexScope& operator=(const CIndexScope&) = delete;

private:
    meshwork::CExactVertexIndex*& m_slot;
    std::unique_ptr<meshwork::CExactVertexIndex> m_own;
};

}  // namespace

CKvMeshTrans::CKvMeshTrans(CKvMeshData& mesh) : m_mesh(mesh), m_pIndex(nullptr) {}

CKvMeshTrans::~CKvMeshTrans() = default;

// Returns the vertex at p, adding one if there is none. Without an index, or when the index has no
// match, the mesh's own search decides.
_sVertex* CKvMeshTrans::VertexAt(const CKvPoint3d& p)
{
    int found = -1;
    if (!m_pIndex || !m_pIndex->Find(p, found))
        found = m_mesh.GetVertexIndex(p);
    if (found >= 0)
        return m_mesh.m_vecVertex[static_cast<size_t>(found)];
    _sVertex* v = m_mesh.AppendVertex(p);
    // The index files vertices by their place in the list, so this must come straight after the
    // append, while the new vertex is the last one.
    if (m_pIndex)
        m_pIndex->File(static_cast<int>(m_mesh.m_vecVertex.size() - 1));
    return v;
}

// Puts the listed triangles in place of t. The caller's pointer is set to null, which is how
// SplitTriBySeg sees that a split took place. Each entry must hold three vertices in t's turning
// order, or the new triangles would face the other way.
void CKvMeshTrans::Replace(_sTri*& t, const std::vector<std::vector<_sVertex*>>& tris, std::vector<_sTri*>* made)
{
    for (const std::vector<_sVertex*>& c : tris) {
        _sTri* n = m_mesh.AddTri(c[0], c[1], c[2]);
        if (made)
            made->push_back(n);
    }
    m_mesh.DelTri(t);
    t = nullptr;
}

// Splits t into three at an inner point or into two at an edge point. For a corner or an outside
// position t stays whole and non-null.
void CKvMeshTrans::SplitTriByPt(_sTri*& t, const CKvPoint3d& p, int pos, std::vector<_sTri*>* made)
{
    if (!t || pos == kCorner || pos > 0 || pos < -4)
        return;
    _sVertex* t0 = t->m_pVert[0];
    _sVertex* t1 = t->m_pVert[1];
    _sVertex* t2 = t->m_pVert[2];
    _sVertex* q = VertexAt(p);
    // A point that the exact look-up takes for a corner is a corner, whatever the position test said.
    if (q == t0 || q == t1 || q == t2)
        return;
    switch (pos) {
    case kInside:
        Replace(t, {{t0, t1, q}, {t1, t2, q}, {t2, t0, q}}, made);
        break;
    case -1:
        Replace(t, {{t2, t0, q}, {t1, t2, q}}, made);
        break;
    case -2:
        Replace(t, {{t2, t0, q}, {t0, t1, q}}, made);
        break;
    case -3:
        Replace(t, {{t0, t1, q}, {t1, t2, q}}, made);
        break;
    default:
        break;
    }
}

// Handles q inside and r on the edge given by pos. The corners are renamed so that r lies on
// tj-th: for pos -1, ti is corner 2 and r lies between corners 0 and 1. The two triangles at ti
// stay undivided, the third is halved at r.
bool CKvMeshTrans::SplitTriFour(_sTri*& t, _sVertex*& q, _sVertex*& r, int pos)
{
    int i;
    switch (pos) {
    case -1:
        i = 2;
        break;
    case -2:
        i = 0;
        break;
    case -3:
        i = 1;
        break;
    default:
        return false;
    }
    _sVertex* ti = t->m_pVert[i];
    _sVertex* tj = t->m_pVert[(i + 1) % 3];
    _sVertex* th = t->m_pVert[(i + 2) % 3];
    if (q == r || q == ti || q == tj || q == th || r == ti || r == tj || r == th)
        return false;
    Replace(t, {{ti, tj, q}, {th, ti, q}, {tj, r, q}, {th, q, r}});
    return true;
}

// Handles both points on edges, the same one or two different ones. False is returned only before
// any change, so the caller can still use t.
bool CKvMeshTrans::SplitTriThree(_sTri*& t, _sVertex*& q, _sVertex*& r, int posQ, int posR)
{
    if (!OnEdge(posQ) || !OnEdge(posR))
        return false;
    _sVertex* c[3] = {t->m_pVert[0], t->m_pVert[1], t->m_pVert[2]};
    if (q == r || std::find(c, c + 3, q) != c + 3 || std::find(c, c + 3, r) != c + 3)
        return false;
    // Turn the corners until q lies on edge 0-1; r's edge turns with them.
    for (int turn = 0; turn < -posQ - 1; ++turn) {
        std::rotate(c, c + 1, c + 3);
        // One turn makes edge 1-2 the new 0-1 and the old 0-1 the new 2-0. With posQ -2 and posR
        // -1 there is one turn, and posR becomes -3.
        posR = posR == -1 ? -3 : posR + 1;
    }
    _sVertex* a = q;
    _sVertex* b = r;
    switch (posR) {
    case -1:
        // Both on edge 0-1: a is the one nearer corner 0.
        if (!(c[0]->m_pt.Dist2(b->m_pt) > c[0]->m_pt.Dist2(a->m_pt)))
            std::swap(a, b);
        Replace(t, {{b, c[1], c[2]}, {b, c[2], a}, {a, c[2], c[0]}});
        return true;
    case -2:
        Replace(t, {{a, c[1], b}, {a, b, c[2]}, {a, c[2], c[0]}});
        return true;
    case -3:
        Replace(t, {{a, c[1], c[2]}, {a, c[2], b}, {a, b, c[0]}});
        return true;
    default:
        return false;
    }
}

// Handles two inner points: q divides t into three parts, and r is then located in one of them or
// on a line between two. A part that holds r becomes three triangles; if r is on a dividing line,
// both parts beside it are halved. Either way there are five.
bool CKvMeshTrans::SplitTriFive(_sTri*& t, _sVertex*& q, _sVertex*& r)
{
    _sVertex* t0 = t->m_pVert[0];
    _sVertex* t1 = t->m_pVert[1];
    _sVertex* t2 = t->m_pVert[2];
    if (q == r)
        return false;
    // The tested triangle is (t0, t1, q), so -2 here means the line t1-q and -3 the line q-t0, not
    // edges of t.
    const int d = PosIn(t0, t1, q, r->m_pt);
    switch (d) {
    case kInside:
        Replace(t, {{t1, t2, q}, {t2, t0, q}, {t0, t1, r}, {t1, q, r}, {q, t0, r}});
        return true;
    case -2:  // r on q-t1
        Replace(t, {{t0, t1, r}, {t0, r, q}, {t1, t2, r}, {t2, q, r}, {t2, t0, q}});
        return true;
    case -3:  // r on q-t0
        Replace(t, {{t0, t1, r}, {t1, q, r}, {t2, t0, r}, {t2, r, q}, {t1, t2, q}});
        return true;
    case 1:
    case 2:
    case 3:
        break;
    default:  // on edge t0-t1 or at a corner: r is not strictly inside after all
        return false;
    }
    // r is outside the first part, so only two parts and the line t2-q between them remain.
    const int e = PosIn(t1, t2, q, r->m_pt);
    switch (e) {
    case 1:
    case 2:
    case 3:  // r inside (t2, t0, q)
        Replace(t, {{t0, t1, q}, {t1, t2, q}, {t2, t0, r}, {t0, q, r}, {q, t2, r}});
        return true;
    case kInside:
        Replace(t, {{t0, t1, q}, {t1, t2, r}, {t2, q, r}, {q, t1, r}, {t2, t0, q}});
        return true;
    case -2:  // r on t2-q
        Replace(t, {{t0, t1, q}, {t1, t2, r}, {t1, r, q}, {t2, t0, r}, {t0, q, r}});
        return true;
    default:
        return false;
    }
}

// Both points must lie in or on t, otherwise nothing is done. A point at a corner needs no new
// vertex, so the split is then made at the other point alone.
void CKvMeshTrans::SplitTriBySeg(_sTri*& t, const CKvPoint3d& a, const CKvPoint3d& b)
{
    if (!t)
        return;
    const int pa = PosIn(t->m_pVert[0], t->m_pVert[1], t->m_pVert[2], a);
    const int pb = PosIn(t->m_pVert[0], t->m_pVert[1], t->m_pVert[2], b);
    if (pa > 0 || pb > 0)
        return;
    if (pa == kCorner) {
        if (pb != kCorner)
            SplitTriByPt(t, b, pb);
        return;
    }
    if (pb == kCorner) {
        SplitTriByPt(t, a, pa);
        return;
    }
    // Both vertices are fetched before a table is chosen, because the tables compare vertex
    // pointers to detect points that coincide with each other or with a corner.
    _sVertex* va = VertexAt(a);
    _sVertex* vb = VertexAt(b);
    bool done;
    if (OnEdge(pa) && OnEdge(pb))
        done = SplitTriThree(t, va, vb, pa, pb);
    else if (OnEdge(pa))
        done = SplitTriFour(t, vb, va, pa);
    else if (OnEdge(pb))
        done = SplitTriFour(t, va, vb, pb);
    else
        done = SplitTriFive(t, va, vb);
    if (done)
        return;
    // No table covers these positions (points that the tolerances place on a corner or an outer edge, or
    // two ends that are one vertex): split at a, then split the new triangles that hold b, so that the
    // triangle is replaced whole and both points become vertices.
    std::vector<_sTri*> made;
    SplitTriByPt(t, a, pa, &made);
    if (t)
        return;  // a was a corner after all; t stays whole
    // If b lies on an edge between two of the new triangles, both are split there; VertexAt gives
    // them the same vertex, so no gap opens along that edge.
    for (_sTri* m : made) {
        const int pos = PosIn(m->m_pVert[0], m->m_pVert[1], m->m_pVert[2], b);
        if (pos == kInside || OnEdge(pos))
            SplitTriByPt(m, b, pos);
    }
}

void CKvMeshTrans::DenseBySeg(const CKvPoint3d& a, const CKvPoint3d& b)
{
    CIndexScope scope(m_pIndex, m_mesh.m_vecVertex);
    std::vector<_sTri*> candidates;
    CEditQuery(m_mesh).FindTriBySeg(a, b, candidates);
    // The candidates are gathered before any split. Each is cut along its whole share of the
    // segment in one step, so the new triangles need no second look.
    for (_sTri* t : candidates) {
        CKvPoint3d s0, s1;
        const int r = CKvSpaceMathNew::Test_Intersect_Seg_And_Tri_3D(t->m_pVert[0]->m_pt, t->m_pVert[1]->m_pt,
                                                                     t->m_pVert[2]->m_pt, a, b, s0, s1);
        // A result of 1 is a single touching point, 2 a stretch from s0 to s1; with other results
        // the triangle is left alone.
        if (r == 1)
            SplitTriByPt(t, s0, PosIn(t->m_pVert[0], t->m_pVert[1], t->m_pVert[2], s0));
        else if (r == 2)
            SplitTriBySeg(t, s0, s1);
    }
}

// With dig true the triangles inside the polygon are deleted, with dig false all others are. Fewer
// than three points leave the mesh unchanged.
void CKvMeshTrans::DigPolygon(const std::vector<CKvPoint3d>& polygon, bool dig)
{
    if (polygon.size() < 3)
        return;
    CIndexScope scope(m_pIndex, m_mesh.m_vecVertex);
    std::vector<CKvSeg3d> pieces;
    CEditQuery(m_mesh).GetMapPolyline(polygon, true, pieces);
    for (const CKvSeg3d& s : pieces)
        DenseBySeg(s.m_ptStart, s.m_ptEnd);

    std::vector<_sTri*> inside;
    // The search must follow the cutting: only then do triangle edges run along the outline, so
    // that whole triangles can be sorted into inside and outside.
    CEditQuery(m_mesh).GetTrisInMapPolygon(polygon, inside);
    if (dig) {
        m_mesh.DelTris(inside);
        m_mesh.DelVoidVet();
        return;
    }
    // Nothing lies inside, so keeping only the inside means emptying the mesh.
    if (inside.empty()) {
        m_mesh.ClearAllData();
        return;
    }
    const std::unordered_set<const _sTri*> keep(inside.begin(), inside.end());
    // Every triangle is inside, so there is nothing to delete.
    if (keep.size() == m_mesh.m_vecTri.size())
        return;
    std::vector<_sTri*> outside;
    for (_sTri* t : m_mesh.m_vecTri) {
        if (!keep.count(t))
            outside.push_back(t);
    }
    m_mesh.DelTris(outside);
    m_mesh.DelVoidVet();
}

}  // namespace TriMesh
