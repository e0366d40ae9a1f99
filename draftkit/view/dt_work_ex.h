#pragma once
// The command protocol of the 2D drawing view and the command base CDtWorkEx.
//
// Every interactive operation of the drawing view is a command object derived from CDtWorkEx. The frame
// creates it and hands it to the view with DoWork; from then on the view owns it, feeds it points, texts,
// mouse events and function keys, and deletes it when it completes, is cancelled or is replaced (the view's
// stock commands excepted). View and command talk through the command's virtual operations and the view's
// private message WM_DTVIEW_WORK, whose first parameter is a protocol code. Posted protocol messages carry
// no pointer: only the sent DTWORK_INPUT passes its text by pointer.

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/ui/ui_types.h"
#include "widgetry/fpoint.h"

class CDC;
class CGouJianEx;
class CRubberLine;
class CTqDataBase;
class CTqViewKernel;

// --- Private messages of the drawing view --------------------------------------------------------------------
constexpr UINT WM_DTVIEW_IDLE = 0x500;
constexpr UINT WM_DTVIEW_WORK = 0x501;

// --- Protocol codes (first parameter of WM_DTVIEW_WORK) -----------------------------------------------------------
constexpr UINT DTWORK_PREPARE = 0x600;
constexpr UINT DTWORK_POINT = 0x601;
constexpr UINT DTWORK_COMPLETE = 0x602;
constexpr UINT DTWORK_CANCEL = 0x603;
constexpr UINT DTWORK_INPUT = 0x604;
constexpr UINT DTWORK_QUERYSTATE = 0x605;
constexpr UINT DTWORK_NOTHING = 0x606;

// --- State words (the view acts on 1, 2, 4 and 8 as whole values; 0x10 and 0x20 are input bits) ---------------
constexpr UINT DTS_CANCEL = 1;
constexpr UINT DTS_COMPLETE = 2;
constexpr UINT DTS_REPEAT = 4;
constexpr UINT DTS_NESTED = 8;
constexpr UINT DTS_WANTTEXT = 0x10;
constexpr UINT DTS_WANTPOINT = 0x20;

/// What OnGetObject receives: a text (const char*, at most 100 characters), a model point (CFPoint*) or the
/// view's selected list (CList<CGouJianEx*, CGouJianEx*>*).
enum OBJECT_HINT { OBJ_TEXT = 0, OBJ_POINT = 1, OBJ_SELLIST = 2 };

// --- Mouse notification bits (the command's mouse mask and the event of OnMouseNotify) -------------------------
constexpr UINT DTM_LBUTTONDOWN = 0x01;
constexpr UINT DTM_LBUTTONUP = 0x02;
constexpr UINT DTM_MBUTTONDOWN = 0x04;
constexpr UINT DTM_MBUTTONUP = 0x08;
constexpr UINT DTM_RBUTTONDOWN = 0x10;
constexpr UINT DTM_RBUTTONUP = 0x20;

/// Most points a command records.
constexpr int kMaxInputPoints = 300;
/// Longest typed text handed to a command.
constexpr int kMaxInputText = 100;

/// Function-key code of F1..F12 (fn 1 to 12) with the modifiers: Ctrl gives fn, Shift 12 + fn, none 24 + fn;
/// Shift and Ctrl together, or a number outside 1..12, give 0 (no code).
DRAFTKIT_API UINT FunctionKeyCode(int fn, int shift, int ctrl);

/// The cross-hair cursor of the view and the default cursor of a command (null until the library's cursors
/// are loaded, see LoadDraftCursors).
DRAFTKIT_API extern HCURSOR g_hCursorNull;

class DRAFTKIT_API CDtWorkEx {
 public:
  CDtWorkEx();
  /// Deletes the preview; with m_bEchoPrompt commits the current prompt to the history; restores the
  /// parameter prompt and repaints the view.
  virtual ~CDtWorkEx();
  CDtWorkEx(const CDtWorkEx&) = delete;
  CDtWorkEx& operator=(const CDtWorkEx&) = delete;

  /// Starts the command on its view (or hands it to the first selection method when m_bNeedSelect).
  virtual void Run();
  virtual void OnPrepare() {}
  /// Hides the status bar's progress; the prompt stays as a history line only with m_bEchoOnComplete.
  virtual void OnComplete();
  /// Restores the parameter prompt "命令: "; the last prompt stays as a history line.
  virtual void OnCancel();
  virtual int IsSelectCommand() { return 0; }
  virtual int OnGetObject(OBJECT_HINT /*hint*/, void* /*object*/) { return 0; }
  virtual UINT OnMouseNotify(UINT /*event*/, UINT /*nFlags*/, CFPoint /*pt*/) { return DTWORK_NOTHING; }
  virtual int OnQueryState() = 0;
  virtual void RegisterFunctionKey(CArray<UINT, UINT>& /*keys*/) {}
  virtual void OnGetFunctionKey(UINT /*code*/) {}
  /// A full-size cross-hair through the pixel of pt, with the pen and mix mode selected in dc.
  virtual void DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc);

  /// The prompt becomes the current prompt line (the previous one goes into the history).
  void SetPromptText(CString text);
  /// Appends the trimmed text as a history line (nothing for an empty text).
  void AppendPromptText(CString text);
  /// Replaces the preview (the old one is deleted first); with bDraw 1 draws the new one once on the view.
  void SwitchRubberLine(CRubberLine* line, int bDraw);
  /// Sets the status bar's progress (0 to 100).
  void ShowProgress(int pos);

  CTqViewKernel* m_pView;
  CTqDataBase* m_pDataBase;
  CString m_strPrompt;
  CString m_strName;
  UINT m_nState;
  int m_nSelectMethod;
  BYTE m_byFilter;
  CRubberLine* m_pRubberLine;
  UINT m_nMouseMask;
  HCURSOR m_hCursor;
  int m_bRepeat;
  int m_bNeedSelect;
  int m_bEchoPrompt;
  CByteArray m_arTypes;
  int m_bEchoOnComplete;
  int m_bQuietCancel;
  int m_bCompleting;
  /// The command that a selection command completes or cancels with itself (selection commands only).
  CDtWorkEx* m_pWaitingWork;
};

/// One saved state of the view on its command stack.
class DRAFTKIT_API COperStackItem {
 public:
  COperStackItem();
  /// Copies the scalars, the filter, the types and the first m_nPoints points.
  COperStackItem(const COperStackItem& other);
  COperStackItem& operator=(const COperStackItem& other);

  CDtWorkEx* m_pWork;
  int m_bBusy;
  UINT m_nState;
  int m_nSelectMethod;
  UINT m_nMessage;
  int m_nPoints;
  CFPoint m_ptInput[kMaxInputPoints];
  BYTE m_byFilter;
  CByteArray m_arTypes;
};
