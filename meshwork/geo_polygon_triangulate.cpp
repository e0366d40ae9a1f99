// The two triangulations of a plan polygon.
//
// Triangulate_Delauney inserts the vertices one by one into a super triangle (Bowyer-Watson: the triangles
// whose circumcircle holds the new vertex are removed and the hole is fanned from it), then drops the
// triangles on the super corners and those with a side whose midpoint lies outside the polygon.
// Triangulate_CutEar clips the first ear in ring order until three corners are left. Neither keeps an
// index: both are meant for small polygons.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "meshwork/geo_polygon.h"
#include "meshwork/tolerance.h"

using TriMesh::CKvPoint3d;

namespace {

/// Smallest area of an ear.
constexpr double kEarArea = 0.000001;
/// The Delaunay fan stops adding triangles once the list holds this many per vertex.
constexpr size_t kTrianglesPerVertex = 4;

}  // namespace

int CKvGeoPolygon::Triangulate_Delauney()
{
    ClearTriangles();
    const size_t n = m_vecVertex.size();
    if (n < 3)
        return 0;

    std::vector<CKvPoint3d> w;
    w.reserve(n + 3);
    double minX = m_vecVertex[0]->x, maxX = minX, minY = m_vecVertex[0]->y, maxY = minY;
    for (const CKvPoint3d* p : m_vecVertex) {
        w.push_back(*p);
        minX = std::min(minX, p->x);
        maxX = std::max(maxX, p->x);
        minY = std::min(minY, p->y);
        maxY = std::max(maxY, p->y);
    }
    const double size = std::max(maxX - minX, maxY - minY);
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    w.emplace_back(cx - 2 * size, cy - size, 0.0);
    w.emplace_back(cx, cy + 2 * size, 0.0);
    w.emplace_back(cx + 2 * size, cy - size, 0.0);

    std::vector<int>& first = m_vecTriangle[0];
    std::vector<int>& second = m_vecTriangle[1];
    std::vector<int>& third = m_vecTriangle[2];
    const int sn = static_cast<int>(n);
    first.push_back(sn);
    second.push_back(sn + 1);
    third.push_back(sn + 2);
    auto eraseTri = [&](size_t k) {
        first.erase(first.begin() + static_cast<std::ptrdiff_t>(k));
        second.erase(second.begin() + static_cast<std::ptrdiff_t>(k));
        third.erase(third.begin() + static_cast<std::ptrdiff_t>(k));
    };

    std::vector<std::pair<int, int>> edges;
    std::vector<char> gone;
    for (int u = 0; u < sn; ++u) {
        for (size_t k = 0; k < first.size();) {
            if (IsInCircle_New(w[static_cast<size_t>(u)], w[static_cast<size_t>(first[k])],
                               w[static_cast<size_t>(second[k])], w[static_cast<size_t>(third[k])]) == 1) {
                edges.emplace_back(first[k], second[k]);
                edges.emplace_back(second[k], third[k]);
                edges.emplace_back(third[k], first[k]);
                eraseTri(k);
            } else {
                ++k;
            }
        }
        // Edges shared by two removed triangles are inside the hole; the others bound it.
        gone.assign(edges.size(), 0);
        for (size_t i = 0; i < edges.size(); ++i) {
            if (gone[i])
                continue;
            for (size_t j = i + 1; j < edges.size(); ++j) {
                if (!gone[j] && ((edges[i].first == edges[j].first && edges[i].second == edges[j].second) ||
                                 (edges[i].first == edges[j].second && edges[i].second == edges[j].first))) {
                    gone[i] = gone[j] = 1;
                    break;
                }
            }
        }
        for (size_t i = 0; i < edges.size(); ++i) {
            if (gone[i] || first.size() >= kTrianglesPerVertex * n)
                continue;
            first.push_back(edges[i].first);
            second.push_back(edges[i].second);
            third.push_back(u);
        }
        edges.clear();
    }

    for (size_t k = first.size(); k-- > 0;) {
        const int c[3] = {first[k], second[k], third[k]};
        bool drop = c[0] >= sn || c[1] >= sn || c[2] >= sn;
        for (int s = 0; s < 3 && !drop; ++s) {
            const int a = c[s], b = c[(s + 1) % 3];
            if (PreviousVertex(a) == b || NextVertex(a) == b)
                continue;
            const CKvPoint3d& pa = w[static_cast<size_t>(a)];
            const CKvPoint3d& pb = w[static_cast<size_t>(b)];
            CKvPoint3d mid((pa.x + pb.x) / 2, (pa.y + pb.y) / 2, 0.0);
            if (IsPointIn(mid) == 0)
                drop = true;
        }
        if (drop)
            eraseTri(k);
    }
    return 1;
}

int CKvGeoPolygon::Triangulate_CutEar()
{
    ClearTriangles();
    const size_t n = m_vecVertex.size();
    if (n < 3)
        return 0;
    // The ring is worked counter-clockwise; its orientation is the sign of its area.
    const double area = Area();
    if (std::fabs(area) < meshwork::kTol)
        return 0;

    std::vector<CKvPoint3d> w;
    std::vector<int> index;
    w.reserve(n);
    index.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t i = area < 0 ? n - 1 - k : k;
        w.push_back(*m_vecVertex[i]);
        index.push_back(static_cast<int>(i));
    }

    CKvGeoPolygon ear;
    for (int k = 0; k < 3; ++k)
        ear.AddVertex(CKvPoint3d());
    while (index.size() >= 3) {
        const size_t m = index.size();
        size_t found = m;
        size_t foundPrev = 0, foundNext = 0;
        for (size_t e = 0; e < m && found == m; ++e) {
            const size_t f = e == 0 ? m - 1 : e - 1;
            const size_t h = e + 1 == m ? 0 : e + 1;
            *ear.m_vecVertex[0] = w[f];
            *ear.m_vecVertex[1] = w[e];
            *ear.m_vecVertex[2] = w[h];
            if (ear.Area() <= kEarArea)
                continue;
            bool blocked = false;
            for (size_t k = 0; k < m && !blocked; ++k) {
                if (k != f && k != e && k != h && ear.IsPointIn(w[k]) == 1)
                    blocked = true;
            }
            if (!blocked) {
                found = e;
                foundPrev = f;
                foundNext = h;
            }
        }
        if (found == m) {
            // No ear: the ring crosses or touches itself. Nothing half-done is left behind.
            ClearTriangles();
            return 0;
        }
        m_vecTriangle[0].push_back(index[foundPrev]);
        m_vecTriangle[1].push_back(index[found]);
        m_vecTriangle[2].push_back(index[foundNext]);
        index.erase(index.begin() + static_cast<std::ptrdiff_t>(found));
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(found));
    }
    return 1;
}
