// Delaunay triangulation by Fortune's sweepline: a heap of site and circle events ordered by y, and the
// front kept as a ring of ghost triangles searched through a splay tree.
#include <cmath>
#include <vector>

#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/meshing/tri_records.h"

namespace {
/// Splay nodes per pool block.
constexpr int kSplayNodesPerBlock = 508;
/// A new front edge enters the splay tree when a random number below this is 0.
constexpr unsigned int kSampleRate = 10;
}  // namespace

// A site event (a point) or a circle event (an encoded front triangle whose origin slot holds the event).
struct CTriMesher::SweepEvent {
  // Sort key of the event heap: ykey decides and xkey breaks ties. A circle event carries
  // m_xminextreme as xkey, which must stay below m_xmin because the main loop tells the two kinds
  // apart by that alone.
  double xkey, ykey;
  void* eventptr;  ///< point, encoded triangle handle, or the link of the free list
  // Index of this event in the heap array, rewritten at each heap move, so that an event can be
  // deleted from the middle without a search.
  int heapposition;
};

// Tree node for a sampled front edge. Nodes are not told when their edge disappears; Splay finds
// that out by comparing keydest with the current destination of keyedge.
struct CTriMesher::SplayNode {
  TriEdge keyedge;
  // Destination of keyedge when the node was made. A different destination now means that the
  // handle no longer names the same front edge.
  double* keydest;
  SplayNode* lchild;
  SplayNode* rchild;
};

namespace {


// Compares an event with a (y, x) key, y first. With orEqual an equal key counts as before, which
// stops a rising event below its equals; without it, a sinking event stays above its equals.
template <typename E>
bool HeapBefore(const E* a, double y, double x, bool orEqual) {
  return (a->ykey < y) || ((a->ykey == y) && (orEqual ? a->xkey <= x : a->xkey < x));
}

// Sifts the new event up from the first free slot. heapsize is the count before the insertion, and
// the caller raises it afterwards.
template <typename E>
void EventHeapInsert(E** heap, int heapsize, E* newevent) {
  const double eventx = newevent->xkey;
  const double eventy = newevent->ykey;
  int eventnum = heapsize;
  bool notdone = eventnum > 0;
  while (notdone) {
    const int parent = (eventnum - 1) >> 1;
    if (HeapBefore(heap[parent], eventy, eventx, true)) {
      notdone = false;
    } else {
      heap[eventnum] = heap[parent];
      heap[eventnum]->heapposition = eventnum;
      eventnum = parent;
      notdone = eventnum > 0;
    }
  }
  heap[eventnum] = newevent;
  newevent->heapposition = eventnum;
}

// Sifts the event at eventnum down, swapping it with the smaller child until neither child comes
// before it. Both subtrees must already be heaps.
template <typename E>
void EventHeapify(E** heap, int heapsize, int eventnum) {
  E* thisevent = heap[eventnum];
  const double eventx = thisevent->xkey;
  const double eventy = thisevent->ykey;
  int leftchild = 2 * eventnum + 1;
  bool notdone = leftchild < heapsize;
  while (notdone) {
    int smallest = HeapBefore(heap[leftchild], eventy, eventx, false) ? leftchild : eventnum;
    const int rightchild = leftchild + 1;
    if (rightchild < heapsize && HeapBefore(heap[rightchild], heap[smallest]->ykey, heap[smallest]->xkey, false)) {
      smallest = rightchild;
    }
    if (smallest == eventnum) {
      notdone = false;
    } else {
      heap[eventnum] = heap[smallest];
      heap[eventnum]->heapposition = eventnum;
      heap[smallest] = thisevent;
      thisevent->heapposition = smallest;
      eventnum = smallest;
      leftchild = 2 * eventnum + 1;
      notdone = leftchild < heapsize;
    }
  }
}

// Fills the hole with the last event, which may have to move either way, so it is sifted up and
// then down. With y keys 1, 10, 2, 11, 12, 3, deleting index 3 puts 3 in the hole; it passes its
// parent 10 and leaves 1, 3, 2, 10, 12. heapsize still counts the deleted event, and the caller
// lowers it afterwards.
template <typename E>
void EventHeapDelete(E** heap, int heapsize, int eventnum) {
  E* moveevent = heap[heapsize - 1];
  if (eventnum > 0) {
    const double eventx = moveevent->xkey;
    const double eventy = moveevent->ykey;
    bool notdone;
    do {
      const int parent = (eventnum - 1) >> 1;
      if (HeapBefore(heap[parent], eventy, eventx, true)) {
        notdone = false;
      } else {
        heap[eventnum] = heap[parent];
        heap[eventnum]->heapposition = eventnum;
        eventnum = parent;
        notdone = eventnum > 0;
      }
    } while (notdone);
  }
  heap[eventnum] = moveevent;
  moveevent->heapposition = eventnum;
  EventHeapify(heap, heapsize - 1, eventnum);
}

}  // namespace

// Tells whether newsite lies right of the breakpoint between the two front points of fronttri, its
// destination (left) and its apex (right). The origin is not a point here: it is null or holds a
// circle event.
bool CTriMesher::RightOfHyperbola(const TriEdge& fronttri, const double* newsite) {
  m_hyperbolacount++;
  const double* leftpoint = TRI_DEST(fronttri);
  const double* rightpoint = TRI_APEX(fronttri);
  // Which of the two front points is the lower one is decided in the event order (y, then x, exactly):
  // with a tolerance on y, two points the sweep met one after the other could be judged the other way
  // round, the site was put on the wrong side of the breakpoint and the front was corrupted.
  if ((leftpoint[1] < rightpoint[1]) || ((leftpoint[1] == rightpoint[1]) && (leftpoint[0] < rightpoint[0]))) {
    // The arc of the higher point has the lower point's arc on both sides, so the final formula
    // alone could pick the wrong breakpoint. With left (0,0), right (4,1) and site (100,2) it
    // would answer false, although the site is far to the right.
    if (newsite[0] >= rightpoint[0]) return true;
  } else {
    if (newsite[0] <= leftpoint[0]) return false;
  }
  // A circle whose top is newsite and which passes through a front point has radius d2 / (-2 *
  // dy). The point with the smaller radius owns the front there, and the last line compares both
  // radii without dividing. For left (0,0), right (4,1), site (1,2) they are 1.25 and 5, so the
  // test -20 > -5 fails and the site is left.
  const double dxa = leftpoint[0] - newsite[0];
  const double dya = leftpoint[1] - newsite[1];
  const double dxb = rightpoint[0] - newsite[0];
  const double dyb = rightpoint[1] - newsite[1];
  return dya * (dxb * dxb + dyb * dyb) > dyb * (dxa * dxa + dya * dya);
}

// Returns the y at which the sweep leaves the circumcircle: centre y plus radius. ccwabc must be
// positive, as the callers check. For (1,0), (0,1), (-1,0) it is 2, and the result is 0 + (4 - 4 +
// 4) / 4 = 1, the top of the unit circle.
double CTriMesher::CircleTop(const double* pa, const double* pb, const double* pc, double ccwabc) {
  m_circletopcount++;
  const double xac = pa[0] - pc[0];
  const double yac = pa[1] - pc[1];
  const double xbc = pb[0] - pc[0];
  const double ybc = pb[1] - pc[1];
  const double xab = pa[0] - pb[0];
  const double yab = pa[1] - pb[1];
  const double aclen2 = xac * xac + yac * yac;
  const double bclen2 = xbc * xbc + ybc * ybc;
  const double ablen2 = xab * xab + yab * yab;
  return pc[1] + (xac * bclen2 - xbc * aclen2 + std::sqrt(aclen2 * bclen2 * ablen2)) / (2.0 * ccwabc);
}

// Recursive splay toward searchpoint that returns the new root, which the caller must store.
// searchtri receives the last edge on the path that has searchpoint to its right and keeps its old
// value if there is none. Dead nodes met on the way are freed, so even a non-empty tree can come
// back as null.
CTriMesher::SplayNode* CTriMesher::Splay(SplayNode* splaytree, const double* searchpoint, TriEdge& searchtri) {
  if (splaytree == nullptr) return nullptr;
  const double* checkpoint = TRI_DEST(splaytree->keyedge);
  if (checkpoint == splaytree->keydest) {
    const bool rightofroot = RightOfHyperbola(splaytree->keyedge, searchpoint);
    SplayNode* child;
    if (rightofroot) {
      TRI_COPY(splaytree->keyedge, searchtri);
      child = splaytree->rchild;
    } else {
      child = splaytree->lchild;
    }
    if (child == nullptr) return splaytree;
    checkpoint = TRI_DEST(child->keyedge);
    // A dead child must be removed before its edge is tested below. The recursive call returns a
    // live subtree root or null.
    if (checkpoint != child->keydest) {
      child = Splay(child, searchpoint, searchtri);
      if (child == nullptr) {
        if (rightofroot) {
          splaytree->rchild = nullptr;
        } else {
          splaytree->lchild = nullptr;
        }
        return splaytree;
      }
    }
    const bool rightofchild = RightOfHyperbola(child->keyedge, searchpoint);
    SplayNode* grandchild;
    if (rightofchild) {
      TRI_COPY(child->keyedge, searchtri);
      grandchild = Splay(child->rchild, searchpoint, searchtri);
      child->rchild = grandchild;
    } else {
      grandchild = Splay(child->lchild, searchpoint, searchtri);
      child->lchild = grandchild;
    }
    // There is nothing further down on this side, so a single rotation lifts the child over the
    // root.
    if (grandchild == nullptr) {
      if (rightofroot) {
        splaytree->rchild = child->lchild;
        child->lchild = splaytree;
      } else {
        splaytree->lchild = child->rchild;
        child->rchild = splaytree;
      }
      return child;
    }
    // The grandchild becomes the root. Going the same way twice hangs the old root under the child
    // and the child under the grandchild; a change of direction puts them on opposite sides of it.
    // Both keep the left-to-right order.
    if (rightofchild) {
      if (rightofroot) {
        splaytree->rchild = child->lchild;
        child->lchild = splaytree;
      } else {
        splaytree->lchild = grandchild->rchild;
        grandchild->rchild = splaytree;
      }
      child->rchild = grandchild->lchild;
      grandchild->lchild = child;
    } else {
      if (rightofroot) {
        splaytree->rchild = grandchild->lchild;
        grandchild->lchild = splaytree;
      } else {
        splaytree->lchild = child->rchild;
        child->rchild = splaytree;
      }
      child->lchild = grandchild->rchild;
      grandchild->rchild = child;
    }
    return grandchild;
  }
  // The node's front edge is gone: drop the node and join its subtrees.
  SplayNode* lefttree = Splay(splaytree->lchild, searchpoint, searchtri);
  // The right subtree is splayed second so that an edge found there, which lies further right,
  // replaces one found in the left subtree.
  SplayNode* righttree = Splay(splaytree->rchild, searchpoint, searchtri);
  m_splaynodes.Dealloc(splaytree);
  if (lefttree == nullptr) return righttree;
  if (righttree == nullptr) return lefttree;
  if (lefttree->rchild == nullptr) {
    lefttree->rchild = righttree->lchild;
    righttree->lchild = lefttree;
    return righttree;
  }
  if (righttree->lchild == nullptr) {
    righttree->lchild = lefttree->rchild;
    lefttree->rchild = righttree;
    return lefttree;
  }
  // Neither inner side is free, so the right tree is hung from the rightmost node of the left one,
  // which keeps the order.
  SplayNode* leftright = lefttree->rchild;
  while (leftright->rchild != nullptr) leftright = leftright->rchild;
  leftright->rchild = righttree;
  return lefttree;
}

// Makes newkey the root and splits the old tree around it. The tree must just have been splayed at
// searchpoint; otherwise the old root need not be the place to cut.
CTriMesher::SplayNode* CTriMesher::SplayInsert(SplayNode* splayroot, const TriEdge& newkey,
                                               const double* searchpoint) {
  SplayNode* newsplaynode = static_cast<SplayNode*>(PoolAlloc(m_splaynodes));
  TRI_COPY(newkey, newsplaynode->keyedge);
  newsplaynode->keydest = TRI_DEST(newkey);
  if (splayroot == nullptr) {
    newsplaynode->lchild = nullptr;
    newsplaynode->rchild = nullptr;
  } else if (RightOfHyperbola(splayroot->keyedge, searchpoint)) {
    newsplaynode->lchild = splayroot;
    newsplaynode->rchild = splayroot->rchild;
    splayroot->rchild = nullptr;
  } else {
    newsplaynode->lchild = splayroot->lchild;
    newsplaynode->rchild = splayroot;
    splayroot->lchild = nullptr;
  }
  return newsplaynode;
}

// Inserts the front edge left by a circle event. The edge appears at the top of the circle through
// pa, pb and pc, so the search point is the centre's x with topy. For (1,0), (0,1), (-1,0) and
// topy 1 it is (0,1).
CTriMesher::SplayNode* CTriMesher::CircleTopInsert(SplayNode* splayroot, const TriEdge& newkey, const double* pa,
                                                   const double* pb, const double* pc, double topy) {
  const double ccwabc = Ccw(pa, pb, pc);
  const double xac = pa[0] - pc[0];
  const double yac = pa[1] - pc[1];
  const double xbc = pb[0] - pc[0];
  const double ybc = pb[1] - pc[1];
  const double aclen2 = xac * xac + yac * yac;
  const double bclen2 = xbc * xbc + ybc * ybc;
  double searchpoint[2];
  searchpoint[0] = pc[0] - (yac * bclen2 - ybc * aclen2) / (2.0 * ccwabc);
  searchpoint[1] = topy;
  TriEdge dummy;
  return SplayInsert(Splay(splayroot, searchpoint, dummy), newkey, searchpoint);
}

// Finds the front edge at which searchpoint enters the front. Since just a sample of the edges is
// in the tree, Splay gives a starting edge and the ring is walked to the right from there.
CTriMesher::SplayNode* CTriMesher::FrontLocate(SplayNode* splayroot, const TriEdge& bottommost,
                                               const double* searchpoint, TriEdge& searchtri, bool& farright) {
  // Start of the walk in case Splay finds no edge to the left of the point.
  TRI_COPY(bottommost, searchtri);
  splayroot = Splay(splayroot, searchpoint, searchtri);
  bool farrightflag = false;
  // Coming back to bottommost means that the point is right of the whole front. The flag is tested
  // first, which ends the walk after one round.
  while (!farrightflag && RightOfHyperbola(searchtri, searchpoint)) {
    TRI_ONEXTSELF(searchtri);
    farrightflag = TRI_EQUAL(searchtri, bottommost);
  }
  farright = farrightflag;
  return splayroot;
}

// Pops events in sweep order and changes the front at each. Both kinds leave lefttri and righttri
// as the changed ghost edges and farlefttri and farrighttri as their neighbours, which the common
// tail tests for new circle events. Returns the result of RemoveGhosts.
long CTriMesher::SweeplineDelaunay() {
  using EventPtr = SweepEvent*;
  PoolInit(m_splaynodes, sizeof(SplayNode), kSplayNodesPerBlock, TRI_WORD_POINTER, 0);
  SplayNode* splayroot = nullptr;

  // The event heap: every point is a site event; circle events take the remaining slots.
  if (m_verbose) tri_printf(3, "  Placing points in event heap.\n");
  // With 10 points there are 15 records: 10 start as site events and 5 on the free list. Records
  // of popped events join that list too and serve later circle events.
  const int maxevents = (3 * m_inpoints) / 2;
  std::vector<EventPtr> eventheap(static_cast<std::size_t>(maxevents));
  std::vector<SweepEvent> events(static_cast<std::size_t>(maxevents));
  m_points.TraversalInit();
  for (int i = 0; i < m_inpoints; i++) {
    double* thispoint = PointTraverse();
    events[i].eventptr = thispoint;
    events[i].xkey = thispoint[0];
    events[i].ykey = thispoint[1];
    EventHeapInsert(eventheap.data(), i, &events[i]);
  }
  EventPtr freeevents = nullptr;
  for (int i = maxevents - 1; i >= m_inpoints; i--) {
    events[i].eventptr = freeevents;
    freeevents = &events[i];
  }
  int heapsize = m_inpoints;

  auto popTop = [&]() {
    EventPtr top = eventheap[0];
    EventHeapDelete(eventheap.data(), heapsize, 0);
    heapsize--;
    return top;
  };
  // Overwrites eventptr with the list link, so the payload must be read before. The keys and
  // heapposition stay intact, which lets check4deadevent free an event before taking it out of the
  // heap.
  auto freeEvent = [&](EventPtr e) {
    e->eventptr = freeevents;
    freeevents = e;
  };
  // A circle event waiting in the origin slot of a front triangle that is about to change is dropped.
  auto check4deadevent = [&](TriEdge& checktri) {
    void* eventpoint = TRI_ORG(checktri);
    if (eventpoint != nullptr) {
      EventPtr deadevent = static_cast<EventPtr>(eventpoint);
      const int eventnum = deadevent->heapposition;
      freeEvent(deadevent);
      EventHeapDelete(eventheap.data(), heapsize, eventnum);
      heapsize--;
      TRI_SETORG(checktri, nullptr);
    }
  };

  if (m_verbose) tri_printf(3, "  Forming triangulation.\n");
  TriEdge lefttri, righttri, farlefttri, farrighttri, bottommost, searchtri, fliptri, inserttri;
  // Two ghost triangles are glued together along all three edges. They face opposite ways, so one
  // steps forward while the other steps back.
  MakeTriangle(lefttri);
  MakeTriangle(righttri);
  TRI_BOND(lefttri, righttri);
  TRI_LNEXTSELF(lefttri);
  TRI_LPREVSELF(righttri);
  TRI_BOND(lefttri, righttri);
  TRI_LNEXTSELF(lefttri);
  TRI_LPREVSELF(righttri);
  TRI_BOND(lefttri, righttri);

  // The first two distinct points start the front.
  EventPtr first = popTop();
  double* firstpoint = static_cast<double*>(first->eventptr);
  freeEvent(first);
  double* secondpoint;
  bool duplicate;
  do {
    if (heapsize == 0) Abort("Error:  Input points are all identical.\n");
    EventPtr second = popTop();
    secondpoint = static_cast<double*>(second->eventptr);
    freeEvent(second);
    duplicate = trirec::Equal(firstpoint[0], secondpoint[0]) && trirec::Equal(firstpoint[1], secondpoint[1]);
    if (duplicate) {
      tri_printf(3, "Warning:  A duplicate point at (%.12g, %.12g) appeared and was ignored.\n", secondpoint[0],
                 secondpoint[1]);
    }
  } while (duplicate);
  TRI_SETORG(lefttri, firstpoint);
  TRI_SETDEST(lefttri, secondpoint);
  TRI_SETORG(righttri, secondpoint);
  TRI_SETDEST(righttri, firstpoint);
  TRI_LPREV(lefttri, bottommost);
  double* lastpoint = secondpoint;

  while (heapsize > 0) {
    EventPtr nextevent = popTop();
    bool check4events = true;
    if (nextevent->xkey < m_xmin) {
      // Circle event (its abscissa is the flag left of every point): two front edges close into a
      // triangle.
      TRI_DECODE(nextevent->eventptr, fliptri);
      TRI_OPREV(fliptri, farlefttri);
      check4deadevent(farlefttri);
      TRI_ONEXT(fliptri, farrighttri);
      check4deadevent(farrighttri);
      // The flip removes this edge from the front, so bottommost moves to the handle that becomes
      // lefttri below.
      if (TRI_EQUAL(farlefttri, bottommost)) TRI_LPREV(fliptri, bottommost);
      Flip(fliptri);
      // The ghost corner, now the apex, still holds the popped event. Left there, it would later
      // be taken for a waiting circle event and deleted again.
      TRI_SETAPEX(fliptri, nullptr);
      TRI_LPREV(fliptri, lefttri);
      TRI_LNEXT(fliptri, righttri);
      TRI_SYM(lefttri, farlefttri);
      if (RandomNation(kSampleRate) == 0) {
        // The triangle across the flipped edge is the finished one, and its corners are the three
        // points of the circle.
        TRI_SYMSELF(fliptri);
        double* leftpoint = TRI_DEST(fliptri);
        double* midpoint = TRI_APEX(fliptri);
        double* rightpoint = TRI_ORG(fliptri);
        splayroot = CircleTopInsert(splayroot, lefttri, leftpoint, midpoint, rightpoint, nextevent->ykey);
      }
    } else {
      // Site event.
      double* nextpoint = static_cast<double*>(nextevent->eventptr);
      // Equal points leave the heap one after the other among the site events, so comparing with
      // the last site is enough.
      if (trirec::Equal(nextpoint[0], lastpoint[0]) && trirec::Equal(nextpoint[1], lastpoint[1])) {
        tri_printf(3, "Warning:  A duplicate point at (%.12g, %.12g) appeared and was ignored.\n", nextpoint[0],
                   nextpoint[1]);
        // The front did not change, and the four handles still belong to an earlier event.
        check4events = false;
      } else {
        lastpoint = nextpoint;
        bool farrightflag;
        splayroot = FrontLocate(splayroot, bottommost, nextpoint, searchtri, farrightflag);
        check4deadevent(searchtri);
        TRI_COPY(searchtri, farrighttri);
        TRI_SYM(searchtri, farlefttri);
        // The site splits the arc of connectpoint in two: lefttri becomes the edge from
        // connectpoint to the site, and righttri the one from the site back to connectpoint.
        MakeTriangle(lefttri);
        MakeTriangle(righttri);
        double* connectpoint = TRI_DEST(farrighttri);
        TRI_SETORG(lefttri, connectpoint);
        TRI_SETDEST(lefttri, nextpoint);
        TRI_SETORG(righttri, nextpoint);
        TRI_SETDEST(righttri, connectpoint);
        TRI_BOND(lefttri, righttri);
        TRI_LNEXTSELF(lefttri);
        TRI_LPREVSELF(righttri);
        TRI_BOND(lefttri, righttri);
        TRI_LNEXTSELF(lefttri);
        TRI_LPREVSELF(righttri);
        TRI_BOND(lefttri, farlefttri);
        TRI_BOND(righttri, farrighttri);
        // Here the site is left of the whole front, so its left edge is the new start. After a
        // full round the same edge is found, but the site belongs at the right end and the start
        // stays.
        if (!farrightflag && TRI_EQUAL(farrighttri, bottommost)) TRI_COPY(lefttri, bottommost);
        // At most one of the two new edges is sampled: the left one in 1 of 10 cases, the right
        // one in 1 of 10 of the rest.
        if (RandomNation(kSampleRate) == 0) {
          splayroot = SplayInsert(splayroot, lefttri, nextpoint);
        } else if (RandomNation(kSampleRate) == 0) {
          // righttri is held one edge off; this step makes the ghost corner its origin, as the
          // tree keys require.
          TRI_LNEXT(righttri, inserttri);
          splayroot = SplayInsert(splayroot, inserttri, nextpoint);
        }
      }
    }
    // Freed after the last use of its fields and before the tests below, which may take this
    // record again.
    freeEvent(nextevent);

    if (check4events) {
      // New circle events where the front turns left.
      double* leftpoint = TRI_APEX(farlefttri);
      double* midpoint = TRI_DEST(lefttri);
      double* rightpoint = TRI_APEX(lefttri);
      const double lefttest = Ccw(leftpoint, midpoint, rightpoint);
      // A strict test: collinear points have no circle, and CircleTop would divide by zero.
      if (lefttest > 0.0) {
        EventPtr newevent = freeevents;
        freeevents = static_cast<EventPtr>(freeevents->eventptr);
        // The low abscissa marks a circle event and also makes it pop before a site event with the
        // same y.
        newevent->xkey = m_xminextreme;
        newevent->ykey = CircleTop(leftpoint, midpoint, rightpoint, lefttest);
        newevent->eventptr = TRI_ENCODE(lefttri);
        EventHeapInsert(eventheap.data(), heapsize, newevent);
        heapsize++;
        // The triangle points back to its event, so check4deadevent can find and drop it when this
        // edge changes.
        TRI_SETORG(lefttri, newevent);
      }
      leftpoint = TRI_APEX(righttri);
      midpoint = TRI_ORG(righttri);
      rightpoint = TRI_APEX(farrighttri);
      const double righttest = Ccw(leftpoint, midpoint, rightpoint);
      if (righttest > 0.0) {
        EventPtr newevent = freeevents;
        freeevents = static_cast<EventPtr>(freeevents->eventptr);
        newevent->xkey = m_xminextreme;
        newevent->ykey = CircleTop(leftpoint, midpoint, rightpoint, righttest);
        // The right-hand event belongs to farrighttri, whose destination is the middle point of
        // this triple.
        newevent->eventptr = TRI_ENCODE(farrighttri);
        EventHeapInsert(eventheap.data(), heapsize, newevent);
        heapsize++;
        TRI_SETORG(farrighttri, newevent);
      }
    }
  }

  m_splaynodes.Deinit();
  TRI_LPREVSELF(bottommost);
  return RemoveGhosts(bottommost);
}
