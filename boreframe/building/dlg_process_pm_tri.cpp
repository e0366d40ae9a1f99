/*
 * Shows a triangulation of boreholes as a preview and lets the user mark triangles as kept or
 * rejected before the caller goes on. Two flag lists indexed by triangle number hold the whole
 * state: the handlers change the flags, then Form_Dxf rebuilds both images from them. The mesh,
 * vertex map and project are only read, through GetTriangleBorehole, which turns a triangle corner
 * into a borehole index. The caller must set those three pointers before the dialog opens, because
 * OnInitDialog sizes the flag lists from the mesh.
 */
#include "boreframe/building/dlg_process_pm_tri.h"

#include <algorithm>
#include <cmath>

#include "boreframe/data/geo_info_base.h"
#include "platform/ui/dialog_template.h"
#include "scenecore/meshing/easy_mesh_scapt.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/easy_input.h"
#include "widgetry/view_wnds.h"

namespace ui = platform::ui;

namespace {

// Colours of the preview (AutoCAD colour indices).
constexpr int kColourTriangle = 8;
constexpr int kColourUnreasonable = 1;
constexpr int kColourDeleted = 9;
constexpr int kColourEdge = 5;
constexpr int kColourBorehole = 5;
/// The preview's light background: red 255, green 255, blue 244.
constexpr COLORREF kPreviewBackground = 16056319;
constexpr float kBoreholeRadius = 1.0f;
constexpr float kNameHeight = 3.5f;
constexpr float kNameOffset = 0.5f;
constexpr double kPi = 3.14159265358979323846;

/// The angle at (x0, y0) between the edges to (x1, y1) and (x2, y2): the arc cosine of their normalised dot
/// product (clamped into [-1, 1] against round-off); 0 when an edge has no length.
double CornerAngle(double x0, double y0, double x1, double y1, double x2, double y2) {
  const double ux = x1 - x0, uy = y1 - y0, vx = x2 - x0, vy = y2 - y0;
  const double lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
  if (lu <= 0.0 || lv <= 0.0) return 0.0;
  return std::acos(std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0));
}

}  // namespace

// Works in radians. Corners (0,0), (1,0), (0,1) have angles of pi/2, pi/4 and pi/4, so the result
// is about 0.785. Collinear or coincident corners give 0 up to rounding, which makes degenerate
// triangles the first to fall below a limit.
double SmallestInnerAngle(double x1, double y1, double x2, double y2, double x3, double y3) {
  return std::min({CornerAngle(x1, y1, x2, y2, x3, y3), CornerAngle(x2, y2, x3, y3, x1, y1),
                   CornerAngle(x3, y3, x1, y1, x2, y2)});
}

void RegisterProcessPmTriDialogTemplate() {
  ui::DialogTemplate t;
  t.caption = "处理三角形剖面组";
  t.cx = 390;
  t.cy = 269;
  t.fontFace = "宋体";
  t.pointSize = 10;
  t.items = {
      ui::Disabled(ui::NotVisible(
          ui::PushButton("IDC_BTN_TRIPMZ", CDlgProcessPmTri::IDC_BTN_TRIPMZ, 3, 3, 383, 243))),
      ui::PushButton("删除", CDlgProcessPmTri::IDC_BTN_DELTRI, 3, 251, 36, 14),
      ui::PushButton("恢复", CDlgProcessPmTri::IDC_BTN_RETTRI, 41, 251, 36, 14),
      ui::PushButton("搜索不合理三角形剖面组", CDlgProcessPmTri::IDC_BTN_FINDNOTVALID, 79, 251, 96, 14),
      ui::PushButton("批量删除不合理三角形剖面组", CDlgProcessPmTri::IDC_BTN_FINDNOTVALID2, 177, 251, 110, 14),
      ui::DefPushButton("处理继续", IDOK, 289, 251, 48, 14),
      ui::PushButton("不处理继续", IDCANCEL, 339, 251, 48, 14),
  };
  ui::RegisterDialog(CDlgProcessPmTri::IDD, t);
}

BEGIN_MESSAGE_MAP(CDlgProcessPmTri, CDialog)
  ON_BN_CLICKED(CDlgProcessPmTri::IDC_BTN_DELTRI, OnDelTri)
  ON_BN_CLICKED(CDlgProcessPmTri::IDC_BTN_FINDNOTVALID, OnBtnFindnotvalid)
  ON_BN_CLICKED(CDlgProcessPmTri::IDC_BTN_FINDNOTVALID2, OnBtnFindnotvalid2)
  ON_BN_CLICKED(CDlgProcessPmTri::IDC_BTN_RETTRI, OnRetTri)
END_MESSAGE_MAP()

CDlgProcessPmTri::CDlgProcessPmTri(CWnd* pParent) : CDialog(IDD, pParent) { RegisterProcessPmTriDialogTemplate(); }

// The preview window goes first, while the images it was handed through SetDxf and SetSecondDxf
// still exist.
CDlgProcessPmTri::~CDlgProcessPmTri() {
  delete m_pDxfWnd;
  delete m_pTriDxf;
  delete m_pZKDxf;
}

void CDlgProcessPmTri::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

int CDlgProcessPmTri::GetTriangleCount() const {
  return m_pMesh != nullptr ? static_cast<int>(m_pMesh->NumOfTriangels()) : 0;
}

int CDlgProcessPmTri::GetTriangleBorehole(int t, int k) const {
  if (m_pMesh == nullptr || m_pVecMap == nullptr || m_pGeoInfo == nullptr || t < 0 || t >= GetTriangleCount() ||
      k < 0 || k > 2)
    return -1;
  // The -1 start values make a corner that the mesh leaves unset fail the range check below.
  int v[3] = {-1, -1, -1};
  m_pMesh->Get_Triangles_Vertex(t, v[0], v[1], v[2]);
  if (v[k] < 0 || v[k] >= static_cast<int>(m_pVecMap->size())) return -1;
  const int b = (*m_pVecMap)[static_cast<size_t>(v[k])];
  const auto& boreholes = m_pGeoInfo->m_vecZuanKong;
  // Null borehole entries are rejected here too, so a result of 0 or more lets callers dereference
  // m_pGeoInfo and the borehole without further checks.
  if (b < 0 || b >= static_cast<int>(boreholes.size()) || boreholes[static_cast<size_t>(b)] == nullptr) return -1;
  return b;
}

BOOL CDlgProcessPmTri::OnInitDialog() {
  CDialog::OnInitDialog();
  // Both lists restart at 1 each time the dialog opens, so decisions from an earlier run do not
  // carry over. They must be filled before Form_Dxf, which draws no triangle beyond their length.
  const int n = GetTriangleCount();
  m_aFlag.RemoveAll();
  m_aValid.RemoveAll();
  for (int t = 0; t < n; ++t) {
    m_aFlag.Add(1);
    m_aValid.Add(1);
  }
  if (m_pDxfWnd == nullptr) m_pDxfWnd = new CAdvDxfWnd;
  if (m_pDxfWnd->GetSafeHwnd() == nullptr) {
    m_pDxfWnd->SetBackColor(kPreviewBackground);
    CreateAdvDxfWnd(this, m_pDxfWnd, IDC_BTN_TRIPMZ);
  }
  Form_Dxf();
  m_pDxfWnd->All();
  return TRUE;
}

int CDlgProcessPmTri::Form_Dxf() {
  // The window must let go of the triangle image before it is deleted, or it would be left
  // pointing at freed memory.
  if (m_pDxfWnd != nullptr) m_pDxfWnd->SetDxf(nullptr);
  delete m_pTriDxf;
  m_pTriDxf = new CBase_SGT;
  m_pTriDxf->New_MemDxf();
  m_pTriDxf->SetCurColor(0);
  const int n = std::min(GetTriangleCount(), m_aFlag.GetSize());
  for (int t = 0; t < n && t < m_aValid.GetSize(); ++t) {
    const int b[3] = {GetTriangleBorehole(t, 0), GetTriangleBorehole(t, 1), GetTriangleBorehole(t, 2)};
    // A triangle with an unresolved corner is left out of the drawing, but the others keep their
    // numbers because ids come from t, not from a count of drawn triangles.
    if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
    const CKvGeoZuanKong* zk[3];
    for (int k = 0; k < 3; ++k) zk[k] = m_pGeoInfo->m_vecZuanKong[static_cast<size_t>(b[k])];
    // Single precision is used for drawing alone; the angle search reads the boreholes' double
    // coordinates.
    const float x1 = static_cast<float>(zk[0]->m_dX), y1 = static_cast<float>(zk[0]->m_dY);
    const float x2 = static_cast<float>(zk[1]->m_dX), y2 = static_cast<float>(zk[1]->m_dY);
    const float x3 = static_cast<float>(zk[2]->m_dX), y3 = static_cast<float>(zk[2]->m_dY);
    int colour = kColourTriangle;
    if (m_aValid[t] == 0) colour = kColourUnreasonable;
    if (m_aFlag[t] == 0) colour = kColourDeleted;
    // Entities drawn from here on carry this id, fill and edges alike, so picking either leads
    // back to the triangle. SetPickedFlags takes the 1 off again: triangle 0 is drawn as id 1.
    m_pTriDxf->SetCurGJIndex(t + 1);
    m_pTriDxf->SetCurColor(colour);
    // The solid takes four corners; repeating the first vertex closes it to a triangle.
    m_pTriDxf->Draw_Solid(x3, y3, x2, y2, x1, y1, x1, y1);
    if (m_aFlag[t] != 0) {
      m_pTriDxf->SetCurColor(kColourEdge);
      m_pTriDxf->Draw_Line(x3, y3, x2, y2, 1.0f);
      m_pTriDxf->Draw_Line(x2, y2, x1, y1, 1.0f);
      m_pTriDxf->Draw_Line(x1, y1, x3, y3, 1.0f);
    }
  }
  if (m_pDxfWnd != nullptr) {
    m_pDxfWnd->SetDxf(m_pTriDxf);
    m_pDxfWnd->Repaint();
    // The old borehole image is detached here because it is deleted just below.
    m_pDxfWnd->SetSecondDxf(nullptr);
  }

  delete m_pZKDxf;
  m_pZKDxf = new CBase_SGT;
  m_pZKDxf->New_MemDxf();
  m_pZKDxf->SetCurColor(kColourBorehole);
  m_pZKDxf->SetCurGJIndex(1);
  if (m_pGeoInfo != nullptr) {
    // Boreholes are drawn from the project list, so those that belong to no triangle appear as
    // well.
    for (const CKvGeoZuanKong* zk : m_pGeoInfo->m_vecZuanKong) {
      if (zk == nullptr) continue;
      const float x = static_cast<float>(zk->m_dX), y = static_cast<float>(zk->m_dY);
      m_pZKDxf->Draw_Circle(x, y, kBoreholeRadius, 1.0f);
      m_pZKDxf->Draw_Text(x + kNameOffset, y + kNameOffset, kNameHeight, 0.0f, zk->m_strName);
    }
  }
  if (m_pDxfWnd != nullptr) m_pDxfWnd->SetSecondDxf(m_pZKDxf);
  return 1;
}

// The result tells the handlers whether to redraw. It is true for any non-empty selection, even if
// no id in it matched a triangle.
bool CDlgProcessPmTri::SetPickedFlags(int keep, bool restoreValid) {
  if (m_pDxfWnd == nullptr || m_pDxfWnd->GetSelectCount() == 0) return false;
  for (int i = 0; i < m_pDxfWnd->GetSelectCount(); ++i) {
    const int t = m_pDxfWnd->GetSelectID(i) - 1;
    if (t < 0 || t >= m_aFlag.GetSize()) continue;  // names no triangle
    m_aFlag[t] = keep;
    // Clearing the mark on restore keeps the next batch delete from rejecting the same triangle
    // again, until a new search marks it.
    if (restoreValid && t < m_aValid.GetSize()) m_aValid[t] = 1;
  }
  return true;
}

void CDlgProcessPmTri::OnDelTri() {
  if (SetPickedFlags(0, false)) Form_Dxf();
}

void CDlgProcessPmTri::OnRetTri() {
  if (SetPickedFlags(1, true)) Form_Dxf();
}

void CDlgProcessPmTri::OnBtnFindnotvalid() {
  CEasyInput input(150, 80);
  double limit = kDefaultAngleLimit;
  input.AddDouble("三角形内角不小于(度)", &limit, "%.3f")->SetLimit(0.0, 180.0);
  // Leaving the input without confirming keeps the marks of the previous search.
  if (input.DoInput("不合理三角形条件") != 1) return;
  const double radians = limit * kPi / 180.0;
  for (int t = 0; t < m_aValid.GetSize(); ++t) {
    // The reset comes before the skips, so deleted triangles lose their old mark and are not
    // measured again.
    m_aValid[t] = 1;
    if (t >= m_aFlag.GetSize() || m_aFlag[t] != 1) continue;
    const int b[3] = {GetTriangleBorehole(t, 0), GetTriangleBorehole(t, 1), GetTriangleBorehole(t, 2)};
    if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
    const auto& zk = m_pGeoInfo->m_vecZuanKong;
    const CKvGeoZuanKong* p1 = zk[static_cast<size_t>(b[0])];
    const CKvGeoZuanKong* p2 = zk[static_cast<size_t>(b[1])];
    const CKvGeoZuanKong* p3 = zk[static_cast<size_t>(b[2])];
    // The comparison is strict: with the default limit of 10 degrees (about 0.1745 radians) a
    // smallest angle of 9 degrees is marked and one of 12 is not. A limit of 0 marks nothing, and
    // one clearly above 60 marks each triangle measured, since no triangle's smallest angle
    // exceeds 60 degrees.
    if (SmallestInnerAngle(p1->m_dX, p1->m_dY, p2->m_dX, p2->m_dY, p3->m_dX, p3->m_dY) < radians) m_aValid[t] = 0;
  }
  Form_Dxf();
  if (m_pDxfWnd != nullptr) m_pDxfWnd->All();
}

// Works from the marks of the last search; before any search all are 1 and nothing is rejected.
// The marks stay at 0, but the deleted colour takes precedence in the redraw.
void CDlgProcessPmTri::OnBtnFindnotvalid2() {
  for (int t = 0; t < m_aValid.GetSize() && t < m_aFlag.GetSize(); ++t)
    if (m_aValid[t] == 0) m_aFlag[t] = 0;
  if (GetTriangleCount() > 0) Form_Dxf();
}
