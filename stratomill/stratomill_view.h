#pragma once
// CStratomillView: the main program's 3D view. It draws the shown model of the active view port.

#include "scenecore/view/opengl_view.h"
#include "stratomill/stratomill_app_export.h"

class STRATOMILL_API CStratomillView : public CKvOpenGLView {
  DECLARE_DYNCREATE(CStratomillView)

 public:
  CStratomillView();
  ~CStratomillView() override;
};
