#pragma once
// CWeiBan: traces the closed regions (plates) of an axis net. Spurs (dead ends and the chains of lines
// leading to them) are removed first; then every start line is walked on both of its sides, always turning
// as far left as possible, and every closed walk becomes a plate through the store's plate hooks: a
// counter-clockwise walk bounds a face of the net, a clockwise one is the outer contour of a connected part.
//
// Every map is keyed by ids (node ids for the stars, line ids for the use counts), so walks and plate
// numbers come out the same on every run.

#include "draftkit/draftkit_export.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_topology.h"
#include "platform/core/collections.h"

class CGridDataBase;
class CMianGouJian;
class CTqFrameServices;

class DRAFTKIT_API CWeiBan {
 public:
  using StarMap = CMap<DWORD, DWORD, CStar*, CStar*>;
  using UseMap = CMap<DWORD, DWORD, int, int>;
  using LineMap = CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*>;
  using PlateArray = CArray<CMianGouJian*, CMianGouJian*>;

  CWeiBan();
  /// Deletes the star copies; the plates of the two lists are not owned.
  virtual ~CWeiBan();
  CWeiBan(const CWeiBan&) = delete;
  CWeiBan& operator=(const CWeiBan&) = delete;

  void SetData(CGridDataBase* store, CTqFrameServices* frame);
  /// Enters the line as a start line (use 0) unless it is there already or the store refuses it.
  void AddElement(CGjNetLine* line);
  void AddElement(CArray<CGouJianEx*, CGouJianEx*>& lines);
  void AddElement(CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*>& lines);
  /// Copies the stars, then removes the spurs.
  void PrepareData();
  /// 1 when the component was found to be a spur.
  int IsCi(CGouJianEx* gj);
  /// Traces every walk from the start lines.
  void DoWeiBan();
  /// The use of a line by the walks: 0, 1 (walked start to end), -1 (end to start) or 2 (both).
  int GetUse(CGjNetLine* line) const;

  CGridDataBase* m_pDataBase;
  CTqFrameServices* m_pFrame;
  StarMap m_mapStar;
  UseMap m_mapLineUse;
  LineMap m_mapLine;
  PlateArray m_arCCWPlate;
  PlateArray m_arCWPlate;
  LineMap m_mapCi;

 private:
  void CopyStarMap();
  void QuCi();
  CGjNetLine* GetStartingNetLine(CStar* star);
  CGjNetLine* GetNextNetLine(CGjNetNode* node, CGjNetLine* incoming);
  void FreeStars();
  void RemoveSpur(CGjNetLine* line);
};
