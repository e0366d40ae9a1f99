// The plate tracer: spur removal, left-most walks and plates from closed walks.
#include "draftkit/store/wei_ban.h"

#include <cmath>

#include "draftkit/services/frame_services.h"
#include "draftkit/shared/plane_region.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/plate.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = 3.1415927f / 180.0f;

// Any node that is not the line's start yields the start, so the node passed must be one of the
// two ends.
CGjNetNode* OtherEnd(CGjNetLine* line, CGjNetNode* node) {
  return line->m_pStartNode == node ? line->m_pEndNode : line->m_pStartNode;
}

}  // namespace

CWeiBan::CWeiBan()
    : m_pDataBase(nullptr),
      m_pFrame(nullptr),
      m_mapStar(10),
      m_mapLineUse(10),
      m_mapLine(10),
      m_mapCi(10) {}

CWeiBan::~CWeiBan() { FreeStars(); }

void CWeiBan::FreeStars() {
  DWORD id = 0;
  CStar* star = nullptr;
  // The map owns its stars, which CopyStarMap allocates. QuCi removes the key of each star it
  // deletes, so no freed star is met here.
  for (POSITION pos = m_mapStar.GetStartPosition(); pos != nullptr;) {
    m_mapStar.GetNextAssoc(pos, id, star);
    delete star;
  }
  m_mapStar.RemoveAll();
}

void CWeiBan::SetData(CGridDataBase* store, CTqFrameServices* frame) {
  m_pDataBase = store;
  m_pFrame = frame;
}

void CWeiBan::AddElement(CGjNetLine* line) {
  if (line == nullptr || m_pDataBase == nullptr) return;
  CGouJianEx* held = nullptr;
  if (m_mapLine.Lookup(line->m_dwGouJianID, held)) return;
  if (!m_pDataBase->CanJionWeiBan(line)) return;
  m_mapLine.SetAt(line->m_dwGouJianID, line);
  // Use values: 0 not walked, 1 walked once from start to end node, -1 once from end to start, 2
  // used up. A line already held keeps its value.
  m_mapLineUse.SetAt(line->m_dwGouJianID, 0);
}

void CWeiBan::AddElement(CArray<CGouJianEx*, CGouJianEx*>& lines) {
  for (int i = 0; i < lines.GetSize(); ++i)
    if (auto* line = dynamic_cast<CGjNetLine*>(lines[i])) AddElement(line);
}

void CWeiBan::AddElement(CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*>& lines) {
  DWORD id = 0;
  CGouJianEx* gj = nullptr;
  for (POSITION pos = lines.GetStartPosition(); pos != nullptr;) {
    lines.GetNextAssoc(pos, id, gj);
    if (auto* line = dynamic_cast<CGjNetLine*>(gj)) AddElement(line);
  }
}

void CWeiBan::PrepareData() {
  // The copy must come first, because QuCi deletes stars and cuts lines out of the others.
  CopyStarMap();
  QuCi();
}

int CWeiBan::IsCi(CGouJianEx* gj) {
  CGouJianEx* held = nullptr;
  return gj != nullptr && m_mapCi.Lookup(gj->m_dwGouJianID, held) ? 1 : 0;
}

int CWeiBan::GetUse(CGjNetLine* line) const {
  int use = 0;
  if (line != nullptr) m_mapLineUse.Lookup(line->m_dwGouJianID, use);
  return use;
}

void CWeiBan::CopyStarMap() {
  FreeStars();
  if (m_pDataBase == nullptr) return;
  DWORD id = 0;
  CStar* star = nullptr;
  for (POSITION pos = m_pDataBase->m_mapStar.GetStartPosition(); pos != nullptr;) {
    m_pDataBase->m_mapStar.GetNextAssoc(pos, id, star);
    // Lines are struck from the copy while the loop runs over the database's own star, so the loop
    // position stays valid.
    auto* copy = new CStar(*star);
    DWORD lineId = 0;
    CGjNetLine* line = nullptr;
    CGjNetLine* held = nullptr;
    for (POSITION lp = star->m_mapLine.GetStartPosition(); lp != nullptr;) {
      star->m_mapLine.GetNextAssoc(lp, lineId, line);
      const bool refused = !m_pDataBase->CanJionWeiBan(line);
      // With m_bWholeNet 0, a line must also be in m_mapAddedLine to stay. A star left without
      // lines is still entered.
      const bool notAdded = m_pDataBase->m_bWholeNet == 0 && !m_pDataBase->m_mapAddedLine.Lookup(lineId, held);
      if (refused || notAdded) copy->m_mapLine.RemoveKey(lineId);
    }
    m_mapStar.SetAt(id, copy);
  }
}

void CWeiBan::RemoveSpur(CGjNetLine* line) {
  m_mapLineUse.RemoveKey(line->m_dwGouJianID);
  // Once out of m_mapLine the line is no longer a start for DoWeiBan; m_mapCi lets IsCi report it
  // afterwards.
  m_mapLine.RemoveKey(line->m_dwGouJianID);
  m_mapCi.SetAt(line->m_dwGouJianID, line);
}

// A star with one line is a dead end that no loop passes through. For a tail A-B-C with C on a
// loop, A goes with line AB, B drops from two lines to one and goes with BC, and C drops from
// three to two, which ends the peel.
void CWeiBan::QuCi() {
  bool changed = true;
  while (changed) {
    changed = false;
    DWORD id = 0;
    CStar* star = nullptr;
    for (POSITION pos = m_mapStar.GetStartPosition(); pos != nullptr;) {
      m_mapStar.GetNextAssoc(pos, id, star);
      if (star->m_mapLine.GetCount() != 1) continue;
      // Peel the chain that ends in this star.
      DWORD nodeId = id;
      CStar* end = star;
      for (;;) {
        // The line and the centre node are read before the star holding them is deleted.
        CGjNetLine* line = GetStartingNetLine(end);
        CGjNetNode* node = end->m_pCenterNode;
        delete end;
        m_mapStar.RemoveKey(nodeId);
        RemoveSpur(line);
        CGjNetNode* other = OtherEnd(line, node);
        CStar* next = nullptr;
        if (other == nullptr || !m_mapStar.Lookup(other->m_dwGouJianID, next)) break;
        // A line standing alone has a one-line star at both ends, so the second star goes as well.
        if (next->m_mapLine.GetCount() == 1) {
          CGjNetLine* only = GetStartingNetLine(next);
          if (only == line) {
            delete next;
            m_mapStar.RemoveKey(other->m_dwGouJianID);
            break;
          }
        }
        next->RemoveMapElement(line);
        if (next->m_mapLine.GetCount() != 1) break;
        nodeId = other->m_dwGouJianID;
        end = next;
      }
      changed = true;
      // The map changed under pos, so the scan cannot go on. Each round deletes at least one star,
      // and a full pass without a one-line star ends the outer loop.
      break;  // the scan starts again from the first star
    }
  }
}

CGjNetLine* CWeiBan::GetStartingNetLine(CStar* star) {
  if (star == nullptr) return nullptr;
  POSITION pos = star->m_mapLine.GetStartPosition();
  if (pos == nullptr) return nullptr;
  DWORD id = 0;
  CGjNetLine* line = nullptr;
  star->m_mapLine.GetNextAssoc(pos, id, line);
  return line;
}

// Picks the line reached by the smallest clockwise turn from the incoming line, both directions
// taken as leaving the node. Arriving eastwards, the incoming line leaves at 180 degrees; a line
// at 90 gives a turn of 90 and one at 0 gives 180, so the left branch wins. Null when no usable
// line is left.
CGjNetLine* CWeiBan::GetNextNetLine(CGjNetNode* node, CGjNetLine* incoming) {
  CStar* star = nullptr;
  if (node == nullptr || !m_mapStar.Lookup(node->m_dwGouJianID, star)) return nullptr;
  DWORD id = 0;
  CGjNetLine* line = nullptr;
  // The chord length at which arcs and straight lines are compared: 2/3 of the shortest line here.
  float d = 100000.0f;
  for (POSITION pos = star->m_mapLine.GetStartPosition(); pos != nullptr;) {
    star->m_mapLine.GetNextAssoc(pos, id, line);
    const float len = line->IsRealArc() ? line->GetChordLength() : line->GetLength();
    if (len < d) d = len;
  }
  d = d * 2.0f / 3.0f;
  auto leaving = [&](CGjNetLine* l) -> float {
    if (!l->IsRealArc()) return Get2PIAngle(l->GetTangentAngle(node) * kDegToRad);
    // An arc is measured along a chord of length d, which tells it from a straight line sharing
    // its tangent. With radius 10, d 10 and start angle 0, the ratio is 0.5, the turn 30 degrees
    // and the direction from the start node 120. The cap keeps asin within its domain.
    float ratio = d / 2.0f / l->m_fR;
    if (ratio > 1.0f) ratio = 1.0f;
    const float turn = std::asin(ratio);
    if (l->m_pStartNode == node) return Get2PIAngle(l->m_fStartAngle + kHalfPi + turn);
    return Get2PIAngle(l->m_fEndAngle - kHalfPi - turn);
  };
  const float r = leaving(incoming);
  float best = kTwoPi;
  CGjNetLine* next = nullptr;
  for (POSITION pos = star->m_mapLine.GetStartPosition(); pos != nullptr;) {
    star->m_mapLine.GetNextAssoc(pos, id, line);
    // Skipping the incoming line prevents turning straight back; used-up lines are out as well.
    if (line == incoming || GetUse(line) == 2) continue;
    const float turn = Get2PIAngle(r - leaving(line));
    if (turn < best) {
      best = turn;
      next = line;
    }
  }
  return next;
}

void CWeiBan::DoWeiBan() {
  PrepareData();
  int ccw = 0, cw = 0;
  const int total = static_cast<int>(m_mapLine.GetCount());
  // The start lines, fixed before any walk (walks change the use counts, not this list).
  CArray<CGjNetLine*, CGjNetLine*> starts;
  DWORD id = 0;
  CGouJianEx* gj = nullptr;
  for (POSITION pos = m_mapLine.GetStartPosition(); pos != nullptr;) {
    m_mapLine.GetNextAssoc(pos, id, gj);
    starts.Add(static_cast<CGjNetLine*>(gj));
  }
  for (int k = 0; k < starts.GetSize(); ++k) {
    if (m_pFrame != nullptr && total > 0) m_pFrame->ShowProgress(k * 100 / total);
    CGjNetLine* l0 = starts[k];
    // Two attempts cover both directions of the start line. In a lone square whose lines all run
    // anticlockwise, the first walk sets each use to 1, the second goes backwards and sets each to
    // 2, and the other three start lines then stop at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
      CArray<CGjNetLine*, CGjNetLine*> lines;
      CArray<int, int> dirs;
      CFRegion region;
      CGjNetLine* cur = l0;
      CGjNetNode* at = nullptr;
      CGjNetNode* closing = nullptr;
      bool closed = false;
      while (cur != nullptr) {
        // A null database ends the walk here, before it can close, so the plate calls below need
        // no check of their own.
        if (m_pDataBase == nullptr || m_pDataBase->FindGouJian(cur->m_dwGouJianID) != cur) break;
        const int use = GetUse(cur);
        if (use == 2) break;
        int dir = 1;
        CGjNetNode* from = nullptr;
        // A line walked once is taken in the remaining direction and is then used up.
        if (use == 1) {
          dir = 0;
          m_mapLineUse.SetAt(cur->m_dwGouJianID, 2);
        } else if (use == -1) {
          dir = 1;
          m_mapLineUse.SetAt(cur->m_dwGouJianID, 2);
        } else if (lines.GetSize() == 0) {
          dir = 1;
          m_mapLineUse.SetAt(cur->m_dwGouJianID, 1);
        } else {
          // A fresh line met during a walk is entered from the node just reached, and the sign of
          // its use stores that direction.
          dir = cur->m_pStartNode == at ? 1 : 0;
          m_mapLineUse.SetAt(cur->m_dwGouJianID, dir == 1 ? 1 : -1);
        }
        from = dir == 1 ? cur->m_pStartNode : cur->m_pEndNode;
        at = dir == 1 ? cur->m_pEndNode : cur->m_pStartNode;
        if (lines.GetSize() == 0) closing = from;
        lines.Add(cur);
        dirs.Add(dir);
        // The argument is the inverse of dir, 0 for start to end, so the region's edges follow the
        // walk.
        region.Add(cur->GetFShoot(dir == 1 ? 0 : 1));
        if (at == closing) {
          closed = true;
          break;
        }
        cur = GetNextNetLine(at, cur);
      }
      // An unfinished walk makes no plate, but its use values stay changed.
      if (!closed) continue;
      if (IsNiShiZhen(region)) {
        // The number advances even when no plate is created, so plate numbers can have gaps.
        ++ccw;
        if (CGouJianEx* plate = m_pDataBase->CreateJianTuBanObject(0, lines, 1, dirs, ccw))
          m_arCCWPlate.Add(static_cast<CMianGouJian*>(plate));
      } else {
        ++cw;
        if (CGouJianEx* plate = m_pDataBase->CreateJianTuBanObject(1, lines, 0, dirs, cw))
          m_arCWPlate.Add(static_cast<CMianGouJian*>(plate));
      }
    }
  }
  if (m_pFrame != nullptr) m_pFrame->ShutDownProgress();
}
