// The process-wide objects of the 2D platform, defined in one file so that they are built in this order
// when the library loads (and destroyed in the reverse order when it unloads).
#include "draftkit/view/cmd_map.h"
#include "draftkit/view/tq_profile.h"

CTqProile g_cTqProfile;
CCmdMap g_cCmdMap;
