// CArray, CList and CMap: MFC semantics the system relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "platform/core/collections.h"

namespace {

// A plain record without a constructor of its own.
struct RawPoint {
  float x, y, z;
};
// A value whose constructor sets one field.
struct Tagged {
  Tagged() : tag(7) {}
  int tag;
};

TEST(CArray, SetSizeKeepsEntriesAndZeroesNewOnes) {
  CArray<RawPoint, RawPoint&> a;
  a.SetSize(2);
  a[0].x = 1.5f;
  a[1].y = 2.5f;
  a.SetSize(5);
  ASSERT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[0].x, 1.5f);
  EXPECT_EQ(a[1].y, 2.5f);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(a[i].x, 0.0f);
    EXPECT_EQ(a[i].y, 0.0f);
    EXPECT_EQ(a[i].z, 0.0f);
  }
  a.SetSize(1);
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a[0].x, 1.5f);
  a.SetSize(0);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetData(), nullptr);

  CArray<Tagged> t;
  t.SetSize(3);
  EXPECT_EQ(t[2].tag, 7);  // the constructor's value
}

// Reserve keeps the entries and makes room: appending up to the reserved count (from empty, or after
// SetSize up to it and back, as a point's triangle list is filled) keeps the storage where it is.
TEST(CArray, ReserveKeepsEntriesAndStorage) {
  CArray<int, int> a;
  a.Reserve(0);
  a.Reserve(-3);
  EXPECT_TRUE(a.IsEmpty());
  a.Add(4);
  a.Add(5);
  a.Reserve(18);
  ASSERT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a[0], 4);
  EXPECT_EQ(a[1], 5);
  const int* storage = a.GetData();
  a.SetSize(6);
  a.SetSize(3);
  for (int i = 3; i < 18; ++i) a.Add(i);
  EXPECT_EQ(a.GetData(), storage);
  ASSERT_EQ(a.GetSize(), 18);
  EXPECT_EQ(a[2], 0);
  EXPECT_EQ(a[17], 17);
  a.Reserve(4);  // less than held: nothing changes
  EXPECT_EQ(a.GetData(), storage);
  EXPECT_EQ(a.GetSize(), 18);

  CArray<int, int> fresh;
  fresh.Reserve(6);
  fresh.Add(1);
  const int* first = fresh.GetData();
  for (int i = 1; i < 6; ++i) fresh.Add(i);
  EXPECT_EQ(fresh.GetData(), first);
}

TEST(CArray, AddInsertRemoveAppendCopy) {
  CArray<int, int> a;
  EXPECT_EQ(a.GetUpperBound(), -1);
  EXPECT_EQ(a.Add(10), 0);
  EXPECT_EQ(a.Add(20), 1);
  a.InsertAt(1, 15, 2);  // 10 15 15 20
  a.InsertAt(0, 5);      // 5 10 15 15 20
  a.RemoveAt(2, 2);      // 5 10 20
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetAt(2), 20);
  EXPECT_EQ(a.GetUpperBound(), 2);
  EXPECT_EQ(a.Append(a), 3);  // appending itself doubles it
  EXPECT_EQ(a.GetCount(), 6);
  EXPECT_EQ(a[5], 20);
  a.SetAtGrow(8, 99);  // grows with zeroes
  EXPECT_EQ(a.GetSize(), 9);
  EXPECT_EQ(a[7], 0);
  a.ElementAt(0) = 1;
  a.SetAt(1, 2);
  EXPECT_EQ(a.GetData()[0], 1);
  EXPECT_EQ(a.GetData()[1], 2);

  CArray<int, int> b;
  b.Copy(a);
  EXPECT_EQ(b.GetSize(), 9);
  b.InsertAt(0, &a);
  EXPECT_EQ(b.GetSize(), 18);
  b.RemoveAll();
  EXPECT_EQ(b.GetSize(), 0);

  CStringArray names;
  names.Add("层");
  names.Add(CString("b"));
  EXPECT_EQ(names[0], "层");
  CPtrArray ptrs;
  ptrs.Add(&names);
  EXPECT_EQ(ptrs[0], &names);
  CByteArray bytes;
  bytes.SetSize(2);
  EXPECT_EQ(bytes[1], 0);
}

// A class derived from CArray with its own archive record, as the toolkit's closed polyline is.
class CountingArray : public CArray<int, int> {
 public:
  explicit CountingArray(int* destroyed) : m_destroyed(destroyed) {}
  ~CountingArray() override { ++*m_destroyed; }
  void Serialize(CArchive&) override {}

 private:
  int* m_destroyed;
};

TEST(CArray, DerivedArrayIsACObjectWithVirtualDestructor) {
  int destroyed = 0;
  std::unique_ptr<CObject> object(new CountingArray(&destroyed));
  object.reset();
  EXPECT_EQ(destroyed, 1);
}

std::vector<int> Contents(const CList<int, int>& list) {
  std::vector<int> v;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) v.push_back(list.GetNext(pos));
  return v;
}

TEST(CList, RemovingWhileWalkingKeepsOtherPositions) {
  CList<int, int> list;
  POSITION keep = nullptr;
  for (int i = 1; i <= 6; ++i) {
    POSITION p = list.AddTail(i);
    if (i == 5) keep = p;
  }
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    POSITION current = pos;
    if (list.GetNext(pos) % 2 == 0) list.RemoveAt(current);
  }
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(keep), 5);  // a position taken before the removals

  // Backward walk removing the node just passed.
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;) {
    POSITION current = pos;
    if (list.GetPrev(pos) == 3) list.RemoveAt(current);
  }
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 5}));
}

TEST(CList, HeadTailInsertFind) {
  CList<int, int> list;
  list.AddTail(2);
  list.AddHead(1);
  POSITION three = list.AddTail(3);
  list.InsertBefore(three, 25);
  list.InsertAfter(three, 4);
  list.InsertAfter(nullptr, 5);
  list.InsertBefore(nullptr, 0);
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 25, 3, 4, 5}));
  EXPECT_EQ(list.GetHead(), 0);
  EXPECT_EQ(list.GetTail(), 5);
  EXPECT_EQ(list.RemoveHead(), 0);
  EXPECT_EQ(list.RemoveTail(), 5);
  list.SetAt(list.FindIndex(2), 24);
  EXPECT_EQ(list.FindIndex(9), nullptr);
  list.AddTail(1);
  POSITION first = list.Find(1);
  ASSERT_NE(first, nullptr);
  POSITION second = list.Find(1, first);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(list.Find(1, second), nullptr);
  EXPECT_EQ(list.Find(42), nullptr);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 24, 3, 4, 1}));

  CList<int, int> copy(list);
  copy.AddTail(&list);
  EXPECT_EQ(copy.GetCount(), 12);
  copy.AddHead(&copy);  // adding a list to itself
  EXPECT_EQ(copy.GetCount(), 24);
  copy.RemoveAll();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.GetHeadPosition(), nullptr);

  CPtrList ptrs;
  ptrs.AddTail(&list);
  EXPECT_EQ(ptrs.GetHead(), &list);
}

// ---- CList node storage: nodes are reused after removal and released when the list empties ----------------

// An element that counts the live copies of itself and can be told to refuse being copied.
struct Counted {
  static int live;
  static int copiesLeftBeforeThrow;  // < 0: never throws
  int value;
  CString text;  // owns heap storage, so a missed destructor shows as a leak under the sanitizers
  explicit Counted(int v = 0) : value(v), text(("entry " + std::to_string(v)).c_str()) { ++live; }
  Counted(const Counted& o) : value(o.value), text(o.text) {
    if (copiesLeftBeforeThrow == 0) throw std::runtime_error("copy refused");
    if (copiesLeftBeforeThrow > 0) --copiesLeftBeforeThrow;
    ++live;
  }
  Counted& operator=(const Counted& o) = default;
  ~Counted() { --live; }
  bool operator==(const Counted& o) const { return value == o.value; }
};
int Counted::live = 0;
int Counted::copiesLeftBeforeThrow = -1;

using CountedList = CList<Counted, const Counted&>;

std::vector<int> Values(const CountedList& list) {
  std::vector<int> v;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) v.push_back(list.GetNext(pos).value);
  return v;
}
std::vector<int> ValuesBackward(const CountedList& list) {
  std::vector<int> v;
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;) v.push_back(list.GetPrev(pos).value);
  return v;
}

// Random edits against std::list, for several block sizes: after every step the list walks the same both
// ways, every remembered position still reaches its own entry, and exactly the entries held are alive.
TEST(CListStorage, RandomEditsMatchAModelAndKeepPositions) {
  const int blockSizes[] = {1, 2, 3, 10, 1000};
  for (int blockSize : blockSizes) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "block size " << blockSize << ", seed " << seed);
      std::mt19937 rng(seed);
      {
        CountedList list(blockSize);
        std::list<int> model;
        std::map<int, POSITION> where;  // value -> its position; values are unique
        int nextValue = 0;
        const auto pick = [&]() {  // a random held entry
          auto it = model.begin();
          std::advance(it, static_cast<long>(rng() % model.size()));
          return *it;
        };
        for (int step = 0; step < 400; ++step) {
          const unsigned op = rng() % 100;
          const int v = nextValue++;
          if (op < 30 || model.empty()) {
            where[v] = list.AddTail(Counted(v));
            model.push_back(v);
          } else if (op < 40) {
            where[v] = list.AddHead(Counted(v));
            model.push_front(v);
          } else if (op < 50) {
            const int at = pick();
            where[v] = list.InsertBefore(where[at], Counted(v));
            model.insert(std::find(model.begin(), model.end(), at), v);
          } else if (op < 58) {
            const int at = pick();
            where[v] = list.InsertAfter(where[at], Counted(v));
            model.insert(std::next(std::find(model.begin(), model.end(), at)), v);
          } else if (op < 80) {
            const int at = pick();
            list.RemoveAt(where[at]);
            where.erase(at);
            model.remove(at);
          } else if (op < 86) {
            EXPECT_EQ(list.RemoveHead().value, model.front());
            where.erase(model.front());
            model.pop_front();
          } else if (op < 92) {
            EXPECT_EQ(list.RemoveTail().value, model.back());
            where.erase(model.back());
            model.pop_back();
          } else if (op < 94) {
            list.RemoveAll();
            model.clear();
            where.clear();
          } else {
            // A walk that removes every third entry just passed and adds one at the tail for each: the new
            // entries take the nodes just freed, and the walk still visits each old entry once.
            const int oldCount = list.GetCount();
            int visited = 0;
            for (POSITION pos = list.GetHeadPosition(); pos != nullptr && visited < oldCount; ++visited) {
              POSITION current = pos;
              const int value = list.GetNext(pos).value;
              if (value % 3 != 0) continue;
              list.RemoveAt(current);
              where.erase(value);
              model.remove(value);
              const int added = nextValue++;
              where[added] = list.AddTail(Counted(added));
              model.push_back(added);
            }
            EXPECT_EQ(visited, oldCount);
          }
          ASSERT_EQ(list.GetCount(), static_cast<int>(model.size()));
          ASSERT_EQ(Values(list), std::vector<int>(model.begin(), model.end()));
          std::vector<int> backward(model.rbegin(), model.rend());
          ASSERT_EQ(ValuesBackward(list), backward);
          for (const auto& [value, pos] : where) ASSERT_EQ(list.GetAt(pos).value, value);
          ASSERT_EQ(Counted::live, list.GetCount());
        }
      }
      EXPECT_EQ(Counted::live, 0);
    }
  }
}

// Lists big enough to take their later node blocks on large pages (past 1 MB of nodes), for entries of two
// sizes: random insertions and removals over many thousand entries keep every position reaching its own
// entry and the walk equal to a model, and the emptied list (all at once, or entry by entry) fills again.
template <class Entry>
void CheckBigListAgainstModel(unsigned seed, int steps) {
  std::mt19937 rng(seed);
  CList<Entry, const Entry&> list;
  std::list<long> model;
  std::map<long, std::pair<POSITION, std::list<long>::iterator>> where;  // value -> its node and model entry
  std::vector<long> held;                                                 // the values held, in no order
  long nextValue = 0;
  const auto take = [&]() {  // a random held value, dropped from `held`
    const size_t i = rng() % held.size();
    const long v = held[i];
    held[i] = held.back();
    held.pop_back();
    return v;
  };
  for (int round = 0; round < 2; ++round) {
    for (int step = 0; step < steps; ++step) {
      const unsigned op = rng() % 10;
      const long v = nextValue++;
      if (op < 5 || held.empty()) {
        where[v] = {list.AddTail(Entry(v)), model.insert(model.end(), v)};
      } else if (op < 6) {
        where[v] = {list.AddHead(Entry(v)), model.insert(model.begin(), v)};
      } else if (op < 8) {
        const auto& at = where[held[rng() % held.size()]];
        where[v] = {list.InsertAfter(at.first, Entry(v)), model.insert(std::next(at.second), v)};
      } else {
        const long gone = take();
        list.RemoveAt(where[gone].first);
        model.erase(where[gone].second);
        where.erase(gone);
        continue;
      }
      held.push_back(v);
    }
    ASSERT_EQ(list.GetCount(), static_cast<int>(model.size()));
    auto m = model.begin();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++m) ASSERT_EQ(static_cast<long>(list.GetNext(pos)), *m);
    for (const auto& [value, at] : where) ASSERT_EQ(static_cast<long>(list.GetAt(at.first)), value);
    if (round == 0) {
      list.RemoveAll();
    } else {
      while (!held.empty()) list.RemoveAt(where[take()].first);
    }
    held.clear();
    where.clear();
    model.clear();
    EXPECT_TRUE(list.IsEmpty());
  }
  for (long v = 0; v < 3; ++v) list.AddTail(Entry(v));
  std::vector<long> values;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) values.push_back(static_cast<long>(list.GetNext(pos)));
  EXPECT_EQ(values, (std::vector<long>{0, 1, 2}));
}

struct WideEntry {  // a node of a few hundred bytes
  explicit WideEntry(long v) : value(v) { std::fill(std::begin(pad), std::end(pad), v); }
  explicit operator long() const {
    for (long p : pad)
      if (p != value) return -1;  // a torn entry
    return value;
  }
  long value;
  long pad[40];
};

struct NarrowEntry {
  explicit NarrowEntry(long v) : value(v) {}
  explicit operator long() const { return value; }
  long value;
};

TEST(CListStorage, BigListsMatchAModelAndKeepPositions) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    CheckBigListAgainstModel<NarrowEntry>(seed, 300000);  // some 4 MB of nodes
    CheckBigListAgainstModel<WideEntry>(seed, 40000);     // some 10 MB of nodes
  }
}

// The element's constructor and destructor run at insertion and removal, not when the storage goes.
TEST(CListStorage, ElementsAreDestroyedWhenRemoved) {
  CountedList list;
  POSITION pos[5];
  for (int i = 0; i < 5; ++i) pos[i] = list.AddTail(Counted(i));
  EXPECT_EQ(Counted::live, 5);
  list.RemoveAt(pos[2]);
  EXPECT_EQ(Counted::live, 4);
  list.RemoveHead();
  list.RemoveTail();
  EXPECT_EQ(Counted::live, 2);
  POSITION reused = list.AddTail(Counted(9));  // takes a freed node
  EXPECT_EQ(Counted::live, 3);
  EXPECT_EQ(list.GetAt(reused).text, CString("entry 9"));
  list.RemoveAll();
  EXPECT_EQ(Counted::live, 0);
  {
    CList<CString, const CString&> strings(1);
    for (int i = 0; i < 100; ++i) strings.AddTail(CString(std::string(200, static_cast<char>('a' + i % 26)).c_str()));
    while (strings.GetCount() > 1) strings.RemoveHead();
    EXPECT_EQ(strings.GetHead().GetLength(), 200);
  }  // the rest goes with the list; a string left alive is a leak under the sanitizers
}

// Emptied in each way, then filled again: the list works from scratch each time.
TEST(CListStorage, EmptiedAndRefilled) {
  enum Emptying { kRemoveAll, kRemoveHeads, kRemoveTails, kRemoveAtWalk, kAssignEmpty };
  for (Emptying how : {kRemoveAll, kRemoveHeads, kRemoveTails, kRemoveAtWalk, kAssignEmpty}) {
    SCOPED_TRACE(static_cast<int>(how));
    CountedList list(4);
    for (int round = 0; round < 3; ++round) {
      const int n = 5 + 40 * round;
      for (int i = 0; i < n; ++i) list.AddTail(Counted(i));
      switch (how) {
        case kRemoveAll: list.RemoveAll(); break;
        case kRemoveHeads: while (!list.IsEmpty()) list.RemoveHead(); break;
        case kRemoveTails: while (!list.IsEmpty()) list.RemoveTail(); break;
        case kRemoveAtWalk:
          for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            POSITION current = pos;
            list.GetNext(pos);
            list.RemoveAt(current);
          }
          break;
        case kAssignEmpty: list = CountedList(); break;
      }
      EXPECT_TRUE(list.IsEmpty());
      EXPECT_EQ(list.GetHeadPosition(), nullptr);
      EXPECT_EQ(list.GetTailPosition(), nullptr);
      EXPECT_EQ(Counted::live, 0);
    }
    list.AddHead(Counted(1));
    list.AddTail(Counted(2));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
  }
  EXPECT_EQ(Counted::live, 0);
}

// Copies of a list, including into itself, hold equal entries in nodes of their own.
TEST(CListStorage, CopiesAndSelfCopies) {
  CountedList list(2);
  for (int i = 0; i < 7; ++i) list.AddTail(Counted(i));
  const std::vector<int> seven = Values(list);
  CountedList& alias = list;
  list = alias;  // assignment to itself changes nothing
  EXPECT_EQ(Values(list), seven);
  list.AddTail(&list);
  list.AddHead(&list);
  std::vector<int> twice = seven;
  twice.insert(twice.end(), seven.begin(), seven.end());
  std::vector<int> fourTimes = twice;
  fourTimes.insert(fourTimes.end(), twice.begin(), twice.end());
  EXPECT_EQ(Values(list), fourTimes);
  EXPECT_EQ(ValuesBackward(list), std::vector<int>(fourTimes.rbegin(), fourTimes.rend()));

  CountedList copy(list);
  CountedList assigned(1);
  assigned.AddTail(Counted(99));
  assigned = list;
  list.RemoveAll();  // the copies do not share nodes with the original
  EXPECT_EQ(Values(copy), fourTimes);
  EXPECT_EQ(Values(assigned), fourTimes);
  EXPECT_EQ(Counted::live, 2 * static_cast<int>(fourTimes.size()));
  copy.RemoveAll();
  assigned.RemoveAll();
  EXPECT_EQ(Counted::live, 0);
}

// An element whose copy fails leaves the list as it was, the empty list too.
TEST(CListStorage, FailedInsertionLeavesTheListUnchanged) {
  for (int held : {0, 1, 12}) {
    SCOPED_TRACE(held);
    CountedList list(3);
    for (int i = 0; i < held; ++i) list.AddTail(Counted(i));
    const std::vector<int> before = Values(list);
    Counted::copiesLeftBeforeThrow = 0;
    EXPECT_THROW(list.AddTail(Counted(100)), std::runtime_error);
    EXPECT_THROW(list.InsertBefore(list.GetHeadPosition(), Counted(101)), std::runtime_error);
    Counted::copiesLeftBeforeThrow = -1;
    EXPECT_EQ(Values(list), before);
    EXPECT_EQ(list.GetCount(), held);
    EXPECT_EQ(Counted::live, held);
    list.AddTail(Counted(7));
    EXPECT_EQ(list.GetTail().value, 7);
  }
  EXPECT_EQ(Counted::live, 0);
}

#if defined(__SANITIZE_ADDRESS__)
// Reads an entry through the position of a node removed from a list that still holds entries.
void ReadThroughStalePosition() {
  CList<int, int> list(4);
  list.AddTail(1);
  POSITION kept = list.AddTail(2);
  list.RemoveAt(kept);
  volatile int read = list.GetAt(kept);
  (void)read;
}

// Under AddressSanitizer an entry reached through the position of a removed node is reported: a free node
// is poisoned until it is reused, and an emptied list's storage is freed.
TEST(CListStorage, StalePositionsArePoisoned) {
  CList<int, int> list(4);
  POSITION a = list.AddTail(1);
  POSITION b = list.AddTail(2);
  POSITION c = list.AddTail(3);
  list.RemoveAt(b);
  EXPECT_TRUE(__asan_address_is_poisoned(b));
  EXPECT_FALSE(__asan_address_is_poisoned(a));
  EXPECT_FALSE(__asan_address_is_poisoned(c));
  POSITION reused = list.AddTail(4);
  EXPECT_EQ(reused, b);  // the freed node is taken again, and is usable
  EXPECT_FALSE(__asan_address_is_poisoned(reused));
  list.RemoveAll();
  EXPECT_TRUE(__asan_address_is_poisoned(a));
  EXPECT_TRUE(__asan_address_is_poisoned(c));
  EXPECT_DEATH(ReadThroughStalePosition(), "use-after-poison");
}
#endif

TEST(CMap, WalksInAscendingKeyOrder) {
  CMap<DWORD, DWORD, int, int> map;
  const DWORD keys[] = {0x50000003, 7, 0x01000001, 42, 0x50000001};
  for (DWORD k : keys) map.SetAt(k, static_cast<int>(k & 0xFF));
  map.InitHashTable(17);
  std::vector<DWORD> order;
  DWORD key;
  int value;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    map.GetNextAssoc(pos, key, value);
    order.push_back(key);
  }
  EXPECT_EQ(order, (std::vector<DWORD>{7, 42, 0x01000001, 0x50000001, 0x50000003}));
}

TEST(CMap, RemovingTheReturnedKeyDuringTheWalk) {
  CMap<int, int, CString, const char*> map;
  for (int i = 0; i < 10; ++i) map[i] = "x";
  std::vector<int> seen;
  int key;
  CString value;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    map.GetNextAssoc(pos, key, value);
    seen.push_back(key);
    if (key % 3 != 0) map.RemoveKey(key);
  }
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(map.GetCount(), 4);  // 0 3 6 9
  EXPECT_TRUE(map.Lookup(9, value));
  EXPECT_FALSE(map.Lookup(4, value));
}

TEST(CMap, LookupSetAtIndexRemove) {
  CMap<CString, const char*, int, int> map;
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  map.SetAt("砂岩", 1);
  map.SetAt("砂岩", 2);  // replaces
  EXPECT_EQ(map["黏土"], 0);  // inserted with a zero value
  EXPECT_EQ(map.GetCount(), 2);
  int v = -1;
  EXPECT_TRUE(map.Lookup("砂岩", v));
  EXPECT_EQ(v, 2);
  v = -1;
  EXPECT_FALSE(map.Lookup("none", v));
  EXPECT_EQ(v, -1);
  EXPECT_TRUE(map.RemoveKey("砂岩"));
  EXPECT_FALSE(map.RemoveKey("砂岩"));
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);

  CMap<BYTE, BYTE, DWORD, DWORD> sequence;
  sequence[16] += 1;
  sequence[16] += 1;
  EXPECT_EQ(sequence[16], 2u);
}

}  // namespace
