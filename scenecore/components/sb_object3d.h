#pragma once
// CKVSBObject3D: the closed triangle solid on which the polyhedral boolean works. It owns its vertices
// and faces (made in its own pools, see sb_pool.h), keeps their box, merges equal corners through an optional vertex index, makes deep copies,
// writes a raw text dump, cuts its faces by the faces of another solid (sb_face_split.cpp) and classifies
// them against it (sb_classify.cpp).
//
// Building a solid: compute the box of all triangles, call SetOctaTreeBound with it, then AddFace each
// triangle with its corners ordered so that the right-hand normal points out of the solid. Without the
// index, vertex merging searches the vertex list linearly; with it, a hash of grid cells finds the same
// vertex in constant time.

#include <cstdio>
#include <vector>

#include "scenecore/components/random_source.h"
#include "scenecore/components/sb_point_hash.h"
#include "scenecore/components/sb_pool.h"
#include "scenecore/components/sb_records.h"
#include "scenecore/scenecore_export.h"
#include "widgetry/geo_vertex.h"

class CKVSBSeg;
namespace OldType {
class CKvSolidBoolean;
}

class SCENECORE_API CKVSBObject3D {
 public:
  /// Growth limit of cutting: the faces may grow to this multiple of the face count before cutting plus
  /// the other solid's face count (a coarse solid cut by a fine one gains about as many faces as the fine
  /// one has) ...
  static constexpr int kSplitGrowth = 8;
  /// ... or to this multiple while the face being cut is a sliver (smallest angle below kSliverDegrees).
  static constexpr int kSplitGrowthSliver = 4;
  static constexpr double kSliverDegrees = 0.005;
  /// New ray directions tried for a face that a ray left undecided before its neighbours decide.
  static constexpr int kMaxRayRetries = 8;
  /// Largest tilt of a retry direction per component, as a share of the unit normal.
  static constexpr double kRetrySpread = 0.5;

  /// An empty solid without vertex index.
  CKVSBObject3D();
  /// Destroys every vertex and every face.
  virtual ~CKVSBObject3D();
  /// A solid is copied only through Clone or assignment.
  CKVSBObject3D(const CKVSBObject3D&) = delete;
  /// Destroys this solid's vertices and faces, takes the source's bound and sets up the vertex index
  /// over it, then adds every source face by the positions of its corners. Vertex values are not copied.
  CKVSBObject3D& operator=(const CKVSBObject3D& other);

  /// 1 when the solid has at least one face.
  int IsValid() const { return faces.empty() ? 0 : 1; }

  /// Starts an empty vertex index for points in the box (a hash of grid cells; points outside the box
  /// are indexed as well). Vertices already present are not indexed. An empty box (a minimum above the
  /// maximum) leaves the solid without index.
  void SetOctaTreeBound(double minx, double miny, double minz, double maxx, double maxy, double maxz);

  /// With `merge` non-zero and a vertex already at `p` (FindVertex), sets that vertex's state and returns
  /// it. Otherwise appends a new vertex at p with the state, sets its position, widens the bound (the
  /// first vertex sets it) and enters it into the index.
  CKVSBVertex* AddVertex(const CGeoVertex& p, KVSBV_STATE s, int merge);
  /// The vertex whose position equals p (CGeoVertex ==), or null: the first in list order (with the
  /// index, the first among the indexed vertices).
  CKVSBVertex* FindVertex(const CGeoVertex& p) const;

  /// Adds the triangle p1, p2, p3 (corners merged with existing vertices, which return to the unknown
  /// state).
  /// \return the new face, or null when two points are equal (nothing added) or the face is degenerate:
  ///         area at most tol with its corners within tol of one line (vertices made for it stay).
  CKVSBFace* AddFace(const CGeoVertex& p1, const CGeoVertex& p2, const CGeoVertex& p3);

  /// Recomputes the bound from the vertices; with no vertex it does nothing.
  void CalBound();

  /// A new solid that the caller owns, built face by face through AddFace with the index over this
  /// solid's bound; the vertex values of the corners are copied. States and statuses are unknown.
  CKVSBObject3D* Clone() const;

  /// Writes the raw dump: "#", "<vertices> <faces>", a "%f %f %f" line per vertex (its index field set to
  /// its place, from 0), a "%d %d %d" line per face. Numbers are written in the C locale.
  /// \retval 1 written \retval 0 null stream or a write error
  int OutPutRaw(FILE* file);

  /// Signed distance of v (x, y, z) from the face's plane along its stored normal.
  double ComputeDistance(const CKVSBVertex& v, const CKVSBFace& f) const;

  /// Cuts this solid's faces by the other solid's faces, so that no face crosses the other's surface;
  /// the other solid is only read. New vertices lie on the cut (KVSBV_BOUNDARY) and are not merged.
  /// Within the tolerance a break could otherwise be undone by a later one and cutting go round in
  /// circles, so: a needle (height over its longest edge at most 10 tol) is not broken, its corners are
  /// put on the cut instead; a break that leaves only one piece (the others degenerate) is not made; and
  /// a piece is not cut again by the faces that made it or its last three ancestors.
  /// \retval 1 cutting finished (also when the solids' boxes do not meet: nothing changes)
  /// \retval 0 the faces outgrew kSplitGrowth (kSplitGrowthSliver) times their starting count plus the
  ///         other solid's face count and
  ///         cutting stopped there; the faces cut so far stay as they are
  int SplitFaces(const CKVSBObject3D& other);

  /// Classifies every face against the other solid (only read): neighbours are linked along the edges
  /// of the faces that have no corner on the cut (KVSBV_BOUNDARY),
  /// a face takes its status from a decided corner or else from a ray (CKVSBFace::RayTraceClassify),
  /// whose answer then spreads through the connected unknown corners up to the cut. A face the ray
  /// leaves undecided is tried with up to kMaxRayRetries tilted directions (draws from `rng`, or from a
  /// generator with the default seed when null); if all fail it takes, after the pass, the most common
  /// status of its classified edge neighbours (outside on a tie with outside, else the lowest code),
  /// and outside when none is classified. Earlier face statuses, decided vertex states and neighbour
  /// lists are cleared first; cut vertices keep KVSBV_BOUNDARY.
  /// \return the number of faces settled by their neighbours or as outside
  int Classifyfaces(const CKVSBObject3D& other, CKvRandomSource* rng = nullptr);

  /// Inverts every face with status KVSBF_INSIDE, from the last face to the first.
  void InvertInsideFaces();
  /// Inverts every face with status KVSBF_COPLANAR_OPPOSITE, from the last face to the first.
  void InvertOppositeFaces();

  /// 1 when every edge is used as often in one direction as in the other (vertices by identity): the
  /// faces close up with consistent orientation. An empty solid is closed. Numbers the vertices in
  /// their index fields by their place in the list, as the raw dump does.
  int IsClosed() const;

  /// Owned, in creation order. The records live in the solid's vertex pool: they are released with the
  /// solid (or by assignment), never with delete; one dropped from the list stays until then.
  std::vector<CKVSBVertex*> vertices;
  /// Owned, in the solid's face pool as the vertices are; the order matters to cutting and to results.
  std::vector<CKVSBFace*> faces;
  CKVSBBound bound;                    ///< box of the vertices; empty while there is none

 private:
  friend class CKVSBSplitter;
  friend class OldType::CKvSolidBoolean;

  /// Closes the cracks that cutting two solids leaves where a cut point of one lies on an edge of the
  /// other (a T-junction): every face with an unbalanced edge on which other vertices lie within tol is
  /// broken at those vertices, the pieces taking the face's place in the list; only the face's own
  /// edges are broken, never the inner edges of its pieces. The geometry is unchanged.
  /// \return IsClosed() afterwards
  int CloseCracks();

  /// Settles the faces along the cut whose class a ray got wrong. A face lying in the thin band between
  /// where the cut runs on one solid and where it runs on the other is inside and outside by less than
  /// the tolerance, and its ray may take either answer; a wrong one leaves the face's three edges open in
  /// the result. Every face whose three edges each have a surplus in its own direction is dropped; then
  /// every short loop of open edges around a thin hole (at most 16 edges, the hole's area at most half
  /// its perimeter times 100 tol) is filled by a fan of faces. The geometry moves by no more than the
  /// band's width; a wider hole is left open.
  /// \return IsClosed() afterwards
  int SettleStrayFaces();

  /// Makes a face on three vertices; refuses it (null, destroyed) when it is degenerate (area at most
  /// tol, corners within tol of one line), else appends it with its bound and normal.
  CKVSBFace* AddFace(CKVSBVertex* c1, CKVSBVertex* c2, CKVSBVertex* c3);
  /// A face on three vertices in the face pool, not entered in the list (no bound, no normal yet).
  CKVSBFace* MakeFace(CKVSBVertex* c1, CKVSBVertex* c2, CKVSBVertex* c3) { return m_facePool.Make(c1, c2, c3); }
  /// Destroys a face made by this solid that is no longer in the list; its slot is reused.
  void FreeFace(CKVSBFace* f) { m_facePool.Free(f); }
  void DestroyAll();
  /// Makes room for `nFaces` more faces and `nVertices` more vertices (their records and the lists), so
  /// that adding that many grows neither. The vertex index grows when it is first searched, as before.
  void ReserveRecords(std::size_t nFaces, std::size_t nVertices);

  /// Enters the vertices added since the last search into the index, in list order. Deferring it to the
  /// next search gives the same index as entering each vertex as it is added, and costs nothing for
  /// vertices that no search ever needs (a result that is only read).
  void FlushIndex() const;

  CKVSBPool<CKVSBVertex> m_vertexPool;  ///< storage of the vertices
  CKVSBPool<CKVSBFace> m_facePool;      ///< storage of the faces
  mutable CKVSBPointHash m_index;  ///< vertex index, used once SetOctaTreeBound set it up
  bool m_bIndexed;                 ///< SetOctaTreeBound was given a box
  mutable std::size_t m_nIndexNext;  ///< first vertex not entered yet
};
