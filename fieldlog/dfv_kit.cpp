/*
 * Puts a document, its frame and its view into the place of a dialog control, and handles New,
 * Open and Save for them. The host takes over the control, makes a template with the control's
 * rectangle and opens an empty document; the template then builds the frame inside the dialog's
 * window. Template and frame point at each other, and whichever goes first clears the other's
 * pointer, so either order of destruction works. The host owns the template. File names come from
 * one prompt in the template, which the frame's Open command and the document's saving share.
 */
#include "fieldlog/dfv_kit.h"

#include "platform/core/ui_provider.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"

namespace {

/// Shown by the template when its frame cannot be made.
const char* const kFrameNotCreated = "cannot load create the frame";
/// The all-files filter when the program names none (string 61442).
const char* const kAllFilesName = "所有文件 (*.*)";
/// Characters at which a title stops being a usable default file name.
const char* const kNameStops = " #%;/\\";

constexpr UINT kIdsOpenFile = 61440;      // title of the open dialog
constexpr UINT kIdsSaveFile = 61441;      // title of the save dialog
constexpr UINT kIdsAllFilter = 61442;     // name of the all-files filter
constexpr UINT kIdsSaveFileCopy = 61444;  // title of the save-a-copy dialog
constexpr int kPathBufferSize = 260;

}  // namespace

// ---- CDFVDocTemplate -----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDFVDocTemplate, CSingleDocTemplate)

CDFVDocTemplate::CDFVDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                 CRuntimeClass* pViewClass)
    : CSingleDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CDFVDocTemplate::~CDFVDocTemplate() {
  // The frame may outlive its template (the host went first): it must not call back.
  if (auto* frame = dynamic_cast<CDFVFrameWnd*>(m_pFrameWnd); frame != nullptr && frame->m_pDocTemplate == this)
    frame->m_pDocTemplate = nullptr;
}

// Makes the frame and its window at the style and rectangle stored in the template, so those
// fields must be set before a document is opened. Returns null when there is no frame class, when
// the class is not a CDFVFrameWnd, or when the window fails.
CFrameWnd* CDFVDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  if (m_pFrameClass == nullptr) return nullptr;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CDFVFrameWnd*>(object);
  // The cast is also null when CreateObject returned null; deleting null does nothing.
  if (frame == nullptr) {
    delete object;
    return nullptr;
  }
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewDocTemplate = this;
  context.m_pCurrentFrame = pOther;
  frame->m_pDocTemplate = this;
  // A frame whose window cannot be made deletes itself.
  if (!frame->CreateFrame(m_nIDResource, m_dwFrameStyle, m_rcFrame.left, m_rcFrame.top, m_rcFrame.right,
                          m_rcFrame.bottom, m_pParentWnd, m_dwFrameExStyle, &context)) {
    AfxMessageBox(kFrameNotCreated, MB_OK);
    return nullptr;
  }
  // Stored only after success: a frame that failed has already deleted itself, and its pointer
  // would dangle.
  m_pFrameWnd = frame;
  return frame;
}

CFrameWnd* CDFVDocTemplate::FrameOfOnlyDocument() { return m_pOnlyDoc != nullptr ? m_pFrameWnd : nullptr; }

// fileName goes in as the suggested name and comes out as the chosen path; on cancel it keeps its
// value.
BOOL CDFVDocTemplate::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog) {
  CString filter, ext;
  if (GetDocString(filter, filterName) && GetDocString(ext, filterExt) && !filter.IsEmpty() && !ext.IsEmpty()) {
    // Builds pairs of name and pattern parted by bars: name "Logs" with extension ".abc" gives
    // "Logs|*.abc|", and the all-files pair with the closing double bar follows.
    filter += "|*";
    filter += ext;
    filter += "|";
  } else {
    filter.Empty();
  }
  const CString allFiles = platform::ui::HasResourceString(kIdsAllFilter)
                               ? platform::ui::LoadResourceString(kIdsAllFilter)
                               : CString(kAllFilesName);
  filter += allFiles;
  filter += "|*.*||";
  // The dialog wants the default extension without its dot, while the pattern above needed it, so
  // the dot goes only now.
  if (ext.GetLength() > 0 && ext[0] == '.') ext = ext.Mid(1);

  CFileDialog dialog(bOpenFileDialog, ext.IsEmpty() ? nullptr : static_cast<const char*>(ext), nullptr,
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter, m_pParentWnd);
  char path[kPathBufferSize] = {};
  // Copies at most 259 characters, so the zero-filled buffer keeps its terminator; a longer name
  // is cut.
  const int n = fileName.GetLength() < kPathBufferSize - 1 ? fileName.GetLength() : kPathBufferSize - 1;
  for (int i = 0; i < n; ++i) path[i] = fileName[i];
  dialog.m_ofn.lpstrFile = path;
  dialog.m_ofn.nMaxFile = kPathBufferSize;
  const CString title = platform::ui::LoadResourceString(nIDSTitle);
  // The dialog keeps only the pointer, so title, like path, must live until DoModal returns.
  if (!title.IsEmpty()) dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  return TRUE;
}

// ---- CDFVDocument --------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDFVDocument, CDocument)

CDFVDocument::CDFVDocument() = default;

CDFVDocument::~CDFVDocument() = default;

// An empty path means ask the user. bReplace tells Save As, which moves the document to the new
// path, from saving a copy, which leaves its path alone.
BOOL CDFVDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName != nullptr ? lpszPathName : "";
  if (newName.IsEmpty()) {
    auto* pTemplate = dynamic_cast<CDFVDocTemplate*>(m_pDocTemplate);
    if (pTemplate == nullptr) return CDocument::DoSave(lpszPathName, bReplace);
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      // A document never saved takes its name from the title up to the first stop character: "Well
      // 7#2" with extension ".abc" suggests "Well.abc".
      newName = m_strTitle;
      const int stop = newName.FindOneOf(kNameStops);
      if (stop >= 0) newName = newName.Left(stop);
      CString ext;
      if (pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) newName += ext;
    }
    if (!pTemplate->DoPromptFileName(newName, bReplace ? kIdsSaveFile : kIdsSaveFileCopy,
                                     OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE))
      return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  if (bReplace) SetPathName(newName);
  return TRUE;
}

// ---- CDFVFrameWnd --------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDFVFrameWnd, CKvCADFrameBase)

BEGIN_MESSAGE_MAP(CDFVFrameWnd, CKvCADFrameBase)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

CDFVFrameWnd::CDFVFrameWnd() = default;

CDFVFrameWnd::~CDFVFrameWnd() {
  // The comparison leaves the template alone when it already holds another frame.
  if (m_pDocTemplate != nullptr && m_pDocTemplate->m_pFrameWnd == this) m_pDocTemplate->m_pFrameWnd = nullptr;
}

BOOL CDFVFrameWnd::CreateFrame(UINT nIDResource, DWORD dwStyle, int left, int top, int right, int bottom,
                               CWnd* pParentWnd, DWORD dwExStyle, CCreateContext* pContext) {
  // Without a string for this resource the title stays as it was; without a menu template the
  // window is created with no menu.
  if (platform::ui::HasResourceString(nIDResource)) m_strTitle = platform::ui::LoadResourceStringPart(nIDResource, 0);
  LPCTSTR menu = platform::ui::FindMenuTemplate(nIDResource) != nullptr ? MAKEINTRESOURCE(nIDResource) : nullptr;
  if (!Create(nullptr, m_strTitle, dwStyle, CRect(left, top, right, bottom), pParentWnd, menu, dwExStyle, pContext))
    return FALSE;
  // A child frame has no menu bar: its default menu stays null.
  CMenu* shown = GetMenu();
  m_hMenuDefault = shown != nullptr ? shown->m_hMenu : nullptr;
  return TRUE;
}

void CDFVFrameWnd::OnFileNew() {
  if (m_pDocTemplate != nullptr) m_pDocTemplate->OpenDocumentFile(nullptr, TRUE);
}

void CDFVFrameWnd::OnFileOpen() {
  if (m_pDocTemplate == nullptr) return;
  CString name;
  if (m_pDocTemplate->DoPromptFileName(name, kIdsOpenFile, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE))
    m_pDocTemplate->OpenDocumentFile(name, TRUE);
}

// Detaches as soon as the window goes, since the frame object may live on a little longer; the
// destructor repeats the test for a frame whose window never got this far.
void CDFVFrameWnd::OnDestroy() {
  if (m_pDocTemplate != nullptr && m_pDocTemplate->m_pFrameWnd == this) m_pDocTemplate->m_pFrameWnd = nullptr;
  CKvCADFrameBase::OnDestroy();
}

// ---- CDFVHostWnd ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDFVHostWnd, CWnd)

CDFVHostWnd::CDFVHostWnd() = default;

CDFVHostWnd::~CDFVHostWnd() { delete m_pDocTemplate; }

// Works once for each host: a template already present makes it return FALSE. The control must be
// subclassed first, because its window gives the rectangle.
BOOL CDFVHostWnd::Create(CWnd* pParent, UINT nIDCtrl, UINT nIDResource, CRuntimeClass* pDocClass,
                         CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass, DWORD dwStyle, DWORD dwExStyle) {
  m_pParent = pParent;
  if (pParent == nullptr || m_pDocTemplate != nullptr) return FALSE;
  if (!SubclassDlgItem(nIDCtrl, pParent)) return FALSE;
  m_pDocTemplate = new CDFVDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass);
  m_pDocTemplate->m_pParentWnd = pParent;
  CRect rect;
  GetWindowRect(&rect);
  // The frame is created under pParent, so it needs parent coordinates: a control at screen (300,
  // 200) in a parent whose client area starts at (100, 50) gives (200, 150).
  pParent->ScreenToClient(&rect);
  m_pDocTemplate->m_rcFrame = rect;
  m_pDocTemplate->m_dwFrameStyle = dwStyle;
  m_pDocTemplate->m_dwFrameExStyle = dwExStyle;
  // Must come last, as opening the document creates the frame from the fields set above.
  return m_pDocTemplate->OpenDocumentFile(nullptr, TRUE) != nullptr ? TRUE : FALSE;
}
