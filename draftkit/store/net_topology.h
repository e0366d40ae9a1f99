#pragma once
// The small records with which the axis grid store keeps its net's topology: the lines at one node
// (CStar), the lines between an ordered pair of nodes (CBinaryStar), the plates that use one line
// (CPlateWay), and a point where a line is to be split (CBreakNode). Lines are keyed by id, so every walk
// over a star runs in ascending line id order on every run.

#include <cstdint>

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/win_types.h"
#include "widgetry/fpoint.h"

class CGjNetNode;
class CGjNetLine;
class CMianGouJian;

/// One break point: the other line that causes the break and the point.
class DRAFTKIT_API CBreakNode {
 public:
  CBreakNode() : m_pLine(nullptr) {}
  CBreakNode(CGjNetLine* line, const CFPoint& point) : m_pLine(line), m_point(point) {}
  CBreakNode(const CBreakNode&) = default;
  CBreakNode& operator=(const CBreakNode&) = default;
  virtual ~CBreakNode() = default;
  /// Orders by the other line's id (a null line first), so the points of one line sort together and the
  /// order is the same on every run.
  bool operator<(const CBreakNode& other) const;

  CGjNetLine* m_pLine;
  CFPoint m_point;
};

/// The lines that end at one node, by line id.
class DRAFTKIT_API CStar {
 public:
  using LineMap = CMap<DWORD, DWORD, CGjNetLine*, CGjNetLine*>;
  CStar() : m_pCenterNode(nullptr), m_mapLine(10) {}
  CStar(const CStar&) = default;
  CStar& operator=(const CStar&) = default;
  virtual ~CStar() = default;
  /// \return 0 when node is not the centre or the line is listed already; else 1 (the line is entered).
  int AddMapElement(CGjNetNode* node, CGjNetLine* line);
  /// \return 0 when the line is not listed; else 1 (it is removed).
  int RemoveMapElement(CGjNetLine* line);
  void RemoveAll();

  CGjNetNode* m_pCenterNode;
  LineMap m_mapLine;
};

/// The lines that run from the first node of a pair to the second.
class DRAFTKIT_API CBinaryStar {
 public:
  CBinaryStar() : m_pFirstNode(nullptr), m_pSecondNode(nullptr), m_nKeyLow(0), m_nKeyHigh(0) {}
  CBinaryStar(const CBinaryStar&) = default;
  CBinaryStar& operator=(const CBinaryStar&) = default;
  virtual ~CBinaryStar() = default;
  int64_t GetKey() const {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_nKeyHigh)) << 32) |
                                static_cast<uint32_t>(m_nKeyLow));
  }
  void SetKey(int64_t key) {
    m_nKeyLow = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(key)));
    m_nKeyHigh = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(key) >> 32));
  }
  /// \return 0 when key is not this record's key or the line is listed already; else 1 (appended).
  int AddMapElement(int64_t key, CGjNetLine* line);
  /// \return 0 when the key differs or the line is absent; else 1 (its first occurrence is removed).
  int RemoveMapElement(int64_t key, CGjNetLine* line);
  void RemoveAll();

  CGjNetNode* m_pFirstNode;
  CGjNetNode* m_pSecondNode;
  int m_nKeyLow;   ///< low 32 bits of the pair key (the second node's id)
  int m_nKeyHigh;  ///< high 32 bits of the pair key (the first node's id)
  CArray<CGjNetLine*, CGjNetLine*> m_arLine;
};

/// The plates whose boundary uses one line.
class DRAFTKIT_API CPlateWay {
 public:
  CPlateWay() = default;
  CPlateWay(const CPlateWay&) = default;
  CPlateWay& operator=(const CPlateWay&) = default;
  virtual ~CPlateWay() = default;
  /// Appends the plate unless it is listed already.
  void AddElement(CMianGouJian* plate);
  /// Removes its first occurrence, if any.
  void RemoveElement(CMianGouJian* plate);

  CArray<CMianGouJian*, CMianGouJian*> m_arPlate;
};
