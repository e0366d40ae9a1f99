#pragma once
// CGjNetNode: a node of the axis-line net (component type 1). It draws itself as a dot and keeps a text
// record "###WangDian".

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "draftkit/store/goujian_ex.h"

class DRAFTKIT_API CGjNetNode : public CGouJianEx {
 public:
  /// Component type and basic type of net nodes.
  static constexpr BYTE kType = 1;
  /// Largest radius of the dot, model units.
  static constexpr float kMaxDotRadius = 200.0f;

  CGjNetNode();
  CGjNetNode(const CGjNetNode& other) = default;
  CGjNetNode& operator=(const CGjNetNode& other) = default;
  ~CGjNetNode() override;

  int IsPhysicalGouJian() override { return 1; }
  CFRect GetFrect() override { return m_rect; }
  /// The extent: the position widened by 10 on every side.
  void OnCalcParameters() override;
  CFPoint GetCentroid() override { return CFPoint(m_fX, m_fY, 0.0f); }
  /// One point primitive (part 'A', snap on); the store never calls it as the node draws itself.
  int DrawGraph(CDrawGraph* graph) override;
  /// Status 0: node colour, solid; 1: selected node colour, dotted; 3: the third status colour, solid;
  /// other statuses leave both unchanged. Indices come from the settings record at each call.
  void GetDrawInfo(unsigned char status, char part, COLORREF& color, int& lineType) override;
  /// A filled dot of DotRadius pixels in the colour of its status. \return 0 when hidden, else 1.
  int Draw(CDC* dc, CFCoor* coor) override;
  int QueryBasicType() override { return kType; }
  /// Writes the header and data lines (C number format). \return 1.
  int SaveData(FILE* fp) override;
  /// Reads a record written by SaveData (comment lines skipped): the node takes type 1 and status 0 and
  /// keeps the read id and number. \return 0 when the header is missing.
  int LoadData(FILE* fp) override;
  CFPoint GetSortPoint() override { return CFPoint(m_fX, m_fY, 0.0f); }

  /// Radius of the dot in pixels: 3, unless 3 pixels cover more than kMaxDotRadius model units, then the
  /// pixels of kMaxDotRadius.
  static int DotRadius(const CFCoor& coor);

  float m_fX, m_fY;
  CFRect m_rect;
};
