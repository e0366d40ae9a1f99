#pragma once
// CGjNetLine: a straight or circular-arc line of the axis-line net (component type 2) between two net
// nodes, with the geometry every net operation reads from it cached by OnCalcParameters. An arc runs
// counter-clockwise about its centre from the start node to the end node and is kept as its two nodes and
// its arc angle a = minus half the sweep in degrees (-180 <= a < 0; 0 for a straight line). An arc line
// whose arc angle is 0 or more has no finite centre; it computes as the straight line between its nodes.
//
// CGjLineGouJian: the base of a component lying along a net line.

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/net_node.h"
#include "widgetry/fshape.h"
#include "widgetry/fshoot.h"

class DRAFTKIT_API CGjNetLine : public CGouJianEx {
 public:
  /// Component type and basic type of net lines.
  static constexpr BYTE kType = 2;

  CGjNetLine();
  CGjNetLine(const CGjNetLine& other) = default;
  CGjNetLine& operator=(const CGjNetLine& other) = default;
  ~CGjNetLine() override;

  int IsPhysicalGouJian() override { return 1; }
  /// Computes the cached geometry from the two nodes unless it is computed already.
  void OnCalcParameters() override;
  /// The arc's centre; (0, 0) for a straight line.
  CFPoint GetCentroid() override { return CFPoint(m_fCenterX, m_fCenterY, 0.0f); }
  /// The line (part 'A', snap on) and, with the settings' direction switch on, its direction triangle.
  int DrawGraph(CDrawGraph* graph) override;
  void GetDrawInfo(unsigned char status, char part, COLORREF& color, int& lineType) override;
  int QueryBasicType() override { return kType; }
  int SaveData(FILE* fp) override;
  /// Reads a record written by SaveData; the nodes are looked up by id in the current store.
  /// \return 0 when the header is missing or either node is not in the current store.
  int LoadData(FILE* fp) override;
  CFPoint GetSortPoint() override { return CFPoint(m_fMidX, m_fMidY, 0.0f); }

  void GetStartEndPoint(float& x1, float& y1, float& x2, float& y2) const;
  CFPoint GetStartPoint() const { return CFPoint(m_fStartX, m_fStartY, 0.0f); }
  CFPoint GetEndPoint() const { return CFPoint(m_fEndX, m_fEndY, 0.0f); }
  void GetMidPoint(float& x, float& y) const;
  void GetCenterPoint(float& x, float& y) const;
  float GetR() const { return m_fR; }
  void GetDirectionAngle(float& start, float& end) const;
  /// The start tangent (degrees) for the start node, else the end tangent.
  float GetTangentAngle(CGjNetNode* node) const { return node == m_pStartNode ? m_fStartTangent : m_fEndTangent; }
  float GetLength() const { return m_fLength; }
  float GetChordLength() const { return m_fChordLength; }
  CFShape GetShape() const { return m_shape; }
  /// The polyline vertex at the start node (atEnd 0) or the end node, carrying the arc in half-angle form.
  CFShoot GetFShoot(int atEnd) const;
  int IsTongXiang(CGjNetNode* node) const { return node == m_pStartNode ? 1 : 0; }
  /// The nodes' x differ by less than 0.1.
  int IsVertical() const;
  /// The nodes' y differ by less than 0.1.
  int IsHorizontal() const;
  /// A copy with a new id of the current store (not added to it) that refers to the same nodes.
  CGjNetLine* Clone();
  /// 1 for an arc with a finite centre (kind 1 and a negative arc angle).
  int IsRealArc() const { return m_bArc != 0 && m_fArcAngle < 0.0f ? 1 : 0; }

  int m_bArc;
  CGjNetNode* m_pStartNode;
  int m_nStartNodeNO;
  DWORD m_dwStartNodeID;
  CGjNetNode* m_pEndNode;
  int m_nEndNodeNO;
  DWORD m_dwEndNodeID;
  float m_fArcAngle;
  float m_fMidX, m_fMidY;
  float m_fCenterX, m_fCenterY;
  float m_fStartAngle, m_fEndAngle;
  float m_fR;
  float m_fStartTangent;
  float m_fEndTangent;
  float m_fLength;
  float m_fStartX, m_fStartY, m_fEndX, m_fEndY;
  float m_fChordLength;
  int m_bFullCircle;
  CFShape m_shape;
};

/// Deletes a line made with two private nodes: the nodes (each when not null), then the line. A null line
/// is ignored. Never for lines held by a store, whose nodes are shared.
DRAFTKIT_API void DeleteNetLineObject(CGjNetLine* line);

class DRAFTKIT_API CGjLineGouJian : public CGouJianEx {
 public:
  CGjLineGouJian();
  CGjLineGouJian(const CGjLineGouJian& other) = default;
  CGjLineGouJian& operator=(const CGjLineGouJian& other) = default;
  ~CGjLineGouJian() override;

  int IsPhysicalGouJian() override { return 1; }
  void OnCalcParameters() override {}
  /// Those of its net line; (0, 0) without one.
  CFPoint GetCentroid() override;
  CFPoint GetSortPoint() override;
  int QueryBasicType() override { return 0; }
  virtual CGjNetLine* GetNetLine() { return m_pNetLine; }
  /// The outline of the band of width w centred on the net line (the region is emptied first; nothing is
  /// appended without a net line).
  void GetDiTuRegion(float w, CFRegion& region);

  CGjNetLine* m_pNetLine;
  int m_nData1, m_nData2;
  float m_fData[8];
};
