/*
 * Runs the command window: a history box above a command line with the current prompt to its left.
 * Characters typed into the history are moved to the command line, whose key presses go to
 * OnCommandLineKeyDown. From there, function keys, cancel, point input and typed text reach the
 * drawing view, while a recognised command goes to the frame. Prompts and messages are kept in a
 * bounded history and written to the session log, and Display then rebuilds the box and the
 * layout. The prompt text is a global, so all prompt views share it.
 */
#include "draftkit/view/prompt_view.h"

#include <cstring>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/cmd_map.h"
#include "draftkit/view/dt_work_ex.h"
#include "draftkit/view/scr_menu.h"
#include "draftkit/view/tq_frame_base.h"
#include "draftkit/view/view_mgr.h"
#include "platform/ui/dc.h"

CString g_strCurrentPrompt = TQ_COMMAND_PROMPT;

namespace {

// The typed text handed to a running command (the send returns before it is used again).
char g_szInputText[CPromptView::kMaxInputText + 1];

// The lead byte of a double-byte character typed into the history, waiting for its trail byte.
int g_nPendingLead = -1;

}  // namespace

// --- CResultOutput --------------------------------------------------------------------------------------------

void CResultOutput::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  (void)nRepCnt;
  (void)nFlags;
  if (m_pPromptView == nullptr) return;
  CCommandLineEdit& line = m_pPromptView->GetCommandLine();
  if (nChar == VK_ESCAPE) {
    line.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    return;
  }
  if (nChar == VK_RETURN || nChar == VK_SPACE || nChar == VK_TAB) {
    // They act as on the command line (and are not typed into it).
    if (line.m_hWnd != nullptr) line.SetFocus();
    // For these keys the character code equals the virtual key code, so nChar can be sent on as a
    // key press.
    line.SendMessage(WM_KEYDOWN, nChar, 0);
    return;
  }
  if (nChar < 0x20 || nChar == 0x7F || nChar > 0xFF) return;  // other control characters are dropped
  if (line.m_hWnd != nullptr) line.SetFocus();
  CString add;
  // The pending test comes first because a trail byte may lie in the ASCII range. Bytes 0xD6 and
  // 0xD0 arrive as two calls: the first is only stored, the second adds both together.
  if (g_nPendingLead >= 0) {
    add += static_cast<char>(g_nPendingLead);
    add += static_cast<char>(nChar);
    g_nPendingLead = -1;
  } else if (nChar >= 0x81) {
    g_nPendingLead = static_cast<int>(nChar);  // the trail byte follows
    return;
  } else {
    add += static_cast<char>(nChar);
  }
  CString text;
  line.GetWindowText(text);
  text += add;
  line.SetWindowText(text);
  // The text is replaced as a whole, so the caret is put back at the end for the next character.
  line.SetSel(text.GetLength(), text.GetLength());
}

BOOL CResultOutput::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_pPromptView != nullptr) return m_pPromptView->OnMouseWheel(nFlags, zDelta, pt);
  return TRUE;
}

// --- CCommandLineEdit ---------------------------------------------------------------------------------------------

void CCommandLineEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pPromptView != nullptr) {
    // The high bit says the key is down now; masking drops the low toggle bit.
    const int shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0;
    const int ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0 ? 1 : 0;
    m_pPromptView->OnCommandLineKeyDown(nChar, shift, ctrl);
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

// --- CPromptView ------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPromptView, CView)

CPromptView::CPromptView() {
  m_font.CreateFont(8, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Courier");
  // The child controls report back through these pointers, so they are set before OnInitialUpdate
  // creates the windows.
  m_wndResult.m_pPromptView = this;
  m_wndCmdLine.m_pPromptView = this;
}

CPromptView::~CPromptView() = default;

CTqViewMgr* CPromptView::DrawingView() const {
  // The frame's own view comes first, then the global one. The result can be null when neither is
  // set.
  if (m_pFrame != nullptr && m_pFrame->m_pDtView != nullptr) return m_pFrame->m_pDtView;
  return g_pCurViewMgr;
}

CTqFrameBase* CPromptView::LogFrame() const {
  // Tries the view's own frame, then the parent frame of its window, then the global frame. With
  // none of them the text still enters the history but is not logged.
  if (m_pFrame != nullptr) return m_pFrame;
  if (m_hWnd != nullptr)
    if (auto* f = dynamic_cast<CTqFrameBase*>(GetParentFrame())) return f;
  return dynamic_cast<CTqFrameBase*>(g_pFrame);
}

void CPromptView::__AddPrompttext(CString text) {
  // Dropping the oldest entry before adding keeps the history at kMaxHistory entries or fewer.
  if (m_arHistory.GetSize() > kMaxHistory - 1) m_arHistory.RemoveAt(0);
  m_arHistory.Add(text);
  if (CTqFrameBase* frame = LogFrame()) frame->WriteSessionLog(text);
}

void CPromptView::AddPromptText(CString text, int mode) {
  // Mode 1 archives the current prompt together with the typed text, so it must run before the
  // command line is cleared; blank input adds nothing.
  if (mode == 1) {
    CString typed;
    if (m_wndCmdLine.m_hWnd != nullptr) m_wndCmdLine.GetWindowText(typed);
    typed.Trim();
    if (!typed.IsEmpty()) __AddPrompttext(g_strCurrentPrompt + " " + typed);
  } else {
    // The outgoing prompt is archived before it is replaced, unless it is the idle command prompt,
    // is empty, or archiving is switched off.
    if (g_strCurrentPrompt != TQ_COMMAND_PROMPT && !g_strCurrentPrompt.IsEmpty() && m_bNoArchive == 0)
      __AddPrompttext(g_strCurrentPrompt);
    g_strCurrentPrompt = text;
  }
  Display();
}

void CPromptView::AppendPromptText(CString text) {
  __AddPrompttext(text);
  Display();
}

CString CPromptView::GetCurrentPrompt() { return g_strCurrentPrompt; }

void CPromptView::SetParaPrompt(CString text) {
  // Replaces the prompt without archiving the old one, unlike AddPromptText.
  g_strCurrentPrompt = text;
  RePositionParaPrompt();
  if (m_hWnd != nullptr) InvalidateRect(&m_rcPrompt);
}

void CPromptView::RestoreParaPrompt() { SetParaPrompt(TQ_COMMAND_PROMPT); }

void CPromptView::RePositionParaPrompt() {
  if (m_hWnd == nullptr) return;
  CRect c;
  GetClientRect(&c);
  int p = 0;
  if (CDC* pDC = GetDC()) {
    // The width is measured in the font OnDraw uses; another font would let the command line cover
    // the prompt or leave a gap.
    CFont* old = pDC->SelectObject(&m_font);
    p = pDC->GetTextExtent(g_strCurrentPrompt).cx;
    if (old != nullptr) pDC->SelectObject(old);
    ReleaseDC(pDC);
  }
  // The command line starts right after the prompt, so it has to be moved whenever the prompt
  // changes. With a prompt 60 pixels wide in a 400 by 200 client area it spans x 65 to 400 and y
  // 182 to 200, and the history box ends at y 181.
  const CRect line(c.left + p + 5, c.bottom - 18, c.right, c.bottom);
  if (m_wndCmdLine.m_hWnd != nullptr) m_wndCmdLine.MoveWindow(&line);
  m_rcPrompt = CRect(c.left + p + 4, c.bottom - 19, c.right - 1, c.bottom - 1);
  m_rcHistory = CRect(c.left + 1, c.top + 1, c.right, c.bottom - 19);
  if (m_wndResult.m_hWnd != nullptr) m_wndResult.MoveWindow(&m_rcHistory);
}

void CPromptView::Display() {
  CString joined;
  for (int i = 0; i < m_arHistory.GetSize(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += m_arHistory[i];
  }
  if (m_wndResult.m_hWnd != nullptr) {
    m_wndResult.SetWindowText(joined);
    // Scrolling down by the number of entries brings the newest one into view after the text was
    // replaced.
    m_wndResult.LineScroll(m_arHistory.GetSize());
  }
  RePositionParaPrompt();
  if (m_hWnd != nullptr) {
    CRect c;
    GetClientRect(&c);
    // The prompt is painted by OnDraw and not by a child window, so its strip of 19 pixels has to
    // be invalidated separately.
    const CRect band(0, c.bottom - 19, c.right, c.bottom);
    InvalidateRect(&band);
  }
}

void CPromptView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // The controls are created once even if this runs again. Their 10 by 10 size is temporary, as
  // RePositionParaPrompt places them at the end.
  if (m_wndCmdLine.m_hWnd == nullptr) {
    const CRect r(0, 0, 10, 10);
    m_wndCmdLine.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_WANTRETURN | ES_AUTOHSCROLL, r, this, 1);
    m_wndResult.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                           ES_WANTRETURN,
                       r, this, 1);
    m_wndCmdLine.SetFont(&m_font);
    m_wndResult.SetFont(&m_font);
  }
  if (!m_bInitialized) {
    m_bInitialized = 1;
    AppendPromptText(g_cTqProfile.m_strWelcome);
    // The first key event of the command line shows the whole drawing.
    m_wndCmdLine.PostMessage(WM_KEYDOWN, VK_F5, 0);
  }
  RePositionParaPrompt();
}

void CPromptView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // A size message can arrive while the view is being created, before the two controls exist.
  if (m_wndCmdLine.m_hWnd != nullptr && m_wndResult.m_hWnd != nullptr) RePositionParaPrompt();
}

void CPromptView::OnDraw(CDC* pDC) {
  CRect c;
  GetClientRect(&c);
  pDC->FillSolidRect(CRect(0, c.bottom - 19, c.right - 1, c.bottom - 1), RGB(255, 255, 255));
  CFont* old = pDC->SelectObject(&m_font);
  pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->TextOut(0, c.bottom - 17, g_strCurrentPrompt);
  if (old != nullptr) pDC->SelectObject(old);
  // The dotted line lies on the top row of the white strip, so it is drawn after the fill that
  // would cover it.
  for (int x = c.left; x < c.right; x += 2) pDC->SetPixel(x, c.bottom - 19, RGB(128, 128, 128));
}

BOOL CPromptView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // The wheel acts on the drawing view when the pointer is over it, even though the focus is in
  // this window. Elsewhere the event is swallowed, as TRUE is returned either way.
  CTqViewMgr* view = m_pFrame != nullptr ? m_pFrame->m_pDtView : nullptr;
  if (view != nullptr && view->m_hWnd != nullptr) {
    CRect r;
    view->GetWindowRect(&r);
    if (r.PtInRect(pt))
      view->PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, static_cast<WORD>(zDelta)), MAKELPARAM(pt.x, pt.y));
  }
  return TRUE;
}

int CPromptView::GetFunctionKeyCode(UINT nChar, int shift, int ctrl) {
  if (nChar < VK_F1 || nChar > VK_F12) return 0;
  const int n = static_cast<int>(nChar - VK_F1) + 1;
  // Ctrl gives codes 1 to 12, Shift 13 to 24 and a plain key 25 to 36, so Shift+F2 is 14. Zero
  // means no function key code, which is also the answer for Shift and Ctrl together.
  if (shift && ctrl) return 0;
  if (ctrl) return n;
  if (shift) return 12 + n;
  return 24 + n;
}

void CPromptView::OnCommandLineKeyDown(UINT nChar, int shift, int ctrl) {
  CString text;
  if (m_wndCmdLine.m_hWnd != nullptr) m_wndCmdLine.GetWindowText(text);
  text.Trim();
  CTqViewMgr* view = DrawingView();
  const int code = GetFunctionKeyCode(nChar, shift, ctrl);
  // The view gets function keys first, and the switch below handles one only if the view declines
  // it. Other keys have code 0 and go straight to the switch.
  const bool taken = code != 0 && view != nullptr && view->ResponseFunctionKey(static_cast<UINT>(code)) != 0;
  if (!taken && view != nullptr) {
    switch (nChar) {
      case VK_TAB:
        if (view->IsBusy() && view->_Can_Select()) view->_Svr_SwitchToNextSelectMethod();
        break;
      case VK_RETURN:
      case VK_SPACE: OnEnterOrSpace(nChar, text); break;
      case VK_ESCAPE:
        // Escape works in two stages: with text on the line it discards that text and notes it in
        // the history, and only on an empty line does it cancel the view's work.
        if (text.IsEmpty()) {
          view->SendMessage(WM_DTVIEW_WORK, DTWORK_CANCEL, 0);
        } else {
          CString line;
          line.Format("*%s 取消*", static_cast<const char*>(text));
          AppendPromptText(line);
          if (m_wndCmdLine.m_hWnd != nullptr) m_wndCmdLine.SetWindowText("");
        }
        break;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: view->SetCursorByKbd(static_cast<int>(nChar)); break;
      case VK_F2: view->_Svr_SwitchGridSnap(); break;
      case VK_F3: view->_Svr_SwitchObjectSnap(); break;
      case VK_F4: view->_Svr_SwitchAngleSnap(); break;
      case VK_F5: view->_Svr_ShowAll(); break;
      case VK_F6: view->_Svr_SwitchCoordDisplay(); break;
      case VK_F7: view->_Svr_SwitchGridDisplay(); break;
      case VK_F8: view->_Svr_SwitchOrthoSnap(); break;
      default: break;
    }
  }
  // An action above may have moved the focus, so it is returned to the command line for the next
  // key.
  if (m_wndCmdLine.m_hWnd != nullptr && CWnd::GetFocus() != &m_wndCmdLine) m_wndCmdLine.SetFocus();
}

void CPromptView::OnEnterOrSpace(UINT nChar, const CString& text) {
  // OnCommandLineKeyDown calls this only after DrawingView gave a view, so the pointer is used
  // without a test.
  CTqViewMgr* view = DrawingView();
  // The order of the tests decides what the key means. A select command is completed whatever is
  // typed, and the typed text stays on the line because this path returns before the clearing at
  // the end.
  if (view->m_pCurWork != nullptr && view->m_pCurWork->IsSelectCommand()) {
    view->SendMessage(WM_DTVIEW_WORK, DTWORK_COMPLETE, 0);
    return;
  }
  // An empty line while a point is wanted hands the key to the view's keyboard cursor; typed text
  // goes on to be handled as input.
  if ((view->m_nState & DTS_WANTPOINT) && text.IsEmpty()) {
    view->SetCursorByKbd(static_cast<int>(nChar));
    return;
  }
  int id = -1, flag = 0;
  g_cCmdMap.GetCommandIDByString(text, id, flag);
  if (text.IsEmpty()) return;
  if (view->IsBusy()) {
    // The first 100 bytes, without splitting a double-byte character at the end.
    std::memset(g_szInputText, 0, sizeof(g_szInputText));
    int n = 0;
    const auto* t = reinterpret_cast<const unsigned char*>(static_cast<const char*>(text));
    while (t[n] != 0) {
      const int len = t[n] >= 0x81 && t[n + 1] != 0 ? 2 : 1;
      // The check counts the whole character before taking it. After 99 single bytes a double-byte
      // character would make 101, so the copy stops at 99. The zeroed buffer has one byte more
      // than the limit, which ends the string.
      if (n + len > kMaxInputText) break;
      n += len;
    }
    std::memcpy(g_szInputText, t, static_cast<size_t>(n));
    view->SendMessage(WM_DTVIEW_WORK, DTWORK_INPUT, reinterpret_cast<LPARAM>(g_szInputText));
  } else {
    // The menu data is asked only when the command map did not know the text; if both leave -1,
    // the text is reported as invalid.
    if (id == -1) id = g_cScrnMenuData.GetCmdIdByCmdLine(text);
    if (id == -1) {
      CString line;
      line.Format("***非法命令或参数: %s***", static_cast<const char*>(text));
      AppendPromptText(line);
    } else {
      // This reads the typed text from the command line, so it comes before the command runs and
      // before the line is cleared below.
      AddPromptText(TQ_COMMAND_PROMPT, 1);
      view->ReSetToInitialState(1);
      if (m_pFrame != nullptr) {
        if (m_pFrame->IsCommandRange(id))
          m_pFrame->InvokeCommandRange(id & static_cast<int>(0xFFFF0000u), id & 0xFFFF);
        else
          m_pFrame->InvokeCommand(id, 0);
      }
    }
  }
  // Input for a running command, an invalid text and a started command all end here with an empty
  // line.
  if (m_wndCmdLine.m_hWnd != nullptr) m_wndCmdLine.SetWindowText("");
}
