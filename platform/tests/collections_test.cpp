// CArray, CList and CMap: MFC semantics the system relies on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
