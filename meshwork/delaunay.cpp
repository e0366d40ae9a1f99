#include "meshwork/delaunay.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "meshwork/cell_hash.h"
#include "meshwork/delaunay_predicates.h"
#include "meshwork/planar_helpers.h"
#include "meshwork/tolerance.h"

namespace TriMesh {

namespace {

/// Plan distance, in x and in y, within which a new point merges with an existing vertex.
constexpr double kMergeDist = 0.01;
/// Cell size of the merge index and the reach searched around a point (the merge distance plus a margin
/// for rounding). The cells are large enough that a point's window mostly lies in one of them (on a large
/// input every cell looked up costs a cache miss) and small enough that survey points rarely share one.
constexpr double kMergeCell = 0.2;
constexpr double kMergeReach = kMergeDist + 1e-7;
/// Side of the merge index's occupancy filter, as a power of two: at the start and at most (4M bits).
constexpr int kFilterBits0 = 6;
constexpr int kFilterBitsMax = 11;
/// Positions the merge index files in its cells at once.
constexpr size_t kMergeBatch = 32;
/// How many slots ahead the merge index's rehash asks for the new homes.
constexpr size_t kAheadRehash = 8;
/// Area below which three vertices count as collinear.
constexpr double kFlatArea = meshwork::kTol;
/// Failure signal inside Delaunay, caught before the call returns.
constexpr int kFail = -1;
/// Steps a walk from a nearby triangle may take before the walk from the first triangle decides.
constexpr int kHintWalkSteps = 4096;
/// Finest level of the location hint grid: at most 4^11 cells.
constexpr int kMaxHintLevel = 11;
/// Points per cell of the finest hint level, about.
constexpr size_t kHintPerCell = 16;
/// Outlines up to this many edges are closed by comparing edges pairwise instead of through vertex marks.
constexpr size_t kSmallOutline = 8;
/// How far ahead the passes over the triangles in creation order ask for the triangles they will read.
constexpr size_t kAheadLog = 16;
/// Position of the lowest set bit of a non-zero word.
inline int LowestBit(uint64_t w)
{
#if defined(__GNUC__)
    return __builtin_ctzll(w);
#else
    int k = 0;
    while (!(w & 1u)) {
        w >>= 1;
        ++k;
    }
    return k;
#endif
}

/// Points whose location runs ahead of the insertions, and the steps such a walk may take.
constexpr int kCursors = 32;
constexpr int kCursorSteps = 24;
/// Insertions over which the use of running ahead is judged, and how often (in windows) it is tried again
/// after it did not pay.
constexpr int kCursorWindow = 4096;
constexpr int kCursorProbe = 16;
/// Fewest points for which locations run ahead.
constexpr int kCursorMinPoints = 1 << 16;
/// Stages of a location run ahead: the triangle is asked for (its lines then come in), its corners are
/// asked for, the point is tested against it and the walk moves on or stops; once it stops, the
/// neighbours the conflict search will test are asked for, then their corners.
constexpr int kCursorTri = 0;
constexpr int kCursorCorners = 1;
constexpr int kCursorNear = 2;
constexpr int kCursorFar = 3;
constexpr int kCursorDone = 4;

/// Entries per chunk of the creation log.
constexpr size_t kLogShift = 16;
constexpr size_t kLogMask = (size_t{1} << kLogShift) - 1;

/// Asks for the cache line holding p ahead of its use (nothing where the compiler has no such hint).
inline void Prefetch(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace

// ---- Merge index: the 0.01 look-up of AddVertex ----

/// Gives the same answer as CKvMeshData::GetVertexIndex2D (the last vertex within 0.01 in x and y) through a
/// grid of cells, each with a chain of list positions, newest first. It keeps the plan coordinates it
/// filed, follows the mesh's vertex list as it grows, and starts over when the list was changed in any
/// other way (or when the vertices moved: the triangulation resets it).
struct CKvDelaunay::CMergeIndex
{
    /// One cell: its packed coordinates and the newest list position in it (-1: free slot).
    struct Slot
    {
        uint64_t key;
        int head;
    };

    std::vector<Slot> slots = std::vector<Slot>(1024, Slot{0, -1});
    size_t used = 0;
    /// \brief Occupancy filter in front of the slots: one bit per cell of a 2^fbits x 2^fbits torus onto
    /// which the cells fold (so a bit may stand for several cells). A clear bit proves a cell empty
    /// without touching the slots, whose cells lie scattered in memory; neighbouring cells share lines of
    /// the filter, which stays small enough for the cache. It grows with the cells filed.
    std::vector<uint64_t> filter = std::vector<uint64_t>(size_t{1} << (2 * kFilterBits0 - 6), 0);
    int fbits = kFilterBits0;
    std::vector<double> xs, ys;  // filed coordinates per list position
    std::vector<int> next;       // per list position: the next older position in the same cell
    std::vector<int> loose;      // positions no cell holds, ascending
    /// Positions not yet filed in their cells (with their cell keys), ascending: they enter the cells in
    /// batches, whose scattered slots are asked for together, and a look-up scans them first.
    std::vector<int> pending;
    std::vector<uint64_t> pendingKey;
    const _sVertex* first = nullptr;
    const _sVertex* last = nullptr;

    void Reset()
    {
        slots.assign(1024, Slot{0, -1});
        used = 0;
        filter.assign(size_t{1} << (2 * kFilterBits0 - 6), 0);
        fbits = kFilterBits0;
        xs.clear();
        ys.clear();
        next.clear();
        loose.clear();
        pending.clear();
        pendingKey.clear();
        first = last = nullptr;
    }

    static bool Pack(int64_t kx, int64_t ky, uint64_t& key)
    {
        if (kx < INT32_MIN || kx > INT32_MAX || ky < INT32_MIN || ky > INT32_MAX)
            return false;
        key = (static_cast<uint64_t>(static_cast<uint32_t>(kx)) << 32) | static_cast<uint32_t>(ky);
        return true;
    }

    size_t FilterBit(uint64_t key) const
    {
        const uint64_t m = (uint64_t{1} << fbits) - 1;
        return static_cast<size_t>((((key >> 32) & m) << fbits) | (key & m));
    }
    bool MayHold(uint64_t key) const
    {
        const size_t bit = FilterBit(key);
        return (filter[bit >> 6] >> (bit & 63)) & 1u;
    }
    void SetFilter(uint64_t key)
    {
        const size_t bit = FilterBit(key);
        filter[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
    /// Widens the filter while it has fewer than four bits per filed cell.
    void GrowFilter()
    {
        if (fbits >= kFilterBitsMax || (size_t{1} << (2 * fbits)) >= 4 * used)
            return;
        ++fbits;
        filter.assign(size_t{1} << (2 * fbits - 6), 0);
        for (const Slot& s : slots) {
            if (s.head >= 0)
                SetFilter(s.key);
        }
    }

    size_t Home(uint64_t key) const { return static_cast<size_t>(platform::MixBits(key)) & (slots.size() - 1); }

    int Head(uint64_t key) const
    {
        for (size_t i = Home(key);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i].head < 0)
                return -1;
            if (slots[i].key == key)
                return slots[i].head;
        }
    }

    /// Doubles the slots until they can take more new cells at half load.
    void Reserve(size_t more)
    {
        while (2 * (used + more) > slots.size()) {
            std::vector<Slot> old(slots.size() * 2, Slot{0, -1});
            old.swap(slots);
            for (size_t k = 0; k < old.size(); ++k) {
                // The new homes lie scattered: ask for them a few slots ahead.
                if (k + kAheadRehash < old.size() && old[k + kAheadRehash].head >= 0)
                    Prefetch(&slots[Home(old[k + kAheadRehash].key)]);
                const Slot& s = old[k];
                if (s.head < 0)
                    continue;
                size_t i = Home(s.key);
                while (slots[i].head >= 0)
                    i = (i + 1) & (slots.size() - 1);
                slots[i] = s;
            }
        }
    }

    /// Makes pos the cell's head and returns the head it replaces (-1 for a new cell).
    int Push(uint64_t key, int pos)
    {
        Reserve(1);
        for (size_t i = Home(key);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i].head < 0) {
                slots[i] = Slot{key, pos};
                ++used;
                SetFilter(key);
                GrowFilter();
                return -1;
            }
            if (slots[i].key == key) {
                const int old = slots[i].head;
                slots[i].head = pos;
                return old;
            }
        }
    }

    void Sync(const std::vector<_sVertex*>& verts)
    {
        if (xs.size() > verts.size() || (!xs.empty() && (verts[0] != first || verts[xs.size() - 1] != last)))
            Reset();
        for (size_t pos = xs.size(); pos < verts.size(); ++pos) {
            const CKvPoint3d& p = verts[pos]->m_pt;
            xs.push_back(p.x);
            ys.push_back(p.y);
            int64_t kx, ky;
            uint64_t key;
            if (meshwork::CellOf(p.x, kMergeCell, kx) && meshwork::CellOf(p.y, kMergeCell, ky) && Pack(kx, ky, key)) {
                next.push_back(-1);  // set when the position is filed
                pending.push_back(static_cast<int>(pos));
                pendingKey.push_back(key);
                if (pending.size() == kMergeBatch)
                    Flush();
            } else {
                next.push_back(-1);
                loose.push_back(static_cast<int>(pos));
            }
        }
        first = verts.empty() ? nullptr : verts.front();
        last = verts.empty() ? nullptr : verts.back();
    }

    /// Files the pending positions in their cells, in order.
    void Flush()
    {
        Reserve(pending.size());
        for (uint64_t key : pendingKey)
            Prefetch(&slots[Home(key)]);
        for (size_t k = 0; k < pending.size(); ++k)
            next[static_cast<size_t>(pending[k])] = Push(pendingKey[k], pending[k]);
        pending.clear();
        pendingKey.clear();
    }

    /// False when p cannot be looked up through the grid.
    bool Find(const CKvPoint3d& p, int& found) const
    {
        int64_t x0, x1, y0, y1;
        uint64_t key;
        if (!meshwork::CellRange(p.x, kMergeReach, kMergeCell, x0, x1) ||
            !meshwork::CellRange(p.y, kMergeReach, kMergeCell, y0, y1) || !Pack(x0, y0, key) || !Pack(x1, y1, key))
            return false;
        auto matches = [&](int i) {
            return std::fabs(xs[static_cast<size_t>(i)] - p.x) <= kMergeDist &&
                   std::fabs(ys[static_cast<size_t>(i)] - p.y) <= kMergeDist;
        };
        int best = -1;
        for (size_t k = pending.size(); k-- > 0;) {
            if (matches(pending[k])) {
                best = pending[k];
                break;
            }
        }
        for (int64_t kx = x0; kx <= x1; ++kx) {
            for (int64_t ky = y0; ky <= y1; ++ky) {
                Pack(kx, ky, key);
                if (!MayHold(key))
                    continue;
                for (int i = Head(key); i > best; i = next[static_cast<size_t>(i)]) {
                    if (matches(i)) {
                        best = i;
                        break;
                    }
                }
            }
        }
        for (size_t k = loose.size(); k-- > 0;) {
            const int i = loose[k];
            if (i <= best)
                break;
            if (matches(i)) {
                best = i;
                break;
            }
        }
        found = best;
        return true;
    }
};

// ---- Working triangulation ----

/// \brief The triangulation while points are inserted: compact triangles with neighbour links, in creation
/// order (the order the mesh's triangle list would have, since deleting a triangle keeps the order of the
/// others and new triangles are appended).
///
/// The order is kept as a log of the slots in creation order: entry s is live while its slot still holds
/// the triangle created s-th. Nothing is unlinked when a triangle dies, and the order is read by walking
/// the log forward instead of chasing links through memory.
///
/// Neighbour links stand for the mesh's shared-edge search: in a triangulation every edge has at most one
/// triangle on each side, so the triangle across an edge is the only other triangle having both its ends.
struct CKvDelaunay::CWork
{
    struct Tri
    {
        int v[3];      // corners (vertex list positions); v[0] = -1 for a free slot
        int nb[3];     // triangle across edge (v[k], v[k+1]), -1 for none; nb[0] chains the free slots
        uint32_t seq;  // creation number: the triangle's entry in the log
        uint32_t mark; // non-zero while the triangle belongs to the conflict region being gathered

        bool Marked() const { return mark != 0; }
        void Mark() { mark = 1; }
        void Unmark() { mark = 0; }
    };
    struct Edge
    {
        int a, b, out;  // cavity boundary edge a->b and the triangle beyond it
    };

    std::vector<Tri> tris;
    /// The slot of every triangle made, in creation order, in chunks of 2^kLogShift entries (a log that
    /// doubled would hold up to twice the room it needs at the moment memory is tightest).
    /// A bit per entry marks the entries whose triangle has died: small enough to stay in cache, so that
    /// reading the order touches only the live triangles' entries.
    struct Log
    {
        std::vector<std::vector<uint32_t>> chunks;
        std::vector<uint64_t> dead;
        size_t count = 0;

        size_t size() const { return count; }
        uint32_t operator[](size_t s) const { return chunks[s >> kLogShift][s & kLogMask]; }
        bool Dead(size_t s) const { return (dead[s >> 6] >> (s & 63)) & 1u; }
        void Kill(size_t s) { dead[s >> 6] |= uint64_t{1} << (s & 63); }
        void push_back(uint32_t slot)
        {
            if ((count & kLogMask) == 0)
                chunks.emplace_back();  // grows by doubling up to the chunk size: small inputs stay small
            if ((count & 63) == 0)
                dead.push_back(0);
            chunks.back().push_back(slot);
            ++count;
        }
        void Release()
        {
            std::vector<std::vector<uint32_t>>().swap(chunks);
            std::vector<uint64_t>().swap(dead);
            count = 0;
        }
    };
    Log log;
    size_t first = 0;  // no live log entry lies before this one
    int freeHead = -1;
    size_t alive = 0;

    struct XY
    {
        double x, y;
    };
    std::vector<XY> pts;  // shifted plan coordinates of every vertex, x and y side by side

    std::vector<uint32_t> vertMark;
    std::vector<int> vertEdge;
    uint32_t vertStamp = 0;

    std::vector<int> conflict;
    /// Depth-first stack of the conflict search: a triangle and the next of its edges to cross.
    struct Frame
    {
        int tri, edge;
    };
    std::vector<Frame> frames;
    std::vector<Edge> edges;
    std::vector<size_t> succ;  // per outline edge: the edge starting where it ends
    std::vector<int> fan;

    // Location hints: level k has 2^k x 2^k cells over the points' box, each holding a triangle made by
    // the last point inserted in it (its slot may have been reused since: still a start near the point).
    int levels = 0;
    int count = 0;     // points to insert (list positions 0 to count - 1)
    int lastTri = -1;  // a triangle made by the point inserted last

    /// \brief A location run ahead of the insertions: the walk towards a point that comes a few insertions
    /// later, one step per insertion, so that the walks of several points wait on memory together instead
    /// of one after the other. Its triangle only serves as the start of the real location.
    struct Cursor
    {
        int point = -1;  // list position of the point
        int tri = -1;    // triangle reached; -1 when the walk gave up
        int stage = kCursorDone;
        int steps = 0;
    };
    Cursor cursors[kCursors];
    int ahead = -1;  // the start the cursor found for the point being inserted, or -1
    double gx0 = 0, gy0 = 0, gsx = 0, gsy = 0;
    std::vector<std::vector<int>> grid;

    bool IsAlive(int t) const { return t >= 0 && tris[static_cast<size_t>(t)].v[0] >= 0; }

    /// Frees everything but the triangles and their creation log once the points are in.
    void ReleaseScratch()
    {
        std::vector<XY>().swap(pts);
        std::vector<uint32_t>().swap(vertMark);
        std::vector<int>().swap(vertEdge);
        std::vector<int>().swap(conflict);
        std::vector<int>().swap(fan);
        std::vector<Frame>().swap(frames);
        std::vector<Edge>().swap(edges);
        std::vector<size_t>().swap(succ);
        std::vector<std::vector<int>>().swap(grid);
    }

    int New(int a, int b, int c)
    {
        if (log.size() >= UINT32_MAX)
            throw std::bad_alloc();  // creation numbers would wrap
        int t;
        if (freeHead >= 0) {
            t = freeHead;
            freeHead = tris[static_cast<size_t>(t)].nb[0];
        } else {
            t = static_cast<int>(tris.size());
            tris.emplace_back();
        }
        Tri& n = tris[static_cast<size_t>(t)];
        n.v[0] = a;
        n.v[1] = b;
        n.v[2] = c;
        n.nb[0] = n.nb[1] = n.nb[2] = -1;
        n.seq = static_cast<uint32_t>(log.size());
        n.mark = 0;
        log.push_back(static_cast<uint32_t>(t));
        ++alive;
        return t;
    }

    void Kill(int t)
    {
        Tri& n = tris[static_cast<size_t>(t)];
        assert(n.v[0] >= 0);
        log.Kill(n.seq);
        n.v[0] = -1;
        n.mark = 0;
        n.nb[0] = freeHead;
        freeHead = t;
        --alive;
    }

    /// True when log entry s still stands for a live triangle.
    bool Live(size_t s) const { return !log.Dead(s); }

    /// The oldest live triangle (the first of the list), or -1.
    int Head()
    {
        while (first < log.size() && !Live(first))
            ++first;
        return first < log.size() ? static_cast<int>(log[first]) : -1;
    }

    /// The live triangles in creation order; frees the log.
    std::vector<int> TakeOrder()
    {
        std::vector<int> order;
        order.reserve(alive);
        for (size_t word = first >> 6; word < log.dead.size(); ++word) {
            uint64_t live = ~log.dead[word];
            const size_t base = word << 6;
            if (base + 64 > log.size())
                live &= (uint64_t{1} << (log.size() - base)) - 1;
            for (; live != 0; live &= live - 1) {
                const size_t s = base + static_cast<size_t>(LowestBit(live));
                if (s >= first)
                    order.push_back(static_cast<int>(log[s]));
            }
        }
        log.Release();
        first = 0;
        return order;
    }

    int Pos(int t, double px, double py) const
    {
        const Tri& n = tris[static_cast<size_t>(t)];
        const size_t a = static_cast<size_t>(n.v[0]), b = static_cast<size_t>(n.v[1]), c = static_cast<size_t>(n.v[2]);
        return GetPtTriPos2D(px, py, pts[a].x, pts[a].y, pts[b].x, pts[b].y, pts[c].x, pts[c].y, false);
    }

    int InCircle(int t, double px, double py) const
    {
        const Tri& n = tris[static_cast<size_t>(t)];
        const size_t a = static_cast<size_t>(n.v[0]), b = static_cast<size_t>(n.v[1]), c = static_cast<size_t>(n.v[2]);
        return GetPtCircumPos2D(px, py, pts[a].x, pts[a].y, pts[b].x, pts[b].y, pts[c].x, pts[c].y);
    }

    /// \brief Checks that the fan from point index over the outline in edges covers the conflict region
    /// exactly: no edge touches the point, every new triangle runs counter-clockwise, no two edges start at
    /// the same vertex, and the edges form one closed loop from the first. Fills succ on success.
    bool LinkOutline(int index, double px, double py)
    {
        const size_t k = edges.size();
        succ.resize(k);
        for (size_t i = 0; i < k; ++i) {
            const Edge& e = edges[i];
            if (e.a == index || e.b == index)
                return false;
            const XY& a = pts[static_cast<size_t>(e.a)];
            const XY& b = pts[static_cast<size_t>(e.b)];
            if (GetCross2D(a.x, a.y, b.x, b.y, px, py) <= 0.0)
                return false;
        }
        if (k <= kSmallOutline) {
            // A short outline is matched edge against edge: cheaper than touching a mark per vertex.
            for (size_t i = 0; i < k; ++i) {
                size_t j = k;
                for (size_t m = 0; m < k; ++m) {
                    if (m != i && edges[m].a == edges[i].a)
                        return false;
                    if (edges[m].a == edges[i].b)
                        j = m;
                }
                if (j == k)
                    return false;
                succ[i] = j;
            }
        } else {
            if (vertMark.size() < pts.size()) {
                vertMark.assign(pts.size(), 0);
                vertEdge.assign(pts.size(), -1);
                vertStamp = 0;
            }
            const uint32_t vstamp = NextVertStamp();
            for (size_t i = 0; i < k; ++i) {
                const size_t a = static_cast<size_t>(edges[i].a);
                if (vertMark[a] == vstamp)
                    return false;
                vertMark[a] = vstamp;
                vertEdge[a] = static_cast<int>(i);
            }
            for (size_t i = 0; i < k; ++i) {
                const size_t b = static_cast<size_t>(edges[i].b);
                if (vertMark[b] != vstamp)
                    return false;
                succ[i] = static_cast<size_t>(vertEdge[b]);
            }
        }
        size_t cur = 0;
        for (size_t step = 1; step <= k; ++step) {
            cur = succ[cur];
            if ((cur == 0) != (step == k))
                return false;
        }
        return true;
    }

    uint32_t NextVertStamp()
    {
        if (++vertStamp == 0) {
            std::fill(vertMark.begin(), vertMark.end(), 0);
            vertStamp = 1;
        }
        return vertStamp;
    }

    /// \brief Walks from start towards (px, py), crossing the first edge (0-1, 1-2, 2-0) that has the point
    /// outside, until a triangle holds the point.
    /// \return the triangle, -1 when the walk leaves the triangulation, -2 when it takes more than limit
    ///         steps; pos receives the point's position in the triangle returned
    int Walk(int start, double px, double py, size_t limit, int& pos) const
    {
        int t = start;
        for (size_t steps = 0;; ++steps) {
            pos = Pos(t, px, py);
            if (pos < 1 || pos > 3)
                return t;
            if (steps >= limit)
                return -2;
            t = tris[static_cast<size_t>(t)].nb[pos - 1];
            if (t < 0)
                return -1;
        }
    }

    /// The first triangle in list order that holds the point (inside, on an edge or at a corner), or -1.
    int Scan(double px, double py) const
    {
        for (size_t s = first; s < log.size(); ++s) {
            if (Live(s) && Pos(static_cast<int>(log[s]), px, py) <= 0)
                return static_cast<int>(log[s]);
        }
        return -1;
    }

    void InitHints(int n)
    {
        double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
        for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
            minX = std::min(minX, pts[i].x);
            maxX = std::max(maxX, pts[i].x);
            minY = std::min(minY, pts[i].y);
            maxY = std::max(maxY, pts[i].y);
        }
        levels = 0;
        while (levels < kMaxHintLevel && (size_t{1} << (2 * levels)) * kHintPerCell < static_cast<size_t>(n))
            ++levels;
        const double cells = static_cast<double>(size_t{1} << levels);
        gx0 = minX;
        gy0 = minY;
        gsx = maxX > minX ? cells / (maxX - minX) : 0.0;
        gsy = maxY > minY ? cells / (maxY - minY) : 0.0;
        grid.assign(static_cast<size_t>(levels) + 1, std::vector<int>());
        for (int k = 0; k <= levels; ++k)
            grid[static_cast<size_t>(k)].assign(size_t{1} << (2 * k), -1);
    }

    void HintCell(double px, double py, size_t& cx, size_t& cy) const
    {
        const size_t top = (size_t{1} << levels) - 1;
        const double fx = (px - gx0) * gsx;
        const double fy = (py - gy0) * gsy;
        cx = fx > 0 ? std::min(static_cast<size_t>(fx), top) : 0;
        cy = fy > 0 ? std::min(static_cast<size_t>(fy), top) : 0;
        if (!(fx == fx))
            cx = 0;
        if (!(fy == fy))
            cy = 0;
    }

    /// \brief A triangle near (px, py): the one filed in the finest cell that holds a live one, or the last
    /// point's, whichever has its inserted corner nearer.
    int Hint(double px, double py) const
    {
        auto dist = [&](int t) {
            const XY& q = pts[static_cast<size_t>(tris[static_cast<size_t>(t)].v[2])];
            const double dx = q.x - px, dy = q.y - py;
            return dx * dx + dy * dy;
        };
        size_t cx, cy;
        HintCell(px, py, cx, cy);
        int t = -1;
        for (int k = levels; k >= 0 && t < 0; --k) {
            const int shift = levels - k;
            t = grid[static_cast<size_t>(k)][((cy >> shift) << k) + (cx >> shift)];
            if (!IsAlive(t))
                t = -1;
        }
        // The point inserted last is often nearer (points that come along lines, as a survey walks them).
        if (IsAlive(lastTri) && (t < 0 || dist(lastTri) < dist(t)))
            return lastTri;
        return t;
    }

    /// \brief Prefetches, for the point at list position j, one step of what locating it reads: its hint
    /// cells (stage 0), the triangle filed there (1) or that triangle's corners (2).
    ///
    /// Called for the next few points, one stage further for each nearer point, so that the reads of a
    /// point's location find their lines already loaded; in random order every one of them would miss.
    void Warm(int j, int stage) const
    {
        if (j < 0 || j >= count)
            return;
        size_t cx, cy;
        HintCell(pts[static_cast<size_t>(j)].x, pts[static_cast<size_t>(j)].y, cx, cy);
        const int lowest = std::max(0, levels - 2);
        for (int k = levels; k >= lowest; --k) {
            const int shift = levels - k;
            const int* cell = &grid[static_cast<size_t>(k)][((cy >> shift) << k) + (cx >> shift)];
            if (stage == 0) {
                Prefetch(cell);
                continue;
            }
            const int t = *cell;
            if (t < 0)
                continue;
            const Tri& n = tris[static_cast<size_t>(t)];
            if (stage == 1) {
                Prefetch(&n);
                return;
            }
            for (int c = 0; c < 3; ++c) {
                if (n.v[c] >= 0)
                    Prefetch(&pts[static_cast<size_t>(n.v[c])]);
            }
            return;
        }
    }

    /// \brief Starts the location of point j ahead: from the triangle of its finest filed hint cell.
    void StartCursor(int j)
    {
        Cursor& c = cursors[static_cast<size_t>(j) % kCursors];
        c.point = j;
        c.steps = 0;
        c.tri = -1;
        c.stage = kCursorDone;
        if (j < 0 || j >= count)
            return;
        size_t cx, cy;
        HintCell(pts[static_cast<size_t>(j)].x, pts[static_cast<size_t>(j)].y, cx, cy);
        for (int k = levels; k >= 0; --k) {
            const int shift = levels - k;
            const int t = grid[static_cast<size_t>(k)][((cy >> shift) << k) + (cx >> shift)];
            if (t >= 0) {
                c.tri = t;
                c.stage = kCursorTri;
                Prefetch(&tris[static_cast<size_t>(t)]);
                return;
            }
        }
    }

    /// Takes every running location one stage further.
    void StepCursors()
    {
        for (Cursor& c : cursors) {
            if (c.stage == kCursorDone)
                continue;
            const Tri& n = tris[static_cast<size_t>(c.tri)];
            if (n.v[0] < 0) {  // the triangle died meanwhile
                c.tri = -1;
                c.stage = kCursorDone;
                continue;
            }
            switch (c.stage) {
            case kCursorTri:
                for (int k = 0; k < 3; ++k)
                    Prefetch(&pts[static_cast<size_t>(n.v[k])]);
                c.stage = kCursorCorners;
                break;
            case kCursorCorners: {
                const XY& p = pts[static_cast<size_t>(c.point)];
                const int pos = Pos(c.tri, p.x, p.y);
                if (pos >= 1 && pos <= 3) {
                    const int next = n.nb[pos - 1];
                    if (next < 0 || ++c.steps > kCursorSteps) {
                        c.tri = -1;
                        c.stage = kCursorDone;
                        break;
                    }
                    c.tri = next;
                    c.stage = kCursorTri;
                    Prefetch(&tris[static_cast<size_t>(next)]);
                    break;
                }
                for (int k = 0; k < 3; ++k) {
                    if (n.nb[k] >= 0)
                        Prefetch(&tris[static_cast<size_t>(n.nb[k])]);
                }
                c.stage = kCursorNear;
                break;
            }
            case kCursorNear:
                for (int k = 0; k < 3; ++k) {
                    if (n.nb[k] < 0)
                        continue;
                    const Tri& o = tris[static_cast<size_t>(n.nb[k])];
                    if (o.v[0] < 0)
                        continue;
                    for (int m = 0; m < 3; ++m) {
                        Prefetch(&pts[static_cast<size_t>(o.v[m])]);
                        if (o.nb[m] >= 0 && o.nb[m] != c.tri)
                            Prefetch(&tris[static_cast<size_t>(o.nb[m])]);
                    }
                }
                c.stage = kCursorFar;
                break;
            default:
                for (int k = 0; k < 3; ++k) {
                    if (n.nb[k] < 0)
                        continue;
                    const Tri& o = tris[static_cast<size_t>(n.nb[k])];
                    if (o.v[0] < 0)
                        continue;
                    for (int m = 0; m < 3; ++m) {
                        if (o.nb[m] < 0 || o.nb[m] == c.tri)
                            continue;
                        const Tri& f = tris[static_cast<size_t>(o.nb[m])];
                        if (f.v[0] >= 0) {
                            for (int q = 0; q < 3; ++q)
                                Prefetch(&pts[static_cast<size_t>(f.v[q])]);
                        }
                    }
                }
                c.stage = kCursorDone;
                break;
            }
        }
    }

    /// The triangle the location run ahead reached for point j, or -1.
    int CursorTri(int j) const
    {
        const Cursor& c = cursors[static_cast<size_t>(j) % kCursors];
        return c.point == j && c.stage >= kCursorNear && IsAlive(c.tri) ? c.tri : -1;
    }

    /// Files triangle t, which has the point i inserted as its corner 2, in the hint cells of i.
    void NoteInserted(int i, int t)
    {
        lastTri = t;
        size_t cx, cy;
        HintCell(pts[static_cast<size_t>(i)].x, pts[static_cast<size_t>(i)].y, cx, cy);
        for (int k = levels; k >= 0; --k) {
            const int shift = levels - k;
            grid[static_cast<size_t>(k)][((cy >> shift) << k) + (cx >> shift)] = t;
        }
    }
};

// ---- CKvDelaunay ----

CKvDelaunay::CKvDelaunay(CKvMeshData& mesh)
    : m_bMerge(true), m_mesh(mesh), m_pSuper{nullptr, nullptr, nullptr}, m_nMerged(0), m_nSkipped(0),
      m_bPlainWalk(false), m_nWalkLimit(0), m_nRunAheadMin(kCursorMinPoints), m_pMerge(new CMergeIndex)
{
}

CKvDelaunay::~CKvDelaunay() = default;

int CKvDelaunay::AddVertex(const CKvPoint3d& p)
{
    if (m_bMerge) {
        int found = -1;
        m_pMerge->Sync(m_mesh.m_vecVertex);
        if (!m_pMerge->Find(p, found))
            found = m_mesh.GetVertexIndex2D(p);
        if (found >= 0) {
            ++m_nMerged;
            return found;
        }
    }
    _sVertex* v = m_mesh.AppendVertex(p);
    m_mesh.UpdateExtent(*v);
    return v->m_nIndex;
}

bool CKvDelaunay::IsNotMesh() const
{
    return m_mesh.m_vecVertex.size() < 3;
}

void CKvDelaunay::DropOldSuperCorners()
{
    std::vector<_sVertex*>& verts = m_mesh.m_vecVertex;
    bool dropped = false;
    for (int k = 0; k < 3; ++k) {
        _sVertex* corner = m_pSuper[k];
        m_pSuper[k] = nullptr;
        if (!corner)
            continue;
        // A corner is recognised by its node and its exact position; the node may have been freed since
        // (an editor drops vertices without triangles), and then nothing at that address is touched.
        for (size_t i = verts.size(); i-- > 0;) {
            if (verts[i] != corner)
                continue;
            const CKvPoint3d& p = corner->m_pt;
            if (p.x == m_ptSuper[k].x && p.y == m_ptSuper[k].y && p.z == m_ptSuper[k].z) {
                if (!dropped)
                    m_mesh.ClearTriData();
                dropped = true;
                m_mesh.DelVoidVet(corner);
            }
            break;
        }
    }
    if (!dropped)
        return;
    m_mesh.m_ptMax.Set(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    m_mesh.m_ptMin.Set(DBL_MAX, DBL_MAX, DBL_MAX);
    for (const _sVertex* v : verts)
        m_mesh.UpdateExtent(*v);
    m_pMerge->Reset();
}

void CKvDelaunay::TranslateCoord(bool back)
{
    std::vector<_sVertex*>& verts = m_mesh.m_vecVertex;
    if (verts.empty())
        return;
    if (!back) {
        // The plan centre of the extent; an extent that misses some vertex (vertices appended by an editor)
        // is first made to cover them.
        if (m_mesh.m_ptMin.x > m_mesh.m_ptMax.x || m_mesh.m_ptMin.y > m_mesh.m_ptMax.y) {
            for (const _sVertex* v : verts)
                m_mesh.UpdateExtent(*v);
        }
        m_ptShift.Set((m_mesh.m_ptMin.x + m_mesh.m_ptMax.x) / 2, (m_mesh.m_ptMin.y + m_mesh.m_ptMax.y) / 2, 0.0);
        m_mesh.m_ptMax = m_mesh.m_ptMax - m_ptShift;
        m_mesh.m_ptMin = m_mesh.m_ptMin - m_ptShift;
        for (_sVertex* v : verts) {
            v->m_pt.x -= m_ptShift.x;
            v->m_pt.y -= m_ptShift.y;
        }
    } else {
        m_mesh.m_ptMax = m_mesh.m_ptMax + m_ptShift;
        m_mesh.m_ptMin = m_mesh.m_ptMin + m_ptShift;
        for (_sVertex* v : verts) {
            v->m_pt.x += m_ptShift.x;
            v->m_pt.y += m_ptShift.y;
        }
    }
}

void CKvDelaunay::SetTriBound()
{
    if (!m_pWork)
        return;
    CWork& w = *m_pWork;
    const CKvPoint3d& mx = m_mesh.m_ptMax;
    const CKvPoint3d& mn = m_mesh.m_ptMin;
    const double s = std::max(mx.x - mn.x, mx.y - mn.y);
    const double cx = (mx.x + mn.x) / 2;
    const double cy = (mx.y + mn.y) / 2;
    const CKvPoint3d corners[3] = {CKvPoint3d(cx - 2 * s, cy - s, 0.0), CKvPoint3d(cx, cy + 2 * s, 0.0),
                                   CKvPoint3d(cx + 2 * s, cy - s, 0.0)};
    int index[3];
    for (int k = 0; k < 3; ++k) {
        // The merge rule holds for the corners too; the coordinates are shifted now, so the list is scanned
        // (through the working copy of the plan coordinates, which follows the vertex list).
        index[k] = -1;
        for (size_t i = w.pts.size(); i-- > 0;) {
            if (std::fabs(w.pts[i].x - corners[k].x) <= kMergeDist && std::fabs(w.pts[i].y - corners[k].y) <= kMergeDist) {
                index[k] = static_cast<int>(i);
                break;
            }
        }
        if (index[k] < 0) {
            _sVertex* v = m_mesh.AppendVertex(corners[k]);
            m_mesh.UpdateExtent(*v);
            index[k] = v->m_nIndex;
            w.pts.push_back(CWork::XY{corners[k].x, corners[k].y});
        }
        m_pSuper[k] = m_mesh.m_vecVertex[static_cast<size_t>(index[k])];
    }
    // (P2, P1, P0) runs counter-clockwise.
    w.New(index[2], index[1], index[0]);
}

bool CKvDelaunay::InsertPtIntoMesh(int index)
{
    if (!m_pWork || index < 0 || static_cast<size_t>(index) >= m_pWork->pts.size())
        return false;
    CWork& w = *m_pWork;
    const double px = w.pts[static_cast<size_t>(index)].x;
    const double py = w.pts[static_cast<size_t>(index)].y;

    // Location. The plain walk from the first triangle fixes the triangle; a walk from a nearby triangle
    // that ends strictly inside one gives that same triangle, since no other triangle holds the point.
    int t = -1;
    int pos = 0;
    if (!m_bPlainWalk && w.alive > 0) {
        int start = w.ahead >= 0 && w.IsAlive(w.ahead) ? w.ahead : w.Hint(px, py);
        if (start < 0)
            start = w.Head();
        t = w.Walk(start, px, py, kHintWalkSteps, pos);
        if (t >= 0 && pos != 0)
            t = -1;
    }
    if (t < 0 && w.alive > 0) {
        const size_t limit = m_nWalkLimit > 0 ? static_cast<size_t>(m_nWalkLimit) : w.alive;
        t = w.Walk(w.Head(), px, py, limit, pos);
        if (t == -2)  // the walk went round in circles: take the first triangle that holds the point
            t = w.Scan(px, py);
    }
    if (t < 0)
        return false;

    // Conflict triangles, depth first through the edges 0-1, 1-2, 2-0; a point on a circumcircle is in
    // conflict.
    w.conflict.clear();
    size_t depth = 0;
    auto visit = [&](int u) {
        if (u < 0 || w.tris[static_cast<size_t>(u)].Marked() || w.InCircle(u, px, py) < 0)
            return;
        CWork::Tri& n = w.tris[static_cast<size_t>(u)];
        n.Mark();
        for (int e = 0; e < 3; ++e) {
            if (n.nb[e] >= 0)
                Prefetch(&w.tris[static_cast<size_t>(n.nb[e])]);
        }
        w.conflict.push_back(u);
        if (depth == w.frames.size())
            w.frames.resize(depth == 0 ? 64 : 2 * depth);
        w.frames[depth++] = CWork::Frame{u, 0};
    };
    visit(t);
    while (depth > 0) {
        CWork::Frame& f = w.frames[depth - 1];
        if (f.edge == 3) {
            --depth;
            continue;
        }
        const int u = w.tris[static_cast<size_t>(f.tri)].nb[f.edge++];
        visit(u);
    }
    if (w.conflict.empty())
        return false;

    // The outline of the conflict region, each edge in the direction of its triangle, in list order.
    w.edges.clear();
    for (int c : w.conflict) {
        const CWork::Tri& n = w.tris[static_cast<size_t>(c)];
        for (int e = 0; e < 3; ++e) {
            const int o = n.nb[e];
            if (o >= 0 && w.tris[static_cast<size_t>(o)].Marked())
                continue;
            w.edges.push_back(CWork::Edge{n.v[e], n.v[(e + 1) % 3], o});
        }
    }

    // The fan from the point must cover the region exactly: one closed outline visited once, every new
    // triangle counter-clockwise. A region that breaks this (only near-degenerate input can make one) would
    // give overlapping triangles, so the point is left out instead.
    const size_t k = w.edges.size();
    if (!w.LinkOutline(index, px, py)) {
        for (int c : w.conflict)
            w.tris[static_cast<size_t>(c)].Unmark();
        return false;
    }

    for (int c : w.conflict)
        w.Kill(c);
    w.fan.resize(k);
    for (size_t i = 0; i < k; ++i) {
        const CWork::Edge& e = w.edges[i];
        const int nt = w.New(e.a, e.b, index);
        w.fan[i] = nt;
        w.tris[static_cast<size_t>(nt)].nb[0] = e.out;
        if (e.out >= 0) {
            CWork::Tri& o = w.tris[static_cast<size_t>(e.out)];
            for (int j = 0; j < 3; ++j) {
                if (o.v[j] == e.b && o.v[(j + 1) % 3] == e.a)
                    o.nb[j] = nt;
            }
        }
    }
    for (size_t i = 0; i < k; ++i) {
        const int nt = w.fan[i];
        const int after = w.fan[w.succ[i]];
        w.tris[static_cast<size_t>(nt)].nb[1] = after;
        w.tris[static_cast<size_t>(after)].nb[2] = nt;
    }
    w.NoteInserted(index, w.fan[0]);
    return true;
}

void CKvDelaunay::CommitTriangulation()
{
    std::vector<_sVertex*>& verts = m_mesh.m_vecVertex;
    std::vector<int> uses(verts.size(), 0);
    const size_t first = m_mesh.m_vecTri.size();
    {
        CWork& w = *m_pWork;
        const std::vector<int> order = w.TakeOrder();
        m_mesh.m_vecTri.reserve(first + order.size());
        m_mesh.m_triPool.Reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            // Two stages ahead: the triangle, then (once it is loaded) the entries of its corners.
            if (i + kAheadLog < order.size())
                Prefetch(&w.tris[static_cast<size_t>(order[i + kAheadLog])]);
            if (i + kAheadLog / 2 < order.size()) {
                for (int v : w.tris[static_cast<size_t>(order[i + kAheadLog / 2])].v) {
                    Prefetch(&verts[static_cast<size_t>(v)]);
                    Prefetch(&uses[static_cast<size_t>(v)]);
                }
            }
            const CWork::Tri& n = w.tris[static_cast<size_t>(order[i])];
            _sTri* node = m_mesh.m_triPool.New();
            for (int c = 0; c < 3; ++c) {
                node->m_pVert[c] = verts[static_cast<size_t>(n.v[c])];
                ++uses[static_cast<size_t>(n.v[c])];
            }
            m_mesh.m_vecTri.push_back(node);
        }
    }
    // The working triangulation is not needed any more: free it before the users lists are made, so that
    // both are never held at once. The lists then lie side by side in one block.
    m_pWork.reset();
    m_mesh.PackTriLists(uses);
    std::vector<int>().swap(uses);
    const size_t count = m_mesh.m_vecTri.size();
    for (size_t i = first; i < count; ++i) {
        // Two stages ahead: the corners' vertex nodes, then the ends of their lists.
        if (i + kAheadLog < count) {
            for (const _sVertex* v : m_mesh.m_vecTri[i + kAheadLog]->m_pVert)
                Prefetch(v);
        }
        if (i + kAheadLog / 2 < count) {
            for (const _sVertex* v : m_mesh.m_vecTri[i + kAheadLog / 2]->m_pVert)
                Prefetch(v->m_vecTri.end());
        }
        _sTri* node = m_mesh.m_vecTri[i];
        for (_sVertex* v : node->m_pVert)
            v->m_vecTri.push_back(node);
    }
}

void CKvDelaunay::RemoveSuperTris()
{
    std::vector<_sTri*> doomed;
    for (const _sVertex* corner : m_pSuper) {
        if (corner)
            doomed.insert(doomed.end(), corner->m_vecTri.begin(), corner->m_vecTri.end());
    }
    m_mesh.DelTris(doomed);
}

void CKvDelaunay::CountSkipped()
{
    m_nSkipped = 0;
    for (const _sVertex* v : m_mesh.m_vecVertex) {
        if (v->m_vecTri.empty() && v != m_pSuper[0] && v != m_pSuper[1] && v != m_pSuper[2])
            ++m_nSkipped;
    }
}

bool CKvDelaunay::Delaunay()
{
    // The merge index is not consulted while the points are triangulated, and the shift below moves the
    // vertices it filed: give its memory back now rather than hold it beside the triangulation.
    m_pMerge.reset(new CMergeIndex);
    DropOldSuperCorners();
    TranslateCoord(false);
    try {
        if (IsNotMesh())
            throw kFail;
        m_mesh.ClearTriData();
        std::vector<_sVertex*>& verts = m_mesh.m_vecVertex;
        const int n = static_cast<int>(verts.size());
        if (n == 3) {
            const CKvPoint3d& a = verts[0]->m_pt;
            const CKvPoint3d& b = verts[1]->m_pt;
            const CKvPoint3d& c = verts[2]->m_pt;
            const double area = GetTriArea2D(a.x, a.y, b.x, b.y, c.x, c.y);
            if (std::fabs(area) < kFlatArea)
                throw kFail;
            if (area > 0)
                m_mesh.AddTri(verts[2], verts[1], verts[0]);
            else
                m_mesh.AddTri(verts[0], verts[1], verts[2]);
        } else {
            m_pWork.reset(new CWork);
            CWork& w = *m_pWork;
            w.pts.reserve(static_cast<size_t>(n) + 3);
            for (const _sVertex* v : verts)
                w.pts.push_back(CWork::XY{v->m_pt.x, v->m_pt.y});
            w.tris.reserve(static_cast<size_t>(n) * 2 + 16);
            w.InitHints(n);
            SetTriBound();
            w.count = n;
            // Locations run ahead where they pay: points in random order, whose start triangles are still
            // alive when their turn comes. Points that come along lines (a survey) land where the last few
            // points changed the triangulation, and are located from those points instead; a window now and
            // then runs ahead again to notice when the order changes.
            // A small triangulation stays in cache, and then running ahead only costs.
            const bool mayRunAhead = n >= m_nRunAheadMin;
            bool runAhead = mayRunAhead;
            int useful = 0, idle = 0;
            for (int i = 0; runAhead && i < kCursors; ++i)
                w.StartCursor(i);
            for (int i = 0; i < n; ++i) {
                if (mayRunAhead && i > 0 && i % kCursorWindow == 0) {
                    const bool was = runAhead;
                    runAhead = was ? 2 * useful >= kCursorWindow : ++idle % kCursorProbe == 0;
                    useful = 0;
                    if (runAhead && !was) {
                        for (int j = i; j < i + kCursors; ++j)
                            w.StartCursor(j);
                    }
                }
                if (runAhead) {
                    w.Warm(i + kCursors + 4, 0);
                    w.StepCursors();
                    w.ahead = w.CursorTri(i);
                    if (w.ahead >= 0)
                        ++useful;
                    w.StartCursor(i + kCursors);
                } else {
                    // Each stage a few insertions after the previous one, so that its line has arrived.
                    w.Warm(i + 12, 0);
                    w.Warm(i + 8, 1);
                    w.Warm(i + 4, 2);
                }
                InsertPtIntoMesh(i);
                w.ahead = -1;
            }
            w.ReleaseScratch();  // only the triangles are needed from here on: keep the peak low
            CommitTriangulation();
            m_pWork.reset();
            DealConstraints();
            RemoveSuperTris();
        }
    } catch (int) {
        m_pWork.reset();
        m_mesh.ClearTriData();
    } catch (const std::bad_alloc&) {
        m_pWork.reset();
        m_mesh.ClearTriData();
    }
    const bool ok = m_mesh.TriNum() > 0;
    TranslateCoord(true);
    for (int k = 0; k < 3; ++k) {
        if (m_pSuper[k])
            m_ptSuper[k] = m_pSuper[k]->m_pt;
    }
    CountSkipped();
    m_mesh.ResetOctTree();
    // The shift and its return moved every vertex (by rounding at most): file them again when needed.
    m_pMerge->Reset();
    return ok;
}

}  // namespace TriMesh
