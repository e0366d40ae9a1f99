#pragma once
// CGjText: the text component (type 4): one text primitive at an insertion point, in its own colour.

#include "draftkit/draftkit_export.h"
#include "draftkit/store/goujian_ex.h"
#include "platform/core/cstring.h"

class DRAFTKIT_API CGjText : public CGouJianEx {
 public:
  /// Component type and basic type of texts.
  static constexpr BYTE kType = 4;

  /// Height 300, angle 0, empty text, the settings' text colour.
  CGjText();
  CGjText(const CGjText& other) = default;
  CGjText& operator=(const CGjText& other) = default;
  ~CGjText() override;

  int IsPhysicalGouJian() override { return 1; }
  /// The extent of the primitive list.
  CFRect GetFrect() override;
  void OnCalcParameters() override {}
  CFPoint GetCentroid() override { return CFPoint(m_fX, m_fY, 0.0f); }
  CFPoint GetSortPoint() override { return CFPoint(m_fX, m_fY, 0.0f); }
  /// One text primitive (part 'A') at the insertion point.
  int DrawGraph(CDrawGraph* graph) override;
  /// Status 0: its own colour, solid; 1: the selected text colour, dotted; 3: the third status colour,
  /// solid; other statuses leave both unchanged.
  void GetDrawInfo(unsigned char status, char part, COLORREF& color, int& lineType) override;
  int QueryBasicType() override { return kType; }
  /// Texts keep no file records: both write and read nothing.
  int SaveData(FILE* /*fp*/) override { return 1; }
  int LoadData(FILE* /*fp*/) override { return 1; }

  float m_fX, m_fY;      ///< insertion point (top left of the text)
  float m_fHeightOrg;    ///< height as the store's text shortcut first gave it
  float m_fHeight;       ///< height
  float m_fAngle;        ///< degrees
  CString m_strText;
  COLORREF m_crColor;
};
