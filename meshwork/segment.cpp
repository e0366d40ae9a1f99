/*
 * Compares two segments by their ends alone, so direction does not matter.
 */
#include "meshwork/segment.h"

bool CKvSeg3d::IsSameSeg(const TriMesh::CKvPoint3d& a1, const TriMesh::CKvPoint3d& a2,
                         const TriMesh::CKvPoint3d& b1, const TriMesh::CKvPoint3d& b2)
{
    return (a1 == b1 && a2 == b2) || (a2 == b1 && a1 == b2);
}
