// Mesh simplification: one pass that removes degenerate, tiny and needle-shaped triangles.
//
// Every triangle is decided first, on the unchanged mesh, with one of these codes (A, B, C are corners
// 0, 1, 2):
//   -1   two corners are the same vertex: the triangle is only deleted;
//   17, 120, 122, 221, 18, 220   collapse a short edge: A into B, B into A, B into C, C into B, A into C,
//        C into A; the triangle and its neighbour across the edge are deleted;
//   222, 16, 121   a thin triangle: its apex (C, A, B) moves onto the long edge (AB, BC, CA) at the
//        point whose distances to the edge's ends are in the ratio of the apex's, and the neighbour across
//        that edge is split in two at the apex.
// The decisions are then applied in triangle-list order to the triangles' current corners. A triangle that
// an earlier edit already marked is skipped; an edit that would now turn a remaining triangle upside down,
// or a split whose neighbour is already being replaced, is not made, so one pass leaves no overlapping
// triangles. Marked triangles stay in the lists (and in the octree, kept current as corners move) until
// the end of the pass; after earlier merges they may still carry an edge, so a merge marks every triangle
// on the merged edge (all of them collapse) and a split looks past marked triangles for its neighbour.

#include <cstddef>
#include <vector>

#include "meshwork/mesh_data.h"
#include "meshwork/segment.h"
#include "meshwork/space_math_new.h"

namespace TriMesh {

namespace {

constexpr int kDeleteOnly = -1;
// Merges: removed corner -> kept corner.
constexpr int kMergeAB = 17;   // A into B
constexpr int kMergeBA = 120;  // B into A
constexpr int kMergeBC = 122;  // B into C
constexpr int kMergeCB = 221;  // C into B
constexpr int kMergeAC = 18;   // A into C
constexpr int kMergeCA = 220;  // C into A
// Splits: the apex moves onto the long edge.
constexpr int kSplitAB = 222;  // C onto AB
constexpr int kSplitBC = 16;   // A onto BC
constexpr int kSplitCA = 121;  // B onto CA

/// Removed and kept corner of a merge code; false for any other code.
bool MergeCorners(int code, int& from, int& to)
{
    switch (code) {
    case kMergeAB: from = 0; to = 1; return true;
    case kMergeBA: from = 1; to = 0; return true;
    case kMergeBC: from = 1; to = 2; return true;
    case kMergeCB: from = 2; to = 1; return true;
    case kMergeAC: from = 0; to = 2; return true;
    case kMergeCA: from = 2; to = 0; return true;
    default: return false;
    }
}

/// Long edge (a, b) and apex m of a split code; false for any other code.
bool SplitCorners(int code, int& a, int& b, int& m)
{
    switch (code) {
    case kSplitAB: a = 0; b = 1; m = 2; return true;
    case kSplitBC: a = 1; b = 2; m = 0; return true;
    case kSplitCA: a = 2; b = 0; m = 1; return true;
    default: return false;
    }
}

/// Unit normal of the plane through a, b, c; (0, 0, 0) when the corners span no plane.
CGeoVector Normal(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c)
{
    CGeoVector n(0.0, 0.0, 0.0);
    double d = 0.0;
    CKvSpaceMathNew::PlaneFromPoints(CGeoVector(a), CGeoVector(b), CGeoVector(c), n, d);
    return n;
}

/// Unit direction from p to q (a shorter vector than 1e-6 stays as it is).
CGeoVector Unit(const CKvPoint3d& p, const CKvPoint3d& q)
{
    CGeoVector v(q - p);
    v.Normalize();
    return v;
}

/// True when t has v as a corner.
bool HasCorner(const _sTri* t, const _sVertex* v)
{
    return t->m_pVert[0] == v || t->m_pVert[1] == v || t->m_pVert[2] == v;
}

/// \brief The triangle other than exclude on the edge a-b, in the order of FindTriCoEdge (a's users from the
/// last, then b's), passing over triangles already marked for deletion: those stay in the lists until the
/// end of the pass and may still carry the edge after earlier merges.
/// \param[out] markedOnly  set when the edge carries marked triangles only
_sTri* LiveTriOnEdge(const _sVertex* a, const _sVertex* b, const _sTri* exclude, bool& markedOnly)
{
    markedOnly = false;
    for (size_t i = a->m_vecTri.size(); i-- > 0;) {
        _sTri* t = a->m_vecTri[i];
        if (t == exclude || !HasCorner(t, b))
            continue;
        if (!t->m_bMarked)
            return t;
        markedOnly = true;
    }
    return nullptr;
}

double SegDist(const CKvPoint3d& p, const CKvPoint3d& a, const CKvPoint3d& b)
{
    return CKvSpaceMathNew::Get_Dist_Point_To_LineSection3D_Adv(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z);
}

}  // namespace

void CKvMeshData::Simplify(const std::vector<CKvSeg3d>& segments, const double& tolerance)
{
    for (_sTri* t : m_vecTri)
        t->m_bMarked = false;
    std::vector<_sTri*> tris;
    std::vector<int> codes;
    std::vector<CKvPoint3d> points;
    GetAllSimplifyTri(segments, tolerance, tris, codes, points);
    for (size_t i = 0; i < tris.size(); ++i)
        SimplifyTri(tris[i], codes[i], points[i]);

    std::vector<_sTri*> marked;
    for (size_t i = m_vecTri.size(); i-- > 0;) {
        if (m_vecTri[i]->m_bMarked)
            marked.push_back(m_vecTri[i]);
    }
    DelTris(marked);
    DelVoidVet();
    ResetOctTree();
}

void CKvMeshData::GetAllSimplifyTri(const std::vector<CKvSeg3d>& segments, const double& tolerance,
                                    std::vector<_sTri*>& tris, std::vector<int>& codes,
                                    std::vector<CKvPoint3d>& points) const
{
    for (_sTri* t : m_vecTri) {
        _sTri* tri = t;
        int code = 0;
        CKvPoint3d point;
        if (!GetSimplifyType(tri, segments, tolerance, code, point))
            continue;
        t->m_bMarked = false;
        tris.push_back(t);
        codes.push_back(code);
        points.push_back(point);
    }
}

bool CKvMeshData::GetSimplifyType(_sTri*& triangle, const std::vector<CKvSeg3d>& segments,
                                  const double& tolerance, int& code, CKvPoint3d& point) const
{
    if (!triangle)
        return false;
    _sVertex* v[3] = {triangle->m_pVert[0], triangle->m_pVert[1], triangle->m_pVert[2]};
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
        code = kDeleteOnly;
        point = CKvPoint3d();
        return true;
    }
    const CKvPoint3d& A = v[0]->m_pt;
    const CKvPoint3d& B = v[1]->m_pt;
    const CKvPoint3d& C = v[2]->m_pt;
    const double dAB = A.Distance(B);
    const double dBC = B.Distance(C);
    const double dCA = C.Distance(A);

    // Constraint flags: on a segment, and at an end of the first segment found.
    bool on[3] = {false, false, false};
    bool atEnd[3] = {false, false, false};
    int found = 0;
    for (size_t s = 0; s < segments.size() && found < 3; ++s) {
        const CKvPoint3d& p0 = segments[s].m_ptStart;
        const CKvPoint3d& p1 = segments[s].m_ptEnd;
        for (int k = 0; k < 3; ++k) {
            const CKvPoint3d& p = v[k]->m_pt;
            if (on[k] || !CKvSpaceMathNew::JH_TestPointIn_LineSection3D(p.x, p.y, p.z, p0.x, p0.y, p0.z, p1.x,
                                                                         p1.y, p1.z))
                continue;
            on[k] = true;
            atEnd[k] = (p == p0) || (p == p1);
            ++found;
        }
    }

    // Short edge: P, Q its ends, O the opposite corner; codes of P into Q and Q into P; whether P into Q
    // is tried first when both directions are free.
    int P, Q, O, codePQ, codeQP;
    bool pqFirst;
    double shortest;
    if (dAB <= dBC && dAB <= dCA) {
        P = 0; Q = 1; O = 2; codePQ = kMergeAB; codeQP = kMergeBA;
        pqFirst = dBC >= dCA;
        shortest = dAB;
    } else if (dBC <= dAB && dBC <= dCA) {
        P = 1; Q = 2; O = 0; codePQ = kMergeBC; codeQP = kMergeCB;
        pqFirst = !(dAB >= dCA);
        shortest = dBC;
    } else {
        P = 2; Q = 0; O = 1; codePQ = kMergeCA; codeQP = kMergeAC;
        pqFirst = dAB >= dBC;
        shortest = dCA;
    }
    const bool shortRule =
        shortest < tolerance || Unit(v[O]->m_pt, v[P]->m_pt) == Unit(v[O]->m_pt, v[Q]->m_pt);
    if (shortRule) {
        bool tryPQ = true, tryQP = true;
        if (on[P] && on[Q]) {
            if (atEnd[P] && atEnd[Q])
                tryPQ = tryQP = false;
            else if (atEnd[P])
                tryPQ = false;
            else if (atEnd[Q])
                tryQP = false;
        } else if (on[P]) {
            tryPQ = false;
        } else if (on[Q]) {
            tryQP = false;
        }
        const int order[2] = {pqFirst ? codePQ : codeQP, pqFirst ? codeQP : codePQ};
        for (int attempt : order) {
            const bool pq = attempt == codePQ;
            if (pq ? !tryPQ : !tryQP)
                continue;
            _sVertex* from = pq ? v[P] : v[Q];
            _sVertex* to = pq ? v[Q] : v[P];
            if (IsCanSimplify(triangle, from, to, to->m_pt)) {
                code = attempt;
                point = CKvPoint3d();
                return true;
            }
        }
        return false;
    }

    // Thin triangle: the apex lies within tolerance of the long edge, or on its line.
    int a, b, m, splitCode;
    double da, db;  // distances of the apex from the long edge's ends a and b
    if (dAB > dBC && dAB > dCA) {
        a = 0; b = 1; m = 2; splitCode = kSplitAB; da = dCA; db = dBC;
    } else if (dBC > dAB && dBC > dCA) {
        a = 1; b = 2; m = 0; splitCode = kSplitBC; da = dAB; db = dCA;
    } else {
        a = 2; b = 0; m = 1; splitCode = kSplitCA; da = dBC; db = dAB;
    }
    const CKvPoint3d& pa = v[a]->m_pt;
    const CKvPoint3d& pb = v[b]->m_pt;
    const CKvPoint3d& pm = v[m]->m_pt;
    const CGeoVector dir = Unit(pa, pb);
    const bool thin = SegDist(pm, pa, pb) < tolerance || dir == Unit(pa, pm) || dir == Unit(pm, pb);
    if (!thin)
        return false;
    const CKvPoint3d target = (pa * db + pb * da) / (da + db);
    if (target.Distance(pa) < tolerance || target.Distance(pb) < tolerance)
        return false;
    _sVertex* apex = v[m];
    _sVertex* none = nullptr;
    if (!IsCanSimplify(triangle, apex, none, target))
        return false;
    code = splitCode;
    point = target;
    return true;
}

bool CKvMeshData::IsCanSimplify(_sTri*& triangle, _sVertex*& from, _sVertex*& to, const CKvPoint3d& position) const
{
    if (!triangle || !from)
        return false;
    const _sTri* co = to ? FindTriCoEdge(from, to, triangle) : nullptr;
    const CKvPoint3d& target = to ? to->m_pt : position;
    for (const _sTri* t : from->m_vecTri) {
        if (t == triangle || t == co || t->m_bMarked)
            continue;
        CKvPoint3d c[3] = {t->m_pVert[0]->m_pt, t->m_pVert[1]->m_pt, t->m_pVert[2]->m_pt};
        const CGeoVector before = Normal(c[0], c[1], c[2]);
        for (int k = 0; k < 3; ++k) {
            if (t->m_pVert[k] == from) {
                c[k] = target;
                break;
            }
        }
        const CGeoVector after = Normal(c[0], c[1], c[2]);
        if (before * after < 0)
            return false;
    }
    return true;
}

int CKvMeshData::SimplifyTri(_sTri* triangle, const int& code, const CKvPoint3d& point)
{
    if (!triangle || triangle->m_bMarked)
        return 0;
    if (code == kDeleteOnly) {
        triangle->m_bMarked = true;
        return 1;
    }

    int from, to;
    if (MergeCorners(code, from, to)) {
        _sVertex* removed = triangle->m_pVert[from];
        _sVertex* kept = triangle->m_pVert[to];
        if (removed == kept) {
            // Earlier merges already joined the two ends: the triangle has collapsed.
            triangle->m_bMarked = true;
            return 2;
        }
        // Earlier edits may have changed the surroundings since the decision.
        if (!IsCanSimplify(triangle, removed, kept, kept->m_pt))
            return 0;
        triangle->m_bMarked = true;
        // Every triangle on the merged edge collapses: the neighbour across it, and after earlier merges
        // possibly more than one.
        for (_sTri* t : removed->m_vecTri) {
            if (HasCorner(t, kept))
                t->m_bMarked = true;
        }
        ReplaceVet(removed->m_vecTri, removed, kept);
        return 2;
    }

    int a, b, m;
    if (!SplitCorners(code, a, b, m))
        return 0;
    _sVertex* va = triangle->m_pVert[a];
    _sVertex* vb = triangle->m_pVert[b];
    _sVertex* apex = triangle->m_pVert[m];
    bool markedOnly = false;
    _sTri* across = LiveTriOnEdge(va, vb, triangle, markedOnly);
    // The neighbour is already being replaced: splitting it again would cover its area twice.
    if (markedOnly)
        return 0;
    _sVertex* none = nullptr;
    if (!IsCanSimplify(triangle, apex, none, point))
        return 0;
    const int w = across ? IndexDefaultPt(across, va, vb) : -1;
    _sVertex* vw = w >= 0 ? across->m_pVert[w] : nullptr;
    if (vw == apex)
        vw = nullptr;  // the neighbour is the same triangle turned over: nothing to split
    if (vw) {
        const CGeoVector facing = Normal(across->m_pVert[0]->m_pt, across->m_pVert[1]->m_pt, across->m_pVert[2]->m_pt);
        if (facing * Normal(point, va->m_pt, vw->m_pt) < 0 || facing * Normal(point, vw->m_pt, vb->m_pt) < 0)
            return 0;
    }

    triangle->m_bMarked = true;
    // Every triangle of the apex changes its box: refile them around the move.
    for (_sTri* t : apex->m_vecTri)
        OctRemove(t);
    apex->m_pt = point;
    for (_sTri* t : apex->m_vecTri)
        OctInsert(t);
    if (vw) {
        AddTri(apex, va, vw);
        AddTri(apex, vw, vb);
        across->m_bMarked = true;
    }
    return 2;
}

void CKvMeshData::ReplaceVet(CKvTriList& users, _sVertex*& removed, _sVertex*& kept)
{
    if (removed == kept)
        return;
    // users is normally removed's own list, which shrinks below: walk a copy.
    const std::vector<_sTri*> list(users.ToVector());
    for (size_t i = list.size(); i-- > 0;) {
        _sTri* t = list[i];
        for (int k = 0; k < 3; ++k) {
            if (t->m_pVert[k] != removed)
                continue;
            OctRemove(t);
            DelTriFromVec(removed->m_vecTri, t);
            t->m_pVert[k] = kept;
            kept->m_vecTri.push_back(t);
            OctInsert(t);
            break;
        }
    }
}

int CKvMeshData::IndexDefaultPt(_sTri*& triangle, _sVertex*& a, _sVertex*& b) const
{
    if (!triangle)
        return -2;
    if (!a || !b)
        return -3;
    for (int k = 0; k < 3; ++k) {
        if (triangle->m_pVert[k] != a && triangle->m_pVert[k] != b)
            return k;
    }
    return -1;
}

void CKvMeshData::DelTriFromVec(CKvTriList& tris, const _sTri* t)
{
    for (size_t i = 0; i < tris.size(); ++i) {
        if (tris[i] == t) {
            tris.erase(tris.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace TriMesh
