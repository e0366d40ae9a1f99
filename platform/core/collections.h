#pragma once
// MFC's collection templates over the standard containers, with MFC's member names and argument orders.
//
// CArray<TYPE, ARG_TYPE>: a growable array (std::vector). SetSize keeps the leading entries; new entries are
//   value-initialised: zero for numbers, pointers and records without a constructor of their own, else
//   what TYPE's default constructor sets (MFC zeroes the bytes before running the constructor; a
//   constructor that leaves fields unset therefore leaves them unset here).
// CList<TYPE, ARG_TYPE>: a doubly linked list of nodes addressed by POSITION. Removing a node (RemoveAt,
//   RemoveHead, RemoveTail) is O(1) and leaves the POSITION of every other node valid, so a walk may
//   remove the node it has just passed.
// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>: an associative map (std::map) walked in ASCENDING key order, so
//   files and lists built from a map come out the same on every run. The POSITION returned by
//   GetNextAssoc stays valid when the caller removes the key GetNextAssoc has just returned.
// Indices and positions are checked by assertions in debug builds. The templates have default visibility so
// that every library shares one vtable and type identity per instantiation.

#include <cassert>
#include <map>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/core/win_types.h"
#include "platform/platform_export.h"

// ---------------------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class PLATFORM_API CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray&) = default;
  CArray& operator=(const CArray&) = default;
  ~CArray() override = default;

  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  /// Index of the last entry; -1 when empty.
  int GetUpperBound() const { return GetSize() - 1; }

  /// Sets the number of entries. Existing entries up to newSize are kept; new entries are value-initialised
  /// (see above). growBy is accepted for compatibility (the vector grows geometrically).
  void SetSize(int newSize, int growBy = -1) {
    (void)growBy;
    assert(newSize >= 0);
    if (newSize < 0) newSize = 0;
    const size_t n = static_cast<size_t>(newSize);
    if (n == 0) {
      std::vector<TYPE>().swap(m_data);  // SetSize(0) frees the storage
    } else if (n <= m_data.size()) {
      m_data.erase(m_data.begin() + newSize, m_data.end());
    } else {
      m_data.resize(n);  // value-initialised
    }
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { std::vector<TYPE>().swap(m_data); }

  TYPE GetAt(int index) const { return m_data[Checked(index)]; }
  void SetAt(int index, ARG_TYPE element) { m_data[Checked(index)] = element; }
  TYPE& ElementAt(int index) { return m_data[Checked(index)]; }
  const TYPE& ElementAt(int index) const { return m_data[Checked(index)]; }
  TYPE& operator[](int index) { return ElementAt(index); }
  const TYPE& operator[](int index) const { return ElementAt(index); }
  /// The entries as a plain array; null when empty.
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

  /// Sets entry `index`, growing the array (new entries as in SetSize) when it is beyond the end.
  void SetAtGrow(int index, ARG_TYPE element) {
    assert(index >= 0);
    if (index >= GetSize()) SetSize(index + 1);
    m_data[static_cast<size_t>(index)] = element;
  }
  /// Appends one entry. \return its index.
  int Add(ARG_TYPE element) {
    m_data.push_back(element);
    return GetSize() - 1;
  }
  /// Appends a copy of every entry of src. \return the index of the first appended entry.
  int Append(const CArray& src) {
    const int first = GetSize();
    if (&src == this) {
      const std::vector<TYPE> copy(src.m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return first;
  }
  /// Makes this array a copy of src.
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }
  /// Inserts `count` copies of element before entry `index` (index == GetSize() appends; beyond the end
  /// the array first grows to `index` entries).
  void InsertAt(int index, ARG_TYPE element, int count = 1) {
    assert(index >= 0 && count >= 0);
    if (index < 0 || count <= 0) return;
    const TYPE value(element);  // element may refer into this array
    if (index > GetSize()) SetSize(index);
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
  }
  /// Inserts every entry of *src before entry `startIndex`.
  void InsertAt(int startIndex, CArray* src) {
    assert(src != nullptr && startIndex >= 0);
    if (src == nullptr || startIndex < 0) return;
    const std::vector<TYPE> copy(src->m_data);
    if (startIndex > GetSize()) SetSize(startIndex);
    m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
  }
  /// Removes `count` entries from `index`. \pre the range lies inside the array (asserted; clamped).
  void RemoveAt(int index, int count = 1) {
    assert(index >= 0 && count >= 0 && index + count <= GetSize());
    if (index < 0 || index >= GetSize() || count <= 0) return;
    if (count > GetSize() - index) count = GetSize() - index;
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

 private:
  size_t Checked(int index) const {
    assert(index >= 0 && index < GetSize());
    return static_cast<size_t>(index);
  }
  std::vector<TYPE> m_data;
};

class PLATFORM_API CPtrArray : public CArray<void*, void*> {};
class PLATFORM_API CByteArray : public CArray<BYTE, BYTE> {};
class PLATFORM_API CStringArray : public CArray<CString, const CString&> {};

// ---------------------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class PLATFORM_API CList : public CObject {
 public:
  /// blockSize is accepted for compatibility; nodes are allocated one by one.
  explicit CList(int blockSize = 10) { (void)blockSize; }
  CList(const CList& other) : CObject(other) { AddTail(&other); }
  CList& operator=(const CList& other) {
    if (&other != this) {
      RemoveAll();
      AddTail(&other);
    }
    return *this;
  }
  ~CList() override { RemoveAll(); }

  int GetCount() const { return m_count; }
  int GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  /// \pre the list is not empty (asserted).
  TYPE& GetHead() { assert(m_head); return m_head->data; }
  const TYPE& GetHead() const { assert(m_head); return m_head->data; }
  TYPE& GetTail() { assert(m_tail); return m_tail->data; }
  const TYPE& GetTail() const { assert(m_tail); return m_tail->data; }

  /// Unlinks the first or last entry and returns it. \pre the list is not empty (asserted).
  TYPE RemoveHead() {
    assert(m_head);
    TYPE value(m_head->data);
    Unlink(m_head);
    return value;
  }
  TYPE RemoveTail() {
    assert(m_tail);
    TYPE value(m_tail->data);
    Unlink(m_tail);
    return value;
  }

  POSITION AddHead(ARG_TYPE element) { return Pos(LinkBefore(m_head, element)); }
  POSITION AddTail(ARG_TYPE element) { return Pos(LinkAfter(m_tail, element)); }
  /// Adds copies of every entry of *other, keeping their order, at the head or the tail.
  void AddHead(const CList* other) {
    const int count = other->m_count;  // other may be this list
    Node* n = other->m_tail;
    for (int i = 0; i < count; ++i, n = n->prev) AddHead(n->data);
  }
  void AddTail(const CList* other) {
    const int count = other->m_count;  // other may be this list
    Node* n = other->m_head;
    for (int i = 0; i < count; ++i, n = n->next) AddTail(n->data);
  }
  void RemoveAll() {
    while (m_head != nullptr) Unlink(m_head);
  }

  POSITION GetHeadPosition() const { return Pos(m_head); }
  POSITION GetTailPosition() const { return Pos(m_tail); }
  /// Returns the entry at pos and moves pos to the next entry (null after the last).
  TYPE& GetNext(POSITION& pos) {
    Node* n = NodeOf(pos);
    pos = Pos(n->next);
    return n->data;
  }
  const TYPE& GetNext(POSITION& pos) const {
    Node* n = NodeOf(pos);
    pos = Pos(n->next);
    return n->data;
  }
  /// Returns the entry at pos and moves pos to the previous entry (null before the first).
  TYPE& GetPrev(POSITION& pos) {
    Node* n = NodeOf(pos);
    pos = Pos(n->prev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& pos) const {
    Node* n = NodeOf(pos);
    pos = Pos(n->prev);
    return n->data;
  }
  TYPE& GetAt(POSITION pos) { return NodeOf(pos)->data; }
  const TYPE& GetAt(POSITION pos) const { return NodeOf(pos)->data; }
  void SetAt(POSITION pos, ARG_TYPE element) { NodeOf(pos)->data = element; }
  /// Unlinks the entry at pos in O(1). Other positions stay valid.
  void RemoveAt(POSITION pos) { Unlink(NodeOf(pos)); }
  /// Inserts before or after pos; a null pos inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, ARG_TYPE element) {
    return pos == nullptr ? AddHead(element) : Pos(LinkBefore(NodeOf(pos), element));
  }
  POSITION InsertAfter(POSITION pos, ARG_TYPE element) {
    return pos == nullptr ? AddTail(element) : Pos(LinkAfter(NodeOf(pos), element));
  }

  /// Position of the first entry equal to value after startAfter (from the head when null); null if none.
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    Node* n = startAfter == nullptr ? m_head : NodeOf(startAfter)->next;
    for (; n != nullptr; n = n->next)
      if (n->data == value) return Pos(n);
    return nullptr;
  }
  /// Position of the entry at zero-based index; null when out of range.
  POSITION FindIndex(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* n = m_head;
    while (index-- > 0) n = n->next;
    return Pos(n);
  }

 private:
  struct Node {
    Node* prev;
    Node* next;
    TYPE data;
  };

  static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
  static Node* NodeOf(POSITION pos) {
    assert(pos != nullptr);
    return reinterpret_cast<Node*>(pos);
  }

  Node* LinkBefore(Node* next, ARG_TYPE element) {
    Node* n = new Node{next ? next->prev : m_tail, next, TYPE(element)};
    Attach(n);
    return n;
  }
  Node* LinkAfter(Node* prev, ARG_TYPE element) {
    Node* n = new Node{prev, prev ? prev->next : m_head, TYPE(element)};
    Attach(n);
    return n;
  }
  /// Links n between its prev and next, which are already set.
  void Attach(Node* n) {
    if (n->prev) n->prev->next = n; else m_head = n;
    if (n->next) n->next->prev = n; else m_tail = n;
    ++m_count;
  }
  void Unlink(Node* n) {
    if (n->prev) n->prev->next = n->next; else m_head = n->next;
    if (n->next) n->next->prev = n->prev; else m_tail = n->prev;
    --m_count;
    delete n;
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  int m_count = 0;
};

class PLATFORM_API CPtrList : public CList<void*, void*> {
 public:
  explicit CPtrList(int blockSize = 10) : CList<void*, void*>(blockSize) {}
};

// ---------------------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class PLATFORM_API CMap : public CObject {
 public:
  /// blockSize is accepted for compatibility.
  explicit CMap(int blockSize = 10) { (void)blockSize; }
  CMap(const CMap&) = default;
  CMap& operator=(const CMap&) = default;
  ~CMap() override = default;

  int GetCount() const { return static_cast<int>(m_map.size()); }
  int GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_map.empty(); }

  /// Copies the value of key into value. \return FALSE (value untouched) when the key is absent.
  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    auto it = m_map.find(KEY(key));
    if (it == m_map.end()) return FALSE;
    value = it->second;
    return TRUE;
  }
  /// The value of key, inserted zero/default-initialised when absent.
  VALUE& operator[](ARG_KEY key) { return m_map[KEY(key)]; }
  /// Sets (adds or replaces) the value of key.
  void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[KEY(key)] = value; }
  /// \return FALSE when the key was absent.
  BOOL RemoveKey(ARG_KEY key) { return m_map.erase(KEY(key)) > 0; }
  void RemoveAll() { m_map.clear(); }

  /// Accepted for compatibility: the map is ordered and needs no table.
  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) { (void)hashSize, (void)allocNow; }
  UINT GetHashTableSize() const { return 17; }

  /// Position of the smallest key; null when the map is empty.
  POSITION GetStartPosition() const { return m_map.empty() ? nullptr : Pos(&*m_map.begin()); }
  /// Copies the entry at pos into key and value and moves pos to the next larger key (null after the
  /// largest). The caller may remove `key` from the map before the next call.
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
    assert(pos != nullptr);
    const Entry* e = reinterpret_cast<const Entry*>(pos);
    auto it = m_map.find(e->first);
    assert(it != m_map.end());
    key = it->first;
    value = it->second;
    ++it;
    pos = it == m_map.end() ? nullptr : Pos(&*it);
  }

 private:
  using Entry = typename std::map<KEY, VALUE>::value_type;
  static POSITION Pos(const Entry* e) { return reinterpret_cast<POSITION>(const_cast<Entry*>(e)); }

  std::map<KEY, VALUE> m_map;
};
