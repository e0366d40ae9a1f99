/*
 * Registers a resizable dialog template when the library loads and implements the dialog as a
 * shell around an embedded document, frame and view. Initialisation lets the host take over the
 * placeholder control. After that, frame and view are looked up afresh through the host's template
 * at every use, so a failed or ended embedding shows up as null. AttachModelToWindow links the
 * data to the view and the frame without taking ownership.
 */
#include "fieldlog/dlg_3d_window.h"

#include "fieldlog/fieldlog_3d.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/dialog_template.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/cad_database.h"

namespace {

namespace ui = platform::ui;

/// Dialog 136: a resizable window whose client area the embedded frame fills; the buttons are hidden.
void RegisterWindowTemplate() {
  ui::DialogTemplate t;
  t.caption = "3D视窗";
  t.cx = 402;
  t.cy = 345;
  t.fontFace = "宋体";
  t.pointSize = 10;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // The placeholder starts at y 7 and is 338 high, so it ends at 345, the template's height.
  // OnSize later stretches it over the whole client area.
  t.items = {
      ui::NotVisible(ui::DefPushButton("OK", IDOK, 345, 7, 50, 14)),
      ui::NotVisible(ui::PushButton("Cancel", IDCANCEL, 345, 24, 50, 14)),
      ui::NotVisible(ui::Disabled(ui::PushButton("IDC_BTN_VIEW3D", 1000, 345, 41, 50, 14))),
      ui::NotVisible(ui::Control("", CDlg3DWindow::kFramePlaceId, "STATIC", SS_BLACKFRAME, 0, 7, 402, 338)),
  };
  ui::RegisterDialog(CDlg3DWindow::IDD, t);
}

/// The library registers the template when it is loaded.
struct Registration {
  Registration() { RegisterWindowTemplate(); }
};
const Registration g_registration;

}  // namespace

CDlg3DWindow::CDlg3DWindow(CWnd* parent) : CDialog(IDD, parent) {}

CDlg3DWindow::~CDlg3DWindow() {
  // The embedded frame and view go with the window, before the host deletes their template.
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CDlg3DWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!CreateEmbeddedFrame()) {
    AfxMessageBox("创建3D视窗失败!", MB_OK);
    return FALSE;
  }
  return TRUE;
}

BOOL CDlg3DWindow::CreateEmbeddedFrame() {
  return m_wndHost.Create(this, kFramePlaceId, kFrameResourceId, RUNTIME_CLASS(CFieldlog3DDoc),
                          RUNTIME_CLASS(CFieldlog3DFrame), RUNTIME_CLASS(CFieldlog3DView),
                          WS_CHILD | WS_VISIBLE | WS_BORDER, 0);
}

CDFVFrameWnd* CDlg3DWindow::GetEmbeddedFrame() const {
  const CDFVDocTemplate* t = m_wndHost.GetDocTemplate();
  auto* frame = t != nullptr ? dynamic_cast<CDFVFrameWnd*>(t->m_pFrameWnd) : nullptr;
  // The frame object can exist without a window, so the handle is tested as well as the pointer.
  return frame != nullptr && frame->m_hWnd != nullptr ? frame : nullptr;
}

CKvOpenGLView* CDlg3DWindow::GetEmbeddedView() const {
  CDFVFrameWnd* frame = GetEmbeddedFrame();
  auto* view = frame != nullptr ? dynamic_cast<CKvOpenGLView*>(frame->GetActiveView()) : nullptr;
  return view != nullptr && view->m_hWnd != nullptr ? view : nullptr;
}

void CDlg3DWindow::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  CWnd* place = GetDlgItem(kFramePlaceId);
  // Size messages can arrive while the dialog is still being created, before its controls exist.
  if (place == nullptr || place->m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  place->MoveWindow(&client);
  // The frame is a child of the dialog, not of the placeholder, so moving the placeholder does not
  // carry it along.
  if (CDFVFrameWnd* frame = GetEmbeddedFrame()) frame->MoveWindow(&client);
  Invalidate();
}

BOOL CDlg3DWindow::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }

void AttachModelToWindow(CDlg3DWindow* window, CStratomillData* data) {
  if (window == nullptr) return;
  CDFVFrameWnd* frame = window->GetEmbeddedFrame();
  CKvOpenGLView* view = window->GetEmbeddedView();
  if (frame == nullptr || view == nullptr) return;
  frame->m_pActiveViewPort = view;
  // Data handed over before keeps no link to a frame that no longer shows it.
  CKvCADDataBase* shown = view->m_pDataBase;
  // Data linked to another frame in the meantime keeps that link; handing over the same data again
  // only renews the links and zooms.
  if (shown != nullptr && shown != data && shown->m_pFrame == frame) shown->m_pFrame = nullptr;
  if (data != nullptr) data->m_pFrame = frame;
  view->m_pDataBase = data;
  view->OnZoomAll();
}
