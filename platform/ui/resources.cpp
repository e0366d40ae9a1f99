/*
 * Keeps strings, menu templates and toolbar templates in process-wide maps keyed by resource
 * number, which the Register functions fill and the Load and Find functions read. Each map is a
 * local static behind an accessor, so it is built on first use and a static initialiser elsewhere
 * can register before main.
 */
#include "platform/ui/resources.h"

#include <cstring>
#include <map>
#include <memory>

#include "platform/core/gbk.h"

namespace {

std::map<UINT, CString>& Strings() {
  // The framework's own strings, as a Chinese build of it has them.
  static std::map<UINT, CString> strings{
      {AFX_IDS_IDLEMESSAGE, "就绪"},
      {AFX_IDS_UNTITLED, "无标题"},
      {ID_INDICATOR_EXT, "EXT"},
      {ID_INDICATOR_CAPS, "CAP"},
      {ID_INDICATOR_NUM, "NUM"},
      {ID_INDICATOR_SCRL, "SCRL"},
      {ID_INDICATOR_OVR, "OVR"},
      {ID_INDICATOR_REC, "REC"},
  };
  return strings;
}

std::map<UINT, std::vector<platform::ui::MenuTemplateItem>>& Menus() {
  static std::map<UINT, std::vector<platform::ui::MenuTemplateItem>> menus;
  return menus;
}

std::map<UINT, platform::ui::ToolBarTemplate>& ToolBars() {
  static std::map<UINT, platform::ui::ToolBarTemplate> toolbars;
  return toolbars;
}

}  // namespace

namespace platform::ui {

// A null text is stored as an empty one, so HasResourceString still reports the number as
// registered.
void RegisterString(UINT nID, const char* text) { Strings()[nID] = text ? text : ""; }

void RegisterStrings(std::initializer_list<std::pair<UINT, const char*>> strings) {
  for (const auto& s : strings) RegisterString(s.first, s.second);
}

CString LoadResourceString(UINT nID) {
  // Uses find because operator[] would insert the missing number and make HasResourceString true
  // for it.
  auto it = Strings().find(nID);
  return it == Strings().end() ? CString() : it->second;
}

bool HasResourceString(UINT nID) { return Strings().count(nID) != 0; }

CString LoadResourceStringPart(UINT nID, int index) {
  const CString text = LoadResourceString(nID);
  int start = 0;
  // For "Open\nTip" and index 1, the newline at 4 moves start to 5 and "Tip" is returned; index 2
  // finds no second newline and gives an empty text.
  for (int part = 0; part < index; ++part) {
    const int nl = text.Find('\n', start);
    if (nl < 0) return CString();
    start = nl + 1;
  }
  const int end = text.Find('\n', start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

void RegisterMenu(UINT nID, std::vector<MenuTemplateItem> items) {
  // Menus live as long as the process, so the texts of the template are copied into lasting storage.
  static std::vector<std::unique_ptr<CString>> texts;
  for (MenuTemplateItem& item : items) {
    if (item.text != nullptr) {
      // Held by pointer so that growth of the vector does not move the CString whose buffer
      // item.text refers to.
      texts.push_back(std::make_unique<CString>(item.text));
      item.text = *texts.back();
    }
  }
  Menus()[nID] = std::move(items);
}

// The pointer survives registrations of other numbers, since map nodes stay put, but registering
// nID again replaces the items behind it.
const std::vector<MenuTemplateItem>* FindMenuTemplate(UINT nID) {
  auto it = Menus().find(nID);
  return it == Menus().end() ? nullptr : &it->second;
}

// Only the xpm pointer is copied, so the picture must outlive the registration.
void RegisterToolBar(UINT nID, ToolBarTemplate toolbar) { ToolBars()[nID] = std::move(toolbar); }

const ToolBarTemplate* FindToolBarTemplate(UINT nID) {
  auto it = ToolBars().find(nID);
  return it == ToolBars().end() ? nullptr : &it->second;
}

}  // namespace platform::ui

int AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf) {
  // Rejecting size 0 also keeps the unsigned nMaxBuf - 1 below from wrapping round.
  if (lpszBuf == nullptr || nMaxBuf == 0) return 0;
  if (!platform::ui::HasResourceString(nIDS)) {
    lpszBuf[0] = '\0';
    return 0;
  }
  const CString text = platform::ui::LoadResourceString(nIDS);
  // With nMaxBuf 4 and two double-byte characters, the limit of 3 bytes is cut back to 2, leaving
  // room for the terminator.
  const size_t n = platform::GbkClampLength(text, static_cast<size_t>(text.GetLength()), nMaxBuf - 1);
  std::memcpy(lpszBuf, static_cast<const char*>(text), n);
  lpszBuf[n] = '\0';
  return static_cast<int>(n);
}
