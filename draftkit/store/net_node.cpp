// Net node component.
#include "draftkit/store/net_node.h"

#include <algorithm>
#include <cstring>

#include "draftkit/shared/draw_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/graph_entity.h"
#include "draftkit/store/net_records.h"
#include "platform/ui/dc.h"
#include "widgetry/fcoor.h"
#include "widgetry/text_reader.h"

// Keeps one net node as a position in model units, paints it as a dot and stores it as a two-line
// text record. Draw takes the colour from GetDrawInfo and the size from DotRadius at each paint.
// LoadData sets the position but leaves m_rect alone, so OnCalcParameters must run after the
// position changes for GetFrect to match it.
CGjNetNode::CGjNetNode() : m_fX(0.0f), m_fY(0.0f) {
  set_Gjlx(kType);
  m_bDrawSelf = 1;
}

CGjNetNode::~CGjNetNode() = default;

void CGjNetNode::OnCalcParameters() {
  m_rect = CFRect(m_fX - 10.0f, m_fY - 10.0f, m_fX + 10.0f, m_fY + 10.0f);
}

int CGjNetNode::DrawGraph(CDrawGraph* graph) {
  graph->Draw_Point(m_fX, m_fY, 'A', 1);
  return 1;
}

void CGjNetNode::GetDrawInfo(unsigned char status, char /*part*/, COLORREF& color, int& lineType) {
  switch (status) {
    case 0:
      color = GetAcadRGBColor(g_cTqProfile.m_nNodeColor);
      lineType = 0;
      break;
    case 1:
      color = GetAcadRGBColor(g_cTqProfile.m_nNodeColorS1);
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

int CGjNetNode::DotRadius(const CFCoor& coor) {
  // With 100 model units to a pixel, 3 pixels are 300 units; the cap makes that 200, so the dot
  // shrinks to 2 pixels.
  const double model = std::min(coor.DPtoFP(3), static_cast<double>(kMaxDotRadius));
  return coor.FPtoDP(model);
}

int CGjNetNode::Draw(CDC* dc, CFCoor* coor) {
  if (m_byteStatus == 2) return 0;
  COLORREF color = 0;
  int lineType = 0;
  GetDrawInfo(m_byteStatus, 'A', color, lineType);
  const int r = DotRadius(*coor);
  const CPoint p = coor->FPtoDP(CFPoint(m_fX, m_fY, 0.0f));
  CBrush brush(color);
  CBrush* old = dc->SelectObject(&brush);
  dc->Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
  // The old brush goes back before the local one is destroyed, as a brush must not be deleted
  // while selected.
  dc->SelectObject(old);
  return 1;
}

int CGjNetNode::SaveData(FILE* fp) {
  // Fields are split by commas, so a locale with a decimal comma would break 1.5 into two fields.
  CNetRecordLocale locale;
  fprintf(fp, "###WangDian%d\n", static_cast<int>(m_dwGouJianNO));
  fprintf(fp, "%d,%d,%.5f,%.5f\n", static_cast<int>(m_dwGouJianNO), static_cast<int>(m_dwGouJianID), m_fX, m_fY);
  return 1;
}

int CGjNetNode::LoadData(FILE* fp) {
  char line[500];
  fgets_skip_comment(line, sizeof line, fp);
  // Refused before any member is changed.
  if (std::strstr(line, "###WangDian") == nullptr) return 0;
  fgets_skip_comment(line, sizeof line, fp);
  int no = 0, id = 0;
  float x = 0.0f, y = 0.0f;
  widgetry::vsscanf(line, "%d,%d,%f,%f", &no, &id, &x, &y);
  m_dwGouJianNO = static_cast<DWORD>(no);
  m_dwGouJianID = static_cast<DWORD>(id);
  set_Gjlx(kType);
  m_byteStatus = 0;
  m_fX = x;
  m_fY = y;
  return 1;
}
