#pragma once
// CGridDataBase: the component store of an axis-line grid. Beside the components of CTqDataBase it keeps
// the topology of a plane net of net nodes and straight or arc net lines: no two nodes lie closer than the
// settings' least node distance D, a new line is split wherever it meets other lines and overlaps are
// resolved, and deleting lines leaves the net consistent. Derived stores attach their own components to
// lines through the hooks (components on a net line) and may allow merging after a deletion.
//
// Every record of the net is keyed by id: the star of a node under the node's id, the lines of an
// ordered node pair under (first id, second id), the plate way of a line under the line's id. Walks over
// them therefore run in ascending id order on every run.

#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "draftkit/draftkit_export.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/store/net_topology.h"
#include "draftkit/store/plate.h"
#include "draftkit/store/tq_database.h"

class DRAFTKIT_API CGridDataBase : public CTqDataBase {
 public:
  using NetLineList = CList<CGjNetLine*, CGjNetLine*>;
  using NetLineMap = CMap<DWORD, DWORD, CGjNetLine*, CGjNetLine*>;
  using NetNodeMap = CMap<DWORD, DWORD, CGjNetNode*, CGjNetNode*>;
  using StarMap = CMap<DWORD, DWORD, CStar*, CStar*>;
  using BinaryStarMap = CMap<int64_t, int64_t, CBinaryStar*, CBinaryStar*>;
  using PlateWayMap = CMap<DWORD, DWORD, CPlateWay*, CPlateWay*>;
  using BreakNodeArray = CArray<CBreakNode, const CBreakNode&>;
  using PointArray = CArray<CFPoint, CFPoint&>;

  /// Radians (0.1 degree): arcs on one circle match only to the node distance, so their directions are this coarse.
  static constexpr float kArcAngleTolerance = 0.0017453294f;

  CGridDataBase();
  ~CGridDataBase() override;

  // ---- Lifecycle and hooks of the base store ----
  /// Makes this the current grid store, sets the switches, the background grid's spans and clears the
  /// per-type status table.
  void OnInitialize() override;
  /// Deletes every star, binary star and plate way.
  void OnDestroyData() override;
  int OnQueryDataDesc() override { return 0; }
  void OnAddGouJian(CGouJianEx* gj) override;
  void OnDelGouJian(CGouJianEx* gj) override;

  // ---- Overridable operations ----
  virtual CGjNetNode* CreateNetNodeObj(float x, float y);
  virtual CGjNetLine* CreateNetLineObj(CGjNetNode* a, CGjNetNode* b, int kind, float angle, int order);
  /// Appends type 2: net lines bound plates.
  virtual void QueryWeiBanType(CArray<BYTE, BYTE>& types);
  virtual int CanJionWeiBan(CGjNetLine* /*line*/) { return 1; }
  virtual BYTE QueryMainGouJianType() { return 3; }
  /// The base makes no plates.
  virtual CMianGouJian* InstanceMianGouJian(int /*orientation*/) { return nullptr; }
  virtual void AddMianGouJian(CMianGouJian* /*plate*/) {}
  virtual CGouJianEx* QueryGouJianDependentOnMianGouJian(CMianGouJian* /*plate*/) { return nullptr; }
  virtual void DeleteGouJianDependentOnMianGouJian(CMianGouJian* /*plate*/) {}
  virtual void CreateGouJianDependentOnMianGouJian(CMianGouJian* /*old*/, CGouJianEx* /*dependent*/,
                                                   CMianGouJian* /*replacement*/) {}
  virtual int CanBreakNetLine(CGjNetLine* /*line*/) { return 1; }
  /// Splits the line at every crossing and resolves overlaps; nothing for a null line or a line the store
  /// does not hold. Lines made on the way are broken in turn from a queue, never by recursion. Each
  /// crossing becomes one node that both lines pass through (the node of this line nearest to it), so the
  /// net stays planar; a piece bent off its line onto such a node is broken again.
  virtual void BreakNetLine(CGjNetLine* line);
  /// Appends the components lying on the line (the base has none). Callers pass an empty list.
  /// \return whether the list is non-empty.
  virtual int QueryGouJianOnNetLine(CGjNetLine* line, GouJianList& list);
  virtual void CreateGouJianAfterBreak(CGjNetLine* /*old*/, CGjNetLine* /*piece*/, GouJianList& /*onOld*/) {}
  virtual void CreateGouJianAfterMerge(CGjNetLine* /*merged*/, CGjNetLine* /*a*/, CGjNetLine* /*b*/,
                                       GouJianList& /*onA*/, GouJianList& /*onB*/, int /*mode*/) {}
  /// The base never merges.
  virtual int CanMergeNetLineTogetherWithGouJian(CGjNetLine* /*a*/, GouJianList& /*onA*/, CGjNetLine* /*b*/,
                                                 GouJianList& /*onB*/, int /*mode*/, CGjNetNode* /*shared*/) {
    return 0;
  }
  virtual int IsIndependentNetNode(CGjNetNode* /*node*/) { return 0; }
  /// 1 when the centroids lie closer than 2 and the areas (of one sign) differ by less than 1 percent of
  /// the smaller.
  virtual int IsSamePlate(CMianGouJian* a, CMianGouJian* b);

  // ---- Topology upkeep (mode 1 add, 2 remove) ----
  void NetNodeMaintain(CGjNetNode* node, int mode);
  void NetLineMaintain(CGjNetLine* line, int mode);
  void MaintainNetNodeTypes(CGjNetNode* node);
  void MaintainNetLineTypes(CGjNetLine* line);
  void InertIntoBanBian(CGjNetLine* line);
  void RemoveFromBanBian(CGjNetLine* line);
  /// The key of the ordered pair (a, b): a's id in the high half, b's id in the low half.
  static int64_t MakeBinaryStar(CGjNetNode* a, CGjNetNode* b);

  // ---- Plates ----
  using PlateArray = CArray<CMianGouJian*, CMianGouJian*>;
  using PlateMap = CMap<DWORD, DWORD, CMianGouJian*, CMianGouJian*>;
  using LineArray = CArray<CGjNetLine*, CGjNetLine*>;
  using DirArray = CArray<int, int>;
  /// Renumbers the main components, deletes every plate and traces the whole net again.
  void DoWeiBan();
  /// Starts recording the lines an edit adds and removes.
  void PrepareDPC();
  /// Traces again the plates touched by the lines added or removed since PrepareDPC; new plates that
  /// match old ones take over their data and dependent components.
  void CompleteDPC();
  CGouJianEx* CreateJianTuBanObject(int orientation, LineArray& lines, int flag, DirArray& dirs, int number);
  /// A plate of the walk's lines grouped into sides, or null when the store makes no plates.
  CMianGouJian* CreateBanObject(int orientation, LineArray& lines, DirArray& dirs, int number);
  /// Rotates the closed boundary so that no run of similar lines straddles its start.
  void AdjustBanBianOrder(LineArray& lines, DirArray& dirs, float tol);
  /// Appends the other plates that share a boundary line (still in the store) with the plate, each once.
  int GetBanAround(CMianGouJian* plate, PlateArray& out);
  /// Appends the plates whose boundary uses the line. \return the array's size.
  int GetBounderyPlate(CGjNetLine* line, PlateArray& out);
  /// Enters the plates next to the line that the line crosses. \return the map's size.
  int GetStridePlate(CGjNetLine* line, PlateMap& out);
  /// Mode 1 enters the plate into the plate way of every line of its edges, mode 2 takes it out.
  void MainGouJianMaintain(CMianGouJian* plate, int mode);

  // ---- Nodes ----
  /// The node within D of (x, y), else a new node added to the store.
  CGjNetNode* AddNetNode(float x, float y);
  /// The first node (ascending id) closer than D to the point, else null.
  CGjNetNode* IsDuplicateNetNode(float x, float y);
  CGjNetNode* IsDuplicateNetNode(CGjNetNode* node);
  int __AddNetNodeDirect(CGjNetNode* node) { return AddGouJian(node); }
  int __DeleteNetNodeDirect(CGjNetNode* node) { return DeleteGouJian(node); }
  void DeleteNetNode(CGjNetNode* node);
  void DeleteIndependentNetNode();
  /// Appends every line of the node's star. \return the list's size (0 and no change without a star).
  int GetConnectedNetLine(CGjNetNode* node, NetLineList& list);

  // ---- Lines ----
  /// Adds a straight (kind 0) or arc (kind 1, arc angle in degrees) line between the nodes at p and q and,
  /// with automatic breaking on, breaks it at once. \return the new unbroken line, an existing line
  /// (m_bExisting), or null: refused (m_bTooShort) or handed to breaking.
  CGjNetLine* AddNetLine(CFPoint p, CFPoint q, int kind, float angle);
  /// AddNetLine without breaking; automatic breaking is on afterwards.
  CGjNetLine* GetNetLine(CFPoint p, CFPoint q, int kind, float angle);
  /// The arc about the centre from the start to the end direction (degrees), counter-clockwise.
  CGjNetLine* AddArc(CFPoint centre, float r, float start, float end);
  /// The arc with the ends p and q through m.
  CGjNetLine* AddArc(CFPoint p, CFPoint q, CFPoint m);
  CGjNetLine* GetArc(CFPoint centre, float r, float start, float end);
  CGjNetLine* GetArc(CFPoint p, CFPoint q, CFPoint m);
  void NormalizeNetNodeBeforeCreation(CGjNetNode*& a, CGjNetNode*& b, int keep);
  int __AddNetLineDirect(CGjNetLine* line) { return AddGouJian(line); }
  int __DeleteNetLineDirect(CGjNetLine* line) { return DeleteGouJian(line); }
  /// Empties the list, then appends the lines from a to b and those from b to a. \return the count.
  int GetNetLineOnNetNode(CGjNetNode* a, CGjNetNode* b, NetLineList& list);
  void DeleteNetLine(CGjNetLine* line);
  void DeleteNetLine(NetLineList& lines);
  /// Frees a line made by CreateNetLineObj that was never handed to the store, and those of its nodes
  /// the store does not hold; sets the pointer to null. A line the store holds is left alone (only the
  /// pointer is cleared).
  void DeleteNetLineObj(CGjNetLine*& line);

  // ---- Merging after a deletion ----
  int IsSimilarNetLine(CGjNetLine* a, CGjNetLine* b, float tol);
  int ConnectedOnNetNode(NetLineMap& lines, CGjNetLine*& a, CGjNetLine*& b, CGjNetNode* node);
  int CanMergeNetLine(CGjNetLine* a, CGjNetLine* b, CGjNetNode*& shared);
  int GetSimilarNetLine(NetNodeMap& nodes, NetLineMap& lines, CGjNetLine*& a, CGjNetLine*& b, CGjNetNode*& node,
                        int& mode);
  CGjNetLine* MergeTowNetLine(CGjNetLine* a, CGjNetLine* b, int mode);
  CGjNetLine* GetMergedNetLine(CGjNetLine* a, CGjNetLine* b, int mode);
  int GetMergedArcData(CGjNetLine* a, CGjNetLine* b, int mode, float& x1, float& y1, float& x2, float& y2,
                       float& angle);

  // ---- Breaking ----
  /// Appends the points where l2 must be split: every crossing, except one within D of an end node the
  /// two lines share. \return 1 to go on, 0 after an overlap was resolved.
  int CalcNetLineInterSection(CGjNetLine* l1, CGjNetLine* l2, BreakNodeArray& breaks);
  /// Replaces the line by the pieces between the points. A point within t of an end is dropped (one per
  /// end); walking along the line, a point within D of the last one kept (or of the end) merges with it.
  /// Nothing changes when no point is left. A piece that would run within t of a line already joining the
  /// same two nodes is not made.
  void BreakOneNetLine(CGjNetLine* line, PointArray& points);
  /// 1 when the point is closer than D to either end node of the line.
  int IsDuanPoint(CGjNetLine* line, float x, float y);
  int TestNetLineIntersection(CGjNetLine* l1, CGjNetLine* l2, float xs[2], float ys[2], float tol);
  int IsNodeOnNetLine(float x, float y, CGjNetLine* line, float tol);
  int IsSameNetLine(CGjNetLine* a, CGjNetLine* b);
  static void SortBreakNodeArray(BreakNodeArray& array);
  static void SortFloatArray(CArray<float, float>& array);

  /// D, the settings' least node distance, read at each call.
  static float MinNodeDist();
  /// 1 when the store holds exactly this object.
  int Holds(CGouJianEx* gj) { return gj != nullptr && FindGouJian(gj->m_dwGouJianID) == gj ? 1 : 0; }
  CStar* FindStar(CGjNetNode* node);
  CBinaryStar* FindBinaryStar(CGjNetNode* a, CGjNetNode* b);

  CArray<BYTE, BYTE> m_arNodeTypes;
  CArray<BYTE, BYTE> m_arLineTypes;
  int m_bSwapped;
  int m_bTooShort;
  int m_bExisting;
  int m_bAutoBreak;
  int m_bCanMerge;
  float m_fAngleTol;
  StarMap m_mapStar;
  BinaryStarMap m_mapBinaryStar;
  PlateWayMap m_mapPlateWay;
  NetLineMap m_mapAddedLine;
  NetLineMap m_mapRemovedLine;
  int m_bWholeNet;

 private:
  void StarMaintain(CGjNetNode* node, CGjNetLine* line, int mode);
  void BinaryStarMaintain(CGjNetNode* a, CGjNetNode* b, CGjNetLine* line, int mode);
  int ResolveStraightOverlap(CGjNetLine* l1, CGjNetLine* l2);
  int ResolveArcOverlap(CGjNetLine* l1, CGjNetLine* l2);
  void BreakQueued(CGjNetLine* line);
  // True when the point lies within D of an end node the two lines share (they already meet there).
  bool MeetAtCommonEnd(CGjNetLine* l1, CGjNetLine* l2, float x, float y);
  void DeleteWithComponents(CGjNetLine* line, GouJianList& components);
  void MakePiece(CGjNetLine* l1, GouJianList& onL1, CFPoint p, CFPoint q);
  void MakeArcPiece(CGjNetLine* l1, GouJianList& onL1, double fromRad, double toRad);
  CGjNetLine* AddArcRad(CGjNetLine* l1, double fromRad, double toRad);
  // What the pieces of a broken line are judged against once the line has left the store: the line, and
  // its chord or circle.
  struct PieceGeometry {
    CGjNetLine* line = nullptr;
    bool arc = false;
    CFPoint start, end;
    float cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
  };
  static PieceGeometry GeometryOf(CGjNetLine* line);
  // Direction (radians, within the arc's sweep) of node i of a broken arc's node list from its centre.
  static double ArcDirection(const PieceGeometry& g, const std::vector<CGjNetNode*>& nodes, size_t i);
  // Splits the line at nodes another line was split at: each node goes where its crossing lies along the
  // line; the line's own end nodes and repeats are passed over. Nothing happens when no node is left.
  void SplitNetLineAtNodes(CGjNetLine* line, const PointArray& crossings, const std::vector<CGjNetNode*>& at);
  // Makes the pieces of a deleted line between consecutive nodes (the first and last are its end nodes;
  // arc pieces sweep between the nodes' directions from the centre), records them in m_lastPieces and
  // m_lastNodes, hands the components on, and breaks again every piece with an end off the line.
  void MakeBrokenPieces(const PieceGeometry& g, GouJianList& on, const std::vector<CGjNetNode*>& nodes);

  // Lines waiting to be broken (id and object): breaking runs from this queue so that lines made while an
  // overlap is resolved are broken after it, without recursion.
  std::deque<std::pair<DWORD, CGjNetLine*>> m_breakQueue;
  // The pieces (id and object) and the nodes of the last BreakOneNetLine.
  std::vector<std::pair<DWORD, CGjNetLine*>> m_lastPieces;
  std::vector<CGjNetNode*> m_lastNodes;
  // End-node pairs of pieces broken again during the current run.
  std::set<std::pair<DWORD, DWORD>> m_rebroken;
  int m_bBreaking = 0;
};

/// The current grid store, set by OnInitialize; null when none lives.
DRAFTKIT_API extern CGridDataBase* g_pCurGridData;
