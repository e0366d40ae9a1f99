// The main program's frame.

#include "stratomill/main_frame.h"

IMPLEMENT_DYNCREATE(CMainFrame, CKvCADFrameBase)

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;
