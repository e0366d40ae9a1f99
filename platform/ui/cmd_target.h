#pragma once
// Runtime classes, message maps and command routing: the part of MFC's CCmdTarget that every window,
// document, template and the application share.
//
// Runtime classes
// ---------------
//   class CMyView : public CView { DECLARE_DYNCREATE(CMyView) ... };      // in the header
//   IMPLEMENT_DYNCREATE(CMyView, CView)                                    // in the .cpp
//   RUNTIME_CLASS(CMyView)->CreateObject();  pObj->IsKindOf(RUNTIME_CLASS(CView));
// DECLARE_DYNAMIC/IMPLEMENT_DYNAMIC give the class name and the base chain only. A class whose base is the
// plain CObject of platform/core names CObject as its base; its chain ends there.
//
// Message maps
// ------------
// Window messages that MFC maps with ON_WM_xxx() are virtual members of CWnd with MFC's names and arguments
// (OnSize(UINT, int, int), OnLButtonDown(UINT, CPoint), OnTimer(UINT_PTR)...): a class overrides them and
// they are always called. Commands, command-state updates and private messages are entries of a message
// map, written as in MFC:
//
//   class CMainFrame : public CFrameWnd {
//     ...
//     void OnFileOpen();                 // ON_COMMAND: void ()
//     void OnZoom(UINT nID);             // ON_COMMAND_RANGE: void (UINT id)
//     BOOL OnBar(UINT nID);              // ON_COMMAND_EX(_RANGE): BOOL (UINT id), FALSE = keep routing
//     void OnUpdateFileOpen(CCmdUI* p);  // ON_UPDATE_COMMAND_UI(_RANGE): void (CCmdUI*)
//     LRESULT OnWork(WPARAM, LPARAM);    // ON_MESSAGE / ON_REGISTERED_MESSAGE: LRESULT (WPARAM, LPARAM)
//     DECLARE_MESSAGE_MAP()
//   };
//
//   BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
//     ON_WM_CREATE()                     // accepted and ignored: OnCreate is virtual
//     ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
//     ON_COMMAND_RANGE(100, 120, OnZoom)
//     ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBar)
//     ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateFileOpen)
//     ON_MESSAGE(WM_USER + 0x101, OnWork)
//   END_MESSAGE_MAP()
//
// Controls notify their parent as in Win32: WM_COMMAND with the notification code in the high word of wParam
// and the control's handle in lParam (ON_BN_CLICKED, ON_EN_CHANGE, ON_CBN_SELCHANGE... = ON_CONTROL), or
// WM_NOTIFY with an NMHDR (ON_NOTIFY). The parent first hands the notification back to the control
// (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT); a reflect handler takes it unless it is an _EX handler answering
// FALSE.
//
// Handlers are named without a class prefix (OnFileOpen, not &CMainFrame::OnFileOpen); they may be
// private or inherited. A derived class's entries are searched before its base class's, and within one map
// the first matching entry wins, as in MFC.

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// --- Runtime classes -----------------------------------------------------------------------------------------

/// MFC's run-time class record: the class name, its base and, for dynamically creatable classes, a factory.
struct PLATFORM_UI_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();          ///< null unless the class is DYNCREATE
  const CRuntimeClass* (*m_pfnGetBaseClass)();  ///< null at the root of the chain

  /// A new object of the class, or null when the class is not dynamically creatable.
  CObject* CreateObject() const;
  /// True when this class is pBaseClass or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  const CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
  /// The class registered under that name (IMPLEMENT_DYNAMIC/DYNCREATE register every class), or null.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
};

namespace platform::ui::detail {
/// The runtime class of T, or null for a class without one (core's CObject ends every chain).
template <class T, class = void>
struct ThisClassOf {
  static const CRuntimeClass* Get() { return nullptr; }
};
template <class T>
struct ThisClassOf<T, std::void_t<decltype(T::GetThisClass())>> {
  static const CRuntimeClass* Get() { return T::GetThisClass(); }
};
/// Registers a runtime class by name at load time.
struct PLATFORM_UI_API ClassRegistrar {
  explicit ClassRegistrar(const CRuntimeClass* pClass);
};
}  // namespace platform::ui::detail

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                              \
 public:                                                         \
  static const CRuntimeClass class##class_name;                  \
  static const CRuntimeClass* GetThisClass() { return &class##class_name; } \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, schema, pfnNew)                              \
  const CRuntimeClass class_name::class##class_name = {                                                   \
      #class_name, static_cast<int>(sizeof(class_name)), schema, pfnNew,                                  \
      &::platform::ui::detail::ThisClassOf<base_class_name>::Get};                                        \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }                \
  static const ::platform::ui::detail::ClassRegistrar s_classRegistrar_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                    \
  CObject* class_name::CreateObject() { return new class_name; }            \
  IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

/// The object as class_name*, or null when it is not of that class (it must derive from CCmdTarget).
#define DYNAMIC_DOWNCAST(class_name, object)                                                   \
  (((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name))) ? static_cast<class_name*>(object) \
                                                                          : nullptr)
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

// --- Message maps ----------------------------------------------------------------------------------------------

namespace platform::ui {

/// One entry of a message map (built by the ON_xxx macros).
struct MessageMapEntry {
  /// kControl: a control's WM_COMMAND notification (ON_CONTROL, ON_EN_CHANGE...; BN_CLICKED entries are plain
  /// commands, as BN_CLICKED is 0); kNotify: a WM_NOTIFY notification (ON_NOTIFY); the reflect kinds: the
  /// same notifications handed back to the control that sent them (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT).
  enum Kind { kCommand, kCommandEx, kUpdateCommandUI, kMessage, kControl, kNotify, kControlReflect, kNotifyReflect };
  Kind kind;
  UINT first;            ///< command id or message number
  UINT last;             ///< last id of a range (== first for a single id)
  const UINT* variable;  ///< ON_REGISTERED_MESSAGE: the variable holding the message number, read at dispatch
  std::function<void(CCmdTarget*, UINT)> command;
  std::function<BOOL(CCmdTarget*, UINT)> commandEx;
  std::function<void(CCmdTarget*, CCmdUI*)> update;
  std::function<LRESULT(CCmdTarget*, WPARAM, LPARAM)> message;
  /// The notification code of the control and notify kinds (its low 16 bits are compared, as MFC does).
  UINT code = 0;
  /// Handler of the control and notify kinds: (target, control id, notification header or null, result or
  /// null). \return FALSE when an _EX handler lets the notification go on.
  std::function<BOOL(CCmdTarget*, UINT, NMHDR*, LRESULT*)> notify;

  /// True when this entry handles message or command `id` of its kind.
  bool Matches(UINT id) const {
    if (variable != nullptr) return *variable != 0 && *variable == id;
    return id >= first && id <= last;
  }
};

/// A class's message map: its entries and the map of its base class.
struct MessageMap {
  const MessageMap* (*pfnGetBaseMap)();
  std::vector<MessageMapEntry> entries;
};

template <class T>
MessageMapEntry CommandEntry(UINT first, UINT last, void (T::*pmf)()) {
  MessageMapEntry e{MessageMapEntry::kCommand, first, last, nullptr, {}, {}, {}, {}, 0, {}};
  e.command = [pmf](CCmdTarget* p, UINT) { (static_cast<T*>(p)->*pmf)(); };
  return e;
}
template <class T>
MessageMapEntry CommandEntry(UINT first, UINT last, void (T::*pmf)(UINT)) {
  MessageMapEntry e{MessageMapEntry::kCommand, first, last, nullptr, {}, {}, {}, {}, 0, {}};
  e.command = [pmf](CCmdTarget* p, UINT id) { (static_cast<T*>(p)->*pmf)(id); };
  return e;
}
template <class T>
MessageMapEntry CommandExEntry(UINT first, UINT last, BOOL (T::*pmf)(UINT)) {
  MessageMapEntry e{MessageMapEntry::kCommandEx, first, last, nullptr, {}, {}, {}, {}, 0, {}};
  e.commandEx = [pmf](CCmdTarget* p, UINT id) { return (static_cast<T*>(p)->*pmf)(id); };
  return e;
}
template <class T>
MessageMapEntry UpdateEntry(UINT first, UINT last, void (T::*pmf)(CCmdUI*)) {
  MessageMapEntry e{MessageMapEntry::kUpdateCommandUI, first, last, nullptr, {}, {}, {}, {}, 0, {}};
  e.update = [pmf](CCmdTarget* p, CCmdUI* ui) { (static_cast<T*>(p)->*pmf)(ui); };
  return e;
}
template <class T, class R>
MessageMapEntry MessageEntry(UINT message, const UINT* variable, R (T::*pmf)(WPARAM, LPARAM)) {
  MessageMapEntry e{MessageMapEntry::kMessage, message, message, variable, {}, {}, {}, {}, 0, {}};
  e.message = [pmf](CCmdTarget* p, WPARAM wp, LPARAM lp) -> LRESULT {
    if constexpr (std::is_void_v<R>) {
      (static_cast<T*>(p)->*pmf)(wp, lp);
      return 0;
    } else {
      return static_cast<LRESULT>((static_cast<T*>(p)->*pmf)(wp, lp));
    }
  };
  return e;
}

// Control notifications (WM_COMMAND with a control handle) and WM_NOTIFY notifications.
inline MessageMapEntry NotifyBase(MessageMapEntry::Kind kind, UINT code, UINT first, UINT last) {
  MessageMapEntry e{kind, first, last, nullptr, {}, {}, {}, {}, 0, {}};
  e.code = code & 0xFFFF;
  return e;
}
template <class T>
MessageMapEntry ControlEntry(MessageMapEntry::Kind kind, UINT code, UINT first, UINT last, void (T::*pmf)()) {
  if (kind == MessageMapEntry::kControl && (code & 0xFFFF) == 0) return CommandEntry<T>(first, last, pmf);
  MessageMapEntry e = NotifyBase(kind, code, first, last);
  e.notify = [pmf](CCmdTarget* p, UINT, NMHDR*, LRESULT*) -> BOOL {
    (static_cast<T*>(p)->*pmf)();
    return TRUE;
  };
  return e;
}
template <class T>
MessageMapEntry ControlEntry(MessageMapEntry::Kind kind, UINT code, UINT first, UINT last, void (T::*pmf)(UINT)) {
  if (kind == MessageMapEntry::kControl && (code & 0xFFFF) == 0) return CommandEntry<T>(first, last, pmf);
  MessageMapEntry e = NotifyBase(kind, code, first, last);
  e.notify = [pmf](CCmdTarget* p, UINT id, NMHDR*, LRESULT*) -> BOOL {
    (static_cast<T*>(p)->*pmf)(id);
    return TRUE;
  };
  return e;
}
template <class T>
MessageMapEntry ControlEntry(MessageMapEntry::Kind kind, UINT code, UINT first, UINT last, BOOL (T::*pmf)()) {
  MessageMapEntry e = NotifyBase(kind, code, first, last);
  e.notify = [pmf](CCmdTarget* p, UINT, NMHDR*, LRESULT*) -> BOOL { return (static_cast<T*>(p)->*pmf)(); };
  return e;
}
template <class T>
MessageMapEntry NotifyEntry(MessageMapEntry::Kind kind, UINT code, UINT first, UINT last,
                            void (T::*pmf)(NMHDR*, LRESULT*)) {
  MessageMapEntry e = NotifyBase(kind, code, first, last);
  e.notify = [pmf](CCmdTarget* p, UINT, NMHDR* h, LRESULT* r) -> BOOL {
    (static_cast<T*>(p)->*pmf)(h, r);
    return TRUE;
  };
  return e;
}
template <class T>
MessageMapEntry NotifyEntry(MessageMapEntry::Kind kind, UINT code, UINT first, UINT last,
                            BOOL (T::*pmf)(NMHDR*, LRESULT*)) {
  MessageMapEntry e = NotifyBase(kind, code, first, last);
  e.notify = [pmf](CCmdTarget* p, UINT, NMHDR* h, LRESULT* r) -> BOOL { return (static_cast<T*>(p)->*pmf)(h, r); };
  return e;
}
template <class T>
MessageMapEntry NotifyEntry(MessageMapEntry::Kind kind, UINT code, UINT first, UINT last,
                            void (T::*pmf)(UINT, NMHDR*, LRESULT*)) {
  MessageMapEntry e = NotifyBase(kind, code, first, last);
  e.notify = [pmf](CCmdTarget* p, UINT id, NMHDR* h, LRESULT* r) -> BOOL {
    (static_cast<T*>(p)->*pmf)(id, h, r);
    return TRUE;
  };
  return e;
}
template <class T>
MessageMapEntry NotifyEntry(MessageMapEntry::Kind kind, UINT code, UINT first, UINT last,
                            BOOL (T::*pmf)(UINT, NMHDR*, LRESULT*)) {
  MessageMapEntry e = NotifyBase(kind, code, first, last);
  e.notify = [pmf](CCmdTarget* p, UINT id, NMHDR* h, LRESULT* r) -> BOOL {
    return (static_cast<T*>(p)->*pmf)(id, h, r);
  };
  return e;
}

}  // namespace platform::ui

#define DECLARE_MESSAGE_MAP()                                        \
 protected:                                                          \
  static const ::platform::ui::MessageMap* GetThisMessageMap();      \
  const ::platform::ui::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                      \
  const ::platform::ui::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::platform::ui::MessageMap* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                                     \
    typedef baseClass TheBaseClass;                                                                 \
    static const ::platform::ui::MessageMap s_messageMap{&TheBaseClass::GetThisMessageMap, {

#define END_MESSAGE_MAP() \
    }};                   \
    return &s_messageMap; \
  }

#define ON_COMMAND(id, memberFxn) \
  ::platform::ui::CommandEntry<ThisClass>(static_cast<UINT>(id), static_cast<UINT>(id), &ThisClass::memberFxn),
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                                                  \
  ::platform::ui::CommandEntry<ThisClass>(static_cast<UINT>(idFirst), static_cast<UINT>(idLast), \
                                          &ThisClass::memberFxn),
#define ON_COMMAND_EX(id, memberFxn) \
  ::platform::ui::CommandExEntry(static_cast<UINT>(id), static_cast<UINT>(id), &ThisClass::memberFxn),
#define ON_COMMAND_EX_RANGE(idFirst, idLast, memberFxn) \
  ::platform::ui::CommandExEntry(static_cast<UINT>(idFirst), static_cast<UINT>(idLast), &ThisClass::memberFxn),
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  ::platform::ui::UpdateEntry(static_cast<UINT>(id), static_cast<UINT>(id), &ThisClass::memberFxn),
#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, memberFxn) \
  ::platform::ui::UpdateEntry(static_cast<UINT>(idFirst), static_cast<UINT>(idLast), &ThisClass::memberFxn),
#define ON_MESSAGE(message, memberFxn) \
  ::platform::ui::MessageEntry(static_cast<UINT>(message), nullptr, &ThisClass::memberFxn),
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  ::platform::ui::MessageEntry(0u, &(nMessageVariable), &ThisClass::memberFxn),

// Control notifications (WM_COMMAND from a control; handler void () or, for ranges, void (UINT id)).
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                           \
  ::platform::ui::ControlEntry<ThisClass>(::platform::ui::MessageMapEntry::kControl,                     \
                                          static_cast<UINT>(wNotifyCode), static_cast<UINT>(id),         \
                                          static_cast<UINT>(id), &ThisClass::memberFxn),
#define ON_CONTROL_RANGE(wNotifyCode, idFirst, idLast, memberFxn)                                        \
  ::platform::ui::ControlEntry<ThisClass>(::platform::ui::MessageMapEntry::kControl,                     \
                                          static_cast<UINT>(wNotifyCode), static_cast<UINT>(idFirst),    \
                                          static_cast<UINT>(idLast), &ThisClass::memberFxn),
/// The control's own handling of a notification it sent (void (), or BOOL () for _EX: FALSE lets the parent
/// handle it too).
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                      \
  ::platform::ui::ControlEntry<ThisClass>(::platform::ui::MessageMapEntry::kControlReflect,             \
                                          static_cast<UINT>(wNotifyCode), 0u, 0xFFFFu, &ThisClass::memberFxn),
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) ON_CONTROL_REFLECT(wNotifyCode, memberFxn)
// WM_NOTIFY notifications: handler void (NMHDR*, LRESULT*); ranges void (UINT id, NMHDR*, LRESULT*); _EX
// handlers return BOOL (FALSE lets the notification go on).
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                               \
  ::platform::ui::NotifyEntry<ThisClass>(::platform::ui::MessageMapEntry::kNotify, static_cast<UINT>(wNotifyCode), \
                                         static_cast<UINT>(id), static_cast<UINT>(id), &ThisClass::memberFxn),
#define ON_NOTIFY_RANGE(wNotifyCode, idFirst, idLast, memberFxn)                                            \
  ::platform::ui::NotifyEntry<ThisClass>(::platform::ui::MessageMapEntry::kNotify, static_cast<UINT>(wNotifyCode), \
                                         static_cast<UINT>(idFirst), static_cast<UINT>(idLast), &ThisClass::memberFxn),
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) ON_NOTIFY_RANGE(wNotifyCode, id, id, memberFxn)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, idFirst, idLast, memberFxn) \
  ON_NOTIFY_RANGE(wNotifyCode, idFirst, idLast, memberFxn)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                    \
  ::platform::ui::NotifyEntry<ThisClass>(::platform::ui::MessageMapEntry::kNotifyReflect,            \
                                         static_cast<UINT>(wNotifyCode), 0u, 0xFFFFu, &ThisClass::memberFxn),
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)

// The usual control notifications by name (codes in controls.h).
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Standard window messages reach their virtual handlers without a map entry; these are accepted so that a
// map lists what its class handles, as MFC maps do.
#define ON_WM_CREATE()
#define ON_WM_DESTROY()
#define ON_WM_CLOSE()
#define ON_WM_SIZE()
#define ON_WM_MOVE()
#define ON_WM_PAINT()
#define ON_WM_ERASEBKGND()
#define ON_WM_TIMER()
#define ON_WM_SETCURSOR()
#define ON_WM_MOUSEMOVE()
#define ON_WM_MOUSEWHEEL()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_MBUTTONDOWN()
#define ON_WM_MBUTTONUP()
#define ON_WM_MBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_RBUTTONDBLCLK()
#define ON_WM_KEYDOWN()
#define ON_WM_KEYUP()
#define ON_WM_CHAR()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_CONTEXTMENU()
#define ON_WM_ACTIVATE()
#define ON_WM_SHOWWINDOW()
#define ON_WM_CAPTURECHANGED()
#define ON_WM_INITMENUPOPUP()
#define ON_WM_CTLCOLOR()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_GETMINMAXINFO()
#define ON_WM_NCDESTROY()

// --- Command targets ---------------------------------------------------------------------------------------------

/// OnCmdMsg's last argument: when not null, OnCmdMsg only reports whether (and where) a command handler exists
/// and runs nothing.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

/// OnCmdMsg's pExtra for WM_NOTIFY notifications (nCode = MAKELONG(code, WM_NOTIFY), or WM_REFLECT_BASE +
/// WM_NOTIFY when reflected): the notification and where its handler puts its answer.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

/// The message box of a command, update or notification handler that let an exception out: memory ran
/// short (std::bad_alloc), or any other std::exception. The handler's work ends there and the command
/// counts as taken; the program goes on.
PLATFORM_UI_API extern const char* const kCommandOutOfMemory;
PLATFORM_UI_API extern const char* const kCommandFailed;

namespace platform::ui::detail {
/// Ends a handler that let an exception out, as every handler the framework calls ends (commands, updates,
/// notifications and the window messages the toolkit sends): one message box, kCommandOutOfMemory when
/// memory ran short, kCommandFailed for anything else. An exception caught while that box is up (a paint
/// beneath it) shows no second one. Call it only inside a catch block; it lets nothing out.
PLATFORM_UI_API void ReportHandlerException() noexcept;
}  // namespace platform::ui::detail

/// The base of every object that receives commands: windows, documents, templates and the application.
class PLATFORM_UI_API CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget();
  ~CCmdTarget() override;

  /// Routes command nID to this object's message map. nCode is CN_COMMAND (run the command; pExtra unused)
  /// or CN_UPDATE_COMMAND_UI (pExtra is the CCmdUI to update). Windows, documents and the application
  /// override it to pass the command on, in MFC's order (see CFrameWnd and CView).
  /// \return TRUE when a handler took it (an ON_COMMAND_EX handler that answered FALSE, or an update handler
  ///         that called ContinueRouting, did not). A handler that throws shows one message box
  ///         (kCommandOutOfMemory or kCommandFailed) and has taken the command.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  /// Busy cursor while long work runs (nesting counted).
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 protected:
  static const ::platform::ui::MessageMap* GetThisMessageMap();
  virtual const ::platform::ui::MessageMap* GetMessageMap() const;

  /// The first map entry, searched from this class's map toward its bases, of kind `kind` matching id.
  const ::platform::ui::MessageMapEntry* FindEntry(::platform::ui::MessageMapEntry::Kind kind, UINT id) const;

  /// Runs the entry for command nID of this object's own map (no further routing).
  BOOL DispatchOwnCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  /// Runs the entry for a control or WM_NOTIFY notification (nCode as OnCmdMsg gets it) of this object's map.
  BOOL DispatchOwnNotification(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
};

/// The state of one user-interface item (menu item, toolbar button, status pane) that an
/// ON_UPDATE_COMMAND_UI handler sets. The base class updates menu items (m_pMenu); toolbars and status bars
/// pass their own kinds.
class PLATFORM_UI_API CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;             ///< position of the item in its menu or bar
  CMenu* m_pMenu = nullptr;      ///< the menu holding the item, or null
  CMenu* m_pSubMenu = nullptr;   ///< the item's popup when it is one
  CWnd* m_pOther = nullptr;      ///< the bar holding the item, or null
  UINT m_nIndexMax = 0;
  BOOL m_bEnableChanged = FALSE;  ///< set once a handler called Enable
  BOOL m_bContinueRouting = FALSE;

  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  /// 0 clear, 1 checked, 2 indeterminate (shown as checked on menu items).
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  /// The item's text (GBK).
  virtual void SetText(LPCTSTR lpszText);
  /// Lets the update run on to the next command target of the route.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  /// Asks pTarget (and its route) to update this item. With bDisableIfNoHndler, an item whose update
  /// handler did not call Enable is enabled exactly when some target handles the command.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
