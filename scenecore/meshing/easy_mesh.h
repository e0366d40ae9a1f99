#pragma once
// CKvEasyMesh: quality mesher of a plane domain bounded by chains of segments. Triangle size follows a
// spacing value given at the boundary points. It divides the boundary into graded parts, builds the
// Delaunay triangulation of the boundary nodes inside a large enclosing triangle (node insertion with
// Lawson swaps), removes the triangles outside the domain, then repeatedly inserts a node near the
// worst-shaped triangle that borders the finished part of the mesh (an advancing front), until every
// triangle is small enough for the local spacing. Optionally it relaxes node degrees by edge swaps and
// smooths interior node positions.
//
// Use: Add_PolyGon (or Add_Point / Add_Seg), set m_nRelax / m_nSmooth, PouFen once, then read every element
// and skip those whose mark is -1. Segments come in chain order: each chain's segments follow on from one
// another; the outer boundary runs counter-clockwise and holes clockwise. Points no segment uses do not
// become nodes. Coordinates far from (0, 0) mesh as well as small ones (the work is done at a local origin).

#include <vector>

#include "scenecore/scenecore_export.h"

class CGeoPolygon;

class SCENECORE_API CKvEasyMesh {
 public:
  /// Element states.
  enum ElementState { kActive = 3, kDone = 4, kWaiting = 5 };

  /// An input point or a mesh node.
  struct tagMeshNode {
    double x, y;
    double F;           ///< spacing
    double sumx, sumy;  ///< sums of neighbour positions (smoothing)
    int Nne;            ///< neighbour count (relaxation and smoothing)
    int mark;           ///< 0 interior, otherwise the boundary mark; -1 the enclosing triangle's corners
    int chain;          ///< chain the node was made for
    int nUse;           ///< input points: how many segment ends lie on the point
    int nNode;          ///< input points: the node made from it, -1 while none
  };
  /// An input segment.
  struct tagMeshSeg {
    int n0, n1;  ///< point indices
    int N;       ///< number of parts
    int chain;   ///< chain number
    int mark;    ///< boundary mark of its sides
  };
  /// A chain of consecutive segments.
  struct tagMeshChain {
    int s0, s1;  ///< first and last segment
    int type;    ///< 0 closed, 1 open, 2 open with both end points used by one segment only
  };
  /// An element (triangle) with corners i, j, k counter-clockwise; ei/si are the neighbour and side
  /// opposite corner i, and so on.
  struct tagMeshElem {
    int i, j, k;
    int ei, ej, ek;  ///< -1 for none
    int si, sj, sk;
    int mark;        ///< 0 in the mesh, -1 removed
    int state;       ///< ElementState
    double xv, yv;   ///< circumcentre
    double xin, yin; ///< incentre
    double R, r;     ///< circumradius, inradius
    double Det;      ///< twice the signed area
  };
  /// A side between element ea (left of c->d, opposite node a) and eb (right, opposite node b); c < d.
  struct tagMeshSide {
    int ea, eb;  ///< -1 for none
    int a, b;    ///< -1 for none
    int c, d;
    int mark;    ///< 0 interior, -1 removed, otherwise the boundary mark
    double s;    ///< length
  };

  /// Empty lists, both switches 0.
  CKvEasyMesh();
  /// Deletes every record.
  virtual ~CKvEasyMesh();
  CKvEasyMesh(const CKvEasyMesh&) = delete;
  CKvEasyMesh& operator=(const CKvEasyMesh&) = delete;

  /// Appends an input point with its spacing (> 0) and mark.
  void Add_Point(double x, double y, double spacing, int mark);
  /// Appends an input segment between two input points.
  void Add_Seg(int first, int second, int mark);
  /// Appends every vertex of the polygon as a point with that spacing and mark, and after each point the
  /// segment from it to the polygon's next vertex (the last to the first), all segments with mark 1.
  void Add_PolyGon(const CGeoPolygon& polygon, double spacing, int mark);

  /// Meshes the input. Run it once per object.
  /// \retval 1 meshed
  /// \retval 0 nothing meshed: no segment, a segment naming a point that does not exist, a spacing of 0 or
  ///         less (or not a number), a second call, or a boundary node that falls outside the enclosing
  ///         triangle
  int PouFen();

  /// Number of elements, removed ones included.
  int Get_Triangle_Num() const;
  /// The element's node indices; the index is clamped into 0 .. count - 1.
  /// \return its mark (0 in the mesh, -1 removed); -1 with the outputs untouched when there are no elements.
  int Get_Triangle_Value(int index, int& i, int& j, int& k) const;
  /// The coordinates of its three nodes; same clamping and result.
  int Get_Triangle_Value(int index, double& x1, double& y1, double& x2, double& y2, double& x3, double& y3) const;
  /// Number of nodes, the three enclosing corners (nodes 0, 1, 2) included.
  int Get_Node_Num() const;
  /// The node's coordinates. \return its mark; -1 with the outputs untouched for an index out of range.
  int Get_Node_Value(int index, double& x, double& y) const;

  int m_nRelax;   ///< non-zero: relax node degrees by swaps after meshing
  int m_nSmooth;  ///< non-zero: smooth interior node positions after meshing

 protected:
  /// ((c.y - a.y)(b.x - a.x) - (b.y - a.y)(c.x - a.x)) / 2 of three nodes: positive counter-clockwise.
  double area(const tagMeshNode* a, const tagMeshNode* b, const tagMeshNode* c) const;
  double dist(const tagMeshNode* a, const tagMeshNode* b) const;
  /// Deletes the nodes, chains and elements.
  void ClearMid();

 private:
  int insert_node(double x, double y, int spacingMode, int prevNode, int prevSideMark, int mark,
                  int nextSideMark, int nextNode);
  int in_elem(const tagMeshNode* n) const;
  /// Lawson swaps around a new node; touched lists the sides that may face it.
  void bowyer(int node, const int* touched, int touchedCount);
  bool SwapCandidate(int s, int node) const;
  /// Swaps side s; around (when given) receives the four sides around it.
  void swap_side(int s, int* around);
  void circles(int e);
  void spacing(int e, int n);
  void erase();
  void classify();
  void diamond();
  bool new_node();
  void neighbours();
  void relax();
  void smooth();
  int NewSide(int c, int d, int ea, int a, int eb, int b);
  void ReplaceNeighbour(int e, int oldE, int newE);
  void ReplaceSideElement(int s, int oldE, int newE, int opposite);
  void Translate(double dx, double dy);

  std::vector<tagMeshNode*> m_aPoint;
  std::vector<tagMeshSeg*> m_aSeg;
  std::vector<tagMeshChain*> m_aChain;
  std::vector<tagMeshNode*> m_aNode;
  std::vector<tagMeshElem*> m_aElem;
  std::vector<tagMeshSide*> m_aSide;
  int m_nUgly;  ///< element chosen for the next insertion, -1 for none
  bool m_bMeshed = false;
};
