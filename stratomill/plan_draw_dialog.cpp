/*
 * Lets the user pick points on a plan, either to build a polyline or to get the borehole sketch at
 * one place. m_nState steers it: 0 idle, 1 collecting points, 2 waiting for a sketch click; the
 * buttons start a state only from 0. Plan window messages go through OnPlanNotify, which turns the
 * pixel into survey coordinates, snaps to a borehole in mode 0 and then acts. Project data are
 * local and need m_dX0 and m_dY0 added, whereas m_Polygon is already in survey coordinates.
 * DrawPlan rebuilds the drawing, while DrawFeedback paints over it on the window.
 */
#include "stratomill/plan_draw_dialog.h"

#include <algorithm>
#include <cmath>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/ui/dc.h"
#include "platform/ui/win_app.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/view_wnds.h"

namespace {

// Colours of the plan (AutoCAD colour indices).
constexpr int kColourBorehole = 8;
constexpr int kColourOutlineText = 5;
constexpr int kColourOutline = 1;
constexpr int kColourPolyline = 6;
constexpr float kOutlineTextHeight = 2.0f;
constexpr float kOutlineTextOffset = 0.5f;
constexpr double kSketchUnit = 1.2;
/// The plan's background: red 254, green 254, blue 254.
constexpr COLORREF kPlanBackground = RGB(254, 254, 254);

// The feedback box.
constexpr int kCrossPixels = 6;
constexpr int kBoxGap = 10;
constexpr int kBoxPadding = 4;
constexpr int kBoxCorner = 10;
constexpr int kFontPixels = 16;
constexpr COLORREF kBoxFill = RGB(255, 255, 192);
constexpr COLORREF kBoxInk = RGB(0, 0, 255);
constexpr COLORREF kRubberBand = RGB(255, 0, 0);

const char* const kModeTexts[3] = {nullptr, "布置场地范围", "布置基坑轮廓"};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPlanDraw, CDialog)
  ON_BN_CLICKED(CDlgPlanDraw::IDC_DRAW, OnBtnDraw)
  ON_BN_CLICKED(CDlgPlanDraw::IDC_SKETCH, OnBtnSketch)
  ON_MESSAGE(WM_KVDXFWND_NOTIFY, OnKvDxfWndNotify)
END_MESSAGE_MAP()

CDlgPlanDraw::CDlgPlanDraw(CWnd* pParent) : CDialog(IDD, pParent) { RegisterPlanDrawDialogTemplate(); }

CDlgPlanDraw::~CDlgPlanDraw() {
  if (m_pPlanWnd != nullptr) {
    m_pPlanWnd->SetDxf(nullptr);
    if (m_pPlanWnd->GetSafeHwnd() != nullptr) m_pPlanWnd->DestroyWindow();
  }
  delete m_pPlanWnd;
  delete m_pPlanDxf;
}

BOOL CDlgPlanDraw::OnInitDialog() {
  CDialog::OnInitDialog();
  // Entry 0 of kModeTexts is null, so mode 0 keeps the template's texts.
  if (m_nMode == 1 || m_nMode == 2) {
    SetWindowText(kModeTexts[m_nMode]);
    SetDlgItemText(IDC_DRAW, kModeTexts[m_nMode]);
  }
  if (m_pPlanWnd == nullptr) m_pPlanWnd = new CDxfWnd;
  if (m_pPlanWnd->GetSafeHwnd() == nullptr) CreateDxfWnd(this, m_pPlanWnd, IDC_PLAN);
  DrawPlan();
  return TRUE;
}

// Rebuilds the whole drawing from the project and m_Polygon. The window holds a bare pointer, so
// it lets go of the old drawing before that is deleted and gets the new one once complete.
void CDlgPlanDraw::DrawPlan() {
  if (m_pPlanWnd != nullptr) m_pPlanWnd->SetDxf(nullptr);
  delete m_pPlanDxf;
  m_pPlanDxf = new CBase_SGT;
  CBase_SGT* d = m_pPlanDxf;
  d->New_MemDxf();
  d->Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.75f);
  d->SetCurStyle("HZ");
  d->SetCurColor(0);
  if (m_pGeoInfo != nullptr) {
    const double x0 = m_pGeoInfo->m_dX0, y0 = m_pGeoInfo->m_dY0;
    if (m_nMode == 0) {
      d->Push_ENV();
      d->SetCurColor(kColourBorehole);
      for (const CKvGeoZuanKong* zk : m_pGeoInfo->m_vecZuanKong)
        if (zk != nullptr) zk->DrawPingMianTu(d, x0, y0, 0);
      d->Pop_ENV();
    } else {
      const CGeoPolygon& outline = m_pGeoInfo->m_cOutline;
      const int n = outline.GetVertexCount();
      // The modulo closes the ring: with 4 vertices, i = 3 joins vertex 3 to vertex 0. An empty
      // outline skips the loop, so n is not 0 in the modulo.
      for (int i = 0; i < n; ++i) {
        const CGeoVertex& a = outline.GetVertex(i);
        const CGeoVertex& b = outline.GetVertex((i + 1) % n);
        const double sx = a.x + x0, sy = a.y + y0;
        CString text;
        text.Format("%.0f,%.0f,%.0f", sx, sy, a.z);
        d->SetCurColor(kColourOutlineText);
        d->Draw_Text(static_cast<float>(sx + kOutlineTextOffset), static_cast<float>(sy + kOutlineTextOffset),
                     kOutlineTextHeight, 0.0f, text);
        d->SetCurColor(kColourOutline);
        d->Draw_Line(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(b.x + x0),
                     static_cast<float>(b.y + y0));
      }
    }
  }
  const int n = m_Polygon.GetVertexCount();
  if (n >= 2) {
    d->SetCurColor(kColourPolyline);
    // Mode 0 leaves the line open, other modes close it: 3 points give 2 edges or 3.
    const int edges = m_nMode == 0 ? n - 1 : n;
    for (int i = 0; i < edges; ++i) {
      const CGeoVertex& a = m_Polygon.GetVertex(i);
      const CGeoVertex& b = m_Polygon.GetVertex((i + 1) % n);
      d->Draw_Line(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                   static_cast<float>(b.y));
    }
  }
  if (m_pPlanWnd != nullptr && m_pPlanWnd->GetSafeHwnd() != nullptr) {
    m_pPlanWnd->SetBackColor(kPlanBackground);
    m_pPlanWnd->SetDxf(d);
    m_pPlanWnd->All();
  }
}

void CDlgPlanDraw::StartInteraction(int state) {
  m_bFeedback = 1;
  m_nState = state;
  if (m_pPlanWnd != nullptr && m_pPlanWnd->GetSafeHwnd() != nullptr) {
    m_pPlanWnd->SetFocus();
    m_pPlanWnd->SetDrawingFlag(true);
    m_pPlanWnd->SetCrossFlag(true);
  }
}

void CDlgPlanDraw::EndInteraction() {
  m_nState = 0;
  m_bFeedback = 0;
  if (m_pPlanWnd != nullptr) {
    m_pPlanWnd->SetDrawingFlag(false);
    m_pPlanWnd->SetCrossFlag(false);
  }
}

void CDlgPlanDraw::OnBtnDraw() {
  if (m_nState != 0) return;
  StartInteraction(1);
  // Points and boreholes are parallel lists, emptied together here and extended together in
  // OnPlanNotify, so the same index in both means the same click.
  m_Polygon.Clear();
  m_aZuanKong.RemoveAll();
  DrawPlan();
}

void CDlgPlanDraw::OnBtnSketch() {
  if (m_nState != 0) return;
  StartInteraction(2);
}

CPoint CDlgPlanDraw::SurveyToPixel(double x, double y) const {
  return m_pPlanWnd != nullptr ? m_pPlanWnd->ModelToClient(x, y) : CPoint(0, 0);
}

LRESULT CDlgPlanDraw::OnKvDxfWndNotify(WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign of positions left of or above the window: 0xFFFB becomes -5,
  // not 65531.
  return OnPlanNotify(wParam, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
}

bool CDlgPlanDraw::PixelToSurvey(CPoint pixel, double& x, double& y) const {
  if (m_pPlanWnd == nullptr) return false;
  const CFCoor& c = m_pPlanWnd->GetCoor();
  const double scale = c.GetScale();
  // The negated test refuses a NaN scale as well as zero and negative ones; x and y are then left
  // untouched.
  if (!(scale > 0.0)) return false;
  // Scale is pixels per survey unit: with scale 2 and origin 100, pixel 50 is 125. With reversed
  // y, pixel 50 counts as -50 and gives 75.
  x = pixel.x / scale + c.m_ptOrigin.x;
  y = (c.IsReverseY() ? -pixel.y : pixel.y) / scale + c.m_ptOrigin.y;
  return true;
}

CKvGeoZuanKong* CDlgPlanDraw::FindHover(double& x, double& y) const {
  if (m_pGeoInfo == nullptr || m_pPlanWnd == nullptr) return nullptr;
  // The reach is fixed on the screen, so halving the scale doubles it in survey units. The
  // division relies on PixelToSurvey having refused a zero scale first.
  const float limit = static_cast<float>(kSnapPixels / m_pPlanWnd->GetCoor().GetScale());
  const auto& list = m_pGeoInfo->m_vecZuanKong;
  const int survey = std::min(m_pGeoInfo->m_nZKCount, static_cast<int>(list.size()));
  for (int i = 0; i < survey; ++i) {
    CKvGeoZuanKong* zk = list[static_cast<size_t>(i)];
    if (zk == nullptr) continue;
    const double sx = zk->m_dX + m_pGeoInfo->m_dX0, sy = zk->m_dY + m_pGeoInfo->m_dY0;
    const float dx = static_cast<float>(sx - x), dy = static_cast<float>(sy - y);
    // The first borehole within reach wins, not the nearest, and x and y move onto it.
    if (std::sqrt(dx * dx + dy * dy) < limit) {
      x = sx;
      y = sy;
      return zk;
    }
  }
  return nullptr;
}

LRESULT CDlgPlanDraw::OnPlanNotify(WPARAM code, CPoint pixel) {
  double px = 0.0, py = 0.0;
  if (!PixelToSurvey(pixel, px, py)) return 0;
  // Snapping precedes the switch, so a click near a borehole stores its exact position, not the
  // mouse's. In other modes and while idle, m_pHoverZK is not refreshed.
  if ((m_nState == 1 || m_nState == 2) && m_nMode == 0) m_pHoverZK = FindHover(px, py);
  switch (code) {
    case KVDXFWND_LBUTTON:
      if (m_nState == 1) {
        m_Polygon.AddVertex(CGeoVertex(px, py, 0.0));
        m_aZuanKong.Add(m_pHoverZK);
        DrawPlan();
      } else if (m_nState == 2) {
        if (SketchAt(px, py)) {
          EndInteraction();
          if (m_pPlanWnd != nullptr) m_pPlanWnd->Repaint();
        }
      }
      break;
    case KVDXFWND_RBUTTON:
      if (m_nState == 1) {
        EndInteraction();
        Invalidate();
      } else if (m_pPlanWnd != nullptr) {
        m_pPlanWnd->SetRButtonFlag(true);
      }
      break;
    case KVDXFWND_MOUSEMOVE:
      if (m_bFeedback) DrawFeedback(pixel);
      break;
    case KVDXFWND_FEEDBACK:
      m_bFeedback = !m_bFeedback;
      if (m_pPlanWnd != nullptr) m_pPlanWnd->Repaint();
      if (m_bFeedback) DrawFeedback(pixel);
      break;
    default:
      break;
  }
  return 0;
}

CStratomillData* CDlgPlanDraw::SketchModel() const {
  if (m_pModel != nullptr) return m_pModel;
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  return frame != nullptr ? frame->ShownModel() : nullptr;
}

bool CDlgPlanDraw::SketchAt(double x, double y) {
  if (m_pGeoInfo == nullptr) return false;
  if (m_pHoverZK != nullptr) {
    ShowSketch(*m_pHoverZK);
    return true;
  }
  const CGeoVertex q(x - m_pGeoInfo->m_dX0, y - m_pGeoInfo->m_dY0, 0.0);
  if (m_pGeoInfo->m_cOutline.IsPointIn(q) == 0) return false;  // outside the site: keep waiting
  CKvGeoZuanKong zk;
  // The query is in local coordinates: a click at 1250 with m_dX0 1000 asks for 250. Without a
  // model, zk gets only its position and is still shown.
  if (CStratomillData* model = SketchModel()) model->GetVirtualZK(q.x, q.y, &zk);
  zk.m_dX = q.x;
  zk.m_dY = q.y;
  ShowSketch(zk);
  return true;
}

void CDlgPlanDraw::ShowSketch(const CKvGeoZuanKong& zk) {
  CBase_SGT sketch;
  sketch.New_MemDxf();
  zk.DrawZhuZhuangJT(&sketch, m_pGeoInfo->m_vecDiCeng, 0.0, 0.0, m_pGeoInfo->m_dX0, m_pGeoInfo->m_dY0,
                     kSketchUnit);
  Show_DXF(&sketch, 0, 0);
}

void CDlgPlanDraw::DrawFeedback(CPoint pixel) {
  if (m_pPlanWnd == nullptr || m_pPlanWnd->GetSafeHwnd() == nullptr) return;
  m_pPlanWnd->Repaint();  // takes the previous box and rubber band away
  double x = 0.0, y = 0.0;
  if (!PixelToSurvey(pixel, x, y)) return;
  int a = pixel.x, b = pixel.y;
  // While drawing, the text and cross take the snapped borehole's position, which is the point a
  // click would store.
  if (m_nState == 1 && m_pHoverZK != nullptr && m_pGeoInfo != nullptr) {
    x = m_pHoverZK->m_dX + m_pGeoInfo->m_dX0;
    y = m_pHoverZK->m_dY + m_pGeoInfo->m_dY0;
    const CPoint p = m_pPlanWnd->ModelToClient(x, y);
    a = p.x;
    b = p.y;
  }
  CString text;
  text.Format("(%.3f, %.3f)\n", x, y);

  CClientDC dc(m_pPlanWnd);
  if (m_nState == 1) {
    CPen red(PS_SOLID, 2, kRubberBand);
    CPen* oldPen = dc.SelectObject(&red);
    dc.MoveTo(a - kCrossPixels, b);
    dc.LineTo(a + kCrossPixels, b);
    dc.MoveTo(a, b - kCrossPixels);
    dc.LineTo(a, b + kCrossPixels);
    const int n = m_Polygon.GetVertexCount();
    if (n > 0) {
      const CGeoVertex& last = m_Polygon.GetVertex(n - 1);
      const CPoint from = m_pPlanWnd->ModelToClient(last.x, last.y);
      dc.MoveTo(from.x, from.y);
      dc.LineTo(a, b);
    }
    dc.SelectObject(oldPen);
    text += "鼠标右键结束";
    a += 5;
    b -= 5;
  }

  CFont font;
  font.CreateFont(kFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Times New Roman");
  // The font has to be selected before measuring, as DT_CALCRECT sizes the text in the current
  // font without drawing it.
  CFont* oldFont = dc.SelectObject(&font);
  CRect measure(0, 0, 0, 0);
  dc.DrawText(text, &measure, DT_CALCRECT | DT_LEFT);
  const int w = measure.Width() + 2 * kBoxPadding, h = measure.Height() + 2 * kBoxPadding;
  CRect client;
  m_pPlanWnd->GetClientRect(&client);
  CRect box;
  box.left = a + kBoxGap;
  box.right = box.left + w;
  // The box prefers the upper right and flips across the point at an edge: with a = 350, w = 108
  // and a client width of 400, the right side would be 468, so the box spans 232 to 340.
  if (box.right > client.right) {
    box.right = a - kBoxGap;
    box.left = box.right - w;
  }
  box.bottom = b - kBoxGap;
  box.top = box.bottom - h;
  if (box.top < client.top) {
    box.top = b + kBoxGap;
    box.bottom = box.top + h;
  }
  m_rcFeedback = box;
  m_strFeedback = text;

  CPen blue(PS_SOLID, 1, kBoxInk);
  CBrush yellow(kBoxFill);
  CPen* oldPen = dc.SelectObject(&blue);
  CBrush* oldBrush = dc.SelectObject(&yellow);
  // R2_MASKPEN ANDs the colours with the screen, so plan lines show through the fill: the
  // background 254,254,254 becomes 254,254,192 and black stays black.
  const int oldRop = dc.SetROP2(R2_MASKPEN);
  dc.RoundRect(box.left, box.top, box.right, box.bottom, kBoxCorner, kBoxCorner);
  dc.SetROP2(oldRop);
  // The old objects go back in because blue and yellow are destroyed before dc, and a pen or brush
  // still selected in a device context cannot be deleted.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kBoxInk);
  CRect inner = box;
  inner.DeflateRect(kBoxPadding, kBoxPadding);
  dc.DrawText(text, &inner, DT_LEFT);
  dc.SelectObject(oldFont);
}
