/*
 * Sorts the triangles of two solids into classes once, at construction, and builds each Boolean
 * result by picking from those classes. The constructors fill the two meshes, then Classify fills
 * eight lists of triangle pointers. An operation hands its class numbers to ComposeSolid, which
 * copies corner points out, so a result holds no pointers to the meshes. The differences flip
 * whole lists in place before that call and flip them again after it.
 */
#include "meshwork/solid_boolean.h"

#include <cstddef>

#include "meshwork/mesh_boolean.h"
#include "meshwork/mesh_query.h"

namespace TriMesh {

namespace {

void Invert(const std::vector<_sTri*>& tris)
{
    for (_sTri* t : tris)
        t->Invert();
}

void Append(std::vector<const _sTri*>& to, const std::vector<_sTri*>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

CKvSolidBoolean::CKvSolidBoolean(const CKvMeshData* a, const CKvMeshData* b)
{
    CKvMeshData* ca = a ? a->Clone() : nullptr;
    CKvMeshData* cb = b ? b->Clone() : nullptr;
    // Classify dereferences both meshes, so a null input or a null clone is replaced by an empty
    // mesh here.
    pMeshA.reset(ca ? ca : new CKvMeshData);
    pMeshB.reset(cb ? cb : new CKvMeshData);
    Classify();
}

CKvSolidBoolean::CKvSolidBoolean(const std::vector<CKvTri3d>& a, const std::vector<CKvTri3d>& b)
    : pMeshA(new CKvMeshData), pMeshB(new CKvMeshData)
{
    pMeshA->InputData(a, true);
    pMeshB->InputData(b, true);
    Classify();
}

CKvSolidBoolean::~CKvSolidBoolean() = default;

void CKvSolidBoolean::Classify()
{
    std::vector<CKvSeg3d> segs;
    const bool cut = CKvMeshBoolean::ClassifyMesh(*pMeshB, *pMeshA, segs, vecAOutside, vecAInside, vecASame,
                                                  vecAOpposite);
    if (cut) {
        CKvMeshBoolean::ClassifyMesh(*pMeshA, *pMeshB, segs, vecBOutside, vecBInside, vecBSame, vecBOpposite);
        return;
    }
    // The surfaces do not cut each other: each solid lies wholly outside or wholly inside the other.
    ClassifyWhole(*pMeshA, *pMeshB, vecAOutside, vecAInside, vecAOpposite);
    ClassifyWhole(*pMeshB, *pMeshA, vecBOutside, vecBInside, vecBOpposite);
}

void CKvSolidBoolean::ClassifyWhole(const CKvMeshData& self, const CKvMeshData& other, std::vector<_sTri*>& outside,
                                    std::vector<_sTri*>& inside, std::vector<_sTri*>& opposite)
{
    const std::vector<_sTri*>& tris = CKvMeshBoolean::TriList(self);
    std::vector<_sTri*>* target = &outside;  // nothing is inside an empty solid
    if (other.TriNum() > 0) {
        const CKvMeshQuery query(other);
        target = nullptr;
        // The first triangle that can be placed decides; one lying on the other's surface cannot.
        for (size_t i = tris.size(); i-- > 0 && !target;) {
            const _sTri* t = tris[i];
            switch (query.HitTestTri(t->m_pVert[0]->m_pt, t->m_pVert[1]->m_pt, t->m_pVert[2]->m_pt)) {
            case CKvMeshQuery::eOutside:
                target = &outside;
                break;
            case CKvMeshQuery::eInside:
                target = &inside;
                break;
            default:
                break;
            }
        }
        if (!target)
            target = &opposite;
    }
    for (size_t i = tris.size(); i-- > 0;)
        target->push_back(tris[i]);
}

int CKvSolidBoolean::ComposeSolid(int c1, int c2, int cB, std::vector<CKvTri3d>& out) const
{
    std::vector<const _sTri*> picked;
    // Equal c1 and c2 add a class once, and A's classes are appended in the fixed order 2, 1, 3, 4
    // whatever the order of the arguments.
    const auto wants = [c1, c2](int c) { return c1 == c || c2 == c; };
    if (wants(2))
        Append(picked, vecAInside);
    if (wants(1))
        Append(picked, vecAOutside);
    if (wants(3))
        Append(picked, vecASame);
    if (wants(4))
        Append(picked, vecAOpposite);
    switch (cB) {
    case 2:
        Append(picked, vecBInside);
        break;
    case 1:
        Append(picked, vecBOutside);
        break;
    case 3:
        Append(picked, vecBSame);
        break;
    default:
        Append(picked, vecBOpposite);
        break;
    }
    out.resize(picked.size());
    for (size_t j = 0; j < picked.size(); ++j) {
        for (int c = 0; c < 3; ++c)
            out[j].m_pts[c] = picked[j]->m_pVert[c]->m_pt;
    }
    return 1;
}

void CKvSolidBoolean::InvertAInsideTris()
{
    Invert(vecAInside);
}

void CKvSolidBoolean::InvertAOppositeTris()
{
    Invert(vecAOpposite);
}

void CKvSolidBoolean::InvertBInsideTris()
{
    Invert(vecBInside);
}

int CKvSolidBoolean::Union_A_And_B(std::vector<CKvTri3d>& out)
{
    // Faces that coincide and point the same way are taken from A alone, so they appear once.
    // Coinciding faces that point opposite ways would lie inside the union and are left out.
    return ComposeSolid(1, 3, 1, out);
}

int CKvSolidBoolean::Intersect_A_And_B(std::vector<CKvTri3d>& out)
{
    return ComposeSolid(2, 3, 2, out);
}

int CKvSolidBoolean::Diference_A_And_B(std::vector<CKvTri3d>& out)
{
    // B's surface inside A becomes the wall of the cavity, where the outside of the result is the
    // inside of B, so these triangles must face the other way.
    InvertBInsideTris();
    const int r = ComposeSolid(1, 4, 2, out);
    // The second flip restores the orientation that the other operations, and copies sharing the
    // meshes, rely on.
    InvertBInsideTris();
    return r;
}

int CKvSolidBoolean::Diference_B_And_A(std::vector<CKvTri3d>& out)
{
    // A's inside triangles become the cavity wall. A's opposite ones stand in for B's coinciding
    // faces, so they too are flipped to face as B's do.
    InvertAInsideTris();
    InvertAOppositeTris();
    const int r = ComposeSolid(2, 4, 1, out);
    InvertAInsideTris();
    InvertAOppositeTris();
    return r;
}

}  // namespace TriMesh
