/*
 * Fills a planar region, given as points with spacings and joining segments, with triangles graded
 * by those spacings. Input goes in first; PouFen then runs once, placing boundary nodes inside an
 * enclosing triangle, cutting away the outside and refining inwards until classify names no
 * further element. Boundary and interior nodes alike enter through insert_node, which splits the
 * element around the node and has bowyer swap sides. Nodes, elements and sides refer to one
 * another by index, so elements and sides outside the domain stay in their arrays with mark -1.
 * The Get functions read the result afterwards.
 */
#include "scenecore/meshing/easy_mesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <set>
#include <utility>

#include "scenecore/meshing/local_origin.h"
#include "widgetry/geo_polygon.h"

namespace {

// An element is done once its circumradius is below this share of its corners' mean spacing.
constexpr double kDoneRadiusShare = 0.7;
// Share of the two end spacings of the working side that sets the distance of a new node.
constexpr double kNodeDistanceShare = 0.2885;
// The enclosing triangle around the box of size L about its centre: corners at (-2L, -1.4L), (2L, -1.4L)
// and (0, 2.8L).
constexpr double kEnclosingHalfWidth = 2.0;
// The box reaches at most L/2 from its centre. At height 0.5L the triangle still extends (2.8 -
// 0.5) * 2 / 4.2 = 1.095L to either side, so the input points lie well inside it.
constexpr double kEnclosingBottom = 1.4;
constexpr double kEnclosingTop = 2.8;
// Degree relaxation tries imbalances from this value down to 3.
constexpr int kRelaxFirstImbalance = 6;
// A swap takes one neighbour from both ends of a side and gives one to both opposite corners, so
// an imbalance t becomes t - 4. From 3 that leaves -1, a gain; from 2 it would leave -2, which is
// no better.
constexpr int kRelaxLastImbalance = 3;
constexpr int kSmoothRounds = 10;
// Lawson swaps always end in exact arithmetic; this bounds the passes in case rounding makes them cycle.
constexpr int kMaxSwapPasses = 100000;

}  // namespace

// ---- element corner helpers ------------------------------------------------------------------------

namespace {

using Elem = CKvEasyMesh::tagMeshElem;

// Corner l = 0, 1, 2 stands for i, j, k. The neighbour and the side of the same l lie opposite
// that corner: ei and si are across j-k. References are returned because callers also write
// through them.
int& CornerNode(Elem* e, int l) { return l == 0 ? e->i : (l == 1 ? e->j : e->k); }
int& CornerNeighbour(Elem* e, int l) { return l == 0 ? e->ei : (l == 1 ? e->ej : e->ek); }
int& CornerSide(Elem* e, int l) { return l == 0 ? e->si : (l == 1 ? e->sj : e->sk); }

// The corner of e at node n, or -1.
int CornerOf(Elem* e, int n) {
  for (int l = 0; l < 3; ++l) {
    if (CornerNode(e, l) == n) return l;
  }
  return -1;
}

}  // namespace

// ---- construction and input ------------------------------------------------------------------------

CKvEasyMesh::CKvEasyMesh() : m_nRelax(0), m_nSmooth(0), m_nUgly(-1) {}

// The sides are freed here and not in ClearMid, which covers only nodes, chains and elements.
CKvEasyMesh::~CKvEasyMesh() {
  ClearMid();
  for (tagMeshNode* p : m_aPoint) delete p;
  for (tagMeshSeg* s : m_aSeg) delete s;
  for (tagMeshSide* s : m_aSide) delete s;
}

// Leaves m_aSide alone although the sides hold indices into the arrays emptied here, so a caller
// that goes on using the mesh has to discard the sides too, as PouFen does.
void CKvEasyMesh::ClearMid() {
  for (tagMeshNode* n : m_aNode) delete n;
  for (tagMeshChain* c : m_aChain) delete c;
  for (tagMeshElem* e : m_aElem) delete e;
  m_aNode.clear();
  m_aChain.clear();
  m_aElem.clear();
}

// A point is known by its place in the order of adding, which is the number Add_Seg takes. Nothing
// is checked here; PouFen refuses a spacing that is not positive and finite. The mark passes to
// the mesh node, where 0 means a node that smooth may move.
void CKvEasyMesh::Add_Point(double x, double y, double spacing, int mark) {
  m_aPoint.push_back(new tagMeshNode{x, y, spacing, 0.0, 0.0, 0, mark, 0, 0, -1});
}

// Order and direction matter. A segment that starts at the point where the one before it ended
// continues its chain, and erase keeps the region to the left of a closed chain: outlines run
// counter-clockwise, holes clockwise.
void CKvEasyMesh::Add_Seg(int first, int second, int mark) { m_aSeg.push_back(new tagMeshSeg{first, second, 0, 0, mark}); }

// The vertices are numbered from the points already present, and the last segment wraps round to
// close the chain. With 5 points present, a square adds the segments 5-6, 6-7, 7-8 and 8-5. The
// given mark goes to the vertices, while the segments take mark 1.
void CKvEasyMesh::Add_PolyGon(const CGeoPolygon& polygon, double spacing, int mark) {
  const int n = polygon.GetVertexCount();
  const int base = static_cast<int>(m_aPoint.size());
  for (int v = 0; v < n; ++v) {
    const CGeoVertex& p = polygon.GetVertex(v);
    Add_Point(p.x, p.y, spacing, mark);
    Add_Seg(base + v, base + (v + 1) % n, 1);
  }
}

// ---- results ---------------------------------------------------------------------------------------

int CKvEasyMesh::Get_Triangle_Num() const { return static_cast<int>(m_aElem.size()); }

// An index out of range is clamped to the first or last element. A result of -1 means either that
// there are no elements, with i, j, k untouched, or that the element lies outside the domain; such
// elements are still counted by Get_Triangle_Num, so callers have to skip them.
int CKvEasyMesh::Get_Triangle_Value(int index, int& i, int& j, int& k) const {
  if (m_aElem.empty()) return -1;
  index = std::clamp(index, 0, static_cast<int>(m_aElem.size()) - 1);
  const tagMeshElem* e = m_aElem[static_cast<size_t>(index)];
  i = e->i;
  j = e->j;
  k = e->k;
  return e->mark;
}

int CKvEasyMesh::Get_Triangle_Value(int index, double& x1, double& y1, double& x2, double& y2, double& x3,
                                    double& y3) const {
  int i = 0, j = 0, k = 0;
  const int mark = Get_Triangle_Value(index, i, j, k);
  // With no elements the indices are still 0 and there may be no node to read.
  if (m_aElem.empty()) return mark;
  x1 = m_aNode[static_cast<size_t>(i)]->x, y1 = m_aNode[static_cast<size_t>(i)]->y;
  x2 = m_aNode[static_cast<size_t>(j)]->x, y2 = m_aNode[static_cast<size_t>(j)]->y;
  x3 = m_aNode[static_cast<size_t>(k)]->x, y3 = m_aNode[static_cast<size_t>(k)]->y;
  return mark;
}

int CKvEasyMesh::Get_Node_Num() const { return static_cast<int>(m_aNode.size()); }

int CKvEasyMesh::Get_Node_Value(int index, double& x, double& y) const {
  // Unlike the triangle index, this one is not clamped. The corners of the enclosing triangle,
  // nodes 0 to 2, also return -1 once erase has run, but with x and y filled in.
  if (index < 0 || static_cast<size_t>(index) >= m_aNode.size()) return -1;
  const tagMeshNode* n = m_aNode[static_cast<size_t>(index)];
  x = n->x;
  y = n->y;
  return n->mark;
}

// ---- geometry --------------------------------------------------------------------------------------

double CKvEasyMesh::area(const tagMeshNode* a, const tagMeshNode* b, const tagMeshNode* c) const {
  // Signed: positive when a, b, c run counter-clockwise. (0,0), (1,0), (0,1) gives 0.5, and
  // exchanging the last two gives -0.5. in_elem, spacing and erase rely on the sign.
  return ((c->y - a->y) * (b->x - a->x) - (b->y - a->y) * (c->x - a->x)) / 2;
}

double CKvEasyMesh::dist(const tagMeshNode* a, const tagMeshNode* b) const {
  return std::hypot(a->x - b->x, a->y - b->y);
}

// Refreshes the values derived from the corners: circumcircle (xv, yv, R), incircle (xin, yin, r)
// and Det, twice the signed area. It has to run after a corner changes or moves, because bowyer,
// classify and new_node read the stored values.
void CKvEasyMesh::circles(int e) {
  tagMeshElem* E = m_aElem[static_cast<size_t>(e)];
  const tagMeshNode *ni = m_aNode[static_cast<size_t>(E->i)], *nj = m_aNode[static_cast<size_t>(E->j)],
                    *nk = m_aNode[static_cast<size_t>(E->k)];
  const double xi = ni->x, yi = ni->y, xj = nj->x, yj = nj->y, xk = nk->x, yk = nk->y;
  // Only a counter-clockwise element with some area gets a new circumcircle, which also keeps d
  // below from being 0. Otherwise the stored one stays; in a fresh record R is 0, so the test in
  // bowyer finds no node inside it.
  if ((xj - xi) * (yk - yj) - (yj - yi) * (xk - xj) > 0) {
    // Circumcentre relative to corner i.
    const double bx = xj - xi, by = yj - yi, cx = xk - xi, cy = yk - yi;
    // For (0,0), (2,0), (0,2): d = 8 and b2 = c2 = 4, so the centre is (1, 1) and R is the square
    // root of 2.
    const double d = 2 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    E->xv = xi + ux;
    E->yv = yi + uy;
    E->R = std::hypot(ux, uy);
  }
  E->Det = xi * (yj - yk) - xj * (yi - yk) + xk * (yi - yj);
  const double li = std::hypot(xj - xk, yj - yk), lj = std::hypot(xk - xi, yk - yi), lk = std::hypot(xi - xj, yi - yj);
  const double p = li + lj + lk;
  // The perimeter is 0 only when the three corners coincide. The incentre is the mean of the
  // corners weighted by the lengths of the opposite sides.
  if (p > 0.0) {
    E->xin = (xi * li + xj * lj + xk * lk) / p;
    E->yin = (yi * li + yj * lj + yk * lk) / p;
    E->r = E->Det / p;
  }
}

// Interpolates the spacing linearly inside element e: a corner's weight is the area of the
// triangle between the node and the opposite side, over the whole area. At a corner the result is
// that corner's F, and at the centroid the mean of the three. It needs the element still unsplit.
void CKvEasyMesh::spacing(int e, int n) {
  const tagMeshElem* E = m_aElem[static_cast<size_t>(e)];
  const tagMeshNode *ni = m_aNode[static_cast<size_t>(E->i)], *nj = m_aNode[static_cast<size_t>(E->j)],
                    *nk = m_aNode[static_cast<size_t>(E->k)];
  tagMeshNode* p = m_aNode[static_cast<size_t>(n)];
  const double a = area(ni, nj, nk);
  if (a == 0.0) {
    p->F = (ni->F + nj->F + nk->F) / 3;
    return;
  }
  p->F = (area(p, nj, nk) * ni->F + area(ni, p, nk) * nj->F + area(ni, nj, p) * nk->F) / a;
}

// Tries the elements in index order, so a node on a shared side goes to the lower index. The tests
// need counter-clockwise corners. A miss returns the element count, not -1, and insert_node
// compares against that.
int CKvEasyMesh::in_elem(const tagMeshNode* n) const {
  for (size_t e = 0; e < m_aElem.size(); ++e) {
    const tagMeshElem* E = m_aElem[e];
    if (E->mark == -1) continue;  // outside the domain: a node there cannot be inserted
    const tagMeshNode *ni = m_aNode[static_cast<size_t>(E->i)], *nj = m_aNode[static_cast<size_t>(E->j)],
                      *nk = m_aNode[static_cast<size_t>(E->k)];
    if (area(ni, nj, n) >= 0 && area(nj, nk, n) >= 0 && area(nk, ni, n) >= 0) return static_cast<int>(e);
  }
  return static_cast<int>(m_aElem.size());
}

// ---- topology --------------------------------------------------------------------------------------

int CKvEasyMesh::NewSide(int c, int d, int ea, int a, int eb, int b) {
  // ea is the element to the left of c to d and a its corner off the side; eb and b are on the
  // right, with -1 for none. NewSide(7, 3, 4, 9, 5, 8) therefore stores c = 3, d = 7, ea = 5, a =
  // 8, eb = 4, b = 9.
  if (c > d) {  // stored with the smaller node first; the sides swap with the direction
    std::swap(c, d);
    std::swap(ea, eb);
    std::swap(a, b);
  }
  const double s = dist(m_aNode[static_cast<size_t>(c)], m_aNode[static_cast<size_t>(d)]);
  m_aSide.push_back(new tagMeshSide{ea, eb, a, b, c, d, 0, s});
  return static_cast<int>(m_aSide.size()) - 1;
}

void CKvEasyMesh::ReplaceNeighbour(int e, int oldE, int newE) {
  // A negative index means there is no element across that side, so callers pass neighbours on
  // without testing them.
  if (e < 0) return;
  tagMeshElem* E = m_aElem[static_cast<size_t>(e)];
  for (int l = 0; l < 3; ++l) {
    if (CornerNeighbour(E, l) == oldE) CornerNeighbour(E, l) = newE;
  }
}

void CKvEasyMesh::ReplaceSideElement(int s, int oldE, int newE, int opposite) {
  if (s < 0) return;
  tagMeshSide* S = m_aSide[static_cast<size_t>(s)];
  // oldE and newE may be the same; then only the corner opposite the side changes.
  if (S->ea == oldE) {
    S->ea = newE;
    S->a = opposite;
  } else if (S->eb == oldE) {
    S->eb = newE;
    S->b = opposite;
  }
}

int CKvEasyMesh::insert_node(double x, double y, int spacingMode, int prevNode, int prevSideMark, int mark,
                             int nextSideMark, int nextNode) {
  // With spacingMode 0 the node's F is interpolated; otherwise it stays 0 until the caller sets
  // it. prevNode and nextNode are the nodes before and after it on the boundary, -1 for none. On
  // failure the node is taken off again, so the numbering is as before and -1 is returned.
  tagMeshNode* nd = new tagMeshNode{x, y, 0.0, 0.0, 0.0, 0, mark, 0, 0, -1};
  m_aNode.push_back(nd);
  const int n = static_cast<int>(m_aNode.size()) - 1;
  const int e = in_elem(nd);
  if (e >= static_cast<int>(m_aElem.size())) {  // in no element of the mesh
    delete nd;
    m_aNode.pop_back();
    return -1;
  }
  // This has to come before the split, while e still has its three old corners.
  if (spacingMode == 0) spacing(e, n);

  // Split (i, j, k) into (n, j, k) in the old record, (n, k, i) and (n, i, j).
  tagMeshElem* E = m_aElem[static_cast<size_t>(e)];
  // The old corners, neighbours and sides are copied first because the record of e is overwritten
  // in place.
  const int i = E->i, j = E->j, k = E->k;
  const int ei = E->ei, ej = E->ej, ek = E->ek;
  const int si = E->si, sj = E->sj, sk = E->sk;
  const int e1 = static_cast<int>(m_aElem.size()), e2 = e1 + 1;
  const int sideI = NewSide(i, n, e1, k, e2, j);
  const int sideJ = NewSide(j, n, e2, i, e, k);
  const int sideK = NewSide(k, n, e, j, e1, i);
  *E = tagMeshElem{n, j, k, ei, e1, e2, si, sideK, sideJ, 0, E->state, E->xv, E->yv, E->xin, E->yin, E->R, E->r, E->Det};
  m_aElem.push_back(new tagMeshElem{n, k, i, ej, e2, e, sj, sideI, sideK, 0, kWaiting, 0, 0, 0, 0, 0, 0, 0});
  m_aElem.push_back(new tagMeshElem{n, i, j, ek, e, e1, sk, sideJ, sideI, 0, kWaiting, 0, 0, 0, 0, 0, 0, 0});
  // e keeps its index and still borders ei, so that neighbour needs no change. The elements across
  // the other two sides now border e1 and e2.
  ReplaceNeighbour(ej, e, e1);
  ReplaceNeighbour(ek, e, e2);
  ReplaceSideElement(si, e, e, n);
  ReplaceSideElement(sj, e, e1, n);
  ReplaceSideElement(sk, e, e2, n);
  circles(e);
  circles(e1);
  circles(e2);

  // After the split the three old sides are the ones opposite the new node; the three new ones end
  // at it and are dropped by SwapCandidate.
  const int touched[6] = {si, sj, sk, sideI, sideJ, sideK};
  bowyer(n, touched, 6);

  // Boundary nodes: the sides to the chain's neighbours take the segment's mark.
  for (size_t s = 3; (prevNode >= 0 || nextNode >= 0) && s < m_aSide.size(); ++s) {
    // Done after bowyer, since a swap may be what creates the side to a chain neighbour. Once
    // marked, a side is no longer a swap candidate, so later insertions leave the boundary in
    // place. The value -1 matches nothing, as node numbers start at 0.
    tagMeshSide* S = m_aSide[s];
    if ((S->c == prevNode && S->d == n) || (S->c == n && S->d == prevNode)) S->mark = prevSideMark;
    if ((S->c == nextNode && S->d == n) || (S->c == n && S->d == nextNode)) S->mark = nextSideMark;
  }
  return e;
}

bool CKvEasyMesh::SwapCandidate(int s, int node) const {
  const tagMeshSide* S = m_aSide[static_cast<size_t>(s)];
  // A side qualifies when it is unmarked, has the node as one opposite corner and has an element
  // beyond it. Boundary sides and sides marked -1 thus stay.
  return S->mark == 0 && ((S->a == node && S->eb != -1) || (S->b == node && S->ea != -1));
}

void CKvEasyMesh::bowyer(int node, const int* touched, int touchedCount) {
  // Only sides facing the new node can swap. They are kept in index order and visited pass by pass as a
  // scan of every side would visit them: a side that becomes a candidate above the current one is visited
  // in the same pass, one below it in the next. Only a swap changes which sides face the node: the swapped
  // side and the four around it.
  const tagMeshNode* p = m_aNode[static_cast<size_t>(node)];
  std::set<int> candidates;
  for (int t = 0; t < touchedCount; ++t) {
    if (touched[t] >= 0 && SwapCandidate(touched[t], node)) candidates.insert(touched[t]);
  }
  for (int pass = 0; pass < kMaxSwapPasses; ++pass) {
    bool swapped = false;
    for (auto it = candidates.begin(); it != candidates.end();) {
      const int s = *it;
      const tagMeshSide* S = m_aSide[static_cast<size_t>(s)];
      // The element beyond the side as seen from the node: if the node is corner a, its own
      // element is ea and the far one is eb.
      const int far = S->a == node && S->eb != -1 ? S->eb : S->ea;
      const tagMeshElem* F = m_aElem[static_cast<size_t>(far)];
      // The comparison is strict: when the four corners lie on one circle either diagonal will do,
      // and swapping on equality could go back and forth.
      if (std::hypot(p->x - F->xv, p->y - F->yv) < F->R) {
        int around[4];
        swap_side(s, around);
        swapped = true;
        for (int t : around) {
          if (t < 0) continue;
          if (SwapCandidate(t, node)) {
            candidates.insert(t);
          } else {
            candidates.erase(t);
          }
        }
        // After the swap the side normally ends at the node instead of facing it, so it leaves the
        // set. Erasing yields the next higher candidate, including one just added.
        if (!SwapCandidate(s, node)) {
          it = candidates.erase(candidates.find(s));
          continue;
        }
      }
      it = candidates.upper_bound(s);
    }
    if (!swapped) return;
  }
}

void CKvEasyMesh::swap_side(int s, int* around) {
  // Replaces the diagonal c-d of the quadrilateral a, c, b, d by a-b, reusing the side and both
  // element records so that their indices stay valid. Both elements must exist, which bowyer and
  // relax check beforehand. around may be null; otherwise it receives the four outer sides.
  tagMeshSide* S = m_aSide[static_cast<size_t>(s)];
  const int ea = S->ea, eb = S->eb, a = S->a, b = S->b, c = S->c, d = S->d;
  tagMeshElem* EA = m_aElem[static_cast<size_t>(ea)];
  tagMeshElem* EB = m_aElem[static_cast<size_t>(eb)];
  const int ad = CornerOf(EA, d), ac = CornerOf(EA, c), bd = CornerOf(EB, d), bc = CornerOf(EB, c);
  assert(ad >= 0 && ac >= 0 && bd >= 0 && bc >= 0);
  // Across a-c (opposite d in EA), a-d (opposite c in EA), b-c (opposite d in EB), b-d (opposite c in EB).
  const int nAC = CornerNeighbour(EA, ad), sAC = CornerSide(EA, ad);
  const int nAD = CornerNeighbour(EA, ac), sAD = CornerSide(EA, ac);
  const int nBC = CornerNeighbour(EB, bd), sBC = CornerSide(EB, bd);
  const int nBD = CornerNeighbour(EB, bc), sBD = CornerSide(EB, bc);
  // The outer neighbours and sides are read before the records are rewritten below.
  if (around != nullptr) around[0] = sAC, around[1] = sAD, around[2] = sBC, around[3] = sBD;

  // EA becomes (a, b, d) and EB (a, c, b).
  EA->i = a, EA->j = b, EA->k = d;
  // Same order as the corners: b-d is opposite a, a-d opposite b, and the new side a-b opposite d.
  EA->ei = nBD, EA->ej = nAD, EA->ek = eb;
  EA->si = sBD, EA->sj = sAD, EA->sk = s;
  EB->i = a, EB->j = c, EB->k = b;
  EB->ei = nBC, EB->ej = ea, EB->ek = nAC;
  EB->si = sBC, EB->sj = s, EB->sk = sAC;
  // b-d passes from eb to ea and a-c from ea to eb, so the elements across them need a new
  // neighbour. a-d and b-c keep their element and get only a new opposite corner.
  ReplaceNeighbour(nBD, eb, ea);
  ReplaceNeighbour(nAC, ea, eb);
  ReplaceSideElement(sBD, eb, ea, a);
  ReplaceSideElement(sAC, ea, eb, b);
  ReplaceSideElement(sAD, ea, ea, b);
  ReplaceSideElement(sBC, eb, eb, a);

  // The side becomes a-b, smaller node first: EA runs a->b, EB runs b->a.
  if (a < b) {
    S->c = a, S->d = b;
    S->ea = ea, S->a = d;
    S->eb = eb, S->b = c;
  } else {
    S->c = b, S->d = a;
    S->ea = eb, S->a = c;
    S->eb = ea, S->b = d;
  }
  S->s = dist(m_aNode[static_cast<size_t>(a)], m_aNode[static_cast<size_t>(b)]);
  // The stored circles must follow the new corners before bowyer or classify compares against
  // them.
  circles(ea);
  circles(eb);
}

// ---- refinement ------------------------------------------------------------------------------------

void CKvEasyMesh::erase() {
  for (tagMeshElem* E : m_aElem) {
    // Nodes 0 to 2 are the corners of the enclosing triangle, so an element touching one lies
    // outside the boundary.
    if (E->i <= 2 || E->j <= 2 || E->k <= 2) {
      E->mark = -1;
      continue;
    }
    const int ch = m_aNode[static_cast<size_t>(E->i)]->chain;
    if (m_aNode[static_cast<size_t>(E->j)]->chain != ch || m_aNode[static_cast<size_t>(E->k)]->chain != ch) continue;
    if (ch < 0 || static_cast<size_t>(ch) >= m_aChain.size() || m_aChain[static_cast<size_t>(ch)]->type != 0) continue;
    // Nodes are numbered in the order their chain placed them, so ascending numbers follow its
    // direction. A negative area then means the element lies to the right of the chain, in a hole
    // or in a pocket of a concave outline. For a clockwise hole with nodes 7 to 10, the element 7,
    // 8, 9 comes out negative and goes.
    int v[3] = {E->i, E->j, E->k};
    std::sort(v, v + 3);
    if (area(m_aNode[static_cast<size_t>(v[0])], m_aNode[static_cast<size_t>(v[1])],
             m_aNode[static_cast<size_t>(v[2])]) < 0)
      E->mark = -1;
  }
  // Links are cut only after the marking is complete, since they depend on the final marks of both
  // elements. A missing element counts as removed.
  auto removed = [this](int e) { return e < 0 || m_aElem[static_cast<size_t>(e)]->mark == -1; };
  for (tagMeshElem* E : m_aElem) {
    for (int l = 0; l < 3; ++l) {
      int& nb = CornerNeighbour(E, l);
      if (nb >= 0 && removed(nb)) nb = -1;
    }
  }
  for (size_t s = 0; s < m_aSide.size(); ++s) {
    tagMeshSide* S = m_aSide[s];
    const bool ra = removed(S->ea), rb = removed(S->eb);
    // Sides 0 to 2 belong to the enclosing triangle. A side that keeps one element becomes
    // one-sided, with -1 for the missing element and corner.
    if (s <= 2 || (ra && rb)) {
      S->mark = -1;
    } else if (ra) {
      S->ea = -1;
      S->a = -1;
    } else if (rb) {
      S->eb = -1;
      S->b = -1;
    }
  }
  // The mark keeps these three nodes out of neighbours, relax and smooth.
  for (size_t n = 0; n < 3 && n < m_aNode.size(); ++n) m_aNode[n]->mark = -1;
}

void CKvEasyMesh::classify() {
  // Sorts the elements into done, active and waiting, and leaves in m_nUgly the active element
  // with the largest R / r, or -1 when refinement is over. The states are worked out anew after
  // every added node.
  m_nUgly = -1;
  auto isDone = [this](int e) { return e >= 0 && m_aElem[static_cast<size_t>(e)]->state == kDone; };
  for (tagMeshElem* E : m_aElem) {
    if (E->mark != 0) continue;
    E->state = kWaiting;
    const double meanF = (m_aNode[static_cast<size_t>(E->i)]->F + m_aNode[static_cast<size_t>(E->j)]->F +
                          m_aNode[static_cast<size_t>(E->k)]->F) /
                         3;
    // With a mean spacing of 1 an element is done below R = 0.7: an equilateral one of side 1.2 (R
    // = 0.693) is, one of side 1.3 (R = 0.751) is not. The neighbour rule needs three existing
    // neighbours, because isDone is false for -1.
    if (kDoneRadiusShare * meanF > E->R || (isDone(E->ei) && isDone(E->ej) && isDone(E->ek))) E->state = kDone;
  }
  diamond();

  double worst = 0.0;
  for (size_t e = 0; e < m_aElem.size(); ++e) {
    tagMeshElem* E = m_aElem[e];
    if (E->mark != 0 || E->state == kDone) continue;
    if (m_aSide[static_cast<size_t>(E->si)]->mark != 0 || m_aSide[static_cast<size_t>(E->sj)]->mark != 0 ||
        m_aSide[static_cast<size_t>(E->sk)]->mark != 0) {
      E->state = kActive;
      // R / r is 2 for an equilateral triangle and grows as the shape gets thinner, so the
      // worst-shaped element is treated first.
      const double ratio = E->R / E->r;
      if (m_nUgly < 0 || ratio > worst) {
        m_nUgly = static_cast<int>(e);
        worst = ratio;
      }
    }
  }
  // Elements along a marked side take precedence. Only when none of them is unfinished does the
  // front move on to elements beside done ones.
  if (m_nUgly >= 0) return;
  for (size_t e = 0; e < m_aElem.size(); ++e) {
    tagMeshElem* E = m_aElem[e];
    if (E->mark != 0 || E->state == kDone) continue;
    if (isDone(E->ei) || isDone(E->ej) || isDone(E->ek)) {
      E->state = kActive;
      const double ratio = E->R / E->r;
      if (m_nUgly < 0 || ratio > worst) {
        m_nUgly = static_cast<int>(e);
        worst = ratio;
      }
    }
  }
}

void CKvEasyMesh::diamond() {
  // Two unfinished elements side by side would wait for each other under the neighbour rule in
  // classify. If their outer neighbours are done, both are marked done here. Unlike isDone, this
  // test accepts a missing neighbour.
  auto doneOrAbsent = [this](int e) { return e < 0 || m_aElem[static_cast<size_t>(e)]->state == kDone; };
  for (const tagMeshSide* S : m_aSide) {
    if (S->mark == -1 || S->ea < 0 || S->eb < 0) continue;
    tagMeshElem* EA = m_aElem[static_cast<size_t>(S->ea)];
    tagMeshElem* EB = m_aElem[static_cast<size_t>(S->eb)];
    if (EA->state == kDone && EB->state == kDone) continue;  // nothing left to mark
    bool all = true;
    for (int l = 0; l < 3 && all; ++l) {
      const int na = CornerNeighbour(EA, l), nb = CornerNeighbour(EB, l);
      if (na != S->eb && !doneOrAbsent(na)) all = false;
      if (nb != S->ea && !doneOrAbsent(nb)) all = false;
    }
    if (all) {
      EA->state = kDone;
      EB->state = kDone;
    }
  }
}

bool CKvEasyMesh::new_node() {
  tagMeshElem* E = m_aElem[static_cast<size_t>(m_nUgly)];
  // Chooses the side to build on, named by the corner opposite it: one shared with a done element,
  // or, because the second loop overrides the first, a boundary side. With several of a kind the
  // last wins.
  int corner = -1;
  for (int l = 0; l < 3; ++l) {
    const int nb = CornerNeighbour(E, l);
    if (nb >= 0 && m_aElem[static_cast<size_t>(nb)]->state == kDone) corner = l;
  }
  for (int l = 0; l < 3; ++l) {
    if (m_aSide[static_cast<size_t>(CornerSide(E, l))]->mark > 0) corner = l;
  }
  if (corner < 0) return false;

  const tagMeshSide* S = m_aSide[static_cast<size_t>(CornerSide(E, corner))];
  const tagMeshNode* nc = m_aNode[static_cast<size_t>(S->c)];
  const tagMeshNode* nd = m_aNode[static_cast<size_t>(S->d)];
  const tagMeshNode* opposite = m_aNode[static_cast<size_t>(CornerNode(E, corner))];
  // The opposite corner and the circumcentre must lie strictly on the same side of the side's line.
  const double ux = nd->x - nc->x, uy = nd->y - nc->y;
  const double sideOfCorner = ux * (opposite->y - nc->y) - uy * (opposite->x - nc->x);
  const double sideOfCentre = ux * (E->yv - nc->y) - uy * (E->xv - nc->x);
  // Otherwise the new node would land across the working side. Being strict, the test also turns
  // away a circumcentre on the side itself, where p would be 0 and the divisions below would fail.
  if (!((sideOfCorner > 0 && sideOfCentre > 0) || (sideOfCorner < 0 && sideOfCentre < 0))) return false;

  const double mx = (nc->x + nd->x) / 2, my = (nc->y + nd->y) / 2;
  const double p = std::hypot(E->xv - mx, E->yv - my);
  const double q = S->s / 2;
  // rhoM is the radius of the circle through the side's ends and the circumcentre, and it limits
  // how far out the node may go. rho is the radius wanted by the spacing, raised to at least q
  // because no smaller circle passes through both ends.
  const double rhoM = (p * p + q * q) / (2 * p);
  const double rho = kNodeDistanceShare * (nc->F + nd->F);
  const double rho1 = std::max(rho, q);
  // d is the height at which the new triangle has the chosen circumradius. For a side of length 1
  // with spacings 1 and p = 2: rhoM = 1.0625, rho = 0.577, and d = 0.577 + 0.288 = 0.865, nearly
  // the height of an equilateral triangle.
  const double d = rhoM <= rho1 ? rhoM + std::sqrt(std::max(0.0, rhoM * rhoM - q * q))
                                : rho1 + std::sqrt(std::max(0.0, rho1 * rho1 - q * q));
  const double x = mx + (E->xv - mx) * d / p, y = my + (E->yv - my) * d / p;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  return insert_node(x, y, 0, -1, 0, 0, 0, -1) >= 0;
}

// Counts the unmarked sides at the interior nodes. Counts start at 0 and are only added to, so
// this runs once, before relax, which keeps them up to date, and smooth, which divides by them.
void CKvEasyMesh::neighbours() {
  for (const tagMeshSide* S : m_aSide) {
    if (S->mark != 0) continue;
    tagMeshNode* c = m_aNode[static_cast<size_t>(S->c)];
    tagMeshNode* d = m_aNode[static_cast<size_t>(S->d)];
    if (c->mark == 0) ++c->Nne;
    if (d->mark == 0) ++d->Nne;
  }
}

void CKvEasyMesh::relax() {
  for (int t = kRelaxFirstImbalance; t >= kRelaxLastImbalance; --t) {
    for (size_t s = 0; s < m_aSide.size(); ++s) {
      const tagMeshSide* S = m_aSide[s];
      if (S->mark != 0 || S->a < 0 || S->b < 0) continue;
      tagMeshNode *a = m_aNode[static_cast<size_t>(S->a)], *b = m_aNode[static_cast<size_t>(S->b)],
                  *c = m_aNode[static_cast<size_t>(S->c)], *d = m_aNode[static_cast<size_t>(S->d)];
      // Only interior nodes have a count, so the four corners must all be interior.
      if (a->mark != 0 || b->mark != 0 || c->mark != 0 || d->mark != 0) continue;
      // With 7 neighbours at c and d and 5 at a and b the imbalance is 14 - 10 = 4, and the swap
      // leaves 6 at all four. Starting from the largest value treats the worst sides first.
      if (c->Nne + d->Nne - a->Nne - b->Nne != t) continue;
      ++a->Nne;
      ++b->Nne;
      --c->Nne;
      --d->Nne;
      swap_side(static_cast<int>(s), nullptr);
    }
  }
}

void CKvEasyMesh::smooth() {
  for (int round = 0; round < kSmoothRounds; ++round) {
    for (const tagMeshSide* S : m_aSide) {
      if (S->mark != 0) continue;
      tagMeshNode* c = m_aNode[static_cast<size_t>(S->c)];
      tagMeshNode* d = m_aNode[static_cast<size_t>(S->d)];
      // Sums are gathered from the old positions and the nodes moved afterwards, so within a round
      // the result does not depend on the order of the nodes.
      if (c->mark == 0) {
        c->sumx += d->x;
        c->sumy += d->y;
      }
      if (d->mark == 0) {
        d->sumx += c->x;
        d->sumy += c->y;
      }
    }
    for (tagMeshNode* n : m_aNode) {
      if (n->mark != 0) continue;
      if (n->Nne > 0) {
        // Nne equals the number of terms in the sum, since both leave out marked sides. The sums
        // are then reset for the next round.
        n->x = n->sumx / n->Nne;
        n->y = n->sumy / n->Nne;
      }
      n->sumx = 0.0;
      n->sumy = 0.0;
    }
  }
  for (size_t e = 0; e < m_aElem.size(); ++e) {
    if (m_aElem[e]->mark == 0) circles(static_cast<int>(e));
  }
}

// ---- meshing ---------------------------------------------------------------------------------------

void CKvEasyMesh::Translate(double dx, double dy) {
  // Only positions shift; radii, Det and side lengths are unaffected by a translation.
  if (dx == 0.0 && dy == 0.0) return;
  for (tagMeshNode* p : m_aPoint) {
    p->x += dx;
    p->y += dy;
  }
  for (tagMeshNode* n : m_aNode) {
    n->x += dx;
    n->y += dy;
  }
  for (tagMeshElem* e : m_aElem) {
    e->xv += dx;
    e->yv += dy;
    e->xin += dx;
    e->yin += dy;
  }
}

int CKvEasyMesh::PouFen() {
  // Returns 1 when a mesh was made. A refusal in these checks leaves the input as it was, so it
  // can be completed and meshed later.
  if (m_bMeshed || m_aSeg.empty()) return 0;
  const int points = static_cast<int>(m_aPoint.size());
  for (const tagMeshSeg* s : m_aSeg) {
    if (s->n0 < 0 || s->n0 >= points || s->n1 < 0 || s->n1 >= points) return 0;
  }
  for (const tagMeshNode* p : m_aPoint) {
    // A spacing of 0 or less would divide the boundary without end.
    if (!(p->F > 0.0) || !std::isfinite(p->F) || !std::isfinite(p->x) || !std::isfinite(p->y)) return 0;
  }
  // From here on the input is altered, by the sentinel segment and the lowered spacings, so a
  // second run is refused even if this one fails.
  m_bMeshed = true;

  // Work at a local origin; the input points come back exactly.
  meshing_detail::PlanExtent extent;
  for (const tagMeshNode* p : m_aPoint) extent.Add(p->x, p->y);
  const double ox = extent.OriginX(), oy = extent.OriginY();
  Translate(-ox, -oy);

  // 1. Box of the input points.
  ClearMid();
  // Point 0 exists, because the checked segments refer to valid points.
  double minX = m_aPoint[0]->x, maxX = minX, minY = m_aPoint[0]->y, maxY = minY;
  for (tagMeshNode* p : m_aPoint) {
    minX = std::min(minX, p->x), maxX = std::max(maxX, p->x);
    minY = std::min(minY, p->y), maxY = std::max(maxY, p->y);
    p->nUse = 0;
  }
  const double L = std::max(maxX - minX, maxY - minY);
  const double xc = (minX + maxX) / 2, yc = (minY + maxY) / 2;

  // 2. Sentinel segment and chains.
  m_aSeg.push_back(new tagMeshSeg{-1, -1, 0, 0, 0});
  // The sentinel is left out of the count. Its n0 of -1 equals no real n1, so the last chain gets
  // closed and reading segment s + 1 stays within the array. Segments 0-1, 1-2, 2-0, 3-4 give the
  // chains 0..2 and 3..3.
  const int segments = static_cast<int>(m_aSeg.size()) - 1;
  int chainStart = 0;
  for (int s = 0; s < segments; ++s) {
    tagMeshSeg* seg = m_aSeg[static_cast<size_t>(s)];
    seg->chain = static_cast<int>(m_aChain.size());
    ++m_aPoint[static_cast<size_t>(seg->n0)]->nUse;
    ++m_aPoint[static_cast<size_t>(seg->n1)]->nUse;
    if (seg->n1 != m_aSeg[static_cast<size_t>(s) + 1]->n0) {
      m_aChain.push_back(new tagMeshChain{chainStart, s, 1});
      chainStart = s + 1;
    }
  }

  // 3. Spacing limits: two end spacings never add up to more than the segment's length.
  for (int s = 0; s < segments; ++s) {
    const tagMeshSeg* seg = m_aSeg[static_cast<size_t>(s)];
    tagMeshNode *p0 = m_aPoint[static_cast<size_t>(seg->n0)], *p1 = m_aPoint[static_cast<size_t>(seg->n1)];
    const double len = dist(p0, p1);
    // The spacings are capped one by one, so their sum may still exceed the length: with length 4,
    // spacings 3 and 5 become 3 and 4, and the next step leaves the segment undivided. Points are
    // shared, so parts are counted only after the caps are complete.
    if (len > 0.0 && p0->F + p1->F > len) {
      p0->F = std::min(p0->F, len);
      p1->F = std::min(p1->F, len);
    }
  }
  // 4. Number of parts of each segment.
  for (int s = 0; s < segments; ++s) {
    tagMeshSeg* seg = m_aSeg[static_cast<size_t>(s)];
    const tagMeshNode *p0 = m_aPoint[static_cast<size_t>(seg->n0)], *p1 = m_aPoint[static_cast<size_t>(seg->n1)];
    const double len = dist(p0, p1), sum = p0->F + p1->F;
    // Length over mean spacing, rounded up: length 10 with spacings 1 and 3 gives 5 parts. A
    // segment of length 0 stays one part.
    seg->N = sum > len ? 1 : static_cast<int>(std::ceil(len / (sum / 2)));
  }
  // 5. Chain types.
  for (tagMeshChain* ch : m_aChain) {
    const tagMeshSeg* first = m_aSeg[static_cast<size_t>(ch->s0)];
    const tagMeshSeg* last = m_aSeg[static_cast<size_t>(ch->s1)];
    // 0 is a closed chain, 1 an open one, and 2 an open one whose two end points no other segment
    // uses. Only type 0 lets erase cut elements by direction.
    ch->type = first->n0 == last->n1 ? 0 : 1;
    if (m_aPoint[static_cast<size_t>(first->n0)]->nUse == 1 && m_aPoint[static_cast<size_t>(last->n1)]->nUse == 1)
      ch->type = 2;
  }

  // 6. Enclosing triangle.
  m_aNode.push_back(new tagMeshNode{xc - kEnclosingHalfWidth * L, yc - kEnclosingBottom * L, 0, 0, 0, 0, 0, 0, 0, -1});
  m_aNode.push_back(new tagMeshNode{xc + kEnclosingHalfWidth * L, yc - kEnclosingBottom * L, 0, 0, 0, 0, 0, 0, 0, -1});
  m_aNode.push_back(new tagMeshNode{xc, yc + kEnclosingTop * L, 0, 0, 0, 0, 0, 0, 0, -1});
  m_aElem.push_back(new tagMeshElem{0, 1, 2, -1, -1, -1, 1, 2, 0, 0, kWaiting, 0, 0, 0, 0, 0, 0, 0});
  for (tagMeshSide* s : m_aSide) delete s;
  m_aSide.clear();
  m_aSide.push_back(new tagMeshSide{0, -1, 2, -1, 0, 1, 0, dist(m_aNode[0], m_aNode[1])});
  m_aSide.push_back(new tagMeshSide{0, -1, 0, -1, 1, 2, 0, dist(m_aNode[1], m_aNode[2])});
  // Element 0 runs from node 2 to node 0, against the stored direction 0 to 2, so it stands on the
  // eb side here.
  m_aSide.push_back(new tagMeshSide{-1, 0, -1, 1, 0, 2, 0, dist(m_aNode[0], m_aNode[2])});
  circles(0);
  // -1 means the point has no mesh node yet. A point shared by several segments or chains gets one
  // node, which later ones reuse.
  for (tagMeshNode* p : m_aPoint) p->nNode = -1;

  // 7. Boundary nodes, chain by chain, with graded division points.
  bool placed = true;
  for (size_t c = 0; c < m_aChain.size() && placed; ++c) {
    const tagMeshChain* ch = m_aChain[c];
    const int firstPoint = m_aSeg[static_cast<size_t>(ch->s0)]->n0;
    int prevNode = -1, prevSegMark = 0;
    // Inserts a boundary node with a given spacing; false when it falls outside the mesh.
    auto insert = [&](double x, double y, double F, int prevSideMark, int mark, int nextSideMark, int nextNode) {
      if (insert_node(x, y, 1, prevNode, prevSideMark, mark, nextSideMark, nextNode) < 0) return false;
      tagMeshNode* nd = m_aNode.back();
      nd->F = F;
      nd->chain = static_cast<int>(c);
      prevNode = static_cast<int>(m_aNode.size()) - 1;
      return true;
    };
    for (int s = ch->s0; s <= ch->s1 && placed; ++s) {
      const tagMeshSeg* seg = m_aSeg[static_cast<size_t>(s)];
      tagMeshNode *p0 = m_aPoint[static_cast<size_t>(seg->n0)], *p1 = m_aPoint[static_cast<size_t>(seg->n1)];
      const bool first = s == ch->s0, last = s == ch->s1;
      if (p0->nNode < 0) {
        // The closing side of a closed chain whose last segment is not divided.
        const bool closes = last && seg->N == 1 && seg->n1 == firstPoint;
        const int nextNode = closes ? m_aPoint[static_cast<size_t>(firstPoint)]->nNode : -1;
        if (first) prevNode = -1;
        // The end point of a segment is normally placed as the start of the next one, so the side
        // leading to it takes the previous segment's mark.
        placed = insert(p0->x, p0->y, p0->F, first ? 0 : prevSegMark, p0->mark, closes ? seg->mark : 0, nextNode);
        if (!placed) break;
        p0->nNode = prevNode;
      } else {
        prevNode = p0->nNode;
      }
      if (seg->N > 1) {
        const double len = dist(p0, p1);
        const int N = seg->N, h = N / 2;
        const double R = len / N;
        const bool rising = p0->F <= p1->F;
        // Part lengths change by D about the mean R, starting or ending with the smaller end
        // spacing. For length 10, N = 5 and spacings 1 to 3: h = 2, R = 2, D = 0.5, and n = 2, 1,
        // 0, -1, -2 gives 1, 1.5, 2, 2.5, 3, which add up to 10.
        const double D = rising ? (R - p0->F) / h : (R - p1->F) / h;
        int n = rising ? h : -h;
        double along = 0.0;
        for (int k = 1; k < N && placed; ++k) {
          along += R - D * n;
          n += rising ? -1 : 1;
          // An even number of parts has no middle one. Skipping 0 keeps the lengths balanced about
          // R, so they still add up to the segment's length.
          if (N % 2 == 0 && n == 0) n = rising ? -1 : 1;
          // The mean of the next part's length and the previous node's spacing; in the example
          // above the first division node gets (1.5 + 1) / 2 = 1.25.
          const double F = (R - D * n + m_aNode[static_cast<size_t>(prevNode)]->F) / 2;
          const bool lastDivision = last && k == N - 1;
          // In a closed chain p1 already has its node, and passing it lets insert_node mark the
          // closing side.
          const int nextNode = lastDivision ? p1->nNode : -1;
          placed = insert(p0->x + (p1->x - p0->x) * along / len, p0->y + (p1->y - p0->y) * along / len, F, seg->mark,
                          seg->mark, lastDivision ? seg->mark : 0, nextNode);
        }
        if (!placed) break;
      }
      // Only an open chain gets here with its last point unplaced.
      if (last && p1->nNode < 0) {
        placed = insert(p1->x, p1->y, p1->F, seg->mark, p1->mark, 0, -1);
        if (!placed) break;
        p1->nNode = prevNode;
      }
      prevSegMark = seg->mark;
    }
  }
  // Failure leaves no nodes, elements or sides behind and shifts the input points back.
  if (!placed) {
    ClearMid();
    for (tagMeshSide* s : m_aSide) delete s;
    m_aSide.clear();
    Translate(ox, oy);
    return 0;
  }

  // 8. Remove the outside, then refine from the boundary inwards.
  erase();
  classify();
  while (m_nUgly >= 0) {
    // When no node can be placed for the chosen element, refinement stops there and the mesh is
    // kept as it stands.
    if (!new_node()) break;
    classify();
  }

  // 9. Degree relaxation and smoothing.
  neighbours();
  // Relaxation comes first because it changes which nodes are neighbours, and smoothing averages
  // over the final ones.
  if (m_nRelax != 0) relax();
  if (m_nSmooth != 0) smooth();

  Translate(ox, oy);
  return 1;
}
