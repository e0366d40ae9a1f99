#pragma once

// Shared fixtures of the mesh suites: point sets, small meshes, read access to a mesh's lists and a
// consistency check of a mesh (lists, users, octree, orientation, edge use).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "meshwork/delaunay.h"
#include "meshwork/mesh_data.h"
#include "meshwork/points.h"
#include "meshwork/segment.h"
#include "meshwork/tri_octree.h"
#include "meshwork/triangle.h"

namespace TriMesh {

/// Read access to a mesh's private lists, extent and octree.
class CKvMeshInspector
{
public:
    static const std::vector<_sVertex*>& Vertices(const CKvMeshData& m) { return m.m_vecVertex; }
    static const std::vector<_sTri*>& Tris(const CKvMeshData& m) { return m.m_vecTri; }
    static const CKvOctTree* OctTree(const CKvMeshData& m) { return m.m_pOctTree; }
    static CKvPoint3d ExtentMin(const CKvMeshData& m) { return m.m_ptMin; }
    static CKvPoint3d ExtentMax(const CKvMeshData& m) { return m.m_ptMax; }

    // The private operations, for tests of the mesh itself.
    static _sTri* AddTri(CKvMeshData& m, _sVertex* a, _sVertex* b, _sVertex* c) { return m.AddTri(a, b, c); }
    static void DelTri(CKvMeshData& m, _sTri* t) { m.DelTri(t); }
    static void DelTris(CKvMeshData& m, const std::vector<_sTri*>& t) { m.DelTris(t); }
    static void DelVoidVet(CKvMeshData& m) { m.DelVoidVet(); }
    static void DelVoidVet(CKvMeshData& m, const _sVertex* v) { m.DelVoidVet(v); }
    static _sTri* FindTriCoEdge(const CKvMeshData& m, const _sVertex* a, const _sVertex* b, const _sTri* ex)
    {
        return m.FindTriCoEdge(a, b, ex);
    }
    static void ResetOctTree(CKvMeshData& m) { m.ResetOctTree(); }
    static _sVertex* AppendVertex(CKvMeshData& m, const CKvPoint3d& p) { return m.AppendVertex(p); }
    static void ClearTriData(CKvMeshData& m) { m.ClearTriData(); }
    /// The simplification's decision for one triangle.
    static bool GetSimplifyType(const CKvMeshData& m, _sTri* t, const std::vector<CKvSeg3d>& segs, double tol,
                                int& code, CKvPoint3d& point)
    {
        return m.GetSimplifyType(t, segs, tol, code, point);
    }
    /// Rebuilds the triangles one by one without an octree: a mesh whose octree was never built.
    static void DropOctTree(CKvMeshData& m)
    {
        std::vector<std::vector<_sVertex*>> corners;
        for (const _sTri* t : m.m_vecTri)
            corners.push_back({t->m_pVert[0], t->m_pVert[1], t->m_pVert[2]});
        m.ClearTriData();
        for (const auto& c : corners)
            m.AddTri(c[0], c[1], c[2]);
    }

    /// Triangles as vertex index-field triples, in list order.
    static std::vector<std::vector<int>> IndexTriples(const CKvMeshData& m)
    {
        std::vector<std::vector<int>> out;
        for (const _sTri* t : m.m_vecTri)
            out.push_back({t->m_pVert[0]->m_nIndex, t->m_pVert[1]->m_nIndex, t->m_pVert[2]->m_nIndex});
        return out;
    }

    /// Empty text when the mesh is consistent: listed corners, users lists that hold each triangle once
    /// per corner occurrence, no repeated triangle, and (when an octree exists) every triangle filed once.
    static std::string Check(const CKvMeshData& m)
    {
        std::ostringstream why;
        std::set<const _sVertex*> verts(m.m_vecVertex.begin(), m.m_vecVertex.end());
        std::set<const _sTri*> tris;
        for (const _sTri* t : m.m_vecTri) {
            if (!tris.insert(t).second)
                why << "triangle listed twice; ";
            for (const _sVertex* v : t->m_pVert) {
                if (!verts.count(v))
                    why << "corner not a listed vertex; ";
            }
        }
        for (const _sVertex* v : m.m_vecVertex) {
            std::map<const _sTri*, int> seen;
            for (const _sTri* t : v->m_vecTri) {
                if (!tris.count(t))
                    why << "users list holds a foreign triangle; ";
                ++seen[t];
            }
            for (const auto& kv : seen) {
                if (!tris.count(kv.first))
                    continue;
                const int want = (kv.first->m_pVert[0] == v) + (kv.first->m_pVert[1] == v) + (kv.first->m_pVert[2] == v);
                if (want != kv.second)
                    why << "users count differs from corner count; ";
            }
        }
        for (const _sTri* t : m.m_vecTri) {
            for (const _sVertex* v : t->m_pVert) {
                if (std::count(v->m_vecTri.begin(), v->m_vecTri.end(), t) == 0)
                    why << "triangle missing from a corner's users; ";
            }
        }
        if (m.m_pOctTree && m.m_pOctTree->Root()) {
            std::map<const _sTri*, int> filed;
            std::vector<const CKvOctNode*> stack{m.m_pOctTree->Root()};
            while (!stack.empty()) {
                const CKvOctNode* n = stack.back();
                stack.pop_back();
                for (const _sTri* t : n->m_vecItem)
                    ++filed[t];
                if (n->HasChild())
                    stack.insert(stack.end(), n->m_pChild, n->m_pChild + 8);
            }
            for (const _sTri* t : m.m_vecTri) {
                if (filed[t] != 1)
                    why << "triangle filed " << filed[t] << " times in the octree; ";
            }
            if (filed.size() != m.m_vecTri.size())
                why << "octree holds other items; ";
        }
        return why.str();
    }
};

/// Location switches of the triangulator.
class CKvDelaunayInspector
{
public:
    static void SetPlainWalk(CKvDelaunay& d, bool plain) { d.m_bPlainWalk = plain; }
    static void SetWalkLimit(CKvDelaunay& d, int limit) { d.m_nWalkLimit = limit; }
    static void SetRunAheadMin(CKvDelaunay& d, int points) { d.m_nRunAheadMin = points; }
    /// Forces one segment into whatever triangles the triangulator's mesh holds.
    static void DealSegYS(CKvDelaunay& d, _sVertex* a, _sVertex* b)
    {
        const _sSeg seg{a, b};
        d.DealSegYS(&seg);
    }
};

}  // namespace TriMesh

namespace fixtures {

using TriMesh::CKvPoint3d;

inline CKvPoint3d P(double x, double y, double z = 0.0)
{
    return CKvPoint3d(x, y, z);
}

/// k x k lattice of spacing step from (x0, y0), row by row (x fastest): every cell's corners are
/// cocircular.
inline std::vector<CKvPoint3d> GridPoints(int k, double step = 1.0, double x0 = 0.0, double y0 = 0.0)
{
    std::vector<CKvPoint3d> pts;
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < k; ++i)
            pts.push_back(P(x0 + i * step, y0 + j * step, 0.1 * i + 0.2 * j));
    }
    return pts;
}

/// n points in the square [0, size]^2 with every pair more than minSpacing apart in x or in y (no merges),
/// heights from a smooth surface.
inline std::vector<CKvPoint3d> RandomPoints(int n, unsigned seed, double size = 1000.0, double minSpacing = 0.02)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, size);
    std::vector<CKvPoint3d> pts;
    while (static_cast<int>(pts.size()) < n) {
        const CKvPoint3d p(u(gen), u(gen), 0.0);
        bool close = false;
        for (const CKvPoint3d& q : pts) {
            if (std::fabs(q.x - p.x) <= minSpacing && std::fabs(q.y - p.y) <= minSpacing) {
                close = true;
                break;
            }
        }
        if (!close)
            pts.push_back(P(p.x, p.y, 10.0 * std::sin(p.x / 97.0) + 5.0 * std::cos(p.y / 61.0)));
    }
    return pts;
}

/// Triangulates the points (AddVertex in order, then Delaunay) into mesh.
inline bool Triangulate(TriMesh::CKvMeshData& mesh, const std::vector<CKvPoint3d>& pts)
{
    TriMesh::CKvDelaunay d(mesh);
    for (const CKvPoint3d& p : pts)
        d.AddVertex(p);
    return d.Delaunay();
}

/// Twice the signed plan area of a triangle, positive counter-clockwise.
inline double Cross2(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c)
{
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

/// Sum of the plan areas of a triangle list.
inline double PlanArea(const std::vector<CKvTri3d>& tris)
{
    double sum = 0.0;
    for (const CKvTri3d& t : tris)
        sum += 0.5 * Cross2(t.m_pts[0], t.m_pts[1], t.m_pts[2]);
    return sum;
}

/// Empty text when the triangles form a valid plan triangulation: every triangle counter-clockwise with
/// positive area, every edge used at most once in each direction (so no triangle overlaps a neighbour
/// across an edge and no edge carries three triangles).
inline std::string CheckPlanTriangulation(const std::vector<CKvTri3d>& tris)
{
    std::ostringstream why;
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> directed;
    for (const CKvTri3d& t : tris) {
        if (!(Cross2(t.m_pts[0], t.m_pts[1], t.m_pts[2]) > 0.0))
            why << "triangle not counter-clockwise; ";
        for (int k = 0; k < 3; ++k) {
            const CKvPoint3d& a = t.m_pts[k];
            const CKvPoint3d& b = t.m_pts[(k + 1) % 3];
            if (++directed[{{a.x, a.y}, {b.x, b.y}}] > 1)
                why << "edge used twice in one direction; ";
        }
    }
    return why.str();
}

/// Two triangles over the unit square sharing the diagonal (0,0)-(1,1), counter-clockwise, at height z.
inline std::vector<CKvTri3d> UnitSquareTris(double z = 0.0)
{
    return {CKvTri3d(P(0, 0, z), P(1, 0, z), P(1, 1, z)), CKvTri3d(P(0, 0, z), P(1, 1, z), P(0, 1, z))};
}

/// A 4 x 4 square with a 2 x 2 square hole in its middle, eight counter-clockwise triangles.
inline std::vector<CKvTri3d> SquareWithHoleTris()
{
    const CKvPoint3d o[4] = {P(0, 0), P(4, 0), P(4, 4), P(0, 4)};
    const CKvPoint3d h[4] = {P(1, 1), P(3, 1), P(3, 3), P(1, 3)};
    std::vector<CKvTri3d> tris;
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        tris.emplace_back(o[k], o[n], h[n]);
        tris.emplace_back(o[k], h[n], h[k]);
    }
    return tris;
}

/// Closed box from lo to hi, twelve triangles counter-clockwise seen from outside.
inline std::vector<CKvTri3d> BoxTris(const CKvPoint3d& lo, const CKvPoint3d& hi)
{
    const CKvPoint3d c[8] = {P(lo.x, lo.y, lo.z), P(hi.x, lo.y, lo.z), P(hi.x, hi.y, lo.z), P(lo.x, hi.y, lo.z),
                             P(lo.x, lo.y, hi.z), P(hi.x, lo.y, hi.z), P(hi.x, hi.y, hi.z), P(lo.x, hi.y, hi.z)};
    const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<CKvTri3d> tris;
    for (const auto& f : q) {
        tris.emplace_back(c[f[0]], c[f[1]], c[f[2]]);
        tris.emplace_back(c[f[0]], c[f[2]], c[f[3]]);
    }
    return tris;
}

/// Horizontal square plane at height z from (x0, y0) to (x1, y1), two triangles facing up.
inline std::vector<CKvTri3d> PlaneTris(double z, double x0 = -5, double y0 = -5, double x1 = 5, double y1 = 5)
{
    return {CKvTri3d(P(x0, y0, z), P(x1, y0, z), P(x1, y1, z)), CKvTri3d(P(x0, y0, z), P(x1, y1, z), P(x0, y1, z))};
}

/// Vertical square plane x = x0 spanning y and z from lo to hi, two triangles.
inline std::vector<CKvTri3d> VerticalPlaneTris(double x0, double lo = -5, double hi = 5)
{
    return {CKvTri3d(P(x0, lo, lo), P(x0, hi, lo), P(x0, hi, hi)), CKvTri3d(P(x0, lo, lo), P(x0, hi, hi), P(x0, lo, hi))};
}

/// Volume enclosed by a closed triangle list (sum of signed tetrahedra from the origin).
inline double Volume(const std::vector<CKvTri3d>& tris)
{
    double v = 0.0;
    for (const CKvTri3d& t : tris) {
        const CKvPoint3d& a = t.m_pts[0];
        const CKvPoint3d& b = t.m_pts[1];
        const CKvPoint3d& c = t.m_pts[2];
        v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
    return v / 6.0;
}

/// The edges of the triangles that are not closed: at some point of the edge, more edges run one way than
/// the other along that line. An edge met by several shorter edges (a T-junction) is closed when they
/// cover it exactly; a gap or a dangling face is not.
inline std::vector<std::pair<CKvPoint3d, CKvPoint3d>> OpenEdges(const std::vector<CKvTri3d>& tris)
{
    struct Edge {
        CKvPoint3d a, b;
    };
    std::vector<Edge> edges;
    for (const CKvTri3d& t : tris) {
        for (int k = 0; k < 3; ++k)
            edges.push_back({t.m_pts[k], t.m_pts[(k + 1) % 3]});
    }
    const auto sub = [](const CKvPoint3d& p, const CKvPoint3d& q) { return std::array<double, 3>{p.x - q.x, p.y - q.y, p.z - q.z}; };
    const auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    std::vector<std::pair<CKvPoint3d, CKvPoint3d>> open;
    for (const Edge& e : edges) {
        const std::array<double, 3> d = sub(e.b, e.a);
        const double len2 = dot(d, d);
        if (len2 == 0.0)
            continue;
        // Parameter of a point along e, or NaN when it is off e's line.
        const auto param = [&](const CKvPoint3d& p) {
            const std::array<double, 3> w = sub(p, e.a);
            const double t = dot(w, d) / len2;
            const std::array<double, 3> off = {w[0] - t * d[0], w[1] - t * d[1], w[2] - t * d[2]};
            return dot(off, off) < 1e-16 * std::max(1.0, len2) ? t : std::nan("");
        };
        std::vector<double> cuts = {0.0, 1.0};
        std::vector<std::pair<double, double>> spans;  // collinear edges as parameter ranges
        for (const Edge& f : edges) {
            const double t0 = param(f.a), t1 = param(f.b);
            if (std::isnan(t0) || std::isnan(t1))
                continue;
            spans.emplace_back(t0, t1);
            for (double t : {t0, t1}) {
                if (t > 1e-9 && t < 1 - 1e-9)
                    cuts.push_back(t);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            if (cuts[i + 1] - cuts[i] < 1e-9)
                continue;
            const double m = 0.5 * (cuts[i] + cuts[i + 1]);
            int net = 0;
            for (const auto& sp : spans) {
                if (std::min(sp.first, sp.second) < m && m < std::max(sp.first, sp.second))
                    net += sp.first < sp.second ? 1 : -1;
            }
            if (net != 0) {
                open.emplace_back(e.a, e.b);
                break;
            }
        }
    }
    return open;
}

/// Empty text when the triangles close a volume (no open edge, see OpenEdges).
inline std::string CheckClosed(const std::vector<CKvTri3d>& tris)
{
    std::ostringstream why;
    for (const auto& e : OpenEdges(tris))
        why << "open edge (" << e.first.x << "," << e.first.y << "," << e.first.z << ")-(" << e.second.x << ","
            << e.second.y << "," << e.second.z << "); ";
    return why.str();
}

}  // namespace fixtures
