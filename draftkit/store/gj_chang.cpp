/*
 * Shows a value field in one of three forms. Isolines and digit labels are primitives that
 * DrawGraph puts into the graph and GetDrawInfo colours later, using the part number as an index
 * into m_arColor. The cloud is instead a bitmap kept in a memory DC, which Draw stretches onto the
 * view. The colour ruler is cached in the same way and painted after the cloud. OnCalcParameters
 * has to run once a field is attached, because the region and origin the other methods work from
 * are set there.
 */
#include "draftkit/store/gj_chang.h"

#include <cmath>

#include "draftkit/services/view_services.h"
#include "draftkit/shared/draw_utils.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/graph_entity.h"

CGjChang::CGjChang() {
  m_bDrawSelfWithGraph = 1;
  m_dwKey = 0;
}

CGjChang::~CGjChang() {
  m_arColor.RemoveAll();
  if (m_dcCloud.GetSafeHdc() != nullptr) m_dcCloud.DeleteDC();
  if (m_dcRuler.GetSafeHdc() != nullptr) m_dcRuler.DeleteDC();
}

CFRect CGjChang::GetFrect() { return m_rcField; }

// Converts the field's extent to model units: an edge at 12 with scale 1000 lands at 12000.
// Without a field the former region stays. The ruler is marked for rebuilding in either case.
void CGjChang::OnCalcParameters() {
  if (m_pChang != nullptr) {
    const CFRect r = m_pChang->GetFRect();
    m_rcField = CFRect(r.x1 * m_fCoorScale, r.y1 * m_fCoorScale, r.x2 * m_fCoorScale, r.y2 * m_fCoorScale);
  }
  m_ptOrigin = CFPoint(m_rcField.x1, m_rcField.y1, 0.0f);
  m_bRulerDirty = 1;
}

int CGjChang::HitTest(const CFRegion&, int) { return 1; }

int CGjChang::HitTest(const CFRect&, int) { return IsVisable(); }

// Accepting every rectangle makes the index enter the field in each candidate cell of its extent.
int CGjChang::IndexHitTest(const CFRect&, int) { return 1; }

int CGjChang::DrawGraph(CDrawGraph* graph) {
  if (graph == nullptr) return 0;
  switch (m_nDisplayType) {
    // The graph gets only the region here; the picture itself is painted by Draw.
    case FIELD_CLOUD: graph->Set_Locator(m_rcField); break;
    case FIELD_ISOLINE: GenerateIsolineGraph(graph); break;
    default: GenerateDigitGraph(graph); break;
  }
  return 1;
}

void CGjChang::GenerateIsolineGraph(CDrawGraph* graph) {
  m_arColor.RemoveAll();
  if (m_pChang == nullptr) return;
  m_pChang->m_fValueFactor = m_fValueFactor;
  float min = 0, max = 0;
  m_pChang->GetMinMaxZ(min, max);
  // A range of 0 to 40 gives a step of 2 and the levels 0, 2 up to 38; the maximum itself is not
  // traced.
  float step = (max - min) / 20.0f;
  // In a flat field the step is 0 and this quotient is infinite or NaN. Either way the level test
  // below fails at k = 0 and no line is drawn.
  if (std::fabs(min / step) > 99999999.0f) step = 1.0f;
  m_pChang->m_nMode = m_nChangMode;
  // Twenty levels at most, each computed from the smallest value: adding a step too small for the
  // value's precision would otherwise never reach the largest value.
  for (int k = 0; k < 20; ++k) {
    const float level = min + static_cast<float>(k) * step;
    if (!(level < max)) break;
    m_pChang->TraceOne(level);
    m_arColor.Add(m_pChang->GetIndexColor(level));
    // One colour is added per level, so k is also the index of this level's colour in m_arColor.
    const char part = static_cast<char>(k);
    for (int i = 0; i < m_pChang->GetLineNum(); ++i) {
      const CChangLine& line = m_pChang->GetLine(i);
      // Written as j + 1 < size because size() - 1 would wrap round for an empty line.
      for (size_t j = 0; j + 1 < line.size(); ++j) {
        graph->Draw_Line(line[j].x * m_fCoorScale, line[j].y * m_fCoorScale, line[j + 1].x * m_fCoorScale,
                         line[j + 1].y * m_fCoorScale, 1.0f, part, 1);
        // A level gets at most one label, at the start of its first line.
        if (i == 0 && j == 0) {
          CString label;
          label.Format("%.2f", static_cast<double>(level * m_fValueFactor));
          graph->Draw_Text(line[0].x * m_fCoorScale, line[0].y * m_fCoorScale, 300.0f, 0.0f, label, part);
        }
      }
    }
  }
}

void CGjChang::GenerateDigitGraph(CDrawGraph* graph) {
  m_arColor.RemoveAll();
  if (m_pChang == nullptr) return;
  m_pChang->m_fValueFactor = m_fValueFactor;
  // The class number travels as a char part, so 127 classes (0 to 126) fit even where char is
  // signed.
  m_arColor.SetSize(127);
  float min = 0, max = 0;
  m_pChang->GetMinMaxZ(min, max);
  for (int i = 0; i < 127; ++i) m_arColor[i] = m_pChang->GetIndexColor(min + (max - min) / 127.0f * i);
  const float x2 = m_rcField.x2, y2 = m_rcField.y2;
  // Labels stand every 2000 model units from the lower corner. The 0.01 allows for rounding in the
  // sums, and a position that slips past the edge is pulled back onto it.
  for (float x = m_rcField.x1; x <= x2 + 0.01f; x += 2000.0f) {
    const float px = x > x2 ? x2 : x;
    for (float y = m_rcField.y1; y <= y2 + 0.01f; y += 2000.0f) {
      const float py = y > y2 ? y2 : y;
      // The field is asked in its own units, so the model position is divided by the scale again.
      if (!m_pChang->PointInChang(px / m_fCoorScale, py / m_fCoorScale)) continue;
      const float v = m_pChang->Get_Value(px / m_fCoorScale, py / m_fCoorScale);
      // A flat field has no spread to divide by: every value is in the first class.
      int c = max > min ? static_cast<int>((v - min) / (max - min) * 126.0f) : 0;
      // Keeps the class a valid index into the 127 colours. With a range of 0 to 10 the value 5
      // falls into class 63.
      if (c < 0) c = 0;
      if (c > 126) c = 126;
      CString label;
      label.Format("%.2f", static_cast<double>(v * m_fValueFactor));
      graph->Draw_Text(px, py, 300.0f, 0.0f, label, static_cast<char>(c));
    }
  }
}

void CGjChang::GetDrawInfo(unsigned char status, char part, COLORREF& color, int& lineType) {
  if (m_nDisplayType == FIELD_CLOUD) return;
  switch (status) {
    case 0: {
      // Until a graph has been generated there are no colours, and the caller's values stay as
      // they are.
      if (m_arColor.GetSize() == 0) return;
      int i = part < 0 ? 0 : part;
      if (i >= m_arColor.GetSize()) i = m_arColor.GetSize() - 1;
      color = m_arColor[i];
      lineType = PS_SOLID;
      break;
    }
    case 1:
      color = GetAcadRGBColor(g_cTqProfile.m_nNodeColorS1);
      lineType = PS_DOT;
      break;
    case 3:
      color = GetAcadRGBColor(g_cTqProfile.m_nColorS3);
      lineType = PS_SOLID;
      break;
    default: break;
  }
}

int CGjChang::Draw(CDC* dc, CFCoor* coor) {
  if (m_nDisplayType == FIELD_CLOUD) GenerateCloudGraph(dc, coor);
  DrawScaleRuler(dc, coor);
  return 1;
}

void CGjChang::GenerateCloudGraph(CDC* dc, CFCoor* coor) {
  if (dc == nullptr || coor == nullptr || m_pChang == nullptr) return;
  // The bitmap is made at the first draw and then only stretched to the current zoom; ReGen makes
  // it anew.
  if (!m_bCloudMade) {
    CreateCloudBitmap(dc, coor);
    m_bCloudMade = 1;
  }
  m_pChang->m_fValueFactor = m_fValueFactor;
  if (m_nCloudWidth <= 0 || m_nCloudHeight <= 0 || m_dcCloud.GetSafeHdc() == nullptr) return;
  const CRect r = coor->FPtoDP(m_rcField);
  const CPoint p = coor->FPtoDP(m_ptOrigin);
  // The origin is the region's lower corner while device y runs downward, so the top edge lies one
  // height above it.
  dc->StretchBlt(p.x, p.y - r.Height(), r.Width(), r.Height(), &m_dcCloud, 0, 0, m_nCloudWidth, m_nCloudHeight,
                 SRCCOPY);
}

void CGjChang::CreateCloudBitmap(CDC* dc, CFCoor* coor) {
  if (m_dcCloud.GetSafeHdc() != nullptr) m_dcCloud.DeleteDC();
  // Zero sizes keep GenerateCloudGraph from copying anything when the rebuild below ends early.
  m_nCloudWidth = m_nCloudHeight = 0;
  if (m_pChang == nullptr || coor == nullptr) return;
  m_pChang->m_nMode = m_nChangMode;
  m_pChang->DrawBaseMap(dc, &m_dcCloud, coor, m_nCloudWidth, m_nCloudHeight, 1000.0f);
  m_fCloudScale = coor->GetScale();
}

void CGjChang::CreateScaleRuler(CDC* dc, CFCoor* coor) {
  if (!m_bRulerDirty || dc == nullptr) return;
  m_bRulerDirty = 0;
  // The DC goes before the bitmap, since GDI does not delete a bitmap that is still selected into
  // a DC.
  if (m_dcRuler.GetSafeHdc() != nullptr) m_dcRuler.DeleteDC();
  m_bmpRuler.DeleteObject();
  m_bmpRuler.CreateCompatibleBitmap(dc, m_nRulerWidth, m_nRulerHeight);
  m_dcRuler.CreateCompatibleDC(dc);
  m_dcRuler.SelectObject(&m_bmpRuler);
  m_dcRuler.SetBkColor(g_cTqProfile.m_crBackground);
  m_dcRuler.FillSolidRect(0, 0, m_nRulerWidth, m_nRulerHeight, g_cTqProfile.m_crBackground);
  if (m_pChang != nullptr) m_pChang->DrawLegend(&m_dcRuler, CRect(0, 0, 200, 500), coor);
}

void CGjChang::DrawScaleRuler(CDC* dc, CFCoor* coor) {
  if (dc == nullptr) return;
  CreateScaleRuler(dc, coor);
  if (m_dcRuler.GetSafeHdc() == nullptr) return;
  TransparentBlt2(dc, 0, 0, 200, 500, &m_dcRuler, 0, 0, 200, 500, RGB(0, 0, 0));
}

int CGjChang::ReGen(CTqViewServices* view) {
  if (view != nullptr) {
    if (CDC* dc = view->GetMeasureDC()) {
      CreateCloudBitmap(dc, &view->GetViewCoor());
      CreateScaleRuler(dc, &view->GetViewCoor());
      view->ReleaseMeasureDC(dc);
    }
  }
  return CGouJianEx::ReGen(view);
}

// The type is stored first because DrawGraph, GetDrawInfo and Draw all branch on it.
void CGjChang::DisplayChang(CTqViewServices* view, FIELD_DISPLAY type) {
  m_nDisplayType = type;
  ReGen(view);
}
