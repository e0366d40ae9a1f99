#include "meshwork/mesh_data.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_set>

#include "meshwork/exact_vertex_index.h"
#include "meshwork/tri_octree.h"
#include "platform/core/point_hash.h"

namespace TriMesh {

namespace {

/// Octree of a mesh: maximum depth and looseness.
constexpr int kOctDepth = 8;
constexpr double kOctLooseness = 0.2;
/// Plan distance within which GetVertexIndex2D matches a vertex, in x and in y.
constexpr double kPlanMatch = 0.01;
/// Triangle nodes per block when the pool runs out without a reservation.
constexpr size_t kTriBlock = 1024;
/// Vertex nodes per block: the first block and the largest.
constexpr size_t kVertBlockMin = 32;
constexpr size_t kVertBlockMax = 16384;

/// How far ahead in the triangle list the bulk passes ask for triangle nodes and for their corners.
constexpr size_t kAheadNode = 16;
constexpr size_t kAheadCorner = 8;
/// Triangles filed in the octree together by a rebuild.
constexpr size_t kOctBatch = 256;

/// Size of the address filter of DelTris, in 64-bit words (2^16 bits).
constexpr size_t kDoomFilterWords = 1024;

/// The filter bit of a triangle node's address.
inline size_t DoomBit(const _sTri* t)
{
    const uint64_t a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t));
    return platform::GoldenSlot(a, 16);
}

/// Asks for the cache line holding p ahead of its use (nothing where the compiler has no such hint).
inline void Prefetch(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

void TriBox(const _sTri* t, double& minX, double& minY, double& minZ, double& maxX, double& maxY, double& maxZ)
{
    const CKvPoint3d& a = t->m_pVert[0]->m_pt;
    const CKvPoint3d& b = t->m_pVert[1]->m_pt;
    const CKvPoint3d& c = t->m_pVert[2]->m_pt;
    minX = std::min({a.x, b.x, c.x});
    minY = std::min({a.y, b.y, c.y});
    minZ = std::min({a.z, b.z, c.z});
    maxX = std::max({a.x, b.x, c.x});
    maxY = std::max({a.y, b.y, c.y});
    maxZ = std::max({a.z, b.z, c.z});
}

/// Removes the last occurrence of t from the list, keeping the order of the others.
void RemoveLast(CKvTriList& list, const _sTri* t)
{
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == t) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace

_sTri* CKvMeshData::CTriPool::New()
{
    _sTri* t;
    if (m_pFree) {
        t = m_pFree;
        m_pFree = reinterpret_cast<_sTri*>(t->m_pVert[0]);
    } else {
        if (m_pNext == m_pEnd)
            Reserve(kTriBlock);
        t = m_pNext++;
    }
    *t = _sTri();
    return t;
}

void CKvMeshData::CTriPool::Free(_sTri* t)
{
    t->m_pVert[0] = reinterpret_cast<_sVertex*>(m_pFree);
    m_pFree = t;
}

void CKvMeshData::CTriPool::Reserve(std::size_t n)
{
    if (static_cast<size_t>(m_pEnd - m_pNext) >= n)
        return;
    // The rest of the last block becomes free nodes, so nothing is lost.
    for (; m_pNext != m_pEnd; ++m_pNext)
        Free(m_pNext);
    _sTri* block = new _sTri[n];
    m_blocks.push_back(block);
    m_pNext = block;
    m_pEnd = block + n;
}

void CKvMeshData::CTriPool::Clear()
{
    for (_sTri* block : m_blocks)
        delete[] block;
    m_blocks.clear();
    m_pFree = m_pNext = m_pEnd = nullptr;
}

union CKvMeshData::CVertPool::Slot
{
    Slot() {}
    ~Slot() {}
    _sVertex vertex;
    Slot* next;  ///< chain of freed slots
};

_sVertex* CKvMeshData::CVertPool::New()
{
    Slot* s;
    if (m_pFree) {
        s = m_pFree;
        m_pFree = s->next;
    } else {
        if (m_pNext == m_pEnd) {
            // Blocks grow with the mesh (a quarter of what is made so far), so a large mesh takes few.
            const size_t n = std::min<size_t>(std::max<size_t>(kVertBlockMin, m_nMade / 4), kVertBlockMax);
            Slot* block = static_cast<Slot*>(::operator new(n * sizeof(Slot)));
            m_blocks.push_back(block);
            m_pNext = block;
            m_pEnd = block + n;
        }
        s = m_pNext++;
        ++m_nMade;
    }
    return new (&s->vertex) _sVertex();
}

void CKvMeshData::CVertPool::Free(_sVertex* v)
{
    v->~_sVertex();
    Slot* s = reinterpret_cast<Slot*>(v);
    s->next = m_pFree;
    m_pFree = s;
}

void CKvMeshData::CVertPool::Clear()
{
    for (Slot* block : m_blocks)
        ::operator delete(block);
    m_blocks.clear();
    m_pFree = m_pNext = m_pEnd = nullptr;
    m_nMade = 0;
}

CKvMeshData::CKvMeshData()
    : m_pOctTree(nullptr), m_ptMax(-DBL_MAX, -DBL_MAX, -DBL_MAX), m_ptMin(DBL_MAX, DBL_MAX, DBL_MAX)
{
}

CKvMeshData::~CKvMeshData()
{
    ClearAllData();
}

void CKvMeshData::ClearAllData()
{
    m_ptMax.Set(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    m_ptMin.Set(DBL_MAX, DBL_MAX, DBL_MAX);
    ClearTriData();
    for (_sVertex* v : m_vecVertex)
        m_vertPool.Free(v);
    m_vecVertex.clear();
    m_vertPool.Clear();
}

void CKvMeshData::ClearTriData()
{
    m_vecTri.clear();
    m_triPool.Clear();
    // The users lists would otherwise keep the freed triangles, and a later triangle allocated at a freed
    // address would be taken for a neighbour. Their room goes too, since it may lie in the packed blocks.
    for (_sVertex* v : m_vecVertex)
        v->m_vecTri.Release();
    for (_sTri** block : m_listBlocks)
        delete[] block;
    m_listBlocks.clear();
    delete m_pOctTree;
    m_pOctTree = nullptr;
}

void CKvMeshData::PackTriLists(const std::vector<int>& uses)
{
    size_t total = 0;
    const size_t n = std::min(uses.size(), m_vecVertex.size());
    for (size_t i = 0; i < n; ++i) {
        if (uses[i] > 0)
            total += m_vecVertex[i]->m_vecTri.size() + static_cast<size_t>(uses[i]);
    }
    if (total == 0)
        return;
    _sTri** block = new _sTri*[total];
    m_listBlocks.push_back(block);
    for (size_t i = 0; i < n; ++i) {
        if (uses[i] <= 0)
            continue;
        CKvTriList& list = m_vecVertex[i]->m_vecTri;
        const size_t room = list.size() + static_cast<size_t>(uses[i]);
        list.Rehome(block, room);
        block += room;
    }
}

bool CKvMeshData::GetTriPts(unsigned index, CKvPoint3d& a, CKvPoint3d& b, CKvPoint3d& c) const
{
    if (index >= m_vecTri.size())
        return false;
    const _sTri* t = m_vecTri[index];
    a = t->m_pVert[0]->m_pt;
    b = t->m_pVert[1]->m_pt;
    c = t->m_pVert[2]->m_pt;
    return true;
}

int CKvMeshData::GetVertexIndex(const CKvPoint3d& p) const
{
    for (size_t i = m_vecVertex.size(); i-- > 0;) {
        if (m_vecVertex[i]->m_pt == p)
            return static_cast<int>(i);
    }
    return -1;
}

int CKvMeshData::GetVertexIndex2D(const CKvPoint3d& p) const
{
    for (size_t i = m_vecVertex.size(); i-- > 0;) {
        const CKvPoint3d& q = m_vecVertex[i]->m_pt;
        if (std::fabs(q.x - p.x) <= kPlanMatch && std::fabs(q.y - p.y) <= kPlanMatch)
            return static_cast<int>(i);
    }
    return -1;
}

void CKvMeshData::OutputData(std::vector<CKvTri3d>& tris) const
{
    tris.clear();
    tris.reserve(m_vecTri.size());
    for (const _sTri* t : m_vecTri)
        tris.emplace_back(t->m_pVert[0]->m_pt, t->m_pVert[1]->m_pt, t->m_pVert[2]->m_pt);
}

void CKvMeshData::InputData(const std::vector<CKvTri3d>& tris, bool clear)
{
    if (clear)
        ClearAllData();
    meshwork::CExactVertexIndex index(m_vecVertex);
    std::vector<_sVertex*> corners;
    corners.reserve(tris.size() * 3);
    for (const CKvTri3d& tri : tris) {
        for (const CKvPoint3d& p : tri.m_pts) {
            int found = -1;
            if (!index.Find(p, found))
                found = GetVertexIndex(p);
            if (found < 0) {
                _sVertex* v = AppendVertex(p);
                UpdateExtent(*v);
                index.File(v->m_nIndex);
                corners.push_back(v);
            } else {
                corners.push_back(m_vecVertex[static_cast<size_t>(found)]);
            }
        }
    }
    m_vecTri.reserve(m_vecTri.size() + tris.size());
    m_triPool.Reserve(tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        _sTri* t = m_triPool.New();
        for (int k = 0; k < 3; ++k) {
            t->m_pVert[k] = corners[3 * i + static_cast<size_t>(k)];
            t->m_pVert[k]->m_vecTri.push_back(t);
        }
        m_vecTri.push_back(t);
    }
    ResetOctTree();
}

CKvMeshData* CKvMeshData::Clone() const
{
    if (m_vecVertex.empty() && m_vecTri.empty())
        return nullptr;
    std::vector<CKvTri3d> tris;
    OutputData(tris);
    CKvMeshData* copy = new CKvMeshData;
    copy->InputData(tris, true);
    return copy;
}

void CKvMeshData::UpdateExtent(const _sVertex& v)
{
    const CKvPoint3d& p = v.m_pt;
    m_ptMax.Set(std::max(m_ptMax.x, p.x), std::max(m_ptMax.y, p.y), std::max(m_ptMax.z, p.z));
    m_ptMin.Set(std::min(m_ptMin.x, p.x), std::min(m_ptMin.y, p.y), std::min(m_ptMin.z, p.z));
}

_sVertex* CKvMeshData::AppendVertex(const CKvPoint3d& p)
{
    _sVertex* v = m_vertPool.New();
    v->m_pt = p;
    v->m_nIndex = static_cast<int>(m_vecVertex.size());
    m_vecVertex.push_back(v);
    return v;
}

_sTri* CKvMeshData::AddTri(_sVertex* a, _sVertex* b, _sVertex* c)
{
    assert(a && b && c);
    _sTri* t = m_triPool.New();
    t->m_pVert[0] = a;
    t->m_pVert[1] = b;
    t->m_pVert[2] = c;
    m_vecTri.push_back(t);
    a->m_vecTri.push_back(t);
    b->m_vecTri.push_back(t);
    c->m_vecTri.push_back(t);
    OctInsert(t);
    return t;
}

void CKvMeshData::DelTri(_sTri* t)
{
    if (!t)
        return;
    OctRemove(t);
    for (_sVertex* v : t->m_pVert)
        RemoveLast(v->m_vecTri, t);
    for (size_t i = m_vecTri.size(); i-- > 0;) {
        if (m_vecTri[i] == t) {
            m_triPool.Free(t);
            m_vecTri.erase(m_vecTri.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void CKvMeshData::DelTris(const std::vector<_sTri*>& tris)
{
    std::unordered_set<const _sTri*> doomed;
    doomed.reserve(tris.size());
    // A bit per hash of the address lets the pass over the triangle list skip the set for almost every
    // triangle that stays.
    std::vector<uint64_t> filter(kDoomFilterWords, 0);
    for (_sTri* t : tris) {
        if (!t || !doomed.insert(t).second)
            continue;
        const size_t bit = DoomBit(t);
        filter[bit >> 6] |= uint64_t{1} << (bit & 63);
        OctRemove(t);
        for (_sVertex* v : t->m_pVert)
            RemoveLast(v->m_vecTri, t);
    }
    if (doomed.empty())
        return;
    size_t kept = 0;
    for (size_t i = 0; i < m_vecTri.size(); ++i) {
        _sTri* t = m_vecTri[i];
        const size_t bit = DoomBit(t);
        if (((filter[bit >> 6] >> (bit & 63)) & 1u) && doomed.count(t))
            m_triPool.Free(t);
        else
            m_vecTri[kept++] = t;
    }
    m_vecTri.resize(kept);
}

void CKvMeshData::DelVoidVet(const _sVertex* v)
{
    for (size_t i = m_vecVertex.size(); i-- > 0;) {
        if (m_vecVertex[i] == v) {
            assert(v->m_vecTri.empty());
            m_vertPool.Free(m_vecVertex[i]);
            m_vecVertex.erase(m_vecVertex.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void CKvMeshData::DelVoidVet()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_vecVertex.size(); ++i) {
        _sVertex* v = m_vecVertex[i];
        if (v->m_vecTri.empty())
            m_vertPool.Free(v);
        else
            m_vecVertex[kept++] = v;
    }
    m_vecVertex.resize(kept);
}

_sTri* CKvMeshData::FindTriCoEdge(const _sVertex* a, const _sVertex* b, const _sTri* exclude) const
{
    if (!a || !b)
        return nullptr;
    for (size_t i = a->m_vecTri.size(); i-- > 0;) {
        _sTri* t = a->m_vecTri[i];
        if (!t || t == exclude)
            continue;
        for (size_t k = b->m_vecTri.size(); k-- > 0;) {
            if (b->m_vecTri[k] == t)
                return t;
        }
    }
    return nullptr;
}

void CKvMeshData::ResetOctTree()
{
    delete m_pOctTree;
    m_pOctTree = nullptr;
    if (m_vecTri.empty())
        return;
    m_pOctTree = new CKvOctTree;
    m_pOctTree->Create(m_ptMin.x, m_ptMin.y, m_ptMin.z, m_ptMax.x, m_ptMax.y, m_ptMax.z, kOctDepth, kOctLooseness);
    // The triangles are filed in batches: the corners of a triangle a few places ahead are asked for early,
    // and a batch walks down the tree together. In a mesh built from points in random order, consecutive
    // triangles lie far apart and each corner or cell read would otherwise wait on its own.
    const size_t n = m_vecTri.size();
    std::vector<CKvOctBox> boxes(std::min(n, kOctBatch));
    for (size_t start = 0; start < n; start += kOctBatch) {
        const size_t count = std::min(kOctBatch, n - start);
        for (size_t k = 0; k < count; ++k) {
            const size_t i = start + k;
            if (i + kAheadNode < n)
                Prefetch(m_vecTri[i + kAheadNode]);
            if (i + kAheadCorner < n) {
                for (const _sVertex* v : m_vecTri[i + kAheadCorner]->m_pVert)
                    Prefetch(v);
            }
            double minX, minY, minZ, maxX, maxY, maxZ;
            TriBox(m_vecTri[i], minX, minY, minZ, maxX, maxY, maxZ);
            boxes[k].Set(minX, minY, minZ, maxX, maxY, maxZ);
        }
        m_pOctTree->InsertBatch(&m_vecTri[start], boxes.data(), count);
    }
}

void CKvMeshData::OctInsert(_sTri* t)
{
    if (!m_pOctTree)
        return;
    double minX, minY, minZ, maxX, maxY, maxZ;
    TriBox(t, minX, minY, minZ, maxX, maxY, maxZ);
    m_pOctTree->Insert(t, minX, minY, minZ, maxX, maxY, maxZ);
}

void CKvMeshData::OctRemove(const _sTri* t)
{
    if (!m_pOctTree)
        return;
    double minX, minY, minZ, maxX, maxY, maxZ;
    TriBox(t, minX, minY, minZ, maxX, maxY, maxZ);
    m_pOctTree->Remove(t, minX, minY, minZ, maxX, maxY, maxZ);
}

}  // namespace TriMesh
