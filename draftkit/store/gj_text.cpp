// The text component.
#include "draftkit/store/gj_text.h"

#include "draftkit/shared/draw_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/graph_entity.h"

// The colour is looked up once, here, so a later change of the settings' text colour leaves
// existing texts as they are.
CGjText::CGjText()
    : m_fX(0.0f),
      m_fY(0.0f),
      m_fHeightOrg(0.0f),
      m_fHeight(300.0f),
      m_fAngle(0.0f),
      m_crColor(GetAcadRGBColor(g_cTqProfile.m_nTextColor)) {
  set_Gjlx(kType);
}

CGjText::~CGjText() = default;

// The extent comes from the primitives, so DrawGraph must have filled the graph first; the index
// does that before it asks.
CFRect CGjText::GetFrect() { return GetDrawGraph()->GetFrect(); }

int CGjText::DrawGraph(CDrawGraph* graph) {
  graph->Draw_Text(m_fX, m_fY, m_fHeight, m_fAngle, static_cast<const char*>(m_strText), 'A');
  return 1;
}

void CGjText::GetDrawInfo(unsigned char status, char /*part*/, COLORREF& color, int& lineType) {
  switch (status) {
    case 0:
      color = m_crColor;
      lineType = 0;
      break;
    case 1:
      color = GetAcadRGBColor(g_cTqProfile.m_nTextColorS1);
      lineType = 1;
      break;
    case 3:
      color = GetAcadRGBColor(g_cTqProfile.m_nColorS3);
      lineType = 0;
      break;
    default:
      break;
  }
}
