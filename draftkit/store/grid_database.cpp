// The axis grid store: nodes, lines, their topology records, adding, deleting and merging lines.
#include "draftkit/store/grid_database.h"

#include <cmath>

#include "draftkit/shared/array_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "widgetry/fshape.h"
#include "widgetry/planar_functions.h"

// Keeps a planar net of nodes and lines in step with the records that index it. The add and delete
// hooks update the node stars, ordered-pair records and plate records before passing the component
// on to the base class. AddNetLine resolves its two points to nodes, looks for an equal line
// through the pair records, then creates, stores and, if enabled, breaks the new line. Deleting
// lines gathers their end nodes first, then keeps merging similar lines that meet there. The
// swapped, too-short and existing flags describe the latest AddNetLine call, so read them before
// the next one.
CGridDataBase* g_pCurGridData = nullptr;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPiF = 6.2831855f;


}  // namespace

CGridDataBase::CGridDataBase()
    : m_bSwapped(0),
      m_bTooShort(0),
      m_bExisting(0),
      m_bAutoBreak(1),
      m_bCanMerge(1),
      m_fAngleTol(kArcAngleTolerance),
      m_mapStar(10),
      m_mapBinaryStar(10),
      m_mapPlateWay(10),
      m_mapAddedLine(10),
      m_mapRemovedLine(10),
      m_bWholeNet(1) {
  // A virtual call made in a constructor runs this class's version, so a derived store's override
  // of OnInitialize is not reached from here.
  OnInitialize();
}

CGridDataBase::~CGridDataBase() {
  OnDestroyData();
  // Another store may have taken over the global pointer since this one was initialized; in that
  // case it is left alone.
  if (g_pCurGridData == this) g_pCurGridData = nullptr;
}

void CGridDataBase::OnInitialize() {
  // The store initialized last becomes the current one, even while an earlier store still lives.
  g_pCurGridData = this;
  m_bSwapped = 0;
  m_bTooShort = 0;
  m_bExisting = 0;
  m_bAutoBreak = 1;
  m_bCanMerge = 1;
  m_fAngleTol = kArcAngleTolerance;
  m_bWholeNet = 1;
  m_arNodeTypes.RemoveAll();
  m_arLineTypes.RemoveAll();
  m_cBackgrnd.m_strSpanX = "6*40";
  m_cBackgrnd.m_strSpanY = "6*25";
  m_cBackgrnd.m_strSpanZ = "0*0";
  // Entry 0 is not touched; the loop covers 1 to 255.
  for (int t = 1; t < 256; ++t) g_cGjStatus[t] = 0;
}

// Frees the records owned by the three maps, not the nodes, lines or plates they refer to.
// Emptying each map after its loop leaves no dangling records, so a second call, such as the one
// from the destructor, finds nothing to delete.
void CGridDataBase::OnDestroyData() {
  DWORD id = 0;
  int64_t key = 0;
  CStar* star = nullptr;
  for (POSITION pos = m_mapStar.GetStartPosition(); pos != nullptr;) {
    m_mapStar.GetNextAssoc(pos, id, star);
    delete star;
  }
  m_mapStar.RemoveAll();
  CBinaryStar* pair = nullptr;
  for (POSITION pos = m_mapBinaryStar.GetStartPosition(); pos != nullptr;) {
    m_mapBinaryStar.GetNextAssoc(pos, key, pair);
    delete pair;
  }
  m_mapBinaryStar.RemoveAll();
  CPlateWay* way = nullptr;
  for (POSITION pos = m_mapPlateWay.GetStartPosition(); pos != nullptr;) {
    m_mapPlateWay.GetNextAssoc(pos, id, way);
    delete way;
  }
  m_mapPlateWay.RemoveAll();
}

// Basic type 1 is a node, 2 a line and 3 a plate. Type 3 is checked with dynamic_cast, so a
// component of that type that is not a CMianGouJian gets no plate record but still reaches the
// base hook.
void CGridDataBase::OnAddGouJian(CGouJianEx* gj) {
  switch (gj->QueryBasicType()) {
    case 1:
      NetNodeMaintain(static_cast<CGjNetNode*>(gj), 1);
      break;
    case 2:
      NetLineMaintain(static_cast<CGjNetLine*>(gj), 1);
      break;
    case 3:
      if (auto* plate = dynamic_cast<CMianGouJian*>(gj)) MainGouJianMaintain(plate, 1);
      break;
    default:
      break;
  }
  CTqDataBase::OnAddGouJian(gj);
}

// Removing a line's records reads the ids of its end nodes, so those node objects must still exist
// when a line passes through here.
void CGridDataBase::OnDelGouJian(CGouJianEx* gj) {
  switch (gj->QueryBasicType()) {
    case 1:
      NetNodeMaintain(static_cast<CGjNetNode*>(gj), 2);
      break;
    case 2:
      NetLineMaintain(static_cast<CGjNetLine*>(gj), 2);
      break;
    case 3:
      if (auto* plate = dynamic_cast<CMianGouJian*>(gj)) MainGouJianMaintain(plate, 2);
      break;
    default:
      break;
  }
  CTqDataBase::OnDelGouJian(gj);
}

float CGridDataBase::MinNodeDist() { return static_cast<float>(g_cTqProfile.m_nMinNodeDist); }

// ---------------------------------------------------------------------------------------------------------
// Topology upkeep

int64_t CGridDataBase::MakeBinaryStar(CGjNetNode* a, CGjNetNode* b) {
  const uint64_t hi = a != nullptr ? a->m_dwGouJianID : 0;
  const uint64_t lo = b != nullptr ? b->m_dwGouJianID : 0;
  return static_cast<int64_t>((hi << 32) | lo);
}

CStar* CGridDataBase::FindStar(CGjNetNode* node) {
  CStar* star = nullptr;
  if (node == nullptr || !m_mapStar.Lookup(node->m_dwGouJianID, star)) return nullptr;
  return star;
}

CBinaryStar* CGridDataBase::FindBinaryStar(CGjNetNode* a, CGjNetNode* b) {
  CBinaryStar* pair = nullptr;
  if (!m_mapBinaryStar.Lookup(MakeBinaryStar(a, b), pair)) return nullptr;
  return pair;
}

void CGridDataBase::NetNodeMaintain(CGjNetNode* node, int mode) {
  if (mode == 1) {
    // A star may already exist, because StarMaintain creates one when a line arrives first;
    // replacing it would lose the lines it lists.
    if (FindStar(node) == nullptr) {
      auto* star = new CStar;
      star->m_pCenterNode = node;
      m_mapStar.SetAt(node->m_dwGouJianID, star);
    }
    if (node->QueryBasicType() == 1) MaintainNetNodeTypes(node);
  } else if (mode == 2) {
    if (CStar* star = FindStar(node)) {
      delete star;
      m_mapStar.RemoveKey(node->m_dwGouJianID);
    }
  }
}

// Mode 1 adds, and any other mode removes. An emptied star is kept here; it goes when its node is
// removed in NetNodeMaintain or when the store's data is destroyed.
void CGridDataBase::StarMaintain(CGjNetNode* node, CGjNetLine* line, int mode) {
  if (node == nullptr) return;
  CStar* star = FindStar(node);
  if (mode == 1) {
    if (star == nullptr) {
      star = new CStar;
      star->m_pCenterNode = node;
      m_mapStar.SetAt(node->m_dwGouJianID, star);
    }
    star->AddMapElement(node, line);
  } else if (star != nullptr) {
    star->RemoveMapElement(line);
  }
}

void CGridDataBase::BinaryStarMaintain(CGjNetNode* a, CGjNetNode* b, CGjNetLine* line, int mode) {
  const int64_t key = MakeBinaryStar(a, b);
  CBinaryStar* pair = nullptr;
  const bool found = m_mapBinaryStar.Lookup(key, pair) != 0;
  if (mode == 1) {
    if (!found) {
      pair = new CBinaryStar;
      pair->m_pFirstNode = a;
      pair->m_pSecondNode = b;
      pair->SetKey(key);
      m_mapBinaryStar.SetAt(key, pair);
    }
    pair->AddMapElement(key, line);
  } else if (found) {
    pair->RemoveMapElement(key, line);
    // Unlike a star, a pair record does not outlive its last line, so a failed lookup means that
    // no line is filed in that direction.
    if (pair->m_arLine.GetSize() == 0) {
      m_mapBinaryStar.RemoveKey(key);
      delete pair;
    }
  }
}

// Updates both end stars and the pair record, then notes the line as added or removed. Each of
// those two maps keeps the first object entered under an id. The line's end nodes must be the same
// at removal as at insertion, since the records are found through their ids.
void CGridDataBase::NetLineMaintain(CGjNetLine* line, int mode) {
  StarMaintain(line->m_pStartNode, line, mode);
  StarMaintain(line->m_pEndNode, line, mode);
  BinaryStarMaintain(line->m_pStartNode, line->m_pEndNode, line, mode);
  CGjNetLine* held = nullptr;
  if (mode == 1) {
    if (!m_mapAddedLine.Lookup(line->m_dwGouJianID, held)) m_mapAddedLine.SetAt(line->m_dwGouJianID, line);
    if (line->QueryBasicType() == 2) MaintainNetLineTypes(line);
  } else if (mode == 2) {
    if (!m_mapRemovedLine.Lookup(line->m_dwGouJianID, held)) m_mapRemovedLine.SetAt(line->m_dwGouJianID, line);
  }
}

// Keeps a list of distinct types by linear search. No entry is dropped when a node is deleted, so
// a listed type may have no nodes left.
void CGridDataBase::MaintainNetNodeTypes(CGjNetNode* node) {
  const BYTE type = node->get_Gjlx();
  for (int i = 0; i < m_arNodeTypes.GetSize(); ++i)
    if (m_arNodeTypes[i] == type) return;
  m_arNodeTypes.Add(type);
}

void CGridDataBase::MaintainNetLineTypes(CGjNetLine* line) {
  const BYTE type = line->get_Gjlx();
  for (int i = 0; i < m_arLineTypes.GetSize(); ++i)
    if (m_arLineTypes[i] == type) return;
  m_arLineTypes.Add(type);
}

// Overwrites an entry already held under the id, whereas NetLineMaintain keeps the first one.
void CGridDataBase::InertIntoBanBian(CGjNetLine* line) { m_mapAddedLine.SetAt(line->m_dwGouJianID, line); }

void CGridDataBase::RemoveFromBanBian(CGjNetLine* line) { m_mapRemovedLine.SetAt(line->m_dwGouJianID, line); }

void CGridDataBase::QueryWeiBanType(CArray<BYTE, BYTE>& types) { types.Add(CGjNetLine::kType); }

int CGridDataBase::QueryGouJianOnNetLine(CGjNetLine* /*line*/, GouJianList& list) {
  return list.IsEmpty() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Nodes

CGjNetNode* CGridDataBase::CreateNetNodeObj(float x, float y) {
  auto* node = new CGjNetNode;
  node->m_pDataBase = this;
  node->m_fX = x;
  node->m_fY = y;
  node->m_dwGouJianID = GetNextID(CGjNetNode::kType);
  node->m_byteStatus = 0;
  // The number is the low 24 bits of the id: 0x01000005 gives 5.
  node->m_dwGouJianNO = node->m_dwGouJianID & 0xFFFFFFu;
  return node;
}

// The square query only narrows the candidates; the distance test then cuts off its corners. With
// D = 10, a node offset by (8, 8) lies in the square but about 11.3 away, so it is no duplicate. A
// node exactly D away is not one either.
CGjNetNode* CGridDataBase::IsDuplicateNetNode(float x, float y) {
  const float d = MinNodeDist();
  GouJianArray found;
  GetInterRect(CFRect(x - d, y - d, x + d, y + d), found);
  for (int i = 0; i < found.GetSize(); ++i) {
    CGouJianEx* gj = found[i];
    if (gj->QueryBasicType() != 1) continue;
    auto* node = static_cast<CGjNetNode*>(gj);
    if (widgetry::get_dist(static_cast<double>(node->m_fX), static_cast<double>(node->m_fY), static_cast<double>(x),
                           static_cast<double>(y)) < d)
      return node;
  }
  return nullptr;
}

// For a node that is already stored, the result can be the node itself, since it lies at distance
// 0 from its own position.
CGjNetNode* CGridDataBase::IsDuplicateNetNode(CGjNetNode* node) {
  return node != nullptr ? IsDuplicateNetNode(node->m_fX, node->m_fY) : nullptr;
}

// The returned node may lie up to D away from the requested point, so later geometry should use
// the node's coordinates. Null means that the store refused the new node, which has then been
// freed.
CGjNetNode* CGridDataBase::AddNetNode(float x, float y) {
  if (CGjNetNode* node = IsDuplicateNetNode(x, y)) return node;
  CGjNetNode* node = CreateNetNodeObj(x, y);
  if (!__AddNetNodeDirect(node)) {
    delete node;
    return nullptr;
  }
  return node;
}

// Deletes only when IsIndependentNetNode agrees. The base version returns 0, so nothing is deleted
// unless a derived store overrides it.
void CGridDataBase::DeleteNetNode(CGjNetNode* node) {
  if (node != nullptr && IsIndependentNetNode(node)) __DeleteNetNodeDirect(node);
}

void CGridDataBase::DeleteIndependentNetNode() {
  for (int t = 0; t < m_arNodeTypes.GetSize(); ++t) {
    GouJianArray nodes;
    GetGouJianArray(m_arNodeTypes[t], &nodes);
    // The nodes were copied into a local array first, so deleting from the store does not disturb
    // this walk.
    for (int i = 0; i < nodes.GetSize(); ++i) {
      auto* node = static_cast<CGjNetNode*>(nodes[i]);
      if (IsIndependentNetNode(node)) __DeleteNetNodeDirect(node);
    }
  }
}

// Appends without clearing, and the count includes whatever the list already held. A caller that
// wants the number of lines at the node, as CanMergeNetLine does, must pass an empty list.
int CGridDataBase::GetConnectedNetLine(CGjNetNode* node, NetLineList& list) {
  CStar* star = FindStar(node);
  if (star == nullptr) return 0;
  DWORD id = 0;
  CGjNetLine* line = nullptr;
  for (POSITION pos = star->m_mapLine.GetStartPosition(); pos != nullptr;) {
    star->m_mapLine.GetNextAssoc(pos, id, line);
    list.AddTail(line);
  }
  return list.GetCount();
}

// ---------------------------------------------------------------------------------------------------------
// Lines

CGjNetLine* CGridDataBase::CreateNetLineObj(CGjNetNode* a, CGjNetNode* b, int kind, float angle, int order) {
  // With ordering on, a nearly vertical straight line is made to run upwards: from (5, 10) to (5,
  // 2) it starts at (5, 2). Arcs are never turned here, because their direction decides which side
  // they bulge to.
  if (kind == 0 && order != 0 && std::fabs(a->m_fX - b->m_fX) < 0.1f && b->m_fY < a->m_fY) std::swap(a, b);
  auto* line = new CGjNetLine;
  line->m_pDataBase = this;
  line->m_bArc = kind;
  line->m_fArcAngle = angle;
  line->m_dwGouJianID = GetNextID(CGjNetLine::kType);
  line->m_byteStatus = 0;
  line->m_dwGouJianNO = line->m_dwGouJianID & 0xFFFFFFu;
  line->m_pStartNode = a;
  line->m_nStartNodeNO = static_cast<int>(a->m_dwGouJianNO);
  line->m_dwStartNodeID = a->m_dwGouJianID;
  line->m_pEndNode = b;
  line->m_nEndNodeNO = static_cast<int>(b->m_dwGouJianNO);
  line->m_dwEndNodeID = b->m_dwGouJianID;
  // Runs last, once the kind, the arc angle and both end nodes are set.
  line->OnCalcParameters();
  return line;
}

// Orders the ends by ascending x, or by ascending y when the x values differ by less than 0.001.
// For (8, 1) and (3, 5) the two are swapped. A nonzero keep preserves the given order.
void CGridDataBase::NormalizeNetNodeBeforeCreation(CGjNetNode*& a, CGjNetNode*& b, int keep) {
  if (keep) return;
  const float dx = std::fabs(a->m_fX - b->m_fX);
  if ((dx >= 0.001f && a->m_fX > b->m_fX) || (dx < 0.001f && a->m_fY > b->m_fY)) std::swap(a, b);
}

int CGridDataBase::GetNetLineOnNetNode(CGjNetNode* a, CGjNetNode* b, NetLineList& list) {
  list.RemoveAll();
  if (CBinaryStar* pair = FindBinaryStar(a, b))
    for (int i = 0; i < pair->m_arLine.GetSize(); ++i) list.AddTail(pair->m_arLine[i]);
  // For a node paired with itself both keys are equal, and a second lookup would list the same
  // lines twice.
  if (a != b) {
    if (CBinaryStar* pair = FindBinaryStar(b, a))
      for (int i = 0; i < pair->m_arLine.GetSize(); ++i) list.AddTail(pair->m_arLine[i]);
  }
  return list.GetCount();
}

CGjNetLine* CGridDataBase::AddNetLine(CFPoint p, CFPoint q, int kind, float angle) {
  // An arc needs a negative arc angle to have a centre; anything else is the straight line.
  if (kind != 0 && !(angle < 0.0f)) {
    kind = 0;
    angle = 0.0f;
  }
  CGjNetNode* a = AddNetNode(p.x, p.y);
  CGjNetNode* b = AddNetNode(q.x, q.y);
  m_bSwapped = 0;
  m_bTooShort = 0;
  m_bExisting = 0;
  // Both tests are needed: two points more than D apart may still resolve to one node, and points
  // at most D apart may resolve to two. With D = 10, a distance of exactly 10 is refused.
  if (a == nullptr || b == nullptr || a == b ||
      widgetry::get_dist(static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(q.x),
                         static_cast<double>(q.y)) <= MinNodeDist()) {
    m_bTooShort = 1;
    return nullptr;
  }
  // Only straight lines are put in order. Swapping the ends of an arc while keeping its angle
  // would describe a different arc.
  if (kind == 0) {
    const float dx = std::fabs(a->m_fX - b->m_fX);
    if ((dx >= 0.001f && a->m_fX > b->m_fX) || (dx < 0.001f && b->m_fY < a->m_fY)) {
      std::swap(a, b);
      m_bSwapped = 1;
    }
  }
  NetLineList present;
  GetNetLineOnNetNode(a, b, present);
  for (POSITION pos = present.GetHeadPosition(); pos != nullptr;) {
    CGjNetLine* line = present.GetNext(pos);
    // A straight line between the same nodes matches whichever way it was stored. An arc must also
    // agree in direction and, within 0.1 degree, in angle: -45 matches -45.05, while -45 and -60
    // can stand side by side between the same nodes.
    const bool existing = kind == 0 ? !line->IsRealArc()
                                    : (line->IsRealArc() && line->m_pStartNode == a && line->m_pEndNode == b &&
                                       std::fabs(line->m_fArcAngle - angle) < 0.1f);
    if (existing) {
      m_bExisting = 1;
      return line;
    }
  }
  CGjNetLine* line = CreateNetLineObj(a, b, kind, angle, 1);
  if (!__AddNetLineDirect(line)) {
    delete line;
    return nullptr;
  }
  // Breaking may replace the line by pieces and take it out of the store, so its pointer is not
  // handed back. A null result is therefore not a refusal by itself; m_bTooShort tells that case
  // apart.
  if (m_bAutoBreak && CanBreakNetLine(line) && line->QueryBasicType() == 2) {
    BreakNetLine(line);
    return nullptr;
  }
  return line;
}

CGjNetLine* CGridDataBase::GetNetLine(CFPoint p, CFPoint q, int kind, float angle) {
  m_bAutoBreak = 0;
  CGjNetLine* line = AddNetLine(p, q, kind, angle);
  m_bAutoBreak = 1;
  return line;
}

CGjNetLine* CGridDataBase::AddArc(CFPoint centre, float r, float start, float end) {
  if (start < 0.0f) start += 360.0f;
  if (end < 0.0f) end += 360.0f;
  // Makes the sweep run forward from start to end. For -90 to 0 degrees, start becomes 270 and end
  // becomes 360, a sweep of 90.
  if (end < start) end += 360.0f;
  const double k = 3.1415927 / 180.0;
  const CFPoint p(static_cast<float>(centre.x + r * std::cos(start * k)),
                  static_cast<float>(centre.y + r * std::sin(start * k)), 0.0f);
  const CFPoint q(static_cast<float>(centre.x + r * std::cos(end * k)),
                  static_cast<float>(centre.y + r * std::sin(end * k)), 0.0f);
  // The arc angle is minus half the sweep in degrees, so a sweep of 90 is passed as -45.
  return AddNetLine(p, q, 1, -(end - start) / 2.0f);
}

// The sign of phi only decides which point comes first; its size, halved and turned from radians
// into degrees, gives the arc angle. A phi of -pi/2 yields an arc from p to q with angle -45. A
// phi of 0 yields angle 0, which AddNetLine treats as a straight line.
CGjNetLine* CGridDataBase::AddArc(CFPoint p, CFPoint q, CFPoint m) {
  const CFShape shape(p, q, m);
  const double phi = shape.b;
  const float half = static_cast<float>(std::fabs(phi) / 2.0 * 180.0 / kPi);
  if (phi > 0.0) return AddNetLine(q, p, 1, -half);
  return AddNetLine(p, q, 1, -half);
}

// Sets automatic breaking to 1 afterwards instead of restoring its earlier value, so a caller that
// had switched it off must do so again.
CGjNetLine* CGridDataBase::GetArc(CFPoint centre, float r, float start, float end) {
  m_bAutoBreak = 0;
  CGjNetLine* line = AddArc(centre, r, start, end);
  m_bAutoBreak = 1;
  return line;
}

CGjNetLine* CGridDataBase::GetArc(CFPoint p, CFPoint q, CFPoint m) {
  m_bAutoBreak = 0;
  CGjNetLine* line = AddArc(p, q, m);
  m_bAutoBreak = 1;
  return line;
}

void CGridDataBase::DeleteNetLine(CGjNetLine* line) {
  if (!Holds(line)) return;
  NetLineList lines;
  lines.AddTail(line);
  DeleteNetLine(lines);
}

// The components go first, while the line they lie on is still in the store.
void CGridDataBase::DeleteWithComponents(CGjNetLine* line, GouJianList& components) {
  for (POSITION pos = components.GetHeadPosition(); pos != nullptr;) DeleteGouJian(components.GetNext(pos));
  __DeleteNetLineDirect(line);
}

// Works in three stages: delete the lines while remembering their end nodes, collect the lines
// still attached to those nodes, then merge pairs until none qualifies. Each merge replaces two
// lines by one and each refusal drops a node, so the loop ends.
void CGridDataBase::DeleteNetLine(NetLineList& lines) {
  NetNodeMap nodes;
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
    CGjNetLine* line = lines.GetNext(pos);
    // Passes over a line that is no longer stored, such as one listed twice.
    if (!Holds(line)) continue;
    if (line->m_pStartNode != nullptr) nodes.SetAt(line->m_pStartNode->m_dwGouJianID, line->m_pStartNode);
    if (line->m_pEndNode != nullptr) nodes.SetAt(line->m_pEndNode->m_dwGouJianID, line->m_pEndNode);
    GouJianList on;
    QueryGouJianOnNetLine(line, on);
    DeleteWithComponents(line, on);
  }
  DWORD id = 0;
  CGjNetNode* node = nullptr;
  for (POSITION pos = nodes.GetStartPosition(); pos != nullptr;) {
    nodes.GetNextAssoc(pos, id, node);
    // GetNextAssoc has already moved pos past this entry, so removing its key does not break the
    // walk.
    if (IsIndependentNetNode(node)) nodes.RemoveKey(id);
  }
  NetLineMap connected;
  for (POSITION pos = nodes.GetStartPosition(); pos != nullptr;) {
    nodes.GetNextAssoc(pos, id, node);
    NetLineList at;
    GetConnectedNetLine(node, at);
    for (POSITION p = at.GetHeadPosition(); p != nullptr;) {
      CGjNetLine* line = at.GetNext(p);
      // Keying by id leaves one entry for a line reached from both of its ends.
      connected.SetAt(line->m_dwGouJianID, line);
    }
  }
  CGjNetLine* a = nullptr;
  CGjNetLine* b = nullptr;
  int mode = 0;
  while (GetSimilarNetLine(nodes, connected, a, b, node, mode)) {
    CGjNetLine* merged = MergeTowNetLine(a, b, mode);
    if (merged == nullptr) {
      // The pair is not offered again: its shared node leaves the map.
      nodes.RemoveKey(node->m_dwGouJianID);
      continue;
    }
    // Both lines have left the store by now, yet their ids and end nodes are still read here, so
    // this relies on the objects outliving their deletion from the store.
    connected.RemoveKey(a->m_dwGouJianID);
    connected.RemoveKey(b->m_dwGouJianID);
    connected.SetAt(merged->m_dwGouJianID, merged);
    CGjNetNode* ends[4] = {a->m_pStartNode, a->m_pEndNode, b->m_pStartNode, b->m_pEndNode};
    for (CGjNetNode* end : ends)
      if (end != nullptr) nodes.SetAt(end->m_dwGouJianID, end);
  }
}

void CGridDataBase::DeleteNetLineObj(CGjNetLine*& line) {
  if (line == nullptr) return;
  // Only objects the store does not hold are freed (looked up by id): a stored line stays, and so does a
  // node shared with stored lines.
  if (!Holds(line)) {
    CGjNetNode* start = line->m_pStartNode;
    CGjNetNode* end = line->m_pEndNode;
    if (start != nullptr && !Holds(start)) delete start;
    // The comparison with start prevents a second delete when both ends are the same node.
    if (end != nullptr && end != start && !Holds(end)) delete end;
    delete line;
  }
  line = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Merging

int CGridDataBase::IsSimilarNetLine(CGjNetLine* a, CGjNetLine* b, float tol) {
  if (a->IsRealArc() != b->IsRealArc()) return 0;
  if (!a->IsRealArc()) {
    const double da = widgetry::get_line_angle(a->m_fStartX, a->m_fStartY, a->m_fEndX, a->m_fEndY) * 180.0 / kPi;
    const double db = widgetry::get_line_angle(b->m_fStartX, b->m_fStartY, b->m_fEndX, b->m_fEndY) * 180.0 / kPi;
    // The first test handles directions on either side of zero: 359.8 and 0.1 degrees differ by
    // 359.7, which is 0.3 short of a full turn and passes with tol 0.5.
    return (std::fabs(360.0 - std::fabs(da - db)) < tol || std::fabs(db - da) < tol) ? 1 : 0;
  }
  const double d = MinNodeDist();
  return (widgetry::get_dist(static_cast<double>(a->m_fCenterX), static_cast<double>(a->m_fCenterY),
                             static_cast<double>(b->m_fCenterX), static_cast<double>(b->m_fCenterY)) < d &&
          std::fabs(a->m_fR - b->m_fR) < d)
             ? 1
             : 0;
}

// Reports the first two lines found at the node and does not look for a third; CanMergeNetLine
// checks that. When 0 is returned, a may be set while b is null.
int CGridDataBase::ConnectedOnNetNode(NetLineMap& lines, CGjNetLine*& a, CGjNetLine*& b, CGjNetNode* node) {
  a = b = nullptr;
  DWORD id = 0;
  CGjNetLine* line = nullptr;
  for (POSITION pos = lines.GetStartPosition(); pos != nullptr;) {
    lines.GetNextAssoc(pos, id, line);
    if (line->m_pStartNode != node && line->m_pEndNode != node) continue;
    if (a == nullptr) {
      a = line;
    } else if (line != a) {
      b = line;
      return 1;
    }
  }
  return 0;
}

int CGridDataBase::CanMergeNetLine(CGjNetLine* a, CGjNetLine* b, CGjNetNode*& shared) {
  int mode = 0;
  shared = nullptr;
  if (a->m_pStartNode == b->m_pStartNode) {
    mode = 1;
    shared = a->m_pStartNode;
  } else if (a->m_pStartNode == b->m_pEndNode) {
    mode = 2;
    shared = a->m_pStartNode;
  } else if (a->m_pEndNode == b->m_pEndNode) {
    mode = 3;
    shared = a->m_pEndNode;
  } else if (a->m_pEndNode == b->m_pStartNode) {
    mode = 4;
    shared = a->m_pEndNode;
  }
  if (mode == 0) return 0;
  NetLineList at;
  // A third line at the shared node needs that node as a junction, so merging across it is ruled
  // out.
  if (GetConnectedNetLine(shared, at) != 2) return 0;
  if (at.Find(a) == nullptr && at.Find(b) == nullptr) return 0;
  GouJianList onA, onB;
  QueryGouJianOnNetLine(a, onA);
  QueryGouJianOnNetLine(b, onB);
  if (!CanMergeNetLineTogetherWithGouJian(a, onA, b, onB, mode, shared)) return 0;
  if (!m_bCanMerge) return 0;
  return mode;
}

// The outputs are meaningful only when 1 is returned; after a 0, a and b may still hold a pair
// that was tested and rejected. The node returned is the map entry, which the caller can remove to
// stop the pair from being offered again.
int CGridDataBase::GetSimilarNetLine(NetNodeMap& nodes, NetLineMap& lines, CGjNetLine*& a, CGjNetLine*& b,
                                     CGjNetNode*& node, int& mode) {
  DWORD id = 0;
  CGjNetNode* at = nullptr;
  for (POSITION pos = nodes.GetStartPosition(); pos != nullptr;) {
    nodes.GetNextAssoc(pos, id, at);
    if (!ConnectedOnNetNode(lines, a, b, at)) continue;
    if (!IsSimilarNetLine(a, b, 0.5f)) continue;
    CGjNetNode* shared = nullptr;
    mode = CanMergeNetLine(a, b, shared);
    if (mode == 0) continue;
    node = at;
    return 1;
  }
  return 0;
}

CGjNetLine* CGridDataBase::MergeTowNetLine(CGjNetLine* a, CGjNetLine* b, int mode) {
  if (!IsSimilarNetLine(a, b, 0.5f)) return nullptr;
  GouJianList onA, onB;
  QueryGouJianOnNetLine(a, onA);
  QueryGouJianOnNetLine(b, onB);
  // The merged line is built before anything is deleted, so when none can be made both old lines
  // and their components stay.
  CGjNetLine* merged = GetMergedNetLine(a, b, mode);
  if (merged == nullptr) return nullptr;
  DeleteWithComponents(a, onA);
  DeleteWithComponents(b, onB);
  if (!__AddNetLineDirect(merged)) {
    delete merged;
    return nullptr;
  }
  CreateGouJianAfterMerge(merged, a, b, onA, onB, mode);
  return merged;
}

// Returns a line that is not stored yet; MergeTowNetLine adds it or frees it.
CGjNetLine* CGridDataBase::GetMergedNetLine(CGjNetLine* a, CGjNetLine* b, int mode) {
  if (!a->IsRealArc()) {
    PointArray points;
    CFPoint ends[4] = {a->GetStartPoint(), a->GetEndPoint(), b->GetStartPoint(), b->GetEndPoint()};
    for (CFPoint& p : ends) points.Add(p);
    // Sorting along the main axis puts the outermost ends first and last: x values 0, 10, 10, 20
    // give a line from 0 to 20. A vertical line needs y, since its x values do not tell the points
    // apart.
    SortFloatPointArray(points, a->IsVertical() ? 'Y' : 'X');
    CGjNetNode* first = AddNetNode(points[0].x, points[0].y);
    CGjNetNode* last = AddNetNode(points[3].x, points[3].y);
    if (first == nullptr || last == nullptr || first == last) return nullptr;
    return CreateNetLineObj(first, last, 0, 0.0f, 1);
  }
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, angle = 0;
  if (!GetMergedArcData(a, b, mode, x1, y1, x2, y2, angle)) return nullptr;
  CGjNetNode* first = AddNetNode(x1, y1);
  CGjNetNode* last = AddNetNode(x2, y2);
  if (first == nullptr || last == nullptr || first == last) return nullptr;
  return CreateNetLineObj(first, last, 1, angle, 1);
}

int CGridDataBase::GetMergedArcData(CGjNetLine* a, CGjNetLine* b, int mode, float& x1, float& y1, float& x2,
                                    float& y2, float& angle) {
  float start = 0, end = 0;
  // In mode 2 line a begins where b ends, so the joined arc runs from b's start to a's end.
  // Otherwise it runs from a's start to b's end.
  if (mode == 2) {
    start = b->m_fStartAngle;
    end = a->m_fEndAngle;
  } else {
    start = a->m_fStartAngle;
    end = b->m_fEndAngle;
  }
  // Handles a joined arc that passes direction zero: start 5.5 and end 0.5 radians make the end
  // about 6.78, a sweep of about 1.28 and an arc angle of about -36.8 degrees.
  if (end < start) end += kTwoPiF;
  angle = static_cast<float>(-(static_cast<double>(end) - start) / 2.0 * 180.0 / kPi);
  // Refuses a sweep of about 359.9 degrees or more: the ends of a full circle coincide, and a line
  // needs two distinct nodes.
  if (std::fabs(angle + 180.0f) < 0.05f || angle <= -180.0f) return 0;
  // Centre and radius are taken from a alone; IsSimilarNetLine has already found those of b to be
  // within D of them.
  x1 = static_cast<float>(a->m_fCenterX + a->m_fR * std::cos(start));
  y1 = static_cast<float>(a->m_fCenterY + a->m_fR * std::sin(start));
  x2 = static_cast<float>(a->m_fCenterX + a->m_fR * std::cos(end));
  y2 = static_cast<float>(a->m_fCenterY + a->m_fR * std::sin(end));
  return 1;
}
