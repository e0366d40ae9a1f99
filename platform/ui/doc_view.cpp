/*
 * Implements the document, view and template classes that tie a file's data to the windows showing
 * it. CSingleDocTemplate::OpenDocumentFile drives an open: it gets a document and a frame, loads
 * or empties the document, then has the frame run the first update. A view joins its document in
 * CView::OnCreate and leaves it in its destructor, and both sides hold raw pointers that each
 * clears when it goes. Document lifetime hangs on m_bAutoDelete: while it is on, losing the last
 * view closes and deletes the document. Commands a view does not handle pass on to its document
 * and then to the document's template.
 */
#include "platform/ui/doc_view.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/archive.h"
#include "platform/core/encoding.h"
#include "platform/core/file.h"
#include "platform/core/safe_file.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/print.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"

namespace {

// Texts of the framework's document messages (%s is the file).
const char* const kAskToSave = "是否将更改保存到 %s?";
const char* const kFailedToOpen = "无法打开文档 %s。";
const char* const kInvalidFormat = "无法读取文档 %s: 文件格式不对或文件已损坏。";
const char* const kAllFilesFilter = "所有文件 (*.*)|*.*||";

// Stores the index plus one, so that index 0 becomes position 1 and stays distinct from null,
// which means "no more".
POSITION PositionOf(size_t index) { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)); }
// A null position wraps round to the largest size_t, so callers test for null or check the range
// before using the result.
size_t IndexOf(POSITION pos) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(pos) - 1); }

// A null path is shown as an empty string, because passing null for %s is undefined.
void ShowFileError(const char* format, const char* path) {
  CString text;
  text.Format(format, path ? path : "");
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

/// The absolute, normalised form of a GBK path (GBK, '/' separators).
CString FullPath(const char* gbkPath) {
  std::error_code ec;
  std::filesystem::path p(platform::PathToNative(gbkPath));
  std::filesystem::path full = std::filesystem::absolute(p, ec);
  // If the absolute path cannot be worked out, the path is kept as the caller gave it, neither
  // absolute nor normalised.
  if (ec) return CString(gbkPath);
  // lexically_normal works on the text alone: "/a/x/../b" becomes "/a/b" without looking at the
  // disk, so symbolic links are not resolved.
  return platform::PathFromNative(full.lexically_normal().string().c_str());
}

}  // namespace

// --- CDocument ----------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// Views still attached lose their back pointer, so that ~CView does not later call RemoveView on a
// dead document. The list is cleared directly instead of through RemoveView, which would reach
// OnChangedViewList and could start closing and deleting a document that is already being
// destroyed.
CDocument::~CDocument() {
  for (CView* v : m_viewList) v->m_pDocument = nullptr;
  m_viewList.clear();
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = FullPath(lpszPathName ? lpszPathName : "");
  const int slash = m_strPathName.ReverseFind('/');
  // The title is what follows the last slash: for "/a/b.txt" the slash is at 2 and Mid(3) gives
  // "b.txt". Without a slash the whole path serves as title.
  SetTitle(slash >= 0 ? m_strPathName.Mid(slash + 1) : m_strPathName);
  if (bAddToMRU)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
  // Adding null or a view already in the list does nothing, so a view appears in the list at most
  // once.
  if (pView == nullptr || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  pView->m_pDocument = nullptr;
  // This must stay the last step: with auto-delete on and no views left, it ends in "delete this",
  // and no member may be touched afterwards.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  if (m_bAutoDelete && m_viewList.empty()) {
    OnCloseDocument();
    // The document may already be deleted here, so UpdateFrameCounts must not run.
    return;
  }
  UpdateFrameCounts();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.empty() ? nullptr : PositionOf(0); }

// Returns the view at rPosition and moves rPosition on. With two views, position 1 yields view 0
// and becomes 2; position 2 yields view 1 and becomes null, which ends the caller's loop. A null
// position, or one beyond the end because the list shrank, gives null.
CView* CDocument::GetNextView(POSITION& rPosition) const {
  const size_t i = IndexOf(rPosition);
  if (rPosition == nullptr || i >= m_viewList.size()) {
    rPosition = nullptr;
    return nullptr;
  }
  rPosition = i + 1 < m_viewList.size() ? PositionOf(i + 1) : nullptr;
  return m_viewList[i];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  // The loop runs over a copy because an OnUpdate override may add or remove views, which would
  // invalidate iterators into m_viewList. A view added meanwhile is not called in this round.
  const std::vector<CView*> views = m_viewList;
  for (CView* v : views)
    if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
}

void CDocument::UpdateFrameCounts() {
  // Frames are collected without duplicates, so one holding two views of this document is retitled
  // once.
  std::vector<CFrameWnd*> frames;
  for (CView* v : m_viewList) {
    CFrameWnd* f = v->GetParentFrame();
    if (f != nullptr && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  for (CFrameWnd* f : frames) f->OnUpdateFrameTitle(TRUE);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  // Cleared after DeleteContents, so an override that marks the document modified while emptying
  // it does not leave a new document dirty.
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
    ShowFileError(kFailedToOpen, lpszPathName);
    return FALSE;
  }
  // The old contents go only once the file is open, so a file that cannot be opened leaves the
  // document as it was.
  DeleteContents();
  // The flag also tells CSingleDocTemplate::OpenDocumentFile how far a failed open got: it clears
  // the flag beforehand, and finding it set afterwards means the old contents are gone.
  SetModifiedFlag(TRUE);  // dirty while loading
  bool failed;
  {
    platform::ui::WaitCursorScope wait;
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    failed = ar.HasError();
    ar.Close();
  }
  file.Close();
  if (failed) {
    // Drops whatever Serialize read before the error. The modified flag stays set on this path, as
    // OpenDocumentFile relies on it.
    DeleteContents();
    ShowFileError(kInvalidFormat, lpszPathName);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  if (lpszPathName == nullptr || *lpszPathName == '\0') return FALSE;
  // The document goes to a file beside the target, which then replaces it: a failed save keeps the old file
  // and says which file and why.
  platform::CSafeFile file;
  if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
    AfxMessageBox(platform::SaveFailureTextFor(lpszPathName), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  bool failed;
  {
    platform::ui::WaitCursorScope wait;
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
    // Read after Close, unlike in loading, because Close writes out what the archive still buffers
    // and that write can fail too.
    failed = ar.HasError();
  }
  if (failed) file.GiveUp();
  // After a failed store the || skips Commit, so a half-written file never replaces the target.
  if (failed || !file.Commit()) {
    // A write the stream refused carries its reason; a document that failed to store itself has none.
    AfxMessageBox(platform::SaveFailureTextFor(lpszPathName), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Closes without asking about unsaved changes; a caller that wants the question, such as
// OnFileClose, calls SaveModified first.
void CDocument::OnCloseDocument() {
  // The views go with their frames; the document must not delete itself while they go.
  const BOOL bAutoDelete = m_bAutoDelete;
  // Otherwise RemoveView of the last view would call OnCloseDocument again from inside the loop
  // and delete the document under it.
  m_bAutoDelete = FALSE;
  while (!m_viewList.empty()) {
    CView* pView = m_viewList.front();
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != nullptr) {
      PreCloseFrame(pFrame);
      pFrame->DestroyWindow();
    } else {
      pView->DestroyWindow();
    }
    // Normally the destroyed view has already removed itself through PostNcDestroy and ~CView. If
    // it is still first in the list it is detached here, since the loop would otherwise never end.
    // pView may be dangling by now, so it is only compared until the list shows it is still
    // registered.
    if (!m_viewList.empty() && m_viewList.front() == pView) RemoveView(pView);
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  // Callers must not use the document after this call unless they know auto-delete is off.
  if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  // The prompt names the path if there is one, else the title, else the "untitled" resource text.
  const CString name = !m_strPathName.IsEmpty() ? m_strPathName
                       : !m_strTitle.IsEmpty()  ? m_strTitle
                                                : platform::ui::LoadResourceString(AFX_IDS_UNTITLED);
  CString prompt;
  prompt.Format(kAskToSave, static_cast<const char*>(name));
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      // A save that fails, or whose file dialog is cancelled, returns FALSE and so stops the close
      // or open that asked.
      return DoFileSave();
    default:
      return TRUE;
  }
}

// The question is put only when all the document's views sit in pFrameArg. While a view lives in
// another frame, closing this one loses no data.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
  for (CView* v : m_viewList)
    if (v->GetParentFrame() != pFrameArg) return TRUE;  // another frame still shows the document
  return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (newName.IsEmpty() || !bReplace) {
    CString filter, ext;
    if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(filter, CDocTemplate::filterName) &&
        m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !filter.IsEmpty() && !ext.IsEmpty()) {
      // Builds text and pattern pairs separated by '|': a filter name "Text (*.txt)" with
      // extension ".txt" gives "Text (*.txt)|*.txt|", followed by the all-files pair, whose "||"
      // ends the list.
      filter += "|*";
      filter += ext;
      filter += "|";
      filter += kAllFilesFilter;
    } else {
      filter = kAllFilesFilter;
    }
    // The dialog takes the default extension without its dot: ".txt" becomes "txt".
    if (ext.GetLength() > 0 && ext[0] == '.') ext = ext.Mid(1);
    CString chosen;
    const CString proposal = newName.IsEmpty() ? m_strTitle : newName;
    if (!platform::Ui().FileDialog(false, filter, ext.IsEmpty() ? nullptr : static_cast<const char*>(ext), proposal,
                                   chosen))
      return FALSE;
    newName = chosen;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  // Path and title change only after a successful save. With bReplace false the document keeps its
  // old ones.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

// A document that has no path yet passes null, which makes DoSave ask for one.
BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<const char*>(m_strPathName)); }

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // May delete this document, so nothing may follow it.
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

// The null path forces the file dialog, while TRUE makes the document take over the chosen path.
void CDocument::OnFileSaveAs() { DoSave(nullptr, TRUE); }

// --- CView --------------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
  // If this was the last view and auto-delete is on, the call also closes and deletes the
  // document.
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  // Fills in a window class only if the caller chose none. The class delivers double clicks and
  // repaints the whole view when its size changes.
  if (cs.lpszClass == nullptr)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                       ::GetSysColorBrush(COLOR_WINDOW));
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // CDocTemplate::CreateNewFrame fills this context. It lives on that method's stack, so it may be
  // read during creation but not kept.
  CCreateContext* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
  if (context != nullptr && context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* pFrame = GetParentFrame();
  // The frame must let go of the view now, since PostNcDestroy deletes it once the window is gone.
  if (pFrame != nullptr && pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

// The view owns itself once it has a window, so it must be allocated with new, and nobody else may
// delete it after DestroyWindow.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc, nullptr);
  OnDraw(&dc);
}

// Screen painting passes a null pInfo, so the check applies to printing alone. Page 1 leaves
// m_bContinuePrinting as it is; page 2 clears it.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
  // A view that does not know its page count prints one page.
  if (pInfo != nullptr && pInfo->GetMaxPage() == 0xFFFF && pInfo->m_nCurPage > 1) pInfo->m_bContinuePrinting = FALSE;
}

void CView::OnDraw(CDC*) {}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  // OnSetFocus activates the view and this method focuses it. Each checks first whether its work
  // is already done, which keeps the two from calling each other endlessly.
  if (bActivate && pActivateView == this && m_hWnd != nullptr && CWnd::GetFocus() != this) SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

void CView::OnSetFocus(CWnd* pOldWnd) {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != nullptr && pFrame->GetActiveView() != this) pFrame->SetActiveView(this);
  CWnd::OnSetFocus(pOldWnd);
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && pFrame->GetActiveView() != this) pFrame->SetActiveView(this);
    if (m_hWnd == nullptr) return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- CDocTemplate ------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass),
      m_strDocStrings(platform::ui::LoadResourceString(nIDResource)) {}

CDocTemplate::~CDocTemplate() = default;

CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == nullptr) return nullptr;
  CDocument* pDocument = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
  if (pDocument == nullptr) return nullptr;
  // Virtual: in CSingleDocTemplate this also records the document as the template's only one.
  AddDocument(pDocument);
  return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  if (m_pFrameClass == nullptr) return nullptr;
  // The context travels through LoadFrame down to CView::OnCreate, which uses m_pCurrentDoc to
  // attach the new view to its document.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
  if (pFrame == nullptr) return nullptr;
  // A frame that fails to load deletes itself.
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

// Skips one '\n' for each part before the wanted one. With "Win\nDoc", docName (1) finds the break
// at 3, starts at 4 and returns "Doc"; fileNewName (2) finds no second break and returns FALSE. A
// part that is present but empty returns TRUE with an empty string, so callers check for that
// separately.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  int start = 0;
  for (int part = 0; part < static_cast<int>(index); ++part) {
    const int nl = m_strDocStrings.Find('\n', start);
    if (nl < 0) {
      rString.Empty();
      return FALSE;
    }
    start = nl + 1;
  }
  const int end = m_strDocStrings.Find('\n', start);
  rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  POSITION pos = GetFirstDocPosition();
  while (pos != nullptr) {
    CDocument* pDoc = GetNextDoc(pos);
    pDoc->OnCloseDocument();
    pos = GetFirstDocPosition();  // the list changed
  }
}

// Stops at the first document whose save fails or is cancelled; documents handled before it stay
// saved.
BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  while (pos != nullptr)
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  return TRUE;
}

// --- CSingleDocTemplate -------------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // Clears the document's back pointer so that ~CDocument does not call a template that no longer
  // exists. The document itself is not deleted.
  if (m_pOnlyDoc != nullptr) CDocTemplate::RemoveDocument(m_pOnlyDoc);
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  m_pOnlyDoc = pDoc;
  CDocTemplate::AddDocument(pDoc);
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  // A document other than the recorded one leaves m_pOnlyDoc alone.
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
  CDocTemplate::RemoveDocument(pDoc);
}

// The position is just a non-null marker, as there is at most one document. GetNextDoc sets it to
// null, so a loop over the documents runs once.
POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? PositionOf(0) : nullptr; }

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* pDoc = rPos != nullptr ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return pDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) title = platform::ui::LoadResourceString(AFX_IDS_UNTITLED);
  pDocument->SetTitle(title);
}

// Returns null when there is no document or it has no views; OpenDocumentFile then builds a new
// frame.
CFrameWnd* CSingleDocTemplate::FrameOfOnlyDocument() {
  if (m_pOnlyDoc == nullptr) return nullptr;
  POSITION pos = m_pOnlyDoc->GetFirstViewPosition();
  return pos != nullptr ? m_pOnlyDoc->GetNextView(pos)->GetParentFrame() : nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = nullptr;
  CFrameWnd* pFrame = nullptr;
  BOOL bCreated = FALSE;
  BOOL bWasModified = FALSE;
  if (m_pOnlyDoc != nullptr) {
    // The one document is reused: it may have to be saved first.
    pDocument = m_pOnlyDoc;
    // Asked before anything is changed, so Cancel or a failed save leaves the current document and
    // frame untouched.
    if (!pDocument->SaveModified()) return nullptr;
    pFrame = FrameOfOnlyDocument();
  } else {
    pDocument = CreateNewDocument();
    if (pDocument == nullptr) {
      AfxMessageBox("无法创建空文档。", MB_OK | MB_ICONEXCLAMATION);
      return nullptr;
    }
    bCreated = TRUE;
  }
  if (pFrame == nullptr) {
    // While the frame is built, the new document must not close itself when a view comes and goes.
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    pFrame = CreateNewFrame(pDocument, nullptr);
    // Restored before the result is checked, so later failure paths can count on the document's
    // normal auto-delete behaviour.
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr) {
      AfxMessageBox(FrameFailureText(), MB_OK | MB_ICONEXCLAMATION);
      // Only a document made in this call is deleted; a reused one stays with the template.
      if (bCreated) delete pDocument;
      return nullptr;
    }
  }
  if (lpszPathName == nullptr) {
    // Set before OnNewDocument, so an override of that method can still replace the title.
    SetDefaultTitle(pDocument);
    if (!pDocument->OnNewDocument()) {
      // Destroying the frame takes its view along, and with auto-delete on the loss of the last
      // view deletes the new document, so it is not deleted here as well.
      if (bCreated) pFrame->DestroyWindow();
      return nullptr;
    }
  } else {
    bWasModified = pDocument->IsModified();
    // Cleared so that the flag shows what a failed open did. If the file could not be opened it is
    // still FALSE, and the earlier value is put back; if reading had begun it is TRUE, and the old
    // contents are lost.
    pDocument->SetModifiedFlag(FALSE);
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      if (bCreated) {
        pFrame->DestroyWindow();
      } else if (!pDocument->IsModified()) {
        pDocument->SetModifiedFlag(bWasModified);  // the old document is untouched
      } else {
        // Reading spoiled the old document: start a fresh one.
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) return nullptr;
      }
      // Null is returned even when a fresh document was started, because the requested file was
      // not opened.
      return nullptr;
    }
    // Done only after a successful read, so a file that failed to load enters neither the title
    // nor the recent-file list.
    pDocument->SetPathName(lpszPathName);
  }
  CWinApp* pApp = AfxGetApp();
  if (bCreated && FrameMayBeMainWindow() && pApp != nullptr && pApp->m_pMainWnd == nullptr) pApp->m_pMainWnd = pFrame;
  // Comes last, so the views' first update sees the loaded or emptied document and its final
  // title.
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}
