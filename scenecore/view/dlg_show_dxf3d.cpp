// The DXF viewer dialog, its template and the exported entries that show a drawing.

#include "scenecore/view/dlg_show_dxf3d.h"

#include "platform/core/ui_provider.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/win_app.h"
#include "widgetry/dxf_model.h"

namespace {

const char* const kDefaultCaption = "Kelvo3D显示窗口";
/// Shown when the DXF window got no GL context (no pixel format of the display fits).
const char* const kNoGLContextText = "无法建立OpenGL绘图环境，不能显示三维图形。";

// The constructor does the work, so the constant below registers the template while the globals
// are initialised.
struct Registration {
  Registration() { RegisterShowDxf3DTemplate(); }
};
const Registration g_registration;

// A separate flag is needed because the remembered handle may itself be null, so null cannot stand
// for nothing remembered.
bool g_bResourceRemembered = false;
HINSTANCE g_hRememberedResource = nullptr;

}  // namespace

void RegisterShowDxf3DTemplate() {
  using namespace platform::ui;
  DialogTemplate dialog;
  dialog.caption = "";
  dialog.cx = 265;
  dialog.cy = 191;
  dialog.fontFace = "宋体";
  dialog.pointSize = 10;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  dialog.items = {NotVisible(DefPushButton("OK", IDOK, 145, 172, 50, 14)),
                  NotVisible(PushButton("Cancel", IDCANCEL, 201, 172, 50, 14)),
                  NotVisible(Disabled(PushButton("IDC_BTN_DEBUG", CDlgShowDxf3D::kPlaceholderId, 2, 3, 259, 183)))};
  RegisterDialog(CDlgShowDxf3D::IDD, dialog);
}

CRect CDlgShowDxf3D::s_rcLastRect(0, 0, 0, 0);
int CDlgShowDxf3D::s_bFirstOpen = 1;

CDlgShowDxf3D::CDlgShowDxf3D(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgShowDxf3D::~CDlgShowDxf3D() = default;

BOOL CDlgShowDxf3D::OnInitDialog() {
  CDialog::OnInitDialog();
  // The DXF window is created before any resizing here, because the MoveWindow below leads to
  // OnSize, which fits only a window that exists.
  CreateDxfWndGL(this, &m_wndGL, kPlaceholderId, SW_SHOW);
  if (s_bFirstOpen)
    s_bFirstOpen = 0;
  else
    MoveWindow(&s_rcLastRect);
  m_wndGL.m_pChang = m_pChang;
  m_wndGL.ImportDXF(m_pDxf, nullptr);
  SetWindowText(m_strTitle.IsEmpty() ? CString(kDefaultCaption) : m_strTitle);
  // Centring overrides the remembered position, so only the size of the last rectangle takes
  // effect.
  CenterWindow();
  if (m_wndGL.m_hWnd == nullptr || !m_wndGL.HasGLContext()) {
    // An empty window would look like an empty drawing: say why nothing can be shown.
    platform::Ui().MessageBox(kNoGLContextText, kDefaultCaption, MB_OK | MB_ICONERROR);
    EndDialog(IDCANCEL);
  }
  return TRUE;
}

void CDlgShowDxf3D::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // Size messages can arrive while the dialog is still being created, before the DXF window
  // exists.
  if (m_wndGL.m_hWnd != nullptr) m_wndGL.MoveWindow(0, 0, cx, cy);
}

void CDlgShowDxf3D::OnDestroy() {
  // The rectangle is read before the base class handles the destruction, while the window still
  // has one.
  GetWindowRect(&s_rcLastRect);
  CDialog::OnDestroy();
}

int Show_Dxf3D_OGL(DXF* drawing, CChang* field) {
  // The dialog lives on the stack and DoModal blocks, so the drawing and the field have to stay
  // valid only until this function returns.
  CDlgShowDxf3D dialog(nullptr);
  dialog.m_pDxf = drawing;
  dialog.m_pChang = field;
  dialog.DoModal();
  return 1;
}

int Set_Scenecore_ForOcxUse(int flag) {
  if (flag != 0) {
    // Switches do not nest: each non-zero call overwrites the remembered handle. A zero call
    // leaves the flag set, so repeating it restores the same handle again.
    g_hRememberedResource = AfxGetResourceHandle();
    g_bResourceRemembered = true;
    AfxSetResourceHandle(AfxGetInstanceHandle());  // the library's resources are the process's registry
  } else if (g_bResourceRemembered) {
    AfxSetResourceHandle(g_hRememberedResource);
  }
  return 1;
}

// Fits the viewer to the hook's signature; the two integers are ignored.
int ShowDxfInViewer(DXF* drawing, int, int) { return Show_Dxf3D_OGL(drawing, nullptr); }

// Passing on the former hook lets a caller reinstall it later.
ShowDxfHook InstallDxfViewer() { return SetShowDxfHook(&ShowDxfInViewer); }
