/*
 * Defines the global frame pointer, null at start, and two service destructors.
 */
#include "draftkit/view/frame_services.h"
#include "draftkit/view/view_services.h"

CTqViewServices::~CTqViewServices() = default;

CTqFrameServices::~CTqFrameServices() = default;

CTqFrameServices* g_pFrame = nullptr;
