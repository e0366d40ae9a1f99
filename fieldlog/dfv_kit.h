#pragma once
// A small kit that embeds a complete document, frame and view in a dialog, in place of one of its
// controls: the host window takes over the control, its document template makes the frame as a child of
// the dialog at the control's rectangle, and the frame makes the view as its client.
//
//   m_wndHost.Create(this, 1002, 138, RUNTIME_CLASS(CMyDoc), RUNTIME_CLASS(CMyFrame), RUNTIME_CLASS(CMyView),
//                    WS_CHILD | WS_VISIBLE | WS_BORDER, 0);
//
// The frame is a child window without menu bar; its "new" and "open" commands and the document's save
// are kept for frames that do have one.

#include "fieldlog/fieldlog_export.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/wnd.h"
#include "scenecore/view/cad_frame_base.h"

class CDFVDocTemplate;

/// The single-document template of an embedded frame: it makes its frame inside m_pParentWnd at m_rcFrame
/// and reuses that frame when it opens a document again.
class FIELDLOG_API CDFVDocTemplate : public CSingleDocTemplate {
  DECLARE_DYNAMIC(CDFVDocTemplate)

 public:
  CDFVDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                  CRuntimeClass* pViewClass);
  ~CDFVDocTemplate() override;

  /// Creates the frame class's object (it must derive from CDFVFrameWnd) as a child of m_pParentWnd.
  /// \return the frame (also kept in m_pFrameWnd), or null after "cannot load create the frame"
  CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;
  /// Asks for a file with this template's filter and the all-files filter. \return TRUE when chosen
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog);

  CWnd* m_pParentWnd = nullptr;     ///< parent of the frames the template makes; not owned
  CRect m_rcFrame{0, 0, 0, 0};      ///< the frame's rectangle in the parent's client coordinates
  DWORD m_dwFrameStyle = 0;
  DWORD m_dwFrameExStyle = 0;
  CFrameWnd* m_pFrameWnd = nullptr; ///< the frame made last (the window deletes itself); null when gone

 protected:
  // The single-document opening of the base, with three changes: the document is shown again in
  // m_pFrameWnd, a frame that cannot be made gives the document-creation failure prompt, and an embedded
  // frame never becomes the program's main window.
  CFrameWnd* FrameOfOnlyDocument() override;
  const char* FrameFailureText() const override { return "无法创建空文档。"; }
  bool FrameMayBeMainWindow() const override { return false; }

 private:
  friend class CDFVFrameWnd;
};

/// The document base of an embedded frame.
class FIELDLOG_API CDFVDocument : public CDocument {
  DECLARE_DYNCREATE(CDFVDocument)

 public:
  CDFVDocument();
  ~CDFVDocument() override;
  /// The document's saving with the template's own file prompt.
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
};

/// The frame base of an embedded frame: a 3D CAD frame that is created as a child of any window.
class FIELDLOG_API CDFVFrameWnd : public CKvCADFrameBase {
  DECLARE_DYNCREATE(CDFVFrameWnd)

 public:
  CDFVFrameWnd();
  ~CDFVFrameWnd() override;

  /// Creates the frame window with menu, title, icon and accelerators of nIDResource (each when
  /// registered). \return FALSE when the window is not created
  virtual BOOL CreateFrame(UINT nIDResource, DWORD dwStyle, int left, int top, int right, int bottom,
                           CWnd* pParentWnd, DWORD dwExStyle, CCreateContext* pContext);

  /// The template that made this frame (set by CreateNewFrame); not owned.
  CDFVDocTemplate* m_pDocTemplate = nullptr;

 protected:
  void OnFileNew();
  void OnFileOpen();
  void OnDestroy() override;
  DECLARE_MESSAGE_MAP()
};

/// Takes the place of a dialog control and embeds a document, frame and view there.
class FIELDLOG_API CDFVHostWnd : public CWnd {
  DECLARE_DYNAMIC(CDFVHostWnd)

 public:
  CDFVHostWnd();
  ~CDFVHostWnd() override;

  /// Subclasses pParent's control nIDCtrl and opens a new document of a fresh template whose frame fills
  /// the control's rectangle. \return TRUE when the document (and with it the frame) was made
  BOOL Create(CWnd* pParent, UINT nIDCtrl, UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
              CRuntimeClass* pViewClass, DWORD dwStyle, DWORD dwExStyle);

  CDFVDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  CWnd* m_pParent = nullptr;                  ///< the dialog; not owned
  CDFVDocTemplate* m_pDocTemplate = nullptr;  ///< owned
};
