// Moving, rotating and mirroring net nodes and net lines, and their previews.
#include "draftkit/commands/net_edit_commands.h"

#include <cstdlib>
#include <vector>

#include "draftkit/commands/net_command_support.h"
#include "draftkit/commands/net_commands.h"
#include "draftkit/shared/text_parsing.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/view/net_drawing.h"
#include "draftkit/view/net_region.h"
#include "draftkit/view/view_kernel.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/dc.h"
#include "widgetry/planar_functions.h"

// Makes moved, mirrored or rotated copies of chosen net nodes and net lines, and previews them
// while the user points. Each command steps through a selection, a first point or centre, a second
// point or angle and, for lines, the question whether the originals go; its flags record the steps
// done and steer OnGetObject and OnQueryState. Moves and mirrors share these steps through
// TwoPointSteps, while the rotations, which also accept a typed angle, have their own. Nodes are
// added straight to the store, and lines go through ReplaceLines. The previews read the records of
// the command that owns them and use the same geometry helpers as its OnComplete.
const char* const kTextSelectNodes = "请选择网点";
const char* const kTextSelectLines = "请选择网线";
const char* const kTextAskBasePoint = "请选择或输入基点";
const char* const kTextAskSecondPoint = "请选择或输入第二点";
const char* const kTextAskNodeMirror1 = "请点击或输镜像线第一点坐标";
const char* const kTextAskLineMirror1 = "请点击或输入镜像线第一点坐标(单位：mm)";
const char* const kTextAskMirror2 = "请点击或输入镜像线第二点坐标(单位：mm)";
const char* const kTextAskCentre = "请点击或输入圆心坐标";
const char* const kTextAskAngle = "请点击或输入夹角点,或输入夹角";
const char* const kTextAskDeleteOld = "是否删除原网线? [Yes/No] <N>";
const char* const kTextAskDeleteOldTyped = "是否删除原网线 [Yes/No] <N>";
const char* const kTextComputing = "正在计算, 请稍等...";

namespace {

constexpr double kPi = 3.14159265358979323846;
// Used while an angle is wanted, which can be shown by a point or typed.
constexpr UINT kPointOrText = DTS_WANTPOINT | DTS_WANTTEXT;

using SelList = CList<CGouJianEx*, CGouJianEx*>;

CGridDataBase* Grid(CTqDataBase* db) { return dynamic_cast<CGridDataBase*>(db); }

CFPoint Plan(const CFPoint& p) { return CFPoint(p.x, p.y, 0.0f); }
CFPoint Plan(const CGjNetNode* n) { return CFPoint(n->m_fX, n->m_fY, 0.0f); }

// Shifts a point by the vector between the two picks and drops z: from (1000, 0) to (1500, 200),
// the point (300, 300) goes to (800, 500).
CFPoint Moved(const CFPoint& p, const CFPoint& from, const CFPoint& to) {
  return CFPoint(p.x + (to.x - from.x), p.y + (to.y - from.y), 0.0f);
}
// Plan points turn in plan: both the point and the centre have z 0.
CFPoint Turned(const CFPoint& p, const CFPoint& centre, double angle) {
  CFPoint q = Plan(p);
  q.Rotate(Plan(centre), angle);
  return q;
}
// The point and both points of the mirror line are flattened to z 0, so the reflection stays in
// plan whatever heights the picks carry.
CFPoint Mirrored(const CFPoint& p, const CFPoint& m1, const CFPoint& m2) {
  CFPoint q = Plan(p);
  q.Mirror(Plan(m1), Plan(m2));
  return q;
}

// The result is used like a typed angle that was converted to radians, so both kinds of input can
// go to Turned.
double Direction(const CFPoint& from, const CFPoint& to) {
  return widgetry::get_line_angle(from.x, from.y, to.x, to.y);
}

template <class T>
void TakeSelection(void* object, CArray<T*, T*>& into) {
  // Appends the items of type T and drops others, for which the cast gives null. A null list adds
  // nothing. The array holds only pointers; the objects still belong to the store.
  auto* list = static_cast<SelList*>(object);
  if (list == nullptr) return;
  for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
    if (T* item = dynamic_cast<T*>(list->GetNext(pos))) into.Add(item);
}

// Lets the callers treat a missing text as an empty one instead of testing for null.
const char* Text(void* object) { return object != nullptr ? static_cast<const char*>(object) : ""; }

/// The answer to the delete question: 1 recognised (empty, or first character y/Y/n/N), 0 not.
int ReadAnswer(const char* text, int& deleteOld) {
  // Only the first character counts, so "y", "Yes" and "yes" all agree. Empty text means no, the
  // default shown in the prompt. An unrecognised answer leaves deleteOld untouched.
  const char c = text[0];
  if (c == '\0' || c == 'n' || c == 'N') {
    deleteOld = 0;
    return 1;
  }
  if (c == 'y' || c == 'Y') {
    deleteOld = 1;
    return 1;
  }
  return 0;
}

/// A chosen line as it was before any deletion.
struct LineCopy {
  CFPoint s, e;
  int arc;
  float angle;
};

std::vector<LineCopy> Snapshot(const NetLinePtrArray& lines) {
  std::vector<LineCopy> copies;
  for (int i = 0; i < lines.GetSize(); ++i) {
    CGjNetLine* l = lines[i];
    copies.push_back({Plan(l->m_pStartNode), Plan(l->m_pEndNode), l->m_bArc, l->m_fArcAngle});
  }
  return copies;
}

/// Adds the changed copies of the lines (deleting the lines first when asked), inside the plate bracket,
/// with the wait cursor and the computing prompt.
template <class Change>
void ReplaceLines(CDtWorkEx* cmd, NetLinePtrArray& lines, int deleteOld, Change change) {
  // The order matters: the plate bracket opens before the first change, the lines are copied
  // before they are deleted, and the bracket closes after the last addition. The only early return
  // comes before the bracket and the wait cursor, so both are closed again on the normal path.
  CGridDataBase* db = Grid(cmd->m_pDataBase);
  if (db == nullptr) return;
  netcmd::OpenPlateBracket(db);
  cmd->SetPromptText(kTextComputing);
  cmd->m_bEchoPrompt = 0;
  if (cmd->m_pView != nullptr) cmd->m_pView->BeginWaitCursor();
  // Copied even when the originals stay, because the additions below can break existing lines at
  // crossings; the loop then works from the shapes as they were chosen.
  const std::vector<LineCopy> copies = Snapshot(lines);
  if (deleteOld) {
    CGridDataBase::NetLineList list;
    for (int i = 0; i < lines.GetSize(); ++i) list.AddTail(lines[i]);
    // The chosen lines go in a single call and before the additions, so the new copies do not meet
    // the old lines in the store.
    db->DeleteNetLine(list);
  }
  for (const LineCopy& c : copies) {
    CFPoint s = c.s, e = c.e;
    // Changes the two ends in place. The arc flag and arc angle are passed on as they were, so a
    // change that reverses the sense of an arc must also exchange the ends, as the mirror does.
    change(s, e);
    db->AddNetLine(s, e, c.arc, c.angle);
  }
  netcmd::ClosePlateBracket(db);
  // The qualified name runs the base class completion. A plain virtual call would enter the
  // command's own OnComplete, which calls this function, and recurse.
  cmd->CDtWorkEx::OnComplete();
  if (cmd->m_pView != nullptr) cmd->m_pView->EndWaitCursor();
}

void NodeCircle(CTqViewKernel* view, CDC& dc, const CFPoint& p) {
  const CPoint d = view->m_coor.FPtoDP(p);
  // A fixed size in device units: a node at pixel (100, 50) is drawn in the box from (97, 47) to
  // (103, 53) at any zoom.
  dc.Ellipse(d.x - 3, d.y - 3, d.x + 3, d.y + 3);
}

void Segment(CTqViewKernel* view, CDC& dc, const CFPoint& a, const CFPoint& b) {
  dc.MoveTo(view->m_coor.FPtoDP(a));
  dc.LineTo(view->m_coor.FPtoDP(b));
}

template <class Change>
void DrawLines(CTqViewKernel* view, CDC& dc, const NetLinePtrArray& lines, Change change) {
  for (int i = 0; i < lines.GetSize(); ++i) {
    CGjNetLine* l = lines[i];
    // The change works on local copies of the ends, so a preview does not move the stored nodes.
    CFPoint s = Plan(l->m_pStartNode), e = Plan(l->m_pEndNode);
    change(s, e);
    DrawNetLine(view, &dc, s.x, s.y, e.x, e.y, l->m_bArc, l->m_fArcAngle);
  }
}

template <class Cmd>
Cmd* Owner(CRubberLine* line) {
  // Null when the preview has no command or belongs to one of another class; the DrawRange methods
  // then draw nothing and return 0.
  return dynamic_cast<Cmd*>(line->m_pWork);
}

/// The set-up every editing command shares: its store, view, name, first prompt, a nested selection by
/// window of the given kind, and its preview.
void SetUpEditCommand(CDtWorkEx& cmd, CGridDataBase* db, CTqViewMgr* view, const char* name, const char* prompt,
                      BYTE filter, CRubberLine* preview) {
  cmd.m_pDataBase = db;
  cmd.m_pView = view;
  cmd.m_strName = name;
  cmd.m_strPrompt = prompt;
  // The commands start with a nested selection, which the filter narrows to nodes or to lines; its
  // result comes to OnGetObject as OBJ_SELLIST.
  cmd.m_nState = DTS_NESTED;
  cmd.m_nSelectMethod = 1;
  cmd.m_byFilter = filter;
  cmd.SwitchRubberLine(preview, 0);
}

/// The steps of the moves and mirrors: a selection, a first point, a second point held orthogonal to the
/// first, and for lines the answer whether the originals go. The command keeps its own records; the steps
/// read and set them through these references.
struct TwoPointSteps {
  CDtWorkEx& cmd;
  int& selected;
  int& hasFirst;
  CFPoint& first;
  int& hasSecond;
  CFPoint& second;
  const char* selectPrompt;
  const char* firstPrompt;
  const char* secondPrompt;
  int* deleteOld;  ///< lines: the answer and whether it was given; null for nodes
  int* answered;
};

/// The delete question's step: a recognised answer completes, anything else asks again.
int AnswerStep(CDtWorkEx& cmd, OBJECT_HINT hint, void* object, int& deleteOld, int& answered) {
  // A point or selection at this step does not count as an answer; OnQueryState puts the question
  // again.
  if (hint != OBJ_TEXT) return cmd.OnQueryState();
  if (ReadAnswer(Text(object), deleteOld)) {
    answered = 1;
    return DTS_COMPLETE;
  }
  cmd.SetPromptText(kTextAskDeleteOld);
  return DTS_WANTTEXT;
}

/// A node selection is taken even when empty; a line selection without lines is asked for again.
template <class T>
int TwoPointGetObject(const TwoPointSteps& s, CArray<T*, T*>& items, OBJECT_HINT hint, void* object) {
  const bool lines = s.deleteOld != nullptr;
  if (!s.selected) {
    if (hint != OBJ_SELLIST) return s.cmd.OnQueryState();
    TakeSelection(object, items);
    // The selected flag is still 0 here, so OnQueryState asks for lines again. An empty node
    // selection passes, and OnComplete then adds nothing.
    if (lines && items.GetSize() == 0) return s.cmd.OnQueryState();
    s.selected = 1;
    return DTS_WANTPOINT;
  }
  if (!s.hasFirst || !s.hasSecond) {
    // An input of the wrong kind leaves the records unchanged, and OnQueryState repeats the prompt
    // of the step that is due.
    if (hint != OBJ_POINT || object == nullptr) return s.cmd.OnQueryState();
    const CFPoint& p = *static_cast<CFPoint*>(object);
    if (!s.hasFirst) {
      s.first = p;
      s.hasFirst = 1;
      s.cmd.SetPromptText(s.secondPrompt);
      return DTS_WANTPOINT;
    }
    // Corrected before it is stored, from the same first point as in the preview, so the result
    // lands where the preview showed it.
    s.second = GetOrthoPoint(s.cmd.m_pView, s.first, p);
    s.hasSecond = 1;
    // The second point is the last input for nodes; lines go on to the delete question.
    if (!lines) return DTS_COMPLETE;
    s.cmd.SetPromptText(kTextAskDeleteOld);
    return DTS_WANTTEXT;
  }
  if (!lines) return s.cmd.OnQueryState();
  return AnswerStep(s.cmd, hint, object, *s.deleteOld, *s.answered);
}

// Tests the flags in the order in which TwoPointGetObject sets them, so the first one missing
// decides the prompt and state. With both points known, nodes are complete, and lines are complete
// once the question is answered.
int TwoPointQueryState(const TwoPointSteps& s) {
  if (!s.selected) {
    s.cmd.SetPromptText(s.selectPrompt);
    return DTS_NESTED;
  }
  if (!s.hasFirst) {
    s.cmd.SetPromptText(s.firstPrompt);
    return DTS_WANTPOINT;
  }
  if (!s.hasSecond) {
    s.cmd.SetPromptText(s.secondPrompt);
    return DTS_WANTPOINT;
  }
  if (s.deleteOld == nullptr || *s.answered) return DTS_COMPLETE;
  s.cmd.SetPromptText(kTextAskDeleteOld);
  return DTS_WANTTEXT;
}

// The steps' view of each of the four commands.
TwoPointSteps StepsOf(CCmdMoveNetNode& c) {
  // The initialisers follow the member order of TwoPointSteps. Several members have the same type,
  // so two exchanged entries would still compile and mix up the steps.
  return {c,
          c.m_bSelected,
          c.m_bBase,
          c.m_ptBase,
          c.m_bSecond,
          c.m_ptSecond,
          kTextSelectNodes,
          kTextAskBasePoint,
          kTextAskSecondPoint,
          nullptr,
          nullptr};
}

TwoPointSteps StepsOf(CCmdMirrorNetNode& c) {
  // The two points of the mirror line take the places of the base and second point.
  return {c,
          c.m_bSelected,
          c.m_bFirst,
          c.m_ptMirror1,
          c.m_bSecond,
          c.m_ptMirror2,
          kTextSelectNodes,
          kTextAskNodeMirror1,
          kTextAskMirror2,
          nullptr,
          nullptr};
}

TwoPointSteps StepsOf(CCmdMoveNetLine& c) {
  // The last two entries point to the answer and its flag; being set, they make the shared steps
  // refuse an empty selection and ask the delete question.
  return {c,
          c.m_bSelected,
          c.m_bBase,
          c.m_ptBase,
          c.m_bSecond,
          c.m_ptSecond,
          kTextSelectLines,
          kTextAskBasePoint,
          kTextAskSecondPoint,
          &c.m_bDeleteOld,
          &c.m_bAnswered};
}

TwoPointSteps StepsOf(CCmdMirrorNetLine& c) {
  return {c,
          c.m_bSelected,
          c.m_bFirst,
          c.m_ptMirror1,
          c.m_bSecond,
          c.m_ptMirror2,
          kTextSelectLines,
          kTextAskLineMirror1,
          kTextAskMirror2,
          &c.m_bDeleteOld,
          &c.m_bAnswered};
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Node move

CCmdMoveNetNode::CCmdMoveNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_bSelected(0), m_bBase(0), m_bSecond(0) {
  SetUpEditCommand(*this, pDataBase, pView, "CCmdMoveNetNode", kTextSelectNodes, CGjNetNode::kType,
                   new CGjNetNodeMoveRubberLine);
}

CCmdMoveNetNode::~CCmdMoveNetNode() = default;

int CCmdMoveNetNode::OnGetObject(OBJECT_HINT hint, void* object) {
  return TwoPointGetObject(StepsOf(*this), m_arNodes, hint, object);
}

int CCmdMoveNetNode::OnQueryState() { return TwoPointQueryState(StepsOf(*this)); }

void CCmdMoveNetNode::OnComplete() {
  CGridDataBase* db = Grid(m_pDataBase);
  // Completion can come before all steps are done; then nothing is added and the prompt reports
  // the cancel.
  if (!(m_bSelected && m_bBase && m_bSecond) || db == nullptr) {
    SetPromptText(kTextOperationCancelled);
    return;
  }
  for (int i = 0; i < m_arNodes.GetSize(); ++i) {
    // Adds a node at the shifted place; the chosen node itself is not changed or deleted here.
    const CFPoint p = Moved(Plan(m_arNodes[i]), m_ptBase, m_ptSecond);
    db->AddNetNode(p.x, p.y);
  }
  CDtWorkEx::OnComplete();
}

CGjNetNodeMoveRubberLine::~CGjNetNodeMoveRubberLine() = default;

int CGjNetNodeMoveRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*nMode*/) {
  auto* cmd = Owner<CCmdMoveNetNode>(this);
  // Needs the base point, since the shift is measured from it. The second point is not tested,
  // because a node move completes as soon as it is given; the line previews do test it, as a
  // question still follows there.
  if (cmd == nullptr || !cmd->m_bSelected || !cmd->m_bBase) return 0;
  const CFPoint q = GetOrthoPoint(pView, cmd->m_ptBase, pView->m_ptCur);
  for (int i = 0; i < cmd->m_arNodes.GetSize(); ++i)
    NodeCircle(pView, dc, Moved(Plan(cmd->m_arNodes[i]), cmd->m_ptBase, q));
  Segment(pView, dc, cmd->m_ptBase, q);
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Node mirror

CCmdMirrorNetNode::CCmdMirrorNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_bSelected(0), m_bFirst(0), m_bSecond(0) {
  SetUpEditCommand(*this, pDataBase, pView, "CCmdMirrorNetNode", kTextSelectNodes, CGjNetNode::kType,
                   new CGjNetNodeMirrorRubberLine);
}

CCmdMirrorNetNode::~CCmdMirrorNetNode() = default;

int CCmdMirrorNetNode::DataReady() const { return m_bSelected && m_bFirst && m_bSecond ? 1 : 0; }

int CCmdMirrorNetNode::OnGetObject(OBJECT_HINT hint, void* object) {
  return TwoPointGetObject(StepsOf(*this), m_arNodes, hint, object);
}

int CCmdMirrorNetNode::OnQueryState() { return TwoPointQueryState(StepsOf(*this)); }

void CCmdMirrorNetNode::OnComplete() {
  CGridDataBase* db = Grid(m_pDataBase);
  if (!DataReady() || db == nullptr) {
    SetPromptText(kTextOperationCancelled);
    return;
  }
  for (int i = 0; i < m_arNodes.GetSize(); ++i) {
    // Reflects the plan position across the line through the two picks and adds the result as a
    // node; the chosen node stays.
    const CFPoint p = Mirrored(Plan(m_arNodes[i]), m_ptMirror1, m_ptMirror2);
    db->AddNetNode(p.x, p.y);
  }
  CDtWorkEx::OnComplete();
}

CGjNetNodeMirrorRubberLine::~CGjNetNodeMirrorRubberLine() = default;

int CGjNetNodeMirrorRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*nMode*/) {
  auto* cmd = Owner<CCmdMirrorNetNode>(this);
  if (cmd == nullptr || !cmd->m_bSelected || !cmd->m_bFirst) return 0;
  // The current point stands in for the second point of the mirror line, with the same ortho
  // correction it will get when picked.
  const CFPoint q = GetOrthoPoint(pView, cmd->m_ptMirror1, pView->m_ptCur);
  Segment(pView, dc, cmd->m_ptMirror1, q);
  for (int i = 0; i < cmd->m_arNodes.GetSize(); ++i)
    NodeCircle(pView, dc, Mirrored(Plan(cmd->m_arNodes[i]), cmd->m_ptMirror1, q));
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Node rotation

CCmdRotateNetNode::CCmdRotateNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_fRotAngle(0.0f), m_bSelected(0), m_bCenter(0), m_bAngle(0) {
  SetUpEditCommand(*this, pDataBase, pView, "CCmdRotateNetNode", kTextSelectNodes, CGjNetNode::kType,
                   new CGjNetNodeRotRubberLine);
}

CCmdRotateNetNode::~CCmdRotateNetNode() = default;

int CCmdRotateNetNode::DataReady() const { return m_bSelected && m_bCenter && m_bAngle ? 1 : 0; }

int CCmdRotateNetNode::OnGetObject(OBJECT_HINT hint, void* object) {
  if (!m_bSelected) {
    if (hint != OBJ_SELLIST) return OnQueryState();
    TakeSelection(object, m_arNodes);
    // Set even when the selection held no nodes; the command then runs through its steps and adds
    // nothing.
    m_bSelected = 1;
    return DTS_WANTPOINT;
  }
  if (!m_bCenter) {
    if (hint != OBJ_POINT || object == nullptr) return OnQueryState();
    m_ptCenter = *static_cast<CFPoint*>(object);
    m_bCenter = 1;
    SetPromptText(kTextAskAngle);
    return kPointOrText;
  }
  if (hint == OBJ_POINT && object != nullptr) {
    const CFPoint q = GetOrthoPoint(m_pView, m_ptCenter, *static_cast<CFPoint*>(object));
    // The direction from the centre to the point is itself the turning angle; no reference
    // direction is asked for.
    m_fRotAngle = static_cast<float>(Direction(m_ptCenter, q));
  } else if (hint == OBJ_TEXT) {
    // Checked first because atof turns text that is not a number into 0, which would pass for a
    // rotation by nothing.
    if (!IsValidReal(Text(object))) return OnQueryState();
    // Typed angles are in degrees and stored in radians: 90 becomes about 1.5708.
    m_fRotAngle = static_cast<float>(std::atof(Text(object)) * kPi / 180.0);
  } else {
    return 0;
  }
  m_bAngle = 1;
  return DTS_COMPLETE;
}

int CCmdRotateNetNode::OnQueryState() {
  if (!m_bSelected) {
    SetPromptText(kTextSelectNodes);
    return DTS_NESTED;
  }
  if (!m_bCenter) {
    SetPromptText(kTextAskCentre);
    return DTS_WANTPOINT;
  }
  if (!m_bAngle) {
    SetPromptText(kTextAskAngle);
    return kPointOrText;
  }
  return DTS_COMPLETE;
}

void CCmdRotateNetNode::OnComplete() {
  CGridDataBase* db = Grid(m_pDataBase);
  if (!DataReady() || db == nullptr) {
    SetPromptText(kTextOperationCancelled);
    return;
  }
  for (int i = 0; i < m_arNodes.GetSize(); ++i) {
    const CFPoint p = Turned(Plan(m_arNodes[i]), m_ptCenter, m_fRotAngle);
    db->AddNetNode(p.x, p.y);
  }
  CDtWorkEx::OnComplete();
}

CGjNetNodeRotRubberLine::~CGjNetNodeRotRubberLine() = default;

int CGjNetNodeRotRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*nMode*/) {
  auto* cmd = Owner<CCmdRotateNetNode>(this);
  if (cmd == nullptr || !cmd->m_bSelected || !cmd->m_bCenter) return 0;
  const CFPoint q = GetOrthoPoint(pView, cmd->m_ptCenter, pView->m_ptCur);
  // Found in the same way as for a picked point in OnGetObject, so the nodes are shown where a
  // click would put them.
  const double a = Direction(cmd->m_ptCenter, q);
  Segment(pView, dc, cmd->m_ptCenter, q);
  for (int i = 0; i < cmd->m_arNodes.GetSize(); ++i)
    NodeCircle(pView, dc, Turned(Plan(cmd->m_arNodes[i]), cmd->m_ptCenter, a));
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Line move

CCmdMoveNetLine::CCmdMoveNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_bDeleteOld(0), m_bSelected(0), m_bBase(0), m_bSecond(0), m_bAnswered(0) {
  SetUpEditCommand(*this, pDataBase, pView, "CCmdMoveNetLine", kTextSelectLines, CGjNetLine::kType,
                   new CGjNetLineMoveRubberLine);
}

CCmdMoveNetLine::~CCmdMoveNetLine() = default;

// Leaves out m_bAnswered: a command completed before the question is answered still adds its
// copies, and m_bDeleteOld, which starts at 0, keeps the originals.
int CCmdMoveNetLine::DataReady() const { return m_bSelected && m_bBase && m_bSecond ? 1 : 0; }

int CCmdMoveNetLine::OnGetObject(OBJECT_HINT hint, void* object) {
  return TwoPointGetObject(StepsOf(*this), m_arLines, hint, object);
}

int CCmdMoveNetLine::OnQueryState() { return TwoPointQueryState(StepsOf(*this)); }

void CCmdMoveNetLine::OnComplete() {
  if (!DataReady() || Grid(m_pDataBase) == nullptr) {
    SetPromptText(kTextOperationCancelled);
    return;
  }
  const CFPoint base = m_ptBase, second = m_ptSecond;
  // Both ends get the same shift, so length and direction are kept and the unchanged arc angle
  // still fits.
  ReplaceLines(this, m_arLines, m_bDeleteOld, [&](CFPoint& s, CFPoint& e) {
    s = Moved(s, base, second);
    e = Moved(e, base, second);
  });
}

CGjNetLineMoveRubberLine::~CGjNetLineMoveRubberLine() = default;

int CGjNetLineMoveRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*nMode*/) {
  auto* cmd = Owner<CCmdMoveNetLine>(this);
  // The preview stops once the second point is fixed, so the lines no longer follow the cursor
  // while the delete question is open.
  if (cmd == nullptr || !cmd->m_bSelected || !cmd->m_bBase || cmd->m_bSecond) return 0;
  const CFPoint base = cmd->m_ptBase;
  const CFPoint q = GetOrthoPoint(pView, base, pView->m_ptCur);
  Segment(pView, dc, base, q);
  DrawLines(pView, dc, cmd->m_arLines, [&](CFPoint& s, CFPoint& e) {
    s = Moved(s, base, q);
    e = Moved(e, base, q);
  });
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Line mirror

CCmdMirrorNetLine::CCmdMirrorNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_bDeleteOld(0), m_bSelected(0), m_bFirst(0), m_bSecond(0), m_bAnswered(0) {
  SetUpEditCommand(*this, pDataBase, pView, "CCmdMirrorNetLine", kTextSelectLines, CGjNetLine::kType,
                   new CGjNetLineMirrorRubberLine);
}

CCmdMirrorNetLine::~CCmdMirrorNetLine() = default;

int CCmdMirrorNetLine::DataReady() const { return m_bSelected && m_bFirst && m_bSecond ? 1 : 0; }

int CCmdMirrorNetLine::OnGetObject(OBJECT_HINT hint, void* object) {
  return TwoPointGetObject(StepsOf(*this), m_arLines, hint, object);
}

int CCmdMirrorNetLine::OnQueryState() { return TwoPointQueryState(StepsOf(*this)); }

void CCmdMirrorNetLine::OnComplete() {
  if (!DataReady() || Grid(m_pDataBase) == nullptr) {
    SetPromptText(kTextOperationCancelled);
    return;
  }
  const CFPoint m1 = m_ptMirror1, m2 = m_ptMirror2;
  ReplaceLines(this, m_arLines, m_bDeleteOld, [&](CFPoint& s, CFPoint& e) {
    // A reflection turns an anticlockwise arc into a clockwise one, while ReplaceLines passes the
    // arc angle on unchanged; exchanging the ends makes up for this. Mirrored across the y axis, a
    // line from (0, 0) to (100, 0) becomes one from (-100, 0) to (0, 0). Both results are computed
    // before either is assigned, because s and e are references and the first assignment would
    // overwrite an end still needed.
    const CFPoint from = Mirrored(e, m1, m2), to = Mirrored(s, m1, m2);
    s = from;
    e = to;
  });
}

CGjNetLineMirrorRubberLine::~CGjNetLineMirrorRubberLine() = default;

int CGjNetLineMirrorRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*nMode*/) {
  auto* cmd = Owner<CCmdMirrorNetLine>(this);
  if (cmd == nullptr || !cmd->m_bSelected || !cmd->m_bFirst || cmd->m_bSecond) return 0;
  const CFPoint m1 = cmd->m_ptMirror1;
  const CFPoint q = GetOrthoPoint(pView, m1, pView->m_ptCur);
  Segment(pView, dc, m1, q);
  DrawLines(pView, dc, cmd->m_arLines, [&](CFPoint& s, CFPoint& e) {
    // Exchanges the ends just as OnComplete does, so previewed arcs bend to the same side as the
    // lines that will be added.
    const CFPoint from = Mirrored(e, m1, q), to = Mirrored(s, m1, q);
    s = from;
    e = to;
  });
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Line rotation

CCmdRotateNetLine::CCmdRotateNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView)
    : m_fRotAngle(0.0f), m_bDeleteOld(0), m_bSelected(0), m_bCenter(0), m_bAngle(0), m_bAnswered(0) {
  SetUpEditCommand(*this, pDataBase, pView, "CCmdRotateNetLine", kTextSelectLines, CGjNetLine::kType,
                   new CGjNetLineRotRubberLine);
}

CCmdRotateNetLine::~CCmdRotateNetLine() = default;

int CCmdRotateNetLine::DataReady() const { return m_bSelected && m_bCenter && m_bAngle ? 1 : 0; }

int CCmdRotateNetLine::OnGetObject(OBJECT_HINT hint, void* object) {
  if (!m_bSelected) {
    if (hint != OBJ_SELLIST) return OnQueryState();
    TakeSelection(object, m_arLines);
    // As in the shared steps, a selection without lines is not accepted, and OnQueryState asks for
    // it again.
    if (m_arLines.GetSize() == 0) return OnQueryState();
    m_bSelected = 1;
    return DTS_WANTPOINT;
  }
  if (!m_bCenter) {
    if (hint != OBJ_POINT || object == nullptr) return OnQueryState();
    m_ptCenter = *static_cast<CFPoint*>(object);
    m_bCenter = 1;
    SetPromptText(kTextAskAngle);
    return kPointOrText;
  }
  if (!m_bAngle) {
    if (hint == OBJ_POINT && object != nullptr) {
      const CFPoint q = GetOrthoPoint(m_pView, m_ptCenter, *static_cast<CFPoint*>(object));
      m_fRotAngle = static_cast<float>(Direction(m_ptCenter, q));
      // Unlike the node rotation, the angle does not complete the command; the delete question
      // follows, whether the angle was picked or typed.
      m_bAngle = 1;
      SetPromptText(kTextAskDeleteOld);
      return DTS_WANTTEXT;
    }
    if (hint == OBJ_TEXT) {
      if (!IsValidReal(Text(object))) return OnQueryState();
      m_fRotAngle = static_cast<float>(std::atof(Text(object)) * kPi / 180.0);
      m_bAngle = 1;
      SetPromptText(kTextAskDeleteOldTyped);
      return DTS_WANTTEXT;
    }
    // Other hints change nothing, and no new prompt is set.
    return 0;
  }
  // Reached only with selection, centre and angle all recorded, so what is left is the answer
  // about the originals.
  return AnswerStep(*this, hint, object, m_bDeleteOld, m_bAnswered);
}

int CCmdRotateNetLine::OnQueryState() {
  if (!m_bSelected) {
    SetPromptText(kTextSelectLines);
    return DTS_NESTED;
  }
  if (!m_bCenter) {
    SetPromptText(kTextAskCentre);
    return DTS_WANTPOINT;
  }
  // With the angle known, only the answer is missing; until it is given, the question is repeated.
  if (m_bAngle) {
    if (m_bAnswered) return DTS_COMPLETE;
    SetPromptText(kTextAskDeleteOld);
    return DTS_WANTTEXT;
  }
  SetPromptText(kTextAskAngle);
  return kPointOrText;
}

void CCmdRotateNetLine::OnComplete() {
  if (!DataReady() || Grid(m_pDataBase) == nullptr) {
    SetPromptText(kTextOperationCancelled);
    return;
  }
  const CFPoint centre = m_ptCenter;
  const double angle = m_fRotAngle;
  ReplaceLines(this, m_arLines, m_bDeleteOld, [&](CFPoint& s, CFPoint& e) {
    // A rotation keeps the sense of an arc, so the ends stay in their order, unlike in the mirror.
    s = Turned(s, centre, angle);
    e = Turned(e, centre, angle);
  });
}

CGjNetLineRotRubberLine::~CGjNetLineRotRubberLine() = default;

int CGjNetLineRotRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*nMode*/) {
  auto* cmd = Owner<CCmdRotateNetLine>(this);
  // Drawn only between the choice of the centre and that of the angle, the time in which the
  // cursor decides the rotation.
  if (cmd == nullptr || !cmd->m_bSelected || !cmd->m_bCenter || cmd->m_bAngle) return 0;
  const CFPoint centre = cmd->m_ptCenter;
  const CFPoint q = GetOrthoPoint(pView, centre, pView->m_ptCur);
  const double a = Direction(centre, q);
  Segment(pView, dc, centre, q);
  DrawLines(pView, dc, cmd->m_arLines, [&](CFPoint& s, CFPoint& e) {
    s = Turned(s, centre, a);
    e = Turned(e, centre, a);
  });
  return 1;
}
