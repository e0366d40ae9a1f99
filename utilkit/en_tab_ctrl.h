#pragma once
// CEnTabCtrl: the tab control of the workspace bar, used as an ordinary tab control whose tabs show a
// picture of its image list (SetImageList, the tab's image number) before their text. Selection,
// notifications and the display area are those of the platform's tab control.

#include "platform/ui/tab_ctrl.h"
#include "utilkit/utilkit_export.h"

class UTILKIT_API CEnTabCtrl : public CTabCtrl {
  DECLARE_DYNAMIC(CEnTabCtrl)

 public:
  CEnTabCtrl();
  ~CEnTabCtrl() override;
};
