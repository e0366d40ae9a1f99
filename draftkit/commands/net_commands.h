#pragma once
// Commands that draw the straight parts of an axis net into a grid store and set its node spacing:
// CCmdAddNetNode (a node at each picked point), CCmdDelNetNode (deletes the chosen nodes the store calls
// independent), CCmdAddNetLine (a polyline of net lines, closed with "C"), CCmdAddRect (the four sides of an
// axis-parallel rectangle) and CCmdSetMinNodeDist (the settings' least node distance), with the previews
// CCmdAddNetNodeRubberLine (marks at the picked points) and CLineOrthoRubberLine (the polyline, which keeps
// the vertices the polyline command completes from; in ortho mode these are the corrected points).
//
// The creator opens the undo group (the store's Start) before it hands a command to the view, so one command
// is one undo step; the commands add through the store, which merges nodes, breaks lines at crossings and
// refuses lines that are too short. Additions of lines are bracketed by the plate upkeep when the store holds
// plates.

#include "draftkit/draftkit_export.h"
#include "draftkit/view/dt_work_ex.h"
#include "draftkit/view/rubber_line.h"
#include "platform/core/collections.h"
#include "widgetry/fpoint.h"

class CGridDataBase;
class CGjNetNode;
class CGouJianEx;
class CTqViewMgr;

/// Prompts and history lines of the net drawing commands.
DRAFTKIT_API extern const char* const kTextNetNodeFirst;
DRAFTKIT_API extern const char* const kTextNetNodeNext;
DRAFTKIT_API extern const char* const kTextDelNodeSelect;
DRAFTKIT_API extern const char* const kTextNothingSelected;
DRAFTKIT_API extern const char* const kTextPolylineFirst;
DRAFTKIT_API extern const char* const kTextPolylineNext;
DRAFTKIT_API extern const char* const kTextPolylineFull;
DRAFTKIT_API extern const char* const kTextPolylineBadOption;
DRAFTKIT_API extern const char* const kTextStepTooSmall;
DRAFTKIT_API extern const char* const kTextStepTooLarge;
DRAFTKIT_API extern const char* const kTextStepNow;
DRAFTKIT_API extern const char* const kTextRectFirst;
DRAFTKIT_API extern const char* const kTextRectCorner;
DRAFTKIT_API extern const char* const kTextOperationCancelled;
DRAFTKIT_API extern const char* const kTextMinNodeDistAsk;
DRAFTKIT_API extern const char* const kTextMinNodeDistNotInteger;
DRAFTKIT_API extern const char* const kTextMinNodeDistRange;

/// The most vertices a polyline holds.
constexpr int kPolylineMaxVertex = 300;

class DRAFTKIT_API CCmdAddNetNode : public CDtWorkEx {
 public:
  CCmdAddNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdAddNetNode() override;
  /// Adds a node at every recorded input point.
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  int m_nPointNo;
};

class DRAFTKIT_API CCmdDelNetNode : public CDtWorkEx {
 public:
  CCmdDelNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdDelNetNode() override;
  /// Deletes each chosen node the store still calls independent.
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  CArray<CGouJianEx*, CGouJianEx*> m_arNodes;
};

class DRAFTKIT_API CCmdAddNetLine : public CDtWorkEx {
 public:
  CCmdAddNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdAddNetLine() override;
  /// Shows the keyboard-step bar at the view's lower-left corner, bound to this command.
  void OnPrepare() override;
  /// Adds the legs longer than the least node distance, then closes the step bar.
  void OnComplete() override;
  /// Closes the step bar.
  void OnCancel() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  /// F9 (code 33), which the step bar's button sends too.
  void RegisterFunctionKey(CArray<UINT, UINT>& keys) override;
  /// Opens the keyboard-step dialog; a value within the settings' limits becomes the view's step.
  void OnGetFunctionKey(UINT code) override;

 private:
  /// Closes the step bar once, and only while it is bound to this command.
  void CloseStepBar();
  int m_bBarShown = 0;
};

class DRAFTKIT_API CCmdAddRect : public CDtWorkEx {
 public:
  CCmdAddRect(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdAddRect() override;
  /// With both corners, adds the four sides; completed early, adds nothing and says the operation is
  /// cancelled.
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  CFPoint m_ptCorner[2];
  int m_nCorners;
};

class DRAFTKIT_API CCmdSetMinNodeDist : public CDtWorkEx {
 public:
  CCmdSetMinNodeDist(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdSetMinNodeDist() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  int m_bDone;
};

/// Marks every recorded input point with a 4-pixel square.
class DRAFTKIT_API CCmdAddNetNodeRubberLine : public CRubberLine {
 public:
  ~CCmdAddNetNodeRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
};

/// The polyline so far and its leg to the current point. It takes over one new recorded input point per
/// drawing (ortho-corrected from the last vertex while the view's ortho switch is on).
class DRAFTKIT_API CLineOrthoRubberLine : public CRubberLine {
 public:
  CLineOrthoRubberLine();
  CLineOrthoRubberLine(const CLineOrthoRubberLine& other);
  CLineOrthoRubberLine& operator=(const CLineOrthoRubberLine& other);
  ~CLineOrthoRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
  void DrawSlantRange(CTqViewKernel* pView, CDC& dc);
  void DrawOrthoRange(CTqViewKernel* pView, CDC& dc);
  /// Takes over the recorded input points the preview has not drawn yet, as its drawings would.
  void TakeOverInput(CTqViewKernel* pView);
  /// The answer of a command collecting its polyline in this preview to typed text: an empty text completes;
  /// "C" in any case closes the polyline with its first point and completes when the view holds 3 to
  /// kPolylineMaxVertex - 1 points; any other text is reported in `command`'s prompt history. Otherwise the
  /// command goes on waiting for text and points. \return the command's state word
  int AnswerText(CDtWorkEx& command, CTqViewKernel* pView, const CString& text);
  /// The prompt for point `number` of a polyline that holds `count` points: the "full" prompt once
  /// kPolylineMaxVertex points are held.
  static CString NextPointPrompt(int count, int number);
  /// The state of a command collecting its polyline in `preview` (may be null): it prompts for the next point
  /// and waits for text and points. \return the command's state word
  static int QueryState(CDtWorkEx& command, const CLineOrthoRubberLine* preview);

  int m_nVertex;
  CFPoint m_ptVertex[kPolylineMaxVertex];

 private:
  /// Appends the next input point (ortho-corrected when asked). \return 1 when a vertex was appended.
  int TakeOne(CTqViewKernel* pView, int ortho);
};
