// The orthogonal and arc grid data dialogs with their previews.
#include "draftkit/commands/grid_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "draftkit/commands/grid_commands.h"
#include "draftkit/shared/text_parsing.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_template.h"
#include "sketchkit/records.h"
#include "widgetry/planar_functions.h"

namespace ui = platform::ui;

// Turns what the user types into a live drawing of a grid. Both dialogs follow one path: a change
// handler reaches UpdatePreview, which makes a new pen, copies the controls into the command's
// static settings, parses the two span texts into axis positions, draws lines and a base-point
// cross, and hands the pen to the preview window. The orthogonal dialog parses into local lists
// and also draws dimensions, while the arc dialog works directly on the lists of its command and
// has an error line for too large an angle. A flag holds all redrawing back until the controls are
// filled.
const char* const kTextArcTotalTooLarge = "开间角总计不能大于360度";

namespace {

constexpr float kPiF = 3.1415927f;
constexpr int kSpanLimit = 100;
constexpr float kDimOffset = 3600.0f;
/// The pen scale of the preview drawing: it sizes the dimension texts and end marks.
constexpr float kPreviewScale = 500.0f;
/// The grid size up to which the preview draws its dimension texts, end marks, dimension offsets and
/// base-point cross at their own model sizes. The window fits a larger grid into the same pixels, so these
/// grow with the grid and keep the size they have in the picture of a grid of this size; at their own
/// sizes they would shrink below what the window draws (the texts) or below what can be told from the grid
/// lines (the cross).
constexpr float kPreviewGridSize = 30000.0f;
const char* const kSpanHint = "开间和进深的数据格式: 3600*5;6600*5;9000*2 等";

// Called through the comma expression in both constructors, so the templates are registered before
// the CDialog base is given its id. The static flag makes each later call return at once.
void RegisterTemplates() {
  static bool registered = false;
  if (registered) return;
  registered = true;

  ui::DialogTemplate ortho;
  ortho.caption = "正交轴网数据";
  ortho.cx = 330;
  ortho.cy = 200;
  ortho.items = {
      ui::Disabled(ui::NotVisible(ui::PushButton("IDC_DXF_BNT_ORTHO_GRID", IDC_DXF_BNT_ORTHO_GRID, 7, 7, 200, 170))),
      ui::LText("开间", IDC_STATIC, 215, 10, 40, 8),
      ui::EditText(IDC_GRID_SPAN1, 215, 20, 108, 13, ES_AUTOHSCROLL),
      ui::LText("进深", IDC_STATIC, 215, 38, 40, 8),
      ui::EditText(IDC_GRID_SPAN2, 215, 48, 108, 13, ES_AUTOHSCROLL),
      ui::LText("转角(度)", IDC_STATIC, 215, 66, 50, 8),
      ui::EditText(IDC_GRID_ANGLE, 215, 76, 108, 13, ES_AUTOHSCROLL),
      ui::LText("插入点", IDC_STATIC, 215, 94, 40, 8),
      ui::ComboBox(IDC_GRID_BASEPT, 215, 104, 108, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
      ui::LText(kSpanHint, IDC_STATIC, 7, 182, 200, 10),
      ui::DefPushButton("确定", IDOK, 215, 160, 50, 14),
      ui::PushButton("取消", IDCANCEL, 273, 160, 50, 14),
  };
  ui::RegisterDialog(IDD_ORTHO_GRID, ortho);

  ui::DialogTemplate arc;
  arc.caption = "圆弧轴网数据";
  arc.cx = 330;
  arc.cy = 214;
  arc.items = {
      ui::Disabled(ui::NotVisible(ui::PushButton("IDC_DXF_BNT_ARC_GRID", IDC_DXF_BNT_ARC_GRID, 7, 7, 200, 170))),
      ui::LText("圆弧开间角", IDC_STATIC, 215, 10, 50, 8),
      ui::EditText(IDC_GRID_SPAN1, 215, 20, 108, 13, ES_AUTOHSCROLL),
      ui::LText("进深", IDC_STATIC, 215, 38, 40, 8),
      ui::EditText(IDC_GRID_SPAN2, 215, 48, 108, 13, ES_AUTOHSCROLL),
      ui::LText("内半径(mm)", IDC_STATIC, 215, 66, 50, 8),
      ui::EditText(IDC_GRID_INNER_RADIUS, 215, 76, 108, 13, ES_AUTOHSCROLL),
      ui::LText("转角(度)", IDC_STATIC, 215, 94, 50, 8),
      ui::EditText(IDC_GRID_ANGLE, 215, 104, 108, 13, ES_AUTOHSCROLL),
      ui::LText("插入点", IDC_STATIC, 215, 122, 40, 8),
      ui::ComboBox(IDC_GRID_BASEPT, 215, 132, 108, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
      ui::LText("", IDC_GRID_ERROR, 7, 182, 200, 10),
      ui::LText(kSpanHint, IDC_STATIC, 7, 196, 200, 10),
      ui::DefPushButton("确定", IDOK, 215, 174, 50, 14),
      ui::PushButton("取消", IDCANCEL, 273, 174, 50, 14),
  };
  ui::RegisterDialog(IDD_ARC_GRID, arc);
}

CString ItemText(CWnd* dlg, int id) {
  CString text;
  dlg->GetDlgItemText(id, text);
  return text;
}

/// The point turned counter-clockwise by t (radians) about the origin.
void Turn(float t, float& x, float& y) { widgetry::rotate_coordinate(-t, x, y); }

// Joins corner 0 to 2 and corner 1 to 3, so the corners must run round the square in order;
// otherwise two sides would be drawn instead of the diagonals.
void DrawCross(CPenSGT* pen, const CFPoint corners[4]) {
  pen->Draw_Line(CPenSGT::LT_CONTINUOUS, corners[0].x, corners[0].y, corners[2].x, corners[2].y, 1);
  pen->Draw_Line(CPenSGT::LT_CONTINUOUS, corners[1].x, corners[1].y, corners[3].x, corners[3].y, 1);
}

/// How much the preview's texts, marks and offsets grow for a grid whose larger side is `extent`.
float PreviewGrowth(float extent) {
  // Never shrinks: an extent of 30000 or less gives 1, and 60000 gives 2. An infinite or NaN
  // extent also gives 1, which keeps it out of the scale and the offsets.
  return std::isfinite(extent) && extent > kPreviewGridSize ? extent / kPreviewGridSize : 1.0f;
}

/// The distance from the least to the greatest position of the list (0 for an empty list).
float SpanOf(const CArray<float, float>& positions) {
  if (positions.GetSize() == 0) return 0.0f;
  float lo = positions[0], hi = positions[0];
  // Every position is looked at instead of just the ends, so the result does not depend on the
  // list being in ascending order.
  for (int i = 1; i < positions.GetSize(); ++i) lo = std::min(lo, positions[i]), hi = std::max(hi, positions[i]);
  return hi - lo;
}

/// The base-point cross of the four corners about their centre, its size times `growth`.
void DrawCross(CPenSGT* pen, const CFPoint corners[4], float growth) {
  // The mean of the corners is the centre even when the square is turned, so scaling about it
  // keeps both place and angle. With a growth of 2, a half-side of 1200 becomes 2400.
  const float cx = (corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4.0f;
  const float cy = (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4.0f;
  CFPoint grown[4];
  for (int i = 0; i < 4; ++i)
    grown[i] = CFPoint(cx + (corners[i].x - cx) * growth, cy + (corners[i].y - cy) * growth, 0.0f);
  DrawCross(pen, grown);
}

/// Hands the window the empty drawing, then frees the old pen and makes a new one (null when that fails).
void RenewPen(CDxfWnd& wnd, CBase_SGT& empty, CPenSGT*& pen) {
  // The window holds a bare pointer to the old pen, so it must let go before the delete. On the
  // first call the pen is null and the delete does nothing. Callers have to test the pen
  // afterwards, because a failed allocation gives null instead of throwing.
  wnd.SetDxf(&empty);
  delete pen;
  pen = new (std::nothrow) CPenSGT(nullptr);
}

// Without a window handle the drawing is only stored. Otherwise All is tried first, and Repaint is
// called only when All returns zero.
void Show(CDxfWnd& wnd, DXF* drawing) {
  wnd.SetDxf(drawing);
  if (wnd.GetSafeHwnd() == nullptr) return;
  if (!wnd.All()) wnd.Repaint();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The orthogonal grid dialog

IMPLEMENT_DYNAMIC(CDlgOrthoGrid, CDialog)

BEGIN_MESSAGE_MAP(CDlgOrthoGrid, CDialog)
  ON_EN_CHANGE(IDC_GRID_SPAN1, OnChangeSpan)
  ON_EN_CHANGE(IDC_GRID_SPAN2, OnChangeSpan)
  ON_EN_CHANGE(IDC_GRID_ANGLE, OnChangeAngle)
  ON_CBN_SELENDOK(IDC_GRID_BASEPT, OnSelBasePt)
END_MESSAGE_MAP()

CDlgOrthoGrid::CDlgOrthoGrid(CWnd* pParent)
    : CDialog((RegisterTemplates(), IDD_ORTHO_GRID), pParent), m_pCmd(nullptr), m_pPen(nullptr), m_bInited(0) {}

CDlgOrthoGrid::~CDlgOrthoGrid() {
  // The window member is destroyed after this body has run, so it would still point to the pen
  // during its own destruction if it were not cleared first.
  m_wndDxf.SetDxf(nullptr);
  delete m_pPen;
  m_pPen = nullptr;
}

void CDlgOrthoGrid::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GRID_BASEPT, m_cbBasePt);
}

BOOL CDlgOrthoGrid::OnInitDialog() {
  // Filling an edit control sends its change notification. With the flag at 0 UpdatePreview
  // returns at once; otherwise setting the first span would read the still empty second one and
  // overwrite the stored m_strCY before it had been shown.
  m_bInited = 0;
  CDialog::OnInitDialog();
  m_wndDxf.SetDxf(&m_empty);
  CreateDxfWnd(this, &m_wndDxf, IDC_DXF_BNT_ORTHO_GRID, 1);
  SetDlgItemText(IDC_GRID_SPAN1, CCmdAddOrthoGrid::m_strCX);
  SetDlgItemText(IDC_GRID_SPAN2, CCmdAddOrthoGrid::m_strCY);
  SetDlgItemFloat(this, IDC_GRID_ANGLE, CCmdAddOrthoGrid::m_fAngle, 2);
  m_cbBasePt.ResetContent();
  // The names come from the command object, so m_pCmd must be set before the dialog opens; with a
  // null pointer the list stays empty.
  if (m_pCmd != nullptr)
    for (const CString& name : m_pCmd->m_strBaseName) m_cbBasePt.AddString(name);
  // The list index is itself the base point type. This holds because the template's combo box has
  // no sort style, so the names keep the order of m_strBaseName.
  m_cbBasePt.SetCurSel(CCmdAddOrthoGrid::m_nBasePtType);
  m_bInited = 1;
  // The notifications sent during the filling were ignored, so the first picture has to be asked
  // for here.
  UpdatePreview();
  return TRUE;
}

void CDlgOrthoGrid::OnOK() {
  // The controls are read before the base call ends the dialog. The texts are stored as typed,
  // without being parsed here.
  CCmdAddOrthoGrid::m_strCX = ItemText(this, IDC_GRID_SPAN1);
  CCmdAddOrthoGrid::m_strCY = ItemText(this, IDC_GRID_SPAN2);
  CCmdAddOrthoGrid::m_fAngle = GetDlgItemFloat(this, IDC_GRID_ANGLE);
  CCmdAddOrthoGrid::m_nBasePtType = m_cbBasePt.GetCurSel();
  CDialog::OnOK();
}

void CDlgOrthoGrid::OnChangeSpan() { UpdatePreview(); }

void CDlgOrthoGrid::OnChangeAngle() {
  if (!m_bInited) return;
  const float angle = GetDlgItemFloat(this, IDC_GRID_ANGLE);
  // Takes off one turn at a time: 800 is rewritten as 440, whose notification rewrites it as 80,
  // and that one draws. The return avoids drawing again after the nested call. Exactly 360 and
  // negative angles are left as typed.
  if (angle > 360.0f) {
    SetDlgItemFloat(this, IDC_GRID_ANGLE, angle - 360.0f, 2);  // notifies again
    return;
  }
  UpdatePreview();
}

void CDlgOrthoGrid::OnSelBasePt() { UpdatePreview(); }

void CDlgOrthoGrid::UpdatePreview() {
  if (!m_bInited) return;
  RenewPen(m_wndDxf, m_empty, m_pPen);
  if (m_pPen == nullptr) return;
  CPenSGT* pen = m_pPen;
  pen->SetCurBiLi(kPreviewScale, 0);
  CCmdAddOrthoGrid::m_strCX = ItemText(this, IDC_GRID_SPAN1);
  CCmdAddOrthoGrid::m_strCY = ItemText(this, IDC_GRID_SPAN2);
  CCmdAddOrthoGrid::m_fAngle = GetDlgItemFloat(this, IDC_GRID_ANGLE);
  // Falls back to type 0 while the combo box is not yet attached to a window.
  CCmdAddOrthoGrid::m_nBasePtType = m_cbBasePt.GetSafeHwnd() != nullptr ? m_cbBasePt.GetCurSel() : 0;
  CArray<float, float> xs, ys;
  // When either text does not parse, nothing is drawn and the new, blank pen is shown, so the
  // picture of the last valid input does not linger.
  if (GetKuaData(CCmdAddOrthoGrid::m_strCX, xs, kSpanLimit) && GetKuaData(CCmdAddOrthoGrid::m_strCY, ys, kSpanLimit)) {
    const float angle = CCmdAddOrthoGrid::m_fAngle;
    const float t = angle * kPiF / 180.0f;
    const float growth = PreviewGrowth(std::max(SpanOf(xs), SpanOf(ys)));
    const float offset = kDimOffset * growth;
    // Replaces the base scale set above, now that the size of the grid is known. It must come
    // before the dimensions are drawn, as their texts take their size from it.
    pen->SetCurBiLi(kPreviewScale * growth, 0);
    pen->SetJTState(1);
    pen->SetCurColor("1");
    // The coordinates are passed by value, so turning them leaves the position lists alone and
    // each piece starts again from unturned positions.
    auto segment = [&](float x1, float y1, float x2, float y2) {
      Turn(t, x1, y1);
      Turn(t, x2, y2);
      pen->Draw_Line(CPenSGT::LT_CONTINUOUS, x1, y1, x2, y2, 1);
    };
    // Draws one piece per bay, not one line per axis. Three X positions and two Y positions give 2
    // x 2 = 4 pieces along X here and 3 x 1 = 3 along Y in the next loop. A list with a single
    // position gives no pieces in its own direction.
    for (int i = 0; i < ys.GetSize(); ++i)
      for (int j = 0; j + 1 < xs.GetSize(); ++j) segment(xs[j], ys[i], xs[j + 1], ys[i]);
    for (int i = 0; i < xs.GetSize(); ++i)
      for (int j = 0; j + 1 < ys.GetSize(); ++j) segment(xs[i], ys[j], xs[i], ys[j + 1]);
    pen->SetCurColor("7");
    // The cast drops the fraction towards zero: 30.7 becomes 30 and -30.7 becomes -30.
    const int whole = static_cast<int>(angle);
    CFPoint corners[4];
    const CFPoint b = CCmdAddOrthoGrid::GetInsPoint(xs, ys, CCmdAddOrthoGrid::m_nBasePtType, whole, corners);
    if (m_pCmd != nullptr) m_pCmd->m_ptInsert = b;
    DrawCross(pen, corners, growth);
    pen->SetJTState(0);
    const float w = static_cast<float>(whole);
    const float wr = w * kPiF / 180.0f;
    // This is the grid origin moved by the offset against the turned Y axis. At 0 degrees and
    // growth 1 it is (0, -3600), below the grid; at 90 degrees it is (3600, 0), to its right.
    float sx = offset * std::sin(t), sy = -offset * std::cos(t);
    for (int j = 0; j + 1 < xs.GetSize(); ++j) {
      // Lengths are cut to whole units, so 3600.5 is dimensioned as 3600, and the next dimension
      // starts where this one ends.
      const int d = static_cast<int>(xs[j + 1] - xs[j]);
      pen->Draw_AlignedDim(0, sx, sy, static_cast<float>(d), w, "TC");
      sx += static_cast<float>(d) * std::cos(wr);
      sy += static_cast<float>(d) * std::sin(wr);
    }
    // The direction of the turned Y axis: with w = 30 it points to 120 degrees.
    const float ur = (w + 90.0f) * kPiF / 180.0f;
    float s = 0.0f;
    for (int j = 0; j + 1 < ys.GetSize(); ++j) {
      const int d = static_cast<int>(ys[j + 1] - ys[j]);
      const float x1 = s * std::cos(ur), y1 = s * std::sin(ur);
      const float x2 = (s + static_cast<float>(d)) * std::cos(ur), y2 = (s + static_cast<float>(d)) * std::sin(ur);
      // The text point is the middle of the bay moved by the offset against the turned X axis. For
      // a first bay of 3600 at 0 degrees and growth 1 it is (-3600, 1800), left of the grid.
      const float tx = (x1 + x2) / 2.0f - offset * std::cos(t), ty = (y1 + y2) / 2.0f - offset * std::sin(t);
      pen->Draw_AlignedDim(0, x1, y1, x2, y2, tx, ty, "TC");
      s += static_cast<float>(d);
    }
  }
  Show(m_wndDxf, pen);
}

// ---------------------------------------------------------------------------------------------------------------
// The arc grid dialog

BEGIN_MESSAGE_MAP(CDlgArcGrid, CDialog)
  ON_EN_CHANGE(IDC_GRID_SPAN1, OnChangeDegrees)
  ON_EN_CHANGE(IDC_GRID_SPAN2, OnChangeOther)
  ON_EN_CHANGE(IDC_GRID_ANGLE, OnChangeAngle)
  ON_EN_CHANGE(IDC_GRID_INNER_RADIUS, OnChangeOther)
  ON_CBN_SELENDOK(IDC_GRID_BASEPT, OnSelBasePt)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgArcGrid::CDlgArcGrid(CWnd* pParent)
    : CDialog((RegisterTemplates(), IDD_ARC_GRID), pParent), m_pCmd(nullptr), m_pPen(nullptr), m_bInited(0) {}

CDlgArcGrid::~CDlgArcGrid() {
  m_wndDxf.SetDxf(nullptr);
  delete m_pPen;
  m_pPen = nullptr;
}

void CDlgArcGrid::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GRID_BASEPT, m_cbBasePt);
}

BOOL CDlgArcGrid::OnInitDialog() {
  m_bInited = 0;
  CDialog::OnInitDialog();
  m_wndDxf.SetDxf(&m_empty);
  CreateDxfWnd(this, &m_wndDxf, IDC_DXF_BNT_ARC_GRID, 1);
  SetDlgItemText(IDC_GRID_SPAN1, CCmdAddArcGrid::m_strDegrees);
  SetDlgItemText(IDC_GRID_SPAN2, CCmdAddArcGrid::m_strJinShen);
  SetDlgItemFloat(this, IDC_GRID_ANGLE, CCmdAddArcGrid::m_fAngle, 2);
  CString radius;
  // The inner radius is a member of the command object, not a static like the other settings, so
  // without a command there is no value to show and 0 is used.
  radius.Format("%d", m_pCmd != nullptr ? m_pCmd->m_nInnerRadius : 0);
  SetDlgItemText(IDC_GRID_INNER_RADIUS, radius);
  m_cbBasePt.ResetContent();
  if (m_pCmd != nullptr)
    for (const CString& name : m_pCmd->m_strBaseName) m_cbBasePt.AddString(name);
  m_cbBasePt.SetCurSel(CCmdAddArcGrid::m_nBasePtType);
  m_bInited = 1;
  UpdatePreview();
  return TRUE;
}

void CDlgArcGrid::OnOK() {
  CCmdAddArcGrid::m_strDegrees = ItemText(this, IDC_GRID_SPAN1);
  CCmdAddArcGrid::m_strJinShen = ItemText(this, IDC_GRID_SPAN2);
  CCmdAddArcGrid::m_fAngle = GetDlgItemFloat(this, IDC_GRID_ANGLE);
  CCmdAddArcGrid::m_nBasePtType = m_cbBasePt.GetCurSel();
  // atoi reads leading digits only: "1200.5" gives 1200, and an empty text gives 0.
  if (m_pCmd != nullptr) m_pCmd->m_nInnerRadius = std::atoi(ItemText(this, IDC_GRID_INNER_RADIUS));
  CDialog::OnOK();
}

HBRUSH CDlgArcGrid::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // The red is set after the base call so that the base handler cannot replace it. Only the text
  // colour changes; the brush stays the one the base chose.
  if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_GRID_ERROR) pDC->SetTextColor(RGB(255, 0, 0));
  return brush;
}

// Checks the total before anything is redrawn. Seven bays of 60 degrees make 420, so the message
// appears and the previous picture stays in the window; six make exactly 360 and pass. The message
// is cleared only here, once the angles fit again.
void CDlgArcGrid::OnChangeDegrees() {
  if (!m_bInited || m_pCmd == nullptr) return;
  CCmdAddArcGrid::m_strDegrees = ItemText(this, IDC_GRID_SPAN1);
  GetKuaData(CCmdAddArcGrid::m_strDegrees, m_pCmd->m_arDegree, kSpanLimit);
  const CArray<float, float>& a = m_pCmd->m_arDegree;
  if (a.GetSize() > 0 && a[a.GetSize() - 1] - a[0] > 360.0f) {
    SetDlgItemText(IDC_GRID_ERROR, kTextArcTotalTooLarge);
    return;
  }
  SetDlgItemText(IDC_GRID_ERROR, "");
  UpdatePreview();
}

void CDlgArcGrid::OnChangeOther() { UpdatePreview(); }

void CDlgArcGrid::OnChangeAngle() {
  if (!m_bInited) return;
  const float angle = GetDlgItemFloat(this, IDC_GRID_ANGLE);
  if (angle > 360.0f) {
    SetDlgItemFloat(this, IDC_GRID_ANGLE, angle - 360.0f, 2);  // notifies again
    return;
  }
  UpdatePreview();
}

void CDlgArcGrid::OnSelBasePt() { UpdatePreview(); }

void CDlgArcGrid::FreshPen() { RenewPen(m_wndDxf, m_empty, m_pPen); }

void CDlgArcGrid::UpdatePreview() {
  // A command is required, not optional as in the orthogonal dialog, because the parsed positions
  // are kept in its lists.
  if (!m_bInited || m_pCmd == nullptr) return;
  FreshPen();
  if (m_pPen == nullptr) {
    Show(m_wndDxf, &m_empty);
    return;
  }
  CPenSGT* pen = m_pPen;
  CCmdAddArcGrid::m_strDegrees = ItemText(this, IDC_GRID_SPAN1);
  CCmdAddArcGrid::m_strJinShen = ItemText(this, IDC_GRID_SPAN2);
  CCmdAddArcGrid::m_fAngle = GetDlgItemFloat(this, IDC_GRID_ANGLE);
  CCmdAddArcGrid::m_nBasePtType = m_cbBasePt.GetSafeHwnd() != nullptr ? m_cbBasePt.GetCurSel() : 0;
  m_pCmd->m_nInnerRadius = std::atoi(ItemText(this, IDC_GRID_INNER_RADIUS));
  CArray<float, float>& degrees = m_pCmd->m_arDegree;
  CArray<float, float>& radii = m_pCmd->m_arDepth;
  // The tests for empty lists are needed because the code below indexes the last element of both.
  if (!GetKuaData(CCmdAddArcGrid::m_strDegrees, degrees, kSpanLimit) ||
      !GetKuaData(CCmdAddArcGrid::m_strJinShen, radii, kSpanLimit) || degrees.GetSize() == 0 ||
      radii.GetSize() == 0) {
    Show(m_wndDxf, pen);
    return;
  }
  // Tested here as well, since the first drawing and changes to the other controls arrive without
  // passing through OnChangeDegrees. The new pen stays in m_pPen unshown until the next redraw or
  // the destructor frees it.
  if (degrees[degrees.GetSize() - 1] - degrees[0] > 360.0f) {
    SetDlgItemText(IDC_GRID_ERROR, kTextArcTotalTooLarge);
    Show(m_wndDxf, &m_empty);
    return;
  }
  // The command's own lists are raised in place: it reads them again before it lays the grid.
  const int inner = m_pCmd->m_nInnerRadius;
  // From here on the lists hold true radii and directions: with an inner radius of 5000 a depth
  // position of 3000 becomes 8000, and with a turn of 30 an angle position of 60 becomes 90. The
  // drawing and GetInsPoint below rely on this.
  for (int i = 0; i < radii.GetSize(); ++i) radii[i] += static_cast<float>(inner);
  for (int i = 0; i < degrees.GetSize(); ++i) degrees[i] += CCmdAddArcGrid::m_fAngle;
  const float a0 = degrees[0], a1 = degrees[degrees.GetSize() - 1];
  pen->SetJTState(1);
  pen->SetCurColor("1");
  for (int i = 0; i < radii.GetSize(); ++i) {
    const float r = radii[i];
    // On a full circle both ends point the same way, so the arc is drawn as two halves: 0 to 360
    // becomes 0 to 180 and 180 to 360. A span of 0 takes this branch too.
    if (std::fmod(std::fabs(a1 - a0), 360.0f) < 0.001f) {
      const float mid = (a0 + a1) / 2.0f;
      pen->Draw_Arc(CPenSGT::LT_CONTINUOUS, 0.0f, 0.0f, r, a0, mid, 1);
      pen->Draw_Arc(CPenSGT::LT_CONTINUOUS, 0.0f, 0.0f, r, mid, a1, 1);
    } else {
      pen->Draw_Arc(CPenSGT::LT_CONTINUOUS, 0.0f, 0.0f, r, a0, a1, 1);
    }
  }
  // The radial lines run from the inner radius to the last radius in the list cut to a whole
  // number, so 8000.5 gives 8000.
  const float outer = static_cast<float>(static_cast<int>(radii[radii.GetSize() - 1]));
  for (int i = 0; i < degrees.GetSize(); ++i) {
    const float a = degrees[i] * kPiF / 180.0f;
    const float r0 = static_cast<float>(inner);
    pen->Draw_Line(CPenSGT::LT_CONTINUOUS, r0 * std::cos(a), r0 * std::sin(a), outer * std::cos(a), outer * std::sin(a),
                   1);
  }
  pen->SetCurColor("7");
  CFPoint corners[4];
  // Only the corners are wanted. The returned base point is dropped, and m_ptInsert is not set
  // here as it is in the orthogonal preview.
  CCmdAddArcGrid::GetInsPoint(degrees, radii, CCmdAddArcGrid::m_nBasePtType, corners);
  float reach = 0.0f;  // the farthest the fan reaches from its centre
  // Absolute values are taken because a negative inner radius can be typed, which can make radii
  // negative. A reach of 60000 doubles the cross.
  for (int i = 0; i < radii.GetSize(); ++i) reach = std::max(reach, std::fabs(radii[i]));
  DrawCross(pen, corners, PreviewGrowth(reach));
  pen->SetJTState(0);
  Show(m_wndDxf, pen);
}
