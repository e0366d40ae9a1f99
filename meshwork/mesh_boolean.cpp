/*
 * Finds where two triangle meshes cross and uses those segments to split and sort the second one.
 * ClassifyMesh is the shared core: it obtains the segments, from IntersectWith if none were
 * passed, splits B along them, and sorts B's triangles by their position against A. CutMesh then
 * deletes some of the sorted groups from B, while SplitMesh copies two of them out and deletes
 * nothing. UniteMesh stands apart and merges without any intersection test.
 */
#include "meshwork/mesh_boolean.h"

#include <cstddef>

#include "meshwork/mesh_query.h"
#include "meshwork/mesh_trans.h"
#include "meshwork/space_math_new.h"
#include "meshwork/tri_octree.h"

namespace TriMesh {

namespace {

void CornersOut(const std::vector<_sTri*>& tris, std::vector<CKvTri3d>& out)
{
    out.resize(tris.size());
    for (size_t j = 0; j < tris.size(); ++j) {
        for (int c = 0; c < 3; ++c)
            out[j].m_pts[c] = tris[j]->m_pVert[c]->m_pt;
    }
}

}  // namespace

void CKvMeshBoolean::IntersectWith(CKvMeshData& a, CKvMeshData& b, std::vector<CKvSeg3d>& segs)
{
    segs.clear();
    if (a.m_pOctTree && b.m_pOctTree) {
        // Each tree keeps only the items that can meet the other (the pruning is undone below).
        std::vector<_sTri*> ca, cb;
        a.m_pOctTree->GetOverlapData(*b.m_pOctTree, ca);
        b.m_pOctTree->GetOverlapData(*a.m_pOctTree, cb);
        for (const _sTri* ta : ca) {
            for (const _sTri* tb : cb) {
                CKvPoint3d i0, i1;
                const int hit = CKvSpaceMathNew::Test_Intersect_Tri_And_Tri_3D(
                    ta->m_pVert[0]->m_pt, ta->m_pVert[1]->m_pt, ta->m_pVert[2]->m_pt, tb->m_pVert[0]->m_pt,
                    tb->m_pVert[1]->m_pt, tb->m_pVert[2]->m_pt, i0, i1);
                // Two hit points that compare equal would give a segment of no length, so such a
                // pair adds nothing.
                if (hit == 2 && i0 != i1)
                    segs.emplace_back(i0, i1);
            }
        }
        for (size_t j = 0; j < segs.size(); ++j) {
            // Running k downwards lets erase shift only entries already compared, and stopping
            // above j keeps the first occurrence. With 4 segments and j = 0, k takes 3, 2, 1.
            for (size_t k = segs.size(); k-- > j + 1;) {
                if (CKvSeg3d::IsSameSeg(segs[j].m_ptStart, segs[j].m_ptEnd, segs[k].m_ptStart, segs[k].m_ptEnd))
                    segs.erase(segs.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
    a.ResetOctTree();
    // When both arguments are the same mesh, one rebuild is enough.
    if (&b != &a)
        b.ResetOctTree();
}

void CKvMeshBoolean::UniteMesh(const CKvMeshData& a, CKvMeshData& b)
{
    std::vector<CKvTri3d> tris;
    a.OutputData(tris);
    b.InputData(tris, false);
}

bool CKvMeshBoolean::ClassifyMesh(CKvMeshData& a, CKvMeshData& b, std::vector<CKvSeg3d>& segs,
                                  std::vector<_sTri*>& outside, std::vector<_sTri*>& inside, std::vector<_sTri*>& same,
                                  std::vector<_sTri*>& other)
{
    // A non-empty list is used as given, without a check that it belongs to these meshes.
    if (segs.empty())
        IntersectWith(a, b, segs);
    if (segs.empty())
        return false;
    CKvMeshTrans trans(b);
    // Every segment is worked into B before any triangle is sorted, because a triangle crossing
    // A's surface has no single side.
    for (const CKvSeg3d& s : segs)
        trans.DenseBySeg(s.m_ptStart, s.m_ptEnd);
    outside.clear();
    inside.clear();
    same.clear();
    other.clear();
    const CKvMeshQuery query(a);
    for (size_t i = b.m_vecTri.size(); i-- > 0;) {
        _sTri* t = b.m_vecTri[i];
        switch (query.HitTestTri(t->m_pVert[0]->m_pt, t->m_pVert[1]->m_pt, t->m_pVert[2]->m_pt)) {
        case CKvMeshQuery::eOutside:
            outside.push_back(t);
            break;
        case CKvMeshQuery::eInside:
            inside.push_back(t);
            break;
        case CKvMeshQuery::eOnSame:
            same.push_back(t);
            break;
        default:
            other.push_back(t);
            break;
        }
    }
    return true;
}

bool CKvMeshBoolean::CutMesh(CKvMeshData& a, CKvMeshData& b, std::vector<CKvSeg3d>& segs, bool keepOutside)
{
    std::vector<_sTri*> c1, c2, c3, c4;
    if (!ClassifyMesh(a, b, segs, c1, c2, c3, c4))
        return false;
    // These are B's own nodes, and DelTris frees them, so the four lists must not be read
    // afterwards.
    std::vector<_sTri*> doomed(keepOutside ? c2 : c1);
    doomed.insert(doomed.end(), c3.begin(), c3.end());
    doomed.insert(doomed.end(), c4.begin(), c4.end());
    b.DelTris(doomed);
    return true;
}

bool CKvMeshBoolean::SplitMesh(CKvMeshData& a, CKvMeshData& b, std::vector<CKvSeg3d>& segs,
                               std::vector<CKvTri3d>& outside, std::vector<CKvTri3d>& inside)
{
    std::vector<_sTri*> c1, c2, c3, c4;
    if (!ClassifyMesh(a, b, segs, c1, c2, c3, c4))
        return false;
    // Corner positions are copied, so the results stay valid when B changes later.
    CornersOut(c1, outside);
    CornersOut(c2, inside);
    return true;
}

}  // namespace TriMesh
