// The process-wide objects of the 2D platform, defined in one file so that they are built in this order
// when the library loads (and destroyed in the reverse order when it unloads). The drawing view's cursor
// pictures are registered with the window layer first; their handles are loaded with the first view.
#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/cmd_map.h"
#include "draftkit/view/view_kernel.h"

namespace {

struct CursorRegistration {
  CursorRegistration() { RegisterDraftCursors(); }
};
const CursorRegistration g_cursorRegistration;

}  // namespace

CTqProile g_cTqProfile;
CCmdMap g_cCmdMap;
