#pragma once
// Document, frame and OpenGL view of Fieldlog's 3D windows, built on the embedding kit. The view shows the
// 3D data a window is handed (AttachModelToWindow); the data belongs to the geology object.

#include "fieldlog/dfv_kit.h"
#include "fieldlog/fieldlog_export.h"
#include "scenecore/view/opengl_view.h"

class FIELDLOG_API CFieldlog3DDoc : public CDFVDocument {
  DECLARE_DYNCREATE(CFieldlog3DDoc)

 public:
  CFieldlog3DDoc();
  ~CFieldlog3DDoc() override;
  /// The document holds nothing of its own: nothing is read or written.
  void Serialize(CArchive& ar) override;
};

class FIELDLOG_API CFieldlog3DFrame : public CDFVFrameWnd {
  DECLARE_DYNCREATE(CFieldlog3DFrame)

 public:
  CFieldlog3DFrame();
  ~CFieldlog3DFrame() override;
};

class FIELDLOG_API CFieldlog3DView : public CKvOpenGLView {
  DECLARE_DYNCREATE(CFieldlog3DView)

 public:
  CFieldlog3DView();
  ~CFieldlog3DView() override;
  /// The scene is drawn by the OpenGL pass only.
  void OnDraw(CDC* pDC) override;

 protected:
  /// The shown data outlives the window: its link to this view's frame goes with the window.
  void OnDestroy() override;
};
