#pragma once
// Loose quad-tree of opaque item pointers keyed by plan boxes. Each item sits in the deepest node whose box
// strictly contains the item's box; neighbouring child boxes overlap by the tree's cell ratio, so an item
// near a cell border can still sink deep. A box query returns the nodes that meet the query box, and the
// caller takes the candidate items from their m_aryData and tests them itself.
//
// Depth and cell ratio normally come from the platform options (G_cCADPlatOption.m_nQuadTreeDepth and
// m_fQuadTreeRatio in "widgetry/platform_option.h").

#include "platform/core/collections.h"
#include "widgetry/widgetry_export.h"

/// Plan box of four doubles: the lower corner, then the upper corner.
class WIDGETRY_API CKvQuadBox {
 public:
  /// All four values 0.
  CKvQuadBox() : m_dMinX(0.0), m_dMinY(0.0), m_dMaxX(0.0), m_dMaxY(0.0) {}
  /// The box spanned by the two corners (x1, y1) and (x2, y2), in any order (through SetBox).
  CKvQuadBox(double x1, double y1, double x2, double y2) { SetBox(x1, y1, x2, y2); }
  /// Stores the four values, widened to double, in argument order: minimum x, minimum y, maximum x,
  /// maximum y. They are not reordered.
  CKvQuadBox(float x1, float y1, float x2, float y2) : m_dMinX(x1), m_dMinY(y1), m_dMaxX(x2), m_dMaxY(y2) {}
  CKvQuadBox(const CKvQuadBox&) = default;
  CKvQuadBox& operator=(const CKvQuadBox&) = default;

  /// The box spanned by the corners (x1, y1) and (x2, y2): each minimum is the smaller value.
  void SetBox(double x1, double y1, double x2, double y2);

  double Width() const { return m_dMaxX - m_dMinX; }   ///< x size
  double Height() const { return m_dMaxY - m_dMinY; }  ///< y size

  /// 1 when this box lies strictly inside B (touching counts as outside).
  int IsInside(const CKvQuadBox& B) const {
    return (m_dMinX > B.m_dMinX && m_dMaxX < B.m_dMaxX && m_dMinY > B.m_dMinY && m_dMaxY < B.m_dMaxY) ? 1 : 0;
  }
  /// 1 when the boxes meet, touching included.
  int IsOverlaped(const CKvQuadBox& B) const {
    return (m_dMinX <= B.m_dMaxX && m_dMaxX >= B.m_dMinX && m_dMinY <= B.m_dMaxY && m_dMaxY >= B.m_dMinY) ? 1
                                                                                                            : 0;
  }

  /// Fills the four child boxes. Each child spans (1 + ratio) / 2 of this box per axis; child 0 touches
  /// the lower left corner, 1 the lower right, 2 the upper right and 3 the upper left.
  void Split(CKvQuadBox boxes[4], float ratio) const;

  double m_dMinX, m_dMinY, m_dMaxX, m_dMaxY;
};

/// A node of the tree: its box (the first member), the items stored here (in the order stored) and four
/// children, all null or all set. The tree owns every node.
class WIDGETRY_API CKvQuadNode {
 public:
  CKvQuadNode() : m_pChild{nullptr, nullptr, nullptr, nullptr} {}
  explicit CKvQuadNode(const CKvQuadBox& box) : m_box(box), m_pChild{nullptr, nullptr, nullptr, nullptr} {}
  CKvQuadNode(const CKvQuadNode&) = delete;
  CKvQuadNode& operator=(const CKvQuadNode&) = delete;

  int HasChild() const { return m_pChild[0] != nullptr ? 1 : 0; }  ///< 1 when the children exist
  int HasData() const { return m_aryData.GetSize() > 0 ? 1 : 0; }  ///< 1 when it holds an item

  CKvQuadBox m_box;
  CPtrArray m_aryData;
  CKvQuadNode* m_pChild[4];
};

/// The loose quad-tree. Items whose box is not strictly inside the root box are kept in the outside list
/// (`GetOutsideNode`), which every search returns, so no inserted item is ever lost to a query.
class WIDGETRY_API CKvQuadTree {
 public:
  static constexpr int kDefaultDepth = 10;
  static constexpr float kDefaultRatio = 0.2f;
  /// Smallest growth of each root axis in `Create`, as a share of the larger side of the box, so that a
  /// box flat on an axis (points on one line) still has room inside it.
  static constexpr double kMinRootMargin = 1e-3;

  /// No root yet (every item goes to the outside list until Create), item count 0.
  CKvQuadTree();
  /// Frees every node.
  virtual ~CKvQuadTree();
  CKvQuadTree(const CKvQuadTree&) = delete;
  CKvQuadTree& operator=(const CKvQuadTree&) = delete;

  /// Stores depth and ratio, then replaces the tree (and empties the outside list) with an empty root over
  /// the box (x1, y1)-(x2, y2) grown on each axis by max(ratio * that side, kMinRootMargin * larger side),
  /// half on each side. The item count is left as it is.
  void Create(double x1, double y1, double x2, double y2, int depth, float ratio);

  /// Stores the item in the deepest node (the root has depth 0, the maximum depth is m_nMaxDepth) whose box
  /// strictly contains the item's box (x1, y1)-(x2, y2), taking at each level the first child in child
  /// order that does; children are made when first needed. The item count is not changed.
  /// \return the node that holds the item: a tree node, or the outside list's node when the item's box is
  ///         not strictly inside the root box (or no tree was created).
  CKvQuadNode* Insert(void* item, double x1, double y1, double x2, double y2);

  /// Appends to `nodes` (as CKvQuadNode*) every tree node that meets the box (x1, y1)-(x2, y2), touching
  /// included, and holds items, in pre-order with children in child order; then the outside list's node
  /// when it holds items, whatever the query. The items of a listed node need not meet the box themselves.
  void Search(double x1, double y1, double x2, double y2, CPtrArray& nodes) const;

  /// Appends the boxes of all leaf nodes: when the root has children, each child in order is walked depth
  /// first, children in the order 1 to 4; a node without children appends its own box. A tree whose root
  /// has no children appends the root's box; a tree without root appends nothing.
  void GetBox(CArray<CKvQuadBox>& boxes) const;

  /// Removes every item and every node below the root (the root box, depth and ratio stay), and empties
  /// the outside list. The item count becomes 0.
  void RemoveAll();

  CKvQuadNode* GetRootNode() const { return m_pRoot; }
  /// The outside list: items outside the root box. Its box is not used.
  CKvQuadNode* GetOutsideNode() const { return m_pOutside; }

  CKvQuadNode* m_pRoot;  ///< root node, owned; null until Create
  int m_nMaxDepth;       ///< maximum depth
  float m_fRatio;        ///< overlap ratio of child boxes
  int m_nCount;          ///< item count kept by the owner; the tree itself never changes it except RemoveAll

 private:
  void FreeBelow(CKvQuadNode* node);

  CKvQuadNode* m_pOutside;  ///< outside list, owned, always present
};
