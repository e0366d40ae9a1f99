/*
 * Finds runtime classes by name and routes commands, update requests and control notifications
 * through message maps to their handlers. OnCmdMsg passes each code to DispatchOwnCommand, which
 * serves commands and updates itself and leaves other codes to DispatchOwnNotification; both
 * search the most derived map first and then its bases. Handlers run inside Guarded, so an
 * exception ends in a message box and not in the caller. CCmdUI::DoUpdate uses the same routing to
 * set the state of a menu item. The class registry, the wait cursor depth and the flag for an open
 * error box are shared by the whole program.
 */
#include "platform/ui/cmd_target.h"

#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <string>

#include "platform/core/ui_provider.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"

// --- Runtime classes ----------------------------------------------------------------------------------------

namespace {

// The map is a local static, built on first use, so registrars that run during static
// initialization find it ready whatever the order of the source files.
std::map<std::string, const CRuntimeClass*>& ClassRegistry() {
  static std::map<std::string, const CRuntimeClass*> registry;
  return registry;
}

}  // namespace

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

// The walk starts at the class itself, so a class counts as derived from itself; a null base gives
// FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->GetBaseClass())
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  auto it = ClassRegistry().find(lpszClassName);
  return it == ClassRegistry().end() ? nullptr : const_cast<CRuntimeClass*>(it->second);
}

platform::ui::detail::ClassRegistrar::ClassRegistrar(const CRuntimeClass* pClass) {
  // Only the pointer is kept, so the class object must outlive its lookups. A second class of the
  // same name replaces the first.
  ClassRegistry()[pClass->m_lpszClassName] = pClass;
}

// --- CCmdTarget ----------------------------------------------------------------------------------------------

const char* const kCommandOutOfMemory = "内存不足，操作未能完成。";
const char* const kCommandFailed = "发生内部错误，操作未能完成。";

// Call this only from within a catch block: the bare throw below raises the current exception
// again to learn its type, and without one it would end the program.
void platform::ui::detail::ReportHandlerException() noexcept {
  static bool showing = false;
  // A handler that fails while the box is still open returns here, so boxes do not pile up.
  if (showing) return;
  showing = true;
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      AfxMessageBox(kCommandOutOfMemory, MB_OK | MB_ICONSTOP);
    } catch (...) {
      AfxMessageBox(kCommandFailed, MB_OK | MB_ICONSTOP);
    }
  } catch (...) {
    // The box itself failed (memory still short): the handler has ended all the same.
  }
  showing = false;
}

namespace {

// Runs a handler of the message map. An exception it lets out (memory running short included) ends the
// handler with one message box and goes no further, as the framework's message loop takes it: the command
// is over, the program goes on. \return what the handler returned, or `failed` after an exception
template <class Result, class Handler>
Result Guarded(Result failed, Handler&& handler) {
  try {
    return handler();
  } catch (...) {
    platform::ui::detail::ReportHandlerException();
  }
  return failed;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

const platform::ui::MessageMap* CCmdTarget::GetThisMessageMap() {
  // The null base function ends every walk up the maps.
  static const platform::ui::MessageMap s_map{nullptr, {}};
  return &s_map;
}

const platform::ui::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

// Returns the first match from the most derived map upwards, so a derived class's entry hides a
// base entry for the same id. Null means that no map has one.
const platform::ui::MessageMapEntry* CCmdTarget::FindEntry(platform::ui::MessageMapEntry::Kind kind,
                                                          UINT id) const {
  using platform::ui::MessageMapEntry;
  for (const platform::ui::MessageMap* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const MessageMapEntry& e : map->entries) {
      bool kindMatches = e.kind == kind;
      // Commands and extended commands share one search, in map order, as in MFC.
      if (kind == MessageMapEntry::kCommand && e.kind == MessageMapEntry::kCommandEx) kindMatches = true;
      if (kindMatches && e.Matches(id)) return &e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::DispatchOwnCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  using platform::ui::MessageMapEntry;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    const MessageMapEntry* e = FindEntry(MessageMapEntry::kUpdateCommandUI, nID);
    if (e == nullptr) return FALSE;
    // With pHandlerInfo given, the call only asks who would handle the id: the target is recorded
    // and the handler does not run.
    if (pHandlerInfo != nullptr) {
      pHandlerInfo->pTarget = this;
      return TRUE;
    }
    CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
    if (pCmdUI == nullptr) return FALSE;
    // Cleared before the call so that the handler can set it again to let the request travel on,
    // in which case the result is FALSE.
    pCmdUI->m_bContinueRouting = FALSE;
    Guarded(0, [&] {
      e->update(this, pCmdUI);
      return 0;
    });
    return !pCmdUI->m_bContinueRouting;
  }
  if (nCode != CN_COMMAND) return DispatchOwnNotification(nID, nCode, pExtra, pHandlerInfo);
  const MessageMapEntry* e = FindEntry(MessageMapEntry::kCommand, nID);
  if (e == nullptr) return FALSE;
  if (pHandlerInfo != nullptr) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  // A handler that failed has still taken the command: it is not routed on.
  if (e->kind == MessageMapEntry::kCommandEx) return Guarded<BOOL>(TRUE, [&] { return e->commandEx(this, nID); });
  Guarded(0, [&] {
    e->command(this, nID);
    return 0;
  });
  return TRUE;
}

BOOL CCmdTarget::DispatchOwnNotification(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  using platform::ui::MessageMapEntry;
  // nCode holds the notification code in its low word and, for WM_NOTIFY and reflected notifications, the
  // message in its high word (0 for a control's WM_COMMAND notification).
  const UINT message = HIWORD(static_cast<DWORD>(nCode));
  // A code of -2 under WM_NOTIFY arrives here as 0xFFFE, so map entries must hold their codes in
  // that 16-bit form. A bare -2 has 0xFFFF as its high word and is refused below.
  const UINT code = LOWORD(static_cast<DWORD>(nCode));
  MessageMapEntry::Kind kind;
  // Reflected notifications match on the code alone, whatever id they carry.
  bool anyId = false;
  if (message == 0)
    kind = MessageMapEntry::kControl;
  else if (message == WM_NOTIFY)
    kind = MessageMapEntry::kNotify;
  else if (message == WM_REFLECT_BASE + WM_COMMAND)
    kind = MessageMapEntry::kControlReflect, anyId = true;
  else if (message == WM_REFLECT_BASE + WM_NOTIFY)
    kind = MessageMapEntry::kNotifyReflect, anyId = true;
  else
    return FALSE;
  const MessageMapEntry* found = nullptr;
  for (const platform::ui::MessageMap* map = GetMessageMap(); map != nullptr && found == nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const MessageMapEntry& e : map->entries) {
      if (e.kind == kind && e.code == code && (anyId || e.Matches(nID))) {
        found = &e;
        break;
      }
    }
  }
  if (found == nullptr) return FALSE;
  if (pHandlerInfo != nullptr) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  // pExtra is read as AFX_NOTIFY only for the two notify kinds; the control kinds get a null
  // header.
  AFX_NOTIFY* notify = (kind == MessageMapEntry::kNotify || kind == MessageMapEntry::kNotifyReflect)
                           ? static_cast<AFX_NOTIFY*>(pExtra)
                           : nullptr;
  // Gives the handler a valid place to write its result when the sender supplied none.
  LRESULT ignored = 0;
  LRESULT* pResult = (notify != nullptr && notify->pResult != nullptr) ? notify->pResult : &ignored;
  return Guarded<BOOL>(TRUE, [&] { return found->notify(this, nID, notify != nullptr ? notify->pNMHDR : nullptr, pResult); });
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return DispatchOwnCommand(nID, nCode, pExtra, pHandlerInfo);
}

namespace {
int g_waitCursorDepth = 0;
platform::ui::WaitCursorScope* g_waitCursor = nullptr;
}  // namespace

void CCmdTarget::BeginWaitCursor() {
  // Only the outermost call creates the scope; nested calls just raise the depth, and the matching
  // last EndWaitCursor deletes it.
  if (g_waitCursorDepth++ == 0) g_waitCursor = new platform::ui::WaitCursorScope;
}

void CCmdTarget::EndWaitCursor() {
  // An EndWaitCursor without a begin is ignored, which keeps the depth from going below zero.
  if (g_waitCursorDepth > 0 && --g_waitCursorDepth == 0) {
    delete g_waitCursor;
    g_waitCursor = nullptr;
  }
}

void CCmdTarget::RestoreWaitCursor() {}

// --- CCmdUI -------------------------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu != nullptr && m_pSubMenu == nullptr)
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  // Set even when there is no menu item to change, because DoUpdate reads it to see whether a
  // handler has decided the state.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu != nullptr && m_pSubMenu == nullptr)
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (m_pMenu != nullptr && m_pSubMenu == nullptr && lpszText != nullptr) {
    // ModifyMenu replaces the item's flags along with its text, so the grey and check marks are
    // read first and passed back in.
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                        m_nID, lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and popups have no command
  // Reset for each update, or a choice made for an earlier item would suppress the automatic
  // disabling below.
  m_bEnableChanged = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr};
    // The non-null info makes this a query. With a null pointer, the command itself would run
    // whenever its menu item was updated.
    BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(bHandler);
  }
  // This is the answer of the update routing alone; the query for a command handler does not alter
  // it.
  return bResult;
}
