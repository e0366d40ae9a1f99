/*
 * Puts the file, colour and folder dialogs, in their MFC and Win32 shapes, on top of
 * platform::Ui(). A file dialog runs in one of two ways: as a loop around FileDialogEx, or, when a
 * custom template is enabled, as a dialog assembled here from a file-name row, the template's
 * controls and the buttons. Both ways end in Accept, which checks the choice, stores it through
 * SetPath and then asks OnFileNameOK. Folder choices are handed out as heap records listed in a
 * mutex-guarded set, which the path lookup and the free functions consult before they touch a
 * record.
 */
#include "platform/ui/common_dialogs.h"

#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <set>

#include "platform/core/encoding.h"
#include "platform/core/file_filter.h"
#include "platform/core/gbk.h"
#include "platform/core/ui_provider.h"

namespace {

namespace ui = platform::ui;

constexpr int kMinTemplateWidth = 240;  // dialog units of a file dialog made with a template
constexpr int kFileRowHeight = 26;      // the file-name row above the template's controls

// With folder set, the path must be a directory; otherwise an entry of whatever kind counts. stat
// follows symbolic links, so a link to a directory passes as one and a dangling link counts as
// missing.
bool Exists(const CString& path, bool folder) {
  struct stat st {};
  if (stat(platform::PathToNative(path).c_str(), &st) != 0) return false;
  return folder ? S_ISDIR(st.st_mode) : true;
}

/// The folder part of a path ("" without one) and its file name.
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash);
}
CString NameOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? path : path.Mid(slash + 1);
}
/// Where the extension of a file name starts (after its last '.'), or -1.
int ExtensionStart(const CString& name) {
  const char* begin = name;
  const char* end = begin + name.GetLength();
  int dot = -1;
  // A dot in first place starts no extension: ".profile" gives -1, "a.tar.gz" gives 6 (the "gz"),
  // and "name." gives 5, an empty extension.
  for (const char* p = begin; p < end; p = platform::GbkNextChar(p, end))
    if (*p == '.' && p != begin) dot = static_cast<int>(p - begin);
  return dot < 0 ? -1 : dot + 1;
}

}  // namespace

// --- CFileDialog -----------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

BEGIN_MESSAGE_MAP(CFileDialog, CDialog)
  ON_COMMAND(psh1, OnBrowse)
END_MESSAGE_MAP()

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strFilter(lpszFilter ? lpszFilter : ""),
      m_strDefExt(lpszDefExt ? lpszDefExt : "") {
  m_pParentWnd = pParentWnd;
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  // These pointers lead into this object's own strings and buffer, so they hold only while the
  // object lives and the strings stay unchanged. A null argument stays null here although the
  // member string is then empty.
  m_ofn.lpstrFilter = lpszFilter ? static_cast<const char*>(m_strFilter) : nullptr;
  m_ofn.lpstrDefExt = lpszDefExt ? static_cast<const char*>(m_strDefExt) : nullptr;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = MAX_PATH;
  if (lpszFileName != nullptr) {
    // One byte less than MAX_PATH is copied at most, which leaves room for the terminator.
    const size_t n = platform::GbkClampLength(lpszFileName, std::strlen(lpszFileName), MAX_PATH - 1);
    std::memcpy(m_szFileName, lpszFileName, n);
    m_szFileName[n] = '\0';
  }
}

CFileDialog::~CFileDialog() = default;

CString CFileDialog::GetPathName() const { return m_strPath; }
CString CFileDialog::GetFileName() const { return NameOf(m_strPath); }
CString CFileDialog::GetFolderPath() const { return FolderOf(m_strPath); }

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int start = ExtensionStart(name);
  return start < 0 ? CString() : name.Mid(start);
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int start = ExtensionStart(name);
  // ExtensionStart points past the dot, so one less drops the dot too: "b.txt" starts its
  // extension at 2 and Left(1) gives "b".
  return start < 0 ? name : name.Left(start - 1);
}

// FALSE accepts the choice. An override that returns nonzero refuses it, and the file dialog stays
// up or comes again.
BOOL CFileDialog::OnFileNameOK() { return FALSE; }

void CFileDialog::SetPath(const CString& path) {
  m_strPath = path;
  // A caller may have put its own buffer into m_ofn.lpstrFile; its size is then nMaxFile. The
  // buffer may receive a shortened path, while m_strPath keeps the full one.
  char* out = m_ofn.lpstrFile ? m_ofn.lpstrFile : m_szFileName;
  const DWORD capacity = m_ofn.lpstrFile ? m_ofn.nMaxFile : MAX_PATH;
  if (capacity > 0) {
    const size_t n = platform::GbkClampLength(path, static_cast<size_t>(path.GetLength()), capacity - 1);
    std::memcpy(out, static_cast<const char*>(path), n);
    out[n] = '\0';
  }
  const int slash = path.ReverseFind('/');
  // Both offsets count from the start of the whole path. For "/a/b.txt" the slash is at 2, so the
  // name starts at 3 and the extension at 2 + 1 + 2 = 5. Without a slash, ReverseFind gives -1 and
  // the name starts at 0.
  m_ofn.nFileOffset = static_cast<WORD>(slash + 1);
  const int ext = ExtensionStart(NameOf(path));
  m_ofn.nFileExtension = static_cast<WORD>(ext < 0 ? 0 : slash + 1 + ext);
}

// Takes the path by value because it trims and extends it, while DoModal still needs the user's
// original choice to propose again. An empty path is refused without a message.
bool CFileDialog::Accept(CString path, int filterIndex) {
  path.Trim();
  if (path.IsEmpty()) return false;
  // The extension is added before the checks below, so they test the name that will really be
  // stored.
  if (!m_bOpenFileDialog) {
    const std::vector<platform::FileFilterEntry> entries = platform::ParseFileFilter(m_strFilter);
    path = platform::AddDefaultExtension(path, platform::ChooseSaveExtension(entries, filterIndex, m_ofn.lpstrDefExt));
  }
  CString message;
  if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !Exists(path, false))
    message.Format("%s\n找不到文件。\n请检查文件名是否正确，然后重试。", static_cast<const char*>(path));
  else if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && !FolderOf(path).IsEmpty() && !Exists(FolderOf(path), true))
    message.Format("%s\n路径不存在。\n请检查路径是否正确，然后重试。", static_cast<const char*>(path));
  // At most one message appears, as the folder is looked at only when the file check raised no
  // complaint. A bare file name has no folder to check.
  if (!message.IsEmpty()) {
    platform::Ui().MessageBox(message, m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpenFileDialog ? "打开" : "另存为"),
                              MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The path and filter index are stored before OnFileNameOK runs, so an override can already
  // query GetPathName and its relatives. If it refuses, the members keep the refused choice.
  SetPath(path);
  m_ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
  return !OnFileNameOK();
}

INT_PTR CFileDialog::DoModal() {
  // The proposed name, in the initial folder when it names none.
  CString proposal(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
  // An initial folder applies only to a proposal without a slash: "/home" and "a.txt" become
  // "/home/a.txt", and an empty proposal becomes "/home/".
  if (m_ofn.lpstrInitialDir != nullptr && *m_ofn.lpstrInitialDir != '\0' && proposal.Find('/') < 0) {
    CString folder(m_ofn.lpstrInitialDir);
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += "/";
    proposal = folder + proposal;
  }
  // Only a template given as an integer id is looked up here; one given by string name falls
  // through to the ordinary dialog. An unknown id ends with -1 before anything is shown.
  if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && IS_INTRESOURCE(m_ofn.lpTemplateName)) {
    const ui::DialogTemplate* custom =
        ui::FindDialogTemplate(static_cast<UINT>(reinterpret_cast<uintptr_t>(m_ofn.lpTemplateName)));
    if (custom == nullptr) return -1;
    // One dialog of ours: the file row, the template's controls, the buttons.
    ui::DialogTemplate t;
    t.caption = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpenFileDialog ? "打开" : "另存为");
    t.fontFace = custom->fontFace;
    t.pointSize = custom->pointSize;
    // A template 200 units wide is widened to 240. The edit field then spans 50 to 178 and the
    // browse button 183 to 233, leaving a margin of 7.
    t.cx = std::max(custom->cx, kMinTemplateWidth);
    t.items.push_back(ui::LText("文件名(&N):", IDC_STATIC, 7, 9, 40, 8));
    t.items.push_back(ui::EditText(edt1, 50, 7, t.cx - 50 - 7 - 55, 14, ES_AUTOHSCROLL));
    t.items.push_back(ui::PushButton("浏览(&B)...", psh1, t.cx - 7 - 50, 6, 50, 14));
    for (ui::DialogItem item : custom->items) {
      // The loop copies each item, so this shift below the file row leaves the registered template
      // unchanged for the next use.
      item.y += kFileRowHeight;
      t.items.push_back(item);
    }
    // For a template 100 units high the buttons sit at 26 + 100 + 4 = 130, and the dialog height
    // becomes 130 + 14 + 7 = 151.
    const int buttons = kFileRowHeight + custom->cy + 4;
    t.items.push_back(ui::DefPushButton(m_bOpenFileDialog ? "打开(&O)" : "保存(&S)", IDOK, t.cx - 7 - 50 - 4 - 50, buttons, 50, 14));
    t.items.push_back(ui::PushButton("取消", IDCANCEL, t.cx - 7 - 50, buttons, 50, 14));
    t.cy = buttons + 14 + 7;
    // OnInitDialog fills the file-name field from m_strPath, so the proposal must be in place
    // before the dialog runs.
    m_strPath = proposal;
    // m_nIDTemplate carries the custom template's id only while the dialog runs. The old value is
    // saved before InitModalIndirect and put back afterwards.
    const UINT id = m_nIDTemplate;
    InitModalIndirect(t, m_pParentWnd);
    m_nIDTemplate = static_cast<UINT>(reinterpret_cast<uintptr_t>(m_ofn.lpTemplateName));
    const INT_PTR result = CDialog::DoModal();
    m_nIDTemplate = id;
    return result;
  }
  platform::FileDialogRequest request;
  request.open = m_bOpenFileDialog != FALSE;
  request.filter = m_strFilter.IsEmpty() ? nullptr : static_cast<const char*>(m_strFilter);
  request.defExt = m_ofn.lpstrDefExt;
  request.title = m_ofn.lpstrTitle;
  // Filter indexes count from 1; an unset 0 means the first filter.
  request.filterIndex = static_cast<int>(m_ofn.nFilterIndex == 0 ? 1 : m_ofn.nFilterIndex);
  request.overwritePrompt = (m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0;
  request.mustExist = (m_ofn.Flags & OFN_FILEMUSTEXIST) != 0;
  for (;;) {
    // The pointer leads into proposal, which changes after a refusal, so it is taken afresh on
    // each round.
    request.initialPath = proposal.IsEmpty() ? nullptr : static_cast<const char*>(proposal);
    CString chosen;
    int filterIndex = request.filterIndex;
    if (!platform::Ui().FileDialogEx(request, chosen, filterIndex)) return IDCANCEL;
    if (Accept(chosen, filterIndex)) return IDOK;
    // Refused: the dialog comes again with the refused choice proposed.
    proposal = chosen;
    request.filterIndex = filterIndex;
  }
}

BOOL CFileDialog::OnInitDialog() {
  SetDlgItemText(edt1, m_strPath);
  return CDialog::OnInitDialog();
}

// On refusal EndDialog is not called, so the dialog stays open with the typed text for correction.
void CFileDialog::OnOK() {
  CString path;
  GetDlgItemText(edt1, path);
  if (Accept(path, static_cast<int>(m_ofn.nFilterIndex == 0 ? 1 : m_ofn.nFilterIndex))) EndDialog(IDOK);
}

// Browsing only fills the file-name field; the choice is checked and stored when OnOK calls
// Accept.
void CFileDialog::OnBrowse() {
  platform::FileDialogRequest request;
  request.open = m_bOpenFileDialog != FALSE;
  request.filter = m_strFilter.IsEmpty() ? nullptr : static_cast<const char*>(m_strFilter);
  request.defExt = m_ofn.lpstrDefExt;
  request.title = m_ofn.lpstrTitle;
  request.filterIndex = static_cast<int>(m_ofn.nFilterIndex == 0 ? 1 : m_ofn.nFilterIndex);
  CString current;
  GetDlgItemText(edt1, current);
  request.initialPath = current.IsEmpty() ? nullptr : static_cast<const char*>(current);
  CString chosen;
  int filterIndex = request.filterIndex;
  if (!platform::Ui().FileDialogEx(request, chosen, filterIndex)) return;
  // Kept so that OnOK passes Accept the filter picked here, which has a say in the extension of a
  // saved file.
  m_ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
  SetDlgItemText(edt1, chosen);
}

// --- CColorDialog ------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  m_cc.rgbResult = clrInit;
  // A black initial colour needs no flag, since DoModal starts from black when CC_RGBINIT is
  // missing.
  m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
  m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  // One static table serves every colour dialog, so changes made through the pointer last until
  // the program ends.
  static COLORREF colours[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                 RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                 RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                 RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return colours;
}

INT_PTR CColorDialog::DoModal() {
  COLORREF colour = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0);
  // Cancelling leaves rgbResult as it was, because the choice is made in a local copy.
  if (!platform::Ui().ChooseColor(colour)) return IDCANCEL;
  m_cc.rgbResult = colour;
  return IDOK;
}

// --- Folder picker -------------------------------------------------------------------------------------------------------

struct ITEMIDLIST__ {
  CString path;
};

namespace {
// Guards the set returned by LivePidls; hold it for each access to the set.
std::mutex g_pidlMutex;
std::set<const ITEMIDLIST__*>& LivePidls() {
  static std::set<const ITEMIDLIST__*> pidls;
  return pidls;
}
}  // namespace

// The caller owns the returned record and releases it with ILFree or CoTaskMemFree. Null means
// cancelled or no argument. A non-null pszDisplayName must have room for MAX_PATH bytes.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi) {
  if (lpbi == nullptr) return nullptr;
  CString folder;
  if (!platform::Ui().FolderDialog(lpbi->lpszTitle ? lpbi->lpszTitle : "", folder)) return nullptr;
  while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/') folder = folder.Left(folder.GetLength() - 1);
  if (lpbi->pszDisplayName != nullptr) {
    // The root folder "/" keeps its slash above and has no name part, so the whole path serves as
    // its display name.
    const CString name = NameOf(folder).IsEmpty() ? folder : NameOf(folder);
    const size_t n = platform::GbkClampLength(name, static_cast<size_t>(name.GetLength()), MAX_PATH - 1);
    std::memcpy(lpbi->pszDisplayName, static_cast<const char*>(name), n);
    lpbi->pszDisplayName[n] = '\0';
  }
  auto* pidl = new ITEMIDLIST__{folder};
  std::lock_guard<std::mutex> lock(g_pidlMutex);
  LivePidls().insert(pidl);
  return pidl;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath) {
  if (pidl == nullptr || pszPath == nullptr) return FALSE;
  {
    // The pointer is looked up by address before it is dereferenced, so one that is not in the set
    // yields FALSE.
    std::lock_guard<std::mutex> lock(g_pidlMutex);
    if (LivePidls().count(pidl) == 0) return FALSE;
  }
  const size_t n = platform::GbkClampLength(pidl->path, static_cast<size_t>(pidl->path.GetLength()), MAX_PATH - 1);
  std::memcpy(pszPath, static_cast<const char*>(pidl->path), n);
  pszPath[n] = '\0';
  return TRUE;
}

void ILFree(LPITEMIDLIST pidl) { CoTaskMemFree(pidl); }

void CoTaskMemFree(void* pv) {
  // Only the records this layer handed out are freed; anything else is left alone.
  auto* pidl = static_cast<ITEMIDLIST__*>(pv);
  {
    std::lock_guard<std::mutex> lock(g_pidlMutex);
    // Looking up and removing are one step under the lock, so of two calls freeing the same record
    // only the first goes on to delete it.
    if (pv == nullptr || LivePidls().erase(pidl) == 0) return;
  }
  delete pidl;
}
