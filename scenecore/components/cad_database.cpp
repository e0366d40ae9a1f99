#include "scenecore/components/cad_database.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <typeinfo>
#include <vector>

#include "platform/core/large_pages.h"
#include "platform/core/point_hash.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/component_pool.h"
#include "scenecore/components/draw_helpers.h"
#include "scenecore/components/octree.h"
#include "scenecore/view/viewport.h"
#include "widgetry/planar_functions.h"
#include "widgetry/platform_option.h"

namespace {
constexpr SCENE_SETUPS kDefaultSceneSetups = {0, 8, 0, 0, 0};

/// A serial for a new octree, never 0 and never given twice in the process (databases on other threads
/// draw from the same counter).
unsigned long long NextOctreeSerial() {
  static std::atomic<unsigned long long> last{0};
  return ++last;
}

/// Puts a component into the tree by its extent and records in it where it went (the node, its index
/// among the node's items, the tree's serial).
void PlaceInTree(OldType::CKvOctaTree& tree, unsigned long long serial, CGouJian3D* gj) {
  const OldType::CKvBox3D& e = gj->m_Extent;
  OldType::CKvOctaNode* node =
      tree.Insert(gj, static_cast<float>(e.xmin), static_cast<float>(e.ymin), static_cast<float>(e.zmin),
                  static_cast<float>(e.xmax), static_cast<float>(e.ymax), static_cast<float>(e.zmax));
  gj->m_pOctreeNode = node;
  gj->m_nOctreeIndex = node->m_aryData.GetSize() - 1;
  gj->m_nOctreeSerial = serial;
}

/// A set of triangle pointers sized once for its content (open addressing, linear probing): the point
/// normals of a terrain of a million points ask it millions of times, and a node-based set would allocate
/// once per triangle. Pointers are only compared, never followed. The slots of a big set (tens of
/// megabytes) sit on large pages, or are made resident in one call where the system has none, instead of
/// faulting in a small page at a time.
class TriangleSet {
 public:
  explicit TriangleSet(size_t expected) {
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    m_slots.assign(capacity, nullptr);
  }
  /// Adds the triangle unless it is present; at most `expected` distinct ones. \pre t is not null.
  void Insert(const CGjTri3D* t) {
    size_t s = Home(t);
    while (m_slots[s] != nullptr && m_slots[s] != t) s = (s + 1) & (m_slots.size() - 1);
    m_slots[s] = t;
  }
  bool Contains(const CGjTri3D* t) const {
    if (t == nullptr) return false;
    for (size_t s = Home(t); m_slots[s] != nullptr; s = (s + 1) & (m_slots.size() - 1))
      if (m_slots[s] == t) return true;
    return false;
  }
  /// Starts loading the slot where a search for the triangle begins: the slots of a large set are far
  /// apart in memory, and asking for several before reading any lets their loads overlap.
  void Prefetch(const CGjTri3D* t) const { __builtin_prefetch(&m_slots[Home(t)]); }

 private:
  size_t Home(const CGjTri3D* t) const {
    const uint64_t h = platform::GoldenHash(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t) >> 4));
    return static_cast<size_t>(h >> 20) & (m_slots.size() - 1);
  }
  std::vector<const CGjTri3D*, platform::LargePageAllocator<const CGjTri3D*>> m_slots;
};

// The component as a triangle or a point, or null when it is none. The exact type is checked first: it
// is what nearly every component of those tables is, and the check costs far less than a cast through
// the class tree, which stays for anything derived.
const CGjTri3D* AsTriangle(const CGouJian3D* gj) {
  if (gj != nullptr && typeid(*gj) == typeid(CGjTri3D)) return static_cast<const CGjTri3D*>(gj);
  return dynamic_cast<const CGjTri3D*>(gj);
}
CGjPoint3D* AsPoint(CGouJian3D* gj) {
  if (gj != nullptr && typeid(*gj) == typeid(CGjPoint3D)) return static_cast<CGjPoint3D*>(gj);
  return dynamic_cast<CGjPoint3D*>(gj);
}
}  // namespace

// ---- Per-type index --------------------------------------------------------------------------------------

namespace {
constexpr std::size_t kMapPageBytes = 4096 * sizeof(CGouJian3D*) + 4096 / 8;

/// The store of the index pages of every database; never destroyed, so that a database destroyed during
/// the program's exit still finds it.
scenecore::CBlockPool& MapPageStore() {
  alignas(scenecore::CBlockPool) static unsigned char storage[sizeof(scenecore::CBlockPool)];
  static scenecore::CBlockPool* store = new (storage) scenecore::CBlockPool(kMapPageBytes);
  return *store;
}

/// A page's block: from the store, or a heap block of its own where components are not pooled (so that
/// AddressSanitizer watches it).
void* NewMapPageBlock() {
  if (!scenecore::kComponentsPooled) return ::operator new(kMapPageBytes);
  return MapPageStore().Allocate();
}
void FreeMapPageBlock(void* p) noexcept {
  if (!scenecore::kComponentsPooled) {
    ::operator delete(p, kMapPageBytes);
    return;
  }
  MapPageStore().Deallocate(p);
}
}  // namespace

CGouJian3DMap::Page::Page() {
  static_assert(kMapPageBytes == kPageSize * sizeof(CGouJian3D*) + kPageSize / 8, "one block per page");
  void* block = NewMapPageBlock();
  items = static_cast<CGouJian3D**>(block);
  present = reinterpret_cast<unsigned long long*>(items + kPageSize);
  std::memset(present, 0, kPageSize / 8);
}

CGouJian3DMap::Page::Page(const Page& other) : count(other.count) {
  void* block = NewMapPageBlock();
  std::memcpy(block, other.items, kMapPageBytes);
  items = static_cast<CGouJian3D**>(block);
  present = reinterpret_cast<unsigned long long*>(items + kPageSize);
}

CGouJian3DMap::Page& CGouJian3DMap::Page::operator=(const Page& other) {
  if (this != &other) {
    std::memcpy(items, other.items, kMapPageBytes);
    count = other.count;
  }
  return *this;
}

CGouJian3DMap::Page::~Page() { FreeMapPageBlock(items); }

CGouJian3DMap::Page* CGouJian3DMap::FindPage(DWORD id) const {
  const DWORD number = id >> kPageShift;
  if (m_pLastPage != nullptr && m_nLastPage == number) return m_pLastPage;
  const auto it = m_pages.find(number);
  if (it == m_pages.end()) return nullptr;
  m_pLastPage = const_cast<Page*>(&it->second);
  m_nLastPage = number;
  return m_pLastPage;
}

BOOL CGouJian3DMap::Lookup(DWORD id, CGouJian3D*& value) const {
  const Page* page = FindPage(id);
  if (page == nullptr) return FALSE;
  const DWORD offset = id & kOffsetMask;
  if ((page->present[offset / 64] >> (offset % 64) & 1u) == 0) return FALSE;
  value = page->items[offset];
  return TRUE;
}

CGouJian3D*& CGouJian3DMap::Entry(DWORD id) {
  Page* found = FindPage(id);
  const bool made = found == nullptr;
  if (made) {
    found = &m_pages[id >> kPageShift];
    m_pLastPage = found;
    m_nLastPage = id >> kPageShift;
  }
  Page& page = *found;
  const DWORD offset = id & kOffsetMask;
  unsigned long long& word = page.present[offset / 64];
  const unsigned long long bit = 1ull << (offset % 64);
  if ((word & bit) == 0) {
    word |= bit;
    page.items[offset] = nullptr;
    if (page.count++ == 0 && !made) --m_nEmptyPages;  // a kept empty page is in use again
    ++m_count;
  }
  return page.items[offset];
}

BOOL CGouJian3DMap::RemoveKey(DWORD id) {
  Page* found = FindPage(id);
  if (found == nullptr) return FALSE;
  Page& page = *found;
  const DWORD offset = id & kOffsetMask;
  unsigned long long& word = page.present[offset / 64];
  const unsigned long long bit = 1ull << (offset % 64);
  if ((word & bit) == 0) return FALSE;
  word &= ~bit;
  page.items[offset] = nullptr;
  --m_count;
  if (--page.count == 0) {
    // An emptied page is kept for ids that come back (an undone addition redone); only when empty pages
    // outnumber the others are they given back, all at once.
    ++m_nEmptyPages;
    if (m_nEmptyPages > kKeptEmptyPages && 2 * m_nEmptyPages > static_cast<int>(m_pages.size())) {
      for (auto it = m_pages.begin(); it != m_pages.end();) it = it->second.count == 0 ? m_pages.erase(it) : std::next(it);
      m_nEmptyPages = 0;
      m_pLastPage = nullptr;
    }
  }
  return TRUE;
}

bool CGouJian3DMap::NextPresent(unsigned long long from, DWORD& id) const {
  if (from > 0xFFFFFFFFull) return false;
  const DWORD first = static_cast<DWORD>(from >> kPageShift);
  for (auto it = m_pages.lower_bound(first); it != m_pages.end(); ++it) {
    const Page& page = it->second;
    if (page.count == 0) continue;  // a kept empty page
    DWORD offset = it->first == first ? static_cast<DWORD>(from) & kOffsetMask : 0;
    for (DWORD w = offset / 64; w < kPageSize / 64; ++w) {
      unsigned long long bits = page.present[w];
      if (w == offset / 64) bits &= ~0ull << (offset % 64);
      if (bits != 0) {
        id = (it->first << kPageShift) | (w * 64 + static_cast<DWORD>(__builtin_ctzll(bits)));
        return true;
      }
    }
  }
  return false;
}

POSITION CGouJian3DMap::GetStartPosition() const {
  DWORD id = 0;
  return NextPresent(0, id) ? PosOf(id) : nullptr;
}

void CGouJian3DMap::GetNextAssoc(POSITION& pos, DWORD& id, CGouJian3D*& value) const {
  DWORD at = 0;
  if (!NextPresent(IdOf(pos), at)) {  // everything from here on was removed meanwhile
    pos = nullptr;
    id = 0;
    value = nullptr;
    return;
  }
  id = at;
  value = FindPage(at)->items[at & kOffsetMask];
  DWORD next = 0;
  pos = NextPresent(static_cast<unsigned long long>(at) + 1, next) ? PosOf(next) : nullptr;
}

CKvCADDataBase::CKvCADDataBase()
    : m_dOffset{0.0, 0.0, 0.0},
      m_dScale{1.0, 1.0, 1.0},
      m_pOctaTree(nullptr),
      m_SceneSetups(kDefaultSceneSetups),
      m_pFrame(nullptr),
      m_bModified(0) {}

CKvCADDataBase::~CKvCADDataBase() {
  DeleteOctree();
  for (int t = 0; t < kTypeCount; ++t) {
    m_mapGouJian[t].RemoveAll();
    m_aryGouJian[t].RemoveAll();
  }
  // m_Contain, declared first, is destroyed last and deletes every component.
}

IViewPort* CKvCADDataBase::ActiveViewPort() const { return GetFrameActiveViewPort(m_pFrame); }

// ---- Virtual operations ----------------------------------------------------------------------------------

void CKvCADDataBase::CalExtent() {
  OldType::CKvBox3D box = scenecore::draw::EmptyBox();
  // A big model's components lie far apart: the extent of the one a few nodes ahead is asked for while
  // this one is taken in, so that the memory waits overlap.
  constexpr int kAhead = 8;
  POSITION ahead = m_Contain.GetHeadPosition();
  for (int k = 0; k < kAhead && ahead != nullptr; ++k) m_Contain.GetNext(ahead);
  for (POSITION pos = m_Contain.GetHeadPosition(); pos != nullptr;) {
    if (ahead != nullptr) {
      const OldType::CKvBox3D& next = m_Contain.GetNext(ahead)->m_Extent;
      __builtin_prefetch(&next);
      __builtin_prefetch(reinterpret_cast<const char*>(&next + 1) - 1);
    }
    scenecore::draw::Include(box, m_Contain.GetNext(pos)->m_Extent);
  }
  if (box.xmin > box.xmax || box.ymin > box.ymax || box.zmin > box.zmax) box = OldType::CKvBox3D();
  m_Extent = box;
}

int CKvCADDataBase::IsVisible(CGouJian3D* pGouJian) {
  return pGouJian->get_m_byteStatus() != kStatusHidden ? 1 : 0;
}

CGouJian3D* CKvCADDataBase::FindGouJian(DWORD id) { return m_Contain.FindGouJian(id); }

DWORD CKvCADDataBase::GetNextID(BYTE type) { return m_Contain.GetNextID(type); }

int CKvCADDataBase::DeleteGouJian(CGouJian3DList& list) {
  int all = 1;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (DeleteGouJian(list.GetNext(pos)) == 0) all = 0;
  return all;
}

int CKvCADDataBase::DeleteGouJian(CGouJian3D* pGouJian) {
  if (!m_Contain.Contains(pGouJian)) return 0;
  IViewPort* view = ActiveViewPort();
  OnDelGouJian(pGouJian);
  m_Contain.DeleteGouJian(pGouJian);
  m_bModified = 1;
  if (view != nullptr) view->InvalidateViewPort();
  return 1;
}

int CKvCADDataBase::AddGouJian(CGouJian3DList& list) {
  int all = 1;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (AddGouJian(list.GetNext(pos)) == 0) all = 0;
  return all;
}

int CKvCADDataBase::AddGouJian(CGouJian3D* pGouJian) {
  if (m_Contain.AddGoujian(pGouJian) == 0) return 0;
  OnAddGouJian(pGouJian);
  m_bModified = 1;
  if (IViewPort* view = ActiveViewPort()) view->InvalidateViewPort();
  return 1;
}

// Runs the database's hook for each component an undo or redo moved: OnDelGouJian for one that left the
// container, OnAddGouJian for one that came back.
void CKvCADDataBase::ApplyReportedOperations(CGouJian3DList& list, COperTypeArray& opers) {
  // A large group's components are scattered over the heap: ask for the one a few nodes ahead.
  constexpr int kAhead = 8;
  POSITION ahead = list.GetHeadPosition();
  for (int k = 0; k < kAhead && ahead != nullptr; ++k) list.GetNext(ahead);
  int i = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++i) {
    if (ahead != nullptr) __builtin_prefetch(list.GetNext(ahead));
    CGouJian3D* gj = list.GetNext(pos);
    if (opers[i] == OPER_DEL)
      OnDelGouJian(gj);
    else
      OnAddGouJian(gj);
  }
}

void CKvCADDataBase::Undo(CWnd* pWnd) {
  CGouJian3DList list;
  COperTypeArray opers;
  m_Contain.Undo(pWnd, list, opers);
  BeforeUndo(list);
  ApplyReportedOperations(list, opers);
  AfterUndo(list);
  MergeViewPortObjects(list, opers);
  m_bModified = 1;
  platform::InvalidateWindow(pWnd, true);
}

void CKvCADDataBase::Redo(CWnd* pWnd) {
  CGouJian3DList list;
  COperTypeArray opers;
  m_Contain.Redo(pWnd, list, opers);
  BeforeRedo(list);
  ApplyReportedOperations(list, opers);
  AfterRedo(list);
  MergeViewPortObjects(list, opers);
  m_bModified = 1;
  platform::InvalidateWindow(pWnd, true);
}

void CKvCADDataBase::BeforeUndo(CGouJian3DList&) {}
void CKvCADDataBase::AfterUndo(CGouJian3DList&) {}
void CKvCADDataBase::BeforeRedo(CGouJian3DList&) {}
void CKvCADDataBase::AfterRedo(CGouJian3DList&) {}

void CKvCADDataBase::OnAddGouJian(CGouJian3D* pGouJian) {
  m_mapGouJian[pGouJian->get_Gjlx()].SetAt(pGouJian->m_dwGouJianID, pGouJian);
  if (!pGouJian->m_bCalculated) {
    pGouJian->OnCalcParameters();
    pGouJian->CalExtent();
    pGouJian->m_bCalculated = 1;
  }
  if (m_pOctaTree != nullptr) {
    OctreeInsert(pGouJian);
    ++m_pOctaTree->m_nCount;
  }
}

void CKvCADDataBase::OnDelGouJian(CGouJian3D* pGouJian) {
  pGouJian->OnDestroy();
  m_mapGouJian[pGouJian->get_Gjlx()].RemoveKey(pGouJian->m_dwGouJianID);
  if (m_pOctaTree != nullptr && InOctree(pGouJian)) {
    OctreeRemove(pGouJian);
    --m_pOctaTree->m_nCount;
  }
}

void CKvCADDataBase::EmbraceNewGouJian(CGouJian3D*) {}
void CKvCADDataBase::MergeViewPortObjects(CGouJian3DList&, COperTypeArray&) {}
void CKvCADDataBase::RemoveGjFromViewPortObjects(CGouJian3D*) {}
void CKvCADDataBase::Start() { m_Contain.Start(); }
void CKvCADDataBase::UndoInit() { m_Contain.UndoInit(); }
int CKvCADDataBase::CanUndo() { return m_Contain.CanUndo(); }
int CKvCADDataBase::CanRedo() { return m_Contain.CanRedo(); }

// ---- Other operations ------------------------------------------------------------------------------------

void CKvCADDataBase::InitMe() {
  DeleteOctree();
  m_bOctreeAsked = false;
  for (int t = 0; t < kTypeCount; ++t) {
    m_mapGouJian[t].RemoveAll();
    m_aryGouJian[t].RemoveAll();
  }
  m_Contain.DestroyData();
  OnInitMe();
}

void CKvCADDataBase::DeleteOctree() {
  delete m_pOctaTree;
  m_pOctaTree = nullptr;
  m_nOctreeSerial = 0;
  m_octreeHoles.clear();
}

void CKvCADDataBase::OctreeInsert(CGouJian3D* pGouJian) {
  if (InOctree(pGouJian)) OctreeRemove(pGouJian);
  PlaceInTree(*m_pOctaTree, m_nOctreeSerial, pGouJian);
}

void CKvCADDataBase::OctreeRemove(CGouJian3D* pGouJian) {
  // The entry is cleared in place so that the other items of the node keep their order and indices; a
  // node whose entries are mostly cleared is compacted.
  OldType::CKvOctaNode* node = pGouJian->m_pOctreeNode;
  node->m_aryData[pGouJian->m_nOctreeIndex] = nullptr;
  pGouJian->m_pOctreeNode = nullptr;
  pGouJian->m_nOctreeSerial = 0;
  int& holes = m_octreeHoles[node];
  ++holes;
  OldType::CKvOctaItems& items = node->m_aryData;
  if (2 * holes <= items.GetSize()) return;
  int kept = 0;
  for (int i = 0; i < items.GetSize(); ++i) {
    void* item = items[i];
    if (item == nullptr) continue;
    items[kept] = item;
    static_cast<CGouJian3D*>(item)->m_nOctreeIndex = kept;
    ++kept;
  }
  items.SetSize(kept);
  m_octreeHoles.erase(node);
}

void CKvCADDataBase::CreateOctaTree() {
  DeleteOctree();
  m_pOctaTree = new OldType::CKvOctaTree;
  m_pOctaTree->Create(static_cast<float>(m_Extent.xmin), static_cast<float>(m_Extent.ymin),
                      static_cast<float>(m_Extent.zmin), static_cast<float>(m_Extent.xmax),
                      static_cast<float>(m_Extent.ymax), static_cast<float>(m_Extent.zmax),
                      G_cCADPlatOption.m_nOctaTreeDepth, G_cCADPlatOption.m_fOctaTreeRatio);
  m_nOctreeSerial = NextOctreeSerial();
  // Every component once, in list order, into the empty tree.
  for (POSITION pos = m_Contain.GetHeadPosition(); pos != nullptr;) {
    PlaceInTree(*m_pOctaTree, m_nOctreeSerial, m_Contain.GetNext(pos));
  }
  m_pOctaTree->m_nCount = m_Contain.GetCount();
}

void CKvCADDataBase::GetInterBox(const OldType::CKvBox3D& box, CGouJian3DList& out) {
  if (m_pOctaTree == nullptr && m_bOctreeAsked) CreateOctaTree();
  if (m_pOctaTree == nullptr) return;
  CPtrArray nodes;
  m_pOctaTree->Search(static_cast<float>(box.xmin), static_cast<float>(box.ymin), static_cast<float>(box.zmin),
                      static_cast<float>(box.xmax), static_cast<float>(box.ymax), static_cast<float>(box.zmax), nodes);
  out.RemoveAll();
  for (int n = 0; n < nodes.GetSize(); ++n) {
    const OldType::CKvOctaItems& items = static_cast<OldType::CKvOctaNode*>(nodes[n])->m_aryData;
    for (int i = 0; i < items.GetSize(); ++i)
      if (items[i] != nullptr) out.AddTail(static_cast<CGouJian3D*>(items[i]));
  }
}

namespace {
/// Components the point normals read ahead of their use at a time.
constexpr size_t kNormalBatch = 16;

/// Takes the next components of `map` from `pos` into `batch`, up to a batch, each asked for from memory
/// ahead of its use. \return the number taken
size_t NextBatch(const CGouJian3DMap& map, POSITION& pos, CGouJian3D* (&batch)[kNormalBatch]) {
  size_t read = 0;
  while (read < kNormalBatch && pos != nullptr) {
    DWORD id;
    map.GetNextAssoc(pos, id, batch[read]);
    if (batch[read] != nullptr) __builtin_prefetch(batch[read]);
    ++read;
  }
  return read;
}
}  // namespace

void CKvCADDataBase::CalPointNormal() {
  // Only triangles in the database count: a point may still list a triangle that was deleted since.
  const CGouJian3DMap& tris = m_mapGouJian[kTypeTriangle];
  TriangleSet live(static_cast<size_t>(tris.GetCount()));
  // The triangles go in a batch at a time: each component is asked for before its type is read, and each
  // slot before its insert, so that the loads of a batch overlap.
  CGouJian3D* batch[kNormalBatch];
  const CGjTri3D* found[kNormalBatch];
  POSITION pos = tris.GetStartPosition();
  while (pos != nullptr) {
    const size_t read = NextBatch(tris, pos, batch);
    size_t kept = 0;
    for (size_t i = 0; i < read; ++i)
      if (const CGjTri3D* t = AsTriangle(batch[i])) {
        live.Prefetch(t);
        found[kept++] = t;
      }
    for (size_t i = 0; i < kept; ++i) live.Insert(found[i]);
  }

  // The points likewise: a batch of them asked for, then their triangle lists, then the slots of the
  // triangles listed, before the normals are summed.
  const CGouJian3DMap& points = m_mapGouJian[scenecore::kTypePoint];
  CGjPoint3D* ready[kNormalBatch];
  pos = points.GetStartPosition();
  while (pos != nullptr) {
    const size_t read = NextBatch(points, pos, batch);
    size_t kept = 0;
    for (size_t i = 0; i < read; ++i)
      if (CGjPoint3D* p = AsPoint(batch[i])) {
        if (p->m_aryTri.GetSize() > 0) __builtin_prefetch(&p->m_aryTri[0]);
        ready[kept++] = p;
      }
    for (size_t i = 0; i < kept; ++i)
      for (int k = 0; k < ready[i]->m_aryTri.GetSize(); ++k)
        if (ready[i]->m_aryTri[k] != nullptr) live.Prefetch(ready[i]->m_aryTri[k]);
    for (size_t i = 0; i < kept; ++i) {
      CGjPoint3D* p = ready[i];
      double n[3] = {0.0, 0.0, 0.0};
      for (int k = 0; k < p->m_aryTri.GetSize(); ++k) {
        const CGjTri3D* t = p->m_aryTri[k];
        if (!live.Contains(t)) continue;
        n[0] += t->m_dNormal[0], n[1] += t->m_dNormal[1], n[2] += t->m_dNormal[2];
      }
      const double len = widgetry::vector_len(n);
      for (int k = 0; k < 3; ++k) p->m_dNormal[k] = len > 0.0 ? n[k] / len : 0.0;
    }
  }
  scenecore::NoteGeometryChange();
}

void CKvCADDataBase::SetExtent(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  m_Extent.xmin = xmin, m_Extent.ymin = ymin, m_Extent.zmin = zmin;
  m_Extent.xmax = xmax, m_Extent.ymax = ymax, m_Extent.zmax = zmax;
}

void CKvCADDataBase::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                               double& zmax) const {
  xmin = m_Extent.xmin, ymin = m_Extent.ymin, zmin = m_Extent.zmin;
  xmax = m_Extent.xmax, ymax = m_Extent.ymax, zmax = m_Extent.zmax;
}

void CKvCADDataBase::SetSceneSetups(const SCENE_SETUPS& setups) {
  m_SceneSetups = setups;
  if (m_SceneSetups.byteSetup1 > kMaxSetup1) m_SceneSetups.byteSetup1 = kMaxSetup1;
  if (m_SceneSetups.byteSnapStep > kMaxSnapStep) m_SceneSetups.byteSnapStep = kMaxSnapStep;
}

void CKvCADDataBase::GetSceneSetups(SCENE_SETUPS& setups) const { setups = m_SceneSetups; }

const std::vector<CGouJian3D*>& CKvCADDataBase::Drawables() {
  // A model holds far more components that draw nothing (the triangles its solids draw) than components
  // that draw, and its list's nodes and components lie all over the heap: walking the whole list each
  // frame costs more than the drawing. The components that can draw are gathered, in list order, again
  // only when the list has changed; whether one is hidden or highlighted is read at every drawing.
  if (!m_bDrawablesMade || m_nDrawablesChange != m_Contain.GetChangeCount()) {
    m_drawables.clear();
    for (POSITION pos = m_Contain.GetHeadPosition(); pos != nullptr;) {
      CGouJian3D* gj = m_Contain.GetNext(pos);
      if (!gj->DrawsNothing()) m_drawables.push_back(gj);
    }
    m_nDrawablesChange = m_Contain.GetChangeCount();
    m_bDrawablesMade = true;
  }
  return m_drawables;
}

void CKvCADDataBase::DrawGL(UINT mode) {
  Drawables();
  // Components are fetched a few steps ahead, so that reading their status overlaps.
  constexpr size_t kAhead = 8;
  const size_t count = m_drawables.size();
  for (size_t i = 0; i < count && i < kAhead; ++i) __builtin_prefetch(&m_drawables[i]->m_byteStatus);
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(&m_drawables[i + kAhead]->m_byteStatus);
    CGouJian3D* gj = m_drawables[i];
    const BYTE status = gj->m_byteStatus;
    if (status != kStatusHidden) gj->DrawGL(mode, m_dOffset, m_dScale, 0, status == kStatusHighlighted ? 1 : 0);
  }
}
