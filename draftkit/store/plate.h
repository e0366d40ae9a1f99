#pragma once
// Plates of the axis net: a plate (CMianGouJian, component type 3) is a closed region bounded by net lines.
// Its boundary is kept as sides (CGjXingZhuangBian: runs of consecutive similar net lines, such as the
// pieces of one axis between crossings), each made of edges (CJainTuBanBian: one net line and the direction
// in which the boundary runs along it). From that description the plate computes its geometry once: edge
// records, area, centroid, boundary polyline, extent, perimeter, its boundary lines and vertices, and one
// spanning line per side; it answers the topology questions the grid store asks and writes itself as a
// text record.
//
// A plate with fewer than two edges (the net never makes one) has area 0, centroid (0, 0) and an empty
// boundary polyline.

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "platform/core/collections.h"
#include "widgetry/domain_records.h"
#include "widgetry/frect.h"
#include "widgetry/fregion.h"

/// One edge of a plate: a net line and the direction in which the boundary runs along it.
class DRAFTKIT_API CJainTuBanBian {
 public:
  CJainTuBanBian() = default;
  CJainTuBanBian(const CJainTuBanBian& other) { CopyData(other); }
  CJainTuBanBian& operator=(const CJainTuBanBian& other) {
    CopyData(other);
    return *this;
  }
  virtual ~CJainTuBanBian() = default;
  void CopyData(const CJainTuBanBian& other);

  int SaveData(FILE* fp);
  /// Reads the record and finds its line by id in the current grid store. \return 1 when the header is
  /// there and the line was found, else 0 (the edge then stays without its line).
  int LoadData(FILE* fp);

  int m_nIndex = 0;     ///< position within its side, from 1
  int m_nLineNO = 0;    ///< the net line's number
  DWORD m_dwLineID = 0; ///< the net line's id
  int m_nDirection = 0; ///< 1: the boundary runs from the line's start node to its end node; 0 backwards
  CGjNetLine* m_pNetLine = nullptr;  ///< not owned
};

/// One side of a plate: its edges in boundary order.
class DRAFTKIT_API CGjXingZhuangBian {
 public:
  CGjXingZhuangBian() = default;
  CGjXingZhuangBian(const CGjXingZhuangBian& other) { CopyData(other); }
  CGjXingZhuangBian& operator=(const CGjXingZhuangBian& other) {
    CopyData(other);
    return *this;
  }
  virtual ~CGjXingZhuangBian() = default;
  /// The index, copies of the other's edges, and their number as the count.
  void CopyData(const CGjXingZhuangBian& other);

  int SaveData(FILE* fp);
  /// \return 0 when the header is missing, else 1 (whatever its edges answered).
  int LoadData(FILE* fp);
  /// 1 when every edge found its line.
  int AllLinesFound() const;

  int m_nIndex = 0;
  int m_nCount = 0;
  CArray<CJainTuBanBian, const CJainTuBanBian&> m_arBian;
};

class DRAFTKIT_API CMianGouJian : public CGouJianEx {
 public:
  static constexpr BYTE kType = 3;

  CMianGouJian();
  CMianGouJian(const CMianGouJian&) = delete;
  CMianGouJian& operator=(const CMianGouJian&) = delete;
  /// Frees the edge records and deletes every spanning line.
  ~CMianGouJian() override;

  int IsPhysicalGouJian() override { return 1; }
  CFRect GetFrect() override { return m_rect; }
  void OnCalcParameters() override { CalcGeographicData(); }
  CFPoint GetCentroid() override { return CFPoint(m_fCentroidX, m_fCentroidY, 0.0f); }
  CFPoint GetSortPoint() override { return CFPoint(m_fCentroidX, m_fCentroidY, 0.0f); }
  int QueryBasicType() override { return kType; }
  int SaveData(FILE* fp) override;
  /// Reads a plate record with its sides and edges; the lines are looked up by id in the current grid
  /// store, so they must be read first. \return 0 when a header is missing or an edge's line is not found
  /// (no geometry is computed then), else 1.
  int LoadData(FILE* fp) override;
  /// A derived plate copies its own data from the plate it replaces; nothing here.
  virtual void CopyData(CMianGouJian* /*other*/) {}

  /// Computes every derived member once (see the file comment).
  void CalcGeographicData();
  void GetMidPoint(float& x, float& y) const {
    x = m_fCentroidX;
    y = m_fCentroidY;
  }
  float GetArea() const { return m_fArea; }
  float GetZhouChang() const { return m_fZhouChang; }
  CFRegion GetFregion() const { return m_region; }
  int GetBoundery(CArray<CGjNetLine*, CGjNetLine*>& lines);
  int GetBounderyByXingZhuangBian(CArray<CGjNetLine*, CGjNetLine*>& lines);
  int GetVertex(CArray<CGjNetNode*, CGjNetNode*>& nodes);
  int BorderedBy(CGjNetLine* line);
  /// 1 when more than one (end node of the line, vertex of the plate) pair is the same node.
  int StrideNetNode(CGjNetLine* line);
  /// 1 when the line lies along one of the plate's boundary lines, within a tenth of the least node
  /// distance (whole units).
  int HasThisBorder(CGjNetLine* line);
  /// 1 when the two plates' regions share any point.
  int Contain(CMianGouJian* other);

  int m_nSideCount;
  CArray<CGjXingZhuangBian, const CGjXingZhuangBian&> m_arSide;
  float m_fArea;
  float m_fCentroidX, m_fCentroidY;
  CFRect m_rect;
  CFRegion m_region;
  float m_fZhouChang;
  CArray<CGjNetLine*, CGjNetLine*> m_arBoundary;
  CArray<int, int> m_arBoundaryDir;
  CArray<CGjNetNode*, CGjNetNode*> m_arVertex;
  CArray<CGjNetLine*, CGjNetLine*> m_arSideLine;  ///< owned, not in the store
  CArray<int, int> m_arSideLineDir;
  int m_nDomainEdgeCount;
  CDomainEdge* m_pDomainEdge;  ///< owned

 private:
  void MakeSideLine(const CGjXingZhuangBian& side);
};
