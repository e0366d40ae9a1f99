#pragma once
// CKvCADFrameBase: the frame window from which the programs derive the frames of their 3D views. It names
// the active viewport: the one that shows the frame's component database, whose link new components take
// and which the database invalidates after its changes.

#include "platform/ui/frame_wnd.h"
#include "scenecore/scenecore_export.h"
#include "scenecore/view/viewport.h"

class SCENECORE_API CKvCADFrameBase : public CFrameWnd {
 public:
  CKvCADFrameBase();
  ~CKvCADFrameBase() override;

  /// The viewport the frame serves; null until the program sets it to its view. Not owned.
  IViewPort* m_pActiveViewPort;
};
