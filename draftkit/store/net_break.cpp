// Breaking net lines at their crossings and resolving overlaps, and the classification queries of lines.
//
// The plate tracer needs a planar net: lines meet only at nodes. Crossings closer than D to each other or
// to a node cannot all become nodes (nodes stay D apart), so a crossing is moved onto a node, and the two
// lines that cross must agree on which: the line being broken keeps its crossings D apart (each merges
// with its neighbour, never with a whole chain), and every other line is split at the node of the broken
// line nearest to its crossing. A piece whose end lies off its line is bent, may now cross lines the line
// did not, and is broken again in its turn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draftkit/store/grid_database.h"
#include "widgetry/planar_functions.h"
#include "widgetry/segment_intersections.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPiF = 6.2831855f;
constexpr double kToDeg = 180.0 / 3.1415927;
/// Radians: a direction this little before an arc's start is the start, not a turn on (rounding of its angle).
constexpr double kBeforeStartSlack = 1e-5;
/// The same slack in single precision, for the float angles of the crossings.
constexpr float kBeforeStartSlackF = 1e-5f;

double Dist(float x1, float y1, float x2, float y2) {
  return widgetry::get_dist(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                            static_cast<double>(y2));
}

double PointSegment(const CFPoint& p, const CFPoint& a, const CFPoint& b) {
  return widgetry::JH_GetMinDist_PointToLineSection(p.x, p.y, a.x, a.y, b.x, b.y);
}

// Difference of two directions in [0, 2 pi), taken across the zero direction when that is shorter, so a
// line just below the x axis and one just above it count as the same direction.
double DirectionGap(double a, double b) {
  const double d = std::fabs(a - b);
  return d > kPi ? 2.0 * kPi - d : d;
}

template <typename T, typename Less>
void MergeSort(std::vector<T>& v, std::vector<T>& tmp, int lo, int hi, Less less) {
  if (lo >= hi) return;
  const int mid = (lo + hi) / 2;
  MergeSort(v, tmp, lo, mid, less);
  MergeSort(v, tmp, mid + 1, hi, less);
  int i = lo, j = mid + 1, k = lo;
  while (i <= mid && j <= hi) tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
  while (i <= mid) tmp[k++] = v[i++];
  while (j <= hi) tmp[k++] = v[j++];
  for (k = lo; k <= hi; ++k) v[k] = tmp[k];
}

// Distance of a point from a net line (segment or arc); outside an arc's range, the distance to its
// nearer end.
double DistToNetLine(const CGjNetLine* l, float x, float y) {
  if (!l->IsRealArc())
    return widgetry::JH_GetMinDist_PointToLineSection(x, y, l->m_fStartX, l->m_fStartY, l->m_fEndX, l->m_fEndY);
  double a = widgetry::get_line_angle(l->m_fCenterX, l->m_fCenterY, x, y);
  if (a < l->m_fStartAngle) a += 2.0 * kPi;
  if (a <= l->m_fEndAngle) return std::fabs(Dist(l->m_fCenterX, l->m_fCenterY, x, y) - l->m_fR);
  return std::min(Dist(x, y, l->m_fStartX, l->m_fStartY), Dist(x, y, l->m_fEndX, l->m_fEndY));
}

// A piece end that lies off the broken line (an existing node took the split point over, or the split
// point is the node another line was split at) bends the piece away from the line, so the piece may meet
// lines the line did not: such a piece is broken in turn.
constexpr double kOffLine = 0.01;

bool OffStraight(const CGjNetNode* node, const CFPoint& start, const CFPoint& end) {
  return widgetry::JH_GetMinDist_PointToLineSection(node->m_fX, node->m_fY, start.x, start.y, end.x, end.y) >
         kOffLine;
}

bool OffCircle(const CGjNetNode* node, float cx, float cy, float r) {
  return std::fabs(Dist(cx, cy, node->m_fX, node->m_fY) - r) > kOffLine;
}

// Crossings with an arc, asked with tolerance t. The intersection functions take a line or circle that comes
// within the tolerance of touching a circle for a tangent and answer one contact point (or none, when that
// point falls outside the arc); but such a pair can still cross twice, up to 2 sqrt(2 R t) apart (hundreds
// of units on a large arc). Breaking at the contact alone, or not at all, would leave the crossings without
// a node, so the crossings are asked again with a tight tolerance, and when that finds more, they are used.
constexpr float kTightTol = 0.001f;

template <typename Crossings>
int SeparateNearTangent(const Crossings& crossings, float t, float* xs, float* ys) {
  const int count = crossings(t, xs, ys);
  if (count >= 2) return count;
  float tx[20] = {}, ty[20] = {};
  const int tight = crossings(kTightTol, tx, ty);
  if (tight <= count) return count;
  for (int i = 0; i < tight; ++i) xs[i] = tx[i], ys[i] = ty[i];
  return tight;
}

// The middle of a line: of its chord, or of its arc.
void MiddleOf(const CGjNetLine* l, double& x, double& y) {
  if (!l->IsRealArc()) {
    x = (static_cast<double>(l->m_fStartX) + l->m_fEndX) / 2.0;
    y = (static_cast<double>(l->m_fStartY) + l->m_fEndY) / 2.0;
    return;
  }
  const double a = (static_cast<double>(l->m_fStartAngle) + l->m_fEndAngle) / 2.0;
  x = l->m_fCenterX + l->m_fR * std::cos(a);
  y = l->m_fCenterY + l->m_fR * std::sin(a);
}

// The four overlap tests of two arcs on one circle (angles in radians as the lines keep them).
struct ArcCases {
  bool a, b, c, e;
  bool Any() const { return a || b || c || e; }
};

ArcCases ArcOverlap(double s1, double e1, double s2, double e2, double tol, bool strictInner) {
  ArcCases r{};
  r.a = s1 + tol < s2 && s2 + tol < e1 && e1 < e2;
  r.b = s1 + tol <= e2 && e2 + tol <= e1 && s2 < s1;
  if (strictInner) {
    r.c = s1 + tol <= s2 && s2 + tol <= e1 && s1 + tol <= e2 && e2 + tol <= e1;
    r.e = s2 + tol <= s1 && s1 + tol <= e2 && s2 + tol <= e1 && e1 + tol <= e2;
  } else {
    r.c = s1 - tol <= s2 && s2 + tol <= e1 && s1 - tol <= e2 && e2 + tol <= e1;
    r.e = s2 - tol <= s1 && s1 + tol <= e2 && s2 - tol <= e1 && e1 + tol <= e2;
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Breaking

void CGridDataBase::BreakNetLine(CGjNetLine* line) {
  if (line == nullptr || !Holds(line)) return;
  m_breakQueue.emplace_back(line->m_dwGouJianID, line);
  if (m_bBreaking) return;
  m_bBreaking = 1;
  m_rebroken.clear();
  while (!m_breakQueue.empty()) {
    const std::pair<DWORD, CGjNetLine*> next = m_breakQueue.front();
    m_breakQueue.pop_front();
    // A line deleted while it waited is skipped; ids are never given twice, so the look-up needs no
    // access to the object.
    if (FindGouJian(next.first) == next.second) BreakQueued(next.second);
  }
  m_bBreaking = 0;
}

void CGridDataBase::BreakQueued(CGjNetLine* line) {
  GouJianMap near;
  GetInterRect(line->GetFrect(), near);
  BreakNodeArray breaks;
  DWORD id = 0;
  CGouJianEx* gj = nullptr;
  for (POSITION pos = near.GetStartPosition(); pos != nullptr;) {
    near.GetNextAssoc(pos, id, gj);
    if (gj == line || gj->QueryBasicType() != 2) continue;
    auto* other = static_cast<CGjNetLine*>(gj);
    if (!CanBreakNetLine(other)) continue;
    if (!CalcNetLineInterSection(line, other, breaks)) return;
  }
  if (breaks.GetSize() == 0) return;
  PointArray points;
  for (int i = 0; i < breaks.GetSize(); ++i) points.Add(breaks[i].m_point);
  std::vector<CGjNetNode*> own = {line->m_pStartNode, line->m_pEndNode};
  BreakOneNetLine(line, points);
  const std::vector<std::pair<DWORD, CGjNetLine*>> pieces = m_lastPieces;
  own.insert(own.end(), m_lastNodes.begin(), m_lastNodes.end());
  // Every crossing goes to the node of this line that took it: thinning merges crossings closer than D
  // into one, and a node already within D takes a crossing over. The other line is split at that node, so
  // both lines pass through it. Split at its own crossing point instead, the other line could be given a
  // different node (or none, when the point falls within D of its own end), and the two lines would cross
  // with no node between them.
  const auto takenBy = [&](const CFPoint& p) {
    CGjNetNode* nearest = nullptr;
    double best = 0;
    for (CGjNetNode* node : own) {
      if (!Holds(node)) continue;
      const double dist = Dist(node->m_fX, node->m_fY, p.x, p.y);
      if (nearest == nullptr || dist < best) nearest = node, best = dist;
    }
    return nearest;
  };
  SortBreakNodeArray(breaks);
  std::vector<CGjNetNode*> used;
  for (int i = 0; i < breaks.GetSize();) {
    CGjNetLine* other = breaks[i].m_pLine;
    PointArray run;
    std::vector<CGjNetNode*> at;
    int j = i;
    for (; j < breaks.GetSize() && breaks[j].m_pLine == other; ++j) {
      run.Add(breaks[j].m_point);
      at.push_back(takenBy(breaks[j].m_point));
    }
    SplitNetLineAtNodes(other, run, at);
    used.insert(used.end(), m_lastNodes.begin(), m_lastNodes.end());
    i = j;
  }
  // Thinning may drop a crossing from this line while the other line is split at, or keeps, a node near
  // it, when a chain of crossings lies closer than D one after the other: a piece that passes within D of
  // such a node is broken again and bends onto it. Each pair of end nodes is broken again this way once
  // per run, so the pass always ends.
  const double d = MinNodeDist();
  const double t = static_cast<int>(d) / 10;
  for (const auto& piece : pieces) {
    if (FindGouJian(piece.first) != piece.second) continue;
    CGjNetLine* p = piece.second;
    for (CGjNetNode* node : used) {
      if (node == p->m_pStartNode || node == p->m_pEndNode || !Holds(node)) continue;
      if (DistToNetLine(p, node->m_fX, node->m_fY) < d &&
          Dist(node->m_fX, node->m_fY, p->m_fStartX, p->m_fStartY) >= t &&
          Dist(node->m_fX, node->m_fY, p->m_fEndX, p->m_fEndY) >= t &&
          m_rebroken.insert({p->m_dwStartNodeID, p->m_dwEndNodeID}).second) {
        BreakNetLine(p);
        break;
      }
    }
  }
}

int CGridDataBase::IsDuanPoint(CGjNetLine* line, float x, float y) {
  const double d = MinNodeDist();
  return (Dist(line->m_fStartX, line->m_fStartY, x, y) < d || Dist(line->m_fEndX, line->m_fEndY, x, y) < d) ? 1 : 0;
}

// A meeting point near an end of both lines is where they already join only when those ends are one node.
// Near two different end nodes (each within D of the point, but D or more apart) the lines cross with no
// node between them, so the point is recorded like any crossing.
bool CGridDataBase::MeetAtCommonEnd(CGjNetLine* l1, CGjNetLine* l2, float x, float y) {
  if (!IsDuanPoint(l1, x, y) || !IsDuanPoint(l2, x, y)) return false;
  const double d = MinNodeDist();
  for (CGjNetNode* n : {l1->m_pStartNode, l1->m_pEndNode}) {
    if (n == nullptr || (n != l2->m_pStartNode && n != l2->m_pEndNode)) continue;
    if (Dist(n->m_fX, n->m_fY, x, y) < d) return true;
  }
  return false;
}

int CGridDataBase::CalcNetLineInterSection(CGjNetLine* l1, CGjNetLine* l2, BreakNodeArray& breaks) {
  const float t = static_cast<float>(static_cast<int>(MinNodeDist()) / 10);
  const bool arc1 = l1->IsRealArc() != 0, arc2 = l2->IsRealArc() != 0;
  float xs[20] = {}, ys[20] = {};
  int count = 0;
  if (!arc1 && !arc2) {
    if (ResolveStraightOverlap(l1, l2)) return 0;
    float x = 0, y = 0;
    if (widgetry::JH_GetInterPoint_LineSection_LineSection(l1->m_fStartX, l1->m_fStartY, l1->m_fEndX, l1->m_fEndY,
                                                           l2->m_fStartX, l2->m_fStartY, l2->m_fEndX, l2->m_fEndY,
                                                           &x, &y, t) == 1) {
      if (MeetAtCommonEnd(l1, l2, x, y)) return 1;
      float lx = x, ly = y;
      if (widgetry::JH_GetInterPoint_Line(l1->m_fStartX, l1->m_fStartY, l1->m_fEndX, l1->m_fEndY, l2->m_fStartX,
                                          l2->m_fStartY, l2->m_fEndX, l2->m_fEndY, &lx, &ly, 0.1f) == 1) {
        x = lx;
        y = ly;
      }
      breaks.Add(CBreakNode(l2, CFPoint(x, y, 0.0f)));
    }
    return 1;
  }
  if (arc1 && arc2) {
    const bool oneCircle = Dist(l1->m_fCenterX, l1->m_fCenterY, l2->m_fCenterX, l2->m_fCenterY) < MinNodeDist() &&
                           std::fabs(l1->m_fR - l2->m_fR) < t;
    if (oneCircle && ResolveArcOverlap(l1, l2)) return 0;
    const auto arcArc = [&](float tol, float* x, float* y) {
      return widgetry::JH_GetInterPoint_Arc_Arc(l1->m_fCenterX, l1->m_fCenterY, l1->m_fR, l1->m_fStartAngle,
                                                l1->m_fEndAngle, l2->m_fCenterX, l2->m_fCenterY, l2->m_fR,
                                                l2->m_fStartAngle, l2->m_fEndAngle, x, y, tol);
    };
    count = SeparateNearTangent(arcArc, t, xs, ys);
  } else {
    CGjNetLine* straight = arc1 ? l2 : l1;
    CGjNetLine* arc = arc1 ? l1 : l2;
    const auto lineArc = [&](float tol, float* x, float* y) {
      return widgetry::JH_GetInterPoint_LineSection_Arc(straight->m_fStartX, straight->m_fStartY, straight->m_fEndX,
                                                        straight->m_fEndY, arc->m_fCenterX, arc->m_fCenterY,
                                                        arc->m_fR, arc->m_fStartAngle, arc->m_fEndAngle, x, y, tol);
    };
    count = SeparateNearTangent(lineArc, t, xs, ys);
  }
  for (int i = 0; i < count; ++i) {
    if (MeetAtCommonEnd(l1, l2, xs[i], ys[i])) continue;
    breaks.Add(CBreakNode(l2, CFPoint(xs[i], ys[i], 0.0f)));
  }
  return 1;
}

void CGridDataBase::MakePiece(CGjNetLine* l1, GouJianList& onL1, CFPoint p, CFPoint q) {
  CGjNetLine* piece = GetNetLine(p, q, 0, 0.0f);
  if (piece == nullptr || m_bExisting) return;
  CreateGouJianAfterBreak(l1, piece, onL1);
  BreakNetLine(piece);
}

CGjNetLine* CGridDataBase::AddArcRad(CGjNetLine* l1, double fromRad, double toRad) {
  return AddArc(CFPoint(l1->m_fCenterX, l1->m_fCenterY, 0.0f), l1->m_fR, static_cast<float>(fromRad * kToDeg),
                static_cast<float>(toRad * kToDeg));
}

void CGridDataBase::MakeArcPiece(CGjNetLine* l1, GouJianList& onL1, double fromRad, double toRad) {
  CGjNetLine* piece = GetArc(CFPoint(l1->m_fCenterX, l1->m_fCenterY, 0.0f), l1->m_fR,
                             static_cast<float>(fromRad * kToDeg), static_cast<float>(toRad * kToDeg));
  if (piece == nullptr || m_bExisting) return;
  CreateGouJianAfterBreak(l1, piece, onL1);
  BreakNetLine(piece);
}

int CGridDataBase::ResolveStraightOverlap(CGjNetLine* l1, CGjNetLine* l2) {
  const float t = static_cast<float>(static_cast<int>(MinNodeDist()) / 10);
  const CFPoint p1 = l1->GetStartPoint(), p2 = l1->GetEndPoint();
  const CFPoint q1 = l2->GetStartPoint(), q2 = l2->GetEndPoint();
  const bool q1On = PointSegment(q1, p1, p2) < t, q2On = PointSegment(q2, p1, p2) < t;
  const bool p1On = PointSegment(p1, q1, q2) < t, p2On = PointSegment(p2, q1, q2) < t;
  const bool same = DirectionGap(widgetry::get_line_angle(p1.x, p1.y, p2.x, p2.y),
                                 widgetry::get_line_angle(q1.x, q1.y, q2.x, q2.y)) < 0.01;
  const bool caseA = q1On && !q2On && !IsDuanPoint(l1, q1.x, q1.y) && same;
  const bool caseB = !caseA && q2On && !q1On && !IsDuanPoint(l1, q2.x, q2.y) && same;
  const bool caseC = !caseA && !caseB && q1On && q2On;
  const bool caseE = !caseA && !caseB && !caseC && p1On && p2On;
  if (!caseA && !caseB && !caseC && !caseE) return 0;
  GouJianList on1, on2;
  const bool c1 = QueryGouJianOnNetLine(l1, on1) != 0;
  const bool c2 = QueryGouJianOnNetLine(l2, on2) != 0;
  if (caseA) {
    if (c2) {
      DeleteNetLine(l1);
      MakePiece(l1, on1, p1, q1);
    } else if (c1) {
      DeleteNetLine(l2);
      AddNetLine(p2, q2, 0, 0.0f);
      BreakNetLine(l1);
    } else {
      DeleteNetLine(l2);
      DeleteNetLine(l1);
      AddNetLine(p1, q2, 0, 0.0f);
    }
  } else if (caseB) {
    if (c2) {
      DeleteNetLine(l1);
      MakePiece(l1, on1, q2, p2);
    } else if (c1) {
      DeleteNetLine(l2);
      AddNetLine(q1, p1, 0, 0.0f);
      BreakNetLine(l1);
    } else {
      DeleteNetLine(l1);
      DeleteNetLine(l2);
      AddNetLine(q1, p2, 0, 0.0f);
    }
  } else if (caseC) {
    if (c2) {
      DeleteNetLine(l1);
      MakePiece(l1, on1, p1, q1);
      MakePiece(l1, on1, q2, p2);
    } else if (c1) {
      DeleteNetLine(l2);
      BreakNetLine(l1);
    } else {
      DeleteNetLine(l2);
      DeleteNetLine(l1);
      AddNetLine(p1, p2, 0, 0.0f);
    }
  } else {
    if (c1 && !c2) {
      DeleteNetLine(l2);
      AddNetLine(q1, p1, 0, 0.0f);
      AddNetLine(p2, q2, 0, 0.0f);
      BreakNetLine(l1);
    } else {
      DeleteNetLine(l1);
    }
  }
  return 1;
}

int CGridDataBase::ResolveArcOverlap(CGjNetLine* l1, CGjNetLine* l2) {
  const double tol = m_fAngleTol;
  const double twoPi = 2.0 * kPi;
  const double s1 = l1->m_fStartAngle, e1 = l1->m_fEndAngle;
  double s2 = 0, e2 = 0;
  ArcCases k{};
  // The other arc's directions are tried as kept and one turn either way, so an overlap across the zero
  // direction is found as well.
  const double shifts[3] = {0.0, twoPi, -twoPi};
  for (double shift : shifts) {
    s2 = l2->m_fStartAngle + shift;
    e2 = l2->m_fEndAngle + shift;
    k = ArcOverlap(s1, e1, s2, e2, tol, false);
    if (k.Any()) break;
  }
  if (!k.Any()) return 0;
  GouJianList on1, on2;
  const bool c1 = QueryGouJianOnNetLine(l1, on1) != 0;
  bool c2 = QueryGouJianOnNetLine(l2, on2) != 0;
  // Two arcs that together go all the way round cannot become one line: the second keeps only the part
  // that closes the circle.
  if ((k.a && e2 - s1 >= twoPi - tol) || (k.b && e1 - s2 >= twoPi - tol)) {
    if (!c2) {
      DeleteNetLine(l2);
      if (k.a)
        AddArcRad(l1, e1, s1 + twoPi);
      else
        AddArcRad(l1, e1 - twoPi, s1);
      BreakNetLine(l1);
      return 1;
    }
  }
  if (k.a) {
    if (c2) {
      DeleteNetLine(l1);
      MakeArcPiece(l1, on1, s1, s2);
    } else if (c1) {
      DeleteNetLine(l2);
      AddArcRad(l1, e1, e2);
      BreakNetLine(l1);
    } else {
      DeleteNetLine(l2);
      DeleteNetLine(l1);
      AddArcRad(l1, s1, e2);
    }
  } else if (k.b) {
    if (c2) {
      DeleteNetLine(l1);
      MakeArcPiece(l1, on1, e2, e1);
    } else if (c1) {
      DeleteNetLine(l2);
      AddArcRad(l1, s2, s1);
      BreakNetLine(l1);
    } else {
      DeleteNetLine(l1);
      DeleteNetLine(l2);
      AddArcRad(l1, s2, e1);
    }
  } else if (k.c) {
    if (c2) {
      DeleteNetLine(l1);
      MakeArcPiece(l1, on1, s1, s2);
      MakeArcPiece(l1, on1, e2, e1);
    } else if (c1) {
      DeleteNetLine(l2);
      BreakNetLine(l1);
    } else {
      DeleteNetLine(l2);
      DeleteNetLine(l1);
      AddArcRad(l1, s1, e1);
    }
  } else {
    if (c1 && !c2) {
      DeleteNetLine(l2);
      AddArcRad(l1, s2, s1);
      AddArcRad(l1, e1, e2);
      BreakNetLine(l1);
    } else {
      DeleteNetLine(l1);
    }
  }
  return 1;
}

void CGridDataBase::BreakOneNetLine(CGjNetLine* line, PointArray& points) {
  m_lastPieces.clear();
  m_lastNodes.clear();
  if (line == nullptr || !Holds(line)) return;
  const double d = MinNodeDist();
  const double t = static_cast<int>(d) / 10;
  const CFPoint start = line->GetStartPoint(), end = line->GetEndPoint();
  for (int i = 0; i < points.GetSize(); ++i) {
    if (Dist(points[i].x, points[i].y, start.x, start.y) < t) {
      points.RemoveAt(i);
      break;
    }
  }
  for (int i = 0; i < points.GetSize(); ++i) {
    if (Dist(points[i].x, points[i].y, end.x, end.y) < t) {
      points.RemoveAt(i);
      break;
    }
  }
  if (points.GetSize() == 0) return;
  // The points in their order along the line: by their share of the chord, or by their direction from
  // the centre (a direction that rounding put a hair below the start is the start itself).
  const bool arc = line->IsRealArc() != 0;
  const float cx = line->m_fCenterX, cy = line->m_fCenterY, r = line->m_fR, sa = line->m_fStartAngle;
  const double dx = end.x - start.x, dy = end.y - start.y, chord2 = dx * dx + dy * dy;
  std::vector<std::pair<double, CFPoint>> along;
  for (int i = 0; i < points.GetSize(); ++i) {
    double key = 0;
    CFPoint p = points[i];
    if (arc) {
      float a = static_cast<float>(widgetry::get_line_angle(cx, cy, p.x, p.y));
      if (a < sa) a = (sa - a < kBeforeStartSlackF) ? sa : a + kTwoPiF;
      key = a;
      p = CFPoint(static_cast<float>(cx + r * std::cos(key)), static_cast<float>(cy + r * std::sin(key)), 0.0f);
    } else if (chord2 > 0) {
      key = ((p.x - start.x) * dx + (p.y - start.y) * dy) / chord2;
    }
    along.emplace_back(key, p);
  }
  std::stable_sort(along.begin(), along.end(),
                   [](const std::pair<double, CFPoint>& a, const std::pair<double, CFPoint>& b) {
                     return a.first < b.first;
                   });
  // Points closer than D merge: walking from the start, a point is kept when it lies D or more from the
  // last kept point, and the last kept one goes when it lies within D of the end. Every dropped point lies
  // within D of a kept one; a chain of points each within D of the next is not merged into one point far
  // from the others (merging each with its neighbour in turn would move a crossing any distance).
  std::vector<std::pair<double, CFPoint>> kept;
  CFPoint last = start;
  for (const auto& a : along) {
    if (Dist(a.second.x, a.second.y, last.x, last.y) < d) continue;
    kept.push_back(a);
    last = a.second;
  }
  while (!kept.empty() && Dist(kept.back().second.x, kept.back().second.y, end.x, end.y) < d) kept.pop_back();
  if (kept.empty()) return;
  const PieceGeometry geometry = GeometryOf(line);
  CGjNetNode* const startNode = line->m_pStartNode;
  CGjNetNode* const endNode = line->m_pEndNode;
  GouJianList on;
  QueryGouJianOnNetLine(line, on);
  DeleteWithComponents(line, on);
  std::vector<CGjNetNode*> nodes{startNode};
  for (const auto& a : kept) {
    nodes.push_back(AddNetNode(a.second.x, a.second.y));
  }
  nodes.push_back(endNode);
  MakeBrokenPieces(geometry, on, nodes);
}

void CGridDataBase::SplitNetLineAtNodes(CGjNetLine* line, const PointArray& crossings,
                                        const std::vector<CGjNetNode*>& at) {
  m_lastPieces.clear();
  m_lastNodes.clear();
  if (line == nullptr || !Holds(line)) return;
  const bool arc = line->IsRealArc() != 0;
  const CFPoint start = line->GetStartPoint(), end = line->GetEndPoint();
  const float cx = line->m_fCenterX, cy = line->m_fCenterY, sa = line->m_fStartAngle;
  // Each node is placed where its crossing lies along the line: by the crossing's share of the chord, or
  // by its direction from the centre.
  const double dx = end.x - start.x, dy = end.y - start.y, chord2 = dx * dx + dy * dy;
  std::vector<std::pair<double, CGjNetNode*>> order;
  for (int i = 0; i < crossings.GetSize() && i < static_cast<int>(at.size()); ++i) {
    CGjNetNode* node = at[static_cast<size_t>(i)];
    if (node == nullptr || node == line->m_pStartNode || node == line->m_pEndNode) continue;
    bool twice = false;
    for (const auto& o : order) twice |= o.second == node;
    if (twice) continue;
    double key = 0;
    if (arc) {
      float a = static_cast<float>(widgetry::get_line_angle(cx, cy, crossings[i].x, crossings[i].y));
      if (a < sa) a = (sa - a < kBeforeStartSlackF) ? sa : a + kTwoPiF;
      key = a;
    } else if (chord2 > 0) {
      key = ((crossings[i].x - start.x) * dx + (crossings[i].y - start.y) * dy) / chord2;
    }
    order.emplace_back(key, node);
  }
  if (order.empty()) return;
  std::stable_sort(order.begin(), order.end(),
                   [](const std::pair<double, CGjNetNode*>& a, const std::pair<double, CGjNetNode*>& b) {
                     return a.first < b.first;
                   });
  const PieceGeometry geometry = GeometryOf(line);
  std::vector<CGjNetNode*> nodes{line->m_pStartNode};
  for (const auto& o : order) {
    nodes.push_back(o.second);
  }
  nodes.push_back(line->m_pEndNode);
  GouJianList on;
  QueryGouJianOnNetLine(line, on);
  DeleteWithComponents(line, on);
  MakeBrokenPieces(geometry, on, nodes);
}

double CGridDataBase::ArcDirection(const PieceGeometry& g, const std::vector<CGjNetNode*>& nodes, size_t i) {
  if (i == 0) return g.sa;
  if (i + 1 == nodes.size()) return g.ea;
  double a = widgetry::get_line_angle(g.cx, g.cy, nodes[i]->m_fX, nodes[i]->m_fY);
  if (a < g.sa - kBeforeStartSlack) a += 2.0 * kPi;
  // A direction past the end by more than the gap back to the start is a hair before the start.
  if (a > g.ea && a - g.ea > g.sa + 2.0 * kPi - a) a -= 2.0 * kPi;
  return std::clamp(a, static_cast<double>(g.sa), static_cast<double>(g.ea));
}

CGridDataBase::PieceGeometry CGridDataBase::GeometryOf(CGjNetLine* line) {
  PieceGeometry g;
  g.line = line;
  g.arc = line->IsRealArc() != 0;
  g.start = line->GetStartPoint();
  g.end = line->GetEndPoint();
  g.cx = line->m_fCenterX;
  g.cy = line->m_fCenterY;
  g.r = line->m_fR;
  g.sa = line->m_fStartAngle;
  g.ea = line->m_fEndAngle;
  return g;
}

void CGridDataBase::MakeBrokenPieces(const PieceGeometry& g, GouJianList& on, const std::vector<CGjNetNode*>& nodes) {
  const double t = static_cast<int>(MinNodeDist()) / 10;
  for (size_t i = 0; i + 1 < nodes.size(); ++i) {
    CGjNetNode* a = nodes[i];
    CGjNetNode* b = nodes[i + 1];
    if (a == nullptr || b == nullptr || a == b) continue;
    // An arc piece sweeps between the directions of its end nodes from the centre, kept within the line's
    // own sweep: a node another line put off the circle may lie a little before or past its crossing. A
    // piece left without a sweep is made straight.
    double sweep = 0;
    if (g.arc) sweep = ArcDirection(g, nodes, i + 1) - ArcDirection(g, nodes, i);
    const bool arcPiece = g.arc && sweep > m_fAngleTol;
    CGjNetLine* piece = arcPiece ? CreateNetLineObj(a, b, 1, static_cast<float>(-sweep * kToDeg / 2.0), 1)
                                 : CreateNetLineObj(a, b, 0, 0.0f, 1);
    // A line between the same two nodes that runs where the piece would run is the piece already: a
    // straight line for a straight piece, or any line whose middle lies within t of the piece's middle (an
    // arc bent so flat that it follows a straight line or another arc would cross it back and forth).
    bool present = false;
    NetLineList between;
    GetNetLineOnNetNode(a, b, between);
    for (POSITION pos = between.GetHeadPosition(); pos != nullptr;) {
      const CGjNetLine* other = between.GetNext(pos);
      double mx = 0, my = 0, px = 0, py = 0;
      MiddleOf(other, mx, my);
      MiddleOf(piece, px, py);
      if ((!other->IsRealArc() && !arcPiece) || std::hypot(mx - px, my - py) < t) present = true;
    }
    if (present) {
      delete piece;
      continue;
    }
    if (!__AddNetLineDirect(piece)) {
      delete piece;
      continue;
    }
    m_lastPieces.emplace_back(piece->m_dwGouJianID, piece);
    m_lastNodes.push_back(a);
    m_lastNodes.push_back(b);
    // g.line is gone from the store; the hook only reads which line the components came from.
    CreateGouJianAfterBreak(g.line, piece, on);
    const bool off = g.arc ? OffCircle(a, g.cx, g.cy, g.r) || OffCircle(b, g.cx, g.cy, g.r)
                           : OffStraight(a, g.start, g.end) || OffStraight(b, g.start, g.end);
    if (off) BreakNetLine(piece);
  }
}

void CGridDataBase::SortBreakNodeArray(BreakNodeArray& array) {
  std::vector<CBreakNode> v(array.GetSize()), tmp(array.GetSize());
  for (int i = 0; i < array.GetSize(); ++i) v[i] = array[i];
  MergeSort(v, tmp, 0, static_cast<int>(v.size()) - 1, [](const CBreakNode& a, const CBreakNode& b) { return a < b; });
  for (int i = 0; i < array.GetSize(); ++i) array[i] = v[i];
}

void CGridDataBase::SortFloatArray(CArray<float, float>& array) {
  std::vector<float> v(array.GetSize()), tmp(array.GetSize());
  for (int i = 0; i < array.GetSize(); ++i) v[i] = array[i];
  MergeSort(v, tmp, 0, static_cast<int>(v.size()) - 1, [](float a, float b) { return a < b; });
  for (int i = 0; i < array.GetSize(); ++i) array[i] = v[i];
}

// ---------------------------------------------------------------------------------------------------------
// Classification queries

int CGridDataBase::IsNodeOnNetLine(float x, float y, CGjNetLine* line, float tol) {
  const bool nearStart = Dist(x, y, line->m_fStartX, line->m_fStartY) < tol;
  const bool nearEnd = Dist(x, y, line->m_fEndX, line->m_fEndY) < tol;
  if (!line->IsRealArc()) {
    const double angle = widgetry::JH_GetAngle(line->m_fStartX, line->m_fStartY, line->m_fEndX, line->m_fEndY);
    double px = x, py = y, x1 = line->m_fStartX, y1 = line->m_fStartY, x2 = line->m_fEndX, y2 = line->m_fEndY;
    widgetry::rotate_coordinate(angle, px, py);
    widgetry::rotate_coordinate(angle, x1, y1);
    widgetry::rotate_coordinate(angle, x2, y2);
    if (!(std::fabs(py - y1) <= tol && x1 - px <= tol && px - x2 <= tol)) return 0;
    if (nearStart) return 1;
    if (nearEnd) return 2;
    return 3;
  }
  if (std::fabs(Dist(x, y, line->m_fCenterX, line->m_fCenterY) - line->m_fR) > tol) return 0;
  if (nearStart) return 1;
  if (nearEnd) return 2;
  const double a = widgetry::get_line_angle(line->m_fCenterX, line->m_fCenterY, x, y);
  const double s = line->m_fStartAngle, e = line->m_fEndAngle;
  if (e <= 2.0 * kPi) return (s < a && a < e) ? 3 : 0;
  return ((s < a && a < 2.0 * kPi) || (0.0 < a && a < e - 2.0 * kPi)) ? 3 : 0;
}

int CGridDataBase::TestNetLineIntersection(CGjNetLine* l1, CGjNetLine* l2, float xs[2], float ys[2], float tol) {
  const bool arc1 = l1->IsRealArc() != 0, arc2 = l2->IsRealArc() != 0;
  if (!arc1 && !arc2) {
    const CFPoint p1 = l1->GetStartPoint(), p2 = l1->GetEndPoint();
    const CFPoint q1 = l2->GetStartPoint(), q2 = l2->GetEndPoint();
    const bool q1On = PointSegment(q1, p1, p2) < tol, q2On = PointSegment(q2, p1, p2) < tol;
    const bool p1On = PointSegment(p1, q1, q2) < tol, p2On = PointSegment(p2, q1, q2) < tol;
    const bool same = DirectionGap(widgetry::get_line_angle(p1.x, p1.y, p2.x, p2.y),
                                   widgetry::get_line_angle(q1.x, q1.y, q2.x, q2.y)) < 0.01;
    if (q1On && !q2On && !IsDuanPoint(l1, q1.x, q1.y) && same) return 1;
    if (q2On && !q1On && !IsDuanPoint(l1, q2.x, q2.y) && same) return 2;
    if (q1On && q2On) return 4;
    if (p1On && p2On) return 8;
    if (widgetry::JH_GetInterPoint_LineSection_LineSection(p1.x, p1.y, p2.x, p2.y, q1.x, q1.y, q2.x, q2.y, &xs[0],
                                                           &ys[0], tol) == 1) {
      if (Dist(xs[0], ys[0], p1.x, p1.y) < tol) return 0x10;
      if (Dist(xs[0], ys[0], p2.x, p2.y) < tol) return 0x20;
      return 0x40;
    }
    return 0;
  }
  if (arc1 != arc2) {
    CGjNetLine* straight = arc1 ? l2 : l1;
    CGjNetLine* arc = arc1 ? l1 : l2;
    const int n = widgetry::JH_GetInterPoint_LineSection_Arc(
        straight->m_fStartX, straight->m_fStartY, straight->m_fEndX, straight->m_fEndY, arc->m_fCenterX,
        arc->m_fCenterY, arc->m_fR, arc->m_fStartAngle, arc->m_fEndAngle, xs, ys, tol);
    int mask = 0;
    for (int i = 0; i < n; ++i) {
      if (Dist(xs[i], ys[i], straight->m_fStartX, straight->m_fStartY) < tol)
        mask |= 0x10;
      else if (Dist(xs[i], ys[i], straight->m_fEndX, straight->m_fEndY) < tol)
        mask |= 0x20;
      else
        mask |= 0x40;
    }
    return mask;
  }
  if (Dist(l1->m_fCenterX, l1->m_fCenterY, l2->m_fCenterX, l2->m_fCenterY) < MinNodeDist() &&
      std::fabs(l1->m_fR - l2->m_fR) < tol) {
    const ArcCases k =
        ArcOverlap(l1->m_fStartAngle, l1->m_fEndAngle, l2->m_fStartAngle, l2->m_fEndAngle, m_fAngleTol, true);
    if (k.a) return 1;
    if (k.b) return 2;
    if (k.c) return 4;
    if (k.e) return 8;
  }
  const int n = widgetry::JH_GetInterPoint_Arc_Arc(l1->m_fCenterX, l1->m_fCenterY, l1->m_fR, l1->m_fStartAngle,
                                                   l1->m_fEndAngle, l2->m_fCenterX, l2->m_fCenterY, l2->m_fR,
                                                   l2->m_fStartAngle, l2->m_fEndAngle, xs, ys, tol);
  int mask = 0;
  for (int i = 0; i < n; ++i) {
    for (CGjNetLine* arc : {l1, l2}) {
      mask |= std::fabs(Dist(xs[i], ys[i], arc->m_fCenterX, arc->m_fCenterY) - arc->m_fR) < tol ? 0x80 : 0x40;
    }
  }
  return mask;
}

int CGridDataBase::IsSameNetLine(CGjNetLine* a, CGjNetLine* b) {
  if (a->IsRealArc() != b->IsRealArc()) return 0;
  if (!a->IsRealArc())
    return (Dist(a->m_fStartX, a->m_fStartY, b->m_fStartX, b->m_fStartY) < 0.1 &&
            Dist(a->m_fEndX, a->m_fEndY, b->m_fEndX, b->m_fEndY) < 0.1)
               ? 1
               : 0;
  return (Dist(a->m_fCenterX, a->m_fCenterY, b->m_fCenterX, b->m_fCenterY) < 0.1 &&
          std::fabs(a->m_fStartAngle - b->m_fStartAngle) < 0.0017453f &&
          std::fabs(a->m_fEndAngle - b->m_fEndAngle) < 0.0017453f && std::fabs(a->m_fR - b->m_fR) < 0.1f)
             ? 1
             : 0;
}
