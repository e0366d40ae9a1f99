#pragma once

// Internal to the mesh library: not exported.

#include <vector>

#include "meshwork/cell_hash.h"
#include "meshwork/mesh_data.h"
#include "meshwork/points.h"

namespace meshwork {

/// Cell size of the exact vertex index and the reach searched around a point: positions that compare
/// equal differ by less than 1e-6 in each coordinate.
inline constexpr double kExactCell = 1e-3;
inline constexpr double kExactReach = 2e-6;

/// \brief Exact vertex look-up over a vertex list that only grows at its end: the same answer as
/// CKvMeshData::GetVertexIndex (the last vertex equal under CompDouble), found through a grid of cells.
class CExactVertexIndex
{
public:
    explicit CExactVertexIndex(const std::vector<TriMesh::_sVertex*>& verts) : m_verts(verts)
    {
        for (size_t i = 0; i < verts.size(); ++i)
            File(static_cast<int>(i));
    }

    /// Files the vertex at list position pos; positions are filed in ascending order.
    void File(int pos)
    {
        if (static_cast<size_t>(pos) >= m_next.size())
            m_next.resize(static_cast<size_t>(pos) + 1, -1);
        const TriMesh::CKvPoint3d& p = m_verts[static_cast<size_t>(pos)]->m_pt;
        int64_t kx, ky, kz;
        if (CellOf(p.x, kExactCell, kx) && CellOf(p.y, kExactCell, ky) &&
            CellOf(p.z, kExactCell, kz))
            m_next[static_cast<size_t>(pos)] = m_cells.Exchange(kx, ky, kz, pos);
        else
            m_loose.push_back(pos);
    }

    /// List position of the last vertex equal to p, -1 when none; false when p cannot be looked up through
    /// the grid (the caller scans the list instead).
    bool Find(const TriMesh::CKvPoint3d& p, int& found) const
    {
        int64_t x0, x1, y0, y1, z0, z1;
        if (!CellRange(p.x, kExactReach, kExactCell, x0, x1) ||
            !CellRange(p.y, kExactReach, kExactCell, y0, y1) ||
            !CellRange(p.z, kExactReach, kExactCell, z0, z1))
            return false;
        int best = -1;
        for (int64_t kx = x0; kx <= x1; ++kx) {
            for (int64_t ky = y0; ky <= y1; ++ky) {
                for (int64_t kz = z0; kz <= z1; ++kz) {
                    for (int i = m_cells.Find(kx, ky, kz); i > best; i = m_next[static_cast<size_t>(i)]) {
                        if (m_verts[static_cast<size_t>(i)]->m_pt == p) {
                            best = i;
                            break;
                        }
                    }
                }
            }
        }
        for (size_t k = m_loose.size(); k-- > 0;) {
            const int i = m_loose[k];
            if (i <= best)
                break;
            if (m_verts[static_cast<size_t>(i)]->m_pt == p) {
                best = i;
                break;
            }
        }
        found = best;
        return true;
    }

private:
    const std::vector<TriMesh::_sVertex*>& m_verts;
    CCellHash m_cells;
    std::vector<int> m_next;   // per list position: the next older position in the same cell
    std::vector<int> m_loose;  // positions that no cell holds, ascending
};

}  // namespace meshwork
