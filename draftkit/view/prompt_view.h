#pragma once
// CPromptView: the bottom pane of the 2D frame: the prompt history, the current prompt and, right of it, the
// command line. The command line is the keyboard front end of the platform: it starts commands from the
// typed-command table and the screen menu, hands typed text, completion and cancellation to the running
// command, moves the keyboard cursor and switches snaps and displays with the function keys. Every history
// line the pane adds also goes to the frame's session log.

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/gdi.h"

class CTqFrameBase;
class CPromptView;
class CTqViewMgr;

/// The prompt every idle command line shows.
#define TQ_COMMAND_PROMPT "命令: "

/// The history control: characters typed into it go to the command line; the wheel goes to the pane.
class DRAFTKIT_API CResultOutput : public CEdit {
 public:
  CPromptView* m_pPromptView = nullptr;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
};

/// The command line: its key-downs run the pane's key handling.
class DRAFTKIT_API CCommandLineEdit : public CEdit {
 public:
  CPromptView* m_pPromptView = nullptr;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};

class DRAFTKIT_API CPromptView : public CView {
  DECLARE_DYNCREATE(CPromptView)

 public:
  static constexpr int kMaxHistory = 101;
  static constexpr int kMaxInputText = 100;

  ~CPromptView() override;

  /// mode 1: echoes the command line after the current prompt; otherwise the text becomes the current
  /// prompt (the old one archived unless it is "命令: ", empty, or input is being handed over).
  void AddPromptText(CString text, int mode);
  void AppendPromptText(CString text);
  void __AddPrompttext(CString text);
  CString GetCurrentPrompt();
  void SetParaPrompt(CString text);
  void RestoreParaPrompt();
  void RePositionParaPrompt();
  void Display();

  /// The key handling of the command line for a key with the given modifier state. The command-line
  /// control calls it with the keyboard's state.
  void OnCommandLineKeyDown(UINT nChar, int shift, int ctrl);
  /// Ctrl+F1..F12: 1..12, Shift+F1..F12: 13..24, F1..F12 alone: 25..36; anything else (both modifiers
  /// included) 0.
  static int GetFunctionKeyCode(UINT nChar, int shift, int ctrl);

  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

  /// The history lines, oldest first.
  const CStringArray& GetHistory() const { return m_arHistory; }
  CCommandLineEdit& GetCommandLine() { return m_wndCmdLine; }
  CResultOutput& GetResultOutput() { return m_wndResult; }
  CRect GetPromptRect() const { return m_rcPrompt; }
  CRect GetHistoryRect() const { return m_rcHistory; }

  CFont m_font;
  int m_bInitialized = 0;
  CStringArray m_arHistory;
  CTqFrameBase* m_pFrame = nullptr;
  CResultOutput m_wndResult;
  CCommandLineEdit m_wndCmdLine;
  CRect m_rcHistory;
  CRect m_rcPrompt;
  int m_bNoArchive = 0;

 protected:
  CPromptView();
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  CTqViewMgr* DrawingView() const;
  CTqFrameBase* LogFrame() const;
  void OnEnterOrSpace(UINT nChar, const CString& text);
};

/// The current prompt of the process ("命令: " when the library loads).
DRAFTKIT_API extern CString g_strCurrentPrompt;
