// Cutting a solid's faces by the faces of another solid. Each face f1 of this solid is compared with the
// faces f2 of the other whose boxes meet its box; where the two planes cross inside both faces, f1 is
// broken into two to five faces along the shared stretch of the meeting line, and the index is visited
// again with the next face. New faces are appended, so they are cut in turn when the scan reaches them.
//
// The scan order and the final face order are those of a list from which a broken face is removed and to
// whose end its pieces are appended. The list here leaves a hole where a face was removed and compacts at
// the end, which gives the same orders without moving the faces behind the hole at every break.

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

#include "scenecore/components/plane3d.h"
#include "scenecore/components/sb_face_index.h"
#include "scenecore/components/sb_face_split.h"
#include "scenecore/components/sb_object3d.h"

namespace {

// Makers remembered per face (see CKVSBSplitter::m_lineage).
constexpr int kLineage = 4;

// Corner codes of the break tables: 1, 2, 3 the old face's corners, 4 and 5 the new vertices N1 and N2.
using Triple = int[3];

const Triple kTwo[3][2] = {
    {{1, 4, 3}, {4, 2, 3}},
    {{2, 4, 1}, {4, 3, 1}},
    {{3, 4, 2}, {4, 1, 2}},
};
const Triple kThreeOnEdge[3][3] = {
    {{1, 4, 3}, {4, 5, 3}, {5, 2, 3}},
    {{2, 4, 1}, {4, 5, 1}, {5, 3, 1}},
    {{3, 4, 2}, {4, 5, 2}, {5, 1, 2}},
};
const Triple kThreeFromVertex[3][3] = {
    {{1, 2, 4}, {2, 3, 4}, {3, 1, 4}},
    {{2, 3, 4}, {3, 1, 4}, {1, 2, 4}},
    {{3, 1, 4}, {1, 2, 4}, {2, 3, 4}},
};
const Triple kThreeEdgeToEdge[6][3] = {
    {{1, 4, 5}, {1, 5, 3}, {4, 2, 5}},  // start at corner 1, end at corner 2
    {{1, 5, 4}, {1, 4, 3}, {5, 2, 4}},  // 2, 1
    {{2, 4, 5}, {2, 5, 1}, {4, 3, 5}},  // 2, 3
    {{2, 5, 4}, {2, 4, 1}, {5, 3, 4}},  // 3, 2
    {{3, 4, 5}, {3, 5, 2}, {4, 1, 5}},  // 3, 1
    {{3, 5, 4}, {3, 4, 2}, {5, 1, 4}},  // any other pair
};
const Triple kFour[3][4] = {
    {{1, 4, 5}, {4, 2, 5}, {2, 3, 5}, {3, 1, 5}},
    {{2, 4, 5}, {4, 3, 5}, {3, 1, 5}, {1, 2, 5}},
    {{3, 4, 5}, {4, 1, 5}, {1, 2, 5}, {2, 3, 5}},
};
const Triple kFive[3][5] = {
    {{2, 3, 4}, {2, 4, 5}, {3, 5, 4}, {2, 5, 1}, {3, 1, 5}},
    {{3, 1, 4}, {3, 4, 5}, {1, 5, 4}, {3, 5, 2}, {1, 2, 5}},
    {{1, 2, 4}, {1, 4, 5}, {2, 5, 4}, {1, 5, 3}, {2, 3, 5}},
};

// A face whose height over its longest edge is at most this is a needle, which cutting does not break.
constexpr double kNeedleHeight = 10.0 * kKVSBTolerance;

// A cut runs across a needle, rather than along it, when the stretch it shares with the needle is longer
// than this: its two ends then lie on different long edges, too far apart for a point to lie on both
// within tol.
constexpr double kAcrossNeedle = 4.0 * kKVSBTolerance;
// The share of a needle's area its pieces may miss (rounding) before the break counts as having refused one.
constexpr double kNeedleAreaKept = 1e-9;

bool IsNeedle(const CKVSBFace& f) {
  const double longest = std::max({f.v1->position.Distance(f.v2->position), f.v2->position.Distance(f.v3->position),
                                   f.v3->position.Distance(f.v1->position)});
  return 2.0 * f.GetArea() <= kNeedleHeight * longest;
}

// How far outside a face's edges a point of its cut may lie: cut points are found within tol, and on
// fine meshes rounding carries them a little farther.
constexpr double kBesideFace = 100.0 * kKVSBTolerance;

// Whether `p`, a point in the face's plane, lies outside one of its edges by more than kBesideFace. The
// meeting line of two nearly parallel planes is found only roughly, and the stretch of it that the other
// face gives can then lie beside this face rather than on it; breaking the face there would fold its
// pieces over ground it does not cover.
bool BesideFace(const CKVSBFace& f, const CGeoVertex& p) {
  const OldType::CGeoVector n(f.normal);
  const CKVSBVertex* c[3] = {f.v1, f.v2, f.v3};
  for (int k = 0; k < 3; ++k) {
    const CGeoVertex& a = c[k]->position;
    const CGeoVertex& b = c[(k + 1) % 3]->position;
    const double length = a.Distance(b);
    if (length > 0.0 && ((OldType::CGeoVector(b - a) ^ OldType::CGeoVector(p - a)) * n) / length < -kBesideFace)
      return true;
  }
  return false;
}

// Row (0-based) picked by a vertex: the first corner among 1 and 2 it equals, else the last row.
int RowOfVertex(const CKVSBFace& f, const CKVSBVertex* v) {
  if (v->Equals(*f.v1)) return 0;
  if (v->Equals(*f.v2)) return 1;
  return 2;
}

}  // namespace

/// Carries out CKVSBObject3D::SplitFaces on one solid.
class CKVSBSplitter {
 public:
  explicit CKVSBSplitter(CKVSBObject3D& solid) : m_solid(solid), m_faces(solid.faces) {}

  int Run(const CKVSBObject3D& other);

 private:
  std::size_t Live() const { return m_faces.size() - m_holes; }

  void SplitFace(std::size_t slot, const CKVSBSeg& seg1, const CKVSBSeg& seg2);
  // Takes the face at `slot` out of the list, makes the new vertices at `pos` and appends the faces
  // given by the rows of corner codes.
  void Break(std::size_t slot, const CGeoVertex* pos, int nPos, const Triple* rows, int nRows);

  void BreakFaceInTwo(std::size_t slot, const CGeoVertex& p, int edge) { Break(slot, &p, 1, kTwo[edge - 1], 2); }
  void BreakFaceInTwo(std::size_t slot, const CGeoVertex& p, const CKVSBVertex* v) {
    Break(slot, &p, 1, kTwo[RowOfVertex(*m_faces[slot], v)], 2);
  }
  void BreakFaceInThree(std::size_t slot, const CGeoVertex& p1, const CGeoVertex& p2, int edge) {
    const CGeoVertex pos[2] = {p1, p2};
    Break(slot, pos, 2, kThreeOnEdge[edge - 1], 3);
  }
  void BreakFaceInThree(std::size_t slot, const CGeoVertex& p, const CKVSBVertex* v) {
    Break(slot, &p, 1, kThreeFromVertex[RowOfVertex(*m_faces[slot], v)], 3);
  }
  void BreakFaceInThree(std::size_t slot, const CGeoVertex& p) { Break(slot, &p, 1, kThreeFromVertex[0], 3); }
  void BreakFaceInThree(std::size_t slot, const CGeoVertex& p1, const CGeoVertex& p2, const CKVSBVertex* sv,
                        const CKVSBVertex* ev);
  void BreakFaceInFour(std::size_t slot, const CGeoVertex& p1, const CGeoVertex& p2, const CKVSBVertex* v) {
    const CGeoVertex pos[2] = {p1, p2};
    Break(slot, pos, 2, kFour[RowOfVertex(*m_faces[slot], v)], 4);
  }
  void BreakFaceInFive(std::size_t slot, const CGeoVertex& p1, const CGeoVertex& p2, int lined) {
    const CGeoVertex pos[2] = {p1, p2};
    Break(slot, pos, 2, kFive[lined - 1], 5);
  }

  CKVSBObject3D& m_solid;
  std::vector<CKVSBFace*>& m_faces;
  std::size_t m_holes = 0;  ///< removed faces still holding a slot
  /// For each slot, the faces of the other solid that made the face there and its last ancestors, the
  /// maker first (-1 for none). A face is not cut again by one of them: within the tolerance, pieces of
  /// near-collinear faces could otherwise be cut back into one another for ever.
  std::vector<std::array<int, kLineage>, CKVSBLargeAllocator<std::array<int, kLineage>>> m_lineage;
};

int CKVSBObject3D::SplitFaces(const CKVSBObject3D& other) {
  CKVSBSplitter splitter(*this);
  if (&other == this) {
    // Cutting a solid by itself: cut by a copy, since cutting replaces the faces being read.
    const std::unique_ptr<CKVSBObject3D> copy(Clone());
    return splitter.Run(*copy);
  }
  return splitter.Run(other);
}

int CKVSBSplitter::Run(const CKVSBObject3D& other) {
  // A null entry is no face: drop any before counting.
  m_faces.erase(std::remove(m_faces.begin(), m_faces.end(), nullptr), m_faces.end());
  // The growth limit's base: the faces now and those of the other solid, which may all cross one face.
  const double startCount = static_cast<double>(m_faces.size() + other.faces.size());
  if (!m_solid.bound.Overlap(other.bound)) return 1;
  const std::size_t startVertices = m_solid.vertices.size();

  // Only faces of the other solid that meet this solid's box can meet one of its faces.
  const CKVSBFaceIndex index(other.faces, &m_solid.bound, 2.0 * kKVSBTolerance);
  std::array<int, kLineage> none;
  none.fill(-1);
  m_lineage.assign(m_faces.size(), none);
  std::vector<int> candidates;
  int finished = 1;
  std::size_t liveBefore = 0;  // live faces in the slots before `slot`: the face's place in the list
  std::size_t slot = 0;
  while (slot < m_faces.size()) {
    CKVSBFace* f1 = m_faces[slot];
    if (f1 == nullptr) {  // the hole of a removed face: its place now belongs to the next face
      ++slot;
      continue;
    }
    if (!f1->bound.Overlap(other.bound)) {
      ++slot;
      ++liveBefore;
      continue;
    }
    const double factor =
        f1->IsTooBadTri(CKVSBObject3D::kSliverDegrees) ? CKVSBObject3D::kSplitGrowthSliver : CKVSBObject3D::kSplitGrowth;

    const bool needle = IsNeedle(*f1);
    bool broken = false;  // f1 was replaced: visit its place again
    bool stop = false;
    index.FindBox(f1->bound, kKVSBTolerance, candidates);
    for (const int k : candidates) {
      const std::array<int, kLineage>& lineage = m_lineage[slot];
      if (std::find(lineage.begin(), lineage.end(), k) != lineage.end()) continue;
      const CKVSBFace* f2 = other.faces[k];
      if (!f1->bound.Overlap(f2->bound)) continue;
      const OldType::CKvPlane3D plane2(f2->normal, f2->v1->position);
      const int s1 = plane2.IsPointOnMe(f1->v1->position);
      const int s2 = plane2.IsPointOnMe(f1->v2->position);
      const int s3 = plane2.IsPointOnMe(f1->v3->position);
      if (s1 == s2 && s2 == s3) continue;
      const OldType::CKvPlane3D plane1(f1->normal, f1->v1->position);
      const int t1 = plane1.IsPointOnMe(f2->v1->position);
      const int t2 = plane1.IsPointOnMe(f2->v2->position);
      const int t3 = plane1.IsPointOnMe(f2->v3->position);
      if (t1 == t2 && t2 == t3) continue;

      const CKVSBLine line(*f1, *f2);
      const CKVSBSeg seg1(line, *f1, *f2, s1, s2, s3);
      const CKVSBSeg seg2(line, *f2, *f1, t1, t2, t3);
      if (!seg1.Overlaps(seg2)) continue;
      // A needle is not broken where the cut runs along it or only just across it: near enough to a line
      // that points lie on two of its edges within tol at once, its pieces can be broken back into one
      // another for ever. Its corners go on the cut instead, so that no status is carried along it across
      // the other surface; the cracks beside it close when the result is composed.
      const auto keepNeedle = [f1] {
        for (CKVSBVertex* c : {f1->v1, f1->v2, f1->v3}) c->SetState(KVSBV_BOUNDARY);
      };
      if (needle && std::min(seg1.endDist, seg2.endDist) - std::max(seg1.startDist, seg2.startDist) <= kAcrossNeedle) {
        keepNeedle();
        continue;
      }

      const std::size_t before = m_faces.size();
      SplitFace(slot, seg1, seg2);
      if (needle && m_faces[slot] != f1) {
        // A cut across a needle (a sliver from earlier breaks reaching over another surface of the other
        // solid) breaks it like any face: left whole, the needle would keep one status on both sides of
        // that surface, and the result would hold it folded onto its neighbours there. When a piece is
        // refused as too small, the break would lose that piece's area: the needle stays whole instead.
        double area = 0.0;
        for (std::size_t i = before; i < m_faces.size(); ++i) area += m_faces[i]->GetArea();
        if (area < f1->GetArea() * (1.0 - kNeedleAreaKept)) {
          while (m_faces.size() > before) {
            m_solid.FreeFace(m_faces.back());
            m_faces.pop_back();
          }
          m_faces[slot] = f1;
          --m_holes;
          keepNeedle();
          continue;
        }
      }
      if (m_faces[slot] != f1 && m_faces.size() == before + 1) {
        // Every piece but one was refused as degenerate: the break only moved a corner of f1 within a
        // needle, and breaking the piece again could move it back. f1 stays as it was.
        m_solid.FreeFace(m_faces.back());
        m_faces.pop_back();
        m_faces[slot] = f1;
        --m_holes;
        continue;
      }
      // The pieces remember f2 and the ancestors of f1.
      std::array<int, kLineage> pieces;
      pieces[0] = k;
      std::copy(m_lineage[slot].begin(), m_lineage[slot].end() - 1, pieces.begin() + 1);
      m_lineage.resize(m_faces.size(), pieces);
      const std::size_t n = Live();
      // Vertices count too: breaks whose pieces are refused as degenerate add vertices, not faces.
      const std::size_t made = m_solid.vertices.size() - startVertices;
      if (factor * startCount < static_cast<double>(std::max(n, made))) {
        stop = true;
        break;
      }
      if (m_faces[slot] == f1) continue;  // nothing was broken
      if (liveBefore >= n) {              // f1 and everything after it are gone
        broken = true;
        break;
      }
      // The list's last face: appended by the break, so it lies behind the hole.
      CKVSBFace* last = m_faces.back();
      assert(last != nullptr && m_faces.size() - 1 > slot);
      if (f1->Equals(*last)) {
        if (liveBefore == n - 1) {
          // The piece is the only face after f1's place: it takes that place and the scan moves on.
          m_faces[slot] = last;
          m_faces.pop_back();
          m_lineage[slot] = m_lineage.back();
          m_lineage.pop_back();
          --m_holes;
          m_solid.FreeFace(f1);
          f1 = last;
          break;
        }
        // The break gave back f1 itself: drop the copy, put f1 back and go on with the next f2.
        m_solid.FreeFace(last);
        m_faces.pop_back();
        m_lineage.pop_back();
        m_faces[slot] = f1;
        --m_holes;
        continue;
      }
      broken = true;
      break;
    }

    if (m_faces[slot] != f1) m_solid.FreeFace(f1);  // taken out by a break and not put back
    if (stop) {
      finished = 0;
      break;
    }
    if (!broken) {
      ++slot;
      ++liveBefore;
    }
  }
  m_faces.erase(std::remove(m_faces.begin(), m_faces.end(), nullptr), m_faces.end());
  m_holes = 0;
  return finished;
}

void CKVSBSplitter::SplitFace(std::size_t slot, const CKVSBSeg& seg1, const CKVSBSeg& seg2) {
  const CKVSBFace& f = *m_faces[slot];
  // The stretch both segments share, with seg1's vertices and kinds.
  double startDist, endDist;
  int startType, endType;
  CGeoVertex startPos, endPos;
  if (seg1.startDist + kKVSBTolerance < seg2.startDist) {
    startDist = seg2.startDist;
    startPos = seg2.startPos;
    startType = seg1.middleType;
  } else {
    startDist = seg1.startDist;
    startPos = seg1.startPos;
    startType = seg1.startType;
  }
  if (seg1.endDist - kKVSBTolerance > seg2.endDist) {
    endDist = seg2.endDist;
    endPos = seg2.endPos;
    endType = seg1.middleType;
  } else {
    endDist = seg1.endDist;
    endPos = seg1.endPos;
    endType = seg1.endType;
  }
  CKVSBVertex* const sv = seg1.startVertex;
  CKVSBVertex* const ev = seg1.endVertex;
  const int middleType = seg1.middleType;

  // A stretch that does not lie on this face is no cut of it.
  if (BesideFace(f, startPos) || BesideFace(f, endPos)) return;

  if (startType == KVSBSEG_VERTEX) sv->SetState(KVSBV_BOUNDARY);
  if (endType == KVSBSEG_VERTEX) ev->SetState(KVSBV_BOUNDARY);
  if (startType == KVSBSEG_VERTEX && endType == KVSBSEG_VERTEX) return;  // the face stays whole

  if (middleType == KVSBSEG_EDGE) {
    // The cut runs along an edge of this face.
    const auto isPair = [&](const CKVSBVertex* a, const CKVSBVertex* b) {
      return (sv == a && ev == b) || (sv == b && ev == a);
    };
    const int edge = isPair(f.v1, f.v2) ? 1 : isPair(f.v2, f.v3) ? 2 : 3;
    if (startType == KVSBSEG_VERTEX) {
      BreakFaceInTwo(slot, endPos, edge);
    } else if (endType == KVSBSEG_VERTEX) {
      BreakFaceInTwo(slot, startPos, edge);
    } else if (startDist == endDist) {
      BreakFaceInTwo(slot, endPos, edge);
    } else if ((sv == f.v1 && ev == f.v2) || (sv == f.v2 && ev == f.v3) || (sv == f.v3 && ev == f.v1)) {
      BreakFaceInThree(slot, startPos, endPos, edge);
    } else {
      BreakFaceInThree(slot, endPos, startPos, edge);
    }
    return;
  }

  if (startType == KVSBSEG_VERTEX && endType == KVSBSEG_EDGE) {
    BreakFaceInTwo(slot, endPos, ev);
  } else if (startType == KVSBSEG_VERTEX && endType == KVSBSEG_FACE) {
    BreakFaceInThree(slot, endPos, sv);
  } else if (startType == KVSBSEG_EDGE && endType == KVSBSEG_VERTEX) {
    BreakFaceInTwo(slot, startPos, sv);
  } else if (startType == KVSBSEG_EDGE && endType == KVSBSEG_EDGE) {
    BreakFaceInThree(slot, startPos, endPos, sv, ev);
  } else if (startType == KVSBSEG_EDGE && endType == KVSBSEG_FACE) {
    BreakFaceInFour(slot, startPos, endPos, sv);
  } else if (startType == KVSBSEG_FACE && endType == KVSBSEG_VERTEX) {
    BreakFaceInThree(slot, startPos, ev);
  } else if (startType == KVSBSEG_FACE && endType == KVSBSEG_EDGE) {
    BreakFaceInFour(slot, endPos, startPos, ev);
  } else if (startType == KVSBSEG_FACE && endType == KVSBSEG_FACE) {
    const OldType::CGeoVector s(startPos - endPos);
    if (std::fabs(s.x) < kKVSBTolerance && std::fabs(s.y) < kKVSBTolerance && std::fabs(s.z) < kKVSBTolerance) {
      BreakFaceInThree(slot, startPos);  // the cut is a single point
      return;
    }
    // The corner whose direction to the end runs most nearly along the cut is joined to the nearer end of
    // the cut, the farther end to the other two corners. The five pieces tile the face only when the
    // farther end lies inside the triangle of the nearer end and those two corners; when the corner most
    // nearly along the cut does not give that (two corners lined up with the cut alike, or a cut that runs
    // past the chosen corner), the next corner that does is taken, so no piece turns over.
    const CKVSBVertex* c[3] = {f.v1, f.v2, f.v3};
    double d[3];
    for (int k = 0; k < 3; ++k) {
      OldType::CGeoVector u(endPos - c[k]->position);
      u.Normalize();
      d[k] = std::fabs(s * u);
    }
    // The first choice as it always was (on a tie the later corner), then the other two, the one more
    // nearly along the cut first.
    const int first = (d[0] > d[1] && d[0] > d[2]) ? 0 : (d[1] > d[2] && d[1] > d[0]) ? 1 : 2;
    int order[3] = {first, (first + 1) % 3, (first + 2) % 3};
    if (d[order[2]] > d[order[1]]) std::swap(order[1], order[2]);
    const OldType::CGeoVector normal(f.normal);
    // True when the triangle a, b, c turns the face's way (counter-clockwise seen from its outside).
    const auto turnsAlong = [&normal](const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) {
      return ((OldType::CGeoVector(b - a) ^ OldType::CGeoVector(c - a)) * normal) > 0.0;
    };
    for (const int k : order) {
      const CGeoVertex& L = c[k]->position;
      const bool endNearer = L.Distance(endPos) < L.Distance(startPos);
      const CGeoVertex& farEnd = endNearer ? startPos : endPos;
      const CGeoVertex& nearEnd = endNearer ? endPos : startPos;
      const CGeoVertex& next = c[(k + 1) % 3]->position;
      const CGeoVertex& prev = c[(k + 2) % 3]->position;
      if (turnsAlong(next, prev, farEnd) && turnsAlong(next, farEnd, nearEnd) && turnsAlong(prev, nearEnd, farEnd)) {
        BreakFaceInFive(slot, farEnd, nearEnd, k + 1);
        return;
      }
    }
    // No corner gives a tiling (a cut too short to tell its ends apart from the corners' view): the first
    // choice.
    const int lined = first + 1;
    const CGeoVertex& L = c[lined - 1]->position;
    if (L.Distance(endPos) < L.Distance(startPos))
      BreakFaceInFive(slot, startPos, endPos, lined);
    else
      BreakFaceInFive(slot, endPos, startPos, lined);
  }
}

void CKVSBSplitter::BreakFaceInThree(std::size_t slot, const CGeoVertex& p1, const CGeoVertex& p2,
                                     const CKVSBVertex* sv, const CKVSBVertex* ev) {
  const CKVSBFace& f = *m_faces[slot];
  const CKVSBVertex* c[3] = {f.v1, f.v2, f.v3};
  static constexpr int kPairs[5][2] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 0}};
  int row = 5;
  for (int r = 0; r < 5; ++r) {
    if (sv->Equals(*c[kPairs[r][0]]) && ev->Equals(*c[kPairs[r][1]])) {
      row = r;
      break;
    }
  }
  const CGeoVertex pos[2] = {p1, p2};
  Break(slot, pos, 2, kThreeEdgeToEdge[row], 3);
}

void CKVSBSplitter::Break(std::size_t slot, const CGeoVertex* pos, int nPos, const Triple* rows, int nRows) {
  CKVSBFace* f = m_faces[slot];
  m_faces[slot] = nullptr;
  ++m_holes;
  CKVSBVertex* corner[6] = {nullptr, f->v1, f->v2, f->v3, nullptr, nullptr};
  for (int k = 0; k < nPos; ++k) corner[4 + k] = m_solid.AddVertex(pos[k], KVSBV_BOUNDARY, 0);
  for (int r = 0; r < nRows; ++r) m_solid.AddFace(corner[rows[r][0]], corner[rows[r][1]], corner[rows[r][2]]);
}
