#pragma once
// Documents, views and the single-document template.
//
// A CSingleDocTemplate names the document, frame and view classes (runtime classes) and the resource
// number of the frame's menu, icon and document string ("window title\ndocument name\n..."). Opening a
// document through it creates the document, then the frame (LoadFrame), whose client is the view; an
// SDI template reuses its one document and frame for later opens. A document is read and written through
// Serialize with a CArchive over the file; its path goes to the application's recent-file list.
//
// A view routes commands to itself and then to its document (and the document's template); the frame
// puts the active view first in its route (frame_wnd.h).

#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class CArchive;
class CDC;
class CDocTemplate;
class CPreviewView;
class CPrintInfo;
class CView;

class PLATFORM_UI_API CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  /// Sets the path (made absolute), the title (the file name) and, with bAddToMRU, puts the path first in
  /// the application's recent-file list.
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  void AddView(CView* pView);
  void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  /// Calls OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
  /// Retitles the frames of the document's views.
  virtual void UpdateFrameCounts();

  // Operations the framework calls.
  /// A new, empty document: DeleteContents, not modified. \return TRUE.
  virtual BOOL OnNewDocument();
  /// Reads the file through Serialize. On failure a message names the file and FALSE is returned.
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  /// Writes the file through Serialize (into a temporary file renamed over the target, so a failed save
  /// leaves the old file). On failure a message names the file and FALSE is returned.
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  /// Closes the document's frames and, when auto-delete is on, deletes the document.
  virtual void OnCloseDocument();
  virtual void DeleteContents();
  /// When modified: asks "save changes?" (Yes saves, No discards, Cancel keeps the document open).
  /// \return FALSE when the user cancelled or the save failed.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  /// Saves to lpszPathName, or asks for a path (null, or bReplace false = Save As).
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  void Serialize(CArchive& ar) override;
  /// The document's own map, then its template.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  BOOL m_bAutoDelete = TRUE;

 protected:
  /// Called when a view was added or removed: the last view gone closes an auto-delete document.
  virtual void OnChangedViewList();
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();
  DECLARE_MESSAGE_MAP()

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_viewList;
  BOOL m_bModified = FALSE;

 private:
  friend class CDocTemplate;
};

class PLATFORM_UI_API CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  /// Draws the document's picture: WM_PAINT calls it with a CPaintDC (after OnPrepareDC), printing with a
  /// printing context (OnPrint). The base draws nothing.
  virtual void OnDraw(CDC* pDC);
  /// Adjusts the context before OnDraw. The base stops printing after page 1 when the page count is not known.
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  /// After the frame is built: the base calls OnUpdate(nullptr, 0, nullptr).
  virtual void OnInitialUpdate();
  /// The document changed: the base invalidates the view.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // --- Printing (print.h) ---------------------------------------------------------------------------------------
  /// First step of printing and preview; a view calls DoPreparePrinting here. \return FALSE to cancel.
  /// The base returns TRUE.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  /// Draws one page: the base calls OnDraw.
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  /// The preview window closed: the base calls OnEndPrinting. pView is always null here.
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
  /// Chooses the printer: the print dialog, or the default printer for a preview or a direct print.
  /// \return FALSE when the user cancelled or no printing is possible.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  /// Handlers for a derived view's map: ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint),
  /// ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint), ON_COMMAND(ID_FILE_PRINT_PREVIEW,
  /// CView::OnFilePrintPreview). A direct print is the command ID_FILE_PRINT_DIRECT being handled.
  void OnFilePrint();
  void OnFilePrintPreview();

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnPaint() override;
  void OnSetFocus(CWnd* pOldWnd) override;
  /// A mouse press first activates the view in its frame (WM_MOUSEACTIVATE), then is handled.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  CDocument* m_pDocument = nullptr;

 private:
  friend class CDocument;
};

class PLATFORM_UI_API CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  /// Parts of the document string (resource string nIDResource split at '\n').
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  ~CDocTemplate() override;

  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
  /// Asks every document to close (SaveModified unless bEndSession) and closes them.
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual BOOL SaveAllModified();

  UINT GetResourceID() const { return m_nIDResource; }

 protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
};

class PLATFORM_UI_API CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)

 public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                     CRuntimeClass* pViewClass);
  ~CSingleDocTemplate() override;

  /// Opens lpszPathName (null: a new document) in the template's one document and frame, creating them the
  /// first time. The first frame becomes the application's main window. \return the document, or null
  /// (the user cancelled saving the old one, or reading failed).
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDocument) override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;

 protected:
  /// The frame the one document is shown in again when it is reopened: its first view's frame.
  virtual CFrameWnd* FrameOfOnlyDocument();
  /// The text shown when no frame can be made for the document.
  virtual const char* FrameFailureText() const { return "无法创建框架窗口。"; }
  /// Whether the first frame made becomes the application's main window (when it has none).
  virtual bool FrameMayBeMainWindow() const { return true; }

  CDocument* m_pOnlyDoc = nullptr;
};
