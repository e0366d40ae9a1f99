#pragma once
// Loose octree of opaque item pointers keyed by axis-aligned boxes. Each item sits in the deepest node
// whose box strictly contains the item's box; neighbouring child boxes overlap, so an item near a cell
// border can still sink deep. A box query returns the nodes that meet the query box, and the caller takes
// the candidate items from their m_aryData.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/collections.h"
#include "platform/core/large_pages.h"
#include "scenecore/components/component_pool.h"
#include "scenecore/scenecore_export.h"

namespace OldType {

/// Box of six doubles, lower corner first.
class SCENECORE_API CKvOctaBox {
 public:
  CKvOctaBox() : xmin(0.0), ymin(0.0), zmin(0.0), xmax(0.0), ymax(0.0), zmax(0.0) {}
  CKvOctaBox(double x0, double y0, double z0, double x1, double y1, double z1)
      : xmin(x0), ymin(y0), zmin(z0), xmax(x1), ymax(y1), zmax(z1) {}
  CKvOctaBox(float x0, float y0, float z0, float x1, float y1, float z1)
      : xmin(x0), ymin(y0), zmin(z0), xmax(x1), ymax(y1), zmax(z1) {}
  CKvOctaBox(const CKvOctaBox&) = default;
  CKvOctaBox& operator=(const CKvOctaBox&) = default;

  void SetBox(double x0, double y0, double z0, double x1, double y1, double z1) {
    xmin = x0, ymin = y0, zmin = z0, xmax = x1, ymax = y1, zmax = z1;
  }

  /// 1 when min < max on all three axes.
  int IsValid() const { return (xmin < xmax && ymin < ymax && zmin < zmax) ? 1 : 0; }

  double Width() const { return xmax - xmin; }   ///< x size
  double Length() const { return ymax - ymin; }  ///< y size
  double Height() const { return zmax - zmin; }  ///< z size

  /// Grows the box by half of each amount on each side of its axis.
  void Inflate(double dx, double dy, double dz) {
    xmin -= dx / 2, xmax += dx / 2;
    ymin -= dy / 2, ymax += dy / 2;
    zmin -= dz / 2, zmax += dz / 2;
  }

  /// Fills the eight child boxes. Each child spans (1 + ratio) / 2 of this box per axis and touches the
  /// corner given by its index: x low for 0, 1, 4, 5; y low for 0, 3, 4, 7; z high for 0 to 3.
  void Split(CKvOctaBox boxes[8], float ratio) const;

  /// 1 when this box lies strictly inside B on all three axes (touching counts as outside).
  int IsInside(const CKvOctaBox& B) const {
    return (xmin > B.xmin && xmax < B.xmax && ymin > B.ymin && ymax < B.ymax && zmin > B.zmin &&
            zmax < B.zmax)
               ? 1
               : 0;
  }

  /// 1 when the boxes meet on all three axes, touching included.
  int IsOverlaped(const CKvOctaBox& B) const {
    return (xmin <= B.xmax && xmax >= B.xmin && ymin <= B.ymax && ymax >= B.ymin && zmin <= B.zmax &&
            zmax >= B.zmin)
               ? 1
               : 0;
  }

  /// Draws the twelve edges as separate GL line segments in the current colour.
  void DrawMeGL() const;

  double xmin, ymin, zmin;
  double xmax, ymax, zmax;
};

/// The items of a node, in the order stored, read like the toolkit's CPtrArray (GetSize, GetAt, [], Add,
/// SetSize, RemoveAll, Copy). A tree over the components of a big model has millions of nodes, most of them
/// empty and most of the others holding one item: the array is two words, one item is kept in the array
/// itself, and more take a block from the component pool (component_pool.h), whose capacity doubles.
class SCENECORE_API CKvOctaItems {
 public:
  CKvOctaItems() = default;
  CKvOctaItems(const CKvOctaItems& other) { Copy(other); }
  CKvOctaItems& operator=(const CKvOctaItems& other) {
    Copy(other);
    return *this;
  }
  ~CKvOctaItems() { RemoveAll(); }

  int GetSize() const { return static_cast<int>(m_size); }
  void* GetAt(int i) const { return Data()[Checked(i)]; }
  void*& operator[](int i) { return Data()[Checked(i)]; }
  void* operator[](int i) const { return Data()[Checked(i)]; }
  /// Appends an item. \return its index
  int Add(void* item) {
    if (m_size == m_capacity) Grow(2 * static_cast<size_t>(m_capacity));
    Data()[m_size] = item;
    return static_cast<int>(m_size++);
  }
  /// Sets the number of items: the leading ones are kept, new ones are null; 0 frees the storage.
  void SetSize(int size);
  /// Empties the array and frees its storage.
  void RemoveAll();
  /// Makes this array a copy of `other`.
  void Copy(const CKvOctaItems& other);

 private:
  void** Data() { return m_capacity == 1 ? &m_one : m_many; }
  void* const* Data() const { return m_capacity == 1 ? &m_one : m_many; }
  size_t Checked(int i) const {
    assert(i >= 0 && static_cast<uint32_t>(i) < m_size);
    return static_cast<size_t>(i);
  }
  /// Moves the items to a pooled block of `capacity` entries (more than one).
  void Grow(size_t capacity);

  union {
    void* m_one = nullptr;  ///< the item, while the capacity is 1
    void** m_many;          ///< the pooled block, from a capacity of 2 up
  };
  uint32_t m_size = 0;
  uint32_t m_capacity = 1;
};

class CKvOctaNode;

/// The children of a node as one pointer to the block of eight consecutive nodes they are made in, read
/// like an array of eight node pointers: [i] gives child i, or null when the node has no children, and a
/// range-for walks the eight in child order. Only the node and its tree set it. The pointer's lowest bit
/// (a node is aligned on 8) tells whether the node owns the block, so that a node stays three words.
class SCENECORE_API CKvOctaChildren {
 public:
  class Iterator {
   public:
    Iterator(CKvOctaNode* block, int index) : m_block(block), m_index(index) {}
    CKvOctaNode* operator*() const;
    Iterator& operator++() {
      ++m_index;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_index != other.m_index; }
    bool operator==(const Iterator& other) const { return m_index == other.m_index; }

   private:
    CKvOctaNode* m_block;
    int m_index;
  };

  CKvOctaNode* operator[](int i) const;
  Iterator begin() const { return Iterator(Block(), 0); }
  Iterator end() const { return Iterator(Block(), 8); }

 private:
  friend class CKvOctaNode;
  CKvOctaNode* Block() const { return reinterpret_cast<CKvOctaNode*>(m_bits & ~std::uintptr_t(1)); }
  bool Owned() const { return (m_bits & 1) != 0; }
  void Set(CKvOctaNode* block, bool owned) { m_bits = reinterpret_cast<std::uintptr_t>(block) | (owned ? 1 : 0); }
  /// The first of the eight children (0 without children), with the ownership bit.
  std::uintptr_t m_bits = 0;
};

/// A node of the tree: the items stored here (in the order stored) and eight children, all null or all
/// set. A node keeps no box: its box is the root's split down the path to it (CKvOctaBox::Split with the
/// tree's ratio), which the tree works out as it walks down, and CKvOctaTree::BoxOf gives. A tree over a
/// big model has millions of nodes, and the box would be two thirds of each. The eight children are made
/// together, as one block: a node owns the children it made itself (CreateSubNode); the children a tree
/// made for it belong to that tree's node store.
class SCENECORE_API CKvOctaNode {
 public:
  /// No items, no children.
  CKvOctaNode();
  /// Empties the item array and deletes the children it owns with their subtrees.
  ~CKvOctaNode();
  CKvOctaNode(const CKvOctaNode&) = delete;
  CKvOctaNode& operator=(const CKvOctaNode&) = delete;

  /// Creates the eight children, owned by this node; their boxes are this node's split with the tree's
  /// ratio. The ratio and depth given do not change the result. \pre the node has no children yet.
  void CreateSubNode(float ratio, int depth);

  int HasChild() const { return m_pChild.Block() != nullptr ? 1 : 0; }  ///< 1 when the children exist
  int HasData() const { return m_aryData.GetSize() > 0 ? 1 : 0; }       ///< 1 when it holds an item
  void AddData(void* item) { m_aryData.Add(item); }                     ///< appends an item

  CKvOctaItems m_aryData;
  CKvOctaChildren m_pChild;

 private:
  friend class CKvOctaTree;
  /// Makes the eight nodes of `block` the children; `owned`: the node deletes the block.
  void SetChildren(CKvOctaNode* block, bool owned);
};

inline CKvOctaNode* CKvOctaChildren::operator[](int i) const {
  CKvOctaNode* block = Block();
  return block != nullptr ? block + i : nullptr;
}

inline CKvOctaNode* CKvOctaChildren::Iterator::operator*() const {
  return m_block != nullptr ? m_block + m_index : nullptr;
}

/// The loose octree. Depth and overlap ratio come from the caller (the platform's options object
/// G_cCADPlatOption in "widgetry/platform_option.h" holds the values the databases use).
///
/// Items whose box is not strictly inside the root box are kept in the root list (`GetOutsideNode`),
/// which every search returns, so no inserted item is ever lost to a query.
class SCENECORE_API CKvOctaTree {
 public:
  static constexpr int kDefaultDepth = 10;
  static constexpr double kDefaultRatio = 0.2;
  /// Smallest growth of each root axis in `Create`, as a share of the largest side of the box, so that
  /// a box flat on an axis (a plan at one level) still has room inside it.
  static constexpr double kMinRootMargin = 1e-3;

  CKvOctaTree();
  virtual ~CKvOctaTree();
  /// Copies make their own nodes, holding the same item pointers.
  CKvOctaTree(const CKvOctaTree& other);
  CKvOctaTree& operator=(const CKvOctaTree& other);

  /// Stores depth and ratio, then replaces the tree (and empties the root list) with an empty root over
  /// the box grown on each axis by max(ratio * that side, kMinRootMargin * largest side), half on each
  /// side.
  void Create(float xmin, float ymin, float zmin, float xmax, float ymax, float zmax, int depth, float ratio);

  /// Stores the item in the deepest node (at most the maximum depth; the root has depth 0) whose box
  /// strictly contains the item's box, taking at each level the first child in child order that does.
  /// \return the node that holds the item: a tree node, or the root list's node when the item's box is
  ///         not strictly inside the root box (or no tree was created).
  CKvOctaNode* Insert(void* item, float xmin, float ymin, float zmin, float xmax, float ymax, float zmax);

  /// Appends to `nodes` (as CKvOctaNode*) every tree node that meets the query box (touching included)
  /// and holds items, in pre-order with children in child order, then the root list's node when it holds
  /// items, whatever the query. The items of a listed node need not meet the query box themselves.
  void Search(float xmin, float ymin, float zmin, float xmax, float ymax, float zmax, CPtrArray& nodes);

  /// Appends the boxes of all leaf nodes in depth-first order, children in child order.
  void GetBox(CArray<CKvOctaBox>& boxes);

  /// The box of a node of the tree (the root's as Create made it); a zero box for the root list's node
  /// and for a node not in the tree. It walks the tree: for checks and drawing, not for every item.
  CKvOctaBox BoxOf(const CKvOctaNode* node) const;

  CKvOctaNode* GetRootNode() const { return m_pRoot; }
  /// The root list: items outside the root box. Its box is not used.
  CKvOctaNode* GetOutsideNode() const { return m_pOutside; }

  /// Draws the leaf boxes in green with lighting and texturing off; GL attributes are restored after.
  void DrawGL();

  CKvOctaNode* m_pRoot;  ///< root node, owned; null until Create
  int m_nMaxDepth;       ///< maximum depth (10)
  double m_dRatio;       ///< overlap ratio of child boxes (0.2)
  int m_nCount;          ///< item count kept by the owner (-1); the tree never changes it

 protected:
  /// Walks down from `node`, whose box is `nodeBox`, with the depth counter (the public Insert starts at
  /// the root with -1). \return the node that holds the item, or null when the box is not strictly
  /// inside `node`.
  CKvOctaNode* InsertNode(CKvOctaNode* node, CKvOctaBox nodeBox, void* item, const CKvOctaBox& box, int& depth);
  void SearchNodes(CKvOctaNode* node, const CKvOctaBox& nodeBox, const CKvOctaBox& box, CPtrArray& nodes);
  void GetBox(CKvOctaNode* node, const CKvOctaBox& nodeBox, CArray<CKvOctaBox>& boxes);
  void DrawGL(CKvOctaNode* node);

 private:
  /// One block of the node store: room for `capacity` nodes, of which the first `used` are made.
  struct StoreBlock {
    CKvOctaNode* nodes;
    size_t capacity;
    size_t used;
  };
  /// First node store block, in nodes; each next block holds twice as many, up to kMaxStoreBlock: as many
  /// nodes as fill one large page, so that a tree of millions of nodes takes its blocks from large pages
  /// (platform::AllocateLarge) while a small tree stays in a few small heap blocks.
  static constexpr size_t kFirstStoreBlock = 64;
  static constexpr size_t kMaxStoreBlock = (platform::kLargePageBytes / sizeof(CKvOctaNode)) / 8 * 8;

  void CopyFrom(const CKvOctaTree& other);
  /// Deletes the root and every node of the store.
  void ClearNodes();
  /// Eight consecutive fresh nodes of the store: a deep tree over many small items splits millions of
  /// times, and one allocation per split (or per node) would cost more than the walk down the tree. Nodes
  /// are made eight at a time as they are taken, so the untaken rest of a block is never touched.
  CKvOctaNode* StoreEight();
  /// Gives the node its eight children from the store.
  void Split(CKvOctaNode* node);

  CKvOctaBox m_rootBox;             ///< the root's box (zero until Create)
  CKvOctaNode* m_pOutside;          ///< root list, owned, always present
  std::vector<StoreBlock> m_store;  ///< blocks of the tree-made nodes below the root, oldest first
};

}  // namespace OldType
