/*
 * Supplies the runtime-creatable classes that CDlg3DWindow passes to the embedding host. Document
 * and frame add no behaviour to their bases; the view's real work is to undo, when its window is
 * destroyed, the links set by AttachModelToWindow.
 */
#include "fieldlog/fieldlog_3d.h"

#include "scenecore/components/cad_database.h"

// ---- CFieldlog3DDoc ------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFieldlog3DDoc, CDFVDocument)

CFieldlog3DDoc::CFieldlog3DDoc() = default;

CFieldlog3DDoc::~CFieldlog3DDoc() = default;

void CFieldlog3DDoc::Serialize(CArchive&) {}

// ---- CFieldlog3DFrame ----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFieldlog3DFrame, CDFVFrameWnd)

CFieldlog3DFrame::CFieldlog3DFrame() = default;

CFieldlog3DFrame::~CFieldlog3DFrame() = default;

// ---- CFieldlog3DView -----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFieldlog3DView, CKvOpenGLView)

CFieldlog3DView::CFieldlog3DView() = default;

CFieldlog3DView::~CFieldlog3DView() = default;

void CFieldlog3DView::OnDraw(CDC*) {}

void CFieldlog3DView::OnDestroy() {
  auto* frame = dynamic_cast<CKvCADFrameBase*>(GetParentFrame());
  // The data must still be alive here. Its link is cleared only if it names this frame, because
  // the same data may have been attached to another window since.
  if (m_pDataBase != nullptr && frame != nullptr && m_pDataBase->m_pFrame == frame) m_pDataBase->m_pFrame = nullptr;
  m_pDataBase = nullptr;
  if (frame != nullptr && frame->m_pActiveViewPort == this) frame->m_pActiveViewPort = nullptr;
  CKvOpenGLView::OnDestroy();
}
