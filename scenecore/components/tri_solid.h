#pragma once
// KvTriSolidOP::CKvTriSolid: a triangle surface (normally a closed solid) held as shared vertices, shared
// undirected edges and triangles, where every triangle knows its three edges and every edge its (at most
// two) triangles. A plane cuts it: crossed triangles are split so that every part lies on one side, the cut
// edges are chained into rings, closed rings can be capped with flat triangulated faces, and the connected
// pieces on either side are gathered by walking from triangle to triangle across shared edges.
//
// Typical use: construct, SetBoundBox (extent of what follows, grown a little), Add every triangle,
// Cut_By_Plane once, read m_aAboveSolids / m_aBelowSolids, destroy.

#include <vector>

#include "scenecore/scenecore_export.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

namespace OldType {
class CKvOctaTree;
}

namespace KvTriSolidOP {

class SCENECORE_API CKvTriSolid {
 public:
  struct tagEdge;

  /// States of a triangle (tagTri::nState).
  enum TriState {
    kTriNew = 0,      ///< new, or reset at the start of a cut
    kTriDone = 1,     ///< replaced by a cut, already gathered into a piece, or a flipped cap copy
    kTriAbove = 2,    ///< on the side the cutting plane's normal points to (touching the plane at most)
    kTriBelow = 3,    ///< on the other side
    kTriInPlane = 4,  ///< lying in the cutting plane
    kTriCap = 5       ///< a cap triangle, after all pieces are formed
  };

  /// A triangle. Its corners are vertices of the table; their order gives the facing (right-hand normal
  /// points out of a closed solid). Owned by the triangle table.
  struct tagTri {
    CGeoVertex* pPt[3];  ///< corner 0, corner 1, corner 2
    tagEdge* pEdge[3];   ///< the edges corner 0-1, corner 1-2, corner 2-0
    int nState;          ///< a TriState; 0 when made
  };

  /// An undirected edge. Owned by the edge table.
  struct tagEdge {
    CGeoVertex* pA;    ///< end a, as the first triangle that made the edge ordered it
    CGeoVertex* pB;    ///< end b
    tagTri* pTri1;     ///< first triangle on the edge, null when free
    tagTri* pTri2;     ///< second triangle on the edge, null when free
    tagTri* pCapTri;   ///< set only along a cut: the cap triangle on this edge; null otherwise
  };

  /// A group of triangles of the table (the group refers to them, it does not own them).
  using tagSolid = std::vector<tagTri*>;
  /// A cut ring: solid vertices in walking order; a closed ring repeats its first vertex at its end.
  using tagRing = std::vector<CGeoVertex*>;

  /// Half the side of the search box around a point, and the margin of the vertex boxes in the octree.
  static constexpr double kVertexBoxMargin = 0.00001;
  /// Cap outlines are scaled by this before meshing and by its inverse afterwards.
  static constexpr double kCapScale = 100.0;
  /// Longest part of a divided cap outline edge, in scaled units (80 model units).
  static constexpr double kCapDivideLength = 8000.0;

  /// Empty tables, no octrees.
  CKvTriSolid();
  /// Frees the octrees, every vertex, edge and triangle, and all lists.
  virtual ~CKvTriSolid();
  /// A solid is not copied: the copy would share the owned records.
  CKvTriSolid(const CKvTriSolid&) = delete;
  CKvTriSolid& operator=(const CKvTriSolid&) = delete;

  /// Replaces both octrees (vertices and edges) by new ones over the box, with the depth and cell ratio of
  /// the platform options G_cCADPlatOption. Vertices and edges already in the tables are entered into the
  /// new trees, so merging finds them whenever this is called; calling it before the first Add is cheaper.
  /// Without octrees every merge scans the tables (quadratic on large meshes).
  void SetBoundBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);

  /// Adds the triangle p0 p1 p2, merging each point with an existing vertex equal to it by CGeoVertex ==
  /// (each coordinate within 1e-5) and each side with the existing edge between the same two vertices.
  /// A triangle whose corners merge into fewer than three vertices is not added (nothing is reported).
  void Add(const CGeoVertex& p0, const CGeoVertex& p1, const CGeoVertex& p2);

  /// Clears the results of a cut: the piece lists, the cap lists and the in-plane list are emptied (the
  /// triangles stay in the table) and every triangle's state becomes 0. Note that a cut leaves the
  /// triangles it replaced in the table, so a solid is meant to be cut once; cutting it again after IniMe
  /// is outside the contract.
  void IniMe();

  /// Appends to m_aWholeSolid one entry holding every triangle of the table, in table order.
  void FormSolidMe();

  /// Ring form of the cut. Splits every triangle the plane crosses, marks every triangle above, below or
  /// in the plane, chains the cut edges into rings and gathers the pieces on either side (m_aAboveSolids:
  /// the side N points to; m_aBelowSolids: the other). The rings are not capped. Only the direction of N
  /// counts: it is normalised first.
  /// \param[in] N plane normal (any non-zero length)
  /// \param[in] P a point of the plane
  /// \param[out] rings receives one new list per ring (appended; earlier entries stay). A closed ring
  ///             repeats its first vertex at its end, an open chain (cut of an open surface) does not.
  ///             The caller owns and deletes the lists; their vertex pointers belong to this solid and
  ///             stay valid until it is destroyed.
  /// \retval 1 the cut was made (also when the plane misses the solid or the surface is open)
  /// \retval 0 N has no direction (zero or not finite): nothing was changed
  int Cut_By_Plane(OldType::CGeoVector& N, CGeoVertex& P, std::vector<tagRing*>& rings);

  /// Capping form of the cut: as the ring form, and every closed ring is closed by a flat cap
  /// triangulated through Stagework::CTriGenerator, so that a closed solid yields closed pieces. Cap
  /// triangles face against N; the above pieces hold them as made and the below pieces hold copies turned
  /// over (the copies are appended to the triangle table). Cap outline edges longer than 80 model units
  /// are divided; the division points are cap vertices that the side triangles do not have. A face of the
  /// solid lying in the plane needs no cap: it stays with the pieces it closes (below when it faces along
  /// N, above when against). Open chains (cuts of open surfaces such as terrain or fault surfaces) are left
  /// open.
  /// \retval 1 every closed ring got its cap (also: no ring at all, or only open chains)
  /// \retval 0 at least one closed ring got no cap: the triangulation front end refused its outline (its
  ///           report names the reason: a ring that passes twice through one point, a zero-area or
  ///           self-crossing outline, more than 10,000 points) or the mesher failed. The pieces are still
  ///           formed, but those next to an uncapped ring are open. Also 0, with nothing changed, when N
  ///           has no direction.
  int Cut_By_Plane(OldType::CGeoVector& N, CGeoVertex& P);

  std::vector<CGeoVertex*> m_aVertex;        ///< vertex table; owns the vertices
  std::vector<tagEdge*> m_aEdge;             ///< edge table; owns the edges
  std::vector<tagTri*> m_aTri;               ///< triangle table; owns every triangle ever made here
  OldType::CKvOctaTree* m_pVertexTree;       ///< optional vertex index, owned; null until SetBoundBox
  OldType::CKvOctaTree* m_pEdgeTree;         ///< optional edge index, owned; null until SetBoundBox
  std::vector<tagSolid> m_aCapTris;          ///< one entry per capped ring: the cap triangles made for it
  std::vector<tagTri*> m_aPlaneTris;         ///< triangles found lying in the cutting plane
  std::vector<tagSolid> m_aWholeSolid;       ///< entries made by FormSolidMe
  std::vector<tagSolid> m_aAboveSolids;      ///< after a cut: connected pieces on the side N points to
  std::vector<tagSolid> m_aBelowSolids;      ///< after a cut: connected pieces on the other side

 protected:
  /// Makes the triangle V0 V1 V2 of table vertices and links it to its three edges (made when missing).
  /// An edge whose two triangles lie on opposite sides of the current cut takes the new triangle as its
  /// cap triangle. The int argument has no effect.
  /// \return the new triangle, or null when two of the three vertices are the same.
  tagTri* Add(CGeoVertex* V0, CGeoVertex* V1, CGeoVertex* V2, int unused);
  /// The table's vertex equal to P (CGeoVertex ==), made (a copy of P) when missing.
  CGeoVertex* AddVertex(const CGeoVertex& P);
  /// The table's edge between a and b (either order), made when missing. A found edge loses its cap
  /// triangle.
  tagEdge* AddEdge(CGeoVertex* a, CGeoVertex* b);
  /// The table's vertex equal to P, or null. With the octree the first equal vertex in the search's node
  /// order, else the first in table order.
  CGeoVertex* FindVertex(const CGeoVertex& P);
  /// The edge between the vertices a and b (by identity, either order), or null.
  tagEdge* FindEdge(CGeoVertex* a, CGeoVertex* b);
  /// Removes t from the edge's two triangle slots; a null edge is ignored.
  static void SetEdgeTriToNULL(tagEdge* e, tagTri* t);

  /// Forms the pieces after a cut (see the .cpp): the above and below lists.
  /// \retval 0 the table holds fewer than 3 triangles (nothing is formed)
  /// \retval 1 otherwise
  int FormSolid();
  /// Gathers the piece connected to t: appends t and every triangle reachable from it across edges (the
  /// edge's cap triangle where it has one), stopping at triangles of state 1 and of the stop state (3 when
  /// flag is non-zero, else 2). Depth-first order, with an explicit stack. \return 1.
  int FormFaceAryByOneFace(tagTri* t, tagSolid& piece, int flag);

  /// Splits t by the plane through P with the unit normal N. Returns the code of the contact:
  /// 0 all above, -1 all below, 1 all in the plane, 3 / 5 one corner on the plane and the rest above /
  /// below (A = B = that corner), 4 / 6 one edge on the plane and the third corner above / below (A, B its
  /// ends in corner order), 2 the plane crosses t: t is replaced by two or three parts listed in `above`
  /// and `below`, and A B is the cut segment. A and B are null for codes 0, -1 and 1.
  int Test_Intersect_Tri_And_Plane_3D(tagTri* t, const CGeoVertex& P, const OldType::CGeoVector& N,
                                      CGeoVertex** A, CGeoVertex** B, std::vector<tagTri*>& above,
                                      std::vector<tagTri*>& below);

  /// Caps one closed ring (vertices in order, the first not repeated at the end) in the plane through P
  /// with the unit normal N and appends the cap list to m_aCapTris. The cap's outline runs through every
  /// ring vertex. When the mesher fails on the outline, the ring's corners alone are meshed and the points
  /// of straight runs between them are put back on the cap's outline edges.
  /// \retval 1 the cap was made
  /// \retval 0 fewer than 3 vertices, or the front end refused the outline (no cap list is appended), or
  ///         the mesher failed on both tries (an empty cap list is appended)
  int PoufenRound(const std::vector<CGeoVertex*>& ring, const OldType::CGeoVector& N, const CGeoVertex& P);

 private:
  struct Segment;
  /// The whole cut; rings is null for the capping form. \return the Cut_By_Plane result.
  int Cut(const OldType::CGeoVector& N, const CGeoVertex& P, std::vector<tagRing*>* rings);
  /// Side a triangle belongs to in the current cut: +1 above, -1 below, 0 none. A triangle lying in the
  /// plane belongs to the side its face closes: below when it faces along N, above when against.
  int SideOf(const tagTri* t) const;
  /// Links the cap triangles of a ring whose outline edges the front end divided to the ring's edges, so
  /// that the piece walk reaches the cap across them.
  void LinkDividedCapEdges(const std::vector<CGeoVertex*>& ring, const tagSolid& caps, int axis);

  OldType::CGeoVector m_cutNormal;  ///< unit normal of the last cut (zero before the first)
};

}  // namespace KvTriSolidOP
