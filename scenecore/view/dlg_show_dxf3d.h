#pragma once
// The DXF viewer: Show_Dxf3D_OGL shows an in-memory DXF drawing (and optionally a value field) in a modal,
// resizable dialog (template 10028) filled by a DXF window. The dialog remembers its last window rectangle
// for the rest of the process: the first dialog opens at the template's size, later ones take the size of
// the last closed one and are centred over their owner.
//
// Set_Scenecore_ForOcxUse switches the framework's current resource handle to this library's and back.
// Resources live in one process-wide registry here, so there is no table to switch: it keeps its
// remember-and-restore state on the (always null) handles and answers 1.

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"
#include "scenecore/scenecore_export.h"
#include "scenecore/view/dxf_wnd_gl.h"
#include "widgetry/dxf_model.h"

class CChang;
class DXF;

class SCENECORE_API CDlgShowDxf3D : public CDialog {
 public:
  enum { IDD = 10028 };
  /// The hidden button that marks the DXF window's place in the template.
  static constexpr int kPlaceholderId = 10027;

  explicit CDlgShowDxf3D(CWnd* pParent = nullptr);
  ~CDlgShowDxf3D() override;

  CDxfWndGL m_wndGL;
  DXF* m_pDxf = nullptr;      ///< the drawing to show (not owned)
  CChang* m_pChang = nullptr; ///< the value field to show (not owned)
  CString m_strTitle;         ///< caption; empty: "Kelvo3D显示窗口"

  /// The rectangle of the last closed viewer (screen coordinates) and whether none was opened yet.
  static CRect s_rcLastRect;
  static int s_bFirstOpen;

 protected:
  /// Creates the DXF window on the placeholder, takes the last rectangle (not at the first opening), shows
  /// the drawing, sets the caption and centres the dialog. A DXF window without GL context is reported and
  /// the dialog ends at once.
  BOOL OnInitDialog() override;
  /// The DXF window fills the client area (and refits its drawing).
  void OnSize(UINT nType, int cx, int cy) override;
  /// Remembers the window rectangle.
  void OnDestroy() override;
};

/// Shows the drawing with the value field in the viewer dialog, modally, without parent window. The drawing
/// and the field stay the caller's. \return 1, whatever happened in the dialog
SCENECORE_API int Show_Dxf3D_OGL(DXF* drawing, CChang* field);

/// Non-zero: remembers the current resource handle and makes this library's current; zero: makes a
/// remembered one current again (nothing before any switch). \return 1
SCENECORE_API int Set_Scenecore_ForOcxUse(int flag);

/// Makes the viewer what the toolkit's Show_DXF shows a drawing with (a program calls it at start-up).
/// \return the viewer installed before
SCENECORE_API ShowDxfHook InstallDxfViewer();
/// The hook InstallDxfViewer installs: Show_Dxf3D_OGL of the drawing without value field.
SCENECORE_API int ShowDxfInViewer(DXF* drawing, int nParam1, int nParam2);

/// Registers dialog template 10028 (done when the library loads; a program may call it again).
SCENECORE_API void RegisterShowDxf3DTemplate();
