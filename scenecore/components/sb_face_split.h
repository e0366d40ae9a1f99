#pragma once
// The stretch of a face that lies on the meeting line of two face planes, the unit of face splitting
// (CKVSBObject3D::SplitFaces). Internal to the boolean; header-only.

#include <utility>

#include "scenecore/components/sb_records.h"

/// Kinds of segment ends and of the segment's middle.
enum KVSBSEG_TYPE : int {
  KVSBSEG_NONE = 0,    ///< not set yet
  KVSBSEG_VERTEX = 1,  ///< at a corner
  KVSBSEG_FACE = 2,    ///< inside the face
  KVSBSEG_EDGE = 3,    ///< on an edge
};

class CKVSBSeg {
 public:
  /// The segment of `face` along `line`; s1, s2, s3 are the sides (1, 0, -1) of the face's corners 1, 2,
  /// 3 against the plane of `other`. A corner on the plane is an end (twice when the other two lie on
  /// the same side); edges whose corners lie on opposite sides give the remaining ends, in the order
  /// 1-2, 2-3, 3-1.
  CKVSBSeg(const CKVSBLine& l, const CKVSBFace& face, const CKVSBFace& other, int s1, int s2, int s3)
      : line(l), planeNormal(other.normal), planePoint(other.v1->position) {
    if (s1 == 0) {
      AddVertexEnd(face.v1);
      if (s2 == s3) AddVertexEnd(face.v1);
    }
    if (s2 == 0) {
      AddVertexEnd(face.v2);
      if (s1 == s3) AddVertexEnd(face.v2);
    }
    if (s3 == 0) {
      AddVertexEnd(face.v3);
      if (s1 == s2) AddVertexEnd(face.v3);
    }
    if (ends < 2) {
      if ((s1 == 1 && s2 == -1) || (s1 == -1 && s2 == 1)) AddEdgeEnd(face.v1, face.v2);
      if ((s2 == 1 && s3 == -1) || (s2 == -1 && s3 == 1)) AddEdgeEnd(face.v2, face.v3);
      if ((s3 == 1 && s1 == -1) || (s3 == -1 && s1 == 1)) AddEdgeEnd(face.v3, face.v1);
    }
  }

  /// Sets the next end at a corner. After the second end the middle is KVSBSEG_VERTEX when both ends are
  /// the same point, else KVSBSEG_EDGE when the start is a corner; the ends are then put in order.
  /// \retval 1 set \retval 0 both ends were already set
  int AddVertexEnd(CKVSBVertex* v) {
    if (ends == 0) {
      startVertex = v;
      startType = KVSBSEG_VERTEX;
      startPos = v->position;
      startDist = line.Along(v->position);
      ends = 1;
      return 1;
    }
    if (ends == 1) {
      endVertex = v;
      endType = KVSBSEG_VERTEX;
      endPos = v->position;
      endDist = line.Along(v->position);
      ends = 2;
      if (startVertex->Equals(*endVertex))
        middleType = KVSBSEG_VERTEX;
      else if (startType == KVSBSEG_VERTEX)
        middleType = KVSBSEG_EDGE;
      if (startDist > endDist) Reverse();
      return 1;
    }
    return 0;
  }

  /// Sets the next end where the edge a-b crosses the other face's plane, which is where the meeting line
  /// crosses it (a becomes the end's vertex); the middle becomes KVSBSEG_FACE and the ends are put in
  /// order. The point is found from the corners' distances to the plane, so it lies on the edge however
  /// nearly the meeting line runs along the edge or the two planes lie in one another.
  /// \retval 1 set \retval 0 both ends were already set
  int AddEdgeEnd(CKVSBVertex* a, CKVSBVertex* b) {
    if (ends >= 2) return 0;
    const double da = planeNormal * OldType::CGeoVector(a->position - planePoint);
    const double db = planeNormal * OldType::CGeoVector(b->position - planePoint);
    // The corners lie on opposite sides by more than the tolerance, so da - db is not small.
    const double t = da / (da - db);
    const CGeoVertex& pa = a->position;
    const CGeoVertex& pb = b->position;
    const CGeoVertex at(pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t, pa.z + (pb.z - pa.z) * t);
    if (ends == 0) {
      startVertex = a;
      startType = KVSBSEG_EDGE;
      startPos = at;
      startDist = line.Along(startPos);
      middleType = KVSBSEG_FACE;
      ends = 1;
      return 1;
    }
    endVertex = a;
    endType = KVSBSEG_EDGE;
    endPos = at;
    endDist = line.Along(endPos);
    middleType = KVSBSEG_FACE;
    ends = 2;
    if (endDist < startDist) Reverse();
    return 1;
  }

  /// 0 when one segment ends before the other starts (within tol), else 1.
  int Overlaps(const CKVSBSeg& o) const {
    if (o.startDist + kKVSBTolerance > endDist || startDist + kKVSBTolerance > o.endDist) return 0;
    return 1;
  }

  /// Swaps the start and end distances, types, vertices and positions; the middle type stays.
  void Reverse() {
    std::swap(startDist, endDist);
    std::swap(startType, endType);
    std::swap(startVertex, endVertex);
    std::swap(startPos, endPos);
  }

  CKVSBLine line;                   ///< copy of the meeting line
  OldType::CGeoVector planeNormal;  ///< the other face's plane: its normal
  CGeoVertex planePoint;            ///< and its corner 1
  int ends = 0;                     ///< ends set, 0 to 2
  double startDist = 0.0;           ///< CKVSBLine::Along of the start; at most endDist once both are set
  double endDist = 0.0;             ///< CKVSBLine::Along of the end
  int startType = KVSBSEG_NONE;     ///< KVSBSEG_TYPE of the start
  int middleType = KVSBSEG_NONE;    ///< KVSBSEG_TYPE of the middle
  int endType = KVSBSEG_NONE;       ///< KVSBSEG_TYPE of the end
  CKVSBVertex* startVertex = nullptr;  ///< the corner at a corner end, the first corner of a crossed edge
  CKVSBVertex* endVertex = nullptr;
  CGeoVertex startPos;              ///< start point
  CGeoVertex endPos;                ///< end point
};
