// The main program's 3D view.

#include "stratomill/stratomill_view.h"

IMPLEMENT_DYNCREATE(CStratomillView, CKvOpenGLView)

CStratomillView::CStratomillView() = default;

CStratomillView::~CStratomillView() = default;
