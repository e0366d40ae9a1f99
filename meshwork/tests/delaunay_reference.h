/*
 * Triangulates points in plan by inserting them one at a time, so that tests can compare triangle
 * order as well as shape. Callers add all points through AddVertex and then call Delaunay once.
 * Each insertion locates a triangle, gathers the conflicting ones around it, deletes them and fans
 * the cavity to the new point. Triangles are integer ids shared by three stores that AddTri and
 * DelTri keep in step. The order inside those stores decides where walks start and which neighbour
 * is found, so it is part of the result.
 */
#pragma once

// A deliberately plain second triangulator, written for the tests only: the same insertion rules as the
// library's (merge within 0.01, centre shift, super triangle, walk from the first triangle of the list,
// depth-first conflict search through the most recently attached neighbour, pairwise removal of shared
// edges, fans in edge order, super triangles deleted from the last) on naive lists: a triangle list erased
// in place, per-vertex users lists and neighbour search through them. The library's triangle list must
// match it triangle for triangle, in order.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "meshwork/delaunay_predicates.h"
#include "meshwork/planar_helpers.h"
#include "meshwork/points.h"

namespace reference {

using TriMesh::CKvPoint3d;

// Serves one triangulation per object: Delaunay shifts the stored points and leaves its super
// corners and remaining triangles behind.
class PlainDelaunay
{
public:
    int AddVertex(const CKvPoint3d& p)
    {
        // Scanning from the back makes the latest match win: with (0,0) and (0.0101,0) stored,
        // (0.005,0) is near both and returns 1. The stored point stays unchanged.
        for (size_t i = pts_.size(); i-- > 0;) {
            if (std::fabs(pts_[i].x - p.x) <= 0.01 && std::fabs(pts_[i].y - p.y) <= 0.01)
                return static_cast<int>(i);
        }
        pts_.push_back(p);
        users_.emplace_back();
        minX_ = std::min(minX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxX_ = std::max(maxX_, p.x);
        maxY_ = std::max(maxY_, p.y);
        return static_cast<int>(pts_.size() - 1);
    }

    /// Triangles as vertex list positions, in list order; false when none results.
    bool Delaunay(std::vector<std::array<int, 3>>& out)
    {
        out.clear();
        if (pts_.size() < 3)
            return false;
        const double sx = (minX_ + maxX_) / 2, sy = (minY_ + maxY_) / 2;
        for (CKvPoint3d& p : pts_) {
            p.x -= sx;
            p.y -= sy;
        }
        // The extent moves with the points, because the super triangle is sized and placed from
        // it.
        minX_ -= sx;
        maxX_ -= sx;
        minY_ -= sy;
        maxY_ -= sy;
        const int n = static_cast<int>(pts_.size());
        const double s = std::max(maxX_ - minX_, maxY_ - minY_);
        const double cx = (maxX_ + minX_) / 2, cy = (maxY_ + minY_) / 2;
        // Unmerged points differ by more than 0.01 on some axis, so s > 0.01 and these corners lie
        // at least 1.5 s from the input. They therefore never merge and take positions n to n + 2.
        // A unit square gives (-2,-1), (0,2) and (2,-1).
        const int p0 = AddVertex(CKvPoint3d(cx - 2 * s, cy - s, 0.0));
        const int p1 = AddVertex(CKvPoint3d(cx, cy + 2 * s, 0.0));
        const int p2 = AddVertex(CKvPoint3d(cx + 2 * s, cy - s, 0.0));
        // Right, top, left: counter-clockwise.
        AddTri(p2, p1, p0);
        for (int i = 0; i < n; ++i)
            Insert(i);
        // Going backwards, each erase shifts only entries already visited.
        for (size_t k = list_.size(); k-- > 0;) {
            const std::array<int, 3>& c = corners_[static_cast<size_t>(list_[k])];
            const bool super = std::any_of(c.begin(), c.end(), [&](int v) { return v == p0 || v == p1 || v == p2; });
            if (super)
                DelTri(list_[k]);
        }
        for (int t : list_)
            out.push_back(corners_[static_cast<size_t>(t)]);
        return !out.empty();
    }

private:
    // Ids are never reused, and appending keeps every users list in creation order, newest last.
    int AddTri(int a, int b, int c)
    {
        const int id = static_cast<int>(corners_.size());
        corners_.push_back({a, b, c});
        list_.push_back(id);
        users_[static_cast<size_t>(a)].push_back(id);
        users_[static_cast<size_t>(b)].push_back(id);
        users_[static_cast<size_t>(c)].push_back(id);
        return id;
    }

    // Keeps the order of the remaining entries, which a swap with the last element would break.
    static void EraseLast(std::vector<int>& v, int x)
    {
        for (size_t i = v.size(); i-- > 0;) {
            if (v[i] == x) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    void DelTri(int t)
    {
        for (int v : corners_[static_cast<size_t>(t)])
            EraseLast(users_[static_cast<size_t>(v)], t);
        EraseLast(list_, t);
    }

    // Returns the newest triangle other than exclude that uses both a and b, in either direction,
    // or -1 at an outer edge.
    int FindTriCoEdge(int a, int b, int exclude) const
    {
        const std::vector<int>& ua = users_[static_cast<size_t>(a)];
        const std::vector<int>& ub = users_[static_cast<size_t>(b)];
        for (size_t i = ua.size(); i-- > 0;) {
            if (ua[i] == exclude)
                continue;
            for (size_t k = ub.size(); k-- > 0;) {
                if (ub[k] == ua[i])
                    return ua[i];
            }
        }
        return -1;
    }

    int Pos(int t, double x, double y) const
    {
        const std::array<int, 3>& c = corners_[static_cast<size_t>(t)];
        const CKvPoint3d& a = pts_[static_cast<size_t>(c[0])];
        const CKvPoint3d& b = pts_[static_cast<size_t>(c[1])];
        const CKvPoint3d& d = pts_[static_cast<size_t>(c[2])];
        return GetPtTriPos2D(x, y, a.x, a.y, b.x, b.y, d.x, d.y, false);
    }

    int FindTri(double x, double y) const
    {
        if (list_.empty())
            return -1;
        int t = list_.front();
        for (size_t guard = 0; guard < 10 * corners_.size() + 10; ++guard) {
            // Results 1 to 3 name the edge to cross: 3 gives corners 2 and 0. Any other result
            // ends the walk here.
            const int r = Pos(t, x, y);
            if (r < 1 || r > 3)
                return t;
            const std::array<int, 3>& c = corners_[static_cast<size_t>(t)];
            t = FindTriCoEdge(c[static_cast<size_t>(r - 1)], c[static_cast<size_t>(r % 3)], t);
            if (t < 0)
                return -1;
        }
        // The step guard ends a walk that keeps circling; Insert then treats the point as not
        // located.
        return -1;
    }

    void FindCircumTri(int v, int t, std::vector<int>& found) const
    {
        if (t < 0)
            return;
        const std::array<int, 3>& c = corners_[static_cast<size_t>(t)];
        const CKvPoint3d& p = pts_[static_cast<size_t>(v)];
        const CKvPoint3d& a = pts_[static_cast<size_t>(c[0])];
        const CKvPoint3d& b = pts_[static_cast<size_t>(c[1])];
        const CKvPoint3d& d = pts_[static_cast<size_t>(c[2])];
        // Only a negative result stops the search; zero still counts as a conflict.
        if (GetPtCircumPos2D(p.x, p.y, a.x, a.y, b.x, b.y, d.x, d.y) < 0)
            return;
        if (std::find(found.begin(), found.end(), t) != found.end())
            return;
        // Recording before recursing stops neighbours from bouncing back. The order of found later
        // sets the edge order and thus the fan order.
        found.push_back(t);
        FindCircumTri(v, FindTriCoEdge(c[0], c[1], t), found);
        FindCircumTri(v, FindTriCoEdge(c[1], c[2], t), found);
        FindCircumTri(v, FindTriCoEdge(c[2], c[0], t), found);
    }

    void Insert(int v)
    {
        const int t = FindTri(pts_[static_cast<size_t>(v)].x, pts_[static_cast<size_t>(v)].y);
        // The point keeps its position in pts_ but gets no triangles.
        if (t < 0)
            return;
        std::vector<int> found;
        FindCircumTri(v, t, found);
        std::vector<std::array<int, 2>> edges;
        for (int f : found) {
            const std::array<int, 3> c = corners_[static_cast<size_t>(f)];
            edges.push_back({c[0], c[1]});
            edges.push_back({c[1], c[2]});
            edges.push_back({c[2], c[0]});
            DelTri(f);
        }
        // An edge shared by two deleted triangles is listed twice, and both copies go. For {0,1,3}
        // and {1,2,3}, 3-1 at index 5 pairs with 1-3 at index 1, leaving 0-1, 3-0, 1-2, 2-3 as the
        // cavity outline.
        int b = static_cast<int>(edges.size()) - 1;
        while (b >= 1) {
            bool removed = false;
            for (int i = b - 1; i >= 0; --i) {
                const std::array<int, 2>& ei = edges[static_cast<size_t>(i)];
                const std::array<int, 2>& eb = edges[static_cast<size_t>(b)];
                if ((ei[0] == eb[0] && ei[1] == eb[1]) || (ei[0] == eb[1] && ei[1] == eb[0])) {
                    // The higher index goes first so that i stays valid.
                    edges.erase(edges.begin() + b);
                    edges.erase(edges.begin() + i);
                    removed = true;
                    break;
                }
            }
            if (removed)
                b = std::min(b, static_cast<int>(edges.size()) - 1);
            else
                --b;
        }
        // Outline edges keep their direction, so the new triangles inherit the winding of the
        // deleted ones.
        for (const std::array<int, 2>& e : edges)
            AddTri(e[0], e[1], v);
    }

    std::vector<CKvPoint3d> pts_;
    // Parallel to pts_: the live triangle ids at each vertex.
    std::vector<std::vector<int>> users_;
    // Indexed by triangle id; deleted triangles keep their entry.
    std::vector<std::array<int, 3>> corners_;
    // Live ids in creation order; the front one starts every walk.
    std::vector<int> list_;
    // Inverted start values let the first point set all four bounds.
    double minX_ = DBL_MAX, minY_ = DBL_MAX, maxX_ = -DBL_MAX, maxY_ = -DBL_MAX;
};

}  // namespace reference
