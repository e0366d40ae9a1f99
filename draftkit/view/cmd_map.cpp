/*
 * Stores typed names in insertion order and finds them by a linear scan from the front. Adding a
 * name runs the same scan first, so registration and lookup agree on which spellings are equal. An
 * id of -1 means "not found" throughout, so it cannot serve as a command id.
 */
#include "draftkit/view/cmd_map.h"

namespace {

// Names compare without regard to the case of ASCII letters only: GBK bytes stay as they are whatever
// locale the program runs in.
bool SameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

}  // namespace

void CCmdMap::AddCommandMap(const CString& name, int id, int flag) {
  int foundId = -1, foundFlag = 0;
  GetCommandIDByString(name, foundId, foundFlag);
  // After "Pan" is stored, "P" with the same id is still appended because its name is new; "pan"
  // with that id is dropped.
  if (foundId != -1 && CommandIDExists(id)) return;
  m_arItems.Add(CCmdItem(name, id, flag));
}

void CCmdMap::AddBasicCommands() {
  AddCommandMap("Pan", kCmdPan, 1);
  AddCommandMap("P", kCmdPan, 1);
  AddCommandMap("Zoom", kCmdZoom, 1);
  AddCommandMap("Z", kCmdZoom, 1);
  AddCommandMap("Undo", kCmdUndo, 0);
  AddCommandMap("U", kCmdUndo, 0);
  AddCommandMap("Redo", kCmdRedo, 0);
  AddCommandMap("Re", kCmdRedo, 0);
}

void CCmdMap::GetCommandIDByString(const CString& text, int& id, int& flag) const {
  for (int i = 0; i < m_arItems.GetSize(); ++i) {
    const CCmdItem& item = m_arItems[i];
    if (SameName(item.m_strCommand, text)) {
      id = item.m_nCmdID;
      flag = item.m_nFlag;
      return;
    }
  }
  // The flag is left untouched here, so callers set it beforehand.
  id = -1;
}

int CCmdMap::CommandLineExists(const CString& text) const {
  int id = -1, flag = 0;
  GetCommandIDByString(text, id, flag);
  return id != -1 ? 1 : 0;
}

int CCmdMap::CommandIDExists(int id) const {
  for (int i = 0; i < m_arItems.GetSize(); ++i) {
    if (m_arItems[i].m_nCmdID == id) return 1;
  }
  return 0;
}
