#pragma once
// CMainFrame: the main program's frame, with its bars, menus and command routing.

#include "scenecore/view/cad_frame_base.h"
#include "stratomill/stratomill_app_export.h"

class STRATOMILL_API CMainFrame : public CKvCADFrameBase {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;
};
