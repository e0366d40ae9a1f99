#pragma once
// A general ordered tree: a list of top-level nodes and, under each node, an ordered list of children,
// with parent, first-child, last-child and sibling links and one data value per node. A position is a
// pointer to a node; it stays valid until that node is erased.

#include <cstddef>
#include <utility>

template <class T>
class CGeneralTree {
 public:
  struct Node {
    T data{};
    Node* parent = nullptr;
    Node* firstChild = nullptr;
    Node* lastChild = nullptr;
    Node* prev = nullptr;  ///< previous sibling (top-level nodes: previous top-level node)
    Node* next = nullptr;  ///< next sibling
  };
  using Position = Node*;

  CGeneralTree() = default;
  CGeneralTree(const CGeneralTree&) = delete;
  CGeneralTree& operator=(const CGeneralTree&) = delete;
  ~CGeneralTree() { clear(); }

  /// Exchanges the whole tree with `other`'s; allocates nothing, so it cannot fail.
  void swap(CGeneralTree& other) noexcept {
    std::swap(m_first, other.m_first);
    std::swap(m_last, other.m_last);
    std::swap(m_count, other.m_count);
  }

  /// The first top-level node, or null.
  Position begin() const { return m_first; }
  /// The last top-level node, or null.
  Position back() const { return m_last; }
  bool empty() const { return m_first == nullptr; }
  /// Number of nodes in the whole tree.
  size_t size() const { return m_count; }

  /// Inserts a top-level node holding `value` before the top-level position `before` (null: at the end).
  Position insert(Position before, const T& value) {
    Node* n = new Node;
    n->data = value;
    Link(nullptr, before, n);
    return n;
  }
  /// Appends a child holding `value` at the end of `parent`'s children.
  Position append_child(Position parent, const T& value) {
    Node* n = new Node;
    n->data = value;
    Link(parent, nullptr, n);
    return n;
  }
  /// Removes the node with everything below it. The data values are not freed: the caller frees what they
  /// point at first.
  void erase(Position pos) {
    if (pos == nullptr) return;
    while (pos->firstChild != nullptr) erase(pos->firstChild);
    Node*& head = pos->parent != nullptr ? pos->parent->firstChild : m_first;
    Node*& tail = pos->parent != nullptr ? pos->parent->lastChild : m_last;
    if (pos->prev != nullptr) pos->prev->next = pos->next;
    else head = pos->next;
    if (pos->next != nullptr) pos->next->prev = pos->prev;
    else tail = pos->prev;
    delete pos;
    --m_count;
  }
  /// Removes every node.
  void clear() {
    while (m_first != nullptr) erase(m_first);
  }

 private:
  void Link(Node* parent, Node* before, Node* n) {
    Node*& head = parent != nullptr ? parent->firstChild : m_first;
    Node*& tail = parent != nullptr ? parent->lastChild : m_last;
    n->parent = parent;
    if (before == nullptr) {
      n->prev = tail;
      if (tail != nullptr) tail->next = n;
      else head = n;
      tail = n;
    } else {
      n->next = before;
      n->prev = before->prev;
      if (before->prev != nullptr) before->prev->next = n;
      else head = n;
      before->prev = n;
    }
    ++m_count;
  }

  Node* m_first = nullptr;
  Node* m_last = nullptr;
  size_t m_count = 0;
};
