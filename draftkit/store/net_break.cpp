// Breaking net lines at their crossings and resolving overlaps, and the classification queries of lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draftkit/store/grid_database.h"
#include "draftkit/view/array_utils.h"
#include "widgetry/planar_functions.h"
#include "widgetry/segment_intersections.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPiF = 6.2831855f;
constexpr double kToDeg = 180.0 / 3.1415927;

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

// A piece end that an existing node took over lies off the broken line, so the piece may meet lines the
// line did not: such a piece is broken in turn.
bool Moved(const CGjNetNode* node, const CFPoint& wanted) {
  return Dist(node->m_fX, node->m_fY, wanted.x, wanted.y) > 0.01;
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
  BreakOneNetLine(line, points);
  const std::vector<std::pair<DWORD, CGjNetLine*>> pieces = m_lastPieces;
  SortBreakNodeArray(breaks);
  std::vector<CGjNetNode*> used;
  for (int i = 0; i < breaks.GetSize();) {
    CGjNetLine* other = breaks[i].m_pLine;
    PointArray run;
    int j = i;
    for (; j < breaks.GetSize() && breaks[j].m_pLine == other; ++j) run.Add(breaks[j].m_point);
    BreakOneNetLine(other, run);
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
      if (IsDuanPoint(l1, x, y) && IsDuanPoint(l2, x, y)) return 1;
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
    count = widgetry::JH_GetInterPoint_Arc_Arc(l1->m_fCenterX, l1->m_fCenterY, l1->m_fR, l1->m_fStartAngle,
                                               l1->m_fEndAngle, l2->m_fCenterX, l2->m_fCenterY, l2->m_fR,
                                               l2->m_fStartAngle, l2->m_fEndAngle, xs, ys, t);
  } else {
    CGjNetLine* straight = arc1 ? l2 : l1;
    CGjNetLine* arc = arc1 ? l1 : l2;
    count = widgetry::JH_GetInterPoint_LineSection_Arc(straight->m_fStartX, straight->m_fStartY, straight->m_fEndX,
                                                       straight->m_fEndY, arc->m_fCenterX, arc->m_fCenterY, arc->m_fR,
                                                       arc->m_fStartAngle, arc->m_fEndAngle, xs, ys, t);
  }
  for (int i = 0; i < count; ++i) {
    if (IsDuanPoint(l1, xs[i], ys[i]) && IsDuanPoint(l2, xs[i], ys[i])) continue;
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
  CFPoint s = start, e = end;
  points.Add(s);
  points.Add(e);
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < points.GetSize() && !again; ++i) {
      for (int j = i + 1; j < points.GetSize(); ++j) {
        if (Dist(points[i].x, points[i].y, points[j].x, points[j].y) < d) {
          points.RemoveAt(i);
          again = true;
          break;
        }
      }
    }
  }
  GouJianList on;
  QueryGouJianOnNetLine(line, on);
  if (!line->IsRealArc()) {
    SortFloatPointArray(points, line->IsVertical() ? 'Y' : 'X');
    DeleteWithComponents(line, on);
    for (int i = 0; i + 1 < points.GetSize(); ++i) {
      CGjNetNode* a = AddNetNode(points[i].x, points[i].y);
      CGjNetNode* b = AddNetNode(points[i + 1].x, points[i + 1].y);
      if (a == nullptr || b == nullptr || a == b) continue;
      // A straight line between the two nodes, either way round, is not made twice.
      bool present = false;
      NetLineList between;
      GetNetLineOnNetNode(a, b, between);
      for (POSITION pos = between.GetHeadPosition(); pos != nullptr;)
        if (!between.GetNext(pos)->IsRealArc()) present = true;
      if (present) continue;
      CGjNetLine* piece = CreateNetLineObj(a, b, 0, 0.0f, 1);
      if (!__AddNetLineDirect(piece)) {
        delete piece;
        continue;
      }
      m_lastPieces.emplace_back(piece->m_dwGouJianID, piece);
      m_lastNodes.push_back(a);
      m_lastNodes.push_back(b);
      CreateGouJianAfterBreak(line, piece, on);
      if (Moved(a, points[i]) || Moved(b, points[i + 1])) BreakNetLine(piece);
    }
    return;
  }
  const float cx = line->m_fCenterX, cy = line->m_fCenterY, r = line->m_fR, sa = line->m_fStartAngle;
  CArray<float, float> angles;
  for (int i = 0; i < points.GetSize(); ++i) {
    float a = static_cast<float>(widgetry::get_line_angle(cx, cy, points[i].x, points[i].y));
    // Only a direction truly below the start goes one turn further; one that rounding put a hair below it
    // is the start itself.
    if (a < sa) a = (sa - a < 1e-5f) ? sa : a + kTwoPiF;
    angles.Add(a);
  }
  SortFloatArray(angles);
  DeleteWithComponents(line, on);
  for (int i = 0; i + 1 < angles.GetSize(); ++i) {
    const double al = angles[i], be = angles[i + 1];
    CGjNetNode* a = AddNetNode(static_cast<float>(cx + r * std::cos(al)), static_cast<float>(cy + r * std::sin(al)));
    CGjNetNode* b = AddNetNode(static_cast<float>(cx + r * std::cos(be)), static_cast<float>(cy + r * std::sin(be)));
    if (a == nullptr || b == nullptr || a == b) continue;
    CGjNetLine* piece = CreateNetLineObj(a, b, 1, static_cast<float>(-(be - al) * kToDeg / 2.0), 1);
    if (!__AddNetLineDirect(piece)) {
      delete piece;
      continue;
    }
    m_lastPieces.emplace_back(piece->m_dwGouJianID, piece);
    m_lastNodes.push_back(a);
    m_lastNodes.push_back(b);
    CreateGouJianAfterBreak(line, piece, on);
    if (Moved(a, CFPoint(static_cast<float>(cx + r * std::cos(al)), static_cast<float>(cy + r * std::sin(al)), 0.0f)) ||
        Moved(b, CFPoint(static_cast<float>(cx + r * std::cos(be)), static_cast<float>(cy + r * std::sin(be)), 0.0f)))
      BreakNetLine(piece);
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
