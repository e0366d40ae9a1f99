#pragma once
// The typed-command table: the names a user types on the command line and the command ids they start.

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"

class CPromptView;

/// One typed name: the name, its command id and a flag stored with it (handed back by the lookup; the
/// platform does not act on it).
class DRAFTKIT_API CCmdItem {
 public:
  CCmdItem() = default;
  CCmdItem(const CString& command, int id, int flag) : m_strCommand(command), m_nCmdID(id), m_nFlag(flag) {}
  CCmdItem(const CCmdItem&) = default;
  CCmdItem& operator=(const CCmdItem&) = default;

  CString m_strCommand;
  int m_nCmdID = 0;
  int m_nFlag = 0;
};

/// Command ids of the platform's own commands.
constexpr int kCmdPan = 0x10001;
constexpr int kCmdZoom = 0x10002;
constexpr int kCmdUndo = 0x10003;
constexpr int kCmdRedo = 0x10004;

/// The ordered table of typed names. Entries keep their insertion order and the first entry whose name
/// matches (without regard to case) wins a lookup, so a later entry with the same name is never reached.
class DRAFTKIT_API CCmdMap {
 public:
  CCmdMap() = default;

  /// Appends (name, id, flag) unless the name is already in the table (compared without regard to case)
  /// and the id is also already in the table (in any entry); when only one of the two is present the entry
  /// is still appended (a new alias of an id, or a second entry of a name that lookups never reach).
  void AddCommandMap(const CString& name, int id, int flag);
  /// Adds the platform's eight names: "Pan", "P" (pan, flag 1), "Zoom", "Z" (zoom, flag 1), "Undo", "U",
  /// "Redo", "Re" (flag 0), in this order. A second call adds nothing.
  void AddBasicCommands();

  /// Number of entries and entry i (0 <= i < GetCount()).
  int GetCount() const { return m_arItems.GetSize(); }
  const CCmdItem& GetAt(int i) const { return m_arItems[i]; }

 private:
  friend class CPromptView;  // the command line looks typed text up
  friend class CCmdMapTestAccess;

  /// The first entry whose name equals text without regard to case: id and flag from it. When none
  /// matches, id is -1 and flag is left as it was.
  void GetCommandIDByString(const CString& text, int& id, int& flag) const;
  /// 1 when GetCommandIDByString finds an id other than -1.
  int CommandLineExists(const CString& text) const;
  /// 1 when some entry has the id.
  int CommandIDExists(int id) const;

  CArray<CCmdItem, const CCmdItem&> m_arItems;
};

/// The process-wide table (empty when the library loads; the program fills it at start-up).
DRAFTKIT_API extern CCmdMap g_cCmdMap;
