// The net drawing commands and their previews.
#include "draftkit/commands/net_commands.h"

#include <cstdlib>

#include "draftkit/commands/net_command_support.h"
#include "draftkit/shared/text_parsing.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/net_node.h"
#include "draftkit/view/net_region.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "draftkit/view/view_kernel.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/dc.h"
#include "widgetry/planar_functions.h"

// Collects input for drawing and deleting net nodes, for drawing polylines and rectangles of net
// lines, and for changing the least node distance. A command takes points, text or a selection in
// OnGetObject, which returns a DTS_ state word naming what is wanted next; OnQueryState prompts
// for the step that is due, and the store is changed only in OnComplete. The node command reads
// its points from the view's m_ptInput, the rectangle keeps its own two corners, and the polyline
// lives in its preview's m_ptVertex. The preview and the polyline command therefore share state:
// the command completes from what the preview holds.
const char* const kTextNetNodeFirst = "请用鼠标点击或输入坐标(单位:mm)";
const char* const kTextNetNodeNext = "第%d点";
const char* const kTextDelNodeSelect = "请选择要删除网点(仅无其他构件相连的网点可以删除)";
const char* const kTextNothingSelected = "无对象选中，操作取消";
const char* const kTextPolylineFirst = "请用鼠标点击或输入第1点坐标(x,y), 单位mm";
const char* const kTextPolylineNext = "请用鼠标点击或输入第%d点坐标(输入C封闭)";
const char* const kTextPolylineFull = "输入点数已到最大(%d点)";
const char* const kTextPolylineBadOption = "*输入选项%s 直线命令无法识别*";
const char* const kTextStepTooSmall = "步长<%.2f, 设置无效! 当前步长为%.3f.";
const char* const kTextStepTooLarge = "步长>%.2f, 设置无效! 当前步长为%.3f.";
const char* const kTextStepNow = "当前步长为%.3f.";
const char* const kTextRectFirst = "请用鼠标点击或输入第1角点坐标";
const char* const kTextRectCorner = "请用鼠标点击或输入%d角点坐标";
const char* const kTextOperationCancelled = "*操作取消*";
const char* const kTextMinNodeDistAsk = "[当前最小点距为%d, 请输入新值(mm)]<%d>";
const char* const kTextMinNodeDistNotInteger = "请输入一个有效的整数(mm)";
const char* const kTextMinNodeDistRange = "最小点距范围为%dmm到%dmm";

namespace {

// Gives null for a null pointer and for a store that is not a CGridDataBase, so callers test the
// result before they add or delete.
CGridDataBase* Grid(CTqDataBase* db) { return dynamic_cast<CGridDataBase*>(db); }

// For patterns with a single integer: kTextNetNodeNext with 2 gives "第2点".
CString Format(const char* format, int value) {
  CString text;
  text.Format(format, value);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Nodes

CCmdAddNetNode::CCmdAddNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView) : m_nPointNo(1) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdAddNetNode";
  m_strPrompt = kTextNetNodeFirst;
  m_nState = DTS_WANTPOINT;
  m_bEchoPrompt = 0;
  SwitchRubberLine(new CCmdAddNetNodeRubberLine, 0);
}

CCmdAddNetNode::~CCmdAddNetNode() = default;

// The point itself is ignored because OnComplete reads the points the view recorded. m_nPointNo
// starts at 1, so the first accepted point prompts for point 2. DTS_COMPLETE is not returned here;
// the command goes on taking points until it is completed from outside.
int CCmdAddNetNode::OnGetObject(OBJECT_HINT /*hint*/, void* /*object*/) {
  ++m_nPointNo;
  SetPromptText(Format(kTextNetNodeNext, m_nPointNo));
  return DTS_WANTPOINT;
}

int CCmdAddNetNode::OnQueryState() {
  SetPromptText(m_strPrompt);
  return DTS_WANTPOINT;
}

void CCmdAddNetNode::OnComplete() {
  CGridDataBase* db = Grid(m_pDataBase);
  if (db != nullptr && m_pView != nullptr)
    for (int i = 0; i < m_pView->m_nInputCount; ++i) db->AddNetNode(m_pView->m_ptInput[i].x, m_pView->m_ptInput[i].y);
  CDtWorkEx::OnComplete();
}

CCmdAddNetNodeRubberLine::~CCmdAddNetNodeRubberLine() = default;

int CCmdAddNetNodeRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) {
  const int saved = dc.GetROP2();
  // Mode 0 draws with the plain copy pen; other modes keep the raster operation already set in the
  // context. The old operation is put back at the end so that later drawing is not affected.
  if (nMode == 0) dc.SetROP2(R2_COPYPEN);
  for (int i = 0; i < pView->m_nInputCount; ++i) {
    const CPoint p = pView->m_coor.FPtoDP(pView->m_ptInput[i]);
    // The size is in device units and does not change with the zoom: a point at pixel (100, 50)
    // gets the box from (98, 48) to (102, 52).
    dc.Rectangle(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
  }
  dc.SetROP2(saved);
  return 1;
}

CCmdDelNetNode::CCmdDelNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdDelNetNode";
  m_strPrompt = kTextDelNodeSelect;
  m_nState = DTS_NESTED;
  m_nSelectMethod = 1;
  m_byFilter = CGjNetNode::kType;
  AppendPromptText(m_strPrompt);
}

CCmdDelNetNode::~CCmdDelNetNode() = default;

// An empty or null selection cancels the command. Nodes that are not independent are passed over
// without a message; if none remains, OnQueryState finds m_arNodes empty and asks for a selection
// again, otherwise it completes.
int CCmdDelNetNode::OnGetObject(OBJECT_HINT /*hint*/, void* object) {
  auto* list = static_cast<CList<CGouJianEx*, CGouJianEx*>*>(object);
  if (list == nullptr || list->IsEmpty()) {
    AppendPromptText(kTextNothingSelected);
    return DTS_CANCEL;
  }
  CGridDataBase* db = Grid(m_pDataBase);
  for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
    auto* node = dynamic_cast<CGjNetNode*>(list->GetNext(pos));
    if (node != nullptr && db != nullptr && db->IsIndependentNetNode(node)) m_arNodes.Add(node);
  }
  return OnQueryState();
}

int CCmdDelNetNode::OnQueryState() {
  if (m_arNodes.GetSize() == 0) {
    SetPromptText(m_strPrompt);
    return DTS_NESTED;
  }
  return DTS_COMPLETE;
}

void CCmdDelNetNode::OnComplete() {
  CGridDataBase* db = Grid(m_pDataBase);
  if (db == nullptr) return;
  for (int i = 0; i < m_arNodes.GetSize(); ++i) {
    auto* node = static_cast<CGjNetNode*>(m_arNodes[i]);
    // The test is repeated because the first one was made at selection time and the store decides
    // by its present contents. The cast above relies on OnGetObject having added only CGjNetNode
    // objects.
    if (db->IsIndependentNetNode(node)) db->DeleteNetNode(node);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The polyline

CCmdAddNetLine::CCmdAddNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdAddNetLine";
  m_strPrompt = kTextPolylineFirst;
  m_nState = DTS_WANTPOINT;
  m_nSelectMethod = -1;
  // The other methods cast m_pRubberLine to CLineOrthoRubberLine without a check, so this command
  // must not be given a preview of another class.
  SwitchRubberLine(new CLineOrthoRubberLine, 0);
}

// Covers a command destroyed without OnComplete or OnCancel; after either of them the call does
// nothing.
CCmdAddNetLine::~CCmdAddNetLine() { CloseStepBar(); }

void CCmdAddNetLine::OnPrepare() {
  ShowStepButtonBar(m_pView, this);
  // Remembers whether a bar really exists, so CloseStepBar has nothing to do when none was
  // created.
  m_bBarShown = GetStepButtonBar() != nullptr ? 1 : 0;
}

void CCmdAddNetLine::CloseStepBar() {
  if (!m_bBarShown) return;
  // Cleared before the bar is touched, so a second call from OnCancel or the destructor returns at
  // once. The m_pCmd test below leaves a bar alone that has meanwhile been bound to another
  // command.
  m_bBarShown = 0;
  CDlgStepBar* bar = GetStepButtonBar();
  if (bar != nullptr && bar->m_pCmd == this) DestroyStepButtonBar();
}

void CCmdAddNetLine::RegisterFunctionKey(CArray<UINT, UINT>& keys) { keys.Add(kStepBarKeyCode); }

void CCmdAddNetLine::OnGetFunctionKey(UINT code) {
  if (code != kStepBarKeyCode || m_pView == nullptr) return;
  CDlgKbdStep dlg(m_pView);
  dlg.m_fStep = m_pView->m_fKbdStep;
  if (dlg.DoModal() != IDOK) return;
  const float v = dlg.m_fStep;
  // The limits and the view's step are a thousand times the dialog's answer. With limits of 100
  // and 5000, an answer of 0.05 is below 0.1 and refused, while 0.5 is stored as 500. Both limits
  // themselves are accepted, and a refused answer leaves the step as it was.
  const float low = g_cTqProfile.m_fStepMin / 1000.0f, high = g_cTqProfile.m_fStepMax / 1000.0f;
  CString text;
  if (v < low) {
    text.Format(kTextStepTooSmall, low, m_pView->m_fKbdStep / 1000.0f);
  } else if (v > high) {
    text.Format(kTextStepTooLarge, high, m_pView->m_fKbdStep / 1000.0f);
  } else {
    m_pView->m_fKbdStep = v * 1000.0f;
    text.Format(kTextStepNow, m_pView->m_fKbdStep / 1000.0f);
  }
  AppendPromptText(text);
}

int CCmdAddNetLine::OnGetObject(OBJECT_HINT hint, void* object) {
  auto* preview = static_cast<CLineOrthoRubberLine*>(m_pRubberLine);
  if (hint == OBJ_TEXT) {
    if (preview == nullptr) return DTS_WANTTEXT | DTS_WANTPOINT;
    return preview->AnswerText(*this, m_pView, object != nullptr ? static_cast<const char*>(object) : "");
  }
  if (hint != OBJ_POINT || object == nullptr || preview == nullptr) return DTS_WANTTEXT | DTS_WANTPOINT;
  // The offered point is the view's current point for a click and the typed point for a typed one.
  const CFPoint& p = *static_cast<CFPoint*>(object);
  if (preview->m_nVertex >= 1) {
    const CFPoint& last = preview->m_ptVertex[preview->m_nVertex - 1];
    // A point closer to the last vertex than the least node distance ends the polyline. With a
    // distance of 50, a click 30 away completes, while one exactly 50 away continues.
    if (widgetry::get_dist(last.x, last.y, p.x, p.y) < g_cTqProfile.m_nMinNodeDist) return DTS_COMPLETE;
  }
  // The offered point is not yet counted in m_nVertex. With one vertex held, this point is the
  // second and the prompt must ask for the third, hence the 2; QueryState has no point pending and
  // adds 1.
  SetPromptText(CLineOrthoRubberLine::NextPointPrompt(preview->m_nVertex, preview->m_nVertex + 2));
  return DTS_WANTTEXT | DTS_WANTPOINT;
}

int CCmdAddNetLine::OnQueryState() {
  return CLineOrthoRubberLine::QueryState(*this, static_cast<CLineOrthoRubberLine*>(m_pRubberLine));
}

void CCmdAddNetLine::OnComplete() {
  auto* preview = static_cast<CLineOrthoRubberLine*>(m_pRubberLine);
  CGridDataBase* db = Grid(m_pDataBase);
  if (preview != nullptr && m_pView != nullptr && db != nullptr) {
    // Points the view recorded but did not draw (no window) are taken over as a drawing would.
    preview->TakeOverInput(m_pView);
    const int n = preview->m_nVertex;
    if (n >= 2) {
      // The bracket is opened only when there are at least two vertices, and it encloses all the
      // legs, so plate upkeep runs once for the whole polyline.
      netcmd::OpenPlateBracket(db);
      CFPoint p(preview->m_ptVertex[0].x, preview->m_ptVertex[0].y, 0.0f);
      for (int i = 1; i < n; ++i) {
        const CFPoint q(preview->m_ptVertex[i].x, preview->m_ptVertex[i].y, 0.0f);
        if (widgetry::get_dist(p.x, p.y, q.x, q.y) > g_cTqProfile.m_nMinNodeDist) db->AddNetLine(p, q, 0, 0.0f);
        p = q;
      }
      netcmd::ClosePlateBracket(db);
    }
  }
  CloseStepBar();
}

void CCmdAddNetLine::OnCancel() { CloseStepBar(); }

CLineOrthoRubberLine::CLineOrthoRubberLine() : m_nVertex(0) {}

CLineOrthoRubberLine::CLineOrthoRubberLine(const CLineOrthoRubberLine& other) : CRubberLine(other) { *this = other; }

CLineOrthoRubberLine& CLineOrthoRubberLine::operator=(const CLineOrthoRubberLine& other) {
  if (this == &other) return *this;
  CRubberLine::operator=(other);
  m_nVertex = other.m_nVertex;
  // Copies the whole fixed array, including the slots beyond m_nVertex.
  for (int i = 0; i < kPolylineMaxVertex; ++i) m_ptVertex[i] = other.m_ptVertex[i];
  return *this;
}

CLineOrthoRubberLine::~CLineOrthoRubberLine() = default;

// Takes the view's newest point, which is the next one only while the preview is a single point
// behind; TakeOverInput works by index and can catch up on several. Returns 0 when the array is
// full or the preview already holds as many vertices as the view has points.
int CLineOrthoRubberLine::TakeOne(CTqViewKernel* pView, int ortho) {
  if (m_nVertex >= kPolylineMaxVertex || pView->m_nInputCount < 1) return 0;
  const CFPoint& newest = pView->m_ptInput[pView->m_nInputCount - 1];
  if (m_nVertex == 0) {
    m_ptVertex[m_nVertex++] = newest;
    return 1;
  }
  if (m_nVertex >= pView->m_nInputCount) return 0;
  // The correction starts from the stored vertex, which may itself be corrected, not from the raw
  // input point before it, so successive legs join up.
  m_ptVertex[m_nVertex] = ortho ? GetOrthoPoint(pView, m_ptVertex[m_nVertex - 1], newest) : newest;
  ++m_nVertex;
  return 1;
}

void CLineOrthoRubberLine::TakeOverInput(CTqViewKernel* pView) {
  if (pView == nullptr) return;
  // Vertex i is made from input point i, so a repeated call adds nothing. The first point has no
  // predecessor and is taken as it is; later ones follow the ortho switch as it stands at this
  // call.
  while (m_nVertex < pView->m_nInputCount && m_nVertex < kPolylineMaxVertex) {
    const CFPoint& next = pView->m_ptInput[m_nVertex];
    m_ptVertex[m_nVertex] =
        m_nVertex > 0 && pView->m_bOrtho ? GetOrthoPoint(pView, m_ptVertex[m_nVertex - 1], next) : next;
    ++m_nVertex;
  }
}

int CLineOrthoRubberLine::AnswerText(CDtWorkEx& command, CTqViewKernel* pView, const CString& text) {
  if (text.IsEmpty()) return DTS_COMPLETE;
  if (text.CompareNoCase("C") == 0) {
    const int n = pView != nullptr ? pView->m_nInputCount : 0;
    // The count is the view's, since the preview may lag behind. The upper limit leaves a slot for
    // the closing vertex: with 299 points it lands in the last of the 300 slots.
    if (n >= 3 && n < kPolylineMaxVertex) {
      TakeOverInput(pView);
      if (m_nVertex > 0 && m_nVertex < kPolylineMaxVertex) {
        // The first point is stored again so that OnComplete adds the closing side like any other
        // leg: A, B, C becomes A, B, C, A and gives three lines. The preview then holds more
        // vertices than the view has points, so TakeOverInput in OnComplete adds nothing further.
        m_ptVertex[m_nVertex] = m_ptVertex[0];
        ++m_nVertex;
      }
      return DTS_COMPLETE;
    }
    return DTS_WANTTEXT | DTS_WANTPOINT;
  }
  CString line;
  line.Format(kTextPolylineBadOption, static_cast<const char*>(text));
  command.AppendPromptText(line);
  return DTS_WANTTEXT | DTS_WANTPOINT;
}

int CLineOrthoRubberLine::QueryState(CDtWorkEx& command, const CLineOrthoRubberLine* preview) {
  const int n = preview != nullptr ? preview->m_nVertex : 0;
  command.SetPromptText(NextPointPrompt(n, n + 1));
  return DTS_WANTTEXT | DTS_WANTPOINT;
}

CString CLineOrthoRubberLine::NextPointPrompt(int count, int number) {
  return count >= kPolylineMaxVertex ? Format(kTextPolylineFull, kPolylineMaxVertex) : Format(kTextPolylineNext, number);
}

int CLineOrthoRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*nMode*/) {
  if (pView->m_nInputCount < 1) return 0;
  if (pView->m_bOrtho)
    DrawOrthoRange(pView, dc);
  else
    DrawSlantRange(pView, dc);
  return 1;
}

void CLineOrthoRubberLine::DrawSlantRange(CTqViewKernel* pView, CDC& dc) {
  // DrawRange has made sure of at least one input point, so after this line m_ptVertex[0] is set.
  if (m_nVertex == 0 || m_nVertex < pView->m_nInputCount) TakeOne(pView, 0);
  const CFCoor& coor = pView->m_coor;
  dc.MoveTo(coor.FPtoDP(m_ptVertex[0]));
  for (int i = 1; i < m_nVertex; ++i) dc.LineTo(coor.FPtoDP(m_ptVertex[i]));
  dc.LineTo(coor.FPtoDP(pView->m_ptCur));
}

void CLineOrthoRubberLine::DrawOrthoRange(CTqViewKernel* pView, CDC& dc) {
  int appended = 0;
  if (m_nVertex == 0)
    TakeOne(pView, 0);
  else if (m_nVertex < pView->m_nInputCount)
    appended = TakeOne(pView, 1);
  const CFCoor& coor = pView->m_coor;
  dc.MoveTo(coor.FPtoDP(m_ptVertex[0]));
  for (int i = 1; i < m_nVertex; ++i) dc.LineTo(coor.FPtoDP(m_ptVertex[i]));
  // Just after a vertex was taken over, the polyline already ends at the new point, so the leg to
  // the cursor is left out of that one drawing. Taking the first point does not set the flag, so
  // its leg is drawn at once.
  if (!appended)
    dc.LineTo(coor.FPtoDP(GetOrthoPoint(pView, m_ptVertex[m_nVertex - 1], pView->m_ptCur)));
}

// ---------------------------------------------------------------------------------------------------------
// The rectangle

CCmdAddRect::CCmdAddRect(CGridDataBase* pDataBase, CTqViewMgr* pView) : m_nCorners(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdAddRect";
  m_strPrompt = kTextRectFirst;
  m_nState = DTS_WANTPOINT;
  m_ptCorner[0] = m_ptCorner[1] = CFPoint(0.0f, 0.0f, 0.0f);
  SwitchRubberLine(new CRectRubberLine, 0);
}

CCmdAddRect::~CCmdAddRect() = default;

int CCmdAddRect::OnGetObject(OBJECT_HINT hint, void* object) {
  // Corners fill in the order they are picked; other hints, null objects and points after the
  // second are ignored.
  if (hint == OBJ_POINT && object != nullptr && m_nCorners < 2) m_ptCorner[m_nCorners++] = *static_cast<CFPoint*>(object);
  return m_nCorners == 2 ? DTS_COMPLETE : OnQueryState();
}

int CCmdAddRect::OnQueryState() {
  SetPromptText(Format(kTextRectCorner, m_nCorners + 1));
  return DTS_WANTPOINT;
}

void CCmdAddRect::OnComplete() {
  CGridDataBase* db = Grid(m_pDataBase);
  // Completed before the second corner (the right button), the rectangle is not known: nothing is added.
  if (m_nCorners < 2 || db == nullptr) {
    SetPromptText(kTextOperationCancelled);
    return;
  }
  const CFPoint& a = m_ptCorner[0];
  const CFPoint& b = m_ptCorner[1];
  // The picks are opposite corners: (0, 0) and (6000, 3000) give (0, 0), (6000, 0), (6000, 3000)
  // and (0, 3000). The sides run round in that order, each starting where the previous one ended.
  const CFPoint c0(a.x, a.y, 0.0f), c1(b.x, a.y, 0.0f), c2(b.x, b.y, 0.0f), c3(a.x, b.y, 0.0f);
  netcmd::OpenPlateBracket(db);
  db->AddNetLine(c0, c1, 0, 0.0f);
  db->AddNetLine(c1, c2, 0, 0.0f);
  db->AddNetLine(c2, c3, 0, 0.0f);
  db->AddNetLine(c3, c0, 0, 0.0f);
  netcmd::ClosePlateBracket(db);
  CDtWorkEx::OnComplete();
}

// ---------------------------------------------------------------------------------------------------------
// The least node distance

CCmdSetMinNodeDist::CCmdSetMinNodeDist(CGridDataBase* pDataBase, CTqViewMgr* pView) : m_bDone(0) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdSetMinNodeDist";
  m_strPrompt.Format(kTextMinNodeDistAsk, g_cTqProfile.m_nMinNodeDist, g_cTqProfile.m_nMinNodeDist);
  m_nState = DTS_WANTTEXT;
  m_bEchoPrompt = 0;
}

CCmdSetMinNodeDist::~CCmdSetMinNodeDist() = default;

int CCmdSetMinNodeDist::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint != OBJ_TEXT) return DTS_WANTTEXT;
  CString text = object != nullptr ? static_cast<const char*>(object) : "";
  // An empty answer accepts the value offered in the prompt and leaves the setting unchanged.
  if (text.IsEmpty()) return DTS_COMPLETE;
  // Checked first because atoi turns text that is not a number into 0 without reporting it.
  if (!IsValidInteger(text)) {
    SetPromptText(kTextMinNodeDistNotInteger);
    return DTS_WANTTEXT;
  }
  const int v = std::atoi(text);
  // Both limits are allowed. The new distance takes effect at once in the shared settings, where
  // the polyline command reads it, so no OnComplete is needed.
  if (v >= g_cTqProfile.m_nMinNodeDistLow && v <= g_cTqProfile.m_nMinNodeDistHigh) {
    g_cTqProfile.m_nMinNodeDist = v;
    return DTS_COMPLETE;
  }
  CString range;
  range.Format(kTextMinNodeDistRange, g_cTqProfile.m_nMinNodeDistLow, g_cTqProfile.m_nMinNodeDistHigh);
  SetPromptText(range);
  return DTS_WANTTEXT;
}

int CCmdSetMinNodeDist::OnQueryState() {
  if (m_bDone) return DTS_COMPLETE;
  SetPromptText(m_strPrompt);
  return DTS_WANTTEXT;
}
