#pragma once

#include <memory>
#include <vector>

#include "meshwork/mesh_data.h"
#include "meshwork/meshwork_export.h"
#include "meshwork/triangle.h"

namespace TriMesh {

/// \brief Union, intersection and both differences of two closed triangle solids A and B (triangles
/// counter-clockwise seen from outside).
///
/// The constructor takes its own copies of both solids, cuts them along their intersection lines and sorts
/// every triangle of each into four classes against the other (outside, inside, on the other's surface
/// facing the same way, and the rest). Solids whose surfaces do not cut each other (apart, or one inside
/// the other) are classified whole by one point test; an empty solid is empty space. The operations then
/// pick classes, flip some and copy their corners out; they can be called any number of times in any
/// order. Copies share the two solids, which the last owner frees. Not for use from two threads at once:
/// the differences flip triangles of the shared solids while they run.
class MESHWORK_API CKvSolidBoolean
{
public:
    /// Classifies clones of the two meshes; a null or empty mesh is an empty solid.
    CKvSolidBoolean(const CKvMeshData* a, const CKvMeshData* b);
    /// Classifies the two triangle lists (equal corners shared within each list).
    CKvSolidBoolean(const std::vector<CKvTri3d>& a, const std::vector<CKvTri3d>& b);
    CKvSolidBoolean(const CKvSolidBoolean& other) = default;
    CKvSolidBoolean& operator=(const CKvSolidBoolean& other) = default;
    virtual ~CKvSolidBoolean();

    /// out becomes the union's boundary; returns 1.
    int Union_A_And_B(std::vector<CKvTri3d>& out);
    /// out becomes the intersection's boundary; returns 1.
    int Intersect_A_And_B(std::vector<CKvTri3d>& out);
    /// out becomes the boundary of A minus B; returns 1.
    int Diference_A_And_B(std::vector<CKvTri3d>& out);
    /// out becomes the boundary of B minus A; returns 1.
    int Diference_B_And_A(std::vector<CKvTri3d>& out);

private:
    /// Sorts both solids' triangles against each other.
    void Classify();
    /// Puts every triangle of one solid into one class by a point test against the other solid.
    static void ClassifyWhole(const CKvMeshData& self, const CKvMeshData& other, std::vector<_sTri*>& outside,
                              std::vector<_sTri*>& inside, std::vector<_sTri*>& opposite);
    /// \brief Copies out A's classes c1 and c2 and B's class cB (1 outside, 2 inside, 3 same, 4 opposite).
    /// \return 1
    int ComposeSolid(int c1, int c2, int cB, std::vector<CKvTri3d>& out) const;
    void InvertAInsideTris();
    void InvertAOppositeTris();
    void InvertBInsideTris();

    std::shared_ptr<CKvMeshData> pMeshA;
    std::shared_ptr<CKvMeshData> pMeshB;
    std::vector<_sTri*> vecAInside;
    std::vector<_sTri*> vecAOutside;
    std::vector<_sTri*> vecASame;
    std::vector<_sTri*> vecAOpposite;
    std::vector<_sTri*> vecBInside;
    std::vector<_sTri*> vecBOutside;
    std::vector<_sTri*> vecBSame;
    std::vector<_sTri*> vecBOpposite;
};

}  // namespace TriMesh
