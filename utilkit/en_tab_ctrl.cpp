/*
 * Closes the tab control's window, if still open, with its object.
 */
#include "utilkit/en_tab_ctrl.h"

IMPLEMENT_DYNAMIC(CEnTabCtrl, CTabCtrl)

CEnTabCtrl::CEnTabCtrl() = default;

CEnTabCtrl::~CEnTabCtrl() {
  if (m_hWnd != nullptr) DestroyWindow();
}
