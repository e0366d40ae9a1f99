#pragma once
// Handle operations on the triangulator's records. Internal to the mesher's source files.
//
// A triangle record holds, in pointer-sized words: three neighbour handles (0..2), three corner points
// (3..5), with shell edges three shell-edge handles (6..8), with order 2 three edge-midpoint nodes, then the
// attributes and the area bound as doubles. A handle stored in a record is the record pointer with the
// orientation in its low bits. For orientation k the edge runs from corner next(k) to corner previous(k)
// and its apex is corner k. A shell-edge record holds two adjoining shell-edge handles (0, 1), origin and
// destination (2, 3), the triangles on either side (4, 5) and an int marker (word 6).

#include <cmath>
#include <cstdint>
#include <utility>

#include "scenecore/meshing/tri_mesher.h"

namespace trirec {

/// Relative tolerance (unitless, of the smaller magnitude plus one) of coordinate equality; rounding only.
constexpr double kRelativeEqualTolerance = 1e-7;

/// tri_equal, inline for the innermost loops.
inline bool Equal(double a, double b) {
  const double fa = std::fabs(a);
  const double fb = std::fabs(b);
  return std::fabs(a - b) < ((fa < fb ? fa : fb) + 1.0) * kRelativeEqualTolerance;
}

constexpr int kPlus1Mod3[3] = {1, 2, 0};
constexpr int kMinus1Mod3[3] = {2, 0, 1};

/// Marker of a point that was given back to its pool.
constexpr int kDeadPoint = -1073741824;
/// Bit of a triangle's first shell-edge word that marks it infected (carving).
constexpr std::uintptr_t kInfectedBit = 2;

inline void* Encode(void** tri, int orient) {
  return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(tri) | static_cast<std::uintptr_t>(orient));
}
inline void Decode(void* ptr, void**& tri, int& orient) {
  const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(ptr);
  orient = static_cast<int>(v & 3u);
  tri = reinterpret_cast<void**>(v & ~static_cast<std::uintptr_t>(3));
}
inline void* SEncode(void** sh, int shorient) {
  return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(sh) | static_cast<std::uintptr_t>(shorient));
}
inline void SDecode(void* ptr, void**& sh, int& shorient) {
  const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(ptr);
  shorient = static_cast<int>(v & 1u);
  sh = reinterpret_cast<void**>(v & ~static_cast<std::uintptr_t>(3));
}

}  // namespace trirec

// The handle operations of the triangle-based data structure, written as macros over handles with the
// fields tri/orient and sh/shorient, as the literature does: they run in the innermost loops.
#define TRI_ENCODE(t) trirec::Encode((t).tri, (t).orient)
#define TRI_DECODE(ptr, t) trirec::Decode((ptr), (t).tri, (t).orient)
#define TRI_SYM(t1, t2) TRI_DECODE((t1).tri[(t1).orient], t2)
#define TRI_SYMSELF(t) TRI_DECODE((t).tri[(t).orient], t)
#define TRI_LNEXT(t1, t2) ((t2).tri = (t1).tri, (t2).orient = trirec::kPlus1Mod3[(t1).orient])
#define TRI_LNEXTSELF(t) ((t).orient = trirec::kPlus1Mod3[(t).orient])
#define TRI_LPREV(t1, t2) ((t2).tri = (t1).tri, (t2).orient = trirec::kMinus1Mod3[(t1).orient])
#define TRI_LPREVSELF(t) ((t).orient = trirec::kMinus1Mod3[(t).orient])
#define TRI_ONEXT(t1, t2) (TRI_LPREV(t1, t2), TRI_SYMSELF(t2))
#define TRI_ONEXTSELF(t) (TRI_LPREVSELF(t), TRI_SYMSELF(t))
#define TRI_OPREV(t1, t2) (TRI_SYM(t1, t2), TRI_LNEXTSELF(t2))
#define TRI_OPREVSELF(t) (TRI_SYMSELF(t), TRI_LNEXTSELF(t))
#define TRI_DNEXT(t1, t2) (TRI_SYM(t1, t2), TRI_LPREVSELF(t2))
#define TRI_DNEXTSELF(t) (TRI_SYMSELF(t), TRI_LPREVSELF(t))
#define TRI_DPREV(t1, t2) (TRI_LNEXT(t1, t2), TRI_SYMSELF(t2))
#define TRI_DPREVSELF(t) (TRI_LNEXTSELF(t), TRI_SYMSELF(t))
#define TRI_RNEXT(t1, t2) (TRI_SYM(t1, t2), TRI_LNEXTSELF(t2), TRI_SYMSELF(t2))
#define TRI_RNEXTSELF(t) (TRI_SYMSELF(t), TRI_LNEXTSELF(t), TRI_SYMSELF(t))
#define TRI_RPREV(t1, t2) (TRI_SYM(t1, t2), TRI_LPREVSELF(t2), TRI_SYMSELF(t2))
#define TRI_RPREVSELF(t) (TRI_SYMSELF(t), TRI_LPREVSELF(t), TRI_SYMSELF(t))

#define TRI_ORG(t) (static_cast<double*>((t).tri[trirec::kPlus1Mod3[(t).orient] + 3]))
#define TRI_DEST(t) (static_cast<double*>((t).tri[trirec::kMinus1Mod3[(t).orient] + 3]))
#define TRI_APEX(t) (static_cast<double*>((t).tri[(t).orient + 3]))
#define TRI_SETORG(t, p) ((t).tri[trirec::kPlus1Mod3[(t).orient] + 3] = static_cast<void*>(p))
#define TRI_SETDEST(t, p) ((t).tri[trirec::kMinus1Mod3[(t).orient] + 3] = static_cast<void*>(p))
#define TRI_SETAPEX(t, p) ((t).tri[(t).orient + 3] = static_cast<void*>(p))

#define TRI_BOND(t1, t2) ((t1).tri[(t1).orient] = TRI_ENCODE(t2), (t2).tri[(t2).orient] = TRI_ENCODE(t1))
#define TRI_DISSOLVE(t) ((t).tri[(t).orient] = static_cast<void*>(m_dummytri))
#define TRI_COPY(t1, t2) ((t2).tri = (t1).tri, (t2).orient = (t1).orient)
#define TRI_EQUAL(t1, t2) (((t1).tri == (t2).tri) && ((t1).orient == (t2).orient))

#define TRI_INFECT(t) ((t).tri[6] = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>((t).tri[6]) | trirec::kInfectedBit))
#define TRI_UNINFECT(t) ((t).tri[6] = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>((t).tri[6]) & ~trirec::kInfectedBit))
#define TRI_INFECTED(t) ((reinterpret_cast<std::uintptr_t>((t).tri[6]) & trirec::kInfectedBit) != 0)

#define SH_ENCODE(s) trirec::SEncode((s).sh, (s).shorient)
#define SH_DECODE(ptr, s) trirec::SDecode((ptr), (s).sh, (s).shorient)
#define SH_SSYM(s1, s2) ((s2).sh = (s1).sh, (s2).shorient = 1 - (s1).shorient)
#define SH_SSYMSELF(s) ((s).shorient = 1 - (s).shorient)
#define SH_SPIVOT(s1, s2) SH_DECODE((s1).sh[(s1).shorient], s2)
#define SH_SPIVOTSELF(s) SH_DECODE((s).sh[(s).shorient], s)
#define SH_SNEXT(s1, s2) SH_DECODE((s1).sh[1 - (s1).shorient], s2)
#define SH_SNEXTSELF(s) SH_DECODE((s).sh[1 - (s).shorient], s)
#define SH_SORG(s) (static_cast<double*>((s).sh[2 + (s).shorient]))
#define SH_SDEST(s) (static_cast<double*>((s).sh[3 - (s).shorient]))
#define SH_SETSORG(s, p) ((s).sh[2 + (s).shorient] = static_cast<void*>(p))
#define SH_SETSDEST(s, p) ((s).sh[3 - (s).shorient] = static_cast<void*>(p))
#define SH_MARK(s) (*reinterpret_cast<int*>((s).sh + 6))
#define SH_SETMARK(s, v) (*reinterpret_cast<int*>((s).sh + 6) = (v))
#define SH_BOND(s1, s2) ((s1).sh[(s1).shorient] = SH_ENCODE(s2), (s2).sh[(s2).shorient] = SH_ENCODE(s1))
#define SH_DISSOLVE(s) ((s).sh[(s).shorient] = static_cast<void*>(m_dummysh))
#define SH_COPY(s1, s2) ((s2).sh = (s1).sh, (s2).shorient = (s1).shorient)
#define SH_EQUAL(s1, s2) (((s1).sh == (s2).sh) && ((s1).shorient == (s2).shorient))

// Triangle to shell edge and back.
#define TRI_TSPIVOT(t, s) SH_DECODE((t).tri[6 + (t).orient], s)
#define SH_STPIVOT(s, t) TRI_DECODE((s).sh[4 + (s).shorient], t)
#define TRI_TSBOND(t, s) ((t).tri[6 + (t).orient] = SH_ENCODE(s), (s).sh[4 + (s).shorient] = TRI_ENCODE(t))
#define TRI_TSDISSOLVE(t) ((t).tri[6 + (t).orient] = static_cast<void*>(m_dummysh))
#define SH_STDISSOLVE(s) ((s).sh[4 + (s).shorient] = static_cast<void*>(m_dummytri))

inline int CTriMesher::PointMark(const double* p) const {
  return reinterpret_cast<const int*>(p)[m_pointmarkindex];
}
inline void CTriMesher::SetPointMark(double* p, int mark) const { reinterpret_cast<int*>(p)[m_pointmarkindex] = mark; }
inline void** CTriMesher::PointToTri(const double* p) const {
  return static_cast<void**>(reinterpret_cast<void* const*>(p)[m_point2triindex]);
}
inline void CTriMesher::SetPointToTri(double* p, void* value) const {
  reinterpret_cast<void**>(p)[m_point2triindex] = value;
}
inline double CTriMesher::ElemAttribute(const TriEdge& t, int i) const {
  return reinterpret_cast<double*>(t.tri)[m_elemattribindex + i];
}
inline void CTriMesher::SetElemAttribute(const TriEdge& t, int i, double value) const {
  reinterpret_cast<double*>(t.tri)[m_elemattribindex + i] = value;
}
inline double CTriMesher::AreaBound(const TriEdge& t) const {
  return reinterpret_cast<double*>(t.tri)[m_areaboundindex];
}
inline void CTriMesher::SetAreaBound(const TriEdge& t, double value) const {
  reinterpret_cast<double*>(t.tri)[m_areaboundindex] = value;
}

/// A triangle given back to its pool: neighbour 1 and all corners null.
inline bool TriIsDead(void** tri) { return tri[1] == nullptr; }
/// A shell edge given back to its pool: both end points null.
inline bool ShellIsDead(void** sh) { return sh[2] == nullptr; }

namespace trirec {
/// Whether point a comes before point b in x, then y.
inline bool LexBefore(const double* a, const double* b) {
  return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]);
}
}  // namespace trirec

// The predicates as the algorithms call them: the plain determinant inline, the exact path out of line.
inline double CTriMesher::Ccw(const double* pa, const double* pb, const double* pc) {
  // The points are taken in one fixed order (by x, then y) and the sign follows the permutation, so that
  // every ordering of the same three points gets the same rounded value up to its sign: tests of one
  // triple from different corners (hull merging, segment walks) can never disagree.
  bool odd = false;
  if (trirec::LexBefore(pb, pa)) {
    std::swap(pa, pb);
    odd = !odd;
  }
  if (trirec::LexBefore(pc, pb)) {
    std::swap(pb, pc);
    odd = !odd;
    if (trirec::LexBefore(pb, pa)) {
      std::swap(pa, pb);
      odd = !odd;
    }
  }
  const double detleft = (pa[0] - pc[0]) * (pb[1] - pc[1]);
  const double detright = (pa[1] - pc[1]) * (pb[0] - pc[0]);
  double det;
  if (m_noexact) {
    m_counterclockcount++;
    det = detleft - detright;
  } else {
    det = CounterClockwiseExact(pa, pb, pc, detleft, detright);
  }
  return odd ? -det : det;
}

inline double CTriMesher::InCirc(const double* pa, const double* pb, const double* pc, const double* pd) {
  if (!m_noexact) return InCircleExact(pa, pb, pc, pd);
  m_incirclecount++;
  const double adx = pa[0] - pd[0];
  const double bdx = pb[0] - pd[0];
  const double cdx = pc[0] - pd[0];
  const double ady = pa[1] - pd[1];
  const double bdy = pb[1] - pd[1];
  const double cdy = pc[1] - pd[1];
  const double alift = adx * adx + ady * ady;
  const double blift = bdx * bdx + bdy * bdy;
  const double clift = cdx * cdx + cdy * cdy;
  return alift * (bdx * cdy - cdx * bdy) + blift * (cdx * ady - adx * cdy) + clift * (adx * bdy - bdx * ady);
}
