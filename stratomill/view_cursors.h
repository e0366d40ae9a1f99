#pragma once
// The main 3D view's hand-mode cursors: pan, orbit, zoom and zoom window, registered as the program's
// cursor resources under the numbers the 3D view looks up (IDC_KVVIEW_PAN, IDC_KVVIEW_ORBIT, IDC_KVVIEW_ZOOM,
// IDC_KVVIEW_ZOOMWINDOW).

#include "stratomill/stratomill_app_export.h"

/// Registers the four view cursors (replacing earlier registrations of the same numbers).
STRATOMILL_API void RegisterViewCursors();
