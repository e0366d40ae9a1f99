// The view manager: zoom, fit, pan and previous views, the show and selection commands and their switching,
// undo and redo glue, the display and snap switches, the highlight box, the kept and the stored last view.
#include "draftkit/view/view_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "draftkit/services/frame_services.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/tq_database.h"
#include "draftkit/view/stock_commands.h"
#include "platform/core/profile.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"

CTqViewMgr* g_pCurViewMgr = nullptr;

IMPLEMENT_DYNCREATE(CTqViewMgr, CTqViewKernel)

namespace {

const char* const kTextZoomOutLimit = "已到缩小极限！";
const char* const kTextZoomInLimit = "已到放大极限！";
const char* const kTextNoUndo = "已经没有可以UNDO的操作了";
const char* const kTextNoRedo = "已经没有可以REDO的操作了";
const char* const kTextUndo = "UNDO: 回退一步";
const char* const kTextRedo = "REDO: 重做一步";
const char* const kTextNoSelect = "*当前操作不允许做对象选择*";

constexpr double kZoomStep = 1.2;
constexpr int kSavedViews = 10;
/// Part of the whole plan's width and height left free on each side by the whole-plan fit.
constexpr float kShowAllMargin = 0.03f;
/// Drawing units: a rectangle narrower or lower than this has no extent to fit the view to.
constexpr double kNoExtent = 1e-7;

// The seven values of the stored view, in order.
const char* const kCoorNames[7] = {"Coor.X", "Coor.Y", "Coor.Z", "Coor.Scale", "Coor.ReverseY", "Coor.Alpha",
                                   "Coor.Beta"};

float ClampScale(double s) {
  if (s < g_kvTqScaleMin) return g_kvTqScaleMin;
  if (s > g_kvTqScaleMax) return g_kvTqScaleMax;
  return static_cast<float>(s);
}

// A stored value as a number: the whole text (blanks aside) must be a finite number.
bool ParseStoredNumber(const CString& text, double& value) {
  const char* s = text;
  char* end = nullptr;
  value = std::strtod(s, &end);
  if (end == s) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0' && std::isfinite(value);
}

// The profile that stands for the registry key of the stored view: the key names the file, the sub-key
// its section.
platform::CProfile StoredViewProfile() {
  platform::CProfile profile;
  profile.SetAppName(g_cTqProfile.m_strRegKey);
  return profile;
}

// The base map's drawing with a memory context of the client size, released with the object.
struct OffscreenFrame {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  OffscreenFrame(CDC* compatible, int w, int h) {
    dc.CreateCompatibleDC(compatible);
    bitmap.CreateCompatibleBitmap(compatible, w > 0 ? w : 1, h > 0 ? h : 1);
    old = dc.SelectObject(&bitmap);
  }
  ~OffscreenFrame() {
    if (old != nullptr) dc.SelectObject(old);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction

CTqViewMgr::CTqViewMgr()
    : m_fHighLightX(0.0f),
      m_fHighLightY(0.0f),
      m_bHighLight(0),
      m_fHighLightSize(100.0f),
      m_nKeepCount(0),
      m_nTextHeight(0) {
  CDtWorkEx* selects[3] = {new CSingleSelect, new CWindowSelect, new CPolygonSelect};
  for (int i = 0; i < 3; ++i) {
    selects[i]->m_pView = this;
    selects[i]->m_nSelectMethod = i;
    m_pSelect[i] = selects[i];
  }
  m_pShowRect = new CShowRect;
  m_pShowRect->m_pView = this;
  m_pShowMove = new CShowMove;
  m_pShowMove->m_pView = this;
  m_nSelectMethod = -1;
  m_nShowMethod = 0;
  m_bSnapObject = 1;
  g_pCurViewMgr = this;
}

CTqViewMgr::~CTqViewMgr() {
  // Stacked references to the stock commands go first: the kernel's destructor deletes every other stacked
  // command and must not take a freed stock command for one of those.
  CTqViewKernel::StackList kept(10);
  while (!m_stack.IsEmpty()) {
    COperStackItem item = m_stack.RemoveHead();
    if (!IsStockObject(item.m_pWork)) kept.AddTail(item);
  }
  while (!kept.IsEmpty()) m_stack.AddTail(kept.RemoveHead());
  if (IsSelecting()) m_pCurWork = nullptr;
  for (CDtWorkEx*& select : m_pSelect) {
    delete select;
    select = nullptr;
  }
  if (m_pCurWork != nullptr && (m_pCurWork == m_pShowRect || m_pCurWork == m_pShowMove)) m_pCurWork = nullptr;
  delete m_pShowRect;
  m_pShowRect = nullptr;
  delete m_pShowMove;
  m_pShowMove = nullptr;
  if (g_pCurViewMgr == this) g_pCurViewMgr = nullptr;
  // The last view is stored as the view closes; a profile that cannot be written is named with its reason.
  platform::ClearSaveFailure();
  if (WriteLastCoordinateToReg() == 0 && platform::LastSaveFailureError() != 0)
    platform::Ui().MessageBox(platform::SaveFailureTextFor(StoredViewProfile().GetProfilePath()), "提示", MB_OK);
}

CRect CTqViewMgr::ClientArea() const {
  CRect rc(0, 0, 0, 0);
  if (GetSafeHwnd() != nullptr) GetClientRect(&rc);
  return rc;
}

CTqDataBase* CTqViewMgr::Store() const { return m_pDataBase != nullptr ? m_pDataBase : g_pCurDataBase; }

void CTqViewMgr::Refresh() {
  GetGouJianInViewPort(m_mapViewPort, ClientArea());
  m_bBaseDirty = 1;
  InvalidateView(1);
}

// ---------------------------------------------------------------------------------------------------------------
// Framework

LRESULT CTqViewMgr::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CTqViewKernel::WindowProc(message, wParam, lParam);
}

void CTqViewMgr::OnInitialUpdate() { CTqViewKernel::OnInitialUpdate(); }

void CTqViewMgr::OnOverlapBaseMap(CDC* pDC) { CTqViewKernel::OnOverlapBaseMap(pDC); }

void CTqViewMgr::OnSetFocus(CWnd* pOldWnd) {
  CTqViewKernel::OnSetFocus(pOldWnd);
  if (CTqFrameServices* frame = GetFrame()) frame->FocusToCommandLine();
}

void CTqViewMgr::OnSize(UINT nType, int cx, int cy) {
  CTqViewKernel::OnSize(nType, cx, cy);
  // A view still where the last whole-plan fit left it is fitted again for its new size; one the user
  // zoomed or panned since stays as it is.
  if (m_bFitKept && cx > 1 && cy > 1 && SameTransform(m_coor, m_coorFitted)) ShowWholePlan(false);
}

bool CTqViewMgr::SameTransform(const CFCoor& a, const CFCoor& b) {
  return a.m_ptOrigin.x == b.m_ptOrigin.x && a.m_ptOrigin.y == b.m_ptOrigin.y && a.m_ptOrigin.z == b.m_ptOrigin.z &&
         a.m_fScale == b.m_fScale && a.m_bReverseY == b.m_bReverseY && a.m_fAlpha == b.m_fAlpha &&
         a.m_fBeta == b.m_fBeta;
}

void CTqViewMgr::OnMButtonDown(UINT nFlags, CPoint point) {
  m_nShowMethod = 1;
  _SvrSwitchShowMethod();
  CTqViewKernel::OnMButtonDown(nFlags, point);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void CTqViewMgr::DoWork(CDtWorkEx* work) {
  if (!m_bBusy) {
    CTqViewKernel::DoWork(work);
    return;
  }
  CDtWorkEx* cur = m_pCurWork;
  if (cur != nullptr) cur->OnCancel();
  // Each stacked command is cancelled and deleted once, even when it stands on the stack twice; the current
  // command is ended below.
  std::set<CDtWorkEx*> ended;
  COperStackItem item;
  while (PopViewStack(item)) {
    CDtWorkEx* w = item.m_pWork;
    if (w == nullptr || IsStockObject(w) || w == cur || !ended.insert(w).second) continue;
    w->OnCancel();
    delete w;
  }
  if (cur != nullptr && !IsStockObject(cur)) {
    cur->OnCancel();  // commands take a second cancel without repeating its effects
    m_pCurWork = nullptr;
    delete cur;
  }
  m_nState = 0;
  m_bBusy = 0;
  m_nMessage = WM_DTVIEW_IDLE;
  m_pCurWork = nullptr;
  m_byFilter = 255;
  m_arTypes.RemoveAll();
  ClearSelectedList();
  if (GetSafeHwnd() == nullptr) {
    CTqViewKernel::DoWork(work);
    return;
  }
  CClientDC client(this);
  CreateBaseMap(&client);
  CTqViewKernel::DoWork(work);
  OffscreenFrame copy(&client, m_nBaseWidth, m_nBaseHeight);
  CopyBaseMap(&copy.dc, &client, &m_dcBase);
  OverlapBaseMap(&copy.dc, 7);
  BlitScreen(&client, &copy.dc);
}

int CTqViewMgr::GetMaxRect(CFPoint& lower, CFPoint& upper) {
  CTqDataBase* db = Store();
  if (db == nullptr) return 0;
  CFRect r = db->GetFrect();
  // Every component hidden: nothing to show.
  if (r.IsNull()) return 0;
  r.Normalize();
  if (m_bShowGrid) {
    CFRect grid = db->GetBackgrnd().GetFrect(&m_coor);
    grid.Normalize();
    r |= grid;
  }
  lower = CFPoint(r.x1, r.y1, 0.0f);
  upper = CFPoint(r.x2, r.y2, 0.0f);
  return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Services

void CTqViewMgr::_Svr_ShowAgain() {
  m_bBaseDirty = 1;
  InvalidateView(1);
}

void CTqViewMgr::_Svr_ShowAll() { _Fun_ShowAll(); }

void CTqViewMgr::_Svr_Extends() {
  CTqDataBase* db = Store();
  if (db == nullptr) return;
  CFRect r = db->GetFrect();
  if (r.IsNull()) return;
  r.Normalize();
  _Fun_ShowRect(CFPoint(r.x1, r.y1, 0.0f), CFPoint(r.x2, r.y2, 0.0f), 1, 1);
}

void CTqViewMgr::_Svr_ShowMove() {
  m_nShowMethod = 1;
  _SvrSwitchShowMethod();
}

void CTqViewMgr::_Svr_ShowRect() {
  m_nShowMethod = 0;
  _SvrSwitchShowMethod();
}

void CTqViewMgr::_Svr_ShowPre() { _Fun_ShowPre(); }

void CTqViewMgr::_Svr_ShowZoomOut() { Zoom(1.0 / kZoomStep); }

void CTqViewMgr::_Svr_ShowZoomIn() { Zoom(kZoomStep); }

void CTqViewMgr::Zoom(double factor) {
  const CRect rc = ClientArea();
  const double scale = m_coor.GetScale();
  const double oldW = rc.Width() / scale, oldH = rc.Height() / scale;
  const double s = factor > 1.0 ? scale * kZoomStep : scale / kZoomStep;
  CTqFrameServices* frame = GetFrame();
  // Only a step that leads further outside the limits is refused, so a view left outside can come back.
  if (s < g_kvTqScaleMin && s < scale) {
    if (frame != nullptr) frame->AppendPromptText(kTextZoomOutLimit);
    return;
  }
  if (s > g_kvTqScaleMax && s > scale) {
    if (frame != nullptr) frame->AppendPromptText(kTextZoomInLimit);
    return;
  }
  _Fun_SaveCoor();
  m_coor.SetScale(static_cast<float>(s));
  const double newW = rc.Width() / s, newH = rc.Height() / s;
  m_coor.m_ptOrigin.x = static_cast<float>(m_coor.m_ptOrigin.x + (oldW - newW) / 2.0);
  m_coor.m_ptOrigin.y = static_cast<float>(m_coor.m_ptOrigin.y - (oldH - newH) / 2.0);
  Refresh();
}

void CTqViewMgr::_SvrSwitchShowMethod() {
  CDtWorkEx* show = m_nShowMethod == 1 ? m_pShowMove : m_pShowRect;
  if (show == nullptr) return;
  if (IsShowing()) {
    m_pCurWork = show;
    show->m_bRepeat = 1;
    show->Run();
    return;
  }
  show->m_bRepeat = m_pCurWork == nullptr ? 1 : 0;
  CTqViewKernel::DoWork(show);
}

void CTqViewMgr::_Svr_Undo() {
  CTqDataBase* db = m_pDataBase;
  if (db == nullptr) return;
  CTqFrameServices* frame = GetFrame();
  if (!db->CanUndo()) {
    if (frame != nullptr) frame->AppendPromptText(kTextNoUndo);
    return;
  }
  if (frame != nullptr) frame->AppendPromptText(kTextUndo);
  db->Undo(GetSafeHwnd() != nullptr ? this : nullptr, &m_coor);
  m_bBaseDirty = 1;
}

void CTqViewMgr::_Svr_Redo() {
  CTqDataBase* db = m_pDataBase;
  if (db == nullptr) return;
  CTqFrameServices* frame = GetFrame();
  if (!db->CanRedo()) {
    if (frame != nullptr) frame->AppendPromptText(kTextNoRedo);
    return;
  }
  if (frame != nullptr) frame->AppendPromptText(kTextRedo);
  db->Redo(GetSafeHwnd() != nullptr ? this : nullptr, &m_coor);
  m_bBaseDirty = 1;
}

int CTqViewMgr::_Can_Select() {
  if (m_pCurWork == nullptr) return 0;
  if (IsSelecting() && m_pCurWork->m_pWaitingWork != nullptr) return 0;
  if (m_nState == DTS_NESTED || IsSelecting()) return 1;
  if (CTqFrameServices* frame = GetFrame()) frame->SetPromptText(kTextNoSelect);
  return 0;
}

void CTqViewMgr::_Svr_EditSSelect() {
  if (!_Can_Select()) return;
  m_nSelectMethod = 0;
  _Svr_EditSwitchSelectMethod();
}

void CTqViewMgr::_Svr_EditWSelect() {
  if (!_Can_Select()) return;
  m_nSelectMethod = 1;
  _Svr_EditSwitchSelectMethod();
}

void CTqViewMgr::_Svr_EditMSelect() {
  if (!_Can_Select()) return;
  m_nSelectMethod = 2;
  _Svr_EditSwitchSelectMethod();
}

void CTqViewMgr::_Svr_EditSwitchSelectMethod() {
  if (m_nSelectMethod < 0 || m_nSelectMethod > 2) m_nSelectMethod = 0;
  auto* select = static_cast<CSelectCommand*>(m_pSelect[m_nSelectMethod]);
  if (select == nullptr) return;
  select->m_bCompleting = 0;
  m_nInputCount = 0;
  if (!IsSelecting()) {
    // The state that asked for the selection is saved once; the selection runs over it.
    PushViewStack();
    select->m_byFilter = m_byFilter;
    select->m_arTypes.Copy(m_arTypes);
    m_pCurWork = select;
    select->Run();
    return;
  }
  const bool drawn = GetSafeHwnd() != nullptr;
  std::unique_ptr<CClientDC> client;
  std::unique_ptr<OffscreenFrame> copy;
  if (drawn) {
    client = std::make_unique<CClientDC>(this);
    copy = std::make_unique<OffscreenFrame>(client.get(), m_nBaseWidth, m_nBaseHeight);
    CopyBaseMap(&copy->dc, client.get(), &m_dcBase);
  }
  select->m_byFilter = m_byFilter;
  select->m_arTypes.Copy(m_arTypes);
  select->Init();
  m_pCurWork = select;
  select->Run();
  if (drawn) {
    OverlapBaseMap(&copy->dc, 7);
    BlitScreen(client.get(), &copy->dc);
  }
}

void CTqViewMgr::_Svr_SwitchToNextSelectMethod() {
  int method = m_nSelectMethod;
  if (method < 0) method = 0;
  if (method > 2) method = 2;
  m_nSelectMethod = (method + 1) % 3;
  _Svr_EditSwitchSelectMethod();
}

void CTqViewMgr::_Svr_SwitchCoordDisplay() {
  m_bShowCoord = !m_bShowCoord;
  if (CTqFrameServices* frame = GetFrame()) frame->SyncStsToStatusBar();
}

void CTqViewMgr::_Svr_SwitchGridDisplay() {
  m_bShowGrid = !m_bShowGrid;
  if (CTqFrameServices* frame = GetFrame()) frame->SyncStsToStatusBar();
  CTqDataBase* db = Store();
  if (db == nullptr || GetSafeHwnd() == nullptr) return;
  const int erase = m_bShowGrid ? 0 : 1;
  {
    CClientDC client(this);
    db->GetBackgrnd().Draw(&client, &m_coor, erase);
  }
  if (m_dcBase.GetSafeHdc() != nullptr) db->GetBackgrnd().Draw(&m_dcBase, &m_coor, erase);
}

void CTqViewMgr::_Svr_SwitchOrthoSnap() {
  const bool drawn = GetSafeHwnd() != nullptr;
  if (drawn) {
    CClientDC client(this);
    DrawRubberLine(&client);
  }
  m_bOrtho = !m_bOrtho;
  if (CTqFrameServices* frame = GetFrame()) frame->SyncStsToStatusBar();
  if (drawn) {
    CClientDC client(this);
    DrawRubberLine(&client);
  }
}

void CTqViewMgr::_Svr_SwitchGridSnap() {
  m_bSnapGrid = !m_bSnapGrid;
  if (CTqFrameServices* frame = GetFrame()) frame->SyncStsToStatusBar();
}

void CTqViewMgr::_Svr_SwitchObjectSnap() {
  m_bSnapObject = !m_bSnapObject;
  if (CTqFrameServices* frame = GetFrame()) frame->SyncStsToStatusBar();
}

void CTqViewMgr::_Svr_SwitchAngleSnap() {
  m_bSnapAngle = !m_bSnapAngle;
  if (CTqFrameServices* frame = GetFrame()) frame->SyncStsToStatusBar();
}

void CTqViewMgr::_Svr_ShowHighLight(float x, float y, float size) {
  m_fHighLightX = x;
  m_fHighLightY = y;
  m_fHighLightSize = size;
  m_bHighLight = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Transforms

void CTqViewMgr::_Fun_ShowRect(CFPoint corner1, CFPoint corner2, int repaint, int all) {
  if (corner1.x == corner2.x || corner1.y == corner2.y) return;
  const CFRect r(corner1, corner2);
  const CPoint keep = m_coor.FPtoDP(m_ptCur);
  FitRect(r, repaint, all, &keep);
}

void CTqViewMgr::FitRect(const CFRect& r, int repaint, int all, const CPoint* keep, bool save) {
  const CRect rc = ClientArea();
  if (r.Width() < kNoExtent || r.Height() < kNoExtent || rc.Width() <= 1 || rc.Height() <= 1) return;
  const double rw = r.Width(), rh = r.Height();
  double s = rw / rh > static_cast<double>(rc.Width()) / rc.Height() ? rc.Width() / rw : rc.Height() / rh;
  // A scale outside the limits would leave every later zoom step refused.
  s = ClampScale(s);
  if (save) _Fun_SaveCoor();
  m_coor.SetScale(static_cast<float>(s));
  const double cx = (static_cast<double>(r.x1) + r.x2) / 2.0, cy = (static_cast<double>(r.y1) + r.y2) / 2.0;
  m_coor.m_ptOrigin.x = static_cast<float>(cx - (rc.left + rc.right) / s / 2.0);
  m_coor.m_ptOrigin.y = static_cast<float>(cy + (rc.top + rc.bottom) / s / 2.0);
  CTqDataBase* db = g_pCurDataBase;
  if (all) {
    m_mapViewPort.RemoveAll();
    if (db != nullptr) db->GetGouJianListAll(m_mapViewPort);
  } else if (keep != nullptr) {
    GetGouJianInViewPort(m_mapViewPort, rc);
  } else {
    GetGouJianInViewPort(m_mapViewPort, m_coor.FPtoDP(r));
  }
  if (keep != nullptr) m_ptCur = m_coor.DPtoFP(*keep);
  m_bBaseDirty = 1;
  if (repaint == 1) InvalidateView(1);
}

void CTqViewMgr::_Fun_SaveCoor() {
  if (m_nSavedCount >= kSavedViews) {
    for (int i = 1; i < kSavedViews; ++i) m_coorSaved[i - 1] = m_coorSaved[i];
    m_nSavedCount = kSavedViews - 1;
  }
  m_coorSaved[m_nSavedCount++] = m_coor;
}

void CTqViewMgr::_Fun_ShowAll() { ShowWholePlan(true); }

void CTqViewMgr::ShowWholePlan(bool save) {
  CFPoint lower, upper;
  if (!GetMaxRect(lower, upper)) return;
  // What the components draw reaches past their extents (a symbol's labels and leader lines): the whole
  // plan takes it in, and a margin keeps the outermost strokes off the window's edges.
  if (CTqDataBase* db = Store()) {
    CObjectUndoContainEx& all = db->GetContain();
    for (POSITION pos = all.GetHeadPosition(); pos != nullptr;) {
      CGouJianEx* gj = all.GetNext(pos);
      if (gj == nullptr || gj->m_byteStatus == 2 || gj->IsPhysicalGouJian() != 1) continue;
      CDrawGraph drawn;
      if (gj->DrawGraph(&drawn) == 0) continue;
      CFRect r = drawn.GetFrect();
      if (r.IsNull()) continue;
      r.Normalize();
      lower.x = std::min(lower.x, r.x1), lower.y = std::min(lower.y, r.y1);
      upper.x = std::max(upper.x, r.x2), upper.y = std::max(upper.y, r.y2);
    }
  }
  const float mx = (upper.x - lower.x) * kShowAllMargin, my = (upper.y - lower.y) * kShowAllMargin;
  lower.x -= mx, lower.y -= my;
  upper.x += mx, upper.y += my;
  if (lower.x == upper.x || lower.y == upper.y) return;
  const CPoint keep = m_coor.FPtoDP(m_ptCur);
  FitRect(CFRect(lower, upper), 1, 1, &keep, save);
  // The fit is kept through size changes while the transform stays as it left it. A window without a size
  // yet leaves the transform as it was: the first size it gets then makes the fit.
  m_coorFitted = m_coor;
  m_bFitKept = 1;
}

void CTqViewMgr::_Fun_ShowPre() {
  if (m_nSavedCount <= 0) return;
  m_coor = m_coorSaved[--m_nSavedCount];
  Refresh();
}

void CTqViewMgr::_Fun_ShowMove(CFPoint from, CFPoint to) {
  _Fun_SaveCoor();
  m_coor.m_ptOrigin.x += from.x - to.x;
  m_coor.m_ptOrigin.y += from.y - to.y;
  Refresh();
}

void CTqViewMgr::_Fun_CenterAt(float x, float y) {
  CFRect r = m_coor.DPtoFP(ClientArea());
  r.Normalize();
  const float hw = r.Width() / 2.0f, hh = r.Height() / 2.0f;
  const CFRect moved(x - hw, y - hh, x + hw, y + hh);
  if (moved.Width() <= 0.0f || moved.Height() <= 0.0f) return;
  // The fit saves the transform once; the view-port map follows the rectangle's screen extent.
  FitRect(moved, 1, 0, nullptr);
}

void CTqViewMgr::_Fun_GetCurrShow(CFCoor* out) {
  if (out == nullptr) return;
  out->m_ptOrigin = m_coor.m_ptOrigin;
  out->m_fScale = m_coor.m_fScale;
  out->m_bReverseY = m_coor.m_bReverseY;
  out->m_fAlpha = m_coor.m_fAlpha;
  out->m_fBeta = m_coor.m_fBeta;
}

void CTqViewMgr::_Fun_SetCurrShow(CFCoor* in) {
  if (in == nullptr) return;
  m_coor.m_ptOrigin = in->m_ptOrigin;
  m_coor.m_fScale = ClampScale(in->m_fScale);
  m_coor.m_bReverseY = in->m_bReverseY;
  m_coor.m_fAlpha = in->m_fAlpha;
  m_coor.m_fBeta = in->m_fBeta;
  Refresh();
}

void CTqViewMgr::_Fun_ShowHighLight(CDC* pDC) {
  if (!m_bHighLight || pDC == nullptr || pDC->GetSafeHdc() == nullptr) return;
  const int h = m_coor.FPtoDP(static_cast<double>(m_fHighLightSize));
  const CPoint c = m_coor.FPtoDP(CFPoint(m_fHighLightX, m_fHighLightY, 0.0f));
  const int saved = pDC->SaveDC();
  CPen pen(PS_SOLID, 3, RGB(255, 255, 255));
  pDC->SelectStockObject(NULL_BRUSH);
  pDC->SelectObject(&pen);
  pDC->SetROP2(R2_COPYPEN);
  pDC->Rectangle(c.x - h, c.y - h, c.x + h, c.y + h);
  pDC->RestoreDC(saved);
}

// ---------------------------------------------------------------------------------------------------------------
// Kept and stored views

void CTqViewMgr::SaveCurrentViewState() {
  ++m_nKeepCount;
  m_ptKeptCur = m_ptCur;
  m_coorKept = m_coor;
}

void CTqViewMgr::RestoreCurrentViewState() {
  if (m_nKeepCount % 2 == 0) return;
  ++m_nKeepCount;
  m_ptCur = m_ptKeptCur;
  m_coor = m_coorKept;
  CFRect r = m_coor.DPtoFP(ClientArea());
  r.Normalize();
  _Fun_ShowRect(CFPoint(r.x1, r.y1, 0.0f), CFPoint(r.x2, r.y2, 0.0f), 1, 0);
}

int CTqViewMgr::WriteLastCoordinateToReg() {
  const CString& key = g_cTqProfile.m_strRegKey;
  const CString& sub = g_cTqProfile.m_strRegSubKey;
  if (key.IsEmpty() || sub.IsEmpty()) return 0;
  const double values[7] = {m_coor.m_ptOrigin.x, m_coor.m_ptOrigin.y, m_coor.m_ptOrigin.z, m_coor.m_fScale,
                            m_coor.m_bReverseY ? 1.0 : 0.0, m_coor.m_fAlpha,      m_coor.m_fBeta};
  platform::CProfile profile = StoredViewProfile();
  for (int i = 0; i < 7; ++i) {
    CString text;
    text.Format("%.7f", values[i]);
    // A profile that cannot be written is left at the first failure, whose reason stays recorded.
    if (!profile.WriteProfileString(sub, kCoorNames[i], text)) return 0;
  }
  return 1;
}

int CTqViewMgr::ReadLastCoordinateFromReg() {
  const CString& key = g_cTqProfile.m_strRegKey;
  const CString& sub = g_cTqProfile.m_strRegSubKey;
  if (key.IsEmpty() || sub.IsEmpty()) return 0;
  const platform::CProfile profile = StoredViewProfile();
  double v[7];
  for (int i = 0; i < 7; ++i) {
    // A missing value reads as the marker, which is no number.
    const CString text = profile.GetProfileString(sub, kCoorNames[i], "\x01");
    if (!ParseStoredNumber(text, v[i])) return 0;
  }
  if (v[3] < g_kvTqScaleMin || v[3] > g_kvTqScaleMax) return 0;
  _Fun_SaveCoor();
  m_coor.m_ptOrigin = CFPoint(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
  m_coor.m_fScale = ClampScale(v[3]);
  m_coor.m_bReverseY = static_cast<int>(v[4]) != 0;
  m_coor.m_fAlpha = static_cast<float>(v[5]);
  m_coor.m_fBeta = static_cast<float>(v[6]);
  Refresh();
  return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void CTqViewMgr::OnDraw(CDC* pDC) {
  const CRect rc = ClientArea();
  if (m_bBaseDirty == 1 || m_dcBase.GetSafeHdc() == nullptr || rc.Width() != m_nBaseWidth ||
      rc.Height() != m_nBaseHeight)
    CreateBaseMap(pDC);
  _Fun_ShowHighLight(&m_dcBase);
  BlitScreen(pDC, &m_dcBase);
  Draw(pDC);
  // The highlight went into the kept base map: the next paint makes the map again, without it.
  if (m_bHighLight) m_bBaseDirty = 1;
  m_bHighLight = 0;
}

void CTqViewMgr::Draw(CDC* pDC) {
  const CRect rc = ClientArea();
  m_nBaseWidth = rc.Width();
  m_nBaseHeight = rc.Height();
  OffscreenFrame frame(pDC, m_nBaseWidth, m_nBaseHeight);
  CDC* dc = &frame.dc;
  // The base map holds the background, the axis cross, the grid and the components as they are now (the
  // kernel's drawing below makes it again when dirty and lays it over the whole frame): they are not drawn
  // a second time here on every paint.
  CTqViewKernel::OnDraw(dc);
  _Fun_ShowHighLight(dc);
  BlitScreen(pDC, dc);
}
