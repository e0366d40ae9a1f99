#pragma once
// The modeless 3D window of Fieldlog (dialog 136): a resizable dialog whose client area is an embedded
// document, frame and OpenGL view, and the hand-over of 3D data to it.

#include "fieldlog/dfv_kit.h"
#include "fieldlog/fieldlog_export.h"
#include "platform/ui/dialog.h"

class CStratomillData;
class CKvOpenGLView;

class FIELDLOG_API CDlg3DWindow : public CDialog {
 public:
  enum { IDD = 136 };
  /// The place of the embedded frame.
  static constexpr UINT kFramePlaceId = 1002;
  /// The embedded frame's resources (its menu).
  static constexpr UINT kFrameResourceId = 138;

  /// Dialog 136 with that parent; the frame calls Create(136, parent), centres and hides it, and destroys
  /// and deletes it.
  explicit CDlg3DWindow(CWnd* parent);
  ~CDlg3DWindow() override;

  /// Embeds document, frame and OpenGL view at control 1002. \return TRUE; FALSE after "创建3D视窗失败!"
  /// (the dialog stays, without a 3D view)
  BOOL OnInitDialog() override;

  /// The embedded frame and its view, or null when they were not made or are gone.
  CDFVFrameWnd* GetEmbeddedFrame() const;
  CKvOpenGLView* GetEmbeddedView() const;

  CDFVHostWnd m_wndHost;
  int m_nUnused = 0;

 protected:
  /// Embeds the Fieldlog document, frame and view through the host. \return what the host's Create answers
  virtual BOOL CreateEmbeddedFrame();
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
};

/// Hands `data` to the window's embedded view (view port, frame link, scene, zoom all); null detaches
/// (the view draws nothing). Touches no missing frame or view (the embedded frame may have failed).
FIELDLOG_API void AttachModelToWindow(CDlg3DWindow* window, CStratomillData* data);
