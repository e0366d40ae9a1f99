#include "scenecore/components/component_pool.h"

#include <pthread.h>

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/large_pages.h"

namespace scenecore {

namespace {

constexpr std::size_t kClassCount = CComponentPool::kLargestSlot / CComponentPool::kGranule;
static_assert(CComponentPool::kLargestSlot % CComponentPool::kGranule == 0, "whole granules");
static_assert((CComponentPool::kChunkBytes & (CComponentPool::kChunkBytes - 1)) == 0,
              "a chunk is found by masking: its size is a power of two");
static_assert(alignof(std::max_align_t) <= CComponentPool::kGranule, "a slot holds any object");

/// The class index of a size of at most kLargestSlot bytes.
std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / CComponentPool::kGranule;
}

/// The pages of a small-page chunk made resident at its mapping (its head and first slots); each further
/// run adds half of what is resident, up to kLongestRunBytes at a time and the whole chunk in the end.
constexpr std::size_t kFirstRunBytes = std::size_t(16) << 10;
static_assert(CComponentPool::kChunkBytes % kFirstRunBytes == 0, "the runs end on the chunk's end");
/// The longest run: a class's last chunk has at most this much resident beyond its slots (a page is dear
/// to touch on a virtual machine), where doubling runs would leave up to half the chunk untouched but
/// resident. A chunk then takes a few dozen calls at most.
constexpr std::size_t kLongestRunBytes = std::size_t(256) << 10;
/// The small page, the unit of residency.
constexpr std::size_t kPageBytes = 4096;

/// The start of the `unit`-aligned block (a power of two) holding p.
char* BlockStart(const void* p, std::size_t unit) {
  return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t(unit) - 1));
}

/// A helper thread that reads one byte of every small page of the runs it is given: pages already made
/// resident for slots a caller said are coming (Expect), ahead of the thread that will fill them. On a
/// virtual machine a page made resident still costs its first touch, some microseconds each (the host
/// maps it then); read here first, on another processor, that cost is off the filling thread. It makes no
/// page resident and writes nothing: where it has not come yet, the filler touches the page as ever.
/// The runs are read a step of each in turn, as the fillers fill their classes side by side. A chunk
/// going back to the system is first taken out of its work (Forget), which waits while it reads there.
class PageToucher {
 public:
  /// The toucher of the process (a new one in a forked child), or null where none can run.
  static PageToucher* Get() {
    static const bool registered = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
    if (!registered) return nullptr;
    std::lock_guard<std::mutex> guard(CreationLock());
    if (s_toucher == nullptr) s_toucher = new PageToucher;  // never destroyed: the thread never ends
    return s_toucher->m_usable ? s_toucher : nullptr;
  }

  /// Reads the pages of [from, to), within one chunk, when its turn comes.
  void Touch(char* from, char* to) {
    if (from >= to) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_runs.emplace_back(from, to);
    m_wake.notify_one();
  }

  /// Drops the runs within the chunk at `chunk` and waits while the thread reads there.
  void Forget(const char* chunk) {
    std::unique_lock<std::mutex> lock(m_lock);
    for (auto it = m_runs.begin(); it != m_runs.end();)
      it = ChunkOf(it->first) == chunk ? m_runs.erase(it) : it + 1;
    m_done.wait(lock, [&] { return m_reading != chunk; });
  }

  /// Forget on the toucher there is, if any (a chunk going back to the system).
  static void ForgetChunk(const char* chunk) {
    PageToucher* toucher;
    {
      std::lock_guard<std::mutex> guard(CreationLock());
      toucher = s_toucher;
    }
    if (toucher != nullptr) toucher->Forget(chunk);
  }

 private:
  /// Bytes read of a run before the next run's turn.
  static constexpr std::size_t kStepBytes = std::size_t(64) << 10;

  PageToucher() {
    try {
      std::thread(&PageToucher::Run, this).detach();
      m_usable = true;
    } catch (const std::system_error&) {
      m_usable = false;  // no thread: the fillers touch their pages themselves
    }
  }

  static const char* ChunkOf(const char* p) { return BlockStart(p, CComponentPool::kChunkBytes); }
  static void ReadPages(const char* from, const char* to) {
    for (const char* p = from; p < to; p += kPageBytes) {
#if defined(__x86_64__) || defined(__i386__)
      // A load the compiler does not see: the filler may be writing the page meanwhile.
      __asm__ __volatile__("movb (%0), %%al" : : "r"(p) : "al");
#else
      (void)p;
#endif
    }
  }

  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_wake.wait(lock, [&] { return !m_runs.empty(); });
      const std::pair<char*, char*> run = m_runs.front();
      m_runs.pop_front();
      char* end = run.second - run.first > static_cast<std::ptrdiff_t>(kStepBytes) ? run.first + kStepBytes : run.second;
      if (end < run.second) m_runs.emplace_back(end, run.second);
      m_reading = ChunkOf(run.first);
      lock.unlock();
      ReadPages(run.first, end);
      lock.lock();
      m_reading = nullptr;
      m_done.notify_all();
    }
  }

  static std::mutex& CreationLock() {
    static std::mutex* lock = new std::mutex;  // never destroyed, as the toucher
    return *lock;
  }
  // Around a fork the toucher's lock is held, so that the child does not inherit it taken by a thread it
  // does not have; the child, which has no toucher thread, makes a new toucher when it needs one.
  static void BeforeFork() {
    CreationLock().lock();
    if (s_toucher != nullptr) s_toucher->m_lock.lock();
  }
  static void AfterForkInParent() {
    if (s_toucher != nullptr) s_toucher->m_lock.unlock();
    CreationLock().unlock();
  }
  static void AfterForkInChild() {
    s_toucher = nullptr;  // the parent's stays with the parent (its memory is the child's copy, left alone)
    CreationLock().unlock();
  }

  static inline PageToucher* s_toucher = nullptr;
  std::mutex m_lock;
  std::condition_variable m_wake;   ///< runs were added
  std::condition_variable m_done;   ///< a step was read
  std::deque<std::pair<char*, char*>> m_runs;
  const char* m_reading = nullptr;  ///< the chunk being read now, or null
  bool m_usable = false;
};

/// Hands the pages of [from, to), made resident for expected slots, to the toucher.
void TouchAhead(char* from, char* to) {
  if (PageToucher* toucher = PageToucher::Get()) toucher->Touch(from, to);
}

/// A chunk mapped with large pages asked for (`large`), or on small pages of which the first
/// `residentBytes` (whole small pages) are made resident.
void* MapChunk(bool large, std::size_t residentBytes) {
  void* p = platform::MapAlignedPages(CComponentPool::kChunkBytes, CComponentPool::kChunkBytes, large);
  if (p != nullptr && !large) platform::PopulatePages(p, residentBytes);
  return p;
}
void UnmapChunk(void* p) {
  PageToucher::ForgetChunk(static_cast<const char*>(p));
  platform::UnmapAlignedPages(p, CComponentPool::kChunkBytes, CComponentPool::kChunkBytes);
}

/// The head of a chunk, at its start; the slots follow.
struct Chunk {
  CComponentPool::SizeClass* owner;
  Chunk* prev;          ///< neighbours in the class's list of open or of full chunks
  Chunk* next;
  void* freeList;       ///< slots given back, each holding the next
  char* fresh;          ///< the first slot never handed out
  char* end;            ///< past the last whole slot
  char* ready;          ///< past the pages made resident so far (the chunk's end on large pages)
  std::size_t span;     ///< bytes of the chunk: kChunkBytes, or kShareBytes for a share of a shared chunk
  std::size_t live;     ///< slots handed out and not given back
  bool open;            ///< in the class's list of chunks with a free slot, else in that of full ones
};

// A class's first chunk is a share cut from a chunk shared by up to eight classes, each share aligned on
// its size: the first slots of many classes then lie on one large page where the system offers them (a
// class with a few kilobytes of slots costs an eighth of a large page, not a large page or small pages
// touched one by one), and are made resident run by run on small pages elsewhere.
constexpr std::size_t kShareBytes = CComponentPool::kShareBytes;
constexpr std::size_t kSharesPerChunk = CComponentPool::kChunkBytes / kShareBytes;
static_assert(kShareBytes % kFirstRunBytes == 0 && CComponentPool::kChunkBytes % kShareBytes == 0,
              "a share's runs end on its end, and shares tile a chunk");

/// The chunk holding slot `p`: the chunk at the chunk boundary below it, or, where that is a share (the
/// first share of a shared chunk always has its head there), the share at the share boundary below it.
Chunk* ChunkOfSlot(const void* p) {
  auto* c = reinterpret_cast<Chunk*>(BlockStart(p, CComponentPool::kChunkBytes));
  return c->span == CComponentPool::kChunkBytes ? c : reinterpret_cast<Chunk*>(BlockStart(p, kShareBytes));
}

/// A chunk's head of `span` bytes at `at`, in no class yet.
Chunk* NewHead(void* at, std::size_t span) {
  return ::new (at) Chunk{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, span, 0, false};
}

/// A class expecting at least this share of a chunk's slots (a quarter) maps its first chunk whole: a
/// large page then costs less than the small pages it replaces.
constexpr std::size_t kExpectedShareOfChunk = 4;

}  // namespace

/// The head takes whole granules, so that the slots after it stay aligned.
constexpr std::size_t kHeadBytes =
    (sizeof(Chunk) + CComponentPool::kGranule - 1) / CComponentPool::kGranule * CComponentPool::kGranule;
static_assert(kHeadBytes + CComponentPool::kLargestSlot <= kShareBytes / 8, "a share holds many of the largest slots");

/// The chunks a pool's classes take their shares from. A share given back keeps the pages made resident
/// in it for the next class that takes it; a shared chunk none of whose shares is taken goes back to the
/// system. Classes call in holding their own lock (never the other way round).
struct CComponentPool::Shares {
  struct Record {
    char* base;
    bool large;     ///< mapped with large pages asked for
    unsigned taken; ///< bit i: share i belongs to a class
    std::size_t ready[kSharesPerChunk];  ///< bytes of share i made resident so far
  };
  std::mutex lock;
  std::vector<Record> records;

  ~Shares() {
    for (const Record& r : records) UnmapChunk(r.base);
  }

  /// A share whose first `residentBytes` (whole small pages) are resident, all of it on a large page:
  /// its start, with `ready` past its resident pages and `large` whether it lies on a large page. Null
  /// when no chunk can be mapped.
  char* Take(std::size_t residentBytes, char*& ready, bool& large) {
    std::lock_guard<std::mutex> guard(lock);
    Record* r = nullptr;
    for (Record& each : records) {
      if (each.taken != (1u << kSharesPerChunk) - 1) {
        r = &each;
        break;
      }
    }
    if (r == nullptr) {
      const bool onLarge = platform::LargePagesOffered();
      void* raw = MapChunk(onLarge, 0);
      if (raw == nullptr) return nullptr;
      // The first share's head is always there, so that a slot's chunk is found through it.
      NewHead(raw, kShareBytes);
      Record fresh{static_cast<char*>(raw), onLarge, 0, {}};
      for (std::size_t& bytes : fresh.ready) bytes = onLarge ? kShareBytes : 0;
      try {
        records.push_back(fresh);
      } catch (const std::bad_alloc&) {
        UnmapChunk(raw);
        return nullptr;
      }
      r = &records.back();
    }
    std::size_t i = 0;
    while ((r->taken & (1u << i)) != 0) ++i;
    r->taken |= 1u << i;
    char* share = r->base + i * kShareBytes;
    // The first share's head was made with the chunk and keeps its span: other threads read it to find
    // the shares of their slots.
    if (i != 0) NewHead(share, kShareBytes);
    if (r->ready[i] < residentBytes) {
      platform::PopulatePages(share + r->ready[i], residentBytes - r->ready[i]);
      r->ready[i] = residentBytes;
    }
    ready = share + r->ready[i];
    large = r->large;
    return share;
  }

  /// Takes back the share of `c`, which no class uses any more.
  void Give(Chunk* c) {
    char* share = reinterpret_cast<char*>(c);
    char* base = BlockStart(share, CComponentPool::kChunkBytes);
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = records.begin(); it != records.end(); ++it) {
      if (it->base != base) continue;
      const std::size_t i = static_cast<std::size_t>(share - base) / kShareBytes;
      it->ready[i] = static_cast<std::size_t>(c->ready - share);
      it->taken &= ~(1u << i);
      if (it->taken == 0) {
        UnmapChunk(base);
        records.erase(it);
      }
      return;
    }
    assert(false && "a share of no shared chunk");
  }
};

struct CComponentPool::SizeClass {
  mutable std::mutex lock;
  std::size_t slot = 0;        ///< slot size of the class
  Chunk* open = nullptr;       ///< chunks with a free slot; allocation takes the first
  Chunk* full = nullptr;       ///< chunks without one
  Chunk* spare = nullptr;      ///< the one empty chunk kept, or null
  std::size_t chunks = 0;      ///< chunks held
  std::size_t live = 0;        ///< slots handed out over all chunks
  /// Slots Expect was told of while the class held no chunk, too few to map a chunk whole for: the first
  /// chunk has their pages made resident at its mapping. 0 when none.
  std::size_t expected = 0;
  /// Slots Expect was told of and not yet cut: a further chunk on small pages has the pages of as many as
  /// it holds made resident at its mapping.
  std::size_t pending = 0;
  /// Where the class's first chunk is taken as a share; null for a pool of blocks (whose chunks are all
  /// whole).
  CComponentPool::Shares* shares = nullptr;

  /// Puts `c`, in no list, at the front of the open list (true) or of the full list (false).
  void Push(Chunk* c, bool toOpen) {
    Chunk*& head = toOpen ? open : full;
    c->prev = nullptr;
    c->next = head;
    if (head != nullptr) head->prev = c;
    head = c;
    c->open = toOpen;
  }
  /// Takes `c` out of its list.
  void Unlink(Chunk* c) {
    Chunk*& head = c->open ? open : full;
    if (c->prev != nullptr) c->prev->next = c->next;
    else head = c->next;
    if (c->next != nullptr) c->next->prev = c->prev;
    c->prev = c->next = nullptr;
  }
  void Move(Chunk* c, bool toOpen) {
    Unlink(c);
    Push(c, toOpen);
  }

  /// Maps a chunk and puts it at the front of the open list: on large pages (`large`), or on small pages
  /// with its first `residentBytes` (whole small pages) made resident. Caller holds the lock.
  /// Null when no chunk can be mapped.
  Chunk* NewChunk(bool large, std::size_t residentBytes) {
    void* raw = MapChunk(large, residentBytes);
    if (raw == nullptr) return nullptr;
    char* base = static_cast<char*>(raw);
    NewHead(raw, kChunkBytes);
    return Place(base, large ? base + kChunkBytes : base + residentBytes);
  }

  /// Takes a share for the class's first chunk, with at least its first `residentBytes` resident, and puts
  /// it at the front of the open list; `large` tells whether it lies on a large page. Caller holds the
  /// lock. Null when no chunk can be mapped.
  Chunk* NewShare(std::size_t residentBytes, bool& large) {
    char* ready = nullptr;
    char* base = shares->Take(residentBytes, ready, large);
    return base == nullptr ? nullptr : Place(base, ready);
  }

  /// Gives the class the chunk whose head (with its span) is at `base`, resident up to `ready`, and puts it
  /// at the front of the open list. The span is left as it is: the head of a shared chunk's first share is
  /// read by other threads meanwhile.
  Chunk* Place(char* base, char* ready) {
    Chunk* c = reinterpret_cast<Chunk*>(base);
    char* first = base + kHeadBytes;
    c->owner = this;
    c->freeList = nullptr;
    c->fresh = first;
    c->end = first + (c->span - kHeadBytes) / slot * slot;
    c->ready = ready;
    c->live = 0;
    Push(c, true);
    ++chunks;
    return c;
  }

  /// Gives a chunk no longer held back: a whole one to the system, a share to the shared chunks.
  void Drop(Chunk* c) {
    if (c->span == kChunkBytes) {
      UnmapChunk(c);
    } else {
      shares->Give(c);
    }
  }

  /// Caller holds the lock. See CComponentPool::Expect.
  void Expect(std::size_t count) {
    pending = count;
    if (chunks > 0) {
      // Slots of a chunk on small pages: the pages of the next `count` slots are made resident at once.
      if (Chunk* c = open) {
        char* base = reinterpret_cast<char*>(c);
        const std::size_t room = static_cast<std::size_t>(c->end - c->fresh) / slot;
        const std::size_t reach = static_cast<std::size_t>(c->fresh - base) + std::min(count, room) * slot;
        char* to = base + (reach + kPageBytes - 1) / kPageBytes * kPageBytes;
        if (to > c->ready) {
          platform::PopulatePages(c->ready, static_cast<std::size_t>(to - c->ready));
          TouchAhead(c->ready, to);
          c->ready = to;
        }
      }
      return;
    }
    const std::size_t perChunk = (kChunkBytes - kHeadBytes) / slot;
    if (count < perChunk / kExpectedShareOfChunk) {
      // The first chunk, when it comes, has the pages of these slots made resident in one call rather
      // than in doubling runs that may reach twice as far.
      expected = count;
      return;
    }
    // The slots' pages at once, in whole small pages, up to the chunk's end.
    const std::size_t bytes = kHeadBytes + std::min(count, perChunk) * slot;
    const bool large = platform::LargePagesOffered();
    // Empty until the slots come, the chunk is the class's kept one: it never adds to what Give keeps.
    const std::size_t resident = std::min(kChunkBytes, (bytes + kPageBytes - 1) / kPageBytes * kPageBytes);
    spare = NewChunk(large, large ? 0 : resident);
    if (spare != nullptr && !large) TouchAhead(reinterpret_cast<char*>(spare), reinterpret_cast<char*>(spare) + resident);
    expected = 0;
  }

  /// Caller holds the lock. Null when no chunk can be mapped.
  void* Take() {
    Chunk* c = open;
    if (c == nullptr) {
      // A class's first chunk is a share of a shared chunk (unless more slots were told of than a share
      // holds), so that a class holding a few slots costs a share of a large page, or kilobytes of small
      // pages made resident run by run as its slots are cut, where the system offers no large pages.
      // Its further chunks are whole and ask for large pages where the system offers them, as does a
      // first chunk for more expected slots than a share holds.
      // Slots expected for this chunk have their pages made resident at once (whole small pages): those
      // told of for the first chunk, and for a further one the slots still expected that it holds.
      const std::size_t coming = chunks == 0 ? expected : pending;
      const std::size_t wanted = std::min(kChunkBytes, (kHeadBytes + std::min(coming, kChunkBytes / slot) * slot + kPageBytes - 1) /
                                                           kPageBytes * kPageBytes);
      bool large = false;
      if (chunks == 0 && shares != nullptr && wanted <= kShareBytes) {
        c = NewShare(std::max(kFirstRunBytes, wanted), large);
      } else {
        large = (chunks > 0 || wanted > kShareBytes) && platform::LargePagesOffered();
        c = NewChunk(large, std::max(kFirstRunBytes, wanted));
      }
      if (c == nullptr) return nullptr;
      if (!large && wanted > kFirstRunBytes) TouchAhead(reinterpret_cast<char*>(c), reinterpret_cast<char*>(c) + wanted);
      expected = 0;
    }
    void* p;
    if (c->freeList != nullptr) {
      p = c->freeList;
      c->freeList = *static_cast<void**>(p);
    } else {
      assert(c->fresh + slot <= c->end);
      while (c->fresh + slot > c->ready) {
        // The next run: half as many pages as are resident already (whole first runs), up to the longest
        // run and the chunk's end.
        char* base = reinterpret_cast<char*>(c);
        const std::size_t half = static_cast<std::size_t>(c->ready - base) / 2 / kFirstRunBytes * kFirstRunBytes;
        const std::size_t run = std::min<std::size_t>({std::max(half, kFirstRunBytes), kLongestRunBytes,
                                                       static_cast<std::size_t>(base + c->span - c->ready)});
        platform::PopulatePages(c->ready, run);
        c->ready += run;
      }
      p = c->fresh;
      c->fresh += slot;
    }
    if (c == spare) spare = nullptr;
    if (pending > 0) --pending;
    ++c->live;
    ++live;
    if (c->freeList == nullptr && c->fresh + slot > c->end) Move(c, false);
    return p;
  }

  /// Caller holds the lock; `p` is a slot of `c`.
  void Give(Chunk* c, void* p) {
    assert(c->live > 0);
    *static_cast<void**>(p) = c->freeList;
    c->freeList = p;
    --c->live;
    --live;
    if (!c->open) Move(c, true);
    if (c->live != 0) return;
    if (spare == nullptr) {
      spare = c;
      return;
    }
    Unlink(c);
    --chunks;
    Drop(c);
  }

  /// Releases every chunk (the pool's destruction).
  void ReleaseAll() {
    for (Chunk* head : {open, full}) {
      while (head != nullptr) {
        Chunk* c = head;
        head = c->next;
        Drop(c);
      }
    }
    open = full = spare = nullptr;
    chunks = live = expected = pending = 0;
  }
};

CComponentPool::CComponentPool() : m_shares(new Shares), m_classes(new SizeClass[kClassCount]) {
  for (std::size_t i = 0; i < kClassCount; ++i) {
    m_classes[i].slot = (i + 1) * kGranule;
    m_classes[i].shares = m_shares.get();
  }
}

CComponentPool::~CComponentPool() {
  for (std::size_t i = 0; i < kClassCount; ++i) {
    std::lock_guard<std::mutex> guard(m_classes[i].lock);
    m_classes[i].ReleaseAll();
  }
}

void* CComponentPool::Allocate(std::size_t size) {
  if (size > kLargestSlot) return ::operator new(size);
  SizeClass& k = m_classes[ClassOf(size)];
  void* p;
  {
    std::lock_guard<std::mutex> guard(k.lock);
    p = k.Take();
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void CComponentPool::Deallocate(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (size > kLargestSlot) {
    ::operator delete(p, size);
    return;
  }
  Chunk* c = ChunkOfSlot(p);
  SizeClass& k = *c->owner;
  assert(&k == &m_classes[ClassOf(size)]);
  std::lock_guard<std::mutex> guard(k.lock);
  k.Give(c, p);
}

void CComponentPool::Expect(std::size_t size, std::size_t count) {
  if (size > kLargestSlot || count == 0) return;
  SizeClass& k = m_classes[ClassOf(size)];
  std::lock_guard<std::mutex> guard(k.lock);
  k.Expect(count);
}

std::size_t CComponentPool::ChunkCount() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < kClassCount; ++i) {
    std::lock_guard<std::mutex> guard(m_classes[i].lock);
    n += m_classes[i].chunks;
  }
  return n;
}

std::size_t CComponentPool::ChunkCount(std::size_t size) const {
  if (size > kLargestSlot) return 0;
  const SizeClass& k = m_classes[ClassOf(size)];
  std::lock_guard<std::mutex> guard(k.lock);
  return k.chunks;
}

std::size_t CComponentPool::LiveCount(std::size_t size) const {
  if (size > kLargestSlot) return 0;
  const SizeClass& k = m_classes[ClassOf(size)];
  std::lock_guard<std::mutex> guard(k.lock);
  return k.live;
}

CBlockPool::CBlockPool(std::size_t blockBytes) : m_class(new CComponentPool::SizeClass) {
  assert(blockBytes > 0 && blockBytes <= kLargestBlock);
  m_class->slot = (blockBytes + CComponentPool::kGranule - 1) / CComponentPool::kGranule * CComponentPool::kGranule;
}

CBlockPool::~CBlockPool() {
  std::lock_guard<std::mutex> guard(m_class->lock);
  m_class->ReleaseAll();
}

void* CBlockPool::Allocate() {
  void* p;
  {
    std::lock_guard<std::mutex> guard(m_class->lock);
    p = m_class->Take();
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void CBlockPool::Deallocate(void* p) noexcept {
  if (p == nullptr) return;
  Chunk* c = ChunkOfSlot(p);  // a pool of blocks has whole chunks only
  assert(c->owner == m_class.get());
  std::lock_guard<std::mutex> guard(m_class->lock);
  m_class->Give(c, p);
}

std::size_t CBlockPool::BlockBytes() const { return m_class->slot; }

std::size_t CBlockPool::ChunkCount() const {
  std::lock_guard<std::mutex> guard(m_class->lock);
  return m_class->chunks;
}

std::size_t CBlockPool::LiveCount() const {
  std::lock_guard<std::mutex> guard(m_class->lock);
  return m_class->live;
}

CComponentPool& CComponentPool::Shared() {
  // Built in static storage and never destroyed: components may be freed after static destruction began.
  alignas(CComponentPool) static unsigned char storage[sizeof(CComponentPool)];
  static CComponentPool* pool = new (storage) CComponentPool;
  return *pool;
}

}  // namespace scenecore
